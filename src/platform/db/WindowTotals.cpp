#include "WindowTotals.h"

#include "SqlTokenizer.h"
#include "TokenWalk.h"

#include <QStringList>

#include <climits>
#include <map>
#include <optional>
#include <vector>

namespace novra::db::detail {

namespace {

bool isName(const Token &t) { return t.kind == TokenKind::Word || t.kind == TokenKind::QuotedIdent; }

// A name as SQLite compares it: without its quotes, case folded.
QString nameKey(const Token &t) { return unquote(t).toUpper(); }

struct WindowCall {
    int begin = 0;         // the function's name
    int end = 0;           // after the window's ")"
    QString call;          // "SUM(t.c)" as written
    QString callId;        // the same, as SQLite compares names
    QStringList keys;      // the partition's "t.k" as written
    QString keysId;
};

// One "SELECT ... FROM (subquery) t" level, tokens [b, e) of the significant
// tokens of the statement.
class Level {
public:
    Level(const QString &sql, const std::vector<Token> &t, int b, int e) : sql_(sql), t_(t), b_(b), e_(e) {}

    std::optional<QString> rewrite()
    {
        int from = -1;
        if (!selectList(from))
            return std::nullopt;
        const int open = from + 1;
        if (open >= e_ || !t_[open].isOp("(") || open + 1 >= e_ || !t_[open + 1].isWord("SELECT"))
            return std::nullopt;
        const int close = matchingParen(t_, open, e_);
        int a = close + 1;
        if (a < e_ && t_[a].isWord("AS"))
            ++a;
        if (close >= e_ || a + 1 != e_ || !isName(t_[a]))
            return std::nullopt;
        alias_ = nameKey(t_[a]);
        // The subquery becomes a table named after the alias: a name of its
        // own that means something else would now mean the table.
        for (int k = open + 1; k < close; ++k)
            if (isName(t_[k]) && (nameKey(t_[k]) == alias_ || nameKey(t_[k]).startsWith(QLatin1String("ORA_WIN_"))))
                return std::nullopt;
        std::vector<WindowCall> calls;
        for (int k = b_ + 1; k < from; ++k) {
            if (!t_[k].isWord("OVER"))
                continue;
            std::optional<WindowCall> w = windowAt(k);
            if (!w)
                return std::nullopt;
            calls.push_back(*w);
            k = w->end - 1;
        }
        if (calls.empty())
            return std::nullopt;
        return written(calls, from, text(a, a + 1), text(open, close + 1));
    }

private:
    // The items up to FROM: no DISTINCT and no subquery among them.
    bool selectList(int &from) const
    {
        int k = b_ + 1;
        if (k >= e_ || t_[k].isWord("DISTINCT") || t_[k].isWord("ALL"))
            return false;
        int depth = 0;
        for (; k < e_; ++k) {
            if (t_[k].isOp("(")) {
                if (k + 1 < e_ && (t_[k + 1].isWord("SELECT") || t_[k + 1].isWord("WITH")))
                    return false;
                ++depth;
            } else if (t_[k].isOp(")")) {
                --depth;
            } else if (depth == 0 && t_[k].isWord("FROM")) {
                from = k;
                return true;
            }
        }
        return false;
    }

    // "alias.column" at k.
    bool column(int k) const
    {
        return k + 2 < e_ && isName(t_[k]) && nameKey(t_[k]) == alias_ && t_[k + 1].isOp(".") && isName(t_[k + 2]);
    }
    QString columnId(int k) const { return alias_ + QLatin1Char('.') + nameKey(t_[k + 2]); }

    // "F(alias.c) OVER ([PARTITION BY alias.k, ...])" around the OVER at over.
    std::optional<WindowCall> windowAt(int over) const
    {
        const int f = over - 6;
        if (f <= b_ || t_[f - 1].isOp(".") || !isAnyWord(t_[f], {"SUM", "COUNT", "MIN", "MAX", "AVG"}) ||
            !t_[f + 1].isOp("(") || !column(f + 2) || !t_[f + 5].isOp(")"))
            return std::nullopt;
        WindowCall w;
        w.begin = f;
        w.call = text(f, over);
        w.callId = t_[f].text.toUpper() + QLatin1Char('(') + columnId(f + 2) + QLatin1Char(')');
        int k = over + 1;
        if (k + 1 >= e_ || !t_[k].isOp("("))
            return std::nullopt;
        ++k;
        if (!t_[k].isOp(")")) {
            if (k + 1 >= e_ || !t_[k].isWord("PARTITION") || !t_[k + 1].isWord("BY"))
                return std::nullopt;
            for (k += 2;; k += 4) {
                if (!column(k) || k + 3 >= e_)
                    return std::nullopt;
                w.keys << text(k, k + 3);
                w.keysId += columnId(k) + QLatin1Char(',');
                if (t_[k + 3].isOp(")"))
                    break;
                if (!t_[k + 3].isOp(","))
                    return std::nullopt;
            }
            k += 3;
        }
        w.end = k + 1;
        return w;
    }

    // The tokens [from, to) with what lies between them.
    QString text(int from, int to) const
    {
        const int a = t_[from].pos, z = t_[to - 1].pos + int(t_[to - 1].text.size());
        return sql_.mid(a, z - a);
    }

    QString written(const std::vector<WindowCall> &calls, int from, const QString &alias, const QString &subquery) const
    {
        struct Group {
            QStringList keys;
            QStringList totals;
            std::map<QString, int> column;   // callId -> S number
        };
        std::vector<Group> groups;
        std::map<QString, int> groupOf;   // keysId -> index
        QString list;
        int cursor = t_[b_].pos + int(t_[b_].text.size());
        for (const WindowCall &w : calls) {
            auto g = groupOf.find(w.keysId);
            if (g == groupOf.end()) {
                g = groupOf.emplace(w.keysId, int(groups.size())).first;
                groups.push_back({w.keys, {}, {}});
            }
            Group &group = groups[g->second];
            auto c = group.column.find(w.callId);
            if (c == group.column.end()) {
                group.totals << w.call;
                c = group.column.emplace(w.callId, int(group.totals.size())).first;
            }
            list += sql_.mid(cursor, t_[w.begin].pos - cursor);
            list += QStringLiteral("ORA_WIN_%1.S%2").arg(g->second + 1).arg(c->second);
            cursor = t_[w.end - 1].pos + 1;
        }
        list += sql_.mid(cursor, t_[from].pos - cursor);

        QString with = QStringLiteral("WITH ") + alias + QStringLiteral(" AS MATERIALIZED ") + subquery;
        QString joins;
        for (size_t g = 0; g < groups.size(); ++g) {
            const QString name = QStringLiteral("ORA_WIN_%1").arg(g + 1);
            QStringList columns, on;
            for (int i = 0; i < groups[g].keys.size(); ++i) {
                columns << QStringLiteral("%1 K%2").arg(groups[g].keys[i]).arg(i + 1);
                on << QStringLiteral("%1.K%2 IS %3").arg(name).arg(i + 1).arg(groups[g].keys[i]);
            }
            for (int i = 0; i < groups[g].totals.size(); ++i)
                columns << QStringLiteral("%1 S%2").arg(groups[g].totals[i]).arg(i + 1);
            with += QStringLiteral(",\n     ") + name + QStringLiteral(" AS (SELECT ") + columns.join(QStringLiteral(", ")) +
                    QStringLiteral(" FROM ") + alias;
            if (!groups[g].keys.isEmpty())
                with += QStringLiteral(" GROUP BY ") + groups[g].keys.join(QStringLiteral(", "));
            with += QLatin1Char(')');
            // The derived table's rows lead; each group is found by its keys.
            joins += QStringLiteral(" CROSS JOIN ") + name;
            if (!on.isEmpty())
                joins += QStringLiteral(" ON ") + on.join(QStringLiteral(" AND "));
        }
        return with + QStringLiteral("\nSELECT") + list + QStringLiteral("FROM ") + alias + joins;
    }

    const QString &sql_;
    const std::vector<Token> &t_;
    const int b_, e_;
    QString alias_;
};

// The SELECT levels that hold a window call, as [SELECT, end) of the
// significant tokens, the last in the text first.
std::vector<std::pair<int, int>> windowLevels(const std::vector<Token> &t)
{
    const int n = int(t.size());
    std::map<int, int, std::greater<>> levels;
    std::vector<int> open;
    for (int k = 0; k < n; ++k) {
        if (t[k].isOp("(")) {
            open.push_back(k);
        } else if (t[k].isOp(")")) {
            if (!open.empty())
                open.pop_back();
        } else if (t[k].isWord("OVER")) {
            auto p = open.rbegin();
            while (p != open.rend() && !(*p + 1 < n && t[*p + 1].isWord("SELECT")))
                ++p;
            if (p != open.rend())
                levels.emplace(*p + 1, -1);
            else if (n > 0 && t[0].isWord("SELECT"))
                levels.emplace(0, n - (t[n - 1].isOp(";") ? 1 : 0));
        }
    }
    std::vector<std::pair<int, int>> out;
    for (auto [b, e] : levels) {
        if (e < 0)   // up to the ")" that closes the "(" before b
            e = matchingParen(t, b - 1, n);
        out.emplace_back(b, e);
    }
    return out;
}

} // namespace

QString windowTotalsAsGroups(const QString &sql)
{
    if (!sql.contains(QLatin1String("OVER"), Qt::CaseInsensitive))
        return sql;
    QString out = sql;
    // Later levels first: a rewrite moves only the text after its start, and
    // an enclosing level is looked at again with its new text.
    int before = INT_MAX;
    for (;;) {
        std::vector<Token> t;
        for (const Token &x : tokenizeSql(out))
            if (!x.isTrivia())
                t.push_back(x);
        bool changed = false;
        for (const auto &[b, e] : windowLevels(t)) {
            if (t[b].pos >= before)
                continue;
            before = t[b].pos;
            if (std::optional<QString> level = Level(out, t, b, e).rewrite()) {
                const int end = t[e - 1].pos + int(t[e - 1].text.size());
                out.replace(t[b].pos, end - t[b].pos, *level);
                changed = true;
                break;
            }
        }
        if (!changed)
            return out;
    }
}

} // namespace novra::db::detail
