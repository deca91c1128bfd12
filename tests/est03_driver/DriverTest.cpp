// The EST03 run: its messages in their order and kinds, the IN-list keys it
// fills (and leaves alone when it refuses), the main query's bindings per
// grouping, the output by button, and the faults that end a report.
#include "InListRows.h"
#include "PanelFixture.h"

#include "dbutil/ClausulaIn.h"
#include "forms/controls/DateEdit.h"
#include "platform/db/Database.h"
#include "platform/db/FormatSettings.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "plantdb/oracle/SessionState.h"
#include "reports/est03/Est03Consultas.h"
#include "reports/est03/Est03Layout.h"
#include "reports/est03/F_REstoqueGeral_PainelControles.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <cstring>
#include <functional>
#include <sqlite3.h>

namespace {

using novra::db::Query;
using novra::est03::TF_REstoqueGeral;

const double kHoje = novra::db::encodeDate(2026, 12, 16);
const double kAgora = kHoje + 10.0 / 24;

struct Etiqueta {
    int produto = 1;            // SEQUENCIAL_PRODUTO
    int almoxarifado = 11;
    double producao = kHoje - 5;
    double validade = kHoje + 30;
    int sif = 100;
    int expedido = 0, cancelado = 0;
    double peso = 10;
    int camara = 0;             // ID_CAMARA, 0: none
};

class Est03Driver : public est03_panel::PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        ASSERT_TRUE(out_.isValid());
        novra::plantdb::setServerClockFixed(plant(), kAgora);
        exec(QStringLiteral("INSERT INTO NOVRA_VEN.PRODUTO_MIX_ITEM (ID_PRODUTO_MIX, SEQUENCIAL_PRODUTO) VALUES (1, 1)"));
        exec(QStringLiteral("INSERT INTO NOVRA_VEN.PRODUTO_MIX_ITEM (ID_PRODUTO_MIX, SEQUENCIAL_PRODUTO) VALUES (1, 2)"));
        exec(QStringLiteral("INSERT INTO NOVRA_VEN.PRODUTO_MIX_ITEM (ID_PRODUTO_MIX, SEQUENCIAL_PRODUTO) VALUES (2, 3)"));
        // Printer output goes to a file, as in the host's batch mode.
        qApp->setProperty(novra::report::Report::kPrintToFileProperty, pdf());
    }
    void TearDown() override
    {
        qApp->setProperty(novra::report::Report::kPrintToFileProperty, QVariant());
        PanelFixture::TearDown();
    }

    QString pdf() const { return out_.filePath(QStringLiteral("est03.pdf")); }
    bool printed() const { return QFileInfo(pdf()).size() > 0; }

    void label(const Etiqueta &e)
    {
        const int id = ++labels_;
        exec(QStringLiteral("INSERT INTO NOVRA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, TIPO, SEQUENCIAL_PRODUTO, "
                            "CODIGO_ALMOXARIFADO, PESO, QUANTIDADE, DATA_PRODUCAO, DATA_ETIQUETA, DATA_VALIDADE, "
                            "CODIGO_SIF, BLOQUEADO, CANCELADO, EXPEDIDO, LIBERADO_ENTRADA, LIBERADO_SAIDA, NUMERO_CAIXA, "
                            "ID_TIPO_CONSERVACAO, ESPECIE_MOVIMENTO, ID_CAMARA) VALUES "
                            "(%1, 'E', %2, %3, %4, 1, %5, %6, %7, %8, 0, %9, %10, 1, 0, %1, 1, 'PRD', %11)")
                 .arg(id)
                 .arg(e.produto)
                 .arg(e.almoxarifado)
                 .arg(e.peso)
                 .arg(e.producao, 0, 'f', 6)
                 .arg(e.producao + 8.0 / 24, 0, 'f', 6)
                 .arg(e.validade, 0, 'f', 6)
                 .arg(e.sif)
                 .arg(e.cancelado)
                 .arg(e.expedido)
                 .arg(e.camara ? QString::number(e.camara) : QStringLiteral("NULL")));
    }

    static QStringList inList(int key) { return novra_test::inListRows(key); }

    void press(QWidget *button)
    {
        QFile::remove(pdf());
        messages_.clear();
        errors_.clear();
        static_cast<QAbstractButton *>(button)->click();
        settle();
    }

    // Pages of a PDF file, by its page objects.
    static int pageCount(const QString &file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
        return int(QString::fromLatin1(f.readAll()).count(page));
    }

    QStringList messageTexts() const
    {
        QStringList t;
        for (const auto &m : messages_)
            t << m.text;
        return t;
    }

    // The form with the focus out of the company field, whose exit reloads
    // the default warehouse.
    TF_REstoqueGeral &form()
    {
        TF_REstoqueGeral &f = openForm();
        focusOn(f.MemoSIF);
        return f;
    }

    QTemporaryDir out_;
    int labels_ = 0;
};

using Icon = QMessageBox::Icon;

// Each refusal in its order: what the user sees, where the focus goes, and
// that nothing printed.
TEST_F(Est03Driver, RefusalsShowTheirMessageOfTheirKindInOrder)
{
    label({});
    struct Case {
        const char *what;
        std::function<void(TF_REstoqueGeral &)> setUp;
        Icon icon;
        const char *text;
        const char *focus;   // control holding the focus afterwards; null: not checked
    };
    const auto periodo = [](TF_REstoqueGeral &f, double ini, std::optional<double> fim) {
        f.Chk_Periodo->setChecked(true);
        f.DT_Inicial->setDate(ini);
        if (fim)
            f.DT_Final->setDate(*fim);
        else
            f.DT_Final->clearDate();
    };
    const Case cases[] = {
        {"mix on without a mix, before any other check",
         [&](TF_REstoqueGeral &f) {
             f.ckbMixProduto->setChecked(true);
             periodo(f, kHoje, kHoje - 1);
             f.cmbQuebra->setCurrentIndex(11);
         },
         Icon::Warning, "ATENÇÃO! É necessário informar o Mix de Produto. Por favor verifique.", nullptr},
        {"slaughter classification with more than Tendal, before the periods",
         [&](TF_REstoqueGeral &f) {
             f.cmbQuebra->setCurrentIndex(11);
             periodo(f, kHoje, kHoje - 1);
         },
         Icon::Warning, "ATENÇÃO! A quebra por Classificação Abate só é possível para produtos do tipo Tendal.", nullptr},
        {"production period ending before it starts", [&](TF_REstoqueGeral &f) { periodo(f, kHoje - 1, kHoje - 2); },
         Icon::Critical, "Período de Produção inválido!", "DT_Inicial"},
        {"production period without a final date", [&](TF_REstoqueGeral &f) { periodo(f, kHoje - 1, std::nullopt); },
         Icon::Critical, "Período de Produção inválido!", "DT_Inicial"},
        {"packing period ending before it starts",
         [&](TF_REstoqueGeral &f) {
             f.chk_dataEmbalagem->setChecked(true);
             f.DT_EmbalagemInicio->setDate(kHoje);
             f.DT_EmbalagemFim->setDate(kHoje - 3);
             f.EdtDiasEstoqueIni->clear();   // the periods come first
         },
         Icon::Critical, "Período de Embalagem inválido!", "DT_EmbalagemInicio"},
        {"packing period with an empty start",
         [&](TF_REstoqueGeral &f) {
             f.chk_dataEmbalagem->setChecked(true);
             f.DT_EmbalagemInicio->clearDate();
             f.DT_EmbalagemFim->setDate(kHoje);
         },
         Icon::Critical, "Período de Embalagem inválido!", "DT_EmbalagemInicio"},
        {"no initial stock age", [&](TF_REstoqueGeral &f) { f.EdtDiasEstoqueIni->setText(QStringLiteral("  ")); },
         Icon::Warning, "ATENÇÃO! É necessário informar a quantidade de Dias Estoque Inicial. Por favor verifique.",
         "EdtDiasEstoqueIni"},
        {"no final stock age", [&](TF_REstoqueGeral &f) { f.EdtDiasEstoqueFim->clear(); }, Icon::Warning,
         "ATENÇÃO! É necessário informar a quantidade de Dias Estoque Final. Por favor verifique.", "EdtDiasEstoqueFim"},
        {"final stock age below the initial",
         [&](TF_REstoqueGeral &f) {
             f.EdtDiasEstoqueIni->setText(QStringLiteral("10"));
             f.EdtDiasEstoqueFim->setText(QStringLiteral("9"));
         },
         Icon::Warning,
         "ATENÇÃO! A quantidade de Dias Estoque Final não pode ser menor que a quantidade de Dias Estoque Inicial. "
         "Por favor verifique.",
         "EdtDiasEstoqueFim"},
        {"production starting tomorrow gives a negative final age", [&](TF_REstoqueGeral &f) { periodo(f, kHoje + 1, kHoje + 2); },
         Icon::Warning,
         "ATENÇÃO! A quantidade de Dias Estoque Final não pode ser menor que a quantidade de Dias Estoque Inicial. "
         "Por favor verifique.",
         "EdtDiasEstoqueFim"},
        {"data base with an expedited label without exit date in the warehouse",
         [&](TF_REstoqueGeral &f) { f.ckbDataBase->setChecked(true); }, Icon::Warning,
         "OPERAÇÃO NÃO PERMITIDA!  Não é possivel utilizar a opção de Filtro por Data Base existem etiquetas expedidas "
         "ou canceladas sem registro no campo data movimentação saída",
         nullptr},
        {"grouping 12 with nothing to print",
         [&](TF_REstoqueGeral &f) {
             f.cmbQuebra->setCurrentIndex(12);
             f.EdtProduto->setText(QStringLiteral("2001"));
         },
         Icon::Warning, "Não existe dados para Impressão", nullptr},
        {"grouping 14 with nothing to print",
         [&](TF_REstoqueGeral &f) {
             f.cmbQuebra->setCurrentIndex(14);
             f.EdtProduto->setText(QStringLiteral("2001"));
         },
         Icon::Information, "Atenção! Para os parâmetros informados não existe dados para ser impresso!", nullptr},
    };
    // An expedited label of the last 100 days without exit date, in warehouse 12 only.
    label({.almoxarifado = 12, .expedido = 1});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TF_REstoqueGeral &f = form();
        f.Edt_Almoxarifado->setText(QStringLiteral("0"));
        c.setUp(f);
        press(f.B_Imprime);
        ASSERT_EQ(messages_.size(), 1) << qPrintable(messageTexts().join('\n'));
        EXPECT_EQ(messages_[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(messages_[0].icon, c.icon);
        EXPECT_TRUE(errors_.isEmpty()) << qPrintable(errors_.join('\n'));
        EXPECT_FALSE(printed());
        if (c.focus) {
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(c.focus));
        }
        EXPECT_FALSE(f.BotaoClicado);
    }
}

// The guard looks only at the chosen warehouse; with none, at all of them.
TEST_F(Est03Driver, DataBaseGuardLooksAtTheChosenWarehouse)
{
    label({});
    label({.almoxarifado = 12, .cancelado = 1});
    TF_REstoqueGeral &f = form();
    f.ckbDataBase->setChecked(true);
    f.Edt_Almoxarifado->setText(QStringLiteral("11"));
    press(f.B_Imprime);
    EXPECT_TRUE(messages_.isEmpty()) << qPrintable(messageTexts().join('\n'));
    EXPECT_TRUE(printed());
    // A warehouse that is no number counts as every warehouse, and the field says so.
    f.Edt_Almoxarifado->setText(QStringLiteral("x1"));
    press(f.B_Imprime);
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_[0].text.startsWith(QStringLiteral("OPERAÇÃO NÃO PERMITIDA!")));
    EXPECT_EQ(f.Edt_Almoxarifado->text(), QStringLiteral("0"));
}

// The production period sets the final stock age from the server's date
// before the age check runs.
TEST_F(Est03Driver, ProductionPeriodSetsTheFinalStockAge)
{
    label({});
    TF_REstoqueGeral &f = form();
    f.Chk_Periodo->setChecked(true);
    f.DT_Inicial->setDate(kHoje - 10);
    f.DT_Final->setDate(kHoje);
    press(f.B_Imprime);
    EXPECT_EQ(f.EdtDiasEstoqueFim->text(), QStringLiteral("10"));
    EXPECT_TRUE(messages_.isEmpty()) << qPrintable(messageTexts().join('\n'));
    EXPECT_TRUE(printed());
}

// Keys 1 to 4 hold this run's values; a bad line is reported and skipped and
// the run goes on.
TEST_F(Est03Driver, InListsHoldTheRunsValues)
{
    label({});
    TF_REstoqueGeral &f = form();
    f.memoLoteAbate->setPlainText(QStringLiteral("77\n\n 78 "));
    f.MemoSIF->setPlainText(QStringLiteral("100\nSIF9\n  \n200"));
    f.edtEspecieMovimento->setPlainText(QStringLiteral(" PRD\nTRF"));
    f.ckbMixProduto->setChecked(true);
    f.edtMixProduto->setText(QStringLiteral("1"));
    f.txtMixProduto->setText(QStringLiteral("Mix Churrasco"));
    press(f.B_Imprime);
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Campo Inválido: SIF9")});
    EXPECT_EQ(messages_.value(0).icon, Icon::Warning);
    EXPECT_TRUE(printed());
    EXPECT_EQ(inList(1), (QStringList{"77", "78"}));
    EXPECT_EQ(inList(2), (QStringList{"100", "200"}));
    EXPECT_EQ(inList(3), (QStringList{" PRD", "TRF"}));   // as typed
    EXPECT_EQ(inList(4), (QStringList{"1", "2"}));
    EXPECT_EQ(novra::est03::PanelProbe::cabecalhoSIF(*form_), QStringLiteral("100, 200"));

    // The next run empties what it no longer uses; mix 0 takes every mix's items.
    f.memoLoteAbate->clear();
    f.MemoSIF->setPlainText(QStringLiteral(" \n "));
    f.edtMixProduto->setText(QStringLiteral("0"));
    press(f.B_Imprime);
    EXPECT_TRUE(messages_.isEmpty()) << qPrintable(messageTexts().join('\n'));
    EXPECT_TRUE(inList(1).isEmpty());
    EXPECT_TRUE(inList(2).isEmpty());
    EXPECT_EQ(novra::est03::PanelProbe::cabecalhoSIF(*form_), QStringLiteral("<Todos>"));
    EXPECT_EQ(inList(4), (QStringList{"1", "2", "3"}));
}

// Every line invalid: the filter is on with an empty list, so nothing matches.
TEST_F(Est03Driver, SifListOfInvalidLinesFiltersEverythingOut)
{
    label({});
    TF_REstoqueGeral &f = form();
    f.MemoSIF->setPlainText(QStringLiteral("a\nb"));
    press(f.B_Imprime);
    EXPECT_EQ(messageTexts(), (QStringList{"Campo Inválido: a", "Campo Inválido: b"}));
    Query &q = f.Consultas().query(QStringLiteral("Q_Linha"));
    EXPECT_EQ(q.paramByName(QStringLiteral("FILTRA_SIF")).value.toDouble(), 1);
    EXPECT_TRUE(inList(2).isEmpty());
    EXPECT_EQ(q.recordCount(), 0);
}

// A SIF list of thousands goes whole into the statement's filter, while the
// header names its first codes and counts the others, so the report has the
// pages a short list gives.
TEST_F(Est03Driver, LongSifListKeepsTheHeaderShort)
{
    label({});
    TF_REstoqueGeral &f = form();
    f.MemoSIF->setPlainText(QStringLiteral("100\n101\n102"));
    press(f.B_Imprime);
    ASSERT_TRUE(printed());
    EXPECT_EQ(novra::est03::PanelProbe::cabecalhoSIF(*form_), QStringLiteral("100, 101, 102"));
    const int pages = pageCount(pdf());
    ASSERT_GT(pages, 0);

    QStringList codes;
    for (int i = 0; i < 5000; ++i)
        codes << QString::number(100 + i);
    f.MemoSIF->setPlainText(codes.join('\n'));
    press(f.B_Imprime);
    ASSERT_TRUE(printed());
    const QChar milhar = novra::db::FormatSettings::current().thousandSeparator;   // the workstation's
    EXPECT_EQ(novra::est03::PanelProbe::cabecalhoSIF(*form_).toStdString(),
              (QStringLiteral("100, 101, 102, 103, 104, ... e mais 4") + milhar + QStringLiteral("995")).toStdString());
    EXPECT_EQ(inList(2).size(), 5000);
    EXPECT_EQ(pageCount(pdf()), pages);
}

// A database that cannot store the SIF numbers ends the run with its own
// error; no line is blamed for it and nothing prints.
TEST_F(Est03Driver, DatabaseFailureStoringSifNumbersEndsTheRun)
{
    label({});
    TF_REstoqueGeral &f = form();
    f.MemoSIF->setPlainText(QStringLiteral("100\n200"));
    sqlite3_set_authorizer(
        plant(),
        [](void *, int action, const char *table, const char *, const char *, const char *) {
            return action == SQLITE_INSERT && table && std::strstr(table, "CLAUSULA_IN") ? SQLITE_DENY : SQLITE_OK;
        },
        nullptr);
    press(f.B_Imprime);
    sqlite3_set_authorizer(plant(), nullptr, nullptr);
    EXPECT_TRUE(messages_.isEmpty()) << qPrintable(messageTexts().join('\n'));
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_TRUE(errors_[0].contains(QStringLiteral("not authorized"))) << qPrintable(errors_[0]);
    EXPECT_FALSE(printed());
    EXPECT_FALSE(f.BotaoClicado);
}

// A refused run leaves the previous run's IN-list rows and header texts.
TEST_F(Est03Driver, RefusedRunLeavesThePreviousRunsState)
{
    label({});
    TF_REstoqueGeral &f = form();
    f.MemoSIF->setPlainText(QStringLiteral("100\n200"));
    f.edtEspecieMovimento->setPlainText(QStringLiteral("PRD"));
    press(f.B_Imprime);
    ASSERT_TRUE(printed());
    const double flags = novra::est03::PanelProbe::flagsSum(*form_);

    struct Refusal {
        const char *what;
        std::function<void()> setUp;
    };
    const Refusal refusals[] = {
        {"a validation", [&] { f.EdtDiasEstoqueIni->clear(); }},
        {"a stock age that is no number", [&] { f.EdtDiasEstoqueIni->setText(QStringLiteral("dez")); }},
        {"a line code without a row", [&] { f.edLinha->setText(QStringLiteral("99")); }},
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.what);
        f.EdtDiasEstoqueIni->setText(QStringLiteral("0"));
        f.edLinha->setText(QStringLiteral("0"));
        f.MemoSIF->setPlainText(QStringLiteral("300"));
        r.setUp();
        press(f.B_Imprime);
        EXPECT_EQ(messages_.size() + errors_.size(), 1);
        EXPECT_FALSE(printed());
        EXPECT_EQ(inList(2), (QStringList{"100", "200"}));
        EXPECT_EQ(inList(3), QStringList{"PRD"});
        EXPECT_EQ(novra::est03::PanelProbe::cabecalhoSIF(*form_), QStringLiteral("100, 200"));
        EXPECT_EQ(novra::est03::PanelProbe::flagsSum(*form_), flags);
    }
}

// Conversion errors reach the error presentation, not a message box: a line
// code without a row before the periods are looked at, a product code that is
// no number at the binding, after the IN-lists were filled.
TEST_F(Est03Driver, ConversionErrorsReachTheErrorPresentation)
{
    label({});
    TF_REstoqueGeral &f = form();
    f.edLinha->setText(QStringLiteral("99"));
    f.Chk_Periodo->setChecked(true);   // an empty period would be refused next
    press(f.B_Imprime);
    EXPECT_TRUE(messages_.isEmpty()) << qPrintable(messageTexts().join('\n'));
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_TRUE(errors_[0].contains(QStringLiteral("Linha de produto não cadastrada no campo Linha (edLinha): \"99\"")))
        << qPrintable(errors_[0]);

    f.edLinha->setText(QStringLiteral("0"));
    f.Chk_Periodo->setChecked(false);
    f.MemoSIF->setPlainText(QStringLiteral("100"));
    f.EdtProduto->setText(QStringLiteral("abc"));
    press(f.B_Imprime);
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_TRUE(errors_[0].contains(QStringLiteral("abc"))) << qPrintable(errors_[0]);
    EXPECT_EQ(inList(2), QStringList{"100"});
    EXPECT_FALSE(printed());
    EXPECT_FALSE(f.BotaoClicado);
}

// Groupings 4, 7 and 8 share the product statement; the driver's two flags
// decide whether validity or SIF splits its rows.
TEST_F(Est03Driver, ProductGroupingsBindTheirFlags)
{
    label({.validade = kHoje + 30, .sif = 100});
    label({.validade = kHoje + 40, .sif = 100});
    label({.validade = kHoje + 30, .sif = 200});
    struct Case {
        int quebra;
        const char *query;
        double agrupaSif, agrupaValidade;
        int rows;
    } cases[] = {
        {4, "Q_Produto", 0, 0, 1},
        {7, "Q_Produto", 0, 1, 2},
        {8, "Q_Produto", 1, 0, 2},
        {13, "Q_LoteSeparacao", 0, 0, -1},
    };
    TF_REstoqueGeral &f = form();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.quebra);
        f.cmbQuebra->setCurrentIndex(c.quebra);
        press(f.B_Imprime);
        EXPECT_TRUE(messages_.isEmpty() && errors_.isEmpty()) << qPrintable((messageTexts() + errors_).join('\n'));
        EXPECT_TRUE(printed());
        Query &q = f.Consultas().query(QLatin1String(c.query));
        EXPECT_TRUE(q.active());
        EXPECT_EQ(q.paramByName(QStringLiteral("AGRUPA_SIF")).value.toDouble(), c.agrupaSif);
        EXPECT_EQ(q.paramByName(QStringLiteral("AGRUPA_VALIDADE")).value.toDouble(), c.agrupaValidade);
        if (c.rows >= 0) {
            EXPECT_EQ(q.recordCount(), c.rows);
        }
    }
}

// The product layout's header arranges its columns by grouping: validity
// (7), SIF (8) or neither, at their left positions in inches.
TEST_F(Est03Driver, ProductHeaderArrangesItsColumnsByGrouping)
{
    namespace p = novra::est03::produto;
    label({});
    struct Case {
        int quebra;
        bool sif, validade;
        double par, diasProducaoCaption, diasProducao, diasValidadeCaption, diasValidade;
    } cases[] = {
        {7, false, true, 4.1458, 4.9826, 5.2639, 5.902, 6.184},
        {8, true, false, 4.1353, 4.7158, 4.9972, 5.6359, 5.9172},
        {4, false, false, 0, 4.1287, 4.4126, 4.9976, 5.2788},
    };
    TF_REstoqueGeral &f = form();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.quebra);
        f.cmbQuebra->setCurrentIndex(c.quebra);
        press(f.B_Imprime);
        ASSERT_TRUE(printed());
        const novra::report::Report &r = f.Relatorio(novra::est03::Est03Layout::Produto);
        const auto left = [&](const QString &name) { return r.findElement(name)->rect.left() / 25.4; };
        const auto shown = [&](const QString &name) { return r.findElement(name)->visible; };
        EXPECT_EQ(shown(p::SIF), c.sif);
        EXPECT_EQ(shown(p::SIFCaption), c.sif);
        EXPECT_EQ(shown(p::Validade), c.validade);
        EXPECT_EQ(shown(p::ValidadeCaption), c.validade);
        if (c.sif) {
            EXPECT_NEAR(left(p::SIF), c.par, 1e-9);
        }
        if (c.validade) {
            EXPECT_NEAR(left(p::ValidadeCaption), c.par, 1e-9);
        }
        EXPECT_NEAR(left(p::DiasProducaoCaption), c.diasProducaoCaption, 1e-9);
        EXPECT_NEAR(left(p::DiasProducao), c.diasProducao, 1e-9);
        EXPECT_NEAR(left(p::DiasValidadeCaption), c.diasValidadeCaption, 1e-9);
        EXPECT_NEAR(left(p::DiasValidade), c.diasValidade, 1e-9);
    }
}

// Grouping 11 binds the first classification only, and the data-base flag
// its shared filter block reads; a data base left empty binds null.
TEST_F(Est03Driver, SlaughterClassificationAndDataBaseBindings)
{
    label({});
    TF_REstoqueGeral &f = form();
    f.cmbQuebra->setCurrentIndex(11);
    f.chkDesossa->setChecked(false);
    f.chkMiudos->setChecked(false);
    f.chkSubProduto->setChecked(false);
    ASSERT_TRUE(f.chkTendal->isChecked());
    f.ckbDataBase->setChecked(true);
    press(f.B_Imprime);
    EXPECT_TRUE(messages_.isEmpty() && errors_.isEmpty()) << qPrintable((messageTexts() + errors_).join('\n'));
    EXPECT_TRUE(printed());
    Query &q = f.Consultas().query(QStringLiteral("qryLinhaAbate"));
    EXPECT_EQ(q.paramByName(QStringLiteral("P_TENDAL")).value.toDouble(), 1);
    EXPECT_EQ(q.findParam(QStringLiteral("P_DESOSSA")), nullptr);
    EXPECT_TRUE(q.paramByName(QStringLiteral("FILTRA_DATA_BASE")).bound);
    EXPECT_EQ(q.paramByName(QStringLiteral("FILTRA_DATA_BASE")).value.toDouble(), 1);
    EXPECT_TRUE(q.paramByName(QStringLiteral("DATA_BASE")).bound);
    EXPECT_TRUE(q.paramByName(QStringLiteral("DATA_BASE")).value.isNull());
}

// The chamber-address header: the company in brackets, the address by its
// parts while the chamber has an address structure and by its code
// otherwise, the database user.
TEST_F(Est03Driver, ChamberAddressHeaderShowsCompanyAddressAndUser)
{
    namespace h = novra::est03::header;
    using novra::report::Label;
    label({.camara = 2});   // chamber 6, with an address structure
    label({.camara = 1});   // chamber 5, without
    TF_REstoqueGeral &f = form();
    struct Case {
        const char *camara;
        bool estrutura;
        const char *endereco;
    } cases[] = {
        {"6", true, "Rua:  <Todas>  Coluna:  <Todas>  Nível:  <Todos>  Apto:  <Todos> "},
        {"5", false, "0 - <Todos>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.camara);
        f.cmbQuebra->setCurrentIndex(0);
        f.edCamara->setText(QLatin1String(c.camara));
        f.cmbQuebra->setCurrentIndex(14);
        ASSERT_EQ(!f.Pnl_EstruturaEndereco->isHidden(), c.estrutura);
        press(f.B_Imprime);
        ASSERT_TRUE(printed()) << qPrintable((messageTexts() + errors_).join('\n'));
        const novra::report::Report &r = f.Relatorio(novra::est03::Est03Layout::CamaraEnderecoSintetico);
        EXPECT_EQ(r.find<Label>(h::Endereco)->caption, QString::fromUtf8(c.endereco));
        EXPECT_EQ(r.find<Label>(h::Empresa)->caption, QStringLiteral("( 0 ) - <Todas>"));
        EXPECT_EQ(r.find<Label>(h::UsuarioBanco)->caption, QStringLiteral("TESTE"));
        EXPECT_EQ(r.find<Label>(h::Camara)->caption, QLatin1String(c.camara) + QStringLiteral(" - ") + f.lblCamara->text());
    }
}

// The chamber-address statement takes every parameter from its preparation.
TEST(Est03DriverBindings, ChamberAddressBindsNothing)
{
    novra::est03::Est03Consultas c;
    Query &q = c.query(QStringLiteral("Q_CamaraEndereco"));
    ASSERT_GT(q.paramCount(), 0);
    c.bindMain(q, 14);
    for (const auto &p : q.params())
        EXPECT_FALSE(p.bound) << qPrintable(p.name);
    // The others bind the whole set, by name.
    Query &l = c.query(QStringLiteral("Q_Linha"));
    c.bindMain(l, 0);
    for (const char *name : {"P_CODIGO_PRODUTO", "P_LINHA", "P_DATA_INICIAL", "P_SUBPRODUTO", "FILTRA_PROD_BLOQ", "DATA_BASE"})
        EXPECT_TRUE(l.paramByName(QLatin1String(name)).bound) << name;
}

// Visualiza previews in a window released when it closes; Imprime prints.
TEST_F(Est03Driver, OutputFollowsTheButton)
{
    label({});
    TF_REstoqueGeral &f = form();
    bool previewed = false;
    whenModal(nullptr, [&](QWidget *w) {
        previewed = w->objectName() == QLatin1String("F_Preview");
        w->close();
    });
    press(f.B_Visualiza);
    EXPECT_TRUE(previewed);
    EXPECT_FALSE(printed());
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_NE(w->objectName(), QLatin1String("F_Preview")) << "the preview window was not released";
    press(f.B_Imprime);
    EXPECT_TRUE(printed());
    EXPECT_TRUE(messages_.isEmpty() && errors_.isEmpty()) << qPrintable((messageTexts() + errors_).join('\n'));
}

// The database stops answering while the report generates (each detail
// statement fails): the error reaches the error presentation, the preview is
// released, no file is delivered as printed, and the next press runs.
TEST_F(Est03Driver, StatementFailingMidReportEndsTheRunAndTheFormStaysUsable)
{
    for (int i = 0; i < 3; ++i)
        label({.produto = 1 + i});
    TF_REstoqueGeral &f = form();
    f.rgTipoRelatorio->setItemIndex(0);   // analytic: one detail statement per row
    bool failing = false;
    f.setLayoutBuilder([&](novra::est03::Est03Layout layout, const novra::est03::Est03LayoutSources &s) {
        auto r = novra::est03::buildLayout(layout, s);
        r->beforePrint = [&](novra::report::Report &) {
            if (failing)
                sqlite3_progress_handler(plant(), 1, [](void *) { return 1; }, nullptr);
        };
        return r;
    });
    for (QWidget *button : {static_cast<QWidget *>(f.B_Imprime), static_cast<QWidget *>(f.B_Visualiza)}) {
        SCOPED_TRACE(qPrintable(button->objectName()));
        const bool preview = button == f.B_Visualiza;
        int previews = 0;
        const auto closePreviews = [&] {
            return whenModal(nullptr, [&](QWidget *w) {
                previews += w->objectName() == QLatin1String("F_Preview");
                // The preview generates its pages while it is shown: let the
                // failing run reach its error before the window closes.
                if (failing)
                    (void)QTest::qWaitFor([&] { return !errors_.isEmpty(); }, 10000);
                w->close();
            });
        };
        QPointer<QTimer> watch = preview ? closePreviews() : nullptr;
        failing = true;
        press(button);
        sqlite3_progress_handler(plant(), 0, nullptr, nullptr);
        delete watch.data();
        EXPECT_EQ(errors_.size(), 1) << qPrintable(errors_.join('\n'));
        EXPECT_FALSE(printed());
        EXPECT_EQ(previews, preview ? 1 : 0);
        for (QWidget *w : QApplication::topLevelWidgets())
            EXPECT_NE(w->objectName(), QLatin1String("F_Preview")) << "the preview window was not released";
        EXPECT_FALSE(f.BotaoClicado);

        failing = false;
        watch = preview ? closePreviews() : nullptr;
        press(button);
        delete watch.data();
        EXPECT_TRUE(errors_.isEmpty()) << qPrintable(errors_.join('\n'));
        EXPECT_EQ(printed(), !preview);
        EXPECT_EQ(previews, preview ? 2 : 0);
    }
}

} // namespace
