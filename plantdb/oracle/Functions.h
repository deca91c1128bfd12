#pragma once
// Registration of SQL functions with Oracle's semantics on one connection.
#include "OraValue.h"

#include <sqlite3.h>

#include <vector>

namespace novra::plantdb {

// Every function receives the connection's SessionState as user data.
using SqlFunction = void (*)(sqlite3_context *, int, sqlite3_value **);

// Pure: same arguments, same result; SessionDependent: the result also
// follows the session (its formats, clock, user), which no statement changes
// while it runs, so within one statement a pure function is still pure;
// StatementConstant: one value for the whole statement, as Oracle's SYSDATE;
// SideEffects: changes the session or the database, so a view or trigger of
// a foreign file may not call it.
//
// Pure and StatementConstant functions are registered as deterministic:
// SQLite then evaluates a call whose arguments are all constants (literals,
// bound parameters) once per statement run instead of once per row.
enum FunctionFlags { Pure = 1, SessionDependent = 2, SideEffects = 4, StatementConstant = 8 };

// Registers fn under name for each of the argument counts (-1 = any); an
// OraError or any other exception thrown by fn becomes the SQL error.
template <SqlFunction Fn>
void guardedCall(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    try {
        Fn(ctx, argc, argv);
    } catch (const std::exception &e) {
        sqlite3_result_error(ctx, e.what(), -1);
    } catch (...) {
        sqlite3_result_error(ctx, "erro interno na função", -1);
    }
}

void registerFunction(sqlite3 *db, SessionState &state, const char *name, int argc, SqlFunction fn, int flags);

// Oracle's built-in functions (DECODE, NVL, TO_CHAR, ...), SYSDATE and USER.
void registerOracleFunctions(sqlite3 *db, SessionState &state);

// The NOVRA packages and schema functions.
void registerPackageFunctions(sqlite3 *db, SessionState &state);

// Helpers for functions that read the plant's tables on their own connection.
ora::Value queryValue(sqlite3 *db, const char *sql, const std::vector<ora::Value> &params, bool *found = nullptr);
void execSql(sqlite3 *db, const char *sql, const std::vector<ora::Value> &params = {});

// queryValue for a lookup in a master table that a statement makes once per
// row (a label's order, its company's mask): the answer is remembered per
// statement text and key until the database changes, by this connection or
// by another.
ora::Value cachedLookup(sqlite3 *db, SessionState &state, const char *sql, double key);

// Runs a script of statements; throws std::runtime_error with SQLite's text.
void execScript(sqlite3 *db, const char *sql);

} // namespace novra::plantdb
