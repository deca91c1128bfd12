#pragma once
// Column tables for code-written layouts: one entry per printed column
// carries everything about it (data field, place, kind of figure and its
// format, heading, which total rows add it up), and the headings, detail
// fields and totals of a band are all emitted from the same table, so a
// column cannot be moved in one band and forgotten in another.
//
//   const ColumnTable t({
//       Column::text("CODIGO_PRODUTO", 0, 12).titled("Produto"),
//       Column::number("PESO", 60, 18, "#,0.000;-#,0.000").titled("Kg").summedIn({TotalRow::Group, TotalRow::Summary}),
//   });
//   t.addHeadings(header, "lbl", 30, arial(7, true));
//   t.addFields(detail, "txt", 0, arial(7));
//   t.addTotals(groupFooter, "sumGrupo", TotalRow::Group, &group, 0.5, arial(7, true));
#include "Band.h"
#include "Elements.h"
#include "Group.h"

#include <QString>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace novra::report {

// What a column prints: text (left aligned), a number or a date (right
// aligned).
enum class Figure { Text, Number, Date };

// The total rows of a layout, from the innermost group footer out to the
// summary. A layout decides which of its bands each one is.
enum class TotalRow : unsigned char { Group = 1, OuterGroup = 2, Summary = 4 };

class TotalRows {
public:
    constexpr TotalRows() = default;
    constexpr TotalRows(std::initializer_list<TotalRow> rows)
    {
        for (TotalRow r : rows)
            bits_ |= static_cast<unsigned char>(r);
    }
    constexpr bool has(TotalRow r) const { return (bits_ & static_cast<unsigned char>(r)) != 0; }
    constexpr bool any() const { return bits_ != 0; }

private:
    unsigned char bits_ = 0;
};

struct Column {
    QString field;
    double x = 0;                      // mm from the band's left (or the list column's)
    double width = 0;
    Figure figure = Figure::Text;
    QString format;                    // display format of the field and its totals
    QString caption;                   // heading; empty = no heading
    TotalRows totals;                  // rows that add this column up
    CalcType calc = CalcType::Sum;     // Count: the totals count the rows with a value
    QString totalFormat;               // totals' format when it differs (a count of a text field)
    bool blankWhenZero = false;
    // Heading placed apart from the field (a wide caption over a narrow
    // figure); unset = over the field.
    std::optional<double> headingX;
    double headingWidth = 0;
    // Component names when the form addresses them; empty = prefix + field.
    QString fieldName;
    QString headingName;

    static Column text(QString field, double x, double width);
    static Column number(QString field, double x, double width, QString format);
    static Column date(QString field, double x, double width, QString format);

    // Copies with one fact more, to write a table as a list of one-liners.
    Column titled(QString caption) const;
    Column summedIn(TotalRows rows) const;
    Column countedIn(TotalRows rows, QString countFormat) const;
    Column blankZero() const;
    Column headingAt(double x, double width) const;
    Column named(QString fieldName, QString headingName = {}) const;

    HAlign align() const { return figure == Figure::Text ? HAlign::Left : HAlign::Right; }
};

class ColumnTable {
public:
    ColumnTable() = default;
    ColumnTable(std::vector<Column> columns, double rowHeightMm = 4.0);

    const std::vector<Column> &columns() const { return columns_; }
    double rowHeight() const { return rowHeight_; }
    const Column *find(const QString &field) const;

    // The table less the named columns.
    ColumnTable without(const QStringList &fields) const;
    // Only the listed columns, each reading another field at the same place
    // (a footer that prints a total the query already computed).
    ColumnTable reading(const std::vector<std::pair<QString, QString>> &columnToField) const;
    // The left and right edge of the columns first to last, for a caption
    // spanning them.
    std::pair<double, double> span(const QString &first, const QString &last) const;

    // Heading labels at y; dx moves them right (a list's later columns).
    void addHeadings(Band &band, const QString &prefix, double y, const FontStyle &font, double dx = 0) const;
    // One data field per column at y.
    void addFields(Band &band, const QString &prefix, double y, const FontStyle &font, double dx = 0) const;
    // One sum (or count) per column that adds up into `row`, started again
    // at each break of reset (nullptr: over the whole run).
    void addTotals(Band &band, const QString &prefix, TotalRow row, Group *reset, double y, const FontStyle &font) const;

private:
    std::vector<Column> columns_;
    double rowHeight_ = 4.0;
};

} // namespace novra::report
