#pragma once
// The host's side of a database session: opens the plant database, logs in,
// sets the session up as the ERP does, and leaves the "*BDE*" parameter rows
// for the module.
#include "novra_module.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

struct sqlite3;
struct pg_conn;

namespace novra::host {

struct SessionOptions {
    QString databaseFile;      // a plant file, or a server's connection string
    QString user = QStringLiteral("NOVRA");
    int company = 1;
    int language = 1;
    int demoLabels = 3000;
    bool createDemo = false;   // a missing file is created with demo data only when asked
};

class HostSession {
public:
    HostSession() = default;
    ~HostSession();
    HostSession(const HostSession &) = delete;
    HostSession &operator=(const HostSession &) = delete;

    // Throws std::runtime_error with a user-facing text on failure. A
    // connection string logs in on the plant server as the user's role; the
    // password comes from libpq's own sources (PGPASSWORD, ~/.pgpass), never
    // from the command line.
    void open(const SessionOptions &options);
    void close();
    sqlite3 *handle() const { return db_; }
    pg_conn *serverHandle() const { return server_; }
    bool onServer() const { return server_ != nullptr; }
    // What the handle says to DBSync.
    NovraConnectionHandle connectionHandle() const;

    // Whether --db names a plant server (a libpq connection string) rather than a file.
    static bool isConnectionString(const QString &database);
    // A database name fit to show: a connection string loses its password.
    static QString displayName(const QString &database);

    // The parameter rows a host writes before it calls DBSync.
    static std::vector<std::pair<QString, QString>> parameterRows(const SessionOptions &options);
    void writeParameterRows(const std::vector<std::pair<QString, QString>> &rows);

private:
    void exec(const QString &sql);
    void openServer(const SessionOptions &options);
    sqlite3 *db_ = nullptr;
    pg_conn *server_ = nullptr;
};

} // namespace novra::host
