#pragma once
// Splits Oracle SQL text into tokens without losing a character: joining the
// texts of all tokens gives back the input exactly.
#include <QString>
#include <initializer_list>
#include <vector>

namespace novra::db {

enum class TokenKind {
    Space,        // white space
    Comment,      // "-- ..." up to the line end, or "/* ... */"
    String,       // '...' with '' inside; may be unterminated at the end
    QuotedIdent,  // "..." with "" inside; may be unterminated at the end
    Param,        // ":NAME"
    DoubleColon,  // "::", one literal colon
    Number,       // 12, 1.5, .5, 1e-3
    Word,         // identifier or keyword
    Op            // punctuation and operators ("||", "<=", "(", ...)
};

struct Token {
    TokenKind kind;
    QString text;
    int pos;       // index in the input

    bool isTrivia() const { return kind == TokenKind::Space || kind == TokenKind::Comment; }
    bool isOp(const char *op) const { return kind == TokenKind::Op && text == QLatin1String(op); }
    bool isWord(const char *upper) const;   // case-insensitive keyword test
};

std::vector<Token> tokenizeSql(const QString &sql);

// Whether t is one of the keywords (upper case), in any case.
bool isAnyWord(const Token &t, std::initializer_list<const char *> words);

// Index of the ")" that closes the "(" at open in t, looking no further than
// end; end when it is not closed there.
int matchingParen(const std::vector<Token> &t, int open, int end);

// Characters that may follow ':' in a parameter name.
bool isParamNameChar(QChar c);

} // namespace novra::db
