#include "EveryWindowFixture.h"
#include "TypingKeeper.h"

#include "widgets/FlexGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <ostream>
#include <utility>

// A look-up left again with the text and record the line took changes nothing on the line:
// the figures typed after the take are the ones stored. Only a reagent or lot chosen anew
// proposes anew. Every box is really shown and answered by the keys that follow it.
namespace {

using Boxes = TypingKeeper::Boxes;

QString alt(char letter)
{
    return TypingKeeper::accessKey(letter);
}

QComboBox *field(QWidget *w, int i)
{
    return w->findChild<QComboBox *>(QStringLiteral("CmbField_%1").arg(i));
}

const QString kExpired =
    QStringLiteral("试剂已过期！\n\n请勿使用过期试剂，建议使用“试剂报损”功能报损本条试剂\n\n确定出库？");
const QString kOddNumber = QStringLiteral("检测到不标准的");

// The keeper takes the counter's lot (5 at 20.00) in the reagent field and types a quantity
// of 3 and a price of 25 over what the take proposed; the save sends him back, and he comes
// into or past the reagent field again before he saves once more.
struct Slip {
    const char *name;
    int command;
    int flag;
    bool expired;       // the lot expired before today
    const char *number; // the document number typed before the line
    QString keys;       // typed from the reagent field on: the line, the saves and their answers
    QStringList boxes;  // the beginnings of the boxes raised, in order
};

void PrintTo(const Slip &slip, std::ostream *os)
{
    *os << slip.name;
}

const QString kLine = QStringLiteral("xxbjs\n3\n25");
// Yes to the odd number sends him to the number field, where he types it right; Enter walks
// him on past the reagent (past the date, department and claimant in the issue windows).
const QString kNumberMended = QStringLiteral("y20260115001\n\n\n\n\n");

const Slip kSlips[] = {
    // 否 (Esc) to the expired lot sends him back to the reagent; the save leaves it again.
    {"IssueExpiredLot", 8, 2, true, "20260115001", kLine + alt('s') + u'\x1b' + alt('s') + u'y', {kExpired, kExpired}},
    {"IssueOddNumber", 8, 2, false, "2026011500", kLine + alt('s') + kNumberMended + alt('s'), {kOddNumber}},
    {"ScrapOddNumber", 9, 3, false, "2026011500", kLine + alt('s') + kNumberMended + alt('s'), {kOddNumber}},
    // The receipt's take proposes the price alone; the batch and the expiry come before the
    // quantity, and the supplier and the invoice between the number and the reagent.
    {"ReceiptOddNumber", 7, 1, false, "2026011500",
     QStringLiteral("xxbjs\nB9\n\n3\n25") + alt('s') + QStringLiteral("y20260115001\n\n\n\n") + alt('s'),
     {kOddNumber}},
};

class LookUpLeftAgainTest : public EveryWindowFixture, public ::testing::WithParamInterface<Slip> {
protected:
    void SetUp() override
    {
        EveryWindowFixture::SetUp();
        // The issue and scrap windows propose 检验科 and 张三 from their latest lines; the
        // serum's latest issue proposes 1.
        issueFrom(serumLate, 1);
        issueFrom(serumLate, 1, 20260115002, 3);
    }
    // The window with the number typed, the keeper in its reagent field.
    QWidget *openOnTheReagent(int command, const char *number)
    {
        QWidget *w = open(command, command == 7 ? "FrmProductIn" : command == 8 ? "FrmProductOut" : "FrmProductScrap");
        if (!w)
            return nullptr;
        field(w, 0)->setEditText(QLatin1String(number));
        field(w, 3)->setFocus(Qt::TabFocusReason);
        return w;
    }
    dao::Result lastLine(int flag)
    {
        return db().select(QStringLiteral("SELECT 数量, 单价, 批号, 单号 FROM shijibiandongdengji WHERE 登记ID="
                                          "(SELECT MAX(登记ID) FROM shijibiandongdengji WHERE 变动标志=?)"),
                           {flag});
    }
};

TEST_P(LookUpLeftAgainTest, TheFiguresTypedAfterTheTakeAreStored)
{
    const Slip &c = GetParam();
    if (c.expired)
        db().exec(QStringLiteral("UPDATE shijikucun SET 有效期='2026-01-10' WHERE 库存ID=?"), {counterLot});
    QWidget *w = openOnTheReagent(c.command, c.number);
    ASSERT_NE(w, nullptr);
    const qint64 lines = count(QStringLiteral("shijibiandongdengji"));

    TypingKeeper keeper(Boxes::Shown);
    keeper.type(c.keys);
    ASSERT_EQ(keeper.boxes().size(), c.boxes.size());
    for (qsizetype i = 0; i < c.boxes.size(); ++i)
        EXPECT_TRUE(keeper.boxes().at(i).text.startsWith(c.boxes.at(i))) << keeper.boxes().at(i).text.toStdString();
    ASSERT_EQ(count(QStringLiteral("shijibiandongdengji")), lines + 1);
    const dao::Result line = lastLine(c.flag);
    ASSERT_EQ(line.size(), 1);
    EXPECT_EQ(line[0][0].toDouble(), 3);
    EXPECT_EQ(line[0][1].toDouble(), 25);
    EXPECT_EQ(line[0][3].toLongLong(), 20260115001LL);
    if (c.flag == 1) {
        EXPECT_EQ(line[0].text(2), QStringLiteral("B9"));
    } else {
        EXPECT_EQ(line[0].text(2), QStringLiteral("C1"));
        EXPECT_EQ(lotQuantity(counterLot).toDouble(), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(DocumentWindows, LookUpLeftAgainTest, ::testing::ValuesIn(kSlips),
                         [](const ::testing::TestParamInfo<Slip> &info) { return std::string(info.param.name); });

// In the issue window, with 2 and 9 typed over the serum's earlier lot: a lot or reagent
// chosen anew, by any route, proposes anew, and so does the reagent left after a save.
TEST_F(LookUpLeftAgainTest, AChoiceMadeAnewProposesAnew)
{
    const auto pressFirst = [](QWidget *w) {
        auto *list = w->findChild<FlexGrid *>(QStringLiteral("GridTip"));
        const QPoint first = list->visualRect(list->model()->index(0, 3)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first);
    };
    const struct {
        const char *name;
        std::function<void(QWidget *w, TypingKeeper &keeper)> choose;
        const char *quantity;
        const char *price;
    } cases[] = {
        {"the next lot",
         [](QWidget *w, TypingKeeper &keeper) {
             QTest::keyClick(field(w, 3)->lineEdit(), Qt::Key_Down);
             keeper.type(QStringLiteral("\t"));
         },
         "1", "10.00"},
        {"the code typed again", [](QWidget *, TypingKeeper &keeper) { keeper.type(QStringLiteral("xjys\t")); }, "1",
         "8.00"},
        // The input method commits the whole name over the same name selected.
        {"the same name committed again",
         [](QWidget *w, TypingKeeper &keeper) {
             QLineEdit *edit = field(w, 3)->lineEdit();
             edit->selectAll();
             QInputMethodEvent commit;
             commit.setCommitString(QStringLiteral("血清样本"));
             QApplication::sendEvent(edit, &commit);
             keeper.type(QStringLiteral("\t"));
         },
         "1", "8.00"},
        {"a press on the list", [pressFirst](QWidget *w, TypingKeeper &) { pressFirst(w); }, "1", "8.00"},
        // The save empties the reagent; leaving it takes the lot again, 0.5 left of it.
        {"the reagent left after a save",
         [](QWidget *, TypingKeeper &keeper) { keeper.type(alt('s') + QStringLiteral("\t")); }, "0.5", "8.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget *w = openOnTheReagent(8, "20260115001");
        ASSERT_NE(w, nullptr);
        TypingKeeper keeper(Boxes::Shown);
        keeper.type(QStringLiteral("xjys\n2\n9"));
        ASSERT_EQ(field(w, 3)->currentText(), QStringLiteral("血清样本"));
        field(w, 3)->setFocus(Qt::TabFocusReason);
        c.choose(w, keeper);
        EXPECT_EQ(field(w, 4)->currentText(), QLatin1String(c.quantity));
        EXPECT_EQ(field(w, 5)->currentText(), QLatin1String(c.price));
        EXPECT_TRUE(keeper.boxes().isEmpty());
    }
}

// The batch issue's look-ups, 认领部门 and 认领人: a save check sends the keeper back to one
// that took its record, or past both, and he leaves them again as they are. The receipt lines
// are listed anew after a refusal, whose list replaced them.
struct Claim {
    const char *name;
    const char *number;     // the document number in the field
    QString keys;           // typed from the department field on
    QStringList boxes;      // the beginnings of the boxes raised, in order
    const char *department; // stored on every line of the batch
    const char *claimant;
};

void PrintTo(const Claim &claim, std::ostream *os)
{
    *os << claim.name;
}

const qint64 kBatchReceipt = 20260114001;
const QString kReceiptTyped = QStringLiteral("20260114001");
const QString kNoLines = QStringLiteral("无试剂列表！请选择入库单号检索");
const QString kBatchDone = QStringLiteral("批量出库成功！");

const Claim kClaims[] = {
    // Enter closes the refusal, which took the first department, walks past it and the
    // claimant and presses the save button; the save asks for the receipt again.
    {"DepartmentRefused", "20260115003",
     QStringLiteral("\nls\n\t") + kReceiptTyped + alt('s') + QStringLiteral("\n\n\n\n\n") + kReceiptTyped
         + alt('s'),
     {QStringLiteral("认领部门不能为空！"), kNoLines, kBatchDone}, "奥'布", "李四"},
    // The claimant left empty: the refusal takes the first claimant.
    {"ClaimantRefused", "20260115003",
     QStringLiteral("jzk\n\n\t") + kReceiptTyped + alt('s') + QStringLiteral("\n\n\n\n") + kReceiptTyped + alt('s'),
     {QStringLiteral("认领人不能为空！"), kNoLines, kBatchDone}, "急诊科", "李四"},
    // Yes to the odd number sends him to the number field; Enter walks him past both
    // look-ups to the save button and presses it.
    {"OddNumber", "2026011500",
     QStringLiteral("jzk\nls\n\t") + kReceiptTyped + alt('s') + QStringLiteral("y20260115003\n\n\n\n"),
     {kOddNumber, kBatchDone}, "急诊科", "李四"},
};

class BatchLookUpLeftAgainTest : public EveryWindowFixture, public ::testing::WithParamInterface<Claim> {
protected:
    void SetUp() override
    {
        EveryWindowFixture::SetUp();
        // The window proposes 检验科 and 张三 from the latest issue line.
        issueFrom(serumLate, 1);
        for (const auto &[batch, reagent] : {std::pair{"E1", counter}, std::pair{"E2", digits}})
            store.receipt({.number = kBatchReceipt, .reagent = reagent, .batch = QLatin1String(batch), .quantity = 2,
                           .price = 5, .supplier = supplier, .place = QStringLiteral("一号冰箱")});
    }
};

TEST_P(BatchLookUpLeftAgainTest, TheClaimShownIsStoredOnTheReceiptIssued)
{
    const Claim &c = GetParam();
    QWidget *w = open(8, "FrmProductOutPatch", 1);
    ASSERT_NE(w, nullptr);
    field(w, 0)->setEditText(QLatin1String(c.number));
    field(w, 1)->setEditText(QString());
    field(w, 2)->setEditText(QString());
    field(w, 1)->setFocus(Qt::TabFocusReason);

    TypingKeeper keeper(Boxes::Shown);
    keeper.type(c.keys);
    ASSERT_EQ(keeper.boxes().size(), c.boxes.size()) << keeper.texts().join(u'|').toStdString();
    for (qsizetype i = 0; i < c.boxes.size(); ++i)
        EXPECT_TRUE(keeper.boxes().at(i).text.startsWith(c.boxes.at(i))) << keeper.boxes().at(i).text.toStdString();
    EXPECT_EQ(field(w, 1)->currentText(), QString::fromUtf8(c.department));
    EXPECT_EQ(field(w, 2)->currentText(), QString::fromUtf8(c.claimant));

    const dao::Result lines = db().select(
        QStringLiteral("SELECT i.批号, i.认领部门, i.认领人, r.单号 FROM shijibiandongdengji i "
                       "LEFT JOIN shijibiandongdengji r ON i.入库ID = CAST(r.登记ID AS TEXT) "
                       "WHERE i.变动标志=2 AND i.单号=20260115003 ORDER BY i.批号"));
    ASSERT_EQ(lines.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].text(0), i == 0 ? QStringLiteral("E1") : QStringLiteral("E2"));
        EXPECT_EQ(lines[i].text(1), QString::fromUtf8(c.department));
        EXPECT_EQ(lines[i].text(2), QString::fromUtf8(c.claimant));
        EXPECT_EQ(lines[i][3].toLongLong(), kBatchReceipt);
    }
}

INSTANTIATE_TEST_SUITE_P(BatchIssue, BatchLookUpLeftAgainTest, ::testing::ValuesIn(kClaims),
                         [](const ::testing::TestParamInfo<Claim> &info) { return std::string(info.param.name); });

} // namespace
