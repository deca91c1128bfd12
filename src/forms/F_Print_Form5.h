#pragma once
// Report form base: toolbar with Visualiza, Imprime, Exportar, Envia and
// Sair, the run guard that keeps a report from being started twice, the
// Enter rule, the printer dialog, the preview and the translation table.
//
// A derived form attaches its run handlers to B_Visualiza / B_Imprime
// (OnClick, or by overriding B_VisualizaClick / B_ImprimeClick) and then
// calls FormCreate() at the end of its constructor; FormCreate saves those
// handlers and puts the run guard in their place. A form shown without
// FormCreate gets the guard installed at its first showing.
#include "base/FormBase.h"
#include "base/PrintSetupDialog.h"
#include "base/ToolbarButton.h"
#include "base/ToolbarStrip.h"

class QFrame;

namespace novra::db {
class Query;
}
namespace novra::report {
class Report;
}
namespace novra::ui {
class TranslationComponent;
}

namespace novra::forms {

class TF_Preview;

class TF_Print_Form5 : public FormBase {
    Q_OBJECT
public:
    explicit TF_Print_Form5(QWidget *parent = nullptr);
    ~TF_Print_Form5() override;

    QWidget *Panel_ToolBar;
    QWidget *Panel_TopToolBar;
    QWidget *ToolBar1;
    QFrame *Bevel_Panel;
    ToolbarButton *B_Visualiza;
    ToolbarButton *B_Imprime;
    ToolbarButton *B_Exportar;
    ToolbarButton *B_Envia;
    ToolbarButton *B_Sair;
    QFrame *ToolButton1;
    PrintSetupDialog PrintDialog1;
    ui::TranslationComponent *siLang_F_Print_Form5;

    // True while a Visualiza or Imprime run of this form is in progress.
    bool BotaoClicado = false;
    // The handlers the derived form attached, saved by FormCreate.
    ClickHandler EventoVisualizaFilho;
    ClickHandler EventoImprimeFilho;

    // Lets pending window messages run and installs the run guard.
    virtual void FormCreate();
    void FormShow() override;
    void FormKeyPress(QObject *Sender, int &Key) override;
    virtual void B_VisualizaClick(QObject *Sender);
    virtual void B_ImprimeClick(QObject *Sender);
    virtual void B_SairClick(QObject *Sender);
    virtual void ToolButton6Click(QObject *Sender);
    // Printer, copies and page range for later runs (PrintDialog1).
    virtual void B_ConfiguraClick(QObject *Sender);
    // Shows the report in a new preview window, released afterwards.
    void Preview(report::Report &Report);
    // Lets a report form set up its preview window before it opens (row
    // links, for one); the default leaves it as it is.
    virtual void preparePreview(TF_Preview &preview, report::Report &report);

    // Export (export/PrintFormExport.cpp). exportar_relatorio opens the
    // export dialog; exportar_excel2 writes the query's rows typed by field
    // type and offers to open the workbook; exportar_excel writes the first
    // NumeroTotalColunas fields (0 = all), typed by what their texts read as;
    // exportar_pdf prints the report to a PDF file. Failures of exportar_pdf
    // and exportar_excel go to the caller.
    void exportar_relatorio(db::Query *Q_Registro, report::Report *ppRelatorio, int NumeroTotalColunas);
    void exportar_excel2(db::Query &Q_Registro, const QString &caminho);
    void exportar_pdf(report::Report &ppRelatorio, const QString &caminho);
    void exportar_excel(db::Query &Q_Registro, const QString &caminho, int NumeroTotalColunas);
    // Opens the file in a spreadsheet application without waiting for it.
    void AbrePlanilha(const QString &caminho);

    // The query whose rows a run's report prints; none unless the form says.
    virtual db::Query *consultaPrincipal() { return nullptr; }
    // Writes the main query's rows as exportar_excel2 does, with no
    // questions (the host's batch mode); returns the error, empty on success.
    Q_INVOKABLE QString exportarConsultaPrincipal(const QString &caminho);

    bool runGuardInstalled() const { return guardInstalled_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void installRunGuard();
    void guardedRun(QObject *Sender, const ClickHandler &saved);

    ToolbarStrip toolbar_;
    bool guardInstalled_ = false;
};

} // namespace novra::forms
