#pragma once
// The two ways the server backend reads a statement forward: as it arrives
// (PgStream) or from a server-side cursor in batches (PgCursor).
#include "PgWire.h"
#include "RowCursor.h"

#include <QByteArray>
#include <deque>
#include <exception>
#include <memory>
#include <vector>

namespace novra::db {

class PgConnection;

// A reading statement run as one (its plan may use parallel workers; a
// cursor's never does), its rows read one by one as they arrive (libpq's
// single-row mode), so memory holds no more than the caller's window. It
// holds the connection until its last row: when another statement needs the
// connection, the rest is read into memory first (holdRest).
class PgStream final : public RowCursor {
public:
    PgStream(PgConnection &conn, const PGresult *described, const DeclaredTypes &declared);
    ~PgStream() override;

    bool fetch(std::deque<std::vector<Variant>> &out, int max) override;
    int buffered() const override { return int(held_.size()); }

    // The rows not yet read are lost: reading on tells so, not a short end.
    void connectionClosing();

    // The connection is wanted for another statement: the rest of the rows
    // wait in memory. A failure waits too, for this statement's reader.
    void holdRest();

private:
    // Appends the next row; false at the end, with the connection let go.
    bool readRow(std::deque<std::vector<Variant>> &out);

    // Reads what is left of the answer, so that the connection takes the
    // next statement.
    void finish();

    // Let go before the last row (a closed report): the server stops
    // sending, and what it sent already is dropped. Inside a transaction a
    // cancel would spoil it, and the work done in it before: the rest is
    // read and dropped instead.
    void stop();

    PgConnection *conn_;
    bool inTransaction_;
    pg::ColumnReader reader_;
    std::deque<std::vector<Variant>> held_;
    std::exception_ptr failure_;
};

// A reading statement as a server-side cursor, fetched in batches: the
// connection stays free between fetches for the statements of sub-reports
// (libpq's single-row mode would hold it until the last row).
class PgCursor final : public RowCursor {
public:
    PgCursor(PgConnection &conn, QByteArray name, const PGresult *described, const DeclaredTypes &declared,
             QByteArray spool);
    ~PgCursor() override;

    bool fetch(std::deque<std::vector<Variant>> &out, int max) override;
    int buffered() const override { return rowsIn() - next_; }

private:
    // The first batch is small, so that the first page need not wait for more.
    static constexpr int kFirstBatch = 100;
    static constexpr int kBatch = 1000;

    struct Clear {
        void operator()(PGresult *r) const { PQclear(r); }
    };

    int rowsIn() const { return batch_ ? PQntuples(batch_.get()) : 0; }

    void fetchBatch();
    void release();

    PgConnection &conn_;
    QByteArray name_;
    QByteArray spool_;   // the temporary table it reads, if any
    quint64 transaction_;
    pg::ColumnReader reader_;
    std::unique_ptr<PGresult, Clear> batch_;
    int next_ = 0;
    long long fetched_ = 0;
    bool last_ = false;
    bool open_ = true;
};

} // namespace novra::db
