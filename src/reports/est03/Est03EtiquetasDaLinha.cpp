#include "Est03EtiquetasDaLinha.h"

#include "Est03Sql.h"

#include "platform/report/Band.h"
#include "platform/report/Elements.h"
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
    analitico_ = g.analitico ? QString::fromUtf8(g.analitico) : QString();
    enderecadas_ = g.enderecadas ? QString::fromUtf8(g.enderecadas) : QString();
    const auto lista = [this](const QString &nome) -> report::DataPipeline * {
        if (nome.isEmpty())
            return nullptr;
        listas_.push_back(
            std::make_unique<report::QueryPipeline>(consultas_.query(nome), QStringLiteral("ppDBPipeline_") + nome));
        return listas_.back().get();
    };
    Est03LayoutSources sources;
    const QString principal = QString::fromUtf8(g.principal);
    if (listaNoPrincipal(g)) {
        sources.main = lista(principal);
    } else {
        linha_.abreEm(consultas_.query(principal));
        principal_ = std::make_unique<report::MemoryPipeline>(linha_.campos);
        principal_->addRow(linha_.valores);
        principal_->name = QStringLiteral("ppDBPipeline_") + principal;
        sources.main = principal_.get();
        sources.analitico = lista(analitico_);
        sources.enderecadas = lista(enderecadas_);
        separa_ = consultas_.run.f.chkAgruparEnderecadas && !enderecadas_.isEmpty();
    }
    relatorio_ = builder ? builder(layout_, sources) : buildLayout(layout_, sources);
    relatorio_->deviceType = report::DeviceType::Screen;
    relatorio_->allowPrintToFile = true;
    if (listaNoPrincipal(g))
        consultas_.openMain();
    else
        relatorio_->detail().beforePrint = [this](report::Band &band) { abreListas(band); };
}

Est03EtiquetasDaLinha::~Est03EtiquetasDaLinha()
{
    if (relatorio_)
        relatorio_->releasePipelines();
}

// As the analytic report's detail does, for this row only.
void Est03EtiquetasDaLinha::abreListas(report::Band &detalhe)
{
    const report::Report &r = detalhe.report();
    const Est03LayoutNames &names = layoutNames(layout_);
    if (auto *e = r.findElement(names.analyticList))
        e->visible = true;
    consultas_.openDetail(analitico_);
    if (names.addressedList.isEmpty())
        return;
    if (auto *e = r.findElement(names.addressedList))
        e->visible = separa_;
    if (separa_)
        consultas_.openDetail(enderecadas_);
    // The product layouts keep their lists' own titles.
    const bool titulado = layout_ != Est03Layout::Produto && layout_ != Est03Layout::LoteSeparacao;
    if (auto *t = r.find<report::Label>(names.analyticTitle); t && titulado)
        t->caption = separa_ ? QStringLiteral("Não Endereçadas") : QStringLiteral("Etiquetas");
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
