#pragma once
// A throwaway database on the test PostgreSQL server (NOVRA_PG_HOST = socket
// folder, NOVRA_PG_PORT = port, user postgres), reached with libpq directly.
#include <libpq-fe.h>

#include <optional>
#include <string>
#include <vector>

namespace pglive {

using Row = std::vector<std::optional<std::string>>;

class Connection {
public:
    explicit Connection(const std::string &dbname);   // throws std::runtime_error
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Runs text with literal values; the rows as text (NULL as nullopt).
    // Throws std::runtime_error with the server's message on failure.
    std::vector<Row> query(const std::string &sql);
    void exec(const std::string &sql) { query(sql); }
    // Runs sql with $1..$n bound as text of unknown type (NULL as nullopt).
    std::vector<Row> query(const std::string &sql, const std::vector<std::optional<std::string>> &params);

private:
    PGconn *conn_ = nullptr;
};

// Whether the environment names a server.
bool serverGiven();

// Creates a database with a unique name and drops it when destroyed.
class ScratchDatabase {
public:
    ScratchDatabase();
    ~ScratchDatabase();
    const std::string &name() const { return name_; }

private:
    std::string name_;
};

} // namespace pglive
