/*
 * Builds the SELECTs over the movement register for one flag: the lines of document windows,
 * detail reports and the summary. It then runs them either into a result or into a grid. The
 * columns a query lists as `standard` are rewritten as "Standard" text, and the amount column is
 * totalled exactly through `AmountTotal` or `amountOf` rather than in floating point. Column
 * positions are fixed by the order in which each function concatenates its field list, so
 * reordering a list moves every index the windows read.
 */
#include "MovementLines.h"

#include "AmountTotal.h"
#include "dao/Database.h"
#include "shell/ModData.h"
#include "widgets/FlexGrid.h"

namespace stock {

using platform::convert::Currency;

namespace {

// The inner joins drop any line whose reagent or operator row is missing. Issue and scrap document
// lines use only these joins, so their lines survive a missing maker or supplier.
const QString kReagentAndUser = QStringLiteral(
    " FROM shijibiandongdengji"
    " INNER JOIN shijijibenxinxi ON shijijibenxinxi.试剂ID = shijibiandongdengji.试剂ID"
    " INNER JOIN yonghu ON yonghu.用户ID = shijibiandongdengji.操作者ID");

// Used by receipt document lines and every report. The maker and supplier joins here also drop
// lines whose maker or supplier is gone.
const QString kAllJoins = QStringLiteral(
    " FROM shijibiandongdengji"
    " INNER JOIN shijijibenxinxi ON shijijibenxinxi.试剂ID = shijibiandongdengji.试剂ID"
    " INNER JOIN changshang ON changshang.厂商ID = shijijibenxinxi.厂商ID"
    " INNER JOIN gongyingshang ON gongyingshang.供应商ID = shijibiandongdengji.供应商ID"
    " INNER JOIN yonghu ON yonghu.用户ID = shijibiandongdengji.操作者ID");

// The flag goes in as its integer value, and the text ends without a blank, so callers append "
// AND ..." directly.
QString whereFlag(MovementFlag flag)
{
    return QStringLiteral(" WHERE shijibiandongdengji.变动标志=%1").arg(int(flag));
}

// These are columns 0 to 5 of every document query. The text ends with ", " so each flag's own
// list continues it.
const QString kShared = QStringLiteral(
    "SELECT shijibiandongdengji.登记ID, shijijibenxinxi.试剂ID, shijibiandongdengji.登记日期, "
    "shijijibenxinxi.品名, shijijibenxinxi.规格, shijibiandongdengji.批号, ");

// The engine computes the amount as quantity times price. The query's `standard` list then turns
// it into "Standard" text.
const QString kAmount = QStringLiteral("shijibiandongdengji.数量*shijibiandongdengji.单价 AS 金额");

// These are columns 0 to 12 of every report: 金额 lands at 9 and 组别 at 11, which
// `ReportAmountColumn` and `reportOrder` rely on.
const QString kReportShared = QStringLiteral(
    "SELECT shijibiandongdengji.登记ID, shijibiandongdengji.登记日期, shijijibenxinxi.品名, "
    "shijijibenxinxi.规格, shijibiandongdengji.批号, changshang.厂商, shijibiandongdengji.数量, "
    "shijijibenxinxi.单位, shijibiandongdengji.单价, "
    "shijibiandongdengji.数量*shijibiandongdengji.单价 AS 金额, shijibiandongdengji.有效期, "
    "shijijibenxinxi.组别, shijijibenxinxi.批准文号, ");

} // namespace

LineQuery documentLines(MovementFlag flag)
{
    // In the receipt list, 有效期 through 单价 take columns 6 to 10, so 金额 is 11; 存放地点 and 供应商ID
    // follow, putting 操作者 at 14.
    if (flag == Receipt)
        return {kShared +
                    QStringLiteral("shijibiandongdengji.有效期, changshang.厂商, shijibiandongdengji.数量, "
                                   "shijijibenxinxi.单位, shijibiandongdengji.单价, ") +
                    kAmount +
                    QStringLiteral(", shijibiandongdengji.存放地点, shijibiandongdengji.供应商ID, "
                                   "yonghu.用户名 AS 操作者, shijijibenxinxi.组别, gongyingshang.供应商, "
                                   "shijijibenxinxi.批准文号, shijibiandongdengji.单号, shijibiandongdengji.发票号") +
                    kAllJoins + whereFlag(flag),
                {DocumentAmountColumn}};
    // In the issue and scrap lists, 认领部门 and 认领人 take 6 and 7, so 金额 is again 11 and 操作者 is 15.
    // 报损原因 is inserted after 组别, which shifts only 单号 and 入库ID.
    return {kShared +
                QStringLiteral("shijibiandongdengji.认领部门, shijibiandongdengji.认领人, shijibiandongdengji.数量, "
                               "shijijibenxinxi.单位, shijibiandongdengji.单价, ") +
                kAmount +
                QStringLiteral(", shijibiandongdengji.有效期, shijibiandongdengji.供应商ID, "
                               "shijibiandongdengji.存放地点, yonghu.用户名 AS 操作者, shijijibenxinxi.组别, ") +
                (flag == Scrap ? QStringLiteral("shijibiandongdengji.报损原因, ") : QString()) +
                QStringLiteral("shijibiandongdengji.单号, shijibiandongdengji.入库ID") + kReagentAndUser +
                whereFlag(flag),
            {DocumentAmountColumn}};
}

LineQuery reportLines(MovementFlag flag)
{
    QString tail;
    // Only the tail differs between kinds. Receipt puts 存放地点 last, the others put it first, and a
    // flag outside the three cases leaves the tail empty. 操作者 always closes the list.
    switch (flag) {
    case Receipt:
        tail = QStringLiteral("gongyingshang.供应商, shijibiandongdengji.单号, shijibiandongdengji.发票号, "
                              "shijibiandongdengji.存放地点, ");
        break;
    case Issue:
        tail = QStringLiteral("shijibiandongdengji.存放地点, gongyingshang.供应商, shijibiandongdengji.单号, "
                              "shijibiandongdengji.发票号, shijibiandongdengji.认领部门, shijibiandongdengji.认领人, ");
        break;
    case Scrap:
        tail = QStringLiteral("shijibiandongdengji.存放地点, gongyingshang.供应商, shijibiandongdengji.单号, "
                              "shijibiandongdengji.发票号, shijibiandongdengji.报损原因, "
                              "shijibiandongdengji.认领部门, shijibiandongdengji.认领人, ");
        break;
    }
    return {kReportShared + tail + QStringLiteral("yonghu.用户名 AS 操作者") + kAllJoins + whereFlag(flag),
            {ReportAmountColumn}};
}

// Every key list ends in 登记ID, so lines equal on the other keys keep their entry order. Dates
// compare as bytes of their text.
QList<roworder::Key> reportOrder(const QString &orderBy)
{
    using Compare = roworder::Key::Compare;
    // Columns of every report kind: 登记ID 0, 登记日期 1, 品名 2, 组别 11.
    const roworder::Key id{0, Compare::Number}, date{1, Compare::Bytes}, name{2, Compare::Chinese},
        group{11, Compare::Chinese};
    if (orderBy == ModData::QueryOrderText(0))
        return {group, name, date, id};
    if (orderBy == ModData::QueryOrderText(1))
        return {date, name, id};
    return {};
}

// The summary omits the operator join, so its lines are kept even when the user row is gone. Each
// line amount is scaled by 10000, rounded to an integer and summed by UNITSUM before dividing
// back: 3 × 1.2345 gives 37035, and two such lines give 74070, or 7.407.
LineQuery summaryLines(MovementFlag flag)
{
    return {QStringLiteral("SELECT shijijibenxinxi.试剂ID, shijijibenxinxi.品名, shijijibenxinxi.规格, changshang.厂商, "
                           "ROUND(SUM(shijibiandongdengji.数量), 4) AS 数量, shijijibenxinxi.单位, "
                           "shijibiandongdengji.单价 AS 单价, "
                           "UNITSUM(ROUND(shijibiandongdengji.数量*shijibiandongdengji.单价*10000)) / 10000.0 AS 金额"
                           " FROM shijibiandongdengji"
                           " INNER JOIN shijijibenxinxi ON shijijibenxinxi.试剂ID = shijibiandongdengji.试剂ID"
                           " INNER JOIN changshang ON changshang.厂商ID = shijijibenxinxi.厂商ID"
                           " INNER JOIN gongyingshang ON gongyingshang.供应商ID = shijibiandongdengji.供应商ID") +
                whereFlag(flag),
            {SummaryPriceColumn, SummaryAmountColumn}};
}

// Grouping by +试剂ID keeps the date index of a period condition: by the bare key the
// planner walks the whole register in reagent order.
const QString SummaryTail = QStringLiteral(
    " GROUP BY +shijijibenxinxi.试剂ID, shijijibenxinxi.品名, shijijibenxinxi.规格, changshang.厂商, "
    "shijijibenxinxi.单位, shijibiandongdengji.单价, shijijibenxinxi.组别"
    " ORDER BY shijijibenxinxi.组别 COLLATE ZH, shijijibenxinxi.品名 COLLATE ZH, shijibiandongdengji.单价");

dao::Result movementLines(dao::Database &db, const LineQuery &query, const QString &tail, const QVariantList &params)
{
    // `tail` is appended as given, so it must begin with its blank.
    dao::Result result = db.select(query.sql + tail, params);
    // Each listed column is replaced by the "Standard" text of its value read as a double.
    for (dao::Row &row : result.rows)
        for (int col : query.standard)
            row.set(col, platform::convert::standard(row[col].toDouble()));
    return result;
}

std::optional<Currency> fillMovementLines(FlexGrid &grid, dao::Database &db, const LineQuery &query,
                                         const QString &tail, const QVariantList &params, int amountColumn,
                                         const QList<roworder::Key> &order)
{
    AmountTotal total;
    QList<FlexGrid::NumberFormat> formats;
    for (int col : query.standard) {
        FlexGrid::NumberFormat format{col, &platform::convert::standard};
        // Only the amount column gets the hook, which adds each cell's formatted text, so the
        // total matches what the grid shows. The hook refers to the local `total` and is only used
        // during `grid.Fill` below.
        if (col == amountColumn)
            format.written = [&total](const QString &text) { total.add(text.toUtf8()); };
        formats.append(format);
    }
    grid.Fill(db, query.sql + tail, params, formats, order);
    // When the amount column is not rewritten, its cells are read back after the fill. An overflow
    // there yields nothing instead of an exception.
    if (query.standard.contains(amountColumn))
        return total.value();
    try {
        return columnTotal(grid, amountColumn);
    } catch (const platform::convert::Overflow &) {
        return std::nullopt;
    }
}

Currency columnTotal(const FlexGrid &grid, int col)
{
    Currency total;
    // Starts at row 1, leaving row 0 out. `amountOf` or the addition throws Overflow past the
    // money range, and this function does not catch it.
    for (int r = 1; r < grid.Rows(); ++r)
        total += amountOf(grid.cellBytes(r, col));
    return total;
}

} // namespace stock
