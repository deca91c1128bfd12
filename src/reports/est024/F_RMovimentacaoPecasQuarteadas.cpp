/*
 * Filter form of the EST024 report. The constructor builds the filter widgets, loads the five
 * statements, builds the report on four pipelines, and wires the report's before-print hooks and
 * both buttons. FormShow reloads the line list and sets every date to the server's day. A click
 * validates the filters, binds them into the main, range-summary and range-reception queries, sets
 * which report elements are visible, then previews or prints. During printing, the report hook
 * sets the logo and the production caption, and each date footer reopens the reception query for
 * its own date and company.
 */
#include "F_RMovimentacaoPecasQuarteadas.h"

#include "Est024Layout.h"
#include "Est024Sql.h"
#include "dbutil/ServerQueries.h"
#include "forms/controls/DateEdit.h"
#include "forms/controls/LookupCombo.h"
#include "platform/db/FormatSettings.h"
#include "platform/report/Elements.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/SilentAbort.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <cmath>

namespace novra::est024 {

using namespace U_NOVRA;

TF_RMovimentacaoPecasQuarteadas *F_RMovimentacaoPecasQuarteadas = nullptr;

using db::Variant;

namespace {

// Labels get an object name so they can be found by name like the other controls.
QLabel *caption(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// floor drops the time fraction of the date value, so 45000.75 becomes 45000. The date is
// dereferenced, so the edit must not be empty.
double dayOf(const novra::forms::DateEdit *edit) { return std::floor(*edit->date()); }

// Shows the validation message, puts the focus on the field and ends the run.
[[noreturn]] void refuse(QWidget *field, const QString &message)
{
    novra::ui::showWarning(field->window(), message);
    field->setFocus();
    // Being noreturn, the first failed check ends the click, and the checks after it do not run.
    novra::ui::abortSilently();
}

} // namespace

TF_RMovimentacaoPecasQuarteadas::TF_RMovimentacaoPecasQuarteadas(QWidget *parent)
    : TF_Print_Form5(parent),
      ppDBPipeline_Relatorio(Q_Relatorio, QStringLiteral("ppDBPipeline_Relatorio")),
      ppDBPipeline2(Q_Resumo, QStringLiteral("ppDBPipeline2")),
      ppDBPipeline1(Q_RecepcaoCompra, QStringLiteral("ppDBPipeline1")),
      ppDBPipelineResumoCompra(Q_ResumoRecepcaoCompra, QStringLiteral("ppDBPipelineResumoCompra"))
{
    setObjectName(QStringLiteral("F_RMovimentacaoPecasQuarteadas"));
    setWindowTitle(QStringLiteral("EST024 - Relatório Movimentação de Peças Quarteadas"));
    buildFilters();

    // statement throws when a file is missing from the resources, so construction fails rather
    // than running without SQL.
    Q_Linha.setSqlText(statement(QStringLiteral("Q_Linha")));
    Q_Relatorio.setSqlText(statement(QStringLiteral("Q_Relatorio")));
    Q_Resumo.setSqlText(statement(QStringLiteral("Q_Resumo")));
    Q_RecepcaoCompra.setSqlText(statement(QStringLiteral("Q_RecepcaoCompra")));
    Q_ResumoRecepcaoCompra.setSqlText(statement(QStringLiteral("Q_ResumoRecepcaoCompra")));
    // The report walks these forward, holding a window of rows, not all of
    // them; the line list of the filter is read whole.
    for (db::Query *q : {&Q_Relatorio, &Q_Resumo, &Q_RecepcaoCompra, &Q_ResumoRecepcaoCompra})
        q->setForwardOnly(true);
    // The two that cover every piece of the period are read side by side:
    // spooled on the server, they still run in parallel.
    Q_Relatorio.setStreaming(db::Streaming::Spooled);
    Q_Resumo.setStreaming(db::Streaming::Spooled);
    // The echoed parameters are dates; the database cannot tell their type.
    for (const char *echo : {"P_DATA_BASE", "P_DATA_BASE_CONSUMO", "P_DATA_INICIAL", "P_DATA_FINAL"})
        Q_Relatorio.declareField(QLatin1String(echo), db::FieldType::DateTime);
    // The combo lists the rows of Q_Linha, keyed by ID_LINHA_PRODUCAO and showing DESCRICAO.
    cmbLinhaProducao->setListSource(&Q_Linha, QStringLiteral("ID_LINHA_PRODUCAO"), QStringLiteral("DESCRICAO"));

    // The pointers go in the field order of Est024Pipelines: relatorio, resumo, recepcao,
    // resumoRecepcao.
    ppRelatorio = buildRelatorio({&ppDBPipeline_Relatorio, &ppDBPipeline2, &ppDBPipeline1, &ppDBPipelineResumoCompra});
    ppRelatorio->beforePrint = [this](novra::report::Report &r) { ppRelatorioBeforePrint(r); };
    // This lookup depends on the band name set in buildRelatorio.
    ppRelatorio->findBand(QStringLiteral("ppGroupFooterBand1"))->beforePrint =
        [this](novra::report::Band &b) { ppGroupFooterBand1BeforePrint(b); };

    // Both buttons run the same handler; it tells them apart by the sender.
    B_Visualiza->OnClick = [this](QObject *s) { B_VisualizaClick(s); };
    B_Imprime->OnClick = [this](QObject *s) { B_VisualizaClick(s); };
    // FormCreate runs last, once the widgets, queries and report exist.
    FormCreate();
}

TF_RMovimentacaoPecasQuarteadas::~TF_RMovimentacaoPecasQuarteadas() = default;

void TF_RMovimentacaoPecasQuarteadas::buildFilters()
{
    QWidget *area = clientArea();
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);

    lblLinhaProducao = caption(QStringLiteral("lblLinhaProducao"), QStringLiteral("Linha de Produção"), area);
    cmbLinhaProducao = new novra::forms::LookupCombo(area);
    cmbLinhaProducao->setObjectName(QStringLiteral("cmbLinhaProducao"));
    cmbLinhaProducao->setMinimumWidth(300);
    lblDataAbate = caption(QStringLiteral("lblDataAbate"), QStringLiteral("Data Abate"), area);
    edtDataInicial = new novra::forms::DateEdit(area);
    edtDataInicial->setObjectName(QStringLiteral("edtDataInicial"));
    edtDataFinal = new novra::forms::DateEdit(area);
    edtDataFinal->setObjectName(QStringLiteral("edtDataFinal"));
    lblDataBase = caption(QStringLiteral("lblDataBase"), QStringLiteral("Data Base Produção"), area);
    edtDataBase = new novra::forms::DateEdit(area);
    edtDataBase->setObjectName(QStringLiteral("edtDataBase"));
    lblDataBaseConsumo = caption(QStringLiteral("lblDataBaseConsumo"), QStringLiteral("Data Base Consumo"), area);
    edtDataBaseConsumo = new novra::forms::DateEdit(area);
    edtDataBaseConsumo->setObjectName(QStringLiteral("edtDataBaseConsumo"));
    chkSIF = new QCheckBox(QStringLiteral("Exibir Código de Rastreabilidade"), area);
    chkSIF->setObjectName(QStringLiteral("chkSIF"));
    chkSIF->setChecked(true);

    auto *dates = new QHBoxLayout;
    dates->addWidget(edtDataInicial);
    dates->addWidget(edtDataFinal);
    dates->addStretch();
    grid->addWidget(lblLinhaProducao, 0, 0);
    grid->addWidget(cmbLinhaProducao, 0, 1);
    grid->addWidget(lblDataAbate, 1, 0);
    grid->addLayout(dates, 1, 1);
    grid->addWidget(lblDataBase, 2, 0);
    grid->addWidget(edtDataBase, 2, 1, Qt::AlignLeft);
    grid->addWidget(lblDataBaseConsumo, 3, 0);
    grid->addWidget(edtDataBaseConsumo, 3, 1, Qt::AlignLeft);
    grid->addWidget(chkSIF, 4, 1);
    grid->setRowStretch(5, 1);

    setTabOrder(cmbLinhaProducao, edtDataInicial);
    setTabOrder(edtDataInicial, edtDataFinal);
    setTabOrder(edtDataFinal, edtDataBase);
    setTabOrder(edtDataBase, edtDataBaseConsumo);
    setTabOrder(edtDataBaseConsumo, chkSIF);
    resize(520, 260);
}

void TF_RMovimentacaoPecasQuarteadas::FormShow()
{
    TF_Print_Form5::FormShow();
    // Key 0 stands for no line chosen, which showHeadingFromForm prints as <Todas>.
    cmbLinhaProducao->setKeyValue(Variant::dbl(0));
    // Closing and opening Q_Linha reruns it, so the reloaded combo lists the current lines.
    Q_Linha.close();
    Q_Linha.open();
    cmbLinhaProducao->reload();
    // All four dates start at the server's day without its time part.
    for (novra::forms::DateEdit *edit : {edtDataBase, edtDataBaseConsumo, edtDataInicial, edtDataFinal})
        edit->setDate(std::floor(DataHoraServidor()));
}

void TF_RMovimentacaoPecasQuarteadas::validate()
{
    // The order of the checks decides which field gets the focus when several fail. The
    // consumption base date may stay empty.
    if (edtDataInicial->isEmpty())
        refuse(edtDataInicial, QStringLiteral("ATENÇÃO! É necessário informar a Data inicial. Por favor verifique."));
    if (edtDataFinal->isEmpty())
        refuse(edtDataFinal, QStringLiteral("ATENÇÃO! É necessário informar a Data final. Por favor verifique."));
    // Whole days are compared, so the time parts of the dates never cause a refusal.
    if (dayOf(edtDataFinal) < dayOf(edtDataInicial))
        refuse(edtDataInicial, QStringLiteral("ATENÇÃO! A Data Inicial deverá ser menor ou igual a Data Final. Por favor verifique."));
    if (edtDataBase->isEmpty())
        refuse(edtDataBase, QStringLiteral("ATENÇÃO! É necessário informar a Data Base Produção. Por favor verifique."));
}

// A cleared consumption base date runs with the server's date, the value the
// form showed, and the heading says so.
double TF_RMovimentacaoPecasQuarteadas::consumptionBaseDate() const
{
    // When the date is filled, its day is used; otherwise the server's day at the moment of the
    // call.
    if (const auto d = edtDataBaseConsumo->date())
        return std::floor(*d);
    return std::floor(DataHoraServidor());
}

void TF_RMovimentacaoPecasQuarteadas::bindMainParameters(novra::db::Query &q, double consumo)
{
    const double linha = cmbLinhaProducao->keyValue().toDouble();
    q.paramByName(QStringLiteral("ID_LINHA_PRODUCAO")).setAsFloat(linha);
    q.paramByName(QStringLiteral("DATA_BASE")).setAsDateTime(dayOf(edtDataBase));
    q.paramByName(QStringLiteral("DATA_BASE_CONSUMO")).setAsDateTime(consumo);
    q.paramByName(QStringLiteral("DATA_INICIAL")).setAsDateTime(dayOf(edtDataInicial));
    q.paramByName(QStringLiteral("DATA_FINAL")).setAsDateTime(dayOf(edtDataFinal));
}

void TF_RMovimentacaoPecasQuarteadas::B_VisualizaClick(QObject *Sender)
{
    validate();
    // Recorded here so that lblConsumoServidor is shown for this run.
    consumoFromServer_ = edtDataBaseConsumo->isEmpty();
    const double consumo = consumptionBaseDate();

    Q_Relatorio.close();
    bindMainParameters(Q_Relatorio, consumo);
    // The same box that shows the traceability code sets quebraEmpresa to 1 or 0.
    Q_Relatorio.paramByName(QStringLiteral("quebraEmpresa")).setAsFloat(chkSIF->isChecked() ? 1 : 0);
    Q_Relatorio.open();

    Q_Resumo.close();
    bindMainParameters(Q_Resumo, consumo);
    Q_Resumo.open();

    Q_ResumoRecepcaoCompra.close();
    Q_ResumoRecepcaoCompra.paramByName(QStringLiteral("DATA_BASE_CONSUMO")).setAsDateTime(consumo);
    Q_ResumoRecepcaoCompra.paramByName(QStringLiteral("DATA_INICIAL")).setAsDateTime(dayOf(edtDataInicial));
    Q_ResumoRecepcaoCompra.paramByName(QStringLiteral("DATA_FINAL")).setAsDateTime(dayOf(edtDataFinal));
    // This must follow Q_Relatorio.open(): the summary takes the company of the first main row, or
    // 0 when there are none.
    Q_Relatorio.first();
    const double empresa = Q_Relatorio.recordCount() > 0 ? Q_Relatorio.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat() : 0;
    Q_ResumoRecepcaoCompra.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(empresa);
    Q_ResumoRecepcaoCompra.open();

    // The displayed texts are compared, so equal dates mean a single day: both range subreports
    // are hidden and their queries closed.
    const bool range = edtDataFinal->dateText() != edtDataInicial->dateText();
    ppRelatorio->findElement(QStringLiteral("ppSubReport1"))->visible = range;
    ppRelatorio->findElement(QStringLiteral("ppSubReportResumoRecepcaoCompras"))->visible = range;
    if (!range) {
        Q_Resumo.close();
        Q_ResumoRecepcaoCompra.close();
    }
    ppRelatorio->findElement(QStringLiteral("lblSIF"))->visible = chkSIF->isChecked();
    ppRelatorio->findElement(QStringLiteral("txtSIF"))->visible = chkSIF->isChecked();
    ppRelatorio->findElement(QStringLiteral("lblConsumoServidor"))->visible = consumoFromServer_;
    // The heading comes from the form only when the main statement returned no rows.
    showHeadingFromForm(Q_Relatorio.recordCount() == 0, consumo);

    // The preview button shows the report on screen; any other sender prints.
    if (Sender == B_Visualiza) {
        ppRelatorio->deviceType = novra::report::DeviceType::Screen;
        ppRelatorio->allowPrintToFile = true;
        Preview(*ppRelatorio);
    } else {
        ppRelatorio->deviceType = novra::report::DeviceType::Printer;
        ppRelatorio->print();
    }
}

// The heading and the user come from the main statement's rows; when it has
// none they come from the form, and the title band says nothing matched.
void TF_RMovimentacaoPecasQuarteadas::showHeadingFromForm(bool empty, double consumo)
{
    using novra::report::Label;
    ppRelatorio->findBand(QStringLiteral("ppTitleBand1"))->visible = empty;
    const struct {
        const char *field, *label;
    } pairs[] = {{"ppDBTextLinha", "ppLblLinhaForm"},         {"ppDBTextDataInicial", "ppLblDataInicialForm"},
                 {"ppDBTextDataFinal", "ppLblDataFinalForm"}, {"ppDBTextDataBase", "ppLblDataBaseForm"},
                 {"ppDBTextDataBaseConsumo", "ppLblDataBaseConsumoForm"}, {"ppDBTextUsuario", "ppLblUsuarioForm"}};
    // For each pair exactly one element is visible: the data field when there are rows, its label
    // twin when there are none.
    for (const auto &p : pairs) {
        ppRelatorio->findElement(QLatin1String(p.field))->visible = !empty;
        ppRelatorio->findElement(QLatin1String(p.label))->visible = empty;
    }
    if (!empty)
        return;
    const double linha = cmbLinhaProducao->keyValue().toDouble();
    QString linhaText = QStringLiteral("<Todas>");
    // With a line chosen and Q_Linha open, the label shows code - description from Q_Linha's
    // current row; otherwise it shows <Todas>.
    if (linha != 0 && Q_Linha.active())
        linhaText = Q_Linha.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asString() + QStringLiteral(" - ") +
                    Q_Linha.fieldByName(QStringLiteral("DESCRICAO")).asString();
    auto set = [this](const char *name, const QString &text) { ppRelatorio->find<Label>(QLatin1String(name))->caption = text; };
    set("ppLblLinhaForm", linhaText);
    set("ppLblDataInicialForm", db::formatDate(dayOf(edtDataInicial)));
    set("ppLblDataFinalForm", db::formatDate(dayOf(edtDataFinal)));
    set("ppLblDataBaseForm", db::formatDate(dayOf(edtDataBase)));
    set("ppLblDataBaseConsumoForm", db::formatDate(consumo));
    set("ppLblUsuarioForm", UsuarioBanco().trimmed());
}

void TF_RMovimentacaoPecasQuarteadas::ppRelatorioBeforePrint(novra::report::Report &report)
{
    auto *logo = report.find<novra::report::Image>(QStringLiteral("ppImage1"));
    // logoTag_ 0 means no load has been tried yet. It is set to 1 before loading, so a load that
    // throws is not tried again on later prints.
    if (logo && logo->visible && logoTag_ == 0) {
        // Loaded once per form; a logo that fails to load leaves the picture empty.
        logoTag_ = 1;
        try {
            if (const auto bitmap = LogotipoEmpresa())
                logo->picture = *bitmap;
        } catch (...) {
        }
    }
    auto *producao = report.find<novra::report::Label>(QStringLiteral("ppLblProducao"));
    // The value "E" selects the estimated-weight caption; null or any other value keeps the plain
    // one.
    const Variant gerar = ValorConfiguracao(QStringLiteral("GERAR_ESTOQUE_ABATE"));
    producao->caption = (!gerar.isNull() && gerar.toString() == QLatin1String("E")) ? QStringLiteral("Produção(Peso Estimado)")
                                                                                   : QStringLiteral("Produção");
    // Copying the caption keeps the range summary's heading the same as the date headings.
    report.find<novra::report::Label>(QStringLiteral("ppLblProducaoResumo"))->caption = producao->caption;
}

void TF_RMovimentacaoPecasQuarteadas::ppGroupFooterBand1BeforePrint(novra::report::Band &band)
{
    Q_RecepcaoCompra.close();
    // The date and company come from Q_Relatorio's current row; passing the same date as both
    // bounds limits the receptions to that day.
    const double data = Q_Relatorio.fieldByName(QStringLiteral("DATA_ABATE")).asDateTime();
    Q_RecepcaoCompra.paramByName(QStringLiteral("data_inicial")).setAsDateTime(data);
    Q_RecepcaoCompra.paramByName(QStringLiteral("data_final")).setAsDateTime(data);
    Q_RecepcaoCompra.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(Q_Relatorio.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat());
    // The date is read again at print time, so an empty edit takes the server's day as of this
    // footer.
    Q_RecepcaoCompra.paramByName(QStringLiteral("data_base_consumo")).setAsDateTime(consumptionBaseDate());
    Q_RecepcaoCompra.open();
    // With no receptions the subreport is hidden, and the dynamic-height band shrinks to its total
    // line.
    band.findElement(QStringLiteral("ppSubReportCompras"))->visible = Q_RecepcaoCompra.recordCount() > 0;
}

} // namespace novra::est024
