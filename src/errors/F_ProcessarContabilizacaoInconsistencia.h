#pragma once
// The accounting inconsistencies a failed online posting left in the
// session, as a grid and as a printable report.
#include "forms/F_Single_Form5.h"
#include "platform/db/Query.h"
#include "platform/report/QueryPipeline.h"
#include "platform/report/Report.h"

#include <memory>

class QLabel;
class QTableView;

namespace novra::lookup { class QueryTableModel; }

namespace novra::errors {

class TF_ProcessarContabilizacaoInconsistencia : public forms::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget *parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    QFrame *ToolButton1;
    forms::ToolbarButton *B_Imprime;
    db::Query Q_Inconsistencia;
    QTableView *cxGrid1;
    QLabel *cxGrid1Footer;              // "Total:" and the row count
    report::QueryPipeline Q_Relatorio;  // the report's pipeline over the same rows
    std::unique_ptr<report::Report> Relatorio;

    QString sEmpresaContabil;
    QString sPeriodoContabil;

    void FormCreate() override;
    void FormShow() override;
    void B_ImprimeClick(QObject *Sender);
    void RelatorioBeforePrint(report::Report &r);

    // Reloads the grid after Q_Inconsistencia was (re)opened.
    void refreshGrid();

private:
    lookup::QueryTableModel *model_ = nullptr;
};

} // namespace novra::errors
