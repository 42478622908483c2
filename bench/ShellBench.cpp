#include "BenchSupport.h"

#include "dao/Database.h"
#include "dao/PresenceLock.h"
#include "platform/Dialogs.h"
#include "platform/SingleInstance.h"
#include "schema/ModDBtoNEW.h"
#include "shell/ModBase.h"
#include "shell/DbMaintenance.h"
#include "shell/ModData.h"
#include "shell/Organisation.h"
#include "shell/Shutdown.h"
#include "shell/Startup.h"

#include <QDialog>
#include <QDir>
#include <QFile>

namespace {

// Chooses one folder in the folder dialog and answers every box, so the menu backup runs
// unattended.
class BackupDesktop final : public platform::Dialogs {
public:
    explicit BackupDesktop(const QString &folder) : m_folder(folder) { platform::setDialogs(this); }
    ~BackupDesktop() override { platform::setDialogs(nullptr); }
    platform::Answer message(const platform::MessageBoxSpec &spec) override
    {
        lastMessage = spec.text;
        return platform::Answer::Ok;
    }
    int exec(QDialog *) override { return QDialog::Rejected; }
    QString browseFolder(QWidget *, const QString &, const QString &) override { return m_folder; }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }

    QString lastMessage;

private:
    QString m_folder;
};

} // namespace

// Start-up to the login: settings, the database check and first opening, the schema
// version check, the organisation's name, the index check.
static void StartUp_program(benchmark::State &state)
{
    bench::ProgramFolder folder;
    for (auto _ : state) {
        ModData::CloseAll();
        platform::SingleInstance instance(folder.path());
        if (!ModBase::StartUp(instance)) {
            state.SkipWithError("start-up refused");
            break;
        }
        ModBase::LoadOrganisation();
        ModDBtoNEW::CompleteIndexes(*ModBase::DB());
    }
    state.counters["peak_MB"] = bench::peakMemoryMb();
}
BENCHMARK(StartUp_program)->Name("startup/program")->Unit(benchmark::kMillisecond);

static void StartUp_bare(benchmark::State &state)
{
    bench::ProgramFolder folder;
    ModData::CloseAll();
    for (auto _ : state) {
        auto db = dao::Database::open(folder.databaseFile(), ModBase::DBPassword);
        benchmark::DoNotOptimize(db->scalar(QStringLiteral("SELECT DBVer FROM DBVersion")));
        benchmark::DoNotOptimize(db->scalar(QStringLiteral("SELECT 单位名称 FROM danweixinxi")));
    }
}
BENCHMARK(StartUp_bare)->Name("startup/bare")->Unit(benchmark::kMillisecond);

// The exit backup into the auto-backup folder, against a plain file copy.
static void Backup_program(benchmark::State &state)
{
    bench::ProgramFolder folder;
    ModBase::AutoBackup = true;
    for (auto _ : state) {
        state.PauseTiming();
        QDir(folder.path() + QStringLiteral("/备份")).removeRecursively();
        ModBase::BackupPath = folder.path() + QStringLiteral("/备份");
        state.ResumeTiming();
        ModBase::BackupAtExit();
    }
}
BENCHMARK(Backup_program)->Name("backup/program")->Unit(benchmark::kMillisecond)->Iterations(3);

static void Backup_bare(benchmark::State &state)
{
    bench::ProgramFolder folder;
    const QString target = folder.path() + QStringLiteral("/copy.dat");
    for (auto _ : state) {
        QFile::remove(target);
        QFile::copy(folder.databaseFile(), target);
    }
}
BENCHMARK(Backup_bare)->Name("backup/bare")->Unit(benchmark::kMillisecond)->Iterations(3);

// The backup from the menu while another workstation has the file open, so that the
// compaction before it is skipped as it then is; against backup/bare. Run it alone for the
// memory it adds: the resident set before it and the peak.
static void MenuBackup_program(benchmark::State &state)
{
    bench::ProgramFolder folder;
    dao::PresenceLock otherWorkstation;
    if (!otherWorkstation.acquire(folder.databaseFile(), dao::PresenceLock::Mode::Shared)) {
        state.SkipWithError("the store is held alone elsewhere");
        return;
    }
    const QString target = folder.path() + QStringLiteral("/备份");
    BackupDesktop desktop(target);
    const double before = bench::residentMemoryMb();
    for (auto _ : state) {
        // As backup/program and backup/bare, each copy is a new file: not the deletion of the last.
        state.PauseTiming();
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        state.ResumeTiming();
        DbMaintenance::BackupDB(nullptr);
        if (!desktop.lastMessage.startsWith(QStringLiteral("数据库成功备份到目录:"))) {
            state.SkipWithError(qPrintable(desktop.lastMessage));
            break;
        }
    }
    state.counters["resident_before_mb"] = before;
    state.counters["peak_mb"] = bench::peakMemoryMb();
}
BENCHMARK(MenuBackup_program)->Name("backup_menu/program")->Unit(benchmark::kMillisecond)->Iterations(3);

// Compaction of a private copy of the store, against VACUUM on an open connection.
static void Compact_program(benchmark::State &state)
{
    bench::ProgramFolder folder(true);
    for (auto _ : state) {
        if (!ModData::CompactDB()) {
            state.SkipWithError("compaction refused");
            break;
        }
    }
}
BENCHMARK(Compact_program)->Name("compact/program")->Unit(benchmark::kMillisecond)->Iterations(2);

static void Compact_bare(benchmark::State &state)
{
    bench::ProgramFolder folder(true);
    ModData::CloseAll();
    auto db = dao::Database::open(folder.databaseFile(), ModBase::DBPassword);
    for (auto _ : state)
        db->exec(QStringLiteral("VACUUM"));
}
BENCHMARK(Compact_bare)->Name("compact/bare")->Unit(benchmark::kMillisecond)->Iterations(2);
