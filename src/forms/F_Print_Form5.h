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

namespace novra::report {
class Report;
}
namespace novra::ui {
class TranslationComponent;
}

namespace novra::forms {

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
