#include "platform/report/DisplayFormat.h"
#include <gtest/gtest.h>
#include <limits>

using namespace novra::report;
using novra::db::FormatSettings;
using novra::db::Variant;

namespace {

FormatSettings brazil()
{
    FormatSettings fs;
    fs.decimalSeparator = QLatin1Char(',');
    fs.thousandSeparator = QLatin1Char('.');
    return fs;
}

struct NumberCase {
    double value;
    const char *format;
    const char *expected;
};

class NumberFormat : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberFormat, FormatsWithWorkstationSeparators)
{
    const NumberCase &c = GetParam();
    EXPECT_EQ(formatNumber(c.value, QString::fromUtf8(c.format), brazil()), QString::fromUtf8(c.expected))
        << "value " << c.value << " format " << c.format;
}

INSTANTIATE_TEST_SUITE_P(Pictures, NumberFormat, ::testing::Values(
    // weights, counts, averages of the layouts
    NumberCase{1234.567, "#,0.000;-#,0.000", "1.234,567"},
    NumberCase{-1234.5678, "#,0.000;-#,0.000", "-1.234,568"},
    NumberCase{0, "#,0.000;-#,0.000", "0,000"},
    NumberCase{1234567, "#,0;-#,0", "1.234.567"},
    NumberCase{-1234567, "#,0;-#,0", "-1.234.567"},
    NumberCase{999, "#,0;-#,0", "999"},
    NumberCase{1000, "#,0;-#,0", "1.000"},
    NumberCase{0, "#,0;-#,0", "0"},
    NumberCase{12.35, "#,0.0;-#,0.0", "12,4"},
    NumberCase{-12.25, "#,0.0;-#,0.0", "-12,3"},
    NumberCase{7.005, "#,0.00;-#,0.00", "7,01"},
    NumberCase{2.675, "#,0.00;-#,0.00", "2,68"},
    // totals of a large plant keep every digit, the last decimal included
    NumberCase{10370367037.035, "#,0.000;-#,0.000", "10.370.367.037,035"},
    NumberCase{10699599.159, "#,0.000;-#,0.000", "10.699.599,159"},
    NumberCase{2909071, "#,0;-#,0", "2.909.071"},
    NumberCase{0.5, "#,0.00;-#,0.00", "0,50"},
    // rounding half away from zero, also into the next thousand
    NumberCase{0.0005, "#,0.000", "0,001"},
    NumberCase{-0.0005, "#,0.000", "-0,001"},
    NumberCase{999.9996, "#,0.000", "1.000,000"},
    NumberCase{2.5, "#,0", "3"},
    NumberCase{-2.5, "#,0", "-3"},
    // negative that rounds to zero prints as zero
    NumberCase{-0.0004, "#,0.000;-#,0.000", "0,000"},
    // literal text, quoted text, sections
    NumberCase{1234, "Total:,0", "Total:1.234"},
    NumberCase{5, "\"Qtde: \"#,0", "Qtde: 5"},
    NumberCase{5, "'kg '0.0", "kg 5,0"},
    NumberCase{-1.5, "0.00;(0.00);zero", "(1,50)"},
    NumberCase{0, "0.00;(0.00);zero", "zero"},
    NumberCase{1.5, "0.00;(0.00);zero", "1,50"},
    // negative without a negative section
    NumberCase{-42, "#,0", "-42"},
    // optional digits
    NumberCase{0.5, "#.##", ",5"},
    NumberCase{1.2, "0.##", "1,2"},
    NumberCase{3, "000", "003"},
    NumberCase{1e12, "#,0", "1.000.000.000.000"},
    // no format: general text with the decimal separator
    NumberCase{1.5, "", "1,5"},
    NumberCase{-3, "", "-3"}));

TEST(NumberFormat, UsesTheSeparatorsGiven)
{
    FormatSettings us;
    us.decimalSeparator = QLatin1Char('.');
    us.thousandSeparator = QLatin1Char(',');
    EXPECT_EQ(formatNumber(1234.5, QStringLiteral("#,0.00;-#,0.00"), us), QStringLiteral("1,234.50"));
    EXPECT_EQ(formatNumber(-1234567.891, QStringLiteral("#,0.000;-#,0.000"), us), QStringLiteral("-1,234,567.891"));
}

struct DateCase {
    int y, mo, d, h, mi, s;
    const char *format;
    const char *expected;
};

class DateFormat : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateFormat, Formats)
{
    const DateCase &c = GetParam();
    const double days = toDays(QDateTime(QDate(c.y, c.mo, c.d), QTime(c.h, c.mi, c.s)));
    EXPECT_EQ(formatDateTime(days, QString::fromUtf8(c.format)), QString::fromUtf8(c.expected)) << c.format;
}

INSTANTIATE_TEST_SUITE_P(Pictures, DateFormat, ::testing::Values(
    DateCase{2024, 3, 5, 14, 7, 9, "dd/mm/yyyy", "05/03/2024"},
    DateCase{2024, 3, 5, 14, 7, 9, "dd/mm/yyyy h:nn", "05/03/2024 14:07"},
    DateCase{2024, 3, 5, 9, 5, 0, "dd/mm/yyyy h:nn", "05/03/2024 9:05"},
    DateCase{2024, 3, 5, 9, 5, 0, "dd/mm/yyyy hh:nn", "05/03/2024 09:05"},
    DateCase{2024, 3, 5, 9, 5, 0, "hh:nn", "09:05"},
    DateCase{2024, 3, 5, 9, 5, 0, "hh:mm", "09:05"},          // mm after an hour is minutes
    DateCase{2024, 3, 5, 9, 5, 0, "d/m/yy", "5/3/24"},
    DateCase{2024, 12, 31, 23, 59, 59, "dd/mm/yyyy hh:nn:ss", "31/12/2024 23:59:59"},
    DateCase{1899, 12, 30, 0, 0, 0, "dd/mm/yyyy", "30/12/1899"}));

TEST(DateFormat, DayCountRoundTrips)
{
    // 45356 is 2024-03-05 in the day count (days since 1899-12-30).
    EXPECT_EQ(formatDateTime(45356.0, QStringLiteral("dd/mm/yyyy")), QStringLiteral("05/03/2024"));
    EXPECT_EQ(formatDateTime(45356.75, QStringLiteral("hh:nn")), QStringLiteral("18:00"));
    EXPECT_DOUBLE_EQ(toDays(fromDays(45356.5)), 45356.5);
}

TEST(FormatValue, ChoosesByKind)
{
    const FormatSettings fs = brazil();
    EXPECT_EQ(formatValue(Variant(), QStringLiteral("#,0"), fs), QString());
    EXPECT_EQ(formatValue(Variant::dateTime(45356.0), QString(), fs), QStringLiteral("05/03/2024"));
    EXPECT_EQ(formatValue(Variant::dateTime(45356.5), QString(), fs), QStringLiteral("05/03/2024 12:00:00"));
    EXPECT_EQ(formatValue(Variant::dateTime(45356.5), QStringLiteral("dd/mm/yyyy"), fs), QStringLiteral("05/03/2024"));
    EXPECT_EQ(formatValue(Variant::int32(12345), QStringLiteral("#,0;-#,0"), fs), QStringLiteral("12.345"));
    // A day count given a date picture (a date that came through an expression) prints as the date.
    EXPECT_EQ(formatValue(Variant::dbl(45356.0), QStringLiteral("dd/mm/yyyy"), fs), QStringLiteral("05/03/2024"));
    EXPECT_EQ(formatValue(Variant::dbl(-0.25), QStringLiteral("#,0.000;-#,0.000"), fs), QStringLiteral("-0,250"));
    EXPECT_EQ(formatValue(Variant::text(QStringLiteral("Traseiro")), QStringLiteral("#,0"), fs), QStringLiteral("Traseiro"));
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// A sum that overflowed prints one plain mark, never the digits of "inf"
// split by separators.
TEST(NumberFormat, ValuesOutOfRangePrintAnOverflowMark)
{
    const double huge = std::numeric_limits<double>::max();
    struct Case {
        double value;
        QStringList formats;
    };
    const QStringList pictures = {"#,0.0;-#,0.0", "#,0", "0.00;(0.00);zero"};
    const Case cases[] = {
        {huge * 2, pictures + QStringList{""}},
        {-huge * 2, pictures + QStringList{""}},
        {std::numeric_limits<double>::quiet_NaN(), pictures + QStringList{""}},
        // the largest double overflows once rounded to the picture's decimals
        {huge, pictures},
        {-huge, pictures},
    };
    for (const Case &c : cases)
        for (const QString &f : c.formats) {
            EXPECT_EQ(formatNumber(c.value, f, brazil()), QStringLiteral("######")) << c.value << " " << qPrintable(f);
            EXPECT_EQ(formatValue(Variant::dbl(c.value), f, brazil()), QStringLiteral("######")) << c.value << " " << qPrintable(f);
        }
    // a very large value that rounds within range still prints its digits
    EXPECT_TRUE(formatNumber(1e300, QStringLiteral("#,0.0"), brazil()).startsWith(QStringLiteral("1.000.000.000")));
}
