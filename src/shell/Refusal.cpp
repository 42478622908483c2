#include "Refusal.h"

#include "ModBase.h"
#include "widgets/DatePicker.h"
#include "widgets/FieldLeave.h"
#include "widgets/RefilledField.h"

#include <QComboBox>
#include <QDateEdit>

namespace {

// A date field left for another window keeps a text that makes no date, unrefused, while the
// date it holds is the one from before: the save refuses the text first, as the leave would
// have, and stores no date that is not shown.
bool datesShown(const QWidget *owner)
{
    for (DatePicker *date : owner->findChildren<DatePicker *>()) {
        if (!date->showsDate()) {
            date->refuseText();
            return false;
        }
    }
    return true;
}

} // namespace

bool passChecks(const RefusalSource &firstRefusal, const QList<QComboBox *> &fields, QWidget *owner,
                const std::function<void(int field)> &listChoices)
{
    if (!datesShown(owner))
        return false;
    int from = 1;
    while (const std::optional<Refusal> r = firstRefusal(from)) {
        for (const auto &[field, text] : r->rewritten)
            fields.at(field)->setEditText(text);
        for (const int field : r->emptied)
            fields.at(field)->setEditText(QString());
        if (r->question) {
            const platform::Answer answer = platform::msgBox(r->message, platform::Buttons::YesNo, r->icon, r->title,
                                                             owner, r->defaultAnswer);
            if (answer != r->stopOn) {
                from = r->step + 1;
                continue;
            }
        } else if (r->failure) {
            try {
                std::rethrow_exception(r->failure);
            } catch (...) {
                ModBase::ShowErr();
            }
        } else {
            platform::msgBox(r->message, platform::Buttons::Ok, r->icon, r->title, owner);
            if (r->listChoices && listChoices)
                listChoices(r->focus);
        }
        // Selected, so the figure or code typed next replaces what was refused.
        focusRefilled(fields.at(r->focus));
        return false;
    }
    return true;
}

void askYearOnLeave(QDateEdit *date, const QEvent *leave)
{
    if (date->date().year() == ModBase::SysDate.year())
        return;
    answerLeave(date, leave,
                platform::msgBox(QStringLiteral("您输入的年份可能有误！请检查...") + QString(11, u' ')
                                     + QStringLiteral("\n\n返回修改？"),
                                 platform::Buttons::OkCancel)
                    == platform::Answer::Ok);
}
