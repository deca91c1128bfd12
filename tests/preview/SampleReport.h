#pragma once
// A small stock listing built in code: a page header with title and
// "page N of M", one detail row per product line, group footers with sums
// and a summary. Sized by its row count, so tests pick the page count.
#include "platform/report/MemoryPipeline.h"
#include "platform/report/Report.h"

#include <functional>
#include <memory>

namespace preview_test {

struct SampleReport {
    explicit SampleReport(int rows, int rowsPerGroup = 12);

    novra::report::MemoryPipeline pipeline;
    novra::report::Report report{QStringLiteral("ppReport_Estoque")};
    int beforePrintCalls = 0;   // one per generation
    int detailPrints = 0;       // detail rows walked, over all generations
    // Runs for every detail row before it prints (may throw to fail the generation).
    std::function<void(int row)> onDetail;
};

} // namespace preview_test
