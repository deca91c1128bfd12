/*
 * Hands the host's open connection and its session parameters to the shared data module.
 * synchronise attaches the host handle and reads the parameter rows the host left in NOVRA_SESSION
 * through LeParametrosSessao. It then reattaches with those rows as the parameter list, because
 * parameters can only change while detached. The LANGUAGE parameter then picks the active
 * language.
 */
#include "SessionHandOver.h"

#include "datamodule/DataModule_Library.h"
#include "platform/db/Query.h"
#include "platform/ui/LanguageDispatcher.h"

#include <QStringList>

namespace novra::module {

using datamodule::DataModule_Library;

QString LeParametrosSessao()
{
    db::Query q(QStringLiteral("Data_Base"));
    q.setSqlText(QStringLiteral("select * from novra.novra_session where name like '*BDE*%' order by n_value"));
    q.open();
    QStringList lines;
    for (q.first(); !q.eof(); q.next()) {
        QString name = q.fieldByName(QStringLiteral("NAME")).asString();
        name.remove(QStringLiteral("*BDE*"), Qt::CaseSensitive);
        lines << name + QLatin1Char('=') + q.fieldByName(QStringLiteral("C_VALUE")).asString();
    }
    q.close();
    // The rows are consumed: a second call before the host writes new ones returns an empty
    // string.
    q.setSqlText(QStringLiteral("delete novra.novra_session where name like '*BDE*%'"));
    q.execSql();
    return lines.join(QLatin1Char('\n'));
}

namespace {

// LANGUAGE of the parameter list, found like every other parameter (name
// case-insensitive, spaces around it ignored); 1 when missing or not an integer.
int languageOf(const db::Database &database)
{
    bool ok = false;
    const int n = database.param(QStringLiteral("LANGUAGE")).trimmed().toInt(&ok);
    return ok ? n : 1;
}

template <typename Handle>
void synchroniseWith(Handle *hostHandle, void (db::Database::*attach)(Handle *))
{
    db::Database &database = DataModule_Library->Database1();
    database.closeDataSets();
    database.detach();                       // an adopted handle is only forgotten
    (database.*attach)(hostHandle);
    const QString parameters = LeParametrosSessao();
    // setParams throws while a connection is in use, hence the second detach before the list is
    // replaced.
    database.detach();
    // An empty result would split into one empty line, so it becomes an empty list instead.
    database.setParams(parameters.isEmpty() ? QStringList() : parameters.split(QLatin1Char('\n')));
    (database.*attach)(hostHandle);
    DataModule_Library->siLangDispatcher_Main().setActiveLanguage(languageOf(database));
}

} // namespace

void synchronise(sqlite3 *hostHandle)
{
    synchroniseWith(hostHandle, &db::Database::attach);
}

void synchronise(pg_conn *hostHandle)
{
    synchroniseWith(hostHandle, &db::Database::attachServer);
}

} // namespace novra::module
