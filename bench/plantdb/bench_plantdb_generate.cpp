// Builds a demo plant into a temporary file and prints how long it took and
// how big the file is; then times the quartered-pieces statements over one
// day and over a month of it.
//   bench_plantdb_generate [labels] [stock]
// labels: size of the history (default a million); stock: labels in stock
// at the end (default 0: what the history keeps). For a plant of a million
// labels in stock besides a small history: bench_plantdb_generate 3000 1000000
#include "plantdb/PlantDb.h"
#include "plantdb/demo/DemoCalendar.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sqlite3.h>

namespace {

// Reads one SQL statement of the est024 report from the source tree, under the directory given at
// build time by NOVRA_SOURCE_DIR. A missing or unreadable file throws std::runtime_error, which
// main catches and turns into exit status 1.
QString statement(const char *file)
{
    QFile f(QStringLiteral(NOVRA_SOURCE_DIR "/src/reports/est024/sql/") + QLatin1String(file));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + f.fileName().toStdString());
    return QString::fromUtf8(f.readAll());
}

// Each statement covers `days` days that end three days before the demo calendar's last day, both
// ends included: for 31 days, first = last - 30. Parameters are bound by name. DATA_INICIAL gets
// first. DATA_FINAL gets last, except in Q_RecepcaoCompra.sql, where it gets first. Any name
// starting with DATA_BASE gets last + 2. Every other parameter gets a float: 1 for QUEBRAEMPRESA
// and 0 otherwise.
void timeStatements(int days)
{
    namespace demo = novra::plantdb::demo;
    const double last = demo::dayNumber(demo::lastDay()) - 3;
    const double first = last - days + 1;
    for (const char *file : {"Q_Relatorio.sql", "Q_Resumo.sql", "Q_RecepcaoCompra.sql", "Q_ResumoRecepcaoCompra.sql"}) {
        novra::db::Query q;
        q.setSqlText(statement(file));
        for (novra::db::Param &p : q.params()) {
            const QString name = p.name.toUpper();
            if (name == QLatin1String("DATA_INICIAL"))
                p.setAsDateTime(first);
            else if (name == QLatin1String("DATA_FINAL"))
                p.setAsDateTime(file == std::string("Q_RecepcaoCompra.sql") ? first : last);
            else if (name.startsWith(QLatin1String("DATA_BASE")))
                p.setAsDateTime(last + 2);
            else
                p.setAsFloat(name == QLatin1String("QUEBRAEMPRESA") ? 1 : 0);
        }
        // Only q.open() is timed, so reading the file and binding the parameters are left out of
        // the printed seconds.
        QElapsedTimer timer;
        timer.start();
        q.open();
        std::printf("  %-28s %3d day(s): %6d rows in %8.3f s\n", file, days, q.recordCount(),
                    timer.nsecsElapsed() / 1e9);
    }
}

} // namespace

int main(int argc, char **argv)
{
    novra::plantdb::DemoOptions options;
    options.labels = argc > 1 ? std::atoi(argv[1]) : 1000000;
    options.stockLabels = argc > 2 ? std::atoi(argv[2]) : 0;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot create a temporary directory\n");
        return 1;
    }
    const QString path = dir.filePath(QStringLiteral("plant.db"));
    try {
        QElapsedTimer timer;
        timer.start();
        // The timed span covers opening the plant file with the options built above, so it
        // includes generating the demo data.
        sqlite3 *db = novra::plantdb::openPlant(path, true, options);
        const double seconds = timer.nsecsElapsed() / 1e9;
        sqlite3_stmt *stmt = nullptr;
        long long labels = 0, inStock = 0;
        // SUM over the boolean expression counts the labels in stock: not cancelled, not shipped,
        // and either of TIPO 'E' or released for entry but not for exit. If the prepare or the
        // step fails, both counts stay 0 and the line still prints.
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*), SUM(CANCELADO = 0 AND EXPEDIDO = 0 AND (TIPO = 'E' OR"
                                   " (LIBERADO_ENTRADA = 1 AND LIBERADO_SAIDA = 0))) FROM \"NOVRA_PCP.LOTE_ENTRADA\"",
                               -1, &stmt, nullptr) == SQLITE_OK
            && sqlite3_step(stmt) == SQLITE_ROW) {
            labels = sqlite3_column_int64(stmt, 0);
            inStock = sqlite3_column_int64(stmt, 1);
        }
        sqlite3_finalize(stmt);
        const double megabytes = QFileInfo(path).size() / (1024.0 * 1024.0);
        std::printf("requested %d labels, %d in stock: %lld labels generated (%lld in stock) in %.2f s, file %.1f MiB\n",
                    options.labels, options.stockLabels, labels, inStock, seconds, megabytes);

        novra::plantdb::login(db, QStringLiteral("NOVRA"));
        {
            // The inner block destroys the Database wrapper before sqlite3_close runs on the
            // connection it was attached to.
            novra::db::Database database(QStringLiteral("Data_Base"));
            database.attach(db);
            std::printf("quartered-pieces statements:\n");
            timeStatements(1);
            timeStatements(31);
        }
        sqlite3_close(db);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_plantdb_generate: %s\n", e.what());
        return 1;
    }
    return 0;
}
