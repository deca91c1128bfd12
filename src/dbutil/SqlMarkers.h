#pragma once
// Marked segments of SQL templates: an optional stretch between
// "/*NAME(I)*/" and "/*NAME(F)*/" is switched off into one comment
// ("/*NAME(R) ... NAME(R)*/", every ':' doubled so its parameters leave the
// query) and switched on again.
#include <QString>
#include <QStringList>

namespace novra::db {
class Query;
}

namespace U_NOVRA {

// Every occurrence of search replaced, left to right, never re-scanning a
// replacement; an empty search leaves the text unchanged.
QString SubstituiTodos(const QString &texto, const QString &procura, const QString &troca);

// Switches the segments of each name off (restaura = false) or on again
// (restaura = true) in the query's SQL text; the parameter list follows and
// hidden parameters keep their values. Call it while the query is closed
// (from BeforeOpen, for example).
void MarcaTrechosSQL(novra::db::Query &query, const QStringList &nomes, bool restaura);

// The same edit on plain text.
QString marcaTrechosTexto(const QString &sql, const QStringList &nomes, bool restaura);

} // namespace U_NOVRA
