#pragma once
// Single-selection lookup dialog: wraps the caller's SELECT, lets the user
// search on one column and sort by a title click, returns one value of the
// chosen row. One instance per process (F_PesquisaGlobal5).
#include "LookupDialog.h"
#include "LookupStyles.h"

namespace novra::lookup {

class TF_PesquisaGlobal5 : public LookupDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget *parent = nullptr);

    // Returns the value of column ResultField (1-based) of the chosen row,
    // null when cancelled. Database errors while opening reach the caller.
    novra::db::Variant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                            pgStyle Style, const QString &OrderField);

    // Handlers, named as the form's events.
    void B_LocalizaClick();
    void Localizar1Click();
    void Pesquisar1Click();
    void DBGrid1TitleClick(int gridColumn) { titleClicked(gridColumn); }

protected:
    void searchClicked() override { B_LocalizaClick(); }
    void panelSearchTriggered() override { Localizar1Click(); }
    void formShow() override { focusByTag(); }
    void afterOpen() override;
};

extern TF_PesquisaGlobal5 *F_PesquisaGlobal5;

} // namespace novra::lookup
