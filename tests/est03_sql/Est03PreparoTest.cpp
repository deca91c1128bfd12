// The preparation handlers: which segments each one switches on, how it binds
// their parameters, and that an open depends only on the current panel.
#include "Est03Fixture.h"

#include "platform/db/Query.h"
#include "reports/est03/Est03Sql.h"

#include <functional>

using novra::db::Query;
using novra::db::VariantKind;
using namespace novra::est03;

namespace est03_test {
namespace {

bool on(const Query &q, const char *segment)
{
    return q.sqlText().contains(QStringLiteral("/*%1(I)*/").arg(QLatin1String(segment)));
}

// Starts from empty filters and state, then sets contract and chamber to "-1". On Q_Contrato that
// value switches SEM_CONTRATO and P_SEM_CAMARA on, and P_CONTRATO and P_CAMARA off.
void quiet(Est03Filtros &f, Est03Estado &e)
{
    f = Est03Filtros{};
    e = Est03Estado{};
    f.edContrato = "-1";
    f.edCamara = "-1";
}

class Est03PreparoTest : public Est03Fixture {
protected:
    void SetUp() override
    {
        Est03Fixture::SetUp();
        // Two labels give the main statements rows to stand on. The first uses the default product
        // with chamber 1, order 7 and SIF 11; the second is product 200, produced a day before
        // kHoje.
        label({.camara = 1, .ordem = 7, .sif = 11});
        label({.produto = 200, .camara = 1, .producao = kHoje - 1, .ordem = 7});
    }
    // Opens the main query of the detail query's grouping, so that its handler finds a row.
    static void openMaster(Est03Harness &x, const TemplateInfo &t)
    {
        // A template with no master is opened on its own, so there is nothing to open first.
        if (t.master.isEmpty())
            return;
        // Picking the master's first grouping makes openMain open that very master, leaving its
        // current row for the detail's handler to read.
        x.run.f.cmbQuebra = templateInfo(t.master).groupings.first();
        x.openMain();
    }
    static void openMaster(Est03Harness &x, const char *query) { openMaster(x, templateInfo(query)); }
    static Query &open(Est03Harness &x, const TemplateInfo &t)
    {
        // Main and chamber-address templates open through openMain. The grouping changes only when
        // the current one does not use the template, so a grouping the caller already set is kept.
        if (t.kind == QueryKind::Main || t.kind == QueryKind::CamaraEndereco) {
            if (!t.groupings.contains(x.run.f.cmbQuebra))
                x.run.f.cmbQuebra = t.groupings.first();
            return x.openMain();
        }
        // Every other kind opens as a detail of whichever main statement is open on the harness.
        return x.openDetail(t.name);
    }
};

// The template keeps its state between opens; the reset makes the second
// open depend only on the second panel, whichever came first.
TEST_F(Est03PreparoTest, TwoOpensInARowDependOnlyOnTheSecond)
{
    for (const TemplateInfo &t : templates()) {
        // Templates without a preparation handler have no state to carry between opens, so they
        // are skipped.
        if (!Est03Preparo::handlerFor(t.name))
            continue;
        // Both orders are run, so the reset is shown to hold whichever panel comes first.
        for (bool busyFirst : {true, false}) {
            SCOPED_TRACE((t.name + (busyFirst ? " busy, then quiet" : " quiet, then busy")).toStdString());
            // Each harness gets its master opened first. "twice" then opens the template with the
            // first panel and again with the second; "once" opens it only with the second.
            Est03Harness twice, once;
            openMaster(twice, t);
            openMaster(once, t);
            const auto first = busyFirst ? busy : quiet;
            const auto second = busyFirst ? quiet : busy;
            first(twice.run.f, twice.run.e);
            open(twice, t);
            second(twice.run.f, twice.run.e);
            Query &a = open(twice, t);
            second(once.run.f, once.run.e);
            Query &b = open(once, t);
            // ASSERT stops this case at the first text mismatch, since parameter positions would
            // no longer line up for the checks that follow.
            ASSERT_EQ(a.sqlText().toStdString(), b.sqlText().toStdString());
            ASSERT_EQ(a.paramCount(), b.paramCount());
            // Parameters are compared by position, so the same name must also sit at the same
            // index in both statements.
            for (int i = 0; i < a.paramCount(); ++i) {
                EXPECT_EQ(a.params()[i].name, b.params()[i].name);
                EXPECT_TRUE(a.params()[i].value == b.params()[i].value)
                    << a.params()[i].name.toStdString() << ": " << a.params()[i].value.toString().toStdString()
                    << " against " << b.params()[i].value.toString().toStdString();
            }
            EXPECT_EQ(a.recordCount(), b.recordCount());
        }
    }
}

TEST_F(Est03PreparoTest, BindingsByType)
{
    // The busy panel is built once and saved. Each master is then opened with an empty panel, so
    // it finds the fixture's rows, and the busy panel is restored for the detail opens that
    // follow.
    busy(h.run.f, h.run.e);
    for (const char *master : {"Q_ContratoAna", "Q_ProdutoAna", "Q_LinhaAna"}) {
        Est03Filtros saved = h.run.f;
        Est03Estado savedE = h.run.e;
        h.run.f = Est03Filtros{};
        h.run.e = Est03Estado{};
        openMaster(h, master);
        h.run.f = saved;
        h.run.e = savedE;
    }
    struct Case {
        const char *query, *param;
        VariantKind kind;
        std::function<bool(const novra::db::Variant &)> value;
    };
    const auto is = [](double x) { return [x](const novra::db::Variant &v) { return v.toDouble() == x; }; };
    const auto text = [](const char *x) { return [x](const novra::db::Variant &v) { return v.toString() == QLatin1String(x); }; };
    const Case cases[] = {
        // Dates hold the day; the reference date keeps its time.
        {"Q_ContratoAna", "P_DATA_INICIAL", VariantKind::DateTime, is(kHoje - 30)},
        {"Q_ContratoAna", "P_DATA_FINAL", VariantKind::DateTime, is(kHoje)},
        {"Q_ContratoAna", "P_DATA_EMBALAGEM_INI", VariantKind::DateTime, is(kHoje - 20)},
        {"Q_ContratoAna", "DATA_BASE", VariantKind::DateTime, is(kHoje - 1 + 0.5)},
        {"Q_ContratoAna", "P_CONTRATO", VariantKind::Double, is(7)},
        {"Q_ContratoAna", "P_CAMARA", VariantKind::Double, is(5)},
        {"Q_ContratoAna", "P_LINHA", VariantKind::Double, is(1)},
        {"Q_ContratoAna", "P_CODIGO_EMPRESA", VariantKind::Double, is(1)},
        {"Q_ContratoAna", "P_DIA_ESTOQUE_FIM", VariantKind::Double, is(40)},
        {"Q_ContratoAna", "P_DESOSSA", VariantKind::Double, is(0)},
        {"Q_ContratoAna", "FILTRA_PROD_BLOQ", VariantKind::Double, is(2)},
        {"Q_ContratoAna", "P_SEQUENCIAL_PRODUTO", VariantKind::Double, is(100)},
        {"Q_ProdutoAna", "P_DATA", VariantKind::DateTime, is(kHoje - 5)},
        {"Q_ProdutoAna", "P_CODIGO_SIF", VariantKind::Text, text("")},   // grouping 4: the row has no SIF
        {"Q_LinhaAna", "P_LINHA", VariantKind::Double, is(1)},
        {"Q_CamaraEndereco", "P_PESQUISA_CAMARA_RUA", VariantKind::Text, text("r1")},
        {"Q_CamaraEndereco", "P_PESQUISA_CAMARA_APTO", VariantKind::Text, text("04")},
        {"Q_CamaraEndereco", "ID_ENDERECO_ALMOXARIFADO", VariantKind::Double, is(501)},
        {"Q_CamaraEndereco", "TIPO_RELATORIO", VariantKind::Double, is(0)},
        {"Q_CamaraEndereco", "P_CODIGO_PRODUTO", VariantKind::Double, is(0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.query) + " " + c.param);
        // Each case reopens its template: detail templates under the masters opened above,
        // Q_CamaraEndereco through openMain.
        Query &q = open(h, templateInfo(c.query));
        const novra::db::Variant &v = q.paramByName(c.param).value;
        // Kinds are compared as ints so that a mismatch prints as numbers.
        EXPECT_EQ(int(v.kind()), int(c.kind)) << v.toString().toStdString();
        if (c.value) {
            EXPECT_TRUE(c.value(v)) << v.toString().toStdString();
        }
    }
    // Grouping 8 narrows the product detail by the row's SIF, as text.
    h.run.f = Est03Filtros{};
    h.run.e = Est03Estado{};
    // Starts from an empty panel so that only the grouping changes. The product detail then reads
    // SIF 11 from the first fixture label's main row.
    h.run.f.cmbQuebra = 8;
    h.openMain();
    Query &p = h.openDetail("Q_ProdutoAna");
    EXPECT_EQ(p.paramByName("P_CODIGO_SIF").value.kind(), VariantKind::Text);
    EXPECT_EQ(p.paramByName("P_CODIGO_SIF").value.toString(), "11");
    // Grouping 8 also switches the SIF break on, bound as 1.
    EXPECT_EQ(p.paramByName("P_QUEBRA_SIF").value.toDouble(), 1);
    // Grouping 14 clears the reference date when it is empty.
    busy(h.run.f, h.run.e);
    // Zero is the empty reference date; the busy panel otherwise supplies one.
    h.run.f.edtDataBase = 0;
    Query &ce = open(h, templateInfo("Q_CamaraEndereco"));
    EXPECT_TRUE(ce.paramByName("DATA_BASE").value.isNull());
}

// Which segments each handler switches on, for the panel given.
TEST_F(Est03PreparoTest, PerHandlerDifferences)
{
    // "on" lists the segments that must be switched on and "off" those that must stay off; an
    // empty list checks nothing.
    struct Case {
        const char *query;
        std::function<void(Est03Filtros &, Est03Estado &)> panel;
        QStringList on, off;
    };
    // Wrapping each lambda as a std::function gives every panel in the brace list the same type.
    const auto panel = [](std::function<void(Est03Filtros &, Est03Estado &)> p) { return p; };
    const Case cases[] = {
        {"Q_Contrato", panel([](Est03Filtros &f, Est03Estado &) { f.edContrato = "-1"; f.edCamara = "-1"; }),
         {"SEM_CONTRATO", "P_SEM_CAMARA", "P_ORDER_CODIGO"}, {"P_CONTRATO", "P_CAMARA", "P_ORDER_DESCRICAO"}},
        {"Q_Contrato", panel([](Est03Filtros &f, Est03Estado &) { f.edContrato = "-2"; f.edCamara = "-3"; }),
         {}, {"P_CONTRATO", "SEM_CONTRATO", "P_CAMARA", "P_SEM_CAMARA"}},
        {"Q_Produto", panel([](Est03Filtros &f, Est03Estado &) { f.cmbQuebra = 7; f.rgOrdenacao = 1; }),
         {"P_ORDER_VALIDADEDESC"}, {"P_ORDER_DESCRICAO", "P_ORDER_CODIGO", "P_ORDER_VALIDADECOD"}},
        {"Q_Produto", panel([](Est03Filtros &f, Est03Estado &) { f.cmbQuebra = 8; f.rgOrdenacao = 1; }),
         {"P_ORDER_DESCRICAO"}, {"P_ORDER_VALIDADEDESC"}},
        {"Q_ContratoAna", panel([](Est03Filtros &f, Est03Estado &) { f.chkAgruparEnderecadas = true; f.edContrato = "-1"; }),
         {"P_QUEBRA_ENDERECAMENTO", "P_CONTRATO"}, {"SEM_CONTRATO"}},   // contract of the main row, order 7
        {"Q_LinhaAna", panel([](Est03Filtros &f, Est03Estado &) { f.edContrato = "-1"; }),
         {"P_LINHA", "SEM_CONTRATO"}, {"P_CONTRATO"}},   // line of the main row, contract of the panel
        {"Q_AlmoxarifadoAna", panel([](Est03Filtros &f, Est03Estado &e) { f.edLinha = "10"; e.v_sequencialLinha = 1; }),
         {"P_ALMOXARIFADO"}, {"P_LINHA"}},
        {"Q_CamaraAna", panel([](Est03Filtros &f, Est03Estado &) { f.chkAgruparEnderecadas = true; }),
         {"P_CAMARA"}, {"P_SEM_CAMARA"}},
        {"Q_DataAna", panel([](Est03Filtros &f, Est03Estado &) { f.Chk_Periodo = false; }), {"P_DATA"}, {}},
        {"Q_GrupoAna", panel([](Est03Filtros &f, Est03Estado &) { f.Chk_Periodo = false; }), {}, {"P_DATA"}},
        {"Q_RastreabilidadeAna", panel([](Est03Filtros &, Est03Estado &) {}), {"SEM_RASTREABILIDADE", "P_LINHA"},
         {"P_RASTREABILIDADE"}},
        {"Q_CamaraEndereco", panel([](Est03Filtros &f, Est03Estado &) { f.Pnl_EstruturaEndereco = false; f.Edt_CamaraRua = "R1"; }),
         {}, {"P_PESQUISA_CAMARA_RUA"}},
        {"Q_CamaraEndereco", panel([](Est03Filtros &f, Est03Estado &) { f.Pnl_EstruturaEndereco = true; f.Edt_CamaraRua = "R1"; f.Edt_CamaraNivel = "  "; }),
         {"P_PESQUISA_CAMARA_RUA"}, {"P_PESQUISA_CAMARA_NIVEL", "P_ENDERECO_ALMOXARIFADO"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        Est03Harness x;
        // The master is opened before the panel edits, so its row comes from the default panel and
        // only the detail sees the edits.
        openMaster(x, c.query);
        c.panel(x.run.f, x.run.e);
        Query &q = open(x, templateInfo(c.query));
        for (const QString &s : c.on)
            EXPECT_TRUE(on(q, qPrintable(s))) << s.toStdString();
        for (const QString &s : c.off)
            EXPECT_FALSE(on(q, qPrintable(s))) << s.toStdString();
    }
}

TEST_F(Est03PreparoTest, ANonNumericPanelFieldCancelsTheOpen)
{
    for (const char *query : {"Q_Linha", "Q_LinhaAna", "Q_CamaraEndereco"}) {
        SCOPED_TRACE(query);
        Est03Harness x;
        openMaster(x, query);
        x.run.f.edContrato = "";
        // An empty contract field cannot be read as a number, so preparing any of these three
        // statements throws.
        EXPECT_THROW(open(x, templateInfo(query)), std::exception);
        // After the throw, the statement fetched by the same name must not be left open.
        EXPECT_FALSE(x.query(query).active());
    }
}

TEST_F(Est03Fixture, ParametrosReadsTheCompanySetting)
{
    // Company 1 has the flag set to 1, company 2 has it set to 0, and company 3 has no row at all.
    exec(R"SQL(INSERT INTO "NOVRA_PCP.PARAMETROS" (CODIGO_EMPRESA, IMPRIME_LOTE_ABATE_TESTEIRA) VALUES (1, 1), (2, 0);)SQL");
    Query &q = h.query("Q_Parametros");
    // Each tuple holds the company, the expected row count and the expected flag; company 3
    // expects no row.
    for (const auto &[empresa, rows, value] : {std::tuple{1, 1, 1}, {2, 1, 0}, {3, 0, 0}}) {
        // The statement is closed before each new company is bound, then opened again with that
        // value.
        q.close();
        q.paramByName("codigo_empresa").setAsFloat(empresa);
        q.open();
        ASSERT_EQ(q.recordCount(), rows);
        // The flag is read only when a row came back; company 3 has none to read.
        if (rows) {
            EXPECT_EQ(q.fieldByName("IMPRIME_LOTE_ABATE_TESTEIRA").asFloat(), value);
        }
    }
}

} // namespace
} // namespace est03_test
