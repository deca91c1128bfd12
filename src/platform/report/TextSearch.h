#pragma once
// Finding text on laid-out pages as a reader sees them: case and accents do
// not count ("acem" finds "Acém"), and the text searched is the one drawn
// (page-count variables filled in, cut to the box), never the data behind it.
// A match lies inside one text of the page.
//
//   TextPattern pattern(QStringLiteral("acem"));
//   int n = pattern.count(page, totalPages);                 // cheap, for scanning
//   for (const TextMatch &m : pattern.find(page, totalPages)) // reading order, with boxes
//       highlight(m.rectMm);
#include "PageModel.h"

#include <QRectF>
#include <QString>

#include <utility>
#include <vector>

namespace novra::report {

// Lower case without accents; map, when given, receives for each character
// of the result the index in `text` of the character it came from.
QString foldForSearch(const QString &text, std::vector<int> *map = nullptr);

struct TextMatch {
    int item = 0;     // index in page.items
    int start = 0;    // in the drawn text
    int length = 0;
    QRectF rectMm;    // the matched characters on the paper
};

class TextPattern {
public:
    explicit TextPattern(const QString &query = {});

    bool isEmpty() const { return folded_.isEmpty(); }

    // Occurrences in one text as (start, length), left to right, not overlapping.
    void findIn(const QString &text, std::vector<std::pair<int, int>> &out) const;

    // pageCount: the report's total for page-count variables, 0 while unknown.
    int count(const Page &page, int pageCount) const;
    // Top to bottom, and left to right along a row.
    std::vector<TextMatch> find(const Page &page, int pageCount) const;

private:
    QString folded_;
    mutable QString scratch_;
    mutable std::vector<int> map_;
};

} // namespace novra::report
