// The lookup buttons of the EST03 filter panel. Codes taken from other
// fields reach the statements only as bound integers: each value is given
// to the dialog's query before the dialog opens the statement, and the
// query keeps it when the dialog rewrites the text around it.
#include "F_REstoqueGeral.h"
#include "F_REstoqueGeral_PainelControles.h"
#include "Est03Numero.h"

#include "dbutil/ServerQueries.h"
#include "lookup/F_PesquisaGlobal5.h"
#include "lookup/F_PesquisaGlobal5Report.h"
#include "lookup/F_PesquisaMultiplaSelecao5.h"
#include "platform/ui/FieldExit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

namespace novra::est03 {

using db::Variant;
using lookup::F_PesquisaGlobal5;
using lookup::pgWordSearch;

namespace {

using Binding = std::pair<const char *, int>;

void bindInto(db::Query &q, const QString &sql, std::initializer_list<Binding> values)
{
    // The query is closed before its text and parameters change; with no values only the text is
    // reset.
    q.close();
    q.setSql({sql});
    for (const Binding &b : values)
        q.paramByName(QString::fromUtf8(b.first)).setAsInteger(b.second);
}

// Single selection with word search: result column 1, search column 2.
Variant pick(const QString &sql, int op, const QString &orderField, std::initializer_list<Binding> values = {})
{
    // Binds into the shared single-selection dialog's query and then opens it with the same text.
    bindInto(F_PesquisaGlobal5->query(), sql, values);
    return F_PesquisaGlobal5->Open(sql, 1, 2, op, pgWordSearch, orderField);
}

// Multi-selection dialog of one use: the chosen codes, or none when cancelled.
std::optional<QStringList> pickMany(const QString &sql, std::initializer_list<Binding> values = {})
{
    // A new dialog for each call, deleted when the function returns, so no selection carries over
    // to the next use.
    auto dialog = std::make_unique<lookup::TF_PesquisaMultiplaSelecao5>(nullptr);
    bindInto(dialog->query(), sql, values);
    return dialog->Open(sql, 1, 2, 3, lookup::pgWordSearchMultiplaSelecao, QString());
}

// A chosen value goes into the field, whose exit handling then runs at once.
template <typename Exit>
void take(QLineEdit *field, const Variant &value, Exit exit)
{
    // A null result, as when nothing is chosen, leaves the field and its exit handler untouched.
    if (value.isNull())
        return;
    field->setText(value.toString());
    // The exit handler runs after the text is set, so it sees the chosen code.
    exit();
}

// Each chosen code becomes a new last line; nothing already there is removed.
void appendLines(QPlainTextEdit *memo, const QStringList &values)
{
    if (values.isEmpty())
        return;
    // Example: "10\n" splits to ["10", ""], the empty tail is dropped, and appending ["20", "30"]
    // gives "10\n20\n30". An empty memo gives [""], which is dropped too. Duplicates are kept.
    QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    lines += values;
    memo->setPlainText(lines.join(QLatin1Char('\n')));
    // The cursor goes to the end, after the last code added.
    memo->moveCursor(QTextCursor::End);
}

const QString kEmpresas = QStringLiteral(
    "select codigo_empresa \"Código Empresa\", razao_social \"Razão Social\"\n"
    "  from novra_fis.empresa\n"
    " where novra.permissao_empresa(codigo_empresa) = 1");

// A row with code '0' heads the list, followed by every line.
const QString kLinhas = QStringLiteral(
    "select '0' \"Código\", ' <Todas>' \"Linha\" from dual\n"
    "union all\n"
    "select to_char(codigo_linha), descricao from novra_ven.linha");

// Rows for codes 0 and -1 head the list, followed by every chamber.
const QString kCamaras = QStringLiteral(
    "select 0 \"Código\", '  <Todas>' \"Câmara\", 0 \"Número Câmara\" from dual\n"
    "union all\n"
    "select -1, ' <Sem Câmara>', 0 from dual\n"
    "union all\n"
    "select codigo_camara, descricao || ' - ' || codigo_camara, numero_camara from novra_mat.camara");

// The one bound company code fills both uses of :codigo_empresa; 0 lists sales orders of every
// company.
const QString kContratos = QStringLiteral(
    "select 0 \"Id\", '  <Todos>' \"Ordem venda\", ' ' \"Número ref.\" from dual\n"
    "union all\n"
    "select -1, ' <Sem Contrato>', ' ' from dual\n"
    "union all\n"
    "select ov.id_ordem_venda, substr(ov.descricao, 1, 55), ov.numero_referencia_cliente\n"
    "  from novra_ven.ordem_venda ov\n"
    " where (:codigo_empresa = 0 or ov.codigo_empresa = :codigo_empresa)");

const QString kConservacoes = QStringLiteral(
    "select id_tipo_conservacao \"Código\", descricao \"Descrição\"\n"
    "  from novra_ven.tipo_conservacao\n"
    " order by id_tipo_conservacao");

// A bound 0 for either parameter turns that filter off.
const QString kProdutos = QStringLiteral(
    "select '0' \"Código Produto\", '<Todos>' \"Descrição\" from dual\n"
    "union all\n"
    "select p.codigo_produto, p.descricao\n"
    "  from novra_ven.produto p\n"
    " inner join novra_ven.linha l on l.sequencial_linha = p.sequencial_linha\n"
    " where (:codigo_linha = 0 or l.codigo_linha = :codigo_linha)\n"
    "   and (:id_tipo_conservacao = 0 or p.id_tipo_conservacao = :id_tipo_conservacao)");

const QString kMixes = QStringLiteral(
    "select id_produto_mix \"Código\", descricao \"Descrição\"\n"
    "  from novra_ven.produto_mix\n"
    " order by id_produto_mix asc");

// A bound 0 for the warehouse or the chamber turns that filter off.
const QString kEnderecos = QStringLiteral(
    "select e.busca \"Código\", e.descricao \"Descrição\", e.ATIVO\n"
    "  from novra_mat.camara c\n"
    " inner join novra_mat.endereco_almoxarifado e on e.id_camara = c.id_camara\n"
    " where (:codigo_almoxarifado = 0 or e.codigo_almoxarifado = :codigo_almoxarifado)\n"
    "   and (:codigo_camara = 0 or c.codigo_camara = :codigo_camara)\n"
    " order by e.descricao");

// The company is always compared, with no 0 shortcut; btnLoteAbateClick replaces a blank or 0
// company with the current one.
const QString kLotes = QStringLiteral(
    "select lo.numero_lote \"Número Lote\", lo.data \"Data Abate\", lo.sequencia \"Sequência\"\n"
    "  from novra_pec.lote_abate lo\n"
    " inner join novra_pec.ordem_compra_gado oc on oc.id_ordem_compra_gado = lo.id_ordem_compra_gado\n"
    " where oc.codigo_empresa = :codigo_empresa\n"
    " order by lo.data desc");

const QString kEspecies = QStringLiteral(
    "select E.CODIGO_ESPECIE \"Espécie\", E.DESCRICAO \"Descrição\"\n"
    "  from NOVRA_MAT.ESPECIE E\n"
    " order by E.CODIGO_ESPECIE");

} // namespace

// The lookup buttons that give the focus to their field first: the field
// being left is validated on the way, as when the user moves on.
static void focusField(QWidget *form, QWidget *field)
{
    // Nothing is done when the field already has the focus.
    if (form->focusWidget() == field && field->hasFocus())
        return;
    ui::takeFocusAway(form);
    // OtherFocusReason passes the FocusHook filter, so the field's onEnter handler runs.
    field->setFocus(Qt::OtherFocusReason);
}

void TF_REstoqueGeral::btn_empresaClick(QObject *)
{
    // Takes no focus first, unlike most of the lookups below.
    take(edt_empresa, pick(kEmpresas, 1, QString()),
         [this] { edt_empresaExit(edt_empresa); });
}

void TF_REstoqueGeral::b_LinhaClick(QObject *)
{
    focusField(this, edLinha);
    take(edLinha, pick(kLinhas, 1, QStringLiteral("Linha")),
         [this] { edLinhaExit(edLinha); });
}

void TF_REstoqueGeral::b_CamaraClick(QObject *)
{
    focusField(this, edCamara);
    take(edCamara, pick(kCamaras, 1, QStringLiteral("Câmara")),
         [this] { edCamaraExit(edCamara); });
}

void TF_REstoqueGeral::b_ContratoClick(QObject *)
{
    // The contract list is limited to the company code now in the company field.
    focusField(this, edContrato);
    take(edContrato, pick(kContratos, 1, QStringLiteral("Ordem venda"),
                           {{"codigo_empresa", numero::codigo(edt_empresa->text())}}),
         [this] { edContratoExit(edContrato); });
}

void TF_REstoqueGeral::btnConservacaoClick(QObject *)
{
    focusField(this, edtConservacao);
    // Called with 3 as op, where the other single selections pass 1.
    take(edtConservacao, pick(kConservacoes, 3, QString()),
         [this] { edtConservacaoExit(edtConservacao); });
}

void TF_REstoqueGeral::SpeedButton1Click(QObject *)
{
    // Products are limited by the line and the conservation type now in their fields.
    take(EdtProduto, pick(kProdutos, 1, QStringLiteral("Código Produto"),
                           {{"codigo_linha", numero::codigo(edLinha->text())},
                            {"id_tipo_conservacao", numero::codigo(edtConservacao->text())}}),
         [this] { EdtProdutoExit(EdtProduto); });
}

void TF_REstoqueGeral::btnMixProdutoClick(QObject *)
{
    take(edtMixProduto, pick(kMixes, 1, QString()),
         [this] { edtMixProdutoExit(edtMixProduto); });
}

void TF_REstoqueGeral::SpB_EnderecoClick(QObject *)
{
    focusField(this, Edt_Endereco);
    lookup::TF_PesquisaGlobal5Report *dlg = lookup::F_PesquisaGlobal5Report;
    // The bindings go into the report dialog's query before its search text is set and the dialog
    // opens.
    bindInto(dlg->query(), kEnderecos,
             {{"codigo_almoxarifado", numero::codigo(Edt_Almoxarifado->text())}, {"codigo_camara", numero::codigo(edCamara->text())}});
    dlg->parametrosPesquisa.Sql = kEnderecos;
    const auto escolhidos = dlg->Open();
    // A cancelled dialog or an empty selection leaves the address field untouched.
    if (!escolhidos || escolhidos->isEmpty())
        return;
    // Only the first chosen address is used.
    Edt_Endereco->setText(escolhidos->first());
    Edt_EnderecoExit(Edt_Endereco);
}

void TF_REstoqueGeral::btnLoteAbateClick(QObject *)
{
    focusField(this, memoLoteAbate);
    const QString texto = edt_empresa->text().trimmed();
    // A blank or "0" company field means the current company, since kLotes has no 0 shortcut.
    const int empresa = (texto.isEmpty() || texto == QLatin1String("0")) ? U_NOVRA::EmpresaAtual().toInt32()
                                                                          : numero::inteiro(texto, numero::Brancos::Antes);
    if (const auto lotes = pickMany(kLotes, {{"codigo_empresa", empresa}}))
        appendLines(memoLoteAbate, *lotes);
}

void TF_REstoqueGeral::btnEspecieMovimentoClick(QObject *)
{
    // A disabled button leaves the memo and the focus untouched.
    if (!btnEspecieMovimento->isEnabled())
        return;
    focusField(this, edtEspecieMovimento);
    // A cancelled dialog adds nothing; otherwise the chosen species are appended as new lines.
    if (const auto especies = pickMany(kEspecies))
        appendLines(edtEspecieMovimento, *especies);
}

} // namespace novra::est03
