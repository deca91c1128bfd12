/*
 * A single-selection lookup whose operator list starts with Contendo. Open wraps the caller's SQL
 * with no order field, opens it, sets up the search panel for pgWordSearch, runs the dialog
 * modally and returns column ResultField of the chosen row. A search inserts a condition into the
 * current statement's lines and reopens with the pattern.
 */
#include "F_PesquisaGlobal2.h"

#include "F_PesquisaGlobal5.h"
#include "LookupGrid.h"
#include "ScopeExit.h"
#include "WaitCursor.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QToolButton>

namespace novra::lookup {

TF_PesquisaGlobal2 *F_PesquisaGlobal2 = nullptr;

namespace {
LookupDialogNames names2()
{
    LookupDialogNames n;
    n.operators = operatorsStartingWithContendo();
    n.searchButtonName = QStringLiteral("B_Pesquisa");
    n.searchButtonText = QStringLiteral("&Pesquisar");
    n.searchButtonHint = QString();
    n.formSearchActionName = QStringLiteral("Pesquisar1");
    n.formSearchActionText = QStringLiteral("&Pesquisar");
    n.panelSearchActionName = QStringLiteral("Localizar1");
    n.panelSearchActionText = QStringLiteral("&Localizar");
    return n;
}
} // namespace

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget *parent)
    : LookupDialog(names2(), parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
}

novra::db::Variant TF_PesquisaGlobal2::Open(const QString &SQL, int ResultField, int DefaultField,
                                            int DefaultOperator, pgStyle Style)
{
    query().close();
    reopen(wrapStatement(SQL, QString()));
    setUpSearchPanel(Style == pgWordSearch, DefaultField, DefaultOperator, false);
    // Created after the query is opened, so it closes the query and grid on any exit from the
    // modal run, exceptions included.
    ScopeExit closeQuery([this] { closeQueryAndGrid(); });
    if (runModal())
        return currentRowValue(query(), ResultField);
    return {};
}

void TF_PesquisaGlobal2::formShow()
{
    // Focus goes to the search box only when the panel is visible and the box is enabled.
    if (Panel1->isVisible() && Word_Search->isEnabled())
        focusSearchBox();
    else
        grid()->setFocus(Qt::OtherFocusReason);
}

void TF_PesquisaGlobal2::B_PesquisaClick()
{
    WaitCursor wait;
    QStringList lines = query().sql();
    const QString pattern = insertSearchCondition(lines);
    reopen(lines, &pattern);
    // With two or more rows the grid moves to the first one; the dialog stays open whatever the
    // count.
    if (query().recordCount() >= 2)
        grid()->goToRow(0);
}

void TF_PesquisaGlobal2::Pesquisar1Click()
{
    if (formSearchAction->isEnabled())
        B_PesquisaClick();
}

} // namespace novra::lookup
