#include "EventGuard.h"
#include "MessageBoxes.h"
#include "SilentAbort.h"
#include "platform/db/DatabaseError.h"

#include <QWidget>
#include <exception>

namespace novra::ui {

namespace {

ErrorHandler &installedHandler()
{
    static ErrorHandler handler;
    return handler;
}

void defaultHandler(QObject *sender, const QString &message)
{
    auto *widget = qobject_cast<QWidget *>(sender);
    showError(widget ? widget->window() : nullptr, message);
}

} // namespace

void setErrorHandler(ErrorHandler handler) { installedHandler() = std::move(handler); }
void resetErrorHandler() { installedHandler() = nullptr; }
bool hasCustomErrorHandler() { return bool(installedHandler()); }

QString currentExceptionMessage()
{
    try {
        throw;
    } catch (const db::DatabaseError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return unknownErrorMessage();
    }
}

void reportError(QObject *sender, const QString &message) noexcept
{
    // Copy: the handler may replace itself while it runs.
    ErrorHandler handler = installedHandler();
    try {
        if (handler) {
            handler(sender, message);
            return;
        }
    } catch (const SilentAbort &) {
        return;
    } catch (...) {
        // The handler itself failed; the original error must still be seen.
    }
    try {
        defaultHandler(sender, message);
    } catch (...) {
    }
}

Outcome runGuarded(QObject *sender, const std::function<void()> &action) noexcept
{
    QString message;
    try {
        action();
        return Outcome::Completed;
    } catch (const SilentAbort &) {
        return Outcome::Aborted;
    } catch (...) {
        try {
            message = currentExceptionMessage();
        } catch (...) {
            message = unknownErrorMessage();
        }
    }
    // Reported outside the catch block so that a handler running a modal
    // loop does not keep the exception alive.
    reportError(sender, message);
    return Outcome::Failed;
}

} // namespace novra::ui
