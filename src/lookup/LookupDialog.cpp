/*
 * Provides the shared lookup dialog: a toolbar, a search panel and a grid bound to one query
 * through a table model. Subclasses plug in through searchClicked, panelSearchTriggered,
 * gridDoubleClicked and formShow. They rebuild the statement as text lines, and reopen closes,
 * loads, opens and pushes them to the grid. Columns hidden through setGridColumnHidden are kept in
 * hiddenColumns_ and applied again on every model reset. runModal runs formShow before exec, so a
 * first search can already close the dialog; Enter, Escape and F3 go through the key handlers.
 */
#include "LookupDialog.h"

#include "LookupGrid.h"
#include "QueryTableModel.h"
#include "WaitCursor.h"
#include "platform/ui/EventGuard.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>
#include <string>

namespace novra::lookup {

namespace {

// Bold, text-only toolbar button at least 80 pixels wide that takes no focus, so a click leaves
// focus where the user was typing.
QToolButton *makeToolButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    b->setMinimumWidth(80);
    return b;
}

bool isEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

} // namespace

// The column is checked before the query state, so a bad number throws even on a closed or empty
// query. No active query, no rows or no current record gives an empty Variant. Column 1 reads
// index 0 of the current record.
novra::db::Variant currentRowValue(novra::db::Query &query, int oneBasedColumn)
{
    if (oneBasedColumn < 1 || oneBasedColumn > query.fieldCount())
        throw std::out_of_range("result column " + std::to_string(oneBasedColumn) + " is not in the statement");
    if (!query.active() || query.recordCount() == 0 || query.recNo() < 0)
        return {};
    return query.value(query.recNo(), oneBasedColumn - 1);
}

LookupDialog::LookupDialog(const LookupDialogNames &names, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Pesquisa "));
    setWindowModality(Qt::ApplicationModal);
    resize(640, 420);

    // Every lookup query uses the connection named Data_Base.
    query_.setDatabaseName(QStringLiteral("Data_Base"));
    model_ = new QueryTableModel(query_, this);
    model_->setObjectName(names.queryName);

    mainLayout = new QVBoxLayout(this);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);

    auto *toolBar = new QFrame(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setFrameShape(QFrame::StyledPanel);
    toolLayout = new QHBoxLayout(toolBar);
    toolLayout->setContentsMargins(4, 2, 4, 2);
    B_OK = makeToolButton(toolBar, QStringLiteral("B_OK"), QStringLiteral("&OK"));
    B_Cancela = makeToolButton(toolBar, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
    searchButton = makeToolButton(toolBar, names.searchButtonName, names.searchButtonText);
    searchButton->setToolTip(names.searchButtonHint);
    toolLayout->addWidget(B_OK);
    toolLayout->addWidget(B_Cancela);
    toolLayout->addWidget(searchButton);
    toolLayout->addStretch(1);
    mainLayout->addWidget(toolBar);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(6, 4, 6, 4);
    // Without columnSearch only the text box exists, and ComboBox1, ComboBox2 and the radio
    // buttons stay null. caseMode, fillSearchColumns and selectDefaults check for that;
    // setUpSearchPanel and insertSearchCondition need the widgets.
    if (names.columnSearch) {
        auto *searchRow = new QHBoxLayout;
        ComboBox1 = new QComboBox(Panel1);
        ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
        ComboBox1->setEditable(false);
        ComboBox1->setMinimumWidth(150);
        ComboBox2 = new QComboBox(Panel1);
        ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
        ComboBox2->setEditable(false);
        ComboBox2->addItems(names.operators);
        Word_Search = new QLineEdit(Panel1);
        Word_Search->setObjectName(QStringLiteral("Word_Search"));
        searchRow->addWidget(ComboBox1);
        searchRow->addWidget(ComboBox2);
        searchRow->addWidget(Word_Search, 1);
        panelLayout->addLayout(searchRow);
        auto *caseRow = new QHBoxLayout;
        RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1);
        RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
        // Upper case is the default case mode.
        RadioMaiuscula->setChecked(true);
        RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1);
        RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
        RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), Panel1);
        RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
        caseRow->addWidget(RadioMaiuscula);
        caseRow->addWidget(RadioMinuscula);
        caseRow->addWidget(RadioIdentico);
        caseRow->addStretch(1);
        panelLayout->addLayout(caseRow);
    } else {
        Word_Search = new QLineEdit(Panel1);
        Word_Search->setObjectName(QStringLiteral("Word_Search"));
        panelLayout->addWidget(Word_Search);
    }
    mainLayout->addWidget(Panel1);

    grid_ = new LookupGrid(query_, model_, this);
    grid_->setObjectName(names.gridName);
    // Extended selection lets the user mark rows with Ctrl and Shift.
    if (names.multiSelectGrid)
        grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    mainLayout->addWidget(grid_, 1);

    // Menus. Their shortcuts are shown in the menus; the keys themselves are
    // dispatched by keyPressEvent/eventFilter so that Enter in the search box
    // and Enter elsewhere never compete.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    formSearchAction = PopupMenu1->addAction(names.formSearchActionText);
    formSearchAction->setObjectName(names.formSearchActionName);
    formSearchAction->setShortcut(QKeySequence(Qt::Key_F3));
    OK1 = PopupMenu1->addAction(QStringLiteral("OK"));
    OK1->setObjectName(QStringLiteral("OK1"));
    OK1->setShortcut(QKeySequence(Qt::Key_Return));
    Cancela1 = PopupMenu1->addAction(QStringLiteral("Cancela"));
    Cancela1->setObjectName(QStringLiteral("Cancela1"));
    Cancela1->setShortcut(QKeySequence(Qt::Key_Escape));
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    panelSearchAction = PopupMenu2->addAction(names.panelSearchActionText);
    panelSearchAction->setObjectName(names.panelSearchActionName);
    panelSearchAction->setShortcut(QKeySequence(Qt::Key_Return));
    for (QAction *a : {formSearchAction, OK1, Cancela1, panelSearchAction})
        a->setShortcutContext(Qt::WidgetShortcut); // active only inside the open menu

    // A right-click on the dialog or the grid opens the OK/Cancel/search menu; a right-click in
    // the text box opens the panel search menu.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(mapToGlobal(pos)); });
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(grid_->viewport()->mapToGlobal(pos)); });
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu2->popup(Word_Search->mapToGlobal(pos)); });

    connect(formSearchAction, &QAction::triggered, this, [this] { guarded([this] { searchClicked(); }); });
    connect(OK1, &QAction::triggered, this, [this] { guarded([this] { B_OKClick(); }); });
    connect(Cancela1, &QAction::triggered, this, [this] { guarded([this] { B_CancelaClick(); }); });
    connect(panelSearchAction, &QAction::triggered, this, [this] { guarded([this] { panelSearchTriggered(); }); });
    connect(B_OK, &QToolButton::clicked, this, [this] { guarded([this] { B_OKClick(); }); });
    connect(B_Cancela, &QToolButton::clicked, this, [this] { guarded([this] { B_CancelaClick(); }); });
    connect(searchButton, &QToolButton::clicked, this, [this] { guarded([this] { searchClicked(); }); });
    connect(Word_Search, &QLineEdit::textChanged, this, [this] { guarded([this] { Word_SearchChange(); }); });
    connect(grid_, &LookupGrid::titleClicked, this, [this](int c) { guarded([this, c] { titleClicked(c); }); });
    connect(grid_, &LookupGrid::gridDoubleClicked, this, [this] { guarded([this] { gridDoubleClicked(); }); });
    // A model reset reloads the columns, so the recorded hidden set is applied again.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { applyHiddenColumns(); });

    // Lets eventFilter take Enter in the text box before the dialog treats it as OK.
    Word_Search->installEventFilter(this);
    // Sets the search button's starting state for the empty text box.
    Word_SearchChange();
}

LookupDialog::~LookupDialog()
{
    // The grid's model reads the query: drop the view first.
    delete grid_;
    grid_ = nullptr;
}

void LookupDialog::guarded(const std::function<void()> &fn)
{
    novra::ui::runGuarded(this, fn);
}

QString LookupDialog::Predicado(const QString &operador, const QString &valor) const
{
    return predicate(operador, valor).comparison;
}

CaseMode LookupDialog::caseMode() const
{
    // Checks Lower, then Identical, and otherwise returns Upper, which also covers a dialog
    // without radio buttons.
    if (RadioMinuscula && RadioMinuscula->isChecked())
        return CaseMode::Lower;
    if (RadioIdentico && RadioIdentico->isChecked())
        return CaseMode::Identical;
    return CaseMode::Upper;
}

void LookupDialog::B_OKClick()
{
    // Ends exec with Accepted; when formShow accepts before exec starts, the call only hides the
    // dialog and sets the result.
    done(QDialog::Accepted);
}

void LookupDialog::B_CancelaClick()
{
    done(QDialog::Rejected);
}

void LookupDialog::panelSearchTriggered()
{
    // A search that stops on several rows aborts silently, keeping the focus here.
    searchClicked();
    // A one-row search accepts and hides the dialog, so focus moves to the grid only while the
    // dialog is still visible.
    if (isVisible())
        grid_->setFocus(Qt::OtherFocusReason);
}

void LookupDialog::titleClicked(int gridColumn)
{
    const QString name = fieldNameOfGridColumn(gridColumn);
    // An unbound grid column has no field name and cannot sort.
    if (name.isEmpty())
        return;
    WaitCursor wait;
    QStringList lines = query_.sql();
    // When replaceSort returns false the query is left as it is.
    if (!replaceSort(lines, name))
        return;
    reopen(lines);
}

void LookupDialog::gridDoubleClicked()
{
    B_OKClick();
}

void LookupDialog::Word_SearchChange()
{
    // Enabled when the subclass asks for it always, or when the text box holds text.
    searchButton->setEnabled(searchButtonAlwaysEnabled() || !Word_Search->text().isEmpty());
}

void LookupDialog::reopen(const QStringList &lines, const QString *searchValue)
{
    query_.close();
    query_.setSql(lines);
    // The search value is bound only when given; title clicks reopen without one.
    if (searchValue)
        query_.paramByName(kSearchParam).setAsString(*searchValue);
    reopen();
}

void LookupDialog::reopen()
{
    query_.close();
    try {
        query_.open();
    } catch (...) {
        // Reloading after a failed open clears the grid of the closed query's rows before the
        // error goes on.
        refreshGrid();
        throw;
    }
    // afterOpen runs only after a successful open and before the grid reloads.
    afterOpen();
    refreshGrid();
}

void LookupDialog::refreshGrid()
{
    model_->reload();
    applyHiddenColumns();
    // The first row is current, as in a freshly opened query.
    if (model_->rowCount() > 0)
        grid_->goToRow(0);
}

void LookupDialog::closeQueryAndGrid()
{
    query_.close();
    refreshGrid();
}

bool LookupDialog::runModal()
{
    // Starts as Rejected, so closing the window any way other than OK reports cancel.
    setResult(QDialog::Rejected);
    Word_SearchChange();
    show();
    raise();
    activateWindow();
    try {
        // formShow runs while the dialog is visible but before exec; if it throws, the dialog is
        // hidden so it does not stay on screen without an event loop.
        formShow();
    } catch (...) {
        hide();
        throw;
    }
    // formShow may already have closed the dialog (one row found).
    if (isVisible())
        exec();
    return result() == QDialog::Accepted;
}

void LookupDialog::fillSearchColumns()
{
    if (!ComboBox1)
        return;
    ComboBox1->clear();
    // A closed query leaves the column list empty.
    ComboBox1->addItems(query_.active() ? query_.fieldNames() : QStringList());
}

void LookupDialog::selectDefaults(int defaultField, int defaultOperator)
{
    if (!ComboBox1)
        return;
    // Defaults are one-based: 2 selects index 1, while 0 or a value past the end selects nothing
    // (-1).
    ComboBox1->setCurrentIndex(defaultField - 1 < ComboBox1->count() ? defaultField - 1 : -1);
    ComboBox2->setCurrentIndex(defaultOperator - 1 < ComboBox2->count() ? defaultOperator - 1 : -1);
}

void LookupDialog::setUpSearchPanel(bool wordSearch, int defaultField, int defaultOperator, bool dropRowid)
{
    setSearchPanelVisible(wordSearch);
    // focusByTag sends the first focus to the text box for tag_ 1 and to the grid for 0.
    tag_ = wordSearch ? 1 : 0;
    if (!wordSearch)
        return;
    fillSearchColumns();
    // The default index counts the list while ROWID is still in it.
    ComboBox1->setCurrentIndex(defaultField - 1 < ComboBox1->count() ? defaultField - 1 : -1);
    if (dropRowid) {
        for (int i = 0; i < ComboBox1->count(); ++i) {
            // Only the first ROWID entry, compared without case, is removed.
            if (ComboBox1->itemText(i).compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0) {
                ComboBox1->removeItem(i);
                break;
            }
        }
    }
    ComboBox2->setCurrentIndex(defaultOperator - 1 < ComboBox2->count() ? defaultOperator - 1 : -1);
}

void LookupDialog::focusByTag()
{
    if (tag_ == 1)
        focusSearchBox();
    else
        grid_->setFocus(Qt::OtherFocusReason);
}

void LookupDialog::setSearchPanelVisible(bool visible)
{
    searchButton->setVisible(visible);
    Panel1->setVisible(visible);
    // Disabling the action also blocks F3 in keyPressEvent.
    formSearchAction->setEnabled(visible);
}

void LookupDialog::focusSearchBox()
{
    Word_Search->setFocus(Qt::OtherFocusReason);
    // Selecting the text lets typing replace the previous search.
    Word_Search->selectAll();
}

QString LookupDialog::insertSearchCondition(QStringList &lines, const QStringList &extra)
{
    const SearchCondition c = searchCondition(ComboBox1->currentText(), ComboBox2->currentText(),
                                              Word_Search->text(), caseMode());
    // replaceSearch puts the condition line and any extra lines into the statement; the returned
    // pattern is the value for the search parameter.
    replaceSearch(lines, c.line, extra);
    return c.pattern;
}

QString LookupDialog::fieldNameOfGridColumn(int gridColumn) const
{
    // A negative statement column or a closed query gives an empty name.
    const int c = model_->statementColumn(gridColumn);
    if (c < 0 || !query_.active())
        return {};
    return query_.fieldNames().value(c);
}

void LookupDialog::setGridColumnHidden(int column, bool hidden)
{
    // Recorded so applyHiddenColumns can restore it after a model reset.
    if (hidden)
        hiddenColumns_.insert(column);
    else
        hiddenColumns_.remove(column);
    grid_->setColumnHidden(column, hidden);
}

void LookupDialog::clearHiddenGridColumns()
{
    // Only columns hidden through this class are shown again.
    for (int c : std::as_const(hiddenColumns_))
        grid_->setColumnHidden(c, false);
    hiddenColumns_.clear();
}

void LookupDialog::applyHiddenColumns()
{
    // Each model column is set from the recorded set, so columns not in it become visible.
    for (int c = 0; c < model_->columnCount(); ++c)
        grid_->setColumnHidden(c, hiddenColumns_.contains(c));
}

void LookupDialog::keyPressEvent(QKeyEvent *event)
{
    // Enter with no modifier other than the keypad one accepts; keypad Enter carries
    // KeypadModifier, which is masked out. Escape below cancels whatever modifiers are held.
    if (isEnterKey(event->key()) && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        guarded([this] { B_OKClick(); });
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        guarded([this] { B_CancelaClick(); });
        return;
    }
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier) {
        // F3 searches only while the search panel is visible.
        if (formSearchAction->isEnabled())
            guarded([this] { searchClicked(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

bool LookupDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Word_Search && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter in the text box runs the panel search instead of accepting, and returning true
        // keeps the key from reaching keyPressEvent.
        if (isEnterKey(key->key()) && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            guarded([this] { panelSearchTriggered(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace novra::lookup
