// The page store gives back what the generator made, in memory and once
// the pages have moved to a temporary file.
#include "ReportTestSupport.h"
#include "platform/report/PageStore.h"
#include <gtest/gtest.h>

using namespace novra::report;
using namespace reporttest;

namespace {

// Builds a landscape page with one item of every kind: an image, three texts (one bold and
// coloured, one marked for page N of M, one with non-Latin characters), a line, two shapes and a
// check box. The page number changes the title text and the check box (ticked on even pages), so
// two sample pages differ and a page returned under the wrong index fails the comparison.
Page samplePage(int number, const QImage &logo)
{
    Page p;
    p.number = number;
    p.sizeMm = QSizeF(297, 210);
    p.orientation = Orientation::Landscape;
    FontStyle bold;
    bold.bold = true;
    bold.color = QColor(0, 0, 128);
    p.items.emplace_back(ImageItem{QRectF(6.35, 6.35, 30, 15), logo});
    p.items.emplace_back(TextItem{QRectF(40, 6.5, 120, 6), QStringLiteral("Movimentação %1").arg(number), internFont(bold), HAlign::Center});
    p.items.emplace_back(TextItem{QRectF(240, 200, 50, 5), QStringLiteral("Pág. %1 de %2").arg(number), internFont(FontStyle()),
                                  HAlign::Right, TextItem::Dynamic::PageNOfM});
    p.items.emplace_back(TextItem{QRectF(10, 30, 40, 4), QStringLiteral("Ωmega ✓ 中"), internFont(FontStyle()), HAlign::Left});
    p.items.emplace_back(LineItem{QPointF(6.35, 25), QPointF(290.65, 25), 0.4, QColor(10, 20, 30)});
    p.items.emplace_back(ShapeItem{QRectF(5, 5, 20, 10), ShapeKind::RoundRect, 0.3, Qt::red, QColor(235, 240, 248)});
    // An invalid QColor as the brush means no fill; expectSame compares only whether each brush is
    // valid, so this case must stay invalid on both sides.
    p.items.emplace_back(ShapeItem{QRectF(5, 50, 20, 10), ShapeKind::Ellipse, 0, Qt::black, QColor()});
    p.items.emplace_back(CheckBoxItem{QRectF(100, 100, 4, 4), number % 2 == 0});
    return p;
}

// Compares two pages item by item. Geometry is compared within 1e-4 mm rather than exactly, so a
// stored coordinate need not come back bit for bit. Colours, fonts, texts and flags must match
// exactly.
void expectSame(const Page &a, const Page &b)
{
    EXPECT_EQ(a.number, b.number);
    EXPECT_EQ(a.sizeMm, b.sizeMm);
    EXPECT_EQ(a.orientation, b.orientation);
    ASSERT_EQ(a.items.size(), b.items.size());
    auto near = [](const QRectF &x, const QRectF &y) {
        return std::abs(x.x() - y.x()) < 1e-4 && std::abs(x.y() - y.y()) < 1e-4 && std::abs(x.width() - y.width()) < 1e-4
            && std::abs(x.height() - y.height()) < 1e-4;
    };
    for (size_t i = 0; i < a.items.size(); ++i) {
        // Both items must hold the same alternative before std::get below, which would throw
        // std::bad_variant_access otherwise; ASSERT ends the comparison at the first mismatch.
        ASSERT_EQ(a.items[i].index(), b.items[i].index()) << i;
        if (const auto *t = std::get_if<TextItem>(&a.items[i])) {
            const auto &u = std::get<TextItem>(b.items[i]);
            EXPECT_TRUE(near(t->rect, u.rect));
            EXPECT_EQ(t->text, u.text);
            EXPECT_EQ(t->font, u.font);
            EXPECT_EQ(t->align, u.align);
            EXPECT_EQ(t->dynamic, u.dynamic);
        } else if (const auto *l = std::get_if<LineItem>(&a.items[i])) {
            const auto &m = std::get<LineItem>(b.items[i]);
            // The two endpoints are packed into a QRectF so the same tolerance check as for
            // rectangles covers a line.
            EXPECT_TRUE(near(QRectF(l->from, l->to), QRectF(m.from, m.to)));
            EXPECT_NEAR(l->widthMm, m.widthMm, 1e-6);
            EXPECT_EQ(l->color, m.color);
        } else if (const auto *s = std::get_if<ShapeItem>(&a.items[i])) {
            const auto &t2 = std::get<ShapeItem>(b.items[i]);
            EXPECT_TRUE(near(s->rect, t2.rect));
            EXPECT_EQ(s->kind, t2.kind);
            EXPECT_EQ(s->penColor, t2.penColor);
            EXPECT_EQ(s->brushColor.isValid(), t2.brushColor.isValid());
            if (s->brushColor.isValid()) {
                EXPECT_EQ(s->brushColor, t2.brushColor);
            }
        } else if (const auto *im = std::get_if<ImageItem>(&a.items[i])) {
            const auto &jm = std::get<ImageItem>(b.items[i]);
            EXPECT_TRUE(near(im->rect, jm.rect));
            // QImage copies that share their data keep the same cacheKey, so this equality holds
            // only if the stored item still shares the logo passed in.
            EXPECT_EQ(im->image.cacheKey(), jm.image.cacheKey());   // the same picture, not a copy
        } else if (const auto *c = std::get_if<CheckBoxItem>(&a.items[i])) {
            EXPECT_EQ(c->checked, std::get<CheckBoxItem>(b.items[i]).checked);
        }
    }
}

TEST(PageStore, GivesBackEveryItemInMemoryAndFromItsFile)
{
    QImage logo(60, 30, QImage::Format_RGB32);
    logo.fill(QColor(0, 90, 160));
    // The first limit (1 GiB) keeps every page in memory. The second (2000 bytes) is below what 40
    // encoded pages take, so the store must move pages to its file. Every check below runs in both
    // modes.
    for (qint64 limit : {qint64(1) << 30, qint64(2000)}) {
        SCOPED_TRACE(limit);
        PageStore store(limit);
        for (int n = 1; n <= 40; ++n)
            store.addPage(samplePage(n, logo));
        ASSERT_EQ(store.count(), 40);
        // The store spills exactly when the encoded pages exceed the limit, never before.
        EXPECT_EQ(store.spilled(), limit < store.encodedBytes());
        // Out of order, as a viewer jumps around, and while pages are still added.
        for (int n : {40, 1, 17, 17, 2}) {
            SCOPED_TRACE(n);
            // Page indexes are zero-based, so sample page n is read at n - 1. Reading 17 twice
            // checks that a repeated read returns the same content.
            expectSame(store.page(n - 1), samplePage(n, logo));
            EXPECT_EQ(store.pageSizeMm(n - 1), QSizeF(297, 210));
        }
        // A search reads only the texts, and leaves the viewer's page alone.
        const Page &shown = store.page(1);
        Page texts;
        store.readTexts(16, texts);
        Page onlyTexts = samplePage(17, logo);
        // The expected result is the sample page minus every non-text item: the title, the page
        // mark and the non-Latin text.
        std::erase_if(onlyTexts.items, [](const PageItem &item) { return !std::holds_alternative<TextItem>(item); });
        ASSERT_EQ(onlyTexts.items.size(), 3u);
        expectSame(texts, onlyTexts);
        expectSame(shown, samplePage(2, logo));
        // Adding after reads, and after a spill, must still place page 41 at index 40 and leave
        // page 1 readable.
        store.addPage(samplePage(41, logo));
        expectSame(store.page(40), samplePage(41, logo));
        expectSame(store.page(0), samplePage(1, logo));
        // clear empties the store and ends the spilled state, so the store can be reused.
        store.clear();
        EXPECT_EQ(store.count(), 0);
        EXPECT_FALSE(store.spilled());
    }
}

// Row links come back with their region and keys, every kind of key with
// its kind and value, also from the file and alongside a page without links;
// a search, reading only texts, does not decode them.
TEST(PageStore, RowLinksComeBackWithTheirKeysInMemoryAndFromItsFile)
{
    using novra::db::Variant;
    // One key of each Variant kind, including null, values outside the signed ranges (uint32 above
    // 2^31, uint64 above 2^63), text with both quote marks and non-ASCII characters, a blob with
    // NUL bytes, and an empty string. Each must come back with the same kind and the same text.
    const std::vector<Variant> keys = {
        Variant(), Variant::int16(-7), Variant::int32(1011), Variant::single(2.5f), Variant::dbl(18.25),
        Variant::currency(12.3456), Variant::dateTime(46351.5), Variant::byte(200), Variant::boolean(true),
        Variant::int8(-3), Variant::uint16(65000), Variant::uint32(4000000000u), Variant::int64(-9000000000LL),
        Variant::uint64(18000000000000000000ULL), Variant::text(QStringLiteral("PICANHA 'EXPORTAÇÃO' \"A\" ✓")),
        Variant::blob(QByteArray("\0\1\2", 3)), Variant::text(QString())};
    auto linked = [&](int n) {
        Page p;
        p.number = n;
        p.sizeMm = QSizeF(210, 297);
        p.items.emplace_back(TextItem{QRectF(10, 30, 40, 4), QStringLiteral("linha %1").arg(n)});
        // Pages 3, 6, 9 and 12 have no links. Reading 12 and 3 checks that a page without links
        // decodes next to pages that have them.
        if (n % 3 != 0) {
            p.links.push_back(RowLink{QRectF(6.35, 30, 197.3, 4.25), keys});
            p.links.push_back(RowLink{QRectF(6.35, 34.25, 197.3, 4.25), {Variant::int32(n)}});
        }
        return p;
    };
    // A 600-byte limit is smaller than twelve encoded pages, so the second pass reads links back
    // from the file.
    for (qint64 limit : {qint64(1) << 30, qint64(600)}) {
        SCOPED_TRACE(limit);
        PageStore store(limit);
        for (int n = 1; n <= 12; ++n)
            store.addPage(linked(n));
        EXPECT_EQ(store.spilled(), limit < store.encodedBytes());
        for (int n : {12, 1, 3, 5}) {
            SCOPED_TRACE(n);
            const Page want = linked(n);
            const Page &got = store.page(n - 1);
            expectSame(got, want);
            ASSERT_EQ(got.links.size(), want.links.size());
            for (size_t i = 0; i < want.links.size(); ++i) {
                // Only the top and height of each link region are compared.
                EXPECT_NEAR(got.links[i].rect.top(), want.links[i].rect.top(), 1e-4);
                EXPECT_NEAR(got.links[i].rect.height(), want.links[i].rect.height(), 1e-4);
                ASSERT_EQ(got.links[i].keys.size(), want.links[i].keys.size());
                for (size_t k = 0; k < want.links[i].keys.size(); ++k) {
                    EXPECT_EQ(got.links[i].keys[k].kind(), want.links[i].keys[k].kind()) << k;
                    EXPECT_EQ(got.links[i].keys[k].toString(), want.links[i].keys[k].toString()) << k;
                }
            }
        }
        Page texts;
        // Page 1 has links, yet a text-only read must return none.
        store.readTexts(0, texts);
        EXPECT_TRUE(texts.links.empty());
    }
}

// The link under a point: the row's region, nothing between or outside rows.
TEST(PageStore, LinkAtFindsTheRowUnderAPoint)
{
    // Two rows, one covering y 30 to 34 and the other y 40 to 44, both from x 6 to 196.
    Page p;
    p.links.push_back(RowLink{QRectF(6, 30, 190, 4), {novra::db::Variant::int32(1)}});
    p.links.push_back(RowLink{QRectF(6, 40, 190, 4), {novra::db::Variant::int32(2)}});
    // linkAt returns the index of the link under the point. The point (195, 43.9) lies just inside
    // row two. y 36 falls between the rows and x 2 lies left of them, so both give -1, as does a
    // page with no links.
    EXPECT_EQ(linkAt(p, QPointF(50, 31)), 0);
    EXPECT_EQ(linkAt(p, QPointF(195, 43.9)), 1);
    EXPECT_EQ(linkAt(p, QPointF(50, 36)), -1);
    EXPECT_EQ(linkAt(p, QPointF(2, 31)), -1);
    EXPECT_EQ(linkAt(Page{}, QPointF(50, 31)), -1);
}

} // namespace
