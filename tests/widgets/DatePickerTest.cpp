/*
 * Exercises the DatePicker widget under QTest. It tests the widget first alone between two line
 * edits, then in a form that adds EntryFilter, an F5 shortcut to the date, an Alt+S shortcut that
 * records the date in saved, and a leave check asking about any year other than 2026. The fixture
 * fixes today as 2026-01-15 through DatePicker::setToday, and most cases reset the picker to that
 * date, so the expected years, months and days are measured from it. Keys go in either directly
 * with QTest or through TypingKeeper, which records each box; in the form tests, ScriptedDialogs
 * checks the boxes expected with expectExact() and done().
 */
#include "DateMessages.h"
#include "DateParts.h"
#include "ScriptedDialogs.h"
#include "TypingKeeper.h"
#include "widgets/DatePicker.h"
#include "widgets/EntryFilter.h"
#include "widgets/FieldLeave.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

// Defined at global scope so that gtest finds it for QDate by argument-dependent lookup and prints
// failing dates in ISO form.
void PrintTo(const QDate &d, std::ostream *os) { *os << d.toString(Qt::ISODate).toStdString(); }

namespace {

// The window is a member and the three widgets are its children, so all of them go with the
// fixture. They are laid out as before, picker, after, so Tab from before and Shift+Tab from after
// both land in the picker.
class DatePickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pins today, so year completion and the dates expected do not depend on the clock.
        DatePicker::setToday([] { return QDate(2026, 1, 15); });
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(picker);
        layout->addWidget(after);
        picker->setDate(QDate(2026, 1, 15));
        window.show();
        window.activateWindow();
        // Focus and key events need an active window, so the test stops here if the window system
        // never activates it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        before->setFocus();
    }

    // Into the picker as Tab or Enter brings the user there, the year selected.
    void enter()
    {
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
    }
    // Types into whatever has the focus, so the keys follow the focus if the picker moves it.
    void type(const QString &keys) { QTest::keyClicks(QApplication::focusWidget(), keys); }
    // The selection of the picker's inner line edit, found as its first QLineEdit child.
    QString selected() const { return picker->findChild<QLineEdit *>()->selectedText(); }

    QWidget window;
    QLineEdit *before = new QLineEdit(&window);
    DatePicker *picker = new DatePicker(&window);
    QLineEdit *after = new QLineEdit(&window);
};

// The refusal text expected for the given keys, as noDateMessage() builds it.
QString noDate(const char *typed)
{
    return noDateMessage(QString::fromLatin1(typed));
}

} // namespace

TEST_F(DatePickerTest, TakesADateTypedWithOrWithoutSeparators)
{
    // Traced from today, 2026: "77" is 1977, 49 years back, rather than 2077, 51 ahead. "76" sits
    // at 1976 or 2076, 50 either way, so the later wins. One digit "1" sits at 2021 or 2031, 5
    // either way, so the earlier wins. "0" gives 2030, 4 ahead, over 2020, 6 back. A part left out
    // keeps today's, so "99" keeps January 15 and "2026--3" keeps month 1.
    const struct {
        const char *keys;
        QDate date;
    } cases[] = {
        {"2026-12-09", QDate(2026, 12, 9)}, {"2026/12/09", QDate(2026, 12, 9)}, {"2026.12.09", QDate(2026, 12, 9)},
        {"20261209", QDate(2026, 12, 9)},   {"2025-3-7", QDate(2025, 3, 7)},    {"2025/1/31", QDate(2025, 1, 31)},
        {"2026-12-09-", QDate(2026, 12, 9)}, {"2026--3", QDate(2026, 1, 3)},   {"2026 12 9", QDate(2026, 12, 9)},
        // Years of one or two digits: the year nearest today that ends in them; when two are
        // as near, the later for two digits and the earlier for one.
        {"29/12/31", QDate(2029, 12, 31)},  {"30.1.1", QDate(2030, 1, 1)},   {"00-2-29", QDate(2000, 2, 29)},
        {"99", QDate(1999, 1, 15)},         {"77-6-30", QDate(1977, 6, 30)}, {"76-6-30", QDate(2076, 6, 30)},
        {"6-2-3", QDate(2026, 2, 3)},       {"9/2/3", QDate(2029, 2, 3)},    {"2.2.3", QDate(2022, 2, 3)},
        {"1-8-15", QDate(2021, 8, 15)},     {"0 2 28", QDate(2030, 2, 28)},  {"9", QDate(2029, 1, 15)},
    };
    // Each case starts from 2026-01-15. Leaving by setFocus on after, not by a key, takes the date
    // without any box.
    for (const auto &c : cases) {
        picker->setDate(QDate(2026, 1, 15));
        enter();
        type(QString::fromLatin1(c.keys));
        // A complete date does not move the focus on by itself; the picker keeps it after the last
        // key.
        EXPECT_EQ(QApplication::focusWidget(), picker) << c.keys;
        after->setFocus();
        EXPECT_EQ(picker->date(), c.date) << c.keys;
    }
}

TEST_F(DatePickerTest, AKeeperTypingAtPaceMeetsNoBoxAndTheDateTypedIsTaken)
{
    const struct {
        const char *keys;
        QDate date;
    } cases[] = {
        {"2027 12 31", QDate(2027, 12, 31)}, {"27 1 5", QDate(2027, 1, 5)}, {"2027 12 31 ", QDate(2027, 12, 31)},
        // A key that is neither a digit nor a separator is dropped; the keys after it go in.
        {"2027x1231", QDate(2027, 12, 31)}, {"2027-1x2-31", QDate(2027, 12, 31)}, {"2027 12 3a1", QDate(2027, 12, 31)},
        {"2027,12,31", QDate(2027, 12, 31)},
        // A separator pressed twice.
        {"2027--12-31", QDate(2027, 12, 31)}, {"2027-12--31", QDate(2027, 12, 31)},
        {"2027  12  31", QDate(2027, 12, 31)}, {"20271231--", QDate(2027, 12, 31)},
    };
    for (const auto &c : cases) {
        picker->setDate(QDate(2026, 1, 15));
        enter();
        // A new keeper for each case, so its list of boxes starts empty and it uninstalls at the
        // end of the iteration.
        TypingKeeper keeper;
        // The trailing Tab leaves the field, so any refusal or question raised on leaving would be
        // recorded.
        keeper.type(QString::fromLatin1(c.keys) + u'\t');
        // value(0) yields a default spec when the list is empty, so the failure message can always
        // be built.
        EXPECT_TRUE(keeper.boxes().isEmpty()) << c.keys << ": " << keeper.boxes().value(0).text.toStdString();
        EXPECT_EQ(QApplication::focusWidget(), after) << c.keys;
        EXPECT_EQ(picker->date(), c.date) << c.keys;
    }
}

TEST_F(DatePickerTest, AKeeperLeavingATextThatMakesNoDateIsSentBackToItAndTheNextKeysReplaceIt)
{
    const struct {
        Qt::Key from; // Tab begins on the year, Shift+Tab on the day
        const char *keys;
        const char *shown; // the text refused, as the field showed it
        const char *again;
        QDate date;
    } cases[] = {
        {Qt::Key_Tab, "2027-0", "2027-0-15", "2027-05-20", QDate(2027, 5, 20)},
        {Qt::Key_Tab, "18999", "1899-9-15", "2027 12 31", QDate(2027, 12, 31)}, // 1899 is before the first day taken
        {Qt::Key_Backtab, "2027 05", "2027 05", "20260120", QDate(2026, 1, 20)},
        {Qt::Key_Tab, "2027/11/31", "2027-11-31", "2027-11-30", QDate(2027, 11, 30)},
    };
    // Tab enters on the year; Shift+Tab from after enters on the day.
    for (const auto &c : cases) {
        picker->setDate(QDate(2026, 1, 15));
        QWidget *from = c.from == Qt::Key_Tab ? before : after;
        from->setFocus();
        QTest::keyClick(from, c.from);
        TypingKeeper keeper;
        keeper.type(QString::fromLatin1(c.keys) + u'\t');
        // Exactly one box, the refusal, raised by the Tab.
        ASSERT_EQ(keeper.boxes().size(), 1) << c.keys;
        EXPECT_EQ(keeper.boxes().at(0).text, noDate(c.shown)) << c.keys;
        EXPECT_EQ(QApplication::focusWidget(), picker) << c.keys;
        EXPECT_EQ(picker->date(), QDate(2026, 1, 15)) << c.keys;
        // The text refused stays in the field, selected whole.
        EXPECT_EQ(selected().toStdString(), c.shown) << c.keys;
        // The same keeper types again over the refused text, which is selected whole. No second
        // box follows, and the new date is taken.
        keeper.type(QString::fromLatin1(c.again) + u'\t');
        EXPECT_EQ(keeper.boxes().size(), 1) << c.keys;
        EXPECT_EQ(picker->date(), c.date) << c.keys;
    }
}

TEST_F(DatePickerTest, AClickSelectsThePartUnderThePointer)
{
    const struct {
        QDateTimeEdit::Section part;
        const char *keys;
        QDate date;
    } cases[] = {
        {QDateTimeEdit::MonthSection, "03", QDate(2026, 3, 15)},
        {QDateTimeEdit::DaySection, "9", QDate(2026, 1, 9)},
        {QDateTimeEdit::YearSection, "2024", QDate(2024, 1, 15)},
    };
    for (const auto &c : cases) {
        picker->setDate(QDate(2026, 1, 15));
        before->setFocus();
        // clickDatePart clicks the given part of the picker, which must select that part for
        // typing.
        clickDatePart(picker, c.part);
        EXPECT_EQ(picker->currentSection(), c.part);
        type(QString::fromLatin1(c.keys));
        after->setFocus();
        EXPECT_EQ(picker->date(), c.date) << c.keys;
    }
    // A second click, into the part already selected, keeps it selected.
    clickDatePart(picker, QDateTimeEdit::DaySection);
    clickDatePart(picker, QDateTimeEdit::DaySection);
    EXPECT_EQ(selected(), QStringLiteral("15"));
}

TEST_F(DatePickerTest, ArrowKeysMoveBetweenThePartsAndStayInTheField)
{
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Qt::Key from; // how the field was entered: Tab (the year) or Shift+Tab (the day)
        const char *parts; // the part selected after each press
    } cases[] = {
        {Qt::Key_Right, Qt::NoModifier, Qt::Key_Tab, "MDD"},
        {Qt::Key_Right, Qt::ControlModifier, Qt::Key_Tab, "MDD"},
        {Qt::Key_Left, Qt::NoModifier, Qt::Key_Backtab, "MYY"},
        {Qt::Key_Left, Qt::ControlModifier, Qt::Key_Backtab, "MYY"},
    };
    // Maps the current section to a letter, so a run of presses compares as one string.
    const auto letter = [this] {
        switch (picker->currentSection()) {
        case QDateTimeEdit::YearSection:
            return 'Y';
        case QDateTimeEdit::MonthSection:
            return 'M';
        case QDateTimeEdit::DaySection:
            return 'D';
        default:
            return '?';
        }
    };
    for (const auto &c : cases) {
        QWidget *from = c.from == Qt::Key_Tab ? before : after;
        from->setFocus();
        QTest::keyClick(from, c.from);
        ASSERT_EQ(QApplication::focusWidget(), picker);
        std::string seen;
        // One press for each letter in parts; after each press, the letter of the section selected
        // is appended.
        for (const char *p = c.parts; *p; ++p) {
            QTest::keyClick(picker, c.key, c.modifiers);
            seen += letter();
            EXPECT_EQ(QApplication::focusWidget(), picker);
        }
        EXPECT_EQ(seen, c.parts) << c.key << " " << c.modifiers;
    }
    // Right from the year selects the month, shown as "01", and typing 7 replaces it to give July.
    enter();
    QTest::keyClick(picker, Qt::Key_Right);
    EXPECT_EQ(selected(), QStringLiteral("01"));
    QTest::keyClicks(picker, QStringLiteral("7"));
    after->setFocus();
    EXPECT_EQ(picker->date(), QDate(2026, 7, 15));
}

TEST_F(DatePickerTest, SentBackAfterAQuestionItTakesTheDateTypedAgain)
{
    enter();
    type(QStringLiteral("2025-12-09"));
    // This fixture has no leave check, so the Tab raises nothing here.
    QTest::keyClick(picker, Qt::Key_Tab);
    // The question on leaving: a box takes the focus, its answer puts it back in the picker.
    QWidget box;
    // A second top-level window takes the activation as a question box would. The focus is set
    // back on the picker while that window is active, then it hides and the main window is
    // activated again, as after a question answered.
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    picker->setFocus();
    box.hide();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(QApplication::focusWidget(), picker);
    type(QStringLiteral("2026-12-09"));
    after->setFocus();
    EXPECT_EQ(picker->date(), QDate(2026, 12, 9));
}

namespace {

// How the keeper came into the date field.
enum class Route { Tab, ShiftTab, Enter, F5, ClickYear, ClickMonth, ClickDay, Home, End, AfterYearQuestion };

// The names are indexed by the enum's value, so they must stay in the order of Route's
// enumerators.
const char *routeName(Route r)
{
    const char *names[] = {"Tab",      "ShiftTab", "Enter", "F5",  "ClickYear", "ClickMonth",
                           "ClickDay", "Home",     "End",   "AfterYearQuestion"};
    return names[static_cast<int>(r)];
}

// A form as the document windows build it: Enter moves on, F5 goes to the date, Alt+S
// saves, and leaving the date with a year other than this one asks whether to go back to it.
class DateFormTest : public DatePickerTest {
protected:
    void SetUp() override
    {
        DatePickerTest::SetUp();
        // The filter and both shortcuts have window as parent and are deleted with it. Alt+S
        // records the picker's date at the moment it fires.
        new EntryFilter(&window);
        new QShortcut(QKeySequence(Qt::Key_F5), &window, picker, [this] { picker->setFocus(); });
        new QShortcut(QKeySequence(Qt::ALT | Qt::Key_S), &window, picker, [this] { saved << picker->date(); });
        picker->installEventFilter(&yearCheck);
    }

    // Every route starts from 2026-01-15 with the focus in before. The test stops if the picker
    // lacks the focus at the end.
    void enter(Route route)
    {
        picker->setDate(QDate(2026, 1, 15));
        before->setFocus();
        switch (route) {
        case Route::Tab:
            QTest::keyClick(before, Qt::Key_Tab);
            break;
        case Route::ShiftTab:
            after->setFocus();
            QTest::keyClick(after, Qt::Key_Tab, Qt::ShiftModifier);
            break;
        case Route::Enter:
            // Enter moves on to the picker only through the EntryFilter installed in SetUp.
            QTest::keyClick(before, Qt::Key_Return);
            break;
        case Route::F5:
            QTest::keyClick(before, Qt::Key_F5);
            break;
        case Route::ClickYear:
            clickDatePart(picker, QDateTimeEdit::YearSection);
            break;
        case Route::ClickMonth:
            clickDatePart(picker, QDateTimeEdit::MonthSection);
            break;
        case Route::ClickDay:
            clickDatePart(picker, QDateTimeEdit::DaySection);
            break;
        // Home from the day and End from the year move the selection, so typing begins on the year
        // and on the day respectively (see firstPart).
        case Route::Home:
            clickDatePart(picker, QDateTimeEdit::DaySection);
            QTest::keyClick(picker, Qt::Key_Home);
            break;
        case Route::End:
            clickDatePart(picker, QDateTimeEdit::YearSection);
            QTest::keyClick(picker, Qt::Key_End);
            break;
        // Types another year and leaves. The leave check asks, and the scripted Ok sends the focus
        // back to the picker, now holding 2025-12-09.
        case Route::AfterYearQuestion:
            QTest::keyClick(before, Qt::Key_Tab);
            QTest::keyClicks(picker, QStringLiteral("2025-12-09"));
            dialogs.expectExact(yearQuestion(), platform::Answer::Ok);
            QTest::keyClick(picker, Qt::Key_Tab);
            break;
        }
        ASSERT_EQ(QApplication::focusWidget(), picker) << routeName(route);
    }

    // Ctrl+V of text on the clipboard.
    void paste(const QString &text)
    {
        // Sets the system clipboard first, so the picker's paste handling sees the text.
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(picker, Qt::Key_V, Qt::ControlModifier);
    }

    // The part typing begins on: the year, the month or the day.
    int firstPart(Route route) const
    {
        // Index into alone in the routes test: 0 is the year, 1 the month, 2 the day.
        switch (route) {
        case Route::ShiftTab:
        case Route::ClickDay:
        case Route::End:
            return 2;
        case Route::ClickMonth:
            return 1;
        default:
            return 0;
        }
    }

    // Asks the year question whenever the picker is left for another control with a year other
    // than 2026. Ok puts the focus back; Cancel lets the focus go. It always hands the event on,
    // so the leave itself is never blocked.
    struct YearCheck : QObject {
        explicit YearCheck(DatePicker *p) : picker(p) {}
        DatePicker *picker;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (leftForAnotherControl(picker, event) && picker->date().year() != 2026
                && platform::msgBox(yearQuestion(), platform::Buttons::OkCancel) == platform::Answer::Ok)
                picker->setFocus();
            return QObject::eventFilter(watched, event);
        }
    };

    ScriptedDialogs dialogs;
    QList<QDate> saved;
    // Declared after the fields it does not use and initialised from picker, which the base
    // fixture has already created.
    YearCheck yearCheck{picker};
};

class DateRoutesTest : public DateFormTest, public ::testing::WithParamInterface<Route> {};

} // namespace

TEST_P(DateRoutesTest, AWholeDateTypedOrPastedIsTakenWholeAndOnePartAlone)
{
    const Route route = GetParam();
    // The date the field holds when typing begins, and "12" typed on each of its parts.
    const QDate base = route == Route::AfterYearQuestion ? QDate(2025, 12, 9) : QDate(2026, 1, 15);
    // For example, on AfterYearQuestion the base is 2025-12-09, so "12" on the year, its first
    // part, gives 2012-12-09. On ShiftTab it lands on the day and gives 2026-01-12.
    const QDate alone[] = {QDate(2012, base.month(), base.day()), QDate(base.year(), 12, base.day()),
                           QDate(base.year(), base.month(), 12)};
    const struct {
        const char *keys;
        QDate date;
    } cases[] = {
        {"2027-05-20", QDate(2027, 5, 20)}, {"2027/5/2", QDate(2027, 5, 2)},  {"2027.05.20", QDate(2027, 5, 20)},
        {"20270520", QDate(2027, 5, 20)},   {"27-5-20", QDate(2027, 5, 20)},  {"2027 5 20", QDate(2027, 5, 20)},
        {"12", alone[firstPart(route)]},
    };
    // Every case runs typed first, then pasted, along the same route.
    for (const bool pasted : {false, true}) {
        for (const auto &c : cases) {
            const std::string how = std::string(routeName(route)) + (pasted ? " pasted " : " typed ") + c.keys;
            enter(route);
            if (pasted)
                paste(QString::fromLatin1(c.keys));
            else
                QTest::keyClicks(picker, QString::fromLatin1(c.keys));
            EXPECT_EQ(picker->date(), c.date) << how;
            EXPECT_EQ(QApplication::focusWidget(), picker) << how;
            // Another year than this one is still questioned on leaving; Cancel keeps it.
            if (c.date.year() != 2026)
                dialogs.expectExact(yearQuestion(), platform::Answer::Cancel);
            QTest::keyClick(picker, Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), after) << how;
            EXPECT_EQ(picker->date(), c.date) << how;
            // Once the field is left, its text is shown in ISO form, whatever separators were
            // typed.
            EXPECT_EQ(picker->text().toStdString(), c.date.toString(Qt::ISODate).toStdString()) << how;
            EXPECT_TRUE(dialogs.done()) << how;
        }
    }
}

// The name generator names each instance after its route.
INSTANTIATE_TEST_SUITE_P(EveryRoute, DateRoutesTest,
                         ::testing::Values(Route::Tab, Route::ShiftTab, Route::Enter, Route::F5, Route::ClickYear,
                                           Route::ClickMonth, Route::ClickDay, Route::Home, Route::End,
                                           Route::AfterYearQuestion),
                         [](const ::testing::TestParamInfo<Route> &info) { return routeName(info.param); });

TEST_F(DateFormTest, OnlyKeysThatAreNoDigitNorSeparatorAreDroppedAndAnImpossibleDateWaitsForTheLeaving)
{
    const struct {
        Route route;
        const char *keys;
        const char *shown; // the keys that went in
        QDate date; // none: the keys make no date, refused on leaving
    } cases[] = {
        {Route::Tab, "2027-02-30", "2027-02-30", {}},
        {Route::ShiftTab, "2027-02-30", "2027-02-30", {}},
        {Route::ClickMonth, "2027-13-01", "2027-13-01", {}},
        {Route::Tab, "202705201", "202705201", {}},
        {Route::End, "27-5-20-1", "27-5-20-1", {}},
        {Route::ClickDay, "2027-5a-20", "2027-5-20", QDate(2027, 5, 20)},
        {Route::ClickMonth, "x7", "2026-7-15", QDate(2026, 7, 15)},
    };
    // Typing alone raises no box. Keys that make no date stay as typed, and the stored date is
    // left unchanged until the field is left.
    for (const auto &c : cases) {
        enter(c.route);
        const qsizetype boxes = dialogs.shown().size();
        QTest::keyClicks(picker, QString::fromLatin1(c.keys));
        EXPECT_EQ(dialogs.shown().size(), boxes) << c.keys << ": " << dialogs.lastText().toStdString();
        EXPECT_EQ(QApplication::focusWidget(), picker) << c.keys;
        EXPECT_EQ(picker->findChild<QLineEdit *>()->text().toStdString(), c.shown) << c.keys;
        // An invalid date in a case means the keys make no date, so the stored date stays
        // 2026-01-15.
        const QDate stored = c.date.isValid() ? c.date : QDate(2026, 1, 15);
        EXPECT_EQ(picker->date(), stored) << c.keys;
        // The refusal names the keys as typed. A valid date in another year is questioned instead,
        // and Cancel lets it go.
        if (!c.date.isValid())
            dialogs.expectExact(noDate(c.keys));
        else if (c.date.year() != 2026)
            dialogs.expectExact(yearQuestion(), platform::Answer::Cancel);
        QTest::keyClick(picker, Qt::Key_Tab);
        EXPECT_TRUE(dialogs.done()) << c.keys;
        EXPECT_EQ(picker->date(), stored) << c.keys;
        EXPECT_EQ(QApplication::focusWidget(), c.date.isValid() ? static_cast<QWidget *>(after) : picker) << c.keys;
        // A refusal leaves the focus in the picker with the text selected, so a date of this year
        // is typed over it and left without a question, readying the next case.
        if (!c.date.isValid()) {
            QTest::keyClicks(picker, QStringLiteral("2026-01-15"));
            QTest::keyClick(picker, Qt::Key_Tab);
        }
    }
}

TEST_F(DateFormTest, PastedTextThatMakesNoDateIsRefusedAtOnceAndTheDateStaysAsItWas)
{
    const struct {
        Route route;
        const char *text;
    } cases[] = {
        {Route::Tab, "2027-02-30"}, {Route::ClickMonth, "2027-13-01"}, {Route::Tab, "202705201"},
        {Route::ShiftTab, "2027-05"}, // typed, it would wait for the day; pasted, nothing follows
        {Route::ClickDay, "5月20日"},  {Route::Tab, "1899-12-31"},
    };
    for (const auto &c : cases) {
        enter(c.route);
        const QString text = QString::fromUtf8(c.text);
        // Expected before the paste, because the refusal comes during the paste and not on
        // leaving.
        dialogs.expectExact(noDateMessage(text));
        paste(text);
        EXPECT_TRUE(dialogs.done()) << c.text;
        EXPECT_EQ(QApplication::focusWidget(), picker) << c.text;
        EXPECT_EQ(picker->date(), QDate(2026, 1, 15)) << c.text;
        EXPECT_EQ(picker->text(), QStringLiteral("2026-01-15")) << c.text;
        // Nothing of it is left over to spoil the next keys.
        QTest::keyClicks(picker, QStringLiteral("2026-02-28"));
        QTest::keyClick(picker, Qt::Key_Tab);
        EXPECT_EQ(picker->date(), QDate(2026, 2, 28)) << c.text;
    }
    // Blanks around a date copied from elsewhere are no part of it.
    enter(Route::Tab);
    paste(QStringLiteral(" 2026-05-20\n"));
    EXPECT_EQ(picker->date(), QDate(2026, 5, 20));
}

TEST_F(DateFormTest, AltDownAndF4OpenTheCalendarWhereEscChangesNothingAndEnterPicks)
{
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } openers[] = {{Qt::Key_Down, Qt::AltModifier}, {Qt::Key_F4, Qt::NoModifier}};
    // Returns the calendar popup, or null when the active popup is none or is not a calendar.
    const auto open = [this](const auto &how) -> QCalendarWidget * {
        QTest::keyClick(picker, how.key, how.modifiers);
        return qobject_cast<QCalendarWidget *>(QApplication::activePopupWidget());
    };
    // Goes to whatever has the focus, which is the calendar while it is open.
    const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    for (const auto &how : openers) {
        enter(Route::ClickMonth);
        QCalendarWidget *calendar = open(how);
        ASSERT_NE(calendar, nullptr) << how.key;
        EXPECT_EQ(calendar->selectedDate(), QDate(2026, 1, 15));
        // Moving in the calendar changes nothing until a day is picked; Esc picks none.
        press(Qt::Key_Right);
        press(Qt::Key_PageDown);
        EXPECT_EQ(calendar->selectedDate(), QDate(2026, 2, 16));
        EXPECT_EQ(picker->date(), QDate(2026, 1, 15)) << how.key;
        press(Qt::Key_Escape);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << how.key;
        EXPECT_EQ(picker->date(), QDate(2026, 1, 15)) << how.key;
        EXPECT_EQ(QApplication::focusWidget(), picker) << how.key;
        EXPECT_TRUE(window.isVisible()) << how.key; // Esc closed the calendar, not the window

        ASSERT_NE(open(how), nullptr) << how.key;
        // Right gives the 16th, Down a week later gives the 23rd, and Enter picks it.
        press(Qt::Key_Right);
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << how.key;
        EXPECT_EQ(picker->date(), QDate(2026, 1, 23)) << how.key;
        EXPECT_EQ(QApplication::focusWidget(), picker) << how.key;
        // The day picked is the field's date when it is left or an access key reads it.
        QTest::keyClick(picker, Qt::Key_S, Qt::AltModifier);
        QTest::keyClick(picker, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), after) << how.key;
        EXPECT_EQ(picker->date(), QDate(2026, 1, 23)) << how.key;
    }
    // Alt+S fired once per opener, each time reading the 23rd.
    EXPECT_EQ(saved, (QList<QDate>{QDate(2026, 1, 23), QDate(2026, 1, 23)}));

    // The arrow button opens the same calendar.
    QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier, QPoint(picker->width() - 4, picker->height() / 2));
    ASSERT_NE(qobject_cast<QCalendarWidget *>(QApplication::activePopupWidget()), nullptr);
    press(Qt::Key_Right);
    press(Qt::Key_Escape);
    EXPECT_EQ(picker->date(), QDate(2026, 1, 23));

    // Keys typed that make no date yet keep the calendar shut, without a box; the date
    // typed on opens it.
    enter(Route::ShiftTab);
    QTest::keyClicks(picker, QStringLiteral("2026-05"));
    for (const auto &how : openers) {
        QTest::keyClick(picker, how.key, how.modifiers);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << how.key;
        EXPECT_EQ(picker->text(), QStringLiteral("2026-05")) << how.key;
    }
    QTest::keyClicks(picker, QStringLiteral("-20"));
    // F4 this time; the calendar opens on the date just completed.
    QCalendarWidget *calendar = open(openers[1]);
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 5, 20));
    press(Qt::Key_Escape);
    EXPECT_EQ(picker->date(), QDate(2026, 5, 20));
}

TEST_F(DateFormTest, LeavingADateNotFinishedSendsTheKeeperBack)
{
    // Tab and Alt+S wait in the field; Enter and a click elsewhere move on and come back.
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_S, Qt::Key_Return, Qt::Key_unknown}) {
        enter(Route::ShiftTab);
        QTest::keyClicks(picker, QStringLiteral("2027-05"));
        EXPECT_EQ(picker->date(), QDate(2026, 1, 15)) << key;
        // Keys that move within the field wait for the date, without a box.
        for (const Qt::Key move : {Qt::Key_Left, Qt::Key_Home, Qt::Key_Up, Qt::Key_PageDown})
            QTest::keyClick(picker, move);
        EXPECT_EQ(picker->text(), QStringLiteral("2027-05")) << key;
        // Whatever the way out, the refusal is raised once, names the text as typed, and sends the
        // focus back.
        dialogs.expectExact(noDate("2027-05"));
        if (key == Qt::Key_unknown)
            QTest::mouseClick(after, Qt::LeftButton);
        else
            QTest::keyClick(picker, key, key == Qt::Key_S ? Qt::AltModifier : Qt::NoModifier);
        EXPECT_TRUE(dialogs.done()) << key;
        EXPECT_TRUE(saved.isEmpty()) << key; // Alt+S waited
        EXPECT_EQ(QApplication::focusWidget(), picker) << key;
        EXPECT_EQ(picker->date(), QDate(2026, 1, 15)) << key;
        // Back on the text refused, which the next keys replace.
        EXPECT_EQ(selected(), QStringLiteral("2027-05")) << key;
        QTest::keyClicks(picker, QStringLiteral("2026-1-20"));
        QTest::keyClick(picker, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), after) << key;
        EXPECT_EQ(picker->date(), QDate(2026, 1, 20)) << key;
    }

    // A date typed in full is what an access key reads, before the field is left.
    enter(Route::ShiftTab);
    QTest::keyClicks(picker, QStringLiteral("2026-05-20"));
    QTest::keyClick(picker, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(saved, QList<QDate>{QDate(2026, 5, 20)});
}

TEST_F(DateFormTest, KeysThatMakeNoRealDateAreRefusedAsTypedByEveryWayOutBeforeAnyLeaveCheck)
{
    // The button joins the window's layout, and its click records the date as Alt+S does.
    auto *save = new QPushButton(QStringLiteral("保存"), &window);
    window.layout()->addWidget(save);
    save->show();
    QObject::connect(save, &QPushButton::clicked, [this] { saved << picker->date(); });
    enum class Out { Tab, Enter, Click, AccessKey, SaveButton };
    const char *typings[] = {"2027-11-31", "2027-12-32", "2027 2 30", "27/2/29", "2027-13-01", "2027-0"};
    // The date kept is of another year: a leave check that read it would ask its question.
    const QDate kept(2027, 12, 31);
    picker->setDate(kept);
    // After the first, each is typed over the text refused before, selected whole.
    for (const Out out : {Out::Tab, Out::Enter, Out::Click, Out::AccessKey, Out::SaveButton}) {
        for (const char *keys : typings) {
            // Each case is labelled by the way out's index and the keys.
            const std::string how = std::to_string(int(out)) + " " + keys;
            QTest::keyClick(before, Qt::Key_F5);
            QTest::keyClicks(picker, QString::fromLatin1(keys));
            dialogs.expectExact(noDate(keys));
            switch (out) {
            case Out::Tab: QTest::keyClick(picker, Qt::Key_Tab); break;
            case Out::Enter: QTest::keyClick(picker, Qt::Key_Return); break;
            case Out::Click: QTest::mouseClick(after, Qt::LeftButton); break;
            case Out::AccessKey: QTest::keyClick(picker, Qt::Key_S, Qt::AltModifier); break;
            case Out::SaveButton: QTest::mouseClick(save, Qt::LeftButton); break;
            }
            EXPECT_TRUE(dialogs.done()) << how;
            EXPECT_TRUE(saved.isEmpty()) << how;
            EXPECT_EQ(QApplication::focusWidget(), picker) << how;
            EXPECT_EQ(picker->date(), kept) << how;
            // The whole refused text is selected, so the next keys replace it.
            EXPECT_EQ(selected(), picker->findChild<QLineEdit *>()->text()) << how;
        }
    }
    // The date typed over the refused keys is the one the leave check asks about.
    QTest::keyClicks(picker, QStringLiteral("2027-11-30"));
    dialogs.expectExact(yearQuestion(), platform::Answer::Cancel);
    QTest::keyClick(picker, Qt::Key_Return);
    EXPECT_TRUE(dialogs.done());
    EXPECT_EQ(QApplication::focusWidget(), after);
    EXPECT_EQ(picker->date(), QDate(2027, 11, 30));
}

TEST_F(DateFormTest, BackspaceTakesBackTheLastKey)
{
    enter(Route::ClickDay);
    QTest::keyClicks(picker, QStringLiteral("2027-05-21"));
    QTest::keyClick(picker, Qt::Key_Backspace);
    // Backspace takes back the final 1, leaving day 2 and giving 2027-05-02.
    EXPECT_EQ(picker->date(), QDate(2027, 5, 2));
    QTest::keyClicks(picker, QStringLiteral("0"));
    EXPECT_EQ(picker->date(), QDate(2027, 5, 20));
    // Back to before the first key: the date as it was, a part never emptied.
    for (int i = 0; i < 12; ++i)
        QTest::keyClick(picker, Qt::Key_Backspace);
    EXPECT_EQ(picker->date(), QDate(2026, 1, 15));
    EXPECT_EQ(picker->text(), QStringLiteral("2026-01-15"));
    // After the full undo, typing starts on the day again, as the ClickDay route did: 9 gives the
    // 9th.
    QTest::keyClicks(picker, QStringLiteral("9"));
    EXPECT_EQ(picker->date(), QDate(2026, 1, 9));

    // A text refused is mended where the keeper puts the caret.
    enter(Route::Tab);
    QTest::keyClicks(picker, QStringLiteral("2027-11-31"));
    dialogs.expectExact(noDate("2027-11-31"));
    QTest::keyClick(picker, Qt::Key_Tab);
    // End and Backspace remove the last 1 of 31; the 0 then makes the 30th.
    QTest::keyClick(picker, Qt::Key_End);
    QTest::keyClick(picker, Qt::Key_Backspace);
    QTest::keyClicks(picker, QStringLiteral("0"));
    dialogs.expectExact(yearQuestion(), platform::Answer::Cancel);
    QTest::keyClick(picker, Qt::Key_Tab);
    EXPECT_TRUE(dialogs.done());
    EXPECT_EQ(picker->date(), QDate(2027, 11, 30));
}

TEST_F(DateFormTest, TheFieldShowsTheKeysAsTypedAndSelectsThePartTheNextDigitReplaces)
{
    const struct {
        Route route;
        const char *keys;
        const char *shown;
        const char *selected;
    } cases[] = {
        {Route::Tab, "2027-5", "2027-5-15", "15"},     {Route::Tab, "2027/5/2", "2027-5-2", ""},
        {Route::ClickMonth, "1", "2026-1-15", ""},     {Route::ClickMonth, "12", "2026-12-15", "15"},
        {Route::Tab, "2027 5", "2027-5-15", "15"},     {Route::ClickMonth, " 7", "2026-01-7", ""},
        {Route::End, "27-5-20", "27-5-20", ""},        {Route::ShiftTab, "2027.05", "2027.05", ""},
    };
    for (const auto &c : cases) {
        enter(c.route);
        QTest::keyClicks(picker, QString::fromLatin1(c.keys));
        const QLineEdit *edit = picker->findChild<QLineEdit *>();
        EXPECT_EQ(edit->text().toStdString(), c.shown) << c.keys;
        EXPECT_EQ(edit->selectedText().toStdString(), c.selected) << c.keys;
    }
}

TEST_F(DateFormTest, WhatAnInputMethodCommitsIsTypedFullWidthFormsAsPlainOnes)
{
    // Sends an input method event whose commit string is the text, as an input method does when it
    // finishes a composition.
    const auto commit = [this](const QString &text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(picker, &event);
    };
    enter(Route::ClickMonth);
    // Full-width digits and separators over two commits read as "2027-05" and then "/20", together
    // 2027-05-20.
    commit(QStringLiteral("２０２７－０５"));
    commit(QStringLiteral("／２０"));
    EXPECT_EQ(picker->date(), QDate(2027, 5, 20));

    // What can make no date is dropped, without a box.
    enter(Route::Tab);
    // From the year, characters that are neither digit nor separator are dropped, leaving 2027 and
    // 5. The result is month 5 with the day kept at 15.
    commit(QStringLiteral("2027年5月"));
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_EQ(picker->date(), QDate(2027, 5, 15));
    EXPECT_EQ(QApplication::focusWidget(), picker);
}
