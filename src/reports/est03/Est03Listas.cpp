/*
 * Shows or hides a layout's label-list sub-reports for the current row and opens the detail
 * statement of each list that shows. The grouping gives the statement names and layoutNames gives
 * the element names. The analytic list follows analitico alone. The addressed list exists only
 * when the grouping names one, and shows only when both flags are true.
 */
#include "Est03Listas.h"

#include "Est03Consultas.h"
#include "Est03Grouping.h"

#include "platform/report/Elements.h"

#include <stdexcept>

namespace novra::est03 {

namespace {

// Looks up a layout element by name and type, turning its absence into a logic_error that names
// the report and the element.
template <class T>
T &daLista(const report::Report &r, const QString &name)
{
    if (T *e = r.find<T>(name))
        return *e;
    throw std::logic_error(("EST03 layout " + r.name + " has no list element " + name).toStdString());
}

} // namespace

void abreListasDaLinha(const report::Report &r, Est03Layout layout, bool analitico, bool separaEnderecadas,
                       Est03Consultas &consultas)
{
    const Est03Grouping &g = groupingOf(layout);
    const Est03LayoutNames &names = layoutNames(layout);
    // Thrown before anything changes, so no list is half set.
    if (!g.analitico)
        throw std::logic_error("EST03 layout without label lists");

    daLista<report::Element>(r, names.analyticList).visible = analitico;
    if (analitico)
        consultas.openDetail(QLatin1String(g.analitico));
    // Groupings without an addressed list stop here and keep their title.
    if (!g.enderecadas)
        return;

    const bool enderecadas = separaEnderecadas && analitico;
    daLista<report::Element>(r, names.addressedList).visible = enderecadas;
    if (enderecadas)
        consultas.openDetail(QLatin1String(g.enderecadas));
    // Product and separation-lot layouts keep their designed titles; every other layout's analytic
    // title follows the split.
    if (layout != Est03Layout::Produto && layout != Est03Layout::LoteSeparacao)
        daLista<report::Label>(r, names.analyticTitle).caption =
            enderecadas ? QStringLiteral("Não Endereçadas") : QStringLiteral("Etiquetas");
}

} // namespace novra::est03
