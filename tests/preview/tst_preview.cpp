// Preview window driven through its keyboard, buttons, zoom list and menu
// shortcuts while it runs modally, on a generated sample report.
#include "forms/F_Preview.h"
#include "forms/NumEdit.h"
#include "forms/preview/PageViewer.h"
#include "platform/report/MemoryPipeline.h"
#include "platform/report/Report.h"
#include "platform/report/ScreenDevice.h"
#include "platform/ui/EventGuard.h"

#include "PreviewRun.h"
#include "QtPrinters.h"
#include "SampleReport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <chrono>
#include <stdexcept>
#include <thread>

using novra::forms::PageViewer;
using novra::forms::TF_Preview;
using novra::forms::TNumEdit;
using preview_test::runPreview;
using preview_test::SampleReport;
using preview_test::waitFinished;

namespace {

int runPreview(TF_Preview &w, SampleReport &s, const std::function<void()> &body)
{
    return preview_test::runPreview(w, s.report, body);
}

QScrollBar *vbar(TF_Preview &w) { return w.ppViewer1->verticalScrollBar(); }

// Returns -1 when the file cannot be opened. Latin-1 maps each byte to one character, so the
// binary PDF reads whole. The lookahead skips "/Type /Pages", the page tree node, so only single
// pages count: one /Pages node plus three /Page objects gives 3.
int pdfPageCount(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(f.readAll());
    return int(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![s])"))));
}

// Sends the preview's printing to a PDF file without any dialog; returns its path.
QString printToPdf(TF_Preview &w, novra::report::Report &report)
{
    // Static so the folder and its PDFs outlive this call and the test body; the tests read the
    // files after runPreview returns. Callers treat an empty path as failure.
    static QTemporaryDir dir;
    if (!dir.isValid())
        return {};
    // Gives each call its own file: the first is print1.pdf, the second print2.pdf, so tests never
    // read a file another test wrote.
    static int n = 0;
    const QString out = dir.filePath(QStringLiteral("print%1.pdf").arg(++n));
    // With the dialog off, printing goes straight to the printer that preparePrinter sets up. The
    // lambda captures the path by value because the local string ends when this function returns.
    report.printerSetup.showPrintDialog = false;
    w.preparePrinter = [out](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
    };
    return out;
}

QString printToPdf(TF_Preview &w, SampleReport &s)
{
    return printToPdf(w, s.report);
}

// One product row whose detail lists `lines` labels in four columns, as
// the analytic stock report does for a product with a large stock.
struct LabelListReport {
    // The report keeps pointers to these pipelines and its handler captures this, so a
    // LabelListReport must stay at one address for as long as its report is used.
    novra::report::MemoryPipeline products{{QStringLiteral("PRODUTO")}};
    novra::report::MemoryPipeline labels{{QStringLiteral("NUMERO_CAIXA")}};
    novra::report::Report report{QStringLiteral("ppReport_Produto")};
    int labelEvents = 0;
    // Zero means no delay. A positive value is slept in each label's beforePrint, which stretches
    // generation in proportion to the label count.
    std::chrono::microseconds lineDelay{0};   // labels that take time to fetch
    // Label numbers start at 500000, so lines = 3 gives 500000, 500001 and 500002. The detail has
    // a dynamic height so it can grow around the four-column sub-report. The footer prints page N
    // of M on every page.
    explicit LabelListReport(int lines)
    {
        using namespace novra::report;
        products.addRow({novra::db::Variant::text(QStringLiteral("PICANHA"))});
        for (int i = 0; i < lines; ++i)
            labels.addRow({novra::db::Variant::int32(500000 + i)});
        report.pipeline = &products;
        report.pageFooter().heightMm = 6;
        auto &pg = report.pageFooter().add<SystemVariable>(QStringLiteral("ppPagina"), {150, 0, 45, 5});
        pg.variable = SystemVariableKind::PageNOfM;
        pg.pageTemplate = QStringLiteral("Página %1 de %2");
        report.detail().heightMm = 10;
        report.detail().dynamicHeight = true;
        report.detail().add<DBText>(QStringLiteral("ppProduto"), {0, 0, 60, 4}).dataField = QStringLiteral("PRODUTO");
        auto &list = report.detail().add<SubReport>(QStringLiteral("ppSRProdutoAna"), {0, 5, 196, 4});
        list.columnPositionsMm = {6.35, 55.674, 104.999, 154.323};
        list.report().pipeline = &labels;
        list.report().detail().heightMm = 4;
        list.report().detail().add<DBText>(QStringLiteral("ppCaixa"), {0, 0, 45, 4}).dataField = QStringLiteral("NUMERO_CAIXA");
        // Counts every label band the sub-report prints. Tests compare this count with the label
        // count to tell whether generation stopped early.
        list.report().detail().beforePrint = [this](novra::report::Band &) {
            ++labelEvents;
            if (lineDelay.count() > 0)
                std::this_thread::sleep_for(lineDelay);
        };
    }
};

} // namespace

// Checks only the built window, with no report run. It covers object names, captions, hints,
// icons, the page box settings, the zoom items in order, the menu with its shortcuts, and the
// starting zoom.
TEST(PreviewWindow, ComponentsCaptionsAndShortcuts)
{
    TF_Preview w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Visualização"));
    struct Named {
        const char *name;
        QString text;
        QString hint;
    };
    // The four arrow buttons have empty text, so they show only their icon. The loop still
    // requires every button to have an icon and a hint.
    const std::vector<Named> buttons = {
        {"B_Sair", "&Sair", "Fechar a janela"},
        {"B_Imprime", "&Imprime", "Imprimir o relatório"},
        {"SpeedButton3", "", "Primeira página"},
        {"SpeedButton4", "", "Página anterior"},
        {"SpeedButton5", "", "Próxima página"},
        {"SpeedButton6", "", "Última página"},
    };
    for (const auto &b : buttons) {
        auto *button = w.findChild<QToolButton *>(QString::fromLatin1(b.name));
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), b.text) << b.name;
        EXPECT_EQ(button->toolTip(), b.hint) << b.name;
        EXPECT_FALSE(button->icon().isNull()) << b.name;
    }
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("Label2"))->text(), QStringLiteral("Paginação"));
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("Label3"))->text(), QStringLiteral("Zoom"));
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("L_Status"))->text(), QStringLiteral("..."));
    EXPECT_EQ(w.findChild<PageViewer *>(QStringLiteral("ppViewer1")), w.ppViewer1);

    auto *box = w.findChild<TNumEdit *>(QStringLiteral("NumEdit1"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Decimals(), 0);
    EXPECT_DOUBLE_EQ(box->Value(), 1.0);
    EXPECT_EQ(box->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(box->toolTip(), QStringLiteral("Ir para a página ..."));

    auto *zoom = w.findChild<QComboBox *>(QStringLiteral("AdrockComboBox1"));
    ASSERT_NE(zoom, nullptr);
    EXPECT_FALSE(zoom->isEditable());
    QStringList items;
    for (int i = 0; i < zoom->count(); ++i)
        items << zoom->itemText(i);
    EXPECT_EQ(items, (QStringList{"Largura da Página", "Página Inteira", "Tamanho Normal", "10%", "25%", "50%",
                                  "75%", "100%", "150%"}));

    QStringList menu;
    // Each action becomes "name|text|shortcut". Separators have no text or shortcut, so they come
    // out as "N1||".
    for (QAction *a : w.PopupMenu1->actions())
        menu << (a->objectName() + QLatin1Char('|') + a->text() + QLatin1Char('|')
                 + a->shortcut().toString(QKeySequence::PortableText));
    EXPECT_EQ(menu, (QStringList{"Imprime1|Imprime|Ctrl+P", "N1||", "Irparapgina1|Ir para página ...|Ctrl+G",
                                 "Zoom1|Zoom|Ctrl+Z", "N3||", "Sair1|Sair|Esc"}));
    // Page width is the default, which matches the first zoom item.
    EXPECT_EQ(w.ppViewer1->zoomSetting(), PageViewer::ZoomSetting::PageWidth);
}

// Indices 1, 4, 8 and 0 pick Página Inteira, 25%, 150% and Largura da Página, ending back on the
// default. A single beforePrint call afterwards shows that zooming redraws the pages it has
// without generating them again.
TEST(PreviewWindow, OpensGeneratesOnceAndZoomDoesNotRegenerate)
{
    SampleReport s(150);
    TF_Preview w;
    runPreview(w, s, [&] {
        ASSERT_TRUE(waitFinished(w));
        EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
        EXPECT_TRUE(w.NumEdit1->hasFocus());
        EXPECT_EQ(w.ppViewer1->absolutePageNo(), 1);
        EXPECT_GE(w.screenDevice()->pageCount(), 3);
        EXPECT_EQ(w.L_Status->text(), QStringLiteral("Página 1 de %1").arg(w.screenDevice()->pageCount()));
        for (int i : {1, 4, 8, 0}) {
            w.AdrockComboBox1->setFocus();
            w.AdrockComboBox1->setCurrentIndex(i);
            QApplication::processEvents();
            EXPECT_TRUE(w.NumEdit1->hasFocus()) << i; // the list hands the focus back
        }
        QApplication::processEvents();
        EXPECT_FALSE(w.screenDevice()->running());
    });
    EXPECT_EQ(s.beforePrintCalls, 1);
    // By the time runPreview returns, the window is hidden.
    EXPECT_FALSE(w.isVisible());
}

TEST(PreviewWindow, ZoomItemsApplyTheirScale)
{
    SampleReport s(20);
    TF_Preview w;
    runPreview(w, s, [&] {
        ASSERT_TRUE(waitFinished(w));
        PageViewer *v = w.ppViewer1;
        // Normal size is the logical dpi spread over 25.4 mm. At 96 dpi that is about 3.78 pixels
        // per mm, so 50% should give about 1.89.
        const double atNormal = v->logicalDpiX() / 25.4;
        const QSizeF paper = w.screenDevice()->page(0).sizeMm;
        auto choose = [&](const QString &item) {
            w.AdrockComboBox1->setCurrentIndex(w.AdrockComboBox1->findText(item));
            QApplication::processEvents();
            return v->pixelsPerMm();
        };
        // The viewer keeps kMargin free on both sides, so the page must fit in what is left. With
        // room 1000 by 700 and a 210 by 297 mm page, whole page is min(4.76, 2.36) = 2.36 px/mm.
        const int roomW = v->viewport()->width() - 2 * PageViewer::kMargin;
        const int roomH = v->viewport()->height() - 2 * PageViewer::kMargin;
        EXPECT_NEAR(choose(QStringLiteral("Página Inteira")), std::min(roomW / paper.width(), roomH / paper.height()), 1e-9);
        // One pixel of slack allows for rounding when the page rectangle is made from the scale.
        EXPECT_LE(v->pageRect().height(), roomH + 1);
        EXPECT_NEAR(choose(QStringLiteral("Largura da Página")), roomW / paper.width(), 1e-9);
        EXPECT_NEAR(v->pageRect().width(), roomW, 1);
        const double normal = choose(QStringLiteral("Tamanho Normal"));
        EXPECT_DOUBLE_EQ(choose(QStringLiteral("100%")), normal);
        EXPECT_NEAR(normal, atNormal, 1e-9);
        EXPECT_NEAR(choose(QStringLiteral("50%")), atNormal / 2, 1e-9);
        EXPECT_NEAR(choose(QStringLiteral("150%")), atNormal * 1.5, 1e-9);
        EXPECT_NEAR(choose(QStringLiteral("10%")), atNormal / 10, 1e-9);
    });
}

// Each case puts the viewer on a page and at a scroll position, clicks one key into the page box,
// then checks the page, the scroll position, the box value and the focus.
TEST(PreviewWindow, PageBoxKeysScrollAndTurnPages)
{
    enum Base { Top, Bottom };
    struct Pos {
        Base base;
        int steps; // scroll-bar increments away from the base (down from the top, up from the bottom)
    };
    struct Case {
        const char *name;
        int page;
        Pos start;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int expectPage; // -1: the last page
        Pos expect;
    };
    const std::vector<Case> cases = {
        {"PageDown at the bottom shows the next page from its top", 1, {Bottom, 0}, Qt::Key_PageDown, {}, 2, {Top, 0}},
        {"PageDown inside the page scrolls ten steps", 1, {Top, 0}, Qt::Key_PageDown, {}, 1, {Top, 10}},
        {"PageUp at the top shows the previous page from its bottom", 2, {Top, 0}, Qt::Key_PageUp, {}, 1, {Bottom, 0}},
        {"PageUp inside the page scrolls ten steps", 2, {Bottom, 0}, Qt::Key_PageUp, {}, 2, {Bottom, 10}},
        {"Ctrl+End shows the last page", 1, {Top, 0}, Qt::Key_End, Qt::ControlModifier, -1, {Top, 0}},
        {"End alone scrolls to the bottom", 1, {Top, 0}, Qt::Key_End, {}, 1, {Bottom, 0}},
        {"Shift+End scrolls to the bottom too", 2, {Top, 0}, Qt::Key_End, Qt::ShiftModifier, 2, {Bottom, 0}},
        {"Ctrl+Home shows the first page", 3, {Top, 0}, Qt::Key_Home, Qt::ControlModifier, 1, {Top, 0}},
        {"Home alone scrolls to the top", 2, {Bottom, 0}, Qt::Key_Home, {}, 2, {Top, 0}},
        {"Ctrl+Shift+Home is not Ctrl alone", 3, {Bottom, 0}, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier, 3, {Top, 0}},
        {"Down scrolls one step", 2, {Top, 0}, Qt::Key_Down, {}, 2, {Top, 1}},
        {"Up scrolls one step", 2, {Bottom, 0}, Qt::Key_Up, {}, 2, {Bottom, 1}},
    };
    SampleReport s(150);
    TF_Preview w;
    runPreview(w, s, [&] {
        ASSERT_TRUE(waitFinished(w));
        const int last = w.screenDevice()->pageCount();
        ASSERT_GE(last, 3);
        QScrollBar *bar = vbar(w);
        // Ten steps from either end must stay inside the range. Otherwise a ten-step move would
        // clamp, and at-top or at-bottom cases would not differ from in-page ones.
        ASSERT_GT(bar->maximum(), 12 * bar->singleStep()) << "the page must be taller than the window";
        // Turns a Pos into a scroll value. With singleStep 20 and maximum 2000, {Top, 10} gives
        // 200 and {Bottom, 10} gives 1800.
        auto place = [&](Pos p) { return p.base == Top ? p.steps * bar->singleStep() : bar->maximum() - p.steps * bar->singleStep(); };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            w.ppViewer1->gotoPage(c.page);
            // Set after gotoPage, so the start is the position the case names, whatever position
            // gotoPage leaves.
            bar->setValue(place(c.start));
            QTest::keyClick(w.NumEdit1, c.key, c.mods);
            const int page = c.expectPage < 0 ? last : c.expectPage;
            EXPECT_EQ(w.ppViewer1->absolutePageNo(), page);
            EXPECT_EQ(bar->value(), place(c.expect));
            EXPECT_DOUBLE_EQ(w.NumEdit1->Value(), page); // the box follows the viewer
            EXPECT_TRUE(w.NumEdit1->hasFocus());
        }
        // Left and Right move sideways once the page is wider than the window.
        w.AdrockComboBox1->setCurrentIndex(w.AdrockComboBox1->findText(QStringLiteral("150%")));
        QScrollBar *h = w.ppViewer1->horizontalScrollBar();
        ASSERT_GT(h->maximum(), 2 * h->singleStep());
        h->setValue(0);
        QTest::keyClick(w.NumEdit1, Qt::Key_Right);
        QTest::keyClick(w.NumEdit1, Qt::Key_Right);
        EXPECT_EQ(h->value(), 2 * h->singleStep());
        QTest::keyClick(w.NumEdit1, Qt::Key_Left);
        EXPECT_EQ(h->value(), h->singleStep());
    });
}

// Typing a page, the arrow buttons and leaving the box must each move the viewer, and the box must
// always show the viewer's page.
TEST(PreviewWindow, TypedPageAndButtonsKeepBoxAndViewerTogether)
{
    SampleReport s(150);
    TF_Preview w;
    runPreview(w, s, [&] {
        ASSERT_TRUE(waitFinished(w));
        const int last = w.screenDevice()->pageCount();
        QSignalSpy beeps(w.NumEdit1, &TNumEdit::beeped);
        // Selecting all first makes '3' replace the current text instead of being added to it.
        w.NumEdit1->selectAll();
        QTest::keyClick(w.NumEdit1, '3');
        QTest::keyClick(w.NumEdit1, Qt::Key_Return);
        EXPECT_EQ(w.ppViewer1->absolutePageNo(), 3);
        EXPECT_EQ(beeps.count(), 1); // the Enter character itself is refused
        EXPECT_EQ(w.L_Status->text(), QStringLiteral("Página 3 de %1").arg(last));

        struct Step {
            QToolButton *button;
            int page;
        };
        // Covers first, next, last, previous and next. The final next, pressed on the last page,
        // must stay on the last page.
        const std::vector<Step> steps = {{w.SpeedButton3, 1}, {w.SpeedButton5, 2}, {w.SpeedButton6, last},
                                         {w.SpeedButton4, last - 1}, {w.SpeedButton5, last}, {w.SpeedButton5, last}};
        for (const auto &st : steps) {
            QTest::mouseClick(st.button, Qt::LeftButton);
            EXPECT_EQ(w.ppViewer1->absolutePageNo(), st.page);
            EXPECT_DOUBLE_EQ(w.NumEdit1->Value(), st.page);
        }
        // A page beyond the end goes to the last one; leaving the box goes too.
        w.NumEdit1->setFocus();
        w.NumEdit1->setText(QStringLiteral("999"));
        w.AdrockComboBox1->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(w.ppViewer1->absolutePageNo(), last);
        EXPECT_DOUBLE_EQ(w.NumEdit1->Value(), last);
        w.NumEdit1->setFocus();
        w.NumEdit1->setText(QStringLiteral("2"));
        // Keypad Enter must also go to the typed page, like Return above.
        QTest::keyClick(w.NumEdit1, Qt::Key_Enter);
        EXPECT_EQ(w.ppViewer1->absolutePageNo(), 2);
    });
}

// Each target gets a fresh report and window. closedByKey is read inside the body, because after
// runPreview returns the window is hidden in any case.
TEST(PreviewWindow, EscClosesFromEveryControl)
{
    for (const char *target : {"NumEdit1", "AdrockComboBox1"}) {
        SCOPED_TRACE(target);
        SampleReport s(20);
        TF_Preview w;
        bool closedByKey = false;
        runPreview(w, s, [&] {
            auto *focus = w.findChild<QWidget *>(QString::fromLatin1(target));
            focus->setFocus();
            QApplication::processEvents();
            ASSERT_TRUE(focus->hasFocus());
            QTest::keyClick(focus, Qt::Key_Escape);
            closedByKey = !w.isVisible();
        });
        EXPECT_TRUE(closedByKey);
    }
}

// Ctrl+Z must move the focus to the zoom list. Ctrl+G must bring it back to the box with all its
// text selected, so typing replaces the page number.
TEST(PreviewWindow, MenuShortcutsMoveTheFocus)
{
    SampleReport s(20);
    TF_Preview w;
    runPreview(w, s, [&] {
        QTest::keyClick(w.NumEdit1, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(w.AdrockComboBox1->hasFocus());
        QTest::keyClick(w.AdrockComboBox1, Qt::Key_G, Qt::ControlModifier);
        EXPECT_TRUE(w.NumEdit1->hasFocus());
        EXPECT_EQ(w.NumEdit1->selectedText(), w.NumEdit1->text());
        // A right click on the pages opens the window's menu.
        const QPoint at(100, 100);
        // The event carries both the viewport-local point and its global position, as a real right
        // click would.
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, w.ppViewer1->viewport()->mapToGlobal(at));
        QApplication::sendEvent(w.ppViewer1->viewport(), &click);
        EXPECT_TRUE(w.PopupMenu1->isVisible());
        // Closed here so the menu does not stay open when the body returns.
        w.PopupMenu1->close();
    });
    EXPECT_EQ(s.beforePrintCalls, 1);
}

// The page count is taken inside the body while the device still reports it. The PDF must hold
// exactly that many pages.
TEST(PreviewWindow, CtrlPPrintsEveryPageWithoutADialog)
{
    SampleReport s(150);
    TF_Preview w;
    const QString out = printToPdf(w, s);
    ASSERT_FALSE(out.isEmpty());
    int pages = 0;
    runPreview(w, s, [&] {
        ASSERT_TRUE(waitFinished(w));
        pages = w.screenDevice()->pageCount();
        QTest::keyClick(w.NumEdit1, Qt::Key_P, Qt::ControlModifier);
        EXPECT_TRUE(w.isVisible()); // printing keeps the preview open
    });
    ASSERT_GT(pages, 1);
    EXPECT_EQ(pdfPageCount(out), pages);
}

TEST(PreviewWindow, PrintingWhileGeneratingFinishesTheGenerationAndPrintsItsPages)
{
    SampleReport s(600);
    // 600 rows at 500 µs each is at least 0.3 s of generation. That lets the first page appear
    // while the device is still running, which the body asserts before printing.
    s.onDetail = [](int) { std::this_thread::sleep_for(std::chrono::microseconds(500)); };
    TF_Preview w;
    const QString out = printToPdf(w, s);
    ASSERT_FALSE(out.isEmpty());
    int pages = 0;
    runPreview(w, s, [&] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.screenDevice()->pageCount() >= 1; }, 10000));
        ASSERT_TRUE(w.screenDevice()->running());
        // Printing during generation must first finish the generation normally, so the page count
        // read next is the final one.
        w.B_Imprime->click();
        EXPECT_FALSE(w.screenDevice()->running());
        EXPECT_TRUE(w.screenDevice()->finishedNormally());
        pages = w.screenDevice()->pageCount();
    });
    ASSERT_GT(pages, 5);
    EXPECT_EQ(pdfPageCount(out), pages);
    // Page N of M on every printed page, from the pages the screen holds.
    QProcess pdftotext;
    // The external pdftotext tool writes the text to standard output ("-"). -layout keeps each
    // page's text laid out as on the page.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), out, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(60000));
    // pdftotext ends each page with a form feed, so splitting gives one part per page.
    // SkipEmptyParts drops the empty piece after the last one.
    const QStringList printed = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(printed.size(), pages);
    for (int p = 0; p < pages; ++p)
        EXPECT_TRUE(printed[p].contains(QStringLiteral("Página %1 de %2").arg(p + 1).arg(pages))) << "page " << p + 1;
    // One generation for the screen and the printer: every row walked once.
    EXPECT_EQ(s.beforePrintCalls, 1);
    // Both counts show a single pass over the data, shared by the screen and the printer: one
    // beforePrint and each of the 600 rows printed once.
    EXPECT_EQ(s.detailPrints, 600);
}

TEST(PreviewWindow, LongReportShowsFirstPageEarlyStaysResponsiveAndStopsOnClose)
{
    // 20000 rows at 150 µs is at least 3 s of sleeping alone, so the window is still generating
    // while the body acts on it.
    const int rows = 20000;
    SampleReport s(rows);
    // Rows that take time to fetch, so generation lasts seconds on any machine.
    s.onDetail = [](int) { std::this_thread::sleep_for(std::chrono::microseconds(150)); };
    TF_Preview w;
    bool shownWhileRunning = false;
    runPreview(w, s, [&] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.screenDevice()->pageCount() >= 1; }, 10000));
        shownWhileRunning = w.screenDevice()->running();
        EXPECT_EQ(w.ppViewer1->absolutePageNo(), 1);
        EXPECT_TRUE(w.L_Status->text().startsWith(QStringLiteral("Gerando página"))) << w.L_Status->text().toStdString();
        // The window answers while pages are still being made.
        w.AdrockComboBox1->setCurrentIndex(w.AdrockComboBox1->findText(QStringLiteral("50%")));
        // Asks for the last page while it may not exist yet. The test checks only that the window
        // keeps answering and generation keeps going.
        QTest::keyClick(w.NumEdit1, Qt::Key_End, Qt::ControlModifier); // last page: shown when it exists
        QApplication::processEvents();
        EXPECT_EQ(w.ppViewer1->zoomPercentage(), 50);
        EXPECT_TRUE(w.screenDevice()->running());
        const int before = w.screenDevice()->pageCount();
        // Waiting for two more pages shows that generation goes on between the window's events.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.screenDevice()->pageCount() > before + 1; }, 10000));
        EXPECT_TRUE(w.L_Status->text().startsWith(QStringLiteral("Gerando página")));
        w.B_Sair->click();
    });
    EXPECT_TRUE(shownWhileRunning);
    ASSERT_NE(w.screenDevice(), nullptr);
    EXPECT_FALSE(w.screenDevice()->running());
    EXPECT_FALSE(w.screenDevice()->finishedNormally());
    // Closing must stop the walk before the last row and mark the run as not finished normally.
    EXPECT_LT(s.detailPrints, rows);
    const int walked = s.detailPrints;
    // The count must not change after a pause, so no slice of generation runs once the window is
    // closed.
    QTest::qWait(100); // no slice runs after closing
    EXPECT_EQ(s.detailPrints, walked);
}

TEST(PreviewWindow, GenerationErrorReachesTheHandlerAndKeepsThePages)
{
    SampleReport s(400);
    // Row 120 of 400 throws. Earlier rows still produce pages, so the window keeps at least page
    // 1.
    s.onDetail = [](int row) {
        if (row == 120)
            throw std::runtime_error("Falha ao ler a etiqueta");
    };
    QStringList errors;
    // The handler captures the local list by reference, so it is reset before the list goes out of
    // scope and before later tests run.
    novra::ui::setErrorHandler([&](QObject *, const QString &message) { errors << message; });
    TF_Preview w;
    runPreview(w, s, [&] {
        ASSERT_TRUE(waitFinished(w));
        EXPECT_TRUE(w.isVisible());
        EXPECT_GE(w.screenDevice()->pageCount(), 1);
        EXPECT_FALSE(w.screenDevice()->finishedNormally());
        EXPECT_EQ(w.ppViewer1->absolutePageNo(), 1);
        EXPECT_EQ(w.L_Status->text(), QStringLiteral("Erro ao gerar o relatório"));
        // Focus coming back to the box does not generate again.
        w.AdrockComboBox1->setFocus();
        w.NumEdit1->setFocus();
        QApplication::processEvents();
        EXPECT_FALSE(w.screenDevice()->running());
    });
    novra::ui::resetErrorHandler();
    EXPECT_EQ(errors, QStringList{QStringLiteral("Falha ao ler a etiqueta")});
    EXPECT_EQ(s.beforePrintCalls, 1);
}

TEST(PreviewWindow, PrintingErrorReachesTheHandlerAndKeepsTheWindow)
{
    SampleReport s(150);
    QStringList errors;
    novra::ui::setErrorHandler([&](QObject *, const QString &message) { errors << message; });
    TF_Preview w;
    s.report.printerSetup.showPrintDialog = false;
    // A printer that cannot start: its file lies in a folder that does not exist.
    w.preparePrinter = [](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QStringLiteral("/nonexistent-dir/print.pdf"));
    };
    runPreview(w, s, [&] {
        ASSERT_TRUE(waitFinished(w));
        const int pages = w.screenDevice()->pageCount();
        QTest::keyClick(w.NumEdit1, Qt::Key_P, Qt::ControlModifier);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.screenDevice()->pageCount(), pages); // the pages on screen stay
        // The error path must not leave a busy cursor set.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    });
    novra::ui::resetErrorHandler();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().startsWith(QStringLiteral("Não foi possível gravar o arquivo /nonexistent-dir/print.pdf")))
        << errors.front().toStdString();
}

// A sub-report of 50,000 lines: its first page shows while the list is
// still generating, the window answers, and closing stops the list.
TEST(PreviewWindow, LongLabelListShowsItsFirstPageAndStopsOnClose)
{
    const int lines = 50000;
    // 50000 labels at 50 µs each is at least 2.5 s, so the list is still running when the first
    // page is checked and when the window closes.
    LabelListReport s(lines);
    // The list lasts seconds on any machine, so closing finds it running.
    s.lineDelay = std::chrono::microseconds(50);
    TF_Preview w;
    bool shownWhileRunning = false;
    // The Report is passed itself, so this calls the shared helper, not the SampleReport overload
    // above.
    runPreview(w, s.report, [&] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.screenDevice()->pageCount() >= 1; }, 10000));
        shownWhileRunning = w.screenDevice()->running();
        EXPECT_EQ(w.ppViewer1->absolutePageNo(), 1);
        // Fewer label events than lines shows that the first page appeared before the whole list
        // was made.
        EXPECT_LT(s.labelEvents, lines);
        // The zoom list answers between lines of the list.
        w.AdrockComboBox1->setCurrentIndex(w.AdrockComboBox1->findText(QStringLiteral("75%")));
        QApplication::processEvents();
        EXPECT_EQ(w.ppViewer1->zoomPercentage(), 75);
        w.B_Sair->click();
    });
    EXPECT_TRUE(shownWhileRunning);
    EXPECT_FALSE(w.screenDevice()->running());
    EXPECT_FALSE(w.screenDevice()->finishedNormally());
    const int walked = s.labelEvents;
    EXPECT_LT(walked, lines);
    // Two passes give any pending slice its chance to run. The count must stay where closing left
    // it.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(s.labelEvents, walked);   // nothing more after closing
}

// Printing from the preview shows a progress dialog whose Cancel stops the
// job before its last sheet; the window stays open with its pages.
TEST(PreviewWindow, CancellingThePrintProgressStopsPrinting)
{
    // 20000 labels with no delay make more than ten pages, so there are sheets left to cancel
    // after the third.
    LabelListReport s(20000);
    TF_Preview w;
    const QString out = printToPdf(w, s.report);
    int pages = 0;
    bool sawProgress = false;
    runPreview(w, s.report, [&] {
        ASSERT_TRUE(waitFinished(w));
        pages = w.screenDevice()->pageCount();
        ASSERT_GT(pages, 10);
        // Cancel as soon as the progress dialog has counted a few sheets.
        QTimer poll;
        // With interval 0 the timer fires on each pass of the event loop, including those run by
        // the progress dialog while Ctrl+P is printing inside keyClick.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *progress = w.findChild<QProgressDialog *>(QStringLiteral("ProgressoImpressao"));
            // The dialog is found by its object name. Cancelling once three sheets are counted
            // leaves sheets still to print.
            if (progress && progress->value() >= 3) {
                sawProgress = true;
                progress->cancel();
            }
        });
        poll.start(0);
        QTest::keyClick(w.NumEdit1, Qt::Key_P, Qt::ControlModifier);
        poll.stop();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.screenDevice()->pageCount(), pages);
    });
    EXPECT_TRUE(sawProgress);
    // The job was aborted: no complete document of every page was written.
    EXPECT_LT(pdfPageCount(out), pages);
}
