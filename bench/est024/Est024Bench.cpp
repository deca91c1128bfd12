// EST024 to PDF through the host program, next to its statements alone, over
// one day, one month and one year of slaughter of a large demo plant.
//
//   bench_est024 [labels] [plant file] [host program]
//
// The plant file (default /tmp/novra-est024-bench-<labels>.db) is created
// when missing and reused otherwise. The ranges end on the last regular
// slaughter date before the showcase dates; they start no earlier than the
// plant's first slaughter date. Both base dates are the last day of history,
// so every movement of the range counts.
#include "plantdb/PlantDb.h"
#include "plantdb/demo/DemoCalendar.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <set>
#include <sqlite3.h>
#include <stdexcept>
#include <utility>

namespace {

namespace demo = novra::plantdb::demo;
using novra::db::Query;

// Reads the statement's SQL text from the source tree at build-time path NOVRA_SOURCE_DIR, so
// "Q_Resumo" reads src/reports/est024/sql/Q_Resumo.sql; an unreadable file throws, which main
// reports and turns into exit status 1.
QString statement(const char *name)
{
    QFile f(QStringLiteral(NOVRA_SOURCE_DIR "/src/reports/est024/sql/") + QLatin1String(name) + QStringLiteral(".sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + f.fileName().toStdString());
    return QString::fromUtf8(f.readAll());
}

// Returns the first column of the first row as a double, or 0 when the statement fails to prepare
// or yields no row; a MAX over no rows gives NULL, which also reads as 0.
double scalar(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *stmt = nullptr;
    double v = 0;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        v = sqlite3_column_double(stmt, 0);
    // Runs on every path, including a failed prepare that leaves stmt null.
    sqlite3_finalize(stmt);
    return v;
}

// Day numbers count from 30/12/1899, so day 2 is 01/01/1900; the cast truncates any time of day,
// so 45000.75 gives the same date as 45000.
QDate dateOf(double day) { return QDate(1899, 12, 30).addDays(qint64(day)); }
// The dd/MM/yyyy text is what the host program's date fields receive through --set.
QString text(double day) { return dateOf(day).toString(QStringLiteral("dd/MM/yyyy")); }

// first and last are inclusive day numbers.
struct Range {
    const char *name;
    double first, last;
};

// Seconds per statement and rows read; recepcao and recepcaoRows are sums over every date group,
// and groups counts those openings.
struct StatementTimes {
    double relatorio = 0, resumo = 0, resumoRecepcao = 0, recepcao = 0;
    int relatorioRows = 0, resumoRows = 0, resumoRecepcaoRows = 0, recepcaoRows = 0, groups = 0;
    double total() const { return relatorio + resumo + resumoRecepcao + recepcao; }
};

// Closing first makes each call execute the statement again instead of keeping an open result; the
// close is inside the timed span.
double timedOpen(Query &q)
{
    QElapsedTimer t;
    t.start();
    q.close();
    q.open();
    return t.nsecsElapsed() / 1e9;
}

// The statements as the form runs them (company split on, every line): the
// main one, the summary, the reception summary, then the per-date reception
// list once for each date group the report prints.
StatementTimes runStatements(const Range &r, double base)
{
    StatementTimes out;
    Query rel, res, rec, resRec;
    rel.setSqlText(statement("Q_Relatorio"));
    res.setSqlText(statement("Q_Resumo"));
    rec.setSqlText(statement("Q_RecepcaoCompra"));
    resRec.setSqlText(statement("Q_ResumoRecepcaoCompra"));
    // The main statement and the summary take the same five parameters; ID_LINHA_PRODUCAO 0 is
    // passed to both.
    for (Query *q : {&rel, &res}) {
        q->paramByName(QStringLiteral("ID_LINHA_PRODUCAO")).setAsFloat(0);
        q->paramByName(QStringLiteral("DATA_BASE")).setAsDateTime(base);
        q->paramByName(QStringLiteral("DATA_BASE_CONSUMO")).setAsDateTime(base);
        q->paramByName(QStringLiteral("DATA_INICIAL")).setAsDateTime(r.first);
        q->paramByName(QStringLiteral("DATA_FINAL")).setAsDateTime(r.last);
    }
    // Only the main statement takes the company split.
    rel.paramByName(QStringLiteral("quebraEmpresa")).setAsFloat(1);
    out.relatorio = timedOpen(rel);
    out.relatorioRows = rel.recordCount();
    out.resumo = timedOpen(res);
    out.resumoRows = res.recordCount();

    // Moves to the first row so the reception summary gets that row's company; with no rows it
    // gets 0.
    rel.first();
    resRec.paramByName(QStringLiteral("DATA_BASE_CONSUMO")).setAsDateTime(base);
    resRec.paramByName(QStringLiteral("DATA_INICIAL")).setAsDateTime(r.first);
    resRec.paramByName(QStringLiteral("DATA_FINAL")).setAsDateTime(r.last);
    resRec.paramByName(QStringLiteral("CODIGO_EMPRESA"))
        .setAsFloat(rel.recordCount() > 0 ? rel.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat() : 0);
    out.resumoRecepcao = timedOpen(resRec);
    out.resumoRecepcaoRows = resRec.recordCount();

    // date groups in row order: a group ends where the date changes
    std::vector<std::pair<double, double>> groups;
    // Groups are runs of equal consecutive dates, not distinct dates: dates 5, 5, 6, 5 make three
    // groups, (5, company of row 2), (6, company of row 3) and (5, company of row 4).
    for (rel.first(); !rel.eof(); rel.next()) {
        const double data = rel.fieldByName(QStringLiteral("DATA_ABATE")).asDateTime();
        const double empresa = rel.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat();
        if (groups.empty() || groups.back().first != data)
            groups.emplace_back(data, empresa);
        else
            groups.back().second = empresa;   // the footer reads the group's last row
    }
    out.groups = int(groups.size());
    // Each group opens the reception list with its date as both start and end.
    for (const auto &[data, empresa] : groups) {
        rec.paramByName(QStringLiteral("data_inicial")).setAsDateTime(data);
        rec.paramByName(QStringLiteral("data_final")).setAsDateTime(data);
        rec.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa);
        rec.paramByName(QStringLiteral("data_base_consumo")).setAsDateTime(base);
        out.recepcao += timedOpen(rec);
        out.recepcaoRows += rec.recordCount();
    }
    return out;
}

struct HostTime {
    double seconds = 0;
    int exitCode = -1;
    qint64 pdfBytes = 0;
};

HostTime runHost(const QString &host, const QString &plant, const QString &pdf, const QStringList &sets)
{
    // The batch run fills the form's fields with each --set value, presses B_Imprime and writes
    // the PDF to the given path.
    QStringList args = {"--db", plant, "--batch", "est024"};
    for (const QString &s : sets)
        args << "--set" << s;
    args << "--click" << "B_Imprime" << "--pdf" << pdf;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the host program run without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(host, args);
    HostTime out;
    // No timeout; when the process cannot start or fails to finish, the result keeps 0 seconds and
    // exit code -1.
    if (!p.waitForFinished(-1)) {
        std::fprintf(stderr, "host did not run: %s\n", qPrintable(p.errorString()));
        return out;
    }
    out.seconds = t.nsecsElapsed() / 1e9;
    // A crash reports -1 as well, so -1 means either no run or an abnormal end.
    out.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // A missing PDF gives size 0.
    out.pdfBytes = QFileInfo(pdf).size();
    return out;
}

QStringList datesFor(const Range &r, double base)
{
    // Both base dates get the same day, and chkSIF is set on for every range.
    return {QStringLiteral("edtDataInicial=") + text(r.first), QStringLiteral("edtDataFinal=") + text(r.last),
            QStringLiteral("edtDataBase=") + text(base), QStringLiteral("edtDataBaseConsumo=") + text(base),
            QStringLiteral("chkSIF=1")};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A non-numeric label count becomes 0 through atoi.
    const int labels = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const QString plant = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                   : QStringLiteral("/tmp/novra-est024-bench-%1.db").arg(labels);
    const QString host = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral(NOVRA_HOST_PATH);
    QTemporaryDir out;
    // Checked before the plant is opened, so a missing host program never triggers a plant
    // generation.
    if (!out.isValid() || !QFileInfo(host).isExecutable()) {
        std::fprintf(stderr, "need a temporary directory and the host program %s\n", qPrintable(host));
        return 1;
    }
    try {
        const bool existed = QFileInfo::exists(plant);
        QElapsedTimer t;
        t.start();
        sqlite3 *db = novra::plantdb::openPlant(plant, true, {labels, 7});
        std::printf("plant %s: %s in %.1f s, %.0f labels, %.1f MiB\n", qPrintable(plant),
                    existed ? "reused" : "created", t.nsecsElapsed() / 1e9,
                    scalar(db, "SELECT COUNT(*) FROM \"NOVRA_PCP.LOTE_ENTRADA\""), QFileInfo(plant).size() / 1048576.0);

        // the last regular slaughter date before the showcase, and the first one
        const double showcase = demo::dayNumber(demo::showcaseDay());
        // The showcase day number goes into the SQL as text; only strictly earlier slaughter dates
        // count.
        const QByteArray lastSql = "SELECT MAX(DATA_ABATE) FROM \"NOVRA_PEC.REGISTRO_ABATE\" WHERE DATA_ABATE < "
                                   + QByteArray::number(showcase);
        // floor drops any time of day from the stored date.
        const double last = std::floor(scalar(db, lastSql.constData()));
        const double first = std::floor(scalar(db, "SELECT MIN(DATA_ABATE) FROM \"NOVRA_PEC.REGISTRO_ABATE\""));
        const double base = demo::dayNumber(demo::lastDay());
        // One month spans 31 days (last - 30 to last) and one year 365, each clamped to the first
        // slaughter date: with last 45000 and first 44990, the month range runs 44990 to 45000.
        const Range ranges[] = {
            {"one day", last, last},
            {"one month", std::max(first, last - 30), last},
            {"one year", std::max(first, last - 364), last},
        };
        std::printf("slaughter dates in the plant: %s to %s; base dates %s\n", qPrintable(text(first)),
                    qPrintable(text(last)), qPrintable(text(base)));

        novra::plantdb::login(db, QStringLiteral("NOVRA"));
        novra::db::Database database(QStringLiteral("Data_Base"));
        database.attach(db);

        // what a run costs before any statement: start-up, hand-over, form, a refused filter
        const HostTime fixed = runHost(host, plant, out.filePath(QStringLiteral("none.pdf")), {QStringLiteral("edtDataInicial=")});
        std::printf("host start-up to a refused run (exit %d): %.2f s\n\n", fixed.exitCode, fixed.seconds);

        std::printf("%-10s %-25s %6s %7s | %9s %8s %9s %9s %9s | %9s %9s %5s\n", "range", "dates", "groups", "rows",
                    "Relatorio", "Resumo", "ResRecep", "Recep*n", "stmts", "host PDF", "PDF KiB", "exit");
        for (size_t i = 0; i < std::size(ranges); ++i) {
            const Range &r = ranges[i];
            // statements before and after the host run; the faster pass counts, so
            // neither side is charged for a cold page cache alone
            const StatementTimes before = runStatements(r, base);
            const HostTime h = runHost(host, plant, out.filePath(QStringLiteral("est024-%1.pdf").arg(i)), datesFor(r, base));
            const StatementTimes after = runStatements(r, base);
            // The whole faster pass is kept, not the faster time per statement, so the row counts
            // and times printed all come from the same pass.
            const StatementTimes &s = before.total() <= after.total() ? before : after;
            std::printf("%-10s %-25s %6d %7d | %8.2fs %7.2fs %8.2fs %8.2fs %8.2fs | %8.2fs %9.0f %5d\n", r.name,
                        qPrintable(text(r.first) + QStringLiteral(" - ") + text(r.last)), s.groups, s.relatorioRows,
                        s.relatorio, s.resumo, s.resumoRecepcao, s.recepcao, s.total(), h.seconds, h.pdfBytes / 1024.0,
                        h.exitCode);
            // Flushing shows each range's row before the next, longer range starts.
            std::fflush(stdout);
        }
        std::printf("\nRecep*n: the per-date reception list, run once per printed date group.\n");
        // Detaches the component before the connection it uses is closed.
        database.detach();
        sqlite3_close(db);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_est024: %s\n", e.what());
        return 1;
    }
    return 0;
}
