/*
 * Helpers for live PostgreSQL tests over libpq. Connection opens a database as user postgres on
 * the host named by NOVRA_PG_HOST (and the port from NOVRA_PG_PORT when it is set). It runs plain
 * text, or text with $n parameters, and returns every cell as an optional string. ScratchDatabase
 * opens an admin connection to the "postgres" database to create a uniquely named database, and
 * uses another such connection to drop it on destruction.
 */
#include "PgLive.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace pglive {

namespace {

// An unset variable reads as the empty string, which serverGiven treats as no server.
std::string env(const char *name)
{
    const char *v = std::getenv(name);
    return v ? v : "";
}

// Wraps a value in single quotes and writes each quote or backslash twice; for example, a'b
// becomes 'a''b'.
std::string quoted(const std::string &s)
{
    std::string out = "'";
    for (char c : s) {
        if (c == '\'' || c == '\\')
            out += c;
        out += c;
    }
    return out + "'";
}

} // namespace

bool serverGiven()
{
    return !env("NOVRA_PG_HOST").empty();
}

Connection::Connection(const std::string &dbname)
{
    std::string info = "host=" + quoted(env("NOVRA_PG_HOST")) + " user=postgres connect_timeout=10 dbname=" + quoted(dbname);
    if (!env("NOVRA_PG_PORT").empty())
        info += " port=" + quoted(env("NOVRA_PG_PORT"));
    conn_ = PQconnectdb(info.c_str());
    // The message is copied before PQfinish frees the connection that owns it, and conn_ is
    // cleared so the destructor does not finish it again.
    if (PQstatus(conn_) != CONNECTION_OK) {
        const std::string msg = PQerrorMessage(conn_);
        PQfinish(conn_);
        conn_ = nullptr;
        throw std::runtime_error("cannot connect: " + msg);
    }
}

Connection::~Connection()
{
    if (conn_)
        PQfinish(conn_);
}

std::vector<Row> Connection::query(const std::string &sql)
{
    return query(sql, {});
}

// With no parameters the text goes through PQexec, which lets exec run whole scripts. With
// parameters, a nullopt is sent as a null pointer (SQL NULL), and a null type array leaves each
// type for the server to infer.
std::vector<Row> Connection::query(const std::string &sql, const std::vector<std::optional<std::string>> &params)
{
    std::vector<const char *> values;
    for (const auto &p : params)
        values.push_back(p ? p->c_str() : nullptr);
    PGresult *r = params.empty() ? PQexec(conn_, sql.c_str())
                                 : PQexecParams(conn_, sql.c_str(), int(params.size()), nullptr, values.data(), nullptr,
                                                nullptr, 0);
    const ExecStatusType st = PQresultStatus(r);
    // Only row results and completed commands pass. The result is cleared before the server's
    // message is thrown.
    if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) {
        const std::string msg = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error(msg);
    }
    std::vector<Row> rows;
    for (int i = 0; i < PQntuples(r); ++i) {
        Row row;
        for (int j = 0; j < PQnfields(r); ++j)
            row.push_back(PQgetisnull(r, i, j) ? std::nullopt : std::optional<std::string>(PQgetvalue(r, i, j)));
        rows.push_back(std::move(row));
    }
    PQclear(r);
    return rows;
}

ScratchDatabase::ScratchDatabase()
{
    static std::atomic<int> serial{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    // The name joins the process id, a per-process counter and the clock, for example
    // novra_tr_4242_0_123456. It is made of lower-case letters, digits and underscores only, so it
    // needs no quoting in CREATE and DROP.
    name_ = "novra_tr_" + std::to_string(getpid()) + "_" + std::to_string(serial++) + "_" + std::to_string(now % 1000000007);
    Connection admin("postgres");
    admin.exec("CREATE DATABASE " + name_);
}

ScratchDatabase::~ScratchDatabase()
{
    // Every failure is swallowed here, so destroying a ScratchDatabase never throws.
    try {
        Connection admin("postgres");
        admin.exec("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    } catch (...) {
        // A database left behind goes with the throwaway server.
    }
}

} // namespace pglive
