#pragma once
// The groupings of the EST03 panel (cmbQuebra), one row each: the statements
// a run opens, the layout it prints and the few places where a grouping
// departs from the others. Nothing else in the report compares a grouping's
// index: it asks its row.
#include "reports/est03/Est03Layout.h"

#include <QList>
#include <QString>

namespace novra::est03 {

// What splits the product statement's rows beyond the production day: it
// binds AGRUPA_VALIDADE / AGRUPA_SIF and P_QUEBRA_SIF, orders by validity,
// and shows the matching column and title.
enum class Est03Divisao { Nenhuma, Validade, SIF };

// How a run ends when the main statement has no row; Nenhum: it prints the
// empty report.
enum class Est03SemDados { Nenhum, Aviso, Informacao };

struct Est03Grouping {
    int index;                    // cmbQuebra item
    const char *principal;        // main statement
    const char *analitico;        // label list of a main row; null: none
    const char *enderecadas;      // addressed label list; null: none
    Est03Layout layout;           // the layout printed ("Analítico" for the address grouping)
    Est03Layout layoutSintetico;  // the layout printed for "Sintético"
    const char *titulo;           // title before " (Sintético)"; null: the layout writes none
    // The driver binds the panel's values to the main statement by name;
    // false: its preparation binds every parameter itself.
    bool ligaPainel = true;
    // Carcasses only: the run is refused unless Tendal alone is checked, and
    // the statements have no parameter for the other classifications.
    bool somenteTendal = false;
    // The main statement is the product frame, which takes AGRUPA_SIF and AGRUPA_VALIDADE.
    bool quadroProduto = false;
    Est03Divisao divisao = Est03Divisao::Nenhuma;
    Est03SemDados semDados = Est03SemDados::Nenhum;
    const char *textoSemDados = nullptr;
    // The panel shows the chamber-address row and its address fields.
    bool painelEndereco = false;

    // The layout a run prints for the report type (rgTipoRelatorio: 0 Analítico).
    Est03Layout layoutPara(int tipoRelatorio) const { return tipoRelatorio == 0 ? layout : layoutSintetico; }
};

// Every grouping, by index.
const QList<Est03Grouping> &groupings();
// The row of a cmbQuebra index; nullptr outside the list.
const Est03Grouping *findGrouping(int index);
// The same, throwing std::invalid_argument outside the list.
const Est03Grouping &grouping(int index);
// The indexes whose main statement is that one ("Q_Produto": 4, 7, 8).
QList<int> groupingsOf(const QString &principal);
// The first grouping printed with that layout.
const Est03Grouping &groupingOf(Est03Layout layout);

} // namespace novra::est03
