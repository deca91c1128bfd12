// Heights known before printing (keep-together).
#include "GeneratorImpl.h"

namespace novra::report {

// A band's height at the current row, without running its event:
// stretched memos, and with withSubReports the rows its sub-reports'
// pipelines hold now. Stops counting past `limit`.
double ReportGenerator::Impl::measureBand(Band &band, Level &L, bool withSubReports, double limit)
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

double ReportGenerator::Impl::measureSubReport(SubReport &sub, double limit)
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

// Starts the group on a new page when its height does not fit the
// rest of this page but fits an empty one.
void ReportGenerator::Impl::keepTogether(Level &L, int g, double room)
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

} // namespace novra::report
