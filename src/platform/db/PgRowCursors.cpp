/*
 * Reads a statement's rows forward over a PgConnection in two ways. PgStream takes libpq's
 * single-row results as fetch asks for them and registers as the connection's stream_, so the
 * connection can make it hold the rest or end it; it also delays a read failure until the earlier
 * rows are out. PgCursor runs FETCH FORWARD on a named server cursor in batches, checks the
 * connection's transaction serial first, and reports its close or failure to the connection.
 */
#include "PgRowCursors.h"

#include "DatabaseError.h"
#include "PgConnection.h"

#include <utility>

namespace novra::db {

using namespace pg;

// Whether a transaction was already open when the statement started decides later, in stop,
// between cancelling and draining.
PgStream::PgStream(PgConnection &conn, const PGresult *described, const DeclaredTypes &declared)
    : conn_(&conn), inTransaction_(PQtransactionStatus(conn.conn_) != PQTRANS_IDLE)
{
    reader_.start(described, declared, [&conn](Oid oid) { return conn.baseTypeOid(oid); });
    columns_ = reader_.columns;
    types_ = reader_.types;
    conn.stream_ = this;
}

PgStream::~PgStream() { stop(); }

bool PgStream::fetch(std::deque<std::vector<Variant>> &out, int max)
{
    // Rows held by holdRest go out first, then live rows: with max 50 and 10 held, at most 40 are
    // read.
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
        // A failure after rows were added waits in failure_, so those rows reach the caller first;
        // with none, it propagates now.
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

void PgStream::connectionClosing()
{
    stop();
    failure_ = std::make_exception_ptr(
        DatabaseError(QStringLiteral("The connection closed before the statement's last row")));
}

void PgStream::holdRest()
{
    try {
        while (conn_ && readRow(held_)) {
        }
    } catch (...) {
        failure_ = std::current_exception();
    }
}

bool PgStream::readRow(std::deque<std::vector<Variant>> &out)
{
    PGresult *r = PQgetResult(conn_->conn_);
    const ExecStatusType status = r ? PQresultStatus(r) : PGRES_COMMAND_OK;
    if (status == PGRES_SINGLE_TUPLE) {
        out.push_back(reader_.row(r, 0));
        PQclear(r);
        return true;
    }
    // In single-row mode the end of the rows arrives as a PGRES_TUPLES_OK result with no rows.
    if (status == PGRES_TUPLES_OK || !r) {
        PQclear(r);
        finish();
        return false;
    }
    // The error is captured so the result is cleared and the connection drained before it is
    // rethrown.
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

void PgStream::finish()
{
    while (PGresult *rest = PQgetResult(conn_->conn_))
        PQclear(rest);
    conn_->stream_ = nullptr;
    conn_ = nullptr;
}

void PgStream::stop()
{
    if (!conn_)
        return;
    // Inside a transaction no cancel is sent; finish then reads and drops the remaining rows.
    PGcancel *cancel = inTransaction_ ? nullptr : PQgetCancel(conn_->conn_);
    if (cancel) {
        char error[256];
        PQcancel(cancel, error, int(sizeof error));
        PQfreeCancel(cancel);
    }
    finish();
}

PgCursor::PgCursor(PgConnection &conn, QByteArray name, const PGresult *described, const DeclaredTypes &declared,
                   QByteArray spool)
    : conn_(conn), name_(std::move(name)), spool_(std::move(spool)), transaction_(conn.transactionSerial_)
{
    reader_.start(described, declared, [&conn](Oid oid) { return conn.baseTypeOid(oid); });
    columns_ = reader_.columns;
    types_ = reader_.types;
}

PgCursor::~PgCursor() { release(); }

bool PgCursor::fetch(std::deque<std::vector<Variant>> &out, int max)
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
    // The first FETCH asks for 100; if it gets 37, last_ is set, and a call with max 50 hands out
    // all 37, releases and returns false.
    if (next_ >= rowsIn() && last_) {
        release();
        return false;
    }
    return true;
}

void PgCursor::fetchBatch()
{
    batch_.reset();
    next_ = 0;
    if (last_)
        return;
    if (transaction_ != conn_.transactionSerial_)
        throw DatabaseError(QStringLiteral("The rows of the statement were lost when its transaction ended"));
    const int wanted = fetched_ == 0 ? kFirstBatch : kBatch;
    // A streaming statement must let the connection go before FETCH is sent.
    conn_.yieldConnection();
    const QByteArray sql = "FETCH FORWARD " + QByteArray::number(wanted) + " FROM " + name_;
    std::unique_ptr<PGresult, Clear> res(PQexec(conn_.conn_, sql.constData()));
    if (!isOk(res.get())) {
        // The connection's cursorFailed runs before the error propagates.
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

void PgCursor::release()
{
    if (!open_)
        return;
    open_ = false;
    batch_.reset();
    conn_.cursorClosed(name_, transaction_, spool_);
}

} // namespace novra::db
