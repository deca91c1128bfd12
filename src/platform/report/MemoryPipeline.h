#pragma once
// A pipeline over rows held in memory: tests, benchmarks and reports built
// from computed data.
//
//   MemoryPipeline p({"GRUPO", "VALOR"});
//   p.addRow({Variant::text("A"), Variant::dbl(1.5)});
#include "DataPipeline.h"
#include <QStringList>
#include <vector>

namespace novra::report {

class MemoryPipeline : public DataPipeline {
public:
    explicit MemoryPipeline(QStringList columns = {});

    void setColumns(const QStringList &columns);
    void addRow(std::vector<novra::db::Variant> row);   // padded/truncated to the columns
    void clearRows();
    int rowCount() const { return int(rows_.size()); }

    void first() override;
    void next() override;
    bool eof() const override;
    int position() const override { return row_; }
    void moveTo(int position) override;
    int fieldIndex(const QString &name) const override;
    novra::db::Variant value(int fieldIndex) const override;
    using DataPipeline::value;

private:
    QStringList columns_;
    std::vector<std::vector<novra::db::Variant>> rows_;
    int row_ = 0;
};

} // namespace novra::report
