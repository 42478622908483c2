/*
 * Tests for the database upkeep commands: ModData::CompactDB and DbMaintenance's backup and
 * restore, run on StoreFixture's store with three groups added. Failure cases check that the
 * database file is unchanged byte for byte and that the data folder holds only the database and
 * its lock. Free space is faked through dao::setFreeSpaceProbe, and a full disk is faked by
 * lowering RLIMIT_FSIZE with SIGXFSZ ignored. ScriptedDialogs supplies the folder and file
 * choices, the password dialog and the answers, in the order the routines ask for them. The last
 * test reaches the same routines through the main window's menu actions.
 */
#include "ScriptedDialogs.h"
#include "StoreFixture.h"
#include "repair/DamageMark.h"
#include "dao/FreeSpace.h"
#include "dao/PresenceLock.h"
#include "schema/Schema.h"
#include "shell/DbMaintenance.h"
#include "shell/FrmMain.h"
#include "shell/ModBase.h"
#include "shell/ModData.h"
#include "shell/ModINI.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <sys/resource.h>

#include <csignal>

using namespace ModBase;
using platform::Answer;

namespace {

// Adds a backup folder beside the store's Data folder, and helpers that read the store's state and
// play the dialogs that backup and restore ask for.
class DbMaintenanceTest : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        backups = dir.file(QStringLiteral("备份"));
        QDir().mkpath(backups);
        // Three groups give the counts the tests compare against: 3 after a restore, 4 in a backup
        // made after adding one more, 8 after adding five.
        addGroups(3);
    }

    void addGroups(int n)
    {
        // The whole batch goes in one transaction, so a call adding 2000 groups commits once.
        dao::Transaction t(db());
        for (int i = 0; i < n; ++i)
            store.group(QStringLiteral("组别%1").arg(i));
        t.commit();
    }
    int groups() { return db().scalar(QStringLiteral("SELECT count(*) FROM zubie")).toInt(); }
    // What the database's pages in use take, free pages left out.
    qint64 bytesInUse()
    {
        // Worked example: 100 pages with 40 on the free list at a page size of 4096 give (100 −
        // 40) × 4096 = 245760 bytes.
        return (db().scalar(QStringLiteral("PRAGMA page_count")).toLongLong()
                - db().scalar(QStringLiteral("PRAGMA freelist_count")).toLongLong())
               * db().scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    }
    // Reads the raw file, so comparisons catch any change at all, not only changes to rows.
    QByteArray databaseBytes() { return dir.read(QStringLiteral("Data/") + DBFileName); }
    // The database folder holds the database and its presence lock, nothing left behind.
    static QStringList dataFolder() { return QDir(DBPath).entryList(QDir::Files | QDir::Hidden); }
    // The database file and its lock file are the only entries an untouched data folder holds.
    static QStringList databaseAlone() { return {DBFileName, QStringLiteral("MarloSJGL.lck")}; }

    // Fills in the password dialog and clicks its button, then hands back the dialog's own result,
    // so the dialog's check decides whether the password is accepted.
    static void answerPassword(ScriptedDialogs &dialogs, const QString &typed)
    {
        dialogs.expectDialog(QStringLiteral("FrmCheckPSW"), [typed](QDialog *d) {
            QTest::keyClicks(d->findChild<QLineEdit *>(QStringLiteral("TxtFileld")), typed);
            QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("CmdCHPW")), Qt::LeftButton);
            return d->result();
        });
    }
    // Restore first asks for confirmation and then for a password; 526 is the one accepted, and
    // the wrong-password case gives 52.
    static void askToRestore(ScriptedDialogs &dialogs, const QString &password = QStringLiteral("526"))
    {
        dialogs.expectExact(QStringLiteral("把系统恢复到指定数据库状态，当前所做的一切更改将被取消！\n\n继续？"), Answer::Yes);
        answerPassword(dialogs, password);
    }
    // Picks the backup folder and expects the success message naming the day's file there; the
    // file name is returned so tests can open or compare it.
    QString backup()
    {
        ScriptedDialogs dialogs;
        const QString file = backups + QStringLiteral("/20260115试剂管理备份MarloSJGL.dat");
        dialogs.expectFolder(backups).expectExact(QStringLiteral("数据库成功备份到目录:") + file);
        DbMaintenance::BackupDB(nullptr);
        return file;
    }

    QString backups;
};

} // namespace

TEST_F(DbMaintenanceTest, CompactionKeepsEveryRowAndShrinksTheFile)
{
    // Adding 2000 groups and deleting all but the first ten leaves many free pages, which
    // compaction should give back.
    addGroups(2000);
    db().exec(QStringLiteral("DELETE FROM zubie WHERE 组别ID > 10"));
    // Records name=count for every table, sorted by name, so the lists taken before and after
    // compaction compare exactly.
    const auto rowsOfEveryTable = [this] {
        QStringList counts;
        for (const dao::Row &t : db().select(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name")).rows)
            counts << t.text(0) + u'=' + db().scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(t.text(0))).toString();
        return counts;
    };
    const QStringList before = rowsOfEveryTable();
    const qint64 sizeBefore = QFileInfo(DBFile).size();
    EXPECT_TRUE(ModData::CompactDB());
    // CompactDB leaves no database open; the checks that follow go through db().
    EXPECT_EQ(ModBase::DB(), nullptr);
    EXPECT_LT(QFileInfo(DBFile).size(), sizeBefore);
    EXPECT_EQ(dataFolder(), databaseAlone());
    EXPECT_EQ(groups(), 10);
    EXPECT_EQ(rowsOfEveryTable(), before);
    EXPECT_EQ(db().scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    // An empty list of differences means the rebuilt file still has the full expected schema.
    EXPECT_EQ(schema::differences(db()), QStringList());
}

namespace {

// The free space the fake probe reports; −1 stands for a system that cannot tell.
qint64 g_room = 0;
// The path the probe was last asked about, so a test can check that the question was asked of the
// database's own folder.
QString g_roomAskedAt;

qint64 reportedRoom(const QString &path)
{
    g_roomAskedAt = path;
    return g_room;
}

// Installs the fake probe for the life of one case and removes it when the case ends, so it does
// not reach the following tests.
struct ReportedRoom {
    explicit ReportedRoom(qint64 bytes)
    {
        g_room = bytes;
        g_roomAskedAt.clear();
        dao::setFreeSpaceProbe(reportedRoom);
    }
    ~ReportedRoom() { dao::setFreeSpaceProbe(nullptr); }
};

} // namespace

// The new file is built on the database's disk, and the engine's journal of the old pages
// goes there too; each holds the pages in use, not the free ones. Without room for both the
// database stays as it was, with no message; with it, the compaction goes ahead even where
// the disk has less than twice the file.
TEST_F(DbMaintenanceTest, CompactionAsksRoomForItsFilesFromThePagesInUse)
{
    addGroups(2000);
    db().exec(QStringLiteral("DELETE FROM zubie WHERE 组别ID > 10"));
    const qint64 used = bytesInUse();
    ModData::CloseAll();
    const QByteArray before = databaseBytes();
    const qint64 size = before.size();
    // Worked example: with 1000000 bytes in use, enough = 2000000 + 62500 + 65536 = 2128036 bytes,
    // room for the new file and the journal plus a margin.
    const qint64 enough = used * 2 + used / 16 + 64 * 1024;
    // The assertion makes sure enough is below twice the file's size, so success here shows the
    // rule counts pages in use rather than the whole file.
    ASSERT_LT(enough, size * 2);
    struct Case {
        const char *name;
        qint64 room;
    };
    // Each case reports less than enough room; compaction must refuse at once and leave no
    // temporary file beside the database.
    for (const Case &c : {Case{"no room", 0}, Case{"room for the new file alone", used + used / 2},
                          Case{"a byte short of both files", enough - 1}, Case{"the system cannot tell", -1}}) {
        SCOPED_TRACE(c.name);
        const ReportedRoom room(c.room);
        EXPECT_FALSE(ModData::CompactDB());
        EXPECT_EQ(QDir(g_roomAskedAt), QDir(DBPath));
        EXPECT_EQ(databaseBytes(), before);
        EXPECT_EQ(dataFolder(), databaseAlone());
    }
    // One byte more than the last refused case, and the compaction goes ahead.
    const ReportedRoom room(enough);
    EXPECT_TRUE(ModData::CompactDB());
    EXPECT_LT(QFileInfo(DBFile).size(), size);
    EXPECT_EQ(groups(), 10);
    EXPECT_EQ(db().scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

// A disk that fills while the engine writes the new file or its journal: the engine rolls
// back, and the database is byte for byte as it was, with nothing left beside it.
TEST_F(DbMaintenanceTest, ACompactionWhoseDiskFillsPartWayLeavesTheDatabaseAsItWas)
{
    addGroups(2000);
    db().exec(QStringLiteral("DELETE FROM zubie WHERE 组别ID > 10"));
    const qint64 used = bytesInUse();
    ModData::CloseAll();
    const QByteArray before = databaseBytes();
    // The system refuses every write that takes a file past the pages in use: the new file
    // fits, its journal does not; then a limit that stops the new file itself.
    for (const qint64 limitBytes : {used, used / 2}) {
        SCOPED_TRACE(limitBytes);
        // The current limit is saved so it can be restored straight after the call, before the
        // test itself writes anything.
        rlimit was{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
        // test process.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = was;
        limit.rlim_cur = static_cast<rlim_t>(limitBytes);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        const bool done = ModData::CompactDB();
        setrlimit(RLIMIT_FSIZE, &was);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(done);
        EXPECT_EQ(databaseBytes(), before);
        EXPECT_EQ(dataFolder(), databaseAlone());
    }
    // With the limit lifted, the same database compacts, which shows the failed attempts left it
    // usable.
    EXPECT_TRUE(ModData::CompactDB());
    EXPECT_EQ(groups(), 10);
}

TEST_F(DbMaintenanceTest, CompactionWhileAnotherProgramHasTheFileDoesNothing)
{
    addGroups(500);
    db().exec(QStringLiteral("DELETE FROM zubie"));
    ModData::CloseAll();
    const QByteArray before = dir.read(QStringLiteral("Data/MarloSJGL.dat"));
    dao::PresenceLock other;
    // A shared lock held elsewhere is enough to stop compaction, which needs the file to itself.
    ASSERT_TRUE(other.acquire(DBFile, dao::PresenceLock::Mode::Shared));
    EXPECT_FALSE(ModData::CompactDB());
    EXPECT_EQ(dir.read(QStringLiteral("Data/MarloSJGL.dat")), before);
}

TEST_F(DbMaintenanceTest, BackupAsksAgainForTheDatabaseFolderAndStopsWhenCancelled)
{
    {
        ScriptedDialogs dialogs;
        // Choosing the database folder itself is refused with a message and the folder is asked
        // for again; the empty answer then cancels the backup, leaving the backup folder empty and
        // the database open.
        dialogs.expectFolder(DBPath + u'/')
            .expectExact(QStringLiteral("冲突！不能选择系统数据库的目录，请选择其它目录"))
            .expectFolder(QString());
        DbMaintenance::BackupDB(nullptr);
    }
    EXPECT_TRUE(QDir(backups).isEmpty());
    EXPECT_NE(ModBase::DB(), nullptr);

    const QString file = backup();
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(QDir(backups).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(file).fileName()});
    // A second backup of the day replaces the first.
    addGroups(1);
    backup();
    auto copy = dao::Database::open(file, DBPassword);
    // The copy holds 3 + 1 = 4 groups, so the second backup replaced the first under the same
    // name.
    EXPECT_EQ(copy->scalar(QStringLiteral("SELECT count(*) FROM zubie")).toInt(), 4);
}

TEST_F(DbMaintenanceTest, ABackupThatCannotHaveTheFileShowsTheErrorAndLeavesTheDaysFileWhole)
{
    const QString file = backup();
    const QByteArray before = dir.read(QStringLiteral("备份/") + QFileInfo(file).fileName());
    addGroups(1);
    // Another workstation starts a save while the keeper chooses the folder and keeps the
    // file past the wait, shortened here from its bound of minutes.
    auto other = dao::Database::open(DBFile, DBPassword);
    {
        ScriptedDialogs dialogs;
        dialogs
            .expectFolder(backups,
                          [&] {
                              // A 300 ms busy timeout makes the wait for the other connection's
                              // transaction end quickly.
                              db().setBusyTimeout(300);
                              // The other connection's transaction starts only once the folder has
                              // been chosen, so the backup meets it while writing.
                              other->begin();
                          })
            .expect(QStringLiteral("不能更新：数据库正被其他用户锁定。"));
        DbMaintenance::BackupDB(nullptr);
    }
    other->rollback();
    // The failed backup neither changed the day's earlier file nor left another file beside it.
    EXPECT_EQ(dir.read(QStringLiteral("备份/") + QFileInfo(file).fileName()), before);
    EXPECT_EQ(QDir(backups).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("MarloSJGL.dat")),
              QStringList{QFileInfo(file).fileName()});
    EXPECT_NE(ModBase::DB(), nullptr);
}

TEST_F(DbMaintenanceTest, RestoreBringsBackTheBackup)
{
    const QString file = backup();
    // A backup made before the register's date index carried the ledger's fields gets it on
    // the way back.
    dao::Database::open(file, DBPassword)
        ->execScript(QStringLiteral("DROP INDEX shijibiandongdengji_登记日期_变动标志_试剂ID_数量_单价; "
                                    "CREATE INDEX shijibiandongdengji_登记日期 ON shijibiandongdengji (登记日期);"));
    addGroups(5);
    // 3 + 5 = 8 groups before the restore; the backup holds 3.
    ASSERT_EQ(groups(), 8);
    // Damage met in the file being replaced is not the restored file's.
    dao::damageMark::setMet(DBFile);
    ScriptedDialogs dialogs;
    askToRestore(dialogs);
    // The file chooser returns the backup, and the restore ends with the message asking for a
    // restart.
    dialogs.expectOpenFile(file).expectExact(QStringLiteral("数据库恢复成功！请重新启动程序。"));
    EXPECT_TRUE(DbMaintenance::RestoreDB(nullptr));
    ASSERT_NE(ModBase::DB(), nullptr);
    EXPECT_EQ(groups(), 3);
    // The older index in the backup was replaced on restore, so the schema shows no differences.
    EXPECT_EQ(schema::differences(db()), QStringList());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT 用户名 FROM yonghu")).toString(), QStringLiteral("管理员"));
    EXPECT_TRUE(QFileInfo::exists(file));
    // Only the restored database remains in the data folder; no copy of the chosen file is left
    // beside it.
    EXPECT_EQ(QDir(DBPath).entryList({QStringLiteral("*.dat")}, QDir::Files), QStringList{DBFileName});
    // The damage mark set on the replaced file is cleared by the restore.
    EXPECT_EQ(dao::damageMark::read(DBFile).state, dao::damageMark::State::None);
}

TEST_F(DbMaintenanceTest, RestoreRefusalsLeaveTheDatabaseAsItWas)
{
    const QString good = backup();
    const QString junk = backups + QStringLiteral("/notes.dat");
    dir.write(QStringLiteral("备份/notes.dat"), QByteArray("not a database at all"));
    const QString foreign = backups + QStringLiteral("/foreign.dat");
    // Opens under the right password but has none of the store's tables.
    dao::Database::create(foreign, DBPassword)->exec(QStringLiteral("CREATE TABLE t(a)"));
    const QString newer = backups + QStringLiteral("/newer.dat");
    QFile::copy(good, newer);
    // A copy of a good backup that claims database version 6.0.
    dao::Database::open(newer, DBPassword)->exec(QStringLiteral("UPDATE DBVersion SET DBVer = '6.0'"));
    const QString otherKey = backups + QStringLiteral("/otherkey.dat");
    dao::Database::create(otherKey, QStringLiteral("另一个密码"))->exec(QStringLiteral("CREATE TABLE t(a)"));
    // A backup with one page in its middle overwritten: it opens, but its check fails.
    const QString damaged = backups + QStringLiteral("/damaged.dat");
    QByteArray bytes = dir.read(QStringLiteral("备份/") + QFileInfo(good).fileName());
    // Worked example: a 81920-byte file gives 81920 / 1024 / 2 × 1024 = 40960, a 1024-byte
    // boundary at the middle of the file.
    const qsizetype page = bytes.size() / 1024 / 2 * 1024;
    bytes.replace(page, 1024, QByteArray(1024, '\x5a'));
    dir.write(QStringLiteral("备份/damaged.dat"), bytes);
    addGroups(1);
    const QByteArray before = databaseBytes();

    const QString notOurs = QStringLiteral("所选文件不是《澜鉴》的合法数据库！数据库恢复失败。");
    struct Case {
        const char *name;
        std::function<void(ScriptedDialogs &)> script;
        // Cases that leave these two fields out run as a super user, with no lock held elsewhere.
        bool superUser = true;
        bool heldElsewhere = false;
    };
    const Case cases[] = {
        {"not a super user",
         [](ScriptedDialogs &d) { d.expectExact(QStringLiteral("您不是超级用户，无此权限！")); }, false},
        {"answered No",
         [](ScriptedDialogs &d) { d.expect(QStringLiteral("继续？"), Answer::No); }},
        {"wrong password",
         [](ScriptedDialogs &d) {
             askToRestore(d, QStringLiteral("52"));
             d.expectExact(QStringLiteral("密码不符！取消操作"));
         }},
        {"no file chosen", [](ScriptedDialogs &d) { askToRestore(d); d.expectOpenFile(QString()); }},
        {"the current file",
         [](ScriptedDialogs &d) {
             askToRestore(d);
             // The current database's path, spelt with a "/./" in it, is still recognised as the
             // file in use.
             d.expectOpenFile(DBPath + QStringLiteral("/./") + DBFileName)
                 .expectExact(QStringLiteral("所选数据库是当前正在使用的数据库！请另作选择。"));
         }},
        {"not a database", [&](ScriptedDialogs &d) { askToRestore(d); d.expectOpenFile(junk).expectExact(notOurs); }},
        {"another key", [&](ScriptedDialogs &d) { askToRestore(d); d.expectOpenFile(otherKey).expectExact(notOurs); }},
        {"no stock tables", [&](ScriptedDialogs &d) { askToRestore(d); d.expectOpenFile(foreign).expectExact(notOurs); }},
        {"a later version", [&](ScriptedDialogs &d) { askToRestore(d); d.expectOpenFile(newer).expectExact(notOurs); }},
        {"a damaged page", [&](ScriptedDialogs &d) { askToRestore(d); d.expectOpenFile(damaged).expectExact(notOurs); }},
        {"held by another program",
         [&](ScriptedDialogs &d) {
             askToRestore(d);
             d.expectOpenFile(good).expect(QStringLiteral("数据库正被其他程序使用，不能恢复！"));
         },
         true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // SuperUser is set for every case, so the one case that clears it does not carry over into
        // the next.
        SuperUser = c.superUser;
        dao::PresenceLock other;
        if (c.heldElsewhere) {
            // The lock lasts only for this iteration; it is released when `other` goes out of
            // scope at the end of the loop body.
            ASSERT_TRUE(other.acquire(DBFile, dao::PresenceLock::Mode::Shared));
        }
        {
            ScriptedDialogs dialogs;
            c.script(dialogs);
            EXPECT_FALSE(DbMaintenance::RestoreDB(nullptr));
        }
        // After every refusal the database is still open and unchanged on disk, with nothing left
        // in its folder.
        ASSERT_NE(ModBase::DB(), nullptr);
        EXPECT_EQ(databaseBytes(), before);
        EXPECT_EQ(dataFolder(), databaseAlone());
    }
}

// A disk that fills while the chosen file is copied beside the database: the copy stops
// part way, the program says why, and the database stays as it was with no part copy left.
TEST_F(DbMaintenanceTest, ARestoreWhoseCopyFailsPartWayLeavesTheDatabaseAsItWas)
{
    const QString good = backup();
    addGroups(1);
    const QByteArray before = databaseBytes();
    const qint64 candidate = QFileInfo(good).size();
    {
        // The system refuses every write past half the file, as a full disk would.
        rlimit was{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = was;
        // The chosen backup cannot be copied whole: every write past half its size fails.
        limit.rlim_cur = static_cast<rlim_t>(candidate / 2);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        ScriptedDialogs dialogs;
        askToRestore(dialogs);
        // The message is checked only by its opening words, ahead of the file name and the reason.
        dialogs.expectOpenFile(good).expect(QStringLiteral("不能写入文件："));
        const bool restored = DbMaintenance::RestoreDB(nullptr);
        setrlimit(RLIMIT_FSIZE, &was);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(restored);
    }
    ASSERT_NE(ModBase::DB(), nullptr);
    EXPECT_EQ(databaseBytes(), before);
    EXPECT_EQ(dataFolder(), databaseAlone());
    // The chosen backup itself keeps its size.
    EXPECT_EQ(QFileInfo(good).size(), candidate);
}

TEST_F(DbMaintenanceTest, TheMainWindowsCommandsReachTheRoutinesAndDialogs)
{
    UserQX = QString(26, u'1');
    FrmMain main;
    // The menu actions are triggered after the login state has been applied.
    main.ApplyLoginState();
    {
        ScriptedDialogs dialogs;
        dialogs.expectExact(QStringLiteral("数据库压缩整理完毕！"));
        // Through the menu, compaction shows its completion message and leaves a database open
        // afterwards.
        main.mnuDBCompactDB->trigger();
        EXPECT_NE(ModBase::DB(), nullptr);
    }
    const QString file = backups + QStringLiteral("/20260115试剂管理备份MarloSJGL.dat");
    {
        ScriptedDialogs dialogs;
        dialogs.expectFolder(backups).expectExact(QStringLiteral("数据库成功备份到目录:") + file);
        main.mnuDBbackup->trigger();
        EXPECT_TRUE(QFileInfo::exists(file));
        EXPECT_NE(ModBase::DB(), nullptr);
    }
    {
        ScriptedDialogs dialogs;
        // The dialogs are expected in the same order as the actions triggered below; each is
        // rejected as it opens.
        for (const char *name : {"FrmChangePSW", "FrmNotebook", "FrmOptions", "FrmAbout", "FrmShowLin"})
            dialogs.expectDialog(QString::fromLatin1(name), [](QDialog *) { return QDialog::Rejected; });
        for (QAction *item : {main.mnuTLchPSW, main.mnuTLJSB, main.mnuTLOption, main.mnuHAbout, main.mnuHLicense})
            item->trigger();
    }
    // Two more groups make five, so the count of 3 after the restore shows that the backup was
    // brought back.
    addGroups(2);
    {
        ScriptedDialogs dialogs;
        askToRestore(dialogs);
        dialogs.expectOpenFile(file).expectExact(QStringLiteral("数据库恢复成功！请重新启动程序。"));
        main.mnuDBRestore->trigger();
    }
    // The restore ended the run through the ordinary shutdown.
    EXPECT_EQ(ModINI::GetINI(QStringLiteral("上次登陆用户"), QStringLiteral("用户名"), IniFile), UserName);
    // After the restore no database is left open.
    EXPECT_EQ(ModBase::DB(), nullptr);
    EXPECT_EQ(groups(), 3);
}
