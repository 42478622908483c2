/*
 * Runs the database compaction and backup commands while a receipt window or an order window holds
 * input that is not saved yet, and checks that the same window survives with its fields, grids,
 * tip text, focus and open editor unchanged, and that its next save stores rows as usual. One
 * parameterised fixture drives both commands through the same two tests, queueing beforehand the
 * dialogs each command raises. A separate test checks that the restore command closes the open
 * windows even when it then refuses the user.
 */
#include "MainWindowFixture.h"

#include "widgets/FlexGrid.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

namespace {

// The compaction (3) and the backup (4) close and open the connection again under the
// open window: what it shows stays, and its next save is stored as usual.
class MaintenanceKeepsWindowsTest : public MainWindowFixture, public ::testing::WithParamInterface<int> {
protected:
    void runCommand()
    {
        // Queues the expected dialogs before the command runs: for compaction one message that
        // must match exactly; for backup a folder prompt answered with a 备份 folder under the test
        // directory, then a success message passed to expect rather than expectExact.
        // dialogs.done() then checks that every queued dialog was used.
        const QString folder = dir.file(QStringLiteral("备份"));
        if (GetParam() == 3) {
            dialogs.expectExact(QStringLiteral("数据库压缩整理完毕！"));
        } else {
            // The folder is created first so the answer to the folder prompt names an existing
            // directory.
            QDir().mkpath(folder);
            dialogs.expectFolder(folder);
            dialogs.expect(QStringLiteral("数据库成功备份到目录:"));
        }
        main->DoIt(GetParam());
        EXPECT_TRUE(dialogs.done());
        if (GetParam() == 4) {
            // The backup is checked by its exact file name inside the chosen folder.
            EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/20260115试剂管理备份MarloSJGL.dat")));
        }
    }

    static QList<QStringList> cells(const FlexGrid *grid)
    {
        // Every cell is copied, the header row too since r starts at 0, so the before and after
        // comparisons cover the whole grid.
        QList<QStringList> rows;
        for (int r = 0; r < grid->Rows(); ++r) {
            QStringList row;
            for (int c = 0; c < grid->Cols(); ++c)
                row.append(grid->TextMatrix(r, c));
            rows.append(row);
        }
        return rows;
    }

    static QStringList texts(const FrmProductIn *w)
    {
        // The texts of all combo fields plus the unit line, the visible state of the line being
        // typed.
        QStringList out;
        for (const QComboBox *f : w->CmbField)
            out.append(f->currentText());
        out.append(w->TxtDW->text());
        return out;
    }

    // Moving the focus away lets a field complete its short text: "bj" typed into field 1 reads
    // 北京医药 once field 2 takes the focus.
    static void leaveFor(QWidget *next) { next->setFocus(); }
};

TEST_P(MaintenanceKeepsWindowsTest, AHalfTypedReceiptLineStaysAndIsSavedAfterwards)
{
    // A line stored beforehand gives the grids content to compare; its 4.5 and 2 make the 9.00 in
    // the total checked at the end.
    storeLine(1, 20260115001, 3, 4.5, 2);
    main->DoIt(7);
    // QPointer turns null if the window is deleted, so a window closed by the command shows as
    // null instead of a dangling pointer.
    QPointer<FrmProductIn> in = child<FrmProductIn>(QStringLiteral("FrmProductIn"));
    ASSERT_NE(in, nullptr);
    typeInto(in->CmbField[1], QStringLiteral("bj"));
    leaveFor(in->CmbField[2]);
    typeInto(in->CmbField[2], QStringLiteral("FP-07"));
    typeInto(in->CmbField[3], QStringLiteral("xj"));
    leaveFor(in->CmbField[4]);
    typeInto(in->CmbField[4], QStringLiteral("B9"));
    const QStringList typed = texts(in);
    // The short texts "bj" and "xj" were completed when the focus left their fields; fields 2 and
    // 4 keep what was typed.
    ASSERT_EQ(typed.mid(1, 4), (QStringList{QStringLiteral("北京医药"), QStringLiteral("FP-07"),
                                            QStringLiteral("血清样本"), QStringLiteral("B9")}));
    const auto lines = cells(in->GridIn);
    const auto tips = cells(in->GridTip);

    runCommand();

    // The window must outlive the reconnection, be the one the main window still lists, and keep
    // everything captured before.
    ASSERT_FALSE(in.isNull());
    EXPECT_EQ(child<FrmProductIn>(QStringLiteral("FrmProductIn")), in.data());
    EXPECT_EQ(texts(in), typed);
    EXPECT_EQ(cells(in->GridIn), lines);
    EXPECT_EQ(cells(in->GridTip), tips);
    EXPECT_EQ(focused(), QStringLiteral("CmbField_4"));

    typeInto(in->CmbField[5], QStringLiteral("3"));
    typeInto(in->CmbField[6], QStringLiteral("2.5"));
    typeInto(in->CmbField[7], QStringLiteral("一号"));
    // Leaving field 7 for the save button completes "一号" to 一号冰箱, the place checked in the stored
    // row.
    leaveFor(in->CmdSave);
    in->CmdSave->click();
    const dao::Result r = db().select(QStringLiteral(
        "SELECT 单号, 发票号, 试剂ID, 批号, 数量, 单价, 供应商ID, 存放地点 FROM shijibiandongdengji "
        "WHERE 批号='B9'"));
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0][0].toLongLong(), 20260115001);
    EXPECT_EQ(r[0].text(1), QStringLiteral("FP-07"));
    // The completed short texts are stored as reagent id 1 and supplier id 1.
    EXPECT_EQ(r[0][2].toInt(), 1);
    EXPECT_DOUBLE_EQ(r[0][4].toDouble(), 3);
    EXPECT_DOUBLE_EQ(r[0][5].toDouble(), 2.5);
    EXPECT_EQ(r[0][6].toInt(), 1);
    EXPECT_EQ(r[0].text(7), QStringLiteral("一号冰箱"));
    EXPECT_EQ(count(QStringLiteral("shijikucun")), 1);
    // Three grid rows are the header plus the earlier and the new line.
    EXPECT_EQ(in->GridIn->Rows(), 3);
    // The earlier line's 9.00 plus the new line's 3 × 2.5 = 7.50 gives 16.50 over 2 records.
    EXPECT_EQ(in->LabTip->text(), QStringLiteral("共 2 条记录，金额：16.50"));
}

TEST_P(MaintenanceKeepsWindowsTest, AnEditedOrderStaysAndIsSavedAfterwards)
{
    // A past receipt line gives the reagent a history, so the order window has a line to propose.
    storeLine(2, 20260110001, 1, 10, 1, QDate(2026, 1, 5));
    // Command 10 opens the order window.
    main->DoIt(10);
    QPointer<FrmProductPO> po = child<FrmProductPO>(QStringLiteral("FrmProductPO"));
    ASSERT_NE(po, nullptr);
    // The supplier list fills after the window opens; the test waits for it before building the
    // order.
    ASSERT_TRUE(QTest::qWaitFor([&] { return po->CmbGYS[1]->count() > 0; }));
    // CmdIndent[0] fills the order grid, which needs at least a header and one line.
    QTest::mouseClick(po->CmdIndent[0], Qt::LeftButton);
    FlexGrid *grid = po->GridIndent;
    ASSERT_GE(grid->Rows(), 2);
    // Model row 0 is grid row 1 under the header; clicking its column 5, the quantity, opens the
    // TxtEdit editor over the cell.
    const QRect quantity = grid->visualRect(grid->model()->index(0, 5));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, quantity.center());
    ASSERT_TRUE(po->TxtEdit->isVisible());
    po->TxtEdit->selectAll();
    QTest::keyClicks(po->TxtEdit, QStringLiteral("7"));
    // Return writes the editor's text into the cell, as the next check shows.
    QTest::keyClick(po->TxtEdit, Qt::Key_Return);
    ASSERT_EQ(grid->TextMatrix(1, 5), QStringLiteral("7"));
    const auto edited = cells(grid);
    const QString tip = po->LabTip->text();
    const QString editor = po->TxtEdit->text();

    runCommand();

    ASSERT_FALSE(po.isNull());
    EXPECT_EQ(child<FrmProductPO>(QStringLiteral("FrmProductPO")), po.data());
    EXPECT_EQ(cells(grid), edited);
    EXPECT_EQ(po->LabTip->text(), tip);
    // The cell editor stays open with its text through the reconnection.
    EXPECT_TRUE(po->TxtEdit->isVisible());
    EXPECT_EQ(po->TxtEdit->text(), editor);

    // The success message is queued before CmdIndent[4] saves the order.
    dialogs.expectExact(QStringLiteral("订单保存成功！"));
    QTest::mouseClick(po->CmdIndent[4], Qt::LeftButton);
    const dao::Result r = db().select(QStringLiteral("SELECT 品名, 数量, 单价, 金额 FROM dingdanmingxi"));
    // One stored detail row for each data row of the grid, the header row excluded.
    ASSERT_EQ(r.size(), grid->Rows() - 1);
    EXPECT_EQ(r[0].text(0), grid->TextMatrix(1, 1));
    EXPECT_EQ(r[0].text(1), QStringLiteral("7"));
    // The stored amount is the one in grid column 8.
    EXPECT_EQ(r[0].text(3), grid->TextMatrix(1, 8));
    EXPECT_EQ(count(QStringLiteral("dingdanjiben")), 1);
}

// The restore closes the windows before it asks anything, even when it then refuses.
class RestoreClosesWindowsTest : public MainWindowFixture {};

TEST_F(RestoreClosesWindowsTest, EvenBeforeItRefusesAUserWhoIsNotASuperUser)
{
    main->DoIt(7);
    QPointer<QWidget> in = main->loadedWindow(QStringLiteral("FrmProductIn"));
    ASSERT_NE(in, nullptr);
    // Clearing SuperUser makes the restore refuse, with the queued message.
    ModBase::SuperUser = false;
    dialogs.expectExact(QStringLiteral("您不是超级用户，无此权限！"));
    main->DoIt(5);
    // The main window drops the receipt window from its lookup at once; the widget itself goes
    // with the deferred delete run next.
    EXPECT_EQ(main->loadedWindow(QStringLiteral("FrmProductIn")), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(in.isNull());
}

INSTANTIATE_TEST_SUITE_P(CompactionAndBackup, MaintenanceKeepsWindowsTest, ::testing::Values(3, 4),
                         [](const ::testing::TestParamInfo<int> &info) {
                             // Names the two instances by command instead of by parameter value.
                             return info.param == 3 ? std::string("Compaction") : std::string("Backup");
                         });

} // namespace
