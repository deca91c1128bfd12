/*
 * Builds the shared parts of the EST03 report layouts, in millimetres: a new report with fixed
 * margins, the page header with its two-column filter summary, the page footer, caption-and-field
 * lines for group bands, the summary band with totals, and the label-list sub-reports under a
 * detail row. The header, footer, summary and lists take their right edge from printableWidth. The
 * report's paper, orientation and margins must therefore be set first, as newReport does.
 * buildPageHeader returns a HeaderArea; its y and anchor let the caller add elements below the
 * stretching memos, and its close sets the band's design height.
 */
#include "Est03LayoutParts.h"

#include "platform/report/DataPipeline.h"

#include <algorithm>

namespace novra::est03::parts {

FontStyle textFont()
{
    return arial(7);
}

FontStyle boldFont()
{
    return arial(7, true);
}

double printableWidth(const Report &r)
{
    // Page width less the left and right margins. For a 210 mm wide page with the 6.35 mm margins
    // of newReport, this gives 197.3 mm.
    return r.pageSizeMm().width() - r.margins.left - r.margins.right;
}

std::unique_ptr<Report> newReport(const QString &name, PaperSize paper, Orientation orientation, DataPipeline *pipeline)
{
    auto r = std::make_unique<Report>(name);
    r->paper = paper;
    r->orientation = orientation;
    // A quarter inch on every side. kListColumnsMm also starts at 6.35, so the first list column
    // lines up with the left margin.
    r->margins = Margins{6.35, 6.35, 6.35, 6.35};
    r->pipeline = pipeline;
    r->allowPrintToFile = true;
    return r;
}

// Bold captions are about this wide per character at 7 pt.
static double captionWidth(const QString &caption)
{
    // Linear in the character count. For example, "Câmara:" has 7 characters, so 1.6 * 7 + 1.5 =
    // 12.7 mm.
    return 1.6 * caption.size() + 1.5;
}

void HeaderArea::followAnchor(std::size_t firstElement) const
{
    // Every element from firstElement to the current end of the band is tied to the anchor, so all
    // of them move down when it stretches. Elements before the index keep their own
    // shiftRelativeTo.
    const auto &elements = band->elements();
    for (std::size_t i = firstElement; i < elements.size(); ++i)
        elements[i]->shiftRelativeTo = anchor;
}

void HeaderArea::close(double bottom) const
{
    // Sets only the band's design height. buildPageHeader calls it last, with the bottom of the
    // last rule, so every element it placed falls inside.
    band->heightMm = bottom;
}

namespace {

// One caption/value pair of the filter summary. captionName and valueName are the element names
// later looked up and filled in.
struct FilterRow {
    QString caption;
    QString captionName;
    QString valueName;
    QString design;   // value shown until the header handler writes it
};

// Caption and value label of one filter, at x; captionWidth of the column.
void addFilter(Band &h, const FilterRow &f, double x, double y, double captionW, double valueW)
{
    // The value starts where the caption column ends. All values in a column therefore share one
    // left edge, whatever the caption's length.
    addLabel(h, f.captionName, f.caption, QRectF(x, y, captionW, kRow), boldFont());
    addLabel(h, f.valueName, f.design, QRectF(x + captionW, y, valueW, kRow), textFont());
}

QString captionOf(const QString &valueName)
{
    // Swaps the value name's first two characters for "lbl", so the caption and value names share
    // their tail.
    return QStringLiteral("lbl") + valueName.mid(2);   // vlCamara -> lblCamara
}

FilterRow filter(const char *caption, const QString &valueName, const char *design)
{
    return {QString::fromUtf8(caption), captionOf(valueName), valueName, QString::fromUtf8(design)};
}

} // namespace

HeaderArea buildPageHeader(Report &r, const QString &bandName, HeaderKind kind)
{
    // Every element below is placed against this width, so it follows the page size and margins of
    // r.
    const double W = printableWidth(r);
    Band &h = r.pageHeader();
    h.name = bandName;
    h.dynamicHeight = true;

    // The logo takes the top left 30 x 12 mm. The title starts 2 mm after it, and its width of W -
    // 64 ends it 2 mm before the 30 mm code label at the right, so it is centred between the two.
    auto &logo = h.add<Image>(header::Logo, QRectF(0, 0, 30, 12));
    logo.stretch = false;
    addLabel(h, header::Titulo, QStringLiteral("Estoque Físico"), QRectF(32, 0, W - 64, 6), arial(12, true), HAlign::Center);
    addLabel(h, QStringLiteral("lblEST03"), QStringLiteral("EST03"), QRectF(W - 30, 0, 30, 5), arial(10, true), HAlign::Right);

    // Second row, just under the 6 mm tall title.
    const double top = 7;
    addLabel(h, header::EstoqueEmCaption, QStringLiteral("Estoque em:"), QRectF(32, top, 17, kRow), boldFont());
    auto &when = h.add<SystemVariable>(header::EstoqueEm, QRectF(49, top, 26, kRow));
    when.variable = SystemVariableKind::PrintDateTime;
    when.displayFormat = QStringLiteral("dd/mm/yyyy hh:nn");
    when.font = textFont();
    addLabel(h, QStringLiteral("lblEmpresa"), QStringLiteral("Empresa:"), QRectF(80, top, 14, kRow), boldFont());
    // The stock header takes the company from the pipeline field P_EMPRESA. The other kind puts an
    // empty label under the same name, so a lookup of header::Empresa finds an element in both
    // kinds.
    if (kind == HeaderKind::Estoque)
        addField(h, header::Empresa, QStringLiteral("P_EMPRESA"), QRectF(94, top, W - 94, kRow), textFont());
    else
        addLabel(h, header::Empresa, QString(), QRectF(94, top, W - 94, kRow), textFont());

    // The filter summary in two columns of caption and value.
    const double capW = 27;
    // For W = 197.3: half = 98.65, the left values are 69.65 wide and end at 96.65, the right
    // column starts at 99.65, and its values are 70.65 wide, ending at the right edge.
    const double half = W / 2;
    const double leftValueW = half - capW - 2;
    const double rightX = half + 1;
    const double rightValueW = W - rightX - capW;
    const std::vector<FilterRow> left = {
        filter("Câmara:", header::Camara, "<Todas>"),
        filter("Contrato:", header::Contrato, "<Todos>"),
        filter("Produto:", header::Produto, "<Todos>"),
        filter("Linha:", header::Linha, "<Todas>"),
        filter("Tipo Conservação:", header::TipoConservacao, "<Todos>"),
        filter("Almoxarifado:", header::Almoxarifado, "<Todos>"),
    };
    // These four rows are built by hand because their caption names have their own constants
    // rather than coming from captionOf. Their design text is empty.
    const std::vector<FilterRow> right = {
        filter("Dias Estoque:", header::DiasEstoque, "Todos"),
        {QStringLiteral("Produção:"), header::ProducaoCaption, header::Producao, QString()},
        {QStringLiteral("Embalagem:"), header::EmbalagemCaption, header::Embalagem, QString()},
        {QStringLiteral("Data Base:"), header::DataBaseCaption, header::DataBase, QString()},
        {QStringLiteral("Mix de Produto:"), header::MixProdutoCaption, header::MixProduto, QString()},
    };
    // The rows start just below the 12 mm logo. Six left rows run from 13 to 13 + 6 * 3.6 = 34.6.
    double y = 13;
    for (std::size_t i = 0; i < left.size(); ++i)
        addFilter(h, left[i], 0, y + i * kRow, capW, leftValueW);
    for (std::size_t i = 0; i < right.size(); ++i)
        addFilter(h, right[i], rightX, y + i * kRow, capW, rightValueW);
    // Shown by the header handler when their filter is on.
    for (const QString &name : {header::ProducaoCaption, header::Producao, header::EmbalagemCaption, header::Embalagem,
                                header::DataBaseCaption, header::DataBase, header::MixProdutoCaption, header::MixProduto})
        h.findElement(name)->visible = false;
    // Advances by the left column, which has six rows against five on the right and is the taller.
    y += left.size() * kRow;

    // The database user goes in the sixth row of the right column (y - kRow), which the five-row
    // right column leaves free. The address then takes a full-width row of its own.
    if (kind == HeaderKind::CamaraEndereco) {
        addLabel(h, QStringLiteral("lblUsuarioBanco"), QStringLiteral("Usuário Banco:"), QRectF(rightX, y - kRow, capW, kRow), boldFont());
        addLabel(h, header::UsuarioBanco, QString(), QRectF(rightX + capW, y - kRow, rightValueW, kRow), textFont());
        addLabel(h, QStringLiteral("lblEndereco"), QStringLiteral("Endereço:"), QRectF(0, y, capW, kRow), boldFont());
        addLabel(h, header::Endereco, QStringLiteral("<Todos>"), QRectF(capW, y, W - capW, kRow), textFont());
        y += kRow;
    }

    // A 2.8 mm box offset 0.4 mm down is centred in a 3.6 mm row: (3.6 - 2.8) / 2 = 0.4.
    auto &disponiveis = h.add<CheckBox>(header::CamarasDisponiveis, QRectF(0, y + 0.4, 2.8, 2.8));
    disponiveis.checked = false;
    addLabel(h, QStringLiteral("lblCamarasDisponiveis"), QStringLiteral("Listar Somente Caixas em Câmaras  Disponíveis para Venda"),
             QRectF(4, y, half - 5, kRow), textFont());
    auto &bloqueada = h.add<CheckBox>(header::ProducaoBloqueadaCheck, QRectF(rightX, y + 0.4, 2.8, 2.8));
    bloqueada.checked = true;
    addLabel(h, header::ProducaoBloqueada, QStringLiteral("Listar Caixas com produção \"Bloqueada\""),
             QRectF(rightX + 4, y, W - rightX - 4, kRow), textFont());
    y += kRow + 0.4;

    // The two memos stretch; what follows moves down with them.
    addLabel(h, QStringLiteral("lblFiltroSIF"), QStringLiteral("SIF:"), QRectF(0, y, capW, kRow), boldFont());
    // The memo is one row high at design time. Elements tied to it through shiftRelativeTo move
    // down when it grows.
    auto &sif = h.add<Memo>(header::SIF, QRectF(capW, y, W - capW, kRow));
    sif.text = QStringLiteral("<Todos>");
    sif.font = textFont();
    y += kRow;
    auto &especieCaption = addLabel(h, QStringLiteral("lblEspecieMovimento"), QStringLiteral("Espécie Movimento:"),
                                    QRectF(0, y, capW, kRow), boldFont());
    // Both the caption and the memo of Espécie Movimento follow the SIF memo, so a longer SIF list
    // pushes this line down.
    especieCaption.shiftRelativeTo = &sif;
    auto &especie = h.add<Memo>(header::EspecieMovimento, QRectF(capW, y, W - capW, kRow));
    especie.text = QStringLiteral("<Todos>");
    especie.font = textFont();
    especie.shiftRelativeTo = &sif;
    y += kRow + 0.6;

    // The anchor is the second memo, which itself follows the first. Anything tied to it therefore
    // moves with both memos.
    HeaderArea area{&h, y, &especie};
    // The mark is taken before the rule is added, so followAnchor ties the rule and anything added
    // after it to the memos.
    const std::size_t mark = h.elements().size();
    addRule(h, QStringLiteral("lnFiltros"), y, W);
    area.followAnchor(mark);
    // The layout continues 0.6 mm below the rule. Closing at the same y makes the band end there
    // until the caller adds more and closes again.
    area.y = y + 0.6;
    area.close(area.y);
    return area;
}

void buildPageFooter(Report &r)
{
    const double W = printableWidth(r);
    Band &f = r.pageFooter();
    f.name = QStringLiteral("ppFooterBand1");
    // Six millimetres hold the rule at 0.5 and a 3.6 mm text row from 1.5, which ends at 5.1.
    f.heightMm = 6;
    addRule(f, QStringLiteral("lnRodape"), 0.5, W);
    addLabel(f, QStringLiteral("lblUsuario"), QStringLiteral("Usuário:"), QRectF(0, 1.5, 13, kRow), boldFont());
    addField(f, QStringLiteral("txtUsuario"), QStringLiteral("USUARIO"), QRectF(13, 1.5, 50, kRow), textFont());
    // The caption ends at W / 2 - 7, exactly where the date value starts, so caption and value sit
    // around the page centre.
    addLabel(f, QStringLiteral("lblEmissao"), QStringLiteral("Emissão:"), QRectF(W / 2 - 20, 1.5, 13, kRow), boldFont());
    auto &when = f.add<SystemVariable>(QStringLiteral("varEmissao"), QRectF(W / 2 - 7, 1.5, 27, kRow));
    when.variable = SystemVariableKind::PrintDateTime;
    when.displayFormat = QStringLiteral("dd/mm/yyyy hh:nn");
    when.font = textFont();
    // Right-aligned in the last 40 mm, so the page text ends at the right margin.
    auto &page = f.add<SystemVariable>(QStringLiteral("varPagina"), QRectF(W - 40, 1.5, 40, kRow));
    page.variable = SystemVariableKind::PageNOfM;
    page.pageTemplate = QStringLiteral("Página %1 de %2");
    page.font = textFont();
    page.align = HAlign::Right;
}

void addLine(Band &band, const QString &groupName, double y, const std::vector<LineField> &items)
{
    // Drops a leading "ppGroup" (7 characters). For example, "ppGroupLinha" gives the prefix
    // "Linha", while other names are used whole.
    const QString prefix = groupName.startsWith(QLatin1String("ppGroup")) ? groupName.mid(7) : groupName;
    double x = 0;
    int n = 0;
    for (const LineField &it : items) {
        // Items with a field use the field name as their suffix; caption-only items are numbered
        // 1, 2, … in order. For group "ppGroupLinha" and the item {"Linha:", "LINHA", 30}, the
        // label "lblLinhaLINHA" is 11.1 mm wide at x = 0, and the field "txtLinhaLINHA" follows at
        // 11.1, leaving x at 43.1.
        const QString suffix = it.field.isEmpty() ? QString::number(++n) : it.field;
        if (!it.caption.isEmpty()) {
            const double w = captionWidth(it.caption);
            addLabel(band, QStringLiteral("lbl") + prefix + suffix, it.caption, QRectF(x, y, w, kRow), boldFont());
            x += w;
        }
        if (!it.field.isEmpty()) {
            addField(band, QStringLiteral("txt") + prefix + it.field, it.field, QRectF(x, y, it.width, kRow), boldFont());
            // A 2 mm gap follows each field; captions get none, since their width already carries
            // 1.5 mm of slack.
            x += it.width + 2;
        }
    }
}

void addSummary(Report &r, const ColumnTable &table, const QString &caption)
{
    Band &s = r.summary();
    s.name = QStringLiteral("ppSummaryBand");
    // One text row plus the rule and the 1.1 mm offset of the texts.
    s.heightMm = kRow + 2.5;
    addRule(s, QStringLiteral("lnTotalGeral"), 0.5, printableWidth(r));
    // The caption takes the room left of the first total.
    double room = printableWidth(r);
    for (const Column &c : table.columns())
        if (c.totals.has(TotalRow::Summary))
            room = std::min(room, c.x);
    // Caps the caption at 40 mm and keeps it 0.5 mm short of the first total. For example, a first
    // total at x = 20 gives a 19.5 mm caption.
    addLabel(s, QStringLiteral("lblTotalGeral"), caption, QRectF(0, 1.1, std::min(40.0, room - 0.5), kRow), boldFont());
    table.addTotals(s, QStringLiteral("sumTotal"), TotalRow::Summary, nullptr, 1.1, boldFont());
}

namespace {

ColumnTable listTable(ListColumns columns)
{
    // The first column is 18 mm wide at 1 mm and the number column is 16 mm wide at 21, both
    // within one 49.325 mm list column.
    const Column peso = Column::number(QStringLiteral("PESO"), 1, 18, kWeight).titled(QStringLiteral("Peso"));
    const Column caixa = Column::number(QStringLiteral("NUMERO_CAIXA"), 21, 16, QString());
    switch (columns) {
    // This case puts the production date where the other cases put the weight; the number column
    // stays at 21.
    case ListColumns::ProducaoEtiqueta:
        return ColumnTable({Column::date(QStringLiteral("DATA_PRODUCAO"), 1, 18, kDate).titled(QStringLiteral("Produção")),
                            caixa.titled(QStringLiteral("Etiqueta"))},
                           kRow);
    case ListColumns::PesoN:
        return ColumnTable({peso, caixa.titled(QStringLiteral("N."))}, kRow);
    // Falls through to the final return, which builds weight plus "Etiqueta".
    case ListColumns::PesoEtiqueta:
        break;
    }
    return ColumnTable({peso, caixa.titled(QStringLiteral("Etiqueta"))}, kRow);
}

void buildList(SubReport &sub, const QString &titleName, const QString &title, ListColumns columns, DataPipeline *pipe,
               double originMm)
{
    Report &r = sub.report();
    r.name = sub.name + QStringLiteral("Report");
    r.pipeline = pipe;
    // A row with no labels prints no empty sub-report.
    r.printWhenEmpty = false;
    // Four list columns from the shared positions, filled left to right.
    sub.columnPositionsMm = kListColumnsMm;
    sub.columnWidthMm = kListColumnWidthMm;
    sub.traversal = ColumnTraversal::LeftToRight;

    const ColumnTable table = listTable(columns);
    Band &t = r.title();
    // Two rows: the title on the first, the column headings on the second, at kRow.
    t.heightMm = 2 * kRow + 0.4;
    addLabel(t, titleName, title, QRectF(1, 0, 60, kRow), arial(7.5, true, true));
    // The headings repeat once per list column, named Col0 to Col3, each shifted by its column's
    // position less the origin. For example, the second set sits at 55.674 - 6.35 = 49.324 mm.
    for (std::size_t i = 0; i < kListColumnsMm.size(); ++i)
        table.addHeadings(t, sub.name + QStringLiteral("Col%1").arg(i), kRow, arial(7, false, true), kListColumnsMm[i] - originMm);
    // kRow - 0.4 = 3.2 mm per label line.
    r.detail().heightMm = kRow - 0.4;
    table.addFields(r.detail(), sub.name, 0, textFont());
    r.summary().heightMm = 1;
}

} // namespace

double addLabelLists(Band &detail, double y, const ListPlan &plan, const Est03LayoutSources &sources, ListsAtStart start)
{
    // The detail band's report supplies the width, so the lists span the printable width of the
    // main report.
    const double W = printableWidth(detail.report());
    // List columns are placed from the paper's edge, the title's headings from the list's.
    const double origin = detail.report().margins.left;
    auto &analytic = detail.add<SubReport>(plan.analyticName, QRectF(0, y, W, 1));
    buildList(analytic, plan.analyticTitle, QStringLiteral("Etiquetas"), plan.columns, sources.analitico, origin);
    // Shown only when the lists start shown and a pipeline exists for this list; otherwise it
    // starts hidden and the caller can show it later.
    analytic.visible = start == ListsAtStart::Shown && sources.analitico;
    // The analytic list is 1 mm tall at design time. The addressed list sits 0.5 mm below it and
    // follows it as it grows, so the design bottom is y + 1 or y + 2.5. The caller uses this as
    // the detail band's height.
    double bottom = y + 1;
    if (!plan.addressedName.isEmpty()) {
        auto &addressed = detail.add<SubReport>(plan.addressedName, QRectF(0, bottom + 0.5, W, 1));
        buildList(addressed, plan.addressedTitle, QStringLiteral("Endereçadas"), plan.columns, sources.enderecadas, origin);
        addressed.visible = start == ListsAtStart::Shown && sources.enderecadas;
        addressed.shiftRelativeTo = &analytic;
        bottom += 1.5;
    }
    return bottom;
}

} // namespace novra::est03::parts
