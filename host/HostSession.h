#pragma once
// The host's side of a database session: opens the plant database, logs in,
// sets the session up as the ERP does, and leaves the "*BDE*" parameter rows
// for the module.
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

struct sqlite3;

namespace novra::host {

struct SessionOptions {
    QString databaseFile;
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

    // Throws std::runtime_error with a user-facing text on failure.
    void open(const SessionOptions &options);
    void close();
    sqlite3 *handle() const { return db_; }

    // The parameter rows a host writes before it calls DBSync.
    static std::vector<std::pair<QString, QString>> parameterRows(const SessionOptions &options);
    void writeParameterRows(const std::vector<std::pair<QString, QString>> &rows);

private:
    void exec(const QString &sql);
    sqlite3 *db_ = nullptr;
};

} // namespace novra::host
