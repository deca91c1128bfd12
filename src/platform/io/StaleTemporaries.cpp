/*
 * Finds the temporary files that writers of one target leave in its directory and removes each one
 * whose process, or either process of a nested name, no longer exists. processAlive answers that
 * by probing the pid with signal 0, which checks for the process without signalling it.
 */
#include "StaleTemporaries.h"
#include "SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>

namespace novra::io {

bool processAlive(qint64 pid)
{
    // Zero and negative ids would make kill address more than one process, so they count as gone.
    if (pid <= 0)
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

int removeStaleTemporaries(const QString &target)
{
    const QFileInfo real(SafeFileWriter::resolvedTarget(target));
    const QString name = QRegularExpression::escape(real.fileName());
    // ".NAME.<pid>[-n].tmp", or "..NAME.<pid>[-n].tmp.<pid>[-n].tmp" for the
    // temporary of a temporary.
    static const QString kPart = QStringLiteral("\\.(\\d+)(?:-\\d+)?\\.tmp");
    const QRegularExpression pattern(QStringLiteral("^\\.(\\.)?") + name + kPart + QStringLiteral("(?:") + kPart
                                     + QStringLiteral(")?$"));
    int removed = 0;
    const QDir dir = real.absoluteDir();
    for (const QString &entry : dir.entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = pattern.match(entry);
        if (!m.hasMatch())
            continue;
        const bool nested = !m.captured(1).isEmpty();
        if (nested != m.hasCaptured(3))
            continue;   // ".." goes with a second part, "." without
        // A nested name is kept while either of its processes is alive. A file that cannot be
        // removed is not counted.
        if (processAlive(m.captured(2).toLongLong()) || (nested && processAlive(m.captured(3).toLongLong())))
            continue;
        if (QFile::remove(dir.filePath(entry)))
            ++removed;
    }
    return removed;
}

} // namespace novra::io
