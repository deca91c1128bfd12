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

constexpr int kCamaraEndereco = 14;

// The filters of the run, for an analytic run; grouping 14 also takes the
// row's product and chamber.
Est03Filtros filtrosDaLinha(int quebra, Est03Filtros f, const Est03LinhaMestre &linha)
{
    f.rgTipoRelatorio = 0;
    if (quebra == kCamaraEndereco) {
        f.EdtProduto = linha.valor(QStringLiteral("CODIGO_PRODUTO")).toString();
        f.edCamara = linha.valor(QStringLiteral("ID_CAMARA")).isNull()
                         ? QStringLiteral("-1")
                         : linha.valor(QStringLiteral("CODIGO_CAMARA")).toString();
    }
    return f;
}

} // namespace

Est03EtiquetasDaLinha::Est03EtiquetasDaLinha(int quebra, const Est03Filtros &filtros, const Est03Estado &estado,
                                             Est03LinhaMestre linha, const LayoutBuilder &builder)
    : quebra_(quebra), layout_(layoutFor(quebra, 0)), linha_(std::move(linha))
{
    consultas_.f = filtrosDaLinha(quebra, filtros, linha_);
    consultas_.f.cmbQuebra = quebra;
    consultas_.e = estado;
    for (const TemplateInfo &t : templates()) {
        if (!t.groupings.contains(quebra))
            continue;
        if (t.kind == QueryKind::Analitico)
            analitico_ = t.name;
        else if (t.kind == QueryKind::Enderecadas)
            enderecadas_ = t.name;
    }
    const auto lista = [this](const QString &nome) -> report::DataPipeline * {
        if (nome.isEmpty())
            return nullptr;
        listas_.push_back(
            std::make_unique<report::QueryPipeline>(consultas_.query(nome), QStringLiteral("ppDBPipeline_") + nome));
        return listas_.back().get();
    };
    Est03LayoutSources sources;
    const QString principal = Est03Consultas::mainOf(quebra);
    if (quebra == kCamaraEndereco) {
        sources.main = lista(principal);
    } else {
        linha_.abreEm(consultas_.query(principal));
        principal_ = std::make_unique<report::MemoryPipeline>(linha_.campos);
        principal_->addRow(linha_.valores);
        principal_->name = QStringLiteral("ppDBPipeline_") + principal;
        sources.main = principal_.get();
        sources.analitico = lista(analitico_);
        sources.enderecadas = lista(enderecadas_);
        separa_ = consultas_.f.chkAgruparEnderecadas && !enderecadas_.isEmpty();
    }
    relatorio_ = builder ? builder(layout_, sources) : buildLayout(layout_, sources);
    relatorio_->deviceType = report::DeviceType::Screen;
    relatorio_->allowPrintToFile = true;
    if (quebra == kCamaraEndereco)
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
