/*
 * Translates Oracle SQL into SQLite SQL by walking the tokens with Run, a TokenWalk subclass that
 * supplies the Oracle-specific rewrites. Run rewrites names, division, parameters, ORDER BY null
 * placement and concatenation per range of elements. OracleTranslator::translate tokenizes the
 * text, runs one Run over it, then passes each resulting statement through windowTotalsAsGroups.
 * The static helpers map schema-qualified names to the quoted table names and "__"-joined function
 * names that both the walk and callers use.
 */
#include "OracleTranslator.h"

#include "DatabaseError.h"
#include "SqlParams.h"
#include "SqlTokenizer.h"
#include "TokenWalk.h"
#include "WindowTotals.h"

#include <QSet>

namespace novra::db {

namespace {

using namespace detail;

class Run : TokenWalk {
public:
    Run(const std::vector<Token> &toks, const std::function<bool(const QString &)> &isFunction)
        : TokenWalk(toks), isFunction_(isFunction), decimalOps_(isFunction && isFunction(QStringLiteral("ORA_ADD"))) {}

    QStringList translate() { return translateStatements(QStringLiteral("NOVRA__SET_ROLE")); }

private:
    QString paramText(const Token &t) const override { return QLatin1Char(':') + sqliteParamName(t.text.mid(1)); }
    QString literalColon() const override { return QStringLiteral(":"); }

    // SQLite divides two integers with truncation, so "/" becomes "* 1.0 /" to force real
    // division: 7/2 gives 3.5, not 3. A space is added only on a side that has none, so "a/b"
    // becomes "a * 1.0 / b".
    Elem divideOp(int k, int end) const override
    {
        const bool spaceBefore = k > 0 && t_[k - 1].kind == TokenKind::Space;
        const bool spaceAfter = k + 1 < end && t_[k + 1].kind == TokenKind::Space;
        return {Cls::Arith, (spaceBefore ? QString() : QStringLiteral(" ")) + QStringLiteral("* 1.0 /") +
                                (spaceAfter ? QString() : QStringLiteral(" ")),
                QStringLiteral("/")};
    }

    QString translateRange(int b, int e, bool forceCall) override
    {
        std::vector<Elem> el = elements(b, e, forceCall);
        placeNullsAsOracle(el);
        return assemble(el);
    }

    // Oracle sorts NULL above every value and SQLite below it, so each
    // ORDER BY term of this level that has no NULLS clause of its own gets
    // Oracle's place: last when ascending, first when descending.
    static void placeNullsAsOracle(std::vector<Elem> &el)
    {
        const int n = int(el.size());
        const auto sig = [&](int i) {
            while (i < n && el[i].cls == Cls::Trivia)
                ++i;
            return i;
        };
        const auto word = [&](int i) { return el[i].out.trimmed().toUpper(); };
        // A term holds operands and ASC, DESC or NULLS; any other keyword or
        // operator (a second ORDER BY, LIMIT, UNION, ";") and a window frame
        // end the list.
        static const QSet<QString> termWords = {QStringLiteral("ASC"), QStringLiteral("DESC"), QStringLiteral("NULLS")};
        static const QSet<QString> frameWords = {QStringLiteral("ROWS"), QStringLiteral("RANGE"), QStringLiteral("GROUPS"),
                                                 QStringLiteral("FETCH")};
        // An element ends the term list when the elements run out, or when it is an Other element
        // that is neither a comma nor ASC, DESC or NULLS, or when it is a Unit element naming a
        // window frame or FETCH.
        const auto ends = [&](int k) {
            if (k >= n)
                return true;
            if (el[k].cls == Cls::Other)
                return el[k].out != QLatin1String(",") && !termWords.contains(word(k));
            return el[k].cls == Cls::Unit && frameWords.contains(word(k));
        };
        // The insertions are collected first and applied from the back, so the element indices
        // recorded earlier stay valid.
        std::vector<std::pair<int, QString>> inserts;   // after element, text
        for (int i = 0; i < n; ++i) {
            if (el[i].cls != Cls::Other || word(i) != QLatin1String("ORDER"))
                continue;
            const int by = sig(i + 1);
            if (by >= n || el[by].cls != Cls::Other || word(by) != QLatin1String("BY"))
                continue;
            int last = -1;
            bool hasNulls = false;
            int k = sig(by + 1);
            for (;; k = sig(k + 1)) {
                const bool end = ends(k);
                const bool comma = !end && el[k].cls == Cls::Other && el[k].out == QLatin1String(",");
                if (end || comma) {
                    // Example: "ORDER BY a DESC, b" gets " NULLS FIRST" after DESC and " NULLS
                    // LAST" after b. A term that already holds NULLS is left unchanged.
                    if (last >= 0 && !hasNulls)
                        inserts.emplace_back(last, word(last) == QLatin1String("DESC") ? QStringLiteral(" NULLS FIRST")
                                                                                      : QStringLiteral(" NULLS LAST"));
                    last = -1;
                    hasNulls = false;
                    if (end)
                        break;
                    continue;
                }
                hasNulls = hasNulls || word(k) == QLatin1String("NULLS");
                last = k;
            }
            // Scanning resumes at the element that ended the list, so a following ORDER BY there
            // is still examined.
            i = k - 1;
        }
        for (auto it = inserts.rbegin(); it != inserts.rend(); ++it)
            el.insert(el.begin() + it->first + 1, Elem{Cls::Other, it->second, {}});
    }

    int word(int k, int e, std::vector<Elem> &el, int prevSigTok, bool forceCall) override
    {
        const int kw = keyword(k, e, el);
        if (kw >= 0)
            return kw;
        const QString up = t_[k].text.toUpper();
        const NameChain c = nameChain(k, e, prevSigTok);
        const QStringList &names = c.names;
        const bool star = c.star, afterInto = c.afterInto, call = c.call, allWords = c.allWords;
        int j = c.end;
        // A chain counts as qualified only when it has at least two plain words and the first is
        // one of schemas(), compared in upper case.
        const bool qualified = allWords && names.size() >= 2 &&
                               OracleTranslator::schemas().contains(names.front().toUpper());
        QString s;
        bool needParens = false;
        // The branches are tried in order. Example: NOVRA_VEN.PRODUTO gives "NOVRA_VEN.PRODUTO",
        // NOVRA_VEN.PRODUTO.CODIGO gives "NOVRA_VEN.PRODUTO".CODIGO, and an unqualified SYSDATE
        // not after "." gives SYSDATE().
        if (forceCall && !star && allWords) {
            s = names.size() >= 2 ? OracleTranslator::functionName(names) : t_[k].text;
            needParens = !call;
        } else if (qualified && call) {
            s = OracleTranslator::functionName(names);
        } else if (qualified && !star && !afterInto && isFunction_ && isFunction_(OracleTranslator::functionName(names))) {
            s = OracleTranslator::functionName(names) + QStringLiteral("()");
        } else if (qualified && names.size() == 2) {
            s = OracleTranslator::tableName(names[0], names[1]);
        } else if (qualified && names.size() == 3) {
            s = OracleTranslator::tableName(names[0], names[1]) + QLatin1Char('.') + names[2];
        } else if (allWords && names.size() == 1 && !call &&
                   (up == QLatin1String("SYSDATE") || up == QLatin1String("USER")) &&
                   !(k > 0 && t_[k - 1].isOp("."))) {
            s = up + QStringLiteral("()");
        } else {
            // The tokens are copied as written; with a star, the last two tokens are dropped here
            // and ".*" is added back below.
            for (int p = k; p < j - (star ? 2 : 0); ++p)
                s += t_[p].text;
        }
        if (star)
            s += QStringLiteral(".*");
        if (needParens)
            s += QStringLiteral("()");
        bool complete = true;
        // The element counts as a Unit only when callArguments reports the argument list complete;
        // otherwise it is kept as Other.
        j = callArguments(c, e, s, complete);
        el.push_back({complete ? Cls::Unit : Cls::Other, s, {}});
        return j;
    }

    QString assemble(const std::vector<Elem> &el) const
    {
        return assembleElems(
            el, [](const std::vector<ConcatPart> &parts) {
                QStringList texts;
                for (const ConcatPart &p : parts)
                    texts << p.out;
                return QStringLiteral("ORA_CONCAT(") + texts.join(QStringLiteral(", ")) + QLatin1Char(')');
            },
            decimalOps_);
    }

    // A reference to the translator's function: a Run must not outlive the OracleTranslator that
    // built it, and in translate it lives only for the call.
    const std::function<bool(const QString &)> &isFunction_;
    const bool decimalOps_;
};

} // namespace

OracleTranslator::OracleTranslator(std::function<bool(const QString &)> isFunction)
    : isFunction_(std::move(isFunction))
{
}

QStringList OracleTranslator::translate(const QString &oracleSql) const
{
    const std::vector<Token> toks = tokenizeSql(oracleSql);
    Run run(toks, isFunction_);
    QStringList out = run.translate();
    for (QString &statement : out)
        statement = detail::windowTotalsAsGroups(statement);
    return out;
}

QString OracleTranslator::tableName(const QString &schema, const QString &name)
{
    // Schema and name are upper-cased and quoted as a single identifier, so the dot is part of the
    // table name in SQLite.
    return QLatin1Char('"') + schema.toUpper() + QLatin1Char('.') + name.toUpper() + QLatin1Char('"');
}

QString OracleTranslator::functionName(const QStringList &parts)
{
    // The parts are joined with "__" and upper-cased, so novra.pkg.get becomes NOVRA__PKG__GET.
    return parts.join(QStringLiteral("__")).toUpper();
}

const QStringList &OracleTranslator::schemas()
{
    static const QStringList s = {QStringLiteral("NOVRA"), QStringLiteral("NOVRA_FIS"), QStringLiteral("NOVRA_VEN"),
                                  QStringLiteral("NOVRA_MAT"), QStringLiteral("NOVRA_PCP"), QStringLiteral("NOVRA_PEC"),
                                  QStringLiteral("NOVRA_FIN")};
    return s;
}

} // namespace novra::db
