#pragma once

class QAbstractButton;
class QEvent;
class QWidget;

// A field's leave action (a search, a take, a question) answers the user moving on to
// another control of the same window. True when event is that move: the field lost the
// focus to a visible control of its window. A box, a menu or another program taking the
// focus, the window closing or another window opening all answer false. The window is
// the field's child window inside the main window, or its own top-level window.
bool leftForAnotherControl(const QWidget *field, const QEvent *event);

// While set, the field is turning away what was typed into it and takes the focus back:
// the focus leaving it is no move to another control.
void setRefusingLeave(QWidget *field, bool refusing);

// The mouse press that is moving the focus goes no further: called by a field that took
// the focus back from the click, so that the button clicked is not pressed.
void dropPressInFlight();

// A check run as the field was left (the event, its focus-out) has been answered: back sends
// the keeper back into the field, else he goes on where the focus went. A click that moved
// the focus goes no further when he goes back. When he goes on to a button he clicked, the
// button is pressed once the focus has settled, as its access key would press it: the box
// took the release of the click, and the press would be left drawn down.
void answerLeave(QWidget *field, const QEvent *event, bool back);

// The button closes its window or replaces it with another. The focus moving onto it by a
// click or by its access key is no move to another control: the window goes, as by Esc.
// Tab onto it still is.
void markClosing(QAbstractButton *button);

// While one lives, the focus moves by itself, not by the user: a window that changes state
// or closes hides its controls for a moment, and Qt passes their focus on as Tab does. No
// leave action answers those moves, and the window puts the focus back afterwards.
class FocusShuffle {
public:
    FocusShuffle();
    ~FocusShuffle();
    FocusShuffle(const FocusShuffle &) = delete;
    FocusShuffle &operator=(const FocusShuffle &) = delete;

    static bool active();
};
