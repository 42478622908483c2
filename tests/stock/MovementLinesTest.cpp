/*
 * Tests the movement-line queries for receipts, issues and scraps. It checks the columns each of
 * documentLines, reportLines and summaryLines returns, the amount formatting, summing per reagent
 * and price, the stepped fill against a plain read, and currency totals. The fixture makes one
 * maker, one supplier and one reagent, and line() records a movement row with the given flag,
 * quantity and price. Totals are compared in Currency units, where the test's 12,345.83 is
 * 123458300 units, so 1.00 is 10000 units.
 */
#include "StoreFixture.h"

#include "dao/Database.h"
#include "stock/MovementLines.h"
#include "widgets/FlexGrid.h"

#include <optional>

namespace {

using namespace stock;

// Splits the column list on single spaces; names must contain none.
QStringList split(const char *names)
{
    return QString::fromUtf8(names).split(u' ');
}

class MovementLinesTest : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        const qint32 maker = store.maker(QStringLiteral("兰州生物"));
        supplier = store.supplier(QStringLiteral("北京医药"));
        reagent = store.reagent({.name = QStringLiteral("血清样本"), .maker = maker});
    }
    // Lines share one default number unless one is given; only scrap lines get a reason.
    qint64 line(int flag, double quantity, double price, qint64 number = 20260115001)
    {
        return store.line({.flag = flag, .number = number, .reagent = reagent, .quantity = quantity, .price = price,
                           .department = QStringLiteral("急诊科"), .claimant = QStringLiteral("李四"),
                           .supplier = supplier, .reason = flag == Scrap ? QStringLiteral("过期") : QString(),
                           .receiptRef = QStringLiteral("7")});
    }

    qint32 supplier = 0;
    qint32 reagent = 0;
};

// The windows read these grids by position: the columns are the contract.
TEST_F(MovementLinesTest, EachKindHasItsColumns)
{
    const struct {
        LineQuery query;
        const char *columns;
    } cases[] = {
        {documentLines(Receipt), "登记ID 试剂ID 登记日期 品名 规格 批号 有效期 厂商 数量 单位 单价 金额 存放地点 供应商ID 操作者 "
                                 "组别 供应商 批准文号 单号 发票号"},
        {documentLines(Issue), "登记ID 试剂ID 登记日期 品名 规格 批号 认领部门 认领人 数量 单位 单价 金额 有效期 供应商ID 存放地点 "
                               "操作者 组别 单号 入库ID"},
        {documentLines(Scrap), "登记ID 试剂ID 登记日期 品名 规格 批号 认领部门 认领人 数量 单位 单价 金额 有效期 供应商ID 存放地点 "
                               "操作者 组别 报损原因 单号 入库ID"},
        {reportLines(Receipt), "登记ID 登记日期 品名 规格 批号 厂商 数量 单位 单价 金额 有效期 组别 批准文号 供应商 单号 发票号 "
                               "存放地点 操作者"},
        {reportLines(Issue), "登记ID 登记日期 品名 规格 批号 厂商 数量 单位 单价 金额 有效期 组别 批准文号 存放地点 供应商 单号 "
                             "发票号 认领部门 认领人 操作者"},
        {reportLines(Scrap), "登记ID 登记日期 品名 规格 批号 厂商 数量 单位 单价 金额 有效期 组别 批准文号 存放地点 供应商 单号 "
                             "发票号 报损原因 认领部门 认领人 操作者"},
        {summaryLines(Issue), "试剂ID 品名 规格 厂商 数量 单位 单价 金额"},
    };
    for (const auto &c : cases) {
        // Queries that contain SUM( need SummaryTail appended; the others run with no tail.
        const QString tail = c.query.sql.contains(QStringLiteral("SUM(")) ? SummaryTail : QString();
        EXPECT_EQ(movementLines(db(), c.query, tail, {}).columns, split(c.columns)) << c.query.sql.toStdString();
    }
    // The operator column sits at index 15 for issues and at index 14 for receipts, and
    // documentOperatorColumn must point there.
    EXPECT_EQ(split("操作者"), QStringList{movementLines(db(), documentLines(Issue), {}, {}).columns.at(
                                   documentOperatorColumn(Issue))});
    EXPECT_EQ(split("操作者"), QStringList{movementLines(db(), documentLines(Receipt), {}, {}).columns.at(
                                   documentOperatorColumn(Receipt))});
}

TEST_F(MovementLinesTest, ReadsOnlyItsFlagWithAmountsWrittenStandard)
{
    // Three lines of different flags share one number, so the number filter still returns only the
    // issue line.
    line(Receipt, 1000, 12.5);
    const qint64 issue = line(Issue, 1234.5, 10);
    line(Scrap, 1, 1);

    const dao::Result issues = movementLines(db(), documentLines(Issue), QStringLiteral(" AND shijibiandongdengji.单号=?"),
                                             {20260115001LL});
    ASSERT_EQ(issues.size(), 1);
    EXPECT_EQ(issues[0][0].toLongLong(), issue);
    // 1234.5 × 10 is written as "12,345.00"; column 6 holds the department and column 18 the
    // receipt reference.
    EXPECT_EQ(issues[0].text(DocumentAmountColumn), QStringLiteral("12,345.00"));
    EXPECT_EQ(issues[0].text(6), QStringLiteral("急诊科"));
    EXPECT_EQ(issues[0].text(18), QStringLiteral("7"));

    const dao::Result scrap = movementLines(db(), reportLines(Scrap), {}, {});
    ASSERT_EQ(scrap.size(), 1);
    // The scrap line of 1 × 1 is written as "1.00", and column 17 of its report holds the reason.
    EXPECT_EQ(scrap[0].text(ReportAmountColumn), QStringLiteral("1.00"));
    EXPECT_EQ(scrap[0].text(17), QStringLiteral("过期"));
}

TEST_F(MovementLinesTest, SummaryAddsUpEachReagentAndPrice)
{
    // The two 1.5 issues under different numbers merge into quantity 5 with amount 7.50; the 2000
    // issue stays separate, and the receipt is left out.
    line(Issue, 2, 1.5);
    line(Issue, 3, 1.5, 20260115002);
    line(Issue, 1, 2000);
    line(Receipt, 50, 1.5);

    const dao::Result rows = movementLines(db(), summaryLines(Issue), SummaryTail, {});
    ASSERT_EQ(rows.size(), 2);
    QStringList seen;
    for (const dao::Row &r : rows.rows)
        seen << r.text(4) + u'|' + r.text(SummaryPriceColumn) + u'|' + r.text(SummaryAmountColumn);
    // The group order is not fixed, so the rows are compared after sorting.
    seen.sort();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("1|2,000.00|2,000.00"), QStringLiteral("5|1.50|7.50")}));
}

// The stepped fill of the query windows shows the rows exactly as the read-back lines.
TEST_F(MovementLinesTest, SteppedFillShowsTheLinesAsRead)
{
    // The amounts are 12,345.00, 0.25 × 3.333 shown as 0.83, and 0.00.
    line(Issue, 1234.5, 10);
    line(Issue, 0.25, 3.333);
    line(Issue, 2, 0, 20260115002);
    for (const auto &[query, tail, amount] : {std::tuple{reportLines(Issue), QString(), ReportAmountColumn},
                                              std::tuple{summaryLines(Issue), SummaryTail, SummaryAmountColumn}}) {
        FlexGrid read;
        read.Fill(movementLines(db(), query, tail, {}));
        FlexGrid stepped;
        const std::optional<platform::convert::Currency> total =
            fillMovementLines(stepped, db(), query, tail, {}, amount);
        EXPECT_EQ(stepped.snapshot().header, read.snapshot().header);
        EXPECT_EQ(stepped.snapshot().rows, read.snapshot().rows) << query.sql.toStdString();
        ASSERT_TRUE(total.has_value());
        EXPECT_EQ(total->units, columnTotal(read, amount).units);
        // The total is taken from the two-place texts shown, so 12,345.00 + 0.83 + 0.00 gives
        // 123458300 units.
        EXPECT_EQ(total->units, 123458300); // 12,345.00 + 0.83 + 0.00
    }
}

TEST_F(MovementLinesTest, ColumnTotalIsExactOverManyRows)
{
    FlexGrid grid;
    QList<QStringList> rows;
    for (int i = 0; i < 1000; ++i)
        rows.append({QStringLiteral("0.10")});
    rows.append({QStringLiteral("1,234,567.89")});
    rows.append({QString()});
    grid.Fill({QStringLiteral("金额")}, rows);
    EXPECT_EQ(columnTotal(grid, 0).toDouble(), 1234667.89);

    // Amounts are read from their bytes where they are written "Standard"; every text
    // counts as the number it reads as, whichever way it is read.
    for (const QString &text : {QStringLiteral("-1,234.50"), QStringLiteral("1234.50"), QStringLiteral("0.00"),
                                QStringLiteral("12,34.50"), QStringLiteral("1,2345.00"), QStringLiteral("1.5"),
                                QStringLiteral(" 3.00"), QStringLiteral("-0.01"), QStringLiteral("9,999,999,999.99"),
                                QStringLiteral("1e3"), QStringLiteral(",123.00"), QStringLiteral("abc")}) {
        grid.Fill({QStringLiteral("金额")}, {{text}});
        // Each text must add the same units as parseNumber followed by Currency conversion, with
        // unparsable text counting as zero.
        EXPECT_EQ(columnTotal(grid, 0).units,
                  platform::convert::Currency::fromDouble(platform::convert::parseNumber(text).value_or(0)).units)
            << text.toStdString();
    }
}

// A total stops with the runtime's overflow once its amounts pass the money range: the
// issue's "999,999,999,999,999.99" once counted as a large negative amount.
TEST_F(MovementLinesTest, ATotalPastTheMoneyRangeOverflows)
{
    using platform::convert::Overflow;
    // The limit is the qint64 range in units, about ±922,337,203,685,477.58. The running total is
    // checked after each row: 600 + 600 trillion overflows, but 600 − 600 + 600 trillion stays at
    // 6000000000000000000 units.
    const struct {
        QStringList amounts;
        std::optional<qint64> units; // nothing: overflow
    } cases[] = {
        {{QStringLiteral("999,999,999,999,999.99")}, std::nullopt},
        {{QStringLiteral("10,000,000,000,000,000.00")}, std::nullopt},
        {{QStringLiteral("1e16")}, std::nullopt},
        {{QStringLiteral("600,000,000,000,000.00"), QStringLiteral("600,000,000,000,000.00")}, std::nullopt},
        {{QStringLiteral("-922,337,203,685,477.00"), QStringLiteral("-1.00")}, std::nullopt},
        {{QStringLiteral("922,337,203,685,477.58")}, 9223372036854775800},
        {{QStringLiteral("922,337,203,685,477.58"), QStringLiteral("-922,337,203,685,477.58")}, 0},
        {{QStringLiteral("600,000,000,000,000.00"), QStringLiteral("-600,000,000,000,000.00"),
          QStringLiteral("600,000,000,000,000.00")},
         6000000000000000000},
    };
    for (const auto &c : cases) {
        FlexGrid grid;
        QList<QStringList> rows;
        for (const QString &amount : c.amounts)
            rows.append({amount});
        grid.Fill({QStringLiteral("金额")}, rows);
        const QString what = c.amounts.join(u' ');
        if (c.units)
            EXPECT_EQ(columnTotal(grid, 0).units, *c.units) << what.toStdString();
        else
            EXPECT_THROW(columnTotal(grid, 0), Overflow) << what.toStdString();
    }

    // A register holding lines past it (an older file, another program): every line and
    // summary row is shown at its figure, and only the total is missing. Two lines of 600
    // trillion pass it together, one of a quadrillion alone; SUM stopped at the first and
    // cut the second to 922,337,203,685,477.58.
    line(Issue, 600000, 1000000000);
    // 600000 × 1e9 is 600 trillion per line, and 1e7 × 1e8 is one quadrillion.
    line(Issue, 600000, 1000000000);
    line(Issue, 10000000, 100000000);
    line(Issue, 1, 2.5);
    const struct {
        LineQuery query;
        QString tail;
        int amount;
        QStringList amounts;
    } fills[] = {
        {reportLines(Issue), QString(), ReportAmountColumn,
         {QStringLiteral("600,000,000,000,000.00"), QStringLiteral("600,000,000,000,000.00"),
          QStringLiteral("1,000,000,000,000,000.00"), QStringLiteral("2.50")}},
        {summaryLines(Issue), SummaryTail, SummaryAmountColumn,
         {QStringLiteral("2.50"), QStringLiteral("1,000,000,000,000,000.00"),
          QStringLiteral("1,200,000,000,000,000.00")}},
    };
    // Every fill returns no total yet shows each row. The summary merges the two 600-trillion
    // lines into 1,200,000,000,000,000.00.
    for (const auto &f : fills) {
        FlexGrid grid;
        EXPECT_EQ(fillMovementLines(grid, db(), f.query, f.tail, {}, f.amount), std::nullopt);
        QStringList amounts;
        // Row 0 is the header, so amounts are read from row 1 onwards.
        for (int r = 1; r < grid.Rows(); ++r)
            amounts << grid.TextMatrix(r, f.amount);
        EXPECT_EQ(amounts, f.amounts);
    }
}

} // namespace
