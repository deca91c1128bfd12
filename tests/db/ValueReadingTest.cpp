// Values as the databases hand them back in text: dates in ISO form and the
// server's numbers, read on the row-by-row path of large results.
#include "platform/db/FormatSettings.h"
#include "platform/db/PgWire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace novra::db;

TEST(IsoDateTimeText, ReadsToTheMillisecondOrRefuses)
{
    // Fractions of up to six digits are cut to milliseconds, so .999999 stays in the same day.
    // Seven digits, a bare dot, a one-digit minute, an era suffix, impossible dates and empty text
    // are refused. Day zero is 1899-12-30, and d/m/y text and outer spaces are accepted.
    const struct {
        const char *text;
        std::optional<double> days;   // nullopt: refused
    } cases[] = {
        {"2026-12-17", encodeDate(2026, 12, 17)},
        {"2026-12-17 14:05", encodeDateTime(2026, 12, 17, 14, 5, 0)},
        {"2026-12-17T14:05:09", encodeDateTime(2026, 12, 17, 14, 5, 9)},
        {"2026-12-17 14:05:09.5", encodeDateTime(2026, 12, 17, 14, 5, 9, 500)},
        {"2026-12-17 14:05:09.12", encodeDateTime(2026, 12, 17, 14, 5, 9, 120)},
        {"2026-12-17 14:05:09.123456", encodeDateTime(2026, 12, 17, 14, 5, 9, 123)},   // cut, not rounded
        {"2026-12-17 23:59:59.999999", encodeDateTime(2026, 12, 17, 23, 59, 59, 999)},
        {"1899-12-30", 0.0},
        {"1850-06-01 00:00:00", encodeDate(1850, 6, 1)},
        {" 2026-12-17 ", encodeDate(2026, 12, 17)},
        {"17/12/2026", encodeDate(2026, 12, 17)},
        {"2026-02-30", std::nullopt},
        {"2026-13-01 00:00:00", std::nullopt},
        {"2026-12-17 14:05:09.1234567", std::nullopt},
        {"2026-12-17 14:05:09.", std::nullopt},
        {"2026-12-17 14:5:09", std::nullopt},
        {"0001-01-01 00:00:00 BC", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases) {
        const QByteArray utf8(c.text);
        double fromText = -1, fromBytes = -1;
        // The QString and the pointer-and-length overloads must agree on every case.
        const bool readText = parseIsoDateTime(QString::fromUtf8(utf8), fromText);
        const bool readBytes = parseIsoDateTime(utf8.constData(), utf8.size(), fromBytes);
        EXPECT_EQ(readText, c.days.has_value()) << c.text;
        EXPECT_EQ(readBytes, c.days.has_value()) << c.text;
        if (c.days) {
            EXPECT_DOUBLE_EQ(fromText, *c.days) << c.text;
            EXPECT_DOUBLE_EQ(fromBytes, *c.days) << c.text;
        }
    }
}

// The Variant kind comes from the text and the declared type. A whole number within 32 bits is
// Int32 even for Unknown, and a wider one is Double. Float always gives Double, even for "42". A
// fraction gives Double even for Integer ("2.5"), and "007" reads as 7.
TEST(ServerNumberText, WholeNumbersFitAnIntegerAndTheRestReadExactly)
{
    using novra::db::pg::numberValue;
    const struct {
        const char *text;
        FieldType type;
        VariantKind kind;
        double value;
    } cases[] = {
        {"0", FieldType::Integer, VariantKind::Int32, 0},
        {"-0", FieldType::Unknown, VariantKind::Int32, 0},
        {"2147483647", FieldType::Integer, VariantKind::Int32, 2147483647.0},
        {"-2147483648", FieldType::Unknown, VariantKind::Int32, -2147483648.0},
        {"2147483648", FieldType::Integer, VariantKind::Double, 2147483648.0},
        {"123456789012345678", FieldType::Unknown, VariantKind::Double, 123456789012345678.0},
        {"007", FieldType::Integer, VariantKind::Int32, 7},
        {"42", FieldType::Float, VariantKind::Double, 42},
        {"-123.450", FieldType::Unknown, VariantKind::Double, -123.45},
        {"0.1", FieldType::Float, VariantKind::Double, 0.1},
        {"18.25", FieldType::Float, VariantKind::Double, 18.25},
        {"1.5e+20", FieldType::Float, VariantKind::Double, 1.5e20},
        {"1e-05", FieldType::Unknown, VariantKind::Double, 1e-5},
        {"2.5", FieldType::Integer, VariantKind::Double, 2.5},
    };
    for (const auto &c : cases) {
        const Variant v = numberValue(c.text, c.type);
        EXPECT_EQ(v.kind(), c.kind) << c.text;
        EXPECT_EQ(v.toDouble(), c.value) << c.text;
    }
    // Checked apart because NaN never compares equal to itself.
    EXPECT_TRUE(std::isnan(numberValue("NaN", FieldType::Float).toDouble()));
}
