// Fonts and text measure: the font cache, quick fit of short texts.
#include "GeneratorImpl.h"

namespace novra::report {

QStringList wrapText(const QString &text, const QFontMetricsF &fm, double width)
{
    QStringList lines;
    QString normalized = text;
    normalized.remove(QLatin1Char('\r'));
    const QStringList paragraphs = normalized.split(QLatin1Char('\n'));
    for (const QString &para : paragraphs) {
        const QStringList words = para.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QString line;
        for (QString word : words) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (fm.horizontalAdvance(candidate) <= width) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty())
                lines << line;
            line.clear();
            while (fm.horizontalAdvance(word) > width && word.size() > 1) {
                int cut = 1;
                while (cut < word.size() && fm.horizontalAdvance(word.left(cut + 1)) <= width)
                    ++cut;
                lines << word.left(cut);
                word = word.mid(cut);
            }
            line = word;
        }
        lines << line;
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

ReportGenerator::Impl::FontInfo &ReportGenerator::Impl::fontInfo(const FontStyle *font)
{
    auto it = fontCache.find(font);
    if (it == fontCache.end())
        it = fontCache.emplace(font, FontInfo(resolveFont(*font))).first;
    return it->second;
}

const FontStyle *ReportGenerator::Impl::fontOf(const Element *e)
{
    const FontStyle *&f = elementFonts[e];
    if (!f || !(*f == e->font))
        f = internFont(e->font);
    return f;
}

// Whether a text fits its width at its own size, for the many short
// texts of a report: one whose characters add up to less than the width
// fits (kerning is off) and is not measured as a whole.
bool ReportGenerator::Impl::fitsAsIs(const QString &text, const FontStyle *font, double width)
{
    FontInfo &info = fontInfo(font);
    double sum = 0;
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (u > 0xff)
            return info.metrics.horizontalAdvance(text) <= width;
        double &a = info.advance[u];
        if (a < 0)
            a = info.metrics.horizontalAdvance(c);
        sum += a;
    }
    return sum <= width || info.metrics.horizontalAdvance(text) <= width;
}

} // namespace novra::report
