/*
 * Converts between dates and a floating day count whose integer part is days since 1899-12-30 and
 * whose fraction is the time of day, and between that count and text. FormatSettings::current() is
 * one shared instance: resetFromLocale sets its separators, and formatDate reads its
 * shortDateFormat on each call. Database text goes through parseIsoDateTime, which tries a
 * hand-written reader first, then a regular expression, then the day/month/year form of parseDate.
 * formatIsoDateTime writes the same shape back with milliseconds.
 */
#include "FormatSettings.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <optional>

namespace novra::db {

namespace {
// Julian day number of 1899-12-30, day 0 of the day count.
constexpr qint64 kDayZeroJulian = 2415019;
constexpr double kMsPerDay = 86400000.0;
} // namespace

FormatSettings &FormatSettings::current()
{
    static FormatSettings settings;
    return settings;
}

void FormatSettings::resetFromSystemLocale() { resetFromLocale(QLocale::system()); }

void FormatSettings::resetFromLocale(const QLocale &loc)
{
    FormatSettings &s = current();
    const QString dp = loc.decimalPoint();
    const QString gs = loc.groupSeparator();
    // Only the first character of each locale string is kept; a locale with no group separator
    // gives a null QChar, and one with no decimal point gives '.'.
    s.decimalSeparator = dp.isEmpty() ? QLatin1Char('.') : dp.at(0);
    s.thousandSeparator = gs.isEmpty() ? QChar() : gs.at(0);
}

double encodeDate(int year, int month, int day)
{
    const QDate d(year, month, day);
    // An invalid date gives 0.0, which is also the value of 1899-12-30 itself; callers that must
    // tell them apart check that date by hand.
    if (!d.isValid())
        return 0.0;
    return double(d.toJulianDay() - kDayZeroJulian);
}

double encodeDateTime(int year, int month, int day, int h, int m, int s, int ms)
{
    // Example: 1899-12-30 12:00 gives 0 + 43200000 / 86400000 = 0.5.
    return encodeDate(year, month, day) + (h * 3600000.0 + m * 60000.0 + s * 1000.0 + ms) / kMsPerDay;
}

void decodeDate(double days, int &year, int &month, int &day)
{
    // Like the original day count: the date part is the integer part.
    const QDate d = QDate::fromJulianDay(qint64(std::trunc(days)) + kDayZeroJulian);
    year = d.year();
    month = d.month();
    day = d.day();
}

QString formatDate(double days)
{
    int y, m, d;
    decodeDate(days, y, m, d);
    // The short date format is written with Delphi letters (m = month).
    const QString fmt = FormatSettings::current().shortDateFormat;
    QString out;
    int i = 0;
    // Runs of one letter, case ignored, are read as one field: with "d/m/yy" day 0 prints as
    // "30/12/99", with "dd/mm/yyyy" as "30/12/1899". Any other character is copied as many times
    // as it repeats.
    while (i < fmt.size()) {
        const QChar c = fmt.at(i).toLower();
        int n = 1;
        while (i + n < fmt.size() && fmt.at(i + n).toLower() == c)
            ++n;
        if (c == QLatin1Char('d'))
            out += n >= 2 ? QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')) : QString::number(d);
        else if (c == QLatin1Char('m'))
            out += n >= 2 ? QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')) : QString::number(m);
        else if (c == QLatin1Char('y'))
            out += n >= 3 ? QStringLiteral("%1").arg(y, 4, 10, QLatin1Char('0'))
                          : QStringLiteral("%1").arg(y % 100, 2, 10, QLatin1Char('0'));
        else
            out += QString(n, fmt.at(i));
        i += n;
    }
    return out;
}

bool parseDate(const QString &text, double &days)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    // The first number is the day and the second the month; QDate rejects impossible combinations
    // such as day 31 in a 30-day month.
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return false;
    int h = 0, mi = 0, s = 0;
    if (m.hasCaptured(4)) {
        h = m.captured(4).toInt();
        mi = m.captured(5).toInt();
        s = m.hasCaptured(6) ? m.captured(6).toInt() : 0;
        if (h > 23 || mi > 59 || s > 59)
            return false;
    }
    days = encodeDateTime(d.year(), d.month(), d.day(), h, mi, s);
    return true;
}

double nowAsDays()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return encodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec());
}

namespace {

inline int codeOf(char c) { return static_cast<unsigned char>(c); }
inline int codeOf(QChar c) { return c.unicode(); }

// The shape the databases hand back, "yyyy-mm-dd", optionally followed by
// " hh:mm", ":ss" and a fraction of up to six digits, read without a regular
// expression: a large result has one or two of them on every row. nullopt
// when the text has any other shape.
template <typename Ch>
std::optional<bool> parsePlainIsoDateTime(const Ch *p, qsizetype n, double &days)
{
    // Accepted lengths: 10 for a date only, 16 with hours and minutes, 19 with seconds, 21 to 26
    // with a fraction of one to six digits.
    if (n != 10 && n != 16 && n != 19 && (n < 21 || n > 26))
        return std::nullopt;
    const auto is = [&](qsizetype at, char c) { return codeOf(p[at]) == c; };
    const auto digits = [&](qsizetype at, qsizetype count, int &value) {
        value = 0;
        for (qsizetype i = at; i < at + count; ++i) {
            const int c = codeOf(p[i]);
            if (c < '0' || c > '9')
                return false;
            value = value * 10 + (c - '0');
        }
        return true;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    if (!digits(0, 4, y) || !is(4, '-') || !digits(5, 2, mo) || !is(7, '-') || !digits(8, 2, d))
        return std::nullopt;
    if (n > 10 && (!(is(10, ' ') || is(10, 'T')) || !digits(11, 2, h) || !is(13, ':') || !digits(14, 2, mi)))
        return std::nullopt;
    if (n > 16 && (!is(16, ':') || !digits(17, 2, s)))
        return std::nullopt;
    if (n > 19) {
        if (!is(19, '.') || !digits(20, n - 20, ms))
            return std::nullopt;
        // Milliseconds: the fraction's first three digits.
        for (qsizetype count = n - 20; count < 3; ++count)
            ms *= 10;
        // ".5" becomes 500 and ".123456" becomes 123: extra digits are cut, not rounded.
        for (qsizetype count = n - 20; count > 3; --count)
            ms /= 10;
    }
    const double date = encodeDate(y, mo, d);
    // A well-shaped text with an impossible date is answered false here, so the caller skips the
    // slower fallbacks; only nullopt lets them run.
    if (date == 0.0 && !(y == 1899 && mo == 12 && d == 30))
        return false;
    days = date + (h * 3600000.0 + mi * 60000.0 + s * 1000.0 + ms) / 86400000.0;
    return true;
}

} // namespace

bool parseIsoDateTime(const char *utf8, qsizetype size, double &days)
{
    if (const auto plain = parsePlainIsoDateTime(utf8, size, days))
        return *plain;
    return parseIsoDateTime(QString::fromUtf8(utf8, size), days);
}

bool parseIsoDateTime(const QString &text, double &days)
{
    if (const auto plain = parsePlainIsoDateTime(text.constData(), text.size(), days))
        return *plain;
    static const QRegularExpression re(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,6}))?)?)?$"));
    // The expression sees the trimmed text, so surrounding spaces pass here though not in the
    // plain reader; a mismatch still gets a try as day/month/year.
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return parseDate(text, days);
    const double d = encodeDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (d == 0.0 && text.left(10) != QLatin1String("1899-12-30"))
        return false;
    const int h = m.captured(4).toInt(), mi = m.captured(5).toInt(), s = m.captured(6).toInt();
    // The fraction is cut or padded to three digits: "5" gives 500, "12345" gives 123.
    const int ms = m.hasCaptured(7) ? m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt() : 0;
    days = d + (h * 3600000.0 + mi * 60000.0 + s * 1000.0 + ms) / 86400000.0;
    return true;
}

QString formatIsoDateTime(double days)
{
    int y = 0, mo = 0, d = 0;
    decodeDate(days, y, mo, d);
    // Milliseconds of the day, rounded, so 23:59:59.9996 does not print as 24:00.
    qint64 ms = qint64(std::llround((days - std::floor(days)) * 86400000.0));
    // Rounding can reach a full day; it is clamped to 23:59:59.999 so the date part already
    // decoded stays right. Example: 0.5 prints as "1899-12-30 12:00:00.000".
    if (ms >= 86400000)
        ms = 86399999;
    return QStringLiteral("%1-%2-%3 %4:%5:%6.%7")
        .arg(y, 4, 10, QLatin1Char('0'))
        .arg(mo, 2, 10, QLatin1Char('0'))
        .arg(d, 2, 10, QLatin1Char('0'))
        .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

} // namespace novra::db
