// The plant on PostgreSQL: the SQLite plant's schema scripts converted at
// run time, the PL/pgSQL packages, the data copy and the logins.
#include "PlantServer.h"
#include "plantdb/packages/ErrorMessages.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

static void initServerResources()
{
    // Both live in static libraries; make sure their resources are registered.
    Q_INIT_RESOURCE(plantdb_schema);
    Q_INIT_RESOURCE(plantdb_server_sql);
}

namespace novra::plantdb::server {

namespace {

// The schemas that createSchema creates and createLogins grants on. Each name is put into SQL
// unquoted.
const char *const kSchemas[] = {"novra", "novra_fis", "novra_fin", "novra_mat", "novra_ven", "novra_pec", "novra_pcp"};

struct ResultDeleter {
    void operator()(PGresult *r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// Prefers the result's own message and falls back to the connection's. The trailing newline and
// spaces that libpq adds are stripped, so the text fits in one exception line.
std::string serverText(PGconn *conn, const PGresult *r = nullptr)
{
    std::string text = r ? PQresultErrorMessage(r) : "";
    if (text.empty())
        text = PQerrorMessage(conn);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

Result run(PGconn *conn, const std::string &sql)
{
    Result r(PQexec(conn, sql.c_str()));
    // A null result, from lack of memory or a lost connection, counts as a fatal error.
    const ExecStatusType st = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    // Any other status, including an empty query or the start of a COPY, is thrown as a failure.
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        throw std::runtime_error(serverText(conn, r.get()));
    return r;
}

Result runParams(PGconn *conn, const std::string &sql, const std::vector<std::string> &params)
{
    std::vector<const char *> values;
    for (const std::string &p : params)
        values.push_back(p.c_str());
    // Parameters go as text with no declared types, so the server infers each one's type. The
    // pointers in values point into params, which outlives the call.
    Result r(PQexecParams(conn, sql.c_str(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
    const ExecStatusType st = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        throw std::runtime_error(serverText(conn, r.get()));
    return r;
}

std::string quoteIdent(PGconn *conn, const std::string &name)
{
    // Quotes with double quotes and keeps the case, so a database named My Db becomes "My Db" in
    // the statements built from it.
    char *q = PQescapeIdentifier(conn, name.c_str(), name.size());
    if (!q)
        throw std::runtime_error(serverText(conn));
    std::string out(q);
    PQfreemem(q);
    return out;
}

QString readResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return QString::fromUtf8(file.readAll());
}

// One statement of the SQLite schema in PostgreSQL terms: "NOVRA_PEC.LOTE"
// becomes novra_pec.lote, other quoted names fold to lower case, Oracle
// types become their PostgreSQL counterparts.
QString convertStatement(QString sql)
{
    // The two-part pattern runs first, so the whole of "NOVRA_PEC.LOTE" is handled as one name.
    // Only names made of letters, digits and underscores match; a quoted name with a space keeps
    // its quotes and case.
    static const QRegularExpression qualified(QStringLiteral(R"re("([A-Za-z_][A-Za-z0-9_]*)\.([A-Za-z_][A-Za-z0-9_]*)")re"));
    static const QRegularExpression quoted(QStringLiteral(R"re("([A-Za-z_][A-Za-z0-9_]*)")re"));
    QString out;
    // Rebuilds the text piece by piece. Text between matches is copied as it is, and each match is
    // replaced by its lowered captures without the quotes. For example, SELECT "CODIGO" FROM x
    // becomes SELECT codigo FROM x.
    auto lowerAll = [](QString text, const QRegularExpression &re, bool twoParts) {
        QString result;
        qsizetype last = 0;
        for (auto it = re.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            result += text.mid(last, m.capturedStart() - last);
            result += twoParts ? m.captured(1).toLower() + QLatin1Char('.') + m.captured(2).toLower()
                               : m.captured(1).toLower();
            last = m.capturedEnd();
        }
        return result + text.mid(last);
    };
    sql = lowerAll(sql, qualified, true);
    sql = lowerAll(sql, quoted, false);
    // Types are mapped only in CREATE TABLE statements; views and indexes keep their text. NUMBER
    // with a parenthesis comes before bare NUMBER, so NUMBER(10,2) becomes numeric(10,2) and keeps
    // its precision.
    static const QRegularExpression createTable(QStringLiteral(R"(^\s*CREATE\s+TABLE\b)"),
                                                QRegularExpression::CaseInsensitiveOption);
    if (createTable.match(sql).hasMatch()) {
        const struct {
            const char *from;
            const char *to;
        } types[] = {
            {R"(\bVARCHAR2\s*\()", "varchar("}, {R"(\bNVARCHAR2\s*\()", "varchar("},
            {R"(\bNUMBER\s*\()", "numeric("},   {R"(\bNUMBER\b)", "numeric"},
            {R"(\bDATE\b)", "oracle.date"},     {R"(\bBLOB\b)", "bytea"},
            {R"(\bCLOB\b)", "text"},            {R"(\bINTEGER\b)", "integer"},
        };
        // Each rule is a case-insensitive replacement over the whole statement, applied in the
        // table's order.
        for (const auto &t : types)
            sql.replace(QRegularExpression(QString::fromLatin1(t.from), QRegularExpression::CaseInsensitiveOption),
                        QString::fromLatin1(t.to));
    }
    return sql;
}

// The wording rules of NOVRA.PKG_ERRO.MENSAGEM_ERRO in PostgreSQL's regular
// expression dialect (its word boundary is \y).
void fillErrorRules(PGconn *conn)
{
    // ordem numbers the rules 1, 2, 3 in the order errorRules returns them.
    int order = 0;
    for (const ErrorRule &rule : errorRules()) {
        const QString pattern = QString::fromUtf8(rule.pattern);
        // Compiled here only to count the pattern's capture groups.
        const QRegularExpression re(pattern);
        QString converted = pattern;
        // Only \b is rewritten; the rest of the pattern goes to the server as written.
        converted.replace(QLatin1String("\\b"), QLatin1String("\\y"));
        // captura is true only when the pattern has at least one group and the wording has a %1
        // slot. A one-group pattern whose wording lacks %1 stores false.
        const bool capture = re.captureCount() >= 1 && QString::fromUtf8(rule.wording).contains(QLatin1String("%1"));
        runParams(conn, "INSERT INTO novra.pkg_erro__regra (ordem, padrao, texto, captura) VALUES ($1, $2, $3, $4)",
                  {std::to_string(++order), converted.toStdString(), rule.wording, capture ? "true" : "false"});
    }
}

// Takes the server's notices and drops them, which keeps libpq's default processor from printing
// them to stderr.
void noticeSink(void *, const char *) {}

} // namespace

PGconn *connect(const QString &conninfo)
{
    // PQconnectdb returns null only when it cannot allocate the connection object. Every other
    // failure shows in PQstatus.
    PGconn *conn = PQconnectdb(conninfo.toUtf8().constData());
    if (!conn)
        throw std::runtime_error("out of memory");
    if (PQstatus(conn) != CONNECTION_OK) {
        const std::string text = serverText(conn);
        // A failed connection still has to be freed with PQfinish before throwing.
        PQfinish(conn);
        throw std::runtime_error(text);
    }
    PQsetNoticeProcessor(conn, noticeSink, nullptr);
    // UTF8 matches the toUtf8/fromUtf8 conversions used on every string sent to or read from this
    // connection.
    if (PQsetClientEncoding(conn, "UTF8") != 0) {
        const std::string text = serverText(conn);
        PQfinish(conn);
        throw std::runtime_error(text);
    }
    return conn;
}

// PQexec without parameters accepts several statements separated by ';', which is how exec runs
// more than one.
void exec(PGconn *conn, const QString &sql) { run(conn, sql.toStdString()); }

QString convertedSchema()
{
    initServerResources();
    const QDir dir(QStringLiteral(":/plantdb/schema"));
    const QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        throw std::runtime_error("the schema scripts are missing from the resources");
    // Comments are removed before splitting, so a ';' inside a comment does not cut a statement.
    static const QRegularExpression comment(QStringLiteral("--[^\n]*"));
    // DUAL comes from orafce.
    static const QRegularExpression dual(QStringLiteral(R"(\bDUAL\b)"));
    QString out;
    for (const QString &name : files) {
        QString script = readResource(dir.filePath(name));
        script.remove(comment);
        // Splits at every ';', so the scripts must not hold a ';' inside a literal or a body.
        for (const QString &statement : script.split(QLatin1Char(';'))) {
            const QString s = statement.trimmed();
            // Any statement that mentions DUAL is dropped whole, because the server's DUAL comes
            // from orafce.
            if (s.isEmpty() || dual.match(s).hasMatch())
                continue;
            // Each statement gets its ';' back, so the result is one multi-statement text that
            // createSchema sends in a single run.
            out += convertStatement(s) + QStringLiteral(";\n");
        }
    }
    return out;
}

void createSchema(PGconn *conn)
{
    initServerResources();
    const QString functions = readResource(QStringLiteral(":/plantdb/server/functions.sql"));
    const QString labelClass = readResource(QStringLiteral(":/plantdb/server/label_class.sql"));
    const QString quarteringKey = readResource(QStringLiteral(":/plantdb/server/quartering_key.sql"));
    // Everything below, including CREATE EXTENSION and the schemas, is undone by the ROLLBACK in
    // the catch.
    run(conn, "BEGIN");
    try {
        run(conn, "CREATE EXTENSION IF NOT EXISTS orafce");
        for (const char *schema : kSchemas)
            run(conn, std::string("CREATE SCHEMA ") + schema);
        // SET LOCAL lasts only until COMMIT or ROLLBACK. With oracle first, unqualified names in
        // the converted tables resolve to orafce's objects before PostgreSQL's.
        run(conn, "SET LOCAL search_path = oracle, pg_catalog, public");
        run(conn, convertedSchema().toStdString());
        // The table that fillErrorRules fills next, one row per rule.
        run(conn, "CREATE TABLE novra.pkg_erro__regra (ordem integer PRIMARY KEY, padrao text NOT NULL, "
                  "texto text NOT NULL, captura boolean NOT NULL)");
        fillErrorRules(conn);
        // Function bodies bind PostgreSQL's built-ins, not orafce's.
        run(conn, "SET LOCAL search_path = pg_catalog, public");
        run(conn, functions.toStdString());
        run(conn, labelClass.toStdString());
        run(conn, quarteringKey.toStdString());
        const Result db = run(conn, "SELECT current_database()");
        // The database name is quoted, since it may need quoting to be valid in ALTER DATABASE.
        const std::string database = quoteIdent(conn, PQgetvalue(db.get(), 0, 0));
        // ALTER DATABASE SET applies only to sessions that start later. This session keeps its SET
        // LOCAL path until COMMIT.
        run(conn, "ALTER DATABASE " + database + " SET search_path = oracle, pg_catalog, public");
        // The report statements group a plant's labels, hundreds of thousands
        // of rows; with the server's default 4 MB the planner sorts them on
        // disk where a hash table in memory does it in a fraction of the time.
        run(conn, "ALTER DATABASE " + database + " SET work_mem = '64MB'");
        // Oracle's SYSDATE is the server's clock in the server's zone; orafce
        // reads it in GMT unless told otherwise. The zone configured for the
        // server, not the one this session may have asked for.
        const Result zone = run(conn, "SELECT coalesce((SELECT setting FROM pg_file_settings WHERE name = 'timezone' "
                                      "AND error IS NULL ORDER BY seqno DESC LIMIT 1), current_setting('TimeZone'))");
        // The query takes the last error-free timezone line of the configuration files, the one
        // with the highest seqno. When there is none, it falls back to the TimeZone in effect.
        const std::string zoneName = PQgetvalue(zone.get(), 0, 0);
        // The zone name is escaped as a literal, so a quote in it cannot end the statement early.
        // The escaped copy is freed with PQfreemem.
        char *zoneLiteral = PQescapeLiteral(conn, zoneName.c_str(), zoneName.size());
        if (!zoneLiteral)
            throw std::runtime_error(serverText(conn));
        const std::string zoneText = zoneLiteral;
        PQfreemem(zoneLiteral);
        run(conn, "ALTER DATABASE " + database + " SET orafce.timezone = " + zoneText);
        run(conn, "COMMIT");
    } catch (...) {
        // The ROLLBACK result is cleared and its failure ignored, so the original exception
        // propagates.
        PQclear(PQexec(conn, "ROLLBACK"));
        throw;
    }
}

namespace {

// How a SQLite value is written for the server column it lands in; the choice comes from the
// server's column type.
enum class Target { Text, Number, Date, Bytes };

// COPY's text format: backslash, tab and line breaks escaped.
void appendEscaped(std::string &out, const char *text, int size)
{
    // Only these four ASCII bytes are escaped, so the bytes of multibyte UTF-8 characters pass
    // through unchanged.
    for (int i = 0; i < size; ++i) {
        const char c = text[i];
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
}

void appendDouble(std::string &out, double v)
{
    char buf[64];
    // to_chars gives the shortest text that reads back as the same double, independent of locale.
    // For example, 0.1 is written as 0.1, not 0.1000000000000000055.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// Day count since 1899-12-30 (the fraction is the time of day) to an ISO
// timestamp in whole seconds, as the SQLite plant reads it.
void appendDate(std::string &out, double days)
{
    // floor keeps the fraction in [0, 1) even for negative counts. For example, 45000.75 gives
    // 45000 whole days and 64800 seconds, which is 18:00:00. A count of -0.25 gives the day before
    // the epoch at 18:00:00.
    double whole = std::floor(days);
    long long secs = std::llround((days - whole) * 86400.0);
    // Rounding can reach a full day. For example, a fraction of 0.9999999 rounds to 86400 seconds,
    // which becomes 00:00:00 on the next day.
    if (secs >= 86400) {
        whole += 1;
        secs -= 86400;
    }
    static const QDate epoch(1899, 12, 30);
    const QDate d = epoch.addDays(static_cast<qint64>(whole));
    char buf[40];
    // %04d pads the year, so every timestamp has the same fixed shape.
    const int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02lld:%02lld:%02lld", d.year(), d.month(), d.day(),
                                secs / 3600, secs / 60 % 60, secs % 60);
    out.append(buf, size_t(n));
}

void appendValue(std::string &out, sqlite3_stmt *stmt, int column, Target target)
{
    // The branch follows the storage class of this row's value, not the declared column. The
    // target changes only how numbers (into Date columns) and blobs (into Bytes columns) are
    // written.
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        // \N is COPY's marker for NULL.
        out += "\\N";
        return;
    case SQLITE_INTEGER:
        // An integer day count in a date column becomes a timestamp at 00:00:00.
        if (target == Target::Date)
            appendDate(out, double(sqlite3_column_int64(stmt, column)));
        else
            out += std::to_string(sqlite3_column_int64(stmt, column));
        return;
    case SQLITE_FLOAT:
        if (target == Target::Date)
            appendDate(out, sqlite3_column_double(stmt, column));
        else
            appendDouble(out, sqlite3_column_double(stmt, column));
        return;
    case SQLITE_BLOB: {
        const auto *bytes = static_cast<const unsigned char *>(sqlite3_column_blob(stmt, column));
        const int size = sqlite3_column_bytes(stmt, column);
        // A blob bound for a non-bytea column is sent as its raw bytes, escaped as text.
        if (target != Target::Bytes) {
            appendEscaped(out, reinterpret_cast<const char *>(bytes), size);
            return;
        }
        static const char hex[] = "0123456789abcdef";
        // The C++ literal is \\x in the COPY stream, which COPY unescapes to \x, bytea's hex input
        // prefix. For example, bytes 0x1F 0xA0 are written as \\x1fa0.
        out += "\\\\x";
        for (int i = 0; i < size; ++i) {
            out += hex[bytes[i] >> 4];
            out += hex[bytes[i] & 15];
        }
        return;
    }
    // Text values land here. They are copied as they are, whatever the target, so a text value in
    // a Date or Number column reaches the server unconverted.
    default: {
        const char *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
        const int size = sqlite3_column_bytes(stmt, column);
        if (size == 0) {   // '' is NULL, as in Oracle
            out += "\\N";
            return;
        }
        appendEscaped(out, text, size);
    }
    }
}

// Finalizes its statement once, in the destructor; copying is deleted so two objects never
// finalize the same handle.
struct Statement {
    Statement(sqlite3 *db, const std::string &sql)
    {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    // Unlike a bare sqlite3_step, this separates the end of the rows (false) from an error
    // (exception).
    bool step(sqlite3 *db)
    {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db));
        return false;
    }
    std::string text(int i) const
    {
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
        // A NULL column has no text and gives an empty string.
        return t ? t : "";
    }
    sqlite3_stmt *stmt = nullptr;
};

// Quotes a SQLite identifier by doubling any embedded '"'; for example, a"b becomes "a""b". It is
// needed because the table names hold a dot: NOVRA_PEC.LOTE is one name.
std::string sqliteQuoted(const std::string &name)
{
    std::string out = "\"";
    for (char c : name)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

void putCopyData(PGconn *conn, std::string &buffer)
{
    if (buffer.empty())
        return;
    // On a blocking connection, PQputCopyData returns 1 once the data is queued, so any other
    // value is a failure.
    if (PQputCopyData(conn, buffer.data(), int(buffer.size())) != 1)
        throw std::runtime_error(serverText(conn));
    buffer.clear();
}

void copyTable(sqlite3 *from, PGconn *to, const std::string &sqliteName, const std::string &schema,
               const std::string &table)
{
    // Column kinds on the server side decide the conversion.
    const Result cols = runParams(to,
                                  "SELECT a.attname, t.typname, bt.typname FROM pg_attribute a "
                                  "JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
                                  "JOIN pg_type t ON t.oid = a.atttypid LEFT JOIN pg_type bt ON bt.oid = t.typbasetype "
                                  "WHERE n.nspname = $1 AND c.relname = $2 AND a.attnum > 0 AND NOT a.attisdropped "
                                  "ORDER BY a.attnum",
                                  {schema, table});
    // No attributes means the server has no such table in that schema.
    if (PQntuples(cols.get()) == 0)
        throw std::runtime_error("copyPlant: the server has no table " + schema + "." + table);
    std::vector<std::pair<std::string, Target>> serverColumns;
    for (int i = 0; i < PQntuples(cols.get()); ++i) {
        const std::string type = PQgetvalue(cols.get(), i, 1);
        const std::string base = PQgetvalue(cols.get(), i, 2);
        // A domain is recognised through its base type, so a column typed as a domain over
        // timestamp is a Date even though its own type name differs. Unlisted types such as
        // varchar and text stay Text.
        Target target = Target::Text;
        if (type == "date" || base == "timestamp" || type == "timestamp")
            target = Target::Date;
        else if (type == "numeric" || type == "int4" || type == "int8" || type == "int2" || type == "float8")
            target = Target::Number;
        else if (type == "bytea")
            target = Target::Bytes;
        serverColumns.emplace_back(PQgetvalue(cols.get(), i, 0), target);
    }
    // The SQLite table's own columns (a test fixture may hold only some),
    // matched by name.
    std::vector<std::string> names;
    std::vector<Target> targets;
    {
        Statement info(from, "PRAGMA main.table_info(" + sqliteQuoted(sqliteName) + ")");
        while (info.step(from)) {
            // SQLite names are lowered to meet the server's folded names; for example,
            // CODIGO_EMPRESA matches codigo_empresa.
            const std::string column = QString::fromStdString(info.text(1)).toLower().toStdString();
            bool found = false;
            for (const auto &[name, target] : serverColumns) {
                if (name == column) {
                    names.push_back(name);
                    targets.push_back(target);
                    found = true;
                }
            }
            // Every SQLite column must exist on the server. Server columns that SQLite lacks are
            // left out of the COPY and take their defaults.
            if (!found)
                throw std::runtime_error("copyPlant: the server's " + schema + "." + table + " has no column " + column);
        }
    }
    // The SELECT and the COPY list the columns in the same order, so value i of each row goes to
    // names[i] on the server.
    std::string select = "SELECT ";
    std::string copy = "COPY " + quoteIdent(to, schema) + "." + quoteIdent(to, table) + " (";
    for (size_t i = 0; i < names.size(); ++i) {
        // The lower-case server name is also used in SQLite, which matches column names without
        // regard to case even when quoted.
        select += (i ? ", " : "") + sqliteQuoted(names[i]);
        copy += (i ? ", " : "") + quoteIdent(to, names[i]);
    }
    select += " FROM main." + sqliteQuoted(sqliteName);
    copy += ") FROM STDIN";

    // The SQLite statement is prepared before the COPY starts. Once the connection is in COPY_IN,
    // any failure has to end the COPY first.
    Statement rows(from, select);
    Result start(PQexec(to, copy.c_str()));
    if (PQresultStatus(start.get()) != PGRES_COPY_IN)
        throw std::runtime_error(serverText(to, start.get()));
    std::string buffer;
    // Rows collect in a 1 MiB buffer that is sent each time it reaches that size, plus one last
    // partial chunk.
    buffer.reserve(1 << 20);
    try {
        while (rows.step(from)) {
            for (size_t i = 0; i < names.size(); ++i) {
                if (i)
                    buffer += '\t';
                appendValue(buffer, rows.stmt, int(i), targets[i]);
            }
            buffer += '\n';
            if (buffer.size() >= (1 << 20))
                putCopyData(to, buffer);
        }
        putCopyData(to, buffer);
    } catch (const std::exception &e) {
        // Ending the COPY with an error message makes the server abort it. Draining the results
        // returns the connection to idle so the caller's ROLLBACK can run.
        PQputCopyEnd(to, e.what());
        while (PGresult *r = PQgetResult(to))
            PQclear(r);
        throw;
    }
    if (PQputCopyEnd(to, nullptr) != 1)
        throw std::runtime_error(serverText(to));
    std::string failure;
    // Every result is drained so the connection is idle again, but only the first failure's text
    // is kept.
    while (PGresult *r = PQgetResult(to)) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK && failure.empty())
            failure = serverText(to, r);
        PQclear(r);
    }
    if (!failure.empty())
        throw std::runtime_error("copyPlant " + schema + "." + table + ": " + failure);
}

} // namespace

void copyPlant(sqlite3 *from, PGconn *to)
{
    std::vector<std::string> tables;
    {
        // Products before labels: a label takes its product's class as it arrives.
        Statement s(from, "SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                          "ESCAPE '\\' AND name <> 'DUAL' ORDER BY name <> 'NOVRA_VEN.PRODUTO', name");
        while (s.step(from))
            tables.push_back(s.text(0));
    }
    // One transaction for all tables, so a failure in any table leaves the server tables empty.
    run(to, "BEGIN");
    try {
        // References between the tables hold once all of them are written.
        run(to, "SET CONSTRAINTS ALL DEFERRED");
        for (const std::string &name : tables) {
            // SQLite table names are SCHEMA.TABLE. They are split at the first dot and both parts
            // lowered for the server.
            const auto dot = name.find('.');
            if (dot == std::string::npos)
                throw std::runtime_error("copyPlant: table " + name + " has no schema");
            const QString schema = QString::fromStdString(name.substr(0, dot)).toLower();
            const QString table = QString::fromStdString(name.substr(dot + 1)).toLower();
            copyTable(from, to, name, schema.toStdString(), table.toStdString());
        }
        // Sequences behind identity or serial columns continue after the copied keys.
        const Result seqs = run(to, "SELECT format('SELECT setval(%L, coalesce(max(%I), 0) + 1, false) FROM %I.%I', "
                                    "pg_get_serial_sequence(format('%I.%I', table_schema, table_name), column_name), "
                                    "column_name, table_schema, table_name) FROM information_schema.columns "
                                    "WHERE table_schema LIKE 'novra%' AND (is_identity = 'YES' OR column_default LIKE 'nextval(%')");
        // Each row is a setval statement built by the server. setval(seq, max + 1, false) makes
        // the next nextval return max + 1. For example, a largest key of 250 gives 251, and an
        // empty table gives 1.
        for (int i = 0; i < PQntuples(seqs.get()); ++i)
            run(to, PQgetvalue(seqs.get(), i, 0));
        run(to, "COMMIT");
    } catch (...) {
        PQclear(PQexec(to, "ROLLBACK"));
        throw;
    }
    // ANALYZE runs after COMMIT, over the whole database, so the planner has statistics for the
    // copied rows.
    run(to, "ANALYZE");
}

QStringList createLogins(PGconn *conn, const QString &password)
{
    // An empty password is refused before any role is touched.
    if (password.isEmpty())
        throw std::runtime_error("createLogins: the logins need a password");
    const Result users = run(conn, "SELECT usuario FROM novra.usuario ORDER BY usuario");
    const Result db = run(conn, "SELECT current_database()");
    const std::string database = quoteIdent(conn, PQgetvalue(db.get(), 0, 0));
    // A name that starts with a letter or underscore and holds only letters, digits and
    // underscores. Any name needing quotes is refused.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // Every name is checked before any role is touched.
    std::vector<std::string> names;
    for (int i = 0; i < PQntuples(users.get()); ++i) {
        // Surrounding spaces are dropped before the check, so "ANA  " is checked and used as ANA.
        const QString user = QString::fromUtf8(PQgetvalue(users.get(), i, 0)).trimmed();
        if (!plainName.match(user).hasMatch())
            throw std::runtime_error("createLogins: \"" + user.toStdString() + "\" cannot be a login name");
        // The login is the lower-case name; for example, the plant user ANA gets the role ana.
        const std::string login = user.toLower().toStdString();
        // A plant user that names an administrator of the server must not
        // get that role's password replaced.
        const Result existing = runParams(conn, "SELECT rolsuper OR rolcreaterole OR rolreplication OR rolbypassrls "
                                                "FROM pg_roles WHERE rolname = $1",
                                          {login});
        // 't' is libpq's text for boolean true. A role that does not exist yet returns no rows and
        // is allowed.
        if (PQntuples(existing.get()) > 0 && std::string(PQgetvalue(existing.get(), 0, 0)) == "t")
            throw std::runtime_error("createLogins: \"" + login + "\" is a privileged role of the server; not touching it");
        names.push_back(login);
    }
    QStringList logins;
    for (const std::string &login : names) {
        const std::string role = quoteIdent(conn, login);
        // The server keeps only the SCRAM verifier; the password itself never
        // travels in a statement.
        char *verifier = PQencryptPasswordConn(conn, password.toUtf8().constData(), login.c_str(), "scram-sha-256");
        if (!verifier)
            throw std::runtime_error(serverText(conn));
        const std::string encrypted = verifier;
        PQfreemem(verifier);
        char *literal = PQescapeLiteral(conn, encrypted.c_str(), encrypted.size());
        if (!literal)
            throw std::runtime_error(serverText(conn));
        const std::string passwordLiteral = literal;
        PQfreemem(literal);
        // Roles belong to the whole server: another database (another test)
        // may be creating the same one right now.
        run(conn, "DO $$ BEGIN CREATE ROLE " + role + " LOGIN; "
                  "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$");
        // There are up to 21 tries, 50 ms apart. Any runtime_error is retried, whatever its text,
        // until the last try rethrows it.
        for (int attempt = 0;; ++attempt) {
            try {
                run(conn, "ALTER ROLE " + role + " LOGIN PASSWORD " + passwordLiteral);
                break;
            } catch (const std::runtime_error &) {
                if (attempt >= 20)   // "tuple concurrently updated" clears once the other one commits
                    throw;
                QThread::msleep(50);
            }
        }
        // All grants for one role are built as a single multi-statement text and sent in one run.
        std::string grants = "GRANT CONNECT, TEMPORARY ON DATABASE " + database + " TO " + role + ";\n";
        grants += "GRANT USAGE ON SCHEMA oracle TO " + role + ";\n";
        // ON ALL TABLES covers only the tables that exist now. The ALTER DEFAULT PRIVILEGES below
        // covers tables created later by the role running this.
        grants += "GRANT SELECT ON ALL TABLES IN SCHEMA oracle TO " + role + ";\n";
        for (const char *schema : kSchemas) {
            grants += std::string("GRANT USAGE ON SCHEMA ") + schema + " TO " + role + ";\n";
            grants += std::string("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA ") + schema + " TO "
                + role + ";\n";
            grants += std::string("GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA ") + schema + " TO " + role + ";\n";
            // Tables the plant's owner adds later are open to the logins as well.
            grants += std::string("ALTER DEFAULT PRIVILEGES IN SCHEMA ") + schema
                + " GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO " + role + ";\n";
        }
        // SET ROLE checks the hashes for them.
        grants += "REVOKE ALL ON novra.db_role FROM " + role + ";\n";
        // No transaction wraps the logins, so roles handled before a failing one keep their
        // password and grants.
        run(conn, grants);
        // The names returned are the lower-case login names.
        logins << QString::fromStdString(login);
    }
    return logins;
}

// Runs on each connection, since session tables belong only to the session that creates them.
void prepareSession(PGconn *conn) { run(conn, "SELECT novra.iniciar_sessao()"); }

} // namespace novra::plantdb::server
