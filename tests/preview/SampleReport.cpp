/*
 * Builds the sample stock report in code: generated rows go into the in-memory pipeline, then the
 * page header, one group keyed on CAMARA with per-chamber sums, the detail band and a grand-total
 * summary are laid out. The label, field and sum helpers add one element to a band, set its look
 * and return it so callers can adjust it further. The report keeps a pointer to the struct's own
 * pipeline, which is declared first and so is built before the report. Hooks on the report and the
 * detail band count generations and detail rows for the tests.
 */
#include "SampleReport.h"

#include "platform/db/Variant.h"
#include "platform/report/Band.h"
#include "platform/report/Elements.h"
#include "platform/report/Group.h"

namespace preview_test {

using namespace novra::report;
using novra::db::Variant;

namespace {

// Twelve names taken in turn by i % 12, so with the default of 12 rows per group each group lists
// every product once.
const char *const kProducts[] = {
    "PICANHA BOVINA RESFRIADA", "ALCATRA COMPLETA", "CONTRA FILE", "FRALDINHA", "COSTELA JANELA",
    "MUSCULO TRASEIRO", "PATINHO", "COXAO MOLE", "COXAO DURO", "LAGARTO", "CUPIM", "ACEM",
};
// Chosen by group % 3, so the chamber names repeat every three groups.
const char *const kChambers[] = {"CAMARA 01 - CONGELADOS", "CAMARA 02 - RESFRIADOS", "CAMARA 03 - EXPEDICAO"};

Label &label(Band &band, const QString &name, const QString &caption, QRectF rect, bool bold = false,
             HAlign align = HAlign::Left, double points = 8)
{
    auto &l = band.add<Label>(name, rect);
    l.caption = caption;
    l.font.bold = bold;
    l.font.pointSize = points;
    l.align = align;
    return l;
}

DBText &field(Band &band, const QString &name, const QString &dataField, QRectF rect, HAlign align = HAlign::Left,
              const QString &format = {})
{
    auto &t = band.add<DBText>(name, rect);
    t.dataField = dataField;
    t.align = align;
    t.displayFormat = format;
    return t;
}

// A bold, right-aligned running sum.
void sum(Band &band, const QString &name, const QString &dataField, QRectF rect, Group *reset, const QString &format)
{
    auto &c = band.add<DBCalc>(name, rect);
    c.dataField = dataField;
    c.resetGroup = reset;
    c.align = HAlign::Right;
    c.font.bold = true;
    c.displayFormat = format;
}

} // namespace

SampleReport::SampleReport(int rows, int rowsPerGroup)
    : pipeline({QStringLiteral("CAMARA"), QStringLiteral("CODIGO"), QStringLiteral("PRODUTO"),
                QStringLiteral("CAIXAS"), QStringLiteral("PESO")})
{
    for (int i = 0; i < rows; ++i) {
        // The max keeps a zero or negative rowsPerGroup from dividing by zero; it is treated as
        // one row per group. With 12 per group, row 25 falls in group 2.
        const int group = i / std::max(1, rowsPerGroup);
        // The appended group + 1 keeps the CAMARA value unique per group even when the chamber
        // name repeats, e.g. row 25 gives "CAMARA 03 - EXPEDICAO / 3". CAIXAS stays within 10..99.
        // For row 5, PESO is 250.5 + 185 + 0.125 = 435.625.
        pipeline.addRow({Variant::text(QString::fromLatin1(kChambers[group % 3]) + QStringLiteral(" / ") + QString::number(group + 1)),
                         Variant::int32(1000 + i),
                         Variant::text(QString::fromLatin1(kProducts[i % 12])),
                         Variant::int32(10 + (i * 7) % 90),
                         Variant::dbl(250.5 + (i * 37) % 900 + (i % 4) * 0.125)});
    }
    report.pipeline = &pipeline;
    // A fixed print time keeps the header text the same on every run.
    report.printDateTime = QDateTime(QDate(2026, 12, 16), QTime(8, 30));
    report.beforePrint = [this](Report &) { ++beforePrintCalls; };

    Band &header = report.pageHeader();
    header.heightMm = 30;
    // Widths of 197.3 match the header rule and the summary line, so the frame spans the whole
    // printable width.
    auto &frame = header.add<Shape>(QStringLiteral("ppShape1"), QRectF(0, 0, 197.3, 17));
    frame.brushColor = QColor(235, 240, 248);
    label(header, QStringLiteral("ppTitulo"), QStringLiteral("EST03 - Estoque Físico de Produto Acabado"),
          QRectF(3, 2, 150, 7), true, HAlign::Left, 12);
    label(header, QStringLiteral("ppEmpresa"), QStringLiteral("Frigorífico Modelo Ltda. - Unidade 1"),
          QRectF(3, 10, 150, 5));
    auto &when = header.add<SystemVariable>(QStringLiteral("ppDataHora"), QRectF(140, 2, 55, 5));
    when.variable = SystemVariableKind::PrintDateTime;
    when.align = HAlign::Right;
    auto &page = header.add<SystemVariable>(QStringLiteral("ppPagina"), QRectF(140, 10, 55, 5));
    page.variable = SystemVariableKind::PageNOfM;
    page.pageTemplate = QStringLiteral("Página %1 de %2");
    page.align = HAlign::Right;
    label(header, QStringLiteral("ppLblCodigo"), QStringLiteral("Código"), QRectF(3, 22, 20, 5), true);
    label(header, QStringLiteral("ppLblProduto"), QStringLiteral("Produto"), QRectF(25, 22, 90, 5), true);
    label(header, QStringLiteral("ppLblCaixas"), QStringLiteral("Caixas"), QRectF(120, 22, 30, 5), true, HAlign::Right);
    label(header, QStringLiteral("ppLblPeso"), QStringLiteral("Peso (kg)"), QRectF(155, 22, 40, 5), true, HAlign::Right);
    auto &rule = header.add<Line>(QStringLiteral("ppLine1"), QRectF(0, 28, 197.3, 1));
    rule.penWidthMm = 0.4;

    Group &g = report.addGroup(QStringLiteral("ppGroup1"), QStringLiteral("CAMARA"));
    g.header().heightMm = 8;
    // field returns the new element, so it can be made bold in place.
    field(g.header(), QStringLiteral("ppCamara"), QStringLiteral("CAMARA"), QRectF(3, 2, 150, 5)).font.bold = true;
    g.footer().heightMm = 9;
    label(g.footer(), QStringLiteral("ppLblTotal"), QStringLiteral("Total da câmara"), QRectF(25, 2, 60, 5), true);
    // Resetting on this group restarts the sum at each chamber.
    sum(g.footer(), QStringLiteral("ppSomaCaixas"), QStringLiteral("CAIXAS"), QRectF(120, 2, 30, 5), &g,
        QStringLiteral("#,0"));
    sum(g.footer(), QStringLiteral("ppSomaPeso"), QStringLiteral("PESO"), QRectF(155, 2, 40, 5), &g,
        QStringLiteral("#,0.000;-#,0.000"));
    // Spans x 120 to 197, above both sum columns.
    g.footer().add<Line>(QStringLiteral("ppLine2"), QRectF(120, 0.5, 77, 1));

    Band &detail = report.detail();
    detail.heightMm = 5;
    field(detail, QStringLiteral("ppCodigo"), QStringLiteral("CODIGO"), QRectF(3, 0.5, 20, 4.5));
    field(detail, QStringLiteral("ppProduto"), QStringLiteral("PRODUTO"), QRectF(25, 0.5, 90, 4.5));
    field(detail, QStringLiteral("ppCaixas"), QStringLiteral("CAIXAS"), QRectF(120, 0.5, 30, 4.5), HAlign::Right,
          QStringLiteral("#,0"));
    field(detail, QStringLiteral("ppPeso"), QStringLiteral("PESO"), QRectF(155, 0.5, 40, 4.5), HAlign::Right,
          QStringLiteral("#,0.000;-#,0.000"));
    // The counter goes up before onDetail runs, so a row still counts when onDetail throws. The
    // index passed on runs across all generations and does not restart at zero.
    detail.beforePrint = [this](Band &) {
        const int row = detailPrints++;
        if (onDetail)
            onDetail(row);
    };

    Band &summary = report.summary();
    summary.heightMm = 10;
    summary.add<Line>(QStringLiteral("ppLine3"), QRectF(0, 1, 197.3, 1)).penWidthMm = 0.5;
    label(summary, QStringLiteral("ppLblGeral"), QStringLiteral("Total geral"), QRectF(25, 3, 60, 5), true);
    // With no reset group, this sum covers every row of the report.
    sum(summary, QStringLiteral("ppSomaGeral"), QStringLiteral("PESO"), QRectF(155, 3, 40, 5), nullptr,
        QStringLiteral("#,0.000;-#,0.000"));
}

} // namespace preview_test
