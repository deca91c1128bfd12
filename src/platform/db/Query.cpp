/*
 * Runs the module's SQL text on a database found by alias and gives callers cursor-style access to
 * the resulting rows. Parameters follow the names in the text. The text is translated once for
 * each connection. Rows are either loaded all at once or, in forward-only mode, read one at a time
 * from a cursor that keeps only a window of them. Row numbers are absolute and base_ counts the
 * rows already dropped from the front, so moving back past it runs the statement again from the
 * start. Changing the text or the alias closes the query, and close unregisters it and resets all
 * cursor state.
 */
#include "Query.h"

#include "Database.h"
#include "DatabaseError.h"
#include "OracleTranslator.h"
#include "RowCursor.h"
#include "SqlParams.h"

#include <climits>

namespace novra::db {

// ---------------------------------------------------------------- Field

const Variant &Field::value() const { return query_->currentValue(column_); }
// Each accessor converts the value at the query's current row; after close column_ is -1, so
// currentValue hands back nullValue_ and these convert a null.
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
    // Closing unregisters the query from the database it registered with in run().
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
    // An empty text gives no lines at all rather than one empty line.
    setSql(text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n')));
}

void Query::addSql(const QString &line)
{
    // Going through setSql means each added line also closes the query and rebuilds the
    // parameters.
    QStringList lines = sql_;
    lines << line;
    setSql(lines);
}

void Query::rebuildParams()
{
    // Old visible and hidden parameters form one pool; each name read from the new text takes the
    // first unused pool entry with that name, ignoring case, so repeated names get the old values
    // in order.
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
    // Bound values that no name took are kept in hidden_, one per name and the first one found, so
    // a parameter taken out of the text and put back keeps its value; unbound leftovers are
    // dropped.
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
    // Returns the first entry with the name, ignoring case.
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
    // Declaring the same name again, in any case, replaces its type instead of adding a second
    // entry.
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
    // Resolved on every call, so an alias that no longer names a database fails here with
    // DatabaseError.
    Database *db = Database::byAlias(databaseName_);
    if (!db)
        throw DatabaseError(QStringLiteral("Unknown database '%1'").arg(databaseName_));
    return *db;
}

QStringList Query::translate(Database &db) const
{
    // Detail bands reopen the same text many times: translate it once.
    const QString text = sqlText();
    // The cache is keyed on the connection serial as well as the text, so a new connection
    // translates again even when the text is unchanged.
    if (translatedFor_ == db.connectionSerial() && translatedText_ == text)
        return translated_;
    translated_ = db.requireConnection().translate(text);
    translatedText_ = text;
    translatedFor_ = db.connectionSerial();
    return translated_;
}

QStringList Query::translatedSql() const
{
    if (Database *db = Database::byAlias(databaseName_); db && db->connected())
        return translate(*db);
    // Without a connected database the text goes through OracleTranslator instead.
    return OracleTranslator().translate(sqlText());
}

void Query::open()
{
    // Opening an open query does nothing, not even beforeOpen; execSql closes first instead.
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

void Query::setForwardOnly(bool on, int window)
{
    forwardOnly_ = on;
    // A window below 1 becomes 1, for example 0 gives 1.
    window_ = std::max(1, window);
}

void Query::run(bool fetch)
{
    Database &db = database();
    Connection &conn = db.requireConnection();
    const QStringList stmts = translate(db);
    if (stmts.isEmpty())
        throw DatabaseError(QStringLiteral("No SQL statement"));
    // Statements run without rows leave the query inactive and unregistered.
    if (!fetch) {
        ResultSet none;
        conn.run(stmts, params_, declared_, false, none);
        return;
    }

    peakHeld_ = 0;
    rewinds_ = 0;
    if (forwardOnly_) {
        cursor_ = conn.openCursor(stmts, params_, declared_, streaming_);
        openedWith_ = stmts;
        // The statements and values are kept so that startCursor reruns exactly this open, even if
        // params_ changes later.
        openedParams_ = params_;
        complete_ = false;
        adoptColumns(cursor_->columns(), cursor_->types());
    } else {
        ResultSet result;
        conn.run(stmts, params_, declared_, true, result);
        rows_.assign(std::make_move_iterator(result.rows.begin()), std::make_move_iterator(result.rows.end()));
        complete_ = true;
        peakHeld_ = int(rows_.size());
        adoptColumns(result.columns, result.types);
    }
    active_ = true;
    db.registerQuery(this);
    registeredWith_ = &db;
    // first() reads the first row, which can still fail on a cursor.
    try {
        first();
    } catch (...) {
        close();   // a statement failing at its first row opens nothing
        throw;
    }
}

void Query::adoptColumns(const QStringList &columns, const std::vector<FieldType> &types)
{
    columns_ = columns;
    columnTypes_ = types;
    // A Field stays the same object for the query's whole life, so a
    // reference taken before a reopen keeps working (by name).
    for (int c = 0; c < columns_.size(); ++c) {
        std::unique_ptr<Field> f;
        // Retired fields are matched by column name ignoring case; fields of columns that are gone
        // stay retired.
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
}

// Runs the statement of this open again from its first row, with the values
// it was opened with.
void Query::startCursor()
{
    cursor_.reset();
    rows_.clear();
    base_ = 0;
    row_ = -1;
    complete_ = false;
    released_ = false;
    // rewinds_ counts how many times this open had to rerun its statement.
    ++rewinds_;
    cursor_ = database().requireConnection().openCursor(openedWith_, openedParams_, declared_, streaming_);
}

// Reads the next row from the cursor, first letting go of rows more than
// the window behind `around`.
bool Query::fetchMore(int around)
{
    if (complete_ || !cursor_)
        return false;
    // Example: window 10, base_ 0, 30 rows held (0 to 29), around 35: min(35, 29) - 10 = 19, so
    // rows 0 to 18 go, base_ becomes 19 and rows 19 to 29 stay before the next row is added.
    const int keepFrom = std::min(around, base_ + int(rows_.size()) - 1) - window_;
    while (base_ < keepFrom && !rows_.empty()) {
        rows_.pop_front();
        ++base_;
    }
    const size_t before = rows_.size();
    const bool more = cursor_->fetch(rows_, 1);
    // peakHeld_ records the most rows held at once, counting the cursor's own buffer.
    peakHeld_ = std::max(peakHeld_, int(rows_.size()) + cursor_->buffered());
    // Values may have told a column's type by now.
    columnTypes_ = cursor_->types();
    for (auto &f : fields_)
        f->type_ = columnTypes_[size_t(f->column_)];
    if (!more) {
        complete_ = true;
        cursor_.reset();
    }
    // True only when a row was actually added.
    return rows_.size() > before;
}

// Reads up to `row`; false when the rows end before it.
bool Query::reach(int row)
{
    // After release nothing is held and base_ lies past the current row, so reading on reruns the
    // statement from its start.
    if (released_ && row >= base_ + int(rows_.size()))
        startCursor();
    while (row >= base_ + int(rows_.size()))
        if (!fetchMore(row))
            return false;
    return true;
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
    cursor_.reset();
    rows_.clear();
    base_ = 0;
    // Marking the query complete stops fetchMore until the next open.
    complete_ = true;
    released_ = false;
    openedWith_.clear();
    openedParams_.clear();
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
    if (!active_)
        return;
    // Row 0 has been dropped from the window, so only a rerun reaches it again.
    if (base_ > 0)
        startCursor();
    const bool any = reach(0);
    row_ = any ? 0 : -1;
    bof_ = true;
    eof_ = !any;
}

void Query::last()
{
    if (!active_)
        return;
    // Reads every remaining row; in forward-only mode only the last window stays held, but the
    // count is still absolute.
    reach(INT_MAX);
    const int count = base_ + int(rows_.size());
    row_ = count > 0 ? count - 1 : -1;
    eof_ = true;
    bof_ = count == 0;
}

void Query::release()
{
    // Nothing to let go when rows are not streamed or the result was empty and fully read.
    if (!active_ || !forwardOnly_ || (complete_ && base_ == 0 && rows_.empty()))
        return;
    cursor_.reset();
    rows_.clear();
    // Every row so far now lies behind the window: any move runs it again.
    base_ = std::max(row_, 0) + 1;
    complete_ = false;
    released_ = true;
}

void Query::next()
{
    const int target = row_ + 1;
    // On row -1 (nothing read or no rows) next only sets eof; a failed reach leaves row_ where it
    // was.
    if (row_ >= 0 && reach(target)) {
        row_ = target;
        bof_ = eof_ = false;
    } else {
        eof_ = true;
    }
}

void Query::prior()
{
    // On the first row, prior only sets bof.
    if (row_ > 0) {
        moveTo(row_ - 1);
    } else {
        bof_ = true;
    }
}

void Query::moveTo(int row)
{
    if (!active_)
        return;
    // Negative rows become 0; a row past the end lands on the last row, for example moveTo(50) on
    // 10 rows gives row 9; with no rows row_ stays as it was.
    row = std::max(row, 0);
    if (row < base_)
        startCursor();
    if (!reach(row))
        row = base_ + int(rows_.size()) - 1;
    if (row < base_)
        return;   // no rows
    row_ = row;
    bof_ = eof_ = false;
}

bool Query::eof() const { return eof_; }
bool Query::bof() const { return bof_; }
// Counts the rows read so far, not the rows the statement will return, until the cursor is
// complete.
int Query::recordCount() const { return base_ + int(rows_.size()); }
int Query::recNo() const { return row_; }
int Query::rowsHeld() const { return int(rows_.size()) + (cursor_ ? cursor_->buffered() : 0); }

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
    // Rows outside the held window throw; value never fetches.
    if (row < base_ || held(row) >= int(rows_.size()) || column < 0 || column >= int(columns_.size()))
        throw DatabaseError(QStringLiteral("Row %1, column %2 out of range").arg(row).arg(column));
    return rows_[size_t(held(row))][size_t(column)];
}

const Variant &Query::currentValue(int column) const
{
    // Unlike value, a missing row or column reads as null instead of throwing.
    if (row_ < base_ || held(row_) >= int(rows_.size()) || column < 0 || column >= int(columns_.size()))
        return nullValue_;
    return rows_[size_t(held(row_))][size_t(column)];
}

void Query::setFieldValue(const QString &name, const Variant &v)
{
    Field &f = fieldByName(name);
    if (row_ < 0)
        throw DatabaseError(QStringLiteral("No current record"));
    // The change lives only in the held row; a rerun or dropping the row from the window loses it.
    rows_[size_t(held(row_))][size_t(f.column_)] = v;
}

} // namespace novra::db
