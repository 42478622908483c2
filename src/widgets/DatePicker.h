#pragma once

#include "TypedDate.h"

#include <QDateEdit>

class CalendarPopup;

// The date picker of the windows: a date field with a drop-down calendar, shown as
// yyyy-MM-dd, that takes a date as people type it (TypedDate). Typing begins on the part
// selected when the field was entered (the year after Tab, Enter or F5, the day after
// Shift+Tab) or picked since (a click on a part, the arrow keys, Home, End); a whole date
// is taken whole from any part, one or two digits replace the part alone, and "-", "/",
// "." or a space step to the next part and never leave the field. The date follows every
// key, so whatever reads it meanwhile (an access key saving the line) reads the date typed.
// No box is raised while the keeper types, for it would take the keys typed after it: a
// key that is neither a digit nor a separator is dropped with a beep, as is an arrow key,
// Home, End or a calendar key while the keys typed make no date yet; a digit is never
// dropped, so a day the month lacks stays as typed. Keys that make no date when the field
// is left by any route are refused with a message naming them, before any leave check of
// the window reads the date; the keeper is back in the field with the keys shown and
// selected, so that what is typed next replaces them and Backspace mends them. A pasted
// text (Ctrl+V, Shift+Insert, the middle button) is read as the same keys and, making no
// date, refused at once with that message, the date as it was. Tab (and Enter, through the
// window's entry behaviour) leaves the field from any part. Alt+Down, F4 and the arrow
// button open the calendar; the date changes only by a day picked there.
class DatePicker : public QDateEdit {
    Q_OBJECT

public:
    explicit DatePicker(QWidget *parent = nullptr);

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
    // Selects the part; typing begins on it.
    void selectPart(int index);
    // Full-width digits and separators, as an input method in full-width mode gives
    // them, count as their plain forms. Any other key is dropped.
    void type(const QString &keys);
    // A pasted text is typed as keys are, and judged at once: a date is taken, anything
    // else refused with the message of keys that make no date.
    void paste(const QString &text);
    // Drops the keys typed, the date as it was, and tells the keeper.
    void refuseTyping();
    // Keys typed that make no date yet.
    bool typingUnfinished() const;
    // The keys refused, as they were typed, shown whole and selected.
    void showRefused();
    // A click selects the part under the pointer; false when the keys typed before make no date.
    bool clickPart(const QPoint &pos);
    bool onArrowButton(const QPoint &pos) const;
    void openCalendar();
    typeddate::Result reading() const;
    void showText(const QString &text);
    // The keys as the field shows them while the keeper types, the date following them.
    void showTyping();
    // Ends the typing with the date typed. False when the keys made no date: the field
    // keeps the date it had and shows the keys, and the keeper is told at once when
    // `tell`, else once the focus has left (the window's leave checks standing aside).
    bool finishTyping(bool tell);
    void sayNoDate(const QString &typed);
    void setOwnDate(const QDate &date);

    QDate m_base; // the date when the typing began
    int m_part = 0; // the part it began on
    QString m_typed; // the keys typed since
    QString m_noDate; // keys that made no date when the focus was about to leave
    bool m_refused = false; // m_typed was refused and is shown until the keeper types again
    bool m_ownChange = false;
    CalendarPopup *m_calendar = nullptr; // made when first opened
};
