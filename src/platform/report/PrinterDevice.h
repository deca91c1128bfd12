#pragma once
// Printer device: QPrinter set up from the report (paper, orientation,
// copies, page range), optionally through QPrintDialog first. The report
// is generated once into a page store, then the pages of the range are
// drawn as many times as the copies ask. A printer set to PDF output (the
// print dialog's "print to file") writes a PDF.
#include <functional>

class QPrinter;
class QWidget;

namespace novra::report {

class Report;
class PageStore;

class PrinterDevice {
public:
    // Told the sheets printed so far and the sheets in all; false stops
    // the printing.
    using Progress = std::function<bool(int sheetsDone, int sheetsTotal)>;

    // Prepares the QPrinter from the report's settings.
    static void setup(const Report &report, QPrinter &printer);
    // Shows the print dialog (modal); false when the user cancels. The
    // chosen range and copies are written back to report.printerSetup.
    static bool askUser(Report &report, QPrinter &printer, QWidget *parent = nullptr);
    // Generates the report and prints the pages in the printer's range.
    static void print(Report &report, QPrinter &printer);
    // Prints pages already generated (the preview's): the printer's range,
    // as many copies as asked (collated or not when the printer cannot make
    // copies itself). False when progress stopped it; the job is aborted.
    static bool print(const PageStore &pages, QPrinter &printer, const Progress &progress = {});
};

} // namespace novra::report
