#pragma once
// Older single-selection lookup: like TF_PesquisaGlobal5 but its operator
// list starts with "Contendo", it keeps a ROWID column, never closes on a
// single row found and has no sort at opening. Singleton F_PesquisaGlobal2.
#include "LookupDialog.h"
#include "LookupStyles.h"

namespace novra::lookup {

class TF_PesquisaGlobal2 : public LookupDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget *parent = nullptr);

    novra::db::Variant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                            pgStyle Style);

    void B_PesquisaClick();
    void Localizar1Click() { B_PesquisaClick(); }
    void Pesquisar1Click();
    void DBGrid1TitleClick(int gridColumn) { titleClicked(gridColumn); }

protected:
    void searchClicked() override { B_PesquisaClick(); }
    void panelSearchTriggered() override { Localizar1Click(); }
    void formShow() override;
    bool searchButtonAlwaysEnabled() const override { return true; }
};

extern TF_PesquisaGlobal2 *F_PesquisaGlobal2;

} // namespace novra::lookup
