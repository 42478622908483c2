#pragma once

#include <QObject>

class QMenuBar;

// The menu bar, opened by keyboard (Alt, Alt+D), borrows the focus of the field the keeper
// is in as a popup menu does: the field hears of it as a popup taking and giving back the
// focus, so it keeps its text, selection, cursor and a date half typed, where Qt would drop
// the selection for a menu bar. Installed once by the main window.
class MenuBarFocus : public QObject {
    Q_OBJECT
public:
    explicit MenuBarFocus(QMenuBar *bar);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMenuBar *m_bar;
};
