#pragma once
// What the Oracle translators share: the keyword list, literal helpers and a
// walk over a token list that finds statements, blocks, calls and SET ROLE.
#include "SqlTokenizer.h"

#include <QSet>
#include <QStringList>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace novra::db::detail {

// Words that end an arithmetic run and never start a name or a call. A word
// missing here only matters next to "||": it would be taken as an operand.
const QSet<QString> &sqlKeywords();

QString sqlQuote(const QString &s);
// Whether a quoted token ends with its closing quote.
bool closedQuote(const QString &t);
QString unquote(const Token &t);

// Translated pieces of one level of a statement, before runs of operators
// are rewritten.
enum class Cls { Trivia, Unit, Arith, Other };

struct Elem {
    Cls cls;
    QString out;
    QString op;         // for Arith: "+", "-", "*", "/", "||"
    bool text = false;  // a Unit known to be text (a literal, a conversion)
};

// One operand of a "||" run; text when it is one Unit known to be text.
struct ConcatPart {
    QString out;
    bool text;
};

// Joins elements back into text; a run of operands joined by "||" (and
// + - * /) is rewritten by concat, keeping Oracle's precedence: * and / bind
// tighter, + - and || are equal and left-associative. With decimalOps, + and
// - become ORA_ADD and ORA_SUB (the SQLite plant's decimal arithmetic).
QString assembleElems(const std::vector<Elem> &el, const std::function<QString(const std::vector<ConcatPart> &)> &concat,
                      bool decimalOps);

struct StatementRange {
    int begin;
    int end;
    bool inBlock;
};

class TokenWalk {
public:
    explicit TokenWalk(const std::vector<Token> &toks) : t_(toks) {}
    virtual ~TokenWalk() = default;

    // Every statement of the text, translated: SET ROLE becomes
    // "SELECT <setRoleFunction>(role, password)", a procedure call of a block
    // "SELECT call", and "DELETE t" gets its FROM (at deleteFix_).
    QStringList translateStatements(const QString &setRoleFunction);

protected:
    // Translates tokens [b, e). forceCall turns a name at b into a call.
    virtual QString translateRange(int b, int e, bool forceCall) = 0;
    // A name, name chain or call at k: appends its element, returns the
    // index after it.
    virtual int word(int k, int e, std::vector<Elem> &el, int prevSigTok, bool forceCall) = 0;
    virtual QString paramText(const Token &t) const { return t.text; }
    virtual QString literalColon() const { return QStringLiteral("::"); }
    virtual Elem divideOp(int k, int e) const;
    // A condition at the "(" at k that the backend writes in a form of its
    // own: appends it and returns the index after it, or -1 to leave it.
    virtual int condition(int /*k*/, int /*b*/, int /*e*/, std::vector<Elem> & /*el*/) { return -1; }

    // "(TRUNC(SYSDATE) - TRUNC(col)) BETWEEN lo AND hi" at the "(" at k, in
    // [b, e): an age in whole days, which the planners can neither estimate
    // nor index. lo and hi are a parameter or a (negative) number each; the
    // condition stands alone between AND/OR/WHERE and a clause or ")".
    struct DayAgeRange {
        int column;       // first token of the column's name chain
        int columnEnd;    // token after it
        int low, high;    // first token of each bound
        int lowEnd, highEnd;
        int end;          // token after the condition
    };
    std::optional<DayAgeRange> dayAgeRange(int k, int b, int e) const;

    // The elements of tokens [b, e) at one level; parentheses and CASE
    // recurse through translateRange. Throws for absurdly deep nesting.
    std::vector<Elem> elements(int b, int e, bool forceCall);
    // A keyword (CASE ... END as a whole, MINUS as EXCEPT, DELETE with its
    // FROM) or NULL at k: appends it and returns the index after it, or -1.
    int keyword(int k, int e, std::vector<Elem> &el);

    int nextSig(int i, int end) const;
    int prevSig(int i, int begin) const;
    // Index of the ")" matching the "(" at i (of the END matching the CASE
    // at i), or end when unbalanced.
    int matchParen(int i, int end) const;
    int matchCase(int i, int end) const;
    // Ranges between top-level ";" in [b, e).
    std::vector<std::pair<int, int>> split(int b, int e) const;
    // The statements of the text: one "BEGIN ...; ...; END;" block gives its
    // statements, anything else its ";"-separated statements.
    std::vector<StatementRange> statements() const;
    std::vector<int> significant(int b, int e) const;

    // For a statement of a block: false for PL/SQL's empty statement "NULL";
    // throws DatabaseError for control flow, which is never run.
    bool runsInBlock(const std::vector<int> &sig) const;
    bool isChainPart(int k) const;
    // A name chain at k: part(.part)* with an optional ".*", and whether an
    // argument list follows (never after INTO: that is a column list).
    struct NameChain {
        std::vector<int> parts;
        QStringList names;
        bool allWords = true;
        bool star = false;
        bool afterInto = false;
        bool call = false;
        int end = 0;     // first token after the chain
        int after = 0;   // first significant token after it
    };
    NameChain nameChain(int k, int e, int prevSigTok) const;
    // Appends the argument list of the call c to s; returns the index after
    // it and clears complete when the list or the name is unterminated.
    int callArguments(const NameChain &c, int e, QString &s, bool &complete);
    // '' is NULL; keep it apart from a neighbouring word or number.
    QString emptyLiteral(int k) const;
    // A name or name chain alone, or followed by one argument list.
    bool isProcedureCall(const std::vector<int> &sig) const;

    // "SET ROLE role [IDENTIFIED BY password]" with a plain role name and a
    // one-token password; anything else is left to fail as it would.
    bool isSetRole(const std::vector<int> &sig) const;
    // The role name and the password as SQL literals (NULL without one).
    std::pair<QString, QString> setRoleArguments(const std::vector<int> &sig) const;

    const std::vector<Token> &t_;
    int deleteFix_ = -1;   // the DELETE token that needs a FROM after it
    int depth_ = 0;
    static constexpr int kMaxDepth = 200;
};

} // namespace novra::db::detail
