#include "DecimalArithmetic.h"

#include "Functions.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>

namespace novra::plantdb {

using namespace ora;

namespace decimal {

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

Decimal normalised(Decimal d)
{
    if (d.mantissa == 0)
        return {0, 0};
    while (d.mantissa % 10 == 0) {
        d.mantissa /= 10;
        ++d.exponent;
    }
    return d;
}

// m * 10^k, nullopt on overflow.
std::optional<std::int64_t> scaled(std::int64_t m, int k)
{
    for (int i = 0; i < k; ++i) {
        if (m > kMax / 10 || m < kMin / 10)
            return std::nullopt;
        m *= 10;
    }
    return m;
}

} // namespace

std::optional<Decimal> fromDouble(double v)
{
    // Whole numbers and values of up to three decimals (weights, quantities)
    // need no text: when m / 10^k reads back as v, m * 10^-k is v's shortest
    // decimal, as no other of k decimals lies within v's spacing below 1e12.
    if (std::fabs(v) < 1e12) {
        static const double kScale[] = {1, 10, 100, 1000};
        for (int k = 0; k <= 3; ++k) {
            const double m = std::round(v * kScale[k]);
            if (m / kScale[k] == v)
                return normalised({static_cast<std::int64_t>(m), -k});
        }
    }
    if (!std::isfinite(v))
        return std::nullopt;
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);   // the shortest text that reads back as v
    if (r.ec != std::errc())
        return std::nullopt;
    const char *p = buf;
    const char *end = r.ptr;
    bool negative = false;
    if (p < end && *p == '-') {
        negative = true;
        ++p;
    }
    std::int64_t mantissa = 0;
    int exponent = 0;
    int digits = 0;
    bool fraction = false;
    for (; p < end && *p != 'e'; ++p) {
        if (*p == '.') {
            fraction = true;
            continue;
        }
        if (++digits > 18)
            return std::nullopt;
        mantissa = mantissa * 10 + (*p - '0');
        if (fraction)
            --exponent;
    }
    if (p < end && *p == 'e') {
        // to_chars writes no terminator: read the exponent within the text only.
        const char *e = p + 1;
        if (e < end && *e == '+')
            ++e;
        int written = 0;
        if (std::from_chars(e, end, written).ptr != end)
            return std::nullopt;
        exponent += written;
    }
    return normalised({negative ? -mantissa : mantissa, exponent});
}

std::optional<Decimal> add(const Decimal &a, const Decimal &b)
{
    if (a.mantissa == 0)
        return b;
    if (b.mantissa == 0)
        return a;
    const int e = std::min(a.exponent, b.exponent);
    const auto x = scaled(a.mantissa, a.exponent - e);
    const auto y = scaled(b.mantissa, b.exponent - e);
    if (!x || !y)
        return std::nullopt;
    if ((*y > 0 && *x > kMax - *y) || (*y < 0 && *x < kMin - *y))
        return std::nullopt;
    return normalised({*x + *y, e});
}

Decimal negate(const Decimal &d)
{
    if (d.mantissa == kMin)   // cannot happen for values read from doubles (18 digits at most)
        return d;
    return {-d.mantissa, d.exponent};
}

double toDouble(const Decimal &d)
{
    if (d.mantissa == 0)
        return 0.0;
    constexpr std::int64_t kExact = std::int64_t(1) << 53;
    static const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (d.mantissa > -kExact && d.mantissa < kExact && d.exponent >= -22 && d.exponent <= 22) {
        // Both operands are exact, so the one rounding of * or / gives the nearest double.
        const double m = double(d.mantissa);
        return d.exponent >= 0 ? m * kPow10[d.exponent] : m / kPow10[-d.exponent];
    }
    char buf[48];
    std::snprintf(buf, sizeof buf, "%lldE%d", static_cast<long long>(d.mantissa), d.exponent);
    return std::strtod(buf, nullptr);   // no decimal point: the locale does not matter
}

void Sum::add(double v) { addDecimal(fromDouble(v), v); }

void Sum::subtract(double v) { addDecimal(fromDouble(-v), -v); }

void Sum::addDecimal(std::optional<Decimal> d, double v)
{
    if (!inexact_) {
        if (d) {
            if (const auto r = decimal::add(exact_, *d)) {
                exact_ = *r;
                return;
            }
        }
        inexact_ = true;
        binary_ = toDouble(exact_);
        compensation_ = 0;
    }
    // Neumaier's compensated sum, the best binary arithmetic can do.
    const double t = binary_ + v;
    if (std::fabs(binary_) >= std::fabs(v))
        compensation_ += (binary_ - t) + v;
    else
        compensation_ += (v - t) + binary_;
    binary_ = t;
}

double Sum::value() const { return inexact_ ? binary_ + compensation_ : toDouble(exact_); }

} // namespace decimal

namespace {

const NlsSettings &nlsOf(sqlite3_context *ctx) { return sessionState(ctx).nls; }

// a + sign * b with Oracle's operands: NULL gives NULL, text is read with
// the session's decimal separator, two integers stay an integer.
void addOrSubtract(sqlite3_context *ctx, sqlite3_value **argv, int sign)
{
    const Value a = arg(argv[0]);
    const Value b = arg(argv[1]);
    if (a.isNull() || b.isNull()) {
        sqlite3_result_null(ctx);
        return;
    }
    if (a.kind == Kind::Integer && b.kind == Kind::Integer) {
        long long r = 0;
        const bool overflow = sign > 0 ? (b.i > 0 ? a.i > LLONG_MAX - b.i : a.i < LLONG_MIN - b.i)
                                       : (b.i < 0 ? a.i > LLONG_MAX + b.i : a.i < LLONG_MIN + b.i);
        if (!overflow) {
            r = sign > 0 ? a.i + b.i : a.i - b.i;
            sqlite3_result_int64(ctx, r);
            return;
        }
    }
    const double x = *toNumber(a, nlsOf(ctx));
    const double y = *toNumber(b, nlsOf(ctx));
    const auto dx = decimal::fromDouble(x);
    const auto dy = decimal::fromDouble(y);
    if (dx && dy) {
        if (const auto r = decimal::add(*dx, sign > 0 ? *dy : decimal::negate(*dy))) {
            sqlite3_result_double(ctx, decimal::toDouble(*r));
            return;
        }
    }
    sqlite3_result_double(ctx, sign > 0 ? x + y : x - y);
}

void fnAdd(sqlite3_context *ctx, int, sqlite3_value **argv) { addOrSubtract(ctx, argv, 1); }
void fnSub(sqlite3_context *ctx, int, sqlite3_value **argv) { addOrSubtract(ctx, argv, -1); }

// SUM's running state, in SQLite's zero-filled aggregate memory.
struct SumState {
    long long rows;          // non-null values in the frame
    bool real;               // some value was not an integer
    decimal::Sum sum;
};

SumState *sumState(sqlite3_context *ctx, bool create)
{
    return static_cast<SumState *>(sqlite3_aggregate_context(ctx, create ? int(sizeof(SumState)) : 0));
}

// The number SUM adds: numbers as stored, text read with the session's
// separator; nullopt for NULL and ''.
std::optional<double> summand(sqlite3_context *ctx, sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return double(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    case SQLITE_NULL:
        return std::nullopt;
    default:
        return toNumber(arg(v), nlsOf(ctx));
    }
}

void sumStep(sqlite3_context *ctx, sqlite3_value **argv, int sign)
{
    const std::optional<double> number = summand(ctx, argv[0]);
    if (!number)
        return;
    SumState *s = sumState(ctx, true);
    if (!s)
        throw std::bad_alloc();
    s->real = s->real || sqlite3_value_type(argv[0]) != SQLITE_INTEGER;
    const double d = *number;
    if (sign > 0) {
        s->sum.add(d);
        ++s->rows;
    } else {
        s->sum.subtract(d);
        --s->rows;
    }
}

void sumResult(sqlite3_context *ctx, const SumState *s)
{
    if (!s || s->rows == 0) {
        sqlite3_result_null(ctx);
        return;
    }
    const double v = s->sum.value();
    if (!s->real && std::fabs(v) < 9.0e15)
        sqlite3_result_int64(ctx, static_cast<long long>(v));
    else
        sqlite3_result_double(ctx, v);
}

void sumStepFn(sqlite3_context *ctx, int, sqlite3_value **argv) { sumStep(ctx, argv, 1); }
void sumInverseFn(sqlite3_context *ctx, int, sqlite3_value **argv) { sumStep(ctx, argv, -1); }

template <void (*Fn)(sqlite3_context *, int, sqlite3_value **)>
void guardedStep(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    try {
        Fn(ctx, argc, argv);
    } catch (const std::exception &e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

void sumFinal(sqlite3_context *ctx) { sumResult(ctx, sumState(ctx, false)); }
void sumValue(sqlite3_context *ctx) { sumResult(ctx, sumState(ctx, false)); }

} // namespace

void registerDecimalFunctions(sqlite3 *db, SessionState &state)
{
    registerFunction(db, state, "ORA_ADD", 2, guardedCall<fnAdd>, Pure | SessionDependent);
    registerFunction(db, state, "ORA_SUB", 2, guardedCall<fnSub>, Pure | SessionDependent);
    // Replaces SQLite's own SUM on this connection, also as a window function.
    const int rc = sqlite3_create_window_function(db, "SUM", 1, SQLITE_UTF8 | SQLITE_INNOCUOUS, &state,
                                                  guardedStep<sumStepFn>, sumFinal, sumValue,
                                                  guardedStep<sumInverseFn>, nullptr);
    if (rc != SQLITE_OK)
        throw std::runtime_error(std::string("cannot register SUM: ") + sqlite3_errmsg(db));
}

} // namespace novra::plantdb
