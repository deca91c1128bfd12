#pragma once
// Statement text shared by the lookup dialogs. The dialogs never parse the
// caller's statement: they wrap it and edit whole lines around two marker
// comments, so a search and a sort can be replaced independently.
#include <QString>
#include <QStringList>

namespace novra::lookup {

inline const QString kWhereMarker = QStringLiteral("/* Clausula WHERE */");
inline const QString kOrderByMarker = QStringLiteral("/* Clausula ORDER BY */");
inline const QString kSearchParam = QStringLiteral("VALOR_PESQUISA");

// Operator lists as the dialogs show them.
QStringList operatorsStartingWithIniciado();   // TF_PesquisaGlobal5 and the multi-selection dialogs
QStringList operatorsStartingWithContendo();   // TF_PesquisaGlobal2

// A column name as an SQL identifier: in double quotes, inner quotes doubled.
QString quoteName(const QString &name);

enum class CaseMode { Upper, Lower, Identical };

// The comparison for an operator ("LIKE :VALOR_PESQUISA", "= :VALOR_PESQUISA", ...)
// and the value to bind to VALOR_PESQUISA. The value is trimmed first.
// Throws std::invalid_argument for an operator that is not in the lists.
struct Predicate {
    QString comparison;
    QString pattern;
};
Predicate predicate(const QString &operador, const QString &valor);

// The search line for a column, operator, text and case mode:
// "WHERE Upper(\"col\") LIKE :VALOR_PESQUISA" plus the value to bind.
struct SearchCondition {
    QString line;
    QString pattern;
};
SearchCondition searchCondition(const QString &column, const QString &operador,
                                const QString &text, CaseMode mode);

// Index of the last line containing `marker`, -1 when none.
int lastLineContaining(const QStringList &lines, const QString &marker);

// Replaces whatever lies between the WHERE marker and the ORDER BY marker
// by the WHERE marker and `condition` (and `extra` lines after it).
// Returns false (lines unchanged) when a marker is missing.
bool replaceSearch(QStringList &lines, const QString &condition, const QStringList &extra = {});

// Drops the ORDER BY marker and everything after it, then appends the
// marker and "ORDER BY \"column\"". Returns false when the marker is missing.
bool replaceSort(QStringList &lines, const QString &column);

// One statement line per output line of the wrapped layouts.
QStringList wrapStatement(const QString &sql, const QString &orderField);      // TF_PesquisaGlobal5 family
QStringList wrapReportStatement(const QString &sql);                           // TF_PesquisaGlobal5Report

// The free-form sort of TF_PesquisaGlobal: rewrites a whole statement text
// so that it ends with an order by the quoted column, toggling ascending and
// descending; clicking the column that is the whole current order drops it.
QString toggledOrderStatement(const QString &statementText, const QString &column);

} // namespace novra::lookup
