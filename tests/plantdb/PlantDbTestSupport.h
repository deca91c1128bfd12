#pragma once
// Small helpers for tests of the plant database: a prepared in-memory or
// file connection and one-value queries rendered as text.
#include "plantdb/PlantDb.h"

#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace plantdb_test {

// Runs SQL and fails the test on error.
inline void exec(sqlite3 *db, const std::string &sql)
{
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string text = error ? error : "";
    sqlite3_free(error);
    ASSERT_EQ(rc, SQLITE_OK) << sql << "\n" << text;
}

// The first column of the first row: 'text' quoted, numbers as Oracle would
// show them when whole, NULL as NULL, or "ERROR: <message>".
inline std::string value(sqlite3 *db, const std::string &sql)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        return std::string("ERROR: ") + sqlite3_errmsg(db);
    const int rc = sqlite3_step(st);
    std::string out;
    if (rc == SQLITE_ROW) {
        switch (sqlite3_column_type(st, 0)) {
        case SQLITE_NULL:
            out = "NULL";
            break;
        case SQLITE_INTEGER:
            out = std::to_string(sqlite3_column_int64(st, 0));
            break;
        case SQLITE_FLOAT: {
            const double d = sqlite3_column_double(st, 0);
            char buf[64];
            if (d == std::trunc(d) && std::fabs(d) < 1e15)
                std::snprintf(buf, sizeof buf, "%.0f", d);
            else
                std::snprintf(buf, sizeof buf, "%.10g", d);
            out = buf;
            break;
        }
        default:
            out = "'" + std::string(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))) + "'";
        }
    } else if (rc == SQLITE_DONE) {
        out = "NO ROW";
    } else {
        out = std::string("ERROR: ") + sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    return out;
}

inline std::string value(sqlite3 *db, const char *sql) { return value(db, std::string(sql)); }

// A connection to a private in-memory database, prepared as the plant's
// connections are.
class MemoryDb {
public:
    MemoryDb()
    {
        if (sqlite3_open(":memory:", &db_) != SQLITE_OK)
            throw std::runtime_error("cannot open memory database");
        novra::plantdb::prepareConnection(db_);
    }
    ~MemoryDb() { sqlite3_close(db_); }
    MemoryDb(const MemoryDb &) = delete;
    MemoryDb &operator=(const MemoryDb &) = delete;
    sqlite3 *get() const { return db_; }
    operator sqlite3 *() const { return db_; }

private:
    sqlite3 *db_ = nullptr;
};

// Day count of a calendar date (days since 1899-12-30).
inline double days(int y, int m, int d)
{
    // Days from civil (Howard Hinnant's algorithm), shifted to the 1899-12-30 epoch.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * unsigned(m + (m > 2 ? -3 : 9)) + 2) / 5 + unsigned(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return double(era * 146097 + int(doe) - 719468 + 25569);
}

} // namespace plantdb_test
