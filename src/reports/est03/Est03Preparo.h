#pragma once
// Preparation of the EST03 queries before each open: every segment of the
// template off, the segments of the filters in use on, their parameters
// bound from the filter panel, the run state and, for detail queries, the
// current row of the grouping's main query.
#include <QString>
#include <QStringList>
#include <functional>

namespace novra::db {
class Query;
}

namespace novra::est03 {

// What the filter panel's controls hold, by control name. Coded fields hold
// their text; dates are day counts; radio groups and the combo their index.
struct Est03Filtros {
    QString edt_empresa = QStringLiteral("0");
    QString edLinha = QStringLiteral("0");
    QString edContrato = QStringLiteral("0");
    QString edCamara = QStringLiteral("0");
    bool Chk_Periodo = false;
    double DT_Inicial = 0, DT_Final = 0;
    bool chk_dataEmbalagem = false;
    double DT_EmbalagemInicio = 0, DT_EmbalagemFim = 0;
    QString Edt_Almoxarifado = QStringLiteral("0");
    QString edtConservacao = QStringLiteral("0");
    bool chkListarSomenteCaixasDisponivel = false;
    int rgOrdenacao = 0;
    int cmbQuebra = 0;
    bool chkAgruparEnderecadas = false;
    bool chkTendal = true, chkDesossa = true, chkMiudos = true, chkSubProduto = true;
    QString EdtDiasEstoqueIni = QStringLiteral("0");
    QString EdtDiasEstoqueFim = QStringLiteral("9999");
    int grpbxProducaoBloqueada = 0;
    double edtDataBase = 0;
    int rgTipoRelatorio = 0;
    QString EdtProduto = QStringLiteral("0");
    QString Edt_Endereco = QStringLiteral("0");
    bool Pnl_EstruturaEndereco = false;   // the address-structure row is visible
    QString Edt_CamaraRua, Edt_CamaraColuna, Edt_CamaraNivel, Edt_CamaraApto;
};

// The form's run state, set by the run driver before it opens a main query.
struct Est03Estado {
    double v_sequencialLinha = 0;
    double vUtilizaFiltroLote = 0;
    double vUtilizaFiltroSIF = 0;
    double vUtilizaFiltroEspecieMovimento = 0;
    double vUtilizaFiltroMixProduto = 0;
    double vUtilizaFiltroDataBase = 0;
    QString V_Id_EnderecoAlmoxarifado;
};

class Est03Preparo {
public:
    // master: the open main query of a grouping, by name ("Q_Contrato"),
    // whose current row the detail handlers read.
    using MasterLookup = std::function<db::Query &(const QString &name)>;
    Est03Preparo(const Est03Filtros &filtros, const Est03Estado &estado, MasterLookup master);

    using Handler = void (Est03Preparo::*)(db::Query &);
    // The handler of a query ("Q_Contrato" -> Q_ContratoBeforeOpen); nullptr when none.
    static Handler handlerFor(const QString &queryName);

    // Main queries.
    void Q_LinhaBeforeOpen(db::Query &q);
    void Q_ContratoBeforeOpen(db::Query &q);
    void Q_DataBeforeOpen(db::Query &q);
    void Q_DataEmbalagemBeforeOpen(db::Query &q);
    void Q_ProdutoBeforeOpen(db::Query &q);
    void Q_CamaraBeforeOpen(db::Query &q);
    void Q_RastreabilidadeBeforeOpen(db::Query &q);
    void Q_GrupoBeforeOpen(db::Query &q);
    void Q_TipoConservacaoBeforeOpen(db::Query &q);
    void qryLinhaAbateBeforeOpen(db::Query &q);
    void Q_NomenclaturaBeforeOpen(db::Query &q);
    void Q_LoteSeparacaoBeforeOpen(db::Query &q);
    void Q_AlmoxarifadoBeforeOpen(db::Query &q);
    // Analytic queries.
    void Q_LinhaAnaBeforeOpen(db::Query &q);
    void Q_ContratoAnaBeforeOpen(db::Query &q);
    void Q_DataAnaBeforeOpen(db::Query &q);
    void Q_DataEmbalagemAnaBeforeOpen(db::Query &q);
    void Q_ProdutoAnaBeforeOpen(db::Query &q);
    void Q_CamaraAnaBeforeOpen(db::Query &q);
    void Q_RastreabilidadeAnaBeforeOpen(db::Query &q);
    void Q_GrupoAnaBeforeOpen(db::Query &q);
    void Q_TipoConservacaoAnaBeforeOpen(db::Query &q);
    void qryLinhaAbateAnaliticoBeforeOpen(db::Query &q);
    void Q_NomenclaturaAnaBeforeOpen(db::Query &q);
    void Q_LoteSeparacaoAnaBeforeOpen(db::Query &q);
    void Q_AlmoxarifadoAnaBeforeOpen(db::Query &q);
    // Addressed queries.
    void Q_LinhaAnaEnderecadasBeforeOpen(db::Query &q);
    void Q_ContratoAnaEnderecadasBeforeOpen(db::Query &q);
    void Q_DataAnaEnderecadasBeforeOpen(db::Query &q);
    void Q_DataEmbalagemAnaEnderecadasBeforeOpen(db::Query &q);
    void Q_ProdutoAnaEnderecadasBeforeOpen(db::Query &q);
    void Q_RastreabilidadeAnaEnderecadasBeforeOpen(db::Query &q);
    void Q_GrupoAnaEnderecadasBeforeOpen(db::Query &q);
    void Q_TipoConservacaoAnaEnderecadasBeforeOpen(db::Query &q);
    void qryLinhaAbateAnaliticoEndBeforeOpen(db::Query &q);
    void Q_NomenclaturaAnaEnderecadaBeforeOpen(db::Query &q);
    void Q_LoteSeparacaoAnaEnderecadasBeforeOpen(db::Query &q);
    void Q_AlmoxarifadoAnaEnderecadasBeforeOpen(db::Query &q);
    // Chamber and address, both report types.
    void Q_CamaraEnderecoBeforeOpen(db::Query &q);

    // Reset lists.
    static const QStringList &listaA();
    static const QStringList &listaB();
    static const QStringList &listaC();

private:
    struct Main;
    struct Detail;
    void prepareMain(db::Query &q, const Main &how);
    void prepareDetail(db::Query &q, const Detail &how);
    // Steps shared by the handlers, each switching on its segment and
    // binding its parameters from the panel.
    void empresa(db::Query &q) const;
    void linha(db::Query &q) const;
    void contrato(db::Query &q) const;
    void camara(db::Query &q) const;
    void periodo(db::Query &q) const;
    void embalagem(db::Query &q) const;
    void almoxarifado(db::Query &q) const;
    void conservacao(db::Query &q) const;

    const Est03Filtros &f_;
    const Est03Estado &e_;
    MasterLookup master_;
};

} // namespace novra::est03
