/*
 * Converts between PostgreSQL's text wire format and Variant values. bindValue turns a parameter
 * into text plus an oid, where zero leaves the server to infer the type. typeOfOid maps a column's
 * oid and typmod to a FieldType. readValue decodes one cell by its oid, and numberValue tries a
 * fast from_chars path before a general parse. ColumnReader::row walks a result row, reuses a text
 * column's last decoded value when its bytes repeat, and widens the types of undeclared columns
 * from the values it sees.
 */
#include "PgWire.h"

#include "DatabaseError.h"
#include "FormatSettings.h"

#include <QLocale>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace novra::db::pg {

void throwPgError(PGconn *conn, const PGresult *res)
{
    QString text;
    if (res) {
        if (const char *primary = PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY))
            text = QString::fromUtf8(primary);
        else
            text = QString::fromUtf8(PQresultErrorMessage(res));
    }
    // A message of only whitespace also falls back to the connection's text.
    if (text.trimmed().isEmpty() && conn)
        text = QString::fromUtf8(PQerrorMessage(conn));
    text = text.trimmed();
    if (text.isEmpty())
        text = QStringLiteral("The database server did not answer");
    // Example: SQLSTATE "57014" read in base 36 gives 8724712; without a SQLSTATE the code stays
    // 0.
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

Bound bindValue(const Variant &v)
{
    Bound b;
    switch (v.kind()) {
    case VariantKind::Null:
        b.null = true;
        break;
    case VariantKind::Text:
        b.text = v.toString().toUtf8();
        // Empty text binds as NULL, following Oracle's reading of ''; an empty blob does likewise.
        b.null = b.text.isEmpty();
        break;                                // unknown: the server infers the type
    case VariantKind::Blob:
        b.text = v.toBlob();
        b.null = b.text.isEmpty();
        // Bytes go in binary format, so they need no escaping.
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
        // A NaN or infinite number is refused before any text is made.
        if (!std::isfinite(v.toDouble()))
            throw DatabaseError(QStringLiteral("A number parameter is not finite"));
        b.text = numberText(v.toDouble());
        b.type = kNumeric;
        break;
    case VariantKind::UInt64:
        b.text = QByteArray::number(qulonglong(v.toDouble() > 0 ? v.toDouble() : 0));
        b.type = kNumeric;
        break;
    // Every other kind binds as a 64-bit integer typed numeric.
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
        // typmod holds ((precision << 16) | scale) + 4: numeric(9,0) gives 589828, which is
        // precision 9 and scale 0, so Integer; numeric(10,2) gives Float.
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

namespace {

// A number as the server prints it, "-123.45" or "1.5e+20", read in place
// with the same correctly rounded result; nullopt for anything else (NaN,
// Infinity, surrounding blanks), which takes the general path.
std::optional<Variant> plainNumberValue(const char *raw, FieldType type)
{
    const char *end = raw + std::strlen(raw);
    // Only an optional minus followed by a digit passes, so a leading blank, '+', NaN or Infinity
    // goes to the general path.
    const char *digit = *raw == '-' ? raw + 1 : raw;
    if (digit == end || *digit < '0' || *digit > '9')
        return std::nullopt;
    // The integer parse comes first unless the column is Float or Currency: "42" becomes Int32,
    // while "-123.45" stops at '.' and "3000000000" overflows, both falling to double.
    if (type != FieldType::Float && type != FieldType::Currency) {
        int32_t n = 0;
        const auto [at, error] = std::from_chars(raw, end, n);
        if (error == std::errc() && at == end)
            return Variant::int32(n);
    }
    double d = 0;
    const auto [at, error] = std::from_chars(raw, end, d);
    if (error == std::errc() && at == end)
        return Variant::dbl(d);
    return std::nullopt;
}

} // namespace

Variant numberValue(const char *raw, FieldType type)
{
    if (std::optional<Variant> plain = plainNumberValue(raw, type))
        return std::move(*plain);
    const QByteArray text(raw);
    bool ok = false;
    if (text == "NaN")
        return Variant::dbl(std::numeric_limits<double>::quiet_NaN());
    // Here the absence of '.', 'e' and 'E' plus a range check keep an Int32 result within 32 bits;
    // a failing double parse then returns the raw text.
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
        // The server writes booleans as 't' or 'f'; 't' reads as 1, anything else as 0.
        return Variant::int32(raw[0] == 't' ? 1 : 0);
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
    case kFloat4:
    case kFloat8:
    case kNumeric:
        // The type matters here: once a column is Float, whole numbers read as doubles too.
        return numberValue(raw, type);
    case kDate:
    case kTimestamp: {
        double days = 0;
        // Text that does not parse as a date is returned unchanged as text.
        if (parseIsoDateTime(raw, PQgetlength(res, row, col), days))
            return Variant::dateTime(days);
        return Variant::text(QString::fromUtf8(raw));
    }
    case kTimestampTz: {
        QString s = QString::fromUtf8(raw);
        // A trailing offset such as "+01" or "-03:30" is removed, so the wall-clock time is kept
        // and the zone dropped.
        static const QRegularExpression zone(QStringLiteral("[+-]\\d{2}(:\\d{2}){0,2}$"));
        s.remove(zone);
        double days = 0;
        if (parseIsoDateTime(s, days))
            return Variant::dateTime(days);
        return Variant::text(s);
    }
    case kBytea: {
        size_t len = 0;
        // Unescapes the server's text form of bytea; a failed unescape reads as NULL.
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

QString columnName(const char *raw)
{
    const QString name = QString::fromUtf8(raw);
    // Any upper-case letter means the name was quoted with its case, so it stays: "total_kg"
    // becomes "TOTAL_KG", while "Total" stays.
    for (const QChar c : name)
        if (c.isUpper())
            return name;
    return name.toUpper();
}

std::vector<Variant> ColumnReader::row(const PGresult *res, int r)
{
    const int ncol = int(types.size());
    std::vector<Variant> out;
    out.reserve(size_t(ncol));
    for (int c = 0; c < ncol; ++c) {
        const Oid oid = oids[size_t(c)];
        // Only the text-type oids take the repeated-text path, and a NULL never does.
        if (typeOfOid(oid, -1) == FieldType::Text && !PQgetisnull(res, r, c)) {
            const char *raw = PQgetvalue(res, r, c);
            const int bytes = PQgetlength(res, r, c);
            RepeatedText &last = lastText[size_t(c)];
            // A value whose bytes equal the previous row's in this column reuses the variant
            // decoded then, instead of decoding again.
            if (last.matches(raw, bytes)) {
                out.push_back(last.value);
            } else {
                out.push_back(readValue(res, r, c, oid, types[size_t(c)]));
                last.remember(raw, bytes, out.back());
            }
            continue;
        }
        Variant v = readValue(res, r, c, oid, types[size_t(c)]);
        // Without a declared type the values decide, as on SQLite: one
        // fraction makes a whole number column Float.
        FieldType &t = types[size_t(c)];
        // Only columns that started Unknown change: the first non-null value sets the type, and
        // Integer widens to Float but nothing narrows back, so 3 then 2.5 gives Integer then
        // Float.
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

} // namespace novra::db::pg
