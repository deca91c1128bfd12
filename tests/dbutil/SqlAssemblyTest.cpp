// Statements assembled from blocks: every slot filled, every value used.
#include "dbutil/SqlAssembly.h"

#include <gtest/gtest.h>
#include <stdexcept>

using novra::dbutil::assemble;

namespace {

TEST(SqlAssembly, FillsSlotsAndRefusesUnknownAndUnfilledOnes)
{
    // error is a piece that what() must contain; nullptr means the frame must assemble to result.
    struct Case {
        const char *frame;
        QMap<QString, QString> values;
        const char *error;   // nullptr: assembles
        const char *result;
    };
    // Values are expanded again, so {{A}} gives {{B}} and then Z. An empty value alone on its line
    // takes the line and its newline with it, and a value naming its own slot stops with nested
    // too deep.
    const Case cases[] = {
        {"SELECT {{A}} FROM T", {{"A", "X"}}, nullptr, "SELECT X FROM T"},
        {"SELECT {{A}} FROM T", {}, "unfilled slot {{A}}", nullptr},
        {"SELECT X FROM T", {{"B", "Y"}}, "unknown slot B", nullptr},
        {"SELECT {{A}} FROM T", {{"A", "{{B}}"}}, "unfilled slot {{B}}", nullptr},
        {"SELECT {{A}} FROM T", {{"A", "{{B}}"}, {"B", "Z"}}, nullptr, "SELECT Z FROM T"},
        {"SELECT 1\n{{A}}\n FROM T", {{"A", ""}}, nullptr, "SELECT 1\n FROM T"},
        {"{{A}}", {{"A", "{{A}}"}}, "nested too deep", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frame);
        if (c.error) {
            try {
                assemble(QString::fromUtf8(c.frame), c.values);
                ADD_FAILURE() << "assembled";
            } catch (const std::invalid_argument &e) {
                // Only std::invalid_argument is caught; any other exception escapes and fails the
                // test.
                EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            }
        } else {
            EXPECT_EQ(assemble(QString::fromUtf8(c.frame), c.values), QString::fromUtf8(c.result));
        }
    }
}

} // namespace
