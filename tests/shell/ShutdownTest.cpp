/*
 * Tests the shell's exit routines: the exit counter that decides when the database is compacted,
 * the exit backup into the remembered folder, and the main window's close path that runs them
 * together. The fixture reads keys back from the settings file named by IniFile and lists backup
 * files while skipping their lock files. It also creates free pages, so a compaction shows as the
 * freelist count dropping to zero. Each test sets ModBase globals such as OpenTimes, DBFile,
 * AutoBackup, BackupPath and UserName, runs the routine, and then checks the settings file, the
 * globals and the files on disk.
 */
#include "ScriptedDialogs.h"
#include "StoreFixture.h"
#include "dao/PresenceLock.h"
#include "platform/Profile.h"
#include "shell/FrmMain.h"
#include "shell/FrmOptions.h"
#include "shell/ModBase.h"
#include "shell/ModData.h"
#include "shell/ModINI.h"
#include "shell/Shutdown.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>

using namespace ModBase;

namespace {

// The exact text ExitCompact must show before it compacts; it is scripted only in the cases that
// compact.
const QString kCompactQuestion = QStringLiteral("软件关闭前需要优化数据库，时间约需数秒到数分钟，请按确定继续");

class ShutdownTest : public StoreFixture {
protected:
    ShutdownTest() { logInUser = false; }

    // Reads one key from the settings file; the tests treat an empty result as the key not having
    // been written.
    QString key(const char16_t *section, const char16_t *name)
    {
        return ModINI::GetINI(QString::fromUtf16(section), QString::fromUtf16(name), IniFile);
    }
    // The pattern keeps only names that do not end in ".lck" (a lookbehind at the end of the
    // name), and QDir::Hidden makes hidden copies count as well.
    QStringList backups(const QString &folder)
    {
        // Opening a copy to read it leaves its lock file beside it.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression(QStringLiteral("(?<!\\.lck)$")));
    }

    // Rows added and deleted again leave free pages, which only a compaction removes.
    void leaveFreePages()
    {
        // The database is opened first so that db() refers to the open store before the
        // transaction starts.
        ModData::OpenDB();
        dao::Transaction t(db());
        // Three hundred groups are committed in one transaction and then deleted outside it, so
        // the file keeps free pages until something compacts it.
        for (int i = 0; i < 300; ++i)
            store.group(QStringLiteral("组别%1").arg(i));
        t.commit();
        db().exec(QStringLiteral("DELETE FROM zubie"));
    }
    // Opens a separate connection with DBPassword and reads SQLite's freelist_count, the number of
    // unused pages; zero is how the case table recognises a compaction.
    static int freePages(const QString &file)
    {
        return dao::Database::open(file, DBPassword)->scalar(QStringLiteral("PRAGMA freelist_count")).toInt();
    }
};

} // namespace

// Rows give the counter before exit, a shared hold by another program, a network-style path, the
// value written back, and whether a compaction ran. For example, 10 becomes "11" with no
// compaction, while 11 wraps to "1" and compacts. With a hold, nothing is written. On a network
// path the counter still wraps to 1 but the file is not compacted, and -3 is simply incremented to
// -2.
TEST_F(ShutdownTest, TheExitCounterCompactsAtTheEleventhExit)
{
    const struct {
        qint16 times;
        bool heldElsewhere;
        bool networkPath;
        const char16_t *written; // empty: not written
        bool compacted;
    } cases[] = {
        {1, false, false, u"2", false},   {10, false, false, u"11", false}, {11, false, false, u"1", true},
        {5, true, false, u"", false},     {11, true, false, u"", false},    {11, false, true, u"1", false},
        {-3, false, false, u"-2", false},
    };
    // The network case rewrites DBFile, so the local path is kept here and restored at the start
    // of every round before the free pages are made.
    const QString localFile = DBFile;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.times);
        // Removing the settings file makes the counter key start absent, so an empty read
        // afterwards means ExitCompact did not write it.
        QFile::remove(IniFile);
        DBFile = localFile;
        leaveFreePages();
        OpenTimes = c.times;
        // The network case puts one extra '/' in front of the path, while freePages below still
        // reads the local file.
        DBFile = c.networkPath ? u'/' + localFile : localFile;
        // The lock object lives for the whole round, so a shared hold stays in place through
        // ExitCompact and is released only when the iteration ends.
        dao::PresenceLock other;
        if (c.heldElsewhere) {
            ASSERT_TRUE(other.acquire(localFile, dao::PresenceLock::Mode::Shared));
        }
        ScriptedDialogs dialogs;
        if (c.compacted)
            dialogs.expectExact(kCompactQuestion);
        ExitCompact();
        EXPECT_EQ(key(u"软件打开次数", u"times"), QString::fromUtf16(c.written));
        // When the file is held elsewhere, OpenTimes keeps its starting value; otherwise it equals
        // the number written, for example 11 becomes 1.
        EXPECT_EQ(OpenTimes, c.heldElsewhere ? c.times : QString::fromUtf16(c.written).toInt());
        EXPECT_EQ(freePages(localFile) == 0, c.compacted);
    }
}

TEST_F(ShutdownTest, TheExitBackupIsACompleteCopyUnderTheDayAndTime)
{
    store.group(QStringLiteral("生化组"));
    AutoBackup = true;
    BackupPath = dir.file(QStringLiteral("备份数据库"));
    BackupAtExit();
    // BackupAtExit adds a trailing '/' to the folder, and that same text is stored under the
    // backup-folder key.
    EXPECT_EQ(BackupPath, dir.file(QStringLiteral("备份数据库/")));
    EXPECT_EQ(key(u"自动备份数据库", u"备份目录"), BackupPath);
    const QStringList files = backups(BackupPath);
    ASSERT_EQ(files.size(), 1) << files.join(u' ').toStdString();
    // The name must be a day stamp, an underscore, four time digits and then the database's file
    // name.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^20260115_\\d{4}MarloSJGL\\.dat$")).match(files[0]).hasMatch())
        << files[0].toStdString();
    QFile original(DBFile);
    QFile copy(BackupPath + files[0]);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
    // Comparing the whole byte contents proves the copy is complete, and reopening it with the
    // same password shows that it reads as a store holding the inserted group.
    EXPECT_EQ(copy.readAll(), original.readAll());
    auto reopened = dao::Database::open(BackupPath + files[0], DBPassword);
    EXPECT_EQ(reopened->scalar(QStringLiteral("SELECT 组别 FROM zubie")).toString(), QStringLiteral("生化组"));

    // A second exit within the same minute replaces it.
    BackupAtExit();
    // A second call within the same minute produces the same name. The bound of two still allows
    // for a minute boundary being crossed between the calls.
    EXPECT_LE(backups(BackupPath).size(), 2);
    for (const QString &f : backups(BackupPath))
        EXPECT_TRUE(f.endsWith(QStringLiteral("MarloSJGL.dat"))) << f.toStdString();
}

TEST_F(ShutdownTest, WithoutAutoBackupTheFolderIsStillMadeAndRemembered)
{
    // With AutoBackup off, the folder is still created and remembered with its trailing '/', but
    // no copy is written into it.
    AutoBackup = false;
    BackupPath = dir.file(QStringLiteral("备份数据库"));
    BackupAtExit();
    EXPECT_TRUE(QDir(BackupPath).exists());
    EXPECT_EQ(key(u"自动备份数据库", u"备份目录"), dir.file(QStringLiteral("备份数据库/")));
    EXPECT_TRUE(backups(BackupPath).isEmpty());
}

TEST_F(ShutdownTest, AFolderThatCannotBeMadeIsForgotten)
{
    AutoBackup = true;
    // The parent folder does not exist and is not created; the error message shows the path with
    // '/' appended, and then both BackupPath and the stored key are cleared.
    const QString folder = dir.file(QStringLiteral("已删除/备份数据库"));
    BackupPath = folder;
    ModINI::WriteINI(QStringLiteral("自动备份数据库"), QStringLiteral("备份目录"), folder, IniFile);
    ScriptedDialogs dialogs;
    dialogs.expectExact(QStringLiteral("驱动器错误！无法创建目录：") + folder + u'/');
    BackupAtExit();
    EXPECT_TRUE(BackupPath.isEmpty());
    EXPECT_TRUE(key(u"自动备份数据库", u"备份目录").isEmpty());
    EXPECT_FALSE(QDir(dir.file(QStringLiteral("已删除"))).exists());
}

TEST_F(ShutdownTest, ClosingTheMainWindowRunsTheWholeShutdown)
{
    FrmMain main;
    UserName = QStringLiteral("张工");
    AutoBackup = true;
    BackupPath = dir.file(QStringLiteral("备份数据库"));
    OpenTimes = 3;
    // Closing through DoIt with 6 saves the last user, takes one backup, writes the counter as 3 +
    // 1 = 4, and closes the database so that DB() is null.
    main.DoIt(6);
    EXPECT_EQ(key(u"上次登陆用户", u"用户名"), QStringLiteral("张工"));
    EXPECT_EQ(backups(BackupPath).size(), 1);
    EXPECT_EQ(key(u"软件打开次数", u"times"), QStringLiteral("4"));
    EXPECT_EQ(DB(), nullptr);
}

// Two programs started from one program folder share its settings file. Each sets the backup
// folder in turn, this one through its options, the other by writing the file itself; then
// this one exits. The folder set last is the one that stays, made and written back as the
// exit writes its own, and the exit backup goes there; one that cannot be made is forgotten.
TEST_F(ShutdownTest, AnExitKeepsABackupFolderThatAnotherProgramSetSinceThisOneRead)
{
    const QString mine = dir.file(QStringLiteral("本机备份"));
    const QString theirs = dir.file(QStringLiteral("他机备份"));
    const QString unmakeable = dir.file(QStringLiteral("已删除/他机备份"));
    const struct {
        const char *steps; // in order: m this program's options, t the other program, u the
                           // other program with a folder that cannot be made
        QString kept;
        QString backupIn; // empty: no backup is taken
    } cases[] = {
        {"t", theirs + u'/', theirs + u'/'},
        {"m", mine + u'/', mine + u'/'},
        {"mt", theirs + u'/', theirs + u'/'},
        {"tm", mine + u'/', mine + u'/'},
        {"mu", QString(), QString()},
    };
    // Each round starts from no settings file and neither folder, so LoadSettings begins with no
    // backup folder set.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.steps);
        QFile::remove(IniFile);
        for (const QString &folder : {mine, theirs})
            QDir(folder).removeRecursively();
        ASSERT_TRUE(LoadSettings()); // no backup folder yet
        for (const char *step = c.steps; *step; ++step) {
            // The other program writes the settings file directly through platform::profile,
            // leaving this program's BackupPath as it was.
            if (*step == 't' || *step == 'u') {
                platform::profile::write(IniFile, QStringLiteral("自动备份数据库"), QStringLiteral("备份目录"),
                                         *step == 't' ? theirs : unmakeable);
                continue;
            }
            // This program's step opens its options form and clicks the folder button; the
            // scripted folder dialog answers with mine.
            FrmOptions options;
            dialogs.expectFolder(mine);
            options.CmdGetDir->click();
        }
        // Only the "mu" row has an empty backupIn; its exit must report the folder that cannot be
        // made.
        if (c.backupIn.isEmpty())
            dialogs.expectExact(QStringLiteral("驱动器错误！无法创建目录：") + unmakeable + u'/');
        {
            // The window is scoped so that it is destroyed after DoIt and before the settings are
            // read back.
            FrmMain main;
            UserName = QStringLiteral("张工");
            main.DoIt(6);
        }
        // For example, in "mt" the options set mine and then the other program writes theirs; the
        // exit keeps theirs with a trailing '/' and backs up there.
        EXPECT_EQ(key(u"自动备份数据库", u"备份目录"), c.kept);
        EXPECT_EQ(key(u"上次登陆用户", u"用户名"), QStringLiteral("张工"));
        if (!c.backupIn.isEmpty()) {
            EXPECT_EQ(backups(c.backupIn).size(), 1);
        }
    }
}
