#pragma once
// The rows a run stored under an IN-list key of NOVRA.CLAUSULA_IN (the
// session's own), numbers or texts, in storing order.
#include "platform/db/Query.h"

#include <QStringList>

namespace novra_test {

inline QStringList inListRows(int key)
{
    novra::db::Query q;
    q.setSqlText(QStringLiteral("SELECT NVL(TO_CHAR(NUMERO), CARACTER) V FROM NOVRA.CLAUSULA_IN WHERE CHAVE = :K ORDER BY ROWID"));
    q.paramByName(QStringLiteral("K")).setAsInteger(key);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.field(0).asString();
    return out;
}

} // namespace novra_test
