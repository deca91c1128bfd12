#pragma once
// Lookup dialog configured through a parameter record: filters active and
// inactive rows, paints inactive ones red, and optionally lets the user
// tick several rows in a check column bound to the statement column SEL.
// Returns a list of texts. Singleton F_PesquisaGlobal5Report.
#include "LookupDialog.h"
#include "LookupStyles.h"

#include <optional>

class QCheckBox;
class QFrame;

namespace novra::lookup {

struct TParametrosPesquisa {
    QString Sql;
    novra::db::Variant ResultField = novra::db::Variant::int32(1);
    novra::db::Variant DefaultField = novra::db::Variant::int32(2);
    novra::db::Variant DefaultOperator = novra::db::Variant::int32(3);
    QString nomeCampoAtivo;
    pgStyle Style = pgWordSearch;   // not read: the search panel is always shown
    bool utilizaMultiplasSelecao = false;
};

class TF_PesquisaGlobal5Report : public LookupDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget *parent = nullptr);

    TParametrosPesquisa parametrosPesquisa;
    void LimpaParametros();

    // The chosen values, or none when cancelled or when opening failed
    // (failures end it without a message).
    std::optional<QStringList> Open();

    // Grid columns: the check column, nine statement columns, the active flag.
    static constexpr int grdColunSelecionado = 0;
    static constexpr int grdAtivo = 10;
    static constexpr int gridColumns = 11;

    QFrame *pnlAtivo = nullptr;
    QCheckBox *chkAtivos = nullptr;
    QCheckBox *chkInativos = nullptr;
    QFrame *pnlMultiplasSelecao = nullptr;
    QToolButton *b_SelecionarTodos = nullptr;
    QToolButton *b_DesmarcarTodos = nullptr;
    QToolButton *b_InverterSelecao = nullptr;

    void B_LocalizaClick();
    void Localizar1Click();
    void chkAtivosClick() { B_LocalizaClick(); }
    void chkInativosClick() { B_LocalizaClick(); }
    void cxGrid1DBTableView1DblClick();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();

    // Text colour of a row that is not the focused one.
    QColor rowTextColour(int row) const;
    static QColor focusedRowBackground() { return QColor(10, 36, 106); }

protected:
    void searchClicked() override { B_LocalizaClick(); }
    void panelSearchTriggered() override { Localizar1Click(); }
    void gridDoubleClicked() override { cxGrid1DBTableView1DblClick(); }
    void formShow() override;

private:
    enum class Tick { All, None, Invert };
    void tickRows(Tick how);
    void MontaConsulta();
    QStringList collectResult();

    bool activeFilterShown_ = false;
    int selColumn_ = -1;       // statement column SEL, multi-selection only
};

extern TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report;

} // namespace novra::lookup
