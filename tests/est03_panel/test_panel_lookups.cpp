// Every lookup of the EST03 panel, opened by its button or by F3 in its
// field: the rows offered, their headings, the operator and order, where
// the result goes, whether the focus moves to the field first, and that
// codes taken from other fields reach the statement as bound integers.
#include "PanelFixture.h"
#include "reports/est03/F_REstoqueGeral_PainelControles.h"

#include "lookup/F_PesquisaGlobal5.h"
#include "lookup/F_PesquisaGlobal5Report.h"
#include "lookup/F_PesquisaMultiplaSelecao5.h"
#include "lookup/LookupGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

using namespace est03_panel;
using namespace novra::lookup;
using novra::est03::PanelProbe;

namespace {

// Returns the combo box's entries in index order, so a comparison with the expected headings also
// checks their order.
QStringList comboItems(QComboBox *c)
{
    QStringList items;
    for (int i = 0; i < c->count(); ++i)
        items << c->itemText(i);
    return items;
}

// Reads column `col` of the grid's model as strings, top row first; a model with no rows gives an
// empty list.
QStringList column(QAbstractItemView *grid, int col)
{
    QStringList values;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        values << grid->model()->index(r, col).data().toString();
    return values;
}

// What a dialog showed when it opened.
struct Seen {
    QStringList headings;
    QString op;
    QStringList codes;
    // The column right after the code column. It is used for the contract descriptions with their
    // fixed rows, and for the lot dialog's date.
    QStringList second;
    // Kept so a test can check that each bound parameter name appears in the statement as a
    // ":name" placeholder.
    QString sql;
    std::map<QString, int> bound;   // parameters of the statement besides the search value
};

// Must run while the dialog is still open, from inside the whenModal handler. `codeColumn` is 0
// for the single and multiple selection dialogs and 1 for the report dialog, whose grid has the
// code one column further right.
Seen look(LookupDialog *dlg, int codeColumn)
{
    Seen s;
    s.headings = comboItems(dlg->ComboBox1);
    s.op = dlg->ComboBox2->currentText();
    s.codes = column(dlg->grid(), codeColumn);
    s.second = column(dlg->grid(), codeColumn + 1);
    s.sql = dlg->query().sqlText();
    // Every parameter except the search value is collected, whatever the case of its name. Names
    // are lowercased, so expected maps use keys such as "codigo_empresa". Values are read as
    // 32-bit integers, so the map compares the bound numbers, e.g. company "2" gives
    // {"codigo_empresa", 2}.
    for (const novra::db::Param &p : dlg->query().params())
        if (p.name.compare(QLatin1String("VALOR_PESQUISA"), Qt::CaseInsensitive) != 0)
            s.bound[p.name.toLower()] = p.value.toInt32();
    return s;
}

class PanelLookups : public PanelFixture {
protected:
    // Opens a lookup by clicking its button or pressing F3 in its field, and
    // picks row `row` with the keyboard (-1 cancels).
    Seen pickSingle(QWidget *trigger, int row)
    {
        // Filled by the handler inside the dialog and returned after press() comes back, so it
        // holds what the dialog showed before the pick or cancel.
        Seen seen;
        // The handler is installed before press(), because the modal dialog opens from within
        // press() and can only be answered from inside its own event loop.
        QPointer<QTimer> wait = whenModal(F_PesquisaGlobal5, [&](QWidget *) {
            // Taken before any key is sent, so headings, operator and rows are those the dialog
            // opened with.
            seen = look(F_PesquisaGlobal5, 0);
            LookupGrid *g = F_PesquisaGlobal5->grid();
            if (row < 0) {
                QTest::keyClick(g, Qt::Key_Escape);
                return;
            }
            // The grid needs the focus for the Return key to pick the row that goToRow made
            // current.
            g->setFocus();
            g->goToRow(row);
            QTest::keyClick(g, Qt::Key_Return);
        });
        press(trigger);
        // If the timer is already gone, the QPointer gives null and the delete does nothing.
        // Otherwise this stops a handler that never fired from answering a later dialog.
        delete wait.data();
        return seen;
    }

    void press(QWidget *trigger)
    {
        // Tool buttons get a mouse click and any other widget gets F3, so one case table can mix
        // buttons and fields. settle() then lets the exit handling and focus changes finish before
        // anything is checked.
        if (auto *b = qobject_cast<QToolButton *>(trigger))
            QTest::mouseClick(b, Qt::LeftButton);
        else
            QTest::keyClick(trigger, Qt::Key_F3);
        settle();
    }
};

} // namespace

TEST_F(PanelLookups, SingleSelectionLookupsOfferTheirRowsAndFillTheField)
{
    // Company 1 and a checked mix box are set first: the mix field's exit handling writes its
    // description only with the box checked.
    TF_REstoqueGeral &f = openForm();
    typeInto(f.edt_empresa, QStringLiteral("1"));
    tab(f.edt_empresa);
    f.ckbMixProduto->setChecked(true);

    struct Case {
        QWidget *trigger;
        QStringList headings;
        const char *op;
        QStringList codes;        // result column, top to bottom
        int row;
        QLineEdit *field;
        const char *text;
        QLabel *label;
        const char *description;
        bool focusesField;
    };
    // The cases share one form and run in order. The conservation type 2 picked by btnConservacao
    // is why the product list that follows holds only 0 and 1002.
    const Case cases[] = {
        {f.btn_empresa, {"Código Empresa", "Razão Social"}, "Iniciado", {"1", "2", "4"}, 1,
         f.edt_empresa, "2", f.Label4, "Frigorífico Filial Ltda", false},
        {f.edt_empresa, {"Código Empresa", "Razão Social"}, "Iniciado", {"1", "2", "4"}, 0,
         f.edt_empresa, "1", f.Label4, "Frigorífico Matriz Ltda", false},
        {f.b_Linha, {"Código", "Linha"}, "Iniciado", {"0", "20", "10", "30"}, 2,
         f.edLinha, "10", f.lblLinha, "Bovinos Resfriados", true},
        {f.edLinha, {"Código", "Linha"}, "Iniciado", {"0", "20", "10", "30"}, 0,
         f.edLinha, "0", f.lblLinha, "<Todas>", true},
        {f.b_Camara, {"Código", "Câmara", "Número Câmara"}, "Iniciado", {"0", "-1", "5", "6", "7"}, 1,
         f.edCamara, "-1", f.lblCamara, "<Sem Câmara>", true},
        {f.edCamara, {"Código", "Câmara", "Número Câmara"}, "Iniciado", {"0", "-1", "5", "6", "7"}, 3,
         f.edCamara, "6", f.lblCamara, "Câmara Seis", true},
        {f.b_Contrato, {"Id", "Ordem venda", "Número ref."}, "Iniciado", {"0", "-1", "500"}, 2,
         f.edContrato, "500", f.lblContrato,
         "Contrato Exportação Hong Kong - cortes traseiros resfriados embalados a vácuo", true},
        {f.btnConservacao, {"Código", "Descrição"}, "Contendo", {"1", "2"}, 1,
         f.edtConservacao, "2", f.txtConservacao, "Congelado", true},
        {f.SpeedButton1, {"Código Produto", "Descrição"}, "Iniciado", {"0", "1002"}, 1,
         f.EdtProduto, "1002", f.Label8, "Picanha Congelada", false},   // conservation 2 only
        {f.btnMixProduto, {"Código", "Descrição"}, "Iniciado", {"1", "2"}, 1,
         f.edtMixProduto, "2", f.txtMixProduto, "Mix Exportação", false},
        {f.edtMixProduto, {"Código", "Descrição"}, "Iniciado", {"1", "2"}, 0,
         f.edtMixProduto, "1", f.txtMixProduto, "Mix Churrasco", false},
    };
    for (const Case &c : cases) {
        // Each case starts from the days field, so `before` is a known widget. For an F3 case the
        // field itself then takes the focus, making `before` that field.
        focusOn(f.EdtDiasEstoqueIni);
        if (!qobject_cast<QToolButton *>(c.trigger))
            focusOn(c.trigger);
        QWidget *before = f.focusWidget();
        // A label preset to "(antes)" proves the expected description was written during this case
        // and not left from an earlier one.
        c.label->setText(QStringLiteral("(antes)"));
        const Seen seen = pickSingle(c.trigger, c.row);
        const std::string what = c.trigger->objectName().toStdString();
        EXPECT_EQ(seen.headings, c.headings) << what;
        EXPECT_EQ(seen.op, QString::fromUtf8(c.op)) << what;
        EXPECT_EQ(seen.codes, c.codes) << what;
        EXPECT_EQ(c.field->text(), QString::fromUtf8(c.text)) << what;
        // The field's exit handling ran at once.
        EXPECT_EQ(c.label->text(), QString::fromUtf8(c.description)) << what;
        // The field itself, or the widget focused before the lookup. For example, b_Linha with row
        // 2 writes "10" and "Bovinos Resfriados" and moves the focus to edLinha, while btn_empresa
        // leaves it on the days field.
        EXPECT_EQ(f.focusWidget(), c.focusesField ? static_cast<QWidget *>(c.field) : before) << what;
    }
    // Picking company 2 above ran its whole exit handling: default warehouse and lot panel.
    EXPECT_TRUE(messages_.isEmpty());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PanelLookups, CodesFromOtherFieldsRestrictTheRowsAsBoundIntegers)
{
    TF_REstoqueGeral &f = openForm();
    struct Case {
        const char *empresa, *linha, *conservacao;
        QWidget *trigger;
        QStringList codes;
        std::map<QString, int> bound;
    };
    // Each case cancels its lookup, so only the rows and the bound codes matter. Company "2"
    // narrows contracts to 0, -1 and 501, while company "0" binds 0 and lists every contract.
    const Case cases[] = {
        {"2", "0", "0", f.b_Contrato, {"0", "-1", "501"}, {{"codigo_empresa", 2}}},
        {"0", "0", "0", f.b_Contrato, {"0", "-1", "500", "501"}, {{"codigo_empresa", 0}}},
        {"0", "10", "0", f.SpeedButton1, {"0", "1001"}, {{"codigo_linha", 10}, {"id_tipo_conservacao", 0}}},
        {"0", "0", "1", f.SpeedButton1, {"0", "1001", "2001"}, {{"codigo_linha", 0}, {"id_tipo_conservacao", 1}}},
        {"0", "20", "1", f.EdtProduto, {"0"}, {{"codigo_linha", 20}, {"id_tipo_conservacao", 1}}},
    };
    for (const Case &c : cases) {
        // Company, line and conservation are typed and left in that order, so each field's exit
        // handling runs before the lookup reads their codes.
        for (const auto &[field, value] : {std::pair{f.edt_empresa, c.empresa}, std::pair{f.edLinha, c.linha},
                                           std::pair{f.edtConservacao, c.conservacao}}) {
            typeInto(field, QString::fromUtf8(value));
            tab(field);
        }
        if (!qobject_cast<QToolButton *>(c.trigger))
            focusOn(c.trigger);
        const Seen seen = pickSingle(c.trigger, -1);
        const std::string what = c.trigger->objectName().toStdString() + " " + c.empresa + "/" + c.linha + "/" + c.conservacao;
        EXPECT_EQ(seen.codes, c.codes) << what;
        EXPECT_EQ(seen.bound, c.bound) << what;
        // The values were already compared through `bound`; this loop checks only that each name
        // is used as a placeholder in the statement.
        for (const auto &[name, value] : c.bound) {
            EXPECT_TRUE(seen.sql.contains(QLatin1Char(':') + name, Qt::CaseInsensitive)) << what;
            Q_UNUSED(value);
        }
    }
    // The contract descriptions are cut to 55 characters in the list.
    typeInto(f.edt_empresa, QStringLiteral("1"));
    tab(f.edt_empresa);
    const Seen seen = pickSingle(f.b_Contrato, -1);
    // The two fixed rows are expected with two leading spaces and one leading space; the third row
    // is the 500 contract's description cut short.
    ASSERT_EQ(seen.second.size(), 3);
    EXPECT_EQ(seen.second.at(0), QStringLiteral("  <Todos>"));
    EXPECT_EQ(seen.second.at(1), QStringLiteral(" <Sem Contrato>"));
    EXPECT_EQ(seen.second.at(2), QStringLiteral("Contrato Exportação Hong Kong - cortes traseiros resfri"));
    // A cancelled lookup changes nothing.
    EXPECT_EQ(f.edContrato->text(), QStringLiteral("0"));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PanelLookups, AButtonThatMovesTheFocusValidatesTheFieldBeingLeft)
{
    TF_REstoqueGeral &f = openForm();
    typeInto(f.edLinha, QStringLiteral("20"));   // typed, not left yet
    // edLinha was typed into but not left. Pressing b_Camara moves the focus to edCamara, and that
    // runs edLinha's exit handling first.
    pickSingle(f.b_Camara, -1);
    EXPECT_EQ(f.lblLinha->text(), QStringLiteral("Bovinos Congelados"));
    EXPECT_EQ(f.focusWidget(), f.edCamara);

    // A company button leaves the focus where it was.
    typeInto(f.edtConservacao, QStringLiteral("2"));
    // btn_empresa does not move the focus, so edtConservacao's exit handling does not run and its
    // description is not updated to the one for "2".
    pickSingle(f.btn_empresa, -1);
    EXPECT_EQ(f.txtConservacao->text(), QStringLiteral("<Todos>"));
    EXPECT_EQ(f.focusWidget(), f.edtConservacao);
}

TEST_F(PanelLookups, F3InTheMixFieldRunsItsLookupEvenWithTheButtonDisabled)
{
    TF_REstoqueGeral &f = openForm();
    // The button is disabled on opening, yet F3 in the field still opens the lookup; row 1 writes
    // "2".
    ASSERT_FALSE(f.btnMixProduto->isEnabled());
    focusOn(f.edtMixProduto);
    const Seen seen = pickSingle(f.edtMixProduto, 1);
    EXPECT_EQ(seen.codes, (QStringList{"1", "2"}));
    EXPECT_EQ(f.edtMixProduto->text(), QStringLiteral("2"));
    // The exit handling acts only with the box checked.
    EXPECT_EQ(f.txtMixProduto->text(), QString());
}

TEST_F(PanelLookups, WarehouseDialogListsTheCompanysActiveWarehouses)
{
    TF_REstoqueGeral &f = openForm();
    struct Case {
        QWidget *trigger;
        int pick;                 // -1 cancels
        QStringList codes;
        const char *text;
        const char *descricao;
    };
    const Case cases[] = {
        // Company "0": the active warehouses of every company.
        {f.b_almoxarifado, 1, {"11", "12", "21"}, "12", "Câmaras Matriz"},
        {f.Edt_Almoxarifado, -1, {"11", "12", "21"}, "0", "<Todos>"},
    };
    for (const Case &c : cases) {
        Seen seen;
        // The warehouse lookup uses the report dialog, with the code in column 1 and its
        // active-only panel visible.
        QPointer<QTimer> wait = whenModal(F_PesquisaGlobal5Report, [&](QWidget *) {
            seen = look(F_PesquisaGlobal5Report, 1);
            EXPECT_TRUE(F_PesquisaGlobal5Report->pnlAtivo->isVisible());
            LookupGrid *g = F_PesquisaGlobal5Report->grid();
            if (c.pick < 0) {
                QTest::keyClick(g, Qt::Key_Escape);
                return;
            }
            g->setFocus();
            g->goToRow(c.pick);
            QTest::keyClick(g, Qt::Key_Return);
        });
        if (!qobject_cast<QToolButton *>(c.trigger))
            focusOn(c.trigger);
        press(c.trigger);
        delete wait.data();
        EXPECT_EQ(seen.codes, c.codes);
        EXPECT_EQ(seen.headings, (QStringList{"Código", "Descrição"}));
        // Company "0" is bound as 0, and the list then holds the active warehouses of all
        // companies: 11, 12 and 21.
        EXPECT_EQ(seen.bound, (std::map<QString, int>{{"codigo_empresa", 0}}));
        EXPECT_EQ(f.Edt_Almoxarifado->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(f.lbl_AlmoxarifadoDescricao->text(), QString::fromUtf8(c.descricao));
    }
    // Company 1: its own active warehouses only.
    typeInto(f.edt_empresa, QStringLiteral("1"));
    tab(f.edt_empresa);
    Seen seen;
    QPointer<QTimer> wait = whenModal(F_PesquisaGlobal5Report, [&](QWidget *) {
        seen = look(F_PesquisaGlobal5Report, 1);
        QTest::keyClick(F_PesquisaGlobal5Report->grid(), Qt::Key_Escape);
    });
    press(f.b_almoxarifado);
    delete wait.data();
    EXPECT_EQ(seen.codes, (QStringList{"11", "12"}));
    EXPECT_EQ(seen.bound, (std::map<QString, int>{{"codigo_empresa", 1}}));
    // Company 2 has one active warehouse: the dialog closes with it at once.
    typeInto(f.edt_empresa, QStringLiteral("2"));
    tab(f.edt_empresa);
    typeInto(f.Edt_Almoxarifado, QStringLiteral("0"));
    // No whenModal handler is installed here: with a single row the lookup completes without
    // anyone answering a dialog.
    QTest::keyClick(f.Edt_Almoxarifado, Qt::Key_F3);
    settle();
    EXPECT_EQ(f.Edt_Almoxarifado->text(), QStringLiteral("21"));
    EXPECT_EQ(f.lbl_AlmoxarifadoDescricao->text(), QStringLiteral("Expedição Filial"));
    EXPECT_TRUE(messages_.isEmpty());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PanelLookups, AddressDialogIsRestrictedByWarehouseAndChamber)
{
    TF_REstoqueGeral &f = openForm();
    typeInto(f.Edt_Almoxarifado, QStringLiteral("0"));
    tab(f.Edt_Almoxarifado);
    typeInto(f.edCamara, QStringLiteral("5"));
    tab(f.edCamara);
    // Grouping 14 makes the single address field visible, since chamber 5 has no structure; the
    // assertion stops the test if it is not shown.
    f.cmbQuebra->setCurrentIndex(14);
    settle();
    ASSERT_TRUE(f.Edt_Endereco->isVisible());

    struct Case {
        const char *almoxarifado, *camara;
        QStringList codes;
        int pick;
        const char *descricao;
        const char *id;
    };
    // Warehouse 0 with chamber 0 lists address 101 twice, once for chamber 5 and once for chamber
    // 7. The hidden id (32, 41, 42) tells the picked rows apart.
    const Case cases[] = {
        {"0", "5", {"101", "102"}, 1, "Rua A 02", "32"},
        {"12", "0", {"101", "702"}, 0, "Rua Z 01", "41"},
        {"0", "0", {"101", "102", "101", "702"}, 3, "Rua Z 02", "42"},
    };
    for (const Case &c : cases) {
        typeInto(f.Edt_Almoxarifado, QString::fromUtf8(c.almoxarifado));
        tab(f.Edt_Almoxarifado);
        typeInto(f.edCamara, QString::fromUtf8(c.camara));
        tab(f.edCamara);
        focusOn(f.lblCamara);   // leave the chamber field for nothing that takes the focus
        Seen seen;
        QPointer<QTimer> wait = whenModal(F_PesquisaGlobal5Report, [&](QWidget *) {
            seen = look(F_PesquisaGlobal5Report, 1);
            LookupGrid *g = F_PesquisaGlobal5Report->grid();
            g->setFocus();
            g->goToRow(c.pick);
            QTest::keyClick(g, Qt::Key_Return);
        });
        press(f.SpB_Endereco);
        delete wait.data();
        const std::string what = std::string(c.almoxarifado) + "/" + c.camara;
        EXPECT_EQ(seen.codes, c.codes) << what;
        // The expected values are the typed strings converted to integers, e.g. "12" becomes
        // codigo_almoxarifado 12 and "0" becomes codigo_camara 0.
        EXPECT_EQ(seen.bound, (std::map<QString, int>{{"codigo_almoxarifado", QString::fromUtf8(c.almoxarifado).toInt()},
                                                      {"codigo_camara", QString::fromUtf8(c.camara).toInt()}}))
            << what;
        EXPECT_EQ(f.Lbl_Endereco->text(), QString::fromUtf8(c.descricao)) << what;
        EXPECT_EQ(PanelProbe::idEndereco(f), QString::fromUtf8(c.id)) << what;
        // Every pick ends with the focus in the address field.
        EXPECT_EQ(f.focusWidget(), f.Edt_Endereco) << what;
    }
    EXPECT_TRUE(messages_.isEmpty());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PanelLookups, LotsAndMovementKindsAreAppendedToTheirMemos)
{
    TF_REstoqueGeral &f = openForm();
    struct Case {
        QWidget *trigger;
        QPlainTextEdit *memo;
        const char *empresa;
        bool selectAll;           // false cancels
        QStringList headings;
        QStringList codes;
        const char *memoAfter;
    };
    // The memo is never cleared between cases, so the expected text builds up. A cancel leaves it
    // as it was, and company "5" appends lot 90 after the four earlier lines.
    const Case cases[] = {
        // Company "0" reads the session's company 1; the latest lot first.
        {f.btnLoteAbate, f.memoLoteAbate, "0", true, {"Número Lote", "Data Abate", "Sequência"}, {"78", "77"}, "78\n77"},
        // Picked twice, they appear twice.
        {f.memoLoteAbate, f.memoLoteAbate, "0", true, {"Número Lote", "Data Abate", "Sequência"}, {"78", "77"},
         "78\n77\n78\n77"},
        {f.btnLoteAbate, f.memoLoteAbate, "0", false, {"Número Lote", "Data Abate", "Sequência"}, {"78", "77"},
         "78\n77\n78\n77"},
        {f.btnLoteAbate, f.memoLoteAbate, "5", true, {"Número Lote", "Data Abate", "Sequência"}, {"90"},
         "78\n77\n78\n77\n90"},
        {f.btnEspecieMovimento, f.edtEspecieMovimento, "0", true, {"Espécie", "Descrição"}, {"PRD", "TRF", "VEN"},
         "PRD\nTRF\nVEN"},
        {f.edtEspecieMovimento, f.edtEspecieMovimento, "0", false, {"Espécie", "Descrição"}, {"PRD", "TRF", "VEN"},
         "PRD\nTRF\nVEN"},
    };
    for (const Case &c : cases) {
        typeInto(f.edt_empresa, QString::fromUtf8(c.empresa));
        tab(f.edt_empresa);
        if (!qobject_cast<QToolButton *>(c.trigger))
            focusOn(c.trigger);
        Seen seen;
        QString dateShown;
        // A null dialog pointer lets the handler accept any modal widget; the cast then checks
        // that it is the multiple selection dialog.
        QPointer<QTimer> wait = whenModal(nullptr, [&](QWidget *w) {
            auto *dlg = qobject_cast<TF_PesquisaMultiplaSelecao5 *>(w);
            // A failed ASSERT returns only from the lambda and not from the test, so press() still
            // returns.
            ASSERT_NE(dlg, nullptr);
            seen = look(dlg, 0);
            // Only the lot dialog has three headings, and its date is read from the first row's
            // second column.
            if (seen.headings.size() == 3)
                dateShown = seen.second.value(0);
            if (c.selectAll) {
                QTest::mouseClick(dlg->B_SelecionarTudo, Qt::LeftButton);
                QTest::mouseClick(dlg->B_OK, Qt::LeftButton);
            } else {
                QTest::mouseClick(dlg->B_Cancela, Qt::LeftButton);
            }
        });
        press(c.trigger);
        delete wait.data();
        const std::string what = c.trigger->objectName().toStdString() + " " + c.empresa;
        EXPECT_EQ(seen.headings, c.headings) << what;
        EXPECT_EQ(seen.op, QStringLiteral("Contendo")) << what;
        EXPECT_EQ(seen.codes, c.codes) << what;
        EXPECT_EQ(c.memo->toPlainText(), QString::fromUtf8(c.memoAfter)) << what;
        // The focus ends in the memo in every case, whether the lookup came from a button or from
        // F3.
        EXPECT_EQ(f.focusWidget(), c.memo) << what;
        if (!dateShown.isEmpty()) {
            // Either of two dates is accepted for the first lot row.
            EXPECT_TRUE(dateShown == QStringLiteral("24/11/2026") || dateShown == QStringLiteral("01/12/2026")) << what;
        }
    }
    // The dialogs of one use are gone.
    EXPECT_TRUE(f.findChildren<TF_PesquisaMultiplaSelecao5 *>().isEmpty());

    // A disabled movement-kind button does nothing, also from F3.
    f.btnEspecieMovimento->setEnabled(false);
    int opened = 0;
    // Any dialog that does open is counted and rejected at once, so the test can end and report
    // the count.
    QPointer<QTimer> wait = whenModal(nullptr, [&](QWidget *w) {
        ++opened;
        static_cast<QDialog *>(w)->reject();
    });
    focusOn(f.edtEspecieMovimento);
    QTest::keyClick(f.edtEspecieMovimento, Qt::Key_F3);
    settle();
    delete wait.data();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(f.edtEspecieMovimento->toPlainText(), QStringLiteral("PRD\nTRF\nVEN"));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
}
