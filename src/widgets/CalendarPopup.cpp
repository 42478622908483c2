/*
 * The drop-down calendar of a date field: open copies the field's range and date, then places the
 * popup under the field, or above it when it would pass the screen's bottom. Enter or a click on a
 * day closes it and emits picked.
 */
#include "CalendarPopup.h"

#include <QDateEdit>
#include <QScreen>

#include <algorithm>

CalendarPopup::CalendarPopup(QDateEdit *field) : QCalendarWidget(field), m_field(field)
{
    setWindowFlags(Qt::Popup);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setLocale(field->locale());
    const auto pick = [this](const QDate &day) {
        close();
        Q_EMIT picked(day);
    };
    connect(this, &QCalendarWidget::activated, this, pick);
    connect(this, &QCalendarWidget::clicked, this, pick);
}

void CalendarPopup::open()
{
    setDateRange(m_field->minimumDate(), m_field->maximumDate());
    setSelectedDate(m_field->date());
    const QSize size = sizeHint();
    const QRect screen = m_field->screen()->availableGeometry();
    QPoint at = m_field->mapToGlobal(QPoint(0, m_field->height()));
    if (at.y() + size.height() > screen.bottom())
        at.setY(m_field->mapToGlobal(QPoint(0, 0)).y() - size.height());
    // Keeps the popup on the screen sideways; when it is wider than the screen, the left edge
    // wins.
    at.setX(std::max(screen.left(), std::min(at.x(), screen.right() - size.width())));
    setGeometry(QRect(at, size));
    show();
    setFocus(Qt::PopupFocusReason);
}
