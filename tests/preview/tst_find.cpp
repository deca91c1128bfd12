// Finding text in the preview, driven through the keyboard on a generated
// report: Ctrl+F, typing, Enter and Shift+Enter, Esc.
#include "forms/F_Preview.h"
#include "forms/NumEdit.h"
#include "forms/preview/FindBar.h"
#include "forms/preview/PageViewer.h"
#include "platform/report/Elements.h"
#include "platform/report/MemoryPipeline.h"
#include "platform/report/Report.h"
#include "platform/report/ScreenDevice.h"

#include "PreviewRun.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <set>
#include <thread>

using novra::forms::PageSearch;
using novra::forms::TF_Preview;
using namespace novra::report;
using preview_test::runPreview;
using preview_test::waitFinished;

namespace {

// A stock list of one line per box: code, product, weight, about fifty lines
// a page under a title and "Página N de M". A few products are "Acém" and two
// weights pass a thousand; every other weight stays below it.
struct StockList {
    static inline const std::vector<int> acemRows = {5, 60, 61, 170, 390, 700, 1150};
    static constexpr int rows = 1200;

    MemoryPipeline pipeline{{QStringLiteral("CODIGO"), QStringLiteral("PRODUTO"), QStringLiteral("PESO")}};
    Report report{QStringLiteral("ppReport_Conferencia")};
    std::chrono::microseconds rowDelay{0};   // boxes that take time to fetch

    static QString code(int row) { return QStringLiteral("CX%1").arg(row, 5, 10, QLatin1Char('0')); }
    static double weight(int row) { return row == 100 ? 1234.5 : row == 200 ? 11234.5 : 100.25 + (row * 7) % 800; }

    StockList()
    {
        const char *const products[] = {"PICANHA BOVINA", "FRALDINHA", "ALCATRA COMPLETA", "PATINHO"};
        for (int i = 0; i < rows; ++i) {
            const bool acem = std::find(acemRows.begin(), acemRows.end(), i) != acemRows.end();
            pipeline.addRow({novra::db::Variant::text(code(i)),
                             novra::db::Variant::text(acem ? QStringLiteral("Acém Bovino Resfriado")
                                                           : QString::fromLatin1(products[i % 4])),
                             novra::db::Variant::dbl(weight(i))});
        }
        report.pipeline = &pipeline;
        report.printDateTime = QDateTime(QDate(2026, 12, 16), QTime(8, 30));
        Band &header = report.pageHeader();
        header.heightMm = 12;
        auto &title = header.add<Label>(QStringLiteral("ppTitulo"), QRectF(0, 0, 130, 7));
        title.caption = QStringLiteral("Estoque Físico - Conferência");
        title.font.pointSize = 12;
        auto &page = header.add<SystemVariable>(QStringLiteral("ppPagina"), QRectF(140, 0, 55, 5));
        page.variable = SystemVariableKind::PageNOfM;
        page.pageTemplate = QStringLiteral("Página %1 de %2");
        page.align = HAlign::Right;
        Band &detail = report.detail();
        detail.heightMm = 5;
        detail.add<DBText>(QStringLiteral("ppCodigo"), QRectF(0, 0, 25, 4.5)).dataField = QStringLiteral("CODIGO");
        detail.add<DBText>(QStringLiteral("ppProduto"), QRectF(30, 0, 90, 4.5)).dataField = QStringLiteral("PRODUTO");
        auto &peso = detail.add<DBText>(QStringLiteral("ppPeso"), QRectF(150, 0, 45, 4.5));
        peso.dataField = QStringLiteral("PESO");
        peso.displayFormat = QStringLiteral("#,0.000;-#,0.000");
        peso.align = HAlign::Right;
        detail.beforePrint = [this](Band &) {
            if (rowDelay.count() > 0)
                std::this_thread::sleep_for(rowDelay);
        };
    }
};

// The page (1-based) holding a text exactly as given, read from the page
// model itself; 0 when no page has it.
int pageWith(const ScreenDevice &device, const QString &text)
{
    for (int p = 0; p < device.pageCount(); ++p) {
        const Page &page = device.page(p);
        for (const PageItem &item : page.items)
            if (const auto *t = std::get_if<TextItem>(&item); t && t->text == text)
                return p + 1;
    }
    return 0;
}

std::vector<int> acemPages(const ScreenDevice &device)
{
    std::vector<int> pages;
    for (int row : StockList::acemRows)
        pages.push_back(pageWith(device, StockList::code(row)));
    return pages;
}

// The pages of the stock list generated at full speed: how many, and where
// the "Acém" lines fall.
struct Layout {
    int total = 0;
    std::vector<int> acemPages;
};

Layout stockListLayout()
{
    StockList plain;
    ScreenDevice dev(plain.report);
    dev.generateAll();
    return {dev.pageCount(), acemPages(dev)};
}

QLineEdit *findBox(TF_Preview &w) { return w.Pnl_Localiza->edtLocaliza; }
QString countText(TF_Preview &w) { return w.Pnl_Localiza->lblOcorrencias->text(); }
PageSearch &search(TF_Preview &w) { return w.Pnl_Localiza->search(); }

bool waitSearched(TF_Preview &w)
{
    return QTest::qWaitFor([&] { return search(w).complete(); }, 60000);
}

// Replaces the query by typing it, as a user does after Ctrl+F.
void typeQuery(TF_Preview &w, const QString &query)
{
    QTest::keyClick(w.NumEdit1, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(findBox(w)->hasFocus());
    for (QChar c : query) {
        // Letters outside ASCII go as the key of their capital, with their own text.
        if (c.unicode() < 0x80)
            QTest::keyClick(findBox(w), char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, findBox(w), Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    }
    ASSERT_EQ(findBox(w)->text(), query);
}

// Searches "acem" as soon as the first page exists; returns once the first
// match shows, the report still generating (each line takes its time).
void findAcemWhileGenerating(TF_Preview &w)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.screenDevice()->pageCount() >= 1; }, 10000));
    typeQuery(w, QStringLiteral("acem"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return search(w).current() == 0; }, 10000));
    ASSERT_TRUE(w.screenDevice()->running());
}

// The current match's box lies inside the visible part of the page area.
bool currentMatchInView(TF_Preview &w)
{
    const auto *v = w.ppViewer1;
    const int i = v->currentHighlight();
    if (i < 0 || v->highlightedPage() != v->absolutePageNo())
        return false;
    const QRectF mm = v->highlights()[size_t(i)];
    const QRect page = v->pageRect();
    const double ppm = v->pixelsPerMm();
    const QRectF onScreen(page.left() + mm.left() * ppm, page.top() + mm.top() * ppm, mm.width() * ppm, mm.height() * ppm);
    return QRectF(v->viewport()->rect()).contains(onScreen);
}

} // namespace

TEST(PreviewFind, WalksAWordThroughSeveralPagesInOrderAndBack)
{
    StockList s;
    TF_Preview w;
    runPreview(w, s.report, [&] {
        ASSERT_TRUE(waitFinished(w));
        const int total = w.screenDevice()->pageCount();
        const std::vector<int> pages = acemPages(*w.screenDevice());
        ASSERT_EQ(std::count(pages.begin(), pages.end(), 0), 0);
        ASSERT_GE(std::set<int>(pages.begin(), pages.end()).size(), 5u) << "the word must be on several pages";
        ASSERT_EQ(pages[1], pages[2]) << "two matches share a page";
        const int n = int(pages.size());

        EXPECT_TRUE(w.Pnl_Localiza->isHidden());
        typeQuery(w, QStringLiteral("acem"));
        EXPECT_FALSE(w.Pnl_Localiza->isHidden());
        ASSERT_TRUE(waitSearched(w));

        bool scrolled = false;
        // Where the k-th match (0-based) must show, as the page box would show it.
        auto expectAt = [&](int k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(countText(w), QStringLiteral("%1 de %2").arg(k + 1).arg(n));
            EXPECT_EQ(w.ppViewer1->absolutePageNo(), pages[size_t(k)]);
            EXPECT_DOUBLE_EQ(w.NumEdit1->Value(), pages[size_t(k)]);
            EXPECT_EQ(w.L_Status->text(), QStringLiteral("Página %1 de %2").arg(pages[size_t(k)]).arg(total));
            // Every match of the page is marked, the current one apart.
            const int onPage = int(std::count(pages.begin(), pages.end(), pages[size_t(k)]));
            EXPECT_EQ(int(w.ppViewer1->highlights().size()), onPage);
            EXPECT_TRUE(currentMatchInView(w));
            scrolled = scrolled || w.ppViewer1->verticalScrollBar()->value() > 0;
            EXPECT_TRUE(findBox(w)->hasFocus());
        };
        expectAt(0);
        for (int k = 1; k < n; ++k) {
            QTest::keyClick(findBox(w), Qt::Key_Return);
            expectAt(k);
        }
        QTest::keyClick(findBox(w), Qt::Key_Return);   // past the last: back to the first
        expectAt(0);
        QTest::keyClick(findBox(w), Qt::Key_Return, Qt::ShiftModifier);   // and from the first to the last
        expectAt(n - 1);
        for (int k = n - 2; k >= 0; --k) {
            QTest::keyClick(findBox(w), Qt::Key_Enter, Qt::ShiftModifier);
            expectAt(k);
        }
        // Two matches on one page: the one that is current stands out.
        QTest::mouseClick(w.Pnl_Localiza->btnProximo, Qt::LeftButton);
        expectAt(1);
        EXPECT_EQ(w.ppViewer1->currentHighlight(), 0);
        QTest::mouseClick(w.Pnl_Localiza->btnProximo, Qt::LeftButton);
        expectAt(2);
        EXPECT_EQ(w.ppViewer1->currentHighlight(), 1);
        QTest::mouseClick(w.Pnl_Localiza->btnAnterior, Qt::LeftButton);
        expectAt(1);
        EXPECT_TRUE(scrolled) << "some match lies below the first screenful of its page";

        // Turning the page by other means marks the matches of the page shown.
        QTest::keyClick(w.NumEdit1, Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(w.ppViewer1->absolutePageNo(), 1);
        EXPECT_EQ(w.ppViewer1->highlightedPage(), 1);
        EXPECT_EQ(int(w.ppViewer1->highlights().size()), int(std::count(pages.begin(), pages.end(), 1)));
        EXPECT_EQ(w.ppViewer1->currentHighlight(), -1);
    });
}

TEST(PreviewFind, IgnoresCaseAndAccentsAndFindsNumbersAsPrinted)
{
    StockList s;
    TF_Preview w;
    runPreview(w, s.report, [&] {
        ASSERT_TRUE(waitFinished(w));
        const ScreenDevice &dev = *w.screenDevice();
        std::vector<int> everyPage;
        for (int p = 1; p <= dev.pageCount(); ++p)
            everyPage.push_back(p);
        struct Case {
            QString query;
            std::vector<int> pages;   // of the matches, in order
        };
        const std::vector<Case> cases = {
            {QStringLiteral("acem"), acemPages(dev)},
            {QStringLiteral("ACÉM"), acemPages(dev)},
            {QStringLiteral("Acém bovino"), acemPages(dev)},
            {QStringLiteral("fisico"), everyPage},   // the title
            {QStringLiteral("CONFERENCIA"), everyPage},
            // Only the two weights over a thousand print "1.234": 1.234,500 and 11.234,500.
            {QStringLiteral("1.234"), {pageWith(dev, StockList::code(100)), pageWith(dev, StockList::code(200))}},
            {QStringLiteral("11.234,5"), {pageWith(dev, StockList::code(200))}},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.query.toStdString());
            QTest::keyClick(w.NumEdit1, Qt::Key_Home, Qt::ControlModifier);   // each query starts from page 1
            findBox(w)->selectAll();
            typeQuery(w, c.query);
            ASSERT_TRUE(waitSearched(w));
            const int n = int(c.pages.size());
            ASSERT_GT(n, 0);
            EXPECT_EQ(search(w).found(), n);
            EXPECT_EQ(countText(w), QStringLiteral("1 de %1").arg(n));
            EXPECT_EQ(w.ppViewer1->absolutePageNo(), c.pages[0]);
            if (n > 1) {
                QTest::keyClick(findBox(w), Qt::Key_Return);
                EXPECT_EQ(w.ppViewer1->absolutePageNo(), c.pages[1]);
            }
        }
        // The figure's match covers "1.234" inside "11.234,500", not the whole figure.
        QTest::keyClick(w.NumEdit1, Qt::Key_Home, Qt::ControlModifier);
        typeQuery(w, QStringLiteral("1.234"));
        ASSERT_TRUE(waitSearched(w));
        QTest::keyClick(findBox(w), Qt::Key_Return);
        ASSERT_EQ(countText(w), QStringLiteral("2 de 2"));
        const Page &page = dev.page(w.ppViewer1->absolutePageNo() - 1);
        QRectF figure;
        for (const PageItem &item : page.items)
            if (const auto *t = std::get_if<TextItem>(&item); t && t->text == QStringLiteral("11.234,500"))
                figure = t->rect;
        ASSERT_FALSE(figure.isNull());
        const QRectF match = w.ppViewer1->highlights()[size_t(w.ppViewer1->currentHighlight())];
        EXPECT_GT(match.left(), figure.left());
        EXPECT_LT(match.right(), figure.right() - 1);   // ",500" stays outside
        EXPECT_NEAR(match.top(), figure.top(), 1e-6);
    });
}

TEST(PreviewFind, NoMatchShowsInTheBoxAndNothingMoves)
{
    StockList s;
    TF_Preview w;
    runPreview(w, s.report, [&] {
        ASSERT_TRUE(waitFinished(w));
        typeQuery(w, QStringLiteral("acem"));
        ASSERT_TRUE(waitSearched(w));
        QTest::keyClick(findBox(w), Qt::Key_Return);
        QTest::keyClick(findBox(w), Qt::Key_Return);
        QTest::keyClick(findBox(w), Qt::Key_Return);
        const int page = w.ppViewer1->absolutePageNo();
        const int scroll = w.ppViewer1->verticalScrollBar()->value();
        ASSERT_GT(page, 1);
        EXPECT_TRUE(findBox(w)->styleSheet().isEmpty());

        QTest::keyClicks(findBox(w), QStringLiteral("zz"));
        ASSERT_TRUE(waitSearched(w));
        EXPECT_EQ(countText(w), QStringLiteral("Nenhuma ocorrência"));
        EXPECT_FALSE(findBox(w)->styleSheet().isEmpty());   // the box turns red
        EXPECT_FALSE(w.Pnl_Localiza->btnProximo->isEnabled());
        EXPECT_FALSE(w.Pnl_Localiza->btnAnterior->isEnabled());
        for (auto mods : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
            QTest::keyClick(findBox(w), Qt::Key_Return, mods);
            EXPECT_EQ(w.ppViewer1->absolutePageNo(), page);
            EXPECT_EQ(w.ppViewer1->verticalScrollBar()->value(), scroll);
            EXPECT_TRUE(w.ppViewer1->highlights().empty());
            EXPECT_TRUE(w.isVisible());
        }
        // Taking the letters back finds the word again; clearing the box clears the marks.
        QTest::keyClick(findBox(w), Qt::Key_Backspace);
        QTest::keyClick(findBox(w), Qt::Key_Backspace);
        ASSERT_TRUE(waitSearched(w));
        EXPECT_EQ(search(w).found(), int(StockList::acemRows.size()));
        EXPECT_TRUE(findBox(w)->styleSheet().isEmpty());
        findBox(w)->selectAll();
        QTest::keyClick(findBox(w), Qt::Key_Delete);
        EXPECT_EQ(countText(w), QString());
        EXPECT_TRUE(w.ppViewer1->highlights().empty());
    });
}

TEST(PreviewFind, SearchesPagesAsTheyArriveWhileGenerating)
{
    // Each line takes at least a millisecond, so every slice of generation
    // makes one page at most and the search keeps up with it.
    StockList s;
    s.rowDelay = std::chrono::microseconds(1500);
    const Layout layout = stockListLayout();
    const int total = layout.total;
    const std::vector<int> &pages = layout.acemPages;
    const int n = int(pages.size());
    TF_Preview w;
    runPreview(w, s.report, [&] {
        ASSERT_NO_FATAL_FAILURE(findAcemWhileGenerating(w));
        EXPECT_EQ(w.ppViewer1->absolutePageNo(), pages[0]);
        const QString early = countText(w);
        EXPECT_TRUE(early.startsWith(QStringLiteral("1 de ")) && early.endsWith(QLatin1Char('+'))) << early.toStdString();
        // Next waits for matches on pages not generated yet, then shows them.
        for (int k = 1; k < n; ++k) {
            QTest::keyClick(findBox(w), Qt::Key_Return);
            ASSERT_TRUE(QTest::qWaitFor([&] { return search(w).current() == k; }, 30000)) << k;
            EXPECT_EQ(w.ppViewer1->absolutePageNo(), pages[size_t(k)]) << k;
        }
        ASSERT_TRUE(waitFinished(w));
        ASSERT_TRUE(waitSearched(w));
        EXPECT_EQ(countText(w), QStringLiteral("%1 de %1").arg(n));
        EXPECT_EQ(w.screenDevice()->pageCount(), total);
    });
}

TEST(PreviewFind, PreviousFromTheFirstWaitsForTheLastWhileGenerating)
{
    StockList s;
    s.rowDelay = std::chrono::microseconds(1500);
    const std::vector<int> pages = stockListLayout().acemPages;
    const int n = int(pages.size());
    TF_Preview w;
    runPreview(w, s.report, [&] {
        ASSERT_NO_FATAL_FAILURE(findAcemWhileGenerating(w));
        // The last match is not known yet: the view stays until it is.
        QTest::keyClick(findBox(w), Qt::Key_Return, Qt::ShiftModifier);
        EXPECT_EQ(search(w).current(), 0);
        EXPECT_EQ(w.ppViewer1->absolutePageNo(), pages[0]);
        // The page counts filled in at the end make the pages be searched
        // again; the way back to the last match survives it.
        ASSERT_TRUE(waitFinished(w));
        ASSERT_TRUE(waitSearched(w));
        EXPECT_EQ(countText(w), QStringLiteral("%1 de %1").arg(n));
        EXPECT_EQ(w.ppViewer1->absolutePageNo(), pages.back());
    });
}

TEST(PreviewFind, FindsThePageCountOnceItIsKnown)
{
    StockList s;
    s.rowDelay = std::chrono::microseconds(1500);
    const int total = stockListLayout().total;
    ASSERT_GT(total, 3);
    TF_Preview w;
    runPreview(w, s.report, [&] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.screenDevice()->pageCount() >= 1; }, 10000));
        // While generating the pages read "Página N de ?".
        typeQuery(w, QStringLiteral("de %1").arg(total));
        QTest::qWait(50);
        ASSERT_TRUE(w.screenDevice()->running());
        EXPECT_EQ(search(w).found(), 0);
        EXPECT_EQ(countText(w), QStringLiteral("Procurando..."));
        ASSERT_TRUE(waitFinished(w));
        ASSERT_TRUE(waitSearched(w));
        EXPECT_EQ(search(w).found(), total);
        EXPECT_EQ(countText(w), QStringLiteral("1 de %1").arg(total));
        EXPECT_EQ(w.ppViewer1->absolutePageNo(), 1);
    });
}

TEST(PreviewFind, EscClosesTheBarFirstThenTheWindow)
{
    struct Case {
        const char *name;
        std::function<void(TF_Preview &)> focusBeforeEsc;
    };
    const std::vector<Case> cases = {
        {"from the find box", [](TF_Preview &) {}},
        {"from the page box", [](TF_Preview &w) { QTest::keyClick(findBox(w), Qt::Key_G, Qt::ControlModifier); }},
        {"from the zoom list", [](TF_Preview &w) { QTest::keyClick(findBox(w), Qt::Key_Z, Qt::ControlModifier); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StockList s;
        TF_Preview w;
        bool barClosedWindowOpen = false;
        bool windowClosed = false;
        runPreview(w, s.report, [&] {
            ASSERT_TRUE(waitFinished(w));
            typeQuery(w, QStringLiteral("acem"));
            ASSERT_TRUE(waitSearched(w));
            ASSERT_FALSE(w.ppViewer1->highlights().empty());
            c.focusBeforeEsc(w);
            QWidget *focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            QTest::keyClick(focus, Qt::Key_Escape);
            barClosedWindowOpen = w.isVisible() && w.Pnl_Localiza->isHidden();
            EXPECT_TRUE(w.ppViewer1->highlights().empty());
            EXPECT_TRUE(w.NumEdit1->hasFocus());   // the page box has the keys again
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            windowClosed = !w.isVisible();
        });
        EXPECT_TRUE(barClosedWindowOpen);
        EXPECT_TRUE(windowClosed);
    }
}

TEST(PreviewFind, ToolbarButtonAfterTheZoomGroupAndWindowShortcutsInTheBox)
{
    StockList s;
    TF_Preview w;
    runPreview(w, s.report, [&] {
        ASSERT_TRUE(waitFinished(w));
        QToolButton *button = w.findChild<QToolButton *>(QStringLiteral("B_Localiza"));
        ASSERT_EQ(button, w.B_Localiza);
        const int zoomRight = w.Panel3->mapTo(w.ToolBar1, QPoint(w.Panel3->width(), 0)).x();
        EXPECT_GE(button->mapTo(w.ToolBar1, QPoint(0, 0)).x(), zoomRight);
        EXPECT_FALSE(button->icon().isNull());

        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_FALSE(w.Pnl_Localiza->isHidden());
        EXPECT_TRUE(findBox(w)->hasFocus());
        QTest::keyClicks(findBox(w), QStringLiteral("picanha"));
        // The window's own shortcuts still work from the find box.
        QTest::keyClick(findBox(w), Qt::Key_G, Qt::ControlModifier);
        EXPECT_TRUE(w.NumEdit1->hasFocus());
        EXPECT_FALSE(w.Pnl_Localiza->isHidden());
        // Ctrl+F comes back to the query, selected, so typing replaces it.
        QTest::keyClick(w.NumEdit1, Qt::Key_F, Qt::ControlModifier);
        EXPECT_TRUE(findBox(w)->hasFocus());
        EXPECT_EQ(findBox(w)->selectedText(), QStringLiteral("picanha"));
    });
}

TEST(PreviewFind, SearchYieldsToTheEventLoopBetweenPages)
{
    StockList s;
    TF_Preview w;
    runPreview(w, s.report, [&] {
        ASSERT_TRUE(waitFinished(w));
        const int total = w.screenDevice()->pageCount();
        search(w).sliceMs = 0;   // one page a slice
        int ticksWhileSearching = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (search(w).active() && !search(w).complete())
                ++ticksWhileSearching;
        });
        tick.start(0);
        QSignalSpy slices(&search(w), &PageSearch::progress);
        typeQuery(w, QStringLiteral("patinho"));
        ASSERT_TRUE(waitSearched(w));
        tick.stop();
        EXPECT_GE(slices.count(), total);
        EXPECT_GE(ticksWhileSearching, 2) << "the window must answer while the search goes on";
        EXPECT_EQ(search(w).found(), StockList::rows / 4);
    });
}
