#pragma once

#include <QColor>
#include <QHash>
#include <QMultiHash>
#include <QObject>
#include <QPointer>
#include <QSet>

class QFocusEvent;
class QPushButton;
class QWidget;

// The entry-field behaviour of a window, installed once by the window after it has made
// its controls: the focused field (line edit, combo box, spin box, date edit, text edit)
// turns light green and gets the window colour back when it loses the focus; Enter moves
// to the next field in tab order and is swallowed; Enter on a focused push button presses
// it, as Space does; Esc anywhere in the window closes it (its MDI sub-window when it has
// one). The mouse wheel over a field the keeper is not in neither changes it nor gives it
// the focus, and a line edit or editable combo box never takes a line break
// (keepOneLine); those rules hold in every window the filter is installed in, whatever
// behaviours it is given. So does the selection of a field the focus reaches: a field the
// program puts the focus in (a tab page shown, a window done with a save) has its text
// selected, as Tab would have selected it, and so has a field the focus comes back to from a
// box (a leave check's question or refusal, a save's question or message, a picker), which
// takes the focus before the field hears of it and gives it back as it closes. The caret
// stays only where the keeper clicked his way into the field, or in the field he was typing
// in when a box came that no button of the window raised.
class EntryFilter : public QObject {
    Q_OBJECT

public:
    enum Behaviour {
        FocusColour = 0x1,
        EnterToNext = 0x2,
        EscCloses = 0x4,
        All = FocusColour | EnterToNext | EscCloses,
        WheelOnly = 0, // none of the above: a window whose Enter and Esc are its own
    };
    Q_DECLARE_FLAGS(Behaviours, Behaviour)

    static QColor focusColour() { return QColor(0x80, 0xFF, 0x80); }

    // Watches every entry field under window, and again each time the window is shown, so
    // fields made before the window first shows are covered too.
    explicit EntryFilter(QWidget *window, Behaviours behaviours = All);

    // The control keeps its own handling of what is named: a multi-line text that needs
    // Enter, a field whose Part answers Enter or Esc itself, a display that stays plain.
    void exempt(QWidget *control, Behaviours behaviours = All);
    // companion shows field's colour with it (the unit box inside the quantity field).
    void addCompanion(QWidget *field, QWidget *companion);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scan();
    void watch(QWidget *field);
    void watchPart(QObject *part, QWidget *field);
    void watchButton(QPushButton *button);
    bool pressButton(QPushButton *button, QEvent *event);
    bool exempted(const QWidget *control, Behaviour behaviour) const;
    bool escExemptAtFocus() const;
    void followFocus(QWidget *field, const QFocusEvent *event);
    void updateColour(QWidget *field);
    void nextField();
    void closeWindow();

    QWidget *m_window;
    Behaviours m_behaviours;
    QSet<QWidget *> m_fields;
    QHash<QObject *, QWidget *> m_fieldOf; // the field itself and its inner editor
    QSet<QObject *> m_buttons;
    QHash<const QWidget *, Behaviours> m_exempt;
    QMultiHash<QWidget *, QWidget *> m_companions;
    QPointer<QWidget> m_current; // the field the keeper is in, kept while a box has the focus
    QPointer<QWidget> m_clicked; // the control a click is giving the focus to
    bool m_pressed = false; // a button was pressed since the keeper last typed or clicked in a field
    bool m_selectOnReturn = false; // the box that has the focus came from a button
};

Q_DECLARE_OPERATORS_FOR_FLAGS(EntryFilter::Behaviours)
