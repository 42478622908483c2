#include "TypingKeeper.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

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

platform::Answer firstButton(platform::Buttons buttons)
{
    switch (buttons) {
    case platform::Buttons::YesNo:
    case platform::Buttons::YesNoCancel: return platform::Answer::Yes;
    case platform::Buttons::RetryCancel: return platform::Answer::Retry;
    default: return platform::Answer::Ok;
    }
}

} // namespace

TypingKeeper::TypingKeeper() : m_replaced(&platform::dialogs())
{
    platform::setDialogs(this);
}

TypingKeeper::~TypingKeeper()
{
    platform::setDialogs(m_replaced);
}

void TypingKeeper::type(const QString &keys)
{
    m_ahead = keys;
    while (!m_ahead.isEmpty()) {
        const QChar key = m_ahead.front();
        m_ahead.remove(0, 1);
        QWidget *target = QApplication::focusWidget();
        if (!target) {
            ADD_FAILURE() << "no control has the focus for the keys " << (QString(key) + m_ahead).toStdString();
            return;
        }
        if (key == u'\n')
            QTest::keyClick(target, Qt::Key_Return);
        else if (key == u'\t')
            QTest::keyClick(target, Qt::Key_Tab);
        else
            QTest::keyClicks(target, QString(key));
    }
}

platform::Answer TypingKeeper::message(const platform::MessageBoxSpec &spec)
{
    m_boxes.append(spec);
    // The keys that follow go to the box until one presses its default button; when they
    // run out first, the keeper looks up and presses Enter.
    while (!m_ahead.isEmpty()) {
        const QChar key = m_ahead.front();
        m_ahead.remove(0, 1);
        if (key == u' ' || key == u'\n')
            break;
    }
    return hasButton(spec.buttons, spec.defaultButton) ? spec.defaultButton : firstButton(spec.buttons);
}

int TypingKeeper::exec(QDialog *dialog)
{
    return m_replaced->exec(dialog);
}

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
