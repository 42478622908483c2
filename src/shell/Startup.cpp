#include "Startup.h"

#include "BusyStatus.h"
#include "FrmLogin.h"
#include "FrmMain.h"
#include "FrmRepair.h"
#include "ModBase.h"
#include "ModData.h"
#include "StoreRepair.h"
#include "platform/Dialogs.h"
#include "schema/ModDBtoNEW.h"
#include "platform/SingleInstance.h"
#include "platform/System.h"
#include "widgets/DatePicker.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QWindow>

#include <optional>

namespace ModBase {
namespace {

// A later start of the same program folder brings this run's main window forward.
void raiseMainWindow()
{
    FrmMain *main = FrmMain::instance();
    if (!main)
        return;
    // Back to the state it had before it was minimised: a maximised window stays maximised.
    if (main->isMinimized())
        main->setWindowState(main->windowState() & ~Qt::WindowMinimized);
    main->raise();
    main->activateWindow();
}

// The window just shown is drawn before work holds the thread: a display that is slow to
// show it holds the start up for no more than a second.
void drawNow(QWidget &window)
{
    const QDeadlineTimer deadline(1000);
    while (!window.windowHandle()->isExposed() && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(10);
    }
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The indexes a file of the current version lacks, built with the main window on the
// screen: the hourglass and the status bar say what the start is waiting for.
void completeIndexes(FrmMain &main)
{
    std::optional<BusyStatus> busy;
    ModDBtoNEW::CompleteIndexes(*DB(), [&] {
        drawNow(main);
        busy.emplace(QStringLiteral("正在建立数据库索引"));
    });
}

} // namespace

bool PrevInstance(platform::SingleInstance &instance)
{
    QString answer;
    if (instance.raiseRunning(&answer)) {
        // A running instance busy with the repair says so rather than come forward.
        if (!answer.isEmpty())
            platform::msgBox(answer, platform::Buttons::Ok, platform::Icon::Information);
        return true;
    }
    instance.listen([] {
        if (FrmRepair::running())
            return StoreRepair::RepairingNow();
        raiseMainWindow();
        return QString();
    });
    return false;
}

bool StartUp(platform::SingleInstance &instance)
{
    if (platform::ansiCodePage() == 950) {
        platform::msgBox(QStringLiteral("本軟體不能運行于繁體作業系統，請下載相應版本！\n\n請到本軟體的網站下載簡體中文版本。"),
                         platform::Buttons::Ok, platform::Icon::Information, QStringLiteral("Information"));
        return false;
    }
    if (PrevInstance(instance))
        return false;
    const QString folder = AddSlash(platform::programFolder());
    IniFile = folder + IniFileName;
    if (!LoadSettings())
        return false;
    HelpFile = folder + QStringLiteral("澜鉴帮助.chm");
    SysDate = QDate::currentDate();
    DatePicker::setToday([] { return SysDate; });
    ConnStr = QStringLiteral(";pwd=") + DBPassword;
    if (!ModData::CheckDB())
        return false;
    return ModDBtoNEW::UpgradeDB(*DB());
}

std::unique_ptr<FrmMain> Main(platform::SingleInstance &instance)
{
    if (!StartUp(instance))
        return nullptr;
    auto main = std::make_unique<FrmMain>();
    if (!main->load())
        return nullptr;
    main->showMaximized();
    completeIndexes(*main);
    FrmLogin login(main.get());
    platform::execModal(&login);
    return main;
}

} // namespace ModBase
