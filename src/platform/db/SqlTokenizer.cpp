/*
 * Splits SQL text into typed tokens, each with its text and start index, so callers can walk
 * statements while skipping space and comments. The predicates below test tokens for keywords and
 * find closing parentheses. isParamNameChar is shared with the parameter scanner, so both agree on
 * where a name ends.
 */
#include "SqlTokenizer.h"

namespace novra::db {

bool Token::isWord(const char *upper) const
{
    // Only a Word matches, so a string or quoted identifier with the same letters never counts as
    // a keyword.
    return kind == TokenKind::Word && text.compare(QLatin1String(upper), Qt::CaseInsensitive) == 0;
}

bool isParamNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

namespace {

bool isWordStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isWordChar(QChar c) { return isParamNameChar(c); }
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

int quotedEnd(const QString &s, int i, QChar q)
{
    // i is at the opening quote; returns the index after the closing one.
    int j = i + 1;
    while (j < s.size()) {
        if (s.at(j) == q) {
            if (j + 1 < s.size() && s.at(j + 1) == q) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    // An unterminated quote gives the text length, so its token takes the rest of the input.
    return int(s.size());
}

} // namespace

std::vector<Token> tokenizeSql(const QString &s)
{
    std::vector<Token> out;
    const int n = int(s.size());
    int i = 0;
    auto push = [&](TokenKind k, int end) {
        out.push_back(Token{k, s.mid(i, end - i), i});
        i = end;
    };
    while (i < n) {
        const QChar c = s.at(i);
        const QChar nx = i + 1 < n ? s.at(i + 1) : QChar();
        if (c.isSpace()) {
            int j = i + 1;
            while (j < n && s.at(j).isSpace())
                ++j;
            push(TokenKind::Space, j);
        } else if (c == QLatin1Char('-') && nx == QLatin1Char('-')) {
            int j = i + 2;
            while (j < n && s.at(j) != QLatin1Char('\n'))
                ++j;
            push(TokenKind::Comment, j);
        } else if (c == QLatin1Char('/') && nx == QLatin1Char('*')) {
            // An unclosed block comment takes the rest of the text.
            const int e = int(s.indexOf(QLatin1String("*/"), i + 2));
            push(TokenKind::Comment, e < 0 ? n : e + 2);
        } else if (c == QLatin1Char('\'')) {
            push(TokenKind::String, quotedEnd(s, i, c));
        } else if (c == QLatin1Char('"')) {
            push(TokenKind::QuotedIdent, quotedEnd(s, i, c));
        } else if (c == QLatin1Char(':')) {
            if (nx == QLatin1Char(':')) {
                push(TokenKind::DoubleColon, i + 2);
            } else if (!nx.isNull() && isParamNameChar(nx)) {
                int j = i + 1;
                while (j < n && isParamNameChar(s.at(j)))
                    ++j;
                push(TokenKind::Param, j);
            } else {
                push(TokenKind::Op, i + 1);
            }
        } else if (isDigit(c) || (c == QLatin1Char('.') && isDigit(nx))) {
            int j = i;
            while (j < n && isDigit(s.at(j)))
                ++j;
            // A dot is the decimal point only when no second dot follows it, so the number ends
            // before a ".."; "1." is still one Number.
            if (j < n && s.at(j) == QLatin1Char('.') && !(j + 1 < n && s.at(j + 1) == QLatin1Char('.'))) {
                ++j;
                while (j < n && isDigit(s.at(j)))
                    ++j;
            }
            // The exponent is kept only with at least one digit: "1e-3" is one Number, while "1e"
            // gives Number "1" and then Word "e".
            if (j < n && (s.at(j) == QLatin1Char('e') || s.at(j) == QLatin1Char('E'))) {
                int k = j + 1;
                if (k < n && (s.at(k) == QLatin1Char('+') || s.at(k) == QLatin1Char('-')))
                    ++k;
                if (k < n && isDigit(s.at(k))) {
                    while (k < n && isDigit(s.at(k)))
                        ++k;
                    j = k;
                }
            }
            push(TokenKind::Number, j);
        } else if (isWordStart(c)) {
            int j = i + 1;
            while (j < n && isWordChar(s.at(j)))
                ++j;
            push(TokenKind::Word, j);
        } else {
            // Only pairs in this list form one token, so "<>" is one Op while "<<" is two.
            static const char *const twoChar[] = {"||", "<=", ">=", "<>", "!=", "^=", "=>"};
            int len = 1;
            if (i + 1 < n) {
                const QString two = s.mid(i, 2);
                for (const char *op : twoChar)
                    if (two == QLatin1String(op))
                        len = 2;
            }
            // Keep surrogate pairs together.
            if (len == 1 && c.isHighSurrogate() && i + 1 < n)
                len = 2;
            push(TokenKind::Op, i + len);
        }
    }
    return out;
}

bool isAnyWord(const Token &t, std::initializer_list<const char *> words)
{
    for (const char *w : words)
        if (t.isWord(w))
            return true;
    return false;
}

int matchingParen(const std::vector<Token> &t, int open, int end)
{
    // Depth counts every "(" from open, so for "( a ( b ) )" with open at the first token the last
    // ")" is returned; inner pairs close at depths above zero and are passed over.
    int depth = 0;
    for (int k = open; k < end; ++k) {
        if (t[k].isOp("("))
            ++depth;
        else if (t[k].isOp(")") && --depth == 0)
            return k;
    }
    return end;
}

} // namespace novra::db
