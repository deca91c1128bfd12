#pragma once
// Derived tables ("FROM (SELECT ...) name") whose select list computes a
// scalar subquery per row.
#include <QString>
#include <QStringList>

#include <optional>

namespace novra::db::detail {

struct ScalarColumns {
    QStringList names;   // the select-list columns given by a scalar subquery, as written
    int closing = -1;    // index of the derived table's closing parenthesis in its text
};

// The text is one parenthesised SELECT. nullopt when its select list has no
// named scalar subquery, or when the table is more than a plain SELECT (a
// WITH, a set operation, LIMIT/OFFSET/FETCH or FOR UPDATE at its level).
std::optional<ScalarColumns> scalarColumns(const QString &derivedTable);

} // namespace novra::db::detail
