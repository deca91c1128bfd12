/*
 * Acts as the PageSink for a ReportGenerator and stores each page in a PageStore, emitting
 * pageAdded as it arrives. Generation runs in slices queued on the event loop with zero-delay
 * timers, and each slice runs generator steps until its time or page budget is spent. Every way
 * generation can end (done, cancelled, or an exception passed to errorHandler) goes through
 * stop(), which emits statusChanged and finished.
 */
#include "ScreenDevice.h"
#include "Report.h"
#include "ReportGenerator.h"
#include <QElapsedTimer>
#include <QTimer>

namespace novra::report {

ScreenDevice::ScreenDevice(Report &report, QObject *parent, qint64 pageMemoryLimit)
    : QObject(parent), report_(report), pages_(pageMemoryLimit)
{
}

ScreenDevice::~ScreenDevice() = default;

bool ScreenDevice::running() const { return running_; }

bool ScreenDevice::finishedNormally() const { return complete_; }

int ScreenDevice::totalPages() const { return complete_ ? total_ : 0; }

void ScreenDevice::addPage(Page &&page)
{
    pages_.addPage(std::move(page));
    emit pageAdded(pages_.count());
}

void ScreenDevice::start()
{
    pages_.clear();
    complete_ = false;
    total_ = 0;
    slices_ = 0;
    gen_ = std::make_unique<ReportGenerator>(report_, *this);
    running_ = true;
    emit statusChanged(tr("Gerando página %1").arg(1));
    try {
        gen_->start();
    } catch (...) {
        if (errorHandler)
            errorHandler(std::current_exception());
        stop(tr("Erro ao gerar o relatório"));
        return;
    }
    // scheduled_ keeps a restart from queueing a second runSlice while one is already pending.
    if (!scheduled_) {
        scheduled_ = true;
        QTimer::singleShot(0, this, &ScreenDevice::runSlice);
    }
}

void ScreenDevice::cancel()
{
    if (!running_)
        return;
    if (gen_)
        gen_->cancel();
    // The device stops now even if the generator is in the middle of a step; runSteps then sees
    // running_ false and leaves.
    stop(tr("Cancelado: %1 página(s)").arg(pages_.count()));
}

void ScreenDevice::stop(const QString &status)
{
    running_ = false;
    emit statusChanged(status);
    emit finished();
}

// Steps while `more` says so; false when the generation ended (done,
// cancelled or failed) and the device has stopped.
bool ScreenDevice::runSteps(const std::function<bool()> &more)
{
    try {
        do {
            const bool going = gen_->step(stepRows);
            // A receiver of pageAdded may call cancel() during the step, so running_ is read again
            // before anything else.
            if (!running_)
                return false;   // cancelled by a receiver of pageAdded
            if (!going) {
                complete_ = gen_->done();
                total_ = pages_.count();
                stop(complete_ ? tr("%1 página(s)").arg(total_) : tr("Cancelado: %1 página(s)").arg(pages_.count()));
                return false;
            }
        } while (more());
    } catch (...) {
        if (errorHandler)
            errorHandler(std::current_exception());
        stop(tr("Erro ao gerar o relatório"));
        return false;
    }
    return true;
}

void ScreenDevice::runSlice()
{
    scheduled_ = false;
    if (!running_ || !gen_)
        return;
    ++slices_;
    QElapsedTimer clock;
    clock.start();
    const int pagesBefore = pages_.count();
    // Until the first page exists every step yields, and the slice that
    // makes it ends there, so the viewer paints it before generating on.
    const bool more = runSteps([&] {
        // While no page exists each step yields to the event loop, and the slice that made page 1
        // stops there, so the viewer can paint it first.
        if (pages_.count() == 0 || pagesBefore == 0)
            return false;
        // With slicePages 3 and 5 pages before the slice, the slice ends once 8 pages exist, or
        // sooner when sliceMs passes.
        if (slicePages > 0 && pages_.count() - pagesBefore >= slicePages)
            return false;
        return clock.elapsed() < sliceMs;
    });
    if (!more)
        return;
    emit statusChanged(tr("Gerando página %1").arg(pages_.count() + 1));
    scheduled_ = true;
    QTimer::singleShot(0, this, &ScreenDevice::runSlice);
}

bool ScreenDevice::finishGeneration(const std::function<bool()> &keepGoing)
{
    while (running_ && gen_) {
        if (keepGoing && !keepGoing()) {
            cancel();
            return false;
        }
        // A predicate that always says no makes each pass run exactly one step, so keepGoing is
        // asked between steps.
        if (!runSteps([] { return false; }))
            break;
    }
    return complete_;
}

// Returns after the generation has ended; the outcome is read from finishedNormally().
void ScreenDevice::generateAll()
{
    start();
    finishGeneration();
}

} // namespace novra::report
