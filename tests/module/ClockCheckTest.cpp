// The modal launch's clock comparison on fixed clocks: the limits are
// exactly three hours either way, at the server clock's whole seconds.
#include "module/Launch.h"
#include "platform/db/FormatSettings.h"

#include <gtest/gtest.h>

using novra::db::encodeDateTime;
using novra::module::clocksTooFarApart;

TEST(ClockCheck, ThreeHoursEitherWayIsTheLimit)
{
    struct Case {
        const char *what;
        double server, local;
        bool tooFar;
    };
    const double noon = encodeDateTime(2026, 12, 16, 12, 0, 0);
    const double late = encodeDateTime(2026, 12, 16, 23, 0, 0);
    const Case cases[] = {
        {"same time", noon, noon, false},
        {"server exactly three hours behind", noon, encodeDateTime(2026, 12, 16, 15, 0, 0), false},
        {"server exactly three hours ahead", noon, encodeDateTime(2026, 12, 16, 9, 0, 0), false},
        {"behind by a second more", noon, encodeDateTime(2026, 12, 16, 15, 0, 1), true},
        {"ahead by a second more", noon, encodeDateTime(2026, 12, 16, 8, 59, 59), true},
        {"the workstation's milliseconds do not count", noon, encodeDateTime(2026, 12, 16, 15, 0, 0, 999), false},
        {"nor past the other limit", noon, encodeDateTime(2026, 12, 16, 8, 59, 59, 999), true},
        // 08:00:06 as a day count is a hair below the second: still 08:00:06
        {"exactly three hours at a second the day count cannot hold exactly", encodeDateTime(2026, 12, 16, 11, 0, 6),
         encodeDateTime(2026, 12, 16, 8, 0, 6), false},
        {"across midnight", late, encodeDateTime(2026, 12, 17, 2, 0, 0), false},
        {"across midnight, too far", late, encodeDateTime(2026, 12, 17, 2, 0, 1), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(clocksTooFarApart(c.server, c.local), c.tooFar) << c.what;
}
