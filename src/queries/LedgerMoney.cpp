/*
 * Keeps ledger money in whole ten-thousandths. It provides SQL expressions that round each line
 * inside the engine, a C++ rounding that matches them for values read back, and conversion to
 * cents and to the shown text. previousMonth gives the default period, and reportTitle puts that
 * period's dates before a report's name.
 */
#include "LedgerMoney.h"

#include "shell/ModData.h"

#include <stdexcept>

namespace queries {

namespace convert = platform::convert;

Period previousMonth(const QDate &today)
{
    // From the first of today's month, addMonths(-1) gives the first of the previous month and
    // addDays(-1) its last day, whatever the month's length; a January today yields the previous
    // year's December.
    const QDate first(today.year(), today.month(), 1);
    return {first.addMonths(-1), first.addDays(-1)};
}

QString amountUnits(const QString &table)
{
    // Quantity 3 at price 1.5 gives round(45000) = 45000. The cast keeps each line an integer, so
    // a SUM over the lines adds whole units.
    return QStringLiteral("CAST(round(%1.数量*%1.单价*10000) AS INTEGER)").arg(table);
}

QString quantityUnits(const QString &table)
{
    return QStringLiteral("CAST(round(%1.数量*10000) AS INTEGER)").arg(table);
}

Currency units(double value)
{
    // The engine's own steps: scale, add a half to the magnitude and cut the fraction.
    const double scaled = Currency::checkedUnits(value * 10000);
    // −1.23456 scales to −12345.6 and becomes −(12345.6 + 0.5) cut to −12346, a half rounded away
    // from zero. The range check runs before the cast to qint64.
    return {scaled >= 0 ? static_cast<qint64>(scaled + 0.5) : -static_cast<qint64>(-scaled + 0.5)};
}

Currency fromUnits(const QVariant &units)
{
    return {units.isNull() ? 0 : units.toLongLong()};
}

Currency cents(Currency value)
{
    return value.roundedToCents();
}

QString standardText(Currency value)
{
    return convert::standard(value);
}

Currency cellValue(const QString &text)
{
    const auto number = convert::parseNumber(text);
    if (!number)
        throw std::runtime_error("类型不匹配");
    return Currency::fromDouble(*number);
}

QString reportTitle(const Period &period, const QString &name)
{
    return ModData::FmtDate(period.start) + QStringLiteral("至") + ModData::FmtDate(period.end) + name;
}

} // namespace queries
