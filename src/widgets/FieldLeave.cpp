#include "FieldLeave.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

int g_shuffles = 0;

constexpr char kClosing[] = "closesWindow";
constexpr char kRefusing[] = "refusingLeave";

// A click or an access key on a closing button: its press follows at once.
bool pressingClosingButton(const QWidget *next, Qt::FocusReason reason)
{
    return (reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason) && next->property(kClosing).toBool();
}

const QWidget *windowOf(const QWidget *field)
{
    const QWidget *w = field;
    while (!w->isWindow() && w->parentWidget() && !qobject_cast<const QMdiSubWindow *>(w->parentWidget()))
        w = w->parentWidget();
    return w;
}

// Swallows the next press, then goes; the press moving the focus is delivered right after
// the focus has moved, within the same turn of the event loop.
class PressDropper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
            return false;
        qApp->removeEventFilter(this);
        deleteLater();
        return true;
    }
};

} // namespace

bool leftForAnotherControl(const QWidget *field, const QEvent *event)
{
    if (event->type() != QEvent::FocusOut || FocusShuffle::active() || field->property(kRefusing).toBool())
        return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent *>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return false;
    // The focus has moved already when the field hears of it. A window that closes hides
    // first, so the focus it gives away lands outside it.
    const QWidget *next = QApplication::focusWidget();
    const QWidget *window = windowOf(field);
    return next && window->isVisible() && window->isAncestorOf(next) && next != field && !field->isAncestorOf(next)
           && !pressingClosingButton(next, reason);
}

void setRefusingLeave(QWidget *field, bool refusing)
{
    field->setProperty(kRefusing, refusing);
}

void dropPressInFlight()
{
    auto *dropper = new PressDropper(qApp);
    qApp->installEventFilter(dropper);
    QTimer::singleShot(0, dropper, [dropper] {
        qApp->removeEventFilter(dropper);
        dropper->deleteLater();
    });
}

void answerLeave(QWidget *field, const QEvent *event, bool back)
{
    const bool clicked = static_cast<const QFocusEvent *>(event)->reason() == Qt::MouseFocusReason;
    if (back) {
        field->setFocus();
        if (clicked)
            dropPressInFlight();
        return;
    }
    // The window's own focus: the box may leave no window active for a moment.
    const QPointer<QAbstractButton> button = qobject_cast<QAbstractButton *>(field->window()->focusWidget());
    if (!clicked || !button)
        return;
    dropPressInFlight();
    QTimer::singleShot(0, button, [button] {
        if (button && button->isVisible() && button->isEnabled() && button->window()->focusWidget() == button)
            button->click();
    });
}

void markClosing(QAbstractButton *button)
{
    button->setProperty(kClosing, true);
}

FocusShuffle::FocusShuffle()
{
    ++g_shuffles;
}

FocusShuffle::~FocusShuffle()
{
    --g_shuffles;
}

bool FocusShuffle::active()
{
    return g_shuffles > 0;
}
