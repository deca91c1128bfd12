// Oracle's built-in functions on a prepared connection, each case pinned to
// the result Oracle gives for the same expression.
#include "PlantDbTestSupport.h"
#include "plantdb/oracle/DecimalArithmetic.h"
#include "plantdb/oracle/SessionState.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <iomanip>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

using plantdb_test::MemoryDb;
using plantdb_test::value;

namespace {

// One expression with the rendering value() must return for it. An expected text beginning "ERROR:
// " is matched only as a prefix.
struct Case {
    const char *expr;
    const char *oracle;   // rendered: 'text', number, NULL, or "ERROR: ORA-xxxxx..." prefix
};

void expectCases(sqlite3 *db, std::initializer_list<Case> cases)
{
    for (const Case &c : cases) {
        const std::string got = value(db, std::string("SELECT ") + c.expr);
        const std::string want = c.oracle;
        // rfind at position 0 acts as a starts-with test. For error cases only the expected
        // prefix, such as "ERROR: ORA-01722", is compared, so any text after the code is ignored.
        if (want.rfind("ERROR: ", 0) == 0)
            EXPECT_EQ(got.substr(0, want.size()), want) << c.expr;
        else
            EXPECT_EQ(got, want) << c.expr;
    }
}

} // namespace

TEST(OracleFunctions, DecodeMatchesNullAndComparesInTheFirstSearchType)
{
    MemoryDb db;
    // Empty text matches a NULL search. '2' matches 2 and 'A' against 1 errors, so comparison uses
    // the numeric type of the first search. 0.1 + 0.2 equals 0.3 exactly, while 9007199254740993
    // and ...992 stay distinct. DECODE(5, 1, 'a', 5) returns '5' as text, taking the type of the
    // first result.
    expectCases(db, {
        {"DECODE(1, 1, 'um', 2, 'dois', 'outro')", "'um'"},
        {"DECODE(3, 1, 'um', 2, 'dois', 'outro')", "'outro'"},
        {"DECODE(3, 1, 'um', 2, 'dois')", "NULL"},
        {"DECODE(NULL, NULL, 'nulo', 'não')", "'nulo'"},
        {"DECODE('', NULL, 'nulo', 'não')", "'nulo'"},
        {"DECODE(NULL, 1, 'x')", "NULL"},
        {"DECODE(2.0, 2, 'dois')", "'dois'"},
        {"DECODE('2', 2, 'dois')", "'dois'"},
        {"DECODE('A', 'a', 1, 0)", "0"},
        {"DECODE(1, 1, 10, 'x')", "10"},
        {"DECODE(5, 1, 'a', 5)", "'5'"},
        {"DECODE(7, 1, 'a', 2, 'b', 3, 'c', 4, 'd', 7, 'g', 'z')", "'g'"},
        {"DECODE(0.1 + 0.2, 0.3, 'igual', 'diferente')", "'igual'"},
        {"DECODE(9007199254740993, 9007199254740992, 'igual', 'diferente')", "'diferente'"},
        {"DECODE(0.3, 0.30000000000001, 'igual', 'diferente')", "'diferente'"},
        {"DECODE(1, 1.0, 'um')", "'um'"},
        {"DECODE(NULL, 1, 10, NULL, 20, 30)", "20"},
        {"DECODE(2, 1, 10, 2.5)", "2.5"},
        {"DECODE(2, 1, 'a', NULL)", "NULL"},
        {"DECODE('A', 1, 'x')", "ERROR: ORA-01722"},
        {"DECODE(1, 1)", "ERROR: ORA-00938"},
    });
}

TEST(OracleFunctions, NvlAndNvl2TreatEmptyTextAsNull)
{
    MemoryDb db;
    // Empty text counts as NULL for both NVL and NVL2, but 0 does not.
    expectCases(db, {
        {"NVL(NULL, 5)", "5"},
        {"NVL('', 'x')", "'x'"},
        {"NVL(0, 5)", "0"},
        {"NVL2(NULL, 1, 2)", "2"},
        {"NVL2('a', 1, 2)", "1"},
        {"NVL2('', 1, 2)", "2"},
    });
}

TEST(OracleFunctions, TruncAndRoundNumbersAndDates)
{
    MemoryDb db;
    // Halves round away from zero: 2.5 gives 3 and -15.5 gives -16. ROUND(1.005, 2) gives 1.01
    // even though the double lies just below 1.005. 2.9999999999999996 becomes 3 at 15 significant
    // digits, so TRUNC returns 3. TRUNC(-0.5) gives 0, not -0.
    expectCases(db, {
        {"TRUNC(15.79)", "15"},
        {"TRUNC(15.79, 1)", "15.7"},
        {"TRUNC(-15.79)", "-15"},
        {"TRUNC(15.79, -1)", "10"},
        {"TRUNC('15.79')", "15"},
        {"ROUND(15.5)", "16"},
        {"ROUND(-15.5)", "-16"},
        {"ROUND(2.5)", "3"},
        {"ROUND(1.005, 2)", "1.01"},
        {"ROUND(15.193, 1)", "15.2"},
        {"ROUND(1234.5, -2)", "1200"},
        {"ROUND(0.125, 2)", "0.13"},
        {"TRUNC(NULL)", "NULL"},
        {"TRUNC(-0.5)", "0"},
        {"TRUNC(7.9999999)", "7"},
        {"TRUNC(2.9999999999999996)", "3"},   // 15 significant digits, as every number here
        {"ROUND(5, NULL)", "NULL"},
    });
    const double d = plantdb_test::days(2026, 3, 18);
    // 0.75 of a day is 18:00. std::to_string writes six decimals, enough to keep the time of day.
    const std::string at = std::to_string(d + 0.75);   // 18:00
    EXPECT_EQ(value(db, "SELECT TRUNC(" + at + ")"), std::to_string(int(d)));
    EXPECT_EQ(value(db, "SELECT typeof(TRUNC(" + at + "))"), "'real'") << "a day count stays a date";
    // At 18:00 the day rounds up, and 18 March rounds to 1 April with 'MM'.
    EXPECT_EQ(value(db, "SELECT ROUND(" + at + ")"), std::to_string(int(d) + 1));
    EXPECT_EQ(value(db, "SELECT TRUNC(" + at + ", 'MM')"), std::to_string(int(plantdb_test::days(2026, 3, 1))));
    EXPECT_EQ(value(db, "SELECT TRUNC(" + at + ", 'YYYY')"), std::to_string(int(plantdb_test::days(2026, 1, 1))));
    EXPECT_EQ(value(db, "SELECT ROUND(" + at + ", 'MM')"), std::to_string(int(plantdb_test::days(2026, 4, 1))));
}

TEST(OracleFunctions, ToCharNumberPicturesKeepOraclesSignPosition)
{
    MemoryDb db;
    // Without FM a blank sign slot leads the number. A value too wide for the picture fills it
    // with '#', one more than its digits: '99' on 123 gives '###'. MI and PR put the sign at the
    // end, MI with a blank when positive.
    expectCases(db, {
        {"TO_CHAR(5, '09')", "' 05'"},
        {"TO_CHAR(-5, '09')", "'-05'"},
        {"TO_CHAR(123, '00000')", "' 00123'"},
        {"TO_CHAR(123, 'FM00000')", "'00123'"},
        {"TO_CHAR(123, '99')", "'###'"},
        {"TO_CHAR(5, '999')", "'   5'"},
        {"TO_CHAR(-5, '999')", "'  -5'"},
        {"TO_CHAR(0, '999')", "'   0'"},
        {"TO_CHAR(5, '9909')", "'   05'"},
        {"TO_CHAR(1234.567, '9,999.99')", "' 1,234.57'"},
        {"TO_CHAR(5, '9,999')", "'     5'"},
        {"TO_CHAR(0.5, '99.99')", "'   .50'"},
        {"TO_CHAR(0.5, '90.99')", "'  0.50'"},
        {"TO_CHAR(-0.5, '90.99')", "' -0.50'"},
        {"TO_CHAR(1.5, 'FM99.99')", "'1.5'"},
        {"TO_CHAR(1, 'FM99.99')", "'1.'"},
        {"TO_CHAR(1.5, 'FM99.00')", "'1.50'"},
        {"TO_CHAR(0, 'FM99999.999')", "'0.'"},
        {"TO_CHAR(0.1, 'FM99999.999')", "'.1'"},
        {"TO_CHAR(0, '99999.999')", "'      .000'"},
        {"TO_CHAR(0, '00000.000')", "' 00000.000'"},
        {"TO_CHAR(1, 'FM9999.9900')", "'1.0000'"},
        {"TO_CHAR(1, 'FM9999.0009')", "'1.000'"},
        {"TO_CHAR(1.007, 'FM$9999.00')", "'$1.01'"},
        {"TO_CHAR(5, 'S999')", "'  +5'"},
        {"TO_CHAR(-5, '999MI')", "'  5-'"},
        {"TO_CHAR(5, '999MI')", "'  5 '"},
        {"TO_CHAR(-5, '999PR')", "'  <5>'"},
        {"TO_CHAR(12, 'FM$999')", "'$12'"},
        {"TO_CHAR(1234567, 'FM9G999G999D00')", "'1,234,567.00'"},
        {"TO_CHAR(1.5)", "'1.5'"},
        {"TO_CHAR(0.5)", "'.5'"},
        {"TO_CHAR(-0.5)", "'-.5'"},
        {"TO_CHAR(100)", "'100'"},
        {"TO_CHAR(NULL, '09')", "NULL"},
        {"TO_CHAR(5, '9X9')", "ERROR: ORA-01481"},
    });
}

TEST(OracleFunctions, ToCharDates)
{
    MemoryDb db;
    // Saturday 2026-03-07 14:05:09
    const std::string d = std::to_string(plantdb_test::days(2026, 3, 7) + (14 * 3600 + 5 * 60 + 9) / 86400.0);
    const std::string julian = std::to_string(long(plantdb_test::days(2026, 3, 7)) + 2415019);
    const std::pair<const char *, std::string> cases[] = {
        {"DD/MM/YYYY", "'07/03/2026'"},
        {"DDMMYYYY", "'07032026'"},
        {"YY", "'26'"},
        {"HH24:MI:SS", "'14:05:09'"},
        {"HH:MI AM", "'02:05 PM'"},
        {"DD", "'07'"},
        {"MM", "'03'"},
        {"YYYY", "'2026'"},
        {"Day", "'Saturday '"},
        {"DY", "'SAT'"},
        {"MON", "'MAR'"},
        {"FMMonth", "'March'"},
        {"DDD", "'066'"},
        {"Q", "'1'"},
        {"J", "'" + julian + "'"},
        {"\"Dia\" DD", "'Dia 07'"},
    };
    for (const auto &[fmt, want] : cases)
        EXPECT_EQ(value(db, "SELECT TO_CHAR(" + d + ", '" + fmt + "')"), want) << fmt;
    // An unknown format element makes the whole conversion fail. Only the 16-character error
    // prefix is compared.
    EXPECT_EQ(value(db, "SELECT TO_CHAR(" + d + ", 'DD/MM/YYYY XX')").substr(0, 16), "ERROR: ORA-01821");
}

TEST(OracleFunctions, ToNumberAndToDate)
{
    MemoryDb db;
    const double end2026 = plantdb_test::days(2026, 12, 31);
    // Under the default session settings the decimal comma in '15,5' is refused, and empty text
    // converts to NULL.
    expectCases(db, {
        {"TO_NUMBER(' 42 ')", "42"},
        {"TO_NUMBER('000123')", "123"},
        {"TO_NUMBER('123456789012345')", "123456789012345"},
        {"TO_NUMBER('12a')", "ERROR: ORA-01722"},
        {"TO_NUMBER('-.5')", "-0.5"},
        {"TO_NUMBER('')", "NULL"},
        {"TO_NUMBER('abc')", "ERROR: ORA-01722"},
        {"TO_NUMBER('15,5')", "ERROR: ORA-01722"},
        {"TO_NUMBER('1,234.5', '9,999.9')", "1234.5"},
        {"TO_DATE('31/02/2026', 'DD/MM/YYYY')", "ERROR: ORA-01847"},
        {"TO_DATE('13/13/2026', 'DD/MM/YYYY')", "ERROR: ORA-01843"},
        {"TO_DATE('31/12/2026 x', 'DD/MM/YYYY')", "ERROR: ORA-01830"},
        {"TO_DATE('', 'DD/MM/YYYY')", "NULL"},
    });
    // The parse is lenient: '-' is accepted where the format has '/', single-digit day and month
    // are read, a numeric month passes a MON format, and a number argument is read as its digits.
    // With RR, 26 gives 2026 and 99 gives 1999.
    const std::pair<const char *, double> dates[] = {
        {"TO_DATE('31/12/2026', 'DD/MM/YYYY')", end2026},
        {"TO_DATE('31-12-2026', 'DD/MM/YYYY')", end2026},
        {"TO_DATE('1/2/2026', 'DD/MM/YYYY')", plantdb_test::days(2026, 2, 1)},
        {"TO_DATE('07032026', 'DDMMYYYY')", plantdb_test::days(2026, 3, 7)},
        {"TO_DATE('15-MAR-26', 'DD-MON-RR')", plantdb_test::days(2026, 3, 15)},
        {"TO_DATE('15-MAR-99', 'DD-MON-RR')", plantdb_test::days(1999, 3, 15)},
        {"TO_DATE('31/12/2026', 'DD-MON-RR')", end2026},
        {"TO_DATE(20261231, 'YYYYMMDD')", end2026},
        {"TO_DATE('31/12/2026 23:59:59', 'DD/MM/YYYY HH24:MI:SS')", end2026 + 86399 / 86400.0},
    };
    // Each result must be a SQLite float, since dates stay reals, and must equal the day count
    // within 1e-9. 86399/86400 is 23:59:59.
    for (const auto &[expr, want] : dates) {
        sqlite3_stmt *st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, (std::string("SELECT ") + expr).c_str(), -1, &st, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW) << expr << ": " << sqlite3_errmsg(db);
        EXPECT_EQ(sqlite3_column_type(st, 0), SQLITE_FLOAT) << expr;
        EXPECT_NEAR(sqlite3_column_double(st, 0), want, 1e-9) << expr;
        sqlite3_finalize(st);
    }
}

TEST(OracleFunctions, SessionFormatsChangeNumberAndDateConversions)
{
    MemoryDb db;
    // After this call, as the cases show, the session uses a decimal comma and a dot group
    // separator, day and month names in Portuguese, and DD/MM/YYYY for TO_DATE without a format. A
    // third TO_CHAR argument overrides the separators for that one call.
    EXPECT_EQ(value(db, "SELECT NOVRA__SET_NLS_PARAMETERS()"), "NULL");
    expectCases(db, {
        {"TO_NUMBER('15,5')", "15.5"},
        {"TO_NUMBER('15.5')", "ERROR: ORA-01722"},
        {"TO_NUMBER('1.234,56', '9G999D99')", "1234.56"},
        {"TO_CHAR(1234567, 'FM9G999G999D00')", "'1.234.567,00'"},
        {"TO_CHAR(1.5)", "'1,5'"},
        {"TO_CHAR(1.5, 'FM9D9', 'NLS_NUMERIC_CHARACTERS = ''.,''')", "'1.5'"},
        {"TO_CHAR(TO_DATE('07/03/2026'), 'Day')", "'Sábado       '"},
        {"TO_CHAR(TO_DATE('07/03/2026'), 'DD MON YYYY')", "'07 MAR 2026'"},
        {"TO_CHAR(TO_DATE('07/02/2026'), 'FMMonth')", "'Fevereiro'"},
        {"TO_CHAR(TO_DATE('07/03/2026'), 'DD/MM/YYYY')", "'07/03/2026'"},
        {"TO_DATE('07/03/2026') = TO_DATE('07/03/2026', 'DD/MM/YYYY')", "1"},
        {"ORA_CONCAT('x', 0.5)", "'x,5'"},
        {"TO_CHAR(1234.5, '999G990D00')", "'   1.234,50'"},
        {"TO_CHAR(-1234.5, '999G990D00')", "'  -1.234,50'"},
    });
}

TEST(OracleFunctions, PaddingAndSubstrings)
{
    MemoryDb db;
    // LPAD cuts text longer than the width, and an empty result becomes NULL. SUBSTR reads
    // position 0 as 1 and truncates 1.9 to 1. -3 on the 7-letter 'ABCDEFG' starts at position 5,
    // 'E'. A length below 1 gives NULL. Positions count characters, so 'Ação' yields 'Aç'.
    expectCases(db, {
        {"LPAD('7', 3, '0')", "'007'"},
        {"LPAD(7, 3, 0)", "'007'"},
        {"LPAD('abcdef', 3)", "'abc'"},
        {"LPAD('ab', 5)", "'   ab'"},
        {"LPAD('ab', 7, 'xy')", "'xyxyxab'"},
        {"LPAD('ab', 0)", "NULL"},
        {"LPAD('', 3, '0')", "NULL"},
        {"RPAD('ab', 5, '.')", "'ab...'"},
        {"SUBSTR('ABCDEFG', 3, 4)", "'CDEF'"},
        {"SUBSTR('ABCDEFG', 0, 2)", "'AB'"},
        {"SUBSTR('ABCDEFG', -3, 2)", "'EF'"},
        {"SUBSTR('ABCDEFG', -3)", "'EFG'"},
        {"SUBSTR('ABC', 5)", "NULL"},
        {"SUBSTR('ABC', 2, 0)", "NULL"},
        {"SUBSTR('ABC', 2, -1)", "NULL"},
        {"SUBSTR('ABC', -5)", "NULL"},
        {"SUBSTR(12345, 2, 3)", "'234'"},
        {"SUBSTR('Ação', 1, 2)", "'Aç'"},
        {"SUBSTR('ABC', 1.9, 1)", "'A'"},
        {"SUBSTR('ABC', NULL)", "NULL"},
        {"INSTR('CORPORATE FLOOR', 'OR', 3, 2)", "14"},
        {"INSTR('CORPORATE FLOOR', 'OR', -3, 2)", "2"},
        {"INSTR('ABC', 'D')", "0"},
        {"INSTR('ABC', '')", "NULL"},
        {"INSTR('AAA', 'AA', 1, 2)", "2"},
        {"INSTR('ABC', 'B', 0)", "0"},
        {"INSTR('ABC', 'B', 1, 0)", "ERROR: ORA-01428"},
        {"LENGTH('ação')", "4"},
        {"LENGTH('')", "NULL"},
        {"REPLACE('abcabc', 'b')", "'acac'"},
        {"REPLACE('abc', 'abc', '')", "NULL"},
    });
}

TEST(OracleFunctions, TrimAndCase)
{
    MemoryDb db;
    // Trimming to nothing gives NULL, and case mapping covers accented letters.
    expectCases(db, {
        {"TRIM('  a b  ')", "'a b'"},
        {"TRIM('   ')", "NULL"},
        {"LTRIM('xxaxx', 'x')", "'axx'"},
        {"RTRIM('xxaxx', 'x')", "'xxa'"},
        {"LTRIM('  a')", "'a'"},
        {"UPPER('ação')", "'AÇÃO'"},
        {"LOWER('AÇÃO')", "'ação'"},
        {"UPPER('')", "NULL"},
    });
}

TEST(OracleFunctions, ArithmeticAndComparisons)
{
    MemoryDb db;
    // The first argument sets the comparison type: GREATEST(2, '10') compares numbers and gives
    // 10, while two texts compare as text and '2' wins. MOD takes the dividend's sign, and MOD(x,
    // 0) returns x.
    expectCases(db, {
        {"GREATEST(1, 3, 2)", "3"},
        {"GREATEST(1, NULL, 2)", "NULL"},
        {"LEAST('b', 'a', 'c')", "'a'"},
        {"GREATEST(2, '10')", "10"},
        {"GREATEST('2', '10')", "'2'"},
        {"LEAST(3, 1.5)", "1.5"},
        {"ABS(-5)", "5"},
        {"ABS(-2.5)", "2.5"},
        {"ABS('')", "NULL"},
        {"SIGN(-3)", "-1"},
        {"SIGN(0)", "0"},
        {"SIGN(0.2)", "1"},
        {"MOD(11, 4)", "3"},
        {"MOD(-11, 4)", "-3"},
        {"MOD(11, -4)", "3"},
        {"MOD(11, 0)", "11"},
        {"MOD(5.5, 2)", "1.5"},
        {"MOD(5.3, 1)", "0.3"},
        {"MOD(NULL, 2)", "NULL"},
        {"CEIL(1.2)", "2"},
        {"FLOOR(-1.2)", "-2"},
    });
}

// Oracle's NUMBER is decimal: sums and differences of values with a few
// decimals come out exact, where binary floating point leaves a residue
// (311.9 - 108.3 - 199.3 - 4.3 is 7e-15 in doubles, 0.1 summed ten
// thousand times is 1000.0000000001588).
TEST(OracleFunctions, AdditionSubtractionAndSumAreDecimal)
{
    MemoryDb db;
    // Reads column 0 as a double, so the exact cases below compare binary values with ==.
    auto number = [&db](const std::string &sql) {
        sqlite3_stmt *st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        EXPECT_EQ(sqlite3_step(st), SQLITE_ROW) << sql << ": " << sqlite3_errmsg(db);
        const double v = sqlite3_column_double(st, 0);
        sqlite3_finalize(st);
        return v;
    };
    struct Exact {
        const char *expr;
        double value;
    };
    // Results that fit the decimal digits must be exact. 1e20 - 1 has too many digits and falls
    // back to binary, giving 1e20. INT64_MAX + 1 leaves integer range and becomes a double.
    const Exact exact[] = {
        {"ORA_ADD(ORA_SUB(ORA_SUB(311.9, 108.3), 199.3), -4.3)", 0.0},   // a balance of the quartered-pieces report
        {"ORA_SUB(0.3, 0.1)", 0.2},
        {"ORA_ADD(18.2, 0.05)", 18.25},
        {"ORA_ADD(0.1, 0.2)", 0.3},
        {"ORA_ADD(46000, 0.99999)", 46000.99999},                           // end of a day
        {"ORA_SUB(1e20, 1)", 1e20},                                       // digits that do not fit: binary
        {"ORA_ADD(9223372036854775807, 1)", 9223372036854775808.0},       // integer overflow: binary
    };
    for (const Exact &c : exact)
        EXPECT_EQ(number(std::string("SELECT ") + c.expr), c.value) << c.expr;

    // Two integers give an integer and any real operand gives a real. An empty-text operand yields
    // NULL, and numeric text is converted.
    expectCases(db, {
        {"typeof(ORA_ADD(2, 3))", "'integer'"},
        {"ORA_SUB(2, 5)", "-3"},
        {"typeof(ORA_ADD(2.0, 3))", "'real'"},
        {"ORA_ADD(NULL, 1)", "NULL"},
        {"ORA_SUB(1, '')", "NULL"},
        {"ORA_ADD('1.5', 1)", "2.5"},
        {"ORA_ADD('x', 1)", "ERROR: ORA-01722"},
    });

    exec(db, "CREATE TABLE t(id INTEGER PRIMARY KEY, g INTEGER, kg REAL, n INTEGER)");
    // The 10000 rows of 0.1 must sum to exactly 1000.0. Group 2 is the 311.9 - 108.3 - 199.3 - 4.3
    // balance, which must sum to 0. Group 3 holds only NULLs and group 4 has no rows, and both
    // must give NULL.
    exec(db, "WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 10000) "
             "INSERT INTO t(g, kg, n) SELECT 1, 0.1, 2 FROM r");
    exec(db, "INSERT INTO t(g, kg, n) VALUES (2, 311.9, 1), (2, -108.3, NULL), (2, -199.3, 3), (2, -4.3, 4), (3, NULL, NULL)");
    EXPECT_EQ(number("SELECT SUM(kg) FROM t WHERE g = 1"), 1000.0);
    EXPECT_EQ(number("SELECT SUM(kg) FROM t WHERE g = 2"), 0.0);
    EXPECT_EQ(number("SELECT SUM(kg) FROM t WHERE g IN (1, 2)"), 1000.0);
    expectCases(db, {
        {"(SELECT SUM(n) FROM t WHERE g = 1)", "20000"},
        {"(SELECT typeof(SUM(n)) FROM t WHERE g = 2)", "'integer'"},
        {"(SELECT SUM(kg) FROM t WHERE g = 3)", "NULL"},
        {"(SELECT SUM(kg) FROM t WHERE g = 4)", "NULL"},
    });
    // As a window function, rows leaving the frame are taken out exactly too.
    exec(db, "CREATE TABLE w(id INTEGER PRIMARY KEY, kg REAL)");
    exec(db, "INSERT INTO w(kg) VALUES (0.1), (0.2), (0.7), (0.1)");
    // With a frame of one preceding row, id 2 sums 0.1 + 0.2 = 0.3. Id 4 sums 0.7 + 0.1 = 0.8,
    // which holds only if 0.2 leaving the frame is removed exactly.
    EXPECT_EQ(number("SELECT s FROM (SELECT id, SUM(kg) OVER (ORDER BY id ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) s FROM w) "
                     "WHERE id = 2"),
              0.3);
    EXPECT_EQ(number("SELECT s FROM (SELECT id, SUM(kg) OVER (ORDER BY id ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) s FROM w) "
                     "WHERE id = 4"),
              0.8);
}

TEST(OracleFunctions, ConcatenationPrintsNumbersAsOracle)
{
    MemoryDb db;
    // NULL and empty pieces are skipped, and NULL results only when every piece is empty. Numbers
    // print as Oracle does: 1.0 as '1', 0.5 as '.5', 1e20 with all its digits, and
    // 9007199254740993 without rounding to a double.
    expectCases(db, {
        {"ORA_CONCAT('a', NULL, 'b')", "'ab'"},
        {"ORA_CONCAT(NULL, NULL)", "NULL"},
        {"ORA_CONCAT('', '')", "NULL"},
        {"ORA_CONCAT('x', 1)", "'x1'"},
        {"ORA_CONCAT('x', 1.0)", "'x1'"},
        {"ORA_CONCAT('x', 0.5)", "'x.5'"},
        {"ORA_CONCAT(2.50, 'kg')", "'2.5kg'"},
        {"ORA_CONCAT(-0.25)", "'-.25'"},
        {"ORA_CONCAT(0.1 + 0.2)", "'.3'"},
        {"ORA_CONCAT('x', 1e20)", "'x100000000000000000000'"},
        {"ORA_CONCAT('E', '-', 42)", "'E-42'"},
        {"ORA_CONCAT('ç', -42, 'ã')", "'ç-42ã'"},
        {"ORA_CONCAT(9007199254740993)", "'9007199254740993'"},
    });
}

TEST(OracleFunctions, LikeIsCaseSensitive)
{
    MemoryDb db;
    // Matching is case-sensitive, so 'abc' does not match 'A%'.
    expectCases(db, {
        {"'abc' LIKE 'A%'", "0"},
        {"'Abc' LIKE 'A%'", "1"},
        {"'*BDE*LANGUAGE' LIKE '*BDE*%'", "1"},
    });
}

TEST(OracleFunctions, SysdateUserAndDual)
{
    MemoryDb db;
    EXPECT_EQ(value(db, "SELECT DUMMY FROM DUAL"), "'X'");
    EXPECT_EQ(value(db, "SELECT COUNT(*) FROM DUAL"), "1");
    EXPECT_EQ(value(db, "SELECT USER()"), "NULL") << "no user before login";

    const double pinned = plantdb_test::days(2026, 12, 16) + (8 * 3600 + 30 * 60 + 15) / 86400.0;
    // A fixed clock makes SYSDATE return exactly the pinned instant. The day difference from 10/12
    // is then 6.
    novra::plantdb::setServerClockFixed(db, pinned);
    EXPECT_EQ(value(db, "SELECT TO_CHAR(SYSDATE(), 'DD/MM/YYYY HH24:MI:SS') FROM DUAL"), "'16/12/2026 08:30:15'");
    EXPECT_EQ(value(db, "SELECT TRUNC(SYSDATE()) - TRUNC(TO_DATE('10/12/2026', 'DD/MM/YYYY'))"), "6");

    // The fixed value is released before an offset of 0.125 day, three hours, is applied to the
    // live clock.
    novra::plantdb::setServerClockFixed(db, std::nullopt);
    novra::plantdb::setServerClockOffset(db, 0.125);
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT SYSDATE()", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    const double server = sqlite3_column_double(st, 0);
    sqlite3_finalize(st);
    const QDateTime now = QDateTime::currentDateTime();
    // The local time goes on the same scale as the plant's dates: days since 1899-12-30 plus the
    // fraction of the day. The 5-second tolerance absorbs the time between the two reads.
    const double local = double(QDate(1899, 12, 30).daysTo(now.date())) + now.time().msecsSinceStartOfDay() / 86400000.0;
    EXPECT_NEAR(server - local, 0.125, 5.0 / 86400) << "the offset moves the server clock three hours ahead";
    EXPECT_DOUBLE_EQ(server * 86400, std::round(server * 86400)) << "whole seconds";

    // A server clock set off by the environment, as a server in another zone.
    novra::plantdb::setServerClockOffset(db, 0);
    // The shift is read while the statement runs, so it is unset right after. -10860 s / 60 = -181
    // minutes, and (SYSDATE - local) * 1440 rounds to -181.
    qputenv("NOVRA_SERVER_CLOCK_SHIFT_SECONDS", "-10860");   // 3 h 1 min behind
    const std::string behind = value(db, "SELECT ROUND((SYSDATE() - " + std::to_string(local) + ") * 1440)");
    qunsetenv("NOVRA_SERVER_CLOCK_SHIFT_SECONDS");
    EXPECT_EQ(behind, "-181");
}

// Oracle reads SYSDATE once per statement: every row of one run sees the
// same instant even while the clock moves, and the next run reads it again.
TEST(OracleFunctions, SysdateIsOneValuePerStatementRun)
{
    MemoryDb db;
    double offset = 0;
    // Moves the server clock a minute forward each time it is called.
    const auto tick = [](sqlite3_context *ctx, int, sqlite3_value **) {
        auto *offsetDays = static_cast<double *>(sqlite3_user_data(ctx));
        *offsetDays += 1.0 / 1440;
        novra::plantdb::setServerClockOffset(sqlite3_context_db_handle(ctx), *offsetDays);
        sqlite3_result_int(ctx, 1);
    };
    ASSERT_EQ(sqlite3_create_function_v2(db, "TICK", 1, SQLITE_UTF8, &offset, tick, nullptr, nullptr, nullptr), SQLITE_OK);
    const char *sql = "WITH R(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM R WHERE N < 5) "
                      "SELECT TICK(N), SYSDATE(), TRUNC(SYSDATE()) - 1 FROM R";
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK);
    const auto run = [&] {
        std::vector<double> seen;
        // The recursive CTE yields five rows, each calling TICK before SYSDATE is read.
        while (sqlite3_step(st) == SQLITE_ROW)
            seen.push_back(sqlite3_column_double(st, 1));
        sqlite3_reset(st);
        return seen;
    };
    const std::vector<double> first = run();
    ASSERT_EQ(first.size(), 5u);
    for (double v : first)
        EXPECT_DOUBLE_EQ(v, first.front()) << "one instant for every row";
    const std::vector<double> second = run();
    ASSERT_EQ(second.size(), 5u);
    // The first run moved the clock five minutes in total. The second run's single read must
    // therefore lie more than four minutes later, which leaves slack for where in the first run
    // its own read fell.
    EXPECT_GT(second.front(), first.front() + 4.0 / 1440) << "the next run reads the clock again";
    sqlite3_finalize(st);
}

TEST(OracleFunctions, RaiseApplicationErrorCarriesTheApplicationText)
{
    MemoryDb db;
    // The application message is kept as given after the error number. A number outside the
    // allowed range gives a different error instead.
    EXPECT_EQ(value(db, "SELECT RAISE_APPLICATION_ERROR(-20001, 'CTB_ONLINE: lançamento rejeitado')"),
              "ERROR: ORA-20001: CTB_ONLINE: lançamento rejeitado");
    EXPECT_EQ(value(db, "SELECT RAISE_APPLICATION_ERROR(-1, 'x')").substr(0, 16), "ERROR: ORA-21000");
}

TEST(OracleFunctions, NvlAndDecodePassValuesThroughWithTheirType)
{
    MemoryDb db;
    plantdb_test::exec(db, "CREATE TABLE T (PESO NUMBER, LOGO BLOB, NOME TEXT)");
    plantdb_test::exec(db, "INSERT INTO T VALUES (2.5, x'0102', ''), (NULL, NULL, 'a')");
    // Row 1 has PESO 2.5, so DECODE finds no match and has no default: NULL. Row 2's NULL matches
    // and gives NVL(NULL, 0) = 0. COUNT is therefore 1. NOME '' counts as NULL, and the blob keeps
    // its 2 bytes.
    expectCases(db, {
        {"typeof(NVL(2.5, 0))", "'real'"},
        {"SUM(NVL(PESO, 0)) FROM T", "2.5"},
        {"COUNT(DECODE(PESO, NULL, NVL(PESO, 0))) FROM T", "1"},
        {"NVL(NOME, 'sem nome') FROM T WHERE PESO IS NOT NULL", "'sem nome'"},
        {"NVL2(NOME, 'x', NULL) FROM T WHERE PESO IS NOT NULL", "NULL"},
        {"LENGTH(LOGO) FROM T WHERE PESO IS NOT NULL", "2"},
    });
}

TEST(OracleFunctions, OddArgumentsEndInOracleErrorsOrLimits)
{
    MemoryDb db;
    // Huge or odd arguments end in an error or a clamped result rather than a crash. LPAD stops at
    // 4000 characters, far positions give NULL or 0, huge rounding digits give the value unchanged
    // or 0, and MOD(INT64_MIN, -1) is 0.
    expectCases(db, {
        {"TO_CHAR(1e300, 'DD/MM/YYYY')", "ERROR: ORA-01841"},
        {"TO_CHAR(-1e300, 'J')", "ERROR: ORA-01841"},
        {"TO_CHAR(1, '\"abc')", "ERROR: ORA-01821"},
        {"TO_CHAR(1e300, '999')", "'####'"},
        {"TO_CHAR(9e999, '99')", "'###'"},
        {"LENGTH(LPAD('x', 1e12))", "4000"},
        {"SUBSTR('abc', 1e18, 1e18)", "NULL"},
        {"SUBSTR('abc', -1e18)", "NULL"},
        {"INSTR('abc', 'c', -1e18)", "0"},
        {"INSTR('abc', 'c', 1e18)", "0"},
        {"ROUND(123.456, 1e9)", "123.456"},
        {"ROUND(123.456, -1e9)", "0"},
        {"MOD(-9223372036854775808, -1)", "0"},
        {"ADD_MONTHS(1e300, 1)", "ERROR: ORA-01841"},
        {"NOVRA_PCP__PKG_LOTE_SEPARACAO__ETIQUETA_LOTE(46000, '1', 1e300, 'S')", "'1000000000000000'"},
        {"TO_DATE('99/99/9999 99:99', 'DD/MM/YYYY HH24:MI')", "ERROR: ORA-01847"},
        {"TO_DATE('01/12/2026 24:00', 'DD/MM/YYYY HH24:MI')", "ERROR: ORA-01850"},
        {"TO_DATE('01/12/2026 23:60', 'DD/MM/YYYY HH24:MI')", "ERROR: ORA-01851"},
        {"TO_DATE('01/01/0000', 'DD/MM/YYYY')", "ERROR: ORA-01841"},
        {"TO_DATE('31/12/2026')", std::to_string(int(plantdb_test::days(2026, 12, 31))).c_str()},
    });
}

// The decimal a double was written as is its shortest text that reads back
// as it; whole numbers and short fractions are read without the text.
TEST(DecimalArithmetic, ADoubleIsTheDecimalItsShortestTextShows)
{
    using novra::plantdb::decimal::fromDouble;
    // Builds the expected (mantissa, exponent) from the shortest round-trip text. For example,
    // 241.6 becomes "2416" with exponent -1, and "1e+12" becomes "1" with exponent 12.
    const auto fromText = [](double v) {
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        std::string t(buf, r.ptr);
        int exponent = 0;
        if (const auto e = t.find('e'); e != std::string::npos) {
            exponent = std::stoi(t.substr(e + 1));
            t.resize(e);
        }
        if (const auto p = t.find('.'); p != std::string::npos) {
            exponent -= int(t.size() - p - 1);
            t.erase(p, 1);
        }
        using Digits = std::optional<std::pair<long long, int>>;
        // The count covers every written digit, leading zeros included. More than 18 digits gives
        // nullopt, meaning the value is left to binary arithmetic.
        if (t.size() - (t[0] == '-') > 18)   // as written, leading zeros too: left to binary arithmetic
            return Digits();
        long long m = std::stoll(t);
        // Trailing zeros move into the exponent: 46000.5 stays 460005 with exponent -1, while 100
        // would become 1 with exponent 2.
        while (m != 0 && m % 10 == 0)
            m /= 10, ++exponent;
        // Zero, including -0.0 read as "-0", always gets exponent 0, so the sign and exponent of
        // zero never matter.
        return Digits(std::make_pair(m, m == 0 ? 0 : exponent));
    };
    std::vector<double> values = {0.0, -0.0, 1.0, -7.0, 241.6, 241.60000000000002, 0.1 + 0.2, 18.25, 0.001,
                                  -0.005, 1234567.891, 999999999999.999, 1e12, 123456789012.5, 46000.5,
                                  46000.123456, 2.9999999999999996, 1e-7, 5e15, 9007199254740993.0,
                                  2.876668950627e19, -4.5e-21, 1.7976931348623157e308};
    // A fixed seed makes the 40000 random values the same on every run.
    std::mt19937_64 rng(17);
    for (int i = 0; i < 20000; ++i) {
        // m lies in [-1e9, 1e9) and is divided by 10^0 to 10^4, giving values with up to four
        // decimals.
        const long long m = (long long)(rng() % 2000000000ULL) - 1000000000LL;
        values.push_back(double(m) / std::pow(10.0, double(rng() % 5)));   // up to four decimals
        // A random 53-bit mantissa is scaled by 2^-60 to 2^19, giving doubles with arbitrary low
        // bits.
        values.push_back(std::ldexp(double(rng() >> 11), int(rng() % 80) - 60));   // any bits
    }
    for (double v : values) {
        const auto d = fromDouble(v);
        const auto want = fromText(v);
        ASSERT_EQ(d.has_value(), want.has_value()) << std::setprecision(17) << v;
        if (d) {
            // The exponent of a zero mantissa is forced to 0, matching fromText's normalization.
            ASSERT_EQ(std::make_pair((long long)d->mantissa, d->mantissa == 0 ? 0 : d->exponent), *want)
                << std::setprecision(17) << v;
        }
    }
}
