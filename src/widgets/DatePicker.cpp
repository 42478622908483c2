#include "DatePicker.h"

#include "platform/Dialogs.h"
#include "widgets/CalendarPopup.h"
#include "widgets/FieldLeave.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QValidator>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

std::function<QDate()> &todaySource()
{
    static std::function<QDate()> source;
    return source;
}

QDate today()
{
    const QDate date = todaySource() ? todaySource()() : QDate();
    return date.isValid() ? date : QDate::currentDate();
}

bool movesWithin(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End;
}

bool stepsDate(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

// Alt with a letter or a digit: an access key, which may save what the field holds.
bool accessKey(const QKeyEvent *event)
{
    const int key = event->key();
    return (event->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier
           && ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9));
}

} // namespace

void DatePicker::setToday(std::function<QDate()> today)
{
    todaySource() = std::move(today);
}

DatePicker::DatePicker(QWidget *parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setDateRange(QDate(1900, 1, 1), QDate(9999, 12, 31));
    // Month and day names of the calendar in Chinese, whatever the session's language.
    setLocale(QLocale(QLocale::Chinese, QLocale::China));
    lineEdit()->installEventFilter(this);
    m_base = date();
    // Any other change of the date (a step, the wheel) ends the typing too.
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (!m_ownChange)
            endTyping();
    });
}

void DatePicker::setDate(const QDate &date)
{
    QDateEdit::setDate(date);
    // Also the date the field holds already, which Qt does not signal: the field shows that
    // date now, not what was typed, and a keeper in it has its part selected.
    endTyping();
    if (hasFocus())
        selectPart(currentSectionIndex());
}

void DatePicker::endTyping()
{
    m_typed.clear();
    m_free = false;
    m_base = date();
}

void DatePicker::setOwnDate(const QDate &date)
{
    m_ownChange = true;
    QDateEdit::setDate(date);
    m_ownChange = false;
}

QDate DatePicker::shownDate() const
{
    const QDate shown = typeddate::dateOf(m_text.text, today());
    // Qt would store the nearest date it takes in place of one outside the field's range.
    return shown.isValid() && shown >= minimumDate() && shown <= maximumDate() ? shown : QDate();
}

int DatePicker::typingPart() const
{
    if (m_free)
        return typeddate::partAt(m_text.text, m_text.caret);
    return m_typed.isEmpty() ? currentSectionIndex() : m_typingPart;
}

void DatePicker::selectPart(int index)
{
    index = std::clamp(index, 0, sectionCount() - 1);
    setCurrentSectionIndex(index);
    setSelectedSection(sectionAt(index));
    m_part = index;
    m_base = date();
    m_typed.clear();
    m_free = false;
}

void DatePicker::render()
{
    // The date follows the text, so that whatever reads it meanwhile (an access key saving
    // the line) reads the date shown; while the text shows none, the field holds the date
    // it had when the typing began.
    const QDate shown = shownDate();
    setOwnDate(shown.isValid() ? shown : m_base);
    // Qt's own reading of the text and of the caret in it (which would pad or refuse parts)
    // stays out of it.
    QLineEdit *edit = lineEdit();
    const QSignalBlocker quiet(edit);
    const QValidator *validator = edit->validator();
    edit->setValidator(nullptr);
    edit->setText(m_text.text);
    edit->setValidator(validator);
    edit->setSelection(m_text.anchor, m_text.caret - m_text.anchor);
}

void DatePicker::followTyping()
{
    const typeddate::Typing t = typeddate::typeInto(m_base, m_part, m_typed, today());
    m_text = {t.shown, t.caret, t.caret + t.selected};
    m_typingPart = t.part;
}

void DatePicker::toOwnText()
{
    if (!typing()) {
        const QLineEdit *edit = lineEdit();
        const int caret = edit->cursorPosition();
        int anchor = caret;
        if (edit->hasSelectedText())
            anchor = caret == edit->selectionStart() ? edit->selectionEnd() : edit->selectionStart();
        m_text = {edit->text(), anchor, caret};
    }
    m_free = true;
    m_typed.clear();
}

void DatePicker::type(const QString &keys)
{
    QString taken;
    for (const QChar key : keys.normalized(QString::NormalizationForm_KC)) {
        if (typeddate::isDateKey(key))
            taken += key;
        else
            QApplication::beep();
    }
    if (taken.isEmpty())
        return;
    if (m_free) {
        m_text.insert(taken);
    } else {
        m_typed += taken;
        followTyping();
    }
    render();
}

void DatePicker::paste(const QString &text)
{
    // Judged whole, so that the message names all of it; nothing follows a pasted text, so
    // what makes no date now makes none.
    const typeddate::EditedText before = m_text;
    const QString typedBefore = m_typed;
    const QString pasted = text.trimmed().normalized(QString::NormalizationForm_KC);
    if (m_free) {
        m_text.insert(pasted);
    } else {
        m_typed += pasted;
        followTyping();
    }
    if (shownDate().isValid()) {
        if (!m_free)
            takeTyping(typingPart());
        else
            render();
        return;
    }
    const QString refused = m_text.text;
    m_text = before;
    m_typed = typedBefore;
    if (!m_free)
        followTyping();
    sayNoDate(refused);
    if (typing())
        render();
}

bool DatePicker::takeTyping(int part)
{
    if (typing()) {
        const QDate shown = shownDate();
        if (!shown.isValid())
            return false;
        m_typed.clear();
        m_free = false;
        setOwnDate(shown);
    }
    selectPart(part);
    return true;
}

bool DatePicker::finishTyping(bool tell)
{
    if (!typing() || takeTyping(typingPart()))
        return true;
    // The text stays in the field, so that the keeper sees what was refused and mends it or
    // types the date again over it.
    const QString refused = m_text.text;
    toOwnText();
    m_text.selectAll();
    if (tell) {
        render();
        sayNoDate(refused);
        render();
    } else {
        m_noDate = refused;
        setRefusingLeave(this, true);
    }
    return false;
}

void DatePicker::sayNoDate(const QString &text)
{
    // The box takes the focus on its way, as another control would: no leave.
    const QScopedValueRollback<bool> telling(m_telling, true);
    platform::msgBox(QStringLiteral("“%1”不是有效的日期！\n\n请重新输入。").arg(text), platform::Buttons::Ok,
                     platform::Icon::Exclamation);
}

void DatePicker::refuseText()
{
    sayNoDate(m_text.text);
    enterAfresh();
}

void DatePicker::enterAfresh()
{
    if (!hasFocus()) {
        setFocus(Qt::ShortcutFocusReason);
        return;
    }
    if (!takeTyping(0))
        selectAllText();
}

bool DatePicker::event(QEvent *event)
{
    const QEvent::Type kind = event->type();
    if (kind == QEvent::FocusAboutToChange) {
        // Before the focus moves, so that the window's leave checks read the date typed; a
        // box or a popup taking the focus for a while is no leave.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && !m_telling)
            finishTyping(false);
    } else if (kind == QEvent::InputMethod) {
        // What the input method composes shows in its own window; what it commits is
        // typed, here: the spin box would hand it to its editor.
        const QString committed = static_cast<QInputMethodEvent *>(event)->commitString();
        if (!committed.isEmpty())
            type(committed);
        event->accept();
        return true;
    } else if (kind == QEvent::ShortcutOverride && accessKey(static_cast<QKeyEvent *>(event)) && typingUnfinished()) {
        // An access key would save a date not typed yet: the key comes here, as a leave.
        event->accept();
        return true;
    }
    return QDateEdit::event(event);
}

bool DatePicker::focusNextPrevChild(bool next)
{
    if (!finishTyping(true))
        return true;
    return QWidget::focusNextPrevChild(next);
}

void DatePicker::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if ((key >= Qt::Key_Shift && key <= Qt::Key_ScrollLock) || key == Qt::Key_AltGr) {
        // Held for the key that follows, which decides; Qt's date field would read its text.
        event->ignore();
        return;
    }
    event->accept();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool alt = modifiers & Qt::AltModifier;
    const QString text = event->text();
    if ((key == Qt::Key_F4 && modifiers == Qt::NoModifier) || (key == Qt::Key_Down && modifiers == Qt::AltModifier)) {
        // While the keeper is still typing the date, a box here would take the keys that follow.
        if (takeTyping(typingPart()))
            openCalendar();
        else
            QApplication::beep();
    } else if (event->matches(QKeySequence::Paste)) {
        paste(QGuiApplication::clipboard()->text());
    } else if (event->matches(QKeySequence::SelectAll)) {
        selectAllText();
    } else if (event->matches(QKeySequence::Copy)) {
        lineEdit()->copy();
    } else if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier)) && !text.isEmpty() && text.at(0).isPrint()) {
        type(text);
    } else if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        edit(event);
    } else if (accessKey(event) || key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The access key came here because the text makes no date; Enter without the
        // window's entry behaviour goes to a default button.
        if (finishTyping(true) && !accessKey(event))
            QDateEdit::keyPressEvent(event);
    } else if (movesWithin(key) && !alt) {
        move(key, modifiers & Qt::ShiftModifier);
    } else if (stepsDate(key) && !alt) {
        if (!m_free && takeTyping(typingPart())) {
            QDateEdit::keyPressEvent(event);
            selectPart(currentSectionIndex());
        }
    } else {
        event->ignore(); // nothing of the field's: the window may want it
    }
}

void DatePicker::edit(QKeyEvent *event)
{
    const bool back = event->key() == Qt::Key_Backspace;
    if (m_free) {
        if (back)
            m_text.backspace();
        else
            m_text.deleteForward();
        render();
    } else if (back && !m_typed.isEmpty()) {
        // Takes back a key typed into the part; a part is never emptied.
        m_typed.chop(1);
        followTyping();
        render();
    }
}

void DatePicker::move(int key, bool extend)
{
    if (!m_free && takeTyping(typingPart())) {
        // Between the parts of a date.
        if (key == Qt::Key_Home || key == Qt::Key_End)
            selectPart(key == Qt::Key_Home ? 0 : sectionCount() - 1);
        else
            selectPart(currentSectionIndex() + (key == Qt::Key_Right ? 1 : -1));
        return;
    }
    // Within a text that makes no date: by the character.
    toOwnText();
    switch (key) {
    case Qt::Key_Home: m_text.moveTo(0, extend); break;
    case Qt::Key_End: m_text.moveTo(int(m_text.text.size()), extend); break;
    default: m_text.step(key == Qt::Key_Right ? 1 : -1, extend); break;
    }
    render();
}

void DatePicker::selectAllText()
{
    toOwnText();
    m_text.selectAll();
    render();
}

void DatePicker::clickAt(const QPoint &pos)
{
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    const int at = lineEdit()->cursorPositionAt(pos);
    if (!m_free && takeTyping(typeddate::partAt(lineEdit()->text(), at)))
        return;
    toOwnText();
    m_text.selectPartAt(at);
    render();
}

void DatePicker::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton && onArrowButton(event->position().toPoint())) {
        if (takeTyping(typingPart()))
            openCalendar();
        else
            QApplication::beep();
        return;
    }
    if (!typing())
        QDateEdit::mousePressEvent(event);
}

bool DatePicker::onArrowButton(const QPoint &pos) const
{
    // The field is drawn as an editable combo box, as Qt draws a date field with a calendar.
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    return style()->hitTestComplexControl(QStyle::CC_ComboBox, &option, pos, this) == QStyle::SC_ComboBoxArrow;
}

void DatePicker::openCalendar()
{
    // Qt's own calendar would change the date while the keeper only moves in it.
    if (!m_calendar) {
        m_calendar = new CalendarPopup(this);
        connect(m_calendar, &CalendarPopup::picked, this, [this](const QDate &day) { setDate(day); });
    }
    m_calendar->open();
}

void DatePicker::focusInEvent(QFocusEvent *event)
{
    setRefusingLeave(this, false); // in case the move it was set for never came
    const Qt::FocusReason reason = event->reason();
    const bool back = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    const bool clicked = reason == Qt::MouseFocusReason; // the click selects the part under the pointer
    // Entered again: a text that makes a date is taken, and the field enters as any date.
    if (!back && !clicked && typing())
        takeTyping(m_part);
    QDateEdit::focusInEvent(event);
    if (typing()) {
        // Back from a box as the keeper left it; entered, a text that makes no date is
        // selected whole, so that what is typed next replaces it.
        if (!back && !clicked) {
            toOwnText();
            m_text.selectAll();
        }
        render();
        return;
    }
    if (clicked)
        return;
    // Sent back by a question ("返回修改？") or a window closing, the field would have no
    // part selected: typing starts on the year again.
    selectPart(lineEdit()->hasSelectedText() ? currentSectionIndex() : 0);
}

void DatePicker::focusOutEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !m_telling)
        finishTyping(false);
    // The window's own leave checks, which heard of the move before the field, stood aside.
    setRefusingLeave(this, false);
    const bool movedOn = leftForAnotherControl(this, event);
    QDateEdit::focusOutEvent(event);
    if (typing())
        render(); // Qt has put its own text back
    if (hasFocus()) {
        // A leave check sent the focus back while the field was still losing it.
        if (!typing())
            selectPart(m_part);
        return;
    }
    const std::optional<QString> refused = std::exchange(m_noDate, std::nullopt);
    if (refused && movedOn) {
        sayNoDate(*refused);
        answerLeave(this, event, true); // the text refused shown selected; a button clicked is not pressed
    }
}

bool DatePicker::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched != lineEdit()
        || (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease
            && type != QEvent::MouseMove))
        return QDateEdit::eventFilter(watched, event);
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (type == QEvent::MouseMove)
        return mouse->buttons() & Qt::LeftButton; // no dragging a selection the keys would not follow
    if (mouse->button() == Qt::LeftButton && type == QEvent::MouseButtonPress) {
        clickAt(mouse->position().toPoint());
        return true;
    }
    if (mouse->button() == Qt::LeftButton && type == QEvent::MouseButtonDblClick) {
        selectAllText();
        return true;
    }
    if (mouse->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        // The middle button pastes the text selected elsewhere where it is pressed, through
        // the reader as Ctrl+V does.
        if (type == QEvent::MouseButtonRelease) {
            clickAt(mouse->position().toPoint());
            paste(QGuiApplication::clipboard()->text(QClipboard::Selection));
        }
        return true;
    }
    return QDateEdit::eventFilter(watched, event);
}
