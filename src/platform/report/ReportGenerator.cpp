#include "ReportGenerator.h"
#include "DataPipeline.h"
#include "DisplayFormat.h"
#include "FigureFit.h"
#include "PagePainter.h"
#include "Report.h"
#include <QFontMetricsF>
#include <QHash>
#include <unordered_map>
#include <algorithm>
#include <array>
#include <cmath>

namespace novra::report {

using novra::db::Variant;

namespace {

constexpr double kEps = 1e-6;

// Group break comparison: numbers by value whatever their width, the rest
// by their text, null only equal to null.
bool sameValue(const Variant &a, const Variant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (a.isNumeric() && b.isNumeric())
        return a.toDouble() == b.toDouble();
    if (a.kind() == novra::db::VariantKind::DateTime && b.kind() == novra::db::VariantKind::DateTime)
        return a.toDateTime() == b.toDateTime();
    return a.toString() == b.toString();
}

bool isZero(const Variant &v)
{
    return v.isNull() || (v.isNumeric() && v.toDouble() == 0.0);
}

// Greedy word wrap at `width` layout units; words longer than a line are
// cut where they overflow.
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

struct Prepared {
    Element *element = nullptr;
    double top = 0;              // relative to the band, after memo shifts
    double height = 0;
    QString text;                // single-line kinds
    QStringList lines;           // memo
    double lineHeight = 0;
    bool checked = false;
    bool figure = false;         // printed whole or as '#', never cut
    SubReport *anchor = nullptr; // placed after this sub-report has run
};

} // namespace

// One run of a report or sub-report. Its rows are walked a phase at a time
// so that generation can stop after any band and go on later: a sub-report
// of many thousands of lines yields between lines like the main report.
struct Level {
    enum class Phase { Begin, Start, Headers, Advance, Footers, End, Done };

    Report *rep = nullptr;
    DataPipeline *pipe = nullptr;
    SubReport *sub = nullptr;
    double originX = 0;
    std::vector<DBCalc *> calcs;
    QHash<const void *, int> fieldCache;
    QHash<const Element *, QString> lastText;
    std::vector<Variant> groupValues;
    int needHeadersFrom = 0;
    bool hasRows = false;
    // columns
    int col = 0;
    double rowTop = 0;
    double rowHeight = 0;
    bool downOpen = false;       // top-to-bottom columns in progress
    double regionTop = 0;
    double regionBottom = 0;
    // where the walk stands
    Phase phase = Phase::Begin;
    int cursor = 0;              // next group header / footer to print
    int justOpened = -1;         // header printed, group not yet open
    int justClosed = -1;         // footer printed, group not yet closed
    int closeFrom = 0;           // footers of groups closeFrom.. close after this row
    int resumeAt = -1;           // pipeline position of the next row, once the footers are out

    int columns() const { return sub ? int(sub->columnPositionsMm.size()) : 0; }
};

// The sub-reports of a band that has printed its other elements: they run
// one after the other, each as a Level above this on the stack.
struct BandRun {
    Band *band = nullptr;
    double x = 0;
    double top = 0;
    int bandPage = 0;
    std::vector<Prepared> prep;
    std::vector<int> pending;    // sub-reports still to run, indexes into prep
    int running = -1;            // the one whose Level runs now
    QHash<const SubReport *, double> endOf;
    double end = 0;              // lowest point reached on the last page the band uses
    int endPage = 0;
    bool finished = false;
};

struct Frame {
    std::unique_ptr<Level> level;
    std::unique_ptr<BandRun> band;
};

struct OpenGroup {
    Group *group;
    Level *level;
};

struct ReportGenerator::Impl {
    enum class Phase { Idle, Running, Done, Cancelled, Failed };

    Report &report;
    PageSink &sink;
    Phase phase = Phase::Idle;
    bool cancelRequested = false;

    Page page;
    int pageNo = 0;
    int produced = 0;
    int rows = 0;
    long long work = 0;          // rows walked at any level
    int knownTotal = 0;
    double y = 0;
    double bodyTop = 0;
    double bodyBottom = 0;
    bool inPageSetup = false;
    double printDays = 0;
    std::vector<OpenGroup> open;
    std::vector<Frame> frames;   // the report's Level at the bottom, to the end
    Level *main = nullptr;
    struct FontInfo {
        QFontMetricsF metrics;
        std::array<double, 256> advance{};   // Latin-1 characters, measured on first use (-1: not yet)
        explicit FontInfo(const QFont &f) : metrics(f) { advance.fill(-1); }
    };
    std::unordered_map<const FontStyle *, FontInfo> fontCache;

    Impl(Report &r, PageSink &s) : report(r), sink(s) {}

    FontInfo &fontInfo(const FontStyle *font)
    {
        auto it = fontCache.find(font);
        if (it == fontCache.end())
            it = fontCache.emplace(font, FontInfo(resolveFont(*font))).first;
        return it->second;
    }

    const QFontMetricsF &metrics(const FontStyle *font) { return fontInfo(font).metrics; }

    // The interned font of an element; events may change an element's font.
    std::unordered_map<const Element *, const FontStyle *> elementFonts;
    const FontStyle *fontOf(const Element *e)
    {
        const FontStyle *&f = elementFonts[e];
        if (!f || !(*f == e->font))
            f = internFont(e->font);
        return f;
    }

    // Whether a text fits its width at its own size, for the many short
    // texts of a report: one whose characters add up to less than the width
    // fits (kerning is off) and is not measured as a whole.
    bool fitsAsIs(const QString &text, const FontStyle *font, double width)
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

    // ---- data -------------------------------------------------------
    Variant field(Level &L, const void *key, DataPipeline *explicitPipe, const QString &name)
    {
        DataPipeline *p = explicitPipe ? explicitPipe : L.pipe;
        if (!p || name.isEmpty())
            return {};
        auto it = L.fieldCache.find(key);
        if (it != L.fieldCache.end())
            return p->value(*it);
        // A field not found is not remembered: its query may be closed now
        // and opened by a later event.
        const int idx = p->fieldIndex(name);
        if (idx < 0)
            return {};
        L.fieldCache.insert(key, idx);
        return p->value(idx);
    }

    // ---- pages ------------------------------------------------------
    double footerHeight() const
    {
        const Band *pf = report.band(BandKind::PageFooter);
        return pf && pf->visible ? pf->heightMm : 0.0;
    }

    void beginPage()
    {
        page = Page{};
        page.number = ++pageNo;
        page.sizeMm = report.pageSizeMm();
        page.orientation = report.orientation;
        y = report.margins.top;
        bodyBottom = page.sizeMm.height() - report.margins.bottom - footerHeight();
        bodyTop = y;
        // A repeated value prints again at the top of a page.
        for (Frame &f : frames)
            if (f.level)
                f.level->lastText.clear();
        inPageSetup = true;
        if (Band *ph = report.band(BandKind::PageHeader))
            printBand(*ph, *main, report.margins.left);
        for (const OpenGroup &og : std::vector<OpenGroup>(open))
            if (og.group->reprintOnNewPage)
                printBand(og.group->header(), *og.level, og.level->originX);
        inPageSetup = false;
        bodyTop = y;
        for (const OpenGroup &og : open)
            if (og.level->col > 0)
                og.level->rowTop = y;
    }

    void finishPage()
    {
        if (Band *pf = report.band(BandKind::PageFooter); pf && pf->visible) {
            y = page.sizeMm.height() - report.margins.bottom - pf->heightMm;
            inPageSetup = true;
            printBand(*pf, *main, report.margins.left);
            inPageSetup = false;
        }
        ++produced;
        sink.addPage(std::move(page));
        page = Page{};
    }

    void newPage()
    {
        finishPage();
        beginPage();
    }

    bool fits(double h) const { return y + h <= bodyBottom + kEps; }

    void ensureSpace(double h)
    {
        if (!inPageSetup && !fits(h) && y > bodyTop + kEps)
            newPage();
    }

    // ---- bands ------------------------------------------------------
    // measuring: only the height is wanted; nothing is remembered.
    std::vector<Prepared> prepare(Band &band, Level &L, double &height, bool measuring = false)
    {
        std::vector<Prepared> out;
        out.reserve(band.elements().size());
        bool shifts = false;
        for (const auto &up : band.elements()) {
            Element *e = up.get();
            if (!e->visible)
                continue;
            Prepared p;
            p.element = e;
            p.height = e->rect.height();
            switch (e->kind()) {
            case ElementKind::Label:
                if (!measuring)
                    p.text = static_cast<Label *>(e)->caption;
                break;
            case ElementKind::DBText: {
                if (measuring)
                    break;
                auto *t = static_cast<DBText *>(e);
                const Variant v = field(L, t, t->pipeline, t->dataField);
                p.text = t->blankWhenZero && isZero(v) ? QString() : formatValue(v, t->displayFormat);
                p.figure = !t->displayFormat.isEmpty() || v.isNumeric() || v.kind() == novra::db::VariantKind::DateTime;
                if (t->suppressRepeated) {
                    auto it = L.lastText.find(t);
                    const bool repeat = it != L.lastText.end() && *it == p.text;
                    L.lastText.insert(t, p.text);
                    if (repeat)
                        p.text.clear();
                }
                break;
            }
            case ElementKind::DBCalc: {
                auto *c = static_cast<DBCalc *>(e);
                const double v = c->value();
                if (!measuring)
                    p.text = c->blankWhenZero && v == 0.0 ? QString() : formatNumber(v, c->displayFormat);
                p.figure = true;
                break;
            }
            case ElementKind::Memo: {
                auto *m = static_cast<Memo *>(e);
                const QString text = m->dataField.isEmpty() ? m->text : field(L, m, m->pipeline, m->dataField).toString();
                const QFontMetricsF &fm = metrics(fontOf(m));
                p.lines = wrapText(text, fm, m->rect.width() * kUnitsPerMm);
                p.lineHeight = fm.lineSpacing() / kUnitsPerMm;
                if (m->stretch)
                    p.height = std::max(p.height, p.lines.size() * p.lineHeight);
                break;
            }
            case ElementKind::CheckBox: {
                auto *c = static_cast<CheckBox *>(e);
                if (!measuring)
                    p.checked = c->dataField.isEmpty() ? c->checked : field(L, c, c->pipeline, c->dataField).toBool();
                break;
            }
            default:
                break;
            }
            shifts = shifts || e->shiftRelativeTo;
            p.top = e->rect.top();
            out.push_back(std::move(p));
        }
        // Shifts: an element moves down by the growth of the one it follows;
        // following a sub-report defers it until the sub-report has run.
        QHash<const Element *, double> growth;
        if (shifts)
            for (const Prepared &p : out)
                growth.insert(p.element, p.height - p.element->rect.height());
        for (Prepared &p : out) {
            if (!p.element->shiftRelativeTo)
                continue;
            double shift = 0;
            int guard = 0;
            for (Element *rel = p.element->shiftRelativeTo; rel && guard < 64; rel = rel->shiftRelativeTo, ++guard) {
                if (!growth.contains(rel))
                    break;                       // invisible or elsewhere: no shift
                if (rel->kind() == ElementKind::SubReport) {
                    p.anchor = static_cast<SubReport *>(rel);
                    break;
                }
                shift += growth.value(rel);
            }
            p.top = p.element->rect.top() + shift;
        }
        if (!band.dynamicHeight) {
            height = band.heightMm;
            return out;
        }
        double designBottom = 0;
        for (const auto &up : band.elements())
            designBottom = std::max(designBottom, up->rect.bottom());
        double used = 0;
        for (const Prepared &p : out) {
            if (p.anchor)
                continue;
            used = std::max(used, p.element->kind() == ElementKind::SubReport ? p.top : p.top + p.height);
        }
        height = used + std::max(0.0, band.heightMm - designBottom);
        return out;
    }

    QString systemVariableText(const SystemVariable &v, TextItem::Dynamic &dyn)
    {
        dyn = TextItem::Dynamic::None;
        switch (v.variable) {
        case SystemVariableKind::PrintDateTime:
            return formatDateTime(printDays, v.displayFormat.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn") : v.displayFormat);
        case SystemVariableKind::PrintDate:
            return formatDateTime(printDays, v.displayFormat.isEmpty() ? QStringLiteral("dd/mm/yyyy") : v.displayFormat);
        case SystemVariableKind::PrintTime:
            return formatDateTime(printDays, v.displayFormat.isEmpty() ? QStringLiteral("hh:nn") : v.displayFormat);
        case SystemVariableKind::PageNumber:
            return QString::number(pageNo);
        case SystemVariableKind::PageCount:
            if (knownTotal > 0)
                return QString::number(knownTotal);
            dyn = TextItem::Dynamic::PageCount;
            return {};
        case SystemVariableKind::PageNOfM:
            if (knownTotal > 0)
                return v.pageTemplate.arg(pageNo).arg(knownTotal);
            dyn = TextItem::Dynamic::PageNOfM;
            return v.pageTemplate.arg(pageNo);
        }
        return {};
    }

    // One line of text in its element's box: a text too wide is cut to the
    // box, a figure shrinks or shows '#' (fitFigure).
    void addText(const QRectF &r, const QString &text, const Element *e, bool figure = false)
    {
        const FontStyle *font = fontOf(e);
        const double width = r.width() * kUnitsPerMm;
        // A figure keeps a space free (fitFigure).
        if (fitsAsIs(text, font, figure ? width - fontInfo(font).metrics.horizontalAdvance(QLatin1Char(' ')) : width)) {
            page.items.emplace_back(TextItem{r, text, font, e->align, TextItem::Dynamic::None});
        } else if (!figure) {
            page.items.emplace_back(TextItem{r, fitText(text, fontInfo(font).metrics, width, e->align), font, e->align, TextItem::Dynamic::None});
        } else {
            FittedFigure f = fitFigure(text, font, r.width());
            const QRectF box(r.left(), r.top() + f.baselineShiftMm, r.width(), r.height() - f.baselineShiftMm);
            page.items.emplace_back(TextItem{box, std::move(f.text), f.font, e->align, TextItem::Dynamic::None});
        }
    }

    void place(const Prepared &p, double x, double top)
    {
        Element *e = p.element;
        const QRectF r(x + e->rect.left(), top + p.top, e->rect.width(), p.height);
        switch (e->kind()) {
        case ElementKind::Label:
        case ElementKind::DBText:
        case ElementKind::DBCalc:
            if (!p.text.isEmpty())
                addText(r, p.text, e, p.figure);
            break;
        case ElementKind::SystemVariable: {
            TextItem::Dynamic dyn;
            QString text = systemVariableText(*static_cast<SystemVariable *>(e), dyn);
            if (dyn == TextItem::Dynamic::None)
                addText(r, text, e, true);
            else   // fitted when drawn, once the count is in
                page.items.emplace_back(TextItem{r, std::move(text), fontOf(e), e->align, dyn});
            break;
        }
        case ElementKind::Memo:
            for (int i = 0; i < p.lines.size(); ++i) {
                const QRectF lr(r.left(), r.top() + i * p.lineHeight, r.width(), p.lineHeight);
                if (!p.lines[i].isEmpty())
                    addText(lr, p.lines[i], e);
            }
            break;
        case ElementKind::Image: {
            auto *img = static_cast<Image *>(e);
            if (img->picture.isNull())
                break;
            QRectF target = r;
            if (!img->stretch) {
                QSizeF s = QSizeF(img->picture.size()).scaled(r.size(), Qt::KeepAspectRatio);
                target = QRectF(r.topLeft(), s);
            }
            page.items.emplace_back(ImageItem{target, img->picture});
            break;
        }
        case ElementKind::Line: {
            auto *l = static_cast<Line *>(e);
            QPointF a, b;
            switch (l->position) {
            case LinePosition::Top: a = r.topLeft(); b = r.topRight(); break;
            case LinePosition::Bottom: a = r.bottomLeft(); b = r.bottomRight(); break;
            case LinePosition::Left: a = r.topLeft(); b = r.bottomLeft(); break;
            case LinePosition::Right: a = r.topRight(); b = r.bottomRight(); break;
            }
            page.items.emplace_back(LineItem{a, b, l->penWidthMm, l->color});
            break;
        }
        case ElementKind::Shape: {
            auto *s = static_cast<Shape *>(e);
            page.items.emplace_back(ShapeItem{r, s->shape, s->penWidthMm, s->penColor, s->brushColor});
            break;
        }
        case ElementKind::CheckBox:
            page.items.emplace_back(CheckBoxItem{r, p.checked});
            break;
        case ElementKind::SubReport:
            break;
        }
    }

    // Items from `first` on are cut at `bottom`: what is taller than a
    // whole page must not reach into the page footer.
    void clipItems(size_t first, double bottom)
    {
        struct Clip {
            double bottom;
            bool operator()(TextItem &t) const { return t.rect.bottom() > bottom + kEps; }
            bool operator()(CheckBoxItem &c) const { return c.rect.bottom() > bottom + kEps; }
            bool operator()(LineItem &l) const
            {
                l.from.setY(std::min(l.from.y(), bottom));
                l.to.setY(std::min(l.to.y(), bottom));
                return false;
            }
            bool operator()(ShapeItem &s) const
            {
                s.rect.setBottom(std::min(s.rect.bottom(), bottom));
                return s.rect.height() <= 0;
            }
            bool operator()(ImageItem &i) const
            {
                i.rect.setBottom(std::min(i.rect.bottom(), bottom));
                return i.rect.height() <= 0;
            }
        } clip{bottom};
        auto from = page.items.begin() + std::ptrdiff_t(first);
        page.items.erase(std::remove_if(from, page.items.end(), [&](PageItem &item) { return std::visit(clip, item); }),
                         page.items.end());
    }

    void printBand(Band &band, Level &L, double x, double keepWithNext = 0)
    {
        if (band.beforePrint)
            band.beforePrint(band);
        if (!band.visible)
            return;
        double height = 0;
        std::vector<Prepared> prep = prepare(band, L, height);
        if (!inPageSetup && height > bodyBottom - bodyTop + kEps && splittable(prep)) {
            placeSplit(prep, x, height);
            return;
        }
        ensureSpace(height + keepWithNext);
        const double top = y;
        const int bandPage = pageNo;
        bool hasSubs = false;
        for (const Prepared &p : prep) {
            if (p.anchor)
                continue;
            if (p.element->kind() == ElementKind::SubReport)
                hasSubs = true;
            else
                place(p, x, top);
        }
        y = top + height;
        if (hasSubs && !inPageSetup)
            pushBandRun(band, std::move(prep), x, top, bandPage);
    }

    static bool splittable(const std::vector<Prepared> &prep)
    {
        for (const Prepared &p : prep)
            if (p.element->kind() == ElementKind::SubReport || p.anchor)
                return false;
        return true;
    }

    // A band taller than a whole page (a memo of many lines) continues on
    // the next pages, broken between memo lines and elements; a single
    // element taller than a page is cut at the foot of the page.
    void placeSplit(const std::vector<Prepared> &prep, double x, double height)
    {
        struct Piece {
            double top;
            double height;
            const Prepared *p;
            int line;                    // memo line, or -1 for the whole element
        };
        std::vector<Piece> pieces;
        for (const Prepared &p : prep) {
            if (p.element->kind() == ElementKind::Memo) {
                for (int i = 0; i < p.lines.size(); ++i)
                    pieces.push_back({p.top + i * p.lineHeight, p.lineHeight, &p, i});
            } else {
                pieces.push_back({p.top, p.height, &p, -1});
            }
        }
        std::stable_sort(pieces.begin(), pieces.end(), [](const Piece &a, const Piece &b) { return a.top < b.top; });
        const double top = y;
        double offset = 0;               // band position minus page position after breaks
        for (const Piece &piece : pieces) {
            double at = top + piece.top - offset;
            if (at + piece.height > bodyBottom + kEps && at > bodyTop + kEps) {
                newPage();
                offset = top + piece.top - y;
                at = y;
            }
            const Element *e = piece.p->element;
            const size_t first = page.items.size();
            if (piece.line < 0) {
                Prepared whole = *piece.p;
                whole.top = 0;
                place(whole, x, at);
            } else if (!piece.p->lines[piece.line].isEmpty()) {
                addText(QRectF(x + e->rect.left(), at, e->rect.width(), piece.height), piece.p->lines[piece.line], e);
            }
            if (at + piece.height > bodyBottom + kEps)
                clipItems(first, bodyBottom);
        }
        y = std::max(y, top + height - offset);
    }

    // ---- sub-reports ------------------------------------------------
    void pushBandRun(Band &band, std::vector<Prepared> &&prep, double x, double top, int bandPage)
    {
        auto run = std::make_unique<BandRun>();
        run->band = &band;
        run->x = x;
        run->top = top;
        run->bandPage = bandPage;
        run->prep = std::move(prep);
        for (int i = 0; i < int(run->prep.size()); ++i)
            if (run->prep[size_t(i)].element->kind() == ElementKind::SubReport)
                run->pending.push_back(i);
        std::stable_sort(run->pending.begin(), run->pending.end(),
                         [&p = run->prep](int a, int b) { return p[size_t(a)].top < p[size_t(b)].top; });
        run->end = y;
        run->endPage = pageNo;
        frames.push_back({nullptr, std::move(run)});
    }

    void reach(BandRun &B, double bottom)
    {
        if (pageNo > B.endPage) {
            B.endPage = pageNo;
            B.end = bottom;
        } else {
            B.end = std::max(B.end, bottom);
        }
    }

    // Starts the next sub-report of the band (one that follows another
    // waits for it), or places what follows them and ends the band.
    void bandStep(BandRun &B)
    {
        if (B.running >= 0) {
            auto *done = static_cast<SubReport *>(B.prep[size_t(B.running)].element);
            B.endOf.insert(done, y);
            reach(B, y + std::max(0.0, B.band->heightMm - done->rect.bottom()));
            B.running = -1;
        }
        for (auto it = B.pending.begin(); it != B.pending.end(); ++it) {
            const Prepared &p = B.prep[size_t(*it)];
            if (p.anchor && !B.endOf.contains(p.anchor))
                continue;
            const double startY = p.anchor ? B.endOf.value(p.anchor) + (p.element->rect.top() - p.anchor->rect.bottom())
                                           : (pageNo == B.bandPage ? B.top + p.top : y);
            y = std::max(startY, pageNo == B.bandPage ? B.top : bodyTop);
            auto *sub = static_cast<SubReport *>(p.element);
            B.running = *it;
            B.pending.erase(it);
            pushLevel(sub->report(), B.x + sub->rect.left(), sub);
            return;
        }
        // Elements that follow a sub-report print below where it ended.
        for (Prepared &p : B.prep) {
            if (!p.anchor || p.element->kind() == ElementKind::SubReport || !B.endOf.contains(p.anchor))
                continue;
            y = B.endOf.value(p.anchor) + (p.element->rect.top() - p.anchor->rect.bottom());
            ensureSpace(p.height);
            Prepared shifted = p;
            shifted.top = 0;
            place(shifted, B.x, y);
            reach(B, y + p.height);
        }
        y = B.end;
        B.finished = true;
    }

    void pushLevel(Report &r, double originX, SubReport *sub)
    {
        if (r.beforePrint)
            r.beforePrint(r);
        auto L = std::make_unique<Level>();
        initLevel(*L, r, originX, sub);
        frames.push_back({std::move(L), nullptr});
    }

    // One band's worth of work on the top of the stack.
    void advance()
    {
        Frame &f = frames.back();
        if (f.band) {
            if (f.band->finished)
                frames.pop_back();
            else
                bandStep(*f.band);
            return;
        }
        if (f.level->phase != Level::Phase::Done)
            levelStep(*f.level);
        else if (frames.size() > 1)
            frames.pop_back();   // the report's own level stays: its footer prints last
    }

    bool finished() const { return frames.size() == 1 && main->phase == Level::Phase::Done; }

    // ---- levels (the report and each run of a sub-report) -------------
    void initLevel(Level &L, Report &r, double originX, SubReport *sub)
    {
        L.rep = &r;
        L.pipe = r.pipeline;
        L.sub = sub;
        L.originX = originX;
        for (Band *b : r.bands())
            for (const auto &e : b->elements())
                if (auto *c = dynamic_cast<DBCalc *>(e.get())) {
                    c->reset();
                    L.calcs.push_back(c);
                }
        L.groupValues.assign(r.groups().size(), Variant());
    }

    // Each call prints at most one band (whose sub-reports run later, as
    // their own levels above this one).
    void levelStep(Level &L)
    {
        using P = Level::Phase;
        const auto &groups = L.rep->groups();
        const int nGroups = int(groups.size());
        switch (L.phase) {
        case P::Begin:
            if (L.pipe) {
                L.pipe->first();
                L.hasRows = !L.pipe->eof();
            } else {
                L.hasRows = true;
            }
            if (!L.hasRows && L.sub && !L.rep->printWhenEmpty) {
                L.phase = P::Done;   // prints nothing at all
                return;
            }
            L.needHeadersFrom = 0;
            L.phase = P::Start;
            if (Band *t = L.rep->band(BandKind::Title))
                printBand(*t, L, L.originX);
            return;
        case P::Start:
            L.phase = L.hasRows ? P::Headers : P::End;
            L.cursor = L.needHeadersFrom;
            return;
        case P::Headers:
            if (L.justOpened >= 0) {
                open.push_back({groups[size_t(L.justOpened)].get(), &L});
                L.justOpened = -1;
            }
            if (L.cursor < nGroups) {
                L.justOpened = L.cursor++;
                startGroup(L, L.justOpened);
                return;
            }
            L.needHeadersFrom = nGroups;
            accumulate(L);
            L.phase = P::Advance;
            printDetail(L);
            return;
        case P::Advance: {
            ++work;
            if (&L == main)
                ++rows;
            L.resumeAt = -1;
            L.closeFrom = nGroups;
            if (!L.pipe) {
                L.hasRows = false;
                L.closeFrom = 0;
            } else {
                const int here = L.pipe->position();
                L.pipe->next();
                if (L.pipe->eof()) {
                    L.pipe->moveTo(here);
                    L.hasRows = false;
                    L.closeFrom = 0;
                } else if (const int b = breakLevel(L); b < nGroups) {
                    // Footers see the last row of the group they close.
                    L.resumeAt = L.pipe->position();
                    L.pipe->moveTo(here);
                    L.closeFrom = b;
                    L.needHeadersFrom = b;
                }
            }
            L.cursor = nGroups - 1;
            L.phase = P::Footers;
            return;
        }
        case P::Footers:
            if (L.justClosed >= 0) {
                Group *G = groups[size_t(L.justClosed)].get();
                for (auto it = open.rbegin(); it != open.rend(); ++it)
                    if (it->group == G) {
                        open.erase(std::next(it).base());
                        break;
                    }
                L.justClosed = -1;
            }
            if (L.cursor >= L.closeFrom) {
                flushColumns(L);
                L.justClosed = L.cursor--;
                printBand(groups[size_t(L.justClosed)]->footer(), L, L.originX);
                return;
            }
            if (L.resumeAt >= 0) {
                L.pipe->moveTo(L.resumeAt);
                L.resumeAt = -1;
            }
            L.phase = L.hasRows ? P::Start : P::End;
            return;
        case P::End:
            flushColumns(L);
            L.phase = P::Done;
            if (Band *s = L.rep->band(BandKind::Summary))
                printBand(*s, L, L.originX);
            return;
        case P::Done:
            return;
        }
    }

    void flushColumns(Level &L)
    {
        if (L.downOpen) {
            y = L.regionBottom;
            L.downOpen = false;
            L.col = 0;
            return;
        }
        if (L.col > 0) {
            y = std::max(y, L.rowTop + L.rowHeight);
            L.col = 0;
        }
    }

    void accumulate(Level &L)
    {
        for (DBCalc *c : L.calcs) {
            if (c->calcType == CalcType::Count) {
                if (c->dataField.isEmpty() || !field(L, c, c->pipeline, c->dataField).isNull())
                    c->add(1);
            } else {
                const Variant v = field(L, c, c->pipeline, c->dataField);
                if (!v.isNull())
                    c->add(v.toDouble());
            }
        }
    }

    // ---- heights known before printing (keep-together) -----------------
    // A band's height at the current row, without running its event:
    // stretched memos, and with withSubReports the rows its sub-reports'
    // pipelines hold now. Stops counting past `limit`.
    double measureBand(Band &band, Level &L, bool withSubReports, double limit)
    {
        if (!band.visible)
            return 0;
        double h = 0;
        const std::vector<Prepared> prep = prepare(band, L, h, true);
        if (!withSubReports)
            return h;
        for (const Prepared &p : prep)
            if (p.element->kind() == ElementKind::SubReport && h <= limit)
                h += measureSubReport(*static_cast<SubReport *>(p.element), limit - h);
        return h;
    }

    double measureSubReport(SubReport &sub, double limit)
    {
        Report &r = sub.report();
        Level L;
        L.rep = &r;
        L.pipe = r.pipeline;
        L.sub = &sub;
        double h = 0;
        if (Band *t = r.band(BandKind::Title))
            h += measureBand(*t, L, false, limit);
        if (L.pipe) {
            Band *detail = r.band(BandKind::Detail);
            const int cols = std::max(1, L.columns());
            const int start = L.pipe->position();
            double line = 0;
            int inLine = 0;
            for (L.pipe->first(); !L.pipe->eof() && h + line <= limit; L.pipe->next()) {
                line = std::max(line, detail ? measureBand(*detail, L, true, limit - h) : 0.0);
                if (++inLine == cols) {
                    h += line;
                    line = 0;
                    inLine = 0;
                }
            }
            h += line;
            L.pipe->moveTo(start);
        }
        if (Band *s = r.band(BandKind::Summary))
            h += measureBand(*s, L, false, limit);
        return h;
    }

    void startGroup(Level &L, int g)
    {
        Group &G = *L.rep->groups()[size_t(g)];
        L.groupValues[size_t(g)] = field(L, &G, nullptr, G.breakField);
        L.lastText.clear();   // a new group prints its first values again
        for (DBCalc *c : L.calcs)
            if (c->resetGroup == &G)
                c->reset();
        flushColumns(L);
        const double room = bodyBottom - bodyTop;
        Band *detail = L.rep->band(BandKind::Detail);
        // The header stays with the first line of the group's first row.
        const double firstRow = detail ? std::min(room, measureBand(*detail, L, false, room)) : 0.0;
        if (G.keepTogether && L.pipe)
            keepTogether(L, g, room);
        printBand(G.header(), L, L.originX, firstRow);
    }

    // Starts the group on a new page when its height does not fit the
    // rest of this page but fits an empty one.
    void keepTogether(Level &L, int g, double room)
    {
        const auto &groups = L.rep->groups();
        Group &G = *groups[size_t(g)];
        Band *detail = L.rep->band(BandKind::Detail);
        const int cols = std::max(1, L.columns());
        double h = measureBand(G.header(), L, true, room) + measureBand(G.footer(), L, true, room);
        const int start = L.pipe->position();
        double line = 0;
        int inLine = 0;
        while (!L.pipe->eof() && h + line <= room + kEps) {
            bool same = true;
            for (int k = 0; k <= g && same; ++k)
                same = sameValue(L.pipe->value(groups[size_t(k)]->breakField), L.groupValues[size_t(k)]);
            if (!same)
                break;
            line = std::max(line, detail ? measureBand(*detail, L, true, room) : 0.0);
            if (++inLine == cols) {
                h += line;
                line = 0;
                inLine = 0;
            }
            L.pipe->next();
        }
        h += line;
        L.pipe->moveTo(start);
        if (!fits(h) && h <= room + kEps)
            ensureSpace(bodyBottom);   // forces the break
    }

    int breakLevel(Level &L)
    {
        const auto &groups = L.rep->groups();
        for (size_t g = 0; g < groups.size(); ++g)
            if (!sameValue(field(L, groups[g].get(), nullptr, groups[g]->breakField), L.groupValues[g]))
                return int(g);
        return int(groups.size());
    }

    void printDetail(Level &L)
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
    void printDetailDown(Level &L, const std::vector<Prepared> &prep, double height)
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
};

ReportGenerator::ReportGenerator(Report &report, PageSink &sink) : d(std::make_unique<Impl>(report, sink)) {}

ReportGenerator::~ReportGenerator() = default;

void ReportGenerator::start()
{
    d->phase = Impl::Phase::Idle;
    d->cancelRequested = false;
    d->pageNo = 0;
    d->produced = 0;
    d->rows = 0;
    d->work = 0;
    d->open.clear();
    d->frames.clear();
    d->printDays = toDays(d->report.printDateTime.value_or(QDateTime::currentDateTime()));
    try {
        if (d->report.beforePrint)
            d->report.beforePrint(d->report);
        auto mainLevel = std::make_unique<Level>();
        d->main = mainLevel.get();
        d->initLevel(*d->main, d->report, d->report.margins.left, nullptr);
        d->frames.push_back({std::move(mainLevel), nullptr});
        d->beginPage();
        d->advance();   // the title
        d->phase = Impl::Phase::Running;
    } catch (...) {
        d->phase = Impl::Phase::Failed;
        throw;
    }
}

bool ReportGenerator::step(int maxRows)
{
    if (d->phase == Impl::Phase::Idle)
        start();
    if (d->cancelRequested && d->phase != Impl::Phase::Done)
        d->phase = Impl::Phase::Cancelled;
    if (d->phase != Impl::Phase::Running)
        return false;
    const int before = d->produced;
    const long long workBefore = d->work;
    try {
        while (d->produced == before) {
            if (d->finished()) {
                d->finishPage();
                d->phase = Impl::Phase::Done;
                if (d->knownTotal == 0)
                    d->knownTotal = d->produced;
                return false;
            }
            d->advance();
            if (maxRows > 0 && d->work - workBefore >= maxRows)
                break;
        }
    } catch (...) {
        d->phase = Impl::Phase::Failed;
        throw;
    }
    return true;
}

void ReportGenerator::runToEnd()
{
    if (d->phase == Impl::Phase::Idle)
        start();
    while (step()) {
    }
}

void ReportGenerator::cancel() { d->cancelRequested = true; }

bool ReportGenerator::started() const { return d->phase != Impl::Phase::Idle; }
bool ReportGenerator::done() const { return d->phase == Impl::Phase::Done; }
bool ReportGenerator::cancelled() const { return d->phase == Impl::Phase::Cancelled; }
int ReportGenerator::pagesProduced() const { return d->produced; }
int ReportGenerator::rowsProcessed() const { return d->rows; }
long long ReportGenerator::rowsWalked() const { return d->work; }
int ReportGenerator::pageCount() const { return d->phase == Impl::Phase::Done ? d->produced : 0; }
void ReportGenerator::setPageCount(int total) { d->knownTotal = total; }

} // namespace novra::report
