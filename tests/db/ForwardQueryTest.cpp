// A forward-only query reads its rows as the cursor moves and holds only a
// window behind the current row.
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

using namespace novra::db;

namespace {

constexpr int kRows = 5000;
constexpr int kWindow = 16;
// The window behind the current row, the current row, the one read last.
constexpr int kMostHeld = kWindow + 2;

// N(I, GRUPO, NOME, FRACAO): I from 1 to kRows; FRACAO is a whole number
// until row 4000, then has a fraction (the values tell its type).
class ForwardQuery : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_EQ(sqlite3_open(dir_.filePath(QStringLiteral("f.db")).toUtf8().constData(), &host_), SQLITE_OK);
        exec("CREATE TABLE N(I INTEGER PRIMARY KEY, GRUPO INTEGER, NOME TEXT);"
             "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 5000)"
             " INSERT INTO N SELECT i, i / 100, 'linha ' || i FROM s;");
        db_ = std::make_unique<Database>(QStringLiteral("Data_Base"));
        db_->attach(host_);
        q_.setSqlText(QStringLiteral("SELECT I, GRUPO, NOME, CASE WHEN I > 4000 THEN I + 0.5 ELSE I END FRACAO "
                                     "FROM N WHERE I >= :DESDE ORDER BY I"));
        q_.paramByName(QStringLiteral("DESDE")).setAsInteger(1);
        q_.setForwardOnly(true, kWindow);
    }
    void TearDown() override
    {
        q_.close();
        db_.reset();
        sqlite3_close(host_);
    }
    void exec(const char *sql)
    {
        char *err = nullptr;
        ASSERT_EQ(sqlite3_exec(host_, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    }
    int current() { return q_.fieldByName(QStringLiteral("I")).asInteger(); }
    bool statementsPending() { return sqlite3_next_stmt(host_, nullptr) != nullptr; }

    QTemporaryDir dir_;
    sqlite3 *host_ = nullptr;
    std::unique_ptr<Database> db_;
    Query q_;
};

TEST_F(ForwardQuery, WalksEveryRowHoldingOnlyTheWindow)
{
    q_.open();
    EXPECT_EQ(q_.rowsHeld(), 1);                 // the first row only
    EXPECT_GT(q_.recordCount(), 0);
    EXPECT_TRUE(statementsPending());
    long long sum = 0;
    int rows = 0;
    int mostHeld = 0;
    for (q_.first(); !q_.eof(); q_.next()) {
        sum += current();
        ++rows;
        mostHeld = std::max(mostHeld, db_->rowsHeld());
        ASSERT_EQ(q_.recNo(), rows - 1);
    }
    EXPECT_EQ(rows, kRows);
    EXPECT_EQ(sum, 1LL * kRows * (kRows + 1) / 2);
    EXPECT_EQ(q_.recordCount(), kRows);
    EXPECT_LE(mostHeld, kMostHeld);
    EXPECT_LE(q_.peakRowsHeld(), kMostHeld);
    EXPECT_EQ(current(), kRows);                 // stays on the last row
    EXPECT_FALSE(statementsPending());           // let go at the end: no lock kept
    EXPECT_EQ(q_.rewinds(), 0);
}

TEST_F(ForwardQuery, GoesBackInTheWindowFreelyAndFurtherByRunningAgain)
{
    q_.paramByName(QStringLiteral("DESDE")).setAsInteger(11);
    q_.open();
    q_.paramByName(QStringLiteral("DESDE")).setAsInteger(999);   // a later change is not this open's
    q_.moveTo(100);
    EXPECT_EQ(current(), 111);
    struct Case {
        const char *what;
        std::function<void(Query &)> move;
        int row;            // expected value of I
        int rewinds;
    } cases[] = {
        {"back inside the window", [](Query &q) { q.moveTo(90); }, 101, 0},
        {"forward again", [](Query &q) { q.moveTo(100); }, 111, 0},
        {"prior", [](Query &q) { q.prior(); }, 110, 0},
        {"back past the window", [](Query &q) { q.moveTo(3); }, 14, 1},
        {"far ahead", [](Query &q) { q.moveTo(4000); }, 4011, 1},
        {"first", [](Query &q) { q.first(); }, 11, 2},
        {"last", [](Query &q) { q.last(); }, kRows, 2},
        {"beyond the end stays on the last", [](Query &q) { q.moveTo(kRows * 2); }, kRows, 2},
    };
    for (const Case &c : cases) {
        c.move(q_);
        EXPECT_EQ(current(), c.row) << c.what;
        EXPECT_EQ(q_.rewinds(), c.rewinds) << c.what;
        EXPECT_LE(q_.rowsHeld(), kMostHeld) << c.what;
    }
    EXPECT_EQ(q_.recordCount(), kRows - 10);
    EXPECT_THROW(q_.value(0, 0), DatabaseError);   // no longer held
}

// A walk left unfinished (a preview closed early) lets go of its statement
// and rows; any later move starts it over.
TEST_F(ForwardQuery, ReleasedWalkStartsOverOnTheNextMove)
{
    struct Case {
        const char *what;
        std::function<void(Query &)> move;
        int row;
    } cases[] = {
        {"next", [](Query &q) { q.next(); }, 102},
        {"back", [](Query &q) { q.moveTo(50); }, 51},
        {"first", [](Query &q) { q.first(); }, 1},
    };
    for (const Case &c : cases) {
        q_.close();
        q_.open();
        q_.moveTo(100);
        q_.release();
        EXPECT_FALSE(statementsPending()) << c.what;
        EXPECT_EQ(q_.rowsHeld(), 0) << c.what;
        EXPECT_TRUE(q_.fieldByName(QStringLiteral("I")).isNull()) << c.what;
        c.move(q_);
        EXPECT_EQ(current(), c.row) << c.what;
        EXPECT_EQ(q_.rewinds(), 1) << c.what;
    }
}

TEST_F(ForwardQuery, ColumnTypesFollowTheValuesAsTheyCome)
{
    q_.open();
    Field &fracao = q_.fieldByName(QStringLiteral("FRACAO"));
    EXPECT_EQ(q_.fieldByName(QStringLiteral("I")).dataType(), FieldType::Integer);
    EXPECT_EQ(fracao.dataType(), FieldType::Integer);
    q_.moveTo(4000);
    EXPECT_EQ(fracao.dataType(), FieldType::Float);
    EXPECT_DOUBLE_EQ(fracao.asFloat(), 4001.5);
}

TEST_F(ForwardQuery, EditsStayOnHeldRows)
{
    q_.open();
    q_.moveTo(5);
    q_.setFieldValue(QStringLiteral("NOME"), Variant::text(QStringLiteral("marcada")));
    q_.moveTo(10);
    q_.moveTo(5);
    EXPECT_EQ(q_.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("marcada"));
}

TEST_F(ForwardQuery, EmptyResultAndWhatCannotStream)
{
    q_.paramByName(QStringLiteral("DESDE")).setAsInteger(kRows + 1);
    q_.open();
    EXPECT_TRUE(q_.eof());
    EXPECT_EQ(q_.recordCount(), 0);
    EXPECT_TRUE(q_.fieldByName(QStringLiteral("I")).isNull());
    q_.next();
    q_.moveTo(3);
    q_.first();
    EXPECT_TRUE(q_.eof());
    EXPECT_FALSE(statementsPending());

    // A block runs whole before its rows are handed out; they read the same.
    Query block;
    block.setForwardOnly(true, 4);
    block.setSqlText(QStringLiteral("BEGIN DELETE N WHERE I > 20; END;"));
    block.execSql();
    Query rest;
    rest.setForwardOnly(true, 4);
    rest.setSqlText(QStringLiteral("SELECT COUNT(*) C FROM N"));
    rest.open();
    EXPECT_EQ(rest.fieldByName(QStringLiteral("C")).asInteger(), 20);

    // A statement that fails while being stepped fails the move that reads it.
    Query failing;
    failing.setForwardOnly(true, 4);
    failing.setSqlText(QStringLiteral("SELECT CASE WHEN I < 5 THEN I ELSE json('no') END V FROM N ORDER BY I"));
    failing.open();
    EXPECT_THROW(failing.moveTo(10), DatabaseError);
    Query failsAtOnce;
    failsAtOnce.setForwardOnly(true, 4);
    failsAtOnce.setSqlText(QStringLiteral("SELECT json('no') V FROM N"));
    EXPECT_THROW(failsAtOnce.open(), DatabaseError);
    EXPECT_FALSE(failsAtOnce.active());
}

} // namespace
