#pragma once
// Temporary files that a process killed outright (SIGKILL, a power cut)
// leaves beside an output: ".NAME.<pid>.tmp" of a SafeFileWriter, and the
// temporary of such a temporary (a file printed into a temporary first).
// A later writer of the same target removes those whose process is gone;
// those of a process still running are its own and stay.
#include <QString>

namespace novra::io {

// Removes the stale temporaries of target (links followed, as the writers
// do); returns how many were removed.
int removeStaleTemporaries(const QString &target);

// True when a process of that id is running (or exists under another user).
bool processAlive(qint64 pid);

} // namespace novra::io
