#pragma once
// Pipeline over a dataset-layer query. The query stays owned by the form
// and may be closed and re-opened by band events (a detail event that
// re-queries a sub-report's rows); the pipeline reads it as it stands.
// A closed query is an empty pipeline. A forward-only query keeps a window
// of rows: the look-ahead of a group break and keep-together, and the step
// back to a group's last row for its footer, stay inside it.
#include "DataPipeline.h"

namespace novra::db { class Query; }

namespace novra::report {

class QueryPipeline : public DataPipeline {
public:
    explicit QueryPipeline(novra::db::Query &query, const QString &name = {});

    novra::db::Query &query() const { return query_; }

    void first() override;
    void next() override;
    bool eof() const override;
    int position() const override;
    void moveTo(int position) override;
    void release() override;
    int fieldIndex(const QString &name) const override;
    novra::db::Variant value(int fieldIndex) const override;
    using DataPipeline::value;

private:
    novra::db::Query &query_;
};

} // namespace novra::report
