#pragma once
// A demo plant file made once for a test suite, in the suite's temporary folder.
#include "plantdb/PlantDb.h"

#include <QString>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace novra_test {

// "plant.db" in dir, generated with options; by default the smallest history
// that still covers the showcase dates. Throws when the plant cannot be made.
inline QString makeDemoPlant(const QTemporaryDir &dir, const novra::plantdb::DemoOptions &options = {400, 20261216})
{
    const QString path = dir.filePath(QStringLiteral("plant.db"));
    sqlite3_close(novra::plantdb::openPlant(path, true, options));
    return path;
}

} // namespace novra_test
