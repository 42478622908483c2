/*
 * Drives a receipt or issue window through a scripted run of keys and clicks on one date picker,
 * then checks three things: which boxes were raised, the date the picker holds once the focus has
 * left it, and the date saved to the database. Each MendCase names the window command, the picker,
 * the field the focus starts in and the script. The test opens the window and fillLine completes
 * the rest of the line. A TypingKeeper scoped around play collects the box texts, which are
 * compared with the expected refusals.
 */
#include "DateMessages.h"
#include "DateParts.h"
#include "EveryWindowFixture.h"
#include "ReceiptLineFields.h"
#include "TypingKeeper.h"

#include "issues/FrmProductOut.h"
#include "widgets/DatePicker.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <iterator>

// A date refused and mended in the receipt and issue windows, by keyboard and mouse: what is
// stored is the date the field showed when it was left, never one built from the date it
// held before the refusal, and no key but a leave raises a box.
namespace {

struct MendCase {
    const char *name;
    // Passed to open as the dispatcher command; it also chooses the window class name and how
    // fillLine completes the line.
    int command; // 7 the receipt window, 8 the issue window
    const char *picker;
    const char *from; // the field the keeper starts in
    // Keys typed, separated by blanks; <Tab>, <F5>, <Ctrl+A>, <click-day>... name keys and clicks.
    const char *script;
    // Each text is turned into noDateMessage(text) and compared in this order; an empty list means
    // the script must raise no box at all.
    std::vector<const char *> refused; // the texts refused, in order
    const char *column; // where the date is stored
    // Expected both in the picker after the script and in the column named above, on the newest
    // shijibiandongdengji row.
    QDate stored;
};

// The DTPrq_1 cases start from 2027-06-11, so a mended date such as 2027-02-28 cannot be mistaken
// for the date held before the refusal.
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
        // A receipt line is filled by the shared helper. An issue line gets its department and
        // claimant text set directly and a code typed into field 3, and it ends with the focus on
        // field 4.
        if (command == 7) {
            fillReceiptLine(qobject_cast<FrmProductIn *>(w), supplier, serum);
            return;
        }
        field(1)->setEditText(QStringLiteral("检验科"));
        field(2)->setEditText(QStringLiteral("张三"));
        typeInto(field(3), QStringLiteral("xjys"));
        field(4)->setFocus();
    }

    void play(DatePicker *picker, const QString &script)
    {
        const struct {
            const char *token;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
        } keys[] = {
            {"<Tab>", Qt::Key_Tab, Qt::NoModifier},        {"<F5>", Qt::Key_F5, Qt::NoModifier},
            {"<Ctrl+A>", Qt::Key_A, Qt::ControlModifier},  {"<Ctrl+C>", Qt::Key_C, Qt::ControlModifier},
            {"<Ctrl+Z>", Qt::Key_Z, Qt::ControlModifier},  {"<Home>", Qt::Key_Home, Qt::NoModifier},
            {"<End>", Qt::Key_End, Qt::NoModifier},        {"<Left>", Qt::Key_Left, Qt::NoModifier},
            {"<Right>", Qt::Key_Right, Qt::NoModifier},    {"<Up>", Qt::Key_Up, Qt::NoModifier},
            {"<Backspace>", Qt::Key_Backspace, Qt::NoModifier},
        };
        // The script is split on single blanks with empty parts skipped. Each token goes to the
        // widget that has the focus just before it, because a Tab or a box can move the focus
        // between tokens.
        for (const QString &token : script.split(u' ', Qt::SkipEmptyParts)) {
            QWidget *to = QApplication::focusWidget();
            // Named keys are matched first. <click-day> and <double-click> act on the picker
            // itself, and any other token is typed as plain characters, so 28 becomes the keys 2
            // and 8.
            const auto *named = std::find_if(std::begin(keys), std::end(keys),
                                             [&token](const auto &k) { return token == QLatin1String(k.token); });
            if (named != std::end(keys))
                QTest::keyClick(to, named->key, named->modifiers);
            else if (token == u"<click-day>")
                clickDatePart(picker, QDateTimeEdit::DaySection);
            else if (token == u"<double-click>")
                QTest::mouseDClick(picker->findChild<QLineEdit *>(), Qt::LeftButton);
            else
                QTest::keyClicks(to, token);
        }
    }

    // Assigned by the test body from open; the helpers above dereference it, so they must run only
    // after it is set.
    QWidget *w = nullptr;
};

TEST_P(DateMendingTest, StoresTheDateShownWhenTheFieldWasLeft)
{
    const MendCase &c = GetParam();
    w = open(c.command, c.command == 7 ? "FrmProductIn" : "FrmProductOut");
    ASSERT_NE(w, nullptr);
    auto *picker = find<DatePicker>(c.picker);
    ASSERT_NE(picker, nullptr);
    // Only DTPrq_1 gets a fixed starting date; the other pickers keep what the window gave them.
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
    // Every script ends with a Tab, so the picker must have given up the focus and its date is the
    // one committed on leaving.
    EXPECT_NE(QApplication::focusWidget(), picker);
    EXPECT_EQ(picker->date(), c.stored);

    // The row count is taken before the save so that exactly one new line must appear. The stored
    // date is then read from the row with the largest 登记ID.
    const qint64 lines = count(QStringLiteral("shijibiandongdengji"));
    find<QPushButton>("CmdSave")->click();
    ASSERT_EQ(count(QStringLiteral("shijibiandongdengji")), lines + 1);
    const QString column = QString::fromUtf8(c.column);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT %1 FROM shijibiandongdengji WHERE 登记ID=(SELECT MAX(登记ID) FROM "
                                         "shijibiandongdengji)")
                              .arg(column))
                  .toDate(),
              c.stored);
    // For a receipt's expiry date, the newest shijikucun row must carry the same date.
    if (c.command == 7 && column == u"有效期") {
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT 有效期 FROM shijikucun WHERE 库存ID=(SELECT MAX(库存ID) FROM "
                                             "shijikucun)"))
                      .toDate(),
                  c.stored);
    }
}

// Each case's name becomes the test name, so the names must be unique and valid identifiers.
INSTANTIATE_TEST_SUITE_P(ReceiptAndIssue, DateMendingTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<MendCase> &info) { return std::string(info.param.name); });

} // namespace
