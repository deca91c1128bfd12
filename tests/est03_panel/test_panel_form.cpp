// The EST03 form as it opens: panels, controls with their captions and
// defaults, tab order, the show-time steps (default warehouse, lot panel,
// address panel), the blocked-production echo, and pictures of both heights.
#include "PanelFixture.h"
#include "reports/est03/F_REstoqueGeral_PainelControles.h"

#include "forms/controls/DateEdit.h"
#include "platform/report/Elements.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace est03_panel;
using novra::est03::RadioGroup;

namespace {

// A named fixture, so these tests share the PanelFixture setup under their own suite name.
class PanelForm : public PanelFixture {};

// The casts are tried in order and the first match decides; DateEdit is checked before the plain
// widget types. Any other widget gives "<?>", which no expected text matches, so an unexpected
// type fails the comparison.
QString textOf(QWidget *w)
{
    if (auto *d = qobject_cast<novra::forms::DateEdit *>(w))
        return d->dateText();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *m = qobject_cast<QPlainTextEdit *>(w))
        return m->toPlainText();
    if (auto *c = qobject_cast<QAbstractButton *>(w))
        return c->text();
    return QStringLiteral("<?>");
}

} // namespace

TEST_F(PanelForm, OpensWithTheDefaultsOfEveryControl)
{
    TF_REstoqueGeral &f = openForm();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("EST03 - Estoque Físico de Produto Acabado"));

    // One row per control: its object name, the text it shows at open, and whether it is enabled.
    struct Expect {
        const char *name;
        const char *text;
        bool enabled;
    };
    // The session's company 1 has warehouse 11 as its default.
    const Expect defaults[] = {
        {"edt_empresa", "0", true},           {"Label4", "<Todas>", true},
        {"Edt_Almoxarifado", "11", true},     {"lbl_AlmoxarifadoDescricao", "Expedição Matriz", true},
        {"edLinha", "0", true},               {"lblLinha", "<Todas>", true},
        {"edCamara", "0", true},              {"lblCamara", "<Todas>", true},
        {"edContrato", "0", true},            {"lblContrato", "<Todos>", true},
        {"edtConservacao", "0", true},        {"txtConservacao", "<Todos>", true},
        {"EdtProduto", "0", true},            {"Label8", "<Todos>", true},
        {"ckbMixProduto", "    Mix de Produto", true},
        {"edtMixProduto", "", true},          {"btnMixProduto", "", false},
        {"MemoSIF", "", true},
        {"chkTendal", "Tendal", true},        {"chkDesossa", "Desossa", true},
        {"chkMiudos", "Miúdos", true},        {"chkSubProduto", "Sub-Produto", true},
        {"ckbDataBase", "           Data Base", true},  {"edtDataBase", "", false},
        {"Chk_Periodo", "    Data Produção", true},     {"DT_Inicial", "", false}, {"DT_Final", "", false},
        {"EdtDiasEstoqueIni", "0", true},     {"EdtDiasEstoqueFim", "9999", true},
        {"edtEspecieMovimento", "", true},
        {"chk_dataEmbalagem", " Data Embalagem", true},
        {"DT_EmbalagemInicio", "", false},    {"DT_EmbalagemFim", "", false},
        {"lblLoteAbate", "Lote Abate", true}, {"memoLoteAbate", "", true},
        {"chkListarSomenteCaixasDisponivel", "Listar Somente Caixas em Câmaras Disponíveis para Venda", true},
        {"lblProducaoBloqueada", "Produção Bloqueada", true},
        {"LblQuebra", "Quebra", true},        {"Label12", "Endereço", true},
        {"Edt_Endereco", "0", true},          {"Lbl_Endereco", "<Todos>", true},
        {"Edt_CamaraRua", "", true},          {"Edt_CamaraColuna", "", true},
        {"Edt_CamaraNivel", "", true},        {"Edt_CamaraApto", "", true},
        {"LblOpcao", "Opção", true},
        {"chkAgruparEnderecadas", "Agrupar Etiquetas Endereçadas", false},
    };
    // A missing control fails the whole test at once, because later checks would dereference it.
    for (const Expect &e : defaults) {
        QWidget *w = f.findChild<QWidget *>(QString::fromUtf8(e.name));
        ASSERT_NE(w, nullptr) << e.name;
        // Tool buttons show an icon, so only their enabled state is compared, as for
        // btnMixProduto, which starts disabled.
        if (!qobject_cast<QToolButton *>(w)) {
            EXPECT_EQ(textOf(w), QString::fromUtf8(e.text)) << e.name;
        }
        EXPECT_EQ(w->isEnabled(), e.enabled) << e.name;
    }
    // Captions beside the fields.
    const std::pair<const char *, const char *> captions[] = {
        {"lbl_edt_empresa", "Empresa"}, {"lbl_Edt_Almoxarifado", "Almoxarifado"},
        {"lbl_edLinha", "Linha de Produto"}, {"lbl_edCamara", "Câmara"}, {"lbl_edContrato", "Contrato"},
        {"lbl_edtConservacao", "Tipo Conservação"}, {"lbl_EdtProduto", "Código Produto"}, {"lbl_MemoSIF", "SIF"},
        {"lbl_TipoProduto", "Tipo Produto"}, {"lbl_DiasEstoque", "Dias Estoque"},
        {"lbl_edtEspecieMovimento", "Espécie Movimento"}, {"lbl_Edt_CamaraRua", "Rua"},
        {"lbl_Edt_CamaraColuna", "Coluna"}, {"lbl_Edt_CamaraNivel", "Nível"}, {"lbl_Edt_CamaraApto", "Apto"}};
    // Each caption label is found by name and compared to its text.
    for (const auto &[name, text] : captions) {
        auto *l = f.findChild<QLabel *>(QString::fromUtf8(name));
        ASSERT_NE(l, nullptr) << name;
        EXPECT_EQ(l->text(), QString::fromUtf8(text)) << name;
    }

    // The four product-type boxes start checked; all the other option boxes start unchecked.
    for (QCheckBox *c : {f.chkTendal, f.chkDesossa, f.chkMiudos, f.chkSubProduto})
        EXPECT_TRUE(c->isChecked());
    for (QCheckBox *c : {f.ckbMixProduto, f.ckbDataBase, f.Chk_Periodo, f.chk_dataEmbalagem,
                         f.chkListarSomenteCaixasDisponivel, f.chkAgruparEnderecadas})
        EXPECT_FALSE(c->isChecked()) << c->objectName().toStdString();
    // The mix code field opens read-only, and its description field is not shown.
    EXPECT_TRUE(f.edtMixProduto->isReadOnly());
    EXPECT_FALSE(f.txtMixProduto->isVisible());
    EXPECT_EQ(f.edLinha->maxLength(), 10);
    // The data-base date starts empty, even though the table above shows it as disabled.
    EXPECT_TRUE(f.edtDataBase->isEmpty());

    // Radio groups with their items and values.
    EXPECT_EQ(f.grpbxProducaoBloqueada->count(), 3);
    // Items count from 0, so button(2) is the third item. The group's value is its item index as
    // text, "0" at item 0.
    EXPECT_EQ(f.grpbxProducaoBloqueada->button(2)->text(), QStringLiteral("Lista somente bloqueadas"));
    EXPECT_EQ(f.grpbxProducaoBloqueada->itemIndex(), 0);
    EXPECT_EQ(f.grpbxProducaoBloqueada->value(), QStringLiteral("0"));
    EXPECT_EQ(f.rgTipoRelatorio->button(0)->text(), QStringLiteral("Analítico"));
    // The report type starts on its second item, with value "1".
    EXPECT_EQ(f.rgTipoRelatorio->itemIndex(), 1);
    EXPECT_EQ(f.rgTipoRelatorio->value(), QStringLiteral("1"));
    EXPECT_EQ(f.rgOrdenacao->button(1)->text(), QStringLiteral("Ordem Alfabética"));
    EXPECT_EQ(f.rgOrdenacao->itemIndex(), 0);

    // The sixteen groupings by index; the first is selected and no text can be typed.
    ASSERT_EQ(f.cmbQuebra->count(), 16);
    // The grouping can only be picked from the list, and index 0 is the default.
    EXPECT_FALSE(f.cmbQuebra->isEditable());
    EXPECT_EQ(f.cmbQuebra->currentIndex(), 0);
    EXPECT_EQ(f.cmbQuebra->itemText(0), QStringLiteral("por Linha de Produto"));
    EXPECT_EQ(f.cmbQuebra->itemText(3), QStringLiteral("por Data de Embalagem e Data de Produção"));
    EXPECT_EQ(f.cmbQuebra->itemText(7), QStringLiteral("por Produto, Data de Produção e Validade"));
    EXPECT_EQ(f.cmbQuebra->itemText(10), QStringLiteral("por Tipo Conversão"));
    EXPECT_EQ(f.cmbQuebra->itemText(14), QStringLiteral("por Camara e Endereço"));
    EXPECT_EQ(f.cmbQuebra->itemText(15), QStringLiteral("por Almoxarifado"));

    // Panels top to bottom with their heights; the address panel is hidden.
    EXPECT_EQ(f.pnlFiltro->height(), 416);
    EXPECT_EQ(f.pnlLote->height(), 62);
    EXPECT_EQ(f.pnlChekCamara->height(), 25);
    EXPECT_EQ(f.pnlListarCaixasProducaoBloqueada->height(), 20);
    // Each panel must start where the one above it ends. Summed with the grouping panel, the
    // heights 416 + 62 + 25 + 20 must reach exactly the bottom of the client area.
    int y = f.pnlFiltro->y();
    for (QFrame *p : {f.pnlFiltro, f.pnlLote, f.pnlChekCamara, f.pnlListarCaixasProducaoBloqueada, f.pnlquebra}) {
        EXPECT_EQ(p->y(), y) << p->objectName().toStdString();
        y += p->height();
    }
    EXPECT_EQ(y, f.clientArea()->height());
    // The toolbar and the client area together fill the form's height, with no gap or overlap.
    EXPECT_EQ(f.Panel_ToolBar->height() + f.clientArea()->height(), f.height());
    EXPECT_FALSE(f.Pnl_CamaraEndereco->isVisible());
    // The hidden address panel sits inside the grouping panel, so showing it does not move the
    // stacked panels.
    EXPECT_EQ(f.Pnl_CamaraEndereco->parentWidget(), f.pnlquebra);
    // The joined errors are printed if the check fails.
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(PanelForm, TabWalksTheFiltersInTheirOrder)
{
    TF_REstoqueGeral &f = openForm();
    // The date edits take the focus once their boxes are checked.
    for (QCheckBox *c : {f.ckbDataBase, f.Chk_Periodo, f.chk_dataEmbalagem})
        c->setChecked(true);
    // The walk starts from a mouse click on the company field, as a user would begin.
    focusOn(f.edt_empresa);
    const QStringList expected = {
        "edt_empresa", "Edt_Almoxarifado", "edLinha", "edCamara", "edContrato", "edtConservacao", "EdtProduto",
        "ckbMixProduto", "edtMixProduto", "MemoSIF", "chkTendal", "chkDesossa", "chkMiudos", "chkSubProduto",
        "ckbDataBase", "edtDataBase", "Chk_Periodo", "DT_Inicial", "DT_Final", "EdtDiasEstoqueIni",
        "EdtDiasEstoqueFim", "edtEspecieMovimento", "chk_dataEmbalagem", "DT_EmbalagemInicio", "DT_EmbalagemFim",
        "memoLoteAbate", "chkListarSomenteCaixasDisponivel"};
    QStringList walked;
    for (int i = 0; i < expected.size(); ++i) {
        walked << (f.focusWidget() ? f.focusWidget()->objectName() : QStringLiteral("<none>"));
        tab(f.focusWidget());
    }
    EXPECT_EQ(walked, expected);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PanelForm, EnterMovesOnExceptInTheSifMemoAndTheLotMemoTakesNoLineBreak)
{
    TF_REstoqueGeral &f = openForm();
    focusOn(f.edLinha);
    // Return in a plain field moves focus to the next filter, as Tab does.
    QTest::keyClick(f.edLinha, Qt::Key_Return);
    settle();
    EXPECT_EQ(f.focusWidget(), f.edCamara);

    // MemoSIF holds one SIF number per line: Enter starts a new line.
    focusOn(f.MemoSIF);
    QTest::keyClicks(f.MemoSIF, QStringLiteral("1234"));
    QTest::keyClick(f.MemoSIF, Qt::Key_Return);
    QTest::keyClicks(f.MemoSIF, QStringLiteral("567"));
    // The newline typed with Return stays in the text, and the focus stays in the memo.
    EXPECT_EQ(f.MemoSIF->toPlainText(), QStringLiteral("1234\n567"));
    EXPECT_EQ(f.focusWidget(), f.MemoSIF);

    // The two lookup memos: the key preview is off inside them, Enter moves on.
    const std::pair<QPlainTextEdit *, QWidget *> memos[] = {{f.memoLoteAbate, f.chkListarSomenteCaixasDisponivel},
                                                            {f.edtEspecieMovimento, f.chk_dataEmbalagem}};
    for (const auto &[memo, next] : memos) {
        // Key preview is on at the form level before a lookup memo gets focus, and off only while
        // the memo holds it.
        EXPECT_TRUE(f.keyPreview());
        focusOn(memo);
        EXPECT_FALSE(f.keyPreview()) << memo->objectName().toStdString();
        QTest::keyClicks(memo, QStringLiteral("77"));
        QTest::keyClick(memo, Qt::Key_Return);
        settle();
        // Return adds no line break: the text stays "77", the focus moves to the next control in
        // tab order, and key preview is on again.
        EXPECT_EQ(memo->toPlainText(), QStringLiteral("77")) << memo->objectName().toStdString();
        EXPECT_EQ(f.focusWidget(), next) << memo->objectName().toStdString();
        EXPECT_TRUE(f.keyPreview()) << memo->objectName().toStdString();
    }
}

TEST_F(PanelForm, LotPanelAndHeightFollowTheSessionCompanyAtShow)
{
    // One case per session company: whether the lot panel shows, and the default warehouse code
    // and description filled in at show.
    struct Case {
        int session;
        bool lote;
        const char *almoxarifado;
        const char *descricao;
    };
    // 1: setting 1 and default warehouse; 2: setting 0; 3: no rows at all; 4: null values.
    const Case cases[] = {
        {1, true, "11", "Expedição Matriz"},
        {2, false, "21", "Expedição Filial"},
        {3, false, "0", "<Todos>"},
        {4, false, "0", "<Todos>"},
    };
    // The session company is changed before each openForm, so the lot setting and default
    // warehouse are read when the new form is shown.
    for (const Case &c : cases) {
        setSessionCompany(c.session);
        TF_REstoqueGeral &f = openForm();
        EXPECT_EQ(f.pnlLote->isVisible(), c.lote) << c.session;
        // Without the lot panel the form loses that panel's 62 px: 727 − 62 = 665.
        EXPECT_EQ(f.height(), c.lote ? 727 : 727 - 62) << c.session;
        EXPECT_EQ(f.Edt_Almoxarifado->text(), QString::fromUtf8(c.almoxarifado)) << c.session;
        EXPECT_EQ(f.lbl_AlmoxarifadoDescricao->text(), QString::fromUtf8(c.descricao)) << c.session;
        // The grouping panel keeps its place under the fixed panels.
        EXPECT_EQ(f.pnlquebra->y() + f.pnlquebra->height(), f.clientArea()->height()) << c.session;
    }
    EXPECT_TRUE(messages_.isEmpty());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PanelForm, BlockedProductionChoiceIsEchoedToTheReportHeader)
{
    TF_REstoqueGeral &f = openForm();
    struct Case {
        int item;
        bool shown;
        const char *caption;
    };
    // Item 1 hides both report elements and clears the caption; items 0 and 2 show them with their
    // own captions.
    const Case cases[] = {
        {0, true, "Listar Caixas com produção \"Bloqueada\""},
        {1, false, ""},
        {2, true, "Listar Caixas somente com produção \"Bloqueada\""},
    };
    for (const Case &c : cases) {
        clickItem(f.grpbxProducaoBloqueada, c.item);
        ASSERT_EQ(f.grpbxProducaoBloqueada->itemIndex(), c.item);
        novra::report::CheckBox check(QStringLiteral("ppCheckBoxBloqueada"));
        novra::report::Label label(QStringLiteral("ppLabelBloqueada"));
        // The elements start in the opposite state and with a placeholder caption, so every field
        // has to be written by ExibeFiltroProducaoBloqueada for the checks to pass.
        check.visible = !c.shown;
        check.checked = !c.shown;
        label.caption = QStringLiteral("antes");
        f.ExibeFiltroProducaoBloqueada(check, label);
        EXPECT_EQ(check.visible, c.shown) << c.item;
        EXPECT_EQ(check.checked, c.shown) << c.item;
        EXPECT_EQ(label.visible, c.shown) << c.item;
        EXPECT_EQ(label.caption, QString::fromUtf8(c.caption)) << c.item;
    }
}

TEST_F(PanelForm, PicturesOfBothHeights)
{
    // The pictures go under NOVRA_BINARY_DIR when it is set, and otherwise under the system temp
    // directory.
    const QString dir = qEnvironmentVariable("NOVRA_BINARY_DIR", QDir::tempPath()) + QStringLiteral("/est03-screens");
    QDir().mkpath(dir);
    struct Shot {
        int session;
        const char *file;
        int height;
    };
    // Company 1 has the lot setting and gives the 727 px form; company 2 has no lot panel and
    // gives 665 px.
    const Shot shots[] = {{1, "est03_com_lote.png", 727}, {2, "est03_sem_lote.png", 665}};
    for (const Shot &s : shots) {
        setSessionCompany(s.session);
        TF_REstoqueGeral &f = openForm();
        if (s.session == 1) {
            // Grouping 14 on a chamber without structure shows the address row.
            typeInto(f.edCamara, QStringLiteral("5"));
            tab(f.edCamara);
            // Grouping 14 is "por Camara e Endereço", which brings up the address row.
            f.cmbQuebra->setCurrentIndex(14);
            clickItem(f.rgTipoRelatorio, 0);
            f.memoLoteAbate->setPlainText(QStringLiteral("77\n78"));
        } else {
            f.ckbMixProduto->setChecked(true);
            typeInto(f.edtMixProduto, QStringLiteral("2"));
            tab(f.edtMixProduto);
            // A chamber with structure: street, column, level and apartment.
            typeInto(f.edCamara, QStringLiteral("6"));
            tab(f.edCamara);
            f.cmbQuebra->setCurrentIndex(14);
            typeInto(f.Edt_CamaraRua, QStringLiteral("01"));
        }
        settle();
        const QImage shot = f.grab().toImage();
        // The grab is in device pixels: at a ratio of 2, a 727 px form gives a 1454 px image.
        ASSERT_EQ(shot.height(), qRound(s.height * shot.devicePixelRatio()));
        EXPECT_TRUE(shot.save(dir + QLatin1Char('/') + QString::fromUtf8(s.file)));
        // Nothing of the panel reaches past the form's edges.
        for (QWidget *w : f.clientArea()->findChildren<QWidget *>()) {
            if (!w->isVisible())
                continue;
            const QRect r(w->mapTo(&f, QPoint(0, 0)), w->size());
            EXPECT_TRUE(f.rect().contains(r)) << w->objectName().toStdString();
        }
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
}
