// Rows of a preview as links: the pointer over a row, double-click, the
// arrow keys and Enter, the menu item, on a page shown while the report is
// still generating and on a page read back from the spilled file; a second
// preview opened from a row, closed with Esc or with the first.
#include "forms/F_Preview.h"
#include "forms/NumEdit.h"
#include "forms/preview/PageViewer.h"
#include "platform/report/Band.h"
#include "platform/report/PageModel.h"
#include "platform/report/ScreenDevice.h"

#include "PreviewRun.h"
#include "SampleReport.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using novra::db::Variant;
using novra::forms::TF_Preview;
using novra::report::RowLink;
using preview_test::runPreview;
using preview_test::SampleReport;
using preview_test::waitFinished;

namespace {

// The sample report with its detail rows as links keyed by code and product.
struct LinkedReport : SampleReport {
    explicit LinkedReport(int rows) : SampleReport(rows)
    {
        report.detail().linkKeys = [this](novra::report::Band &) {
            return std::vector<Variant>{pipeline.value(QStringLiteral("CODIGO")), pipeline.value(QStringLiteral("PRODUTO"))};
        };
    }
};

// Where a box (mm) of the shown page is in the viewer's viewport.
QPoint onViewport(TF_Preview &w, const QRectF &mm)
{
    const QRect page = w.ppViewer1->pageRect();
    const double ppm = w.ppViewer1->pixelsPerMm();
    return QPoint(int(page.left() + mm.center().x() * ppm), int(page.top() + mm.center().y() * ppm));
}

// Scrolls the row into view and gives its centre on the viewport.
QPoint rowOnScreen(TF_Preview &w, int index)
{
    const RowLink link = w.screenDevice()->page(w.ppViewer1->absolutePageNo() - 1).links.at(size_t(index));
    w.ppViewer1->ensureVisible(link.rect);
    return onViewport(w, link.rect);
}

QString keysOf(const RowLink &link)
{
    QStringList texts;
    for (const Variant &k : link.keys)
        texts << k.toString();
    return texts.join(QLatin1Char('|'));
}

// What the detail row at `index` of the shown page prints, read from the page.
QString printedRow(TF_Preview &w, int index)
{
    const novra::report::Page &page = w.screenDevice()->page(w.ppViewer1->absolutePageNo() - 1);
    const QRectF row = page.links.at(size_t(index)).rect;
    QStringList texts;
    for (const auto &item : page.items)
        if (const auto *t = std::get_if<novra::report::TextItem>(&item); t && row.contains(t->rect.center()))
            texts << t->text;
    return texts.mid(0, 2).join(QLatin1Char('|'));
}

struct Opened {
    QString keys;
    bool whileRunning = false;
};

TEST(PreviewDrill, DoubleClickOpensTheRowUnderThePointerAndNothingElse)
{
    LinkedReport s(150);
    TF_Preview w;
    std::vector<Opened> opened;
    w.drillRow = [&](const RowLink &link, TF_Preview &from) {
        EXPECT_EQ(&from, &w);
        opened.push_back({keysOf(link), w.screenDevice()->running()});
    };
    runPreview(w, s.report, [&] {
        ASSERT_TRUE(waitFinished(w));
        QWidget *vp = w.ppViewer1->viewport();
        w.ppViewer1->gotoPage(2);
        const QPoint row = rowOnScreen(w, 3);
        QTest::mouseMove(vp, row);
        EXPECT_EQ(vp->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseDClick(vp, Qt::LeftButton, {}, row);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].keys, printedRow(w, 3));
        // The page header, the desk beside the page: no row, no pointer.
        w.ppViewer1->scrollToTop();
        const QPoint header = onViewport(w, QRectF(20, 10, 10, 5));
        QTest::mouseMove(vp, header);
        EXPECT_NE(vp->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseDClick(vp, Qt::LeftButton, {}, header);
        QTest::mouseDClick(vp, Qt::LeftButton, {}, QPoint(w.ppViewer1->pageRect().left() / 2, row.y()));
        EXPECT_EQ(opened.size(), 1u);
    });
}

TEST(PreviewDrill, ArrowKeysChooseRowsAcrossPagesAndEnterOrTheMenuOpensTheChosenOne)
{
    LinkedReport s(150);
    TF_Preview w;
    QStringList opened;
    w.drillRow = [&](const RowLink &link, TF_Preview &) { opened << keysOf(link); };
    runPreview(w, s.report, [&] {
        ASSERT_TRUE(waitFinished(w));
        // Nothing chosen: the menu item is there, disabled.
        QTest::mousePress(w.ppViewer1->viewport(), Qt::RightButton, {}, onViewport(w, QRectF(20, 10, 10, 5)));
        emit w.customContextMenuRequested(QPoint(10, 10));
        EXPECT_EQ(w.PopupMenu1->actions().value(0), w.EtiquetasDestaLinha1);
        EXPECT_FALSE(w.EtiquetasDestaLinha1->isEnabled());
        w.PopupMenu1->hide();

        QTest::keyClick(w.NumEdit1, Qt::Key_Down);
        QTest::keyClick(w.NumEdit1, Qt::Key_Down);
        EXPECT_EQ(w.ppViewer1->chosenLink(), 1);
        const QString second = printedRow(w, 1);
        QTest::keyClick(w.NumEdit1, Qt::Key_Return);
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened.last(), second);
        // Past the last row of page 1 comes the first of page 2, and back.
        const int rows = int(w.screenDevice()->page(0).links.size());
        for (int i = 1; i < rows; ++i)
            QTest::keyClick(w.NumEdit1, Qt::Key_Down);
        EXPECT_EQ(w.ppViewer1->absolutePageNo(), 2);
        EXPECT_EQ(w.ppViewer1->chosenLink(), 0);
        EXPECT_DOUBLE_EQ(w.NumEdit1->Value(), 2);
        QTest::keyClick(w.NumEdit1, Qt::Key_Up);
        EXPECT_EQ(w.ppViewer1->absolutePageNo(), 1);
        EXPECT_EQ(w.ppViewer1->chosenLink(), rows - 1);
        const QString last = printedRow(w, rows - 1);
        emit w.customContextMenuRequested(QPoint(10, 10));
        EXPECT_TRUE(w.EtiquetasDestaLinha1->isEnabled());
        w.EtiquetasDestaLinha1->trigger();
        w.PopupMenu1->hide();
        ASSERT_EQ(opened.size(), 2);
        EXPECT_EQ(opened.last(), last);
        // A page typed in the box goes there: Enter opens nothing then.
        w.NumEdit1->setValue(3);
        QTest::keyClick(w.NumEdit1, Qt::Key_Return);
        EXPECT_EQ(w.ppViewer1->absolutePageNo(), 3);
        EXPECT_EQ(opened.size(), 2);
    });
}

// Without a drill the keys scroll as before and no row is chosen.
TEST(PreviewDrill, WithoutADrillRowsAreNoLinks)
{
    LinkedReport s(150);
    TF_Preview w;
    runPreview(w, s.report, [&] {
        ASSERT_TRUE(waitFinished(w));
        QTest::keyClick(w.NumEdit1, Qt::Key_Down);
        EXPECT_EQ(w.ppViewer1->chosenLink(), -1);
        EXPECT_EQ(w.ppViewer1->verticalScrollBar()->value(), w.ppViewer1->verticalScrollBar()->singleStep());
        QTest::mouseMove(w.ppViewer1->viewport(), rowOnScreen(w, 0));
        EXPECT_NE(w.ppViewer1->viewport()->cursor().shape(), Qt::PointingHandCursor);
        emit w.customContextMenuRequested(QPoint(10, 10));
        EXPECT_FALSE(w.PopupMenu1->actions().contains(w.EtiquetasDestaLinha1));
        w.PopupMenu1->hide();
    });
}

TEST(PreviewDrill, ARowOpensWhileTheReportIsStillGenerating)
{
    LinkedReport s(20000);
    s.onDetail = [](int) { std::this_thread::sleep_for(std::chrono::microseconds(150)); };
    TF_Preview w;
    std::vector<Opened> opened;
    w.drillRow = [&](const RowLink &link, TF_Preview &) { opened.push_back({keysOf(link), w.screenDevice()->running()}); };
    runPreview(w, s.report, [&] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.screenDevice()->pageCount() >= 2; }, 10000));
        ASSERT_TRUE(w.screenDevice()->running());
        const QPoint row = rowOnScreen(w, 5);
        const QString printed = printedRow(w, 5);
        QTest::mouseDClick(w.ppViewer1->viewport(), Qt::LeftButton, {}, row);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].keys, printed);
        EXPECT_TRUE(opened[0].whileRunning);
    });
}

TEST(PreviewDrill, ARowOfAPageReadBackFromTheSpilledFileOpensWithItsKeys)
{
    LinkedReport s(600);
    TF_Preview w;
    w.pageMemoryLimit = 4000;
    QStringList opened;
    w.drillRow = [&](const RowLink &link, TF_Preview &) { opened << keysOf(link); };
    runPreview(w, s.report, [&] {
        ASSERT_TRUE(waitFinished(w));
        ASSERT_TRUE(w.screenDevice()->pages().spilled());
        w.ppViewer1->lastPage();
        w.ppViewer1->gotoPage(w.screenDevice()->pageCount() - 1);
        const QPoint row = rowOnScreen(w, 2);
        QTest::mouseDClick(w.ppViewer1->viewport(), Qt::LeftButton, {}, row);
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened[0], printedRow(w, 2));
        EXPECT_TRUE(opened[0].startsWith(QStringLiteral("1")));   // codes run from 1000
    });
}

// The second preview is a preview of its own: Esc closes it and leaves the
// first as it was; several open in turn; closing the first closes the one
// opened from it.
TEST(PreviewDrill, SecondPreviewClosesWithEscOrWithTheFirst)
{
    LinkedReport s(150);
    SampleReport rowReport(3);
    TF_Preview w;
    int shown = 0;
    bool closeTheFirst = false;
    TF_Preview *second = nullptr;
    w.drillRow = [&](const RowLink &, TF_Preview &from) {
        TF_Preview drill(&from);
        second = &drill;
        QTimer::singleShot(0, &drill, [&] {
            if (!QTest::qWaitFor([&] { return drill.isVisible() && drill.Executed && drill.isActiveWindow(); }, 10000)) {
                ADD_FAILURE() << "the second preview did not open";
            } else {
                ++shown;
                waitFinished(drill);
                if (closeTheFirst)
                    from.close();
                else
                    QTest::keyClick(drill.NumEdit1, Qt::Key_Escape);
            }
            if (drill.isVisible()) {
                ADD_FAILURE() << "the second preview stayed open";
                drill.close();
            }
        });
        drill.Execute(rowReport.report);
        second = nullptr;
    };
    runPreview(w, s.report, [&] {
        ASSERT_TRUE(waitFinished(w));
        w.ppViewer1->gotoPage(2);
        const QPoint row = rowOnScreen(w, 4);
        const int scrolled = w.ppViewer1->verticalScrollBar()->value();
        for (int i = 0; i < 2; ++i)
            QTest::mouseDClick(w.ppViewer1->viewport(), Qt::LeftButton, {}, row);
        EXPECT_EQ(shown, 2);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.ppViewer1->absolutePageNo(), 2);
        EXPECT_EQ(w.ppViewer1->verticalScrollBar()->value(), scrolled);
        EXPECT_EQ(w.ppViewer1->chosenLink(), 4);
        closeTheFirst = true;
        QTest::mouseDClick(w.ppViewer1->viewport(), Qt::LeftButton, {}, row);
        EXPECT_EQ(shown, 3);
        EXPECT_EQ(second, nullptr);
        EXPECT_FALSE(w.isVisible());
    });
}

} // namespace
