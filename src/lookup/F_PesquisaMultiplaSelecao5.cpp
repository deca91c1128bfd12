/*
 * Offers a lookup over a caller's statement in which the user marks grid rows and receives each
 * one's value from the one-based ResultField. Open wraps the statement with its order field, sets
 * up the search panel, runs the dialog modally and reads the marked rows from the grid. A search
 * that leaves one row selects it and accepts; Selecionar Tudo marks every row.
 */
#include "F_PesquisaMultiplaSelecao5.h"

#include "LookupGrid.h"
#include "ScopeExit.h"
#include "WaitCursor.h"
#include "platform/ui/SilentAbort.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QToolButton>

namespace novra::lookup {

namespace {
// Asks the base for a grid that lets the user mark several rows.
LookupDialogNames namesMulti()
{
    LookupDialogNames n;
    n.queryName = QStringLiteral("QueryConsulta");
    n.multiSelectGrid = true;
    return n;
}
} // namespace

TF_PesquisaMultiplaSelecao5::TF_PesquisaMultiplaSelecao5(QWidget *parent)
    : LookupDialog(namesMulti(), parent)
{
    setObjectName(QStringLiteral("F_PesquisaMultiplaSelecao5"));
    B_SelecionarTudo = new QToolButton(B_OK->parentWidget());
    B_SelecionarTudo->setObjectName(QStringLiteral("B_SelecionarTudo"));
    B_SelecionarTudo->setText(QStringLiteral("Selecionar &Tudo"));
    B_SelecionarTudo->setToolButtonStyle(Qt::ToolButtonTextOnly);
    B_SelecionarTudo->setAutoRaise(true);
    B_SelecionarTudo->setFocusPolicy(Qt::NoFocus);
    QFont f = B_SelecionarTudo->font();
    f.setBold(true);
    B_SelecionarTudo->setFont(f);
    // Placed right after the search button in the toolbar.
    toolLayout->insertWidget(toolLayout->indexOf(searchButton) + 1, B_SelecionarTudo);
    connect(B_SelecionarTudo, &QToolButton::clicked, this, [this] { guarded([this] { B_SelecionarTudoClick(); }); });
}

std::optional<QStringList> TF_PesquisaMultiplaSelecao5::Open(const QString &SQL, int ResultField, int DefaultField,
                                                             int DefaultOperator, pgStyleMultiplaSelecao Style,
                                                             const QString &OrderField)
{
    query().close();
    reopen(wrapStatement(SQL, OrderField));
    // Drops a ROWID entry from the search list; the word-search flag also decides where formShow
    // puts the focus.
    setUpSearchPanel(Style == pgWordSearchMultiplaSelecao, DefaultField, DefaultOperator, true);

    ScopeExit closeQuery([this] { closeQueryAndGrid(); });
    if (!runModal())
        return std::nullopt;

    // Validate the column even when nothing is marked: a wrong number is
    // the caller's error.
    currentRowValue(query(), ResultField);
    QStringList list;
    // ResultField is one-based: 2 reads statement column index 1 of each marked row.
    for (int row : grid()->markedRows())
        list << query().value(row, ResultField - 1).toString();
    return list;
}

void TF_PesquisaMultiplaSelecao5::B_LocalizaClick()
{
    WaitCursor wait;
    QStringList lines = query().sql();
    const QString pattern = insertSearchCondition(lines);
    reopen(lines, &pattern);
    const int found = std::min(query().recordCount(), 2);
    if (found == 1) {
        // The one row left is the result, marked or not.
        grid()->goToRow(0);
        // Selecting row 0 makes it a marked row, so Open's markedRows returns it.
        grid()->selectRow(0);
        B_OKClick();
    } else if (found == 2) {
        grid()->goToRow(0);
        novra::ui::abortSilently();
    }
}

void TF_PesquisaMultiplaSelecao5::Localizar1Click()
{
    LookupDialog::panelSearchTriggered();
}

void TF_PesquisaMultiplaSelecao5::B_SelecionarTudoClick()
{
    // An empty grid has nothing to mark; otherwise the first row becomes current before every row
    // is selected.
    if (grid()->model()->rowCount() == 0)
        return;
    grid()->goToRow(0);
    grid()->selectAll();
}

} // namespace novra::lookup
