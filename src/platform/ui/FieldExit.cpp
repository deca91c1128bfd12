#include "FieldExit.h"
#include "EventGuard.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <exception>

namespace novra::ui {

namespace {

// Set while takeFocusAway() runs: failures are collected, not reported.
std::exception_ptr *captureSlot = nullptr;
// Set while the focus is put back after a failure: nobody else validates.
bool restoringFocus = false;

class ExitFilter : public QObject {
    Q_OBJECT
public:
    ExitFilter(QWidget *control, std::function<void()> handler)
        : QObject(control), handler_(std::move(handler))
    {
        control->installEventFilter(this);
    }

    void setHandler(std::function<void()> handler) { handler_ = std::move(handler); }

    // Runs the handler; true when it completed.
    bool run(QWidget *control)
    {
        if (!handler_ || restoringFocus)
            return true;
        // Keep our own copy: the handler may replace or remove itself.
        const std::function<void()> handler = handler_;
        if (captureSlot) {
            try {
                handler();
                return true;
            } catch (...) {
                *captureSlot = std::current_exception();
                return false;
            }
        }
        if (runGuarded(control, handler) == Outcome::Completed)
            return true;
        // The value was refused: the control keeps the focus, as if it
        // never left.
        QPointer<QWidget> target(control);
        QTimer::singleShot(0, control, [target] {
            if (!target)
                return;
            restoringFocus = true;
            target->setFocus(Qt::OtherFocusReason);
            restoringFocus = false;
        });
        return false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusOut)
            return false;
        switch (static_cast<QFocusEvent *>(event)->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::MouseFocusReason:
        case Qt::ShortcutFocusReason:
            run(static_cast<QWidget *>(watched));
            break;
        case Qt::OtherFocusReason:
            // Programmatic focus changes (including the one of a widget
            // being destroyed) validate only through takeFocusAway().
            if (captureSlot)
                run(static_cast<QWidget *>(watched));
            break;
        default:
            break;
        }
        return false;
    }

private:
    std::function<void()> handler_;
};

ExitFilter *filterOf(QWidget *control)
{
    return control ? control->findChild<ExitFilter *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

void setExitHandler(QWidget *control, std::function<void()> handler)
{
    if (!control)
        return;
    if (ExitFilter *f = filterOf(control)) {
        f->setHandler(std::move(handler));
        return;
    }
    if (handler)
        new ExitFilter(control, std::move(handler));
}

bool hasExitHandler(QWidget *control)
{
    return filterOf(control) != nullptr;
}

void takeFocusAway(QWidget *window)
{
    if (!window)
        return;
    QPointer<QWidget> focused = window->window()->focusWidget();
    if (!focused)
        return;
    std::exception_ptr failure;
    std::exception_ptr *previous = captureSlot;
    captureSlot = &failure;
    const bool hadFocus = focused->hasFocus();
    focused->clearFocus();
    // A window that is not active got no focus event; the control still
    // leaves, so validate it directly.
    if (!hadFocus && focused) {
        if (ExitFilter *f = filterOf(focused))
            f->run(focused);
    }
    captureSlot = previous;
    if (failure) {
        if (focused) {
            restoringFocus = true;
            focused->setFocus(Qt::OtherFocusReason);
            restoringFocus = false;
        }
        std::rethrow_exception(failure);
    }
}

} // namespace novra::ui

#include "FieldExit.moc"
