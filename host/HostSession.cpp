/*
 * Opens a plant either on a PostgreSQL server through libpq or as an SQLite file. It then repeats
 * the ERP's login statements on that connection and writes the "*BDE*" parameter rows. Only one of
 * db_ and server_ is set at a time, because open starts with close and takes exactly one of the
 * two branches. exec and writeParameterRows check server_ to pick the backend, and
 * connectionHandle reports the same choice to the module. The expected order of calls is open,
 * then writeParameterRows, then connectionHandle for DBSync, and close last.
 */
#include "HostSession.h"

#include "plantdb/PlantDb.h"
#include "platform/db/ConnectionString.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <stdexcept>

namespace novra::host {

// Closes whatever is still open, so an early return in hostMain releases the connection too.
HostSession::~HostSession() { close(); }

bool HostSession::isConnectionString(const QString &name)
{
    return db::isConnectionString(name);
}

namespace {

// Prefers the primary diagnostic from a failed result. Otherwise it uses the connection's last
// error, trimmed of the newline libpq appends.
std::string serverText(PGconn *conn, PGresult *res)
{
    const char *primary = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    return QString::fromUtf8(primary ? primary : PQerrorMessage(conn)).trimmed().toStdString();
}

} // namespace

QString HostSession::displayName(const QString &database)
{
    if (!isConnectionString(database))
        return database;
    QString shown = database;
    shown.replace(QRegularExpression(QStringLiteral("(password\\s*=\\s*)('[^']*'|\\S+)")), QStringLiteral("\\1***"));
    shown.replace(QRegularExpression(QStringLiteral("(://[^:/@]*:)[^@]*@")), QStringLiteral("\\1***@"));
    return shown;
}

// The handle starts as the SQLite kind carrying db_ and switches to the PostgreSQL kind when
// server_ is set. With a server, db_ is null. struct_size lets the module tell this full layout
// from the shorter one.
NovraConnectionHandle HostSession::connectionHandle() const
{
    NovraConnectionHandle h{NOVRA_CONNECTION_MAGIC, sizeof(NovraConnectionHandle), db_, NOVRA_CONNECTION_SQLITE, nullptr};
    if (server_) {
        h.kind = NOVRA_CONNECTION_POSTGRESQL;
        h.pg = server_;
    }
    return h;
}

void HostSession::openServer(const SessionOptions &options)
{
    if (options.createDemo)
        throw std::runtime_error("--create-demo cria só arquivos; uma planta no servidor é criada com plantdb_tool server-create");
    // Oracle user names are upper case; the server's roles fold to lower case.
    const QByteArray info = options.databaseFile.toUtf8(), user = options.user.toLower().toUtf8();
    // With expand_dbname set to 1, the dbname value is parsed as the whole connection string. The
    // keys after it, such as user, override what the string gives, while connect_timeout comes
    // before it and can be overridden by the string.
    const char *keys[] = {"connect_timeout", "dbname", "user", "client_encoding", "fallback_application_name", nullptr};
    const char *values[] = {"10", info.constData(), user.constData(), "UTF8", "novra_host", nullptr};
    server_ = PQconnectdbParams(keys, values, 1);
    // The message is read before close, because PQfinish frees the connection that holds it.
    if (PQstatus(server_) != CONNECTION_OK) {
        const std::string text = serverText(server_, nullptr);
        close();
        throw std::runtime_error(text);
    }
    // A server without orafce, or a database that holds no plant, would
    // fail every statement later with a less telling text.
    PGresult *check = PQexec(server_, "SELECT EXISTS (SELECT 1 FROM pg_extension WHERE extname = 'orafce'), "
                                      "to_regprocedure('novra.iniciar_sessao()') IS NOT NULL");
    // The statement answers only if it returns exactly one row. Its booleans come back as the text
    // "t" or "f".
    const bool answered = PQresultStatus(check) == PGRES_TUPLES_OK && PQntuples(check) == 1;
    const bool orafce = answered && PQgetvalue(check, 0, 0)[0] == 't';
    const bool plant = answered && PQgetvalue(check, 0, 1)[0] == 't';
    // The error text is taken before PQclear frees the result it lives in.
    const std::string text = answered ? std::string() : serverText(server_, check);
    PQclear(check);
    if (!answered || !orafce || !plant) {
        close();
        throw std::runtime_error(!answered ? text
                                 : !orafce ? "o servidor não tem a extensão orafce neste banco; crie a planta com plantdb_tool server-create"
                                           : "o banco não contém uma planta; crie-a com plantdb_tool server-create");
    }
    // What the ERP does on its own connection after logging in.
    exec(QStringLiteral("SELECT novra.iniciar_sessao()"));
    exec(QStringLiteral("SELECT novra.set_nls_parameters()"));
    // The company is formatted as a plain integer, so the statement needs no quoting.
    exec(QStringLiteral("SELECT novra.pkg_novra__set_empresa(%1)").arg(options.company));
}

// Any earlier connection is closed first. For a file, the auto extension is registered before
// openPlant, so each SQLite connection opened afterwards is prepared. A missing file is created
// only with createDemo. login then upper-cases the user and checks it in NOVRA.USUARIO, and
// failures throw.
void HostSession::open(const SessionOptions &options)
{
    close();
    if (isConnectionString(options.databaseFile)) {
        openServer(options);
        return;
    }
    plantdb::installAutoExtension();
    if (!options.createDemo && !QFileInfo::exists(options.databaseFile))
        throw std::runtime_error("o arquivo não existe (--create-demo cria uma planta de demonstração)");
    plantdb::DemoOptions demo;
    demo.labels = options.demoLabels;
    db_ = plantdb::openPlant(options.databaseFile, options.createDemo, demo);
    plantdb::login(db_, options.user);
    // What the ERP does on its own connection after logging in.
    exec(QStringLiteral("SELECT NOVRA__SET_NLS_PARAMETERS()"));
    exec(QStringLiteral("SELECT NOVRA__PKG_NOVRA__SET_EMPRESA(%1)").arg(options.company));
}

// Each handle is released and set to null, so a repeated call or the destructor does nothing
// further.
void HostSession::close()
{
    if (server_) {
        PQfinish(server_);
        server_ = nullptr;
    }
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

// Returns seven rows in a fixed order, and writeParameterRows numbers them by that order, from 1
// to 7.
std::vector<std::pair<QString, QString>> HostSession::parameterRows(const SessionOptions &options)
{
    return {
        {QStringLiteral("SERVER NAME"), options.databaseFile},
        {QStringLiteral("USER NAME"), options.user},
        {QStringLiteral("NET PROTOCOL"), isConnectionString(options.databaseFile) ? QStringLiteral("TCP/IP") : QStringLiteral("SQLITE")},
        {QStringLiteral("OPEN MODE"), QStringLiteral("READ/WRITE")},
        {QStringLiteral("SQLPASSTHRU MODE"), QStringLiteral("SHARED AUTOCOMMIT")},
        {QStringLiteral("DEFAULT COMPANY"), QString::number(options.company)},
        {QStringLiteral("LANGUAGE"), QString::number(options.language)},
    };
}

// Each row is stored as "*BDE*" plus its name, the next order number and the value. For example,
// the first row becomes ("*BDE*SERVER NAME", 1, the database path). On the server, an empty value
// is sent as NULL.
void HostSession::writeParameterRows(const std::vector<std::pair<QString, QString>> &rows)
{
    if (server_) {
        int order = 1;
        for (const auto &[name, value] : rows) {
            const QByteArray n = (QStringLiteral("*BDE*") + name).toUtf8(), o = QByteArray::number(order++),
                             v = value.toUtf8();
            const char *params[] = {n.constData(), o.constData(), v.isEmpty() ? nullptr : v.constData()};
            PGresult *res = PQexecParams(server_, "INSERT INTO pg_temp.novra_session (name, n_value, c_value) VALUES ($1, $2, $3)",
                                         3, nullptr, params, nullptr, nullptr, 0);
            const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
            const std::string text = ok ? std::string() : serverText(server_, res);
            PQclear(res);
            if (!ok)
                throw std::runtime_error(text);
        }
        return;
    }
    // One statement is prepared once and reused for every row. SQLITE_TRANSIENT makes SQLite copy
    // the bytes, because n and v are destroyed at the end of each pass.
    sqlite3_stmt *st = nullptr;
    const char *sql = "INSERT INTO \"NOVRA.NOVRA_SESSION\" (NAME, N_VALUE, C_VALUE) VALUES (?1, ?2, ?3)";
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db_));
    int order = 1;
    for (const auto &[name, value] : rows) {
        const QByteArray n = (QStringLiteral("*BDE*") + name).toUtf8();
        const QByteArray v = value.toUtf8();
        sqlite3_bind_text(st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, order++);
        sqlite3_bind_text(st, 3, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        // The message is copied before finalize so the text survives. Finalizing before the throw
        // releases the statement.
        if (sqlite3_step(st) != SQLITE_DONE) {
            const std::string err = sqlite3_errmsg(db_);
            sqlite3_finalize(st);
            throw std::runtime_error(err);
        }
        // Reset makes the statement ready to run again. The next pass then rebinds all three
        // parameters.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

// A server statement counts as done when it returns rows or a command status. SQLite's error text
// is freed with sqlite3_free after it is copied.
void HostSession::exec(const QString &sql)
{
    if (server_) {
        PGresult *res = PQexec(server_, sql.toUtf8().constData());
        const ExecStatusType st = PQresultStatus(res);
        const std::string text = st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK ? std::string() : serverText(server_, res);
        PQclear(res);
        if (!text.empty())
            throw std::runtime_error(text);
        return;
    }
    char *err = nullptr;
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string message = err ? err : "erro desconhecido";
        sqlite3_free(err);
        throw std::runtime_error(message);
    }
}

} // namespace novra::host
