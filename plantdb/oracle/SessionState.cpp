#include "SessionState.h"

#include <QDateTime>
#include <sqlite3.h>

#include <cmath>
#include <map>
#include <mutex>

namespace novra::plantdb {

namespace {

std::mutex registryMutex;
std::map<sqlite3 *, SessionState *> &registry()
{
    static std::map<sqlite3 *, SessionState *> map;
    return map;
}

struct Holder {
    sqlite3 *db;
    SessionState *state;
};

// The holder function exists only so that SQLite tells us when the
// connection goes away (it destroys the function's user data).
void holderFunc(sqlite3_context *ctx, int, sqlite3_value **) { sqlite3_result_null(ctx); }

void destroyHolder(void *p)
{
    auto *h = static_cast<Holder *>(p);
    {
        std::lock_guard lock(registryMutex);
        auto it = registry().find(h->db);
        if (it != registry().end() && it->second == h->state)
            registry().erase(it);
    }
    delete h->state;
    delete h;
}

} // namespace

SessionState *sessionState(sqlite3 *db)
{
    std::lock_guard lock(registryMutex);
    auto it = registry().find(db);
    return it == registry().end() ? nullptr : it->second;
}

SessionState &ensureSessionState(sqlite3 *db)
{
    if (SessionState *s = sessionState(db))
        return *s;
    auto *state = new SessionState;
    auto *holder = new Holder{db, state};
    {
        std::lock_guard lock(registryMutex);
        registry()[db] = state;
    }
    // On failure SQLite calls destroyHolder itself, which unregisters.
    sqlite3_create_function_v2(db, "NOVRA__SESSION_HOLDER", 0, SQLITE_UTF8, holder, holderFunc,
                               nullptr, nullptr, destroyHolder);
    if (SessionState *s = sessionState(db))
        return *s;
    throw std::bad_alloc();
}

SessionState &sessionState(sqlite3_context *ctx)
{
    return *static_cast<SessionState *>(sqlite3_user_data(ctx));
}

double serverClock(const SessionState &s)
{
    if (s.fixedClock)
        return *s.fixedClock;
    const QDateTime now = QDateTime::currentDateTime();
    static const QDate epoch(1899, 12, 30);
    const double days = double(epoch.daysTo(now.date()));
    const int secs = now.time().msecsSinceStartOfDay() / 1000;
    // A server whose clock is set off from ours (another time zone, drift):
    // NOVRA_SERVER_CLOCK_SHIFT_SECONDS, read on every call so that a test
    // may change it while connections are open.
    const double shift = qEnvironmentVariableIntValue("NOVRA_SERVER_CLOCK_SHIFT_SECONDS") / 86400.0;
    double value = days + secs / 86400.0 + shift + s.clockOffsetDays;
    // Keep whole seconds after the offset as well.
    return std::round(value * 86400.0) / 86400.0;
}

void setServerClockOffset(sqlite3 *db, double days) { ensureSessionState(db).clockOffsetDays = days; }

void setServerClockFixed(sqlite3 *db, std::optional<double> days) { ensureSessionState(db).fixedClock = days; }

} // namespace novra::plantdb
