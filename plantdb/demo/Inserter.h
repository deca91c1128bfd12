/*
 * Inserter owns a prepared statement on a connection it only borrows, and it cannot be copied.
 * row() checks the value count against the column count, binds each value through the overload for
 * its type, then steps. Null is a tag that binds SQL NULL, and std::optional binds its value or
 * NULL.
 */
#pragma once
// One prepared INSERT for a fixed column list, reused for every row.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace novra::plantdb::demo {

struct Null {};
inline constexpr Null null{};

class Inserter {
public:
    Inserter(sqlite3 *db, const char *table, std::initializer_list<const char *> columns);
    ~Inserter();
    Inserter(const Inserter &) = delete;
    Inserter &operator=(const Inserter &) = delete;

    // Binds the values in column order and runs the statement.
    template <class... V>
    void row(const V &...values)
    {
        // Checked before any binding, so a wrong count binds nothing.
        if (int(sizeof...(V)) != columns_)
            fail("wrong number of values");
        // The comma fold runs left to right, so the first value gets placeholder 1.
        int index = 0;
        (bindOne(++index, values), ...);
        step();
    }

private:
    void bindOne(int i, Null);
    void bindOne(int i, int v) { bindOne(i, int64_t(v)); }
    void bindOne(int i, int64_t v);
    void bindOne(int i, double v);
    void bindOne(int i, const char *v);
    void bindOne(int i, const QString &v);
    void bindOne(int i, const QByteArray &blob);
    template <class T>
    void bindOne(int i, const std::optional<T> &v)
    {
        if (v)
            bindOne(i, *v);
        else
            bindOne(i, null);
    }
    void step();
    [[noreturn]] void fail(const char *what) const;

    // Borrowed: the destructor finalizes only stmt_.
    sqlite3 *db_;
    sqlite3_stmt *stmt_ = nullptr;
    std::string table_;
    int columns_ = 0;
};

} // namespace novra::plantdb::demo
