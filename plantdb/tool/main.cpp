// plantdb_tool: creates a demo plant database or tells what one holds.
//   plantdb_tool create <file> [--labels N] [--stock-labels N] [--seed S]
//   plantdb_tool summary <file>
#include "plantdb/PlantDb.h"
#include "platform/io/TerminationCleanup.h"

#include <QDate>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <exception>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: plantdb_tool create <file> [--labels N] [--stock-labels N] [--seed S]\n"
                 "       plantdb_tool summary <file>\n");
    return 2;
}

struct Statement {
    Statement(sqlite3 *db, const std::string &sql)
    {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt); }
    bool step() { return sqlite3_step(stmt) == SQLITE_ROW; }
    QString text(int i) const { return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i))); }
    long long integer(int i) const { return sqlite3_column_int64(stmt, i); }
    bool isNull(int i) const { return sqlite3_column_type(stmt, i) == SQLITE_NULL; }
    double real(int i) const { return sqlite3_column_double(stmt, i); }
    sqlite3_stmt *stmt = nullptr;
};

QString dateText(const Statement &s, int column)
{
    if (s.isNull(column))
        return QStringLiteral("-");
    return QDate(1899, 12, 30).addDays(qint64(s.real(column))).toString(QStringLiteral("dd/MM/yyyy"));
}

void printLine(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
}

void summary(sqlite3 *db)
{
    printLine(QStringLiteral("Rows per table:"));
    std::vector<QString> tables;
    {
        Statement s(db, "SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name");
        while (s.step())
            tables.push_back(s.text(0));
    }
    for (const QString &t : tables) {
        QString quoted = t;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        Statement s(db, "SELECT COUNT(*) FROM main.\"" + quoted.toStdString() + "\"");
        s.step();
        printLine(QStringLiteral("  %1 %2").arg(t, -42).arg(s.integer(0), 9));
    }

    printLine(QStringLiteral("Companies:"));
    {
        Statement s(db, "SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL, E.SIF, E.LOGOTIPO IS NOT NULL, "
                        "(SELECT COUNT(*) FROM \"NOVRA_PCP.LOTE_ENTRADA\" L WHERE L.CODIGO_EMPRESA = E.CODIGO_EMPRESA) "
                        "FROM \"NOVRA_FIS.EMPRESA\" E ORDER BY 1");
        while (s.step())
            printLine(QStringLiteral("  %1 %2 SIF %3, %4, %5 labels")
                          .arg(s.integer(0))
                          .arg(s.text(1))
                          .arg(s.isNull(2) ? QStringLiteral("-") : s.text(2))
                          .arg(s.integer(3) ? QStringLiteral("with logo") : QStringLiteral("no logo"))
                          .arg(s.integer(4)));
    }

    printLine(QStringLiteral("Production lines:"));
    {
        Statement s(db, "SELECT ID_LINHA_PRODUCAO, CODIGO_EMPRESA, TIPO_PROCESSO, DESCRICAO "
                        "FROM \"NOVRA_PCP.LINHA_PRODUCAO\" ORDER BY 1");
        while (s.step())
            printLine(QStringLiteral("  %1 company %2 process %3 %4")
                          .arg(s.integer(0))
                          .arg(s.integer(1))
                          .arg(s.text(2), s.text(3)));
    }

    printLine(QStringLiteral("Date ranges:"));
    const struct {
        const char *what;
        const char *sql;
    } ranges[] = {
        {"slaughter", "SELECT MIN(DATA_ABATE), MAX(DATA_ABATE) FROM \"NOVRA_PEC.REGISTRO_ABATE\""},
        {"quartering", "SELECT MIN(DATA_MOVIMENTACAO), MAX(DATA_MOVIMENTACAO) FROM \"NOVRA_PCP.QUARTEIO\""},
        {"label production", "SELECT MIN(DATA_PRODUCAO), MAX(DATA_PRODUCAO) FROM \"NOVRA_PCP.LOTE_ENTRADA\""},
        {"shipments", "SELECT MIN(DATA_MOVIMENTACAO), MAX(DATA_MOVIMENTACAO) FROM \"NOVRA_VEN.ITEM_PEDIDO_LOTE\""},
        {"receptions", "SELECT MIN(DATA_RECEPCAO), MAX(DATA_RECEPCAO) FROM \"NOVRA_VEN.RECEPCAO_PRODUTO\""},
    };
    for (const auto &r : ranges) {
        Statement s(db, r.sql);
        s.step();
        printLine(QStringLiteral("  %1 %2 to %3").arg(QString::fromLatin1(r.what), -18).arg(dateText(s, 0), dateText(s, 1)));
    }

    printLine(QStringLiteral("Labels in stock (not cancelled, not shipped; hanging items released in, not out):"));
    {
        Statement s(db, "SELECT TIPO, COUNT(*), ROUND(SUM(PESO), 1) FROM \"NOVRA_PCP.LOTE_ENTRADA\" "
                        "WHERE CANCELADO = 0 AND EXPEDIDO = 0 AND (TIPO = 'E' OR (LIBERADO_ENTRADA = 1 AND LIBERADO_SAIDA = 0)) "
                        "GROUP BY TIPO ORDER BY TIPO");
        while (s.step())
            printLine(QStringLiteral("  kind %1: %2 labels, %3 kg").arg(s.text(0)).arg(s.integer(1)).arg(s.real(2), 0, 'f', 1));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.size() < 2)
        return usage();
    const QString command = args[0];
    const QString file = args[1];
    try {
        if (command == QLatin1String("create")) {
            novra::plantdb::DemoOptions options;
            for (int i = 2; i < args.size(); ++i) {
                bool ok = false;
                if (args[i] == QLatin1String("--labels") && i + 1 < args.size())
                    options.labels = args[++i].toInt(&ok);
                else if (args[i] == QLatin1String("--stock-labels") && i + 1 < args.size())
                    options.stockLabels = args[++i].toInt(&ok);
                else if (args[i] == QLatin1String("--seed") && i + 1 < args.size())
                    options.seed = args[++i].toUInt(&ok);
                if (!ok || options.labels < 1 || options.stockLabels < 0)
                    return usage();
            }
            if (QFileInfo::exists(file)) {
                std::fprintf(stderr, "plantdb_tool: %s already exists; not overwriting it\n", file.toLocal8Bit().constData());
                return 1;
            }
            novra::io::cleanup::install();   // Ctrl-C leaves no half-built file
            sqlite3 *db = novra::plantdb::openPlant(file, true, options);
            sqlite3_close(db);
            std::printf("created %s (%d labels requested, %d in stock, seed %u); role password in %s.role\n",
                        file.toLocal8Bit().constData(), options.labels, options.stockLabels, options.seed,
                        file.toLocal8Bit().constData());
            return 0;
        }
        if (command == QLatin1String("summary")) {
            if (!QFileInfo::exists(file)) {
                std::fprintf(stderr, "plantdb_tool: %s does not exist\n", file.toLocal8Bit().constData());
                return 1;
            }
            sqlite3 *db = novra::plantdb::openPlant(file, false);
            try {
                summary(db);
            } catch (...) {
                sqlite3_close(db);
                throw;
            }
            sqlite3_close(db);
            return 0;
        }
        return usage();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "plantdb_tool: %s\n", e.what());
        return 1;
    }
}
