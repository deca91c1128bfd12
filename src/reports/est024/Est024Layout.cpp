/*
 * Builds the EST024 report layout in code: a page header and footer, then a hidden company group
 * wrapping one group per slaughter date, with one group per species inside it whose detail rows
 * come from the movement column table. Each date footer carries that date's totals and a subreport
 * of its receptions. The summary band holds two range subreports, the second shifted below the
 * first. Column tables are built once as function statics and reused for fields, headings and
 * totals. Field elements are named as a prefix plus the field, such as ppCompras plus
 * CODIGO_PRODUTO, and the form later looks them up by these names.
 */
#include "Est024Layout.h"

#include "platform/report/ColumnTable.h"
#include "platform/report/LayoutHelpers.h"

#include <QStringList>
#include <utility>
#include <vector>

using namespace novra::report;

namespace novra::est024 {

namespace {

// Display formats with a positive and a negative section separated by ';'; kCount has no decimals
// and kWeight has one.
const QString kCount = QStringLiteral("#,0;-#,0");
const QString kWeight = QStringLiteral("#,0.0;-#,0.0");
const QString kReceptionTitle = QStringLiteral("Recepção / Transferência / Devolução / Reprocesso");
// Every band height, label height and heading offset below is built from this, so changing it
// rescales the line pitch but not the fixed x positions.
constexpr double kRow = 4.0;        // mm per printed line
// 297 mm of A4 landscape minus the two 6.35 mm margins set in buildRelatorio gives 284.3; the last
// column of each table ends exactly there (264 + 20.3 and 270 + 14.3).
constexpr double kPrintable = 284.3; // A4 landscape less both margins

// These sets decide in which total rows a column is summed: quarter figures in species, date and
// final totals, slaughter figures in date and final totals only, and reception figures per product
// and overall.
constexpr TotalRows kQuarterTotals{TotalRow::Group, TotalRow::OuterGroup, TotalRow::Summary};
constexpr TotalRows kSlaughterTotals{TotalRow::OuterGroup, TotalRow::Summary};
constexpr TotalRows kReceptionTotals{TotalRow::Group, TotalRow::Summary};

// Movement figures print blank when zero; quarter figures add up per
// species as well, the slaughter counts only per date and over the range.
Column movement(const char *field, double x, double width, const QString &format, const char *caption, TotalRows totals)
{
    return Column::number(QLatin1String(field), x, width, format).titled(QString::fromUtf8(caption)).summedIn(totals).blankZero();
}

// Text columns get an empty title by default, so their cell in the column heading row stays blank
// unless a caption is passed.
Column text(const char *field, double x, double width, const char *caption = "")
{
    return Column::text(QLatin1String(field), x, width).titled(QString::fromUtf8(caption));
}

// Reception figures; only the purchase pair prints blank when zero.
Column reception(const char *field, double x, double width, const QString &format, const char *caption)
{
    // The totals are fixed to kReceptionTotals here, so every reception figure is summed per
    // product group and in the summary.
    return Column::number(QLatin1String(field), x, width, format).titled(QLatin1String(caption)).summedIn(kReceptionTotals);
}

// The movement columns, left to right.
const ColumnTable &movementTable()
{
    // Function static: built on the first call and shared by every report built afterwards; x and
    // width are in mm from the left margin, with a 3 mm gap between the column ending at 90 and
    // DESCRICAO_PECA at 93.
    static const ColumnTable t({
        text("DESCRICAO_ESPECIE", 0, 37),
        movement("QTDE_CABECAS", 37, 15, kCount, "Cab", kSlaughterTotals),
        movement("QTDE_ABATE", 52, 17, kCount, "Carcaças", kSlaughterTotals),
        movement("QUANTIDADE_NAO_QUARTEADO", 69, 21, kCount, "Saldo Carcaças", kSlaughterTotals),
        text("DESCRICAO_PECA", 93, 24),
        movement("QTDE_PRODUCAO", 117, 16, kCount, "Qde", kQuarterTotals),
        movement("PESO_PRODUCAO", 133, 23, kWeight, "KG", kQuarterTotals),
        movement("QTDE_EXPEDIDO", 156, 16, kCount, "Qde", kQuarterTotals),
        movement("PESO_EXPEDIDO", 172, 23, kWeight, "KG", kQuarterTotals),
        movement("QTDE_DESOSSA", 195, 16, kCount, "Qde", kQuarterTotals),
        movement("PESO_DESOSSA", 211, 23, kWeight, "KG", kQuarterTotals),
        movement("PESO_QUEBRA", 234, 17, kWeight, "KG", kQuarterTotals),
        movement("SALDO_QTDE_QUARTOS", 251, 13, kCount, "Qde", kQuarterTotals),
        movement("SALDO_PESO_QUARTOS", 264, 20.3, kWeight, "KG", kQuarterTotals),
    }, kRow);
    return t;
}

// The reception columns of the per-date list.
const ColumnTable &receptionTable()
{
    // Columns run without gaps from 0 to 284.3, and receptionHeadings places its section captions
    // over these spans, so moving a column means moving its caption as well.
    static const ColumnTable t({
        text("CODIGO_PRODUTO", 0, 15, "Produto"),
        text("DESCRICAO", 15, 52, "Descrição"),
        text("ID", 67, 22, "ID"),
        text("CODIGO_ENTIDADE", 89, 14, "Origem"),
        text("RAZAO_SOCIAL", 103, 45),
        reception("QUANTIDADE_COMPRA", 148, 13, kCount, "Qde").blankZero(),
        reception("PESO_COMPRA", 161, 19, kWeight, "KG").blankZero(),
        reception("QUANTIDADE_EXPEDICAO", 180, 13, kCount, "Qde"),
        reception("PESO_EXPEDICAO", 193, 19, kWeight, "KG"),
        reception("QUANTIDADE_DESOSSA", 212, 13, kCount, "Qde"),
        reception("PESO_DESOSSA", 225, 19, kWeight, "KG"),
        reception("PESO_QUEBRA", 244, 17, kWeight, "KG"),
        reception("SALDO_QUANTIDADE", 261, 9, kCount, "Qde"),
        reception("SALDO_PESO", 270, 14.3, kWeight, "KG"),
    }, kRow);
    return t;
}

// The range summary lists receptions by product only: no id, origin or name.
const ColumnTable &receptionSummaryTable()
{
    // Columns are dropped by field name. Calling receptionTable() here makes the source table
    // exist before the copy. The summary still uses receptionHeadings, whose captions sit at fixed
    // x values.
    static const ColumnTable t = receptionTable().without({"ID", "CODIGO_ENTIDADE", "RAZAO_SOCIAL"});
    return t;
}

// The three heading lines over the movement columns, from y on.
void movementHeadings(Band &band, const QString &prefix, double y, const QString &productionLabelName)
{
    // Four steps of kRow from y: group caption at y, section captions at y + 4, column headings at
    // y + 8, rule at y + 12; callers size their band from this.
    const FontStyle f = arial(7, true);
    // Quartos spans 156 to 284.3, over the Expedido, Desossado, Ajuste and Saldo sections but not
    // over Produção.
    addLabel(band, prefix + "Quartos", QStringLiteral("Quartos"), QRectF(156, y, 128.3, kRow), f, HAlign::Center);
    const double y1 = y + kRow;
    // Abate spans 37 to 90, that is the three slaughter columns of 15 + 17 + 21 mm.
    addLabel(band, prefix + "Abate", QStringLiteral("Abate"), QRectF(37, y1, 53, kRow), f, HAlign::Center);
    // This label's name comes from the caller rather than the prefix, because
    // ppRelatorioBeforePrint looks it up as ppLblProducao or ppLblProducaoResumo to rewrite its
    // caption.
    addLabel(band, productionLabelName, QStringLiteral("Produção"), QRectF(117, y1, 39, kRow), f, HAlign::Center);
    addLabel(band, prefix + "Expedido", QStringLiteral("Expedido"), QRectF(156, y1, 39, kRow), f, HAlign::Center);
    addLabel(band, prefix + "Desossado", QStringLiteral("Desossado"), QRectF(195, y1, 39, kRow), f, HAlign::Center);
    addLabel(band, prefix + "Ajuste", QStringLiteral("Ajuste"), QRectF(234, y1, 17, kRow), f, HAlign::Center);
    addLabel(band, prefix + "Saldo", QStringLiteral("Saldo"), QRectF(251, y1, 33.3, kRow), f, HAlign::Center);
    movementTable().addHeadings(band, prefix + "H", y1 + kRow, f);
    addRule(band, prefix + "RuleHeading", y1 + 2 * kRow, kPrintable);
}

// The reception title and its headings, from y on.
void receptionHeadings(Band &band, const QString &prefix, double y, const ColumnTable &table)
{
    const FontStyle f = arial(7, true);
    // The title is in 8 pt on the first line. On the second line only the Expedido, Desossado,
    // Ajuste and Saldo pairs get a section caption; the purchase columns have none.
    addLabel(band, prefix + "Titulo", kReceptionTitle, QRectF(0, y, 140, kRow), arial(8, true));
    const double y1 = y + kRow;
    // 32 mm covers QUANTIDADE_EXPEDICAO (13) plus PESO_EXPEDICAO (19), starting at 180.
    addLabel(band, prefix + "Expedido", QStringLiteral("Expedido"), QRectF(180, y1, 32, kRow), f, HAlign::Center);
    addLabel(band, prefix + "Desossado", QStringLiteral("Desossado"), QRectF(212, y1, 32, kRow), f, HAlign::Center);
    addLabel(band, prefix + "Ajuste", QStringLiteral("Ajuste"), QRectF(244, y1, 17, kRow), f, HAlign::Center);
    addLabel(band, prefix + "Saldo", QStringLiteral("Saldo"), QRectF(261, y1, 23.3, kRow), f, HAlign::Center);
    table.addHeadings(band, prefix + "H", y1 + kRow, f);
    addRule(band, prefix + "RuleHeading", y1 + 2 * kRow, kPrintable);
}

// The 26 mm page header holds the logo and title on top, the filter values in two rows at y 8 and
// 12, and a rule at 22.
void buildHeader(Report &r)
{
    Band &h = r.pageHeader();
    h.name = QStringLiteral("ppHeaderBand1");
    h.heightMm = 26;
    auto &logo = h.add<Image>(QStringLiteral("ppImage1"), QRectF(0, 0, 34, 16));
    logo.stretch = true;
    // The title spans 40 to 244, between the 34 mm logo and the report code at 250.
    addLabel(h, "ppLblTitulo", QStringLiteral("Movimentação de Peças Quarteadas"), QRectF(40, 0, 204, 7), arial(13, true), HAlign::Center);
    addLabel(h, "ppLblEST024", QStringLiteral("EST024"), QRectF(250, 0, 34.3, 7), arial(11, true), HAlign::Right);
    const FontStyle caption = arial(8, false, true);
    const FontStyle value = arial(8);
    addLabel(h, "ppLblLinha", QStringLiteral("Linha Produção:"), QRectF(40, 8, 30, kRow), caption);
    addField(h, "ppDBTextLinha", QStringLiteral("P_LINHA_PRODUCAO"), QRectF(70, 8, 120, kRow), value);
    addLabel(h, "ppLblDataAbate", QStringLiteral("Data Abate:"), QRectF(40, 12, 30, kRow), caption);
    // Each data-bound header field has a hidden label twin at the same rectangle, added below;
    // showHeadingFromForm shows one of the two.
    addField(h, "ppDBTextDataInicial", QStringLiteral("P_DATA_INICIAL"), QRectF(70, 12, 18, kRow), value).displayFormat = QStringLiteral("dd/mm/yyyy");
    addLabel(h, "ppLblA", QStringLiteral("à"), QRectF(89, 12, 4, kRow), value, HAlign::Center);
    addField(h, "ppDBTextDataFinal", QStringLiteral("P_DATA_FINAL"), QRectF(94, 12, 18, kRow), value).displayFormat = QStringLiteral("dd/mm/yyyy");
    addLabel(h, "ppLblDataBase", QStringLiteral("Data Base Produção:"), QRectF(150, 8, 34, kRow), caption);
    addField(h, "ppDBTextDataBase", QStringLiteral("P_DATA_BASE"), QRectF(184, 8, 18, kRow), value).displayFormat = QStringLiteral("dd/mm/yyyy");
    addLabel(h, "ppLblDataBaseConsumo", QStringLiteral("Data Base Consumo:"), QRectF(150, 12, 34, kRow), caption);
    addField(h, "ppDBTextDataBaseConsumo", QStringLiteral("P_DATA_BASE_CONSUMO"), QRectF(184, 12, 18, kRow), value).displayFormat = QStringLiteral("dd/mm/yyyy");
    // With no rows the fields above have nothing to read: these labels, at
    // the same places, carry the form's values instead (shown by the form).
    for (const auto &[name, rect] : {std::pair{"ppLblLinhaForm", QRectF(70, 8, 120, kRow)},
                                     std::pair{"ppLblDataInicialForm", QRectF(70, 12, 18, kRow)},
                                     std::pair{"ppLblDataFinalForm", QRectF(94, 12, 18, kRow)},
                                     std::pair{"ppLblDataBaseForm", QRectF(184, 8, 18, kRow)},
                                     std::pair{"ppLblDataBaseConsumoForm", QRectF(184, 12, 18, kRow)}})
        addLabel(h, QLatin1String(name), QString(), rect, value).visible = false;
    // The note is shown only when the consumption base date was left empty on the form. It sits
    // just right of that date, whose field ends at 202.
    auto &note = addLabel(h, "lblConsumoServidor", QStringLiteral("(campo vazio: usada a data do servidor)"), QRectF(203, 12, 70, kRow), arial(7, false, true));
    note.visible = false;
    // The rule at 22 leaves 4 mm before the end of the band.
    addRule(h, "ppLineHeader", 22, kPrintable);
}

void buildFooter(Report &r)
{
    // The 7 mm footer holds a rule at 0.5, then the user, the print time and the page number on
    // one line at y 2.
    Band &f = r.pageFooter();
    f.name = QStringLiteral("ppFooterBand1");
    f.heightMm = 7;
    addRule(f, "ppLineFooter", 0.5, kPrintable);
    const FontStyle caption = arial(8, false, true);
    addLabel(f, "ppLblUsuario", QStringLiteral("Usuário:"), QRectF(0, 2, 15, kRow), caption);
    addField(f, "ppDBTextUsuario", QStringLiteral("USUARIO"), QRectF(15, 2, 50, kRow), arial(8));
    // This is the hidden twin of the user field; it takes the database user when the main
    // statement returns no rows.
    addLabel(f, "ppLblUsuarioForm", QString(), QRectF(15, 2, 50, kRow), arial(8)).visible = false;
    addLabel(f, "ppLblEmissao", QStringLiteral("Emissão:"), QRectF(180, 2, 15, kRow), caption);
    auto &when = f.add<SystemVariable>(QStringLiteral("ppSystemVariableEmissao"), QRectF(195, 2, 30, kRow));
    when.variable = SystemVariableKind::PrintDateTime;
    when.displayFormat = QStringLiteral("dd/mm/yyyy h:nn");
    when.font = arial(8);
    addLabel(f, "ppLblPag", QStringLiteral("Pag.:"), QRectF(255, 2, 10, kRow), caption);
    // The page number is right-aligned and ends at 284.3.
    auto &page = f.add<SystemVariable>(QStringLiteral("ppSystemVariablePagina"), QRectF(265, 2, 19.3, kRow));
    page.variable = SystemVariableKind::PageNumber;
    page.font = arial(8);
    page.align = HAlign::Right;
}

// ppSubReportCompras: the receptions of one slaughter date.
void buildCompras(SubReport &sub, DataPipeline *pipe)
{
    // This subreport reads its own pipeline. With printWhenEmpty off it prints nothing when it has
    // no rows, and ppGroupFooterBand1BeforePrint also hides it in that case.
    Report &r = sub.report();
    r.name = QStringLiteral("ppChildReportCompras");
    r.pipeline = pipe;
    r.printWhenEmpty = false;
    // The headings go in the company group header, so they print once per block of rows with the
    // same company.
    Group &g6 = r.addGroup(QStringLiteral("ppGroup6"), QStringLiteral("CODIGO_EMPRESA"));
    g6.keepTogether = true;
    // 3 * 4 + 1 = 13 mm: the headings start at 0, and their rule falls at 12.
    g6.header().heightMm = 3 * kRow + 1;
    receptionHeadings(g6.header(), "ppCompras", 0, receptionTable());
    Group &g4 = r.addGroup(QStringLiteral("ppGroup4"), QStringLiteral("CODIGO_PRODUTO"));
    g4.keepTogether = true;
    r.detail().heightMm = kRow;
    receptionTable().addFields(r.detail(), "ppCompras", 0, arial(7));
    // The product code and description print only when they change from the row above, so a
    // product's rows show them once.
    for (const QString &name : {QStringLiteral("ppComprasCODIGO_PRODUTO"), QStringLiteral("ppComprasDESCRICAO")})
        static_cast<DBText *>(r.detail().findElement(name))->suppressRepeated = true;
    g4.footer().heightMm = kRow + 1;
    // Each product gets a subtotal line at 0.5 mm in its 5 mm footer.
    receptionTable().addTotals(g4.footer(), "ppComprasProduto", TotalRow::Group, &g4, 0.5, arial(7));
    r.summary().heightMm = kRow + 2;
    addLabel(r.summary(), "ppComprasTotal", QStringLiteral("Total"), QRectF(0, 0.5, 30, kRow), arial(7, true));
    receptionTable().addTotals(r.summary(), "ppComprasTotal", TotalRow::Summary, nullptr, 0.5, arial(7, true));
}

// ppSubReport1: the movement over the whole range.
void buildResumo(SubReport &sub, DataPipeline *pipe)
{
    // The range movement subreport repeats the date layout without the date group: species groups
    // and a final total.
    Report &r = sub.report();
    r.name = QStringLiteral("ppChildReportResumo");
    r.pipeline = pipe;
    r.title().heightMm = 5 + 3 * kRow + 1;
    addLabel(r.title(), "ppLblResumo", QStringLiteral("Resumo"), QRectF(0, 0, 40, 5), arial(10, true));
    movementHeadings(r.title(), "ppResumo", 5, QStringLiteral("ppLblProducaoResumo"));
    // As with the date groups, the species footer leaves out the slaughter counts, which appear
    // only on the summary's Total Abate line.
    Group &g3 = r.addGroup(QStringLiteral("ppGroup3"), QStringLiteral("ID_ESPECIE_GADO"));
    g3.keepTogether = true;
    r.detail().heightMm = kRow;
    movementTable().addFields(r.detail(), "ppResumo", 0, arial(7));
    // The species name and the unquartered carcass figure print only when they change.
    for (const QString &name : {QStringLiteral("ppResumoDESCRICAO_ESPECIE"), QStringLiteral("ppResumoQUANTIDADE_NAO_QUARTEADO")})
        static_cast<DBText *>(r.detail().findElement(name))->suppressRepeated = true;
    g3.footer().heightMm = kRow + 1;
    movementTable().addTotals(g3.footer(), "ppResumoEspecie", TotalRow::Group, &g3, 0.5, arial(7, true));
    r.summary().heightMm = kRow + 2;
    addLabel(r.summary(), "ppResumoTotalAbate", QStringLiteral("Total Abate"), QRectF(0, 0.5, 37, kRow), arial(7, true));
    movementTable().addTotals(r.summary(), "ppResumoTotal", TotalRow::Summary, nullptr, 0.5, arial(7, true));
}

// ppSubReportResumoRecepcaoCompras: receptions over the whole range.
void buildResumoCompras(SubReport &sub, DataPipeline *pipe)
{
    Report &r = sub.report();
    r.name = QStringLiteral("ppChildReportResumoCompras");
    r.pipeline = pipe;
    // 3 * 4 + 3 = 15 mm: the headings start at y 2, and their rule falls at 14.
    r.title().heightMm = 3 * kRow + 3;
    receptionHeadings(r.title(), "ppResumoCompras", 2, receptionSummaryTable());
    Group &g5 = r.addGroup(QStringLiteral("ppGroup5"), QStringLiteral("CODIGO_PRODUTO"));
    g5.keepTogether = true;
    r.detail().heightMm = kRow;
    receptionSummaryTable().addFields(r.detail(), "ppResumoCompras", 0, arial(7));
    g5.footer().heightMm = kRow + 1;
    receptionSummaryTable().addTotals(g5.footer(), "ppResumoComprasProduto", TotalRow::Group, &g5, 0.5, arial(7));
    r.summary().heightMm = kRow + 2;
    addLabel(r.summary(), "ppResumoComprasTotal", QStringLiteral("Total"), QRectF(0, 0.5, 30, kRow), arial(7, true));
    receptionSummaryTable().addTotals(r.summary(), "ppResumoComprasTotal", TotalRow::Summary, nullptr, 0.5, arial(7, true));
}

} // namespace

std::unique_ptr<Report> buildRelatorio(const Est024Pipelines &pipes)
{
    auto report = std::make_unique<Report>(QStringLiteral("ppRelatorio"));
    Report &r = *report;
    r.paper = PaperSize::A4;
    r.orientation = Orientation::Landscape;
    // kPrintable and every x position in this file assume these 6.35 mm side margins.
    r.margins = Margins{6.35, 6.35, 6.35, 6.35};
    r.pipeline = pipes.relatorio;
    r.allowPrintToFile = true;
    buildHeader(r);
    buildFooter(r);

    // With the company split on, a date group ends also where the company
    // changes, so each company's date prints its own heading, traceability
    // code and receptions. Without the split the company is null throughout.
    Group &empresa = r.addGroup(QStringLiteral("ppGroupEmpresa"), QStringLiteral("CODIGO_EMPRESA"));
    // Header and footer are hidden; the group only makes the date groups nested inside it break
    // when CODIGO_EMPRESA changes.
    empresa.header().visible = false;
    empresa.footer().visible = false;

    // Printed only when nothing matched the filters, so an empty report
    // reads as an answer.
    Band &t = r.title();
    t.name = QStringLiteral("ppTitleBand1");
    t.heightMm = 10;
    // Hidden by default; showHeadingFromForm shows it when the main statement has no rows.
    t.visible = false;
    addLabel(t, "lblNenhumRegistro", QStringLiteral("Nenhuma movimentação de peças quarteadas encontrada para os filtros informados."),
             QRectF(0, 3, kPrintable, 5), arial(9, true));

    // Added after the company group, so each date group nests inside the company group.
    Group &g1 = r.addGroup(QStringLiteral("ppGroup1"), QStringLiteral("DATA_ABATE"));
    g1.header().name = QStringLiteral("ppGroupHeaderBand1");
    // 6 + 3 * 4 + 1 = 19 mm: the date and traceability line sits at y 1, the movement headings
    // start at 6, and their rule falls at 18.
    g1.header().heightMm = 6 + 3 * kRow + 1;
    addLabel(g1.header(), "ppLblAbate", QStringLiteral("Abate:"), QRectF(0, 1, 12, kRow), arial(8, true));
    addField(g1.header(), "ppDBTextDataAbate", QStringLiteral("DATA_ABATE"), QRectF(12, 1, 20, kRow), arial(8, true)).displayFormat =
        QStringLiteral("dd/mm/yyyy");
    addLabel(g1.header(), "lblSIF", QStringLiteral("Rastreabilidade:"), QRectF(40, 1, 26, kRow), arial(8, true));
    // lblSIF and txtSIF are shown or hidden by the form according to chkSIF.
    addField(g1.header(), "txtSIF", QStringLiteral("SIF"), QRectF(66, 1, 60, kRow), arial(8, true));
    movementHeadings(g1.header(), "ppMov", 6, QStringLiteral("ppLblProducao"));

    // The species header is a 1 mm band holding only a rule that separates species.
    Group &g2 = r.addGroup(QStringLiteral("ppGroup2"), QStringLiteral("ID_ESPECIE_GADO"));
    g2.header().heightMm = 1;
    addRule(g2.header(), "ppLineEspecie", 0.3, kPrintable);

    r.detail().name = QStringLiteral("ppDetailBand1");
    r.detail().heightMm = kRow;
    movementTable().addFields(r.detail(), "ppDet", 0, arial(7));

    g2.footer().heightMm = kRow + 1;
    movementTable().addTotals(g2.footer(), "ppEspecie", TotalRow::Group, &g2, 0.5, arial(7, true));

    Band &f1 = g1.footer();
    f1.name = QStringLiteral("ppGroupFooterBand1");
    // With dynamicHeight the band grows to fit the receptions subreport, which is placed at kRow +
    // 2 = 6 mm under the total line with a 1 mm placeholder height.
    f1.dynamicHeight = true;
    f1.heightMm = kRow + 3;
    addRule(f1, "ppLineTotalAbate", 0.3, kPrintable);
    addLabel(f1, "ppLblTotalAbate", QStringLiteral("Total Abate"), QRectF(0, 0.8, 37, kRow), arial(7, true));
    // The OuterGroup row sums the date's quarter and slaughter columns, while the species footer
    // above uses the Group row.
    movementTable().addTotals(f1, "ppData", TotalRow::OuterGroup, &g1, 0.5, arial(7, true));
    // The form's before-print handler looks up this band as ppGroupFooterBand1 and this subreport
    // as ppSubReportCompras, so both names must stay as they are.
    auto &compras = f1.add<SubReport>(QStringLiteral("ppSubReportCompras"), QRectF(0, kRow + 2, kPrintable, 1));
    buildCompras(compras, pipes.recepcao);

    Band &s = r.summary();
    s.name = QStringLiteral("ppSummaryBand1");
    // The summary starts at 4 mm and grows with its two subreports.
    s.dynamicHeight = true;
    s.heightMm = 4;
    auto &resumo = s.add<SubReport>(QStringLiteral("ppSubReport1"), QRectF(0, 2, kPrintable, 1));
    buildResumo(resumo, pipes.resumo);
    auto &resumoCompras = s.add<SubReport>(QStringLiteral("ppSubReportResumoRecepcaoCompras"), QRectF(0, 3, kPrintable, 1));
    // The reception summary moves down by however much the movement summary grows, so it prints
    // below it instead of at its fixed y of 3.
    resumoCompras.shiftRelativeTo = &resumo;
    buildResumoCompras(resumoCompras, pipes.resumoRecepcao);
    return report;
}

} // namespace novra::est024
