/*
 * Every event delivery runs through deliverGuarded, so an escaping exception shows ShowErr's box
 * and counts as unhandled.
 */
#include "SafeApplication.h"

#include "ModBase.h"
#include "widgets/StrayAccessKeys.h"

SafeApplication::SafeApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // Installed before any window exists.
    StrayAccessKeys::install();
}

bool SafeApplication::notify(QObject *receiver, QEvent *event)
{
    return shell::deliverGuarded([&] { return QApplication::notify(receiver, event); });
}

namespace shell {

bool deliverGuarded(const std::function<bool()> &deliver)
{
    try {
        return deliver();
    } catch (...) {
        ModBase::ShowErr();
        return false;
    }
}

} // namespace shell
