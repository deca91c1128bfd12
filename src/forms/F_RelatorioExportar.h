#pragma once
// Export dialog: saves the rows of a query as an xlsx workbook or a report
// as a PDF file, through a hidden report form base that does the work.
// Several exports can be made before the user leaves with Sair or Esc.
#include "F_Consult_Form5.h"

#include <memory>

class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QToolButton;

namespace novra::report {
class Report;
}

namespace novra::forms {

class TF_Print_Form5;

class TF_RelatorioExportar : public TF_Consult_Form5 {
    Q_OBJECT
public:
    explicit TF_RelatorioExportar(QWidget *parent = nullptr);
    ~TF_RelatorioExportar() override;

    QLabel *Label1;
    QComboBox *cxComboFormaExportar;
    QLabel *Label11;
    QLineEdit *caminho;
    QToolButton *b_arquivo;
    QFileDialog *SaveDialog1;

    // Handed over by the caller; not owned.
    db::Query *Q_Registro = nullptr;
    report::Report *ppRelatorio = nullptr;
    int NumeroTotalColunas = 0;   // kept for the caller; the dialog does not use it

    // The hidden form whose operations export; lives as long as the dialog.
    std::unique_ptr<TF_Print_Form5> F_Print_Form5;

    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;
    virtual void b_arquivoClick(QObject *Sender);
    void B_LocalizaClick(QObject *Sender) override;
};

} // namespace novra::forms
