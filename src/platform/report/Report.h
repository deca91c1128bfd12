#pragma once
// A banded report: paper and margins, bands, groups, the pipeline it walks
// and where it prints. Layouts build it in code; forms wire event handlers
// (beforePrint of the report and of its bands) and look elements up by
// their component names.
//
//   Report r("ppRelatorio");
//   r.orientation = Orientation::Landscape;
//   r.pipeline = &pipe;
//   r.pageHeader().heightMm = 20;
//   auto &g = r.addGroup("ppGroup1", "DATA_ABATE");
//   r.detail().add<DBText>("ppDBText1", {0, 0, 20, 4}).dataField = "QTDE";
//   r.deviceType = DeviceType::PdfFile; r.pdfFileName = "/tmp/x.pdf";
//   r.print();
//
// For the screen, the preview builds a ScreenDevice over the report.
// Exceptions thrown by event handlers leave print() to its caller.
#include "Band.h"
#include "Group.h"
#include "PageModel.h"
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace novra::report {

class DataPipeline;

enum class DeviceType { Screen, Printer, PdfFile };

// "Screen", "Printer", "PDFFile" (the layouts' names), case-insensitive.
QString deviceTypeName(DeviceType type);
std::optional<DeviceType> deviceTypeFromName(const QString &name);

struct Margins {
    double left = 6.35, top = 6.35, right = 6.35, bottom = 6.35;   // mm
};

struct PrinterSetup {
    int copies = 1;
    int fromPage = 0;                 // 0 = from the first page
    int toPage = 0;                   // 0 = to the last page
    bool showPrintDialog = true;      // the printer device asks (range, copies) first
    QString printerName;              // empty = the system default
    QString documentName;             // job name; the report name when empty
};

class SubReport;

class Report {
public:
    explicit Report(QString name = {});
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    QString name;
    PaperSize paper = PaperSize::A4;
    Orientation orientation = Orientation::Portrait;
    Margins margins;
    DataPipeline *pipeline = nullptr; // not owned; none = the detail prints once
    std::function<void(Report &)> beforePrint;   // once per generation, before anything prints

    DeviceType deviceType = DeviceType::Screen;
    PrinterSetup printerSetup;
    bool allowPrintToFile = false;    // the print dialog offers output to a file (PDF)
    QString pdfFileName;              // for DeviceType::PdfFile
    std::optional<QDateTime> printDateTime;   // fixed print time; none = the clock at start
    bool printWhenEmpty = true;       // sub-reports: print title/summary with no rows

    // Bands, created on first use. band() returns nullptr when absent.
    Band &title();
    Band &pageHeader();
    Band &detail();
    Band &summary();
    Band &pageFooter();
    Band *band(BandKind kind) const;  // not for group bands

    Group &addGroup(const QString &name, const QString &breakField);
    const std::vector<std::unique_ptr<Group>> &groups() const { return groups_; }

    // Look-ups by component name (case-insensitive), through sub-reports.
    Band *findBand(const QString &name) const;
    Element *findElement(const QString &name) const;
    Group *findGroup(const QString &name) const;
    template <class T> T *find(const QString &name) const { return dynamic_cast<T *>(findElement(name)); }

    // Every band of this report (not of sub-reports) in printing order:
    // title, page header, group headers, detail, group footers (inner
    // first), summary, page footer.
    std::vector<Band *> bands() const;

    // Lets go of what the pipelines of the report and its sub-reports hold
    // for a walk left unfinished (a preview closed before its last page).
    void releasePipelines() const;

    QSizeF pageSizeMm() const { return paperSizeMm(paper, orientation); }
    bool usesPageCount() const;       // some element prints the page count
    SubReport *parentSubReport() const { return parent_; }

    // Prints to the device chosen by deviceType: Printer (print dialog
    // unless printerSetup.showPrintDialog is false; the redirection below
    // when it is set) or PdfFile
    // (pdfFileName, no dialog); Screen hands the report to the installed
    // screen handler (the preview). False when the user cancelled the
    // dialog or no screen handler is installed.
    bool print();
    static void setScreenHandler(std::function<void(Report &)> handler);

    // A host that runs reports with no user (batch mode) sends printer
    // output to a PDF file by setting this property of the application
    // object to the file's path; nothing else sets it. Empty: printers print.
    static constexpr const char *kPrintToFileProperty = "novraPrintToFile";
    static QString printToFileRedirect();

private:
    friend class SubReport;
    friend class Band;
    std::unique_ptr<Band> title_, pageHeader_, detail_, summary_, pageFooter_;
    std::vector<std::unique_ptr<Group>> groups_;
    SubReport *parent_ = nullptr;
};

} // namespace novra::report
