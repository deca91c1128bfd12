// The role password of NOVRA_USER: taken from NOVRA_ROLE_PASSWORD or drawn at
// random, stored in the plant only as a salted hash, and handed to the host
// in "<plant file>.role", readable by its owner only.
#include "DemoContext.h"
#include "plantdb/packages/RolePassword.h"

#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace novra::plantdb::demo {

namespace {

QString randomRolePassword()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString out;
    QRandomGenerator *random = QRandomGenerator::system();
    for (int i = 0; i < 29; ++i)
        out += QLatin1Char(alphabet[random->bounded(36)]);
    return out;
}

void writeOwnerOnly(const QString &path, const QByteArray &content)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        throw std::runtime_error("cannot write the role password file " + path.toStdString());
    // An existing file keeps its old mode through O_CREAT: tighten it.
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    ok = ok && ::write(fd, content.constData(), size_t(content.size())) == ssize_t(content.size());
    ok = (::close(fd) == 0) && ok;
    if (!ok)
        throw std::runtime_error("cannot write the role password file " + path.toStdString());
}

} // namespace

void addRolePassword(Context &ctx)
{
    const QString fromEnvironment = qEnvironmentVariable("NOVRA_ROLE_PASSWORD");
    const QString password = fromEnvironment.isEmpty() ? randomRolePassword() : fromEnvironment;
    setRolePassword(ctx.db, QStringLiteral("NOVRA_USER"), password);

    const char *file = sqlite3_db_filename(ctx.db, "main");
    if (file && *file)   // an in-memory plant has nowhere to put the file
        writeOwnerOnly(QFile::decodeName(file) + QStringLiteral(".role"), password.toUtf8() + '\n');
}

} // namespace novra::plantdb::demo
