// A report with every feature of the engine, written to a PDF file and read
// back with poppler's pdftotext and pdffonts.
#include "ReportTestSupport.h"
#include "ModalWatcher.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/PrinterDevice.h"
#include <QDialog>
#include <QPrinter>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace novra::report;
using namespace reporttest;
using novra::db::Variant;

namespace {

// Builds a landscape production report with a page header, a date group whose footer holds sums
// and a four-column label subreport, a summary and a page footer, then prints it to a PDF and
// checks what pdftotext and pdffonts read back. The ReportPdf fixture builds a fresh Est024Like
// for each test, prints it in SetUp and splits the extracted text into pages. The tests walk those
// lines with find, starting each search after the previous match, so every expected line must come
// after the one before it. Further tests drive PrinterDevice through a file-backed QPrinter, a
// rejected print dialog, an unwritable path, word boxes from pdftotext -bbox, and the application
// property that sends printer output to a file.
const char *const kPieces[] = {"Traseiro", "PA", "Dianteiro", "TR+PA", "DI+TR+PA"};
// Twelve dates of five pieces each give 60 detail rows. The tests recompute every expected value
// from qtde rather than reading the pipeline.
constexpr int kDates = 12;

// Thousands with '.', as the plants print them.
QString br(long long v)
{
    QString digits = QString::number(std::llabs(v));
    // Starts at the last three digits and moves left, inserting a separator every three digits.
    // "1234567" gets one at index 4 and then at index 1, giving "1.234.567". The sign is removed
    // first, so a dot never lands right after the minus.
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char('.'));
    return (v < 0 ? QStringLiteral("-") : QString()) + digits;
}

// Per date d (1..12) and piece p (1..5): QTDE = 100 d + p, except piece 3 on
// even dates, which has 0 (prints blank). PESO = QTDE * 10 + 0.5.
long long qtde(int d, int p) { return (p == 3 && d % 2 == 0) ? 0 : 100LL * d + p; }

QString runTool(const QString &tool, const QStringList &args)
{
    QProcess proc;
    proc.start(tool, args);
    // A tool that cannot start, runs past 60 s or exits non-zero yields a "<tool failed: ...>"
    // string instead of its output. The callers' content checks then fail and show the tool's
    // stderr.
    if (!proc.waitForFinished(60000) || proc.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(tool, QString::fromUtf8(proc.readAllStandardError()));
    return QString::fromUtf8(proc.readAllStandardOutput());
}

// Owns the pipelines and the report together because the band events capture references into this
// object and its bands. The object has to stay where it was built for those captures to remain
// valid.
struct Est024Like {
    MemoryPipeline rows{{QStringLiteral("DATA_ABATE"), QStringLiteral("DESCRICAO_ESPECIE"), QStringLiteral("DESCRICAO_PECA"),
                         QStringLiteral("QTDE_PRODUCAO"), QStringLiteral("PESO_PRODUCAO")}};
    // Refilled by the group footer's event with the six box numbers of the date being closed. The
    // subreport reads its rows from here.
    MemoryPipeline labels{{QStringLiteral("NUMERO_CAIXA")}};
    Report r{QStringLiteral("ppRelatorio")};
    QStringList footerDates;

    Est024Like()
    {
        // Rows are added in date order, so the group on DATA_ABATE breaks every five rows. The row
        // test expects date d to print with day d.
        for (int d = 1; d <= kDates; ++d)
            for (int p = 1; p <= 5; ++p)
                rows.addRow({Variant::dateTime(45322.0 + d), txt("BOVINO"), txt(kPieces[p - 1]),
                             Variant::int32(int(qtde(d, p))), num(qtde(d, p) ? qtde(d, p) * 10 + 0.5 : 0)});
        r.orientation = Orientation::Landscape;
        r.pipeline = &rows;
        // A fixed print time keeps the Emissão text in the page footer predictable for the header
        // test.
        r.printDateTime = QDateTime(QDate(2024, 3, 5), QTime(9, 5));

        Band &ph = r.pageHeader();
        ph.heightMm = 22;
        ph.dynamicHeight = true;
        QImage logo(60, 30, QImage::Format_RGB32);
        logo.fill(QColor(0, 90, 160));
        ph.add<Image>(QStringLiteral("ppImage1"), {0, 0, 30, 15}).picture = logo;
        auto &title = ph.add<Label>(QStringLiteral("ppLblTitulo"), {60, 0, 150, 7});
        title.font.bold = true;
        title.font.pointSize = 14;
        ph.add<Label>(QStringLiteral("ppLblForm"), {250, 0, 30, 6}).caption = QStringLiteral("EST024");
        auto &linha = ph.add<Label>(QStringLiteral("ppLblLinha"), {60, 9, 150, 5});
        linha.font.family = QStringLiteral("MS Sans Serif");
        ph.add<Line>(QStringLiteral("ppLine1"), {0, 20, 284, 1});
        // These captions are set only in this event, so they reach the PDF only if beforePrint
        // runs before the header is drawn. The lambda holds references to the band's children.
        ph.beforePrint = [&title, &linha](Band &) {
            title.caption = QStringLiteral("Movimentação de Peças Quarteadas");
            linha.caption = QStringLiteral("Linha Produção: <Todas>");
        };

        Group &g = r.addGroup(QStringLiteral("ppGroup1"), QStringLiteral("DATA_ABATE"));
        g.header().heightMm = 12;
        g.header().dynamicHeight = true;
        g.header().add<Label>(QStringLiteral("lblAbate"), {0, 0, 15, 5}).caption = QStringLiteral("Abate:");
        auto &data = g.header().add<DBText>(QStringLiteral("txtData"), {16, 0, 25, 5});
        data.dataField = QStringLiteral("DATA_ABATE");
        data.displayFormat = QStringLiteral("dd/mm/yyyy");
        data.font.bold = true;
        auto &obs = g.header().add<Memo>(QStringLiteral("memoObs"), {60, 0, 70, 5});
        obs.text = QStringLiteral("Observação: peças recebidas por transferência entre filiais entram no saldo do dia do abate");
        auto &headings = g.header().add<Label>(QStringLiteral("lblCab"), {0, 7, 200, 5});
        headings.caption = QStringLiteral("Espécie Peça Qde KG");
        // Placing the headings relative to the memo moves them down when the memo wraps. The memo
        // test checks that they print below the memo's last line.
        headings.shiftRelativeTo = &obs;

        Band &det = r.detail();
        det.heightMm = 5;
        auto &esp = det.add<DBText>(QStringLiteral("txtEspecie"), {0, 0, 30, 5});
        esp.dataField = QStringLiteral("DESCRICAO_ESPECIE");
        // The species is the same on every row, so it prints only where suppression starts over.
        // Per the row test, that is the first row of each date and possibly the first row on a new
        // page.
        esp.suppressRepeated = true;
        det.add<DBText>(QStringLiteral("txtPeca"), {35, 0, 30, 5}).dataField = QStringLiteral("DESCRICAO_PECA");
        auto &q = det.add<DBText>(QStringLiteral("txtQtde"), {70, 0, 25, 5});
        q.dataField = QStringLiteral("QTDE_PRODUCAO");
        q.displayFormat = QStringLiteral("#,0;-#,0");
        // With blankWhenZero, piece 3 on even dates prints nothing after the piece name, which is
        // exactly what the row test's tail pattern expects.
        q.blankWhenZero = true;
        q.align = HAlign::Right;
        auto &w = det.add<DBText>(QStringLiteral("txtPeso"), {100, 0, 30, 5});
        w.dataField = QStringLiteral("PESO_PRODUCAO");
        w.displayFormat = QStringLiteral("#,0.0;-#,0.0");
        w.blankWhenZero = true;
        w.align = HAlign::Right;

        Band &gf = g.footer();
        gf.heightMm = 12;
        gf.dynamicHeight = true;
        gf.add<Label>(QStringLiteral("lblTotal"), {0, 0, 30, 5}).caption = QStringLiteral("Total Abate");
        auto &sq = gf.add<DBCalc>(QStringLiteral("sumQtde"), {70, 0, 25, 5});
        sq.dataField = QStringLiteral("QTDE_PRODUCAO");
        // The sums reset per date rather than running. Date 2 sums to 201+202+0+204+205 = 812,
        // with a weight of 8122.0.
        sq.resetGroup = &g;
        sq.displayFormat = QStringLiteral("#,0;-#,0");
        sq.align = HAlign::Right;
        sq.font.bold = true;
        auto &sw = gf.add<DBCalc>(QStringLiteral("sumPeso"), {100, 0, 30, 5});
        sw.dataField = QStringLiteral("PESO_PRODUCAO");
        sw.resetGroup = &g;
        sw.displayFormat = QStringLiteral("#,0.0;-#,0.0");
        sw.align = HAlign::Right;
        sw.font.bold = true;
        auto &sub = gf.add<SubReport>(QStringLiteral("ppSubReportCompras"), {0, 6, 284, 5});
        // Four column positions about 49.3 mm apart lay the six labels out as a row of four, then
        // a row of two.
        sub.columnPositionsMm = {6.35, 55.674, 104.999, 154.323};
        sub.columnWidthMm = 49.325;
        sub.report().pipeline = &labels;
        sub.report().title().heightMm = 5;
        sub.report().title().add<Label>(QStringLiteral("ppLblEtiquetas"), {0, 0, 40, 5}).caption = QStringLiteral("Etiquetas");
        sub.report().detail().heightMm = 5;
        sub.report().detail().add<DBText>(QStringLiteral("txtCaixa"), {0, 0, 45, 5}).dataField = QStringLiteral("NUMERO_CAIXA");
        // The footer event loads the labels of the date being closed.
        gf.beforePrint = [this, &sub](Band &) {
            // When the footer prints, the pipeline still sits on the last row of the date being
            // closed. The first two characters of that row's text are the day, which the row test
            // expects as "01" to "12".
            const QString day = rows.value(QStringLiteral("DATA_ABATE")).toString().left(2);
            // Recorded on every call, so the row test can check that the footer ran exactly once
            // per date, in order.
            footerDates << day;
            // Cleared before refilling, so the subreport shows only this date's boxes, CX<day>-1
            // to CX<day>-6.
            labels.clearRows();
            for (int i = 1; i <= 6; ++i)
                labels.addRow({Variant::text(QStringLiteral("CX%1-%2").arg(day).arg(i))});
            sub.visible = day.toInt() % 3 != 0;   // every third date has no list
        };

        Band &sum = r.summary();
        sum.heightMm = 6;
        sum.add<Label>(QStringLiteral("lblGeral"), {0, 0, 30, 5}).caption = QStringLiteral("Total Geral");
        // Has no resetGroup, so it sums all 60 rows. The sum of 100d+p over every date and piece
        // is 39180; subtracting 4218 for piece 3 on the six even dates leaves 34962, printed as
        // "34.962".
        auto &tq = sum.add<DBCalc>(QStringLiteral("totQtde"), {70, 0, 25, 5});
        tq.dataField = QStringLiteral("QTDE_PRODUCAO");
        tq.displayFormat = QStringLiteral("#,0;-#,0");
        tq.align = HAlign::Right;
        auto &tc = sum.add<CheckBox>(QStringLiteral("chkConferido"), {140, 0, 4, 4});
        tc.checked = true;

        Band &pf = r.pageFooter();
        pf.heightMm = 8;
        pf.add<Line>(QStringLiteral("ppLineFooter"), {0, 0, 284, 1});
        pf.add<Label>(QStringLiteral("lblUsuario"), {0, 2, 60, 5}).caption = QStringLiteral("Usuário: NOVRA");
        pf.add<Label>(QStringLiteral("lblEmissao"), {120, 2, 20, 5}).caption = QStringLiteral("Emissão:");
        auto &when = pf.add<SystemVariable>(QStringLiteral("ppSystemVariable1"), {141, 2, 40, 5});
        // With the fixed print time, the header test expects "9:05" here: h prints without
        // padding, and nn gives the minutes.
        when.displayFormat = QStringLiteral("dd/mm/yyyy h:nn");
        auto &pag = pf.add<SystemVariable>(QStringLiteral("ppSystemVariable2"), {230, 2, 54, 5});
        // The total page count is known only after layout. The row test's footerDates check shows
        // that it still comes from a single generation pass.
        pag.variable = SystemVariableKind::PageNOfM;
        pag.pageTemplate = QStringLiteral("Pág.: %1 de %2");
        pag.align = HAlign::Right;
    }
};

// Each test gets a fresh layout, printed to a PDF in its own temporary directory, along with the
// pdftotext output both whole and split into pages.
class ReportPdf : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString pdf;
    QString text;
    QStringList pages;
    Est024Like layout;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        pdf = dir.filePath(QStringLiteral("est024.pdf"));
        layout.r.deviceType = DeviceType::PdfFile;
        layout.r.pdfFileName = pdf;
        ASSERT_TRUE(layout.r.print());
        text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // pdftotext ends each page with a form feed. At least two pages are required so the page N
        // of M checks cross a page break. A failed tool yields a single page, and the assertion
        // prints its message.
        pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        ASSERT_GE(pages.size(), 2) << text.toStdString();
    }

    // Index of the first line at or after `from` that matches.
    static int find(const QStringList &lines, const QRegularExpression &re, int from)
    {
        // A negative start counts as 0, and no match returns -1. Tests chain calls by passing the
        // previous index, so matches must appear in order.
        for (int i = std::max(0, from); i < lines.size(); ++i)
            if (re.match(lines[i]).hasMatch())
                return i;
        return -1;
    }
};

TEST_F(ReportPdf, HeaderAndFooterOnEveryPageWithPageNOfM)
{
    // The page count from pdftotext is the M that every page's footer must show, so a footer
    // printed with the wrong total fails here.
    const int total = pages.size();
    for (int p = 0; p < total; ++p) {
        const QString &pg = pages[p];
        EXPECT_TRUE(pg.contains(QStringLiteral("Movimentação de Peças Quarteadas"))) << "page " << p + 1;
        EXPECT_TRUE(pg.contains(QStringLiteral("EST024")));
        EXPECT_TRUE(pg.contains(QStringLiteral("Linha Produção: <Todas>")));
        EXPECT_TRUE(pg.contains(QStringLiteral("Pág.: %1 de %2").arg(p + 1).arg(total))) << pg.toStdString();
        EXPECT_TRUE(pg.contains(QStringLiteral("Emissão:")));
        EXPECT_TRUE(pg.contains(QStringLiteral("05/03/2024 9:05")));
    }
}

TEST_F(ReportPdf, RowsAndGroupTotalsInOrderWithSumsResetPerDate)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    long long grand = 0;
    // This is a cursor into the lines. Each search starts after the previous match, which enforces
    // the order: date heading, five rows, total, label list.
    int at = 0;
    for (int d = 1; d <= kDates; ++d) {
        const QString date = QStringLiteral("%1/02/2024").arg(d, 2, 10, QLatin1Char('0'));
        at = find(lines, QRegularExpression(QStringLiteral("Abate:\\s+") + QRegularExpression::escape(date)), at);
        ASSERT_GE(at, 0) << "date " << date.toStdString();
        long long q = 0;
        long long tenthsW = 0;
        for (int p = 1; p <= 5; ++p) {
            const long long v = qtde(d, p);
            q += v;
            // The weight is kept in tenths so the sums stay exact. Each nonzero row adds v*100+5,
            // so date 1 adds 51525 tenths, printed as "5.152,5".
            tenthsW += v ? v * 100 + 5 : 0;
            const QString piece = QRegularExpression::escape(QString::fromUtf8(kPieces[p - 1]));
            // A zero prints blank: nothing follows the piece on its line.
            const QString tail = v ? QStringLiteral("\\s+%1\\s+%2,5\\s*$").arg(br(v), br(v * 10)) : QStringLiteral("\\s*$");
            // The species prints on the first row of the date only (again at the top of a page).
            const QString head = p == 1 ? QStringLiteral("^\\s*BOVINO\\s+") : QStringLiteral("^\\s*(BOVINO\\s+)?");
            // The search begins after the previous row, so a missing or out-of-order piece fails
            // here and the next ten lines are shown.
            const int row = find(lines, QRegularExpression(head + piece + tail), at + 1);
            ASSERT_GT(row, at) << date.toStdString() << " " << kPieces[p - 1] << "\n"
                               << lines.mid(at, 10).join(QLatin1Char('\n')).toStdString();
            // A repeated species on a later piece is allowed only when a page header lies between
            // the previous row and this one.
            if (p > 1 && lines[row].contains(QStringLiteral("BOVINO"))) {
                const int header = find(lines, QRegularExpression(QStringLiteral("Movimentação de Peças")), at + 1);
                EXPECT_TRUE(header > at && header < row) << "species repeated within a page on " << date.toStdString();
            }
            at = row;
        }
        grand += q;
        // The date's own sums, not running totals.
        const QString total = QStringLiteral("^\\s*Total Abate\\s+%1\\s+%2,%3\\s*$").arg(br(q), br(tenthsW / 10)).arg(tenthsW % 10);
        const int t = find(lines, QRegularExpression(total), at + 1);
        ASSERT_GT(t, at) << total.toStdString();
        // The next date heading, if any, must come after this total. A total printed late, or a
        // group that failed to break, fails here.
        const int nextDate = find(lines, QRegularExpression(QStringLiteral("Abate:\\s+\\d")), at + 1);
        EXPECT_TRUE(nextDate == -1 || nextDate > t);
        at = t;
        const QString dd = QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0'));
        // Searched from the total line. For dates 3, 6, 9 and 12 the footer event hid the
        // subreport, so no row of four boxes may follow.
        const int four = find(lines, QRegularExpression(QStringLiteral("^\\s*CX%1-1\\s+CX%1-2\\s+CX%1-3\\s+CX%1-4\\s*$").arg(dd)), at);
        if (d % 3 == 0) {
            EXPECT_EQ(four, -1) << "hidden list printed for " << date.toStdString();
            continue;
        }
        // For the other dates the subreport title comes first, then boxes 1 to 4 on one line and
        // boxes 5 and 6 on the next.
        const int title = find(lines, QRegularExpression(QStringLiteral("^\\s*Etiquetas\\s*$")), at + 1);
        ASSERT_GT(title, at);
        ASSERT_GT(four, title) << "labels of " << date.toStdString();
        const int two = find(lines, QRegularExpression(QStringLiteral("^\\s*CX%1-5\\s+CX%1-6\\s*$").arg(dd)), four + 1);
        ASSERT_GT(two, four);
        at = two;
    }
    // The grand total is searched for after the last date's labels, so it must print at the end,
    // in the summary.
    EXPECT_GT(find(lines, QRegularExpression(QStringLiteral("Total Geral\\s+%1\\s*$").arg(br(grand))), at), at) << br(grand).toStdString();
    // Page N of M comes from one generation: every date's footer ran once, in order.
    QStringList once;
    for (int d = 1; d <= kDates; ++d)
        once << QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0'));
    // Expects twelve entries, one per date in order. A second layout pass would repeat them.
    EXPECT_EQ(layout.footerDates, once);
}

TEST_F(ReportPdf, MemoWrapsOverSeveralLinesAndPushesTheHeadingsDown)
{
    // Only the first page is read because the first group header, with its memo, prints there.
    const QStringList lines = pages.first().split(QLatin1Char('\n'));
    const int first = find(lines, QRegularExpression(QStringLiteral("Observação: peças")), 0);
    // The memo's text ends in "abate", so this finds the line where the wrapped memo ends.
    const int last = find(lines, QRegularExpression(QStringLiteral("abate\\s*$")), first);
    const int heads = find(lines, QRegularExpression(QStringLiteral("Espécie Peça Qde KG")), first);
    ASSERT_GE(first, 0);
    EXPECT_GT(last, first);         // more than one line
    EXPECT_GT(heads, last);         // the headings moved below the memo
}

TEST_F(ReportPdf, FontsAreLiberationAndEmbedded)
{
    const QString fonts = runTool(QStringLiteral("pdffonts"), {pdf});
    // pdffonts prints two heading lines, a column title row and a rule, before one row per font.
    const QStringList rows = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);   // after the heading lines
    ASSERT_FALSE(rows.isEmpty()) << fonts.toStdString();
    bool bold = false;
    for (const QString &row : rows) {
        EXPECT_TRUE(row.contains(QStringLiteral("LiberationSans"))) << row.toStdString();
        // columns: name type encoding emb sub uni object ID
        const QStringList cols = row.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        ASSERT_GE(cols.size(), 7);
        // The type column can contain spaces, so columns are counted from the end. The object
        // number and generation are the last two, preceded by uni and sub, which leaves emb fifth
        // from the end.
        EXPECT_EQ(cols[cols.size() - 5], QStringLiteral("yes")) << "not embedded: " << row.toStdString();
        // At least one face must be bold, since the title, the date and the sums are bold.
        bold = bold || row.contains(QStringLiteral("Bold"));
    }
    EXPECT_TRUE(bold);
}

// A printer writing to a file: only the pages of the range, as many copies
// as asked, collated or not (a file printer cannot make copies itself).
TEST(PrinterDevice, PrintsThePageRangeAndCopies)
{
    struct Case {
        bool collate;
        QStringList pages;
    };
    // Pages 2 to 3 in two copies make four sheets. Collated output repeats the range as a set;
    // uncollated output repeats each page.
    const Case cases[] = {
        {true, {"Folha 2 de 4", "Folha 3 de 4", "Folha 2 de 4", "Folha 3 de 4"}},
        {false, {"Folha 2 de 4", "Folha 2 de 4", "Folha 3 de 4", "Folha 3 de 4"}},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        MemoryPipeline rows({QStringLiteral("N")});
        // 200 rows under an 8 mm header make four pages, so the requested range is a middle slice.
        for (int i = 1; i <= 200; ++i)
            rows.addRow({Variant::int32(i)});
        Report r(QStringLiteral("ppReport_Linha"));
        r.paper = PaperSize::Letter;
        r.pipeline = &rows;
        r.pageHeader().heightMm = 8;
        auto &pg = r.pageHeader().add<SystemVariable>(QStringLiteral("pg"), {0, 0, 60, 5});
        pg.variable = SystemVariableKind::PageNOfM;
        pg.pageTemplate = QStringLiteral("Folha %1 de %2");
        r.detail().heightMm = 5;
        r.detail().add<DBText>(QStringLiteral("n"), {0, 0, 30, 5}).dataField = QStringLiteral("N");
        int detailEvents = 0;
        r.detail().beforePrint = [&](Band &) { ++detailEvents; };
        r.printerSetup.copies = 2;
        r.printerSetup.fromPage = 2;
        r.printerSetup.toPage = 3;
        // With the dialog turned off, the test runs without showing a window.
        r.printerSetup.showPrintDialog = false;

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString file = dir.filePath(QStringLiteral("printer.pdf"));
        printer.setOutputFileName(file);
        PrinterDevice::setup(r, printer);
        // Set after setup, so the case's value is the one in effect when printing.
        printer.setCollateCopies(c.collate);
        PrinterDevice::print(r, printer);

        const QStringList pages = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")})
                                      .split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        // 279.4 - 12.7 - 8 leaves 51 rows a page: 200 rows make 4 pages.
        ASSERT_EQ(pages.size(), 4) << "collate " << c.collate;
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(pages[i].contains(c.pages[i])) << "collate " << c.collate << " sheet " << i;
            // Page 2 starts with row 52, page 3 with row 103.
            EXPECT_TRUE(pages[i].contains(c.pages[i].startsWith(QLatin1String("Folha 2")) ? QStringLiteral("52") : QStringLiteral("103")));
        }
        // One generation, whatever the copies: page 4 of 4 needs every row once.
        EXPECT_EQ(detailEvents, 200) << "collate " << c.collate;
        const QString info = runTool(QStringLiteral("pdfinfo"), {file});
        // Letter is 8.5 by 11 inches, which is 612 by 792 points, so this confirms the paper
        // setting reached the printer.
        EXPECT_TRUE(info.contains(QStringLiteral("612 x 792"))) << info.toStdString();   // Letter
    }
}

TEST(PrinterDevice, CancelledPrintDialogPrintsNothing)
{
    Report r;
    r.deviceType = DeviceType::Printer;
    r.allowPrintToFile = true;
    int events = 0;
    r.beforePrint = [&](Report &) { ++events; };
    // Rejects any dialog as soon as the watcher reports it.
    ModalWatcher watcher([](QWidget *w) {
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
    });
    // The rejected dialog makes print return false. The report's beforePrint count stays 0, so
    // nothing of the report ran before the choice.
    EXPECT_FALSE(r.print());
    EXPECT_EQ(watcher.seen(), 1);
    EXPECT_EQ(events, 0);
}

TEST(ReportPdfErrors, UnwritableFileThrows)
{
    Report r;
    r.deviceType = DeviceType::PdfFile;
    // The parent directory does not exist, so the PDF cannot be written. Print reports this by
    // throwing, not by returning false.
    r.pdfFileName = QStringLiteral("/nonexistent-dir/x.pdf");
    EXPECT_THROW(r.print(), std::runtime_error);
}

// Words of a PDF with their boxes, in points, from pdftotext -bbox.
struct Word {
    double xMin, yMin, xMax, yMax;
    QString text;
};

std::vector<Word> wordsOf(const QString &pdf)
{
    const QString html = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // Built once. Matches each word element in the bbox output and captures its four coordinates
    // and its text.
    static const QRegularExpression re(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<Word> out;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4).toDouble(),
                       m.captured(5)});
    }
    return out;
}

// Converts millimetres to points at 72 points and 25.4 mm per inch, so pt(25.4) is 72.
constexpr double pt(double mm) { return mm * 72.0 / 25.4; }

// A long product description stays inside its column: read back from the
// positions of the PDF's words, nothing of it reaches the next column, and
// the right-aligned figures beside it print whole.
TEST(ReportPdfText, LongDescriptionStaysInsideItsColumn)
{
    QTemporaryDir dir;
    MemoryPipeline rows({QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"), QStringLiteral("PESO")});
    rows.addRow({txt("1001"), txt("PICANHA BOVINA RESFRIADA EMBALADA A VACUO CAIXA PADRAO EXPORTACAO"), num(1234.5)});
    rows.addRow({txt("1002"), txt("ALCATRA"), num(20)});
    rows.addRow({txt("1003"), txt("CONTRAFILE COM CORDAO MATURADO 21 DIAS PECA INTEIRA"), num(987654.321)});
    Report r;
    r.pipeline = &rows;
    r.detail().heightMm = 5;
    r.detail().add<DBText>(QStringLiteral("cod"), {0, 0, 15, 4}).dataField = QStringLiteral("CODIGO");
    r.detail().add<DBText>(QStringLiteral("desc"), {15, 0, 45, 4}).dataField = QStringLiteral("DESCRICAO");
    auto &peso = r.detail().add<DBText>(QStringLiteral("peso"), {60, 0, 30, 4});
    peso.dataField = QStringLiteral("PESO");
    peso.displayFormat = QStringLiteral("#,0.000;-#,0.000");
    peso.align = HAlign::Right;
    r.deviceType = DeviceType::PdfFile;
    r.pdfFileName = dir.filePath(QStringLiteral("cols.pdf"));
    ASSERT_TRUE(r.print());

    // Each column is placed 6.35 mm to the right of its band x. The description spans 21.35 to
    // 66.35 mm, about 60.5 to 188.1 pt, and the weights end at 96.35 mm, about 273.1 pt.
    const double descLeft = pt(6.35 + 15), descRight = pt(6.35 + 60), pesoRight = pt(6.35 + 90);
    const std::vector<Word> words = wordsOf(r.pdfFileName);
    ASSERT_FALSE(words.empty());
    QStringList pesos, descriptions;
    for (const Word &w : words) {
        // Words starting left of the description column, which are the codes, match neither branch
        // and are ignored. The half-point tolerance absorbs rounding in pdftotext's boxes.
        if (w.xMin >= descLeft - 0.5 && w.xMin < descRight) {
            descriptions << w.text;
            EXPECT_LE(w.xMax, descRight + 0.5) << w.text.toStdString();
        } else if (w.xMin >= descRight) {
            pesos << w.text;
            EXPECT_LE(w.xMax, pesoRight + 0.5) << w.text.toStdString();
            EXPECT_NEAR(w.xMax, pesoRight, 1.5) << w.text.toStdString();   // still right-aligned
        }
    }
    // Each weight prints whole, with dots for thousands and a comma for decimals; for example,
    // 987654.321 prints as "987.654,321".
    EXPECT_EQ(pesos, QStringList({"1.234,500", "20,000", "987.654,321"}));
    EXPECT_TRUE(descriptions.startsWith(QStringLiteral("PICANHA")));
    EXPECT_TRUE(descriptions.contains(QStringLiteral("ALCATRA")));
    EXPECT_FALSE(descriptions.contains(QStringLiteral("EXPORTACAO")));   // cut at the column's edge
}

// Printer output goes to a PDF file only when the application carries the
// explicit option; an environment variable of the same idea changes nothing.
TEST(ReportPdfText, PrintToFileIsAnExplicitOption)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("redirected.pdf"));
    Report r;
    r.deviceType = DeviceType::Printer;
    r.title().heightMm = 5;
    r.title().add<Label>(QStringLiteral("t"), {0, 0, 40, 4}).caption = QStringLiteral("Redirecionado");
    // The environment variable is set before the first print to show that it alone does not
    // redirect output.
    qputenv("NOVRA_PRINT_TO_FILE", file.toLocal8Bit());
    {
        ModalWatcher watcher([](QWidget *w) {
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
        });
        EXPECT_FALSE(r.print());   // the print dialog came up and was cancelled
        EXPECT_EQ(watcher.seen(), 1);
    }
    qunsetenv("NOVRA_PRINT_TO_FILE");
    // No file after the cancelled print confirms that the variable was ignored.
    EXPECT_FALSE(QFile::exists(file));
    // With the application property set, the same report prints to the file. The property is
    // cleared afterwards so later tests see the normal printer path.
    qApp->setProperty(Report::kPrintToFileProperty, file);
    EXPECT_TRUE(r.print());
    qApp->setProperty(Report::kPrintToFileProperty, QVariant());
    // Even without -layout, the title caption reads back from the redirected file.
    EXPECT_TRUE(runTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).contains(QStringLiteral("Redirecionado")));
}

} // namespace
