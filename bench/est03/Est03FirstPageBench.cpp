// How soon the preview has EST03's first page: the time the main statement
// takes to its first row (its open), then the time from that row to page 1
// as the preview's screen device makes it, in slices from the event loop.
// Groupings 0 (analytic: each row's label list is opened by the detail band)
// and 14 (analytic: the main statement lists every label), and grouping 0
// synthetic; with the peak memory of the whole run.
//
//   bench_est03_first_page [plant file]
#include "Est03BenchReport.h"
#include "Est03BenchScreen.h"
#include "Est03BenchSupport.h"
#include "../support/PeakMemory.h"
#include "platform/report/ScreenDevice.h"

#include <QApplication>
#include <QEventLoop>
#include <QElapsedTimer>
#include <cstdio>
#include <exception>

namespace {

struct FirstPage {
    double openMs = 0;     // main statement to its first row
    double pageMs = 0;     // first row to page 1
};

FirstPage firstPage(est03_test::Est03Harness &h, int grouping, int reportType)
{
    est03_bench::useGrouping(h, grouping, reportType);
    QElapsedTimer clock;
    clock.start();
    est03_bench::Est03BenchReport b = est03_bench::buildReport(h, grouping);
    FirstPage f;
    f.openMs = clock.nsecsElapsed() / 1e6;
    novra::report::ScreenDevice device(*b.report);
    QObject::connect(&device, &novra::report::ScreenDevice::pageAdded, [&](int count) {
        if (count == 1) {
            f.pageMs = clock.nsecsElapsed() / 1e6 - f.openMs;
            device.cancel();
        }
    });
    est03_bench::runScreen(device);
    h.query(est03_test::Est03Harness::mainOf(grouping)).close();
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString path = args.size() > 1 ? args[1] : QStringLiteral("/work/plant1m.db");
    return est03_bench::runOnPlant(path, novra::plantdb::DemoOptions(), [] {
        std::printf("%-28s %12s %16s\n", "report", "open ms", "page 1 ms after");
        const struct {
            const char *name;
            int grouping, reportType;
        } runs[] = {{"grouping 0 analytic", 0, 0}, {"grouping 14 analytic", 14, 0}, {"grouping 0 synthetic", 0, 1}};
        for (const auto &run : runs) {
            est03_test::Est03Harness h;
            const FirstPage f = firstPage(h, run.grouping, run.reportType);
            std::printf("%-28s %12.0f %16.0f\n", run.name, f.openMs, f.pageMs);
        }
        std::printf("(open: the main statement to its first row; page 1: from that row; peak %ld MB)\n",
                    novra::bench::peakKb() / 1024);
    });
}
