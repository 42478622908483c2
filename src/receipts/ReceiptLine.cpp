/*
 * Stores a receipt line as one movement row flagged stock::Receipt and one stock lot that records
 * that row's ID, and reads back the newest receipt's supplier and place and a reagent's last
 * receipt price.
 */
#include "ReceiptLine.h"

#include "stock/LineWrite.h"
#include "stock/MovementFlag.h"
#include "dao/Database.h"
#include "platform/Convert.h"

namespace receipts {

using platform::convert::roundTo;

qint64 writeReceiptLine(dao::Database &db, const ReceiptLine &line)
{
    // The caller must hold a transaction: the two inserts belong together, and the lot needs the
    // ID that the first one produces.
    stock::requireTransaction(db);
    // Both rows get the same figures, rounded to four decimals.
    const double quantity = roundTo(line.quantity, 4);
    const double price = roundTo(line.price, 4);
    // A line past the money range is never stored: no list or total could count it.
    platform::convert::Currency::product(quantity, price);
    db.exec(QStringLiteral("INSERT INTO shijibiandongdengji (变动标志, 单号, 发票号, 登记日期, 试剂ID, 批号, "
                           "有效期, 数量, 单价, 供应商ID, 操作者ID, 存放地点) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {stock::Receipt, line.number, line.invoice, line.date, line.reagentId, line.batch, line.expiry, quantity,
             price, line.supplierId, line.userId, line.place});
    // The new movement ID, stored as text in the lot's 入库ID column and returned to the caller.
    const qint64 id = db.lastInsertId();
    db.exec(QStringLiteral("INSERT INTO shijikucun (试剂ID, 批号, 有效期, 数量, 单价, 存放地点, 供应商ID, 入库ID) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {line.reagentId, line.batch, line.expiry, quantity, price, line.place, line.supplierId,
             QString::number(id)});
    return id;
}

qint64 saveReceiptLine(dao::Database &db, const ReceiptLine &line)
{
    dao::Transaction t(db);
    const qint64 id = writeReceiptLine(db, line);
    // Commit is reached only when both inserts have returned.
    t.commit();
    return id;
}

std::optional<LatestSupplier> latestSupplier(dao::Database &db)
{
    const qint64 id = db.scalar(QStringLiteral("SELECT MAX(登记ID) FROM shijibiandongdengji WHERE 变动标志=?"),
                                {stock::Receipt})
                          .toLongLong();
    // With no receipt at all MAX gives null, which is read here as 0.
    if (id <= 0)
        return std::nullopt;
    const dao::Result r = db.select(
        QStringLiteral("SELECT gongyingshang.供应商ID, gongyingshang.供应商, shijibiandongdengji.存放地点 "
                       "FROM gongyingshang INNER JOIN shijibiandongdengji "
                       "ON gongyingshang.供应商ID = shijibiandongdengji.供应商ID WHERE 登记ID=?"),
        {id});
    // The inner join leaves nothing when the newest receipt's supplier is not in gongyingshang.
    if (r.empty())
        return std::nullopt;
    return LatestSupplier{r[0][0].toInt(), r[0].text(1), r[0].text(2)};
}

QString lastReceiptPrice(dao::Database &db, qint32 reagentId)
{
    const QVariant price = db.scalar(QStringLiteral("SELECT 单价 FROM shijibiandongdengji WHERE 变动标志=? "
                                                    "AND 试剂ID=? ORDER BY 登记ID DESC LIMIT 1"),
                                     {stock::Receipt, reagentId});
    // Empty text when the reagent has never been received.
    return price.isNull() ? QString() : platform::convert::doubleText(price.toDouble());
}

} // namespace receipts
