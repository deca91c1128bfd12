// The stock age "(TRUNC(SYSDATE) - TRUNC(d)) BETWEEN lo AND hi", which the
// server translation writes as a range on d: the same rows as the age itself
// at the day edges, with non-integer and NULL bounds and NULL dates, on both
// backends.
#include "SchemaOnBackend.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <cmath>
#include <memory>
#include <optional>
#include <set>

using namespace novra::db;

namespace {

// Server runs on the PostgreSQL connection (on_->pg()) and Embedded on SQLite (on_->lite()), with
// the same queries on both.
enum class Backend { Embedded, Server };

// One second as a fraction of a day. 1 - kSecond is the last second of today and -kSecond the last
// second of yesterday: the day edges the range must not shift.
constexpr double kSecond = 1.0 / 86400;

// Production instants as days after today's start; nullopt is a NULL date.
const std::optional<double> kDates[] = {
    0.0,     1 - kSecond,  -kSecond,  -1.0,      -3.0, -2 - kSecond, -3 - kSecond,
    1.0,     std::nullopt, -1.5,      -10.0,     -9 - kSecond,
};

// The BETWEEN bounds, bound to :I (low) and :F (high); nullopt binds NULL.
struct Bounds {
    std::optional<double> low, high;
};

// Covers empty ranges ({3, 1}), fractional bounds that take only whole ages inside them (0.5 ..
// 2.5 holds ages 1 and 2), NULL halves, and magnitudes far past any calendar date.
const Bounds kBounds[] = {
    {0, 0},      {1, 3},       {0.5, 2.5},     {1, 1},         {-1, 0},       {3, 1},          {std::nullopt, 3},
    {1, std::nullopt},         {std::nullopt, std::nullopt},   {-0.5, 0.5},   {2.9999, 3.0001}, {-5, 9999},
    {0.999, 0.999}, {-1e12, 1e12}, {1e12, 1e13}, {-1e13, -1e12},
};

// The age in whole days of a production instant, as Oracle counts it.
std::optional<double> age(const std::optional<double> &offset)
{
    if (!offset)
        return std::nullopt;
    // floor turns an instant into its day. -kSecond floors to -1, age 1; 1 - kSecond floors to 0,
    // age 0; -1.5 floors to -2, age 2.
    return -std::floor(*offset);
}

class StockAgeRange : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == Backend::Server) {
            NOVRA_REQUIRE_PG_SERVER();
            on_ = std::make_unique<novra_test::SchemaOnBackend>(true);
            // The server column uses the oracle.date type, the embedded one DATE, so each backend
            // stores the dates its own way.
            novra::plantdb::server::exec(on_->pg(), QStringLiteral("CREATE TABLE idade (id integer, data_producao oracle.date)"));
        } else {
            on_ = std::make_unique<novra_test::SchemaOnBackend>(false);
            ASSERT_EQ(sqlite3_exec(on_->lite(), "CREATE TABLE IDADE (ID INTEGER, DATA_PRODUCAO DATE)", nullptr, nullptr, nullptr),
                      SQLITE_OK);
        }
        // The table is created before attach, and every Query below names no connection.
        on_->attach();
    }
    void TearDown() override { on_.reset(); }

    // Reads the day start through the database itself, so the expected ages count from its clock
    // and not from the client's.
    static double today()
    {
        Query q;
        q.setSqlText(QStringLiteral("SELECT TRUNC(SYSDATE) HOJE FROM DUAL"));
        q.open();
        return q.field(0).asDateTime();
    }

    // Replaces the rows with one per kDates entry, with ID equal to its index, which the test loop
    // counts again with its own id. A NULL date binds a cleared parameter.
    void fill(double day)
    {
        Query q;
        // DELETE without FROM relies on the translation adding FROM.
        q.setSqlText(QStringLiteral("DELETE IDADE"));
        q.execSql();
        q.setSqlText(QStringLiteral("INSERT INTO IDADE (ID, DATA_PRODUCAO) VALUES (:ID, :D)"));
        int id = 0;
        for (const auto &d : kDates) {
            q.paramByName(QStringLiteral("ID")).setAsInteger(id++);
            if (d)
                q.paramByName(QStringLiteral("D")).setAsDateTime(day + *d);
            else
                q.paramByName(QStringLiteral("D")).clear();
            q.execSql();
        }
    }

    static std::set<int> ids(const QString &condition, const Bounds &b)
    {
        Query q;
        q.setSqlText(QStringLiteral("SELECT ID FROM IDADE V WHERE ") + condition + QStringLiteral(" ORDER BY ID"));
        for (const char *name : {"I", "F"}) {
            const auto &v = name[0] == 'I' ? b.low : b.high;
            if (v)
                q.paramByName(QLatin1String(name)).setAsFloat(*v);
            else
                q.paramByName(QLatin1String(name)).clear();
        }
        q.open();
        std::set<int> out;
        for (q.first(); !q.eof(); q.next())
            out.insert(q.field(0).asInteger());
        return out;
    }

    std::unique_ptr<novra_test::SchemaOnBackend> on_;
};

TEST_P(StockAgeRange, SameRowsAsTheAgeInDays)
{
    // "+ 0" keeps the age as an expression: the reference the range must match.
    const QString range = QStringLiteral("(TRUNC(SYSDATE) - TRUNC(V.DATA_PRODUCAO)) BETWEEN :I AND :F");
    const QString ageItself = QStringLiteral("(TRUNC(SYSDATE) - TRUNC(V.DATA_PRODUCAO)) + 0 BETWEEN :I AND :F");
    // NOT must return exactly the rows where the range is false and leave out those where it is
    // NULL, so this catches a rewrite that turns unknown into false.
    const QString negated = QStringLiteral("NOT ((TRUNC(SYSDATE) - TRUNC(V.DATA_PRODUCAO)) BETWEEN :I AND :F)");
    // A run that crosses midnight is taken again with the new day.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const double day = today();
        fill(day);
        for (const Bounds &b : kBounds) {
            std::set<int> expected, outside;
            int id = 0;
            for (const auto &d : kDates) {
                const auto a = age(d);
                // With an age and both bounds, BETWEEN is true or false: age 2 with 0.5 .. 2.5
                // goes to expected, age 3 to outside.
                if (a && b.low && b.high)
                    (*a >= *b.low && *a <= *b.high ? expected : outside).insert(id);
                else if (a && ((b.low && *a < *b.low) || (b.high && *a > *b.high)))
                    outside.insert(id);   // one half false: the whole is false
                ++id;
            }
            const std::set<int> got = ids(range, b), reference = ids(ageItself, b), notGot = ids(negated, b);
            // If midnight passed during these queries, the day used by fill is stale; the
            // remaining bounds are left to the next attempt.
            if (today() != day)
                break;
            const QString label = QStringLiteral("bounds %1 .. %2")
                                      .arg(b.low ? QString::number(*b.low) : QStringLiteral("NULL"),
                                           b.high ? QString::number(*b.high) : QStringLiteral("NULL"));
            EXPECT_EQ(got, expected) << label.toStdString();
            EXPECT_EQ(reference, expected) << label.toStdString();
            EXPECT_EQ(notGot, outside) << label.toStdString();
        }
        // Only a day change sends the loop round again, with a fresh fill.
        if (today() == day)
            return;
    }
}

// Names the instances Server and Embedded.
INSTANTIATE_TEST_SUITE_P(Backends, StockAgeRange, ::testing::Values(Backend::Embedded, Backend::Server),
                         [](const auto &info) { return info.param == Backend::Server ? "Server" : "Embedded"; });

} // namespace
