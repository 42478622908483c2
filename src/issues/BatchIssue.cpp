/*
 * Issues a receipt document whole: for each receipt line it finds the stock lot that still holds
 * exactly what the line received, and writes an issue record from that lot. wholeLots can check
 * the lines beforehand, and saveBatchIssue calls it again inside its own transaction so that the
 * lots it writes are the ones found there. firstPastMoneyRange checks the found lots' amounts.
 */
#include "BatchIssue.h"

#include "IssueLine.h"
#include "dao/Database.h"
#include "platform/Convert.h"
#include "stock/MovementFlag.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace issues {

namespace {

// The lots equal to the receipt line on the six values that either belong to it or to no
// receipt, its own first.
const QString kCandidates = QStringLiteral(
    "SELECT k.库存ID, k.数量, k.单价, k.入库ID = ? AS own FROM shijibiandongdengji r "
    "INNER JOIN shijikucun k ON k.试剂ID = r.试剂ID AND k.批号 IS r.批号 AND k.有效期 IS r.有效期 "
    "AND k.数量 = r.数量 AND k.单价 = r.单价 AND k.供应商ID IS r.供应商ID "
    "WHERE r.登记ID = ? AND r.变动标志 = ? AND (k.入库ID = ? OR k.入库ID IS NULL OR k.入库ID = '') "
    "ORDER BY own DESC, k.库存ID");

std::optional<WholeLot> wholeLot(dao::Database &db, qint64 receiptLine, const QList<WholeLot> &taken)
{
    // 入库ID is compared as text, so the line id is bound as its decimal string. The parameters go
    // to own, 登记ID, 变动标志 and the receipt filter, in that order.
    const QString ref = QString::number(receiptLine);
    const dao::Result candidates = db.select(kCandidates, {ref, receiptLine, stock::Receipt, ref});
    // Matches any lot carrying this receipt, whole or not, so a partly issued own lot still blocks
    // a lot without a receipt from standing in.
    const bool ownExists =
        db.scalar(QStringLiteral("SELECT 1 FROM shijikucun WHERE 入库ID = ? LIMIT 1"), {ref}).isValid();
    for (const dao::Row &row : candidates.rows) {
        const bool own = row[3].toInt() != 0;
        // Own rows sort first, so the first foreign row after an existing own lot means none is
        // whole. Example: an own lot now holding 3 of the 5 received gives nullopt.
        if (ownExists && !own)
            break;
        const qint64 lotId = row[0].toLongLong();
        // Skips a lot already given to an earlier line, so two identical lines never share one lot
        // without a receipt.
        if (std::none_of(taken.begin(), taken.end(), [lotId](const WholeLot &l) { return l.lotId == lotId; }))
            return WholeLot{lotId, row[1].toDouble(), row[2].toDouble()};
    }
    return std::nullopt;
}

} // namespace

WholeLots wholeLots(dao::Database &db, const QList<qint64> &receiptLines)
{
    WholeLots result;
    for (int i = 0; i < receiptLines.size(); ++i) {
        const std::optional<WholeLot> lot = wholeLot(db, receiptLines.at(i), result.lots);
        if (!lot) {
            // Later lines are not looked at; lots holds only the lines before this one.
            result.missing = i;
            break;
        }
        result.lots.append(*lot);
    }
    return result;
}

int firstPastMoneyRange(const QList<WholeLot> &lots)
{
    for (int i = 0; i < lots.size(); ++i) {
        try {
            // Called only for its Overflow; the product itself is dropped.
            platform::convert::Currency::product(lots.at(i).quantity, lots.at(i).price);
        } catch (const platform::convert::Overflow &) {
            return i;
        }
    }
    return -1;
}

int saveBatchIssue(dao::Database &db, const BatchIssue &batch, const QList<qint64> &receiptLines)
{
    dao::Transaction t(db);
    const WholeLots whole = wholeLots(db, receiptLines);
    // Returning before commit leaves the transaction uncommitted, so no line is written.
    if (whole.missing >= 0)
        return whole.missing;
    for (int i = 0; i < receiptLines.size(); ++i) {
        IssueLine line;
        line.number = batch.number;
        line.date = batch.date;
        line.lotId = whole.lots.at(i).lotId;
        line.quantity = whole.lots.at(i).quantity;
        line.price = whole.lots.at(i).price;
        line.department = batch.department;
        line.claimant = batch.claimant;
        line.userId = batch.userId;
        line.receiptRef = QString::number(receiptLines.at(i));
        if (!writeIssueLine(db, line).saved)
            throw std::logic_error("a whole lot held less than its receipt line");
    }
    t.commit();
    return -1;
}

} // namespace issues
