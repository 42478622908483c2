/*
 * Watches every focus event in the application. When a menu bar moves the focus of any widget
 * other than the bar itself, the event is swallowed and sent again to that widget as a popup's
 * focus change.
 */
#include "MenuBarFocus.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMenuBar>

MenuBarFocus::MenuBarFocus(QMenuBar *bar) : QObject(bar), m_bar(bar)
{
    qApp->installEventFilter(this);
}

bool MenuBarFocus::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::FocusAboutToChange && type != QEvent::FocusOut && type != QEvent::FocusIn)
        return false;
    if (static_cast<QFocusEvent *>(event)->reason() != Qt::MenuBarFocusReason || watched == m_bar
        || !watched->isWidgetType())
        return false;
    QFocusEvent borrowed(type, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(watched, &borrowed);
    return true;
}
