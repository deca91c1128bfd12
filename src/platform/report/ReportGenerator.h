#pragma once
// Turns a report into pages, a slice at a time so the screen can show the
// first page while the rest is produced from the event loop:
//
//   ReportGenerator gen(report, sink);
//   gen.start();                       // report beforePrint, first rows
//   while (gen.step()) { /* yield */ } // each step finishes >= 1 page
//
// runToEnd() does it in one go. cancel() makes the next step stop; pages
// already delivered stay delivered. Event handlers run on the calling
// thread; an exception from one leaves step() and ends the generation.
//
// Page counts: pages produced so far are known at every moment; the total
// is known when done. A report that prints the page count on streaming
// devices is generated twice (the first pass only counts pages);
// setPageCount() tells the second pass the total.
#include "PageSink.h"
#include <QDateTime>
#include <memory>

namespace novra::report {

class Report;

class ReportGenerator {
public:
    ReportGenerator(Report &report, PageSink &sink);
    ~ReportGenerator();
    ReportGenerator(const ReportGenerator &) = delete;
    ReportGenerator &operator=(const ReportGenerator &) = delete;

    void start();
    bool step();                      // false when done or cancelled
    void runToEnd();
    void cancel();

    bool started() const;
    bool done() const;                // finished normally
    bool cancelled() const;
    int pagesProduced() const;
    int rowsProcessed() const;        // main pipeline rows walked so far
    int pageCount() const;            // total when done, else 0

    void setPageCount(int total);     // known total for page-count variables

    // A generation that keeps nothing, for the total before streaming
    // (page N of M must be known when page 1 is drawn).
    static int countPages(Report &report);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace novra::report
