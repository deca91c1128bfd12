#pragma once
// Draws one page of the page model onto any QPainter: the screen viewer
// (at its zoom), QPrinter and QPdfWriter all go through paintPage, so what
// the preview shows is what prints.
//
//   QPainter p(&device);
//   paintPage(p, page, device.logicalDpiX() / 25.4, QPointF(0, 0), totalPages);
#include "PageModel.h"
#include <QFont>
#include <QFontMetricsF>
#include <QPointF>

class QPainter;

namespace novra::report {

// Layout units: the generator measures text with fonts sized in hundredths
// of a millimetre, independent of any device.
constexpr double kUnitsPerMm = 100.0;

// The layouts name Windows fonts; map them to metric-compatible families
// shipped by Debian (fonts-liberation): Arial and MS Sans Serif ->
// Liberation Sans, Times New Roman -> Liberation Serif, Courier New ->
// Liberation Mono. Unknown families pass unchanged.
QString mapFontFamily(const QString &layoutFamily);

// The QFont for a fontStyle, with its size expressed in layout units
// (pixel size = points in hundredths of a millimetre).
QFont resolveFont(const FontStyle &fontStyle);

// The part of a one-line text that fits in `width` layout units, so it
// never runs into the next column: the start of a left-aligned text, the
// end of a right-aligned one, the middle of a centred one.
QString fitText(const QString &text, const QFontMetricsF &metrics, double width, HAlign align);

// The text as drawn: page-count variables filled in (pageCount 0 = not
// known yet, "?"), whole or '#' as any figure. What a search of the pages matches.
QString displayText(const TextItem &t, int pageCount);

// pixelsPerMm: device pixels per millimetre; origin: where the paper's
// top-left corner goes, in device pixels; pageCount: total pages for the
// page-count system variables (0 = not known yet, prints "?").
void paintPage(QPainter &painter, const Page &page, double pixelsPerMm,
               QPointF origin = QPointF(0, 0), int pageCount = 0);

} // namespace novra::report
