/*
 * Checks TF_Print_Form5 and its test subclass TestReportForm: toolbar captions and layout, the
 * guard around report-button clicks, Esc handling, language switching and the printer setup
 * dialog. The fixture routes every error-handler call into the reported list and restores the
 * default handler after each test. The click tests show the form active and focus a field first,
 * so a click must validate that field before the report run starts. During a run BotaoClicado is
 * set, nested clicks are dropped and thrown errors reach the handler, and afterwards the buttons
 * work again.
 */
#include "ModalHelper.h"
#include "TestReportForm.h"
#include "platform/db/DatabaseError.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/LanguageDispatcher.h"

#include <QApplication>
#include <QDialog>
#include <QPrintDialog>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using novra::forms::TF_Print_Form5;
using novra::forms::ToolbarButton;
using novra::testing::BoxAnswerer;
using novra::testing::ModalAnswerer;

namespace {

// One error-handler call, keeping both the sender and the text so tests can check where an error
// was raised.
struct Reported {
    QObject *sender;
    QString message;
};

class PrintFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test starts with a recording handler; a test may install its own, and TearDown
        // still resets it.
        novra::ui::setErrorHandler([this](QObject *s, const QString &m) { reported.push_back({s, m}); });
    }
    void TearDown() override { novra::ui::resetErrorHandler(); }

    static void showActive(QWidget &w)
    {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    static void focus(QWidget *w)
    {
        w->setFocus();
        // Pending events are processed so the focus change is delivered before hasFocus is
        // checked.
        QApplication::processEvents();
        ASSERT_TRUE(w->hasFocus());
    }
    std::vector<Reported> reported;
};

} // namespace

TEST_F(PrintFormTest, ToolbarButtonsAsDesigned)
{
    TF_Print_Form5 form;
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Relatorio"));
    // One row per toolbar button, where the ampersand in a caption marks its mnemonic letter.
    struct Row {
        const char *name, *caption, *hint;
        bool visible;
    } rows[] = {
        {"B_Visualiza", "&Visualiza", "Exibir o relatório em vídeo", true},
        {"B_Imprime", "&Imprime", "Imprimir o relatório", true},
        {"B_Exportar", "E&xportar", "Exportar", false},
        {"B_Envia", "&Envia", "Enviar E-mail", false},
        {"B_Sair", "&Sair", "Fechar a janela", true},
    };
    // Starts at -1 so the first visible button passes at any x of zero or more.
    int lastX = -1;
    for (const Row &r : rows) {
        auto *b = form.findChild<ToolbarButton *>(QString::fromUtf8(r.name));
        ASSERT_NE(b, nullptr) << r.name;
        EXPECT_EQ(b->text(), QString::fromUtf8(r.caption)) << r.name;
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(r.hint)) << r.name;
        EXPECT_EQ(b->isVisible(), r.visible) << r.name;
        EXPECT_EQ(b->size(), QSize(65, 26)) << r.name;
        EXPECT_TRUE(b->font().bold()) << r.name;
        EXPECT_EQ(b->palette().color(QPalette::ButtonText), QColor(0, 0, 128)) << r.name;
        // The hidden Exportar and Envia buttons are left out of the order check, so their
        // positions are not constrained.
        if (r.visible) {
            // Visible buttons sit side by side in this order.
            EXPECT_GT(b->x(), lastX) << r.name;
            lastX = b->x();
        }
    }
    EXPECT_NE(form.findChild<QObject *>(QStringLiteral("ToolButton1")), nullptr);
    EXPECT_NE(form.findChild<QObject *>(QStringLiteral("siLang_F_Print_Form5")), nullptr);
    EXPECT_EQ(form.findChild<QWidget *>(QStringLiteral("Panel_ToolBar"))->height(), 37);
}

TEST_F(PrintFormTest, RunGuardValidatesFieldThenRunsOnce)
{
    TestReportForm form;
    showActive(form);
    focus(form.edLinha);
    // The text changes while edLinha keeps focus, so the click has to validate it as the field
    // being left.
    form.edLinha->setText(QStringLiteral("10"));

    form.B_Visualiza->click();
    ASSERT_EQ(form.calls.size(), 1u);
    EXPECT_EQ(form.calls[0].sender, form.B_Visualiza);
    EXPECT_TRUE(form.calls[0].runFlag);
    EXPECT_EQ(form.calls[0].focused, nullptr); // the form kept no focused control
    // The focused field is checked once, before the run starts.
    EXPECT_EQ(form.exitChecks, 1);
    // The run saw the flag set, and it is cleared again once the click ends.
    EXPECT_FALSE(form.BotaoClicado);

    // A second button also runs, which shows the guard was released after the first click.
    form.B_Imprime->click();
    ASSERT_EQ(form.calls.size(), 2u);
    EXPECT_EQ(form.calls[1].sender, form.B_Imprime);
    EXPECT_TRUE(reported.empty());
}

TEST_F(PrintFormTest, RefusedFieldEndsTheClickWithItsOwnMessage)
{
    TestReportForm form;
    showActive(form);
    focus(form.edLinha);
    form.edLinha->setText(QStringLiteral("x"));
    {
        // Answers each message box with Ok and records it, so the refusal does not block the test.
        BoxAnswerer boxes(QMessageBox::Ok);
        form.B_Visualiza->click();
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.last().text, QStringLiteral("Linha inválida."));
    }
    EXPECT_TRUE(form.calls.empty());
    EXPECT_FALSE(form.BotaoClicado);
    EXPECT_TRUE(reported.empty()); // a silent abort reaches no handler
    // Focus goes back to the refused field.
    EXPECT_EQ(form.focusWidget(), form.edLinha);

    // Corrected, the next click runs.
    form.edLinha->setText(QStringLiteral("7"));
    form.B_Visualiza->click();
    EXPECT_EQ(form.calls.size(), 1u);
}

TEST_F(PrintFormTest, SecondClickDuringNestedLoopIsIgnored)
{
    TestReportForm form;
    showActive(form);
    int nestedClicks = 0;
    // This hook runs inside the form's handler on every call.
    form.during = [&](QObject *sender) {
        if (form.calls.size() != 1)
            return; // only the first run opens the loop, so a broken guard shows as extra runs
        // Stands for the modal preview: clicks arrive through its loop.
        QDialog preview;
        // A zero timer fires once exec has started its loop, so both clicks arrive while the first
        // run is still inside the handler.
        QTimer::singleShot(0, &preview, [&] {
            form.B_Visualiza->click();
            form.B_Imprime->click();
            nestedClicks = 2;
            preview.accept();
        });
        preview.exec();
    };
    form.B_Visualiza->click();
    EXPECT_EQ(nestedClicks, 2);
    // Only the outer run is recorded, so both nested clicks were dropped.
    ASSERT_EQ(form.calls.size(), 1u);
    EXPECT_EQ(form.calls[0].sender, form.B_Visualiza);
    EXPECT_FALSE(form.BotaoClicado);

    form.during = nullptr;
    // With the loop finished, the guard is released and a new click runs.
    form.B_Imprime->click();
    EXPECT_EQ(form.calls.size(), 2u);
    EXPECT_TRUE(reported.empty());
}

TEST_F(PrintFormTest, FailedRunReachesHandlerAndButtonsWorkAgain)
{
    TestReportForm form;
    showActive(form);
    // Starts true, so a pass shows the flag really was false when the handler ran.
    bool flagWhenReported = true;
    novra::ui::setErrorHandler([&](QObject *s, const QString &m) {
        flagWhenReported = form.BotaoClicado;
        reported.push_back({s, m});
    });
    // Throws from inside the run to exercise the guard's error path.
    form.during = [](QObject *) { throw novra::db::DatabaseError(QStringLiteral("ORA-01722: número inválido")); };
    form.B_Visualiza->click();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].message, QStringLiteral("ORA-01722: número inválido"));
    EXPECT_EQ(reported[0].sender, form.B_Visualiza);
    EXPECT_FALSE(flagWhenReported); // cleared before the error is presented

    form.during = nullptr;
    form.B_Visualiza->click();
    EXPECT_EQ(form.calls.size(), 2u);
    // The count stays at one because the second run succeeded.
    EXPECT_EQ(reported.size(), 1u);
}

namespace {
// Overrides the handler instead of attaching one; never calls FormCreate.
class OverridingForm : public TF_Print_Form5 {
public:
    // Counts how often the overriding handler completed.
    int runs = 0;
    // Holds BotaoClicado as the override saw it after calling the base handler.
    bool flag = false;
    void B_VisualizaClick(QObject *Sender) override
    {
        TF_Print_Form5::B_VisualizaClick(Sender);
        ++runs;
        flag = BotaoClicado;
    }
};
} // namespace

TEST_F(PrintFormTest, OverriddenHandlerIsGuardedOnceShown)
{
    OverridingForm form;
    // The guard is installed when the form is shown, not when it is built.
    EXPECT_FALSE(form.runGuardInstalled());
    showActive(form);
    EXPECT_TRUE(form.runGuardInstalled());
    form.B_Visualiza->click();
    EXPECT_EQ(form.runs, 1);
    // The flag was set inside the override, so the guard also covers a handler replaced by
    // overriding.
    EXPECT_TRUE(form.flag);
}

TEST_F(PrintFormTest, EscDoesNotCloseReportForm)
{
    TestReportForm form;
    showActive(form);
    focus(form.edOutro);
    // Esc is sent to a child edit, where a dialog would normally treat it as close.
    QTest::keyClick(form.edOutro, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(form.isVisible());
    // Only the exit button hides the form.
    form.B_Sair->click();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(PrintFormTest, LanguageFollowsDispatcherForOpenAndLaterForms)
{
    // Registered as the main dispatcher and unregistered at the end so later tests see none.
    novra::ui::LanguageDispatcher dispatcher;
    novra::ui::LanguageDispatcher::setMain(&dispatcher);
    TF_Print_Form5 plain;
    TestReportForm derived;
    // Open forms update their captions when the language changes.
    dispatcher.setActiveLanguage(3);
    EXPECT_EQ(plain.windowTitle(), QStringLiteral("Report"));
    EXPECT_EQ(derived.windowTitle(), QStringLiteral("Relatório de teste")); // derived forms keep theirs
    for (TF_Print_Form5 *f : {&plain, static_cast<TF_Print_Form5 *>(&derived)}) {
        EXPECT_EQ(f->B_Visualiza->text(), QStringLiteral("&View"));
        EXPECT_EQ(f->B_Imprime->toolTip(), QStringLiteral("Print the report"));
        EXPECT_EQ(f->B_Sair->text(), QStringLiteral("E&xit"));
        EXPECT_EQ(f->B_Envia->toolTip(), QStringLiteral("Send E-mail"));
    }

    dispatcher.setActiveLanguage(2);
    // A form built after the switch takes the active language at construction.
    TF_Print_Form5 later;
    EXPECT_EQ(later.windowTitle(), QStringLiteral("Reporte"));
    EXPECT_EQ(later.B_Visualiza->text(), QStringLiteral("&Ver"));
    EXPECT_EQ(later.B_Sair->toolTip(), QStringLiteral("Cierre la ventana"));
    {
        BoxAnswerer boxes(QMessageBox::Yes);
        // The box title and button captions follow the active language.
        novra::ui::askConfirmation(&later, QStringLiteral("Continuar?"),
                                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        ASSERT_TRUE(boxes.any());
        EXPECT_EQ(boxes.last().title, QStringLiteral("Confirmar"));
        for (const char *caption : {"&Sí", "&No", "Cancelar"})
            EXPECT_TRUE(boxes.last().buttons.contains(QString::fromUtf8(caption))) << caption;
    }
    {
        BoxAnswerer boxes(QMessageBox::Ok);
        novra::ui::showInformation(&later, QStringLiteral("Pronto"));
        ASSERT_TRUE(boxes.any());
        EXPECT_EQ(boxes.last().title, QStringLiteral("Información"));
    }

    // Switching back restores the captions from the first test.
    dispatcher.setActiveLanguage(1);
    EXPECT_EQ(plain.B_Visualiza->text(), QStringLiteral("&Visualiza"));
    EXPECT_EQ(plain.windowTitle(), QStringLiteral("Relatorio"));
    // Under this language the text is returned unchanged.
    EXPECT_EQ(novra::ui::messageBoxText(QStringLiteral("Confirm")), QStringLiteral("Confirm"));
    novra::ui::LanguageDispatcher::setMain(nullptr);
}

TEST_F(PrintFormTest, ConfiguraOpensPrinterDialogWithPageRange)
{
    TestReportForm form;
    int runs = 0;
    // Replaces running the dialog: the runner checks its setup and returns Rejected as if the user
    // cancelled.
    novra::forms::PrintSetupDialog::setRunner([&](QPrintDialog &d) {
        ++runs;
        EXPECT_EQ(d.objectName(), QStringLiteral("PrintDialog1"));
        EXPECT_TRUE(d.testOption(QAbstractPrintDialog::PrintPageRange));
        // The dialog works on the form's own printer object.
        EXPECT_EQ(d.printer(), &form.PrintDialog1.printer());
        return int(QDialog::Rejected);
    });
    form.B_ConfiguraClick(&form);
    // Cleared before the count check, so the runner is removed even if that check fails.
    novra::forms::PrintSetupDialog::setRunner(nullptr);
    EXPECT_EQ(runs, 1);
}
