/*
 * Holds the EST03 filter table and the routines that read it. Each row ties a Filtro step to an
 * optional SQL segment, an optional parameter, a predicate saying whether the filter is active,
 * and a value read from the run's panel fields (f) or values derived from them (e). aplica
 * performs one preparation step for a statement of grouping g: it switches on the segments of
 * active rows and binds parameters where the row's sempre or comTrecho mask includes the calling
 * place. ligaPainel binds, before the driver opens a main statement, every row whose sempre mask
 * has Painel. liga is the by-name binder both of them use.
 */
#include "Est03Filtro.h"

#include "Est03Numero.h"

#include "dbutil/SqlMarkers.h"
#include "platform/db/Query.h"

#include <cmath>

namespace novra::est03 {

using db::Variant;
using numero::Brancos;

namespace {

// A coded field as the statements check it: surrounding blanks allowed.
int codigo(const QString &text)
{
    // Callers compare the result: above zero means a code was typed, and -1 selects the "none"
    // rows, as P_SEM_CAMARA and SEM_CONTRATO do.
    return numero::inteiro(text, Brancos::EmVolta);
}

Variant num(double v)
{
    return Variant::dbl(v);
}

Variant decimal(const QString &text)
{
    return Variant::dbl(numero::decimal(text));
}

// A date parameter holds the day only.
Variant dia(double days)
{
    // Drops the fraction of the day count, so 45123.75 is bound as 45123 and the parameter carries
    // no time of day.
    return Variant::dateTime(std::floor(days));
}

Variant sim(bool b)
{
    // A flag is bound as the number 1 or 0, not as a boolean.
    return num(b ? 1 : 0);
}

bool todasAsClasses(const Est03Grouping &g)
{
    // Serves every grouping except those flagged somenteTendal.
    return !g.somenteTendal;
}

bool quadroProduto(const Est03Grouping &g)
{
    return g.quadroProduto;
}

bool parteDoEndereco(const Est03Run &r, const QString &parte)
{
    // Counts only while the address-structure panel flag is set; a part holding blanks alone
    // counts as empty.
    return r.f.Pnl_EstruturaEndereco && !parte.trimmed().isEmpty();
}

using R = const Est03Run &;
using G = const Est03Grouping &;

// kPreparos covers the label-list and chamber-address preparations; kTodos adds the driver's
// binding of a main statement.
constexpr unsigned kPreparos = Detalhe | CamaraEndereco;
constexpr unsigned kTodos = Painel | Detalhe | CamaraEndereco;

// A row's sempre and comTrecho masks say where its parameter is bound; a row with a null parameter
// and both masks zero only switches a segment, as the multi-valued and ordering filters do.
const QList<Est03Filtro> kFiltros = {
    {Filtro::Produto, nullptr, "P_CODIGO_PRODUTO", nullptr, [](R r, G) { return decimal(r.f.EdtProduto); },
     Painel | CamaraEndereco, 0},
    // The driver binds the code whatever it is; a preparation only with its segment.
    {Filtro::Empresa, "P_CODIGO_EMPRESA", "P_CODIGO_EMPRESA", [](R r) { return codigo(r.f.edt_empresa) > 0; },
     [](R r, G) { return decimal(r.f.edt_empresa); }, Painel, kPreparos},
    // The line's key, looked up by the driver from the code typed.
    {Filtro::Linha, "P_LINHA", "P_LINHA", [](R r) { return codigo(r.f.edLinha) > 0; },
     [](R r, G) { return num(r.e.v_sequencialLinha); }, Painel, kPreparos},
    {Filtro::Camara, "P_CAMARA", "P_CAMARA", [](R r) { return codigo(r.f.edCamara) > 0; },
     [](R r, G) { return decimal(r.f.edCamara); }, Painel, kPreparos},
    {Filtro::Camara, "P_SEM_CAMARA", nullptr, [](R r) { return codigo(r.f.edCamara) == -1; }, nullptr, 0, 0},
    {Filtro::Contrato, "P_CONTRATO", "P_CONTRATO", [](R r) { return codigo(r.f.edContrato) > 0; },
     [](R r, G) { return decimal(r.f.edContrato); }, Painel, kPreparos},
    {Filtro::Contrato, "SEM_CONTRATO", nullptr, [](R r) { return codigo(r.f.edContrato) == -1; }, nullptr, 0, 0},
    // The driver binds the period even when it is off.
    {Filtro::Periodo, "P_DATA", "P_DATA_INICIAL", [](R r) { return r.f.Chk_Periodo; },
     [](R r, G) { return dia(r.f.DT_Inicial); }, Painel, kPreparos},
    {Filtro::Periodo, "P_DATA", "P_DATA_FINAL", [](R r) { return r.f.Chk_Periodo; },
     [](R r, G) { return dia(r.f.DT_Final); }, Painel, kPreparos},
    {Filtro::DiasEstoque, nullptr, "P_DIA_ESTOQUE_INI", nullptr, [](R r, G) { return decimal(r.f.EdtDiasEstoqueIni); },
     kTodos, 0},
    {Filtro::DiasEstoque, nullptr, "P_DIA_ESTOQUE_FIM", nullptr, [](R r, G) { return decimal(r.f.EdtDiasEstoqueFim); },
     kTodos, 0},
    {Filtro::Classificacao, nullptr, "P_TENDAL", nullptr, [](R r, G) { return sim(r.f.chkTendal); }, kTodos, 0},
    // The slaughter-classification statements have only the first class.
    {Filtro::Classificacao, nullptr, "P_DESOSSA", nullptr, [](R r, G) { return sim(r.f.chkDesossa); }, kTodos, 0,
     todasAsClasses},
    {Filtro::Classificacao, nullptr, "P_MIUDO", nullptr, [](R r, G) { return sim(r.f.chkMiudos); }, kTodos, 0,
     todasAsClasses},
    {Filtro::Classificacao, nullptr, "P_SUBPRODUTO", nullptr, [](R r, G) { return sim(r.f.chkSubProduto); }, kTodos, 0,
     todasAsClasses},
    {Filtro::FiltraSif, nullptr, "FILTRA_SIF", nullptr, [](R r, G) { return num(r.e.vUtilizaFiltroSIF); }, kTodos, 0},
    // Q_DataEmbalagem's preparation binds it again right after its reset.
    {Filtro::ProducaoBloqueada, nullptr, "FILTRA_PROD_BLOQ", nullptr,
     [](R r, G) { return num(r.f.grpbxProducaoBloqueada); }, kTodos | Principal, 0},
    // The reference instant keeps its time. The driver and the chamber-address
    // statement clear it when the panel has none; the label lists have always
    // bound the day count as it is, zero included.
    {Filtro::DataBase, "P_DATA_BASE", "DATA_BASE", [](R r) { return r.e.vUtilizaFiltroDataBase > 0; },
     [](R r, G) { return r.f.edtDataBase > 0 ? Variant::dateTime(r.f.edtDataBase) : Variant(); }, Painel,
     CamaraEndereco},
    {Filtro::DataBase, "P_DATA_BASE", "DATA_BASE", [](R r) { return r.e.vUtilizaFiltroDataBase > 0; },
     [](R r, G) { return Variant::dateTime(r.f.edtDataBase); }, 0, Detalhe},
    {Filtro::Conservacao, "P_ID_TIPO_CONSERVACAO", "P_ID_TIPO_CONSERVACAO",
     [](R r) { return codigo(r.f.edtConservacao) > 0; }, [](R r, G) { return decimal(r.f.edtConservacao); }, Painel,
     Principal | kPreparos},
    // Every statement reads it in its shared filter block.
    {Filtro::FiltraDataBase, nullptr, "FILTRA_DATA_BASE", nullptr,
     [](R r, G) { return num(r.e.vUtilizaFiltroDataBase); }, kTodos, 0},
    {Filtro::AgrupaProduto, nullptr, "AGRUPA_SIF", nullptr, [](R, G g) { return sim(g.divisao == Est03Divisao::SIF); },
     Painel, 0, quadroProduto},
    {Filtro::AgrupaProduto, nullptr, "AGRUPA_VALIDADE", nullptr,
     [](R, G g) { return sim(g.divisao == Est03Divisao::Validade); }, Painel, 0, quadroProduto},
    {Filtro::Embalagem, "P_DATA_EMBALAGEM", "P_DATA_EMBALAGEM_INI", [](R r) { return r.f.chk_dataEmbalagem; },
     [](R r, G) { return dia(r.f.DT_EmbalagemInicio); }, 0, Principal | kPreparos},
    {Filtro::Embalagem, "P_DATA_EMBALAGEM", "P_DATA_EMBALAGEM_FIM", [](R r) { return r.f.chk_dataEmbalagem; },
     [](R r, G) { return dia(r.f.DT_EmbalagemFim); }, 0, Principal | kPreparos},
    // The multi-valued filters read their values from the IN-list table.
    {Filtro::Lote, "P_LOTE_ABATE", nullptr, [](R r) { return r.e.vUtilizaFiltroLote > 0; }, nullptr, 0, 0},
    {Filtro::EspecieMovimento, "P_ESPECIE_MOVIMENTO", nullptr,
     [](R r) { return r.e.vUtilizaFiltroEspecieMovimento > 0; }, nullptr, 0, 0},
    {Filtro::MixProduto, "P_MIX_PRODUTO", nullptr, [](R r) { return r.e.vUtilizaFiltroMixProduto > 0; }, nullptr, 0,
     0},
    {Filtro::Almoxarifado, "P_ALMOXARIFADO", "P_ALMOXARIFADO", [](R r) { return codigo(r.f.Edt_Almoxarifado) > 0; },
     [](R r, G) { return decimal(r.f.Edt_Almoxarifado); }, 0, Principal | kPreparos},
    {Filtro::Disponivel, "P_DISPONIVEL_VENDA", nullptr, [](R r) { return r.f.chkListarSomenteCaixasDisponivel; },
     nullptr, 0, 0},
    {Filtro::Ordem, "P_ORDER_DESCRICAO", nullptr, [](R r) { return r.f.rgOrdenacao != 0; }, nullptr, 0, 0},
    {Filtro::Ordem, "P_ORDER_CODIGO", nullptr, [](R r) { return r.f.rgOrdenacao == 0; }, nullptr, 0, 0},
    {Filtro::OrdemValidade, "P_ORDER_VALIDADEDESC", nullptr, [](R r) { return r.f.rgOrdenacao != 0; }, nullptr, 0, 0},
    {Filtro::OrdemValidade, "P_ORDER_VALIDADECOD", nullptr, [](R r) { return r.f.rgOrdenacao == 0; }, nullptr, 0, 0},
    {Filtro::QuebraEnderecamento, "P_QUEBRA_ENDERECAMENTO", nullptr, [](R r) { return r.f.chkAgruparEnderecadas; },
     nullptr, 0, 0},
    // By the grouping chosen on the panel, as the product statement's rows were split.
    {Filtro::QuebraSif, nullptr, "P_QUEBRA_SIF", nullptr,
     [](R r, G) { return sim(r.grouping().divisao == Est03Divisao::SIF); }, Detalhe, 0},
    {Filtro::TipoRelatorio, nullptr, "TIPO_RELATORIO", nullptr, [](R r, G) { return num(r.f.rgTipoRelatorio); },
     CamaraEndereco, 0},
    // The address the panel validated, by its key.
    {Filtro::Endereco, "P_ENDERECO_ALMOXARIFADO", "ID_ENDERECO_ALMOXARIFADO",
     [](R r) { return codigo(r.f.Edt_Endereco) > 0; }, [](R r, G) { return decimal(r.e.V_Id_EnderecoAlmoxarifado); },
     0, CamaraEndereco},
    // Each part of the address structure typed, as text, while its row shows.
    {Filtro::EstruturaEndereco, "P_PESQUISA_CAMARA_RUA", "P_PESQUISA_CAMARA_RUA",
     [](R r) { return parteDoEndereco(r, r.f.Edt_CamaraRua); }, [](R r, G) { return Variant::text(r.f.Edt_CamaraRua); },
     0, CamaraEndereco},
    {Filtro::EstruturaEndereco, "P_PESQUISA_CAMARA_COLUNA", "P_PESQUISA_CAMARA_COLUNA",
     [](R r) { return parteDoEndereco(r, r.f.Edt_CamaraColuna); },
     [](R r, G) { return Variant::text(r.f.Edt_CamaraColuna); }, 0, CamaraEndereco},
    {Filtro::EstruturaEndereco, "P_PESQUISA_CAMARA_NIVEL", "P_PESQUISA_CAMARA_NIVEL",
     [](R r) { return parteDoEndereco(r, r.f.Edt_CamaraNivel); },
     [](R r, G) { return Variant::text(r.f.Edt_CamaraNivel); }, 0, CamaraEndereco},
    {Filtro::EstruturaEndereco, "P_PESQUISA_CAMARA_APTO", "P_PESQUISA_CAMARA_APTO",
     [](R r) { return parteDoEndereco(r, r.f.Edt_CamaraApto); },
     [](R r, G) { return Variant::text(r.f.Edt_CamaraApto); },
     0, CamaraEndereco},
};

} // namespace

// Returns the same table that aplica and ligaPainel walk, in the same order.
const QList<Est03Filtro> &filtros()
{
    return kFiltros;
}

// The bound flag is set whatever the value, a null Variant included.
void liga(db::Query &q, const QString &parametro, const Variant &valor)
{
    db::Param &p = q.paramByName(parametro);
    p.value = valor;
    p.bound = true;
}

// Walks the whole table, so a step with several rows, such as Periodo's start and end dates, is
// done in table order within one call.
void aplica(db::Query &q, const Est03Run &run, const Est03Grouping &g, Filtro filtro, Onde onde)
{
    for (const Est03Filtro &f : kFiltros) {
        // Rows of other steps, and rows whose serve rejects g, are skipped; for example, P_DESOSSA
        // is never bound for a somenteTendal grouping.
        if (f.filtro != filtro || (f.serve && !f.serve(g)))
            continue;
        // A row with no predicate counts as active.
        const bool ativo = !f.ativo || f.ativo(run);
        // Active rows only switch their segment on; nothing here switches a segment off.
        if (ativo && f.trecho)
            U_NOVRA::MarcaTrechosSQL(q, {QLatin1String(f.trecho)}, true);
        // Example: with edCamara "5" read at Detalhe, codigo gives 5, so the P_CAMARA segment goes
        // on and P_CAMARA is bound to 5 through comTrecho. With "-1" that row is inactive and
        // nothing is bound at Detalhe, while the P_SEM_CAMARA row switches its segment on. At
        // Painel, sempre still binds P_CAMARA, to -1.
        if (f.parametro && ((f.sempre & onde) || (ativo && (f.comTrecho & onde))))
            liga(q, QLatin1String(f.parametro), f.valor(run, g));
    }
}

// Unlike aplica, this consults neither predicates nor segments. Every row with Painel in sempre is
// bound, so P_DATA_INICIAL and P_DATA_FINAL get their days even with Chk_Periodo off.
void ligaPainel(db::Query &q, const Est03Run &run, const Est03Grouping &g)
{
    // Rows are taken in table order across all steps; a row without a parameter name is skipped.
    for (const Est03Filtro &f : kFiltros)
        if (f.parametro && (f.sempre & Painel) && (!f.serve || f.serve(g)))
            liga(q, QLatin1String(f.parametro), f.valor(run, g));
}

} // namespace novra::est03
