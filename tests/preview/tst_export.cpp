// The preview's export hook: with it the window has an "E&xportar" button
// and an "Exportar" menu item, both calling it once every page is on
// screen; without it the window is as it always was.
#include "forms/F_Preview.h"
#include "forms/NumEdit.h"
#include "platform/report/ScreenDevice.h"

#include "PreviewRun.h"
#include "SampleReport.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using novra::forms::TF_Preview;
using preview_test::runPreview;
using preview_test::SampleReport;
using preview_test::waitFinished;

namespace {

// A report slow enough to be still generating when the test acts.
struct SlowReport : SampleReport {
    SlowReport() : SampleReport(20000)
    {
        // Each detail call sleeps 150 microseconds, so generation is still running once two pages
        // exist.
        onDetail = [](int) { std::this_thread::sleep_for(std::chrono::microseconds(150)); };
    }
};

// Object names of the visible widgets in ToolBar1's layout, in layout order; items with no widget
// and hidden widgets are skipped, so the list matches what the user sees.
QStringList toolBarButtons(TF_Preview &w)
{
    QStringList names;
    auto *row = w.ToolBar1->layout();
    for (int i = 0; i < row->count(); ++i)
        if (QWidget *b = row->itemAt(i)->widget(); b && !b->isHidden())
            names << b->objectName();
    return names;
}

// Object names of every PopupMenu1 action in menu order, separators such as N1 included.
QStringList menuItems(TF_Preview &w)
{
    QStringList names;
    for (QAction *a : w.PopupMenu1->actions())
        names << a->objectName();
    return names;
}

// What the hook saw when it ran: whether it got this window, whether generation had finished
// normally, and the page count then.
struct Call {
    bool fromThisWindow = false;
    bool allPages = false;
    int pages = 0;
};

TEST(PreviewExport, TheButtonAndTheMenuItemCallTheHookWithEveryPageGenerated)
{
    SlowReport s;
    TF_Preview w;
    std::vector<Call> calls;
    w.exportar = [&](TF_Preview &from) {
        calls.push_back({&from == &w, w.screenDevice()->finishedNormally(), w.screenDevice()->pageCount()});
    };
    runPreview(w, s.report, [&] {
        // Two pages with running() still true catch the report mid-generation.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.screenDevice()->pageCount() >= 2; }, 10000));
        ASSERT_TRUE(w.screenDevice()->running());
        ASSERT_NE(w.B_Exportar, nullptr);
        // Only the first four names count: the export button must sit between B_Imprime and
        // ToolButton7.
        EXPECT_EQ(toolBarButtons(w).mid(0, 4), QStringList({"B_Sair", "B_Imprime", "B_Exportar", "ToolButton7"}));
        EXPECT_EQ(w.B_Exportar->text(), QStringLiteral("E&xportar"));
        EXPECT_EQ(w.B_Exportar->toolTip(), QStringLiteral("Exportar"));
        EXPECT_EQ(menuItems(w).mid(0, 3), QStringList({"Imprime1", "Exportar1", "N1"}));
        EXPECT_EQ(w.Exportar1->text(), QStringLiteral("Exportar"));

        // While the report is still generating: the hook waits for the end.
        QTest::mouseClick(w.B_Exportar, Qt::LeftButton);
        // One call right after the click, with running() now false, shows the click waited for
        // generation to end before calling the hook.
        ASSERT_EQ(calls.size(), 1u);
        const int total = w.screenDevice()->pageCount();
        EXPECT_FALSE(w.screenDevice()->running());

        // Emitting the signal prepares the popup as a right-click would before its action is
        // triggered.
        emit w.customContextMenuRequested(QPoint(10, 10));
        w.Exportar1->trigger();
        w.PopupMenu1->hide();
        // Nothing but a window manager gives the activation back after the progress window.
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        // Alt+X is the mnemonic of "E&xportar"; sent to the page box, it makes the third call.
        QTest::keyClick(w.NumEdit1, Qt::Key_X, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return calls.size() == 3; }, 5000)) << calls.size();
        for (const Call &c : calls) {
            EXPECT_TRUE(c.fromThisWindow);
            EXPECT_TRUE(c.allPages);
            EXPECT_EQ(c.pages, total);
        }
        EXPECT_TRUE(w.isVisible());
    });
}

// Cancelling the pages' generation cancels the export.
TEST(PreviewExport, CancellingTheGenerationExportsNothing)
{
    SlowReport s;
    TF_Preview w;
    int calls = 0;
    w.exportar = [&](TF_Preview &) { ++calls; };
    bool cancelled = false;
    runPreview(w, s.report, [&] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.screenDevice()->pageCount() >= 2; }, 10000));
        ASSERT_TRUE(w.screenDevice()->running());
        // A zero-interval timer fires on each pass of the event loop, including the one the click
        // runs while waiting, so it reaches the progress dialog while it is shown.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto *progress = w.findChild<QProgressDialog *>(QStringLiteral("ProgressoExportacao"));
                progress && progress->isVisible() && !cancelled) {
                // The flag goes up before cancel() so a re-entered tick does not cancel twice.
                cancelled = true;
                progress->cancel();
            }
        });
        poll.start(0);
        QTest::mouseClick(w.B_Exportar, Qt::LeftButton);
        poll.stop();
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.screenDevice()->finishedNormally());
    });
    // The progress dialog was cancelled and the hook never ran.
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(calls, 0);
}

// No hook: no button, no menu item, and Alt+X does nothing.
TEST(PreviewExport, WithoutTheHookThereIsNoExport)
{
    SampleReport s(150);
    TF_Preview w;
    runPreview(w, s.report, [&] {
        ASSERT_TRUE(waitFinished(w));
        EXPECT_EQ(w.B_Exportar, nullptr);
        EXPECT_EQ(w.Exportar1, nullptr);
        // No child by either name exists, so the controls are absent, not hidden.
        EXPECT_EQ(w.findChild<QObject *>(QStringLiteral("B_Exportar")), nullptr);
        EXPECT_EQ(w.findChild<QObject *>(QStringLiteral("Exportar1")), nullptr);
        EXPECT_EQ(toolBarButtons(w), QStringList({"B_Sair", "B_Imprime", "ToolButton7", "Panel4", "B_Localiza"}));
        emit w.customContextMenuRequested(QPoint(10, 10));
        EXPECT_EQ(menuItems(w), QStringList({"Imprime1", "N1", "Irparapgina1", "Zoom1", "N3", "Sair1"}));
        w.PopupMenu1->hide();
        // With no hook Alt+X has no target; after 50 ms the window is still open and still the
        // active modal widget, so no dialog appeared.
        QTest::keyClick(w.NumEdit1, Qt::Key_X, Qt::AltModifier);
        QTest::qWait(50);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), &w);
    });
}

} // namespace
