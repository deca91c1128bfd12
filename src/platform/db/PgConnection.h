#pragma once
// A connection to a PostgreSQL plant server through libpq, adopted from the
// host or opened from a connection string.
#include "Connection.h"

#include <QHash>
#include <QSet>
#include <optional>

struct pg_conn;

namespace novra::db {

struct Token;
class PgStream;

class PgConnection final : public Connection {
public:
    PgConnection(pg_conn *handle, bool owned);
    ~PgConnection() override;

    // Whether a database name is a PostgreSQL connection string
    // ("postgresql://..." or "key=value ...") rather than a file.
    static bool isConnectionString(const QString &name);
    // Connects; user and password override the string's when not empty.
    // Throws DatabaseError with the server's text.
    static pg_conn *connect(const QString &conninfo, const QString &user = {}, const QString &password = {});

    pg_conn *handle() const { return conn_; }

    Dialect dialect() const override { return Dialect::Postgres; }
    bool owned() const override { return owned_; }
    QStringList translate(const QString &oracleSql) override;
    void run(const QStringList &statements, const std::vector<Param> &params, const DeclaredTypes &declared,
             bool fetch, ResultSet &out) override;
    std::unique_ptr<RowCursor> openCursor(const QStringList &statements, const std::vector<Param> &params,
                                          const DeclaredTypes &declared, Streaming how) override;
    bool hasFunction(const QString &upperName) override;
    void setBusyTimeout(int ms, bool onlyWhenUnset) override;

private:
    friend class PgCursor;
    friend class PgStream;
    struct Piece;
    void runOne(const QString &statement, const std::vector<Param> &params, const DeclaredTypes &declared,
                bool keep, ResultSet &out);
    void runPiece(const std::vector<Token> &tokens, const std::vector<Param> &params, const DeclaredTypes &declared,
                  bool keep, ResultSet &out);
    bool preparePiece(const std::vector<Token> &tokens, const std::vector<Param> &params, Piece &piece);
    // preparePiece's steps, in the order of their round trips. The text with
    // "$n" and the values (false when there is nothing to run):
    bool writePiece(const std::vector<Token> &tokens, const std::vector<Param> &params, Piece &piece);
    // Prepared with the values' types, or without them where the server
    // refuses to mix; true when the values went untyped.
    bool prepareTyped(Piece &piece);
    // Untyped text the server wants as a number or a date, converted; the
    // statement prepared again after.
    void convertUntypedText(Piece &piece, bool untypedText);
    // The rows of the prepared piece written to a new temporary table, whose
    // name it returns; empty where the server refuses the table (a
    // read-only transaction, say), the piece then left for a plain cursor.
    QByteArray spool(const Piece &piece, int columns);
    void exec(const char *sql);
    // A statement read as it arrives holds the connection: it reads its
    // remaining rows into memory before anything else is sent.
    void yieldConnection();
    // Cursors live in a transaction: one of ours when the connection had
    // none, committed when the last cursor closes (rolled back when a fetch
    // fails, so the connection stays usable).
    void cursorOpened();
    void cursorClosed(const QByteArray &name, quint64 transaction, const QByteArray &spool);
    void cursorFailed();
    // The server's TRUNC(SYSDATE) as "YYYY-MM-DD".
    QByteArray serverToday();
    unsigned baseTypeOid(unsigned oid);
    QString implicitConversion(unsigned oid);

    pg_conn *conn_;
    bool owned_;
    std::optional<QSet<QString>> functions_;
    QHash<unsigned, unsigned> domainBase_;   // domain oid -> base type oid
    QHash<QByteArray, bool> typedShapes_;    // statement + value types -> the server took them typed
    int openCursors_ = 0;
    int cursorsMade_ = 0;
    bool cursorTransaction_ = false;         // the cursors' transaction is ours
    bool cursorsPlannedWhole_ = false;       // cursor_tuple_fraction set for this session
    quint64 transactionSerial_ = 0;          // changes when the cursors' transaction ends
    PgStream *stream_ = nullptr;             // the statement whose rows are arriving
};

} // namespace novra::db
