// EST03 printed through the host's batch mode on a small plant and read back
// from the PDF. The plant is the demo plant's masters with six labels of our
// own, so every figure below is worked out by hand:
//
//   box   product                         kg      pcs  chamber               produced    blocked
//   5001  1001 Meia Carcaça Bovina        100.5   2    none                  01/03/2024
//   5002  1001 Meia Carcaça Bovina         99.5   2    101 Resfriamento 01   02/03/2024
//   5003  1011 Traseiro Bovino Macho       30.25  1    101 Resfriamento 01   01/03/2024
//   5004  1011 Traseiro Bovino Macho       29.75  1    none                  01/03/2024
//   5005  2001 Picanha Bovina Resfriada    12.0   3    104 Sequestro         05/03/2024
//   5006  2001 Picanha Bovina Resfriada     8.0   1    none                  05/03/2024  yes
//
// Products 1001 and 1011 are of line 10, 2001 of line 20 and of product mix 1;
// every label is of warehouse 11 (the default of company 1) and SIF 100.
#include "XlsxReader.h"
#include "tests/est024_e2e/ReportText.h"
#include "PlantBackends.h"
#include "plantdb/PlantDb.h"

#include <QDate>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sqlite3.h>

namespace {

using Figures = std::vector<double>;

double day(int y, int m, int d)
{
    return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
}

struct Printed {
    int exitCode = -1;
    QString stderrText;
    QStringList lines;
    bool has(const QString &text) const
    {
        const QString needle = text.simplified();
        for (const QString &l : lines)
            if (l.simplified().contains(needle))
                return true;
        return false;
    }
    // The first line holding the text, simplified; empty when none.
    QString line(const QString &text) const
    {
        for (const QString &l : lines)
            if (l.simplified().contains(text.simplified()))
                return l.simplified();
        return {};
    }
    QStringList linesStartingWith(const QString &text) const
    {
        QStringList out;
        for (const QString &l : lines)
            if (l.simplified().startsWith(text))
                out << l.simplified();
        return out;
    }
};

// The numbers printed after `after` on a line (Brazilian separators).
Figures numbersAfter(const QString &line, const QString &after)
{
    Figures out;
    const int at = line.indexOf(after);
    if (at < 0)
        return out;
    static const QRegularExpression number(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*(,\\d+)?$"));
    for (const QString &token : line.mid(at + after.size()).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!number.match(token).hasMatch())
            continue;
        out.push_back(QString(token).remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble());
    }
    return out;
}

// What the label lists of a report hold: for each product row in print
// order, each list title under it with the boxes listed.
struct ListBlock {
    QString product;
    QString group;                        // the group header above the row
    std::vector<std::pair<QString, QStringList>> lists;   // title, boxes
};

std::vector<ListBlock> labelLists(const Printed &p)
{
    static const QRegularExpression productRow(QStringLiteral("^(1001|1011|2001) \\D"));
    static const QRegularExpression box(QStringLiteral("\\b500[1-6]\\b"));
    static const QStringList titles = {"Etiquetas", "Não Endereçadas", "Endereçadas"};
    std::vector<ListBlock> out;
    QString group;
    bool body = false;   // below the page header's column headings
    for (const QString &raw : p.lines) {
        const QString l = raw.simplified();
        if (l.endsWith(QLatin1String("EST03")))
            body = false;
        else if (l.startsWith(QStringLiteral("Produto Descrição")))
            body = true;
        if (!body)
            continue;
        if (l.startsWith(QLatin1String("Linha:")) || l.startsWith(QStringLiteral("Câmara:")))
            group = l;
        if (const auto m = productRow.match(l); m.hasMatch()) {
            out.push_back({m.captured(1), group, {}});
            continue;
        }
        if (out.empty())
            continue;
        if (titles.contains(l)) {
            out.back().lists.push_back({l, {}});
            continue;
        }
        if (l.startsWith(QLatin1String("Total")))
            continue;
        for (auto it = box.globalMatch(l); it.hasNext();)
            if (!out.back().lists.empty())
                out.back().lists.back().second << it.next().captured(0);
            else
                it.next();
    }
    return out;
}

void expectNear(const Figures &actual, const Figures &expected, const QString &where)
{
    ASSERT_GE(actual.size(), expected.size()) << qPrintable(where);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6) << qPrintable(where) << " figure " << i;
}

// The same cases on the embedded plant and on its twin on the test server.
class Est03EndToEnd : public novra_test::BackendSuite<Est03EndToEnd> {
protected:
    static void SetUpTestSuite()
    {
        makePlant({100, 20261216});
        sqlite3 *db = novra::plantdb::openPlant(plant_, false);
        struct L {
            int box, produto;
            double peso, pecas;
            const char *camara;
            double producao;
            int bloqueado;
        };
        const L labels[] = {
            {5001, 1, 100.5, 2, "NULL", day(2024, 3, 1), 0},  {5002, 1, 99.5, 2, "1", day(2024, 3, 2), 0},
            {5003, 2, 30.25, 1, "1", day(2024, 3, 1), 0},     {5004, 2, 29.75, 1, "NULL", day(2024, 3, 1), 0},
            {5005, 20, 12.0, 3, "4", day(2024, 3, 5), 0},     {5006, 20, 8.0, 1, "NULL", day(2024, 3, 5), 1},
        };
        QString sql = QStringLiteral("DELETE FROM \"NOVRA_PCP.LOTE_ENTRADA\";");
        for (const L &l : labels)
            sql += QStringLiteral("INSERT INTO \"NOVRA_PCP.LOTE_ENTRADA\" (ID_LOTE_ENTRADA, TIPO, SEQUENCIAL_PRODUTO, "
                                  "CODIGO_ALMOXARIFADO, ID_CAMARA, PESO, QUANTIDADE, DATA_PRODUCAO, DATA_ETIQUETA, "
                                  "DATA_VALIDADE, CODIGO_SIF, BLOQUEADO, NUMERO_CAIXA, ID_TIPO_CONSERVACAO, "
                                  "ESPECIE_MOVIMENTO) VALUES (%1, 'E', %2, 11, %3, %4, %5, %6, %7, %8, 100, %9, %1, 1, 'PRD');")
                       .arg(l.box)
                       .arg(l.produto)
                       .arg(QLatin1String(l.camara))
                       .arg(l.peso)
                       .arg(l.pecas)
                       .arg(l.producao)
                       .arg(l.producao + 0.25)
                       .arg(l.producao + 60)
                       .arg(l.bloqueado);
        char *error = nullptr;
        const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
        const std::string message = error ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << message;
    }

    // Runs the host on the plant with the panel values given ("name=value").
    Printed run(const QStringList &sets, const QString &button = QStringLiteral("B_Imprime"), const QStringList &extra = {})
    {
        const QString pdf = dir_->filePath(QStringLiteral("run%1.pdf").arg(++runs_));
        QStringList args = {"--db", database(), "--batch", "est03"};
        for (const QString &s : sets)
            args << "--set" << s;
        args << "--click" << button << "--pdf" << pdf << extra;
        Printed r;
        const est024_e2e::HostBatch b =
            est024_e2e::runHostBatch(QStringLiteral(NOVRA_HOST_PATH), args, pdf, QStringLiteral("pt_BR.UTF-8"));
        if (!b.problem.isEmpty())
            ADD_FAILURE() << qPrintable(b.problem);
        r.exitCode = b.exitCode;
        r.stderrText = b.stderrText;
        if (b.pdf)
            r.lines = b.text.split(QLatin1Char('\n'));
        return r;
    }

    static void expectPrinted(const Printed &p)
    {
        ASSERT_EQ(p.exitCode, 0) << qPrintable(p.stderrText);
        ASSERT_FALSE(p.lines.isEmpty());
    }

    static int runs_;
};

int Est03EndToEnd::runs_ = 0;

// Per product: not addressed (boxes, kg, pieces), addressed, total, average.
const std::map<QString, Figures> kLinha = {
    {"1001 Meia Carcaça Bovina", {1, 100.5, 2, 1, 99.5, 2, 2, 200.0, 4, 100.0}},
    {"1011 Traseiro Bovino Macho", {1, 29.75, 1, 1, 30.25, 1, 2, 60.0, 2, 30.0}},
    {"2001 Picanha Bovina Resfriada", {1, 8.0, 1, 1, 12.0, 3, 2, 20.0, 4, 10.0}},
};

// Synthetic by line: figures per product, the line sums, the report total.
TEST_P(Est03EndToEnd, SyntheticByLinePrintsFiguresGroupSumsAndTotal)
{
    const Printed p = run({"cmbQuebra=0"});
    expectPrinted(p);
    EXPECT_TRUE(p.has(QStringLiteral("Estoque Físico por Linha de Produto (Sintético)")));
    for (const auto &[product, figures] : kLinha)
        expectNear(numbersAfter(p.line(product), product), figures, product);
    const QStringList sums = p.linesStartingWith(QStringLiteral("Total Linha:"));
    ASSERT_EQ(sums.size(), 2);
    expectNear(numbersAfter(sums[0], "Total Linha:"), {2, 130.25, 3, 2, 129.75, 3, 4, 260.0, 6}, "line 10");
    expectNear(numbersAfter(sums[1], "Total Linha:"), {1, 8.0, 1, 1, 12.0, 3, 2, 20.0, 4}, "line 20");
    expectNear(numbersAfter(p.line("Total Geral:"), "Total Geral:"), {3, 138.25, 4, 3, 141.75, 6, 6, 280.0, 10}, "total");
    // no label list in a synthetic report
    EXPECT_TRUE(labelLists(p).size() == 3 && labelLists(p)[0].lists.empty());
    EXPECT_FALSE(p.has(QStringLiteral("Etiquetas")));
}

// The blocked-production choice filters the labels and echoes itself in the
// header (the default warehouse of the session's company stays chosen).
TEST_P(Est03EndToEnd, BlockedProductionChoiceFiltersAndIsEchoed)
{
    struct Case {
        const char *item;
        const char *caption;   // null: no caption
        Figures total;
    } cases[] = {
        {"0", "Listar Caixas com produção \"Bloqueada\"", {3, 138.25, 4, 3, 141.75, 6, 6, 280.0, 10}},
        {"1", nullptr, {2, 130.25, 3, 3, 141.75, 6, 5, 272.0, 9}},
        {"2", "Listar Caixas somente com produção \"Bloqueada\"", {1, 8.0, 1, 0, 0, 0, 1, 8.0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        const Printed p = run({"cmbQuebra=0", QStringLiteral("grpbxProducaoBloqueada=") + c.item});
        expectPrinted(p);
        EXPECT_EQ(p.has(QStringLiteral("Listar Caixas com produção \"Bloqueada\"")), c.caption && QLatin1String(c.item) == "0");
        EXPECT_EQ(p.has(QStringLiteral("Listar Caixas somente com produção \"Bloqueada\"")), c.caption && QLatin1String(c.item) == "2");
        expectNear(numbersAfter(p.line("Total Geral:"), "Total Geral:"), c.total, "total");
    }
}

// Analytic by line: one list per product titled "Etiquetas" with all its
// labels; with "Agrupar Etiquetas Endereçadas" the labels outside chambers
// under "Não Endereçadas" and the others under "Endereçadas".
TEST_P(Est03EndToEnd, AnalyticListsSplitByAddressingWhenAsked)
{
    using Lists = std::vector<std::pair<QString, QStringList>>;
    const std::map<QString, Lists> together = {
        {"1001", {{"Etiquetas", {"5001", "5002"}}}},
        {"1011", {{"Etiquetas", {"5003", "5004"}}}},   // same day: by box
        {"2001", {{"Etiquetas", {"5005", "5006"}}}},
    };
    const std::map<QString, Lists> split = {
        {"1001", {{"Não Endereçadas", {"5001"}}, {"Endereçadas", {"5002"}}}},
        {"1011", {{"Não Endereçadas", {"5004"}}, {"Endereçadas", {"5003"}}}},
        {"2001", {{"Não Endereçadas", {"5006"}}, {"Endereçadas", {"5005"}}}},
    };
    for (const bool agrupar : {false, true}) {
        SCOPED_TRACE(agrupar ? "grouped" : "together");
        QStringList sets = {"cmbQuebra=0", "rgTipoRelatorio=0"};
        if (agrupar)
            sets << "chkAgruparEnderecadas=1";
        const Printed p = run(sets);
        expectPrinted(p);
        EXPECT_TRUE(p.has(QStringLiteral("Estoque Físico por Linha de Produto (Analítico)")));
        const auto blocks = labelLists(p);
        ASSERT_EQ(blocks.size(), 3u);
        const auto &expected = agrupar ? split : together;
        for (const ListBlock &b : blocks) {
            Lists lists = b.lists;
            for (auto &l : lists)
                l.second.sort();
            EXPECT_EQ(lists, expected.at(b.product)) << qPrintable(b.product);
        }
        // the figures do not change with the lists
        expectNear(numbersAfter(p.line("Total Geral:"), "Total Geral:"), {3, 138.25, 4, 3, 141.75, 6, 6, 280.0, 10}, "total");
    }
}

// By chamber: one list only, whatever the addressing option; each chamber's
// rows list that chamber's labels.
TEST_P(Est03EndToEnd, ChamberGroupingPrintsOneListOnly)
{
    const Printed p = run({"cmbQuebra=5", "rgTipoRelatorio=0", "chkAgruparEnderecadas=1"});
    expectPrinted(p);
    EXPECT_TRUE(p.has(QStringLiteral("Estoque Físico por Câmara (Analítico)")));
    std::map<std::pair<QString, QString>, QStringList> lists;
    for (const ListBlock &b : labelLists(p)) {
        ASSERT_EQ(b.lists.size(), 1u) << qPrintable(b.group + " " + b.product);
        EXPECT_EQ(b.lists[0].first, QStringLiteral("Etiquetas"));
        QStringList boxes = b.lists[0].second;
        boxes.sort();
        lists[{b.group, b.product}] = boxes;
    }

    EXPECT_EQ((lists[{"Câmara: 1 Câmara de Resfriamento 01", "1001"}]), QStringList{"5002"});
    EXPECT_EQ((lists[{"Câmara: 1 Câmara de Resfriamento 01", "1011"}]), QStringList{"5003"});
    EXPECT_EQ((lists[{"Câmara: 4 Câmara de Sequestro", "2001"}]), QStringList{"5005"});
    // The group without chamber lists its own labels only.
    for (const auto &[product, box] : {std::pair<QString, QString>{"1001", "5001"}, {"1011", "5004"}, {"2001", "5006"}})
        EXPECT_EQ((lists[{"Câmara: Sem Câmara", product}]), QStringList{box}) << qPrintable(product);
    const QStringList sums = p.linesStartingWith(QStringLiteral("Total Câmara:"));
    ASSERT_EQ(sums.size(), 3);
    // Chambers by code; the group without chamber sorts last, as on Oracle.
    expectNear(numbersAfter(sums[0], "Total Câmara:"), {0, 0, 0, 2, 129.75, 3, 2, 129.75, 3}, "chamber 101");
    expectNear(numbersAfter(sums[1], "Total Câmara:"), {0, 0, 0, 1, 12.0, 3, 1, 12.0, 3}, "chamber 104");
    expectNear(numbersAfter(sums[2], "Total Câmara:"), {3, 138.25, 4, 0, 0, 0, 3, 138.25, 4}, "no chamber");
}

// Product layout: per product and production date, the product totals and
// the report total; the title and the columns follow the grouping.
TEST_P(Est03EndToEnd, ProductGroupingsPrintTotalsAndTheirTitle)
{
    struct Case {
        const char *quebra;
        const char *title;
        bool validade;
    } cases[] = {
        {"4", "Estoque Físico por Produto e Data de Produção (Sintético)", false},
        {"7", "Estoque Físico Produto, Data Produção e Validade (Sintético)", true},
        {"8", "Estoque Físico Produto, Data Produção e SIF (Sintético)", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.quebra);
        const Printed p = run({QStringLiteral("cmbQuebra=") + c.quebra});
        expectPrinted(p);
        EXPECT_TRUE(p.has(QString::fromUtf8(c.title)));
        EXPECT_EQ(p.has(QStringLiteral("Data Validade")), c.validade);
        const QStringList totals = p.linesStartingWith(QStringLiteral("Total "));
        ASSERT_EQ(totals.size(), 4) << qPrintable(totals.join('\n'));
        expectNear(numbersAfter(totals[0], "Total"), {2, 200.0}, "1001");
        expectNear(numbersAfter(totals[1], "Total"), {2, 60.0}, "1011");
        expectNear(numbersAfter(totals[2], "Total"), {2, 20.0}, "2001");
        expectNear(numbersAfter(totals[3], "Total Geral"), {6, 280.0}, "total");
        if (c.validade) {   // 60 days after production
            EXPECT_TRUE(p.has(QStringLiteral("01/03/2024 30/04/2024")));
        }
    }
}

// The filter summary of the page header: the values of the panel with their
// descriptions, "Estoque em:" hidden by a production period or a data base,
// the mix only when on.
TEST_P(Est03EndToEnd, FilterSummaryFollowsThePanel)
{
    {
        const Printed p = run({"cmbQuebra=0", "edCamara=101", "MemoSIF=100\\n200", "edtEspecieMovimento=PRD"});
        expectPrinted(p);
        EXPECT_TRUE(p.has(QStringLiteral("Câmara: 101 - Câmara de Resfriamento 01")));
        EXPECT_TRUE(p.has(QStringLiteral("Almoxarifado: 11 - Almoxarifado Central - Matriz")));
        EXPECT_TRUE(p.has(QStringLiteral("SIF: 100, 200")));
        EXPECT_TRUE(p.has(QStringLiteral("Espécie Movimento: PRD")));
        EXPECT_TRUE(p.has(QStringLiteral("Estoque em:")));
        EXPECT_FALSE(p.has(QStringLiteral("Mix de Produto:")));
        EXPECT_FALSE(p.has(QStringLiteral("Data Base:")));
        EXPECT_FALSE(p.has(QStringLiteral("Produção: ")));
        // chamber 101 holds 5002 and 5003
        expectNear(numbersAfter(p.line("Total Geral:"), "Total Geral:"), {0, 0, 0, 2, 129.75, 3, 2, 129.75, 3}, "total");
    }
    {
        const Printed p = run({"cmbQuebra=0", "ckbMixProduto=1", "edtMixProduto=1"});
        expectPrinted(p);
        EXPECT_TRUE(p.has(QStringLiteral("Mix de Produto: 1 - Mix Churrasco")));
        EXPECT_FALSE(p.has(QStringLiteral("1001 Meia Carcaça Bovina")));
        expectNear(numbersAfter(p.line("2001 Picanha Bovina Resfriada"), "Resfriada"), kLinha.at("2001 Picanha Bovina Resfriada"), "2001");
    }
    {
        const Printed p = run({"cmbQuebra=0", "Chk_Periodo=1", "DT_Inicial=01/03/2024", "DT_Final=02/03/2024"});
        expectPrinted(p);
        EXPECT_TRUE(p.has(QStringLiteral("Produção: 01/03/2024 a 02/03/2024")));
        EXPECT_FALSE(p.has(QStringLiteral("Estoque em:")));
        EXPECT_FALSE(p.has(QStringLiteral("2001 Picanha")));
    }
    {
        // The data base hides "Estoque em:" and shows its date; it chooses
        // "Não Listar" for blocked production.
        const Printed p = run({"cmbQuebra=0", "ckbDataBase=1", "edtDataBase=10/03/2024"});
        expectPrinted(p);
        EXPECT_TRUE(p.has(QStringLiteral("Data Base: 10/03/2024")));
        EXPECT_FALSE(p.has(QStringLiteral("Estoque em:")));
        EXPECT_FALSE(p.has(QStringLiteral("Listar Caixas")));
    }
}

// Chamber and address, synthetic: the statement's own sums per chamber and
// in total; no data gives its information message and no file.
TEST_P(Est03EndToEnd, ChamberAddressSyntheticAndNoData)
{
    const Printed p = run({"cmbQuebra=14"});
    expectPrinted(p);
    EXPECT_TRUE(p.has(QStringLiteral("( 0 ) - <Todas>")));
    const QStringList sums = p.linesStartingWith(QStringLiteral("Total Câmara:"));
    ASSERT_EQ(sums.size(), 3);
    expectNear(numbersAfter(sums[0], "Total Câmara:"), {3, 4, 138.25}, "no chamber");
    expectNear(numbersAfter(sums[1], "Total Câmara:"), {2, 3, 129.75}, "chamber 101");
    expectNear(numbersAfter(sums[2], "Total Câmara:"), {1, 3, 12.0}, "chamber 104");
    expectNear(numbersAfter(p.line("TOTAL:"), "TOTAL:"), {6, 10, 280.0}, "total");

    const Printed none = run({"cmbQuebra=14", "EdtProduto=2002"});
    EXPECT_EQ(none.exitCode, 3);
    EXPECT_TRUE(none.lines.isEmpty());
    EXPECT_TRUE(none.stderrText.contains(QStringLiteral("Atenção! Para os parâmetros informados não existe dados para ser impresso!")))
        << qPrintable(none.stderrText);
}

// The driver's messages reach the batch's caller in their order, and a run
// with any message is not taken as printed.
TEST_P(Est03EndToEnd, MessagesReachTheCallerInOrder)
{
    const Printed bad = run({"cmbQuebra=0", "MemoSIF=x\\n100\\ny"});
    EXPECT_EQ(bad.exitCode, 3);
    const int x = bad.stderrText.indexOf(QStringLiteral("Campo Inválido: x"));
    const int y = bad.stderrText.indexOf(QStringLiteral("Campo Inválido: y"));
    EXPECT_GE(x, 0) << qPrintable(bad.stderrText);
    EXPECT_GT(y, x) << qPrintable(bad.stderrText);

    const Printed refused = run({"cmbQuebra=11"});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_TRUE(refused.stderrText.contains(QStringLiteral("A quebra por Classificação Abate só é possível para produtos do tipo Tendal.")))
        << qPrintable(refused.stderrText);
    EXPECT_TRUE(refused.lines.isEmpty());
}

} // namespace

// --xlsx writes the rows the report prints: one per line and product of
// grouping 0, with the same figures.
TEST_P(Est03EndToEnd, MainQueryRowsGoToXlsx)
{
    const QString xlsx = dir_->filePath(QStringLiteral("estoque por linha.xlsx"));
    expectPrinted(run({"cmbQuebra=0"}, QStringLiteral("B_Imprime"), {"--xlsx", xlsx}));
    const XlsxBook book = readXlsx(xlsx);
    ASSERT_TRUE(book.error.isEmpty()) << qPrintable(book.error);
    ASSERT_FALSE(book.sheets.empty());
    const XlsxSheet &sheet = book.sheets.front();
    ASSERT_EQ(sheet.rowCount(), 4) << "a header and three products";
    const int peso = sheet.column(QStringLiteral("PESO"));
    const int caixas = sheet.column(QStringLiteral("CAIXAS"));
    ASSERT_GE(peso, 0);
    ASSERT_GE(caixas, 0);
    double kg = 0, boxes = 0;
    for (int row = 1; row < sheet.rowCount(); ++row) {
        kg += sheet.cell(row, peso).value.toDouble();
        boxes += sheet.cell(row, caixas).value.toDouble();
    }
    EXPECT_NEAR(kg, 280.0, 1e-9);
    EXPECT_EQ(boxes, 6);
}

// Two workstations on the plant server fill their IN-lists and print at the
// same time: each report sees its own list only (the lists are temporary
// tables of each session). Several rounds, so the runs overlap.
TEST_P(Est03EndToEnd, TwoWorkstationsKeepTheirOwnInLists)
{
    if (GetParam() != novra_test::Backend::Server)
        GTEST_SKIP() << "sessions of their own exist on the server only";
    const auto start = [&](const QString &sif, const QString &pdf) {
        const QString db = database();   // first: it puts the login's password in the environment
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("pt_BR.UTF-8"));
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(NOVRA_HOST_PATH),
                 {"--db", db, "--batch", "est03", "--set", "cmbQuebra=0", "--set", "rgTipoRelatorio=0", "--set",
                  QStringLiteral("MemoSIF=") + sif, "--click", "B_Imprime", "--pdf", pdf});
        return p;
    };
    const auto boxes = [](const QString &pdf) {
        Printed printed;
        QString text, error;
        if (QFileInfo(pdf).size() > 0 && est024_e2e::pdfToText(pdf, text, error))
            printed.lines = text.split(QLatin1Char('\n'));
        QStringList all;
        for (const ListBlock &b : labelLists(printed))
            for (const auto &list : b.lists)
                all << list.second;
        all.sort();
        return all;
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const QString mine = dir_->filePath(QStringLiteral("sif100-%1.pdf").arg(round));
        const QString other = dir_->filePath(QStringLiteral("sif999-%1.pdf").arg(round));
        auto a = start(QStringLiteral("100"), mine);
        auto b = start(QStringLiteral("999"), other);
        ASSERT_TRUE(a->waitForFinished(120000));
        ASSERT_TRUE(b->waitForFinished(120000));
        EXPECT_EQ(a->exitCode(), 0) << a->readAllStandardError().constData();
        EXPECT_EQ(boxes(mine), (QStringList{"5001", "5002", "5003", "5004", "5005", "5006"}));
        EXPECT_TRUE(boxes(other).isEmpty()) << qPrintable(boxes(other).join(QLatin1Char(' ')));
    }
}

// The printed text of every grouping, both report types, is the same on the
// plant server as on the embedded plant, but for the instant of printing.
TEST_P(Est03EndToEnd, EveryGroupingPrintsTheSameTextOnBothBackends)
{
    if (GetParam() != novra_test::Backend::Server)
        GTEST_SKIP() << "compared once, from the server's run";
    const auto printed = [&](novra_test::Backend on, const QStringList &sets) {
        backend_ = on;
        const Printed p = run(sets);
        EXPECT_EQ(p.exitCode, 0) << qPrintable(p.stderrText);
        return est024_e2e::withoutInstants(p.lines.join(QLatin1Char('\n')));
    };
    // Labels of one production day may list in any order (the lists sort by
    // day only, on Oracle too): analytic reports compare their words.
    const auto words = [](const QString &text) {
        QStringList w = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        w.sort();
        return w.join(QLatin1Char(' '));
    };
    for (int g = 0; g <= 15; ++g) {
        for (const bool analytic : {false, true}) {
            QStringList sets = {QStringLiteral("cmbQuebra=%1").arg(g),
                                QStringLiteral("rgTipoRelatorio=%1").arg(analytic ? 0 : 1)};
            if (g == 11)   // slaughter classification takes carcasses only
                sets << "chkDesossa=0" << "chkMiudos=0" << "chkSubProduto=0";
            SCOPED_TRACE(qPrintable(sets.join(QLatin1Char(' '))));
            const QString embedded = printed(novra_test::Backend::Embedded, sets);
            const QString server = printed(novra_test::Backend::Server, sets);
            EXPECT_FALSE(embedded.trimmed().isEmpty());
            if (analytic)
                EXPECT_TRUE(words(server) == words(embedded)) << est024_e2e::firstDifference(server, embedded);
            else
                EXPECT_TRUE(server == embedded) << est024_e2e::firstDifference(server, embedded);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, Est03EndToEnd, ::testing::Values(novra_test::Backend::Embedded, novra_test::Backend::Server),
                         novra_test::backendName);
