#pragma once
// Small builders for code-written layouts: fonts, labels, fields and rules
// in one call each, so a layout reads as a list of positions.
#include "Band.h"
#include "Elements.h"

namespace novra::report {

FontStyle arial(double pointSize, bool bold = false, bool italic = false);

Label &addLabel(Band &band, const QString &name, const QString &caption, const QRectF &rectMm, const FontStyle &font,
                HAlign align = HAlign::Left);
DBText &addField(Band &band, const QString &name, const QString &dataField, const QRectF &rectMm, const FontStyle &font,
                 HAlign align = HAlign::Left);
// A horizontal rule across width millimetres at y.
Line &addRule(Band &band, const QString &name, double y, double width);

} // namespace novra::report
