#pragma once
// Oracle date format models over day counts (days since 1899-12-30, the
// fraction is the time of day): TO_CHAR, TO_DATE and TRUNC(date, fmt).
#include "SessionState.h"

#include <QDate>
#include <QString>

namespace novra::plantdb::ora {

double encodeDays(const QDate &date, int secondsOfDay = 0);
// Splits a day count into the calendar day and the second of that day.
void decodeDays(double days, QDate &date, int &secondsOfDay);

// TO_CHAR(date, fmt). Throws OraError for an unknown element.
QString formatDate(double days, const QString &format, const NlsSettings &nls);

// TO_DATE(text, fmt), with Oracle's lenient matching (any punctuation for
// any punctuation, MM for MON, four-digit years for YY/RR). now supplies the
// missing year and month. Throws OraError.
double parseDate(const QString &text, const QString &format, const NlsSettings &nls, double now);

// TRUNC(date, fmt) / ROUND(date, fmt) units: DD, MM/MON/MONTH, YYYY/YEAR/YY, HH/HH24, MI, Q.
double truncDate(double days, const QString &format, bool round);

} // namespace novra::plantdb::ora
