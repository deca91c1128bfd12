#pragma once
// The event guard: every slot and event handler of the module runs inside
// it, because Qt must never see an exception. A SilentAbort ends the action
// quietly; any other failure goes to the installed application error
// handler (the error dialog once the host has synchronised).
#include <QObject>
#include <QString>
#include <functional>
#include <type_traits>
#include <utility>

namespace novra::ui {

using ErrorHandler = std::function<void(QObject *sender, const QString &message)>;

// An empty handler restores the default (a plain critical message box).
void setErrorHandler(ErrorHandler handler);
void resetErrorHandler();
bool hasCustomErrorHandler();

// Hands a message to the installed handler. Never throws: a handler that
// fails falls back to the default box, a handler that aborts silently ends it.
void reportError(QObject *sender, const QString &message) noexcept;

// Text of the exception being handled; call only inside a catch block.
QString currentExceptionMessage();

// Unknown exception types are reported with this text.
inline const QString &unknownErrorMessage()
{
    static const QString text = QStringLiteral("Erro desconhecido.");
    return text;
}

enum class Outcome { Completed, Aborted, Failed };

// Runs the action; nothing escapes.
Outcome runGuarded(QObject *sender, const std::function<void()> &action) noexcept;

// Connects a signal to a slot that runs inside the guard. The slot may take
// the signal's arguments or none.
template <typename Sender, typename Signal, typename Slot>
QMetaObject::Connection connectGuarded(Sender *sender, Signal signal, const QObject *context, Slot slot)
{
    QObject *origin = sender;
    return QObject::connect(sender, signal, context,
        [origin, slot = std::move(slot)](auto &&...args) mutable {
            runGuarded(origin, [&] {
                if constexpr (std::is_invocable_v<Slot &, decltype(args)...>)
                    std::invoke(slot, std::forward<decltype(args)>(args)...);
                else
                    std::invoke(slot);
            });
        });
}

template <typename Sender, typename Signal, typename Slot>
QMetaObject::Connection connectGuarded(Sender *sender, Signal signal, Slot slot)
{
    return connectGuarded(sender, signal, sender, std::move(slot));
}

} // namespace novra::ui
