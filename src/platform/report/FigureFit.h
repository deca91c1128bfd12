#pragma once
// A figure (a number, a date, a page number: anything printed through a
// display format) is never cut to its box, because a total that loses its
// leading digits still looks like a total. When it is too wide its font
// shrinks, down to kFigureMinScale of its size, keeping its alignment and
// its baseline; when even that is too wide the box is filled with '#'.
// A figure keeps a space's width of its box free, so that two figures side
// by side never run together. Descriptions and names are cut to their box
// instead (fitText).
#include "PageModel.h"
#include <QString>

namespace novra::report {

constexpr double kFigureMinScale = 0.6;

struct FittedFigure {
    QString text;                 // the figure whole, or a run of '#'
    const FontStyle *font;        // interned; smaller than the element's when shrunk
    double baselineShiftMm = 0;   // how far the top moves down to keep the baseline
};

// widthMm: the box's width. Cheap when the text fits at its own size.
FittedFigure fitFigure(const QString &text, const FontStyle *font, double widthMm);

// A run of '#' across the box at the font's size, a space kept free (at least one).
QString overflowRun(const FontStyle *font, double widthMm);

} // namespace novra::report
