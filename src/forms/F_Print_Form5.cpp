/*
 * Serves as the base report form: a toolbar with View, Print, Export, Send and Exit buttons, texts
 * in three languages, and a guard around the View and Print clicks. The constructor builds the
 * buttons and points their OnClick at the form's own handlers. installRunGuard then saves those
 * handlers and wraps them in guardedRun. It runs from FormCreate or from the first showEvent,
 * whichever comes first. While one guarded run is in progress, BotaoClicado makes a further View
 * or Print click end silently.
 */
#include "F_Print_Form5.h"
#include "platform/ui/FieldExit.h"
#include "platform/ui/LanguageDispatcher.h"
#include "platform/ui/SilentAbort.h"
#include "platform/ui/TranslationComponent.h"

#include <QCoreApplication>
#include <QFrame>
#include <QPointer>

namespace novra::forms {

namespace {

using Prop = ui::TranslationComponent::Property;

// Registers caption and hint texts for each component in Portuguese, Spanish, English order, then
// the labels for the standard message boxes.
void fillTranslations(ui::TranslationComponent &t)
{
    struct Row {
        const char *component;
        Prop property;
        const char *pt, *es, *en;
    };
    static const Row rows[] = {
        {"TF_Print_Form5", Prop::Caption, "Relatorio", "Reporte", "Report"},
        {"B_Visualiza", Prop::Caption, "&Visualiza", "&Ver", "&View"},
        {"B_Imprime", Prop::Caption, "&Imprime", "&Imprime", "&Print"},
        {"B_Envia", Prop::Caption, "&Envia", "&Envia", "&Send"},
        {"B_Sair", Prop::Caption, "&Sair", "&Salir", "E&xit"},
        {"B_Visualiza", Prop::Hint, "Exibir o relatório em vídeo", "Vea el informe en video", "View the report on video"},
        {"B_Imprime", Prop::Hint, "Imprimir o relatório", "Imprimir el informe", "Print the report"},
        {"B_Envia", Prop::Hint, "Enviar E-mail", "Enviar correo", "Send E-mail"},
        {"B_Sair", Prop::Hint, "Fechar a janela", "Cierre la ventana", "Close the window"},
    };
    for (const Row &r : rows)
        t.addText(QString::fromUtf8(r.component), r.property,
                  {QString::fromUtf8(r.pt), QString::fromUtf8(r.es), QString::fromUtf8(r.en)});

    // Standard message boxes: Portuguese keeps the English defaults.
    struct Message {
        const char *key, *en, *es;
    };
    static const Message messages[] = {
        {"Warning", "Warning", "Advertencia"},
        {"Error", "Error", "Error"},
        {"Information", "Information", "Información"},
        {"Confirm", "Confirm", "Confirmar"},
        {"Yes", "&Yes", "&Sí"},
        {"No", "&No", "&No"},
        {"OK", "OK", "OK"},
        {"Cancel", "Cancel", "Cancelar"},
        {"Abort", "&Abort", "&Abortar"},
        {"Retry", "&Retry", "&Reintente"},
        {"Ignore", "&Ignore", "&Pasar por alto"},
        {"All", "&All", "&Todo"},
        {"No To All", "N&o to All", "N&o a todo"},
        {"Yes To All", "Yes to &All", "Sí &a todo"},
        {"Help", "&Help", "&Ayudar"},
    };
    // addMessageText takes the same pt, es, en order as addText, so the English label is passed as
    // both the first and the third entry.
    for (const Message &m : messages) {
        const QString en = QString::fromUtf8(m.en);
        t.addMessageText(QString::fromUtf8(m.key), {en, QString::fromUtf8(m.es), en});
    }
}

} // namespace

// Export and Send are created like the other buttons but start hidden, so a derived form only has
// to show the one it uses.
TF_Print_Form5::TF_Print_Form5(QWidget *parent)
    : FormBase(parent), PrintDialog1(this), toolbar_(this, formLayout(), false)
{
    setObjectName(QStringLiteral("F_Print_Form5"));
    setWindowTitle(QStringLiteral("Relatorio"));
    setBorder(Border::Single);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(8);
    setFont(f);
    setKeyPreview(true);
    resize(481, 199);

    Panel_ToolBar = toolbar_.Panel_ToolBar;
    Panel_TopToolBar = toolbar_.Panel_TopToolBar;
    ToolBar1 = toolbar_.ToolBar1;
    Bevel_Panel = toolbar_.Bevel_Panel;

    B_Visualiza = new ToolbarButton(QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"),
                                    QStringLiteral("Exibir o relatório em vídeo"), ToolBar1);
    B_Imprime = new ToolbarButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                  QStringLiteral("Imprimir o relatório"), ToolBar1);
    B_Exportar = new ToolbarButton(QStringLiteral("B_Exportar"), QStringLiteral("E&xportar"),
                                   QStringLiteral("Exportar"), ToolBar1);
    B_Envia = new ToolbarButton(QStringLiteral("B_Envia"), QStringLiteral("&Envia"),
                                QStringLiteral("Enviar E-mail"), ToolBar1);
    B_Sair = new ToolbarButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                               QStringLiteral("Fechar a janela"), ToolBar1);
    for (ToolbarButton *b : {B_Visualiza, B_Imprime, B_Exportar, B_Envia, B_Sair})
        toolbar_.add(b);
    // The divider is added after the five buttons, so it comes after Exit in the toolbar.
    ToolButton1 = toolbar_.addDivider(QStringLiteral("ToolButton1"));
    B_Exportar->hide();
    B_Envia->hide();

    // Virtual dispatch happens at click time, so overrides in derived forms count.
    B_Visualiza->OnClick = [this](QObject *s) { B_VisualizaClick(s); };
    B_Imprime->OnClick = [this](QObject *s) { B_ImprimeClick(s); };
    B_Sair->OnClick = [this](QObject *s) { B_SairClick(s); };

    // The dispatcher is attached only after the table is filled, so the component already holds
    // every text when it joins the main dispatcher.
    siLang_F_Print_Form5 = new ui::TranslationComponent(this);
    siLang_F_Print_Form5->setObjectName(QStringLiteral("siLang_F_Print_Form5"));
    fillTranslations(*siLang_F_Print_Form5);
    siLang_F_Print_Form5->setDispatcher(ui::LanguageDispatcher::main());
}

TF_Print_Form5::~TF_Print_Form5() = default;

// Pending events are handled before the guard is installed; installRunGuard may already have run
// from showEvent and then does nothing.
void TF_Print_Form5::FormCreate()
{
    QCoreApplication::processEvents();
    installRunGuard();
}

void TF_Print_Form5::installRunGuard()
{
    // Wrapping twice would save the guard lambda itself as the handler to run. Its inner call
    // would then find BotaoClicado set and abort every click.
    if (guardInstalled_)
        return;
    guardInstalled_ = true;
    // This captures OnClick as it stands now. A handler assigned after installation replaces the
    // guard rather than being wrapped by it.
    EventoVisualizaFilho = B_Visualiza->OnClick;
    EventoImprimeFilho = B_Imprime->OnClick;
    B_Visualiza->OnClick = [this](QObject *s) { guardedRun(s, EventoVisualizaFilho); };
    B_Imprime->OnClick = [this](QObject *s) { guardedRun(s, EventoImprimeFilho); };
    BotaoClicado = false;
}

void TF_Print_Form5::guardedRun(QObject *Sender, const ClickHandler &saved)
{
    // Leaving the focused field runs its exit validation; a refusal ends
    // the click here.
    ui::takeFocusAway(this);
    if (BotaoClicado)
        throw ui::SilentAbort(); // a second click during a run is ignored
    BotaoClicado = true;
    // Cleared however the run ends, so the buttons work again at once;
    // the form may be gone by then.
    QPointer<TF_Print_Form5> self(this);
    // The destructor runs both when the handler returns and when it throws. It touches the flag
    // only while the QPointer still points to a live form.
    struct Clear {
        QPointer<TF_Print_Form5> &form;
        ~Clear()
        {
            if (form)
                form->BotaoClicado = false;
        }
    } clear{self};
    // Works on a copy, so the callable stays valid even if the saved member is reassigned during
    // the run.
    const ClickHandler handler = saved;
    if (handler)
        handler(Sender);
}

// Installs the guard before the base show processing, so clicks made right after showing are
// already guarded.
void TF_Print_Form5::showEvent(QShowEvent *event)
{
    installRunGuard();
    FormBase::showEvent(event);
}

void TF_Print_Form5::FormShow() {}

// The base handler runs first and may change Key; enterRule then sees the updated value.
void TF_Print_Form5::FormKeyPress(QObject *Sender, int &Key)
{
    FormBase::FormKeyPress(Sender, Key);
    enterRule(Key);
}

// Empty by default; derived forms put the View and Print work in these.
void TF_Print_Form5::B_VisualizaClick(QObject *) {}
void TF_Print_Form5::B_ImprimeClick(QObject *) {}

void TF_Print_Form5::B_SairClick(QObject *)
{
    close();
}

void TF_Print_Form5::ToolButton6Click(QObject *)
{
    close();
}

// Opens the print setup dialog owned by the form.
void TF_Print_Form5::B_ConfiguraClick(QObject *)
{
    PrintDialog1.execute();
}

} // namespace novra::forms
