// From a row of a synthetic EST03 preview to its labels: the preview's
// detail rows carry the main row (every field's value) as their link, and
// opening one shows Est03EtiquetasDaLinha under the run's header, titled
// with the row, in a preview opened from the synthetic one, which exports.
#include "F_REstoqueGeral.h"
#include "F_REstoqueGeral_PainelControles.h"
#include "Est03Consultas.h"
#include "Est03EtiquetasDaLinha.h"

#include "forms/F_Preview.h"
#include "platform/report/Band.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Elements.h"
#include "platform/report/PageModel.h"
#include "platform/report/Report.h"

#include <QLabel>

namespace novra::est03 {

using report::Band;
using report::Report;

namespace {

// The run's title, analytic, followed by the row; the header's handler
// writes its title on every page, or once.
void tituloDaLinha(const Report &r, const QString &linha)
{
    auto *l = r.find<report::Label>(header::Titulo);
    if (!l || l->caption.endsWith(linha))
        return;
    l->caption.replace(QStringLiteral("(Sintético)"), QStringLiteral("(Analítico)"));
    l->caption += QStringLiteral(" - ") + linha;
}

} // namespace

void TF_REstoqueGeral::preparePreview(forms::TF_Preview &preview, Report &report)
{
    // The run's grouping and type, not what the panel shows now.
    const Est03Run &run = Consultas().run;
    const int quebra = run.f.cmbQuebra;
    camposDaLinha_.clear();
    quebraDaLinha_ = -1;
    report.detail().linkKeys = nullptr;
    preview.drillRow = nullptr;
    const Est03Grouping *g = findGrouping(quebra);
    if (run.analitico() || !g || !report.pipeline)
        return;
    camposDaLinha_ = Consultas().query(QString::fromUtf8(g->principal)).fieldNames();
    quebraDaLinha_ = quebra;
    // Every field of the row: the label statements read the ones they key on.
    report.detail().linkKeys = [pipeline = report.pipeline, n = int(camposDaLinha_.size())](Band &) {
        std::vector<db::Variant> row;
        row.reserve(size_t(n));
        for (int i = 0; i < n; ++i)
            row.push_back(pipeline->value(i));
        return row;
    };
    preview.drillRow = [this](const report::RowLink &linha, forms::TF_Preview &origem) { EtiquetasDaLinha(linha, origem); };
}

void TF_REstoqueGeral::EtiquetasDaLinha(const report::RowLink &linha, forms::TF_Preview &origem)
{
    if (quebraDaLinha_ < 0 || linha.keys.size() != size_t(camposDaLinha_.size()))
        return;
    // The run's filters and state, as the synthetic report was made with them.
    Est03EtiquetasDaLinha etiquetas(quebraDaLinha_, Consultas().run, {camposDaLinha_, linha.keys}, layoutBuilder_);
    Report &r = etiquetas.relatorio();
    const QString descricao = etiquetas.descricao();
    // The run's band handlers, but the lists are the row's own.
    auto listas = std::move(r.detail().beforePrint);
    wireBands(etiquetas.layout(), r);
    r.detail().beforePrint = std::move(listas);
    // The run's header, titled with the row.
    if (Band *cabecalho = r.findBand(layoutNames(etiquetas.layout()).headerBand)) {
        cabecalho->beforePrint = [escreve = cabecalho->beforePrint, descricao](Band &band) {
            if (escreve)
                escreve(band);
            tituloDaLinha(band.report(), descricao);
        };
    }
    forms::TF_Preview preview(&origem);
    preview.setWindowTitle(QStringLiteral("Etiquetas desta linha - ") + cmbQuebra->itemText(quebraDaLinha_) + QStringLiteral(": ") +
                           descricao);
    // Every label of the row to a workbook, or the report as shown to PDF.
    preview.exportar = [this, &etiquetas, &r](forms::TF_Preview &) {
        exportar_relatorio(&etiquetas.consultaExportacao(), &r, 0);
    };
    preview.Execute(r);
}

} // namespace novra::est03
