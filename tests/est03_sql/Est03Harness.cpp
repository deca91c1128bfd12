/*
 * Turns a calendar date into the day count the plant database stores, through the platform's date
 * encoding.
 */
#include "Est03Harness.h"

#include "platform/db/FormatSettings.h"

namespace est03_test {

double dia(int y, int m, int d)
{
    return novra::db::encodeDate(y, m, d);
}

} // namespace est03_test
