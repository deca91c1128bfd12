// Every field of both report forms that a job can set, set through the
// batch mode as the host sets it, on the demo plant: the value given is the
// value the report runs with, read after it printed from what the run used
// (the EST03 run values its statements are bound from, the IN-lists and
// header texts; the EST024 main statement's parameters). A value the form
// rewrites, empties or does not use ends the job with status 2, naming the
// field, the value given and what the form made of it.
#include "BatchControls.h"
#include "BatchRunner.h"
#include "DemoPlantFile.h"
#include "InListRows.h"
#include "LookupDialogs.h"

#include "platform/db/Database.h"
#include "platform/db/FormatSettings.h"
#include "platform/db/Query.h"
#include "platform/ui/EventGuard.h"
#include "plantdb/PlantDb.h"
#include "plantdb/oracle/SessionState.h"
#include "reports/est03/Est03Consultas.h"
#include "reports/est03/F_REstoqueGeral.h"
#include "reports/est024/F_RMovimentacaoPecasQuarteadas.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>
#include <QMessageBox>
#include <QSet>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace novra::est03 {

// The run's header texts, which the form's last run keeps.
class PanelProbe {
public:
    static QString cabecalhoSIF(const TF_REstoqueGeral &f) { return f.consultas_->run.e.cabecalhoSIF; }
    static QString cabecalhoMixProduto(const TF_REstoqueGeral &f) { return f.consultas_->run.e.cabecalhoMixProduto; }
};

} // namespace novra::est03

namespace {

using novra::db::Query;
using novra::db::encodeDate;
using novra::est03::Est03Estado;
using novra::est03::Est03Filtros;
using novra::est03::PanelProbe;
using novra::est03::TF_REstoqueGeral;
using novra::est024::TF_RMovimentacaoPecasQuarteadas;
using novra::host::BatchJob;
using novra::host::BatchRunner;

struct Outcome {
    int status = -1;
    QString messages;
};

template <class Form>
struct FieldCase {
    QStringList sets;
    std::function<void(Form &)> check;
};

// Names of the inputs of a form; a radio group's items are set through it.
QSet<QString> inputsOf(const QWidget &form)
{
    QSet<QString> names;
    for (const QWidget *w : form.findChildren<QWidget *>())
        if (novra::host::isInput(w) && !w->objectName().isEmpty() && !qobject_cast<const QRadioButton *>(w))
            names << w->objectName();
    return names;
}

class BatchFields : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir_->isValid());
        const QString plant = novra_test::makeDemoPlant(*dir_);
        novra::plantdb::installAutoExtension();
        db_ = novra::plantdb::openPlant(plant, false);
        novra::plantdb::login(db_, QStringLiteral("NOVRA"));
        novra::plantdb::setServerClockFixed(db_, encodeDate(2026, 12, 17) + 10.0 / 24);
        database_ = std::make_unique<novra::db::Database>(QStringLiteral("Data_Base"));
        database_->attach(db_);
        Query company;
        company.setSqlText(QStringLiteral("BEGIN NOVRA.PKG_NOVRA.SET_EMPRESA(1); END;"));
        company.execSql();
        // An error that escapes a handler is shown, as the module's error
        // dialog would show it, for the batch mode to answer and report.
        novra::ui::setErrorHandler([](QObject *, const QString &m) {
            QMessageBox box(QMessageBox::Critical, QStringLiteral("Erro"), m);
            box.exec();
        });
        lookups_ = std::make_unique<novra_test::LookupDialogs>();
    }
    static void TearDownTestSuite()
    {
        lookups_.reset();
        novra::ui::resetErrorHandler();
        database_.reset();
        sqlite3_close(db_);
        dir_.reset();
    }

    // Runs the job as the host does, into a form the test keeps.
    template <class Form>
    Outcome run(const QString &report, const QStringList &sets, std::unique_ptr<Form> &form)
    {
        form.reset();
        BatchRunner runner([&form](const QString &) {
            form = std::make_unique<Form>();
            form->show();
        });
        BatchJob job;
        job.report = report;
        job.assignments = sets;
        job.pdfFile = dir_->filePath(QStringLiteral("out.pdf"));
        Outcome o;
        o.status = runner.run(job);
        o.messages = runner.messages().join(QLatin1Char('\n'));
        return o;
    }

    // Each case printed, and checked against what its run used; the cases
    // set every input of the form, and only inputs.
    template <class Form>
    void expectRunsWith(const QString &report, const std::vector<FieldCase<Form>> &cases)
    {
        QSet<QString> covered;
        std::unique_ptr<Form> form;
        for (const FieldCase<Form> &c : cases) {
            SCOPED_TRACE(qPrintable(c.sets.join(' ')));
            const Outcome o = run(report, c.sets, form);
            ASSERT_EQ(o.status, 0) << qPrintable(o.messages);
            c.check(*form);
            for (const QString &s : c.sets)
                covered << s.left(s.indexOf(QLatin1Char('=')));
        }
        EXPECT_EQ(inputsOf(*form), covered);
    }

    static std::unique_ptr<QTemporaryDir> dir_;
    static sqlite3 *db_;
    static std::unique_ptr<novra::db::Database> database_;
    static std::unique_ptr<novra_test::LookupDialogs> lookups_;
};

std::unique_ptr<QTemporaryDir> BatchFields::dir_;
sqlite3 *BatchFields::db_ = nullptr;
std::unique_ptr<novra::db::Database> BatchFields::database_;
std::unique_ptr<novra_test::LookupDialogs> BatchFields::lookups_;

// What an EST03 run used: its run values and state, and the form for the
// rest (header texts).
using Est03Check = std::function<void(const Est03Filtros &, const Est03Estado &, const TF_REstoqueGeral &)>;

FieldCase<TF_REstoqueGeral> est03(const QStringList &sets, Est03Check check)
{
    return {sets, [check](TF_REstoqueGeral &form) { check(form.Consultas().run.f, form.Consultas().run.e, form); }};
}

} // namespace

TEST_F(BatchFields, Est03RunsWithTheValuesGiven)
{
    expectRunsWith<TF_REstoqueGeral>(QStringLiteral("est03"), {
        // The company field is not left again at the click: its exit would
        // bring back its default warehouse.
        est03({"Edt_Almoxarifado=21", "cmbQuebra=15"},
         [](const Est03Filtros &f, const Est03Estado &, const TF_REstoqueGeral &) {
             EXPECT_EQ(f.Edt_Almoxarifado, "21");
             EXPECT_EQ(f.cmbQuebra, 15);
         }),
        est03({"edt_empresa=2", "Edt_Almoxarifado=21"},
         [](const Est03Filtros &f, const Est03Estado &, const TF_REstoqueGeral &) {
             EXPECT_EQ(f.edt_empresa, "2");
             EXPECT_EQ(f.Edt_Almoxarifado, "21");
         }),
        est03({"Edt_Almoxarifado=012"},   // leading zeros are formatting
         [](const Est03Filtros &f, const Est03Estado &, const TF_REstoqueGeral &) { EXPECT_EQ(f.Edt_Almoxarifado, "12"); }),
        est03({"edLinha=20"},
         [](const Est03Filtros &f, const Est03Estado &e, const TF_REstoqueGeral &) {
             EXPECT_EQ(f.edLinha, "20");
             EXPECT_EQ(e.v_sequencialLinha, 2);
         }),
        est03({"edCamara=102"}, [](const Est03Filtros &f, const Est03Estado &, const TF_REstoqueGeral &) { EXPECT_EQ(f.edCamara, "102"); }),
        est03({"edContrato=3"}, [](const Est03Filtros &f, const Est03Estado &, const TF_REstoqueGeral &) { EXPECT_EQ(f.edContrato, "3"); }),
        est03({"edtConservacao=2"},
         [](const Est03Filtros &f, const Est03Estado &, const TF_REstoqueGeral &) { EXPECT_EQ(f.edtConservacao, "2"); }),
        est03({"EdtProduto=2001"}, [](const Est03Filtros &f, const Est03Estado &, const TF_REstoqueGeral &) { EXPECT_EQ(f.EdtProduto, "2001"); }),
        est03({"ckbMixProduto=1", "edtMixProduto=2"},
         [](const Est03Filtros &, const Est03Estado &e, const TF_REstoqueGeral &form) {
             EXPECT_EQ(e.vUtilizaFiltroMixProduto, 1);
             EXPECT_EQ(novra_test::inListRows(4), (QStringList{"30", "31", "32"}));
             EXPECT_TRUE(PanelProbe::cabecalhoMixProduto(form).startsWith("2 - ")) << qPrintable(PanelProbe::cabecalhoMixProduto(form));
         }),
        est03({"MemoSIF=1234\\n2468"},
         [](const Est03Filtros &, const Est03Estado &e, const TF_REstoqueGeral &form) {
             EXPECT_EQ(e.vUtilizaFiltroSIF, 1);
             EXPECT_EQ(novra_test::inListRows(2), (QStringList{"1234", "2468"}));
             EXPECT_EQ(PanelProbe::cabecalhoSIF(form), "1234, 2468");
         }),
        est03({"chkTendal=0", "chkMiudos=0"},
         [](const Est03Filtros &f, const Est03Estado &, const TF_REstoqueGeral &) {
             EXPECT_FALSE(f.chkTendal);
             EXPECT_TRUE(f.chkDesossa);
             EXPECT_FALSE(f.chkMiudos);
             EXPECT_TRUE(f.chkSubProduto);
         }),
        est03({"chkDesossa=0", "chkSubProduto=não"},
         [](const Est03Filtros &f, const Est03Estado &, const TF_REstoqueGeral &) {
             EXPECT_TRUE(f.chkTendal);
             EXPECT_FALSE(f.chkDesossa);
             EXPECT_TRUE(f.chkMiudos);
             EXPECT_FALSE(f.chkSubProduto);
         }),
        // (in a warehouse whose shipped labels all have their exit date)
        est03({"Edt_Almoxarifado=21", "ckbDataBase=1", "edtDataBase=10/12/2026"},
         [](const Est03Filtros &f, const Est03Estado &e, const TF_REstoqueGeral &) {
             EXPECT_EQ(f.edtDataBase, encodeDate(2026, 12, 10));
             EXPECT_EQ(e.vUtilizaFiltroDataBase, 1);
         }),
        est03({"Chk_Periodo=1", "DT_Inicial=1/12/2026", "DT_Final=16/12/2026"},   // a date written in full is the same date
         [](const Est03Filtros &f, const Est03Estado &, const TF_REstoqueGeral &) {
             EXPECT_TRUE(f.Chk_Periodo);
             EXPECT_EQ(f.DT_Inicial, encodeDate(2026, 12, 1));
             EXPECT_EQ(f.DT_Final, encodeDate(2026, 12, 16));
         }),
        est03({"EdtDiasEstoqueIni=2", "EdtDiasEstoqueFim=30"},
         [](const Est03Filtros &f, const Est03Estado &, const TF_REstoqueGeral &) {
             EXPECT_EQ(f.EdtDiasEstoqueIni, "2");
             EXPECT_EQ(f.EdtDiasEstoqueFim, "30");
         }),
        est03({"edtEspecieMovimento=PRD\\nTRF"},
         [](const Est03Filtros &, const Est03Estado &e, const TF_REstoqueGeral &) {
             EXPECT_EQ(e.vUtilizaFiltroEspecieMovimento, 1);
             EXPECT_EQ(novra_test::inListRows(3), (QStringList{"PRD", "TRF"}));
         }),
        est03({"chk_dataEmbalagem=1", "DT_EmbalagemInicio=01/12/2026", "DT_EmbalagemFim=16/12/2026"},
         [](const Est03Filtros &f, const Est03Estado &, const TF_REstoqueGeral &) {
             EXPECT_TRUE(f.chk_dataEmbalagem);
             EXPECT_EQ(f.DT_EmbalagemInicio, encodeDate(2026, 12, 1));
             EXPECT_EQ(f.DT_EmbalagemFim, encodeDate(2026, 12, 16));
         }),
        est03({"memoLoteAbate=77\\n78"},
         [](const Est03Filtros &, const Est03Estado &e, const TF_REstoqueGeral &) {
             EXPECT_EQ(e.vUtilizaFiltroLote, 1);
             EXPECT_EQ(novra_test::inListRows(1), (QStringList{"77", "78"}));
         }),
        est03({"chkListarSomenteCaixasDisponivel=1"},
         [](const Est03Filtros &f, const Est03Estado &, const TF_REstoqueGeral &) { EXPECT_TRUE(f.chkListarSomenteCaixasDisponivel); }),
        est03({"grpbxProducaoBloqueada=2"},
         [](const Est03Filtros &f, const Est03Estado &, const TF_REstoqueGeral &) { EXPECT_EQ(f.grpbxProducaoBloqueada, 2); }),
        est03({"cmbQuebra=9", "rgTipoRelatorio=1", "rgOrdenacao=1"},
         [](const Est03Filtros &f, const Est03Estado &, const TF_REstoqueGeral &) {
             EXPECT_EQ(f.cmbQuebra, 9);
             EXPECT_EQ(f.rgTipoRelatorio, 1);
             EXPECT_EQ(f.rgOrdenacao, 1);
         }),
        est03({"rgTipoRelatorio=0", "chkAgruparEnderecadas=1"},
         [](const Est03Filtros &f, const Est03Estado &, const TF_REstoqueGeral &) {
             EXPECT_EQ(f.rgTipoRelatorio, 0);
             EXPECT_TRUE(f.chkAgruparEnderecadas);
         }),
        est03({"cmbQuebra=14", "rgTipoRelatorio=0", "edCamara=102", "Edt_Endereco=20002"},
         [](const Est03Filtros &f, const Est03Estado &e, const TF_REstoqueGeral &) {
             EXPECT_EQ(f.cmbQuebra, 14);
             EXPECT_EQ(f.edCamara, "102");
             EXPECT_EQ(f.Edt_Endereco, "20002");
             EXPECT_NE(e.V_Id_EnderecoAlmoxarifado, "0");
         }),
        // the parts of an address as its description writes them ("03 R03 C02 N03 A01")
        est03({"cmbQuebra=14", "edCamara=103", "Edt_CamaraRua=03", "Edt_CamaraColuna=02", "Edt_CamaraNivel=03", "Edt_CamaraApto=01"},
         [](const Est03Filtros &f, const Est03Estado &, const TF_REstoqueGeral &) {
             EXPECT_TRUE(f.Pnl_EstruturaEndereco);
             EXPECT_EQ(f.Edt_CamaraRua, "03");
             EXPECT_EQ(f.Edt_CamaraColuna, "02");
             EXPECT_EQ(f.Edt_CamaraNivel, "03");
             EXPECT_EQ(f.Edt_CamaraApto, "01");
         }),
    });
}

TEST_F(BatchFields, Est024RunsWithTheValuesGiven)
{
    const auto param = [](TF_RMovimentacaoPecasQuarteadas &f, const char *name) {
        return f.Q_Relatorio.paramByName(QLatin1String(name)).value.toDouble();
    };
    expectRunsWith<TF_RMovimentacaoPecasQuarteadas>(QStringLiteral("est024"), {
        {{"cmbLinhaProducao=4"}, [&](TF_RMovimentacaoPecasQuarteadas &f) { EXPECT_EQ(param(f, "ID_LINHA_PRODUCAO"), 4); }},
        {{"edtDataInicial=24/11/2026", "edtDataFinal=25/11/2026", "edtDataBase=26/11/2026", "edtDataBaseConsumo=27/11/2026"},
         [&](TF_RMovimentacaoPecasQuarteadas &f) {
             EXPECT_EQ(param(f, "DATA_INICIAL"), encodeDate(2026, 11, 24));
             EXPECT_EQ(param(f, "DATA_FINAL"), encodeDate(2026, 11, 25));
             EXPECT_EQ(param(f, "DATA_BASE"), encodeDate(2026, 11, 26));
             EXPECT_EQ(param(f, "DATA_BASE_CONSUMO"), encodeDate(2026, 11, 27));
         }},
        {{"chkSIF=0"}, [&](TF_RMovimentacaoPecasQuarteadas &f) { EXPECT_EQ(param(f, "quebraEmpresa"), 0); }},
        {{"chkSIF=1"}, [&](TF_RMovimentacaoPecasQuarteadas &f) { EXPECT_EQ(param(f, "quebraEmpresa"), 1); }},
    });
}

// A value the report would not run with ends the job before anything is
// printed, with the field, the value given and what the form made of it.
TEST_F(BatchFields, ValuesTheFormWouldNotUseEndTheJob)
{
    const struct {
        QStringList sets;
        int status;
        const char *message;
    } cases[] = {
        // rewritten to "all"
        {{"cmbQuebra=14", "Edt_Endereco=abc"}, 2, "Edt_Endereco=abc: o formulário trocou o valor por \"0\""},
        // rewritten by another field
        {{"grpbxProducaoBloqueada=0", "ckbDataBase=1"}, 2, "grpbxProducaoBloqueada=0: o formulário trocou o valor por \"1\""},
        {{"chkTendal=0", "chkDesossa=0", "chkMiudos=0", "chkSubProduto=0"}, 2, "chkTendal=0: o formulário trocou o valor por \"1\""},
        // rewritten by the run itself: the stock age follows the period
        {{"Chk_Periodo=1", "DT_Inicial=01/12/2026", "DT_Final=16/12/2026", "EdtDiasEstoqueFim=30"}, 2,
         "EdtDiasEstoqueFim=30: o formulário trocou o valor por \"16\""},
        // cleared and locked by another field
        {{"ckbMixProduto=1", "edtMixProduto=2", "ckbMixProduto=0"}, 2, "edtMixProduto=2: o campo é somente leitura"},
        // not used with the grouping or options chosen
        {{"cmbQuebra=14", "Edt_CamaraRua=3"}, 2, "Edt_CamaraRua=3: o campo está oculto"},
        {{"cmbQuebra=14", "Edt_Endereco=20002", "cmbQuebra=3"}, 2, "Edt_Endereco=20002: o campo está oculto"},
        {{"edtDataBase=10/12/2026"}, 2, "edtDataBase=10/12/2026: o campo está desabilitado"},
        {{"edtMixProduto=2"}, 2, "edtMixProduto=2: o campo é somente leitura"},
        // no inputs
        {{"lbl_MemoSIF=x"}, 2, "lbl_MemoSIF não é um campo de entrada"},
        {{"Label4=Outra"}, 2, "Label4 não é um campo de entrada"},
        {{"B_Imprime=1"}, 2, "B_Imprime não é um campo de entrada"},
        // what no one types
        {{"edLinha=\x01"}, 2, "Valor inválido para edLinha: \"\\x01\""},
        // a code the form refuses keeps its own message
        {{"Edt_Almoxarifado=999"}, 3, "Almoxarifado não localizado!"},
    };
    std::unique_ptr<TF_REstoqueGeral> form;
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(novra::host::printable(c.sets.join(' '))));
        QFile::remove(dir_->filePath(QStringLiteral("out.pdf")));
        const Outcome o = run(QStringLiteral("est03"), c.sets, form);
        EXPECT_EQ(o.status, c.status) << qPrintable(o.messages);
        EXPECT_TRUE(o.messages.contains(QString::fromUtf8(c.message))) << qPrintable(o.messages);
        EXPECT_FALSE(QFileInfo::exists(dir_->filePath(QStringLiteral("out.pdf"))));
    }
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
