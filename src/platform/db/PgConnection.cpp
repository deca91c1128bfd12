#include "PgConnection.h"
#include "PgRowCursors.h"

#include "DatabaseError.h"
#include "ConnectionString.h"
#include "PostgresTranslator.h"
#include "Query.h"
#include "SqlParams.h"
#include "SqlTokenizer.h"

#include <QRegularExpression>
#include <libpq-fe.h>

#include <memory>

namespace novra::db {

using namespace pg;

// One statement with its parameters bound, prepared as the unnamed statement.
struct PgConnection::Piece {
    QByteArray sql;
    std::vector<Bound> bound;
    std::vector<Oid> types;
    std::vector<const char *> values;
    std::vector<int> lengths, formats;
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
    cursorOpened();
    QByteArray spooled;
    if (how == Streaming::Spooled) {
        try {
            spooled = spool(piece, PQnfields(described.r));
        } catch (...) {
            cursorClosed({}, transactionSerial_, {});   // never declared; the transaction is intact
            throw;
        }
    }
    const QByteArray declare =
        "DECLARE " + name + " NO SCROLL CURSOR FOR " + (spooled.isEmpty() ? piece.sql : "SELECT * FROM pg_temp." + spooled);
    Result res(spooled.isEmpty() ? PQexecParams(conn_, declare.constData(), int(piece.values.size()), piece.types.data(),
                                                piece.values.data(), piece.lengths.data(), piece.formats.data(), 0)
                                 : PQexec(conn_, declare.constData()));
    if (!isOk(res.r)) {
        try {
            throwPgError(conn_, res.r);
        } catch (...) {
            cursorFailed();
            throw;
        }
    }
    return std::make_unique<PgCursor>(*this, name, described.r, declared, spooled);
}

QByteArray PgConnection::spool(const Piece &piece, int columns)
{
    if (columns == 0)
        return {};
    // Columns named by position: a statement may repeat a name, a table may not.
    const QByteArray table = "novra_spool_" + QByteArray::number(cursorsMade_);
    QByteArray create = "CREATE TEMP TABLE " + table + " (";
    for (int i = 1; i <= columns; ++i)
        create += (i > 1 ? ", c" : "c") + QByteArray::number(i);
    create += ") ON COMMIT DROP AS " + piece.sql;
    // A failure must not spoil the transaction that holds the other cursors.
    exec("SAVEPOINT novra_spool");
    Result res(PQexecParams(conn_, create.constData(), int(piece.values.size()), piece.types.data(),
                            piece.values.data(), piece.lengths.data(), piece.formats.data(), 0));
    if (isOk(res.r)) {
        exec("RELEASE SAVEPOINT novra_spool");
        return table;
    }
    const QByteArray state = PQresultErrorField(res.r, PG_DIAG_SQLSTATE);
    PQclear(PQexec(conn_, "ROLLBACK TO SAVEPOINT novra_spool"));
    PQclear(PQexec(conn_, "RELEASE SAVEPOINT novra_spool"));
    // The statement itself was prepared already: a refusal of the table (a
    // read-only transaction, no right to temporary tables, a column type no
    // table takes) leaves a plain cursor, which reads the same rows, only
    // without parallel workers. A failure while running is the statement's.
    if (state.startsWith("25") || state.startsWith("42") || state.startsWith("0A"))
        return {};
    throwPgError(conn_, res.r);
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

void PgConnection::cursorClosed(const QByteArray &name, quint64 transaction, const QByteArray &spool)
{
    if (transaction != transactionSerial_ || openCursors_ == 0)
        return;   // gone with its transaction
    --openCursors_;
    if (PQstatus(conn_) != CONNECTION_OK)
        return;
    yieldConnection();
    // A spool table would otherwise stay until the end of a host's transaction.
    if (PQtransactionStatus(conn_) == PQTRANS_INTRANS && !name.isEmpty())
        PQclear(PQexec(conn_, ("CLOSE " + name + (spool.isEmpty() ? QByteArray() : "; DROP TABLE pg_temp." + spool)).constData()));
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
    if (!writePiece(tokens, params, piece))
        return false;
    convertUntypedText(piece, prepareTyped(piece));

    const int n = int(piece.bound.size());
    piece.values.resize(size_t(n));
    piece.lengths.resize(size_t(n));
    piece.formats.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        const Bound &b = piece.bound[size_t(i)];
        piece.values[size_t(i)] = b.null ? nullptr : b.text.constData();
        piece.lengths[size_t(i)] = int(b.text.size());
        piece.formats[size_t(i)] = b.binary ? 1 : 0;
    }
    return true;
}

bool PgConnection::writePiece(const std::vector<Token> &tokens, const std::vector<Param> &params, Piece &piece)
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
    return true;
}

bool PgConnection::prepareTyped(Piece &piece)
{
    std::vector<Bound> &bound = piece.bound;
    std::vector<Oid> &types = piece.types;
    const int n = int(bound.size());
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
    return untypedText;
}

void PgConnection::convertUntypedText(Piece &piece, bool untypedText)
{
    std::vector<Bound> &bound = piece.bound;
    const std::vector<Oid> &types = piece.types;
    const int n = int(bound.size());
    const QByteArray &utf8 = piece.sql;
    // Text where the server wants a number or a date converts as Oracle's
    // implicit conversion does: with the session's formats, not the server's.
    for (int i = 0; i < n; ++i)
        untypedText = untypedText || (types[size_t(i)] == 0 && !bound[size_t(i)].null);
    if (!untypedText)
        return;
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
