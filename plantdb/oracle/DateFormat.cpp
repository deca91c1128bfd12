/*
 * Converts between Oracle-style date format models and day counts from 1899-12-30 whose fraction
 * is the time of day. tokenize splits a format into elements and literal text, matching element
 * names case-insensitively. formatDate walks the tokens to render a date; parseDate walks them to
 * consume text through a Scanner, then assembles and validates the collected fields; truncDate
 * cuts or rounds a day count to a unit. All three decode through decodeDays, which rejects counts
 * outside Oracle's year range, and every failure throws OraError carrying an ORA- code.
 */
#include "DateFormat.h"
#include "OraValue.h"

#include <cmath>
#include <vector>

namespace novra::plantdb::ora {

namespace {

// Day 0; with encodeDays, 1899-12-31 is day 1 and 1900-01-01 is day 2.
const QDate kEpoch(1899, 12, 30);
// Added to the whole day count to print J, so day 0 prints as 2415019.
constexpr int kJulianOfEpoch = 2415019; // Julian day number of 1899-12-30

// Indexed by month - 1; formatDate picks the table by NlsSettings, while parseDate accepts names
// from both languages.
const char *const kMonthsEn[] = {"JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY",
                                 "AUGUST", "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
const char *const kMonthsPt[] = {"JANEIRO", "FEVEREIRO", "MARÇO", "ABRIL", "MAIO", "JUNHO", "JULHO",
                                 "AGOSTO", "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
const char *const kMonAbbrEn[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                  "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
const char *const kMonAbbrPt[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN",
                                  "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
// Sunday first, as Oracle's D element counts in both territories.
const char *const kDaysEn[] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};
// Non-ASCII names are UTF-8 and always read with QString::fromUtf8, so lengths and matches count
// characters, not bytes.
const char *const kDaysPt[] = {"DOMINGO", "SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA",
                               "QUINTA-FEIRA", "SEXTA-FEIRA", "SÁBADO"};
const char *const kDayAbbrEn[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
const char *const kDayAbbrPt[] = {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SÁB"};

// Elements, longest first so that a prefix never wins.
const char *const kElements[] = {"SSSSS", "SYYYY", "MONTH", "YYYY", "RRRR", "HH24", "HH12", "A.M.", "P.M.",
                                 "YYY", "MON", "DAY", "DDD", "YY", "RR", "MM", "DD", "DY", "HH", "MI",
                                 "SS", "AM", "PM", "FM", "FX", "Y", "D", "J", "Q"};

// Any element or unit the code does not recognise ends here with ORA-01821.
[[noreturn]] void badFormat() { throw OraError(QStringLiteral("ORA-01821: formato de data não reconhecido")); }

// Either an element (element and written set) or literal text (only literal set).
struct Token {
    QString element;   // upper-case element, empty for literal text
    QString written;   // as written (its case decides the case of names)
    QString literal;
};

// Scans left to right: double-quoted text becomes one literal without its quotes, any single
// non-letter becomes a literal, and letters must start some element or the format is rejected.
// "DD-Mon" yields DD, "-", then MON written as "Mon".
std::vector<Token> tokenize(const QString &fmt)
{
    std::vector<Token> out;
    int i = 0;
    const int n = int(fmt.size());
    while (i < n) {
        const QChar c = fmt[i];
        if (c == QLatin1Char('"')) {
            const int end = fmt.indexOf(QLatin1Char('"'), i + 1);
            // An unclosed quote rejects the whole format.
            if (end < 0)
                badFormat();
            out.push_back({{}, {}, fmt.mid(i + 1, end - i - 1)});
            i = end + 1;
            continue;
        }
        if (!c.isLetter()) {
            out.push_back({{}, {}, QString(c)});
            ++i;
            continue;
        }
        bool matched = false;
        // The first table entry that matches wins, so "HH24" is read as HH24 rather than HH
        // followed by the literal text 24.
        for (const char *e : kElements) {
            const QString el = QString::fromLatin1(e);
            if (fmt.mid(i, el.size()).compare(el, Qt::CaseInsensitive) == 0) {
                out.push_back({el, fmt.mid(i, el.size()), {}});
                i += int(el.size());
                matched = true;
                break;
            }
        }
        if (!matched)
            badFormat();
    }
    return out;
}

// "MONTH" -> JANUARY, "Month" -> January, "month" -> january.
QString applyCase(const QString &name, const QString &written)
{
    // Title case needs the first written letter upper and the second lower; "MOnth" therefore
    // gives upper case.
    if (written.size() >= 2 && written[0].isUpper() && written[1].isLower())
        return name.left(1).toUpper() + name.mid(1).toLower();
    if (!written.isEmpty() && written[0].isLower())
        return name.toLower();
    return name.toUpper();
}

// Zero-pads to width unless FM is active: pad(7, 2, false) is "07", pad(7, 2, true) is "7".
QString pad(long long v, int width, bool fm)
{
    const QString s = QString::number(v);
    return fm ? s : s.rightJustified(width, QLatin1Char('0'));
}

// Longest name in characters, used as the space-padding width for non-FM MONTH and DAY: 9 for
// English months, 13 for Portuguese days.
int maxLength(const char *const *names, int count)
{
    int m = 0;
    for (int i = 0; i < count; ++i)
        m = std::max(m, int(QString::fromUtf8(names[i]).size()));
    return m;
}

} // namespace

// 1900-01-01 with 43200 seconds gives 2 + 0.5 = 2.5.
double encodeDays(const QDate &date, int secondsOfDay)
{
    return double(kEpoch.daysTo(date)) + secondsOfDay / 86400.0;
}

// The range test is negated so that NaN also fails it and throws.
void decodeDays(double days, QDate &date, int &secondsOfDay)
{
    // Oracle's dates run from 4712 BC to 9999 AD.
    if (!(days > -2415020.0 && days < 2958466.0))
        throw OraError(QStringLiteral("ORA-01841: o ano (completo) deve estar entre -4713 e +9999 e não ser 0"));
    // floor keeps the fraction non-negative for earlier dates: -0.25 gives day -1 and 64800
    // seconds, 1899-12-29 18:00.
    double whole = std::floor(days);
    long long secs = std::llround((days - whole) * 86400.0);
    // Rounding a fraction just under 1 can reach 86400 seconds; that rolls over to second 0 of the
    // next day.
    if (secs >= 86400) {
        whole += 1;
        secs -= 86400;
    }
    date = kEpoch.addDays(static_cast<qint64>(whole));
    secondsOfDay = int(secs);
}

QString formatDate(double days, const QString &format, const NlsSettings &nls)
{
    QDate d;
    int secs = 0;
    decodeDays(days, d, secs);
    // Split from the rounded seconds: 45296 is 12:34:56.
    const int hour = secs / 3600, minute = secs / 60 % 60, second = secs % 60;
    const bool pt = nls.portuguese;
    // Qt numbers Monday 1 to Sunday 7; % 7 makes Sunday 0 for indexing the day tables, and D
    // prints dow + 1, so Sunday is 1.
    const int dow = d.dayOfWeek() % 7; // 0 = Sunday
    // FM is a toggle: each occurrence flips padding for the tokens after it.
    bool fm = false;
    QString out;
    // RRRR and SYYYY print like YYYY; HH and HH12 map hour 0 to 12 and 13 to 1; AM/PM takes the
    // word from the hour, not from the element written, so PM at 09:00 prints AM.
    for (const Token &t : tokenize(format)) {
        const QString &e = t.element;
        if (e.isEmpty())
            out += t.literal;
        else if (e == QLatin1String("FM"))
            fm = !fm;
        else if (e == QLatin1String("FX"))
            continue;
        else if (e == QLatin1String("DD"))
            out += pad(d.day(), 2, fm);
        else if (e == QLatin1String("DDD"))
            out += pad(d.dayOfYear(), 3, fm);
        else if (e == QLatin1String("D"))
            out += QString::number(dow + 1);
        else if (e == QLatin1String("J"))
            out += QString::number(static_cast<long long>(std::floor(days)) + kJulianOfEpoch);
        else if (e == QLatin1String("MM"))
            out += pad(d.month(), 2, fm);
        else if (e == QLatin1String("Q"))
            out += QString::number((d.month() - 1) / 3 + 1);
        else if (e == QLatin1String("MON"))
            out += applyCase(QString::fromUtf8((pt ? kMonAbbrPt : kMonAbbrEn)[d.month() - 1]), t.written);
        else if (e == QLatin1String("MONTH")) {
            // MON is never padded, while MONTH is padded unless FM is on: English "MAY" gets six
            // trailing spaces.
            QString name = applyCase(QString::fromUtf8((pt ? kMonthsPt : kMonthsEn)[d.month() - 1]), t.written);
            out += fm ? name : name.leftJustified(maxLength(pt ? kMonthsPt : kMonthsEn, 12));
        } else if (e == QLatin1String("DY"))
            out += applyCase(QString::fromUtf8((pt ? kDayAbbrPt : kDayAbbrEn)[dow]), t.written);
        else if (e == QLatin1String("DAY")) {
            // DAY pads the same way against the longest day name of the chosen language.
            QString name = applyCase(QString::fromUtf8((pt ? kDaysPt : kDaysEn)[dow]), t.written);
            out += fm ? name : name.leftJustified(maxLength(pt ? kDaysPt : kDaysEn, 7));
        } else if (e == QLatin1String("YYYY") || e == QLatin1String("RRRR") || e == QLatin1String("SYYYY"))
            out += pad(d.year(), 4, fm);
        else if (e == QLatin1String("YYY"))
            out += pad(d.year() % 1000, 3, fm);
        else if (e == QLatin1String("YY") || e == QLatin1String("RR"))
            out += pad(d.year() % 100, 2, fm);
        else if (e == QLatin1String("Y"))
            out += QString::number(d.year() % 10);
        else if (e == QLatin1String("HH24"))
            out += pad(hour, 2, fm);
        else if (e == QLatin1String("HH") || e == QLatin1String("HH12"))
            out += pad(hour % 12 == 0 ? 12 : hour % 12, 2, fm);
        else if (e == QLatin1String("MI"))
            out += pad(minute, 2, fm);
        else if (e == QLatin1String("SS"))
            out += pad(second, 2, fm);
        else if (e == QLatin1String("SSSSS"))
            out += pad(secs, 5, fm);
        else if (e == QLatin1String("AM") || e == QLatin1String("PM"))
            out += applyCase(hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"), t.written);
        else if (e == QLatin1String("A.M.") || e == QLatin1String("P.M."))
            out += applyCase(hour < 12 ? QStringLiteral("A.M.") : QStringLiteral("P.M."), t.written);
        else
            badFormat();
    }
    return out;
}

namespace {

// Cursor over the text parseDate consumes element by element; s is a reference, so the scanner
// must not outlive that text.
struct Scanner {
    const QString &s;
    int pos = 0;
    bool atEnd() const { return pos >= int(s.size()); }
    void skipSpaces()
    {
        while (!atEnd() && s[pos].isSpace())
            ++pos;
    }
    // Counts digits from pos without moving or skipping spaces, so callers skip spaces first when
    // they need the true run.
    int digitRun() const
    {
        int k = pos;
        while (k < int(s.size()) && s[k].isDigit())
            ++k;
        return k - pos;
    }
    // Reads at most maxDigits digits after any spaces: readInt(2) on "2024" returns 20 and leaves
    // "24"; no digit at all throws ORA-01858.
    int readInt(int maxDigits)
    {
        skipSpaces();
        int value = 0, count = 0;
        while (!atEnd() && s[pos].isDigit() && count < maxDigits) {
            value = value * 10 + s[pos].digitValue();
            ++pos;
            ++count;
        }
        if (count == 0)
            throw OraError(QStringLiteral(
                "ORA-01858: foi encontrado um caractere não numérico onde se esperava um numérico"));
        return value;
    }
    // Matches one of the names (upper case); returns its index or -1.
    int readName(const char *const *names, int count)
    {
        skipSpaces();
        // A longer case-insensitive match beats a shorter one earlier in the list; pos moves only
        // on a match.
        int best = -1, bestLen = 0;
        for (int i = 0; i < count; ++i) {
            const QString n = QString::fromUtf8(names[i]);
            if (n.size() > bestLen && s.mid(pos, n.size()).compare(n, Qt::CaseInsensitive) == 0) {
                best = i;
                bestLen = int(n.size());
            }
        }
        if (best >= 0)
            pos += bestLen;
        return best;
    }
};

// True for elements whose input is digits; parseDate uses it to ask whether the next element is
// numeric too.
bool isNumericElement(const QString &e)
{
    return !e.isEmpty() && e != QLatin1String("FM") && e != QLatin1String("FX") && e != QLatin1String("MON")
        && e != QLatin1String("MONTH") && e != QLatin1String("DAY") && e != QLatin1String("DY")
        && e != QLatin1String("AM") && e != QLatin1String("PM") && e != QLatin1String("A.M.")
        && e != QLatin1String("P.M.");
}

} // namespace

double parseDate(const QString &text, const QString &format, const NlsSettings &nls, double now)
{
    const std::vector<Token> tokens = tokenize(format);
    QDate today;
    int nowSecs = 0;
    decodeDays(now, today, nowSecs);
    // Fields the format never sets keep these defaults: now's year and month, day 1, midnight; -1
    // marks DDD, J and SSSSS as unread.
    int year = today.year(), month = today.month(), day = 1;
    int hour = 0, minute = 0, second = 0;
    int dayOfYear = -1;
    long long julian = -1;
    int secondsOfDay = -1;
    bool twelveHour = false, pm = false;
    Scanner sc{text};

    // YY adds the current century. RR picks the century nearest now: in 2024, 85 gives 1985 and 10
    // gives 2010; in 2075, 10 gives 2110 and 85 gives 2085.
    auto twoDigitYear = [&](int yy, bool rr) {
        const int century = today.year() / 100 * 100;
        if (!rr)
            return century + yy;
        const int cy = today.year() % 100;
        if (cy < 50)
            return yy < 50 ? century + yy : century - 100 + yy;
        return yy < 50 ? century + 100 + yy : century + yy;
    };

    for (size_t k = 0; k < tokens.size(); ++k) {
        const Token &t = tokens[k];
        const QString &e = t.element;
        // Lets YY, RR or Y take a four-digit year only when no numeric element follows, so "YYMM"
        // on "2403" reads 24 and then 03.
        const bool nextNumeric = k + 1 < tokens.size() && isNumericElement(tokens[k + 1].element);
        if (e.isEmpty()) {
            // Text ending early stops the parse with later fields at their defaults: "15/03" under
            // "DD/MM/YYYY" keeps now's year.
            if (sc.atEnd())
                break;
            // Any punctuation stands for any punctuation, and may be missing.
            if (t.literal.size() == 1 && !t.literal[0].isLetterOrNumber()) {
                // The character exists because atEnd was checked above; a letter or digit here is
                // left for the next element.
                if (!sc.s[sc.pos].isLetterOrNumber())
                    ++sc.pos;
            } else if (sc.s.mid(sc.pos, t.literal.size()).compare(t.literal, Qt::CaseInsensitive) == 0) {
                // Longer literals are consumed only on a case-insensitive match and are otherwise
                // skipped without error.
                sc.pos += int(t.literal.size());
            }
            continue;
        }
        if (e == QLatin1String("FM") || e == QLatin1String("FX"))
            continue;
        if (sc.atEnd())
            break;
        if (e == QLatin1String("DD")) {
            // Each field is checked as it is read, as Oracle does.
            day = sc.readInt(2);
            if (day < 1 || day > 31)
                throw OraError(QStringLiteral("ORA-01847: o dia do mês deve estar entre 1 e o último dia do mês"));
        } else if (e == QLatin1String("DDD"))
            dayOfYear = sc.readInt(3);
        else if (e == QLatin1String("D"))
            sc.readInt(1);
        else if (e == QLatin1String("J"))
            julian = sc.readInt(7);
        else if (e == QLatin1String("MM")) {
            month = sc.readInt(2);
            if (month < 1 || month > 12)
                throw OraError(QStringLiteral("ORA-01843: não é um mês válido"));
        } else if (e == QLatin1String("MON") || e == QLatin1String("MONTH")) {
            // Tries full names in both languages, then abbreviations of the session language
            // before the other, then digits, so "MAR", "março" and "3" all give March.
            int m = sc.readName(kMonthsPt, 12);
            if (m < 0)
                m = sc.readName(kMonthsEn, 12);
            if (m < 0)
                m = sc.readName(nls.portuguese ? kMonAbbrPt : kMonAbbrEn, 12);
            if (m < 0)
                m = sc.readName(nls.portuguese ? kMonAbbrEn : kMonAbbrPt, 12);
            if (m >= 0)
                month = m + 1;
            else if (sc.digitRun() > 0)
                month = sc.readInt(2);
            else
                throw OraError(QStringLiteral("ORA-01843: não é um mês válido"));
        } else if (e == QLatin1String("DAY") || e == QLatin1String("DY")) {
            // The weekday name is only checked and consumed; it is never compared with the
            // resulting date.
            if (sc.readName(kDaysPt, 7) < 0 && sc.readName(kDaysEn, 7) < 0 && sc.readName(kDayAbbrPt, 7) < 0
                && sc.readName(kDayAbbrEn, 7) < 0)
                throw OraError(QStringLiteral("ORA-01846: não é um dia da semana válido"));
        } else if (e == QLatin1String("YYYY") || e == QLatin1String("RRRR") || e == QLatin1String("SYYYY")) {
            sc.skipSpaces();
            const int run = sc.digitRun();
            const int y = sc.readInt(4);
            // RRRR with one or two digits falls back to RR, so "85" in 2024 gives 1985; longer
            // runs are taken as written.
            year = run <= 2 && e == QLatin1String("RRRR") ? twoDigitYear(y, true) : y;
        } else if (e == QLatin1String("YYY")) {
            // Keeps the thousands of now's year: "024" in 2024 gives 2024.
            year = today.year() / 1000 * 1000 + sc.readInt(3);
        } else if (e == QLatin1String("YY") || e == QLatin1String("RR") || e == QLatin1String("Y")) {
            sc.skipSpaces();
            const int run = sc.digitRun();
            if (run == 4 && !nextNumeric)
                year = sc.readInt(4);
            else if (e == QLatin1String("Y"))
                year = today.year() / 10 * 10 + sc.readInt(1);
            else
                year = twoDigitYear(sc.readInt(2), e == QLatin1String("RR"));
        } else if (e == QLatin1String("HH24")) {
            hour = sc.readInt(2);
            if (hour > 23)
                throw OraError(QStringLiteral("ORA-01850: a hora deve estar entre 0 e 23"));
        } else if (e == QLatin1String("HH") || e == QLatin1String("HH12")) {
            hour = sc.readInt(2);
            // The 1 to 12 hour is converted with the meridian after the loop.
            twelveHour = true;
            if (hour < 1 || hour > 12)
                throw OraError(QStringLiteral("ORA-01849: a hora deve estar entre 1 e 12"));
        } else if (e == QLatin1String("MI")) {
            minute = sc.readInt(2);
            if (minute > 59)
                throw OraError(QStringLiteral("ORA-01851: os minutos devem estar entre 0 e 59"));
        } else if (e == QLatin1String("SS")) {
            second = sc.readInt(2);
            if (second > 59)
                throw OraError(QStringLiteral("ORA-01852: os segundos devem estar entre 0 e 59"));
        } else if (e == QLatin1String("SSSSS"))
            secondsOfDay = sc.readInt(5);
        else if (e == QLatin1String("AM") || e == QLatin1String("PM") || e == QLatin1String("A.M.")
                 || e == QLatin1String("P.M.")) {
            static const char *const meridians[] = {"A.M.", "P.M.", "AM", "PM"};
            // Odd indices are the PM spellings, with or without dots.
            const int m = sc.readName(meridians, 4);
            if (m < 0)
                throw OraError(QStringLiteral("ORA-01855: AM/A.M. ou PM/P.M. obrigatório"));
            pm = m % 2 == 1;
        } else if (e == QLatin1String("Q")) {
            sc.readInt(1);
        } else {
            badFormat();
        }
    }
    sc.skipSpaces();
    // Leftover input after the format is used up is an error; trailing spaces alone are not.
    if (!sc.atEnd())
        throw OraError(QStringLiteral(
            "ORA-01830: a imagem do formato de data termina antes de converter toda a string de entrada"));

    // 12 AM becomes 0 and 12 PM stays 12; with no meridian element pm stays false, so HH 12 gives
    // hour 0.
    if (twelveHour)
        hour = hour % 12 + (pm ? 12 : 0);
    if (hour > 23)
        throw OraError(QStringLiteral("ORA-01850: a hora deve estar entre 0 e 23"));
    if (minute > 59)
        throw OraError(QStringLiteral("ORA-01851: os minutos devem estar entre 0 e 59"));
    if (second > 59)
        throw OraError(QStringLiteral("ORA-01852: os segundos devem estar entre 0 e 59"));
    int secs = hour * 3600 + minute * 60 + second;
    // SSSSS replaces the time built from HH, MI and SS.
    if (secondsOfDay >= 0) {
        if (secondsOfDay > 86399)
            throw OraError(QStringLiteral("ORA-01853: os segundos do dia devem estar entre 0 e 86399"));
        secs = secondsOfDay;
    }
    // A Julian day overrides every other date field and skips the year check: J 2415021 gives day
    // 2, 1900-01-01.
    if (julian >= 0)
        return double(julian - kJulianOfEpoch) + secs / 86400.0;
    if (year == 0 || year < -4713 || year > 9999)
        throw OraError(QStringLiteral("ORA-01841: o ano (completo) deve estar entre -4713 e +9999 e não ser 0"));
    // DDD overrides month and day: DDD 60 is 29 February in a leap year and 1 March otherwise.
    if (dayOfYear >= 0) {
        const QDate jan1(year, 1, 1);
        if (dayOfYear < 1 || dayOfYear > jan1.daysInYear())
            throw OraError(QStringLiteral("ORA-01848: o dia do ano deve estar entre 1 e 365 (366 para ano bissexto)"));
        return encodeDays(jan1.addDays(dayOfYear - 1), secs);
    }
    // Needed because a month read as digits under MON is not range-checked when read; the day is
    // then checked against the real month length, so 31 with month 2 fails.
    if (month < 1 || month > 12)
        throw OraError(QStringLiteral("ORA-01843: não é um mês válido"));
    const QDate first(year, month, 1);
    if (day < 1 || day > first.daysInMonth())
        throw OraError(QStringLiteral("ORA-01847: o dia do mês deve estar entre 1 e o último dia do mês"));
    return encodeDays(QDate(year, month, day), secs);
}

double truncDate(double days, const QString &format, bool round)
{
    QDate d;
    int secs = 0;
    decodeDays(days, d, secs);
    // Units are trimmed and upper-cased, so " mm " works; every unit except HH and MI drops the
    // time of day.
    const QString f = format.trimmed().toUpper();
    if (f == QLatin1String("DD") || f == QLatin1String("DDD") || f == QLatin1String("J"))
        return round ? std::floor(days + 0.5) : std::floor(days);
    if (f == QLatin1String("MM") || f == QLatin1String("MON") || f == QLatin1String("MONTH")) {
        QDate m(d.year(), d.month(), 1);
        // Rounds up from the 16th whatever the month length: 16 March gives 1 April.
        if (round && d.day() >= 16)
            m = m.addMonths(1);
        return encodeDays(m);
    }
    if (f == QLatin1String("YYYY") || f == QLatin1String("YEAR") || f == QLatin1String("YYY")
        || f == QLatin1String("YY") || f == QLatin1String("Y") || f == QLatin1String("RRRR")
        || f == QLatin1String("RR") || f == QLatin1String("SYYYY")) {
        QDate y(d.year(), 1, 1);
        // From July onward a rounded year moves to the next 1 January.
        if (round && d.month() >= 7)
            y = y.addYears(1);
        return encodeDays(y);
    }
    if (f == QLatin1String("Q")) {
        QDate q(d.year(), (d.month() - 1) / 3 * 3 + 1, 1);
        // Rounds up in a quarter's third month, or in its second from the 16th: 16 February gives
        // 1 April, 15 February gives 1 January.
        if (round && (d.month() - q.month() == 2 || (d.month() - q.month() == 1 && d.day() >= 16)))
            q = q.addMonths(3);
        return encodeDays(q);
    }
    if (f == QLatin1String("HH") || f == QLatin1String("HH12") || f == QLatin1String("HH24")) {
        // Rounding late in the day can make h 24, which adds a whole day and lands on the next
        // midnight.
        int h = secs / 3600 + (round && secs % 3600 >= 1800 ? 1 : 0);
        return encodeDays(d) + h * 3600 / 86400.0;
    }
    if (f == QLatin1String("MI")) {
        // m can reach 1440 the same way, giving the next midnight.
        int m = secs / 60 + (round && secs % 60 >= 30 ? 1 : 0);
        return encodeDays(d) + m * 60 / 86400.0;
    }
    // Goes back to the Sunday on or before the date; round is ignored for these units.
    if (f == QLatin1String("D") || f == QLatin1String("DY") || f == QLatin1String("DAY")) {
        const int dow = d.dayOfWeek() % 7;
        return encodeDays(d.addDays(-dow));
    }
    // Units formatDate accepts but this does not, such as SS, also end here.
    badFormat();
}

} // namespace novra::plantdb::ora
