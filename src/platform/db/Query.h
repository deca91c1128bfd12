#pragma once
// A query on a database alias: SQL text as lines, named parameters
// (":NAME" outside quoted literals, comments included; "::" is a literal
// colon), typed fields read by name, a cursor over the materialised rows,
// in-memory edits of the current row, and statements without a result.
#include "Connection.h"
#include "Variant.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace novra::db {

class Database;
class RowCursor;

struct Param {
    QString name;
    Variant value;           // null until bound
    bool bound = false;
    void setAsString(const QString &v) { value = Variant::text(v); bound = true; }
    void setAsInteger(int32_t v) { value = Variant::int32(v); bound = true; }
    void setAsFloat(double v) { value = Variant::dbl(v); bound = true; }
    void setAsDateTime(double days) { value = Variant::dateTime(days); bound = true; }
    void setValue(const Variant &v) { value = v; bound = true; }
    void clear() { value = Variant(); bound = true; }
};

class Query;

class Field {
public:
    Field(QString name, FieldType type, const Query *query, int column)
        : name_(std::move(name)), type_(type), query_(query), column_(column) {}
    const QString &fieldName() const { return name_; }
    FieldType dataType() const { return type_; }
    const Variant &value() const;
    bool isNull() const { return value().isNull(); }
    QString asString() const;
    double asFloat() const;
    int32_t asInteger() const;
    double asDateTime() const;
    QByteArray asBlob() const;
    bool asBoolean() const;
private:
    friend class Query;
    QString name_;
    FieldType type_;
    const Query *query_;
    int column_;
};

class Query {
public:
    explicit Query(const QString &databaseName = QStringLiteral("Data_Base"));
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    QString databaseName() const { return databaseName_; }
    void setDatabaseName(const QString &alias);

    // SQL text. Setting it closes the query and rebuilds the parameter list,
    // keeping the values of names that survive and bringing back the values
    // of names that return.
    const QStringList &sql() const { return sql_; }
    QString sqlText() const { return sql_.join(QLatin1Char('\n')); }
    void setSql(const QStringList &lines);
    void setSqlText(const QString &text);
    void clearSql() { setSql({}); }
    void addSql(const QString &line);             // appends one line

    // Parameters in order of first occurrence; one entry per name.
    std::vector<Param> &params() { return params_; }
    const std::vector<Param> &params() const { return params_; }
    Param &paramByName(const QString &name);      // case-insensitive; throws DatabaseError when absent
    Param *findParam(const QString &name);        // nullptr when absent
    int paramCount() const { return int(params_.size()); }

    // Optional declared field types (as persistent fields did), used when
    // the backend cannot tell a column's type.
    void declareField(const QString &name, FieldType type);

    // Takes effect at the next open. Holds the window of rows behind the
    // current one, the current one and the next (a group's look-ahead and a
    // footer's step back fit in it).
    void setForwardOnly(bool on, int window = 2048);
    bool forwardOnly() const { return forwardOnly_; }
    // How a server reads it when forward only; takes effect at the next open.
    void setStreaming(Streaming how) { streaming_ = how; }

    // Runs BeforeOpen, translates the Oracle text, executes, fetches every
    // row (a forward-only query: the first ones), runs AfterOpen. Opening an open query does nothing. Every
    // parameter must have been given a value (clear() gives null).
    void open();
    void close();
    bool active() const { return active_; }
    // DML or a BEGIN ... END; block; no result. All statements of the call
    // take effect together or not at all.
    void execSql();

    // Lets go of the rows and the open statement of a forward-only walk left
    // unfinished (they hold memory and, on SQLite, a read lock); the next
    // move runs the statement again. A query holding its whole result keeps it.
    void release();

    // Cursor.
    void first();
    void next();
    void prior();
    void last();
    bool eof() const;
    bool bof() const;
    // Rows read so far: all of them, except on a forward-only query that
    // has not reached its end (then more than zero when there is any row).
    int recordCount() const;
    // Rows in memory now, and the most held at once since the last open.
    int rowsHeld() const;
    int peakRowsHeld() const { return peakHeld_; }
    int rewinds() const { return rewinds_; }      // statement runs to go back past the window
    int recNo() const;                            // 0-based index of the current row, -1 when empty
    void moveTo(int row);

    // Fields of the current row. A Field reference stays valid for the
    // query's life: after a reopen it reads the column of the same name, and
    // null while the query is closed or the column is gone.
    int fieldCount() const;
    Field &field(int index);
    Field &fieldByName(const QString &name);      // case-insensitive; throws DatabaseError when absent
    Field *findField(const QString &name);
    QStringList fieldNames() const;
    const Variant &value(int row, int column) const;   // a row still held

    // In-memory edit of the current row (never written to the database).
    void setFieldValue(const QString &name, const Variant &v);

    // The statements the current text turns into on its connection (for diagnostics).
    QStringList translatedSql() const;

    std::function<void(Query &)> beforeOpen;
    std::function<void(Query &)> afterOpen;

    Database &database() const;                   // resolves the alias; throws DatabaseError when unknown

    // Called by the database when it drops its connection.
    void detachFromDatabase();

private:
    friend class Field;
    void rebuildParams();
    void requireClosed(const char *what) const;
    QStringList translate(Database &db) const;
    void run(bool fetch);
    void adoptColumns(const QStringList &columns, const std::vector<FieldType> &types);
    void startCursor();
    bool fetchMore(int around);
    bool reach(int row);
    const Variant &currentValue(int column) const;
    int held(int row) const { return row - base_; }

    QString databaseName_;
    QStringList sql_;
    std::vector<Param> params_;
    std::vector<Param> hidden_;   // values of names that left the text, back when they return
    DeclaredTypes declared_;
    QStringList columns_;
    std::vector<FieldType> columnTypes_;
    std::deque<std::vector<Variant>> rows_;
    int base_ = 0;                            // row number of rows_.front()
    bool complete_ = true;                    // every row has been read
    bool released_ = false;                   // rows and statement let go; the next move runs it again
    std::unique_ptr<RowCursor> cursor_;
    QStringList openedWith_;                  // statements and values of this open, to run again
    std::vector<Param> openedParams_;
    bool forwardOnly_ = false;
    Streaming streaming_ = Streaming::Cursor;
    int window_ = 2048;
    int peakHeld_ = 0;
    int rewinds_ = 0;
    std::vector<std::unique_ptr<Field>> fields_;
    std::vector<std::unique_ptr<Field>> retired_;   // fields of earlier opens, kept alive
    Variant nullValue_;
    int row_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    bool active_ = false;
    Database *registeredWith_ = nullptr;
    mutable QString translatedText_;          // last text translated, for which connection
    mutable quint64 translatedFor_ = 0;
    mutable QStringList translated_;
};

} // namespace novra::db
