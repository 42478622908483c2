#include "AmountTotal.h"

#include <QString>

namespace stock {

using platform::convert::Currency;

namespace {

// An amount written "Standard" ("-1,234.50") in ten-thousandths, read from its bytes
// exactly as parseNumber and Currency would read it; nothing for any other text. An amount
// past the Currency range throws Overflow, as Currency does.
std::optional<qint64> standardUnits(QByteArrayView t)
{
    const auto append = [](qint64 &units, int scale, int digit) {
        if (__builtin_mul_overflow(units, scale, &units) || __builtin_add_overflow(units, digit, &units))
            throw platform::convert::Overflow();
    };
    qsizetype i = 0;
    const bool negative = i < t.size() && t[i] == '-';
    if (negative)
        ++i;
    qint64 units = 0;
    int digits = 0;
    int group = -1; // digits since the last comma; -1 before any comma
    for (; i < t.size() && t[i] != '.'; ++i) {
        if (t[i] == ',') {
            if (digits == 0 || (group >= 0 && group != 3) || (group < 0 && digits > 3))
                return std::nullopt;
            group = 0;
        } else if (t[i] >= '0' && t[i] <= '9') {
            append(units, 10, t[i] - '0');
            ++digits;
            if (group >= 0)
                ++group;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || (group >= 0 && group != 3) || t.size() - i != 3 || t[i + 1] < '0' || t[i + 1] > '9'
        || t[i + 2] < '0' || t[i + 2] > '9')
        return std::nullopt;
    append(units, 10, t[i + 1] - '0');
    append(units, 10, t[i + 2] - '0');
    append(units, 100, 0);
    return negative ? -units : units;
}

} // namespace

Currency amountOf(QByteArrayView cell)
{
    if (const std::optional<qint64> units = standardUnits(cell))
        return Currency{*units};
    return Currency::fromDouble(platform::convert::parseNumber(QString::fromUtf8(cell)).value_or(0));
}

void AmountTotal::add(QByteArrayView cell)
{
    if (!m_total)
        return;
    try {
        *m_total += amountOf(cell);
    } catch (const platform::convert::Overflow &) {
        m_total.reset();
    }
}

} // namespace stock
