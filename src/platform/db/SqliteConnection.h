#pragma once
// A connection to an SQLite database (the embedded plant database), adopted
// from the host or opened from a file.
#include "Connection.h"

#include <QSet>
#include <functional>
#include <optional>

struct sqlite3;

namespace novra::db {

class SqliteConnection final : public Connection {
public:
    // Adopts a handle owned by someone else, or takes over one it owns.
    SqliteConnection(sqlite3 *handle, bool owned);
    ~SqliteConnection() override;

    // Opens a database file that must exist; throws DatabaseError.
    static sqlite3 *openFile(const QString &file);

    sqlite3 *handle() const { return db_; }

    Dialect dialect() const override { return Dialect::Sqlite; }
    bool owned() const override { return owned_; }
    QStringList translate(const QString &oracleSql) override;
    void run(const QStringList &statements, const std::vector<Param> &params, const DeclaredTypes &declared,
             bool fetch, ResultSet &out) override;
    std::unique_ptr<RowCursor> openCursor(const QStringList &statements, const std::vector<Param> &params,
                                          const DeclaredTypes &declared, Streaming how) override;
    bool hasFunction(const QString &upperName) override;
    void setBusyTimeout(int ms, bool onlyWhenUnset) override;

private:
    sqlite3 *db_;
    bool owned_;
    std::optional<QSet<QString>> functions_;
};

// The error of the last failed call on a connection, with SQLite's own text.
[[noreturn]] void throwSqliteError(sqlite3 *db, int rc);

} // namespace novra::db
