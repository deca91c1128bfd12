#pragma once
// The workstation's number and date formats, shared by every layer that
// turns values into text (variants, display formats, filter fields).
#include <QChar>
#include <QString>

class QLocale;

namespace novra::db {

struct FormatSettings {
    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandSeparator = QLatin1Char('.');
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");

    static FormatSettings &current();            // process-wide
    // The number separators of a locale (the date format is left alone).
    static void resetFromLocale(const QLocale &locale);
    static void resetFromSystemLocale();          // the workstation's: QLocale::system()
};

// Day count (days since 1899-12-30, fraction = time of day) <-> calendar.
double encodeDate(int year, int month, int day);
double encodeDateTime(int year, int month, int day, int h, int m, int s, int ms = 0);
void decodeDate(double days, int &year, int &month, int &day);
QString formatDate(double days);                  // "dd/mm/yyyy"
bool parseDate(const QString &text, double &days); // "dd/mm/yyyy" or "d/m/yyyy"; false when invalid
double nowAsDays();                               // the workstation's clock
// "yyyy-mm-dd[ hh:mm[:ss[.fff...]]]" (else parseDate's forms) <-> day count.
bool parseIsoDateTime(const QString &text, double &days);
bool parseIsoDateTime(const char *utf8, qsizetype size, double &days);
QString formatIsoDateTime(double days);           // "yyyy-mm-dd hh:mm:ss.zzz"

} // namespace novra::db
