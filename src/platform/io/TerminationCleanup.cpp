/*
 * Keeps a fixed table of paths for the signal handler to unlink. add claims a free slot by moving
 * its state from 0 to 1, copies the path in and marks the slot 2 (live). release sets it back to
 * 0. The handler unlinks only live slots, so it never removes a half-copied path.
 */
#include "TerminationCleanup.h"

#include <QFile>
#include <atomic>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace novra::io::cleanup {

namespace {

// Fixed storage: the handler may neither allocate nor lock.
constexpr int kSlots = 32;
constexpr int kPathMax = 4096;
struct Slot {
    std::atomic<int> state{0};   // 0 free, 1 being filled, 2 live
    char path[kPathMax];
};
Slot g_slots[kSlots];

// Restoring the default action and raising the signal again ends the process as that signal would
// have.
extern "C" void onTerminationSignal(int sig)
{
    removeAll();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

} // namespace

int add(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || name.size() >= kPathMax)
        return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = 0;
        if (g_slots[i].state.compare_exchange_strong(expected, 1)) {
            // The terminating NUL is copied too, which is why a name must be shorter than
            // kPathMax.
            std::memcpy(g_slots[i].path, name.constData(), size_t(name.size()) + 1);
            g_slots[i].state.store(2, std::memory_order_release);
            return i;
        }
    }
    return -1;
}

void release(int slot)
{
    // A -1 from a full table is ignored here.
    if (slot >= 0 && slot < kSlots)
        g_slots[slot].state.store(0, std::memory_order_release);
}

void removeAll()
{
    for (Slot &s : g_slots)
        if (s.state.load(std::memory_order_acquire) == 2)
            ::unlink(s.path);
}

void install()
{
    static std::atomic<bool> done{false};
    if (done.exchange(true))
        return;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;   // started with the signal ignored (nohup): keep it so
        struct sigaction sa {};
        sa.sa_handler = onTerminationSignal;
        sigemptyset(&sa.sa_mask);
        sigaction(sig, &sa, nullptr);
    }
}

} // namespace novra::io::cleanup
