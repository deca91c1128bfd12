// The parameter scanner against the statement tokenizer and the query's
// parameter list.
#include "platform/db/Query.h"
#include "platform/db/SqlParams.h"
#include "platform/db/SqlTokenizer.h"

#include "FuzzCheck.h"

#include <cstdint>
#include <cstdlib>
#include <cstdio>

using namespace novra::db;

// Feeds arbitrary UTF-8 text to scanParams and checks its occurrences against the text itself,
// against paramNames, against the Param tokens of tokenizeSql and against a Query's parameter
// list. The tokenizer comparison runs only on text without comment markers. The last step sets the
// same parameters' values, then resets the text with a trailing newline to check that each value
// is kept by name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Larger inputs are skipped and reported as passing.
    if (size > 4096)
        return 0;
    const QString sql = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));

    const std::vector<ParamOccurrence> occ = scanParams(sql);
    // Index of the last character of the previous occurrence, so requiring start > last rules out
    // overlapping or reordered occurrences.
    int last = -1;
    for (const ParamOccurrence &p : occ) {
        // A length of at least 2 means the colon plus at least one name character.
        check(p.start > last && p.length >= 2, "occurrences ordered and non-empty");
        check(sql.mid(p.start, p.length) == QLatin1Char(':') + p.name, "occurrence text is ':' + name");
        last = p.start + p.length - 1;
    }
    // paramNames must cover every scanned name and list each name only once, ignoring case.
    const QStringList names = paramNames(sql);
    for (const ParamOccurrence &p : occ)
        check(names.contains(p.name, Qt::CaseInsensitive), "every occurrence is listed");
    for (int i = 0; i < names.size(); ++i)
        for (int j = i + 1; j < names.size(); ++j)
            check(names[i].compare(names[j], Qt::CaseInsensitive) != 0, "one entry per name");

    // Without comments the tokenizer the translation uses must see exactly
    // the same parameters.
    if (!sql.contains(QLatin1String("--")) && !sql.contains(QLatin1String("/*"))) {
        // Rebuilt in the scanner's shape: the name is the token text without its leading colon,
        // and the start is the token position.
        std::vector<ParamOccurrence> fromTokens;
        for (const Token &t : tokenizeSql(sql))
            if (t.kind == TokenKind::Param)
                fromTokens.push_back({t.text.mid(1), t.pos, int(t.text.size())});
        check(fromTokens.size() == occ.size(), "tokenizer and scanner agree on the count");
        // The bound on both sizes keeps the indexes inside the shorter vector.
        for (size_t i = 0; i < occ.size() && i < fromTokens.size(); ++i)
            check(fromTokens[i].start == occ[i].start && fromTokens[i].name == occ[i].name,
                  "tokenizer and scanner agree on each parameter");
    }

    // The query's list, and values surviving a rebuild with the same text.
    Query q;
    q.setSqlText(sql);
    // One parameter per distinct name, so a name used three times still counts once.
    check(q.paramCount() == names.size(), "query lists each name once");
    for (int i = 0; i < q.paramCount(); ++i)
        q.params()[size_t(i)].setAsInteger(i);
    // The extra newline changes the text but not its names, so each parameter must keep the value
    // set above: parameter 2 still holds int32(2).
    q.setSqlText(sql + QStringLiteral("\n"));
    for (int i = 0; i < q.paramCount(); ++i)
        check(q.params()[size_t(i)].value == Variant::int32(i), "values kept by name");
    return 0;
}
