// Printing a band, and breaking one taller than a page.
#include "GeneratorImpl.h"

namespace novra::report {

void ReportGenerator::Impl::printBand(Band &band, Level &L, double x, double keepWithNext)
{
    if (band.beforePrint)
        band.beforePrint(band);
    if (!band.visible)
        return;
    double height = 0;
    std::vector<Prepared> prep = prepare(band, L, height);
    if (!inPageSetup && height > bodyBottom - bodyTop + kEps && splittable(prep)) {
        placeSplit(prep, x, height);
        return;
    }
    ensureSpace(height + keepWithNext);
    const double top = y;
    const int bandPage = pageNo;
    bool hasSubs = false;
    for (const Prepared &p : prep) {
        if (p.anchor)
            continue;
        if (p.element->kind() == ElementKind::SubReport)
            hasSubs = true;
        else
            place(p, x, top);
    }
    y = top + height;
    if (band.linkKeys && !inPageSetup)
        addLink(band, QRectF(report.margins.left, top, page.sizeMm.width() - report.margins.left - report.margins.right, height));
    if (hasSubs && !inPageSetup)
        pushBandRun(band, std::move(prep), x, top, bandPage);
}

void ReportGenerator::Impl::addLink(Band &band, const QRectF &rect)
{
    std::vector<Variant> keys = band.linkKeys(band);
    if (!keys.empty() && rect.height() > 0)
        page.links.push_back(RowLink{rect, std::move(keys)});
}

bool ReportGenerator::Impl::splittable(const std::vector<Prepared> &prep)
{
    for (const Prepared &p : prep)
        if (p.element->kind() == ElementKind::SubReport || p.anchor)
            return false;
    return true;
}

// A band taller than a whole page (a memo of many lines) continues on
// the next pages, broken between memo lines and elements; a single
// element taller than a page is cut at the foot of the page.
void ReportGenerator::Impl::placeSplit(const std::vector<Prepared> &prep, double x, double height)
{
    struct Piece {
        double top;
        double height;
        const Prepared *p;
        int line;                    // memo line, or -1 for the whole element
    };
    std::vector<Piece> pieces;
    for (const Prepared &p : prep) {
        if (p.element->kind() == ElementKind::Memo) {
            for (int i = 0; i < p.lines.size(); ++i)
                pieces.push_back({p.top + i * p.lineHeight, p.lineHeight, &p, i});
        } else {
            pieces.push_back({p.top, p.height, &p, -1});
        }
    }
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece &a, const Piece &b) { return a.top < b.top; });
    const double top = y;
    double offset = 0;               // band position minus page position after breaks
    for (const Piece &piece : pieces) {
        double at = top + piece.top - offset;
        if (at + piece.height > bodyBottom + kEps && at > bodyTop + kEps) {
            newPage();
            offset = top + piece.top - y;
            at = y;
        }
        const Element *e = piece.p->element;
        const size_t first = page.items.size();
        if (piece.line < 0) {
            Prepared whole = *piece.p;
            whole.top = 0;
            place(whole, x, at);
        } else if (!piece.p->lines[piece.line].isEmpty()) {
            addText(QRectF(x + e->rect.left(), at, e->rect.width(), piece.height), piece.p->lines[piece.line], e);
        }
        if (at + piece.height > bodyBottom + kEps)
            clipItems(first, bodyBottom);
    }
    y = std::max(y, top + height - offset);
}

} // namespace novra::report
