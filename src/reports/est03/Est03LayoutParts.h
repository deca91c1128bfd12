#pragma once
// Pieces the EST03 layout builders share: formats, the page header with
// the filter summary, the page footer, group header lines and the label
// lists under a product row.
#include "Est03Layout.h"
#include "platform/report/ColumnTable.h"
#include "platform/report/LayoutHelpers.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace novra::est03::parts {

using namespace novra::report;

inline const QString kCount = QStringLiteral("#,0;-#,0");
inline const QString kWeight = QStringLiteral("#,0.000;-#,0.000");
inline const QString kAverage = QStringLiteral("#,0.00;-#,0.00");
inline const QString kDate = QStringLiteral("dd/mm/yyyy");
constexpr double kRow = 3.6;   // mm per printed line at 7 pt

FontStyle textFont();       // detail lines
FontStyle boldFont();       // captions, headings, totals

double printableWidth(const Report &r);

// A report with the paper, margins and the report name of the layout.
std::unique_ptr<Report> newReport(const QString &name, PaperSize paper, Orientation orientation, DataPipeline *pipeline);

// Which page header: the stock layouts' (company from the main row), or the
// chamber-address layouts' (company as text, address line, database user).
enum class HeaderKind { Estoque, CamaraEndereco };

// Builds the page header down to the filter summary; what the layout adds
// below it (column headings) goes from `y` on and follows `anchor`, the
// last stretching memo, with followAnchor.
struct HeaderArea {
    Band *band = nullptr;
    double y = 0;
    Element *anchor = nullptr;
    void followAnchor(std::size_t firstElement) const;   // elements added since then
    void close(double bottom) const;                     // final design height
};
HeaderArea buildPageHeader(Report &r, const QString &bandName, HeaderKind kind);

void buildPageFooter(Report &r);

// One line of a group header or footer: captions and fields left to right.
struct LineField {
    QString caption;   // a bold caption before the field; may be empty
    QString field;     // empty: the caption alone
    double width;      // of the field, mm
};
void addLine(Band &band, const QString &prefix, double y, const std::vector<LineField> &items);

// The summary band: a rule, the caption and the table's summary totals.
void addSummary(Report &r, const ColumnTable &table, const QString &caption);

// The two label lists under a product row.
enum class ListColumns { ProducaoEtiqueta, PesoN, PesoEtiqueta };
struct ListPlan {
    QString analyticName;        // sub-report names
    QString addressedName;       // empty: no addressed list
    QString analyticTitle;       // title label names
    QString addressedTitle;
    ListColumns columns = ListColumns::ProducaoEtiqueta;
};
enum class ListsAtStart { Shown, Hidden };
// Adds the lists at y on the detail band; returns the design bottom.
double addLabelLists(Band &detail, double y, const ListPlan &plan, const Est03LayoutSources &sources, ListsAtStart start);

// Column positions of the lists, from the paper's left edge.
inline const std::vector<double> kListColumnsMm = {6.35, 55.674, 104.999, 154.323};
constexpr double kListColumnWidthMm = 49.325;

} // namespace novra::est03::parts
