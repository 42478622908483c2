#pragma once

#include "platform/Convert.h"

#include <QString>

#include <optional>

namespace queries {

// The result line of a totalled list, "title－共 n 条记录，总金额：1,234.50"; the total reads
// "溢出" when it passed the money range, the list being shown whole all the same.
QString totalledResultLine(const QString &title, int records, const std::optional<platform::convert::Currency> &total);

} // namespace queries
