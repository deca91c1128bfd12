// The one-use multi-selection lookup: marks with Ctrl/Shift, "Selecionar
// Tudo", the one-row search, and what its caller gets back.
#include "LookupTestSupport.h"
#include "lookup/F_PesquisaMultiplaSelecao5.h"
#include "lookup/LookupGrid.h"
#include "platform/ui/EventGuard.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace novra::lookup;
using lookup_test::whenModal;

namespace {

// Statement for the four species rows; the cases expect the codes from "Espécie", and the dialog
// opens with "Descrição" as the search column.
const QString kEspecies = QStringLiteral(
    "select CODIGO_ESPECIE \"Espécie\", DESCRICAO \"Descrição\" from NOVRA_MAT.ESPECIE E");

// Clicks the centre of the row's cell in column 1, so the click lands on data; mods carries Ctrl
// or Shift for the marking gestures.
void clickRow(LookupGrid *grid, int row, Qt::KeyboardModifiers mods = {})
{
    const QRect r = grid->visualRect(grid->model()->index(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods, r.center());
}

class MultiLookup : public lookup_test::PlantFixture {};

} // namespace

// Each case applies one marking gesture and confirms with Return; the result lists the marked
// codes in row order, not click order, so Ctrl-clicking row 2 then row 0 still gives DEV, TRF.
TEST_F(MultiLookup, ReturnsTheMarkedRowsInRowOrder)
{
    enum Marks { NoMarks, CtrlClicks, ShiftRange, SelectAll, OneMarkedAnotherCurrent, ArrowsAlone, ClickThenArrows };
    struct Case { const char *name; Marks marks; QStringList expected; };
    // Ordered by "Espécie": DEV, PRD, TRF, VEN.
    const Case cases[] = {
        {"no marks", NoMarks, {}},
        {"ctrl clicks", CtrlClicks, {"DEV", "TRF"}},
        {"shift range", ShiftRange, {"PRD", "TRF", "VEN"}},
        {"select all", SelectAll, {"DEV", "PRD", "TRF", "VEN"}},
        {"one marked, another current", OneMarkedAnotherCurrent, {"TRF"}},
        {"arrows alone only move", ArrowsAlone, {}},
        {"arrows keep the clicked mark", ClickThenArrows, {"PRD"}},
    };
    for (const Case &c : cases) {
        // As the callers do: no owner, one Open, then released.
        auto dlg = std::make_unique<TF_PesquisaMultiplaSelecao5>();
        // The lambda runs while the dialog is shown modally; d is captured as a plain pointer
        // taken before Open.
        whenModal(dlg.get(), [&, d = dlg.get()] {
            LookupGrid *grid = d->grid();
            EXPECT_EQ(d->ComboBox1->currentText(), QStringLiteral("Descrição"));
            EXPECT_EQ(d->ComboBox2->currentText(), QStringLiteral("Contendo"));
            EXPECT_TRUE(grid->markedRows().isEmpty());
            switch (c.marks) {
            case NoMarks: break;
            case CtrlClicks:
                clickRow(grid, 2);
                clickRow(grid, 0, Qt::ControlModifier);
                break;
            // Clicking row 1 then two Shift+Down extend the range over rows 1 to 3, giving PRD,
            // TRF, VEN.
            case ShiftRange:
                clickRow(grid, 1);
                QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
                QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
                break;
            // The Down moves away from row 0, yet Select All marks all four rows and puts the
            // current row back at 0.
            case SelectAll:
                QTest::keyClick(grid, Qt::Key_Down);
                d->B_SelecionarTudo->click();
                EXPECT_EQ(grid->currentRow(), 0);
                break;
            // The second Ctrl-click on row 3 unmarks it while it stays current, showing that the
            // current row is not added to the result: only TRF is returned.
            case OneMarkedAnotherCurrent:
                clickRow(grid, 2);
                clickRow(grid, 3, Qt::ControlModifier);
                clickRow(grid, 3, Qt::ControlModifier); // unmarks it, stays current
                EXPECT_EQ(grid->currentRow(), 3);
                break;
            // Plain arrows move the current row to 3 without marking, so Return gives an empty
            // list rather than the current row.
            case ArrowsAlone:
                QTest::keyClick(grid, Qt::Key_Down);
                QTest::keyClick(grid, Qt::Key_Down);
                QTest::keyClick(grid, Qt::Key_Down);
                EXPECT_EQ(grid->currentRow(), 3);
                break;
            // The mark from the click on row 1 stays while the arrows move the current row to 0,
            // so only PRD is returned.
            case ClickThenArrows:
                clickRow(grid, 1);
                QTest::keyClick(grid, Qt::Key_Down);
                QTest::keyClick(grid, Qt::Key_Up);
                QTest::keyClick(grid, Qt::Key_Up);
                EXPECT_EQ(grid->currentRow(), 0);
                break;
            }
            QTest::keyClick(grid, Qt::Key_Return);
        });
        const auto result = dlg->Open(kEspecies, 1, 2, 3, pgWordSearchMultiplaSelecao, QStringLiteral("Espécie"));
        // A confirmed dialog gives a value even when no row is marked; only a cancel gives none.
        ASSERT_TRUE(result.has_value()) << c.name;
        EXPECT_EQ(*result, c.expected) << c.name;
    }
    // errors_ gathers messages reported while the dialogs ran; none may appear across the seven
    // cases.
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
}

// Typing "transf" and Return narrows the grid to TRF alone, and that single row closes the dialog
// as the result without a Return on the grid.
TEST_F(MultiLookup, ASearchThatLeavesOneRowClosesWithIt)
{
    TF_PesquisaMultiplaSelecao5 dlg;
    whenModal(&dlg, [&] {
        QTest::keyClicks(dlg.Word_Search, QStringLiteral("transf"));
        QTest::keyClick(dlg.Word_Search, Qt::Key_Return);
    });
    const auto result = dlg.Open(kEspecies, 1, 2, 3, pgWordSearchMultiplaSelecao, QString());
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringList{QStringLiteral("TRF")});
}

TEST_F(MultiLookup, SearchingAgainDropsTheMarksAndCancelReturnsNone)
{
    TF_PesquisaMultiplaSelecao5 dlg;
    bool marksGone = false;
    whenModal(&dlg, [&] {
        dlg.B_SelecionarTudo->click();
        EXPECT_EQ(dlg.grid()->markedRows().size(), 4);
        dlg.Word_Search->setText(QStringLiteral("ão")); // QTest types ASCII only
        QTest::keyClick(dlg.Word_Search, Qt::Key_Return); // Produção, Devolução
        EXPECT_EQ(dlg.grid()->model()->rowCount(), 2);
        // The new search must clear the four marks made by Select All, checked after the grid
        // shrinks to two rows.
        marksGone = dlg.grid()->markedRows().isEmpty();
        // Escape cancels, so Open gives no value.
        QTest::keyClick(dlg.grid(), Qt::Key_Escape);
    });
    EXPECT_FALSE(dlg.Open(kEspecies, 1, 2, 3, pgWordSearchMultiplaSelecao, QString()).has_value());
    EXPECT_TRUE(marksGone);
}

// In the plain style the search panel is hidden, Tag is 0 and F3 leaves all four rows. The ROWID
// column stays visible in the grid but is kept out of the search combo, and a double click on row
// 1 closes with PRD.
TEST_F(MultiLookup, RowidStaysVisibleButIsNoSearchColumnAndPlainStyleHidesThePanel)
{
    TF_PesquisaMultiplaSelecao5 dlg;
    whenModal(&dlg, [&] {
        EXPECT_FALSE(dlg.Panel1->isVisible());
        EXPECT_EQ(dlg.Tag(), 0);
        EXPECT_FALSE(dlg.grid()->isColumnHidden(0));
        EXPECT_EQ(dlg.grid()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ROWID"));
        for (int i = 0; i < dlg.ComboBox1->count(); ++i)
            EXPECT_NE(dlg.ComboBox1->itemText(i), QStringLiteral("ROWID"));
        QTest::keyClick(dlg.grid(), Qt::Key_F3); // disabled in this style
        EXPECT_EQ(dlg.grid()->model()->rowCount(), 4);
        clickRow(dlg.grid(), 1);
        QTest::mouseDClick(dlg.grid()->viewport(), Qt::LeftButton, {},
                           dlg.grid()->visualRect(dlg.grid()->model()->index(1, 1)).center());
    });
    const auto result = dlg.Open(QStringLiteral("select rowid \"ROWID\", CODIGO_ESPECIE \"Espécie\" from NOVRA_MAT.ESPECIE"),
                                 2, 1, 1, pgSingleMultiplaSelecao, QStringLiteral("Espécie"));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringList{QStringLiteral("PRD")});
}
