// Sub-reports: a band's sub-reports run one after the other as levels on the stack.
#include "GeneratorImpl.h"

namespace novra::report {

void ReportGenerator::Impl::pushBandRun(Band &band, std::vector<Prepared> &&prep, double x, double top, int bandPage)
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

void ReportGenerator::Impl::reach(BandRun &B, double bottom)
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
void ReportGenerator::Impl::bandStep(BandRun &B)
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

void ReportGenerator::Impl::pushLevel(Report &r, double originX, SubReport *sub)
{
    if (r.beforePrint)
        r.beforePrint(r);
    auto L = std::make_unique<Level>();
    initLevel(*L, r, originX, sub);
    frames.push_back({std::move(L), nullptr});
}

// One band's worth of work on the top of the stack.
void ReportGenerator::Impl::advance()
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

} // namespace novra::report
