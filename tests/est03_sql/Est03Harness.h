#pragma once
// The EST03 queries of one form on a plant database, as the form holds them.
#include "reports/est03/Est03Consultas.h"

namespace est03_test {

using Est03Harness = novra::est03::Est03Consultas;

double dia(int y, int m, int d);   // day count of a date

} // namespace est03_test
