#pragma once
// The substitute plant database: an SQLite file that offers the Oracle
// objects the module uses, with Oracle semantics.
#include <QString>
#include <cstdint>

struct sqlite3;

namespace novra::plantdb {

// Registers the Oracle-compatible functions, packages and per-connection
// session tables on every SQLite connection this process opens from now on
// (sqlite3_auto_extension). Idempotent.
void installAutoExtension();

// What the auto extension does for one connection; idempotent.
void prepareConnection(sqlite3 *db);

// Creates every permanent table, view and index in an empty database.
void createSchema(sqlite3 *db);

// The largest demo plant a program creates (a million labels take some
// hundreds of megabytes).
constexpr int kMaxDemoLabels = 2000000;

struct DemoOptions {
    int labels = 3000;        // size of the plant's history: roughly how many labels its daily life writes
    uint32_t seed = 20261216; // same seed, same plant
    // When above 0, the plant ends with exactly this many labels in stock
    // (listed by the stock report with no filter), besides the labels its
    // history has already shipped, deboned or cancelled. 0: what the history keeps.
    int stockLabels = 0;
};
// Fills a database created by createSchema with a deterministic demo plant.
void generateDemo(sqlite3 *db, const DemoOptions &options);

// Opens a plant database file; when it is missing and createIfMissing is
// set, creates it with the schema and demo data first. Throws
// std::runtime_error with the database's own text on failure.
sqlite3 *openPlant(const QString &path, bool createIfMissing, const DemoOptions &options = {});

// The database user of a connection (what Oracle's USER returns). Throws
// when the user is not a known user of the plant.
void login(sqlite3 *db, const QString &user);

} // namespace novra::plantdb
