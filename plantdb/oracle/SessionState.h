#pragma once
// What an Oracle session remembers, kept per SQLite connection: the user,
// the current company, the NLS format parameters, the enabled role, the
// collected accounting inconsistencies and the server clock adjustment.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_context;

namespace novra::plantdb {

struct LookupMemo;

struct Inconsistency {
    std::optional<double> codigoEmpresa;
    std::optional<double> data;
    QString chave;
    QString especie;
    QString documento;
    QString descricao;
};

struct NlsSettings {
    QChar decimalSeparator = QLatin1Char('.');
    QChar groupSeparator = QLatin1Char(',');
    QString dateFormat = QStringLiteral("DD-MON-RR");
    bool portuguese = false;                 // month and day names
};

struct SessionState {
    QString user;                            // empty until login
    std::optional<double> empresa;           // NOVRA.PKG_NOVRA.SET_EMPRESA
    NlsSettings nls;
    QStringList enabledRoles;                // SET ROLE replaces the whole set
    std::vector<Inconsistency> inconsistencies;
    double clockOffsetDays = 0;              // added to the real clock
    std::optional<double> fixedClock;        // replaces the clock when set
    std::shared_ptr<LookupMemo> lookups;     // see cachedLookup
};

// The state of a prepared connection, nullptr when the connection was
// never prepared. Valid until the connection is closed.
SessionState *sessionState(sqlite3 *db);

// Creates the state on first use; the connection owns it from then on.
SessionState &ensureSessionState(sqlite3 *db);

// The state reached from inside an SQL function (its user data).
SessionState &sessionState(sqlite3_context *ctx);

// Server clock as a day count since 1899-12-30, whole seconds: the local
// clock moved by the environment variable NOVRA_SERVER_CLOCK_SHIFT_SECONDS
// (whole seconds, may be negative) and by setServerClockOffset, or the fixed
// value of setServerClockFixed.
double serverClock(const SessionState &s);

// Test and tool helpers: move or pin the clock that SYSDATE reads.
void setServerClockOffset(sqlite3 *db, double days);
void setServerClockFixed(sqlite3 *db, std::optional<double> days);

} // namespace novra::plantdb
