// The plant on the throwaway PostgreSQL server: schema, data copy, the
// packages pinned to the SQLite plant's results, role check, per-connection
// session tables and the server's own password check.
#include "PgTestDatabase.h"
#include "plantdb/PlantDb.h"
#include "plantdb/packages/ErrorMessages.h"
#include "plantdb/packages/PackageTables.h"
#include "plantdb/packages/RolePassword.h"
#include "plantdb/server/PlantServer.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace server = novra::plantdb::server;

namespace {

// The password every plant login uses by default. It is read once when the file's statics are set
// up and passed to login() unless a test supplies another.
const QString kLoginPassword = novra_test::PgTestDatabase::loginPassword();

// Deleter for unique_ptr, so a plant database is closed with sqlite3_close when its owner goes out
// of scope, including when a test throws.
struct SqliteCloser {
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
using SqlitePtr = std::unique_ptr<sqlite3, SqliteCloser>;

// Deleter that ends a server connection with PQfinish. A PgPtr's connection closes at the end of
// its test or scope.
struct PgCloser {
    void operator()(PGconn *c) const { PQfinish(c); }
};
using PgPtr = std::unique_ptr<PGconn, PgCloser>;

// An SQLite plant with the schema and nothing else.
SqlitePtr emptySqlitePlant()
{
    // Called before sqlite3_open, so whatever it installs is in place for the connection opened
    // next.
    novra::plantdb::installAutoExtension();
    sqlite3 *db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK)
        throw std::runtime_error("cannot open an in-memory database");
    // Ownership is taken right after the open succeeds. If any schema step below throws, the
    // connection is still closed.
    SqlitePtr owner(db);
    // The schema comes first, then the package tables, and the connection is prepared last, once
    // every table exists.
    novra::plantdb::createSchema(db);
    novra::plantdb::createPackageTables(db);
    novra::plantdb::prepareConnection(db);
    return owner;
}

// Runs one or more semicolon-separated statements. On the first failure it throws
// std::runtime_error carrying the SQL and SQLite's message, freeing the message buffer first.
void sqliteExec(sqlite3 *db, const std::string &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string text = error ? error : "";
        sqlite3_free(error);
        throw std::runtime_error(sql + ": " + text);
    }
}

// A value as text, NULL as nullopt, or the error message.
struct Outcome {
    // Empty when the query succeeded but gave no row, or gave a NULL.
    std::optional<std::string> value;
    // Empty on success. Both plants' errors land here, so a test can compare them.
    std::string error;
};

// Prepares and steps once, so only the first column of the first row is read and later rows are
// ignored. Errors from prepare and from stepping, such as a function raising at run time, both end
// up in error. SQLITE_DONE with no row leaves both fields empty.
Outcome sqliteValue(sqlite3 *db, const std::string &sql)
{
    sqlite3_stmt *st = nullptr;
    Outcome out;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        out.error = sqlite3_errmsg(db);
        return out;
    }
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        // The column type is checked first because sqlite3_column_text gives a null pointer for a
        // NULL.
        if (sqlite3_column_type(st, 0) != SQLITE_NULL)
            out.value = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
    } else if (rc != SQLITE_DONE) {
        out.error = sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    return out;
}

// Server counterpart of sqliteValue, returning the same shape: the first column of the first row.
// Given several statements, PQexec returns the last one's result, so a batch must end with a query
// for a value to come back.
Outcome pgValue(PGconn *conn, const std::string &sql)
{
    Outcome out;
    PGresult *r = PQexec(conn, sql.c_str());
    if (PQresultStatus(r) == PGRES_TUPLES_OK) {
        // PQgetisnull separates SQL NULL from empty text, since PQgetvalue gives "" for both.
        if (PQntuples(r) > 0 && !PQgetisnull(r, 0, 0))
            out.value = PQgetvalue(r, 0, 0);
    } else {
        // The primary field is the bare message without severity prefix or detail lines, so it
        // compares with SQLite's text. When the result has none, the connection's message is used.
        const char *primary = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
        out.error = primary ? primary : PQerrorMessage(conn);
    }
    PQclear(r);
    return out;
}

// For statements that must work. It throws with the SQL and the message on error; otherwise it
// returns the text, with "NULL" for a SQL NULL or no row.
std::string pgText(PGconn *conn, const std::string &sql)
{
    const Outcome o = pgValue(conn, sql);
    if (!o.error.empty())
        throw std::runtime_error(sql + ": " + o.error);
    return o.value.value_or("NULL");
}

// Same contract as pgText, but for the SQLite plant, so the two results can go straight into
// EXPECT_EQ.
std::string sqliteText(sqlite3 *db, const std::string &sql)
{
    const Outcome o = sqliteValue(db, sql);
    if (!o.error.empty())
        throw std::runtime_error(sql + ": " + o.error);
    return o.value.value_or("NULL");
}

// Oracle has no empty text: '' and NULL are the same result.
std::string shown(const Outcome &o)
{
    // Errors are compared by their first nine characters only. For example, "ORA-01722: invalid
    // number" becomes "ERROR ORA-01722", so the plants must agree on the code but not on the
    // wording after it.
    if (!o.error.empty())
        return "ERROR " + o.error.substr(0, 9);
    // Both NULL and empty text print as NULL. Any other value is quoted, so the text 'NULL' stays
    // distinct from NULL.
    if (!o.value || o.value->empty())
        return "NULL";
    return "'" + *o.value + "'";
}

// Connects as the given user and prepares the session before any query runs. The returned PgPtr
// closes the connection when dropped.
PgPtr login(novra_test::PgTestDatabase &db, const QString &user, const QString &password = kLoginPassword)
{
    PgPtr conn(server::connect(db.conninfo(user, password)));
    server::prepareSession(conn.get());
    return conn;
}

// The table names of an SQLite plant, as the server names them.
std::vector<std::pair<std::string, std::string>> plantTables(sqlite3 *db)
{
    // LIKE 'NOVRA%.%' keeps only tables whose names start with NOVRA and contain a dot, so DUAL
    // and SQLite's own tables are left out. The second name is lowercased:
    // "NOVRA_PCP.LOTE_ENTRADA" becomes "novra_pcp.lote_entrada", which the server reads as schema
    // and table.
    std::vector<std::pair<std::string, std::string>> out;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT name FROM main.sqlite_master WHERE type = 'table' AND name LIKE 'NOVRA%.%' ORDER BY name",
                       -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const std::string name = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        out.emplace_back(name, QString::fromStdString(name).toLower().toStdString());
    }
    sqlite3_finalize(st);
    return out;
}

std::vector<std::string> sqliteColumns(sqlite3 *db, const std::string &table)
{
    std::vector<std::string> out;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, ("PRAGMA table_info(\"" + table + "\")").c_str(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        out.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
    sqlite3_finalize(st);
    return out;
}

} // namespace

// Builds the server schema and an empty SQLite plant side by side. It checks tables and columns,
// column types, one index and the settings of a freshly prepared session.
TEST(PlantServerSchema, CreatesEveryTableViewAndFunctionOnAnEmptyDatabase)
{
    NOVRA_REQUIRE_PG_SERVER();
    novra_test::PgTestDatabase db;
    server::createSchema(db.admin());
    const SqlitePtr lite = emptySqlitePlant();

    // Every table of the SQLite plant, with the same columns.
    for (const auto &[liteName, pgName] : plantTables(lite.get())) {
        // Splits at the first dot into the schema and table names that information_schema keys on.
        const auto dot = pgName.find('.');
        std::set<std::string> expected;
        for (const std::string &c : sqliteColumns(lite.get(), liteName))
            expected.insert(QString::fromStdString(c).toLower().toStdString());
        // The server's lote_entrada has one column more than the SQLite plant's, so it is added to
        // the expected set.
        if (pgName == "novra_pcp.lote_entrada")
            expected.insert("tipo_classificacao");   // the product's class, kept on the label
        PGresult *r = PQexec(db.admin(), ("SELECT column_name FROM information_schema.columns WHERE table_schema = '"
                                          + pgName.substr(0, dot) + "' AND table_name = '" + pgName.substr(dot + 1) + "'")
                                             .c_str());
        std::set<std::string> actual;
        for (int i = 0; i < PQntuples(r); ++i)
            actual.insert(PQgetvalue(r, i, 0));
        PQclear(r);
        // Sets compare without order, so column order may differ, but a missing or extra column
        // fails with the table named.
        EXPECT_EQ(actual, expected) << pgName;
    }

    // Oracle's types as the contract maps them.
    const struct {
        const char *column;
        const char *type;
    } types[] = {
        {"novra_pcp.lote_entrada.data_producao", "oracle.date"},
        {"novra_pcp.lote_entrada.peso", "numeric"},
        {"novra_pcp.lote_entrada.id_lote_entrada", "integer"},
        {"novra.usuario.usuario", "character varying(30)"},
        {"novra_fis.empresa.logotipo", "bytea"},
        {"novra.db_role.hash", "text"},
    };
    for (const auto &t : types) {
        // "schema.table.column" splits into three parts: the first two form the regclass and the
        // third is the attribute name.
        const QStringList parts = QString::fromLatin1(t.column).split(QLatin1Char('.'));
        // format_type prints the type with its modifier, as in "character varying(30)". A type
        // from another schema, like oracle.date, is printed schema-qualified.
        EXPECT_EQ(pgText(db.admin(), "SELECT format_type(atttypid, atttypmod) FROM pg_attribute WHERE attrelid = '"
                                         + (parts[0] + QLatin1Char('.') + parts[1]).toStdString()
                                         + "'::regclass AND attname = '" + parts[2].toStdString() + "'"),
                  t.type)
            << t.column;
    }
    // The partial index keeps its condition.
    EXPECT_NE(pgText(db.admin(), "SELECT indexdef FROM pg_indexes WHERE indexname = 'ix_lote_entrada_estoque'")
                  .find("WHERE ((cancelado = 0) AND (expedido = 0))"),
              std::string::npos);

    // A new session gets orafce's names first and runs the views.
    PgPtr fresh(server::connect(db.conninfo()));
    // The session is prepared on a plain connection made with the default connection info, not
    // through login().
    server::prepareSession(fresh.get());
    // pg_catalog is named explicitly after oracle, so names defined in both resolve to the oracle
    // schema's version.
    EXPECT_EQ(pgText(fresh.get(), "SHOW search_path"), "oracle, pg_catalog, public");
    EXPECT_EQ(pgText(fresh.get(), "SHOW work_mem"), "64MB");
    // SYSDATE in the zone the server is configured with, not orafce's GMT.
    EXPECT_EQ(pgText(fresh.get(), "SHOW orafce.timezone"),
              pgText(db.admin(), "SELECT setting FROM pg_file_settings WHERE name = 'timezone'"));
    // The views must run and be empty on a database with no rows, and dual must give its single X.
    EXPECT_EQ(pgText(fresh.get(), "SELECT count(*) FROM novra.v_posicao_etiqueta"), "0");
    EXPECT_EQ(pgText(fresh.get(), "SELECT count(*) FROM novra.empresas_permitidas"), "0");
    EXPECT_EQ(pgText(fresh.get(), "SELECT dummy FROM dual"), "X");
    // The per-session table exists after prepareSession, in this connection's temporary schema.
    EXPECT_EQ(pgText(fresh.get(), "SELECT count(*) FROM pg_temp.clausula_in"), "0");
    // Idempotent, and quiet about it.
    server::prepareSession(fresh.get());
}

TEST(PlantServerCopy, DemoPlantArrivesRowForRowWithDatesNumbersAndNulls)
{
    NOVRA_REQUIRE_PG_SERVER();
    // A demo plant with 1200 labels is generated in SQLite and copied to an empty server schema.
    // The copy is then compared table by table and column by column, and on dates, weights and
    // binary data.
    const SqlitePtr lite = emptySqlitePlant();
    novra::plantdb::DemoOptions options;
    options.labels = 1200;
    // The whole demo is generated inside one explicit transaction.
    sqliteExec(lite.get(), "BEGIN");
    novra::plantdb::generateDemo(lite.get(), options);
    sqliteExec(lite.get(), "COMMIT");

    novra_test::PgTestDatabase db;
    server::createSchema(db.admin());
    server::copyPlant(lite.get(), db.admin());

    // Every table, every column: the same number of rows and of non-null
    // values ('' counts as NULL).
    for (const auto &[liteName, pgName] : plantTables(lite.get())) {
        // Row counts per table must match. The SQLite name is quoted because it contains a dot.
        EXPECT_EQ(pgText(db.admin(), "SELECT count(*) FROM " + pgName),
                  sqliteText(lite.get(), "SELECT count(*) FROM \"" + liteName + "\""))
            << pgName;
        for (const std::string &c : sqliteColumns(lite.get(), liteName)) {
            // Non-null counts per column must match. On the SQLite side NULLIF first turns '' into
            // NULL, because empty text arrives on the server as NULL.
            EXPECT_EQ(pgText(db.admin(), "SELECT count(" + c + ") FROM " + pgName),
                      sqliteText(lite.get(), "SELECT count(NULLIF(" + c + ", '')) FROM \"" + liteName + "\""))
                << pgName << "." << c;
        }
    }
    // With few labels the comparisons would prove little, so the demo must hold more than 500.
    ASSERT_GT(std::stoi(sqliteText(lite.get(), "SELECT count(*) FROM \"NOVRA_PCP.LOTE_ENTRADA\"")), 500);
    // Each label arrived with its product's class.
    EXPECT_EQ(pgText(db.admin(), "SELECT count(*) FROM novra_pcp.lote_entrada l JOIN novra_ven.produto p "
                                 "USING (sequencial_produto) WHERE l.tipo_classificacao IS NOT NULL "
                                 "AND l.tipo_classificacao = p.tipo_classificacao"),
              sqliteText(lite.get(), "SELECT count(*) FROM \"NOVRA_PCP.LOTE_ENTRADA\" L JOIN \"NOVRA_VEN.PRODUTO\" P "
                                     "USING (SEQUENCIAL_PRODUTO)"));

    // Each label's dates to the second, and its weight digit for digit.
    const std::string liteRows = sqliteText(lite.get(), R"(
        SELECT group_concat(line, ';') FROM (
          SELECT ID_LOTE_ENTRADA || '|' || IFNULL(CAST(CAST(ROUND(DATA_PRODUCAO * 86400) AS INTEGER) AS TEXT), '-')
                 || '|' || IFNULL(CAST(CAST(ROUND(DATA_ETIQUETA * 86400) AS INTEGER) AS TEXT), '-')
                 || '|' || IFNULL(PESO, '-') AS line
            FROM "NOVRA_PCP.LOTE_ENTRADA" ORDER BY ID_LOTE_ENTRADA))");
    // SQLite keeps dates as day counts. Multiplied by 86400 and rounded they give seconds: 46387.5
    // days gives 4007880000. The server counts seconds from 1899-12-30, so both lines match only
    // if every date survives the copy to the second.
    const std::string pgRows = pgText(db.admin(), R"(
        SELECT string_agg(line, ';' ORDER BY id) FROM (
          SELECT id_lote_entrada AS id,
                 id_lote_entrada || '|'
                 || coalesce(extract(epoch FROM data_producao::timestamp - timestamp '1899-12-30')::bigint::text, '-')
                 || '|' || coalesce(extract(epoch FROM data_etiqueta::timestamp - timestamp '1899-12-30')::bigint::text, '-')
                 || '|' || coalesce(peso::text, '-') AS line
            FROM novra_pcp.lote_entrada) x)");
    // SQLite prints whole REALs as "12.0".
    QString expected = QString::fromStdString(liteRows);
    // Drops a trailing ".0" before each ";" or the end, which is always the weight field. So
    // "...|12.0;" becomes "...|12;" as numeric prints it, while 12.5 is left alone.
    expected.replace(QRegularExpression(QStringLiteral(R"(\.0(;|$))")), QStringLiteral("\\1"));
    EXPECT_EQ(QString::fromStdString(pgRows), expected);

    // The fixture shows what the comparison is about: times of day and weights with three decimals.
    EXPECT_NE(pgText(db.admin(), "SELECT count(*) FROM novra_pcp.lote_entrada WHERE data_etiqueta::time <> '00:00'"), "0");
    // These show at least one label with a time of day other than midnight and one weight with
    // three decimals. So the comparison above would catch truncation of either.
    EXPECT_NE(pgText(db.admin(), "SELECT count(*) FROM novra_pcp.lote_entrada WHERE scale(peso) = 3"), "0");
    // Binary columns byte for byte.
    EXPECT_EQ(pgText(db.admin(), "SELECT string_agg(md5(logotipo), ',' ORDER BY codigo_empresa) FROM novra_fis.empresa"),
              [&] {
                  // Builds the SQLite side of the md5 list. On the server, string_agg skips the
                  // NULL md5 of a missing logo, matching the IS NOT NULL filter here, and both
                  // lists are ordered by company code.
                  std::string out;
                  sqlite3_stmt *st = nullptr;
                  sqlite3_prepare_v2(lite.get(),
                                     "SELECT LOGOTIPO FROM \"NOVRA_FIS.EMPRESA\" WHERE LOGOTIPO IS NOT NULL "
                                     "ORDER BY CODIGO_EMPRESA",
                                     -1, &st, nullptr);
                  while (sqlite3_step(st) == SQLITE_ROW) {
                      // The blob is read with its byte count, so embedded zero bytes are kept.
                      // toHex gives lowercase hex, as md5() prints it.
                      const QByteArray bytes(static_cast<const char *>(sqlite3_column_blob(st, 0)),
                                             sqlite3_column_bytes(st, 0));
                      out += (out.empty() ? "" : ",")
                          + QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toStdString();
                  }
                  sqlite3_finalize(st);
                  return out;
              }());
}

// A table holding only some of its columns must copy too, with its text escapes and date rounding
// intact.
TEST(PlantServerCopy, SmallFixtureWithSomeColumnsAndEmptyText)
{
    NOVRA_REQUIRE_PG_SERVER();
    // A test fixture may create a table with just the columns it needs.
    novra::plantdb::installAutoExtension();
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
    const SqlitePtr lite(raw);
    // The description holds a literal tab, a backslash and a line break, all expected back
    // unchanged on the server.
    sqliteExec(raw, R"SQL(
CREATE TABLE "NOVRA_VEN.ORDEM_VENDA" (ID_ORDEM_VENDA INTEGER PRIMARY KEY, NUMERO_REFERENCIA_CLIENTE VARCHAR2(30),
                                     DESCRICAO VARCHAR2(100), CODIGO_EMPRESA INTEGER, DATA_EMISSAO DATE);
INSERT INTO "NOVRA_VEN.ORDEM_VENDA" VALUES
  (10, 'PO-4471', 'tab	and \ backslash
and a line break', 1, 46387.5),   -- 2026-12-31 12:00
  (11, '', 'vazio', 1, 46387.99999999),   -- rounds to the next midnight
  (12, NULL, 'nulo', 2, NULL);
)SQL");
    novra_test::PgTestDatabase db;
    server::createSchema(db.admin());
    server::copyPlant(raw, db.admin());
    // The '' reference arrives as NULL. The half day gives 12:00, the value just short of a whole
    // day rounds to the next midnight, and NULL dates stay NULL.
    EXPECT_EQ(pgText(db.admin(), "SELECT string_agg(coalesce(numero_referencia_cliente, '<null>') || '/' || "
                                 "coalesce(data_emissao::text, '<null>'), ' ' ORDER BY id_ordem_venda) "
                                 "FROM novra_ven.ordem_venda"),
              "PO-4471/2026-12-31 12:00:00 <null>/2027-01-01 00:00:00 <null>/<null>");
    EXPECT_EQ(pgText(db.admin(), "SELECT descricao FROM novra_ven.ordem_venda WHERE id_ordem_venda = 10"),
              "tab\tand \\ backslash\nand a line break");

    // A table the server does not have is an error, not a silent skip.
    sqliteExec(raw, R"(CREATE TABLE "NOVRA_VEN.NAO_EXISTE" (X INTEGER); INSERT INTO "NOVRA_VEN.NAO_EXISTE" VALUES (1);)");
    // A separate database, so the rows copied into the first one cannot affect the count checked
    // below.
    novra_test::PgTestDatabase other;
    server::createSchema(other.admin());
    // copyPlant must throw for a table the server schema lacks.
    EXPECT_THROW(server::copyPlant(raw, other.admin()), std::runtime_error);
    // ... and nothing of it stays behind.
    EXPECT_EQ(pgText(other.admin(), "SELECT count(*) FROM novra_ven.ordem_venda"), "0");
}

namespace {

// The same small plant on both sides, for comparing the packages.
class BothPlants : public ::testing::Test {
protected:
    // Skips before anything is created when no server is configured. Otherwise it fills a small
    // SQLite plant and stores a role password hashed with 1000 iterations. It then builds the
    // server plant from that and logs in as NOVRA on both sides.
    void SetUp() override
    {
        if (!novra_test::PgTestDatabase::serverConfigured())
            GTEST_SKIP() << "NOVRA_PG_HOST is not set: no PostgreSQL test server";
        lite = emptySqlitePlant();
        // Company 1 has a mask and company 2 a NULL one. NOVRA may use companies 1 and 3 and
        // OPERADOR company 2; order 11 has no customer reference.
        sqliteExec(lite.get(), R"SQL(
INSERT INTO "NOVRA_FIS.EMPRESA" (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Um'), (2, 'Dois'), (3, 'Três');
INSERT INTO "NOVRA_PCP.PARAMETROS" (CODIGO_EMPRESA, MASCARA_RASTREABILIDADE) VALUES (1, '999.999.9999'), (2, NULL);
INSERT INTO "NOVRA_VEN.ORDEM_VENDA" (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, NUMERO_REFERENCIA_CLIENTE)
VALUES (10, 1, 'A', 'PO-4471'), (11, 1, 'B', NULL);
INSERT INTO "NOVRA.USUARIO" VALUES ('NOVRA', 'Administrador'), ('OPERADOR', 'Operador');
INSERT INTO "NOVRA.USUARIO_EMPRESA" VALUES ('NOVRA', 1), ('NOVRA', 3), ('OPERADOR', 2);
)SQL");
        // Hashed here, checked there: both sides must agree on the scheme.
        novra::plantdb::setRolePassword(lite.get(), QStringLiteral("NOVRA_USER"), QStringLiteral("Senha#Certa1"), 1000);
        db = std::make_unique<novra_test::PgTestDatabase>();
        // Built from this SQLite plant, so both sides hold the same rows and the same role hash.
        db->createPlantFrom(lite.get());
        pg = login(*db, QStringLiteral("novra"));
        // The SQLite plant's session user is NOVRA, matching the server login novra, so
        // user-dependent functions agree.
        novra::plantdb::login(lite.get(), QStringLiteral("NOVRA"));
    }

    // Members are destroyed in reverse order: pg first, then lite, then db. So the connection is
    // closed before the test database object goes away.
    std::unique_ptr<novra_test::PgTestDatabase> db;
    SqlitePtr lite;
    PgPtr pg;
};

// One expression spelled twice, once per plant. compareAll wraps each spelling in SELECT.
struct Case {
    const char *sqlite;   // the SQLite plant's spelling
    const char *pg;       // the server plant's spelling
};

// The package functions and conversions, in the session's formats.
const Case kCases[] = {
    {"NOVRA__SO_NUMERO('12.345-6/7')", "novra.so_numero('12.345-6/7')"},
    {"NOVRA__SO_NUMERO('abc')", "novra.so_numero('abc')"},
    {"NOVRA__SO_NUMERO(NULL)", "novra.so_numero(NULL)"},
    {"NOVRA__SO_NUMERO(1234.50)", "novra.so_numero(1234.50)"},
    {"NOVRA_PCP__PKG_PARAMETROS__REFORMATA_COD_RASTREABILIDADE(1, '1234567890')",
     "novra_pcp.pkg_parametros__reformata_cod_rastreabilidade(1, '1234567890')"},
    {"NOVRA_PCP__PKG_PARAMETROS__REFORMATA_COD_RASTREABILIDADE(1, '12345')",
     "novra_pcp.pkg_parametros__reformata_cod_rastreabilidade(1, '12345')"},
    {"NOVRA_PCP__PKG_PARAMETROS__REFORMATA_COD_RASTREABILIDADE(1, '123456789012345')",
     "novra_pcp.pkg_parametros__reformata_cod_rastreabilidade(1, '123456789012345')"},
    {"NOVRA_PCP__PKG_PARAMETROS__REFORMATA_COD_RASTREABILIDADE(2, '1234')",
     "novra_pcp.pkg_parametros__reformata_cod_rastreabilidade(2, '1234')"},
    {"NOVRA_PCP__PKG_PARAMETROS__REFORMATA_COD_RASTREABILIDADE(99, '77')",
     "novra_pcp.pkg_parametros__reformata_cod_rastreabilidade(99, '77')"},
    {"NOVRA_PCP__PKG_PARAMETROS__REFORMATA_COD_RASTREABILIDADE(1, NULL)",
     "novra_pcp.pkg_parametros__reformata_cod_rastreabilidade(1, NULL)"},
    {"NOVRA_PCP__PKG_LOTE_SEPARACAO__ETIQUETA_LOTE(TO_DATE('05/01/2026 10:20', 'DD/MM/YYYY HH24:MI'), 'P-0042', 7, "
     "'AAMMDD-PPPP-SSS')",
     "novra_pcp.pkg_lote_separacao__etiqueta_lote(novra.to_date_nls('05/01/2026 10:20', 'DD/MM/YYYY HH24:MI'), "
     "'P-0042', 7, 'AAMMDD-PPPP-SSS')"},
    {"NOVRA_PCP__PKG_LOTE_SEPARACAO__ETIQUETA_LOTE(TO_DATE('31/12/2026', 'DD/MM/YYYY'), '12', 12345.7, NULL)",
     "novra_pcp.pkg_lote_separacao__etiqueta_lote(novra.to_date_nls('31/12/2026', 'DD/MM/YYYY'), '12', 12345.7, NULL)"},
    {"NOVRA_PCP__PKG_LOTE_SEPARACAO__ETIQUETA_LOTE(TO_DATE('31/12/2026', 'DD/MM/YYYY'), 'X9', 3, 'lote ddmmaa/pp.s')",
     "novra_pcp.pkg_lote_separacao__etiqueta_lote(novra.to_date_nls('31/12/2026', 'DD/MM/YYYY'), 'X9', 3, "
     "'lote ddmmaa/pp.s')"},
    {"NOVRA_PCP__PKG_LOTE_SEPARACAO__ETIQUETA_LOTE(NULL, 'P1', 1, 'PPSS')",
     "novra_pcp.pkg_lote_separacao__etiqueta_lote(NULL, 'P1', 1, 'PPSS')"},
    {"NOVRA_PCP__NUMERO_REFERENCIA_CLIENTE(10)", "novra_pcp.numero_referencia_cliente(10)"},
    {"NOVRA_PCP__NUMERO_REFERENCIA_CLIENTE(11)", "novra_pcp.numero_referencia_cliente(11)"},
    {"NOVRA_PCP__NUMERO_REFERENCIA_CLIENTE(999)", "novra_pcp.numero_referencia_cliente(999)"},
    {"NOVRA__PERMISSAO_EMPRESA(3)", "novra.permissao_empresa(3)"},
    {"NOVRA__PERMISSAO_EMPRESA(2)", "novra.permissao_empresa(2)"},
    {"NOVRA__PERMISSAO_EMPRESA(NULL)", "novra.permissao_empresa(NULL)"},
    {"(SELECT group_concat(CODIGO_EMPRESA) FROM (SELECT CODIGO_EMPRESA FROM \"NOVRA.EMPRESAS_PERMITIDAS\" ORDER BY 1))",
     "(SELECT string_agg(codigo_empresa::text, ',' ORDER BY 1) FROM novra.empresas_permitidas)"},
    {"USER()", "novra.ora_user()"},
    // Numbers: models with the session's characters, and without a model.
    {"TO_CHAR(1234.5, 'FM9G999G990D000')", "novra.ora_to_char(1234.5, 'FM9G999G990D000')"},
    {"TO_CHAR(1234567.891, '9G999G999D99')", "novra.ora_to_char(1234567.891, '9G999G999D99')"},
    {"TO_CHAR(0.5, 'FM990D00')", "novra.ora_to_char(0.5, 'FM990D00')"},
    {"TO_CHAR(0, 'FM999D99')", "novra.ora_to_char(0, 'FM999D99')"},
    {"TO_CHAR(-5, '999')", "novra.ora_to_char(-5, '999')"},
    {"TO_CHAR(12.345, '990D99')", "novra.ora_to_char(12.345, '990D99')"},
    {"TO_CHAR(-0.004, 'FM990D00')", "novra.ora_to_char(-0.004, 'FM990D00')"},
    {"TO_CHAR(1234.5, '9,999.99')", "novra.ora_to_char(1234.5, '9,999.99')"},
    {"TO_CHAR(42, '0000')", "novra.ora_to_char(42, '0000')"},
    {"TO_CHAR(1234.5, 'FM9G999D00', 'NLS_NUMERIC_CHARACTERS='',.''')",
     "novra.ora_to_char(1234.5, 'FM9G999D00', 'NLS_NUMERIC_CHARACTERS='',.''')"},
    {"TO_CHAR(1234.5, 'X999')", "novra.ora_to_char(1234.5, 'X999')"},
    {"TO_CHAR(5, 'S999')", "novra.ora_to_char(5, 'S999')"},
    {"TO_CHAR(-5, '999MI')", "novra.ora_to_char(-5, '999MI')"},
    {"TO_CHAR(-5, '999PR')", "novra.ora_to_char(-5, '999PR')"},
    {"TO_CHAR(1234.5, 'L9G999D99')", "novra.ora_to_char(1234.5, 'L9G999D99')"},
    {"TO_CHAR(1234, '$9,999')", "novra.ora_to_char(1234, '$9,999')"},
    {"TO_CHAR(0, 'B999')", "novra.ora_to_char(0, 'B999')"},
    {"TO_CHAR(12345, '999')", "novra.ora_to_char(12345, '999')"},
    {"TO_CHAR(0.5)", "novra.ora_to_char(0.5)"},
    {"TO_CHAR(-1234.50)", "novra.ora_to_char(-1234.50)"},
    {"TO_CHAR(100)", "novra.ora_to_char(100)"},
    {"TO_CHAR(-7)", "novra.ora_to_char(-7)"},
    {"TO_CHAR(0)", "novra.ora_to_char(0)"},
    {"TO_CHAR(2.500)", "novra.ora_to_char(2.500)"},
    {"TO_CHAR(-0.25)", "novra.ora_to_char(-0.25)"},
    {"TO_CHAR(1234567890123)", "novra.ora_to_char(1234567890123)"},
    // Dates: the session's names.
    {"TO_CHAR(TO_DATE('2026-12-05 14:07:09', 'YYYY-MM-DD HH24:MI:SS'), 'DD/MM/YYYY HH24:MI:SS')",
     "novra.ora_to_char(novra.to_date_nls('2026-12-05 14:07:09', 'YYYY-MM-DD HH24:MI:SS'), 'DD/MM/YYYY HH24:MI:SS')"},
    {"TO_CHAR(TO_DATE('2026-12-05 14:07:09', 'YYYY-MM-DD HH24:MI:SS'), 'DD-MON-YY Month MON mon Mon')",
     "novra.ora_to_char(novra.to_date_nls('2026-12-05 14:07:09', 'YYYY-MM-DD HH24:MI:SS'), 'DD-MON-YY Month MON mon Mon')"},
    {"TO_CHAR(TO_DATE('2026-02-03 04:05:06', 'YYYY-MM-DD HH24:MI:SS'), 'FMDD \"de\" Month \"de\" YYYY, HH:MI AM')",
     "novra.ora_to_char(novra.to_date_nls('2026-02-03 04:05:06', 'YYYY-MM-DD HH24:MI:SS'), "
     "'FMDD \"de\" Month \"de\" YYYY, HH:MI AM')"},
    {"TO_CHAR(TO_DATE('2026-03-01', 'YYYY-MM-DD'), 'DY DAY D Q MONTH.')",
     "novra.ora_to_char(novra.to_date_nls('2026-03-01', 'YYYY-MM-DD'), 'DY DAY D Q MONTH.')"},
    // Models PostgreSQL prints itself once translated (FM switches on and off in Oracle).
    {"TO_CHAR(TO_DATE('2026-03-01 04:05:06', 'YYYY-MM-DD HH24:MI:SS'), 'DDMMYYYY')",
     "novra.ora_to_char(novra.to_date_nls('2026-03-01 04:05:06', 'YYYY-MM-DD HH24:MI:SS'), 'DDMMYYYY')"},
    {"TO_CHAR(TO_DATE('2026-03-01 04:05:06', 'YYYY-MM-DD HH24:MI:SS'), 'FMDD/MM/YYYY FMHH24:MI:SS fmhh24')",
     "novra.ora_to_char(novra.to_date_nls('2026-03-01 04:05:06', 'YYYY-MM-DD HH24:MI:SS'), "
     "'FMDD/MM/YYYY FMHH24:MI:SS fmhh24')"},
    {"TO_CHAR(TO_DATE('2026-03-01 16:05:06', 'YYYY-MM-DD HH24:MI:SS'), 'RR.RRRR \"h\\\" HH12 DDD J Q D Y')",
     "novra.ora_to_char(novra.to_date_nls('2026-03-01 16:05:06', 'YYYY-MM-DD HH24:MI:SS'), "
     "'RR.RRRR \"h\\\" HH12 DDD J Q D Y')"},
    {"TO_CHAR(7, '09')", "novra.ora_to_char(7, '09')"},
    {"TO_CHAR(TO_DATE('2026-03-01', 'YYYY-MM-DD'), 'DD/QX')",
     "novra.ora_to_char(novra.to_date_nls('2026-03-01', 'YYYY-MM-DD'), 'DD/QX')"},
    // Oracle's implicit conversions of text, and their errors.
    {"TO_NUMBER('15,5')", "novra.to_number_nls('15,5')"},
    {"TO_NUMBER('15.5')", "novra.to_number_nls('15.5')"},
    {"TO_NUMBER(' -1234 ')", "novra.to_number_nls(' -1234 ')"},
    {"TO_NUMBER('1e3')", "novra.to_number_nls('1e3')"},
    {"TO_NUMBER('1.234,5')", "novra.to_number_nls('1.234,5')"},
    {"TO_NUMBER('abc')", "novra.to_number_nls('abc')"},
    {"TO_NUMBER('.5')", "novra.to_number_nls('.5')"},
    {"TO_NUMBER(',5')", "novra.to_number_nls(',5')"},
    {"TO_NUMBER('5.')", "novra.to_number_nls('5.')"},
    {"TO_NUMBER('+3')", "novra.to_number_nls('+3')"},
    {"TO_NUMBER('1 2')", "novra.to_number_nls('1 2')"},
    {"TO_NUMBER('-')", "novra.to_number_nls('-')"},
    {"TO_NUMBER('0012,50')", "novra.to_number_nls('0012,50')"},
    {"TO_NUMBER('')", "novra.to_number_nls('')"},
    {"TO_NUMBER('0042')", "novra.to_number_nls('0042')"},
    {"TO_NUMBER('0')", "novra.to_number_nls('0')"},
    {"TO_NUMBER('123456789012345')", "novra.to_number_nls('123456789012345')"},
    {"TO_CHAR(TO_DATE('31/12/2026'), 'YYYY-MM-DD HH24:MI:SS')",
     "novra.ora_to_char(novra.to_date_nls('31/12/2026'), 'YYYY-MM-DD HH24:MI:SS')"},
    {"TO_CHAR(TO_DATE('31-DEC-26'), 'YYYY-MM-DD HH24:MI:SS')",
     "novra.ora_to_char(novra.to_date_nls('31-DEC-26'), 'YYYY-MM-DD HH24:MI:SS')"},
    {"TO_CHAR(TO_DATE('31-dez-1999'), 'YYYY-MM-DD HH24:MI:SS')",
     "novra.ora_to_char(novra.to_date_nls('31-dez-1999'), 'YYYY-MM-DD HH24:MI:SS')"},
    {"TO_CHAR(TO_DATE('1/2/70'), 'YYYY-MM-DD HH24:MI:SS')",
     "novra.ora_to_char(novra.to_date_nls('1/2/70'), 'YYYY-MM-DD HH24:MI:SS')"},
    {"TO_CHAR(TO_DATE('29/02/2025'), 'YYYY-MM-DD')", "novra.ora_to_char(novra.to_date_nls('29/02/2025'), 'YYYY-MM-DD')"},
    {"TO_CHAR(TO_DATE('31/13/2026'), 'YYYY-MM-DD')", "novra.ora_to_char(novra.to_date_nls('31/13/2026'), 'YYYY-MM-DD')"},
    {"TO_CHAR(TO_DATE('31/04/2026'), 'YYYY-MM-DD')", "novra.ora_to_char(novra.to_date_nls('31/04/2026'), 'YYYY-MM-DD')"},
    {"TO_CHAR(TO_DATE('29/02/2024'), 'YYYY-MM-DD')", "novra.ora_to_char(novra.to_date_nls('29/02/2024'), 'YYYY-MM-DD')"},
    {"TO_CHAR(TO_DATE('01/01/0000'), 'YYYY-MM-DD')", "novra.ora_to_char(novra.to_date_nls('01/01/0000'), 'YYYY-MM-DD')"},
    {"TO_CHAR(TO_DATE('00/01/2026'), 'YYYY-MM-DD')", "novra.ora_to_char(novra.to_date_nls('00/01/2026'), 'YYYY-MM-DD')"},
    {"TO_CHAR(TO_DATE('01/01/0001'), 'YYYY-MM-DD')", "novra.ora_to_char(novra.to_date_nls('01/01/0001'), 'YYYY-MM-DD')"},
    {"TO_CHAR(TO_DATE('abc'), 'YYYY-MM-DD')", "novra.ora_to_char(novra.to_date_nls('abc'), 'YYYY-MM-DD')"},
    {"TO_CHAR(TO_DATE('31/12/2026 10:00'), 'YYYY-MM-DD')",
     "novra.ora_to_char(novra.to_date_nls('31/12/2026 10:00'), 'YYYY-MM-DD')"},
    {"TO_CHAR(TO_DATE('5/1/2026 3:04 pm', 'DD/MM/YYYY HH:MI AM'), 'YYYY-MM-DD HH24:MI:SS')",
     "novra.ora_to_char(novra.to_date_nls('5/1/2026 3:04 pm', 'DD/MM/YYYY HH:MI AM'), 'YYYY-MM-DD HH24:MI:SS')"},
    {"TO_CHAR(TO_DATE('10:61', 'HH24:MI'), 'HH24:MI')", "novra.ora_to_char(novra.to_date_nls('10:61', 'HH24:MI'), 'HH24:MI')"},
};

// Runs every kCases pair on both plants in their current session state and compares them through
// shown. A value, NULL or the same error code must match. state names the phase, and failures also
// print both plants' full error text.
void compareAll(sqlite3 *lite, PGconn *pg, const char *state)
{
    for (const Case &c : kCases) {
        const Outcome expected = sqliteValue(lite, std::string("SELECT ") + c.sqlite);
        const Outcome actual = pgValue(pg, std::string("SELECT ") + c.pg);
        EXPECT_EQ(shown(actual), shown(expected)) << state << ": " << c.pg << "\n  server error: " << actual.error
                                                  << "\n  SQLite error: " << expected.error;
    }
}

} // namespace

// Runs all cases under the default formats, switches both plants with set_nls_parameters, and runs
// them again.
TEST_F(BothPlants, FunctionsGiveTheSqlitePlantsResultsBeforeAndAfterSetNlsParameters)
{
    // A date without a model takes the session's format (the SQLite plant
    // prints its day count there, a known difference of that plant).
    const std::string noModel =
        "SELECT novra.ora_to_char(novra.to_date_nls('2026-03-01 23:59:59', 'YYYY-MM-DD HH24:MI:SS'))";
    compareAll(lite.get(), pg.get(), "Oracle's default formats");
    // Only the server is checked for a date without a model: 01-MAR-26 by default, 01/03/2026
    // after the switch.
    EXPECT_EQ(pgText(pg.get(), noModel), "01-MAR-26");
    // Both plants switch before the second round. A failure on either side throws and ends the
    // test.
    sqliteExec(lite.get(), "SELECT NOVRA__SET_NLS_PARAMETERS()");
    pgText(pg.get(), "SELECT novra.set_nls_parameters()");
    compareAll(lite.get(), pg.get(), "the plant's formats");
    EXPECT_EQ(pgText(pg.get(), noModel), "01/03/2026");
}

TEST_F(BothPlants, TraceabilityMasksFormatLikeTheSqlitePlantAfterEveryChange)
{
    // Returns the server's result through shown, so values come back quoted, as in
    // "'123.456.7890'".
    const auto format = [](PGconn *c, const std::string &company, const std::string &code) {
        return shown(pgValue(c, "SELECT novra_pcp.pkg_parametros__reformata_cod_rastreabilidade(" + company + ", " + code
                                    + ")"));
    };
    // Plain examples, worked by hand.
    EXPECT_EQ(format(pg.get(), "1", "'1234567890'"), "'123.456.7890'");
    EXPECT_EQ(format(pg.get(), "1", "'12345'"), "'123.45'");
    EXPECT_EQ(format(pg.get(), "1", "'1234567890AB'"), "'123.456.7890AB'");
    EXPECT_EQ(format(pg.get(), "2", "'12345'"), "'12345'");

    // Each mask is set on both plants, by a login, and every code compared.
    const char *masks[] = {"'99-9'", "'9'", "'AB'", "'%9%s9'", "'9''9\\9'", "'99,99{9}\"9\"'", "'Ç9.9ã'",
                           "'999.999.9999'", "''", "NULL"};
    // The masks cover quotes, backslashes, percent signs, non-ASCII letters, empty and NULL. The
    // codes cover empty, NULL, non-ASCII and codes longer than the mask.
    const char *codes[] = {"'1'", "'12'", "'123'", "'1234'", "'1234567890'", "'123456789012345'", "'ÁB'", "''", "NULL"};
    for (const char *mask : masks) {
        // The same SET clause goes to both plants, so their masks cannot differ.
        const std::string set = std::string(" SET MASCARA_RASTREABILIDADE = ") + mask + " WHERE CODIGO_EMPRESA = 1";
        sqliteExec(lite.get(), "UPDATE \"NOVRA_PCP.PARAMETROS\"" + set);
        // RETURNING 1 gives the update a row, so the server answers with tuples like every query
        // here.
        pgText(pg.get(), "UPDATE novra_pcp.parametros" + set + " RETURNING 1");
        // For each mask, every code must give the SQLite plant's answer.
        for (const char *code : codes) {
            const std::string expected =
                shown(sqliteValue(lite.get(), std::string("SELECT NOVRA_PCP__PKG_PARAMETROS__REFORMATA_COD_RASTREABILIDADE(1, ")
                                                  + code + ")"));
            EXPECT_EQ(format(pg.get(), "1", code), expected) << "mask " << mask << ", code " << code;
        }
    }

    // Companies added and removed.
    pgText(pg.get(), "INSERT INTO novra_pcp.parametros (codigo_empresa, mascara_rastreabilidade) VALUES (3, '9/9') "
                     "RETURNING 1");
    // '9/9' on '123': the first 9 takes 1, the slash is copied, the second 9 takes 2 and the
    // leftover 3 is appended, giving 1/23. Company 3's row exists only on the server.
    EXPECT_EQ(format(pg.get(), "3", "'123'"), "'1/23'");
    // A company given as 3.0 finds the same row as 3.
    EXPECT_EQ(format(pg.get(), "3.0", "'123'"), "'1/23'");
    pgText(pg.get(), "DELETE FROM novra_pcp.parametros WHERE codigo_empresa = 3 RETURNING 1");
    // Once the row is deleted the code comes back unchanged, as it does for a NULL company.
    EXPECT_EQ(format(pg.get(), "3", "'123'"), "'123'");
    EXPECT_EQ(format(pg.get(), "NULL", "'123'"), "'123'");
    // Truncated from the admin connection, a different session. pg's next call must already see no
    // mask for company 1.
    pgText(db->admin(), "TRUNCATE novra_pcp.parametros");
    EXPECT_EQ(format(pg.get(), "1", "'123'"), "'123'");
}

TEST_F(BothPlants, AMaskChangedInOneSessionReachesTheOthersAndConcurrentChangesAreNotLost)
{
    PgPtr other = login(*db, QStringLiteral("operador"));
    // The prepared call fixes its arguments, but the mask lives only in the table. So each
    // execution must read the mask current at that moment.
    pgText(other.get(), "PREPARE f AS SELECT novra_pcp.pkg_parametros__reformata_cod_rastreabilidade(1, '1234')");
    // After five executions PostgreSQL may switch a prepared statement to a cached generic plan,
    // so six runs also cover that plan.
    for (int i = 0; i < 6; ++i)   // past the plans made for one execution
        EXPECT_EQ(pgText(other.get(), "EXECUTE f"), "123.4");
    // Committed at once in pg's session, so other's very next execution must show 1-234.
    pgText(pg.get(), "UPDATE novra_pcp.parametros SET mascara_rastreabilidade = '9-999' WHERE codigo_empresa = 1 "
                     "RETURNING 1");
    EXPECT_EQ(pgText(other.get(), "EXECUTE f"), "1-234");

    // A repeatable-read transaction that cannot see another session's new
    // mask may not write the function without it.
    pgText(other.get(), "BEGIN ISOLATION LEVEL REPEATABLE READ");
    // The first query of a repeatable-read transaction fixes its snapshot, so this count runs
    // before pg changes the mask.
    pgText(other.get(), "SELECT count(*) FROM novra_pcp.parametros");
    pgText(pg.get(), "UPDATE novra_pcp.parametros SET mascara_rastreabilidade = '99:99' WHERE codigo_empresa = 1 "
                     "RETURNING 1");
    // Writing company 2's mask touches a different row from pg's change, yet it must fail with a
    // serialization error instead of succeeding.
    const Outcome refused = pgValue(other.get(), "UPDATE novra_pcp.parametros SET mascara_rastreabilidade = '9' "
                                                 "WHERE codigo_empresa = 2 RETURNING 1");
    EXPECT_NE(refused.error.find("could not serialize"), std::string::npos) << refused.error;
    // After the rollback company 2 keeps its NULL mask, so 1234 comes back unchanged. Company 1
    // now has pg's 99:99.
    pgText(other.get(), "ROLLBACK");
    EXPECT_EQ(pgText(other.get(), "EXECUTE f"), "12:34");
    EXPECT_EQ(pgText(other.get(), "SELECT novra_pcp.pkg_parametros__reformata_cod_rastreabilidade(2, '1234')"), "1234");

    // Two read-committed writers at once: the second waits for the first and
    // keeps its change.
    pgText(other.get(), "BEGIN");
    // other holds an open transaction that has changed company 2.
    pgText(other.get(), "UPDATE novra_pcp.parametros SET mascara_rastreabilidade = '9.9' WHERE codigo_empresa = 2 "
                        "RETURNING 1");
    // pg's update of company 1 runs on its own thread because it is expected to block. Until
    // get(), only that thread uses pg.
    auto second = std::async(std::launch::async, [&] {
        return pgText(pg.get(), "UPDATE novra_pcp.parametros SET mascara_rastreabilidade = '9_9' "
                                "WHERE codigo_empresa = 1 RETURNING 1");
    });
    // Still running after 300 ms shows that it waits on other's transaction, even though it writes
    // another row.
    EXPECT_EQ(second.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    pgText(other.get(), "COMMIT");
    // get() waits for the update to finish and rethrows any exception pgText raised on that
    // thread.
    second.get();
    // Both writers' masks took effect: company 1 gives 1_23 and company 2 gives 1.23.
    EXPECT_EQ(pgText(other.get(), "SELECT novra_pcp.pkg_parametros__reformata_cod_rastreabilidade(1, '123')"), "1_23");
    EXPECT_EQ(pgText(other.get(), "SELECT novra_pcp.pkg_parametros__reformata_cod_rastreabilidade(2, '123')"), "1.23");
}

TEST_F(BothPlants, ALabelCarriesItsProductsClassThroughEveryChangeAndConcurrentWriter)
{
    // Labels whose class is not their product's, in the table and in the stock view.
    const auto stale = [&] {
        // Counts labels whose class differs from their product's, in the table and in the stock
        // view, as "table/view". IS DISTINCT FROM also counts a NULL on only one side.
        return pgText(pg.get(), "SELECT count(*) FROM novra_pcp.lote_entrada l JOIN novra_ven.produto p "
                                "USING (sequencial_produto) WHERE l.tipo_classificacao IS DISTINCT FROM p.tipo_classificacao")
            + "/"
            + pgText(pg.get(), "SELECT count(*) FROM novra.v_posicao_etiqueta v JOIN novra_ven.produto p "
                               "USING (sequencial_produto) WHERE v.tipo_classificacao IS DISTINCT FROM p.tipo_classificacao");
    };
    // Returns a label's class, with "-" for NULL.
    const auto classOf = [&](int label) {
        return pgText(pg.get(), "SELECT coalesce(tipo_classificacao, '-') FROM novra_pcp.lote_entrada "
                                "WHERE id_lote_entrada = " + std::to_string(label));
    };
    // Appends RETURNING 1, so every write comes back as one row through pgText.
    const auto write = [](PGconn *c, const std::string &sql) { return pgText(c, sql + " RETURNING 1"); };
    write(pg.get(), "INSERT INTO novra_ven.produto (sequencial_produto, codigo_produto, descricao, sequencial_linha, "
                    "tipo_classificacao) VALUES (1, '1', 'Carcaça', 1, 'CCO'), (2, '2', 'Picanha', 1, 'CSO')");
    // Label 3 names product 3, which does not exist yet, so its class is NULL and shows as "-".
    write(pg.get(), "INSERT INTO novra_pcp.lote_entrada (id_lote_entrada, tipo, sequencial_produto) "
                    "VALUES (1, 'G', 1), (2, 'E', 2), (3, 'E', 3)");
    EXPECT_EQ(classOf(1) + classOf(2) + classOf(3), "CCOCSO-");
    // Only labels 1 and 2 appear in the stock view.
    EXPECT_EQ(pgText(pg.get(), "SELECT string_agg(tipo_classificacao, ',' ORDER BY id) FROM novra.v_posicao_etiqueta"),
              "CCO,CSO");

    // A class set directly on a label is overridden by its product's CCO, and moving the label to
    // product 2 gives CSO. A weight change keeps the class, a product's new class reaches its
    // labels, and a product created later gives label 3 its class.
    const struct {
        const char *change;
        int label;
        const char *expected;
    } changes[] = {
        {"UPDATE novra_pcp.lote_entrada SET tipo_classificacao = 'SUB' WHERE id_lote_entrada = 1", 1, "CCO"},
        {"UPDATE novra_pcp.lote_entrada SET sequencial_produto = 2 WHERE id_lote_entrada = 1", 1, "CSO"},
        {"UPDATE novra_pcp.lote_entrada SET peso = 12.5 WHERE id_lote_entrada = 1", 1, "CSO"},
        {"UPDATE novra_ven.produto SET tipo_classificacao = 'MIU' WHERE sequencial_produto = 2", 2, "MIU"},
        {"INSERT INTO novra_ven.produto (sequencial_produto, codigo_produto, descricao, sequencial_linha, "
         "tipo_classificacao) VALUES (3, '3', 'Sebo', 1, 'SUB')",
         3, "SUB"},
    };
    for (const auto &c : changes) {
        write(pg.get(), c.change);
        EXPECT_EQ(classOf(c.label), c.expected) << c.change;
        // After every change neither the table nor the view may hold a stale class.
        EXPECT_EQ(stale(), "0/0") << c.change;
    }

    // A label written while its product's class changes: whichever comes
    // first, the other waits, and the label ends with the class committed last.
    PgPtr other = login(*db, QStringLiteral("operador"));
    // Both orders are run. First, other inserts label 10 and pg then sets product 2 to CCO; then
    // other sets product 2 to SUB and pg inserts label 11. Either way pg's statement must wait for
    // other's commit, and the label ends with the class committed last.
    for (const bool labelFirst : {true, false}) {
        const std::string label = labelFirst ? "10" : "11";
        const std::string insert = "INSERT INTO novra_pcp.lote_entrada (id_lote_entrada, tipo, sequencial_produto) "
                                   "VALUES (" + label + ", 'E', 2)";
        const std::string update = std::string("UPDATE novra_ven.produto SET tipo_classificacao = '")
            + (labelFirst ? "CCO" : "SUB") + "' WHERE sequencial_produto = 2";
        pgText(other.get(), "BEGIN");
        write(other.get(), labelFirst ? insert : update);
        // Captures by reference. label, insert and update live on until second.get() in the same
        // iteration.
        auto second = std::async(std::launch::async, [&] { return write(pg.get(), labelFirst ? update : insert); });
        EXPECT_EQ(second.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout) << label;
        pgText(other.get(), "COMMIT");
        second.get();
        // Label 10 ends as CCO and label 11 as SUB.
        EXPECT_EQ(classOf(std::stoi(label)), labelFirst ? "CCO" : "SUB");
        EXPECT_EQ(stale(), "0/0") << label;
    }
}

TEST_F(BothPlants, AQuarteringRefersToItsRegistrationAndThatRegistrationsCarcass)
{
    const auto write = [&](const std::string &sql) { return pgValue(pg.get(), sql); };
    // Builds an insert whose label id equals the quartering id, with the registration and carcass
    // given separately.
    const auto quartering = [](int id, int registration, int carcass) {
        return "INSERT INTO novra_pcp.quarteio (id_quarteio, id_lote_entrada, id_registro_abate, id_carcaca_pesagem, "
               "banda, data_movimentacao) VALUES (" + std::to_string(id) + ", " + std::to_string(id) + ", "
            + std::to_string(registration) + ", " + std::to_string(carcass) + ", 1, DATE '2026-12-01')";
    };
    // Registration 1 belongs to carcass 10 and registration 2 to carcass 20.
    EXPECT_EQ(write("INSERT INTO novra_pec.registro_abate (id_registro_abate, id_carcaca_pesagem, data_abate) "
                    "VALUES (1, 10, DATE '2026-12-01'), (2, 20, DATE '2026-12-01')").error, "");
    EXPECT_EQ(write(quartering(1, 1, 10)).error, "");
    // Each statement breaks the registration and carcass pair from one side: a wrong carcass, an
    // unknown registration, deleting a referenced registration, or changing its carcass. Each must
    // fail naming fk_quarteio_registro_carcaca.
    const struct {
        const char *what;
        std::string sql;
    } refused[] = {
        {"another registration's carcass", quartering(2, 1, 20)},
        {"no such registration", quartering(3, 3, 30)},
        {"a registration with quarterings removed", "DELETE FROM novra_pec.registro_abate WHERE id_registro_abate = 1"},
        {"its carcass changed", "UPDATE novra_pec.registro_abate SET id_carcaca_pesagem = 11 WHERE id_registro_abate = 1"},
    };
    for (const auto &r : refused)
        EXPECT_NE(write(r.sql).error.find("fk_quarteio_registro_carcaca"), std::string::npos) << r.what;

    // Deferred, a quartering may come before its registration within one transaction.
    pgText(pg.get(), "BEGIN");
    // With constraints deferred the check runs at COMMIT. So quartering 4 may arrive before
    // registration 4 with carcass 40.
    pgText(pg.get(), "SET CONSTRAINTS ALL DEFERRED");
    EXPECT_EQ(write(quartering(4, 4, 40)).error, "");
    EXPECT_EQ(write("INSERT INTO novra_pec.registro_abate (id_registro_abate, id_carcaca_pesagem, data_abate) "
                    "VALUES (4, 40, DATE '2026-12-02')").error, "");
    pgText(pg.get(), "COMMIT");
    // Only quarterings 1 and 4 exist, so every refused insert left nothing behind.
    EXPECT_EQ(pgText(pg.get(), "SELECT string_agg(id_quarteio::text, ',' ORDER BY 1) FROM novra_pcp.quarteio"), "1,4");
}

TEST_F(BothPlants, ErrorMessagesAreWordedLikeTheSqlitePlant)
{
    // Oracle, SQLite and PostgreSQL errors, a login failure, an unknown message and empty text.
    // Each is translated by mensagemErro on the client and by the server function, and the two
    // must match.
    const char *const messages[] = {
        "ORA-20001: Informe a empresa.\nORA-06512: em \"NOVRA.PKG\", line 10",
        "ORA-00001: unique constraint (NOVRA.PK_PRODUTO) violated",
        "ORA-01400: cannot insert NULL into (\"NOVRA\".\"T\".\"C\")",
        "ORA-00904: \"XX\": invalid identifier",
        "ORA-01722: invalid number",
        "ORA-01843: not a valid month",
        "ORA-12899: value too large for column \"NOVRA\".\"T\".\"C\" (actual: 5, maximum: 2)",
        "UNIQUE constraint failed: NOVRA_VEN.PRODUTO.CODIGO_PRODUTO",
        "near \"FORM\": syntax error",
        "database is locked",
        "interrupted",
        "the statement was interrupted by the user",
        "duplicate key value violates unique constraint \"produto_pkey\"",
        "null value in column \"descricao\" of relation \"camara\" violates not-null constraint",
        "relation \"novra_ven.produtox\" does not exist",
        "column v.pesox does not exist",
        "column \"pesox\" does not exist",
        "function novra.nao_existe(integer) does not exist",
        "syntax error at or near \"FORM\"",
        "password authentication failed for user \"novra\"",
        "canceling statement due to statement timeout",
        "invalid input syntax for type numeric: \"abc\"",
        "permission denied for table db_role",
        "uma mensagem que ninguém conhece",
        "",
    };
    for (const char *m : messages) {
        const QString expected = novra::plantdb::mensagemErro(QString::fromUtf8(m));
        PGresult *r = nullptr;
        // Passed as a text parameter, so quotes and line breaks reach the function without any SQL
        // quoting.
        const char *params[] = {m};
        r = PQexecParams(pg.get(), "SELECT novra.pkg_erro__mensagem_erro($1)", 1, nullptr, params, nullptr, nullptr, 0);
        // A failed call stops the test here, before PQgetvalue reads an error result.
        ASSERT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << m << ": " << PQresultErrorMessage(r);
        // PQgetvalue returns "" for a NULL, so the server's NULL compares equal to an empty
        // QString.
        const QString actual = QString::fromUtf8(PQgetvalue(r, 0, 0));
        PQclear(r);
        // '' comes back as NULL on the server (Oracle's empty text).
        EXPECT_EQ(actual, expected) << m;
    }
}

TEST_F(BothPlants, SetRoleChecksTheHashTheSqlitePlantWrote)
{
    // Covers the right password, the role with spaces and in lower case, a wrong-case password, a
    // NULL password, an unknown role and an empty role. The full error text must match on both
    // plants, empty on both when the role is accepted. Afterwards the login must be denied a
    // direct read of the hashes.
    const struct {
        const char *role;
        const char *password;
    } cases[] = {
        {"'NOVRA_USER'", "'Senha#Certa1'"}, {"' novra_user '", "'Senha#Certa1'"}, {"'NOVRA_USER'", "'senha#certa1'"},
        {"'NOVRA_USER'", "NULL"},           {"'NINGUEM'", "'Senha#Certa1'"},      {"''", "'x'"},
    };
    for (const auto &c : cases) {
        const std::string args = std::string(c.role) + ", " + c.password;
        const Outcome expected = sqliteValue(lite.get(), "SELECT NOVRA__SET_ROLE(" + args + ")");
        const Outcome actual = pgValue(pg.get(), "SELECT novra.set_role(" + args + ")");
        EXPECT_EQ(actual.error, expected.error) << args;
    }
    // A login cannot read the hashes, only have them checked.
    EXPECT_NE(pgValue(pg.get(), "SELECT hash FROM novra.db_role").error.find("permission denied"), std::string::npos);
}

TEST_F(BothPlants, RaiseApplicationErrorCarriesTheApplicationsText)
{
    // Codes inside and outside the application range, plus NULL. The SQLite plant must raise for
    // each, and the server's full error text must be identical.
    for (const char *args : {"-20001, 'Falta a empresa'", "-20999, NULL", "-1, 'x'", "NULL, 'x'"}) {
        const Outcome expected = sqliteValue(lite.get(), std::string("SELECT RAISE_APPLICATION_ERROR(") + args + ")");
        const Outcome actual = pgValue(pg.get(), std::string("SELECT novra.raise_application_error(") + args + ")");
        ASSERT_FALSE(expected.error.empty()) << args;
        EXPECT_EQ(actual.error, expected.error) << args;
    }
}

TEST_F(BothPlants, AccountingInconsistenciesAreCollectedWrittenAndCleared)
{
    pgText(pg.get(), "SELECT novra_fis.pkg_inconsistencia_contabil__adiciona(1, '2026-12-31 10:00', 'k1', 'NF', '12', "
                     "'sem conta')");
    // The second inconsistency has a NULL date and NULL descriptions.
    pgText(pg.get(), "SELECT novra_fis.pkg_inconsistencia_contabil__adiciona(2, NULL, 'k2', NULL, NULL, 'outra')");
    // Adding does not write: the session table stays empty until grava_inconsistencia runs.
    EXPECT_EQ(pgText(pg.get(), "SELECT count(*) FROM pg_temp.inconsistencia_contabilizacao"), "0");
    pgText(pg.get(), "SELECT novra_fis.pkg_inconsistencia_contabil__grava_inconsistencia()");
    // Each row prints as company:date:key:description, with "-" for the NULL date.
    EXPECT_EQ(pgText(pg.get(), "SELECT string_agg(codigo_empresa || ':' || coalesce(data::text, '-') || ':' || chave "
                               "|| ':' || descricao_erro, ' ') FROM pg_temp.inconsistencia_contabilizacao"),
              "1:2026-12-31 10:00:00:k1:sem conta 2:-:k2:outra");
    pgText(pg.get(), "SELECT novra_fis.pkg_inconsistencia_contabil__zera_inconsistencia()");
    pgText(pg.get(), "DELETE FROM pg_temp.inconsistencia_contabilizacao");
    // zera cleared what had been collected. After the table was emptied by hand, writing again
    // adds nothing.
    pgText(pg.get(), "SELECT novra_fis.pkg_inconsistencia_contabil__grava_inconsistencia()");
    EXPECT_EQ(pgText(pg.get(), "SELECT count(*) FROM pg_temp.inconsistencia_contabilizacao"), "0");
}

TEST_F(BothPlants, TwoSessionsKeepTheirOwnRowsCompanyAndFormats)
{
    PgPtr other = login(*db, QStringLiteral("operador"));
    // The logins are lowercase, but ora_user gives the plant user in upper case.
    EXPECT_EQ(pgText(pg.get(), "SELECT novra.ora_user()"), "NOVRA");
    EXPECT_EQ(pgText(other.get(), "SELECT novra.ora_user()"), "OPERADOR");

    // Rows go into same-named temporary tables in both sessions, and each session must see only
    // its own.
    pgText(pg.get(), "INSERT INTO pg_temp.clausula_in (chave, numero, caracter) VALUES (1, 10, 'a'), (1, 11, 'b')");
    pgText(other.get(), "INSERT INTO pg_temp.clausula_in (chave, numero, data) VALUES (1, 99, '2026-12-31')");
    pgText(pg.get(), "INSERT INTO pg_temp.novra_session (name, n_value) VALUES ('EMPRESA', 1)");
    pgText(pg.get(), "SELECT novra.pkg_novra__set_empresa(1)");
    pgText(other.get(), "SELECT novra.pkg_novra__set_empresa(2)");
    pgText(other.get(), "SELECT novra.set_nls_parameters()");

    EXPECT_EQ(pgText(pg.get(), "SELECT string_agg(numero::text, ',' ORDER BY numero) FROM pg_temp.clausula_in"), "10,11");
    EXPECT_EQ(pgText(other.get(), "SELECT string_agg(numero::text, ',' ORDER BY numero) FROM pg_temp.clausula_in"), "99");
    // The other session sees none of pg's session rows.
    EXPECT_EQ(pgText(other.get(), "SELECT count(*) FROM pg_temp.novra_session"), "0");
    EXPECT_EQ(pgText(pg.get(), "SELECT novra.pkg_novra__get_empresa()"), "1");
    EXPECT_EQ(pgText(other.get(), "SELECT novra.pkg_novra__get_empresa()"), "2");
    // pg keeps the default decimal point. other switched with set_nls_parameters and prints a
    // comma.
    EXPECT_EQ(pgText(pg.get(), "SELECT novra.ora_to_char(1.5)"), "1.5");
    EXPECT_EQ(pgText(other.get(), "SELECT novra.ora_to_char(1.5)"), "1,5");
    // Allowed companies follow USUARIO_EMPRESA from SetUp: 1 and 3 for NOVRA, 2 for OPERADOR.
    EXPECT_EQ(pgText(pg.get(), "SELECT string_agg(codigo_empresa::text, ',' ORDER BY 1) FROM novra.empresas_permitidas"),
              "1,3");
    EXPECT_EQ(pgText(other.get(), "SELECT string_agg(codigo_empresa::text, ',' ORDER BY 1) FROM novra.empresas_permitidas"),
              "2");

    // A new connection of the same user starts clean.
    PgPtr again = login(*db, QStringLiteral("novra"));
    // A second login of novra gets fresh temporary tables and no company.
    EXPECT_EQ(pgText(again.get(), "SELECT count(*) FROM pg_temp.clausula_in"), "0");
    EXPECT_EQ(pgText(again.get(), "SELECT novra.pkg_novra__get_empresa()"), "NULL");
}

TEST_F(BothPlants, TheServerRefusesAWrongPasswordAndAnUnknownUser)
{
    // A wrong password, an empty one and an unknown user must each fail to connect with the
    // server's authentication error.
    for (const auto &[user, password] : {std::pair{QStringLiteral("novra"), QStringLiteral("errada")},
                                         std::pair{QStringLiteral("novra"), QString()},
                                         std::pair{QStringLiteral("ninguem"), kLoginPassword}}) {
        try {
            PgPtr conn(server::connect(db->conninfo(user, password)));
            // Reached only if connect did not throw. The connection closes at the end of the try
            // block.
            ADD_FAILURE() << user.toStdString() << " got in";
        } catch (const std::runtime_error &e) {
            const std::string text = e.what();
            EXPECT_TRUE(text.find("password authentication failed") != std::string::npos
                        || text.find("no password supplied") != std::string::npos)
                << text;
        }
    }
    // A plant user named like the server's superuser does not take it over.
    pgText(db->admin(), "INSERT INTO novra.usuario (usuario) VALUES ('POSTGRES')");
    // After a plant user POSTGRES is added, createLogins must throw rather than change that server
    // role.
    EXPECT_THROW(server::createLogins(db->admin(), QStringLiteral("tomada")), std::runtime_error);
    // The temporary PgPtr closes at once; only a throwing connect would fail here.
    EXPECT_NO_THROW(PgPtr(server::connect(db->conninfo())));
    // Logins read and write the plant's tables.
    EXPECT_EQ(pgText(login(*db, QStringLiteral("operador")).get(),
                     "WITH u AS (UPDATE novra_ven.ordem_venda SET descricao = 'A2' WHERE id_ordem_venda = 10 "
                     "RETURNING descricao) SELECT descricao FROM u"),
              "A2");
    // ... also a table added to the plant afterwards.
    pgText(db->admin(), "CREATE TABLE novra_ven.tabela_nova (x integer); INSERT INTO novra_ven.tabela_nova VALUES (7); "
                        "SELECT 1");
    // The admin created this table after the logins existed, ending its batch with SELECT 1 so
    // PQexec's last result was a row. A fresh operador login must still read it.
    EXPECT_EQ(pgText(login(*db, QStringLiteral("operador")).get(), "SELECT x FROM novra_ven.tabela_nova"), "7");
    // The right password gets in as that user.
    EXPECT_EQ(pgText(login(*db, QStringLiteral("operador")).get(), "SELECT session_user"), "operador");
}

// Roles exist per server, so four plants built at once on separate threads create and update the
// same login roles.
TEST(PlantServerLogins, PlantsMadeAtTheSameTimeShareTheServersRoles)
{
    NOVRA_REQUIRE_PG_SERVER();
    // Roles belong to the whole server; tests running side by side create
    // and update the same ones.
    auto makePlant = [] {
        // Each thread builds its own SQLite plant and test database; only the server's roles are
        // shared.
        const SqlitePtr lite = emptySqlitePlant();
        sqliteExec(lite.get(), "INSERT INTO \"NOVRA.USUARIO\" VALUES ('NOVRA', 'A'), ('OPERADOR', 'B'), ('AUDITOR', 'C')");
        novra_test::PgTestDatabase db;
        db.createPlantFrom(lite.get());
        // Each plant's auditor login must work and map to the plant user AUDITOR.
        return pgText(login(db, QStringLiteral("auditor")).get(), "SELECT novra.ora_user()");
    };
    std::vector<std::future<std::string>> plants;
    for (int i = 0; i < 4; ++i)
        plants.push_back(std::async(std::launch::async, makePlant));
    // get() waits for each build and rethrows any exception it raised.
    for (auto &p : plants)
        EXPECT_EQ(p.get(), "AUDITOR");
}
