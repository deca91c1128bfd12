// Renders a synthetic banded report to PDF with the engine, and the same
// drawing directly with QPainter on QPdfWriter as the baseline; measures
// the time to the first preview page and the peak memory of each phase.
//
// Two reports:
//   report_bench [rows] [outdir]             stock list: groups, sums, a
//                                            short label list per group
//   report_bench analytic [labels] [outdir]  analytic stock: every label
//                                            under its product, in four
//                                            sub-report columns, page N of M
//   QT_QPA_PLATFORM=offscreen ./report_bench analytic 1000000 /tmp
//
// Find in the preview, on the analytic report (1,000,000 labels: about
// 3,300 pages), through the preview window's find bar:
//   QT_QPA_PLATFORM=offscreen ./report_bench find [labels]
#include "PeakMemory.h"
#include "forms/F_Preview.h"
#include "forms/preview/FindBar.h"
#include "forms/preview/PageViewer.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/MemoryPipeline.h"
#include "platform/report/PagePainter.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/Report.h"
#include "platform/report/ScreenDevice.h"
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <cstring>
#include <vector>
#include <fstream>
#include <string>

using namespace novra::report;
using novra::db::Variant;

namespace {

// GRUPO is i / kRowsPerGroup, so every 40 consecutive rows form one group. kRow is the detail
// height in mm. The engine report and the baseline share these constants, so both lay out the same
// pages.
constexpr int kRowsPerGroup = 40;
constexpr int kLabelsPerGroup = 8;
constexpr double kRow = 4.5;

using novra::bench::peakKb;
using novra::bench::resetPeak;
using novra::bench::statusKb;

// Rows: GRUPO, PRODUTO, CAIXAS, PESO. The label pipeline is filled per group.
struct Data {
    // Row i holds GRUPO i/40, PRODUTO i%97, CAIXAS i%13 and PESO (i%1000)*1.375. For example, row
    // 83 gives group 2, "PRODUTO 83", 5 boxes and 114.125.
    MemoryPipeline rows{{QStringLiteral("GRUPO"), QStringLiteral("PRODUTO"), QStringLiteral("CAIXAS"), QStringLiteral("PESO")}};
    // This pipeline stays empty until the group footer's beforePrint fills it for the group being
    // printed.
    MemoryPipeline labels{{QStringLiteral("NUMERO_CAIXA")}};
    explicit Data(int n)
    {
        for (int i = 0; i < n; ++i)
            rows.addRow({Variant::int32(i / kRowsPerGroup), Variant::text(QStringLiteral("PRODUTO %1").arg(i % 97)),
                         Variant::int32(i % 13), Variant::dbl((i % 1000) * 1.375)});
    }
};

FontStyle font(double pt, bool bold = false)
{
    FontStyle f;
    f.pointSize = pt;
    f.bold = bold;
    return f;
}

// A bold, right-aligned sum of field over the rows of group g.
void groupSum(Band &band, const char *name, const char *field, const QRectF &rect, Group &g, const char *format)
{
    auto &c = band.add<DBCalc>(QString::fromLatin1(name), rect);
    c.dataField = QString::fromLatin1(field);
    c.resetGroup = &g;
    c.displayFormat = QString::fromLatin1(format);
    c.align = HAlign::Right;
    c.font = font(8, true);
}

// printDateTime is fixed so that the page footer prints the same "05/03/2024 09:05" that the
// baseline draws as a literal.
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
    // dynamicHeight lets the 6 mm footer grow to hold the sub-report's label lines below the sums.
    gf.dynamicHeight = true;
    groupSum(gf, "sc", "CAIXAS", {70, 0, 25, 4}, g, "#,0;-#,0");
    groupSum(gf, "sw", "PESO", {100, 0, 30, 4}, g, "#,0.000;-#,0.000");
    // The four column positions are the same x values that the baseline uses for its label
    // columns.
    auto &sub = gf.add<SubReport>(QStringLiteral("labels"), {0, 5, 197, 4});
    sub.columnPositionsMm = {6.35, 55.674, 104.999, 154.323};
    sub.report().pipeline = &data.labels;
    sub.report().detail().heightMm = 4;
    sub.report().detail().add<DBText>(QStringLiteral("cx"), {0, 0, 45, 4}).dataField = QStringLiteral("NUMERO_CAIXA");
    // The sub-report has nothing of its own to read, so this callback refills its pipeline before
    // each group footer. It takes the current GRUPO from the rows pipeline and adds grp*100 +
    // 0..7; group 3 gets 300 to 307.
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
    // No resetGroup is set here, so this sum runs over every row of the report, unlike the group
    // sums.
    auto &tot = r.summary().add<DBCalc>(QStringLiteral("tot"), {100, 0, 30, 4});
    r.summary().heightMm = 5;
    tot.dataField = QStringLiteral("PESO");
    tot.displayFormat = QStringLiteral("#,0.000;-#,0.000");
    tot.align = HAlign::Right;
}

// The same page drawn directly: same texts, fonts, lines and positions.
int baseline(const QString &file, int n)
{
    // The writer works at 600 dpi, so there are 600/25.4 ≈ 23.6 device pixels per mm. Scaling by
    // px/100 makes one drawing unit a hundredth of a millimetre, which is why every mm value below
    // is multiplied by 100.
    QPdfWriter writer(file);
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter p(&writer);
    const double px = writer.resolution() / 25.4;
    p.scale(px / 100, px / 100);
    auto fnt = [](double pt, bool bold) {
        QFont f(QStringLiteral("Liberation Sans"));
        // The point size becomes hundredths of a mm. For 8 pt: 8*25.4/72 ≈ 2.822 mm, which gives
        // pixel size 282.
        f.setPixelSize(int(pt * 25.4 / 72 * 100 + 0.5));
        f.setBold(bold);
        return f;
    };
    const QFont title = fnt(12, true), normal = fnt(8, false), bold9 = fnt(9, true), bold8 = fnt(8, true);
    // The margins are 6.35 mm. bottom = 297 - 6.35 - 7 = 283.65 mm, the top of the 7 mm page
    // footer, which content must not pass.
    const double left = 6.35, top = 6.35, bottom = 297 - 6.35 - 7;
    const novra::db::FormatSettings &fs = novra::db::FormatSettings::current();
    auto text = [&](double x, double y, double w, double h, const QString &s, int align = Qt::AlignLeft) {
        p.drawText(QRectF(x * 100, y * 100, w * 100, h * 100), align | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, s);
    };
    auto line = [&](double x1, double y1, double x2) {
        QPen pen(Qt::black);
        // A width of 25 units is a 0.25 mm line in the scaled coordinates.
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
    // If the next h mm would pass bottom, this closes the page with its footer, starts a new page
    // and draws the header, which resets y to top + 14.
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
    // g runs while g*40 < n. For n = 100 that gives groups 0, 1 and 2, the last one with rows
    // 80–99 only.
    for (int g = 0; g * kRowsPerGroup < n; ++g) {
        // This asks for room for the 6 mm group header and one detail row, so that a header is
        // never left alone at the foot of a page.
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
        // Labels go four to a line. Room is checked before the first label of each line, and y
        // advances after the fourth, so 8 labels take two 4 mm lines.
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
    // The returned page count is printed by runStock beside the engine's count for comparison.
    return page;
}

// Time to the first preview page: generation of page 1 plus drawing it at
// screen resolution, as the viewer does.
double firstPreviewPageMs(Report &r)
{
    // ScreenDevice reports each new page through pageAdded with the running count. At count 1 the
    // handler paints page 0 onto an A4 image at 96 dpi (793×1122 pixels) and takes the time. It
    // then cancels further generation and quits the local loop, so the time covers one page's
    // generation plus one screen paint.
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
    return firstMs;
}

// Time and peak memory of one phase.
struct Phase {
    double ms;
    long peakKb;
};

// resetPeak runs before the work, so peakKb afterwards is the peak of this phase alone when the
// kernel allows it. Its result is not checked here; runAnalytic checks it once.
template <class F> Phase measure(F &&run)
{
    resetPeak();
    QElapsedTimer t;
    t.start();
    run();
    return {t.nsecsElapsed() / 1e6, peakKb()};
}

// ---- analytic stock: every label under its product ----------------------

constexpr double kLabelLine = 3.4;
constexpr int kProductsPerLine = 100;   // products per production line (group)
const double kColumns[] = {6.35, 55.674, 104.999, 154.323};

// Labels per product: the first holds 40,000 (a product with a large
// stock), the rest share what is left, a few hundred each.
std::vector<int> labelCounts(int labels)
{
    std::vector<int> counts;
    int left = labels;
    const int first = std::min(left, 40000);
    counts.push_back(first);
    left -= first;
    for (int i = 1; left > 0; ++i) {
        const int n = std::min(left, 300 + (i * 37) % 341);
        counts.push_back(n);
        left -= n;
    }
    return counts;
}

QString labelDate(int label) { return QStringLiteral("%1/11/2026").arg(1 + label % 28, 2, 10, QLatin1Char('0')); }
QString productName(int p) { return QStringLiteral("PRODUTO ACABADO %1 - CORTE BOVINO RESFRIADO EMBALADO A VACUO").arg(p); }

// Rows: LINHA, CODIGO, DESCRICAO, CAIXAS, PESO; the label list of a product
// is loaded by the detail event, as the analytic report re-opens its query.
struct Analytic {
    std::vector<int> counts;
    std::vector<int> firstLabel;
    MemoryPipeline products{{QStringLiteral("LINHA"), QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"),
                             QStringLiteral("CAIXAS"), QStringLiteral("PESO")}};
    MemoryPipeline labels{{QStringLiteral("DATA_PRODUCAO"), QStringLiteral("NUMERO_CAIXA")}};
    // These event counters let runAnalytic check that a PDF print ran each report, product and
    // label event once.
    long long detailEvents = 0;
    long long labelEvents = 0;
    int reportEvents = 0;

    // firstLabel[p] is the sum of the counts before p, so labels are numbered 0..n-1 across the
    // products in order. Product p gets code 1000+p and weight count*18.25.
    explicit Analytic(int n) : counts(labelCounts(n))
    {
        int label = 0;
        for (int p = 0; p < int(counts.size()); ++p) {
            firstLabel.push_back(label);
            label += counts[size_t(p)];
            products.addRow({Variant::int32(p / kProductsPerLine), Variant::int32(1000 + p), Variant::text(productName(p)),
                             Variant::int32(counts[size_t(p)]), Variant::dbl(counts[size_t(p)] * 18.25)});
        }
    }
};

// The report is named and titled as the analytic stock report. Its date is fixed so that the
// footer matches the literal "16/12/2026 09:05" that analyticBaseline draws.
void buildAnalytic(Report &r, Analytic &a)
{
    r.name = QStringLiteral("ppReport_Linha");
    r.pipeline = &a.products;
    r.printDateTime = QDateTime(QDate(2026, 12, 16), QTime(9, 5));
    r.beforePrint = [&a](Report &) { ++a.reportEvents; };
    Band &ph = r.pageHeader();
    ph.heightMm = 14;
    auto &t = ph.add<Label>(QStringLiteral("titulo"), {0, 0, 150, 7});
    t.caption = QStringLiteral("Estoque Físico por Linha de Produto (Analítico)");
    t.font = font(12, true);
    ph.add<Label>(QStringLiteral("form"), {170, 0, 27, 5}).caption = QStringLiteral("EST03");
    ph.add<Line>(QStringLiteral("l1"), {0, 12, 197.3, 1});

    Group &g = r.addGroup(QStringLiteral("ppGroup1"), QStringLiteral("LINHA"));
    g.header().heightMm = 6;
    auto &gh = g.header().add<DBText>(QStringLiteral("linha"), {0, 0, 60, 5});
    gh.dataField = QStringLiteral("LINHA");
    // The format "Linha 0" prints the line number after the word "Linha", the same text the
    // baseline draws with "Linha %1".
    gh.displayFormat = QStringLiteral("Linha 0");
    gh.font = font(9, true);

    Band &d = r.detail();
    d.heightMm = 9;
    // dynamicHeight lets the 9 mm detail grow to hold the product's whole label list, which can
    // span many pages for the first product.
    d.dynamicHeight = true;
    d.add<DBText>(QStringLiteral("cod"), {0, 0, 15, 4}).dataField = QStringLiteral("CODIGO");
    d.add<DBText>(QStringLiteral("desc"), {15, 0, 90, 4}).dataField = QStringLiteral("DESCRICAO");   // longer than its box
    auto &cx = d.add<DBText>(QStringLiteral("cx"), {110, 0, 30, 4});
    cx.dataField = QStringLiteral("CAIXAS");
    cx.displayFormat = QStringLiteral("#,0;-#,0");
    cx.align = HAlign::Right;
    auto &kg = d.add<DBText>(QStringLiteral("kg"), {145, 0, 50, 4});
    kg.dataField = QStringLiteral("PESO");
    kg.displayFormat = QStringLiteral("#,0.000;-#,0.000");
    kg.align = HAlign::Right;
    auto &list = d.add<SubReport>(QStringLiteral("ppSRL"), {0, 5, 197, 4});
    list.columnPositionsMm.assign(std::begin(kColumns), std::end(kColumns));
    // This width equals the spacing between consecutive kColumns entries, so the four columns tile
    // the 197 mm band.
    list.columnWidthMm = 49.325;
    list.report().pipeline = &a.labels;
    Band &ld = list.report().detail();
    ld.heightMm = kLabelLine;
    auto &date = ld.add<DBText>(QStringLiteral("prod"), {0, 0, 18, kLabelLine});
    date.dataField = QStringLiteral("DATA_PRODUCAO");
    date.font = font(7);
    auto &box = ld.add<DBText>(QStringLiteral("etq"), {20, 0, 25, kLabelLine});
    box.dataField = QStringLiteral("NUMERO_CAIXA");
    box.font = font(7);
    ld.beforePrint = [&a](Band &) { ++a.labelEvents; };
    // The product is recovered from CODIGO - 1000, and the label pipeline is refilled with that
    // product's labels. Each label gets date labelDate(label) and box 10000000 + label. With
    // 41,000 labels, product 1 gets labels 40000–40336, and label 40000 is dated "17/11/2026"
    // (40000 % 28 = 16).
    d.beforePrint = [&a](Band &) {
        ++a.detailEvents;
        const int p = a.products.value(QStringLiteral("CODIGO")).toInt32() - 1000;
        a.labels.clearRows();
        for (int i = 0; i < a.counts[size_t(p)]; ++i) {
            const int label = a.firstLabel[size_t(p)] + i;
            a.labels.addRow({Variant::text(labelDate(label)), Variant::int32(10000000 + label)});
        }
    };

    Band &gf = g.footer();
    gf.heightMm = 6;
    groupSum(gf, "sc", "CAIXAS", {110, 1, 30, 4}, g, "#,0;-#,0");
    groupSum(gf, "sw", "PESO", {145, 1, 50, 4}, g, "#,0.000;-#,0.000");

    Band &pf = r.pageFooter();
    pf.heightMm = 7;
    pf.add<Line>(QStringLiteral("l2"), {0, 0, 197.3, 1});
    auto &when = pf.add<SystemVariable>(QStringLiteral("when"), {0, 1, 50, 4});
    when.displayFormat = QStringLiteral("dd/mm/yyyy hh:nn");
    auto &pag = pf.add<SystemVariable>(QStringLiteral("pag"), {147, 1, 50, 4});
    // "Page N of M" needs the total page count. %1 takes the page number and %2 the total.
    pag.variable = SystemVariableKind::PageNOfM;
    pag.pageTemplate = QStringLiteral("Página %1 de %2");
    pag.align = HAlign::Right;
}

// The same pages drawn directly: same texts, fonts, lines and positions; the
// page count comes from a first pass that only counts.
int analyticBaseline(const QString &file, const Analytic &a)
{
    // pass walks the same layout twice. With null painter and writer it only counts pages, which
    // gives the total that the footer's "Página N de M" needs on the drawing pass.
    const double left = 6.35, top = 6.35, bottom = 297 - 6.35 - 7;
    const int products = int(a.counts.size());
    // pass(draw): walks the layout; draws when a painter is given.
    auto pass = [&](QPainter *p, QPdfWriter *writer, int total) {
        auto fnt = [](double pt, bool bold) {
            QFont f(QStringLiteral("Liberation Sans"));
            f.setPixelSize(int(pt * 25.4 / 72 * 100 + 0.5));
            f.setBold(bold);
            return f;
        };
        const QFont title = fnt(12, true), normal = fnt(8, false), small = fnt(7, false), bold9 = fnt(9, true), bold8 = fnt(8, true);
        const novra::db::FormatSettings &fs = novra::db::FormatSettings::current();
        auto text = [&](double x, double y, double w, double h, const QString &s, int align = Qt::AlignLeft) {
            if (p)
                p->drawText(QRectF(x * 100, y * 100, w * 100, h * 100), align | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, s);
        };
        auto line = [&](double x1, double y1, double x2) {
            if (!p)
                return;
            QPen pen(Qt::black);
            pen.setWidthF(25);
            p->setPen(pen);
            p->drawLine(QPointF(x1 * 100, y1 * 100), QPointF(x2 * 100, y1 * 100));
            p->setPen(Qt::black);
        };
        auto setFont = [&](const QFont &f) {
            if (p)
                p->setFont(f);
        };
        int page = 1;
        double y = 0;
        auto header = [&] {
            setFont(title);
            text(left, top, 150, 7, QStringLiteral("Estoque Físico por Linha de Produto (Analítico)"));
            text(left + 170, top, 27, 5, QStringLiteral("EST03"));
            line(left, top + 12, left + 197.3);
            y = top + 14;
        };
        auto footer = [&] {
            const double fy = 297 - 6.35 - 7;
            line(left, fy, left + 197.3);
            setFont(normal);
            text(left, fy + 1, 50, 4, QStringLiteral("16/12/2026 09:05"));
            text(left + 147, fy + 1, 50, 4, QStringLiteral("Página %1 de %2").arg(page).arg(total), Qt::AlignRight);
        };
        // In the counting pass writer is null, so no page is started, but page still counts up as
        // the drawing pass will.
        auto room = [&](double h) {
            if (y + h > bottom) {
                footer();
                if (writer)
                    writer->newPage();
                ++page;
                header();
            }
        };
        header();
        // Each line holds up to 100 products. room(6 + 5) keeps the line header together with its
        // first product row.
        for (int first = 0; first < products; first += kProductsPerLine) {
            room(6 + 5);
            setFont(bold9);
            text(left, y, 60, 5, QStringLiteral("Linha %1").arg(first / kProductsPerLine));
            y += 6;
            long long cx = 0;
            double kg = 0;
            for (int pr = first; pr < std::min(products, first + kProductsPerLine); ++pr) {
                const int n = a.counts[size_t(pr)];
                room(5);
                setFont(normal);
                text(left, y, 15, 4, QString::number(1000 + pr));
                text(left + 15, y, 90, 4, productName(pr));
                text(left + 110, y, 30, 4, formatNumber(n, QStringLiteral("#,0;-#,0"), fs), Qt::AlignRight);
                text(left + 145, y, 50, 4, formatNumber(n * 18.25, QStringLiteral("#,0.000;-#,0.000"), fs), Qt::AlignRight);
                y += 5;
                cx += n;
                kg += n * 18.25;
                setFont(small);
                // Room is checked before each line of four labels. y advances after the fourth
                // label or after the product's last one, so a partial line still takes its 3.4 mm.
                // For n = 6, labels 0–3 fill one line and labels 4–5 the next.
                for (int k = 0; k < n; ++k) {
                    if (k % 4 == 0)
                        room(kLabelLine);
                    const int label = a.firstLabel[size_t(pr)] + k;
                    const double x = kColumns[k % 4];
                    text(x, y, 18, kLabelLine, labelDate(label));
                    text(x + 20, y, 25, kLabelLine, QString::number(10000000 + label));
                    if (k % 4 == 3 || k == n - 1)
                        y += kLabelLine;
                }
            }
            room(6);
            setFont(bold8);
            // The sums are drawn 1 mm down, matching the engine footer's boxes at y = 1.
            text(left + 110, y + 1, 30, 4, formatNumber(double(cx), QStringLiteral("#,0;-#,0"), fs), Qt::AlignRight);
            text(left + 145, y + 1, 50, 4, formatNumber(kg, QStringLiteral("#,0.000;-#,0.000"), fs), Qt::AlignRight);
            y += 6;
        }
        footer();
        return page;
    };
    // The page count from the counting pass becomes the M of every footer in the drawing pass.
    const int total = pass(nullptr, nullptr, 0);
    QPdfWriter writer(file);
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter p(&writer);
    const double px = writer.resolution() / 25.4;
    p.scale(px / 100, px / 100);
    const int pages = pass(&p, &writer, total);
    p.end();
    return pages;
}

int runAnalytic(int labels, const QString &out)
{
    Analytic data(labels);
    std::printf("analytic: %d labels under %d products\n", labels, int(data.counts.size()));

    // First preview page: the first product alone lists 40,000 labels.
    {
        Report r;
        buildAnalytic(r, data);
        std::printf("first preview page: %.1f ms (target < 500)\n", firstPreviewPageMs(r));
    }

    // The result tells whether the kernel reset the peak. When it did not, every phase's peak is
    // the process-wide peak so far, and the printout says so.
    const bool peaksPerPhase = resetPeak();
    int basePages = 0;
    const Phase base = measure([&] { basePages = analyticBaseline(out + QStringLiteral("/bench-analytic-baseline.pdf"), data); });

    // The counters also ran while the first preview page was built, so they are zeroed here to
    // count only the PDF print.
    data.detailEvents = data.labelEvents = data.reportEvents = 0;
    int enginePages = 0;
    const Phase engine = measure([&] {
        Report r;
        buildAnalytic(r, data);
        enginePages = PdfDevice::print(r, out + QStringLiteral("/bench-analytic-engine.pdf"));
    });
    // One generation means exactly one report event, one detail event per product and one label
    // event per label. Any higher count means the print ran those events more than once.
    const bool onePass = data.reportEvents == 1 && data.detailEvents == int(data.counts.size()) && data.labelEvents == labels;
    const int reportEvents = data.reportEvents;
    const long long detailEvents = data.detailEvents, labelEvents = data.labelEvents;

    int screenPages = 0;
    double storedMb = 0;
    bool spilled = false;
    // generateAll keeps every page for the viewer. encodedBytes and spilled show how much was kept
    // and whether it went to a temporary file.
    const Phase screen = measure([&] {
        Report sr;
        buildAnalytic(sr, data);
        ScreenDevice dev(sr);
        dev.generateAll();
        screenPages = dev.pageCount();
        storedMb = dev.pages().encodedBytes() / 1048576.0;
        spilled = dev.pages().spilled();
    });

    std::printf("peaks per phase: %s\n", peaksPerPhase ? "yes" : "no (process-wide)");
    std::printf("baseline: %d pages, %.0f ms, peak %.1f MB\n", basePages, base.ms, base.peakKb / 1024.0);
    std::printf("engine:   %d pages, %.0f ms, peak %.1f MB (target < 200)\n", enginePages, engine.ms, engine.peakKb / 1024.0);
    std::printf("engine / baseline: %.2f (target <= 1.5)\n", engine.ms / base.ms);
    std::printf("one generation: %s (report events %d, product rows %lld of %d, label lines %lld of %d)\n",
                onePass ? "yes" : "NO", reportEvents, detailEvents, int(data.counts.size()), labelEvents, labels);
    std::printf("screen:   %d pages kept (%.1f MB encoded, %s), %.0f ms, peak %.1f MB\n", screenPages, storedMb,
                spilled ? "in a temporary file" : "in memory", screen.ms, screen.peakKb / 1024.0);
    return 0;
}

// ---- find in the preview ---------------------------------------------------

using novra::forms::PageSearch;
using novra::forms::TF_Preview;

// The longest time the event loop went without running, while `busy` holds.
struct LoopWatch {
    // A zero-interval timer fires each time the event loop runs. Each tick measures the time since
    // the previous tick and keeps the largest gap seen while busy() holds, then restarts the
    // clock.
    QTimer tick;
    QElapsedTimer since;
    double longestMs = 0;
    explicit LoopWatch(const std::function<bool()> &busy)
    {
        tick.setInterval(0);
        QObject::connect(&tick, &QTimer::timeout, [this, busy] {
            if (busy())
                longestMs = std::max(longestMs, since.nsecsElapsed() / 1e6);
            since.restart();
        });
        since.start();
        tick.start();
    }
};

struct FindTimes {
    // All times are in ms from the moment the query is typed; -1 means the event never happened.
    double firstShownMs = -1;   // the first match's page on screen, marked
    double lastShownMs = -1;    // the last occurrence on screen (Shift+Enter from the first)
    double countMs = -1;        // every page searched
    int found = 0;
    int firstPage = 0;
    int lastPage = 0;
    double longestWaitMs = 0;   // the longest the window went unanswered meanwhile
};

// Types `query` in the find bar and waits until every page is searched. As
// soon as the first match shows, Shift+Enter asks for the last occurrence.
FindTimes timeFind(TF_Preview &w, const QString &query)
{
    // This is the find bar's search object, whose currentChanged, found, complete and previous
    // drive the timing below.
    PageSearch &search = w.Pnl_Localiza->search();
    FindTimes t;
    QElapsedTimer clock;
    // After the find bar's own handler: the viewer already shows the match.
    QMetaObject::Connection shown = QObject::connect(&search, &PageSearch::currentChanged, [&] {
        w.ppViewer1->viewport()->repaint();
        if (t.firstShownMs < 0 && search.current() >= 0) {
            t.firstShownMs = clock.nsecsElapsed() / 1e6;
            t.firstPage = w.ppViewer1->absolutePageNo();
            // Back from the first: the last occurrence, once it is known.
            QTimer::singleShot(0, [&search] { search.previous(); });
        } else if (t.firstShownMs >= 0 && t.lastShownMs < 0 && search.complete() && search.current() == search.found() - 1) {
            t.lastShownMs = clock.nsecsElapsed() / 1e6;
            t.lastPage = w.ppViewer1->absolutePageNo();
        }
    });
    // busy holds while the search is running and not yet complete, so gaps outside the search are
    // ignored.
    LoopWatch watch([&] { return search.active() && !search.complete(); });
    w.Pnl_Localiza->openBar();
    clock.start();
    w.Pnl_Localiza->edtLocaliza->setText(query);
    // The loop runs until every page is searched and, when there is more than one match, until the
    // last one is shown. Each pass processes events for at most 50 ms, and the loop gives up after
    // 600,000 ms (ten minutes).
    while (!search.complete() || (t.found > 1 && t.lastShownMs < 0)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (search.complete() && t.countMs < 0) {
            t.countMs = clock.nsecsElapsed() / 1e6;
            t.found = search.found();
        }
        if (clock.elapsed() > 600000)
            break;
    }
    // The handler captures t, clock and search by reference, so it is disconnected before they go
    // out of scope.
    QObject::disconnect(shown);
    t.longestWaitMs = watch.longestMs;
    return t;
}

void printFind(const char *what, const QString &query, const FindTimes &t)
{
    std::printf("%s \"%s\": %d matches; first (page %d) shown after %.1f ms (target < 200 when on an early page); "
                "full count after %.0f ms; last (page %d) shown after %.0f ms; window waited at most %.1f ms\n",
                what, query.toUtf8().constData(), t.found, t.firstPage, t.firstShownMs, t.countMs, t.lastPage,
                t.lastShownMs, t.longestWaitMs);
}

int runFind(int labels)
{
    Analytic data(labels);
    std::printf("find: analytic report, %d labels under %d products\n", labels, int(data.counts.size()));
    // On every page's title: the first on page 1, the last on the last page.
    const QString everyPage = QStringLiteral("analitico");
    // The last label printed: only on the last page.
    const QString lastLabel = QString::number(10000000 + labels - 1);

    // A report already generated.
    {
        Report r;
        buildAnalytic(r, data);
        TF_Preview w;
        // This runs from the event loop. It waits until the preview has a screen device, Executed
        // is set and generation has stopped, so both searches run on a report whose pages all
        // exist.
        QTimer::singleShot(0, &w, [&] {
            QElapsedTimer gen;
            gen.start();
            while (!(w.screenDevice() && w.Executed && !w.screenDevice()->running()))
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            std::printf("generated: %d pages in %.0f ms (%.1f MB kept, %s)\n", w.screenDevice()->pageCount(),
                        gen.nsecsElapsed() / 1e6, w.screenDevice()->pages().encodedBytes() / 1048576.0,
                        w.screenDevice()->pages().spilled() ? "in a temporary file" : "in memory");
            printFind("generated report,", everyPage, timeFind(w, everyPage));
            // The viewer is moved back to page 1 so the second search starts from the same place
            // as the first.
            w.ppViewer1->firstPage();
            printFind("generated report,", lastLabel, timeFind(w, lastLabel));
            w.close();
        });
        w.Execute(r);
    }

    // A report still generating: the search follows the pages as they come.
    {
        Report r;
        buildAnalytic(r, data);
        TF_Preview w;
        QTimer::singleShot(0, &w, [&] {
            // Here the wait is only for the first page, so the search starts while later pages are
            // still being generated. The finished handler prints when generation ends relative to
            // the search.
            while (!(w.screenDevice() && w.screenDevice()->pageCount() > 0))
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QElapsedTimer gen;
            gen.start();
            QObject::connect(w.screenDevice(), &ScreenDevice::finished,
                             [&] { std::printf("while generating: the report finished after %.0f ms\n", gen.nsecsElapsed() / 1e6); });
            printFind("while generating,", everyPage, timeFind(w, everyPage));
            w.close();
        });
        w.Execute(r);
    }
    return 0;
}

// dataKb is the peak after building the rows, before any report work, so it shows what the data
// alone costs.
int runStock(int rows, const QString &out)
{
    std::printf("rows: %d\n", rows);

    Data data(rows);
    const long dataKb = peakKb();

    // Time to the first preview page.
    {
        Report r(QStringLiteral("bench"));
        buildReport(r, data);
        std::printf("first preview page: %.1f ms\n", firstPreviewPageMs(r));
    }

    // The baseline, engine and screen phases run one after another, each after its own resetPeak,
    // so their peaks can be told apart when the kernel allows resets.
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

} // namespace

// The arguments are "find [labels]", "analytic [labels] [outdir]" or "[rows] [outdir]". The
// defaults are 1,000,000 labels, 250,000 rows and the system temp directory. std::atoi turns a
// non-numeric count into 0.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "find") == 0)
        return runFind(argc > 2 ? std::atoi(argv[2]) : 1000000);
    if (argc > 1 && std::strcmp(argv[1], "analytic") == 0) {
        const int labels = argc > 2 ? std::atoi(argv[2]) : 1000000;
        const QString out = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QDir::tempPath();
        return runAnalytic(labels, out);
    }
    const int rows = argc > 1 ? std::atoi(argv[1]) : 250000;
    const QString out = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::tempPath();
    return runStock(rows, out);
}
