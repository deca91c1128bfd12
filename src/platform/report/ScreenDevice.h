#pragma once
// Screen device: generates a report into memory for the page viewer, in
// slices from the event loop. pageAdded fires as soon as page 1 exists,
// progress texts go to statusChanged, finished fires at the end (also after
// cancel or an error). An exception from an event handler stops generation
// and goes to errorHandler (the module's guard); pages made so far stay.
//
//   ScreenDevice dev(report);
//   connect(&dev, &ScreenDevice::pageAdded, viewer, ...);
//   dev.start();
//
// A report runs one generation at a time (sums and group state live in the
// report): before printing from the preview, let the screen generation end
// (generateAll() finishes it) or cancel it.
#include "PageSink.h"
#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace novra::report {

class Report;
class ReportGenerator;

class ScreenDevice : public QObject, public PageSink {
    Q_OBJECT
public:
    explicit ScreenDevice(Report &report, QObject *parent = nullptr);
    ~ScreenDevice() override;

    Report &report() const { return report_; }

    void start();                     // (re)generates from the first page
    void cancel();
    bool running() const;
    bool finishedNormally() const;    // generated to the end
    void generateAll();               // synchronous, for callers that must wait

    int pageCount() const { return int(pages_.size()); }
    const Page &page(int index) const { return pages_.at(size_t(index)); }   // 0-based
    int totalPages() const;           // known total, or 0 while generating

    std::function<void(std::exception_ptr)> errorHandler;
    int sliceMs = 40;                 // work per slice before yielding

    void addPage(Page &&page) override;

signals:
    void pageAdded(int pageCount);
    void statusChanged(const QString &text);
    void finished();

private:
    void runSlice();
    void stop(const QString &status);
    Report &report_;
    std::unique_ptr<ReportGenerator> gen_;
    std::vector<Page> pages_;
    bool running_ = false;
    bool scheduled_ = false;
    bool complete_ = false;
    int total_ = 0;
};

} // namespace novra::report
