// A report over a dataset-layer query: group breaks, footers on the last row
// of their group, a sub-report whose query a band event re-opens per row.
#include "ReportTestSupport.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/QueryPipeline.h"
#include "platform/report/ReportGenerator.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace novra::report;
using namespace reporttest;
using novra::db::Database;
using novra::db::Query;

namespace {

// Builds a SQLite file in a temporary directory with the stock and label tables and attaches its
// handle to a Database. Queries in the tests are created without naming a database. SQLite accepts
// the VARCHAR2 and NUMBER type names through its type affinity rules.
class QueryReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(sqlite3_open(dir.filePath(QStringLiteral("plant.db")).toUtf8().constData(), &host), SQLITE_OK);
        char *err = nullptr;
        ASSERT_EQ(sqlite3_exec(host,
                               "CREATE TABLE DUAL(DUMMY TEXT); INSERT INTO DUAL VALUES ('X');"
                               "CREATE TABLE ESTOQUE(CAMARA VARCHAR2(10), PRODUTO NUMBER(6), PESO NUMBER(12,3));"
                               "INSERT INTO ESTOQUE VALUES ('C1', 10, 100.25), ('C1', 11, 50), ('C2', 10, 7.125);"
                               "CREATE TABLE ETIQUETA(PRODUTO NUMBER(6), CAIXA NUMBER(9));"
                               "INSERT INTO ETIQUETA VALUES (10, 1001), (10, 1002), (11, 1101);",
                               nullptr, nullptr, &err),
                  SQLITE_OK)
            << (err ? err : "");
        db = std::make_unique<Database>(QStringLiteral("Data_Base"));
        db->attach(host);
    }
    void TearDown() override
    {
        // The Database is released before the handle it was attached to is closed, so it never
        // holds a closed connection.
        db.reset();
        sqlite3_close(host);
    }
    // A sub-report of labels in four columns in a band, its query re-opened
    // each time the band prints with the main row's `key`.
    static void addLabelList(Band &band, QueryPipeline &labelPipe, QRectF rect, std::vector<double> columns,
                             Query &main, const QString &key)
    {
        // The four column positions let successive labels flow across one line, so product 10's
        // two labels print as "1001 1002". printWhenEmpty false makes a product without labels add
        // nothing.
        auto &sub = band.add<SubReport>(QStringLiteral("ppSRCaixas"), rect);
        sub.columnPositionsMm = std::move(columns);
        sub.report().pipeline = &labelPipe;
        sub.report().printWhenEmpty = false;
        sub.report().detail().heightMm = 4;
        sub.report().detail().add<DBText>(QStringLiteral("cx"), {0, 0, 30, 4}).dataField = QStringLiteral("CAIXA");
        Query &labels = labelPipe.query();
        // Captures both queries by reference, so they must outlive the report run; the key is
        // captured by value. The query is closed first, then the parameter is set from the main
        // row being printed, then it is reopened, so each band shows only that row's labels.
        band.beforePrint = [&labels, &main, key](Band &) {
            labels.close();
            labels.paramByName(key).setValue(main.fieldByName(key).value());
            labels.open();
        };
    }

    QTemporaryDir dir;
    sqlite3 *host = nullptr;
    std::unique_ptr<Database> db;
};

// Data: C1 holds products 10 (100.25) and 11 (50), and C2 holds 10 (7.125). The group sum gives
// 150,250 for C1, then resets to 7,125 for C2. Product 10 has labels 1001 and 1002, and product 11
// has 1101.
TEST_F(QueryReport, WalksTheQueryWithGroupsSumsAndAReopenedSubQuery)
{
    Query main;
    main.setSqlText(QStringLiteral("SELECT CAMARA, PRODUTO, PESO FROM ESTOQUE ORDER BY CAMARA, PRODUTO"));
    main.open();
    Query labels;
    labels.setSqlText(QStringLiteral("SELECT CAIXA FROM ETIQUETA WHERE PRODUTO = :PRODUTO ORDER BY CAIXA"));
    QueryPipeline mainPipe(main, QStringLiteral("ppDBPipeline_Camara"));
    QueryPipeline labelPipe(labels);

    Report r;
    r.pipeline = &mainPipe;
    Group &g = r.addGroup(QStringLiteral("ppGroup1"), QStringLiteral("CAMARA"));
    g.header().heightMm = 5;
    // The lowercase field name still finds CAMARA, as the "C1" and "C2" in the expected output
    // show.
    g.header().add<DBText>(QStringLiteral("cam"), {0, 0, 20, 4}).dataField = QStringLiteral("camara");
    r.detail().heightMm = 5;
    // Lets the detail band grow past its 5 mm to hold the sub-report placed below its fields.
    r.detail().dynamicHeight = true;
    r.detail().add<DBText>(QStringLiteral("prod"), {0, 0, 20, 4}).dataField = QStringLiteral("PRODUTO");
    auto &peso = r.detail().add<DBText>(QStringLiteral("peso"), {30, 0, 20, 4});
    peso.dataField = QStringLiteral("PESO");
    peso.displayFormat = QStringLiteral("#,0.000;-#,0.000");
    addLabelList(r.detail(), labelPipe, {0, 5, 190, 4}, {6.35, 55.674, 104.999, 154.323}, main, QStringLiteral("PRODUTO"));
    QStringList footerSaw;
    g.footer().heightMm = 5;
    // Records the main row's product when each footer prints. The footer sees 11 and 10, the last
    // products of C1 and C2, so it prints before the query moves on to the next group.
    g.footer().beforePrint = [&](Band &) { footerSaw << main.fieldByName(QStringLiteral("PRODUTO")).asString(); };
    auto &sum = g.footer().add<DBCalc>(QStringLiteral("soma"), {30, 0, 20, 4});
    sum.dataField = QStringLiteral("PESO");
    sum.resetGroup = &g;
    sum.displayFormat = QStringLiteral("#,0.000;-#,0.000");

    EXPECT_EQ(lineList(generate(r)), QStringList({"C1", "10 100,250", "1001 1002", "11 50,000", "1101", "150,250",
                                                  "C2", "10 7,125", "1001 1002", "7,125"}));
    EXPECT_EQ(footerSaw, QStringList({"11", "10"}));
}

// A pipeline over a closed query behaves as empty, with no fields. Once the query is open with no
// rows, it stays at eof and reads null values.
TEST_F(QueryReport, ClosedOrEmptyQueryIsAnEmptyPipeline)
{
    Query q;
    q.setSqlText(QStringLiteral("SELECT CAMARA FROM ESTOQUE WHERE 1 = 0"));
    QueryPipeline p(q);
    p.first();
    EXPECT_TRUE(p.eof());
    EXPECT_EQ(p.fieldIndex(QStringLiteral("CAMARA")), -1);
    q.open();
    p.first();
    EXPECT_TRUE(p.eof());
    EXPECT_TRUE(p.value(QStringLiteral("CAMARA")).isNull());
}

// Ordered by weight: 7.125 (product 10), 50 (11), then 100.25 (10). After first and two nexts the
// pipeline is on the third row. Its saved position, and the one past the end, must both come back
// through moveTo.
TEST_F(QueryReport, PositionsComeBackAfterTheEnd)
{
    Query q;
    q.setSqlText(QStringLiteral("SELECT PRODUTO FROM ESTOQUE ORDER BY PESO"));
    q.open();
    QueryPipeline p(q);
    p.first();
    p.next();
    p.next();
    const int last = p.position();
    p.next();
    ASSERT_TRUE(p.eof());
    const int past = p.position();
    p.moveTo(last);
    EXPECT_FALSE(p.eof());
    EXPECT_EQ(p.value(QStringLiteral("produto")).toInt32(), 10);   // the heaviest row
    p.moveTo(past);
    EXPECT_TRUE(p.eof());
}

// A field read from a query that a band event opens only later: the first
// rows find it closed, the later ones must print its value.
TEST_F(QueryReport, FieldOfAQueryOpenedLaterIsFoundOnceItIsOpen)
{
    // Main rows by weight descending are products 10, 11 and 10. The side query is closed for the
    // first row, so CAIXA prints blank there. It is then reopened for 11 and 10, and each time the
    // field shows the first label of that product.
    Query main;
    main.setSqlText(QStringLiteral("SELECT PRODUTO FROM ESTOQUE ORDER BY PESO DESC"));
    main.open();
    Query side;
    side.setSqlText(QStringLiteral("SELECT CAIXA FROM ETIQUETA WHERE PRODUTO = :PRODUTO ORDER BY CAIXA"));
    QueryPipeline mainPipe(main), sidePipe(side);
    Report r;
    r.pipeline = &mainPipe;
    r.detail().heightMm = 5;
    r.detail().add<DBText>(QStringLiteral("prod"), {0, 0, 20, 4}).dataField = QStringLiteral("PRODUTO");
    auto &caixa = r.detail().add<DBText>(QStringLiteral("cx"), {30, 0, 20, 4});
    caixa.dataField = QStringLiteral("CAIXA");
    caixa.pipeline = &sidePipe;
    int row = 0;
    r.detail().beforePrint = [&](Band &) {
        side.close();
        if (row++ > 0) {   // closed for the first row
            side.paramByName(QStringLiteral("PRODUTO")).setValue(main.fieldByName(QStringLiteral("PRODUTO")).value());
            side.open();
        }
    };
    // Rows by weight: 10 (100,25), 11 (50), 10 (7,125).
    EXPECT_EQ(lineList(generate(r)), QStringList({"10", "11 1101", "10 1001"}));
}

// A long statement streamed through a report: the rows held stay within the
// queries' windows whatever the number of rows, for the main query and for a
// group footer's list of 40,000 labels alike, while groups keep together and
// sum, and the summary counts every row.
TEST_F(QueryReport, RowsHeldStayBoundedWhileALongStatementPrints)
{
    // 200,000 main rows and 40,000 labels, read through 64-row windows.
    constexpr int kMainRows = 200000;
    constexpr int kLabels = 40000;
    constexpr int kWindow = 64;
    char *err = nullptr;
    // GRUPO is I / 50 in integer division, so groups hold 50 rows except group 0, which holds 49.
    // Every label has PRODUTO 7, so only the footer of group 7 (rows 350 to 399) lists all 40,000
    // labels.
    ASSERT_EQ(sqlite3_exec(host,
                           "CREATE TABLE LINHA(I INTEGER PRIMARY KEY, GRUPO INTEGER, PESO NUMBER(12,3));"
                           "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 200000)"
                           " INSERT INTO LINHA SELECT i, i / 50, i % 7 FROM s;"
                           "CREATE TABLE CAIXA(PRODUTO INTEGER, CAIXA INTEGER);"
                           "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 40000)"
                           " INSERT INTO CAIXA SELECT 7, i FROM s;"
                           "CREATE INDEX CAIXA_PRODUTO ON CAIXA(PRODUTO);",
                           nullptr, nullptr, &err),
              SQLITE_OK)
        << (err ? err : "");

    Query main;
    // Forward-only with a window: the query may hold about kWindow rows at a time, which the peak
    // checks below rely on.
    main.setForwardOnly(true, kWindow);
    main.setSqlText(QStringLiteral("SELECT I, GRUPO, PESO FROM LINHA ORDER BY I"));
    main.open();
    Query labels;
    labels.setForwardOnly(true, kWindow);
    labels.setSqlText(QStringLiteral("SELECT CAIXA FROM CAIXA WHERE PRODUTO = :GRUPO ORDER BY CAIXA"));
    QueryPipeline mainPipe(main), labelPipe(labels);

    Report r;
    r.pipeline = &mainPipe;
    Group &g = r.addGroup(QStringLiteral("grupo"), QStringLiteral("GRUPO"));
    g.keepTogether = true;
    g.header().heightMm = 4;
    g.header().add<DBText>(QStringLiteral("g"), {0, 0, 20, 4}).dataField = QStringLiteral("GRUPO");
    r.detail().heightMm = 4;
    r.detail().add<DBText>(QStringLiteral("i"), {0, 0, 20, 4}).dataField = QStringLiteral("I");
    g.footer().heightMm = 4;
    g.footer().dynamicHeight = true;
    // A zero-height sub-report in a footer whose height is dynamic: the footer grows with the
    // label list.
    addLabelList(g.footer(), labelPipe, {0, 4, 190, 0}, {10, 50, 90, 130}, main, QStringLiteral("GRUPO"));
    auto &groupSum = g.footer().add<DBCalc>(QStringLiteral("soma"), {30, 0, 30, 4});
    groupSum.dataField = QStringLiteral("PESO");
    groupSum.resetGroup = &g;
    r.summary().heightMm = 4;
    auto &count = r.summary().add<DBCalc>(QStringLiteral("linhas"), {0, 0, 30, 4});
    // A Count with no data field counts every row. The total below sets no calc type and is
    // expected to print the sum of PESO.
    count.calcType = CalcType::Count;
    auto &total = r.summary().add<DBCalc>(QStringLiteral("total"), {30, 0, 30, 4});
    total.dataField = QStringLiteral("PESO");
    r.pageFooter().heightMm = 4;
    r.pageFooter().add<SystemVariable>(QStringLiteral("pag"), {150, 0, 40, 4}).variable = SystemVariableKind::PageNOfM;

    // Keeps only the last page; notes the rows held as each page is done.
    struct Sink : PageSink {
        Database *db = nullptr;
        int pages = 0;
        int mostHeld = 0;
        Page last;
        void addPage(Page &&p) override
        {
            ++pages;
            mostHeld = std::max(mostHeld, db->rowsHeld());
            last = std::move(p);
        }
    } sink;
    sink.db = db.get();
    ReportGenerator gen(r, sink);
    gen.runToEnd();

    ASSERT_TRUE(gen.done());
    EXPECT_EQ(gen.rowsProcessed(), kMainRows);
    // Rows walked include the sub-report's rows: 200,000 main rows plus 40,000 labels.
    EXPECT_EQ(gen.rowsWalked(), kMainRows + kLabels);
    // The bound works out as (200,000 + 40,000 / 4) / 70 = 3,000. The labels print four to a line,
    // and a page is taken to hold at most 70 lines.
    EXPECT_GT(sink.pages, (kMainRows + kLabels / 4) / 70);
    // Both queries together stay within 2 * (64 + 2) = 132 rows.
    EXPECT_LE(sink.mostHeld, 2 * (kWindow + 2));
    EXPECT_LE(main.peakRowsHeld(), kWindow + 2);
    EXPECT_LE(labels.peakRowsHeld(), kWindow + 2);
    // Zero rewinds: the main query is read once, straight through, even with groups kept together.
    EXPECT_EQ(main.rewinds(), 0);
    // Rows 199950..200000 are the last group; PESO = I % 7.
    double lastGroup = 0, all = 0;
    // Recomputes the expected sums from the same rule that filled the table, PESO = I % 7, using
    // the same group test I / 50.
    for (int i = 1; i <= kMainRows; ++i) {
        all += i % 7;
        if (i / 50 == kMainRows / 50)
            lastGroup += i % 7;
    }
    const QStringList lastPage = lineList({sink.last}, sink.pages);
    // The last page must show, in this order: the last row number, its group's sum, the summary
    // line with the count and the total, and the page mark whose page number equals the page
    // count.
    EXPECT_TRUE(inOrder(lastPage, {QString::number(kMainRows), QString::number(lastGroup),
                                   QStringLiteral("%1 %2").arg(kMainRows).arg(all),
                                   QStringLiteral("%1/%1").arg(sink.pages)}))
        << lastPage.join(QLatin1Char('|')).toStdString();
}

} // namespace
