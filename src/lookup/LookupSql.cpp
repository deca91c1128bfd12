/*
 * Builds and edits the lookup dialogs' statement text as a list of lines. wrapStatement and
 * wrapReportStatement put the caller's SQL in a subselect followed by the WHERE and ORDER BY
 * marker lines. replaceSearch and replaceSort later swap the lines after each marker, using the
 * WHERE line and bound value that searchCondition and predicate produce. toggledOrderStatement
 * instead works on a whole text, finding the "where" and "order by" keywords by plain text search.
 */
#include "LookupSql.h"

#include <stdexcept>

namespace novra::lookup {

QStringList operatorsStartingWithIniciado()
{
    return {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
            QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
            QStringLiteral(">="), QStringLiteral("<>")};
}

QStringList operatorsStartingWithContendo()
{
    return {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
            QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
            QStringLiteral(">="), QStringLiteral("<>")};
}

QString quoteName(const QString &name)
{
    QString inner = name;
    // Example: a"b becomes "a""b".
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

Predicate predicate(const QString &operador, const QString &valor)
{
    // The value is trimmed but not escaped, because it is bound to the parameter rather than put
    // into the statement. So any % or _ the user types stays active in a LIKE. Example: Contendo
    // with " ab " gives LIKE :VALOR_PESQUISA and the pattern %ab%.
    const QString v = valor.trimmed();
    const QString param = QLatin1Char(':') + kSearchParam;
    if (operador == QLatin1String("Contendo"))
        return {QStringLiteral("LIKE ") + param, QLatin1Char('%') + v + QLatin1Char('%')};
    if (operador == QLatin1String("Iniciado"))
        return {QStringLiteral("LIKE ") + param, v + QLatin1Char('%')};
    if (operador == QLatin1String("Finalizado"))
        return {QStringLiteral("LIKE ") + param, QLatin1Char('%') + v};
    // These operators are copied into the statement text as they are, so only exact matches of
    // this list are accepted.
    static const QStringList plain = {QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="),
                                      QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")};
    if (plain.contains(operador))
        return {operador + QLatin1Char(' ') + param, v};
    // Only the fixed operator lists reach here; anything else would put
    // arbitrary text into the statement.
    throw std::invalid_argument("unknown search operator: " + operador.toStdString());
}

SearchCondition searchCondition(const QString &column, const QString &operador,
                                const QString &text, CaseMode mode)
{
    // Example: column nome, Upper, Iniciado and text ab give the line WHERE Upper("nome") LIKE
    // :VALOR_PESQUISA and the pattern AB%. Case folding happens before predicate trims.
    QString expr = quoteName(column);
    QString value = text;
    switch (mode) {
    case CaseMode::Upper:
        expr = QStringLiteral("Upper(") + expr + QLatin1Char(')');
        value = value.toUpper();
        break;
    case CaseMode::Lower:
        expr = QStringLiteral("Lower(") + expr + QLatin1Char(')');
        value = value.toLower();
        break;
    case CaseMode::Identical:
        break;
    }
    const Predicate p = predicate(operador, value);
    return {QStringLiteral("WHERE ") + expr + QLatin1Char(' ') + p.comparison, p.pattern};
}

int lastLineContaining(const QStringList &lines, const QString &marker)
{
    // Searching backwards finds the marker lines appended after the wrapped SQL, even if an
    // earlier line also contains a marker.
    for (int i = int(lines.size()) - 1; i >= 0; --i)
        if (lines.at(i).contains(marker))
            return i;
    return -1;
}

bool replaceSearch(QStringList &lines, const QString &condition, const QStringList &extra)
{
    const int where = lastLineContaining(lines, kWhereMarker);
    const int order = lastLineContaining(lines, kOrderByMarker);
    // An ORDER BY marker placed before the WHERE marker also leaves the lines unchanged, since the
    // erase range would be backwards.
    if (where < 0 || order < 0 || order < where)
        return false;
    // Erases from the WHERE marker up to, but not including, the ORDER BY marker. This drops the
    // old marker, the condition and any extra lines. Example: [SELECT, sql, ), W, O] with
    // condition C becomes [SELECT, sql, ), W, C, O].
    lines.erase(lines.begin() + where, lines.begin() + order);
    QStringList inserted{kWhereMarker, condition};
    inserted += extra;
    for (int i = 0; i < inserted.size(); ++i)
        lines.insert(where + i, inserted.at(i));
    return true;
}

bool replaceSort(QStringList &lines, const QString &column)
{
    const int order = lastLineContaining(lines, kOrderByMarker);
    if (order < 0)
        return false;
    // Everything after the marker is removed, so an earlier ORDER BY line is replaced rather than
    // added to.
    lines.erase(lines.begin() + order, lines.end());
    lines << kOrderByMarker << QStringLiteral("ORDER BY ") + quoteName(column);
    return true;
}

QStringList wrapStatement(const QString &sql, const QString &orderField)
{
    // The caller's SQL stays a single element even when it spans several text lines. A blank
    // orderField leaves only the marker, so there is no ORDER BY until replaceSort adds one.
    QStringList lines{QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(")"), kWhereMarker,
                      kOrderByMarker};
    const QString order = orderField.trimmed();
    if (!order.isEmpty())
        lines << QStringLiteral("ORDER BY ") + quoteName(order);
    return lines;
}

QStringList wrapReportStatement(const QString &sql)
{
    // The report layout aliases the subselect as T and starts with no order.
    return {QStringLiteral("SELECT T.*  FROM ("), sql, QStringLiteral(") T "), kWhereMarker, kOrderByMarker};
}

QString toggledOrderStatement(const QString &s, const QString &column)
{
    // Both keywords are located case-insensitively at their first occurrence anywhere in the whole
    // text.
    const QString lower = s.toLower();
    const int wherePos = int(lower.indexOf(QLatin1String("where")));
    const int orderPos = int(lower.indexOf(QLatin1String("order by")));
    // The text minus its final line break.
    const int end = s.endsWith(QLatin1Char('\n')) ? int(s.size()) - 1 : int(s.size());

    QString head;
    if (wherePos >= 0)
        head = s.left(wherePos);
    else if (orderPos >= 0)
        head = s.left(orderPos);
    else
        head = s;

    QString condition;
    bool hasCondition = false;
    if (wherePos >= 0) {
        hasCondition = true;
        // The +6 and the +9 below skip the keyword plus one following character, as in "where "
        // and "order by ".
        const int from = wherePos + 6;
        // With no order by after the where, the condition runs to the end of the text.
        const int to = (orderPos > wherePos) ? orderPos : end;
        condition = from < to ? s.mid(from, to - from) : QString();
    }
    QString order;
    if (orderPos >= 0) {
        const int from = orderPos + 9;
        order = from < end ? s.mid(from, end - from) : QString();
    }

    const QString quoted = quoteName(column);
    QString result = head;
    if (hasCondition)
        result += QStringLiteral(" where ") + condition.trimmed();

    const QString ascending = QStringLiteral(" ASC /* ORDER ASC */");
    const QString descending = QStringLiteral(" DESC /* ORDER DESC */");
    const QString direction =
        s.contains(QStringLiteral(" order by ") + quoted + ascending) ? descending : ascending;
    // order holds the whole tail after "order by ", comment included. It equals the bare quoted
    // name only when the order was written without a direction. Example: a tail of "a" clicked on
    // a drops the order by entirely.
    if (order != quoted)
        result += QStringLiteral(" order by ") + quoted + direction;
    return result;
}

} // namespace novra::lookup
