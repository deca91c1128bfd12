// The rules of the EST03 panel driven by keys and mouse: exit handling of
// every coded field, character filters, the classification cycle, the date
// and data-base boxes, company and warehouse, product and mix, the address
// panel of grouping 14 with the grouping check box, and bad input.
#include "PanelFixture.h"
#include "reports/est03/F_REstoqueGeral_PainelControles.h"

#include "forms/controls/DateEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

using namespace est03_panel;
using novra::est03::PanelProbe;

namespace {

class PanelRules : public PanelFixture {
protected:
    // Joins all recorded errors, one per line, for the failure output.
    QString errorsText() const { return errors_.join(QLatin1Char('\n')); }
};

} // namespace

TEST_F(PanelRules, LeavingACodedFieldNormalisesItAndWritesItsDescription)
{
    TF_REstoqueGeral &f = openForm();
    struct Case {
        QLineEdit *field;
        QLabel *label;
        const char *typed;
        const char *text;
        const char *description;
    };
    const Case cases[] = {
        {f.edLinha, f.lblLinha, "", "0", "<Todas>"},
        {f.edLinha, f.lblLinha, "20", "20", "Bovinos Congelados"},
        {f.edLinha, f.lblLinha, "99", "99", ""},                 // unknown: empty, no message
        {f.edCamara, f.lblCamara, "5", "5", "Câmara Cinco"},
        {f.edCamara, f.lblCamara, "-1", "-1", "<Sem Câmara>"},
        {f.edCamara, f.lblCamara, "-", "0", "<Todas>"},
        {f.edCamara, f.lblCamara, "", "0", "<Todas>"},
        {f.edCamara, f.lblCamara, "8", "8", ""},
        {f.edContrato, f.lblContrato, "500", "500",
         "Contrato Exportação Hong Kong - cortes traseiros resfriados embalados a vácuo"},
        {f.edContrato, f.lblContrato, "-1", "-1", " <Sem Contrato>"},
        {f.edContrato, f.lblContrato, "-", "0", "<Todos>"},
        {f.edContrato, f.lblContrato, "", "0", "<Todos>"},
        {f.edtConservacao, f.txtConservacao, "2", "2", "Congelado"},
        {f.edtConservacao, f.txtConservacao, "", "0", "<Todos>"},
        {f.edtConservacao, f.txtConservacao, "00", "00", "<Todos>"},   // the integer 0 counts as 0
        {f.edtConservacao, f.txtConservacao, "9", "9", ""},
        {f.edt_empresa, f.Label4, "2", "2", "Frigorífico Filial Ltda"},
        {f.edt_empresa, f.Label4, "", "0", "<Todas>"},
        // The product is looked up for the line and conservation type in their fields.
        {f.edLinha, f.lblLinha, "", "0", "<Todas>"},
        {f.edtConservacao, f.txtConservacao, "", "0", "<Todos>"},
        {f.EdtProduto, f.Label8, "1002", "1002", "Picanha Congelada"},
        {f.EdtProduto, f.Label8, "", "0", "<Todos>"},
    };
    for (const Case &c : cases) {
        c.label->setText(QStringLiteral("(antes)"));
        typeInto(c.field, QString::fromUtf8(c.typed));
        tab(c.field);
        const std::string what = c.field->objectName().toStdString() + " '" + c.typed + "'";
        EXPECT_EQ(c.field->text(), QString::fromUtf8(c.text)) << what;
        EXPECT_EQ(c.label->text(), QString::fromUtf8(c.description)) << what;
    }
    // Days in stock: empty becomes "0", the final one too (not its default 9999).
    for (QLineEdit *dias : {f.EdtDiasEstoqueIni, f.EdtDiasEstoqueFim}) {
        typeInto(dias, QString());
        tab(dias);
        EXPECT_EQ(dias->text(), QStringLiteral("0")) << dias->objectName().toStdString();
    }
    EXPECT_TRUE(messages_.isEmpty());
    EXPECT_TRUE(errors_.isEmpty()) << errorsText().toStdString();
}

TEST_F(PanelRules, CharacterFiltersDiscardWhatTheFieldDoesNotTake)
{
    TF_REstoqueGeral &f = openForm();
    struct Case {
        QLineEdit *field;
        const char *keys;
        const char *text;
    };
    // keyClicks after selectAll replaces the content key by key, so each filter sees every
    // character. For example, edContrato keeps only the digits of "5' or 1=1", giving "511".
    // edCamara keeps a "-" and edLinha drops it, while Edt_Endereco keeps "-" and drops ".".
    const Case cases[] = {
        {f.edLinha, "1a-2 ';", "12"},
        {f.edCamara, "-1x", "-1"},
        {f.edContrato, "5' or 1=1", "511"},
        {f.edtConservacao, "2b", "2"},
        {f.Edt_Endereco, "1.0-1", "10-1"},
        {f.EdtDiasEstoqueIni, "3 0", "30"},
        {f.EdtDiasEstoqueFim, "99e9", "999"},
        // No filter on company, warehouse and product.
        {f.edt_empresa, "1x", "1x"},
        {f.Edt_Almoxarifado, "a'b", "a'b"},
        {f.EdtProduto, "10z", "10z"},
    };
    for (const Case &c : cases) {
        focusOn(c.field);
        c.field->selectAll();
        QTest::keyClicks(c.field, QString::fromUtf8(c.keys));
        EXPECT_EQ(c.field->text(), QString::fromUtf8(c.text)) << c.field->objectName().toStdString();
    }
    // Backspace passes the filter.
    focusOn(f.edLinha);
    // end(false) puts the cursor after the last character without selecting, so Backspace removes
    // the "2" of "12".
    f.edLinha->end(false);
    QTest::keyClick(f.edLinha, Qt::Key_Backspace);
    EXPECT_EQ(f.edLinha->text(), QStringLiteral("1"));
}

TEST_F(PanelRules, ClassificationCycleKeepsOneBoxChecked)
{
    TF_REstoqueGeral &f = openForm();
    QCheckBox *const boxes[] = {f.chkTendal, f.chkDesossa, f.chkMiudos, f.chkSubProduto};
    struct Case {
        int only;         // the one box left checked
        int successor;    // checked again when it is unchecked
    };
    // Each case leaves only box `only` checked by unchecking the others, then unchecks that one
    // too. For example, {2, 3} leaves chkMiudos alone, and unchecking it checks chkSubProduto and
    // nothing else.
    const Case cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
    for (const Case &c : cases) {
        for (int i = 0; i < 4; ++i)
            boxes[i]->setChecked(true);
        for (int i = 0; i < 4; ++i)
            if (i != c.only)
                toggle(boxes[i]);
        toggle(boxes[c.only]);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(boxes[i]->isChecked(), i == c.successor) << "only " << c.only << ", box " << i;
    }
    // With two checked, unchecking one changes nothing else.
    toggle(f.chkMiudos);
    toggle(f.chkTendal);
    EXPECT_FALSE(f.chkTendal->isChecked());
    EXPECT_TRUE(f.chkMiudos->isChecked());
    EXPECT_FALSE(f.chkDesossa->isChecked());
}

TEST_F(PanelRules, DateBoxesEnableTheirDatesAndDataBaseSelectsNaoListar)
{
    TF_REstoqueGeral &f = openForm();
    toggle(f.Chk_Periodo);
    EXPECT_TRUE(f.DT_Inicial->isEnabled());
    EXPECT_TRUE(f.DT_Final->isEnabled());
    // The date set while enabled must survive the box being unchecked.
    f.DT_Inicial->setDateText(QStringLiteral("01/11/2026"));
    toggle(f.Chk_Periodo);
    EXPECT_FALSE(f.DT_Inicial->isEnabled());
    EXPECT_FALSE(f.DT_Final->isEnabled());
    EXPECT_EQ(f.DT_Inicial->dateText(), QStringLiteral("01/11/2026"));   // kept

    toggle(f.chk_dataEmbalagem);
    EXPECT_TRUE(f.DT_EmbalagemInicio->isEnabled());
    EXPECT_TRUE(f.DT_EmbalagemFim->isEnabled());
    toggle(f.chk_dataEmbalagem);
    EXPECT_FALSE(f.DT_EmbalagemFim->isEnabled());

    // Item 2 is chosen first, so the switch to item 1 caused by checking the data-base box can be
    // seen.
    clickItem(f.grpbxProducaoBloqueada, 2);
    toggle(f.ckbDataBase);
    EXPECT_TRUE(f.edtDataBase->isEnabled());
    EXPECT_EQ(f.grpbxProducaoBloqueada->itemIndex(), 1);   // "Não Listar"
    focusOn(f.edtDataBase);
    QTest::keyClicks(f.edtDataBase, QStringLiteral("30/11/2026"));
    EXPECT_EQ(f.edtDataBase->dateText(), QStringLiteral("30/11/2026"));
    toggle(f.ckbDataBase);
    EXPECT_FALSE(f.edtDataBase->isEnabled());
    // Unchecking empties the data-base date but leaves the blocked-production choice at item 1.
    EXPECT_TRUE(f.edtDataBase->isEmpty());
    EXPECT_EQ(f.grpbxProducaoBloqueada->itemIndex(), 1);   // not restored
}

TEST_F(PanelRules, LeavingTheCompanyReloadsItsDefaultWarehouseAndLotPanel)
{
    TF_REstoqueGeral &f = openForm();
    struct Case {
        const char *empresa;
        const char *almoxarifado;
        const char *descricao;
        bool lote;
    };
    // "0" uses the session's company 1 for both the warehouse and the lot panel.
    const Case cases[] = {
        {"2", "21", "Expedição Filial", false},
        {"0", "11", "Expedição Matriz", true},
        {"3", "0", "<Todos>", false},
        {"1", "11", "Expedição Matriz", true},
        {"4", "0", "<Todos>", false},
        {"", "11", "Expedição Matriz", true},
    };
    for (const Case &c : cases) {
        // What the user typed in the warehouse is overwritten.
        focusOn(f.EdtDiasEstoqueIni);
        // A warehouse written just before leaving the company proves that the company's exit
        // overwrites it.
        f.Edt_Almoxarifado->setText(QStringLiteral("13"));
        typeInto(f.edt_empresa, QString::fromUtf8(c.empresa));
        tab(f.edt_empresa);
        EXPECT_EQ(f.Edt_Almoxarifado->text(), QString::fromUtf8(c.almoxarifado)) << c.empresa;
        EXPECT_EQ(f.lbl_AlmoxarifadoDescricao->text(), QString::fromUtf8(c.descricao)) << c.empresa;
        EXPECT_EQ(f.pnlLote->isVisible(), c.lote) << c.empresa;
        // The form is 62 pixels taller while the lot panel is shown.
        EXPECT_EQ(f.height(), c.lote ? 727 : 665) << c.empresa;
    }
    EXPECT_TRUE(messages_.isEmpty());
    EXPECT_TRUE(errors_.isEmpty()) << errorsText().toStdString();
}

TEST_F(PanelRules, TypedWarehouseIsCheckedAgainstTheCompany)
{
    TF_REstoqueGeral &f = openForm();
    struct Case {
        const char *empresa;
        const char *typed;
        const char *text;          // field afterwards
        const char *descricao;
        bool refused;
    };
    // Cases run in order on one form. A leading space is dropped because the found code is written
    // back. With company 1, warehouse 21 belongs to company 2 and is refused, while company 0
    // accepts it.
    const Case cases[] = {
        {"1", "12", "12", "Câmaras Matriz", false},
        {"1", " 12", "12", "Câmaras Matriz", false},      // the found code is written back
        {"1", "21", "21", "", true},                       // another company's warehouse
        {"0", "21", "21", "Expedição Filial", false},      // company 0: every warehouse
        {"1", "0", "0", "<Todos>", false},
        {"1", "", "0", "<Todos>", false},
        {"1", "x'; delete from novra_mat.almoxarifado --", "x'; delete from novra_mat.almoxarifado --", "", true},
    };
    for (const Case &c : cases) {
        typeInto(f.edt_empresa, QString::fromUtf8(c.empresa));
        tab(f.edt_empresa);
        // Cleared after leaving the company, so only the warehouse field's message is counted.
        messages_.clear();
        typeInto(f.Edt_Almoxarifado, QString::fromUtf8(c.typed));
        tab(f.Edt_Almoxarifado);
        const std::string what = std::string(c.empresa) + "/" + c.typed;
        EXPECT_EQ(f.Edt_Almoxarifado->text(), QString::fromUtf8(c.text)) << what;
        EXPECT_EQ(f.lbl_AlmoxarifadoDescricao->text(), QString::fromUtf8(c.descricao)) << what;
        if (c.refused) {
            ASSERT_EQ(messages_.size(), 1) << what;
            EXPECT_EQ(messages_.first().text, QStringLiteral("Almoxarifado não localizado!"));
            EXPECT_EQ(messages_.first().title, QStringLiteral("..:: Atenção ::.."));
            EXPECT_EQ(messages_.first().icon, QMessageBox::Warning);
            EXPECT_EQ(f.focusWidget(), f.Edt_Almoxarifado) << what;
        } else {
            EXPECT_TRUE(messages_.isEmpty()) << what;
            // An accepted warehouse moves the focus on to edLinha, while a refused one keeps it in
            // the warehouse field.
            EXPECT_EQ(f.focusWidget(), f.edLinha) << what;
        }
    }
    // The table still holds its 4 rows after the last case's text went through the warehouse
    // check.
    EXPECT_EQ(count(QStringLiteral("select count(*) from novra_mat.almoxarifado")), 4);
    EXPECT_TRUE(errors_.isEmpty()) << errorsText().toStdString();
}

TEST_F(PanelRules, ProductMustExistForTheLineAndConservationType)
{
    TF_REstoqueGeral &f = openForm();
    struct Case {
        const char *linha, *conservacao, *produto;
        bool found;
        const char *descricao;
    };
    const Case cases[] = {
        {"0", "0", "1002", true, "Picanha Congelada"},
        {"10", "0", "1001", true, "Picanha Resfriada"},
        {"10", "0", "1002", false, nullptr},     // another line
        {"0", "1", "2001", true, "Costela Suína"},
        {"0", "2", "2001", false, nullptr},      // another conservation type
        {"0", "0", "7777", false, nullptr},      // no such product
    };
    for (const Case &c : cases) {
        typeInto(f.edLinha, QString::fromUtf8(c.linha));
        tab(f.edLinha);
        typeInto(f.edtConservacao, QString::fromUtf8(c.conservacao));
        tab(f.edtConservacao);
        // Preset so a refusal can be shown to keep the previous description.
        f.Label8->setText(QStringLiteral("anterior"));
        messages_.clear();
        typeInto(f.EdtProduto, QString::fromUtf8(c.produto));
        tab(f.EdtProduto);
        const std::string what = std::string(c.linha) + "/" + c.conservacao + "/" + c.produto;
        if (c.found) {
            EXPECT_TRUE(messages_.isEmpty()) << what;
            EXPECT_EQ(f.EdtProduto->text(), QString::fromUtf8(c.produto)) << what;
            EXPECT_EQ(f.Label8->text(), QString::fromUtf8(c.descricao)) << what;
        } else {
            ASSERT_EQ(messages_.size(), 1) << what;
            EXPECT_EQ(messages_.first().text, QStringLiteral("Produto não encontrado para esta linha ou não cadastrado no sistema!"));
            EXPECT_EQ(messages_.first().icon, QMessageBox::Warning);
            // A refused product resets the field to "0" but keeps the label and the focus.
            EXPECT_EQ(f.EdtProduto->text(), QStringLiteral("0")) << what;
            EXPECT_EQ(f.Label8->text(), QStringLiteral("anterior")) << what;   // kept
            EXPECT_EQ(f.focusWidget(), f.EdtProduto) << what;
        }
    }
    EXPECT_TRUE(errors_.isEmpty()) << errorsText().toStdString();
}

TEST_F(PanelRules, ProductMixBoxOpensTheFieldAndItsExitChecksTheMix)
{
    TF_REstoqueGeral &f = openForm();
    // The field's base color is captured before checking the box, so the color change and its
    // later restore can both be compared with it.
    const QColor face = f.edtMixProduto->palette().color(QPalette::Base);
    toggle(f.ckbMixProduto);
    EXPECT_FALSE(f.edtMixProduto->isReadOnly());
    EXPECT_NE(f.edtMixProduto->palette().color(QPalette::Base), face);
    EXPECT_TRUE(f.btnMixProduto->isEnabled());
    EXPECT_TRUE(f.txtMixProduto->isVisible());

    typeInto(f.edtMixProduto, QStringLiteral("2"));
    tab(f.edtMixProduto);
    EXPECT_EQ(f.txtMixProduto->text(), QStringLiteral("Mix Exportação"));

    typeInto(f.edtMixProduto, QStringLiteral("9"));
    tab(f.edtMixProduto);
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_EQ(messages_.first().text, QStringLiteral("Mix de Produto não encontrado ou não cadastrado no sistema!"));
    // An unknown mix empties both the field and its description, unlike the other coded fields,
    // which keep the typed code.
    EXPECT_EQ(f.edtMixProduto->text(), QString());
    EXPECT_EQ(f.txtMixProduto->text(), QString());

    typeInto(f.edtMixProduto, QStringLiteral("1"));
    tab(f.edtMixProduto);
    EXPECT_EQ(f.txtMixProduto->text(), QStringLiteral("Mix Churrasco"));
    typeInto(f.edtMixProduto, QString());
    tab(f.edtMixProduto);
    EXPECT_EQ(f.edtMixProduto->text(), QString());   // the mix field stays empty
    EXPECT_EQ(f.txtMixProduto->text(), QString());

    typeInto(f.edtMixProduto, QStringLiteral("1"));
    tab(f.edtMixProduto);
    toggle(f.ckbMixProduto);
    EXPECT_TRUE(f.edtMixProduto->isReadOnly());
    EXPECT_EQ(f.edtMixProduto->palette().color(QPalette::Base), face);
    EXPECT_FALSE(f.btnMixProduto->isEnabled());
    EXPECT_FALSE(f.txtMixProduto->isVisible());
    EXPECT_EQ(f.edtMixProduto->text(), QString());
    EXPECT_EQ(f.txtMixProduto->text(), QString());
    // Only the "9" case warned during the whole sequence.
    EXPECT_EQ(messages_.size(), 1);
    EXPECT_TRUE(errors_.isEmpty()) << errorsText().toStdString();
}

TEST_F(PanelRules, Grouping14ArrangesTheAddressPanelByChamber)
{
    TF_REstoqueGeral &f = openForm();
    typeInto(f.Edt_Almoxarifado, QStringLiteral("0"));
    tab(f.Edt_Almoxarifado);
    // Analítico is chosen so the grouping box starts out enabled.
    clickItem(f.rgTipoRelatorio, 0);   // Analítico
    EXPECT_TRUE(f.chkAgruparEnderecadas->isEnabled());

    // A chamber without structure: the single address row.
    typeInto(f.edCamara, QStringLiteral("5"));
    tab(f.edCamara);
    f.cmbQuebra->setCurrentIndex(14);
    settle();
    EXPECT_TRUE(f.Pnl_CamaraEndereco->isVisible());
    // With a chamber that has no structure, the chamber-address panel shows a single 26-pixel row,
    // and the grouping box is disabled.
    EXPECT_EQ(f.Pnl_CamaraEndereco->height(), 26);
    EXPECT_TRUE(f.Pnl_Endereco->isVisible());
    EXPECT_FALSE(f.Pnl_EstruturaEndereco->isVisible());
    EXPECT_FALSE(f.chkAgruparEnderecadas->isEnabled());
    EXPECT_EQ(PanelProbe::codigoCamara(f), QStringLiteral("5"));

    typeInto(f.Edt_Endereco, QStringLiteral("101"));
    tab(f.Edt_Endereco);
    EXPECT_EQ(f.Lbl_Endereco->text(), QStringLiteral("Rua A 01"));
    EXPECT_EQ(PanelProbe::idEndereco(f), QStringLiteral("31"));

    // The same chamber again keeps the address; another one resets it.
    typeInto(f.edCamara, QStringLiteral("5"));
    tab(f.edCamara);
    EXPECT_EQ(f.Edt_Endereco->text(), QStringLiteral("101"));
    EXPECT_EQ(f.Lbl_Endereco->text(), QStringLiteral("Rua A 01"));
    typeInto(f.edCamara, QStringLiteral("7"));   // positions without sizes: no structure
    tab(f.edCamara);
    EXPECT_TRUE(f.Pnl_Endereco->isVisible());
    EXPECT_EQ(f.Edt_Endereco->text(), QStringLiteral("0"));
    EXPECT_EQ(f.Lbl_Endereco->text(), QStringLiteral("<Todos>"));

    // The address 101 exists in chamber 7 too; the chamber decides which.
    typeInto(f.Edt_Endereco, QStringLiteral("101"));
    tab(f.Edt_Endereco);
    EXPECT_EQ(f.Lbl_Endereco->text(), QStringLiteral("Rua Z 01"));
    EXPECT_EQ(PanelProbe::idEndereco(f), QStringLiteral("41"));

    // An address that does not exist.
    typeInto(f.Edt_Endereco, QStringLiteral("102"));
    tab(f.Edt_Endereco);
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_EQ(messages_.first().text, QStringLiteral("Endereço inválido ou não cadastrado."));
    EXPECT_EQ(messages_.first().icon, QMessageBox::Warning);
    // A refused address clears the hidden id and the label, and keeps the focus in the field.
    EXPECT_EQ(PanelProbe::idEndereco(f), QStringLiteral("0"));
    EXPECT_EQ(f.Lbl_Endereco->text(), QString());
    EXPECT_EQ(f.focusWidget(), f.Edt_Endereco);
    focusOn(f.Edt_Endereco);
    // setText bypasses the character filter; non-numeric text becomes "0" on exit.
    f.Edt_Endereco->setText(QStringLiteral("abc"));   // pasted; not a number: 0
    tab(f.Edt_Endereco);
    EXPECT_EQ(f.Edt_Endereco->text(), QStringLiteral("0"));
    EXPECT_EQ(f.Lbl_Endereco->text(), QStringLiteral("<Todos>"));

    // A chamber with structure: street, column, level and apartment instead.
    typeInto(f.Edt_Endereco, QStringLiteral("702"));
    tab(f.Edt_Endereco);
    // The street edit is filled before switching chambers; the return to chamber 5 below must
    // empty it.
    f.Edt_CamaraRua->setText(QStringLiteral("01"));
    typeInto(f.edCamara, QStringLiteral("6"));
    tab(f.edCamara);
    // Chamber 6 has structure, so the structure panel replaces the single address row and the
    // grouping box becomes enabled.
    EXPECT_TRUE(f.Pnl_EstruturaEndereco->isVisible());
    EXPECT_FALSE(f.Pnl_Endereco->isVisible());
    EXPECT_EQ(f.Edt_Endereco->text(), QStringLiteral("0"));
    EXPECT_EQ(f.Lbl_Endereco->text(), QStringLiteral("<Todos>"));
    EXPECT_TRUE(f.chkAgruparEnderecadas->isEnabled());
    toggle(f.chkAgruparEnderecadas);
    EXPECT_TRUE(f.chkAgruparEnderecadas->isChecked());

    // Back to a chamber without structure: the four edits are emptied.
    f.Edt_CamaraRua->setText(QStringLiteral("01"));
    typeInto(f.edCamara, QStringLiteral("5"));
    tab(f.edCamara);
    EXPECT_TRUE(f.Pnl_Endereco->isVisible());
    EXPECT_EQ(f.Edt_CamaraRua->text(), QString());
    EXPECT_FALSE(f.chkAgruparEnderecadas->isEnabled());
    // Returning to a chamber without structure disables the grouping box and also removes its
    // check mark.
    EXPECT_FALSE(f.chkAgruparEnderecadas->isChecked());
    // The one message is still the "102" warning from above.
    EXPECT_EQ(messages_.size(), 1);
    EXPECT_TRUE(errors_.isEmpty()) << errorsText().toStdString();
}

TEST_F(PanelRules, AgruparEnderecadasFollowsReportTypeAndGrouping)
{
    TF_REstoqueGeral &f = openForm();
    // Sintético at show: disabled.
    EXPECT_FALSE(f.chkAgruparEnderecadas->isEnabled());
    clickItem(f.rgTipoRelatorio, 0);
    EXPECT_TRUE(f.chkAgruparEnderecadas->isEnabled());
    toggle(f.chkAgruparEnderecadas);
    ASSERT_TRUE(f.chkAgruparEnderecadas->isChecked());

    // Sintético disables the box but keeps its check mark.
    clickItem(f.rgTipoRelatorio, 1);
    EXPECT_FALSE(f.chkAgruparEnderecadas->isEnabled());
    EXPECT_TRUE(f.chkAgruparEnderecadas->isChecked());
    clickItem(f.rgTipoRelatorio, 0);
    EXPECT_TRUE(f.chkAgruparEnderecadas->isEnabled());

    // Changing the grouping at all while the single-address row's flag is on
    // disables and unchecks it, even with Analítico...
    f.cmbQuebra->setCurrentIndex(3);
    settle();
    EXPECT_FALSE(f.chkAgruparEnderecadas->isEnabled());
    EXPECT_FALSE(f.chkAgruparEnderecadas->isChecked());
    // ...until a report type or a blocked-production item is clicked again.
    clickItem(f.grpbxProducaoBloqueada, 2);
    // A blocked-production click is enough to enable the box again.
    EXPECT_TRUE(f.chkAgruparEnderecadas->isEnabled());

    // Grouping 14 with a chamber without structure, then leaving it.
    typeInto(f.edCamara, QStringLiteral("5"));
    tab(f.edCamara);
    f.cmbQuebra->setCurrentIndex(14);
    settle();
    typeInto(f.Edt_Endereco, QStringLiteral("102"));
    tab(f.Edt_Endereco);
    EXPECT_EQ(f.Lbl_Endereco->text(), QStringLiteral("Rua A 02"));
    // Leaving grouping 14 from a chamber without structure hides the panel, resets the address and
    // disables the box. Switching the report type twice enables it again.
    f.cmbQuebra->setCurrentIndex(15);
    settle();
    EXPECT_FALSE(f.Pnl_CamaraEndereco->isVisible());
    EXPECT_EQ(f.Edt_Endereco->text(), QStringLiteral("0"));
    EXPECT_EQ(f.Lbl_Endereco->text(), QStringLiteral("<Todos>"));
    EXPECT_FALSE(f.chkAgruparEnderecadas->isEnabled());
    clickItem(f.rgTipoRelatorio, 1);
    clickItem(f.rgTipoRelatorio, 0);
    EXPECT_TRUE(f.chkAgruparEnderecadas->isEnabled());

    // After a chamber with structure the row's flag is off: leaving grouping
    // 14 keeps the box enabled with Analítico.
    typeInto(f.edCamara, QStringLiteral("6"));
    tab(f.edCamara);
    f.cmbQuebra->setCurrentIndex(14);
    settle();
    // Chamber 6 has structure, so leaving grouping 14 keeps the box enabled.
    f.cmbQuebra->setCurrentIndex(0);
    settle();
    EXPECT_TRUE(f.chkAgruparEnderecadas->isEnabled());
    EXPECT_TRUE(messages_.isEmpty());
    EXPECT_TRUE(errors_.isEmpty()) << errorsText().toStdString();
}

TEST_F(PanelRules, BadInputReachesTheErrorDialogOrAMessageAndTheFormKeepsWorking)
{
    TF_REstoqueGeral &f = openForm();
    struct Case {
        QLineEdit *field;
        const char *text;       // pasted, so the character filters do not apply
        bool conversionError;
        const char *message;    // or a warning
    };
    // Cases run in order on one form. Each text is placed with setText, so the character filters
    // do not apply. A conversion error must reach errors_ once, keep the text and keep the focus.
    // edLinha's text and the warehouse text raise no conversion error.
    const Case cases[] = {
        {f.edCamara, "5-", true, nullptr},                 // misplaced "-"
        {f.edContrato, "--1", true, nullptr},
        {f.edtConservacao, "1-", true, nullptr},
        {f.edt_empresa, "abc", true, nullptr},
        {f.edt_empresa, "1; drop table novra_fis.empresa", true, nullptr},
        {f.edt_empresa, "-", true, nullptr},
        {f.EdtProduto, "1001' or '1'='1", true, nullptr},
        {f.edtMixProduto, "2 or 1=1", true, nullptr},
        {f.edLinha, "10' or '1'='1", false, nullptr},      // bound as text: no line, empty label
        {f.Edt_Almoxarifado, "11 or 1=1", false, "Almoxarifado não localizado!"},
    };
    // Checked so the mix field's exit handling runs for its case.
    f.ckbMixProduto->setChecked(true);
    for (const Case &c : cases) {
        errors_.clear();
        messages_.clear();
        focusOn(c.field);
        c.field->setText(QString::fromUtf8(c.text));
        tab(c.field);
        const std::string what = c.field->objectName().toStdString() + " '" + c.text + "'";
        if (c.conversionError) {
            ASSERT_EQ(errors_.size(), 1) << what;
            EXPECT_TRUE(errors_.first().contains(QStringLiteral("is not a valid integer value"))) << what;
            EXPECT_EQ(c.field->text(), QString::fromUtf8(c.text)) << what;   // keeps the text
            EXPECT_EQ(f.focusWidget(), c.field) << what;
        } else {
            EXPECT_TRUE(errors_.isEmpty()) << what << errorsText().toStdString();
        }
        if (c.message) {
            ASSERT_EQ(messages_.size(), 1) << what;
            EXPECT_EQ(messages_.first().text, QString::fromUtf8(c.message)) << what;
        }
        // Put a sane value back so the next case starts from a working form.
        focusOn(c.field);
        if (c.field == f.edtMixProduto)
            c.field->setText(QStringLiteral("1"));
        else
            c.field->setText(QStringLiteral("0"));
        tab(c.field);
    }
    EXPECT_EQ(f.lblLinha->text(), QStringLiteral("<Todas>"));
    // The tables named in the pasted texts keep their 5 and 3 rows.
    EXPECT_EQ(count(QStringLiteral("select count(*) from novra_fis.empresa")), 5);
    EXPECT_EQ(count(QStringLiteral("select count(*) from novra_ven.produto")), 3);

    // The form still answers: a good code after all of that.
    errors_.clear();
    // A valid line after all the bad input shows that exit handling still works.
    typeInto(f.edLinha, QStringLiteral("30"));
    tab(f.edLinha);
    EXPECT_EQ(f.lblLinha->text(), QStringLiteral("Suínos"));
    EXPECT_TRUE(errors_.isEmpty()) << errorsText().toStdString();
}

TEST_F(PanelRules, ClosingTheGroupingListArrangesTheAddressPanelAgain)
{
    TF_REstoqueGeral &f = openForm();
    f.cmbQuebra->setCurrentIndex(14);
    settle();
    ASSERT_TRUE(f.Pnl_Endereco->isVisible());
    // A chamber with structure written into the field without leaving it:
    // opening and closing the list on the same grouping picks it up.
    f.edCamara->setText(QStringLiteral("6"));
    f.cmbQuebra->showPopup();
    settle();
    f.cmbQuebra->hidePopup();
    settle();
    EXPECT_TRUE(f.Pnl_EstruturaEndereco->isVisible());
    EXPECT_FALSE(f.Pnl_Endereco->isVisible());
    EXPECT_EQ(PanelProbe::codigoCamara(f), QStringLiteral("6"));
    EXPECT_EQ(f.cmbQuebra->currentIndex(), 14);
}
