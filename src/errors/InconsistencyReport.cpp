/*
 * Builds the inconsistency list's report layout in millimetres. The page header holds the title,
 * the company and period lines, and the column headings, separated by three rules. The detail band
 * has one line of fields per row, and its description memo stretches. The page footer shows the
 * system name, the print date and the page number. The caller supplies the data pipeline and owns
 * the returned report. The empty labels pplbEmpresa and pplbPeriodo are left for the caller to
 * fill before printing.
 */
#include "InconsistencyReport.h"

#include "platform/report/Elements.h"
#include "platform/report/LayoutHelpers.h"

namespace novra::errors {

using namespace report;

namespace {

// The width every rule spans; the title and the page number both end there (60 + 136.85 and 185 +
// 11.85 both make 196.85).
constexpr double kWidth = 196.85;   // A4 portrait less the side margins

} // namespace

std::unique_ptr<Report> buildInconsistencyReport(DataPipeline *pipeline)
{
    auto report = std::make_unique<Report>(QStringLiteral("Relatorio"));
    Report &r = *report;
    r.paper = PaperSize::A4;
    r.orientation = Orientation::Portrait;
    r.margins = Margins{6.35, 6.35, 6.35, 19.05};
    r.pipeline = pipeline;

    Band &h = r.pageHeader();
    h.heightMm = 30;
    addLabel(h, QStringLiteral("ppLabelTitulo"), QStringLiteral("Relação Inconsistências Contabilização"), QRectF(60, 0, 136.85, 7),
          arial(14, true), HAlign::Right);
    addRule(h, QStringLiteral("ppLine1"), 9, kWidth);
    addLabel(h, QStringLiteral("ppLabelEmpresa"), QStringLiteral("Empresa:"), QRectF(0, 11, 15, 4.5), arial(9, false, true));
    addLabel(h, QStringLiteral("pplbEmpresa"), QString(), QRectF(15.6, 11, 150, 4.5), arial(9));
    addLabel(h, QStringLiteral("ppLabelPeriodo"), QStringLiteral("Período:"), QRectF(0, 16, 15, 4.5), arial(9, false, true));
    addLabel(h, QStringLiteral("pplbPeriodo"), QString(), QRectF(15.6, 16, 150, 4.5), arial(9));
    addRule(h, QStringLiteral("ppLine2"), 22, kWidth);
    // Heading positions match the left edges of the detail fields below, except Chave, which sits
    // near the end of its right-aligned field (31.0 to 48.4).
    const struct { const char *name; const char *text; double x; } headings[] = {
        {"ppLabelHEmpresa", "Empresa", 0.8},  {"ppLabelHData", "Data", 13.2},         {"ppLabelHChave", "Chave", 40.2},
        {"ppLabelHEspecie", "Espécie", 49.5}, {"ppLabelHDocumento", "Documento", 86.5}, {"ppLabelHDescricao", "Descrição", 108.0},
    };
    for (const auto &hd : headings)
        addLabel(h, QLatin1String(hd.name), QString::fromUtf8(hd.text), QRectF(hd.x, 23, 30, 4), arial(8));
    addRule(h, QStringLiteral("ppLine3"), 27.5, kWidth);

    Band &d = r.detail();
    d.heightMm = 4.5;
    // Together with the memo's stretch, this lets a row grow past 4.5 mm when a description needs
    // more lines.
    d.dynamicHeight = true;
    addField(d, QStringLiteral("ppDBTextEmpresa"), QStringLiteral("CODIGO_EMPRESA"), QRectF(0.5, 0.3, 11.1, 4), arial(8), HAlign::Right);
    addField(d, QStringLiteral("ppDBTextData"), QStringLiteral("DATA"), QRectF(13.2, 0.3, 26, 4), arial(8)).displayFormat = QStringLiteral("dd/mm/yyyy");
    addField(d, QStringLiteral("ppDBTextChave"), QStringLiteral("CHAVE"), QRectF(31.0, 0.3, 17.4, 4), arial(8), HAlign::Right);
    addField(d, QStringLiteral("ppDBTextEspecie"), QStringLiteral("ESPECIE"), QRectF(49.2, 0.3, 36.8, 4), arial(8));
    addField(d, QStringLiteral("ppDBTextDocumento"), QStringLiteral("DOCUMENTO"), QRectF(86.5, 0.3, 21, 4), arial(8));
    auto &memo = d.add<Memo>(QStringLiteral("ppDBMemoDescricao"), QRectF(108.0, 0.3, 85.5, 4));
    // The memo prints the full DESCRICAO_ERRO column, not the 250-character DESCRICAO that the
    // grid shows.
    memo.dataField = QStringLiteral("DESCRICAO_ERRO");
    memo.font = arial(8);
    memo.stretch = true;

    Band &f = r.pageFooter();
    f.heightMm = 7;
    addRule(f, QStringLiteral("ppLineRodape"), 0.5, kWidth);
    addLabel(f, QStringLiteral("ppLabelSistema"), QStringLiteral("NOVRA - Contabilização"), QRectF(0, 2, 80, 4.5), arial(9));
    addLabel(f, QStringLiteral("ppLabelEmissao"), QStringLiteral("Emissão:"), QRectF(138.4, 2, 14, 4.5), arial(9));
    auto &when = f.add<SystemVariable>(QStringLiteral("ppSystemVariableData"), QRectF(152.4, 2, 17.7, 4.5));
    when.variable = SystemVariableKind::PrintDate;
    when.font = arial(9);
    addLabel(f, QStringLiteral("ppLabelPag"), QStringLiteral("Pag.:"), QRectF(176, 2, 9, 4.5), arial(9));
    // Right-aligned in a box ending at kWidth, so the page number lines up with the title and the
    // rules.
    auto &page = f.add<SystemVariable>(QStringLiteral("ppSystemVariablePagina"), QRectF(185, 2, 11.85, 4.5));
    page.variable = SystemVariableKind::PageNumber;
    page.font = arial(9);
    page.align = HAlign::Right;
    return report;
}

} // namespace novra::errors
