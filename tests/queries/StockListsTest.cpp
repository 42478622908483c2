/*
 * Checks the stock list queries underneath the warning and stock windows: expiry conditions, the
 * joined and formatted lot list with its total, name-bound filters, and low or high stock per
 * reagent. Helpers render a condition into a fresh FlexGrid and read a column back, skipping the
 * header row; reagent lists are read as name=total pairs. Table-driven cases clear both stock
 * tables before each run so cases do not leak into each other.
 */
#include "StockFixture.h"
#include "StockLimitCases.h"

#include "queries/StockGrid.h"
#include "queries/StockLists.h"
#include "widgets/FlexGrid.h"

#include <functional>

using namespace queries;
using namespace Qt::StringLiterals;

namespace {

using StockListsTest = StockFixture;

// Row 0 is the header row, so reading starts at 1.
QStringList column(const FlexGrid &grid, int col)
{
    QStringList out;
    for (int r = 1; r < grid.Rows(); ++r)
        out << grid.TextMatrix(r, col);
    return out;
}

// One column of the lot list of the condition, as a grid shows it.
QStringList lotColumn(dao::Database &db, const LotCondition &condition, int col)
{
    FlexGrid grid;
    showLots(grid, db, condition);
    return column(grid, col);
}

// 品名 and 库存汇总 of each row of a per-reagent list.
QStringList nameAndTotal(const ReagentList &list)
{
    QStringList out;
    for (const dao::Row &row : list.rows.rows)
        out << row.text(0) + u'=' + row.text(3);
    return out;
}

TEST_F(StockListsTest, ExpiryAroundTodayAndTheWarningPeriod)
{
    const qint32 id = reagent({QStringLiteral("甲试剂")});
    struct Case {
        // Expiry is today plus days; each lot's batch text is its offset.
        int days; // expiry = today + days
        bool expired, expiring, expiringAfterToday;
        Expiry state;
    };
    // Day 0 is both expired and within the 30-day warning, but not after today. Days 1 to 30 are
    // expiring, and 31 is fresh.
    const Case cases[] = {
        {-1, true, false, false, Expiry::Expired},
        {0, true, true, false, Expiry::Expired},
        {1, false, true, true, Expiry::Expiring},
        {30, false, true, true, Expiry::Expiring},
        {31, false, false, false, Expiry::Fresh},
    };
    for (const Case &c : cases)
        lot(id, 1, Today.addDays(c.days), 10, 1, QString::number(c.days));
    const QStringList expired = lotColumn(db(), expiredLots(Today), 3);
    const QStringList expiring = lotColumn(db(), expiringLots(Today, 30), 3);
    const QStringList afterToday = lotColumn(db(), expiringAfterToday(Today, 30), 3);
    for (const Case &c : cases) {
        const QString batch = QString::number(c.days);
        EXPECT_EQ(expired.contains(batch), c.expired) << c.days;
        EXPECT_EQ(expiring.contains(batch), c.expiring) << c.days;
        EXPECT_EQ(afterToday.contains(batch), c.expiringAfterToday) << c.days;
        EXPECT_EQ(expiryOf(Today.addDays(c.days), Today, 30), c.state) << c.days;
    }
}

TEST_F(StockListsTest, LotListJoinsOrdersAndFormatsTheAmount)
{
    const qint32 b = reagent({QStringLiteral("乙试剂"), QStringLiteral("免疫组")});
    const qint32 a = reagent({QStringLiteral("甲试剂"), QStringLiteral("免疫组")});
    // Disabled reagents still appear in the lot list.
    const qint32 disabled = reagent({QStringLiteral("停用试剂"), QStringLiteral("临检组"), {}, {}, true});
    // Manufacturer 9 matches no row, so the join drops this reagent's lot.
    const qint32 noMaker = reagent({QStringLiteral("无厂试剂"), QStringLiteral("临检组"), {}, {}, false, 9});
    lot(b, 2, QDate(2024, 6, 1), 617.25);
    lot(a, 1, QDate(2024, 9, 1), 0.5);
    lot(a, 1, QDate(2024, 5, 1), 0.5);
    lot(disabled, 1);
    lot(noMaker, 1);
    // Supplier 7 matches no row, so this lot drops out as well.
    lot(a, 1, QDate(2024, 5, 1), 1, 7); // no such supplier

    FlexGrid lots;
    const std::optional<platform::convert::Currency> total = showLotsTotalled(lots, db(), allLots());
    EXPECT_EQ(lots.snapshot().header, (QStringList{u"库存ID"_s, u"品名"_s, u"规格"_s, u"批号"_s, u"有效期"_s, u"厂商"_s,
                                          u"数量"_s, u"单位"_s, u"单价"_s, u"金额"_s, u"组别"_s, u"批准文号"_s,
                                          u"供应商"_s, u"存放地点"_s}));
    // Groups and names in Chinese order (临检 before 免疫, 甲 before 乙), then expiry.
    EXPECT_EQ(column(lots, 1), (QStringList{u"停用试剂"_s, u"甲试剂"_s, u"甲试剂"_s, u"乙试剂"_s}));
    // The disabled reagent's lot uses the fixture's defaults: expiry 2025-01-01, amount 10.00.
    EXPECT_EQ(column(lots, 4), (QStringList{u"2025-01-01"_s, u"2024-05-01"_s, u"2024-09-01"_s, u"2024-06-01"_s}));
    // 2 × 617.25 = 1,234.50.
    EXPECT_EQ(column(lots, LotAmountColumn), (QStringList{u"10.00"_s, u"0.50"_s, u"0.50"_s, u"1,234.50"_s}));
    ASSERT_TRUE(total.has_value());
    // 10.00 + 0.50 + 0.50 + 1,234.50 = 1,245.50, i.e. 12,455,000 ten-thousandths.
    EXPECT_EQ(total->units, 12455000);
}

TEST_F(StockListsTest, NamesAreBoundAndMatchWholeNamesOnly)
{
    // Names with quotes test that values are bound parameters, not text spliced into SQL.
    db().exec(QStringLiteral("INSERT INTO changshang (厂商ID, 拼音码, 厂商) VALUES (2, 'OB', '奥''布')"));
    db().exec(QStringLiteral("INSERT INTO gongyingshang (供应商ID, 拼音码, 供应商) VALUES (2, 'OS', 'O''Shea')"));
    const qint32 quoted = reagent({QStringLiteral("Anti-A' 血清"), QStringLiteral("免'疫"), {}, {}, false, 2});
    lot(quoted, 1, QDate(2025, 1, 1), 10, 2);
    lot(reagent({QStringLiteral("甲试剂")}), 1);

    // Names must match whole, so 奥 and Anti find nothing. The supplier name matches regardless of
    // letter case. A string made of quotes and OR matches no name.
    const std::pair<LotCondition, int> cases[] = {
        {lotsOfManufacturer(QStringLiteral("奥'布")), 1},
        {lotsOfManufacturer(QStringLiteral("奥")), 0},
        {lotsOfManufacturer(QStringLiteral("' OR ''='")), 0},
        {lotsOfSupplier(QStringLiteral("o'shea")), 1},
        {lotsOfReagent(QStringLiteral("Anti-A' 血清")), 1},
        {lotsOfReagent(QStringLiteral("Anti")), 0},
        {lotsOfGroup(QStringLiteral("免'疫")), 1},
        {lotsOfGroup(QStringLiteral("生化组")), 1},
    };
    for (const auto &[condition, rows] : cases)
        EXPECT_EQ(lotColumn(db(), condition, 0).size(), rows) << condition.params.value(0).toString().toStdString();
}

TEST_F(StockListsTest, LowAndHighStockRules)
{
    struct Case {
        const char *what;
        std::function<void()> store;
        QStringList low, high;
    };
    const auto r = [](const char *name, std::optional<double> low = {}, std::optional<double> high = {}) {
        return Reagent{QString::fromUtf8(name), QStringLiteral("生化组"), low, high};
    };
    // A reagent is low when its total is at or below the low limit, high when at or above the high
    // limit. A reagent with no limit and no lots is still low at 0.
    const Case cases[] = {
        {"no lots and no limit", [&] { reagent(r("甲")); }, {u"甲=0"_s}, {}},
        {"stock and no limit", [&] { lot(reagent(r("甲")), 5); }, {}, {}},
        {"total equal to the low limit", [&] { lot(reagent(r("甲", 5)), 5); }, {u"甲=5"_s}, {}},
        {"total above the low limit", [&] { lot(reagent(r("甲", 5)), 5.5); }, {}, {}},
        {"total equal to the high limit", [&] { lot(reagent(r("甲", {}, 8)), 8); }, {}, {u"甲=8"_s}},
        {"total below the high limit", [&] { lot(reagent(r("甲", {}, 8)), 7.9); }, {}, {}},
        {"no high limit", [&] { lot(reagent(r("甲")), 1e6); }, {}, {}},
        {"two identical entries",
         [&] {
             // Two entries with the same name are listed low separately (3 each against 10) but
             // high as one summed row (6 against 5).
             lot(reagent(r("甲", 10, 5)), 3);
             lot(reagent(r("甲", 10, 5)), 3);
         },
         {u"甲=3"_s, u"甲=3"_s},
         {u"甲=6"_s}},
        {"0.1 and 0.2 against a low limit of 0.3",
         [&] {
             // In doubles 0.1 + 0.2 is slightly above 0.3, yet the total is still expected to meet
             // the limit.
             const qint32 id = reagent(r("甲", 0.3));
             lot(id, 0.1);
             lot(id, 0.2);
         },
         {u"甲=0.3"_s},
         {}},
        {"a limit kept in single precision",
         [&] { lot(reagent(r("甲", double(0.7f), double(0.7f))), 0.7); },
         {u"甲=0.7"_s},
         {u"甲=0.7"_s}},
        {"disabled: never low, still high",
         [&] {
             reagent({QStringLiteral("停"), QStringLiteral("生化组"), 1, {}, true});
             lot(reagent({QStringLiteral("停高"), QStringLiteral("生化组"), {}, 2, true}), 3);
         },
         {},
         {u"停高=3"_s}},
        {"no manufacturer: neither", [&] { lot(reagent({QStringLiteral("无厂"), {}, 9, 1, false, 9}), 3); },
         {}, {}},
    };
    for (const Case &c : cases) {
        db().exec(QStringLiteral("DELETE FROM shijikucun"));
        db().exec(QStringLiteral("DELETE FROM shijijibenxinxi"));
        c.store();
        EXPECT_EQ(nameAndTotal(lowStock(db())), c.low) << c.what;
        EXPECT_EQ(nameAndTotal(highStock(db())), c.high) << c.what;
    }
}

TEST_F(StockListsTest, TotalsMeetTheLimitsAsTheyRead)
{
    for (const StockLimitCase &c : stockLimitCases()) {
        const std::string what =
            QStringLiteral("limit %1, total %2").arg(c.limit, 0, 'g', 10).arg(c.total, 0, 'g', 10).toStdString();
        db().exec(QStringLiteral("DELETE FROM shijikucun"));
        db().exec(QStringLiteral("DELETE FROM shijijibenxinxi"));
        lot(reagent({QStringLiteral("甲"), QStringLiteral("生化组"), registerLimit(c.limit), registerLimit(c.limit)}),
            c.total);
        // The listed total is the stock figure written with up to ten significant digits.
        const QStringList listed{u"甲="_s + QString::number(c.total, 'g', 10)};
        EXPECT_EQ(nameAndTotal(lowStock(db())), c.side <= 0 ? listed : QStringList()) << what;
        EXPECT_EQ(nameAndTotal(highStock(db())), c.side >= 0 ? listed : QStringList()) << what;
    }
}

TEST_F(StockListsTest, NothingToJudgeIsToldApartFromNothingQualifying)
{
    // candidates is false on an empty store, and the empty result still carries all the reagent
    // columns.
    EXPECT_FALSE(lowStock(db()).candidates);
    EXPECT_FALSE(highStock(db()).candidates);
    EXPECT_EQ(lowStock(db()).rows.columns.size(), ReagentColumns);

    // Only a disabled reagent: still no active one to judge.
    lot(reagent({QStringLiteral("停"), QStringLiteral("生化组"), {}, {}, true}), 3);
    EXPECT_FALSE(lowStock(db()).candidates);
    // A disabled reagent is a candidate for high stock but not for low.
    EXPECT_TRUE(highStock(db()).candidates);

    lot(reagent({QStringLiteral("甲")}), 3);
    const ReagentList low = lowStock(db());
    EXPECT_TRUE(low.candidates);
    // An active reagent makes candidates true even when it lands in neither list.
    EXPECT_TRUE(low.rows.empty());
}

} // namespace
