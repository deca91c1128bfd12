// Export of a query to xlsx: rows x 10 columns (numbers, integers, dates,
// texts) written by the typed export (exportar_excel2's workbook) and by the
// export that reads each text (exportar_excel), at a tenth of the rows and at
// all of them, each in a process of its own. Prints the time and the peak
// memory above what the process held before the export (the query's rows
// are in memory already), so a writer whose memory grew with the rows would
// show it.
//
//   export_bench [rows]   (default 100000)
#include "PeakMemory.h"
#include "forms/F_Print_Form5.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <sqlite3.h>

namespace {

using novra::bench::peakKb;
using novra::bench::resetPeak;
using novra::bench::statusKb;

void fill(sqlite3 *db, int rows)
{
    sqlite3_exec(db,
                 "CREATE TABLE ITEM(ID INTEGER, CODIGO VARCHAR2(10), DESCRICAO VARCHAR2(60), PESO NUMBER(12,3),"
                 " CAIXAS NUMBER(5), DATA_PRODUCAO DATE, VALOR NUMBER(14,2), LOTE VARCHAR2(20), CAMARA NUMBER(5),"
                 " OBSERVACAO VARCHAR2(80));"
                 "BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO ITEM VALUES (?,?,?,?,?,?,?,?,?,?)", -1, &st, nullptr);
    for (int i = 0; i < rows; ++i) {
        const QByteArray codigo = "00" + QByteArray::number(1000 + i % 5000);
        const QByteArray descricao = "Traseiro especial resfriado " + QByteArray::number(i % 997);
        const QByteArray lote = "L" + QByteArray::number(20260000 + i % 365);
        sqlite3_bind_int(st, 1, i + 1);
        sqlite3_bind_text(st, 2, codigo.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, descricao.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 4, 10.0 + (i % 9000) / 8.0);
        sqlite3_bind_int(st, 5, 1 + i % 40);
        sqlite3_bind_double(st, 6, 46000 + i % 400 + (i % 24) / 24.0);
        sqlite3_bind_double(st, 7, (i % 100000) / 100.0);
        sqlite3_bind_text(st, 8, lote.constData(), -1, SQLITE_TRANSIENT);
        if (i % 10 == 0)
            sqlite3_bind_null(st, 9);
        else
            sqlite3_bind_int(st, 9, i % 30);
        sqlite3_bind_text(st, 10, i % 3 ? "" : "conferido na expedição", -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
}

// A form whose main query is the one measured: its published export is
// exportar_excel2's workbook without the question.
class MainQueryForm : public novra::forms::TF_Print_Form5 {
public:
    explicit MainQueryForm(novra::db::Query &q) : q_(q) {}
    novra::db::Query *consultaPrincipal() override { return &q_; }

private:
    novra::db::Query &q_;
};

// One export in a process of its own, so that memory freed by an earlier
// one cannot hide this one's.
int measureOne(int rows, int kind)
{
    QTemporaryDir dir;
    sqlite3 *host = nullptr;
    sqlite3_open(":memory:", &host);
    fill(host, rows);
    novra::db::Database database(QStringLiteral("Data_Base"));
    database.attach(host);
    // exportar_excel's closing message is answered at once.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->accept();
    });
    answer.start(10);

    int status = 0;
    {
        novra::db::Query q;
        q.setSqlText(QStringLiteral("SELECT * FROM ITEM ORDER BY ID"));
        q.open();
        MainQueryForm form(q);
        const QString file = dir.filePath(QStringLiteral("export.xlsx"));
        const bool reset = resetPeak();
        const long before = statusKb("VmRSS:");
        QElapsedTimer t;
        t.start();
        QString error;
        if (kind == 0)
            error = form.exportarConsultaPrincipal(file);
        else
            form.exportar_excel(q, file, 0);
        const double ms = t.nsecsElapsed() / 1e6;
        const long peak = peakKb() - before;
        if (!QFileInfo::exists(file) && error.isEmpty())
            error = QStringLiteral("no file");
        std::printf("%9d  %-36s %9.0f %10ld%s %9lld  %ld%s\n", rows,
                    kind == 0 ? "typed by field (exportar_excel2)" : "read from the text (exportar_excel)", ms, peak,
                    reset ? "" : "*", QFileInfo(file).size() / 1024, before,
                    error.isEmpty() ? "" : qPrintable(QStringLiteral("  failed: ") + error));
        status = error.isEmpty() ? 0 : 1;
    }
    database.detach();
    sqlite3_close(host);
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("--one"))
        return measureOne(args.at(2).toInt(), args.at(3).toInt());

    const int rows = args.size() > 1 ? args.at(1).toInt() : 100000;
    std::printf("export of a query to xlsx, 10 columns; peak KB = memory above the resident size before the\n"
                "export, with the query's rows already held (* when the kernel would not reset the peak)\n");
    std::printf("%9s  %-36s %9s %10s %9s  %s\n", "rows", "export", "ms", "peak KB", "file KB", "resident KB before");
    std::fflush(stdout);
    int status = 0;
    for (const int n : {rows / 10, rows}) {
        for (const int kind : {0, 1}) {
            QProcess one;
            one.setProcessChannelMode(QProcess::ForwardedOutputChannel);
            one.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--one"), QString::number(n), QString::number(kind)});
            if (!one.waitForFinished(-1) || one.exitCode() != 0)
                status = 1;
        }
    }
    return status;
}
