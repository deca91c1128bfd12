#pragma once
// A synthetic report's row, given back by its link (the main row's fields
// and values), as the main row the label lists of that row read: the
// detail statements are prepared from it as from the main query's current
// row. It is selected from DUAL with every value a bound parameter, so no
// value of a row ever becomes statement text.
#include "platform/db/Variant.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace novra::db {
class Query;
}

namespace novra::est03 {

struct Est03LinhaMestre {
    QStringList campos;
    std::vector<db::Variant> valores;

    // The value of a field; null when the row has no such field.
    db::Variant valor(const QString &campo) const;

    // Replaces q's text with the row's selection and opens it; q's
    // preparation handler is taken off, the row needs none.
    void abreEm(db::Query &q) const;

    // What the grouping keys the row by, for titles: "Produto: 1011
    // Traseiro Bovino Macho · Produção: 01/03/2024", the fields named in
    // `chaves` that the row has (others are skipped), then the product.
    QString descricao(const QStringList &chaves) const;
};

} // namespace novra::est03
