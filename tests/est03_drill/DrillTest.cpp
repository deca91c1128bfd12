// A row of a synthetic EST03 preview opens its labels: driven through the
// mouse and the keys on groupings 0, 2, 4, 5 and 14, the second preview
// lists the boxes the analytic report lists under that row (both read back
// from their pages), prints the row's boxes and weight, and the row's keys
// reach the database only as bound parameters, quotes and all. On the
// embedded plant and on its twin on the test server (skipped without one).
//
//   box  product                          kg     chamber  address  produced
//   601  1001 Picanha 'Exportação' "A"    10.5   5        Rua A 01 hoje-5
//   602  1001                             11.25  5        Rua A 01 hoje-5
//   603  1001                              9.75  5        none     hoje-5
//   604  1001                             12     5        Rua A 02 hoje-5
//   611  1002 Picanha Congelada            8     none     none     hoje-3
//   612  1002                              7.5   none     none     hoje-3
//   621  2001 Costela Suína               20     5        none     hoje-5
//
// The row opened is product 1001's: 4 boxes, 43,500 kg, in every grouping.
// From its preview, Exportar writes those boxes to a workbook and the
// preview's report to PDF.
#include "PanelFixture.h"
#include "PlantBackends.h"
#include "XlsxReader.h"

#include "forms/F_Preview.h"
#include "forms/F_RelatorioExportar.h"
#include "forms/NumEdit.h"
#include "forms/preview/PageViewer.h"
#include "platform/db/FormatSettings.h"
#include "platform/db/Variant.h"
#include "platform/report/PageModel.h"
#include "platform/report/ScreenDevice.h"
#include "plantdb/oracle/SessionState.h"
#include "reports/est03/F_REstoqueGeral_PainelControles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

using novra::forms::TF_Preview;
using novra::est03::TF_REstoqueGeral;

const double kDiaFixo = novra::db::encodeDate(2026, 12, 16);
const QString kDescricao = QStringLiteral("Picanha 'Exportação' \"A\"; --");
// What every layout prints of it, however narrow its column.
const QString kMarca = QStringLiteral("Picanha 'Export");
const QStringList kCaixasDaLinha = {"601", "602", "603", "604"};

struct Caixa {
    int numero;
    int produto;
    double peso;
    int camara;       // ID_CAMARA, 0: none
    int endereco;     // ID_ENDERECO_ALMOXARIFADO, 0: none
    double producao;
};

// The texts of a page in reading order.
QStringList textos(const novra::report::Page &page, const QRectF &within = {})
{
    std::vector<const novra::report::TextItem *> items;
    for (const auto &item : page.items)
        if (const auto *t = std::get_if<novra::report::TextItem>(&item))
            if (within.isNull() || within.contains(t->rect.center()))
                items.push_back(t);
    std::stable_sort(items.begin(), items.end(), [](auto *a, auto *b) {
        return std::abs(a->rect.top() - b->rect.top()) > 0.5 ? a->rect.top() < b->rect.top() : a->rect.left() < b->rect.left();
    });
    QStringList out;
    for (auto *t : items)
        out << t->text;
    return out;
}

QStringList todosOsTextos(const novra::report::ScreenDevice &device)
{
    QStringList out;
    for (int i = 0; i < device.pageCount(); ++i)
        out << textos(device.page(i));
    return out;
}

// Boxes listed under the row of the product described by `descricao`:
// from that row's text to the next product's.
QStringList caixasSob(const QStringList &texts, const QString &descricao, const QStringList &outros)
{
    static const QRegularExpression caixa(QStringLiteral("^6[0-9]{2}$"));
    QStringList out;
    bool dentro = false;
    for (const QString &t : texts) {
        if (t.contains(descricao))
            dentro = true;
        else if (std::any_of(outros.begin(), outros.end(), [&](const QString &o) { return t.contains(o); }))
            dentro = false;
        else if (dentro && caixa.match(t).hasMatch())
            out << t;
    }
    out.sort();
    return out;
}

struct Aberta {
    QString titulo;
    QStringList textos;
    bool fechou = false;          // Esc closed it
};

using novra_test::Backend;

class Est03Drill : public est03_panel::PanelFixture, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        NOVRA_SKIP_WITHOUT_SERVER(GetParam());
        // The server's clock cannot be set: there the dates follow today.
        const QDate hoje = QDate::currentDate();
        const double dia = GetParam() == Backend::Server ? novra::db::encodeDate(hoje.year(), hoje.month(), hoje.day())
                                                         : kDiaFixo;
        novra::plantdb::setServerClockFixed(plant(), kDiaFixo + 10.0 / 24);
        exec(QStringLiteral("UPDATE NOVRA_VEN.PRODUTO SET DESCRICAO = 'Picanha ''Exportação'' \"A\"; --' "
                            "WHERE SEQUENCIAL_PRODUTO = 1"));
        const Caixa caixas[] = {
            {601, 1, 10.5, 1, 31, dia - 5}, {602, 1, 11.25, 1, 31, dia - 5}, {603, 1, 9.75, 1, 0, dia - 5},
            {604, 1, 12, 1, 32, dia - 5},   {611, 2, 8, 0, 0, dia - 3},      {612, 2, 7.5, 0, 0, dia - 3},
            {621, 3, 20, 1, 0, dia - 5},
        };
        for (const Caixa &c : caixas)
            exec(QStringLiteral("INSERT INTO NOVRA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, TIPO, SEQUENCIAL_PRODUTO, "
                                "CODIGO_ALMOXARIFADO, PESO, QUANTIDADE, DATA_PRODUCAO, DATA_ETIQUETA, DATA_VALIDADE, "
                                "CODIGO_SIF, BLOQUEADO, CANCELADO, EXPEDIDO, LIBERADO_ENTRADA, LIBERADO_SAIDA, NUMERO_CAIXA, "
                                "ID_TIPO_CONSERVACAO, ESPECIE_MOVIMENTO, ID_CAMARA, ID_ENDERECO_ALMOXARIFADO) VALUES "
                                "(%1, 'E', %2, 11, %3, 1, %4, %4, %5, 100, 0, 0, 0, 1, 0, %1, 1, 'PRD', %6, %7)")
                     .arg(c.numero)
                     .arg(c.produto)
                     .arg(c.peso)
                     .arg(c.producao, 0, 'f', 6)
                     .arg(c.producao + 30, 0, 'f', 6)
                     .arg(c.camara ? QString::number(c.camara) : QStringLiteral("NULL"))
                     .arg(c.endereco ? QString::number(c.endereco) : QStringLiteral("NULL")));
        if (GetParam() == Backend::Server)
            moveToServer();
    }

    TF_REstoqueGeral &form()
    {
        TF_REstoqueGeral &f = openForm();
        focusOn(f.MemoSIF);
        return f;
    }

    // Runs the report to a preview and `corpo` in it once it is generated;
    // the preview is closed afterwards whatever happened.
    void visualiza(TF_REstoqueGeral &f, const std::function<void(TF_Preview &)> &corpo)
    {
        bool viu = false;
        QPointer<QTimer> t = whenModal(nullptr, [&](QWidget *w) {
            auto *p = qobject_cast<TF_Preview *>(w);
            viu = p != nullptr;
            if (p && QTest::qWaitFor([&] { return p->Executed && p->screenDevice() && !p->screenDevice()->running(); }, 60000))
                corpo(*p);
            else
                ADD_FAILURE() << "no preview, or it did not finish";
            if (w->isVisible())
                w->close();
        });
        f.B_Visualiza->click();
        settle();
        delete t.data();
        EXPECT_TRUE(viu);
        EXPECT_TRUE(errors_.isEmpty()) << qPrintable(errors_.join('\n'));
    }

    // Opens a row with `abre` (a double-click, keys...) and reads the second
    // preview, then closes it with Esc.
    // `naSegunda` runs in it before Esc.
    Aberta abreLinha(TF_Preview &sintetico, const std::function<void()> &abre,
                     const std::function<void(TF_Preview &)> &naSegunda = {})
    {
        Aberta a;
        QTimer espera;
        espera.setInterval(10);
        QObject::connect(&espera, &QTimer::timeout, [&] {
            auto *p = qobject_cast<TF_Preview *>(QApplication::activeModalWidget());
            if (!p || p == &sintetico || !p->isVisible() || !p->Executed)
                return;
            espera.stop();
            if (!QTest::qWaitFor([&] { return !p->screenDevice()->running(); }, 60000))
                ADD_FAILURE() << "the second preview did not finish";
            a.titulo = p->windowTitle();
            a.textos = todosOsTextos(*p->screenDevice());
            EXPECT_EQ(p->parent(), &sintetico);
            EXPECT_TRUE(QTest::qWaitFor([&] { return p->isActiveWindow(); }, 10000));
            if (naSegunda) {
                naSegunda(*p);
                p->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(p));
            }
            QTest::keyClick(p->NumEdit1, Qt::Key_Escape);
            a.fechou = !p->isVisible();
            if (p->isVisible())
                p->close();
        });
        espera.start();
        abre();
        espera.stop();
        return a;
    }
};

// The row of product 1001 on the shown page, by the values its link
// carries (the product layout prints the product in the group's header);
// -1 when none.
int linhaDoProduto(TF_Preview &p)
{
    const novra::report::Page &page = p.screenDevice()->page(p.ppViewer1->absolutePageNo() - 1);
    for (size_t i = 0; i < page.links.size(); ++i)
        for (const novra::db::Variant &v : page.links[i].keys)
            if (v.toString() == kDescricao)
                return int(i);
    return -1;
}

QPoint naTela(TF_Preview &p, const QRectF &mm)
{
    p.ppViewer1->ensureVisible(mm);
    const QRect page = p.ppViewer1->pageRect();
    const double ppm = p.ppViewer1->pixelsPerMm();
    return QPoint(int(page.left() + mm.center().x() * ppm), int(page.top() + mm.center().y() * ppm));
}

std::vector<QString> g_statements;

int guardaComando(unsigned, void *, void *, void *sql)
{
    g_statements.emplace_back(QString::fromUtf8(static_cast<const char *>(sql)));
    return 0;
}

// The statements sent to the database while it lives: SQLite's trace, or on
// the server libpq's trace of the messages that carry a statement's text
// (Parse, Query), not of those that carry the values bound (Bind).
class Comandos {
public:
    Comandos(sqlite3 *plant, PGconn *server) : plant_(plant), server_(server)
    {
        g_statements.clear();
        if (server_) {
            trace_ = std::tmpfile();
            PQtrace(server_, trace_);
            PQsetTraceFlags(server_, PQTRACE_SUPPRESS_TIMESTAMPS);
        } else {
            sqlite3_trace_v2(plant_, SQLITE_TRACE_STMT, guardaComando, nullptr);
        }
    }
    ~Comandos() { para(); }
    std::vector<QString> textos()
    {
        para();
        return g_statements;
    }

private:
    void para()
    {
        if (!server_) {
            sqlite3_trace_v2(plant_, 0, nullptr, nullptr);
            return;
        }
        if (!trace_)
            return;
        PQuntrace(server_);
        std::rewind(trace_);
        QFile f;
        f.open(trace_, QIODevice::ReadOnly);
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QList<QByteArray> parts = line.split('\t');
            if (parts.size() > 3 && parts[0] == "F" && (parts[2] == "Parse" || parts[2] == "Query"))
                g_statements.emplace_back(QString::fromUtf8(parts.mid(3).join('\t')));
        }
        f.close();
        std::fclose(trace_);
        trace_ = nullptr;
    }
    sqlite3 *plant_;
    PGconn *server_;
    std::FILE *trace_ = nullptr;
};

TEST_P(Est03Drill, ARowOpensTheLabelsTheAnalyticReportListsForIt)
{
    struct Caso {
        int quebra;
        bool separa;            // "Não Endereçadas" / "Endereçadas"
        bool teclado;           // chosen with the arrow keys and opened with Enter
    };
    const Caso casos[] = {{0, false, false}, {0, true, true}, {2, false, true}, {4, false, false}, {5, false, false},
                          {14, false, true}};
    TF_REstoqueGeral &f = form();
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("quebra %1%2").arg(c.quebra).arg(c.separa ? " endereçadas" : "").toStdString());
        f.cmbQuebra->setCurrentIndex(c.quebra);
        f.chkAgruparEnderecadas->setChecked(c.separa);
        const QStringList outros = {QStringLiteral("Picanha Congelada"), QStringLiteral("Costela Suína")};

        // The analytic report, read back from its preview.
        f.rgTipoRelatorio->setItemIndex(0);
        QStringList analitico;
        visualiza(f, [&](TF_Preview &p) {
            EXPECT_FALSE(p.ppViewer1->linksEnabled());
            analitico = todosOsTextos(*p.screenDevice());
        });
        const QStringList listadas = caixasSob(analitico, kMarca, outros);
        EXPECT_EQ(listadas, kCaixasDaLinha);

        f.rgTipoRelatorio->setItemIndex(1);
        visualiza(f, [&](TF_Preview &p) {
            ASSERT_TRUE(p.ppViewer1->linksEnabled());
            const int linha = linhaDoProduto(p);
            ASSERT_GE(linha, 0) << qPrintable(todosOsTextos(*p.screenDevice()).join('|')) << " links "
                                << p.screenDevice()->page(0).links.size();
            const novra::report::Page &page = p.screenDevice()->page(0);
            const QStringList daLinha = textos(page, page.links[size_t(linha)].rect);
            EXPECT_TRUE(daLinha.contains(QStringLiteral("43,500"))) << qPrintable(daLinha.join('|'));
            EXPECT_TRUE(daLinha.contains(QStringLiteral("4"))) << qPrintable(daLinha.join('|'));
            const QPoint onde = naTela(p, page.links[size_t(linha)].rect);
            const int scrolled = p.ppViewer1->verticalScrollBar()->value();

            Comandos comandos(plant(), serverConnection());
            const Aberta a = abreLinha(p, [&] {
                if (c.teclado) {
                    for (int i = 0; i <= linha; ++i)
                        QTest::keyClick(p.NumEdit1, Qt::Key_Down);
                    ASSERT_EQ(p.ppViewer1->chosenLink(), linha);
                    QTest::keyClick(p.NumEdit1, Qt::Key_Return);
                } else {
                    QTest::mouseDClick(p.ppViewer1->viewport(), Qt::LeftButton, {}, onde);
                }
            });
            const std::vector<QString> enviados = comandos.textos();
            EXPECT_TRUE(a.fechou);
            EXPECT_TRUE(a.titulo.contains(kDescricao)) << qPrintable(a.titulo);
            // The same boxes as the analytic report lists for the row, and
            // the row's weight.
            EXPECT_EQ(caixasSob(a.textos, kMarca, outros), listadas) << qPrintable(a.textos.join('|'));
            EXPECT_TRUE(a.textos.contains(QStringLiteral("43,500"))) << qPrintable(a.textos.join('|'));
            EXPECT_FALSE(std::any_of(a.textos.begin(), a.textos.end(),
                                     [&](const QString &t) { return outros.contains(t) || t.contains(outros[0]); }));
            if (c.separa) {
                EXPECT_TRUE(a.textos.contains(QStringLiteral("Não Endereçadas")));
                EXPECT_TRUE(a.textos.contains(QStringLiteral("Endereçadas")));
            }
            // The row's values went as parameters: no statement carries them.
            ASSERT_FALSE(enviados.empty());
            for (const QString &s : enviados)
                EXPECT_FALSE(s.contains(QStringLiteral("Exportação"))) << qPrintable(s);
            // Back on the synthetic preview, as it was.
            EXPECT_TRUE(p.isVisible());
            EXPECT_EQ(p.ppViewer1->absolutePageNo(), 1);
            if (!c.teclado) {
                EXPECT_EQ(p.ppViewer1->verticalScrollBar()->value(), scrolled);
            }
        });
    }
}

} // namespace

namespace {

using novra::forms::TF_RelatorioExportar;

// What the export dialog wrote from the second preview, and the preview's
// pages before and after.
struct Exportado {
    bool dialogo = false;
    QStringList antes, depois;
};

// Exportar in the second preview, then in the dialog: the workbook to
// base.xlsx and the report to base.pdf, then Esc. The fixture answers the
// boxes (no to opening the workbook); a dialog left open is closed, so the
// test fails instead of hanging.
Exportado exporta(TF_Preview &p, const QString &base)
{
    Exportado e;
    e.antes = todosOsTextos(*p.screenDevice());
    QTimer dirige;
    dirige.setInterval(10);
    QObject::connect(&dirige, &QTimer::timeout, [&] {
        auto *d = qobject_cast<TF_RelatorioExportar *>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        dirige.stop();
        e.dialogo = true;
        const auto salva = [d](const QString &formato, const QString &caminho) {
            d->cxComboFormaExportar->setCurrentIndex(d->cxComboFormaExportar->findText(formato));
            d->caminho->setText(caminho);
            d->B_Localiza->click();
        };
        salva(QStringLiteral("Excel"), base + QStringLiteral(".xlsx"));
        salva(QStringLiteral("PDF"), base);
        // Nothing but a window manager gives the activation back after a box.
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        QTest::keyClick(d, Qt::Key_Escape);
        if (d->isVisible()) {
            ADD_FAILURE() << "Esc left the export dialog open";
            d->reject();
        }
    });
    dirige.start();
    if (p.B_Exportar)
        QTest::mouseClick(p.B_Exportar, Qt::LeftButton);
    else
        ADD_FAILURE() << "the second preview has no Exportar button";
    dirige.stop();
    e.depois = todosOsTextos(*p.screenDevice());
    return e;
}

QString textoDoPdf(const QString &arquivo)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0)
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// The NUMERO_CAIXA column of the workbook's data sheet, sorted; the
// header row is checked to be there.
QStringList caixasDaPlanilha(const XlsxBook &book, int &linhas)
{
    linhas = -1;
    if (!book.error.isEmpty() || book.sheets.empty())
        return {};
    const XlsxSheet &folha = book.sheets.front();
    const int coluna = folha.column(QStringLiteral("NUMERO_CAIXA"));
    if (coluna < 0)
        return {};
    linhas = folha.rowCount() - 1;
    QStringList caixas;
    for (int r = 1; r < folha.rowCount(); ++r) {
        const XlsxCell c = folha.cell(r, coluna);
        caixas << (c.type == QLatin1String("n") ? QString::number(qint64(c.value.toDouble())) : c.value.toString());
    }
    caixas.sort();
    return caixas;
}

} // namespace

// Exportar in a row's preview writes every label of the row to the
// workbook, in one sheet even when the report splits them into "Não
// Endereçadas" and "Endereçadas", and the labels' report to PDF; the
// preview keeps its pages.
TEST_P(Est03Drill, TheRowsPreviewExportsItsLabelsAndItsReport)
{
    struct Caso {
        int quebra;
        bool separa;
    };
    const Caso casos[] = {{0, false}, {0, true}, {5, false}, {14, false}};
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const bool lePdf = !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
    TF_REstoqueGeral &f = form();
    for (const Caso &c : casos) {
        const QString nome = QStringLiteral("quebra %1%2").arg(c.quebra).arg(c.separa ? " endereçadas" : "");
        SCOPED_TRACE(nome.toStdString());
        f.cmbQuebra->setCurrentIndex(c.quebra);
        f.chkAgruparEnderecadas->setChecked(c.separa);
        const QStringList outros = {QStringLiteral("Picanha Congelada"), QStringLiteral("Costela Suína")};

        f.rgTipoRelatorio->setItemIndex(0);
        QStringList listadas;
        visualiza(f, [&](TF_Preview &p) { listadas = caixasSob(todosOsTextos(*p.screenDevice()), kMarca, outros); });
        ASSERT_EQ(listadas, kCaixasDaLinha);

        const QString base = pasta.filePath(nome);
        Exportado e;
        QStringList daSegunda;
        std::vector<QString> enviados;
        messages_.clear();
        f.rgTipoRelatorio->setItemIndex(1);
        visualiza(f, [&](TF_Preview &p) {
            const int linha = linhaDoProduto(p);
            ASSERT_GE(linha, 0);
            const QPoint onde = naTela(p, p.screenDevice()->page(0).links[size_t(linha)].rect);
            Comandos comandos(plant(), serverConnection());
            // Esc still closes it afterwards.
            const Aberta a = abreLinha(
                p, [&] { QTest::mouseDClick(p.ppViewer1->viewport(), Qt::LeftButton, {}, onde); },
                [&](TF_Preview &segunda) {
                    daSegunda = caixasSob(todosOsTextos(*segunda.screenDevice()), kMarca, outros);
                    e = exporta(segunda, base);
                    EXPECT_TRUE(segunda.isVisible());
                    EXPECT_TRUE(segunda.screenDevice()->finishedNormally());
                });
            enviados = comandos.textos();
            EXPECT_TRUE(a.fechou);
        });
        ASSERT_TRUE(e.dialogo) << "Exportar opened no export dialog";
        EXPECT_EQ(daSegunda.join(' '), listadas.join(' '));
        // Printing the same report to PDF left the preview's pages as they were.
        EXPECT_FALSE(e.antes.isEmpty());
        EXPECT_EQ(e.depois, e.antes);
        QStringList caixas;
        for (const est03_panel::Message &m : messages_)
            caixas << m.text;
        EXPECT_TRUE(caixas.contains(QStringLiteral("Relatório exportado com sucesso"))) << qPrintable(caixas.join('|'));
        // The row's values reached the export's statements as parameters too.
        EXPECT_FALSE(enviados.empty());
        for (const QString &s : enviados)
            EXPECT_FALSE(s.contains(QStringLiteral("Exportação"))) << qPrintable(s);

        int linhas = 0;
        const XlsxBook book = readXlsx(base + QStringLiteral(".xlsx"));
        ASSERT_TRUE(book.error.isEmpty()) << qPrintable(book.error);
        EXPECT_EQ(caixasDaPlanilha(book, linhas).join(' '), listadas.join(' '));
        EXPECT_EQ(linhas, listadas.size());

        ASSERT_TRUE(QFile::exists(base + QStringLiteral(".pdf")));
        if (lePdf) {
            const QString texto = textoDoPdf(base + QStringLiteral(".pdf"));
            EXPECT_TRUE(texto.contains(kMarca)) << qPrintable(texto);
            for (const QString &caixa : listadas)
                EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(caixa)))) << qPrintable(caixa);
            EXPECT_FALSE(texto.contains(QRegularExpression(QStringLiteral("\\b61[12]\\b")))) << qPrintable(texto);
        }
    }
    if (!lePdf)
        GTEST_SKIP() << "pdftotext not found: the PDFs were written but their text was not read";
}

INSTANTIATE_TEST_SUITE_P(Backends, Est03Drill, ::testing::Values(Backend::Embedded, Backend::Server), novra_test::backendName);
