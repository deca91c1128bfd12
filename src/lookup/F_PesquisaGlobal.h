#pragma once
// The oldest single-selection lookup: the caller writes the statement of
// Query itself (with a parameter WordSearch when it allows searching) and
// sets ResultField and WordSearch before Open. Sorting rewrites the whole
// statement (OrdenaPorColuna). Singleton F_PesquisaGlobal.
#include "LookupDialog.h"

#include <vector>

class QRadioButton;

namespace novra::lookup {

class TF_PesquisaGlobal : public LookupDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget *parent = nullptr);

    int ResultField = 1;
    bool WordSearch = false;

    // The value of column ResultField of the chosen row, null when cancelled.
    novra::db::Variant Open();

    // Column `index` (1-based) of the row chosen at the last OK.
    novra::db::Variant GetResults(int index) const;

    // Title-click sort: toggles ascending/descending by the clicked column.
    void OrdenaPorColuna(int gridColumn);

    void B_PesquisaClick();
    void Pesquisar1Click();
    void Pesquisar2Click();

    QRadioButton *RadioConteudo = nullptr;
    QRadioButton *RadioIniciado = nullptr;
    QRadioButton *RadioFinalizado = nullptr;

protected:
    void searchClicked() override { B_PesquisaClick(); }
    void panelSearchTriggered() override { Pesquisar2Click(); }
    void titleClicked(int gridColumn) override { OrdenaPorColuna(gridColumn); }
    void formShow() override;
    bool searchButtonAlwaysEnabled() const override { return true; }

private:
    void bindWordSearch();
    std::vector<novra::db::Variant> results_;
};

extern TF_PesquisaGlobal *F_PesquisaGlobal;

} // namespace novra::lookup
