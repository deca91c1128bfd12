// EST03 printed to PDF next to its statements alone: the synthetic report of
// groupings 0, 4 and 14 against its main statement walked to the end, and
// the analytic report of grouping 0 against the main statement plus the
// analytic statement of every row. The detail band re-opens the lists as
// the form does.
//
//   bench_est03_report [stock labels] [plant file]
//
// The plant (default /tmp/novra-est03-report-<labels>.db) is created when
// missing, with exactly that many labels in stock, and reused otherwise.
#include "Est03BenchReport.h"
#include "Est03BenchSupport.h"
#include "Est03Harness.h"
#include "plantdb/PlantDb.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <sqlite3.h>

using novra::db::Query;
using namespace novra::est03;

using est03_bench::bestOf;

namespace {


long long walk(Query &q)
{
    long long n = 0;
    for (q.first(); !q.eof(); q.next())
        ++n;
    return n;
}

// Prints the grouping's report to `pdf`.
void printReport(est03_test::Est03Harness &h, int grouping, const QString &pdf)
{
    est03_bench::Est03BenchReport b = est03_bench::buildReport(h, grouping);
    b.report->deviceType = novra::report::DeviceType::PdfFile;
    b.report->pdfFileName = pdf;
    b.report->print();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int stock = args.size() > 1 ? args[1].toInt() : 1000000;
    const QString path = args.size() > 2 ? args[2] : QStringLiteral("/tmp/novra-est03-report-%1.db").arg(stock);
    novra::plantdb::DemoOptions options;
    options.stockLabels = stock;
    return est03_bench::runOnPlant(path, options, [&] {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("est03.pdf"));

        std::printf("%-28s %10s %10s %10s %7s %8s\n", "report", "rows", "stmt ms", "report ms", "ratio", "pdf MB");
        for (const int grouping : {0, 4, 14}) {
            est03_test::Est03Harness h;
            h.run.f.cmbQuebra = grouping;
            h.run.f.rgTipoRelatorio = 1;
            long long rows = 0;
            const double stmt = bestOf(2, [&] { rows = walk(h.openMain()); });
            const double rep = bestOf(2, [&] { printReport(h, grouping, pdf); });
            std::printf("synthetic, grouping %-8d %10lld %10.0f %10.0f %7.2f %8.1f\n", grouping, rows, stmt, rep, rep / stmt,
                        QFileInfo(pdf).size() / 1e6);
        }

        est03_test::Est03Harness h;
        h.run.f.cmbQuebra = 0;
        h.run.f.rgTipoRelatorio = 0;
        long long labels = 0;
        const double stmts = bestOf(1, [&] {
            Query &m = h.openMain();
            labels = 0;
            for (m.first(); !m.eof(); m.next())
                labels += walk(h.openDetail(QStringLiteral("Q_LinhaAna")));
        });
        const double rep = bestOf(1, [&] { printReport(h, 0, pdf); });
        std::printf("analytic, grouping 0 %18lld %10.0f %10.0f %7.2f %8.1f\n", labels, stmts, rep, rep / stmts, QFileInfo(pdf).size() / 1e6);
        std::printf("(rows: main rows, or labels listed; ratio: report over statements alone, which include walking the rows)\n");
    });
}
