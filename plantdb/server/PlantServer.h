#pragma once
// The plant database on a PostgreSQL server (with orafce): schema, packages,
// session tables, data copied from an SQLite plant, and the plant's logins.
#include <QString>
#include <QStringList>

struct sqlite3;
typedef struct pg_conn PGconn;

namespace novra::plantdb::server {

// Opens a connection (libpq connection string or URI). Throws
// std::runtime_error with the server's own text when it fails.
PGconn *connect(const QString &conninfo);

// Runs one statement (or several, without parameters); throws
// std::runtime_error with the server's text on failure.
void exec(PGconn *conn, const QString &sql);

// Creates the whole plant in an empty database: extension orafce, the
// schemas novra, novra_fis, novra_fin, novra_mat, novra_ven, novra_pec,
// novra_pcp, every table, view and index of the SQLite plant (types mapped
// to PostgreSQL and orafce's oracle.date), the packages and helper functions,
// and the database's settings: search_path (oracle, pg_catalog, public),
// orafce.timezone (the server's configured zone, so that oracle.sysdate() is
// the server's local time as Oracle's SYSDATE) and work_mem (64 MB). Needs a
// superuser connection (CREATE EXTENSION, ALTER DATABASE). One transaction.
void createSchema(PGconn *superuserConn);

// The schema scripts converted to PostgreSQL, as createSchema runs them.
QString convertedSchema();

// Copies every row of every permanent table of an SQLite plant into a
// server plant made by createSchema, with COPY: day-count dates become
// timestamps, '' becomes NULL, numbers keep the digits SQLite stores.
// Finishes with ANALYZE. The server tables must be empty.
void copyPlant(sqlite3 *from, PGconn *to);

// A login role per user of the plant (NOVRA.USUARIO), named in lower case so
// that Oracle's USER (its upper case) is the plant user; all get the same
// password. Roles are shared by the server's databases: existing ones get
// the password set again. Each gets the rights a workstation needs on this
// database: connect, temporary tables, usage of the plant schemas and of
// orafce's, reading and writing the tables (also those created later by the
// same owner), executing the functions; the
// role password hashes (novra.db_role) stay out of reach. Returns the
// login names.
QStringList createLogins(PGconn *superuserConn, const QString &password);

// What every connection to a plant runs first: its session tables.
void prepareSession(PGconn *conn);

} // namespace novra::plantdb::server
