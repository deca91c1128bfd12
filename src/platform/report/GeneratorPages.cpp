// Pages: opening one with its header, closing it with its footer.
#include "GeneratorImpl.h"
#include "Report.h"

namespace novra::report {

// The page footer's height is reserved below the body; an absent or invisible footer reserves
// nothing.
double ReportGenerator::Impl::footerHeight() const
{
    const Band *pf = report.band(BandKind::PageFooter);
    return pf && pf->visible ? pf->heightMm : 0.0;
}

void ReportGenerator::Impl::beginPage()
{
    page = Page{};
    page.number = ++pageNo;
    page.sizeMm = report.pageSizeMm();
    page.orientation = report.orientation;
    y = report.margins.top;
    // Example: a 297 mm page with a 10 mm bottom margin and a 15 mm footer gives a bodyBottom of
    // 272.
    bodyBottom = page.sizeMm.height() - report.margins.bottom - footerHeight();
    bodyTop = y;
    // A repeated value prints again at the top of a page.
    for (Frame &f : frames)
        if (f.level)
            f.level->lastText.clear();
    // inPageSetup stops ensureSpace from opening another page while these bands print.
    inPageSetup = true;
    if (Band *ph = report.band(BandKind::PageHeader))
        printBand(*ph, *main, report.margins.left);
    // It walks a copy of open, so changes to open during printing do not disturb the loop.
    for (const OpenGroup &og : std::vector<OpenGroup>(open))
        if (og.group->reprintOnNewPage)
            printBand(og.group->header(), *og.level, og.level->originX);
    inPageSetup = false;
    // bodyTop moves below the reprinted headers, so a page holding only them counts as empty for
    // ensureSpace.
    bodyTop = y;
    // Partly filled rows of columns continue at the new body top.
    for (const OpenGroup &og : open)
        if (og.level->col > 0)
            og.level->rowTop = y;
}

void ReportGenerator::Impl::finishPage()
{
    if (Band *pf = report.band(BandKind::PageFooter); pf && pf->visible) {
        // The footer is pinned above the bottom margin, wherever y stood.
        y = page.sizeMm.height() - report.margins.bottom - pf->heightMm;
        inPageSetup = true;
        printBand(*pf, *main, report.margins.left);
        inPageSetup = false;
    }
    ++produced;
    sink.addPage(std::move(page));
    page = Page{};
}

void ReportGenerator::Impl::newPage()
{
    finishPage();
    beginPage();
}

void ReportGenerator::Impl::ensureSpace(double h)
{
    // It breaks only when h does not fit and the body already holds something; an item taller than
    // a page is printed anyway.
    if (!inPageSetup && !fits(h) && y > bodyTop + kEps)
        newPage();
}

} // namespace novra::report
