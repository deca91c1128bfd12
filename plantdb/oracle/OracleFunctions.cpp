// Oracle's built-in SQL functions with Oracle's results: '' is NULL, DECODE
// matches NULL with NULL, SUBSTR counts from 1 (0 counts as 1), TO_CHAR
// follows Oracle's format models, numbers print as Oracle prints them.
#include "DateFormat.h"
#include "DecimalArithmetic.h"
#include "Functions.h"
#include "NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace novra::plantdb {

using namespace ora;

namespace {

// Reads argument i through arg(), so an empty text comes back with kind Null, as Oracle sees it.
Value argAt(sqlite3_value **argv, int i) { return arg(argv[i]); }

// Returned by reference: functions that only read the session's settings copy nothing, while those
// taking an NLS parameter copy them through withNlsParams.
const NlsSettings &nlsOf(sqlite3_context *ctx) { return sessionState(ctx).nls; }

// Raised by DECODE with fewer than three arguments and by GREATEST or LEAST with none.
[[noreturn]] void tooFewArguments() { throw OraError(QStringLiteral("ORA-00938: argumentos insuficientes para a função")); }

// Whole-number argument (positions, lengths): Oracle cuts the fraction.
std::optional<long long> intArg(const Value &v, const NlsSettings &nls)
{
    // NULL gives nullopt; text that is not a number throws ORA-01722 here.
    const auto d = toNumber(v, nls);
    if (!d)
        return std::nullopt;
    // Truncates toward zero (2.9 gives 2, -2.9 gives -2), then clamps to ±1e15 so the cast to long
    // long stays in range: 1e20 becomes 1000000000000000.
    const double t = std::trunc(*d);
    if (t > 1e15)
        return 1000000000000000LL;
    if (t < -1e15)
        return -1000000000000000LL;
    return static_cast<long long>(t);
}

// NLS overrides of TO_CHAR / TO_NUMBER / TO_DATE's third argument.
NlsSettings withNlsParams(NlsSettings nls, const Value &v)
{
    // Only a text parameter can override anything; a NULL or numeric third argument leaves the
    // session's settings as they are.
    if (v.kind != Kind::Text)
        return nls;
    // The upper-case copy is only for finding keywords; the separator characters are read from the
    // original text, so their case is kept.
    const QString p = v.text.toUpper();
    const int n = int(p.indexOf(QLatin1String("NLS_NUMERIC_CHARACTERS")));
    if (n >= 0) {
        const int q = int(p.indexOf(QLatin1Char('\''), n));
        // Takes the two characters after the first quote following the keyword:
        // "NLS_NUMERIC_CHARACTERS = ',.'" sets decimal ',' and group '.'. The size check makes
        // sure both characters exist.
        if (q >= 0 && q + 2 < p.size()) {
            nls.decimalSeparator = v.text[q + 1];
            nls.groupSeparator = v.text[q + 2];
        }
    }
    // Any language named other than PORTUGUESE turns the Portuguese names off.
    if (p.contains(QLatin1String("NLS_DATE_LANGUAGE"))) {
        nls.portuguese = p.contains(QLatin1String("PORTUGUESE"));
    }
    return nls;
}

// ---- comparison helpers -------------------------------------------------

// Two numbers as Oracle's NUMBER compares them: decimal, so 0.1 + 0.2
// equals 0.3 there.
int compareNumbers(double x, double y)
{
    // Rounding to 15 significant digits moves each operand by less than
    // 1e-14 of the larger one: numbers further apart keep their order.
    if (x != y && std::fabs(x - y) <= 1e-13 * std::max(std::fabs(x), std::fabs(y))) {
        // Only operands within 1e-13 of each other (relative) are rounded, so equal or clearly
        // different values skip the cost. 0.1 + 0.2 and 0.3 differ by about 5.6e-17, well under
        // 1e-13 × 0.3, so both are rounded before the comparison.
        x = roundDecimal(x, 400);
        y = roundDecimal(y, 400);
    }
    return x < y ? -1 : x > y ? 1 : 0;
}

// DECODE, GREATEST and LEAST compare in the type of their first operand.
int compareAs(bool numeric, const Value &a, const Value &b, const NlsSettings &nls)
{
    // Two integers are compared as int64, with no trip through double that could merge values
    // above 2^53. Otherwise both sides go through toNumber, which throws ORA-01722 for text that
    // is not a number. Callers never pass NULL here, so the dereferences hold.
    if (numeric) {
        if (a.kind == Kind::Integer && b.kind == Kind::Integer)
            return a.i < b.i ? -1 : a.i > b.i ? 1 : 0;
        return compareNumbers(*toNumber(a, nls), *toNumber(b, nls));
    }
    // Text comparison is QString::compare, case-sensitive by code unit. A number is first printed
    // with the session's separator, so DECODE('1,5', 1.5, …) under a ',' session compares '1,5'
    // with '1,5'.
    const QString x = *toText(a, nls), y = *toText(b, nls);
    return x.compare(y);
}

// ---- functions ---------------------------------------------------------------

// NULL or '' without copying the value: NVL runs once per row in the stock queries.
bool isOraNull(sqlite3_value *v)
{
    // A zero-byte text or blob counts as NULL, read straight from SQLite with no conversion.
    const int type = sqlite3_value_type(v);
    return type == SQLITE_NULL || ((type == SQLITE_TEXT || type == SQLITE_BLOB) && sqlite3_value_bytes(v) == 0);
}

// Passes the argument through untouched, except that '' or an empty blob becomes a real NULL.
void resultArgument(sqlite3_context *ctx, sqlite3_value *v)
{
    if (isOraNull(v))
        sqlite3_result_null(ctx);
    else
        sqlite3_result_value(ctx, v);
}

// Only SQLite's own INTEGER and FLOAT count; text holding digits does not.
bool isNumberValue(sqlite3_value *v)
{
    const int type = sqlite3_value_type(v);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

// Both arguments must already be numbers (callers check with isNumberValue). Two integers compare
// exactly; any REAL goes through compareNumbers.
int compareNumberValues(sqlite3_value *a, sqlite3_value *b)
{
    if (sqlite3_value_type(a) == SQLITE_INTEGER && sqlite3_value_type(b) == SQLITE_INTEGER) {
        const sqlite3_int64 x = sqlite3_value_int64(a), y = sqlite3_value_int64(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    return compareNumbers(sqlite3_value_double(a), sqlite3_value_double(b));
}

// The argument DECODE returns: the result after the first search equal to
// the expression (NULL matches NULL), else the default, else -1 (NULL).
// equal(i) compares the expression with search i, neither NULL; nullopt
// gives up.
template <class Equal>
std::optional<int> decodeChoice(int argc, sqlite3_value **argv, Equal equal)
{
    // Search/result pairs sit at (1,2), (3,4), …. For DECODE(e, s1, r1, s2, r2, def), argc is 6:
    // the loop tries i = 1 and 3, then argc is even, so the default at index 5 is returned. With
    // argc 5 there is no default and -1 comes back.
    const bool exprNull = isOraNull(argv[0]);
    for (int i = 1; i + 1 < argc; i += 2) {
        const bool searchNull = isOraNull(argv[i]);
        // NULL matches only NULL; a pair where just one side is NULL never matches and the search
        // goes on.
        if (exprNull || searchNull) {
            if (exprNull && searchNull)
                return i + 1;
            continue;
        }
        const std::optional<bool> same = equal(i);
        // A nullopt from equal stops the whole search, not just this pair, so the caller can fall
        // back to the general path.
        if (!same)
            return std::nullopt;
        if (*same)
            return i + 1;
    }
    return argc % 2 == 0 ? argc - 1 : -1;
}

// Non-empty text or blob: values whose comparison with a number would need a conversion.
bool isTextValue(sqlite3_value *v)
{
    const int type = sqlite3_value_type(v);
    return (type == SQLITE_TEXT || type == SQLITE_BLOB) && !isOraNull(v);
}

// DECODE of numbers and NULLs only, the common case in the stock statements
// (flags, parameters, column-is-NULL switches): no conversion is needed, so
// nothing is copied. False when the general path must decide.
bool decodeNumbers(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // A text expression would need converting to the first search's type, so only the general path
    // can handle it.
    if (isTextValue(argv[0]))
        return false;
    // Any search that is not an SQLite number, even one that would match, sends the call to the
    // general path.
    const std::optional<int> chosen = decodeChoice(argc, argv, [&](int i) -> std::optional<bool> {
        if (!isNumberValue(argv[i]))
            return std::nullopt;
        return compareNumberValues(argv[0], argv[i]) == 0;
    });
    if (!chosen)
        return false;
    // No match and no default: the result is NULL.
    if (*chosen < 0) {
        sqlite3_result_null(ctx);
        return true;
    }
    // The result takes the type of the first result: only a text on one side
    // and a number on the other needs converting.
    if ((isTextValue(argv[2]) && isNumberValue(argv[*chosen])) || (isNumberValue(argv[2]) && isTextValue(argv[*chosen])))
        return false;
    // '' passes out as NULL.
    resultArgument(ctx, argv[*chosen]);
    return true;
}

void fnDecode(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // Raised before any argument is read.
    if (argc < 3)
        tooFewArguments();
    // Falls through to the converting path only when the number-only path gave up.
    if (decodeNumbers(ctx, argc, argv))
        return;
    const NlsSettings &nls = nlsOf(ctx);
    const Value expr = argAt(argv, 0);
    const Value firstSearch = argAt(argv, 1);
    // The first search decides the comparison type, or the expression when that search is NULL.
    // DECODE('5', 5, …) compares as numbers ('5' becomes 5); DECODE(5, '5', …) compares as text (5
    // prints as '5').
    const bool numeric = firstSearch.isNull() ? expr.isNumber() : firstSearch.isNumber();
    const Value firstResult = argAt(argv, 2);
    // This equal never returns nullopt, so decodeChoice always yields an index here. A text that
    // is not a number, compared numerically, throws ORA-01722.
    const int chosen = *decodeChoice(argc, argv, [&](int i) -> std::optional<bool> {
        return compareAs(numeric, expr, argAt(argv, i), nls) == 0;
    });
    if (chosen < 0) {
        sqlite3_result_null(ctx);
        return;
    }
    // When the first result is text and the chosen result is a number, the number is printed. When
    // the first is a number and the chosen is text, the text is parsed, which can throw ORA-01722.
    // Any other case passes the chosen argument through.
    const Value result = argAt(argv, chosen);
    // The result takes the type of the first result.
    if (firstResult.kind == Kind::Text && result.isNumber())
        resultText(ctx, toText(result, nls));
    else if (firstResult.isNumber() && result.kind == Kind::Text)
        resultNumber(ctx, *toNumber(result, nls), true);
    else
        resultArgument(ctx, argv[chosen]);
}

// Either side can be '', which leaves as NULL, so NVL('', '') is NULL. No session setting is read,
// so NVL and NVL2 are registered without SessionDependent.
void fnNvl(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    resultArgument(ctx, isOraNull(argv[0]) ? argv[1] : argv[0]);
}

// NVL2(x, a, b): a when x is neither NULL nor '', else b.
void fnNvl2(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    resultArgument(ctx, isOraNull(argv[0]) ? argv[2] : argv[1]);
}

// TRUNC and ROUND: numbers to a count of decimal places, dates to a unit.
void truncOrRound(sqlite3_context *ctx, int argc, sqlite3_value **argv, bool round)
{
    const NlsSettings &nls = nlsOf(ctx);
    const Value x = argAt(argv, 0);
    // A NULL value gives NULL whatever the second argument is.
    if (x.isNull()) {
        sqlite3_result_null(ctx);
        return;
    }
    if (argc == 2) {
        const Value f = argAt(argv, 1);
        // A NULL place count or unit also gives NULL.
        if (f.isNull()) {
            sqlite3_result_null(ctx);
            return;
        }
        // A text second argument that is not a number is a date unit (e.g. 'MM'). The value is
        // then a day count: a number is used as it is, and text is parsed with the session's date
        // format against the server clock. The result is always REAL.
        if (f.kind == Kind::Text && !parseNumber(f.text, nls.decimalSeparator)) {
            double days = x.isNumber() ? x.number()
                                       : parseDate(x.text, nls.dateFormat, nls, serverClock(sessionState(ctx)));
            sqlite3_result_double(ctx, truncDate(days, f.text, round));
            return;
        }
    }
    // Number path. Non-numeric text throws ORA-01722. The place count (never NULL here, checked
    // above) is clamped to ±400. ROUND(1234.5678, -2) gives 1200, and ROUND(2.5) gives 3 (half
    // away from zero).
    const double n = *toNumber(x, nls);
    const long long digits = argc == 2 ? *intArg(argAt(argv, 1), nls) : 0;
    const int d = int(std::clamp<long long>(digits, -400, 400));
    // Integer and text inputs come back as INTEGER when the result is whole.
    const double r = round ? roundDecimal(n, d) : truncDecimal(n, d);
    // A day count (REAL) stays REAL so that it still reads as a date.
    resultNumber(ctx, r, x.kind != Kind::Real);
}

void fnTrunc(sqlite3_context *ctx, int argc, sqlite3_value **argv) { truncOrRound(ctx, argc, argv, false); }
void fnRound(sqlite3_context *ctx, int argc, sqlite3_value **argv) { truncOrRound(ctx, argc, argv, true); }

void fnToChar(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const Value x = argAt(argv, 0);
    // A third argument overrides the separators or date language for this call only, on a copy of
    // the session's settings.
    const NlsSettings nls = argc == 3 ? withNlsParams(nlsOf(ctx), argAt(argv, 2)) : nlsOf(ctx);
    if (x.isNull()) {
        sqlite3_result_null(ctx);
        return;
    }
    // TO_CHAR(x) with no format: the number as Oracle prints it, or text unchanged.
    if (argc == 1) {
        resultText(ctx, toText(x, nls));
        return;
    }
    const Value f = argAt(argv, 1);
    // A NULL format gives NULL, as in Oracle.
    if (f.isNull()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString fmt = *toText(f, nls);
    const QString upper = fmt.trimmed().toUpper();
    // TM, TM9 and TME all print the default number text with the decimal separator in effect
    // (session or NLS argument).
    if (upper == QLatin1String("TM") || upper == QLatin1String("TM9") || upper == QLatin1String("TME")) {
        resultText(ctx, numberText(*toNumber(x, nls), nls.decimalSeparator));
        return;
    }
    // isNumberFormat decides between a number model and a date model; anything it rejects is taken
    // as a date format.
    if (isNumberFormat(fmt)) {
        resultText(ctx, formatNumber(*toNumber(x, nls), fmt, nls));
        return;
    }
    // Date path: a number is already a day count, and text is parsed with the date format in
    // effect before formatting.
    const double days = x.isNumber() ? x.number()
                                     : parseDate(x.text, nls.dateFormat, nls, serverClock(sessionState(ctx)));
    resultText(ctx, formatDate(days, fmt, nls));
}

// Digits only, as product codes are: no format or separator to apply.
bool wholeNumberText(sqlite3_context *ctx, sqlite3_value *v)
{
    // Fast path for product-code style text: 1 to 15 ASCII digits, no sign, space or separator.
    // Fifteen digits top out at 999,999,999,999,999, which fits in long long, so from_chars cannot
    // overflow; '007' gives 7. Anything else returns false and takes the general path.
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return false;
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    const int n = sqlite3_value_bytes(v);
    if (n < 1 || n > 15 || !std::all_of(p, p + n, [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    long long value = 0;
    std::from_chars(p, p + n, value);
    sqlite3_result_int64(ctx, value);
    return true;
}

void fnToNumber(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // Only the one-argument form can skip NLS lookup and conversion.
    if (argc == 1 && wholeNumberText(ctx, argv[0]))
        return;
    const NlsSettings nls = argc == 3 ? withNlsParams(nlsOf(ctx), argAt(argv, 2)) : nlsOf(ctx);
    const Value x = argAt(argv, 0);
    if (x.isNull()) {
        sqlite3_result_null(ctx);
        return;
    }
    // A number is returned unchanged, storage type included, even when a format is given.
    if (x.isNumber()) {
        resultValue(ctx, x);
        return;
    }
    if (argc >= 2) {
        const Value f = argAt(argv, 1);
        if (f.isNull()) {
            sqlite3_result_null(ctx);
            return;
        }
        // With a format, the text is read through the format model and the settings in effect; the
        // result is INTEGER when whole.
        resultNumber(ctx, parseNumberWithFormat(x.text, *toText(f, nls), nls), true);
        return;
    }
    // Without a format: the session's decimal separator, or ORA-01722.
    resultNumber(ctx, *toNumber(x, nls), true);
}

void fnToDate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const NlsSettings nls = argc == 3 ? withNlsParams(nlsOf(ctx), argAt(argv, 2)) : nlsOf(ctx);
    const Value x = argAt(argv, 0);
    if (x.isNull()) {
        sqlite3_result_null(ctx);
        return;
    }
    // The default format is the session's (or the NLS argument's) date format.
    QString fmt = nls.dateFormat;
    if (argc >= 2) {
        const Value f = argAt(argv, 1);
        if (f.isNull()) {
            sqlite3_result_null(ctx);
            return;
        }
        // A number given with a format is first printed as text, then parsed with that format.
        fmt = *toText(f, nls);
    } else if (x.isNumber()) {
        // Already a day count.
        sqlite3_result_double(ctx, x.number());
        return;
    }
    const QString text = *toText(x, nls);
    // Dates are REAL day counts; text with no time parts is read against the server clock.
    sqlite3_result_double(ctx, parseDate(text, fmt, nls, serverClock(sessionState(ctx))));
}

void pad(sqlite3_context *ctx, int argc, sqlite3_value **argv, bool left)
{
    const NlsSettings &nls = nlsOf(ctx);
    const auto s = toText(argAt(argv, 0), nls);
    const auto n = intArg(argAt(argv, 1), nls);
    const auto p = argc == 3 ? toText(argAt(argv, 2), nls) : std::optional<QString>(QStringLiteral(" "));
    // NULL text, NULL length, a NULL or '' pad, or a length below 1 all give NULL. Since '' reads
    // as NULL, the pad is never empty, so the fill loop below always ends.
    if (!s || !n || !p || *n < 1) {
        sqlite3_result_null(ctx);
        return;
    }
    // Oracle's SQL text values end at 4000 characters.
    const int width = int(std::min<long long>(*n, 4000));
    // A value at least as long as the width is cut to its first width characters, for LPAD as well
    // as RPAD.
    if (s->size() >= width) {
        resultText(ctx, s->left(width));
        return;
    }
    QString fill;
    const int need = width - int(s->size());
    // The pad is repeated, then cut to the exact gap: LPAD('7', 4, 'ab') needs 3, builds 'abab',
    // cuts to 'aba' and gives 'aba7'.
    while (fill.size() < need)
        fill += *p;
    fill.truncate(need);
    resultText(ctx, left ? fill + *s : *s + fill);
}

void fnLpad(sqlite3_context *ctx, int argc, sqlite3_value **argv) { pad(ctx, argc, argv, true); }
void fnRpad(sqlite3_context *ctx, int argc, sqlite3_value **argv) { pad(ctx, argc, argv, false); }

void fnSubstr(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const NlsSettings &nls = nlsOf(ctx);
    const auto s = toText(argAt(argv, 0), nls);
    const auto pos = intArg(argAt(argv, 1), nls);
    std::optional<long long> len;
    // A NULL third argument gives NULL, which is different from leaving the length out.
    if (argc == 3) {
        len = intArg(argAt(argv, 2), nls);
        if (!len) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    // A length below 1 gives NULL, since an empty result is NULL anyway.
    if (!s || !pos || (len && *len < 1)) {
        sqlite3_result_null(ctx);
        return;
    }
    const long long size = s->size();
    // Position 0 counts as 1. A negative position counts from the end: for 'ABCDE' (size 5), -2
    // gives start 4, so SUBSTR('ABCDE', -2) is 'DE'.
    long long start = *pos == 0 ? 1 : *pos;
    if (start < 0)
        start = size + start + 1;
    // A start before the first or after the last character gives NULL, as does -6 for a
    // five-character text.
    if (start < 1 || start > size) {
        sqlite3_result_null(ctx);
        return;
    }
    // The count is clipped to what remains: SUBSTR('ABCDE', 4, 10) takes 2 characters.
    const long long count = len ? std::min(*len, size - start + 1) : size - start + 1;
    resultText(ctx, s->mid(int(start - 1), int(count)));
}

void fnInstr(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const NlsSettings &nls = nlsOf(ctx);
    const auto s = toText(argAt(argv, 0), nls);
    const auto sub = toText(argAt(argv, 1), nls);
    const auto pos = argc >= 3 ? intArg(argAt(argv, 2), nls) : std::optional<long long>(1);
    const auto occ = argc >= 4 ? intArg(argAt(argv, 3), nls) : std::optional<long long>(1);
    if (!s || !sub || !pos || !occ) {
        sqlite3_result_null(ctx);
        return;
    }
    // An occurrence below 1 is an error, not NULL.
    if (*occ < 1)
        throw OraError(QStringLiteral("ORA-01428: o argumento '%1' está fora do intervalo").arg(*occ));
    // Position 0 never finds anything.
    if (*pos == 0) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const long long size = s->size();
    long long found = 0, seen = 0;
    if (*pos > 0) {
        // Forward search from index pos - 1. Each next search starts one past the last match, so
        // overlapping matches count: INSTR('AAA', 'AA', 1, 2) is 2. The sub-string is never empty,
        // because '' reads as NULL.
        for (long long from = *pos - 1; from <= size - sub->size();) {
            const long long at = s->indexOf(*sub, int(from));
            if (at < 0)
                break;
            if (++seen == *occ) {
                found = at + 1;
                break;
            }
            from = at + 1;
        }
    } else {
        // A negative position searches backward from size + pos: for size 5 and pos -1, from index
        // 4. A position beyond the start (e.g. -10) skips the loop and gives 0. Stepping to at - 1
        // also counts overlapping matches.
        for (long long from = size + *pos; from >= 0;) {
            const long long at = s->lastIndexOf(*sub, int(from));
            if (at < 0)
                break;
            if (++seen == *occ) {
                found = at + 1;
                break;
            }
            from = at - 1;
        }
    }
    // Answers 1-based, with 0 when there is no match.
    sqlite3_result_int64(ctx, found);
}

void trimSides(sqlite3_context *ctx, int argc, sqlite3_value **argv, bool leading, bool trailing)
{
    const NlsSettings &nls = nlsOf(ctx);
    const auto s = toText(argAt(argv, 0), nls);
    // The second argument is a set of characters, not a prefix; every end character found in it is
    // removed. It defaults to a single space.
    const auto set = argc == 2 ? toText(argAt(argv, 1), nls) : std::optional<QString>(QStringLiteral(" "));
    if (!s || !set) {
        sqlite3_result_null(ctx);
        return;
    }
    // b and e never cross, so trimming a text made only of set characters gives '', which
    // resultText returns as NULL.
    int b = 0, e = int(s->size());
    if (leading)
        while (b < e && set->contains((*s)[b]))
            ++b;
    if (trailing)
        while (e > b && set->contains((*s)[e - 1]))
            --e;
    resultText(ctx, s->mid(b, e - b));
}

void fnTrim(sqlite3_context *ctx, int argc, sqlite3_value **argv) { trimSides(ctx, argc, argv, true, true); }
void fnLtrim(sqlite3_context *ctx, int argc, sqlite3_value **argv) { trimSides(ctx, argc, argv, true, false); }
void fnRtrim(sqlite3_context *ctx, int argc, sqlite3_value **argv) { trimSides(ctx, argc, argv, false, true); }

void fnUpper(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // A number is first printed with the session's separator, which is why the function depends on
    // the session.
    const auto s = toText(argAt(argv, 0), nlsOf(ctx));
    resultText(ctx, s ? std::optional<QString>(s->toUpper()) : std::nullopt);
}

void fnLower(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const auto s = toText(argAt(argv, 0), nlsOf(ctx));
    resultText(ctx, s ? std::optional<QString>(s->toLower()) : std::nullopt);
}

void fnLength(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // Empty blobs count as NULL; other blobs return their size in bytes.
    if (sqlite3_value_type(argv[0]) == SQLITE_BLOB) {
        // A picture or other binary value: its size in bytes.
        if (sqlite3_value_bytes(argv[0]) == 0)
            sqlite3_result_null(ctx);
        else
            sqlite3_result_int(ctx, sqlite3_value_bytes(argv[0]));
        return;
    }
    // Text length is in QString units (UTF-16). A number counts the characters of its printed
    // form: 0.5 prints as '.5', so its length is 2.
    const auto s = toText(argAt(argv, 0), nlsOf(ctx));
    if (!s)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_int64(ctx, s->size());
}

void fnReplace(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const NlsSettings &nls = nlsOf(ctx);
    const auto s = toText(argAt(argv, 0), nls);
    const auto search = toText(argAt(argv, 1), nls);
    const auto with = argc == 3 ? toText(argAt(argv, 2), nls) : std::nullopt;
    if (!s) {
        sqlite3_result_null(ctx);
        return;
    }
    // A NULL (or '') search leaves the text unchanged.
    if (!search) {
        resultText(ctx, s);
        return;
    }
    // A missing or NULL replacement deletes each occurrence, so REPLACE('aa', 'a') yields '' and
    // thus NULL.
    QString out = *s;
    out.replace(*search, with.value_or(QString()));
    resultText(ctx, out);
}

void greatestOrLeast(sqlite3_context *ctx, int argc, sqlite3_value **argv, int sign)
{
    if (argc < 1)
        tooFewArguments();
    const NlsSettings &nls = nlsOf(ctx);
    const Value first = argAt(argv, 0);
    // The first argument's type decides both the comparison and the result type.
    const bool numeric = first.isNumber();
    Value best = first;
    // The loop starts at 0 so that the first argument gets the NULL check too; it compares equal
    // to itself. Any NULL makes the whole result NULL. The comparison is strict, so on ties the
    // earlier argument wins.
    for (int i = 0; i < argc; ++i) {
        const Value v = argAt(argv, i);
        if (v.isNull()) {
            sqlite3_result_null(ctx);
            return;
        }
        if (compareAs(numeric, v, best, nls) * sign > 0)
            best = v;
    }
    // A text winner of a numeric comparison is returned as a number, and a number winner of a text
    // comparison is returned as text.
    if (numeric && best.kind == Kind::Text)
        resultNumber(ctx, *toNumber(best, nls), true);
    else if (!numeric && best.isNumber())
        resultText(ctx, toText(best, nls));
    else
        resultValue(ctx, best);
}

void fnGreatest(sqlite3_context *ctx, int argc, sqlite3_value **argv) { greatestOrLeast(ctx, argc, argv, 1); }
void fnLeast(sqlite3_context *ctx, int argc, sqlite3_value **argv) { greatestOrLeast(ctx, argc, argv, -1); }

void fnAbs(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const Value x = argAt(argv, 0);
    // LLONG_MIN is left out because its negation overflows long long; it goes through the double
    // path instead.
    if (x.kind == Kind::Integer && x.i != std::numeric_limits<long long>::min()) {
        sqlite3_result_int64(ctx, x.i < 0 ? -x.i : x.i);
        return;
    }
    const auto n = toNumber(x, nlsOf(ctx));
    if (!n)
        sqlite3_result_null(ctx);
    else
        resultNumber(ctx, std::fabs(*n), x.kind != Kind::Real);
}

void fnSign(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const auto n = toNumber(argAt(argv, 0), nlsOf(ctx));
    if (!n)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_int(ctx, *n > 0 ? 1 : *n < 0 ? -1 : 0);
}

void fnMod(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const NlsSettings &nls = nlsOf(ctx);
    const Value a = argAt(argv, 0), b = argAt(argv, 1);
    // Two integers: MOD(m, 0) is m. A divisor of -1 gives 0 directly, because LLONG_MIN % -1
    // overflows. C++ % takes the sign of m, as Oracle does: MOD(-7, 3) is -1.
    if (a.kind == Kind::Integer && b.kind == Kind::Integer) {
        if (b.i == 0)
            sqlite3_result_int64(ctx, a.i);
        else if (b.i == -1)
            sqlite3_result_int64(ctx, 0);
        else
            sqlite3_result_int64(ctx, a.i % b.i);
        return;
    }
    const auto m = toNumber(a, nls), n = toNumber(b, nls);
    if (!m || !n) {
        sqlite3_result_null(ctx);
        return;
    }
    // m - n * TRUNC(m / n): the sign of m, and MOD(m, 0) = m.
    const double r = *n == 0 ? *m : roundDecimal(std::fmod(*m, *n), 400);
    resultNumber(ctx, r, a.kind != Kind::Real && b.kind != Kind::Real);
}

void ceilOrFloor(sqlite3_context *ctx, sqlite3_value **argv, bool ceil)
{
    const Value x = argAt(argv, 0);
    // An integer is already its own ceiling and floor.
    if (x.kind == Kind::Integer) {
        sqlite3_result_int64(ctx, x.i);
        return;
    }
    const auto n = toNumber(x, nlsOf(ctx));
    if (!n)
        sqlite3_result_null(ctx);
    else
        resultNumber(ctx, ceil ? std::ceil(roundDecimal(*n, 400)) : std::floor(roundDecimal(*n, 400)), true);
}

void fnCeil(sqlite3_context *ctx, int, sqlite3_value **argv) { ceilOrFloor(ctx, argv, true); }
void fnFloor(sqlite3_context *ctx, int, sqlite3_value **argv) { ceilOrFloor(ctx, argv, false); }

void fnAddMonths(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const NlsSettings &nls = nlsOf(ctx);
    const auto days = toNumber(argAt(argv, 0), nls);
    const auto months = intArg(argAt(argv, 1), nls);
    if (!days || !months) {
        sqlite3_result_null(ctx);
        return;
    }
    QDate d;
    int secs = 0;
    // The day count splits into a date and seconds of the day; the seconds are put back unchanged,
    // so the time of day is kept.
    decodeDays(*days, d, secs);
    // The last day of a month maps to the last day of the target month.
    const bool lastDay = d.day() == d.daysInMonth();
    QDate target = d.addMonths(int(*months));
    if (lastDay)
        target = QDate(target.year(), target.month(), target.daysInMonth());
    sqlite3_result_double(ctx, encodeDays(target, secs));
}

void fnLastDay(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const auto days = toNumber(argAt(argv, 0), nlsOf(ctx));
    if (!days) {
        sqlite3_result_null(ctx);
        return;
    }
    QDate d;
    int secs = 0;
    decodeDays(*days, d, secs);
    // The time of day of the input is kept.
    sqlite3_result_double(ctx, encodeDays(QDate(d.year(), d.month(), d.daysInMonth()), secs));
}

// Texts, NULLs and integers print the same whatever the session: their
// bytes are joined as they are. Fractions take the session's separator.
bool concatPlain(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // The result is built as raw UTF-8 bytes, with no QString round trip.
    std::string out;
    for (int i = 0; i < argc; ++i) {
        switch (sqlite3_value_type(argv[i])) {
        // NULL contributes nothing. '' is zero bytes, so it adds nothing either.
        case SQLITE_NULL:
            break;
        case SQLITE_TEXT:
            out.append(reinterpret_cast<const char *>(sqlite3_value_text(argv[i])), size_t(sqlite3_value_bytes(argv[i])));
            break;
        case SQLITE_INTEGER: {
            // 24 bytes hold any int64 in decimal: at most 19 digits plus a sign.
            char buf[24];
            const auto r = std::to_chars(buf, buf + sizeof buf, sqlite3_value_int64(argv[i]));
            out.append(buf, r.ptr);
            break;
        }
        // A REAL or blob needs session formatting, so the general path handles the whole call.
        default:
            return false;
        }
    }
    // Joining nothing but NULLs and '' gives NULL, as in Oracle.
    if (out.empty())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, out.data(), int(out.size()), SQLITE_TRANSIENT);
    return true;
}

void fnConcat(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (concatPlain(ctx, argc, argv))
        return;
    const NlsSettings &nls = nlsOf(ctx);
    QString out;
    // NULLs are skipped. REALs print as Oracle prints them, with the session's decimal separator.
    for (int i = 0; i < argc; ++i)
        if (const auto t = toText(argAt(argv, i), nls))
            out += *t;
    // An empty result leaves as NULL through resultText.
    resultText(ctx, out);
}

void fnSysdate(sqlite3_context *ctx, int, sqlite3_value **)
{
    // A REAL day count taken from the session's server clock.
    sqlite3_result_double(ctx, serverClock(sessionState(ctx)));
}

void fnUser(sqlite3_context *ctx, int, sqlite3_value **)
{
    const SessionState &s = sessionState(ctx);
    // An empty user name gives NULL.
    resultText(ctx, s.user.isEmpty() ? std::nullopt : std::optional<QString>(s.user));
}

void fnRaiseApplicationError(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const NlsSettings &nls = nlsOf(ctx);
    const auto code = intArg(argAt(argv, 0), nls);
    const QString text = toText(argAt(argv, 1), nls).value_or(QString());
    // Codes from -20999 to -20000 are allowed; anything else, or NULL, raises ORA-21000 instead.
    if (!code || *code > -20000 || *code < -20999)
        throw OraError(QStringLiteral("ORA-21000: o argumento número de erro para raise_application_error de %1 está fora da faixa")
                           .arg(code ? QString::number(*code) : QStringLiteral("NULL")));
    // Always throws. The code is printed positive and zero-padded to five digits: -20001 with
    // 'falha' gives 'ORA-20001: falha'.
    throw OraError(QStringLiteral("ORA-%1: %2").arg(-*code, 5, 10, QLatin1Char('0')).arg(text));
}

} // namespace

void registerOracleFunctions(sqlite3 *db, SessionState &state)
{
    // One SQL name with each argument count it accepts. -1 is SQLite's count for any number of
    // arguments (DECODE, GREATEST, LEAST, ORA_CONCAT).
    struct Entry {
        const char *name;
        std::initializer_list<int> argcs;
        SqlFunction fn;
        int flags;
    };
    const Entry entries[] = {
        {"DECODE", {-1}, guardedCall<fnDecode>, Pure | SessionDependent},
        {"NVL", {2}, guardedCall<fnNvl>, Pure},
        {"NVL2", {3}, guardedCall<fnNvl2>, Pure},
        {"TRUNC", {1, 2}, guardedCall<fnTrunc>, Pure | SessionDependent},
        {"ROUND", {1, 2}, guardedCall<fnRound>, Pure | SessionDependent},
        {"TO_CHAR", {1, 2, 3}, guardedCall<fnToChar>, Pure | SessionDependent},
        {"TO_NUMBER", {1, 2, 3}, guardedCall<fnToNumber>, Pure | SessionDependent},
        {"TO_DATE", {1, 2, 3}, guardedCall<fnToDate>, Pure | SessionDependent},
        {"LPAD", {2, 3}, guardedCall<fnLpad>, Pure | SessionDependent},
        {"RPAD", {2, 3}, guardedCall<fnRpad>, Pure | SessionDependent},
        {"SUBSTR", {2, 3}, guardedCall<fnSubstr>, Pure | SessionDependent},
        {"INSTR", {2, 3, 4}, guardedCall<fnInstr>, Pure | SessionDependent},
        {"TRIM", {1, 2}, guardedCall<fnTrim>, Pure | SessionDependent},
        {"LTRIM", {1, 2}, guardedCall<fnLtrim>, Pure | SessionDependent},
        {"RTRIM", {1, 2}, guardedCall<fnRtrim>, Pure | SessionDependent},
        {"UPPER", {1}, guardedCall<fnUpper>, Pure | SessionDependent},
        {"LOWER", {1}, guardedCall<fnLower>, Pure | SessionDependent},
        {"LENGTH", {1}, guardedCall<fnLength>, Pure | SessionDependent},
        {"REPLACE", {2, 3}, guardedCall<fnReplace>, Pure | SessionDependent},
        {"GREATEST", {-1}, guardedCall<fnGreatest>, Pure | SessionDependent},
        {"LEAST", {-1}, guardedCall<fnLeast>, Pure | SessionDependent},
        {"ABS", {1}, guardedCall<fnAbs>, Pure | SessionDependent},
        {"SIGN", {1}, guardedCall<fnSign>, Pure | SessionDependent},
        {"MOD", {2}, guardedCall<fnMod>, Pure | SessionDependent},
        {"CEIL", {1}, guardedCall<fnCeil>, Pure | SessionDependent},
        {"FLOOR", {1}, guardedCall<fnFloor>, Pure | SessionDependent},
        {"ADD_MONTHS", {2}, guardedCall<fnAddMonths>, Pure | SessionDependent},
        {"LAST_DAY", {1}, guardedCall<fnLastDay>, Pure | SessionDependent},
        {"ORA_CONCAT", {-1}, guardedCall<fnConcat>, Pure | SessionDependent},
        {"SYSDATE", {0}, guardedCall<fnSysdate>, SessionDependent | StatementConstant},
        {"USER", {0}, guardedCall<fnUser>, SessionDependent | StatementConstant},
        {"RAISE_APPLICATION_ERROR", {2}, guardedCall<fnRaiseApplicationError>, SessionDependent},
    };
    // Each name is registered once per listed argument count, so TO_CHAR is registered three
    // times, for 1, 2 and 3 arguments.
    for (const Entry &e : entries)
        for (int argc : e.argcs)
            registerFunction(db, state, e.name, argc, e.fn, e.flags);
    // The decimal functions are registered on the same connection and state right after the table.
    registerDecimalFunctions(db, state);
}

} // namespace novra::plantdb
