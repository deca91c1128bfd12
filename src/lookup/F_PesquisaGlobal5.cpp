/*
 * A single-selection lookup: Open wraps the caller's SQL with OrderField, runs the dialog modally
 * and returns column ResultField. afterOpen hides any ROWID column after each open. A search
 * accepts the dialog at once when exactly one row matches.
 */
#include "F_PesquisaGlobal5.h"

#include "LookupGrid.h"
#include "ScopeExit.h"
#include "WaitCursor.h"
#include "platform/ui/SilentAbort.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

namespace novra::lookup {

TF_PesquisaGlobal5 *F_PesquisaGlobal5 = nullptr;

using novra::db::Variant;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget *parent)
    : LookupDialog(LookupDialogNames{}, parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
}

Variant TF_PesquisaGlobal5::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                 pgStyle Style, const QString &OrderField)
{
    query().close();
    reopen(wrapStatement(SQL, OrderField));

    setUpSearchPanel(Style == pgWordSearch, DefaultField, DefaultOperator, true);

    ScopeExit closeQuery([this] { closeQueryAndGrid(); });
    if (runModal())
        return currentRowValue(query(), ResultField);
    return {};
}

void TF_PesquisaGlobal5::afterOpen()
{
    // Fields are 0-based here. A column named ROWID in any letter case is hidden, and every other
    // column is shown.
    for (int c = 0; c < query().fieldCount(); ++c)
        setGridColumnHidden(c, query().fieldNames().at(c).compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0);
}

void TF_PesquisaGlobal5::B_LocalizaClick()
{
    WaitCursor wait;
    QStringList lines = query().sql();
    const QString pattern = insertSearchCondition(lines);
    reopen(lines, &pattern);
    // min caps the count at 2. No row leaves the grid as is, one row accepts through B_OKClick,
    // and more move to the first row and end with abortSilently.
    const int found = std::min(query().recordCount(), 2);
    if (found == 1) {
        B_OKClick();
    } else if (found == 2) {
        grid()->goToRow(0);
        novra::ui::abortSilently();
    }
}

void TF_PesquisaGlobal5::Localizar1Click()
{
    // Calls the base version explicitly, since the panelSearchTriggered override calls back into
    // this method.
    LookupDialog::panelSearchTriggered();
}

void TF_PesquisaGlobal5::Pesquisar1Click()
{
    if (formSearchAction->isEnabled())
        B_LocalizaClick();
}

} // namespace novra::lookup
