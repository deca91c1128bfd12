// Output files that are complete under their name or absent: a finished
// write replaces the earlier file, anything else leaves it untouched and no
// temporary file behind (a later writer removes what a killed one left).
#include "platform/io/SafeFileWriter.h"
#include "platform/io/StaleTemporaries.h"
#include "platform/io/TerminationCleanup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <fcntl.h>
#include <unistd.h>

using novra::io::SafeFileWriter;

namespace {

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// More than the writer keeps in memory, so that writes reach the disk before commit.
const QByteArray kBig(1 << 20, 'x');

} // namespace

TEST(SafeFileWriter, CommitReplacesTheEarlierFileWholly)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("out.pdf"));
    writeFile(target, "old");
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);

    SafeFileWriter w(target);
    ASSERT_TRUE(w.open()) << qPrintable(w.errorString());
    EXPECT_EQ(w.temporaryPath(), SafeFileWriter::temporaryPathFor(target, QCoreApplication::applicationPid()))
        << "a program can name the temporary file before it exists";
    EXPECT_EQ(w.write(kBig), kBig.size());
    EXPECT_EQ(contentOf(target), QByteArray("old")) << "the target changes only on commit";
    ASSERT_TRUE(w.commit()) << qPrintable(w.errorString());
    EXPECT_EQ(contentOf(target), kBig);
    EXPECT_EQ(QFileInfo(target).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    EXPECT_EQ(filesIn(dir.path()), QStringList{"out.pdf"});
}

// Each way a write ends without commit leaves the earlier file (or no file).
TEST(SafeFileWriter, FailuresLeaveTheEarlierFileAndNoTemporary)
{
    struct Case {
        const char *name;
        bool earlier;
        std::function<void(SafeFileWriter &)> act;   // ends the write somehow
        bool expectError;
    };
    const Case cases[] = {
        {"dropped before commit", true, [](SafeFileWriter &w) { w.write(kBig); }, false},
        {"discarded", false, [](SafeFileWriter &w) { w.write(kBig); w.discard(); }, false},
        {"file size limit hit", true, [](SafeFileWriter &w) {
             // The limit makes the write fail as a full disk does (SIGXFSZ ignored).
             const auto old = std::signal(SIGXFSZ, SIG_IGN);
             rlimit saved{};
             getrlimit(RLIMIT_FSIZE, &saved);
             rlimit small = saved;
             small.rlim_cur = 64 * 1024;
             setrlimit(RLIMIT_FSIZE, &small);
             w.write(kBig);
             const bool committed = w.commit();
             setrlimit(RLIMIT_FSIZE, &saved);
             std::signal(SIGXFSZ, old);
             EXPECT_FALSE(committed);
         }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("out.pdf"));
        if (c.earlier)
            writeFile(target, "old");
        {
            SafeFileWriter w(target);
            ASSERT_TRUE(w.open());
            c.act(w);
            if (c.expectError) {
                EXPECT_TRUE(w.errorString().contains(QStringLiteral("Não foi possível gravar o arquivo"))) << qPrintable(w.errorString());
                EXPECT_TRUE(w.errorString().contains(target)) << qPrintable(w.errorString());
            }
        }
        if (c.earlier) {
            EXPECT_EQ(contentOf(target), QByteArray("old"));
            EXPECT_EQ(filesIn(dir.path()), QStringList{"out.pdf"});
        } else {
            EXPECT_EQ(filesIn(dir.path()), QStringList());
        }
    }
}

TEST(SafeFileWriter, TargetsItCannotWriteAreReportedOnOpen)
{
    QTemporaryDir dir;
    struct Case {
        QString target;
    };
    const Case cases[] = {{dir.filePath(QStringLiteral("missing/out.pdf"))}, {dir.path()}};
    for (const Case &c : cases) {
        SafeFileWriter w(c.target);
        EXPECT_FALSE(w.open()) << qPrintable(c.target);
        EXPECT_TRUE(w.errorString().contains(c.target)) << qPrintable(w.errorString());
        EXPECT_FALSE(w.commit());
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// A file its owner made read-only is refused, even to a user (root) whom the
// system would let write it: a rename would replace it all the same.
TEST(SafeFileWriter, ReadOnlyFileIsRefused)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("out.xlsx"));
    writeFile(target, "kept");
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    EXPECT_TRUE(SafeFileWriter::isWriteProtected(target));
    SafeFileWriter w(target);
    EXPECT_FALSE(w.open());
    EXPECT_TRUE(w.errorString().contains(QStringLiteral("não permite gravação"))) << qPrintable(w.errorString());
    EXPECT_EQ(contentOf(target), QByteArray("kept"));
    EXPECT_EQ(filesIn(dir.path()), QStringList{"out.xlsx"});
    EXPECT_FALSE(SafeFileWriter::isWriteProtected(dir.filePath(QStringLiteral("new.xlsx"))));
}

// The temporaries of a writer killed outright are removed by the next one
// writing that target; a running process's and other targets' stay.
TEST(StaleTemporaries, OnlyThoseOfProcessesGoneAreRemoved)
{
    QTemporaryDir dir;
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const QString gone = QString::number(child), alive = QString::number(QCoreApplication::applicationPid());
    const QStringList stale = {".out.pdf." + gone + ".tmp", ".out.pdf." + gone + "-3.tmp",
                               "..out.pdf." + gone + ".tmp." + gone + ".tmp"};
    const QStringList kept = {"out.pdf", ".out.pdf." + alive + ".tmp", "..out.pdf." + alive + ".tmp." + alive + ".tmp",
                              ".other.pdf." + gone + ".tmp", "out.pdf." + gone + ".tmp", ".out.pdf." + gone + ".tmp.bak",
                              "..out.pdf." + gone + ".tmp"};
    for (const QString &f : stale + kept)
        writeFile(dir.filePath(f), "x");
    EXPECT_EQ(novra::io::removeStaleTemporaries(dir.filePath(QStringLiteral("out.pdf"))), int(stale.size()));
    QStringList expected = kept;
    expected.sort();
    QStringList left = filesIn(dir.path());
    left.sort();
    EXPECT_EQ(left, expected);
}

// A link keeps being a link: the file it names is replaced. A FIFO is written
// into, and a device that fails its writes reports it on commit.
TEST(SafeFileWriter, LinksFifosAndDevices)
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.pdf"));
    const QString link = dir.filePath(QStringLiteral("link.pdf"));
    writeFile(real, "old");
    ASSERT_TRUE(QFile::link(real, link));
    {
        SafeFileWriter w(link);
        ASSERT_TRUE(w.open());
        w.write("new");
        ASSERT_TRUE(w.commit()) << qPrintable(w.errorString());
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contentOf(real), QByteArray("new"));

    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray received;
    std::thread reader([&] { received = contentOf(fifo); });
    {
        SafeFileWriter w(fifo);
        const bool opened = w.open();
        EXPECT_TRUE(opened) << qPrintable(w.errorString());
        w.write(kBig);
        EXPECT_EQ(w.commit(), opened) << qPrintable(w.errorString());
    }
    // a reader left waiting by a failed open gets end of file
    if (const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK); fd >= 0)
        ::close(fd);
    reader.join();
    EXPECT_EQ(received, kBig);

    SafeFileWriter full(QStringLiteral("/dev/full"));
    ASSERT_TRUE(full.open());
    full.write("data");
    EXPECT_FALSE(full.commit());
    EXPECT_TRUE(full.errorString().contains(QStringLiteral("/dev/full"))) << qPrintable(full.errorString());
}

// A process stopped by a signal mid-write removes its temporary file and
// still ends by that signal.
TEST(SafeFileWriter, SignalRemovesTheTemporaryFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("out.pdf"));
    writeFile(target, "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        novra::io::cleanup::install();
        SafeFileWriter w(target);
        if (w.open() && w.write(kBig) == kBig.size() && QFileInfo::exists(w.temporaryPath()))
            std::raise(SIGTERM);
        std::_Exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    EXPECT_EQ(contentOf(target), QByteArray("old"));
    EXPECT_EQ(filesIn(dir.path()), QStringList{"out.pdf"});
}
