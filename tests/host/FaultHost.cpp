// The host program with one fault injected mid-report, at the first statement
// the module runs once its PDF is being written (a temporary ".tmp" file has
// appeared in NOVRA_FAULT_DIR):
//   NOVRA_FAULT=lock  a second connection takes an exclusive lock on the plant,
//                     once the job pressed its button, at the first statement
//                     that starts a read of its own
//   NOVRA_FAULT=term  the program receives SIGTERM
//   NOVRA_FAULT=kill  the program receives SIGKILL (nothing of its own runs)
#include "HostMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <csignal>
#include <sqlite3.h>

namespace {

bool g_fired = false;
sqlite3 *g_locker = nullptr;   // kept open to the end: the lock stays

bool pdfBeingWritten()
{
    const QDir dir(qEnvironmentVariable("NOVRA_FAULT_DIR"));
    return !dir.entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden).isEmpty();
}

// Whether another statement of the connection is in the middle of its rows:
// its read then holds the plant, and a lock taken now would only wait for it.
bool readingElsewhere(sqlite3_stmt *self)
{
    sqlite3 *db = sqlite3_db_handle(self);
    for (sqlite3_stmt *s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s))
        if (s != self && sqlite3_stmt_busy(s))
            return true;
    return false;
}

// The job has pressed its button: the host sends printer output to a file.
bool printStarted()
{
    return qApp && qApp->property("novraPrintToFile").isValid();
}

int onStatement(unsigned, void *, void *statement, void *)
{
    if (g_fired)
        return 0;
    const QByteArray fault = qgetenv("NOVRA_FAULT");
    // A report reads the plant in one go once its statements are open, so a
    // lock meets it as a statement starts a read of its own.
    if (fault == "lock" ? !printStarted() || readingElsewhere(static_cast<sqlite3_stmt *>(statement)) : !pdfBeingWritten())
        return 0;
    g_fired = true;
    if (fault == "term") {
        std::raise(SIGTERM);
    } else if (fault == "kill") {
        std::raise(SIGKILL);
    } else if (fault == "lock") {
        const QByteArray plant = QFile::encodeName(qEnvironmentVariable("NOVRA_FAULT_PLANT"));
        if (sqlite3_open_v2(plant.constData(), &g_locker, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(g_locker, 0);
            // With a read of the module still open, an exclusive lock cannot be had;
            // a write waiting to commit (a pending lock) still keeps every new
            // read out.
            if (sqlite3_exec(g_locker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
                sqlite3_exec(g_locker, "BEGIN IMMEDIATE; PRAGMA user_version = 7", nullptr, nullptr, nullptr);
                sqlite3_exec(g_locker, "COMMIT", nullptr, nullptr, nullptr);
            }
        }
    }
    return 0;
}

int hook(sqlite3 *db, const char **, const sqlite3_api_routines *)
{
    if (!g_fired)
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, onStatement, nullptr);
    return SQLITE_OK;
}

} // namespace

int main(int argc, char **argv)
{
    sqlite3_auto_extension(reinterpret_cast<void (*)(void)>(hook));
    return novra::host::hostMain(argc, argv);
}
