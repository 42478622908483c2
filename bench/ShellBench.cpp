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

// Answers the restore's question Yes, stands in for the password typed right, and chooses
// one file, so the restore from the menu runs unattended.
class RestoreDesktop final : public platform::Dialogs {
public:
    explicit RestoreDesktop(const QString &file) : m_file(file) { platform::setDialogs(this); }
    ~RestoreDesktop() override { platform::setDialogs(nullptr); }
    platform::Answer message(const platform::MessageBoxSpec &spec) override
    {
        lastMessage = spec.text;
        return spec.buttons == platform::Buttons::YesNo ? platform::Answer::Yes : platform::Answer::Ok;
    }
    int exec(QDialog *) override
    {
        ModBase::PSWOK = true;
        return QDialog::Accepted;
    }
    QString browseFolder(QWidget *, const QString &, const QString &) override { return {}; }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override { return m_file; }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }

    QString lastMessage;

private:
    QString m_file;
};

// The program's memory around one run of a maintenance operation: the resident set before
// it, its peak during it and the resident set after it, in MB.
class MemoryAround {
public:
    MemoryAround() : m_before(bench::residentMemoryMb()), m_peakReset(bench::resetPeakMemory()) {}
    void report(benchmark::State &state) const
    {
        state.counters["resident_before_mb"] = m_before;
        // Without a reset the peak is the process's: run the case alone then.
        state.counters["peak_mb"] = m_peakReset ? bench::residentPeakMb() : bench::peakMemoryMb();
        state.counters["resident_after_mb"] = bench::residentMemoryMb();
    }

private:
    double m_before;
    bool m_peakReset;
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

// 数据库 > 压缩数据库 on a private copy of the store: the compaction under the exclusive lock
// and the connection opened again, against VACUUM on an open connection; with the memory
// around the last run.
static void Compact_program(benchmark::State &state)
{
    bench::ProgramFolder folder(true);
    for (auto _ : state) {
        const MemoryAround memory;
        if (!ModData::CompactDB()) {
            state.SkipWithError("compaction refused");
            break;
        }
        ModData::OpenDB();
        memory.report(state);
    }
}
BENCHMARK(Compact_program)->Name("compact/program")->Unit(benchmark::kMillisecond)->Iterations(2);

static void Compact_bare(benchmark::State &state)
{
    bench::ProgramFolder folder(true);
    ModData::CloseAll();
    auto db = dao::Database::open(folder.databaseFile(), ModBase::DBPassword);
    for (auto _ : state) {
        const MemoryAround memory;
        db->exec(QStringLiteral("VACUUM"));
        memory.report(state);
    }
}
BENCHMARK(Compact_bare)->Name("compact/bare")->Unit(benchmark::kMillisecond)->Iterations(2);

// 数据库 > 恢复数据库 of a backup (a copy of the store in the backup folder) over a private
// copy of the store: the copy beside the database in pieces, its check and the
// replacement; with the memory around the last run. Against a plain copy of the file and
// the engine's integrity check of it.
static void Restore_program(benchmark::State &state)
{
    bench::ProgramFolder folder(true);
    const QString backup = folder.path() + QStringLiteral("/备份/20261210试剂管理备份MarloSJGL.dat");
    QDir().mkpath(folder.path() + QStringLiteral("/备份"));
    QFile::copy(bench::storePath(), backup);
    ModBase::SuperUser = true;
    RestoreDesktop desktop(backup);
    for (auto _ : state) {
        const MemoryAround memory;
        if (!DbMaintenance::RestoreDB(nullptr)) {
            state.SkipWithError(qPrintable(desktop.lastMessage));
            break;
        }
        memory.report(state);
    }
}
BENCHMARK(Restore_program)->Name("restore/program")->Unit(benchmark::kMillisecond)->Iterations(2);

static void Restore_bare(benchmark::State &state)
{
    bench::ProgramFolder folder(true);
    ModData::CloseAll();
    const QString target = folder.path() + QStringLiteral("/copy.dat");
    for (auto _ : state) {
        QFile::remove(target);
        QFile::copy(folder.databaseFile(), target);
        benchmark::DoNotOptimize(
            dao::Database::open(target, ModBase::DBPassword)->scalar(QStringLiteral("PRAGMA integrity_check")));
    }
}
BENCHMARK(Restore_bare)->Name("restore/bare")->Unit(benchmark::kMillisecond)->Iterations(2);
