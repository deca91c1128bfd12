#pragma once
// Turns a report into pages, a slice at a time so the screen can show the
// first page while the rest is produced from the event loop:
//
//   ReportGenerator gen(report, sink);
//   gen.start();                       // report beforePrint, title
//   while (gen.step()) { /* yield */ } // each step finishes >= 1 page
//   while (gen.step(200)) { ... }      // or stops after 200 rows, at any depth
//
// runToEnd() does it in one go. cancel() makes the next step stop; pages
// already delivered stay delivered. Event handlers run on the calling
// thread; an exception from one leaves step() and ends the generation.
// Sub-reports run as part of the same walk, so a step can end between two
// lines of a long sub-report.
//
// Page counts: pages produced so far are known at every moment; the total
// is known when done. Page-count texts stay open in the page model
// (TextItem::Dynamic) and are drawn once the total is known, so every
// output is generated once; setPageCount() prints a total known beforehand.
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
    // False when done or cancelled. maxRows > 0 also ends the step after
    // that many rows (of the report or of its sub-reports).
    bool step(int maxRows = 0);
    void runToEnd();
    void cancel();

    bool started() const;
    bool done() const;                // finished normally
    bool cancelled() const;
    int pagesProduced() const;
    int rowsProcessed() const;        // main pipeline rows walked so far
    long long rowsWalked() const;     // rows of the report and its sub-reports
    int pageCount() const;            // total when done, else 0

    void setPageCount(int total);     // known total for page-count variables

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace novra::report
