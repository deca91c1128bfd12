/*
 * Checks the guard that runs an action or a connected slot and turns what it throws into an
 * outcome. A normal return gives Completed. SilentAbort gives Aborted and reports nothing. Any
 * other exception gives Failed and passes its message, with the sender, to the installed error
 * handler. The fixture swaps that handler for one that records each call, so the cases read a
 * vector instead of facing a modal box. The last two tests use no fixture: they answer real
 * message boxes with BoxAnswerer to see what happens when the handler itself throws.
 */
#include "ModalHelper.h"
#include "platform/db/DatabaseError.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/SilentAbort.h"

#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

using namespace novra::ui;

namespace {

// One call of the error handler: the object handed to the guard as sender and the text it
// reported.
struct Reported {
    QObject *sender;
    QString message;
};

class EventGuardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda captures this, so TearDown must restore the default handler before the
        // fixture is destroyed, or a later test would report into a dead vector.
        setErrorHandler([this](QObject *sender, const QString &message) { reported.push_back({sender, message}); });
    }
    void TearDown() override { resetErrorHandler(); }
    std::vector<Reported> reported;
};

} // namespace

TEST_F(EventGuardTest, OutcomesByExceptionKind)
{
    QObject sender;
    // Each case pairs an action with the outcome expected and the single message that must be
    // reported. The int thrown by the last case has no message of its own, so the text comes from
    // unknownErrorMessage() rather than a literal.
    struct Case {
        const char *name;
        std::function<void()> action;
        Outcome outcome;
        QString message; // empty: nothing reported
    } cases[] = {
        {"completes", [] {}, Outcome::Completed, {}},
        {"silent abort", [] { throw SilentAbort(); }, Outcome::Aborted, {}},
        {"database error", [] { throw novra::db::DatabaseError(QStringLiteral("ORA-00942: tabela não existe")); },
         Outcome::Failed, QStringLiteral("ORA-00942: tabela não existe")},
        {"std exception", [] { throw std::runtime_error("Conversão inválida"); }, Outcome::Failed,
         QStringLiteral("Conversão inválida")},
        {"unknown type", [] { throw 42; }, Outcome::Failed, unknownErrorMessage()},
    };
    for (const Case &c : cases) {
        // Cleared per case, so a report left by an earlier case is never counted against this one.
        reported.clear();
        EXPECT_EQ(runGuarded(&sender, c.action), c.outcome) << c.name;
        if (c.message.isEmpty()) {
            EXPECT_TRUE(reported.empty()) << c.name;
        } else {
            // ASSERT ends the test before reported[0] is read when the guard reported nothing or
            // more than once.
            ASSERT_EQ(reported.size(), 1u) << c.name;
            EXPECT_EQ(reported[0].sender, &sender) << c.name;
            EXPECT_EQ(reported[0].message, c.message) << c.name;
        }
    }
}

TEST_F(EventGuardTest, GuardedSignalReportsAndKeepsWorking)
{
    QPushButton button;
    int runs = 0;
    // The slot throws a different kind on each click: a runtime_error on the first, which is
    // reported, SilentAbort on the second, which is not, and nothing on the third. Three runs and
    // one report show that the connection survives both throws.
    connectGuarded(&button, &QPushButton::clicked, [&] {
        ++runs;
        if (runs == 1)
            throw std::runtime_error("primeira falha");
        if (runs == 2)
            throw SilentAbort();
    });
    button.click();
    button.click();
    button.click();
    EXPECT_EQ(runs, 3);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].sender, &button);
    EXPECT_EQ(reported[0].message, QStringLiteral("primeira falha"));
}

TEST_F(EventGuardTest, GuardedSlotReceivesSignalArguments)
{
    QPushButton button;
    button.setCheckable(true);
    std::vector<bool> states;
    // The form with a context object; toggled carries the checked state, so two clicks on a
    // checkable button give true, then false.
    connectGuarded(&button, &QPushButton::toggled, &button, [&](bool on) { states.push_back(on); });
    button.click();
    button.click();
    EXPECT_EQ(states, (std::vector<bool>{true, false}));

    // A signal passing a reference; the slot takes it, or takes nothing.
    QPoint at;
    int bare = 0;
    button.setContextMenuPolicy(Qt::CustomContextMenu);
    // Two slots on one signal that passes a const reference: one takes the point, one takes no
    // argument, and a single emit runs each once.
    connectGuarded(&button, &QWidget::customContextMenuRequested, &button, [&](const QPoint &pos) { at = pos; });
    connectGuarded(&button, &QWidget::customContextMenuRequested, &button, [&] { ++bare; });
    emit button.customContextMenuRequested(QPoint(7, 9));
    EXPECT_EQ(at, QPoint(7, 9));
    EXPECT_EQ(bare, 1);
}

TEST(EventGuardDefault, FailingHandlerFallsBackToDefaultBox)
{
    // A handler that fails itself must not swallow the original error.
    setErrorHandler([](QObject *, const QString &) { throw std::runtime_error("handler broke"); });
    // Made before runGuarded because the default box is modal; its timer answers the box from
    // inside the box's own event loop.
    novra::testing::BoxAnswerer boxes(QMessageBox::Ok);
    EXPECT_EQ(runGuarded(nullptr, [] { throw std::runtime_error("falha original"); }), Outcome::Failed);
    // Reset before the assertions, because an early ASSERT return would otherwise leave the
    // throwing handler installed, as this test has no TearDown.
    resetErrorHandler();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.last().text, QStringLiteral("falha original"));
    EXPECT_EQ(boxes.last().icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.last().title, QStringLiteral("Error"));
}

TEST(EventGuardDefault, HandlerEndingSilentlyShowsNothing)
{
    bool called = false;
    // A handler that ends in SilentAbort still leaves the outcome Failed, but no default box may
    // follow.
    setErrorHandler([&](QObject *, const QString &) {
        called = true;
        throw SilentAbort();
    });
    novra::testing::BoxAnswerer boxes(QMessageBox::Ok);
    EXPECT_EQ(runGuarded(nullptr, [] { throw std::runtime_error("x"); }), Outcome::Failed);
    resetErrorHandler();
    EXPECT_TRUE(called);
    EXPECT_FALSE(boxes.any());
}
