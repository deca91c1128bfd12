/*
 * Converts between SQLite values, the ora::Value variant and text, and does Oracle-style rounding
 * and truncation of doubles. arg and the result functions move values in and out of SQLite, while
 * toNumber, toText, parseNumber and numberText convert using the session's decimal separator.
 * Rounding works on decimal digits, not binary: roundedDigits prints |v| with 15 significant
 * digits and rounds or cuts that string at a fraction length. partsFromDigits or fromDigits then
 * turn the string into integer and fraction text, or back into a double. Text that is no number
 * throws ORA-01722 through invalidNumber.
 */
#include "OraValue.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace novra::plantdb::ora {

void invalidNumber() { throw OraError(QStringLiteral("ORA-01722: número inválido")); }

Value arg(sqlite3_value *v)
{
    Value r;
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        r.kind = Kind::Integer;
        r.i = sqlite3_value_int64(v);
        break;
    case SQLITE_FLOAT:
        r.kind = Kind::Real;
        r.d = sqlite3_value_double(v);
        break;
    // A blob is read as text, and an empty text or blob leaves r default-constructed, so ''
    // arrives as the same Value as NULL.
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
        const int n = sqlite3_value_bytes(v);
        if (p && n > 0) {
            r.kind = Kind::Text;
            r.text = QString::fromUtf8(p, n);
        }
        break;
    }
    default:
        break;
    }
    return r;
}

namespace {

// Decimal digits of |v| (15 significant, Oracle keeps up to 38 but a double
// carries no more) rounded or cut after fracDigits fraction digits. point is
// the count of digits before the decimal point (may be <= 0).
void roundedDigits(double v, int fracDigits, bool roundHalfUp, std::string &ds, int &point)
{
    ds.clear();
    point = 0;
    if (v == 0 || !std::isfinite(v))
        return;
    char buf[64];
    // %.14e prints one digit, a point and 14 more, which is 15 significant digits: 123.456 gives
    // ds '123456' after the zeros are dropped, with point 3.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
    ds = std::string(1, buf[0]) + std::string(buf + 2, 14);
    point = std::atoi(std::strchr(buf, 'e') + 1) + 1;
    while (!ds.empty() && ds.back() == '0')
        ds.pop_back();
    // keep is the count of leading digits that survive: with point 3 and two fraction digits, 5
    // digits of '123456' stay, and the dropped 6 rounds the result to 123.46.
    const long keep = long(point) + fracDigits;
    // A value lying wholly below the last kept place becomes zero. Keep 0 still rounds on the
    // first digit: 0.009 at two digits becomes 0.01, as the carry prepends a 1 and raises point to
    // -1.
    if (keep < 0) {
        ds.clear();
        point = 0;
        return;
    }
    if (keep < long(ds.size())) {
        // Rounding looks only at the first dropped digit and rounds away from zero, since the
        // digits are those of |v|; with roundHalfUp false the digits are just cut.
        const bool up = roundHalfUp && ds[size_t(keep)] >= '5';
        ds.resize(size_t(keep));
        if (up) {
            long k = keep - 1;
            while (k >= 0 && ds[size_t(k)] == '9') {
                ds[size_t(k)] = '0';
                --k;
            }
            // A carry through every digit adds a leading 1 and moves the point: 9.96 at one digit
            // turns '99' into '100' with point 2, which becomes '1' after trimming, that is 10.
            if (k < 0) {
                ds.insert(ds.begin(), '1');
                ++point;
            } else {
                ++ds[size_t(k)];
            }
        }
    }
    while (!ds.empty() && ds.back() == '0')
        ds.pop_back();
    // Empty digits mean zero, and point is reset so callers can test ds alone.
    if (ds.empty())
        point = 0;
}

void partsFromDigits(const std::string &ds, int point, int fracDigits, QString &intPart, QString &fracPart)
{
    intPart.clear();
    fracPart.clear();
    // Positions past the digit string and before it (idx < 0) both fill with '0': ds '5' with
    // point -1 and two digits gives fraction '05'.
    for (int i = 0; i < point; ++i)
        intPart += QLatin1Char(i < int(ds.size()) ? ds[size_t(i)] : '0');
    for (int i = 0; i < fracDigits; ++i) {
        const int idx = point + i;
        fracPart += QLatin1Char(idx >= 0 && idx < int(ds.size()) ? ds[size_t(idx)] : '0');
    }
}

double fromDigits(bool negative, const std::string &ds, int point)
{
    if (ds.empty())
        return 0.0;
    // The kept digits are rebuilt as '0.<digits>e<point>', so '12346' with point 3 reads back as
    // 123.46.
    std::string s = negative ? "-0." : "0.";
    s += ds;
    s += 'e';
    s += std::to_string(point);
    return std::strtod(s.c_str(), nullptr);
}

} // namespace

void decimalParts(double v, int fracDigits, QString &intPart, QString &fracPart)
{
    std::string ds;
    int point = 0;
    roundedDigits(v, fracDigits, true, ds, point);
    partsFromDigits(ds, point, fracDigits, intPart, fracPart);
}

double roundDecimal(double v, int digits)
{
    std::string ds;
    int point = 0;
    roundedDigits(v, digits, true, ds, point);
    // The digits are of |v|, so v < 0 restores the sign; an empty result returns 0.0 with no sign.
    return fromDigits(v < 0, ds, point);
}

double truncDecimal(double v, int digits)
{
    // Whole parts below 1e9 keep at least six of the 15 digits for the
    // fraction: unless it is within 1e-6 of the next unit, cutting the
    // binary value gives the same whole number. Day counts take this path.
    if (digits == 0 && std::fabs(v) < 1e9) {
        const double whole = std::trunc(v);
        // The double just below 3 is within 1e-6 of 3, so it takes the digit path, where it prints
        // as 3.00000000000000 and cuts to 3. A -0.5 truncates to -0.0 here and is returned as 0.0.
        if (std::fabs(v - whole) < 1 - 1e-6)
            return whole == 0 ? 0.0 : whole;
    }
    std::string ds;
    int point = 0;
    roundedDigits(v, digits, false, ds, point);
    return fromDigits(v < 0, ds, point);
}

QString numberText(double v, QChar decimalSeparator)
{
    if (std::isnan(v))
        return QStringLiteral("Nan");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-~") : QStringLiteral("~");
    std::string ds;
    int point = 0;
    // 400 fraction digits exceed what any double carries, so only the 15-digit print limits the
    // text.
    roundedDigits(v, 400, true, ds, point);
    if (ds.empty())
        return QStringLiteral("0");
    QString intPart, fracPart;
    // The fraction gets as many digits as lie right of the point. 1e20 has ds '1' and point 21, so
    // zeros pad the integer part and no fraction is printed.
    partsFromDigits(ds, point, std::max(0, int(ds.size()) - point), intPart, fracPart);
    while (fracPart.endsWith(QLatin1Char('0')))
        fracPart.chop(1);
    QString out = v < 0 ? QStringLiteral("-") : QString();
    out += intPart;
    if (!fracPart.isEmpty())
        out += decimalSeparator + fracPart;
    return out;
}

QString numberText(const Value &v, QChar decimalSeparator)
{
    // Integers print through QString::number, which keeps all 64-bit digits rather than 15.
    if (v.kind == Kind::Integer)
        return QString::number(v.i);
    return numberText(v.d, decimalSeparator);
}

// The text may hold an optional sign, ASCII digits with at most one session separator, and an
// optional exponent, with nothing else after trimming. '.5' and '5.' pass, while a bare separator
// or an 'e' without digits does not.
std::optional<double> parseNumber(const QString &text, QChar decimalSeparator)
{
    const QString t = text.trimmed();
    std::string s;
    int i = 0;
    const int n = int(t.size());
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        s += char(t[i++].toLatin1());
    int digits = 0;
    while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
        s += char(t[i++].toLatin1());
        ++digits;
    }
    if (i < n && t[i] == decimalSeparator) {
        // The session's separator becomes '.' for strtod, so '3,5' with a ',' separator reads as
        // 3.5.
        s += '.';
        ++i;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
            s += char(t[i++].toLatin1());
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        s += 'e';
        ++i;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            s += char(t[i++].toLatin1());
        int expDigits = 0;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
            s += char(t[i++].toLatin1());
            ++expDigits;
        }
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    return std::strtod(s.c_str(), nullptr);
}

std::optional<double> toNumber(const Value &v, const NlsSettings &nls)
{
    switch (v.kind) {
    case Kind::Null:
        return std::nullopt;
    case Kind::Integer:
        return double(v.i);
    case Kind::Real:
        return v.d;
    case Kind::Text:
        if (auto d = parseNumber(v.text, nls.decimalSeparator))
            return d;
        // Text that does not parse throws ORA-01722 instead of giving NULL.
        invalidNumber();
    }
    return std::nullopt;
}

std::optional<QString> toText(const Value &v, const NlsSettings &nls)
{
    switch (v.kind) {
    case Kind::Null:
        return std::nullopt;
    case Kind::Text:
        return v.text;
    default:
        return numberText(v, nls.decimalSeparator);
    }
}

void resultText(sqlite3_context *ctx, const std::optional<QString> &t)
{
    // Empty text becomes NULL, keeping Oracle's rule that '' is NULL.
    if (!t || t->isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray utf8 = t->toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void resultNumber(sqlite3_context *ctx, double v, bool asIntegerWhenWhole)
{
    // Only a whole finite value below 9e18 in magnitude is cast to int64; larger values stay
    // double, because that range is what the cast can hold.
    if (asIntegerWhenWhole && std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.0e18)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
    else
        sqlite3_result_double(ctx, v);
}

void resultValue(sqlite3_context *ctx, const Value &v)
{
    switch (v.kind) {
    case Kind::Null:
        sqlite3_result_null(ctx);
        break;
    case Kind::Integer:
        sqlite3_result_int64(ctx, v.i);
        break;
    case Kind::Real:
        sqlite3_result_double(ctx, v.d);
        break;
    case Kind::Text:
        resultText(ctx, v.text);
        break;
    }
}

} // namespace novra::plantdb::ora
