#pragma once
// Database component: a named alias (case-insensitive) that queries use to
// reach a connection. It either adopts a connection it does not own (the
// host's) or opens one of its own from its parameter list.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct pg_conn;

namespace novra::db {

class Query;
class Connection;
enum class Dialect;

class Database {
public:
    explicit Database(const QString &alias);      // registers the alias; throws DatabaseError when taken
    ~Database();                                  // closes datasets, unregisters; never closes an adopted connection
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    static Database *byAlias(const QString &alias); // nullptr when unknown

    QString alias() const { return alias_; }

    // Parameter list, one "NAME=value" line each. Replacing it is only
    // allowed while detached/closed (throws DatabaseError otherwise).
    QStringList params() const { return params_; }
    void setParams(const QStringList &lines);
    QString param(const QString &name) const;     // value after the first '=', "" when absent

    // Adopt a connection owned by someone else: an SQLite handle or a
    // PostgreSQL (libpq) one. Throws DatabaseError when the handle is null or
    // when another connection is in use (detach first). Attaching the handle
    // in use again changes nothing.
    void attach(sqlite3 *handle);
    void attachServer(pg_conn *handle);
    void detach();                                // closes the datasets, then forgets an adopted handle or closes an own one
    bool connected() const { return conn_ != nullptr; }
    bool ownsConnection() const;
    Dialect dialect() const;                      // of the connection in use; throws when there is none
    sqlite3 *handle() const;                      // the SQLite handle in use, nullptr otherwise
    pg_conn *serverHandle() const;                // the PostgreSQL handle in use, nullptr otherwise
    // Changes with every attach or open: tells one connection from the next
    // even when SQLite reuses an address.
    quint64 connectionSerial() const { return serial_; }

    // Opens an own connection using the parameter "DATABASE FILE" (or
    // "SERVER NAME") and "USER NAME", then runs afterConnect. A file must
    // exist; a PostgreSQL connection string ("postgresql://..." or
    // "host=... dbname=...") connects to the server, with "PASSWORD" when
    // given. A failing afterConnect leaves the connection open.
    void open();
    std::function<void(Database &)> afterConnect;

    // Runs on every connection open() creates, before afterConnect, with the
    // value of "USER NAME": the place where the application signs the user in
    // (the dataset layer knows nothing of the plant database).
    static void setConnectionSetup(std::function<void(sqlite3 *, const QString &user)> setup);
    static void setServerConnectionSetup(std::function<void(pg_conn *, const QString &user)> setup);

    // Milliseconds a statement waits for a lock held by another connection
    // before failing with "database is locked". Applied to own connections,
    // and to adopted ones that have no timeout of their own.
    void setBusyTimeout(int ms) { busyTimeoutMs_ = ms; }
    int busyTimeout() const { return busyTimeoutMs_; }

    // Whether an upper-case SQL function name is registered on the
    // connection (asked once per connection, then cached).
    bool hasFunction(const QString &upperName);

    void closeDataSets();                         // closes every open query on this database
    int rowsHeld() const;                         // rows the open queries on this database hold now

    // The connection in use; throws DatabaseError when there is none.
    Connection &requireConnection() const;

    // Internal bookkeeping used by Query.
    void registerQuery(Query *q);
    void unregisterQuery(Query *q);

private:
    void adopt(std::unique_ptr<Connection> connection, bool onlyWhenUnset);
    void runSetup();

    QString alias_;
    QStringList params_;
    std::unique_ptr<Connection> conn_;
    int busyTimeoutMs_ = 5000;
    quint64 serial_ = 0;
    std::vector<Query *> queries_;
};

} // namespace novra::db
