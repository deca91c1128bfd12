#pragma once
// The label lists a layout's detail band prints under each main row, as the
// report and the labels of one synthetic row both print them: the analytic
// list shows and opens for the row when the run is analytic; with the
// addressed labels split off, the addressed list shows and opens too and
// the analytic list is titled "Não Endereçadas" (otherwise "Etiquetas").
// The product layouts keep their lists' own titles; the chamber layout has
// one list only.
#include "reports/est03/Est03Layout.h"

namespace novra::report {
class Report;
}

namespace novra::est03 {

class Est03Consultas;

// For a layout with label lists; its elements missing are a fault of the
// layout (std::logic_error).
void abreListasDaLinha(const report::Report &r, Est03Layout layout, bool analitico, bool separaEnderecadas,
                       Est03Consultas &consultas);

} // namespace novra::est03
