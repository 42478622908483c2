#include "Shutdown.h"

#include "ModBase.h"
#include "ModData.h"
#include "ModINI.h"
#include "StoreRepair.h"
#include "dao/Database.h"
#include "dao/LiveCopy.h"
#include "platform/Dialogs.h"
#include "platform/System.h"

#include <QDateTime>

namespace ModBase {
namespace {

void writeKey(const char16_t *section, const char16_t *key, const QString &value)
{
    ModINI::WriteINI(QString::fromUtf16(section), QString::fromUtf16(key), value, IniFile);
}

} // namespace

void BackupAtExit()
{
    try {
        ModData::CloseAll();
        // Another program started from this folder may have set the folder since this run
        // read it: that setting is newer, so this exit adopts it and treats it as its own.
        if (const auto newer = ModINI::ChangedElsewhere(QStringLiteral("自动备份数据库"), QStringLiteral("备份目录"), IniFile))
            BackupPath = *newer;
        BackupPath = MakePath(BackupPath);
        writeKey(u"自动备份数据库", u"备份目录", BackupPath);
        if (BackupPath.isEmpty() || !AutoBackup)
            return;
        const QString target = BackupPath + SysDate.toString(QStringLiteral("yyyyMMdd")) + u'_'
                               + QTime::currentTime().toString(QStringLiteral("HHmm")) + DBFileName;
        dao::copyLiveFile(*dao::Database::open(DBFile, DBPassword), target);
    } catch (...) {
        // The program ends anyway; the database file was only read.
    }
}

void ExitCompact()
{
    try {
        ModData::CloseAll();
        {
            // Another workstation with the file open refuses this: no counting then.
            const auto exclusive = dao::Database::open(DBFile, DBPassword, dao::Database::Mode::Exclusive);
            if (OpenTimes < 11) {
                ++OpenTimes;
                writeKey(u"软件打开次数", u"times", QString::number(OpenTimes));
                return;
            }
            OpenTimes = 1;
            writeKey(u"软件打开次数", u"times", QString::number(OpenTimes));
            if (platform::isNetworkPath(DBFile))
                return;
            platform::msgBox(QStringLiteral("软件关闭前需要优化数据库，时间约需数秒到数分钟，请按确定继续"));
        } // the compaction takes the file for itself
        ModData::CompactDB();
    } catch (const dao::DaoError &e) {
        // Damage met by the exit's own read still meets the repair; other failures are
        // housekeeping's, and the program ends anyway.
        if (e.number() == dao::ErrDamaged)
            StoreRepair::OfferRepair(e, false); // the program ends: no connection opened again
    } catch (...) {
    }
}

} // namespace ModBase
