// The product layout: one block per product (or separation lot) with a row
// per production day; the header handler shows the SIF or the validity
// column and moves the day columns by grouping.
#include "Est03LayoutBuilders.h"

namespace novra::est03::parts {

namespace {

constexpr TotalRows kTotals{TotalRow::Group, TotalRow::Summary};

// Design positions are those of the plain grouping (no SIF, no validity);
// the handler moves the day columns to its own inch positions, each caption
// left of its narrower figure so both keep one right edge.
constexpr double kDiaWidth = 11.8;
constexpr double kDiaCaptionWidth = 19;

} // namespace

ColumnTable produtoTable(const ProdutoPlan &plan)
{
    const double diasProducao = inchesToMm(4.1287);
    const double diasValidade = inchesToMm(4.9976);
    const ColumnTable t(
        {
            Column::number(QStringLiteral("CAIXAS"), 20, 20, kCount).titled(QStringLiteral("Qtde Caixas")).summedIn(kTotals),
            Column::number(QStringLiteral("PESO"), 42, 24, kWeight).titled(QStringLiteral("Quilos")).summedIn(kTotals),
            Column::date(QStringLiteral("DATA_PRODUCAO"), 74, 20, kDate).titled(QStringLiteral("Dt. Produção")),
            Column::number(QStringLiteral("QTDE_DIAS"), inchesToMm(4.4126), kDiaWidth, kCount)
                .titled(plan.diasProducaoCaption)
                .headingAt(diasProducao, kDiaCaptionWidth)
                .named(produto::DiasProducao, produto::DiasProducaoCaption),
            Column::number(QStringLiteral("CODIGO_SIF"), inchesToMm(4.1353), 13, QString())
                .titled(QStringLiteral("SIF"))
                .named(produto::SIF, produto::SIFCaption),
            Column::date(QStringLiteral("DATA_VALIDADE"), inchesToMm(4.1458), 20, kDate)
                .titled(QStringLiteral("Data Validade"))
                .named(produto::Validade, produto::ValidadeCaption),
            Column::number(QStringLiteral("DIAS_VALIDADE"), inchesToMm(5.2788), kDiaWidth, kCount)
                .titled(QStringLiteral("Dias Validade"))
                .headingAt(diasValidade, kDiaCaptionWidth)
                .named(produto::DiasValidade, produto::DiasValidadeCaption),
        },
        kRow);
    return t.without(plan.omitted);
}

std::unique_ptr<Report> buildProduto(const Est03LayoutNames &names, const ProdutoPlan &plan, const Est03LayoutSources &sources)
{
    auto report = newReport(names.report, PaperSize::A4, Orientation::Portrait, sources.main);
    Report &r = *report;
    const double W = printableWidth(r);
    const ColumnTable table = produtoTable(plan);

    buildPageHeader(r, names.headerBand, HeaderKind::Estoque);
    buildPageFooter(r);

    Group &G = r.addGroup(plan.group.name, plan.group.breakField);
    G.reprintOnNewPage = true;
    Band &gh = G.header();
    gh.name = plan.group.name + QStringLiteral("Header");
    addLine(gh, plan.group.name, 0.8, plan.group.heading);
    table.addHeadings(gh, QStringLiteral("lblCol"), kRow + 1.2, boldFont());
    addRule(gh, QStringLiteral("lnColunas"), 2 * kRow + 1.4, W);
    gh.heightMm = 2 * kRow + 1.8;
    Band &d = r.detail();
    d.name = names.detailBand;
    d.dynamicHeight = true;
    table.addFields(d, QStringLiteral("txt"), 0, textFont());
    d.heightMm = addLabelLists(d, kRow + 0.2, plan.lists, sources, ListsAtStart::Shown);

    // The arranged columns start as the plain grouping shows them.
    for (const QString &name : {produto::SIF, produto::SIFCaption, produto::Validade, produto::ValidadeCaption})
        if (Element *e = r.findElement(name))
            e->visible = false;

    Band &f = G.footer();
    f.name = plan.group.name + QStringLiteral("Footer");
    f.heightMm = kRow + 2.5;
    auto &line = f.add<Line>(QStringLiteral("lnTotal"), QRectF(0, 0.3, 70, 0.2));
    line.penWidthMm = 0.15;
    addLabel(f, QStringLiteral("lblTotal"), QStringLiteral("Total"), QRectF(0, 0.6, 18, kRow), boldFont());
    table.addTotals(f, QStringLiteral("sumProduto"), TotalRow::Group, &G, 0.6, boldFont());

    addSummary(r, table, QStringLiteral("Total Geral"));
    return report;
}

} // namespace novra::est03::parts
