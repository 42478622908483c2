/*
 * Puts a queue of expected steps in place of the program's dialogs: the constructor installs it
 * and the destructor hands the place back to the dialogs it replaced. Each expect call appends one
 * step. Each dialog request goes through take, which removes the front step only when its kind
 * matches the request and otherwise records a test failure. Message boxes then check their text,
 * either contained or exact. Modal windows are shown and run through the step's handler, and
 * folder and file dialogs return the text that was queued. Steps still left when the object is
 * destroyed fail the test.
 */
#include "ScriptedDialogs.h"

#include <QDialog>

#include <gtest/gtest.h>

namespace {
// The indexes follow the order of Kind, Message = 0 through SaveFile = 4, so
// kindName(int(Kind::Folder)) gives "folder dialog".
const char *kindName(int k)
{
    static const char *names[] = {"message box", "modal window", "folder dialog", "open-file dialog",
                                  "save-file dialog"};
    return names[k];
}
} // namespace

// The dialogs in place are remembered before this object installs itself, so nested scripts
// restore one another like a stack.
ScriptedDialogs::ScriptedDialogs() : m_replaced(&platform::dialogs())
{
    platform::setDialogs(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    platform::setDialogs(m_replaced);
    // The place is given back first, and then each step that was never taken is reported with its
    // kind and text.
    for (const Step &s : m_steps)
        ADD_FAILURE() << "expected " << kindName(static_cast<int>(s.kind)) << " never came: "
                      << s.text.toStdString();
}

ScriptedDialogs &ScriptedDialogs::expect(const QString &textPart, platform::Answer answer)
{
    m_steps.push_back({Kind::Message, textPart, false, answer, {}});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::expectExact(const QString &text, platform::Answer answer)
{
    m_steps.push_back({Kind::Message, text, true, answer, {}});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::expectDialog(const QString &objectName, DialogHandler handler)
{
    // A dialog step's answer is not read; the dialog's result comes from the handler's return
    // value.
    m_steps.push_back({Kind::Dialog, objectName, false, platform::Answer::Ok, std::move(handler)});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::expectFolder(const QString &answer, const std::function<void()> &meanwhile)
{
    DialogHandler handler;
    // Without a meanwhile, the handler stays empty and browseFolder runs nothing. With one, the
    // wrapper ignores the dialog pointer, which browseFolder passes as null, and returns 0.
    if (meanwhile)
        handler = [meanwhile](QDialog *) {
            meanwhile();
            return 0;
        };
    m_steps.push_back({Kind::Folder, answer, false, platform::Answer::Ok, handler});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::expectOpenFile(const QString &answer)
{
    m_steps.push_back({Kind::OpenFile, answer, false, platform::Answer::Ok, {}});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::expectSaveFile(const QString &answer)
{
    m_steps.push_back({Kind::SaveFile, answer, false, platform::Answer::Ok, {}});
    return *this;
}

bool ScriptedDialogs::take(Kind kind, const QString &what, Step &out)
{
    if (m_steps.empty()) {
        ADD_FAILURE() << "unexpected " << kindName(static_cast<int>(kind)) << ": " << what.toStdString();
        return false;
    }
    Step s = m_steps.front();
    // A step of the wrong kind stays at the front of the queue, so the request that was expected
    // can still take it later.
    if (s.kind != kind) {
        ADD_FAILURE() << "expected " << kindName(static_cast<int>(s.kind)) << " (" << s.text.toStdString()
                      << ") but got " << kindName(static_cast<int>(kind)) << ": " << what.toStdString();
        return false;
    }
    m_steps.pop_front();
    out = s;
    return true;
}

platform::Answer ScriptedDialogs::message(const platform::MessageBoxSpec &spec)
{
    // The box is recorded before it is matched, so shown() also lists boxes that were unexpected
    // or mismatched.
    m_shown.append(spec);
    Step s;
    if (take(Kind::Message, spec.text, s)) {
        // For example, expect("年份") matches the text of yearQuestion() by substring, while
        // expectExact would need the whole string, spaces included.
        const bool match = s.exact ? spec.text == s.text : spec.text.contains(s.text);
        if (match)
            return s.answer;
        ADD_FAILURE() << "message box text\n  " << spec.text.toStdString() << "\nexpected "
                      << (s.exact ? "exactly" : "to contain") << "\n  " << s.text.toStdString();
    }
    // This fallback is reached when there is no step or the text did not match: Ok for an OK-only
    // box, No for Yes/No, and Cancel otherwise.
    switch (spec.buttons) {
    case platform::Buttons::Ok: return platform::Answer::Ok;
    case platform::Buttons::YesNo: return platform::Answer::No;
    default: return platform::Answer::Cancel;
    }
}

int ScriptedDialogs::exec(QDialog *dialog)
{
    Step s;
    if (!take(Kind::Dialog, dialog->objectName(), s))
        return QDialog::Rejected;
    // An empty objectName in the step accepts a window with any name.
    if (!s.text.isEmpty() && s.text != dialog->objectName()) {
        ADD_FAILURE() << "expected modal window " << s.text.toStdString() << " but got "
                      << dialog->objectName().toStdString();
        return QDialog::Rejected;
    }
    // The window is really shown and modal, so the handler can act on its widgets. It is hidden
    // afterwards if the handler left it open, and without a handler it counts as Rejected.
    dialog->setModal(true);
    dialog->show();
    const int result = s.handler ? s.handler(dialog) : QDialog::Rejected;
    if (dialog->isVisible())
        dialog->hide();
    return result;
}

QString ScriptedDialogs::browseFolder(QWidget *, const QString &title, const QString &)
{
    Step s;
    if (!take(Kind::Folder, title, s))
        return QString();
    // The meanwhile action runs before the folder is returned, as if while the keeper is still
    // choosing.
    if (s.handler)
        s.handler(nullptr);
    return s.text;
}

QString ScriptedDialogs::openFileName(QWidget *, const QString &title, const QString &, const QString &)
{
    Step s;
    return take(Kind::OpenFile, title, s) ? s.text : QString();
}

QString ScriptedDialogs::saveFileName(QWidget *, const QString &title, const QString &, const QString &)
{
    Step s;
    return take(Kind::SaveFile, title, s) ? s.text : QString();
}
