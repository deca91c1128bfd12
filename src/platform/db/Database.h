#pragma once
// Database component: a named alias (case-insensitive) that queries use to
// reach a connection. It either adopts a connection it does not own (the
// host's) or opens one of its own from its parameter list.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct sqlite3;

namespace novra::db {

class Query;

class Database {
public:
    explicit Database(const QString &alias);      // registers the alias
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

    // Adopt a connection owned by someone else. Throws DatabaseError when
    // the handle is null or belongs to another database than the one in use.
    void attach(sqlite3 *handle);
    void detach();                                // forgets an adopted handle; closes an own one
    bool connected() const { return db_ != nullptr; }
    bool ownsConnection() const { return owns_; }
    sqlite3 *handle() const { return db_; }

    // Opens an own connection using the parameter "DATABASE FILE" (or
    // "SERVER NAME") and "USER NAME", then runs afterConnect.
    void open();
    std::function<void(Database &)> afterConnect;

    void closeDataSets();                         // closes every open query on this database

    // Internal bookkeeping used by Query.
    void registerQuery(Query *q);
    void unregisterQuery(Query *q);

private:
    QString alias_;
    QStringList params_;
    sqlite3 *db_ = nullptr;
    bool owns_ = false;
    std::vector<Query *> queries_;
};

} // namespace novra::db
