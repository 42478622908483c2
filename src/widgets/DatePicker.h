#pragma once

#include "TypedDate.h"

#include <QDateEdit>

#include <functional>
#include <optional>

class CalendarPopup;

// The date picker of the windows: a date field with a drop-down calendar, shown as
// yyyy-MM-dd, that takes a date as people type it. Its one state is the text it shows: the
// date it gives up is the reading of that text (typeddate::dateOf), and what it shows
// selected is what the next key replaces.
//
// Entered, it has a part selected (the year after Tab, Enter or F5, the day after
// Shift+Tab, the part under a click, a part picked by the arrow keys, Home or End); keys
// typed there fill the parts (typeddate::typeInto) and the field shows the whole date they
// make, so a whole date is taken from any part and one or two digits replace the part
// alone; "-", "/", "." or a space step to the next part and never leave the field. Once the
// text is the keeper's own - refused on leaving, selected whole by Ctrl+A or a double click,
// or moved in while it makes no date - it is edited as any text: a click places the caret
// and selects the digits under the pointer, the arrows, Home and End move, Backspace and
// Delete take out, typing replaces the selection.
//
// No box is raised while the keeper types, for it would take the keys typed after it: a
// key that is neither a digit nor a separator is dropped with a beep, a digit never. A
// text that makes no date when the field is left, by any route, is refused with a message
// naming it, before any leave check of the window reads the date; the keeper is back in the
// field with the text selected whole. A pasted text (Ctrl+V, Shift+Insert, the middle
// button) goes in as typed and, making no date, is refused at once, the field as it was.
// Alt+Down, F4 and the arrow button open the calendar; the date changes only by a day
// picked there.
class DatePicker : public QDateEdit {
    Q_OBJECT

public:
    explicit DatePicker(QWidget *parent = nullptr);

    // The program's date, near which a year typed with one or two digits is read; start-up
    // points it at the program's date (until then the system's).
    static void setToday(std::function<QDate()> today);

    // A date the program sets ends whatever was typed there, also when it is the date the
    // field holds already (QDateEdit::setDate, which this hides, then changes nothing).
    void setDate(const QDate &date);

    // Enters the field as Tab would, also when the keeper is in it already (F5): what is
    // typed next replaces the date from its year, or a text that makes no date as a whole.
    void enterAfresh();

    // False while the text shown makes no date: a field left for another window keeps such a
    // text unrefused, for no leave action answers that move, and its date is not the text's.
    bool showsDate() const { return !typingUnfinished(); }
    // Refuses the text shown as leaving the field would: the message names it, and the keeper
    // is back in the field with it selected whole.
    void refuseText();

protected:
    bool event(QEvent *event) override;
    // Tab leaves the field as it leaves every other field (Qt's date field would step
    // through the parts on Tab first).
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The keeper is typing: the field shows m_text, not its date's own text.
    bool typing() const { return m_free || !m_typed.isEmpty(); }
    // The date m_text shows, within the field's range; none while it shows no date.
    QDate shownDate() const;
    bool typingUnfinished() const { return typing() && !shownDate().isValid(); }
    // The part the typing stands in.
    int typingPart() const;
    // Selects the part; keys typed go into it.
    void selectPart(int index);
    // Full-width digits and separators, as an input method in full-width mode gives
    // them, count as their plain forms. Any other key is dropped.
    void type(const QString &keys);
    void paste(const QString &text);
    void edit(QKeyEvent *event);
    void move(int key, bool extend);
    void selectAllText();
    void clickAt(const QPoint &pos);
    // The text shown becomes the keeper's own, edited as any text.
    void toOwnText();
    // Takes the date the text shows and selects the part; false, and nothing changes, when
    // the text shows none.
    bool takeTyping(int part);
    // Ends the typing on leaving. False when the text makes no date: it stays in the field,
    // selected whole, and the keeper is told at once when `tell`, else once the focus has
    // left (the window's leave checks standing aside).
    bool finishTyping(bool tell);
    void followTyping();
    // Shows m_text, the date following it.
    void render();
    bool onArrowButton(const QPoint &pos) const;
    void openCalendar();
    void sayNoDate(const QString &text);
    void setOwnDate(const QDate &date);
    void endTyping();

    // Keys typed into a part: m_typed since the part m_part of m_base was selected.
    QDate m_base;
    int m_part = 0;
    QString m_typed;
    int m_typingPart = 0; // the part the next of them goes into
    bool m_free = false; // m_text is the keeper's own text
    typeddate::EditedText m_text; // the text shown while the keeper types
    std::optional<QString> m_noDate; // the text that made no date when the focus was about to leave
    bool m_telling = false; // the field's own box is up
    bool m_ownChange = false;
    CalendarPopup *m_calendar = nullptr; // made when first opened
};
