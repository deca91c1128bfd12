/*
 * Stores and checks role passwords as salted PBKDF2-HMAC-SHA256 hashes in "NOVRA.DB_ROLE".
 * setRolePassword draws a 16-byte salt from the system generator and derives the hash. It then
 * writes one row of role name, hex salt, iteration count and hex hash, replacing any earlier row
 * for that role. checkRolePassword reads those columns back and derives the hash again with the
 * stored salt and count, at the stored hash's length. It then compares the two hashes. Both
 * functions trim and uppercase the role name, which is what lets a stored row be found again.
 */
#include "RolePassword.h"
#include "plantdb/oracle/Functions.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <stdexcept>

namespace novra::plantdb {

QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int length)
{
    QByteArray out;
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    // Blocks are numbered from 1 and appended big-endian after the salt. Each block yields 32
    // bytes, so a length of 40 takes two blocks and left() trims the rest.
    for (quint32 block = 1; out.size() < length; ++block) {
        QByteArray index(4, '\0');
        index[0] = char(block >> 24);
        index[1] = char(block >> 16);
        index[2] = char(block >> 8);
        index[3] = char(block);
        mac.reset();
        mac.addData(salt);
        mac.addData(index);
        QByteArray u = mac.result();
        QByteArray t = u;
        // With one iteration or fewer, a block is just the first MAC result. Each further round
        // MACs the previous result and XORs it into t.
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (int k = 0; k < t.size(); ++k)
                t[k] = char(t[k] ^ u[k]);
        }
        out += t;
    }
    return out.left(length);
}

void setRolePassword(sqlite3 *db, const QString &role, const QString &password, int iterations)
{
    QByteArray salt(16, '\0');
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(salt.data()),
                                         reinterpret_cast<quint32 *>(salt.data() + salt.size()));
    const QByteArray hash = pbkdf2Sha256(password.toUtf8(), salt, iterations);
    auto text = ora::Value::ofText;
    const ora::Value iter = ora::Value::ofInt(iterations);
    try {
        execSql(db,
                "INSERT OR REPLACE INTO \"NOVRA.DB_ROLE\"(ROLE, SALT, ITERATIONS, HASH) VALUES (?1, ?2, ?3, ?4)",
                {text(role.trimmed().toUpper()), text(QString::fromLatin1(salt.toHex())), iter,
                 text(QString::fromLatin1(hash.toHex()))});
    } catch (const ora::OraError &e) {
        // Rethrown as std::runtime_error so callers outside SQL functions see a standard exception
        // with the same text.
        throw std::runtime_error(e.what());
    }
}

bool checkRolePassword(sqlite3 *db, const QString &role, const QString &password)
{
    const QString name = role.trimmed().toUpper();
    const ora::Value r = ora::Value::ofText(name);
    bool found = false;
    const ora::Value salt = queryValue(db, "SELECT SALT FROM \"NOVRA.DB_ROLE\" WHERE ROLE = ?1", {r}, &found);
    if (!found)
        throw ora::OraError(QStringLiteral("ORA-01919: a função '%1' não existe").arg(name));
    const ora::Value iterations = queryValue(db, "SELECT ITERATIONS FROM \"NOVRA.DB_ROLE\" WHERE ROLE = ?1", {r});
    const ora::Value hash = queryValue(db, "SELECT HASH FROM \"NOVRA.DB_ROLE\" WHERE ROLE = ?1", {r});
    // A row with a non-text salt or hash, or with fewer than one iteration, gives false rather
    // than an error.
    if (salt.kind != ora::Kind::Text || hash.kind != ora::Kind::Text || !iterations.isNumber()
        || iterations.number() < 1)
        return false;
    const QByteArray expected = QByteArray::fromHex(hash.text.toLatin1());
    const QByteArray actual = pbkdf2Sha256(password.toUtf8(), QByteArray::fromHex(salt.text.toLatin1()),
                                           int(iterations.number()), int(expected.size() ? expected.size() : 32));
    // Compare every byte so that the time does not tell how much matched.
    unsigned char diff = expected.size() == actual.size() ? 0 : 1;
    for (int i = 0; i < std::min(expected.size(), actual.size()); ++i)
        diff |= static_cast<unsigned char>(expected[i] ^ actual[i]);
    return diff == 0 && !expected.isEmpty();
}

} // namespace novra::plantdb
