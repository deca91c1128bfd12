#pragma once
// The labels of one synthetic row as the analytic report of the same run
// prints that row: the analytic layout of the grouping over the row (its
// link's values) and the grouping's own analytic and addressed statements,
// prepared with the run's filters and the row as their main row. The
// chamber-address grouping has no lists: its row (a product in a chamber)
// opens the analytic listing of that product in that chamber, the chamber
// and product bound as the panel's filters are.
//
// For export, consultaExportacao gives every label of the row in one query.
//
//   Est03EtiquetasDaLinha e(quebra, run, {campos, valores}, buildLayout);
//   preview.Execute(e.relatorio());   // the header's handlers are the caller's
#include "reports/est03/Est03Consultas.h"
#include "reports/est03/Est03Layout.h"
#include "reports/est03/Est03LinhaMestre.h"

#include <functional>
#include <memory>
#include <vector>

namespace novra::report {
class MemoryPipeline;
class QueryPipeline;
}

namespace novra::est03 {

class Est03EtiquetasDaLinha {
public:
    using LayoutBuilder = std::function<std::unique_ptr<report::Report>(Est03Layout, const Est03LayoutSources &)>;

    Est03EtiquetasDaLinha(int quebra, const Est03Run &run, Est03LinhaMestre linha, const LayoutBuilder &builder);
    ~Est03EtiquetasDaLinha();
    Est03EtiquetasDaLinha(const Est03EtiquetasDaLinha &) = delete;
    Est03EtiquetasDaLinha &operator=(const Est03EtiquetasDaLinha &) = delete;

    report::Report &relatorio() const { return *relatorio_; }
    Est03Layout layout() const { return layout_; }
    // The row as its grouping keys it, for titles.
    QString descricao() const;

    // Every label of the row, opened afresh: the analytic statement with
    // the addressed labels not split off, or the chamber-address listing;
    // prepared as the report's own but apart from them, so that reading it
    // leaves the report's pipelines where they are.
    db::Query &consultaExportacao();

private:
    int quebra_;
    Est03Layout layout_;
    Est03LinhaMestre linha_;
    Est03Consultas consultas_;
    Est03Consultas exportacao_;
    std::unique_ptr<report::MemoryPipeline> principal_;
    std::vector<std::unique_ptr<report::QueryPipeline>> listas_;
    std::unique_ptr<report::Report> relatorio_;
};

} // namespace novra::est03
