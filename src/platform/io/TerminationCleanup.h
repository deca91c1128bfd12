#pragma once
// Files to remove when the process ends on SIGINT, SIGTERM or SIGHUP: the
// temporary file of an output still being written, a database being built.
// Registration is for the files this copy of the library writes; a program
// installs the handlers once (install), then the signal removes every
// registered path and ends the process with that same signal.
#include <QString>

namespace novra::io::cleanup {

// Registers a path; returns a slot number for release(), or -1 when the
// table is full (the file is then simply not removed on a signal).
int add(const QString &path);
void release(int slot);

// Installs the handlers. Idempotent.
void install();

// What the handler does before ending the process; async-signal-safe.
void removeAll();

} // namespace novra::io::cleanup
