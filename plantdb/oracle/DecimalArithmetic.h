#pragma once
// Oracle's NUMBER is decimal: 311,9 - 199,3 - 108,3 - 4,3 is exactly zero
// there, while binary floating point leaves 7e-15. The plant database adds,
// subtracts and sums numbers as the decimals they were written as (the
// shortest text that reads back as the same double) and returns the double
// nearest to the exact decimal result. Values whose digits do not fit 18
// places after alignment fall back to binary arithmetic.
#include <cstdint>
#include <optional>

struct sqlite3;

namespace novra::plantdb {

struct SessionState;

namespace decimal {

// mantissa x 10^exponent
struct Decimal {
    std::int64_t mantissa = 0;
    int exponent = 0;
};

// The decimal a double was written as; nullopt for infinities and NaN.
std::optional<Decimal> fromDouble(double v);
// a + b exactly; nullopt when the aligned digits do not fit.
std::optional<Decimal> add(const Decimal &a, const Decimal &b);
Decimal negate(const Decimal &d);
// The double nearest to the decimal.
double toDouble(const Decimal &d);

// Sum of doubles in decimal, with a binary fallback once the digits do not fit.
class Sum {
public:
    void add(double v);
    void subtract(double v);   // for a window's leaving rows
    double value() const;

private:
    void addDecimal(std::optional<Decimal> d, double v);
    Decimal exact_;
    bool inexact_ = false;
    double binary_ = 0;
    double compensation_ = 0;
};

} // namespace decimal

// ORA_ADD(a, b), ORA_SUB(a, b): Oracle's + and - (the dataset layer writes
// them for the operators); SUM: Oracle's SUM, replacing SQLite's.
void registerDecimalFunctions(sqlite3 *db, SessionState &state);

} // namespace novra::plantdb
