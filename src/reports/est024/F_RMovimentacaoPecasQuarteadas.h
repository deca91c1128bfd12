#pragma once
// EST024: movement of quartered pieces per slaughter date, for one
// production line or all of them.
#include "forms/F_Print_Form5.h"
#include "platform/db/Query.h"
#include "platform/report/QueryPipeline.h"
#include "platform/report/Report.h"

#include <memory>

class QCheckBox;
class QLabel;

namespace novra::forms {
class DateEdit;
class LookupCombo;
}

namespace novra::est024 {

class TF_RMovimentacaoPecasQuarteadas : public forms::TF_Print_Form5 {
    Q_OBJECT
public:
    explicit TF_RMovimentacaoPecasQuarteadas(QWidget *parent = nullptr);
    ~TF_RMovimentacaoPecasQuarteadas() override;

    // Filters, in tab order.
    QLabel *lblLinhaProducao;
    novra::forms::LookupCombo *cmbLinhaProducao;
    QLabel *lblDataAbate;
    novra::forms::DateEdit *edtDataInicial;
    novra::forms::DateEdit *edtDataFinal;
    QLabel *lblDataBase;
    novra::forms::DateEdit *edtDataBase;
    QLabel *lblDataBaseConsumo;
    novra::forms::DateEdit *edtDataBaseConsumo;
    QCheckBox *chkSIF;

    novra::db::Query Q_Linha;
    novra::db::Query Q_Relatorio;
    novra::db::Query Q_Resumo;
    novra::db::Query Q_RecepcaoCompra;
    novra::db::Query Q_ResumoRecepcaoCompra;

    novra::report::QueryPipeline ppDBPipeline_Relatorio;
    novra::report::QueryPipeline ppDBPipeline2;
    novra::report::QueryPipeline ppDBPipeline1;
    novra::report::QueryPipeline ppDBPipelineResumoCompra;
    std::unique_ptr<novra::report::Report> ppRelatorio;

    void FormShow() override;
    // Bound to B_Visualiza and B_Imprime: screen for B_Visualiza, printer otherwise.
    void B_VisualizaClick(QObject *Sender) override;
    void ppRelatorioBeforePrint(novra::report::Report &report);
    void ppGroupFooterBand1BeforePrint(novra::report::Band &band);
    // The rows the report prints, one per slaughter date and piece type.
    novra::db::Query *consultaPrincipal() override { return &Q_Relatorio; }

private:
    void buildFilters();
    void bindMainParameters(novra::db::Query &q, double consumo);
    double consumptionBaseDate() const;
    void validate();
    void showHeadingFromForm(bool empty, double consumo);
    bool consumoFromServer_ = false;
    int logoTag_ = 0;   // 1 once the logo is in the picture
};

extern TF_RMovimentacaoPecasQuarteadas *F_RMovimentacaoPecasQuarteadas;

} // namespace novra::est024
