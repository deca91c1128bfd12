/*
 * Sets up the EST03 stock form, undoes that setup on destruction, and runs the steps taken when
 * the form is shown. The constructor builds the panel, wires the panel's controls to the form's
 * member handlers and only then calls FormCreate. The destructor detaches those controls before
 * the form's members go, then frees the reports, pipelines and queries. FormShow arranges the
 * address row, warehouse, report-type rules and slaughter-lot setting around the base's show. The
 * blocked-production choice is turned here into the check box and caption that the report header
 * bands print.
 */
#include "F_REstoqueGeral.h"
#include "F_REstoqueGeral_PainelControles.h"
#include "Est03Consultas.h"
#include "Est03Grouping.h"

#include "dbutil/ServerQueries.h"
#include "forms/controls/DateEdit.h"
#include "platform/report/Elements.h"
#include "platform/report/QueryPipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/FieldExit.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QToolButton>

namespace novra::est03 {

// Global handle on the form; the destructor clears it only when it still points at the instance
// being destroyed.
TF_REstoqueGeral *F_REstoqueGeral = nullptr;

TF_REstoqueGeral::TF_REstoqueGeral(QWidget *parent) : TF_Print_Form5(parent)
{
    setObjectName(QStringLiteral("F_REstoqueGeral"));
    setWindowTitle(QStringLiteral("EST03 - Estoque Físico de Produto Acabado"));
    buildPanel();
    Q_Parametros.setSql({QStringLiteral("select imprime_lote_abate_testeira"),
                         QStringLiteral("  from novra_pcp.parametros"),
                         QStringLiteral(" where codigo_empresa = :codigo_empresa")});
    // wireHandlers reads the control pointers that buildPanel created, so it has to run after it.
    wireHandlers();
    // Default layout builder; setLayoutBuilder can replace it as long as no report has been built
    // yet.
    layoutBuilder_ = &buildLayout;
    // Both buttons run the same handler; it tells them apart by the sender.
    B_Visualiza->OnClick = [this](QObject *s) { Imprime_Visualiza(s); };
    B_Imprime->OnClick = [this](QObject *s) { Imprime_Visualiza(s); };
    FormCreate();
}

TF_REstoqueGeral::~TF_REstoqueGeral()
{
    // The controls outlive this part of the form: nothing of theirs may call
    // back into it from here on (a focused field losing the focus, a
    // drop-down list being hidden).
    removeHandlers(this);
    for (QWidget *control : findChildren<QWidget *>()) {
        ui::setExitHandler(control, {});
        QObject::disconnect(control, nullptr, this, nullptr);
    }
    // These OnClick callbacks are plain members rather than connections, so the disconnect loop
    // above does not reach them and they are cleared one by one.
    rgTipoRelatorio->OnClick = nullptr;
    grpbxProducaoBloqueada->OnClick = nullptr;
    if (F_REstoqueGeral == this)
        F_REstoqueGeral = nullptr;
    // Reports read the pipelines, the pipelines the queries.
    relatorios_.clear();
    pipelines_.clear();
    consultas_.reset();
}

void TF_REstoqueGeral::wireHandlers()
{
    // Exit handlers run when the focus leaves the field inside the form.
    const std::pair<QWidget *, void (TF_REstoqueGeral::*)(QObject *)> exits[] = {
        {edt_empresa, &TF_REstoqueGeral::edt_empresaExit},
        {Edt_Almoxarifado, &TF_REstoqueGeral::Edt_AlmoxarifadoExit},
        {edLinha, &TF_REstoqueGeral::edLinhaExit},
        {edCamara, &TF_REstoqueGeral::edCamaraExit},
        {edContrato, &TF_REstoqueGeral::edContratoExit},
        {edtConservacao, &TF_REstoqueGeral::edtConservacaoExit},
        {EdtProduto, &TF_REstoqueGeral::EdtProdutoExit},
        {edtMixProduto, &TF_REstoqueGeral::edtMixProdutoExit},
        {Edt_Endereco, &TF_REstoqueGeral::Edt_EnderecoExit},
        {EdtDiasEstoqueIni, &TF_REstoqueGeral::EdtDiasEstoqueIniExit},
        {EdtDiasEstoqueFim, &TF_REstoqueGeral::EdtDiasEstoqueFimExit},
    };
    // The init-captures copy the structured bindings into the lambda. C++17 lambdas cannot capture
    // a structured binding directly.
    for (const auto &[control, handler] : exits)
        ui::setExitHandler(control, [this, control = control, handler = handler] { (this->*handler)(control); });

    // The two memos switch the form's key preview off while they have the focus.
    installFocusHandlers(memoLoteAbate, [this] { memoLoteAbateEnter(memoLoteAbate); },
                         [this] { memoLoteAbateExit(memoLoteAbate); });
    installFocusHandlers(edtEspecieMovimento, [this] { edtEspecieMovimentoEnter(edtEspecieMovimento); },
                         [this] { edtEspecieMovimentoExit(edtEspecieMovimento); });

    using KeyDown = void (TF_REstoqueGeral::*)(QObject *, int &);
    using KeyPress = void (TF_REstoqueGeral::*)(QObject *, QChar &);
    // A null entry means that control gets no handler of that kind; the loop below leaves the
    // matching KeyHandlers member empty.
    const std::tuple<QWidget *, KeyDown, KeyPress> keys[] = {
        {edt_empresa, &TF_REstoqueGeral::edt_empresaKeyDown, nullptr},
        {Edt_Almoxarifado, &TF_REstoqueGeral::Edt_AlmoxarifadoKeyDown, nullptr},
        {edLinha, &TF_REstoqueGeral::edLinhaKeyDown, &TF_REstoqueGeral::edLinhaKeyPress},
        {edCamara, &TF_REstoqueGeral::edCamaraKeyDown, &TF_REstoqueGeral::edCamaraKeyPress},
        {edContrato, &TF_REstoqueGeral::edContratoKeyDown, &TF_REstoqueGeral::edContratoKeyPress},
        {edtConservacao, &TF_REstoqueGeral::edtConservacaoKeyDown, &TF_REstoqueGeral::edtConservacaoKeyPress},
        {EdtProduto, &TF_REstoqueGeral::EdtProdutoKeyDown, nullptr},
        {edtMixProduto, &TF_REstoqueGeral::edtMixProdutoKeyDown, nullptr},
        {Edt_Endereco, &TF_REstoqueGeral::Edt_EnderecoKeyDown, &TF_REstoqueGeral::Edt_EnderecoKeyPress},
        {EdtDiasEstoqueIni, nullptr, &TF_REstoqueGeral::EdtDiasEstoqueIniKeyPress},
        {EdtDiasEstoqueFim, nullptr, &TF_REstoqueGeral::EdtDiasEstoqueFimKeyPress},
        {memoLoteAbate, &TF_REstoqueGeral::memoLoteAbateKeyDown, &TF_REstoqueGeral::memoLoteAbateKeyPress},
        {edtEspecieMovimento, &TF_REstoqueGeral::edtEspecieMovimentoKeyDown,
         &TF_REstoqueGeral::edtEspecieMovimentoKeyPress},
    };
    for (const auto &[control, down, press] : keys) {
        KeyHandlers h;
        // Each member-function pointer is wrapped in a lambda that passes the sender and the key
        // by reference, so the handler can change or swallow the key.
        if (down)
            h.keyDown = [this, down = down](QObject *s, int &k) { (this->*down)(s, k); };
        if (press)
            h.keyPress = [this, press = press](QObject *s, QChar &k) { (this->*press)(s, k); };
        installKeyHandlers(control, std::move(h));
    }

    // Each button hands itself to its handler as Sender, so the handler sees the button as the
    // sender, as with a direct click.
    const std::pair<QToolButton *, void (TF_REstoqueGeral::*)(QObject *)> buttons[] = {
        {btn_empresa, &TF_REstoqueGeral::btn_empresaClick},
        {b_almoxarifado, &TF_REstoqueGeral::b_almoxarifadoClick},
        {b_Linha, &TF_REstoqueGeral::b_LinhaClick},
        {b_Camara, &TF_REstoqueGeral::b_CamaraClick},
        {b_Contrato, &TF_REstoqueGeral::b_ContratoClick},
        {btnConservacao, &TF_REstoqueGeral::btnConservacaoClick},
        {SpeedButton1, &TF_REstoqueGeral::SpeedButton1Click},
        {btnMixProduto, &TF_REstoqueGeral::btnMixProdutoClick},
        {SpB_Endereco, &TF_REstoqueGeral::SpB_EnderecoClick},
        {btnLoteAbate, &TF_REstoqueGeral::btnLoteAbateClick},
        {btnEspecieMovimento, &TF_REstoqueGeral::btnEspecieMovimentoClick},
    };
    for (const auto &[button, handler] : buttons)
        ui::connectGuarded(button, &QToolButton::clicked, this,
                           [this, button = button, handler = handler] { (this->*handler)(button); });

    // Check boxes run their handler whenever their state changes, by a click
    // or from the program.
    const std::pair<QCheckBox *, void (TF_REstoqueGeral::*)(QObject *)> boxes[] = {
        {Chk_Periodo, &TF_REstoqueGeral::Chk_PeriodoClick},
        {chk_dataEmbalagem, &TF_REstoqueGeral::chk_dataEmbalagemClick},
        {ckbDataBase, &TF_REstoqueGeral::ckbDataBaseClick},
        {ckbMixProduto, &TF_REstoqueGeral::ckbMixProdutoClick},
        {chkTendal, &TF_REstoqueGeral::chkTendalClick},
        {chkDesossa, &TF_REstoqueGeral::chkDesossaClick},
        {chkMiudos, &TF_REstoqueGeral::chkMiudosClick},
        {chkSubProduto, &TF_REstoqueGeral::chkSubProdutoClick},
    };
    for (const auto &[box, handler] : boxes)
        ui::connectGuarded(box, &QCheckBox::toggled, this, [this, box = box, handler = handler] { (this->*handler)(box); });

    // Both radio groups share rgTipoRelatorioClick, so changing the blocked-production choice
    // reapplies the same report-type rules.
    rgTipoRelatorio->OnClick = [this](QObject *s) { rgTipoRelatorioClick(s); };
    grpbxProducaoBloqueada->OnClick = [this](QObject *s) { rgTipoRelatorioClick(s); };
    // cmbQuebra gets two handlers: one on every index change, whether by the user or the program,
    // and one when its drop-down list closes.
    ui::connectGuarded(cmbQuebra, &QComboBox::currentIndexChanged, this, [this] { cmbQuebraChange(cmbQuebra); });
    ui::connectGuarded(cmbQuebra, &DropDownList::closedUp, this, [this] { cmbQuebraCloseUp(cmbQuebra); });
}

void TF_REstoqueGeral::FormShow()
{
    // Shows or hides the chamber-address row for the current grouping before the base shows the
    // form.
    AtualizaPainelEndereco(quebraComEndereco());
    TF_Print_Form5::FormShow();
    // Fills the default warehouse for whatever company code edt_empresa holds at this point.
    CarregaAlmoxarifadoPadrao(edt_empresa->text());
    // Applies the report-type rules as though rgTipoRelatorio had been clicked, so the panel
    // matches its current choice.
    rgTipoRelatorioClick(rgTipoRelatorio);
    // The lot setting follows the company from U_NOVRA::EmpresaAtual, not the code typed in
    // edt_empresa.
    ConfiguraLoteAbate(U_NOVRA::EmpresaAtual().toDouble());
    // The height may have changed since the base centred the form.
    if (firstShow_) {
        // Cleared so that later shows leave the form wherever the user moved it.
        firstShow_ = false;
        // Centres the form on the available screen area. For an area at 0,0 of 1920x1040 the
        // centre is (959,519); for an 800x600 form it is (399,299); the form moves to (560,220).
        if (QScreen *s = screen())
            move(s->availableGeometry().center() - rect().center());
    }
}

// Index 0 and index 2 are echoed with their own caption. Any other index, including 1, returns
// shown false and an empty caption.
TF_REstoqueGeral::BlockedEcho TF_REstoqueGeral::blockedProductionEcho(int producaoBloqueada)
{
    // The quote marks become part of the printed caption.
    const QString bloqueada = QStringLiteral("\"Bloqueada\"");
    switch (producaoBloqueada) {
    case 0:
        return {true, QStringLiteral("Listar Caixas com produção ") + bloqueada};
    case 2:
        return {true, QStringLiteral("Listar Caixas somente com produção ") + bloqueada};
    default:
        return {false, QString()};
    }
}

// The check box is made both visible and checked only when the choice is echoed, so the header
// shows a ticked box beside the caption; otherwise the box and the label are both hidden.
void TF_REstoqueGeral::ExibeFiltroProducaoBloqueada(report::CheckBox &check, report::Label &label) const
{
    const BlockedEcho e = blockedProductionEcho(grpbxProducaoBloqueada->itemIndex());
    check.visible = e.shown;
    check.checked = e.shown;
    label.visible = e.shown;
    label.caption = e.caption;
}

} // namespace novra::est03
