// Connection set-up of the substitute plant database (functions, session
// state, session tables), opening and creating plant files, and login.
#include "plantdb/PlantDb.h"
#include "plantdb/oracle/Functions.h"
#include "plantdb/oracle/SessionState.h"
#include "plantdb/packages/PackageTables.h"
#include "platform/io/TerminationCleanup.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>

namespace novra::plantdb {

namespace {

constexpr int kBusyTimeoutMs = 5000;

int autoExtensionEntry(sqlite3 *db, const char **, const struct sqlite3_api_routines *)
{
    // Wait for locks as an Oracle session waits, also while preparing.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    try {
        prepareConnection(db);
    } catch (...) {
        // Not a database we can read yet (foreign or locked file): the
        // functions are registered; whoever opened it sees the error on use,
        // or calls prepareConnection again. SQLite fails the open itself when
        // the connection's last error is left set, so clear it with a
        // statement that reads no schema.
        sqlite3_exec(db, "SELECT 1", nullptr, nullptr, nullptr);
    }
    return SQLITE_OK;
}

[[noreturn]] void fail(const QString &path, const std::string &text)
{
    throw std::runtime_error("Banco de dados da planta \"" + path.toStdString() + "\": " + text);
}


// Builds the plant in a temporary file beside the target and renames it into
// place, so that a failed or interrupted creation never leaves a half plant.
void createPlantFile(const QString &path, const DemoOptions &options)
{
    if (options.labels < 1 || options.labels > kMaxDemoLabels)
        fail(path, QStringLiteral("tamanho da planta de demonstração fora do limite: %1 etiquetas (de 1 a %2)")
                       .arg(options.labels)
                       .arg(kMaxDemoLabels)
                       .toStdString());
    const QString tmp = path + QStringLiteral(".novo-%1").arg(QRandomGenerator::system()->generate64(), 0, 16);
    // A creation stopped by a signal takes its files with it.
    struct Cleanup {
        int ids[3];
        ~Cleanup()
        {
            for (int s : ids)
                io::cleanup::release(s);
        }
    } cleanup{{io::cleanup::add(tmp), io::cleanup::add(tmp + QStringLiteral("-journal")),
               io::cleanup::add(tmp + QStringLiteral(".role"))}};
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(tmp).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        const std::string text = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        fail(path, text);
    }
    try {
        execScript(db, "BEGIN");
        createSchema(db);
        createPackageTables(db);
        generateDemo(db, options);
        execScript(db, "COMMIT");
    } catch (const std::exception &e) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        QFile::remove(tmp);
        QFile::remove(tmp + QStringLiteral("-journal"));
        QFile::remove(tmp + QStringLiteral(".role"));
        fail(path, e.what());
    }
    sqlite3_close(db);
    // Files the demo writes beside the database follow it to its name.
    const QString roleFile = tmp + QStringLiteral(".role");
    if (!QFile::rename(tmp, path)) {
        QFile::remove(tmp);
        QFile::remove(roleFile);
        // Someone else created the plant meanwhile: use theirs.
        if (!QFileInfo::exists(path))
            fail(path, "não foi possível renomear o banco novo para o nome definitivo");
        return;
    }
    if (QFile::exists(roleFile)) {
        QFile::remove(path + QStringLiteral(".role"));
        QFile::rename(roleFile, path + QStringLiteral(".role"));
    }
}

} // namespace

void installAutoExtension()
{
    // SQLite ignores a second registration of the same entry point.
    sqlite3_auto_extension(reinterpret_cast<void (*)(void)>(autoExtensionEntry));
}

void prepareConnection(sqlite3 *db)
{
    if (!db)
        throw std::runtime_error("prepareConnection: no database");
    if (!sessionState(db)) {
        SessionState &state = ensureSessionState(db);
        registerOracleFunctions(db, state);
        registerPackageFunctions(db, state);
        // Oracle's LIKE tells upper from lower case.
        execScript(db, "PRAGMA case_sensitive_like = ON");
        // The stock statements sort every label in stock for their groups:
        // helper threads sort the runs while the statement reads on.
        const unsigned cores = std::thread::hardware_concurrency();
        sqlite3_limit(db, SQLITE_LIMIT_WORKER_THREADS, int(std::clamp(cores, 2u, 5u) - 1));
    }
    createSessionObjects(db);
}

sqlite3 *openPlant(const QString &path, bool createIfMissing, const DemoOptions &options)
{
    installAutoExtension();
    if (!QFileInfo::exists(path) && createIfMissing)
        createPlantFile(path, options);

    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const std::string text = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        fail(path, text);
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    try {
        if (!isPlantDatabase(db))
            throw std::runtime_error("não é um banco de dados da planta (falta a tabela NOVRA.CONFIG_NOVRA)");
        prepareConnection(db);
    } catch (const std::exception &e) {
        sqlite3_close(db);
        fail(path, e.what());
    }
    return db;
}

void login(sqlite3 *db, const QString &user)
{
    prepareConnection(db);
    const QString name = user.trimmed().toUpper();
    if (name.isEmpty())
        throw std::runtime_error("Usuário do banco de dados não informado.");
    bool found = false;
    try {
        queryValue(db, "SELECT 1 FROM main.\"NOVRA.USUARIO\" WHERE UPPER(USUARIO) = ?1", {ora::Value::ofText(name)},
                   &found);
    } catch (const std::exception &e) {
        throw std::runtime_error(std::string("Não foi possível verificar o usuário: ") + e.what());
    }
    if (!found)
        throw std::runtime_error("Usuário \"" + name.toStdString() + "\" não cadastrado no banco de dados da planta.");
    SessionState &s = *sessionState(db);
    s.user = name;
    s.enabledRoles.clear();   // a new session starts without roles
}

} // namespace novra::plantdb
