#pragma once
// The plant's schema, empty, on a backend of the caller's choice, with the
// Data_Base component attached to it: an in-memory SQLite database, or a
// database of its own on the test server (the caller skips the server case
// when none is configured). Tables of a test's own go through lite() or pg().
#include "PgTestDatabase.h"
#include "plantdb/PlantDb.h"
#include "plantdb/server/PlantServer.h"
#include "platform/db/Database.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <memory>
#include <stdexcept>

namespace novra_test {

class SchemaOnBackend {
public:
    explicit SchemaOnBackend(bool server)
    {
        if (server) {
            server_ = std::make_unique<PgTestDatabase>();
            novra::plantdb::server::createSchema(server_->admin());
            // A new connection takes the database's search_path.
            pg_ = novra::plantdb::server::connect(server_->conninfo());
        } else {
            novra::plantdb::installAutoExtension();
            if (sqlite3_open(":memory:", &lite_) != SQLITE_OK)
                throw std::runtime_error("cannot open an in-memory database");
            novra::plantdb::createSchema(lite_);
            novra::plantdb::prepareConnection(lite_);
        }
    }
    ~SchemaOnBackend()
    {
        db_.reset();
        if (pg_)
            PQfinish(pg_);
        if (lite_)
            sqlite3_close(lite_);
    }
    SchemaOnBackend(const SchemaOnBackend &) = delete;
    SchemaOnBackend &operator=(const SchemaOnBackend &) = delete;

    sqlite3 *lite() const { return lite_; }
    PGconn *pg() const { return pg_; }

    // Attaches Data_Base; after the test's own tables, as a query reads the
    // catalogue of the moment.
    void attach()
    {
        db_ = std::make_unique<novra::db::Database>(QStringLiteral("Data_Base"));
        if (pg_)
            db_->attachServer(pg_);
        else
            db_->attach(lite_);
    }

private:
    std::unique_ptr<PgTestDatabase> server_;
    PGconn *pg_ = nullptr;
    sqlite3 *lite_ = nullptr;
    std::unique_ptr<novra::db::Database> db_;
};

} // namespace novra_test
