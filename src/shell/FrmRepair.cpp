#include "FrmRepair.h"

#include "ModBase.h"
#include "dao/EngineMemory.h"
#include "dao/PresenceLock.h"
#include "schema/RepairedStore.h"
#include "widgets/WaitCursor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <memory>

namespace {

bool g_running = false;

QString stepText(dao::RepairStep step)
{
    switch (step) {
    case dao::RepairStep::Reading: break;
    case dao::RepairStep::Indexing: return QStringLiteral("正在重建索引...");
    case dao::RepairStep::Writing: return QStringLiteral("正在写入数据库...");
    case dao::RepairStep::Checking: return QStringLiteral("正在检查修复后的数据库...");
    }
    return QStringLiteral("正在读取数据页...");
}

} // namespace

FrmRepair::FrmRepair(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmRepair"));
    setWindowTitle(QStringLiteral("修复数据库"));
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint & ~Qt::WindowContextHelpButtonHint);
    LabStage = new QLabel(QStringLiteral("正在修复数据库，请等待..."), this);
    LabStage->setObjectName(QStringLiteral("LabStage"));
    BarPages = new QProgressBar(this);
    BarPages->setObjectName(QStringLiteral("BarPages"));
    BarPages->setRange(0, 0); // until the file's size is known
    BarPages->setFormat(QStringLiteral("已读 %v / %m 页"));
    LabRows = new QLabel(this);
    LabRows->setObjectName(QStringLiteral("LabRows"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabStage);
    layout->addWidget(BarPages);
    layout->addWidget(LabRows);
    // As large as what it shows, no larger: the keeper has nothing to resize it for.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    BarPages->setMinimumWidth(360);
    showProgress({});
}

void FrmRepair::showProgress(const dao::RepairProgress &progress)
{
    using dao::RepairStep;
    if (progress.step != RepairStep::Reading) {
        // Every page is read: the bar moves on its own through the steps that follow.
        BarPages->setRange(0, 0);
        LabStage->setText(stepText(progress.step));
    } else if (progress.pageCount > 0) {
        BarPages->setRange(0, static_cast<int>(progress.pageCount));
        BarPages->setValue(static_cast<int>(std::min(progress.pagesRead, progress.pageCount)));
        LabStage->setText(stepText(progress.step));
    }
    LabRows->setText(QStringLiteral("已保留记录：%1 条").arg(progress.rowsKept));
}

void FrmRepair::reject()
{
    // Esc does not stop a repair.
}

void FrmRepair::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

bool FrmRepair::running()
{
    return g_running;
}

bool FrmRepair::waitForOther(const QString &path)
{
    const auto heldAlone = [&path] {
        dao::PresenceLock probe;
        return !probe.acquire(path, dao::PresenceLock::Mode::Shared);
    };
    if (!heldAlone())
        return false;
    FrmRepair window;
    window.LabStage->setText(QStringLiteral("数据库正在其他工作站上修复，请等待..."));
    window.LabRows->hide();
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    const WaitCursor waiting;
    g_running = true;
    // The other program's lock goes when its repaired file is in place: a look now and then
    // sees it gone, holding nothing meanwhile.
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (!heldAlone())
            loop.quit();
    });
    look.start(200);
    loop.exec();
    g_running = false;
    return true;
}

dao::RepairResult FrmRepair::run(const QString &path, const QString &key)
{
    FrmRepair window;
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    const WaitCursor waiting;
    g_running = true;
    dao::RepairResult result;
    std::exception_ptr failure;
    // The latest backup tells apart registers whose entries in the list of tables were lost.
    const QString backups = ModBase::BackupPath;
    QEventLoop loop;
    std::unique_ptr<QThread> work(QThread::create([&] {
        try {
            result = schema::repairStore(
                path, key,
                [&window](const dao::RepairProgress &progress) {
                    QMetaObject::invokeMethod(&window, [&window, progress] { window.showProgress(progress); });
                },
                backups);
        } catch (...) {
            failure = std::current_exception();
        }
        // The caches of this thread's connections, which only it may empty.
        dao::giveMemoryBack();
    }));
    QObject::connect(work.get(), &QThread::finished, &loop, &QEventLoop::quit);
    work->start();
    loop.exec();
    work->wait();
    g_running = false;
    if (failure)
        std::rethrow_exception(failure);
    return result;
}
