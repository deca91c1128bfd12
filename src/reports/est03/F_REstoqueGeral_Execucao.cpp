// The EST03 run: filters checked in a fixed order, the multi-valued filters
// loaded into the IN-list table, the run state left for the statements and
// the bands, the grouping's main query bound and opened, and the report
// sent to the preview or the printer.
#include "F_REstoqueGeral.h"
#include "F_REstoqueGeral_PainelControles.h"
#include "Est03Consultas.h"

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

// StrToFloat: the workstation's separators, surrounding blanks allowed.
double paraNumero(const QString &text)
{
    return Variant::text(text).toDouble();
}

void focoSePuder(QWidget *w)
{
    if (w->isVisible() && w->isEnabled())
        w->setFocus();
}

[[noreturn]] void recusa(QWidget *parent, ui::MessageKind kind, const QString &texto)
{
    ui::showMessage(parent, kind, texto);
    ui::abortSilently();
}

double diaDe(const forms::DateEdit *edit)
{
    return edit->date().value_or(0);
}

// The header names the first values and counts the others: a list of
// thousands would fill every page's header, and the whole list is in the
// statement's filter anyway.
QString resumoDaLista(const QStringList &valores)
{
    constexpr qsizetype kMostrados = 5;
    if (valores.size() <= kMostrados)
        return valores.join(QStringLiteral(", "));
    const qsizetype outros = valores.size() - kMostrados;
    QString quantos = QString::number(outros);
    const QChar milhar = db::FormatSettings::current().thousandSeparator;
    for (qsizetype i = quantos.size() - 3; i > 0; i -= 3)
        quantos.insert(i, milhar);
    return valores.first(kMostrados).join(QStringLiteral(", ")) + QStringLiteral(", ... e mais ") + quantos;
}

} // namespace

Est03Filtros TF_REstoqueGeral::filtrosDoPainel() const
{
    Est03Filtros f;
    f.edt_empresa = edt_empresa->text();
    f.edLinha = edLinha->text();
    f.edContrato = edContrato->text();
    f.edCamara = edCamara->text();
    f.Chk_Periodo = Chk_Periodo->isChecked();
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
    return f;
}

Est03Estado TF_REstoqueGeral::estadoDaExecucao() const
{
    Est03Estado e;
    e.v_sequencialLinha = v_sequencialLinha;
    e.vUtilizaFiltroLote = vUtilizaFiltroLote;
    e.vUtilizaFiltroSIF = vUtilizaFiltroSIF;
    e.vUtilizaFiltroEspecieMovimento = vUtilizaFiltroEspecieMovimento;
    e.vUtilizaFiltroMixProduto = vUtilizaFiltroMixProduto;
    e.vUtilizaFiltroDataBase = vUtilizaFiltroDataBase;
    e.V_Id_EnderecoAlmoxarifado = V_Id_EnderecoAlmoxarifado;
    return e;
}

Est03Consultas &TF_REstoqueGeral::Consultas()
{
    if (!consultas_)
        consultas_ = std::make_unique<Est03Consultas>([this](Est03Filtros &f, Est03Estado &e) {
            f = filtrosDoPainel();
            e = estadoDaExecucao();
        });
    return *consultas_;
}

db::Query *TF_REstoqueGeral::consultaPrincipal()
{
    const int quebra = cmbQuebra->currentIndex();
    if (quebra < 0 || quebra > 15)
        return nullptr;
    return &Consultas().query(Est03Consultas::mainOf(quebra));
}

void TF_REstoqueGeral::ValidaPeriodos()
{
    // An empty date edit has no text, which the check below refuses like the
    // masked edit's "0/0/0000".
    const auto vazia = [](const forms::DateEdit *d) {
        return QString(d->dateText()).remove(QStringLiteral("0/0/0000")).isEmpty();
    };
    if (Chk_Periodo->isChecked()) {
        if (diaDe(DT_Final) < diaDe(DT_Inicial) || vazia(DT_Inicial) || vazia(DT_Final)) {
            ui::showError(this, QStringLiteral("Período de Produção inválido!"));
            DT_Inicial->setFocus();
            ui::abortSilently();
        }
    }
    if (chk_dataEmbalagem->isChecked()) {
        const auto zerada = [&](const forms::DateEdit *d) {
            return vazia(d) || QString(d->dateText()).remove(QStringLiteral("0/0/0000")) == QLatin1String("00/00/0000");
        };
        if (diaDe(DT_EmbalagemFim) < diaDe(DT_EmbalagemInicio) || zerada(DT_EmbalagemInicio) || zerada(DT_EmbalagemFim)) {
            ui::showError(this, QStringLiteral("Período de Embalagem inválido!"));
            DT_EmbalagemInicio->setFocus();
            ui::abortSilently();
        }
    }
}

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
    if (paraNumero(EdtDiasEstoqueFim->text().trimmed()) < paraNumero(EdtDiasEstoqueIni->text().trimmed())) {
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
        flag = 1;
        try {
            valores.push_back(numerico ? Variant::dbl(paraNumero(linha)) : Variant::text(linha));
        } catch (const db::ConversionError &) {
            ui::showWarning(this, QStringLiteral("Campo Inválido: ") + linha);
            continue;
        }
        guardados << linha.trimmed();
    }
    InsereClausulaIn(chave, valores);
    if (cabecalho)
        *cabecalho = resumoDaLista(guardados);
}

void TF_REstoqueGeral::carregaMixProduto()
{
    vUtilizaFiltroMixProduto = 1;
    cabecalhoMixProduto = edtMixProduto->text() + QStringLiteral(" - ") + txtMixProduto->text();
    db::Query q(QStringLiteral("Data_Base"));
    q.setSql({QStringLiteral("SELECT SEQUENCIAL_PRODUTO"),
              QStringLiteral("  FROM NOVRA_VEN.PRODUTO_MIX_ITEM"),
              QStringLiteral(" WHERE (ID_PRODUTO_MIX = :ID_PRODUTO_MIX OR :ID_PRODUTO_MIX = 0)")});
    q.paramByName(QStringLiteral("ID_PRODUTO_MIX")).setAsFloat(paraNumero(edtMixProduto->text()));
    q.open();
    for (q.first(); !q.eof(); q.next())
        InsereClausulaIn(4, Variant::dbl(q.fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).asFloat()));
}

// The data-base filter decides from each label's exit date whether it was
// in stock; expedited or cancelled labels without one would count wrongly.
void TF_REstoqueGeral::verificaDataBase()
{
    vUtilizaFiltroDataBase = 1;
    if (Edt_Almoxarifado->text().trimmed().isEmpty())
        Edt_Almoxarifado->setText(QStringLiteral("0"));
    double almoxarifado = 0;
    try {
        almoxarifado = paraNumero(Edt_Almoxarifado->text());
    } catch (const db::ConversionError &) {
        Edt_Almoxarifado->setText(QStringLiteral("0"));
    }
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
        const double dias = std::trunc(std::floor(DataHoraServidor()) - diaDe(DT_Inicial));
        EdtDiasEstoqueFim->setText(QString::number(qint64(dias)));
    }

    // 4
    const int quebra = cmbQuebra->currentIndex();
    if (quebra == 11 && !(chkTendal->isChecked() && !chkDesossa->isChecked() && !chkMiudos->isChecked() &&
                          !chkSubProduto->isChecked()))
        recusa(this, ui::MessageKind::Warning,
               QStringLiteral("ATENÇÃO! A quebra por Classificação Abate só é possível para produtos do tipo Tendal."));

    // 5: a line code without a row cannot be taken as a number.
    const QString linha = edLinha->text().trimmed();
    if (!linha.isEmpty() && linha != QLatin1String("0")) {
        const Variant sequencial = BuscaValor(QStringLiteral("NOVRA_VEN.LINHA"), QStringLiteral("SEQUENCIAL_LINHA"),
                                              QStringLiteral("CODIGO_LINHA"), Variant::text(linha));
        if (sequencial.isNull())
            throw db::ConversionError(QStringLiteral("Linha de produto não cadastrada no campo Linha (edLinha): \"%1\"").arg(linha));
        v_sequencialLinha = sequencial.toDouble();
    } else {
        v_sequencialLinha = 0;
    }

    // 6, 7
    ValidaPeriodos();
    ValidaDiasEstoque();

    // 8
    vUtilizaFiltroLote = vUtilizaFiltroSIF = vUtilizaFiltroEspecieMovimento = 0;
    vUtilizaFiltroMixProduto = vUtilizaFiltroDataBase = 0;
    for (int chave : {1, 2, 3, 4})
        LimpaClausulaIn(chave);
    cabecalhoSIF.clear();
    cabecalhoEspecieMovimento.clear();
    cabecalhoMixProduto.clear();

    // 9
    carregaMemo(memoLoteAbate, 1, true, vUtilizaFiltroLote, nullptr);
    carregaMemo(MemoSIF, 2, true, vUtilizaFiltroSIF, &cabecalhoSIF);
    carregaMemo(edtEspecieMovimento, 3, false, vUtilizaFiltroEspecieMovimento, &cabecalhoEspecieMovimento);

    // 10, 11
    if (ckbMixProduto->isChecked())
        carregaMixProduto();
    if (ckbDataBase->isChecked())
        verificaDataBase();

    // 12
    if (quebra < 0 || quebra > 15)
        return;
    db::Query &principal = Consultas().openMain();

    // 13
    if (principal.recordCount() == 0) {
        if (quebra == 12)
            recusa(this, ui::MessageKind::Warning, QStringLiteral("Não existe dados para Impressão"));
        if (quebra == 14)
            recusa(this, ui::MessageKind::Information,
                   QStringLiteral("Atenção! Para os parâmetros informados não existe dados para ser impresso!"));
    }

    // 14
    report::Report &relatorio = Relatorio(layoutFor(quebra, rgTipoRelatorio->itemIndex()));
    logoLido_ = false;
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
