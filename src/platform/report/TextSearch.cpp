/*
 * Searches page texts while ignoring case and accents. Each UTF-16 unit is folded on its own:
 * combining marks are dropped, a few number separators become spaces, and the rest is decomposed,
 * stripped of marks and case-folded, with the results cached in a table over all 65536 code units.
 * The pattern is folded once. Each text is folded with a map from folded positions back to
 * original ones, so matches are reported in the text as drawn. find() also places a box in
 * millimetres around each match and sorts the matches in reading order.
 */
#include "TextSearch.h"

#include "PagePainter.h"

#include <QFontMetricsF>
#include <QHash>

#include <algorithm>
#include <array>
#include <memory>

namespace novra::report {

namespace {

// Sentinels: kUnknown marks a table entry not yet computed, and kDropped marks a unit that folding
// removes.
constexpr char16_t kUnknown = 0xFFFF;   // both are noncharacters, never in a text
constexpr char16_t kDropped = 0xFFFE;

char16_t computeFold(char16_t c)
{
    const QChar ch(c);
    // Half of a surrogate pair cannot be decomposed alone, so it is kept unchanged.
    if (ch.isSurrogate())
        return c;
    if (ch.isMark())
        return kDropped;
    // Separators some locales print inside numbers read as a plain space.
    if (c == 0x00A0 || c == 0x202F || c == 0x2007)
        return u' ';
    // For example, 'É' decomposes to 'E' plus an acute mark, the mark is dropped, and case folding
    // gives 'e'.
    QString base;
    for (QChar d : QString(ch).normalized(QString::NormalizationForm_D))
        if (!d.isMark())
            base += d;
    if (base.size() != 1)   // ligatures and the like keep their own letter
        base = QString(ch);
    return base.at(0).toCaseFolded().unicode();
}

char16_t foldChar(char16_t c)
{
    // ASCII needs only A to Z lowered, without touching the table.
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    // Filled as characters turn up: reports use few distinct ones.
    static const std::unique_ptr<std::array<char16_t, 0x10000>> table = [] {
        auto t = std::make_unique<std::array<char16_t, 0x10000>>();
        t->fill(kUnknown);
        return t;
    }();
    // Each code unit is computed once, the first time it turns up, and later calls read the cached
    // entry.
    char16_t &f = (*table)[c];
    if (f == kUnknown)
        f = computeFold(c);
    return f;
}

// Folds into out, reusing its buffer.
void foldInto(const QString &text, QString &out, std::vector<int> *map)
{
    // Sized for the worst case, where nothing is dropped, then shrunk to the units kept; map[k] is
    // the original index of folded unit k.
    out.resize(text.size());
    if (map)
        map->resize(size_t(text.size()));
    const char16_t *in = reinterpret_cast<const char16_t *>(text.utf16());
    QChar *dst = out.data();
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t f = foldChar(in[i]);
        if (f == kDropped)
            continue;
        if (map)
            (*map)[size_t(n)] = int(i);
        dst[n++] = QChar(f);
    }
    out.resize(n);
}

// The matched characters' box: the text is drawn on one line from the top
// of its box, placed by its alignment, at the generator's layout units.
QRectF matchRect(const TextItem &t, const QFontMetricsF &fm, const QString &drawn, int start, int length)
{
    // Widths are measured in layout units and divided by kUnitsPerMm to get millimetres; the start
    // of the text is found from its alignment within the item's rect.
    const double whole = fm.horizontalAdvance(drawn);
    const double before = fm.horizontalAdvance(drawn.left(start));
    const double through = fm.horizontalAdvance(drawn.left(start + length));
    const double left = t.rect.left() * kUnitsPerMm;
    const double right = t.rect.right() * kUnitsPerMm;
    double x = left;
    if (t.align == HAlign::Right)
        x = right - whole;
    else if (t.align == HAlign::Center)
        x = (left + right - whole) / 2;
    return QRectF((x + before) / kUnitsPerMm, t.rect.top(), (through - before) / kUnitsPerMm, fm.height() / kUnitsPerMm);
}

} // namespace

QString foldForSearch(const QString &text, std::vector<int> *map)
{
    QString out;
    foldInto(text, out, map);
    return out;
}

TextPattern::TextPattern(const QString &query) : folded_(foldForSearch(query)) {}

void TextPattern::findIn(const QString &text, std::vector<std::pair<int, int>> &out) const
{
    out.clear();
    // Folding never lengthens a text.
    if (folded_.isEmpty() || text.size() < folded_.size())
        return;
    foldInto(text, scratch_, &map_);
    const QStringView hay(scratch_);
    // Each search restarts after the previous match, so matches do not overlap: "aa" in "aaa" is
    // found once.
    for (qsizetype at = hay.indexOf(folded_); at >= 0; at = hay.indexOf(folded_, at + folded_.size())) {
        const int first = map_[size_t(at)];
        const qsizetype lastFolded = at + folded_.size() - 1;
        // Accents dropped after the last letter belong to the match.
        const int end = lastFolded + 1 < hay.size() ? map_[size_t(lastFolded + 1)] : int(text.size());
        out.emplace_back(first, end - first);
    }
}

int TextPattern::count(const Page &page, int pageCount) const
{
    if (folded_.isEmpty())
        return 0;
    int n = 0;
    for (const PageItem &item : page.items) {
        const auto *t = std::get_if<TextItem>(&item);
        if (!t)
            continue;
        // Only dynamic texts are passed through displayText(); static ones are folded as stored.
        const QString &text = t->dynamic == TextItem::Dynamic::None ? t->text : displayText(*t, pageCount);
        if (text.size() < folded_.size())
            continue;
        foldInto(text, scratch_, nullptr);
        const QStringView hay(scratch_);
        for (qsizetype at = hay.indexOf(folded_); at >= 0; at = hay.indexOf(folded_, at + folded_.size()))
            ++n;
    }
    return n;
}

std::vector<TextMatch> TextPattern::find(const Page &page, int pageCount) const
{
    std::vector<TextMatch> matches;
    if (folded_.isEmpty())
        return matches;
    // Metrics are built once per font style pointer and only for items that contain a match.
    QHash<const FontStyle *, QFontMetricsF> metrics;
    std::vector<std::pair<int, int>> found;
    for (size_t i = 0; i < page.items.size(); ++i) {
        const auto *t = std::get_if<TextItem>(&page.items[i]);
        if (!t)
            continue;
        const QString drawn = displayText(*t, pageCount);
        findIn(drawn, found);
        if (found.empty())
            continue;
        auto fm = metrics.find(t->font);
        if (fm == metrics.end())
            fm = metrics.insert(t->font, QFontMetricsF(resolveFont(*t->font)));
        for (const auto &[start, length] : found)
            matches.push_back({int(i), start, length, matchRect(*t, *fm, drawn, start, length)});
    }
    // Rows first: texts of one band line may sit a little apart vertically.
    std::stable_sort(matches.begin(), matches.end(),
                     [](const TextMatch &a, const TextMatch &b) { return a.rectMm.top() < b.rectMm.top(); });
    // A row is measured from its first match's top: tops 10.0, 10.6 and 11.2 put the first two in
    // one row (0.6 < 1) and start a new row at 11.2 (1.2 from 10.0).
    constexpr double kRowTolerance = 1.0;   // mm
    for (auto row = matches.begin(); row != matches.end();) {
        auto end = row;
        while (end != matches.end() && end->rectMm.top() - row->rectMm.top() < kRowTolerance)
            ++end;
        std::stable_sort(row, end, [](const TextMatch &a, const TextMatch &b) { return a.rectMm.left() < b.rectMm.left(); });
        row = end;
    }
    return matches;
}

} // namespace novra::report
