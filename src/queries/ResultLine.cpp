/*
 * Joins title, record count and shown total, writing 溢出 where the total is empty.
 */
#include "ResultLine.h"

namespace queries {

QString totalledResultLine(const QString &title, int records, const std::optional<platform::convert::Currency> &total)
{
    return title + QStringLiteral("－共 %1 条记录，总金额：").arg(records)
           + (total ? platform::convert::standard(total->toDouble()) : QStringLiteral("溢出"));
}

} // namespace queries
