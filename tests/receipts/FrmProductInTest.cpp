/*
 * Tests of FrmProductIn, the receipt entry window. Fields 0 to 7 are document number, supplier,
 * invoice, reagent, batch, quantity, price and place; DTPrq[0] is the entry date and DTPrq[1] the
 * expiry. Typing into the supplier, reagent or place field lists matches in GridTip, and leaving
 * the field takes one. CmdSave checks the fields in screen order, then stores a register line and
 * its lot. GridIn and LabTip then show the open document's lines and total. The fixture fixes
 * today as 2026-01-15.
 */
#include "DateMessages.h"
#include "DateParts.h"
#include "DocumentWindowFixture.h"
#include "ReceiptLineFields.h"
#include "ReceiptsFixture.h"
#include "TypingKeeper.h"

#include "receipts/FrmProductIn.h"
#include "shell/ModDataGrid.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

using platform::Answer;

class FrmProductInTest : public DocumentWindowFixture<FrmProductIn, ReceiptsFixture> {
protected:
    // Moves on to the next field, as Tab or Enter does.
    void leave(int i)
    {
        // Focusing the field first makes the move away from it run its leave handling. Field 7 is
        // the last field, so the save button comes next.
        field(i)->setFocus();
        QWidget *next = i == 7 ? static_cast<QWidget *>(w->CmdSave) : field(i + 1);
        next->setFocus();
    }
    void key(int i, Qt::Key k) { QTest::keyClick(field(i), k); }

    QStringList listed(int col = 2) const
    {
        QStringList names;
        // GridTip's row 0 is its header; column 2 holds the names.
        for (int r = 1; r < w->GridTip->Rows(); ++r)
            names << w->GridTip->TextMatrix(r, col);
        return names;
    }

    // A supplier and a reagent found by their codes and a batch typed: the expiry comes next.
    void typeUpToTheExpiry()
    {
        type(1, QStringLiteral("bj"));
        leave(1);
        type(3, QStringLiteral("xj"));
        leave(3);
        type(4, QStringLiteral("B1"));
    }
};

TEST_F(FrmProductInTest, OpensOnTheLatestDocumentOfToday)
{
    open();
    // With no stored line the number is today's date followed by 001.
    EXPECT_EQ(text(0), QStringLiteral("20260115001"));
    EXPECT_EQ(text(1), QString());
    EXPECT_EQ(text(2), QStringLiteral("20260115"));
    EXPECT_EQ(text(7), QString());
    EXPECT_EQ(w->DTPrq[0]->date(), QDate(2026, 1, 15));
    EXPECT_EQ(w->DTPrq[1]->date(), QDate(2026, 7, 14));
    EXPECT_EQ(w->LabTip->text(), QStringLiteral("共 0 条记录，金额：0.00"));

    storeLine(1, 20260115001);
    storeLine(1, 20260115003, 1, 10.5, 2);
    storeLine(1, 20260115003, 3, 1234.25, 2);
    open();
    // The latest of today's documents is shown, with its supplier and place.
    EXPECT_EQ(text(0), QStringLiteral("20260115003"));
    EXPECT_EQ(text(1), QStringLiteral("上海科技"));
    EXPECT_EQ(ModBase::PickGYSID, 2);
    EXPECT_EQ(text(7), QStringLiteral("一号冰箱"));
    ASSERT_EQ(w->GridIn->Rows(), 3);
    EXPECT_EQ(w->GridIn->TextMatrix(1, 3), QStringLiteral("谷丙转氨酶")); // the last entered first
    // 2 × 1234.25 = 2,468.50; with 2 × 10.5 the document totals 2,489.50.
    EXPECT_EQ(w->GridIn->TextMatrix(1, 11), QStringLiteral("2,468.50"));
    EXPECT_EQ(w->LabTip->text(), QStringLiteral("共 2 条记录，金额：2,489.50"));
    EXPECT_FALSE(w->CmdChData->isEnabled());

    w->CmdNewDH->click();
    // A new document takes the next number after the latest, 003 → 004.
    EXPECT_EQ(text(0), QStringLiteral("20260115004"));
    EXPECT_EQ(w->LabTip->text(), QStringLiteral("共 0 条记录，金额：0.00"));
    EXPECT_EQ(focused(), QStringLiteral("CmbField_0"));
}

TEST_F(FrmProductInTest, TypedTextListsTheMatches)
{
    struct Case {
        int field;
        const char *typed;
        QStringList names;
    };
    // Matches come by code letters, name characters or barcode; a quote matches as text. The
    // barcode 12345 and a % find nothing.
    const Case cases[] = {
        {1, "b", {QStringLiteral("北京医药"), QStringLiteral("奥'布")}},
        {1, "'", {QStringLiteral("奥'布")}},
        {1, "北", {QStringLiteral("北京医药")}},
        {3, "xj", {QStringLiteral("血清样本")}},
        {3, "血", {QStringLiteral("血清样本")}},
        {3, "试", {QStringLiteral("试剂1234")}},
        {3, "1234", {QStringLiteral("试剂1234")}},
        {3, "99999", {QStringLiteral("试剂1234")}},
        {3, "6901234567890", {QStringLiteral("血清样本")}},
        {3, "12345", {}}, // the barcode of a disabled reagent
        {3, "%", {}},
        {7, "bx", {QStringLiteral("二号冰箱"), QStringLiteral("一号冰箱")}},
    };
    open();
    for (const Case &c : cases) {
        type(c.field, QString::fromUtf8(c.typed));
        EXPECT_EQ(listed(), c.names) << c.typed;
        // The first match is current; with no match the current row is the header.
        EXPECT_EQ(w->GridTip->Row(), c.names.isEmpty() ? 0 : 1) << c.typed;
    }

    // A single blank lists every record and leaves the field empty; emptying the field
    // again leaves the list as it was.
    type(1, QStringLiteral(" "));
    // A single blank lists every record and clears the field; the Tag names what the list holds.
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("北京医药"), QStringLiteral("奥'布"), QStringLiteral("上海科技")}));
    EXPECT_EQ(text(1), QString());
    EXPECT_EQ(w->GridTip->Tag(), QStringLiteral("Supplier"));
    type(3, QStringLiteral(" "));
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("试剂1234"), QStringLiteral("谷丙转氨酶"), QStringLiteral("血清样本")}));
    type(3, QStringLiteral("x"));
    // Emptying the field by Backspace keeps the list from "x".
    key(3, Qt::Key_Backspace);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("血清样本")});
}

TEST_F(FrmProductInTest, ArrowsMoveWithinTheListAndLeavingTakes)
{
    storeLine(1, 20260110001, 1, 8.5);
    open();
    type(3, QStringLiteral(" "));
    ASSERT_EQ(w->GridTip->Rows(), 4);
    // Up from the first row stays on row 1, and three Downs stop on the last row, 3. The selection
    // spans the whole row.
    key(3, Qt::Key_Up);
    EXPECT_EQ(w->GridTip->Row(), 1);
    for (int i = 0; i < 3; ++i)
        key(3, Qt::Key_Down);
    EXPECT_EQ(w->GridTip->Row(), 3);
    EXPECT_EQ(w->GridTip->ColSel(), w->GridTip->Cols() - 1);
    // The field stays empty until it is left; leaving takes the current row.
    EXPECT_EQ(text(3), QString());

    leave(3);
    EXPECT_EQ(text(3), QStringLiteral("血清样本"));
    EXPECT_EQ(ModBase::CurSJID, 1);
    EXPECT_EQ(w->TxtDW->text(), QStringLiteral("盒"));
    // The price is the one this reagent was last received at, 8.5.
    EXPECT_EQ(text(6), QStringLiteral("8.5"));

    // A reagent never received leaves the price empty; typing empties price and unit.
    type(3, QStringLiteral("gbz"));
    // Typing clears the price and the unit.
    EXPECT_EQ(text(6), QString());
    EXPECT_EQ(w->TxtDW->text(), QString());
    leave(3);
    EXPECT_EQ(ModBase::CurSJID, 3);
    EXPECT_EQ(text(6), QString());

    // A press on the list takes the pressed record and moves on.
    type(1, QStringLiteral("b"));
    // Model row 1 is grid row 2, the second match; taking it moves focus on to the invoice field.
    const QRect second = w->GridTip->visualRect(w->GridTip->model()->index(1, 2));
    QTest::mouseClick(w->GridTip->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(text(1), QStringLiteral("奥'布"));
    EXPECT_EQ(ModBase::PickGYSID, 3);
    EXPECT_EQ(focused(), QStringLiteral("CmbField_2"));
}

TEST_F(FrmProductInTest, WhatANameNoRecordMatchesBecomes)
{
    open();
    dialogs.expectExact(QStringLiteral("添加新的供应商“新供应商”，到供应商列表？"), Answer::Yes);
    type(1, QStringLiteral("新供应商"));
    leave(1);
    // The new supplier makes a fourth record; its code, XGYS, is stored with it.
    EXPECT_EQ(count(QStringLiteral("gongyingshang")), 4);
    const dao::Result added =
        db().select(QStringLiteral("SELECT 供应商ID, 拼音码 FROM gongyingshang WHERE 供应商='新供应商'"));
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added[0].text(1), QStringLiteral("XGYS"));
    EXPECT_EQ(ModBase::PickGYSID, added[0][0].toInt());
    EXPECT_EQ(text(1), QStringLiteral("新供应商"));
    // Leaving again takes the new record instead of asking once more.
    leave(1);
    EXPECT_EQ(count(QStringLiteral("gongyingshang")), 4);
    EXPECT_EQ(ModBase::PickGYSID, added[0][0].toInt());

    dialogs.expectExact(QStringLiteral("添加新的供应商“无此公司”，到供应商列表？"), Answer::No);
    type(1, QStringLiteral("无此公司"));
    leave(1);
    // Refusing to add the supplier empties the field.
    EXPECT_EQ(text(1), QString());
    EXPECT_EQ(count(QStringLiteral("gongyingshang")), 4);

    type(3, QStringLiteral("不存在"));
    leave(3);
    // An unknown reagent name is cleared without a question, while the place keeps free text.
    EXPECT_EQ(text(3), QString());

    type(7, QStringLiteral("三号柜"));
    leave(7);
    EXPECT_EQ(text(7), QStringLiteral("三号柜"));
    EXPECT_TRUE(dialogs.done());
}

TEST_F(FrmProductInTest, RecentSuppliersAreThoseOfTheLastHalfYear)
{
    open();
    w->CmbCYGYS->click();
    EXPECT_EQ(listed(), QStringList());
    EXPECT_EQ(text(1), QString());

    // Suppliers 1 and 2 have lines within half a year of 15 January; supplier 3's line of June
    // 2025 is older and is not listed.
    storeLine(1, 20260110001, 1, 1, 2, QDate(2026, 1, 10));
    storeLine(1, 20250601001, 1, 1, 3, QDate(2025, 6, 1));
    storeLine(1, 20260112001, 1, 1, 1, QDate(2026, 1, 12));
    storeLine(1, 20251201001, 1, 1, 2, QDate(2025, 12, 1));
    w->CmbCYGYS->click();
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("北京医药"), QStringLiteral("上海科技")}));
    // The first listed supplier is taken into the field.
    EXPECT_EQ(text(1), QStringLiteral("北京医药"));
    EXPECT_EQ(ModBase::PickGYSID, 1);
    EXPECT_EQ(focused(), QStringLiteral("CmbField_1"));
}

TEST_F(FrmProductInTest, ChecksRunInScreenOrder)
{
    struct Check {
        int field;
        const char *value;
        const char *message;
        int focus;
        // With `after` set the test checks the field's text after the message; null leaves it
        // unchecked.
        const char *after; // the field's text afterwards; null: as set
    };
    const Check checks[] = {
        {0, "", "入库单号不能为空！", 0, nullptr},
        {1, " ", "供应商不能为空！\n\n请输入代码检索供应商，或点击右侧选择按钮选定", 1, "奥'布"},
        {2, "", "发票号不能为空！\n\n发票号可以是任意字符", 2, nullptr},
        {3, "", "试剂名称不能为空！\n\n请输入代码检索，或点击右侧选择按钮选定", 3, "谷丙转氨酶"},
        {4, "", "批号不能为空！", 4, nullptr},
        {5, "", "数量不能为空！", 5, nullptr},
        {5, "5kg", "请输入阿拉伯数字！", 5, ""},
        {5, "0", "入库数量必须大于零！", 5, ""},
        {5, "-3", "入库数量必须大于零！", 5, ""},
        {5, "0.004", "入库数量必须大于零！", 5, ""},
        {6, "", "单价不能为空！", 6, nullptr},
        {6, "十元", "请输入阿拉伯数字！", 6, ""},
    };
    open();
    for (const Check &c : checks) {
        // Each check starts from a line that passes every check and spoils one field.
        fillReceiptLine(w);
        field(c.field)->setEditText(QString::fromUtf8(c.value));
        dialogs.expectExact(QString::fromUtf8(c.message));
        w->CmdSave->click();
        EXPECT_TRUE(dialogs.done()) << c.message;
        EXPECT_EQ(focused(), QStringLiteral("CmbField_%1").arg(c.field)) << c.message;
        if (c.after) {
            EXPECT_EQ(text(c.field), QString::fromUtf8(c.after)) << c.message;
        }
        if (c.field == 6) {
            // By the price check the quantity has already been rewritten in two-decimal form.
            EXPECT_EQ(text(5), QStringLiteral("5.00"));
        }
    }

    const QString question =
        QStringLiteral("检测到不标准的入库单号！\n\n标准入库单号是4位年＋2位月＋2位日＋3位编号，共11位，修改？");
    fillReceiptLine(w);
    field(0)->setEditText(QStringLiteral("2026011501"));
    // Answering Yes sends the keeper back to the number and stores nothing; No stores the
    // ten-digit number as typed.
    dialogs.expectExact(question, Answer::Yes);
    w->CmdSave->click();
    EXPECT_EQ(focused(), QStringLiteral("CmbField_0"));
    EXPECT_EQ(count(QStringLiteral("shijibiandongdengji")), 0);

    dialogs.expectExact(question, Answer::No);
    w->CmdSave->click();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT 单号 FROM shijibiandongdengji")).toLongLong(), 2026011501);
    EXPECT_EQ(text(6), QString());
    EXPECT_TRUE(dialogs.done());
}

TEST_F(FrmProductInTest, SavedLinesJoinTheDocument)
{
    open();
    type(1, QStringLiteral("bj"));
    leave(1);
    type(2, QStringLiteral("FP-01"));
    type(3, QStringLiteral("xj"));
    leave(3);
    type(4, QStringLiteral("B1"));
    // The thousands separator is accepted; 1234.5 × 2 = 2,469.00.
    type(5, QStringLiteral("1,234.50"));
    type(6, QStringLiteral("2"));
    type(7, QStringLiteral("一号"));
    // Leaving the place field with "一号" takes the matching 一号冰箱.
    leave(7);
    w->CmdSave->click();

    ASSERT_EQ(count(QStringLiteral("shijibiandongdengji")), 1);
    const dao::Result r = db().select(QStringLiteral(
        "SELECT 登记ID, 单号, 发票号, 试剂ID, 批号, 数量, 单价, 供应商ID, 操作者ID, 存放地点 FROM shijibiandongdengji"));
    EXPECT_EQ(r[0][1].toLongLong(), 20260115001);
    EXPECT_EQ(r[0].text(2), QStringLiteral("FP-01"));
    EXPECT_EQ(r[0][3].toInt(), 1);
    EXPECT_EQ(r[0].text(4), QStringLiteral("B1"));
    EXPECT_DOUBLE_EQ(r[0][5].toDouble(), 1234.5);
    EXPECT_DOUBLE_EQ(r[0][6].toDouble(), 2);
    EXPECT_EQ(r[0][7].toInt(), 1);
    EXPECT_EQ(r[0][8].toInt(), 1);
    EXPECT_EQ(r[0].text(9), QStringLiteral("一号冰箱"));
    // The lot's 入库ID holds the line's 登记ID as text.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT 入库ID FROM shijikucun")).toString(), r[0].text(0));

    EXPECT_EQ(w->LabTip->text(), QStringLiteral("共 1 条记录，金额：2,469.00"));
    EXPECT_EQ(w->GridIn->TextMatrix(1, 11), QStringLiteral("2,469.00"));
    // After a save the reagent, quantity, price and unit are cleared; the supplier and batch stay
    // for the next line.
    EXPECT_EQ(text(3), QString());
    EXPECT_EQ(text(5), QString());
    EXPECT_EQ(text(6), QString());
    EXPECT_EQ(w->TxtDW->text(), QString());
    EXPECT_EQ(text(4), QStringLiteral("B1"));
    EXPECT_EQ(text(1), QStringLiteral("北京医药"));
    EXPECT_EQ(focused(), QStringLiteral("CmbField_3"));

    type(3, QStringLiteral("1234"));
    leave(3);
    type(5, QStringLiteral("3"));
    type(6, QStringLiteral("0"));
    w->CmdSave->click();
    // A line at price 0 adds a record but no amount, and the newest line is listed first.
    EXPECT_EQ(w->LabTip->text(), QStringLiteral("共 2 条记录，金额：2,469.00"));
    EXPECT_EQ(w->GridIn->TextMatrix(1, 3), QStringLiteral("试剂1234"));

    w->CmdNewDH->click();
    type(3, QStringLiteral("xj"));
    leave(3);
    type(5, QStringLiteral("1"));
    type(6, QStringLiteral("7.5"));
    w->CmdSave->click();
    // The new document is number 002, and the label counts only its own line.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT MAX(单号) FROM shijibiandongdengji")).toLongLong(), 20260115002);
    EXPECT_EQ(w->LabTip->text(), QStringLiteral("共 1 条记录，金额：7.50"));
    EXPECT_EQ(count(QStringLiteral("shijikucun")), 3);
}

TEST_F(FrmProductInTest, PrintHandsOverTheDocument)
{
    open();
    // With no lines nothing is handed over and PrintKind stays empty.
    EXPECT_FALSE(w->PrintHandOff());
    EXPECT_TRUE(ModBase::PrintKind.isEmpty());

    storeLine(1, 20260115001, 1, 10.5);
    storeLine(1, 20260115001, 3, 2);
    open();
    ASSERT_TRUE(w->PrintHandOff());
    EXPECT_EQ(ModBase::PrintTitle, QStringLiteral("单号“20260115001”试剂入库报表"));
    EXPECT_EQ(ModBase::PrintKind, QStringLiteral("RegIn"));
    EXPECT_EQ(ModBase::PrintGrid.header,
              (QStringList{QStringLiteral("登记ID"), QStringLiteral("登记日期"), QStringLiteral("品名"),
                           QStringLiteral("规格"), QStringLiteral("批号"), QStringLiteral("厂商"),
                           QStringLiteral("数量"), QStringLiteral("单位"), QStringLiteral("单价"),
                           QStringLiteral("金额")}));
    ASSERT_EQ(ModBase::PrintGrid.rowCount(), 2);
    EXPECT_EQ(ModBase::PrintGrid.rows.at(0).size(), 10);
    EXPECT_EQ(ModBase::PrintGrid.text(0, 2), QStringLiteral("谷丙转氨酶"));
    // Row 1 is reagent 1's line, 2 × 10.5 = 21.00. The total of 25.00 is kept as 250000 units, ten
    // thousand to one.
    EXPECT_EQ(ModBase::PrintGrid.text(1, 9), QStringLiteral("21.00"));
    EXPECT_EQ(ModBase::PrintTotal.units, 250000);
}

TEST_F(FrmProductInTest, ADocumentPastTheMoneyRangeShowsItsLinesAndRefusesToPrint)
{
    // Two lines of 500,000,000,000,000.00 each: their total passes the money range.
    storeLine(1, 20260115001, 1, 250000000000000);
    storeLine(1, 20260115001, 3, 250000000000000);
    dialogs.expect(QStringLiteral("溢出"));
    open();
    EXPECT_TRUE(dialogs.done());
    // On overflow both lines are still listed with the header, and only the total shows 溢出.
    EXPECT_EQ(w->GridIn->Rows(), 3);
    EXPECT_EQ(w->LabTip->text(), QStringLiteral("共 2 条记录，金额：溢出"));
    QLabel status;
    ModBase::SetStatusPanel(&status);
    dialogs.expect(QStringLiteral("溢出"));
    // Printing is refused with the same message, and the status panel returns to 待命.
    w->CmdPrint->click(); // no preview of an empty or an earlier report
    EXPECT_TRUE(dialogs.done());
    EXPECT_EQ(status.text(), QStringLiteral("待命"));
    ModBase::SetStatusPanel(nullptr);

    // Back within the range, the document prints whole.
    db().exec(QStringLiteral("DELETE FROM shijibiandongdengji WHERE 试剂ID=3"));
    // `ShowLastIn` reloads the document from the database after the delete.
    w->ShowLastIn();
    EXPECT_EQ(w->LabTip->text(), QStringLiteral("共 1 条记录，金额：500,000,000,000,000.00"));
    dialogs.expectDialog(QStringLiteral("FrmPrint"), [](QDialog *) { return int(QDialog::Rejected); });
    w->CmdPrint->click();
    EXPECT_TRUE(dialogs.done());
    ASSERT_EQ(ModBase::PrintGrid.rowCount(), 1);
    EXPECT_EQ(ModBase::PrintGrid.text(0, 9), QStringLiteral("500,000,000,000,000.00"));
    EXPECT_EQ(ModBase::PrintTotal.toDouble(), 5e14);
}

TEST_F(FrmProductInTest, PrintOpensThePreviewOfTheDocument)
{
    open();
    // With no lines no dialog is scripted, so nothing may open.
    w->CmdPrint->click(); // no line: nothing opens

    storeLine(1, 20260115001, 1, 10.5);
    open();
    QLabel status;
    ModBase::SetStatusPanel(&status);
    dialogs.expectDialog(QStringLiteral("FrmPrint"), [&status](QDialog *d) {
        EXPECT_EQ(d->findChild<QComboBox *>(QStringLiteral("CombPage"))->count(), 1);
        // While the preview is up, the status shows the waiting text; afterwards it is 待命 with no
        // override cursor left.
        EXPECT_EQ(status.text(), QStringLiteral("正在准备打印输出，请等待..."));
        return QDialog::Rejected;
    });
    w->CmdPrint->click();
    EXPECT_EQ(status.text(), QStringLiteral("待命"));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ModBase::SetStatusPanel(nullptr);
    EXPECT_EQ(ModBase::PageCount, 1);
    EXPECT_EQ(ModBase::PrintColCount, 9);
}

TEST_F(FrmProductInTest, AnEntryDateOfAnotherYearIsQuestioned)
{
    open();
    // An entry date in another year is questioned when focus leaves the date.
    w->DTPrq[0]->setDate(QDate(2025, 12, 30));
    w->DTPrq[0]->setFocus();
    dialogs.expectExact(yearQuestion(), Answer::Ok);
    field(0)->setFocus();
    // Ok keeps focus on the date.
    EXPECT_EQ(focused(), QStringLiteral("DTPrq_0"));
    dialogs.expectExact(yearQuestion(), Answer::Cancel);
    field(0)->setFocus();
    // Cancel lets focus move on and keeps the date.
    EXPECT_EQ(focused(), QStringLiteral("CmbField_0"));
    EXPECT_EQ(w->DTPrq[0]->date(), QDate(2025, 12, 30));
    EXPECT_TRUE(dialogs.done());
}

// A way into the expiry date, the keys typed there and the date then stored.
struct ExpiryCase {
    // The route into the expiry, the keys typed there and the ISO date expected in both tables.
    const char *route;
    const char *keys;
    const char *stored;
};

class FrmProductInExpiryTest : public FrmProductInTest, public ::testing::WithParamInterface<ExpiryCase> {
protected:
    void enterExpiry(const QString &route)
    {
        QWidget *batch = field(4)->lineEdit();
        // Tab from the batch reaches the expiry; Home or End then moves within it.
        if (route == u"Tab" || route == u"Home" || route == u"End") {
            QTest::keyClick(batch, Qt::Key_Tab);
            if (route != u"Tab")
                QTest::keyClick(w->DTPrq[1], route == u"Home" ? Qt::Key_Home : Qt::Key_End);
        } else if (route == u"ShiftTab") {
            field(5)->setFocus();
            QTest::keyClick(field(5)->lineEdit(), Qt::Key_Tab, Qt::ShiftModifier);
        } else if (route == u"Enter") {
            QTest::keyClick(batch, Qt::Key_Return);
        } else {
            // Any other route clicks one section of the date.
            clickDatePart(w->DTPrq[1], route == u"ClickYear"    ? QDateTimeEdit::YearSection
                                       : route == u"ClickMonth" ? QDateTimeEdit::MonthSection
                                                                : QDateTimeEdit::DaySection);
        }
    }
};

TEST_P(FrmProductInExpiryTest, TheExpiryTypedIsStoredWithTheLineAndItsLot)
{
    const ExpiryCase &c = GetParam();
    open();
    typeUpToTheExpiry();
    enterExpiry(QString::fromLatin1(c.route));
    ASSERT_EQ(focused(), QStringLiteral("DTPrq_1"));
    QTest::keyClicks(w->DTPrq[1], QString::fromLatin1(c.keys));
    QTest::keyClick(w->DTPrq[1], Qt::Key_Return);
    // Return in the expiry moves on to the quantity field.
    ASSERT_EQ(focused(), QStringLiteral("CmbField_5"));
    type(5, QStringLiteral("2"));
    type(6, QStringLiteral("3"));
    w->CmdSave->click();

    ASSERT_EQ(count(QStringLiteral("shijibiandongdengji")), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT 有效期 FROM shijibiandongdengji")).toString(),
              QString::fromLatin1(c.stored));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT 有效期 FROM shijikucun")).toString(), QString::fromLatin1(c.stored));
}

// The expiry shows 2026-07-14 when the window opens.
INSTANTIATE_TEST_SUITE_P(EveryRoute, FrmProductInExpiryTest,
                         ::testing::Values(ExpiryCase{"Tab", "2027-05-20", "2027-05-20"},
                                           ExpiryCase{"Tab", "28.3.7", "2028-03-07"},
                                           ExpiryCase{"ShiftTab", "2027-05-20", "2027-05-20"},
                                           ExpiryCase{"Enter", "2027/5/2", "2027-05-02"},
                                           ExpiryCase{"ClickYear", "2027.05.20", "2027-05-20"},
                                           ExpiryCase{"ClickMonth", "2027-05-21", "2027-05-21"},
                                           ExpiryCase{"ClickMonth", "12", "2026-12-14"},
                                           ExpiryCase{"ClickDay", "20270520", "2027-05-20"},
                                           ExpiryCase{"Home", "2028-01-15", "2028-01-15"},
                                           ExpiryCase{"End", "27-5-20", "2027-05-20"}),
                         [](const ::testing::TestParamInfo<ExpiryCase> &info) {
                             // Adding the index keeps the names of cases with the same route
                             // unique.
                             return std::string(info.param.route) + "_" + std::to_string(info.index);
                         });

TEST_F(FrmProductInTest, AnExpiryTypedWithSpacesAtAKeepersPaceIsStoredWithoutABox)
{
    open();
    typeUpToTheExpiry();
    {
        TypingKeeper keeper;
        // TypingKeeper types at a person's pace. The tab moves from the batch into the expiry, the
        // blanks separate its parts and the newline ends it.
        keeper.type(QStringLiteral("\t2027 12 31\n"));
        EXPECT_TRUE(keeper.boxes().isEmpty()) << keeper.boxes().value(0).text.toStdString();
    }
    ASSERT_EQ(focused(), QStringLiteral("CmbField_5"));
    type(5, QStringLiteral("2"));
    type(6, QStringLiteral("3"));
    w->CmdSave->click();

    ASSERT_EQ(count(QStringLiteral("shijibiandongdengji")), 1);
    for (const char *table : {"shijibiandongdengji", "shijikucun"})
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT 有效期 FROM %1").arg(QLatin1String(table))).toString(),
                  QStringLiteral("2027-12-31"))
            << table;
}

TEST_F(FrmProductInTest, ADateThatDoesNotExistIsRefusedAsTypedAndNeverStored)
{
    const QString impossible[] = {QStringLiteral("2027-11-31"), QStringLiteral("2027-12-32"), QStringLiteral("2027 2 30"),
                                  QStringLiteral("27/2/29"), QStringLiteral("2027-13-01")};
    open();
    typeUpToTheExpiry();
    type(5, QStringLiteral("2"));
    type(6, QStringLiteral("3"));
    // Back to the expiry from the quantity, then on by Enter.
    field(5)->setFocus();
    // Shift+Tab from the quantity returns to the expiry.
    QTest::keyClick(field(5)->lineEdit(), Qt::Key_Tab, Qt::ShiftModifier);
    for (const QString &keys : impossible) {
        TypingKeeper keeper;
        keeper.type(keys + u'\n');
        ASSERT_EQ(keeper.boxes().size(), 1) << keys.toStdString();
        // Each impossible date gives exactly one box naming the typed text, and focus stays in the
        // expiry.
        EXPECT_EQ(keeper.boxes().at(0).text, noDateMessage(keys));
        EXPECT_EQ(focused(), QStringLiteral("DTPrq_1")) << keys.toStdString();
    }
    // A click on 入库(S) is refused the same, and presses nothing.
    QTest::keyClicks(w->DTPrq[1], impossible[0]);
    dialogs.expectExact(noDateMessage(impossible[0]));
    QTest::mouseClick(w->CmdSave, Qt::LeftButton);
    EXPECT_TRUE(dialogs.done());
    EXPECT_EQ(focused(), QStringLiteral("DTPrq_1"));
    // The refused date stops the save, so nothing is stored.
    EXPECT_EQ(count(QStringLiteral("shijibiandongdengji")), 0);

    // Typed over the refused keys, a real date is stored as typed.
    QTest::keyClicks(w->DTPrq[1], QStringLiteral("2027 11 30"));
    QTest::mouseClick(w->CmdSave, Qt::LeftButton);
    ASSERT_EQ(count(QStringLiteral("shijibiandongdengji")), 1);
    for (const char *table : {"shijibiandongdengji", "shijikucun"})
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT 有效期 FROM %1").arg(QLatin1String(table))).toString(),
                  QStringLiteral("2027-11-30"))
            << table;
}

TEST_F(FrmProductInTest, HalfADateLeftAfterAKeptYearIsRefusedBeforeTheYearQuestion)
{
    open();
    // F5 in the number field jumps to the entry date.
    QTest::keyClick(field(0)->lineEdit(), Qt::Key_F5);
    QTest::keyClicks(w->DTPrq[0], QStringLiteral("2027-12-31"));
    // Cancel keeps 2027-12-31 despite its year.
    dialogs.expectExact(yearQuestion(), Answer::Cancel);
    QTest::keyClick(w->DTPrq[0], Qt::Key_Return);
    ASSERT_TRUE(dialogs.done());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    ASSERT_EQ(focused(), QStringLiteral("DTPrq_0"));
    // Typed into the year, the month begun shows with the day kept; typed over the text
    // refused, the keys are the text.
    const struct {
        const char *keys;
        const char *shown;
    } cases[] = {{"2027-0", "2027-0-31"}, {"2026-11-31", "2026-11-31"}, {"2026-2-29", "2026-2-29"}};
    for (const auto &[keys, shown] : cases) {
        TypingKeeper keeper;
        keeper.type(QString::fromLatin1(keys) + u'\n');
        ASSERT_EQ(keeper.boxes().size(), 1) << keys;
        // "2027-0" shows as 2027-0-31: the month begun is shown with the kept day.
        EXPECT_EQ(keeper.boxes().at(0).text, noDateMessage(QLatin1String(shown)));
        EXPECT_EQ(focused(), QStringLiteral("DTPrq_0")) << keys;
        // A refused text leaves the kept date unchanged.
        EXPECT_EQ(w->DTPrq[0]->date(), QDate(2027, 12, 31)) << keys;
    }
    // The year question is of the date typed: this year's asks nothing.
    TypingKeeper keeper;
    // A date in the current year raises no question and is accepted, so focus leaves the date.
    keeper.type(QStringLiteral("2026-11-30\n"));
    EXPECT_TRUE(keeper.boxes().isEmpty()) << keeper.boxes().value(0).text.toStdString();
    EXPECT_EQ(w->DTPrq[0]->date(), QDate(2026, 11, 30));
    EXPECT_NE(focused(), QStringLiteral("DTPrq_0"));
}

TEST_F(FrmProductInTest, TheEntryDateTypedAfterF5OrTheYearQuestionIsStored)
{
    open();
    type(1, QStringLiteral("bj"));
    leave(1);
    // F5 works from the invoice field too.
    QTest::keyClick(field(2)->lineEdit(), Qt::Key_F5);
    ASSERT_EQ(focused(), QStringLiteral("DTPrq_0"));
    QTest::keyClicks(w->DTPrq[0], QStringLiteral("2025/12/9"));
    dialogs.expectExact(yearQuestion(), Answer::Ok);
    QTest::keyClick(w->DTPrq[0], Qt::Key_Return);
    // Ok sends focus back to the date for another try.
    ASSERT_EQ(focused(), QStringLiteral("DTPrq_0"));
    // Sent back, a two-digit year: still another year than today's, and kept on Cancel.
    QTest::keyClicks(w->DTPrq[0], QStringLiteral("27-5-20"));
    dialogs.expectExact(yearQuestion(), Answer::Cancel);
    QTest::keyClick(w->DTPrq[0], Qt::Key_Return);
    EXPECT_TRUE(dialogs.done());
    EXPECT_EQ(focused(), QStringLiteral("CmbField_0"));
    type(3, QStringLiteral("xj"));
    leave(3);
    type(4, QStringLiteral("B1"));
    type(5, QStringLiteral("2"));
    type(6, QStringLiteral("3"));
    w->CmdSave->click();
    // The entry date stored is the last one kept on Cancel, 2027-05-20, not the date typed first.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT 登记日期 FROM shijibiandongdengji")).toString(),
              QStringLiteral("2027-05-20"));
}

TEST_F(FrmProductInTest, TheCataloguesPickFillsTheLine)
{
    open();
    type(3, QStringLiteral("xj"));
    // A pick from the catalogue fills the reagent and unit and moves on to the batch. It also
    // clears GridTip's Tag.
    w->PickReagent(3, QStringLiteral("谷丙转氨酶"), QStringLiteral("瓶"));
    EXPECT_EQ(ModBase::CurSJID, 3);
    EXPECT_EQ(text(3), QStringLiteral("谷丙转氨酶"));
    EXPECT_EQ(w->TxtDW->text(), QStringLiteral("瓶"));
    EXPECT_EQ(focused(), QStringLiteral("CmbField_4"));
    EXPECT_EQ(w->GridTip->Tag(), QString());
}

} // namespace

TEST_F(FrmProductInTest, ReversedLinesLeaveTheDocument)
{
    StoreBuilder::Line line{.number = 20260115001, .reagent = 1, .quantity = 2, .price = 10, .supplier = 1, .user = 1};
    store.receipt(line);
    line.reagent = 3;
    const qint64 issued = store.receipt(line);
    // The lot of the second line keeps 1 of its 2, so it counts as partly issued; 入库ID is text and
    // is bound as a string.
    db().exec(QStringLiteral("UPDATE shijikucun SET 数量=1 WHERE 入库ID=?"), {QString::number(issued)});
    open();
    // The newest line is listed first, so row 1 is reagent 3 and row 2 is reagent 1.
    ASSERT_EQ(w->GridIn->Rows(), 3);
    const QRect cell = w->GridIn->visualRect(w->GridIn->model()->index(1, 3));
    QTest::mouseClick(w->GridIn->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(w->CmdChData->isEnabled());
    w->GridIn->setRowSel(1); // dragged upwards from row 2

    dialogs.expectExact(QStringLiteral("确定撤消1 ～ 2行入库记录？"), Answer::Yes);
    dialogs.expect(QStringLiteral("试剂“谷丙转氨酶”已经部分出库！"));
    w->CmdChData->click();
    EXPECT_TRUE(dialogs.done());
    // The partly issued line stays, and only its lot remains.
    ASSERT_EQ(w->GridIn->Rows(), 2);
    EXPECT_EQ(w->GridIn->TextMatrix(1, 3), QStringLiteral("谷丙转氨酶"));
    EXPECT_EQ(w->LabTip->text(), QStringLiteral("共 1 条记录，金额：20.00"));
    EXPECT_EQ(count(QStringLiteral("shijikucun")), 1);
    EXPECT_FALSE(w->CmdChData->isEnabled());
}

// A line reversed while another is being typed: the line typed is stored with the reagent
// its field took, not with the reversed line's.
TEST_F(FrmProductInTest, AReversalLeavesTheLineBeingTypedItsReagent)
{
    // The stored line is reagent 3; the line typed below takes reagent 1 through "xj".
    store.receipt({.number = 20260115001, .reagent = 3, .quantity = 2, .price = 10, .supplier = 1, .user = 1});
    open();
    type(1, QStringLiteral("bj"));
    leave(1);
    type(3, QStringLiteral("xj"));
    leave(3);
    type(4, QStringLiteral("B1"));
    type(5, QStringLiteral("2"));
    type(6, QStringLiteral("3"));
    // Model row 0 is grid row 1, the stored line.
    const QRect cell = w->GridIn->visualRect(w->GridIn->model()->index(0, 3));
    QTest::mouseClick(w->GridIn->viewport(), Qt::LeftButton, {}, cell.center());
    dialogs.expectExact(QStringLiteral("确定撤消第1行入库记录？"), Answer::Yes);
    w->CmdChData->click();
    EXPECT_TRUE(dialogs.done());
    ASSERT_EQ(count(QStringLiteral("shijibiandongdengji")), 0);

    w->CmdSave->click();
    // The reversed line's reagent does not replace the reagent taken for the typed line.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT 试剂ID FROM shijibiandongdengji")).toInt(), 1);
    EXPECT_EQ(w->GridIn->TextMatrix(1, 3), QStringLiteral("血清样本"));
}
