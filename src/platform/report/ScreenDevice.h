#pragma once
// Screen device: generates a report into a page store for the page viewer,
// in slices from the event loop. pageAdded fires as soon as page 1 exists,
// progress texts go to statusChanged, finished fires at the end (also after
// cancel or an error). An exception from an event handler stops generation
// and goes to errorHandler (the module's guard); pages made so far stay.
//
//   ScreenDevice dev(report);
//   connect(&dev, &ScreenDevice::pageAdded, viewer, ...);
//   dev.start();
//
// A slice ends after sliceMs, or after slicePages pages when that is set;
// each step inside it ends after a page or stepRows rows, wherever they
// are (a long sub-report yields between its lines), so the event loop
// runs often and closing the viewer stops generation at once.
//
// The pages are generated once: printing from the preview draws the pages
// held here (finishGeneration() completes a generation still running).
#include "PageSink.h"
#include "PageStore.h"
#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <memory>

namespace novra::report {

class Report;
class ReportGenerator;

class ScreenDevice : public QObject, public PageSink {
    Q_OBJECT
public:
    // Pages past pageMemoryLimit bytes move to a temporary file (PageStore).
    explicit ScreenDevice(Report &report, QObject *parent = nullptr,
                          qint64 pageMemoryLimit = PageStore::kDefaultMemoryLimit);
    ~ScreenDevice() override;

    Report &report() const { return report_; }

    void start();                     // (re)generates from the first page
    void cancel();
    bool running() const;
    bool finishedNormally() const;    // generated to the end
    void generateAll();               // synchronous, for callers that must wait
    // Runs a generation still going to its end here and now, asking
    // keepGoing (when given) between steps; false when it was told to stop
    // (the generation is then cancelled) or failed.
    bool finishGeneration(const std::function<bool()> &keepGoing = {});

    int pageCount() const { return pages_.count(); }
    const Page &page(int index) const { return pages_.page(index); }   // 0-based; valid until the next call
    QSizeF pageSizeMm(int index) const { return pages_.pageSizeMm(index); }
    const PageStore &pages() const { return pages_; }
    int totalPages() const;           // known total, or 0 while generating

    std::function<void(std::exception_ptr)> errorHandler;
    int sliceMs = 40;                 // work per slice before yielding
    int slicePages = 0;               // > 0: also yield after this many pages
    int stepRows = 200;               // rows per step at most, sub-report lines included
    int slicesRun() const { return slices_; }

    void addPage(Page &&page) override;

signals:
    void pageAdded(int pageCount);
    void statusChanged(const QString &text);
    void finished();

private:
    void runSlice();
    bool runSteps(const std::function<bool()> &more);
    void stop(const QString &status);
    Report &report_;
    std::unique_ptr<ReportGenerator> gen_;
    PageStore pages_;
    bool running_ = false;
    bool scheduled_ = false;
    bool complete_ = false;
    int total_ = 0;
    int slices_ = 0;
};

} // namespace novra::report
