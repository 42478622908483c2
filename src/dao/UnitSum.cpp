/*
 * Registers UNITSUM as an aggregate on one connection. step folds each row's amount into a Sum
 * that the engine keeps per group, both as an exact 64-bit integer and as a double, and final
 * picks which of the two to return.
 */
#include "UnitSum.h"

#include <sqlcipher/sqlite3.h>

#include <QtGlobal>

#include <cmath>

namespace dao {

namespace {

// The engine hands it out zeroed: no amount yet, within the range.
struct Sum {
    // Exact integer total; it stays as it stood once pastRange is set.
    qint64 exact;
    // Double total of every amount, kept from the first row so it is ready when the exact total
    // stops.
    double figure;
    bool any;
    bool pastRange;
};

void step(sqlite3_context *context, int, sqlite3_value **argv)
{
    // The first call of a group gets the zeroed Sum; null means memory ran out.
    auto *sum = static_cast<Sum *>(sqlite3_aggregate_context(context, sizeof(Sum)));
    if (!sum) {
        sqlite3_result_error_nomem(context);
        return;
    }
    const int type = sqlite3_value_numeric_type(argv[0]);
    if (type == SQLITE_NULL)
        return;
    sum->any = true;
    qint64 units = 0;
    if (type == SQLITE_INTEGER) {
        units = sqlite3_value_int64(argv[0]);
        sum->figure += static_cast<double>(units);
    } else {
        const double value = sqlite3_value_double(argv[0]);
        sum->figure += value;
        // 2^63: the first figure past 64 bits.
        if (!(std::fabs(value) < 9223372036854775808.0))
            sum->pastRange = true;
        else
            units = static_cast<qint64>(value);
    }
    // Example: exact at 2^63-1 plus an amount of 1 overflows, so final returns figure, about
    // 9.22e18, as a REAL.
    if (!sum->pastRange && __builtin_add_overflow(sum->exact, units, &sum->exact))
        sum->pastRange = true;
}

void final(sqlite3_context *context)
{
    // Size 0 allocates nothing, so a group that never reached step gets null here and returns
    // Null.
    const auto *sum = static_cast<const Sum *>(sqlite3_aggregate_context(context, 0));
    if (!sum || !sum->any)
        sqlite3_result_null(context);
    else if (sum->pastRange)
        sqlite3_result_double(context, sum->figure);
    else
        sqlite3_result_int64(context, sum->exact);
}

} // namespace

void registerUnitSum(sqlite3 *db)
{
    sqlite3_create_function_v2(db, "UNITSUM", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr, step, final,
                               nullptr);
}

} // namespace dao
