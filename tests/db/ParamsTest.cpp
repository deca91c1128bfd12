/*
 * Tests the named-parameter scanner and Query's parameter list. paramNames returns each distinct
 * name once, in the order it first appears, matching names without regard to case and keeping the
 * first spelling. toPositional turns each occurrence into ?n, where n is the position of its name
 * in that list. Quoted text is skipped but comments are scanned, and "::" collapses to one colon
 * without naming a parameter. Query keeps bound values by name when its SQL text is rebuilt, and
 * brings them back when a name returns.
 */
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/SqlParams.h"

#include <gtest/gtest.h>

using namespace novra::db;

namespace {

// sql is the input, names is the paramNames result, and positional is the toPositional result for
// the same text.
struct ScanCase {
    const char *sql;
    QStringList names;
    const char *positional;
};

class ParamScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ParamScan, FindsNamesOutsideQuotes)
{
    const ScanCase &c = GetParam();
    const QString sql = QString::fromUtf8(c.sql);
    EXPECT_EQ(paramNames(sql), c.names) << c.sql;
    EXPECT_EQ(toPositional(sql), QString::fromUtf8(c.positional)) << c.sql;
}

// In the second case X matches x, so both become ?1 and y becomes ?2. In the last cases ":=",
// "C:", a lone ":" and an unclosed quote (which swallows :P) give no name.
INSTANTIATE_TEST_SUITE_P(
    Rule, ParamScan,
    ::testing::Values(
        ScanCase{"WHERE A = :P_LINHA", {"P_LINHA"}, "WHERE A = ?1"},
        ScanCase{"A = :x AND B = :X AND C = :y", {"x", "y"}, "A = ?1 AND B = ?1 AND C = ?2"},
        ScanCase{"A = ':NOT_A' AND B = \":NOR\" AND C = :YES", {"YES"}, "A = ':NOT_A' AND B = \":NOR\" AND C = ?1"},
        ScanCase{"A = 'it''s :NO' AND B = :B", {"B"}, "A = 'it''s :NO' AND B = ?1"},
        ScanCase{"/* :IN_COMMENT */ -- :LINE\nX", {"IN_COMMENT", "LINE"}, "/* ?1 */ -- ?2\nX"},
        ScanCase{"TO_CHAR(D, 'HH24:MI') || '::' || X::Y", {}, "TO_CHAR(D, 'HH24:MI') || '::' || X:Y"},
        ScanCase{"/*P_X(R) AND V = ::P_X P_X(R)*/", {}, "/*P_X(R) AND V = :P_X P_X(R)*/"},
        ScanCase{"A = :1 AND B = :N$#2", {"1", "N$#2"}, "A = ?1 AND B = ?2"},
        ScanCase{"A := B, C: D, :", {}, "A := B, C: D, :"},
        ScanCase{"X = ':UNCLOSED AND :P", {}, "X = ':UNCLOSED AND :P"}));

// Names are matched without regard to case: P_DATA_INICIAL is bound through its lower-case
// spelling, and p_data_final through its upper-case one.
TEST(QueryParams, RebuildKeepsValuesByNameAndBringsHiddenOnesBack)
{
    Query q;
    q.setSqlText(QStringLiteral("SELECT 1 FROM DUAL WHERE A = :P_DATA_INICIAL AND B = :p_data_final AND C = :K"));
    ASSERT_EQ(q.paramCount(), 3);
    q.paramByName(QStringLiteral("p_data_inicial")).setAsInteger(10);
    q.paramByName(QStringLiteral("P_DATA_FINAL")).setAsString(QStringLiteral("x"));

    // Both names leave the text: the list shrinks, the values are kept aside.
    q.setSqlText(QStringLiteral("SELECT 1 FROM DUAL WHERE C = :K /* gone ::P_DATA_INICIAL */"));
    ASSERT_EQ(q.paramCount(), 1);
    EXPECT_EQ(q.findParam(QStringLiteral("P_DATA_INICIAL")), nullptr);
    EXPECT_THROW(q.paramByName(QStringLiteral("P_DATA_FINAL")), DatabaseError);

    // The order of the list follows the new text. The two returning names come back bound with
    // their earlier values, while NEW starts unbound.
    q.setSqlText(QStringLiteral("SELECT :P_DATA_FINAL, :P_DATA_INICIAL, :NEW FROM DUAL"));
    ASSERT_EQ(q.paramCount(), 3);
    EXPECT_EQ(q.params()[0].name, QStringLiteral("P_DATA_FINAL"));
    EXPECT_TRUE(q.params()[0].bound);
    EXPECT_EQ(q.params()[0].value, Variant::text(QStringLiteral("x")));
    EXPECT_EQ(q.params()[1].value, Variant::int32(10));
    EXPECT_FALSE(q.params()[2].bound);
}

// addSql keeps each line as given and joins the lines with "\n". clearSql also empties the
// parameter list.
TEST(QueryParams, LinesAreKeptAsGiven)
{
    Query q;
    q.addSql(QStringLiteral("SELECT *"));
    q.addSql(QStringLiteral("  FROM T WHERE A = :A"));
    EXPECT_EQ(q.sql().size(), 2);
    EXPECT_EQ(q.sqlText(), QStringLiteral("SELECT *\n  FROM T WHERE A = :A"));
    EXPECT_EQ(q.paramCount(), 1);
    q.clearSql();
    EXPECT_EQ(q.paramCount(), 0);
    EXPECT_TRUE(q.sql().isEmpty());
}

} // namespace
