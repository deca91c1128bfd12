// The stock layout: one row per group key and product with the boxes,
// kilos and pieces outside and inside chamber addresses and their totals.
#include "Est03LayoutBuilders.h"

namespace novra::est03::parts {

namespace {

// Every figure column except MEDIA is summed into the innermost group, outer groups and summary
// totals.
constexpr TotalRows kEveryTotal{TotalRow::Group, TotalRow::OuterGroup, TotalRow::Summary};

struct FigureWidths {
    double caixas, peso, pecas, media, codigo;
};

FigureWidths widthsFor(Orientation o)
{
    // Pieces reach millions on a large plant: their columns take two millimetres
    // of the description so that a total prints at a readable size.
    return o == Orientation::Landscape ? FigureWidths{14, 21, 13, 15, 14} : FigureWidths{11, 17, 12, 12, 11};
}

} // namespace

ColumnTable estoqueTable(double width, Orientation orientation, const std::vector<Column> &keyColumns, const PieceFields &pieces)
{
    const FigureWidths w = widthsFor(orientation);
    // Width of the nine figure columns plus MEDIA: portrait 3 × (11 + 17 + 12) + 12 = 132 mm,
    // landscape 3 × (14 + 21 + 13) + 15 = 159 mm. They end flush with width.
    const double figures = 3 * (w.caixas + w.peso + w.pecas) + w.media;
    double x = width - figures;
    std::vector<Column> right;
    // Appends caixas, peso and pecas at x and advances x past each one, so the three calls lay out
    // not-addressed, addressed and total from left to right.
    const auto triple = [&](const QString &caixas, const QString &peso, const QString &pecas) {
        right.push_back(Column::number(caixas, x, w.caixas, kCount).titled(QStringLiteral("Cx")).summedIn(kEveryTotal));
        x += w.caixas;
        right.push_back(Column::number(peso, x, w.peso, kWeight).titled(QStringLiteral("Kg")).summedIn(kEveryTotal));
        x += w.peso;
        right.push_back(Column::number(pecas, x, w.pecas, kCount).titled(QStringLiteral("Pçs")).summedIn(kEveryTotal));
        x += w.pecas;
    };
    triple(QStringLiteral("CAIXAS_NAO_END"), QStringLiteral("PESO_NAO_END"), pieces.naoEnderecadas);
    triple(QStringLiteral("CAIXAS_END"), QStringLiteral("PESO_END"), pieces.enderecadas);
    triple(QStringLiteral("CAIXAS"), QStringLiteral("PESO"), pieces.total);
    // MEDIA is the only figure column left out of the totals.
    right.push_back(Column::number(QStringLiteral("MEDIA"), x, w.media, kAverage).titled(QStringLiteral("Média")));

    // Key columns sit just left of the figures; the description takes what is left.
    double keyX = width - figures - 1;
    std::vector<Column> keys;
    // Walking backwards places each key column right to left with 1 mm gaps, while inserting at
    // the front keeps the caller's order. DataEmbalagem in portrait: keyX starts at width − 133,
    // Produção lands at width − 148.5, Embalagem at width − 165, and keyX ends at width − 166.
    for (auto it = keyColumns.rbegin(); it != keyColumns.rend(); ++it) {
        Column c = *it;
        keyX -= c.width;
        c.x = keyX;
        keys.insert(keys.begin(), c);
        keyX -= 1;
    }
    std::vector<Column> all = {
        Column::number(QStringLiteral("CODIGO_PRODUTO"), 0, w.codigo, QString()).titled(QStringLiteral("Produto")),
        Column::text(QStringLiteral("DESCRICAO_PRODUTO"), w.codigo + 1.5, keyX - w.codigo - 1.5).titled(QStringLiteral("Descrição")),
    };
    all.insert(all.end(), keys.begin(), keys.end());
    all.insert(all.end(), right.begin(), right.end());
    return ColumnTable(std::move(all), kRow);
}

std::unique_ptr<Report> buildEstoque(const Est03LayoutNames &names, const EstoquePlan &plan, const Est03LayoutSources &sources)
{
    auto report = newReport(names.report, PaperSize::A4, plan.orientation, sources.main);
    Report &r = *report;
    const double W = printableWidth(r);
    const ColumnTable table = estoqueTable(W, plan.orientation, plan.keyColumns, plan.pieces);

    // Page header: filters, then the column headings under their three groups.
    const HeaderArea area = buildPageHeader(r, names.headerBand, HeaderKind::Estoque);
    Band &h = *area.band;
    const std::size_t mark = h.elements().size();
    const FontStyle heading = boldFont();
    const double y = area.y;
    // Each caption spans from the caixas column through that block's pieces column, so the piece
    // field names must match the table's.
    const std::vector<std::pair<QString, std::pair<QString, QString>>> spans = {
        {QStringLiteral("Não Endereçadas"), {QStringLiteral("CAIXAS_NAO_END"), plan.pieces.naoEnderecadas}},
        {QStringLiteral("Endereçadas"), {QStringLiteral("CAIXAS_END"), plan.pieces.enderecadas}},
        {QStringLiteral("TOTAL"), {QStringLiteral("CAIXAS"), plan.pieces.total}},
    };
    int n = 0;
    for (const auto &[caption, range] : spans) {
        const auto [from, to] = table.span(range.first, range.second);
        ++n;
        // The label is inset 1 mm and the rule 1.5 mm from the block's left edge, so neighbouring
        // spans do not touch; the elements are numbered 1 to 3.
        addLabel(h, QStringLiteral("lblGrupoColunas%1").arg(n), caption, QRectF(from + 1, y, to - from - 1, kRow), heading, HAlign::Center);
        auto &line = h.add<Line>(QStringLiteral("lnGrupoColunas%1").arg(n), QRectF(from + 1.5, y + kRow, to - from - 1.5, 0.2));
        line.penWidthMm = 0.15;
    }
    // There are two heading rows, the span captions at y and the column headings one row lower,
    // then the rule; the band closes 1.2 mm below them.
    table.addHeadings(h, QStringLiteral("lblCol"), y + kRow + 0.2, heading);
    addRule(h, QStringLiteral("lnColunas"), y + 2 * kRow + 0.6, W);
    area.followAnchor(mark);
    area.close(y + 2 * kRow + 1.2);

    buildPageFooter(r);

    std::vector<Group *> groups;
    for (const GroupPlan &g : plan.groups) {
        Group &G = r.addGroup(g.name, g.breakField);
        // Each group header is reprinted on a new page, so continued rows keep their key.
        G.reprintOnNewPage = true;
        G.header().name = g.name + QStringLiteral("Header");
        G.header().heightMm = kRow + 1.2;
        addLine(G.header(), g.name, 0.8, g.heading);
        groups.push_back(&G);
    }

    Band &d = r.detail();
    d.name = names.detailBand;
    d.dynamicHeight = true;
    table.addFields(d, QStringLiteral("txt"), 0, textFont());
    // addLabelLists places the lists kRow + 0.2 mm down, and its result becomes the detail's
    // starting height.
    d.heightMm = addLabelLists(d, kRow + 0.2, plan.lists, sources, plan.listsAtStart);

    // Footers, inner first: the innermost group is TotalRow::Group.
    for (std::size_t i = 0; i < groups.size(); ++i) {
        Group &G = *groups[i];
        const GroupPlan &g = plan.groups[i];
        Band &f = G.footer();
        f.name = g.name + QStringLiteral("Footer");
        f.heightMm = kRow + 2;
        // The footer's rule and totals cover only the figures, starting at the CAIXAS_NAO_END
        // column.
        const double figures = table.find(QStringLiteral("CAIXAS_NAO_END"))->x;
        auto &line = f.add<Line>(g.name + QStringLiteral("Linha"), QRectF(figures, 0.3, W - figures, 0.2));
        line.penWidthMm = 0.15;
        addLabel(f, QStringLiteral("lbl") + g.name + QStringLiteral("Total"), g.totalCaption, QRectF(0, 0.6, 60, kRow), boldFont());
        // For Rastreabilidade, with line outer and product inner, the product totals are
        // TotalRow::Group and the line totals OuterGroup.
        const TotalRow row = i + 1 == groups.size() ? TotalRow::Group : TotalRow::OuterGroup;
        table.addTotals(f, QStringLiteral("sum") + g.name, row, &G, 0.6, boldFont());
    }

    addSummary(r, table, QStringLiteral("Total Geral:"));
    return report;
}

} // namespace novra::est03::parts
