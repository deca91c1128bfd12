// The Oracle translation never changes the text inside string literals:
// every literal of the input (but '', which becomes NULL) comes out, in
// order, as a literal of the output.
#include "platform/db/DatabaseError.h"
#include "platform/db/OracleTranslator.h"
#include "platform/db/SqlTokenizer.h"

#include "FuzzCheck.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace novra::db;

namespace {

QStringList literals(const QString &sql)
{
    QStringList out;
    for (const Token &t : tokenizeSql(sql))
        if (t.kind == TokenKind::String)
            out << t.text;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return 0;
    const QString sql = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    const OracleTranslator tr([](const QString &name) { return name.endsWith(QLatin1String("GET_EMPRESA")); });
    QStringList out;
    try {
        out = tr.translate(sql);
    } catch (const DatabaseError &) {
        return 0; // nesting too deep: refused, which is fine
    }
    check(tr.translate(sql) == out, "translation is deterministic");

    QStringList in = literals(sql);
    in.removeAll(QStringLiteral("''"));
    QStringList got;
    for (const QString &stmt : out) {
        check(!stmt.trimmed().isEmpty(), "no empty statement");
        got << literals(stmt);
    }
    int j = 0;
    for (const QString &lit : in) {
        while (j < got.size() && got[j] != lit)
            ++j;
        check(j < got.size(), "literal lost or changed:", lit);
        ++j;
    }
    return 0;
}
