// generateDemo: master data, the regular flow sized by the label count, the
// fixed-date showcase, the stock scenes, boxes in stock up to the stock count
// asked for, the role password; one transaction, then statistics for the
// query planner.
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

int pragmaValue(sqlite3 *db, const char *pragma)
{
    sqlite3_stmt *st = nullptr;
    int value = 0;
    if (sqlite3_prepare_v2(db, pragma, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        value = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return value;
}

void setCache(sqlite3 *db, int pages)
{
    const std::string sql = "PRAGMA cache_size = " + std::to_string(pages);
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

} // namespace

void generateDemo(sqlite3 *db, const DemoOptions &options)
{
    if (!db)
        throw std::runtime_error("generateDemo: no database");
    if (options.labels < 1)
        throw std::runtime_error("generateDemo: the number of labels must be positive");
    if (options.stockLabels < 0)
        throw std::runtime_error("generateDemo: the number of labels in stock must not be negative");

    // Bigger plants have a longer history rather than an unrealistic daily output.
    const int days = std::clamp(options.labels / 3000, 15, 365);

    // A big plant is written much faster with a page cache that holds the
    // indexes being filled; the caller's setting comes back afterwards.
    const int oldCache = pragmaValue(db, "PRAGMA cache_size");
    exec(db, "PRAGMA cache_size = -65536");
    exec(db, "SAVEPOINT generate_demo");
    try {
        demo::Context ctx(db, options);
        demo::addMasterData(ctx);
        demo::addDailyFlow(ctx, days);
        demo::addShowcase(ctx);
        demo::addStockScenes(ctx);
        if (options.stockLabels > 0) {
            if (ctx.inStock > options.stockLabels)
                throw std::runtime_error("generateDemo: the history alone keeps " + std::to_string(ctx.inStock) +
                                         " labels in stock, more than the " + std::to_string(options.stockLabels) +
                                         " asked for; ask for a shorter history");
            demo::addStock(ctx, options.stockLabels - ctx.inStock);
        }
        demo::addRolePassword(ctx);
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK TO generate_demo; RELEASE generate_demo", nullptr, nullptr, nullptr);
        setCache(db, oldCache);
        throw;
    }
    exec(db, "RELEASE generate_demo");
    // Statistics for the query planner, read in full: a sample taken from the
    // start of each index misjudges skewed columns (a million boxes without
    // slaughter date) and leads the planner into full scans.
    exec(db, "PRAGMA analysis_limit = 0");
    exec(db, "ANALYZE");
    setCache(db, oldCache);
}

} // namespace novra::plantdb
