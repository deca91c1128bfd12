/*
 * Exercises Query and Database against real SQLite files: alias lookup, adopting a host-owned
 * sqlite3 handle, field type inference, parameter binding, cursor moves, dialect rewriting,
 * BEGIN/END blocks with rollback, and error reporting. The QueryOnSqlite fixture builds a
 * temporary file holding DUAL and a three-row table T, registers a Database under the alias
 * "Data_Base" and attaches the raw handle, so Queries built with or without that alias reach it.
 * TearDown destroys the Database before closing the handle. The OwnConnection tests instead let a
 * Database open its own file from parameters.
 */
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/FormatSettings.h"
#include "platform/db/Query.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace novra::db;

namespace {

// A plain SQLite file with a one-row DUAL, adopted by "Data_Base".
class QueryOnSqlite : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("plant.db"));
        ASSERT_EQ(sqlite3_open(path_.toUtf8().constData(), &host_), SQLITE_OK);
        // Each row leaves a different gap for later checks: ID 2 has a NULL DATA and a whole QTD
        // of 2, while ID 3 has NULL NOME and QTD. The declared types VARCHAR2, NUMBER(p,s) and
        // DATE are what the field type tests read back.
        exec("CREATE TABLE DUAL(DUMMY TEXT); INSERT INTO DUAL VALUES ('X');"
             "CREATE TABLE T(ID INTEGER PRIMARY KEY, NOME VARCHAR2(20), QTD NUMBER(12,3), CODIGO NUMBER(5), DATA DATE);"
             "INSERT INTO T VALUES (1, 'um', 1.5, 10, 45000.25), (2, 'dois', 2, 20, NULL), (3, NULL, NULL, 30, 45001);");
        db_ = std::make_unique<Database>(QStringLiteral("Data_Base"));
        // The tables already exist before the handle is attached, and the fixture keeps ownership
        // of host_.
        db_->attach(host_);
    }
    void TearDown() override
    {
        // The Database goes first so it lets go of host_ while the handle is still open.
        db_.reset();
        sqlite3_close(host_);
    }
    void exec(const char *sql, sqlite3 *on = nullptr)
    {
        char *err = nullptr;
        // A failed ASSERT here returns only from this helper; the calling test goes on running.
        ASSERT_EQ(sqlite3_exec(on ? on : host_, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    }
    int count(const char *table)
    {
        Query q;
        // The table name is pasted in unquoted, so callers pass their own quotes for a name that
        // contains a dot.
        q.setSqlText(QStringLiteral("SELECT COUNT(*) N FROM %1").arg(QLatin1String(table)));
        q.open();
        // This runs through Query, not the raw handle, so it counts on whatever connection db_
        // holds at that moment.
        return q.fieldByName(QStringLiteral("N")).asInteger();
    }
    QString errorOf(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const DatabaseError &e) {
            return e.message();
        }
        // A marker string rather than an empty one, so a missing throw shows up readably in the
        // EXPECT_EQ; exceptions not caught as DatabaseError pass through.
        return QStringLiteral("<no error>");
    }

    QTemporaryDir dir_;
    QString path_;
    sqlite3 *host_ = nullptr;
    std::unique_ptr<Database> db_;
};

TEST_F(QueryOnSqlite, AliasIsCaseInsensitiveAndUnique)
{
    EXPECT_EQ(Database::byAlias(QStringLiteral("DATA_BASE")), db_.get());
    EXPECT_EQ(Database::byAlias(QStringLiteral("other")), nullptr);
    // The alias clash is found regardless of case, at construction.
    EXPECT_THROW(Database(QStringLiteral("data_base")), DatabaseError);
    Query q(QStringLiteral("Nowhere"));
    q.setSqlText(QStringLiteral("SELECT 1 FROM DUAL"));
    // An unknown alias is only reported when the query opens, not when it is built.
    EXPECT_EQ(errorOf([&] { q.open(); }), QStringLiteral("Unknown database 'Nowhere'"));
}

TEST_F(QueryOnSqlite, AdoptedConnectionSurvivesDetachAndIsNeverSwapped)
{
    Query q(QStringLiteral("data_base"));
    q.setSqlText(QStringLiteral("SELECT NOME FROM T ORDER BY ID"));
    q.open();
    // Parameters cannot change while a connection is attached, even an adopted one.
    EXPECT_THROW(db_->setParams({QStringLiteral("USER NAME=x")}), DatabaseError);

    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &other), SQLITE_OK);
    EXPECT_THROW(db_->attach(other), DatabaseError);
    EXPECT_THROW(db_->attach(nullptr), DatabaseError);
    // Attaching the handle already held is accepted; only a different handle or null is refused.
    EXPECT_NO_THROW(db_->attach(host_));           // the same handle again
    sqlite3_close(other);

    // Detaching closes the open datasets but leaves host_ itself open for the host.
    db_->detach();
    EXPECT_FALSE(q.active());                      // datasets closed with it
    EXPECT_FALSE(db_->connected());
    exec("INSERT INTO T(ID) VALUES (9)");          // the host's handle still works
    EXPECT_EQ(errorOf([&] { q.open(); }), QStringLiteral("Database 'Data_Base' is not connected"));

    // Keys match regardless of case, and a value is split at the first '=' only, so "X=a=b" yields
    // "a=b".
    db_->setParams({QStringLiteral("LANGUAGE=3"), QStringLiteral("X=a=b")});
    EXPECT_EQ(db_->param(QStringLiteral("language")), QStringLiteral("3"));
    EXPECT_EQ(db_->param(QStringLiteral("X")), QStringLiteral("a=b"));
    db_->attach(host_);
    q.open();
    // Four rows, because ID 9 was inserted through the raw handle while detached.
    EXPECT_EQ(q.recordCount(), 4);
}

TEST_F(QueryOnSqlite, FieldTypesComeFromDeclarationThenDeclaredFieldsThenValues)
{
    Query q;
    q.setSqlText(QStringLiteral("SELECT ID, NOME, QTD, CODIGO, DATA, 2.5 * 2 CALC, 'x' TXT, DATA + 1 AMANHA, NULL VAZIO "
                                "FROM T ORDER BY ID"));
    // The lower-case name still matches the AMANHA column, and it outranks inference from DATA +
    // 1's numeric value.
    q.declareField(QStringLiteral("amanha"), FieldType::DateTime);
    q.open();
    // ID, NOME, QTD, CODIGO and DATA take their type from the declared column type; AMANHA from
    // declareField; CALC and TXT from their values; VAZIO is NULL in every row and stays Unknown.
    const std::vector<std::pair<const char *, FieldType>> expected = {
        {"ID", FieldType::Integer}, {"NOME", FieldType::Text}, {"QTD", FieldType::Float},
        {"CODIGO", FieldType::Integer}, {"DATA", FieldType::DateTime}, {"CALC", FieldType::Float},
        {"TXT", FieldType::Text}, {"AMANHA", FieldType::DateTime}, {"VAZIO", FieldType::Unknown}};
    for (const auto &[name, type] : expected)
        EXPECT_EQ(q.fieldByName(QLatin1String(name)).dataType(), type) << name;

    EXPECT_EQ(q.fieldByName(QStringLiteral("QTD")).value().kind(), VariantKind::Double);
    // The fractional part .25 of the stored number shows as the 06:00:00 time part.
    EXPECT_EQ(q.fieldByName(QStringLiteral("DATA")).asString(), QStringLiteral("15/03/2023 06:00:00"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("AMANHA")).asString(), QStringLiteral("16/03/2023 06:00:00"));
    q.next();
    // Row 2 holds the whole number 2 in a Float field, and it prints without a fraction.
    EXPECT_EQ(q.fieldByName(QStringLiteral("QTD")).asString(), QStringLiteral("2"));
    EXPECT_TRUE(q.fieldByName(QStringLiteral("DATA")).isNull());
    q.next();
    // NULL text reads as an empty QString and NULL float as 0.0; names are looked up regardless of
    // case.
    EXPECT_EQ(q.fieldByName(QStringLiteral("NOME")).asString(), QString());
    EXPECT_EQ(q.fieldByName(QStringLiteral("qtd")).asFloat(), 0.0);
    EXPECT_THROW(q.fieldByName(QStringLiteral("NOPE")), DatabaseError);
    EXPECT_EQ(q.fieldNames().size(), 9);

    // An undeclared sum is Float as soon as one row has a fraction.
    Query sums;
    // S is NULL for ID 3, 2 for ID 2 and 1.5 for ID 1; in descending order the fractional row
    // comes last, so the type is decided over all rows, not the first.
    sums.setSqlText(QStringLiteral("SELECT ID, SUM(QTD) * 1 S FROM T GROUP BY ID ORDER BY ID DESC"));
    sums.open();
    EXPECT_EQ(sums.fieldByName(QStringLiteral("S")).dataType(), FieldType::Float);
}

TEST_F(QueryOnSqlite, BindingFollowsOracle)
{
    Query q;
    // :s and :S are the same parameter, and the name inside the comment creates none, since open
    // would otherwise fail for lack of a value.
    q.setSqlText(QStringLiteral("SELECT :EMPTY IS NULL E, typeof(:D) TD, :D D, typeof(:I) TI, typeof(:F) TF, "
                 "typeof(:S) TS, :s S /* :ONLY_IN_COMMENT */ FROM DUAL"));
    // An empty string binds as NULL, so E is 1; the date binds as a real, as TD shows.
    q.paramByName(QStringLiteral("EMPTY")).setAsString(QString());
    q.paramByName(QStringLiteral("D")).setAsDateTime(encodeDate(2024, 1, 2));
    q.paramByName(QStringLiteral("I")).setAsInteger(7);
    q.paramByName(QStringLiteral("F")).setAsFloat(7.25);
    q.paramByName(QStringLiteral("S")).setAsString(QStringLiteral("Ação"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("E")).asInteger(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("TD")).asString(), QStringLiteral("real"));
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("D")).asDateTime(), encodeDate(2024, 1, 2));
    EXPECT_EQ(q.fieldByName(QStringLiteral("TI")).asString(), QStringLiteral("integer"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("TF")).asString(), QStringLiteral("real"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("TS")).asString(), QStringLiteral("text"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("S")).asString(), QStringLiteral("Ação"));

    Query unbound;
    unbound.setSqlText(QStringLiteral("SELECT * FROM T WHERE ID = :ID"));
    // An unset parameter fails at open; clear() counts as a value, binding NULL.
    EXPECT_EQ(errorOf([&] { unbound.open(); }), QStringLiteral("No value for parameter 'ID'"));
    unbound.paramByName(QStringLiteral("id")).clear();
    unbound.open();
    // ID = NULL matches no row, so the dataset is empty and already at eof.
    EXPECT_EQ(unbound.recordCount(), 0);
    EXPECT_TRUE(unbound.eof());
}

TEST_F(QueryOnSqlite, CursorAndInMemoryEdits)
{
    Query q;
    q.setSqlText(QStringLiteral("SELECT ID, NOME FROM T ORDER BY ID"));
    q.open();
    ASSERT_EQ(q.recordCount(), 3);
    // Right after open the row count is known and the cursor sits on the first row.
    EXPECT_TRUE(q.bof());
    EXPECT_FALSE(q.eof());
    QStringList seen;
    for (q.first(); !q.eof(); q.next())
        seen << q.fieldByName(QStringLiteral("ID")).asString();
    EXPECT_EQ(seen, (QStringList{"1", "2", "3"}));
    // The loop stops because next() on the last row sets eof without moving, so recNo stays 2
    // (zero-based).
    EXPECT_EQ(q.recNo(), 2);                        // stays on the last row
    q.prior();
    EXPECT_EQ(q.fieldByName(QStringLiteral("ID")).asInteger(), 2);
    // The edit lives in the in-memory row and survives moving away and back; value(1, 1) is row,
    // then column, both zero-based.
    q.setFieldValue(QStringLiteral("NOME"), Variant::text(QStringLiteral("marcado")));
    q.moveTo(0);
    q.moveTo(1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("marcado"));
    EXPECT_EQ(q.value(1, 1), Variant::text(QStringLiteral("marcado")));
    q.last();
    // last() leaves eof true while the current row is still ID 3.
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.fieldByName(QStringLiteral("ID")).asInteger(), 3);

    q.close();
    q.open();                                       // edits never reach the database
    q.moveTo(1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("dois"));
}

TEST_F(QueryOnSqlite, FieldReferencesSurviveReopening)
{
    Query q;
    q.setSqlText(QStringLiteral("SELECT ID, NOME FROM T WHERE ID = :ID"));
    q.paramByName(QStringLiteral("ID")).setAsInteger(1);
    q.open();
    // A Field reference stays bound to its name across close and open.
    Field &nome = q.fieldByName(QStringLiteral("NOME"));
    EXPECT_EQ(nome.asString(), QStringLiteral("um"));
    q.close();
    // Closing clears the value but keeps the Field object.
    EXPECT_TRUE(nome.isNull());
    q.paramByName(QStringLiteral("ID")).setAsInteger(2);
    q.open();
    EXPECT_EQ(&q.fieldByName(QStringLiteral("nome")), &nome);
    EXPECT_EQ(nome.asString(), QStringLiteral("dois"));
    q.setSqlText(QStringLiteral("SELECT NOME AS OUTRO, ID FROM T WHERE ID = 1"));
    q.open();
    // The new text no longer has a NOME column, so the old Field stays null while the new columns
    // are filled.
    EXPECT_TRUE(nome.isNull());                     // its column is gone
    EXPECT_EQ(q.fieldByName(QStringLiteral("ID")).asInteger(), 1);
    EXPECT_EQ(q.fieldCount(), 2);
}

TEST_F(QueryOnSqlite, BeforeOpenMayRewriteTheTextAndAfterOpenSeesRows)
{
    Query q;
    q.setSqlText(QStringLiteral("SELECT ID FROM T WHERE ID > :MIN"));
    int seenRows = -1;
    // beforeOpen runs before parameters are checked, so :MAX, added by the rewrite, can still be
    // set here. The handler appends on each call, so the test opens only once.
    q.beforeOpen = [](Query &self) {
        self.setSqlText(self.sqlText() + QStringLiteral(" AND ID < :MAX"));
        self.paramByName(QStringLiteral("MIN")).setAsInteger(1);
        self.paramByName(QStringLiteral("MAX")).setAsInteger(3);
    };
    q.afterOpen = [&](Query &self) { seenRows = self.recordCount(); };
    q.open();
    // ID > 1 AND ID < 3 leaves only ID 2; afterOpen already sees the fetched rows.
    EXPECT_EQ(seenRows, 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("ID")).asInteger(), 2);
    // closeDataSets closes every query using this database, including q.
    db_->closeDataSets();
    EXPECT_FALSE(q.active());
}

TEST_F(QueryOnSqlite, OracleSyntaxRunsOnSqlite)
{
    // The table name contains a literal dot, so novra_pcp.quarteio in lower case must resolve to
    // it.
    exec("CREATE TABLE \"NOVRA_PCP.QUARTEIO\"(ID INTEGER, PESO NUMBER);"
         "INSERT INTO \"NOVRA_PCP.QUARTEIO\" VALUES (1, 7), (2, 8), (3, 9);");
    // The function is registered with the dots turned into double underscores and the name
    // upper-cased; the parameterless call written without parentheses has to become a call to it.
    sqlite3_create_function(host_, "NOVRA__PKG_NOVRA__GET_EMPRESA", 0, SQLITE_UTF8, nullptr,
                            [](sqlite3_context *c, int, sqlite3_value **) { sqlite3_result_int(c, 42); }, nullptr, nullptr);
    Query q;
    // MEDIA is 24 / 3 = 8; META shows 7/2 giving 3.5, not integer division; RESTO counts {1, 2, 3}
    // minus {2}, which is 2; the WHERE keeps every row only if '' counts as NULL.
    q.setSqlText(QStringLiteral("select sum(q.peso) / count(*) MEDIA, 7/2 META, NOVRA.PKG_NOVRA.Get_Empresa EMPRESA,\n"
                                "  (select count(*) from (select id from novra_pcp.quarteio minus select 2 from dual)) RESTO\n"
                                "from novra_pcp.quarteio q where '' is null"));
    q.open();
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("MEDIA")).asFloat(), 8.0);
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("META")).asFloat(), 3.5);
    EXPECT_EQ(q.fieldByName(QStringLiteral("EMPRESA")).asInteger(), 42);
    EXPECT_EQ(q.fieldByName(QStringLiteral("RESTO")).asInteger(), 2);

    Query del;
    // DELETE without FROM is accepted.
    del.setSqlText(QStringLiteral("DELETE novra_pcp.quarteio WHERE ID = :ID"));
    del.paramByName(QStringLiteral("ID")).setAsInteger(1);
    del.execSql();
    // Quotes are needed because count pastes the name as is.
    EXPECT_EQ(count("\"NOVRA_PCP.QUARTEIO\""), 2);
}

TEST_F(QueryOnSqlite, FunctionsAreLookedUpPerConnection)
{
    Query q;
    // The same text fails on this connection, which has no such function registered.
    q.setSqlText(QStringLiteral("select NOVRA.PKG_NOVRA.Get_Empresa EMPRESA from dual"));
    // Not registered here: the name reads as table.column.
    EXPECT_EQ(errorOf([&] { q.open(); }), QStringLiteral("no such column: NOVRA.PKG_NOVRA.Get_Empresa"));

    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &other), SQLITE_OK);
    exec("CREATE TABLE DUAL(DUMMY TEXT); INSERT INTO DUAL VALUES ('X');", other);
    sqlite3_create_function(other, "NOVRA__PKG_NOVRA__GET_EMPRESA", 0, SQLITE_UTF8, nullptr,
                            [](sqlite3_context *c, int, sqlite3_value **) { sqlite3_result_int(c, 3); }, nullptr, nullptr);
    db_->detach();
    db_->attach(other);
    // The rewrite for the function call depends on what the current connection has registered.
    q.open();                                       // same text, translated again for this connection
    EXPECT_EQ(q.fieldByName(QStringLiteral("EMPRESA")).asInteger(), 3);
    db_->detach();
    sqlite3_close(other);
    // host_ goes back so TearDown finds the usual state.
    db_->attach(host_);
}

TEST_F(QueryOnSqlite, BlockRunsInOrderAndFailingBlockLeavesNothing)
{
    Query q;
    // Statements run in order, so the UPDATE sees the new row and MAX(ID) is 5; :ID is shared by
    // both statements.
    q.setSqlText(QStringLiteral("BEGIN\n  INSERT INTO T(ID, NOME) VALUES (:ID, 'novo');\n"
                                "  UPDATE T SET CODIGO = (SELECT MAX(ID) FROM T) WHERE ID = :ID;\nEND;"));
    q.paramByName(QStringLiteral("ID")).setAsInteger(5);
    q.execSql();
    Query check;
    check.setSqlText(QStringLiteral("SELECT CODIGO FROM T WHERE ID = 5"));
    check.open();
    EXPECT_EQ(check.fieldByName(QStringLiteral("CODIGO")).asInteger(), 5);

    // The second insert collides: the first must be undone with it.
    Query bad;
    bad.setSqlText(QStringLiteral("BEGIN INSERT INTO T(ID) VALUES (6); INSERT INTO T(ID) VALUES (1); END;"));
    EXPECT_EQ(errorOf([&] { bad.execSql(); }), QStringLiteral("UNIQUE constraint failed: T.ID"));
    // Three original rows plus ID 5; ID 6 was undone with the failed insert of ID 1.
    EXPECT_EQ(count("T"), 4);
    EXPECT_TRUE(sqlite3_get_autocommit(host_));     // no transaction left open

    // Opening a statement that returns no rows is an error that changes nothing.
    Query notSelect;
    // Opening a DELETE reports an error, and the row count shows nothing was deleted.
    notSelect.setSqlText(QStringLiteral("DELETE T"));
    EXPECT_EQ(errorOf([&] { notSelect.open(); }), QStringLiteral("The statement returned no result set"));
    EXPECT_EQ(count("T"), 4);

    // Inside the host's own transaction only the block is undone.
    exec("BEGIN; INSERT INTO T(ID) VALUES (7);");
    EXPECT_THROW(bad.execSql(), DatabaseError);
    exec("COMMIT;");
    EXPECT_EQ(count("T"), 5);
}

TEST_F(QueryOnSqlite, ErrorsCarrySqliteTextAndLeaveTheConnectionUsable)
{
    Query q;
    q.setSqlText(QStringLiteral("SELECT * FORM T"));
    // SQLite's own message text is passed through unchanged, with the dotted name as written.
    EXPECT_EQ(errorOf([&] { q.open(); }), QStringLiteral("near \"FORM\": syntax error"));
    q.setSqlText(QStringLiteral("SELECT * FROM NOVRA_VEN.NADA"));
    EXPECT_EQ(errorOf([&] { q.open(); }), QStringLiteral("no such table: NOVRA_VEN.NADA"));
    EXPECT_FALSE(q.active());
    EXPECT_EQ(count("T"), 3);

    Query conv;
    conv.setSqlText(QStringLiteral("SELECT NOME FROM T WHERE ID = 1"));
    conv.open();
    // Text that is not a number throws ConversionError on conversion, not at open.
    EXPECT_THROW(conv.fieldByName(QStringLiteral("NOME")).asInteger(), ConversionError);
}

TEST_F(QueryOnSqlite, InterruptedQueryFailsClearly)
{
    // host_ is passed as user data so the callback can interrupt the very connection running the
    // query.
    sqlite3_create_function(host_, "STOP_HERE", 0, SQLITE_UTF8, host_,
                            [](sqlite3_context *c, int, sqlite3_value **) {
                                sqlite3_interrupt(static_cast<sqlite3 *>(sqlite3_user_data(c)));
                                sqlite3_result_int(c, 1);
                            },
                            nullptr, nullptr);
    Query q;
    q.setSqlText(QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 100000)\n"
                                "SELECT I FROM N WHERE I = 5000 AND STOP_HERE() = 1 OR I = 99999"));
    // The interrupt arrives partway through the recursive rows; the query stays closed and the
    // connection still works, as count shows.
    EXPECT_EQ(errorOf([&] { q.open(); }), QStringLiteral("interrupted"));
    EXPECT_FALSE(q.active());
    EXPECT_EQ(count("T"), 3);
}

TEST_F(QueryOnSqlite, LockedFileGivesDatabaseIsLocked)
{
    sqlite3 *other = nullptr;
    // A second connection on the same file holds an exclusive lock with an uncommitted insert.
    ASSERT_EQ(sqlite3_open(path_.toUtf8().constData(), &other), SQLITE_OK);
    exec("BEGIN EXCLUSIVE; INSERT INTO T(ID) VALUES (50);", other);
    db_->detach();
    // The Database's timeout is set while detached and the handle's own timeout set to 0, both
    // before attaching; the insert then fails with SQLite's lock message.
    db_->setBusyTimeout(200);
    sqlite3_busy_timeout(host_, 0);
    db_->attach(host_);
    Query q;
    q.setSqlText(QStringLiteral("INSERT INTO T(ID) VALUES (51)"));
    EXPECT_EQ(errorOf([&] { q.execSql(); }), QStringLiteral("database is locked"));
    exec("ROLLBACK;", other);
    sqlite3_close(other);
    // After the other connection rolls back, the retry succeeds: ID 50 is gone and ID 51 added,
    // giving four rows.
    q.execSql();
    EXPECT_EQ(count("T"), 4);
}

TEST(OwnConnection, OpensFromParametersThenRunsTheConnectHandler)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("own.db"));
    {
        sqlite3 *h = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &h), SQLITE_OK);
        // The file is made beforehand because a Database opening from parameters does not create a
        // missing file, as shown below.
        sqlite3_exec(h, "CREATE TABLE DUAL(DUMMY); INSERT INTO DUAL VALUES ('X');", nullptr, nullptr, nullptr);
        sqlite3_close(h);
    }
    QString userSeen;
    // The setup hook is static and receives the user name from the parameters; it is reset below
    // so it does not reach other tests.
    Database::setConnectionSetup([&](sqlite3 *, const QString &user) { userSeen = user; });
    Database db(QStringLiteral("Own"));
    db.setParams({QStringLiteral("SERVER NAME=") + path, QStringLiteral("USER NAME=OPERADOR")});
    int handlerRuns = 0;
    // afterConnect runs inside open with the connection already usable, so a query by alias, in
    // any case, works from within it.
    db.afterConnect = [&](Database &d) {
        ++handlerRuns;
        Query q(QStringLiteral("own"));
        q.setSqlText(QStringLiteral("SELECT DUMMY FROM DUAL"));
        q.open();
        EXPECT_EQ(q.fieldByName(QStringLiteral("DUMMY")).asString(), QStringLiteral("X"));
        EXPECT_TRUE(d.ownsConnection());
    };
    db.open();
    EXPECT_EQ(handlerRuns, 1);
    EXPECT_EQ(userSeen, QStringLiteral("OPERADOR"));
    db.detach();

    // A failing handler reaches the caller and leaves the connection open.
    db.afterConnect = [](Database &) { throw DatabaseError(QStringLiteral("ORA-01924: role not granted")); };
    // The handler's exception reaches the caller of open, and the connection stays open.
    EXPECT_THROW(db.open(), DatabaseError);
    EXPECT_TRUE(db.connected());
    db.detach();
    Database::setConnectionSetup({});

    Database missing(QStringLiteral("Missing"));
    // DATABASE FILE also names the file to open; a missing one gives SQLite's open error, no
    // connection and no new file.
    missing.setParams({QStringLiteral("DATABASE FILE=") + dir.filePath(QStringLiteral("nao_existe.db"))});
    try {
        missing.open();
        ADD_FAILURE() << "a missing file must not be created";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("unable to open database file"))) << e.what();
    }
    EXPECT_FALSE(missing.connected());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("nao_existe.db"))));
}

TEST(OwnConnection, DatabaseGoneClosesItsQueries)
{
    auto db = std::make_unique<Database>(QStringLiteral("Short"));
    sqlite3 *h = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &h), SQLITE_OK);
    db->attach(h);
    Query q(QStringLiteral("Short"));
    q.setSqlText(QStringLiteral("SELECT 1 A"));
    q.open();
    // Destroying the Database closes its queries, and the alias is gone for a later open.
    db.reset();
    EXPECT_FALSE(q.active());
    EXPECT_THROW(q.open(), DatabaseError);
    // The raw handle was never the Database's, so the test closes it.
    sqlite3_close(h);
}

} // namespace

// The plant's Oracle puts NULL after every value when ascending and before
// them when descending; a list of rows keeps that order here.
TEST_F(QueryOnSqlite, NullsSortAsOnOracle)
{
    // Collects the IDs in cursor order as one space-separated string.
    const auto order = [](const char *sql) {
        Query q;
        q.setSqlText(QString::fromLatin1(sql));
        q.open();
        QStringList ids;
        for (q.first(); !q.eof(); q.next())
            ids << q.fieldByName(QStringLiteral("ID")).asString();
        return ids.join(QLatin1Char(' ')).toStdString();
    };
    // 'dois' comes before 'um' and the NULL of ID 3 comes last; descending puts it first; an
    // explicit NULLS FIRST on QTD gives NULL, then 1.5, then 2.
    EXPECT_EQ(order("SELECT ID FROM T ORDER BY NOME"), "2 1 3");
    EXPECT_EQ(order("SELECT ID FROM T ORDER BY NOME DESC"), "3 1 2");
    EXPECT_EQ(order("SELECT ID FROM T ORDER BY QTD NULLS FIRST, ID"), "3 1 2");
}
