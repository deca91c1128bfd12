/*
 * Sets up a read-only, row-selecting table view over a QueryTableModel and keeps the query's
 * cursor on the grid's current row. The constructor links the view's current-row changes to query
 * moves. goToRow moves the cursor and the view together. The selection override stops plain
 * navigation keys from marking rows when the grid allows extended selection. Header clicks and
 * left double clicks are passed on as signals for the dialog to act on.
 */
#include "LookupGrid.h"

#include "QueryTableModel.h"
#include "platform/db/Query.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

namespace novra::lookup {

LookupGrid::LookupGrid(novra::db::Query &query, QueryTableModel *model, QWidget *parent)
    : QTableView(parent), query_(query), model_(model)
{
    setModel(model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setTabKeyNavigation(false);
    setAlternatingRowColors(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &LookupGrid::titleClicked);
    // Each change of current row also moves the query's cursor. The recordCount guard skips rows
    // the model still counts after the query was closed or shrank but before the model was
    // reloaded.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &) {
                if (current.isValid() && query_.active() && current.row() < query_.recordCount())
                    query_.moveTo(current.row());
            });
}

void LookupGrid::goToRow(int row)
{
    // Out-of-range rows, including any row of an empty grid, are ignored without touching the
    // query or the selection.
    if (row < 0 || row >= model_->rowCount())
        return;
    if (query_.active())
        query_.moveTo(row);
    // The index goes on the first visible column so scrollTo does not jump sideways to a hidden
    // one. If every column is hidden, the last one is used: with three columns all hidden, column
    // 2 is taken.
    int column = 0;
    while (column < model_->columnCount() - 1 && isColumnHidden(column))
        ++column;
    const QModelIndex idx = model_->index(row, column);
    // With single selection the row is also selected. In a multi-selection grid, NoUpdate moves
    // only the current index and leaves the user's marks as they are.
    if (selectionMode() == QAbstractItemView::SingleSelection)
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
    scrollTo(idx);
}

int LookupGrid::currentRow() const
{
    const QModelIndex idx = currentIndex();
    // Gives -1 when the view has no current index, for example after a model reset.
    return idx.isValid() ? idx.row() : -1;
}

QList<int> LookupGrid::markedRows() const
{
    QList<int> rows;
    for (const QModelIndex &idx : selectionModel()->selectedRows())
        rows << idx.row();
    // The sort is needed because selectedRows lists rows by selection range, not by row number.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void LookupGrid::setFocusedRowColours(const QColor &background, const QColor &text)
{
    QPalette p = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Highlight, background);
        p.setColor(group, QPalette::HighlightedText, text);
    }
    setPalette(p);
}

QItemSelectionModel::SelectionFlags LookupGrid::selectionCommand(const QModelIndex &index, const QEvent *event) const
{
    // Any grid not in ExtendedSelection, and any event that is not a key press, gets the view's
    // default selection flags.
    if (selectionMode() == QAbstractItemView::ExtendedSelection && event && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        const bool navigation = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || key->key() == Qt::Key_Left ||
                                key->key() == Qt::Key_Right || key->key() == Qt::Key_PageUp ||
                                key->key() == Qt::Key_PageDown || key->key() == Qt::Key_Home || key->key() == Qt::Key_End;
        if (navigation && !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
            return QItemSelectionModel::NoUpdate;
    }
    return QTableView::selectionCommand(index, event);
}

void LookupGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base handler keeps the view's own double-click behaviour. Only a left-button double
    // click is passed on to the dialog.
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit gridDoubleClicked();
}

} // namespace novra::lookup
