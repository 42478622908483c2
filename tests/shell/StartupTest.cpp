/*
 * Tests the startup path through Main. It covers each refusal that ends the program, the
 * single-instance hand-off that restores an earlier window, a first start that asks for the
 * organisation before the login, and an index build shown under the wait cursor. SetUp gives every
 * test a temporary program folder with a Data subfolder and resets ModBase state and the window
 * registry; TearDown restores the code page and closes all databases. Each SingleInstance keyed on
 * the folder path stands for one program start, and ScriptedDialogs answers the message boxes and
 * dialogs. PaintedBusyStatus records each busy text as it is painted, together with the cursor in
 * force at that moment.
 */
#include "ScriptedDialogs.h"
#include "TempFolder.h"
#include "dao/Database.h"
#include "dao/PresenceLock.h"
#include "platform/SingleInstance.h"
#include "platform/System.h"
#include "schema/DeliveredDatabase.h"
#include "shell/FrmLogin.h"
#include "shell/FrmMain.h"
#include "shell/FrmWelcome.h"
#include "shell/ModBase.h"
#include "shell/ModData.h"
#include "shell/ModINI.h"
#include "shell/Startup.h"
#include "shell/WindowRegistry.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace ModBase;
using platform::Answer;

namespace {

class StartupTest : public ::testing::Test {
public: // the table's steps reach the fixture through a reference
    void SetUp() override
    {
        // State and the registry are cleared before the Data folder is made, so every test begins
        // with the same empty globals.
        ResetState();
        shell::clearWindowRegistry();
        QDir().mkpath(dir.file(QStringLiteral("Data")));
    }
    void TearDown() override
    {
        // Undoes any code page a case set, such as the 950 of the first refusal row.
        platform::setAnsiCodePage(0);
        ModData::CloseAll();
    }

    QString ini() const { return dir.file(QStringLiteral("Vialdesk.ini")); }
    QString database() const { return dir.file(QStringLiteral("Data/MarloSJGL.dat")); }
    QString databaseKey() const
    {
        // Reads the key naming the database folder; an empty result means no folder is stored.
        return ModINI::GetINI(QStringLiteral("数据库"), QStringLiteral("数据库所在的目录"), ini());
    }
    // Stores the temporary Data folder as the database folder, which is where database() points.
    void pointSettingsAtData() const
    {
        ModINI::WriteINI(QStringLiteral("数据库"), QStringLiteral("数据库所在的目录"), dir.file(QStringLiteral("Data")),
                         ini());
    }

    TempFolder dir;
};

} // namespace

// Every row arranges one refusing state; Main must then return null and leave no main window
// behind, after showing exactly the listed boxes.
TEST_F(StartupTest, EachRefusalShowsItsMessageAndEndsTheProgram)
{
    struct Case {
        const char *what;
        std::function<void(StartupTest &)> arrange;
        QStringList boxes; // exact texts, in order; a leading "~" matches a part
        std::function<void(StartupTest &)> check;
    };
    // These live outside the lambdas so that a running instance or a lock survives the arrange
    // step through Main, and they are reset at the end of each round.
    std::unique_ptr<platform::SingleInstance> running;
    std::unique_ptr<dao::PresenceLock> holder;
    // Counts how often the earlier instance's listener was called.
    int raised = 0;
    const QList<Case> cases = {
        {"code page 950",
         [](StartupTest &) { platform::setAnsiCodePage(950); },
         {QStringLiteral("本軟體不能運行于繁體作業系統，請下載相應版本！\n\n請到本軟體的網站下載簡體中文版本。")},
         [](StartupTest &t) { EXPECT_FALSE(QFile::exists(t.ini())); }},
        {"second instance",
         [&](StartupTest &t) {
             running = std::make_unique<platform::SingleInstance>(t.dir.path());
             // The listener stands for the earlier program; every signal it receives increments
             // raised.
             running->listen([&raised] {
                 ++raised;
                 return QString();
             });
         },
         {},
         [&](StartupTest &t) {
             // The signal can arrive after Main has returned, so the check waits up to five
             // seconds for it.
             EXPECT_TRUE(QTest::qWaitFor([&raised] { return raised > 0; }, 5000));
             EXPECT_FALSE(QFile::exists(t.ini()));
         }},
        {"unreadable settings",
         [](StartupTest &t) {
             t.pointSettingsAtData();
             // A non-numeric value for the auto-backup flag is what makes the settings read fail.
             ModINI::WriteINI(QStringLiteral("自动备份数据库"), QStringLiteral("自动备份"), QStringLiteral("yes"), t.ini());
         },
         {QStringLiteral("系统参数读取错误！请联系管理员。")},
         {}},
        {"missing database",
         [](StartupTest &t) { t.pointSettingsAtData(); },
         {QStringLiteral("~找不到可用的数据库！程序将终止运行，请重新打开程序，并指定数据库所在的目录。")},
         [](StartupTest &t) { EXPECT_TRUE(t.databaseKey().isEmpty()); }},
        {"damaged database",
         [](StartupTest &t) {
             t.pointSettingsAtData();
             // A file of 4096 repeated bytes replaces the store, so opening fails; the repair
             // question is answered No and then the final message is expected.
             QFile f(t.database());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(4096, '\x5a'));
         },
         {QStringLiteral("~试图修复它吗？"), QStringLiteral("数据库文件已损坏且未修复，程序将终止运行。")},
         {}},
        {"database held by another program",
         [&](StartupTest &t) {
             t.pointSettingsAtData();
             schema::writeDeliveredDatabase(t.database(), DBPassword);
             holder = std::make_unique<dao::PresenceLock>();
             // An exclusive presence lock on the delivered file makes Main report it as in use.
             ASSERT_TRUE(holder->acquire(t.database(), dao::PresenceLock::Mode::Exclusive));
         },
         {QStringLiteral("不能打开数据库文件“") + database() + QStringLiteral("”，文件正在使用中")},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Running TearDown and then SetUp between rounds gives each row the same fresh state a
        // separate test would have.
        TearDown();
        SetUp();
        QFile::remove(ini());
        QFile::remove(database());
        c.arrange(*this);
        ScriptedDialogs dialogs;
        // Boxes marked with '~' are matched by part of their text and answered No; all others must
        // match exactly.
        for (const QString &box : c.boxes) {
            if (box.startsWith(u'~'))
                dialogs.expect(box.mid(1), Answer::No);
            else
                dialogs.expectExact(box);
        }
        // Each round starts its own instance on the same folder, so in the second-instance row it
        // finds the listener and signals it.
        platform::SingleInstance instance(dir.path());
        EXPECT_EQ(Main(instance), nullptr);
        EXPECT_EQ(FrmMain::instance(), nullptr);
        if (c.check)
            c.check(*this);
        running.reset();
        holder.reset();
    }
}

TEST_F(StartupTest, ASecondStartBringsTheMinimisedFirstBackAsItWas)
{
    struct Case {
        const char *what;
        bool maximised;
    };
    const Case cases[] = {{"maximised", true}, {"at its own size", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        platform::SingleInstance first(dir.path());
        // The first instance finds no earlier one; the second finds it, signals it, and the
        // minimised window must come back.
        ASSERT_FALSE(PrevInstance(first));
        FrmMain main;
        main.resize(900, 600);
        if (c.maximised)
            main.showMaximized();
        else
            main.show();
        const QSize before = main.size();
        main.showMinimized(); // the keeper's minimise button

        ASSERT_TRUE(main.isMinimized());

        platform::SingleInstance second(dir.path());
        EXPECT_TRUE(PrevInstance(second));
        ASSERT_TRUE(QTest::qWaitFor([&main] { return !main.isMinimized(); }, 5000));
        EXPECT_EQ(main.isMaximized(), c.maximised);
        if (!c.maximised) {
            // Only the normal-size case checks the size, which must return to what it was before
            // minimising.
            EXPECT_EQ(main.size(), before);
        }
        EXPECT_TRUE(main.isVisible());
    }
}

TEST_F(StartupTest, FirstStartAsksTheOrganisationThenLogsIn)
{
    // No settings file yet: the program folder's Data is taken, where the delivered file is.
    schema::writeDeliveredDatabase(database(), DBPassword);
    // Records the order in which the two dialogs appear.
    QStringList order;
    ScriptedDialogs dialogs;
    dialogs
        .expectDialog(QStringLiteral("FrmWelcome"),
                      [&](QDialog *d) {
                          order << QStringLiteral("welcome");
                          auto *w = static_cast<FrmWelcome *>(d);
                          w->TxtCompany->setText(QStringLiteral("新都市人民医院检验科"));
                          w->CmdOK->click();
                          // The dialog's result after the click is returned as the dialog's
                          // answer.
                          return w->result();
                      })
        .expectDialog(QStringLiteral("FrmLogin"), [&](QDialog *d) {
            order << QStringLiteral("login");
            auto *login = static_cast<FrmLogin *>(d);
            // The main window is already visible by the time the login dialog appears, and the
            // default user is preselected.
            EXPECT_TRUE(FrmMain::instance()->isVisible());
            EXPECT_EQ(login->CmbUserName->currentText(), QStringLiteral("管理员"));
            login->txtPassWord->setText(QStringLiteral("526"));
            login->CmdOK->click();
            return login->result();
        });
    platform::SingleInstance instance(dir.path());
    const auto main = Main(instance);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(order, (QStringList{QStringLiteral("welcome"), QStringLiteral("login")}));
    // The first start fills the globals from the program folder: the settings and help paths,
    // today's date, the connection string made from DBPassword, and the database path.
    EXPECT_EQ(IniFile, dir.file(QStringLiteral("Vialdesk.ini")));
    EXPECT_EQ(HelpFile, dir.file(QStringLiteral("澜鉴帮助.chm")));
    EXPECT_EQ(SysDate, QDate::currentDate());
    EXPECT_EQ(ConnStr, QStringLiteral(";pwd=") + DBPassword);
    EXPECT_EQ(DBFile, database());
    EXPECT_TRUE(main->windowTitle().endsWith(QStringLiteral(" V5.3.0")));
    EXPECT_EQ(main->panel(2)->text(), QStringLiteral("新都市人民医院检验科"));
    EXPECT_EQ(main->panel(3)->text(), QStringLiteral("当前用户：管理员"));
    EXPECT_TRUE(main->mnuTLOption->isEnabled());
    EXPECT_EQ(DB()->scalar(QStringLiteral("SELECT DBVer FROM DBVersion")).toString(), QStringLiteral("5.3"));

    // A later start of the same folder brings this window forward instead.
    main->showMinimized();
    platform::SingleInstance second(dir.path());
    // A second start on the same folder returns null and restores the minimised window instead.
    EXPECT_EQ(Main(second), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !main->isMinimized(); }, 5000));
}

namespace {

// The status panel's busy texts as they reach the screen, each with the pointer shown then.
class PaintedBusyStatus : public QObject {
public:
    // Installing on the application lets the filter see paint events of every widget.
    PaintedBusyStatus() { qApp->installEventFilter(this); }
    ~PaintedBusyStatus() override { qApp->removeEventFilter(this); }
    QList<std::pair<QString, Qt::CursorShape>> seen;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const auto *label = qobject_cast<QLabel *>(watched);
        // Only labels whose text ends in the busy suffix are recorded; if no override cursor is
        // set, the arrow is recorded.
        if (event->type() == QEvent::Paint && label && label->text().endsWith(QStringLiteral("，请等待..."))) {
            const QCursor *cursor = QGuiApplication::overrideCursor();
            seen.append({label->text(), cursor ? cursor->shape() : Qt::ArrowCursor});
        }
        // Returning false lets every paint proceed unchanged.
        return false;
    }
};

} // namespace

TEST_F(StartupTest, AStoreWithoutTheLedgerIndexGetsItBeforeTheLoginUnderTheHourglass)
{
    const QString ledgerIndex = QStringLiteral("shijibiandongdengji_登记日期_变动标志_试剂ID_数量_单价");
    pointSettingsAtData();
    schema::writeDeliveredDatabase(database(), DBPassword);
    {
        auto db = dao::Database::open(database(), DBPassword);
        db->exec(QStringLiteral("INSERT INTO danweixinxi (单位名称) VALUES ('新都市人民医院检验科')"));
        // Dropping the ledger index forces the next start to rebuild it.
        db->exec(QStringLiteral("DROP INDEX ") + ledgerIndex);
    }
    const auto indexed = [&] {
        // Counts sqlite_master entries with the index's name; exactly one means it exists.
        return DB()->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = ?"), {ledgerIndex}).toInt() == 1;
    };
    ScriptedDialogs dialogs;
    {
        const PaintedBusyStatus painted;
        dialogs.expectDialog(QStringLiteral("FrmLogin"), [&](QDialog *d) {
            // By the time the login appears, the index exists, the status panel no longer mentions
            // it, and no override cursor remains.
            EXPECT_TRUE(indexed());
            EXPECT_FALSE(FrmMain::instance()->panel(1)->text().contains(QStringLiteral("索引")));
            EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
            return d->result();
        });
        platform::SingleInstance instance(dir.path());
        const auto main = Main(instance);
        ASSERT_NE(main, nullptr);
        // Exactly one busy text was painted, and it was painted while the wait cursor was set.
        EXPECT_EQ(painted.seen, (QList<std::pair<QString, Qt::CursorShape>>{
                                    {QStringLiteral("正在建立数据库索引，请等待..."), Qt::WaitCursor}}));
    }

    // The next start finds it in place and shows nothing of it.
    ModData::CloseAll();
    // A new recorder for the second start must see no busy text at all.
    const PaintedBusyStatus again;
    dialogs.expectDialog(QStringLiteral("FrmLogin"), [](QDialog *d) { return d->result(); });
    platform::SingleInstance next(dir.path());
    ASSERT_NE(Main(next), nullptr);
    EXPECT_TRUE(indexed());
    EXPECT_TRUE(again.seen.isEmpty());
}
