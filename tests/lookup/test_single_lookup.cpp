// Single-selection lookups driven through keyboard and mouse on a plant
// database: search, case modes, one-row close, sorting by title click,
// quoting, and the differences of the two older dialogs.
#include "LookupTestSupport.h"
#include "lookup/F_PesquisaGlobal.h"
#include "lookup/F_PesquisaGlobal2.h"
#include "lookup/F_PesquisaGlobal5.h"
#include "lookup/LookupGrid.h"
#include "platform/db/DatabaseError.h"
#include "platform/ui/EventGuard.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace novra::lookup;
using lookup_test::column;
using lookup_test::comboItems;
using lookup_test::whenModal;
using lookup_test::whenOtherModal;
using novra::db::Variant;

namespace {

// Shared statement for most tests. In every Open call here the arguments are the statement, the
// 1-based column whose value is returned, the 1-based column searched first, the 1-based operator,
// the style and the column to order by at opening. For example, Open(kLinhas, 1, …) returns a code
// such as 10, and Open(kLinhas, 2, …) returns a description such as "Suínos".
const QString kLinhas = QStringLiteral(
    "select codigo_linha \"Código\", descricao \"Linha\" from novra_ven.linha");

// The point is in the header viewport's coordinates, which is what sectionViewportPosition gives,
// so horizontal scrolling is already counted. Adding 5 px lands inside the section rather than on
// its left edge, where a click could hit the resize handle of the previous column.
void clickTitle(LookupGrid *grid, int col)
{
    QHeaderView *h = grid->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(col) + 5, h->height() / 2));
}

// Search condition lines (the WHERE marker comment is no condition).
int conditionLines(const QStringList &lines)
{
    // The match is case-sensitive and only at the start of a line, so a lowercase "where" or a
    // line holding "WHERE" after other text is not counted.
    int n = 0;
    for (const QString &l : lines)
        n += l.startsWith(QLatin1String("WHERE ")) ? 1 : 0;
    return n;
}

// Clearing first makes each call replace the box's text instead of appending to what an earlier
// call or an earlier opening left there.
void typeSearch(LookupDialog &dlg, const QString &text)
{
    dlg.Word_Search->clear();
    // A single character at or above 128 switches the whole text to setText. For example, "suí" is
    // set directly, while "bovinos" is typed key by key.
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        QTest::keyClicks(dlg.Word_Search, text);
    else
        dlg.Word_Search->setText(text); // QTest types ASCII only

}

// errors_ and db_ used by the tests come from PlantFixture. errors_ collects what the dialogs'
// error handler received, so an empty list means no search reported a failure.
class SingleLookup : public lookup_test::PlantFixture {
protected:
    // Counts through a query of its own, apart from any dialog, so a test can confirm the table
    // still holds its four rows after a search.
    int linhaRows()
    {
        novra::db::Query q;
        q.setSql({QStringLiteral("select count(*) from novra_ven.linha")});
        q.open();
        return q.value(0, 0).toInt32();
    }
};

} // namespace

TEST_F(SingleLookup, WordSearchNarrowsByKeyboardAndReturnsTheChosenRowsValue)
{
    TF_PesquisaGlobal5 dlg;
    // The lambda runs only once Open below has shown the dialog modally, so every check inside it
    // sees the dialog as Open set it up. Its last step must close the dialog, or Open never
    // returns.
    whenModal(&dlg, [&] {
        EXPECT_TRUE(dlg.Panel1->isVisible());
        EXPECT_TRUE(dlg.searchButton->isVisible());
        // Tag is 1 in the word-search style. The plain style gives 0, as
        // PlainStyleShowsNoSearchPanelAndIgnoresF3 checks.
        EXPECT_EQ(dlg.Tag(), 1);
        EXPECT_EQ(comboItems(dlg.ComboBox1), (QStringList{QStringLiteral("Código"), QStringLiteral("Linha")}));
        // The search column follows Open's third argument (2, so "Linha"). The operator follows
        // the fourth (1, so the first entry, "Iniciado").
        EXPECT_EQ(dlg.ComboBox1->currentText(), QStringLiteral("Linha"));
        EXPECT_EQ(dlg.ComboBox2->currentText(), QStringLiteral("Iniciado"));
        EXPECT_EQ(dlg.focusWidget(), dlg.Word_Search);
        // Ordered by "Linha" at opening.
        EXPECT_EQ(column(dlg.grid(), 1).first(), QStringLiteral("Bovinos Congelados"));
        // In this dialog the button stays disabled while the search text is empty. The older
        // dialog keeps it enabled, which is one of the differences tested further down.
        EXPECT_FALSE(dlg.searchButton->isEnabled());

        dlg.ComboBox2->setCurrentIndex(2); // Contendo
        typeSearch(dlg, QStringLiteral("bovinos"));
        EXPECT_TRUE(dlg.searchButton->isEnabled());
        // A search that leaves exactly one row closes the dialog with that row, as the last step
        // of OpenErrorsReachTheCallerAndStateCarriesOver shows. Two rows keep it open.
        QTest::keyClick(dlg.Word_Search, Qt::Key_Return);
        // Two rows: the dialog stays, the focus stays in the search box.
        EXPECT_TRUE(dlg.isVisible());
        // Still ordered by "Linha": "Bovinos Congelados" (20) sorts before "Bovinos Resfriados"
        // (10).
        EXPECT_EQ(column(dlg.grid(), 0), (QStringList{QStringLiteral("20"), QStringLiteral("10")}));
        EXPECT_EQ(dlg.focusWidget(), dlg.Word_Search);

        // Down moves from the first row (20) to the second (10). Return accepts it, which is why
        // Open returns 10.
        QTest::keyClick(dlg.grid(), Qt::Key_Down);
        QTest::keyClick(dlg.grid(), Qt::Key_Return);
    });
    const Variant v = dlg.Open(kLinhas, 1, 2, 1, pgWordSearch, QStringLiteral("Linha"));
    ASSERT_FALSE(v.isNull());
    EXPECT_TRUE(v.isNumeric());
    EXPECT_EQ(v.toInt32(), 10);
    // Open closes its query before returning, whatever the outcome.
    EXPECT_FALSE(dlg.query().active());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SingleLookup, CaseModesAndOperatorsDecideWhatASearchFinds)
{
    // radio is the object name of a case-mode button, looked up with findChild. closedWith is the
    // code returned when the search left one row and closed the dialog. rowsWhenOpen is the grid's
    // row count when it did not.
    struct Case {
        const char *radio;
        int op; // index in the operator list
        const char *text;
        int closedWith; // 0 = dialog stayed open
        int rowsWhenOpen;
    };
    // Maiuscula and Minuscula both ignore the case of the text, while Identico requires it to
    // match: "bovinos resf" finds nothing there, and "Bovinos Resf" finds 10. Operators 0 to 3 are
    // Iniciado, Finalizado, Contendo and "=", so "congelados" with 1 finds only 20. Blank text
    // under Contendo (two spaces) or Iniciado keeps all four rows.
    const Case cases[] = {
        {"RadioMaiuscula", 2, "bovinos resf", 10, 0},
        {"RadioMinuscula", 2, "BOVINOS RESF", 10, 0},
        {"RadioIdentico", 2, "bovinos resf", 0, 0},
        {"RadioIdentico", 2, "Bovinos Resf", 10, 0},
        {"RadioMaiuscula", 0, "suí", 30, 0},
        {"RadioMaiuscula", 1, "congelados", 20, 0},
        {"RadioMaiuscula", 3, "", 0, 0},      // "=" with nothing matches nothing
        {"RadioMaiuscula", 2, "  ", 0, 4},    // "Contendo" with nothing matches every row
        {"RadioMaiuscula", 0, "", 0, 4},      // "Iniciado" likewise
    };
    TF_PesquisaGlobal5 dlg;
    for (const Case &c : cases) {
        // Stays -1 when the search closed the dialog. It is only compared in the cases that expect
        // the dialog open.
        int rows = -1;
        whenModal(&dlg, [&] {
            dlg.findChild<QRadioButton *>(QString::fromUtf8(c.radio))->setChecked(true);
            dlg.ComboBox2->setCurrentIndex(c.op);
            typeSearch(dlg, QString::fromUtf8(c.text));
            // F3 searches even when the button is disabled for an empty text.
            QTest::keyClick(dlg.grid(), Qt::Key_F3);
            // The dialog is visible only if the search did not close it, and only then is there a
            // grid worth counting and an Escape needed to end Open.
            if (dlg.isVisible()) {
                rows = dlg.grid()->model()->rowCount();
                QTest::keyClick(dlg.grid(), Qt::Key_Escape);
            }
        });
        // The same dialog serves every case and keeps its case mode and text between openings.
        // Each case therefore sets the radio, the operator and the text itself.
        const Variant v = dlg.Open(kLinhas, 1, 2, 1, pgWordSearch, QString());
        if (c.closedWith) {
            EXPECT_EQ(v.toInt32(), c.closedWith) << c.radio << " '" << c.text << "'";
        } else {
            EXPECT_TRUE(v.isNull()) << c.radio << " '" << c.text << "'";
            EXPECT_EQ(rows, c.rowsWhenOpen) << c.radio << " '" << c.text << "'";
        }
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SingleLookup, NothingFoundLeavesAnEmptyGridFocusedAndOkGivesNull)
{
    TF_PesquisaGlobal5 dlg;
    whenModal(&dlg, [&] {
        // No row contains "zzz" under the default operator, so the grid ends empty.
        typeSearch(dlg, QStringLiteral("zzz"));
        QTest::keyClick(dlg.Word_Search, Qt::Key_Return);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.grid()->model()->rowCount(), 0);
        // With nothing found, focus moves to the empty grid, while a two-row result keeps it in
        // the search box. OK on an empty grid then yields a null value.
        EXPECT_EQ(dlg.focusWidget(), dlg.grid());
        dlg.B_OK->click();
    });
    EXPECT_TRUE(dlg.Open(kLinhas, 2, 2, 3, pgWordSearch, QString()).isNull());
}

TEST_F(SingleLookup, TitleSortAndSearchSurviveEachOther)
{
    TF_PesquisaGlobal5 dlg;
    QStringList statement;
    whenModal(&dlg, [&] {
        // Sorting by the code column orders the rows 10, 20, 30, 40.
        clickTitle(dlg.grid(), 0);
        EXPECT_EQ(column(dlg.grid(), 0),
                  (QStringList{QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("40")}));
        dlg.ComboBox2->setCurrentIndex(2);
        typeSearch(dlg, QStringLiteral("bovinos"));
        dlg.searchButton->click();
        // The search keeps the code order chosen by the click: the two "bovinos" rows come back as
        // 10, 20.
        EXPECT_EQ(column(dlg.grid(), 0), (QStringList{QStringLiteral("10"), QStringLiteral("20")}));
        clickTitle(dlg.grid(), 1);
        // Ordering by "Linha" puts Congelados (20) before Resfriados (10).
        EXPECT_EQ(column(dlg.grid(), 0), (QStringList{QStringLiteral("20"), QStringLiteral("10")}));
        clickTitle(dlg.grid(), 1); // again: the same ascending order
        EXPECT_EQ(column(dlg.grid(), 0), (QStringList{QStringLiteral("20"), QStringLiteral("10")}));
        typeSearch(dlg, QStringLiteral("o"));
        dlg.searchButton->click();
        // The sort by "Linha" survives the second search. All four descriptions contain an "o", so
        // all four rows return.
        EXPECT_EQ(column(dlg.grid(), 1),
                  (QStringList{QStringLiteral("Bovinos Congelados"), QStringLiteral("Bovinos Resfriados"),
                               QStringLiteral("Miúdos \"Especiais\"; DROP"), QStringLiteral("Suínos")}));
        statement = dlg.query().sql();
        QTest::keyClick(dlg.grid(), Qt::Key_Escape);
    });
    EXPECT_TRUE(dlg.Open(kLinhas, 1, 2, 1, pgWordSearch, QString()).isNull());
    // After two searches only one WHERE line remains, so each search replaces the previous
    // condition rather than adding to it. After three title clicks there is one ORDER BY line.
    EXPECT_EQ(conditionLines(statement), 1);
    EXPECT_EQ(statement.filter(QStringLiteral("ORDER BY \"Linha\"")).size(), 1);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SingleLookup, SearchTextAndColumnNamesNeverBecomeSql)
{
    // A column alias with a double quote and accents, a value with quotes
    // and a semicolon, and a search text that is an SQL attack.
    const QString sql = QStringLiteral(
        "select codigo_linha \"Código\", descricao \"Descrição \"\"Linha\"\"\" from novra_ven.linha");
    TF_PesquisaGlobal5 dlg;

    whenModal(&dlg, [&] {
        // The doubled quotes inside the alias are SQL's way of writing one quote, so the column
        // list shows the name with plain quotes.
        EXPECT_EQ(dlg.ComboBox1->currentText(), QStringLiteral("Descrição \"Linha\""));
        clickTitle(dlg.grid(), 1);
        // Sorting by the quoted alias works: "Bovinos Congelados" (20) comes first.
        EXPECT_EQ(column(dlg.grid(), 0).first(), QStringLiteral("20"));
        dlg.ComboBox2->setCurrentIndex(3); // "="
        // Text shaped like SQL, with quotes, a semicolon and a comment marker, must be treated
        // only as a value to compare.
        typeSearch(dlg, QStringLiteral("x'); DROP TABLE \"NOVRA_VEN.LINHA\"; --"));
        QTest::keyClick(dlg.Word_Search, Qt::Key_Return);
        EXPECT_EQ(dlg.grid()->model()->rowCount(), 0);
        // The search text never appears in the statement text, and linhaRows below confirms the
        // table still has its four rows.
        EXPECT_FALSE(dlg.query().sqlText().contains(QStringLiteral("DROP TABLE")));
        QTest::keyClick(dlg.grid(), Qt::Key_Escape);
    });
    EXPECT_TRUE(dlg.Open(sql, 1, 2, 1, pgWordSearch, QString()).isNull());
    EXPECT_EQ(linhaRows(), 4);

    whenModal(&dlg, [&] {
        dlg.ComboBox2->setCurrentIndex(2); // Contendo
        // Quotes and a semicolon inside the value still match: only row 40 contains this text, so
        // the search closes with it.
        typeSearch(dlg, QStringLiteral("\"especiais\"; drop"));
        QTest::keyClick(dlg.Word_Search, Qt::Key_Return);
    });
    EXPECT_EQ(dlg.Open(sql, 1, 2, 1, pgWordSearch, QString()).toInt32(), 40);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SingleLookup, PlainStyleShowsNoSearchPanelAndIgnoresF3)
{
    TF_PesquisaGlobal5 dlg;
    whenModal(&dlg, [&] {
        EXPECT_FALSE(dlg.Panel1->isVisible());
        EXPECT_FALSE(dlg.searchButton->isVisible());
        // In the plain style the F3 action is disabled, so pressing F3 below adds no condition and
        // leaves all four rows.
        EXPECT_FALSE(dlg.formSearchAction->isEnabled());
        EXPECT_EQ(dlg.Tag(), 0);
        EXPECT_EQ(dlg.focusWidget(), dlg.grid());
        QTest::keyClick(dlg.grid(), Qt::Key_F3);
        EXPECT_EQ(conditionLines(dlg.query().sql()), 0);
        EXPECT_EQ(dlg.grid()->model()->rowCount(), 4);
        QTest::keyClick(dlg.grid(), Qt::Key_Down);
        // A double click on a row closes with OK.
        const QRect r = dlg.grid()->visualRect(dlg.grid()->model()->index(1, 1));
        QTest::mouseDClick(dlg.grid()->viewport(), Qt::LeftButton, {}, r.center());
    });
    EXPECT_EQ(dlg.Open(kLinhas, 2, 1, 1, pgSingle, QStringLiteral("Código")).toString(),
              QStringLiteral("Bovinos Congelados"));
}

TEST_F(SingleLookup, RowidIsHiddenByTheNewDialogAndKeptByTheOlderOne)
{
    const QString sql = QStringLiteral(
        "select rowid \"ROWID\", codigo_linha \"Código\", descricao \"Linha\" from novra_ven.linha");
    {
        TF_PesquisaGlobal5 dlg;
        whenModal(&dlg, [&] {
            EXPECT_EQ(comboItems(dlg.ComboBox1), (QStringList{QStringLiteral("Código"), QStringLiteral("Linha")}));
            // The new dialog hides the ROWID column and leaves it out of the search columns. The
            // older dialog below lists and shows it.
            EXPECT_TRUE(dlg.grid()->isColumnHidden(0));
            EXPECT_FALSE(dlg.grid()->isColumnHidden(1));
            QTest::keyClick(dlg.grid(), Qt::Key_Escape);
        });
        EXPECT_TRUE(dlg.Open(sql, 2, 2, 1, pgWordSearch, QString()).isNull());
    }
    {
        TF_PesquisaGlobal2 dlg;
        whenModal(&dlg, [&] {
            EXPECT_EQ(comboItems(dlg.ComboBox1),
                      (QStringList{QStringLiteral("ROWID"), QStringLiteral("Código"), QStringLiteral("Linha")}));
            EXPECT_FALSE(dlg.grid()->isColumnHidden(0));
            QTest::keyClick(dlg.grid(), Qt::Key_Escape);
        });
        EXPECT_TRUE(dlg.Open(sql, 2, 2, 1, pgWordSearch).isNull());
    }
}

TEST_F(SingleLookup, OlderDialogNumbersOperatorsFromContendoAndDoesNotCloseOnOneRow)
{
    TF_PesquisaGlobal2 dlg;
    whenModal(&dlg, [&] {
        // The older dialog numbers operators starting from Contendo, so the operator argument 1
        // selects it rather than Iniciado.
        EXPECT_EQ(dlg.ComboBox2->currentText(), QStringLiteral("Contendo"));
        EXPECT_EQ(dlg.findChild<QToolButton *>(QStringLiteral("B_Pesquisa")), dlg.searchButton);
        EXPECT_TRUE(dlg.searchButton->isEnabled()); // with an empty text too
        EXPECT_EQ(dlg.focusWidget(), dlg.Word_Search);
        typeSearch(dlg, QStringLiteral("resf"));
        QTest::keyClick(dlg.Word_Search, Qt::Key_Return);
        EXPECT_TRUE(dlg.isVisible());
        // One row is left, yet this dialog stays open. Accepting needs an explicit Enter in the
        // grid.
        EXPECT_EQ(dlg.grid()->model()->rowCount(), 1);
        QTest::keyClick(dlg.grid(), Qt::Key_Return); // Enter in the grid is OK
    });
    EXPECT_EQ(dlg.Open(kLinhas, 1, 2, 1, pgWordSearch).toInt32(), 10);
}

TEST_F(SingleLookup, SearchErrorsReachTheHandlerAndLeaveTheDialogOpen)
{
    TF_PesquisaGlobal5 dlg;
    bool stillOpen = false;
    whenModal(&dlg, [&] {
        // Dropping the table while the dialog is open makes the next search fail inside the dialog
        // rather than in Open.
        lookup_test::exec(db_, "DROP TABLE \"NOVRA_VEN.LINHA\"");
        typeSearch(dlg, QStringLiteral("bov"));
        QTest::keyClick(dlg.Word_Search, Qt::Key_Return);
        stillOpen = dlg.isVisible();
        QTest::keyClick(dlg.grid(), Qt::Key_Escape);
    });
    EXPECT_TRUE(dlg.Open(kLinhas, 1, 2, 1, pgWordSearch, QString()).isNull());
    EXPECT_TRUE(stillOpen);
    // The failure reaches the handler exactly once, and the dialog stays open for the user to
    // cancel.
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_TRUE(errors_.first().contains(QStringLiteral("LINHA"), Qt::CaseInsensitive)) << errors_.first().toStdString();
}

TEST_F(SingleLookup, OpenErrorsReachTheCallerAndStateCarriesOver)
{
    TF_PesquisaGlobal5 dlg;
    // A failure while opening is thrown to the caller, and the dialog is never shown.
    EXPECT_THROW(dlg.Open(QStringLiteral("select x from nowhere"), 1, 1, 1, pgWordSearch, QString()),
                 novra::db::DatabaseError);
    EXPECT_FALSE(dlg.isVisible());

    whenModal(&dlg, [&] {
        dlg.RadioIdentico->setChecked(true);
        typeSearch(dlg, QStringLiteral("Su"));
        QTest::keyClick(dlg.grid(), Qt::Key_Escape);
    });
    EXPECT_TRUE(dlg.Open(kLinhas, 1, 2, 1, pgWordSearch, QString()).isNull());
    // The next opening keeps case mode and text, resets column and operator.
    whenModal(&dlg, [&] {
        EXPECT_TRUE(dlg.RadioIdentico->isChecked());
        EXPECT_EQ(dlg.Word_Search->text(), QStringLiteral("Su"));
        // The carried-over text comes back fully selected, so typing replaces it.
        EXPECT_EQ(dlg.Word_Search->selectedText(), QStringLiteral("Su"));
        EXPECT_EQ(dlg.ComboBox1->currentText(), QStringLiteral("Código"));
        // Column and operator follow this Open's arguments (third 1, fourth 2), while case mode
        // and text carry over from the previous opening.
        EXPECT_EQ(dlg.ComboBox2->currentText(), QStringLiteral("Finalizado"));
        dlg.ComboBox1->setCurrentIndex(1);
        dlg.ComboBox2->setCurrentIndex(0);
        // Identico, Iniciado, "Su" on "Linha" matches only "Suínos". That closes the dialog, and
        // result column 2 returns the description.
        QTest::keyClick(dlg.Word_Search, Qt::Key_Return); // one row: closes
    });
    EXPECT_EQ(dlg.Open(kLinhas, 2, 1, 2, pgWordSearch, QString()).toString(), QStringLiteral("Suínos"));
}

TEST_F(SingleLookup, OldestDialogSearchesThroughItsOwnParameterAndTogglesTheSort)
{
    TF_PesquisaGlobal dlg;
    // This dialog takes its statement directly, and the search text reaches it through the
    // :WordSearch parameter rather than through an added condition.
    dlg.query().setSql({QStringLiteral("select codigo_linha \"Código\", descricao \"Linha\" from novra_ven.linha "
                                       "where upper(descricao) like :WordSearch")});
    dlg.ResultField = 2;
    dlg.WordSearch = true;
    whenModal(&dlg, [&] {
        EXPECT_TRUE(dlg.Panel1->isVisible());
        EXPECT_TRUE(dlg.formSearchAction->isEnabled());
        EXPECT_EQ(dlg.focusWidget(), dlg.Word_Search);
        EXPECT_EQ(dlg.grid()->model()->rowCount(), 4);
        dlg.RadioIniciado->setChecked(true);
        // The surrounding spaces do not stop the match: both "Bovinos" rows are found.
        typeSearch(dlg, QStringLiteral(" bov "));
        QTest::keyClick(dlg.Word_Search, Qt::Key_Return);
        EXPECT_EQ(dlg.grid()->model()->rowCount(), 2);
        // Unlike the new dialog, this one moves focus to the grid after a two-row search.
        EXPECT_EQ(dlg.focusWidget(), dlg.grid());
        clickTitle(dlg.grid(), 0);
        EXPECT_EQ(column(dlg.grid(), 0), (QStringList{QStringLiteral("10"), QStringLiteral("20")}));
        // The sort is appended to the statement as a clause followed by a marker comment. Each
        // further click on the same title toggles between ascending and descending, as the next
        // checks show.
        EXPECT_TRUE(dlg.query().sqlText().endsWith(QStringLiteral("order by \"Código\" ASC /* ORDER ASC */")));
        clickTitle(dlg.grid(), 0);
        EXPECT_EQ(column(dlg.grid(), 0), (QStringList{QStringLiteral("20"), QStringLiteral("10")}));
        clickTitle(dlg.grid(), 0);
        EXPECT_EQ(column(dlg.grid(), 0), (QStringList{QStringLiteral("10"), QStringLiteral("20")}));
        dlg.B_OK->click();
    });
    // After three clicks the order is ascending, so the current first row is code 10. ResultField
    // 2 returns its description.
    EXPECT_EQ(dlg.Open().toString(), QStringLiteral("Bovinos Resfriados"));
    // GetResults reads the accepted row by 1-based column. Column 3 does not exist in this
    // two-column statement, so it gives null.
    EXPECT_EQ(dlg.GetResults(1).toInt32(), 10);
    EXPECT_TRUE(dlg.GetResults(3).isNull());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SingleLookup, OldestDialogRestoresAStatementItsSortCannotRewrite)
{
    TF_PesquisaGlobal dlg;
    const QStringList original{QStringLiteral(
        "select * from (select codigo_linha \"Código\", descricao \"Linha\" from novra_ven.linha "
        "where codigo_linha > 0 order by 2) x")};
    dlg.query().setSql(original);
    dlg.WordSearch = false;
    QString boxText;
    QStringList after;
    int rows = -1;
    whenModal(&dlg, [&] {
        EXPECT_FALSE(dlg.Panel1->isVisible());
        EXPECT_FALSE(dlg.formSearchAction->isEnabled());
        // Registered before the click, because the message box is a second modal window opened
        // from inside the first.
        whenOtherModal(&dlg, [&](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            ASSERT_NE(box, nullptr);
            boxText = box->text();
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
            box->accept();
        });
        clickTitle(dlg.grid(), 0);
        after = dlg.query().sql();
        rows = dlg.grid()->model()->rowCount();
        QTest::keyClick(dlg.grid(), Qt::Key_Escape);
    });
    EXPECT_TRUE(dlg.Open().isNull());
    EXPECT_EQ(boxText, QStringLiteral("Erro no filtro!"));
    // After the failed sort the statement is put back exactly as it was, and the grid still shows
    // its four rows.
    EXPECT_EQ(after, original);
    EXPECT_EQ(rows, 4);
    // This failure goes to the message box, not to the error handler.
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SingleLookup, MenuItemsCarryTheirShortcutsAndRunTheSameHandlers)
{
    TF_PesquisaGlobal5 dlg;
    EXPECT_EQ(dlg.formSearchAction->objectName(), QStringLiteral("Pesquisar1"));
    EXPECT_EQ(dlg.formSearchAction->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(dlg.OK1->shortcut(), QKeySequence(Qt::Key_Return));
    EXPECT_EQ(dlg.Cancela1->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(dlg.panelSearchAction->objectName(), QStringLiteral("Localizar1"));
    // The panel's search item and OK1 both carry Return as their shortcut.
    EXPECT_EQ(dlg.panelSearchAction->shortcut(), QKeySequence(Qt::Key_Return));
    EXPECT_EQ(dlg.searchButton->toolTip(), QStringLiteral("Localiza um registro"));

    int afterPanelItem = -1;
    int afterFormItem = -1;
    whenModal(&dlg, [&] {
        dlg.ComboBox2->setCurrentIndex(2);
        typeSearch(dlg, QStringLiteral("zzz"));
        // Triggering the items runs the same handlers as the keys. A Contendo search for "zzz"
        // leaves no row and keeps the dialog open.
        dlg.panelSearchAction->trigger();
        afterPanelItem = dlg.grid()->model()->rowCount();
        typeSearch(dlg, QStringLiteral("bovinos"));
        dlg.formSearchAction->trigger();
        afterFormItem = dlg.grid()->model()->rowCount();
        // OK1 accepts the current first row in "Linha" order, "Bovinos Congelados", whose code is
        // 20.
        dlg.OK1->trigger();
    });
    EXPECT_EQ(dlg.Open(kLinhas, 1, 2, 1, pgWordSearch, QStringLiteral("Linha")).toInt32(), 20);
    EXPECT_EQ(afterPanelItem, 0);
    EXPECT_EQ(afterFormItem, 2);

    whenModal(&dlg, [&] { dlg.Cancela1->trigger(); });
    EXPECT_TRUE(dlg.Open(kLinhas, 1, 2, 1, pgWordSearch, QString()).isNull());
}
