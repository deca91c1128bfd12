/*
 * Scans a derived table's tokens, trivia dropped, for select-list columns computed by a scalar
 * subquery and for the position of the closing parenthesis. A depth counter tracks parentheses:
 * keywords count only at depth 1, and an opening parenthesis followed by SELECT inside the list
 * marks the current item. Example: "(SELECT A, (SELECT MAX(X) FROM T) MX FROM U)" gives names
 * ["MX"], since MX follows ")". A has no subquery and is skipped.
 */
#include "DerivedTables.h"

#include "SqlTokenizer.h"

#include <vector>

namespace novra::db::detail {

std::optional<ScalarColumns> scalarColumns(const QString &derivedTable)
{
    std::vector<Token> tokens;
    for (const Token &t : tokenizeSql(derivedTable))
        if (!t.isTrivia())
            tokens.push_back(t);
    if (tokens.size() < 2 || !tokens[0].isOp("(") || !tokens[1].isWord("SELECT"))
        return std::nullopt;

    ScalarColumns out;
    int depth = 0;
    bool inList = false, itemHasScalar = false;
    // The name of a select-list item: its last word, after ")" or AS.
    const auto closeItem = [&](size_t end) {   // tokens [.., end) form the item
        if (itemHasScalar && end >= 2) {
            const Token &last = tokens[end - 1], &before = tokens[end - 2];
            if ((last.kind == TokenKind::Word || last.kind == TokenKind::QuotedIdent) &&
                (before.isOp(")") || before.isWord("AS")))
                out.names << last.text;
        }
        itemHasScalar = false;
    };
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        if (t.isOp("(")) {
            ++depth;
            if (inList && depth >= 2 && i + 1 < tokens.size() && tokens[i + 1].isWord("SELECT"))
                itemHasScalar = true;
        } else if (t.isOp(")")) {
            if (--depth == 0) {
                out.closing = t.pos;
                // Anything after the parenthesis that closes the table means the text is not one
                // parenthesised SELECT.
                if (i + 1 != tokens.size())
                    return std::nullopt;
            }
        } else if (depth == 1) {
            if (t.isWord("SELECT") && i == 1) {
                inList = true;
            } else if (inList && t.isOp(",")) {
                closeItem(i);
            } else if (inList && t.isWord("FROM")) {
                closeItem(i);
                inList = false;
            } else if (isAnyWord(t, {"UNION", "INTERSECT", "MINUS", "EXCEPT", "LIMIT", "OFFSET", "FETCH", "FOR"})) {
                return std::nullopt;
            }
        }
    }
    // A scalar subquery with no name after ")" or AS adds nothing, so a list of only such items
    // also gives nullopt.
    if (out.names.isEmpty() || out.closing < 0)
        return std::nullopt;
    return out;
}

} // namespace novra::db::detail
