#include "Est024Sql.h"

#include <QFile>
#include <stdexcept>

static void initEst024Resources()
{
    Q_INIT_RESOURCE(est024_sql);
}

namespace novra::est024 {

QString statement(const QString &name)
{
    static const bool loaded = (initEst024Resources(), true);
    Q_UNUSED(loaded);
    QFile f(QStringLiteral(":/est024/sql/") + name + QStringLiteral(".sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("EST024: statement not found: " + name).toStdString());
    return QString::fromUtf8(f.readAll());
}

} // namespace novra::est024
