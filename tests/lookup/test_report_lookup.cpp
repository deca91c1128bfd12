// The parameter-driven lookup: active/inactive filter and colours, the
// check column with tick all/none/invert, column limits, and the result
// lists of single and multi-selection.
#include "LookupTestSupport.h"
#include "lookup/F_PesquisaGlobal5Report.h"
#include "lookup/LookupGrid.h"
#include "lookup/QueryTableModel.h"
#include "platform/ui/EventGuard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolButton>

using namespace novra::lookup;
using lookup_test::column;
using lookup_test::comboItems;
using lookup_test::whenModal;
using lookup_test::whenOtherModal;

namespace {

// The unnamed ATIVO column is the active flag. Chamber 5 has 101 and 102 active and 103 and 104
// inactive, as the colour checks show.
QString addresses(int chamber)
{
    return QStringLiteral(
               "select e.busca \"Código\", e.descricao \"Descrição\", e.ATIVO "
               "from novra_mat.camara c inner join novra_mat.endereco_almoxarifado e on e.id_camara = c.id_camara "
               "where c.codigo_camara = %1 order by e.descricao")
        .arg(chamber);
}

// The leading SEL column of '0' gives multi-selection its check column; the four rows are ordered
// by code, 10 to 40.
const QString kLinhasSel = QStringLiteral(
    "select '0' SEL, codigo_linha \"Código\", descricao \"Linha\" from novra_ven.linha order by codigo_linha");

// Asks the style where it draws the check indicator in the check-column cell and clicks its
// centre, so the click lands on the box itself.
void clickCheck(LookupGrid *grid, int row)
{
    const QModelIndex idx = grid->model()->index(row, TF_PesquisaGlobal5Report::grdColunSelecionado);
    QStyleOptionViewItem opt;
    opt.initFrom(grid);
    opt.rect = grid->visualRect(idx);
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect check = grid->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, grid);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, check.center());
}

// The state parametrosPesquisa must return to after each Open: empty Sql, fields 1, 2 and 3, no
// active-flag name and single selection.
bool isReset(const TParametrosPesquisa &p)
{
    return p.Sql.isEmpty() && p.ResultField.toInt32() == 1 && p.DefaultField.toInt32() == 2
        && p.DefaultOperator.toInt32() == 3 && p.nomeCampoAtivo.isEmpty() && !p.utilizaMultiplasSelecao;
}

class ReportLookup : public lookup_test::PlantFixture {};

} // namespace

// Opening shows active rows only, in black; ticking Inativos adds 103 and 104 in red; unticking
// Ativos then leaves only those two. Unticking the last box raises an information message while
// the dialog stays open.
TEST_F(ReportLookup, OpensOnActiveRowsColoursInactiveOnesAndAsksForASituation)
{
    TF_PesquisaGlobal5Report dlg;
    // A new dialog already starts in the reset state.
    ASSERT_TRUE(isReset(dlg.parametrosPesquisa));
    dlg.parametrosPesquisa.Sql = addresses(5);
    QString message;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool openAfterMessage = false;
    whenModal(&dlg, [&] {
        LookupGrid *grid = dlg.grid();
        EXPECT_TRUE(dlg.pnlAtivo->isVisible());
        EXPECT_FALSE(dlg.pnlMultiplasSelecao->isVisible());
        EXPECT_EQ(comboItems(dlg.ComboBox1), (QStringList{QStringLiteral("Código"), QStringLiteral("Descrição")}));
        EXPECT_EQ(dlg.ComboBox1->currentText(), QStringLiteral("Descrição"));
        EXPECT_EQ(dlg.ComboBox2->currentText(), QStringLiteral("Contendo"));
        EXPECT_EQ(dlg.focusWidget(), dlg.Word_Search);
        EXPECT_TRUE(grid->isColumnHidden(TF_PesquisaGlobal5Report::grdColunSelecionado));
        EXPECT_FALSE(grid->isColumnHidden(1));
        EXPECT_FALSE(grid->isColumnHidden(2));
        EXPECT_TRUE(grid->isColumnHidden(3));
        EXPECT_TRUE(grid->isColumnHidden(TF_PesquisaGlobal5Report::grdAtivo));
        EXPECT_EQ(grid->palette().color(QPalette::Active, QPalette::Highlight), QColor(10, 36, 106));
        EXPECT_EQ(grid->palette().color(QPalette::Inactive, QPalette::HighlightedText), QColor(Qt::white));

        EXPECT_EQ(column(grid, 1), (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
        for (int r = 0; r < 2; ++r)
            EXPECT_EQ(dlg.rowTextColour(r), QColor(Qt::black));

        // Inactive rows must be red both in rowTextColour and in the model's ForegroundRole, so
        // the two stay in step.
        QTest::mouseClick(dlg.chkInativos, Qt::LeftButton);
        const QStringList codes = column(grid, 1);
        EXPECT_EQ(codes.size(), 4);
        for (int r = 0; r < codes.size(); ++r) {
            const bool inactive = codes[r] == QLatin1String("103") || codes[r] == QLatin1String("104");
            EXPECT_EQ(dlg.rowTextColour(r), inactive ? QColor(Qt::red) : QColor(Qt::black)) << codes[r].toStdString();
            EXPECT_EQ(grid->model()->index(r, 2).data(Qt::ForegroundRole).value<QColor>(),
                      inactive ? QColor(Qt::red) : QColor(Qt::black));
        }

        // Ativos starts ticked, so this click unticks it and leaves only the inactive rows.
        QTest::mouseClick(dlg.chkAtivos, Qt::LeftButton);
        EXPECT_EQ(column(grid, 1), (QStringList{QStringLiteral("103"), QStringLiteral("104")}));
        // The watcher is armed before the click so it can catch the message box and accept it.
        whenOtherModal(&dlg, [&](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            ASSERT_NE(box, nullptr);
            message = box->text();
            icon = box->icon();
            box->accept();
        });
        QTest::mouseClick(dlg.chkInativos, Qt::LeftButton);
        openAfterMessage = dlg.isVisible();
        dlg.B_Cancela->click();
    });
    EXPECT_FALSE(dlg.Open().has_value());
    EXPECT_EQ(message, QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
    EXPECT_EQ(icon, QMessageBox::Information);
    EXPECT_TRUE(openAfterMessage);
    // Cancelling also resets the record.
    EXPECT_TRUE(isReset(dlg.parametrosPesquisa));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
}

// Down then Return returns the second active row, 102, after which the record is reset and the
// query is closed.
TEST_F(ReportLookup, SingleSelectionReturnsTheCurrentRowAndResetsTheRecord)
{
    TF_PesquisaGlobal5Report dlg;
    dlg.parametrosPesquisa.Sql = addresses(5);
    whenModal(&dlg, [&] {
        // The check boxes come back to "Ativos" only at every opening.
        EXPECT_TRUE(dlg.chkAtivos->isChecked());
        EXPECT_FALSE(dlg.chkInativos->isChecked());
        QTest::keyClick(dlg.grid(), Qt::Key_Down);
        QTest::keyClick(dlg.grid(), Qt::Key_Return);
    });
    // These states are set before Open so the opening must restore them.
    dlg.chkInativos->setChecked(true);
    dlg.chkAtivos->setChecked(false);
    const auto result = dlg.Open();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringList{QStringLiteral("102")});
    EXPECT_TRUE(isReset(dlg.parametrosPesquisa));
    EXPECT_FALSE(dlg.query().active());
}

TEST_F(ReportLookup, OneActiveRowClosesAtOnceAndAnEmptyGridGivesOneEmptyText)
{
    TF_PesquisaGlobal5Report dlg;
    // Chamber 6 has a single active row, so the search made at opening closes the dialog with 201
    // before it is shown; the nullptr watcher would record any modal window.
    dlg.parametrosPesquisa.Sql = addresses(6); // 201 active, 202 inactive
    bool shown = false;
    QPointer<QTimer> watch = whenOtherModal(nullptr, [&](QWidget *w) {
        shown = true;
        w->close();
    });
    auto result = dlg.Open();
    // The watcher is deleted so it cannot fire during the next Open; through QPointer this is a
    // no-op if the timer is already gone.
    delete watch.data();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringList{QStringLiteral("201")});
    EXPECT_FALSE(shown);

    // A search with no match followed by OK returns a list holding one empty string, not an empty
    // list.
    dlg.parametrosPesquisa.Sql = addresses(5);
    whenModal(&dlg, [&] {
        dlg.Word_Search->setText(QStringLiteral("zzz"));
        QTest::keyClick(dlg.Word_Search, Qt::Key_Return);
        EXPECT_EQ(dlg.grid()->model()->rowCount(), 0);
        dlg.B_OK->click();
    });
    result = dlg.Open();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringList{QString()});
    dlg.Word_Search->clear();
}

// With ATIVO as the second column, the combo still leaves it out, the grid shows it in column 2
// and hides column 3 instead.
TEST_F(ReportLookup, ActiveFlagNotLastHidesTheLastColumnInstead)
{
    TF_PesquisaGlobal5Report dlg;
    dlg.parametrosPesquisa.Sql = QStringLiteral(
        "select e.busca \"Código\", e.ATIVO, e.descricao \"Descrição\" from novra_mat.endereco_almoxarifado e "
        "where e.id_camara = 1");
    dlg.parametrosPesquisa.DefaultField = novra::db::Variant::int32(1);
    whenModal(&dlg, [&] {
        EXPECT_EQ(comboItems(dlg.ComboBox1), (QStringList{QStringLiteral("Código"), QStringLiteral("Descrição")}));
        EXPECT_FALSE(dlg.grid()->isColumnHidden(1));
        EXPECT_FALSE(dlg.grid()->isColumnHidden(2));
        EXPECT_EQ(dlg.grid()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("ATIVO"));
        EXPECT_TRUE(dlg.grid()->isColumnHidden(3));
        dlg.B_Cancela->click();
    });
    EXPECT_FALSE(dlg.Open().has_value());
}

// A single-selection statement opens with 10 columns and is refused with 11; multi-selection
// counts SEL as well, so 11 opens and 12 is refused. A refused Open shows nothing, gives no value
// and still resets the record.
TEST_F(ReportLookup, TheGridBindsAtMostTenColumnsBesideTheCheckColumn)
{
    struct Case { bool multi; int columns; bool opens; };
    const Case cases[] = {{false, 10, true}, {false, 11, false}, {true, 11, true}, {true, 12, false}};
    for (const Case &c : cases) {
        QStringList cols;
        if (c.multi)
            cols << QStringLiteral("'0' SEL");
        cols << QStringLiteral("codigo_linha \"C1\"") << QStringLiteral("descricao \"C2\"");
        while (cols.size() < c.columns)
            cols << QStringLiteral("%1 \"C%1\"").arg(cols.size() + (c.multi ? 0 : 1));
        TF_PesquisaGlobal5Report dlg;
        dlg.parametrosPesquisa.Sql = QStringLiteral("select ") + cols.join(QStringLiteral(", "))
            + QStringLiteral(" from novra_ven.linha order by codigo_linha");
        dlg.parametrosPesquisa.utilizaMultiplasSelecao = c.multi;
        bool shown = false;
        whenModal(&dlg, [&] {
            shown = true;
            QTest::keyClick(dlg.grid(), Qt::Key_Return);
        });
        const auto result = dlg.Open();
        EXPECT_EQ(shown, c.opens) << c.multi << " " << c.columns;
        EXPECT_EQ(result.has_value(), c.opens) << c.multi << " " << c.columns;
        if (c.opens && !c.multi) {
            // Return on the first row returns code 10.
            EXPECT_EQ(*result, QStringList{QStringLiteral("10")});
        }
        EXPECT_TRUE(isReset(dlg.parametrosPesquisa));
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
}

// Each case makes row 2 current with two Downs, then ticks by mouse or buttons and presses OK; the
// result lists ticked codes in row order. Invert on nothing ticked ticks all four, and inverting
// 20 and 40 leaves 10 and 30.
TEST_F(ReportLookup, MultiSelectionReturnsTheTickedRowsInRowOrder)
{
    enum Action { ClickRow1, ClickRow3, All, None, Invert, DoubleClickRow2 };
    struct Case { const char *name; std::vector<Action> actions; QStringList expected; };
    const Case cases[] = {
        {"nothing ticked", {}, {}},
        {"tick all", {All}, {"10", "20", "30", "40"}},
        {"tick all, invert", {All, Invert}, {}},
        {"invert", {Invert}, {"10", "20", "30", "40"}},
        {"all then none", {All, None}, {}},
        {"mouse ticks", {ClickRow1, ClickRow3}, {"20", "40"}},
        {"mouse ticks inverted", {ClickRow1, ClickRow3, Invert}, {"10", "30"}},
        {"tick and double click", {ClickRow1, DoubleClickRow2}, {"20", "30"}},
    };
    for (const Case &c : cases) {
        TF_PesquisaGlobal5Report dlg;
        dlg.parametrosPesquisa.Sql = kLinhasSel;
        dlg.parametrosPesquisa.utilizaMultiplasSelecao = true;
        whenModal(&dlg, [&] {
            LookupGrid *grid = dlg.grid();
            EXPECT_TRUE(dlg.pnlMultiplasSelecao->isVisible());
            EXPECT_FALSE(dlg.pnlAtivo->isVisible());
            EXPECT_FALSE(grid->isColumnHidden(TF_PesquisaGlobal5Report::grdColunSelecionado));
            EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QString());
            EXPECT_EQ(comboItems(dlg.ComboBox1), (QStringList{QStringLiteral("Código"), QStringLiteral("Linha")}));
            EXPECT_EQ(dlg.ComboBox1->currentText(), QStringLiteral("Linha"));
            QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Down);
            for (Action a : c.actions) {
                switch (a) {
                case ClickRow1: clickCheck(grid, 1); break;
                case ClickRow3: clickCheck(grid, 3); break;
                case All: dlg.b_SelecionarTodos->click(); break;
                case None: dlg.b_DesmarcarTodos->click(); break;
                case Invert: dlg.b_InverterSelecao->click(); break;
                // After row 1 is ticked, the double click on row 2 closes the dialog returning 20
                // and 30, so the lambda stops here and skips the OK.
                case DoubleClickRow2: {
                    const QRect r = grid->visualRect(grid->model()->index(2, 2));
                    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
                    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, r.center());
                    return;
                }
                }
            }
            // Ticking, by mouse or buttons, keeps the current row.
            EXPECT_EQ(grid->currentRow(), 2) << c.name;
            // The query's record number follows the grid's current row.
            EXPECT_EQ(dlg.query().recNo(), 2) << c.name;
            dlg.B_OK->click();
        });
        const auto result = dlg.Open();
        ASSERT_TRUE(result.has_value()) << c.name;
        EXPECT_EQ(*result, c.expected) << c.name;
        EXPECT_TRUE(isReset(dlg.parametrosPesquisa));
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
}

// With a one-row statement the search at opening closes at once and returns 30 although nothing
// was ticked.
TEST_F(ReportLookup, MultiSelectionWithOneRowReturnsItTickedOrNot)
{
    TF_PesquisaGlobal5Report dlg;
    dlg.parametrosPesquisa.Sql = QStringLiteral(
        "select '0' SEL, codigo_linha \"Código\", descricao \"Linha\" from novra_ven.linha where codigo_linha = 30");
    dlg.parametrosPesquisa.utilizaMultiplasSelecao = true;
    const auto result = dlg.Open(); // the search at show finds one row and closes
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringList{QStringLiteral("30")});
}

// The statement has no active column, but "INATIVOS" contains ATIVO, which switches the filter on;
// Open then returns no value without showing the dialog or any other modal, resets the record and
// reports no error.
TEST_F(ReportLookup, AtivoInsideAnotherWordSwitchesTheFilterOnAndOpenEndsQuietly)
{
    TF_PesquisaGlobal5Report dlg;
    dlg.parametrosPesquisa.Sql = QStringLiteral(
        "select codigo_linha \"Código\", descricao \"Linha\" from novra_ven.linha where descricao <> 'INATIVOS'");
    bool anyModal = false;
    QPointer<QTimer> watch = whenOtherModal(nullptr, [&](QWidget *w) {
        anyModal = true;
        w->close();
    });
    EXPECT_FALSE(dlg.Open().has_value());
    delete watch.data();
    EXPECT_FALSE(anyModal);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(isReset(dlg.parametrosPesquisa));
    EXPECT_TRUE(errors_.isEmpty());
}

// Dropping the table while the dialog is open makes the search started by the Inativos box fail;
// exactly one error reaches the handler, the dialog stays visible and Escape cancels.
TEST_F(ReportLookup, SearchErrorsReachTheHandlerAndTheDialogStaysOpen)
{
    TF_PesquisaGlobal5Report dlg;
    dlg.parametrosPesquisa.Sql = addresses(5);
    bool stillOpen = false;
    whenModal(&dlg, [&] {
        lookup_test::exec(db_, "DROP TABLE \"NOVRA_MAT.ENDERECO_ALMOXARIFADO\"");
        QTest::mouseClick(dlg.chkInativos, Qt::LeftButton);
        stillOpen = dlg.isVisible();
        QTest::keyClick(dlg.grid(), Qt::Key_Escape);
    });
    EXPECT_FALSE(dlg.Open().has_value());
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(errors_.size(), 1);
}

// Clicking header section 2 rewrites only the last line to ORDER BY "Descrição", while the active
// filter still hides 103 and 104.
TEST_F(ReportLookup, ATitleSortKeepsTheActiveFilter)
{
    TF_PesquisaGlobal5Report dlg;
    dlg.parametrosPesquisa.Sql = addresses(5);
    whenModal(&dlg, [&] {
        QHeaderView *h = dlg.grid()->horizontalHeader();
        // The click lands 5 pixels inside section 2, at half the header's height.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(2) + 5, h->height() / 2));
        EXPECT_EQ(dlg.query().sql().last(), QStringLiteral("ORDER BY \"Descrição\""));
        EXPECT_EQ(column(dlg.grid(), 1), (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
        dlg.B_Cancela->click();
    });
    EXPECT_FALSE(dlg.Open().has_value());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
}

// A search that finds several rows stops silently with the focus in the
// search box, as the single-selection dialogs do; one row still closes.
TEST_F(ReportLookup, SeveralRowsFoundKeepTheFocusInTheSearchBox)
{
    TF_PesquisaGlobal5Report dlg;
    dlg.parametrosPesquisa.Sql = kLinhasSel;
    dlg.parametrosPesquisa.utilizaMultiplasSelecao = true;
    bool stayed = false;
    whenModal(&dlg, [&] {
        EXPECT_EQ(dlg.ComboBox1->currentText(), QStringLiteral("Linha"));
        // All four rows are shown at opening and the focus starts in the search box.
        EXPECT_EQ(dlg.grid()->model()->rowCount(), 4);
        EXPECT_EQ(dlg.focusWidget(), dlg.Word_Search);
        // "bovinos" leaves two rows, so the dialog stays open with the focus kept in the search
        // box.
        QTest::keyClicks(dlg.Word_Search, QStringLiteral("bovinos"));
        QTest::keyClick(dlg.Word_Search, Qt::Key_Return);
        EXPECT_EQ(dlg.grid()->model()->rowCount(), 2);
        EXPECT_EQ(dlg.focusWidget(), dlg.Word_Search);
        stayed = dlg.isVisible();
        dlg.Word_Search->clear();
        QTest::keyClicks(dlg.Word_Search, QStringLiteral("congelados"));
        QTest::keyClick(dlg.Word_Search, Qt::Key_Return);   // one row: closes with it
    });
    const auto result = dlg.Open();
    EXPECT_TRUE(stayed);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringList{QStringLiteral("20")});
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
}
