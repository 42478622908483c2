#include "IssueFixture.h"

#include "issues/FrmProductOut.h"
#include "issues/FrmProductOutPatch.h"
#include "issues/FrmProductScrap.h"
#include "queries/FrmQIn.h"
#include "queries/FrmQInventory.h"
#include "queries/FrmQOut.h"
#include "queries/FrmQScrap.h"
#include "queries/FrmQTip.h"
#include "queries/Registration.h"
#include "receipts/FrmProductIn.h"
#include "shell/FrmLogin.h"
#include "shell/FrmMain.h"
#include "stock/MovementLines.h"
#include "widgets/FlexGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A store that already holds a lot past the money range, as an older file or another
// program left it: 10,000,000 units at 100,000,000.00, expired, of a reagent at its high
// limit, on a receipt document of the day before; and a reagent without any lot.
class MoneyRangeTest : public IssueFixture {
protected:
    static constexpr qint64 kHugeReceipt = 20260114001;

    void SetUp() override
    {
        IssueFixture::SetUp();
        huge = store.reagent({.name = u"高值试剂"_s, .pinyin = u"GZSJ"_s, .maker = maker, .high = 100});
        store.receipt({.number = kHugeReceipt, .reagent = huge, .batch = u"H1"_s, .expiry = QDate(2026, 1, 10),
                       .quantity = 10000000, .price = 100000000, .supplier = supplier, .place = u"一号冰箱"_s});
        store.reagent({.name = u"无库存试剂"_s, .maker = maker});
    }

    template <typename Window>
    static std::unique_ptr<Window> shown()
    {
        auto w = std::make_unique<Window>();
        w->resize(1200, 700);
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }

    // The issue or scrap window with the huge lot taken by its code, all of it asked for.
    template <typename Window>
    static std::unique_ptr<QWidget> takingTheHugeLot()
    {
        auto w = shown<Window>();
        w->CmbField[1]->setEditText(u"检验科"_s);
        w->CmbField[2]->setEditText(u"张三"_s);
        typeInto(w->CmbField[3], u"gzsj"_s);
        w->CmbField[4]->setFocus();
        w->CmbField[4]->setEditText(u"10000000"_s);
        return w;
    }

    // The receipt window with a line of 10,000,000 units at 100,000,000.00 typed.
    std::unique_ptr<QWidget> receiptPastTheRange()
    {
        auto w = shown<FrmProductIn>();
        const QStringList values = {u"20260115001"_s, u"北京医药"_s, u"F1"_s,        u"血清样本"_s,
                                    u"B9"_s,          u"10000000"_s, u"100000000"_s, u"一号冰箱"_s};
        w->CmdSave->setFocus();
        for (int i = 0; i < values.size(); ++i)
            w->CmbField[static_cast<size_t>(i)]->setEditText(values.at(i));
        ModBase::PickGYSID = supplier;
        ModBase::CurSJID = serum;
        return w;
    }

    // The whole store, to see that a refusal wrote nothing.
    QString stored()
    {
        return db().scalar(u"SELECT (SELECT group_concat(登记ID || ':' || 变动标志) FROM shijibiandongdengji) || '/' || "
                           "(SELECT group_concat(库存ID || ':' || 数量) FROM shijikucun)"_s)
            .toString();
    }

    qint32 huge = 0;
};

struct TypedLine {
    const char *window;
    // Opens the window and enters the line, up to its save.
    std::function<std::unique_ptr<QWidget>()> enter;
    const char *focus; // the field the keeper is sent back to
};

// Typed in any window that forms an amount, a line past the range is refused at its save
// with the overflow in the common error box, and nothing of it is stored.
TEST_F(MoneyRangeTest, ALineTypedPastTheRangeIsRefusedAndNothingStored)
{
    const TypedLine lines[] = {
        {"试剂入库", [this] { return receiptPastTheRange(); }, "CmbField_5"},
        {"常规出库", [] { return takingTheHugeLot<FrmProductOut>(); }, "CmbField_4"},
        {"试剂报损", [] { return takingTheHugeLot<FrmProductScrap>(); }, "CmbField_4"},
        {"批量出库",
         []() -> std::unique_ptr<QWidget> {
             auto w = shown<FrmProductOutPatch>();
             w->CmbField[1]->setEditText(u"检验科"_s);
             w->CmbField[2]->setEditText(u"张三"_s);
             typeInto(w->CmbDH, QString::number(kHugeReceipt));
             EXPECT_EQ(w->GridTip->Rows(), 2);
             return w;
         },
         nullptr},
    };
    for (const TypedLine &line : lines) {
        SCOPED_TRACE(line.window);
        const QString before = stored();
        const std::unique_ptr<QWidget> w = line.enter();
        dialogs.expect(u"溢出"_s);
        w->findChild<QPushButton *>(u"CmdSave"_s)->click();
        EXPECT_TRUE(dialogs.done());
        EXPECT_EQ(stored(), before);
        if (line.focus) {
            QWidget *f = QApplication::focusWidget();
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(qobject_cast<QComboBox *>(f->parentWidget()) ? f->parentWidget()->objectName() : f->objectName(),
                      QString::fromLatin1(line.focus));
        } else {
            // The batch shows the line that passes.
            EXPECT_EQ(w->findChild<FlexGrid *>(u"GridTip"_s)->Row(), 1);
        }
        // Closed before it goes, as the main window closes its children: the focus leaves
        // its fields while the window is still whole.
        w->close();
    }
}

// The keeper is sent back to the quantity with the refused figure selected: the figure typed
// next replaces it ("10", not "10,000,000.0010") and the line is saved with it.
TEST_F(MoneyRangeTest, AFigureTypedAfterTheOverflowReplacesTheRefusedOne)
{
    struct Corrected {
        const char *window;
        std::function<std::unique_ptr<QWidget>()> enter;
        const char *quantity;
        int flag;
        bool expiredAsked; // the huge lot has expired: an issue asks before it goes on
    };
    const Corrected lines[] = {
        {"试剂入库", [this] { return receiptPastTheRange(); }, "CmbField_5", 1, false},
        {"常规出库", [] { return takingTheHugeLot<FrmProductOut>(); }, "CmbField_4", 2, true},
        {"试剂报损", [] { return takingTheHugeLot<FrmProductScrap>(); }, "CmbField_4", 3, false},
    };
    for (const Corrected &line : lines) {
        SCOPED_TRACE(line.window);
        const std::unique_ptr<QWidget> w = line.enter();
        auto *save = w->findChild<QPushButton *>(u"CmdSave"_s);
        auto *quantity = w->findChild<QComboBox *>(QString::fromLatin1(line.quantity));
        dialogs.expect(u"溢出"_s);
        save->click();
        ASSERT_TRUE(dialogs.done());
        ASSERT_TRUE(focusIn(quantity));
        EXPECT_FALSE(quantity->currentText().isEmpty());
        EXPECT_EQ(quantity->lineEdit()->selectedText(), quantity->currentText());

        QTest::keyClicks(QApplication::focusWidget(), u"10"_s);
        EXPECT_EQ(quantity->currentText(), u"10"_s);
        if (line.expiredAsked)
            dialogs.expect(u"试剂已过期！"_s, platform::Answer::Yes);
        save->click();
        EXPECT_TRUE(dialogs.done());
        EXPECT_EQ(db().scalar(u"SELECT 数量 FROM shijibiandongdengji WHERE 变动标志=? ORDER BY 登记ID DESC LIMIT 1"_s,
                              {line.flag})
                      .toDouble(),
                  10.0);
        w->close();
        db().exec(u"UPDATE shijikucun SET 数量=10000000 WHERE 批号='H1'"_s); // whole again for the next window
    }
}

// The lists and warnings of such a store are shown whole: the warning window at login with
// its lot tabs filled and the stock-limit checks run, totalling nothing; the stock query
// with every lot, the overflow in the common error box for its total, and no report of it.
TEST_F(MoneyRangeTest, AStoreHoldingALotPastTheRangeShowsItsListsWhole)
{
    queries::registerWindows();
    store.user({.name = u"张工"_s, .code = u"1"_s, .password = u"1"_s});
    ModBase::TipNow = true;
    ModBase::SXDays = 30;
    ModBase::AutoBackup = true;
    ModBase::BackupPath = dir.path();
    {
        FrmMain main;
        dialogs.expectDialog(u"FrmQTip"_s, [](QDialog *d) {
            auto *tip = static_cast<FrmQTip *>(d);
            QStringList tabs;
            for (int i = 0; i < tip->tbsOptions->count(); ++i)
                tabs << tip->tbsOptions->tabText(i);
            EXPECT_EQ(tabs, (QStringList{u"已经过期（1）"_s, u"即将过期（0）"_s, u"库存低（1）"_s, u"库存高（1）"_s}));
            EXPECT_EQ(tip->GridQ[0]->TextMatrix(1, 3), u"H1"_s);
            EXPECT_EQ(tip->GridQ[0]->TextMatrix(1, 9), u"1,000,000,000,000,000.00"_s);
            EXPECT_EQ(tip->GridQ[2]->TextMatrix(1, 0), u"无库存试剂"_s);
            EXPECT_EQ(tip->GridQ[3]->TextMatrix(1, 0), u"高值试剂"_s);
            return QDialog::Rejected;
        });
        FrmLogin login(&main);
        login.CmbUserName->setEditText(u"张工"_s);
        login.txtPassWord->setText(u"1"_s);
        login.CmdOK->click();
        EXPECT_TRUE(dialogs.done());
        EXPECT_TRUE(ModBase::HasTip);
    }

    auto query = shown<FrmQInventory>();
    dialogs.expect(u"溢出"_s);
    query->CmdQyIm[0]->click();
    EXPECT_TRUE(dialogs.done());
    ASSERT_EQ(query->GridQ->Rows(), 6);
    QStringList batches;
    for (int r = 1; r < query->GridQ->Rows(); ++r)
        batches << query->GridQ->TextMatrix(r, 3);
    EXPECT_TRUE(batches.contains(u"H1"_s));
    EXPECT_TRUE(query->LabTip->text().endsWith(u"－共 5 条记录，总金额：溢出"_s)) << query->LabTip->text().toStdString();
    dialogs.expect(u"溢出"_s); // and no preview of a report without its total
    query->CmdPrint->click();
    EXPECT_TRUE(dialogs.done());

    // A list within the range totals as before.
    query->CmdQyIm[1]->click();
    EXPECT_TRUE(query->LabTip->text().endsWith(u"－共 0 条记录，总金额：0.00"_s)) << query->LabTip->text().toStdString();
}

// The movement queries of a store that holds a line past the range, one of each kind beside
// an ordinary one: every line and summary row is shown, the result line says the total
// overflowed, the common error box says so too, and printing shows the box in place of a
// preview of a report without its total.
TEST_F(MoneyRangeTest, TheMovementQueriesOfSuchAStoreShowTheirLinesWhole)
{
    for (int flag : {2, 3}) {
        store.line({.flag = flag, .reagent = huge, .batch = u"H1"_s, .quantity = 10000000, .price = 100000000,
                    .department = u"检验科"_s, .claimant = u"张三"_s, .supplier = supplier});
        store.line({.flag = flag, .reagent = serum, .quantity = 2, .price = 10, .department = u"检验科"_s,
                    .claimant = u"张三"_s, .supplier = supplier});
    }
    const struct {
        const char *window;
        std::function<std::unique_ptr<FrmMovementQuery>()> open;
        int detailRows;
        int summaryRows; // 0: no summary
    } queries[] = {
        {"入库查询", [] { return shown<FrmQIn>(); }, 5, 5},
        {"出库查询", [] { return shown<FrmQOut>(); }, 2, 2},
        {"报损查询", [] { return shown<FrmQScrap>(); }, 2, 0},
    };
    for (const auto &q : queries) {
        const std::unique_ptr<FrmMovementQuery> w = q.open();
        for (int kind : {0, 1}) {
            const int rows = kind == 0 ? q.detailRows : q.summaryRows;
            if (rows == 0)
                continue;
            SCOPED_TRACE(std::string(q.window) + (kind == 0 ? " 明细" : " 汇总"));
            w->OptKind[kind]->setChecked(true);
            dialogs.expect(u"溢出"_s);
            w->CmdQ->click();
            EXPECT_TRUE(dialogs.done());
            ASSERT_EQ(w->GridQ->Rows(), rows + 1);
            const int amount = kind == 0 ? stock::ReportAmountColumn : stock::SummaryAmountColumn;
            QStringList amounts;
            for (int r = 1; r < w->GridQ->Rows(); ++r)
                amounts << w->GridQ->TextMatrix(r, amount);
            EXPECT_TRUE(amounts.contains(u"1,000,000,000,000,000.00"_s)) << amounts.join(u' ').toStdString();
            EXPECT_TRUE(w->LabTip->text().endsWith(u"－共 %1 条记录，总金额：溢出"_s.arg(rows)))
                << w->LabTip->text().toStdString();
            dialogs.expect(u"溢出"_s);
            w->CmdPrint->click();
            EXPECT_TRUE(dialogs.done());
        }
    }
}

} // namespace
