#pragma once
// The search panel, grid, tool buttons, menus and keyboard shared by the
// word-search lookup dialogs. A subclass supplies the search itself and
// what happens on OK.
#include "LookupSql.h"
#include "platform/db/Query.h"

#include <QDialog>
#include <QSet>
#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;
class QVBoxLayout;

namespace novra::lookup {

class LookupGrid;
class QueryTableModel;

struct LookupDialogNames {
    QString gridName = QStringLiteral("DBGrid1");
    QString queryName = QStringLiteral("Query");
    QStringList operators = operatorsStartingWithIniciado();
    QString searchButtonName = QStringLiteral("B_Localiza");
    QString searchButtonText = QStringLiteral("&Localizar");
    QString searchButtonHint = QStringLiteral("Localiza um registro");
    QString formSearchActionName = QStringLiteral("Pesquisar1");
    QString formSearchActionText = QStringLiteral("&Localizar");
    QString panelSearchActionName = QStringLiteral("Localizar1");
    QString panelSearchActionText = QStringLiteral("Localizar");
    bool multiSelectGrid = false;
    bool columnSearch = true;    // search-column and operator lists, case modes
};

// A column value of the query's current row (null when there is no row);
// throws std::out_of_range when the column does not exist.
novra::db::Variant currentRowValue(novra::db::Query &query, int oneBasedColumn);

class LookupDialog : public QDialog {
    Q_OBJECT
public:
    LookupDialog(const LookupDialogNames &names, QWidget *parent);
    ~LookupDialog() override;

    // The form's tag: 1 while opened in word-search style, 0 otherwise.
    int Tag() const { return tag_; }

    novra::db::Query &query() { return query_; }
    LookupGrid *grid() const { return grid_; }

    // Comparison text for an operator and search value (pattern bound to
    // VALOR_PESQUISA separately).
    QString Predicado(const QString &operador, const QString &valor) const;

    CaseMode caseMode() const;

    // Controls, by their component names.
    QFrame *Panel1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QLineEdit *Word_Search = nullptr;
    QRadioButton *RadioMaiuscula = nullptr;
    QRadioButton *RadioMinuscula = nullptr;
    QRadioButton *RadioIdentico = nullptr;
    QToolButton *B_OK = nullptr;
    QToolButton *B_Cancela = nullptr;
    QToolButton *searchButton = nullptr;   // B_Localiza or B_Pesquisa
    QMenu *PopupMenu1 = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QAction *formSearchAction = nullptr;   // Pesquisar1 (F3)
    QAction *OK1 = nullptr;                // Enter
    QAction *Cancela1 = nullptr;           // Esc
    QAction *panelSearchAction = nullptr;  // Enter in the search box

    void B_OKClick();
    void B_CancelaClick();

protected:
    // Hooks.
    virtual void searchClicked() = 0;           // the search button
    virtual void panelSearchTriggered();        // Enter in the search box: search, then the grid
    virtual void titleClicked(int gridColumn);  // sort by a column
    virtual void gridDoubleClicked();
    virtual void formShow() {}                  // runs when the dialog appears (may close it)
    virtual void afterOpen() {}                 // after every (re)open of the query
    virtual bool searchButtonAlwaysEnabled() const { return false; }

    // Runs a handler so that no exception reaches Qt.
    void guarded(const std::function<void()> &fn);

    // Close, set `lines` (values of surviving parameters are kept), bind the
    // search value when given, open and refresh the grid.
    void reopen(const QStringList &lines, const QString *searchValue = nullptr);
    void reopen();
    void refreshGrid();
    void closeQueryAndGrid();

    // Shows the dialog modally; formShow() runs once it is visible. Returns
    // true on OK. An exception of formShow() closes the dialog and is rethrown.
    bool runModal();

    // Fills the search-column list with the statement's columns.
    void fillSearchColumns();
    void selectDefaults(int defaultField, int defaultOperator);
    // The search panel at opening: with word search it shows the column list
    // (without a ROWID entry when asked), selects the defaults and sets the
    // tag to 1; otherwise it hides the panel and sets the tag to 0.
    void setUpSearchPanel(bool wordSearch, int defaultField, int defaultOperator, bool dropRowid);
    // Focus at show: the search box (text selected) with tag 1, else the grid.
    void focusByTag();
    void setSearchPanelVisible(bool visible);
    void focusSearchBox();

    // Builds the search line for the current panel state into `lines`.
    // Returns the pattern to bind.
    QString insertSearchCondition(QStringList &lines, const QStringList &extra = {});

    // The statement column name under a grid column, empty when unbound.
    QString fieldNameOfGridColumn(int gridColumn) const;

    // Hidden grid columns survive a reload of the grid.
    void setGridColumnHidden(int column, bool hidden);
    void clearHiddenGridColumns();

    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QVBoxLayout *mainLayout = nullptr;
    QHBoxLayout *toolLayout = nullptr;
    QVBoxLayout *panelLayout = nullptr;
    int tag_ = 0;

    // Enables the search button as the text (or the dialog) says.
    void Word_SearchChange();

private:
    void applyHiddenColumns();

    novra::db::Query query_;
    QueryTableModel *model_ = nullptr;
    LookupGrid *grid_ = nullptr;
    QSet<int> hiddenColumns_;
};

} // namespace novra::lookup
