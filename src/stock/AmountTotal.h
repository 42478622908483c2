#pragma once

#include "platform/Convert.h"

#include <QByteArrayView>

#include <optional>

namespace stock {

// A cell of an amount column ("1,234.50") as a total counts it: read from its bytes when it
// is written "Standard", otherwise as the number it reads as. Overflow past the money range.
platform::convert::Currency amountOf(QByteArrayView cell);

// The total of an amount column summed exactly as its cells are written. Once it passes the
// money range (a figure an older file or another program stored) it is nothing and stays
// so: the list is still shown whole, only its total is missing.
class AmountTotal {
public:
    void add(QByteArrayView cell);
    std::optional<platform::convert::Currency> value() const { return m_total; }

private:
    std::optional<platform::convert::Currency> m_total = platform::convert::Currency();
};

} // namespace stock
