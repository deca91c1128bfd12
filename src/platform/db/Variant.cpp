/*
 * Implements the tagged value: each factory stores its kind in one of a few storage alternatives
 * (the signed and small unsigned integers and Bool as int64_t, UInt64 as uint64_t, Single, Double,
 * Currency and DateTime as double, Text as QString, Blob as QByteArray), and most conversions
 * dispatch on the stored alternative rather than on the kind. Text is read and written through the
 * current FormatSettings, so the decimal separator always follows the workstation setting. Bad
 * text and Blob sources throw ConversionError, while a null converts to zero, false or empty.
 */
#include "Variant.h"

#include "DatabaseError.h"
#include "FormatSettings.h"

#include <cmath>
#include <limits>

namespace novra::db {

namespace {

// General form with the given significant digits, exponent written like
// "1E20" / "1E-5", decimal point replaced by the workstation's.
QString floatText(double v, int digits)
{
    // NaN and the infinities return fixed spellings before any exponent rewriting or separator
    // replacement.
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    QString s = QString::number(v, 'g', digits);
    // Qt writes the exponent as "e+20" or "e-05"; the sign is taken off and leading zeros are
    // stripped down to one digit, so "1e+20" becomes "1E20" and "1e-05" becomes "1E-5".
    const int e = s.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        const QString mant = s.left(e);
        QString exp = s.mid(e + 1);
        const bool neg = exp.startsWith(QLatin1Char('-'));
        if (neg || exp.startsWith(QLatin1Char('+')))
            exp.remove(0, 1);
        while (exp.size() > 1 && exp.startsWith(QLatin1Char('0')))
            exp.remove(0, 1);
        s = mant + QLatin1Char('E') + (neg ? QStringLiteral("-") : QString()) + exp;
    }
    // The separator is swapped last, so with ',' the value 1.5 comes out as "1,5".
    s.replace(QLatin1Char('.'), FormatSettings::current().decimalSeparator);
    return s;
}

bool textToDouble(const QString &text, double &out)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    const QChar dec = FormatSettings::current().decimalSeparator;
    if (dec != QLatin1Char('.')) {
        if (t.contains(QLatin1Char('.')))
            return false;
        t.replace(dec, QLatin1Char('.'));
    }
    bool ok = false;
    out = t.toDouble(&ok);
    // A parse that yields NaN or an infinity counts as a failure.
    return ok && std::isfinite(out);
}

QString timeText(double days)
{
    // Only the magnitude of the fraction counts, so -1.25 days gives 06:00:00.
    double frac = std::fabs(days - std::trunc(days));
    qint64 ms = qint64(std::llround(frac * 86400000.0));
    // Rounding to milliseconds can reach a full day (a fraction of 0.9999999999 rounds to
    // 86400000); clamping keeps the text at 23:59:59 instead of 24:00:00.
    if (ms >= 86400000)
        ms = 86399999;
    const int s = int(ms / 1000);
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

Variant Variant::int16(int16_t v) { return Variant(VariantKind::Int16, int64_t(v)); }
Variant Variant::int32(int32_t v) { return Variant(VariantKind::Int32, int64_t(v)); }
Variant Variant::single(float v) { return Variant(VariantKind::Single, double(v)); }
Variant Variant::dbl(double v) { return Variant(VariantKind::Double, v); }
// Rounded to four decimals when built: 1.23456 becomes 12345.6, rounds to 12346, and is stored as
// 1.2346.
Variant Variant::currency(double v) { return Variant(VariantKind::Currency, std::round(v * 10000.0) / 10000.0); }
Variant Variant::dateTime(double days) { return Variant(VariantKind::DateTime, days); }
Variant Variant::byte(uint8_t v) { return Variant(VariantKind::Byte, int64_t(v)); }
Variant Variant::text(const QString &v) { return Variant(VariantKind::Text, v); }
// Bool is stored as 0 or 1, so the numeric conversions give exactly those values.
Variant Variant::boolean(bool v) { return Variant(VariantKind::Bool, int64_t(v ? 1 : 0)); }
Variant Variant::int8(int8_t v) { return Variant(VariantKind::Int8, int64_t(v)); }
Variant Variant::uint16(uint16_t v) { return Variant(VariantKind::UInt16, int64_t(v)); }
Variant Variant::uint32(uint32_t v) { return Variant(VariantKind::UInt32, int64_t(v)); }
Variant Variant::int64(int64_t v) { return Variant(VariantKind::Int64, v); }
Variant Variant::uint64(uint64_t v) { return Variant(VariantKind::UInt64, v); }
Variant Variant::blob(const QByteArray &v) { return Variant(VariantKind::Blob, v); }

// Null, DateTime, Text, Bool and Blob are not numeric.
bool Variant::isNumeric() const
{
    switch (kind_) {
    case VariantKind::Int16: case VariantKind::Int32: case VariantKind::Single:
    case VariantKind::Double: case VariantKind::Currency: case VariantKind::Byte:
    case VariantKind::Int8: case VariantKind::UInt16: case VariantKind::UInt32:
    case VariantKind::Int64: case VariantKind::UInt64:
        return true;
    default:
        return false;
    }
}

// Because dispatch goes by storage, DateTime converts to its day count and Bool to 0 or 1.
double Variant::toDouble() const
{
    if (const auto *i = std::get_if<int64_t>(&v_))
        return double(*i);
    if (const auto *u = std::get_if<uint64_t>(&v_))
        return double(*u);
    if (const auto *d = std::get_if<double>(&v_))
        return *d;
    if (const auto *s = std::get_if<QString>(&v_)) {
        double out = 0;
        if (!textToDouble(*s, out))
            throw ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(*s));
        return out;
    }
    if (kind_ == VariantKind::Blob)
        throw ConversionError(QStringLiteral("Could not convert variant of type (Blob) into type (Double)"));
    return 0.0;
}

int64_t Variant::toInt64() const
{
    if (const auto *i = std::get_if<int64_t>(&v_))
        return *i;
    // A UInt64 above the int64_t maximum throws instead of wrapping to a negative number.
    if (const auto *u = std::get_if<uint64_t>(&v_)) {
        if (*u > uint64_t(std::numeric_limits<int64_t>::max()))
            throw ConversionError(QStringLiteral("Integer value %1 out of range").arg(*u));
        return int64_t(*u);
    }
    if (const auto *s = std::get_if<QString>(&v_)) {
        // An exact integer parse comes first, so "9007199254740993" keeps every digit; only when
        // that fails is the text read as a decimal and rounded, so "2,5" with a comma separator
        // gives 2.
        bool ok = false;
        const qint64 n = s->trimmed().toLongLong(&ok);
        if (ok)
            return n;
        double d = 0;
        if (!textToDouble(*s, d))
            throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(*s));
        return toInt64Checked(d);
    }
    if (const auto *d = std::get_if<double>(&v_))
        return toInt64Checked(*d);
    if (kind_ == VariantKind::Blob)
        throw ConversionError(QStringLiteral("Could not convert variant of type (Blob) into type (Integer)"));
    return 0;
}

int64_t Variant::toInt64Checked(double d)
{
    // Float to integer rounds half to even, as the original conversions did.
    const double r = std::nearbyint(d);
    // The limit of ±9.2e18 keeps the value below 2^63, where converting a double to int64_t is
    // defined.
    if (!std::isfinite(r) || r < -9.2e18 || r > 9.2e18)
        throw ConversionError(QStringLiteral("Integer value out of range"));
    return int64_t(r);
}

int32_t Variant::toInt32() const
{
    // Text and floating-point sources get the same parsing and rounding as toInt64; only the
    // narrower range check is added here.
    const int64_t v = toInt64();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        throw ConversionError(QStringLiteral("Integer value %1 out of range").arg(v));
    return int32_t(v);
}

bool Variant::toBool() const
{
    // "true" and "false" match in any case; other text must be numeric, so "0" gives false and " 2
    // " gives true.
    if (const auto *s = std::get_if<QString>(&v_)) {
        const QString t = s->trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        double d = 0;
        if (!textToDouble(t, d))
            throw ConversionError(QStringLiteral("'%1' is not a valid boolean value").arg(*s));
        return d != 0.0;
    }
    return toDouble() != 0.0;
}

double Variant::toDateTime() const
{
    // Text goes through parseDate; every other kind is read as a day count, so Int32 5 means day
    // 5.
    if (const auto *s = std::get_if<QString>(&v_)) {
        double days = 0;
        if (!parseDate(*s, days))
            throw ConversionError(QStringLiteral("'%1' is not a valid date").arg(*s));
        return days;
    }
    return toDouble();
}

QByteArray Variant::toBlob() const
{
    if (const auto *b = std::get_if<QByteArray>(&v_))
        return *b;
    // Kinds other than Blob and Null become the UTF-8 of their text form, so numbers carry the
    // workstation separator.
    if (isNull())
        return {};
    return toString().toUtf8();
}

QString Variant::toString() const
{
    switch (kind_) {
    case VariantKind::Null:
        return {};
    case VariantKind::Text:
        return std::get<QString>(v_);
    case VariantKind::Blob:
        return QString::fromUtf8(std::get<QByteArray>(v_));
    case VariantKind::Bool:
        return std::get<int64_t>(v_) ? QStringLiteral("True") : QStringLiteral("False");
    case VariantKind::UInt64:
        return QString::number(std::get<uint64_t>(v_));
    case VariantKind::Single:
        return floatText(std::get<double>(v_), 7);
    case VariantKind::Double:
        return floatText(std::get<double>(v_), 15);
    // Four decimals are trimmed: 1.5 gives "1.5000" and then "1.5", 2 gives "2." and then "2", and
    // a tiny negative value rounds to "-0", which becomes "0".
    case VariantKind::Currency: {
        // Four fixed decimals, trailing zeros dropped.
        QString s = QString::number(std::get<double>(v_), 'f', 4);
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
        if (s == QLatin1String("-0"))
            s = QStringLiteral("0");
        return s.replace(QLatin1Char('.'), FormatSettings::current().decimalSeparator);
    }
    case VariantKind::DateTime: {
        const double d = std::get<double>(v_);
        QString s = formatDate(d);
        // A time is appended only when the fraction is at least half a second; 45000.000001 days
        // is about 0.09 s past midnight and prints as the date alone.
        if (std::fabs(d - std::trunc(d)) * 86400.0 >= 0.5)
            s += QLatin1Char(' ') + timeText(d);
        return s;
    }
    default:
        // The remaining kinds are the integer kinds held as int64_t.
        return QString::number(std::get<int64_t>(v_));
    }
}

bool Variant::operator==(const Variant &o) const
{
    // The kind takes part, so Int16 5 and Int32 5 are unequal, and two NaN doubles never compare
    // equal.
    return kind_ == o.kind_ && v_ == o.v_;
}

const char *kindName(VariantKind k)
{
    switch (k) {
    case VariantKind::Null: return "Null";
    case VariantKind::Int16: return "Int16";
    case VariantKind::Int32: return "Int32";
    case VariantKind::Single: return "Single";
    case VariantKind::Double: return "Double";
    case VariantKind::Currency: return "Currency";
    case VariantKind::DateTime: return "DateTime";
    case VariantKind::Byte: return "Byte";
    case VariantKind::Text: return "Text";
    case VariantKind::Bool: return "Bool";
    case VariantKind::Int8: return "Int8";
    case VariantKind::UInt16: return "UInt16";
    case VariantKind::UInt32: return "UInt32";
    case VariantKind::Int64: return "Int64";
    case VariantKind::UInt64: return "UInt64";
    case VariantKind::Blob: return "Blob";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}

} // namespace novra::db
