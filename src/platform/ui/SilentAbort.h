#pragma once
// An exception that ends the current action without any message. Thrown
// after a validation has already told the user what is wrong; the event
// guard swallows it and the error handler never sees it.
#include <exception>

namespace novra::ui {

class SilentAbort : public std::exception {
public:
    const char *what() const noexcept override { return "silent abort"; }
};

[[noreturn]] inline void abortSilently() { throw SilentAbort(); }

} // namespace novra::ui
