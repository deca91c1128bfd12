#pragma once
// What the EST03 benchmarks share: the plant, opened or generated, and the
// best of a few timed runs.
#include "Est03Harness.h"
#include "plantdb/PlantDb.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <sqlite3.h>

namespace est03_bench {

inline double bestOf(int runs, const std::function<void()> &f)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

// The scan the database cannot avoid: count and weight per product of the
// labels in stock, the yardstick of the main statements.
inline const char *const kBareAggregate =
    "SELECT V.SEQUENCIAL_PRODUTO, COUNT(*) CAIXAS, SUM(V.PESO) PESO FROM NOVRA.V_POSICAO_ETIQUETA V "
    "WHERE V.CANCELADO = 0 AND V.EXPEDIDO = 0 GROUP BY V.SEQUENCIAL_PRODUTO";

// Grouping 14 analytic lists every label with its chamber and address: its
// yardstick is the listing the database cannot avoid either, every label in
// stock in chamber and address order, handed over row by row.
inline const char *const kBareListing =
    "SELECT V.ID_CAMARA, V.ID_ENDERECO_ALMOXARIFADO, V.ID_PALLET, V.NUMERO_CAIXA, V.DATA_PRODUCAO, V.DATA_VALIDADE, "
    "V.SEQUENCIAL_PRODUTO, V.CODIGO_PRODUTO, V.DESCRICAO_PRODUTO, V.PESO, V.QUANTIDADE "
    "FROM NOVRA.V_POSICAO_ETIQUETA V WHERE V.CANCELADO = 0 AND V.EXPEDIDO = 0 "
    "ORDER BY V.ID_CAMARA, V.ID_ENDERECO_ALMOXARIFADO, V.SEQUENCIAL_PRODUTO";

// Reads a statement to its last row and counts the rows: the report's
// statements are forward-only, so opening one reads only its first window.
inline int readAll(novra::db::Query &q)
{
    int rows = 0;
    for (q.first(); !q.eof(); q.next())
        ++rows;
    return rows;
}

// A grouping as the panel allows it: slaughter classification takes
// carcasses only. reportType: 0 analytic (the panel's default), 1 synthetic.
inline void useGrouping(est03_test::Est03Harness &h, int grouping, int reportType = 0)
{
    h.run.f.cmbQuebra = grouping;
    h.run.f.rgTipoRelatorio = reportType;
    if (grouping == 11)
        h.run.f.chkDesossa = h.run.f.chkMiudos = h.run.f.chkSubProduto = false;
}

// The plant at path, generated first when missing, with NOVRA logged in.
inline sqlite3 *openPlant(const QString &path, const novra::plantdb::DemoOptions &options)
{
    novra::plantdb::installAutoExtension();
    const bool existed = QFileInfo::exists(path);
    QElapsedTimer t;
    t.start();
    sqlite3 *db = novra::plantdb::openPlant(path, true, options);
    if (!existed)
        std::printf("plant (%d labels, %d in stock) generated in %.1f s: %s\n", options.labels, options.stockLabels,
                    t.elapsed() / 1000.0, qPrintable(path));
    novra::plantdb::login(db, QStringLiteral("NOVRA"));
    return db;
}

// Runs body on the plant at path with the database component attached;
// the exit status of a benchmark's main.
inline int runOnPlant(const QString &path, const novra::plantdb::DemoOptions &options, const std::function<void()> &body)
{
    try {
        sqlite3 *db = openPlant(path, options);
        novra::db::Database database(QStringLiteral("Data_Base"));
        database.attach(db);
        body();
        database.detach();
        sqlite3_close(db);
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

} // namespace est03_bench
