#include "ChildFrame.h"

#include "widgets/FieldLeave.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>

ChildFrame::ChildFrame(QWidget *window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(window); // installs this frame as the window's event filter
    // Qt forgets a window's focus when another window is activated; the frame keeps it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && !FocusShuffle::active() && isAncestorOf(now))
            m_lastFocus = now;
    });
}

void ChildFrame::closeEvent(QCloseEvent *event)
{
    const FocusShuffle shuffle;
    m_closing = true;
    QMdiSubWindow::closeEvent(event); // asks the window, unless it has agreed already
    m_closing = false;
    if (event->isAccepted())
        m_closed = true;
}

void ChildFrame::changeEvent(QEvent *event)
{
    if (event->type() != QEvent::WindowStateChange || !mdiArea()) {
        QMdiSubWindow::changeEvent(event);
        return;
    }
    // Qt hides the frame for a moment while its state changes (a window shown maximised
    // over it restores it), and passes the focus of a hidden control on to the next one,
    // which would take it with its text or date part selected. The focus waits outside.
    QWidget *focus = QApplication::focusWidget();
    const QPointer<QWidget> held = focus && isAncestorOf(focus) ? focus : nullptr;
    {
        const FocusShuffle shuffle;
        if (held)
            mdiArea()->setFocus(Qt::OtherFocusReason);
        QMdiSubWindow::changeEvent(event);
    }
    if (!held)
        return;
    const QWidget *now = QApplication::focusWidget();
    if (!now || now == mdiArea() || (isAncestorOf(now) && now != held))
        held->setFocus(Qt::ActiveWindowFocusReason);
}

bool ChildFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == widget() && event->type() == QEvent::Close) {
        if (m_agreed) {
            event->accept();
            return true;
        }
        static_cast<QObject *>(widget())->event(event); // the window's own handler decides
        if (event->isAccepted()) {
            // Before the window hides, or Qt passes its focus on as Tab does: the window
            // below would take it in another field, its text selected.
            if (isAncestorOf(QApplication::focusWidget()))
                giveFocusBack();
            if (!m_closing) { // the window closes itself: the frame follows
                m_agreed = true;
                close();
            }
        }
        return true;
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

void ChildFrame::restoreFocus()
{
    QWidget *last = m_lastFocus;
    if (last && last != QApplication::focusWidget() && last->isVisible() && last->isEnabled())
        last->setFocus(Qt::ActiveWindowFocusReason);
}

void ChildFrame::giveFocusBack()
{
    QMdiArea *area = mdiArea();
    if (!area)
        return;
    const QList<QMdiSubWindow *> order = area->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = order.crbegin(); it != order.crend(); ++it) {
        auto *below = qobject_cast<ChildFrame *>(*it);
        if (!below || below == this || below->m_closed || !below->isVisible())
            continue;
        // The focus first, so activating the window finds it there; then again in case
        // the activation restored the window and moved it.
        const FocusShuffle shuffle;
        below->restoreFocus();
        area->setActiveSubWindow(below);
        below->restoreFocus();
        return;
    }
}

void ChildFrame::activateFrameOf(QWidget *window)
{
    auto *frame = qobject_cast<ChildFrame *>(window->parentWidget());
    if (frame && frame->mdiArea())
        frame->mdiArea()->setActiveSubWindow(frame);
}
