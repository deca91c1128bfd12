/*
 * Implements the alias-based Database: each instance registers itself under its upper-cased alias
 * in a process-wide table, holds at most one Connection and lists the queries registered on it. A
 * connection arrives by attach/attachServer (the host's handle, not owned) or by open() (built
 * from the parameter list, owned). Both go through adopt(), which stamps a new serial and applies
 * the busy timeout. detach() and the destructor close every registered query before dropping the
 * connection.
 */
#include "Database.h"

#include "DatabaseError.h"
#include "PgConnection.h"
#include "Query.h"
#include "SqliteConnection.h"

#include <QHash>

#include <algorithm>

namespace novra::db {

namespace {

// Starts at 1 and only grows, so a serial of 0 means the database has never had a connection.
quint64 nextSerial()
{
    static quint64 serial = 0;
    return ++serial;
}

QHash<QString, Database *> &registry()
{
    static QHash<QString, Database *> r;
    return r;
}

std::function<void(sqlite3 *, const QString &)> &connectionSetup()
{
    static std::function<void(sqlite3 *, const QString &)> f;
    return f;
}

std::function<void(pg_conn *, const QString &)> &serverConnectionSetup()
{
    static std::function<void(pg_conn *, const QString &)> f;
    return f;
}

} // namespace

Database::Database(const QString &alias) : alias_(alias)
{
    const QString key = alias.toUpper();
    // Aliases differing only in case collide: "Data_Base" and "DATA_BASE" share one key.
    if (registry().contains(key))
        throw DatabaseError(QStringLiteral("Duplicate database name '%1'").arg(alias));
    registry().insert(key, this);
}

Database::~Database()
{
    try {
        detach();
    } catch (...) {
        // Closing must not fail a destructor; the handle is gone either way.
    }
    // A copy is walked, so the loop stays valid whatever the queries do to queries_ while
    // detaching.
    for (Query *q : std::vector<Query *>(queries_))
        q->detachFromDatabase();
    registry().remove(alias_.toUpper());
}

Database *Database::byAlias(const QString &alias)
{
    return registry().value(alias.toUpper(), nullptr);
}

void Database::setParams(const QStringList &lines)
{
    if (connected())
        throw DatabaseError(QStringLiteral("Cannot change the parameters of database '%1' while it is connected").arg(alias_));
    params_ = lines;
}

QString Database::param(const QString &name) const
{
    for (const QString &line : params_) {
        const int eq = int(line.indexOf(QLatin1Char('=')));
        const QString key = eq < 0 ? line : line.left(eq);
        // Only the key is trimmed and compared without case; the value comes back as written. "
        // Language =2" matches "LANGUAGE" and gives "2". A matching line with no '=' gives an
        // empty string, and among duplicates the first line wins.
        if (key.trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return eq < 0 ? QString() : line.mid(eq + 1);
    }
    return {};
}

bool Database::ownsConnection() const
{
    return conn_ && conn_->owned();
}

Dialect Database::dialect() const
{
    return requireConnection().dialect();
}

sqlite3 *Database::handle() const
{
    auto *c = dynamic_cast<SqliteConnection *>(conn_.get());
    return c ? c->handle() : nullptr;
}

pg_conn *Database::serverHandle() const
{
    auto *c = dynamic_cast<PgConnection *>(conn_.get());
    return c ? c->handle() : nullptr;
}

void Database::adopt(std::unique_ptr<Connection> connection, bool onlyWhenUnset)
{
    conn_ = std::move(connection);
    serial_ = nextSerial();
    // A timeout of zero or less leaves the connection's own setting; adopted connections pass
    // onlyWhenUnset so a timeout the host already set is kept.
    if (busyTimeoutMs_ > 0)
        conn_->setBusyTimeout(busyTimeoutMs_, onlyWhenUnset);
}

void Database::attach(sqlite3 *handle)
{
    if (!handle)
        throw DatabaseError(QStringLiteral("Invalid database handle"));
    // Attaching the handle already in use is a no-op; any other connection, including one of the
    // other backend, must be detached first.
    if (conn_ && this->handle() == handle)
        return;
    if (conn_)
        throw DatabaseError(QStringLiteral("Database '%1' is already connected to another session").arg(alias_));
    adopt(std::make_unique<SqliteConnection>(handle, false), true);
}

void Database::attachServer(pg_conn *handle)
{
    if (!handle)
        throw DatabaseError(QStringLiteral("Invalid database handle"));
    if (conn_ && serverHandle() == handle)
        return;
    if (conn_)
        throw DatabaseError(QStringLiteral("Database '%1' is already connected to another session").arg(alias_));
    adopt(std::make_unique<PgConnection>(handle, false), true);
}

void Database::detach()
{
    closeDataSets();
    conn_.reset();                                // closes only a connection of our own
}

void Database::setConnectionSetup(std::function<void(sqlite3 *, const QString &)> setup)
{
    connectionSetup() = std::move(setup);
}

void Database::setServerConnectionSetup(std::function<void(pg_conn *, const QString &)> setup)
{
    serverConnectionSetup() = std::move(setup);
}

void Database::open()
{
    if (connected())
        return;
    // DATABASE FILE wins over SERVER NAME; the chosen text picks the backend, a connection string
    // meaning PostgreSQL and anything else an SQLite file.
    QString name = param(QStringLiteral("DATABASE FILE"));
    if (name.isEmpty())
        name = param(QStringLiteral("SERVER NAME"));
    if (name.isEmpty())
        throw DatabaseError(QStringLiteral("Database '%1' has no DATABASE FILE or SERVER NAME parameter").arg(alias_));
    if (PgConnection::isConnectionString(name))
        adopt(std::make_unique<PgConnection>(
                  PgConnection::connect(name, param(QStringLiteral("USER NAME")), param(QStringLiteral("PASSWORD"))),
                  true),
              false);
    else
        adopt(std::make_unique<SqliteConnection>(SqliteConnection::openFile(name), true), false);
    runSetup();
    if (afterConnect)
        afterConnect(*this);
}

void Database::runSetup()
{
    const QString user = param(QStringLiteral("USER NAME"));
    try {
        if (sqlite3 *h = handle(); h && connectionSetup())
            connectionSetup()(h, user);
        if (pg_conn *h = serverHandle(); h && serverConnectionSetup())
            serverConnectionSetup()(h, user);
    } catch (const DatabaseError &) {
        detach();
        throw;
    } catch (const std::exception &e) {
        detach();
        throw DatabaseError(QString::fromUtf8(e.what()));
    }
}

bool Database::hasFunction(const QString &upperName)
{
    return conn_ && conn_->hasFunction(upperName);
}

void Database::closeDataSets()
{
    for (Query *q : std::vector<Query *>(queries_))
        q->close();
}

Connection &Database::requireConnection() const
{
    if (!conn_)
        throw DatabaseError(QStringLiteral("Database '%1' is not connected").arg(alias_));
    return *conn_;
}

int Database::rowsHeld() const
{
    int n = 0;
    for (const Query *q : queries_)
        n += q->rowsHeld();
    return n;
}

void Database::registerQuery(Query *q)
{
    if (std::find(queries_.begin(), queries_.end(), q) == queries_.end())
        queries_.push_back(q);
}

void Database::unregisterQuery(Query *q)
{
    queries_.erase(std::remove(queries_.begin(), queries_.end(), q), queries_.end());
}

} // namespace novra::db
