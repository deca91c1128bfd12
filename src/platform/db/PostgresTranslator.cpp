#include "PostgresTranslator.h"

#include "DatabaseError.h"
#include "DerivedTables.h"
#include "OracleTranslator.h"
#include "SqlTokenizer.h"
#include "TokenWalk.h"

#include <QRegularExpression>

namespace novra::db {

namespace {

using namespace detail;

// Oracle functions whose result is text whatever their argument: an operand
// of "||" that is one of them needs no conversion.
bool returnsText(const QString &upperName)
{
    static const QSet<QString> names = {
        QStringLiteral("TO_CHAR"), QStringLiteral("SUBSTR"), QStringLiteral("LPAD"), QStringLiteral("RPAD"),
        QStringLiteral("TRIM"), QStringLiteral("LTRIM"), QStringLiteral("RTRIM"), QStringLiteral("UPPER"),
        QStringLiteral("LOWER"), QStringLiteral("REPLACE"), QStringLiteral("INITCAP")};
    return names.contains(upperName);
}

// Oracle folds unquoted names to upper case and PostgreSQL to lower case:
// "ATIVO" is Oracle's unquoted ATIVO, which PostgreSQL knows as "ativo".
// Names with a lower-case letter or that no unquoted name could spell stay.
QString foldedName(const QString &quoted)
{
    static const QRegularExpression upper(QStringLiteral("^\"[A-Z][A-Z0-9_$#]*\"$"));
    return upper.match(quoted).hasMatch() ? quoted.toLower() : quoted;
}

QString toText(const QString &expr)
{
    return QStringLiteral("novra.ora_to_char(") + expr + QLatin1Char(')');
}

// Oracle's "||": NULL counts as empty, numbers and dates read as TO_CHAR
// gives them, and an empty result is NULL.
QString concat(const std::vector<ConcatPart> &parts)
{
    QStringList out;
    for (const ConcatPart &p : parts) {
        const QString t = p.out.trimmed();
        out << (p.text || t.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 ? t : toText(t));
    }
    return QStringLiteral("NULLIF(CONCAT(") + out.join(QStringLiteral(", ")) + QStringLiteral("), '')");
}

class Run : TokenWalk {
public:
    Run(const std::vector<Token> &toks, const std::function<bool(const QString &)> &isFunction)
        : TokenWalk(toks), isFunction_(isFunction) {}

    QStringList translate() { return translateStatements(QStringLiteral("novra.set_role")); }

private:
    QString translateRange(int b, int e, bool forceCall) override
    {
        std::vector<Elem> el = elements(b, e, forceCall);
        numericOperands(el);
        aliasSubqueries(el);
        fenceRepeatedScalars(el);
        groupByPositions(el);
        return assembleElems(el, concat, false);
    }

    static bool isBareParam(const Elem &x)
    {
        static const QRegularExpression param(QStringLiteral("^:[\\w$#]+$"));
        return x.cls == Cls::Unit && param.match(x.out).hasMatch();
    }

    static QString keywordOf(const Elem &x)
    {
        return x.cls == Cls::Other ? x.out.trimmed().toUpper() : QString();
    }

    static QString numeric(const QString &s) { return QStringLiteral("CAST(") + s + QStringLiteral(" AS numeric)"); }

    // Oracle divides exactly: 7 / 2 is 3.5 even for integers, so the
    // dividend of every "/" becomes numeric. A parameter added or
    // subtracted is a number, as Oracle converts it (PostgreSQL would take
    // it for a date next to a date).
    static void numericOperands(std::vector<Elem> &el)
    {
        std::vector<int> sig;
        for (int i = 0; i < int(el.size()); ++i)
            if (el[i].cls != Cls::Trivia)
                sig.push_back(i);
        for (size_t n = 1; n < sig.size(); ++n) {
            Elem &op = el[sig[n]];
            Elem &prev = el[sig[n - 1]];
            if (op.cls != Cls::Arith || prev.cls != Cls::Unit)
                continue;
            if (op.op == QLatin1String("/")) {
                prev.out = numeric(prev.out);
                prev.text = false;
            } else if (op.op == QLatin1String("+") || op.op == QLatin1String("-")) {
                if (isBareParam(prev))
                    prev.out = numeric(prev.out);
                if (n + 1 < sig.size() && isBareParam(el[sig[n + 1]]))
                    el[sig[n + 1]].out = numeric(el[sig[n + 1]].out);
            }
        }
    }

    // The units that follow FROM or JOIN: the tables of this level, and
    // with withComma those listed after a comma as well.
    static std::vector<int> tablesOf(const std::vector<Elem> &el, bool withComma)
    {
        std::vector<int> out;
        int prev = -1;
        for (int i = 0; i < int(el.size()); ++i) {
            if (el[i].cls == Cls::Trivia)
                continue;
            const QString before = prev >= 0 ? keywordOf(el[prev]) : QString();
            prev = i;
            if (el[i].cls == Cls::Unit && (before == QLatin1String("FROM") || before == QLatin1String("JOIN") ||
                                           (withComma && before == QLatin1String(","))))
                out.push_back(i);
        }
        return out;
    }

    // Oracle lets a subquery in FROM go without a name; PostgreSQL 15 does not.
    void aliasSubqueries(std::vector<Elem> &el)
    {
        static const QRegularExpression subquery(QStringLiteral("^\\(\\s*(SELECT|WITH)\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
        for (const int i : tablesOf(el, false)) {
            if (!subquery.match(el[i].out).hasMatch())
                continue;
            const int next = sigAfter(el, i);
            if (next < int(el.size()) && el[next].cls == Cls::Unit)
                continue;   // it has its name
            el[i].out += QStringLiteral(" ora_subquery_%1").arg(++subqueries_);
        }
    }

    // PostgreSQL merges a derived table into the query around it and writes
    // each use of its columns as the column's expression: a scalar subquery
    // of its select list named twice outside runs twice per row (EST024's
    // deboned weight of a quarter, four times). OFFSET 0 keeps such a table
    // a step of its own, so the subquery runs once per row.
    static void fenceRepeatedScalars(std::vector<Elem> &el)
    {
        for (const int i : tablesOf(el, true)) {
            const std::optional<ScalarColumns> scalars = scalarColumns(el[i].out);
            const int name = sigAfter(el, i);
            if (!scalars || name >= int(el.size()) || el[name].cls != Cls::Unit)
                continue;
            QString outside;
            for (int k = 0; k < int(el.size()); ++k)
                if (k != i && k != name)
                    outside += el[k].out;
            const QString table = QRegularExpression::escape(el[name].out.trimmed());
            for (const QString &column : scalars->names) {
                const QRegularExpression use(QStringLiteral("\\b%1\\s*\\.\\s*(%2\\b|\\*)")
                                                 .arg(table, QRegularExpression::escape(column)),
                                             QRegularExpression::CaseInsensitiveOption);
                if (outside.count(use) >= 2) {
                    el[i].out.insert(scalars->closing, QStringLiteral(" OFFSET 0"));
                    break;
                }
            }
        }
    }

    // A GROUP BY term holding a parameter is written as the position of
    // the select-list column with the same expression: each parameter
    // occurrence may be numbered on its own, and PostgreSQL would no longer
    // see the two expressions as one.
    static void groupByPositions(std::vector<Elem> &el)
    {
        for (bool again = true; again;) {
            again = false;
            int select = -1, from = -1;
            for (int i = 0; i < int(el.size()) && !again; ++i) {
                const QString k = keywordOf(el[i]);
                if (k == QLatin1String("SELECT")) {
                    select = i;   // each branch of a UNION has its own list
                    from = -1;
                } else if (k == QLatin1String("FROM") && select >= 0 && from < 0) {
                    from = i;
                } else if (k == QLatin1String("GROUP") && from >= 0) {
                    const int by = sigAfter(el, i);
                    if (by < int(el.size()) && keywordOf(el[by]) == QLatin1String("BY"))
                        again = positionOneTerm(el, select, from, by);   // indexes moved: look again
                }
            }
        }
    }

    static int sigAfter(const std::vector<Elem> &el, int i)
    {
        ++i;
        while (i < int(el.size()) && el[i].cls == Cls::Trivia)
            ++i;
        return i;
    }

    // Replaces the first term of the GROUP BY at group that holds a
    // parameter and repeats a column of the select list at select.
    static bool positionOneTerm(std::vector<Elem> &el, int select, int from, int group)
    {
        const int n = int(el.size());
        auto normalized = [&](int first, int to) {   // [first, to)
            QString s;
            for (int i = first; i < to; ++i)
                s += el[i].out;
            return s.simplified();
        };

        // Select-list expressions, without their column names.
        QStringList columns;
        int start = sigAfter(el, select);
        if (start < from && (keywordOf(el[start]) == QLatin1String("DISTINCT") || keywordOf(el[start]) == QLatin1String("ALL")))
            start = sigAfter(el, start);
        for (int i = start; i <= from; ++i) {
            if (i < from && !(el[i].cls == Cls::Other && el[i].out == QLatin1String(",")))
                continue;
            std::vector<int> sig;
            for (int k = start; k < i; ++k)
                if (el[k].cls != Cls::Trivia)
                    sig.push_back(k);
            int end = i;
            if (sig.size() >= 2 && el[sig.back()].cls == Cls::Unit &&
                (el[sig[sig.size() - 2]].cls == Cls::Unit || keywordOf(el[sig[sig.size() - 2]]) == QLatin1String("AS")))
                end = keywordOf(el[sig[sig.size() - 2]]) == QLatin1String("AS") ? sig[sig.size() - 2] : sig.back();
            columns << normalized(start, end);
            start = i + 1;
        }
        // GROUP BY terms up to the next clause.
        static const QRegularExpression param(QStringLiteral(":[\\w$#]"));
        int termStart = group + 1;
        for (int i = group + 1; i <= n; ++i) {
            const bool comma = i < n && el[i].cls == Cls::Other && el[i].out == QLatin1String(",");
            const bool end = i == n || (el[i].cls == Cls::Other && !comma);
            if (!comma && !end)
                continue;
            const QString term = normalized(termStart, i);
            const int column = int(columns.indexOf(term));
            if (column >= 0 && param.match(term).hasMatch()) {
                int first = termStart;
                while (first < i && el[first].cls == Cls::Trivia)
                    ++first;
                int last = i;
                while (last > first && el[last - 1].cls == Cls::Trivia)
                    --last;
                el[first] = Elem{Cls::Unit, QString::number(column + 1), {}};
                el.erase(el.begin() + first + 1, el.begin() + last);
                return true;
            }
            if (end)
                break;
            termStart = i + 1;
        }
        return false;
    }

    // Argument ranges of the list whose "(" is at open and ")" at close.
    std::vector<std::pair<int, int>> arguments(int open, int close) const
    {
        std::vector<std::pair<int, int>> args;
        int depth = 0, start = open + 1;
        for (int k = open + 1; k < close; ++k) {
            if (t_[k].isOp("("))
                ++depth;
            else if (t_[k].isOp(")"))
                --depth;
            else if (depth == 0 && t_[k].isOp(",")) {
                args.emplace_back(start, k);
                start = k + 1;
            }
        }
        if (start < close || !args.empty())
            args.emplace_back(start, close);
        return args;
    }

    QString argument(const std::pair<int, int> &a) { return translateRange(a.first, a.second, false).trimmed(); }

    // Whether [b, e) is one operand that needs no parentheses.
    bool singleOperand(int b, int e) const
    {
        const std::vector<int> sig = significant(b, e);
        if (sig.size() <= 1)
            return true;
        int k = sig[0];
        if (t_[k].isOp("("))
            return matchParen(k, e) == sig.back();
        if (!isChainPart(k))
            return false;
        while (k + 2 < e && t_[k + 1].isOp(".") && isChainPart(k + 2))
            k += 2;
        const int next = nextSig(k, e);
        return next == sig.back() + 1 || (t_[next].isOp("(") && matchParen(next, e) == sig.back());
    }

    // Whether [b, e) is text in Oracle: a literal, a text function or a "||".
    bool isText(int b, int e) const
    {
        const std::vector<int> sig = significant(b, e);
        if (sig.empty())
            return false;
        if (sig.size() == 1)
            return t_[sig[0]].kind == TokenKind::String && t_[sig[0]].text != QLatin1String("''");
        int depth = 0;
        for (int k : sig) {
            if (t_[k].isOp("("))
                ++depth;
            else if (t_[k].isOp(")"))
                --depth;
            else if (depth == 0 && t_[k].isOp("||"))
                return true;
        }
        return t_[sig[0]].kind == TokenKind::Word && returnsText(t_[sig[0]].text.toUpper()) && singleOperand(b, e);
    }

    bool isLiteral(int b, int e) const
    {
        const std::vector<int> sig = significant(b, e);
        if (sig.size() == 2 && t_[sig[0]].isOp("-") && t_[sig[1]].kind == TokenKind::Number)
            return true;
        return sig.size() == 1 && (t_[sig[0]].kind == TokenKind::Number ||
                                   (t_[sig[0]].kind == TokenKind::String && closedQuote(t_[sig[0]].text)));
    }

    bool isNull(int b, int e) const
    {
        const std::vector<int> sig = significant(b, e);
        return sig.size() == 1 && (t_[sig[0]].isWord("NULL") || t_[sig[0]].text == QLatin1String("''"));
    }

    // DECODE(e, s1, r1, ..., d): NULL matches NULL; the result takes the
    // type of the first result, so with a text first result the others are
    // converted as Oracle converts them.
    QString decode(const std::vector<std::pair<int, int>> &args)
    {
        QString expr = argument(args[0]);
        if (!singleOperand(args[0].first, args[0].second))
            expr = QLatin1Char('(') + expr + QLatin1Char(')');
        const bool textResult = isText(args[2].first, args[2].second);
        auto result = [&](const std::pair<int, int> &a) {
            const QString r = argument(a);
            return textResult && !isText(a.first, a.second) && !isNull(a.first, a.second) ? toText(r) : r;
        };
        QString s = QStringLiteral("CASE");
        size_t i = 1;
        for (; i + 1 < args.size(); i += 2) {
            const auto &search = args[i];
            QString cond;
            if (isNull(search.first, search.second))
                cond = expr + QStringLiteral(" IS NULL");
            else if (isLiteral(search.first, search.second))
                cond = expr + QStringLiteral(" = ") + argument(search);
            else
                cond = expr + QStringLiteral(" IS NOT DISTINCT FROM ") + argument(search);
            s += QStringLiteral(" WHEN ") + cond + QStringLiteral(" THEN ") + result(args[i + 1]);
        }
        if (i < args.size())
            s += QStringLiteral(" ELSE ") + result(args[i]);
        return s + QStringLiteral(" END");
    }

    // The Oracle built-ins that are rewritten; empty when the call stays.
    QString builtin(const QString &up, int open, int close, bool &text)
    {
        const auto args = arguments(open, close);
        auto joined = [&](const QString &name, bool dateParam) {
            QStringList out;
            for (size_t i = 0; i < args.size(); ++i) {
                const QString a = argument(args[i]);
                const std::vector<int> sig = significant(args[i].first, args[i].second);
                // A parameter alone has no type of its own; TRUNC's is a date.
                const bool param = sig.size() == 1 && t_[sig[0]].kind == TokenKind::Param;
                out << (dateParam && i == 0 && param ? QStringLiteral("CAST(") + a + QStringLiteral(" AS oracle.date)") : a);
            }
            return name + QLatin1Char('(') + out.join(QStringLiteral(", ")) + QLatin1Char(')');
        };
        if (up == QLatin1String("DECODE") && args.size() >= 3) {
            text = isText(args[2].first, args[2].second);
            return decode(args);
        }
        if (up == QLatin1String("NVL") && args.size() == 2)
            return joined(QStringLiteral("COALESCE"), false);
        if (up == QLatin1String("TO_CHAR") && !args.empty()) {
            text = true;
            return joined(QStringLiteral("novra.ora_to_char"), false);
        }
        if (up == QLatin1String("TRUNC") && !args.empty())
            return joined(QStringLiteral("novra.ora_trunc"), true);
        if (up == QLatin1String("TO_NUMBER") && args.size() == 1)
            return joined(QStringLiteral("novra.to_number_nls"), false);
        if (up == QLatin1String("RAISE_APPLICATION_ERROR"))
            return joined(QStringLiteral("novra.raise_application_error"), false);
        // Oracle has no empty text: what trims or cuts down to nothing is NULL.
        static const QSet<QString> emptiable = {QStringLiteral("TRIM"), QStringLiteral("LTRIM"), QStringLiteral("RTRIM"),
                                                QStringLiteral("SUBSTR"), QStringLiteral("REPLACE"), QStringLiteral("LPAD"),
                                                QStringLiteral("RPAD")};
        if (emptiable.contains(up) && !args.empty()) {
            text = true;
            QString call = joined(up, false);
            if (up == QLatin1String("REPLACE") && args.size() == 2)   // Oracle's two-argument form removes
                call.insert(call.size() - 1, QStringLiteral(", ''"));
            return QStringLiteral("NULLIF(") + call + QStringLiteral(", '')");
        }
        return {};
    }

    // The stock age "(TRUNC(SYSDATE) - TRUNC(d)) BETWEEN lo AND hi" as the
    // range on d it means, which the planner estimates and indexes:
    // TRUNC(d) >= x <=> d >= CEIL(x) and TRUNC(d) <= y <=> d < FLOOR(y) + 1,
    // so d >= today - FLOOR(hi) days and d < today - (CEIL(lo) - 1) days.
    // A NULL bound or date leaves each half unknown, as before. Only on a
    // plant that has novra.ora_day_start.
    int condition(int k, int b, int e, std::vector<Elem> &el) override
    {
        if (!isFunction_ || !isFunction_(QStringLiteral("NOVRA.ORA_DAY_START")))
            return -1;
        const auto r = dayAgeRange(k, b, e);
        if (!r)
            return -1;
        const QString column = translateRange(r->column, r->columnEnd, false).trimmed();
        auto dayStart = [](const QString &days) {
            return QStringLiteral("novra.ora_day_start(CAST(:") + PostgresTranslator::todayParam() +
                   QStringLiteral(" AS timestamp), ") + days + QLatin1Char(')');
        };
        auto bound = [&](int first, int end) { return numeric(translateRange(first, end, false).trimmed()); };
        el.push_back({Cls::Unit,
                      QStringLiteral("(") + column + QStringLiteral(" >= ") +
                          dayStart(QStringLiteral("FLOOR(") + bound(r->high, r->highEnd) + QLatin1Char(')')) +
                          QStringLiteral(" AND ") + column + QStringLiteral(" < ") +
                          dayStart(QStringLiteral("CEIL(") + bound(r->low, r->lowEnd) + QStringLiteral(") - 1")) +
                          QLatin1Char(')'),
                      {}});
        return r->end;
    }

    int word(int k, int e, std::vector<Elem> &el, int prevSigTok, bool forceCall) override
    {
        const int kw = keyword(k, e, el);
        if (kw >= 0)
            return kw;
        const Token &t = t_[k];
        const QString up = t.text.toUpper();
        const NameChain c = nameChain(k, e, prevSigTok);
        const QStringList &names = c.names;
        int j = c.end;
        const bool afterDot = k > 0 && t_[k - 1].isOp(".");
        const bool qualified = c.allWords && names.size() >= 2 &&
                               OracleTranslator::schemas().contains(names.front().toUpper());
        const QString session = qualified ? PostgresTranslator::sessionTable(names[0], names[1]) : QString();
        bool text = false;
        QString s;
        bool needParens = false;
        if (c.call && c.allWords && names.size() == 1 && !afterDot) {
            const int close = matchParen(c.after, e);
            if (close < e) {
                s = builtin(up, c.after, close, text);
                if (!s.isEmpty()) {
                    el.push_back({Cls::Unit, s, {}, text});
                    return close + 1;
                }
            }
            text = returnsText(up);
        }
        if (forceCall && !c.star && c.allWords) {
            s = names.size() >= 2 ? PostgresTranslator::functionName(names) : t.text;
            needParens = !c.call;
        } else if (qualified && c.call) {
            s = PostgresTranslator::functionName(names);
        } else if (qualified && !session.isEmpty() && names.size() <= 3) {
            s = session + (names.size() == 3 ? QLatin1Char('.') + names[2] : QString());
        } else if (qualified && !c.star && !c.afterInto && isFunction_ &&
                   isFunction_(PostgresTranslator::functionName(names).toUpper())) {
            s = PostgresTranslator::functionName(names) + QStringLiteral("()");
        } else if (c.allWords && names.size() == 1 && !c.call && !afterDot && up == QLatin1String("SYSDATE")) {
            s = QStringLiteral("oracle.sysdate()");
        } else if (c.allWords && names.size() == 1 && !c.call && !afterDot && up == QLatin1String("USER")) {
            s = QStringLiteral("novra.ora_user()");
            text = true;
        } else {
            for (int p = k; p < j - (c.star ? 2 : 0); ++p)
                s += t_[p].kind == TokenKind::QuotedIdent ? foldedName(t_[p].text) : t_[p].text;
        }
        if (c.star)
            s += QStringLiteral(".*");
        if (needParens)
            s += QStringLiteral("()");
        bool complete = true;
        j = callArguments(c, e, s, complete);
        // An analytic call and its window are one operand.
        const int over = nextSig(j - 1, e);
        if (c.call && complete && over < e && t_[over].isWord("OVER")) {
            const int open = nextSig(over, e);
            if (open < e && t_[open].isOp("(")) {
                const int close = matchParen(open, e);
                for (int p = j; p < open; ++p)
                    s += t_[p].text;
                s += QStringLiteral("(") + translateRange(open + 1, close, false);
                if (close < e)
                    s += QLatin1Char(')');
                complete = close < e;
                j = close + 1;
            }
        }
        el.push_back({complete ? Cls::Unit : Cls::Other, s, {}, complete && text});
        return j;
    }

    const std::function<bool(const QString &)> &isFunction_;
    int subqueries_ = 0;
};

} // namespace

PostgresTranslator::PostgresTranslator(std::function<bool(const QString &)> isFunction)
    : isFunction_(std::move(isFunction))
{
}

QStringList PostgresTranslator::translate(const QString &oracleSql) const
{
    const std::vector<Token> toks = tokenizeSql(oracleSql);
    Run run(toks, isFunction_);
    return run.translate();
}

QString PostgresTranslator::functionName(const QStringList &parts)
{
    if (parts.size() < 2)
        return parts.join(QString());
    return parts.front().toLower() + QLatin1Char('.') + parts.mid(1).join(QStringLiteral("__")).toLower();
}

const QString &PostgresTranslator::todayParam()
{
    // '#' cannot start an Oracle name, so no statement of ours binds it.
    static const QString name = QStringLiteral("#HOJE");
    return name;
}

QString PostgresTranslator::sessionTable(const QString &schema, const QString &name)
{
    const QString s = schema.toUpper(), n = name.toUpper();
    if ((s == QLatin1String("NOVRA") && (n == QLatin1String("NOVRA_SESSION") || n == QLatin1String("CLAUSULA_IN"))) ||
        (s == QLatin1String("NOVRA_FIS") && n == QLatin1String("INCONSISTENCIA_CONTABILIZACAO")))
        return QStringLiteral("pg_temp.") + n.toLower();
    return {};
}

} // namespace novra::db
