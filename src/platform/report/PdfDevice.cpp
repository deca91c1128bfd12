#include "PdfDevice.h"
#include "PagePainter.h"
#include "Report.h"
#include "ReportGenerator.h"
#include "platform/io/SafeFileWriter.h"
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <stdexcept>

namespace novra::report {

namespace {

struct PdfSink : PageSink {
    QPdfWriter &writer;
    QPainter &painter;
    int total = 0;
    bool first = true;
    PdfSink(QPdfWriter &w, QPainter &p) : writer(w), painter(p) {}
    void addPage(Page &&page) override
    {
        if (!first)
            writer.newPage();
        first = false;
        paintPage(painter, page, writer.resolution() / 25.4, QPointF(0, 0), total);
    }
};

QPageSize pageSizeOf(const Report &report)
{
    return QPageSize(report.paper == PaperSize::Letter ? QPageSize::Letter : QPageSize::A4);
}

} // namespace

int PdfDevice::print(Report &report, const QString &fileName)
{
    const int total = report.usesPageCount() ? ReportGenerator::countPages(report) : 0;
    io::SafeFileWriter file(fileName);
    if (!file.open())
        throw std::runtime_error(file.errorString().toStdString());
    QPdfWriter writer(&file);
    writer.setResolution(600);
    writer.setTitle(report.name);
    writer.setCreator(QStringLiteral("NOVRA"));
    writer.setPageLayout(QPageLayout(pageSizeOf(report),
                                     report.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&writer))
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1").arg(fileName).toStdString());
    PdfSink sink(writer, painter);
    ReportGenerator gen(report, sink);
    gen.setPageCount(total);
    try {
        gen.runToEnd();
    } catch (...) {
        painter.end();
        throw;   // the unfinished file is dropped with `file`
    }
    // The file takes its name only once every byte of it is written.
    if (!painter.end())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1").arg(fileName).toStdString());
    if (!file.commit())
        throw std::runtime_error(file.errorString().toStdString());
    return gen.pagesProduced();
}

} // namespace novra::report
