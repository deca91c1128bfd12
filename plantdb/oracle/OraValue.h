#pragma once
// Oracle's view of SQLite values: '' is NULL, numbers print the way Oracle
// prints a NUMBER, text turns into numbers with the session's separator.
#include "SessionState.h"

#include <QString>
#include <optional>
#include <stdexcept>

struct sqlite3_context;
struct sqlite3_value;

namespace novra::plantdb::ora {

// An Oracle error raised inside a function ("ORA-01722: número inválido").
class OraError : public std::runtime_error {
public:
    explicit OraError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

[[noreturn]] void invalidNumber();            // ORA-01722

enum class Kind { Null, Integer, Real, Text };

struct Value {
    Kind kind = Kind::Null;
    long long i = 0;
    double d = 0;
    QString text;

    static Value ofText(const QString &t) { Value v; v.kind = t.isEmpty() ? Kind::Null : Kind::Text; v.text = t; return v; }
    static Value ofInt(long long n) { Value v; v.kind = Kind::Integer; v.i = n; return v; }
    static Value ofReal(double n) { Value v; v.kind = Kind::Real; v.d = n; return v; }
    static Value ofOptional(const std::optional<double> &n) { return n ? ofReal(*n) : Value(); }

    bool isNull() const { return kind == Kind::Null; }
    bool isNumber() const { return kind == Kind::Integer || kind == Kind::Real; }
    double number() const { return kind == Kind::Integer ? double(i) : d; }
};

Value arg(sqlite3_value *v);                  // empty text and blobs read as NULL / text

// Number of a value: numbers as they are, text parsed with the session's
// decimal separator (throws ORA-01722), NULL as nullopt.
std::optional<double> toNumber(const Value &v, const NlsSettings &nls);
// Text of a value: numbers as Oracle prints them, NULL as nullopt.
std::optional<QString> toText(const Value &v, const NlsSettings &nls);

// Oracle's default text for a number (no trailing zeros, ".5", 15 digits).
QString numberText(double v, QChar decimalSeparator = QLatin1Char('.'));
QString numberText(const Value &v, QChar decimalSeparator);

// Parses Oracle's default number text ("  -1,5 ", "1e3", ".5"); nullopt when invalid.
std::optional<double> parseNumber(const QString &text, QChar decimalSeparator);

// Decimal rounding of a double as Oracle rounds a NUMBER (half away from
// zero on the decimal digits, not on the binary value).
double roundDecimal(double v, int digits);
double truncDecimal(double v, int digits);

// Decimal digits of |v| rounded to fracDigits: integer part without leading
// zeros ("" for zero) and exactly fracDigits fraction digits.
void decimalParts(double v, int fracDigits, QString &intPart, QString &fracPart);

// Results. A number result keeps integer storage when integral and asked to.
void resultText(sqlite3_context *ctx, const std::optional<QString> &t); // '' -> NULL
void resultNumber(sqlite3_context *ctx, double v, bool asIntegerWhenWhole);
void resultValue(sqlite3_context *ctx, const Value &v);

} // namespace novra::plantdb::ora
