// Opening and creating plant files: missing, foreign, locked and fresh ones.
#include "PlantDbTestSupport.h"
#include "platform/io/TerminationCleanup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using plantdb_test::exec;
using plantdb_test::value;

namespace {

// Returns the text of the runtime_error that openPlant throws, or an empty string when the open
// succeeds. A test that expects an error therefore fails with an empty message.
std::string openError(const QString &path, bool create)
{
    try {
        sqlite3 *db = novra::plantdb::openPlant(path, create, {});
        sqlite3_close(db);
    } catch (const std::runtime_error &e) {
        return e.what();
    }
    return {};
}

bool contains(const std::string &s, const std::string &part) { return s.find(part) != std::string::npos; }

} // namespace

TEST(OpenPlant, MissingFileWithoutCreateNamesTheFile)
{
    QTemporaryDir dir;
    // Opening without create must fail, name the path and carry SQLite's own text, and it must not
    // create the file as a side effect.
    const QString path = dir.filePath(QStringLiteral("nao_existe.db"));
    const std::string error = openError(path, false);
    EXPECT_TRUE(contains(error, path.toStdString())) << error;
    EXPECT_TRUE(contains(error, "unable to open database file")) << error;
    EXPECT_FALSE(QFile::exists(path));
}

TEST(OpenPlant, ForeignFilesAreRefused)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("texto.db"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' are not a valid SQLite header, so even with create set the file is refused
    // and left alone.
    f.write(QByteArray(4096, 'x'));
    f.close();
    std::string error = openError(text, true);
    EXPECT_TRUE(contains(error, text.toStdString())) << error;
    EXPECT_TRUE(contains(error, "file is not a database")) << error;

    // A genuine SQLite file is still refused when it lacks the plant's configuration table, and
    // the message names that table.
    const QString other = dir.filePath(QStringLiteral("outro.db"));
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(other).constData(), &db), SQLITE_OK);
    exec(db, "CREATE TABLE T (X)");
    sqlite3_close(db);
    error = openError(other, true);
    EXPECT_TRUE(contains(error, other.toStdString())) << error;
    EXPECT_TRUE(contains(error, "NOVRA.CONFIG_NOVRA")) << error;
}

TEST(OpenPlant, CreatesAPlantOnceAndOpensItPrepared)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("planta.db"));
    novra::plantdb::DemoOptions small;
    small.labels = 200;
    sqlite3 *db = novra::plantdb::openPlant(path, true, small);
    ASSERT_NE(db, nullptr);
    EXPECT_TRUE(QFile::exists(path));
    // Nothing of the creation stays beside the plant.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files);
    // Only the plant and its role file may remain, so any temporary or journal file from creation
    // has been removed.
    for (const QString &name : left)
        EXPECT_TRUE(name == QLatin1String("planta.db") || name == QLatin1String("planta.db.role")) << name.toStdString();
    EXPECT_EQ(value(db, "SELECT COUNT(*) > 0 FROM \"NOVRA.CONFIG_NOVRA\""), "1");
    EXPECT_EQ(value(db, "SELECT COUNT(*) FROM \"NOVRA.CLAUSULA_IN\""), "0");
    EXPECT_EQ(value(db, "SELECT COUNT(*) > 0 FROM \"NOVRA.USUARIO\""), "1");
    EXPECT_EQ(value(db, "SELECT DUMMY FROM DUAL"), "'X'");
    exec(db, "INSERT INTO \"NOVRA.CLAUSULA_IN\"(CHAVE, NUMERO) VALUES (1, 5)");

    // The demo's users, permissions and role password work with the packages.
    const std::string user = value(db, "SELECT USUARIO FROM \"NOVRA.USUARIO\" ORDER BY USUARIO LIMIT 1");
    ASSERT_GT(user.size(), 2u);
    // value() renders text in single quotes, so the quotes are stripped before login. For example,
    // "'abc'" becomes "abc". The size check above ensures there is something between the quotes.
    const QString name = QString::fromStdString(user.substr(1, user.size() - 2));
    novra::plantdb::login(db, name);
    EXPECT_EQ(value(db, "SELECT USER() FROM DUAL"), user);
    EXPECT_EQ(value(db, "SELECT COUNT(*) FROM \"NOVRA.EMPRESAS_PERMITIDAS\""),
              value(db, "SELECT COUNT(*) FROM \"NOVRA.USUARIO_EMPRESA\" U JOIN \"NOVRA_FIS.EMPRESA\" E "
                        "ON E.CODIGO_EMPRESA = U.CODIGO_EMPRESA WHERE U.USUARIO = USER()"));
    QFile roleFile(path + QStringLiteral(".role"));
    // The role password file written during creation follows the plant to its name.
    ASSERT_TRUE(roleFile.open(QIODevice::ReadOnly));
    // trimmed() drops any trailing newline in the file, so the password compares exactly.
    const QString password = QString::fromUtf8(roleFile.readAll()).trimmed();
    // The right password yields NULL. A password with 'X' prepended must fail, and only the first
    // 16 characters of the error are compared.
    EXPECT_EQ(value(db, "SELECT NOVRA__SET_ROLE('NOVRA_USER', '" + password.toStdString() + "')"), "NULL");
    EXPECT_EQ(value(db, "SELECT NOVRA__SET_ROLE('NOVRA_USER', 'X" + password.toStdString() + "')").substr(0, 16),
              "ERROR: ORA-01979");
    sqlite3_close(db);

    // A second open finds the plant as it is and starts a fresh session.
    db = novra::plantdb::openPlant(path, true, small);
    // The row inserted before closing is gone after reopening, so this table's contents do not
    // outlive the connection.
    EXPECT_EQ(value(db, "SELECT COUNT(*) FROM \"NOVRA.CLAUSULA_IN\""), "0");
    sqlite3_close(db);
}

TEST(OpenPlant, LockedFileGivesSQLitesTextAfterWaiting)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("travado.db"));
    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &holder), SQLITE_OK);
    exec(holder, "CREATE TABLE \"NOVRA.CONFIG_NOVRA\" (ID INTEGER)");
    // The holder keeps an exclusive transaction open with an uncommitted insert, so openPlant
    // cannot read the plant until the commit below.
    exec(holder, "BEGIN EXCLUSIVE");
    exec(holder, "INSERT INTO \"NOVRA.CONFIG_NOVRA\" VALUES (1)");
    const std::string error = openError(path, false);
    EXPECT_TRUE(contains(error, path.toStdString())) << error;
    EXPECT_TRUE(contains(error, "database is locked")) << error;
    exec(holder, "COMMIT");
    sqlite3_close(holder);

    sqlite3 *db = novra::plantdb::openPlant(path, false, {});
    // After the commit the same open succeeds and sees the one row the holder inserted.
    EXPECT_EQ(value(db, "SELECT COUNT(*) FROM \"NOVRA.CONFIG_NOVRA\""), "1");
    sqlite3_close(db);
}

// A demo plant too large is refused with its bounds before anything is written.
TEST(OpenPlant, DemoSizeIsBounded)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("enorme.db"));
    novra::plantdb::DemoOptions huge;
    // One label over the bound. The error must name the bound, and the empty-directory check below
    // shows nothing was written.
    huge.labels = novra::plantdb::kMaxDemoLabels + 1;
    try {
        sqlite3 *db = novra::plantdb::openPlant(path, true, huge);
        sqlite3_close(db);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_TRUE(contains(e.what(), "fora do limite")) << e.what();
        EXPECT_TRUE(contains(e.what(), std::to_string(novra::plantdb::kMaxDemoLabels))) << e.what();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

namespace {

// Stops the process with SIGTERM at the 200th statement run on the plant
// being built (its temporary file, its journal and its role file exist then).
int g_statements = 0;
// The counter is global because the trace is registered with a null context pointer. It fires
// exactly once, at the 200th statement.
int stopMidCreation(unsigned, void *, void *, void *)
{
    if (++g_statements == 200)
        std::raise(SIGTERM);
    return 0;
}
// An auto extension runs for every connection opened in the process. Filtering on ".novo-" in the
// file name attaches the trace only to the plant under creation, not to other connections.
int traceNewPlant(sqlite3 *db, const char **, const sqlite3_api_routines *)
{
    const char *file = sqlite3_db_filename(db, "main");
    if (file && std::strstr(file, ".novo-"))
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, stopMidCreation, nullptr);
    return SQLITE_OK;
}

} // namespace

// A creation stopped by a signal leaves nothing: no half plant, no temporary
// file, no journal, no role file.
TEST(OpenPlant, InterruptedCreationLeavesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("planta.db"));
    // The creation runs in a forked child so that the SIGTERM ends the child and not the test
    // runner.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        novra::io::cleanup::install();
        sqlite3_auto_extension(reinterpret_cast<void (*)(void)>(traceNewPlant));
        try {
            sqlite3 *db = novra::plantdb::openPlant(path, true, {200, 1});
            sqlite3_close(db);
        } catch (...) {
        }
        // _Exit ends the child without running the gtest machinery it inherited from the parent.
        std::_Exit(0);   // not reached when the signal stops the creation
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // If creation finished and the child reached _Exit(0), WIFSIGNALED is false and this check
    // fails. The signal must have stopped the creation.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    // Hidden files are listed as well, so leftover temporary or journal files whose names begin
    // with a dot are also caught.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}
