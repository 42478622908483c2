/*
 * Builds the SQL behind the stock lists. A LotCondition's WHERE text is appended to a fixed lot
 * select, and its values are bound. Separate statements select low-stock and high-stock reagents.
 * lowStock and highStock run their statement and an existence test inside one read transaction to
 * fill a ReagentList. expiryOf sorts a single date the same way expiredLots and expiringAfterToday
 * split lots.
 */
#include "StockLists.h"

#include "dao/Database.h"
#include "dao/ReadTransaction.h"

namespace queries {

namespace {

// The inner joins drop lots whose reagent, manufacturer or supplier row is missing. 金额 is an
// unrounded product, so rounding is left to display.
const QString kLotSelect = QStringLiteral(
    "SELECT shijikucun.库存ID, shijijibenxinxi.品名, shijijibenxinxi.规格, shijikucun.批号, shijikucun.有效期, "
    "changshang.厂商, shijikucun.数量, shijijibenxinxi.单位, shijikucun.单价, "
    "shijikucun.数量*shijikucun.单价 AS 金额, shijijibenxinxi.组别, shijijibenxinxi.批准文号, "
    "gongyingshang.供应商, shijikucun.存放地点"
    " FROM shijikucun"
    " INNER JOIN shijijibenxinxi ON shijijibenxinxi.试剂ID = shijikucun.试剂ID"
    " INNER JOIN changshang ON changshang.厂商ID = shijijibenxinxi.厂商ID"
    " INNER JOIN gongyingshang ON gongyingshang.供应商ID = shijikucun.供应商ID");

// Expiry is the last key, so within one reagent the earliest-expiring lot comes first.
const QString kLotOrder = QStringLiteral(
    " ORDER BY shijijibenxinxi.组别 COLLATE ZH, shijijibenxinxi.品名 COLLATE ZH, shijikucun.有效期");

// The per-reagent columns after the total.
const QString kReagentTail = QStringLiteral(
    "shijijibenxinxi.单位, shijijibenxinxi.组别, shijijibenxinxi.批准文号, shijijibenxinxi.库存低限, "
    "shijijibenxinxi.库存高限");

const QString kReagentOrder = QStringLiteral(
    " ORDER BY shijijibenxinxi.品名 COLLATE ZH, shijijibenxinxi.规格 COLLATE ZH, changshang.厂商 COLLATE ZH");

// Totals are kept to the four decimals of the quantities, so 0.1 + 0.2 is 0.3, and the
// limits are compared with them at those four decimals: a single-precision limit is the
// figure that was typed (1.1, not 1.10000002), and a total of 5000.0001 is above a limit
// of 5000, which in single precision it would equal.
const QString kLowSql = QStringLiteral(
    "SELECT shijijibenxinxi.品名, shijijibenxinxi.规格, changshang.厂商, ifnull(lots.数量汇总, 0) AS 库存汇总, ")
    + kReagentTail + QStringLiteral(
    " FROM changshang INNER JOIN shijijibenxinxi ON changshang.厂商ID = shijijibenxinxi.厂商ID"
    " LEFT JOIN (SELECT 试剂ID, round(Sum(数量), 4) AS 数量汇总 FROM shijikucun GROUP BY 试剂ID) AS lots"
    " ON lots.试剂ID = shijijibenxinxi.试剂ID"
    " WHERE shijijibenxinxi.停用 = 0"
    " AND (lots.数量汇总 IS NULL OR lots.数量汇总 <= 0"
    " OR round(shijijibenxinxi.库存低限, 4) >= lots.数量汇总)")
    + kReagentOrder + QStringLiteral(", shijijibenxinxi.试剂ID");

// True when any active reagent with a manufacturer exists: exactly the set the low-stock query
// judges.
const QString kActiveReagentSql = QStringLiteral(
    "SELECT EXISTS (SELECT 1 FROM changshang INNER JOIN shijijibenxinxi ON changshang.厂商ID = shijijibenxinxi.厂商ID"
    " WHERE shijijibenxinxi.停用 = 0)");

const QString kHighJoins = QStringLiteral(
    " FROM changshang INNER JOIN shijijibenxinxi ON changshang.厂商ID = shijijibenxinxi.厂商ID"
    " INNER JOIN shijikucun ON shijijibenxinxi.试剂ID = shijikucun.试剂ID");

// Lots are inner-joined, so reagents without lots never appear. Grouping is by descriptive
// columns, not 试剂ID, so two catalogue entries that agree on all of them are summed into one row.
const QString kHighSql = QStringLiteral(
    "SELECT shijijibenxinxi.品名, shijijibenxinxi.规格, changshang.厂商, round(Sum(shijikucun.数量), 4) AS 库存汇总, ")
    + kReagentTail + kHighJoins + QStringLiteral(
    " GROUP BY shijijibenxinxi.品名, shijijibenxinxi.规格, changshang.厂商, shijijibenxinxi.单位, shijijibenxinxi.组别,"
    " shijijibenxinxi.批准文号, shijijibenxinxi.库存低限, shijijibenxinxi.库存高限"
    " HAVING round(shijijibenxinxi.库存高限, 4) <= round(Sum(shijikucun.数量), 4)")
    + kReagentOrder;

// True when at least one lot joins to a reagent and a manufacturer, the same rows the high-stock
// query sums.
const QString kAnyLotSql = QStringLiteral("SELECT EXISTS (SELECT 1") + kHighJoins + u')';

// column is spliced into the SQL text, so it must be one of the fixed column names used below;
// only the name is bound.
LotCondition byName(const QString &column, const QString &name)
{
    return {QStringLiteral(" WHERE ") + column + QStringLiteral(" = ? COLLATE NOCASE"), {name}};
}

ReagentList reagentList(dao::Database &db, const QString &sql, const QString &candidatesSql)
{
    // An empty list and the test whether anything was judged read one moment.
    const dao::ReadTransaction moment(db);
    ReagentList list;
    list.rows = db.select(sql);
    // When rows exist, the existence query is skipped, since a qualifying row already shows there
    // was something to judge.
    list.candidates = !list.rows.empty() || db.scalar(candidatesSql).toInt() != 0;
    return list;
}

} // namespace

QString lotListSql(const LotCondition &condition)
{
    return kLotSelect + condition.sql + kLotOrder;
}

LotCondition allLots()
{
    return {};
}

LotCondition expiringLots(const QDate &today, int days)
{
    // BETWEEN includes both ends: with days 30, a lot expiring today and one expiring 30 days on
    // are both listed.
    return {QStringLiteral(" WHERE shijikucun.有效期 BETWEEN ? AND ?"), {today, today.addDays(days)}};
}

LotCondition expiringAfterToday(const QDate &today, int days)
{
    // Today itself is excluded, so this list and expiredLots(today) never share a lot.
    return {QStringLiteral(" WHERE shijikucun.有效期 <= ? AND shijikucun.有效期 > ?"), {today.addDays(days), today}};
}

LotCondition expiredLots(const QDate &today)
{
    return {QStringLiteral(" WHERE shijikucun.有效期 <= ?"), {today}};
}

LotCondition lotsOfManufacturer(const QString &name)
{
    return byName(QStringLiteral("changshang.厂商"), name);
}

LotCondition lotsOfSupplier(const QString &name)
{
    return byName(QStringLiteral("gongyingshang.供应商"), name);
}

LotCondition lotsOfReagent(const QString &name)
{
    return byName(QStringLiteral("shijijibenxinxi.品名"), name);
}

LotCondition lotsOfGroup(const QString &group)
{
    return byName(QStringLiteral("shijijibenxinxi.组别"), group);
}

// With days 30: an expiry of today gives Expired; today + 30 gives addDays(-30) = today, so
// Expiring; today + 31 gives Fresh.
Expiry expiryOf(const QDate &expiry, const QDate &today, int days)
{
    if (!expiry.isValid())
        return Expiry::Fresh;
    if (expiry <= today)
        return Expiry::Expired;
    return expiry.addDays(-days) <= today ? Expiry::Expiring : Expiry::Fresh;
}

ReagentList lowStock(dao::Database &db)
{
    return reagentList(db, kLowSql, kActiveReagentSql);
}

// Uses kAnyLotSql as its candidates test, so an empty store gives candidates false.
ReagentList highStock(dao::Database &db)
{
    return reagentList(db, kHighSql, kAnyLotSql);
}

QString lowStockSql()
{
    return kLowSql;
}

QString highStockSql()
{
    return kHighSql;
}

} // namespace queries
