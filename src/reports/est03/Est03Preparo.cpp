#include "Est03Preparo.h"

#include "dbutil/SqlMarkers.h"
#include "platform/db/Query.h"

#include <QHash>
#include <cmath>
#include <stdexcept>

namespace novra::est03 {

using db::Query;
using U_NOVRA::MarcaTrechosSQL;

namespace {

// Integer value of a coded field; anything else (empty included) is a
// conversion error, as the panel keeps these fields numeric.
int inteiro(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error(("'" + text + "' is not a valid integer value").toStdString());
    return v;
}

double numero(const QString &text)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        throw std::runtime_error(("'" + text + "' is not a valid floating point value").toStdString());
    return v;
}

void liga(Query &q, const QString &segmento)
{
    MarcaTrechosSQL(q, {segmento}, true);
}

void numeroEm(Query &q, const QString &param, double v)
{
    q.paramByName(param).setAsFloat(v);
}

// A segment whose parameter carries the segment's own name.
void ligaComNumero(Query &q, const QString &segmento, double v)
{
    liga(q, segmento);
    numeroEm(q, segmento, v);
}

// A date parameter holds the day only.
void dataEm(Query &q, const QString &param, double days)
{
    q.paramByName(param).setAsDateTime(std::floor(days));
}

} // namespace

// How a main handler differs from the reference.
struct Est03Preparo::Main {
    QStringList extraReset;
    bool bloqueadaAposReset = false;   // FILTRA_PROD_BLOQ bound right after the reset
    bool ordemValidade = false;         // grouping 7 orders by validity
    bool embalagemNoFim = false;        // packing-date step after the order step
};

// How a detail handler differs from the reference.
struct Est03Preparo::Detail {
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
    static const QStringList a = {"P_LINHA", "P_CONTRATO", "SEM_CONTRATO", "P_CAMARA", "P_SEM_CAMARA", "P_DATA",
                                  "P_CODIGO_EMPRESA", "P_ALMOXARIFADO", "P_LOTE_ABATE", "P_ESPECIE_MOVIMENTO",
                                  "P_MIX_PRODUTO", "P_DATA_BASE", "P_ID_TIPO_CONSERVACAO", "P_DISPONIVEL_VENDA",
                                  "P_ORDER_CODIGO", "P_ORDER_DESCRICAO", "P_DATA_EMBALAGEM"};
    return a;
}

const QStringList &Est03Preparo::listaB()
{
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
    static const QStringList c = [] {
        QStringList l = listaB();
        l.removeAll("P_QUEBRA_ENDERECAMENTO");
        return l;
    }();
    return c;
}

Est03Preparo::Est03Preparo(const Est03Filtros &filtros, const Est03Estado &estado, MasterLookup master)
    : f_(filtros), e_(estado), master_(std::move(master))
{
}

void Est03Preparo::empresa(Query &q) const
{
    if (inteiro(f_.edt_empresa) > 0) {
        ligaComNumero(q, "P_CODIGO_EMPRESA", numero(f_.edt_empresa));
    }
}

void Est03Preparo::linha(Query &q) const
{
    if (inteiro(f_.edLinha) > 0) {
        ligaComNumero(q, "P_LINHA", e_.v_sequencialLinha);
    }
}

void Est03Preparo::contrato(Query &q) const
{
    const int contrato = inteiro(f_.edContrato);
    if (contrato > 0) {
        ligaComNumero(q, "P_CONTRATO", contrato);
    } else if (contrato == -1) {
        liga(q, "SEM_CONTRATO");
    }
}

void Est03Preparo::camara(Query &q) const
{
    const int camara = inteiro(f_.edCamara);
    if (camara > 0) {
        ligaComNumero(q, "P_CAMARA", camara);
    } else if (camara == -1) {
        liga(q, "P_SEM_CAMARA");
    }
}

void Est03Preparo::periodo(Query &q) const
{
    if (f_.Chk_Periodo) {
        liga(q, "P_DATA");
        dataEm(q, "P_DATA_INICIAL", f_.DT_Inicial);
        dataEm(q, "P_DATA_FINAL", f_.DT_Final);
    }
}

void Est03Preparo::embalagem(Query &q) const
{
    if (f_.chk_dataEmbalagem) {
        liga(q, "P_DATA_EMBALAGEM");
        dataEm(q, "P_DATA_EMBALAGEM_INI", f_.DT_EmbalagemInicio);
        dataEm(q, "P_DATA_EMBALAGEM_FIM", f_.DT_EmbalagemFim);
    }
}

void Est03Preparo::almoxarifado(Query &q) const
{
    if (inteiro(f_.Edt_Almoxarifado) > 0) {
        ligaComNumero(q, "P_ALMOXARIFADO", numero(f_.Edt_Almoxarifado));
    }
}

void Est03Preparo::conservacao(Query &q) const
{
    if (inteiro(f_.edtConservacao) > 0) {
        ligaComNumero(q, "P_ID_TIPO_CONSERVACAO", numero(f_.edtConservacao));
    }
}

void Est03Preparo::prepareMain(Query &q, const Main &how)
{
    MarcaTrechosSQL(q, listaA() + how.extraReset, false);
    if (how.bloqueadaAposReset)
        numeroEm(q, "FILTRA_PROD_BLOQ", f_.grpbxProducaoBloqueada);

    if (inteiro(f_.edt_empresa) > 0)
        liga(q, "P_CODIGO_EMPRESA");
    if (inteiro(f_.edLinha) > 0)
        liga(q, "P_LINHA");
    const int contrato = inteiro(f_.edContrato);
    if (contrato > 0)
        liga(q, "P_CONTRATO");
    else if (contrato == -1)
        liga(q, "SEM_CONTRATO");
    const int camara = inteiro(f_.edCamara);
    if (camara > 0)
        liga(q, "P_CAMARA");
    else if (camara == -1)
        liga(q, "P_SEM_CAMARA");
    if (f_.Chk_Periodo)
        liga(q, "P_DATA");
    if (!how.embalagemNoFim)
        embalagem(q);
    if (e_.vUtilizaFiltroLote > 0)
        liga(q, "P_LOTE_ABATE");
    if (e_.vUtilizaFiltroEspecieMovimento > 0)
        liga(q, "P_ESPECIE_MOVIMENTO");
    if (e_.vUtilizaFiltroMixProduto > 0)
        liga(q, "P_MIX_PRODUTO");
    if (e_.vUtilizaFiltroDataBase > 0)
        liga(q, "P_DATA_BASE");
    almoxarifado(q);
    conservacao(q);
    if (f_.chkListarSomenteCaixasDisponivel)
        liga(q, "P_DISPONIVEL_VENDA");
    if (how.ordemValidade && f_.cmbQuebra == 7)
        liga(q, f_.rgOrdenacao != 0 ? "P_ORDER_VALIDADEDESC" : "P_ORDER_VALIDADECOD");
    else
        liga(q, f_.rgOrdenacao != 0 ? "P_ORDER_DESCRICAO" : "P_ORDER_CODIGO");
    if (how.embalagemNoFim)
        embalagem(q);
}

void Est03Preparo::prepareDetail(Query &q, const Detail &how)
{
    Query &m = master_(how.mestre);
    const auto doMestre = [&](const char *field) { return m.fieldByName(QLatin1String(field)).asString(); };

    QStringList reset = how.enderecadas ? listaC() : listaB();
    if (how.rastreabilidade)
        reset << "P_RASTREABILIDADE" << "SEM_RASTREABILIDADE";
    MarcaTrechosSQL(q, reset, false);

    numeroEm(q, "P_SEQUENCIAL_PRODUTO", m.fieldByName("SEQUENCIAL_PRODUTO").asFloat());
    numeroEm(q, "P_DIA_ESTOQUE_INI", numero(f_.EdtDiasEstoqueIni));
    numeroEm(q, "P_DIA_ESTOQUE_FIM", numero(f_.EdtDiasEstoqueFim));
    numeroEm(q, "P_TENDAL", f_.chkTendal ? 1 : 0);
    if (!how.somenteTendal) {
        numeroEm(q, "P_DESOSSA", f_.chkDesossa ? 1 : 0);
        numeroEm(q, "P_MIUDO", f_.chkMiudos ? 1 : 0);
        numeroEm(q, "P_SUBPRODUTO", f_.chkSubProduto ? 1 : 0);
    }
    numeroEm(q, "FILTRA_SIF", e_.vUtilizaFiltroSIF);
    numeroEm(q, "FILTRA_DATA_BASE", e_.vUtilizaFiltroDataBase);
    numeroEm(q, "FILTRA_PROD_BLOQ", f_.grpbxProducaoBloqueada);
    if (how.sif)
        numeroEm(q, "P_QUEBRA_SIF", f_.cmbQuebra == 8 ? 1 : 0);

    empresa(q);

    switch (how.linha) {
    case Detail::Linha::Painel:
        linha(q);
        break;
    case Detail::Linha::Mestre: {
        const QString linha = doMestre("SEQUENCIAL_LINHA");
        if (!linha.isEmpty()) {
            ligaComNumero(q, "P_LINHA", numero(linha));
        }
        break;
    }
    case Detail::Linha::Nenhuma:
        break;
    }
    if (how.almoxarifadoDoMestre) {
        const QString almoxarifado = doMestre("CODIGO_ALMOXARIFADO");
        if (!almoxarifado.isEmpty()) {
            ligaComNumero(q, "P_ALMOXARIFADO", numero(almoxarifado));
        }
    }

    if (how.contrato == Detail::Contrato::Mestre) {
        const QString contrato = doMestre("ID_ORDEM_VENDA");
        if (!contrato.isEmpty()) {
            ligaComNumero(q, "P_CONTRATO", numero(contrato));
        } else {
            liga(q, "SEM_CONTRATO");
        }
    } else {
        contrato(q);
    }

    if (how.camara == Detail::Camara::Mestre) {
        // The row without chamber counts only boxes outside any chamber; its
        // list holds the same boxes, whatever the chamber field says.
        if (!doMestre("ID_CAMARA").isEmpty())
            ligaComNumero(q, "P_CAMARA", m.fieldByName("CODIGO_CAMARA").asFloat());
        else
            liga(q, "P_SEM_CAMARA");
    } else {
        camara(q);
    }

    if (how.rastreabilidade) {
        const QString codigo = doMestre("RASTREABILIDADE_ORIGINAL");
        if (!codigo.isEmpty()) {
            liga(q, "P_RASTREABILIDADE");
            q.paramByName("P_RASTREABILIDADE").setAsString(codigo);
        } else {
            liga(q, "SEM_RASTREABILIDADE");
        }
    }

    if (how.diaDoMestre) {
        liga(q, "P_DATA");
        dataEm(q, "P_DATA", m.fieldByName("DATA_PRODUCAO").asDateTime());
    } else {
        periodo(q);
    }
    if (!how.embalagemNoFim)
        embalagem(q);
    almoxarifado(q);
    if (!how.enderecadas && f_.chkAgruparEnderecadas)
        liga(q, "P_QUEBRA_ENDERECAMENTO");
    if (e_.vUtilizaFiltroLote > 0)
        liga(q, "P_LOTE_ABATE");
    if (e_.vUtilizaFiltroEspecieMovimento > 0)
        liga(q, "P_ESPECIE_MOVIMENTO");
    if (e_.vUtilizaFiltroMixProduto > 0)
        liga(q, "P_MIX_PRODUTO");
    if (e_.vUtilizaFiltroDataBase > 0) {
        liga(q, "P_DATA_BASE");
        q.paramByName("DATA_BASE").setAsDateTime(f_.edtDataBase);
    }
    conservacao(q);
    if (how.sif)
        q.paramByName("P_CODIGO_SIF").setAsString(doMestre("CODIGO_SIF"));
    if (f_.chkListarSomenteCaixasDisponivel)
        liga(q, "P_DISPONIVEL_VENDA");
    if (how.embalagemNoFim)
        embalagem(q);
}

// ---- Main queries ------------------------------------------------------------------

void Est03Preparo::Q_LinhaBeforeOpen(Query &q) { prepareMain(q, {}); }
void Est03Preparo::Q_ContratoBeforeOpen(Query &q) { prepareMain(q, {}); }
void Est03Preparo::Q_DataBeforeOpen(Query &q) { prepareMain(q, {}); }
void Est03Preparo::Q_DataEmbalagemBeforeOpen(Query &q) { prepareMain(q, {{}, true}); }
void Est03Preparo::Q_ProdutoBeforeOpen(Query &q)
{
    prepareMain(q, {{"P_ORDER_VALIDADECOD", "P_ORDER_VALIDADEDESC"}, false, true});
}
void Est03Preparo::Q_CamaraBeforeOpen(Query &q) { prepareMain(q, {}); }
// The extra lower-case name matches no segment and changes nothing.
void Est03Preparo::Q_RastreabilidadeBeforeOpen(Query &q) { prepareMain(q, {{"p_CODIGO_EMPRESA"}, false, false, true}); }
void Est03Preparo::Q_GrupoBeforeOpen(Query &q) { prepareMain(q, {}); }
void Est03Preparo::Q_TipoConservacaoBeforeOpen(Query &q) { prepareMain(q, {}); }
void Est03Preparo::qryLinhaAbateBeforeOpen(Query &q) { prepareMain(q, {}); }
void Est03Preparo::Q_NomenclaturaBeforeOpen(Query &q) { prepareMain(q, {{}, false, false, true}); }
void Est03Preparo::Q_LoteSeparacaoBeforeOpen(Query &q)
{
    prepareMain(q, {{"P_ORDER_VALIDADECOD", "P_ORDER_VALIDADEDESC"}, false, true});
}
void Est03Preparo::Q_AlmoxarifadoBeforeOpen(Query &q) { prepareMain(q, {}); }

// ---- Detail queries ----------------------------------------------------------------

#define EST03_DETAIL(handler, ...)                                                          \
    void Est03Preparo::handler(Query &q)                                                    \
    {                                                                                       \
        Detail d;                                                                           \
        __VA_ARGS__;                                                                        \
        prepareDetail(q, d);                                                                \
    }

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
    MarcaTrechosSQL(q,
                    listaA() + QStringList{"P_ENDERECO_ALMOXARIFADO", "P_PESQUISA_CAMARA_RUA", "P_PESQUISA_CAMARA_COLUNA",
                                           "P_PESQUISA_CAMARA_NIVEL", "P_PESQUISA_CAMARA_APTO"},
                    false);
    empresa(q);
    linha(q);
    contrato(q);
    camara(q);
    periodo(q);
    embalagem(q);
    almoxarifado(q);
    if (inteiro(f_.Edt_Endereco) > 0) {
        liga(q, "P_ENDERECO_ALMOXARIFADO");
        numeroEm(q, "ID_ENDERECO_ALMOXARIFADO", numero(e_.V_Id_EnderecoAlmoxarifado));
    }
    if (f_.Pnl_EstruturaEndereco) {
        const std::pair<const QString *, const char *> partes[] = {
            {&f_.Edt_CamaraRua, "P_PESQUISA_CAMARA_RUA"},
            {&f_.Edt_CamaraColuna, "P_PESQUISA_CAMARA_COLUNA"},
            {&f_.Edt_CamaraNivel, "P_PESQUISA_CAMARA_NIVEL"},
            {&f_.Edt_CamaraApto, "P_PESQUISA_CAMARA_APTO"},
        };
        for (const auto &[texto, segmento] : partes) {
            if (texto->trimmed().isEmpty())
                continue;
            liga(q, segmento);
            q.paramByName(segmento).setAsString(*texto);
        }
    }
    if (e_.vUtilizaFiltroEspecieMovimento > 0)
        liga(q, "P_ESPECIE_MOVIMENTO");
    if (e_.vUtilizaFiltroMixProduto > 0)
        liga(q, "P_MIX_PRODUTO");
    if (e_.vUtilizaFiltroDataBase > 0) {
        liga(q, "P_DATA_BASE");
        if (f_.edtDataBase > 0)
            q.paramByName("DATA_BASE").setAsDateTime(f_.edtDataBase);
        else
            q.paramByName("DATA_BASE").clear();
    }
    conservacao(q);
    if (f_.chkListarSomenteCaixasDisponivel)
        liga(q, "P_DISPONIVEL_VENDA");
    liga(q, f_.rgOrdenacao != 0 ? "P_ORDER_DESCRICAO" : "P_ORDER_CODIGO");

    numeroEm(q, "P_CODIGO_PRODUTO", numero(f_.EdtProduto));
    numeroEm(q, "P_DIA_ESTOQUE_INI", numero(f_.EdtDiasEstoqueIni));
    numeroEm(q, "P_DIA_ESTOQUE_FIM", numero(f_.EdtDiasEstoqueFim));
    numeroEm(q, "P_TENDAL", f_.chkTendal ? 1 : 0);
    numeroEm(q, "P_DESOSSA", f_.chkDesossa ? 1 : 0);
    numeroEm(q, "P_MIUDO", f_.chkMiudos ? 1 : 0);
    numeroEm(q, "P_SUBPRODUTO", f_.chkSubProduto ? 1 : 0);
    numeroEm(q, "FILTRA_SIF", e_.vUtilizaFiltroSIF);
    numeroEm(q, "FILTRA_DATA_BASE", e_.vUtilizaFiltroDataBase);
    numeroEm(q, "TIPO_RELATORIO", f_.rgTipoRelatorio);
    numeroEm(q, "FILTRA_PROD_BLOQ", f_.grpbxProducaoBloqueada);
}

Est03Preparo::Handler Est03Preparo::handlerFor(const QString &queryName)
{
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
    return table.value(queryName, nullptr);
}

} // namespace novra::est03
