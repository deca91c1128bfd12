#pragma once
// Database role passwords, kept in "NOVRA.DB_ROLE" only as a salted
// PBKDF2-HMAC-SHA256 hash.
#include <QByteArray>
#include <QString>

struct sqlite3;

namespace novra::plantdb {

QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int length = 32);

// Stores (or replaces) the hash of password for role, with a fresh random salt.
void setRolePassword(sqlite3 *db, const QString &role, const QString &password, int iterations = 20000);

// True when password is the role's password. Throws when the role is unknown
// (ORA-01919) or the table cannot be read.
bool checkRolePassword(sqlite3 *db, const QString &role, const QString &password);

} // namespace novra::plantdb
