// Creates the plant's permanent objects from the embedded schema scripts,
// in file-name order, inside one transaction.
#include "plantdb/PlantDb.h"

#include <QDir>
#include <QFile>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this helper sits at file scope and the
// namespaced code calls it.
static void initSchemaResources()
{
    // The scripts live in a static library; make sure its resources are registered.
    Q_INIT_RESOURCE(plantdb_schema);
}

namespace novra::plantdb {

namespace {

void execOrThrow(sqlite3 *db, const char *sql, const QString &where)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // sqlite3_exec may leave error null, and then the connection's last message is used
        // instead; sqlite3_free on null does nothing.
        const std::string text = error ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        throw std::runtime_error(where.toStdString() + ": " + text);
    }
}

} // namespace

void createSchema(sqlite3 *db)
{
    if (!db)
        throw std::runtime_error("createSchema: no database");
    initSchemaResources();
    const QDir dir(QStringLiteral(":/plantdb/schema"));
    // Sorting by name fixes the run order, so a script may use objects made by any script whose
    // name sorts before it.
    const QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        throw std::runtime_error("createSchema: the schema scripts are missing from the resources");

    // A savepoint instead of BEGIN works both on its own, where it opens a transaction, and nested
    // inside a transaction the caller already holds.
    execOrThrow(db, "SAVEPOINT create_schema", QStringLiteral("createSchema"));
    try {
        for (const QString &name : files) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                throw std::runtime_error("createSchema: cannot read " + name.toStdString());
            const QByteArray script = file.readAll();
            execOrThrow(db, script.constData(), name);
        }
    } catch (...) {
        // ROLLBACK TO undoes every script run so far and RELEASE drops the savepoint. The result
        // is ignored so that the original exception is the one rethrown.
        sqlite3_exec(db, "ROLLBACK TO create_schema; RELEASE create_schema", nullptr, nullptr, nullptr);
        throw;
    }
    execOrThrow(db, "RELEASE create_schema", QStringLiteral("createSchema"));
}

} // namespace novra::plantdb
