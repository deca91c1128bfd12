// Detail rows, in one column or several.
#include "GeneratorImpl.h"

namespace novra::report {

void ReportGenerator::Impl::printDetail(Level &L)
{
    Band *d = L.rep->band(BandKind::Detail);
    if (!d)
        return;
    if (L.columns() < 1) {
        printBand(*d, L, L.originX);
        return;
    }
    if (d->beforePrint)
        d->beforePrint(*d);
    if (!d->visible)
        return;
    double height = 0;
    std::vector<Prepared> prep = prepare(*d, L, height);
    if (L.sub->traversal == ColumnTraversal::TopToBottom) {
        printDetailDown(L, prep, height);
        return;
    }
    if (L.col == 0) {
        ensureSpace(height);
        L.rowTop = y;
        L.rowHeight = 0;
    } else if (L.rowTop + height > bodyBottom + kEps) {
        flushColumns(L);
        ensureSpace(height);
        L.rowTop = y;
        L.rowHeight = 0;
    }
    // Column positions are from the paper's edge; elements are relative to the column.
    const double x = L.sub->columnPositionsMm[size_t(L.col)];
    for (const Prepared &p : prep)
        if (p.element->kind() != ElementKind::SubReport && !p.anchor)
            place(p, x, L.rowTop);
    L.rowHeight = std::max(L.rowHeight, height);
    y = L.rowTop + L.rowHeight;
    if (++L.col == L.columns())
        L.col = 0;
}

// Down the current column; a full column moves to the top of the next,
// the last full column to a new page.
void ReportGenerator::Impl::printDetailDown(Level &L, const std::vector<Prepared> &prep, double height)
{
    if (!L.downOpen) {
        ensureSpace(height);
        L.downOpen = true;
        L.col = 0;
        L.regionTop = L.regionBottom = y;
    } else if (!fits(height)) {
        if (L.col + 1 < L.columns()) {
            ++L.col;
            y = L.regionTop;
        } else {
            y = L.regionBottom;
            newPage();
            L.col = 0;
            L.regionTop = L.regionBottom = y;
        }
    }
    const double x = L.sub->columnPositionsMm[size_t(L.col)];
    for (const Prepared &p : prep)
        if (p.element->kind() != ElementKind::SubReport && !p.anchor)
            place(p, x, y);
    y += height;
    L.regionBottom = std::max(L.regionBottom, y);
}

} // namespace novra::report
