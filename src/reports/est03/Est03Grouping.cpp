/*
 * Builds the fixed table of EST03 groupings, one row per cmbQuebra item, and provides the lookups
 * over it. Each row names the grouping's main, analytic and addressed-label statements, its
 * analytic and synthetic layouts and its title. It also carries the flags that the filter table
 * and the drivers read. The table is built on first use into a function-local static and returned
 * by reference, so the references and pointers these lookups hand out stay valid for the program's
 * life.
 */
#include "Est03Grouping.h"

#include <stdexcept>
#include <string>

namespace novra::est03 {

namespace {

using L = Est03Layout;
using D = Est03Divisao;

// One row per cmbQuebra item, in its order.
QList<Est03Grouping> buildGroupings()
{
    // Fields not named in a designated initializer keep their defaults. quadroProduto makes the
    // filter table bind AGRUPA_SIF and AGRUPA_VALIDADE for this grouping's statements.
    const Est03Grouping produto = {.index = 4, .principal = "Q_Produto", .analitico = "Q_ProdutoAna",
                                   .enderecadas = "Q_ProdutoAnaEnderecadas", .layout = L::Produto,
                                   .layoutSintetico = L::Produto,
                                   .titulo = "Estoque Físico por Produto e Data de Produção", .quadroProduto = true};
    // Validade and SIF start as copies of produto, keeping its statements and layouts and changing
    // only index, title and divisao.
    Est03Grouping validade = produto, sif = produto;
    validade.index = 7;
    validade.titulo = "Estoque Físico Produto, Data Produção e Validade";
    validade.divisao = D::Validade;
    sif.index = 8;
    sif.titulo = "Estoque Físico Produto, Data Produção e SIF";
    sif.divisao = D::SIF;
    // Rows are listed so each index equals its position, which findGrouping relies on. Positional
    // rows set fields up to titulo. Q_Camara has no addressed-label statement, and the
    // chamber-address row 14 has no lists; with ligaPainel false, it gets no driver bindings.
    return {
        {0, "Q_Linha", "Q_LinhaAna", "Q_LinhaAnaEnderecadas", L::Linha, L::Linha,
         "Estoque Físico por Linha de Produto"},
        {1, "Q_Contrato", "Q_ContratoAna", "Q_ContratoAnaEnderecadas", L::Contrato, L::Contrato,
         "Estoque Físico por Contrato"},
        {2, "Q_Data", "Q_DataAna", "Q_DataAnaEnderecadas", L::Data, L::Data, "Estoque Físico por Data de Produção"},
        {3, "Q_DataEmbalagem", "Q_DataEmbalagemAna", "Q_DataEmbalagemAnaEnderecadas", L::DataEmbalagem,
         L::DataEmbalagem, "Estoque Físico por Data de Embalagem / Produção"},
        produto,
        {5, "Q_Camara", "Q_CamaraAna", nullptr, L::Camara, L::Camara, "Estoque Físico por Câmara"},
        {6, "Q_Rastreabilidade", "Q_RastreabilidadeAna", "Q_RastreabilidadeAnaEnderecadas", L::Rastreabilidade,
         L::Rastreabilidade, "Estoque Físico por Código de Rastreabilidade"},
        validade,
        sif,
        {9, "Q_Grupo", "Q_GrupoAna", "Q_GrupoAnaEnderecadas", L::Grupo, L::Grupo,
         "Estoque Físico por Família e Grupo"},
        {10, "Q_TipoConservacao", "Q_TipoConservacaoAna", "Q_TipoConservacaoAnaEnderecadas", L::TipoConservacao,
         L::TipoConservacao, "Estoque Físico por Tipo Conservação"},
        {.index = 11, .principal = "qryLinhaAbate", .analitico = "qryLinhaAbateAnalitico",
         .enderecadas = "qryLinhaAbateAnaliticoEnd", .layout = L::LinhaAbate, .layoutSintetico = L::LinhaAbate,
         .titulo = "Estoque Físico por Classificação Abate", .somenteTendal = true},
        {.index = 12, .principal = "Q_Nomenclatura", .analitico = "Q_NomenclaturaAna",
         .enderecadas = "Q_NomenclaturaAnaEnderecada", .layout = L::Nomenclatura, .layoutSintetico = L::Nomenclatura,
         .titulo = "Estoque Físico por Nomenclatura e Linha Produto", .semDados = Est03SemDados::Aviso,
         .textoSemDados = "Não existe dados para Impressão"},
        {.index = 13, .principal = "Q_LoteSeparacao", .analitico = "Q_LoteSeparacaoAna",
         .enderecadas = "Q_LoteSeparacaoAnaEnderecadas", .layout = L::LoteSeparacao,
         .layoutSintetico = L::LoteSeparacao,
         .titulo = "Lote Separação", .quadroProduto = true},
        {.index = 14, .principal = "Q_CamaraEndereco", .analitico = nullptr, .enderecadas = nullptr,
         .layout = L::CamaraEnderecoAnalitico, .layoutSintetico = L::CamaraEnderecoSintetico, .titulo = nullptr,
         .ligaPainel = false, .semDados = Est03SemDados::Informacao,
         .textoSemDados = "Atenção! Para os parâmetros informados não existe dados para ser impresso!",
         .painelEndereco = true},
        {15, "Q_Almoxarifado", "Q_AlmoxarifadoAna", "Q_AlmoxarifadoAnaEnderecadas", L::Almoxarifado, L::Almoxarifado,
         "Estoque Físico por Almoxarifado"},
    };
}

} // namespace

const QList<Est03Grouping> &groupings()
{
    // Built on the first call; C++ initializes a local static once, even when several threads make
    // that first call.
    static const QList<Est03Grouping> g = buildGroupings();
    return g;
}

const Est03Grouping *findGrouping(int index)
{
    const QList<Est03Grouping> &g = groupings();
    // A negative or too-large index gives null rather than throwing.
    return index >= 0 && index < g.size() ? &g[index] : nullptr;
}

const Est03Grouping &grouping(int index)
{
    if (const Est03Grouping *g = findGrouping(index))
        return *g;
    throw std::invalid_argument("EST03 grouping out of range: " + std::to_string(index));
}

QList<int> groupingsOf(const QString &principal)
{
    // For example, Q_Produto yields 4, 7 and 8, in table order.
    QList<int> indexes;
    for (const Est03Grouping &g : groupings())
        if (principal == QLatin1String(g.principal))
            indexes << g.index;
    return indexes;
}

const Est03Grouping &groupingOf(Est03Layout layout)
{
    // Returns the first match in table order by either layout; CamaraEnderecoSintetico, for
    // example, finds the row of index 14.
    for (const Est03Grouping &g : groupings())
        if (g.layout == layout || g.layoutSintetico == layout)
            return g;
    throw std::invalid_argument("EST03 layout of no grouping");
}

} // namespace novra::est03
