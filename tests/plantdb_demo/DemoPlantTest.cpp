// The demo plant: deterministic, sized as asked, realistic enough that every
// grouping and case of the reports has rows, its showcase as documented, its
// role password kept out of the database, and its report statements driven
// by indexes.
#include "plantdb/PlantDb.h"
#include "plantdb/demo/DemoCalendar.h"
#include "plantdb/packages/PackageTables.h"
#include "plantdb/packages/RolePassword.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <memory>

namespace {

using novra::db::Variant;
namespace demo = novra::plantdb::demo;

// Role password handed to the suite's plant through the environment; the role-password test
// expects this exact text in the owner's file and nowhere in the database file.
const char *const kRolePassword = "SEVOX1MD6PEBLO8501646375PFGAW";

// Builds a complete demo plant in a private in-memory SQLite database: schema first, then package
// tables, then the generated rows, in that order since generation needs the tables. Returns null
// only when the database cannot be opened; the caller owns the handle and must close it.
sqlite3 *memoryPlant(const novra::plantdb::DemoOptions &options)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK)
        return nullptr;
    novra::plantdb::createSchema(db);
    novra::plantdb::createPackageTables(db);
    novra::plantdb::generateDemo(db, options);
    return db;
}

// Shorthand for the common case with no chosen stock count, so the options hold only the label
// count and the seed.
sqlite3 *memoryPlant(int labels, uint32_t seed)
{
    return memoryPlant({labels, seed});
}

// Runs a single-value query and returns its first column as an integer, or -1 when the statement
// fails to prepare or yields no row. A failed prepare also records a test failure with the
// statement text, so a typo in a check shows up as an error rather than a silent count.
long long count(sqlite3 *db, const QString &sql)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db) << "\n" << sql.toStdString();
        return -1;
    }
    // Only the first row is read; MAX over an empty table still gives one row whose NULL reads as
    // 0.
    const long long n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    return n;
}

// Feeds every value of every row a statement returns into the hash.
void hashRows(QCryptographicHash &hash, sqlite3 *db, const QByteArray &sql)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db) << "\n" << sql.constData();
        return;
    }
    // Columns are read as blobs, so SQLite hands integers and reals over as their text form; a
    // NULL adds no bytes, only the separator.
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const void *blob = sqlite3_column_blob(st, c);
            hash.addData(QByteArrayView(static_cast<const char *>(blob), sqlite3_column_bytes(st, c)));
            // The separator keeps neighbouring values from running together, so "1","23" and
            // "12","3" hash differently.
            hash.addData("|");
        }
    sqlite3_finalize(st);
}

// SHA-256 of one statement's rows, for comparing the same query across two plants.
QByteArray queryDigest(sqlite3 *db, const QByteArray &sql)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hashRows(hash, db, sql);
    return hash.result();
}

// A digest of every row of every permanent table but the role hashes (their salt is random).
QByteArray contentDigest(sqlite3 *db)
{
    // Table names are gathered in full before any row is hashed, so the name listing is finalized
    // before hashRows prepares its own statements.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QStringList tables;
    sqlite3_stmt *st = nullptr;
    // Skips SQLite's own tables and the role table, whose hashes carry a random salt and would
    // differ between two otherwise identical plants.
    sqlite3_prepare_v2(db, "SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"
                           " AND name <> 'NOVRA.DB_ROLE' ORDER BY name", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    for (const QString &t : tables) {
        // The table name goes into the hash before its rows, so the same rows under another table
        // change the digest.
        hash.addData(t.toUtf8());
        // Names are double-quoted because they contain a dot; ordering by rowid fixes the row
        // order so equal contents give equal digests.
        hashRows(hash, db, "SELECT * FROM main.\"" + t.toUtf8() + "\" ORDER BY rowid");
    }
    return hash.result();
}

// A count the plant must give, within [min, max].
struct RowCheck {
    const char *what;
    const char *sql;
    long long min, max;
};

// N is taken from the array's declared size, so callers pass a plain brace-initialised array and
// every entry is checked. Each failure names its check through the what text.
template <size_t N>
void expectRows(sqlite3 *db, const RowCheck (&checks)[N])
{
    for (const RowCheck &c : checks) {
        const long long n = count(db, QString::fromUtf8(c.sql));
        // A failed query gives -1, which any minimum of 0 or more reports as a failure.
        EXPECT_GE(n, c.min) << c.what;
        EXPECT_LE(n, c.max) << c.what;
    }
}

// Labels the stock report lists with no filter.
#define IN_STOCK "V.CANCELADO = 0 AND V.EXPEDIDO = 0 AND (V.TIPO = 'E' OR (V.LIBERADO_ENTRADA = 1 AND V.LIBERADO_SAIDA = 0))"

// Counts the labels the stock report lists with no filter; DemoStock compares this against the
// requested stock count.
long long inStock(sqlite3 *db)
{
    // The macro is a string literal, so it joins the query text at compile time.
    return count(db, QStringLiteral("SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V WHERE " IN_STOCK));
}

// Every grouping of the stock report finds main rows with labels behind them.
void expectEveryStockGroupingHasRows(sqlite3 *db)
{
    // Each entry states a case the report must be able to show; large maximums only mean at least
    // min. The 0, 0 entries assert consistency rules: an address in the same chamber and warehouse
    // as its label, an item of the same table, product and company, and no hanging item released
    // out without an exit date.
    const RowCheck checks[] = {
        // by line, by warehouse, companies
        {"lines in stock", "SELECT COUNT(DISTINCT V.SEQUENCIAL_LINHA) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V WHERE " IN_STOCK, 4, 4},
        {"warehouses in stock", "SELECT COUNT(DISTINCT V.CODIGO_ALMOXARIFADO) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V WHERE " IN_STOCK, 5, 5},
        {"companies in stock", "SELECT COUNT(DISTINCT V.CODIGO_EMPRESA) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V WHERE " IN_STOCK, 3, 3},
        // by contract
        {"with contract", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V WHERE V.ID_ORDEM_VENDA IS NOT NULL AND " IN_STOCK, 1, 100000000},
        {"without contract", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V WHERE V.ID_ORDEM_VENDA IS NULL AND " IN_STOCK, 1, 100000000},
        {"contract without customer reference", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V JOIN \"NOVRA_VEN.ORDEM_VENDA\" O"
         " ON O.ID_ORDEM_VENDA = V.ID_ORDEM_VENDA WHERE O.NUMERO_REFERENCIA_CLIENTE IS NULL AND " IN_STOCK, 1, 100000000},
        {"contract rows split between addressed and not addressed", "SELECT COUNT(*) FROM (SELECT V.ID_ORDEM_VENDA FROM"
         " \"NOVRA.V_POSICAO_ETIQUETA\" V WHERE V.ID_ORDEM_VENDA IS NOT NULL AND " IN_STOCK " GROUP BY V.ID_ORDEM_VENDA, V.SEQUENCIAL_PRODUTO"
         " HAVING COUNT(V.ID_CAMARA) > 0 AND COUNT(V.ID_CAMARA) < COUNT(*))", 1, 100000000},
        // by production date (and packing date, validity, SIF): many labels per product and day
        {"product days with several labels", "SELECT COUNT(*) FROM (SELECT 1 FROM \"NOVRA.V_POSICAO_ETIQUETA\" V WHERE " IN_STOCK
         " GROUP BY V.DATA_PRODUCAO, V.SEQUENCIAL_PRODUTO HAVING COUNT(*) > 1)", 10, 100000000},
        {"product days packed on two days", "SELECT COUNT(*) FROM (SELECT 1 FROM \"NOVRA.V_POSICAO_ETIQUETA\" V WHERE " IN_STOCK
         " GROUP BY V.DATA_PRODUCAO, V.SEQUENCIAL_PRODUTO HAVING COUNT(DISTINCT CAST(V.DATA_ETIQUETA AS INTEGER)) > 1)", 1, 100000000},
        {"product days with two validity dates", "SELECT COUNT(*) FROM (SELECT 1 FROM \"NOVRA.V_POSICAO_ETIQUETA\" V WHERE " IN_STOCK
         " GROUP BY V.DATA_PRODUCAO, V.SEQUENCIAL_PRODUTO HAVING COUNT(DISTINCT V.DATA_VALIDADE) > 1)", 1, 100000000},
        {"product days under two SIF numbers", "SELECT COUNT(*) FROM (SELECT 1 FROM \"NOVRA.V_POSICAO_ETIQUETA\" V WHERE " IN_STOCK
         " GROUP BY V.DATA_PRODUCAO, V.SEQUENCIAL_PRODUTO HAVING COUNT(DISTINCT V.CODIGO_SIF) > 1)", 1, 100000000},
        // by chamber, by chamber and address
        {"chambers in stock", "SELECT COUNT(DISTINCT V.ID_CAMARA) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V WHERE " IN_STOCK, 7, 7},
        {"outside any chamber", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V WHERE V.ID_CAMARA IS NULL AND " IN_STOCK, 1, 100000000},
        {"in a chamber without number", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V JOIN \"NOVRA_MAT.CAMARA\" C"
         " ON C.ID_CAMARA = V.ID_CAMARA WHERE C.NUMERO_CAMARA IS NULL AND " IN_STOCK, 1, 100000000},
        {"in a chamber not for sale", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V JOIN \"NOVRA_MAT.CAMARA\" C"
         " ON C.ID_CAMARA = V.ID_CAMARA WHERE C.NAO_DISPONIVEL_VENDA = 1 AND " IN_STOCK, 1, 100000000},
        {"addressed on a pallet", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V WHERE V.ID_ENDERECO_ALMOXARIFADO IS NOT NULL"
         " AND V.ID_PALLET IS NOT NULL AND " IN_STOCK, 1, 100000000},
        {"addressed off pallets", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V WHERE V.ID_ENDERECO_ALMOXARIFADO IS NOT NULL"
         " AND V.ID_PALLET IS NULL AND " IN_STOCK, 1, 100000000},
        {"in an addressed chamber without address", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V WHERE"
         " V.ID_ENDERECO_ALMOXARIFADO IS NULL AND " IN_STOCK " AND EXISTS (SELECT 1 FROM \"NOVRA_MAT.ENDERECO_ALMOXARIFADO\" E"
         " WHERE E.ID_CAMARA = V.ID_CAMARA)", 1, 100000000},
        {"addressed chambers with and without structure", "SELECT COUNT(DISTINCT C.POSICAO_RUA IS NULL) FROM"
         " \"NOVRA.V_POSICAO_ETIQUETA\" V JOIN \"NOVRA_MAT.ENDERECO_ALMOXARIFADO\" E ON E.ID_ENDERECO_ALMOXARIFADO ="
         " V.ID_ENDERECO_ALMOXARIFADO JOIN \"NOVRA_MAT.CAMARA\" C ON C.ID_CAMARA = V.ID_CAMARA WHERE " IN_STOCK, 2, 2},
        {"address in another chamber than the label", "SELECT COUNT(*) FROM \"NOVRA_PCP.LOTE_ENTRADA\" L JOIN"
         " \"NOVRA_MAT.ENDERECO_ALMOXARIFADO\" E ON E.ID_ENDERECO_ALMOXARIFADO = L.ID_ENDERECO_ALMOXARIFADO"
         " WHERE E.ID_CAMARA IS NOT L.ID_CAMARA OR E.CODIGO_ALMOXARIFADO IS NOT L.CODIGO_ALMOXARIFADO", 0, 0},
        // by traceability code
        {"traced in a company with a mask", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V JOIN \"NOVRA_PCP.ITEM_TABELA_PCP\" I"
         " ON I.ID_ITEM_TABELA_PCP = V.ID_ITEM_TABELA_PCP JOIN \"NOVRA_PCP.PARAMETROS\" P ON P.CODIGO_EMPRESA = I.CODIGO_EMPRESA"
         " WHERE I.RASTREABILIDADE IS NOT NULL AND P.MASCARA_RASTREABILIDADE IS NOT NULL AND " IN_STOCK, 1, 100000000},
        {"traced in companies without a mask", "SELECT COUNT(DISTINCT I.CODIGO_EMPRESA) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V JOIN"
         " \"NOVRA_PCP.ITEM_TABELA_PCP\" I ON I.ID_ITEM_TABELA_PCP = V.ID_ITEM_TABELA_PCP LEFT JOIN \"NOVRA_PCP.PARAMETROS\" P"
         " ON P.CODIGO_EMPRESA = I.CODIGO_EMPRESA WHERE I.RASTREABILIDADE IS NOT NULL AND P.MASCARA_RASTREABILIDADE IS NULL AND "
         IN_STOCK, 2, 2},
        {"item without code", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V JOIN \"NOVRA_PCP.ITEM_TABELA_PCP\" I"
         " ON I.ID_ITEM_TABELA_PCP = V.ID_ITEM_TABELA_PCP WHERE I.RASTREABILIDADE IS NULL AND " IN_STOCK, 1, 100000000},
        {"no item at all", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V WHERE V.ID_ITEM_TABELA_PCP IS NULL AND " IN_STOCK,
         1, 100000000},
        {"item of another table or product than the label", "SELECT COUNT(*) FROM \"NOVRA_PCP.LOTE_ENTRADA\" L JOIN"
         " \"NOVRA_PCP.ITEM_TABELA_PCP\" I ON I.ID_ITEM_TABELA_PCP = L.ID_ITEM_TABELA_PCP WHERE I.ID_TABELA_PCP IS NOT L.ID_TABELA_PCP"
         " OR I.SEQUENCIAL_PRODUTO <> L.SEQUENCIAL_PRODUTO OR I.CODIGO_EMPRESA <> L.CODIGO_EMPRESA", 0, 0},
        // by family and group, by conservation type
        {"families in stock", "SELECT COUNT(DISTINCT M.CODIGO_FAMILIA) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V JOIN \"NOVRA_MAT.MATERIAL\" M"
         " ON M.CODIGO_MATERIAL = V.CODIGO_MATERIAL JOIN \"NOVRA_MAT.GRUPO\" G ON G.CODIGO_FAMILIA = M.CODIGO_FAMILIA"
         " AND G.CODIGO_GRUPO = M.CODIGO_GRUPO WHERE " IN_STOCK, 3, 3},
        {"groups in stock", "SELECT COUNT(DISTINCT M.CODIGO_FAMILIA * 100 + M.CODIGO_GRUPO) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V"
         " JOIN \"NOVRA_MAT.MATERIAL\" M ON M.CODIGO_MATERIAL = V.CODIGO_MATERIAL WHERE " IN_STOCK, 8, 8},
        {"conservation types in stock", "SELECT COUNT(DISTINCT C.ID_TIPO_CONSERVACAO) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V JOIN"
         " \"NOVRA_VEN.TIPO_CONSERVACAO\" C ON C.ID_TIPO_CONSERVACAO = V.ID_TIPO_CONSERVACAO WHERE " IN_STOCK, 3, 3},
        // by slaughter classification and nomenclature
        {"quarters of band 1", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V JOIN \"NOVRA_PCP.QUARTEIO\" Q ON Q.ID_LOTE_ENTRADA = V.ID"
         " WHERE Q.BANDA = 1 AND V.TIPO = 'E' AND V.TIPO_CLASSIFICACAO = 'CCO' AND " IN_STOCK, 1, 100000000},
        {"quarters of band 2 on a second slaughter line and nomenclature", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V JOIN"
         " \"NOVRA_PCP.QUARTEIO\" Q ON Q.ID_LOTE_ENTRADA = V.ID JOIN \"NOVRA_PEC.REGISTRO_ABATE\" R ON R.ID_REGISTRO_ABATE ="
         " Q.ID_REGISTRO_ABATE WHERE Q.BANDA = 2 AND R.ID_LINHA_ABATE_B <> R.ID_LINHA_ABATE AND R.ID_NOMENCLATURA_ABATE_B <>"
         " R.ID_NOMENCLATURA_ABATE AND " IN_STOCK, 1, 100000000},
        {"quarters of band 2 on the first line only", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V JOIN \"NOVRA_PCP.QUARTEIO\" Q"
         " ON Q.ID_LOTE_ENTRADA = V.ID JOIN \"NOVRA_PEC.REGISTRO_ABATE\" R ON R.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE WHERE Q.BANDA = 2"
         " AND R.ID_LINHA_ABATE_B IS NULL AND " IN_STOCK, 1, 100000000},
        {"carcass-classified boxes without quartering", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V WHERE V.TIPO = 'E'"
         " AND V.TIPO_CLASSIFICACAO = 'CCO' AND " IN_STOCK " AND NOT EXISTS (SELECT 1 FROM \"NOVRA_PCP.QUARTEIO\" Q WHERE"
         " Q.ID_LOTE_ENTRADA = V.ID)", 1, 100000000},
        {"hanging items with a nomenclature", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V JOIN \"NOVRA_PEC.NOMENCLATURA_ABATE\" NA"
         " ON NA.ID_NOMENCLATURA_ABATE = V.ID_NOMENCLATURA_ABATE WHERE V.TIPO = 'G' AND " IN_STOCK, 1, 100000000},
        {"hanging items without nomenclature", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V WHERE V.TIPO = 'G'"
         " AND V.ID_NOMENCLATURA_ABATE IS NULL AND " IN_STOCK, 1, 100000000},
        // by separation lot: every destination's lot format reached through the whole chain
        {"separation-lot formats in stock", "SELECT COUNT(DISTINCT D.FORMATACAO_LOTE) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V"
         " JOIN \"NOVRA_PCP.PRODUCAO_AUTOMATICA\" PA ON PA.ID_LOTE_ENTRADA = V.ID"
         " JOIN \"NOVRA_PCP.PRE_ETIQUETA\" T ON T.ID_PRE_ETIQUETA = PA.ID_PRE_ETIQUETA"
         " JOIN \"NOVRA_PCP.LOTE_SEPARACAO\" S ON S.ID_LOTE_SEPARACAO = T.ID_LOTE_SEPARACAO"
         " JOIN \"NOVRA_PCP.ITEM_TABELA_PCP\" IT ON IT.ID_TABELA_PCP = T.ID_TABELA_PCP AND IT.SEQUENCIAL_PRODUTO = T.SEQUENCIAL_PRODUTO"
         " AND IT.SEQUENCIAL_PRODUTO = V.SEQUENCIAL_PRODUTO"
         " JOIN \"NOVRA_VEN.ORDEM_VENDA\" OV ON OV.ID_ORDEM_VENDA = IT.ID_ORDEM_VENDA"
         " JOIN \"NOVRA_PEC.DESTINO_ABATE\" D ON D.ID_DESTINO_ABATE = OV.ID_DESTINO_ABATE WHERE " IN_STOCK, 3, 3},
        // states the filters tell apart
        {"blocked in stock", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V WHERE V.BLOQUEADO = 1 AND " IN_STOCK, 1, 100000000},
        {"shipped with exit date", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V WHERE V.EXPEDIDO = 1 AND V.DATA_MOVIMENTACAO_SAIDA IS NOT NULL", 1, 100000000},
        {"shipped without exit date", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V WHERE V.EXPEDIDO = 1 AND V.DATA_MOVIMENTACAO_SAIDA IS NULL", 1, 100000000},
        {"cancelled with exit date", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V WHERE V.CANCELADO = 1 AND V.DATA_MOVIMENTACAO_SAIDA IS NOT NULL", 1, 100000000},
        {"cancelled without exit date", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V WHERE V.CANCELADO = 1 AND V.DATA_MOVIMENTACAO_SAIDA IS NULL", 1, 100000000},
        {"hanging items by release flags", "SELECT COUNT(DISTINCT V.LIBERADO_ENTRADA * 10 + V.LIBERADO_SAIDA) FROM"
         " \"NOVRA.V_POSICAO_ETIQUETA\" V WHERE V.TIPO = 'G' AND V.CANCELADO = 0 AND V.EXPEDIDO = 0", 3, 3},
        {"items released out without exit date", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V WHERE V.TIPO = 'G'"
         " AND V.LIBERADO_SAIDA = 1 AND V.DATA_MOVIMENTACAO_SAIDA IS NULL", 0, 0},
        {"movement kinds in stock", "SELECT COUNT(DISTINCT V.ESPECIE_MOVIMENTO) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V WHERE " IN_STOCK, 4, 5},
    };
    // All checks run even when earlier ones fail, so one run lists every missing case.
    expectRows(db, checks);
}

// Production dates are whole days, label dates keep their time, and every
// weight has at most three decimals, exactly (no binary residue).
void expectDaysAndGrams(sqlite3 *db)
{
    // CAST to INTEGER drops the fractional day, so a production date differing from its cast
    // carries a time and fails; a NULL date fails too.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM \"NOVRA_PCP.LOTE_ENTRADA\" WHERE DATA_PRODUCAO IS NULL"
                                       " OR DATA_PRODUCAO <> CAST(DATA_PRODUCAO AS INTEGER)")), 0);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM \"NOVRA_PCP.TABELA_PCP\" WHERE DATA_PRODUCAO <> CAST(DATA_PRODUCAO AS INTEGER)")), 0);
    // Label dates must keep their time: more than nine in ten labels need a fractional part, e.g.
    // 4000 labels require over 3600 such rows (integer division).
    const long long labels = count(db, QStringLiteral("SELECT COUNT(*) FROM \"NOVRA_PCP.LOTE_ENTRADA\""));
    EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) FROM \"NOVRA_PCP.LOTE_ENTRADA\" WHERE DATA_ETIQUETA > CAST(DATA_ETIQUETA AS INTEGER)")),
              labels * 9 / 10);

    // Each weight column is read back and must show at most three decimals; the nullable columns
    // filter NULLs so that a NULL read as 0 does not hide a missing case.
    const char *const weights[] = {
        "SELECT PESO FROM \"NOVRA_PCP.LOTE_ENTRADA\"",
        "SELECT PESO_EXPEDIDO FROM \"NOVRA_PCP.LOTE_ENTRADA\" WHERE PESO_EXPEDIDO IS NOT NULL",
        "SELECT PESO1 FROM \"NOVRA_PEC.CARCACA_PESAGEM\"",
        "SELECT PESO2 FROM \"NOVRA_PEC.CARCACA_PESAGEM\" WHERE PESO2 IS NOT NULL",
        "SELECT PESO FROM \"NOVRA_PEC.PESAGEM_DESOSSA\"",
        "SELECT PESO FROM \"NOVRA_VEN.ITEM_RECEPCAO_PRODUTO\"",
    };
    for (const char *sql : weights) {
        sqlite3_stmt *st = nullptr;
        // ASSERT returns from this helper only, leaving the caller to continue with its other
        // checks.
        ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sql;
        int rows = 0, noisy = 0;
        QString example;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            // the shortest text that reads back as the stored number, as a report or a shell shows it
            const QString text = QString::number(sqlite3_column_double(st, 0), 'g', QLocale::FloatingPointShortest);
            // A number is noisy when its shortest exact text needs an exponent or more than three
            // decimals, e.g. 62.5 passes while 0.30000000000000004 fails.
            const qsizetype dot = text.indexOf(QLatin1Char('.'));
            // Only the last noisy value is kept, as an example for the failure message.
            if (text.contains(QLatin1Char('e')) || (dot >= 0 && text.size() - dot - 1 > 3)) {
                ++noisy;
                example = text;
            }
        }
        sqlite3_finalize(st);
        // An empty column would pass the decimal test vacuously, so each query must return at
        // least one row.
        EXPECT_GT(rows, 0) << sql;
        EXPECT_EQ(noisy, 0) << sql << ", e.g. " << example.toStdString();
    }
}

// One demo plant file shared by the tests of this suite.
class DemoPlant : public ::testing::Test {
protected:
    // Runs once before the suite's first test: one file-backed plant of 4000 labels with a fixed
    // seed, shared through the static members below by every DemoPlant test.
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir;
        path_ = dir_->filePath(QStringLiteral("demo.db"));
        // openPlant takes the role password from this variable, as the role-file test confirms. It
        // is unset right after, so later plants in the same process draw their own.
        qputenv("NOVRA_ROLE_PASSWORD", kRolePassword);
        db_ = novra::plantdb::openPlant(path_, true, {4000, 20261216});
        qunsetenv("NOVRA_ROLE_PASSWORD");
        // Logs in as NOVRA, the user the checks below expect to see every company.
        novra::plantdb::login(db_, QStringLiteral("NOVRA"));
        // The Database wrapper is attached to the open handle so that report Query objects run
        // against this plant.
        database_ = new novra::db::Database(QStringLiteral("Data_Base"));
        database_->attach(db_);
    }
    // Teardown in reverse: the wrapper goes before the handle it is attached to, and the handle is
    // closed before the temporary directory and its file are removed.
    static void TearDownTestSuite()
    {
        delete database_;
        sqlite3_close(db_);
        delete dir_;
    }

    // Reads a report statement from the source tree named by NOVRA_SOURCE_DIR. A missing file
    // records a failure and yields an empty statement, since readAll on an unopened file returns
    // nothing.
    static QString readSql(const char *file)
    {
        QFile f(qEnvironmentVariable("NOVRA_SOURCE_DIR") + QStringLiteral("/src/reports/est024/sql/") +
                QLatin1String(file));
        if (!f.open(QIODevice::ReadOnly))
            ADD_FAILURE() << "cannot read " << f.fileName().toStdString();
        return QString::fromUtf8(f.readAll());
    }

    static QTemporaryDir *dir_;
    static QString path_;
    static sqlite3 *db_;
    static novra::db::Database *database_;
};

// Static members need one out-of-class definition; null until SetUpTestSuite runs.
QTemporaryDir *DemoPlant::dir_ = nullptr;
QString DemoPlant::path_;
sqlite3 *DemoPlant::db_ = nullptr;
novra::db::Database *DemoPlant::database_ = nullptr;

// Generation must depend only on its options: two plants from seed 7 hash alike, and one from seed
// 8 differs.
TEST(DemoGeneration, SameSeedSamePlantOtherSeedOtherPlant)
{
    // Three independent in-memory plants, so no run can see another's state.
    sqlite3 *a = memoryPlant(1500, 7), *b = memoryPlant(1500, 7), *c = memoryPlant(1500, 8);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(contentDigest(a), contentDigest(b));
    EXPECT_NE(contentDigest(a), contentDigest(c));
    sqlite3_close(a);
    sqlite3_close(b);
    sqlite3_close(c);
}

// The label count follows the request loosely: for 800 labels the count must lie between 600 and
// 1230, the last bound leaving 150 over for the fixed showcase rows.
TEST(DemoGeneration, LabelCountFollowsTheRequest)
{
    for (int labels : {800, 5000, 20000}) {
        sqlite3 *db = memoryPlant(labels, 1);
        ASSERT_TRUE(db);
        const long long n = count(db, QStringLiteral("SELECT COUNT(*) FROM \"NOVRA_PCP.LOTE_ENTRADA\""));
        EXPECT_GT(n, labels * 0.75) << labels;
        EXPECT_LT(n, labels * 1.35 + 150) << labels;   // the fixed showcase adds a few dozen
        sqlite3_close(db);
    }
}

// Generation throws std::runtime_error on a database without schema and on a zero label count, and
// in the second case writes no labels.
TEST(DemoGeneration, RefusesNonsense)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // Thrown before any schema exists, so only the throw can be checked here.
    EXPECT_THROW(novra::plantdb::generateDemo(db, {100, 1}), std::runtime_error);   // no schema
    novra::plantdb::createSchema(db);
    novra::plantdb::createPackageTables(db);
    EXPECT_THROW(novra::plantdb::generateDemo(db, {0, 1}), std::runtime_error);
    // A refused request must leave the label table empty, not half filled.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM \"NOVRA_PCP.LOTE_ENTRADA\"")), 0);
    sqlite3_close(db);
}

// Every kind of row the reports group or test by is present.
TEST_F(DemoPlant, HoldsEveryKindOfRowTheReportsNeed)
{
    // Same shape as RowCheck, with per-entry bounds for the suite's shared plant.
    struct Check {
        const char *what;
        const char *sql;
        long long min, max;
    };
    // Exact figures pin the showcase's fixed sizes: three companies, one without a logo, one
    // restricted operator, four classifications, two label kinds, five piece types, three sexes,
    // SIF numbers and conservation types. The two final 0, 0 checks require every label to have a
    // warehouse and every quarter lot to have a quartering row.
    const Check checks[] = {
        {"companies", "SELECT COUNT(*) FROM \"NOVRA_FIS.EMPRESA\"", 3, 3},
        {"companies without logo", "SELECT COUNT(*) FROM \"NOVRA_FIS.EMPRESA\" WHERE LOGOTIPO IS NULL", 1, 1},
        {"restricted user", "SELECT COUNT(*) FROM \"NOVRA.USUARIO_EMPRESA\" WHERE USUARIO = 'OPERADOR'", 1, 1},
        {"NOVRA sees every company",
         "SELECT COUNT(*) FROM \"NOVRA_FIS.EMPRESA\" E WHERE NOT EXISTS (SELECT 1 FROM \"NOVRA.USUARIO_EMPRESA\" U"
         " WHERE U.USUARIO = 'NOVRA' AND U.CODIGO_EMPRESA = E.CODIGO_EMPRESA)", 0, 0},
        {"slaughter lines granted", "SELECT COUNT(*) FROM \"NOVRA_PCP.LINHA_PRODUCAO\" L JOIN "
         "\"NOVRA_PCP.USUARIO_LINHA_PRODUCAO\" U ON U.ID_LINHA_PRODUCAO = L.ID_LINHA_PRODUCAO WHERE L.TIPO_PROCESSO = 'M'", 2, 100},
        {"other lines", "SELECT COUNT(*) FROM \"NOVRA_PCP.LINHA_PRODUCAO\" WHERE TIPO_PROCESSO <> 'M'", 1, 100},
        {"one configuration row with GERAR_ESTOQUE_ABATE",
         "SELECT COUNT(*) FROM \"NOVRA.CONFIG_NOVRA\" WHERE GERAR_ESTOQUE_ABATE IS NOT NULL", 1, 1},
        {"chambers with structure", "SELECT COUNT(DISTINCT V.ID_CAMARA) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V JOIN "
         "\"NOVRA_MAT.CAMARA\" C ON C.ID_CAMARA = V.ID_CAMARA WHERE C.POSICAO_RUA IS NOT NULL", 2, 100},
        {"chambers without structure", "SELECT COUNT(DISTINCT V.ID_CAMARA) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V JOIN "
         "\"NOVRA_MAT.CAMARA\" C ON C.ID_CAMARA = V.ID_CAMARA WHERE C.POSICAO_RUA IS NULL", 2, 100},
        {"addressed labels on pallets", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" WHERE "
         "ID_ENDERECO_ALMOXARIFADO IS NOT NULL AND ID_PALLET IS NOT NULL", 1, 1000000},
        {"labels outside chambers", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" WHERE ID_CAMARA IS NULL", 1, 1000000},
        {"classifications", "SELECT COUNT(DISTINCT TIPO_CLASSIFICACAO) FROM \"NOVRA.V_POSICAO_ETIQUETA\"", 4, 4},
        {"label kinds", "SELECT COUNT(DISTINCT TIPO) FROM \"NOVRA.V_POSICAO_ETIQUETA\"", 2, 2},
        {"piece types", "SELECT COUNT(DISTINCT TIPO_PECA) FROM \"NOVRA.V_POSICAO_ETIQUETA\"", 5, 5},
        {"sexes", "SELECT COUNT(DISTINCT SEXO) FROM \"NOVRA.V_POSICAO_ETIQUETA\"", 3, 3},
        {"blocked", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" WHERE BLOQUEADO = 1", 1, 1000000},
        {"shipped", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" WHERE EXPEDIDO = 1", 1, 1000000},
        {"cancelled boxes", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" WHERE CANCELADO = 1 AND TIPO_CLASSIFICACAO <> 'CCO'", 1, 1000000},
        {"in stock", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" WHERE CANCELADO = 0 AND EXPEDIDO = 0", 1, 1000000},
        {"with contract", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" WHERE ID_ORDEM_VENDA IS NOT NULL", 1, 1000000},
        {"several SIF numbers", "SELECT COUNT(DISTINCT CODIGO_SIF) FROM \"NOVRA.V_POSICAO_ETIQUETA\"", 3, 3},
        {"conservation types", "SELECT COUNT(DISTINCT ID_TIPO_CONSERVACAO) FROM \"NOVRA.V_POSICAO_ETIQUETA\"", 3, 3},
        {"traceability codes", "SELECT COUNT(*) FROM \"NOVRA_PCP.ITEM_TABELA_PCP\" WHERE RASTREABILIDADE IS NOT NULL", 1, 1000000},
        {"separation lots", "SELECT COUNT(*) FROM \"NOVRA_PCP.PRODUCAO_AUTOMATICA\"", 1, 1000000},
        {"product mixes", "SELECT COUNT(DISTINCT ID_PRODUTO_MIX) FROM \"NOVRA_VEN.PRODUTO_MIX_ITEM\"", 2, 100},
        {"species weighed once", "SELECT COUNT(*) FROM \"NOVRA_PEC.CARCACA_PESAGEM\" C JOIN \"NOVRA_PEC.ESPECIE_GADO\" E"
         " ON E.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO WHERE E.PESAGEM = 'U' AND E.ETIQUETA_QUARTEIO = 'U'", 1, 1000000},
        {"disqualified GX", "SELECT COUNT(*) FROM \"NOVRA_PEC.REGISTRO_ABATE\" WHERE MOTIVO_DESCLASSIFICACAO = 'GX'", 1, 1000000},
        {"reversed quartering", "SELECT COUNT(*) FROM \"NOVRA_PCP.QUARTEIO\" WHERE DATA_ESTORNO IS NOT NULL", 1, 1000000},
        {"band 2 on a second slaughter line", "SELECT COUNT(*) FROM \"NOVRA_PEC.REGISTRO_ABATE\" WHERE ID_LINHA_ABATE_B IS NOT NULL", 1, 1000000},
        {"deboned in several weighings", "SELECT COUNT(*) FROM (SELECT ID_LOTE_ENTRADA FROM \"NOVRA_PEC.PESAGEM_DESOSSA\""
         " GROUP BY ID_LOTE_ENTRADA HAVING COUNT(*) > 1)", 1, 1000000},
        {"quarters shipped", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" WHERE TIPO_PECA IS NOT NULL AND "
         "ID_CARCACA_PESAGEM IS NOT NULL AND EXPEDIDO = 1", 1, 1000000},
        {"received lots", "SELECT COUNT(*) FROM \"NOVRA_PCP.LOTE_ENTRADA\" WHERE ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL", 1, 1000000},
        {"returned lots", "SELECT COUNT(*) FROM \"NOVRA_PCP.LOTE_ENTRADA\" WHERE ID_ITEM_LOTE_DEVOLUCAO IS NOT NULL", 1, 1000000},
        {"labels without a warehouse", "SELECT COUNT(*) FROM \"NOVRA_PCP.LOTE_ENTRADA\" WHERE CODIGO_ALMOXARIFADO IS NULL", 0, 0},
        {"quarter lots without quartering or document", "SELECT COUNT(*) FROM \"NOVRA.V_POSICAO_ETIQUETA\" V WHERE V.TIPO_PECA"
         " IS NOT NULL AND V.ID_CARCACA_PESAGEM IS NOT NULL AND NOT EXISTS (SELECT 1 FROM \"NOVRA_PCP.QUARTEIO\" Q WHERE"
         " Q.ID_LOTE_ENTRADA = V.ID)", 0, 0},
    };
    for (const Check &c : checks) {
        const long long n = count(db_, QString::fromUtf8(c.sql));
        EXPECT_GE(n, c.min) << c.what;
        EXPECT_LE(n, c.max) << c.what;
    }
}

// Each stored logo must decode as an image at least 32 pixels wide with some variation: the corner
// pixel differs from the centre one.
TEST_F(DemoPlant, LogosArePictures)
{
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_, "SELECT CODIGO_EMPRESA, LOGOTIPO FROM \"NOVRA_FIS.EMPRESA\" WHERE LOGOTIPO IS NOT NULL",
                                 -1, &st, nullptr), SQLITE_OK);
    int pictures = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QByteArray bytes(static_cast<const char *>(sqlite3_column_blob(st, 1)), sqlite3_column_bytes(st, 1));
        QImage image;
        EXPECT_TRUE(image.loadFromData(bytes)) << "company " << sqlite3_column_int(st, 0);
        EXPECT_GE(image.width(), 32);
        EXPECT_NE(image.pixel(0, 0), image.pixel(image.width() / 2, image.height() / 2));   // not a blank square
        ++pictures;
    }
    sqlite3_finalize(st);
    // Two logos are expected, matching three companies of which one has none.
    EXPECT_EQ(pictures, 2);
}

// The role password must check against the stored hash, a wrong one must fail, the owner's file
// next to the plant must hold it in clear text with mode 0600, and the plant file's bytes must
// never contain it.
TEST_F(DemoPlant, RolePasswordOnlyHashedInTheDatabaseAndClearInTheOwnersFile)
{
    EXPECT_TRUE(novra::plantdb::checkRolePassword(db_, QStringLiteral("NOVRA_USER"), QString::fromLatin1(kRolePassword)));
    EXPECT_FALSE(novra::plantdb::checkRolePassword(db_, QStringLiteral("NOVRA_USER"), QStringLiteral("OUTRA")));

    QFile role(path_ + QStringLiteral(".role"));
    ASSERT_TRUE(role.open(QIODevice::ReadOnly));
    EXPECT_EQ(role.readAll().trimmed(), QByteArray(kRolePassword));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(role.fileName()).constData(), &info), 0);
    // Only the permission bits are compared, 0600 meaning read and write for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    QFile plant(path_);
    ASSERT_TRUE(plant.open(QIODevice::ReadOnly));
    EXPECT_FALSE(plant.readAll().contains(kRolePassword));
}

// With no password in the environment, each new plant writes a fresh 29-character password of
// capitals and digits to its own role file, and the two must differ.
TEST(DemoRolePassword, DrawnAtRandomWhenNotGiven)
{
    // Unset explicitly so the result does not depend on the environment this test starts in.
    qunsetenv("NOVRA_ROLE_PASSWORD");
    QTemporaryDir dir;
    QStringList passwords;
    for (const char *name : {"a.db", "b.db"}) {
        const QString path = dir.filePath(QLatin1String(name));
        sqlite3 *db = novra::plantdb::openPlant(path, true, {300, 1});
        QFile role(path + QStringLiteral(".role"));
        ASSERT_TRUE(role.open(QIODevice::ReadOnly));
        const QString password = QString::fromLatin1(role.readAll().trimmed());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z0-9]{29}$")).match(password).hasMatch()) << password.toStdString();
        // The drawn password must also be the one whose hash went into the database.
        EXPECT_TRUE(novra::plantdb::checkRolePassword(db, QStringLiteral("NOVRA_USER"), password));
        passwords << password;
        sqlite3_close(db);
    }
    EXPECT_NE(passwords[0], passwords[1]);
}

// The showcase dates hold exactly the documented cases.
TEST_F(DemoPlant, ShowcaseGivesTheDocumentedFigures)
{
    // The showcase day as a day number is both start and end of the report range, so only that
    // day's rows count.
    const double a = demo::dayNumber(demo::showcaseDay());
    novra::db::Query q;
    q.setSqlText(readSql("Q_Relatorio.sql"));
    // A line of 0 and quebraEmpresa 1 ask for every line, split by company.
    q.paramByName(QStringLiteral("ID_LINHA_PRODUCAO")).setAsFloat(0);
    q.paramByName(QStringLiteral("DATA_BASE")).setAsDateTime(demo::dayNumber(demo::showcaseProductionBase()));
    q.paramByName(QStringLiteral("DATA_BASE_CONSUMO")).setAsDateTime(demo::dayNumber(demo::showcaseConsumptionBase()));
    q.paramByName(QStringLiteral("DATA_INICIAL")).setAsDateTime(a);
    q.paramByName(QStringLiteral("DATA_FINAL")).setAsDateTime(a);
    q.paramByName(QStringLiteral("quebraEmpresa")).setAsFloat(1);
    q.open();
    // (company, species, piece) -> QTDE_ABATE, QUANTIDADE_NAO_QUARTEADO, QTDE_PRODUCAO, PESO_PRODUCAO,
    // QTDE_EXPEDIDO, PESO_EXPEDIDO, QTDE_DESOSSA, PESO_DESOSSA, SALDO_QTDE_QUARTOS
    struct Expect {
        // Key of the report row (company, species, piece) followed by its expected figures in the
        // order listed in the comment above.
        int empresa, especie, peca;
        double abate, naoQuarteado, qProd, pProd, qExp, pExp, qDes, pDes, saldoQ;
    };
    // In every row listed, the quarter balance is production minus shipped minus deboned, e.g. the
    // first row gives 1 - 2 - 0 = -1 and the third 2 - 0 - 1 = 1.
    const Expect expected[] = {
        {1, 1, 1, 4, 2, 1, 62.0, 2, 124.5, 0, 0, -1},
        {1, 1, 2, 0, 0, 1, 18.0, 0, 0, 0, 0, 1},
        {1, 1, 3, 0, 0, 2, 99.0, 0, 0, 1, 49.5, 1},
        {1, 1, 4, 0, 0, 1, 79.0, 0, 0, 0, 0, 1},
        {1, 2, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0},
        {1, 3, 1, 2, 1, 2, 124.0, 0, 0, 0, 0, 2},
        {1, 3, 3, 0, 0, 2, 100.0, 0, 0, 0, 0, 2},
        {1, 4, 1, 2, 2, 0, 0, 0, 0, 0, 0, 0},
        {2, 2, 1, 2, 0, 1, 52.0, 0, 0, 0, 0, 1},
        {2, 2, 2, 0, 0, 1, 15.0, 0, 0, 0, 0, 1},
        {2, 2, 6, 0, 0, 1, 105.0, 0, 0, 1, 102.0, 0},
    };
    int matched = 0;
    // Each report row is compared against every expected entry; entries whose key differs are
    // skipped, and each key match counts once towards matched.
    for (q.first(); !q.eof(); q.next()) {
        for (const Expect &e : expected) {
            if (q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat() != e.empresa ||
                q.fieldByName(QStringLiteral("ID_ESPECIE_GADO")).asFloat() != e.especie ||
                q.fieldByName(QStringLiteral("TIPO_PECA")).asFloat() != e.peca)
                continue;
            ++matched;
            SCOPED_TRACE(testing::Message() << e.empresa << "/" << e.especie << "/" << e.peca);
            EXPECT_EQ(q.fieldByName(QStringLiteral("QTDE_ABATE")).asFloat(), e.abate);
            EXPECT_EQ(q.fieldByName(QStringLiteral("QUANTIDADE_NAO_QUARTEADO")).asFloat(), e.naoQuarteado);
            EXPECT_EQ(q.fieldByName(QStringLiteral("QTDE_PRODUCAO")).asFloat(), e.qProd);
            // Weights are compared as doubles within a few ULPs, counts exactly.
            EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("PESO_PRODUCAO")).asFloat(), e.pProd);
            EXPECT_EQ(q.fieldByName(QStringLiteral("QTDE_EXPEDIDO")).asFloat(), e.qExp);
            EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("PESO_EXPEDIDO")).asFloat(), e.pExp);
            EXPECT_EQ(q.fieldByName(QStringLiteral("QTDE_DESOSSA")).asFloat(), e.qDes);
            EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("PESO_DESOSSA")).asFloat(), e.pDes);
            EXPECT_EQ(q.fieldByName(QStringLiteral("SALDO_QTDE_QUARTOS")).asFloat(), e.saldoQ);
        }
    }
    // All eleven expected rows must turn up among the report's output.
    EXPECT_EQ(matched, int(std::size(expected)));
    // 25 rows are expected, five piece rows for each of five company-and-species groups; the rows
    // not listed above are only counted, not compared.
    EXPECT_EQ(q.recordCount(), 5 * 5);   // company 1: four species, company 2: one
}

// The purchase-reception report on the showcase day across all companies gives exactly two rows,
// the second a return.
TEST_F(DemoPlant, ShowcaseReceptions)
{
    const double a = demo::dayNumber(demo::showcaseDay());
    novra::db::Query q;
    q.setSqlText(readSql("Q_RecepcaoCompra.sql"));
    q.paramByName(QStringLiteral("data_inicial")).setAsDateTime(a);
    q.paramByName(QStringLiteral("data_final")).setAsDateTime(a);
    q.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(0);
    q.paramByName(QStringLiteral("data_base_consumo")).setAsDateTime(demo::dayNumber(demo::showcaseConsumptionBase()));
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString(), QStringLiteral("1011"));
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("PESO_COMPRA")).asFloat(), 118.0);
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("PESO_EXPEDICAO")).asFloat(), 0.0);
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("PESO_DESOSSA")).asFloat(), 58.0);
    // EXPECT_NEAR because -0.8 and 59.2 have no exact binary form. The figures agree: 118 bought,
    // 0 shipped and 58 deboned leave 60, and the -0.8 loss brings it to 59.2.
    EXPECT_NEAR(q.fieldByName(QStringLiteral("PESO_QUEBRA")).asFloat(), -0.8, 1e-9);
    EXPECT_NEAR(q.fieldByName(QStringLiteral("SALDO_PESO")).asFloat(), 59.2, 1e-9);
    // Moves to the second of the two rows checked by the assert above.
    q.next();
    EXPECT_EQ(q.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString(), QStringLiteral("1032"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("ID")).asString().left(4), QStringLiteral("DEV-"));
}

// The showcase dates hold the same rows in a plant of any size, so a
// statement driven by its date indexes does the same work on a plant four
// times bigger, whether by a longer history or by more boxes in stock; a
// full scan of a big table would not.
TEST_F(DemoPlant, MovementStatementsWorkFollowsTheDateRangeNotThePlant)
{
    // Two ways to be four times larger: sixteen thousand labels of history, or the same 4000-label
    // history plus 40000 boxes chosen in stock.
    const novra::plantdb::DemoOptions biggerPlants[] = {{16000, 20261216}, {4000, 20261216, 40000}};
    for (const novra::plantdb::DemoOptions &options : biggerPlants) {
        SCOPED_TRACE(testing::Message() << options.labels << " labels, " << options.stockLabels << " in stock");
        sqlite3 *bigger = memoryPlant(options);
        ASSERT_TRUE(bigger);
        // The login happens before preparing statements, as in the shared plant.
        novra::plantdb::login(bigger, QStringLiteral("NOVRA"));
        // Guards the comparison: the bigger plant must really hold more than three times the
        // labels of the shared one.
        ASSERT_GT(count(bigger, QStringLiteral("SELECT COUNT(*) FROM \"NOVRA_PCP.LOTE_ENTRADA\"")),
                  3 * count(db_, QStringLiteral("SELECT COUNT(*) FROM \"NOVRA_PCP.LOTE_ENTRADA\"")));
        const double a = demo::dayNumber(demo::showcaseDay());
        for (const char *file : {"Q_Relatorio.sql", "Q_Resumo.sql", "Q_RecepcaoCompra.sql", "Q_ResumoRecepcaoCompra.sql"}) {
            SCOPED_TRACE(file);
            novra::db::Query q;
            q.setSqlText(readSql(file));
            // The statements are run directly through SQLite, so each report must translate to
            // exactly one statement.
            const QStringList sql = q.translatedSql();
            ASSERT_EQ(sql.size(), 1);
            int work[2] = {0, 0}, rows[2] = {0, 0};
            sqlite3 *const plants[2] = {db_, bigger};
            for (int p = 0; p < 2; ++p) {
                sqlite3_stmt *st = nullptr;
                ASSERT_EQ(sqlite3_prepare_v2(plants[p], sql[0].toUtf8().constData(), -1, &st, nullptr), SQLITE_OK)
                    << sqlite3_errmsg(plants[p]);
                for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) {
                    // The parameter's first character, its prefix, is dropped and the rest
                    // upper-cased before matching.
                    const QString name = QString::fromUtf8(sqlite3_bind_parameter_name(st, i) + 1).toUpper();
                    if (name.startsWith(QLatin1String("DATA")))
                        sqlite3_bind_double(st, i, name.contains(QLatin1String("BASE")) ? a + 3 : a);
                    else
                        sqlite3_bind_int(st, i, name == QLatin1String("QUEBRAEMPRESA") ? 1 : 0);
                }
                while (sqlite3_step(st) == SQLITE_ROW)
                    ++rows[p];
                // The virtual-machine step count measures the work done, independent of timing
                // noise.
                work[p] = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 0);
                sqlite3_finalize(st);
            }
            EXPECT_GT(rows[0], 0);
            // Both plants must return the same rows, since the showcase dates hold the same data
            // at any size.
            EXPECT_EQ(rows[0], rows[1]);
            // The bigger plant may cost at most half as much again plus 1000 steps, e.g. 20000
            // steps on the shared plant allow up to 30999; scanning a table four times larger
            // would exceed this.
            EXPECT_LT(work[1], work[0] * 1.5 + 1000) << work[0] << " vs " << work[1];
        }
        sqlite3_close(bigger);
    }
}

// Every lookup of the stock report's filter panel offers rows to pick, read
// as the panel reads them.
TEST_F(DemoPlant, EveryLookupOfTheStockFilterPanelOffersRows)
{
    // The first check calls NOVRA__PERMISSAO_EMPRESA as the filter panel does and needs all three
    // companies. COUNT(DISTINCT P.CODIGO_EMPRESA IS NULL) equal to 2 means the companies hiding
    // the lot field include some with a parameter row and some without.
    const RowCheck checks[] = {
        {"companies the user may see", "SELECT COUNT(*) FROM \"NOVRA_FIS.EMPRESA\" WHERE NOVRA__PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1", 3, 3},
        {"companies showing the slaughter-lot field", "SELECT COUNT(*) FROM \"NOVRA_FIS.EMPRESA\" E JOIN \"NOVRA_PCP.PARAMETROS\" P"
         " ON P.CODIGO_EMPRESA = E.CODIGO_EMPRESA WHERE P.IMPRIME_LOTE_ABATE_TESTEIRA = 1", 1, 2},
        {"companies hiding it, with and without a parameter row", "SELECT COUNT(DISTINCT P.CODIGO_EMPRESA IS NULL) FROM"
         " \"NOVRA_FIS.EMPRESA\" E LEFT JOIN \"NOVRA_PCP.PARAMETROS\" P ON P.CODIGO_EMPRESA = E.CODIGO_EMPRESA"
         " WHERE NVL(P.IMPRIME_LOTE_ABATE_TESTEIRA, 0) <> 1", 2, 2},
        {"companies whose default warehouse is an active one of their own", "SELECT COUNT(*) FROM \"NOVRA_VEN.PARAMETROS\" P JOIN"
         " \"NOVRA_MAT.ALMOXARIFADO\" A ON A.CODIGO_ALMOXARIFADO = P.ALMOXARIFADO_PADRAO AND A.CODIGO_EMPRESA = P.CODIGO_EMPRESA"
         " WHERE A.ATIVO = 1", 2, 3},
        {"a company without default warehouse", "SELECT COUNT(*) FROM \"NOVRA_FIS.EMPRESA\" E WHERE NOT EXISTS (SELECT 1 FROM"
         " \"NOVRA_VEN.PARAMETROS\" P WHERE P.CODIGO_EMPRESA = E.CODIGO_EMPRESA AND P.ALMOXARIFADO_PADRAO IS NOT NULL)", 1, 2},
        {"companies without a warehouse", "SELECT COUNT(*) FROM \"NOVRA_FIS.EMPRESA\" E WHERE NOT EXISTS (SELECT 1 FROM"
         " \"NOVRA_MAT.ALMOXARIFADO\" A WHERE A.CODIGO_EMPRESA = E.CODIGO_EMPRESA)", 0, 0},
        {"lines", "SELECT COUNT(*) FROM \"NOVRA_VEN.LINHA\"", 2, 100},
        {"lines without products", "SELECT COUNT(*) FROM \"NOVRA_VEN.LINHA\" L WHERE NOT EXISTS (SELECT 1 FROM \"NOVRA_VEN.PRODUTO\" P"
         " WHERE P.SEQUENCIAL_LINHA = L.SEQUENCIAL_LINHA)", 0, 0},
        {"a line with products of two conservation types", "SELECT COUNT(*) FROM (SELECT 1 FROM \"NOVRA_VEN.PRODUTO\" GROUP BY"
         " SEQUENCIAL_LINHA HAVING COUNT(DISTINCT ID_TIPO_CONSERVACAO) > 1)", 1, 100},
        {"conservation types", "SELECT COUNT(*) FROM \"NOVRA_VEN.TIPO_CONSERVACAO\"", 2, 100},
        {"chambers with an address structure", "SELECT COUNT(*) FROM \"NOVRA_MAT.CAMARA\" WHERE (POSICAO_CAMARA IS NOT NULL AND"
         " TAMANHO_CAMARA IS NOT NULL) OR (POSICAO_RUA IS NOT NULL AND TAMANHO_RUA IS NOT NULL) OR (POSICAO_COLUNA IS NOT NULL AND"
         " TAMANHO_COLUNA IS NOT NULL) OR (POSICAO_NIVEL IS NOT NULL AND TAMANHO_NIVEL IS NOT NULL) OR (POSICAO_APTO IS NOT NULL"
         " AND TAMANHO_APTO IS NOT NULL)", 2, 100},
        {"chambers without", "SELECT COUNT(*) FROM \"NOVRA_MAT.CAMARA\" WHERE NOT ((POSICAO_CAMARA IS NOT NULL AND"
         " TAMANHO_CAMARA IS NOT NULL) OR (POSICAO_RUA IS NOT NULL AND TAMANHO_RUA IS NOT NULL) OR (POSICAO_COLUNA IS NOT NULL AND"
         " TAMANHO_COLUNA IS NOT NULL) OR (POSICAO_NIVEL IS NOT NULL AND TAMANHO_NIVEL IS NOT NULL) OR (POSICAO_APTO IS NOT NULL"
         " AND TAMANHO_APTO IS NOT NULL))", 2, 100},
        {"structured chambers without addresses", "SELECT COUNT(*) FROM \"NOVRA_MAT.CAMARA\" C WHERE C.POSICAO_RUA IS NOT NULL"
         " AND NOT EXISTS (SELECT 1 FROM \"NOVRA_MAT.ENDERECO_ALMOXARIFADO\" E WHERE E.ID_CAMARA = C.ID_CAMARA)", 0, 0},
        {"addresses of a chamber without structure", "SELECT COUNT(*) FROM \"NOVRA_MAT.ENDERECO_ALMOXARIFADO\" E JOIN"
         " \"NOVRA_MAT.CAMARA\" C ON C.ID_CAMARA = E.ID_CAMARA WHERE C.POSICAO_RUA IS NULL", 1, 1000},
        // the street, column, level and apartment cut from a description must be the part's digits
        {"address parts that are not digits", "SELECT COUNT(*) FROM \"NOVRA_MAT.ENDERECO_ALMOXARIFADO\" E JOIN"
         " \"NOVRA_MAT.CAMARA\" C ON C.ID_CAMARA = E.ID_CAMARA WHERE"
         " (C.POSICAO_RUA IS NOT NULL AND TRIM(SUBSTR(UPPER(E.DESCRICAO), C.POSICAO_RUA, C.TAMANHO_RUA)) GLOB '*[^0-9]*')"
         " OR (C.POSICAO_COLUNA IS NOT NULL AND TRIM(SUBSTR(UPPER(E.DESCRICAO), C.POSICAO_COLUNA, C.TAMANHO_COLUNA)) GLOB '*[^0-9]*')"
         " OR (C.POSICAO_NIVEL IS NOT NULL AND TRIM(SUBSTR(UPPER(E.DESCRICAO), C.POSICAO_NIVEL, C.TAMANHO_NIVEL)) GLOB '*[^0-9]*')"
         " OR (C.POSICAO_APTO IS NOT NULL AND TRIM(SUBSTR(UPPER(E.DESCRICAO), C.POSICAO_APTO, C.TAMANHO_APTO)) GLOB '*[^0-9]*')"
         " OR (C.POSICAO_RUA IS NOT NULL AND TRIM(SUBSTR(E.DESCRICAO, C.POSICAO_RUA, C.TAMANHO_RUA)) = '')", 0, 0},
        {"addresses with every part of a full structure", "SELECT COUNT(*) FROM \"NOVRA_MAT.ENDERECO_ALMOXARIFADO\" E JOIN"
         " \"NOVRA_MAT.CAMARA\" C ON C.ID_CAMARA = E.ID_CAMARA WHERE C.POSICAO_APTO IS NOT NULL AND C.POSICAO_NIVEL IS NOT NULL"
         " AND TRIM(SUBSTR(E.DESCRICAO, C.POSICAO_APTO, C.TAMANHO_APTO)) <> ''", 1, 1000},
        {"orders with customer reference", "SELECT COUNT(*) FROM \"NOVRA_VEN.ORDEM_VENDA\" WHERE NUMERO_REFERENCIA_CLIENTE IS NOT NULL", 1, 100},
        {"orders without", "SELECT COUNT(*) FROM \"NOVRA_VEN.ORDEM_VENDA\" WHERE NUMERO_REFERENCIA_CLIENTE IS NULL", 1, 100},
        {"companies without orders", "SELECT COUNT(*) FROM \"NOVRA_FIS.EMPRESA\" E WHERE NOT EXISTS (SELECT 1 FROM"
         " \"NOVRA_VEN.ORDEM_VENDA\" O WHERE O.CODIGO_EMPRESA = E.CODIGO_EMPRESA)", 0, 0},
        {"product mixes", "SELECT COUNT(*) FROM \"NOVRA_VEN.PRODUTO_MIX\"", 2, 100},
        {"mixes without items", "SELECT COUNT(*) FROM \"NOVRA_VEN.PRODUTO_MIX\" M WHERE NOT EXISTS (SELECT 1 FROM"
         " \"NOVRA_VEN.PRODUTO_MIX_ITEM\" I WHERE I.ID_PRODUTO_MIX = M.ID_PRODUTO_MIX)", 0, 0},
        {"slaughter lots of companies showing the lot field", "SELECT COUNT(*) FROM \"NOVRA_PEC.LOTE_ABATE\" LO JOIN"
         " \"NOVRA_PEC.ORDEM_COMPRA_GADO\" OC ON OC.ID_ORDEM_COMPRA_GADO = LO.ID_ORDEM_COMPRA_GADO JOIN \"NOVRA_PCP.PARAMETROS\" P"
         " ON P.CODIGO_EMPRESA = OC.CODIGO_EMPRESA WHERE P.IMPRIME_LOTE_ABATE_TESTEIRA = 1 AND LO.DATA IS NOT NULL", 2, 100000000},
        {"slaughter lots on several dates", "SELECT COUNT(DISTINCT LO.DATA) FROM \"NOVRA_PEC.LOTE_ABATE\" LO", 2, 100000},
        {"movement kinds", "SELECT COUNT(*) FROM \"NOVRA_MAT.ESPECIE\"", 2, 100},
        {"movement kinds of labels that are not in the list", "SELECT COUNT(*) FROM \"NOVRA_PCP.LOTE_ENTRADA\" L WHERE NOT EXISTS"
         " (SELECT 1 FROM \"NOVRA_MAT.ESPECIE\" E WHERE E.CODIGO_ESPECIE = L.ESPECIE_MOVIMENTO)", 0, 0},
    };
    // Shares the RowCheck runner with the stock grouping checks.
    expectRows(db_, checks);
}

// The same grouping checks also run on the plant with a chosen stock count in DemoStock.
TEST_F(DemoPlant, EveryStockGroupingHasRowsToShow)
{
    expectEveryStockGroupingHasRows(db_);
}

// Days, label times and weights of the shared plant; DemoStock repeats this on its added boxes.
TEST_F(DemoPlant, StoresProductionDaysLabelTimesAndGramWeights)
{
    expectDaysAndGrams(db_);
}

// A plant asked for a stock count holds exactly that many labels in stock,
// besides those its history already shipped, deboned or cancelled; the
// history itself is the one the same seed gives without the option.
TEST(DemoStock, ChosenStockCountBesidesTheHistory)
{
    // Three plants from seed 7: one without a stock count, and two with 3000 in stock, which must
    // match each other.
    sqlite3 *plain = memoryPlant({1500, 7});
    sqlite3 *a = memoryPlant({1500, 7, 3000});
    sqlite3 *b = memoryPlant({1500, 7, 3000});
    ASSERT_TRUE(plain && a && b);
    // The stock count is met exactly, not approximately.
    EXPECT_EQ(inStock(a), 3000);
    const long long labels = count(a, QStringLiteral("SELECT COUNT(*) FROM \"NOVRA_PCP.LOTE_ENTRADA\""));
    // Labels the plain history already shipped, deboned or cancelled; the stocked plant must hold
    // exactly these beyond its 3000.
    const long long historyGone = count(plain, QStringLiteral("SELECT COUNT(*) FROM \"NOVRA_PCP.LOTE_ENTRADA\"")) - inStock(plain);
    EXPECT_EQ(labels - 3000, historyGone);
    // Over 300 labels must have left stock, so that the equality above is tested with real
    // history.
    EXPECT_GT(historyGone, 300);

    EXPECT_EQ(contentDigest(a), contentDigest(b));
    // The plain plant's highest label id marks where the history ends, and every later id is an
    // added box.
    const long long lastOfHistory = count(plain, QStringLiteral("SELECT MAX(ID_LOTE_ENTRADA) FROM \"NOVRA_PCP.LOTE_ENTRADA\""));
    // The history is compared table by table; the label table is limited to ids up to the end of
    // the history, the other tables are compared whole.
    for (const char *sql : {"SELECT * FROM \"NOVRA_PCP.LOTE_ENTRADA\" WHERE ID_LOTE_ENTRADA <= %1 ORDER BY 1",
                            "SELECT * FROM \"NOVRA_PCP.QUARTEIO\" ORDER BY 1", "SELECT * FROM \"NOVRA_PEC.REGISTRO_ABATE\" ORDER BY 1",
                            "SELECT * FROM \"NOVRA_VEN.ITEM_RECEPCAO_PRODUTO\" ORDER BY 1"}) {
        const QString text = QString::fromUtf8(sql);
        // Only the label query carries the %1 placeholder; the others are used as they stand.
        const QByteArray query = (text.contains(QLatin1String("%1")) ? text.arg(lastOfHistory) : text).toUtf8();
        EXPECT_EQ(queryDigest(plain, query), queryDigest(a, query)) << sql;
    }
    // Every added label must be an uncancelled, unshipped box of type 'E'.
    EXPECT_EQ(count(a, QStringLiteral("SELECT COUNT(*) FROM \"NOVRA_PCP.LOTE_ENTRADA\" WHERE ID_LOTE_ENTRADA > %1 AND"
                                      " (CANCELADO <> 0 OR EXPEDIDO <> 0 OR TIPO <> 'E')").arg(lastOfHistory)), 0);

    // the added boxes keep the plant's rules and spread over the last year
    expectEveryStockGroupingHasRows(a);
    expectDaysAndGrams(a);
    // More than 200 distinct production days among the added boxes show they are spread over time,
    // not piled on one day.
    EXPECT_GT(count(a, QStringLiteral("SELECT COUNT(DISTINCT DATA_PRODUCAO) FROM \"NOVRA_PCP.LOTE_ENTRADA\" WHERE"
                                      " ID_LOTE_ENTRADA > %1").arg(lastOfHistory)), 200);
    // The added boxes must all still be valid after the demo calendar's last day. The first arg
    // fills the date; the id bound is appended with its own arg.
    EXPECT_EQ(count(a, QStringLiteral("SELECT COUNT(*) FROM \"NOVRA_PCP.LOTE_ENTRADA\" WHERE DATA_VALIDADE <= %1")
                           .arg(demo::dayNumber(demo::lastDay()))
                    + QStringLiteral(" AND ID_LOTE_ENTRADA > %1").arg(lastOfHistory)), 0);
    sqlite3_close(plain);
    sqlite3_close(a);
    sqlite3_close(b);
}

// A stock count the 1500-label history already exceeds, or a negative one, must throw with a
// message naming the reason, and leave no labels behind.
TEST(DemoStock, RefusesACountTheHistoryAlreadyExceeds)
{
    struct Case {
        int stock;
        const char *message;
    };
    // 10 is below what the seed-7 history leaves in stock, and -1 is rejected outright.
    const Case cases[] = {{10, "more than the 10 asked for"}, {-1, "must not be negative"}};
    for (const Case &c : cases) {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        novra::plantdb::createSchema(db);
        novra::plantdb::createPackageTables(db);
        try {
            novra::plantdb::generateDemo(db, {1500, 7, c.stock});
            // Reached only if generation returned normally.
            ADD_FAILURE() << c.stock << " accepted";
        } catch (const std::runtime_error &e) {
            // The message must contain the expected text, e.what() being printed when it does not.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // Checked in both outcomes, so a refused request must not leave labels from a partial run.
        EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM \"NOVRA_PCP.LOTE_ENTRADA\"")), 0) << c.stock;
        sqlite3_close(db);
    }
}

} // namespace
