// Finding text as the pages print it: case and accents do not count, numbers
// are matched as formatted, each match is placed where its characters are
// drawn, and a page's matches come in reading order.
#include "platform/report/TextSearch.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace novra::report;

namespace {

using Spans = std::vector<std::pair<int, int>>;

QString u(const char *s) { return QString::fromUtf8(s); }

TextItem text(const char *s, QRectF rect, HAlign align = HAlign::Left,
              TextItem::Dynamic dynamic = TextItem::Dynamic::None)
{
    return TextItem{rect, u(s), internFont(FontStyle()), align, dynamic};
}

} // namespace

TEST(TextSearch, IgnoresCaseAndAccentsAndKeepsPunctuation)
{
    struct Case {
        const char *query;
        const char *text;
        Spans expected;   // (start, length) in the text
    };
    const std::vector<Case> cases = {
        {"acem", "Acém Bovino", {{0, 4}}},
        {"ACÉM", "acem", {{0, 4}}},
        {"coxão", "COXAO MOLE / Coxão duro", {{0, 5}, {13, 5}}},
        {"camara", "Total da câmara", {{9, 6}}},
        {"ção", "AÇÃO", {{1, 3}}},
        // A text written with a separate accent: the accent belongs to the match.
        {"acem", "Ace\xcc\x81m", {{0, 5}}},
        {"e", "Ace\xcc\x81m", {{2, 2}}},
        // Numbers as printed, thousands separator included.
        {"1.234", "11.234,500", {{1, 5}}},
        {"1.234,5", "1.234,500", {{0, 7}}},
        {"234,50", "1.234,500", {{2, 6}}},
        // A no-break space printed inside a number reads as a space.
        {"12 345", "12\xc2\xa0" "345", {{0, 6}}},
        // Matches do not overlap.
        {"aa", "aaaaa", {{0, 2}, {2, 2}}},
        {"fraldinha", "FRALDA", {}},
        {"picanha bovina", "PICANHA", {}},
    };
    std::vector<std::pair<int, int>> found;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.query) + " in " + c.text);
        TextPattern(u(c.query)).findIn(u(c.text), found);
        EXPECT_EQ(found, c.expected);
    }
    // Nothing to look for: an empty query, or one made only of accents.
    EXPECT_TRUE(TextPattern(QString()).isEmpty());
    EXPECT_TRUE(TextPattern(u("\xcc\x81")).isEmpty());
    TextPattern(QString()).findIn(u("anything"), found);
    EXPECT_TRUE(found.empty());
}

TEST(TextSearch, PlacesMatchesWhereTheyAreDrawnInReadingOrder)
{
    Page page;
    page.sizeMm = QSizeF(210, 297);
    // Listed out of reading order; the weight's row sits half a millimetre
    // above the product's, as fields of one band line often do.
    page.items.emplace_back(text("11.234,500", {150, 50, 40, 4}, HAlign::Right));        // 0
    page.items.emplace_back(LineItem{{0, 49}, {200, 49}});                               // 1
    page.items.emplace_back(text("Acém Bovino 1.234", {10, 50.5, 90, 4}));               // 2
    page.items.emplace_back(text("ACEM", {60, 20, 90, 4}, HAlign::Center));              // 3
    page.items.emplace_back(text("1.234", {10, 80, 40, 4}, HAlign::Right));              // 4
    page.items.emplace_back(text("Página 3 de %2", {150, 280, 45, 4}, HAlign::Right,
                                 TextItem::Dynamic::PageNOfM));                          // 5

    const std::vector<TextMatch> acem = TextPattern(u("acem")).find(page, 12);
    ASSERT_EQ(acem.size(), 2u);
    EXPECT_EQ(acem[0].item, 3);   // the upper row first
    EXPECT_EQ(acem[1].item, 2);
    // A centred text that matches whole is centred in its box.
    EXPECT_NEAR(acem[0].rectMm.center().x(), 60 + 90 / 2.0, 0.01);
    // A left-aligned text starts at its box's left edge, on the box's top.
    EXPECT_NEAR(acem[1].rectMm.left(), 10, 1e-9);
    EXPECT_NEAR(acem[1].rectMm.top(), 50.5, 1e-9);
    EXPECT_GT(acem[1].rectMm.width(), 0);
    EXPECT_GT(acem[1].rectMm.height(), 0);

    const std::vector<TextMatch> number = TextPattern(u("1.234")).find(page, 12);
    ASSERT_EQ(number.size(), 3u);
    // One row, left to right, though the right-hand text sits higher; then the row below.
    EXPECT_EQ(number[0].item, 2);
    EXPECT_EQ(number[1].item, 0);
    EXPECT_EQ(number[2].item, 4);
    // Inside a right-aligned figure: after its first digit, before its decimals.
    const QRectF inFigure = number[1].rectMm;
    EXPECT_GT(inFigure.left(), 150);
    EXPECT_LT(inFigure.right(), 190 - 1);
    // A right-aligned text that matches whole ends at its box's right edge.
    EXPECT_NEAR(number[2].rectMm.right(), 50, 0.01);
    EXPECT_EQ(number[1].start, 1);
    EXPECT_EQ(number[1].length, 5);

    // Page-count texts are searched as drawn: "?" until the count is known.
    struct Count {
        const char *query;
        int pageCount;
        int expected;
    };
    for (const Count &c : {Count{"de 12", 12, 1}, Count{"de 12", 0, 0}, Count{"3 de ?", 0, 1}, Count{"pagina 3", 0, 1}}) {
        SCOPED_TRACE(std::string(c.query) + " / " + std::to_string(c.pageCount));
        const TextPattern pattern(u(c.query));
        EXPECT_EQ(pattern.count(page, c.pageCount), c.expected);
        EXPECT_EQ(int(pattern.find(page, c.pageCount).size()), c.expected);
    }
}
