// Prepared elements turned into page items.
#include "GeneratorImpl.h"
#include "DisplayFormat.h"
#include "FigureFit.h"

namespace novra::report {

// Dates and times come from printDays in the given format or a default one. The page count is
// filled in only when knownTotal > 0; otherwise dyn marks the item. Example: "Page %1 of %2" on
// page 3 of 10 gives "Page 3 of 10"; with no total it gives "Page 3 of %2" marked PageNOfM.
QString ReportGenerator::Impl::systemVariableText(const SystemVariable &v, TextItem::Dynamic &dyn)
{
    dyn = TextItem::Dynamic::None;
    switch (v.variable) {
    case SystemVariableKind::PrintDateTime:
        return formatDateTime(printDays, v.displayFormat.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn") : v.displayFormat);
    case SystemVariableKind::PrintDate:
        return formatDateTime(printDays, v.displayFormat.isEmpty() ? QStringLiteral("dd/mm/yyyy") : v.displayFormat);
    case SystemVariableKind::PrintTime:
        return formatDateTime(printDays, v.displayFormat.isEmpty() ? QStringLiteral("hh:nn") : v.displayFormat);
    case SystemVariableKind::PageNumber:
        return QString::number(pageNo);
    case SystemVariableKind::PageCount:
        if (knownTotal > 0)
            return QString::number(knownTotal);
        dyn = TextItem::Dynamic::PageCount;
        return {};
    case SystemVariableKind::PageNOfM:
        if (knownTotal > 0)
            return v.pageTemplate.arg(pageNo).arg(knownTotal);
        dyn = TextItem::Dynamic::PageNOfM;
        return v.pageTemplate.arg(pageNo);
    }
    // Reached only for a kind outside the cases above, giving an empty text.
    return {};
}

// One line of text in its element's box: a text too wide is cut to the
// box, a figure shrinks or shows '#' (fitFigure).
void ReportGenerator::Impl::addText(const QRectF &r, const QString &text, const Element *e, bool figure)
{
    const FontStyle *font = fontOf(e);
    // The box width is converted from millimetres into font units, as the metrics use.
    const double width = r.width() * kUnitsPerMm;
    // A figure keeps a space free (fitFigure).
    if (fitsAsIs(text, font, figure ? width - fontInfo(font).metrics.horizontalAdvance(QLatin1Char(' ')) : width)) {
        page.items.emplace_back(TextItem{r, text, font, e->align, TextItem::Dynamic::None});
    } else if (!figure) {
        // Plain text too wide is cut by fitText to the box width.
        page.items.emplace_back(TextItem{r, fitText(text, fontInfo(font).metrics, width, e->align), font, e->align, TextItem::Dynamic::None});
    } else {
        FittedFigure f = fitFigure(text, font, r.width());
        // The box moves down by baselineShiftMm and loses as much height, keeping its bottom edge.
        const QRectF box(r.left(), r.top() + f.baselineShiftMm, r.width(), r.height() - f.baselineShiftMm);
        page.items.emplace_back(TextItem{box, std::move(f.text), f.font, e->align, TextItem::Dynamic::None});
    }
}

void ReportGenerator::Impl::place(const Prepared &p, double x, double top)
{
    Element *e = p.element;
    // The element's design rectangle is offset by the band's x and top; the height comes from
    // prepare and may be stretched.
    const QRectF r(x + e->rect.left(), top + p.top, e->rect.width(), p.height);
    switch (e->kind()) {
    case ElementKind::Label:
    case ElementKind::DBText:
    case ElementKind::DBCalc:
        // An empty text adds no item, as with blankWhenZero or a suppressed repeat.
        if (!p.text.isEmpty())
            addText(r, p.text, e, p.figure);
        break;
    case ElementKind::SystemVariable: {
        TextItem::Dynamic dyn;
        QString text = systemVariableText(*static_cast<SystemVariable *>(e), dyn);
        if (dyn == TextItem::Dynamic::None)
            addText(r, text, e, true);
        else   // fitted when drawn, once the count is in
            page.items.emplace_back(TextItem{r, std::move(text), fontOf(e), e->align, dyn});
        break;
    }
    case ElementKind::Memo:
        // Each memo line gets its own box, lineHeight tall, stacked down from the top; blank lines
        // add no item but keep their space.
        for (int i = 0; i < p.lines.size(); ++i) {
            const QRectF lr(r.left(), r.top() + i * p.lineHeight, r.width(), p.lineHeight);
            if (!p.lines[i].isEmpty())
                addText(lr, p.lines[i], e);
        }
        break;
    case ElementKind::Image: {
        auto *img = static_cast<Image *>(e);
        if (img->picture.isNull())
            break;
        QRectF target = r;
        if (!img->stretch) {
            // Without stretch the picture keeps its aspect ratio inside the box, anchored top
            // left: a 200×100 picture in a 40×40 box becomes 40×20.
            QSizeF s = QSizeF(img->picture.size()).scaled(r.size(), Qt::KeepAspectRatio);
            target = QRectF(r.topLeft(), s);
        }
        page.items.emplace_back(ImageItem{target, img->picture});
        break;
    }
    case ElementKind::Line: {
        auto *l = static_cast<Line *>(e);
        QPointF a, b;
        switch (l->position) {
        case LinePosition::Top: a = r.topLeft(); b = r.topRight(); break;
        case LinePosition::Bottom: a = r.bottomLeft(); b = r.bottomRight(); break;
        case LinePosition::Left: a = r.topLeft(); b = r.bottomLeft(); break;
        case LinePosition::Right: a = r.topRight(); b = r.bottomRight(); break;
        }
        page.items.emplace_back(LineItem{a, b, l->penWidthMm, l->color});
        break;
    }
    case ElementKind::Shape: {
        auto *s = static_cast<Shape *>(e);
        page.items.emplace_back(ShapeItem{r, s->shape, s->penWidthMm, s->penColor, s->brushColor});
        break;
    }
    case ElementKind::CheckBox:
        page.items.emplace_back(CheckBoxItem{r, p.checked});
        break;
    case ElementKind::SubReport:
        // Sub-reports add no item here; they run as levels of their own.
        break;
    }
}

// Items from `first` on are cut at `bottom`: what is taller than a
// whole page must not reach into the page footer.
void ReportGenerator::Impl::clipItems(size_t first, double bottom)
{
    // Each overload returns true to drop the item. Texts and check boxes reaching below bottom are
    // dropped whole. Lines, shapes and images are cut at bottom, and shapes or images left with no
    // height are dropped.
    struct Clip {
        double bottom;
        bool operator()(TextItem &t) const { return t.rect.bottom() > bottom + kEps; }
        bool operator()(CheckBoxItem &c) const { return c.rect.bottom() > bottom + kEps; }
        bool operator()(LineItem &l) const
        {
            l.from.setY(std::min(l.from.y(), bottom));
            l.to.setY(std::min(l.to.y(), bottom));
            return false;
        }
        bool operator()(ShapeItem &s) const
        {
            s.rect.setBottom(std::min(s.rect.bottom(), bottom));
            return s.rect.height() <= 0;
        }
        bool operator()(ImageItem &i) const
        {
            i.rect.setBottom(std::min(i.rect.bottom(), bottom));
            return i.rect.height() <= 0;
        }
    } clip{bottom};
    // Only items from index first on are clipped; earlier items are left as they are.
    auto from = page.items.begin() + std::ptrdiff_t(first);
    page.items.erase(std::remove_if(from, page.items.end(), [&](PageItem &item) { return std::visit(clip, item); }),
                     page.items.end());
}

} // namespace novra::report
