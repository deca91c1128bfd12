// Builds a demo plant of a million labels (or argv[1]) into a temporary file
// and prints how long it took and how big the file is.
#include "plantdb/PlantDb.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sqlite3.h>

int main(int argc, char **argv)
{
    novra::plantdb::DemoOptions options;
    options.labels = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot create a temporary directory\n");
        return 1;
    }
    const QString path = dir.filePath(QStringLiteral("plant.db"));
    try {
        QElapsedTimer timer;
        timer.start();
        sqlite3 *db = novra::plantdb::openPlant(path, true, options);
        const double seconds = timer.nsecsElapsed() / 1e9;
        sqlite3_stmt *stmt = nullptr;
        long long labels = 0;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM \"NOVRA_PCP.LOTE_ENTRADA\"", -1, &stmt, nullptr) == SQLITE_OK
            && sqlite3_step(stmt) == SQLITE_ROW)
            labels = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        const double megabytes = QFileInfo(path).size() / (1024.0 * 1024.0);
        std::printf("requested %d labels: %lld labels generated in %.2f s, file %.1f MiB\n", options.labels, labels,
                    seconds, megabytes);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_plantdb_generate: %s\n", e.what());
        return 1;
    }
    return 0;
}
