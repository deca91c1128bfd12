/*
 * Owns a report's bands (created on demand), its groups and its device choice. Look-ups walk
 * bands() in printing order and recurse into the report of each SubReport element. print() sends
 * the report to a PDF file, a QPrinter, or the handler installed with setScreenHandler(). That
 * handler lives in one function-local static, so a single handler serves every report in the
 * process. An application property can turn every printer job into a PDF file.
 */
#include "Report.h"
#include "DataPipeline.h"
#include "PdfDevice.h"
#include "PrinterDevice.h"
#include <QCoreApplication>
#include <QPrinter>
#include <QVariant>

namespace novra::report {

namespace {
// One slot for the whole process; a later setScreenHandler() call replaces the earlier handler for
// all reports.
std::function<void(Report &)> &screenHandlerSlot()
{
    static std::function<void(Report &)> handler;
    return handler;
}
} // namespace

QString deviceTypeName(DeviceType type)
{
    switch (type) {
    case DeviceType::Screen: return QStringLiteral("Screen");
    case DeviceType::Printer: return QStringLiteral("Printer");
    case DeviceType::PdfFile: return QStringLiteral("PDFFile");
    }
    // Reached only for a value outside the enum, giving an empty name that deviceTypeFromName()
    // matches to no type.
    return {};
}

std::optional<DeviceType> deviceTypeFromName(const QString &name)
{
    for (DeviceType t : {DeviceType::Screen, DeviceType::Printer, DeviceType::PdfFile})
        if (deviceTypeName(t).compare(name, Qt::CaseInsensitive) == 0)
            return t;
    return std::nullopt;
}

Report::Report(QString name) : name(std::move(name)) {}

Report::~Report() = default;

// Creates the band on the first call only; later calls return the same band, so its settings
// survive repeated access.
static Band &ensure(std::unique_ptr<Band> &slot, BandKind kind, Report &r)
{
    if (!slot)
        slot = std::make_unique<Band>(kind, r);
    return *slot;
}

Band &Report::title() { return ensure(title_, BandKind::Title, *this); }
Band &Report::pageHeader() { return ensure(pageHeader_, BandKind::PageHeader, *this); }
Band &Report::detail() { return ensure(detail_, BandKind::Detail, *this); }
Band &Report::summary() { return ensure(summary_, BandKind::Summary, *this); }
Band &Report::pageFooter() { return ensure(pageFooter_, BandKind::PageFooter, *this); }

Band *Report::band(BandKind kind) const
{
    switch (kind) {
    case BandKind::Title: return title_.get();
    case BandKind::PageHeader: return pageHeader_.get();
    case BandKind::Detail: return detail_.get();
    case BandKind::Summary: return summary_.get();
    case BandKind::PageFooter: return pageFooter_.get();
    // Group headers and footers belong to their Group, so their kinds give nullptr here.
    default: return nullptr;
    }
}

Group &Report::addGroup(const QString &name, const QString &breakField)
{
    groups_.push_back(std::make_unique<Group>(*this, name, breakField));
    return *groups_.back();
}

std::vector<Band *> Report::bands() const
{
    std::vector<Band *> out;
    auto add = [&](Band *b) { if (b) out.push_back(b); };
    add(title_.get());
    add(pageHeader_.get());
    for (const auto &g : groups_)
        add(&g->header());
    add(detail_.get());
    // Footers go in reverse order so the innermost group closes first: groups added as A then B
    // give headers A, B and footers B, A.
    for (auto it = groups_.rbegin(); it != groups_.rend(); ++it)
        add(&(*it)->footer());
    add(summary_.get());
    add(pageFooter_.get());
    return out;
}

// Depth-first: a band's own name is tested before the sub-reports on it, so a match inside an
// earlier band's sub-report wins over a later band of this report.
Band *Report::findBand(const QString &name) const
{
    for (Band *b : bands()) {
        if (b->name.compare(name, Qt::CaseInsensitive) == 0)
            return b;
        for (const auto &e : b->elements())
            if (auto *sub = dynamic_cast<SubReport *>(e.get()))
                if (Band *found = sub->report().findBand(name))
                    return found;
    }
    return nullptr;
}

Element *Report::findElement(const QString &name) const
{
    // All of this report's own bands are searched before any sub-report, so an element here hides
    // a same-named one in a sub-report.
    for (Band *b : bands())
        if (Element *e = b->findElement(name))
            return e;
    for (Band *b : bands())
        for (const auto &e : b->elements())
            if (auto *sub = dynamic_cast<SubReport *>(e.get()))
                if (Element *found = sub->report().findElement(name))
                    return found;
    return nullptr;
}

Group *Report::findGroup(const QString &name) const
{
    for (const auto &g : groups_)
        if (g->name.compare(name, Qt::CaseInsensitive) == 0)
            return g.get();
    for (Band *b : bands())
        for (const auto &e : b->elements())
            if (auto *sub = dynamic_cast<SubReport *>(e.get()))
                if (Group *found = sub->report().findGroup(name))
                    return found;
    return nullptr;
}

// Recurses through nested sub-reports, so one call on the top report reaches every pipeline in the
// tree.
void Report::releasePipelines() const
{
    if (pipeline)
        pipeline->release();
    for (Band *b : bands())
        for (const auto &e : b->elements())
            if (auto *sub = dynamic_cast<SubReport *>(e.get()))
                sub->report().releasePipelines();
}

bool Report::usesPageCount() const
{
    for (Band *b : bands())
        for (const auto &e : b->elements()) {
            if (auto *v = dynamic_cast<SystemVariable *>(e.get())) {
                if (v->variable == SystemVariableKind::PageCount || v->variable == SystemVariableKind::PageNOfM)
                    return true;
            } else if (auto *sub = dynamic_cast<SubReport *>(e.get())) {
                if (sub->report().usesPageCount())
                    return true;
            }
        }
    return false;
}

QString Report::printToFileRedirect()
{
    const QCoreApplication *app = QCoreApplication::instance();
    // With no application object there is no redirection, and printers print.
    return app ? app->property(kPrintToFileProperty).toString() : QString();
}

void Report::setScreenHandler(std::function<void(Report &)> handler)
{
    screenHandlerSlot() = std::move(handler);
}

bool Report::print()
{
    switch (deviceType) {
    case DeviceType::PdfFile:
        PdfDevice::print(*this, pdfFileName);
        return true;
    case DeviceType::Printer: {
        // A non-empty redirect replaces the chosen printer with a PDF at that path, and the print
        // dialog is not shown.
        const QString redirect = printToFileRedirect();
        if (!redirect.isEmpty()) {
            PdfDevice::print(*this, redirect);
            return true;
        }
        QPrinter printer(QPrinter::HighResolution);
        PrinterDevice::setup(*this, printer);
        // A cancelled dialog returns before anything is generated.
        if (printerSetup.showPrintDialog && !PrinterDevice::askUser(*this, printer))
            return false;
        PrinterDevice::print(*this, printer);
        return true;
    }
    case DeviceType::Screen:
        // With no handler installed, a Screen report prints nothing and reports false.
        if (!screenHandlerSlot())
            return false;
        screenHandlerSlot()(*this);
        return true;
    }
    return false;
}

} // namespace novra::report
