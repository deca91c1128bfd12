// The host program from the command line: help and bad options on a plain
// terminal, the smoke option, and the batch mode under faults. For every run:
// the exit status, the message, and what the requested file name holds
// afterwards (the earlier file untouched, this run's complete file, or nothing).
#include "DemoPlantFile.h"
#include "HostProcess.h"
#include "XlsxReader.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>
#include <fcntl.h>
#include <unistd.h>

namespace {

using novra_test::HostRun;
using novra_test::hostEnvironment;
using novra_test::runProgram;

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool isCompletePdf(const QByteArray &data)
{
    return data.startsWith("%PDF-") && data.trimmed().endsWith("%%EOF");
}

// Files in a folder other than the ones expected there.
QStringList strayFiles(const QString &dir, const QStringList &expected)
{
    QStringList stray;
    for (const QString &f : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (!expected.contains(f))
            stray << f;
    return stray;
}

// Ends a reader still waiting on a FIFO nobody opened for writing.
void releaseReader(const QString &fifo)
{
    const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0)
        ::close(fd);
}

const QStringList kShowcase = {"--set", "edtDataInicial=24/11/2026", "--set", "edtDataFinal=25/11/2026",
                               "--set", "edtDataBase=26/11/2026", "--set", "edtDataBaseConsumo=27/11/2026"};

class BatchMode : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir_->isValid());
        plant_ = novra_test::makeDemoPlant(*dir_);
    }
    static void TearDownTestSuite() { dir_.reset(); }

    static QString modulePath() { return QFileInfo(QStringLiteral(NOVRA_HOST_PATH)).absolutePath() + QStringLiteral("/libnovra_reports.so"); }

    // est024 over the showcase dates, printed to pdf; `extra` comes last.
    static QStringList printJob(const QString &plant, const QString &pdf, const QStringList &extra = {})
    {
        return QStringList{"--db", plant, "--module", modulePath(), "--batch", "est024"} + kShowcase
            + QStringList{"--click", "B_Imprime", "--pdf", pdf} + extra;
    }

    static HostRun host(const QStringList &args) { return runProgram(QStringLiteral(NOVRA_HOST_PATH), args, hostEnvironment()); }

    // A plant of its own for a case that changes it.
    static QString plantCopy(const QString &dir)
    {
        const QString copy = QDir(dir).filePath(QStringLiteral("copy.db"));
        EXPECT_TRUE(QFile::copy(plant_, copy));
        EXPECT_TRUE(QFile::copy(plant_ + QStringLiteral(".role"), copy + QStringLiteral(".role")));
        return copy;
    }

    static std::unique_ptr<QTemporaryDir> dir_;
    static QString plant_;
};

std::unique_ptr<QTemporaryDir> BatchMode::dir_;
QString BatchMode::plant_;

const QByteArray kPrevious = "%PDF-1.4 yesterday's report\n%%EOF\n";

// A 16 KB file system for the full-disk case, when this machine lets us mount one.
struct SmallDisk {
    explicit SmallDisk(const QString &path) : path(path)
    {
        QDir().mkpath(path);
        mounted = QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=16k", "tmpfs", path}) == 0;
    }
    ~SmallDisk()
    {
        if (mounted)
            QProcess::execute(QStringLiteral("umount"), {path});
    }
    QString path;
    bool mounted = false;
};

} // namespace

// Every fault ends the run with its status and message, and leaves the
// requested name holding the earlier file untouched (or nothing when there
// was none), and no temporary file beside it.
TEST_F(BatchMode, FaultsLeaveTheEarlierFileOrNothing)
{
    struct Case {
        const char *name;
        // Prepares the case in its folder; returns the arguments of the run
        // and may set the program, the environment, or skip.
        std::function<QStringList(const QString &dir, QString &program, QProcessEnvironment &env, bool &skip)> setUp;
        int status;        // -1: ended by a signal
        const char *message;
        bool previous;     // an earlier file of the target name exists
    };
    std::vector<std::unique_ptr<SmallDisk>> disks;
    const QString faultHost = QStringLiteral(NOVRA_FAULT_HOST_PATH);
    // The plain run with more options.
    const auto withOptions = [](const QStringList &extra) {
        return [extra](const QString &dir, QString &, QProcessEnvironment &, bool &) {
            return printJob(plant_, dir + QStringLiteral("/out.pdf"), extra);
        };
    };
    const auto sigtermMidReport = [&](const QString &dir, QString &program, QProcessEnvironment &env, bool &) {
        program = faultHost;
        env.insert(QStringLiteral("NOVRA_FAULT"), QStringLiteral("term"));
        env.insert(QStringLiteral("NOVRA_FAULT_DIR"), dir);
        return printJob(plant_, dir + QStringLiteral("/out.pdf"));
    };
    const Case cases[] = {
        {"full disk", [&](const QString &dir, QString &, QProcessEnvironment &, bool &skip) {
             disks.push_back(std::make_unique<SmallDisk>(dir + QStringLiteral("/small")));
             skip = !disks.back()->mounted;
             return printJob(plant_, dir + QStringLiteral("/small/out.pdf"));
         }, 3, "Não foi possível gravar o arquivo", true},
        {"missing column", [&](const QString &dir, QString &, QProcessEnvironment &, bool &) {
             const QString plant = plantCopy(dir);
             sqlite3 *db = nullptr;
             sqlite3_open(QFile::encodeName(plant).constData(), &db);
             EXPECT_EQ(sqlite3_exec(db, "ALTER TABLE \"NOVRA_MAT.FORNECEDOR\" RENAME COLUMN RAZAO_SOCIAL TO NOME_ANTIGO", nullptr,
                                    nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
             sqlite3_close(db);
             return printJob(plant, dir + QStringLiteral("/out.pdf"));
         }, 3, "RAZAO_SOCIAL", true},
        {"plant locked as the report starts", [&](const QString &dir, QString &program, QProcessEnvironment &env, bool &) {
             const QString plant = plantCopy(dir);
             program = faultHost;
             env.insert(QStringLiteral("NOVRA_FAULT"), QStringLiteral("lock"));
             env.insert(QStringLiteral("NOVRA_FAULT_DIR"), dir);
             env.insert(QStringLiteral("NOVRA_FAULT_PLANT"), plant);
             return printJob(plant, dir + QStringLiteral("/out.pdf"));
         }, 3, "locked", true},
        {"SIGTERM mid-report", sigtermMidReport, -1, "", true},
        {"SIGTERM mid-report, no earlier file", sigtermMidReport, -1, "", false},
        {"nothing printed: the preview instead", withOptions({"--click", "B_Visualiza"}), 3, "Nenhuma página foi impressa", true},
        {"nothing printed: a refused filter", withOptions({"--set", "edtDataBase="}), 3, "Data Base Produção", true},
        {"assignment without '='", withOptions({"--set", "chkSIF"}), 2, "Atribuição inválida: \"chkSIF\"", true},
        {"check box given a word it does not know", withOptions({"--set", "chkSIF=talvez"}), 2, "Valor inválido para a caixa de seleção chkSIF", true},
        {"mistyped plant file", [&](const QString &dir, QString &, QProcessEnvironment &, bool &) {
             return printJob(dir + QStringLiteral("/plnat.db"), dir + QStringLiteral("/out.pdf"));
         }, 1, "o arquivo não existe", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir caseDir(dir_->filePath(QStringLiteral("case-XXXXXX")));
        QString program = QStringLiteral(NOVRA_HOST_PATH);
        QProcessEnvironment env = hostEnvironment();
        bool skip = false;
        const QStringList args = c.setUp(caseDir.path(), program, env, skip);
        if (skip) {
            std::printf("[  SKIPPED ] %s: this machine does not let the test mount a small file system\n", c.name);
            continue;
        }
        const QString target = args.at(args.indexOf(QStringLiteral("--pdf")) + 1);
        if (c.previous) {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(kPrevious);
        }
        const QStringList before = QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files | QDir::Hidden);
        const HostRun r = runProgram(program, args, env);
        if (c.status < 0) {
            EXPECT_TRUE(r.crashed) << "exit " << r.exitCode << ": " << qPrintable(r.err);
        } else {
            EXPECT_EQ(r.exitCode, c.status) << qPrintable(r.err);
            EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << qPrintable(r.err);
        }
        if (c.previous)
            EXPECT_EQ(contentOf(target), kPrevious);
        else
            EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_EQ(strayFiles(QFileInfo(target).absolutePath(), before), QStringList());
        disks.clear();   // unmounted before its folder is removed
    }
}

// A run that prints replaces the earlier file with its own complete PDF and
// leaves nothing else behind; a FIFO receives the whole PDF and the run says so.
TEST_F(BatchMode, PrintedOutputIsThisRunsCompleteFile)
{
    QTemporaryDir dir(dir_->filePath(QStringLiteral("ok-XXXXXX")));
    const QString target = dir.filePath(QStringLiteral("out.pdf"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kPrevious);
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    const HostRun r = host(printJob(plant_, target));
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_TRUE(isCompletePdf(contentOf(target)));
    EXPECT_EQ(QFileInfo(target).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner) << "a replaced file keeps its permissions";
    EXPECT_EQ(strayFiles(dir.path(), {"out.pdf"}), QStringList());

    const QString fifo = dir.filePath(QStringLiteral("pipe.pdf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray received;
    std::thread reader([&] {
        QFile f(fifo);
        if (f.open(QIODevice::ReadOnly))
            received = f.readAll();
    });
    const HostRun piped = host(printJob(plant_, fifo));
    releaseReader(fifo);
    reader.join();
    EXPECT_EQ(piped.exitCode, 0) << qPrintable(piped.err);
    EXPECT_TRUE(isCompletePdf(received)) << received.size() << " bytes";
    EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile()) << "the FIFO stays a FIFO";

    // a device that is full: no PDF, and the run says so
    const HostRun full = host(printJob(plant_, QStringLiteral("/dev/full")));
    EXPECT_EQ(full.exitCode, 3);
    EXPECT_TRUE(full.err.contains(QStringLiteral("/dev/full"))) << qPrintable(full.err);
}

// --xlsx writes the rows behind the report: EST024's main statement, one row
// per slaughter date of the job's range. With --pdf both files are this
// run's; alone it prints nothing anywhere; a workbook that cannot be written
// fails the run and the PDF stays as it was.
TEST_F(BatchMode, MainQueryGoesToXlsx)
{
    QTemporaryDir dir(dir_->filePath(QStringLiteral("xlsx-XXXXXX")));
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    const QString xlsx = dir.filePath(QStringLiteral("dados do relatório.xlsx"));
    const HostRun r = host(printJob(plant_, pdf, {"--xlsx", xlsx}));
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_TRUE(isCompletePdf(contentOf(pdf)));
    const XlsxBook book = readXlsx(xlsx);
    ASSERT_TRUE(book.error.isEmpty()) << qPrintable(book.error);
    EXPECT_EQ(book.names(), QStringList({"Relatório", "Sheet2"}));
    const XlsxSheet &s = book.sheets.at(0);
    ASSERT_GE(s.rowCount(), 2) << "the showcase range has slaughter";
    const QJsonArray header = s.rows.at(0).toArray();
    int dataAbate = -1, dataBase = -1;
    for (int c = 0; c < header.size(); ++c) {
        const QString name = header.at(c).toObject().value(QStringLiteral("v")).toString();
        if (name == QLatin1String("DATA_ABATE"))
            dataAbate = c;
        if (name == QLatin1String("P_DATA_BASE"))
            dataBase = c;
    }
    ASSERT_GE(dataAbate, 0);
    ASSERT_GE(dataBase, 0);
    const QDate epoch(1899, 12, 30);
    for (int row = 1; row < s.rowCount(); ++row) {
        SCOPED_TRACE(row);
        const XlsxCell slaughter = s.cell(row, dataAbate);
        EXPECT_EQ(slaughter.type, QStringLiteral("d"));
        EXPECT_GE(slaughter.serial, epoch.daysTo(QDate(2026, 11, 24)));
        EXPECT_LE(slaughter.serial, epoch.daysTo(QDate(2026, 11, 25)));
        EXPECT_EQ(s.cell(row, dataBase).serial, epoch.daysTo(QDate(2026, 11, 26)));
    }
    EXPECT_EQ(strayFiles(dir.path(), {"out.pdf", "dados do relatório.xlsx"}), QStringList());

    // the data alone
    QTemporaryDir alone(dir_->filePath(QStringLiteral("xlsx-XXXXXX")));
    const QStringList dataOnly = QStringList{"--db", plant_, "--module", modulePath(), "--batch", "est024"} + kShowcase
        + QStringList{"--xlsx", alone.filePath(QStringLiteral("dados.xlsx"))};
    const HostRun d = host(dataOnly);
    EXPECT_EQ(d.exitCode, 0) << qPrintable(d.err);
    EXPECT_EQ(readXlsx(alone.filePath(QStringLiteral("dados.xlsx"))).sheets.size(), 2u);
    EXPECT_EQ(strayFiles(alone.path(), {"dados.xlsx"}), QStringList());

    // a workbook in a folder that does not exist
    QFile previous(pdf);
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
    previous.write(kPrevious);
    previous.close();
    const HostRun f = host(printJob(plant_, pdf, {"--xlsx", dir.filePath(QStringLiteral("missing/dados.xlsx"))}));
    EXPECT_EQ(f.exitCode, 3) << qPrintable(f.err);
    EXPECT_TRUE(f.err.contains(QStringLiteral("Não foi possível gravar o arquivo"))) << qPrintable(f.err);
    EXPECT_EQ(contentOf(pdf), kPrevious);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
}

// Outputs that would destroy the plant, and screenshots that cannot be
// written, are refused before anything is touched.
TEST_F(BatchMode, RefusedOutputsTouchNothing)
{
    QTemporaryDir dir(dir_->filePath(QStringLiteral("refused-XXXXXX")));
    const QString plant = plantCopy(dir.path());
    const QByteArray plantBytes = contentOf(plant);
    const QByteArray roleBytes = contentOf(plant + QStringLiteral(".role"));
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me\n");
    }
    const QString link = dir.filePath(QStringLiteral("link.pdf"));
    ASSERT_TRUE(QFile::link(plant, link));
    // The plant opened through a link: its files are still its files.
    const QString alias = dir.filePath(QStringLiteral("alias.db"));
    ASSERT_TRUE(QFile::link(plant, alias));
    // Files their owner protected from writing (0444), one per kind of output.
    const auto lockedFile = [&](const char *name) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kPrevious);
        f.close();
        EXPECT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        return path;
    };
    const QString locked = lockedFile("locked.pdf"), lockedXlsx = lockedFile("locked.xlsx"), lockedPng = lockedFile("locked.png");
    struct Case {
        QStringList args;
        int status;
        const char *message;
    };
    const QStringList preview = {"--db", plant, "--module", modulePath(), "--batch", "est024", "--set", "edtDataInicial=24/11/2026",
                                 "--set", "edtDataFinal=24/11/2026", "--set", "edtDataBase=26/11/2026", "--click", "B_Visualiza"};
    const Case cases[] = {
        {printJob(plant, plant), 2, "é um arquivo do banco da planta"},
        {printJob(plant, plant + QStringLiteral(".role")), 2, "é um arquivo do banco da planta"},
        {printJob(plant, link), 2, "é um arquivo do banco da planta"},
        {printJob(alias, plant + QStringLiteral(".role")), 2, "é um arquivo do banco da planta"},
        {printJob(alias, plant + QStringLiteral("-journal")), 2, "é um arquivo do banco da planta"},
        {printJob(alias, dir.filePath(QStringLiteral("out.pdf")), {"--xlsx", plant + QStringLiteral("-wal")}), 2,
         "é um arquivo do banco da planta"},
        {printJob(plant, locked), 2, "não permite gravação"},
        {printJob(plant, dir.filePath(QStringLiteral("out.pdf")), {"--xlsx", lockedXlsx}), 2, "não permite gravação"},
        {preview + QStringList{"--screenshot", lockedPng}, 2, "não permite gravação"},
        {printJob(plant, dir.filePath(QStringLiteral("."))), 2, "é uma pasta"},
        {printJob(plant, dir.filePath(QStringLiteral("out.pdf")), {"--xlsx", plant}), 2, "é um arquivo do banco da planta"},
        {printJob(plant, dir.filePath(QStringLiteral("out.pdf")), {"--xlsx", dir.filePath(QStringLiteral("out.pdf"))}), 2,
         "A planilha não pode ir para o mesmo arquivo"},
        {preview + QStringList{"--screenshot", plant}, 2, "Formato de imagem desconhecido"},
        {preview + QStringList{"--screenshot", text}, 2, "Formato de imagem desconhecido"},
        {preview + QStringList{"--screenshot", dir.filePath(QStringLiteral("missing/shot.png"))}, 3, "Não foi possível gravar o arquivo"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.args.join(' ')));
        const HostRun r = host(c.args);
        EXPECT_EQ(r.exitCode, c.status) << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << qPrintable(r.err);
        EXPECT_EQ(contentOf(plant), plantBytes);
        EXPECT_EQ(contentOf(plant + QStringLiteral(".role")), roleBytes);
        EXPECT_EQ(contentOf(text), QByteArray("keep me\n"));
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
        EXPECT_FALSE(QFileInfo::exists(plant + QStringLiteral("-journal")));
        for (const QString &f : {locked, lockedXlsx, lockedPng})
            EXPECT_EQ(contentOf(f), kPrevious) << qPrintable(f);
    }

    // the same preview grabbed to a file of a known format
    const QString shot = dir.filePath(QStringLiteral("shot.png"));
    const HostRun r = host(preview + QStringList{"--screenshot", shot});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_FALSE(QImage(shot).isNull());
}

// A headless job's error stream carries the job's messages only: none of
// the platform's notices of having no display, whether the run prints or
// the form refuses a value (whose message is kept).
TEST_F(BatchMode, StandardErrorCarriesOnlyTheJobsMessages)
{
    QTemporaryDir dir(dir_->filePath(QStringLiteral("stderr-XXXXXX")));
    QProcessEnvironment env = hostEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    const QStringList est03 = {"--db", plant_, "--module", modulePath(), "--batch", "est03", "--set", "cmbQuebra=15"};
    const HostRun ok = runProgram(QStringLiteral(NOVRA_HOST_PATH), est03 + QStringList{"--pdf", dir.filePath(QStringLiteral("a.pdf"))}, env);
    EXPECT_EQ(ok.exitCode, 0) << qPrintable(ok.err);
    EXPECT_EQ(ok.err, QString());

    const HostRun refused = runProgram(QStringLiteral(NOVRA_HOST_PATH), est03 + QStringList{"--set", "Edt_Almoxarifado=999", "--pdf", dir.filePath(QStringLiteral("b.pdf"))}, env);
    EXPECT_EQ(refused.exitCode, 3) << qPrintable(refused.err);
    EXPECT_EQ(refused.err.trimmed(), QStringLiteral("Almoxarifado não localizado!"));
}

// --pdf through a link to a file on another file system: the report waits
// beside the file the link names, so it takes its place whole, and the link
// stays a link.
TEST_F(BatchMode, PdfThroughALinkToAnotherFileSystem)
{
    QTemporaryDir dir(dir_->filePath(QStringLiteral("xdev-XXXXXX")));
    struct stat here {}, there {};
    const QString shm = QStringLiteral("/dev/shm");
    if (::stat(QFile::encodeName(dir.path()).constData(), &here) != 0 || ::stat("/dev/shm", &there) != 0
        || here.st_dev == there.st_dev || !QFileInfo(shm).isWritable())
        GTEST_SKIP() << "no second file system to write to on this machine";
    QTemporaryDir far(shm + QStringLiteral("/novra-xdev-XXXXXX"));
    ASSERT_TRUE(far.isValid());
    const QString real = far.filePath(QStringLiteral("relatorio.pdf"));
    {
        QFile f(real);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kPrevious);
    }
    const QString link = dir.filePath(QStringLiteral("atalho.pdf"));
    ASSERT_TRUE(QFile::link(real, link));
    const HostRun r = host(printJob(plant_, link));
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_TRUE(isCompletePdf(contentOf(real)));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(strayFiles(dir.path(), {"atalho.pdf"}), QStringList());
    EXPECT_EQ(strayFiles(far.path(), {"relatorio.pdf"}), QStringList());
}

// A run killed outright leaves its temporary files; the next run writing
// the same target removes them, and leaves those of a run still going.
TEST_F(BatchMode, NextRunRemovesWhatAKilledRunLeft)
{
    QTemporaryDir dir(dir_->filePath(QStringLiteral("killed-XXXXXX")));
    const QString target = dir.filePath(QStringLiteral("out.pdf"));
    QProcessEnvironment env = hostEnvironment();
    env.insert(QStringLiteral("NOVRA_FAULT"), QStringLiteral("kill"));
    env.insert(QStringLiteral("NOVRA_FAULT_DIR"), dir.path());
    const HostRun killed = runProgram(QStringLiteral(NOVRA_FAULT_HOST_PATH), printJob(plant_, target), env);
    ASSERT_TRUE(killed.crashed) << "exit " << killed.exitCode << ": " << qPrintable(killed.err);
    ASSERT_NE(strayFiles(dir.path(), {}), QStringList()) << "the killed run left nothing to clean";

    // A run still going (this test) writing the same target keeps its file.
    const QString running = QStringLiteral(".out.pdf.%1.tmp").arg(QCoreApplication::applicationPid());
    {
        QFile f(dir.filePath(running));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const HostRun next = host(printJob(plant_, target));
    EXPECT_EQ(next.exitCode, 0) << qPrintable(next.err);
    EXPECT_TRUE(isCompletePdf(contentOf(target)));
    EXPECT_EQ(strayFiles(dir.path(), {"out.pdf", running}), QStringList());
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(running)));
}

// Help and bad options need no display; values out of range and control
// characters get a clear, printable message; the smoke option ends a host
// whose start-up failure box waits for a click.
TEST(HostCommandLine, WorksOnAPlainTerminal)
{
    QTemporaryDir dir;
    QProcessEnvironment terminal = QProcessEnvironment::systemEnvironment();
    for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        terminal.remove(QString::fromLatin1(v));
    struct Case {
        QStringList args;
        bool onTerminal;   // no display at all
        int status;
        const char *stdoutText;
        const char *stderrText;
    };
    const QString missing = dir.filePath(QStringLiteral("no-such-folder/plant.db"));
    const Case cases[] = {
        {{"--help"}, true, 0, "--batch <report>", ""},
        {{"--no-such-option"}, true, 2, "", "Unknown option 'no-such-option'"},
        {{QString::fromUtf8("--bad\x1b]0;x\x07")}, true, 2, "", "--help"},
        {{"--batch", QString::fromUtf8("est\x1b[2J024"), "--db", missing}, true, 2, "", "Relatório desconhecido: est\\x1b[2J024"},
        {{"--exit-after", "-5"}, true, 2, "", "Tempo inválido para --exit-after: -5"},
        {{"--demo-labels", "999999999"}, true, 2, "", "de 100 a 2000000 etiquetas"},
        {{"--db", missing, "--exit-after", "200"}, false, 1, "", ""},
        {{"--db", QStringLiteral("/etc/hostname"), "--exit-after", "200"}, false, 1, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.args.join(' ')));
        const HostRun r = runProgram(QStringLiteral(NOVRA_HOST_PATH), c.args, c.onTerminal ? terminal : hostEnvironment());
        EXPECT_EQ(r.exitCode, c.status) << qPrintable(r.err);
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(c.stdoutText))) << qPrintable(r.out);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.stderrText))) << qPrintable(r.err);
        EXPECT_FALSE(r.err.contains(QLatin1Char('\x1b'))) << "a raw escape character reached the terminal";
        EXPECT_FALSE(QFileInfo::exists(missing));
    }
}
