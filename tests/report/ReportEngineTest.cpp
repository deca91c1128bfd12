// Generation into the page model: bands, groups, sums, sub-reports, page
// breaks, and the moments events run.
#include "ReportTestSupport.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/PagePainter.h"
#include "platform/report/ReportGenerator.h"
#include <QFontMetricsF>
#include <array>
#include <functional>
#include <QHash>
#include <gtest/gtest.h>

using namespace novra::report;
using namespace reporttest;
using novra::db::Variant;

namespace {

// Group A: three rows (PESO 1.5 + 2.25 + 2.25), group B: two rows (10 + 0.5).
MemoryPipeline salesPipeline()
{
    // Builds in-memory reports (bands, groups, calculated fields, sub-reports and events) over
    // MemoryPipeline rows, generates them into pages and checks the placed items, their text,
    // position and page. Most tests go through the shared generate helper; a few drive
    // ReportGenerator directly with a KeepPages sink to read the page count or see how it stops.
    // Pipelines and bands are linked by pointer or reference, so each pipeline must outlive the
    // generation that reads it. Events are lambdas that capture locals by reference and run while
    // generation advances the pipeline, so they read the current row. Positions are millimetres,
    // with 6.35 mm default margins on an A4 portrait page of 210 by 297 mm unless a test sets
    // otherwise.
    MemoryPipeline p({QStringLiteral("GRUPO"), QStringLiteral("ITEM"), QStringLiteral("PESO")});
    p.addRow({txt("A"), txt("a1"), num(1.5)});
    p.addRow({txt("A"), txt("a2"), num(2.25)});
    p.addRow({txt("A"), txt("a3"), num(2.25)});
    p.addRow({txt("B"), txt("b1"), num(10)});
    p.addRow({txt("B"), txt("b2"), num(0.5)});
    return p;
}

// Group A sums 1.5 + 2.25 + 2.25 = 6 and group B sums 10 + 0.5 = 10.5, so each footer shows only
// its own group's rows. The summary total has no reset group and runs over all five rows, giving
// 16.5.
TEST(ReportEngine, GroupSumsResetAtEachBreakAndFooterSeesTheClosingGroup)
{
    MemoryPipeline pipe = salesPipeline();
    Report r(QStringLiteral("ppSales"));
    r.pipeline = &pipe;
    Group &g = r.addGroup(QStringLiteral("ppGroup1"), QStringLiteral("GRUPO"));
    g.header().heightMm = 5;
    g.header().add<DBText>(QStringLiteral("txtGrupo"), {0, 0, 30, 4}).dataField = QStringLiteral("GRUPO");
    r.detail().heightMm = 5;
    r.detail().add<DBText>(QStringLiteral("txtItem"), {0, 0, 30, 4}).dataField = QStringLiteral("ITEM");
    auto &peso = r.detail().add<DBText>(QStringLiteral("txtPeso"), {40, 0, 30, 4});
    peso.dataField = QStringLiteral("PESO");
    peso.displayFormat = QStringLiteral("#,0.000;-#,0.000");
    g.footer().heightMm = 5;
    auto &soma = g.footer().add<DBCalc>(QStringLiteral("calcGrupo"), {40, 0, 30, 4});
    soma.dataField = QStringLiteral("PESO");
    // Tying the calc to g makes it start again from zero when GRUPO changes; without it, B's
    // footer would show 16,500 like the total.
    soma.resetGroup = &g;
    soma.displayFormat = QStringLiteral("#,0.000;-#,0.000");
    auto &conta = g.footer().add<DBCalc>(QStringLiteral("calcConta"), {80, 0, 20, 4});
    // Count counts rows rather than adding PESO: three rows for A and two for B. The format
    // "Itens: 0" keeps the words as literal text in front of the number.
    conta.calcType = CalcType::Count;
    conta.dataField = QStringLiteral("ITEM");
    conta.resetGroup = &g;
    conta.displayFormat = QStringLiteral("Itens: 0");
    QStringList footerSaw;
    // The capture is by reference, so the lambda reads whatever row the pipeline holds when the
    // footer prints. The expectation below shows the pipeline has not yet moved to the next
    // group's first row at that moment.
    g.footer().beforePrint = [&](Band &) {
        footerSaw << pipe.value(QStringLiteral("GRUPO")).toString() + QLatin1Char('/') + pipe.value(QStringLiteral("ITEM")).toString();
    };
    r.summary().heightMm = 5;
    auto &total = r.summary().add<DBCalc>(QStringLiteral("calcTotal"), {40, 0, 30, 4});
    total.dataField = QStringLiteral("PESO");
    total.displayFormat = QStringLiteral("Total:,0.000");

    // Each expected entry joins the texts printed on one line with spaces, so "6,000 Itens: 3" is
    // the sum and the count of the same footer line. The format prints a decimal comma.
    const QStringList lines = lineList(generate(r));
    EXPECT_EQ(lines, QStringList({"A", "a1 1,500", "a2 2,250", "a3 2,250", "6,000 Itens: 3",
                                  "B", "b1 10,000", "b2 0,500", "10,500 Itens: 2", "Total:16,500"}));
    // The footer's event runs on the last row of the group it closes.
    EXPECT_EQ(footerSaw, QStringList({"A/a3", "B/b2"}));
}

// Each detail row whose band gives keys becomes a link over the row's
// region with that row's keys, on the page where the row printed; a row
// without keys, headers and footers are no links.
TEST(ReportEngine, DetailRowsBecomeLinksWithTheirRowsKeys)
{
    MemoryPipeline pipe = salesPipeline();
    Report r(QStringLiteral("ppSales"));
    r.pipeline = &pipe;
    r.margins.top = 10;
    r.pageHeader().heightMm = 12;
    r.pageHeader().add<Label>(QStringLiteral("lblTitulo"), {0, 0, 60, 5}).caption = QStringLiteral("Vendas");
    Group &g = r.addGroup(QStringLiteral("ppGroup1"), QStringLiteral("GRUPO"));
    g.header().heightMm = 5;
    r.detail().heightMm = 130;   // two rows a page
    r.detail().add<DBText>(QStringLiteral("txtItem"), {0, 0, 30, 4}).dataField = QStringLiteral("ITEM");
    // Returning an empty key list for a2 is how a printed row opts out of being a link. That
    // leaves four links from five rows, and a2 is the row missing from the expected list.
    r.detail().linkKeys = [&](Band &) {
        if (pipe.value(QStringLiteral("ITEM")).toString() == QLatin1String("a2"))
            return std::vector<Variant>{};
        return std::vector<Variant>{pipe.value(QStringLiteral("GRUPO")), pipe.value(QStringLiteral("PESO"))};
    };
    const std::vector<Page> pages = generate(r);
    struct Seen {
        int page;
        QString keys;
        QString text;
    };
    std::vector<Seen> seen;
    // For each link, the texts whose centres fall inside its rectangle are collected. This shows
    // that the link covers the row that produced its keys and not a neighbour.
    for (const Page &p : pages)
        for (const RowLink &link : p.links) {
            QString text;
            for (const PageItem &item : p.items)
                if (const auto *t = std::get_if<TextItem>(&item); t && link.rect.contains(t->rect.center()))
                    text += t->text;
            // The link spans the whole 130 mm band and the full width between the margins, not
            // just the 30 mm text box inside it.
            EXPECT_NEAR(link.rect.height(), 130, 1e-6);
            EXPECT_NEAR(link.rect.left(), r.margins.left, 1e-6);
            EXPECT_NEAR(link.rect.right(), p.sizeMm.width() - r.margins.right, 1e-6);
            seen.push_back({p.number, link.keys.at(0).toString() + QLatin1Char('/') + link.keys.at(1).toString(), text});
        }
    ASSERT_EQ(seen.size(), 4u);
    // The keys are GRUPO and PESO turned to text, so PESO 1.5 shows as "1,5" and 10 as "10". The
    // text column confirms that a2, the row without keys, was skipped.
    const std::vector<std::array<QString, 2>> want = {{"A/1,5", "a1"}, {"A/2,25", "a3"}, {"B/10", "b1"}, {"B/0,5", "b2"}};
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(seen[i].keys, want[i][0]) << i;
        EXPECT_EQ(seen[i].text, want[i][1]) << i;
    }
    // The rows are spread over pages: each link is on its own row's page.
    EXPECT_LT(seen.front().page, seen.back().page);
}

// The third row keeps the inner key e2 but changes the outer key. The inner group must still close
// and reopen, so gE's sum for that row is 4 and not 2 + 4. gD closes after gE with 1 + 2 = 3, then
// with 4.
TEST(ReportEngine, NestedGroupsCloseInnerFirstAndReopenBothOnOuterBreak)
{
    MemoryPipeline pipe({QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("V")});
    pipe.addRow({txt("d1"), txt("e1"), num(1)});
    pipe.addRow({txt("d1"), txt("e2"), num(2)});
    pipe.addRow({txt("d2"), txt("e2"), num(4)});   // same inner key, new outer key
    Report r;
    r.pipeline = &pipe;
    Group &outer = r.addGroup(QStringLiteral("gD"), QStringLiteral("D"));
    Group &inner = r.addGroup(QStringLiteral("gE"), QStringLiteral("E"));
    for (Group *g : {&outer, &inner}) {
        g->header().heightMm = 4;
        g->header().add<Label>(g->name + QStringLiteral("h"), {0, 0, 20, 4}).caption = g->name + QStringLiteral("[");
        g->footer().heightMm = 4;
        auto &c = g->footer().add<DBCalc>(g->name + QStringLiteral("f"), {0, 0, 20, 4});
        c.dataField = QStringLiteral("V");
        c.resetGroup = g;
        // The quoted part is literal text in front of the digit, so the footer of gE over the
        // values 1 and 2... prints "gE] 1", and gD's footer over 1 + 2 prints "gD] 3".
        c.displayFormat = QStringLiteral("'") + g->name + QStringLiteral("] '0");
    }
    r.detail().heightMm = 4;
    r.detail().add<DBText>(QStringLiteral("v"), {0, 0, 20, 4}).dataField = QStringLiteral("V");
    EXPECT_EQ(textList(generate(r)), QStringList({"gD[", "gE[", "1", "gE] 1", "gE[", "2", "gE] 2", "gD] 3",
                                                  "gD[", "gE[", "4", "gE] 4", "gD] 4"}));
}

// Trace of the four rows. Row 1 leaves QTDE 0 blank but prints PESO 0 as "0,0". Row 2 drops the
// repeated P1. Row 3 prints everything. Row 4 prints P1 again because the row before was P2, so
// suppression compares only with the previous row. Its QTDE 0 is blank and its null PESO prints
// nothing.
TEST(ReportEngine, BlankWhenZeroAndSuppressedRepeats)
{
    MemoryPipeline pipe({QStringLiteral("PRODUTO"), QStringLiteral("QTDE"), QStringLiteral("PESO")});
    pipe.addRow({txt("P1"), num(0), num(0)});
    pipe.addRow({txt("P1"), num(2), num(0)});
    pipe.addRow({txt("P2"), num(3), num(1)});
    pipe.addRow({txt("P1"), num(0), Variant()});
    Report r;
    r.pipeline = &pipe;
    r.detail().heightMm = 4;
    auto &prod = r.detail().add<DBText>(QStringLiteral("prod"), {0, 0, 20, 4});
    prod.dataField = QStringLiteral("PRODUTO");
    prod.suppressRepeated = true;
    auto &qtde = r.detail().add<DBText>(QStringLiteral("qtde"), {30, 0, 20, 4});
    qtde.dataField = QStringLiteral("QTDE");
    qtde.displayFormat = QStringLiteral("#,0;-#,0");
    qtde.blankWhenZero = true;
    auto &peso = r.detail().add<DBText>(QStringLiteral("peso"), {60, 0, 20, 4});
    peso.dataField = QStringLiteral("PESO");
    peso.displayFormat = QStringLiteral("#,0.0;-#,0.0");   // zero prints: not blank-when-zero
    r.summary().heightMm = 4;
    // This calc adds QTDE, not PESO: 0 + 2 + 3 + 0 = 5, which prints on the last expected line.
    auto &sum = r.summary().add<DBCalc>(QStringLiteral("sumPeso"), {60, 0, 20, 4});
    sum.dataField = QStringLiteral("QTDE");
    sum.blankWhenZero = true;
    EXPECT_EQ(lineList(generate(r)), QStringList({"P1 0,0", "2 0,0", "P2 3 1,0", "P1", "5"}));
}

// 120 rows of 6 mm. Page 1 also carries the 6 mm title, so it holds 43 rows: (297 - 12.7 - 18 - 6)
// / 6 = 43.4. The next page holds 44, and the remaining 33 go on a third page.
TEST(ReportEngine, PageHeaderAndFooterOnEveryPageWithPageNOfM)
{
    MemoryPipeline pipe({QStringLiteral("N")});
    for (int i = 1; i <= 120; ++i)
        pipe.addRow({Variant::int32(i)});
    Report r;
    r.pipeline = &pipe;
    r.pageHeader().heightMm = 10;
    r.pageHeader().add<Label>(QStringLiteral("hdr"), {0, 0, 50, 5}).caption = QStringLiteral("CABECALHO");
    r.title().heightMm = 6;
    r.title().add<Label>(QStringLiteral("ttl"), {0, 0, 50, 5}).caption = QStringLiteral("TITULO");
    r.detail().heightMm = 6;
    r.detail().add<DBText>(QStringLiteral("n"), {0, 0, 20, 5}).dataField = QStringLiteral("N");
    r.pageFooter().heightMm = 8;
    auto &pag = r.pageFooter().add<SystemVariable>(QStringLiteral("pag"), {150, 2, 40, 5});
    pag.variable = SystemVariableKind::PageNOfM;
    // %1 is replaced by the page's number and %2 by the total page count, which is only known once
    // every page is generated.
    pag.pageTemplate = QStringLiteral("Pág. %1 de %2");

    KeepPages sink;
    // The generator is driven directly here, instead of through generate, so that pageCount can be
    // read after runToEnd and compared with the pages the sink received.
    ReportGenerator gen(r, sink);
    gen.runToEnd();
    ASSERT_TRUE(gen.done());
    const int total = gen.pageCount();
    ASSERT_EQ(total, int(sink.pages.size()));
    // 297 - 2 * 6.35 margins - 10 header - 8 footer leaves room for 44 rows of 6 mm.
    EXPECT_EQ(total, 3);

    QStringList numbers;
    for (int p = 0; p < total; ++p) {
        const QStringList t = textList({sink.pages[size_t(p)]}, total);
        EXPECT_EQ(t.first(), QStringLiteral("CABECALHO")) << "page " << p + 1;
        EXPECT_EQ(t.last(), QStringLiteral("Pág. %1 de %2").arg(sink.pages[size_t(p)].number).arg(total));
        // The title prints once, on the first page only, while the page header repeats on every
        // page.
        EXPECT_EQ(t.count(QStringLiteral("TITULO")), p == 0 ? 1 : 0);
        // Only row numbers parse to a positive int; "CABECALHO", "TITULO" and the "Pág." footer
        // all give 0 from toInt. This collects the data rows in page order.
        for (const QString &s : t)
            if (s.toInt() > 0)
                numbers << s;
        // nothing overlaps the footer
        for (const PlacedText &pt : textsOf({sink.pages[size_t(p)]})) {
            if (!pt.text.startsWith(QStringLiteral("Pág."))) {
                // 297 - 6.35 - 8 = 282.65 mm is where the page footer starts; every text other
                // than the footer's own must end at or above it.
                EXPECT_LE(pt.rect.bottom(), 297 - 6.35 - 8 + 1e-6) << pt.text.toStdString();
            }
        }
    }
    QStringList expected;
    for (int i = 1; i <= 120; ++i)
        expected << QString::number(i);
    EXPECT_EQ(numbers, expected);   // every row once, in order, across the breaks
}

TEST(ReportEngine, PageHeaderGrowsWithAMemoSetByItsEvent)
{
    MemoryPipeline pipe({QStringLiteral("N")});
    for (int i = 0; i < 80; ++i)
        pipe.addRow({Variant::int32(i)});
    Report r;
    r.pipeline = &pipe;
    Band &ph = r.pageHeader();
    ph.heightMm = 10;
    ph.dynamicHeight = true;
    auto &sif = ph.add<Memo>(QStringLiteral("ppMemoSIF"), {20, 0, 60, 4});
    auto &cols = ph.add<Label>(QStringLiteral("lblColunas"), {0, 5, 60, 4});
    cols.caption = QStringLiteral("Produto");
    // Shifting relative to the memo moves the label down as the memo grows. The design leaves a 1
    // mm gap between the memo's foot at 4 and the label's top at 5, and that gap is kept.
    cols.shiftRelativeTo = &sif;
    // The page header event runs once per page, so the first increment gives 1 on page 1 and any
    // later page gets the four-line text.
    int pageNumber = 0;
    ph.beforePrint = [&](Band &) {
        // A longer filter summary on the second page.
        sif.text = ++pageNumber == 1 ? QStringLiteral("SIF: 1") : QStringLiteral("SIF: 1\n2\n3\n4");
    };
    r.detail().heightMm = 5;
    r.detail().add<DBText>(QStringLiteral("n"), {0, 0, 20, 4}).dataField = QStringLiteral("N");
    const auto pages = generate(r);
    ASSERT_GE(pages.size(), 2u);
    for (const Page &p : pages) {
        const auto texts = textsOf({p});
        double headingBottom = 0, firstRowTop = 0, memoBottom = 0;
        for (const PlacedText &t : texts) {
            if (t.text == QLatin1String("Produto"))
                headingBottom = t.rect.bottom();
            else if (t.rect.left() == 6.35 + 20)
                memoBottom = std::max(memoBottom, t.rect.bottom());
            else if (firstRowTop == 0)
                firstRowTop = t.rect.top();
        }
        EXPECT_GE(headingBottom - 6.35, memoBottom - 6.35 + 1 - 1e-6) << "page " << p.number;   // keeps its 1 mm gap
        EXPECT_GE(firstRowTop, headingBottom - 1e-6) << "page " << p.number;
    }
    // Four memo lines push the second page's rows further down than the first's.
    EXPECT_GT(textsOf({pages[1]})[5].rect.top(), textsOf({pages[0]})[2].rect.top());
}

TEST(ReportEngine, KnownPageCountPrintsDirectly)
{
    Report r;
    r.pageFooter().heightMm = 6;
    r.pageFooter().add<SystemVariable>(QStringLiteral("cnt"), {0, 0, 20, 5}).variable = SystemVariableKind::PageCount;
    KeepPages sink;
    ReportGenerator gen(r, sink);
    // With the page count given before generation, PageCount needs nothing filled in later: the
    // expectation is plain text "7" marked as not dynamic.
    gen.setPageCount(7);
    gen.runToEnd();
    ASSERT_EQ(sink.pages.size(), 1u);
    // There is no pipeline and no other band with content, so the footer's text is the page's last
    // item.
    const auto &item = std::get<TextItem>(sink.pages[0].items.back());
    EXPECT_EQ(item.text, QStringLiteral("7"));
    EXPECT_EQ(item.dynamic, TextItem::Dynamic::None);
}

TEST(ReportEngine, MemoStretchesOverLinesAndPushesTheNextRowDown)
{
    MemoryPipeline pipe({QStringLiteral("ID"), QStringLiteral("DESCRICAO_ERRO")});
    const QString longText = QStringLiteral("Lançamento contábil rejeitado porque a conta de débito não aceita "
                                            "movimento no período informado pela empresa e pela filial");
    pipe.addRow({txt("1"), Variant::text(longText)});
    pipe.addRow({txt("2"), txt("curto")});
    Report r;
    r.pipeline = &pipe;
    r.detail().heightMm = 4;
    r.detail().dynamicHeight = true;
    r.detail().add<DBText>(QStringLiteral("id"), {0, 0, 10, 4}).dataField = QStringLiteral("ID");
    auto &memo = r.detail().add<Memo>(QStringLiteral("memo"), {20, 0, 40, 4});
    memo.dataField = QStringLiteral("DESCRICAO_ERRO");

    const auto texts = textsOf(generate(r));
    std::vector<PlacedText> memoLines;
    double secondRowTop = -1;
    for (const PlacedText &t : texts) {
        // Both the long memo and "curto" start 20 mm past the left margin, so memoLines ends with
        // the second row's "curto".
        if (t.rect.left() == 6.35 + 20)
            memoLines.push_back(t);
        if (t.text == QLatin1String("2"))
            secondRowTop = t.rect.top();
    }
    ASSERT_GE(memoLines.size(), 4u);
    QStringList words;
    for (const PlacedText &t : memoLines) {
        if (t.text != QLatin1String("curto"))
            words << t.text;
        EXPECT_LE(t.rect.width(), 40.0);
    }
    // All words are there, in order, none cut.
    EXPECT_EQ(words.join(QLatin1Char(' ')), longText);
    // The last entry is "curto", so the one before it is the first memo's last line. The second
    // row must start at or below it.
    const double lastMemoBottom = memoLines[memoLines.size() - 2].rect.bottom();
    EXPECT_GE(secondRowTop, lastMemoBottom - 1e-6);
}

// 150 memo lines are far more than one page holds, so row B's memo runs over several pages. Each
// line must stay above the 10 mm page footer, and row C must follow on the same page as the memo's
// last line, directly below it.
TEST(ReportEngine, MemoTallerThanAPageContinuesOnTheNextPages)
{
    QStringList longLines;
    for (int i = 1; i <= 150; ++i)
        longLines << QStringLiteral("linha %1").arg(i);
    MemoryPipeline pipe({QStringLiteral("ID"), QStringLiteral("TEXTO")});
    pipe.addRow({txt("A"), txt("curto")});
    pipe.addRow({txt("B"), Variant::text(longLines.join(QLatin1Char('\n')))});
    pipe.addRow({txt("C"), txt("fim")});
    Report r;
    r.pipeline = &pipe;
    r.pageFooter().heightMm = 10;
    r.pageFooter().add<SystemVariable>(QStringLiteral("pg"), {0, 0, 20, 5}).variable = SystemVariableKind::PageNumber;
    r.detail().heightMm = 5;
    r.detail().dynamicHeight = true;
    r.detail().add<DBText>(QStringLiteral("id"), {0, 0, 10, 4}).dataField = QStringLiteral("ID");
    r.detail().add<Memo>(QStringLiteral("memo"), {20, 0, 100, 4}).dataField = QStringLiteral("TEXTO");

    const auto pages = generate(r);
    ASSERT_GE(pages.size(), 2u);
    const double footerTop = 297 - 6.35 - 10;
    QStringList memoLines;
    double lastBottom = 0;
    int lastPage = 0;
    for (const PlacedText &t : textsOf(pages)) {
        if (t.text.startsWith(QLatin1String("linha "))) {
            memoLines << t.text;
            EXPECT_LE(t.rect.bottom(), footerTop + 1e-6) << t.text.toStdString();
            lastBottom = t.rect.bottom();
            lastPage = t.page;
        }
        if (t.text == QLatin1String("C")) {
            EXPECT_EQ(t.page, lastPage);
            EXPECT_GE(t.rect.top(), lastBottom - 1e-6);
        }
    }
    EXPECT_EQ(memoLines, longLines);   // every line once, in order
    // The row starts on page 1 right after "A", not on a fresh page.
    const auto first = textsOf({pages[0]});
    // Index 1 is A's memo "curto", so index 2 being B shows that the long row begins on page 1
    // under A rather than being pushed whole to a new page.
    EXPECT_EQ(first[0].text, QStringLiteral("A"));
    EXPECT_EQ(first[2].text, QStringLiteral("B"));
}

// A main list with a four-column label sub-report whose rows the detail
// event loads for the current main row, as the analytic stock lists do.
struct LabelListFixture {
    // Members initialise in declaration order, so products, labels and r exist before the
    // constructor body links them.
    MemoryPipeline products{{QStringLiteral("PRODUTO"), QStringLiteral("CAIXAS")}};
    MemoryPipeline labels{{QStringLiteral("NUMERO_CAIXA")}};
    Report r{QStringLiteral("ppReport_Linha")};
    SubReport *list = nullptr;
    // The column positions are page coordinates, the first equal to the default 6.35 mm left
    // margin. The spacing between positions is 49.325 mm, the same value as columnWidthMm.
    const std::vector<double> columns{6.35, 55.674, 104.999, 154.323};

    LabelListFixture()
    {
        products.addRow({txt("P1"), num(6)});
        products.addRow({txt("P2"), num(0)});
        products.addRow({txt("P3"), num(2)});
        r.pipeline = &products;
        r.detail().heightMm = 5;
        r.detail().dynamicHeight = true;
        r.detail().add<DBText>(QStringLiteral("prod"), {0, 0, 30, 4}).dataField = QStringLiteral("PRODUTO");
        // The sub-report sits 5 mm down in the detail band, under the product text. The band's
        // dynamic height lets it grow to hold however many label lines the sub-report prints.
        list = &r.detail().add<SubReport>(QStringLiteral("ppSRL"), {0, 5, 196, 4});
        list->columnPositionsMm = columns;
        list->columnWidthMm = 49.325;
        Report &child = list->report();
        child.pipeline = &labels;
        child.title().heightMm = 5;
        child.title().add<Label>(QStringLiteral("ppLblEtiquetas"), {0, 0, 40, 4}).caption = QStringLiteral("Etiquetas");
        child.detail().heightMm = 4;
        child.detail().add<DBText>(QStringLiteral("caixa"), {2, 0, 30, 4}).dataField = QStringLiteral("NUMERO_CAIXA");
        // The event captures this, so the fixture must stay where it was built. A copy would keep
        // calling into the original object. Before each product row prints, it refills labels with
        // CAIXAS entries named after the product, and it hides the list when there are none.
        r.detail().beforePrint = [this](Band &) {
            const int n = products.value(QStringLiteral("CAIXAS")).toInt32();
            labels.clearRows();
            for (int i = 1; i <= n; ++i)
                labels.addRow({Variant::text(products.value(QStringLiteral("PRODUTO")).toString() + QLatin1Char('-') + QString::number(i))});
            list->visible = n > 0;
        };
    }
};

TEST(ReportEngine, SubReportPrintsItsRowsAcrossFourColumns)
{
    LabelListFixture f;
    const auto texts = textsOf(generate(f.r));
    // P1's six labels: four on one line at the column positions, then two.
    std::vector<PlacedText> p1;
    for (const PlacedText &t : texts)
        if (t.text.startsWith(QLatin1String("P1-")))
            p1.push_back(t);
    ASSERT_EQ(p1.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(p1[size_t(i)].text, QStringLiteral("P1-%1").arg(i + 1));
        // Each label's left is its column position plus 2, the x of the child's DBText. Label i
        // goes to column i % 4, so labels 5 and 6 return to columns 0 and 1.
        EXPECT_DOUBLE_EQ(p1[size_t(i)].rect.left(), f.columns[size_t(i % 4)] + 2) << i;
    }
    EXPECT_DOUBLE_EQ(p1[0].rect.top(), p1[3].rect.top());
    // The fifth label starts a new line one child detail height (4 mm) below the first four.
    EXPECT_DOUBLE_EQ(p1[4].rect.top(), p1[0].rect.top() + 4);
    // P2 has no labels and its list is hidden by the event; P3 follows P1's list.
    EXPECT_EQ(lineList(generate(f.r)), QStringList({"P1", "Etiquetas", "P1-1 P1-2 P1-3 P1-4", "P1-5 P1-6",
                                                    "P2", "P3", "Etiquetas", "P3-1 P3-2"}));
}

// The body is 297 - 2 * 6.35 = 284.3 mm, which holds 56 rows of 5 mm per column. Top to bottom
// fills column 0 with rows 0 to 55 before column 1 starts with 56. Four columns put rows 0 to 223
// on page 1, and 224 to 249 fill column 0 of page 2.
TEST(ReportEngine, TopToBottomColumnsFillEachColumnToTheFootOfThePage)
{
    MemoryPipeline labels({QStringLiteral("CX")});
    for (int i = 0; i < 250; ++i)
        labels.addRow({Variant::int32(i)});
    Report r;   // no pipeline: the detail prints once
    r.detail().heightMm = 5;
    auto &sub = r.detail().add<SubReport>(QStringLiteral("ppSubReport7"), {0, 0, 197, 5});
    const std::vector<double> cols{6.35, 55.674, 104.999, 154.323};
    sub.columnPositionsMm = cols;
    sub.traversal = ColumnTraversal::TopToBottom;
    sub.report().pipeline = &labels;
    sub.report().detail().heightMm = 5;
    sub.report().detail().add<DBText>(QStringLiteral("cx"), {0, 0, 40, 5}).dataField = QStringLiteral("CX");
    sub.report().summary().heightMm = 5;
    sub.report().summary().add<Label>(QStringLiteral("fim"), {0, 0, 40, 5}).caption = QStringLiteral("Fim");

    // Each row's text is unique, so keying by text finds every printed row. The summary's "Fim"
    // also has its own key.
    QHash<QString, PlacedText> at;
    for (const PlacedText &t : textsOf(generate(r)))
        at.insert(t.text, t);
    // 284.3 mm of body hold 56 rows of 5 mm per column: 224 on page 1.
    struct Where {
        const char *text;
        int page;
        int column;
        int line;
    };
    for (const Where &w : {Where{"0", 1, 0, 0}, Where{"55", 1, 0, 55}, Where{"56", 1, 1, 0}, Where{"223", 1, 3, 55},
                           Where{"224", 2, 0, 0}, Where{"249", 2, 0, 25}}) {
        ASSERT_TRUE(at.contains(QLatin1String(w.text))) << w.text;
        const PlacedText &t = at.value(QLatin1String(w.text));
        EXPECT_EQ(t.page, w.page) << w.text;
        EXPECT_DOUBLE_EQ(t.rect.left(), cols[size_t(w.column)]) << w.text;
        EXPECT_NEAR(t.rect.top(), 6.35 + 5 * w.line, 1e-6) << w.text;
    }
    // The summary prints below the columns, at the left.
    EXPECT_EQ(at.value(QStringLiteral("Fim")).page, 2);
    EXPECT_NEAR(at.value(QStringLiteral("Fim")).rect.top(), 6.35 + 5 * 26, 1e-6);
    EXPECT_DOUBLE_EQ(at.value(QStringLiteral("Fim")).rect.left(), 6.35);
}

TEST(ReportEngine, SubReportsInOneBandPrintBelowEachOther)
{
    MemoryPipeline a({QStringLiteral("X")}), b({QStringLiteral("Y")});
    for (int i = 0; i < 3; ++i)
        a.addRow({Variant::int32(i)});
    b.addRow({txt("b")});
    Report r;
    r.summary().dynamicHeight = true;
    r.summary().heightMm = 10;
    auto &s1 = r.summary().add<SubReport>(QStringLiteral("ppSubReport1"), {0, 0, 100, 5});
    auto &s2 = r.summary().add<SubReport>(QStringLiteral("ppSubReport2"), {0, 5, 100, 5});
    // s2 is placed 5 mm down in the design, right under s1's design height. Shifting relative to
    // s1 moves it below whatever s1 actually prints: a 5 mm title plus three 5 mm rows.
    s2.shiftRelativeTo = &s1;
    s1.report().pipeline = &a;
    s1.report().title().heightMm = 5;
    s1.report().title().add<Label>(QStringLiteral("t1"), {0, 0, 30, 4}).caption = QStringLiteral("Resumo");
    s1.report().detail().heightMm = 5;
    s1.report().detail().add<DBText>(QStringLiteral("x"), {0, 0, 30, 4}).dataField = QStringLiteral("X");
    s2.report().pipeline = &b;
    s2.report().title().heightMm = 5;
    s2.report().title().add<Label>(QStringLiteral("t2"), {0, 0, 30, 4}).caption = QStringLiteral("Recepções");
    s2.report().detail().heightMm = 5;
    s2.report().detail().add<DBText>(QStringLiteral("y"), {0, 0, 30, 4}).dataField = QStringLiteral("Y");

    auto texts = textsOf(generate(r));
    EXPECT_EQ(textList(generate(r)), QStringList({"Resumo", "0", "1", "2", "Recepções", "b"}));
    double lastA = 0, firstB = 0;
    for (const PlacedText &t : texts) {
        if (t.text == QLatin1String("2"))
            lastA = t.rect.bottom();
        if (t.text == QStringLiteral("Recepções"))
            firstB = t.rect.top();
    }
    EXPECT_GE(firstB, lastA);

    // Hidden from an event, the first prints nothing and the second still prints.
    r.summary().beforePrint = [&](Band &) { s1.visible = false; };
    EXPECT_EQ(textList(generate(r)), QStringList({"Recepções", "b"}));
}

// 70 sub-report rows of 5 mm are 350 mm, more than the 284.3 mm body, so the list of the first
// main row ends on page 2. The second main row hides its own sub-report and must start exactly
// where the list stopped.
TEST(ReportEngine, SubReportRunningOverAPageBreakContinuesTheFlowBelowIt)
{
    MemoryPipeline mainRows({QStringLiteral("M")}), subRows({QStringLiteral("S")});
    mainRows.addRow({txt("first")});
    mainRows.addRow({txt("second")});
    for (int i = 0; i < 70; ++i)
        subRows.addRow({Variant::int32(i)});
    Report r;
    r.pipeline = &mainRows;
    r.detail().heightMm = 10;
    r.detail().dynamicHeight = true;
    r.detail().add<DBText>(QStringLiteral("m"), {0, 0, 30, 5}).dataField = QStringLiteral("M");
    auto &sub = r.detail().add<SubReport>(QStringLiteral("sub"), {0, 5, 100, 5});
    sub.report().pipeline = &subRows;
    sub.report().detail().heightMm = 5;
    sub.report().detail().add<DBText>(QStringLiteral("s"), {10, 0, 30, 5}).dataField = QStringLiteral("S");
    // Only the "first" row shows the sub-report. The second row prints just its text, which makes
    // it the last text generated.
    r.detail().beforePrint = [&](Band &) { sub.visible = mainRows.value(QStringLiteral("M")).toString() == QLatin1String("first"); };
    const auto texts = textsOf(generate(r));
    double last = 0;
    int lastPage = 0;
    for (const PlacedText &t : texts)
        if (t.text == QLatin1String("69")) {
            last = t.rect.bottom();
            lastPage = t.page;
        }
    ASSERT_EQ(lastPage, 2);
    const PlacedText &second = texts.back();
    ASSERT_EQ(second.text, QStringLiteral("second"));
    EXPECT_EQ(second.page, 2);
    EXPECT_NEAR(second.rect.top(), last, 1e-6);   // right below the sub-report's last row
}

// The body holds 47 rows of 6 mm (284.3 / 6). The first group uses 41 of them for its header and
// 40 rows, leaving 6, and the second group needs 11. The same pipeline serves both runs, so each
// generation must start it from its first row.
TEST(ReportEngine, GroupKeptTogetherStartsOnANewPage)
{
    MemoryPipeline pipe({QStringLiteral("G"), QStringLiteral("V")});
    for (int i = 0; i < 40; ++i)
        pipe.addRow({txt("first"), Variant::int32(i)});
    for (int i = 0; i < 10; ++i)
        pipe.addRow({txt("second"), Variant::int32(100 + i)});
    for (bool keep : {false, true}) {
        Report r;
        r.pipeline = &pipe;
        Group &g = r.addGroup(QStringLiteral("g"), QStringLiteral("G"));
        g.keepTogether = keep;
        g.header().heightMm = 6;
        g.header().add<DBText>(QStringLiteral("gh"), {0, 0, 30, 5}).dataField = QStringLiteral("G");
        r.detail().heightMm = 6;
        r.detail().add<DBText>(QStringLiteral("v"), {0, 0, 30, 5}).dataField = QStringLiteral("V");
        const auto pages = generate(r);
        int secondPage = 0, firstOfSecond = 0;
        for (const PlacedText &t : textsOf(pages)) {
            if (t.text == QLatin1String("second"))
                secondPage = t.page;
            if (t.text == QLatin1String("100"))
                firstOfSecond = t.page;
        }
        // 40 rows + header fill 41 of the 47 lines of page 1; the second group needs 11.
        if (keep) {
            EXPECT_EQ(secondPage, 2);
            EXPECT_EQ(firstOfSecond, 2);
        } else {
            EXPECT_EQ(secondPage, 1);
        }
    }
}

// A single group of 100 rows spans several pages. Below the 6 mm page header, 46 lines fit per
// page, so the group header appears again after "HDR" on later pages only when reprintOnNewPage is
// set.
TEST(ReportEngine, GroupHeaderReprintsOnFollowingPagesOnlyWhenAsked)
{
    MemoryPipeline pipe({QStringLiteral("DATA"), QStringLiteral("V")});
    for (int i = 0; i < 100; ++i)
        pipe.addRow({txt("01/02/2024"), Variant::int32(i)});
    for (bool reprint : {false, true}) {
        Report r;
        r.pipeline = &pipe;
        r.pageHeader().heightMm = 6;
        r.pageHeader().add<Label>(QStringLiteral("ph"), {0, 0, 30, 5}).caption = QStringLiteral("HDR");
        Group &g = r.addGroup(QStringLiteral("ppGroup1"), QStringLiteral("DATA"));
        g.reprintOnNewPage = reprint;
        g.header().heightMm = 6;
        g.header().add<DBText>(QStringLiteral("gh"), {0, 0, 30, 5}).dataField = QStringLiteral("DATA");
        r.detail().heightMm = 6;
        r.detail().add<DBText>(QStringLiteral("v"), {0, 0, 30, 5}).dataField = QStringLiteral("V");
        const auto pages = generate(r);
        ASSERT_GE(pages.size(), 3u);
        for (const Page &p : pages) {
            const QStringList t = textList({p});
            EXPECT_EQ(t.value(0), QStringLiteral("HDR"));
            // value(1) returns an empty string when the page has fewer than two texts, so the
            // comparison is simply false then rather than failing.
            const bool headerHere = t.value(1) == QLatin1String("01/02/2024");
            EXPECT_EQ(headerHere, p.number == 1 || reprint) << "page " << p.number << " reprint " << reprint;
        }
    }
}

TEST(ReportEngine, EventsSetCaptionsAndVisibilityBeforeTheBandPrints)
{
    MemoryPipeline pipe = salesPipeline();
    Report r;
    r.pipeline = &pipe;
    int reportEvents = 0;
    // The report event must fire once per generation, not once per page or per row.
    r.beforePrint = [&](Report &) { ++reportEvents; };
    r.pageHeader().heightMm = 6;
    auto &title = r.pageHeader().add<Label>(QStringLiteral("ppLblTitulo"), {0, 0, 80, 5});
    title.caption = QStringLiteral("design time");
    // The caption is replaced through a look-up by name from the band's report, so the design-time
    // "design time" never prints.
    r.pageHeader().beforePrint = [&](Band &b) {
        b.report().find<Label>(QStringLiteral("ppLblTitulo"))->caption = QStringLiteral("Estoque Físico (Sintético)");
    };
    r.detail().heightMm = 5;
    r.detail().add<DBText>(QStringLiteral("item"), {0, 0, 20, 4}).dataField = QStringLiteral("ITEM");
    auto &flag = r.detail().add<Label>(QStringLiteral("lblPesado"), {30, 0, 20, 4});
    flag.caption = QStringLiteral("pesado");
    // The flag shows for PESO above 2: a2 and a3 at 2.25 and b1 at 10 get "pesado", while a1 at
    // 1.5 and b2 at 0.5 do not.
    r.detail().beforePrint = [&](Band &) { flag.visible = pipe.value(QStringLiteral("PESO")).toDouble() > 2; };
    EXPECT_EQ(lineList(generate(r)), QStringList({"Estoque Físico (Sintético)", "a1", "a2 pesado", "a3 pesado",
                                                  "b1 pesado", "b2"}));
    EXPECT_EQ(reportEvents, 1);
    // Look-ups by component name reach sub-reports too.
    auto &sub = r.summary().add<SubReport>(QStringLiteral("ppSubReportCompras"), {0, 0, 10, 5});
    sub.report().detail().add<Label>(QStringLiteral("ppLblProducao"), {0, 0, 10, 4});
    // The look-up ignores letter case and searches into sub-report bands: a lowercase name from
    // the main report finds the label inside the sub-report.
    EXPECT_EQ(r.findElement(QStringLiteral("pplblproducao")), sub.report().findElement(QStringLiteral("ppLblProducao")));
    EXPECT_EQ(r.find<SubReport>(QStringLiteral("ppSubReportCompras")), &sub);
    // A name whose element is of another type yields nullptr from find<T> rather than a cast
    // element.
    EXPECT_EQ(r.find<Label>(QStringLiteral("ppSubReportCompras")), nullptr);
}

// With no rows, the group header never opens, so "Abate:" is absent. The page header and the
// footer's page number still print, on a single page.
TEST(ReportEngine, EmptyPipelinePrintsHeaderFooterAndSummaryOnOnePage)
{
    MemoryPipeline pipe({QStringLiteral("DATA_ABATE")});
    Report r;
    r.pipeline = &pipe;
    r.pageHeader().heightMm = 6;
    r.pageHeader().add<Label>(QStringLiteral("h"), {0, 0, 30, 5}).caption = QStringLiteral("Movimentação");
    Group &g = r.addGroup(QStringLiteral("ppGroup1"), QStringLiteral("DATA_ABATE"));
    g.header().heightMm = 5;
    g.header().add<Label>(QStringLiteral("gh"), {0, 0, 30, 5}).caption = QStringLiteral("Abate:");
    r.pageFooter().heightMm = 6;
    r.pageFooter().add<SystemVariable>(QStringLiteral("pg"), {0, 0, 30, 5}).variable = SystemVariableKind::PageNumber;
    const auto pages = generate(r);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(textList(pages), QStringList({"Movimentação", "1"}));
}

TEST(ReportEngine, GraphicElementsLandOnThePageWhereTheBandIs)
{
    Report r;
    r.orientation = Orientation::Landscape;
    // The image rectangle below shows the order: it lands at x 10 and y 20, so the first value is
    // the left margin and the second the top margin.
    r.margins = {10, 20, 10, 10};
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    r.title().heightMm = 30;
    r.title().add<Image>(QStringLiteral("ppImage1"), {0, 0, 40, 20}).picture = logo;
    r.title().add<Line>(QStringLiteral("rule"), {0, 22, 277, 1}).position = LinePosition::Top;
    r.title().add<Shape>(QStringLiteral("box"), {50, 0, 30, 10});
    r.title().add<CheckBox>(QStringLiteral("chk"), {90, 0, 4, 4}).checked = true;
    const auto pages = generate(r);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].sizeMm, QSizeF(297, 210));
    const auto &items = pages[0].items;
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(std::get<ImageItem>(items[0]).rect, QRectF(10, 20, 40, 20));
    // A top-positioned line runs along its box's top edge: 22 mm into the band plus the 20 mm top
    // margin gives y 42, and x runs from 10 to 10 + 277 = 287.
    EXPECT_EQ(std::get<LineItem>(items[1]).from, QPointF(10, 42));
    EXPECT_EQ(std::get<LineItem>(items[1]).to, QPointF(287, 42));
    // The shape's x of 50 plus the 10 mm left margin gives 60. The four items keep the order in
    // which they were added to the band.
    EXPECT_EQ(std::get<ShapeItem>(items[2]).rect, QRectF(60, 20, 30, 10));
    EXPECT_TRUE(std::get<CheckBoxItem>(items[3]).checked);
}

TEST(ReportEngine, PaperSizes)
{
    EXPECT_EQ(paperSizeMm(PaperSize::A4, Orientation::Portrait), QSizeF(210, 297));
    EXPECT_EQ(paperSizeMm(PaperSize::A4, Orientation::Landscape), QSizeF(297, 210));
    // Letter is 8.5 by 11 inches, which converts to 215.9 by 279.4 mm.
    EXPECT_EQ(paperSizeMm(PaperSize::Letter, Orientation::Portrait), QSizeF(215.9, 279.4));
    EXPECT_EQ(deviceTypeFromName(QStringLiteral("PDFFile")), DeviceType::PdfFile);
    // Device names match regardless of case, and an unknown name gives an empty optional rather
    // than a default device.
    EXPECT_EQ(deviceTypeFromName(QStringLiteral("screen")), DeviceType::Screen);
    EXPECT_FALSE(deviceTypeFromName(QStringLiteral("Fax")).has_value());
}

TEST(ReportEngine, EventErrorLeavesGenerationToTheCaller)
{
    MemoryPipeline pipe = salesPipeline();
    Report r;
    r.pipeline = &pipe;
    r.detail().heightMm = 5;
    r.detail().beforePrint = [&](Band &) {
        if (pipe.value(QStringLiteral("ITEM")).toString() == QLatin1String("b1"))
            throw std::runtime_error("ORA-00942");
    };
    KeepPages sink;
    ReportGenerator gen(r, sink);
    // An exception from an event is not caught inside generation: it reaches the caller of
    // runToEnd, leaving the generator unfinished. A later step returns false instead of resuming.
    EXPECT_THROW(gen.runToEnd(), std::runtime_error);
    EXPECT_FALSE(gen.done());
    EXPECT_FALSE(gen.step());   // stays stopped
}

// The database's figures are decimal: sums of values with a few decimals
// come out exact, so a zero balance is 0 (blank) and not a binary residue.
TEST(ReportEngine, SumsOfDecimalFiguresAreExact)
{
    struct Case {
        const char *name;
        std::vector<double> values;
        double sum;
        QString printed;   // blankWhenZero, "#,0.0;-#,0.0"
    };
    // tenths holds 10000 copies of 0.1; cents holds 3000 runs of 0.01, 0.02 and -0.03, whose sum
    // is zero in decimal.
    std::vector<double> tenths(10000, 0.1), cents;
    for (int i = 0; i < 3000; ++i)
        cents.insert(cents.end(), {0.01, 0.02, -0.03});
    // In decimal, 311.9 - 199.3 - 108.3 - 4.3 is exactly 0, and 18 + 0.25 = 18.25 prints as "18,3"
    // with one decimal, rounding the half upward. 0.7 - 0.8 = -0.1 uses the format's negative
    // section.
    const std::vector<Case> cases = {
        {"balance of produced, expedited, deboned and adjusted", {311.9, -199.3, -108.3, -4.3}, 0.0, QString()},
        {"a sum that stays 18,25", {18.0, 0.25}, 18.25, QStringLiteral("18,3")},
        {"ten thousand tenths", tenths, 1000.0, QStringLiteral("1.000,0")},
        {"cents that cancel out over many rows", cents, 0.0, QString()},
        {"a negative remainder", {0.7, -0.8}, -0.1, QStringLiteral("-0,1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPipeline pipe({QStringLiteral("SALDO_KG")});
        for (double v : c.values)
            pipe.addRow({num(v)});
        Report r;
        r.pipeline = &pipe;
        r.summary().heightMm = 5;
        auto &sum = r.summary().add<DBCalc>(QStringLiteral("calcSaldo"), {0, 0, 40, 4});
        sum.dataField = QStringLiteral("SALDO_KG");
        sum.displayFormat = QStringLiteral("#,0.0;-#,0.0");
        sum.blankWhenZero = true;
        const QStringList texts = textList(generate(r));
        // EXPECT_EQ compares doubles bit for bit. Plain double addition of 0.7 and -0.8, for
        // example, lands slightly off -0.1, so only exact decimal summing passes.
        EXPECT_EQ(sum.value(), c.sum);   // exactly, not nearly
        // When the sum is zero and blank-when-zero applies, the page has no text at all, which is
        // what an empty expected printout means.
        EXPECT_EQ(texts, c.printed.isEmpty() ? QStringList() : QStringList{c.printed});
    }
}

// Keep-together measures the bands as they will print: a header memo that
// stretches makes the group too tall for the rest of the page.
TEST(ReportEngine, KeepTogetherCountsStretchedMemos)
{
    // The first group's rows have an empty OBS, so its header stays at 6 mm. Only the second
    // group's header holds the 12-line memo.
    MemoryPipeline pipe({QStringLiteral("G"), QStringLiteral("OBS"), QStringLiteral("V")});
    for (int i = 0; i < 36; ++i)
        pipe.addRow({txt("first"), txt(""), Variant::int32(i)});
    QStringList obs;
    for (int i = 1; i <= 12; ++i)
        obs << QStringLiteral("observação %1").arg(i);
    for (int i = 0; i < 5; ++i)
        pipe.addRow({txt("second"), Variant::text(obs.join(QLatin1Char('\n'))), Variant::int32(100 + i)});
    Report r;
    r.pipeline = &pipe;
    Group &g = r.addGroup(QStringLiteral("g"), QStringLiteral("G"));
    g.keepTogether = true;
    g.header().heightMm = 6;
    g.header().dynamicHeight = true;
    g.header().add<DBText>(QStringLiteral("gh"), {0, 0, 30, 5}).dataField = QStringLiteral("G");
    g.header().add<Memo>(QStringLiteral("obs"), {40, 0, 100, 5}).dataField = QStringLiteral("OBS");
    r.detail().heightMm = 6;
    r.detail().add<DBText>(QStringLiteral("v"), {0, 0, 30, 5}).dataField = QStringLiteral("V");
    // Page 1: 6 + 36 * 6 = 222 of 284.3 mm; the second group needs 6 * 5 + a
    // memo of 12 lines (some 40 mm), more than the 62 mm left.
    int secondPage = 0;
    // Counted at design height, the second group would be 6 + 30 = 36 mm and fit in the 62 mm
    // left. It is pushed to page 2 only because the memo's printed height is counted.
    for (const PlacedText &t : textsOf(generate(r)))
        if (t.text == QLatin1String("second"))
            secondPage = t.page;
    EXPECT_EQ(secondPage, 2);
}

// Nothing of a band taller than a page reaches into the page footer,
// whatever the band holds.
TEST(ReportEngine, BandTallerThanAPageNeverDrawsIntoTheFooter)
{
    struct Case {
        const char *name;
        std::function<void(Band &)> build;
        const char *last;   // the band's last text, on a later page
    };
    const std::vector<Case> cases = {
        {"fixed height with fields down to its foot",
         [](Band &b) {
             b.heightMm = 400;
             for (int i = 0; i < 40; ++i)
                 b.add<Label>(QStringLiteral("l%1").arg(i), {0, i * 10.0, 30, 5}).caption = QStringLiteral("campo %1").arg(i);
         },
         "campo 39"},
        {"a frame taller than the page",
         [](Band &b) {
             b.heightMm = 350;
             b.add<Shape>(QStringLiteral("frame"), {0, 0, 100, 350});
             b.add<Line>(QStringLiteral("side"), {0, 0, 1, 350}).position = LinePosition::Left;
             b.add<Label>(QStringLiteral("end"), {5, 340, 30, 5}).caption = QStringLiteral("fim");
         },
         "fim"},
    };
    // 297 - 6.35 - 10 = 280.65 mm is where the 10 mm page footer starts on every page.
    const double footerTop = 297 - 6.35 - 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Report r;
        r.title().heightMm = 20;
        r.title().add<Label>(QStringLiteral("t"), {0, 0, 30, 5}).caption = QStringLiteral("TITULO");
        // The summary band is the one made taller than a page. The title takes the first 20 mm of
        // page 1, so the band has to be split across pages.
        c.build(r.summary());
        r.pageFooter().heightMm = 10;
        r.pageFooter().add<Label>(QStringLiteral("rodape"), {0, 2, 30, 5}).caption = QStringLiteral("RODAPE");
        const auto pages = generate(r);
        ASSERT_GE(pages.size(), 2u);
        for (const Page &p : pages)
            for (const PageItem &item : p.items) {
                QRectF box;
                if (const auto *t = std::get_if<TextItem>(&item)) {
                    if (t->text == QLatin1String("RODAPE"))
                        continue;
                    box = t->rect;
                } else if (const auto *s = std::get_if<ShapeItem>(&item)) {
                    box = s->rect;
                } else if (const auto *l = std::get_if<LineItem>(&item)) {
                    // A line's box is built from its two end points and normalised so that bottom
                    // is the larger y. Other item kinds leave an empty box, whose bottom of 0
                    // always passes.
                    box = QRectF(l->from, l->to).normalized();
                }
                EXPECT_LE(box.bottom(), footerTop + 1e-6) << "page " << p.number;
            }
        // The footer label repeats on each page and is removed, so the first text is the title and
        // the last is the band's final element, on a later page.
        QStringList texts = textList(pages);
        texts.removeAll(QStringLiteral("RODAPE"));
        EXPECT_EQ(texts.first(), QStringLiteral("TITULO"));
        EXPECT_EQ(texts.last(), QString::fromLatin1(c.last));
    }
}

// Text longer than its box is cut to the box, from the side its alignment
// leaves open.
TEST(ReportEngine, TextIsCutToItsBoxKeepingItsAlignment)
{
    const QString longText = QStringLiteral("PICANHA BOVINA RESFRIADA EMBALADA A VACUO CAIXA 20 KG");
    struct Case {
        HAlign align;
        bool keepsStart, keepsEnd;
    };
    // Left alignment keeps the start of the text and cuts the end. Right alignment keeps the end.
    // Centre cuts both sides, so the piece is neither a prefix nor a suffix, only a substring.
    for (const Case &c : {Case{HAlign::Left, true, false}, Case{HAlign::Right, false, true}, Case{HAlign::Center, false, false}}) {
        Report r;
        r.detail().heightMm = 5;
        auto &l = r.detail().add<Label>(QStringLiteral("desc"), {0, 0, 30, 4});
        l.caption = longText;
        l.align = c.align;
        auto &shortOne = r.detail().add<Label>(QStringLiteral("cod"), {40, 0, 30, 4});
        shortOne.caption = QStringLiteral("1234");
        shortOne.align = c.align;
        const auto pages = generate(r);
        const auto texts = textsOf(pages);
        ASSERT_EQ(texts.size(), 2u);
        const QString cut = texts[0].text;
        EXPECT_LT(cut.size(), longText.size());
        EXPECT_GT(cut.size(), 5);
        EXPECT_TRUE(longText.contains(cut));
        EXPECT_EQ(longText.startsWith(cut), c.keepsStart) << cut.toStdString();
        EXPECT_EQ(longText.endsWith(cut), c.keepsEnd) << cut.toStdString();
        const QFontMetricsF fm(resolveFont(FontStyle()));
        // The cut text must fit the 30 mm box measured with the default font; kUnitsPerMm turns
        // millimetres into the metrics' units.
        EXPECT_LE(fm.horizontalAdvance(cut), 30 * kUnitsPerMm);
        EXPECT_EQ(texts[1].text, QStringLiteral("1234"));   // what fits stays whole
    }
}

// A figure too wide for its box is never cut: it shrinks (alignment and
// baseline kept, down to 60 % of its size), else fills its box with '#'.
// A text of the same width is still cut.
TEST(ReportEngine, FiguresShrinkOrShowHashesNeverCut)
{
    // whole is the formatted value, and wholeMm its width in the default font. Each case sizes the
    // box as a fraction of that width: at 1.1 the figure fits, at 0.8 and 0.65 it shrinks, and at
    // 0.5 and 0.3 even 60 % of the font is too large, so hashes appear.
    const double peso = 10699599.159;
    const QString format = QStringLiteral("#,0.000;-#,0.000");
    const QString whole = formatValue(num(peso), format);
    const FontStyle base;
    const QFontMetricsF fm(resolveFont(base));
    const double wholeMm = fm.horizontalAdvance(whole) / kUnitsPerMm;
    enum class Expect { Same, Shrunk, Hashes };
    struct Case {
        double widthFactor;
        HAlign align;
        Expect expect;
    };
    const Case cases[] = {
        {1.1, HAlign::Right, Expect::Same},   {0.8, HAlign::Right, Expect::Shrunk}, {0.8, HAlign::Left, Expect::Shrunk},
        {0.65, HAlign::Center, Expect::Shrunk}, {0.5, HAlign::Right, Expect::Hashes}, {0.3, HAlign::Left, Expect::Hashes},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.widthFactor);
        const double width = wholeMm * c.widthFactor;
        MemoryPipeline pipe({QStringLiteral("PESO"), QStringLiteral("DESCRICAO")});
        pipe.addRow({num(peso), txt("PICANHA BOVINA RESFRIADA EMBALADA A VACUO")});
        // The zero row's figure fits at full size and serves below as the baseline reference for
        // the shrunk figures printed one band above and below it.
        pipe.addRow({num(0), txt("X")});
        Report r;
        r.pipeline = &pipe;
        r.detail().heightMm = 5;
        auto &campo = r.detail().add<DBText>(QStringLiteral("peso"), {10, 1, width, 4});
        campo.dataField = QStringLiteral("PESO");
        campo.displayFormat = format;
        campo.align = c.align;
        auto &desc = r.detail().add<DBText>(QStringLiteral("desc"), {100, 1, width, 4});
        desc.dataField = QStringLiteral("DESCRICAO");
        r.summary().heightMm = 5;
        auto &soma = r.summary().add<DBCalc>(QStringLiteral("soma"), {10, 1, width, 4});
        soma.dataField = QStringLiteral("PESO");
        soma.displayFormat = format;
        soma.align = c.align;
        const auto pages = generate(r);
        ASSERT_EQ(pages.size(), 1u);
        std::vector<const TextItem *> figures;
        for (const PageItem &item : pages[0].items)
            if (const auto *t = std::get_if<TextItem>(&item)) {
                // The figures sit 10 mm in, the descriptions 100 mm in, so the left edge separates
                // them. The one-letter "X" is excluded from the description check.
                if (t->rect.left() < r.margins.left + 50) {
                    figures.push_back(t);
                } else if (t->text.size() > 1) {
                    // The description is 41 characters, so a shorter prefix shows it was cut like
                    // any text, whatever the box width.
                    EXPECT_TRUE(t->text.size() < 41 && QStringLiteral("PICANHA BOVINA RESFRIADA EMBALADA A VACUO").startsWith(t->text))
                        << "a description is cut, as before: " << t->text.toStdString();
                }
            }
        ASSERT_EQ(figures.size(), 3u);   // the row's, the zero row's, the sum
        // Only the row's figure and the sum are checked; the sum is peso + 0 and formats to the
        // same text. Index 1, the zero row, is the reference.
        for (const TextItem *t : {figures[0], figures[2]}) {
            const QFontMetricsF drawn(resolveFont(*t->font));
            // A space stays free beside it, so neighbouring figures never run together.
            EXPECT_LE(drawn.horizontalAdvance(t->text + QLatin1Char(' ')), width * kUnitsPerMm + 1e-6) << t->text.toStdString();
            EXPECT_DOUBLE_EQ(t->rect.left(), r.margins.left + 10);
            EXPECT_DOUBLE_EQ(t->rect.right(), r.margins.left + 10 + width);
            EXPECT_EQ(t->align, c.align);
            switch (c.expect) {
            case Expect::Same:
                EXPECT_EQ(t->text, whole);
                EXPECT_EQ(*t->font, base);
                break;
            case Expect::Shrunk:
                EXPECT_EQ(t->text, whole);
                EXPECT_LT(t->font->pointSize, base.pointSize);
                EXPECT_GE(t->font->pointSize, 0.6 * base.pointSize - 1e-9);
                // Same baseline as the neighbours drawn at full size.
                EXPECT_NEAR(t->rect.top() + drawn.ascent() / kUnitsPerMm,
                            figures[1]->rect.top() + (t == figures[0] ? -5 : 5) + fm.ascent() / kUnitsPerMm, 1e-6);
                break;
            case Expect::Hashes:
                EXPECT_FALSE(t->text.isEmpty());
                EXPECT_EQ(t->text, QString(t->text.size(), QLatin1Char('#'))) << t->text.toStdString();
                // The hashes fill the box as far as they go: one more '#' plus the free space
                // would no longer fit in the width.
                EXPECT_GT(fm.horizontalAdvance(t->text + QStringLiteral("# ")), width * kUnitsPerMm) << "across the whole box";
                break;
            }
        }
    }
}

// The page footer reads the report's rows up to the very last page, after
// every sub-report has run.
TEST(ReportEngine, LastPageFooterReadsTheLastRow)
{
    MemoryPipeline pipe = salesPipeline();
    MemoryPipeline sub({QStringLiteral("X")});
    sub.addRow({txt("x")});
    Report r;
    r.pipeline = &pipe;
    r.detail().heightMm = 5;
    r.detail().add<DBText>(QStringLiteral("item"), {0, 0, 30, 4}).dataField = QStringLiteral("ITEM");
    r.summary().heightMm = 5;
    auto &s = r.summary().add<SubReport>(QStringLiteral("ppSubReport1"), {0, 0, 100, 5});
    s.report().pipeline = &sub;
    s.report().detail().heightMm = 5;
    s.report().detail().add<DBText>(QStringLiteral("x"), {0, 0, 30, 4}).dataField = QStringLiteral("X");
    r.pageFooter().heightMm = 6;
    r.pageFooter().add<DBText>(QStringLiteral("ultimo"), {100, 0, 30, 5}).dataField = QStringLiteral("ITEM");
    EXPECT_EQ(textList(generate(r)), QStringList({"a1", "a2", "a3", "b1", "b2", "x", "b2"}));
}

} // namespace
