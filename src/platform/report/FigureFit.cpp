#include "FigureFit.h"
#include "PagePainter.h"
#include <QFontMetricsF>
#include <cmath>
#include <unordered_map>

namespace novra::report {

namespace {

// Metrics per interned font; generation and painting may run on more than
// one thread, so each keeps its own.
const QFontMetricsF &metricsOf(const FontStyle *font)
{
    thread_local std::unordered_map<const FontStyle *, QFontMetricsF> cache;
    auto it = cache.find(font);
    if (it == cache.end())
        it = cache.emplace(font, QFontMetricsF(resolveFont(*font))).first;
    return it->second;
}

// Sizes step by 2 % of the element's size, so a column of figures shares a
// few fonts rather than one each.
constexpr double kScaleStep = 0.02;

} // namespace

QString overflowRun(const FontStyle *font, double widthMm)
{
    const QFontMetricsF &fm = metricsOf(font);
    const double hash = fm.horizontalAdvance(QLatin1Char('#'));
    const double room = widthMm * kUnitsPerMm - fm.horizontalAdvance(QLatin1Char(' '));
    const int n = hash > 0 ? int(std::floor(room / hash)) : 1;
    return QString(std::max(1, n), QLatin1Char('#'));
}

FittedFigure fitFigure(const QString &text, const FontStyle *font, double widthMm)
{
    const QFontMetricsF &fm = metricsOf(font);
    const double width = widthMm * kUnitsPerMm - fm.horizontalAdvance(QLatin1Char(' '));
    const double advance = fm.horizontalAdvance(text);
    if (text.isEmpty() || advance <= width)
        return {text, font, 0};
    // Glyph widths do not scale exactly with the size: start from the ratio
    // and step down until the text really fits.
    const int floorSteps = int(std::ceil(kFigureMinScale / kScaleStep - 1e-9));
    for (int steps = int(std::floor(width / advance / kScaleStep)); steps >= floorSteps; --steps) {
        FontStyle smaller = *font;
        smaller.pointSize = font->pointSize * (steps * kScaleStep);
        const FontStyle *shrunk = internFont(smaller);
        const QFontMetricsF &sm = metricsOf(shrunk);
        if (sm.horizontalAdvance(text) <= width)
            return {text, shrunk, (fm.ascent() - sm.ascent()) / kUnitsPerMm};
    }
    return {overflowRun(font, widthMm), font, 0};
}

} // namespace novra::report
