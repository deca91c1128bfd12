/*
 * Gives each test its own copy of one demo plant database, opens a host session on that copy and
 * loads the report module built under NOVRA_BINARY_DIR. The template plant is built once per
 * process and kept in a static temporary directory. Each constructor copies it together with its
 * ".role" side file. writeRawRow and sessionRowCount run SQL straight on the session's SQLite
 * handle against the NOVRA_SESSION table. sync wraps that same handle in a connection descriptor
 * and passes it to the module. The destructor unloads the module before it closes the session.
 */
#include "ModuleHarness.h"

#include "plantdb/PlantDb.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdexcept>

namespace {
// A function-local static is created on the first call and lives until the process exits, so every
// harness in one process shares the same template directory.
QTemporaryDir &templateDir()
{
    static QTemporaryDir dir;
    return dir;
}
} // namespace

QString ModuleHarness::modulePath()
{
    return QDir(QString::fromLocal8Bit(qgetenv("NOVRA_BINARY_DIR"))).filePath(QStringLiteral("bin/libnovra_reports.so"));
}

QString ModuleHarness::templatePlant()
{
    const QString path = templateDir().filePath(QStringLiteral("template.db"));
    // Only the first call in a process builds the 400-label demo plant; later calls find the file
    // and return its path at once.
    if (!QFile::exists(path)) {
        novra::plantdb::installAutoExtension();
        novra::plantdb::DemoOptions demo;
        demo.labels = 400;
        sqlite3 *db = novra::plantdb::openPlant(path, true, demo);
        sqlite3_close_v2(db);
    }
    return path;
}

ModuleHarness::ModuleHarness()
{
    const QString plant = dir_.filePath(QStringLiteral("plant.db"));
    // The copy is made into the harness's own temporary directory, so each test works on its own
    // plant and the template is never written to.
    QFile::copy(templatePlant(), plant);
    QFile::copy(templatePlant() + QStringLiteral(".role"), plant + QStringLiteral(".role"));
    options.databaseFile = plant;
    session.open(options);
    // A load failure becomes an exception that carries the loader's message, so a test fails at
    // construction instead of running without a module.
    if (!module.load(modulePath()))
        throw std::runtime_error(module.error().toStdString());
}

ModuleHarness::~ModuleHarness()
{
    // Undoes the constructor in reverse order: the module goes first, while the session it was
    // loaded against is still open.
    module.unload();
    session.close();
}

void ModuleHarness::writeRows(const std::vector<std::pair<QString, QString>> &rows) { session.writeParameterRows(rows); }

void ModuleHarness::writeRawRow(const QString &name, int order, const QString &value)
{
    sqlite3_stmt *st = nullptr;
    // NAME is stored exactly as passed, with order in N_VALUE and value in C_VALUE. This lets a
    // test write rows that writeRows would not produce.
    sqlite3_prepare_v2(session.handle(), "INSERT INTO \"NOVRA.NOVRA_SESSION\"(NAME, N_VALUE, C_VALUE) VALUES (?1, ?2, ?3)", -1, &st, nullptr);
    const QByteArray n = name.toUtf8(), v = value.toUtf8();
    sqlite3_bind_text(st, 1, n.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 2, order);
    sqlite3_bind_text(st, 3, v.constData(), -1, SQLITE_TRANSIENT);
    // Any result other than SQLITE_DONE, such as a constraint failure, is thrown with the
    // connection's error text.
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(session.handle()));
}

void ModuleHarness::sync()
{
    // The descriptor carries a magic value, its own size, the open SQLite handle, the SQLite
    // connection kind and a null last field.
    NovraConnectionHandle handle{NOVRA_CONNECTION_MAGIC, sizeof(NovraConnectionHandle), session.handle(), NOVRA_CONNECTION_SQLITE, nullptr};
    module.dbSync(&handle);
}

int ModuleHarness::sessionRowCount(const QString &likePattern)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(session.handle(), "SELECT COUNT(*) FROM \"NOVRA.NOVRA_SESSION\" WHERE NAME LIKE ?1", -1, &st, nullptr);
    const QByteArray p = likePattern.toUtf8();
    sqlite3_bind_text(st, 1, p.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
    // COUNT(*) always yields exactly one row, so column 0 holds the match count, 0 when no NAME
    // matches the pattern.
    const int n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return n;
}
