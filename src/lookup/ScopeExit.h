#pragma once
#include <utility>

namespace novra::lookup {

// Runs a callable when the scope ends, also by an exception.
template <typename F>
class ScopeExit {
public:
    explicit ScopeExit(F f) : f_(std::move(f)) {}
    ~ScopeExit() { f_(); }
    ScopeExit(const ScopeExit &) = delete;
    ScopeExit &operator=(const ScopeExit &) = delete;
private:
    F f_;
};

} // namespace novra::lookup
