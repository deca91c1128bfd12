// Which builder prints which grouping, and with what: names, groups, key
// columns, piece fields and label lists of each layout.
#include "Est03Layout.h"
#include "Est03Grouping.h"

#include "Est03LayoutBuilders.h"

#include <stdexcept>

namespace novra::est03 {

using namespace parts;

namespace {

// Converts a UTF-8 literal, so the accented captions below, such as "Câmara:" and "Produção", keep
// their characters.
QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Line group: it breaks on SEQUENCIAL_LINHA but its heading prints DESCRICAO_LINHA over 120 mm.
// Linha, Data and DataEmbalagem use it alone, Rastreabilidade as the outer group and Nomenclatura
// as the inner one.
GroupPlan linhaGroup()
{
    return {s("ppGroupLinha"), s("SEQUENCIAL_LINHA"), {{s("Linha:"), s("DESCRICAO_LINHA"), 120}}, s("Total Linha:")};
}

// Product group for Rastreabilidade's inner level: the code in 16 mm after its caption, then the
// description in 120 mm with no caption of its own.
GroupPlan produtoGroup()
{
    return {s("ppGroupProduto"), s("CODIGO_PRODUTO"), {{s("Produto:"), s("CODIGO_PRODUTO"), 16}, {{}, s("DESCRICAO_PRODUTO"), 120}},
            s("Total Produto:")};
}

// A dated key column 15.5 mm wide for the stock layout; x is left at 0 because estoqueTable places
// every key column itself.
Column dateColumn(const char *field, const char *caption)
{
    return Column::date(s(field), 0, 15.5, kDate).titled(s(caption));
}

// Label-list plan from the layout's names. The addressed list's title label is derived:
// "ppSubReport8" gives "lblppSubReport8Titulo". A layout without an addressed list, such as
// Camara, gets an empty title.
ListPlan lists(const Est03LayoutNames &n, ListColumns columns)
{
    return {n.analyticList, n.addressedList, n.analyticTitle,
            n.addressedList.isEmpty() ? QString() : QStringLiteral("lbl") + n.addressedList + QStringLiteral("Titulo"), columns};
}

} // namespace

Est03Layout layoutFor(int grouping, int tipoRelatorio)
{
    // Goes through grouping(), so an index outside the list throws std::invalid_argument;
    // tipoRelatorio changes the result only for rows whose two layouts differ.
    return est03::grouping(grouping).layoutPara(tipoRelatorio);
}

const Est03LayoutNames &layoutNames(Est03Layout layout)
{
    // One row per Est03Layout enumerator, in declaration order, since the enumerator's value is
    // the index; a new layout needs its row at the same position. The table is built once, on the
    // first call, and is returned by reference for the program's life.
    static const Est03LayoutNames names[] = {
        {s("ppReport_Linha"), s("ppHeaderBand2"), s("ppDetailBand2"), s("ppSRL"), s("ppSubReportEnderecadas"), s("ppLblEtiquetas")},
        {s("ppReport_Contrato"), s("ppHeaderBand1"), s("ppDetailBand1"), s("ppSROP"), s("ppSubReportContratoEnderecados"),
         s("ppLblEtiquetasContrato")},
        {s("ppReport_Data"), s("ppHeaderBand4"), s("ppDetailBand4"), s("ppSRData"), s("ppSubReportDataEnderecadas"),
         s("ppLblEtiquetasDataProducao")},
        {s("ppReport_DataEmbalagem"), s("ppHeaderBand14"), s("ppDetailBand35"), s("ppSubReport7"), s("ppSubReport8"),
         s("ppLblEtiquetasDataProducaoEmbalagem")},
        {s("ppReport_Produto"), s("ppHeaderBand6"), s("ppDetailBand15"), s("ppSRProdutoAna"), s("ppSRProdutoAnaEnderecadas"),
         s("ppLblEtiquetasProduto")},
        {s("ppReport_Camara"), s("ppHeaderBand3"), s("ppDetailBand3"), s("ppSRCamara"), {}, s("ppLblEtiquetasCamara")},
        {s("ppReport_Rastreabilidade"), s("ppHeaderBand5"), s("ppDetailBand5"), s("ppSRR"), s("ppSubReportRastreabilidadeEnderecadas"),
         s("ppLblEtiquetasRastreabilidade")},
        {s("ppReport_Grupo"), s("ppHeaderBand7"), s("ppDetailBand18"), s("ppSubReport1"), s("ppSubReport2"), s("ppLabel275")},
        {s("ppReport_TipoConservacao"), s("ppHeaderBand8"), s("ppDetailBand21"), s("ppSubReport3"), s("ppSubReport4"), s("ppLabel317")},
        {s("ppReport_LinhaAbate"), s("ppHeaderBand9"), s("ppDetailBand24"), s("ppSubReport5"), s("ppSubReport6"), s("ppLabel370")},
        {s("ppReport_Nomenclatura"), s("ppHeaderBand10"), s("ppDetailBand27"), s("ppSRL_Nomenclatura"),
         s("ppSubReportEnderecadas_Nomenclatura"), s("ppLblEtiquetas_Nomenclatura")},
        {s("ppReport_LoteSeparacao"), s("ppHeaderBand11"), s("ppDetailBand30"), s("ppSRLoteSeparacaoAna"),
         s("ppSRLoteSeparacaoAnaEnderecadas"), s("ppLblEtiquetasLoteSeparacao")},
        {s("ppR_CamaraEnderecoSintetico"), s("ppHeaderBand12"), {}, {}, {}, {}},
        {s("ppR_CamaraEnderecoAnalitico"), s("ppHeaderBand13"), {}, {}, {}, {}},
        {s("ppReportAlmoxarifado"), s("ppHeaderBand15"), s("ppDetailBand38"), s("ppSubReportAlmoxarifadoAna"),
         s("ppSubReportAlmoxarifadoAnaEnderecadas"), s("txtAlmoxarifadoEtiqueta")},
    };
    return names[static_cast<int>(layout)];
}

std::unique_ptr<report::Report> buildLayout(Est03Layout layout, const Est03LayoutSources &sources)
{
    const Est03LayoutNames &n = layoutNames(layout);
    // Defaults shared by the stock layouts: portrait, production-label list columns, the QTDE_*
    // piece fields and the lists shown. Each case below changes only what its grouping differs in.
    EstoquePlan e;
    e.lists = lists(n, ListColumns::ProducaoEtiqueta);
    switch (layout) {
    case Est03Layout::Linha:
        e.groups = {linhaGroup()};
        break;
    case Est03Layout::Contrato:
        e.groups = {{s("ppGroupContrato"), s("ID_ORDEM_VENDA"),
                     {{s("Contrato:"), s("ORDEM_VENDA"), 62}, {s("Numero ref.:"), s("ORDEM_VENDA_NUMERO"), 22},
                      {s("Ordem venda:"), s("ID_ORDEM_VENDA"), 20}},
                     s("Total Contrato:")}};
        // Contrato keeps the default not-addressed and addressed piece fields but reads its total
        // pieces from QUANTIDADE_PECAS.
        e.pieces.total = s("QUANTIDADE_PECAS");
        break;
    case Est03Layout::Data:
        e.groups = {linhaGroup()};
        e.keyColumns = {dateColumn("DATA_PRODUCAO", "Produção")};
        // The date layouts list their labels with the PesoN columns instead of the default.
        e.lists.columns = ListColumns::PesoN;
        break;
    case Est03Layout::DataEmbalagem:
        e.groups = {linhaGroup()};
        e.keyColumns = {dateColumn("DATA_ETIQUETA", "Embalagem"), dateColumn("DATA_PRODUCAO", "Produção")};
        e.lists.columns = ListColumns::PesoN;
        break;
    case Est03Layout::Camara:
        e.groups = {{s("ppGroupCamara"), s("ID_CAMARA"), {{s("Câmara:"), s("DESCRICAO_CAMARA"), 120}}, s("Total Câmara:")}};
        break;
    case Est03Layout::Rastreabilidade:
        // Landscape also selects the wider figure columns in widthsFor.
        e.orientation = report::Orientation::Landscape;
        e.groups = {linhaGroup(), produtoGroup()};
        e.keyColumns = {Column::text(s("RASTREABILIDADE"), 0, 45).titled(s("Rastreabilidade"))};
        // Rastreabilidade's query names all three piece columns differently, given in PieceFields
        // order: not addressed, addressed, total.
        e.pieces = {s("QTD_PC_NAO_END"), s("QTD_PC_END"), s("QTD_PC")};
        break;
    case Est03Layout::Grupo:
        e.groups = {{s("ppGroupFamilia"), s("CODIGO_FAMILIA"), {{s("Família:"), s("CODIGO_FAMILIA"), 10}, {{}, s("NOME_FAMILIA"), 100}},
                     s("Total Família:")},
                    {s("ppGroupGrupo"), s("CODIGO_GRUPO"), {{s("Grupo:"), s("CODIGO_GRUPO"), 10}, {{}, s("NOME_GRUPO"), 100}},
                     s("Total Grupo:")}};
        break;
    case Est03Layout::TipoConservacao:
        e.groups = {{s("ppGroupTipoConservacao"), s("ID_TIPO_CONSERVACAO"),
                     {{s("Tipo Conservação:"), s("ID_TIPO_CONSERVACAO"), 10}, {{}, s("DESC_TIPO_CONSERVACAO"), 100}},
                     s("Total Tipo Conservação:")}};
        break;
    case Est03Layout::LinhaAbate:
        e.groups = {{s("ppGroupLinhaAbate"), s("CODIGO_LINHA"), {{s("Classificação Abate:"), s("DESCRICAO_LINHA"), 120}},
                     s("Total Classificação:")}};
        e.listsAtStart = ListsAtStart::Hidden;
        break;
    // Nomenclature is the outer group here and line the inner one, so line totals repeat within
    // each nomenclature.
    case Est03Layout::Nomenclatura:
        e.groups = {{s("ppGroupNomenclatura"), s("NOMENCLATURA"), {{s("Nomenclatura:"), s("NOMENCLATURA"), 120}},
                     s("Total Nomenclatura:")},
                    linhaGroup()};
        break;
    case Est03Layout::Almoxarifado:
        e.groups = {{s("ppGroupAlmoxarifado"), s("CODIGO_ALMOXARIFADO"),
                     {{s("Almoxarifado:"), s("CODIGO_ALMOXARIFADO"), 10}, {{}, s("NOME_ALMOXARIFADO"), 100}},
                     s("Total Almoxarifado:")}};
        break;
    case Est03Layout::Produto:
        // The product layouts return straight from the switch with their own plan, so e goes
        // unused. The group breaks on N_CODIGO_PRODUTO while its heading shows CODIGO_PRODUTO, its
        // total caption is empty and no column is omitted.
        return buildProduto(n,
                            {{s("ppGroupProduto"), s("N_CODIGO_PRODUTO"),
                              {{s("Produto:"), s("CODIGO_PRODUTO"), 16}, {{}, s("DESCRICAO_PRODUTO"), 120}}, {}},
                             s("Dias Produção"), {}, lists(n, ListColumns::PesoEtiqueta)},
                            sources);
    case Est03Layout::LoteSeparacao:
        // LoteSeparacao breaks on the lot, heads each group with lot, product code and
        // description, titles the days column "Qtde Dias" and omits DIAS_VALIDADE.
        return buildProduto(n,
                            {{s("ppGroupLote"), s("ETIQUETA_LOTE"),
                              {{s("Lote:"), s("ETIQUETA_LOTE"), 40}, {s("Produto:"), s("CODIGO_PRODUTO"), 16},
                               {{}, s("DESCRICAO_PRODUTO"), 100}},
                              {}},
                             s("Qtde Dias"), {s("DIAS_VALIDADE")}, lists(n, ListColumns::PesoN)},
                            sources);
    // The chamber-address layouts take only the names and sources; their columns are fixed in
    // their builders.
    case Est03Layout::CamaraEnderecoSintetico:
        return buildCamaraEnderecoSintetico(n, sources);
    case Est03Layout::CamaraEnderecoAnalitico:
        return buildCamaraEnderecoAnalitico(n, sources);
    }
    // Reached only by the cases that break, that is every layout built on the stock plan.
    return buildEstoque(n, e, sources);
}

} // namespace novra::est03
