/*
 * Checks how Variant turns values into text and text into values under FormatSettings::current(),
 * a shared setting. Each test that relies on the defaults first resets it, since another test
 * changes it. The defaults tested use a comma decimal separator and dd/mm/yyyy dates, and
 * encodeDate counts days from 1899-12-30.
 */
#include "platform/db/DatabaseError.h"
#include "platform/db/FormatSettings.h"
#include "platform/db/Variant.h"

#include <gtest/gtest.h>

using namespace novra::db;

namespace {

struct TextCase {
    const char *label;
    Variant value;
    const char *text;
};

class VariantText : public ::testing::TestWithParam<TextCase> {};

TEST_P(VariantText, UsesWorkstationFormats)
{
    // Resets the shared settings, which TextFollowsChangedDecimalSeparator changes.
    FormatSettings::current() = FormatSettings{};
    EXPECT_EQ(GetParam().value.toString(), QString::fromUtf8(GetParam().text)) << GetParam().label;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, VariantText,
    ::testing::Values(
        TextCase{"null", Variant(), ""},
        TextCase{"int16", Variant::int16(-12), "-12"},
        TextCase{"int32", Variant::int32(2000000000), "2000000000"},
        TextCase{"byte", Variant::byte(255), "255"},
        TextCase{"whole double", Variant::dbl(15.0), "15"},
        TextCase{"fraction uses comma", Variant::dbl(1.5), "1,5"},
        TextCase{"no thousands separator", Variant::dbl(1234567.25), "1234567,25"},
        TextCase{"double keeps 15 digits", Variant::dbl(0.1 + 0.2), "0,3"},
        TextCase{"single", Variant::single(2.25f), "2,25"},
        TextCase{"currency has at most 4 decimals", Variant::currency(10.12345), "10,1235"},
        TextCase{"large double", Variant::dbl(1e20), "1E20"},
        TextCase{"date at midnight", Variant::dateTime(encodeDate(2026, 12, 16)), "16/12/2026"},
        TextCase{"date with time", Variant::dateTime(encodeDateTime(2026, 1, 2, 13, 5, 9)), "02/01/2026 13:05:09"},
        TextCase{"text unchanged", Variant::text(QStringLiteral("Açougue 1,5")), "Açougue 1,5"},
        TextCase{"boolean", Variant::boolean(true), "True"}),
    [](const auto &info) {
        std::string s = info.param.label;
        for (char &c : s)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return s;
    });

TEST(Variant, TextFollowsChangedDecimalSeparator)
{
    // With '.' set, values print with a dot and "2.5" reads. After the reset, the comma form reads
    // again.
    FormatSettings::current().decimalSeparator = QLatin1Char('.');
    EXPECT_EQ(Variant::dbl(2.5).toString(), QStringLiteral("2.5"));
    EXPECT_DOUBLE_EQ(Variant::text(QStringLiteral("2.5")).toDouble(), 2.5);
    FormatSettings::current() = FormatSettings{};
    EXPECT_DOUBLE_EQ(Variant::text(QStringLiteral("2,5")).toDouble(), 2.5);
}

TEST(Variant, ConversionsOfText)
{
    FormatSettings::current() = FormatSettings{};
    EXPECT_EQ(Variant::text(QStringLiteral(" 42 ")).toInt32(), 42);
    EXPECT_EQ(Variant::text(QStringLiteral("2,5")).toInt32(), 2);   // half to even
    // 3,5 rounds up to 4 and 2,5 down to 2: both go to the even neighbour.
    EXPECT_EQ(Variant::text(QStringLiteral("3,5")).toInt32(), 4);
    EXPECT_DOUBLE_EQ(Variant::text(QStringLiteral("16/12/2026")).toDateTime(), encodeDate(2026, 12, 16));
    EXPECT_THROW(Variant::text(QStringLiteral("abc")).toDouble(), ConversionError);
    EXPECT_THROW(Variant::text(QStringLiteral("1.5")).toDouble(), ConversionError); // '.' is not the separator
    EXPECT_THROW(Variant::text(QStringLiteral("31/02/2026")).toDateTime(), ConversionError);
    // 3e10 lies beyond the 32-bit range, so the conversion throws instead of wrapping.
    EXPECT_THROW(Variant::dbl(3e10).toInt32(), ConversionError);
    // A null Variant reads as 0 and as empty text.
    EXPECT_EQ(Variant().toInt32(), 0);
    EXPECT_EQ(Variant().toString(), QString());
}

// 1900-01-01 is day 2, and 18:00 adds 0.75 of a day. parseDate takes d/m/yyyy without leading
// zeros and refuses ISO text and 29 February of a common year.
TEST(DayCount, MatchesTheOriginalEpoch)
{
    EXPECT_DOUBLE_EQ(encodeDate(1899, 12, 30), 0.0);
    EXPECT_DOUBLE_EQ(encodeDate(1900, 1, 1), 2.0);
    EXPECT_DOUBLE_EQ(encodeDate(2000, 1, 1), 36526.0);
    EXPECT_DOUBLE_EQ(encodeDateTime(2000, 1, 1, 18, 0, 0), 36526.75);
    int y, m, d;
    decodeDate(36526.75, y, m, d);
    // Packs the date into one number so one comparison checks all three parts: 2000, 1, 1 gives
    // 20000101.
    EXPECT_EQ(y * 10000 + m * 100 + d, 20000101);
    double days = 0;
    EXPECT_TRUE(parseDate(QStringLiteral("1/2/2024"), days));
    EXPECT_DOUBLE_EQ(days, encodeDate(2024, 2, 1));
    EXPECT_FALSE(parseDate(QStringLiteral("2024-02-01"), days));
    EXPECT_FALSE(parseDate(QStringLiteral("29/02/2023"), days));
    EXPECT_EQ(formatDate(encodeDate(2024, 2, 29)), QStringLiteral("29/02/2024"));
}

} // namespace
