#include "PageModel.h"
#include <deque>

namespace novra::report {

QSizeF paperSizeMm(PaperSize paper, Orientation orientation)
{
    QSizeF s = paper == PaperSize::Letter ? QSizeF(215.9, 279.4) : QSizeF(210.0, 297.0);
    return orientation == Orientation::Landscape ? s.transposed() : s;
}

const FontSpec *internFont(const FontSpec &spec)
{
    // Few distinct fonts per report: a linear search beats hashing colours.
    static std::deque<FontSpec> fonts;
    for (const FontSpec &f : fonts)
        if (f == spec)
            return &f;
    fonts.push_back(spec);
    return &fonts.back();
}

} // namespace novra::report
