// The host and the module on a plant server when the server fails them: a
// server that is not there, a wrong password, a database without orafce or
// without a plant, a statement cut by the server's timeout and a connection
// lost in the middle of a report. Each ends with a clear message, the host
// ends normally, and no file is half-written.
#include "HostProcess.h"
#include "PlantBackends.h"
#include "plantdb/server/PlantServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <sqlite3.h>

namespace {

using novra_test::PgTestDatabase;

using novra_test::HostRun;

const QByteArray kPrevious = "an earlier report";

class ServerFaults : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir_->isValid());
        plant_ = novra_test::makeDemoPlant(*dir_);
    }
    static void TearDownTestSuite() { dir_.reset(); }
    void SetUp() override { NOVRA_REQUIRE_PG_SERVER(); }

    // A server twin of the plant of its own, for a case that changes it.
    static std::unique_ptr<PgTestDatabase> twin() { return novra_test::serverTwin(plant_); }

    // EST03 by product line to a PDF that already holds an earlier report.
    HostRun print(const QString &database, const QString &password, const QString &pdf)
    {
        QFile previous(pdf);
        EXPECT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write(kPrevious);
        previous.close();
        QProcessEnvironment env = novra_test::hostEnvironment();
        env.insert(QStringLiteral("PGPASSWORD"), password);
        return novra_test::runProgram(QStringLiteral(NOVRA_HOST_PATH),
                                      {"--db", database, "--batch", "est03", "--set", "cmbQuebra=0", "--click",
                                       "B_Imprime", "--pdf", pdf},
                                      env, 120000);
    }

    static std::unique_ptr<QTemporaryDir> dir_;
    static QString plant_;
};

std::unique_ptr<QTemporaryDir> ServerFaults::dir_;
QString ServerFaults::plant_;

// Makes every read of the stock view first run `fault` once (an
// uncorrelated subquery is evaluated once per statement).
void injectIntoStockView(PGconn *admin, const QString &fault)
{
    namespace server = novra::plantdb::server;
    server::exec(admin, QStringLiteral("CREATE FUNCTION novra.falha_de_teste() RETURNS boolean LANGUAGE plpgsql AS $$ "
                                       "BEGIN %1; RETURN true; END $$")
                            .arg(fault));
    server::exec(admin, QStringLiteral("GRANT EXECUTE ON FUNCTION novra.falha_de_teste() TO PUBLIC"));
    server::exec(admin, QStringLiteral(
        "DO $$ DECLARE d text := rtrim(pg_get_viewdef('novra.v_posicao_etiqueta'::regclass), '; ' || chr(10)); "
        "BEGIN EXECUTE 'CREATE OR REPLACE VIEW novra.v_posicao_etiqueta AS ' || d || "
        "' WHERE (SELECT novra.falha_de_teste())'; END $$"));
}

TEST_F(ServerFaults, EveryFaultEndsWithAMessageAndLeavesTheEarlierFile)
{
    const QString password = PgTestDatabase::loginPassword();
    auto plant = twin();
    const QString good = plant->conninfo(QStringLiteral("novra"));

    PgTestDatabase empty;   // a database with neither orafce nor a plant
    PgTestDatabase bare;    // orafce, but no plant
    novra::plantdb::server::exec(bare.admin(), QStringLiteral("CREATE EXTENSION orafce"));

    auto slow = twin();
    novra::plantdb::server::exec(slow->admin(), QStringLiteral("ALTER DATABASE %1 SET statement_timeout = '400ms'").arg(slow->name()));
    injectIntoStockView(slow->admin(), QStringLiteral("PERFORM pg_sleep(30)"));

    auto dropped = twin();
    injectIntoStockView(dropped->admin(), QStringLiteral("PERFORM pg_terminate_backend(pg_backend_pid())"));

    struct Case {
        const char *name;
        QString database;
        QString password;
        int status;
        QStringList messages;   // each must be in the host's messages
        QStringList anyOf = {}; // and one of these, when the wording depends on timing
    };
    const Case cases[] = {
        {"server not there", QStringLiteral("host=%1/nowhere dbname=plant").arg(dir_->path()), password, 1,
         {QStringLiteral("Não foi possível abrir o banco"), QStringLiteral("nowhere")}},
        {"wrong password", good, QStringLiteral("not-the-password"), 1,
         {QStringLiteral("Não foi possível abrir o banco"), QStringLiteral("password authentication failed")}},
        {"no orafce", empty.conninfo(QStringLiteral("novra")), password, 1,
         {QStringLiteral("o servidor não tem a extensão orafce")}},
        {"no plant", bare.conninfo(QStringLiteral("novra")), password, 1,
         {QStringLiteral("o banco não contém uma planta")}},
        {"statement timeout", slow->conninfo(QStringLiteral("novra")), password, 3,
         {QStringLiteral("canceling statement due to statement timeout")}},
        // The server's own farewell when it arrives before the socket closes,
        // else what libpq says of the closed socket.
        {"connection lost mid-report", dropped->conninfo(QStringLiteral("novra")), password, 3, {},
         {QStringLiteral("terminating connection due to administrator command"),
          QStringLiteral("server closed the connection unexpectedly")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("estoque.pdf"));
        const HostRun r = print(c.database, c.password, pdf);
        EXPECT_FALSE(r.crashed) << qPrintable(r.err);
        EXPECT_EQ(r.exitCode, c.status) << qPrintable(r.err);
        for (const QString &m : c.messages)
            EXPECT_TRUE(r.err.contains(m)) << "missing \"" << qPrintable(m) << "\" in:\n" << qPrintable(r.err);
        if (!c.anyOf.isEmpty()) {
            EXPECT_TRUE(std::any_of(c.anyOf.begin(), c.anyOf.end(), [&](const QString &m) { return r.err.contains(m); }))
                << "none of \"" << qPrintable(c.anyOf.join(QStringLiteral("\", \""))) << "\" in:\n" << qPrintable(r.err);
        }
        EXPECT_FALSE(!c.password.isEmpty() && r.err.contains(c.password)) << "a password reached the messages";
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), kPrevious);
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("estoque.pdf")});
    }

    // The plant itself still prints, so the faults above are the servers'.
    QTemporaryDir out;
    const HostRun ok = print(good, password, out.filePath(QStringLiteral("estoque.pdf")));
    EXPECT_EQ(ok.exitCode, 0) << qPrintable(ok.err);
}

} // namespace
