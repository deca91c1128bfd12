// EST024 printed through the host's batch mode on the demo plant, read back
// from the PDF. The demo plant reserves the slaughter dates 24 and 25/11/2026
// for a showcase of one case per kind (plantdb/demo/DemoShowcase.cpp); the
// expected figures below are worked out by hand from that code.
#include "ReportText.h"
#include "PlantBackends.h"
#include "plantdb/PlantDb.h"

#include <QDate>
#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

using namespace est024_e2e;

namespace {

// One printed piece row: slaughter counts, then the quarter figures.
struct Mov {
    const char *species;
    const char *piece;
    double cab, carcacas, saldoCarcacas;
    double qProd, kgProd, qExp, kgExp, qDes, kgDes, ajuste, saldoQ, saldoKg;
};

Figures figuresOf(const Mov &m)
{
    Figures f;
    const double v[] = {m.cab, m.carcacas, m.saldoCarcacas, m.qProd, m.kgProd, m.qExp, m.kgExp,
                        m.qDes, m.kgDes, m.ajuste, m.saldoQ, m.saldoKg};
    for (int i = 0; i < movementColumns().size(); ++i)
        f.values[movementColumns()[i]] = v[i];
    return f;
}

// Showcase rows with some figure, per company and date (quebraEmpresa on).
// Production base 26/11, consumption base 27/11. Every other piece row of a
// listed species prints blank.
struct DateRows {
    int empresa;
    const char *date;
    const char *sif;
    std::vector<Mov> rows;
};

const std::vector<DateRows> &showcase()
{
    static const std::vector<DateRows> k = {
        {1, "24/11/2026", "123424112026ØØØØ", {
            // Two males weighed band by band: 2 labels of 2 halves, 2 heads. Not quartered by
            // 26/11: both halves of the second one. Traseiro: 62.0 produced; 62.0 shipped at
            // 61.5 (-0.5) and the second male's 63.0, quartered after the base, shipped at 63.0.
            {"Bovino Macho", "Traseiro", 2, 4, 2, 1, 62.0, 2, 124.5, 0, 0, -0.5, -1, -63.0},
            {"Bovino Macho", "PA", 0, 0, 0, 1, 18.0, 0, 0, 0, 0, 0, 1, 18.0},
            // 50.0 deboned in 20.0 + 15.5 + 14.0 = 49.5 (-0.5); the reversed 49.0 is ignored,
            // its recut 49.0 kept; the second male's 51.0 was quartered after the base.
            {"Bovino Macho", "Dianteiro", 0, 0, 0, 2, 99.0, 0, 0, 1, 49.5, -0.5, 1, 49.0},
            {"Bovino Macho", "TR+PA", 0, 0, 0, 1, 79.0, 0, 0, 0, 0, 0, 1, 79.0},
            // disqualified GX: slaughtered, never to quarter
            {"Bovino Fêmea", "Traseiro", 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
            // weighed once: one label per carcass, heads = labels, one half each; one of the two
            // quartered on band 1 into lots of two pieces
            {"Bubalino", "Traseiro", 2, 2, 1, 2, 124.0, 0, 0, 0, 0, 0, 2, 124.0},
            {"Bubalino", "Dianteiro", 0, 0, 0, 2, 100.0, 0, 0, 0, 0, 0, 2, 100.0},
            // no quartering at all: both halves to quarter
            {"Vitelo", "Traseiro", 1, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        }},
        {1, "25/11/2026", "123425112026ØØØØ", {
            // band 1 quartered on 26/11; its pieces consumed only on 28 and 29/11; band 2 never
            {"Bovino Macho", "Traseiro", 1, 2, 1, 1, 60.0, 0, 0, 0, 0, 0, 1, 60.0},
            {"Bovino Macho", "Dianteiro", 0, 0, 0, 1, 48.0, 0, 0, 0, 0, 0, 1, 48.0},
        }},
        {2, "24/11/2026", "246824112026ØØØØ", {
            {"Bovino Fêmea", "Traseiro", 1, 2, 0, 1, 52.0, 0, 0, 0, 0, 0, 1, 52.0},
            // a product without piece type whose quartering says PA
            {"Bovino Fêmea", "PA", 0, 0, 0, 1, 15.0, 0, 0, 0, 0, 0, 1, 15.0},
            {"Bovino Fêmea", "Dianteiro", 0, 0, 0, 1, 42.0, 0, 0, 0, 0, 0, 1, 42.0},
            // 105.0 deboned in 50.0 + 52.0 = 102.0 (-3.0): nothing left
            {"Bovino Fêmea", "DI+TR+PA", 0, 0, 0, 1, 105.0, 0, 0, 1, 102.0, -3.0, 0, 0},
        }},
    };
    return k;
}

const QStringList kPieceOrder = {"Traseiro", "PA", "Dianteiro", "TR+PA", "DI+TR+PA"};
const QStringList kSpeciesOrder = {"Bovino Macho", "Bovino Fêmea", "Bubalino", "Vitelo"};

// Expected species blocks of a date group (or the summary): the species in
// their order, each with its five piece rows.
struct ExpectedBlock {
    QString species;
    std::vector<Figures> pieces;   // in kPieceOrder
};

void addInto(Figures &to, const Figures &from)
{
    for (const auto &[k, v] : from.values)
        to.values[k] += v;
}

// Sums the rows of the given companies and dates per species and piece.
std::vector<ExpectedBlock> blocksOf(const std::vector<const DateRows *> &groups)
{
    std::vector<ExpectedBlock> out;
    for (const QString &species : kSpeciesOrder) {
        ExpectedBlock b{species, std::vector<Figures>(size_t(kPieceOrder.size()))};
        bool present = false;
        for (const DateRows *g : groups)
            for (const Mov &m : g->rows)
                if (species == QString::fromUtf8(m.species)) {
                    present = true;
                    addInto(b.pieces[size_t(kPieceOrder.indexOf(QString::fromUtf8(m.piece)))], figuresOf(m));
                }
        if (present)
            out.push_back(b);
    }
    return out;
}

Figures quarterSums(const ExpectedBlock &b)
{
    Figures f;
    for (const Figures &p : b.pieces)
        for (int i = 3; i < movementColumns().size(); ++i)
            f.values[movementColumns()[i]] += p[movementColumns()[i]];
    return f;
}

Figures totalOf(const std::vector<ExpectedBlock> &blocks)
{
    Figures f;
    for (const ExpectedBlock &b : blocks)
        for (const Figures &p : b.pieces)
            addInto(f, p);
    return f;
}

void expectFigures(const Figures &actual, const Figures &expected, const QStringList &columns, const QString &where)
{
    for (const QString &c : columns)
        EXPECT_NEAR(actual[c], expected[c], 1e-6) << qPrintable(where) << " column " << qPrintable(c);
}

void expectBlocks(const Section &s, const std::vector<ExpectedBlock> &expected)
{
    ASSERT_EQ(s.species.size(), expected.size()) << "species blocks of " << qPrintable(s.title);
    for (size_t i = 0; i < expected.size(); ++i) {
        const SpeciesBlock &b = s.species[i];
        const QString where = s.title + QLatin1Char(' ') + expected[i].species;
        EXPECT_EQ(b.species, expected[i].species) << qPrintable(s.title);
        ASSERT_EQ(b.pieces.size(), size_t(kPieceOrder.size())) << qPrintable(where);
        for (size_t p = 0; p < b.pieces.size(); ++p) {
            EXPECT_EQ(b.pieces[p].piece, kPieceOrder[int(p)]) << qPrintable(where);
            expectFigures(b.pieces[p].figures, expected[i].pieces[p], movementColumns(), where + QLatin1Char(' ') + kPieceOrder[int(p)]);
            EXPECT_FALSE(b.pieces[p].figures.zeroPrinted) << "a zero printed in " << qPrintable(where);
        }
        // sums that are all zero print blank, so their line may be empty
        const Figures sums = quarterSums(expected[i]);
        const bool allZero = std::all_of(sums.values.begin(), sums.values.end(), [](const auto &kv) { return kv.second == 0; });
        EXPECT_TRUE(b.hasSums || allZero) << "no species sums for " << qPrintable(where);
        expectFigures(b.sums, sums, movementColumns(), where + QStringLiteral(" sums"));
    }
    ASSERT_EQ(s.totals.size(), 1u) << "Total Abate lines of " << qPrintable(s.title);
    expectFigures(s.totals[0], totalOf(expected), movementColumns(), s.title + QStringLiteral(" Total Abate"));
}

// Receptions of 24/11/2026 with consumption base 27/11 (the lots' own
// figures: DemoShowcase receptions()).
struct Rec {
    int empresa;        // company of the document
    const char *product;   // code and description
    const char *document;  // "REC" or "DEV"
    const char *partner;   // code and name
    double q, kg, qExp, kgExp, qDes, kgDes, ajuste, saldoQ, saldoKg;
};

const std::vector<Rec> &receptions()
{
    static const std::vector<Rec> k = {
        // Two Traseiro lots: 60.0 shipped only on 28/11 at 59.2 (in stock, adjustment -0.8) and
        // 58.0 deboned on 26/11. The mixed-sex and the unclassified lots are never listed.
        {3, "1011 Traseiro Bovino Macho", "REC", "7001 Frigorífico Vale do Araguaia Ltda", 2, 118.0, 0, 0, 1, 58.0, -0.8, 1, 59.2},
        {1, "1032 Dianteiro Bovino Fêmea", "DEV", "1002 Churrascaria Gaúcha do Pampa Ltda", 1, 41.0, 0, 0, 0, 0, 0, 1, 41.0},
    };
    return k;
}

Figures figuresOf(const Rec &r)
{
    Figures f;
    const double v[] = {r.q, r.kg, r.qExp, r.kgExp, r.qDes, r.kgDes, r.ajuste, r.saldoQ, r.saldoKg};
    for (int i = 0; i < receptionColumns().size(); ++i)
        f.values[receptionColumns()[i]] = v[i];
    return f;
}

// company 0: every company
std::vector<Rec> receptionsOf(int empresa)
{
    std::vector<Rec> out;
    for (const Rec &r : receptions())
        if (empresa == 0 || r.empresa == empresa)
            out.push_back(r);
    return out;
}

void expectReceptions(const ReceptionList &list, const std::vector<Rec> &expected, bool perDate, const QString &where)
{
    ASSERT_EQ(list.rows.size(), expected.size()) << qPrintable(where);
    Figures total;
    for (size_t i = 0; i < expected.size(); ++i) {
        const Rec &e = expected[i];
        const QString pattern = perDate ? QStringLiteral("^%1 %2-\\d+ %3$")
                                              .arg(QRegularExpression::escape(QString::fromUtf8(e.product)), e.document,
                                                   QRegularExpression::escape(QString::fromUtf8(e.partner)))
                                        : QStringLiteral("^%1$").arg(QRegularExpression::escape(QString::fromUtf8(e.product)));
        EXPECT_TRUE(QRegularExpression(pattern).match(list.rows[i].labels).hasMatch())
            << qPrintable(where) << ": " << qPrintable(list.rows[i].labels);
        expectFigures(list.rows[i].figures, figuresOf(e), receptionColumns(), where + QLatin1Char(' ') + e.product);
        addInto(total, figuresOf(e));
    }
    // one row per product here, so each product's sums repeat its row
    ASSERT_EQ(list.productSums.size(), expected.size()) << qPrintable(where);
    for (size_t i = 0; i < expected.size(); ++i)
        expectFigures(list.productSums[i], figuresOf(expected[i]), receptionColumns(), where + QStringLiteral(" product sums"));
    // an empty summary may still print its "Total" line, all zero
    ASSERT_EQ(list.totals.size(), expected.empty() ? list.totals.size() : 1u) << qPrintable(where);
    ASSERT_LE(list.totals.size(), 1u) << qPrintable(where);
    if (!list.totals.empty())
        expectFigures(list.totals[0], total, receptionColumns(), where + QStringLiteral(" Total"));
}

struct HostRun {
    int exitCode = -1;
    QString stderrText;
    ParsedReport report;
    bool pdf = false;
};

// The same cases on the embedded plant and on its twin on the test server.
class Est024EndToEnd : public novra_test::BackendSuite<Est024EndToEnd> {
protected:
    // the smallest history still covers the showcase dates
    static void SetUpTestSuite() { makePlant({400, 20261216}); }

    // Runs the host on the plant with the showcase's dates, overridden or
    // completed by `extra` ("name=value"), on a workstation of the given
    // locale (the plant's: Brazilian).
    HostRun run(const QStringList &extra, const QString &locale = QStringLiteral("pt_BR.UTF-8"))
    {
        QStringList sets = {"edtDataInicial=24/11/2026", "edtDataFinal=25/11/2026", "edtDataBase=26/11/2026",
                            "edtDataBaseConsumo=27/11/2026"};
        for (const QString &e : extra) {
            const QString name = e.section(QLatin1Char('='), 0, 0) + QLatin1Char('=');
            sets.erase(std::remove_if(sets.begin(), sets.end(), [&](const QString &s) { return s.startsWith(name); }), sets.end());
            sets << e;
        }
        const QString pdf = dir_->filePath(QStringLiteral("run%1.pdf").arg(++runs_));
        QStringList args = {"--db", database(), "--batch", "est024"};
        for (const QString &s : sets)
            args << "--set" << s;
        args << "--click" << "B_Imprime" << "--pdf" << pdf;

        HostRun r;
        const HostBatch b = runHostBatch(QStringLiteral(NOVRA_HOST_PATH), args, pdf, locale);
        if (!b.problem.isEmpty())
            ADD_FAILURE() << qPrintable(b.problem);
        r.exitCode = b.exitCode;
        r.stderrText = b.stderrText;
        r.pdf = b.pdf;
        if (r.pdf)
            r.report = parseReport(b.text);
        return r;
    }

    static void expectPrinted(const HostRun &r)
    {
        ASSERT_EQ(r.exitCode, 0) << qPrintable(r.stderrText);
        ASSERT_TRUE(r.pdf);
        EXPECT_TRUE(r.report.problems.isEmpty()) << "unplaced lines:\n" << qPrintable(r.report.problems.join('\n'));
    }

    static QStringList titles(const ParsedReport &r)
    {
        QStringList t;
        for (const Section &s : r.sections)
            t << s.title;
        return t;
    }

    static int runs_;
};

int Est024EndToEnd::runs_ = 0;

const DateRows *groupOf(int empresa, const char *date)
{
    for (const DateRows &g : showcase())
        if (g.empresa == empresa && QLatin1String(g.date) == QLatin1String(date))
            return &g;
    return nullptr;
}

std::vector<const DateRows *> groupsOf(int empresa)
{
    std::vector<const DateRows *> out;
    for (const DateRows &g : showcase())
        if (empresa == 0 || g.empresa == empresa)
            out.push_back(&g);
    return out;
}

} // namespace

// Two runs a minute apart compare equal whatever the hour: before ten the
// hour prints with one digit.
TEST(PrintedInstants, AreMaskedWhateverTheirWidth)
{
    const struct {
        const char *a, *b;
    } cases[] = {
        {"Emissão: 17/12/2026 6:29", "Emissão: 17/12/2026 6:30"},
        {"Emissão: 17/12/2026 9:59", "Emissão: 17/12/2026 10:00"},
        {"Emissão: 17/12/2026 16:29:59", "Emissão: 17/12/2026 16:30:00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ(est024_e2e::withoutInstants(QString::fromUtf8(c.a)), est024_e2e::withoutInstants(QString::fromUtf8(c.b)));
    }
    // A date alone is a figure of the report, not an instant.
    EXPECT_EQ(est024_e2e::withoutInstants(QStringLiteral("Abate: 24/11/2026 12")), QStringLiteral("Abate: 24/11/2026 12"));
}

// Company split on over both showcase dates: every date group of every
// company with its traceability code, the summary, and the receptions.
TEST_P(Est024EndToEnd, SplitByCompanyPrintsEveryDateGroupTheSummaryAndTheReceptions)
{
    const HostRun r = run({"chkSIF=1"});
    expectPrinted(r);
    const ParsedReport &rep = r.report;
    EXPECT_EQ(rep.linhaProducao, QStringLiteral("<Todas>"));
    EXPECT_EQ(rep.dataInicial, QStringLiteral("24/11/2026"));
    EXPECT_EQ(rep.dataFinal, QStringLiteral("25/11/2026"));
    EXPECT_EQ(rep.dataBase, QStringLiteral("26/11/2026"));
    EXPECT_EQ(rep.dataBaseConsumo, QStringLiteral("27/11/2026"));
    EXPECT_FALSE(rep.consumoNote);
    // the demo plant's configuration says production weights are estimated
    EXPECT_TRUE(rep.contains(QStringLiteral("Produção(Peso Estimado)")));

    // rows go by company, then date: company 1's two dates, then company 2's
    ASSERT_EQ(titles(rep), (QStringList{"24/11/2026", "25/11/2026", "24/11/2026", "Resumo"}));
    for (size_t i = 0; i < showcase().size(); ++i) {
        const DateRows &g = showcase()[i];
        SCOPED_TRACE(QStringLiteral("company %1 date %2").arg(g.empresa).arg(QLatin1String(g.date)).toStdString());
        const Section &s = rep.sections[i];
        EXPECT_TRUE(s.sifShown);
        EXPECT_EQ(s.sif, QString::fromUtf8(g.sif));
        expectBlocks(s, blocksOf({&g}));
        // per date: the receptions of the date group's company only
        const bool listed = g.empresa == 1 && QLatin1String(g.date) == QLatin1String("24/11/2026");
        EXPECT_EQ(s.receptions.titles > 0, listed);
        expectReceptions(s.receptions, listed ? receptionsOf(1) : std::vector<Rec>{}, true, s.title);
    }
    const Section &resumo = rep.sections.back();
    EXPECT_FALSE(resumo.sifShown);
    expectBlocks(resumo, blocksOf(groupsOf(0)));
    // the reception summary covers the company of the first row only
    expectReceptions(resumo.receptions, receptionsOf(1), false, QStringLiteral("Resumo"));

    EXPECT_FALSE(rep.contains(QStringLiteral("Traseiro Misto Recebido")));
    EXPECT_FALSE(rep.contains(QStringLiteral("Quarto Bovino sem Classificação")));
}

// Split off: no traceability, companies merged per date, receptions of
// every company per date and in the summary.
TEST_P(Est024EndToEnd, WithoutSplitMergesCompaniesAndListsEveryReception)
{
    const HostRun r = run({"chkSIF=0"});
    expectPrinted(r);
    const ParsedReport &rep = r.report;
    EXPECT_FALSE(rep.contains(QStringLiteral("Rastreabilidade:")));
    ASSERT_EQ(titles(rep), (QStringList{"24/11/2026", "25/11/2026", "Resumo"}));

    const Section &first = rep.sections[0];
    EXPECT_FALSE(first.sifShown);
    expectBlocks(first, blocksOf({groupOf(1, "24/11/2026"), groupOf(2, "24/11/2026")}));
    expectReceptions(first.receptions, receptionsOf(0), true, first.title);

    const Section &second = rep.sections[1];
    expectBlocks(second, blocksOf({groupOf(1, "25/11/2026")}));
    EXPECT_EQ(second.receptions.titles, 0);

    const Section &resumo = rep.sections[2];
    expectBlocks(resumo, blocksOf(groupsOf(0)));
    expectReceptions(resumo.receptions, receptionsOf(0), false, QStringLiteral("Resumo"));

    EXPECT_FALSE(rep.contains(QStringLiteral("Traseiro Misto Recebido")));
    EXPECT_FALSE(rep.contains(QStringLiteral("Quarto Bovino sem Classificação")));
}

// One day: date groups only, no summary. With the split on, the two
// companies of 24/11 print as two date groups, each with its own
// traceability code and the receptions of its own company.
TEST_P(Est024EndToEnd, OneDayRangePrintsNoSummary)
{
    struct Case {
        const char *chkSIF;
        bool sifShown;
    };
    for (const Case &c : {Case{"1", true}, Case{"0", false}}) {
        SCOPED_TRACE(std::string("chkSIF=") + c.chkSIF);
        const HostRun r = run({"edtDataFinal=24/11/2026", QStringLiteral("chkSIF=") + QLatin1String(c.chkSIF)});
        expectPrinted(r);
        const ParsedReport &rep = r.report;
        EXPECT_FALSE(rep.contains(QStringLiteral("Resumo")));
        if (c.sifShown) {
            ASSERT_EQ(titles(rep), (QStringList{"24/11/2026", "24/11/2026"}));
            for (int empresa : {1, 2}) {
                SCOPED_TRACE(empresa);
                const DateRows *g = groupOf(empresa, "24/11/2026");
                const Section &s = rep.sections[size_t(empresa - 1)];
                EXPECT_TRUE(s.sifShown);
                EXPECT_EQ(s.sif, QString::fromUtf8(g->sif));
                expectBlocks(s, blocksOf({g}));
                EXPECT_EQ(s.receptions.titles > 0, empresa == 1);
                expectReceptions(s.receptions, receptionsOf(empresa), true, s.title);
            }
        } else {
            ASSERT_EQ(titles(rep), QStringList{"24/11/2026"});
            const Section &s = rep.sections[0];
            EXPECT_FALSE(s.sifShown);
            expectBlocks(s, blocksOf({groupOf(1, "24/11/2026"), groupOf(2, "24/11/2026")}));
            expectReceptions(s.receptions, receptionsOf(0), true, s.title);
        }
        // one reception list at most per date group, no summary after it
        for (const Section &s : rep.sections)
            EXPECT_LE(s.receptions.totals.size(), 1u);
    }
}

// A chosen line restricts the report to that line's company and names it in the heading.
TEST_P(Est024EndToEnd, ProductionLineFilter)
{
    struct Case {
        const char *line;
        int empresa;
        const char *heading;
    };
    for (const Case &c : {Case{"1", 1, "1 - Abate e Quarteio Bovinos - Matriz"}, Case{"4", 2, "4 - Abate Bovinos e Bubalinos - Filial"}}) {
        SCOPED_TRACE(std::string("line ") + c.line);
        const HostRun r = run({"chkSIF=1", QStringLiteral("cmbLinhaProducao=") + QLatin1String(c.line)});
        expectPrinted(r);
        const ParsedReport &rep = r.report;
        EXPECT_EQ(rep.linhaProducao, QString::fromUtf8(c.heading));
        const std::vector<const DateRows *> groups = groupsOf(c.empresa);
        ASSERT_EQ(rep.sections.size(), groups.size() + 1);
        for (size_t i = 0; i < groups.size(); ++i) {
            EXPECT_EQ(rep.sections[i].title, QLatin1String(groups[i]->date));
            EXPECT_EQ(rep.sections[i].sif, QString::fromUtf8(groups[i]->sif));
            expectBlocks(rep.sections[i], blocksOf({groups[i]}));
        }
        const Section &resumo = rep.sections.back();
        EXPECT_EQ(resumo.title, QStringLiteral("Resumo"));
        expectBlocks(resumo, blocksOf(groups));
        expectReceptions(resumo.receptions, receptionsOf(c.empresa), false, QStringLiteral("Resumo"));
    }
}

// Each refused filter ends the run with its message and no report.
TEST_P(Est024EndToEnd, ValidationMessagesEndTheRun)
{
    struct Case {
        const char *set;
        const char *message;
    };
    const Case cases[] = {
        {"edtDataInicial=", "ATENÇÃO! É necessário informar a Data inicial. Por favor verifique."},
        {"edtDataFinal=", "ATENÇÃO! É necessário informar a Data final. Por favor verifique."},
        {"edtDataFinal=23/11/2026", "ATENÇÃO! A Data Inicial deverá ser menor ou igual a Data Final. Por favor verifique."},
        {"edtDataBase=", "ATENÇÃO! É necessário informar a Data Base Produção. Por favor verifique."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set);
        const HostRun r = run({QString::fromUtf8(c.set)});
        EXPECT_EQ(r.exitCode, 3) << qPrintable(r.stderrText);
        const QStringList lines = r.stderrText.split(QLatin1Char('\n'));
        EXPECT_TRUE(lines.contains(QString::fromUtf8(c.message))) << qPrintable(r.stderrText);
        EXPECT_FALSE(r.pdf);
    }
}

// A cleared consumption base date is not refused: the run uses the server's
// date and the heading says so.
TEST_P(Est024EndToEnd, EmptyConsumptionBaseDateUsesTheServerDate)
{
    const QDate before = QDate::currentDate();
    const HostRun r = run({"edtDataFinal=24/11/2026", "edtDataBaseConsumo="});
    const QDate after = QDate::currentDate();
    expectPrinted(r);
    EXPECT_TRUE(r.report.consumoNote);
    const QDate printed = QDate::fromString(r.report.dataBaseConsumo, QStringLiteral("dd/MM/yyyy"));
    EXPECT_TRUE(printed == before || printed == after) << qPrintable(r.report.dataBaseConsumo);
    // the split is on by default: 24/11 of companies 1 and 2
    ASSERT_EQ(r.report.sections.size(), 2u);
}

// The numbers print with the workstation's separators; dates stay dd/mm/yyyy.
TEST_P(Est024EndToEnd, NumbersFollowTheWorkstationsLocale)
{
    struct Case {
        const char *locale;
        const char *expedited;   // Bovino Macho, Traseiro, 24/11: 124.5 kg
        const char *other;
    };
    for (const Case &c : {Case{"pt_BR.UTF-8", "124,5", "124.5"}, Case{"en_US.UTF-8", "124.5", "124,5"}}) {
        SCOPED_TRACE(c.locale);
        const HostRun r = run({"edtDataFinal=24/11/2026", "chkSIF=1"}, QLatin1String(c.locale));
        ASSERT_EQ(r.exitCode, 0) << qPrintable(r.stderrText);
        ASSERT_TRUE(r.pdf);
        const QString text = r.report.lines.join(QLatin1Char('\n'));
        EXPECT_TRUE(text.contains(QLatin1String(c.expedited))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String(c.other))) << text.toStdString();
        EXPECT_TRUE(r.report.contains(QStringLiteral("Abate: 24/11/2026"))) << text.toStdString();
        EXPECT_EQ(r.report.dataBase, QStringLiteral("26/11/2026"));
    }
}

// Filters that match nothing: the heading and the user still print (from
// the form), and the page says that nothing matched.
TEST_P(Est024EndToEnd, NothingMatchedPrintsTheHeadingAndSaysSo)
{
    auto userOf = [](const ParsedReport &rep) {
        for (const QString &l : rep.lines) {
            const QString s = l.simplified();
            if (s.startsWith(QStringLiteral("Usuário:")))
                return s.mid(8, s.indexOf(QStringLiteral("Emissão:")) - 8).trimmed();
        }
        return QString();
    };
    const HostRun some = run({"edtDataFinal=24/11/2026"});
    expectPrinted(some);
    ASSERT_FALSE(userOf(some.report).isEmpty());
    EXPECT_FALSE(some.report.contains(QStringLiteral("Nenhuma movimentação")));

    const HostRun r = run({"edtDataInicial=01/01/2020", "edtDataFinal=02/01/2020", "cmbLinhaProducao=1"});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.stderrText);
    ASSERT_TRUE(r.pdf);
    const ParsedReport &rep = r.report;
    EXPECT_TRUE(rep.contains(QStringLiteral("Nenhuma movimentação de peças quarteadas encontrada para os filtros informados.")));
    EXPECT_EQ(rep.linhaProducao, QStringLiteral("1 - Abate e Quarteio Bovinos - Matriz"));
    EXPECT_EQ(rep.dataInicial, QStringLiteral("01/01/2020"));
    EXPECT_EQ(rep.dataFinal, QStringLiteral("02/01/2020"));
    EXPECT_EQ(rep.dataBase, QStringLiteral("26/11/2026"));
    EXPECT_EQ(rep.dataBaseConsumo, QStringLiteral("27/11/2026"));
    EXPECT_EQ(userOf(rep), userOf(some.report));
    for (const Section &s : rep.sections)
        EXPECT_EQ(s.title, QStringLiteral("Resumo")) << "no date group";
}

// The printed text is the same on the plant server as on the embedded plant,
// but for the instant of printing.
TEST_P(Est024EndToEnd, PrintsTheSameTextOnBothBackends)
{
    if (GetParam() != novra_test::Backend::Server)
        GTEST_SKIP() << "compared once, from the server's run";
    const auto printed = [&](novra_test::Backend on, const QStringList &sets) {
        backend_ = on;
        const HostRun r = run(sets);
        EXPECT_EQ(r.exitCode, 0) << qPrintable(r.stderrText);
        return est024_e2e::withoutInstants(r.report.lines.join(QLatin1Char('\n')));
    };
    const QStringList cases[] = {{"chkSIF=1"}, {}, {"edtDataBaseConsumo="}};
    for (const QStringList &sets : cases) {
        SCOPED_TRACE(qPrintable(sets.join(QLatin1Char(' '))));
        const QString embedded = printed(novra_test::Backend::Embedded, sets);
        EXPECT_FALSE(embedded.trimmed().isEmpty());
        const QString server = printed(novra_test::Backend::Server, sets);
        EXPECT_TRUE(server == embedded) << est024_e2e::firstDifference(server, embedded);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, Est024EndToEnd, ::testing::Values(novra_test::Backend::Embedded, novra_test::Backend::Server),
                         novra_test::backendName);
