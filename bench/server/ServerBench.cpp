// The report statements of EST024 and EST03 on the embedded plant database
// and on its copy on a PostgreSQL server, side by side, then several
// workstations running EST03's synthetic statements on the server at once.
//
//   bench_server <plant file> <server connection string> [sessions, default 8] [grouping, default 0]
//
// The plant file is an existing plant (bench_est03 makes one with a million
// labels in stock). When the server database holds no plant yet, the plant
// is copied there first. Workstations log in as NOVRA with the password in
// PGPASSWORD (libpq reads it), like the host.
#include "Est03BenchSupport.h"
#include "plantdb/PlantDb.h"
#include "plantdb/server/PlantServer.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>
#include <libpq-fe.h>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>
#include <vector>

namespace {

using novra::db::Database;
using novra::db::Query;
using est03_bench::bestOf;

QString est024Statement(const char *name)
{
    QFile f(QStringLiteral(NOVRA_SOURCE_DIR "/src/reports/est024/sql/") + QLatin1String(name) + QStringLiteral(".sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + f.fileName().toStdString());
    return QString::fromUtf8(f.readAll());
}

double scalar(const QString &sql)
{
    Query q;
    q.setSqlText(sql);
    q.open();
    return q.field(0).asFloat();
}

// Timings of one backend, by statement name, in milliseconds.
using Timings = std::vector<std::pair<QString, double>>;

Timings runStatements(int runs)
{
    Timings out;
    Query bare;
    bare.setSqlText(QLatin1String(est03_bench::kBareAggregate));
    out.emplace_back(QStringLiteral("bare aggregate"), bestOf(runs, [&] {
                         bare.close();
                         bare.open();
                     }));
    // The main statement as the synthetic report reads it (on a server, run
    // whole); grouping 0's and 14's (every label) also as the analytic report
    // reads it (spooled, its lists opening beside it).
    const auto mainStatement = [&](int g, int reportType, const QString &label) {
        est03_test::Est03Harness h;
        est03_bench::useGrouping(h, g, reportType);
        int rows = 0;
        const double ms = bestOf(runs, [&] { rows = est03_bench::readAll(h.openMain()); });
        out.emplace_back(label.arg(est03_test::Est03Harness::mainOf(g)).arg(g), ms);
    };
    for (int g = 0; g <= 15; ++g)
        mainStatement(g, 1, QStringLiteral("EST03 %1 (%2)"));
    mainStatement(0, 0, QStringLiteral("EST03 %1 (%2), analytic"));
    mainStatement(14, 0, QStringLiteral("EST03 %1 (%2), analytic"));

    // EST024 over its whole year of slaughter, company split on, every line,
    // read forward as the report reads it.
    const double last = std::floor(scalar(QStringLiteral("SELECT MAX(DATA_ABATE) FROM NOVRA_PEC.REGISTRO_ABATE")));
    const double first = last - 364;
    Query rel, res;
    rel.setSqlText(est024Statement("Q_Relatorio"));
    res.setSqlText(est024Statement("Q_Resumo"));
    for (Query *q : {&rel, &res}) {
        q->setForwardOnly(true);
        q->setStreaming(novra::db::Streaming::Spooled);
        q->paramByName(QStringLiteral("ID_LINHA_PRODUCAO")).setAsFloat(0);
        q->paramByName(QStringLiteral("DATA_BASE")).setAsDateTime(last + 30);
        q->paramByName(QStringLiteral("DATA_BASE_CONSUMO")).setAsDateTime(last + 30);
        q->paramByName(QStringLiteral("DATA_INICIAL")).setAsDateTime(first);
        q->paramByName(QStringLiteral("DATA_FINAL")).setAsDateTime(last);
    }
    rel.paramByName(QStringLiteral("quebraEmpresa")).setAsFloat(1);
    out.emplace_back(QStringLiteral("EST024 Q_Relatorio (year)"), bestOf(runs, [&] {
                         rel.close();
                         rel.open();
                         est03_bench::readAll(rel);
                     }));
    out.emplace_back(QStringLiteral("EST024 Q_Resumo (year)"), bestOf(runs, [&] {
                         res.close();
                         res.open();
                         est03_bench::readAll(res);
                     }));
    return out;
}

// What the module does on its own connection before the reports run.
void startSession()
{
    Query q;
    if (Database::byAlias(QStringLiteral("Data_Base"))->dialect() == novra::db::Dialect::Postgres) {
        q.setSqlText(QStringLiteral("SELECT NOVRA.INICIAR_SESSAO() FROM DUAL"));
        q.open();
        q.close();
    }
    q.setSqlText(QStringLiteral("BEGIN NOVRA.SET_NLS_PARAMETERS; NOVRA.PKG_NOVRA.SET_EMPRESA(1); END;"));
    q.execSql();
}

std::unique_ptr<Database> openServer(const QString &conninfo)
{
    auto db = std::make_unique<Database>(QStringLiteral("Data_Base"));
    db->setParams({QStringLiteral("SERVER NAME=") + conninfo, QStringLiteral("USER NAME=novra")});
    db->open();
    startSession();
    return db;
}

// One workstation of the concurrency pass: the synthetic report's main
// statement of one grouping, as a run of the report opens it.
int session(const QString &conninfo, int grouping)
{
    auto db = openServer(conninfo);
    QElapsedTimer t;
    t.start();
    est03_test::Est03Harness h;
    est03_bench::useGrouping(h, grouping, 1);
    est03_bench::readAll(h.openMain());
    std::printf("%.0f\n", t.nsecsElapsed() / 1e6);
    return 0;
}

void ensureServerPlant(const QString &plantFile, const QString &conninfo)
{
    PGconn *admin = novra::plantdb::server::connect(conninfo + QStringLiteral(" user=postgres"));
    PGresult *r = PQexec(admin, "SELECT to_regclass('novra_pcp.lote_entrada') IS NOT NULL");
    const bool present = PQresultStatus(r) == PGRES_TUPLES_OK && PQgetvalue(r, 0, 0)[0] == 't';
    PQclear(r);
    if (!present) {
        QElapsedTimer t;
        t.start();
        sqlite3 *from = novra::plantdb::openPlant(plantFile, false);
        novra::plantdb::server::createSchema(admin);
        novra::plantdb::server::copyPlant(from, admin);
        novra::plantdb::server::createLogins(admin, qEnvironmentVariable("PGPASSWORD"));
        sqlite3_close(from);
        std::printf("plant copied to the server in %.1f s\n", t.nsecsElapsed() / 1e9);
    }
    PQfinish(admin);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);   // figures show as they come
    const QStringList args = app.arguments();
    try {
        if (args.size() == 4 && args[1] == QLatin1String("--session"))
            return session(args[2], args[3].toInt());
        if (args.size() < 3) {
            std::fprintf(stderr, "usage: bench_server <plant file> <server connection string> [sessions] [grouping]\n");
            return 2;
        }
        const QString plantFile = args[1], conninfo = args[2];
        const int sessions = args.size() > 3 ? args[3].toInt() : 8;
        const int grouping = args.size() > 4 ? args[4].toInt() : 0;
        if (!QFileInfo::exists(plantFile))
            throw std::runtime_error("no plant file " + plantFile.toStdString());
        ensureServerPlant(plantFile, conninfo);

        Timings embedded, server;
        {
            novra::plantdb::installAutoExtension();
            sqlite3 *h = novra::plantdb::openPlant(plantFile, false);
            novra::plantdb::login(h, QStringLiteral("NOVRA"));
            {
                Database db(QStringLiteral("Data_Base"));
                db.attach(h);
                startSession();
                std::printf("labels in stock: %.0f\n",
                            scalar(QStringLiteral("SELECT COUNT(*) FROM NOVRA.V_POSICAO_ETIQUETA V "
                                                  "WHERE V.CANCELADO = 0 AND V.EXPEDIDO = 0")));
                embedded = runStatements(2);
            }
            sqlite3_close(h);
        }
        {
            auto db = openServer(conninfo);
            server = runStatements(2);
        }
        std::printf("\n%-34s %12s %12s %8s\n", "statement (best of 2)", "SQLite ms", "server ms", "ratio");
        for (size_t i = 0; i < embedded.size(); ++i)
            std::printf("%-34s %12.0f %12.0f %8.2f\n", qPrintable(embedded[i].first), embedded[i].second,
                        server[i].second, server[i].second / embedded[i].second);

        // Workstations at once: each its own process and connection.
        const auto wave = [&](int n) {
            QElapsedTimer t;
            t.start();
            std::vector<std::unique_ptr<QProcess>> children;
            for (int i = 0; i < n; ++i) {
                children.push_back(std::make_unique<QProcess>());
                children.back()->start(QCoreApplication::applicationFilePath(),
                                       {QStringLiteral("--session"), conninfo, QString::number(grouping)});
            }
            double slowest = 0;
            for (auto &c : children) {
                c->waitForFinished(-1);
                if (c->exitCode() != 0)
                    throw std::runtime_error("a session failed: " + c->readAllStandardError().toStdString());
                slowest = std::max(slowest, c->readAllStandardOutput().trimmed().toDouble());
            }
            return std::make_pair(t.nsecsElapsed() / 1e6, slowest);
        };
        const auto one = wave(1);
        const auto many = wave(sessions);
        std::printf("\nEST03 synthetic, grouping %d, one report's main statement per workstation, on the server:\n",
                    grouping);
        std::printf("  1 workstation:  %8.0f ms\n", one.second);
        std::printf("  %d workstations: %8.0f ms wall, slowest workstation %.0f ms (%.2f x one alone)\n", sessions,
                    many.first, many.second, many.second / one.second);
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_server: %s\n", e.what());
        return 1;
    }
}
