/*
 * Shows a Query's rows to a view without copying values. reload caches the row and column counts,
 * and each cell is read from the query on demand through the grid-to-statement column map. A check
 * column turns "1"/"0" into a check state and writes ticks back through the query's current row.
 * reload must follow every open or close of the query, and refreshRows every in-place change,
 * because the view sees changes only through them.
 */
#include "QueryTableModel.h"

#include "platform/db/Query.h"

namespace novra::lookup {

using novra::db::Variant;

QueryTableModel::QueryTableModel(novra::db::Query &query, QObject *parent)
    : QAbstractTableModel(parent), query_(query)
{
}

void QueryTableModel::setColumnMap(const std::vector<int> &map)
{
    // The map changes the column count, so the model needs a full reset, not just a header update.
    beginResetModel();
    map_ = map;
    endResetModel();
}

int QueryTableModel::statementColumn(int gridColumn) const
{
    // Example: with no map and three statement columns, grid column 3 gives -1. With the map
    // {2,-1,0}, grid column 1 is unbound and grid column 2 gives 0.
    if (map_.empty())
        return gridColumn < statementColumns_ ? gridColumn : -1;
    if (gridColumn < 0 || gridColumn >= int(map_.size()))
        return -1;
    const int c = map_[size_t(gridColumn)];
    // Map entries past the statement's current columns count as unbound, so a map made for a wider
    // statement never reads beyond it.
    return c < statementColumns_ ? c : -1;
}

void QueryTableModel::setHeaderOverride(int gridColumn, const QString &text)
{
    if (gridColumn < 0)
        return;
    // The vector grows on demand. Entries never set stay null QStrings, which headerData treats as
    // no override, while an empty non-null text does override.
    if (int(headerOverride_.size()) <= gridColumn)
        headerOverride_.resize(size_t(gridColumn) + 1);
    headerOverride_[size_t(gridColumn)] = text;
    emit headerDataChanged(Qt::Horizontal, gridColumn, gridColumn);
}

void QueryTableModel::reload()
{
    beginResetModel();
    // A closed query gives zero rows and columns, so the view empties instead of reading from it.
    rows_ = query_.active() ? query_.recordCount() : 0;
    statementColumns_ = query_.active() ? query_.fieldCount() : 0;
    endResetModel();
}

void QueryTableModel::refreshRows()
{
    // Row and column counts stay the same, so one dataChanged over the whole range repaints the
    // ticks without a reset that would clear the view's current index.
    if (rows_ > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
}

int QueryTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int QueryTableModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return map_.empty() ? statementColumns_ : int(map_.size());
}

QString QueryTableModel::text(int row, int gridColumn) const
{
    const int c = statementColumn(gridColumn);
    // The view may paint between a close and the next reload: never read
    // past what the query holds now.
    if (c < 0 || row < 0 || row >= rows_ || !query_.active() || row >= query_.recordCount()
        || c >= query_.fieldCount())
        return {};
    return query_.value(row, c).toString();
}

QVariant QueryTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows_)
        return {};
    // In the check column the text is hidden and only the state is shown. Any value other than
    // exactly "1" reads as unchecked.
    const bool isCheck = index.column() == checkColumn_;
    switch (role) {
    case Qt::DisplayRole:
        return isCheck ? QVariant() : QVariant(text(index.row(), index.column()));
    case Qt::CheckStateRole:
        if (!isCheck)
            return {};
        return text(index.row(), index.column()) == QLatin1String("1") ? Qt::Checked : Qt::Unchecked;
    case Qt::ForegroundRole:
        // rowForeground may be unset. An invalid colour also falls back to the view's default.
        if (rowForeground) {
            const QColor c = rowForeground(index.row());
            if (c.isValid())
                return c;
        }
        return {};
    default:
        return {};
    }
}

bool QueryTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only a check-state change in the check column is accepted. flags marks no cell editable, so
    // this is the only write path.
    if (!index.isValid() || index.column() != checkColumn_ || role != Qt::CheckStateRole)
        return false;
    const int c = statementColumn(index.column());
    if (c < 0 || !query_.active() || index.row() >= query_.recordCount() || c >= query_.fieldCount())
        return false;
    // The query edits its current row only; the cursor goes back afterwards
    // because it mirrors the grid's current row, which a tick does not move.
    try {
        const int current = query_.recNo();
        query_.moveTo(index.row());
        // A partially checked state is stored as "0".
        const bool checked = value.toInt() == Qt::Checked;
        query_.setFieldValue(query_.fieldNames().at(c),
                             Variant::text(checked ? QStringLiteral("1") : QStringLiteral("0")));
        query_.moveTo(current);
    } catch (...) {
        return false; // called by the view: nothing may escape to Qt
    }
    // dataChanged is emitted for this one cell, and only after a successful write.
    emit dataChanged(index, index);
    return true;
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // An override applies even to an unbound column, so extra grid columns can still have titles.
    if (section >= 0 && section < int(headerOverride_.size()) && !headerOverride_[size_t(section)].isNull())
        return headerOverride_[size_t(section)];
    const int c = statementColumn(section);
    // Unbound columns and a closed query give an empty title.
    if (c < 0 || !query_.active())
        return QString();
    return query_.fieldNames().value(c);
}

Qt::ItemFlags QueryTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A tick can be toggled only where the check column is bound to a statement column.
    if (index.column() == checkColumn_ && statementColumn(index.column()) >= 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

} // namespace novra::lookup
