#pragma once
// An output file that is either complete under its name or not there at all.
// Writes go to a temporary file beside the target; commit() checks every
// write, flushes to disk, closes and renames the temporary file into place.
// Any failure, or destruction before commit(), removes the temporary file
// and leaves an earlier file of the same name untouched.
//
// A target that exists and is not a regular file (a FIFO, /dev/stdout) cannot
// be replaced by a rename: it is written directly, and a failure is still
// reported by commit().
#include <QFile>
#include <QIODevice>
#include <QString>

namespace novra::io {

class SafeFileWriter : public QIODevice {
public:
    explicit SafeFileWriter(const QString &target);
    ~SafeFileWriter() override;
    SafeFileWriter(const SafeFileWriter &) = delete;
    SafeFileWriter &operator=(const SafeFileWriter &) = delete;

    // Only QIODevice::WriteOnly. False with errorString() set on failure.
    bool open(OpenMode mode = WriteOnly) override;
    // Completes the file under its name; false with errorString() set when
    // anything failed (the target is then left as it was).
    bool commit();
    // Drops what was written.
    void discard();

    bool isSequential() const override { return true; }
    QString target() const { return target_; }
    // Where the data goes until commit() (the target itself when written directly).
    QString temporaryPath() const { return direct_ ? target_ : tmpPath_; }

    // The first temporary name a writer in process pid uses for target, so that
    // a program can name it before the writer exists (to remove it on a signal).
    static QString temporaryPathFor(const QString &target, qint64 pid);
    // The file a target names: a link is followed to the file it points to.
    static QString resolvedTarget(const QString &target);
    // An existing file whose permission bits let this user not write it (an
    // owner's 0444 counts even for root, who could write it anyway).
    static bool isWriteProtected(const QString &path);

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override;

private:
    bool flushBuffer();
    void fail(const QString &why);
    void removeTemporary();

    QString target_;     // symbolic links resolved: the file they point to is replaced
    QString tmpPath_;
    QFile file_;
    QByteArray buffer_;
    bool direct_ = false;
    bool failed_ = false;
    bool done_ = false;
    int cleanupSlot_ = -1;
};

} // namespace novra::io
