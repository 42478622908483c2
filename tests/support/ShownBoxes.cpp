/*
 * Shows each message box for real and answers it the way a keeper would. The constructor saves the
 * dialogs in place, clears the place to read what dialogs() then yields into m_shown, and installs
 * itself. Message boxes go to m_shown, with a timer pressing Enter once the box stands. Modal
 * windows and file dialogs are forwarded to the replaced dialogs, and the destructor restores
 * them.
 */
#include "ShownBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

ShownBoxes::ShownBoxes() : m_replaced(&platform::dialogs())
{
    platform::setDialogs(nullptr);
    m_shown = &platform::dialogs();
    platform::setDialogs(this);
}

ShownBoxes::~ShownBoxes()
{
    platform::setDialogs(m_replaced);
}

platform::Answer ShownBoxes::message(const platform::MessageBoxSpec &spec)
{
    // The text is recorded before the box is shown, so texts() lists it even if showing it fails
    // the test.
    m_texts.append(spec.text);
    // The keeper looks up once the box stands, reads it, and presses Enter.
    QTimer reader;
    // The timer fires inside the box's own modal loop every 150 ms. It presses Return, the default
    // button, only once a visible QMessageBox is the active modal widget.
    reader.setInterval(150);
    QObject::connect(&reader, &QTimer::timeout, [&reader] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        reader.stop();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Return);
    });
    reader.start();
    // The window behind the box is captured before the box takes the activation. The QPointer
    // turns null if that window is deleted meanwhile.
    const QPointer<QWidget> behind = QApplication::activeWindow();
    const platform::Answer answer = m_shown->message(spec);
    // A timer that is still running means the box returned without the keeper's key press.
    if (reader.isActive())
        ADD_FAILURE() << "the box closed before the keeper answered it: " << spec.text.toStdString();
    // The window manager gives the window behind the box its activation back.
    if (behind && behind->isVisible())
        QApplication::setActiveWindow(behind);
    return answer;
}

int ShownBoxes::exec(QDialog *dialog)
{
    // Forwarded as they stand, so a ScriptedDialogs underneath still answers modal windows and
    // file dialogs.
    return m_replaced->exec(dialog);
}

QString ShownBoxes::browseFolder(QWidget *owner, const QString &title, const QString &startDir)
{
    return m_replaced->browseFolder(owner, title, startDir);
}

QString ShownBoxes::openFileName(QWidget *owner, const QString &title, const QString &startDir,
                                 const QString &filter)
{
    return m_replaced->openFileName(owner, title, startDir, filter);
}

QString ShownBoxes::saveFileName(QWidget *owner, const QString &title, const QString &startPath,
                                 const QString &filter)
{
    return m_replaced->saveFileName(owner, title, startPath, filter);
}
