#pragma once
// Lookup dialog in which the user marks several grid rows (Ctrl/Shift with
// click or arrows) and gets the result column of each. Created by its
// caller for one Open and released afterwards.
#include "LookupDialog.h"
#include "LookupStyles.h"

#include <optional>

namespace novra::lookup {

class TF_PesquisaMultiplaSelecao5 : public LookupDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaMultiplaSelecao5(QWidget *parent = nullptr);

    // The result column of the marked rows in row order (empty when none is
    // marked), or none when cancelled. Database errors reach the caller.
    std::optional<QStringList> Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                    pgStyleMultiplaSelecao Style, const QString &OrderField);

    QToolButton *B_SelecionarTudo = nullptr;

    void B_LocalizaClick();
    void Localizar1Click();
    void B_SelecionarTudoClick();
    void DBGrid1DblClick() { B_OKClick(); }
    void DBGrid1TitleClick(int gridColumn) { titleClicked(gridColumn); }

protected:
    void searchClicked() override { B_LocalizaClick(); }
    void panelSearchTriggered() override { Localizar1Click(); }
    void formShow() override { focusByTag(); }
};

} // namespace novra::lookup
