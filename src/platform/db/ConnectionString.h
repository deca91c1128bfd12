#pragma once
// What names a PostgreSQL plant server rather than a database file: a libpq
// connection string, as a URI ("postgresql://...") or as "key=value" pairs.
// Header only, so that the host, which does not link the dataset layer,
// recognises the same strings.
#include <QRegularExpression>
#include <QString>

namespace novra::db {

inline bool isConnectionString(const QString &name)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(postgres(ql)?://|(host|hostaddr|port|dbname|user|service|sslmode|"
                       "application_name|connect_timeout)\\s*=)"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}

} // namespace novra::db
