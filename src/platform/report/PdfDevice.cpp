#include "PdfDevice.h"
#include "PagePainter.h"
#include "PageStore.h"
#include "Report.h"
#include "ReportGenerator.h"
#include "platform/io/SafeFileWriter.h"
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <stdexcept>

namespace novra::report {

namespace {

QPageSize pageSizeOf(const Report &report)
{
    return QPageSize(report.paper == PaperSize::Letter ? QPageSize::Letter : QPageSize::A4);
}

} // namespace

int PdfDevice::print(Report &report, const QString &fileName)
{
    // The target is checked before a long generation; it takes its name only
    // once every byte of it is written.
    io::SafeFileWriter file(fileName);
    if (!file.open())
        throw std::runtime_error(file.errorString().toStdString());
    // Generated once; the pages wait in the store so that page N of M is
    // drawn with the count known.
    PageStore pages;
    {
        ReportGenerator gen(report, pages);
        gen.runToEnd();
    }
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
    try {
        for (int i = 0; i < pages.count(); ++i) {
            if (i > 0)
                writer.newPage();
            paintPage(painter, pages.page(i), writer.resolution() / 25.4, QPointF(0, 0), pages.count());
        }
    } catch (...) {
        painter.end();
        throw;   // the unfinished file is dropped with `file`
    }
    if (!painter.end())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1").arg(fileName).toStdString());
    if (!file.commit())
        throw std::runtime_error(file.errorString().toStdString());
    return pages.count();
}

} // namespace novra::report
