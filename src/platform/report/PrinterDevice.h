#pragma once
// Printer device: QPrinter set up from the report (paper, orientation,
// copies, page range), optionally through QPrintDialog first. Pages stream
// to the printer and are not kept. A printer set to PDF output (the print
// dialog's "print to file") writes a PDF.
class QPrinter;
class QWidget;

namespace novra::report {

class Report;

class PrinterDevice {
public:
    // Prepares the QPrinter from the report's settings.
    static void setup(const Report &report, QPrinter &printer);
    // Shows the print dialog (modal); false when the user cancels. The
    // chosen range and copies are written back to report.printerSetup.
    static bool askUser(Report &report, QPrinter &printer, QWidget *parent = nullptr);
    // Prints the pages in the printer's range, as many copies as asked.
    // When the printer cannot make copies itself (a file), collated copies
    // generate the report once per copy and uncollated ones repeat pages.
    static void print(Report &report, QPrinter &printer);
};

} // namespace novra::report
