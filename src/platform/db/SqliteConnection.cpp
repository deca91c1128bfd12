/*
 * Runs translated SQL on an SQLite handle, binding named parameters and turning rows into typed
 * variants. A column's type comes from its declaration, else from the query's declared fields,
 * else from the values read. run executes a list of statements whole, under a savepoint when any
 * of them writes. openCursor instead steps a lone read-only statement as rows are asked for. The
 * function list used by translation and the busy timeout are also kept here.
 */
#include "SqliteConnection.h"

#include "DatabaseError.h"
#include "FormatSettings.h"
#include "OracleTranslator.h"
#include "Query.h"
#include "RepeatedText.h"
#include "RowCursor.h"
#include "SqlParams.h"

#include <QRegularExpression>
#include <sqlite3.h>

#include <cstring>
#include <limits>

namespace novra::db {

namespace {

struct Statement {
    sqlite3_stmt *st = nullptr;
    // sqlite3_finalize accepts a null statement, so an empty Statement is harmless to destroy; the
    // handle is finalized on every exit path, including throws.
    ~Statement() { sqlite3_finalize(st); }
};

FieldType typeFromDeclaration(const char *decl)
{
    if (!decl)
        return FieldType::Unknown;
    const QString d = QString::fromUtf8(decl).trimmed().toUpper();
    // Checked first, so "DATE", "DATETIME" and "TIMESTAMP" all read as DateTime whatever else they
    // contain.
    if (d.contains(QLatin1String("DATE")) || d.contains(QLatin1String("TIME")))
        return FieldType::DateTime;
    if (d.startsWith(QLatin1String("NUMBER")) || d.startsWith(QLatin1String("NUMERIC")) ||
        d.startsWith(QLatin1String("DECIMAL"))) {
        // NUMBER(p) / NUMBER(p,0) with up to 9 digits fits a 32-bit integer.
        static const QRegularExpression re(QStringLiteral("\\(\\s*(\\d+)\\s*(?:,\\s*(-?\\d+)\\s*)?\\)"));
        const auto m = re.match(d);
        // "NUMBER(9)" and "NUMBER(9,0)" give Integer; "NUMBER(10)", "NUMBER(5,2)" and a bare
        // "NUMBER" give Float.
        if (m.hasMatch() && m.captured(1).toInt() <= 9 && (!m.hasCaptured(2) || m.captured(2).toInt() == 0))
            return FieldType::Integer;
        return FieldType::Float;
    }
    if (d.contains(QLatin1String("INT")))
        return FieldType::Integer;
    if (d.contains(QLatin1String("REAL")) || d.contains(QLatin1String("FLOA")) || d.contains(QLatin1String("DOUB")))
        return FieldType::Float;
    // Only reached when no numeric pattern matched, so "VARCHAR2(30)" and "CLOB" give Text, while
    // "LONG RAW" falls to Blob below.
    if (d.contains(QLatin1String("CHAR")) || d.contains(QLatin1String("TEXT")) || d.contains(QLatin1String("CLOB")))
        return FieldType::Text;
    if (d.contains(QLatin1String("BLOB")) || d.contains(QLatin1String("RAW")))
        return FieldType::Blob;
    return FieldType::Unknown;
}

FieldType typeFromStorage(int sqliteType)
{
    switch (sqliteType) {
    case SQLITE_INTEGER: return FieldType::Integer;
    case SQLITE_FLOAT: return FieldType::Float;
    case SQLITE_TEXT: return FieldType::Text;
    case SQLITE_BLOB: return FieldType::Blob;
    default: return FieldType::Unknown;
    }
}

Variant readValue(sqlite3_stmt *st, int col, FieldType type)
{
    // The stored class decides how the value is read, and type only adjusts it; a NULL stays null
    // whatever the column type.
    const int storage = sqlite3_column_type(st, col);
    switch (storage) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(st, col);
        // Whole numbers in a DateTime column are taken as day counts, and in Float or Currency
        // columns as doubles, so one column never mixes kinds.
        if (type == FieldType::DateTime)
            return Variant::dateTime(double(v));
        if (type == FieldType::Float || type == FieldType::Currency)
            return Variant::dbl(double(v));
        // A value outside 32 bits, such as 3000000000, becomes a double rather than being
        // truncated.
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
            return Variant::int32(int32_t(v));
        return Variant::dbl(double(v));
    }
    case SQLITE_FLOAT: {
        const double v = sqlite3_column_double(st, col);
        return type == FieldType::DateTime ? Variant::dateTime(v) : Variant::dbl(v);
    }
    case SQLITE_TEXT: {
        const QString s = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, col)),
                                            sqlite3_column_bytes(st, col));
        double days = 0;
        // Text in a DateTime column becomes a date only when it parses as ISO; otherwise it is
        // kept as text.
        if (type == FieldType::DateTime && parseIsoDateTime(s, days))
            return Variant::dateTime(days);
        return Variant::text(s);
    }
    default: {
        const char *p = static_cast<const char *>(sqlite3_column_blob(st, col));
        return Variant::blob(QByteArray(p, sqlite3_column_bytes(st, col)));
    }
    }
}

int bindValue(sqlite3_stmt *st, int idx, const Variant &v)
{
    switch (v.kind()) {
    case VariantKind::Null:
        return sqlite3_bind_null(st, idx);
    case VariantKind::Text: {
        // Oracle has no empty text: '' is NULL.
        const QByteArray u = v.toString().toUtf8();
        if (u.isEmpty())
            return sqlite3_bind_null(st, idx);
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because u is destroyed
        // when this case returns.
        return sqlite3_bind_text(st, idx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
    case VariantKind::Blob: {
        const QByteArray b = v.toBlob();
        if (b.isEmpty())
            return sqlite3_bind_null(st, idx);
        return sqlite3_bind_blob(st, idx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    case VariantKind::Single:
    case VariantKind::Double:
    case VariantKind::Currency:
    case VariantKind::DateTime:
        return sqlite3_bind_double(st, idx, v.toDouble());
    case VariantKind::UInt64:
        // A UInt64 above the int64 range is bound as a double, since sqlite3_bind_int64 takes only
        // signed values.
        if (v.toDouble() > double(std::numeric_limits<int64_t>::max()))
            return sqlite3_bind_double(st, idx, v.toDouble());
        return sqlite3_bind_int64(st, idx, v.toInt64());
    default:
        return sqlite3_bind_int64(st, idx, v.toInt64());
    }
}

// The columns of a statement and its rows as variants.
struct RowReader {
    QStringList columns;
    std::vector<FieldType> types;
    // Marks columns whose type no declaration gave; only these may change type as rows arrive.
    std::vector<bool> fromValue;
    // One remembered text per column, reused when the next row holds the same bytes.
    std::vector<RepeatedText> lastText;

    void start(sqlite3_stmt *st, const DeclaredTypes &declared)
    {
        const int ncol = sqlite3_column_count(st);
        columns.clear();
        types.assign(size_t(ncol), FieldType::Unknown);
        for (int c = 0; c < ncol; ++c) {
            columns << QString::fromUtf8(sqlite3_column_name(st, c));
            types[size_t(c)] = typeFromDeclaration(sqlite3_column_decltype(st, c));
            // The query's declared types are consulted only when the column declaration says
            // nothing; the last matching name wins.
            if (types[size_t(c)] == FieldType::Unknown)
                for (const auto &d : declared)
                    if (d.first.compare(columns.back(), Qt::CaseInsensitive) == 0)
                        types[size_t(c)] = d.second;
        }
        fromValue.assign(size_t(ncol), false);
        for (int c = 0; c < ncol; ++c)
            fromValue[size_t(c)] = types[size_t(c)] == FieldType::Unknown;
        // Reset on each start, so texts from a previous statement are never reused.
        lastText.assign(size_t(ncol), RepeatedText());
    }

    std::vector<Variant> read(sqlite3_stmt *st)
    {
        const int ncol = int(types.size());
        std::vector<Variant> row;
        row.reserve(size_t(ncol));
        for (int c = 0; c < ncol; ++c) {
            FieldType &t = types[size_t(c)];
            // Without a declaration the values decide; one fraction makes a
            // whole number column Float.
            const int storage = sqlite3_column_type(st, c);
            // For a value-typed column the first non-null value sets the type, and a later
            // fraction widens Integer to Float; a NULL leaves Unknown unchanged.
            if (fromValue[size_t(c)] && (t == FieldType::Unknown || (t == FieldType::Integer && storage == SQLITE_FLOAT)))
                t = typeFromStorage(storage);
            if (storage == SQLITE_TEXT) {
                // Text first, then its length: the order SQLite asks for.
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
                const int bytes = sqlite3_column_bytes(st, c);
                // A matching previous row hands back its shared variant without decoding the UTF-8
                // again.
                if (lastText[size_t(c)].matches(text, bytes)) {
                    row.push_back(lastText[size_t(c)].value);
                    continue;
                }
                // Value-typed columns are read with Unknown, so values keep their stored kind and
                // are not coerced to the type guessed so far.
                row.push_back(readValue(st, c, fromValue[size_t(c)] ? FieldType::Unknown : t));
                // remember keeps only Text results, so a text parsed into a date clears the slot
                // and the next row is decoded again.
                lastText[size_t(c)].remember(text, bytes, row.back());
                continue;
            }
            row.push_back(readValue(st, c, fromValue[size_t(c)] ? FieldType::Unknown : t));
        }
        return row;
    }
};

void bindParams(sqlite3 *h, sqlite3_stmt *st, const std::vector<Param> &params)
{
    for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) {
        const char *raw = sqlite3_bind_parameter_name(st, i);
        // SQLite reports names with their ':' prefix, which is stripped; a nameless '?' slot is
        // looked up by its 1-based number instead.
        const QString name = raw ? QString::fromUtf8(raw + 1) : QString::number(i);
        const Param *found = nullptr;
        for (const Param &p : params)
            if (sqliteParamName(p.name).compare(name, Qt::CaseInsensitive) == 0)
                found = &p;
        // A name unknown to the query and a parameter never given a value both fail here, before
        // anything is stepped.
        if (!found || !found->bound)
            throw DatabaseError(QStringLiteral("No value for parameter '%1'").arg(found ? found->name : name));
        const int rc = bindValue(st, i, found->value);
        if (rc != SQLITE_OK)
            throwSqliteError(h, rc);
    }
}

// One reading statement stepped as its rows are asked for.
class SqliteCursor final : public RowCursor {
public:
    SqliteCursor(sqlite3 *h, Statement &&st, const DeclaredTypes &declared) : h_(h)
    {
        // Swapping takes the statement over and leaves the caller's Statement null, so its
        // destructor finalizes nothing.
        std::swap(st_.st, st.st);
        reader_.start(st_.st, declared);
        columns_ = reader_.columns;
        types_ = reader_.types;
    }

    bool fetch(std::deque<std::vector<Variant>> &out, int max) override
    {
        // Once the statement is done or failed the handle is null, so later calls return false
        // without touching SQLite.
        if (!st_.st)
            return false;
        for (int n = 0; n < max; ++n) {
            const int rc = sqlite3_step(st_.st);
            if (rc == SQLITE_ROW) {
                out.push_back(reader_.read(st_.st));
                continue;
            }
            // Done or failed: the statement goes now, so that it holds no lock.
            sqlite3_finalize(st_.st);
            st_.st = nullptr;
            // Types are copied after each batch because the reader may have widened a value-typed
            // column while reading it.
            types_ = reader_.types;
            if (rc != SQLITE_DONE)
                throwSqliteError(h_, rc);
            return false;
        }
        types_ = reader_.types;
        return true;
    }

private:
    sqlite3 *h_;
    Statement st_;
    RowReader reader_;
};

} // namespace

void throwSqliteError(sqlite3 *db, int rc)
{
    // With a handle, its message and extended code are used; without one, only the generic text
    // for rc is available.
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    throw DatabaseError(msg, db ? sqlite3_extended_errcode(db) : rc);
}

SqliteConnection::SqliteConnection(sqlite3 *handle, bool owned) : db_(handle), owned_(owned) {}

SqliteConnection::~SqliteConnection()
{
    // A handle passed in without ownership is left open for its owner.
    if (owned_)
        sqlite3_close_v2(db_);
}

sqlite3 *SqliteConnection::openFile(const QString &file)
{
    sqlite3 *h = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file fails instead of being created empty;
    // SQLITE_OPEN_URI lets the name carry URI options.
    const int rc = sqlite3_open_v2(file.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString::fromUtf8(sqlite3_errstr(rc));
        // Open may fail yet still allocate a handle, which is closed here after its message has
        // been read.
        sqlite3_close_v2(h);
        throw DatabaseError(msg + QStringLiteral(": ") + file, rc);
    }
    // Extended codes make the errors thrown by throwSqliteError more specific.
    sqlite3_extended_result_codes(h, 1);
    return h;
}

QStringList SqliteConnection::translate(const QString &oracleSql)
{
    // The translator asks which functions this connection has, so its output depends on the loaded
    // SQLite build.
    OracleTranslator tr([this](const QString &name) { return hasFunction(name); });
    return tr.translate(oracleSql);
}

void SqliteConnection::run(const QStringList &statements, const std::vector<Param> &params,
                           const DeclaredTypes &declared, bool fetch, ResultSet &out)
{
    sqlite3 *h = db_;
    const QStringList &stmts = statements;

    // Several statements, or any change, run under a savepoint so that a
    // failure leaves nothing half-written. A lone reading statement needs none.
    bool guarded = false;
    auto guard = [&] {
        if (guarded)
            return;
        if (sqlite3_exec(h, "SAVEPOINT novra_exec", nullptr, nullptr, nullptr) != SQLITE_OK)
            throwSqliteError(h, sqlite3_errcode(h));
        guarded = true;
    };
    // A lone reading statement starts no savepoint here; one is still taken below if that
    // statement turns out to write.
    if (!fetch || stmts.size() > 1)
        guard();

    RowReader reader;
    std::vector<std::vector<Variant>> rows;
    try {
        for (int s = 0; s < stmts.size(); ++s) {
            const QByteArray utf8 = stmts.at(s).toUtf8();
            const char *tail = utf8.constData();
            const char *end = tail + utf8.size();
            while (tail < end) {
                Statement st;
                // One string may hold several SQL statements; tail moves past each prepared one,
                // and the loop ends when it reaches the end.
                int rc = sqlite3_prepare_v2(h, tail, int(end - tail), &st.st, &tail);
                if (rc != SQLITE_OK)
                    throwSqliteError(h, rc);
                if (!st.st)
                    break; // only white space or comments left
                bindParams(h, st.st, params);
                // The savepoint is opened after binding but before stepping, so a writing
                // statement never runs unguarded.
                if (!sqlite3_stmt_readonly(st.st))
                    guard();
                const bool keep = fetch && sqlite3_column_count(st.st) > 0;
                if (keep) {
                    reader.start(st.st, declared);
                    // Rows restart at each statement that has columns, so for "INSERT ...; SELECT
                    // ..." the SELECT's rows are returned.
                    rows.clear();
                }
                // Statements not kept are still stepped to the end, so their changes take effect.
                while ((rc = sqlite3_step(st.st)) == SQLITE_ROW)
                    if (keep)
                        rows.push_back(reader.read(st.st));
                if (rc != SQLITE_DONE)
                    throwSqliteError(h, rc);
            }
        }
        // Thrown inside the try, so changes made by earlier statements are rolled back too.
        if (fetch && reader.columns.isEmpty())
            throw DatabaseError(QStringLiteral("The statement returned no result set"));
    } catch (...) {
        // Rollback runs only while a transaction is still open, since a failing or explicit
        // rollback can already have ended it; the original exception is rethrown either way.
        if (guarded && !sqlite3_get_autocommit(h)) {
            sqlite3_exec(h, "ROLLBACK TO novra_exec", nullptr, nullptr, nullptr);
            sqlite3_exec(h, "RELEASE novra_exec", nullptr, nullptr, nullptr);
        }
        throw;
    }
    // Releasing the outermost savepoint commits, so all statements of the call land together.
    if (guarded && sqlite3_exec(h, "RELEASE novra_exec", nullptr, nullptr, nullptr) != SQLITE_OK)
        throwSqliteError(h, sqlite3_errcode(h));
    if (!fetch)
        return;
    out.columns = std::move(reader.columns);
    out.types = std::move(reader.types);
    out.rows = std::move(rows);
}

std::unique_ptr<RowCursor> SqliteConnection::openCursor(const QStringList &statements, const std::vector<Param> &params,
                                                        const DeclaredTypes &declared, Streaming)
{
    // One reading statement is stepped as asked; anything else is run whole.
    if (statements.size() == 1) {
        const QByteArray utf8 = statements.front().toUtf8();
        const char *tail = utf8.constData();
        const char *end = tail + utf8.size();
        Statement st;
        const int rc = sqlite3_prepare_v2(db_, tail, int(end - tail), &st.st, &tail);
        if (rc != SQLITE_OK)
            throwSqliteError(db_, rc);
        bool alone = true;
        // The rest of the text after the first statement may hold only spaces and ';' for
        // streaming; any other text, comments included, sends the call to run.
        for (; tail < end && alone; ++tail)
            alone = QChar::isSpace(uchar(*tail)) || *tail == ';';
        // Only a lone read-only statement with columns is streamed; anything else is prepared
        // again by run, and this handle is finalized on return.
        if (st.st && alone && sqlite3_stmt_readonly(st.st) && sqlite3_column_count(st.st) > 0) {
            bindParams(db_, st.st, params);
            return std::make_unique<SqliteCursor>(db_, std::move(st), declared);
        }
    }
    ResultSet rs;
    run(statements, params, declared, true, rs);
    // A whole result is wrapped to be handed out in batches like a streamed one; the Streaming
    // choice is not used on SQLite.
    return std::make_unique<HeldRowsCursor>(std::move(rs));
}

bool SqliteConnection::hasFunction(const QString &upperName)
{
    if (!functions_) {
        QSet<QString> names;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT name FROM pragma_function_list", -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                names.insert(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))).toUpper());
        }
        sqlite3_finalize(st);
        functions_ = std::move(names);
    }
    // Both sides are upper-cased, so lookups ignore case.
    return functions_->contains(upperName.toUpper());
}

void SqliteConnection::setBusyTimeout(int ms, bool onlyWhenUnset)
{
    // Zero or negative values leave the current timeout untouched.
    if (ms <= 0)
        return;
    if (onlyWhenUnset) {
        sqlite3_stmt *st = nullptr;
        int current = 0;
        if (sqlite3_prepare_v2(db_, "PRAGMA busy_timeout", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            current = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        if (current > 0)
            return;
    }
    sqlite3_busy_timeout(db_, ms);
}

} // namespace novra::db
