/*
 * Builds columns by value: each builder returns a copy with one more fact set, so a base column
 * can be reused. ColumnTable holds the columns with one row height and derives smaller tables from
 * them (without, reading). It emits heading labels, data fields and DBCalc totals into a band,
 * naming each element prefix plus field unless the column carries its own names.
 */
#include "ColumnTable.h"

#include "LayoutHelpers.h"

#include <QStringList>
#include <algorithm>
#include <stdexcept>

namespace novra::report {

// A text column: left aligned, no heading, no totals, with calc left at Sum.
Column Column::text(QString field, double x, double width)
{
    Column c;
    c.field = std::move(field);
    c.x = x;
    c.width = width;
    return c;
}

Column Column::number(QString field, double x, double width, QString format)
{
    Column c = text(std::move(field), x, width);
    c.figure = Figure::Number;
    c.format = std::move(format);
    return c;
}

Column Column::date(QString field, double x, double width, QString format)
{
    Column c = text(std::move(field), x, width);
    c.figure = Figure::Date;
    c.format = std::move(format);
    return c;
}

Column Column::titled(QString text) const
{
    Column c = *this;
    c.caption = std::move(text);
    return c;
}

// Sets calc back to Sum, so it overrides an earlier countedIn on the same column.
Column Column::summedIn(TotalRows rows) const
{
    Column c = *this;
    c.totals = rows;
    c.calc = CalcType::Sum;
    return c;
}

Column Column::countedIn(TotalRows rows, QString countFormat) const
{
    Column c = *this;
    c.totals = rows;
    c.calc = CalcType::Count;
    c.totalFormat = std::move(countFormat);
    return c;
}

Column Column::blankZero() const
{
    Column c = *this;
    c.blankWhenZero = true;
    return c;
}

Column Column::headingAt(double left, double w) const
{
    Column c = *this;
    c.headingX = left;
    c.headingWidth = w;
    return c;
}

Column Column::named(QString field, QString heading) const
{
    Column c = *this;
    c.fieldName = std::move(field);
    c.headingName = std::move(heading);
    return c;
}

ColumnTable::ColumnTable(std::vector<Column> columns, double rowHeightMm)
    : columns_(std::move(columns)), rowHeight_(rowHeightMm)
{
}

// When two columns share a field, the first one wins.
const Column *ColumnTable::find(const QString &field) const
{
    for (const Column &c : columns_)
        if (c.field.compare(field, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Names that are not in the table are ignored, and the row height carries over.
ColumnTable ColumnTable::without(const QStringList &fields) const
{
    std::vector<Column> kept;
    for (const Column &c : columns_)
        if (!fields.contains(c.field, Qt::CaseInsensitive))
            kept.push_back(c);
    return ColumnTable(std::move(kept), rowHeight_);
}

// Columns come out in the list's order, not the table's, and an unknown column name throws. For
// example, {"PESO", "TOTAL_PESO"} gives one column with PESO's place and format that reads
// TOTAL_PESO.
ColumnTable ColumnTable::reading(const std::vector<std::pair<QString, QString>> &columnToField) const
{
    std::vector<Column> out;
    for (const auto &[column, field] : columnToField) {
        const Column *c = find(column);
        if (!c)
            throw std::invalid_argument("no column " + column.toStdString());
        Column copy = *c;
        copy.field = field;
        // Explicit names are cleared, so the new elements are named prefix plus the new field.
        copy.fieldName.clear();
        copy.headingName.clear();
        out.push_back(std::move(copy));
    }
    return ColumnTable(std::move(out), rowHeight_);
}

// Gives the left edge of first and the right edge of last: first at x 0 and last at x 60 with
// width 18 give {0, 78}. The order of the two is not checked. A missing column throws, naming
// first when both are missing.
std::pair<double, double> ColumnTable::span(const QString &first, const QString &last) const
{
    const Column *a = find(first);
    const Column *b = find(last);
    if (!a || !b)
        throw std::invalid_argument("no column " + (a ? last : first).toStdString());
    return {a->x, b->x + b->width};
}

void ColumnTable::addHeadings(Band &band, const QString &prefix, double y, const FontStyle &font, double dx) const
{
    for (const Column &c : columns_) {
        if (c.caption.isEmpty())
            continue;
        const double x = c.headingX.value_or(c.x) + dx;
        // A heading placed apart uses its own width, and dx moves it like any other heading.
        const double w = c.headingX ? c.headingWidth : c.width;
        addLabel(band, c.headingName.isEmpty() ? prefix + c.field : c.headingName, c.caption, QRectF(x, y, w, rowHeight_), font,
                 c.align());
    }
}

void ColumnTable::addFields(Band &band, const QString &prefix, double y, const FontStyle &font, double dx) const
{
    for (const Column &c : columns_) {
        auto &t = addField(band, c.fieldName.isEmpty() ? prefix + c.field : c.fieldName, c.field,
                           QRectF(c.x + dx, y, c.width, rowHeight_), font, c.align());
        t.displayFormat = c.format;
        t.blankWhenZero = c.blankWhenZero;
    }
}

void ColumnTable::addTotals(Band &band, const QString &prefix, TotalRow row, Group *reset, double y, const FontStyle &font) const
{
    for (const Column &c : columns_) {
        if (!c.totals.has(row))
            continue;
        // Totals take no dx and print right aligned whatever the column's figure. They use
        // totalFormat when it is set, otherwise the column's format.
        auto &s = band.add<DBCalc>(prefix + c.field, QRectF(c.x, y, c.width, rowHeight_));
        s.dataField = c.field;
        s.calcType = c.calc;
        s.resetGroup = reset;
        s.displayFormat = c.totalFormat.isEmpty() ? c.format : c.totalFormat;
        s.blankWhenZero = c.blankWhenZero;
        s.font = font;
        s.align = HAlign::Right;
    }
}

} // namespace novra::report
