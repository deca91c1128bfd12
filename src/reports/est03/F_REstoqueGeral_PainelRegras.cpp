// The rules of the EST03 filter panel: what each field does when it is
// left, how one control enables, shows or resets another, and the keys.
#include "F_REstoqueGeral.h"
#include "F_REstoqueGeral_PainelControles.h"
#include "Est03Numero.h"
#include "Est03Grouping.h"

#include "dbutil/ServerQueries.h"
#include "forms/controls/DateEdit.h"
#include "lookup/F_PesquisaGlobal5Report.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/SilentAbort.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

namespace novra::est03 {

using db::Variant;
using U_NOVRA::BuscaValor;
using U_NOVRA::EmpresaAtual;

namespace {

// Label text for a field whose code is "0" and so filters nothing. Each field uses whichever of
// kTodas or kTodos fits its own label.
const QString kTodas = QStringLiteral("<Todas>");
const QString kTodos = QStringLiteral("<Todos>");
// kZero is both the text written into emptied fields and the text compared against to mean "no
// filter". The comparisons are on exact text, so " 0" is not equal to it.
const QString kZero = QStringLiteral("0");

// Empty (or blank) fields are read as "0".
void zeroWhenEmpty(QLineEdit *field)
{
    // Whitespace-only text also counts as empty, so "  " becomes "0", while " 5" keeps its spaces.
    if (field->text().trimmed().isEmpty())
        field->setText(kZero);
}

// The focus goes back to a field once the current focus change is over.
void focusLater(QWidget *field)
{
    // Calling setFocus inside an exit handler would be overridden by the focus change still in
    // progress, so the call is queued. The QPointer and the field as timer context drop it if the
    // field is gone. Disabled or hidden fields cannot take focus, so they are skipped.
    QPointer<QWidget> target(field);
    QTimer::singleShot(0, field, [target] {
        if (target && target->isEnabled() && target->isVisible())
            target->setFocus(Qt::OtherFocusReason);
    });
}

// A warning box with a single OK button. The title stays empty unless one is given.
void warn(QWidget *form, const QString &text, const QString &title = QString())
{
    ui::showMessage(form, ui::MessageKind::Warning, text, QMessageBox::Ok, QMessageBox::NoButton, title);
}

// A null Variant becomes an empty string, so the label is blanked instead of showing the variant's
// own text.
QString textOf(const Variant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// The warehouses of a company (all of them for company 0), for the dialog
// and for checking a typed code.
const QString kListaAlmoxarifados = QStringLiteral(
    "select a.codigo_almoxarifado \"Código\", a.nome \"Descrição\", a.ativo\n"
    "  from novra_mat.almoxarifado a\n"
    " where (:codigo_empresa = 0 or a.codigo_empresa = :codigo_empresa)\n"
    " order by a.codigo_almoxarifado");

// Only ASCII '0' to '9' pass. QChar::isDigit would also accept digits from other scripts.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Digits, "-" and Backspace; anything else is discarded.
void digitsAndMinus(QChar &key)
{
    // Setting Key to a null QChar is how the key handlers discard a typed character. "-" is let
    // through so that codes such as -1 can be typed.
    if (!isDigit(key) && key != QLatin1Char('-') && key != QLatin1Char('\b'))
        key = QChar();
}

} // namespace

// ---- company and warehouse --------------------------------------------------------

void TF_REstoqueGeral::edt_empresaExit(QObject *)
{
    // A blank company becomes "0" first, so the tests below see "0" for it.
    zeroWhenEmpty(edt_empresa);
    const QString empresa = edt_empresa->text();
    // For a given company, the label shows its legal name and the lot panel follows that company's
    // parameters. For "0", the label reads "<Todas>" and the lot panel follows the current company
    // instead.
    if (empresa != kZero) {
        Label4->setText(textOf(BuscaValor(QStringLiteral("NOVRA_FIS.Empresa"), QStringLiteral("Razao_Social"),
                                          QStringLiteral("Codigo_empresa"), Variant::text(empresa))));
        ConfiguraLoteAbate(numero::inteiro(empresa, numero::Brancos::Antes));
    } else {
        Label4->setText(kTodas);
        ConfiguraLoteAbate(EmpresaAtual().toDouble());
    }
    // This runs last on every exit. Leaving the company field therefore always replaces the typed
    // warehouse with the company's default and validates it again.
    CarregaAlmoxarifadoPadrao(empresa);
}

void TF_REstoqueGeral::Edt_AlmoxarifadoExit(QObject *)
{
    // A blank becomes "0", which validation without the dialog accepts as every warehouse, with no
    // query.
    zeroWhenEmpty(Edt_Almoxarifado);
    // A code that is not found keeps the focus in the field and ends a run
    // that is about to start.
    if (!ValidaAlmoxarifado(numero::codigo(edt_empresa->text()), Edt_Almoxarifado->text(), false))
        ui::abortSilently();
}

void TF_REstoqueGeral::b_almoxarifadoClick(QObject *)
{
    // The button path always opens the picker, even when the field holds "0". Its result is
    // ignored, so an unknown choice only warns and refocuses, without the silent abort done on
    // exit.
    zeroWhenEmpty(Edt_Almoxarifado);
    ValidaAlmoxarifado(numero::codigo(edt_empresa->text()), Edt_Almoxarifado->text(), true);
}

bool TF_REstoqueGeral::ValidaAlmoxarifado(int empresa, const QString &codigo, bool comDialogo)
{
    // The code is trimmed, so " 0" counts as all warehouses. Without the dialog, "0" returns
    // before any query runs.
    QString code = codigo.trimmed();
    if (code == kZero && !comDialogo) {
        lbl_AlmoxarifadoDescricao->setText(kTodos);
        return true;
    }
    if (comDialogo) {
        // F_PesquisaGlobal5Report is used as one shared dialog. Its statement, its company
        // parameter and its search settings are all replaced here on every call, before Open.
        lookup::TF_PesquisaGlobal5Report *dlg = lookup::F_PesquisaGlobal5Report;
        // The company reaches the listing as a bound integer: the value is
        // given to the dialog's statement before it opens it.
        dlg->query().setSql({kListaAlmoxarifados});
        dlg->query().paramByName(QStringLiteral("codigo_empresa")).setAsInteger(empresa);
        dlg->parametrosPesquisa.Sql = kListaAlmoxarifados;
        const auto escolhidos = dlg->Open();
        // A cancel, an empty selection or a blank first column all fall back to "0". Only the
        // first value of the chosen row is used: a row ("12", "Central", ...) gives "12".
        code = escolhidos && !escolhidos->isEmpty() && !escolhidos->first().trimmed().isEmpty()
                   ? escolhidos->first().trimmed()
                   : kZero;
    }
    // Only the dialog path reaches this with "0". The field is reset to "0", so a blank or
    // cancelled choice still leaves a valid value.
    if (code == kZero) {
        lbl_AlmoxarifadoDescricao->setText(kTodos);
        Edt_Almoxarifado->setText(kZero);
        return true;
    }
    db::Query q;
    // The listing is wrapped as a subquery so that its company filter also applies to the typed
    // code. With company 3 and code "7", a warehouse 7 of company 5 is not found.
    q.setSql({QStringLiteral("select t.\"Código\", t.\"Descrição\" from ("), kListaAlmoxarifados,
              QStringLiteral(") t where t.\"Código\" = :codigo_almoxarifado")});
    q.paramByName(QStringLiteral("codigo_empresa")).setAsInteger(empresa);
    q.paramByName(QStringLiteral("codigo_almoxarifado")).setAsString(code);
    q.open();
    if (q.recordCount() > 0) {
        lbl_AlmoxarifadoDescricao->setText(q.fieldByName(QStringLiteral("Descrição")).asString());
        // The field is rewritten with the code as the database returns it, replacing the typed
        // text.
        Edt_Almoxarifado->setText(q.fieldByName(QStringLiteral("Código")).asString());
        return true;
    }
    // On failure the method warns, queues the focus back and blanks the description. The field
    // text stays as typed, and the return value lets the caller decide what follows.
    warn(this, QStringLiteral("Almoxarifado não localizado!"), QStringLiteral("..:: Atenção ::.."));
    focusLater(Edt_Almoxarifado);
    lbl_AlmoxarifadoDescricao->clear();
    return false;
}

void TF_REstoqueGeral::CarregaAlmoxarifadoPadrao(const QString &empresaTexto)
{
    db::Query q;
    q.setSql({QStringLiteral("select almoxarifado_padrao from novra_ven.parametros"),
              QStringLiteral(" where codigo_empresa = :codigo_empresa")});
    // Company "0" takes its default warehouse from the current company's parameters. Any other
    // text is bound as typed.
    if (empresaTexto.trimmed() == kZero)
        q.paramByName(QStringLiteral("codigo_empresa")).setValue(EmpresaAtual());
    else
        q.paramByName(QStringLiteral("codigo_empresa")).setAsString(empresaTexto);
    q.open();
    if (q.recordCount() > 0) {
        const db::Field &padrao = q.fieldByName(QStringLiteral("almoxarifado_padrao"));
        Edt_Almoxarifado->setText(padrao.isNull() ? kZero : QString::number(padrao.asInteger()));
    } else {
        Edt_Almoxarifado->setText(kZero);
    }
    q.close();
    // The result is ignored here: an unknown default warns and refocuses the field, but it does
    // not abort the company exit.
    ValidaAlmoxarifado(numero::inteiro(empresaTexto, numero::Brancos::Antes), Edt_Almoxarifado->text(), false);
}

void TF_REstoqueGeral::ConfiguraLoteAbate(double empresa)
{
    // Q_Parametros is a member query. It is closed before its parameter changes and reopened for
    // each company.
    Q_Parametros.close();
    Q_Parametros.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa);
    Q_Parametros.open();
    double imprime = 0;
    if (Q_Parametros.recordCount() > 0)
        imprime = Q_Parametros.fieldByName(QStringLiteral("imprime_lote_abate_testeira")).asFloat();
    // Only a value of exactly 1 shows the lot panel. No parameters row counts as 0.
    pnlLote->setVisible(imprime == 1);
    // When the lot panel is hidden, the form's fixed height shrinks by the panel's height: with a
    // 60-high panel, 727 becomes 667. The width is kept.
    const int altura = imprime == 1 ? 727 : 727 - pnlLote->height();
    setFixedSize(width(), altura);
}

// ---- simple coded fields ------------------------------------------------------------

void TF_REstoqueGeral::edLinhaExit(QObject *)
{
    zeroWhenEmpty(edLinha);
    const QString linha = edLinha->text();
    lblLinha->setText(linha == kZero ? kTodas
                                     : textOf(BuscaValor(QStringLiteral("NOVRA_VEN.LINHA"), QStringLiteral("DESCRICAO"),
                                                         QStringLiteral("CODIGO_LINHA"), Variant::text(linha))));
}

void TF_REstoqueGeral::edCamaraExit(QObject *)
{
    // A lone "-", which the key filter lets through, is treated like an empty field.
    if (edCamara->text().trimmed().isEmpty() || edCamara->text() == QLatin1String("-"))
        edCamara->setText(kZero);
    const QString camara = edCamara->text();
    if (camara == kZero) {
        lblCamara->setText(kTodas);
    } else {
        // A code of -1 is shown as "<Sem Câmara>" with no lookup. Any other code is looked up in
        // the chamber table.
        const int codigo = numero::inteiro(camara, numero::Brancos::Antes);
        lblCamara->setText(codigo == -1 ? QStringLiteral("<Sem Câmara>")
                                        : textOf(BuscaValor(QStringLiteral("NOVRA_MAT.CAMARA"), QStringLiteral("DESCRICAO"),
                                                            QStringLiteral("CODIGO_CAMARA"), Variant::int32(codigo))));
    }
    // The address panel depends on the chamber, so it is rebuilt after each chamber change while
    // the chosen grouping uses that panel.
    if (quebraComEndereco())
        AtualizaPainelEndereco(true);
}

void TF_REstoqueGeral::edContratoExit(QObject *)
{
    // The same rules as the chamber field apply here: blank or "-" becomes "0", and -1 is shown as
    // " <Sem Contrato>" without a lookup. The address panel is not touched.
    if (edContrato->text().trimmed().isEmpty() || edContrato->text() == QLatin1String("-"))
        edContrato->setText(kZero);
    const QString contrato = edContrato->text();
    if (contrato == kZero) {
        lblContrato->setText(kTodos);
        return;
    }
    const int codigo = numero::inteiro(contrato, numero::Brancos::Antes);
    lblContrato->setText(codigo == -1 ? QStringLiteral(" <Sem Contrato>")
                                      : textOf(BuscaValor(QStringLiteral("NOVRA_VEN.ORDEM_VENDA"), QStringLiteral("DESCRICAO"),
                                                          QStringLiteral("ID_ORDEM_VENDA"), Variant::int32(codigo))));
}

void TF_REstoqueGeral::edtConservacaoExit(QObject *)
{
    zeroWhenEmpty(edtConservacao);
    // Here the test is on the parsed number rather than on the text "0".
    const int codigo = numero::inteiro(edtConservacao->text(), numero::Brancos::Antes);
    txtConservacao->setText(codigo == 0 ? kTodos
                                        : textOf(BuscaValor(QStringLiteral("NOVRA_VEN.TIPO_CONSERVACAO"),
                                                            QStringLiteral("DESCRICAO"), QStringLiteral("ID_TIPO_CONSERVACAO"),
                                                            Variant::int32(codigo))));
}

// ---- product and product mix ----------------------------------------------------------

void TF_REstoqueGeral::EdtProdutoExit(QObject *)
{
    zeroWhenEmpty(EdtProduto);
    const QString produto = EdtProduto->text();
    if (produto == kZero) {
        Label8->setText(kTodos);
        return;
    }
    db::Query q;
    q.setSql({QStringLiteral("select p.descricao"),
              QStringLiteral("  from novra_ven.produto p, novra_ven.linha l"),
              QStringLiteral(" where l.sequencial_linha = p.sequencial_linha"),
              QStringLiteral("   and p.codigo_produto = :codigo_produto"),
              QStringLiteral("   and (:codigo_linha = 0 or l.codigo_linha = :codigo_linha)"),
              QStringLiteral("   and (:id_tipo_conservacao = 0 or p.id_tipo_conservacao = :id_tipo_conservacao)")});
    q.paramByName(QStringLiteral("codigo_produto")).setAsInteger(numero::inteiro(produto, numero::Brancos::Antes));
    q.paramByName(QStringLiteral("codigo_linha")).setAsInteger(numero::codigo(edLinha->text()));
    q.paramByName(QStringLiteral("id_tipo_conservacao")).setAsInteger(numero::codigo(edtConservacao->text()));
    q.open();
    if (q.recordCount() > 0) {
        Label8->setText(q.fieldByName(QStringLiteral("descricao")).asString());
        return;
    }
    // On failure the field is set back to "0" before the abort, so the form is left with an "all
    // products" filter.
    q.close();
    warn(this, QStringLiteral("Produto não encontrado para esta linha ou não cadastrado no sistema!"));
    EdtProduto->setText(kZero);
    focusLater(EdtProduto);
    ui::abortSilently();
}

void TF_REstoqueGeral::ckbMixProdutoClick(QObject *)
{
    const bool on = ckbMixProduto->isChecked();
    // When unchecked, the field becomes read-only and takes the application's button background
    // colour, so it looks disabled while it can still receive focus.
    edtMixProduto->setReadOnly(!on);
    QPalette pal = edtMixProduto->palette();
    const QPalette standard = QApplication::palette(edtMixProduto);
    pal.setColor(QPalette::Base, on ? standard.color(QPalette::Base) : standard.color(QPalette::Button));
    edtMixProduto->setPalette(pal);
    btnMixProduto->setEnabled(on);
    txtMixProduto->setVisible(on);
    // Checking and unchecking both clear the code and its description, so a mix code never
    // survives a change of the check box.
    edtMixProduto->clear();
    txtMixProduto->clear();
}

void TF_REstoqueGeral::edtMixProdutoExit(QObject *)
{
    // While the check box is off, the field is read-only and its exit does nothing.
    if (!ckbMixProduto->isChecked())
        return;
    if (edtMixProduto->text().trimmed().isEmpty()) {
        txtMixProduto->clear();
        return;
    }
    const Variant mix = BuscaValor(QStringLiteral("NOVRA_VEN.PRODUTO_MIX"), QStringLiteral("DESCRICAO"),
                                   QStringLiteral("ID_PRODUTO_MIX"), Variant::int32(numero::inteiro(edtMixProduto->text(), numero::Brancos::Antes)));
    // An unknown code clears both fields after the warning. Unlike the other coded fields, there
    // is no refocus and no abort.
    if (mix.isNull()) {
        warn(this, QStringLiteral("Mix de Produto não encontrado ou não cadastrado no sistema!"));
        edtMixProduto->clear();
        txtMixProduto->clear();
        return;
    }
    txtMixProduto->setText(mix.toString());
}

// ---- dates, data base, classifications, days -------------------------------------------

void TF_REstoqueGeral::Chk_PeriodoClick(QObject *)
{
    // Both ends of the period follow the check box together.
    DT_Inicial->setEnabled(Chk_Periodo->isChecked());
    DT_Final->setEnabled(Chk_Periodo->isChecked());
}

void TF_REstoqueGeral::chk_dataEmbalagemClick(QObject *)
{
    DT_EmbalagemInicio->setEnabled(chk_dataEmbalagem->isChecked());
    DT_EmbalagemFim->setEnabled(chk_dataEmbalagem->isChecked());
}

void TF_REstoqueGeral::ckbDataBaseClick(QObject *)
{
    // Checking the base date forces the blocked-production choice to its second item. Unchecking
    // clears the date but leaves that choice as it is.
    if (ckbDataBase->isChecked()) {
        edtDataBase->setEnabled(true);
        grpbxProducaoBloqueada->setItemIndex(1);   // "Não Listar"
    } else {
        edtDataBase->setEnabled(false);
        edtDataBase->clearDate();
    }
}

// At least one classification stays checked: unchecking the last one
// checks the next in the cycle Tendal, Desossa, Miúdos, Sub-Produto.
void TF_REstoqueGeral::classificationCycle(QCheckBox *next)
{
    // This is called after the check state has changed, so the test sees the new state. With only
    // Desossa checked, unchecking it leaves all four off, and chkMiudos gets checked.
    if (!chkTendal->isChecked() && !chkDesossa->isChecked() && !chkMiudos->isChecked() && !chkSubProduto->isChecked())
        next->setChecked(true);
}

void TF_REstoqueGeral::chkTendalClick(QObject *) { classificationCycle(chkDesossa); }
void TF_REstoqueGeral::chkDesossaClick(QObject *) { classificationCycle(chkMiudos); }
void TF_REstoqueGeral::chkMiudosClick(QObject *) { classificationCycle(chkSubProduto); }
void TF_REstoqueGeral::chkSubProdutoClick(QObject *) { classificationCycle(chkTendal); }

// The day fields turn a blank into "0". Their key filter also lets "-" through.
void TF_REstoqueGeral::EdtDiasEstoqueIniExit(QObject *) { zeroWhenEmpty(EdtDiasEstoqueIni); }
void TF_REstoqueGeral::EdtDiasEstoqueFimExit(QObject *) { zeroWhenEmpty(EdtDiasEstoqueFim); }

// ---- grouping, address panel, report options ------------------------------------------

bool TF_REstoqueGeral::quebraComEndereco() const
{
    // A null grouping counts as having no address panel.
    const Est03Grouping *g = findGrouping(cmbQuebra->currentIndex());
    return g && g->painelEndereco;
}

// Both a change of the list and its close-up rebuild the panel from the current grouping.
void TF_REstoqueGeral::cmbQuebraChange(QObject *) { AtualizaPainelEndereco(quebraComEndereco()); }
void TF_REstoqueGeral::cmbQuebraCloseUp(QObject *) { AtualizaPainelEndereco(quebraComEndereco()); }

bool TF_REstoqueGeral::CamaraPossuiEstrutura(double camara)
{
    db::Query q;
    // count(*) always returns one row, so field 0 is read without checking recordCount. A chamber
    // counts as structured when any of its five levels has both a position and a size set.
    q.setSql({QStringLiteral("select count(*) from novra_mat.camara"),
              QStringLiteral(" where codigo_camara = :codigo_camara"),
              QStringLiteral("   and ((posicao_camara is not null and tamanho_camara is not null)"),
              QStringLiteral("     or (posicao_rua is not null and tamanho_rua is not null)"),
              QStringLiteral("     or (posicao_coluna is not null and tamanho_coluna is not null)"),
              QStringLiteral("     or (posicao_nivel is not null and tamanho_nivel is not null)"),
              QStringLiteral("     or (posicao_apto is not null and tamanho_apto is not null))")});
    q.paramByName(QStringLiteral("codigo_camara")).setAsFloat(camara);
    q.open();
    return q.field(0).asInteger() > 0;
}

void TF_REstoqueGeral::AtualizaPainelEndereco(bool exibir)
{
    Pnl_CamaraEndereco->setVisible(exibir);
    if (exibir) {
        Pnl_CamaraEndereco->setFixedHeight(26);
        // The chamber text is parsed leniently. Text that does not parse is checked as chamber 0.
        if (CamaraPossuiEstrutura(numero::inteiroSePuder(edCamara->text(), numero::Brancos::Antes).value_or(0))) {
            // A structured chamber uses the per-level fields, so the single-address filter is
            // reset to all addresses.
            Pnl_EstruturaEndereco->setVisible(true);
            Pnl_Endereco->setVisible(false);
            Edt_Endereco->setText(kZero);
            Lbl_Endereco->setText(kTodos);
        } else {
            // V_CodigoCamara holds the chamber text from the last time the panel was shown. The
            // typed address survives only while that text is unchanged: going from "5" to "5"
            // keeps it, and from "5" to "6" resets it.
            if (edCamara->text() != V_CodigoCamara) {
                Edt_Endereco->setText(kZero);
                Lbl_Endereco->setText(kTodos);
            }
            Pnl_Endereco->setVisible(true);
            Pnl_EstruturaEndereco->setVisible(false);
            // The per-level fields are cleared whenever the single-address row is used instead.
            for (QLineEdit *e : {Edt_CamaraRua, Edt_CamaraColuna, Edt_CamaraNivel, Edt_CamaraApto})
                e->clear();
        }
        V_CodigoCamara = edCamara->text();
    } else {
        Edt_Endereco->setText(kZero);
        Edt_EnderecoExit(Edt_Endereco);
    }
    // The single-address row's own flag counts, also while the panel is hidden.
    updateAgrupar(rgTipoRelatorio->value() == kZero && Pnl_Endereco->isHidden());
}

void TF_REstoqueGeral::updateAgrupar(bool enabled)
{
    // Disabling the box also unchecks it, so the option cannot stay on while it cannot be changed.
    chkAgruparEnderecadas->setEnabled(enabled);
    if (!enabled)
        chkAgruparEnderecadas->setChecked(false);
}

void TF_REstoqueGeral::rgTipoRelatorioClick(QObject *)
{
    // This test uses the whole address panel rather than the single-address row. The box is only
    // enabled or disabled here and is never unchecked.
    chkAgruparEnderecadas->setEnabled(rgTipoRelatorio->value() == kZero && Pnl_CamaraEndereco->isHidden());
}

void TF_REstoqueGeral::Edt_EnderecoExit(QObject *)
{
    // Text that does not parse counts as 0, meaning every address, and the field is normalised to
    // "0".
    const int endereco = numero::inteiroSePuder(Edt_Endereco->text(), numero::Brancos::Antes).value_or(0);
    if (endereco == 0) {
        Edt_Endereco->setText(kZero);
        Lbl_Endereco->setText(kTodos);
        return;
    }
    db::Query q;
    // The address is matched on its search number within the chosen chamber and warehouse. A 0 in
    // either of those means any.
    q.setSql({QStringLiteral("select e.busca, e.descricao, e.id_endereco_almoxarifado"),
              QStringLiteral("  from novra_mat.camara c"),
              QStringLiteral(" inner join novra_mat.endereco_almoxarifado e on e.id_camara = c.id_camara"),
              QStringLiteral(" where (:codigo_camara = 0 or c.codigo_camara = :codigo_camara)"),
              QStringLiteral("   and (:codigo_almoxarifado = 0 or e.codigo_almoxarifado = :codigo_almoxarifado)"),
              QStringLiteral("   and e.busca = :codigo_endereco")});
    q.paramByName(QStringLiteral("codigo_camara")).setAsInteger(numero::inteiroSePuder(edCamara->text(), numero::Brancos::Antes).value_or(0));
    q.paramByName(QStringLiteral("codigo_almoxarifado")).setAsInteger(numero::inteiroSePuder(Edt_Almoxarifado->text(), numero::Brancos::Antes).value_or(0));
    q.paramByName(QStringLiteral("codigo_endereco")).setAsInteger(endereco);
    q.open();
    if (q.recordCount() > 0) {
        V_Id_EnderecoAlmoxarifado = q.fieldByName(QStringLiteral("id_endereco_almoxarifado")).asString();
        Lbl_Endereco->setText(q.fieldByName(QStringLiteral("descricao")).asString());
        return;
    }
    q.close();
    warn(this, QStringLiteral("Endereço inválido ou não cadastrado."));
    // On failure the stored id becomes "0", the description is blanked and the focus is queued
    // back. The typed text stays in the field.
    V_Id_EnderecoAlmoxarifado = kZero;
    Lbl_Endereco->clear();
    focusLater(Edt_Endereco);
    ui::abortSilently();
}

// ---- keys ------------------------------------------------------------------------------

void TF_REstoqueGeral::edt_empresaKeyDown(QObject *, int &Key)
{
    // F3 in a coded field runs the same handler as that field's lookup button, passing the button
    // as the sender.
    if (Key == Qt::Key_F3)
        btn_empresaClick(btn_empresa);
}
void TF_REstoqueGeral::Edt_AlmoxarifadoKeyDown(QObject *, int &Key)
{
    if (Key == Qt::Key_F3)
        b_almoxarifadoClick(b_almoxarifado);
}
void TF_REstoqueGeral::edLinhaKeyDown(QObject *, int &Key)
{
    if (Key == Qt::Key_F3)
        b_LinhaClick(b_Linha);
}
void TF_REstoqueGeral::edCamaraKeyDown(QObject *, int &Key)
{
    if (Key == Qt::Key_F3)
        b_CamaraClick(b_Camara);
}
void TF_REstoqueGeral::edContratoKeyDown(QObject *, int &Key)
{
    if (Key == Qt::Key_F3)
        b_ContratoClick(b_Contrato);
}
void TF_REstoqueGeral::edtConservacaoKeyDown(QObject *, int &Key)
{
    if (Key == Qt::Key_F3)
        btnConservacaoClick(btnConservacao);
}
void TF_REstoqueGeral::EdtProdutoKeyDown(QObject *, int &Key)
{
    if (Key == Qt::Key_F3)
        SpeedButton1Click(SpeedButton1);
}
void TF_REstoqueGeral::edtMixProdutoKeyDown(QObject *, int &Key)
{
    if (Key == Qt::Key_F3)
        btnMixProdutoClick(btnMixProduto);
}
void TF_REstoqueGeral::Edt_EnderecoKeyDown(QObject *, int &Key)
{
    if (Key == Qt::Key_F3)
        SpB_EnderecoClick(SpB_Endereco);
}
void TF_REstoqueGeral::memoLoteAbateKeyDown(QObject *, int &Key)
{
    if (Key == Qt::Key_F3)
        btnLoteAbateClick(btnLoteAbate);
}
void TF_REstoqueGeral::edtEspecieMovimentoKeyDown(QObject *, int &Key)
{
    if (Key == Qt::Key_F3)
        btnEspecieMovimentoClick(btnEspecieMovimento);
}

void TF_REstoqueGeral::edLinhaKeyPress(QObject *, QChar &Key)
{
    // The line field accepts only digits and Backspace, with no "-", unlike the chamber, contract
    // and other fields below.
    if (!isDigit(Key) && Key != QLatin1Char('\b'))
        Key = QChar();
}
void TF_REstoqueGeral::edCamaraKeyPress(QObject *, QChar &Key) { digitsAndMinus(Key); }
void TF_REstoqueGeral::edContratoKeyPress(QObject *, QChar &Key) { digitsAndMinus(Key); }
void TF_REstoqueGeral::edtConservacaoKeyPress(QObject *, QChar &Key) { digitsAndMinus(Key); }
void TF_REstoqueGeral::Edt_EnderecoKeyPress(QObject *, QChar &Key) { digitsAndMinus(Key); }
void TF_REstoqueGeral::EdtDiasEstoqueIniKeyPress(QObject *, QChar &Key) { digitsAndMinus(Key); }
void TF_REstoqueGeral::EdtDiasEstoqueFimKeyPress(QObject *, QChar &Key) { digitsAndMinus(Key); }

// The memos take no line break from Enter: it moves on, as in the other
// fields. The form's own Enter rule is off while they have the focus.
void TF_REstoqueGeral::memoLoteAbateKeyPress(QObject *, QChar &Key)
{
    // '\r' is the character Enter produces. It is swallowed and the focus moves to the next child,
    // so Enter acts like Tab in the memo.
    if (Key == QLatin1Char('\r')) {
        Key = QChar();
        focusNextChild();
    }
}
void TF_REstoqueGeral::edtEspecieMovimentoKeyPress(QObject *, QChar &Key)
{
    if (Key == QLatin1Char('\r')) {
        Key = QChar();
        focusNextChild();
    }
}

// The enter and exit handlers must stay paired. An exit that never runs would leave key preview
// off for the whole form.
void TF_REstoqueGeral::memoLoteAbateEnter(QObject *) { setKeyPreview(false); }
void TF_REstoqueGeral::memoLoteAbateExit(QObject *) { setKeyPreview(true); }
void TF_REstoqueGeral::edtEspecieMovimentoEnter(QObject *) { setKeyPreview(false); }
void TF_REstoqueGeral::edtEspecieMovimentoExit(QObject *) { setKeyPreview(true); }

} // namespace novra::est03
