// The host program as the README starts it, on a new demo plant.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString hostPath()
{
    // When NOVRA_BINARY_DIR is unset, QDir of an empty path is the current directory, so the
    // program is looked for under ./bin.
    return QDir(QString::fromLocal8Bit(qgetenv("NOVRA_BINARY_DIR"))).filePath(QStringLiteral("bin/novra_host"));
}

struct HostRun {
    // -1 means the host did not finish in time. runHost uses -2 for a crash, so neither can be
    // mistaken for an exit code the host chose.
    int exitCode = -1;
    QString stderrText;
};

HostRun runHost(const QStringList &args)
{
    QProcess p;
    // Separate channels keep stderr apart from stdout, so only the host's error text is checked.
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(hostPath(), args);
    HostRun r;
    // Waits at most two minutes. On timeout the host is killed and waited for, so it has ended
    // before the QProcess is destroyed.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        r.stderrText = QStringLiteral("host did not finish");
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.stderrText = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

} // namespace

class HostOpens : public ::testing::TestWithParam<const char *> {
protected:
    static QTemporaryDir &dir()
    {
        // One directory is shared by all four parameter runs and removed when the test program
        // ends. The first run creates demo.db, and later runs open the same plant.
        static QTemporaryDir d;
        return d;
    }
};

TEST_P(HostOpens, ReportFormAndExitsCleanly)
{
    const QString db = dir().filePath(QStringLiteral("demo.db"));
    const HostRun r = runHost({QStringLiteral("--db"), db, QStringLiteral("--create-demo"), QStringLiteral("--demo-labels"), QStringLiteral("300"),
                           QStringLiteral("--open"), QLatin1String(GetParam()), QStringLiteral("--exit-after"), QStringLiteral("1500")});
    EXPECT_EQ(r.exitCode, 0) << r.stderrText.toStdString();
    EXPECT_TRUE(QFile::exists(db)) << "the demo plant is created when missing and asked for";
}

INSTANTIATE_TEST_SUITE_P(Forms, HostOpens, ::testing::Values("est024", "est024-modal", "est03", "est03-modal"));

TEST(Host, RefusesAFileThatIsNotTheModule)
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("demo.db"));
    // The database file itself is passed as the module, which cannot be loaded as a library, so
    // the host exits with 1.
    const HostRun notLibrary = runHost({QStringLiteral("--db"), db, QStringLiteral("--create-demo"), QStringLiteral("--demo-labels"), QStringLiteral("300"), QStringLiteral("--batch"),
                                    QStringLiteral("est024"), QStringLiteral("--module"), db});
    EXPECT_EQ(notLibrary.exitCode, 1);
    EXPECT_TRUE(notLibrary.stderrText.contains(QStringLiteral("Não foi possível carregar o módulo"))) << notLibrary.stderrText.toStdString();

    // A real shared library that is not the module is refused with its own message, also with exit
    // code 1.
    const HostRun foreign = runHost({QStringLiteral("--db"), db, QStringLiteral("--batch"), QStringLiteral("est024"), QStringLiteral("--module"),
                                 QStringLiteral("libsqlite3.so.0")});
    EXPECT_EQ(foreign.exitCode, 1);
    EXPECT_TRUE(foreign.stderrText.contains(QStringLiteral("não é o módulo de relatórios"))) << foreign.stderrText.toStdString();
}

TEST(Host, RejectsBadOptionsWithAMessage)
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("demo.db"));
    const HostRun language = runHost({QStringLiteral("--db"), db, QStringLiteral("--batch"), QStringLiteral("est024"), QStringLiteral("--language"), QStringLiteral("x")});
    // A bad option gives exit code 2, apart from the 1 used for load and database failures.
    EXPECT_EQ(language.exitCode, 2);
    EXPECT_TRUE(language.stderrText.contains(QStringLiteral("Idioma inválido"))) << language.stderrText.toStdString();
    EXPECT_FALSE(QFile::exists(db)) << "nothing is created for a bad command line";

    // An existing system file that is not a database is refused, and the message names its path.
    const HostRun foreignDb = runHost({QStringLiteral("--db"), QStringLiteral("/etc/hostname"), QStringLiteral("--batch"), QStringLiteral("est024")});
    EXPECT_EQ(foreignDb.exitCode, 1);
    EXPECT_TRUE(foreignDb.stderrText.contains(QStringLiteral("/etc/hostname"))) << foreignDb.stderrText.toStdString();
}
