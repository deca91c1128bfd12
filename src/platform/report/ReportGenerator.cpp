#include "ReportGenerator.h"
#include "DataPipeline.h"
#include "DisplayFormat.h"
#include "PagePainter.h"
#include "Report.h"
#include <QFontMetricsF>
#include <QHash>
#include <algorithm>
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
    SubReport *anchor = nullptr; // placed after this sub-report has run
};

} // namespace

struct Level {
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

    int columns() const { return sub ? int(sub->columnPositionsMm.size()) : 0; }
};

struct OpenGroup {
    Group *group;
    Level *level;
};

struct ReportGenerator::Impl {
    enum class Phase { Idle, Rows, Summary, Done, Cancelled, Failed };

    Report &report;
    PageSink &sink;
    Phase phase = Phase::Idle;
    bool cancelRequested = false;

    Page page;
    int pageNo = 0;
    int produced = 0;
    int rows = 0;
    int knownTotal = 0;
    double y = 0;
    double bodyTop = 0;
    double bodyBottom = 0;
    bool inPageSetup = false;
    double printDays = 0;
    std::vector<OpenGroup> open;
    std::unique_ptr<Level> main;
    std::vector<Level *> levels;   // the report and the sub-reports running inside it

    Impl(Report &r, PageSink &s) : report(r), sink(s) {}

    // ---- data -------------------------------------------------------
    Variant field(Level &L, const void *key, DataPipeline *explicitPipe, const QString &name)
    {
        DataPipeline *p = explicitPipe ? explicitPipe : L.pipe;
        if (!p || name.isEmpty())
            return {};
        auto it = L.fieldCache.find(key);
        int idx;
        if (it == L.fieldCache.end()) {
            idx = p->fieldIndex(name);
            L.fieldCache.insert(key, idx);
        } else {
            idx = *it;
        }
        return idx < 0 ? Variant() : p->value(idx);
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
        for (Level *L : levels)
            L->lastText.clear();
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
    std::vector<Prepared> prepare(Band &band, Level &L, double &height)
    {
        std::vector<Prepared> out;
        QHash<const Element *, double> growth;
        QHash<const Element *, int> index;
        for (const auto &up : band.elements()) {
            Element *e = up.get();
            if (!e->visible)
                continue;
            Prepared p;
            p.element = e;
            p.height = e->rect.height();
            switch (e->kind()) {
            case ElementKind::Label:
                p.text = static_cast<Label *>(e)->caption;
                break;
            case ElementKind::DBText: {
                auto *t = static_cast<DBText *>(e);
                const Variant v = field(L, t, t->pipeline, t->dataField);
                p.text = t->blankWhenZero && isZero(v) ? QString() : formatValue(v, t->displayFormat);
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
                p.text = c->blankWhenZero && c->value_ == 0.0 ? QString() : formatNumber(c->value_, c->displayFormat);
                break;
            }
            case ElementKind::Memo: {
                auto *m = static_cast<Memo *>(e);
                const QString text = m->dataField.isEmpty() ? m->text : field(L, m, m->pipeline, m->dataField).toString();
                const QFontMetricsF fm(resolveFont(m->font));
                p.lines = wrapText(text, fm, m->rect.width() * kUnitsPerMm);
                p.lineHeight = fm.lineSpacing() / kUnitsPerMm;
                if (m->stretch)
                    p.height = std::max(p.height, p.lines.size() * p.lineHeight);
                break;
            }
            case ElementKind::CheckBox: {
                auto *c = static_cast<CheckBox *>(e);
                p.checked = c->dataField.isEmpty() ? c->checked : field(L, c, c->pipeline, c->dataField).toBool();
                break;
            }
            default:
                break;
            }
            growth.insert(e, p.height - e->rect.height());
            index.insert(e, int(out.size()));
            out.push_back(std::move(p));
        }
        // Shifts: an element moves down by the growth of the one it follows;
        // following a sub-report defers it until the sub-report has run.
        for (Prepared &p : out) {
            double shift = 0;
            int guard = 0;
            for (Element *rel = p.element->shiftRelativeTo; rel && guard < 64; rel = rel->shiftRelativeTo, ++guard) {
                if (!index.contains(rel))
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

    void place(const Prepared &p, double x, double top)
    {
        Element *e = p.element;
        const QRectF r(x + e->rect.left(), top + p.top, e->rect.width(), p.height);
        switch (e->kind()) {
        case ElementKind::Label:
        case ElementKind::DBText:
        case ElementKind::DBCalc:
            if (!p.text.isEmpty())
                page.items.emplace_back(TextItem{r, p.text, internFont(e->font), e->align, TextItem::Dynamic::None});
            break;
        case ElementKind::SystemVariable: {
            TextItem::Dynamic dyn;
            QString text = systemVariableText(*static_cast<SystemVariable *>(e), dyn);
            page.items.emplace_back(TextItem{r, std::move(text), internFont(e->font), e->align, dyn});
            break;
        }
        case ElementKind::Memo:
            for (int i = 0; i < p.lines.size(); ++i) {
                const QRectF lr(r.left(), r.top() + i * p.lineHeight, r.width(), p.lineHeight);
                if (!p.lines[i].isEmpty())
                    page.items.emplace_back(TextItem{lr, p.lines[i], internFont(e->font), e->align, TextItem::Dynamic::None});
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
            runSubReports(band, prep, L, x, top, bandPage);
    }

    static bool splittable(const std::vector<Prepared> &prep)
    {
        bool memo = false;
        for (const Prepared &p : prep) {
            if (p.element->kind() == ElementKind::SubReport || p.anchor)
                return false;
            memo = memo || p.element->kind() == ElementKind::Memo;
        }
        return memo;
    }

    // A band taller than a whole page (a memo of many lines) continues on
    // the next pages, broken between memo lines and elements.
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
            if (piece.line < 0) {
                Prepared whole = *piece.p;
                whole.top = 0;
                place(whole, x, at);
            } else if (!piece.p->lines[piece.line].isEmpty()) {
                page.items.emplace_back(TextItem{QRectF(x + e->rect.left(), at, e->rect.width(), piece.height),
                                                 piece.p->lines[piece.line], internFont(e->font), e->align, TextItem::Dynamic::None});
            }
        }
        y = std::max(y, top + height - offset);
    }

    void runSubReports(Band &band, std::vector<Prepared> &prep, Level &L, double x, double top, int bandPage)
    {
        QHash<const SubReport *, double> endOf;
        // Where the band ends: the lowest point reached on the last page it uses.
        double end = y;
        int endPage = pageNo;
        auto reach = [&](double bottom) {
            if (pageNo > endPage) {
                endPage = pageNo;
                end = bottom;
            } else {
                end = std::max(end, bottom);
            }
        };
        std::vector<Prepared *> pending;
        for (Prepared &p : prep)
            if (p.element->kind() == ElementKind::SubReport)
                pending.push_back(&p);
        std::stable_sort(pending.begin(), pending.end(), [](const Prepared *a, const Prepared *b) { return a->top < b->top; });
        // A sub-report that follows another runs after it.
        for (int round = 0; !pending.empty() && round < 64; ++round) {
            for (auto it = pending.begin(); it != pending.end();) {
                Prepared *p = *it;
                double startY;
                if (p->anchor) {
                    if (!endOf.contains(p->anchor)) {
                        ++it;
                        continue;
                    }
                    startY = endOf.value(p->anchor) + (p->element->rect.top() - p->anchor->rect.bottom());
                } else {
                    startY = pageNo == bandPage ? top + p->top : y;
                }
                auto *sub = static_cast<SubReport *>(p->element);
                y = std::max(startY, pageNo == bandPage ? top : bodyTop);
                runLevelToEnd(sub->report(), x + sub->rect.left(), sub);
                endOf.insert(sub, y);
                reach(y + std::max(0.0, band.heightMm - sub->rect.bottom()));
                it = pending.erase(it);
            }
        }
        // Elements that follow a sub-report print below where it ended.
        for (Prepared &p : prep) {
            if (!p.anchor || p.element->kind() == ElementKind::SubReport || !endOf.contains(p.anchor))
                continue;
            y = endOf.value(p.anchor) + (p.element->rect.top() - p.anchor->rect.bottom());
            ensureSpace(p.height);
            Prepared shifted = p;
            shifted.top = 0;
            place(shifted, x, y);
            reach(y + p.height);
        }
        y = end;
    }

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
                    c->value_ = 0;
                    L.calcs.push_back(c);
                }
        L.groupValues.assign(r.groups().size(), Variant());
    }

    // False when the level prints nothing at all.
    bool beginLevel(Level &L)
    {
        if (L.pipe) {
            L.pipe->first();
            L.hasRows = !L.pipe->eof();
        } else {
            L.hasRows = true;
        }
        if (!L.hasRows && L.sub && !L.rep->printWhenEmpty)
            return false;
        L.needHeadersFrom = 0;
        if (Band *t = L.rep->band(BandKind::Title))
            printBand(*t, L, L.originX);
        return true;
    }

    void endLevel(Level &L)
    {
        flushColumns(L);
        if (Band *s = L.rep->band(BandKind::Summary))
            printBand(*s, L, L.originX);
    }

    void runLevelToEnd(Report &r, double originX, SubReport *sub)
    {
        if (r.beforePrint)
            r.beforePrint(r);
        Level L;
        initLevel(L, r, originX, sub);
        levels.push_back(&L);
        struct Pop {
            std::vector<Level *> &v;
            ~Pop() { v.pop_back(); }
        } pop{levels};
        if (!beginLevel(L))
            return;
        while (rowStep(L)) {
        }
        endLevel(L);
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
                    c->value_ += 1;
            } else {
                const Variant v = field(L, c, c->pipeline, c->dataField);
                if (!v.isNull())
                    c->value_ += v.toDouble();
            }
        }
    }

    void startGroup(Level &L, int g)
    {
        Group &G = *L.rep->groups()[size_t(g)];
        L.groupValues[size_t(g)] = field(L, &G, nullptr, G.breakField);
        L.lastText.clear();   // a new group prints its first values again
        for (DBCalc *c : L.calcs)
            if (c->resetGroup == &G)
                c->value_ = 0;
        flushColumns(L);
        Band *detail = L.rep->band(BandKind::Detail);
        const double detailHeight = detail && detail->visible ? detail->heightMm : 0.0;
        if (G.keepTogether && L.pipe)
            keepTogether(L, g, detailHeight);
        printBand(G.header(), L, L.originX, detailHeight);
        open.push_back({&G, &L});
    }

    // Starts the group on a new page when its estimated height does not fit
    // the rest of this page but fits an empty one.
    void keepTogether(Level &L, int g, double detailHeight)
    {
        const auto &groups = L.rep->groups();
        const int start = L.pipe->position();
        int n = 0;
        while (!L.pipe->eof()) {
            bool same = true;
            for (int k = 0; k <= g && same; ++k)
                same = sameValue(L.pipe->value(groups[size_t(k)]->breakField), L.groupValues[size_t(k)]);
            if (!same)
                break;
            ++n;
            L.pipe->next();
        }
        L.pipe->moveTo(start);
        const int cols = std::max(1, L.columns());
        const Group &G = *groups[size_t(g)];
        const double h = (G.header().visible ? G.header().heightMm : 0) + ((n + cols - 1) / cols) * detailHeight +
                         (G.footer().visible ? G.footer().heightMm : 0);
        if (!fits(h) && h <= bodyBottom - bodyTop + kEps)
            ensureSpace(bodyBottom);   // forces the break
    }

    void closeGroups(Level &L, int from)
    {
        const auto &groups = L.rep->groups();
        for (int g = int(groups.size()) - 1; g >= from; --g) {
            flushColumns(L);
            Group *G = groups[size_t(g)].get();
            printBand(G->footer(), L, L.originX);
            for (auto it = open.rbegin(); it != open.rend(); ++it)
                if (it->group == G) {
                    open.erase(std::next(it).base());
                    break;
                }
        }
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

    // One row: pending group headers, the detail, then the footers of the
    // groups the next row breaks (with the pipeline back on this row).
    bool rowStep(Level &L)
    {
        if (!L.hasRows)
            return false;
        const int nGroups = int(L.rep->groups().size());
        for (int g = L.needHeadersFrom; g < nGroups; ++g)
            startGroup(L, g);
        L.needHeadersFrom = nGroups;
        accumulate(L);
        printDetail(L);
        if (&L == main.get())
            ++rows;
        if (!L.pipe) {
            L.hasRows = false;
            closeGroups(L, 0);
            return false;
        }
        const int here = L.pipe->position();
        L.pipe->next();
        if (L.pipe->eof()) {
            L.pipe->moveTo(here);
            closeGroups(L, 0);
            L.hasRows = false;
            return false;
        }
        const int b = breakLevel(L);
        if (b < nGroups) {
            const int there = L.pipe->position();
            L.pipe->moveTo(here);
            closeGroups(L, b);
            L.pipe->moveTo(there);
            L.needHeadersFrom = b;
        }
        return true;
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
    d->open.clear();
    d->printDays = toDays(d->report.printDateTime.value_or(QDateTime::currentDateTime()));
    try {
        if (d->report.beforePrint)
            d->report.beforePrint(d->report);
        d->main = std::make_unique<Level>();
        d->levels.assign(1, d->main.get());
        d->initLevel(*d->main, d->report, d->report.margins.left, nullptr);
        d->beginPage();
        d->phase = d->beginLevel(*d->main) ? Impl::Phase::Rows : Impl::Phase::Summary;
    } catch (...) {
        d->phase = Impl::Phase::Failed;
        throw;
    }
}

bool ReportGenerator::step()
{
    if (d->phase == Impl::Phase::Idle)
        start();
    if (d->cancelRequested && d->phase != Impl::Phase::Done)
        d->phase = Impl::Phase::Cancelled;
    if (d->phase != Impl::Phase::Rows && d->phase != Impl::Phase::Summary)
        return false;
    const int before = d->produced;
    try {
        while (d->produced == before) {
            if (d->phase == Impl::Phase::Rows) {
                if (!d->rowStep(*d->main))
                    d->phase = Impl::Phase::Summary;
            } else {
                d->endLevel(*d->main);
                d->finishPage();
                d->phase = Impl::Phase::Done;
                if (d->knownTotal == 0)
                    d->knownTotal = d->produced;
                return false;
            }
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
int ReportGenerator::pageCount() const { return d->phase == Impl::Phase::Done ? d->produced : 0; }
void ReportGenerator::setPageCount(int total) { d->knownTotal = total; }

int ReportGenerator::countPages(Report &report)
{
    struct Discard : PageSink {
        void addPage(Page &&) override {}
    } sink;
    ReportGenerator gen(report, sink);
    gen.runToEnd();
    return gen.pageCount();
}

} // namespace novra::report
