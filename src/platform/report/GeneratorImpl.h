#pragma once
// Inside the generator: the state of one generation and the walk that
// fills pages. Its members are defined in the Generator*.cpp files, one
// part of the walk each; ReportGenerator.cpp holds the public face.
#include "ReportGenerator.h"
#include "DataPipeline.h"
#include "PagePainter.h"
#include "Report.h"
#include <QFontMetricsF>
#include <QHash>
#include <QStringList>
#include <unordered_map>
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace novra::report {

using novra::db::Variant;

constexpr double kEps = 1e-6;

// Group break comparison: numbers by value whatever their width, the rest
// by their text, null only equal to null.
bool sameValue(const Variant &a, const Variant &b);
bool isZero(const Variant &v);
// Greedy word wrap at `width` layout units; words longer than a line are
// cut where they overflow.
QStringList wrapText(const QString &text, const QFontMetricsF &fm, double width);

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
    const QFontMetricsF &metrics(const FontStyle *font) { return fontInfo(font).metrics; }
    bool fits(double h) const { return y + h <= bodyBottom + kEps; }
    bool finished() const { return frames.size() == 1 && main->phase == Level::Phase::Done; }
    // The interned font of an element; events may change an element's font.
    std::unordered_map<const Element *, const FontStyle *> elementFonts;

    FontInfo &fontInfo(const FontStyle *font);

    const FontStyle *fontOf(const Element *e);

    // Whether a text fits its width at its own size, for the many short
    // texts of a report: one whose characters add up to less than the width
    // fits (kerning is off) and is not measured as a whole.
    bool fitsAsIs(const QString &text, const FontStyle *font, double width);

    Variant field(Level &L, const void *key, DataPipeline *explicitPipe, const QString &name);

    double footerHeight() const;

    void beginPage();

    void finishPage();

    void newPage();

    void ensureSpace(double h);

    // measuring: only the height is wanted; nothing is remembered.
    std::vector<Prepared> prepare(Band &band, Level &L, double &height, bool measuring = false);

    QString systemVariableText(const SystemVariable &v, TextItem::Dynamic &dyn);

    // One line of text in its element's box: a text too wide is cut to the
    // box, a figure shrinks or shows '#' (fitFigure).
    void addText(const QRectF &r, const QString &text, const Element *e, bool figure = false);

    void place(const Prepared &p, double x, double top);

    // Items from `first` on are cut at `bottom`: what is taller than a
    // whole page must not reach into the page footer.
    void clipItems(size_t first, double bottom);

    void printBand(Band &band, Level &L, double x, double keepWithNext = 0);

    // The band's row as a link over `rect`, when its report gives it keys.
    void addLink(Band &band, const QRectF &rect);

    static bool splittable(const std::vector<Prepared> &prep);

    // A band taller than a whole page (a memo of many lines) continues on
    // the next pages, broken between memo lines and elements; a single
    // element taller than a page is cut at the foot of the page.
    void placeSplit(const std::vector<Prepared> &prep, double x, double height);

    void pushBandRun(Band &band, std::vector<Prepared> &&prep, double x, double top, int bandPage);

    void reach(BandRun &B, double bottom);

    // Starts the next sub-report of the band (one that follows another
    // waits for it), or places what follows them and ends the band.
    void bandStep(BandRun &B);

    void pushLevel(Report &r, double originX, SubReport *sub);

    // One band's worth of work on the top of the stack.
    void advance();

    void initLevel(Level &L, Report &r, double originX, SubReport *sub);

    // Each call prints at most one band (whose sub-reports run later, as
    // their own levels above this one).
    void levelStep(Level &L);

    void flushColumns(Level &L);

    void accumulate(Level &L);

    // A band's height at the current row, without running its event:
    // stretched memos, and with withSubReports the rows its sub-reports'
    // pipelines hold now. Stops counting past `limit`.
    double measureBand(Band &band, Level &L, bool withSubReports, double limit);

    double measureSubReport(SubReport &sub, double limit);

    void startGroup(Level &L, int g);

    // Starts the group on a new page when its height does not fit the
    // rest of this page but fits an empty one.
    void keepTogether(Level &L, int g, double room);

    int breakLevel(Level &L);

    void printDetail(Level &L);

    // Down the current column; a full column moves to the top of the next,
    // the last full column to a new page.
    void printDetailDown(Level &L, const std::vector<Prepared> &prep, double height);
};

} // namespace novra::report
