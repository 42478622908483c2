#include "DateMessages.h"
#include "DateParts.h"
#include "EveryWindowFixture.h"
#include "TypingKeeper.h"

#include "issues/FrmProductOut.h"
#include "receipts/FrmProductIn.h"
#include "shell/ModDataGrid.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// A date refused and mended in the receipt and issue windows, by keyboard and mouse: what is
// stored is the date the field showed when it was left, never one built from the date it
// held before the refusal, and no key but a leave raises a box.
namespace {

struct MendCase {
    const char *name;
    int command; // 7 the receipt window, 8 the issue window
    const char *picker;
    const char *from; // the field the keeper starts in
    // Keys typed, separated by blanks; <Tab>, <F5>, <Ctrl+A>, <click-day>... name keys and clicks.
    const char *script;
    std::vector<const char *> refused; // the texts refused, in order
    const char *column; // where the date is stored
    QDate stored;
};

const MendCase kCases[] = {
    {"ClickOnTheDayAndDigits", 7, "DTPrq_1", "CmbField_4", "<Tab> 2027-02-30 <Tab> <click-day> 28 <Tab>",
     {"2027-02-30"}, "有效期", QDate(2027, 2, 28)},
    {"DigitsOverTheTextSelected", 7, "DTPrq_1", "CmbField_4",
     "<Tab> 2027-11-31 <Tab> 30 <Tab> <Ctrl+A> 2027-11-30 <Tab>", {"2027-11-31", "30"}, "有效期",
     QDate(2027, 11, 30)},
    {"KeysThatOnlyMoveOrCopyRaiseNoBox", 7, "DTPrq_1", "CmbField_4",
     "<Tab> 2027-04-31 <Tab> <Ctrl+A> <Ctrl+C> <Ctrl+Z> <Home> <End> <Left> <Right> <Up> <Ctrl+A> 2027-04-30 <Tab>",
     {"2027-04-31"}, "有效期", QDate(2027, 4, 30)},
    {"BackspaceAtTheEnd", 7, "DTPrq_1", "CmbField_4", "<Tab> 2027-02-30 <Tab> <End> <Backspace> <Backspace> 28 <Tab>",
     {"2027-02-30"}, "有效期", QDate(2027, 2, 28)},
    {"DoubleClickAndAWholeDate", 7, "DTPrq_1", "CmbField_4", "<Tab> 2027-02-30 <Tab> <double-click> 2027-3-1 <Tab>",
     {"2027-02-30"}, "有效期", QDate(2027, 3, 1)},
    {"TwoDigitYearNearToday", 7, "DTPrq_1", "CmbField_4", "<Tab> 30-06-30 <Tab>", {}, "有效期", QDate(2030, 6, 30)},
    {"ReceiptDateAfterF5", 7, "DTPrq_0", "CmbField_2", "<F5> 2026-12-13 <F5> 2026-02-27 <Tab>", {}, "登记日期",
     QDate(2026, 2, 27)},
    {"ReceiptDateF5OverATextThatMakesNoDate", 7, "DTPrq_0", "CmbField_2", "<F5> 2026-02-30 <F5> 2026-02-27 <Tab>", {},
     "登记日期", QDate(2026, 2, 27)},
    {"IssueDateAfterF5", 8, "DTPrq", "CmbField_0", "<F5> 2026-12-13 <F5> 2026-02-27 <Tab>", {}, "登记日期",
     QDate(2026, 2, 27)},
    {"IssueDateClickOnTheDay", 8, "DTPrq", "CmbField_0", "<F5> 2026-02-30 <Tab> <click-day> 28 <Tab>", {"2026-02-30"},
     "登记日期", QDate(2026, 2, 28)},
    {"IssueDateDigitsOverTheTextSelected", 8, "DTPrq", "CmbField_0",
     "<F5> 2026-11-31 <Tab> 28 <Tab> <Ctrl+A> 2026-11-30 <Tab>", {"2026-11-31", "28"}, "登记日期",
     QDate(2026, 11, 30)},
};

class DateMendingTest : public EveryWindowFixture, public ::testing::WithParamInterface<MendCase> {
protected:
    template <typename T>
    T *find(const char *name) const
    {
        return w->findChild<T *>(QString::fromLatin1(name));
    }
    QComboBox *field(int i) const { return w->findChild<QComboBox *>(QStringLiteral("CmbField_%1").arg(i)); }

    // Every field of a line but the dates, set as the keeper leaves them.
    void fillLine(int command)
    {
        if (command == 7) {
            ModData::ResetGrid(w->findChild<FlexGrid *>(QStringLiteral("GridTip")));
            const QStringList values = {QStringLiteral("20260115001"), QStringLiteral("北京医药"),
                                        QStringLiteral("F1"),          QStringLiteral("血清样本"),
                                        QStringLiteral("B1"),          QStringLiteral("5"),
                                        QStringLiteral("12.34"),       QStringLiteral("一号冰箱")};
            for (int i = 0; i < 8; ++i)
                field(i)->setEditText(values.at(i));
            ModBase::PickGYSID = supplier;
            ModBase::CurSJID = serum;
            return;
        }
        field(1)->setEditText(QStringLiteral("检验科"));
        field(2)->setEditText(QStringLiteral("张三"));
        typeInto(field(3), QStringLiteral("xjys"));
        field(4)->setFocus();
    }

    void play(DatePicker *picker, const QString &script)
    {
        for (const QString &token : script.split(u' ', Qt::SkipEmptyParts)) {
            QWidget *to = QApplication::focusWidget();
            if (token == u"<Tab>")
                QTest::keyClick(to, Qt::Key_Tab);
            else if (token == u"<F5>")
                QTest::keyClick(to, Qt::Key_F5);
            else if (token == u"<Ctrl+A>")
                QTest::keyClick(to, Qt::Key_A, Qt::ControlModifier);
            else if (token == u"<Ctrl+C>")
                QTest::keyClick(to, Qt::Key_C, Qt::ControlModifier);
            else if (token == u"<Ctrl+Z>")
                QTest::keyClick(to, Qt::Key_Z, Qt::ControlModifier);
            else if (token == u"<Home>")
                QTest::keyClick(to, Qt::Key_Home);
            else if (token == u"<End>")
                QTest::keyClick(to, Qt::Key_End);
            else if (token == u"<Left>")
                QTest::keyClick(to, Qt::Key_Left);
            else if (token == u"<Right>")
                QTest::keyClick(to, Qt::Key_Right);
            else if (token == u"<Up>")
                QTest::keyClick(to, Qt::Key_Up);
            else if (token == u"<Backspace>")
                QTest::keyClick(to, Qt::Key_Backspace);
            else if (token == u"<click-day>")
                clickDatePart(picker, QDateTimeEdit::DaySection);
            else if (token == u"<double-click>")
                QTest::mouseDClick(picker->findChild<QLineEdit *>(), Qt::LeftButton);
            else
                QTest::keyClicks(to, token);
        }
    }

    QWidget *w = nullptr;
};

TEST_P(DateMendingTest, StoresTheDateShownWhenTheFieldWasLeft)
{
    const MendCase &c = GetParam();
    w = open(c.command, c.command == 7 ? "FrmProductIn" : "FrmProductOut");
    ASSERT_NE(w, nullptr);
    auto *picker = find<DatePicker>(c.picker);
    ASSERT_NE(picker, nullptr);
    if (QString::fromLatin1(c.picker) == u"DTPrq_1")
        picker->setDate(QDate(2027, 6, 11));
    fillLine(c.command);
    find<QComboBox>(c.from)->setFocus();

    QStringList refusals;
    for (const char *text : c.refused)
        refusals << noDateMessage(QString::fromLatin1(text));
    {
        TypingKeeper keeper;
        play(picker, QString::fromLatin1(c.script));
        EXPECT_EQ(keeper.texts(), refusals);
    }
    EXPECT_NE(QApplication::focusWidget(), picker);
    EXPECT_EQ(picker->date(), c.stored);

    const qint64 lines = count(QStringLiteral("shijibiandongdengji"));
    find<QPushButton>("CmdSave")->click();
    ASSERT_EQ(count(QStringLiteral("shijibiandongdengji")), lines + 1);
    const QString column = QString::fromUtf8(c.column);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT %1 FROM shijibiandongdengji WHERE 登记ID=(SELECT MAX(登记ID) FROM "
                                         "shijibiandongdengji)")
                              .arg(column))
                  .toDate(),
              c.stored);
    if (c.command == 7 && column == u"有效期") {
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT 有效期 FROM shijikucun WHERE 库存ID=(SELECT MAX(库存ID) FROM "
                                             "shijikucun)"))
                      .toDate(),
                  c.stored);
    }
}

INSTANTIATE_TEST_SUITE_P(ReceiptAndIssue, DateMendingTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<MendCase> &info) { return std::string(info.param.name); });

} // namespace
