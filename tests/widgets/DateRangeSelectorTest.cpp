/*
 * Drives DateRangeSelector with a fixed today. It checks that a stored option checks its radio
 * button and fills both DatePickers, and that clicks, keys and the calendar popup switch to Custom
 * only when a date actually changes. It also covers how checkRange refuses a start after the end,
 * and how Tab focus and unfinished typing behave around option changes. Tests reach the widgets
 * through the public OptRQ and DTPrq arrays: as the startDate and endDate expectations show,
 * DTPrq[0] is the start picker and DTPrq[1] the end picker. Message boxes go through
 * ScriptedDialogs, whose shown() list the tests inspect.
 */
#include "DateMessages.h"
#include "ScriptedDialogs.h"
#include "widgets/DatePicker.h"
#include "widgets/DateRangeSelector.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace daterange;

namespace {

// Every selector gets this today, so preset ranges are fixed: ThisMonth runs 2026-01-01 to
// 2026-01-15, LastMonth covers December 2025 and LastYear all of 2025.
const QDate kToday(2026, 1, 15);

// The line edit inside a picker is the child that mouse clicks and typed keys must target;
// findChild returns the first match, or null if there is none.
QLineEdit *editOf(DatePicker *picker) { return picker->findChild<QLineEdit *>(); }

} // namespace

TEST(DateRangeSelector, LoadSelectsTheStoredDefault)
{
    // Each row holds the stored option, the option expected to end up selected, and the dates both
    // pickers should then hold.
    const struct {
        int stored;
        int selected;
        QDate start;
        QDate end;
    } cases[] = {
        {ThisMonth, ThisMonth, QDate(2026, 1, 1), kToday},
        {LastMonth, LastMonth, QDate(2025, 12, 1), QDate(2025, 12, 31)},
        {Unlimited, Unlimited, kToday, kToday},
        {9, ThisMonth, QDate(2026, 1, 1), kToday},
    };
    // The row storing 9 expects ThisMonth, so an unknown stored value falls back to it; Unlimited
    // sets no range and leaves both pickers on today.
    for (const auto &c : cases) {
        DateRangeSelector selector(kToday, c.stored);
        // Streaming c.stored names the failing row in the gtest message.
        EXPECT_TRUE(selector.OptRQ[c.selected]->isChecked()) << c.stored;
        EXPECT_EQ(selector.option(), c.selected);
        EXPECT_EQ(selector.startDate(), c.start) << c.stored;
        EXPECT_EQ(selector.endDate(), c.end) << c.stored;
    }
}

TEST(DateRangeSelector, OptionsAndPickersAreNamedAndLaidOut)
{
    DateRangeSelector selector(kToday, ThisMonth);
    // Each radio button must be found under the object name OptRQ_0 up to OptRQ_<OptionCount-1>,
    // and it must be the same pointer as its array entry.
    for (int i = 0; i < OptionCount; ++i)
        EXPECT_EQ(selector.findChild<QRadioButton *>(QStringLiteral("OptRQ_%1").arg(i)), selector.OptRQ[i]);
    EXPECT_EQ(selector.findChild<DatePicker *>(QStringLiteral("DTPrq_1")), selector.DTPrq[1]);
    // Both pickers share this range, from 1601-01-01 to 9999-12-31.
    EXPECT_EQ(selector.DTPrq[0]->minimumDate(), QDate(1601, 1, 1));
    EXPECT_EQ(selector.DTPrq[0]->maximumDate(), QDate(9999, 12, 31));
}

TEST(DateRangeSelector, ClickingAPresetSetsThePickersAndUnlimitedKeepsThem)
{
    DateRangeSelector selector(kToday, ThisMonth);
    // Shown so that QTest mouse clicks reach a visible widget.
    selector.show();
    QTest::mouseClick(selector.OptRQ[LastYear], Qt::LeftButton);
    EXPECT_EQ(selector.startDate(), QDate(2025, 1, 1));
    EXPECT_EQ(selector.endDate(), QDate(2025, 12, 31));
    // Unlimited sets no dates, so the LastYear range stays in the pickers and only the option and
    // title change.
    QTest::mouseClick(selector.OptRQ[Unlimited], Qt::LeftButton);
    EXPECT_EQ(selector.option(), Unlimited);
    EXPECT_EQ(selector.startDate(), QDate(2025, 1, 1));
    EXPECT_EQ(selector.title(), QStringLiteral("所有日期"));
}

TEST(DateRangeSelector, ClickOnAPickerSelectsCustomWithTodayThenKeepsWhatIsPicked)
{
    DateRangeSelector selector(kToday, ThisMonth);
    selector.show();
    // A click in the end picker's edit selects Custom and sets both pickers to today, replacing
    // ThisMonth's 2026-01-01 start.
    QTest::mouseClick(editOf(selector.DTPrq[1]), Qt::LeftButton);
    EXPECT_EQ(selector.option(), Custom);
    EXPECT_EQ(selector.startDate(), kToday);
    EXPECT_EQ(selector.endDate(), kToday);

    selector.DTPrq[0]->setDate(QDate(2026, 1, 3)); // the date picked in the calendar
    // A click while Custom is already selected keeps the picked date instead of resetting it to
    // today; the title then joins the two ISO dates.
    QTest::mouseClick(editOf(selector.DTPrq[0]), Qt::LeftButton);
    EXPECT_EQ(selector.startDate(), QDate(2026, 1, 3));
    EXPECT_EQ(selector.title(), QStringLiteral("2026-01-03至2026-01-15"));
}

TEST(DateRangeSelector, KeyboardChangeOfAPickerSelectsCustomAndKeepsTheDates)
{
    DateRangeSelector selector(kToday, LastMonth);
    selector.show();
    // With focus on the day section, Key_Down steps the end day from 31 to 30; that keyboard edit
    // selects Custom while the start stays 2025-12-01.
    selector.DTPrq[1]->setFocus();
    selector.DTPrq[1]->setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(selector.DTPrq[1], Qt::Key_Down);
    EXPECT_EQ(selector.option(), Custom);
    EXPECT_EQ(selector.startDate(), QDate(2025, 12, 1));
    EXPECT_EQ(selector.endDate(), QDate(2025, 12, 30));
    EXPECT_EQ(selector.title(), QStringLiteral("2025-12-01至2025-12-30"));
}

TEST(DateRangeSelector, TheCalendarOpenedByKeysSelectsCustomOnlyWhenADayIsPickedThatChangesTheDate)
{
    DateRangeSelector selector(kToday, LastMonth);
    selector.show();
    // The calendar popup needs an active window to get keyboard focus; the test stops here if
    // activation times out.
    selector.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&selector));
    DatePicker *end = selector.DTPrq[1];
    end->setFocus(Qt::TabFocusReason);
    // Checks that a QCalendarWidget popup is open, types the keys into whatever has focus inside
    // it, then expects the popup to be closed; an ASSERT failure here only returns from the
    // lambda.
    const auto inCalendar = [](std::initializer_list<Qt::Key> keys) {
        ASSERT_NE(qobject_cast<QCalendarWidget *>(QApplication::activePopupWidget()), nullptr);
        for (const Qt::Key key : keys)
            QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    };
    // Every field, title included, must still show LastMonth; the how text labels the step that
    // failed.
    const auto lastMonthStays = [&](const char *how) {
        EXPECT_EQ(selector.option(), LastMonth) << how;
        EXPECT_EQ(selector.startDate(), QDate(2025, 12, 1)) << how;
        EXPECT_EQ(selector.endDate(), QDate(2025, 12, 31)) << how;
        EXPECT_EQ(selector.title(), QStringLiteral("上月（12月份）")) << how;
    };
    // Alt+Down opens the calendar; Left only moves the highlight and Escape closes without
    // picking, so nothing changes.
    QTest::keyClick(end, Qt::Key_Down, Qt::AltModifier);
    inCalendar({Qt::Key_Left, Qt::Key_Escape});
    lastMonthStays("Alt+Down, Esc");
    // F4 opens the calendar as well; Return on the day already held picks the same date, which
    // does not count as a change.
    QTest::keyClick(end, Qt::Key_F4);
    inCalendar({Qt::Key_Return}); // the day it has picked again
    lastMonthStays("F4, Enter");

    // Left then Return picks 2025-12-30, a real change, so Custom is selected and the pickers keep
    // their dates.
    QTest::keyClick(end, Qt::Key_F4);
    inCalendar({Qt::Key_Left, Qt::Key_Return});
    EXPECT_EQ(selector.option(), Custom);
    EXPECT_EQ(selector.startDate(), QDate(2025, 12, 1));
    EXPECT_EQ(selector.endDate(), QDate(2025, 12, 30));
    EXPECT_EQ(selector.title(), QStringLiteral("2025-12-01至2025-12-30"));
}

TEST(DateRangeSelector, ReversedPickersRefuseEvenForUnlimited)
{
    // The start is moved to 2026-02-01, after the end the pickers hold; selecting Unlimited
    // afterwards does not stop checkRange from comparing the pickers.
    DateRangeSelector selector(kToday, Custom);
    selector.DTPrq[0]->setDate(QDate(2026, 2, 1));
    selector.selectOption(Unlimited);
    // Created after the setup, so only the refusal message is scripted; expectExact names the one
    // text allowed to appear.
    ScriptedDialogs dialogs;
    dialogs.expectExact(QStringLiteral("起始日期不能大于结束日期！"));
    // checkRange returns false and shows exactly one box, with the title and no icon as asserted
    // below.
    EXPECT_FALSE(selector.checkRange(&selector));
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().first().title, QStringLiteral("提示"));
    EXPECT_EQ(dialogs.shown().first().icon, platform::Icon::None);

    // ThisMonth resets the pickers to 2026-01-01 and 2026-01-15, so the check passes and
    // condition() carries both dates as ISO strings in its params.
    selector.selectOption(ThisMonth);
    EXPECT_TRUE(selector.checkRange(&selector));
    EXPECT_EQ(selector.condition().params, (QVariantList{QStringLiteral("2026-01-01"), QStringLiteral("2026-01-15")}));
}

// Tab and Shift+Tab into the options land on the checked one: the default, one a picker
// change checked, one set by the program.
TEST(DateRangeSelector, TabIntoTheOptionsLandsOnTheCheckedOne)
{
    // The line edits before and after the selector give Tab and Shift+Tab somewhere to come from.
    QWidget window;
    auto *before = new QLineEdit(&window);
    auto *selector = new DateRangeSelector(kToday, LastMonth, &window);
    auto *after = new QLineEdit(&window);
    auto *layout = new QVBoxLayout(&window);
    for (QWidget *w : {static_cast<QWidget *>(before), static_cast<QWidget *>(selector), static_cast<QWidget *>(after)})
        layout->addWidget(w);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Tab from the field before must focus the checked radio button, and Shift+Tab from the start
    // picker must land on that same button.
    const auto landsOn = [&](int option) {
        before->setFocus(Qt::TabFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), selector->OptRQ[option]) << "Tab";
        selector->DTPrq[0]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), selector->OptRQ[option]) << "Shift+Tab";
    };
    landsOn(LastMonth);
    // The keeper moves on to last year with the arrow keys, then changes the start date.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    ASSERT_TRUE(selector->OptRQ[LastYear]->isChecked());
    landsOn(LastYear);
    // Up in the start picker's edit changes its date, which checks Custom.
    QTest::keyClick(editOf(selector->DTPrq[0]), Qt::Key_Up);
    ASSERT_TRUE(selector->OptRQ[Custom]->isChecked());
    landsOn(Custom);
    // An option set by the program rather than by the keeper must also be where Tab lands.
    selector->selectOption(ThisMonth);
    landsOn(ThisMonth);
}

// A date an option sets ends what the keeper typed into a picker, also when it is the date the
// picker holds: the field shows it, and leaving refuses nothing and gives it up.
TEST(DateRangeSelector, ADateAnOptionSetsEndsWhatWasTypedAlsoWhenItIsTheDateHeld)
{
    const struct {
        const char *name;
        int picker;
        const char *keys; // typed on the day: no digit of them changes the date held, so 本月 stays
        bool refused; // left once and refused before the date is set
        // set changes the option; option and date are what the selector and picker must show
        // afterwards.
        std::function<void(DateRangeSelector &)> set;
        int option;
        QDate date;
    } cases[] = {
        // 本月 selected again by the program: its first day is the start held.
        {"UnfinishedThenThisMonth", 0, "0", false, [](DateRangeSelector &s) { s.selectOption(ThisMonth); },
         ThisMonth, QDate(2026, 1, 1)},
        // A click on the picker selects 自定义, which sets today: the end held.
        {"RefusedThenAClickSelectsCustom", 1, "0", true,
         [](DateRangeSelector &s) { QTest::mouseClick(editOf(s.DTPrq[1]), Qt::LeftButton); }, Custom, kToday},
    };
    // SCOPED_TRACE tags failures with the row name, and a fresh window for each row keeps focus
    // state from carrying over between rows.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto *selector = new DateRangeSelector(kToday, ThisMonth, &window);
        auto *after = new QLineEdit(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(selector);
        layout->addWidget(after);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        DatePicker *picker = selector->DTPrq[c.picker];
        // Precondition: the picker already holds the date the option will set, so this covers a
        // set that leaves the date unchanged.
        ASSERT_EQ(picker->date(), c.date);
        ScriptedDialogs dialogs;
        picker->setFocus(Qt::BacktabFocusReason);
        // After typing, the option must not have changed, and the picker must no longer show a
        // complete date.
        QTest::keyClicks(picker, QString::fromLatin1(c.keys));
        ASSERT_EQ(selector->option(), ThisMonth);
        ASSERT_FALSE(picker->showsDate());
        if (c.refused) {
            // The expected refusal is built by noDateMessage from the held date's year and month
            // plus the typed keys, e.g. 2026-01-15 with 0 gives 2026-01-0; Tab is refused and
            // focus stays in the picker.
            dialogs.expectExact(noDateMessage(c.date.toString(u"yyyy-MM-") + QString::fromLatin1(c.keys)));
            QTest::keyClick(picker, Qt::Key_Tab);
            ASSERT_TRUE(dialogs.done());
            ASSERT_EQ(QApplication::focusWidget(), picker);
        }
        // Once the option sets the date, the field must show the ISO date again and keep the
        // focus; the next Tab then leaves with the date unchanged.
        c.set(*selector);
        EXPECT_EQ(selector->option(), c.option);
        EXPECT_EQ(editOf(picker)->text(), c.date.toString(Qt::ISODate));
        ASSERT_EQ(QApplication::focusWidget(), picker);
        QTest::keyClick(picker, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), picker);
        // Only the refusal in the second row accounts for a message; leaving after the set shows
        // none.
        EXPECT_EQ(dialogs.shown().size(), c.refused ? 1 : 0);
        EXPECT_EQ(picker->date(), c.date);
        EXPECT_EQ(editOf(picker)->text(), c.date.toString(Qt::ISODate));
    }
}
