/*
 * Helpers for the page model: paper sizes in millimetres, a process-wide pool that hands out one
 * lasting pointer per distinct font style, and a lookup of the row link under a point.
 */
#include "PageModel.h"
#include <deque>

namespace novra::report {

QSizeF paperSizeMm(PaperSize paper, Orientation orientation)
{
    QSizeF s = paper == PaperSize::Letter ? QSizeF(215.9, 279.4) : QSizeF(210.0, 297.0);
    return orientation == Orientation::Landscape ? s.transposed() : s;
}

const FontStyle *internFont(const FontStyle &fontStyle)
{
    // Few distinct fonts per report: a linear search beats hashing colours.
    static std::deque<FontStyle> fonts;
    for (const FontStyle &f : fonts)
        if (f == fontStyle)
            return &f;
    // std::deque keeps existing elements in place on push_back, so pointers returned earlier stay
    // valid.
    fonts.push_back(fontStyle);
    return &fonts.back();
}

int linkAt(const Page &page, QPointF pointMm)
{
    for (size_t i = 0; i < page.links.size(); ++i)
        if (page.links[i].rect.contains(pointMm))
            return int(i);
    return -1;
}

} // namespace novra::report
