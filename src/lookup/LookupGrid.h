#pragma once
// The grid of a lookup dialog: a read-only table view whose column titles
// are clickable (the dialog sorts through its statement, never through the
// view) and whose current row follows the query's cursor.
#include <QTableView>

namespace novra::db { class Query; }

namespace novra::lookup {

class QueryTableModel;

class LookupGrid : public QTableView {
    Q_OBJECT
public:
    LookupGrid(novra::db::Query &query, QueryTableModel *model, QWidget *parent = nullptr);

    QueryTableModel *queryModel() const { return model_; }

    // Moves the grid's current row (and the query's cursor) to `row`
    // without marking it.
    void goToRow(int row);
    int currentRow() const;

    // Rows marked in a multi-selection grid, ascending.
    QList<int> markedRows() const;

    // Colours of the focused row (both when the grid has the focus and not).
    void setFocusedRowColours(const QColor &background, const QColor &text);

signals:
    void titleClicked(int column);
    void gridDoubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // In a multi-selection grid a navigation key alone only moves the
    // current row; the mouse and Ctrl or Shift with the keys mark.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;

private:
    novra::db::Query &query_;
    QueryTableModel *model_;
};

} // namespace novra::lookup
