/*
 * Adapts a novra::db::Query, held by reference, to the DataPipeline interface. Every move and read
 * first checks that the query is active, so a closed query reads as an empty pipeline. The
 * past-the-end place is reported as recordCount(), and moveTo() can go back to it. Field names
 * match case-insensitively, and values are read at the query's current record.
 */
#include "QueryPipeline.h"
#include "platform/db/Query.h"

namespace novra::report {

QueryPipeline::QueryPipeline(novra::db::Query &query, const QString &name) : query_(query)
{
    this->name = name;
}

void QueryPipeline::first()
{
    if (query_.active())
        query_.first();
}

void QueryPipeline::next()
{
    if (query_.active())
        query_.next();
}

// Empty when the query is closed, has no rows, or is past its last row; value() relies on this to
// return an empty Variant.
bool QueryPipeline::eof() const { return !query_.active() || query_.recordCount() == 0 || query_.eof(); }

int QueryPipeline::position() const
{
    if (!query_.active())
        return 0;
    // Past the last row counts as one beyond it, so moveTo can come back.
    return query_.eof() && query_.recordCount() > 0 ? query_.recordCount() : std::max(0, query_.recNo());
}

void QueryPipeline::moveTo(int position)
{
    if (!query_.active())
        return;
    // Any position at or beyond the row count goes to the last row and one step further, the same
    // place position() reports as recordCount().
    if (position >= query_.recordCount()) {
        query_.last();
        query_.next();
    } else {
        query_.moveTo(position);
    }
}

void QueryPipeline::release() { query_.release(); }

int QueryPipeline::fieldIndex(const QString &name) const
{
    if (!query_.active())
        return -1;
    const QStringList names = query_.fieldNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

novra::db::Variant QueryPipeline::value(int fieldIndex) const
{
    if (eof() || fieldIndex < 0 || fieldIndex >= query_.fieldNames().size())
        return {};
    return query_.value(query_.recNo(), fieldIndex);
}

} // namespace novra::report
