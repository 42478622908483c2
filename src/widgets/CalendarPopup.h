#pragma once

#include <QCalendarWidget>

class QDateEdit;

// The drop-down calendar of a date field. The arrow keys, Page Up and Page Down move in it;
// Enter or a click on a day picks that day and closes it; Esc closes it with nothing
// picked. Moving in it changes nothing: the field takes a day only when one is picked.
class CalendarPopup : public QCalendarWidget {
    Q_OBJECT

public:
    explicit CalendarPopup(QDateEdit *field);

    // Shows the calendar under the field (above it where the screen ends), on the field's
    // date and within its range.
    void open();

Q_SIGNALS:
    void picked(const QDate &day);

private:
    QDateEdit *m_field;
};
