/*
 * Implements Oracle-style number format models for TO_CHAR and TO_NUMBER. parseModel reads a model
 * into a Model: prefix elements (FM, S, $, L, B), an integer pattern of 9, 0 and group marks, an
 * optional decimal point with its fraction digits, and one trailing sign element. Anything left
 * over throws ORA-01481. formatNumber rounds the value through decimalParts to the fraction
 * length, lays the integer digits over the pattern from the right, then adds sign, currency and
 * padding, which FM strips. parseNumberWithFormat takes only the separators and sign elements from
 * the model, then strips currency, sign and group marks from the text before parseNumber reads it.
 */
#include "NumberFormat.h"
#include "OraValue.h"

#include <cmath>

namespace novra::plantdb::ora {

namespace {

[[noreturn]] void badModel() { throw OraError(QStringLiteral("ORA-01481: modelo de formato de número inválido")); }

// intPattern keeps its group marks in place, so the layout loop can put separators between the
// digits. decimalChar is '.' for a '.' element and the session's separator for D.
struct Model {
    bool fm = false;
    bool blankZero = false;          // B
    bool leadingSign = false;        // S at the start
    bool trailingSign = false;       // S at the end
    bool trailingMinus = false;      // MI
    bool brackets = false;           // PR
    QString currency;                // $ or L
    QString intPattern;              // '9', '0', ',' (group)
    bool hasDecimal = false;
    QChar decimalChar;
    QString fracPattern;             // '9', '0'
};

Model parseModel(const QString &format, const NlsSettings &nls)
{
    Model m;
    // Matching ignores case, so 'fm999d00' parses the same as 'FM999D00'.
    const QString f = format.toUpper();
    int i = 0;
    const int n = int(f.size());
    auto startsAt = [&](const char *s) { return f.mid(i).startsWith(QLatin1String(s)); };
    // Prefix elements.
    for (;;) {
        // Prefix elements may come in any order and may repeat; S is taken only once, and only
        // before any digit position.
        if (startsAt("FM")) { m.fm = true; i += 2; }
        else if (startsAt("S") && m.intPattern.isEmpty() && !m.leadingSign) { m.leadingSign = true; ++i; }
        else if (startsAt("$")) { m.currency = QStringLiteral("$"); ++i; }
        else if (startsAt("L")) { m.currency = nls.portuguese ? QStringLiteral("R$") : QStringLiteral("$"); ++i; }
        else if (startsAt("B")) { m.blankZero = true; ++i; }
        else break;
    }
    // Integer positions and group separators.
    while (i < n) {
        const QChar c = f[i];
        // G stays 'G' in the pattern unless the session groups with ','; either way it later
        // prints as the matching separator. A '$' among the digits sets the currency without
        // taking a position.
        if (c == QLatin1Char('9') || c == QLatin1Char('0'))
            m.intPattern += c;
        else if (c == QLatin1Char(','))
            m.intPattern += QLatin1Char(',');
        else if (c == QLatin1Char('G'))
            m.intPattern += nls.groupSeparator == QLatin1Char(',') ? QLatin1Char(',') : QLatin1Char('G');
        else if (c == QLatin1Char('$'))
            m.currency = QStringLiteral("$");
        else
            break;
        ++i;
    }
    // Both '.' and D end the integer part, and only 9 and 0 may follow as fraction positions.
    if (i < n && (f[i] == QLatin1Char('.') || f[i] == QLatin1Char('D'))) {
        m.hasDecimal = true;
        m.decimalChar = f[i] == QLatin1Char('.') ? QLatin1Char('.') : nls.decimalSeparator;
        ++i;
        while (i < n && (f[i] == QLatin1Char('9') || f[i] == QLatin1Char('0')))
            m.fracPattern += f[i++];
    }
    // At most one trailing element is accepted. A trailing S after a leading S is not consumed, so
    // it is left over and fails the i != n check.
    if (startsAt("MI")) { m.trailingMinus = true; i += 2; }
    else if (startsAt("PR")) { m.brackets = true; i += 2; }
    else if (startsAt("S") && !m.leadingSign) { m.trailingSign = true; ++i; }
    if (i != n)
        badModel();
    // A digit part that begins with a group mark, such as ',999', is rejected.
    if (m.intPattern.startsWith(QLatin1Char(',')) || m.intPattern.startsWith(QLatin1Char('G')))
        badModel();
    return m;
}

} // namespace

bool isNumberFormat(const QString &format)
{
    // Quoted literals of a date model may hold digits; they do not count.
    bool quoted = false;
    // Each double quote toggles quoting, so 'DD "9" MM' has no digit outside quotes and counts as
    // a date model.
    for (const QChar c : format) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('9') || c == QLatin1Char('0')))
            return true;
    }
    return false;
}

QString formatNumber(double value, const QString &format, const NlsSettings &nls)
{
    const Model m = parseModel(format, nls);
    // Infinity and NaN fill the field with '#': one per digit position, plus one for the sign and
    // one for the point if present; for example, '990D00' gives 7.
    if (!std::isfinite(value))
        return QString(int(m.intPattern.size() + m.fracPattern.size()) + (m.hasDecimal ? 2 : 1), QLatin1Char('#'));
    // A value is negative only if it survives rounding: -0.004 with two fraction digits rounds to
    // 0 and prints without a minus.
    const bool negative = value < 0 && roundDecimal(value, int(m.fracPattern.size())) != 0;
    QString intDigits, fracDigits;
    // intDigits is empty when the rounded integer part is zero, because decimalParts produces no
    // leading zeros.
    decimalParts(value, int(m.fracPattern.size()), intDigits, fracDigits);

    int intPositions = 0;
    for (const QChar c : m.intPattern)
        if (c == QLatin1Char('9') || c == QLatin1Char('0'))
            ++intPositions;
    // firstZero is the digit position, counted from the left, of the first 0 in the pattern (or
    // intPositions if there is none). Every position from there rightward prints a zero when no
    // digit fills it: '9099' gives 1, so 5 prints as ' 005'.
    const int firstZero = [&] {
        int pos = 0;
        for (const QChar c : m.intPattern) {
            if (c == QLatin1Char('0'))
                return pos;
            if (c == QLatin1Char('9'))
                ++pos;
        }
        return intPositions;
    }();
    // A zero integer part still prints one 0 when nothing else would show.
    if (intDigits.isEmpty() && intPositions > 0 && (!m.hasDecimal || m.fracPattern.isEmpty()))
        intDigits = QStringLiteral("0");

    // The sign takes one column for MI, S or the default sign, and two for PR's brackets. The
    // width counts group marks too, since every pattern character takes a column.
    const int signWidth = (m.trailingMinus || m.trailingSign) ? 1 : m.brackets ? 2 : 1;
    const int width = signWidth + int(m.currency.size()) + int(m.intPattern.size()) + (m.hasDecimal ? 1 : 0)
        + int(m.fracPattern.size());
    // More integer digits than positions is an overflow: 1234 under '999' prints '####'.
    if (int(intDigits.size()) > intPositions)
        return QString(width, QLatin1Char('#'));
    // B turns a value that rounds to zero into an all-blank field, unless FM is set.
    if (m.blankZero && intDigits.toInt() == 0 && fracDigits.toInt() == 0 && !m.fm)
        return QString(width, QLatin1Char(' '));

    // Integer part, right to left over the pattern.
    QString body;
    // digitIndex walks the value's digits from the right, while position tracks the pattern's
    // digit positions so each empty slot can become a forced zero or a blank.
    int digitIndex = int(intDigits.size()) - 1;
    int position = intPositions - 1;           // digit position, counted from the left
    for (int k = int(m.intPattern.size()) - 1; k >= 0; --k) {
        const QChar c = m.intPattern[k];
        if (c == QLatin1Char('9') || c == QLatin1Char('0')) {
            if (digitIndex >= 0)
                body.prepend(intDigits[digitIndex--]);
            else if (position >= firstZero)
                body.prepend(QLatin1Char('0'));
            else
                body.prepend(QLatin1Char(' '));
            --position;
        } else {
            // A separator shows only when a digit or a forced zero stands left of it.
            const bool more = digitIndex >= 0 || position >= firstZero;
            // Under '9G999', 5 gives '    5', with a blank where the mark would be. 1234 gives
            // '1,234', or '1.234' when the session groups with '.'.
            body.prepend(more ? (c == QLatin1Char('G') ? nls.groupSeparator : QLatin1Char(',')) : QLatin1Char(' '));
        }
    }
    if (m.hasDecimal) {
        QString frac = fracDigits;
        if (m.fm) {
            // FM trims trailing fraction zeros only to the right of the last 0 in the fraction
            // pattern. For 2, 'FM9.099' gives '2.0' and 'FM9.999' gives '2.'.
            const int lastZero = int(m.fracPattern.lastIndexOf(QLatin1Char('0')));
            while (frac.size() > lastZero + 1 && frac.endsWith(QLatin1Char('0')))
                frac.chop(1);
            // Nothing left to show: Oracle prints zero as "0." here.
            if (frac.isEmpty() && body.trimmed().isEmpty() && intPositions > 0)
                body[body.size() - 1] = QLatin1Char('0');
        }
        body += m.decimalChar + frac;
    }

    // Leading blanks are split off so the sign and currency sit just before the first printed
    // character: -5 under '999' gives '  -5'.
    int first = 0;
    while (first < body.size() && body[first] == QLatin1Char(' '))
        ++first;
    QString lead = body.left(first);
    QString number = body.mid(first);
    QString prefix, suffix;
    // Only one sign style applies, chosen in this order: MI, then trailing S, then PR, then
    // leading S, and otherwise a default '-' or blank.
    if (m.trailingMinus)
        suffix = negative ? QStringLiteral("-") : QStringLiteral(" ");
    else if (m.trailingSign)
        suffix = negative ? QStringLiteral("-") : QStringLiteral("+");
    else if (m.brackets) {
        prefix = negative ? QStringLiteral("<") : QStringLiteral(" ");
        suffix = negative ? QStringLiteral(">") : QStringLiteral(" ");
    } else if (m.leadingSign)
        prefix = negative ? QStringLiteral("-") : QStringLiteral("+");
    else
        prefix = negative ? QStringLiteral("-") : QStringLiteral(" ");
    QString out = lead + prefix + m.currency + number + suffix;
    if (m.fm) {
        // FM drops the leading blanks and any blank sign, so 5 under 'FM999' gives '5'.
        out = prefix.trimmed() + m.currency + number + suffix.trimmed();
    }
    return out;
}

double parseNumberWithFormat(const QString &text, const QString &format, const NlsSettings &nls)
{
    const QString f = format.toUpper();
    // Separators of the model: D/G are the session's, '.' and ',' themselves.
    const bool nlsChars = f.contains(QLatin1Char('D')) || f.contains(QLatin1Char('G'));
    const QChar dec = nlsChars ? nls.decimalSeparator : QLatin1Char('.');
    const QChar group = nlsChars ? nls.groupSeparator : QLatin1Char(',');
    QString t = text.trimmed();
    // R$ is removed before $, otherwise a stray R would remain.
    t.remove(QStringLiteral("R$"));
    t.remove(QLatin1Char('$'));
    bool negative = false;
    // Angle brackets mean negative for any model; a trailing '-' counts only when the model ends
    // in MI or S, and a trailing '+' only when it ends in S.
    if (t.startsWith(QLatin1Char('<')) && t.endsWith(QLatin1Char('>'))) {
        negative = true;
        t = t.mid(1, t.size() - 2);
    } else if (t.endsWith(QLatin1Char('-')) && (f.endsWith(QLatin1String("MI")) || f.endsWith(QLatin1Char('S')))) {
        negative = true;
        t.chop(1);
    } else if (t.endsWith(QLatin1Char('+')) && f.endsWith(QLatin1Char('S'))) {
        t.chop(1);
    }
    // Group marks are removed wherever they stand, so '1,2,3' reads as 123 under '999,999'.
    t.remove(group);
    auto d = parseNumber(t, dec);
    if (!d)
        invalidNumber();
    return negative ? -*d : *d;
}

} // namespace novra::plantdb::ora
