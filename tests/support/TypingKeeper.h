#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

// A keeper typing at a keeper's pace, eyes on the paper: each key goes to the control with
// the focus, and a message box raised meanwhile takes the keys that follow it, as a real
// box does, until Space or Enter presses its default button - so a box raised in the middle
// of typing shows in what the keys leave behind. "\n" is Enter, "\t" Tab and "\x1b" Esc.
// Installs itself over the dialogs in place while alive; modal windows and file dialogs go on
// to them.
//
// With Boxes::Shown each box is the program's real box, shown: it takes the focus from the
// window and gives it back as it closes, and the keys that follow are pressed on it until
// it closes (Enter or Space on its button, Esc, the letter of 是(&Y) or 否(&N)); when they
// run out first, the keeper presses Enter. A modal window goes on to the dialogs in place,
// which show it; the focus comes back from it as from a box. Between keys the window
// settles, as at a keeper's pace.
class TypingKeeper final : public platform::Dialogs {
public:
    enum class Boxes { Answered, Shown };

    explicit TypingKeeper(Boxes boxes = Boxes::Answered);
    ~TypingKeeper() override;
    TypingKeeper(const TypingKeeper &) = delete;
    TypingKeeper &operator=(const TypingKeeper &) = delete;

    void type(const QString &keys);
    // With boxes shown: a box raised when no key is ahead is read and answered by the keys
    // `answers` gives for it, the ones that close it (none given: Enter).
    void setAnswers(std::function<QString(const platform::MessageBoxSpec &box)> answers);
    static QString accessKey(char letter);
    // With boxes shown: waits until a box that closed has given the focus back.
    void settle();
    // Every box raised.
    const QList<platform::MessageBoxSpec> &boxes() const { return m_boxes; }
    // The text of every box raised, in order.
    QStringList texts() const;

    platform::Answer message(const platform::MessageBoxSpec &spec) override;
    int exec(QDialog *dialog) override;
    QString browseFolder(QWidget *owner, const QString &title, const QString &startDir) override;
    QString openFileName(QWidget *owner, const QString &title, const QString &startDir,
                         const QString &filter) override;
    QString saveFileName(QWidget *owner, const QString &title, const QString &startPath,
                         const QString &filter) override;

private:
    platform::Answer showBox(const platform::MessageBoxSpec &spec);
    // late: the box has had time enough to take the focus.
    void pressOnBox(bool late);
    // The window a box or modal window comes over: the active one, or, when a box raised
    // right after another comes before the window system has made it active again, the
    // one the box before gave the focus back to.
    QWidget *windowBelow() const;

    Boxes m_mode;
    platform::Dialogs *m_replaced;
    QString m_ahead; // the keys not pressed yet
    std::function<QString(const platform::MessageBoxSpec &box)> m_answers;
    QList<platform::MessageBoxSpec> m_boxes;
    QPointer<QWidget> m_givenBack;
};
