/*
 * Writes filter values as rows of NOVRA.CLAUSULA_IN under a numeric key and deletes them again;
 * colunaDe maps a value's kind to its column, and the single-value insert goes through the list
 * insert.
 */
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

namespace {

// The column of the IN-list table that holds a value of this kind.
QString colunaDe(const novra::db::Variant &valor)
{
    switch (valor.kind()) {
    case VariantKind::Int16:
    case VariantKind::Int32:
    case VariantKind::Single:
    case VariantKind::Double:
    case VariantKind::Currency:
    case VariantKind::Byte:
        // Each returned text closes the column list, since it is spliced between the INSERT head
        // and its VALUES part.
        return QStringLiteral("NUMERO ) ");
    case VariantKind::DateTime:
        return QStringLiteral("DATA )");
    case VariantKind::Text:
        return QStringLiteral("CARACTER ) ");
    default:
        throw TipoDadoInvalido();
    }
}

} // namespace

void InsereClausulaIn(int32_t chave, const novra::db::Variant &valor)
{
    InsereClausulaIn(chave, std::vector<novra::db::Variant>{valor});
}

void InsereClausulaIn(int32_t chave, const std::vector<novra::db::Variant> &valores)
{
    Query q(QStringLiteral("Data_Base"));
    QString coluna;
    for (const novra::db::Variant &valor : valores) {
        const QString deste = colunaDe(valor);
        // The statement is rebuilt only when this value's column differs from the previous one's,
        // so a list of one kind is prepared once; CHAVE is bound again each time the text is set.
        if (deste != coluna) {
            coluna = deste;
            q.setSql({QStringLiteral("INSERT INTO NOVRA.CLAUSULA_IN ( CHAVE , "), coluna,
                      QStringLiteral("VALUES ( :CHAVE , :DADOS )")});
            q.paramByName(QStringLiteral("CHAVE")).setAsInteger(chave);
        }
        q.paramByName(QStringLiteral("DADOS")).setAsString(valor.toString());
        q.execSql();
    }
}

} // namespace U_NOVRA
