#include "OrderFixture.h"
#include "receipts/FrmProductPO.h"
#include "receipts/FrmProductPOAdd.h"
#include "widgets/FlexGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

using platform::Answer;

namespace {

const QString kSaved = QStringLiteral("订单保存成功！");

// A store of four active reagents and a disabled one: 葡萄糖 needs 11 (the issue history
// of the last 60 days), 尿酸 was never moved and has no stock, 乙肝 and 肌酐 have stock.
class FrmProductPOTest : public OrderFixture {
protected:
    void SetUp() override
    {
        OrderFixture::SetUp();
        const qint32 maker = store.maker(QStringLiteral("迈瑞"));
        supplierA = store.supplier(QStringLiteral("甲公司"));
        supplierB = store.supplier(QStringLiteral("乙公司"));
        const qint32 glucose = reagent(QStringLiteral("葡萄糖"), QStringLiteral("PTT"), QStringLiteral("生化"), maker);
        movement(1, glucose, 90, 30, 2.5, supplierA);
        movement(2, glucose, 60, 10, 2.0);
        movement(2, glucose, 30, 20, 2.5);
        lot(glucose, 4);
        reagent(QStringLiteral("尿酸"), QStringLiteral("NS"), QStringLiteral("急诊生化"), maker);
        lot(reagent(QStringLiteral("乙肝"), QStringLiteral("YG"), QStringLiteral("免疫"), maker), 5);
        lot(reagent(QStringLiteral("肌酐"), QStringLiteral("JG"), QStringLiteral("生化二"), maker), 5);
        reagent(QStringLiteral("停用试剂"), QStringLiteral("TYSJ"), QStringLiteral("生化"), maker, true);

        w = std::make_unique<FrmProductPO>();
        w->show();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->CmbGYS[1]->count() == 3; }));
        grid = w->GridIndent;
    }
    void TearDown() override
    {
        w.reset();
        OrderFixture::TearDown();
    }

    void propose() { QTest::mouseClick(w->CmdIndent[0], Qt::LeftButton); }
    // The add-lines dialog, when it opens, finds the reagents typed into its name box and
    // takes them, by OK or by Enter in the box.
    void expectAdding(const QString &typed, bool byEnter = false)
    {
        dialogs.expectDialog(QStringLiteral("FrmProductPOAdd"), [typed, byEnter](QDialog *d) {
            auto *add = static_cast<FrmProductPOAdd *>(d);
            typeInto(add->CmbSJDM, typed);
            if (byEnter)
                QTest::keyClick(add->CmbSJDM, Qt::Key_Return);
            else
                QTest::mouseClick(add->CmdOK, Qt::LeftButton);
            return QDialog::Rejected;
        });
    }
    void choose(QComboBox *combo, int index)
    {
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }
    void clickCell(int row, int col)
    {
        const QRect cell = grid->visualRect(grid->model()->index(row - 1, col));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Opens the editor on a cell, types text over its content and presses key.
    void edit(int row, int col, const QString &text, Qt::Key key = Qt::Key_Return)
    {
        clickCell(row, col);
        ASSERT_TRUE(w->TxtEdit->isVisible());
        w->TxtEdit->selectAll();
        QTest::keyClick(w->TxtEdit, Qt::Key_Backspace);
        typeInto(w->TxtEdit, text);
        QTest::keyClick(w->TxtEdit, key);
    }
    QStringList column(int col) const
    {
        QStringList out;
        for (int r = 1; r < grid->Rows(); ++r)
            out.append(grid->TextMatrix(r, col));
        return out;
    }
    QStringList line(int row, int from = 1) const
    {
        QStringList out;
        for (int c = from; c < grid->Cols(); ++c)
            out.append(grid->TextMatrix(row, c));
        return out;
    }
    QString tip() const { return w->LabTip->text(); }
    // Keys go to whatever holds the focus, as a person's do.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    static void typeKeys(const QString &text)
    {
        for (const QChar ch : text)
            QTest::keyClick(QApplication::focusWidget(), char(ch.unicode()));
    }
    static QWidget *focused() { return QApplication::focusWidget(); }
    // From the help button Tab into the grid, which a fill left on the hidden key column:
    // the cursor shows on 品名 of line 1, where nothing opens; then the arrows on to the cell.
    void goTo(int row, int col)
    {
        w->CmdHelp->setFocus();
        press(Qt::Key_Tab);
        ASSERT_EQ(focused(), grid);
        ASSERT_EQ(grid->Row(), 1);
        ASSERT_EQ(grid->Col(), 1);
        ASSERT_FALSE(w->TxtEdit->isVisible());
        for (int r = 1; r < row; ++r)
            press(Qt::Key_Down);
        for (int c = 1; c < col; ++c)
            press(Qt::Key_Right);
        ASSERT_EQ(grid->Row(), row);
        ASSERT_EQ(grid->Col(), col);
        ASSERT_FALSE(w->TxtEdit->isVisible()); // moving opens nothing
    }

    std::unique_ptr<FrmProductPO> w;
    FlexGrid *grid = nullptr;
    qint32 supplierA = 0;
    qint32 supplierB = 0;
};

QStringList texts(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *s : list)
        out.append(QString::fromUtf8(s));
    return out;
}

} // namespace

TEST_F(FrmProductPOTest, LoadFillsThePeriodsGroupsAndSuppliers)
{
    EXPECT_EQ(w->CmbField[0]->count(), 5);
    EXPECT_EQ(w->CmbField[0]->currentText(), QStringLiteral("●半个月采购一次"));
    EXPECT_EQ(w->PeriodDays, 15);
    EXPECT_EQ(w->CmbField[1]->itemText(0), QStringLiteral("全部组别"));
    EXPECT_EQ(w->CmbField[1]->count(), 5);
    EXPECT_EQ(w->CmbGYS[1]->itemText(0), QStringLiteral("全部供应商"));
    EXPECT_EQ(w->CmbGYS[1]->itemText(2), QStringLiteral("乙公司"));
    EXPECT_EQ(ModBase::PickGYSID, -1);
    EXPECT_EQ(w->CmbField[2]->count(), 0);
}

TEST_F(FrmProductPOTest, ProposalListsWhatNeedsBuyingWithTotals)
{
    propose();
    EXPECT_EQ(grid->Cols(), 12);
    EXPECT_EQ(grid->TextMatrix(0, 0), QStringLiteral("试剂ID"));
    EXPECT_EQ(grid->TextMatrix(0, 11), QStringLiteral("打印"));
    EXPECT_EQ(grid->ColWidth(0), 0);
    EXPECT_EQ(column(1), texts({"尿酸", "葡萄糖"})); // 急诊生化 before 生化, in pinyin order
    EXPECT_EQ(line(1, 3), texts({"迈瑞", "～", "1", "盒", "0", "0.00", "0/182", "0", "√"}));
    EXPECT_EQ(line(2, 3), texts({"迈瑞", "甲公司", "11", "盒", "2.5", "27.50", "30/60", "4", "√"}));
    EXPECT_EQ(tip(), QStringLiteral("共打印 2 条记录，总金额：27.50"));
    EXPECT_EQ(ModBase::PrintTotal.toDouble(), 27.5);
    EXPECT_EQ(ModBase::PrintTitle, QStringLiteral("检验试剂采购订单"));
    EXPECT_FALSE(w->PicState->isVisible());
}

TEST_F(FrmProductPOTest, GroupSelectsNameEndingsAndSupplierFiltersByNewestReceipt)
{
    choose(w->CmbField[1], w->CmbField[1]->findText(QStringLiteral("生化")));
    EXPECT_EQ(w->GroupFilter, QStringLiteral("生化"));
    choose(w->CmbGYS[1], 2);
    EXPECT_EQ(ModBase::PickGYSID, supplierB);
    propose();
    EXPECT_EQ(column(1), texts({"尿酸"})); // 葡萄糖 came from 甲公司; 肌酐's group only starts with 生化
    EXPECT_EQ(ModBase::PrintTitle, QStringLiteral("生化 检验试剂采购订单"));

    choose(w->CmbGYS[1], 1);
    choose(w->CmbField[0], 1);
    EXPECT_EQ(w->PeriodDays, 30);
    propose();
    // 30 x 30 x 1.8 = 1620, over 60 days 27, less 4.
    EXPECT_EQ(column(1), texts({"尿酸", "葡萄糖"}));
    EXPECT_EQ(grid->TextMatrix(2, 5), QStringLiteral("23"));
}

TEST_F(FrmProductPOTest, NothingToBuyEmptiesTheGridAndLeavesNothingToPrint)
{
    propose();
    dialogs.expectDialog(QStringLiteral("FrmPrint"), [](QDialog *) {
        EXPECT_EQ(ModBase::PrintGrid.rowCount(), 2);
        return QDialog::Accepted;
    });
    QTest::mouseClick(w->CmdIndent[3], Qt::LeftButton);
    ASSERT_TRUE(dialogs.done());

    db().exec(QStringLiteral("UPDATE shijikucun SET 数量 = 100"));
    lot(2, 100);
    dialogs.expectExact(QStringLiteral("库存充足，勿需购买。"));
    propose();
    EXPECT_EQ(dialogs.shown().last().title, QStringLiteral("采购建议"));
    EXPECT_EQ(grid->Rows(), 2);
    EXPECT_EQ(grid->Cols(), 2);
    EXPECT_EQ(grid->TextMatrix(1, 1), QString());
    EXPECT_EQ(tip(), QString());
    QTest::mouseClick(w->CmdIndent[3], Qt::LeftButton); // no preview of the earlier proposal
    QTest::mouseClick(w->CmdIndent[1], Qt::LeftButton); // no lines can be added to no order
}

TEST_F(FrmProductPOTest, QuantityAndPriceTakeOnlyPositiveNumbers)
{
    propose();
    for (const int col : {5, 7}) {
        const QString before = grid->TextMatrix(2, col);
        for (const QString &bad : {QStringLiteral("0"), QStringLiteral("-1"), QStringLiteral("abc"), QString()}) {
            edit(2, col, bad);
            EXPECT_EQ(grid->TextMatrix(2, col), before) << col << " " << bad.toStdString();
        }
    }
    edit(2, 5, QStringLiteral("4"));
    edit(2, 7, QStringLiteral("2.5"));
    EXPECT_EQ(grid->TextMatrix(2, 8), QStringLiteral("10.00"));
    EXPECT_EQ(tip(), QStringLiteral("共打印 2 条记录，总金额：10.00"));
}

TEST_F(FrmProductPOTest, EnterMovesRightUpAndDownKeepTheColumn)
{
    propose();
    for (int col = 1; col <= 7; ++col) {
        clickCell(1, col);
        QTest::keyClick(w->TxtEdit, Qt::Key_Return);
        EXPECT_EQ(grid->Col(), col + 1);
        // The editor follows into the next cell, except into the computed 金额.
        EXPECT_EQ(w->TxtEdit->isVisible(), col < 7) << col;
        if (col < 7) {
            EXPECT_EQ(w->TxtEdit->text(), grid->TextMatrix(1, col + 1));
        }
    }
    clickCell(1, 3);
    QTest::keyClick(w->TxtEdit, Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(w->TxtEdit->text(), QStringLiteral("迈瑞"));
    QTest::keyClick(w->TxtEdit, Qt::Key_Up);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Col(), 3);
}

TEST_F(FrmProductPOTest, TheTickTogglesOnAClickNotWhenTheGridTakesTheFocus)
{
    propose();
    clickCell(2, 11);
    EXPECT_EQ(grid->TextMatrix(2, 11), QString());
    EXPECT_EQ(tip(), QStringLiteral("共打印 1 条记录，总金额：0.00"));
    EXPECT_FALSE(w->TxtEdit->isVisible());

    w->CmbField[0]->setFocus();
    grid->setFocus(Qt::TabFocusReason);
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(w.get());
    EXPECT_EQ(grid->TextMatrix(2, 11), QString());

    clickCell(2, 11);
    EXPECT_EQ(grid->TextMatrix(2, 11), QStringLiteral("√"));
    EXPECT_EQ(tip(), QStringLiteral("共打印 2 条记录，总金额：27.50"));
}

// What a key does on the cell the arrows reached in line 葡萄糖 (数量 11, 金额 27.50).
struct CellKey {
    const char *what;
    int col;
    Qt::Key key;
    char typed; // a character typed instead of the key
    const char *editor; // the editor's text, nullptr when none opens
    bool selected; // the whole text starts selected
    const char *cell; // the cell afterwards
};

void PrintTo(const CellKey &k, std::ostream *os)
{
    *os << k.what;
}

class FrmProductPOCellKeyTest : public FrmProductPOTest, public ::testing::WithParamInterface<CellKey> {};

TEST_P(FrmProductPOCellKeyTest, OpensTheEditorOrTogglesTheTickAsAClickDoes)
{
    const CellKey &k = GetParam();
    propose();
    goTo(2, k.col);
    if (k.typed)
        typeKeys(QString(QChar::fromLatin1(k.typed)));
    else
        press(k.key);
    if (k.editor) {
        ASSERT_TRUE(w->TxtEdit->isVisible());
        EXPECT_EQ(focused(), w->TxtEdit);
        EXPECT_EQ(w->TxtEdit->geometry(), grid->visualRect(grid->model()->index(1, k.col)));
        EXPECT_EQ(w->TxtEdit->text(), QString::fromUtf8(k.editor));
        EXPECT_EQ(w->TxtEdit->hasSelectedText(), k.selected);
    } else {
        EXPECT_FALSE(w->TxtEdit->isVisible());
        EXPECT_EQ(focused(), grid);
    }
    EXPECT_EQ(grid->TextMatrix(2, k.col), QString::fromUtf8(k.cell));
    // Only a tick taken off changes the totals.
    EXPECT_EQ(tip(), grid->TextMatrix(2, 11).isEmpty() ? QStringLiteral("共打印 1 条记录，总金额：0.00")
                                                       : QStringLiteral("共打印 2 条记录，总金额：27.50"));
}

const CellKey cellKeys[] = {
    {"F2", 5, Qt::Key_F2, 0, "11", true, "11"},
    {"Enter", 5, Qt::Key_Return, 0, "11", true, "11"},
    {"keypad Enter", 7, Qt::Key_Enter, 0, "2.5", true, "2.5"},
    {"Space", 5, Qt::Key_Space, 0, "11", true, "11"},
    {"a digit", 5, Qt::Key_unknown, '7', "7", false, "11"},
    {"a letter", 3, Qt::Key_unknown, 'x', "x", false, "迈瑞"},
    {"a digit on the amount", 8, Qt::Key_unknown, '7', nullptr, false, "27.50"},
    {"Enter on the amount", 8, Qt::Key_Return, 0, nullptr, false, "27.50"},
    {"Space on the tick", 11, Qt::Key_Space, 0, nullptr, false, ""},
    {"Enter on the tick", 11, Qt::Key_Return, 0, nullptr, false, ""},
    {"a digit on the tick", 11, Qt::Key_unknown, '1', nullptr, false, "√"},
};

INSTANTIATE_TEST_SUITE_P(Keys, FrmProductPOCellKeyTest, ::testing::ValuesIn(cellKeys),
                         [](const ::testing::TestParamInfo<CellKey> &info) {
                             std::string name = info.param.what;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(FrmProductPOTest, ChineseFromTheInputMethodBeginsACellsNewValue)
{
    propose();
    goTo(2, 3);
    for (const QString &ch : {QStringLiteral("罗"), QStringLiteral("氏")}) {
        QInputMethodEvent commit;
        commit.setCommitString(ch);
        QApplication::sendEvent(focused(), &commit);
    }
    ASSERT_EQ(focused(), w->TxtEdit);
    EXPECT_EQ(w->TxtEdit->text(), QStringLiteral("罗氏"));
    press(Qt::Key_Return);
    EXPECT_EQ(grid->TextMatrix(2, 3), QStringLiteral("罗氏"));
}

TEST_F(FrmProductPOTest, TheGridTakingTheFocusOpensTheEditorAndTabTakesTheValueOn)
{
    propose();
    goTo(2, 5);
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), w->CmdHelp);
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), w->TxtEdit);
    EXPECT_EQ(w->TxtEdit->selectedText(), QStringLiteral("11"));
    EXPECT_EQ(w->TxtEdit->geometry(), grid->visualRect(grid->model()->index(1, 5)));

    typeKeys(QStringLiteral("9"));
    press(Qt::Key_Tab, Qt::ShiftModifier); // taken into the line; back to the button, not into the grid again
    EXPECT_EQ(grid->TextMatrix(2, 5), QStringLiteral("9"));
    EXPECT_EQ(grid->TextMatrix(2, 8), QStringLiteral("22.50"));
    EXPECT_EQ(focused(), w->CmdHelp);
    EXPECT_FALSE(w->TxtEdit->isVisible());

    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), w->TxtEdit);
    EXPECT_EQ(w->TxtEdit->text(), QStringLiteral("9"));
    press(Qt::Key_End);
    press(Qt::Key_F2); // the editor's own, not the grid's: the text stays as the keeper left it
    typeKeys(QStringLiteral("8"));
    press(Qt::Key_Tab);
    EXPECT_EQ(grid->TextMatrix(2, 8), QStringLiteral("245.00"));
    EXPECT_EQ(tip(), QStringLiteral("共打印 2 条记录，总金额：245.00"));
    EXPECT_FALSE(w->TxtEdit->isVisible());
    EXPECT_EQ(focused(), w->CmbField[0]); // Tab leaves the grid: the arrows walk its cells
}

// A menu borrows the focus and gives it back: the edit goes on where it was, so the next
// keys reach the cell and the window's own access keys, not a menu.
TEST_F(FrmProductPOTest, AMenuOpenedDuringAnEditGivesTheFocusBackToTheEditor)
{
    propose();
    goTo(2, 5);
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), w->TxtEdit);
    typeKeys(QStringLiteral("9"));

    QMenu menu;
    menu.addAction(QStringLiteral("备份数据库"));
    menu.popup(w->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == &menu; }));
    QTest::keyClick(&menu, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu.isVisible(); }));

    EXPECT_TRUE(QTest::qWaitFor([&] { return focused() == w->TxtEdit; }));
    EXPECT_EQ(w->TxtEdit->text(), QStringLiteral("9"));
    press(Qt::Key_Return);
    EXPECT_EQ(grid->TextMatrix(2, 5), QStringLiteral("9"));
    EXPECT_EQ(grid->TextMatrix(2, 8), QStringLiteral("22.50"));
}

TEST_F(FrmProductPOTest, AnOrderEditedTickedAndSavedByKeysHoldsTheTypedQuantity)
{
    w->CmbField[0]->setFocus();
    press(Qt::Key_B, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->Rows() == 3; }));
    for (int i = 0; i < 10 && focused() != grid; ++i)
        press(Qt::Key_Tab);
    ASSERT_EQ(focused(), grid);
    press(Qt::Key_Down);
    for (int c = 1; c < 5; ++c)
        press(Qt::Key_Right);
    ASSERT_EQ(grid->Col(), 5);

    typeKeys(QStringLiteral("70"));
    EXPECT_EQ(w->TxtEdit->text(), QStringLiteral("70"));
    press(Qt::Key_Return);
    EXPECT_EQ(grid->TextMatrix(2, 5), QStringLiteral("70"));
    EXPECT_EQ(grid->TextMatrix(2, 8), QStringLiteral("175.00"));
    EXPECT_EQ(tip(), QStringLiteral("共打印 2 条记录，总金额：175.00"));
    EXPECT_EQ(focused(), w->TxtEdit); // on in the 单位 cell
    EXPECT_EQ(grid->Col(), 6);

    press(Qt::Key_Return);
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), grid);
    for (int c = 8; c < 11; ++c)
        press(Qt::Key_Right);
    press(Qt::Key_Space);
    EXPECT_EQ(grid->TextMatrix(2, 11), QString());
    EXPECT_EQ(tip(), QStringLiteral("共打印 1 条记录，总金额：0.00"));
    press(Qt::Key_Up);
    press(Qt::Key_Space); // 尿酸 unticked instead
    press(Qt::Key_Down);
    press(Qt::Key_Space);
    EXPECT_EQ(column(11), texts({"", "√"}));
    EXPECT_EQ(tip(), QStringLiteral("共打印 1 条记录，总金额：175.00"));

    dialogs.expectExact(kSaved);
    press(Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.done(); }));
    const dao::Result saved = db().select(
        QStringLiteral("SELECT 品名, 数量, 单价, 金额 FROM dingdanmingxi ORDER BY 订单明细ID"));
    ASSERT_EQ(saved.rows.size(), 2u);
    EXPECT_EQ(saved.rows[1].text(0), QStringLiteral("葡萄糖"));
    EXPECT_EQ(saved.rows[1].text(1), QStringLiteral("70"));
    EXPECT_EQ(saved.rows[1].text(2), QStringLiteral("2.5"));
    EXPECT_EQ(saved.rows[1].text(3), QStringLiteral("175.00"));
    EXPECT_EQ(saved.rows[0].text(1), QStringLiteral("1"));
}

TEST_F(FrmProductPOTest, PrintHandsOffTheTickedLinesOnly)
{
    propose();
    clickCell(1, 11);
    dialogs.expectDialog(QStringLiteral("FrmPrint"), [](QDialog *) {
        const GridSnapshot &g = ModBase::PrintGrid;
        EXPECT_EQ(g.cols(), 9);
        EXPECT_EQ(g.header.at(8), QStringLiteral("金额"));
        EXPECT_EQ(g.rowCount(), 1);
        EXPECT_EQ(g.text(0, 1), QStringLiteral("葡萄糖"));
        EXPECT_EQ(ModBase::PrintKind, QStringLiteral("RegIndent"));
        EXPECT_EQ(ModBase::PrintTotal.toDouble(), 27.5);
        return QDialog::Accepted;
    });
    QTest::mouseClick(w->CmdIndent[3], Qt::LeftButton);
    EXPECT_TRUE(dialogs.done());

    clickCell(2, 11);
    EXPECT_EQ(tip(), QStringLiteral("共打印 0 条记录，总金额：0.00"));
    QTest::mouseClick(w->CmdIndent[3], Qt::LeftButton); // nothing ticked: no preview
}

TEST_F(FrmProductPOTest, DeleteAsksAndNeverRemovesTheLastLine)
{
    propose();
    clickCell(1, 9);
    dialogs.expectExact(QStringLiteral("确实要删除第 1 行？"), Answer::No);
    QTest::mouseClick(w->CmdIndent[2], Qt::LeftButton);
    EXPECT_EQ(grid->Rows(), 3);
    EXPECT_EQ(dialogs.shown().last().title, QStringLiteral("删除行"));

    dialogs.expectExact(QStringLiteral("确实要删除第 1 行？"), Answer::Yes);
    QTest::mouseClick(w->CmdIndent[2], Qt::LeftButton);
    EXPECT_EQ(column(1), texts({"葡萄糖"}));
    EXPECT_EQ(tip(), QStringLiteral("共打印 1 条记录，总金额：27.50"));
    QTest::mouseClick(w->CmdIndent[2], Qt::LeftButton);
    EXPECT_EQ(grid->Rows(), 2);
}

TEST_F(FrmProductPOTest, SavedOrdersLoadBackByTheirKey)
{
    propose();
    edit(1, 1, QStringLiteral("O'Brien's 尿酸"));
    const QStringList first = line(1);
    const QStringList second = line(2);
    dialogs.expectExact(kSaved);
    QTest::mouseClick(w->CmdIndent[4], Qt::LeftButton);
    dialogs.expectExact(kSaved);
    QTest::mouseClick(w->CmdIndent[4], Qt::LeftButton);
    EXPECT_EQ(count(QStringLiteral("dingdanjiben")), 2);
    EXPECT_EQ(count(QStringLiteral("dingdanmingxi")), 4);
    ASSERT_EQ(w->CmbField[2]->count(), 2);
    EXPECT_TRUE(w->CmbField[2]->itemText(0).startsWith(QStringLiteral("20260115")));
    EXPECT_EQ(w->CmbField[2]->itemText(0).size(), 14);

    propose();
    choose(w->CmbField[2], 1);
    EXPECT_EQ(grid->TextMatrix(0, 0), QStringLiteral("订单明细ID"));
    ASSERT_EQ(grid->Rows(), 3); // the two saves of one second stay two orders
    EXPECT_EQ(line(1), first);
    EXPECT_EQ(line(2), second);
    EXPECT_EQ(grid->ColWidth(0), 0);
    EXPECT_EQ(tip(), QStringLiteral("共打印 2 条记录，总金额：27.50"));
    EXPECT_EQ(ModBase::PrintTitle, QStringLiteral("检验试剂采购订单"));
}

TEST_F(FrmProductPOTest, AnIncompleteLineIsNotSaved)
{
    propose();
    edit(2, 2, QString());
    EXPECT_EQ(grid->TextMatrix(2, 2), QString());
    dialogs.expectExact(QStringLiteral("表格数据不完整，不能保存！\n\n表格中每个单元格必须至少有一个字符，请返回修改后再次保存"));
    QTest::mouseClick(w->CmdIndent[4], Qt::LeftButton);
    EXPECT_EQ(count(QStringLiteral("dingdanjiben")), 0);
    EXPECT_EQ(count(QStringLiteral("dingdanmingxi")), 0);
    EXPECT_EQ(w->CmbField[2]->count(), 0);
}

TEST_F(FrmProductPOTest, AddedLinesJoinTheOrderTicked)
{
    propose();
    expectAdding(QStringLiteral("yg"));
    QTest::mouseClick(w->CmdIndent[1], Qt::LeftButton);
    ASSERT_EQ(grid->Rows(), 4);
    EXPECT_EQ(line(3), texts({"乙肝", "100T", "迈瑞", "～", "1", "盒", "0", "0.00", "0/182", "5", "√"}));
    EXPECT_EQ(tip(), QStringLiteral("共打印 3 条记录，总金额：27.50"));
}

// By the keyboard: the keeper is at the line added last, where the arrows move in the grid
// and leave the supplier filter as it was.
TEST_F(FrmProductPOTest, TheKeeperGoesOnAtTheLineAdded)
{
    propose();
    expectAdding(QStringLiteral("g"), true);
    w->CmdIndent[1]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w->CmdIndent[1], Qt::Key_Space);
    ASSERT_EQ(grid->Rows(), 4);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_FALSE(w->TxtEdit->isVisible());
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(w->CmbGYS[1]->currentIndex(), 0);

    // Closed without a line: the focus stays on the button.
    dialogs.expectDialog(QStringLiteral("FrmProductPOAdd"), [](QDialog *) { return QDialog::Rejected; });
    w->CmdIndent[1]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w->CmdIndent[1], Qt::Key_Space);
    EXPECT_EQ(grid->Rows(), 4);
    EXPECT_EQ(QApplication::focusWidget(), w->CmdIndent[1]);
}

// A figure past the money range is refused where it is typed: nothing of it reaches the
// grid, whose columns would stay widened for it, and the editor stays on the cell for the
// figure to be typed again. Every button after it finds the grid drawn, the ticks and the
// total line agreeing and the status bar idle.
TEST_F(FrmProductPOTest, AnAmountPastTheMoneyRangeIsRefusedAndTheWindowStaysWhole)
{
    propose();
    edit(2, 7, QStringLiteral("100000000"));
    const auto widths = [&] { return QList<int>{grid->columnWidth(5), grid->columnWidth(7), grid->columnWidth(8)}; };
    QList<int> before = widths();
    dialogs.expect(QStringLiteral("溢出"));
    edit(2, 5, QStringLiteral("99999999999"));
    EXPECT_TRUE(dialogs.done());
    EXPECT_TRUE(grid->Redraw());
    EXPECT_EQ(line(2, 5).mid(0, 4), texts({"11", "盒", "100000000", "1,100,000,000.00"}));
    EXPECT_EQ(tip(), QStringLiteral("共打印 2 条记录，总金额：1,100,000,000.00"));
    EXPECT_EQ(widths(), before);
    EXPECT_EQ(focused(), w->TxtEdit);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->Col(), 5);
    EXPECT_EQ(w->TxtEdit->selectedText(), QStringLiteral("11"));
    // Typed again, the figure goes into 数量, and from there on to 单位 as any figure does.
    typeKeys(QStringLiteral("12"));
    press(Qt::Key_Return);
    EXPECT_EQ(line(2, 5).mid(0, 4), texts({"12", "盒", "100000000", "1,200,000,000.00"}));
    EXPECT_EQ(grid->Col(), 6);
    EXPECT_EQ(w->TxtEdit->text(), QStringLiteral("盒"));
    edit(2, 5, QStringLiteral("11"));

    // Each line within the range, their total past it: the second figure is refused too,
    // Tab as Enter.
    edit(1, 7, QStringLiteral("500000000000000"));
    before = widths();
    dialogs.expect(QStringLiteral("溢出"));
    edit(2, 7, QStringLiteral("50000000000000"), Qt::Key_Tab);
    EXPECT_TRUE(dialogs.done());
    EXPECT_EQ(grid->TextMatrix(2, 7), QStringLiteral("100000000"));
    EXPECT_EQ(tip(), QStringLiteral("共打印 2 条记录，总金额：500,001,100,000,000.00"));
    EXPECT_EQ(widths(), before);
    EXPECT_EQ(focused(), w->TxtEdit);
    EXPECT_EQ(grid->Col(), 7);
    EXPECT_EQ(w->TxtEdit->selectedText(), QStringLiteral("100000000"));

    // Unticked, the first line leaves room; ticked again it would not fit and stays unticked.
    clickCell(1, 11);
    edit(2, 7, QStringLiteral("50000000000000"));
    EXPECT_EQ(grid->TextMatrix(2, 8), QStringLiteral("550,000,000,000,000.00"));
    dialogs.expect(QStringLiteral("溢出"));
    clickCell(1, 11);
    EXPECT_TRUE(dialogs.done());
    EXPECT_EQ(grid->TextMatrix(1, 11), QString());
    EXPECT_TRUE(grid->Redraw());
    const QString oneLine = QStringLiteral("共打印 1 条记录，总金额：550,000,000,000,000.00");
    EXPECT_EQ(tip(), oneLine);

    expectAdding(QStringLiteral("yg"));
    QTest::mouseClick(w->CmdIndent[1], Qt::LeftButton);
    EXPECT_EQ(tip(), QStringLiteral("共打印 2 条记录，总金额：550,000,000,000,000.00"));
    clickCell(1, 9);
    dialogs.expectExact(QStringLiteral("确实要删除第 1 行？"), Answer::Yes);
    QTest::mouseClick(w->CmdIndent[2], Qt::LeftButton);
    EXPECT_EQ(column(1), texts({"葡萄糖", "乙肝"}));
    EXPECT_EQ(tip(), QStringLiteral("共打印 2 条记录，总金额：550,000,000,000,000.00"));

    QLabel status;
    ModBase::SetStatusPanel(&status);
    dialogs.expectDialog(QStringLiteral("FrmPrint"), [](QDialog *) {
        EXPECT_EQ(ModBase::PrintGrid.rowCount(), 2);
        EXPECT_EQ(ModBase::PrintTotal.toDouble(), 550000000000000.0);
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(w->CmdIndent[3], Qt::LeftButton);
    EXPECT_TRUE(dialogs.done());
    EXPECT_EQ(status.text(), QStringLiteral("待命"));
    ModBase::SetStatusPanel(nullptr);
    EXPECT_TRUE(grid->Redraw());

    // The save stores what the grid shows.
    dialogs.expectExact(kSaved);
    QTest::mouseClick(w->CmdIndent[4], Qt::LeftButton);
    const dao::Result saved = db().select(QStringLiteral("SELECT 数量, 单价, 金额 FROM dingdanmingxi ORDER BY 订单明细ID"));
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ((QStringList{saved[0].text(0), saved[0].text(1), saved[0].text(2)}),
              texts({"11", "50000000000000", "550,000,000,000,000.00"}));
}

TEST_F(FrmProductPOTest, ASavedLinePastTheMoneyRangeLoadsUnticked)
{
    const qint64 order = 1;
    db().exec(QStringLiteral("INSERT INTO dingdanjiben (订单基本ID, 订单号, 生成日期, 生成时间, 操作者ID) "
                             "VALUES (?, '20260115080000', '2026-01-15', '08:00:00', 1)"),
              {order});
    for (const char *amount : {"1,100,000,000.00", "9,999,999,999,900,000,000.00", "2.50"})
        db().exec(QStringLiteral("INSERT INTO dingdanmingxi (订单基本ID, 品名, 规格, 厂商, 供应商, 数量, 单位, 单价, 金额, "
                                 "[出库数/天数], 现库存) VALUES (?, '葡萄糖', '100T', '迈瑞', '甲公司', '1', '盒', '1', ?, "
                                 "'0/182', '0')"),
                  {order, QString::fromLatin1(amount)});
    w->CmbField[2]->clear();
    w->CmbField[2]->addItem(QStringLiteral("20260115080000"), order);
    dialogs.expect(QStringLiteral("溢出"));
    choose(w->CmbField[2], 0);
    EXPECT_TRUE(dialogs.done());
    EXPECT_TRUE(grid->Redraw());
    EXPECT_EQ(column(11), texts({"√", "", "√"}));
    EXPECT_EQ(tip(), QStringLiteral("共打印 2 条记录，总金额：1,100,000,002.50"));
}

// On a line already past the money range (a saved order of another program), Enter walks
// every cell as on any line: a text cell takes what is typed, a figure taken again as it is
// passes, and only a figure changed to an amount still past the range is refused, after
// which Enter on the figure kept goes on.
TEST_F(FrmProductPOTest, OnALinePastTheRangeOnlyAChangedFigureIsWeighed)
{
    db().exec(QStringLiteral("INSERT INTO dingdanjiben (订单基本ID, 订单号, 生成日期, 生成时间, 操作者ID) "
                             "VALUES (1, '20260115080000', '2026-01-15', '08:00:00', 1)"));
    db().exec(QStringLiteral("INSERT INTO dingdanmingxi (订单基本ID, 品名, 规格, 厂商, 供应商, 数量, 单位, 单价, 金额, "
                             "[出库数/天数], 现库存) VALUES (1, '葡萄糖', '100T', '迈瑞', '甲公司', '10000000', '盒', "
                             "'100000000', '1,000,000,000,000,000.00', '0/182', '0')"));
    w->CmbField[2]->clear();
    w->CmbField[2]->addItem(QStringLiteral("20260115080000"), 1);
    dialogs.expect(QStringLiteral("溢出"));
    choose(w->CmbField[2], 0);
    ASSERT_TRUE(dialogs.done());

    edit(1, 2, QStringLiteral("200T"));
    EXPECT_EQ(grid->TextMatrix(1, 2), QStringLiteral("200T"));
    EXPECT_EQ(grid->Col(), 3);
    for (int col = 3; col <= 6; ++col) { // 厂商, 供应商, 数量, 单位 taken again as they are
        ASSERT_TRUE(w->TxtEdit->isVisible());
        press(Qt::Key_Return);
        EXPECT_EQ(grid->Col(), col + 1);
    }
    EXPECT_TRUE(dialogs.done());

    dialogs.expect(QStringLiteral("溢出"));
    edit(1, 5, QStringLiteral("20000000"));
    EXPECT_TRUE(dialogs.done());
    EXPECT_EQ(grid->TextMatrix(1, 5), QStringLiteral("10000000"));
    EXPECT_EQ(grid->Col(), 5);
    EXPECT_EQ(w->TxtEdit->selectedText(), QStringLiteral("10000000"));
    press(Qt::Key_Return);
    EXPECT_EQ(grid->Col(), 6);

    edit(1, 5, QStringLiteral("1"));
    EXPECT_EQ(grid->TextMatrix(1, 8), QStringLiteral("100,000,000.00"));
    EXPECT_TRUE(dialogs.done());
}
