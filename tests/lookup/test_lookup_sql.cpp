// Statement text of the lookup dialogs: the search comparison, the quoting
// of column names, the marker lines and the free-form sort rewrite.
#include "lookup/LookupSql.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace novra::lookup;

// Each case passes one operator and a raw value to predicate and checks both outputs: the
// comparison text, which names only the bind :VALOR_PESQUISA, and the pattern to bind. The value
// is trimmed and lands only in the pattern, so "  boi " under Contendo gives "%boi%", Iniciado
// adds only a trailing "%", Finalizado only a leading one, and the six comparison operators pass
// the trimmed value through as it is.
TEST(LookupSql, PredicateByOperatorTrimsAndNeverEmbedsTheValue)
{
    struct Case { const char *op; const char *value; const char *comparison; const char *pattern; };
    // An empty value under Contendo still yields "%%", and a value holding quotes and OR is kept
    // verbatim in the pattern while the comparison text stays "= :VALOR_PESQUISA".
    const Case cases[] = {
        {"Contendo", "  boi ", "LIKE :VALOR_PESQUISA", "%boi%"},
        {"Iniciado", "boi", "LIKE :VALOR_PESQUISA", "boi%"},
        {"Finalizado", "boi", "LIKE :VALOR_PESQUISA", "%boi"},
        {"=", " 10 ", "= :VALOR_PESQUISA", "10"},
        {"<", "10", "< :VALOR_PESQUISA", "10"},
        {"<=", "10", "<= :VALOR_PESQUISA", "10"},
        {">", "10", "> :VALOR_PESQUISA", "10"},
        {">=", "10", ">= :VALOR_PESQUISA", "10"},
        {"<>", "10", "<> :VALOR_PESQUISA", "10"},
        {"Contendo", "", "LIKE :VALOR_PESQUISA", "%%"},
        {"=", "x' OR '1'='1", "= :VALOR_PESQUISA", "x' OR '1'='1"},
    };
    for (const Case &c : cases) {
        const Predicate p = predicate(QString::fromUtf8(c.op), QString::fromUtf8(c.value));
        EXPECT_EQ(p.comparison, QString::fromUtf8(c.comparison)) << c.op;
        EXPECT_EQ(p.pattern, QString::fromUtf8(c.pattern)) << c.op << " " << c.value;
    }
    // An operator outside the known set raises std::invalid_argument instead of being turned into
    // statement text.
    EXPECT_THROW(predicate(QStringLiteral("; DROP"), QStringLiteral("x")), std::invalid_argument);
}

// The two lists put the three text operators in a different order at the front; from index 3 on
// they must hold the same entries in the same order.
TEST(LookupSql, OperatorListsDifferInTheirFirstEntries)
{
    EXPECT_EQ(operatorsStartingWithIniciado().mid(0, 3),
              (QStringList{QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo")}));
    EXPECT_EQ(operatorsStartingWithContendo().mid(0, 3),
              (QStringList{QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado")}));
    EXPECT_EQ(operatorsStartingWithIniciado().mid(3), operatorsStartingWithContendo().mid(3));
}

// The column name is wrapped in double quotes with each inner double quote doubled, so Razão
// "Social" becomes "Razão ""Social""". Upper and Lower wrap the quoted column in that function and
// fold the pattern the same way, non-ASCII letters included (Açougue gives AÇOUGUE or açougue);
// Identical leaves column and pattern untouched.
TEST(LookupSql, SearchConditionQuotesTheColumnAndAppliesTheCaseMode)
{
    struct Case { CaseMode mode; const char *line; const char *pattern; };
    const Case cases[] = {
        {CaseMode::Upper, "WHERE Upper(\"Razão \"\"Social\"\"\") LIKE :VALOR_PESQUISA", "%AÇOUGUE%"},
        {CaseMode::Lower, "WHERE Lower(\"Razão \"\"Social\"\"\") LIKE :VALOR_PESQUISA", "%açougue%"},
        {CaseMode::Identical, "WHERE \"Razão \"\"Social\"\"\" LIKE :VALOR_PESQUISA", "%Açougue%"},
    };
    for (const Case &c : cases) {
        const SearchCondition s = searchCondition(QStringLiteral("Razão \"Social\""), QStringLiteral("Contendo"),
                                                  QStringLiteral("Açougue"), c.mode);
        EXPECT_EQ(s.line, QString::fromUtf8(c.line));
        EXPECT_EQ(s.pattern, QString::fromUtf8(c.pattern));
    }
}

TEST(LookupSql, SearchAndSortReplaceEachOtherIndependently)
{
    // The statement is nested as a subquery, followed by the where marker, the order marker, and
    // the sort column, which is trimmed from " B " and quoted in the ORDER BY line.
    QStringList lines = wrapStatement(QStringLiteral("select a \"A\" from t"), QStringLiteral(" B "));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("SELECT * FROM ("), QStringLiteral("select a \"A\" from t"),
                                  QStringLiteral(")"), kWhereMarker, kOrderByMarker, QStringLiteral("ORDER BY \"B\"")}));

    ASSERT_TRUE(replaceSearch(lines, QStringLiteral("WHERE \"A\" = :VALOR_PESQUISA")));
    // A second search replaces the first condition instead of adding to it, so filtering for WHERE
    // "A" finds one line, and ORDER BY is still the last line.
    ASSERT_TRUE(replaceSearch(lines, QStringLiteral("WHERE \"A\" < :VALOR_PESQUISA")));
    EXPECT_EQ(lines.filter(QStringLiteral("WHERE \"A\"")), QStringList{QStringLiteral("WHERE \"A\" < :VALOR_PESQUISA")});
    EXPECT_EQ(lines.last(), QStringLiteral("ORDER BY \"B\""));

    ASSERT_TRUE(replaceSort(lines, QStringLiteral("A")));
    // Setting the same sort twice also leaves a single ORDER BY line, and the condition stays
    // between the two markers.
    ASSERT_TRUE(replaceSort(lines, QStringLiteral("A")));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("SELECT * FROM ("), QStringLiteral("select a \"A\" from t"),
                                  QStringLiteral(")"), kWhereMarker, QStringLiteral("WHERE \"A\" < :VALOR_PESQUISA"),
                                  kOrderByMarker, QStringLiteral("ORDER BY \"A\"")}));

    // Extra lines (the active-flag filter) stay with the condition, ahead of the sort.
    ASSERT_TRUE(replaceSearch(lines, QStringLiteral("WHERE 1=1"), {QStringLiteral(" AND ATIVO = 1 ")}));
    // The extra line passed with the condition must survive the later sort change and stay ahead
    // of the order marker.
    ASSERT_TRUE(replaceSort(lines, QStringLiteral("B")));
    EXPECT_TRUE(lines.contains(QStringLiteral(" AND ATIVO = 1 ")));
    EXPECT_LT(lines.indexOf(QStringLiteral(" AND ATIVO = 1 ")), lines.indexOf(kOrderByMarker));

    QStringList noMarkers{QStringLiteral("select 1")};
    // A list without marker lines makes both replacements return false and leaves the list as it
    // was.
    EXPECT_FALSE(replaceSearch(noMarkers, QStringLiteral("WHERE x")));
    EXPECT_FALSE(replaceSort(noMarkers, QStringLiteral("x")));
    EXPECT_EQ(noMarkers, QStringList{QStringLiteral("select 1")});
}

TEST(LookupSql, ReportLayoutWrapsWithAnAlias)
{
    // The report form selects T.* from a subquery aliased T and has no ORDER BY line until a sort
    // is set.
    EXPECT_EQ(wrapReportStatement(QStringLiteral("select 1 x from dual")),
              (QStringList{QStringLiteral("SELECT T.*  FROM ("), QStringLiteral("select 1 x from dual"),
                           QStringLiteral(") T "), kWhereMarker, kOrderByMarker}));
}

TEST(LookupSql, FreeFormSortTogglesAndDropsAnExactOrder)
{
    struct Case { const char *before; const char *column; const char *after; };
    const Case cases[] = {
        {"select a from t\n", "A", "select a from t\n order by \"A\" ASC /* ORDER ASC */"},
        {"select a from t order by \"A\" ASC /* ORDER ASC */\n", "A",
         "select a from t  order by \"A\" DESC /* ORDER DESC */"},
        {"select a from t order by \"A\" DESC /* ORDER DESC */\n", "A",
         "select a from t  order by \"A\" ASC /* ORDER ASC */"},
        {"select a from t WHERE a like :WordSearch\nORDER BY b\n", "A",
         "select a from t  where a like :WordSearch order by \"A\" ASC /* ORDER ASC */"},
        {"select a from t where a > 1\n", "B", "select a from t  where a > 1 order by \"B\" ASC /* ORDER ASC */"},
        // An order that is exactly the quoted column is dropped.
        {"select a from t order by \"A\"\n", "A", "select a from t "},
        // The first "where" of a sub-statement takes the rest with it.
        {"select * from (select a from t where a > 1 order by a) x\n", "A",
         "select * from (select a from t  where a > 1 order by \"A\" ASC /* ORDER ASC */"},
    };
    // On a mismatch the input statement is printed to identify the case.
    for (const Case &c : cases)
        EXPECT_EQ(toggledOrderStatement(QString::fromUtf8(c.before), QString::fromUtf8(c.column)),
                  QString::fromUtf8(c.after))
            << c.before;
}
