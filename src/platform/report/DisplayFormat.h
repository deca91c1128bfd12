#pragma once
// Display formats of the layouts (Delphi picture syntax) applied with the
// workstation's separators (novra::db::FormatSettings).
//
// Numbers: sections "positive;negative;zero"; '0' required digit, '#'
// optional digit, ',' before the decimal point = thousands separators,
// '.' = decimal point, other characters and "quoted"/'quoted' text are
// literal ("Total:,0" -> "Total:1.234"). A negative value with no negative
// section prints a leading '-'. Rounds half away from zero.
// Dates: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss, '/' and ':'
// print as themselves; "nn" is minutes.
#include "platform/db/FormatSettings.h"
#include "platform/db/Variant.h"
#include <QDateTime>
#include <QString>

namespace novra::report {

QString formatNumber(double value, const QString &format,
                     const novra::db::FormatSettings &fs = novra::db::FormatSettings::current());

// days: count of days since 1899-12-30, fraction = time of day.
QString formatDateTime(double days, const QString &format);

// Field text as a data field prints it: numbers and dates through the
// format when one is given; without a format numbers print in their plain
// text form and dates as "dd/mm/yyyy" (with " hh:nn:ss" when the time is
// not midnight); a number given a date picture prints as that day count
// (a date computed in SQL arrives as a number); text as is; null as "".
QString formatValue(const novra::db::Variant &value, const QString &format,
                    const novra::db::FormatSettings &fs = novra::db::FormatSettings::current());

// Day count <-> QDateTime (local, no time zone arithmetic).
double toDays(const QDateTime &dt);
QDateTime fromDays(double days);

} // namespace novra::report
