#include "StrayAccessKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

void StrayAccessKeys::install()
{
    if (!qApp || qApp->findChild<StrayAccessKeys *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    qApp->installEventFilter(new StrayAccessKeys(qApp));
}

bool StrayAccessKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || qobject_cast<QMenu *>(watched)
        || qobject_cast<QMenuBar *>(watched))
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    // Alt alone, or with Shift. Ctrl+Alt is AltGr on some layouts and types its character;
    // Alt with the keypad composes a character by its code.
    if ((key->modifiers() & ~Qt::ShiftModifier) != Qt::AltModifier)
        return false;
    const QString text = key->text();
    return !text.isEmpty() && text.front().isPrint();
}
