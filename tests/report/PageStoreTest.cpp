// The page store gives back what the generator made, in memory and once
// the pages have moved to a temporary file.
#include "ReportTestSupport.h"
#include "platform/report/PageStore.h"
#include <gtest/gtest.h>

using namespace novra::report;
using namespace reporttest;

namespace {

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
    p.items.emplace_back(ShapeItem{QRectF(5, 50, 20, 10), ShapeKind::Ellipse, 0, Qt::black, QColor()});
    p.items.emplace_back(CheckBoxItem{QRectF(100, 100, 4, 4), number % 2 == 0});
    return p;
}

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
    for (qint64 limit : {qint64(1) << 30, qint64(2000)}) {
        SCOPED_TRACE(limit);
        PageStore store(limit);
        for (int n = 1; n <= 40; ++n)
            store.addPage(samplePage(n, logo));
        ASSERT_EQ(store.count(), 40);
        EXPECT_EQ(store.spilled(), limit < store.encodedBytes());
        // Out of order, as a viewer jumps around, and while pages are still added.
        for (int n : {40, 1, 17, 17, 2}) {
            SCOPED_TRACE(n);
            expectSame(store.page(n - 1), samplePage(n, logo));
            EXPECT_EQ(store.pageSizeMm(n - 1), QSizeF(297, 210));
        }
        // A search reads only the texts, and leaves the viewer's page alone.
        const Page &shown = store.page(1);
        Page texts;
        store.readTexts(16, texts);
        Page onlyTexts = samplePage(17, logo);
        std::erase_if(onlyTexts.items, [](const PageItem &item) { return !std::holds_alternative<TextItem>(item); });
        ASSERT_EQ(onlyTexts.items.size(), 3u);
        expectSame(texts, onlyTexts);
        expectSame(shown, samplePage(2, logo));
        store.addPage(samplePage(41, logo));
        expectSame(store.page(40), samplePage(41, logo));
        expectSame(store.page(0), samplePage(1, logo));
        store.clear();
        EXPECT_EQ(store.count(), 0);
        EXPECT_FALSE(store.spilled());
    }
}

} // namespace
