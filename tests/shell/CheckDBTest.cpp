/*
 * Tests for ModData::CheckDB, the start-up check that looks for the database in the folder named
 * by the settings file, opens it, and ends the run with a message when it cannot. Each test starts
 * from a temporary folder whose settings name an empty Data folder, then builds or spoils the
 * database file there as its case needs. ScriptedDialogs lists the messages the check must show,
 * and the answers given to them, before CheckDB runs. The checks that follow read CheckDB's
 * result, DB(), the settings key and the file left on disk.
 */
#include "ScriptedDialogs.h"
#include "TempFolder.h"
#include "dao/Database.h"
#include "dao/PresenceLock.h"
#include "shell/ModBase.h"
#include "shell/ModData.h"
#include "shell/ModINI.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace ModBase;
using platform::Answer;

namespace {

// The fixture points the global IniFile and DBFile at a fresh temporary folder for each test, and
// closes every open database when the test ends.
class CheckDBTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ResetState runs first; the globals are set after it, so the paths below are the ones
        // each test sees.
        ResetState();
        IniFile = dir.file(QStringLiteral("Vialdesk.ini"));
        QDir().mkpath(dir.file(QStringLiteral("Data")));
        // CheckDB reads the database folder from this section and key, and the missing-file test
        // expects the same key to be emptied.
        ModINI::WriteINI(QStringLiteral("数据库"), QStringLiteral("数据库所在的目录"), dir.file(QStringLiteral("Data")),
                         IniFile);
        // DBFile is only the path the check is expected to use; no database exists until a test
        // calls makeDatabase.
        DBFile = dir.file(QStringLiteral("Data/MarloSJGL.dat"));
    }
    void TearDown() override { ModData::CloseAll(); }

    void makeDatabase(const QString &name = QStringLiteral("MarloSJGL.dat"))
    {
        // The file is created with DBPassword, the password CheckDB opens with, so only the damage
        // a test adds later makes it unreadable.
        auto db = dao::Database::create(dir.file(QStringLiteral("Data/") + name), DBPassword);
        // One known row lets a test prove, through DB(), that the file opened is the one made
        // here.
        db->execScript(QStringLiteral("CREATE TABLE t(a INTEGER PRIMARY KEY, b TEXT); INSERT INTO t(b) VALUES('x');"));
    }
    QString databaseKey() const
    {
        // Reads back the same section and key that SetUp wrote.
        return ModINI::GetINI(QStringLiteral("数据库"), QStringLiteral("数据库所在的目录"), IniFile);
    }

    // Every path a test uses is built with dir.file, inside this folder.
    TempFolder dir;
};

} // namespace

// With the folder named but no file in it, CheckDB returns false and empties the folder key so the
// next start asks for a folder again; it must not create an empty database in the file's place.
TEST_F(CheckDBTest, MissingFileStopsAndClearsTheFolderKey)
{
    ScriptedDialogs dialogs;
    // expectExact compares the whole text, while expect is given only a part of it.
    dialogs.expectExact(QStringLiteral("找不到可用的数据库！程序将终止运行，请重新打开程序，并指定数据库所在的目录。\n\n如仍有问题请联系开发商"));
    EXPECT_FALSE(ModData::CheckDB());
    EXPECT_TRUE(databaseKey().isEmpty());
    EXPECT_FALSE(QFile::exists(DBFile));
}

TEST_F(CheckDBTest, EmptyDatabasePathStopsTheSameWay)
{
    // An empty DBFile gets the same refusal; only the opening part of the message is checked.
    DBFile.clear();
    ScriptedDialogs dialogs;
    dialogs.expect(QStringLiteral("找不到可用的数据库！程序将终止运行，请重新打开程序"));
    EXPECT_FALSE(ModData::CheckDB());
}

TEST_F(CheckDBTest, ANameDifferingInLetterCaseIsOpened)
{
    // Only the letter case of the name differs from what the program looks for, yet CheckDB finds
    // and opens this file.
    makeDatabase(QStringLiteral("marlosjgl.DAT"));
    ScriptedDialogs dialogs;
    ASSERT_TRUE(ModData::CheckDB());
    ASSERT_NE(DB(), nullptr);
    EXPECT_EQ(DB()->scalar(QStringLiteral("SELECT b FROM t")).toString(), QStringLiteral("x"));
}

TEST_F(CheckDBTest, FileHeldExclusivelyStopsWithItsMessage)
{
    makeDatabase();
    dao::PresenceLock other;
    // An exclusive presence lock held by another holder stands for another workstation that has
    // the file to itself.
    ASSERT_TRUE(other.acquire(DBFile, dao::PresenceLock::Mode::Exclusive));
    ScriptedDialogs dialogs;
    dialogs.expectExact(QStringLiteral("不能打开数据库文件“") + DBFile + QStringLiteral("”，文件正在使用中"));
    EXPECT_FALSE(ModData::CheckDB());
    // The in-use message is shown as information, not as an error.
    EXPECT_EQ(dialogs.shown().last().icon, platform::Icon::Information);
}

TEST_F(CheckDBTest, DamagedFileIsRepairedOnYesAndEndsOnNo)
{
    makeDatabase();
    QFile f(DBFile);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.write(QByteArray(64, '\x11')); // the first page no longer decrypts
    f.close();
    {
        ScriptedDialogs dialogs;
        // Answering No to the repair question ends the run with the not-repaired message, and no
        // database stays open.
        dialogs.expect(QStringLiteral("试图修复它吗？"), Answer::No)
            .expectExact(QStringLiteral("数据库文件已损坏且未修复，程序将终止运行。"));
        EXPECT_FALSE(ModData::CheckDB());
        EXPECT_EQ(DB(), nullptr);
    }
    {
        // Nothing of this file is readable: the message names it and the file stays as it was.
        const QByteArray before = dir.read(QStringLiteral("Data/MarloSJGL.dat"));
        ScriptedDialogs dialogs;
        // Answering Yes still fails here, because the spoilt first page leaves nothing readable;
        // the bytes compared below show that the file was not touched.
        dialogs.expect(QStringLiteral("试图修复它吗？"), Answer::Yes)
            .expectExact(QStringLiteral("无法修复数据库文件“") + DBFile
                         + QStringLiteral("”：用本系统的密码读不出其中任何内容，它不是本系统的数据库，或已用其他密码"
                                          "加密。\n\n文件未作任何改动，程序将终止运行。"));
        EXPECT_FALSE(ModData::CheckDB());
        EXPECT_EQ(dir.read(QStringLiteral("Data/MarloSJGL.dat")), before);
        EXPECT_EQ(DB(), nullptr);
    }
}

TEST_F(CheckDBTest, TheDamagedFileQuestionNamesTheFileOpened)
{
    // The settings name the folder; the file found there is spelt otherwise.
    makeDatabase(QStringLiteral("marlosjgl.DAT"));
    // The question must name the path of the file actually found, with its own spelling, rather
    // than DBFile.
    const QString opened = QFileInfo(dir.file(QStringLiteral("Data/marlosjgl.DAT"))).absoluteFilePath();
    QFile f(opened);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.write(QByteArray(64, '\x11'));
    f.close();
    ScriptedDialogs dialogs;
    dialogs.expect(QStringLiteral("试图修复它吗？"), Answer::No).expect(QStringLiteral("未修复"));
    EXPECT_FALSE(ModData::CheckDB());
    // The first dialog shown is the repair question; its text is checked at both ends.
    const QString question = dialogs.shown().first().text;
    EXPECT_TRUE(question.startsWith(QStringLiteral("不能打开数据库“") + opened
                                    + QStringLiteral("”：它不是可识别的数据库，或文件已损坏。")))
        << question.toStdString();
    EXPECT_TRUE(question.endsWith(QStringLiteral("\n\n试图修复它吗？")));
}

TEST_F(CheckDBTest, ATruncatedFileIsRepairedTellingWhatWasKept)
{
    {
        // danwei is created and filled before t, so its few rows lie near the start of the file,
        // where the cut below cannot reach them.
        auto db = dao::Database::create(DBFile, DBPassword);
        db->execScript(QStringLiteral("CREATE TABLE danwei(a INTEGER PRIMARY KEY, b TEXT); INSERT INTO danwei(b) VALUES('盒');"
                                      "CREATE TABLE t(a INTEGER PRIMARY KEY, b TEXT);"));
        dao::Transaction t(*db);
        // 500 rows of 50 characters each, written in one transaction, give t enough pages that
        // cutting the tail loses some of its rows but not most.
        for (int i = 0; i < 500; ++i)
            db->exec(QStringLiteral("INSERT INTO t(b) VALUES(?)"), {QString(50, u'x')});
        t.commit();
    }
    QFile f(DBFile);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // 5 × 1024 + 100 = 5220 bytes come off the end, which does not end on a whole kilobyte.
    ASSERT_TRUE(f.resize(f.size() - 5 * 1024 - 100)); // a copy cut short
    f.close();

    ScriptedDialogs dialogs;
    // The report must give the path the damaged original was kept under, then list t with its kept
    // count after the full-width bracket.
    dialogs.expect(QStringLiteral("试图修复它吗？"), Answer::Yes)
        .expect(QStringLiteral("数据库已修复。损坏的原文件保留为：\n") + DBFile
                + QStringLiteral(".damaged\n\n以下各表因损坏丢失了部分记录（括号内为保留的记录数）：\nt（"));
    ASSERT_TRUE(ModData::CheckDB());
    const qint64 kept = DB()->scalar(QStringLiteral("SELECT count(*) FROM t")).toLongLong();
    // The count of rows kept must fall strictly between 300 and 500: some rows are lost, most
    // survive.
    EXPECT_GT(kept, 300);
    EXPECT_LT(kept, 500);
    // The number in the report must equal the count read from the repaired database.
    EXPECT_TRUE(dialogs.shown().last().text.contains(QStringLiteral("\nt（%1 条）\n").arg(kept)));
    // The table that lost nothing is not listed as if it had.
    EXPECT_FALSE(dialogs.shown().last().text.contains(QStringLiteral("danwei")));
    // The damaged original stays beside the repaired file under the .damaged suffix.
    EXPECT_TRUE(QFile::exists(DBFile + QStringLiteral(".damaged")));
}
