#include "DamagedStore.h"
#include "ScriptedDialogs.h"
#include "TempFolder.h"
#include "repair/DamageMark.h"
#include "dao/Database.h"
#include "platform/SingleInstance.h"
#include "schema/RepairedStore.h"
#include "shell/FrmRepair.h"
#include "shell/ModBase.h"
#include "shell/ModData.h"
#include "shell/ModINI.h"
#include "shell/Shutdown.h"
#include "shell/StoreRepair.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

using namespace ModBase;
using platform::Answer;

namespace {

const QString kQuestion = QStringLiteral("\n\n试图修复它吗？");
const QString kRepaired = QStringLiteral("数据库已修复。损坏的原文件保留为：\n");
const QString kLostHeading = QStringLiteral("以下各表因损坏丢失了部分记录（括号内为保留的记录数）：\n");
const QString kWhole = QStringLiteral("数据库文件现已完好（可能已在其他工作站上修复），无须再修复。");
const QString kInUse = QStringLiteral("数据库正被其他程序使用，现在不能修复！请先关闭其他工作站上的《澜鉴》，");

// A store whose movement register has a damaged page that the start's own reads pass by.
class DamageMetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ModData::CloseAll();
        ResetState();
        IniFile = dir.file(QStringLiteral("Vialdesk.ini"));
        DBPath = dir.file(QStringLiteral("Data"));
        DBFile = DBPath + QStringLiteral("/MarloSJGL.dat");
        QDir(DBPath).removeRecursively();
        QDir().mkpath(DBPath);
        damaged::writeStore(DBFile, DBPassword);
        damaged::apply(damaged::Damage::MovementPage, DBFile, DBPassword);
        ModData::OpenDB();
    }
    void TearDown() override { ModData::CloseAll(); }

    // What a query, a report or a save does with a failure: the common error box.
    static void readRegister()
    {
        try {
            ModData::database().scalar(QStringLiteral("SELECT sum(length(批号)) FROM shijibiandongdengji NOT INDEXED"));
        } catch (...) {
            ShowErr();
        }
    }
    bool whole() const
    {
        return dao::Database::open(DBFile, DBPassword)->scalar(QStringLiteral("PRAGMA integrity_check")).toString() == u"ok";
    }
    bool marked() const { return dao::damageMark::read(DBFile).state != dao::damageMark::State::None; }
    QStringList setAside() const
    {
        return QDir(DBPath).entryList({QStringLiteral("MarloSJGL.dat.damaged*")}, QDir::Files);
    }

    TempFolder dir;
};

// Watches, while a repair runs, for its window drawn on the screen, and for what another
// workstation starting meanwhile finds: the file held alone and marked as being repaired.
class RepairWindowWatch {
public:
    RepairWindowWatch()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *window = qobject_cast<FrmRepair *>(w); window && window->isVisible()) {
                    seen = true;
                    dao::PresenceLock other;
                    if (!other.acquire(DBFile, dao::PresenceLock::Mode::Shared)
                        && dao::damageMark::read(DBFile).state == dao::damageMark::State::Repairing)
                        toldRepairing = true;
                }
        });
        m_timer.start();
    }
    bool seen = false;
    bool toldRepairing = false;

private:
    QTimer m_timer;
};

// Another workstation asked the same question: while this keeper reads it, `meanwhile`
// plays what the other one does.
class OtherWorkstation final : public platform::Dialogs {
public:
    OtherWorkstation(ScriptedDialogs &script, std::function<void()> meanwhile)
        : m_script(script), m_meanwhile(std::move(meanwhile))
    {
        platform::setDialogs(this);
    }
    ~OtherWorkstation() override { platform::setDialogs(&m_script); }
    Answer message(const platform::MessageBoxSpec &spec) override
    {
        if (spec.text.endsWith(kQuestion) && m_meanwhile)
            std::exchange(m_meanwhile, {})();
        return m_script.message(spec);
    }
    int exec(QDialog *d) override { return m_script.exec(d); }
    QString browseFolder(QWidget *, const QString &, const QString &) override { return {}; }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }

private:
    ScriptedDialogs &m_script;
    std::function<void()> m_meanwhile;
};

// The window of this program shown while it waits for a repair elsewhere.
bool waitShown()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<FrmRepair *>(w);
            window && window->isVisible() && window->LabStage->text().contains(QStringLiteral("其他工作站")))
            return true;
    return false;
}

} // namespace

TEST_F(DamageMetTest, DamageMetAnywhereIsRepairedWithTheWindowShownAndTheLossesNamed)
{
    const struct {
        const char *where;
        std::function<void(ScriptedDialogs &)> meet;
    } cases[] = {
        {"a read of a window",
         [](ScriptedDialogs &d) {
             d.expect(kQuestion, Answer::Yes).expect(kRepaired);
             readRegister();
         }},
        {"the menu's compaction",
         [](ScriptedDialogs &d) {
             d.expect(kRepaired);
             EXPECT_TRUE(ModData::CompactDB());
             ModData::OpenDB();
         }},
        {"the exit's compaction",
         [](ScriptedDialogs &d) {
             OpenTimes = 11;
             d.expect(QStringLiteral("软件关闭前需要优化数据库")).expect(kRepaired);
             ExitCompact();
             ModData::OpenDB();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        SetUp();
        {
            ScriptedDialogs dialogs;
            const RepairWindowWatch watch;
            c.meet(dialogs);
            EXPECT_TRUE(dialogs.done());
            EXPECT_TRUE(watch.seen);
            EXPECT_TRUE(watch.toldRepairing);
            const QString told = dialogs.lastText();
            // The tables that lost rows, by the names the keeper knows them by; those that lost
            // nothing are not listed as if they had.
            const QString lost = told.section(kLostHeading, 1).section(QStringLiteral("\n\n"), 0, 0);
            EXPECT_TRUE(lost.startsWith(QStringLiteral("试剂变动登记（"))) << told.toStdString();
            for (const QString &line : lost.split(u'\n'))
                EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\p{Han}+（\\d+ 条）$")).match(line).hasMatch())
                    << line.toStdString();
            EXPECT_FALSE(lost.contains(QStringLiteral("用户"))) << told.toStdString();
            EXPECT_TRUE(told.endsWith(QStringLiteral("其余各表完好，记录都已完整保留。")));
        }
        EXPECT_TRUE(whole());
        EXPECT_FALSE(marked());
        EXPECT_EQ(setAside(), QStringList{QStringLiteral("MarloSJGL.dat.damaged")});
        // The program goes on, on the repaired file.
        ASSERT_NE(DB(), nullptr);
        EXPECT_GT(DB()->scalar(QStringLiteral("SELECT count(*) FROM shijibiandongdengji")).toInt(), damaged::kLines / 2);
        ScriptedDialogs none;
        readRegister();
    }
}

TEST_F(DamageMetTest, WhileAnotherWorkstationHasTheFileTheDamageWaitsForTheNextStart)
{
    {
        auto other = dao::Database::open(DBFile, DBPassword);
        ScriptedDialogs dialogs;
        dialogs.expect(kQuestion, Answer::Yes).expectExact(kInUse + QStringLiteral("本程序下次启动时将修复数据库。"));
        readRegister();
        EXPECT_TRUE(dialogs.done());
        EXPECT_TRUE(marked());
        EXPECT_TRUE(setAside().isEmpty());
        // The program runs on meanwhile; a start while the other one still runs ends.
        ASSERT_NE(DB(), nullptr);
        ModData::CloseAll();
        dialogs.expect(StoreRepair::MarkedDamage() + kQuestion, Answer::Yes)
            .expectExact(kInUse + QStringLiteral("再启动本程序修复数据库。\n\n程序将终止运行。"));
        EXPECT_FALSE(ModData::CheckDB());
    }
    // A 否 keeps the mark too: the next start asks again, though its own reads pass.
    {
        ScriptedDialogs dialogs;
        dialogs.expect(kQuestion, Answer::No);
        readRegister();
        EXPECT_TRUE(marked());
    }
    ModData::CloseAll();
    ScriptedDialogs dialogs;
    dialogs.expectExact(StoreRepair::MarkedDamage() + kQuestion, Answer::Yes).expect(kRepaired + DBFile);
    ASSERT_TRUE(ModData::CheckDB());
    EXPECT_TRUE(whole());
    EXPECT_FALSE(marked());
}

// The file held by another program while its damage is marked is a repair under way there.
TEST_F(DamageMetTest, AStartWhileARepairRunsSaysSo)
{
    ModData::CloseAll();
    dao::damageMark::setRepairing(DBFile);
    dao::PresenceLock repairing;
    ASSERT_TRUE(repairing.acquire(DBFile, dao::PresenceLock::Mode::Exclusive));
    ScriptedDialogs dialogs;
    dialogs.expectExact(QStringLiteral("数据库正在修复，请等待修复完成后再启动本程序。"));
    EXPECT_FALSE(ModData::CheckDB());
}

// Both met the damage and were asked; the other workstation answered 是 first. This one,
// answering 是 after that repair or while it runs, never rebuilds the repaired file: it
// waits for a repair under way and goes on with the file, beside the other program when
// that one has the file open.
TEST_F(DamageMetTest, TwoWorkstationsAnsweringYesRepairOnce)
{
    enum class Other { Repaired, RepairedAndOpen, Repairing };
    const struct {
        const char *name;
        Other other;
        bool atStart;
    } cases[] = {
        {"after the other's repair", Other::Repaired, false},
        {"with the other's repaired file open", Other::RepairedAndOpen, false},
        {"with the other's repaired file open, at the start", Other::RepairedAndOpen, true},
        {"while the other repairs", Other::Repairing, false},
        {"while the other repairs, at the start", Other::Repairing, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        std::unique_ptr<dao::Database> othersFile;
        std::thread othersRepair;
        std::atomic<bool> holding = false, waited = false;
        const auto meanwhile = [&] {
            if (c.other != Other::Repairing) {
                schema::repairStore(DBFile, DBPassword);
                if (c.other == Other::RepairedAndOpen)
                    othersFile = dao::Database::open(DBFile, DBPassword);
                return;
            }
            // The other's repair holds the file alone until this program waits for it; then
            // the other program goes on with the repaired file.
            othersRepair = std::thread([&] {
                schema::repairStore(DBFile, DBPassword, [&](const dao::RepairProgress &) {
                    if (holding.exchange(true))
                        return;
                    const QDeadlineTimer deadline(10000);
                    while (!waited && !deadline.hasExpired())
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                });
                othersFile = dao::Database::open(DBFile, DBPassword);
            });
            const QDeadlineTimer deadline(10000);
            while (!holding && !deadline.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        };
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (waitShown())
                waited = true;
        });
        watch.start(1);
        {
            ScriptedDialogs dialogs;
            const OtherWorkstation other(dialogs, meanwhile);
            if (c.atStart) {
                ModData::CloseAll();
                dao::damageMark::setMet(DBFile);
                dialogs.expectExact(StoreRepair::MarkedDamage() + kQuestion, Answer::Yes).expectExact(kWhole);
                EXPECT_TRUE(ModData::CheckDB());
            } else {
                dialogs.expect(kQuestion, Answer::Yes).expectExact(kWhole);
                readRegister();
            }
            EXPECT_TRUE(dialogs.done());
        }
        if (othersRepair.joinable())
            othersRepair.join();
        EXPECT_EQ(waited.load(), c.other == Other::Repairing);
        EXPECT_EQ(setAside(), QStringList{QStringLiteral("MarloSJGL.dat.damaged")});
        EXPECT_FALSE(marked());
        ASSERT_NE(DB(), nullptr);
        EXPECT_EQ(DB()->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        EXPECT_EQ(othersFile != nullptr, c.other != Other::Repaired);
        ModData::CloseAll();
    }
}
