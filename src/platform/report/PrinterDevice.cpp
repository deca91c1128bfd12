#include "PrinterDevice.h"
#include "PagePainter.h"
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

namespace novra::report {

namespace {

struct PrinterSink : PageSink {
    QPrinter &printer;
    QPagedPaintDevice *device = &printer;   // a PDF writer when printing to a file
    QPainter &painter;
    ReportGenerator *gen = nullptr;
    int from = 0, to = 0, repeat = 1, total = 0;
    bool first = true;
    PrinterSink(QPrinter &pr, QPainter &pa) : printer(pr), painter(pa) {}
    void addPage(Page &&page) override
    {
        if (page.number < from || (to > 0 && page.number > to))
            return;
        for (int i = 0; i < repeat; ++i) {
            if (!first)
                device->newPage();
            first = false;
            paintPage(painter, page, printer.resolution() / 25.4, QPointF(0, 0), total);
        }
        if (to > 0 && page.number >= to && gen)
            gen->cancel();   // nothing after the range is printed
    }
};

} // namespace

void PrinterDevice::setup(const Report &report, QPrinter &printer)
{
    if (!report.printerSetup.printerName.isEmpty())
        printer.setPrinterName(report.printerSetup.printerName);
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(report.paper == PaperSize::Letter ? QPageSize::Letter : QPageSize::A4),
                                      report.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
    printer.setCopyCount(std::max(1, report.printerSetup.copies));
    const int from = report.printerSetup.fromPage, to = report.printerSetup.toPage;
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
    dialog.setMinMax(1, 9999);
    if (dialog.exec() != QDialog::Accepted)
        return false;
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
    const int total = report.usesPageCount() ? ReportGenerator::countPages(report) : 0;
    // Printing to a file goes through a checked write that replaces the file
    // only when complete.
    std::optional<io::SafeFileWriter> file;
    std::optional<QPdfWriter> pdf;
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
    QPainter painter;
    if (!painter.begin(pdf ? static_cast<QPaintDevice *>(&*pdf) : &printer))
        throw std::runtime_error("Não foi possível iniciar a impressão");
    PrinterSink sink(printer, painter);
    if (pdf)
        sink.device = &*pdf;
    if (printer.printRange() == QPrinter::PageRange) {
        sink.from = printer.fromPage();
        sink.to = printer.toPage();
    }
    sink.total = total;
    // Copies the printer cannot make itself: collated copies generate the
    // range again (pages are not kept), uncollated ones repeat each page.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    const bool collate = copies > 1 && printer.collateCopies();
    sink.repeat = collate ? 1 : copies;
    try {
        for (int pass = 0; pass < (collate ? copies : 1); ++pass) {
            ReportGenerator gen(report, sink);
            sink.gen = &gen;
            gen.setPageCount(total);
            gen.runToEnd();
            sink.gen = nullptr;
        }
    } catch (...) {
        sink.gen = nullptr;
        painter.end();
        throw;
    }
    if (!painter.end())
        throw std::runtime_error("Não foi possível concluir a impressão");
    if (file && !file->commit())
        throw std::runtime_error(file->errorString().toStdString());
}

} // namespace novra::report
