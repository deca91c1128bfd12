/*
 * Turns values into printed text. Numbers go through pictures of up to three ';' sections
 * (positive, negative, zero): each section is parsed into a prefix, a suffix and digit counts,
 * roundedDigits rounds the value on its decimal text, and applyPicture lays out the digits with
 * the settings' separators. Date-times are day counts from 30 Dec 1899, with the time of day as
 * the fraction, and are printed through a format of letter runs. formatValue chooses between the
 * two by the value's kind and the format.
 */
#include "DisplayFormat.h"
#include <QLocale>
#include <QStringList>
#include <cmath>

namespace novra::report {

namespace {

// Splits a picture at ';' outside quoted text.
QStringList sections(const QString &format)
{
    // A format with no ';' gives one section, and a trailing ';' gives an empty last one.
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
            continue;
        }
        // Quote characters are kept, so parsePicture still sees the quoted text as literal.
        cur += c;
    }
    out << cur;
    return out;
}

// minInt counts the '0' placeholders before the point, which are always printed. minDec and maxDec
// count the '0' placeholders and all placeholders after the point.
struct NumberPicture {
    QString prefix, suffix;
    bool hasDigits = false;
    bool thousands = false;
    int minInt = 0;
    int minDec = 0;
    int maxDec = 0;
};

// Literals before the first placeholder form the prefix, the rest form the suffix. For "#,0.0#":
// thousands is on, minInt is 1, maxDec is 2 and minDec is 1, since minDec is the position of the
// last '0' after the point.
NumberPicture parsePicture(const QString &section)
{
    NumberPicture pic;
    bool afterPoint = false;
    bool seenDigit = false;
    QChar quote;
    for (QChar c : section) {
        QString &lit = seenDigit ? pic.suffix : pic.prefix;
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                lit += c;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            seenDigit = true;
            pic.hasDigits = true;
            if (afterPoint) {
                ++pic.maxDec;
                if (c == QLatin1Char('0'))
                    pic.minDec = pic.maxDec;
            } else if (c == QLatin1Char('0')) {
                ++pic.minInt;
            }
        } else if (c == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
            pic.hasDigits = true;
        } else if (c == QLatin1Char(',') && !afterPoint) {
            pic.thousands = true;
        } else {
            lit += c;
        }
    }
    return pic;
}

// What a number out of range prints as: a sum that overflowed, or digits
// beyond what a double holds once rounded.
QString overflowMark() { return QStringLiteral("######"); }

// |value| rounded half away from zero to `decimals` places, as a digit
// string without separators (e.g. 1234.5 with 2 -> "123450").
// Rounds the number's shortest decimal text, so 2.675 rounds up as its text
// says and a total of ten billion keeps its last decimal (scaling the
// double first would carry its binary error into the rounding).
QString roundedDigits(double absValue, int decimals)
{
    // Beyond the largest double once scaled: out of range.
    const double scaled = absValue * std::pow(10.0, decimals);
    // When the scaled value overflows, returns a marker that is not a digit, and applyPicture
    // turns it into the overflow mark.
    if (!std::isfinite(scaled + scaled * 1e-13))
        return QStringLiteral("inf");
    // The shortest text that reads back as the same double, in fixed notation, so there is no
    // exponent to parse.
    const QString text = QString::number(absValue, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString intPart = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    // Only the first dropped digit decides: 2.675 to 2 places has fraction "675", so it rounds up,
    // and "267" becomes "268".
    const bool roundUp = fraction.size() > decimals && fraction.at(decimals) >= QLatin1Char('5');
    fraction = fraction.left(decimals).leftJustified(decimals, QLatin1Char('0'));
    QString digits = intPart + fraction;
    // Carries leftwards: 9.995 to 2 places turns "999" into "000" and prepends 1, giving "1000",
    // that is 10.00.
    for (qsizetype i = digits.size() - 1; roundUp; --i) {
        if (i < 0) {
            digits.prepend(QLatin1Char('1'));
            break;
        }
        const bool carry = digits.at(i) == QLatin1Char('9');
        digits[i] = carry ? QLatin1Char('0') : QChar(digits.at(i).unicode() + 1);
        if (!carry)
            break;
    }
    return digits;
}

QString applyPicture(double absValue, const NumberPicture &pic, const novra::db::FormatSettings &fs)
{
    if (!pic.hasDigits)
        return pic.prefix + pic.suffix;
    QString digits = roundedDigits(absValue, pic.maxDec);
    if (!std::isfinite(absValue) || !digits.front().isDigit())
        return overflowMark();
    if (digits.size() <= pic.maxDec)
        digits = QString(pic.maxDec - digits.size() + 1, QLatin1Char('0')) + digits;
    QString intPart = digits.left(digits.size() - pic.maxDec);
    QString decPart = digits.right(pic.maxDec);
    // Optional '#' decimals drop trailing zeros down to minDec: 1.5 with "0.0#" gives digits "150"
    // and decimals "50", which become "5".
    while (decPart.size() > pic.minDec && decPart.endsWith(QLatin1Char('0')))
        decPart.chop(1);
    // Leading zeros only as far as the picture asks for them.
    while (intPart.size() > 1 && intPart.startsWith(QLatin1Char('0')))
        intPart.remove(0, 1);
    // With no '0' before the point, a zero integer part vanishes: 0.5 with "#.00" prints ",50"
    // when the decimal separator is a comma.
    if (intPart == QLatin1String("0") && pic.minInt == 0)
        intPart.clear();
    if (intPart.size() < pic.minInt)
        intPart = QString(pic.minInt - intPart.size(), QLatin1Char('0')) + intPart;
    // Inserts a separator wherever the digits still to come are a multiple of three: "1234567"
    // becomes 1.234.567 with a '.' separator.
    if (pic.thousands && intPart.size() > 3) {
        QString grouped;
        const int n = intPart.size();
        for (int i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0)
                grouped += fs.thousandSeparator;
            grouped += intPart[i];
        }
        intPart = grouped;
    }
    QString out = pic.prefix + intPart;
    if (!decPart.isEmpty())
        out += fs.decimalSeparator + decPart;
    return out + pic.suffix;
}

// Decides the zero section by the rounded value under the positive picture: 0.004 with "0.00"
// rounds to "000" and counts as zero.
bool roundsToZero(double absValue, const NumberPicture &pic)
{
    const QString d = roundedDigits(absValue, pic.hasDigits ? pic.maxDec : 0);
    for (QChar c : d)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

QString generalNumber(double value, const novra::db::FormatSettings &fs)
{
    QString s = QString::number(value, 'g', 15);
    s.replace(QLatin1Char('.'), fs.decimalSeparator);
    return s;
}

} // namespace

QString formatNumber(double value, const QString &format, const novra::db::FormatSettings &fs)
{
    if (!std::isfinite(value))
        return overflowMark();
    if (format.isEmpty())
        return generalNumber(value, fs);
    const QStringList secs = sections(format);
    const NumberPicture positive = parsePicture(secs.value(0));
    const double absValue = std::fabs(value);
    // Without a non-empty third section, the positive picture prints 0, so a small negative that
    // rounds to zero loses its sign.
    if (roundsToZero(absValue, positive)) {
        if (secs.size() >= 3 && !secs[2].isEmpty())
            return applyPicture(0, parsePicture(secs[2]), fs);
        return applyPicture(0, positive, fs);
    }
    if (value < 0) {
        // The negative section gets the absolute value, so it must carry its own sign or brackets:
        // -3 with "0;(0)" gives "(3)".
        if (secs.size() >= 2 && !secs[1].isEmpty())
            return applyPicture(absValue, parsePicture(secs[1]), fs);
        const QString digits = applyPicture(absValue, positive, fs);
        return digits == overflowMark() ? digits : QLatin1Char('-') + digits;
    }
    return applyPicture(absValue, positive, fs);
}

// Whole days from 30 Dec 1899 plus the time of day as a fraction, so noon adds 0.5.
double toDays(const QDateTime &dt)
{
    static const QDate epoch(1899, 12, 30);
    const double day = double(epoch.daysTo(dt.date()));
    const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
    return day + frac;
}

QDateTime fromDays(double days)
{
    static const QDate epoch(1899, 12, 30);
    // The whole part is truncated toward zero, and the size of the fraction becomes the time:
    // 45000.75 is 45000 days after the epoch at 18:00.
    const double whole = std::trunc(days);
    qint64 ms = std::llround(std::fabs(days - whole) * 86400000.0);
    QDate date = epoch.addDays(qint64(whole));
    // Rounding to milliseconds can reach a full day when the fraction is just under 1. That
    // becomes midnight of the next day.
    if (ms >= 86400000) {
        ms -= 86400000;
        date = date.addDays(1);
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

// Reads the format as runs of one letter in either case, so "dd" and "DD" both print a two-digit
// day. Day and month names come from the Brazilian Portuguese locale, and quoted text is copied as
// it stands.
QString formatDateTime(double days, const QString &format)
{
    const QDateTime dt = fromDays(days);
    const QDate d = dt.date();
    const QTime t = dt.time();
    static const QLocale pt(QLocale::Portuguese, QLocale::Brazil);
    QString out;
    const int n = format.size();
    auto run = [&](int i) {
        int j = i;
        while (j < n && format[j].toLower() == format[i].toLower())
            ++j;
        return j - i;
    };
    auto pad = [](int v, int width) { return QString::number(v).rightJustified(width, QLatin1Char('0')); };
    bool lastWasHour = false;
    for (int i = 0; i < n;) {
        const QChar c = format[i];
        const QChar lc = c.toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            int j = i + 1;
            while (j < n && format[j] != c)
                out += format[j++];
            // Skips the closing quote; an unclosed quote copies the rest of the format.
            i = j + 1;
            continue;
        }
        const int len = run(i);
        if (lc == QLatin1Char('d')) {
            if (len == 1) out += QString::number(d.day());
            else if (len == 2) out += pad(d.day(), 2);
            else if (len == 3) out += pt.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else out += pt.dayName(d.dayOfWeek(), QLocale::LongFormat);
            lastWasHour = false;
        } else if (lc == QLatin1Char('m')) {
            // An "m" or "mm" after an hour, with only non-pattern characters between, prints
            // minutes: "hh:mm" gives 14:05, where "dd/mm" gives the month.
            if (lastWasHour && len <= 2) {
                // "h:mm" means minutes, as in the layouts' tradition
                out += len == 1 ? QString::number(t.minute()) : pad(t.minute(), 2);
            } else if (len == 1) out += QString::number(d.month());
            else if (len == 2) out += pad(d.month(), 2);
            else if (len == 3) out += pt.monthName(d.month(), QLocale::ShortFormat);
            else out += pt.monthName(d.month(), QLocale::LongFormat);
            lastWasHour = false;
        } else if (lc == QLatin1Char('y')) {
            // One or two y print the last two digits of the year; three or more print all four.
            out += len <= 2 ? pad(d.year() % 100, 2) : pad(d.year(), 4);
            lastWasHour = false;
        } else if (lc == QLatin1Char('h')) {
            out += len == 1 ? QString::number(t.hour()) : pad(t.hour(), 2);
            lastWasHour = true;
        } else if (lc == QLatin1Char('n')) {
            out += len == 1 ? QString::number(t.minute()) : pad(t.minute(), 2);
            lastWasHour = false;
        } else if (lc == QLatin1Char('s')) {
            out += len == 1 ? QString::number(t.second()) : pad(t.second(), 2);
            lastWasHour = false;
        } else if (lc == QLatin1Char('z')) {
            // Three or more z pad the milliseconds to three digits; fewer print them unpadded.
            out += len >= 3 ? pad(t.msec(), 3) : QString::number(t.msec());
            lastWasHour = false;
        } else {
            out += QString(len, c);
            i += len;
            continue;   // separators keep the hour context ("h:mm")
        }
        i += len;
    }
    return out;
}

// A picture with date letters and no digit placeholders.
static bool isDatePicture(const QString &format)
{
    // Any '0' or '#' makes it a number picture, even beside date letters, and 's' or 'z' alone do
    // not make a date picture.
    if (format.isEmpty() || format.contains(QLatin1Char('0')) || format.contains(QLatin1Char('#')))
        return false;
    for (QChar c : format)
        if (QStringLiteral("dmyhnDMYHN").contains(c))
            return true;
    return false;
}

QString formatValue(const novra::db::Variant &value, const QString &format, const novra::db::FormatSettings &fs)
{
    using novra::db::VariantKind;
    if (value.isNull())
        return {};
    if (value.kind() == VariantKind::DateTime) {
        const double days = value.toDateTime();
        if (!format.isEmpty())
            return formatDateTime(days, format);
        // A value within a millisecond of midnight counts as a date without a time.
        const bool midnight = std::fabs(days - std::floor(days)) < 1.0 / 86400000.0;
        return formatDateTime(days, midnight ? QStringLiteral("dd/mm/yyyy") : QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    }
    if (value.isNumeric()) {
        // A date read through an expression reaches us as its day count.
        if (isDatePicture(format))
            return formatDateTime(value.toDouble(), format);
        // An unformatted finite number prints as the Variant's own text, not through
        // generalNumber.
        if (format.isEmpty() && std::isfinite(value.toDouble()))
            return value.toString();
        return formatNumber(value.toDouble(), format, fs);
    }
    // Values of other kinds ignore the format.
    return value.toString();
}

} // namespace novra::report
