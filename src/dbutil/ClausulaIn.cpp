#include "ClausulaIn.h"

#include "platform/db/Query.h"

using novra::db::Query;
using novra::db::VariantKind;

namespace U_NOVRA {

void LimpaClausulaIn(int32_t chave)
{
    Query q(QStringLiteral("Data_Base"));
    q.setSqlText(QStringLiteral("DELETE NOVRA.CLAUSULA_IN WHERE CHAVE = :Chave"));
    q.paramByName(QStringLiteral("Chave")).setAsInteger(chave);
    q.execSql();
}

void InsereClausulaIn(int32_t chave, const novra::db::Variant &valor)
{
    QString coluna;
    switch (valor.kind()) {
    case VariantKind::Int16:
    case VariantKind::Int32:
    case VariantKind::Single:
    case VariantKind::Double:
    case VariantKind::Currency:
    case VariantKind::Byte:
        coluna = QStringLiteral("NUMERO ) ");
        break;
    case VariantKind::DateTime:
        coluna = QStringLiteral("DATA )");
        break;
    case VariantKind::Text:
        coluna = QStringLiteral("CARACTER ) ");
        break;
    default:
        throw TipoDadoInvalido();
    }
    Query q(QStringLiteral("Data_Base"));
    q.setSql({QStringLiteral("INSERT INTO NOVRA.CLAUSULA_IN ( CHAVE , "), coluna,
              QStringLiteral("VALUES ( :CHAVE , :DADOS )")});
    q.paramByName(QStringLiteral("CHAVE")).setAsInteger(chave);
    q.paramByName(QStringLiteral("DADOS")).setAsString(valor.toString());
    q.execSql();
}

} // namespace U_NOVRA
