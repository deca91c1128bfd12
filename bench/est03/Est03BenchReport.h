#pragma once
// The EST03 report of one grouping over the harness's queries, as the form
// assembles it: in analytic mode the detail band re-opens the analytic list
// of each main row (grouping 0 has one; the other groupings print theirs
// without lists here).
#include "Est03Harness.h"
#include "platform/report/QueryPipeline.h"
#include "platform/report/Report.h"
#include "reports/est03/Est03Layout.h"

#include <memory>

namespace est03_bench {

struct Est03BenchReport {
    std::unique_ptr<novra::report::QueryPipeline> main;
    std::unique_ptr<novra::report::QueryPipeline> list;
    std::unique_ptr<novra::report::Report> report;
};

// Opens the main statement (its first rows) and builds the report over it.
inline Est03BenchReport buildReport(est03_test::Est03Harness &h, int grouping)
{
    using namespace novra::est03;
    h.run.f.cmbQuebra = grouping;
    const Est03Layout layout = layoutFor(grouping, h.run.f.rgTipoRelatorio);
    const Est03LayoutNames &names = layoutNames(layout);
    Est03BenchReport b;
    b.main = std::make_unique<novra::report::QueryPipeline>(h.openMain());
    const bool analitico = h.run.f.rgTipoRelatorio == 0 && grouping == 0;
    const QString ana = QStringLiteral("Q_LinhaAna");
    if (analitico)
        b.list = std::make_unique<novra::report::QueryPipeline>(h.query(ana));
    b.report = buildLayout(layout, {b.main.get(), b.list.get(), nullptr});
    if (!names.detailBand.isEmpty()) {
        auto *sub = b.report->find<novra::report::SubReport>(names.analyticList);
        sub->visible = analitico;
        if (auto *end = b.report->find<novra::report::SubReport>(names.addressedList))
            end->visible = false;
        if (analitico)
            b.report->findBand(names.detailBand)->beforePrint = [&h, ana](novra::report::Band &) { h.openDetail(ana); };
    }
    return b;
}

} // namespace est03_bench
