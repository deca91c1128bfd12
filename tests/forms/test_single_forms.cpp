/*
 * Drives form keyboard handling and consult-form helpers through Qt Test key clicks checked by
 * GoogleTest. One template runs the same Enter checks on any form that exposes edLinha, edOutro,
 * memo, grid and model, and it is run for both report and single forms. Further tests check how
 * Esc reaches the exit button's handler, the consult toolbar's captions and left-to-right order,
 * and how CliqueTitulo rewrites a query's ORDER BY clause and reopens it. The ClickTitleTest
 * fixture creates an in-memory table before each query test and drops the connection after it.
 */
#include "ModalHelper.h"
#include "TestReportForm.h"
#include "forms/F_Consult_Form5.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/MessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace novra::forms;

namespace {

// A failed ASSERT inside a void helper returns only from this helper, so the calling test still
// goes on after it.
void showActive(QWidget &w)
{
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

void focus(QWidget *w)
{
    // Events are processed before hasFocus is checked so that the focus change has been delivered.
    w->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(w->hasFocus());
}

// The same Enter rule holds in report forms and in single windows.
template <class Form>
void checkEnterRule()
{
    Form form;
    showActive(form);

    // Single-line edit: the key is swallowed and the next field gets the focus.
    focus(form.edLinha);
    // The text is checked again after Enter to show the key moved the focus without changing the
    // edit's contents.
    form.edLinha->setText(QStringLiteral("12"));
    QTest::keyClick(form.edLinha, Qt::Key_Return);
    EXPECT_TRUE(form.edOutro->hasFocus());
    EXPECT_EQ(form.edLinha->text(), QStringLiteral("12"));
    QTest::keyClick(form.edOutro, Qt::Key_Enter); // the keypad key counts too
    EXPECT_TRUE(form.memo->hasFocus());

    // Memo: the key starts a new line and the focus stays.
    form.memo->setPlainText(QStringLiteral("a"));
    // With the cursor at the end, Return adds the line break after "a", which gives exactly "a\n".
    form.memo->moveCursor(QTextCursor::End);
    QTest::keyClick(form.memo, Qt::Key_Return);
    EXPECT_TRUE(form.memo->hasFocus());
    EXPECT_EQ(form.memo->toPlainText(), QStringLiteral("a\n"));

    // Grid: the selected column moves right and wraps to the first.
    focus(form.grid);
    // Starting at row 1, column 0, four presses visit columns 1, 2, 0, 1: column 2 is the last, so
    // the third press wraps, and the row never changes.
    form.grid->setCurrentIndex(form.model->index(1, 0));
    const int expected[] = {1, 2, 0, 1};
    for (int column : expected) {
        QTest::keyClick(form.grid, Qt::Key_Return);
        EXPECT_TRUE(form.grid->hasFocus());
        EXPECT_EQ(form.grid->currentIndex().column(), column);
        EXPECT_EQ(form.grid->currentIndex().row(), 1);
    }
    // Other keys pass unchanged.
    focus(form.edOutro);
    // edOutro has only had Enter sent to it so far, so plain letters typed into it must come out
    // as exactly "ab".
    QTest::keyClicks(form.edOutro, QStringLiteral("ab"));
    EXPECT_EQ(form.edOutro->text(), QStringLiteral("ab"));
}

} // namespace

TEST(EnterRule, ReportForm) { checkEnterRule<TestReportForm>(); }
TEST(EnterRule, SingleForm) { checkEnterRule<TestSingleForm>(); }

TEST(EnterRule, HiddenGridColumnsAreSkipped)
{
    TestSingleForm form;
    showActive(form);
    // With column 2 hidden, Enter from column 1 wraps straight to column 0, so a hidden column is
    // passed over as if it were not there.
    form.grid->setColumnHidden(2, true);
    focus(form.grid);
    form.grid->setCurrentIndex(form.model->index(0, 1));
    QTest::keyClick(form.grid, Qt::Key_Return);
    EXPECT_EQ(form.grid->currentIndex().column(), 0);
}

TEST(SingleForm, EscClosesThroughTheButtonHandler)
{
    TestSingleForm form;
    EXPECT_EQ(form.B_Sair->text(), QStringLiteral("&Sair"));
    EXPECT_EQ(form.B_Sair->toolTip(), QStringLiteral("Fechar a tela"));
    // The Esc shortcut sits on the Sair1 action, which has to be in PopupMenu3 for the key to
    // reach the form's exit path.
    EXPECT_EQ(form.Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_TRUE(form.PopupMenu3->actions().contains(form.Sair1));
    // The wrapper counts each call and then runs the real B_SairClick, so the test sees both that
    // Esc went through the button exactly once and that the form then closed.
    int exits = 0;
    form.B_Sair->OnClick = [&](QObject *s) {
        ++exits;
        form.B_SairClick(s);
    };
    showActive(form);
    focus(form.edOutro);
    QTest::keyClick(form.edOutro, Qt::Key_Escape);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(form.isVisible());
}

TEST(ConsultForm, ToolbarAndLocateValidatesPendingEdit)
{
    // The local subclass adds a line edit in the client area so there is a widget that can hold
    // the focus and a pending edit.
    struct Form : TF_Consult_Form5 {
        QLineEdit *ed = new QLineEdit(clientArea());
    } form;
    struct Row {
        ToolbarButton *button;
        const char *caption, *hint;
        bool visible;
    } rows[] = {
        {form.B_Sair, "&Sair", "Fechar a janela", true},
        {form.B_Localiza, "&Localizar", "Localiza um registro", true},
        {form.b_detalhe, "&Detalhes", "Exibir detalhes do item selecionado", true},
        {form.b_imprime, "&Imprime", "Imprimir os dados da consulta", true},
        {form.b_grafico, "&Gráfico", "Exibir o gráfico da consulta", false},
    };
    showActive(form);
    // Starting below any real x lets the first visible button pass; each later visible button must
    // sit further right, and the hidden b_grafico is left out of the order check.
    int lastX = -1;
    for (const Row &r : rows) {
        EXPECT_EQ(r.button->text(), QString::fromUtf8(r.caption));
        EXPECT_EQ(r.button->toolTip(), QString::fromUtf8(r.hint));
        EXPECT_EQ(r.button->isVisible(), r.visible) << r.caption;
        if (r.visible) {
            EXPECT_GT(r.button->x(), lastX) << r.caption;
            lastX = r.button->x();
        }
    }

    int checks = 0;
    // The exit handler counts how often the pending edit is validated; Localizar has to run it
    // once and leave no widget focused.
    novra::ui::setExitHandler(form.ed, [&] { ++checks; });
    focus(form.ed);
    form.B_Localiza->click();
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(form.focusWidget(), nullptr);
}

namespace {

// A consult query over a small table in an in-memory database.
class ClickTitleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The column name holds a space and doubled quotes, so the stored identifier is nome "x",
        // which tests quoting in CliqueTitulo.
        db = std::make_unique<novra::db::Database>(QStringLiteral("Data_Base"));
        db->setParams({QStringLiteral("DATABASE FILE=:memory:")});
        db->open();
        novra::db::Query setup;
        setup.setSqlText(QStringLiteral("CREATE TABLE consulta (codigo INTEGER, \"nome \"\"x\"\"\" TEXT)"));
        setup.execSql();
        setup.setSqlText(QStringLiteral("INSERT INTO consulta VALUES (1, 'b'), (2, 'a'), (3, 'c')"));
        setup.execSql();
    }
    void TearDown() override { db.reset(); }

    // Walks the query from first to eof and collects one field as text; this moves the query's
    // current row.
    static QStringList column(novra::db::Query &q, int index)
    {
        QStringList values;
        for (q.first(); !q.eof(); q.next())
            values << q.field(index).asString();
        return values;
    }
    std::unique_ptr<novra::db::Database> db;
};

} // namespace

TEST_F(ClickTitleTest, SecondClickReplacesTheOrderClause)
{
    TF_Consult_Form5 form;
    novra::db::Query q;
    q.setSql({QStringLiteral("SELECT codigo, \"nome \"\"x\"\"\" FROM consulta")});
    q.open();

    // The title is passed unquoted; CliqueTitulo quotes it, doubles its inner quotes and adds the
    // WHERE and ORDER BY marker lines. Sorting names b, a, c gives codes 2, 1, 3.
    form.CliqueTitulo(q, QStringLiteral("nome \"x\""));
    EXPECT_TRUE(q.active());
    EXPECT_EQ(q.sql(), (QStringList{"SELECT codigo, \"nome \"\"x\"\"\" FROM consulta", "/* Clausula WHERE */",
                                    "/* Clausula ORDER BY */", "ORDER BY \"nome \"\"x\"\"\""}));
    EXPECT_EQ(column(q, 0), (QStringList{"2", "1", "3"}));

    // The second click replaces the ORDER BY line rather than adding one. The quoted "CODIGO"
    // still resolves to codigo because SQLite compares identifiers without regard to case, so
    // codes come out 1, 2, 3.
    form.CliqueTitulo(q, QStringLiteral("CODIGO"));
    EXPECT_EQ(q.sql(), (QStringList{"SELECT codigo, \"nome \"\"x\"\"\" FROM consulta", "/* Clausula WHERE */",
                                    "/* Clausula ORDER BY */", "ORDER BY \"CODIGO\""}));
    EXPECT_EQ(column(q, 0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ClickTitleTest, FailedOpenRestoresTheCursor)
{
    TF_Consult_Form5 form;
    novra::db::Query q;
    // The query is never opened, and its table does not exist. CliqueTitulo's open throws
    // DatabaseError, and the override cursor still has to be gone afterwards.
    q.setSql({QStringLiteral("SELECT codigo FROM tabela_inexistente")});
    EXPECT_THROW(form.CliqueTitulo(q, QStringLiteral("codigo")), novra::db::DatabaseError);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(EnterRule, KeysOfAWindowAboveTheFormAreNotTaken)
{
    // A message box raised from the form must get its own Enter; a form
    // that took it would leave the box open until the test times out.
    TestSingleForm form;
    showActive(form);
    // The answerer presses Return in the box; Yes is the default button, so Return answers Yes,
    // and answered() of 1 shows that the box itself got the key.
    novra::testing::ModalAnswerer pressEnter([](QWidget *w) { QTest::keyClick(w, Qt::Key_Return); });
    const auto answer = novra::ui::showMessage(&form, novra::ui::MessageKind::Confirmation, QStringLiteral("Confirma?"),
                                               QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    EXPECT_EQ(answer, QMessageBox::Yes);
    EXPECT_EQ(pressEnter.answered(), 1);
}
