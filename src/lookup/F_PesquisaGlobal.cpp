/*
 * A single-selection lookup dialog whose search is one text box matched through a WordSearch
 * parameter of the caller's statement. Three radio buttons choose whether the text is contained
 * in, starts or ends the value, and bindWordSearch turns it into a %-wildcard pattern. Open runs
 * the dialog modally, copies every field of the chosen row into results_ and returns column
 * ResultField; GetResults reads the other columns afterwards. Title clicks re-sort by rewriting
 * the whole statement and restore the old one if the reopen fails.
 */
#include "F_PesquisaGlobal.h"

#include "LookupGrid.h"
#include "ScopeExit.h"
#include "WaitCursor.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/SilentAbort.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace novra::lookup {

TF_PesquisaGlobal *F_PesquisaGlobal = nullptr;

using novra::db::Variant;

namespace {
// No column search and no operator list: the matching mode comes from the radio buttons instead.
LookupDialogNames namesOld()
{
    LookupDialogNames n;
    n.columnSearch = false;
    n.operators = {};
    n.searchButtonName = QStringLiteral("B_Pesquisa");
    n.searchButtonText = QStringLiteral("&Pesquisar");
    n.searchButtonHint = QString();
    n.formSearchActionName = QStringLiteral("Pesquisar1");
    n.formSearchActionText = QStringLiteral("&Pesquisar");
    n.panelSearchActionName = QStringLiteral("Pesquisar2");
    n.panelSearchActionText = QStringLiteral("&Localizar");
    return n;
}
} // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget *parent)
    : LookupDialog(namesOld(), parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    auto *modeRow = new QHBoxLayout;
    // The radios are children of Panel1, so they hide with it. Conteúdo is checked, so the default
    // is contains.
    auto *label = new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1);
    RadioConteudo = new QRadioButton(QStringLiteral("Conteúdo"), Panel1);
    RadioConteudo->setObjectName(QStringLiteral("RadioConteudo"));
    RadioConteudo->setChecked(true);
    RadioIniciado = new QRadioButton(QStringLiteral("Iniciado por"), Panel1);
    RadioIniciado->setObjectName(QStringLiteral("RadioIniciado"));
    RadioFinalizado = new QRadioButton(QStringLiteral("Finalizado por"), Panel1);
    RadioFinalizado->setObjectName(QStringLiteral("RadioFinalizado"));
    modeRow->addWidget(label);
    modeRow->addWidget(RadioConteudo);
    modeRow->addWidget(RadioIniciado);
    modeRow->addWidget(RadioFinalizado);
    modeRow->addStretch(1);
    panelLayout->addLayout(modeRow);
}

void TF_PesquisaGlobal::bindWordSearch()
{
    // For example, " abc " with Iniciado gives ABC%, with Finalizado %ABC, and otherwise %ABC%.
    const QString text = Word_Search->text().trimmed().toUpper();
    QString pattern;
    if (RadioIniciado->isChecked())
        pattern = text + QLatin1Char('%');
    else if (RadioFinalizado->isChecked())
        pattern = QLatin1Char('%') + text;
    else
        pattern = QLatin1Char('%') + text + QLatin1Char('%');
    query().paramByName(QStringLiteral("WordSearch")).setAsString(pattern);
}

Variant TF_PesquisaGlobal::Open()
{
    // Cleared first so a cancel leaves every GetResults index null. ScopeExit closes the query and
    // grid on every exit, exceptions included.
    results_.clear();
    ScopeExit closeQuery([this] { closeQueryAndGrid(); });
    if (!runModal())
        return {};
    // Field numbers are 1-based, so field c is stored at c-1, matching GetResults.
    for (int c = 1; c <= query().fieldCount(); ++c)
        results_.push_back(currentRowValue(query(), c));
    return GetResults(ResultField);
}

Variant TF_PesquisaGlobal::GetResults(int index) const
{
    // An index of 0, a negative one or one past the stored columns gives a null Variant.
    if (index < 1 || index > int(results_.size()))
        return {};
    return results_[size_t(index - 1)];
}

void TF_PesquisaGlobal::formShow()
{
    // The search action, panel and button follow WordSearch. The parameter is bound only in that
    // case, before reopen, because only a searching statement is expected to have it.
    formSearchAction->setEnabled(WordSearch);
    Word_Search->clear();
    if (WordSearch) {
        Panel1->setVisible(true);
        searchButton->setVisible(true);
        tag_ = 1;
        focusSearchBox();
        bindWordSearch();
    } else {
        Panel1->setVisible(false);
        searchButton->setVisible(false);
        tag_ = 0;
        grid()->setFocus(Qt::OtherFocusReason);
    }
    reopen();
}

void TF_PesquisaGlobal::B_PesquisaClick()
{
    WaitCursor wait;
    // The query is closed before binding, so the reopen runs with the new pattern.
    query().close();
    bindWordSearch();
    reopen();
}

void TF_PesquisaGlobal::Pesquisar1Click()
{
    if (formSearchAction->isEnabled())
        B_PesquisaClick();
}

void TF_PesquisaGlobal::Pesquisar2Click()
{
    // Calls the base version explicitly: panelSearchTriggered is overridden to call this method,
    // so a virtual call would loop.
    LookupDialog::panelSearchTriggered();
}

void TF_PesquisaGlobal::OrdenaPorColuna(int gridColumn)
{
    WaitCursor wait;
    const QString column = fieldNameOfGridColumn(gridColumn);
    if (column.isEmpty())
        return;
    const QStringList oldLines = query().sql();
    const QString statement = oldLines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    // The parameters are captured before setSql. restoreParams puts each bound value back under
    // the same name, if the rewritten statement still has that parameter.
    const std::vector<novra::db::Param> kept = query().params();
    auto restoreParams = [this, &kept] {
        for (const novra::db::Param &p : kept)
            if (novra::db::Param *now = query().findParam(p.name); now && p.bound)
                now->setValue(p.value);
    };

    query().close();
    query().setSql(QStringList{toggledOrderStatement(statement, column)});
    restoreParams();
    try {
        reopen();
    } catch (const novra::ui::SilentAbort &) {
        throw;
    } catch (...) {
        novra::ui::showError(this, QStringLiteral("Erro no filtro!"));
        query().close();
        query().setSql(oldLines);
        restoreParams();
        reopen();
        novra::ui::abortSilently();
    }
}

} // namespace novra::lookup
