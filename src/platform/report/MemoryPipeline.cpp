/*
 * A pipeline over rows held in memory. The cursor row_ walks rows_ and reaches eof once it equals
 * the row count. value reads a column of the current row by index, and fieldIndex finds that index
 * by a case-insensitive name match.
 */
#include "MemoryPipeline.h"

namespace novra::report {

MemoryPipeline::MemoryPipeline(QStringList columns) : columns_(std::move(columns)) {}

void MemoryPipeline::setColumns(const QStringList &columns)
{
    columns_ = columns;
    // Every stored row is padded with empty values, or cut, to the new column count, so value
    // never indexes past a row's end.
    for (auto &r : rows_)
        r.resize(size_t(columns_.size()));
}

void MemoryPipeline::addRow(std::vector<novra::db::Variant> row)
{
    row.resize(size_t(columns_.size()));
    rows_.push_back(std::move(row));
}

void MemoryPipeline::clearRows()
{
    rows_.clear();
    row_ = 0;
}

void MemoryPipeline::first() { row_ = 0; }

void MemoryPipeline::next()
{
    // next stops at the row count, so calling it again at eof keeps the cursor at eof.
    if (row_ < int(rows_.size()))
        ++row_;
}

bool MemoryPipeline::eof() const { return row_ >= int(rows_.size()); }

// The clamp makes the row count itself a valid position: moveTo(rowCount()) lands on eof, and a
// negative position lands on row 0.
void MemoryPipeline::moveTo(int position) { row_ = std::clamp(position, 0, int(rows_.size())); }

int MemoryPipeline::fieldIndex(const QString &name) const
{
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

novra::db::Variant MemoryPipeline::value(int fieldIndex) const
{
    // An index of -1 from fieldIndex, or any read at eof, gives an empty Variant.
    if (eof() || fieldIndex < 0 || fieldIndex >= columns_.size())
        return {};
    return rows_[size_t(row_)][size_t(fieldIndex)];
}

} // namespace novra::report
