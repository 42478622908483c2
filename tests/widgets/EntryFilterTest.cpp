/*
 * Tests EntryFilter, created on a window, over a small form of fields. It covers the focused
 * field's base colour, Enter moving through the fields instead of pressing a default button, Tab
 * out of a DatePicker, and Esc closing the window or MDI sub-window. It also covers the wheel over
 * an unfocused field scrolling the page, and one-line fields cutting text brought in at its first
 * line break. exempt turns one behaviour off for one control, and addCompanion ties a second
 * widget's colour to a field's focus. Each test builds its window, creates the filter and waits
 * for activation before sending keys, since focus and colours follow the active window.
 */
#include "MouseWheel.h"
#include "widgets/DatePicker.h"
#include "widgets/EntryFilter.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A small entry window: the fields in tab order, then a default button.
struct Form {
    // Lays the four fields out in tab order, then the note and two buttons. find is not
    // autoDefault and save is the default, so an Enter that reached the dialog would press save,
    // which is what the Enter tests watch for.
    explicit Form(QWidget *w) : window(w)
    {
        auto *layout = new QVBoxLayout(window);
        // Editable, so the combo acts as a text field with its own line edit.
        combo->setEditable(true);
        for (QWidget *f : fields())
            layout->addWidget(f);
        layout->addWidget(note);
        layout->addWidget(find);
        layout->addWidget(save);
        find->setAutoDefault(false);
        save->setDefault(true);
    }

    // The four entry fields in tab order; the note and the buttons are not included.
    QList<QWidget *> fields() const { return {text, combo, date, spin}; }

    // window must stay the first member: the initializers below use it as parent, and members are
    // initialized in declaration order.
    QWidget *window;
    QLineEdit *text = new QLineEdit(window);
    QComboBox *combo = new QComboBox(window);
    DatePicker *date = new DatePicker(window);
    QSpinBox *spin = new QSpinBox(window);
    QPlainTextEdit *note = new QPlainTextEdit(window);
    QPushButton *find = new QPushButton(QStringLiteral("查找(&F)"), window);
    QPushButton *save = new QPushButton(QStringLiteral("入库(&S)"), window);
};

// Sends the key to whichever widget has focus, so each press follows the focus moves the filter
// has made.
void press(int key)
{
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
}

// The Active Base colour is the background the filter sets on a focused field.
QColor base(const QWidget *w)
{
    return w->palette().color(QPalette::Active, QPalette::Base);
}

class EntryFilterTest : public ::testing::Test {
protected:
    // The filter is created after the form is built; if the dialog never becomes active, the
    // failed ASSERT skips the test body.
    void SetUp() override
    {
        filter = new EntryFilter(&dialog);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    // dialog is declared before form because form's member initializers use it as their parent.
    QDialog dialog;
    Form form{&dialog};
    EntryFilter *filter = nullptr;
};

} // namespace

TEST_F(EntryFilterTest, TheFocusedFieldAloneIsLightGreen)
{
    // The default palette's base for a line edit, which every unfocused field must show.
    const QColor plain = QApplication::palette(form.text).color(QPalette::Active, QPalette::Base);
    auto *unit = new QLineEdit(&dialog);
    // unit is tied to spin: it must turn green only while spin has focus.
    filter->addCompanion(form.spin, unit);
    for (QWidget *f : form.fields()) {
        f->setFocus();
        for (QWidget *other : form.fields())
            EXPECT_EQ(base(other), other == f ? EntryFilter::focusColour() : plain) << other->metaObject()->className();
        EXPECT_EQ(base(unit), f == form.spin ? EntryFilter::focusColour() : plain);
    }
    // Moving focus to a button clears the colour from spin and from its companion.
    form.save->setFocus();
    EXPECT_EQ(base(form.spin), plain);
    EXPECT_EQ(base(unit), plain);
}

// On leaving a field, a message box takes the focus and its answer sends the user back.
class QuestionOnLeave : public QObject {
public:
    explicit QuestionOnLeave(QWidget *field) : m_field(field) { field->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // m_asked limits this to the first focus-out, so focus returning to the field does not
        // trigger another round.
        if (watched == m_field && event->type() == QEvent::FocusOut && !m_asked) {
            m_asked = true;
            QWidget *owner = m_field->window();
            QDialog box;
            box.show();
            box.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
            m_field->setFocus();
            box.close();
            owner->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(owner));
        }
        // Returning false passes the focus-out on, so the filter and the field still see it.
        return false;
    }

private:
    QWidget *m_field;
    bool m_asked = false;
};

TEST_F(EntryFilterTest, AFieldSentBackByAQuestionAloneIsLightGreen)
{
    const QColor plain = QApplication::palette(form.text).color(QPalette::Active, QPalette::Base);
    form.date->setFocus();
    QuestionOnLeave question(form.date);
    // Focus moves toward combo, but the question sends it back to date; combo must not keep the
    // green it briefly had.
    form.combo->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), form.date);
    for (QWidget *f : form.fields())
        EXPECT_EQ(base(f), f == form.date ? EntryFilter::focusColour() : plain) << f->metaObject()->className();
}

TEST_F(EntryFilterTest, EnterMovesToTheNextFieldAndPressesNoButton)
{
    QSignalSpy clicked(form.save, &QPushButton::clicked);
    // Enter from text should visit combo, date, spin and then the note.
    const QList<QWidget *> order = form.fields() << form.note;
    form.text->setFocus();
    for (int i = 1; i < order.size(); ++i) {
        press(Qt::Key_Return);
        QWidget *focus = QApplication::focusWidget();
        // Focus may land on a child, such as the combo's line edit, so a descendant also counts.
        EXPECT_TRUE(focus == order.at(i) || order.at(i)->isAncestorOf(focus)) << i;
    }
    EXPECT_EQ(clicked.size(), 0);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(form.combo->count(), 0); // the combo used as a text field keeps an empty list
}

TEST_F(EntryFilterTest, TabLeavesTheDatePickerFromAnyPartOfTheDate)
{
    // Both a first and a last section are tried: Tab and Backtab must leave the picker rather than
    // step between its sections.
    for (const QDateTimeEdit::Section part : {QDateTimeEdit::YearSection, QDateTimeEdit::DaySection}) {
        form.date->setFocus();
        form.date->setCurrentSection(part);
        press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), form.spin) << part;
        form.date->setFocus();
        form.date->setCurrentSection(part);
        // Backtab must reach the combo or its inner line edit.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QWidget *focus = QApplication::focusWidget();
        EXPECT_TRUE(focus == form.combo || form.combo->isAncestorOf(focus)) << part;
    }
}

TEST_F(EntryFilterTest, EnterPressesTheFocusedButtonAlone)
{
    QSignalSpy found(form.find, &QPushButton::clicked);
    QSignalSpy saved(form.save, &QPushButton::clicked);
    // Return and keypad Enter are each sent to both buttons, so each button is clicked twice and
    // the dialog stays open.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        form.find->setFocus();
        press(key);
        form.save->setFocus();
        press(key);
    }
    EXPECT_EQ(found.size(), 2);
    EXPECT_EQ(saved.size(), 2);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(EntryFilterTest, AnExemptControlKeepsItsOwnEnterAndColour)
{
    // With EnterToNext exempt, the note takes Return as a new line and keeps the focus.
    filter->exempt(form.note, EntryFilter::EnterToNext);
    form.note->setFocus();
    QTest::keyClicks(form.note, QStringLiteral("a"));
    press(Qt::Key_Return);
    QTest::keyClicks(form.note, QStringLiteral("b"));
    EXPECT_EQ(form.note->toPlainText(), QStringLiteral("a\nb"));
    EXPECT_EQ(QApplication::focusWidget(), form.note);

    // With FocusColour exempt, the text field's base stays unchanged while it has focus.
    filter->exempt(form.text, EntryFilter::FocusColour);
    form.text->setFocus();
    EXPECT_NE(base(form.text), EntryFilter::focusColour());
}

TEST_F(EntryFilterTest, EscClosesTheWindowFromAFieldOrAButton)
{
    // The dialog is shown again each round because Esc hides it; Esc must reject it from a field
    // and from a button alike.
    for (QWidget *from : {static_cast<QWidget *>(form.date), static_cast<QWidget *>(form.save)}) {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        from->setFocus();
        press(Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible()) << from->metaObject()->className();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
}

TEST(EntryFilterMdi, EnterStaysInItsSubWindowAndEscClosesIt)
{
    QMdiArea area;
    // The form lives in an MDI sub-window that is deleted on close; a second sub-window with its
    // own line edit lets the test check that Enter wraps inside the form's sub-window.
    auto *formWidget = new QWidget;
    Form form(formWidget);
    auto *filter = new EntryFilter(formWidget);
    // Esc is exempt on the note, so pressing it there must leave the sub-window open.
    filter->exempt(form.note, EntryFilter::EscCloses);
    QMdiSubWindow *sub = area.addSubWindow(formWidget);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    auto *other = new QWidget;
    new QLineEdit(other);
    area.addSubWindow(other);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    area.setActiveSubWindow(sub);

    // With the buttons taking no focus, Enter goes from spin to the note, then from the note back
    // to text.
    form.find->setFocusPolicy(Qt::NoFocus);
    form.save->setFocusPolicy(Qt::NoFocus);
    form.spin->setFocus();
    press(Qt::Key_Return);
    press(Qt::Key_Return); // from the last field round to the first, not into the other window
    EXPECT_EQ(QApplication::focusWidget(), form.text);
    press(Qt::Key_Return);
    EXPECT_TRUE(form.combo->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == form.combo);

    form.note->setFocus();
    press(Qt::Key_Escape);
    EXPECT_TRUE(sub->isVisible());

    // The QPointer goes null once the deleted-on-close sub-window is destroyed; the deletion is
    // deferred, so the test waits for it, after which one sub-window is left.
    QPointer<QMdiSubWindow> watched(sub);
    form.date->setFocus();
    press(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }));
    EXPECT_EQ(area.subWindowList().size(), 1);
}

TEST(EntryFilterWheel, TheWheelOverAFieldTheKeeperIsNotInScrollsTheWindowAndLeavesTheField)
{
    // page is made taller than the 300-pixel viewport so the area can scroll; list is a
    // non-editable combo added after the form.
    QScrollArea area;
    auto *page = new QWidget;
    Form form(page);
    auto *list = new QComboBox(page); // a drop-down list, not editable
    page->layout()->addWidget(list);
    page->setMinimumHeight(3000);
    area.setWidget(page);
    area.resize(400, 300);
    new EntryFilter(&area);
    area.show();
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));

    const QStringList items = {QStringLiteral("北京"), QStringLiteral("广州"), QStringLiteral("上海")};
    form.combo->addItems(items);
    list->addItems(items);
    // reset restores every value, scrolls to the top and puts focus on text, so each wheel turn
    // happens over a field the keeper is not in.
    const auto reset = [&] {
        form.combo->setCurrentIndex(1);
        list->setCurrentIndex(1);
        form.date->setDate(QDate(2027, 6, 10));
        form.date->setCurrentSection(QDateTimeEdit::DaySection);
        form.spin->setValue(50);
        area.verticalScrollBar()->setValue(0);
        form.text->setFocus();
    };
    const auto unchanged = [&] {
        return form.combo->currentIndex() == 1 && list->currentIndex() == 1 && form.date->date() == QDate(2027, 6, 10)
               && form.spin->value() == 50;
    };
    for (QWidget *field : {static_cast<QWidget *>(form.combo), static_cast<QWidget *>(list),
                           static_cast<QWidget *>(form.date), static_cast<QWidget *>(form.spin)}) {
        // One notch each way; only the negative turn is checked to move the bar past 0, since it
        // starts at the top.
        for (const int notches : {1, -1}) {
            reset();
            turnWheel(field, notches);
            const char *name = field == list ? "list" : field->metaObject()->className();
            EXPECT_TRUE(unchanged()) << name << " " << notches;
            EXPECT_EQ(QApplication::focusWidget(), form.text) << name << " " << notches;
            if (notches < 0) {
                EXPECT_GT(area.verticalScrollBar()->value(), 0) << name;
            }
        }
    }

    // The field the keeper is in still answers the wheel.
    reset();
    // With focus in spin, one notch raises 50 to 51.
    form.spin->setFocus();
    turnWheel(form.spin, 1);
    EXPECT_EQ(form.spin->value(), 51);
}

namespace {

using namespace Qt::StringLiterals;

// The ways a keeper brings text into a field, each given the text to bring.
struct Entry {
    // bring puts the text into the edit the way a keeper would.
    const char *name;
    void (*bring)(QLineEdit *edit, const QString &text);
};

// Four routes: the Ctrl+V shortcut, paste() standing for the context menu, a text drop, and an
// input method commit. The first two replace the clipboard's text, and the last two build their
// own events.
const Entry kEntries[] = {
    {"Ctrl+V",
     [](QLineEdit *edit, const QString &text) {
         QGuiApplication::clipboard()->setText(text);
         QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
     }},
    {"context menu",
     [](QLineEdit *edit, const QString &text) {
         QGuiApplication::clipboard()->setText(text);
         edit->paste();
     }},
    {"drop",
     [](QLineEdit *edit, const QString &text) {
         QMimeData mime;
         mime.setText(text);
         // Dragged in over the cursor, as the drag shows where the text will go.
         const QPointF at = edit->inputMethodQuery(Qt::ImCursorRectangle).toRectF().center();
         // The drag-enter is sent first so that the edit accepts the drop that follows.
         QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(edit, &enter);
         QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(edit, &drop);
     }},
    {"input method",
     [](QLineEdit *edit, const QString &text) {
         // A commit string with no preedit inserts the text at the cursor.
         QInputMethodEvent commit;
         commit.setCommitString(text);
         QApplication::sendEvent(edit, &commit);
     }},
};

} // namespace

// Text brought into a one-line field between "AB" and "CD" is taken up to its first line
// break, whatever the break and however it comes; a field's own validator still judges what
// is left. Nothing that listens to the keeper's edits ever hears of a break.
TEST(EntryFilterOneLine, AFieldTakesTheTextBroughtInUpToItsFirstLineBreak)
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *text = new QLineEdit(&dialog);
    auto *combo = new QComboBox(&dialog);
    combo->setEditable(true);
    auto *number = new QComboBox(&dialog); // a document number: digits alone
    number->setEditable(true);
    // Up to 15 digits, optionally surrounded by whitespace.
    number->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\s*\\d{0,15}\\s*")), number));
    for (QWidget *f : {static_cast<QWidget *>(text), static_cast<QWidget *>(combo), static_cast<QWidget *>(number)})
        layout->addWidget(f);
    new EntryFilter(&dialog);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));

    struct Field {
        QLineEdit *edit;
        QString before, after, firstLine, nextLine, taken;
    };
    // taken is before, then the first line, then after: 12, 56 and 34 give 125634; in the last row
    // 5x fails the validator, so the field keeps 1234.
    const Field fields[] = {
        {text, u"AB"_s, u"CD"_s, u"批号1"_s, u"批号2"_s, u"AB批号1CD"_s},
        {combo->lineEdit(), u"AB"_s, u"CD"_s, u"INV"_s, u"77"_s, u"ABINVCD"_s},
        {number->lineEdit(), u"12"_s, u"34"_s, u"56"_s, u"78"_s, u"125634"_s},
        {number->lineEdit(), u"12"_s, u"34"_s, u"5x"_s, u"78"_s, u"1234"_s}, // refused whole, as before
    };
    // The kinds of break tried: LF, CRLF, CR, and the Unicode line and paragraph separators.
    const QString breaks[] = {u"\n"_s, u"\r\n"_s, u"\r"_s, QString(QChar::LineSeparator), QString(QChar::ParagraphSeparator)};
    for (const Entry &entry : kEntries) {
        for (const Field &f : fields) {
            for (const QString &br : breaks) {
                const QString brought = f.firstLine + br + f.nextLine;
                SCOPED_TRACE(std::string(entry.name) + " " + brought.toStdString());
                f.edit->setFocus();
                // Each trial resets the text and places the cursor between before and after.
                f.edit->setText(f.before + f.after);
                f.edit->setCursorPosition(int(f.before.size()));
                // Every textEdited argument must already equal taken, so no listener ever sees
                // text with a break.
                QSignalSpy edited(f.edit, &QLineEdit::textEdited);
                entry.bring(f.edit, brought);
                EXPECT_EQ(f.edit->text(), f.taken);
                for (const QList<QVariant> &signal : std::as_const(edited))
                    EXPECT_EQ(signal.at(0).toString(), f.taken);
            }
        }
    }
}

// setDate must show ISO text, and the calendar popup is on without being asked for.
TEST(DatePicker, ShowsIsoDatesWithACalendar)
{
    DatePicker p;
    p.setDate(QDate(2026, 1, 15));
    EXPECT_EQ(p.text(), QStringLiteral("2026-01-15"));
    EXPECT_TRUE(p.calendarPopup());
}
