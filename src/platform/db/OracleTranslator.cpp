#include "OracleTranslator.h"

#include "DatabaseError.h"
#include "SqlParams.h"
#include "SqlTokenizer.h"

#include <QSet>

namespace novra::db {

namespace {

// Words that end an arithmetic run and never start a name or a call. A word
// missing here only matters next to "||": it would be taken as an operand.
const QSet<QString> &keywords()
{
    static const QSet<QString> k = {
        QStringLiteral("SELECT"), QStringLiteral("FROM"), QStringLiteral("WHERE"), QStringLiteral("AND"),
        QStringLiteral("OR"), QStringLiteral("NOT"), QStringLiteral("IN"), QStringLiteral("IS"),
        QStringLiteral("LIKE"), QStringLiteral("BETWEEN"), QStringLiteral("AS"), QStringLiteral("ON"),
        QStringLiteral("JOIN"), QStringLiteral("LEFT"), QStringLiteral("RIGHT"), QStringLiteral("INNER"),
        QStringLiteral("OUTER"), QStringLiteral("FULL"), QStringLiteral("CROSS"), QStringLiteral("GROUP"),
        QStringLiteral("ORDER"), QStringLiteral("BY"), QStringLiteral("HAVING"), QStringLiteral("UNION"),
        QStringLiteral("ALL"), QStringLiteral("MINUS"), QStringLiteral("INTERSECT"), QStringLiteral("EXCEPT"),
        QStringLiteral("DISTINCT"), QStringLiteral("INTO"), QStringLiteral("VALUES"), QStringLiteral("SET"),
        QStringLiteral("UPDATE"), QStringLiteral("DELETE"), QStringLiteral("INSERT"), QStringLiteral("WITH"),
        QStringLiteral("ASC"), QStringLiteral("DESC"), QStringLiteral("CASE"), QStringLiteral("WHEN"),
        QStringLiteral("THEN"), QStringLiteral("ELSE"), QStringLiteral("END"), QStringLiteral("EXISTS"),
        QStringLiteral("ANY"), QStringLiteral("SOME"), QStringLiteral("ESCAPE"), QStringLiteral("PRIOR"),
        QStringLiteral("CONNECT"), QStringLiteral("START"), QStringLiteral("NULLS"), QStringLiteral("OVER"),
        QStringLiteral("PARTITION"), QStringLiteral("BEGIN"), QStringLiteral("RETURNING"), QStringLiteral("FOR"),
        QStringLiteral("OF"), QStringLiteral("USING"), QStringLiteral("MERGE"), QStringLiteral("TABLE"),
        QStringLiteral("DEFAULT"), QStringLiteral("DECLARE"), QStringLiteral("IDENTIFIED"),
        QStringLiteral("LIMIT"), QStringLiteral("OFFSET"), QStringLiteral("NATURAL")};
    return k;
}

QString sqlQuote(const QString &s)
{
    QString t = s;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// Whether a quoted token ends with its closing quote.
bool closedQuote(const QString &t)
{
    if (t.isEmpty())
        return false;
    const QChar q = t.at(0);
    int i = 1;
    while (i < t.size()) {
        if (t.at(i) == q) {
            if (i + 1 < t.size() && t.at(i + 1) == q) {
                i += 2;
                continue;
            }
            return i == t.size() - 1;
        }
        ++i;
    }
    return false;
}

QString unquote(const Token &t)
{
    if ((t.kind == TokenKind::String || t.kind == TokenKind::QuotedIdent) && t.text.size() >= 2) {
        const QChar q = t.text.at(0);
        QString inner = t.text.mid(1, t.text.size() - 2);
        inner.replace(QString(2, q), QString(q));
        return inner;
    }
    return t.text;
}

enum class Cls { Trivia, Unit, Arith, Other };

struct Elem {
    Cls cls;
    QString out;
    QString op;     // for Arith: "+", "-", "*", "/", "||"
};

class Run {
public:
    Run(const std::vector<Token> &toks, const std::function<bool(const QString &)> &isFunction)
        : t_(toks), isFunction_(isFunction), decimalOps_(isFunction && isFunction(QStringLiteral("ORA_ADD"))) {}

    QStringList translate()
    {
        const int n = int(t_.size());
        const int f = nextSig(-1, n);
        if (f >= n)
            return {};
        QStringList out;
        if (t_[f].isWord("BEGIN")) {
            int e = prevSig(n, f);
            if (e > f && t_[e].isOp(";"))
                e = prevSig(e, f);
            int bodyEnd = (e > f && t_[e].isWord("END")) ? e : n;
            for (const auto &[b, en] : split(f + 1, bodyEnd))
                appendStatement(out, b, en, true);
        } else {
            for (const auto &[b, en] : split(0, n))
                appendStatement(out, b, en, false);
        }
        return out;
    }

private:
    int nextSig(int i, int end) const
    {
        ++i;
        while (i < end && t_[i].isTrivia())
            ++i;
        return i;
    }
    int prevSig(int i, int begin) const
    {
        --i;
        while (i > begin && t_[i].isTrivia())
            --i;
        return i;
    }

    // Index of the ")" matching the "(" at i, or end when unbalanced.
    int matchParen(int i, int end) const
    {
        int depth = 0;
        for (int k = i; k < end; ++k) {
            if (t_[k].isOp("("))
                ++depth;
            else if (t_[k].isOp(")") && --depth == 0)
                return k;
        }
        return end;
    }

    int matchCase(int i, int end) const
    {
        int depth = 0;
        for (int k = i; k < end; ++k) {
            if (t_[k].isWord("CASE"))
                ++depth;
            else if (t_[k].isWord("END") && --depth == 0)
                return k;
        }
        return end;
    }

    std::vector<std::pair<int, int>> split(int b, int e) const
    {
        std::vector<std::pair<int, int>> parts;
        int depth = 0, start = b;
        for (int k = b; k < e; ++k) {
            if (t_[k].isOp("("))
                ++depth;
            else if (t_[k].isOp(")") && depth > 0)
                --depth;
            else if (depth == 0 && t_[k].isOp(";")) {
                parts.emplace_back(start, k);
                start = k + 1;
            }
        }
        parts.emplace_back(start, e);
        return parts;
    }

    void appendStatement(QStringList &out, int b, int e, bool inBlock)
    {
        std::vector<int> sig;
        for (int k = b; k < e; ++k)
            if (!t_[k].isTrivia())
                sig.push_back(k);
        if (sig.empty())
            return;
        const Token &first = t_[sig[0]];
        if (isSetRole(sig)) {
            out << setRole(sig);
            return;
        }
        if (inBlock && sig.size() == 1 && first.isWord("NULL"))
            return; // PL/SQL's empty statement
        // Only flat blocks of statements and calls are run; a stray END
        // would even commit on SQLite, so control flow is refused plainly.
        static const char *const plsql[] = {"BEGIN", "END", "DECLARE", "IF", "LOOP", "FOR", "WHILE", "EXCEPTION", "ELSIF"};
        for (const char *w : plsql)
            if (inBlock && first.isWord(w))
                throw DatabaseError(QStringLiteral("Unsupported PL/SQL in block: %1").arg(first.text));
        if (inBlock && isProcedureCall(sig)) {
            out << QStringLiteral("SELECT ") + translateRange(sig.front(), sig.back() + 1, true);
            return;
        }
        deleteFix_ = -1;
        if (first.isWord("DELETE") && (sig.size() < 2 || !t_[sig[1]].isWord("FROM")))
            deleteFix_ = sig[0];
        // Drop surrounding white space tokens (never text of a literal).
        while (t_[b].kind == TokenKind::Space)
            ++b;
        while (t_[e - 1].kind == TokenKind::Space)
            --e;
        out << translateRange(b, e, false);
    }

    // "SET ROLE role [IDENTIFIED BY password]" with a plain role name and a
    // one-token password; anything else is left to fail as it would.
    bool isSetRole(const std::vector<int> &sig) const
    {
        if (sig.size() < 3 || !t_[sig[0]].isWord("SET") || !t_[sig[1]].isWord("ROLE"))
            return false;
        const Token &role = t_[sig[2]];
        if (role.kind != TokenKind::Word && !(role.kind == TokenKind::QuotedIdent && closedQuote(role.text)))
            return false;
        if (sig.size() == 3)
            return true;
        if (sig.size() < 6 || !t_[sig[3]].isWord("IDENTIFIED") || !t_[sig[4]].isWord("BY"))
            return false;
        const Token &pwd = t_[sig[5]];
        if (pwd.kind == TokenKind::String || pwd.kind == TokenKind::QuotedIdent)
            return sig.size() == 6 && closedQuote(pwd.text);
        // Letters and digits written together ("1AB2" is a number and a word).
        for (size_t i = 5; i < sig.size(); ++i) {
            const Token &t = t_[sig[i]];
            if ((t.kind != TokenKind::Word && t.kind != TokenKind::Number) || (i > 5 && sig[i] != sig[i - 1] + 1))
                return false;
        }
        return true;
    }

    QString setRole(const std::vector<int> &sig) const
    {
        const Token &roleTok = t_[sig[2]];
        const QString role = roleTok.kind == TokenKind::QuotedIdent ? unquote(roleTok) : roleTok.text.toUpper();
        QString pwd = QStringLiteral("NULL");
        if (sig.size() > 3) {
            pwd.clear();
            for (size_t i = 5; i < sig.size(); ++i)
                pwd += unquote(t_[sig[i]]);
            pwd = sqlQuote(pwd);
        }
        return QStringLiteral("SELECT NOVRA__SET_ROLE(%1, %2)").arg(sqlQuote(role), pwd);
    }

    bool isChainPart(int k) const
    {
        return k < int(t_.size()) && (t_[k].kind == TokenKind::Word || t_[k].kind == TokenKind::QuotedIdent);
    }

    bool isProcedureCall(const std::vector<int> &sig) const
    {
        const Token &f = t_[sig[0]];
        if (f.kind != TokenKind::Word || keywords().contains(f.text.toUpper()))
            return false;
        size_t s = 1;
        while (s + 1 < sig.size() && t_[sig[s]].isOp(".") && isChainPart(sig[s + 1]))
            s += 2;
        if (s == sig.size())
            return true;
        if (t_[sig[s]].isOp("(")) {
            const int close = matchParen(sig[s], int(t_.size()));
            return close == sig.back();
        }
        return false;
    }

    // '' is NULL; keep it apart from a neighbouring word or number.
    QString emptyLiteral(int k) const
    {
        auto sticks = [this](int i) {
            return i >= 0 && i < int(t_.size()) &&
                   (t_[i].kind == TokenKind::Word || t_[i].kind == TokenKind::Number || t_[i].kind == TokenKind::Param);
        };
        return (sticks(k - 1) ? QStringLiteral(" ") : QString()) + QStringLiteral("NULL") +
               (sticks(k + 1) ? QStringLiteral(" ") : QString());
    }

    Elem divideOp(int k, int end) const
    {
        const bool spaceBefore = k > 0 && t_[k - 1].kind == TokenKind::Space;
        const bool spaceAfter = k + 1 < end && t_[k + 1].kind == TokenKind::Space;
        return {Cls::Arith, (spaceBefore ? QString() : QStringLiteral(" ")) + QStringLiteral("* 1.0 /") +
                                (spaceAfter ? QString() : QStringLiteral(" ")),
                QStringLiteral("/")};
    }

    // Translates tokens [b, e). forceCall turns a name at b into a call.
    QString translateRange(int b, int e, bool forceCall)
    {
        // Each parenthesis or CASE level recurses once; bound the depth.
        if (++depth_ > kMaxDepth)
            throw DatabaseError(QStringLiteral("SQL statement nested too deeply"));
        struct Leave {
            int &d;
            ~Leave() { --d; }
        } leave{depth_};
        std::vector<Elem> el;
        int prevSigTok = -1;
        int k = b;
        while (k < e) {
            const Token &t = t_[k];
            const int start = k;
            switch (t.kind) {
            case TokenKind::Space:
            case TokenKind::Comment:
                el.push_back({Cls::Trivia, t.text, {}});
                ++k;
                break;
            case TokenKind::String:
                // An unterminated literal runs to the end: nothing may be
                // written after it, so it never becomes an operand.
                el.push_back({closedQuote(t.text) ? Cls::Unit : Cls::Other,
                              t.text == QLatin1String("''") ? emptyLiteral(k) : t.text, {}});
                ++k;
                break;
            case TokenKind::Number:
                el.push_back({Cls::Unit, t.text, {}});
                ++k;
                break;
            case TokenKind::Param:
                el.push_back({Cls::Unit, QLatin1Char(':') + sqliteParamName(t.text.mid(1)), {}});
                ++k;
                break;
            case TokenKind::DoubleColon:
                el.push_back({Cls::Other, QStringLiteral(":"), {}});
                ++k;
                break;
            case TokenKind::Op:
                if (t.isOp("(")) {
                    const int close = matchParen(k, e);
                    QString s = QStringLiteral("(") + translateRange(k + 1, close, false);
                    if (close < e)
                        s += QLatin1Char(')');
                    el.push_back({close < e ? Cls::Unit : Cls::Other, s, {}});
                    k = close + 1;
                } else if (t.isOp("||") || t.isOp("+") || t.isOp("-") || t.isOp("*")) {
                    el.push_back({Cls::Arith, t.text, t.text});
                    ++k;
                } else if (t.isOp("/")) {
                    el.push_back(divideOp(k, e));
                    ++k;
                } else {
                    el.push_back({Cls::Other, t.text, {}});
                    ++k;
                }
                break;
            case TokenKind::Word:
            case TokenKind::QuotedIdent:
                k = word(k, e, el, prevSigTok, forceCall && start == b);
                break;
            }
            prevSigTok = t.isTrivia() ? prevSigTok : start;
        }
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
        const auto ends = [&](int k) {
            if (k >= n)
                return true;
            if (el[k].cls == Cls::Other)
                return el[k].out != QLatin1String(",") && !termWords.contains(word(k));
            return el[k].cls == Cls::Unit && frameWords.contains(word(k));
        };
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
            i = k - 1;
        }
        for (auto it = inserts.rbegin(); it != inserts.rend(); ++it)
            el.insert(el.begin() + it->first + 1, Elem{Cls::Other, it->second, {}});
    }

    int word(int k, int e, std::vector<Elem> &el, int prevSigTok, bool forceCall)
    {
        const Token &t = t_[k];
        const QString up = t.text.toUpper();
        if (t.kind == TokenKind::Word && keywords().contains(up)) {
            if (up == QLatin1String("CASE")) {
                const int end = matchCase(k, e);
                QString s = t.text + translateRange(k + 1, end, false);
                if (end < e)
                    s += t_[end].text;
                el.push_back({end < e ? Cls::Unit : Cls::Other, s, {}});
                return end + 1;
            }
            QString s = up == QLatin1String("MINUS") ? QStringLiteral("EXCEPT") : t.text;
            if (k == deleteFix_)
                s += QStringLiteral(" FROM");
            el.push_back({Cls::Other, s, {}});
            return k + 1;
        }
        if (t.kind == TokenKind::Word && up == QLatin1String("NULL")) {
            el.push_back({Cls::Unit, t.text, {}});
            return k + 1;
        }
        // A name chain: part(.part)* with an optional ".*".
        std::vector<int> parts{k};
        int j = k + 1;
        while (j + 1 < e && t_[j].isOp(".") && isChainPart(j + 1)) {
            parts.push_back(j + 1);
            j += 2;
        }
        bool star = false;
        if (j + 1 < e && t_[j].isOp(".") && t_[j + 1].isOp("*")) {
            star = true;
            j += 2;
        }
        const bool afterInto = prevSigTok >= 0 && t_[prevSigTok].isWord("INTO");
        const int after = nextSig(j - 1, e);
        const bool call = !star && !afterInto && after < e && t_[after].isOp("(");

        QStringList names;
        bool allWords = true;
        for (int p : parts) {
            names << t_[p].text;
            allWords = allWords && t_[p].kind == TokenKind::Word;
        }
        const bool qualified = allWords && names.size() >= 2 &&
                               OracleTranslator::schemas().contains(names.front().toUpper());
        QString s;
        bool needParens = false;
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
            for (int p = k; p < j - (star ? 2 : 0); ++p)
                s += t_[p].text;
        }
        if (star)
            s += QStringLiteral(".*");
        if (needParens)
            s += QStringLiteral("()");
        bool complete = true;
        if (call) {
            // The call's argument list belongs to the same operand.
            for (int p = j; p < after; ++p)
                s += t_[p].text;
            const int close = matchParen(after, e);
            s += QStringLiteral("(") + translateRange(after + 1, close, false);
            if (close < e)
                s += QLatin1Char(')');
            complete = close < e;
            j = close + 1;
        }
        const Token &lastPart = t_[parts.back()];
        if (lastPart.kind == TokenKind::QuotedIdent && !closedQuote(lastPart.text))
            complete = false;
        el.push_back({complete ? Cls::Unit : Cls::Other, s, {}});
        return j;
    }

    // Joins elements back into text; a run of operands joined by "||" (and
    // + - * /) is rewritten with ORA_CONCAT, keeping Oracle's precedence:
    // * and / bind tighter, + - and || are equal and left-associative.
    // Where the connection has them, + and - become ORA_ADD and ORA_SUB,
    // the database's decimal arithmetic (Oracle's NUMBER is decimal).
    QString assemble(const std::vector<Elem> &el) const
    {
        const int n = int(el.size());
        auto next = [&](int i) {
            ++i;
            while (i < n && el[i].cls == Cls::Trivia)
                ++i;
            return i;
        };
        auto isSign = [&](int i) {
            return i < n && el[i].cls == Cls::Arith && (el[i].op == QLatin1String("+") || el[i].op == QLatin1String("-"));
        };
        // Returns the index of the last element of the operand starting at i, or -1.
        auto operand = [&](int i) -> int {
            while (isSign(i))
                i = next(i);
            if (i >= n || el[i].cls != Cls::Unit)
                return -1;
            int last = i;
            for (;;) {
                const int m = next(last);
                if (m >= n || el[m].cls != Cls::Arith || (el[m].op != QLatin1String("*") && el[m].op != QLatin1String("/")))
                    break;
                int u = next(m);
                while (isSign(u))
                    u = next(u);
                if (u >= n || el[u].cls != Cls::Unit)
                    break;
                last = u;
            }
            return last;
        };
        auto text = [&](int from, int to) {
            QString s;
            for (int i = from; i <= to; ++i)
                s += el[i].out;
            return s;
        };

        QString out;
        int i = 0;
        while (i < n) {
            const bool canStart = el[i].cls == Cls::Unit || isSign(i);
            const int last0 = canStart ? operand(i) : -1;
            if (last0 < 0) {
                out += el[i].out;
                ++i;
                continue;
            }
            struct Step {
                int op, first, last;
            };
            std::vector<Step> steps;
            bool hasConcat = false;
            int last = last0;
            for (;;) {
                const int m = next(last);
                if (m >= n || el[m].cls != Cls::Arith || el[m].op == QLatin1String("*") || el[m].op == QLatin1String("/"))
                    break;
                const int f = next(m);
                const int l = operand(f);
                if (l < 0)
                    break;
                steps.push_back({m, f, l});
                hasConcat = hasConcat || el[m].op == QLatin1String("||");
                last = l;
            }
            if (!hasConcat && (!decimalOps_ || steps.empty())) {
                out += text(i, last);
                i = last + 1;
                continue;
            }
            QString acc = text(i, last0);
            QStringList parts;
            bool inConcat = false;
            int prevLast = last0;
            for (const Step &s : steps) {
                if (el[s.op].op == QLatin1String("||")) {
                    if (!inConcat) {
                        parts = QStringList{acc};
                        inConcat = true;
                    }
                    parts << text(s.first, s.last);
                } else {
                    if (inConcat) {
                        acc = QStringLiteral("ORA_CONCAT(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
                        inConcat = false;
                    }
                    if (decimalOps_)
                        acc = (el[s.op].op == QLatin1String("+") ? QStringLiteral("ORA_ADD(") : QStringLiteral("ORA_SUB(")) + acc +
                              QStringLiteral(", ") + text(s.first, s.last) + QLatin1Char(')');
                    else
                        acc += text(prevLast + 1, s.last);
                }
                prevLast = s.last;
            }
            if (inConcat)
                acc = QStringLiteral("ORA_CONCAT(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
            out += acc;
            i = last + 1;
        }
        return out;
    }

    const std::vector<Token> &t_;
    const std::function<bool(const QString &)> &isFunction_;
    const bool decimalOps_;
    int deleteFix_ = -1;
    int depth_ = 0;
    static constexpr int kMaxDepth = 200;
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
    return run.translate();
}

QString OracleTranslator::tableName(const QString &schema, const QString &name)
{
    return QLatin1Char('"') + schema.toUpper() + QLatin1Char('.') + name.toUpper() + QLatin1Char('"');
}

QString OracleTranslator::functionName(const QStringList &parts)
{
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
