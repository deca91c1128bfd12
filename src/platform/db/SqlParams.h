#pragma once
// Scanning and rewriting of named parameters in SQL text.
#include <QString>
#include <QStringList>
#include <vector>

namespace novra::db {

struct ParamOccurrence {
    QString name;     // as written (case kept)
    int start;        // index of the ':'
    int length;       // ':' plus the name
};

// Every ":NAME" outside quoted literals ('...' and "..."), comments included.
// "::" is one literal colon and starts no parameter. A name is letters,
// digits, '_', '$' and '#' (a leading digit is allowed: ":1").
std::vector<ParamOccurrence> scanParams(const QString &sql);

// Distinct names in order of first occurrence (case-insensitive).
QStringList paramNames(const QString &sql);

// Replaces each parameter by "?NNN" with NNN the 1-based index of its name in
// paramNames(), turns "::" into ":", and leaves everything else untouched.
QString toPositional(const QString &sql);

// The name under which a parameter reaches SQLite as ":NAME". SQLite ends a
// name at '#', so that character is spelled out; everything else is kept.
QString sqliteParamName(const QString &name);

} // namespace novra::db
