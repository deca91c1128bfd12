#pragma once
// EST03: physical stock of finished product. The form carries the report
// base (toolbar, run guard, translations) and the filter panel: coded
// fields validated when left or filled from the lookup dialogs, the rules
// that tie one control to another, and what the form does when shown.
// The run, its statements and layouts read the controls by these names.
#include "forms/F_Print_Form5.h"
#include "platform/db/Query.h"
#include "reports/est03/Est03Layout.h"

#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QImage;
class QPlainTextEdit;
class QToolButton;

namespace novra::forms {
class DateEdit;
class TF_Preview;
}
namespace novra::report {
struct RowLink;
class Band;
class CheckBox;
class Label;
class QueryPipeline;
class Report;
}

namespace novra::est03 {

class DropDownList;
class RadioGroup;
class PanelProbe;
class Est03Consultas;
struct Est03Run;
struct Est03Estado;
struct Est03Bandas;

class TF_REstoqueGeral : public forms::TF_Print_Form5 {
    Q_OBJECT
public:
    explicit TF_REstoqueGeral(QWidget *parent = nullptr);
    ~TF_REstoqueGeral() override;

    // Panels, top to bottom.
    QFrame *pnlFiltro;
    QFrame *pnlLote;
    QFrame *pnlChekCamara;
    QFrame *pnlListarCaixasProducaoBloqueada;
    QFrame *pnlquebra;

    // pnlFiltro, in tab order.
    QLineEdit *edt_empresa;
    QToolButton *btn_empresa;
    QLabel *Label4;
    QLineEdit *Edt_Almoxarifado;
    QToolButton *b_almoxarifado;
    QLabel *lbl_AlmoxarifadoDescricao;
    QLineEdit *edLinha;
    QToolButton *b_Linha;
    QLabel *lblLinha;
    QLineEdit *edCamara;
    QToolButton *b_Camara;
    QLabel *lblCamara;
    QLineEdit *edContrato;
    QToolButton *b_Contrato;
    QLabel *lblContrato;
    QLineEdit *edtConservacao;
    QToolButton *btnConservacao;
    QLabel *txtConservacao;
    QLineEdit *EdtProduto;
    QToolButton *SpeedButton1;
    QLabel *Label8;
    QCheckBox *ckbMixProduto;
    QLineEdit *edtMixProduto;
    QToolButton *btnMixProduto;
    QLabel *txtMixProduto;
    QPlainTextEdit *MemoSIF;
    QCheckBox *chkTendal;
    QCheckBox *chkDesossa;
    QCheckBox *chkMiudos;
    QCheckBox *chkSubProduto;
    QCheckBox *ckbDataBase;
    forms::DateEdit *edtDataBase;
    QCheckBox *Chk_Periodo;
    forms::DateEdit *DT_Inicial;
    forms::DateEdit *DT_Final;
    QLineEdit *EdtDiasEstoqueIni;
    QLineEdit *EdtDiasEstoqueFim;
    QPlainTextEdit *edtEspecieMovimento;
    QToolButton *btnEspecieMovimento;
    QCheckBox *chk_dataEmbalagem;
    forms::DateEdit *DT_EmbalagemInicio;
    forms::DateEdit *DT_EmbalagemFim;

    // pnlLote.
    QLabel *lblLoteAbate;
    QPlainTextEdit *memoLoteAbate;
    QToolButton *btnLoteAbate;

    QCheckBox *chkListarSomenteCaixasDisponivel;
    QLabel *lblProducaoBloqueada;
    RadioGroup *grpbxProducaoBloqueada;   // '0' Listar, '1' Não Listar, '2' somente bloqueadas

    // pnlquebra.
    QFrame *Pnl_Quebra;
    QLabel *LblQuebra;
    DropDownList *cmbQuebra;              // the grouping, by index
    QFrame *Pnl_CamaraEndereco;
    QFrame *Pnl_Endereco;
    QLabel *Label12;
    QLineEdit *Edt_Endereco;
    QToolButton *SpB_Endereco;
    QLabel *Lbl_Endereco;
    QFrame *Pnl_EstruturaEndereco;
    QLineEdit *Edt_CamaraRua;
    QLineEdit *Edt_CamaraColuna;
    QLineEdit *Edt_CamaraNivel;
    QLineEdit *Edt_CamaraApto;
    QFrame *Pnl_Opcao;
    QLabel *LblOpcao;
    QGroupBox *grbRelAnalitico;
    RadioGroup *rgTipoRelatorio;          // '0' Analítico, '1' Sintético
    RadioGroup *rgOrdenacao;              // 0 by code, 1 by name
    QCheckBox *chkAgruparEnderecadas;

    // Reads the company's slaughter-lot setting.
    db::Query Q_Parametros;

    // Lookup buttons.
    void btn_empresaClick(QObject *Sender);
    void b_almoxarifadoClick(QObject *Sender);
    void b_LinhaClick(QObject *Sender);
    void b_CamaraClick(QObject *Sender);
    void b_ContratoClick(QObject *Sender);
    void btnConservacaoClick(QObject *Sender);
    void SpeedButton1Click(QObject *Sender);
    void btnMixProdutoClick(QObject *Sender);
    void SpB_EnderecoClick(QObject *Sender);
    void btnLoteAbateClick(QObject *Sender);
    void btnEspecieMovimentoClick(QObject *Sender);

    // Exit and enter handlers.
    void edt_empresaExit(QObject *Sender);
    void Edt_AlmoxarifadoExit(QObject *Sender);
    void edLinhaExit(QObject *Sender);
    void edCamaraExit(QObject *Sender);
    void edContratoExit(QObject *Sender);
    void edtConservacaoExit(QObject *Sender);
    void EdtProdutoExit(QObject *Sender);
    void edtMixProdutoExit(QObject *Sender);
    void Edt_EnderecoExit(QObject *Sender);
    void EdtDiasEstoqueIniExit(QObject *Sender);
    void EdtDiasEstoqueFimExit(QObject *Sender);
    void memoLoteAbateExit(QObject *Sender);
    void edtEspecieMovimentoExit(QObject *Sender);
    void memoLoteAbateEnter(QObject *Sender);
    void edtEspecieMovimentoEnter(QObject *Sender);

    // Keys: F3 runs the field's lookup; character filters; Enter in the memos.
    void edt_empresaKeyDown(QObject *Sender, int &Key);
    void Edt_AlmoxarifadoKeyDown(QObject *Sender, int &Key);
    void edLinhaKeyDown(QObject *Sender, int &Key);
    void edCamaraKeyDown(QObject *Sender, int &Key);
    void edContratoKeyDown(QObject *Sender, int &Key);
    void edtConservacaoKeyDown(QObject *Sender, int &Key);
    void EdtProdutoKeyDown(QObject *Sender, int &Key);
    void edtMixProdutoKeyDown(QObject *Sender, int &Key);
    void Edt_EnderecoKeyDown(QObject *Sender, int &Key);
    void memoLoteAbateKeyDown(QObject *Sender, int &Key);
    void edtEspecieMovimentoKeyDown(QObject *Sender, int &Key);
    void edLinhaKeyPress(QObject *Sender, QChar &Key);
    void edCamaraKeyPress(QObject *Sender, QChar &Key);
    void edContratoKeyPress(QObject *Sender, QChar &Key);
    void edtConservacaoKeyPress(QObject *Sender, QChar &Key);
    void Edt_EnderecoKeyPress(QObject *Sender, QChar &Key);
    void EdtDiasEstoqueIniKeyPress(QObject *Sender, QChar &Key);
    void EdtDiasEstoqueFimKeyPress(QObject *Sender, QChar &Key);
    void memoLoteAbateKeyPress(QObject *Sender, QChar &Key);
    void edtEspecieMovimentoKeyPress(QObject *Sender, QChar &Key);

    // Check boxes and choices.
    void Chk_PeriodoClick(QObject *Sender);
    void chk_dataEmbalagemClick(QObject *Sender);
    void ckbDataBaseClick(QObject *Sender);
    void ckbMixProdutoClick(QObject *Sender);
    void chkTendalClick(QObject *Sender);
    void chkDesossaClick(QObject *Sender);
    void chkMiudosClick(QObject *Sender);
    void chkSubProdutoClick(QObject *Sender);
    void rgTipoRelatorioClick(QObject *Sender);
    void cmbQuebraChange(QObject *Sender);
    void cmbQuebraCloseUp(QObject *Sender);

    void FormShow() override;

    // Called by the report header bands with their own check box and label:
    // echoes the blocked-production choice.
    void ExibeFiltroProducaoBloqueada(report::CheckBox &check, report::Label &label) const;

    // The run behind B_Visualiza and B_Imprime: B_Visualiza previews, any
    // other sender prints.
    void Imprime_Visualiza(QObject *Sender);

    // The form's EST03 queries, prepared at each open from the last run
    // (Consultas().run).
    Est03Consultas &Consultas();
    // The main query of the grouping chosen, whose rows the report prints.
    db::Query *consultaPrincipal() override;
    // The report of a layout over its pipelines, built at its first use with
    // its band handlers wired.
    report::Report &Relatorio(Est03Layout layout);
    // Replaces the layout builder before the first report is built.
    using LayoutBuilder = std::function<std::unique_ptr<report::Report>(Est03Layout, const Est03LayoutSources &)>;
    void setLayoutBuilder(LayoutBuilder builder);

    // The labels of a synthetic report's row (its link), as the analytic
    // report of the same run prints them, in a preview opened from `origem`
    // (F_REstoqueGeral_EtiquetasDaLinha.cpp).
    void EtiquetasDaLinha(const report::RowLink &linha, forms::TF_Preview &origem);

protected:
    // A synthetic report's rows become links to their labels.
    void preparePreview(forms::TF_Preview &preview, report::Report &report) override;

private:
    friend class PanelProbe;

    void buildPanel();
    void buildFiltro();
    void buildLote();
    void buildOpcoes();
    void wireHandlers();

    // Warehouse: checks the code (or lets the user pick it) against the
    // company's warehouses. False when a typed code was not found (the
    // message has been shown and the focus sent back to the field).
    bool ValidaAlmoxarifado(int empresa, const QString &codigo, bool comDialogo);
    void CarregaAlmoxarifadoPadrao(const QString &empresaTexto);
    void ConfiguraLoteAbate(double empresa);
    bool CamaraPossuiEstrutura(double camara);
    void AtualizaPainelEndereco(bool exibir);
    // The grouping chosen shows the chamber-address row.
    bool quebraComEndereco() const;

    // Run driver.
    void ValidaPeriodos();
    void ValidaDiasEstoque();
    void carregaMemo(QPlainTextEdit *memo, int chave, bool numerico, double &flag, QString *cabecalho);
    void carregaMixProduto(Est03Estado &e);
    void verificaDataBase(Est03Estado &e);
    // The run's value: the panel as it stands, with the state the driver's
    // steps left.
    Est03Run runDoPainel(const Est03Estado &estado) const;

    // Band handlers, one table row per layout.
    void wireBands(Est03Layout layout, report::Report &r);
    void headerBeforePrint(const Est03Bandas &b, report::Band &band);
    void detailBeforePrint(const Est03Bandas &b, report::Band &band);
    void arrangeProductColumns(report::Report &r);

    std::unique_ptr<Est03Consultas> consultas_;
    LayoutBuilder layoutBuilder_;
    std::map<QString, std::unique_ptr<report::QueryPipeline>> pipelines_;
    std::map<Est03Layout, std::unique_ptr<report::Report>> relatorios_;
    bool logoLido_ = false;    // the logo and the user are read once per run
    std::unique_ptr<QImage> logo_;
    std::optional<QString> usuarioBanco_;

    void classificationCycle(QCheckBox *next);
    struct BlockedEcho {
        bool shown = false;
        QString caption;
    };
    static BlockedEcho blockedProductionEcho(int producaoBloqueada);
    bool firstShow_ = true;
    void updateAgrupar(bool enabled);

    // Field names of the main row that the previewed synthetic report's
    // links carry, in their order, and the grouping they belong to.
    QStringList camposDaLinha_;
    int quebraDaLinha_ = -1;

    // The chamber the address panel was last arranged for.
    QString V_CodigoCamara;
    // ID_ENDERECO_ALMOXARIFADO of the last validated address; "0" after an invalid one.
    QString V_Id_EnderecoAlmoxarifado;
};

extern TF_REstoqueGeral *F_REstoqueGeral;

} // namespace novra::est03
