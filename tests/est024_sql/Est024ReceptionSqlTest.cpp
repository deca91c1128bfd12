// The reception statements of the quartered-pieces report: quarters that came
// in by reception or customer return, listed per date and summed per product.
#include "Est024Fixture.h"

using namespace est024_test;

namespace {

const double D = day(2026, 11, 24);
const double CONSUMO = at(2026, 11, 27, 12);   // compared as it is, time included

class Est024Reception : public Est024Fixture {
protected:
    void SetUp() override
    {
        Est024Fixture::SetUp();
        // Reception 900 of company 1: one lot in stock, one shipped after the
        // consumption base (in stock, but its adjustment counts), one deboned
        // before it, one shipped before it.
        reception({kEmpresa1, kTraseiro, 60.0, 1, D, 1, 0, at(2026, 11, 28, 10), 59.2}, 900);
        reception({kEmpresa1, kTraseiro, 58.0, 1, D, 0, 1, at(2026, 11, 26, 9), std::nullopt}, 900);
        reception({kEmpresa1, kTraseiro, 61.0, 1, D, 1, 0, at(2026, 11, 27, 11), 61.4}, 900);
        reception({kEmpresa1, kDianteiro, 48.0, 2, D, 0, 0, std::nullopt, std::nullopt}, 900);
        // Never listed: sex other than M/F, no piece type, not a carcass product.
        reception({kEmpresa1, kSexoOutro, 57.0, 1, D, 0, 0, std::nullopt, std::nullopt}, 900);
        reception({kEmpresa1, kSemTipoPeca, 55.0, 1, D, 0, 0, std::nullopt, std::nullopt}, 900);
        reception({kEmpresa1, kDesossado, 20.0, 1, D, 0, 0, std::nullopt, std::nullopt}, 900);
        // A return to company 2, and a reception printed on another date.
        customerReturn({kEmpresa2, kTraseiro, 41.0, 1, D, 0, 0, std::nullopt, std::nullopt}, 77);
        reception({kEmpresa1, kTraseiro, 50.0, 1, day(2026, 11, 23), 0, 0, std::nullopt, std::nullopt}, 901);
    }
};

TEST_F(Est024Reception, PerDateListSumsLotsPerDocumentWithBalances)
{
    const auto rows = recepcaoCompra(D, 0, CONSUMO);
    ASSERT_EQ(rows.size(), 3u);
    // ordered by product code, kind, partner, document
    EXPECT_EQ(text(rows[0], "CODIGO_PRODUTO"), QStringLiteral("1011"));
    EXPECT_EQ(text(rows[0], "ID"), QStringLiteral("DEV-77"));
    EXPECT_EQ(num(rows[0], "CODIGO_ENTIDADE"), 1002);
    EXPECT_EQ(text(rows[0], "RAZAO_SOCIAL"), QStringLiteral("Cliente B"));
    EXPECT_EQ(num(rows[0], "CODIGO_EMPRESA"), kEmpresa2);
    EXPECT_EQ(num(rows[0], "SALDO_PESO"), 41.0);

    const Row &t = rows[1];
    EXPECT_EQ(text(t, "ID"), QStringLiteral("REC-900"));
    EXPECT_EQ(num(t, "CODIGO_ENTIDADE"), 7001);
    EXPECT_EQ(text(t, "RAZAO_SOCIAL"), QStringLiteral("Fornecedor A"));
    EXPECT_EQ(text(t, "DESCRICAO"), QStringLiteral("Traseiro Macho"));
    EXPECT_EQ(text(t, "SEXO"), QStringLiteral("M"));
    EXPECT_EQ(num(t, "DATA_ABATE"), D);
    EXPECT_EQ(num(t, "CODIGO_EMPRESA"), kEmpresa1);
    EXPECT_DOUBLE_EQ(num(t, "PESO_COMPRA"), 179.0);
    EXPECT_DOUBLE_EQ(num(t, "QUANTIDADE_COMPRA"), 3);
    EXPECT_DOUBLE_EQ(num(t, "PESO_EXPEDICAO"), 61.0);
    EXPECT_DOUBLE_EQ(num(t, "QUANTIDADE_EXPEDICAO"), 1);
    EXPECT_DOUBLE_EQ(num(t, "PESO_DESOSSA"), 58.0);
    EXPECT_DOUBLE_EQ(num(t, "QUANTIDADE_DESOSSA"), 1);
    EXPECT_NEAR(num(t, "PESO_QUEBRA"), -0.8 + 0.4, 1e-9);
    EXPECT_DOUBLE_EQ(num(t, "SALDO_QUANTIDADE"), 1);
    EXPECT_NEAR(num(t, "SALDO_PESO"), 179.0 - 61.0 - 58.0 - 0.4, 1e-9);

    EXPECT_EQ(text(rows[2], "CODIGO_PRODUTO"), QStringLiteral("1031"));
    EXPECT_EQ(num(rows[2], "QUANTIDADE_COMPRA"), 2);
    EXPECT_EQ(num(rows[2], "PESO_QUEBRA"), 0);
}

TEST_F(Est024Reception, CompanyFilterKeepsOnlyThatCompanysDocuments)
{
    const auto rows = recepcaoCompra(D, kEmpresa2, CONSUMO);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(text(rows[0], "ID"), QStringLiteral("DEV-77"));
    EXPECT_EQ(recepcaoCompra(D, kEmpresa1, CONSUMO).size(), 2u);
    EXPECT_TRUE(recepcaoCompra(day(2026, 11, 22), 0, CONSUMO).empty());
}

TEST_F(Est024Reception, SummarySumsPerProductOverTheRange)
{
    const auto rows = resumoRecepcaoCompra(day(2026, 11, 23), D, 0, CONSUMO);
    ASSERT_EQ(rows.size(), 2u);
    const Row &t = rows[0];
    EXPECT_EQ(text(t, "CODIGO_PRODUTO"), QStringLiteral("1011"));
    EXPECT_DOUBLE_EQ(num(t, "PESO_COMPRA"), 179.0 + 41.0 + 50.0);
    EXPECT_DOUBLE_EQ(num(t, "QUANTIDADE_COMPRA"), 5);
    EXPECT_DOUBLE_EQ(num(t, "PESO_EXPEDICAO"), 61.0);
    EXPECT_DOUBLE_EQ(num(t, "PESO_DESOSSA"), 58.0);
    EXPECT_NEAR(num(t, "PESO_QUEBRA"), -0.4, 1e-9);
    EXPECT_DOUBLE_EQ(num(t, "SALDO_QUANTIDADE"), 3);
    EXPECT_NEAR(num(t, "SALDO_PESO"), 270.0 - 61.0 - 58.0 - 0.4, 1e-9);
    EXPECT_EQ(text(rows[1], "CODIGO_PRODUTO"), QStringLiteral("1031"));
    EXPECT_DOUBLE_EQ(num(rows[1], "SALDO_PESO"), 48.0);
    EXPECT_EQ(rows[0].count(QStringLiteral("ID")), 0u);

    const auto company2 = resumoRecepcaoCompra(day(2026, 11, 23), D, kEmpresa2, CONSUMO);
    ASSERT_EQ(company2.size(), 1u);
    EXPECT_DOUBLE_EQ(num(company2[0], "PESO_COMPRA"), 41.0);
}

} // namespace
