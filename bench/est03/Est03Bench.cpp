// EST03 on a large plant: each main statement with no filter next to a bare
// aggregate of the same labels (count and weight per product, the scan the
// database cannot avoid), then the detail statements of every main row of
// one grouping, whose time should follow the row's labels, not the plant.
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
    const QStringList args = app.arguments();
    const int labels = args.size() > 1 ? args[1].toInt() : 1000000;
    const QString path = args.size() > 2 ? args[2] : QStringLiteral("/tmp/novra-est03-bench-%1.db").arg(labels);
    const int detailGrouping = args.size() > 3 ? args[3].toInt() : 0;
    try {
        novra::plantdb::DemoOptions plant;
        plant.labels = 100000;
        plant.stockLabels = labels;
        sqlite3 *db = est03_bench::openPlant(path, plant);
        novra::db::Database database(QStringLiteral("Data_Base"));
        database.attach(db);

        Query bare;
        bare.setSqlText(QLatin1String(est03_bench::kBareAggregate));
        long long inStock = 0;
        const double bareMs = bestOf(3, [&] {
            bare.close();
            bare.open();
            inStock = 0;
            for (bare.first(); !bare.eof(); bare.next())
                inStock += bare.fieldByName("CAIXAS").asInteger();
        });
        std::printf("labels in stock: %lld\nbare aggregate per product: %.0f ms\n\n", inStock, bareMs);
        std::printf("%-22s %5s %8s %10s %7s\n", "main statement", "group", "rows", "ms", "x bare");

        double worst = 0;
        for (int g = 0; g <= 15; ++g) {
            est03_test::Est03Harness h;
            est03_bench::useGrouping(h, g);
            int rows = 0;
            const double ms = bestOf(2, [&] { rows = h.openMain().recordCount(); });
            worst = std::max(worst, ms / bareMs);
            std::printf("%-22s %5d %8d %10.0f %7.2f\n", qPrintable(est03_test::Est03Harness::mainOf(g)), g, rows, ms,
                        ms / bareMs);
        }
        std::printf("worst main statement: %.2f x the bare aggregate (target 3)\n\n", worst);

        // Detail statements of every main row of one grouping.
        est03_test::Est03Harness h;
        h.f.cmbQuebra = detailGrouping;
        h.f.chkAgruparEnderecadas = true;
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
            n += h.openDetail(ana).recordCount();
            if (!end.isEmpty())
                n += h.openDetail(end).recordCount();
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
        database.detach();
        sqlite3_close(db);
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
