// Export of a query to xlsx and of a report to PDF: the workbooks are read
// back with openpyxl, the dialog is driven through its keys, and the
// spreadsheet application is a program of the test's own on PATH.
#include "ModalHelper.h"
#include "XlsxReader.h"
#include "forms/F_Print_Form5.h"
#include "forms/F_RelatorioExportar.h"
#include "forms/export/XlsxWorkbook.h"
#include "platform/db/Database.h"
#include "platform/db/FormatSettings.h"
#include "platform/db/Query.h"
#include "platform/report/QueryPipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/EventGuard.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <sqlite3.h>

using novra::db::Database;
using novra::db::Query;
using novra::forms::TF_Print_Form5;
using novra::forms::TF_RelatorioExportar;
using novra::testing::BoxAnswerer;
using novra::testing::SeenBox;

namespace {

const QString kVisualizar = QStringLiteral("Exportação concluída! \nDeseja visualizar a planilha?");
const QString kOverwrite = QStringLiteral("O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?");
const QString kExported = QStringLiteral("Relatório exportado com sucesso");
const QString kExcelFailed = QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.");
const QString kNoApplication = QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\nVerifique se algum destes softwares estão instalado!");

// Day count of a calendar date, from the spreadsheet's epoch.
double serialOf(int y, int m, int d)
{
    return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
}

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
    f.write(data);
}

QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A SQLite database adopted as "Data_Base", with the rows the cases read.
class ExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto &fs = novra::db::FormatSettings::current();
        fs.decimalSeparator = QLatin1Char(',');
        fs.thousandSeparator = QLatin1Char('.');
        ASSERT_EQ(sqlite3_open(":memory:", &host), SQLITE_OK);
        exec("CREATE TABLE ITEM(ID INTEGER, NOME VARCHAR2(30), PESO NUMBER(12,3), QTD NUMBER(5), DATA DATE);"
             "INSERT INTO ITEM VALUES (1, 'Ação ü', 1.5, 7, 45000.25), (2, NULL, NULL, NULL, NULL),"
             "                        (3, '007', 2.125, 12, 45000);");
        database = std::make_unique<Database>(QStringLiteral("Data_Base"));
        database->attach(host);
        novra::ui::setErrorHandler([this](QObject *, const QString &m) { reported << m; });
    }
    void TearDown() override
    {
        novra::ui::resetErrorHandler();
        database.reset();
        sqlite3_close(host);
    }
    void exec(const char *sql)
    {
        char *err = nullptr;
        ASSERT_EQ(sqlite3_exec(host, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    }
    std::unique_ptr<Query> open(const QString &sql)
    {
        auto q = std::make_unique<Query>();
        q->setSqlText(sql);
        q->open();
        return q;
    }
    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    sqlite3 *host = nullptr;
    std::unique_ptr<Database> database;
    QStringList reported;
};

// A report listing the query's NOME field.
struct NameReport {
    explicit NameReport(Query &q) : pipe(q), report(QStringLiteral("ppRelatorio"))
    {
        report.pipeline = &pipe;
        report.detail().heightMm = 6;
        report.detail().add<novra::report::DBText>(QStringLiteral("ppDBText1"), {0, 0, 80, 5}).dataField = QStringLiteral("NOME");
    }
    novra::report::QueryPipeline pipe;
    novra::report::Report report;
};

struct Expected {
    const char *type = "";   // "n", "s", "d", or "" for an empty cell
    double number = 0;       // numbers and date serials
    const char *text = "";   // texts
    const char *format = ""; // dates
};

void expectCell(const XlsxSheet &sheet, int row, int column, const Expected &e)
{
    SCOPED_TRACE(::testing::Message() << "row " << row << ", column " << column);
    const XlsxCell c = sheet.cell(row, column);
    EXPECT_EQ(c.type, QString::fromLatin1(e.type));
    if (c.type == QLatin1String("n")) {
        EXPECT_DOUBLE_EQ(c.value.toDouble(), e.number);
    } else if (c.type == QLatin1String("s")) {
        EXPECT_EQ(c.value.toString(), QString::fromUtf8(e.text));
    } else if (c.type == QLatin1String("d")) {
        EXPECT_NEAR(c.serial, e.number, 1e-6);
        EXPECT_EQ(c.format, QString::fromLatin1(e.format));
    }
}

} // namespace

// The "Relatório" sheet first and an empty one after it; a header row of
// field names; each cell by its field's type, nulls as 0, day 0 or nothing;
// the text code keeps its zeros; the query ends after its last row.
TEST_F(ExportTest, Excel2WritesCellsByFieldType)
{
    auto q = open(QStringLiteral("SELECT ID, NOME, PESO, QTD, DATA FROM ITEM ORDER BY ID"));
    TF_Print_Form5 form;
    BoxAnswerer answer(QMessageBox::No);
    form.exportar_excel2(*q, path(QStringLiteral("itens.xlsx")));

    ASSERT_EQ(answer.seen().size(), 1u);
    EXPECT_EQ(answer.last().title, QStringLiteral(".:: Processo Concluído ::."));
    EXPECT_EQ(answer.last().text, kVisualizar);
    EXPECT_EQ(answer.last().icon, QMessageBox::Question);
    EXPECT_TRUE(q->eof());

    const XlsxBook book = readXlsx(path(QStringLiteral("itens.xlsx")));
    ASSERT_TRUE(book.error.isEmpty()) << qPrintable(book.error);
    EXPECT_EQ(book.names(), QStringList({"Relatório", "Sheet2"}));
    ASSERT_EQ(book.sheets.size(), 2u);
    EXPECT_EQ(book.sheets[1].rowCount(), 0);
    const XlsxSheet &s = book.sheets[0];
    ASSERT_EQ(s.rowCount(), 4);
    const char *header[] = {"ID", "NOME", "PESO", "QTD", "DATA"};
    for (int c = 0; c < 5; ++c)
        expectCell(s, 0, c, {"s", 0, header[c], ""});
    const Expected rows[3][5] = {
        {{"n", 1}, {"s", 0, "Ação ü"}, {"n", 1.5}, {"n", 7}, {"d", serialOf(2023, 3, 15) + 0.25, "", "dd/mm/yyyy hh:mm:ss"}},
        {{"n", 2}, {""}, {"n", 0}, {"n", 0}, {"d", 0, "", "dd/mm/yyyy"}},
        {{"n", 3}, {"s", 0, "007"}, {"n", 2.125}, {"n", 12}, {"d", serialOf(2023, 3, 15), "", "dd/mm/yyyy"}},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            expectCell(s, r + 1, c, rows[r][c]);
}

// An existing workbook is replaced without a question, also while another
// program holds it open; a name with spaces and accents is kept as given.
// An empty query still gets its header row.
TEST_F(ExportTest, Excel2OverwritesWithoutAskingUnderTheGivenName)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pasta com espaço")));
    const QString target = path(QStringLiteral("pasta com espaço/Relatório ação.xlsx"));
    writeFile(target, "yesterday");
    QFile holder(target);
    ASSERT_TRUE(holder.open(QIODevice::ReadOnly));

    auto q = open(QStringLiteral("SELECT ID, NOME FROM ITEM WHERE ID < 0"));
    TF_Print_Form5 form;
    BoxAnswerer answer(QMessageBox::No, 2);
    form.exportar_excel2(*q, target);

    ASSERT_EQ(answer.seen().size(), 1u);
    EXPECT_EQ(answer.last().text, kVisualizar);
    EXPECT_EQ(holder.readAll(), QByteArray("yesterday")) << "the holder keeps reading the file it opened";
    const XlsxBook book = readXlsx(target);
    ASSERT_TRUE(book.error.isEmpty()) << qPrintable(book.error);
    ASSERT_EQ(book.sheets.size(), 2u);
    ASSERT_EQ(book.sheets[0].rowCount(), 1);
    expectCell(book.sheets[0], 0, 0, {"s", 0, "ID"});
    expectCell(book.sheets[0], 0, 1, {"s", 0, "NOME"});
    EXPECT_EQ(filesIn(path(QStringLiteral("pasta com espaço"))), QStringList({"Relatório ação.xlsx"}));
}

// A file that cannot be written shows the failure message with its cause,
// asks nothing more, and leaves no file behind.
TEST_F(ExportTest, Excel2FailuresShowTheirMessageAndLeaveNoFile)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pasta.xlsx")));
    struct Case {
        const char *name;
        QString target;
        bool closedQuery;
        const char *cause;
    } cases[] = {
        {"folder that does not exist", path(QStringLiteral("nao-existe/itens.xlsx")), false, "nao-existe"},
        {"name of a folder", path(QStringLiteral("pasta.xlsx")), false, "é uma pasta"},
        {"closed query", path(QStringLiteral("itens.xlsx")), true, "A consulta não está aberta."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto q = open(QStringLiteral("SELECT ID FROM ITEM"));
        if (c.closedQuery)
            q->close();
        TF_Print_Form5 form;
        BoxAnswerer answer(QMessageBox::Ok, 2);
        form.exportar_excel2(*q, c.target);
        ASSERT_EQ(answer.seen().size(), 1u);
        EXPECT_EQ(answer.last().icon, QMessageBox::Information);
        EXPECT_TRUE(answer.last().text.startsWith(kExcelFailed)) << qPrintable(answer.last().text);
        EXPECT_TRUE(answer.last().text.contains(QString::fromUtf8(c.cause))) << qPrintable(answer.last().text);
        EXPECT_EQ(filesIn(dir.path()), QStringList({"pasta.xlsx"}));
    }
}

// Past the sheet's rows or a cell's text length the writer says which limit
// it met; a workbook abandoned before it is saved leaves the earlier file.
TEST_F(ExportTest, WorkbookPastItsLimitsFailsAndLeavesTheEarlierFile)
{
    const auto messageOf = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return QStringLiteral("<no error>");
    };
    const QString target = path(QStringLiteral("limite.xlsx"));
    writeFile(target, "yesterday");
    {
        novra::forms::XlsxWorkbook book(target);
        const int sheet = book.addSheet(QStringLiteral("Relatório"));
        book.writeText(sheet, 0, 0, QString(32767, QLatin1Char('x')));
        EXPECT_TRUE(messageOf([&] { book.writeText(sheet, 1, 0, QString(32768, QLatin1Char('x'))); })
                        .contains(QStringLiteral("32.767 caracteres")));
        EXPECT_TRUE(messageOf([&] { book.writeNumber(sheet, 1048576, 0, 1); }).contains(QStringLiteral("1.048.576 linhas")));
        EXPECT_TRUE(messageOf([&] { book.writeNumber(sheet, 2, 16384, 1); }).contains(QStringLiteral("16.384 colunas")));
    }
    EXPECT_EQ(contentOf(target), QByteArray("yesterday"));
    EXPECT_EQ(filesIn(dir.path()), QStringList({"limite.xlsx"}));
}

// exportar_excel types a cell by what its text reads as: numbers in the
// workstation's format (a code with leading zeros stays a text), dates in
// dd/mm/yyyy; widths grow with the header and the longest texts; only the
// first N fields are written.
TEST_F(ExportTest, ExcelRecognisesNumbersAndDatesFromTheText)
{
    exec("CREATE TABLE TXT(N INTEGER, CODIGO VARCHAR2(30), DESCRICAO_DO_PRODUTO VARCHAR2(40), VALOR NUMBER(12,3),"
         "                 DATA DATE, EXTRA VARCHAR2(5))");
    struct Case {
        const char *text;   // nullptr: null
        Expected cell;
    } cases[] = {
        {"007", {"s", 0, "007"}},
        {"42", {"n", 42}},
        {" 42 ", {"n", 42}},
        {"1,5", {"n", 1.5}},
        {"-0,25", {"n", -0.25}},
        {"0", {"n", 0}},
        {"0,5", {"n", 0.5}},
        {"1e3", {"n", 1000}},
        {"1.5", {"s", 0, "1.5"}},
        {"12345678901234567890", {"s", 0, "12345678901234567890"}},
        {"16/12/2026", {"d", serialOf(2026, 12, 16), "", "dd/mm/yyyy"}},
        {"16/12/2026 10:30", {"d", serialOf(2026, 12, 16) + 10.5 / 24, "", "dd/mm/yyyy hh:mm:ss"}},
        {"31/02/2026", {"s", 0, "31/02/2026"}},
        {"ABC", {"s", 0, "ABC"}},
        {nullptr, {""}},
    };
    int n = 0;
    for (const Case &c : cases) {
        sqlite3_stmt *st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(host, "INSERT INTO TXT VALUES (?, ?, ?, 2.5, 45000, 'x')", -1, &st, nullptr), SQLITE_OK);
        sqlite3_bind_int(st, 1, ++n);
        if (c.text)
            sqlite3_bind_text(st, 2, c.text, -1, SQLITE_TRANSIENT);
        // the description is short but for one row of 25 characters
        sqlite3_bind_text(st, 3, n == 5 ? "abcdefghijklmnopqrstuvwxy" : "p", -1, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
    }
    auto q = open(QStringLiteral("SELECT CODIGO, DESCRICAO_DO_PRODUTO, VALOR, DATA, EXTRA FROM TXT ORDER BY N"));
    TF_Print_Form5 form;
    BoxAnswerer answer(QMessageBox::Ok, 2);
    form.exportar_excel(*q, path(QStringLiteral("texto.xlsx")), 4);
    ASSERT_EQ(answer.seen().size(), 1u);
    EXPECT_EQ(answer.last().text, kExported);
    EXPECT_EQ(answer.last().icon, QMessageBox::Information);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    const XlsxBook book = readXlsx(path(QStringLiteral("texto.xlsx")));
    ASSERT_TRUE(book.error.isEmpty()) << qPrintable(book.error);
    ASSERT_EQ(book.sheets.size(), 1u);
    const XlsxSheet &s = book.sheets[0];
    ASSERT_EQ(s.rowCount(), int(std::size(cases)) + 1);
    const char *header[] = {"CODIGO", "DESCRICAO_DO_PRODUTO", "VALOR", "DATA"};
    for (int c = 0; c < 4; ++c)
        expectCell(s, 0, c, {"s", 0, header[c]});
    for (int r = 0; r < int(std::size(cases)); ++r) {
        SCOPED_TRACE(cases[r].text ? cases[r].text : "null");
        expectCell(s, r + 1, 0, cases[r].cell);
        expectCell(s, r + 1, 2, {"n", 2.5});
        expectCell(s, r + 1, 3, {"d", serialOf(2023, 3, 15), "", "dd/mm/yyyy"});
        EXPECT_EQ(s.rows.at(r + 1).toArray().size(), 4) << "only the first four fields";
    }
    // Widths: the longest code (20) + 10; the header (20) + 3, then the
    // 25-character description + 10; VALOR keeps the default; a date text (10) + 10.
    const struct {
        const char *column;
        double width;   // 0: the default
    } widths[] = {{"A", 30}, {"B", 35}, {"C", 0}, {"D", 20}};
    for (const auto &w : widths) {
        SCOPED_TRACE(w.column);
        const QJsonValue stored = s.widths.value(QLatin1String(w.column));
        if (w.width == 0) {
            EXPECT_TRUE(stored.isUndefined());
        } else {
            // the writer adds its cell padding to the stored width
            EXPECT_GE(stored.toDouble(), w.width);
            EXPECT_LT(stored.toDouble(), w.width + 1);
        }
    }
}

// exportar_excel asks before replacing a file, writes an empty sheet for an
// empty query, and gives its failures to the caller with the cursor restored.
TEST_F(ExportTest, ExcelAsksBeforeOverwritingAndRestoresTheCursor)
{
    const QString target = path(QStringLiteral("vazio.xlsx"));
    writeFile(target, "yesterday");
    auto q = open(QStringLiteral("SELECT ID, NOME FROM ITEM WHERE ID < 0"));
    TF_Print_Form5 form;
    {
        BoxAnswerer answer(QMessageBox::No, 2);
        form.exportar_excel(*q, target, 0);
        ASSERT_EQ(answer.seen().size(), 1u);
        EXPECT_EQ(answer.last().text, kOverwrite);
        EXPECT_EQ(answer.last().icon, QMessageBox::Warning);
        EXPECT_EQ(contentOf(target), QByteArray("yesterday"));
    }
    {
        BoxAnswerer answer(QMessageBox::Yes, 2);
        form.exportar_excel(*q, target, 0);
        ASSERT_EQ(answer.seen().size(), 2u);
        EXPECT_EQ(answer.seen()[1].text, kExported);
        const XlsxBook book = readXlsx(target);
        ASSERT_TRUE(book.error.isEmpty()) << qPrintable(book.error);
        ASSERT_EQ(book.sheets.size(), 1u);
        EXPECT_EQ(book.sheets[0].rowCount(), 0) << "no header without a first row";
    }
    {
        BoxAnswerer answer(QMessageBox::Ok, 1);
        EXPECT_THROW(form.exportar_excel(*q, path(QStringLiteral("nao-existe/x.xlsx")), 0), std::exception);
        EXPECT_FALSE(answer.any());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// exportar_pdf asks before replacing a file, prints through the PDF device
// and puts the report back on its own device; failures go to the caller.
TEST_F(ExportTest, PdfAsksBeforeOverwriting)
{
    auto q = open(QStringLiteral("SELECT NOME FROM ITEM WHERE NOME IS NOT NULL ORDER BY ID"));
    NameReport names(*q);
    novra::report::Report &report = names.report;
    const QString target = path(QStringLiteral("rel.pdf"));
    writeFile(target, "yesterday");
    TF_Print_Form5 form;
    {
        BoxAnswerer answer(QMessageBox::No, 2);
        form.exportar_pdf(report, target);
        ASSERT_EQ(answer.seen().size(), 1u);
        EXPECT_EQ(answer.last().text, kOverwrite);
        EXPECT_EQ(answer.last().icon, QMessageBox::Warning);
        EXPECT_EQ(contentOf(target), QByteArray("yesterday"));
    }
    {
        BoxAnswerer answer(QMessageBox::Yes, 2);
        form.exportar_pdf(report, target);
        ASSERT_EQ(answer.seen().size(), 2u);
        EXPECT_EQ(answer.seen()[1].text, kExported);
        EXPECT_EQ(answer.seen()[1].icon, QMessageBox::Information);
        EXPECT_TRUE(contentOf(target).startsWith("%PDF-"));
        EXPECT_EQ(report.deviceType, novra::report::DeviceType::Screen);
        EXPECT_TRUE(report.pdfFileName.isEmpty());
    }
    {
        BoxAnswerer answer(QMessageBox::Ok, 1);
        EXPECT_THROW(form.exportar_pdf(report, path(QStringLiteral("nao-existe/rel.pdf"))), std::exception);
        EXPECT_FALSE(answer.any()) << "no success message for a file not written";
    }
}

namespace {

// Programs of the test's own standing for the desktop's tools and the
// office suite; PATH holds only them while this lives. A started
// "application" logs its arguments and stays up until released.
class FakePrograms {
public:
    FakePrograms() : savedPath_(qgetenv("PATH")) { qputenv("PATH", QFile::encodeName(bin_.path())); }
    ~FakePrograms()
    {
        release();
        qputenv("PATH", savedPath_);
    }
    void addApplication(const QString &name)
    {
        add(name, QStringLiteral("for a in \"$@\"; do printf '%s\\n' \"$a\" >> '%1.log'; done\n"
                                 "i=0; while [ ! -e '%2' ] && [ $i -lt 300 ]; do /bin/sleep 0.1; i=$((i+1)); done\n")
                      .arg(bin_.filePath(name), releaseFile()));
    }
    void addXdgMime(const QString &answer) { add(QStringLiteral("xdg-mime"), QStringLiteral("echo '%1'\n").arg(answer)); }
    // The arguments an application got, once it has started (empty if it never does).
    QStringList argumentsOf(const QString &name, int waitMs = 10000) const
    {
        QDeadlineTimer deadline(waitMs);
        const QString log = bin_.filePath(name) + QStringLiteral(".log");
        while (!QFile::exists(log) && !deadline.hasExpired())
            QTest::qWait(20);
        QTest::qWait(50);   // the last argument
        return QString::fromUtf8(contentOf(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    bool started(const QString &name) const { return QFile::exists(bin_.filePath(name) + QStringLiteral(".log")); }
    void release() { writeFile(releaseFile(), ""); }

private:
    QString releaseFile() const { return bin_.filePath(QStringLiteral("release")); }
    void add(const QString &name, const QString &body)
    {
        const QString file = bin_.filePath(name);
        writeFile(file, (QStringLiteral("#!/bin/sh\n") + body).toUtf8());
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QTemporaryDir bin_;
    QByteArray savedPath_;
};

} // namespace

// AbrePlanilha starts the desktop's application for xlsx, else LibreOffice,
// with the file as one argument, and returns while it runs; with none of
// them it shows its warning.
TEST_F(ExportTest, AbrePlanilhaStartsAnApplicationOrWarns)
{
    const QString file = path(QStringLiteral("planilha ação.xlsx"));
    writeFile(file, "x");
    struct Case {
        const char *name;
        QStringList applications;
        const char *xdgMime;     // nullptr: no xdg-mime
        const char *started;     // nullptr: the warning
        QStringList arguments;
    } cases[] = {
        {"nothing installed", {}, nullptr, nullptr, {}},
        {"only xdg-open, no way to ask for the type's application", {"xdg-open"}, nullptr, nullptr, {}},
        {"LibreOffice", {"soffice"}, nullptr, "soffice", {"--calc", file}},
        {"LibreOffice's own launcher first", {"libreoffice", "soffice"}, nullptr, "libreoffice", {"--calc", file}},
        {"the desktop's application", {"xdg-open", "soffice"}, "libreoffice-calc.desktop", "xdg-open", {file}},
        {"a desktop with no application for xlsx", {"xdg-open", "localc"}, "", "localc", {file}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakePrograms programs;
        for (const QString &a : c.applications)
            programs.addApplication(a);
        if (c.xdgMime)
            programs.addXdgMime(QString::fromUtf8(c.xdgMime));
        TF_Print_Form5 form;
        BoxAnswerer answer(QMessageBox::Ok, 1);
        form.AbrePlanilha(file);
        if (!c.started) {
            ASSERT_TRUE(answer.any());
            EXPECT_EQ(answer.last().title, QStringLiteral(".:: Advertência ::."));
            EXPECT_EQ(answer.last().text, kNoApplication);
            EXPECT_EQ(answer.last().icon, QMessageBox::Warning);
            for (const QString &a : c.applications)
                EXPECT_FALSE(programs.started(a)) << qPrintable(a);
            continue;
        }
        EXPECT_FALSE(answer.any());
        // Back here while the application still runs: it waits for the release.
        EXPECT_EQ(programs.argumentsOf(QString::fromUtf8(c.started)), c.arguments);
        for (const QString &a : c.applications) {
            if (a != QString::fromUtf8(c.started)) {
                EXPECT_FALSE(programs.started(a)) << qPrintable(a);
            }
        }
    }
}

// Yes to the "visualizar" question opens the workbook; No starts nothing.
TEST_F(ExportTest, Excel2OpensTheWorkbookOnlyWhenAsked)
{
    auto q = open(QStringLiteral("SELECT ID FROM ITEM"));
    const QString target = path(QStringLiteral("itens.xlsx"));
    for (const auto answerButton : {QMessageBox::No, QMessageBox::Yes}) {
        FakePrograms programs;
        programs.addApplication(QStringLiteral("soffice"));
        TF_Print_Form5 form;
        BoxAnswerer answer(answerButton, 2);
        form.exportar_excel2(*q, target);
        ASSERT_EQ(answer.seen().size(), 1u);
        if (answerButton == QMessageBox::Yes) {
            EXPECT_EQ(programs.argumentsOf(QStringLiteral("soffice")), QStringList({"--calc", target}));
        } else {
            QTest::qWait(300);
            EXPECT_FALSE(programs.started(QStringLiteral("soffice")));
        }
    }
}

namespace {

// Acts on modal windows as they come: each step waits for an active modal
// window of its object name, acts on it once it has the focus and hands
// over to the next step.
// Actions that open another window post their key, so that this timer is
// free to serve the window they open. A script that stalls closes the
// windows after a while, so the test fails instead of hanging.
class ModalScript {
public:
    struct Step {
        QString window;
        std::function<void(QWidget *)> act;
    };
    explicit ModalScript(std::vector<Step> steps) : steps_(std::move(steps)), deadline_(60000)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(10);
    }
    bool finished() const { return next_ == steps_.size() && !QApplication::activeModalWidget(); }
    void waitUntilFinished()
    {
        while (!finished() && !deadline_.hasExpired())
            QTest::qWait(20);
    }
    size_t stalledAt() const { return next_; }
    QString stalledOn() const { return stalledOn_; }

private:
    void poll()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible())
            return;
        if (deadline_.hasExpired()) {
            if (stalledOn_.isEmpty())
                stalledOn_ = w->objectName();
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
            return;
        }
        if (next_ == steps_.size() || w->objectName() != steps_[next_].window)
            return;
        // Without a window manager nothing gives the focus back to a window
        // whose box has closed; a user would click it.
        if (!w->isActiveWindow()) {
            w->activateWindow();
            return;
        }
        steps_[next_++].act(w);
    }
    std::vector<Step> steps_;
    size_t next_ = 0;
    QDeadlineTimer deadline_;
    QString stalledOn_;
    QTimer timer_;
};

void postKey(QWidget *w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QPointer<QWidget> target(w);
    QTimer::singleShot(0, [target, key, modifiers] {
        if (target)
            QTest::keyClick(target, key, modifiers);
    });
}

// Types a text key by key; characters beyond ASCII go as key events with
// their text, as a keyboard layout that has them sends them.
void typeText(QWidget *w, const QString &text)
{
    for (QChar ch : text) {
        if (ch.unicode() < 128)
            QTest::keyClick(w, char(ch.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

TF_RelatorioExportar *exportDialog(QWidget *w)
{
    return qobject_cast<TF_RelatorioExportar *>(w);
}

// Selects a format with the arrow keys.
void selectFormat(TF_RelatorioExportar *d, const QString &format)
{
    d->cxComboFormaExportar->setFocus();
    const Qt::Key key = format == QLatin1String("PDF") ? Qt::Key_Down : Qt::Key_Up;
    QTest::keyClick(d->cxComboFormaExportar, key);
}

// A box step: records the box and presses a button.
ModalScript::Step box(std::vector<SeenBox> &seen, QMessageBox::StandardButton button)
{
    return {QStringLiteral("MessageBox"), [&seen, button](QWidget *w) {
                auto *b = qobject_cast<QMessageBox *>(w);
                seen.push_back({b->windowTitle(), b->text(), b->icon(), {}});
                QPointer<QAbstractButton> target = b->button(button);
                QTimer::singleShot(0, [target] {
                    if (target)
                        target->click();
                });
            }};
}

// A report form that shows B_Exportar and hands its query and report to
// the export dialog.
class ExportingForm : public TF_Print_Form5 {
public:
    ExportingForm(Query &q, novra::report::Report &r)
    {
        setWindowTitle(QStringLiteral("Relatório com exportação"));
        B_Exportar->show();
        B_Exportar->OnClick = [this, &q, &r](QObject *) { exportar_relatorio(&q, &r, 0); };
        FormCreate();
    }
};

} // namespace

// The whole way through keys: Alt+X on a report form opens the dialog;
// Alt+S with no path asks for one; the query goes to xlsx, the report to
// PDF (".pdf" appended), and a second PDF export asks before replacing.
// Esc leaves the dialog.
TEST_F(ExportTest, FormExportsThroughTheDialog)
{
    auto q = open(QStringLiteral("SELECT ID, NOME FROM ITEM WHERE NOME IS NOT NULL ORDER BY ID"));
    NameReport names(*q);
    novra::report::Report &report = names.report;
    const QString base = path(QStringLiteral("saída de estoque"));

    ExportingForm form(*q, report);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    std::vector<SeenBox> seen;
    QStringList checks;   // what the dialog looked like, compared below
    bool focusBack = false;
    QByteArray pdfBefore;
    ModalScript script({
        {QStringLiteral("F_RelatorioExportar"), [&](QWidget *w) {
             auto *d = exportDialog(w);
             checks << d->windowTitle() << d->B_Localiza->text() << d->B_Localiza->toolTip()
                    << d->cxComboFormaExportar->currentText() << QString::number(d->cxComboFormaExportar->count())
                    << (d->b_detalhe->isVisible() || d->b_imprime->isVisible() || d->b_grafico->isVisible() ? "shown" : "hidden")
                    << QStringLiteral("%1x%2").arg(d->width()).arg(d->height());
             postKey(w, Qt::Key_S, Qt::AltModifier);
         }},
        box(seen, QMessageBox::Ok),
        {QStringLiteral("F_RelatorioExportar"), [&](QWidget *w) {
             auto *d = exportDialog(w);
             focusBack = d->caminho->hasFocus();
             typeText(d->caminho, base + QStringLiteral(".xlsx"));
             postKey(w, Qt::Key_S, Qt::AltModifier);
         }},
        box(seen, QMessageBox::No),
        {QStringLiteral("F_RelatorioExportar"), [&](QWidget *w) {
             auto *d = exportDialog(w);
             selectFormat(d, QStringLiteral("PDF"));
             d->caminho->setFocus();
             d->caminho->clear();
             typeText(d->caminho, base);
             postKey(w, Qt::Key_S, Qt::AltModifier);
         }},
        box(seen, QMessageBox::Ok),
        {QStringLiteral("F_RelatorioExportar"), [&](QWidget *w) {
             pdfBefore = contentOf(base + QStringLiteral(".pdf"));
             postKey(w, Qt::Key_S, Qt::AltModifier);
         }},
        box(seen, QMessageBox::No),
        {QStringLiteral("F_RelatorioExportar"), [&](QWidget *w) { postKey(w, Qt::Key_Escape); }},
    });
    QTest::keyClick(&form, Qt::Key_X, Qt::AltModifier);
    script.waitUntilFinished();   // a mnemonic clicks its button a moment later

    ASSERT_TRUE(script.finished()) << "stalled at step " << script.stalledAt() << " on " << qPrintable(script.stalledOn());
    EXPECT_EQ(checks, QStringList({"Exportar", "&Salvar", "Salvar", "Excel", "2", "hidden", "489x168"}));
    EXPECT_TRUE(focusBack) << "the path edit gets the focus after the message";
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].text, QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"));
    EXPECT_EQ(seen[0].icon, QMessageBox::Information);
    EXPECT_EQ(seen[1].text, kVisualizar);
    EXPECT_EQ(seen[2].text, kExported);
    EXPECT_EQ(seen[3].text, kOverwrite);
    EXPECT_EQ(contentOf(base + QStringLiteral(".pdf")), pdfBefore) << "No keeps the file";
    EXPECT_TRUE(reported.isEmpty()) << qPrintable(reported.join('\n'));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    const XlsxBook book = readXlsx(base + QStringLiteral(".xlsx"));
    ASSERT_TRUE(book.error.isEmpty()) << qPrintable(book.error);
    EXPECT_EQ(book.names(), QStringList({"Relatório", "Sheet2"}));
    ASSERT_EQ(book.sheets[0].rowCount(), 3);
    expectCell(book.sheets[0], 1, 1, {"s", 0, "Ação ü"});
    expectCell(book.sheets[0], 2, 1, {"s", 0, "007"});

    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {base + QStringLiteral(".pdf"), QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Ação ü")) && text.contains(QStringLiteral("007"))) << qPrintable(text);
}

// A name picked in the save dialog ends in xlsx; exported as PDF it gets
// ".pdf" after it. Several exports go through one dialog.
TEST_F(ExportTest, SaveDialogNameTakesPdfAfterXlsx)
{
    auto q = open(QStringLiteral("SELECT NOME FROM ITEM WHERE NOME IS NOT NULL ORDER BY ID"));
    NameReport names(*q);
    novra::report::Report &report = names.report;

    std::vector<SeenBox> seen;
    QString picked;
    ModalScript script({
        {QStringLiteral("F_RelatorioExportar"), [&](QWidget *w) {
             QPointer<QToolButton> b = exportDialog(w)->b_arquivo;
             QTimer::singleShot(0, [b] {
                 if (b)
                     QTest::mouseClick(b, Qt::LeftButton);
             });
         }},
        {QStringLiteral("SaveDialog1"), [&](QWidget *w) {
             // In a folder with nothing to complete, no completion list takes the keys.
             static_cast<QFileDialog *>(w)->setDirectory(dir.path());
             auto *name = w->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
             QTest::keyClicks(name, QStringLiteral("escolhido"));
             postKey(name, Qt::Key_Return);
         }},
        {QStringLiteral("F_RelatorioExportar"), [&](QWidget *w) {
             auto *d = exportDialog(w);
             picked = d->caminho->text();
             selectFormat(d, QStringLiteral("PDF"));
             postKey(w, Qt::Key_S, Qt::AltModifier);
         }},
        box(seen, QMessageBox::Ok),
        {QStringLiteral("F_RelatorioExportar"), [&](QWidget *w) {
             selectFormat(exportDialog(w), QStringLiteral("Excel"));
             postKey(w, Qt::Key_S, Qt::AltModifier);
         }},
        box(seen, QMessageBox::No),
        {QStringLiteral("F_RelatorioExportar"), [&](QWidget *w) { postKey(w, Qt::Key_Escape); }},
    });
    TF_Print_Form5 caller;
    caller.exportar_relatorio(q.get(), &report, 0);

    ASSERT_TRUE(script.finished()) << "stalled at step " << script.stalledAt() << " on " << qPrintable(script.stalledOn());
    EXPECT_EQ(picked, path(QStringLiteral("escolhido.xlsx")));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text, kExported);
    EXPECT_EQ(seen[1].text, kVisualizar);
    EXPECT_TRUE(contentOf(path(QStringLiteral("escolhido.xlsx.pdf"))).startsWith("%PDF-"));
    EXPECT_TRUE(readXlsx(path(QStringLiteral("escolhido.xlsx"))).error.isEmpty());
    EXPECT_EQ(filesIn(dir.path()), QStringList({"escolhido.xlsx", "escolhido.xlsx.pdf"}));
}
