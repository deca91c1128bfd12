/*
 * Writes a file through a temporary sibling that is renamed over the target on commit, so the
 * target is replaced only once all the content has been written. Calls go open(WriteOnly), then
 * writes, then commit() or discard(); the destructor discards. Written data collects in a buffer
 * that is pushed to the file at 256 KiB and on commit. The first failure fixes the error message
 * and makes later writes and the commit fail. FIFOs and devices are written directly with no
 * temporary file.
 */
#include "SafeFileWriter.h"
#include "TerminationCleanup.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

namespace novra::io {

namespace {

constexpr qint64 kBufferSize = 256 * 1024;

} // namespace

// A link to an existing file resolves to that file, so the rename replaces the file and keeps the
// link; a dangling link resolves to its own absolute path.
QString SafeFileWriter::resolvedTarget(const QString &target)
{
    const QFileInfo fi(target);
    if (fi.isSymLink() && fi.exists())
        return fi.canonicalFilePath();
    return fi.absoluteFilePath();
}

// Checks the permission bits for the class the effective user falls in: the owner bits if it owns
// the file, the group bits if the file's group is the effective group, otherwise the other bits. A
// file of mode 0444 owned by the user is therefore protected. A path that cannot be read with
// stat, or that is not a regular file, is reported as not protected.
bool SafeFileWriter::isWriteProtected(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    mode_t bit = S_IWOTH;
    if (st.st_uid == ::geteuid())
        bit = S_IWUSR;
    else if (st.st_gid == ::getegid())
        bit = S_IWGRP;
    return (st.st_mode & bit) == 0 || !QFileInfo(path).isWritable();
}

SafeFileWriter::SafeFileWriter(const QString &target) : target_(resolvedTarget(target)) {}

SafeFileWriter::~SafeFileWriter() { discard(); }

// For /data/out.txt and pid 4242 this gives /data/.out.txt.4242.tmp.
QString SafeFileWriter::temporaryPathFor(const QString &target, qint64 pid)
{
    const QFileInfo fi(resolvedTarget(target));
    return fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QLatin1Char('.') + QString::number(pid)
        + QStringLiteral(".tmp");
}

// Only the first failure sets the message, so the root cause is the one reported.
void SafeFileWriter::fail(const QString &why)
{
    if (failed_)
        return;
    failed_ = true;
    setErrorString(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(target_, why));
}

bool SafeFileWriter::open(OpenMode mode)
{
    // Only WriteOnly, with or without Unbuffered, is accepted, and a writer that was already
    // committed or discarded cannot be opened again.
    if (isOpen() || done_ || (mode & ~QIODevice::Unbuffered) != QIODevice::WriteOnly) {
        setErrorString(QStringLiteral("Não foi possível gravar o arquivo %1: modo de abertura inválido").arg(target_));
        return false;
    }
    const QFileInfo fi(target_);
    if (fi.isDir()) {
        fail(QStringLiteral("é uma pasta"));
        return false;
    }
    if (fi.exists() && (!fi.isWritable() || isWriteProtected(target_))) {
        // A rename would replace a file its owner protected from writing.
        fail(QStringLiteral("o arquivo existente não permite gravação"));
        return false;
    }
    if (fi.exists() && !fi.isFile()) {
        // A FIFO or a device: nothing to rename over, the data goes straight in.
        direct_ = true;
        file_.setFileName(target_);
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            fail(file_.errorString());
            return false;
        }
    } else {
        const QString first = temporaryPathFor(target_, QCoreApplication::applicationPid());
        bool opened = false;
        // NewOnly never overwrites an existing file, so a clash moves on to a new name such as
        // /data/.out.txt.4242-1.tmp, for up to 100 names.
        for (int attempt = 0; attempt < 100 && !opened; ++attempt) {
            tmpPath_ = attempt == 0 ? first : first.chopped(4) + QLatin1Char('-') + QString::number(attempt) + QStringLiteral(".tmp");
            file_.setFileName(tmpPath_);
            opened = file_.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered);
            if (!opened && !QFileInfo::exists(tmpPath_))
                break;   // not a name clash: the folder is missing or not writable
        }
        if (!opened) {
            fail(file_.errorString());
            tmpPath_.clear();
            return false;
        }
        // The temporary is registered with the termination cleanup until commit or discard
        // releases it.
        cleanupSlot_ = cleanup::add(tmpPath_);
        // A file replaced keeps its permissions.
        if (fi.exists())
            file_.setPermissions(fi.permissions());
    }
    // The device is unbuffered because writeData does its own buffering.
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 SafeFileWriter::writeData(const char *data, qint64 len)
{
    if (failed_)
        return -1;
    // When a flush fails, this write returns -1, and so does every later write because failed_
    // stays set.
    buffer_.append(data, len);
    if (buffer_.size() >= kBufferSize && !flushBuffer())
        return -1;
    return len;
}

bool SafeFileWriter::flushBuffer()
{
    qint64 offset = 0;
    // Partial writes are continued from the offset, and any write of zero or fewer bytes ends the
    // loop through fail().
    while (!failed_ && offset < buffer_.size()) {
        const qint64 n = file_.write(buffer_.constData() + offset, buffer_.size() - offset);
        if (n <= 0)
            fail(file_.errorString());
        else
            offset += n;
    }
    buffer_.clear();
    return !failed_;
}

bool SafeFileWriter::commit()
{
    if (done_ || !file_.isOpen()) {
        fail(QStringLiteral("o arquivo não foi aberto"));
        return false;
    }
    // The buffer is flushed, synced and closed before the rename, so errors appear while the old
    // target is still intact.
    flushBuffer();
    if (!failed_ && !file_.flush())
        fail(file_.errorString());
#ifdef Q_OS_UNIX
    // A full disk may only show when the data reaches it.
    if (!failed_ && !direct_ && ::fsync(file_.handle()) != 0)
        fail(QString::fromLocal8Bit(std::strerror(errno)));
#endif
    file_.close();
    if (!failed_ && file_.error() != QFileDevice::NoError)
        fail(file_.errorString());
    // On success the temporary path is cleared, so removeTemporary does not delete what is now the
    // target.
    if (!failed_ && !direct_) {
        std::error_code ec;
        std::filesystem::rename(std::filesystem::path(QFile::encodeName(tmpPath_).toStdString()),
                                std::filesystem::path(QFile::encodeName(target_).toStdString()), ec);
        if (ec)
            fail(QString::fromLocal8Bit(ec.message().c_str()));
        else
            tmpPath_.clear();   // it is the target now
    }
    const bool ok = !failed_;
    // After a failure this deletes the temporary file, and in every case it releases the cleanup
    // slot.
    removeTemporary();
    done_ = true;
    QIODevice::close();
    return ok;
}

void SafeFileWriter::discard()
{
    // Returns at once after commit or an earlier discard, so the destructor's call does nothing
    // then.
    if (done_)
        return;
    file_.close();
    removeTemporary();
    done_ = true;
    if (isOpen())
        QIODevice::close();
}

void SafeFileWriter::removeTemporary()
{
    if (!direct_ && !tmpPath_.isEmpty())
        QFile::remove(tmpPath_);
    tmpPath_.clear();
    cleanup::release(cleanupSlot_);
    cleanupSlot_ = -1;
}

} // namespace novra::io
