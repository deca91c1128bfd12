// Renders a synthetic banded report (groups, sums, a four-column label
// sub-report) to PDF with the engine, and the same drawing directly with
// QPainter on QPdfWriter as the baseline; measures the time to the first
// preview page and the peak memory of each phase.
//
//   report_bench [rows] [outdir]
//   QT_QPA_PLATFORM=offscreen ./report_bench 250000 /tmp
#include "platform/report/DisplayFormat.h"
#include "platform/report/MemoryPipeline.h"
#include "platform/report/PagePainter.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/Report.h"
#include "platform/report/ScreenDevice.h"
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <string>

using namespace novra::report;
using novra::db::Variant;

namespace {

constexpr int kRowsPerGroup = 40;
constexpr int kLabelsPerGroup = 8;
constexpr double kRow = 4.5;

long statusKb(const char *key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string k(key);
    while (std::getline(in, line))
        if (line.rfind(k, 0) == 0)
            return std::stol(line.substr(k.size()));
    return -1;
}

long peakKb() { return statusKb("VmHWM:"); }

// Starts the peak over from the current resident size; false when the
// kernel refuses (the peaks printed are then the process-wide peak).
bool resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
    return peakKb() <= statusKb("VmRSS:") + 1024;
}

// Rows: GRUPO, PRODUTO, CAIXAS, PESO. The label pipeline is filled per group.
struct Data {
    MemoryPipeline rows{{QStringLiteral("GRUPO"), QStringLiteral("PRODUTO"), QStringLiteral("CAIXAS"), QStringLiteral("PESO")}};
    MemoryPipeline labels{{QStringLiteral("NUMERO_CAIXA")}};
    explicit Data(int n)
    {
        for (int i = 0; i < n; ++i)
            rows.addRow({Variant::int32(i / kRowsPerGroup), Variant::text(QStringLiteral("PRODUTO %1").arg(i % 97)),
                         Variant::int32(i % 13), Variant::dbl((i % 1000) * 1.375)});
    }
};

FontSpec font(double pt, bool bold = false)
{
    FontSpec f;
    f.pointSize = pt;
    f.bold = bold;
    return f;
}

void buildReport(Report &r, Data &data)
{
    r.pipeline = &data.rows;
    r.printDateTime = QDateTime(QDate(2024, 3, 5), QTime(9, 5));
    Band &ph = r.pageHeader();
    ph.heightMm = 14;
    auto &t = ph.add<Label>(QStringLiteral("titulo"), {0, 0, 150, 7});
    t.caption = QStringLiteral("Estoque Físico por Linha de Produto (Sintético)");
    t.font = font(12, true);
    ph.add<Line>(QStringLiteral("l1"), {0, 12, 197.3, 1});
    Group &g = r.addGroup(QStringLiteral("g"), QStringLiteral("GRUPO"));
    g.header().heightMm = 6;
    auto &gh = g.header().add<DBText>(QStringLiteral("gh"), {0, 0, 40, 5});
    gh.dataField = QStringLiteral("GRUPO");
    gh.font = font(9, true);
    Band &d = r.detail();
    d.heightMm = kRow;
    d.add<DBText>(QStringLiteral("p"), {0, 0, 60, 4}).dataField = QStringLiteral("PRODUTO");
    auto &c = d.add<DBText>(QStringLiteral("c"), {70, 0, 25, 4});
    c.dataField = QStringLiteral("CAIXAS");
    c.displayFormat = QStringLiteral("#,0;-#,0");
    c.align = HAlign::Right;
    auto &w = d.add<DBText>(QStringLiteral("w"), {100, 0, 30, 4});
    w.dataField = QStringLiteral("PESO");
    w.displayFormat = QStringLiteral("#,0.000;-#,0.000");
    w.align = HAlign::Right;
    Band &gf = g.footer();
    gf.heightMm = 6;
    gf.dynamicHeight = true;
    auto &sc = gf.add<DBCalc>(QStringLiteral("sc"), {70, 0, 25, 4});
    sc.dataField = QStringLiteral("CAIXAS");
    sc.resetGroup = &g;
    sc.displayFormat = QStringLiteral("#,0;-#,0");
    sc.align = HAlign::Right;
    sc.font = font(8, true);
    auto &sw = gf.add<DBCalc>(QStringLiteral("sw"), {100, 0, 30, 4});
    sw.dataField = QStringLiteral("PESO");
    sw.resetGroup = &g;
    sw.displayFormat = QStringLiteral("#,0.000;-#,0.000");
    sw.align = HAlign::Right;
    sw.font = font(8, true);
    auto &sub = gf.add<SubReport>(QStringLiteral("labels"), {0, 5, 197, 4});
    sub.columnPositionsMm = {6.35, 55.674, 104.999, 154.323};
    sub.report().pipeline = &data.labels;
    sub.report().detail().heightMm = 4;
    sub.report().detail().add<DBText>(QStringLiteral("cx"), {0, 0, 45, 4}).dataField = QStringLiteral("NUMERO_CAIXA");
    gf.beforePrint = [&data](Band &) {
        const int grp = data.rows.value(QStringLiteral("GRUPO")).toInt32();
        data.labels.clearRows();
        for (int i = 0; i < kLabelsPerGroup; ++i)
            data.labels.addRow({Variant::int32(grp * 100 + i)});
    };
    Band &pf = r.pageFooter();
    pf.heightMm = 7;
    pf.add<Line>(QStringLiteral("l2"), {0, 0, 197.3, 1});
    auto &when = pf.add<SystemVariable>(QStringLiteral("when"), {0, 1, 50, 4});
    when.displayFormat = QStringLiteral("dd/mm/yyyy hh:nn");
    pf.add<SystemVariable>(QStringLiteral("pag"), {170, 1, 27, 4}).variable = SystemVariableKind::PageNumber;
    auto &tot = r.summary().add<DBCalc>(QStringLiteral("tot"), {100, 0, 30, 4});
    r.summary().heightMm = 5;
    tot.dataField = QStringLiteral("PESO");
    tot.displayFormat = QStringLiteral("#,0.000;-#,0.000");
    tot.align = HAlign::Right;
}

// The same page drawn directly: same texts, fonts, lines and positions.
int baseline(const QString &file, int n)
{
    QPdfWriter writer(file);
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter p(&writer);
    const double px = writer.resolution() / 25.4;
    p.scale(px / 100, px / 100);
    auto fnt = [](double pt, bool bold) {
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPixelSize(int(pt * 25.4 / 72 * 100 + 0.5));
        f.setBold(bold);
        return f;
    };
    const QFont title = fnt(12, true), normal = fnt(8, false), bold9 = fnt(9, true), bold8 = fnt(8, true);
    const double left = 6.35, top = 6.35, bottom = 297 - 6.35 - 7;
    const novra::db::FormatSettings &fs = novra::db::FormatSettings::current();
    auto text = [&](double x, double y, double w, double h, const QString &s, int align = Qt::AlignLeft) {
        p.drawText(QRectF(x * 100, y * 100, w * 100, h * 100), align | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, s);
    };
    auto line = [&](double x1, double y1, double x2) {
        QPen pen(Qt::black);
        pen.setWidthF(25);
        p.setPen(pen);
        p.drawLine(QPointF(x1 * 100, y1 * 100), QPointF(x2 * 100, y1 * 100));
    };
    int page = 1;
    double y = 0;
    auto header = [&] {
        p.setFont(title);
        p.setPen(Qt::black);
        text(left, top, 150, 7, QStringLiteral("Estoque Físico por Linha de Produto (Sintético)"));
        line(left, top + 12, left + 197.3);
        y = top + 14;
    };
    auto footer = [&] {
        const double fy = 297 - 6.35 - 7;
        line(left, fy, left + 197.3);
        p.setFont(normal);
        text(left, fy + 1, 50, 4, QStringLiteral("05/03/2024 09:05"));
        text(left + 170, fy + 1, 27, 4, QString::number(page));
    };
    auto room = [&](double h) {
        if (y + h > bottom) {
            footer();
            writer.newPage();
            ++page;
            header();
        }
    };
    header();
    double total = 0;
    for (int g = 0; g * kRowsPerGroup < n; ++g) {
        room(6 + kRow);
        p.setFont(bold9);
        text(left, y, 40, 5, QString::number(g));
        y += 6;
        long long cx = 0;
        double w = 0;
        p.setFont(normal);
        for (int i = g * kRowsPerGroup; i < std::min(n, (g + 1) * kRowsPerGroup); ++i) {
            room(kRow);
            p.setFont(normal);
            const double peso = (i % 1000) * 1.375;
            text(left, y, 60, 4, QStringLiteral("PRODUTO %1").arg(i % 97));
            text(left + 70, y, 25, 4, formatNumber(i % 13, QStringLiteral("#,0;-#,0"), fs), Qt::AlignRight);
            text(left + 100, y, 30, 4, formatNumber(peso, QStringLiteral("#,0.000;-#,0.000"), fs), Qt::AlignRight);
            cx += i % 13;
            w += peso;
            y += kRow;
        }
        total += w;
        room(5);
        p.setFont(bold8);
        text(left + 70, y, 25, 4, formatNumber(double(cx), QStringLiteral("#,0;-#,0"), fs), Qt::AlignRight);
        text(left + 100, y, 30, 4, formatNumber(w, QStringLiteral("#,0.000;-#,0.000"), fs), Qt::AlignRight);
        y += 5;
        p.setFont(normal);
        const double cols[] = {6.35, 55.674, 104.999, 154.323};
        for (int k = 0; k < kLabelsPerGroup; ++k) {
            if (k % 4 == 0)
                room(4);
            text(cols[k % 4], y, 45, 4, QString::number(g * 100 + k));
            if (k % 4 == 3)
                y += 4;
        }
        y += 1;
    }
    room(5);
    text(left + 100, y, 30, 4, formatNumber(total, QStringLiteral("#,0.000;-#,0.000"), fs), Qt::AlignRight);
    footer();
    p.end();
    return page;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 250000;
    const QString out = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::tempPath();
    std::printf("rows: %d\n", rows);

    Data data(rows);
    const long dataKb = peakKb();

    // Time to the first preview page: generation of page 1 plus drawing it
    // at screen resolution, as the viewer does.
    {
        Report r(QStringLiteral("bench"));
        buildReport(r, data);
        ScreenDevice dev(r);
        QElapsedTimer t;
        QEventLoop loop;
        double firstMs = -1;
        QObject::connect(&dev, &ScreenDevice::pageAdded, [&](int count) {
            if (count != 1)
                return;
            QImage img(int(210 * 96 / 25.4), int(297 * 96 / 25.4), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::white);
            QPainter p(&img);
            paintPage(p, dev.page(0), 96 / 25.4);
            p.end();
            firstMs = t.nsecsElapsed() / 1e6;
            dev.cancel();
            loop.quit();
        });
        t.start();
        dev.start();
        loop.exec();
        std::printf("first preview page: %.1f ms\n", firstMs);
    }

    const bool peaksPerPhase = resetPeak();
    QElapsedTimer t;
    t.start();
    const int basePages = baseline(out + QStringLiteral("/bench-baseline.pdf"), rows);
    const double baseMs = t.nsecsElapsed() / 1e6;
    const long baseKb = peakKb();

    resetPeak();
    t.restart();
    Report r(QStringLiteral("bench"));
    buildReport(r, data);
    const int enginePages = PdfDevice::print(r, out + QStringLiteral("/bench-engine.pdf"));
    const double engineMs = t.nsecsElapsed() / 1e6;
    const long engineKb = peakKb();

    // The screen keeps every page for the viewer: the whole report in memory.
    resetPeak();
    t.restart();
    int screenPages = 0;
    {
        Report sr(QStringLiteral("bench"));
        buildReport(sr, data);
        ScreenDevice dev(sr);
        dev.generateAll();
        screenPages = dev.pageCount();
    }
    const double screenMs = t.nsecsElapsed() / 1e6;
    const long screenKb = peakKb();

    std::printf("peaks per phase: %s\n", peaksPerPhase ? "yes" : "no (process-wide)");
    std::printf("screen:   %d pages kept, %.0f ms, peak %.1f MB\n", screenPages, screenMs, screenKb / 1024.0);
    std::printf("baseline: %d pages, %.0f ms, peak %.1f MB (data alone %.1f MB)\n", basePages, baseMs, baseKb / 1024.0, dataKb / 1024.0);
    std::printf("engine:   %d pages, %.0f ms, peak %.1f MB\n", enginePages, engineMs, engineKb / 1024.0);
    std::printf("engine / baseline: %.2f\n", engineMs / baseMs);
    return 0;
}
