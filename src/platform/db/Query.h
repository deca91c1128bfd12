#pragma once
// A query on a database alias: SQL text as lines, named parameters
// (":NAME" outside quoted literals, comments included; "::" is a literal
// colon), typed fields read by name, a cursor over the materialised rows,
// in-memory edits of the current row, and statements without a result.
#include "Variant.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace novra::db {

class Database;

enum class FieldType { Unknown, Integer, Float, Currency, DateTime, Text, Blob, Boolean };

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

class Field {
public:
    Field(QString name, FieldType type, const Variant *value) : name_(std::move(name)), type_(type), value_(value) {}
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
    const Variant *value_;
};

class Query {
public:
    explicit Query(const QString &databaseName = QStringLiteral("Data_Base"));
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    QString databaseName() const { return databaseName_; }
    void setDatabaseName(const QString &alias);

    // SQL text. Setting it rebuilds the parameter list and keeps the values
    // of names that survive. Only while closed.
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

    void open();                                  // runs BeforeOpen, executes, fetches, runs AfterOpen
    void close();
    bool active() const { return active_; }
    void execSql();                               // DML or a BEGIN ... END; block; no result

    // Cursor.
    void first();
    void next();
    void prior();
    void last();
    bool eof() const;
    bool bof() const;
    int recordCount() const;
    int recNo() const;                            // 0-based index of the current row, -1 when empty
    void moveTo(int row);

    // Fields of the current row.
    int fieldCount() const;
    Field &field(int index);
    Field &fieldByName(const QString &name);      // case-insensitive; throws DatabaseError when absent
    Field *findField(const QString &name);
    QStringList fieldNames() const;
    const Variant &value(int row, int column) const;

    // In-memory edit of the current row (never written to the database).
    void setFieldValue(const QString &name, const Variant &v);

    std::function<void(Query &)> beforeOpen;
    std::function<void(Query &)> afterOpen;

    Database &database() const;                   // resolves the alias; throws DatabaseError when unknown

    // Called by the database when it drops its connection.
    void detachFromDatabase();

private:
    void rebuildParams();
    Field &makeField(int column);

    QString databaseName_;
    QStringList sql_;
    std::vector<Param> params_;
    std::vector<std::pair<QString, FieldType>> declared_;
    QStringList columns_;
    std::vector<FieldType> columnTypes_;
    std::vector<std::vector<Variant>> rows_;
    std::vector<std::unique_ptr<Field>> fields_;
    Variant nullValue_;
    int row_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    bool active_ = false;
    Database *registeredWith_ = nullptr;
};

} // namespace novra::db
