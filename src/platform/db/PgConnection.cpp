#include "PgConnection.h"
#include "RowCursor.h"

#include "DatabaseError.h"
#include "ConnectionString.h"
#include "FormatSettings.h"
#include "PostgresTranslator.h"
#include "Query.h"
#include "SqlParams.h"
#include "SqlTokenizer.h"

#include <QLocale>
#include <QRegularExpression>
#include <libpq-fe.h>

#include <cmath>
#include <exception>
#include <limits>
#include <memory>

namespace novra::db {

namespace {

// Built-in type oids (pg_type.h); stable across server versions.
enum : Oid {
    kBool = 16, kBytea = 17, kName = 19, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26,
    kFloat4 = 700, kFloat8 = 701, kUnknown = 705, kBpchar = 1042, kVarchar = 1043, kDate = 1082,
    kTimestamp = 1114, kTimestampTz = 1184, kNumeric = 1700
};

struct Result {
    PGresult *r = nullptr;
    explicit Result(PGresult *res) : r(res) {}
    ~Result() { PQclear(r); }
    void reset(PGresult *res)
    {
        PQclear(r);
        r = res;
    }
    Result(const Result &) = delete;
    Result &operator=(const Result &) = delete;
};

// The server's own text: the primary message when the server sent one,
// else what libpq says (a lost connection has no server message).
[[noreturn]] void throwPgError(PGconn *conn, const PGresult *res)
{
    QString text;
    if (res) {
        if (const char *primary = PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY))
            text = QString::fromUtf8(primary);
        else
            text = QString::fromUtf8(PQresultErrorMessage(res));
    }
    if (text.trimmed().isEmpty() && conn)
        text = QString::fromUtf8(PQerrorMessage(conn));
    text = text.trimmed();
    if (text.isEmpty())
        text = QStringLiteral("The database server did not answer");
    int code = 0;
    if (res) {
        // SQLSTATE as a number in base 36 keeps classes apart ("57014" timeout).
        if (const char *state = PQresultErrorField(res, PG_DIAG_SQLSTATE))
            code = QString::fromLatin1(state).toInt(nullptr, 36);
    }
    throw DatabaseError(text, code);
}

bool isOk(const PGresult *res)
{
    const ExecStatusType st = PQresultStatus(res);
    return st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
}

QByteArray numberText(double v)
{
    // Shortest text that reads back as the same double, without an exponent
    // (an integer place takes "1000000", not "1e+06").
    return QByteArray::number(v, 'f', QLocale::FloatingPointShortest);
}

// Oracle has no empty text: '' reads as NULL everywhere.
struct Bound {
    QByteArray text;
    Oid type = 0;
    bool null = false;
    bool binary = false;
};

Bound bindValue(const Variant &v)
{
    Bound b;
    switch (v.kind()) {
    case VariantKind::Null:
        b.null = true;
        break;
    case VariantKind::Text:
        b.text = v.toString().toUtf8();
        b.null = b.text.isEmpty();
        break;                                // unknown: the server infers the type
    case VariantKind::Blob:
        b.text = v.toBlob();
        b.null = b.text.isEmpty();
        b.type = kBytea;
        b.binary = true;
        break;
    case VariantKind::DateTime:
        b.text = formatIsoDateTime(v.toDateTime()).toUtf8();
        b.type = kTimestamp;
        break;
    case VariantKind::Single:
    case VariantKind::Double:
    case VariantKind::Currency:
        if (!std::isfinite(v.toDouble()))
            throw DatabaseError(QStringLiteral("A number parameter is not finite"));
        b.text = numberText(v.toDouble());
        b.type = kNumeric;
        break;
    case VariantKind::UInt64:
        b.text = QByteArray::number(qulonglong(v.toDouble() > 0 ? v.toDouble() : 0));
        b.type = kNumeric;
        break;
    default:
        b.text = QByteArray::number(qlonglong(v.toInt64()));
        b.type = kNumeric;
        break;
    }
    return b;
}

FieldType typeOfOid(Oid oid, int typmod)
{
    switch (oid) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
    case kBool:
        return FieldType::Integer;
    case kFloat4:
    case kFloat8:
        return FieldType::Float;
    case kNumeric: {
        // numeric(p) with p <= 9 fits a 32-bit integer; no typmod: the values decide.
        if (typmod < 4)
            return FieldType::Unknown;
        const int precision = ((typmod - 4) >> 16) & 0xffff;
        const int scale = (typmod - 4) & 0xffff;
        return scale == 0 && precision <= 9 ? FieldType::Integer : FieldType::Float;
    }
    case kDate:
    case kTimestamp:
    case kTimestampTz:
        return FieldType::DateTime;
    case kText:
    case kVarchar:
    case kBpchar:
    case kName:
    case kUnknown:
        return FieldType::Text;
    case kBytea:
        return FieldType::Blob;
    default:
        return FieldType::Unknown;
    }
}

Variant numberValue(const char *raw, FieldType type)
{
    const QByteArray text(raw);
    bool ok = false;
    if (text == "NaN")
        return Variant::dbl(std::numeric_limits<double>::quiet_NaN());
    if (type != FieldType::Float && type != FieldType::Currency && !text.contains('.') &&
        !text.contains('e') && !text.contains('E')) {
        const qlonglong n = text.toLongLong(&ok);
        if (ok && n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max())
            return Variant::int32(int32_t(n));
    }
    const double d = text.toDouble(&ok);
    return ok ? Variant::dbl(d) : Variant::text(QString::fromUtf8(text));
}

Variant readValue(const PGresult *res, int row, int col, Oid oid, FieldType type)
{
    if (PQgetisnull(res, row, col))
        return {};
    const char *raw = PQgetvalue(res, row, col);
    switch (oid) {
    case kBool:
        return Variant::int32(raw[0] == 't' ? 1 : 0);
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return numberValue(raw, type);
    case kDate:
    case kTimestamp:
    case kTimestampTz: {
        QString s = QString::fromUtf8(raw);
        static const QRegularExpression zone(QStringLiteral("[+-]\\d{2}(:\\d{2}){0,2}$"));
        if (oid == kTimestampTz)
            s.remove(zone);
        double days = 0;
        if (parseIsoDateTime(s, days))
            return Variant::dateTime(days);
        return Variant::text(s);
    }
    case kBytea: {
        size_t len = 0;
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(raw), &len);
        if (!bytes)
            return {};
        QByteArray out(reinterpret_cast<const char *>(bytes), qsizetype(len));
        PQfreemem(bytes);
        return Variant::blob(out);
    }
    default:
        return Variant::text(QString::fromUtf8(raw, PQgetlength(res, row, col)));
    }
}

// PostgreSQL folds unquoted names to lower case; Oracle to upper case.
QString columnName(const char *raw)
{
    const QString name = QString::fromUtf8(raw);
    for (const QChar c : name)
        if (c.isUpper())
            return name;
    return name.toUpper();
}

// The columns of a result and its rows as variants. Column types come from
// the base type of each column's type (a domain is its base type).
struct ColumnReader {
    QStringList columns;
    std::vector<FieldType> types;
    std::vector<Oid> oids;
    std::vector<bool> fromValue;

    template <class BaseOf>
    void start(const PGresult *res, const DeclaredTypes &declared, BaseOf baseOf)
    {
        const int ncol = PQnfields(res);
        columns.clear();
        oids.assign(size_t(ncol), 0);
        types.assign(size_t(ncol), FieldType::Unknown);
        fromValue.assign(size_t(ncol), false);
        for (int c = 0; c < ncol; ++c) {
            columns << columnName(PQfname(res, c));
            oids[size_t(c)] = baseOf(PQftype(res, c));
            FieldType t = typeOfOid(oids[size_t(c)], PQfmod(res, c));
            if (t == FieldType::Unknown)
                for (const auto &d : declared)
                    if (d.first.compare(columns.back(), Qt::CaseInsensitive) == 0)
                        t = d.second;
            types[size_t(c)] = t;
            fromValue[size_t(c)] = t == FieldType::Unknown;
        }
    }

    std::vector<Variant> row(const PGresult *res, int r)
    {
        const int ncol = int(types.size());
        std::vector<Variant> out;
        out.reserve(size_t(ncol));
        for (int c = 0; c < ncol; ++c) {
            Variant v = readValue(res, r, c, oids[size_t(c)], types[size_t(c)]);
            // Without a declared type the values decide, as on SQLite: one
            // fraction makes a whole number column Float.
            FieldType &t = types[size_t(c)];
            if (fromValue[size_t(c)] && !v.isNull()) {
                const FieldType seen = v.kind() == VariantKind::Int32 ? FieldType::Integer
                                       : v.kind() == VariantKind::Double ? FieldType::Float
                                       : v.kind() == VariantKind::DateTime ? FieldType::DateTime
                                       : v.kind() == VariantKind::Blob ? FieldType::Blob
                                                                        : FieldType::Text;
                if (t == FieldType::Unknown || (t == FieldType::Integer && seen == FieldType::Float))
                    t = seen;
            }
            out.push_back(std::move(v));
        }
        return out;
    }
};

} // namespace

// One statement with its parameters bound, prepared as the unnamed statement.
struct PgConnection::Piece {
    QByteArray sql;
    std::vector<Bound> bound;
    std::vector<Oid> types;
    std::vector<const char *> values;
    std::vector<int> lengths, formats;
};

// A reading statement run as one (its plan may use parallel workers; a
// cursor's never does), its rows read one by one as they arrive (libpq's
// single-row mode), so memory holds no more than the caller's window. It
// holds the connection until its last row: when another statement needs the
// connection, the rest is read into memory first (holdRest).
class PgStream final : public RowCursor {
public:
    PgStream(PgConnection &conn, const PGresult *described, const DeclaredTypes &declared)
        : conn_(&conn), inTransaction_(PQtransactionStatus(conn.conn_) != PQTRANS_IDLE)
    {
        reader_.start(described, declared, [&conn](Oid oid) { return conn.baseTypeOid(oid); });
        columns_ = reader_.columns;
        types_ = reader_.types;
        conn.stream_ = this;
    }
    ~PgStream() override { stop(); }

    bool fetch(std::deque<std::vector<Variant>> &out, int max) override
    {
        const size_t before = out.size();
        for (; max > 0 && !held_.empty(); --max) {
            out.push_back(std::move(held_.front()));
            held_.pop_front();
        }
        try {
            for (; max > 0 && conn_; --max)
                if (!readRow(out))
                    break;
        } catch (...) {
            if (out.size() == before)
                throw;
            failure_ = std::current_exception();   // after the rows that came before it
        }
        types_ = reader_.types;
        if (!held_.empty() || conn_)
            return true;
        // A failure surfaces once every row before it is handed out.
        if (failure_ && out.size() == before)
            std::rethrow_exception(std::exchange(failure_, nullptr));
        return failure_ != nullptr;
    }

    int buffered() const override { return int(held_.size()); }

    // The rows not yet read are lost: reading on tells so, not a short end.
    void connectionClosing()
    {
        stop();
        failure_ = std::make_exception_ptr(
            DatabaseError(QStringLiteral("The connection closed before the statement's last row")));
    }

    // The connection is wanted for another statement: the rest of the rows
    // wait in memory. A failure waits too, for this statement's reader.
    void holdRest()
    {
        try {
            while (conn_ && readRow(held_)) {
            }
        } catch (...) {
            failure_ = std::current_exception();
        }
    }

private:
    // Appends the next row; false at the end, with the connection let go.
    bool readRow(std::deque<std::vector<Variant>> &out)
    {
        PGresult *r = PQgetResult(conn_->conn_);
        const ExecStatusType status = r ? PQresultStatus(r) : PGRES_COMMAND_OK;
        if (status == PGRES_SINGLE_TUPLE) {
            out.push_back(reader_.row(r, 0));
            PQclear(r);
            return true;
        }
        if (status == PGRES_TUPLES_OK || !r) {
            PQclear(r);
            finish();
            return false;
        }
        std::exception_ptr failure;
        try {
            throwPgError(conn_->conn_, r);
        } catch (...) {
            failure = std::current_exception();
        }
        PQclear(r);
        finish();
        std::rethrow_exception(failure);
    }

    // Reads what is left of the answer, so that the connection takes the
    // next statement.
    void finish()
    {
        while (PGresult *rest = PQgetResult(conn_->conn_))
            PQclear(rest);
        conn_->stream_ = nullptr;
        conn_ = nullptr;
    }

    // Let go before the last row (a closed report): the server stops
    // sending, and what it sent already is dropped. Inside a transaction a
    // cancel would spoil it, and the work done in it before: the rest is
    // read and dropped instead.
    void stop()
    {
        if (!conn_)
            return;
        PGcancel *cancel = inTransaction_ ? nullptr : PQgetCancel(conn_->conn_);
        if (cancel) {
            char error[256];
            PQcancel(cancel, error, int(sizeof error));
            PQfreeCancel(cancel);
        }
        finish();
    }

    PgConnection *conn_;
    bool inTransaction_;
    ColumnReader reader_;
    std::deque<std::vector<Variant>> held_;
    std::exception_ptr failure_;
};

PgConnection::PgConnection(pg_conn *handle, bool owned) : conn_(handle), owned_(owned) {}

PgConnection::~PgConnection()
{
    if (stream_)
        stream_->connectionClosing();
    if (owned_)
        PQfinish(conn_);
}

bool PgConnection::isConnectionString(const QString &name)
{
    return db::isConnectionString(name);
}

pg_conn *PgConnection::connect(const QString &conninfo, const QString &user, const QString &password)
{
    const QByteArray info = conninfo.toUtf8(), u = user.toUtf8(), p = password.toUtf8();
    std::vector<const char *> keys{"connect_timeout", "dbname"};
    std::vector<const char *> values{"10", info.constData()};
    if (!user.isEmpty()) {
        keys.push_back("user");
        values.push_back(u.constData());
    }
    if (!password.isEmpty()) {
        keys.push_back("password");
        values.push_back(p.constData());
    }
    keys.push_back("client_encoding");
    values.push_back("UTF8");
    keys.push_back("fallback_application_name");
    values.push_back("novra_reports");
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PGconn *conn = PQconnectdbParams(keys.data(), values.data(), 1);
    if (!conn)
        throw DatabaseError(QStringLiteral("Out of memory opening a database connection"));
    if (PQstatus(conn) != CONNECTION_OK) {
        const QString text = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        PQfinish(conn);
        throw DatabaseError(text);
    }
    return conn;
}

QStringList PgConnection::translate(const QString &oracleSql)
{
    PostgresTranslator tr([this](const QString &name) { return hasFunction(name); });
    return tr.translate(oracleSql);
}

void PgConnection::exec(const char *sql)
{
    yieldConnection();
    Result res(PQexec(conn_, sql));
    if (!isOk(res.r))
        throwPgError(conn_, res.r);
}

void PgConnection::run(const QStringList &statements, const std::vector<Param> &params,
                       const DeclaredTypes &declared, bool fetch, ResultSet &out)
{
    yieldConnection();
    if (PQstatus(conn_) != CONNECTION_OK)
        throwPgError(conn_, nullptr);
    // Inside a transaction of the host's, a failing statement would spoil
    // it: a savepoint keeps it usable. Changes and several statements run
    // all or nothing.
    const PGTransactionStatusType tx = PQtransactionStatus(conn_);
    const bool inHostTransaction = tx == PQTRANS_INTRANS || tx == PQTRANS_INERROR;
    const bool guard = !fetch || statements.size() > 1 || inHostTransaction;
    const bool ownTransaction = guard && !inHostTransaction;
    if (guard)
        exec(ownTransaction ? "BEGIN" : "SAVEPOINT novra_exec");
    ResultSet result;
    try {
        for (const QString &statement : statements)
            runOne(statement, params, declared, fetch, result);
        if (fetch && result.columns.isEmpty())
            throw DatabaseError(QStringLiteral("The statement returned no result set"));
        if (guard)
            exec(ownTransaction ? "COMMIT" : "RELEASE SAVEPOINT novra_exec");
    } catch (...) {
        if (guard && PQstatus(conn_) == CONNECTION_OK) {
            if (ownTransaction) {
                PQclear(PQexec(conn_, "ROLLBACK"));
            } else {
                PQclear(PQexec(conn_, "ROLLBACK TO SAVEPOINT novra_exec"));
                PQclear(PQexec(conn_, "RELEASE SAVEPOINT novra_exec"));
            }
        }
        throw;
    }
    if (fetch)
        out = std::move(result);
}

// A reading statement as a server-side cursor, fetched in batches: the
// connection stays free between fetches for the statements of sub-reports
// (libpq's single-row mode would hold it until the last row).
class PgCursor final : public RowCursor {
public:
    PgCursor(PgConnection &conn, QByteArray name, const PGresult *described, const DeclaredTypes &declared)
        : conn_(conn), name_(std::move(name)), transaction_(conn.transactionSerial_)
    {
        reader_.start(described, declared, [&conn](Oid oid) { return conn.baseTypeOid(oid); });
        columns_ = reader_.columns;
        types_ = reader_.types;
    }
    ~PgCursor() override { release(); }

    bool fetch(std::deque<std::vector<Variant>> &out, int max) override
    {
        if (!open_)
            return false;
        if (next_ >= rowsIn()) {
            fetchBatch();
            if (rowsIn() == 0) {
                release();
                return false;
            }
        }
        while (max-- > 0 && next_ < rowsIn())
            out.push_back(reader_.row(batch_.get(), next_++));
        types_ = reader_.types;
        if (next_ >= rowsIn() && last_) {
            release();
            return false;
        }
        return true;
    }

    int buffered() const override { return rowsIn() - next_; }

private:
    // The first batch is small, so that the first page need not wait for more.
    static constexpr int kFirstBatch = 100;
    static constexpr int kBatch = 1000;

    struct Clear {
        void operator()(PGresult *r) const { PQclear(r); }
    };

    int rowsIn() const { return batch_ ? PQntuples(batch_.get()) : 0; }

    void fetchBatch()
    {
        batch_.reset();
        next_ = 0;
        if (last_)
            return;
        if (transaction_ != conn_.transactionSerial_)
            throw DatabaseError(QStringLiteral("The rows of the statement were lost when its transaction ended"));
        const int wanted = fetched_ == 0 ? kFirstBatch : kBatch;
        conn_.yieldConnection();
        const QByteArray sql = "FETCH FORWARD " + QByteArray::number(wanted) + " FROM " + name_;
        std::unique_ptr<PGresult, Clear> res(PQexec(conn_.conn_, sql.constData()));
        if (!isOk(res.get())) {
            open_ = false;
            try {
                throwPgError(conn_.conn_, res.get());
            } catch (...) {
                conn_.cursorFailed();
                throw;
            }
        }
        fetched_ += PQntuples(res.get());
        last_ = PQntuples(res.get()) < wanted;
        batch_ = std::move(res);
    }

    void release()
    {
        if (!open_)
            return;
        open_ = false;
        batch_.reset();
        conn_.cursorClosed(name_, transaction_);
    }

    PgConnection &conn_;
    QByteArray name_;
    quint64 transaction_;
    ColumnReader reader_;
    std::unique_ptr<PGresult, Clear> batch_;
    int next_ = 0;
    long long fetched_ = 0;
    bool last_ = false;
    bool open_ = true;
};

void PgConnection::yieldConnection()
{
    if (stream_)
        stream_->holdRest();
}

std::unique_ptr<RowCursor> PgConnection::openCursor(const QStringList &statements, const std::vector<Param> &params,
                                                    const DeclaredTypes &declared, Streaming how)
{
    yieldConnection();
    if (PQstatus(conn_) != CONNECTION_OK)
        throwPgError(conn_, nullptr);
    // One SELECT (or WITH) becomes a cursor; anything else runs whole.
    std::vector<std::vector<Token>> pieces(1);
    if (statements.size() == 1) {
        for (Token &t : tokenizeSql(statements.front())) {
            if (t.isOp(";"))
                pieces.emplace_back();
            else
                pieces.back().push_back(std::move(t));
        }
    }
    const auto firstWord = [](const std::vector<Token> &piece) -> const Token * {
        for (const Token &t : piece)
            if (!t.isTrivia())
                return &t;
        return nullptr;
    };
    std::erase_if(pieces, [&](const std::vector<Token> &piece) { return !firstWord(piece); });
    const Token *word = pieces.size() == 1 ? firstWord(pieces.front()) : nullptr;
    const bool selects = word && (word->text.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0 ||
                                  word->text.compare(QLatin1String("WITH"), Qt::CaseInsensitive) == 0);
    if (!selects || PQtransactionStatus(conn_) == PQTRANS_INERROR) {
        ResultSet rs;
        run(statements, params, declared, true, rs);
        return std::make_unique<HeldRowsCursor>(std::move(rs));
    }

    Piece piece;
    preparePiece(pieces.front(), params, piece);
    Result described(PQdescribePrepared(conn_, ""));
    if (!isOk(described.r))
        throwPgError(conn_, described.r);
    if (how == Streaming::Whole) {
        auto stream = std::make_unique<PgStream>(*this, described.r, declared);
        if (!PQsendQueryPrepared(conn_, "", int(piece.values.size()), piece.values.data(), piece.lengths.data(),
                                 piece.formats.data(), 0)) {
            stream_ = nullptr;
            throwPgError(conn_, nullptr);
        }
        PQsetSingleRowMode(conn_);
        return stream;
    }
    const QByteArray name = "novra_cursor_" + QByteArray::number(++cursorsMade_);
    const QByteArray declare = "DECLARE " + name + " NO SCROLL CURSOR FOR " + piece.sql;
    cursorOpened();
    Result res(PQexecParams(conn_, declare.constData(), int(piece.values.size()), piece.types.data(),
                            piece.values.data(), piece.lengths.data(), piece.formats.data(), 0));
    if (!isOk(res.r)) {
        try {
            throwPgError(conn_, res.r);
        } catch (...) {
            cursorFailed();
            throw;
        }
    }
    return std::make_unique<PgCursor>(*this, name, described.r, declared);
}

void PgConnection::cursorOpened()
{
    // A report reads every row of its cursors: the server plans them for the
    // whole result, as the same statement run plainly, not for its first tenth.
    // Set outside a transaction it stays; inside one, a rollback undoes it.
    if (!cursorsPlannedWhole_) {
        cursorsPlannedWhole_ = PQtransactionStatus(conn_) == PQTRANS_IDLE;
        exec("SELECT set_config('cursor_tuple_fraction', '1', false)");
    }
    if (openCursors_ == 0 && PQtransactionStatus(conn_) == PQTRANS_IDLE) {
        exec("BEGIN");
        cursorTransaction_ = true;
    }
    ++openCursors_;
}

void PgConnection::cursorClosed(const QByteArray &name, quint64 transaction)
{
    if (transaction != transactionSerial_ || openCursors_ == 0)
        return;   // gone with its transaction
    --openCursors_;
    if (PQstatus(conn_) != CONNECTION_OK)
        return;
    yieldConnection();
    if (PQtransactionStatus(conn_) == PQTRANS_INTRANS)
        PQclear(PQexec(conn_, ("CLOSE " + name).constData()));
    if (openCursors_ == 0 && cursorTransaction_) {
        cursorTransaction_ = false;
        ++transactionSerial_;
        const bool failed = PQtransactionStatus(conn_) == PQTRANS_INERROR;
        PQclear(PQexec(conn_, failed ? "ROLLBACK" : "COMMIT"));
    }
}

void PgConnection::cursorFailed()
{
    // A failed statement spoils the transaction: ours ends here with every
    // cursor in it; in the host's, the cursor is simply gone.
    if (cursorTransaction_) {
        cursorTransaction_ = false;
        openCursors_ = 0;
        ++transactionSerial_;
        if (PQstatus(conn_) == CONNECTION_OK)
            PQclear(PQexec(conn_, "ROLLBACK"));
    } else if (openCursors_ > 0) {
        --openCursors_;
    }
}

QString PgConnection::implicitConversion(unsigned oid)
{
    const FieldType t = typeOfOid(oid, -1);
    if (oid == kNumeric || t == FieldType::Integer || t == FieldType::Float)
        return hasFunction(QStringLiteral("NOVRA.TO_NUMBER_NLS")) ? QStringLiteral("novra.to_number_nls") : QString();
    if (t == FieldType::DateTime)
        return hasFunction(QStringLiteral("NOVRA.TO_DATE_NLS")) ? QStringLiteral("novra.to_date_nls") : QString();
    return {};
}

void PgConnection::runOne(const QString &statement, const std::vector<Param> &params,
                          const DeclaredTypes &declared, bool keep, ResultSet &out)
{
    // One text may hold several statements, as SQLite's prepare takes them
    // one after the other; the server prepares one at a time.
    std::vector<Token> piece;
    for (Token &t : tokenizeSql(statement)) {
        if (t.isOp(";")) {
            runPiece(piece, params, declared, keep, out);
            piece.clear();
        } else {
            piece.push_back(std::move(t));
        }
    }
    runPiece(piece, params, declared, keep, out);
}

void PgConnection::runPiece(const std::vector<Token> &tokens, const std::vector<Param> &params,
                            const DeclaredTypes &declared, bool keep, ResultSet &out)
{
    Piece p;
    if (!preparePiece(tokens, params, p))
        return;
    Result res(PQexecPrepared(conn_, "", int(p.values.size()), p.values.data(), p.lengths.data(), p.formats.data(), 0));
    if (!isOk(res.r))
        throwPgError(conn_, res.r);
    if (!keep || PQresultStatus(res.r) != PGRES_TUPLES_OK)
        return;
    ColumnReader reader;
    reader.start(res.r, declared, [this](Oid oid) { return baseTypeOid(oid); });
    ResultSet rs;
    const int nrow = PQntuples(res.r);
    rs.rows.reserve(size_t(nrow));
    for (int r = 0; r < nrow; ++r)
        rs.rows.push_back(reader.row(res.r, r));
    rs.columns = std::move(reader.columns);
    rs.types = std::move(reader.types);
    out = std::move(rs);
}

bool PgConnection::preparePiece(const std::vector<Token> &tokens, const std::vector<Param> &params, Piece &piece)
{
    // Each ":NAME" -> its own "$n" with the name's value, so the server types
    // every occurrence where it stands (a name may be a number in one place
    // and text in another, as Oracle allows); "::" -> ":".
    // The role password travels as a parameter, so a refused role never
    // writes it into the server's log with the statement.
    static const QRegularExpression setRole(QStringLiteral("^\\s*SELECT\\s+novra\\.set_role\\s*\\("),
                                            QRegularExpression::CaseInsensitiveOption);
    QString statement;
    for (const Token &t : tokens)
        statement += t.text;
    const bool literalsAsParams = setRole.match(statement).hasMatch();
    QString sql;
    QStringList names;
    std::vector<std::pair<int, QString>> literals;   // parameter number, text
    bool onlyTrivia = true;
    for (const Token &t : tokens) {
        onlyTrivia = onlyTrivia && t.isTrivia();
        if (t.kind == TokenKind::Param) {
            names << t.text.mid(1);
            sql += QLatin1Char('$') + QString::number(names.size());
        } else if (literalsAsParams && t.kind == TokenKind::String && t.text.size() >= 2) {
            names << QString();
            literals.emplace_back(int(names.size()), t.text.mid(1, t.text.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'")));
            sql += QStringLiteral("CAST($%1 AS text)").arg(names.size());
        } else if (t.kind == TokenKind::DoubleColon) {
            sql += QLatin1Char(':');
        } else {
            sql += t.text;
        }
    }
    if (onlyTrivia)
        return false;

    std::vector<Bound> &bound = piece.bound;
    QByteArray today;
    for (const QString &name : names) {
        if (name == PostgresTranslator::todayParam()) {
            if (today.isEmpty())
                today = serverToday();
            Bound day;
            day.text = today;
            day.type = kText;
            bound.push_back(day);
            continue;
        }
        if (name.isEmpty()) {
            Bound literal;
            for (const auto &[number, text] : literals)
                if (number == int(bound.size()) + 1)
                    literal.text = text.toUtf8();
            literal.null = literal.text.isEmpty();
            literal.type = kText;
            bound.push_back(literal);
            continue;
        }
        const Param *found = nullptr;
        for (const Param &p : params)
            if (p.name.compare(name, Qt::CaseInsensitive) == 0)
                found = &p;
        if (!found || !found->bound)
            throw DatabaseError(QStringLiteral("No value for parameter '%1'").arg(found ? found->name : name));
        bound.push_back(bindValue(found->value));
    }
    const int n = int(bound.size());
    std::vector<Oid> &types = piece.types;
    types.assign(size_t(n), 0);
    for (int i = 0; i < n; ++i)
        types[size_t(i)] = bound[size_t(i)].type;

    piece.sql = sql.toUtf8();
    const QByteArray &utf8 = piece.sql;
    // Whether the server takes the statement with typed values is remembered
    // per statement and value types: a refusal costs a round trip and an
    // error in the server's log, and the guard below three more.
    QByteArray shape = utf8;
    bool typed = false;
    for (const Bound &b : bound) {
        shape += ' ' + QByteArray::number(b.binary ? 0u : b.type);
        typed = typed || (b.type != 0 && !b.binary);
    }
    const auto known = typedShapes_.constFind(shape);
    const bool knownUntyped = typed && known != typedShapes_.constEnd() && !*known;
    if (knownUntyped)
        for (int i = 0; i < n; ++i)
            if (!bound[size_t(i)].binary)
                types[size_t(i)] = 0;
    // Inside a transaction a refusal would spoil it (the host's, or the one
    // holding our open cursors): a savepoint takes the refusal back.
    const bool guarded = typed && known == typedShapes_.constEnd() && PQtransactionStatus(conn_) == PQTRANS_INTRANS;
    if (guarded)
        exec("SAVEPOINT novra_prepare");
    Result prepared(PQprepare(conn_, "", utf8.constData(), n, types.data()));
    if (guarded) {
        const bool accepted = isOk(prepared.r);
        if (!accepted)
            PQclear(PQexec(conn_, "ROLLBACK TO SAVEPOINT novra_prepare"));
        PQclear(PQexec(conn_, "RELEASE SAVEPOINT novra_prepare"));
        if (accepted)   // a plain query drops the unnamed statement
            prepared.reset(PQprepare(conn_, "", utf8.constData(), n, types.data()));
    }
    bool untypedText = knownUntyped;
    if (!isOk(prepared.r) && knownUntyped)
        throwPgError(conn_, prepared.r);
    if (!isOk(prepared.r)) {
        // Oracle converts a number or a date to the type its place asks for
        // (a DECODE whose other results are text, say); the server refuses to
        // mix them. Without types the server picks each place's type, and the
        // values are written for it.
        const char *state = PQresultErrorField(prepared.r, PG_DIAG_SQLSTATE);
        const QByteArray code = state ? QByteArray(state) : QByteArray();
        const bool typing = code == "42804" || code == "42P08" || code == "42725" || code == "42883";
        if (!typing || !typed)
            throwPgError(conn_, prepared.r);
        for (int i = 0; i < n; ++i)
            if (!bound[size_t(i)].binary)
                types[size_t(i)] = 0;
        Result untyped(PQprepare(conn_, "", utf8.constData(), n, types.data()));
        if (!isOk(untyped.r))
            throwPgError(conn_, prepared.r);   // the first complaint says more
        untypedText = true;
    }
    if (typed && known == typedShapes_.constEnd()) {
        if (typedShapes_.size() >= 256)
            typedShapes_.clear();
        typedShapes_.insert(shape, !untypedText);
    }

    // Text where the server wants a number or a date converts as Oracle's
    // implicit conversion does: with the session's formats, not the server's.
    for (int i = 0; i < n; ++i)
        untypedText = untypedText || (types[size_t(i)] == 0 && !bound[size_t(i)].null);
    if (untypedText) {
        Result described(PQdescribePrepared(conn_, ""));
        if (!isOk(described.r))
            throwPgError(conn_, described.r);
        for (int i = 0; i < n; ++i) {
            Bound &b = bound[size_t(i)];
            if (types[size_t(i)] != 0 || b.null)
                continue;
            const Oid inferred = baseTypeOid(PQparamtype(described.r, i));
            if (b.type != 0) {
                // A number or a date sent untyped: whole numbers go into an
                // integer place without their ".0"; the rest as written.
                if (typeOfOid(inferred, -1) == FieldType::Integer && b.text.endsWith(".0"))
                    b.text.chop(2);
                continue;
            }
            const QString function = implicitConversion(inferred);
            if (function.isEmpty())
                continue;
            const QByteArray convert = "SELECT " + function.toUtf8() + "($1)::text";
            const char *value = b.text.constData();
            Result converted(PQexecParams(conn_, convert.constData(), 1, nullptr, &value, nullptr, nullptr, 0));
            if (!isOk(converted.r))
                throwPgError(conn_, converted.r);
            b.text = QByteArray(PQgetvalue(converted.r, 0, 0));
        }
        // The unnamed statement was replaced by the conversions: prepare again.
        Result again(PQprepare(conn_, "", utf8.constData(), n, types.data()));
        if (!isOk(again.r))
            throwPgError(conn_, again.r);
    }

    piece.values.resize(size_t(n));
    piece.lengths.resize(size_t(n));
    piece.formats.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        const Bound &b = bound[size_t(i)];
        piece.values[size_t(i)] = b.null ? nullptr : b.text.constData();
        piece.lengths[size_t(i)] = int(b.text.size());
        piece.formats[size_t(i)] = b.binary ? 1 : 0;
    }
    return true;
}

QByteArray PgConnection::serverToday()
{
    Result res(PQexec(conn_, "SELECT to_char(novra.ora_trunc(oracle.sysdate()), 'YYYY-MM-DD')"));
    if (!isOk(res.r) || PQntuples(res.r) != 1)
        throwPgError(conn_, res.r);
    return QByteArray(PQgetvalue(res.r, 0, 0));
}

unsigned PgConnection::baseTypeOid(unsigned oid)
{
    if (oid < 10000)
        return oid;                            // built-in types are no domains
    const auto it = domainBase_.constFind(oid);
    if (it != domainBase_.constEnd())
        return *it;
    unsigned base = oid;
    yieldConnection();
    const QByteArray text = QByteArray::number(oid);
    const char *value = text.constData();
    Result res(PQexecParams(conn_, "SELECT typbasetype FROM pg_type WHERE oid = $1::oid AND typtype = 'd'", 1,
                            nullptr, &value, nullptr, nullptr, 0));
    if (isOk(res.r) && PQntuples(res.r) == 1)
        base = unsigned(QByteArray(PQgetvalue(res.r, 0, 0)).toUInt());
    domainBase_.insert(oid, base);
    return base;
}

bool PgConnection::hasFunction(const QString &upperName)
{
    if (!functions_) {
        yieldConnection();
        QSet<QString> names;
        Result res(PQexec(conn_, "SELECT upper(n.nspname), upper(p.proname) FROM pg_proc p "
                                 "JOIN pg_namespace n ON n.oid = p.pronamespace "
                                 "WHERE n.nspname NOT IN ('pg_toast', 'information_schema')"));
        if (isOk(res.r)) {
            for (int r = 0; r < PQntuples(res.r); ++r) {
                const QString schema = QString::fromUtf8(PQgetvalue(res.r, r, 0));
                const QString name = QString::fromUtf8(PQgetvalue(res.r, r, 1));
                names.insert(schema + QLatin1Char('.') + name);
                names.insert(name);
            }
        }
        functions_ = std::move(names);
    }
    return functions_->contains(upperName.toUpper());
}

void PgConnection::setBusyTimeout(int ms, bool onlyWhenUnset)
{
    if (ms <= 0 || PQstatus(conn_) != CONNECTION_OK)
        return;
    yieldConnection();
    if (onlyWhenUnset) {
        Result res(PQexec(conn_, "SELECT current_setting('lock_timeout')"));
        if (isOk(res.r) && PQntuples(res.r) == 1 && QByteArray(PQgetvalue(res.r, 0, 0)) != "0")
            return;
    }
    // A plain SET inside a host transaction would end with it; set_config is the same.
    const QByteArray sql = "SELECT set_config('lock_timeout', '" + QByteArray::number(ms) + "ms', false)";
    Result res(PQexec(conn_, sql.constData()));
    (void)res;
}

} // namespace novra::db
