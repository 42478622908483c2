#pragma once

#include <QObject>

// An Alt+key that no access key, menu or shortcut answered types nothing, as on the desktop.
// Qt hands such a key to the focused control as an ordinary key, and a text field inserts
// its letter ("INV-9" stored as "INV-9abz"), a plain combo box jumps to an item. Menus and
// the menu bar keep the key: there it chooses an item by its letter.
class StrayAccessKeys : public QObject {
    Q_OBJECT

public:
    // Once for the application, at start: a filter that acts on access keys of its own is
    // installed later, so Qt asks it before this one.
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
