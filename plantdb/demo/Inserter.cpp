/*
 * Builds one parameterised INSERT when constructed, then for each row binds every value to its
 * 1-based placeholder with a type-specific overload and runs step, which resets the statement for
 * the next row. Preparation and step errors become std::runtime_error naming the table.
 */
#include "Inserter.h"

#include <sqlite3.h>
#include <stdexcept>

namespace novra::plantdb::demo {

Inserter::Inserter(sqlite3 *db, const char *table, std::initializer_list<const char *> columns)
    : db_(db), table_(table), columns_(int(columns.size()))
{
    // The table name is double-quoted but column names go in as given, so columns {"a", "b"} give
    // INSERT INTO "t" (a, b) VALUES (?, ?).
    std::string sql = "INSERT INTO \"" + table_ + "\" (";
    std::string marks;
    bool first = true;
    for (const char *c : columns) {
        sql += first ? "" : ", ";
        marks += first ? "?" : ", ?";
        sql += c;
        first = false;
    }
    sql += ") VALUES (" + marks + ")";
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK)
        fail(sqlite3_errmsg(db_));
}

Inserter::~Inserter()
{
    sqlite3_finalize(stmt_);
}

void Inserter::bindOne(int i, Null) { sqlite3_bind_null(stmt_, i); }
void Inserter::bindOne(int i, int64_t v) { sqlite3_bind_int64(stmt_, i, v); }
void Inserter::bindOne(int i, double v) { sqlite3_bind_double(stmt_, i, v); }

void Inserter::bindOne(int i, const char *v)
{
    if (v)
        sqlite3_bind_text(stmt_, i, v, -1, SQLITE_TRANSIENT);
    else
        sqlite3_bind_null(stmt_, i);
}

void Inserter::bindOne(int i, const QString &v)
{
    // A null QString binds SQL NULL, while an empty but non-null one binds empty text; QByteArray
    // below follows the same rule.
    if (v.isNull()) {
        sqlite3_bind_null(stmt_, i);
        return;
    }
    const QByteArray utf8 = v.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed when
    // this returns.
    sqlite3_bind_text(stmt_, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void Inserter::bindOne(int i, const QByteArray &blob)
{
    if (blob.isNull())
        sqlite3_bind_null(stmt_, i);
    else
        sqlite3_bind_blob(stmt_, i, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
}

void Inserter::step()
{
    const int rc = sqlite3_step(stmt_);
    // The message is read straight after the failed step, before reset and clear_bindings run.
    const std::string error = rc == SQLITE_DONE ? std::string() : std::string(sqlite3_errmsg(db_));
    // Reset and clear run on failure too, so the statement is ready for the next row even after a
    // throw.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    if (rc != SQLITE_DONE)
        fail(error.c_str());
}

void Inserter::fail(const char *what) const
{
    throw std::runtime_error("insert into " + table_ + ": " + what);
}

} // namespace novra::plantdb::demo
