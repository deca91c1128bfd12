#pragma once
// The EST03 report layouts: one stock layout for most groupings, the
// product layout and the two chamber-address layouts, each built in code
// over its pipelines. The form wires the band handlers by the names below
// and writes the header's value labels on every page.
#include "platform/report/Report.h"

#include <QString>
#include <memory>

namespace novra::report {
class DataPipeline;
}

namespace novra::est03 {

// The groupings that print each layout are in Est03Grouping.
enum class Est03Layout {
    Linha,
    Contrato,
    Data,
    DataEmbalagem,
    Produto,                   // product, product and validity, product and SIF
    Camara,
    Rastreabilidade,           // A4 landscape
    Grupo,
    TipoConservacao,
    LinhaAbate,
    Nomenclatura,
    LoteSeparacao,             // product layout
    CamaraEnderecoSintetico,   // chamber and address, "Sintético" (Letter)
    CamaraEnderecoAnalitico,   // chamber and address, "Analítico" (Letter)
    Almoxarifado,
};

// The layout a run prints: by grouping index, and for the chamber-address
// grouping by the report type (rgTipoRelatorio: 0 Analítico, otherwise Sintético).
// Throws std::invalid_argument for an index out of the list.
Est03Layout layoutFor(int grouping, int tipoRelatorio);

// Component names the form needs, per layout. Empty: the layout has none.
struct Est03LayoutNames {
    QString report;          // "ppReport_Contrato"
    QString headerBand;      // page header, "ppHeaderBand1"
    QString detailBand;      // "ppDetailBand1"; empty for the chamber-address layouts
    QString analyticList;    // sub-report of the analytic query, "ppSROP"
    QString addressedList;   // sub-report of the addressed query
    QString analyticTitle;   // label in the analytic list's title ("Etiquetas" / "Não Endereçadas")
};
const Est03LayoutNames &layoutNames(Est03Layout layout);

// Pipelines of a layout: the main query's, and for the layouts with label
// lists those of the analytic and addressed queries (nullptr when none).
struct Est03LayoutSources {
    report::DataPipeline *main = nullptr;
    report::DataPipeline *analitico = nullptr;
    report::DataPipeline *enderecadas = nullptr;
};

std::unique_ptr<report::Report> buildLayout(Est03Layout layout, const Est03LayoutSources &sources);

// Elements every page header carries under the same name in every layout,
// which the header handlers write.
namespace header {
inline const QString Logo = QStringLiteral("imgLogo");
inline const QString Titulo = QStringLiteral("lblTitulo");
inline const QString EstoqueEmCaption = QStringLiteral("lblEstoqueEm");
inline const QString EstoqueEm = QStringLiteral("varEstoqueEm");          // current date-time
inline const QString Empresa = QStringLiteral("txtEmpresa");              // P_EMPRESA; a label in the chamber-address layouts
// Filter summary: value labels (captions beside them are "lbl" + the same
// suffix, except SIF's, "lblFiltroSIF": "lblSIF" is the product layout's column).
inline const QString Camara = QStringLiteral("vlCamara");
inline const QString Contrato = QStringLiteral("vlContrato");
inline const QString Produto = QStringLiteral("vlProduto");
inline const QString Linha = QStringLiteral("vlLinha");
inline const QString TipoConservacao = QStringLiteral("vlTipoConservacao");
inline const QString Almoxarifado = QStringLiteral("vlAlmoxarifado");
inline const QString DiasEstoque = QStringLiteral("vlDiasEstoque");
inline const QString SIF = QStringLiteral("vlSIF");                        // memo
inline const QString EspecieMovimento = QStringLiteral("vlEspecieMovimento"); // memo
inline const QString MixProdutoCaption = QStringLiteral("lblMixProduto");
inline const QString MixProduto = QStringLiteral("vlMixProduto");
inline const QString DataBaseCaption = QStringLiteral("lblDataBase");
inline const QString DataBase = QStringLiteral("vlDataBase");
inline const QString ProducaoCaption = QStringLiteral("lblProducao");
inline const QString Producao = QStringLiteral("vlProducao");
inline const QString EmbalagemCaption = QStringLiteral("lblEmbalagem");
inline const QString Embalagem = QStringLiteral("vlEmbalagem");
inline const QString CamarasDisponiveis = QStringLiteral("chkCamarasDisponiveis");
inline const QString ProducaoBloqueadaCheck = QStringLiteral("chkProducaoBloqueada");
inline const QString ProducaoBloqueada = QStringLiteral("lblProducaoBloqueada");
// Chamber-address layouts only.
inline const QString Endereco = QStringLiteral("vlEndereco");
inline const QString UsuarioBanco = QStringLiteral("vlUsuarioBanco");
} // namespace header

// Product layout columns the header handler hides and moves by grouping.
namespace produto {
inline const QString SIFCaption = QStringLiteral("lblSIF");
inline const QString SIF = QStringLiteral("txtCODIGO_SIF");
inline const QString ValidadeCaption = QStringLiteral("lblDataValidade");
inline const QString Validade = QStringLiteral("txtDATA_VALIDADE");
inline const QString DiasProducaoCaption = QStringLiteral("lblDiasProducao");
inline const QString DiasProducao = QStringLiteral("txtQTDE_DIAS");
inline const QString DiasValidadeCaption = QStringLiteral("lblDiasValidade");
inline const QString DiasValidade = QStringLiteral("txtDIAS_VALIDADE");
} // namespace produto

} // namespace novra::est03
