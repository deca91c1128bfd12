// The EST03 run: filters checked in a fixed order, the multi-valued filters
// loaded into the IN-list table, the run state left for the statements and
// the bands, the grouping's main query bound and opened, and the report
// sent to the preview or the printer.
#include "F_REstoqueGeral.h"
#include "F_REstoqueGeral_PainelControles.h"
#include "Est03Consultas.h"
#include "Est03Grouping.h"
#include "Est03Numero.h"
#include "Est03Run.h"

#include "dbutil/ClausulaIn.h"
#include "dbutil/ServerQueries.h"
#include "forms/controls/DateEdit.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/FormatSettings.h"
#include "platform/report/Report.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/SilentAbort.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <cmath>
#include <vector>

namespace novra::est03 {

using db::Variant;
using namespace U_NOVRA;

namespace {

using numero::decimal;

// Focus is moved only to a widget that can take it. A hidden or disabled field gets the warning
// without focus.
void focoSePuder(QWidget *w)
{
    if (w->isVisible() && w->isEnabled())
        w->setFocus();
}

// Shows the message and then ends the run through abortSilently. The [[noreturn]] lets callers
// treat the call as the end of the path.
[[noreturn]] void recusa(QWidget *parent, ui::MessageKind kind, const QString &texto)
{
    ui::showMessage(parent, kind, texto);
    ui::abortSilently();
}

// An empty date reads as day 0. The comparisons in ValidaPeriodos then see an empty final date as
// earlier than any initial date.
double diaDe(const forms::DateEdit *edit)
{
    return edit->date().value_or(0);
}

// The header names the first values and counts the others: a list of
// thousands would fill every page's header, and the whole list is in the
// statement's filter anyway.
QString resumoDaLista(const QStringList &valores)
{
    // For example, 12 values give the first five followed by ", ... e mais 7".
    constexpr qsizetype kMostrados = 5;
    if (valores.size() <= kMostrados)
        return valores.join(QStringLiteral(", "));
    const qsizetype outros = valores.size() - kMostrados;
    QString quantos = QString::number(outros);
    const QChar milhar = db::FormatSettings::current().thousandSeparator;
    // Inserts the locale's thousands separator every three digits from the right. With "." as
    // separator, 1234567 becomes 1.234.567.
    for (qsizetype i = quantos.size() - 3; i > 0; i -= 3)
        quantos.insert(i, milhar);
    return valores.first(kMostrados).join(QStringLiteral(", ")) + QStringLiteral(", ... e mais ") + quantos;
}

} // namespace

// Snapshots the panel into an Est03Run: the filters, the state built by Imprime_Visualiza, and the
// header texts. It is const and only reads the widgets.
Est03Run TF_REstoqueGeral::runDoPainel(const Est03Estado &estado) const
{
    Est03Run run;
    Est03Filtros &f = run.f;
    f.edt_empresa = edt_empresa->text();
    f.edLinha = edLinha->text();
    f.edContrato = edContrato->text();
    f.edCamara = edCamara->text();
    f.Chk_Periodo = Chk_Periodo->isChecked();
    // Dates are stored as day numbers through diaDe, so an empty edit is stored as 0.
    f.DT_Inicial = diaDe(DT_Inicial);
    f.DT_Final = diaDe(DT_Final);
    f.chk_dataEmbalagem = chk_dataEmbalagem->isChecked();
    f.DT_EmbalagemInicio = diaDe(DT_EmbalagemInicio);
    f.DT_EmbalagemFim = diaDe(DT_EmbalagemFim);
    f.Edt_Almoxarifado = Edt_Almoxarifado->text();
    f.edtConservacao = edtConservacao->text();
    f.chkListarSomenteCaixasDisponivel = chkListarSomenteCaixasDisponivel->isChecked();
    f.rgOrdenacao = rgOrdenacao->itemIndex();
    f.cmbQuebra = cmbQuebra->currentIndex();
    f.chkAgruparEnderecadas = chkAgruparEnderecadas->isChecked();
    f.chkTendal = chkTendal->isChecked();
    f.chkDesossa = chkDesossa->isChecked();
    f.chkMiudos = chkMiudos->isChecked();
    f.chkSubProduto = chkSubProduto->isChecked();
    f.EdtDiasEstoqueIni = EdtDiasEstoqueIni->text();
    f.EdtDiasEstoqueFim = EdtDiasEstoqueFim->text();
    f.grpbxProducaoBloqueada = grpbxProducaoBloqueada->itemIndex();
    f.edtDataBase = diaDe(edtDataBase);
    f.rgTipoRelatorio = rgTipoRelatorio->itemIndex();
    f.EdtProduto = EdtProduto->text();
    f.Edt_Endereco = Edt_Endereco->text();
    // The row's own flag: it keeps its value while the address panel is hidden.
    f.Pnl_EstruturaEndereco = !Pnl_EstruturaEndereco->isHidden();
    f.Edt_CamaraRua = Edt_CamaraRua->text();
    f.Edt_CamaraColuna = Edt_CamaraColuna->text();
    f.Edt_CamaraNivel = Edt_CamaraNivel->text();
    f.Edt_CamaraApto = Edt_CamaraApto->text();

    run.e = estado;
    // Overwritten after the copy, so whatever value the estado argument had here is dropped.
    run.e.V_Id_EnderecoAlmoxarifado = V_Id_EnderecoAlmoxarifado;

    Est03Cabecalho &c = run.cabecalho;
    // The header texts are the descriptions the panel's labels show now, next to the codes read
    // above.
    c.empresa = Label4->text();
    c.almoxarifado = lbl_AlmoxarifadoDescricao->text();
    c.linha = lblLinha->text();
    c.camara = lblCamara->text();
    c.contrato = lblContrato->text();
    c.conservacao = txtConservacao->text();
    c.produto = Label8->text();
    c.endereco = Lbl_Endereco->text();
    c.mixProduto = ckbMixProduto->isChecked();
    c.dataBase = ckbDataBase->isChecked();
    c.dataBaseTexto = edtDataBase->dateText();
    c.inicialTexto = DT_Inicial->dateText();
    c.finalTexto = DT_Final->dateText();
    c.embalagemInicioTexto = DT_EmbalagemInicio->dateText();
    c.embalagemFimTexto = DT_EmbalagemFim->dateText();
    return run;
}

// Created on first use and kept with the form. The run stored in it survives between runs and is
// what the bands and the label drill read.
Est03Consultas &TF_REstoqueGeral::Consultas()
{
    if (!consultas_)
        consultas_ = std::make_unique<Est03Consultas>();
    return *consultas_;
}

// Follows the combo box as it stands now, which can differ from the last run's grouping. An index
// without a grouping yields null.
db::Query *TF_REstoqueGeral::consultaPrincipal()
{
    const Est03Grouping *g = findGrouping(cmbQuebra->currentIndex());
    return g ? &Consultas().query(QLatin1String(g->principal)) : nullptr;
}

void TF_REstoqueGeral::ValidaPeriodos()
{
    // An empty date edit has no text, which the check below refuses like the
    // masked edit's "0/0/0000".
    const auto vazia = [](const forms::DateEdit *d) {
        // Removing the literal mask text makes "0/0/0000" and "" both count as empty.
        return QString(d->dateText()).remove(QStringLiteral("0/0/0000")).isEmpty();
    };
    if (Chk_Periodo->isChecked()) {
        // Refused when the final date is before the initial one or either is empty. An empty edit
        // reads as 0 in diaDe, so it would also fail the ordering test.
        if (diaDe(DT_Final) < diaDe(DT_Inicial) || vazia(DT_Inicial) || vazia(DT_Final)) {
            ui::showError(this, QStringLiteral("Período de Produção inválido!"));
            DT_Inicial->setFocus();
            ui::abortSilently();
        }
    }
    if (chk_dataEmbalagem->isChecked()) {
        const auto zerada = [&](const forms::DateEdit *d) {
            // The packing period also refuses a fully zeroed "00/00/0000", which vazia alone lets
            // through.
            return vazia(d) || QString(d->dateText()).remove(QStringLiteral("0/0/0000")) == QLatin1String("00/00/0000");
        };
        if (diaDe(DT_EmbalagemFim) < diaDe(DT_EmbalagemInicio) || zerada(DT_EmbalagemInicio) || zerada(DT_EmbalagemFim)) {
            ui::showError(this, QStringLiteral("Período de Embalagem inválido!"));
            DT_EmbalagemInicio->setFocus();
            ui::abortSilently();
        }
    }
}

// Checked in order: initial present, final present, then final not below initial. The first
// failure ends the run.
void TF_REstoqueGeral::ValidaDiasEstoque()
{
    if (EdtDiasEstoqueIni->text().trimmed().isEmpty()) {
        ui::showWarning(this, QStringLiteral("ATENÇÃO! É necessário informar a quantidade de Dias Estoque Inicial. Por favor verifique."));
        focoSePuder(EdtDiasEstoqueIni);
        ui::abortSilently();
    }
    if (EdtDiasEstoqueFim->text().trimmed().isEmpty()) {
        ui::showWarning(this, QStringLiteral("ATENÇÃO! É necessário informar a quantidade de Dias Estoque Final. Por favor verifique."));
        focoSePuder(EdtDiasEstoqueFim);
        ui::abortSilently();
    }
    // The comparison is numeric, so "10" against "9" passes, where comparing the text would not.
    if (decimal(EdtDiasEstoqueFim->text().trimmed()) < decimal(EdtDiasEstoqueIni->text().trimmed())) {
        ui::showWarning(this, QStringLiteral("ATENÇÃO! A quantidade de Dias Estoque Final não pode ser menor que a "
                                             "quantidade de Dias Estoque Inicial. Por favor verifique."));
        focoSePuder(EdtDiasEstoqueFim);
        ui::abortSilently();
    }
}

// One memo into its IN-list key: every non-blank line, converted; a line
// that does not convert is reported and skipped. The values are stored
// together; a database that cannot store them is no fault of a line: its
// error ends the run.
void TF_REstoqueGeral::carregaMemo(QPlainTextEdit *memo, int chave, bool numerico, double &flag, QString *cabecalho)
{
    const QString texto = memo->toPlainText();
    if (texto.trimmed().isEmpty()) {
        if (cabecalho)
            *cabecalho = QStringLiteral("<Todos>");
        return;
    }
    std::vector<Variant> valores;
    QStringList guardados;
    for (const QString &linha : texto.split(QLatin1Char('\n'))) {
        if (linha.trimmed().isEmpty())
            continue;
        // The flag is set as soon as a non-blank line is seen, before the line is converted.
        flag = 1;
        try {
            valores.push_back(numerico ? Variant::dbl(decimal(linha)) : Variant::text(linha));
        } catch (const db::ConversionError &) {
            ui::showWarning(this, QStringLiteral("Campo Inválido: ") + linha);
            continue;
        }
        // The header echoes the trimmed lines that converted; skipped lines are left out.
        guardados << linha.trimmed();
    }
    InsereClausulaIn(chave, valores);
    if (cabecalho)
        *cabecalho = resumoDaLista(guardados);
}

// Step 2 of Imprime_Visualiza has already refused an empty mix code. Each product sequence in the
// mix is inserted into IN-list key 4 one row at a time.
void TF_REstoqueGeral::carregaMixProduto(Est03Estado &e)
{
    e.vUtilizaFiltroMixProduto = 1;
    e.cabecalhoMixProduto = edtMixProduto->text() + QStringLiteral(" - ") + txtMixProduto->text();
    db::Query q(QStringLiteral("Data_Base"));
    q.setSql({QStringLiteral("SELECT SEQUENCIAL_PRODUTO"),
              QStringLiteral("  FROM NOVRA_VEN.PRODUTO_MIX_ITEM"),
              QStringLiteral(" WHERE (ID_PRODUTO_MIX = :ID_PRODUTO_MIX OR :ID_PRODUTO_MIX = 0)")});
    // A mix id of 0 matches every mix, through the ":ID_PRODUTO_MIX = 0" branch.
    q.paramByName(QStringLiteral("ID_PRODUTO_MIX")).setAsFloat(decimal(edtMixProduto->text()));
    q.open();
    for (q.first(); !q.eof(); q.next())
        InsereClausulaIn(4, Variant::dbl(q.fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).asFloat()));
}

// The data-base filter decides from each label's exit date whether it was
// in stock; expedited or cancelled labels without one would count wrongly.
void TF_REstoqueGeral::verificaDataBase(Est03Estado &e)
{
    // A blank or unconvertible warehouse is written back into the edit as "0". runDoPainel runs
    // later, so the run's filter reads "0" as well.
    e.vUtilizaFiltroDataBase = 1;
    if (Edt_Almoxarifado->text().trimmed().isEmpty())
        Edt_Almoxarifado->setText(QStringLiteral("0"));
    double almoxarifado = 0;
    try {
        almoxarifado = decimal(Edt_Almoxarifado->text());
    } catch (const db::ConversionError &) {
        Edt_Almoxarifado->setText(QStringLiteral("0"));
    }
    // Looks for any label produced within the last 100 days by server date that is expedited or
    // cancelled but has no exit date. Finding even one row refuses the run.
    db::Query q(QStringLiteral("Data_Base"));
    q.setSql({QStringLiteral("select 1 existe"),
              QStringLiteral("  from novra_pcp.lote_entrada l"),
              QStringLiteral("  join novra_mat.almoxarifado a on a.codigo_almoxarifado = l.codigo_almoxarifado"),
              QStringLiteral(" where nvl(l.expedido,0) + nvl(l.cancelado,0) > 0"),
              QStringLiteral("   and l.data_movimentacao_saida is null"),
              QStringLiteral("   and l.data_producao >= sysdate - 100"),
              QStringLiteral("   and (a.codigo_almoxarifado = :codigo_almoxarifado or :codigo_almoxarifado = 0)"),
              QStringLiteral(" order by nvl(l.expedido,0) + nvl(l.cancelado,0), l.data_movimentacao_saida")});
    q.paramByName(QStringLiteral("codigo_almoxarifado")).setAsFloat(almoxarifado);
    q.open();
    if (!q.eof())
        recusa(this, ui::MessageKind::Warning,
               QStringLiteral("OPERAÇÃO NÃO PERMITIDA!  Não é possivel utilizar a opção de Filtro por Data Base existem "
                              "etiquetas expedidas ou canceladas sem registro no campo data movimentação saída"));
}

// The sender picks the output: B_Visualiza previews on screen and any other sender prints. The
// numbered steps run in order, and each refusal ends the run there.
void TF_REstoqueGeral::Imprime_Visualiza(QObject *Sender)
{
    // 1
    edtEspecieMovimento->setFocus();

    // 2
    if (ckbMixProduto->isChecked() && edtMixProduto->text().isEmpty())
        recusa(this, ui::MessageKind::Warning,
               QStringLiteral("ATENÇÃO! É necessário informar o Mix de Produto. Por favor verifique."));

    // 3: the stock age follows from the production start.
    if (Chk_Periodo->isChecked()) {
        // Days are counted from the production start to the server's date. For example, a server
        // value of 45000.6 and a start of 44970 give 30. This overwrites the final days before
        // ValidaDiasEstoque checks them.
        const double dias = std::trunc(std::floor(DataHoraServidor()) - diaDe(DT_Inicial));
        EdtDiasEstoqueFim->setText(QString::number(qint64(dias)));
    }

    // 4
    const Est03Grouping *quebra = findGrouping(cmbQuebra->currentIndex());
    // A grouping marked somenteTendal needs Tendal checked and Desossa, Miúdos and SubProduto all
    // unchecked.
    if (quebra && quebra->somenteTendal && !(chkTendal->isChecked() && !chkDesossa->isChecked() && !chkMiudos->isChecked() &&
                          !chkSubProduto->isChecked()))
        recusa(this, ui::MessageKind::Warning,
               QStringLiteral("ATENÇÃO! A quebra por Classificação Abate só é possível para produtos do tipo Tendal."));

    // 5: a line code without a row cannot be taken as a number. The steps
    // below build the run's state; a refused run leaves the last run's.
    Est03Estado estado;
    const QString linha = edLinha->text().trimmed();
    // A blank code or "0" means no line filter, and v_sequencialLinha keeps the default from
    // Est03Estado.
    if (!linha.isEmpty() && linha != QLatin1String("0")) {
        const Variant sequencial = BuscaValor(QStringLiteral("NOVRA_VEN.LINHA"), QStringLiteral("SEQUENCIAL_LINHA"),
                                              QStringLiteral("CODIGO_LINHA"), Variant::text(linha));
        // The ConversionError leaves Imprime_Visualiza before any IN-list key is cleared or
        // loaded.
        if (sequencial.isNull())
            throw db::ConversionError(QStringLiteral("Linha de produto não cadastrada no campo Linha (edLinha): \"%1\"").arg(linha));
        estado.v_sequencialLinha = sequencial.toDouble();
    }

    // 6, 7
    ValidaPeriodos();
    // Both checks run before the IN-list keys are cleared, so a refusal here leaves the table as
    // it was.
    ValidaDiasEstoque();

    // 8: the flags and headers start empty (Est03Estado).
    for (int chave : {1, 2, 3, 4})
        LimpaClausulaIn(chave);

    // 9
    carregaMemo(memoLoteAbate, 1, true, estado.vUtilizaFiltroLote, nullptr);
    // Keys 1 to 3 take the slaughter lots, the SIF codes and the movement kinds. Key 4 is filled
    // by carregaMixProduto. Lots have no header echo.
    carregaMemo(MemoSIF, 2, true, estado.vUtilizaFiltroSIF, &estado.cabecalhoSIF);
    carregaMemo(edtEspecieMovimento, 3, false, estado.vUtilizaFiltroEspecieMovimento, &estado.cabecalhoEspecieMovimento);

    // 10, 11
    if (ckbMixProduto->isChecked())
        carregaMixProduto(estado);
    // This check can refuse after the keys have been loaded.
    if (ckbDataBase->isChecked())
        verificaDataBase(estado);

    // 12: the panel read once; the statements and bands read the run.
    if (!quebra)
        return;
    // consultas.run is replaced only after every check has passed. A combo index without a
    // grouping stops here, after the lists were loaded.
    Est03Consultas &consultas = Consultas();
    consultas.run = runDoPainel(estado);
    const Est03Run &run = consultas.run;
    // Opens the grouping's main query, which reads the run just stored.
    db::Query &principal = consultas.openMain();

    // 13
    if (principal.recordCount() == 0 && quebra->semDados != Est03SemDados::Nenhum)
        recusa(this, quebra->semDados == Est03SemDados::Aviso ? ui::MessageKind::Warning : ui::MessageKind::Information,
               QString::fromUtf8(quebra->textoSemDados));

    // 14
    report::Report &relatorio = Relatorio(quebra->layoutPara(run.f.rgTipoRelatorio));
    // Makes the first header page of this run reload the logo and the database user.
    logoLido_ = false;
    // The preview also allows printing to a file. Any other sender sends the report straight to
    // the printer.
    if (Sender == B_Visualiza) {
        relatorio.deviceType = report::DeviceType::Screen;
        relatorio.allowPrintToFile = true;
        Preview(relatorio);
    } else {
        relatorio.deviceType = report::DeviceType::Printer;
        relatorio.print();
    }
}

} // namespace novra::est03
