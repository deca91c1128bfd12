/*
 * Translates a token list of Oracle-style SQL into statement texts for another backend.
 * translateStatements splits the tokens into statements (either one BEGIN … END block or
 * ";"-separated text). It turns SET ROLE and bare block calls into SELECTs, skips or refuses other
 * block statements, and hands the rest to the subclass's translateRange. A subclass builds its
 * output from elements(), which classifies one nesting level of tokens and recurses through
 * translateRange for parentheses and CASE. assembleElems then joins those elements and rewrites
 * "||" runs through a caller-supplied concat function. Two members carry state across these calls:
 * deleteFix_ is set per statement before translation and read by keyword(), and depth_ counts the
 * recursion of elements().
 */
#include "TokenWalk.h"

#include "DatabaseError.h"

namespace novra::db::detail {

const QSet<QString> &sqlKeywords()
{
    // Built once on first use. Callers look words up after toUpper(), so every entry is upper
    // case.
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
    // Doubles each single quote before wrapping, so O'Brien becomes 'O''Brien'.
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// The first character is taken as the quote character, so this serves both '…' literals and "…"
// names. A doubled quote is skipped as an escape. The token is closed only when its first lone
// quote is its last character: 'a''b' is closed, while 'ab and a lone ' are not.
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
            // A lone quote before the end means text follows the close, so the token does not end
            // with its closing quote.
            return i == t.size() - 1;
        }
        ++i;
    }
    return false;
}

QString unquote(const Token &t)
{
    // Strips the first and last character and undoubles the quote character: 'it''s' gives it's,
    // and "A""B" gives A"B. Other tokens come back unchanged.
    if ((t.kind == TokenKind::String || t.kind == TokenKind::QuotedIdent) && t.text.size() >= 2) {
        const QChar q = t.text.at(0);
        QString inner = t.text.mid(1, t.text.size() - 2);
        inner.replace(QString(2, q), QString(q));
        return inner;
    }
    return t.text;
}

// Parts must sit directly next to their dots, because tokens j and j+1 are tested without skipping
// trivia. For "a.b.*", parts holds a and b, star is set, and end is the token after "*".
TokenWalk::NameChain TokenWalk::nameChain(int k, int e, int prevSigTok) const
{
    NameChain c;
    c.parts.push_back(k);
    int j = k + 1;
    while (j + 1 < e && t_[j].isOp(".") && isChainPart(j + 1)) {
        c.parts.push_back(j + 1);
        j += 2;
    }
    if (j + 1 < e && t_[j].isOp(".") && t_[j + 1].isOp("*")) {
        c.star = true;
        j += 2;
    }
    c.end = j;
    c.afterInto = prevSigTok >= 0 && t_[prevSigTok].isWord("INTO");
    // nextSig starts at j - 1, so it first looks at token j itself; after is therefore the chain's
    // end when that token is significant.
    c.after = nextSig(j - 1, e);
    // A star chain or a name after INTO is never a call, even when "(" follows.
    c.call = !c.star && !c.afterInto && c.after < e && t_[c.after].isOp("(");
    for (int p : c.parts) {
        c.names << t_[p].text;
        c.allWords = c.allWords && t_[p].kind == TokenKind::Word;
    }
    return c;
}

// Trivia between the name and "(" is copied verbatim. When the parenthesis is unbalanced,
// matchParen returns e, so no ")" is written and complete is cleared.
int TokenWalk::callArguments(const NameChain &c, int e, QString &s, bool &complete)
{
    int j = c.end;
    if (c.call) {
        // The call's argument list belongs to the same operand.
        for (int p = j; p < c.after; ++p)
            s += t_[p].text;
        const int close = matchParen(c.after, e);
        s += QStringLiteral("(") + translateRange(c.after + 1, close, false);
        if (close < e)
            s += QLatin1Char(')');
        complete = close < e;
        j = close + 1;
    }
    const Token &lastPart = t_[c.parts.back()];
    // A call can be complete while its last part is an unterminated quoted name; this catches that
    // case.
    if (lastPart.kind == TokenKind::QuotedIdent && !closedQuote(lastPart.text))
        complete = false;
    return j;
}

// NULL is a Unit, so it can be an operand of "||". Every other listed keyword is Other and so ends
// an operand run. Words not in the list return -1 and are left to word().
int TokenWalk::keyword(int k, int e, std::vector<Elem> &el)
{
    const Token &t = t_[k];
    if (t.kind != TokenKind::Word)
        return -1;
    const QString up = t.text.toUpper();
    if (up == QLatin1String("NULL")) {
        el.push_back({Cls::Unit, t.text, {}});
        return k + 1;
    }
    if (!sqlKeywords().contains(up))
        return -1;
    if (up == QLatin1String("CASE")) {
        const int end = matchCase(k, e);
        QString s = t.text + translateRange(k + 1, end, false);
        if (end < e)
            s += t_[end].text;
        // A CASE without its END is Other, so it never joins a "||" run.
        el.push_back({end < e ? Cls::Unit : Cls::Other, s, {}});
        return end + 1;
    }
    QString s = up == QLatin1String("MINUS") ? QStringLiteral("EXCEPT") : t.text;
    // deleteFix_ holds the DELETE token of the statement being translated and was set by
    // translateStatements just before.
    if (k == deleteFix_)
        s += QStringLiteral(" FROM");
    el.push_back({Cls::Other, s, {}});
    return k + 1;
}

// The default keeps "/" as a plain arithmetic operator; subclasses may override this to write
// division their own way.
Elem TokenWalk::divideOp(int k, int) const
{
    return {Cls::Arith, t_[k].text, t_[k].text};
}

std::vector<Elem> TokenWalk::elements(int b, int e, bool forceCall)
{
    // Each parenthesis or CASE level recurses once; bound the depth.
    if (++depth_ > kMaxDepth) {
        --depth_;
        throw DatabaseError(QStringLiteral("SQL statement nested too deeply"));
    }
    // Decrements depth_ on every exit from this call, including exceptions thrown by nested
    // translateRange calls.
    struct Leave {
        int &d;
        ~Leave() { --d; }
    } leave{depth_};
    std::vector<Elem> el;
    // Index of the last non-trivia token started at this level. word() receives it to tell an INTO
    // column list from a call.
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
            if (t.text == QLatin1String("''"))
                el.push_back({Cls::Unit, emptyLiteral(k), {}});
            else
                el.push_back({closedQuote(t.text) ? Cls::Unit : Cls::Other, t.text, {}, true});
            ++k;
            break;
        case TokenKind::Number:
            el.push_back({Cls::Unit, t.text, {}});
            ++k;
            break;
        case TokenKind::Param:
            el.push_back({Cls::Unit, paramText(t), {}});
            ++k;
            break;
        case TokenKind::DoubleColon:
            el.push_back({Cls::Other, literalColon(), {}});
            ++k;
            break;
        case TokenKind::Op:
            // The backend's condition hook gets the first chance at each "("; only when it returns
            // -1 is the parenthesis translated generically.
            if (const int j = t.isOp("(") ? condition(k, b, e, el) : -1; j >= 0) {
                k = j;
            } else if (t.isOp("(")) {
                const int close = matchParen(k, e);
                QString s = QStringLiteral("(") + translateRange(k + 1, close, false);
                if (close < e)
                    s += QLatin1Char(')');
                // An unbalanced "(" runs to e and is Other, like an unterminated literal.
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
            // forceCall applies only to a word that is the first token of the range.
            k = word(k, e, el, prevSigTok, forceCall && start == b);
            break;
        }
        // Uses start rather than k, because a single case may consume many tokens.
        prevSigTok = t.isTrivia() ? prevSigTok : start;
    }
    return el;
}

// Adds a space only next to a word, number or parameter, so SELECT''FROM becomes "SELECT NULL
// FROM", while 'a'||'' becomes 'a'||NULL.
QString TokenWalk::emptyLiteral(int k) const
{
    auto sticks = [this](int i) {
        return i >= 0 && i < int(t_.size()) &&
               (t_[i].kind == TokenKind::Word || t_[i].kind == TokenKind::Number || t_[i].kind == TokenKind::Param);
    };
    return (sticks(k - 1) ? QStringLiteral(" ") : QString()) + QStringLiteral("NULL") +
           (sticks(k + 1) ? QStringLiteral(" ") : QString());
}

// Returns end when no significant token follows i.
int TokenWalk::nextSig(int i, int end) const
{
    ++i;
    while (i < end && t_[i].isTrivia())
        ++i;
    return i;
}

// Stops at begin without testing whether that token is trivia.
int TokenWalk::prevSig(int i, int begin) const
{
    --i;
    while (i > begin && t_[i].isTrivia())
        --i;
    return i;
}

int TokenWalk::matchParen(int i, int end) const
{
    return matchingParen(t_, i, end);
}

int TokenWalk::matchCase(int i, int end) const
{
    // The token at i is expected to be CASE, which raises depth to 1. An END that closes a nested
    // CASE only decrements depth.
    int depth = 0;
    for (int k = i; k < end; ++k) {
        if (t_[k].isWord("CASE"))
            ++depth;
        else if (t_[k].isWord("END") && --depth == 0)
            return k;
    }
    return end;
}

// A ";" inside parentheses does not split, and a stray ")" at depth 0 is ignored. The last range
// is always added, so "a;" yields a and an empty range.
std::vector<std::pair<int, int>> TokenWalk::split(int b, int e) const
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

// Only a first significant BEGIN makes a block. For "BEGIN a; b; END;", the trailing ";" is
// stepped over and END found, so the body is split between BEGIN and END. Without a final END, the
// body runs to the end of the text.
std::vector<StatementRange> TokenWalk::statements() const
{
    const int n = int(t_.size());
    const int f = nextSig(-1, n);
    std::vector<StatementRange> out;
    if (f >= n)
        return out;
    if (t_[f].isWord("BEGIN")) {
        int e = prevSig(n, f);
        if (e > f && t_[e].isOp(";"))
            e = prevSig(e, f);
        const int bodyEnd = (e > f && t_[e].isWord("END")) ? e : n;
        for (const auto &[b, en] : split(f + 1, bodyEnd))
            out.push_back({b, en, true});
    } else {
        for (const auto &[b, en] : split(0, n))
            out.push_back({b, en, false});
    }
    return out;
}

std::vector<int> TokenWalk::significant(int b, int e) const
{
    std::vector<int> sig;
    for (int k = b; k < e; ++k)
        if (!t_[k].isTrivia())
            sig.push_back(k);
    return sig;
}

QStringList TokenWalk::translateStatements(const QString &setRoleFunction)
{
    QStringList out;
    for (StatementRange r : statements()) {
        const std::vector<int> sig = significant(r.begin, r.end);
        if (sig.empty())
            continue;
        // SET ROLE is recognised before the block checks, so it works both inside and outside a
        // block.
        if (isSetRole(sig)) {
            const auto [role, pwd] = setRoleArguments(sig);
            out << QStringLiteral("SELECT %1(%2, %3)").arg(setRoleFunction, role, pwd);
            continue;
        }
        // A block's NULL statement is dropped here; control flow throws from runsInBlock.
        if (r.inBlock && !runsInBlock(sig))
            continue;
        if (r.inBlock && isProcedureCall(sig)) {
            // Translates from the first to the last significant token with forceCall, so a bare
            // name such as pkg.proc is written as a call.
            out << QStringLiteral("SELECT ") + translateRange(sig.front(), sig.back() + 1, true);
            continue;
        }
        // Reset for every statement so a DELETE index from an earlier statement is never applied.
        deleteFix_ = -1;
        if (t_[sig[0]].isWord("DELETE") && (sig.size() < 2 || !t_[sig[1]].isWord("FROM")))
            deleteFix_ = sig[0];
        // Drop surrounding white space tokens (never text of a literal).
        while (t_[r.begin].kind == TokenKind::Space)
            ++r.begin;
        // Both trimming loops stop at significant tokens, which exist because sig is non-empty;
        // comments at the edges are kept.
        while (t_[r.end - 1].kind == TokenKind::Space)
            --r.end;
        out << translateRange(r.begin, r.end, false);
    }
    return out;
}

bool TokenWalk::runsInBlock(const std::vector<int> &sig) const
{
    const Token &first = t_[sig[0]];
    if (sig.size() == 1 && first.isWord("NULL"))
        return false;
    // Only flat blocks of statements and calls are run; a stray END
    // would even commit, so control flow is refused plainly.
    static const char *const plsql[] = {"BEGIN", "END", "DECLARE", "IF", "LOOP", "FOR", "WHILE", "EXCEPTION", "ELSIF"};
    // Only the first token is checked, so control-flow words later in a statement are not refused
    // here.
    for (const char *w : plsql)
        if (first.isWord(w))
            throw DatabaseError(QStringLiteral("Unsupported PL/SQL in block: %1").arg(first.text));
    return true;
}

bool TokenWalk::isChainPart(int k) const
{
    return k < int(t_.size()) && (t_[k].kind == TokenKind::Word || t_[k].kind == TokenKind::QuotedIdent);
}

// The first token must be a non-keyword word. After the chain, either the statement ends or a "("
// whose match is its last token follows. Thus "pkg.proc(1, 2)" qualifies, but "proc(1) + 1" does
// not.
bool TokenWalk::isProcedureCall(const std::vector<int> &sig) const
{
    const Token &f = t_[sig[0]];
    if (f.kind != TokenKind::Word || sqlKeywords().contains(f.text.toUpper()))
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

bool TokenWalk::isSetRole(const std::vector<int> &sig) const
{
    if (sig.size() < 3 || !t_[sig[0]].isWord("SET") || !t_[sig[1]].isWord("ROLE"))
        return false;
    const Token &role = t_[sig[2]];
    if (role.kind != TokenKind::Word && !(role.kind == TokenKind::QuotedIdent && closedQuote(role.text)))
        return false;
    if (sig.size() == 3)
        return true;
    // Four or five significant tokens can never be a valid SET ROLE, so they are rejected.
    if (sig.size() < 6 || !t_[sig[3]].isWord("IDENTIFIED") || !t_[sig[4]].isWord("BY"))
        return false;
    const Token &pwd = t_[sig[5]];
    // A quoted password must be the statement's only remaining token and must be closed.
    if (pwd.kind == TokenKind::String || pwd.kind == TokenKind::QuotedIdent)
        return sig.size() == 6 && closedQuote(pwd.text);
    // Letters and digits written together ("1AB2" is a number and a word).
    for (size_t i = 5; i < sig.size(); ++i) {
        const Token &t = t_[sig[i]];
        // Unquoted passwords may span several Word and Number tokens, but only when they are
        // adjacent, with no trivia between them.
        if ((t.kind != TokenKind::Word && t.kind != TokenKind::Number) || (i > 5 && sig[i] != sig[i - 1] + 1))
            return false;
    }
    return true;
}

std::pair<QString, QString> TokenWalk::setRoleArguments(const std::vector<int> &sig) const
{
    const Token &roleTok = t_[sig[2]];
    // An unquoted role is upper-cased, while a quoted role keeps its case after unquote. An
    // unquoted password is not upper-cased.
    const QString role = roleTok.kind == TokenKind::QuotedIdent ? unquote(roleTok) : roleTok.text.toUpper();
    QString pwd = QStringLiteral("NULL");
    if (sig.size() > 3) {
        pwd.clear();
        for (size_t i = 5; i < sig.size(); ++i)
            pwd += unquote(t_[sig[i]]);
        pwd = sqlQuote(pwd);
    }
    return {sqlQuote(role), pwd};
}

// Elements that cannot start an operand are copied unchanged. An operand is optional signs, then a
// Unit, then further "* Unit" or "/ Unit" pairs. Operands are then chained by + - ||.
QString assembleElems(const std::vector<Elem> &el, const std::function<QString(const std::vector<ConcatPart> &)> &concat,
                      bool decimalOps)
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
        // A run with only + and - is copied verbatim unless decimalOps is set; a lone operand is
        // always copied verbatim.
        if (!hasConcat && (!decimalOps || steps.empty())) {
            out += text(i, last);
            i = last + 1;
            continue;
        }
        QString acc = text(i, last0);
        // Only a first operand that is a single Unit flagged as text counts as text for concat.
        const bool accText = i == last0 && el[i].text;
        std::vector<ConcatPart> parts;
        bool inConcat = false;
        int prevLast = last0;
        for (const Step &s : steps) {
            // With decimalOps, "a + b || c" becomes concat of ORA_ADD(a, b) and c. "a || b + c"
            // becomes ORA_ADD(concat(a, b), c), keeping left-to-right evaluation.
            if (el[s.op].op == QLatin1String("||")) {
                if (!inConcat) {
                    parts = {ConcatPart{acc, accText}};
                    inConcat = true;
                }
                parts.push_back({text(s.first, s.last), s.first == s.last && el[s.first].text});
            } else {
                if (inConcat) {
                    acc = concat(parts);
                    inConcat = false;
                }
                if (decimalOps)
                    acc = (el[s.op].op == QLatin1String("+") ? QStringLiteral("ORA_ADD(") : QStringLiteral("ORA_SUB(")) + acc +
                          QStringLiteral(", ") + text(s.first, s.last) + QLatin1Char(')');
                else
                    acc += text(prevLast + 1, s.last);
            }
            prevLast = s.last;
        }
        if (inConcat)
            acc = concat(parts);
        out += acc;
        i = last + 1;
    }
    return out;
}

} // namespace novra::db::detail
