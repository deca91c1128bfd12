#include "PageModel.h"
#include <deque>

namespace novra::report {

QSizeF paperSizeMm(PaperSize paper, Orientation orientation)
{
    QSizeF s = paper == PaperSize::Letter ? QSizeF(215.9, 279.4) : QSizeF(210.0, 297.0);
    return orientation == Orientation::Landscape ? s.transposed() : s;
}

const FontSpec *internFont(const FontSpec &fontSpec)
{
    // Few distinct fonts per report: a linear search beats hashing colours.
    static std::deque<FontSpec> fonts;
    for (const FontSpec &f : fonts)
        if (f == fontSpec)
            return &f;
    fonts.push_back(fontSpec);
    return &fonts.back();
}

} // namespace novra::report
