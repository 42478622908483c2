/*
 * Checks each date picker in the receipt, issue, query and cancel windows as its window opens.
 * Dates typed in three spellings must all be read as 9 December 2026. The focus must stay in the
 * picker while typing, and Enter must move it to the named next control with the date kept. The
 * test then types a month over the month section alone. Last, it comes back with Shift+Tab and
 * types a whole date over the selected day.
 */
#include "DateParts.h"
#include "StoreFixture.h"

#include "issues/FrmCancelOut.h"
#include "issues/FrmCancelScrap.h"
#include "issues/FrmProductOut.h"
#include "issues/FrmProductOutPatch.h"
#include "issues/FrmProductScrap.h"
#include "queries/FrmQAll.h"
#include "queries/FrmQIn.h"
#include "queries/FrmQOut.h"
#include "queries/FrmQScrap.h"
#include "receipts/FrmCancelIn.h"
#include "receipts/FrmProductIn.h"
#include "widgets/DatePicker.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <functional>
#include <memory>

// Lets gtest print a failed QDate comparison as ISO text, such as 2026-12-09, instead of raw
// bytes.
void PrintTo(const QDate &d, std::ostream *os) { *os << d.toString(Qt::ISODate).toStdString(); }

namespace {

// One row per picker under test; a window with two pickers has two rows.
struct PickerCase {
    const char *window;
    // Makes a fresh window on each call; the fixture's window takes ownership of it.
    std::function<QWidget *()> open;
    const char *picker;
    const char *next; // the field Enter leaves the picker for
};

template <typename W>
std::function<QWidget *()> make()
{
    // Each call allocates a new W, so every test instance gets its own window.
    return [] { return new W; };
}

// In the query and cancel windows, Enter in DTPrq_0 leads to DTPrq_1, so both pickers of a range
// are covered.
const PickerCase kPickers[] = {
    {"FrmProductIn", make<FrmProductIn>(), "DTPrq_0", "CmbField_0"},
    {"FrmProductIn", make<FrmProductIn>(), "DTPrq_1", "CmbField_5"},
    {"FrmProductOut", make<FrmProductOut>(), "DTPrq", "CmbField_1"},
    {"FrmProductOutPatch", make<FrmProductOutPatch>(), "DTPrq", "CmbField_0"},
    {"FrmProductScrap", make<FrmProductScrap>(), "DTPrq", "CmbField_1"},
    {"FrmQAll", make<FrmQAll>(), "DTPrq_0", "DTPrq_1"},
    {"FrmQAll", make<FrmQAll>(), "DTPrq_1", "CmdHZ"},
    {"FrmQIn", make<FrmQIn>(), "DTPrq_0", "DTPrq_1"},
    {"FrmQIn", make<FrmQIn>(), "DTPrq_1", "CmbGYS"},
    {"FrmQOut", make<FrmQOut>(), "DTPrq_0", "DTPrq_1"},
    {"FrmQOut", make<FrmQOut>(), "DTPrq_1", "CmbGYS"},
    {"FrmQScrap", make<FrmQScrap>(), "DTPrq_0", "DTPrq_1"},
    {"FrmQScrap", make<FrmQScrap>(), "DTPrq_1", "CmbGYS"},
    {"FrmCancelIn", make<FrmCancelIn>(), "DTPrq_0", "DTPrq_1"},
    {"FrmCancelIn", make<FrmCancelIn>(), "DTPrq_1", "CmbZB"},
    {"FrmCancelOut", make<FrmCancelOut>(), "DTPrq_0", "DTPrq_1"},
    {"FrmCancelOut", make<FrmCancelOut>(), "DTPrq_1", "CmbRLBM"},
    {"FrmCancelScrap", make<FrmCancelScrap>(), "DTPrq_0", "DTPrq_1"},
    {"FrmCancelScrap", make<FrmCancelScrap>(), "DTPrq_1", "CmbRLBM"},
};

class DatePickersTest : public StoreFixture, public ::testing::WithParamInterface<PickerCase> {
protected:
    void TearDown() override
    {
        // Deletes the window before the fixture's own teardown runs.
        window.reset();
        StoreFixture::TearDown();
    }

    // The name of the control with the focus: an editable field's, not its editor's.
    static QString focused()
    {
        QWidget *f = QApplication::focusWidget();
        // When the focus is a combo box's inner editor, climbing one level reports the combo's
        // name, such as CmbField_1, which is what the table lists.
        if (f && f->parentWidget() && qobject_cast<QComboBox *>(f->parentWidget()))
            f = f->parentWidget();
        // With no focus widget, this gives an empty name, so the comparison fails instead of
        // dereferencing null.
        return f ? f->objectName() : QString();
    }

    std::unique_ptr<QWidget> window;
};

} // namespace

TEST_P(DatePickersTest, TakesTypedDatesAndEnterLeavesForTheNextField)
{
    const PickerCase &c = GetParam();
    window.reset(c.open());
    window->resize(1200, 700);
    window->show();
    window->activateWindow();
    // The key clicks and focusWidget checks need an active window, so the test stops if the window
    // never becomes active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto *picker = window->findChild<DatePicker *>(QString::fromLatin1(c.picker));
    ASSERT_NE(picker, nullptr);

    // Dashes, slashes and bare digits must all give the same date.
    for (const char *typed : {"2026-12-09", "2026/12/09", "20261209"}) {
        // Resetting to 15 January before each spelling means an unread or misread input shows up
        // as a wrong date.
        picker->setDate(QDate(2026, 1, 15));
        typeInto(picker, QString::fromLatin1(typed));
        // Typing alone must not move the focus; only Enter does.
        EXPECT_EQ(QApplication::focusWidget(), picker) << typed;
        EXPECT_EQ(picker->date(), QDate(2026, 12, 9)) << typed;
        QTest::keyClick(picker, Qt::Key_Return);
        EXPECT_EQ(focused(), QString::fromLatin1(c.next)) << typed;
        EXPECT_EQ(picker->date(), QDate(2026, 12, 9)) << typed;
    }

    picker->setDate(QDate(2026, 1, 15));
    // With the month section selected, 03 replaces only the month, so 2026-01-15 becomes
    // 2026-03-15.
    clickDatePart(picker, QDateTimeEdit::MonthSection);
    QTest::keyClicks(picker, QStringLiteral("03"));
    EXPECT_EQ(QApplication::focusWidget(), picker);
    QTest::keyClick(picker, Qt::Key_Return);
    EXPECT_EQ(picker->date(), QDate(2026, 3, 15));
    EXPECT_EQ(focused(), QString::fromLatin1(c.next));

    // Back with Shift+Tab, the day selected: a whole date typed there is taken whole.
    picker->setDate(QDate(2026, 1, 15));
    // The key goes to whatever holds the focus, which is the next control left there by the
    // previous Enter.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), picker);
    // A one-digit day with slashes is typed over the selected day and must still read as the whole
    // date.
    QTest::keyClicks(picker, QStringLiteral("2026/12/9"));
    QTest::keyClick(picker, Qt::Key_Return);
    EXPECT_EQ(picker->date(), QDate(2026, 12, 9));
    EXPECT_EQ(focused(), QString::fromLatin1(c.next));
}

// Names tests as window_picker, such as FrmQAll_DTPrq_0, because the window name alone repeats for
// two-picker windows.
INSTANTIATE_TEST_SUITE_P(EveryWindow, DatePickersTest, ::testing::ValuesIn(kPickers),
                         [](const ::testing::TestParamInfo<PickerCase> &info) {
                             return std::string(info.param.window) + "_" + info.param.picker;
                         });
