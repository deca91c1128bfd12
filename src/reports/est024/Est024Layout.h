#pragma once
// The EST024 report: A4 landscape, one date group per slaughter date with
// its species groups, the per-date reception list, and the range summaries.
// Built in code; the form looks elements up by their component names.
#include "platform/report/Report.h"

#include <memory>

namespace novra::report { class DataPipeline; }

namespace novra::est024 {

struct Est024Pipelines {
    novra::report::DataPipeline *relatorio = nullptr;        // ppDBPipeline_Relatorio (Q_Relatorio)
    novra::report::DataPipeline *resumo = nullptr;           // ppDBPipeline2 (Q_Resumo)
    novra::report::DataPipeline *recepcao = nullptr;         // ppDBPipeline1 (Q_RecepcaoCompra)
    novra::report::DataPipeline *resumoRecepcao = nullptr;   // ppDBPipelineResumoCompra (Q_ResumoRecepcaoCompra)
};

std::unique_ptr<novra::report::Report> buildRelatorio(const Est024Pipelines &pipes);

} // namespace novra::est024
