#pragma once
// What the server backend shares between the connection and its row
// readers: libpq results, values bound as text and values read back, and the
// columns of a result.
#include "Connection.h"
#include "RepeatedText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <libpq-fe.h>

#include <vector>

namespace novra::db::pg {

// Built-in type oids (pg_type.h); stable across server versions.
enum : Oid {
    kBool = 16, kBytea = 17, kName = 19, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26,
    kFloat4 = 700, kFloat8 = 701, kUnknown = 705, kBpchar = 1042, kVarchar = 1043, kDate = 1082,
    kTimestamp = 1114, kTimestampTz = 1184, kNumeric = 1700
};

struct Result {
    PGresult *r = nullptr;
    explicit Result(PGresult *res) : r(res) {}
    ~Result() { PQclear(r); }
    void reset(PGresult *res)
    {
        PQclear(r);
        r = res;
    }
    Result(const Result &) = delete;
    Result &operator=(const Result &) = delete;
};

// The server's own text: the primary message when the server sent one,
// else what libpq says (a lost connection has no server message).
[[noreturn]] void throwPgError(PGconn *conn, const PGresult *res);

bool isOk(const PGresult *res);

QByteArray numberText(double v);

// Oracle has no empty text: '' reads as NULL everywhere.
struct Bound {
    QByteArray text;
    Oid type = 0;
    bool null = false;
    bool binary = false;
};

Bound bindValue(const Variant &v);

FieldType typeOfOid(Oid oid, int typmod);

Variant numberValue(const char *raw, FieldType type);

Variant readValue(const PGresult *res, int row, int col, Oid oid, FieldType type);

// PostgreSQL folds unquoted names to lower case; Oracle to upper case.
QString columnName(const char *raw);

// The columns of a result and its rows as variants. Column types come from
// the base type of each column's type (a domain is its base type).
struct ColumnReader {
    QStringList columns;
    std::vector<FieldType> types;
    std::vector<Oid> oids;
    std::vector<bool> fromValue;
    std::vector<RepeatedText> lastText;   // of the text columns

    template <class BaseOf>
    void start(const PGresult *res, const DeclaredTypes &declared, BaseOf baseOf)
    {
        const int ncol = PQnfields(res);
        columns.clear();
        oids.assign(size_t(ncol), 0);
        types.assign(size_t(ncol), FieldType::Unknown);
        fromValue.assign(size_t(ncol), false);
        for (int c = 0; c < ncol; ++c) {
            columns << columnName(PQfname(res, c));
            oids[size_t(c)] = baseOf(PQftype(res, c));
            FieldType t = typeOfOid(oids[size_t(c)], PQfmod(res, c));
            if (t == FieldType::Unknown)
                for (const auto &d : declared)
                    if (d.first.compare(columns.back(), Qt::CaseInsensitive) == 0)
                        t = d.second;
            types[size_t(c)] = t;
            fromValue[size_t(c)] = t == FieldType::Unknown;
        }
        lastText.assign(size_t(ncol), RepeatedText());
    }

    std::vector<Variant> row(const PGresult *res, int r);
};

} // namespace novra::db::pg
