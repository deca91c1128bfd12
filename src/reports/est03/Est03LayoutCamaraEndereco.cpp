// The chamber-address layouts (Letter). The synthetic one prints the totals
// its query computed per chamber and overall; the analytic one lists every
// box under chamber, product, address and pallet and adds them up itself.
#include "Est03LayoutBuilders.h"

namespace novra::est03::parts {

namespace {

// Adds a group under the report's earlier groups, names its bands after the plan and sizes its
// header. Only a group with a heading line is reprinted on a new page and gets that line; the
// address and pallet groups, with no heading and height 0, print no header.
Group &addGroup(Report &r, const GroupPlan &g, double height)
{
    Group &G = r.addGroup(g.name, g.breakField);
    G.header().name = g.name + QStringLiteral("Header");
    G.footer().name = g.name + QStringLiteral("Footer");
    G.header().heightMm = height;
    if (!g.heading.empty()) {
        G.reprintOnNewPage = true;
        addLine(G.header(), g.name, 0.8, g.heading);
    }
    return G;
}

// Header with the table's headings, footer, and the chamber group.
Group &frame(Report &r, const Est03LayoutNames &names, const ColumnTable &table)
{
    // Order matters: the chamber group is added here, before any group the caller adds, so it
    // stays outermost. The headings row sits at area.y with the rule just under it, and the header
    // closes 0.9 mm below the row.
    const double width = printableWidth(r);
    const HeaderArea area = buildPageHeader(r, names.headerBand, HeaderKind::CamaraEndereco);
    Band &h = *area.band;
    const std::size_t mark = h.elements().size();
    table.addHeadings(h, QStringLiteral("lblCol"), area.y, boldFont());
    addRule(h, QStringLiteral("lnColunas"), area.y + kRow + 0.3, width);
    // Hands the elements added after mark, the headings and the rule, to followAnchor.
    area.followAnchor(mark);
    area.close(area.y + kRow + 0.9);
    buildPageFooter(r);
    // The chamber group breaks on DESCRICAO_CAMARA, the name it prints, and has no total caption:
    // each builder writes its own footer with totalBand.
    return addGroup(r, {QStringLiteral("ppGroupCamara"), QStringLiteral("DESCRICAO_CAMARA"),
                        {{QStringLiteral("Câmara:"), QStringLiteral("DESCRICAO_CAMARA"), 120}}, {}},
                    kRow + 1.2);
}

// Prepares a total band: a bold caption at the left and a thin rule from from to the right margin,
// which spans only the figure columns when from is their x. It returns the same band, so the call
// can be passed straight on.
Band &totalBand(Band &band, const QString &name, const QString &caption, double width, double from)
{
    band.heightMm = kRow + 2;
    auto &line = band.add<Line>(QStringLiteral("ln") + name, QRectF(from, 0.3, width - from, 0.2));
    line.penWidthMm = 0.15;
    addLabel(band, QStringLiteral("lbl") + name, caption, QRectF(0, 0.6, 40, kRow), boldFont());
    return band;
}

} // namespace

std::unique_ptr<Report> buildCamaraEnderecoSintetico(const Est03LayoutNames &names, const Est03LayoutSources &sources)
{
    auto report = newReport(names.report, PaperSize::Letter, Orientation::Portrait, sources.main);
    Report &r = *report;
    const double W = printableWidth(r);
    // MEDIA takes the width left from x 182 up to the printable width W.
    const ColumnTable table(
        {
            Column::number(QStringLiteral("CODIGO_PRODUTO"), 0, 14, QString()).titled(QStringLiteral("Produto")),
            Column::text(QStringLiteral("DESCRICAO_PRODUTO"), 16, 90).titled(QStringLiteral("Descrição")),
            Column::number(QStringLiteral("CAIXAS"), 110, 20, kCount).titled(QStringLiteral("Caixas")),
            Column::number(QStringLiteral("QUANTIDADE"), 132, 20, kCount).titled(QStringLiteral("Qtde")),
            Column::number(QStringLiteral("PESO"), 154, 26, kWeight).titled(QStringLiteral("Peso")),
            Column::number(QStringLiteral("MEDIA"), 182, W - 182, kAverage).titled(QStringLiteral("Média")),
        },
        kRow);

    Group &camara = frame(r, names, table);

    Band &d = r.detail();
    d.name = QStringLiteral("ppDetailBandCamaraEnderecoSintetico");
    d.heightMm = kRow;
    table.addFields(d, QStringLiteral("txt"), 0, textFont());

    // The query's window sums stand on every row of their chamber and of the report.
    const double from = table.find(QStringLiteral("CAIXAS"))->x;
    // The chamber footer's rule starts at CAIXAS, x 110; the summary's rule starts at 0.
    Band &f = totalBand(camara.footer(), QStringLiteral("TotalCamara"), QStringLiteral("Total Câmara:"), W, from);
    // reading() keeps each figure column's position and format but binds it to the query's chamber
    // total, so the footer prints what the query computed rather than a sum kept by the report.
    table
        .reading({{QStringLiteral("CAIXAS"), QStringLiteral("TOTAL_CAIXA_CAMARA")},
                  {QStringLiteral("QUANTIDADE"), QStringLiteral("TOTAL_QUANTIDADE_CAMARA")},
                  {QStringLiteral("PESO"), QStringLiteral("TOTAL_PESO_CAMARA")},
                  {QStringLiteral("MEDIA"), QStringLiteral("TOTAL_MEDIA_CAMARA")}})
        .addFields(f, QStringLiteral("txt"), 0.6, boldFont());

    Band &s = totalBand(r.summary(), QStringLiteral("TotalGeral"), QStringLiteral("TOTAL:"), W, 0);
    s.name = QStringLiteral("ppSummaryBand");
    // The same columns read the report-wide totals in the summary band.
    table
        .reading({{QStringLiteral("CAIXAS"), QStringLiteral("TOTAL_GERAL_CAIXA")},
                  {QStringLiteral("QUANTIDADE"), QStringLiteral("TOTAL_GERAL_QUANTIDADE")},
                  {QStringLiteral("PESO"), QStringLiteral("TOTAL_GERAL_PESO")},
                  {QStringLiteral("MEDIA"), QStringLiteral("TOTAL_GERAL_MEDIA")}})
        .addFields(s, QStringLiteral("txt"), 0.6, boldFont());
    return report;
}

std::unique_ptr<Report> buildCamaraEnderecoAnalitico(const Est03LayoutNames &names, const Est03LayoutSources &sources)
{
    auto report = newReport(names.report, PaperSize::Letter, Orientation::Portrait, sources.main);
    Report &r = *report;
    const double W = printableWidth(r);
    // Each counted or summed column feeds all three total rows: the product footer, the chamber
    // footer and the summary.
    const TotalRows every{TotalRow::Group, TotalRow::OuterGroup, TotalRow::Summary};
    const ColumnTable table(
        {
            Column::text(QStringLiteral("DESCRICAO_ENDERECO"), 0, 52).titled(QStringLiteral("Endereço")),
            Column::text(QStringLiteral("DESCRICAO_PALLET"), 54, 22).titled(QStringLiteral("Pallet")),
            Column::number(QStringLiteral("NUMERO_CAIXA"), 78, 24, QString()).titled(QStringLiteral("Caixa")).countedIn(every, kCount),
            Column::number(QStringLiteral("QUANTIDADE"), 104, 18, kCount).titled(QStringLiteral("Qtde")).summedIn(every),
            Column::number(QStringLiteral("PESO"), 124, 26, kWeight).titled(QStringLiteral("Peso")).summedIn(every),
            Column::date(QStringLiteral("DATA_PRODUCAO"), 154, 22, kDate).titled(QStringLiteral("Dt. Produção")),
            Column::date(QStringLiteral("DATA_VALIDADE"), 178, W - 178, kDate).titled(QStringLiteral("Dt. Validade")),
        },
        kRow);

    Group &camara = frame(r, names, table);
    // Product is added after the chamber, so it is the inner of the two; its heading prints
    // DESCRICAO_CODIGO_PRODUTO in 150 mm.
    Group &produto = addGroup(r, {QStringLiteral("ppGroupProduto"), QStringLiteral("CODIGO_PRODUTO"),
                                  {{QStringLiteral("Produto:"), QStringLiteral("DESCRICAO_CODIGO_PRODUTO"), 150}}, {}},
                              kRow + 0.8);
    // Address and pallet print once per run of boxes, in the detail.
    addGroup(r, {QStringLiteral("ppGroupEndereco"), QStringLiteral("DESCRICAO_ENDERECO"), {}, {}}, 0);
    addGroup(r, {QStringLiteral("ppGroupPallet"), QStringLiteral("DESCRICAO_PALLET"), {}, {}}, 0);

    Band &d = r.detail();
    d.name = QStringLiteral("ppDetailBandCamaraEnderecoAnalitico");
    d.heightMm = kRow;
    table.addFields(d, QStringLiteral("txt"), 0, textFont());
    // The detail's txt elements for address and pallet are cast to DBText to set suppressRepeated,
    // so each value shows once and stays blank on the following rows that repeat it.
    for (const QString &name : {QStringLiteral("txtDESCRICAO_ENDERECO"), QStringLiteral("txtDESCRICAO_PALLET")})
        static_cast<DBText *>(d.findElement(name))->suppressRepeated = true;

    const double from = table.find(QStringLiteral("NUMERO_CAIXA"))->x;
    // Product totals are TotalRow::Group and chamber totals OuterGroup, as listed in every. The
    // rules start at the Caixa column, so NUMERO_CAIXA's totals print as box counts.
    table.addTotals(totalBand(produto.footer(), QStringLiteral("TotalProduto"), QStringLiteral("Total Produto:"), W, from),
                    QStringLiteral("sumProduto"), TotalRow::Group, &produto, 0.6, boldFont());
    table.addTotals(totalBand(camara.footer(), QStringLiteral("TotalCamara"), QStringLiteral("Total Câmara:"), W, from),
                    QStringLiteral("sumCamara"), TotalRow::OuterGroup, &camara, 0.6, boldFont());
    Band &s = totalBand(r.summary(), QStringLiteral("TotalGeral"), QStringLiteral("TOTAL:"), W, 0);
    s.name = QStringLiteral("ppSummaryBand");
    // The summary belongs to no group, and its rule runs across the full width from 0.
    table.addTotals(s, QStringLiteral("sumTotal"), TotalRow::Summary, nullptr, 0.6, boldFont());
    return report;
}

} // namespace novra::est03::parts
