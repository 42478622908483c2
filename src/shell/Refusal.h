#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

class QComboBox;
class QDateEdit;
class QEvent;
class QWidget;

// A check of a save that the entry failed, as plain data: the box it shows and what
// happens around it. Fields are the window's entry fields by their index.
struct Refusal {
    int step = 0; // the check's place in screen order
    QString message;
    QString title; // empty: the program's title
    platform::Icon icon = platform::Icon::Information;
    // A question (Yes/No): the answer `stopOn` ends the save at the field, the other one goes
    // on with the next check.
    bool question = false;
    platform::Answer stopOn = platform::Answer::Yes;
    platform::Answer defaultAnswer = platform::Answer::Ok;
    int focus = 0;
    QList<std::pair<int, QString>> rewritten; // fields given these texts before the box shows
    QList<int> emptied;                       // fields emptied before the box shows
    bool listChoices = false;                 // after the box the field's pick list lists everything
    // A failure the entry would meet (a figure past the money range): shown in the common
    // error box in place of the message.
    std::exception_ptr failure;
};

// The first check from step `from` on that the entry fails, or nothing when it may be saved.
using RefusalSource = std::function<std::optional<Refusal>(int from)>;

// Shows the refusals of a save one at a time in screen order, as every entry window does:
// a refusal's box, then `listChoices` for its field when it asks for it, then the focus on
// its field with its text selected. Before them, a date field of the owner showing a text
// that makes no date refuses it. True when every check passed (questions answered to go on).
bool passChecks(const RefusalSource &firstRefusal, const QList<QComboBox *> &fields, QWidget *owner,
                const std::function<void(int field)> &listChoices = {});

// The document windows' year question, asked as the keeper leaves a date of another year
// than today's: "go back" puts him in the field, "keep it" lets the leave go on.
void askYearOnLeave(QDateEdit *date, const QEvent *leave);
