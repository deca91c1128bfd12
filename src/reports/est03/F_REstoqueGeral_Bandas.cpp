// The EST03 reports and their band handlers. Every layout's header writes
// the filter summary, logo and title on each page; its detail re-opens the
// label lists for each main row. One row per layout says how its handlers
// differ.
#include "F_REstoqueGeral.h"
#include "F_REstoqueGeral_PainelControles.h"
#include "Est03Consultas.h"

#include "dbutil/ServerQueries.h"
#include "forms/controls/DateEdit.h"
#include "platform/report/Elements.h"
#include "platform/report/QueryPipeline.h"
#include "platform/report/Report.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <stdexcept>

namespace novra::est03 {

using report::Band;
using report::Report;

struct Est03Bandas {
    enum class Cabecalho { Estoque, Produto, CamaraEndereco };
    enum class Detalhe { Nenhum, Completo, SemEnderecadas, SemTitulo };
    Est03Layout layout;
    const char *headerHandler;      // name of the page header's handler
    const char *detailHandler;      // name of the detail band's handler; null: none
    const char *titulo;             // before " (Sintético)" / " (Analítico)"; null: no title switch
    Cabecalho cabecalho;
    Detalhe detalhe;
    const char *principal, *pipeline;
    const char *analitico, *enderecadas;   // label-list queries; null: none
};

namespace {

using C = Est03Bandas::Cabecalho;
using D = Est03Bandas::Detalhe;

const Est03Bandas kBandas[] = {
    {Est03Layout::Linha, "ppHeaderBand2BeforePrint", "ppDetailBand2BeforePrint", "Estoque Físico por Linha de Produto",
     C::Estoque, D::Completo, "Q_Linha", "ppDBPipeline_Linha", "Q_LinhaAna", "Q_LinhaAnaEnderecadas"},
    {Est03Layout::Contrato, "ppHeaderBand1BeforePrint", "ppDetailBand1BeforePrint", "Estoque Físico por Contrato",
     C::Estoque, D::Completo, "Q_Contrato", "ppDBPipeline_Contrato", "Q_ContratoAna", "Q_ContratoAnaEnderecadas"},
    {Est03Layout::Data, "ppHeaderBand4BeforePrint", "ppDetailBand4BeforePrint", "Estoque Físico por Data de Produção",
     C::Estoque, D::Completo, "Q_Data", "ppDBPipeline_Data", "Q_DataAna", "Q_DataAnaEnderecadas"},
    {Est03Layout::DataEmbalagem, "ppHeaderBand14BeforePrint", "ppDetailBand35BeforePrint",
     "Estoque Físico por Data de Embalagem / Produção", C::Estoque, D::Completo, "Q_DataEmbalagem",
     "ppDBPipeline_DataEmbalagem", "Q_DataEmbalagemAna", "Q_DataEmbalagemAnaEnderecadas"},
    {Est03Layout::Produto, "ppHeaderBand6BeforePrint", "ppDetailBand15BeforePrint", nullptr, C::Produto, D::SemTitulo,
     "Q_Produto", "ppDBPipeline_Produto", "Q_ProdutoAna", "Q_ProdutoAnaEnderecadas"},
    {Est03Layout::Camara, "ppHeaderBand3BeforePrint", "ppDetailBand3BeforePrint", "Estoque Físico por Câmara",
     C::Estoque, D::SemEnderecadas, "Q_Camara", "ppDBPipeline_Camara", "Q_CamaraAna", nullptr},
    {Est03Layout::Rastreabilidade, "ppHeaderBand5BeforePrint", "ppDetailBand5BeforePrint",
     "Estoque Físico por Código de Rastreabilidade", C::Estoque, D::Completo, "Q_Rastreabilidade",
     "ppDBPipeline_Rastreabilidade", "Q_RastreabilidadeAna", "Q_RastreabilidadeAnaEnderecadas"},
    {Est03Layout::Grupo, "ppHeaderBand7BeforePrint", "ppDetailBand18BeforePrint", "Estoque Físico por Família e Grupo",
     C::Estoque, D::Completo, "Q_Grupo", "ppDBPipeline_Grupo", "Q_GrupoAna", "Q_GrupoAnaEnderecadas"},
    {Est03Layout::TipoConservacao, "ppHeaderBand8BeforePrint", "ppDetailBand21BeforePrint",
     "Estoque Físico por Tipo Conservação", C::Estoque, D::Completo, "Q_TipoConservacao", "ppDBPipeline_TipoConservacao",
     "Q_TipoConservacaoAna", "Q_TipoConservacaoAnaEnderecadas"},
    {Est03Layout::LinhaAbate, "ppHeaderBand9BeforePrint", "ppDetailBand24BeforePrint",
     "Estoque Físico por Classificação Abate", C::Estoque, D::Completo, "qryLinhaAbate", "ppDBPipeline_LinhaAbate",
     "qryLinhaAbateAnalitico", "qryLinhaAbateAnaliticoEnd"},
    {Est03Layout::Nomenclatura, "ppHeaderBand10BeforePrint", "ppDetailBand27BeforePrint",
     "Estoque Físico por Nomenclatura e Linha Produto", C::Estoque, D::Completo, "Q_Nomenclatura",
     "ppDBPipeline_Nomenclatura", "Q_NomenclaturaAna", "Q_NomenclaturaAnaEnderecada"},
    {Est03Layout::LoteSeparacao, "ppHeaderBand11BeforePrint", "ppDetailBand30BeforePrint", "Lote Separação", C::Estoque,
     D::SemTitulo, "Q_LoteSeparacao", "ppDBPipeline_LoteSeparacao", "Q_LoteSeparacaoAna",
     "Q_LoteSeparacaoAnaEnderecadas"},
    {Est03Layout::CamaraEnderecoSintetico, "ppHeaderBand12BeforePrint", nullptr, nullptr, C::CamaraEndereco, D::Nenhum,
     "Q_CamaraEndereco", "ppDBPipelineCamaraEnderecoSintetico", nullptr, nullptr},
    {Est03Layout::CamaraEnderecoAnalitico, "ppHeaderBand13BeforePrint", nullptr, nullptr, C::CamaraEndereco, D::Nenhum,
     "Q_CamaraEndereco", "ppDBPipelineCamaraEnderecoAnalitico", nullptr, nullptr},
    {Est03Layout::Almoxarifado, "ppHeaderBand15BeforePrint", "ppDetailBand38BeforePrint",
     "Estoque Físico por Almoxarifado", C::Estoque, D::Completo, "Q_Almoxarifado", "ppDBPipelineAlmoxarifado",
     "Q_AlmoxarifadoAna", "Q_AlmoxarifadoAnaEnderecadas"},
};

const Est03Bandas &bandasDe(Est03Layout layout)
{
    for (const Est03Bandas &b : kBandas)
        if (b.layout == layout)
            return b;
    throw std::invalid_argument("EST03 layout without band handlers");
}

// An element the handlers write; a layout without it is a fault of the layout.
template <class T>
T &elemento(const Report &r, const QString &name)
{
    if (T *e = r.find<T>(name))
        return *e;
    throw std::logic_error(("EST03 layout " + r.name + " has no element " + name).toStdString());
}

void exibe(const Report &r, const QString &name, bool visible)
{
    elemento<report::Element>(r, name).visible = visible;
}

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
    e.rect.moveLeft(polegadas * kMmPorPolegada);
}

} // namespace

void TF_REstoqueGeral::setLayoutBuilder(LayoutBuilder builder)
{
    layoutBuilder_ = std::move(builder);
}

Report &TF_REstoqueGeral::Relatorio(Est03Layout layout)
{
    auto &slot = relatorios_[layout];
    if (slot)
        return *slot;
    const Est03Bandas &b = bandasDe(layout);
    Est03Consultas &consultas = Consultas();
    const auto pipeline = [&](const char *query, const QString &name) -> report::QueryPipeline * {
        if (!query)
            return nullptr;
        auto &p = pipelines_[name];
        if (!p)
            p = std::make_unique<report::QueryPipeline>(consultas.query(QLatin1String(query)), name);
        return p.get();
    };
    Est03LayoutSources sources;
    sources.main = pipeline(b.principal, QLatin1String(b.pipeline));
    if (b.analitico)
        sources.analitico = pipeline(b.analitico, QStringLiteral("ppDBPipeline_") + QLatin1String(b.analitico));
    if (b.enderecadas)
        sources.enderecadas = pipeline(b.enderecadas, QStringLiteral("ppDBPipeline_") + QLatin1String(b.enderecadas));
    if (!layoutBuilder_)
        throw std::logic_error("EST03 layouts are not available");
    std::unique_ptr<Report> r = layoutBuilder_(layout, sources);
    wireBands(layout, *r);
    slot = std::move(r);
    return *slot;
}

void TF_REstoqueGeral::wireBands(Est03Layout layout, Report &r)
{
    const Est03Bandas &b = bandasDe(layout);
    const Est03LayoutNames &names = layoutNames(layout);
    const auto banda = [&r](const QString &name) -> Band & {
        if (Band *band = r.findBand(name))
            return *band;
        throw std::logic_error(("EST03 layout " + r.name + " has no band " + name).toStdString());
    };
    banda(names.headerBand).beforePrint = [this, &b](Band &band) { headerBeforePrint(b, band); };
    if (b.detailHandler)
        banda(names.detailBand).beforePrint = [this, &b](Band &band) { detailBeforePrint(b, band); };
}

// ppHeaderBand1BeforePrint and its kin.
void TF_REstoqueGeral::headerBeforePrint(const Est03Bandas &b, Band &band)
{
    namespace h = header;
    const Report &r = band.report();

    // 1. The logo (and the database user), read once per run: every page
    // shows the same.
    if (!logoLido_) {
        logoLido_ = true;
        logo_ = U_NOVRA::LogotipoEmpresa();
        usuarioBanco_.reset();
    }
    elemento<report::Image>(r, h::Logo).picture = logo_ ? *logo_ : QImage();

    // 2. The filter summary.
    const auto par = [](const QString &codigo, const QString &descricao) { return codigo + QStringLiteral(" - ") + descricao; };
    escreve(r, h::Camara, par(edCamara->text(), lblCamara->text()));
    escreve(r, h::Contrato, par(edContrato->text(), lblContrato->text()));
    escreve(r, h::Produto, par(EdtProduto->text(), Label8->text()));
    escreve(r, h::Linha, par(edLinha->text(), lblLinha->text()));
    escreve(r, h::TipoConservacao, par(edtConservacao->text(), txtConservacao->text()));
    escreve(r, h::Almoxarifado, par(Edt_Almoxarifado->text(), lbl_AlmoxarifadoDescricao->text()));
    escreve(r, h::DiasEstoque, EdtDiasEstoqueIni->text() + QStringLiteral(" à ") + EdtDiasEstoqueFim->text());
    escreve(r, h::SIF, cabecalhoSIF);
    escreve(r, h::EspecieMovimento, cabecalhoEspecieMovimento);
    exibe(r, h::MixProdutoCaption, ckbMixProduto->isChecked());
    exibe(r, h::MixProduto, ckbMixProduto->isChecked());
    escreve(r, h::MixProduto, cabecalhoMixProduto);
    exibe(r, h::DataBaseCaption, ckbDataBase->isChecked());
    exibe(r, h::DataBase, ckbDataBase->isChecked());
    escreve(r, h::DataBase, edtDataBase->dateText());

    // 3
    elemento<report::CheckBox>(r, h::CamarasDisponiveis).checked = chkListarSomenteCaixasDisponivel->isChecked();
    ExibeFiltroProducaoBloqueada(elemento<report::CheckBox>(r, h::ProducaoBloqueadaCheck),
                                 elemento<report::Label>(r, h::ProducaoBloqueada));

    // 4. A production period or a base date replaces "Estoque em:".
    const bool periodo = Chk_Periodo->isChecked();
    exibe(r, h::ProducaoCaption, periodo);
    exibe(r, h::Producao, periodo);
    escreve(r, h::Producao, DT_Inicial->dateText() + QStringLiteral(" a ") + DT_Final->dateText());
    const bool estoqueEm = !periodo && !ckbDataBase->isChecked();
    exibe(r, h::EstoqueEmCaption, estoqueEm);
    exibe(r, h::EstoqueEm, estoqueEm);

    // 5. Title, and the layout's own differences.
    const bool sintetico = rgTipoRelatorio->itemIndex() != 0;
    const auto titulo = [&](const QString &base) {
        escreve(r, h::Titulo, base + (sintetico ? QStringLiteral(" (Sintético)") : QStringLiteral(" (Analítico)")));
    };
    switch (b.cabecalho) {
    case Est03Bandas::Cabecalho::Estoque:
        titulo(QString::fromUtf8(b.titulo));
        break;
    case Est03Bandas::Cabecalho::Produto:
        arrangeProductColumns(band.report());
        switch (cmbQuebra->currentIndex()) {
        case 7:
            titulo(QStringLiteral("Estoque Físico Produto, Data Produção e Validade"));
            break;
        case 8:
            titulo(QStringLiteral("Estoque Físico Produto, Data Produção e SIF"));
            break;
        default:
            titulo(QStringLiteral("Estoque Físico por Produto e Data de Produção"));
        }
        break;
    case Est03Bandas::Cabecalho::CamaraEndereco: {
        escreve(r, h::Empresa, QStringLiteral("( ") + edt_empresa->text() + QStringLiteral(" )") + QStringLiteral(" - ") +
                                   Label4->text());
        QString endereco;
        if (!Pnl_EstruturaEndereco->isHidden()) {
            const auto parte = [](const QLineEdit *e, const char *todos) {
                return e->text().trimmed().isEmpty() ? QString::fromUtf8(todos) : e->text();
            };
            endereco = QStringLiteral("Rua: ") + parte(Edt_CamaraRua, " <Todas> ") + QStringLiteral(" ") +
                       QStringLiteral("Coluna: ") + parte(Edt_CamaraColuna, " <Todas> ") + QStringLiteral(" ") +
                       QStringLiteral("Nível: ") + parte(Edt_CamaraNivel, " <Todos> ") + QStringLiteral(" ") +
                       QStringLiteral("Apto: ") + parte(Edt_CamaraApto, " <Todos> ");
        } else {
            endereco = par(Edt_Endereco->text(), Lbl_Endereco->text());
        }
        escreve(r, h::Endereco, endereco);
        if (!usuarioBanco_)
            usuarioBanco_ = U_NOVRA::UsuarioBanco();
        escreve(r, h::UsuarioBanco, *usuarioBanco_);
        break;
    }
    }

    // 6
    const bool embalagem = chk_dataEmbalagem->isChecked();
    exibe(r, h::EmbalagemCaption, embalagem);
    exibe(r, h::Embalagem, embalagem);
    escreve(r, h::Embalagem, DT_EmbalagemInicio->dateText() + QStringLiteral(" a ") + DT_EmbalagemFim->dateText());
}

// The product layout's columns by grouping: validity (7), SIF (8) or neither.
void TF_REstoqueGeral::arrangeProductColumns(Report &r)
{
    namespace p = produto;
    const int quebra = cmbQuebra->currentIndex();
    const bool validade = quebra == 7, sif = quebra == 8;
    for (const QString &name : {p::SIFCaption, p::SIF})
        exibe(r, name, sif);
    for (const QString &name : {p::ValidadeCaption, p::Validade})
        exibe(r, name, validade);
    struct Posicoes {
        double par, diasProducaoCaption, diasProducao, diasValidadeCaption, diasValidade;
    };
    const Posicoes pos = validade ? Posicoes{4.1458, 4.9826, 5.2639, 5.902, 6.184}
                         : sif    ? Posicoes{4.1353, 4.7158, 4.9972, 5.6359, 5.9172}
                                  : Posicoes{0, 4.1287, 4.4126, 4.9976, 5.2788};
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
    const Report &r = band.report();
    const Est03LayoutNames &names = layoutNames(b.layout);
    Est03Consultas &consultas = Consultas();

    // 1
    const bool analitico = rgTipoRelatorio->itemIndex() == 0;
    exibe(r, names.analyticList, analitico);
    if (analitico)
        consultas.openDetail(QLatin1String(b.analitico));
    if (b.detalhe == Est03Bandas::Detalhe::SemEnderecadas)
        return;

    // 2
    const bool enderecadas = chkAgruparEnderecadas->isChecked() && analitico;
    exibe(r, names.addressedList, enderecadas);

    // 3
    if (enderecadas)
        consultas.openDetail(QLatin1String(b.enderecadas));
    if (b.detalhe == Est03Bandas::Detalhe::Completo)
        escreve(r, names.analyticTitle, enderecadas ? QStringLiteral("Não Endereçadas") : QStringLiteral("Etiquetas"));
}

} // namespace novra::est03
