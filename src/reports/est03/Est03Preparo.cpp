/*
 * Prepares the EST03 statements before they open. Each handler first resets a list of optional SQL
 * segments with MarcaTrechosSQL, then switches and binds filters in a fixed order through aplica,
 * using the run's settings and the grouping of the handler's main query. Main handlers differ only
 * by a Main description and detail handlers by a Detail one, so prepareMain and prepareDetail hold
 * the whole order of steps. Detail handlers also read the current row of their main query through
 * master_. handlerFor maps a query name to its handler.
 */
#include "Est03Preparo.h"

#include "Est03Numero.h"

#include "dbutil/SqlMarkers.h"
#include "platform/db/Query.h"

#include <QHash>
#include <initializer_list>
#include <cmath>
#include <stdexcept>

namespace novra::est03 {

using db::Query;
using U_NOVRA::MarcaTrechosSQL;

namespace {

void ligaTrecho(Query &q, const QString &segmento)
{
    // One segment, with true; the resets pass false for whole lists.
    MarcaTrechosSQL(q, {segmento}, true);
}

// A segment whose parameter carries the segment's own name, from the main row.
void ligaComNumero(Query &q, const QString &segmento, double v)
{
    // The segment and its parameter share a name, so ligaComNumero(q, "P_LINHA", 12) switches
    // P_LINHA and binds 12 to it.
    ligaTrecho(q, segmento);
    liga(q, segmento, db::Variant::dbl(v));
}

// The grouping whose statements a handler prepares.
const Est03Grouping &doPrincipal(const QString &principal)
{
    // The first grouping of the named main query, or grouping(-1) when it has none.
    return grouping(groupingsOf(principal).value(0, -1));
}

} // namespace

// How a main handler differs from the reference.
struct Est03Preparo::Main {
    QString principal;
    // Segments reset in addition to listaA.
    QStringList extraReset = {};
    bool bloqueadaAposReset = false;   // FILTRA_PROD_BLOQ bound right after the reset
    bool ordemValidade = false;         // orders by validity when validity splits the rows
    bool embalagemNoFim = false;        // packing-date step after the order step
};

// How a detail handler differs from the reference.
struct Est03Preparo::Detail {
    // Where each value comes from: the panel's filter step, the main row, or (Linha only) nowhere.
    enum class Linha { Painel, Mestre, Nenhuma };
    enum class Contrato { Mestre, Painel };
    enum class Camara { Painel, Mestre };
    QString mestre;
    bool enderecadas = false;           // list C, no P_QUEBRA_ENDERECAMENTO step
    Linha linha = Linha::Painel;
    Contrato contrato = Contrato::Painel;
    Camara camara = Camara::Painel;
    bool diaDoMestre = false;           // P_DATA from the main row's production date
    bool sif = false;                   // P_QUEBRA_SIF and P_CODIGO_SIF
    bool rastreabilidade = false;
    bool almoxarifadoDoMestre = false;
    bool somenteTendal = false;
    bool embalagemNoFim = false;
};

const QStringList &Est03Preparo::listaA()
{
    // Segments every main statement resets before its steps.
    static const QStringList a = {"P_LINHA", "P_CONTRATO", "SEM_CONTRATO", "P_CAMARA", "P_SEM_CAMARA", "P_DATA",
                                  "P_CODIGO_EMPRESA", "P_ALMOXARIFADO", "P_LOTE_ABATE", "P_ESPECIE_MOVIMENTO",
                                  "P_MIX_PRODUTO", "P_DATA_BASE", "P_ID_TIPO_CONSERVACAO", "P_DISPONIVEL_VENDA",
                                  "P_ORDER_CODIGO", "P_ORDER_DESCRICAO", "P_DATA_EMBALAGEM"};
    return a;
}

const QStringList &Est03Preparo::listaB()
{
    // Built once on first use: listaA without the two order segments, plus P_QUEBRA_ENDERECAMENTO.
    static const QStringList b = [] {
        QStringList l = listaA();
        l.removeAll("P_ORDER_CODIGO");
        l.removeAll("P_ORDER_DESCRICAO");
        l << "P_QUEBRA_ENDERECAMENTO";
        return l;
    }();
    return b;
}

const QStringList &Est03Preparo::listaC()
{
    // listaB without P_QUEBRA_ENDERECAMENTO, i.e. listaA without the order segments. Addressed
    // detail lists reset this one.
    static const QStringList c = [] {
        QStringList l = listaB();
        l.removeAll("P_QUEBRA_ENDERECAMENTO");
        return l;
    }();
    return c;
}

Est03Preparo::Est03Preparo(const Est03Run &run, MasterLookup master) : run_(run), master_(std::move(master)) {}

void Est03Preparo::passo(Query &q, const Est03Grouping &g, Filtro filtro, Onde onde) const
{
    aplica(q, run_, g, filtro, onde);
}

void Est03Preparo::prepareMain(Query &q, const Main &how)
{
    const Est03Grouping &g = doPrincipal(how.principal);
    // Runs the given filters in order, as the main statement's steps.
    const auto step = [&](std::initializer_list<Filtro> filtros) {
        for (Filtro filtro : filtros)
            passo(q, g, filtro, Principal);
    };
    // The reset comes first, so every step below starts from the listed segments marked false.
    MarcaTrechosSQL(q, listaA() + how.extraReset, false);
    // Only Q_DataEmbalagem sets this.
    if (how.bloqueadaAposReset)
        step({Filtro::ProducaoBloqueada});

    // The driver bound these parameters; the preparation switches their segments.
    step({Filtro::Empresa, Filtro::Linha, Filtro::Contrato, Filtro::Camara, Filtro::Periodo});
    // The packing-date step runs either here or after the order step, never twice.
    if (!how.embalagemNoFim)
        step({Filtro::Embalagem});
    step({Filtro::Lote, Filtro::EspecieMovimento, Filtro::MixProduto, Filtro::DataBase, Filtro::Almoxarifado,
          Filtro::Conservacao, Filtro::Disponivel});
    // Validity order applies only when the handler asks for it (Q_Produto, Q_LoteSeparacao) and
    // the run's grouping divides by validity; every other case gets the plain order.
    step({how.ordemValidade && run_.grouping().divisao == Est03Divisao::Validade ? Filtro::OrdemValidade
                                                                                  : Filtro::Ordem});
    if (how.embalagemNoFim)
        step({Filtro::Embalagem});
}

void Est03Preparo::prepareDetail(Query &q, const Detail &how)
{
    const Est03Grouping &g = doPrincipal(how.mestre);
    const auto step = [&](std::initializer_list<Filtro> filtros) {
        for (Filtro filtro : filtros)
            passo(q, g, filtro, Detalhe);
    };
    // The main query's current row, read now. The detail must therefore open while its main query
    // stands on the row it lists.
    const MainRow m = master_(how.mestre);
    const auto doMestre = [&](const char *field) { return m(QLatin1String(field)).toString(); };

    // Addressed lists reset listaC, so they never switch the addressing segment skipped below.
    QStringList reset = how.enderecadas ? listaC() : listaB();
    if (how.rastreabilidade)
        reset << "P_RASTREABILIDADE" << "SEM_RASTREABILIDADE";
    MarcaTrechosSQL(q, reset, false);

    // Bound on every detail statement, as a double taken from the main row.
    liga(q, QStringLiteral("P_SEQUENCIAL_PRODUTO"),
         db::Variant::dbl(m(QStringLiteral("SEQUENCIAL_PRODUTO")).toDouble()));
    step({Filtro::DiasEstoque, Filtro::Classificacao, Filtro::FiltraSif, Filtro::FiltraDataBase,
          Filtro::ProducaoBloqueada});
    if (how.sif)
        step({Filtro::QuebraSif});

    step({Filtro::Empresa});

    // Linha::Nenhuma applies no line filter at all.
    switch (how.linha) {
    case Detail::Linha::Painel:
        step({Filtro::Linha});
        break;
    case Detail::Linha::Mestre: {
        const QString linha = doMestre("SEQUENCIAL_LINHA");
        // An empty line field binds nothing, and P_LINHA stays as the reset left it.
        if (!linha.isEmpty()) {
            ligaComNumero(q, "P_LINHA", numero::decimal(linha));
        }
        break;
    }
    case Detail::Linha::Nenhuma:
        break;
    }
    if (how.almoxarifadoDoMestre) {
        const QString almoxarifado = doMestre("CODIGO_ALMOXARIFADO");
        if (!almoxarifado.isEmpty()) {
            ligaComNumero(q, "P_ALMOXARIFADO", numero::decimal(almoxarifado));
        }
    }

    if (how.contrato == Detail::Contrato::Mestre) {
        const QString contrato = doMestre("ID_ORDEM_VENDA");
        // For example, ID_ORDEM_VENDA "37" binds P_CONTRATO to 37.0; an empty one switches
        // SEM_CONTRATO instead.
        if (!contrato.isEmpty()) {
            ligaComNumero(q, "P_CONTRATO", numero::decimal(contrato));
        } else {
            ligaTrecho(q, "SEM_CONTRATO");
        }
    } else {
        step({Filtro::Contrato});
    }

    if (how.camara == Detail::Camara::Mestre) {
        // The row without chamber counts only boxes outside any chamber; its
        // list holds the same boxes, whatever the chamber field says.
        if (!doMestre("ID_CAMARA").isEmpty())
            ligaComNumero(q, "P_CAMARA", m(QStringLiteral("CODIGO_CAMARA")).toDouble());
        else
            ligaTrecho(q, "P_SEM_CAMARA");
    } else {
        step({Filtro::Camara});
    }

    if (how.rastreabilidade) {
        const QString codigo = doMestre("RASTREABILIDADE_ORIGINAL");
        // A non-empty code switches the segment and binds the code as text; an empty one switches
        // SEM_RASTREABILIDADE.
        if (!codigo.isEmpty()) {
            ligaTrecho(q, "P_RASTREABILIDADE");
            q.paramByName("P_RASTREABILIDADE").setAsString(codigo);
        } else {
            ligaTrecho(q, "SEM_RASTREABILIDADE");
        }
    }

    if (how.diaDoMestre) {
        ligaTrecho(q, "P_DATA");
        // std::floor drops the fractional part of the main row's production date-time value before
        // binding.
        q.paramByName("P_DATA").setAsDateTime(std::floor(m(QStringLiteral("DATA_PRODUCAO")).toDateTime()));
    } else {
        step({Filtro::Periodo});
    }
    if (!how.embalagemNoFim)
        step({Filtro::Embalagem});
    step({Filtro::Almoxarifado});
    // Only the non-addressed lists take the addressing step, matching the reset lists.
    if (!how.enderecadas)
        step({Filtro::QuebraEnderecamento});
    step({Filtro::Lote, Filtro::EspecieMovimento, Filtro::MixProduto, Filtro::DataBase, Filtro::Conservacao});
    // Bound as text from the main row after the SIF steps above.
    if (how.sif)
        q.paramByName("P_CODIGO_SIF").setAsString(doMestre("CODIGO_SIF"));
    step({Filtro::Disponivel});
    if (how.embalagemNoFim)
        step({Filtro::Embalagem});
}

// ---- Main queries ------------------------------------------------------------------

void Est03Preparo::Q_LinhaBeforeOpen(Query &q) { prepareMain(q, {"Q_Linha"}); }
void Est03Preparo::Q_ContratoBeforeOpen(Query &q) { prepareMain(q, {"Q_Contrato"}); }
void Est03Preparo::Q_DataBeforeOpen(Query &q) { prepareMain(q, {"Q_Data"}); }
// Binds ProducaoBloqueada right after the reset; the other main handlers leave it out.
void Est03Preparo::Q_DataEmbalagemBeforeOpen(Query &q) { prepareMain(q, {"Q_DataEmbalagem", {}, true}); }
void Est03Preparo::Q_ProdutoBeforeOpen(Query &q)
{
    // Resets the two validity-order segments too and asks for validity order.
    prepareMain(q, {"Q_Produto", {"P_ORDER_VALIDADECOD", "P_ORDER_VALIDADEDESC"}, false, true});
}
void Est03Preparo::Q_CamaraBeforeOpen(Query &q) { prepareMain(q, {"Q_Camara"}); }
// The extra lower-case name matches no segment and changes nothing.
void Est03Preparo::Q_RastreabilidadeBeforeOpen(Query &q) { prepareMain(q, {"Q_Rastreabilidade", {"p_CODIGO_EMPRESA"}, false, false, true}); }
void Est03Preparo::Q_GrupoBeforeOpen(Query &q) { prepareMain(q, {"Q_Grupo"}); }
void Est03Preparo::Q_TipoConservacaoBeforeOpen(Query &q) { prepareMain(q, {"Q_TipoConservacao"}); }
void Est03Preparo::qryLinhaAbateBeforeOpen(Query &q) { prepareMain(q, {"qryLinhaAbate"}); }
// Moves the packing-date step after the order step.
void Est03Preparo::Q_NomenclaturaBeforeOpen(Query &q) { prepareMain(q, {"Q_Nomenclatura", {}, false, false, true}); }
void Est03Preparo::Q_LoteSeparacaoBeforeOpen(Query &q)
{
    prepareMain(q, {"Q_LoteSeparacao", {"P_ORDER_VALIDADECOD", "P_ORDER_VALIDADEDESC"}, false, true});
}
void Est03Preparo::Q_AlmoxarifadoBeforeOpen(Query &q) { prepareMain(q, {"Q_Almoxarifado"}); }

// ---- Detail queries ----------------------------------------------------------------

#define EST03_DETAIL(handler, ...)                                                          \
    void Est03Preparo::handler(Query &q)                                                    \
    {                                                                                       \
        Detail d;                                                                           \
        __VA_ARGS__;                                                                        \
        prepareDetail(q, d);                                                                \
    }

// Analytic handlers first, then their addressed twins with enderecadas set. Q_CamaraAna is already
// addressed, takes its chamber from the main row, and has no separate twin.
EST03_DETAIL(Q_LinhaAnaBeforeOpen, d.mestre = "Q_Linha", d.linha = Detail::Linha::Mestre)
EST03_DETAIL(Q_ContratoAnaBeforeOpen, d.mestre = "Q_Contrato", d.contrato = Detail::Contrato::Mestre)
EST03_DETAIL(Q_DataAnaBeforeOpen, d.mestre = "Q_Data", d.diaDoMestre = true, d.embalagemNoFim = true)
EST03_DETAIL(Q_DataEmbalagemAnaBeforeOpen, d.mestre = "Q_DataEmbalagem", d.diaDoMestre = true, d.embalagemNoFim = true)
EST03_DETAIL(Q_ProdutoAnaBeforeOpen, d.mestre = "Q_Produto", d.sif = true, d.diaDoMestre = true, d.embalagemNoFim = true)
EST03_DETAIL(Q_CamaraAnaBeforeOpen, d.mestre = "Q_Camara", d.enderecadas = true, d.camara = Detail::Camara::Mestre)
EST03_DETAIL(Q_RastreabilidadeAnaBeforeOpen, d.mestre = "Q_Rastreabilidade", d.linha = Detail::Linha::Mestre,
             d.rastreabilidade = true)
EST03_DETAIL(Q_GrupoAnaBeforeOpen, d.mestre = "Q_Grupo")
EST03_DETAIL(Q_TipoConservacaoAnaBeforeOpen, d.mestre = "Q_TipoConservacao")
EST03_DETAIL(qryLinhaAbateAnaliticoBeforeOpen, d.mestre = "qryLinhaAbate", d.linha = Detail::Linha::Mestre,
             d.somenteTendal = true)
EST03_DETAIL(Q_NomenclaturaAnaBeforeOpen, d.mestre = "Q_Nomenclatura", d.linha = Detail::Linha::Mestre)
EST03_DETAIL(Q_LoteSeparacaoAnaBeforeOpen, d.mestre = "Q_LoteSeparacao", d.sif = true, d.diaDoMestre = true,
             d.embalagemNoFim = true)
EST03_DETAIL(Q_AlmoxarifadoAnaBeforeOpen, d.mestre = "Q_Almoxarifado", d.linha = Detail::Linha::Nenhuma,
             d.almoxarifadoDoMestre = true)

EST03_DETAIL(Q_LinhaAnaEnderecadasBeforeOpen, d.mestre = "Q_Linha", d.enderecadas = true, d.linha = Detail::Linha::Mestre)
EST03_DETAIL(Q_ContratoAnaEnderecadasBeforeOpen, d.mestre = "Q_Contrato", d.enderecadas = true,
             d.contrato = Detail::Contrato::Mestre)
EST03_DETAIL(Q_DataAnaEnderecadasBeforeOpen, d.mestre = "Q_Data", d.enderecadas = true, d.diaDoMestre = true,
             d.embalagemNoFim = true)
EST03_DETAIL(Q_DataEmbalagemAnaEnderecadasBeforeOpen, d.mestre = "Q_DataEmbalagem", d.enderecadas = true,
             d.diaDoMestre = true, d.embalagemNoFim = true)
EST03_DETAIL(Q_ProdutoAnaEnderecadasBeforeOpen, d.mestre = "Q_Produto", d.enderecadas = true, d.sif = true,
             d.diaDoMestre = true, d.embalagemNoFim = true)
EST03_DETAIL(Q_RastreabilidadeAnaEnderecadasBeforeOpen, d.mestre = "Q_Rastreabilidade", d.enderecadas = true,
             d.linha = Detail::Linha::Mestre, d.rastreabilidade = true)
EST03_DETAIL(Q_GrupoAnaEnderecadasBeforeOpen, d.mestre = "Q_Grupo", d.enderecadas = true)
EST03_DETAIL(Q_TipoConservacaoAnaEnderecadasBeforeOpen, d.mestre = "Q_TipoConservacao", d.enderecadas = true)
EST03_DETAIL(qryLinhaAbateAnaliticoEndBeforeOpen, d.mestre = "qryLinhaAbate", d.enderecadas = true,
             d.linha = Detail::Linha::Mestre, d.somenteTendal = true)
EST03_DETAIL(Q_NomenclaturaAnaEnderecadaBeforeOpen, d.mestre = "Q_Nomenclatura", d.enderecadas = true,
             d.linha = Detail::Linha::Mestre)
EST03_DETAIL(Q_LoteSeparacaoAnaEnderecadasBeforeOpen, d.mestre = "Q_LoteSeparacao", d.enderecadas = true, d.sif = true,
             d.diaDoMestre = true, d.embalagemNoFim = true)
EST03_DETAIL(Q_AlmoxarifadoAnaEnderecadasBeforeOpen, d.mestre = "Q_Almoxarifado", d.enderecadas = true,
             d.linha = Detail::Linha::Nenhuma, d.almoxarifadoDoMestre = true)

#undef EST03_DETAIL

// ---- Chamber and address -----------------------------------------------------------

void Est03Preparo::Q_CamaraEnderecoBeforeOpen(Query &q)
{
    // Prepares the chamber-address statement with its own step kind, CamaraEndereco, in one fixed
    // order.
    const Est03Grouping &g = doPrincipal(QStringLiteral("Q_CamaraEndereco"));
    const auto step = [&](std::initializer_list<Filtro> filtros) {
        for (Filtro filtro : filtros)
            passo(q, g, filtro, CamaraEndereco);
    };
    // Resets listaA plus the address and address-structure segments.
    MarcaTrechosSQL(q,
                    listaA() + QStringList{"P_ENDERECO_ALMOXARIFADO", "P_PESQUISA_CAMARA_RUA", "P_PESQUISA_CAMARA_COLUNA",
                                           "P_PESQUISA_CAMARA_NIVEL", "P_PESQUISA_CAMARA_APTO"},
                    false);
    step({Filtro::Empresa, Filtro::Linha, Filtro::Contrato, Filtro::Camara, Filtro::Periodo, Filtro::Embalagem,
          Filtro::Almoxarifado, Filtro::Endereco, Filtro::EstruturaEndereco, Filtro::EspecieMovimento,
          Filtro::MixProduto, Filtro::DataBase, Filtro::Conservacao, Filtro::Disponivel, Filtro::Ordem});
    // The statement's own bindings: the driver binds nothing here.
    step({Filtro::Produto, Filtro::DiasEstoque, Filtro::Classificacao, Filtro::FiltraSif, Filtro::FiltraDataBase,
          Filtro::TipoRelatorio, Filtro::ProducaoBloqueada});
}

Est03Preparo::Handler Est03Preparo::handlerFor(const QString &queryName)
{
// Pairs each query name, as a string, with its BeforeOpen member.
#define EST03_H(name) {QStringLiteral(#name), &Est03Preparo::name##BeforeOpen}
    static const QHash<QString, Handler> table = {
        EST03_H(Q_Linha), EST03_H(Q_Contrato), EST03_H(Q_Data), EST03_H(Q_DataEmbalagem), EST03_H(Q_Produto),
        EST03_H(Q_Camara), EST03_H(Q_Rastreabilidade), EST03_H(Q_Grupo), EST03_H(Q_TipoConservacao),
        EST03_H(qryLinhaAbate), EST03_H(Q_Nomenclatura), EST03_H(Q_LoteSeparacao), EST03_H(Q_Almoxarifado),
        EST03_H(Q_LinhaAna), EST03_H(Q_ContratoAna), EST03_H(Q_DataAna), EST03_H(Q_DataEmbalagemAna),
        EST03_H(Q_ProdutoAna), EST03_H(Q_CamaraAna), EST03_H(Q_RastreabilidadeAna), EST03_H(Q_GrupoAna),
        EST03_H(Q_TipoConservacaoAna), EST03_H(qryLinhaAbateAnalitico), EST03_H(Q_NomenclaturaAna),
        EST03_H(Q_LoteSeparacaoAna), EST03_H(Q_AlmoxarifadoAna),
        EST03_H(Q_LinhaAnaEnderecadas), EST03_H(Q_ContratoAnaEnderecadas), EST03_H(Q_DataAnaEnderecadas),
        EST03_H(Q_DataEmbalagemAnaEnderecadas), EST03_H(Q_ProdutoAnaEnderecadas),
        EST03_H(Q_RastreabilidadeAnaEnderecadas), EST03_H(Q_GrupoAnaEnderecadas),
        EST03_H(Q_TipoConservacaoAnaEnderecadas), EST03_H(qryLinhaAbateAnaliticoEnd),
        EST03_H(Q_NomenclaturaAnaEnderecada), EST03_H(Q_LoteSeparacaoAnaEnderecadas),
        EST03_H(Q_AlmoxarifadoAnaEnderecadas), EST03_H(Q_CamaraEndereco),
    };
#undef EST03_H
    // An unknown name gives nullptr, so callers must check before calling.
    return table.value(queryName, nullptr);
}

} // namespace novra::est03
