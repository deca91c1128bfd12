// The EST03 reports and their band handlers. Every layout's header writes
// the filter summary, logo and title on each page; its detail re-opens the
// label lists for each main row. One row per layout says how its handlers
// differ.
#include "F_REstoqueGeral.h"
#include "F_REstoqueGeral_PainelControles.h"
#include "Est03Consultas.h"
#include "Est03Grouping.h"
#include "Est03Listas.h"
#include "Est03Run.h"

#include "dbutil/ServerQueries.h"
#include "platform/report/Elements.h"
#include "platform/report/QueryPipeline.h"
#include "platform/report/Report.h"

#include <stdexcept>

namespace novra::est03 {

using report::Band;
using report::Report;

// One row of kBandas ties an EST03 layout to its band handler names, to the kind of header it
// prints and to the name of its main pipeline. In the code shown, only the null test on
// detailHandler is read from the two handler names.
struct Est03Bandas {
    // This value picks the branch of step 5 in headerBeforePrint. Estoque titles the page from the
    // layout's grouping. Produto arranges the product columns and titles from the run's grouping.
    // CamaraEndereco writes the company, the address and the database user.
    enum class Cabecalho { Estoque, Produto, CamaraEndereco };
    // This is the key bandasDe searches for. Rows are scanned in order and the first row that
    // matches wins.
    Est03Layout layout;
    const char *headerHandler;      // name of the page header's handler
    const char *detailHandler;      // name of the detail band's handler; null: none
    Cabecalho cabecalho;
    // Relatorio keys pipelines_ by this name. Two rows with the same name would therefore share
    // one QueryPipeline.
    const char *pipeline;           // the main statement's; those of the label lists are named after their statements
};

namespace {

using C = Est03Bandas::Cabecalho;

// The statements and the title are the grouping's (Est03Grouping).
const Est03Bandas kBandas[] = {
    {Est03Layout::Linha, "ppHeaderBand2BeforePrint", "ppDetailBand2BeforePrint", C::Estoque,
     "ppDBPipeline_Linha"},
    {Est03Layout::Contrato, "ppHeaderBand1BeforePrint", "ppDetailBand1BeforePrint", C::Estoque,
     "ppDBPipeline_Contrato"},
    {Est03Layout::Data, "ppHeaderBand4BeforePrint", "ppDetailBand4BeforePrint", C::Estoque,
     "ppDBPipeline_Data"},
    {Est03Layout::DataEmbalagem, "ppHeaderBand14BeforePrint", "ppDetailBand35BeforePrint", C::Estoque,
     "ppDBPipeline_DataEmbalagem"},
    {Est03Layout::Produto, "ppHeaderBand6BeforePrint", "ppDetailBand15BeforePrint", C::Produto,
     "ppDBPipeline_Produto"},
    {Est03Layout::Camara, "ppHeaderBand3BeforePrint", "ppDetailBand3BeforePrint", C::Estoque,
     "ppDBPipeline_Camara"},
    {Est03Layout::Rastreabilidade, "ppHeaderBand5BeforePrint", "ppDetailBand5BeforePrint", C::Estoque,
     "ppDBPipeline_Rastreabilidade"},
    {Est03Layout::Grupo, "ppHeaderBand7BeforePrint", "ppDetailBand18BeforePrint", C::Estoque,
     "ppDBPipeline_Grupo"},
    {Est03Layout::TipoConservacao, "ppHeaderBand8BeforePrint", "ppDetailBand21BeforePrint", C::Estoque,
     "ppDBPipeline_TipoConservacao"},
    {Est03Layout::LinhaAbate, "ppHeaderBand9BeforePrint", "ppDetailBand24BeforePrint", C::Estoque,
     "ppDBPipeline_LinhaAbate"},
    {Est03Layout::Nomenclatura, "ppHeaderBand10BeforePrint", "ppDetailBand27BeforePrint", C::Estoque,
     "ppDBPipeline_Nomenclatura"},
    {Est03Layout::LoteSeparacao, "ppHeaderBand11BeforePrint", "ppDetailBand30BeforePrint", C::Estoque,
     "ppDBPipeline_LoteSeparacao"},
    {Est03Layout::CamaraEnderecoSintetico, "ppHeaderBand12BeforePrint", nullptr, C::CamaraEndereco,
     "ppDBPipelineCamaraEnderecoSintetico"},
    {Est03Layout::CamaraEnderecoAnalitico, "ppHeaderBand13BeforePrint", nullptr, C::CamaraEndereco,
     "ppDBPipelineCamaraEnderecoAnalitico"},
    {Est03Layout::Almoxarifado, "ppHeaderBand15BeforePrint", "ppDetailBand38BeforePrint", C::Estoque,
     "ppDBPipelineAlmoxarifado"},
};

// Looks a layout up by a linear scan of kBandas. A new Est03Layout value needs a row here before
// Relatorio or wireBands can use it.
const Est03Bandas &bandasDe(Est03Layout layout)
{
    for (const Est03Bandas &b : kBandas)
        if (b.layout == layout)
            return b;
    // Reached only when no row matches. The caller's report is then neither built nor wired.
    throw std::invalid_argument("EST03 layout without band handlers");
}

// An element the handlers write; a layout without it is a fault of the layout.
template <class T>
T &elemento(const Report &r, const QString &name)
{
    // A missing element is turned into a logic_error that names the report and the element, so a
    // handler never writes through a null pointer.
    if (T *e = r.find<T>(name))
        return *e;
    throw std::logic_error(("EST03 layout " + r.name + " has no element " + name).toStdString());
}

// Changes visibility only. Text, if any, is written separately through escreve.
void exibe(const Report &r, const QString &name, bool visible)
{
    elemento<report::Element>(r, name).visible = visible;
}

// Only a Label (its caption) or a Memo (its text) can take a string. A header name that points at
// any other kind of element throws at print time.
void escreve(const Report &r, const QString &name, const QString &text)
{
    auto &e = elemento<report::Element>(r, name);
    if (auto *label = dynamic_cast<report::Label *>(&e))
        label->caption = text;
    else if (auto *memo = dynamic_cast<report::Memo *>(&e))
        memo->text = text;
    else
        throw std::logic_error(("EST03 element " + name + " takes no text").toStdString());
}

constexpr double kMmPorPolegada = 25.4;

void posiciona(const Report &r, const QString &name, double polegadas)
{
    auto &e = elemento<report::Element>(r, name);
    // moveLeft shifts the rect, so the element keeps its width.
    e.rect.moveLeft(polegadas * kMmPorPolegada);
}

} // namespace

// Must be set before the first call to Relatorio, which throws otherwise. Reports already cached
// in relatorios_ keep what the earlier builder made.
void TF_REstoqueGeral::setLayoutBuilder(LayoutBuilder builder)
{
    layoutBuilder_ = std::move(builder);
}

// Builds the report for a layout once and caches it in relatorios_. Later runs reuse the same
// Report together with its wired handlers and pipelines.
Report &TF_REstoqueGeral::Relatorio(Est03Layout layout)
{
    // operator[] leaves an empty slot if a step below throws. The next call then sees the slot
    // empty and tries the build again.
    auto &slot = relatorios_[layout];
    if (slot)
        return *slot;
    const Est03Bandas &b = bandasDe(layout);
    const Est03Grouping &g = groupingOf(layout);
    Est03Consultas &consultas = Consultas();
    // A null statement yields no pipeline. Because pipelines are cached by name, a label-list
    // statement shared by several layouts gets a single QueryPipeline.
    const auto pipeline = [&](const char *query, const QString &name) -> report::QueryPipeline * {
        if (!query)
            return nullptr;
        auto &p = pipelines_[name];
        if (!p)
            p = std::make_unique<report::QueryPipeline>(consultas.query(QLatin1String(query)), name);
        return p.get();
    };
    Est03LayoutSources sources;
    sources.main = pipeline(g.principal, QLatin1String(b.pipeline));
    if (g.analitico)
        sources.analitico = pipeline(g.analitico, QStringLiteral("ppDBPipeline_") + QLatin1String(g.analitico));
    if (g.enderecadas)
        sources.enderecadas = pipeline(g.enderecadas, QStringLiteral("ppDBPipeline_") + QLatin1String(g.enderecadas));
    // Checked only after the pipelines exist, so a missing builder still leaves them cached in
    // pipelines_.
    if (!layoutBuilder_)
        throw std::logic_error("EST03 layouts are not available");
    std::unique_ptr<Report> r = layoutBuilder_(layout, sources);
    // Wiring happens before the report is cached, so every cached report already carries its
    // handlers.
    wireBands(layout, *r);
    slot = std::move(r);
    return *slot;
}

// Replaces the beforePrint of the header band, and, when the row names a detail handler, of the
// detail band. The band names come from layoutNames. EtiquetasDaLinha also calls this on its own
// report and then puts back its own detail handler.
void TF_REstoqueGeral::wireBands(Est03Layout layout, Report &r)
{
    const Est03Bandas &b = bandasDe(layout);
    const Est03LayoutNames &names = layoutNames(layout);
    const auto banda = [&r](const QString &name) -> Band & {
        if (Band *band = r.findBand(name))
            return *band;
        throw std::logic_error(("EST03 layout " + r.name + " has no band " + name).toStdString());
    };
    // b refers into kBandas, a namespace-level array that lasts for the whole program, so
    // capturing it by reference keeps it valid for every later page.
    banda(names.headerBand).beforePrint = [this, &b](Band &band) { headerBeforePrint(b, band); };
    // Both CamaraEndereco rows have no detail handler, so their detail band keeps whatever
    // beforePrint it already had.
    if (b.detailHandler)
        banda(names.detailBand).beforePrint = [this, &b](Band &band) { detailBeforePrint(b, band); };
}

// ppHeaderBand1BeforePrint and its kin: everything they echo is the run's.
void TF_REstoqueGeral::headerBeforePrint(const Est03Bandas &b, Band &band)
{
    namespace h = header;
    // Everything below comes from Consultas().run, the panel as read by the last
    // Imprime_Visualiza. Edits made to the panel after that do not show here.
    const Report &r = band.report();
    const Est03Run &run = Consultas().run;
    const Est03Filtros &f = run.f;
    const Est03Cabecalho &c = run.cabecalho;

    // 1. The logo (and the database user), read once per run: every page
    // shows the same.
    if (!logoLido_) {
        // Imprime_Visualiza clears logoLido_ before each preview or print. So the first header
        // page of each run reloads the logo and forgets the cached database user.
        logoLido_ = true;
        logo_ = U_NOVRA::LogotipoEmpresa();
        usuarioBanco_.reset();
    }
    // With no company logo the image is cleared, not left with the previous picture.
    elemento<report::Image>(r, h::Logo).picture = logo_ ? *logo_ : QImage();

    // 2. The filter summary.
    const auto par = [](const QString &codigo, const QString &descricao) { return codigo + QStringLiteral(" - ") + descricao; };
    // par joins a code and its description. For example, "12" and "FRIO" give "12 - FRIO", and an
    // empty code still gives " - FRIO".
    escreve(r, h::Camara, par(f.edCamara, c.camara));
    escreve(r, h::Contrato, par(f.edContrato, c.contrato));
    escreve(r, h::Produto, par(f.EdtProduto, c.produto));
    escreve(r, h::Linha, par(f.edLinha, c.linha));
    escreve(r, h::TipoConservacao, par(f.edtConservacao, c.conservacao));
    escreve(r, h::Almoxarifado, par(f.Edt_Almoxarifado, c.almoxarifado));
    // For example, "0" and "30" give "0 à 30".
    escreve(r, h::DiasEstoque, f.EdtDiasEstoqueIni + QStringLiteral(" à ") + f.EdtDiasEstoqueFim);
    escreve(r, h::SIF, run.e.cabecalhoSIF);
    escreve(r, h::EspecieMovimento, run.e.cabecalhoEspecieMovimento);
    // Caption and value are shown only when the mix filter was on. The text is written in either
    // case.
    exibe(r, h::MixProdutoCaption, c.mixProduto);
    exibe(r, h::MixProduto, c.mixProduto);
    escreve(r, h::MixProduto, run.e.cabecalhoMixProduto);
    exibe(r, h::DataBaseCaption, c.dataBase);
    exibe(r, h::DataBase, c.dataBase);
    escreve(r, h::DataBase, c.dataBaseTexto);

    // 3
    elemento<report::CheckBox>(r, h::CamarasDisponiveis).checked = f.chkListarSomenteCaixasDisponivel;
    // blockedProductionEcho maps the group's index to whether to show the echo and what caption to
    // use. When the echo is shown, the check box is both visible and checked.
    const BlockedEcho bloqueada = blockedProductionEcho(f.grpbxProducaoBloqueada);
    auto &bloqueadaCheck = elemento<report::CheckBox>(r, h::ProducaoBloqueadaCheck);
    auto &bloqueadaLabel = elemento<report::Label>(r, h::ProducaoBloqueada);
    bloqueadaCheck.visible = bloqueada.shown;
    bloqueadaCheck.checked = bloqueada.shown;
    bloqueadaLabel.visible = bloqueada.shown;
    bloqueadaLabel.caption = bloqueada.caption;

    // 4. A production period or a base date replaces "Estoque em:".
    const bool periodo = f.Chk_Periodo;
    exibe(r, h::ProducaoCaption, periodo);
    exibe(r, h::Producao, periodo);
    escreve(r, h::Producao, c.inicialTexto + QStringLiteral(" a ") + c.finalTexto);
    // A period and a base date can both be shown at once. "Estoque em:" appears only when neither
    // of them applies.
    const bool estoqueEm = !periodo && !c.dataBase;
    exibe(r, h::EstoqueEmCaption, estoqueEm);
    exibe(r, h::EstoqueEm, estoqueEm);

    // 5. Title, and the layout's own differences.
    const bool sintetico = !run.analitico();
    const auto titulo = [&](const QString &base) {
        escreve(r, h::Titulo, base + (sintetico ? QStringLiteral(" (Sintético)") : QStringLiteral(" (Analítico)")));
    };
    switch (b.cabecalho) {
    case Est03Bandas::Cabecalho::Estoque:
        titulo(QString::fromUtf8(groupingOf(b.layout).titulo));
        break;
    case Est03Bandas::Cabecalho::Produto:
        // The three product groupings share the layout; each has its title.
        arrangeProductColumns(band.report());
        titulo(QString::fromUtf8(run.grouping().titulo));
        break;
    case Est03Bandas::Cabecalho::CamaraEndereco: {
        // For example, company code "1" with description "MATRIZ" gives "( 1 ) - MATRIZ".
        escreve(r, h::Empresa, QStringLiteral("( ") + f.edt_empresa + QStringLiteral(" )") + QStringLiteral(" - ") +
                                   c.empresa);
        QString endereco;
        if (f.Pnl_EstruturaEndereco) {
            const auto parte = [](const QString &texto, const char *todos) {
                return texto.trimmed().isEmpty() ? QString::fromUtf8(todos) : texto;
            };
            endereco = QStringLiteral("Rua: ") + parte(f.Edt_CamaraRua, " <Todas> ") + QStringLiteral(" ") +
                       QStringLiteral("Coluna: ") + parte(f.Edt_CamaraColuna, " <Todas> ") + QStringLiteral(" ") +
                       QStringLiteral("Nível: ") + parte(f.Edt_CamaraNivel, " <Todos> ") + QStringLiteral(" ") +
                       QStringLiteral("Apto: ") + parte(f.Edt_CamaraApto, " <Todos> ");
        } else {
            endereco = par(f.Edt_Endereco, c.endereco);
        }
        escreve(r, h::Endereco, endereco);
        // Fetched at most once per run, since step 1 resets it when the logo is reread.
        if (!usuarioBanco_)
            usuarioBanco_ = U_NOVRA::UsuarioBanco();
        escreve(r, h::UsuarioBanco, *usuarioBanco_);
        break;
    }
    }

    // 6
    const bool embalagem = f.chk_dataEmbalagem;
    // The range text is written even when hidden, as with the other optional echoes.
    exibe(r, h::EmbalagemCaption, embalagem);
    exibe(r, h::Embalagem, embalagem);
    escreve(r, h::Embalagem, c.embalagemInicioTexto + QStringLiteral(" a ") + c.embalagemFimTexto);
}

// The product layout's columns by what splits the rows: validity, SIF or neither.
void TF_REstoqueGeral::arrangeProductColumns(Report &r)
{
    namespace p = produto;
    // The run's grouping decides the division, not the combo box as it stands now.
    const Est03Divisao divisao = Consultas().run.grouping().divisao;
    const bool validade = divisao == Est03Divisao::Validade, sif = divisao == Est03Divisao::SIF;
    // The SIF pair shows only for a SIF division and the validity pair only for a Validade
    // division. Any other division hides both pairs.
    for (const QString &name : {p::SIFCaption, p::SIF})
        exibe(r, name, sif);
    for (const QString &name : {p::ValidadeCaption, p::Validade})
        exibe(r, name, validade);
    struct Posicoes {
        double par, diasProducaoCaption, diasProducao, diasValidadeCaption, diasValidade;
    };
    // Positions are in inches for each division. Without a division, par is 0 and is never
    // applied, and the days columns start further left (4.1287 against 4.9826) to fill the gap.
    const Posicoes pos = validade ? Posicoes{4.1458, 4.9826, 5.2639, 5.902, 6.184}
                         : sif    ? Posicoes{4.1353, 4.7158, 4.9972, 5.6359, 5.9172}
                                  : Posicoes{0, 4.1287, 4.4126, 4.9976, 5.2788};
    // Only the pair that is shown gets moved.
    if (validade) {
        posiciona(r, p::ValidadeCaption, pos.par);
        posiciona(r, p::Validade, pos.par);
    } else if (sif) {
        posiciona(r, p::SIFCaption, pos.par);
        posiciona(r, p::SIF, pos.par);
    }
    posiciona(r, p::DiasProducaoCaption, pos.diasProducaoCaption);
    posiciona(r, p::DiasProducao, pos.diasProducao);
    posiciona(r, p::DiasValidadeCaption, pos.diasValidadeCaption);
    posiciona(r, p::DiasValidade, pos.diasValidade);
}

// ppDetailBand1BeforePrint and its kin, once per main row.
void TF_REstoqueGeral::detailBeforePrint(const Est03Bandas &b, Band &band)
{
    // Runs before each main row prints. It reopens that row's label lists through
    // abreListasDaLinha, passing the run's analytic flag and its choice to group addressed labels.
    Est03Consultas &consultas = Consultas();
    const Est03Run &run = consultas.run;
    abreListasDaLinha(band.report(), b.layout, run.analitico(), run.f.chkAgruparEnderecadas, consultas);
}

} // namespace novra::est03
