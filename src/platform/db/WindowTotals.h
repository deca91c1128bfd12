#pragma once
// Window totals over a derived table, computed as grouped totals joined back
// to its rows.
#include <QString>

namespace novra::db::detail {

// SQLite evaluates each distinct window by sorting the whole derived table
// again and buffering every partition; a total per partition needs neither.
// Every SELECT level of the form
//
//   SELECT items FROM (subquery) t
//
// whose window calls are all SUM, COUNT, MIN, MAX or AVG of t.column OVER an
// empty window or a PARTITION BY of t.columns (no ORDER BY, no frame) is
// written as
//
//   WITH t AS MATERIALIZED (subquery),
//        ORA_WIN_1 AS (SELECT t.k K1, ..., SUM(t.c) S1, ... FROM t GROUP BY t.k, ...), ...
//   SELECT items FROM t CROSS JOIN ORA_WIN_1 ON ORA_WIN_1.K1 IS t.k ... CROSS JOIN ...
//
// with each window call replaced by its group's column. The rows and their
// values are the same: a partition groups NULL keys together as GROUP BY
// does, and IS matches them. Any other level, and any level with another
// window, a DISTINCT, a second table, a WHERE, GROUP BY or ORDER BY of its
// own, or a subquery in its select list, is left as it is.
QString windowTotalsAsGroups(const QString &sql);

} // namespace novra::db::detail
