#pragma once
// Rows of one statement read forward, a batch at a time, for a query that
// does not keep its whole result (a report walking a long statement). The
// backend keeps the statement open until the last row has been read or the
// cursor is destroyed.
#include "Connection.h"

#include <deque>
#include <vector>

namespace novra::db {

class RowCursor {
public:
    virtual ~RowCursor() = default;

    const QStringList &columns() const { return columns_; }
    // Types as known so far: a column whose type only its values tell may
    // still change (Unknown to a type, Integer to Float) as rows come.
    const std::vector<FieldType> &types() const { return types_; }

    // Appends up to max rows (at least one unless the rows are over); false
    // once there are no more, when the statement has been let go.
    virtual bool fetch(std::deque<std::vector<Variant>> &out, int max) = 0;
    // Rows read from the server and not yet handed out.
    virtual int buffered() const { return 0; }

protected:
    QStringList columns_;
    std::vector<FieldType> types_;
};

// A result already read whole (several statements, a change before the
// rows): handed out in batches like the others.
class HeldRowsCursor final : public RowCursor {
public:
    explicit HeldRowsCursor(ResultSet &&rs) : rows_(std::move(rs.rows))
    {
        columns_ = std::move(rs.columns);
        types_ = std::move(rs.types);
    }

    bool fetch(std::deque<std::vector<Variant>> &out, int max) override
    {
        while (max-- > 0 && next_ < rows_.size())
            out.push_back(std::move(rows_[next_++]));
        if (next_ < rows_.size())
            return true;
        rows_.clear();
        rows_.shrink_to_fit();
        next_ = 0;
        return false;
    }
    int buffered() const override { return int(rows_.size() - next_); }

private:
    std::vector<std::vector<Variant>> rows_;
    size_t next_ = 0;
};

} // namespace novra::db
