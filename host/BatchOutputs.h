#pragma once
// The files a batch job writes: which names it may not write (the plant's
// own files under any name, a folder, a file protected from writing), and
// where the printed report waits before it takes the target's name.
#include <QString>
#include <QStringList>

namespace novra::host {

// Two names of one file: links resolved, then the same device and inode
// when both exist, else the same real path.
bool sameFile(const QString &a, const QString &b);

// The plant database's files: the file, its role password file, its
// journal and write-ahead log, named both as given and after its links are
// resolved (SQLite names its journal after the real file).
QStringList plantFiles(const QString &plantFile);

// Why output may not be written; empty when it may. plantFile may be empty
// (a plant server).
QString outputProblem(const QString &output, const QString &plantFile);

// A FIFO, a device: anything that exists and is neither a file nor a folder.
bool isOtherThanRegular(const QString &path);

// Where the module prints before the file takes the target's name: beside
// the file the target names (a link followed), so that the rename stays on
// one file system; for a FIFO or a device, and for a job with no PDF, a
// file in the temporary folder.
QString spoolFor(const QString &target, qint64 pid);

} // namespace novra::host
