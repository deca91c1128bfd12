/*
 * Draws page items onto a QPainter whose coordinates are layout units, hundredths of a millimetre.
 * paintPage saves the painter, scales it from units to device pixels, then visits each item with
 * ItemPainter. ItemPainter remembers the last font it set, so a run of texts sharing one interned
 * FontStyle pointer resolves the font once; items that change the pen clear that memory. Dynamic
 * page-count texts go through fitDynamic both here and in displayText, so what is searched matches
 * what is drawn.
 */
#include "PagePainter.h"
#include "FigureFit.h"
#include <QHash>
#include <QPainter>
#include <QPen>
#include <cmath>

namespace novra::report {

QString mapFontFamily(const QString &layoutFamily)
{
    static const QHash<QString, QString> map = {
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("ms sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("microsoft sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("tahoma"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("verdana"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("arial narrow"), QStringLiteral("Liberation Sans Narrow")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
    };
    return map.value(layoutFamily.trimmed().toLower(), layoutFamily);
}

QFont resolveFont(const FontStyle &fontStyle)
{
    QFont f(mapFontFamily(fontStyle.family));
    // Points -> hundredths of a millimetre; device independent.
    f.setPixelSize(std::max(1, int(std::lround(fontStyle.pointSize * 25.4 / 72.0 * kUnitsPerMm))));
    f.setBold(fontStyle.bold);
    f.setItalic(fontStyle.italic);
    f.setUnderline(fontStyle.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

QString fitText(const QString &text, const QFontMetricsF &fm, double width, HAlign align)
{
    // Fast accept: if even every character at the font's widest advance fits, no measuring is
    // needed; otherwise the real width decides.
    if (text.isEmpty() || text.size() * fm.maxWidth() <= width || fm.horizontalAdvance(text) <= width)
        return text;
    auto piece = [&](int n) {
        switch (align) {
        case HAlign::Left: return text.left(n);
        case HAlign::Right: return text.right(n);
        case HAlign::Center: break;
        }
        // A centred piece starts at (size - n) / 2; for 10 characters and n = 4 that is mid(3, 4),
        // leaving 3 dropped on each side.
        return text.mid((text.size() - n) / 2, n);
    };
    // Binary search for the longest piece that fits: an empty piece always counts as fitting, and
    // the whole text is known not to fit from the test above.
    int lo = 0, hi = int(text.size());   // lo fits, hi does not
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (fm.horizontalAdvance(piece(mid)) <= width)
            lo = mid;
        else
            hi = mid;
    }
    return piece(lo);
}

namespace {

FittedFigure fitDynamic(const TextItem &t, int pageCount)
{
    // A count of 0 means generation has not finished, so "?" is shown instead of a number.
    const QString count = pageCount > 0 ? QString::number(pageCount) : QStringLiteral("?");
    // PageCount shows the count alone; otherwise QString::arg fills the template's lowest-numbered
    // remaining placeholder with the count, and fitFigure fits the result to the rect's width.
    return fitFigure(t.dynamic == TextItem::Dynamic::PageCount ? count : t.text.arg(count), t.font, t.rect.width());
}

} // namespace

QString displayText(const TextItem &t, int pageCount)
{
    if (t.dynamic == TextItem::Dynamic::None)
        return t.text;
    return fitDynamic(t, pageCount).text;
}

namespace {

QRectF toUnits(const QRectF &mm)
{
    return QRectF(mm.x() * kUnitsPerMm, mm.y() * kUnitsPerMm, mm.width() * kUnitsPerMm, mm.height() * kUnitsPerMm);
}

QPen penFor(const QColor &color, double widthMm)
{
    QPen pen(color);
    pen.setWidthF(widthMm * kUnitsPerMm);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// Visitor for PageItem. lastFont holds the FontStyle pointer last applied to the painter's font
// and pen.
struct ItemPainter {
    QPainter &p;
    int pageNumber;
    int pageCount;
    const FontStyle *lastFont = nullptr;

    void operator()(const TextItem &t)
    {
        if (t.dynamic == TextItem::Dynamic::None) {
            draw(t.rect, t.text, t.font, t.align);
            return;
        }
        const FittedFigure f = fitDynamic(t, pageCount);
        // The fitted figure may carry its own font and a vertical shift; the shift moves only the
        // rect's top edge, keeping the figure on the text's baseline.
        draw(t.rect.adjusted(0, f.baselineShiftMm, 0, 0), f.text, f.font, t.align);
    }
    void draw(const QRectF &rect, const QString &text, const FontStyle *font, HAlign align)
    {
        // Pointer comparison is enough because fonts are interned: equal styles share one address.
        if (lastFont != font) {
            p.setFont(resolveFont(*font));
            // Text is drawn with the pen, so the font's colour goes into the pen here; that is why
            // other items that set the pen reset lastFont.
            p.setPen(font->color);
            lastFont = font;
        }
        // Text is single-line and unclipped; anything longer than the rect was already cut by the
        // generator.
        int flags = Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
        flags |= align == HAlign::Right ? Qt::AlignRight : align == HAlign::Center ? Qt::AlignHCenter : Qt::AlignLeft;
        p.drawText(toUnits(rect), flags, text);
    }
    void operator()(const LineItem &l)
    {
        p.setPen(penFor(l.color, l.widthMm));
        p.drawLine(QPointF(l.from * kUnitsPerMm), QPointF(l.to * kUnitsPerMm));
        lastFont = nullptr;   // the pen changed
    }
    void operator()(const ShapeItem &s)
    {
        // A pen width of 0 draws no outline and an invalid brush colour leaves the shape unfilled,
        // as the ShapeItem fields define.
        p.setPen(s.penWidthMm > 0 ? penFor(s.penColor, s.penWidthMm) : QPen(Qt::NoPen));
        p.setBrush(s.brushColor.isValid() ? QBrush(s.brushColor) : QBrush(Qt::NoBrush));
        const QRectF r = toUnits(s.rect);
        switch (s.kind) {
        case ShapeKind::Rectangle: p.drawRect(r); break;
        case ShapeKind::RoundRect: p.drawRoundedRect(r, 15, 15, Qt::RelativeSize); break;
        case ShapeKind::Ellipse: p.drawEllipse(r); break;
        }
        // Leaves the brush empty so later items do not inherit this fill.
        p.setBrush(Qt::NoBrush);
        lastFont = nullptr;
    }
    void operator()(const ImageItem &i)
    {
        if (!i.image.isNull())
            p.drawImage(toUnits(i.rect), i.image);
    }
    void operator()(const CheckBoxItem &c)
    {
        const QRectF r = toUnits(c.rect);
        // The box is a square of the smaller side, placed at the rect's top-left corner.
        const double side = std::min(r.width(), r.height());
        const QRectF box(r.x(), r.y(), side, side);
        p.setPen(penFor(Qt::black, 0.2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(box);
        if (c.checked) {
            p.setPen(penFor(Qt::black, 0.35));
            // The tick's three points are fractions of the box side, so it scales with any box
            // size.
            const QPointF a(box.left() + side * 0.2, box.top() + side * 0.55);
            const QPointF b(box.left() + side * 0.42, box.top() + side * 0.78);
            const QPointF e(box.left() + side * 0.82, box.top() + side * 0.22);
            p.drawLine(a, b);
            p.drawLine(b, e);
        }
        lastFont = nullptr;
    }
};

} // namespace

void paintPage(QPainter &painter, const Page &page, double pixelsPerMm, QPointF origin, int pageCount)
{
    // save/restore returns the caller's transform and render hints after the page.
    painter.save();
    painter.translate(origin);
    // Example: a 600 dpi PDF gives 600 / 25.4 = 23.62 pixels per mm, so each layout unit becomes
    // 0.2362 device pixels.
    painter.scale(pixelsPerMm / kUnitsPerMm, pixelsPerMm / kUnitsPerMm);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // lastFont starts null, so the first text always sets font and pen.
    ItemPainter ip{painter, page.number, pageCount};
    for (const PageItem &item : page.items)
        std::visit(ip, item);
    painter.restore();
}

} // namespace novra::report
