// Per-connection session state and session tables: two connections to one
// file behave as two Oracle sessions.
#include "PlantDbTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using plantdb_test::exec;
using plantdb_test::value;

namespace {

// Two connections to one temporary file. Plain tables in the file are shared, while session tables
// and session state have to stay apart for each connection.
class TwoSessions : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // This call comes before both opens. The connections are never passed to
        // prepareConnection, yet the tests use session tables and package functions on them.
        novra::plantdb::installAutoExtension();
        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("sessions.db")));
        ASSERT_EQ(sqlite3_open(path.constData(), &a), SQLITE_OK);
        ASSERT_EQ(sqlite3_open(path.constData(), &b), SQLITE_OK);
    }
    void TearDown() override
    {
        // sqlite3_close accepts a null handle as a no-op, which covers an open that failed in
        // SetUp.
        sqlite3_close(a);
        sqlite3_close(b);
    }
    QTemporaryDir dir;
    sqlite3 *a = nullptr;
    sqlite3 *b = nullptr;
};

} // namespace

TEST_F(TwoSessions, SessionTablesKeepEachConnectionsRowsApart)
{
    const char *tables[] = {"\"NOVRA.NOVRA_SESSION\"", "\"NOVRA.CLAUSULA_IN\"",
                            "\"NOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO\""};
    // Connection a writes one row to each session table. Connection b then writes two CLAUSULA_IN
    // rows under the same key 2.
    exec(a, "INSERT INTO \"NOVRA.NOVRA_SESSION\"(NAME, N_VALUE, C_VALUE) VALUES ('*BDE*LANGUAGE', 1, '3')");
    exec(a, "INSERT INTO \"NOVRA.CLAUSULA_IN\"(CHAVE, NUMERO) VALUES (2, 1234)");
    exec(a, "INSERT INTO \"NOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO\"(CODIGO_EMPRESA, DESCRICAO_ERRO) VALUES (1, 'x')");
    exec(b, "INSERT INTO \"NOVRA.CLAUSULA_IN\"(CHAVE, NUMERO) VALUES (2, 99)");
    exec(b, "INSERT INTO \"NOVRA.CLAUSULA_IN\"(CHAVE, NUMERO) VALUES (2, 98)");
    // Each count is 1 on a, so neither of b's two rows shows through.
    for (const char *t : tables)
        EXPECT_EQ(value(a, std::string("SELECT COUNT(*) FROM ") + t), "1") << t;
    EXPECT_EQ(value(b, "SELECT COUNT(*) FROM \"NOVRA.NOVRA_SESSION\""), "0");
    EXPECT_EQ(value(b, "SELECT COUNT(*) FROM \"NOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO\""), "0");
    // 99 + 98 = 197: b sees its own two rows, and a's 1234 is not included.
    EXPECT_EQ(value(b, "SELECT SUM(NUMERO) FROM \"NOVRA.CLAUSULA_IN\""), "197");
    // Deleting one session's rows leaves the other's.
    exec(b, "DELETE FROM \"NOVRA.CLAUSULA_IN\" WHERE CHAVE = 2");
    // b's delete of key 2 removed only b's rows, so a's 1234 is still there.
    EXPECT_EQ(value(a, "SELECT NUMERO FROM \"NOVRA.CLAUSULA_IN\" WHERE CHAVE = 2"), "1234");
    // Nothing of it reached the file.
    EXPECT_EQ(value(a, "SELECT COUNT(*) FROM main.sqlite_master WHERE name LIKE 'NOVRA%'"), "0");
}

TEST_F(TwoSessions, SessionStateBelongsToItsConnection)
{
    // A company is set per connection; before any set the getter returns NULL.
    EXPECT_EQ(value(a, "SELECT NOVRA__PKG_NOVRA__GET_EMPRESA()"), "NULL") << "no company until one is set";
    exec(a, "SELECT NOVRA__PKG_NOVRA__SET_EMPRESA(7)");
    exec(b, "SELECT NOVRA__PKG_NOVRA__SET_EMPRESA(2)");
    EXPECT_EQ(value(a, "SELECT NOVRA__PKG_NOVRA__GET_EMPRESA()"), "7");
    EXPECT_EQ(value(b, "SELECT NOVRA__PKG_NOVRA__GET_EMPRESA()"), "2");

    // After the NLS call, a formats 2.5 with a decimal comma, while b keeps the point.
    exec(a, "SELECT NOVRA__SET_NLS_PARAMETERS()");
    EXPECT_EQ(value(a, "SELECT TO_CHAR(2.5)"), "'2,5'");
    EXPECT_EQ(value(b, "SELECT TO_CHAR(2.5)"), "'2.5'") << "the other session keeps its own formats";

    exec(a, "SELECT NOVRA_FIS__PKG_INCONSISTENCIA_CONTABIL__ADICIONA(1, 46000, 'K', 'NF', '123', 'sem conta')");
    // b's collection is empty, so storing from b writes nothing, and a's pending row stays with a.
    exec(b, "SELECT NOVRA_FIS__PKG_INCONSISTENCIA_CONTABIL__GRAVA_INCONSISTENCIA()");
    EXPECT_EQ(value(b, "SELECT COUNT(*) FROM \"NOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO\""), "0")
        << "the collection of one session is not stored by another";
    exec(a, "SELECT NOVRA_FIS__PKG_INCONSISTENCIA_CONTABIL__GRAVA_INCONSISTENCIA()");
    EXPECT_EQ(value(a, "SELECT COUNT(*) FROM \"NOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO\""), "1");
}

TEST(ClausulaIn, TextValuesAreConvertedWithTheSessionFormats)
{
    plantdb_test::MemoryDb db;
    // This call has to come before the inserts, because the text values below are read with the
    // formats it sets: a comma as the decimal separator and dates written day/month/year.
    exec(db, "SELECT NOVRA__SET_NLS_PARAMETERS()");
    // What InsereClausulaIn sends: the key as a number, the value as text.
    exec(db, "INSERT INTO \"NOVRA.CLAUSULA_IN\"(CHAVE, NUMERO) VALUES (2, '15,5')");
    exec(db, "INSERT INTO \"NOVRA.CLAUSULA_IN\"(CHAVE, NUMERO) VALUES ('4', '1234')");
    // The day/month/year text becomes the day count that plantdb_test::days gives for the same
    // date.
    exec(db, "INSERT INTO \"NOVRA.CLAUSULA_IN\"(CHAVE, DATA) VALUES (5, '31/12/2026')");
    exec(db, "INSERT INTO \"NOVRA.CLAUSULA_IN\"(CHAVE, CARACTER) VALUES (3, 'E')");
    exec(db, "INSERT INTO \"NOVRA.CLAUSULA_IN\"(CHAVE, CARACTER) VALUES (3, 15)");

    EXPECT_EQ(value(db, "SELECT typeof(NUMERO) || ':' || NUMERO FROM \"NOVRA.CLAUSULA_IN\" WHERE CHAVE = 2"),
              "'real:15.5'");
    EXPECT_EQ(value(db, "SELECT typeof(CHAVE) || ':' || NUMERO FROM \"NOVRA.CLAUSULA_IN\" WHERE NUMERO = 1234"),
              "'integer:1234'");
    // value prints a whole float without decimals, so the day count compares equal whether it is
    // stored as an integer or as a real.
    EXPECT_EQ(value(db, "SELECT DATA FROM \"NOVRA.CLAUSULA_IN\" WHERE CHAVE = 5"),
              std::to_string(int(plantdb_test::days(2026, 12, 31))));
    // NUMERIC affinity keeps a whole day count as an integer; what matters is a number, not text.
    EXPECT_EQ(value(db, "SELECT typeof(DATA) IN ('integer', 'real') FROM \"NOVRA.CLAUSULA_IN\" WHERE CHAVE = 5"), "1");
    EXPECT_EQ(value(db, "SELECT COUNT(*) FROM \"NOVRA.CLAUSULA_IN\" WHERE CHAVE = 3 AND CARACTER IN ('E', '15')"),
              "2");
    // The IN sub-select of the stock queries finds the converted values.
    EXPECT_EQ(value(db, "SELECT 15.5 IN (SELECT NUMERO FROM \"NOVRA.CLAUSULA_IN\" WHERE CHAVE = 2)"), "1");

    // A text that is no number under the session's formats fails like Oracle and leaves no row.
    EXPECT_EQ(value(db, "INSERT INTO \"NOVRA.CLAUSULA_IN\"(CHAVE, NUMERO) VALUES (9, '15.5.1')").substr(0, 16),
              "ERROR: ORA-01722");
    // substr(0, 16) keeps "ERROR: " (7 characters) plus the 9-character ORA code. February 31 is
    // rejected as an invalid day.
    EXPECT_EQ(value(db, "INSERT INTO \"NOVRA.CLAUSULA_IN\"(CHAVE, DATA) VALUES (9, '31/02/2026')").substr(0, 16),
              "ERROR: ORA-01847");
    // Neither rejected insert left a row behind.
    EXPECT_EQ(value(db, "SELECT COUNT(*) FROM \"NOVRA.CLAUSULA_IN\" WHERE CHAVE = 9"), "0");

    // An update with text converts as well.
    exec(db, "UPDATE \"NOVRA.CLAUSULA_IN\" SET NUMERO = '0,25' WHERE CHAVE = 2");
    // The update reads '0,25' with the comma separator as well; value prints the real as 0.25.
    EXPECT_EQ(value(db, "SELECT NUMERO FROM \"NOVRA.CLAUSULA_IN\" WHERE CHAVE = 2"), "0.25");
}

TEST(ClausulaIn, WithoutSessionFormatsTheDefaultSeparatorIsThePoint)
{
    plantdb_test::MemoryDb db;
    // Without the NLS call the point is the separator: '15.5' converts, and '15,5' fails with
    // ORA-01722.
    exec(db, "INSERT INTO \"NOVRA.CLAUSULA_IN\"(CHAVE, NUMERO) VALUES (2, '15.5')");
    EXPECT_EQ(value(db, "SELECT NUMERO FROM \"NOVRA.CLAUSULA_IN\""), "15.5");
    EXPECT_EQ(value(db, "INSERT INTO \"NOVRA.CLAUSULA_IN\"(CHAVE, NUMERO) VALUES (2, '15,5')").substr(0, 16),
              "ERROR: ORA-01722");
}

TEST(PrepareConnection, IsIdempotentAndKeepsTheSession)
{
    plantdb_test::MemoryDb db;
    exec(db, "SELECT NOVRA__PKG_NOVRA__SET_EMPRESA(3)");
    exec(db, "INSERT INTO \"NOVRA.NOVRA_SESSION\"(NAME) VALUES ('x')");
    // Preparing twice more keeps the company set above, the session row and the single row of
    // DUAL.
    novra::plantdb::prepareConnection(db);
    novra::plantdb::prepareConnection(db);
    EXPECT_EQ(value(db, "SELECT NOVRA__PKG_NOVRA__GET_EMPRESA()"), "3");
    EXPECT_EQ(value(db, "SELECT COUNT(*) FROM \"NOVRA.NOVRA_SESSION\""), "1");
    EXPECT_EQ(value(db, "SELECT COUNT(*) FROM DUAL"), "1");
}

TEST_F(TwoSessions, ConnectionOpenedWhileLockedGetsItsSessionTablesWhenPreparedAgain)
{
    // T lives in the shared file. Connection a then holds an exclusive lock with an uncommitted
    // insert into it.
    exec(a, "CREATE TABLE T (X)");
    exec(a, "BEGIN EXCLUSIVE");
    exec(a, "INSERT INTO T VALUES (1)");
    sqlite3 *late = nullptr;
    // The open itself succeeds; only the session tables have to wait.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(dir.filePath(QStringLiteral("sessions.db"))).constData(), &late),
              SQLITE_OK);
    // With a zero busy timeout, the lock makes preparation fail at once instead of waiting.
    sqlite3_busy_timeout(late, 0);
    EXPECT_THROW(novra::plantdb::prepareConnection(late), std::runtime_error);
    exec(a, "COMMIT");
    // Once a commits, preparing again succeeds. The session tables exist and are empty, and T
    // shows a's committed row.
    novra::plantdb::prepareConnection(late);
    EXPECT_EQ(value(late, "SELECT COUNT(*) FROM \"NOVRA.CLAUSULA_IN\""), "0");
    EXPECT_EQ(value(late, "SELECT COUNT(*) FROM T"), "1");
    sqlite3_close(late);
}
