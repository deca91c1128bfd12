#pragma once
// The backend seam of the dataset layer: what a database connection must do
// for Database and Query, whichever server sits behind it.
#include "Variant.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

namespace novra::db {

enum class FieldType { Unknown, Integer, Float, Currency, DateTime, Text, Blob, Boolean };
struct Param;
class RowCursor;

enum class Dialect { Sqlite, Postgres };

// The rows of one statement, fully read.
struct ResultSet {
    QStringList columns;
    std::vector<FieldType> types;
    std::vector<std::vector<Variant>> rows;
};

// Column types a query declares for columns whose type the backend cannot tell.
using DeclaredTypes = std::vector<std::pair<QString, FieldType>>;

// How a server reads a statement walked forward (the embedded database
// steps through it either way).
enum class Streaming {
    // Fetched in batches from a cursor: the connection stays free between
    // them for other statements (a report's lists, row by row).
    Cursor,
    // Run as one statement and its rows read as they arrive: the server may
    // plan it with parallel workers, which it never does for a cursor.
    // Another statement on the connection first reads the rest into memory,
    // so it suits statements nothing else runs beside.
    Whole,
    // Run whole into a temporary table of the session (parallel plans
    // allowed), then read from there through a cursor: the connection stays
    // free as with Cursor. One table per statement, so for the large
    // statements of a report, not for lists opened row by row.
    Spooled,
};

class Connection {
public:
    virtual ~Connection() = default;

    virtual Dialect dialect() const = 0;
    // Whether closing this object closes the server connection (an adopted
    // connection belongs to the host).
    virtual bool owned() const = 0;

    // Oracle text in, the backend's statements out, in order.
    virtual QStringList translate(const QString &oracleSql) = 0;

    // Runs the statements in order, binding ":NAME" parameters by name. With
    // several statements, or any change, everything runs under a savepoint so
    // that a failure leaves nothing done. When fetch is set the rows of the
    // last statement that returns columns go to out; none at all is an error.
    virtual void run(const QStringList &statements, const std::vector<Param> &params,
                     const DeclaredTypes &declared, bool fetch, ResultSet &out) = 0;

    // The rows of the last statement, as run() with fetch, read forward as
    // the cursor is asked. A backend that cannot leave the statement open
    // there (several statements, a change) hands out a result read whole.
    virtual std::unique_ptr<RowCursor> openCursor(const QStringList &statements, const std::vector<Param> &params,
                                                  const DeclaredTypes &declared, Streaming how) = 0;

    // Whether an upper-case function name exists on the connection, as the
    // translator spells it (asked once per connection, then cached).
    virtual bool hasFunction(const QString &upperName) = 0;

    // How long a statement waits for another session's lock before failing.
    virtual void setBusyTimeout(int ms, bool onlyWhenUnset) = 0;
};

} // namespace novra::db
