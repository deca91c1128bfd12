#include "ScreenDevice.h"
#include "Report.h"
#include "ReportGenerator.h"
#include <QElapsedTimer>
#include <QTimer>

namespace novra::report {

ScreenDevice::ScreenDevice(Report &report, QObject *parent) : QObject(parent), report_(report) {}

ScreenDevice::~ScreenDevice() = default;

bool ScreenDevice::running() const { return running_; }

bool ScreenDevice::finishedNormally() const { return complete_; }

int ScreenDevice::totalPages() const { return complete_ ? total_ : 0; }

void ScreenDevice::addPage(Page &&page)
{
    page.items.shrink_to_fit();   // kept until the viewer closes
    pages_.push_back(std::move(page));
    emit pageAdded(int(pages_.size()));
}

void ScreenDevice::start()
{
    pages_.clear();
    complete_ = false;
    total_ = 0;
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
    stop(tr("Cancelado: %1 página(s)").arg(pages_.size()));
}

void ScreenDevice::stop(const QString &status)
{
    running_ = false;
    emit statusChanged(status);
    emit finished();
}

void ScreenDevice::runSlice()
{
    scheduled_ = false;
    if (!running_ || !gen_)
        return;
    QElapsedTimer clock;
    clock.start();
    const bool firstPagePending = pages_.empty();
    try {
        do {
            const bool more = gen_->step();
            if (!running_)
                return;   // cancelled by a receiver of pageAdded
            if (!more) {
                complete_ = gen_->done();
                total_ = int(pages_.size());
                stop(complete_ ? tr("%1 página(s)").arg(total_) : tr("Cancelado: %1 página(s)").arg(pages_.size()));
                return;
            }
            // Hand the first page over at once so the viewer can show it.
        } while (!firstPagePending && clock.elapsed() < sliceMs);
    } catch (...) {
        if (errorHandler)
            errorHandler(std::current_exception());
        stop(tr("Erro ao gerar o relatório"));
        return;
    }
    emit statusChanged(tr("Gerando página %1").arg(pages_.size() + 1));
    scheduled_ = true;
    QTimer::singleShot(0, this, &ScreenDevice::runSlice);
}

void ScreenDevice::generateAll()
{
    start();
    while (running_)
        runSlice();
}

} // namespace novra::report
