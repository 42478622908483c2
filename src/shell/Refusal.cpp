#include "Refusal.h"

#include "ModBase.h"
#include "widgets/RefilledField.h"

#include <QComboBox>

bool passChecks(const RefusalSource &firstRefusal, const QList<QComboBox *> &fields, QWidget *owner,
                const std::function<void(int field)> &listChoices)
{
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
