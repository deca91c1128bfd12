// The dataset layer on a PostgreSQL server: the same behaviour as on the
// embedded database (typed fields, binding, all-or-nothing changes, the
// server's own error texts), and faults that only a server has.
#include "PgTestDatabase.h"
#include "plantdb/PlantDb.h"
#include "plantdb/server/PlantServer.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/FormatSettings.h"
#include "platform/db/PgConnection.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <memory>

using namespace novra::db;
using novra_test::PgTestDatabase;

namespace {

void exec(PGconn *conn, const std::string &sql)
{
    novra::plantdb::server::exec(conn, QString::fromStdString(sql));
}

PGconn *connectTo(const QString &conninfo)
{
    return novra::plantdb::server::connect(conninfo);
}

} // namespace

namespace {

class QueryOnServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        NOVRA_REQUIRE_PG_SERVER();
        scratch_ = std::make_unique<PgTestDatabase>();
        host_ = connectTo(scratch_->conninfo());
        exec("CREATE TABLE t (id integer PRIMARY KEY, nome varchar(20), qtd numeric(12,3), codigo numeric(5),"
             " data timestamp(0))");
        exec("INSERT INTO t VALUES (1, 'um', 1.5, 10, '2023-03-15 06:00:00'), (2, 'dois', 2, 20, NULL),"
             " (3, NULL, NULL, 30, '2023-03-16')");
        db_ = std::make_unique<Database>(QStringLiteral("Data_Base"));
        db_->attachServer(host_);
    }
    void TearDown() override
    {
        db_.reset();
        if (host_)
            PQfinish(host_);
        scratch_.reset();
    }
    void exec(const char *sql) { ::exec(host_, sql); }
    int count(const char *table)
    {
        Query q;
        q.setSqlText(QStringLiteral("SELECT COUNT(*) N FROM %1").arg(QLatin1String(table)));
        q.open();
        return q.fieldByName(QStringLiteral("N")).asInteger();
    }
    static QString errorOf(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const DatabaseError &e) {
            return e.message();
        }
        return QStringLiteral("<no error>");
    }

    std::unique_ptr<PgTestDatabase> scratch_;
    PGconn *host_ = nullptr;
    std::unique_ptr<Database> db_;
};

TEST_F(QueryOnServer, FieldsAreTypedAndNamedAsOnOracle)
{
    Query q;
    q.setSqlText(QStringLiteral("SELECT id, nome, qtd, codigo, data, qtd * 2 AS dobro, COUNT(*) OVER () AS n,"
                                " \"Misto\" FROM (SELECT t.*, 1 AS \"Misto\" FROM t) x ORDER BY id"));
    q.open();
    EXPECT_EQ(q.fieldNames(), (QStringList{"ID", "NOME", "QTD", "CODIGO", "DATA", "DOBRO", "N", "Misto"}));
    const std::vector<std::pair<const char *, FieldType>> types{
        {"ID", FieldType::Integer}, {"NOME", FieldType::Text},     {"QTD", FieldType::Float},
        {"CODIGO", FieldType::Integer}, {"DATA", FieldType::DateTime}, {"DOBRO", FieldType::Float},
        {"N", FieldType::Integer}};
    for (const auto &[name, type] : types)
        EXPECT_EQ(q.fieldByName(QLatin1String(name)).dataType(), type) << name;
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("QTD")).asFloat(), 1.5);
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("DATA")).asDateTime(), encodeDateTime(2023, 3, 15, 6, 0, 0));
    EXPECT_EQ(q.fieldByName(QStringLiteral("N")).asInteger(), 3);
    q.last();
    EXPECT_TRUE(q.fieldByName(QStringLiteral("NOME")).isNull());
    EXPECT_TRUE(q.fieldByName(QStringLiteral("QTD")).isNull());
}

TEST_F(QueryOnServer, TextsRepeatedRowAfterRowReadAsTheirOwnRowsValue)
{
    // A row's text is shared with the row before only when it is the same
    // text: same bytes, same length, not NULL.
    Query q;
    q.setSqlText(QStringLiteral("SELECT n, t FROM (VALUES (1, 'Câmara 1'), (2, 'Câmara 1'), (3, 'Câmara 10'), "
                                "(4, NULL), (5, 'Câmara 10'), (6, 'Câmara 1'), (7, 'câmara 1'), (8, 'Câmara 1')) x (n, t) "
                                "ORDER BY n"));
    q.setForwardOnly(true);
    q.open();
    QStringList read;
    for (q.first(); !q.eof(); q.next())
        read << (q.fieldByName(QStringLiteral("T")).isNull() ? QStringLiteral("<null>")
                                                              : q.fieldByName(QStringLiteral("T")).asString());
    EXPECT_EQ(read, (QStringList{"Câmara 1", "Câmara 1", "Câmara 10", "<null>", "Câmara 10", "Câmara 1", "câmara 1",
                                 "Câmara 1"}));
}

TEST_F(QueryOnServer, ParametersBindByNameWithOracleRules)
{
    Query q;
    q.setSqlText(QStringLiteral("SELECT COUNT(*) AS n FROM t WHERE (id = :ID OR nome = :Nome OR data >= :Desde"
                                " OR qtd = :Qtd) AND :Id = :id"));
    q.paramByName(QStringLiteral("ID")).setAsInteger(2);
    q.paramByName(QStringLiteral("NOME")).setAsString(QStringLiteral("um"));
    q.paramByName(QStringLiteral("DESDE")).setAsDateTime(encodeDate(2023, 3, 16));
    q.paramByName(QStringLiteral("QTD")).setAsFloat(1.5);
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("N")).asInteger(), 3);

    // Empty text is NULL, as on Oracle: it matches nothing.
    q.close();
    q.paramByName(QStringLiteral("ID")).setAsInteger(0);
    q.paramByName(QStringLiteral("NOME")).setAsString(QString());
    q.paramByName(QStringLiteral("DESDE")).clear();
    q.paramByName(QStringLiteral("QTD")).setAsFloat(0.1 + 0.2);
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("N")).asInteger(), 0);

    Query unbound;
    unbound.setSqlText(QStringLiteral("SELECT id FROM t WHERE id = :FALTA"));
    EXPECT_EQ(errorOf([&] { unbound.open(); }), QStringLiteral("No value for parameter 'FALTA'"));
}

TEST_F(QueryOnServer, DateTimesRoundTripToTheMillisecondAndAsWholeDays)
{
    const double instants[] = {encodeDate(1899, 12, 30), encodeDateTime(2026, 12, 31, 23, 59, 59, 999),
                               encodeDate(1970, 1, 1) + 0.5, encodeDate(1850, 6, 1)};
    for (const double days : instants) {
        Query q;
        q.setSqlText(QStringLiteral("SELECT CAST(:D AS timestamp(3)) AS d"));
        q.paramByName(QStringLiteral("D")).setAsDateTime(days);
        q.open();
        EXPECT_NEAR(q.fieldByName(QStringLiteral("D")).asDateTime(), days, 0.5 / 86400000.0) << days;
    }
}

TEST_F(QueryOnServer, ChangesAreAllOrNothingAndErrorsCarryTheServersText)
{
    Query two;
    two.setSqlText(QStringLiteral("INSERT INTO t (id, nome) VALUES (4, 'quatro'); INSERT INTO t (id) VALUES (1)"));
    const QString error = errorOf([&] { two.execSql(); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("duplicate key value violates unique constraint"))) << error.toStdString();
    EXPECT_EQ(count("t"), 3);

    // Inside a transaction of the host's a failure spoils nothing of it.
    exec("BEGIN");
    exec("INSERT INTO t (id, nome) VALUES (5, 'cinco')");
    Query bad;
    bad.setSqlText(QStringLiteral("SELECT no_such_column FROM t"));
    EXPECT_EQ(errorOf([&] { bad.open(); }), QStringLiteral("column \"no_such_column\" does not exist"));
    EXPECT_EQ(count("t"), 4);
    exec("COMMIT");
    EXPECT_EQ(count("t"), 4);
}

// A number bound where the statement mixes it with text is refused typed by
// the server, and sent untyped: inside a transaction of the host's too, and
// again without a new refusal.
TEST_F(QueryOnServer, ValuesConvertedWhereTheyStandKeepTheHostsTransaction)
{
    exec("BEGIN");
    exec("INSERT INTO t (id, nome) VALUES (6, 'seis')");
    FILE *trace = std::tmpfile();
    PQtrace(host_, trace);
    Query q;
    q.setSqlText(QStringLiteral("SELECT CASE WHEN :P = 0 THEN nome ELSE :P END AS r FROM t WHERE id = 1"));
    for (int value : {5, 0, 7}) {
        q.close();
        q.paramByName(QStringLiteral("P")).setAsInteger(value);
        q.open();
        EXPECT_EQ(q.fieldByName(QStringLiteral("R")).asString(),
                  value == 0 ? QStringLiteral("um") : QString::number(value));
        EXPECT_EQ(PQtransactionStatus(host_), PQTRANS_INTRANS);
    }
    PQuntrace(host_);
    std::rewind(trace);
    QFile f;
    ASSERT_TRUE(f.open(trace, QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().count("\tErrorResponse\t"), 1);   // the first run's refusal only
    f.close();
    std::fclose(trace);
    EXPECT_EQ(count("t"), 4);
    exec("COMMIT");
    EXPECT_EQ(count("t"), 4);
}

TEST_F(QueryOnServer, FaultsReachTheCallerAndTheConnectionRecovers)
{
    // A statement running past the server's timeout is cancelled.
    exec("SET statement_timeout = 100");
    Query slow;
    slow.setSqlText(QStringLiteral("SELECT pg_sleep(30) AS s"));
    EXPECT_EQ(errorOf([&] { slow.open(); }), QStringLiteral("canceling statement due to statement timeout"));
    exec("SET statement_timeout = 0");
    EXPECT_EQ(count("t"), 3);

    // A connection the server drops fails every statement with a message,
    // and never crashes; a new connection works.
    ::exec(scratch_->admin(), "SELECT pg_terminate_backend(" + std::to_string(PQbackendPID(host_)) + ")");
    Query q;
    q.setSqlText(QStringLiteral("SELECT 1 AS x"));
    const QString lost = errorOf([&] { q.open(); });
    EXPECT_NE(lost, QStringLiteral("<no error>"));
    EXPECT_FALSE(lost.trimmed().isEmpty());
    EXPECT_NE(errorOf([&] { q.open(); }), QStringLiteral("<no error>"));

    db_->detach();
    PQfinish(host_);
    host_ = connectTo(scratch_->conninfo());
    db_->attachServer(host_);
    EXPECT_EQ(count("t"), 3);
}

// A forward-only query reads through a cursor in batches: other statements,
// forward-only ones too, run between its fetches on the same connection.
TEST_F(QueryOnServer, ForwardOnlyQueriesShareTheConnectionAndEndTheirTransaction)
{
    constexpr int kWindow = 16;
    constexpr int kMostHeld = kWindow + 2 + 1000;   // and one fetched batch
    Query main;
    main.setForwardOnly(true, kWindow);
    main.setSqlText(QStringLiteral("SELECT i AS n FROM generate_series(1, 5000) i WHERE i >= :desde ORDER BY i"));
    main.paramByName(QStringLiteral("desde")).setAsInteger(1);
    Query inner;
    inner.setForwardOnly(true, kWindow);
    inner.setSqlText(QStringLiteral("SELECT j AS m FROM generate_series(1, :ate) j"));
    main.open();
    long long sum = 0, innerRows = 0;
    int rows = 0, mostHeld = 0;
    for (; !main.eof(); main.next()) {
        const int n = main.fieldByName(QStringLiteral("N")).asInteger();
        sum += n;
        ++rows;
        if (n % 1000 == 0) {
            inner.close();
            inner.paramByName(QStringLiteral("ate")).setAsInteger(n);
            inner.open();
            for (; !inner.eof(); inner.next())
                ++innerRows;
            Query change;
            change.setSqlText(QStringLiteral("INSERT INTO t (id) VALUES (:id)"));
            change.paramByName(QStringLiteral("id")).setAsInteger(100 + n);
            change.execSql();
        }
        mostHeld = std::max(mostHeld, db_->rowsHeld());
    }
    EXPECT_EQ(rows, 5000);
    EXPECT_EQ(sum, 5000LL * 5001 / 2);
    EXPECT_EQ(innerRows, 1000 + 2000 + 3000 + 4000 + 5000);
    EXPECT_LE(mostHeld, 2 * kMostHeld);
    EXPECT_LE(main.peakRowsHeld(), kMostHeld);
    // The rows are over: the cursors' transaction is committed, changes and all.
    EXPECT_EQ(PQtransactionStatus(host_), PQTRANS_IDLE);
    // Cursors are planned for all their rows, as the plain statement would be.
    PGresult *fraction = PQexec(host_, "SHOW cursor_tuple_fraction");
    EXPECT_STREQ(PQgetvalue(fraction, 0, 0), "1");
    PQclear(fraction);
    PGconn *other = connectTo(scratch_->conninfo());
    PGresult *seen = PQexec(other, "SELECT count(*) FROM t");
    EXPECT_STREQ(PQgetvalue(seen, 0, 0), "8");
    PQclear(seen);
    PQfinish(other);

    // Going back past the window runs the statement again.
    main.first();
    EXPECT_EQ(main.fieldByName(QStringLiteral("N")).asInteger(), 1);
    EXPECT_EQ(main.rewinds(), 1);
    main.close();
    EXPECT_EQ(PQtransactionStatus(host_), PQTRANS_IDLE);

    // A statement failing in a later batch fails the move that reads it and
    // leaves the connection usable.
    Query failing;
    failing.setForwardOnly(true, kWindow);
    failing.setSqlText(QStringLiteral("SELECT CASE WHEN i > 150 THEN i / (i - i) ELSE i END AS v FROM generate_series(1, 500) i"));
    failing.open();
    EXPECT_EQ(errorOf([&] { failing.moveTo(200); }), QStringLiteral("division by zero"));
    EXPECT_EQ(PQtransactionStatus(host_), PQTRANS_IDLE);
    EXPECT_EQ(count("t"), 8);
    failing.close();

    // Inside a transaction of the host's the cursor leaves it open.
    exec("BEGIN");
    main.open();
    main.last();
    EXPECT_EQ(main.fieldByName(QStringLiteral("N")).asInteger(), 5000);
    EXPECT_EQ(PQtransactionStatus(host_), PQTRANS_INTRANS);
    exec("COMMIT");
}

// A statement read whole streams its rows as they arrive (no cursor, so the
// server may plan it in parallel); a statement run beside it first reads
// its rest into memory, and its rows stay whole and in order.
TEST_F(QueryOnServer, StatementsReadWholeStreamAndYieldTheConnection)
{
    constexpr int kWindow = 16;
    constexpr int kRows = 200000;
    Query main;
    main.setForwardOnly(true, kWindow);
    main.setStreaming(Streaming::Whole);
    main.setSqlText(QStringLiteral("SELECT i AS n FROM generate_series(1, :ate) i"));
    main.paramByName(QStringLiteral("ate")).setAsInteger(kRows);

    // Alone, it never holds more than its window.
    main.open();
    long long sum = 0;
    int rows = 0;
    for (; !main.eof(); main.next()) {
        sum += main.fieldByName(QStringLiteral("N")).asInteger();
        ++rows;
    }
    EXPECT_EQ(rows, kRows);
    EXPECT_EQ(sum, 1LL * kRows * (kRows + 1) / 2);
    EXPECT_LE(main.peakRowsHeld(), kWindow + 2);
    EXPECT_EQ(PQtransactionStatus(host_), PQTRANS_IDLE);
    main.close();

    // Statements beside it: a query, a change, another statement read whole.
    main.open();
    for (int i = 0; i < 10; ++i)
        main.next();
    Query beside;
    beside.setSqlText(QStringLiteral("SELECT count(*) AS c FROM t"));
    beside.open();
    EXPECT_EQ(beside.fieldByName(QStringLiteral("C")).asInteger(), 3);
    Query change;
    change.setSqlText(QStringLiteral("INSERT INTO t (id) VALUES (99)"));
    change.execSql();
    Query other;
    other.setForwardOnly(true, kWindow);
    other.setStreaming(Streaming::Whole);
    other.setSqlText(QStringLiteral("SELECT j AS m FROM generate_series(1, 1000) j"));
    other.open();
    int otherRows = 0;
    for (; !other.eof(); other.next())
        ++otherRows;
    EXPECT_EQ(otherRows, 1000);
    sum = 0;
    rows = 0;
    for (main.first(); !main.eof(); main.next()) {
        sum += main.fieldByName(QStringLiteral("N")).asInteger();
        ++rows;
    }
    EXPECT_EQ(rows, kRows);
    EXPECT_EQ(sum, 1LL * kRows * (kRows + 1) / 2);
    EXPECT_EQ(count("t"), 4);
    main.close();

    // A failure past the first rows reaches the move that reads it, also
    // when the rows were read into memory for another statement.
    for (const bool besideFirst : {false, true}) {
        Query failing;
        failing.setForwardOnly(true, kWindow);
        failing.setStreaming(Streaming::Whole);
        failing.setSqlText(
            QStringLiteral("SELECT CASE WHEN i > 150 THEN i / (i - i) ELSE i END AS v FROM generate_series(1, 500) i"));
        failing.open();
        if (besideFirst) {
            EXPECT_EQ(count("t"), 4);
        }
        failing.moveTo(149);
        EXPECT_EQ(failing.fieldByName(QStringLiteral("V")).asInteger(), 150) << besideFirst;
        EXPECT_EQ(errorOf([&] { failing.moveTo(150); }), QStringLiteral("division by zero")) << besideFirst;
        failing.close();
        EXPECT_EQ(count("t"), 4);
    }

    // Closed before its last row, an endless statement lets the connection go.
    Query endless;
    endless.setForwardOnly(true, kWindow);
    endless.setStreaming(Streaming::Whole);
    // In the select list the series streams; in FROM it would be stored first.
    endless.setSqlText(QStringLiteral("SELECT generate_series(1, 2000000000) AS n"));
    endless.open();
    endless.moveTo(100);
    EXPECT_EQ(endless.fieldByName(QStringLiteral("N")).asInteger(), 101);
    endless.close();
    EXPECT_EQ(count("t"), 4);
    EXPECT_EQ(PQtransactionStatus(host_), PQTRANS_IDLE);

    // Inside a transaction of the host's, closing early keeps the
    // transaction and what was done in it.
    exec("BEGIN");
    exec("INSERT INTO t (id) VALUES (98)");
    main.open();
    main.moveTo(100);
    main.close();
    EXPECT_EQ(PQtransactionStatus(host_), PQTRANS_INTRANS);
    exec("COMMIT");
    EXPECT_EQ(count("t"), 5);
}

// A spooled statement runs whole into a temporary table at open and is then
// read through a cursor: rows in the statement's order, repeated column
// names kept, other statements free beside it, the table gone at close, and
// a read-only transaction served by a plain cursor instead.
TEST_F(QueryOnServer, SpooledStatementsRunAtOpenAndReadLikeCursors)
{
    constexpr int kRows = 30000;
    const auto spooled = [](Query &q) {
        q.setForwardOnly(true, 16);
        q.setStreaming(Streaming::Spooled);
        // Descending by a key other than the series order; the name repeats.
        q.setSqlText(QStringLiteral("SELECT (i * 7919) % :ate AS k, i AS n, -i AS n FROM generate_series(1, :ate) i "
                                    "ORDER BY k DESC"));
        q.paramByName(QStringLiteral("ate")).setAsInteger(kRows);
    };
    const auto spoolTables = [&] {
        Query q;
        q.setSqlText(QStringLiteral("SELECT count(*) AS c FROM pg_class WHERE relname LIKE 'novra_spool_%' "
                                    "AND relpersistence = 't' AND pg_table_is_visible(oid)"));
        q.open();
        return q.fieldByName(QStringLiteral("C")).asInteger();
    };
    const auto readInOrder = [](Query &q) {
        int rows = 0;
        long long last = kRows, sum = 0;
        bool ordered = true;
        for (q.first(); !q.eof(); q.next()) {
            const long long k = q.field(0).asInteger();
            ordered = ordered && k <= last && q.field(2).asInteger() == -q.field(1).asInteger();
            last = k;
            sum += q.field(1).asInteger();
            ++rows;
        }
        EXPECT_TRUE(ordered);
        EXPECT_EQ(sum, 1LL * kRows * (kRows + 1) / 2);
        return rows;
    };

    for (const bool hostTransaction : {false, true}) {
        if (hostTransaction) {
            exec("BEGIN");
            exec("INSERT INTO t (id) VALUES (90)");
        }
        Query main;
        spooled(main);
        main.open();
        EXPECT_EQ(spoolTables(), 1) << hostTransaction;
        // Beside it, part way: a change and a second spooled statement.
        main.moveTo(100);
        Query change;
        change.setSqlText(QStringLiteral("INSERT INTO t (id) VALUES (:id)"));
        change.paramByName(QStringLiteral("id")).setAsInteger(hostTransaction ? 91 : 80);
        change.execSql();
        Query other;
        spooled(other);
        other.open();
        EXPECT_EQ(spoolTables(), 2) << hostTransaction;
        EXPECT_EQ(readInOrder(other), kRows) << hostTransaction;
        EXPECT_EQ(readInOrder(main), kRows) << hostTransaction;
        main.close();
        other.close();
        EXPECT_EQ(spoolTables(), 0) << hostTransaction;
        EXPECT_EQ(PQtransactionStatus(host_), hostTransaction ? PQTRANS_INTRANS : PQTRANS_IDLE);
        if (hostTransaction)
            exec("COMMIT");
    }
    EXPECT_EQ(count("t"), 6);

    // The statement runs at open: its failure comes there, and a host's
    // transaction keeps what was done in it.
    exec("BEGIN");
    exec("INSERT INTO t (id) VALUES (92)");
    Query failing;
    failing.setForwardOnly(true, 16);
    failing.setStreaming(Streaming::Spooled);
    failing.setSqlText(QStringLiteral("SELECT i / (i - 400) AS v FROM generate_series(1, 500) i"));
    EXPECT_EQ(errorOf([&] { failing.open(); }), QStringLiteral("division by zero"));
    EXPECT_EQ(PQtransactionStatus(host_), PQTRANS_INTRANS);
    exec("COMMIT");
    EXPECT_EQ(count("t"), 7);
    EXPECT_EQ(errorOf([&] { failing.open(); }), QStringLiteral("division by zero"));
    EXPECT_EQ(PQtransactionStatus(host_), PQTRANS_IDLE);

    // A column no table takes: a plain cursor.
    Query record;
    record.setForwardOnly(true, 16);
    record.setStreaming(Streaming::Spooled);
    record.setSqlText(QStringLiteral("SELECT ROW(i, 'x') AS r, i AS n FROM generate_series(1, 3) i"));
    record.open();
    EXPECT_EQ(spoolTables(), 0);
    record.last();
    EXPECT_EQ(record.fieldByName(QStringLiteral("R")).asString(), QStringLiteral("(3,x)"));
    record.close();

    // A read-only transaction may not create the table: a plain cursor.
    exec("BEGIN READ ONLY");
    Query readOnly;
    spooled(readOnly);
    readOnly.open();
    EXPECT_EQ(spoolTables(), 0);
    EXPECT_EQ(readInOrder(readOnly), kRows);
    readOnly.close();
    EXPECT_EQ(PQtransactionStatus(host_), PQTRANS_INTRANS);
    exec("COMMIT");
}

TEST(OwnServerConnection, OpensFromAConnectionStringWithTheServersChecks)
{
    NOVRA_REQUIRE_PG_SERVER();
    PgTestDatabase scratch;
    // Roles belong to the whole server: one of this test's own.
    const QString role = scratch.name() + QStringLiteral("_op");
    PGconn *admin = scratch.admin();
    exec(admin, "CREATE ROLE " + role.toStdString() + " LOGIN PASSWORD 'certa'");
    exec(admin, "CREATE TABLE marca (x integer)");
    exec(admin, "GRANT SELECT ON marca TO " + role.toStdString());
    struct DropRole {
        PGconn *admin;
        std::string role;
        ~DropRole()
        {
            try {
                exec(admin, "DROP OWNED BY " + role);
                exec(admin, "DROP ROLE IF EXISTS " + role);
            } catch (const std::exception &) {
                // a role left behind only costs a name on a throwaway server
            }
        }
    } dropRole{admin, role.toStdString()};

    QString userSeen;
    Database::setServerConnectionSetup([&](pg_conn *, const QString &user) { userSeen = user; });
    Database db(QStringLiteral("Propria"));
    const QString base = scratch.conninfo().remove(QRegularExpression(QStringLiteral(" user=\\S+")));
    db.setParams({QStringLiteral("SERVER NAME=") + base, QStringLiteral("USER NAME=") + role,
                  QStringLiteral("PASSWORD=errada")});
    try {
        db.open();
        ADD_FAILURE() << "a wrong password connected";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("password authentication failed for user \"%1\"").arg(role)))
            << e.what();
    }
    EXPECT_FALSE(db.connected());

    db.setParams({QStringLiteral("SERVER NAME=") + base, QStringLiteral("USER NAME=") + role,
                  QStringLiteral("PASSWORD=certa")});
    db.open();
    EXPECT_TRUE(db.connected());
    EXPECT_TRUE(db.ownsConnection());
    EXPECT_EQ(db.dialect(), Dialect::Postgres);
    EXPECT_EQ(userSeen, role);
    Query q(QStringLiteral("Propria"));
    q.setSqlText(QStringLiteral("SELECT current_user AS u FROM marca RIGHT JOIN (SELECT 1) d ON true"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("U")).asString(), role);
    db.detach();
    Database::setServerConnectionSetup({});

    // A server that is not there: a clear message, no connection.
    Database down(QStringLiteral("Fora"));
    down.setParams({QStringLiteral("SERVER NAME=host=/nonexistent/socket port=1 dbname=x")});
    const QString error = [&] {
        try {
            down.open();
        } catch (const DatabaseError &e) {
            return e.message();
        }
        return QString();
    }();
    EXPECT_TRUE(error.contains(QStringLiteral("/nonexistent/socket"))) << error.toStdString();
    EXPECT_FALSE(down.connected());
}

TEST(ConnectionString, TellsServersFromFiles)
{
    const std::vector<std::pair<const char *, bool>> cases{
        {"postgresql://u@h/db", true}, {"postgres:///db?host=/tmp", true}, {"host=/tmp dbname=x", true},
        {" dbname = x", true},         {"novra-demo.db", false},          {"/tmp/a=b.db", false},
        {"file:plant.db?mode=ro", false}};
    for (const auto &[name, server] : cases)
        EXPECT_EQ(PgConnection::isConnectionString(QString::fromUtf8(name)), server) << name;
}

} // namespace

namespace {

// A refused role password is not in the text the server logs with the
// error: it travels as a parameter. (The test server's log is server.log in
// its folder.)
TEST(RoleOnServer, PasswordNeverReachesTheServersLog)
{
    NOVRA_REQUIRE_PG_SERVER();
    QFile log(qEnvironmentVariable("NOVRA_PG_HOST") + QStringLiteral("/server.log"));
    if (!log.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "the test server's log cannot be read";
    log.seek(log.size());
    QTemporaryDir dir;
    sqlite3 *plant = novra::plantdb::openPlant(dir.filePath(QStringLiteral("plant.db")), true, {100, 20261216});
    PgTestDatabase scratch;
    scratch.createPlantFrom(plant);
    sqlite3_close(plant);

    const QString secret = QStringLiteral("segredo%1x").arg(QCoreApplication::applicationPid());
    PGconn *host = connectTo(scratch.conninfo(QStringLiteral("novra"), PgTestDatabase::loginPassword()));
    novra::plantdb::server::prepareSession(host);
    {
        Database db(QStringLiteral("Data_Base"));
        db.attachServer(host);
        Query q;
        q.setSqlText(QStringLiteral("SET ROLE NOVRA_USER IDENTIFIED BY ") + secret);
        try {
            q.execSql();
            ADD_FAILURE() << "a wrong role password was taken";
        } catch (const DatabaseError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("ORA-01979"))) << e.what();
        }
    }
    PQfinish(host);
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logged.contains(QStringLiteral("set_role"), Qt::CaseInsensitive)) << qPrintable(logged);
    EXPECT_FALSE(logged.contains(secret, Qt::CaseInsensitive)) << qPrintable(logged);
}

} // namespace
