// Figures of the EST03 statements on small plants, computed by hand.
#include "Est03Fixture.h"

#include "platform/db/Query.h"

#include <QSet>

using novra::db::Query;

namespace est03_test {
namespace {

// Collects the ID of every row into a set, so comparisons ignore row order and repeats. Unlike the
// fixture's column and rowCount, it leaves the cursor past the last row.
QSet<double> ids(Query &q)
{
    QSet<double> s;
    for (q.first(); !q.eof(); q.next())
        s.insert(q.fieldByName("ID").asFloat());
    return s;
}

// Reads one column of whichever row the cursor is on. Callers depend on where openMain, rowCount,
// seek or last left the cursor.
double num(Query &q, const char *col)
{
    return q.fieldByName(QLatin1String(col)).asFloat();
}

// Product 100 of line 1 in four labels, with and without chamber.
class Est03SplitTest : public Est03Fixture {
protected:
    // The fixture's SetUp runs first because it creates the database that label writes into. a and
    // d carry a chamber and form the addressed half of the split; b and c form the other half.
    void SetUp() override
    {
        Est03Fixture::SetUp();
        a = label({.peso = 10.5, .quantidade = 1, .camara = 1});
        b = label({.peso = 20.25, .quantidade = 2});
        c = label({.peso = std::nullopt, .quantidade = 1});
        d = label({.tipo = "G", .peso = 100, .quantidade = 1, .camara = 1});
        // Not in stock: cancelled, shipped, 'G' items not released in or already released out.
        label({.peso = 1, .cancelado = 1});
        // Each of these weighs 1, so any of them counted by mistake would move PESO off 130.75.
        label({.peso = 1, .expedido = 1, .saida = kHoje - 1});
        label({.tipo = "G", .peso = 1, .liberadoSaida = 1});
        label({.tipo = "G", .peso = 1, .liberadoEntrada = 0});
    }
    // IDs returned by label, kept so that detail lists can be compared against them.
    long long a = 0, b = 0, c = 0, d = 0;
};

TEST_F(Est03SplitTest, AddressedAndNotAddressedSplitAndTotals)
{
    Query &m = h.openMain();
    // All four labels share product and line, so the default grouping folds them into one row.
    ASSERT_EQ(rowCount(m), 1);
    EXPECT_EQ(num(m, "CAIXAS"), 4);
    EXPECT_EQ(num(m, "CAIXAS_NAO_END"), 2);   // b and c, the null weight counts as a box
    EXPECT_EQ(num(m, "CAIXAS_END"), 2);
    // Only b's 20.25: c's null weight adds nothing, though c still counts as a box.
    EXPECT_DOUBLE_EQ(num(m, "PESO_NAO_END"), 20.25);
    // a's 10.5 plus d's 100. d is a 'G' item, yet it counts among the addressed because it has a
    // chamber.
    EXPECT_DOUBLE_EQ(num(m, "PESO_END"), 110.5);
    EXPECT_DOUBLE_EQ(num(m, "PESO"), 130.75);
    // The divisor is the box count of 4, c included, giving 32.6875 rather than 130.75 / 3.
    EXPECT_DOUBLE_EQ(num(m, "MEDIA"), 130.75 / 4);
    // These are quantities, not boxes: b's 2 plus c's 1.
    EXPECT_EQ(num(m, "QTDE_NAO_ENDERECADAS"), 3);
    // a's 1 plus d's 1, so QUANTIDADE is 3 + 2 = 5.
    EXPECT_EQ(num(m, "QTDE_ENDERECADA"), 2);
    EXPECT_EQ(num(m, "QUANTIDADE"), 5);
    EXPECT_EQ(m.fieldByName("DESCRICAO_LINHA").asString(), "10 Bovinos");
    // The caption shown when no company is typed; the trailing space is part of the exact compare.
    EXPECT_EQ(m.fieldByName("P_EMPRESA").asString(), "(0) - Todas ");
    // The user the fixture logs in as.
    EXPECT_EQ(m.fieldByName("USUARIO").asString(), "NOVRA");
}

TEST_F(Est03SplitTest, AnalyticListSplitsIntoNotAddressedAndAddressedBoxes)
{
    h.openMain();
    // With the grouping of addressed labels off, the line's detail lists all four labels.
    EXPECT_EQ(ids(h.openDetail("Q_LinhaAna")), (QSet<double>{double(a), double(b), double(c), double(d)}));
    // The flag changes without reopening the main query; each openDetail picks it up when it
    // opens.
    h.run.f.chkAgruparEnderecadas = true;
    EXPECT_EQ(ids(h.openDetail("Q_LinhaAna")), (QSet<double>{double(b), double(c)}));
    EXPECT_EQ(ids(h.openDetail("Q_LinhaAnaEnderecadas")), (QSet<double>{double(a), double(d)}));
}

// The product code is text in the plant; the field's number selects it.
TEST_F(Est03SplitTest, ProductField)
{
    // A box of product 200 in the same line, so code 2000 has something to select.
    label({.produto = 200});
    struct Case {
        const char *produto;
        QList<double> caixas;
        int boxRows;   // grouping 14, analytic: one row per box, items do not enter
    } cases[] = {{"0", {4, 1}, 4}, {"1000", {4}, 3}, {"2000", {1}, 1}, {"3000", {}, 0}};
    // Code 0 shows both products; 1000 selects sequential 100 (a to d) and 2000 the new box. 3000
    // names product 300, which has no labels, so nothing comes back. Under grouping 14, 1000 gives
    // three rows because d is an item.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.produto);
        h.run.f.EdtProduto = c.produto;
        // Both groupings are set on every pass, because each pass leaves 14 behind.
        h.run.f.cmbQuebra = 0;
        EXPECT_EQ(column(h.openMain(), "CAIXAS"), c.caixas);
        h.run.f.cmbQuebra = 14;
        EXPECT_EQ(rowCount(h.openMain()), c.boxRows);
    }
}

TEST_F(Est03SplitTest, CompanyCaption)
{
    // Warehouse 30 belongs to company 3, which has no EMPRESA row, so its caption is null.
    label({.peso = 2, .almoxarifado = 30});
    struct Case {
        const char *empresa;
        int rows;
        const char *caption;   // nullptr: null
    } cases[] = {{"1", 1, "( 01) - Frigorífico Um"}, {"3", 1, nullptr}, {"2", 0, ""}};
    // Company 1 pads its code to two places in the caption. Company 2 returns no rows, so its
    // empty caption is never compared.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.empresa);
        h.run.f.edt_empresa = c.empresa;
        Query &m = h.openMain();
        ASSERT_EQ(rowCount(m), c.rows);
        if (c.rows && c.caption) {
            EXPECT_EQ(m.fieldByName("P_EMPRESA").asString(), QString::fromUtf8(c.caption));
        }
        if (c.rows && !c.caption) {
            EXPECT_TRUE(m.fieldByName("P_EMPRESA").isNull());
        }
    }
}

TEST_F(Est03Fixture, ClassificationBoxesAdmitTheirProductsAndTendalTheItems)
{
    // One box per product; the fixture classifies products 100 to 400 as CCO, CSO, MIU and SUB in
    // that order.
    label({.produto = 100});
    label({.produto = 200});
    label({.produto = 300});
    label({.produto = 400});
    label({.produto = 300, .tipo = "G"});   // an item enters with Tendal whatever its product
    struct Case {
        bool tendal, desossa, miudos, sub;
        QList<double> caixas;   // per product 100, 200, 300, 400 in code order
    } cases[] = {
        {true, true, true, true, {1, 1, 2, 1}},
        {false, true, false, false, {1}},
        {true, false, false, false, {1, 1}},
        {false, false, true, false, {1}},
        {false, false, false, true, {1}},
    };
    h.run.f.cmbQuebra = 9;   // family and group: one row per product
    // Tendal alone gives {1, 1}: the CCO box of 100 and the item of 300. Each other flag admits
    // only its own class, and all four together give product 300 two boxes.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.tendal << c.desossa << c.miudos << c.sub);
        // All four flags are set on each pass, so none carries over from the previous case.
        h.run.f.chkTendal = c.tendal, h.run.f.chkDesossa = c.desossa, h.run.f.chkMiudos = c.miudos, h.run.f.chkSubProduto = c.sub;
        Query &m = h.openMain();
        EXPECT_EQ(column(m, "CAIXAS"), c.caixas);
    }
    h.run.f.chkTendal = false, h.run.f.chkDesossa = true, h.run.f.chkMiudos = false, h.run.f.chkSubProduto = false;
    Query &m = h.openMain();
    // Desossa alone leaves only product 200, whose text code '2000' reads back as the number 2000.
    EXPECT_EQ(column(m, "CODIGO_PRODUTO"), (QList<double>{2000}));
}

// With the reference date on, a label counts when it was labelled by then and
// had not left: a box that left exactly then is gone, an item is not.
TEST_F(Est03Fixture, ReferenceDateAtTheExactInstantForBoxesAndItems)
{
    // Dates are days held as doubles. This value is noon three days ago; 1.0 / 24 is one hour and
    // 1.0 / 1440 one minute.
    const double ref = kHoje - 3 + 12.0 / 24;
    const long long later = label({.expedido = 1, .saida = ref + 1.0 / 24});
    // This box left an hour before, so it is out; the next one left exactly at ref and is out too.
    label({.expedido = 1, .saida = ref - 1.0 / 24});
    label({.expedido = 1, .saida = ref});
    // An item leaving at ref still counts, unlike a box leaving at the same instant.
    const long long item = label({.tipo = "G", .saida = ref, .liberadoSaida = 1});
    label({.etiqueta = ref + 1.0 / 1440});   // labelled a minute after
    // Labelled exactly at ref, so it counts; with later and item, that makes the 3 expected.
    const long long stock = label({.etiqueta = ref});
    h.run.f.edtDataBase = ref;
    // The reference date only applies with this flag on.
    h.run.e.vUtilizaFiltroDataBase = 1;
    const QSet<double> expected{double(later), double(item), double(stock)};
    for (int grouping : {0, 11, 2, 15}) {
        SCOPED_TRACE(grouping);
        h.run.f.cmbQuebra = grouping;
        Query &m = h.openMain();
        ASSERT_EQ(rowCount(m), 1);
        EXPECT_EQ(num(m, "CAIXAS"), 3);
    }
    // The detail of each grouping lists the same labels as its main row.
    for (const auto &[grouping, detail] : std::map<int, QString>{{0, "Q_LinhaAna"}, {11, "qryLinhaAbateAnalitico"}, {2, "Q_DataAna"}}) {
        SCOPED_TRACE(detail.toStdString());
        h.run.f.cmbQuebra = grouping;
        h.openMain();
        EXPECT_EQ(ids(h.openDetail(detail)), expected);
    }
}

// Stock age in whole days from the production day to today, bounds included;
// both branches, the item branch of the line grouping stated as a date range.
TEST_F(Est03Fixture, StockAgeZeroToZeroKeepsTodaysProduction)
{
    // Age is kHoje minus the production day: 0 for these two labels, 1 for the other two.
    const long long box = label({.producao = kHoje});
    label({.producao = kHoje - 1});
    const long long item = label({.tipo = "G", .producao = kHoje});
    label({.tipo = "G", .producao = kHoje - 1});
    h.run.f.EdtDiasEstoqueIni = "0";
    h.run.f.EdtDiasEstoqueFim = "0";
    // Every grouping must keep today's box and today's item, 2 boxes.
    for (int grouping : {0, 1, 2, 15}) {
        SCOPED_TRACE(grouping);
        h.run.f.cmbQuebra = grouping;
        EXPECT_EQ(num(h.openMain(), "CAIXAS"), 2);
    }
    h.run.f.cmbQuebra = 0;
    h.openMain();
    EXPECT_EQ(ids(h.openDetail("Q_LinhaAna")), (QSet<double>{double(box), double(item)}));
    // A range of 1 to 1 keeps yesterday's two labels instead, again 2.
    h.run.f.EdtDiasEstoqueIni = "1";
    h.run.f.EdtDiasEstoqueFim = "1";
    EXPECT_EQ(num(h.openMain(), "CAIXAS"), 2);
}

TEST_F(Est03Fixture, ContractFieldAndContractRows)
{
    // Order 7, order 0 and no order at all give three contract rows.
    const long long sete = label({.ordem = 7});
    const long long zero = label({.ordem = 0});
    const long long sem = label({});
    h.run.f.cmbQuebra = 1;
    struct Case {
        const char *contrato;
        QList<double> caixas;
    } cases[] = {{"0", {1, 1, 1}}, {"-5", {1, 1, 1}}, {"-1", {1}}, {"7", {1}}};
    // -5, like 0, leaves all three rows; -1 keeps a single row and 7 keeps its own.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.contrato);
        h.run.f.edContrato = c.contrato;
        EXPECT_EQ(column(h.openMain(), "CAIXAS"), c.caixas);
    }
    h.run.f.edContrato = "0";
    Query &m = h.openMain();
    // The row for order 0 takes its caption from the code, with a leading space, not from the
    // table's 'Sem contrato'. Its detail holds only the order-0 label, not the label without an
    // order.
    ASSERT_TRUE(seek(m, {{"ID_ORDEM_VENDA", "0"}}));
    EXPECT_EQ(m.fieldByName("ORDEM_VENDA").asString(), " SEM CONTRATO");
    EXPECT_EQ(m.fieldByName("ORDEM_VENDA_NUMERO").asString().trimmed(), "");
    EXPECT_EQ(ids(h.openDetail("Q_ContratoAna")), (QSet<double>{double(zero)}));
    ASSERT_TRUE(seek(m, {{"ID_ORDEM_VENDA", "7"}}));
    // The fixture's longer description is cut to its first 34 characters.
    EXPECT_EQ(m.fieldByName("ORDEM_VENDA").asString(), QString("Contrato Sete com uma descrição longa demais").left(34));
    // The fixture's '  REF-12345678901 ' comes back trimmed and cut to ten characters.
    EXPECT_EQ(m.fieldByName("ORDEM_VENDA_NUMERO").asString(), "REF-123456");
    EXPECT_EQ(ids(h.openDetail("Q_ContratoAna")), (QSet<double>{double(sete)}));
    // A null ID reads as an empty string, which is how this finds the row of the label without an
    // order.
    ASSERT_TRUE(seek(m, {{"ID_ORDEM_VENDA", ""}}));
    EXPECT_EQ(ids(h.openDetail("Q_ContratoAna")), (QSet<double>{double(sem)}));
    EXPECT_EQ(num(m, "QUANTIDADE_PECAS"), 1);
}

TEST_F(Est03Fixture, ChamberFieldAndChamberRows)
{
    // Chamber 1 has code 5; chamber 2 has code 6 and is marked not available for sale.
    const long long in5 = label({.camara = 1});
    label({.camara = 2});   // a box in the other chamber
    const long long out = label({});
    h.run.f.cmbQuebra = 5;
    // -1 keeps only labels without a chamber; their row has a null ID and a caption with a leading
    // space.
    h.run.f.edCamara = "-1";
    Query &m = h.openMain();
    ASSERT_EQ(rowCount(m), 1);
    EXPECT_TRUE(m.fieldByName("ID_CAMARA").isNull());
    EXPECT_EQ(m.fieldByName("DESCRICAO_CAMARA").asString(), " Sem Câmara");
    EXPECT_EQ(ids(h.openDetail("Q_CamaraAna")), (QSet<double>{double(out)}));

    h.run.f.edCamara = "0";
    h.openMain();
    // m still names the query that openMain reopens, so this counts the new result: no chamber,
    // chamber 5 and chamber 6.
    ASSERT_EQ(rowCount(m), 3);
    ASSERT_TRUE(seek(m, {{"ID_CAMARA", ""}}));
    // Without -1 in the field the row without chamber still lists only its own boxes.
    EXPECT_EQ(ids(h.openDetail("Q_CamaraAna")), (QSet<double>{double(out)}));
    ASSERT_TRUE(seek(m, {{"CODIGO_CAMARA", "5"}}));
    EXPECT_EQ(m.fieldByName("DESCRICAO_CAMARA").asString(), "5 Câmara Cinco");
    EXPECT_EQ(ids(h.openDetail("Q_CamaraAna")), (QSet<double>{double(in5)}));

    h.run.f.chkListarSomenteCaixasDisponivel = true;
    EXPECT_EQ(column(h.openMain(), "CAIXAS"), (QList<double>{1, 1}));   // the chamber not for sale drops out
}

TEST_F(Est03Fixture, GroupKeysReachTheDetail)
{
    // l1 and l2 share warehouse 10 but differ in day; l2 and w2 share a day but not a warehouse.
    const long long l1 = label({.produto = 100, .almoxarifado = 10, .producao = kHoje - 2});
    const long long l2 = label({.produto = 100, .almoxarifado = 10, .producao = kHoje - 1});
    const long long w2 = label({.produto = 100, .almoxarifado = 20, .producao = kHoje - 1});
    // Production day.
    h.run.f.cmbQuebra = 2;
    Query &d = h.openMain();
    ASSERT_EQ(rowCount(d), 2);
    // Rows come in date order, so the last row is yesterday's. Its detail lists l2 and w2 across
    // both warehouses.
    d.last();
    ASSERT_EQ(d.fieldByName("DATA_PRODUCAO").asDateTime(), kHoje - 1);
    EXPECT_EQ(ids(h.openDetail("Q_DataAna")), (QSet<double>{double(l2), double(w2)}));
    // Warehouse; a line typed in the panel narrows the main query only.
    h.run.f.cmbQuebra = 15;
    Query &w = h.openMain();
    ASSERT_TRUE(seek(w, {{"CODIGO_ALMOXARIFADO", "10"}}));
    EXPECT_EQ(w.fieldByName("DESCRICAO_ALMOXARIFADO").asString(), "10 Expedição");
    EXPECT_EQ(ids(h.openDetail("Q_AlmoxarifadoAna")), (QSet<double>{double(l1), double(l2)}));
    h.run.f.edLinha = "20";
    h.run.e.v_sequencialLinha = 2;
    EXPECT_EQ(ids(h.openDetail("Q_AlmoxarifadoAna")), (QSet<double>{double(l1), double(l2)}));
    EXPECT_EQ(rowCount(h.openMain()), 0);
}

TEST_F(Est03Fixture, ProductGroupingsByDaySifAndValidity)
{
    const double day = kHoje - 2;
    // All three share a production day; validity is today or ten days on, and SIF is 11 or 22.
    const long long s11a = label({.producao = day, .validade = kHoje, .sif = 11});
    const long long s11b = label({.producao = day, .validade = kHoje + 10, .sif = 11});
    const long long s22 = label({.producao = day, .validade = kHoje + 10, .sif = 22});
    struct Case {
        int grouping;
        QList<double> caixas;
    } cases[] = {{4, {3}}, {8, {2, 1}}, {7, {1, 2}}};
    // Grouping 4 holds all three labels in one row. Grouping 8 splits them by SIF, 2 then 1;
    // grouping 7 by validity, 1 then 2.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.grouping);
        h.run.f.cmbQuebra = c.grouping;
        Query &m = h.openMain();
        EXPECT_EQ(column(m, "CAIXAS"), c.caixas);
        // Two days from production to today.
        EXPECT_EQ(m.fieldByName("QTDE_DIAS").asFloat(), 2);
        EXPECT_EQ(m.fieldByName("N_CODIGO_PRODUTO").asString(), "1000");
        // The detail of the last row.
        m.last();
        // Only the SIF grouping narrows its last row's detail, to s22. The last validity row still
        // lists all three labels.
        const QSet<double> expected = c.grouping == 8 ? QSet<double>{double(s22)}
                                                      : QSet<double>{double(s11a), double(s11b), double(s22)};
        EXPECT_EQ(ids(h.openDetail("Q_ProdutoAna")), expected);
    }
    // Days of validity left, plus one: 1 for a box whose validity ends today.
    h.run.f.cmbQuebra = 7;
    // The two boxes ten days from expiry show 11.
    EXPECT_EQ(column(h.openMain(), "DIAS_VALIDADE"), (QList<double>{1, 11}));
    h.run.f.cmbQuebra = 4;
    Query &m = h.openMain();
    // Grouping 4 leaves both columns null.
    EXPECT_TRUE(m.fieldByName("DIAS_VALIDADE").isNull());
    EXPECT_TRUE(m.fieldByName("CODIGO_SIF").isNull());
}

TEST_F(Est03Fixture, TraceabilityRowWithoutCode)
{
    // A mask, plus two production tables, each with one item for product 100: one item coded, one
    // with a null code.
    exec(R"SQL(
INSERT INTO "NOVRA_PCP.PARAMETROS" (CODIGO_EMPRESA, MASCARA_RASTREABILIDADE) VALUES (1, '999.999');
INSERT INTO "NOVRA_PCP.TABELA_PCP" (ID_TABELA_PCP, CODIGO_EMPRESA, SEQUENCIAL_LINHA, DATA_PRODUCAO) VALUES (1, 1, 1, 46000), (2, 1, 1, 46001);
INSERT INTO "NOVRA_PCP.ITEM_TABELA_PCP" (ID_ITEM_TABELA_PCP, ID_TABELA_PCP, SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, RASTREABILIDADE) VALUES
  (11, 1, 100, 1, '123456'), (21, 2, 100, 1, NULL);
)SQL");
    const long long coded = label({.itemTabela = 11, .tabela = 1});
    const long long uncoded = label({.itemTabela = 21, .tabela = 2});
    const long long none = label({});
    h.run.f.cmbQuebra = 6;
    Query &m = h.openMain();
    ASSERT_EQ(rowCount(m), 2);
    // '123456' formatted through the mask '999.999'.
    ASSERT_TRUE(seek(m, {{"RASTREABILIDADE", "123.456"}}));
    EXPECT_EQ(m.fieldByName("RASTREABILIDADE_ORIGINAL").asString(), "123456");
    EXPECT_EQ(ids(h.openDetail("Q_RastreabilidadeAna")), (QSet<double>{double(coded)}));
    // The uncoded item and the label with no item at all share the '-' row.
    ASSERT_TRUE(seek(m, {{"RASTREABILIDADE", "-"}}));
    EXPECT_EQ(num(m, "CAIXAS"), 2);
    EXPECT_EQ(num(m, "QTD_PC"), 2);
    EXPECT_EQ(ids(h.openDetail("Q_RastreabilidadeAna")), (QSet<double>{double(uncoded), double(none)}));
}

TEST_F(Est03Fixture, SlaughterClassificationOfBand2AndUnquarteredBoxes)
{
    // Record 1 has line A for band 1 and line B as its second line; record 2 has only line A.
    exec(R"SQL(
INSERT INTO "NOVRA_PEC.LINHA_ABATE" (ID_LINHA_ABATE, CODIGO_LINHA_ABATE, DESCRICAO) VALUES (1, 1, 'Linha A'), (2, 2, 'Linha B');
INSERT INTO "NOVRA_PEC.NOMENCLATURA_ABATE" (ID_NOMENCLATURA_ABATE, ID_LINHA_ABATE, CODIGO_NOMENCLATURA, NOMENCLATURA) VALUES
  (1, 1, 10, 'Nom A'), (2, 2, 20, 'Nom B');
INSERT INTO "NOVRA_PEC.REGISTRO_ABATE" (ID_REGISTRO_ABATE, ID_CARCACA_PESAGEM, DATA_ABATE, ID_LINHA_ABATE, ID_LINHA_ABATE_B,
    ID_NOMENCLATURA_ABATE, ID_NOMENCLATURA_ABATE_B) VALUES (1, 1, 46000, 1, 2, 1, 2), (2, 2, 46000, 1, NULL, 1, NULL);
)SQL");
    const long long b1 = label({.peso = 1});      // band 1 of record 1: line A
    const long long b2 = label({.peso = 2});      // band 2 of record 1: its second line B
    const long long b2a = label({.peso = 4});     // band 2 of record 2, no second line: A
    label({.peso = 8});                           // never quartered: band 1, no record
    label({.tipo = "G", .peso = 16, .nomenclatura = 2});   // item: line of its nomenclature, B
    // Quartering rows go in after the labels because they refer to the label IDs.
    exec(QStringLiteral("INSERT INTO \"NOVRA_PCP.QUARTEIO\" (ID_QUARTEIO, ID_LOTE_ENTRADA, ID_REGISTRO_ABATE, "
                        "ID_CARCACA_PESAGEM, BANDA, DATA_MOVIMENTACAO) VALUES (1, %1, 1, 1, 1, 46000), "
                        "(2, %2, 1, 1, 2, 46000), (3, %3, 2, 2, 2, 46000)")
             .arg(b1)
             .arg(b2)
             .arg(b2a));
    h.run.f.cmbQuebra = 11;
    h.run.f.chkDesossa = h.run.f.chkMiudos = h.run.f.chkSubProduto = false;
    Query &m = h.openMain();
    // Keyed by description, so row order does not matter.
    std::map<QString, double> peso;
    for (m.first(); !m.eof(); m.next())
        peso[m.fieldByName("DESCRICAO_LINHA").asString()] = num(m, "PESO");
    // The weights are powers of two, so each sum names its labels: A is 1 + 4, B is 2 + 16,
    // unidentified is 8.
    EXPECT_EQ(peso, (std::map<QString, double>{{"1 Linha A", 5}, {"2 Linha B", 18}, {"Não Identificada", 8}}));

    // The three flags stay off for the nomenclature grouping as well.
    h.run.f.cmbQuebra = 12;
    Query &n = h.openMain();
    std::map<QString, double> porNomenclatura;
    for (n.first(); !n.eof(); n.next())
        porNomenclatura[n.fieldByName("NOMENCLATURA").asString()] = num(n, "PESO");
    EXPECT_EQ(porNomenclatura, (std::map<QString, double>{{"Nom A", 5}, {"Nom B", 18}, {"Não Identificada", 8}}));
}

// Chamber and address: window totals per address, per chamber and overall.
TEST_F(Est03Fixture, ChamberAndAddressTotals)
{
    // Chamber 5 holds address 501, with two products on pallet 9, and address 502, with one; the
    // fourth label has no chamber.
    label({.produto = 100, .peso = 10, .quantidade = 1, .camara = 1, .endereco = 501, .pallet = 9});
    label({.produto = 200, .peso = 20, .quantidade = 2, .camara = 1, .endereco = 501, .pallet = 9});
    label({.produto = 100, .peso = 30, .quantidade = 3, .camara = 1, .endereco = 502});
    label({.produto = 100, .peso = 40, .quantidade = 4});
    h.run.f.cmbQuebra = 14;
    h.run.f.rgTipoRelatorio = 0;
    Query &m = h.openMain();
    ASSERT_EQ(rowCount(m), 4);
    m.first();   // labels without chamber first
    EXPECT_EQ(m.fieldByName("DESCRICAO_CAMARA").asString(), "Sem Câmara");
    EXPECT_EQ(m.fieldByName("DESCRICAO_ENDERECO").asString(), "Sem Endereço");
    EXPECT_EQ(m.fieldByName("DESCRICAO_PALLET").asString(), "Sem Pallet");
    // 40 is the no-chamber group's own total; the overall 100 over 4 boxes gives a mean of 25.
    EXPECT_EQ(num(m, "TOTAL_PESO_CAMARA"), 40);
    EXPECT_EQ(num(m, "TOTAL_GERAL_CAIXA"), 4);
    EXPECT_EQ(num(m, "TOTAL_GERAL_PESO"), 100);
    EXPECT_EQ(num(m, "TOTAL_GERAL_MEDIA"), 25);
    EXPECT_EQ(num(m, "TOTAL_GERAL_QUANTIDADE"), 10);
    ASSERT_TRUE(seek(m, {{"ID_ENDERECO_ALMOXARIFADO", "501"}, {"SEQUENCIAL_PRODUTO", "200"}}));
    EXPECT_EQ(m.fieldByName("DESCRICAO_CAMARA").asString(), "5 Câmara Cinco");
    // BUSCA 11, then the address description.
    EXPECT_EQ(m.fieldByName("DESCRICAO_ENDERECO").asString(), "11 R1-C2-3-04");
    EXPECT_EQ(m.fieldByName("DESCRICAO_PALLET").asString(), "9");
    // The product code is padded to ten digits before the description.
    EXPECT_EQ(m.fieldByName("DESCRICAO_CODIGO_PRODUTO").asString(), "0000002000 Picanha");
    // Address 501 holds 10 + 20 in 2 boxes, mean 15. Chamber 5 adds 502's 30 for 60 over 3 boxes,
    // mean 20, quantity 1 + 2 + 3.
    EXPECT_EQ(num(m, "TOTAL_CAIXA_ENDERECO"), 2);
    EXPECT_EQ(num(m, "TOTAL_PESO_ENDERECO"), 30);
    EXPECT_EQ(num(m, "TOTAL_MEDIA_ENDERECO"), 15);
    EXPECT_EQ(num(m, "TOTAL_CAIXA_CAMARA"), 3);
    EXPECT_EQ(num(m, "TOTAL_PESO_CAMARA"), 60);
    EXPECT_EQ(num(m, "TOTAL_MEDIA_CAMARA"), 20);
    EXPECT_EQ(num(m, "TOTAL_QUANTIDADE_CAMARA"), 6);

    // Synthetic: one row per chamber and product, address columns empty.
    h.run.f.rgTipoRelatorio = 1;
    Query &s = h.openMain();
    ASSERT_EQ(rowCount(s), 3);
    for (s.first(); !s.eof(); s.next()) {
        EXPECT_TRUE(s.fieldByName("ID_ENDERECO_ALMOXARIFADO").isNull());
        EXPECT_TRUE(s.fieldByName("NUMERO_CAIXA").isNull());
        EXPECT_TRUE(s.fieldByName("DATA_PRODUCAO").isNull());
    }
    // Chamber 5's product 100 joins addresses 501 and 502: 10 + 30.
    ASSERT_TRUE(seek(s, {{"CODIGO_CAMARA", "5"}, {"SEQUENCIAL_PRODUTO", "100"}}));
    EXPECT_EQ(num(s, "CAIXAS"), 2);
    EXPECT_EQ(num(s, "PESO"), 40);

    // Address filter: by the address, and by one part of its description.
    h.run.f.rgTipoRelatorio = 0;
    // Both the typed search value and the state's address ID are set.
    h.run.f.Edt_Endereco = "12";
    h.run.e.V_Id_EnderecoAlmoxarifado = "502";
    EXPECT_EQ(column(h.openMain(), "PESO"), (QList<double>{30}));
    h.run.f.Edt_Endereco = "0";
    h.run.f.Pnl_EstruturaEndereco = true;
    // Chamber 1's column part sits at position 4 with length 2: 'C2' in 'R1-C2-3-04' and 'C3' in
    // 'R1-C3-1-01'. Once spaces and case are set aside, only address 501 matches.
    h.run.f.Edt_CamaraColuna = " c2 ";
    EXPECT_EQ(column(h.openMain(), "PESO"), (QList<double>{10, 20}));
}

// Weights add as the decimals they were weighed in, as Oracle's NUMBER adds
// them: in binary, 0.1 + 0.2 + 0.4 is 0.7000000000000001.
TEST_F(Est03Fixture, WeightsAddAsDecimals)
{
    // The checks below use EXPECT_EQ, not EXPECT_DOUBLE_EQ, so a binary sum off in the last place
    // fails.
    label({.peso = 0.1, .camara = 1, .endereco = 501});
    label({.peso = 0.2, .camara = 1, .endereco = 501});
    label({.peso = 0.4, .camara = 1, .endereco = 502});
    Query &m = h.openMain();
    ASSERT_EQ(rowCount(m), 1);
    EXPECT_EQ(num(m, "PESO"), 0.7);
    EXPECT_EQ(num(m, "PESO_END"), 0.7);
    EXPECT_EQ(num(m, "PESO_NAO_END"), 0);

    h.run.f.cmbQuebra = 14;
    h.run.f.rgTipoRelatorio = 0;
    Query &w = h.openMain();
    ASSERT_EQ(rowCount(w), 3);
    EXPECT_EQ(num(w, "TOTAL_GERAL_PESO"), 0.7);
    EXPECT_EQ(num(w, "TOTAL_PESO_CAMARA"), 0.7);
    ASSERT_TRUE(seek(w, {{"ID_ENDERECO_ALMOXARIFADO", "501"}}));
    // In binary, 0.1 + 0.2 is 0.30000000000000004, so this holds only if the sum is done in
    // decimal.
    EXPECT_EQ(num(w, "TOTAL_PESO_ENDERECO"), 0.3);
}

// Decisions on faults of the statements as first written.
TEST_F(Est03Fixture, SlaughterLotListRestrictsByTheCarcassLot)
{
    // Carcass 1 is in lot number 501 and carcass 2 in 502; CLAUSULA_IN lists 501 under key 1.
    exec(R"SQL(
INSERT INTO "NOVRA_PEC.LOTE_ABATE" (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, DATA, SEQUENCIA) VALUES (1, 1, 501, 46000, 1), (2, 1, 502, 46000, 2);
INSERT INTO "NOVRA_PEC.CARCACA_PESAGEM" (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, ID_ESPECIE_GADO, SEQUENCIA, DATA_PESAGEM) VALUES (1, 1, 1, 1, 46000), (2, 2, 1, 1, 46000);
INSERT INTO "NOVRA.CLAUSULA_IN" (CHAVE, NUMERO) VALUES (1, 501);
)SQL");
    const long long lot501 = label({.carcaca = 1});
    label({.carcaca = 2});
    label({});
    EXPECT_EQ(num(h.openMain(), "CAIXAS"), 3);
    h.run.e.vUtilizaFiltroLote = 1;
    // With the lot filter on, the label with no carcass drops out along with lot 502.
    EXPECT_EQ(num(h.openMain(), "CAIXAS"), 1);
    EXPECT_EQ(ids(h.openDetail("Q_LinhaAna")), (QSet<double>{double(lot501)}));
}

TEST_F(Est03Fixture, AddressedDateDetailHonoursBlockedProduction)
{
    const long long free = label({.camara = 1});
    label({.camara = 1, .bloqueado = 1});
    h.run.f.cmbQuebra = 2;
    // 1 keeps only unblocked boxes and 2 only blocked ones, in the main query and the addressed
    // date detail alike.
    h.run.f.grpbxProducaoBloqueada = 1;
    Query &m = h.openMain();
    EXPECT_EQ(num(m, "CAIXAS"), 1);
    EXPECT_EQ(ids(h.openDetail("Q_DataAnaEnderecadas")), (QSet<double>{double(free)}));
    h.run.f.grpbxProducaoBloqueada = 2;
    EXPECT_EQ(num(h.openMain(), "CAIXAS"), 1);
    EXPECT_EQ(ids(h.openDetail("Q_DataAnaEnderecadas")).size(), 1);
    EXPECT_FALSE(ids(h.openDetail("Q_DataAnaEnderecadas")).contains(free));
}

} // namespace
} // namespace est03_test
