#include "PageModel.h"

namespace novra::report {

QSizeF paperSizeMm(PaperSize paper, Orientation orientation)
{
    QSizeF s = paper == PaperSize::Letter ? QSizeF(215.9, 279.4) : QSizeF(210.0, 297.0);
    return orientation == Orientation::Landscape ? s.transposed() : s;
}

} // namespace novra::report
