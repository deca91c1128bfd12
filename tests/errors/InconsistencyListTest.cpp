// Online-accounting failures: the inconsistencies the database collected are
// stored, listed in their window (grid and printed report) and cleared.
#include "ErrorsFixture.h"
#include "ModalWatcher.h"

#include "errors/F_ProcessarContabilizacaoInconsistencia.h"
#include "platform/db/FormatSettings.h"
#include "platform/db/Query.h"
#include "platform/ui/EventGuard.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <functional>

using novra::db::encodeDate;
using novra::errors::F_Erro;
using novra::errors::TF_ProcessarContabilizacaoInconsistencia;

namespace {

void raise(const QString &text)
{
    novra::db::Query q;
    q.setSqlText(QStringLiteral("BEGIN RAISE_APPLICATION_ERROR(-20001, '%1'); END;").arg(text));
    q.execSql();
}

QStringList gridColumn(QTableView *grid, int column)
{
    QStringList values;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        values << grid->model()->index(r, column).data().toString();
    return values;
}

QString withoutSpaces(QString s)
{
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
}

// A description of about 400 characters with accents, so that the first
// 250 are counted in characters, not bytes.
QString longDescription()
{
    QString text;
    for (int i = 1; text.size() < 400; ++i)
        text += QStringLiteral("Lançamento %1 sem conta contábil de débito para o histórico padrão; ").arg(i);
    return text + QStringLiteral("verificar parametrização final.");
}

// What the list window showed while it was up.
struct ListSeen {
    QString title;
    int rows = -1;
    QStringList empresas, datas, chaves, especies, documentos, descricoes;
    QStringList headings;
    QString footer;
    int tableRows = -1;     // rows of the table while the window was shown
    bool closedByEsc = false;
};

class InconsistencyList : public ErrorsFixture {
protected:
    void collectThreeCompanies()
    {
        collect(2, encodeDate(2026, 12, 2), QStringLiteral("8812"), QStringLiteral("NF-e"), QStringLiteral("000452"),
                QStringLiteral("Centro de custo inativo."));
        collect(3, encodeDate(2026, 12, 1), QStringLiteral("17"), QStringLiteral("Transferência"), QStringLiteral("T-0099"),
                longDescription());
        collect(1, encodeDate(2026, 12, 2), QStringLiteral("5"), QStringLiteral("Devolução"), QStringLiteral("D-0001"),
                QStringLiteral("Histórico padrão não cadastrado."));
    }

    // Raises the error inside the guard. The list window, when it comes
    // up, is read, handed to `whileShown`, and closed with Esc; every other
    // modal window is noted and closed.
    ListSeen runAccountingError(const QString &text,
                                const std::function<void(TF_ProcessarContabilizacaoInconsistencia &)> &whileShown = {})
    {
        ListSeen seen;
        ModalWatcher watcher([&](QWidget *w) {
            auto *list = qobject_cast<TF_ProcessarContabilizacaoInconsistencia *>(w);
            if (!list) {
                otherWindows << w->objectName();
                if (w == F_Erro)
                    errorTexts << F_Erro->sMensagemTecnica;
                w->close();
                return;
            }
            // Esc is a shortcut of the window: it works once the window is active.
            if (!list->isActiveWindow()) {
                list->activateWindow();
                return;
            }
            ++listShown;
            seen.title = list->windowTitle();
            QTableView *grid = list->cxGrid1;
            seen.rows = grid->model()->rowCount();
            seen.empresas = gridColumn(grid, 0);
            seen.datas = gridColumn(grid, 1);
            seen.chaves = gridColumn(grid, 2);
            seen.especies = gridColumn(grid, 3);
            seen.documentos = gridColumn(grid, 4);
            seen.descricoes = gridColumn(grid, 5);
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                seen.headings << grid->model()->headerData(c, Qt::Horizontal).toString();
            seen.footer = list->cxGrid1Footer->text();
            seen.tableRows = count(QStringLiteral("temp.\"NOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO\""));
            if (whileShown)
                whileShown(*list);
            QTest::keyClick(list, Qt::Key_Escape);
            seen.closedByEsc = !list->isVisible();
            if (!seen.closedByEsc)
                list->reject();
        });
        clearTrace();
        novra::ui::runGuarded(nullptr, [&] { raise(text); });
        return seen;
    }

    // Rows left in the table, and rows the collection would still store.
    int leftInTable() { return count(QStringLiteral("temp.\"NOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO\"")); }
    int leftInCollection()
    {
        exec(QStringLiteral("SELECT NOVRA_FIS__PKG_INCONSISTENCIA_CONTABIL__GRAVA_INCONSISTENCIA()"));
        const int n = leftInTable();
        exec(QStringLiteral("DELETE FROM temp.\"NOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO\""));
        return n;
    }

    // The only other window was the error dialog, showing the failure's own text.
    void expectErrorDialogWith(const QString &text)
    {
        EXPECT_EQ(otherWindows, QStringList{QStringLiteral("F_Erro")});
        ASSERT_EQ(errorTexts.size(), 1);
        EXPECT_TRUE(errorTexts[0].contains(text)) << errorTexts[0].toStdString();
    }

    int listShown = 0;
    QStringList otherWindows;
    QStringList errorTexts;   // the technical text of each error dialog shown
};

} // namespace

TEST_F(InconsistencyList, AccountingErrorStoresListsAndClears)
{
    collectThreeCompanies();
    const ListSeen seen = runAccountingError(QStringLiteral("CTB_ONLINE: lançamento contábil rejeitado"));

    ASSERT_EQ(handled.size(), 1);
    EXPECT_EQ(listShown, 1);
    EXPECT_TRUE(otherWindows.isEmpty()) << otherWindows.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(seen.title, QStringLiteral("Inconsistências Contábeis"));
    EXPECT_EQ(seen.headings, (QStringList{QStringLiteral("Empresa"), QStringLiteral("Data"), QStringLiteral("Chave"),
                                          QStringLiteral("Espécie"), QStringLiteral("Documento"), QStringLiteral("Descrição")}));
    // Every company, ordered by date and then kind.
    EXPECT_EQ(seen.empresas, (QStringList{QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(seen.documentos, (QStringList{QStringLiteral("T-0099"), QStringLiteral("D-0001"), QStringLiteral("000452")}));
    EXPECT_EQ(seen.especies, (QStringList{QStringLiteral("Transferência"), QStringLiteral("Devolução"), QStringLiteral("NF-e")}));
    EXPECT_EQ(seen.chaves, (QStringList{QStringLiteral("17"), QStringLiteral("5"), QStringLiteral("8812")}));
    // Dates as dates, never as day counts.
    EXPECT_EQ(seen.datas, (QStringList{QStringLiteral("01/12/2026"), QStringLiteral("02/12/2026"), QStringLiteral("02/12/2026")}));
    ASSERT_EQ(seen.descricoes.size(), 3);
    EXPECT_EQ(seen.descricoes[0], longDescription().left(250));
    EXPECT_EQ(seen.descricoes[2], QStringLiteral("Centro de custo inativo."));
    EXPECT_EQ(seen.footer, QStringLiteral("Total:3"));
    EXPECT_EQ(seen.tableRows, 3);
    EXPECT_TRUE(seen.closedByEsc);

    // The error dialog stays out of it, and the error's own text is shown nowhere.
    EXPECT_FALSE(traced(QStringLiteral("MENSAGEM_ERRO")));
    EXPECT_TRUE(F_Erro->Memo1->toPlainText().isEmpty());
    EXPECT_TRUE(F_Erro->sMensagemTecnica.isEmpty());

    // Stored, listed, then cleared, in that order.
    const int stored = tracedAt(QStringLiteral("GRAVA_INCONSISTENCIA"));
    const int listed = tracedAt(QStringLiteral("substr"));
    const int reset = tracedAt(QStringLiteral("ZERA_INCONSISTENCIA"));
    const int deleted = tracedAt(QStringLiteral("DELETE"));
    EXPECT_GE(stored, 0);
    EXPECT_GT(listed, stored);
    EXPECT_GT(reset, listed);
    EXPECT_GT(deleted, listed);
    EXPECT_EQ(leftInTable(), 0);
    EXPECT_EQ(leftInCollection(), 0);
}

TEST_F(InconsistencyList, NothingCollectedShowsNoWindowButRunsBothBlocks)
{
    const ListSeen seen = runAccountingError(QStringLiteral("CTB_ONLINE: nada a listar"));
    ASSERT_EQ(handled.size(), 1);
    EXPECT_EQ(listShown, 0);
    EXPECT_TRUE(otherWindows.isEmpty()) << otherWindows.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(traced(QStringLiteral("GRAVA_INCONSISTENCIA")));
    EXPECT_TRUE(traced(QStringLiteral("substr")));
    EXPECT_TRUE(traced(QStringLiteral("ZERA_INCONSISTENCIA")));
    EXPECT_TRUE(traced(QStringLiteral("DELETE")));
    EXPECT_FALSE(traced(QStringLiteral("MENSAGEM_ERRO")));
}

TEST_F(InconsistencyList, MarkerIsCaseSensitiveAndFoundAnywhere)
{
    struct Case {
        QString text;
        bool accounting;
    } cases[] = {
        {QStringLiteral("CTB_ONLINE"), true},
        {QStringLiteral("Falha ao contabilizar a nota 452 (CTB_ONLINE)."), true},
        {QStringLiteral("ctb_online: lançamento rejeitado"), false},
        {QStringLiteral("Ctb_Online: lançamento rejeitado"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        handled.clear();
        listShown = 0;
        otherWindows.clear();
        collect(1, encodeDate(2026, 12, 3), QStringLiteral("1"), QStringLiteral("NF"), QStringLiteral("9"),
                QStringLiteral("Conta inexistente."));
        runAccountingError(c.text);
        ASSERT_EQ(handled.size(), 1);
        EXPECT_TRUE(handled[0].startsWith(QStringLiteral("ORA-20001"))) << handled[0].toStdString();
        EXPECT_EQ(listShown, c.accounting ? 1 : 0);
        EXPECT_EQ(traced(QStringLiteral("GRAVA_INCONSISTENCIA")), c.accounting);
        EXPECT_EQ(traced(QStringLiteral("MENSAGEM_ERRO")), !c.accounting);
        if (c.accounting) {
            EXPECT_TRUE(otherWindows.isEmpty());
            EXPECT_EQ(leftInCollection(), 0);
        } else {
            // The error dialog came up instead, with the error's wording.
            EXPECT_EQ(otherWindows, QStringList{QStringLiteral("F_Erro")});
            EXPECT_EQ(F_Erro->Memo1->toPlainText(), c.text);
            EXPECT_EQ(F_Erro->sMensagemTecnica, handled[0]);
            // Nothing was stored or cleared: the collection still holds its row.
            EXPECT_EQ(leftInCollection(), 1);
            exec(QStringLiteral("SELECT NOVRA_FIS__PKG_INCONSISTENCIA_CONTABIL__ZERA_INCONSISTENCIA()"));
        }
    }
}

TEST_F(InconsistencyList, FooterCountsWithThousandsSeparator)
{
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1234) "
                        "SELECT COUNT(NOVRA_FIS__PKG_INCONSISTENCIA_CONTABIL__ADICIONA(1 + i % 3, %1, i, 'NF', i, 'Sem conta')) FROM n")
             .arg(encodeDate(2026, 11, 30)));
    const ListSeen seen = runAccountingError(QStringLiteral("CTB_ONLINE"));
    EXPECT_EQ(listShown, 1);
    EXPECT_EQ(seen.rows, 1234);
    EXPECT_EQ(seen.footer, QStringLiteral("Total:1.234"));
    EXPECT_EQ(leftInTable(), 0);
}

TEST_F(InconsistencyList, FailingStoreClearsNothingAndShowsNoList)
{
    collect(1, encodeDate(2026, 12, 3), QStringLiteral("1"), QStringLiteral("NF"), QStringLiteral("9"),
            QStringLiteral("Conta inexistente."));
    exec(QStringLiteral("CREATE TEMP TRIGGER recusa BEFORE INSERT ON \"NOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO\" "
                        "BEGIN SELECT RAISE(ABORT, 'gravação recusada'); END"));
    runAccountingError(QStringLiteral("CTB_ONLINE"));
    EXPECT_EQ(listShown, 0);
    EXPECT_FALSE(traced(QStringLiteral("ZERA_INCONSISTENCIA")));
    // The real failure reaches the user through the error dialog.
    expectErrorDialogWith(QStringLiteral("gravação recusada"));
    exec(QStringLiteral("DROP TRIGGER temp.recusa"));
    EXPECT_EQ(leftInCollection(), 1);
}

TEST_F(InconsistencyList, PrintedReportListsEveryRowInFull)
{
    exec(QStringLiteral("SELECT NOVRA__PKG_NOVRA__SET_EMPRESA(2)"));
    const QString razao = scalar(QStringLiteral("SELECT RAZAO_SOCIAL FROM \"NOVRA_FIS.EMPRESA\" WHERE CODIGO_EMPRESA = 2"));
    QString empresa = razao;   // only a to z go to capitals
    for (QChar &ch : empresa)
        if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))
            ch = QChar(ch.unicode() - 32);
    const QString today = serverDateText();
    ASSERT_EQ(today.size(), 10);

    collectThreeCompanies();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("inconsistencias.pdf"));
    bool printed = false;
    runAccountingError(QStringLiteral("CTB_ONLINE"), [&](TF_ProcessarContabilizacaoInconsistencia &list) {
        list.Relatorio->deviceType = novra::report::DeviceType::PdfFile;
        list.Relatorio->pdfFileName = pdf;
        printed = list.Relatorio->print();
    });
    ASSERT_TRUE(printed);
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0);
    const QString text = QString::fromUtf8(tool.readAllStandardOutput());
    const QStringList lines = text.split(QLatin1Char('\n'));

    EXPECT_TRUE(text.contains(QStringLiteral("Relação Inconsistências Contabilização"))) << text.toStdString();
    bool companyLine = false;
    for (const QString &line : lines)
        companyLine |= line.contains(QStringLiteral("Empresa:")) && line.contains(empresa);
    EXPECT_TRUE(companyLine) << empresa.toStdString() << "\n" << text.toStdString();
    const QRegularExpression period(QStringLiteral("Período:\\s+(\\d\\d/\\d\\d/\\d{4}) a (\\d\\d/\\d\\d/\\d{4})"));
    const QRegularExpressionMatch m = period.match(text);
    ASSERT_TRUE(m.hasMatch()) << text.toStdString();
    EXPECT_EQ(m.captured(1), today);
    EXPECT_EQ(m.captured(2), today);

    // One line per row with its company, date, key, kind and document.
    struct Row {
        const char *empresa, *data, *chave, *especie, *documento;
    } rows[] = {
        {"3", "01/12/2026", "17", "Transferência", "T-0099"},
        {"1", "02/12/2026", "5", "Devolução", "D-0001"},
        {"2", "02/12/2026", "8812", "NF-e", "000452"},
    };
    for (const Row &r : rows) {
        const QRegularExpression re(QStringLiteral("^\\s*%1\\s+%2\\s+%3\\s+%4\\s+%5\\s")
                                        .arg(QLatin1String(r.empresa), QLatin1String(r.data), QLatin1String(r.chave),
                                             QString::fromUtf8(r.especie), QLatin1String(r.documento)),
                                    QRegularExpression::MultilineOption);
        EXPECT_TRUE(re.match(text).hasMatch()) << r.documento << "\n" << text.toStdString();
    }
    // The long description in full, over as many lines as it needs.
    EXPECT_TRUE(withoutSpaces(text).contains(withoutSpaces(longDescription()))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Emissão:")));
}

TEST_F(InconsistencyList, FailingListStillClears)
{
    collect(1, encodeDate(2026, 12, 3), QStringLiteral("1"), QStringLiteral("NF"), QStringLiteral("9"),
            QStringLiteral("Conta inexistente."));
    // A company table that fails when read (a view of this connection only):
    // the window cannot read the company's name while it is created, and
    // the stored rows must be cleared all the same.
    exec(QStringLiteral("SELECT NOVRA__PKG_NOVRA__SET_EMPRESA(1)"));
    exec(QStringLiteral("CREATE TEMP VIEW \"NOVRA_FIS.EMPRESA\" AS SELECT 1 CODIGO_EMPRESA, 'X' RAZAO_SOCIAL "
                        "WHERE RAISE_APPLICATION_ERROR(-20999, 'Cadastro de empresas indisponível.') IS NULL"));
    runAccountingError(QStringLiteral("CTB_ONLINE"));
    EXPECT_EQ(listShown, 0);
    EXPECT_TRUE(traced(QStringLiteral("GRAVA_INCONSISTENCIA")));
    EXPECT_TRUE(traced(QStringLiteral("ZERA_INCONSISTENCIA")));
    // The real failure reaches the user through the error dialog.
    expectErrorDialogWith(QStringLiteral("Cadastro de empresas indisponível."));
    EXPECT_EQ(handled.size(), 1);
    EXPECT_EQ(leftInTable(), 0);
    EXPECT_EQ(leftInCollection(), 0);
}

// A clearing that fails is shown, after the list, with its own text: its
// rows would otherwise come back unnoticed with the next accounting error.
TEST_F(InconsistencyList, FailingClearIsShown)
{
    collect(1, encodeDate(2026, 12, 3), QStringLiteral("1"), QStringLiteral("NF"), QStringLiteral("9"),
            QStringLiteral("Conta inexistente."));
    exec(QStringLiteral("CREATE TEMP TRIGGER guarda BEFORE DELETE ON \"NOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO\" "
                        "BEGIN SELECT RAISE(ABORT, 'limpeza recusada'); END"));
    runAccountingError(QStringLiteral("CTB_ONLINE"));
    EXPECT_EQ(listShown, 1);
    EXPECT_TRUE(traced(QStringLiteral("ZERA_INCONSISTENCIA")));
    expectErrorDialogWith(QStringLiteral("limpeza recusada"));
    exec(QStringLiteral("DROP TRIGGER temp.guarda"));
    EXPECT_EQ(leftInTable(), 1);
}
