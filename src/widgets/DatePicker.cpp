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
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QValidator>

#include <algorithm>
#include <utility>

namespace {

// Keys that move within the field or step its date.
bool movesWithin(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

} // namespace

DatePicker::DatePicker(QWidget *parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setDateRange(QDate(1900, 1, 1), QDate(9999, 12, 31));
    // Month and day names of the calendar in Chinese, whatever the session's language.
    setLocale(QLocale(QLocale::Chinese, QLocale::China));
    lineEdit()->installEventFilter(this);
    m_base = date();
    // A date set by the program or picked in the calendar ends the typing.
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (m_ownChange)
            return;
        m_typed.clear();
        m_refused = false;
        m_base = date();
    });
}

void DatePicker::setOwnDate(const QDate &date)
{
    m_ownChange = true;
    setDate(date);
    m_ownChange = false;
}

void DatePicker::selectPart(int index)
{
    index = std::clamp(index, 0, sectionCount() - 1);
    setCurrentSectionIndex(index);
    setSelectedSection(sectionAt(index));
    m_part = index;
    m_base = date();
    m_typed.clear();
    m_refused = false;
}

typeddate::Result DatePicker::reading() const
{
    typeddate::Result r = typeddate::read(m_base, m_part, m_typed);
    // A year outside the field's range is typed in full: no key that follows brings it in,
    // and Qt would store the nearest date it takes instead.
    if (r.date.isValid() && (r.date < minimumDate() || r.date > maximumDate()))
        r.date = QDate();
    return r;
}

void DatePicker::showText(const QString &text)
{
    // Qt's own reading of the text (which would pad or refuse parts) stays out of it.
    QLineEdit *edit = lineEdit();
    const QSignalBlocker quiet(edit);
    const QValidator *validator = edit->validator();
    edit->setValidator(nullptr);
    edit->setText(text);
    edit->setValidator(validator);
}

void DatePicker::showTyping()
{
    const typeddate::Result r = reading();
    setOwnDate(r.date.isValid() ? r.date : m_base);
    showText(r.shown);
    if (r.selected > 0)
        lineEdit()->setSelection(r.caret, r.selected);
    else
        lineEdit()->setCursorPosition(r.caret);
}

void DatePicker::type(const QString &keys)
{
    for (const QChar key : keys.normalized(QString::NormalizationForm_KC)) {
        if (!typeddate::isDateKey(key)) {
            QApplication::beep();
            continue;
        }
        // What was refused is shown selected: the first key typed after it replaces it.
        if (std::exchange(m_refused, false))
            m_typed.clear();
        m_typed += key;
    }
    showTyping();
}

bool DatePicker::typingUnfinished() const
{
    return !m_typed.isEmpty() && !reading().date.isValid();
}

void DatePicker::showRefused()
{
    showText(m_typed);
    lineEdit()->selectAll();
}

void DatePicker::paste(const QString &text)
{
    // Read whole, so that the message names all of it; nothing follows a pasted text, so
    // what makes no date now makes none.
    if (std::exchange(m_refused, false))
        m_typed.clear();
    m_typed += text.trimmed().normalized(QString::NormalizationForm_KC);
    if (reading().date.isValid())
        finishTyping(true);
    else
        refuseTyping();
}

void DatePicker::refuseTyping()
{
    const QString typed = std::exchange(m_typed, QString());
    setOwnDate(m_base);
    selectPart(m_part);
    sayNoDate(typed);
}

bool DatePicker::finishTyping(bool tell)
{
    if (m_typed.isEmpty())
        return true;
    const typeddate::Result r = reading();
    if (r.date.isValid()) {
        m_typed.clear();
        setOwnDate(r.date);
        selectPart(r.part);
        return true;
    }
    // The keys stay in the field, so that the keeper sees what was refused and mends it
    // (Backspace) or types the date again over it.
    m_refused = true;
    setOwnDate(m_base);
    if (tell) {
        sayNoDate(m_typed);
        showRefused();
    } else {
        m_noDate = m_typed;
        setRefusingLeave(this, true);
    }
    return false;
}

void DatePicker::sayNoDate(const QString &typed)
{
    platform::msgBox(QStringLiteral("“%1”不是有效的日期！\n\n请重新输入。").arg(typed), platform::Buttons::Ok,
                     platform::Icon::Exclamation);
}

bool DatePicker::event(QEvent *event)
{
    if (event->type() == QEvent::FocusAboutToChange
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        // Before the focus moves, so that the window's leave checks read the date typed.
        finishTyping(false);
    } else if (event->type() == QEvent::InputMethod) {
        // What the input method composes shows in its own window; what it commits is
        // typed, here: the spin box would hand it to its editor.
        const QString committed = static_cast<QInputMethodEvent *>(event)->commitString();
        if (!committed.isEmpty())
            type(committed);
        event->accept();
        return true;
    } else if (event->type() == QEvent::ShortcutOverride && typingUnfinished()) {
        // An access key or F5 would act on a date not typed yet: the key comes here.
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
        // Held for the key that follows, which decides.
        QDateEdit::keyPressEvent(event);
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool opensCalendar =
        (key == Qt::Key_F4 && modifiers == Qt::NoModifier) || (key == Qt::Key_Down && modifiers == Qt::AltModifier);
    if ((opensCalendar || (movesWithin(key) && !(modifiers & Qt::AltModifier))) && typingUnfinished()) {
        // The keeper is still typing the date: a box here would take the keys that follow.
        QApplication::beep();
        event->accept();
        return;
    }
    if (opensCalendar) {
        if (finishTyping(true))
            openCalendar();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        paste(QGuiApplication::clipboard()->text());
        event->accept();
        return;
    }
    const QString text = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (plain && !text.isEmpty() && text.at(0).isPrint()) {
        type(text);
        event->accept();
        return;
    }
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        // Takes back a key typed, refused or not; a part is never emptied.
        if (key == Qt::Key_Backspace && !m_typed.isEmpty()) {
            m_refused = false;
            m_typed.chop(1);
            showTyping();
        }
        event->accept();
        return;
    }
    if (!finishTyping(true)) {
        event->accept();
        return;
    }
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        selectPart(currentSectionIndex() + (key == Qt::Key_Right ? 1 : -1));
        event->accept();
        return;
    case Qt::Key_Home:
    case Qt::Key_End:
        selectPart(key == Qt::Key_Home ? 0 : sectionCount() - 1);
        event->accept();
        return;
    default:
        break;
    }
    QDateEdit::keyPressEvent(event);
    selectPart(currentSectionIndex());
}

void DatePicker::mousePressEvent(QMouseEvent *event)
{
    if (m_refused) {
        showRefused();
        return;
    }
    if (!finishTyping(true))
        return;
    if (event->button() == Qt::LeftButton && onArrowButton(event->position().toPoint())) {
        event->accept();
        openCalendar();
        return;
    }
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
    QDateEdit::focusInEvent(event);
    if (event->reason() == Qt::MouseFocusReason)
        return; // the click selects the part under the pointer
    if (m_refused) {
        showRefused();
        return;
    }
    if ((event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        && !m_typed.isEmpty()) {
        showTyping();
        return;
    }
    // Sent back by a question ("返回修改？") or a window closing, the field would have no
    // part selected: typing starts on the year again.
    selectPart(lineEdit()->hasSelectedText() ? currentSectionIndex() : 0);
}

void DatePicker::focusOutEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        finishTyping(false);
    // The window's own leave checks, which heard of the move before the field, stood aside.
    setRefusingLeave(this, false);
    const bool movedOn = leftForAnotherControl(this, event);
    QDateEdit::focusOutEvent(event);
    if (hasFocus()) {
        // A leave check sent the focus back while the field was still losing it.
        if (!m_refused)
            selectPart(m_part);
        return;
    }
    const QString typed = std::exchange(m_noDate, QString());
    if (!typed.isEmpty() && movedOn) {
        sayNoDate(typed);
        setFocus(); // shows the refused keys, selected
        if (reason == Qt::MouseFocusReason)
            dropPressInFlight(); // a button clicked is not pressed with the date refused
    }
}

bool DatePicker::clickPart(const QPoint &pos)
{
    if (m_refused) {
        // The keeper has seen the refusal: the click only selects the keys again.
        if (!hasFocus())
            setFocus(Qt::MouseFocusReason);
        showRefused();
        return false;
    }
    if (!finishTyping(true))
        return false;
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    lineEdit()->setCursorPosition(lineEdit()->cursorPositionAt(pos));
    selectPart(currentSectionIndex());
    return true;
}

bool DatePicker::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched != lineEdit()
        || (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease))
        return QDateEdit::eventFilter(watched, event);
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() == Qt::LeftButton && type != QEvent::MouseButtonRelease) {
        clickPart(mouse->position().toPoint());
        return true;
    }
    if (mouse->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        // The middle button pastes the text selected elsewhere onto the part under the
        // pointer, through the reader as Ctrl+V does.
        if (type == QEvent::MouseButtonRelease && clickPart(mouse->position().toPoint()))
            paste(QGuiApplication::clipboard()->text(QClipboard::Selection));
        return true;
    }
    return QDateEdit::eventFilter(watched, event);
}
