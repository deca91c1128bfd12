/*
 * Drives generation through a state machine kept in Impl: Idle, Running, then Done, Cancelled or
 * Failed. start() resets all counters, runs beforePrint, sets up the main level and emits the
 * title. step() advances until at least one new page has been produced, or until a row budget is
 * spent. An exception sets Failed and is rethrown, so later steps return false.
 */
#include "GeneratorImpl.h"
#include "DisplayFormat.h"

namespace novra::report {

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
    // The print date is fixed once per run, so every page shows the same date even if generation
    // crosses midnight.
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
    // A step on an unstarted generator starts it first, so step() alone is enough.
    if (d->phase == Impl::Phase::Idle)
        start();
    // A cancel takes effect only at the next step, and not at all once generation is done.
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
                // A total set earlier through setPageCount() is kept; otherwise the count produced
                // becomes the total.
                if (d->knownTotal == 0)
                    d->knownTotal = d->produced;
                return false;
            }
            d->advance();
            // The budget counts rows of the report and its sub-reports; for example, maxRows 200
            // can end a step inside a sub-report with no page finished, and the step still returns
            // true.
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
// Pages produced so far are not the total until the phase is Done, so this gives 0 while running
// or after a cancel.
int ReportGenerator::pageCount() const { return d->phase == Impl::Phase::Done ? d->produced : 0; }
void ReportGenerator::setPageCount(int total) { d->knownTotal = total; }

} // namespace novra::report
