/*
 * Drives the ledger window FrmQAll through its buttons, popup menus, header and keyboard against
 * the data the LedgerFixture stores, reading results back from its grid, title, files and recorded
 * dialogs. open() builds a window that TearDown deletes. answerMenu must be called before the
 * click that opens a menu, because that click does not return until the menu has closed. The
 * reports cover the overview, stocktaking, issue and loss crosstabs and the period summary. They
 * also cover date checks, export to the report folder, error boxes, tab order, and reading one
 * moment while another connection saves.
 */
#include "GridText.h"
#include "LedgerFixture.h"
#include "SaveBetweenStatements.h"

#include "platform/CodePage936.h"
#include "queries/FrmQAll.h"
#include "shell/ModBase.h"
#include "shell/ModData.h"
#include "shell/FrmPopMenu.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The window is held through a QPointer, so a window a test has already deleted is seen as null
// here, and deleting null does nothing. It is removed before the fixture's own teardown runs.
class FrmQAllTest : public LedgerFixture {
protected:
    void TearDown() override
    {
        delete w.data();
        LedgerFixture::TearDown();
    }

    // Every test gets the same size, so header section positions and column widths come out the
    // same from run to run.
    FrmQAll *open()
    {
        w = new FrmQAll;
        w->resize(1200, 700);
        w->show();
        return w;
    }

    // The popup menu that the next click opens is answered with the item of that caption,
    // or closed without a choice when the caption is empty.
    void answerMenu(const QString &caption)
    {
        // A zero-delay timer fires only once the menu's own loop is running inside the click. The
        // ASSERT leaves only this lambda. Matching items are triggered, then the menu is closed
        // either way, so an empty caption means a choice of nothing.
        QTimer::singleShot(0, w, [caption] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction *item : menu->actions())
                if (!caption.isEmpty() && item->text() == caption)
                    item->trigger();
            menu->close();
        });
    }

    // Row 0 is the header, so a grid with one data row gives two lists.
    QList<QStringList> rows() const
    {
        QList<QStringList> out;
        for (int r = 0; r < w->GridShow->Rows(); ++r) {
            QStringList row;
            for (int c = 0; c < w->GridShow->Cols(); ++c)
                row << w->GridShow->TextMatrix(r, c);
            out << row;
        }
        return out;
    }

    // Clicks 5 pixels inside the left edge of the section, halfway down the header, in viewport
    // coordinates. The header takes this as a sort click on that column.
    void clickHeader(int col)
    {
        QHeaderView *header = w->GridShow->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(col) + 5, header->height() / 2));
    }

    // The exported document, read back from the report folder.
    QString exported()
    {
        // Exactly one file is expected. With none, the failure is recorded and an empty name comes
        // back, so the caller's checks fail instead of crashing.
        const QDir folder(dir.file(u"报表"_s));
        const QStringList files = folder.entryList(QDir::Files);
        EXPECT_EQ(files.size(), 1);
        return files.isEmpty() ? QString() : files.first();
    }

    QPointer<FrmQAll> w;
};

// The period opens on December 2025. While the window is open, the shared popup menus hold the
// summary caption and 全部组别 followed by each group. The reagent with an empty group adds no group
// entry.
TEST_F(FrmQAllTest, OpensOnThePreviousMonthWithItsMenus)
{
    reagent(u"血清"_s, u"生化"_s);
    reagent(u"抗体"_s, u"免疫"_s);
    reagent(u"无组试剂"_s, QString());
    open();
    EXPECT_EQ(w->windowTitle(), u"试剂总帐"_s);
    EXPECT_EQ(w->DTPrq[0]->date(), QDate(2025, 12, 1));
    EXPECT_EQ(w->DTPrq[1]->date(), QDate(2025, 12, 31));
    // The busy picture is shown only while a report runs.
    EXPECT_FALSE(w->PicState->isVisible());
    FrmPopMenu &pop = FrmPopMenu::instance();
    QStringList summary, groups;
    for (QAction *item : pop.mnuHZ)
        summary << item->text();
    for (QAction *item : pop.mnuRKZB)
        groups << item->text();
    EXPECT_EQ(summary, QStringList{u"概况"_s});
    EXPECT_EQ(groups, (QStringList{u"全部组别"_s, u"免疫"_s, u"生化"_s}));

    QTest::mouseClick(w->CmdHelp, Qt::LeftButton);
    // The help button goes through the recording shell with the help file and the topic for this
    // window.
    EXPECT_EQ(shell.calls, QStringList{u"help "_s + ModBase::HelpFile + u"::/5.htm#55"_s});

    // Closing gives the shared menus back: the group menu is cut to a single item and the summary
    // item loses its caption.
    w->close();
    EXPECT_EQ(pop.mnuRKZB.size(), 1);
    EXPECT_TRUE(pop.mnuHZ.first()->text().isEmpty());
}

// One received line on 2025-12-05 gives the overview a header row and two more rows.
TEST_F(FrmQAllTest, AStartAfterTheEndOrNoChoiceLeavesTheGrid)
{
    const qint32 r1 = reagent(u"血清"_s, u"生化"_s);
    line(1, r1, QDate(2025, 12, 5), 1, 10);
    open();
    QTest::mouseClick(w->CmdQAll[0], Qt::LeftButton);
    const QList<QStringList> overview = rows();
    ASSERT_EQ(overview.size(), 3);

    // Leaving the summary menu without a choice runs nothing, and the grid keeps the overview.
    answerMenu(QString());
    QTest::mouseClick(w->CmdHZ, Qt::LeftButton);
    EXPECT_EQ(rows(), overview);

    // The start now lies after the end (2026-01-01 against 2025-12-31). Each button shows the
    // exact message with an empty title and leaves the grid and title as they were.
    w->DTPrq[0]->setDate(QDate(2026, 1, 1));
    for (QPushButton *button : {w->CmdQAll[0], w->CmdQAll[2], w->CmdHZ}) {
        // The summary button opens its menu first, so the menu has to be answered before the date
        // check is reached.
        if (button == w->CmdHZ)
            answerMenu(u"概况"_s);
        dialogs.expectExact(u"起始日期不能大于结束日期！"_s);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(dialogs.done()) << button->objectName().toStdString();
        EXPECT_TRUE(dialogs.shown().last().title.isEmpty());
        EXPECT_EQ(rows(), overview);
    }
    EXPECT_EQ(w->ReportTitle(), u"2025-12-01至2025-12-31试剂统计概况"_s);
}

// The same as a click: Return on the focused overview button runs the report, and focus stays on
// that button.
TEST_F(FrmQAllTest, EnterOnAFocusedButtonRunsItsReport)
{
    const qint32 r1 = reagent(u"血清"_s, u"生化"_s);
    line(1, r1, QDate(2025, 12, 5), 1, 10);
    open();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->CmdQAll[0]->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(rows().size(), 3);
    EXPECT_EQ(w->ReportTitle(), u"2025-12-01至2025-12-31试剂统计概况"_s);
    EXPECT_EQ(QApplication::focusWidget(), w->CmdQAll[0]);
}

// Received 2 at 10.5 gives 21.00 in. The flag-3 line gives one loss of 1 at 10.5, so 10.50. One
// lot of 1 at 10.5 gives a current stock of 10.50. No issue line, so 0.00 and a count of 0.
TEST_F(FrmQAllTest, PeriodSummaryFromTheMenu)
{
    const qint32 r1 = reagent(u"血清"_s, u"生化"_s);
    line(1, r1, QDate(2025, 12, 5), 2, 10.5);
    line(3, r1, QDate(2025, 12, 6), 1, 10.5);
    lot(r1, 1, 10.5);
    open();
    answerMenu(u"概况"_s);
    QTest::mouseClick(w->CmdHZ, Qt::LeftButton);
    EXPECT_EQ(rows(), (QList<QStringList>{{u"概况"_s, u"本期入库"_s, u"本期出库"_s, u"本期报损"_s, u"当前库存"_s},
                                          {u"汇总金额"_s, u"21.00"_s, u"0.00"_s, u"10.50"_s, u"10.50"_s},
                                          {u"记录数"_s, u"1"_s, u"0"_s, u"1"_s, u"1"_s}}));
    EXPECT_EQ(w->GridShow->ColWidth(4), 1400);
    EXPECT_EQ(w->ReportTitle(), u"2025-12-01至2025-12-31试剂统计概况"_s);
}

// CountGrid reformats every figure from column 1 on in the two-decimal standard form, keeps blank
// cells blank, and appends a 总计： row. A grid with only a header gets no total row. The third case
// sums the raw values, not the shown ones: 0.004 + 0.004 shows as 0.00 in each cell, but the total
// is 0.008, which is 0.01. 12345678.9 + 0.01 comes out as exactly 12,345,678.91.
TEST(CountGrid, AppendsTheTotalRow)
{
    const struct {
        const char *name;
        QList<QStringList> before, after;
    } cases[] = {
        {"header only", {{u"认领部门"_s, u"合计"_s}}, {{u"认领部门"_s, u"合计"_s}}},
        {"a number and an empty cell",
         {{u"认领部门"_s, u"合计"_s}, {u"检验科"_s, u"1234.5"_s}, {u"急诊科"_s, u""_s}},
         {{u"认领部门"_s, u"合计"_s}, {u"检验科"_s, u"1,234.50"_s}, {u"急诊科"_s, u""_s}, {u"总计："_s, u"1,234.50"_s}}},
        {"a total exact to the cent",
         {{u"认领部门"_s, u"合计"_s, u"生化"_s},
          {u"检验科"_s, u"12345678.9"_s, u"0.004"_s},
          {u"急诊科"_s, u"0.01"_s, u"0.004"_s}},
         {{u"认领部门"_s, u"合计"_s, u"生化"_s},
          {u"检验科"_s, u"12,345,678.90"_s, u"0.00"_s},
          {u"急诊科"_s, u"0.01"_s, u"0.00"_s},
          {u"总计："_s, u"12,345,678.91"_s, u"0.01"_s}}},
    };
    for (const auto &c : cases) {
        FlexGrid grid;
        grid.Fill(c.before.first(), c.before.mid(1));
        FrmQAll::CountGrid(&grid);
        QList<QStringList> after;
        for (int r = 0; r < grid.Rows(); ++r) {
            QStringList row;
            for (int col = 0; col < grid.Cols(); ++col)
                row << grid.TextMatrix(r, col);
            after << row;
        }
        EXPECT_EQ(after, c.after) << c.name;
        // Whatever CountGrid does to the grid, drawing must be switched back on afterwards.
        EXPECT_TRUE(grid.Redraw()) << c.name;
    }
}

// The issue crosstab sums flag-2 lines by department, with a 合计 column and then one column per
// group. For 检验科 that is 2 × 10.5 = 21.00 in 生化 and 0.126 in 免疫, shown as 0.13, with a total of
// 21.126, shown as 21.13. The flag-3 line appears only in the loss report.
TEST_F(FrmQAllTest, CrosstabWithItsTotalRow)
{
    const qint32 r1 = reagent(u"血清"_s, u"生化"_s);
    const qint32 r2 = reagent(u"抗体"_s, u"免疫"_s);
    const qint32 r3 = reagent(u"培养基"_s, u"微生物"_s);
    line(2, r1, QDate(2025, 12, 3), 2, 10.5, u"检验科"_s, u"王五"_s);
    line(2, r2, QDate(2025, 12, 4), 1, 0.126, u"检验科"_s, u"赵六"_s);
    line(2, r1, QDate(2025, 12, 5), 1, 3, u"急诊科"_s, u"王五"_s);
    line(3, r3, QDate(2025, 12, 6), 1, 7, u"急诊科"_s, u"王五"_s);
    open();
    QTest::mouseClick(w->CmdQAll[2], Qt::LeftButton);
    EXPECT_EQ(rows(), (QList<QStringList>{{u"认领部门"_s, u"合计"_s, u"免疫"_s, u"生化"_s},
                                          {u"急诊科"_s, u"3.00"_s, u""_s, u"3.00"_s},
                                          {u"检验科"_s, u"21.13"_s, u"0.13"_s, u"21.00"_s},
                                          {u"总计："_s, u"24.13"_s, u"0.13"_s, u"24.00"_s}}));
    EXPECT_EQ(w->GridShow->ColWidth(3), 1600);
    EXPECT_EQ(w->ReportTitle(), u"2025-12-01至2025-12-31试剂出库金额汇总报表"_s);

    // The loss crosstab by person holds only the flag-3 line: 王五's 7.00 in 微生物.
    QTest::mouseClick(w->CmdQAll[5], Qt::LeftButton);
    EXPECT_EQ(rows(), (QList<QStringList>{{u"认领人"_s, u"合计"_s, u"微生物"_s},
                                          {u"王五"_s, u"7.00"_s, u"7.00"_s},
                                          {u"总计："_s, u"7.00"_s, u"7.00"_s}}));
    EXPECT_EQ(w->ReportTitle(), u"2025-12-01至2025-12-31试剂报损金额汇总报表"_s);
}

// Eight groups give a crosstab of ten columns: department, 合计, and the eight groups.
TEST_F(FrmQAllTest, ExportKeepsItsTitleAfterASortAndTheNameColumnOfAWideCrosstab)
{
    const QStringList groups{u"一组"_s, u"二组"_s, u"三组"_s, u"四组"_s, u"五组"_s, u"六组"_s, u"七组"_s, u"八组"_s};
    for (int i = 0; i < groups.size(); ++i) {
        const qint32 id = reagent(u"试剂"_s + groups[i], groups[i]);
        line(2, id, QDate(2025, 12, 10), 1, 1, u"检验科"_s, u"王五"_s);
    }
    open();
    // An empty grid exports nothing.
    QTest::mouseClick(w->CmdExport, Qt::LeftButton);
    EXPECT_FALSE(QDir(dir.file(u"报表"_s)).exists());

    QTest::mouseClick(w->CmdQAll[2], Qt::LeftButton);
    ASSERT_EQ(w->GridShow->Cols(), 10);
    // Sorting on the 合计 column must not change the report title or the name column that the export
    // writes.
    clickHeader(1);
    ASSERT_TRUE(w->GridShow->TextMatrix(0, 1).startsWith(u"合计"_s));
    dialogs.expect(u"报表导出成功！"_s);
    QTest::mouseClick(w->CmdExport, Qt::LeftButton);
    const QString file = exported();
    // The file is named from the report title, followed by a bracketed part, with the .xls
    // extension. Its content is written in code page 936, so it is compared to encoded bytes.
    EXPECT_TRUE(file.startsWith(u"2025-12-01至2025-12-31试剂出库金额汇总报表("_s)) << file.toStdString();
    EXPECT_TRUE(file.endsWith(u").xls"_s));
    const QByteArray doc = dir.read(u"报表/"_s + file);
    EXPECT_TRUE(doc.contains("<THEAD><TR><TH>" + platform::cp936::encode(u"认领部门"_s) + "</TH>"));
    // The export is expected to go out to the recording shell just once.
    EXPECT_EQ(shell.calls.size(), 1);
}

// One line received in November and one issued in December give the stocktaking list both an
// opening and a movement.
TEST_F(FrmQAllTest, StocktakingListOfAGroupOrAllAndItsExport)
{
    const qint32 r1 = reagent(u"血清"_s, u"生化"_s);
    reagent(u"抗体"_s, u"免疫"_s);
    line(1, r1, QDate(2025, 11, 5), 2, 10);
    line(2, r1, QDate(2025, 12, 5), 1, 10);
    open();
    QTest::mouseClick(w->CmdQAll[0], Qt::LeftButton);
    answerMenu(QString());
    // The list is cleared to one blank cell before the menu opens, so a menu closed without a
    // choice leaves it blank.
    QTest::mouseClick(w->CmdQAll[1], Qt::LeftButton);
    EXPECT_EQ(rows(), (QList<QStringList>{{QString()}, {QString()}})); // reset before the menu

    answerMenu(u"生化"_s);
    QTest::mouseClick(w->CmdQAll[1], Qt::LeftButton);
    // The 生化 list holds 血清 and a 合计 row. Column 0 is hidden at width 0, and drawing is switched
    // back on after the fill.
    ASSERT_EQ(w->GridShow->Rows(), 3);
    EXPECT_EQ(w->GridShow->TextMatrix(1, 1), u"血清"_s);
    EXPECT_EQ(w->GridShow->TextMatrix(1, 14), u"10.00"_s);
    EXPECT_EQ(w->GridShow->TextMatrix(2, 4), u"合计："_s);
    EXPECT_EQ(w->GridShow->ColWidth(0), 0);
    EXPECT_EQ(w->ReportTitle(), u"2025-12-01至2025-12-31试剂盘点表"_s);
    EXPECT_FALSE(w->PicState->isVisible());
    EXPECT_TRUE(w->GridShow->Redraw());

    answerMenu(u"全部组别"_s);
    // 全部组别 also lists 抗体, which has no movement, so the grid grows to four rows.
    QTest::mouseClick(w->CmdQAll[1], Qt::LeftButton);
    ASSERT_EQ(w->GridShow->Rows(), 4);
    EXPECT_EQ(w->GridShow->TextMatrix(1, 1), u"抗体"_s);
    dialogs.expect(u"报表导出成功！"_s);
    QTest::mouseClick(w->CmdExport, Qt::LeftButton);
    const QString file = exported();
    EXPECT_TRUE(file.startsWith(u"2025-12-01至2025-12-31试剂盘点表("_s)) << file.toStdString();
    EXPECT_TRUE(dir.read(u"报表/"_s + file).contains("<THEAD><TR><TH>" + platform::cp936::encode(u"品名"_s) + "</TH>"));
}

// 12345 × 8765.43 = 108,209,233.35, and adding 1,234,567,890.12 gives 1,342,777,123.47. Every
// report must show this sum in full, and cutFigures from GridText.h must find nothing in any of
// them.
TEST_F(FrmQAllTest, FiguresOfALargeLaboratoryShowWholeInEveryReport)
{
    // 12,345 units at 8,765.43 and a line worth a year of them, received and issued.
    const qint32 r1 = reagent(u"血清"_s, u"生化"_s);
    const qint32 r2 = reagent(u"抗体"_s, u"免疫"_s);
    for (int flag : {1, 2}) {
        line(flag, r1, QDate(2025, 12, 3), 12345, 8765.43, u"检验科"_s, u"王五"_s);
        line(flag, r2, QDate(2025, 12, 4), 1, 1234567890.12, u"检验科"_s, u"王五"_s);
    }
    lot(r1, 12345, 8765.43);
    lot(r2, 1, 1234567890.12);
    open();

    answerMenu(u"全部组别"_s);
    QTest::mouseClick(w->CmdQAll[1], Qt::LeftButton);
    const FlexGrid &grid = *w->GridShow;
    ASSERT_EQ(grid.Rows(), 4);
    EXPECT_EQ(grid.TextMatrix(3, 8), u"1,342,777,123.47"_s); // 入库金额 of the 合计 row
    EXPECT_EQ(grid.TextMatrix(3, 10), u"1,342,777,123.47"_s); // 出库金额
    EXPECT_EQ(cutFigures(grid), "") << "stocktaking";
    EXPECT_EQ(grid.ColWidth(8), 1200);

    QTest::mouseClick(w->CmdQAll[0], Qt::LeftButton);
    EXPECT_EQ(grid.TextMatrix(1, 2), u"1,342,777,123.47"_s);
    EXPECT_EQ(cutFigures(grid), "") << "overview";

    QTest::mouseClick(w->CmdQAll[4], Qt::LeftButton);
    EXPECT_EQ(grid.TextMatrix(2, 1), u"1,342,777,123.47"_s);
    EXPECT_EQ(cutFigures(grid), "") << "crosstab";

    answerMenu(u"概况"_s);
    QTest::mouseClick(w->CmdHZ, Qt::LeftButton);
    EXPECT_EQ(grid.TextMatrix(1, 1), u"1,342,777,123.47"_s);
    EXPECT_EQ(cutFigures(grid), "") << "period summary";
}

// With the stock table dropped, both the overview and the stocktaking report fail. Each must show
// the error box, switch drawing back on and hide the busy picture.
TEST_F(FrmQAllTest, AFailureShowsTheErrorBoxAndLeavesTheGridDrawing)
{
    open();
    db().exec(u"DROP TABLE shijikucun"_s);
    for (const int report : {0, 1}) {
        if (report == 1)
            answerMenu(u"全部组别"_s);
        dialogs.expect(u"Dr. Watson 发现您的操作有误。"_s);
        QTest::mouseClick(w->CmdQAll[report], Qt::LeftButton);
        EXPECT_TRUE(dialogs.done()) << report;
        EXPECT_TRUE(w->GridShow->Redraw()) << report;
        EXPECT_FALSE(w->PicState->isVisible()) << report;
    }
}

// With every connection closed and no database file set, a report stops with the message that no
// database is open.
TEST_F(FrmQAllTest, WithoutADatabaseAReportShowsTheErrorBox)
{
    open();
    ModData::CloseAll();
    ModBase::DBFile.clear();
    dialogs.expect(u"没有打开数据库。"_s);
    QTest::mouseClick(w->CmdQAll[0], Qt::LeftButton);
    EXPECT_TRUE(dialogs.done());
    EXPECT_TRUE(w->GridShow->Redraw());
}

} // namespace

// Tab walks the window as it reads: the period, the report buttons beside it, the export,
// the grid; Shift+Tab walks back the same way.
TEST_F(FrmQAllTest, TabFollowsTheScreen)
{
    // A walk records the widget it starts on and the widgets reached by 11 Tabs, 12 names in all.
    // The backward walk starts where the forward one ended, on GridShow, so it must give the
    // reversed order.
    open();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    const QStringList order{u"DTPrq_0"_s,  u"DTPrq_1"_s,  u"CmdHZ"_s,     u"CmdQAll_0"_s, u"CmdQAll_1"_s, u"CmdQAll_2"_s,
                            u"CmdQAll_3"_s, u"CmdQAll_4"_s, u"CmdQAll_5"_s, u"CmdExport"_s, u"CmdHelp"_s,   u"GridShow"_s};
    const auto walk = [](Qt::KeyboardModifiers modifiers) {
        QStringList seen{QApplication::focusWidget()->objectName()};
        for (int i = 1; i < 12; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
            seen << QApplication::focusWidget()->objectName();
        }
        return seen;
    };
    w->DTPrq[0]->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(walk(Qt::NoModifier), order);
    QStringList back = order;
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(walk(Qt::ShiftModifier), back);
}

// Another workstation saves a receipt line between two statements of a report. The report
// reads one moment all the same, so the cells that show one figure two ways agree; the
// save waits until the report has read and is then stored, and the next report takes it in.
TEST_F(FrmQAllTest, EveryFigureOfAReportIsOfOneMomentWhileAnotherWorkstationSaves)
{
    // Two receipts, dated 2025-12-10 and 2026-01-05, both fall in the period that runs from
    // December 1 to the system date.
    const qint32 r1 = reagent(u"血清"_s, u"生化"_s);
    const qint32 supplier = store.supplier(u"北京医药"_s);
    const auto receipt = [&](const QDate &date, const QString &batch) {
        return receipts::ReceiptLine{.number = 20260115001, .invoice = u"F1"_s, .date = date, .reagentId = r1,
                                     .batch = batch, .expiry = QDate(2027, 1, 31), .quantity = 2, .price = 12.5,
                                     .supplierId = supplier, .userId = ModBase::UserID, .place = u"一号冰箱"_s};
    };
    receipts::saveReceiptLine(db(), receipt(QDate(2025, 12, 10), u"B1"_s));
    receipts::saveReceiptLine(db(), receipt(QDate(2026, 1, 5), u"B2"_s));
    open();
    w->DTPrq[0]->setDate(QDate(2025, 12, 1));
    w->DTPrq[1]->setDate(ModBase::SysDate);

    using Pairs = QList<std::pair<std::string, std::string>>;
    const auto cell = [this](int row, int col) { return w->GridShow->TextMatrix(row, col).toStdString(); };
    const struct {
        const char *report;
        std::function<void()> run;
        std::function<Pairs()> agreeing;
    } cases[] = {
        // 期末库存 and 当前库存.
        {"概况", [&] { QTest::mouseClick(w->CmdQAll[0], Qt::LeftButton); },
         [&] { return Pairs{{cell(1, 5), cell(1, 6)}}; }},
        // 本期入库 and 当前库存, amount and count: every lot was received within the period.
        {"时段汇总",
         [&] {
             answerMenu(u"概况"_s);
             QTest::mouseClick(w->CmdHZ, Qt::LeftButton);
         },
         [&] { return Pairs{{cell(1, 1), cell(1, 4)}, {cell(2, 1), cell(2, 4)}}; }},
        // The reagent's 期末库存 and 当前库存; 期末金额 and 库存金额 of the 合计 row.
        {"试剂盘点",
         [&] {
             answerMenu(u"全部组别"_s);
             QTest::mouseClick(w->CmdQAll[1], Qt::LeftButton);
         },
         [&] { return Pairs{{cell(1, 13), cell(1, 15)}, {cell(2, 14), cell(2, 16)}}; }},
    };
    int saves = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.report);
        Pairs during;
        {
            // Each case saves a new batch (W1, W2, W3) dated on the system date, so every save
            // lands inside the period and changes the next run.
            SaveBetweenStatements other(db(), receipt(ModBase::SysDate, u"W%1"_s.arg(++saves)));
            c.run();
            during = c.agreeing();
            EXPECT_TRUE(other.stored());
            EXPECT_TRUE(other.waited());
        }
        for (const auto &[a, b] : during)
            EXPECT_EQ(a, b);
        c.run();
        const Pairs after = c.agreeing();
        for (const auto &[a, b] : after)
            EXPECT_EQ(a, b);
        // The figures after the save must differ from those read during it, which shows that the
        // report read before the save was stored.
        EXPECT_NE(after, during);
    }
    // Each saved receipt adds one lot: the two from the start plus one for each case.
    EXPECT_EQ(count(u"shijikucun"_s), 2 + saves);
}
