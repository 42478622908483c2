#pragma once

#include "platform/Dialogs.h"

#include <QStringList>

#include <string>

// The program's message boxes as the keeper meets them: each one really shown, modal,
// taking the focus from the window behind it; the keeper reads it for a moment and presses
// Enter, its default button. Installs the widget boxes over the dialogs in place while
// alive; modal windows and file dialogs go on to those.
class ShownBoxes final : public platform::Dialogs {
public:
    ShownBoxes();
    ~ShownBoxes() override;
    ShownBoxes(const ShownBoxes &) = delete;
    ShownBoxes &operator=(const ShownBoxes &) = delete;

    // The text of every box shown, in order.
    const QStringList &texts() const { return m_texts; }
    // The same, one a line, for a test's message.
    std::string list() const { return m_texts.join(u'\n').toStdString(); }

    platform::Answer message(const platform::MessageBoxSpec &spec) override;
    int exec(QDialog *dialog) override;
    QString browseFolder(QWidget *owner, const QString &title, const QString &startDir) override;
    QString openFileName(QWidget *owner, const QString &title, const QString &startDir,
                         const QString &filter) override;
    QString saveFileName(QWidget *owner, const QString &title, const QString &startPath,
                         const QString &filter) override;

private:
    platform::Dialogs *m_replaced;
    platform::Dialogs *m_shown;
    QStringList m_texts;
};
