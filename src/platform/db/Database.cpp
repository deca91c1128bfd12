#include "Database.h"

#include "DatabaseError.h"
#include "Query.h"

#include <QHash>
#include <sqlite3.h>

#include <algorithm>

namespace novra::db {

namespace {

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

} // namespace

void throwSqliteError(sqlite3 *db, int rc)
{
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    throw DatabaseError(msg, db ? sqlite3_extended_errcode(db) : rc);
}

Database::Database(const QString &alias) : alias_(alias)
{
    const QString key = alias.toUpper();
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
        if (key.trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return eq < 0 ? QString() : line.mid(eq + 1);
    }
    return {};
}

void Database::attach(sqlite3 *handle)
{
    if (!handle)
        throw DatabaseError(QStringLiteral("Invalid database handle"));
    if (db_ == handle)
        return;
    if (db_)
        throw DatabaseError(QStringLiteral("Database '%1' is already connected to another session").arg(alias_));
    db_ = handle;
    owns_ = false;
    serial_ = nextSerial();
    functions_.reset();
    applyBusyTimeout(true);
}

void Database::detach()
{
    closeDataSets();
    if (db_ && owns_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
    owns_ = false;
    functions_.reset();
}

void Database::setConnectionSetup(std::function<void(sqlite3 *, const QString &)> setup)
{
    connectionSetup() = std::move(setup);
}

void Database::open()
{
    if (connected())
        return;
    QString file = param(QStringLiteral("DATABASE FILE"));
    if (file.isEmpty())
        file = param(QStringLiteral("SERVER NAME"));
    if (file.isEmpty())
        throw DatabaseError(QStringLiteral("Database '%1' has no DATABASE FILE or SERVER NAME parameter").arg(alias_));
    sqlite3 *h = nullptr;
    const int rc = sqlite3_open_v2(file.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(h);
        throw DatabaseError(msg + QStringLiteral(": ") + file, rc);
    }
    sqlite3_extended_result_codes(h, 1);
    db_ = h;
    owns_ = true;
    serial_ = nextSerial();
    functions_.reset();
    applyBusyTimeout(false);
    if (connectionSetup()) {
        try {
            connectionSetup()(h, param(QStringLiteral("USER NAME")));
        } catch (const DatabaseError &) {
            detach();
            throw;
        } catch (const std::exception &e) {
            detach();
            throw DatabaseError(QString::fromUtf8(e.what()));
        }
    }
    if (afterConnect)
        afterConnect(*this);
}

void Database::applyBusyTimeout(bool onlyWhenUnset)
{
    if (!db_ || busyTimeoutMs_ <= 0)
        return;
    if (onlyWhenUnset) {
        sqlite3_stmt *st = nullptr;
        int current = 0;
        if (sqlite3_prepare_v2(db_, "PRAGMA busy_timeout", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            current = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        if (current > 0)
            return;
    }
    sqlite3_busy_timeout(db_, busyTimeoutMs_);
}

bool Database::hasFunction(const QString &upperName)
{
    if (!db_)
        return false;
    if (!functions_) {
        QSet<QString> names;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT name FROM pragma_function_list", -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                names.insert(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))).toUpper());
        }
        sqlite3_finalize(st);
        functions_ = std::move(names);
    }
    return functions_->contains(upperName.toUpper());
}

void Database::closeDataSets()
{
    for (Query *q : std::vector<Query *>(queries_))
        q->close();
}

sqlite3 *Database::requireHandle() const
{
    if (!db_)
        throw DatabaseError(QStringLiteral("Database '%1' is not connected").arg(alias_));
    return db_;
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
