// generateDemo: master data, the regular flow sized by the label count, the
// fixed-date showcase, the role password; one transaction, then statistics
// for the query planner.
#include "DemoContext.h"

#include <algorithm>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace novra::plantdb {

namespace {

void exec(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string text = error ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        throw std::runtime_error(std::string("generateDemo: ") + text);
    }
}

} // namespace

void generateDemo(sqlite3 *db, const DemoOptions &options)
{
    if (!db)
        throw std::runtime_error("generateDemo: no database");
    if (options.labels < 1)
        throw std::runtime_error("generateDemo: the number of labels must be positive");

    // Bigger plants have a longer history rather than an unrealistic daily output.
    const int days = std::clamp(options.labels / 3000, 15, 365);

    exec(db, "SAVEPOINT generate_demo");
    try {
        demo::Context ctx(db, options);
        demo::addMasterData(ctx);
        demo::addDailyFlow(ctx, days);
        demo::addShowcase(ctx);
        demo::addRolePassword(ctx);
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK TO generate_demo; RELEASE generate_demo", nullptr, nullptr, nullptr);
        throw;
    }
    exec(db, "RELEASE generate_demo");
    exec(db, "ANALYZE");
}

} // namespace novra::plantdb
