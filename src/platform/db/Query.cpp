#include "Query.h"

#include "Database.h"
#include "DatabaseError.h"
#include "FormatSettings.h"
#include "OracleTranslator.h"
#include "SqlParams.h"

#include <QRegularExpression>
#include <sqlite3.h>

#include <limits>

namespace novra::db {

namespace {

struct Statement {
    sqlite3_stmt *st = nullptr;
    ~Statement() { sqlite3_finalize(st); }
};

FieldType typeFromDeclaration(const char *decl)
{
    if (!decl)
        return FieldType::Unknown;
    const QString d = QString::fromUtf8(decl).trimmed().toUpper();
    if (d.contains(QLatin1String("DATE")) || d.contains(QLatin1String("TIME")))
        return FieldType::DateTime;
    if (d.startsWith(QLatin1String("NUMBER")) || d.startsWith(QLatin1String("NUMERIC")) ||
        d.startsWith(QLatin1String("DECIMAL"))) {
        // NUMBER(p) / NUMBER(p,0) with up to 9 digits fits a 32-bit integer.
        static const QRegularExpression re(QStringLiteral("\\(\\s*(\\d+)\\s*(?:,\\s*(-?\\d+)\\s*)?\\)"));
        const auto m = re.match(d);
        if (m.hasMatch() && m.captured(1).toInt() <= 9 && (!m.hasCaptured(2) || m.captured(2).toInt() == 0))
            return FieldType::Integer;
        return FieldType::Float;
    }
    if (d.contains(QLatin1String("INT")))
        return FieldType::Integer;
    if (d.contains(QLatin1String("REAL")) || d.contains(QLatin1String("FLOA")) || d.contains(QLatin1String("DOUB")))
        return FieldType::Float;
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

bool isoTextToDays(const QString &text, double &days)
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,3}))?)?)?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return parseDate(text, days);
    const double d = encodeDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (d == 0.0 && text.left(10) != QLatin1String("1899-12-30"))
        return false;
    const int h = m.captured(4).toInt(), mi = m.captured(5).toInt(), s = m.captured(6).toInt();
    const int ms = m.hasCaptured(7) ? m.captured(7).leftJustified(3, QLatin1Char('0')).toInt() : 0;
    days = d + (h * 3600000.0 + mi * 60000.0 + s * 1000.0 + ms) / 86400000.0;
    return true;
}

Variant readValue(sqlite3_stmt *st, int col, FieldType type)
{
    const int storage = sqlite3_column_type(st, col);
    switch (storage) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(st, col);
        if (type == FieldType::DateTime)
            return Variant::dateTime(double(v));
        if (type == FieldType::Float || type == FieldType::Currency)
            return Variant::dbl(double(v));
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
        if (type == FieldType::DateTime && isoTextToDays(s, days))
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
        if (v.toDouble() > double(std::numeric_limits<int64_t>::max()))
            return sqlite3_bind_double(st, idx, v.toDouble());
        return sqlite3_bind_int64(st, idx, v.toInt64());
    default:
        return sqlite3_bind_int64(st, idx, v.toInt64());
    }
}

} // namespace

// ---------------------------------------------------------------- Field

const Variant &Field::value() const { return query_->currentValue(column_); }
QString Field::asString() const { return value().toString(); }
double Field::asFloat() const { return value().toDouble(); }
int32_t Field::asInteger() const { return value().toInt32(); }
double Field::asDateTime() const { return value().toDateTime(); }
QByteArray Field::asBlob() const { return value().toBlob(); }
bool Field::asBoolean() const { return value().toBool(); }

// ---------------------------------------------------------------- Query

Query::Query(const QString &databaseName) : databaseName_(databaseName) {}

Query::~Query()
{
    close();
}

void Query::setDatabaseName(const QString &alias)
{
    close();
    databaseName_ = alias;
}

void Query::setSql(const QStringList &lines)
{
    // Like the original component: a new text closes the query.
    close();
    sql_ = lines;
    rebuildParams();
}

void Query::setSqlText(const QString &text)
{
    setSql(text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n')));
}

void Query::addSql(const QString &line)
{
    QStringList lines = sql_;
    lines << line;
    setSql(lines);
}

void Query::rebuildParams()
{
    std::vector<Param> pool = std::move(params_);
    pool.insert(pool.end(), hidden_.begin(), hidden_.end());
    params_.clear();
    hidden_.clear();
    std::vector<bool> used(pool.size(), false);
    for (const QString &name : paramNames(sqlText())) {
        Param p;
        p.name = name;
        for (size_t i = 0; i < pool.size(); ++i) {
            if (!used[i] && pool[i].name.compare(name, Qt::CaseInsensitive) == 0) {
                p.value = pool[i].value;
                p.bound = pool[i].bound;
                used[i] = true;
                break;
            }
        }
        params_.push_back(p);
    }
    for (size_t i = 0; i < pool.size(); ++i) {
        if (used[i] || !pool[i].bound)
            continue;
        bool dup = false;
        for (const Param &h : hidden_)
            dup = dup || h.name.compare(pool[i].name, Qt::CaseInsensitive) == 0;
        if (!dup)
            hidden_.push_back(pool[i]);
    }
}

Param *Query::findParam(const QString &name)
{
    for (Param &p : params_)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

Param &Query::paramByName(const QString &name)
{
    if (Param *p = findParam(name))
        return *p;
    throw DatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

void Query::declareField(const QString &name, FieldType type)
{
    for (auto &d : declared_) {
        if (d.first.compare(name, Qt::CaseInsensitive) == 0) {
            d.second = type;
            return;
        }
    }
    declared_.emplace_back(name, type);
}

Database &Query::database() const
{
    Database *db = Database::byAlias(databaseName_);
    if (!db)
        throw DatabaseError(QStringLiteral("Unknown database '%1'").arg(databaseName_));
    return *db;
}

QStringList Query::translate(Database &db) const
{
    // Detail bands reopen the same text many times: translate it once.
    const QString text = sqlText();
    if (translatedFor_ == db.connectionSerial() && translatedText_ == text)
        return translated_;
    OracleTranslator tr([&db](const QString &name) { return db.hasFunction(name); });
    translated_ = tr.translate(text);
    translatedText_ = text;
    translatedFor_ = db.connectionSerial();
    return translated_;
}

QStringList Query::translatedSql() const
{
    if (Database *db = Database::byAlias(databaseName_))
        return translate(*db);
    return OracleTranslator().translate(sqlText());
}

void Query::open()
{
    if (active_)
        return;
    if (beforeOpen)
        beforeOpen(*this);
    run(true);
    if (afterOpen)
        afterOpen(*this);
}

void Query::execSql()
{
    close();
    run(false);
}

void Query::run(bool fetch)
{
    Database &db = database();
    sqlite3 *h = db.requireHandle();
    const QStringList stmts = translate(db);
    if (stmts.isEmpty())
        throw DatabaseError(QStringLiteral("No SQL statement"));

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
    if (!fetch || stmts.size() > 1)
        guard();

    QStringList columns;
    std::vector<FieldType> types;
    std::vector<std::vector<Variant>> rows;
    try {
        for (int s = 0; s < stmts.size(); ++s) {
            const QByteArray utf8 = stmts.at(s).toUtf8();
            const char *tail = utf8.constData();
            const char *end = tail + utf8.size();
            while (tail < end) {
                Statement st;
                int rc = sqlite3_prepare_v2(h, tail, int(end - tail), &st.st, &tail);
                if (rc != SQLITE_OK)
                    throwSqliteError(h, rc);
                if (!st.st)
                    break; // only white space or comments left
                for (int i = 1; i <= sqlite3_bind_parameter_count(st.st); ++i) {
                    const char *raw = sqlite3_bind_parameter_name(st.st, i);
                    const QString name = raw ? QString::fromUtf8(raw + 1) : QString::number(i);
                    const Param *found = nullptr;
                    for (const Param &p : params_)
                        if (sqliteParamName(p.name).compare(name, Qt::CaseInsensitive) == 0)
                            found = &p;
                    if (!found || !found->bound)
                        throw DatabaseError(QStringLiteral("No value for parameter '%1'").arg(found ? found->name : name));
                    rc = bindValue(st.st, i, found->value);
                    if (rc != SQLITE_OK)
                        throwSqliteError(h, rc);
                }
                if (!sqlite3_stmt_readonly(st.st))
                    guard();
                const int ncol = sqlite3_column_count(st.st);
                const bool keep = fetch && ncol > 0;
                if (keep) {
                    columns.clear();
                    types.assign(size_t(ncol), FieldType::Unknown);
                    rows.clear();
                    for (int c = 0; c < ncol; ++c) {
                        columns << QString::fromUtf8(sqlite3_column_name(st.st, c));
                        types[size_t(c)] = typeFromDeclaration(sqlite3_column_decltype(st.st, c));
                        if (types[size_t(c)] == FieldType::Unknown)
                            for (const auto &d : declared_)
                                if (d.first.compare(columns.back(), Qt::CaseInsensitive) == 0)
                                    types[size_t(c)] = d.second;
                    }
                }
                std::vector<bool> fromValue(size_t(ncol), false);
                for (int c = 0; keep && c < ncol; ++c)
                    fromValue[size_t(c)] = types[size_t(c)] == FieldType::Unknown;
                while ((rc = sqlite3_step(st.st)) == SQLITE_ROW) {
                    if (!keep)
                        continue;
                    std::vector<Variant> row;
                    row.reserve(size_t(ncol));
                    for (int c = 0; c < ncol; ++c) {
                        FieldType &t = types[size_t(c)];
                        // Without a declaration the values decide; one
                        // fraction makes a whole number column Float.
                        const int storage = sqlite3_column_type(st.st, c);
                        if (fromValue[size_t(c)] &&
                            (t == FieldType::Unknown || (t == FieldType::Integer && storage == SQLITE_FLOAT)))
                            t = typeFromStorage(storage);
                        row.push_back(readValue(st.st, c, fromValue[size_t(c)] ? FieldType::Unknown : t));
                    }
                    rows.push_back(std::move(row));
                }
                if (rc != SQLITE_DONE)
                    throwSqliteError(h, rc);
            }
        }
        if (fetch && columns.isEmpty())
            throw DatabaseError(QStringLiteral("The statement returned no result set"));
    } catch (...) {
        if (guarded && !sqlite3_get_autocommit(h)) {
            sqlite3_exec(h, "ROLLBACK TO novra_exec", nullptr, nullptr, nullptr);
            sqlite3_exec(h, "RELEASE novra_exec", nullptr, nullptr, nullptr);
        }
        throw;
    }
    if (guarded && sqlite3_exec(h, "RELEASE novra_exec", nullptr, nullptr, nullptr) != SQLITE_OK)
        throwSqliteError(h, sqlite3_errcode(h));
    if (!fetch)
        return;

    columns_ = columns;
    columnTypes_ = types;
    rows_ = std::move(rows);
    // A Field stays the same object for the query's whole life, so a
    // reference taken before a reopen keeps working (by name).
    for (int c = 0; c < columns_.size(); ++c) {
        std::unique_ptr<Field> f;
        for (auto it = retired_.begin(); it != retired_.end(); ++it) {
            if ((*it)->name_.compare(columns_.at(c), Qt::CaseInsensitive) == 0) {
                f = std::move(*it);
                retired_.erase(it);
                break;
            }
        }
        if (!f)
            f = std::make_unique<Field>(columns_.at(c), columnTypes_[size_t(c)], this, c);
        f->name_ = columns_.at(c);
        f->type_ = columnTypes_[size_t(c)];
        f->column_ = c;
        fields_.push_back(std::move(f));
    }
    active_ = true;
    db.registerQuery(this);
    registeredWith_ = &db;
    first();
}

void Query::close()
{
    if (registeredWith_) {
        registeredWith_->unregisterQuery(this);
        registeredWith_ = nullptr;
    }
    active_ = false;
    for (auto &f : fields_) {
        f->column_ = -1;   // reads null until the next open
        retired_.push_back(std::move(f));
    }
    fields_.clear();
    rows_.clear();
    columns_.clear();
    columnTypes_.clear();
    row_ = -1;
    eof_ = bof_ = true;
}

void Query::detachFromDatabase()
{
    close();
}

void Query::requireClosed(const char *what) const
{
    if (active_)
        throw DatabaseError(QStringLiteral("Cannot %1 on an open query").arg(QLatin1String(what)));
}

// ---------------------------------------------------------------- cursor

void Query::first()
{
    row_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
}

void Query::last()
{
    row_ = rows_.empty() ? -1 : int(rows_.size()) - 1;
    eof_ = true;
    bof_ = rows_.empty();
}

void Query::next()
{
    if (row_ + 1 < int(rows_.size())) {
        ++row_;
        bof_ = eof_ = false;
    } else {
        eof_ = true;
    }
}

void Query::prior()
{
    if (row_ > 0) {
        --row_;
        bof_ = eof_ = false;
    } else {
        bof_ = true;
    }
}

void Query::moveTo(int row)
{
    if (rows_.empty())
        return;
    row_ = std::clamp(row, 0, int(rows_.size()) - 1);
    bof_ = eof_ = false;
}

bool Query::eof() const { return eof_; }
bool Query::bof() const { return bof_; }
int Query::recordCount() const { return int(rows_.size()); }
int Query::recNo() const { return row_; }

// ---------------------------------------------------------------- fields

int Query::fieldCount() const { return int(fields_.size()); }

Field &Query::field(int index)
{
    if (index < 0 || index >= int(fields_.size()))
        throw DatabaseError(QStringLiteral("Field index %1 out of range").arg(index));
    return *fields_[size_t(index)];
}

Field *Query::findField(const QString &name)
{
    for (auto &f : fields_)
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field &Query::fieldByName(const QString &name)
{
    if (Field *f = findField(name))
        return *f;
    throw DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
}

QStringList Query::fieldNames() const { return columns_; }

const Variant &Query::value(int row, int column) const
{
    if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= int(columns_.size()))
        throw DatabaseError(QStringLiteral("Row %1, column %2 out of range").arg(row).arg(column));
    return rows_[size_t(row)][size_t(column)];
}

const Variant &Query::currentValue(int column) const
{
    if (row_ < 0 || row_ >= int(rows_.size()) || column < 0 || column >= int(columns_.size()))
        return nullValue_;
    return rows_[size_t(row_)][size_t(column)];
}

void Query::setFieldValue(const QString &name, const Variant &v)
{
    Field &f = fieldByName(name);
    if (row_ < 0)
        throw DatabaseError(QStringLiteral("No current record"));
    rows_[size_t(row_)][size_t(f.column_)] = v;
}

} // namespace novra::db
