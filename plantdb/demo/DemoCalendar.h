#pragma once
// Fixed dates of the demo plant, so that tests, examples and manual checks
// can ask for known figures whatever the plant's size.
#include <QDate>

namespace novra::plantdb::demo {

// Day count of a date: days since 1899-12-30 (the plant's DATE values).
inline double dayNumber(const QDate &d)
{
    return double(d.toJulianDay() - QDate(1899, 12, 30).toJulianDay());
}

// The plant's history ends on this day; it starts earlier for bigger plants.
inline QDate lastDay() { return QDate(2026, 11, 30); }

// Slaughter dates reserved for the quartered-pieces showcase (see
// docs/plant-database.md): the regular flow slaughters and receives nothing
// printed on them, so their figures are exactly those of the showcase.
inline QDate showcaseDay() { return QDate(2026, 11, 24); }
inline QDate showcaseSecondDay() { return QDate(2026, 11, 25); }
// Base dates the showcase is built around.
inline QDate showcaseProductionBase() { return QDate(2026, 11, 26); }
inline QDate showcaseConsumptionBase() { return QDate(2026, 11, 27); }

} // namespace novra::plantdb::demo
