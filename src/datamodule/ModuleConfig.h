#pragma once
// The module's own configuration: deployment settings that must not be
// built into the library (development server, login, role password). Read
// from "novra_module.ini" in the folder of the host's executable, or from
// the file named by NOVRA_MODULE_CONFIG.
#include <QString>

namespace novra::datamodule {

struct ModuleConfig {
    QString serverName;     // [Database] ServerName
    QString userName;       // [Database] UserName
    QString password;       // [Database] Password
    QString rolePassword;   // [Database] RolePassword (else "<ServerName>.role")

    static QString path();
    static ModuleConfig load();
    // The role password of NOVRA_USER for a connection to serverName: the
    // configured one, else the first line of "<serverName>.role".
    QString rolePasswordFor(const QString &serverName) const;
};

} // namespace novra::datamodule
