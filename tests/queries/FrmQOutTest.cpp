/*
 * Drives the outgoing-stock query window through its visible controls and checks what each search
 * shows: grid columns, the result line, the money total and the report handed to printing and
 * export. The fixture seeds one period of outgoing lines plus lines the period must drop: a line
 * by user 99, lines of other flags and a December line. Tests open the window, choose a kind or
 * filter, click the search button, then read the grid back by column. The counts and totals below
 * all follow from that seed data.
 */
#include "QueriesFixture.h"

#include "GridText.h"
#include "RecordingShell.h"
#include "platform/Profile.h"
#include "queries/FrmQIn.h"
#include "queries/FrmQOut.h"
#include "queries/FrmQScrap.h"
#include "reports/FrmPrint.h"
#include "stock/MovementLines.h"
#include "widgets/DatePicker.h"
#include "widgets/DateRangeSelector.h"
#include "widgets/DropDownCombo.h"

#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <memory>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

class FrmQOutTest : public QueriesFixture {
protected:
    void SetUp() override
    {
        // The base fixture must run first so that store, dialogs and the shared settings exist
        // before lines are added.
        QueriesFixture::SetUp();
        // 血清样本 at two prices, one of its lines entered by a user since deleted (99);
        // 谷丙转氨酶 three times at 0.3333, each line worth 0.33 on screen.
        store.line({.flag = 2, .number = 20260101001, .date = {2026, 1, 1}, .reagent = serum, .quantity = 2,
                    .price = 10, .department = u"检验科"_s, .supplier = beijing});
        store.line({.flag = 2, .number = 20260102001, .date = {2026, 1, 2}, .reagent = serum, .price = 12.5,
                    .department = u"急诊科"_s, .supplier = beijing});
        for (int day = 3; day <= 5; ++day)
            store.line({.flag = 2, .number = 20260103001, .date = {2026, 1, day}, .reagent = alt, .price = 0.3333,
                        .department = u"检验科"_s, .supplier = beijing});
        store.line({.flag = 2, .number = 20260101001, .date = {2026, 1, 6}, .reagent = serum, .quantity = 2,
                    .price = 10, .supplier = beijing, .user = 99});
        // The flag 1 and flag 3 lines have the same document number as the first line but must not
        // show in this window.
        store.line({.flag = 1, .number = 20260101001, .reagent = serum, .price = 10, .supplier = beijing});
        store.line({.flag = 3, .number = 20260101001, .reagent = serum, .price = 10, .supplier = beijing});
        // A line dated the previous month, so the default current-month range leaves it out.
        store.line({.flag = 2, .number = 20251220001, .date = {2025, 12, 20}, .reagent = serum, .supplier = beijing});
    }
    void TearDown() override
    {
        // The QPointer is null when a test already deleted the window, and deleting null is a
        // no-op, so this never double-deletes.
        delete w.data();
        QueriesFixture::TearDown();
    }

    FrmQOut *open()
    {
        w = new FrmQOut;
        w->resize(1300, 700);
        w->show();
        return w;
    }
    void search() { QTest::mouseClick(w->CmdQ, Qt::LeftButton); }

    // A QPointer clears itself when the window is destroyed elsewhere, which the sort-order test
    // does.
    QPointer<FrmQOut> w;
};

TEST_F(FrmQOutTest, DetailOfThePeriod)
{
    open();
    search();
    // Twenty columns, the last headed 操作者, with column 0 hidden at width 0.
    EXPECT_EQ(w->GridQ->Cols(), 20);
    EXPECT_EQ(w->GridQ->TextMatrix(0, 19), u"操作者"_s);
    EXPECT_EQ(w->GridQ->ColWidth(0), 0);
    // Group 生化 (sheng) before 微生物 (wei) in pinyin order; the deleted user's line is missing.
    EXPECT_EQ(column(w->GridQ, 2), (QStringList{u"血清样本"_s, u"血清样本"_s, u"谷丙转氨酶"_s, u"谷丙转氨酶"_s,
                                                u"谷丙转氨酶"_s}));
    // 20.00 is quantity 2 at 10; each 0.3333 line rounds to 0.33 on its own.
    EXPECT_EQ(column(w->GridQ, 9), (QStringList{u"20.00"_s, u"12.50"_s, u"0.33"_s, u"0.33"_s, u"0.33"_s}));
    // The total is the sum of the amounts shown.
    EXPECT_EQ(w->LabTip->text(), u"本月（1月份）试剂出库报表－共 5 条记录，总金额：33.49"_s);
    EXPECT_EQ(w->report().kind, u"RegOut"_s);
    // Units are ten-thousandths of the shown total: 33.49 is 334900 units, i.e. 20.00 + 12.50 + 3
    // × 0.33.
    EXPECT_EQ(w->report().total.units, 334900);
}

// Two lines of 600 trillion each: their total passes the money range, so the search shows
// every line and summary row, says so in the result line and shows the overflow in the
// common error box.
TEST_F(FrmQOutTest, ATotalPastTheMoneyRangeKeepsTheLinesWithTheOverflowError)
{
    // Each line is 600,000 × 1,000,000,000 = 6e14. Their sum, 1.2e15, is the figure the summary
    // row shows and the one the total cannot hold.
    for (int i = 0; i < 2; ++i)
        store.line({.flag = 2, .number = 20260106001, .reagent = alt, .quantity = 600000, .price = 1000000000,
                    .department = u"检验科"_s, .supplier = beijing});
    open();
    // Detail gives the 5 seeded lines plus these 2 (7 rows) with the amount in column 9. Summary
    // gives 3 seeded groups plus one for this price (4 rows) with the amount in column 7.
    for (const auto &[kind, rows, amount] : {std::tuple{w->OptKind[0], 7, u"600,000,000,000,000.00"_s},
                                             std::tuple{w->OptKind[1], 4, u"1,200,000,000,000,000.00"_s}}) {
        kind->click();
        // Each kind's search raises the overflow message once, so the expectation is queued again
        // on every pass.
        dialogs.expect(u"Dr. Watson 发现您的操作有误。\n\n溢出"_s);
        search();
        EXPECT_EQ(dialogs.shown().last().title, u"Dr. Watson"_s);
        // Rows counts the header row too, hence rows + 1.
        ASSERT_EQ(w->GridQ->Rows(), rows + 1) << kind->text().toStdString();
        EXPECT_TRUE(column(w->GridQ, kind == w->OptKind[0] ? 9 : 7).contains(amount));
        EXPECT_EQ(w->LabTip->text(), u"本月（1月份）试剂出库报表－共 %1 条记录，总金额：溢出"_s.arg(rows));
        // On overflow the report total is left at zero units while the label says 溢出.
        EXPECT_EQ(w->report().total.units, 0);
    }
    EXPECT_TRUE(dialogs.done());
}

TEST_F(FrmQOutTest, SummaryPerReagentAndPrice)
{
    open();
    w->OptKind[1]->click();
    search();
    ASSERT_EQ(w->GridQ->Cols(), 8);
    // Summary rows group by reagent and price. Serum at 10 sums quantities 2 + 2 = 4 including the
    // user-99 line. The 0.3333 group is valued as 3 × 0.3333 = 0.9999, shown 1.00, not 3 × 0.33.
    const QList<QStringList> expected = {
        {u"血清样本"_s, u"4"_s, u"10.00"_s, u"40.00"_s}, // the deleted user's line counts here
        {u"血清样本"_s, u"1"_s, u"12.50"_s, u"12.50"_s},
        {u"谷丙转氨酶"_s, u"3"_s, u"0.33"_s, u"1.00"_s},
    };
    ASSERT_EQ(w->GridQ->Rows(), 4);
    for (int r = 1; r < w->GridQ->Rows(); ++r)
        EXPECT_EQ((QStringList{w->GridQ->TextMatrix(r, 1), w->GridQ->TextMatrix(r, 4), w->GridQ->TextMatrix(r, 6),
                               w->GridQ->TextMatrix(r, 7)}),
                  expected.at(r - 1));
    // 40.00 + 12.50 + 1.00 = 53.50.
    EXPECT_EQ(w->LabTip->text(), u"本月（1月份）试剂出库报表－共 3 条记录，总金额：53.50"_s);
    EXPECT_EQ(w->report().kind, u"RegOutHZ"_s);
}

TEST_F(FrmQOutTest, FiltersAndTheirTitles)
{
    // The apostrophe in the department name checks that filter text reaches the query as data and
    // still matches.
    store.line({.flag = 2, .number = 20260107001, .date = {2026, 1, 7}, .reagent = quoted, .price = 10,
                .department = u"O'Neil科"_s, .supplier = shanghai});
    open();
    // Each entry names a combo, the value put in it, the expected report title and the expected
    // row count. The 血清样本 value carries a trailing space that the title drops, and it matches the
    // two in-period serum lines, Jan 1 and Jan 2.
    searchEach(w, {
        {"CmbRLBM", u"急诊科"_s, u"本月（1月份）急诊科试剂出库报表"_s, 1},
        {"CmbRLBM", u"O'Neil科"_s, u"本月（1月份）O'Neil科试剂出库报表"_s, 1},
        {"CmbSJDM", u"血清样本 "_s, u"本月（1月份）血清样本试剂出库报表"_s, 2},
        {"CmbGYS", u"上海科技"_s, u"本月（1月份）上海科技供试剂出库报表"_s, 1},
        {"CmbZB", u"没有"_s, u"本月（1月份）没有试剂出库报表"_s, 0},
    });
    // A filter matching nothing leaves only the header row and a zero total.
    EXPECT_TRUE(w->LabTip->text().endsWith(u"－共 0 条记录，总金额：0.00"_s));
    EXPECT_EQ(w->GridQ->Rows(), 1);
}

TEST_F(FrmQOutTest, FiltersCompareLatinLettersWithoutCase)
{
    // The line comes from the shared fixture helper; the searches below give its values in the
    // opposite case of letters.
    latinLine(2);
    open();
    searchEach(w, {
        {"CmbRLBM", u"icu"_s, u"本月（1月份）icu试剂出库报表"_s, 1},
        {"CmbZB", u"pcr组"_s, u"本月（1月份）pcr组试剂出库报表"_s, 1},
        {"CmbSJDM", u"HBSAG试剂"_s, u"本月（1月份）HBSAG试剂试剂出库报表"_s, 1},
        {"CmbGYS", u"abc pharma"_s, u"本月（1月份）abc pharma供试剂出库报表"_s, 1},
    });
}

TEST_F(FrmQOutTest, DocumentTypedDigitByDigitAndARefusedPeriod)
{
    open();
    // Typing alone runs the search, with no click on the button. The non-digit is dropped, leaving
    // the eleven-digit number.
    typeInto(w->CmbDH, u"2026010100a1"_s);
    EXPECT_EQ(w->CmbDH->currentText(), u"20260101001"_s);
    EXPECT_EQ(column(w->GridQ, 15), QStringList{u"20260101001"_s});
    // A document search titles the report by number instead of by period.
    EXPECT_EQ(w->LabTip->text(), u"单号“20260101001”试剂出库报表－共 1 条记录，总金额：20.00"_s);

    w->DateRange->DTPrq[0]->setDate(QDate(2026, 1, 16));
    // A start date after the end date is refused with this exact message.
    dialogs.expectExact(u"起始日期不能大于结束日期！"_s);
    search();
    // The refused search leaves the previous one-line result and its title in place.
    EXPECT_EQ(w->GridQ->Rows(), 2);
    EXPECT_EQ(w->report().title, u"单号“20260101001”试剂出库报表"_s);
}

TEST_F(FrmQOutTest, AmountsRoundAHalfAwayFromZeroAndTheTotalSumsThemAsShown)
{
    // Quantity and price of each line, in date order; the binary products sit just below or
    // above the halves the figures make.
    const std::pair<double, double> lines[] = {{1, 0.125}, {2.5, 0.05}, {1, 1.005}, {1, 2.675}, {1, 1234567.895}};
    int day = 9;
    for (const auto &[quantity, price] : lines)
        store.line({.flag = 2, .number = 20260109001, .date = {2026, 1, day++}, .reagent = serum,
                    .quantity = quantity, .price = price, .supplier = beijing});
    // Date order, so the grid rows follow the insertion order of the array.
    ModBase::QueryOrder = 1;
    open();
    typeInto(w->CmbDH, u"20260109001"_s);
    EXPECT_EQ(column(w->GridQ, 9), (QStringList{u"0.13"_s, u"0.13"_s, u"1.01"_s, u"2.68"_s, u"1,234,567.90"_s}));
    EXPECT_EQ(w->LabTip->text(), u"单号“20260109001”试剂出库报表－共 5 条记录，总金额：1,234,571.85"_s);
    // 0.13 + 0.13 + 1.01 + 2.68 + 1,234,567.90 = 1,234,571.85, which is 12,345,718,500
    // ten-thousandths.
    EXPECT_EQ(w->report().total.units, 12345718500);
}

TEST_F(FrmQOutTest, SortOrderIsSharedAndWaitsForTheNextSearch)
{
    ModBase::QueryOrder = 0;
    open();
    EXPECT_FALSE(w->Chorder->isChecked());
    search();
    const QStringList byGroup = column(w->GridQ, 1);
    w->Chorder->click();
    // Ticking the box changes the stored order and the settings file at once but leaves the
    // current grid untouched until the next search.
    EXPECT_EQ(column(w->GridQ, 1), byGroup);
    EXPECT_EQ(ModBase::QueryOrder, 1);
    EXPECT_EQ(platform::profile::read(ModBase::IniFile, u"查询排序"_s, u"查询排序"_s), u"1"_s);
    search();
    EXPECT_EQ(column(w->GridQ, 1), (QStringList{u"2026-01-01"_s, u"2026-01-02"_s, u"2026-01-03"_s,
                                                u"2026-01-04"_s, u"2026-01-05"_s}));
    // This window must be gone before the others are made, to show that they read the shared
    // setting when they are constructed.
    delete w.data();

    // The incoming and scrap windows start from the order the outgoing window saved and write
    // their own changes back to the same value.
    const std::unique_ptr<FrmMovementQuery> others[] = {std::make_unique<FrmQIn>(), std::make_unique<FrmQScrap>()};
    for (const auto &other : others) {
        EXPECT_TRUE(other->Chorder->isChecked()) << other->objectName().toStdString();
        other->Chorder->click();
        EXPECT_EQ(ModBase::QueryOrder, 0);
        // The second click puts the order back before the next window is checked.
        other->Chorder->click();
    }
}

// Runs the same large figures through the windows for flags 1, 2 and 3, checking that no figure is
// cut short in the amount column.
TEST_F(FrmQOutTest, FiguresOfALargeLaboratoryShowWholeInDetailAndSummary)
{
    const struct {
        int flag;
        std::function<FrmMovementQuery *()> make;
    } windows[] = {
        {1, [] { return new FrmQIn; }},
        {2, [] { return new FrmQOut; }},
        {3, [] { return new FrmQScrap; }},
    };
    for (const auto &k : windows) {
        SCOPED_TRACE(k.flag);
        // 12,345 units at 8,765.43, and a line worth a year of them.
        store.line({.flag = k.flag, .date = {2025, 6, 1}, .reagent = serum, .quantity = 12345, .price = 8765.43,
                    .supplier = beijing});
        store.line({.flag = k.flag, .date = {2025, 6, 2}, .reagent = alt, .price = 1234567890.12,
                    .supplier = beijing});
        const std::unique_ptr<FrmMovementQuery> q(k.make());
        q->resize(1300, 700);
        q->show();
        // The lines are dated 2025, outside the default month, so the range is opened up.
        q->DateRange->selectOption(daterange::Unlimited);
        QTest::mouseClick(q->CmdQ, Qt::LeftButton);
        EXPECT_TRUE(column(q->GridQ, stock::ReportAmountColumn).contains(u"108,209,233.35"_s));
        EXPECT_TRUE(column(q->GridQ, stock::ReportAmountColumn).contains(u"1,234,567,890.12"_s));
        // cutFigures is expected to report nothing, and the amount column width is expected to be
        // 1100.
        EXPECT_EQ(cutFigures(*q->GridQ), "") << "detail";
        EXPECT_EQ(q->GridQ->ColWidth(stock::ReportAmountColumn), 1100);
        // The flag 3 window is checked in its detail view only.
        if (k.flag == 3)
            continue;
        q->OptKind[1]->click();
        QTest::mouseClick(q->CmdQ, Qt::LeftButton);
        EXPECT_TRUE(column(q->GridQ, stock::SummaryAmountColumn).contains(u"108,209,233.35"_s));
        EXPECT_EQ(cutFigures(*q->GridQ), "") << "summary";
    }
}

TEST_F(FrmQOutTest, HeaderClickSorts)
{
    open();
    search();
    QHeaderView *header = w->GridQ->horizontalHeader();
    // A point five pixels inside the amount section, halfway down the header.
    const QPoint amount(header->sectionViewportPosition(9) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, amount);
    // The clicked header gains an arrow, and the rows are expected in the order listed here.
    EXPECT_EQ(w->GridQ->TextMatrix(0, 9), u"金额↑"_s);
    EXPECT_EQ(column(w->GridQ, 9), (QStringList{u"20.00"_s, u"12.50"_s, u"0.33"_s, u"0.33"_s, u"0.33"_s}));
}

TEST_F(FrmQOutTest, PrintAndExportHandOverTheLastResult)
{
    RecordingShell shell;
    open();
    // Nothing to print or export yet: no window, no file.
    QTest::mouseClick(w->CmdPrint, Qt::LeftButton);
    QTest::mouseClick(w->CmdDH, Qt::LeftButton);

    w->OptKind[1]->click();
    search();
    dialogs.expectDialog(u"FrmPrint"_s, [](QDialog *) {
        // The print dialog sees the last summary result: 3 data rows, its report kind, its title
        // and 53.50 as 535000 units.
        EXPECT_EQ(ModBase::PrintGrid.rowCount(), 3);
        EXPECT_EQ(ModBase::PrintKind, u"RegOutHZ"_s);
        EXPECT_EQ(ModBase::PrintTitle, u"本月（1月份）试剂出库报表"_s);
        EXPECT_EQ(ModBase::PrintTotal.units, 535000);
        return 0;
    });
    QTest::mouseClick(w->CmdPrint, Qt::LeftButton);

    dialogs.expect(u"报表导出成功！"_s);
    QTest::mouseClick(w->CmdDH, Qt::LeftButton);
    // Export writes exactly one .xls file into the 报表 folder, named after the report title
    // followed by an opening parenthesis.
    const QStringList files = QDir(dir.file(u"报表"_s)).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].startsWith(u"本月（1月份）试剂出库报表("_s)) << files[0].toStdString();
    EXPECT_TRUE(files[0].endsWith(u".xls"_s));
    EXPECT_TRUE(dialogs.done());
}

} // namespace
