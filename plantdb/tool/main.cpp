// plantdb_tool: creates a demo plant database or tells what one holds.
//   plantdb_tool create <file> [--labels N] [--stock-labels N] [--seed S]
//   plantdb_tool summary <file>
//   plantdb_tool server-create <conninfo> [--labels N] [--stock-labels N] [--seed S] [--password-file FILE]
#include "plantdb/PlantDb.h"
#include "plantdb/server/PlantServer.h"
#include "platform/io/TerminationCleanup.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Exit status 2 means bad usage; main returns this value directly.
int usage()
{
    std::fprintf(stderr,
                 "usage: plantdb_tool create <file> [--labels N] [--stock-labels N] [--seed S]\n"
                 "       plantdb_tool summary <file>\n"
                 "       plantdb_tool server-create <conninfo> [--labels N] [--stock-labels N] [--seed S]\n"
                 "                                  [--password-file FILE]\n"
                 "  server-create builds the same demo plant in an empty PostgreSQL database (connect as a\n"
                 "  superuser). The logins of the plant users get the role password: NOVRA_ROLE_PASSWORD, or\n"
                 "  a random one written to --password-file (readable by its owner only).\n");
    return 2;
}

// Unlike the server code's Statement, step here returns false both at the end of the rows and on
// an error.
struct Statement {
    Statement(sqlite3 *db, const std::string &sql)
    {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt); }
    bool step() { return sqlite3_step(stmt) == SQLITE_ROW; }
    // For NULL, sqlite3_column_text gives a null pointer, and fromUtf8 turns that into an empty
    // string.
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
    // The qint64 cast drops the time of day, truncating toward zero. For example, 45000.75 shows
    // the day 45000 days after the epoch.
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
        // '_' is LIKE's one-character wildcard here, so any name that starts with "sqlite"
        // followed by one more character is skipped.
        Statement s(db, "SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name");
        while (s.step())
            tables.push_back(s.text(0));
    }
    for (const QString &t : tables) {
        QString quoted = t;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        Statement s(db, "SELECT COUNT(*) FROM main.\"" + quoted.toStdString() + "\"");
        // COUNT(*) always yields exactly one row, so a single step is enough.
        s.step();
        // The width -42 pads the table name on the right to 42 characters; the count is
        // right-aligned in 9.
        printLine(QStringLiteral("  %1 %2").arg(t, -42).arg(s.integer(0), 9));
    }

    printLine(QStringLiteral("Companies:"));
    {
        // LOGOTIPO IS NOT NULL yields 0 or 1, and the subquery counts each company's rows in
        // LOTE_ENTRADA.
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
        // The first arg fills %1 padded to 18 characters, and the two-string arg fills %2 and %3.
        // MIN and MAX over an empty table are NULL and show as "-".
        printLine(QStringLiteral("  %1 %2 to %3").arg(QString::fromLatin1(r.what), -18).arg(dateText(s, 0), dateText(s, 1)));
    }

    printLine(QStringLiteral("Labels in stock (not cancelled, not shipped; hanging items released in, not out):"));
    {
        // Kind E counts whenever it is neither cancelled nor shipped. Other kinds also need
        // LIBERADO_ENTRADA = 1 and LIBERADO_SAIDA = 0.
        Statement s(db, "SELECT TIPO, COUNT(*), ROUND(SUM(PESO), 1) FROM \"NOVRA_PCP.LOTE_ENTRADA\" "
                        "WHERE CANCELADO = 0 AND EXPEDIDO = 0 AND (TIPO = 'E' OR (LIBERADO_ENTRADA = 1 AND LIBERADO_SAIDA = 0)) "
                        "GROUP BY TIPO ORDER BY TIPO");
        while (s.step())
            printLine(QStringLiteral("  kind %1: %2 labels, %3 kg").arg(s.text(0)).arg(s.integer(1)).arg(s.real(2), 0, 'f', 1));
    }
}

void writeOwnerOnly(const QString &path, const QByteArray &content)
{
    const QByteArray name = QFile::encodeName(path);
    // The mode given to O_CREAT applies only to a new file. The fchmod below also narrows an
    // existing file to owner read and write.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    bool ok = fd >= 0 && ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    ok = ok && ::write(fd, content.constData(), size_t(content.size())) == ssize_t(content.size());
    // close is evaluated before ok, so the descriptor is closed even when the chmod or the write
    // failed, and a failed close also counts as a failure.
    ok = (fd < 0 || ::close(fd) == 0) && ok;
    if (!ok)
        throw std::runtime_error("cannot write the password file " + path.toStdString());
}

// The demo plant is generated into a temporary SQLite file with the same
// generator, then copied to the server.
int serverCreate(const QString &conninfo, const novra::plantdb::DemoOptions &options, const QString &passwordFile)
{
    namespace server = novra::plantdb::server;
    // This only checks that the variable is set. The password used below is read from the .role
    // file that the generated plant comes with.
    if (passwordFile.isEmpty() && qEnvironmentVariableIsEmpty("NOVRA_ROLE_PASSWORD")) {
        std::fprintf(stderr, "plantdb_tool: give --password-file or set NOVRA_ROLE_PASSWORD, or nobody will know "
                             "the logins' password\n");
        return 2;
    }
    // QTemporaryDir removes the folder and the SQLite file when it goes out of scope, on success
    // or on an exception.
    QTemporaryDir dir;
    if (!dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    const QString file = dir.filePath(QStringLiteral("plant.db"));
    QElapsedTimer step;
    step.start();
    // Prints the seconds since the previous report and restarts the timer, so each line times one
    // step.
    auto report = [&step](const char *what) {
        std::printf("%-24s %8.1f s\n", what, double(step.restart()) / 1000.0);
        std::fflush(stdout);
    };
    // A server that cannot be reached is told before minutes of generating.
    PGconn *conn = server::connect(conninfo);
    // db stays null until openPlant returns, and sqlite3_close on null does nothing, so the catch
    // can close it in every case.
    sqlite3 *db = nullptr;
    try {
        db = novra::plantdb::openPlant(file, true, options);
        report("demo data (SQLite)");
        QFile roleFile(file + QStringLiteral(".role"));
        if (!roleFile.open(QIODevice::ReadOnly))
            throw std::runtime_error("the demo plant has no role password file");
        // trimmed drops the file's trailing newline, which would otherwise become part of the
        // password.
        const QString password = QString::fromUtf8(roleFile.readAll()).trimmed();
        server::createSchema(conn);
        report("schema");
        server::copyPlant(db, conn);
        report("data copy and analyze");
        const QStringList logins = server::createLogins(conn, password);
        report("logins");
        // The password file is written only after every server step has succeeded.
        if (!passwordFile.isEmpty())
            writeOwnerOnly(passwordFile, password.toUtf8() + '\n');
        std::printf("created the plant (%d labels requested, %d in stock, seed %u); logins %s%s%s\n", options.labels,
                    options.stockLabels, options.seed, logins.join(QStringLiteral(", ")).toUtf8().constData(),
                    passwordFile.isEmpty() ? "" : "; password in ", passwordFile.toLocal8Bit().constData());
    } catch (...) {
        PQfinish(conn);
        sqlite3_close(db);
        throw;
    }
    PQfinish(conn);
    sqlite3_close(db);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // Every command needs at least the command and its file or connection string.
    if (args.size() < 2)
        return usage();
    const QString command = args[0];
    const QString file = args[1];
    try {
        if (command == QLatin1String("create") || command == QLatin1String("server-create")) {
            const bool onServer = command == QLatin1String("server-create");
            QString passwordFile;
            novra::plantdb::DemoOptions options;
            for (int i = 2; i < args.size(); ++i) {
                bool ok = false;
                // An unknown option, an option missing its value, or a value that does not parse
                // leaves ok false and ends in usage. --password-file is accepted only for
                // server-create.
                if (args[i] == QLatin1String("--labels") && i + 1 < args.size())
                    options.labels = args[++i].toInt(&ok);
                else if (args[i] == QLatin1String("--stock-labels") && i + 1 < args.size())
                    options.stockLabels = args[++i].toInt(&ok);
                else if (args[i] == QLatin1String("--seed") && i + 1 < args.size())
                    options.seed = args[++i].toUInt(&ok);
                else if (onServer && args[i] == QLatin1String("--password-file") && i + 1 < args.size())
                    passwordFile = args[++i], ok = !passwordFile.isEmpty();
                // The check runs after each option, enforcing at least 1 label and no negative
                // stock count.
                if (!ok || options.labels < 1 || options.stockLabels < 0)
                    return usage();
            }
            if (onServer)
                return serverCreate(file, options, passwordFile);
            // An existing file is never overwritten.
            if (QFileInfo::exists(file)) {
                std::fprintf(stderr, "plantdb_tool: %s already exists; not overwriting it\n", file.toLocal8Bit().constData());
                return 1;
            }
            // The cleanup is installed only once the target is known to be new, so Ctrl-C never
            // removes a file that was already there.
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
            // false is passed here where create passes true, with no options.
            sqlite3 *db = novra::plantdb::openPlant(file, false);
            try {
                // The database is closed on both paths, and any exception still reaches main's
                // handler, which prints it.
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
