/*
 * Locates and reads the module's deployment settings: path picks the file, load fills a
 * ModuleConfig from its [Database] group, and rolePasswordFor falls back to a per-server file.
 */
#include "ModuleConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

namespace novra::datamodule {

QString ModuleConfig::path()
{
    const QByteArray env = qgetenv("NOVRA_MODULE_CONFIG");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("novra_module.ini"));
}

ModuleConfig ModuleConfig::load()
{
    ModuleConfig c;
    const QString file = path();
    // A missing file is not an error: every field stays empty.
    if (!QFile::exists(file))
        return c;
    QSettings s(file, QSettings::IniFormat);
    c.serverName = s.value(QStringLiteral("Database/ServerName")).toString();
    c.userName = s.value(QStringLiteral("Database/UserName")).toString();
    c.password = s.value(QStringLiteral("Database/Password")).toString();
    c.rolePassword = s.value(QStringLiteral("Database/RolePassword")).toString();
    return c;
}

QString ModuleConfig::rolePasswordFor(const QString &serverName) const
{
    if (!rolePassword.isEmpty())
        return rolePassword;
    // A relative name, so it resolves against the current working directory; server PROD reads
    // PROD.role.
    QFile f(serverName + QStringLiteral(".role"));
    if (serverName.isEmpty() || !f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readLine()).trimmed();
}

} // namespace novra::datamodule
