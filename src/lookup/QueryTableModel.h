#pragma once
// Read-only table model over the materialised rows of a query. Grid columns
// are bound to statement columns by a map, so a grid can have more columns
// than the statement (unbound ones show nothing) or hide some. One grid
// column may be a check column that shows "1"/"0" as a tick and edits the
// current row of the query in memory.
#include <QAbstractTableModel>
#include <QColor>
#include <functional>
#include <vector>

namespace novra::db { class Query; }

namespace novra::lookup {

class QueryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QueryTableModel(novra::db::Query &query, QObject *parent = nullptr);

    // Grid column -> statement column (-1 = unbound). Empty map = one grid
    // column per statement column.
    void setColumnMap(const std::vector<int> &map);
    const std::vector<int> &columnMap() const { return map_; }
    int statementColumn(int gridColumn) const;

    void setCheckColumn(int gridColumn) { checkColumn_ = gridColumn; }
    int checkColumn() const { return checkColumn_; }
    void setHeaderOverride(int gridColumn, const QString &text);

    // Colour of the text of a row (invalid colour = default).
    std::function<QColor(int row)> rowForeground;

    // Call after the query was opened, closed or re-opened.
    void reload();
    // Call after the rows' values changed in place (ticks).
    void refreshRows();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Display text of a cell ("" for unbound columns and rows past the end).
    QString text(int row, int gridColumn) const;

private:
    novra::db::Query &query_;
    std::vector<int> map_;
    std::vector<QString> headerOverride_;
    int checkColumn_ = -1;
    int rows_ = 0;
    int statementColumns_ = 0;
};

} // namespace novra::lookup
