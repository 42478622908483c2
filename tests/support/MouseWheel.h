#pragma once

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

// Turns the wheel by notches (down when below 0) with the pointer resting on the middle of
// the control, delivered as the mouse delivers it: to the part under the pointer, and
// spontaneous, so that Qt hands out the focus as for a real wheel.
inline void turnWheel(QWidget *control, int notches)
{
    const QPoint centre = control->rect().center();
    QWidget *under = control->childAt(centre);
    if (!under)
        under = control;
    const QPoint pos = under->mapFrom(control, centre);
    QWheelEvent wheel(pos, under->mapToGlobal(pos), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(under, &wheel);
}
