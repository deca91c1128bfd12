// Recognises the stock-age condition that the translators rewrite as a range
// on the date column.
#include "TokenWalk.h"

namespace novra::db::detail {

namespace {

// Words after which a condition stands on its own.
bool opensCondition(const Token &t)
{
    static const QSet<QString> words = {QStringLiteral("WHERE"), QStringLiteral("AND"), QStringLiteral("OR"),
                                        QStringLiteral("NOT"), QStringLiteral("ON"), QStringLiteral("WHEN"),
                                        QStringLiteral("HAVING")};
    return t.isOp("(") || (t.kind == TokenKind::Word && words.contains(t.text.toUpper()));
}

// Words that may follow the condition: a connective or the next clause.
bool closesCondition(const Token &t)
{
    static const QSet<QString> words = {QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("ORDER"),
                                        QStringLiteral("GROUP"), QStringLiteral("HAVING"), QStringLiteral("UNION"),
                                        QStringLiteral("INTERSECT"), QStringLiteral("MINUS"), QStringLiteral("THEN"),
                                        QStringLiteral("CONNECT"), QStringLiteral("START"), QStringLiteral("FOR")};
    return t.isOp(")") || t.isOp(",") || t.isOp(";") || (t.kind == TokenKind::Word && words.contains(t.text.toUpper()));
}

} // namespace

std::optional<TokenWalk::DayAgeRange> TokenWalk::dayAgeRange(int k, int b, int e) const
{
    const int close = matchParen(k, e);
    if (close >= e)
        return std::nullopt;
    // A comment inside could carry a parameter marker: leave such text alone.
    for (int i = k; i < close; ++i)
        if (t_[i].kind == TokenKind::Comment)
            return std::nullopt;
    const std::vector<int> in = significant(k + 1, close);
    // TRUNC ( SYSDATE ) - TRUNC ( name [. name]* )
    if (in.size() < 9 || !t_[in[0]].isWord("TRUNC") || !t_[in[1]].isOp("(") || !t_[in[2]].isWord("SYSDATE") ||
        !t_[in[3]].isOp(")") || !t_[in[4]].isOp("-") || !t_[in[5]].isWord("TRUNC") || !t_[in[6]].isOp("(") ||
        !t_[in.back()].isOp(")") || t_[in[in.size() - 2]].kind == TokenKind::Op)
        return std::nullopt;
    for (size_t i = 7; i + 1 < in.size(); ++i) {
        const bool name = (i - 7) % 2 == 0;
        if (name ? !isChainPart(in[i]) : !t_[in[i]].isOp("."))
            return std::nullopt;
    }
    if (t_[in[7]].kind == TokenKind::Word && sqlKeywords().contains(t_[in[7]].text.toUpper()))
        return std::nullopt;
    DayAgeRange r{in[7], in[in.size() - 2] + 1, 0, 0, 0, 0, 0};

    // A bound: a parameter, a number or a negative number; returns the token
    // after it, or -1.
    auto bound = [&](int at, int &first) {
        first = at;
        if (at < e && t_[at].isOp("-"))
            at = nextSig(at, e);
        if (at >= e || !(t_[at].kind == TokenKind::Param || t_[at].kind == TokenKind::Number) ||
            (t_[at].kind == TokenKind::Param && t_[first].isOp("-")))
            return -1;
        return at + 1;
    };
    int at = nextSig(close, e);
    if (at >= e || !t_[at].isWord("BETWEEN"))
        return std::nullopt;
    r.lowEnd = bound(nextSig(at, e), r.low);
    if (r.lowEnd < 0)
        return std::nullopt;
    at = nextSig(r.lowEnd - 1, e);
    if (at >= e || !t_[at].isWord("AND"))
        return std::nullopt;
    r.highEnd = bound(nextSig(at, e), r.high);
    if (r.highEnd < 0)
        return std::nullopt;
    // Nothing that binds tighter than AND may follow or precede.
    const int after = nextSig(r.highEnd - 1, e);
    if (after < e && !closesCondition(t_[after]))
        return std::nullopt;
    const int before = prevSig(k, b);
    if (before >= b && before != k && !t_[before].isTrivia() && !opensCondition(t_[before]))
        return std::nullopt;
    for (int i = close; i < r.highEnd; ++i)
        if (t_[i].kind == TokenKind::Comment)
            return std::nullopt;
    r.end = r.highEnd;
    return r;
}

} // namespace novra::db::detail
