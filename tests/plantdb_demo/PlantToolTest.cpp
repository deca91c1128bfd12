// plantdb_tool as a user runs it: create, refuse to overwrite, summarise.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Holds one run of the tool. exitCode stays -1 when the run timed out or crashed. That never
// equals the 0, 1 or 2 the tests expect, so such a run fails every exit-code check.
struct Result {
    int exitCode = -1;
    QString out, err;
};

// Starts plantdb_tool from the directory named by NOVRA_BINARY_DIR with the given arguments. It
// blocks until the tool ends and collects both output streams as UTF-8.
Result runTool(const QStringList &args)
{
    QProcess p;
    p.start(qEnvironmentVariable("NOVRA_BINARY_DIR") + QStringLiteral("/plantdb/plantdb_tool"), args);
    Result r;
    // Waits at most 150000 ms, that is 150 s. On timeout the process is killed and waited for
    // again, so it is gone before the QProcess is destroyed, and the default Result with empty
    // output is returned.
    if (!p.waitForFinished(150000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // exitCode() only means something after a normal exit, so a crash is reported as -1 rather
    // than whatever code Qt leaves.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

TEST(PlantTool, CreatesRefusesToOverwriteAndSummarises)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("demo.db"));
    const Result created = runTool({QStringLiteral("create"), file, QStringLiteral("--labels"), QStringLiteral("600"),
                                    QStringLiteral("--stock-labels"), QStringLiteral("1200"), QStringLiteral("--seed"),
                                    QStringLiteral("5")});
    // The tool's stderr is streamed into the failure message, so a failed create shows its reason.
    ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(QFileInfo::exists(file + QStringLiteral(".role")));
    // Size and modification time are taken now. The refused second create below can then be shown
    // to have left the file untouched, not rewritten with equal content.
    const qint64 size = QFileInfo(file).size();
    const QDateTime modified = QFileInfo(file).lastModified();

    const Result again = runTool({QStringLiteral("create"), file});
    // Refusing to overwrite exits with 1, which differs from the 2 that RejectsBadUse expects for
    // usage errors.
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("already exists"))) << again.err.toStdString();
    EXPECT_EQ(QFileInfo(file).size(), size);
    EXPECT_EQ(QFileInfo(file).lastModified(), modified);

    const Result summary = runTool({QStringLiteral("summary"), file});
    ASSERT_EQ(summary.exitCode, 0) << summary.err.toStdString();
    for (const char *expected : {"NOVRA_PCP.LOTE_ENTRADA", "NOVRA_PEC.REGISTRO_ABATE", "Frigorífico São João Ltda",
                                 "Açougue e Charqueada Boa Esperança Ltda", "no logo",
                                 "Abate e Quarteio Bovinos - Matriz", "30/11/2026"})
        EXPECT_TRUE(summary.out.contains(QString::fromUtf8(expected))) << expected << "\n" << summary.out.toStdString();
    // the stock asked for, over both label kinds
    int inStock = 0;
    // Each line such as "kind E: 700 labels" adds its count. So 700 for E plus 500 for G sums to
    // the 1200 asked for with --stock-labels.
    const QRegularExpression kind(QStringLiteral("kind [EG]: (\\d+) labels"));
    for (auto it = kind.globalMatch(summary.out); it.hasNext();)
        inStock += it.next().captured(1).toInt();
    EXPECT_EQ(inStock, 1200) << summary.out.toStdString();
}

TEST(PlantTool, RejectsBadUse)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.db"));
    struct Case {
        QStringList args;
        int exitCode;
    };
    // Usage errors exit 2: no command, no file, a non-numeric or non-positive count, or an unknown
    // command. Summarising a file that does not exist exits 1.
    const Case cases[] = {
        {{}, 2},
        {{QStringLiteral("create")}, 2},
        {{QStringLiteral("create"), file, QStringLiteral("--labels"), QStringLiteral("zero")}, 2},
        {{QStringLiteral("create"), file, QStringLiteral("--labels"), QStringLiteral("0")}, 2},
        {{QStringLiteral("create"), file, QStringLiteral("--stock-labels"), QStringLiteral("-5")}, 2},
        {{QStringLiteral("create"), file, QStringLiteral("--stock-labels"), QStringLiteral("many")}, 2},
        {{QStringLiteral("drop"), file}, 2},
        {{QStringLiteral("summary"), file}, 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(runTool(c.args).exitCode, c.exitCode) << c.args.join(QLatin1Char(' ')).toStdString();
        // Checked after every case: no rejected run may leave a database at the path, which also
        // keeps each case starting from the same empty directory.
        EXPECT_FALSE(QFileInfo::exists(file));
    }
}

} // namespace
