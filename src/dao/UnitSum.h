#pragma once

struct sqlite3;

namespace dao {

// UNITSUM(x), the sum of amounts held in ten-thousandths (whole numbers, such as
// ROUND(数量*单价*10000)): an integer summed exactly, as SUM sums integers, while every
// amount and the sum stay within 64 bits, which is the money range; past it (a figure an
// older file or another program stored) the sum as a REAL, where SUM would stop the whole
// statement with "integer overflow". Null when every amount is Null.
void registerUnitSum(sqlite3 *db);

} // namespace dao
