/*
 * Tests the exit handler of an edit, which runs when the focus leaves that edit. The fixture
 * builds two edits in one window. The first edit's handler counts its runs, throws SilentAbort on
 * "bad" and runtime_error on "error", while the error handler collects messages. takeFocusAway is
 * driven directly, where it rethrows to its caller, and real Tab presses go through the guard,
 * which reports. Tests needing real focus events call showActive first.
 */
#include "platform/ui/EventGuard.h"
#include "platform/ui/FieldExit.h"
#include "platform/ui/SilentAbort.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace novra::ui;

namespace {

// Two edits; the first refuses the text "bad" when left.
class ExitFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        first = new QLineEdit(&window);
        second = new QLineEdit(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        // Every run counts in exits, including the ones that throw, so the tests can tell a
        // refused exit from no exit at all.
        setExitHandler(first, [this] {
            ++exits;
            if (first->text() == QLatin1String("bad"))
                throw SilentAbort();
            if (first->text() == QLatin1String("error"))
                throw std::runtime_error("valor inválido");
        });
        // Collects guard reports instead of showing a box; TearDown restores the default, since
        // the lambda captures the fixture.
        setErrorHandler([this](QObject *, const QString &m) { reported << m; });
    }
    void TearDown() override { resetErrorHandler(); }
    // Fails the test when the window manager never activates the window. processEvents delivers
    // the pending focus change before hasFocus is checked.
    void showActive()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        first->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(first->hasFocus());
    }
    QWidget window;
    QLineEdit *first = nullptr;
    QLineEdit *second = nullptr;
    int exits = 0;
    QStringList reported;
};

} // namespace

// With an accepted value the handler runs once, and afterwards no control in the window holds the
// focus.
TEST_F(ExitFixture, TakeFocusAwayValidatesAndLeavesNoFocusedControl)
{
    showActive();
    first->setText(QStringLiteral("ok"));
    EXPECT_NO_THROW(takeFocusAway(&window));
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(first->hasFocus());
    EXPECT_EQ(window.focusWidget(), nullptr);
}

// A throwing handler reaches the caller of takeFocusAway unchanged and the focus goes back to the
// first edit; two calls give exits 2, and nothing reaches the error handler.
TEST_F(ExitFixture, TakeFocusAwayRethrowsAndGivesTheFocusBack)
{
    showActive();
    first->setText(QStringLiteral("bad"));
    EXPECT_THROW(takeFocusAway(&window), SilentAbort);
    EXPECT_TRUE(first->hasFocus());
    first->setText(QStringLiteral("error"));
    EXPECT_THROW(takeFocusAway(&window), std::runtime_error);
    EXPECT_EQ(exits, 2);
    EXPECT_TRUE(reported.isEmpty()); // the caller decides, not the guard
}

// Without show, Qt sends no focus events, yet takeFocusAway still runs the handler of the focused
// control.
TEST_F(ExitFixture, InactiveWindowStillValidates)
{
    // Not shown: no focus events at all, yet the control leaves.
    first->setFocus();
    ASSERT_EQ(window.focusWidget(), first);
    first->setText(QStringLiteral("bad"));
    EXPECT_THROW(takeFocusAway(&window), SilentAbort);
    EXPECT_EQ(exits, 1);
}

TEST_F(ExitFixture, TabOutOfRefusedValueKeepsTheFocus)
{
    showActive();
    first->setText(QStringLiteral("error"));
    // Through the guard the runtime_error is reported and the focus returns to the first edit.
    // qWaitFor polls for up to 2000 ms in case the focus only comes back through later events.
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_TRUE(QTest::qWaitFor([&] { return first->hasFocus(); }, 2000));
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(reported, QStringList{"valor inválido"});
    // Putting the focus back validated nobody else.
    first->setText(QStringLiteral("ok"));
    // With "ok" the Tab goes through to the second edit, and exits reaches 2: one run per Tab.
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_EQ(exits, 2);
}

// Activating another window is not an exit: "bad" would throw, yet the handler never runs.
TEST_F(ExitFixture, FocusMovingToAnotherWindowRunsNothing)
{
    showActive();
    first->setText(QStringLiteral("bad"));
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(exits, 0);
}
