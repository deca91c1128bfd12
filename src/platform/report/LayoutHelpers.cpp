/*
 * Each builder adds one element to a band, sets its caption or data field, font and alignment, and
 * returns it for further settings; arial fills a FontStyle with that family.
 */
#include "LayoutHelpers.h"

namespace novra::report {

FontStyle arial(double pointSize, bool bold, bool italic)
{
    FontStyle f;
    f.family = QStringLiteral("Arial");
    f.pointSize = pointSize;
    f.bold = bold;
    f.italic = italic;
    return f;
}

Label &addLabel(Band &band, const QString &name, const QString &caption, const QRectF &rectMm, const FontStyle &font, HAlign align)
{
    auto &l = band.add<Label>(name, rectMm);
    l.caption = caption;
    l.font = font;
    l.align = align;
    return l;
}

DBText &addField(Band &band, const QString &name, const QString &dataField, const QRectF &rectMm, const FontStyle &font, HAlign align)
{
    auto &t = band.add<DBText>(name, rectMm);
    t.dataField = dataField;
    t.font = font;
    t.align = align;
    return t;
}

Line &addRule(Band &band, const QString &name, double y, double width)
{
    // The rule is an element 0.3 mm tall starting at x 0, drawn along its top edge, so it lies
    // exactly at y.
    auto &l = band.add<Line>(name, QRectF(0, y, width, 0.3));
    l.position = LinePosition::Top;
    return l;
}

} // namespace novra::report
