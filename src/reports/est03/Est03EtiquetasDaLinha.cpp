#include "Est03EtiquetasDaLinha.h"

#include "Est03Listas.h"
#include "Est03Sql.h"

#include "platform/report/Band.h"
#include "platform/report/Group.h"
#include "platform/report/MemoryPipeline.h"
#include "platform/report/QueryPipeline.h"
#include "platform/report/Report.h"

namespace novra::est03 {

namespace {

// A grouping without label lists prints its labels in the analytic main
// statement itself (the chamber-address listing).
bool listaNoPrincipal(const Est03Grouping &g) { return g.analitico == nullptr; }

// The run, made analytic; a grouping that lists in its main statement also
// takes the row's product and chamber as its filters.
Est03Run runDaLinha(int quebra, Est03Run run, const Est03LinhaMestre &linha)
{
    run.f.cmbQuebra = quebra;
    run.f.rgTipoRelatorio = 0;
    if (listaNoPrincipal(grouping(quebra))) {
        run.f.EdtProduto = linha.valor(QStringLiteral("CODIGO_PRODUTO")).toString();
        run.f.edCamara = linha.valor(QStringLiteral("ID_CAMARA")).isNull()
                             ? QStringLiteral("-1")
                             : linha.valor(QStringLiteral("CODIGO_CAMARA")).toString();
    }
    return run;
}

} // namespace

Est03EtiquetasDaLinha::Est03EtiquetasDaLinha(int quebra, const Est03Run &run, Est03LinhaMestre linha,
                                             const LayoutBuilder &builder)
    : quebra_(quebra), layout_(grouping(quebra).layoutPara(0)), linha_(std::move(linha))
{
    const Est03Grouping &g = grouping(quebra);
    consultas_.run = runDaLinha(quebra, run, linha_);
    exportacao_.run = consultas_.run;
    exportacao_.run.f.chkAgruparEnderecadas = false;
    const auto lista = [this](const char *nome) -> report::DataPipeline * {
        if (!nome)
            return nullptr;
        listas_.push_back(std::make_unique<report::QueryPipeline>(consultas_.query(QLatin1String(nome)),
                                                                  QStringLiteral("ppDBPipeline_") + QLatin1String(nome)));
        return listas_.back().get();
    };
    Est03LayoutSources sources;
    if (listaNoPrincipal(g)) {
        sources.main = lista(g.principal);
    } else {
        linha_.abreEm(consultas_.query(QLatin1String(g.principal)));
        principal_ = std::make_unique<report::MemoryPipeline>(linha_.campos);
        principal_->addRow(linha_.valores);
        principal_->name = QStringLiteral("ppDBPipeline_") + QLatin1String(g.principal);
        sources.main = principal_.get();
        sources.analitico = lista(g.analitico);
        sources.enderecadas = lista(g.enderecadas);
    }
    relatorio_ = builder ? builder(layout_, sources) : buildLayout(layout_, sources);
    relatorio_->deviceType = report::DeviceType::Screen;
    relatorio_->allowPrintToFile = true;
    if (listaNoPrincipal(g))
        consultas_.openMain();
    else
        // As the analytic report's detail does, for this row only.
        relatorio_->detail().beforePrint = [this](report::Band &band) {
            abreListasDaLinha(band.report(), layout_, true, consultas_.run.f.chkAgruparEnderecadas, consultas_);
        };
}

Est03EtiquetasDaLinha::~Est03EtiquetasDaLinha()
{
    if (relatorio_)
        relatorio_->releasePipelines();
}

db::Query &Est03EtiquetasDaLinha::consultaExportacao()
{
    const Est03Grouping &g = grouping(quebra_);
    if (listaNoPrincipal(g))
        return exportacao_.openMain();
    // The row is the main row of this analytic statement as of the report's.
    linha_.abreEm(exportacao_.query(QLatin1String(g.principal)));
    return exportacao_.openDetail(QLatin1String(g.analitico));
}

QString Est03EtiquetasDaLinha::descricao() const
{
    // What keys a row beyond its product: its groups, its date, SIF, chamber.
    QStringList chaves;
    for (const auto &g : relatorio_->groups())
        chaves << g->breakField;
    chaves << QStringLiteral("DATA_PRODUCAO") << QStringLiteral("CODIGO_SIF") << QStringLiteral("DESCRICAO_CAMARA");
    return linha_.descricao(chaves);
}

} // namespace novra::est03
