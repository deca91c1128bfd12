// Column tables: headings, fields and totals of a band come from one table,
// each total in the rows its column names and reset where its band says.
#include "ReportTestSupport.h"

#include "platform/report/ColumnTable.h"
#include "platform/report/LayoutHelpers.h"

#include <gtest/gtest.h>

using namespace novra::report;
using namespace reporttest;

namespace {

const TotalRows kBoth{TotalRow::Group, TotalRow::Summary};

ColumnTable salesTable()
{
    return ColumnTable({
        Column::text("ITEM", 0, 30).titled("Item"),
        Column::number("QTDE", 40, 20, "#,0;-#,0").titled("Qtde").summedIn(kBoth),
        Column::number("PESO", 70, 25, "#,0.000;-#,0.000").titled("Peso").summedIn({TotalRow::Summary}),
        Column::number("NOTA", 100, 20, QString()).titled("Nota").countedIn(kBoth, "#,0;-#,0"),
        Column::number("MEDIA", 130, 20, "#,0.00;-#,0.00").titled("Media"),
    });
}

struct Sales {
    MemoryPipeline pipe{{"GRUPO", "ITEM", "QTDE", "PESO", "NOTA", "MEDIA", "TOTAL_QTDE"}};
    Sales()
    {
        pipe.addRow({txt("A"), txt("a1"), num(2), num(1.5), num(501), num(0.75), num(90)});
        pipe.addRow({txt("A"), txt("a2"), num(3), num(2.25), novra::db::Variant(), num(0.75), num(90)});
        pipe.addRow({txt("B"), txt("b1"), num(10), num(4), num(777), num(0.4), num(91)});
    }
};

// The texts printed whose right edge is the heading's: figures of that column.
QStringList under(const std::vector<PlacedText> &texts, const QString &heading)
{
    const PlacedText *h = nullptr;
    for (const PlacedText &t : texts)
        if (t.text == heading && !h)
            h = &t;
    QStringList out;
    if (!h)
        return out;
    for (const PlacedText &t : texts)
        if (&t != h && t.rect.top() > h->rect.top() && std::abs(t.rect.right() - h->rect.right()) < 0.01)
            out << t.text;
    return out;
}

} // namespace

TEST(ColumnTable, HeadingsFieldsAndTotalsShareTheColumnsPlaces)
{
    Sales s;
    Report r("r");
    r.pipeline = &s.pipe;
    const ColumnTable t = salesTable();
    t.addHeadings(r.pageHeader(), "h", 0, arial(8, true));
    r.pageHeader().heightMm = 5;
    Group &g = r.addGroup("g", "GRUPO");
    r.detail().heightMm = 4;
    t.addFields(r.detail(), "d", 0, arial(8));
    g.footer().heightMm = 4;
    t.addTotals(g.footer(), "gs", TotalRow::Group, &g, 0, arial(8, true));
    r.summary().heightMm = 4;
    t.addTotals(r.summary(), "ts", TotalRow::Summary, nullptr, 0, arial(8, true));

    const auto texts = textsOf(generate(r));
    // Rows a1, a2, group A, b1, group B, summary. Quantities: group sums 5 and
    // 10 (reset at B), 15 overall. Weight only in the summary. Notes counted
    // where present: 1 in A, 1 in B, 2 overall. The average is never added.
    EXPECT_EQ(under(texts, "Qtde"), (QStringList{"2", "3", "5", "10", "10", "15"}));
    EXPECT_EQ(under(texts, "Peso"), (QStringList{"1,500", "2,250", "4,000", "7,750"}));
    EXPECT_EQ(under(texts, "Nota"), (QStringList{"501", "1", "777", "1", "2"}));
    EXPECT_EQ(under(texts, "Media"), (QStringList{"0,75", "0,75", "0,40"}));
}

TEST(ColumnTable, DerivedTablesKeepPlacesAndFacts)
{
    const ColumnTable t = salesTable();
    const ColumnTable less = t.without({"peso", "NOTA"});
    ASSERT_EQ(less.columns().size(), 3u);
    EXPECT_EQ(less.columns()[1].field, "QTDE");
    EXPECT_EQ(less.columns()[2].field, "MEDIA");

    // A footer that prints a total the query computed, in the column's place.
    const ColumnTable reading = t.reading({{"QTDE", "TOTAL_QTDE"}});
    ASSERT_EQ(reading.columns().size(), 1u);
    EXPECT_EQ(reading.columns()[0].field, "TOTAL_QTDE");
    EXPECT_EQ(reading.columns()[0].x, 40);
    EXPECT_EQ(reading.columns()[0].format, "#,0;-#,0");
    EXPECT_THROW(t.reading({{"NADA", "X"}}), std::invalid_argument);

    const auto [from, to] = t.span("QTDE", "NOTA");
    EXPECT_EQ(from, 40);
    EXPECT_EQ(to, 120);
}

TEST(ColumnTable, HeadingApartFromItsFigureAndNamedComponents)
{
    const ColumnTable t({Column::number("DIAS", 20, 10, "#,0;-#,0").titled("Dias Produção").headingAt(8, 22).named("txtDias", "lblDias"),
                         Column::number("ZERO", 40, 10, "#,0;-#,0").blankZero()});
    MemoryPipeline p({"DIAS", "ZERO"});
    p.addRow({num(7), num(0)});
    Report r("r");
    r.pipeline = &p;
    r.pageHeader().heightMm = 5;
    t.addHeadings(r.pageHeader(), "h", 0, arial(8));
    r.detail().heightMm = 4;
    t.addFields(r.detail(), "d", 0, arial(8));
    auto *heading = r.find<Label>("lblDias");
    auto *field = r.find<DBText>("txtDias");
    ASSERT_TRUE(heading && field);
    EXPECT_EQ(heading->rect, QRectF(8, 0, 22, 4));
    EXPECT_EQ(field->rect, QRectF(20, 0, 10, 4));
    EXPECT_EQ(heading->rect.right(), field->rect.right());
    EXPECT_EQ(textList(generate(r)), (QStringList{"Dias Produção", "7"}));   // zero blank
}
