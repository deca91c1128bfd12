#include "BatchOutputs.h"
#include "BatchRunner.h"
#include "platform/io/SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace novra::host {

namespace {

// The path a name leads to with every link resolved, also for a file yet
// to be (its folder resolved) and for a link to a file yet to be.
QString realPath(const QString &path)
{
    QFileInfo fi(path);
    for (int hops = 0; fi.isSymLink() && !fi.exists() && hops < 40; ++hops)
        fi = QFileInfo(QDir(fi.absolutePath()).absoluteFilePath(fi.symLinkTarget()));
    if (fi.exists())
        return fi.canonicalFilePath();
    const QString folder = QFileInfo(fi.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? fi.absolutePath() : folder) + QLatin1Char('/') + fi.fileName();
}

} // namespace

bool sameFile(const QString &a, const QString &b)
{
    struct stat sa {}, sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return realPath(a) == realPath(b);
}

QStringList plantFiles(const QString &plantFile)
{
    if (plantFile.isEmpty())
        return {};
    QStringList files;
    for (const QString &base : {QFileInfo(plantFile).absoluteFilePath(), realPath(plantFile)})
        for (const char *suffix : {"", ".role", "-journal", "-wal", "-shm"})
            files << base + QLatin1String(suffix);
    files.removeDuplicates();
    return files;
}

bool isOtherThanRegular(const QString &path)
{
    const QFileInfo fi(path);
    return fi.exists() && !fi.isFile() && !fi.isDir();
}

QString outputProblem(const QString &output, const QString &plantFile)
{
    // Writing over the plant, its journal or its role password file would destroy them.
    for (const QString &p : plantFiles(plantFile))
        if (sameFile(output, p))
            return QStringLiteral("O arquivo de saída %1 é um arquivo do banco da planta; escolha outro nome.").arg(printable(output));
    if (QFileInfo(output).isDir())
        return QStringLiteral("O arquivo de saída %1 é uma pasta.").arg(printable(output));
    // Its owner protected it: no output replaces it.
    if (io::SafeFileWriter::isWriteProtected(output))
        return QStringLiteral("O arquivo de saída %1 não permite gravação.").arg(printable(output));
    return {};
}

QString spoolFor(const QString &target, qint64 pid)
{
    if (target.isEmpty() || isOtherThanRegular(target))
        return QDir(QDir::tempPath()).filePath(QStringLiteral("novra-batch-%1.pdf").arg(pid));
    return io::SafeFileWriter::temporaryPathFor(target, pid);
}

} // namespace novra::host
