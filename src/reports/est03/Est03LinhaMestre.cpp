/*
 * Holds one row as parallel lists of field names and values and reopens it as a one-row query.
 * abreEm rewrites q as a SELECT from DUAL with one column per field: each non-null value is bound
 * as parameter K<index>, and each null is written as NULL. valor finds a value by field name.
 * descricao joins the distinct non-blank key values with the product code and description into a
 * title.
 */
#include "Est03LinhaMestre.h"

#include "platform/db/Query.h"

#include <QRegularExpression>
#include <stdexcept>

namespace novra::est03 {

using db::Variant;

Variant Est03LinhaMestre::valor(const QString &campo) const
{
    // Takes the first field of that name. A missing name, or a name past the end of valores, gives
    // a null Variant.
    const qsizetype i = campos.indexOf(campo, 0);
    if (i < 0 || size_t(i) >= valores.size())
        return {};
    return valores[size_t(i)];
}

void Est03LinhaMestre::abreEm(db::Query &q) const
{
    // Rejects empty rows and rows whose name and value counts differ before q is touched, so q
    // stays as it was.
    if (campos.isEmpty() || size_t(campos.size()) != valores.size())
        throw std::invalid_argument("EST03 row without its fields");
    // Field names come from the main statement's columns; anything else
    // would be no column of ours.
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    // For fields {CODIGO_PRODUTO, DATA} with DATA null, the text becomes "SELECT :K0 AS
    // CODIGO_PRODUTO, NULL AS DATA FROM DUAL". Indexing the parameters keeps their names unique.
    QStringList colunas;
    for (qsizetype i = 0; i < campos.size(); ++i) {
        if (!nome.match(campos[i]).hasMatch())
            throw std::invalid_argument("EST03 row field with an unexpected name");
        // A null has no type to bind with; it is no key either.
        colunas << (valores[size_t(i)].isNull() ? QStringLiteral("NULL AS %1").arg(campos[i])
                                                : QStringLiteral(":K%1 AS %2").arg(i).arg(campos[i]));
    }
    // The query is closed before its text changes. Clearing beforeOpen keeps open from running a
    // preparation handler on this replacement text.
    q.close();
    q.beforeOpen = nullptr;
    q.setForwardOnly(false);
    q.setSqlText(QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(" FROM DUAL"));
    // Binds only the parameters written above. Null fields have no :K placeholder to set.
    for (qsizetype i = 0; i < campos.size(); ++i)
        if (!valores[size_t(i)].isNull())
            q.paramByName(QStringLiteral("K%1").arg(i)).setValue(valores[size_t(i)]);
    q.open();
}

QString Est03LinhaMestre::descricao(const QStringList &chaves) const
{
    QStringList partes;
    for (const QString &campo : chaves) {
        const Variant v = valor(campo);
        // Blank values are skipped, and a value equal to one already taken is added once.
        if (!v.isNull() && !v.toString().trimmed().isEmpty() && !partes.contains(v.toString().trimmed()))
            partes << v.toString().trimmed();
    }
    // Code and description are joined by a space and trimmed. If both are empty, nothing is added.
    const QString produto = (valor(QStringLiteral("CODIGO_PRODUTO")).toString() + QLatin1Char(' ') +
                             valor(QStringLiteral("DESCRICAO_PRODUTO")).toString()).trimmed();
    if (!produto.isEmpty())
        partes << produto;
    return partes.join(QStringLiteral(" · "));
}

} // namespace novra::est03
