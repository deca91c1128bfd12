#include "dbutil/SqlMarkers.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

using namespace U_NOVRA;
using novra::db::Query;
using novra::db::Variant;

namespace {

TEST(SubstituiTodos, ReplacesLeftToRightWithoutRescanning)
{
    struct Case {
        const char *text, *search, *repl, *expected;
    };
    // For ":::" with "::" the match at the start is replaced, scanning resumes after it where only
    // ":" is left, and the result is "::".
    const Case cases[] = {
        {"a:b:c", ":", "::", "a::b::c"},
        {"a::b", "::", ":", "a:b"},
        {":::", "::", ":", "::"},          // occurrences do not overlap
        {"aaa", "a", "aa", "aaaaaa"},      // replacements are not searched again
        {"abc", "", "x", "abc"},           // empty search: unchanged
        {"ABC abc", "abc", "x", "ABC x"},  // case-sensitive
        {"", "a", "b", ""},
    };
    // The message names the text and search string, since all cases share one loop.
    for (const Case &c : cases)
        EXPECT_EQ(SubstituiTodos(QString::fromUtf8(c.text), QString::fromUtf8(c.search), QString::fromUtf8(c.repl)),
                  QString::fromUtf8(c.expected))
            << c.text << " / " << c.search;
}

// A template line switched on: the condition sits between the start and end markers and :P_LINHA
// is a live parameter.
const QString kLinha = QStringLiteral("/*P_LINHA(I)*/ AND V.SEQUENCIAL_LINHA         = :P_LINHA /*P_LINHA(F)*/");
const QString kLinhaOff = QStringLiteral("/*P_LINHA(R) AND V.SEQUENCIAL_LINHA         = ::P_LINHA P_LINHA(R)*/");

TEST(MarcaTrechosSQL, SwitchesTheTemplateLineOffAndBack)
{
    Query q;
    q.setSqlText(QStringLiteral("SELECT * FROM V\nWHERE 1 = 1\n") + kLinha);
    // The parameter is found only while its segment is on.
    ASSERT_NE(q.findParam(QStringLiteral("P_LINHA")), nullptr);
    MarcaTrechosSQL(q, {QStringLiteral("P_LINHA")}, false);
    EXPECT_EQ(q.sql().last(), kLinhaOff);
    EXPECT_EQ(q.findParam(QStringLiteral("P_LINHA")), nullptr);
    MarcaTrechosSQL(q, {QStringLiteral("P_LINHA")}, false);   // twice: no change
    EXPECT_EQ(q.sql().last(), kLinhaOff);
    MarcaTrechosSQL(q, {QStringLiteral("P_LINHA")}, true);
    EXPECT_EQ(q.sql().last(), kLinha);
    MarcaTrechosSQL(q, {QStringLiteral("P_LINHA")}, true);
    EXPECT_EQ(q.sql().last(), kLinha);
    // Switching never adds or removes lines; the text stays three lines.
    EXPECT_EQ(q.sql().size(), 3);
}

TEST(MarcaTrechosSQL, HiddenParametersComeBackWithTheirValues)
{
    Query q;
    q.setSql({QStringLiteral("SELECT * FROM V WHERE V.X = :FILTRA_SIF"),
              QStringLiteral("/*P_DATA(I)*/ AND V.DATA_PRODUCAO BETWEEN :P_DATA_INICIAL AND :P_DATA_FINAL /*P_DATA(F)*/"),
              QStringLiteral("/*P_DATA_BASE(I)*/ AND V.DATA_BASE <= :P_DATA_BASE /*P_DATA_BASE(F)*/"),
              QStringLiteral("/*P_DATA_EMBALAGEM(I)*/ AND V.DATA_EMBALAGEM >= :P_DATA_EMBALAGEM /*P_DATA_EMBALAGEM(F)*/")});
    // Values set before switching off must survive while the parameters are hidden.
    q.paramByName(QStringLiteral("P_DATA_INICIAL")).setAsDateTime(45000);
    q.paramByName(QStringLiteral("P_DATA_FINAL")).setAsDateTime(45010);

    MarcaTrechosSQL(q, {QStringLiteral("P_DATA")}, false);
    QStringList names;
    for (const auto &p : q.params())
        names << p.name;
    // Only the two parameters inside the P_DATA segment are gone; the rest stay in text order.
    EXPECT_EQ(names, (QStringList{"FILTRA_SIF", "P_DATA_BASE", "P_DATA_EMBALAGEM"}));
    // The longer names that start with P_DATA are untouched.
    EXPECT_TRUE(q.sql().at(2).startsWith(QStringLiteral("/*P_DATA_BASE(I)*/")));
    EXPECT_TRUE(q.sql().at(3).startsWith(QStringLiteral("/*P_DATA_EMBALAGEM(I)*/")));

    MarcaTrechosSQL(q, {QStringLiteral("P_DATA")}, true);
    EXPECT_EQ(q.paramByName(QStringLiteral("P_DATA_INICIAL")).value, Variant::dateTime(45000));
    EXPECT_EQ(q.paramByName(QStringLiteral("P_DATA_FINAL")).value, Variant::dateTime(45010));
    EXPECT_TRUE(q.paramByName(QStringLiteral("P_DATA_FINAL")).bound);
    // Five again: FILTRA_SIF, the two restored dates and the two untouched ones.
    EXPECT_EQ(q.paramCount(), 5);
}

TEST(MarcaTrechosSQL, SwitchesEverySegmentOfANameAndIgnoresBrokenPairs)
{
    const QString three = QStringLiteral("A /*N(I)*/x=:a/*N(F)*/ B /*N(I)*/y=:b/*N(F)*/ C\n/*N(I)*/z=:c/*N(F)*/");
    // Each of the three pairs is switched, including the one on the second line.
    EXPECT_EQ(marcaTrechosTexto(three, {QStringLiteral("N")}, false),
              QStringLiteral("A /*N(R)x=::aN(R)*/ B /*N(R)y=::bN(R)*/ C\n/*N(R)z=::cN(R)*/"));
    // Off and then on gives back the input exactly.
    EXPECT_EQ(marcaTrechosTexto(marcaTrechosTexto(three, {QStringLiteral("N")}, false), {QStringLiteral("N")}, true),
              three);

    const QString unchanged[] = {
        QStringLiteral("A /*M(I)*/ x = :a /*M(F)*/"),      // another name
        QStringLiteral("A /*N(I)*/ x = :a"),               // start without end
        QStringLiteral("A x = :a /*N(F)*/"),               // end without start
        QStringLiteral("A /*N(F)*/ x = :a /*N(I)*/"),      // end before start
    };
    for (const QString &t : unchanged)
        EXPECT_EQ(marcaTrechosTexto(t, {QStringLiteral("N"), QStringLiteral("OUTRO")}, false), t);

    // Several names in one call, in the order given.
    const QString two = QStringLiteral("/*A(I)*/:x/*A(F)*/ /*B(I)*/:y/*B(F)*/");
    // Both segments end up off even though the name listed first belongs to the later segment.
    EXPECT_EQ(marcaTrechosTexto(two, {QStringLiteral("B"), QStringLiteral("A")}, false),
              QStringLiteral("/*A(R)::xA(R)*/ /*B(R)::yB(R)*/"));
}

} // namespace
