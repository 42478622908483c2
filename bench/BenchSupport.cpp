/*
 * Provides the shared setup for the benchmark cases: one store file per process, found, generated
 * or upgraded on first use, and a throwaway program folder whose settings point at it. storePath()
 * settles the file once, and upgradeStore() brings it to the current layout before any case times
 * anything. ProgramFolder resets the shared state, writes the settings, loads them and opens the
 * connection in that order; its destructor closes the connection. The memory helpers read the
 * process's resident set, either from getrusage or from /proc/self/status.
 */
#include "BenchSupport.h"

#include "StoreGenerator.h"
#include "dao/Database.h"
#include "platform/System.h"
#include "schema/ModDBtoNEW.h"
#include "shell/ModBase.h"
#include "shell/ModData.h"
#include "shell/ModINI.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <sys/resource.h>

#include <cstdio>
#include <stdexcept>

namespace bench {
namespace {

// A store made by an earlier program goes through the upgrade chain once, as the program's
// first start after an update would take it, so that no case times that first start.
void upgradeStore(const QString &path)
{
    auto db = dao::Database::open(path, ModBase::DBPassword);
    // The schema version taken before the upgrade lets the message below appear only when the
    // upgrade changed something; a store already current prints nothing.
    const QString before = db->scalar(QStringLiteral("PRAGMA schema_version")).toString();
    QElapsedTimer clock;
    clock.start();
    if (!ModDBtoNEW::UpgradeDB(*db))
        throw std::runtime_error("the store's upgrade failed");
    if (ModDBtoNEW::CompleteIndexes(*db) == ModDBtoNEW::IndexStep::LeftForLater)
        throw std::runtime_error("the store is in use elsewhere: its indexes could not be made");
    if (db->scalar(QStringLiteral("PRAGMA schema_version")).toString() != before)
        std::fprintf(stderr, "brought %s to the current layout in %.1f s\n", qPrintable(path),
                     static_cast<double>(clock.elapsed()) / 1000.0);
}

} // namespace

QString storePath()
{
    // The static lambda runs once per process: later calls return the cached path without
    // generating or upgrading again.
    static const QString path = [] {
        const QString size = qEnvironmentVariable("VIALDESK_BENCH_SIZE", QStringLiteral("medium"));
        QString p = qEnvironmentVariable("VIALDESK_BENCH_STORE");
        if (p.isEmpty())
            p = QCoreApplication::applicationDirPath() + QStringLiteral("/store-%1.dat").arg(size);
        if (!QFileInfo::exists(p)) {
            std::fprintf(stderr, "generating the %s store into %s ...\n", qPrintable(size), qPrintable(p));
            QDir().mkpath(QFileInfo(p).absolutePath());
            // Written under a name of its own and renamed when complete, so a run that
            // starts meanwhile never opens half a store.
            const QString part = p + QStringLiteral(".part%1").arg(QCoreApplication::applicationPid());
            QFile::remove(part);
            // Any size other than "small" or "large", including a misspelt one, gets the default
            // StoreSize.
            const StoreSize s = size == QStringLiteral("small")   ? StoreSize::small()
                                : size == QStringLiteral("large") ? StoreSize::large()
                                                                  : StoreSize();
            generateStore(part, ModBase::DBPassword, s, 20261210);
            // QFile::rename refuses to overwrite an existing file, so it fails exactly when a
            // concurrent run already placed the store.
            if (!QFile::rename(part, p))
                QFile::remove(part); // another run finished the same store first
        }
        // Runs for a freshly generated store too, so every path out of here names a store at the
        // current layout.
        upgradeStore(p);
        return p;
    }();
    return path;
}

ProgramFolder::ProgramFolder(bool copyStore)
{
    // Drops connections and shared state left by an earlier case before the program folder
    // changes.
    ModData::CloseAll();
    ModBase::ResetState();
    platform::setProgramFolder(m_dir.path());
    // By default the settings name the store's own folder and nothing is copied.
    QString dataFolder = QFileInfo(storePath()).absolutePath();
    m_database = storePath();
    if (copyStore) {
        dataFolder = m_dir.filePath(QStringLiteral("Data"));
        QDir().mkpath(dataFolder);
        m_database = dataFolder + QStringLiteral("/MarloSJGL.dat");
        if (!QFile::copy(storePath(), m_database))
            throw std::runtime_error("cannot copy the store");
    } else if (QFileInfo(storePath()).fileName() != ModBase::DBFileName) {
        // The program opens its database by its fixed name: give the store that name.
        dataFolder = m_dir.filePath(QStringLiteral("Data"));
        QDir().mkpath(dataFolder);
        m_database = dataFolder + QStringLiteral("/MarloSJGL.dat");
        // A symbolic link rather than a copy: writes made through it reach the shared store.
        QFile::link(QFileInfo(storePath()).absoluteFilePath(), m_database);
    }
    ModBase::IniFile = m_dir.filePath(ModBase::IniFileName);
    // Must precede LoadSettings, which reads this folder back from the file just written.
    ModINI::WriteINI(QStringLiteral("数据库"), QStringLiteral("数据库所在的目录"), dataFolder, ModBase::IniFile);
    ModBase::LoadSettings();
    // Fixed session values, so every run sees the same date and user.
    ModBase::SysDate = QDate(2026, 12, 10);
    ModBase::UserID = 1;
    ModBase::UserName = QStringLiteral("管理员");
    ModBase::UnitName = QStringLiteral("市第一人民医院检验科");
    // Opened last, once the settings name the data folder.
    ModData::OpenDB();
}

ProgramFolder::~ProgramFolder()
{
    // Closes the connection in the body, before the member QTemporaryDir is destroyed and deletes
    // the folder.
    ModData::CloseAll();
    platform::setProgramFolder(QString());
}

double peakMemoryMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is in kB on Linux: 204800 gives 200.0 MB.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

namespace {

// A field of /proc/self/status given in kB, in MB.
double statusMb(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

} // namespace

double residentMemoryMb()
{
    return statusMb("VmRSS:");
}

double residentPeakMb()
{
    return statusMb("VmHWM:");
}

bool resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // Writing "5" to clear_refs restarts VmHWM from the current resident set. The call is true
    // only when the file opens and the single byte is written.
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

} // namespace bench
