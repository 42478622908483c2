/*
 * Drives a Qt test's typing through the platform dialogs layer. The keeper installs itself as the
 * current Dialogs on construction and restores the previous ones on destruction, so message boxes
 * raised through that layer come to message(). type() keeps its keys in m_ahead and hands them one
 * at a time to the widget with the focus. In the Answered mode a box takes the queued keys up to
 * Space or Enter and returns its default answer without being shown. In the Shown mode showBox()
 * runs the real widget box while a 1 ms timer presses the queued keys on it through pressOnBox();
 * modal and file dialogs pass through to the replaced dialogs.
 */
#include "TypingKeeper.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {

// True when the answer is one of the buttons the set offers. A default the set lacks, such as Yes
// on OkCancel, gives false, so message() falls back to firstButton(); a value outside the switch
// gives false too.
bool hasButton(platform::Buttons buttons, platform::Answer answer)
{
    using platform::Answer;
    switch (buttons) {
    case platform::Buttons::Ok: return answer == Answer::Ok;
    case platform::Buttons::OkCancel: return answer == Answer::Ok || answer == Answer::Cancel;
    case platform::Buttons::YesNo: return answer == Answer::Yes || answer == Answer::No;
    case platform::Buttons::YesNoCancel:
        return answer == Answer::Yes || answer == Answer::No || answer == Answer::Cancel;
    case platform::Buttons::RetryCancel: return answer == Answer::Retry || answer == Answer::Cancel;
    }
    return false;
}

// The leftmost button of a set: Yes for both Yes/No sets, Retry for RetryCancel, and Ok for Ok and
// OkCancel through the default case.
platform::Answer firstButton(platform::Buttons buttons)
{
    switch (buttons) {
    case platform::Buttons::YesNo:
    case platform::Buttons::YesNoCancel: return platform::Answer::Yes;
    case platform::Buttons::RetryCancel: return platform::Answer::Retry;
    default: return platform::Answer::Ok;
    }
}

// Access keys travel among the keys as characters of the private use area.
constexpr char16_t kAccessKeys = 0xE000;

// A button pressed by its access key stays down for a short animation before it clicks, so press()
// waits on this.
bool anyButtonDown(const QWidget *window)
{
    const QList<QAbstractButton *> buttons = window->findChildren<QAbstractButton *>();
    return std::any_of(buttons.cbegin(), buttons.cend(), [](const QAbstractButton *b) { return b->isDown(); });
}

// Characters above kAccessKeys, up to kAccessKeys + 'z', are Alt plus that letter as accessKey()
// builds them: 'y' becomes 0xE000 + 0x79, and subtracting the base gives back 'y' for an Alt+Y
// click. After that click it waits up to a second for the window to go or its buttons to come up;
// the QPointer turns null if the window is deleted meanwhile. Newline, tab and escape become their
// keys, and any other character is typed as text.
void press(QWidget *target, QChar key)
{
    if (key.unicode() > kAccessKeys && key.unicode() <= kAccessKeys + u'z') {
        const QPointer<QWidget> window = target->window();
        QTest::keyClick(target, char(key.unicode() - kAccessKeys), Qt::AltModifier);
        (void)QTest::qWaitFor([window] { return !window || !anyButtonDown(window); }, 1000);
    } else if (key == u'\n')
        QTest::keyClick(target, Qt::Key_Return);
    else if (key == u'\t')
        QTest::keyClick(target, Qt::Key_Tab);
    else if (key == u'\x1b')
        QTest::keyClick(target, Qt::Key_Escape);
    else
        QTest::keyClicks(target, QString(key));
}

// A box shown takes the focus once the window system has made it active.
QMessageBox *boxWithFocus()
{
    // Null when nothing has the focus, or when the focus lies in a window that is not a
    // QMessageBox.
    QWidget *focus = QApplication::focusWidget();
    return focus ? qobject_cast<QMessageBox *>(focus->window()) : nullptr;
}

// The window manager gives the focus back to the window a box or a modal window came over;
// the offscreen platform leaves no window active.
void giveBack(QWidget *before)
{
    // Acts only when no window is active, so a window the system has already activated is left
    // alone; a null or deleted window is skipped.
    if (before && !QApplication::activeWindow())
        before->activateWindow();
}

} // namespace

// The dialogs in place are saved before the keeper installs itself, so the destructor and the
// pass-through methods can reach them.
TypingKeeper::TypingKeeper(Boxes boxes) : m_mode(boxes), m_replaced(&platform::dialogs())
{
    platform::setDialogs(this);
}

QString TypingKeeper::accessKey(char letter)
{
    return QString(QChar(char16_t(kAccessKeys + letter)));
}

TypingKeeper::~TypingKeeper()
{
    // Keepers that are nested must be destroyed in reverse order for each to put back the right
    // dialogs.
    platform::setDialogs(m_replaced);
}

// The keys are held in m_ahead, not in a local, so that a box raised by a press consumes the keys
// after it while press() is still running. The loop then goes on with whatever is left. A missing
// focus widget fails the test, reports the keys not pressed, and stops.
void TypingKeeper::type(const QString &keys)
{
    m_ahead = keys;
    while (!m_ahead.isEmpty()) {
        const QChar key = m_ahead.front();
        m_ahead.remove(0, 1);
        settle();
        QWidget *target = QApplication::focusWidget();
        if (!target) {
            ADD_FAILURE() << "no control has the focus for the keys " << (QString(key) + m_ahead).toStdString();
            return;
        }
        press(target, key);
    }
    // Lets a box raised by the last key close and give the focus back before the caller checks.
    settle();
}

void TypingKeeper::setAnswers(std::function<QString(const platform::MessageBoxSpec &box)> answers)
{
    m_answers = std::move(answers);
}

void TypingKeeper::settle()
{
    // In the Answered mode no box is ever shown, so there is nothing to wait for. Otherwise it
    // waits up to a second for a widget outside any message box to hold the focus, and a timeout
    // is ignored.
    if (m_mode == Boxes::Shown)
        (void)QTest::qWaitFor([] { return QApplication::focusWidget() && !boxWithFocus(); }, 1000);
}

QStringList TypingKeeper::texts() const
{
    QStringList texts;
    for (const platform::MessageBoxSpec &box : m_boxes)
        texts << box.text;
    return texts;
}

platform::Answer TypingKeeper::message(const platform::MessageBoxSpec &spec)
{
    // Every box is recorded, in order, before it is answered, in both modes.
    m_boxes.append(spec);
    if (m_mode == Boxes::Shown)
        return showBox(spec);
    // The keys that follow go to the box until one presses its default button; when they
    // run out first, the keeper looks up and presses Enter.
    while (!m_ahead.isEmpty()) {
        const QChar key = m_ahead.front();
        m_ahead.remove(0, 1);
        // The Space or Enter is consumed with the keys before it, so it does not reach the control
        // below.
        if (key == u' ' || key == u'\n')
            break;
    }
    // For example, a default of Yes with OkCancel answers Ok.
    return hasButton(spec.buttons, spec.defaultButton) ? spec.defaultButton : firstButton(spec.buttons);
}

platform::Answer TypingKeeper::showBox(const platform::MessageBoxSpec &spec)
{
    // The widget-based dialogs are the ones in place when none is installed.
    platform::setDialogs(nullptr);
    // With none installed, dialogs() yields the widget dialogs. The keeper reinstalls itself at
    // once, so a box raised while this one is shown still comes to message().
    platform::Dialogs &widgets = platform::dialogs();
    platform::setDialogs(this);
    // Scripted answers are asked for only when no typed keys remain for the box.
    if (m_ahead.isEmpty() && m_answers)
        m_ahead = m_answers(spec);
    QTimer keys;
    keys.setInterval(1);
    QElapsedTimer shown;
    shown.start();
    // Each tick tries one key on the box, and after five seconds pressOnBox() is told the box is
    // late. The timer is destroyed when showBox() returns, which stops it.
    QObject::connect(&keys, &QTimer::timeout, &keys, [this, &shown] { pressOnBox(shown.hasExpired(5000)); });
    keys.start();
    // Taken before the box is shown, because the box then becomes the active window.
    const QPointer<QWidget> before = windowBelow();
    const platform::Answer answer = widgets.message(spec);
    giveBack(before);
    // Kept for windowBelow(), in case the next box comes before any window is active again.
    m_givenBack = before;
    return answer;
}

QWidget *TypingKeeper::windowBelow() const
{
    QWidget *active = QApplication::activeWindow();
    // m_givenBack is a QPointer, so a window deleted since then yields null.
    return active ? active : m_givenBack.data();
}

void TypingKeeper::pressOnBox(bool late)
{
    // Acts only on a QMessageBox that is the active modal widget; any other modal window, or none,
    // lets the tick pass.
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box)
        return;
    // The box is shown but has no focus, so keys sent now would go elsewhere. Once five seconds
    // have passed the test fails and the box is rejected, so the test does not hang.
    if (box != boxWithFocus()) {
        if (late) {
            ADD_FAILURE() << "the box never took the focus: " << box->text().toStdString();
            box->reject();
        }
        return;
    }
    // A button's letter presses it with a short animation: the box is closing.
    const QList<QAbstractButton *> buttons = box->findChildren<QAbstractButton *>();
    for (const QAbstractButton *b : buttons)
        if (b->isDown())
            return;
    // With no keys left, Enter presses the focused button, so a box is never left waiting.
    if (m_ahead.isEmpty()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        return;
    }
    const QChar key = m_ahead.front();
    m_ahead.remove(0, 1);
    press(QApplication::focusWidget(), key);
}

// Modal windows are run by the replaced dialogs. The focus is given back only in the Shown mode.
int TypingKeeper::exec(QDialog *dialog)
{
    const QPointer<QWidget> before = windowBelow();
    const int result = m_replaced->exec(dialog);
    if (m_mode == Boxes::Shown) {
        giveBack(before);
        m_givenBack = before;
    }
    return result;
}

// File and folder dialogs go straight to the replaced dialogs; they are not recorded and get no
// keys.
QString TypingKeeper::browseFolder(QWidget *owner, const QString &title, const QString &startDir)
{
    return m_replaced->browseFolder(owner, title, startDir);
}

QString TypingKeeper::openFileName(QWidget *owner, const QString &title, const QString &startDir,
                                   const QString &filter)
{
    return m_replaced->openFileName(owner, title, startDir, filter);
}

QString TypingKeeper::saveFileName(QWidget *owner, const QString &title, const QString &startPath,
                                   const QString &filter)
{
    return m_replaced->saveFileName(owner, title, startPath, filter);
}
