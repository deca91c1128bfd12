// Levels (the report and each run of a sub-report): the walk of rows, group headers and footers.
#include "GeneratorImpl.h"

namespace novra::report {

// Binds the level to its report and pipeline, then gathers and resets every DBCalc in any of the
// report's bands, so totals restart on each run of a sub-report.
void ReportGenerator::Impl::initLevel(Level &L, Report &r, double originX, SubReport *sub)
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
    // One empty break value per group; startGroup fills slot g when group g opens, and breakLevel
    // compares against these slots.
    L.groupValues.assign(r.groups().size(), Variant());
}

// Each call prints at most one band (whose sub-reports run later, as
// their own levels above this one).
void ReportGenerator::Impl::levelStep(Level &L)
{
    using P = Level::Phase;
    const auto &groups = L.rep->groups();
    const int nGroups = int(groups.size());
    switch (L.phase) {
    case P::Begin:
        if (L.pipe) {
            L.pipe->first();
            // hasRows is false when the pipeline is empty at first(); a level without a pipeline
            // runs its bands once, as if it held a single row.
            L.hasRows = !L.pipe->eof();
        } else {
            L.hasRows = true;
        }
        // Only a sub-report is dropped when empty, and only without printWhenEmpty; the main
        // report still prints its title and summary.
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
        // After a break at group b, needHeadersFrom is b, so only groups b and deeper reopen their
        // headers.
        L.phase = L.hasRows ? P::Headers : P::End;
        L.cursor = L.needHeadersFrom;
        return;
    case P::Headers:
        // A group joins open only on the step after its header printed, so a page begun while that
        // header prints does not repeat it.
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
        // The totals include the current row before the detail band prints it.
        accumulate(L);
        L.phase = P::Advance;
        printDetail(L);
        return;
    case P::Advance: {
        // work counts rows of every level; rows counts only those of the main level.
        ++work;
        if (&L == main)
            ++rows;
        L.resumeAt = -1;
        // closeFrom equal to nGroups means no footer prints for this row.
        L.closeFrom = nGroups;
        if (!L.pipe) {
            L.hasRows = false;
            L.closeFrom = 0;
        } else {
            const int here = L.pipe->position();
            L.pipe->next();
            if (L.pipe->eof()) {
                // Past the last row the pipeline steps back onto it, so footers and summary read
                // the last row's values, and every group closes.
                L.pipe->moveTo(here);
                L.hasRows = false;
                L.closeFrom = 0;
            } else if (const int b = breakLevel(L); b < nGroups) {
                // Footers see the last row of the group they close.
                L.resumeAt = L.pipe->position();
                // Example: with groups by country then city, a new city in the same country gives
                // b = 1, closing and reopening only the city group.
                L.pipe->moveTo(here);
                L.closeFrom = b;
                L.needHeadersFrom = b;
            }
        }
        // Footers close innermost first: cursor walks from the last group down to closeFrom.
        L.cursor = nGroups - 1;
        L.phase = P::Footers;
        return;
    }
    case P::Footers:
        if (L.justClosed >= 0) {
            Group *G = groups[size_t(L.justClosed)].get();
            for (auto it = open.rbegin(); it != open.rend(); ++it)
                if (it->group == G) {
                    // std::next(it).base() is the forward iterator to the element it points at;
                    // searching from the back finds the latest entry of that group.
                    open.erase(std::next(it).base());
                    break;
                }
            L.justClosed = -1;
        }
        if (L.cursor >= L.closeFrom) {
            // Flushing before each footer starts it below any partly filled row of columns.
            flushColumns(L);
            L.justClosed = L.cursor--;
            printBand(groups[size_t(L.justClosed)]->footer(), L, L.originX);
            return;
        }
        if (L.resumeAt >= 0) {
            // The pipeline returns to the first row of the next group, which its headers and
            // details read.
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

// When downOpen is set, y jumps to regionBottom; otherwise a row holding cells (col > 0) moves y
// below rowTop + rowHeight, unless y is already lower.
void ReportGenerator::Impl::flushColumns(Level &L)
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

// Example: rows with values 2, null and 5 give a Count on that field 2, while the other kinds are
// fed 2 and 5; a Count without a field counts all 3.
void ReportGenerator::Impl::accumulate(Level &L)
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

void ReportGenerator::Impl::startGroup(Level &L, int g)
{
    Group &G = *L.rep->groups()[size_t(g)];
    L.groupValues[size_t(g)] = field(L, &G, nullptr, G.breakField);
    L.lastText.clear();   // a new group prints its first values again
    for (DBCalc *c : L.calcs)
        if (c->resetGroup == &G)
            c->reset();
    flushColumns(L);
    // room is the whole body height of a page, used as the cap for measuring.
    const double room = bodyBottom - bodyTop;
    Band *detail = L.rep->band(BandKind::Detail);
    // The header stays with the first line of the group's first row.
    const double firstRow = detail ? std::min(room, measureBand(*detail, L, false, room)) : 0.0;
    // Keep-together needs a pipeline because it reads ahead through the group's rows.
    if (G.keepTogether && L.pipe)
        keepTogether(L, g, room);
    // firstRow, the detail height capped at room, is passed so the header keeps with the first
    // line of the group's first row.
    printBand(G.header(), L, L.originX, firstRow);
}

// Returns the outermost group whose break value changed, so a change in an outer group also closes
// every inner one; returns the group count when nothing changed.
int ReportGenerator::Impl::breakLevel(Level &L)
{
    const auto &groups = L.rep->groups();
    for (size_t g = 0; g < groups.size(); ++g)
        if (!sameValue(field(L, groups[g].get(), nullptr, groups[g]->breakField), L.groupValues[g]))
            return int(g);
    return int(groups.size());
}

} // namespace novra::report
