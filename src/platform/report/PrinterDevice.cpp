/*
 * Prints a report on a QPrinter. setup copies the report's paper, orientation, copies, page range
 * and document name into the printer; askUser shows the print dialog and writes the chosen copies
 * and range back into the report. The first print generates pages into a PageStore, stopping early
 * when the range allows, and the second draws the store's pages onto the printer or, for PDF
 * output to a named file, onto a QPdfWriter over a SafeFileWriter.
 */
#include "PrinterDevice.h"
#include "PagePainter.h"
#include "PageStore.h"
#include "Report.h"
#include "ReportGenerator.h"
#include "platform/io/SafeFileWriter.h"
#include <QPdfWriter>
#include <optional>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <stdexcept>
#include <vector>

namespace novra::report {

void PrinterDevice::setup(const Report &report, QPrinter &printer)
{
    // An empty name keeps the printer's default.
    if (!report.printerSetup.printerName.isEmpty())
        printer.setPrinterName(report.printerSetup.printerName);
    // Full-page mode places the origin at the paper's corner, where the page model measures from.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(report.paper == PaperSize::Letter ? QPageSize::Letter : QPageSize::A4),
                                      report.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
    printer.setCopyCount(std::max(1, report.printerSetup.copies));
    const int from = report.printerSetup.fromPage, to = report.printerSetup.toPage;
    // Examples: from 0, to 5 prints pages 1 to 5; from 3, to 0 prints 3 to 9999, which the second
    // print later cuts to the page count.
    if (from > 0 || to > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(std::max(1, from), to > 0 ? to : 9999);
    } else {
        printer.setPrintRange(QPrinter::AllPages);
    }
    printer.setDocName(report.printerSetup.documentName.isEmpty() ? report.name : report.printerSetup.documentName);
}

bool PrinterDevice::askUser(Report &report, QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCollateCopies;
    if (report.allowPrintToFile)
        options |= QAbstractPrintDialog::PrintToFile;
    dialog.setOptions(options);
    // The maximum is 9999 because the page count is not known before generation.
    dialog.setMinMax(1, 9999);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The dialog's choices go back into the report so the report sees the copies and range used.
    report.printerSetup.copies = printer.copyCount();
    if (printer.printRange() == QPrinter::PageRange) {
        report.printerSetup.fromPage = printer.fromPage();
        report.printerSetup.toPage = printer.toPage();
    } else {
        report.printerSetup.fromPage = report.printerSetup.toPage = 0;
    }
    return true;
}

void PrinterDevice::print(Report &report, QPrinter &printer)
{
    PageStore pages;
    ReportGenerator gen(report, pages);
    // to is 0 when every page prints.
    const int to = printer.printRange() == QPrinter::PageRange ? printer.toPage() : 0;
    // Example: with a range ending at page 3, generation is cancelled once three pages exist,
    // unless the report prints a page count, which needs every page generated.
    gen.start();
    // Past the range nothing prints; a page count is drawn only when known.
    while (gen.step())
        if (to > 0 && pages.count() >= to && !report.usesPageCount())
            gen.cancel();
    print(pages, printer);
}

bool PrinterDevice::print(const PageStore &pages, QPrinter &printer, const Progress &progress)
{
    const int total = pages.count();
    int from = 1, to = total;
    if (printer.printRange() == QPrinter::PageRange) {
        // Example: 7 pages and a range of 5 to 9999 give from 5 to 7; a range that starts past the
        // last page leaves no sheets.
        from = std::max(1, printer.fromPage());
        to = printer.toPage() > 0 ? std::min(total, printer.toPage()) : total;
    }
    // Copies the printer cannot make itself (a file): collated copies repeat
    // the range, uncollated ones each page.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    // Example: 2 copies of pages 1 to 3 give sheets 1, 2, 3, 1, 2, 3 when collated and 1, 1, 2, 2,
    // 3, 3 when not.
    const bool collate = printer.collateCopies();
    std::vector<int> sheets;
    for (int c = 0; c < (collate ? copies : 1); ++c)
        for (int p = from; p <= to; ++p)
            for (int r = 0; r < (collate ? 1 : copies); ++r)
                sheets.push_back(p);
    const int pageCount = pages.count();
    // Printing to a file goes through a checked write that replaces the file
    // only when complete.
    std::optional<io::SafeFileWriter> file;
    std::optional<QPdfWriter> pdf;
    // PDF output to a file is written by a separate QPdfWriter, with resolution and layout copied
    // from the printer so the pixels per millimetre computed from printer.resolution() still
    // match.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        file.emplace(printer.outputFileName());
        if (!file->open())
            throw std::runtime_error(file->errorString().toStdString());
        pdf.emplace(&*file);
        pdf->setResolution(printer.resolution());
        pdf->setPageLayout(printer.pageLayout());
        pdf->setTitle(printer.docName());
        pdf->setCreator(printer.creator());
    }
    // From here the same drawing loop serves the printer or the PDF writer.
    QPagedPaintDevice *device = pdf ? static_cast<QPagedPaintDevice *>(&*pdf) : &printer;
    QPainter painter;
    if (!painter.begin(device))
        throw std::runtime_error("Não foi possível iniciar a impressão");
    try {
        for (size_t i = 0; i < sheets.size(); ++i) {
            // A progress callback returning false stops printing: a real printer job is aborted,
            // and a PDF is left uncommitted, so the target file is not replaced.
            if (progress && !progress(int(i), int(sheets.size()))) {
                if (!pdf)
                    printer.abort();
                painter.end();
                return false;   // an unfinished file is dropped with `file`
            }
            // Each sheet but the first starts a new page.
            if (i > 0)
                device->newPage();
            // Sheets hold 1-based page numbers; the page count drawn is the whole store's, not the
            // range's.
            paintPage(painter, pages.page(sheets[i] - 1), printer.resolution() / 25.4, QPointF(0, 0), pageCount);
        }
    } catch (...) {
        painter.end();
        throw;
    }
    if (!painter.end())
        throw std::runtime_error("Não foi possível concluir a impressão");
    // The file takes its name only after the painter has finished the PDF.
    if (file && !file->commit())
        throw std::runtime_error(file->errorString().toStdString());
    // A last call with equal counts reports completion.
    if (progress)
        progress(int(sheets.size()), int(sheets.size()));
    return true;
}

} // namespace novra::report
