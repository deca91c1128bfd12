// EST03 on a large plant: each main statement with no filter next to a bare
// aggregate of the same labels (count and weight per product, the scan the
// database cannot avoid), then the detail statements of every main row of
// one grouping, whose time should follow the row's labels, not the plant.
// Grouping 14 analytic lists every label: it is measured against a bare
// listing of the labels instead.
//
//   bench_est03 [labels in stock] [plant file] [grouping]
//
// The plant file (default /tmp/novra-est03-bench-<labels>.db) is created when
// missing, with that many labels in stock besides a history of 100,000
// labels already gone, and reused otherwise.
#include "Est03BenchSupport.h"
#include "Est03Harness.h"
#include "plantdb/PlantDb.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "reports/est03/Est03Sql.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <sqlite3.h>
#include <vector>

using novra::db::Query;

using est03_bench::bestOf;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);   // figures show as they come
    const QStringList args = app.arguments();
    const int labels = args.size() > 1 ? args[1].toInt() : 1000000;
    const QString path = args.size() > 2 ? args[2] : QStringLiteral("/tmp/novra-est03-bench-%1.db").arg(labels);
    const int detailGrouping = args.size() > 3 ? args[3].toInt() : 0;
    novra::plantdb::DemoOptions plant;
    plant.labels = 100000;
    plant.stockLabels = labels;
    return est03_bench::runOnPlant(path, plant, [&] {
        // The yardsticks are timed again before each statement, so that a
        // slow spell of the machine does not flatter the ratios.
        Query bare;
        bare.setSqlText(QLatin1String(est03_bench::kBareAggregate));
        long long inStock = 0;
        double bareMs = 1e300;
        const auto timeBare = [&](int runs) {
            bareMs = std::min(bareMs, bestOf(runs, [&] {
                bare.close();
                bare.open();
                inStock = 0;
                for (bare.first(); !bare.eof(); bare.next())
                    inStock += bare.fieldByName("CAIXAS").asInteger();
            }));
        };
        Query listing;
        listing.setForwardOnly(true);   // read as the report's statements are
        listing.setSqlText(QLatin1String(est03_bench::kBareListing));
        double listingMs = 1e300;
        const auto timeListing = [&] {
            listingMs = std::min(listingMs, bestOf(1, [&] {
                listing.close();
                listing.open();
                est03_bench::readAll(listing);
            }));
            listing.close();
        };
        timeBare(3);
        timeListing();
        std::printf("labels in stock: %lld\nbare aggregate per product: %.0f ms\nbare listing of the labels: %.0f ms\n\n",
                    inStock, bareMs, listingMs);
        std::printf("%-22s %5s %4s %8s %10s %9s\n", "main statement", "group", "type", "rows", "ms", "x yardstick");

        struct Run {
            int grouping;
            int reportType;
        };
        std::vector<Run> runs;
        for (int g = 0; g <= 15; ++g)
            runs.push_back({g, 0});
        runs.push_back({14, 1});   // the only grouping whose statement differs by report type
        double worst = 0;
        for (const Run &r : runs) {
            const bool perLabel = r.grouping == 14 && r.reportType == 0;
            if (perLabel)
                timeListing();
            else
                timeBare(1);
            est03_test::Est03Harness h;
            est03_bench::useGrouping(h, r.grouping, r.reportType);
            int rows = 0;
            const double ms = bestOf(2, [&] { rows = est03_bench::readAll(h.openMain()); });
            const double ratio = ms / (perLabel ? listingMs : bareMs);
            worst = std::max(worst, ratio);
            std::printf("%-22s %5d %4s %8d %10.0f %7.2f %s\n", qPrintable(est03_test::Est03Harness::mainOf(r.grouping)),
                        r.grouping, r.reportType ? "syn" : "ana", rows, ms, ratio, perLabel ? "listing" : "aggregate");
        }
        std::printf("best bare aggregate %.0f ms, best bare listing %.0f ms\n", bareMs, listingMs);
        std::printf("worst main statement: %.2f x its yardstick (target 3)\n\n", worst);

        // Detail statements of every main row of one grouping.
        est03_test::Est03Harness h;
        h.run.f.cmbQuebra = detailGrouping;
        h.run.f.chkAgruparEnderecadas = true;
        Query &m = h.openMain();
        QString ana, end;
        for (const auto &ti : novra::est03::templates()) {
            if (ti.master == est03_test::Est03Harness::mainOf(detailGrouping)) {
                if (ti.kind == novra::est03::QueryKind::Analitico)
                    ana = ti.name;
                else if (ti.kind == novra::est03::QueryKind::Enderecadas)
                    end = ti.name;
            }
        }
        if (ana.isEmpty()) {
            std::printf("grouping %d has no detail statements\n", detailGrouping);
            return 0;
        }
        struct Row {
            double ms;
            int labels;
        };
        std::vector<Row> perRow;
        double total = 0;
        for (m.first(); !m.eof(); m.next()) {
            int n = 0;
            QElapsedTimer r;
            r.start();
            n += est03_bench::readAll(h.openDetail(ana));
            if (!end.isEmpty())
                n += est03_bench::readAll(h.openDetail(end));
            const double ms = r.nsecsElapsed() / 1e6;
            total += ms;
            perRow.push_back({ms, n});
        }
        std::sort(perRow.begin(), perRow.end(), [](const Row &a, const Row &b) { return a.labels < b.labels; });
        const auto band = [&](double from, double to) {
            double ms = 0;
            long long n = 0, count = 0;
            for (std::size_t i = std::size_t(from * perRow.size()); i < std::size_t(to * perRow.size()); ++i)
                ms += perRow[i].ms, n += perRow[i].labels, ++count;
            if (count)
                std::printf("  rows %3.0f%%-%3.0f%% by labels: %6lld rows, %8.1f labels/row, %8.2f ms/row, %7.4f ms/label\n",
                            from * 100, to * 100, count, double(n) / count, ms / count, n ? ms / n : 0.0);
        };
        std::printf("detail statements of grouping %d (%s + %s): %zu main rows, %.0f ms in all\n", detailGrouping,
                    qPrintable(ana), qPrintable(end), perRow.size(), total);
        band(0, 0.5);
        band(0.5, 0.9);
        band(0.9, 1.0);
    });
}
