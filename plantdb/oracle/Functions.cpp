/*
 * Registers SQL functions on a connection, with SQLite flags derived from FunctionFlags, and gives
 * functions that read the plant's tables helpers that prepare, bind, step and finalise one
 * statement. queryValue and execSql share prepareAndBind, which maps each ora::Value kind to the
 * matching sqlite3_bind call. They also share the Statement guard, which finalises the statement
 * on every exit, including a thrown error. cachedLookup puts a per-connection memo, held in the
 * SessionState, in front of queryValue. SQLite failures become OraError, except in
 * registerFunction and execScript, which throw std::runtime_error.
 */
#include "Functions.h"

#include <map>
#include <stdexcept>
#include <utility>

namespace novra::plantdb {

void registerFunction(sqlite3 *db, SessionState &state, const char *name, int argc, SqlFunction fn, int flags)
{
    int textRep = SQLITE_UTF8;
    // Only a function without SideEffects gets SQLITE_INNOCUOUS, so a SideEffects function cannot
    // be called from views or triggers of a foreign file.
    if (!(flags & SideEffects))
        textRep |= SQLITE_INNOCUOUS;
    // SideEffects overrides Pure and StatementConstant: Pure|SideEffects gives plain UTF8, so
    // SQLite calls the function on every row.
    if ((flags & (Pure | StatementConstant)) && !(flags & SideEffects))
        textRep |= SQLITE_DETERMINISTIC;
    // The SessionState pointer is the user data each function reads later, so the state must
    // outlive the connection's use of these functions.
    const int rc = sqlite3_create_function_v2(db, name, argc, textRep, &state, fn, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw std::runtime_error(std::string("cannot register ") + name + ": " + sqlite3_errmsg(db));
}

namespace {

struct Statement {
    sqlite3_stmt *stmt = nullptr;
    // sqlite3_finalize accepts a null handle, so the guard also runs cleanly when prepare failed
    // and left stmt null.
    ~Statement() { sqlite3_finalize(stmt); }
};

[[noreturn]] void fail(sqlite3 *db) { throw ora::OraError(QString::fromUtf8(sqlite3_errmsg(db))); }

void prepareAndBind(sqlite3 *db, Statement &st, const char *sql, const std::vector<ora::Value> &params)
{
    // A length of -1 reads sql up to its terminating NUL, and only its first statement is
    // prepared.
    if (sqlite3_prepare_v2(db, sql, -1, &st.stmt, nullptr) != SQLITE_OK)
        fail(db);
    for (size_t i = 0; i < params.size(); ++i) {
        const ora::Value &v = params[i];
        // SQLite numbers parameters from 1, so params[0] binds to ?1.
        const int idx = int(i) + 1;
        switch (v.kind) {
        case ora::Kind::Null:
            sqlite3_bind_null(st.stmt, idx);
            break;
        case ora::Kind::Integer:
            sqlite3_bind_int64(st.stmt, idx, v.i);
            break;
        case ora::Kind::Real:
            sqlite3_bind_double(st.stmt, idx, v.d);
            break;
        case ora::Kind::Text: {
            const QByteArray utf8 = v.text.toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is
            // destroyed at the end of this case.
            sqlite3_bind_text(st.stmt, idx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
}

} // namespace

ora::Value queryValue(sqlite3 *db, const char *sql, const std::vector<ora::Value> &params, bool *found)
{
    Statement st;
    prepareAndBind(db, st, sql, params);
    const int rc = sqlite3_step(st.stmt);
    // found tells a row holding NULL apart from no row at all, since in both cases the returned
    // Value can be empty.
    if (found)
        *found = rc == SQLITE_ROW;
    if (rc == SQLITE_ROW)
        return ora::arg(sqlite3_column_value(st.stmt, 0));
    if (rc != SQLITE_DONE)
        fail(db);
    return {};
}

struct LookupMemo {
    unsigned dataVersion = 0;
    sqlite3_int64 changes = -1;
    // Keys compare the SQL pointer, not its text, so equal texts held at different addresses are
    // cached separately.
    std::map<std::pair<const char *, double>, ora::Value> values;
};

ora::Value cachedLookup(sqlite3 *db, SessionState &state, const char *sql, double key)
{
    // Only a statement reading the plant holds the read transaction that
    // makes the file's version current; inside a write transaction the
    // answer may still be undone by a rollback.
    if (sqlite3_txn_state(db, "main") != SQLITE_TXN_READ)
        return queryValue(db, sql, {ora::Value::ofReal(key)});
    // The memo is created on first use and kept in the session, so it lives across statements.
    if (!state.lookups)
        state.lookups = std::make_shared<LookupMemo>();
    LookupMemo &memo = *state.lookups;
    // The file's version moves with every commit, this connection's changes
    // count moves inside its own transactions too.
    unsigned version = 0;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &version);
    const sqlite3_int64 changes = sqlite3_total_changes64(db);
    constexpr size_t kMaxKeys = 4096;
    // The memo is cleared as a whole rather than one entry at a time: once 4096 keys are held, the
    // next lookup empties it, even for a key already present.
    if (version != memo.dataVersion || changes != memo.changes || memo.values.size() >= kMaxKeys) {
        memo.values.clear();
        memo.dataVersion = version;
        memo.changes = changes;
    }
    const auto k = std::make_pair(sql, key);
    const auto it = memo.values.find(k);
    if (it != memo.values.end())
        return it->second;
    ora::Value v = queryValue(db, sql, {ora::Value::ofReal(key)});
    // A lookup that found no row is cached too, as the empty Value that queryValue returned.
    memo.values.emplace(k, v);
    return v;
}

void execSql(sqlite3 *db, const char *sql, const std::vector<ora::Value> &params)
{
    Statement st;
    prepareAndBind(db, st, sql, params);
    int rc;
    // Rows the statement yields are stepped over and discarded; only completion or an error
    // matters.
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        fail(db);
}

void execScript(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // sqlite3_exec's own message is preferred, and the connection's message is used only when
        // exec left none.
        const std::string text = error ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        throw std::runtime_error(text);
    }
}

} // namespace novra::plantdb
