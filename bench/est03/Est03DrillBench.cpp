// Opening a row's labels from a synthetic preview: the row's master from its
// link, its detail statements and the first page of its analytic print, as
// the second preview makes it; then the rest of its pages. The row is the
// product-and-date row (grouping 4) whose box count is nearest `boxes`.
//
//   bench_est03_drill [plant file] [boxes]
#include "Est03BenchScreen.h"
#include "Est03BenchSupport.h"
#include "../support/PeakMemory.h"
#include "platform/db/Query.h"
#include "platform/report/ScreenDevice.h"
#include "reports/est03/Est03EtiquetasDaLinha.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cmath>
#include <cstdio>
#include <exception>

namespace {

using novra::est03::Est03LinhaMestre;

// The main row of grouping 4 with the box count nearest `boxes`.
Est03LinhaMestre rowNear(est03_test::Est03Harness &h, int boxes)
{
    est03_bench::useGrouping(h, 4, 1);
    novra::db::Query &main = h.openMain();
    Est03LinhaMestre best{main.fieldNames(), {}};
    double bestGap = 1e300;
    for (main.first(); !main.eof(); main.next()) {
        const double gap = std::abs(main.fieldByName(QStringLiteral("CAIXAS")).asFloat() - boxes);
        if (gap >= bestGap)
            continue;
        bestGap = gap;
        best.valores.clear();
        for (int i = 0; i < main.fieldCount(); ++i)
            best.valores.push_back(main.field(i).value());
    }
    main.close();
    return best;
}

struct Opened {
    double firstPageMs = 0;
    double allPagesMs = 0;
    int pages = 0;
};

Opened openRow(const est03_test::Est03Harness &h, const Est03LinhaMestre &row)
{
    QElapsedTimer clock;
    clock.start();
    novra::est03::Est03EtiquetasDaLinha labels(4, h.run, row, {});
    Opened o;
    novra::report::ScreenDevice device(labels.relatorio());
    QObject::connect(&device, &novra::report::ScreenDevice::pageAdded, [&](int count) {
        if (count == 1)
            o.firstPageMs = clock.nsecsElapsed() / 1e6;
    });
    est03_bench::runScreen(device);
    o.allPagesMs = clock.nsecsElapsed() / 1e6;
    o.pages = device.pageCount();
    return o;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString path = args.size() > 1 ? args[1] : QStringLiteral("/work/plant1m.db");
    const int boxes = args.size() > 2 ? args[2].toInt() : 1000;
    return est03_bench::runOnPlant(path, novra::plantdb::DemoOptions(), [boxes] {
        est03_test::Est03Harness h;
        const Est03LinhaMestre row = rowNear(h, boxes);
        std::printf("row: %s, %s boxes\n", qPrintable(row.descricao({QStringLiteral("DATA_PRODUCAO")})),
                    qPrintable(row.valor(QStringLiteral("CAIXAS")).toString()));
        std::printf("%-8s %14s %14s %8s\n", "run", "page 1 ms", "all pages ms", "pages");
        for (int run = 1; run <= 3; ++run) {
            const Opened o = openRow(h, row);
            std::printf("%-8d %14.0f %14.0f %8d\n", run, o.firstPageMs, o.allPagesMs, o.pages);
        }
        std::printf("(from the row's link to the second preview's pages; peak %ld MB)\n", novra::bench::peakKb() / 1024);
    });
}
