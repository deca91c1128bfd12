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

namespace detail {

template <typename... A>
struct SignalArguments {};

// The argument types of a signal, from its member function pointer.
template <typename Signal>
struct ArgumentsOf;
template <typename C, typename R, typename... A>
struct ArgumentsOf<R (C::*)(A...)> { using type = SignalArguments<A...>; };
template <typename C, typename R, typename... A>
struct ArgumentsOf<R (C::*)(A...) const> { using type = SignalArguments<A...>; };
template <typename C, typename R, typename... A>
struct ArgumentsOf<R (C::*)(A...) noexcept> { using type = SignalArguments<A...>; };
template <typename C, typename R, typename... A>
struct ArgumentsOf<R (C::*)(A...) const noexcept> { using type = SignalArguments<A...>; };

// The connected functor takes exactly the signal's arguments, or none when
// the slot takes none: a generic one would leave the count to the toolkit,
// which compilers resolve differently.
template <typename Sender, typename Signal, typename Slot, typename... A>
QMetaObject::Connection connectGuarded(Sender *sender, Signal signal, const QObject *context, Slot slot,
                                       SignalArguments<A...>)
{
    QObject *origin = sender;
    if constexpr (std::is_invocable_v<Slot &, A...>) {
        return QObject::connect(sender, signal, context, [origin, slot = std::move(slot)](A... args) mutable {
            runGuarded(origin, [&] { std::invoke(slot, std::forward<A>(args)...); });
        });
    } else {
        static_assert(std::is_invocable_v<Slot &>, "the slot takes neither the signal's arguments nor none");
        return QObject::connect(sender, signal, context, [origin, slot = std::move(slot)]() mutable {
            runGuarded(origin, [&] { std::invoke(slot); });
        });
    }
}

} // namespace detail

// Connects a signal to a slot that runs inside the guard. The slot may take
// the signal's arguments or none.
template <typename Sender, typename Signal, typename Slot>
QMetaObject::Connection connectGuarded(Sender *sender, Signal signal, const QObject *context, Slot slot)
{
    return detail::connectGuarded(sender, signal, context, std::move(slot), typename detail::ArgumentsOf<Signal>::type{});
}

template <typename Sender, typename Signal, typename Slot>
QMetaObject::Connection connectGuarded(Sender *sender, Signal signal, Slot slot)
{
    return connectGuarded(sender, signal, sender, std::move(slot));
}

} // namespace novra::ui
