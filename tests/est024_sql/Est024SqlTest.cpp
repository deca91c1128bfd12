// The movement statements of the quartered-pieces report, each case on a
// fixture small enough to compute by hand.
#include "Est024Fixture.h"

#include <functional>

using namespace est024_test;

namespace {

const double D = day(2026, 11, 24);          // slaughter date
const double BASE = day(2026, 11, 26);       // production base date
const double CONSUMO = day(2026, 11, 27);    // consumption base date

class Est024Movement : public Est024Fixture {
protected:
    std::vector<Row> oneDay(int quebraEmpresa = 0, int linha = 0)
    {
        return relatorio({linha, D, D, BASE, CONSUMO, quebraEmpresa});
    }
    // Runs the checks on the one-day rows of Q_Relatorio and of Q_Resumo
    // (whose rows have no date: 0).
    void inBothStatements(const std::function<void(const std::vector<Row> &rows, double date)> &check)
    {
        const auto rows = oneDay();
        const auto sum = resumo({0, D, D, BASE, CONSUMO, 0});
        for (const auto *set : {&rows, &sum}) {
            // Names the statement in a failure message, since the same checks run on both row
            // sets.
            SCOPED_TRACE(set == &rows ? "Q_Relatorio" : "Q_Resumo");
            check(*set, set == &rows ? D : 0);
        }
    }
};

// Piece type codes in row order: ORD_PECA runs 1 to 5 while the fifth code is 6, so a row's
// position and its type differ from the fifth row on.
const int kPieces[] = {1, 2, 3, 4, 6};

// One Macho carcass with no quartering still gives a row for each of the five pieces; its
// slaughter figures (two halves, one head, two halves to quarter) sit only on the Traseiro row.
TEST_F(Est024Movement, SlaughterWithoutQuarteringGivesFiveRowsCountsOnTraseiro)
{
    carcass(kLinha1, kMacho, D);
    const auto rows = oneDay();
    ASSERT_EQ(rows.size(), 5u);
    const QStringList names = {QStringLiteral("Traseiro"), QStringLiteral("PA"), QStringLiteral("Dianteiro"),
                               QStringLiteral("TR+PA"), QStringLiteral("DI+TR+PA")};
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const Row &r = rows[i];
        EXPECT_EQ(num(r, "TIPO_PECA"), kPieces[i]);
        EXPECT_EQ(num(r, "ORD_PECA"), double(i + 1));
        EXPECT_EQ(text(r, "DESCRICAO_PECA"), names[int(i)]);
        EXPECT_EQ(num(r, "QTDE_ABATE"), i == 0 ? 2 : 0);
        EXPECT_EQ(num(r, "QTDE_CABECAS"), i == 0 ? 1 : 0);
        EXPECT_EQ(num(r, "QUANTIDADE_NAO_QUARTEADO"), i == 0 ? 2 : 0);
        // The species description is printed only on the first piece row, null on the other four.
        EXPECT_EQ(isNull(r, "DESCRICAO_ESPECIE"), i != 0);
        for (const char *c : {"QTDE_PRODUCAO", "PESO_PRODUCAO", "QTDE_EXPEDIDO", "PESO_EXPEDIDO", "QTDE_DESOSSA",
                              "PESO_DESOSSA", "PESO_QUEBRA", "SALDO_QTDE_QUARTOS", "SALDO_PESO_QUARTOS"})
            EXPECT_EQ(num(r, c), 0) << c;
        EXPECT_EQ(num(r, "DATA_ABATE"), D);
        EXPECT_TRUE(isNull(r, "CODIGO_EMPRESA"));
        EXPECT_TRUE(isNull(r, "SIF"));
    }
    EXPECT_EQ(text(rows[0], "DESCRICAO_ESPECIE"), QStringLiteral("Bovino Macho"));
    EXPECT_EQ(text(rows[0], "P_LINHA_PRODUCAO"), QStringLiteral("<Todas>"));
    EXPECT_EQ(text(rows[0], "USUARIO"), QStringLiteral("NOVRA"));
    EXPECT_EQ(num(rows[0], "P_DATA_BASE"), BASE);
    EXPECT_EQ(num(rows[0], "P_DATA_BASE_CONSUMO"), CONSUMO);
    EXPECT_EQ(num(rows[0], "P_DATA_INICIAL"), D);
    EXPECT_EQ(num(rows[0], "P_DATA_FINAL"), D);
}

// Heads and half-carcasses by weighing kind: once per carcass (band 1 only)
// or band by band (two halves), also when the species is weighed 'U' but
// its quartering label is not 'U'.
TEST_F(Est024Movement, HeadsAndHalfCarcassesFollowTheWeighingKind)
{
    struct Case {
        int especie;
        double abate, cabecas, naoQuarteado;
    };
    const Case cases[] = {{kBubalino, 1, 1, 1}, {kMacho, 2, 1, 2}, {kViteloUsemEtiqueta, 2, 1, 2}};
    for (const Case &c : cases)
        carcass(kLinha1, c.especie, D);
    const auto rows = oneDay();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.especie);
        // byPiece gives this date's and species' rows keyed by piece type, as the later tests read
        // them, so at(1) is the Traseiro row carrying the slaughter counts.
        const auto pieces = byPiece(rows, D, c.especie);
        ASSERT_EQ(pieces.size(), 5u);
        EXPECT_EQ(num(pieces.at(1), "QTDE_ABATE"), c.abate);
        EXPECT_EQ(num(pieces.at(1), "QTDE_CABECAS"), c.cabecas);
        EXPECT_EQ(num(pieces.at(1), "QUANTIDADE_NAO_QUARTEADO"), c.naoQuarteado);
    }
}

// Worked: three Macho carcasses give QTDE_ABATE 3 x 2 = 6 and 3 heads; only the late one's two
// halves remain to quarter, because the GX one is never to quarter and the first had both bands
// cut by the base date.
TEST_F(Est024Movement, HalfCarcassesLeaveTheBalanceWhenQuarteredByTheBaseDate)
{
    const Carcass both = carcass(kLinha1, kMacho, D);     // both bands quartered on time
    quarter(both, 1, kTraseiro, 62, at(2026, 11, 25, 8));
    quarter(both, 2, kTraseiro, 61, at(2026, 11, 26, 23, 30));   // late on the base date still counts
    const Carcass late = carcass(kLinha1, kMacho, D);     // band 1 only after the base date
    quarter(late, 1, kTraseiro, 60, at(2026, 11, 27, 7));
    const Carcass once = carcass(kLinha1, kBubalino, D);  // weighed once, quartered
    quarter(once, 1, kTraseiro, 120, at(2026, 11, 25, 9), std::nullopt, std::nullopt, 2);
    carcass(kLinha1, kBubalino, D, "GX");                 // disqualified: never to quarter
    carcass(kLinha1, kMacho, D, "GX");

    const auto rows = oneDay();
    EXPECT_EQ(num(byPiece(rows, D, kMacho).at(1), "QUANTIDADE_NAO_QUARTEADO"), 2);   // the late carcass' two halves
    EXPECT_EQ(num(byPiece(rows, D, kMacho).at(1), "QTDE_ABATE"), 6);                 // GX carcass still slaughtered
    EXPECT_EQ(num(byPiece(rows, D, kMacho).at(1), "QTDE_CABECAS"), 3);
    // 0: the once-weighed buffalo was quartered in time and the GX one is never to quarter, yet
    // both still count as heads.
    EXPECT_EQ(num(byPiece(rows, D, kBubalino).at(1), "QUANTIDADE_NAO_QUARTEADO"), 0);
    EXPECT_EQ(num(byPiece(rows, D, kBubalino).at(1), "QTDE_CABECAS"), 2);
}

// Traseiro 62 shipped at 61.5 gives an adjustment of 61.5 - 62 = -0.5 and a balance of 62 - 61.5 -
// 0.5 = 0, so the balance removes the lot's own weight; PA and TR+PA stay in stock with one
// quarter each.
TEST_F(Est024Movement, ProducedExpeditedDebonedAndBalancesPerPiece)
{
    const Carcass c = carcass(kLinha1, kMacho, D);
    const long long traseiro = quarter(c, 1, kTraseiro, 62.0, at(2026, 11, 25, 8));
    ship(traseiro, at(2026, 11, 26, 10), 61.5);
    const long long dianteiro = quarter(c, 1, kDianteiro, 50.0, at(2026, 11, 25, 8));
    // deboned in three weighings, a fourth one after the consumption base date
    debone(dianteiro, 20.0, at(2026, 11, 26, 9));
    debone(dianteiro, 15.5, at(2026, 11, 26, 10));
    debone(dianteiro, 14.0, at(2026, 11, 27, 23, 50));
    debone(dianteiro, 3.0, at(2026, 11, 28, 6));
    quarter(c, 2, kPa, 18.0, at(2026, 11, 25, 8));
    quarter(c, 2, kTrPa, 79.0, at(2026, 11, 25, 8));

    const auto p = byPiece(oneDay(), D, kMacho);
    ASSERT_EQ(p.size(), 5u);
    struct Expect {
        int piece;
        double qProd, pProd, qExp, pExp, qDes, pDes, quebra, saldoQ, saldoP;
    };
    const Expect expected[] = {
        {1, 1, 62.0, 1, 61.5, 0, 0, -0.5, 0, 62.0 - 61.5 - 0.5},
        {2, 1, 18.0, 0, 0, 0, 0, 0, 1, 18.0},
        {3, 1, 50.0, 0, 0, 1, 49.5, -0.5, 0, 50.0 - 49.5 - 0.5},
        {4, 1, 79.0, 0, 0, 0, 0, 0, 1, 79.0},
        {6, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Expect &e : expected) {
        SCOPED_TRACE(e.piece);
        const Row &r = p.at(e.piece);
        EXPECT_DOUBLE_EQ(num(r, "QTDE_PRODUCAO"), e.qProd);
        EXPECT_DOUBLE_EQ(num(r, "PESO_PRODUCAO"), e.pProd);
        EXPECT_DOUBLE_EQ(num(r, "QTDE_EXPEDIDO"), e.qExp);
        EXPECT_DOUBLE_EQ(num(r, "PESO_EXPEDIDO"), e.pExp);
        EXPECT_DOUBLE_EQ(num(r, "QTDE_DESOSSA"), e.qDes);
        EXPECT_DOUBLE_EQ(num(r, "PESO_DESOSSA"), e.pDes);
        EXPECT_DOUBLE_EQ(num(r, "PESO_QUEBRA"), e.quebra);
        EXPECT_DOUBLE_EQ(num(r, "SALDO_QTDE_QUARTOS"), e.saldoQ);
        EXPECT_NEAR(num(r, "SALDO_PESO_QUARTOS"), e.saldoP, 1e-9);
    }
}

// With no shipped weight the lot's 62 is taken as shipped, so the adjustment is 0 and the balance
// is 62 - 62 = 0.
TEST_F(Est024Movement, ExpeditionWithoutWeightUsesTheLotWeightWithNoAdjustment)
{
    const Carcass c = carcass(kLinha1, kMacho, D);
    ship(quarter(c, 1, kTraseiro, 62.0, at(2026, 11, 25, 8)), at(2026, 11, 26, 10), std::nullopt);
    const Row r = byPiece(oneDay(), D, kMacho).at(1);
    EXPECT_EQ(num(r, "PESO_EXPEDIDO"), 62.0);
    EXPECT_EQ(num(r, "PESO_QUEBRA"), 0);
    EXPECT_EQ(num(r, "SALDO_PESO_QUARTOS"), 0);
}

TEST_F(Est024Movement, ReversedQuarteringIsIgnoredEverywhere)
{
    const Carcass c = carcass(kLinha1, kMacho, D);
    // The seventh argument marks the cut as reversed; the ship and debone that follow hang on it
    // and must not show, so only the 61.0 recut counts.
    const long long wrong = quarter(c, 1, kTraseiro, 62.0, at(2026, 11, 25, 8), std::nullopt, at(2026, 11, 25, 9));
    ship(wrong, at(2026, 11, 25, 12), 62.0);
    debone(wrong, 60.0, at(2026, 11, 25, 13));
    quarter(c, 1, kTraseiro, 61.0, at(2026, 11, 25, 10));
    const Row r = byPiece(oneDay(), D, kMacho).at(1);
    EXPECT_EQ(num(r, "QTDE_PRODUCAO"), 1);
    EXPECT_EQ(num(r, "PESO_PRODUCAO"), 61.0);
    EXPECT_EQ(num(r, "QTDE_EXPEDIDO"), 0);
    EXPECT_EQ(num(r, "QTDE_DESOSSA"), 0);
    EXPECT_EQ(num(r, "SALDO_PESO_QUARTOS"), 61.0);
}

// A half-carcass whose only quartering was reversed is still to quarter, in
// the date rows and in the summary; a reversed cut next to a kept one does
// not put the band back.
TEST_F(Est024Movement, ReversedQuarteringLeavesTheHalfToQuarter)
{
    const Carcass onlyReversed = carcass(kLinha1, kMacho, D);   // band 1: reversed only; band 2: kept
    quarter(onlyReversed, 1, kTraseiro, 62.0, at(2026, 11, 25, 8), std::nullopt, at(2026, 11, 25, 9));
    quarter(onlyReversed, 2, kTraseiro, 61.0, at(2026, 11, 25, 8));
    const Carcass recut = carcass(kLinha1, kMacho, D);          // band 1 reversed and cut again; band 2 kept
    quarter(recut, 1, kDianteiro, 49.0, at(2026, 11, 25, 8), std::nullopt, at(2026, 11, 25, 9));
    quarter(recut, 1, kDianteiro, 49.0, at(2026, 11, 25, 10));
    quarter(recut, 2, kTraseiro, 60.0, at(2026, 11, 25, 8));
    const Carcass once = carcass(kLinha1, kBubalino, D);        // weighed once, its only cut reversed
    quarter(once, 1, kTraseiro, 120.0, at(2026, 11, 25, 8), std::nullopt, at(2026, 11, 25, 9), 2);

    inBothStatements([](const std::vector<Row> &rows, double date) {
        const Row macho = byPiece(rows, date, kMacho).at(1);
        EXPECT_EQ(num(macho, "QUANTIDADE_NAO_QUARTEADO"), 1);   // the first carcass' band 1
        EXPECT_EQ(num(macho, "PESO_PRODUCAO"), 121.0);          // 61.0 + 60.0, the reversed 62.0 left out
        EXPECT_EQ(num(byPiece(rows, date, kMacho).at(3), "PESO_PRODUCAO"), 49.0);
        const Row bubalino = byPiece(rows, date, kBubalino).at(1);
        EXPECT_EQ(num(bubalino, "QUANTIDADE_NAO_QUARTEADO"), 1);
        EXPECT_EQ(num(bubalino, "QTDE_PRODUCAO"), 0);
    });
}

// Produced on the 27th, after the base date, but shipped before the end of the consumption date:
// the shipment counts while the production does not, giving -1 quarter and -63 kg.
TEST_F(Est024Movement, QuarterProducedAfterTheBaseButShippedBeforeConsumptionGoesNegative)
{
    const Carcass c = carcass(kLinha1, kMacho, D);
    ship(quarter(c, 1, kTraseiro, 63.0, at(2026, 11, 27, 7)), at(2026, 11, 27, 15), 63.0);
    const Row r = byPiece(oneDay(), D, kMacho).at(1);
    EXPECT_EQ(num(r, "QTDE_PRODUCAO"), 0);
    EXPECT_EQ(num(r, "QTDE_EXPEDIDO"), 1);
    EXPECT_EQ(num(r, "PESO_EXPEDIDO"), 63.0);
    EXPECT_EQ(num(r, "SALDO_QTDE_QUARTOS"), -1);
    EXPECT_EQ(num(r, "SALDO_PESO_QUARTOS"), -63.0);
    EXPECT_EQ(num(r, "QUANTIDADE_NAO_QUARTEADO"), 2);   // neither band quartered by the base date
}

// Weights are decimal, as on the plant's Oracle: a balance that is zero in
// decimal is zero (and prints blank), sums of many rows keep their
// decimals, in the date rows and in the summary alike.
TEST_F(Est024Movement, BalancesAndSumsAreExactInDecimal)
{
    // Every cut falls before the production base date and every ship or debone before the
    // consumption base date, so all of them count.
    const double made = at(2026, 11, 25, 8), shipped = at(2026, 11, 26, 10), deboned = at(2026, 11, 26, 9);
    // 311.9 produced; 199.3 shipped, 108.3 deboned, adjustment -4.3: nothing left
    const Carcass a = carcass(kLinha1, kMacho, D);
    ship(quarter(a, 1, kTraseiro, 62.7, made), shipped, 61.9);
    ship(quarter(a, 2, kTraseiro, 70.4, made), shipped, 69.8);
    const Carcass b = carcass(kLinha1, kMacho, D);
    ship(quarter(b, 1, kTraseiro, 68.9, made), shipped, 67.6);
    const long long split = quarter(b, 2, kTraseiro, 55.1, made);
    debone(split, 30.2, deboned);
    debone(split, 24.1, deboned);
    debone(quarter(carcass(kLinha1, kMacho, D), 1, kTraseiro, 54.8, made), 54.0, deboned);
    // many rows: 200 quarters of 60.1 shipped at 60.0
    exec(QStringLiteral("BEGIN"));
    for (int i = 0; i < 100; ++i) {
        const Carcass c = carcass(kLinha1, kBubalino, D);
        ship(quarter(c, 1, kDianteiro, 60.1, made), shipped, 60.0);
        ship(quarter(c, 2, kDianteiro, 60.1, made), shipped, 60.0);
    }
    exec(QStringLiteral("COMMIT"));

    // Exact EXPECT_EQ on weights holds only when the statements sum in decimal; a binary sum of
    // 200 x 60.1 would miss 12020.0.
    inBothStatements([](const std::vector<Row> &rows, double date) {
        const Row macho = byPiece(rows, date, kMacho).at(1);
        EXPECT_EQ(num(macho, "PESO_PRODUCAO"), 311.9);
        EXPECT_EQ(num(macho, "PESO_EXPEDIDO"), 199.3);
        EXPECT_EQ(num(macho, "PESO_DESOSSA"), 108.3);
        EXPECT_EQ(num(macho, "PESO_QUEBRA"), -4.3);
        EXPECT_EQ(num(macho, "SALDO_PESO_QUARTOS"), 0.0);
        EXPECT_EQ(num(macho, "SALDO_QTDE_QUARTOS"), 0);
        const Row bubalino = byPiece(rows, date, kBubalino).at(3);
        EXPECT_EQ(num(bubalino, "PESO_PRODUCAO"), 12020.0);
        EXPECT_EQ(num(bubalino, "PESO_EXPEDIDO"), 12000.0);
        EXPECT_EQ(num(bubalino, "PESO_QUEBRA"), -20.0);
        EXPECT_EQ(num(bubalino, "SALDO_PESO_QUARTOS"), 0.0);
    });
}

// Worked from the cuts below: piece 1 gets only the untyped 40; PA gets 15 + 40 = 55; Dianteiro
// gets 50 + 40 = 90; pieces 4 and 6 get 40; the deboned product's 30 appears nowhere.
TEST_F(Est024Movement, PieceTypeComesFromProductThenQuarteringElseEveryType)
{
    const Carcass c = carcass(kLinha1, kMacho, D);
    quarter(c, 1, kSemTipoPeca, 15.0, at(2026, 11, 25, 8), 2);        // product without type: quartering says PA
    quarter(c, 1, kDianteiro, 50.0, at(2026, 11, 25, 8), 1);          // the product's own type wins
    quarter(c, 2, kSemTipoPeca, 40.0, at(2026, 11, 25, 8));           // neither: under every type
    quarter(c, 2, kDesossado, 30.0, at(2026, 11, 25, 8));             // not a carcass product: never counted
    const auto p = byPiece(oneDay(), D, kMacho);
    const std::map<int, double> weight = {{1, 40.0}, {2, 55.0}, {3, 90.0}, {4, 40.0}, {6, 40.0}};
    for (const auto &[piece, kg] : weight) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(num(p.at(piece), "PESO_PRODUCAO"), kg);
    }
}

// Each line belongs to one company here (kLinha1 to kEmpresa1, kLinha2 to kEmpresa2), so splitting
// by company gives five rows for each company, company 1 first.
TEST_F(Est024Movement, CompanySplitGivesOwnRowsAndTraceabilityCode)
{
    const Carcass c1 = carcass(kLinha1, kMacho, D);
    quarter(c1, 1, kTraseiro, 62.0, at(2026, 11, 25, 8));
    const Carcass c2 = carcass(kLinha2, kMacho, D);
    quarter(c2, 1, kTraseiro, 58.0, at(2026, 11, 25, 8));

    const auto split = oneDay(1);
    ASSERT_EQ(split.size(), 10u);
    for (size_t i = 0; i < split.size(); ++i) {
        const int empresa = i < 5 ? kEmpresa1 : kEmpresa2;
        EXPECT_EQ(num(split[i], "CODIGO_EMPRESA"), empresa) << i;
        // SIF joins a per-company prefix with the slaughter date written 24112026 and a fixed
        // tail, so two companies on the same date still differ.
        EXPECT_EQ(text(split[i], "SIF"), (empresa == kEmpresa1 ? QStringLiteral("1234") : QStringLiteral("2468")) +
                                             QStringLiteral("24112026ØØØØ")) << i;
    }
    EXPECT_EQ(num(byPiece(split, D, kMacho, kEmpresa1).at(1), "PESO_PRODUCAO"), 62.0);
    EXPECT_EQ(num(byPiece(split, D, kMacho, kEmpresa2).at(1), "PESO_PRODUCAO"), 58.0);
    EXPECT_EQ(num(byPiece(split, D, kMacho, kEmpresa2).at(1), "QTDE_ABATE"), 2);   // each company's first row

    // Merged, the two carcasses sum to 62 + 58 = 120 kg and 2 x 2 = 4 halves on one Traseiro row,
    // and SIF is null.
    const auto merged = oneDay(0);
    ASSERT_EQ(merged.size(), 5u);
    EXPECT_EQ(num(merged[0], "PESO_PRODUCAO"), 120.0);
    EXPECT_EQ(num(merged[0], "QTDE_ABATE"), 4);
    EXPECT_TRUE(isNull(merged[0], "SIF"));
}

TEST_F(Est024Movement, LineFilterAndLineCaption)
{
    carcass(kLinha1, kMacho, D);
    carcass(kLinha2, kMacho, D);
    carcass(kLinha2, kMacho, D);
    const auto only2 = oneDay(0, kLinha2);
    ASSERT_EQ(only2.size(), 5u);
    EXPECT_EQ(num(only2[0], "QTDE_ABATE"), 4);
    EXPECT_EQ(text(only2[0], "P_LINHA_PRODUCAO"), QStringLiteral("22 - Abate Dois"));
    EXPECT_EQ(num(oneDay(0, 0)[0], "QTDE_ABATE"), 6);
}

TEST_F(Est024Movement, DateRangeSplitsDatesAndSummarySumsThem)
{
    const double d2 = day(2026, 11, 25);
    const Carcass a = carcass(kLinha1, kMacho, D);
    quarter(a, 1, kTraseiro, 62.0, at(2026, 11, 25, 8));
    const Carcass b = carcass(kLinha1, kMacho, d2);
    ship(quarter(b, 1, kTraseiro, 60.0, at(2026, 11, 26, 8)), at(2026, 11, 26, 12), 60.5);
    carcass(kLinha1, kBubalino, d2);
    carcass(kLinha1, kMacho, day(2026, 11, 26));   // outside the range

    const auto rows = relatorio({0, D, d2, BASE, CONSUMO, 0});
    // Rows come grouped by date and then species, five pieces each: D's Macho, then d2's Macho,
    // then d2's buffalo from row 10.
    ASSERT_EQ(rows.size(), 15u);   // date 1: macho; date 2: macho and buffalo
    EXPECT_EQ(num(rows[0], "DATA_ABATE"), D);
    EXPECT_EQ(num(rows[5], "DATA_ABATE"), d2);
    EXPECT_EQ(num(rows[10], "ID_ESPECIE_GADO"), kBubalino);

    // The summary merges both dates into one group per species, 2 x 5 rows, with date 0 and no
    // CODIGO_EMPRESA column at all.
    const auto sum = resumo({0, D, d2, BASE, CONSUMO, 0});
    ASSERT_EQ(sum.size(), 10u);
    const auto macho = byPiece(sum, 0, kMacho);
    EXPECT_EQ(num(macho.at(1), "QTDE_ABATE"), 4);
    EXPECT_EQ(num(macho.at(1), "QTDE_CABECAS"), 2);
    EXPECT_EQ(num(macho.at(1), "QUANTIDADE_NAO_QUARTEADO"), 2);   // band 2 of both carcasses
    EXPECT_EQ(num(macho.at(1), "QTDE_PRODUCAO"), 2);
    // 62 + 60 produced; b's quarter shipped at 60.5 against its lot weight of 60 gives +0.5, and
    // the balance 122 - 60.5 + 0.5 = 62 is a's unshipped quarter.
    EXPECT_EQ(num(macho.at(1), "PESO_PRODUCAO"), 122.0);
    EXPECT_EQ(num(macho.at(1), "PESO_QUEBRA"), 0.5);
    EXPECT_EQ(num(macho.at(1), "SALDO_PESO_QUARTOS"), 122.0 - 60.5 + 0.5);
    EXPECT_EQ(text(macho.at(1), "DESCRICAO_ESPECIE"), QStringLiteral("Bovino Macho"));
    EXPECT_TRUE(isNull(macho.at(2), "DESCRICAO_ESPECIE"));
    EXPECT_EQ(num(macho.at(2), "QTDE_ABATE"), 0);
    EXPECT_EQ(num(byPiece(sum, 0, kBubalino).at(1), "QTDE_CABECAS"), 1);
    EXPECT_EQ(sum[0].count(QStringLiteral("CODIGO_EMPRESA")), 0u);
}

// A carcass slaughtered outside the range yields nothing: neither statement prints rows for dates
// with no slaughter.
TEST_F(Est024Movement, NothingSlaughteredGivesNoRows)
{
    carcass(kLinha1, kMacho, day(2026, 11, 20));
    EXPECT_TRUE(oneDay().empty());
    EXPECT_TRUE(resumo({0, D, D, BASE, CONSUMO, 0}).empty());
}

} // namespace
