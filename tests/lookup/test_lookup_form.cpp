// A small filter form that fills coded fields from the lookups, as the
// report forms do (company, line, chamber address), and pictures of the two
// dialog styles for a look at their controls.
#include "LookupTestSupport.h"
#include "lookup/F_PesquisaGlobal5.h"
#include "lookup/F_PesquisaGlobal5Report.h"
#include "lookup/LookupGrid.h"
#include "platform/ui/EventGuard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace novra::lookup;
using lookup_test::whenModal;

namespace {

// Coded fields with a lookup button each; F3 in a field does what its button does.
class TestFilterForm : public QWidget {
public:
    // Builds three rows, each a line edit that starts at "0" plus a "..." button; the button and
    // F3 in the edit run the same click handler.
    TestFilterForm()
    {
        auto *layout = new QGridLayout(this);
        edt_empresa = addField(layout, 0, QStringLiteral("edt_empresa"), QStringLiteral("btn_empresa"), [this] { btn_empresaClick(); });
        edLinha = addField(layout, 1, QStringLiteral("edLinha"), QStringLiteral("b_Linha"), [this] { b_LinhaClick(); });
        Edt_Endereco = addField(layout, 2, QStringLiteral("Edt_Endereco"), QStringLiteral("SpB_Endereco"), [this] { SpB_EnderecoClick(); });
    }

    void btn_empresaClick()
    {
        // Only companies that pass novra.permissao_empresa are listed, so user TESTE sees
        // companies 1 and 2 but not 3; a null result means the dialog was cancelled, and the field
        // keeps its text.
        const auto v = F_PesquisaGlobal5->Open(
            QStringLiteral("select codigo_empresa \"Código Empresa\", razao_social \"Razão Social\" "
                           "from novra_fis.empresa where novra.permissao_empresa(codigo_empresa) = 1"),
            1, 2, 1, pgWordSearch, QString());
        if (!v.isNull())
            edt_empresa->setText(v.toString());
    }
    void b_LinhaClick()
    {
        edLinha->setFocus();
        // The union adds a ' <Todas>' row with code '0'; the test expects it as the grid's first
        // row and one Down then Return to yield "20" (Bovinos Congelados).
        const auto v = F_PesquisaGlobal5->Open(
            QStringLiteral("select '0' \"Código\", ' <Todas>' \"Linha\" from dual union all "
                           "select to_char(codigo_linha), descricao from novra_ven.linha"),
            1, 2, 1, pgWordSearch, QStringLiteral("Linha"));
        if (!v.isNull())
            edLinha->setText(v.toString());
    }
    void SpB_EnderecoClick()
    {
        Edt_Endereco->setFocus();
        // The dialog reads its query from parametrosPesquisa, so Sql must be set before Open; for
        // chamber 5, ordering by descricao gives 101, 102, 103, 104, where 103 and 104 are
        // inactive.
        F_PesquisaGlobal5Report->parametrosPesquisa.Sql = QStringLiteral(
            "select e.busca \"Código\", e.descricao \"Descrição\", e.ATIVO "
            "from novra_mat.camara c inner join novra_mat.endereco_almoxarifado e on e.id_camara = c.id_camara "
            "where c.codigo_camara = 5 order by e.descricao");
        const auto list = F_PesquisaGlobal5Report->Open();
        // Open returns an optional list: no value when cancelled, and possibly an empty list;
        // either case leaves the field unchanged, otherwise the first selected code is used.
        if (list && !list->isEmpty())
            Edt_Endereco->setText(list->first());
    }

    QLineEdit *edt_empresa;
    QLineEdit *edLinha;
    QLineEdit *Edt_Endereco;

private:
    // Event filter that consumes an F3 key press and runs onF3; returning true keeps the edit from
    // also handling that key, and every other event passes through.
    struct F3Filter : QObject {
        std::function<void()> onF3;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F3) {
                novra::ui::runGuarded(this, onF3);
                return true;
            }
            return false;
        }
    };
    QLineEdit *addField(QGridLayout *layout, int row, const QString &name, const QString &button,
                        std::function<void()> click)
    {
        auto *edit = new QLineEdit(QStringLiteral("0"), this);
        edit->setObjectName(name);
        auto *b = new QToolButton(this);
        b->setObjectName(button);
        b->setText(QStringLiteral("..."));
        // The button lambda holds its own copy of the handler, so it does not depend on the filter
        // object.
        QObject::connect(b, &QToolButton::clicked, this, [click] { novra::ui::runGuarded(nullptr, click); });
        // Parented to the edit, the filter is deleted with it and owns the other copy of the
        // handler.
        auto *filter = new F3Filter;
        filter->setParent(edit);
        filter->onF3 = click;
        edit->installEventFilter(filter);
        layout->addWidget(edit, row, 0);
        layout->addWidget(b, row, 1);
        return edit;
    }
};

class LookupForm : public lookup_test::PlantFixture {
protected:
    void SetUp() override
    {
        // The base SetUp runs first so the database and the error handler exist before the dialogs
        // are created.
        PlantFixture::SetUp();
        // The process-wide dialogs, as start-up creates them.
        F_PesquisaGlobal5 = new TF_PesquisaGlobal5;
        F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report;
    }
    void TearDown() override
    {
        // The dialogs are deleted before the base TearDown detaches and closes the database they
        // query.
        delete F_PesquisaGlobal5;
        F_PesquisaGlobal5 = nullptr;
        delete F_PesquisaGlobal5Report;
        F_PesquisaGlobal5Report = nullptr;
        PlantFixture::TearDown();
    }
};

QString screenDir()
{
    // NOVRA_BINARY_DIR falls back to the system temporary directory; mkpath's result is ignored,
    // so a failed save shows up later as a failed image save.
    const QString dir = qEnvironmentVariable("NOVRA_BINARY_DIR", QDir::tempPath()) + QStringLiteral("/lookup-screens");
    QDir().mkpath(dir);
    return dir;
}

} // namespace

TEST_F(LookupForm, CompanyLineAndAddressFieldsAreFilledFromTheLookups)
{
    TestFilterForm form;
    form.show();

    int companies = -1;
    // whenModal must be armed before the click, because click() blocks inside the dialog's modal
    // loop until the step closes it.
    whenModal(F_PesquisaGlobal5, [&] {
        companies = F_PesquisaGlobal5->grid()->model()->rowCount(); // only those the user may see
        F_PesquisaGlobal5->ComboBox2->setCurrentIndex(2);
        // Typing "filial" and pressing Return picks Frigorífico Filial, whose code 2 lands in the
        // field.
        QTest::keyClicks(F_PesquisaGlobal5->Word_Search, QStringLiteral("filial"));
        QTest::keyClick(F_PesquisaGlobal5->Word_Search, Qt::Key_Return);
    });
    form.findChild<QToolButton *>(QStringLiteral("btn_empresa"))->click();
    EXPECT_EQ(companies, 2);
    EXPECT_EQ(form.edt_empresa->text(), QStringLiteral("2"));

    QString firstLine;
    whenModal(F_PesquisaGlobal5, [&] {
        firstLine = F_PesquisaGlobal5->grid()->model()->index(0, 1).data().toString();
        QTest::keyClick(F_PesquisaGlobal5->grid(), Qt::Key_Down);
        QTest::keyClick(F_PesquisaGlobal5->grid(), Qt::Key_Return);
    });
    // F3 reaches the edit's F3Filter, which opens the same lookup as the b_Linha button.
    QTest::keyClick(form.edLinha, Qt::Key_F3);
    EXPECT_EQ(firstLine, QStringLiteral(" <Todas>"));
    EXPECT_EQ(form.edLinha->text(), QStringLiteral("20"));

    whenModal(F_PesquisaGlobal5Report, [&] {
        // Checking chkInativos adds the inactive addresses, so Ctrl+End reaches the last row by
        // description, Rua B 02, code 104.
        QTest::mouseClick(F_PesquisaGlobal5Report->chkInativos, Qt::LeftButton);
        QTest::keyClick(F_PesquisaGlobal5Report->grid(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(F_PesquisaGlobal5Report->grid(), Qt::Key_Return);
    });
    form.findChild<QToolButton *>(QStringLiteral("SpB_Endereco"))->click();
    EXPECT_EQ(form.Edt_Endereco->text(), QStringLiteral("104"));

    // Cancelling leaves the field alone.
    whenModal(F_PesquisaGlobal5Report, [&] { QTest::keyClick(F_PesquisaGlobal5Report->grid(), Qt::Key_Escape); });
    QTest::keyClick(form.Edt_Endereco, Qt::Key_F3);
    EXPECT_EQ(form.Edt_Endereco->text(), QStringLiteral("104"));
    // Any error raised inside a guarded handler would have been collected by the fixture instead
    // of shown in a message box.
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(LookupForm, PicturesOfTheWordSearchAndMultiSelectionDialogs)
{
    const QString dir = screenDir();
    QImage single;
    // The visibility checks and the grab run inside the step, while the dialog is shown; Escape
    // then closes it, so the value Open returns is ignored.
    whenModal(F_PesquisaGlobal5, [&] {
        F_PesquisaGlobal5->ComboBox2->setCurrentIndex(2);
        QTest::keyClicks(F_PesquisaGlobal5->Word_Search, QStringLiteral("bovinos"));
        QTest::keyClick(F_PesquisaGlobal5->Word_Search, Qt::Key_Return);
        EXPECT_TRUE(F_PesquisaGlobal5->Panel1->isVisible());
        EXPECT_TRUE(F_PesquisaGlobal5->RadioMaiuscula->isVisible());
        EXPECT_TRUE(F_PesquisaGlobal5->searchButton->isVisible());
        single = F_PesquisaGlobal5->grab().toImage();
        QTest::keyClick(F_PesquisaGlobal5->grid(), Qt::Key_Escape);
    });
    F_PesquisaGlobal5->Open(QStringLiteral("select codigo_linha \"Código\", descricao \"Linha\" from novra_ven.linha"),
                            1, 2, 1, pgWordSearch, QStringLiteral("Linha"));
    ASSERT_FALSE(single.isNull());
    EXPECT_TRUE(single.save(dir + QStringLiteral("/pesquisa_global5_word_search.png")));

    QImage multi;
    F_PesquisaGlobal5Report->parametrosPesquisa.Sql = QStringLiteral(
        "select '0' SEL, e.busca \"Código\", e.descricao \"Descrição\", e.ATIVO "
        "from novra_mat.camara c inner join novra_mat.endereco_almoxarifado e on e.id_camara = c.id_camara "
        "where c.codigo_camara = 5 order by e.descricao");
    // With multiple selection on, the SEL column feeds the selection column, which must then be
    // visible.
    F_PesquisaGlobal5Report->parametrosPesquisa.utilizaMultiplasSelecao = true;
    whenModal(F_PesquisaGlobal5Report, [&] {
        TF_PesquisaGlobal5Report *d = F_PesquisaGlobal5Report;
        QTest::mouseClick(d->chkInativos, Qt::LeftButton);
        d->b_SelecionarTodos->click();
        QTest::keyClick(d->grid(), Qt::Key_Down);
        EXPECT_TRUE(d->pnlAtivo->isVisible());
        EXPECT_TRUE(d->pnlMultiplasSelecao->isVisible());
        EXPECT_TRUE(d->b_InverterSelecao->isVisible());
        EXPECT_FALSE(d->grid()->isColumnHidden(TF_PesquisaGlobal5Report::grdColunSelecionado));
        multi = d->grab().toImage();
        // Cancel makes Open return no value at all, which is distinct from an empty list.
        d->B_Cancela->click();
    });
    EXPECT_FALSE(F_PesquisaGlobal5Report->Open().has_value());
    ASSERT_FALSE(multi.isNull());
    EXPECT_TRUE(multi.save(dir + QStringLiteral("/pesquisa_global5_report_multi.png")));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
}
