/*
 * Exercises the main window's command dispatch DoIt, its login-state handling and its mapping of
 * 26 rights to menu items and toolbar actions. SetUp replaces every business window with a
 * FakeWindow and every dialog with a plain QDialog stub, both registered by name. FakeWindow
 * writes "open" and "close" entries into g_log, so tests can check which windows a command opened
 * or closed and in what order. logIn sets the ModBase login globals and calls ApplyLoginState
 * before tests read the actions and the status panels. Shell calls are recorded by RecordingShell,
 * and one test writes a real database file for compaction, backup and restore.
 */
#include "RecordingShell.h"
#include "ScriptedDialogs.h"
#include "TempFolder.h"
#include "dao/Database.h"
#include "dao/PresenceLock.h"
#include "schema/DeliveredDatabase.h"
#include "shell/FrmMain.h"
#include "shell/ModBase.h"
#include "shell/ModData.h"
#include "shell/WindowRegistry.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>

#include <gtest/gtest.h>

using namespace ModBase;
using platform::Answer;

namespace {

// Shared record of window opens and closes, cleared in SetUp and between the steps of a test.
QStringList g_log;

// A business window that notes its making and its close handler.
class FakeWindow : public QWidget {
public:
    // Logs at construction, so the log shows the moment the registered factory made the window.
    explicit FakeWindow(const QString &name)
    {
        setObjectName(name);
        g_log << QStringLiteral("open ") + name;
    }
    // A test sets and calls this to act as a button handler running inside the window.
    std::function<void()> onButton;

protected:
    // Logs and accepts, so every close goes through and the log keeps the order in which windows
    // were closed.
    void closeEvent(QCloseEvent *event) override
    {
        g_log << QStringLiteral("close ") + objectName();
        event->accept();
    }
};

// Names registered as business windows in the MDI area.
const QStringList kChildWindows = {
    QStringLiteral("FrmProductIn"),  QStringLiteral("FrmProductOut"), QStringLiteral("FrmProductOutPatch"),
    QStringLiteral("FrmProductScrap"), QStringLiteral("FrmProductPO"), QStringLiteral("FrmQInventory"),
    QStringLiteral("FrmQIn"),        QStringLiteral("FrmQOut"),       QStringLiteral("FrmQScrap"),
    QStringLiteral("FrmQAll"),       QStringLiteral("FrmCancelIn"),   QStringLiteral("FrmCancelOut"),
    QStringLiteral("FrmCancelScrap"), QStringLiteral("FrmSetProduct"),
};

// Names registered as dialog stubs. The first seven are in the order of commands 20 to 26, which
// RegisterCommandsOpenOnlyWhenTheirItemIsEnabled indexes directly.
const QStringList kDialogs = {
    QStringLiteral("FrmSetCategory"), QStringLiteral("FrmSetUnit"),     QStringLiteral("FrmSetLocation"),
    QStringLiteral("FrmSetManufacturer"), QStringLiteral("FrmSetSupplier"), QStringLiteral("FrmSetDepartment"),
    QStringLiteral("FrmSetHandling"), QStringLiteral("FrmSetUser"),     QStringLiteral("FrmQTip"),
};

// Builds a 26-character rights string with '1' at each 1-based position given. For example, {5,
// 11} gives "00001000001" followed by fifteen '0'.
QString rightsWith(std::initializer_list<int> rights)
{
    QString qx(26, u'0');
    for (int r : rights)
        qx[r - 1] = u'1';
    return qx;
}

class FrmMainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Globals from an earlier test are reset first. The registry is then refilled before the
        // main window is made.
        ResetState();
        IniFile = dir.file(QStringLiteral("Vialdesk.ini"));
        g_log.clear();
        shell::clearWindowRegistry();
        for (const QString &name : kChildWindows)
            shell::registerWindow(name, [name](QWidget *) { return new FakeWindow(name); });
        for (const QString &name : kDialogs)
            shell::registerWindow(name, [name](QWidget *parent) {
                auto *d = new QDialog(parent);
                d->setObjectName(name);
                return d;
            });
        main = std::make_unique<FrmMain>();
    }
    void TearDown() override
    {
        // The main window goes first. Then deferred deletes are flushed, so windows closed through
        // deleteLater are destroyed before their factories are unregistered.
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shell::clearWindowRegistry();
    }

    // Sets the globals the way a successful login does and lets the main window apply them to its
    // items and panels.
    void logIn(const QString &rights, bool super = false)
    {
        LoginOK = true;
        UserName = QStringLiteral("张工");
        UserQX = rights;
        SuperUser = super;
        main->ApplyLoginState();
    }

    // The nine toolbar actions that follow single rights, as mapped in
    // EachRightEnablesExactlyItsItemAndButton.
    QList<QAction *> businessButtons() const
    {
        return {main->tbRegIn,  main->tbRegOut,  main->tbRegBS,   main->tbIndent, main->tbQRegStore,
                main->tbQRegIn, main->tbQRegOut, main->tbQRegBS, main->tbRegSet};
    }

    TempFolder dir;
    std::unique_ptr<FrmMain> main;
};

} // namespace

TEST_F(FrmMainTest, MenuTreeAndToolbarCarryTheirCaptions)
{
    const std::pair<const char *, const char16_t *> items[] = {
        {"mnuDB", u"数据库(&D)"},          {"mnuDBdj", u"注销(&Z)..."},
        {"mnuDBCompactDB", u"压缩数据库(&C)"}, {"mnuRWIndent", u"采购订单(&D)"},
        {"mnuQyJSCK", u"警示窗口(&A)"},    {"mnuRegBase", u"试剂基本信息设置(&R)"},
        {"mnuRLR", u"认领人设置(&U)"},     {"mnuTLJSB", u"记事本/备忘录(J)"},
        {"mnuTLAutoBKPath", u"进入自动备份数据库文件夹"}, {"mnuHLicense", u"版权声明－许可协议(&L)"},
        {"mnuMovHelpS_0", u"下载安装"},    {"mnuMovHelpS_36", u"帮助"},
        {"tbQRegStore", u"查库存"},        {"tbExit", u"退出"},
    };
    for (const auto &[name, caption] : items) {
        QObject *o = main->findChild<QObject *>(QString::fromLatin1(name));
        ASSERT_NE(o, nullptr) << name;
        const QString text = qobject_cast<QAction *>(o) ? qobject_cast<QAction *>(o)->text()
                                                        : qobject_cast<QMenu *>(o)->title();
        EXPECT_EQ(text, QString::fromUtf16(caption)) << name;
    }
    EXPECT_EQ(main->tbRegSet->toolTip(), QStringLiteral("试剂基本信息设置"));
    EXPECT_TRUE(main->findChild<QAction *>(QStringLiteral("mnuMovHelpS_4"))->isSeparator());
    // The help submenu has 37 entries, and index 4 is a separator.
    EXPECT_EQ(main->mnuMovHelpS.size(), 37);
}

TEST_F(FrmMainTest, LoggedOutStateLeavesOnlyLoginHelpAboutAndExit)
{
    // Logs in with every right first, so the logged-out call has to switch items off that were on.
    logIn(QString(26, u'1'));
    EXPECT_EQ(main->mnuDBLogin->text(), QStringLiteral("换名登陆"));
    EXPECT_EQ(main->panel(3)->text(), QStringLiteral("当前用户：张工"));
    LoginOK = false;
    main->ApplyLoginState();
    EXPECT_EQ(main->mnuDBLogin->text(), QStringLiteral("登陆"));
    EXPECT_EQ(main->panel(3)->text(), QStringLiteral("当前用户：未登陆"));
    for (int right = 1; right <= 26; ++right)
        EXPECT_FALSE(main->rightItem(right)->isEnabled()) << right;
    EXPECT_FALSE(main->mnuDBdj->isEnabled());
    EXPECT_FALSE(main->mnuTLchPSW->isEnabled());
    EXPECT_FALSE(main->tbRest->isEnabled());
    for (QAction *b : businessButtons())
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    for (QAction *a : {main->tbLogin, main->tbHelp, main->tbAbout, main->tbExit, main->mnuDBLogin, main->mnuDBexit,
                       main->mnuTLJSQ, main->mnuTLJSB, main->mnuHTopic, main->mnuHAbout})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
}

TEST_F(FrmMainTest, EachRightEnablesExactlyItsItemAndButton)
{
    const std::map<int, QAction *> buttonOf = {{4, main->tbRegIn},      {5, main->tbRegOut},  {6, main->tbRegBS},
                                               {7, main->tbIndent},     {11, main->tbQRegStore}, {12, main->tbQRegIn},
                                               {13, main->tbQRegOut},   {14, main->tbQRegBS}, {17, main->tbRegSet}};
    // Maps each right number to the object name of its menu item. Index 0 is unused because rights
    // count from 1.
    const char *itemOf[] = {nullptr,      "mnuDBCompactDB", "mnuDBbackup", "mnuDBRestore", "mnuRWRegIn",
                            "mnuRWRegOut", "mnuRWRegBS",    "mnuRWIndent", "mnuDCin",      "mnuDCout",
                            "mnuDCbs",    "mnuQyStore",     "mnuQyIn",     "mnuQyOut",     "mnuQyBS",
                            "mnuQyAll",   "mnuQyJSCK",      "mnuRegBase",  "mnuZB",        "mnuBZDW",
                            "mnuCFDD",    "mnuCS",          "mnuGYS",      "mnuDepart",    "mnuRLR",
                            "mnuTLUserSet", "mnuTLOption"};
    for (int right = 1; right <= 26; ++right) {
        logIn(rightsWith({right}));
        EXPECT_EQ(main->rightItem(right)->objectName(), QString::fromLatin1(itemOf[right]));
        for (int other = 1; other <= 26; ++other)
            EXPECT_EQ(main->rightItem(other)->isEnabled(), other == right) << right << " " << other;
        for (QAction *b : businessButtons()) {
            const auto it = buttonOf.find(right);
            // A button is on only when it is the one mapped to the current right. A right with no
            // button, such as 1, leaves all nine off.
            EXPECT_EQ(b->isEnabled(), it != buttonOf.end() && it->second == b)
                << right << " " << b->objectName().toStdString();
        }
        // These follow the login itself and stay on for any logged-in user whatever the rights.
        EXPECT_TRUE(main->mnuDBdj->isEnabled());
        EXPECT_TRUE(main->tbRest->isEnabled());
        EXPECT_FALSE(main->tbLogin->isEnabled());
    }
}

TEST_F(FrmMainTest, DamagedRightsStringsGrantOnlyTheirOnes)
{
    const struct {
        const char16_t *rights;
        QList<int> granted;
    } cases[] = {
        {u"", {}},
        {u"1", {1}},
        {u"0001", {4}},
        {u"2x1 ", {3}},
        {u"11111111111111111111111111111", {}}, // longer than 26: the 26 positions count
    };
    for (const auto &c : cases) {
        logIn(QString::fromUtf16(c.rights));
        for (int right = 1; right <= 26; ++right) {
            const bool expected = QString::fromUtf16(c.rights).size() > 26 || c.granted.contains(right);
            EXPECT_EQ(main->rightItem(right)->isEnabled(), expected)
                << QString::fromUtf16(c.rights).toStdString() << " right " << right;
        }
    }
}

TEST_F(FrmMainTest, RegisterCommandsOpenOnlyWhenTheirItemIsEnabled)
{
    // Command n opens kDialogs[n - 20] and is gated by right n - 2. For example, command 20 needs
    // right 18 and opens FrmSetCategory.
    for (int n = 20; n <= 26; ++n) {
        const QString name = kDialogs[n - 20];
        logIn(rightsWith({n - 2}));
        {
            ScriptedDialogs dialogs;
            dialogs.expectDialog(name, [](QDialog *) { return QDialog::Accepted; });
            main->DoIt(n);
        }
        for (int other = 20; other <= 26; ++other) {
            if (other == n)
                continue;
            ScriptedDialogs dialogs; // any window would be unexpected
            main->DoIt(other);
        }
    }
}

TEST_F(FrmMainTest, OpeningABusinessWindowClosesTheOthersInOrder)
{
    logIn(QString(26, u'1'));
    // Command 8 opens the issue window and command 19 the catalogue.
    main->DoIt(8);
    main->DoIt(19);
    EXPECT_NE(main->loadedWindow(QStringLiteral("FrmProductOut")), nullptr);
    EXPECT_NE(main->loadedWindow(QStringLiteral("FrmSetProduct")), nullptr);
    g_log.clear();
    main->DoIt(7);
    // The receipt window from command 7 closes both open windows, in the order they were opened,
    // before the new one is made.
    EXPECT_EQ(g_log, (QStringList{QStringLiteral("close FrmProductOut"), QStringLiteral("close FrmSetProduct"),
                                  QStringLiteral("open FrmProductIn")}));
    EXPECT_EQ(main->loadedWindow(QStringLiteral("FrmProductOut")), nullptr);
    // Closed frames disappear only through deferred deletion, so the subwindow count is read after
    // the flush.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main->mdiArea->subWindowList().size(), 1);

    // The catalogue opens beside it and comes forward again when asked a second time.
    g_log.clear();
    main->DoIt(19);
    // The second request makes no new window, so the log holds a single open.
    main->DoIt(19);
    EXPECT_EQ(g_log, QStringList{QStringLiteral("open FrmSetProduct")});
    EXPECT_EQ(main->mdiArea->activeSubWindow()->widget()->objectName(), QStringLiteral("FrmSetProduct"));
}

TEST_F(FrmMainTest, IssueCommandFollowsTheIssueMode)
{
    logIn(QString(26, u'1'));
    const struct {
        qint16 mode;
        const char16_t *opens;
    } cases[] = {{0, u"FrmProductOut"}, {1, u"FrmProductOutPatch"}, {2, nullptr}, {-1, nullptr}};
    for (const auto &c : cases) {
        // Command 12 opens FrmQIn, so each case starts with one window to close.
        main->DoIt(12);
        g_log.clear();
        OutMode = c.mode;
        main->DoIt(8);
        QStringList expected{QStringLiteral("close FrmQIn")};
        if (c.opens)
            expected << QStringLiteral("open ") + QString::fromUtf16(c.opens);
        EXPECT_EQ(g_log, expected) << c.mode;
    }
}

TEST_F(FrmMainTest, AWindowReplacingItselfLivesUntilItsHandlerReturns)
{
    logIn(QString(26, u'1'));
    main->DoIt(8);
    auto *issue = static_cast<FakeWindow *>(main->loadedWindow(QStringLiteral("FrmProductOut")));
    ASSERT_NE(issue, nullptr);
    // Becomes null once the window is deleted, showing when the deferred deletion really happened.
    QPointer<QWidget> guard(issue);
    bool aliveAfterUnload = false;
    issue->onButton = [&] {
        // The handler unloads every window, the one it runs in included, and reopens the issue
        // window in patch mode. The old object must stay usable until the handler returns.
        main->UnloadForms();
        OutMode = 1;
        main->DoIt(8);
        aliveAfterUnload = !guard.isNull() && guard->objectName() == QStringLiteral("FrmProductOut");
    };
    issue->onButton();
    EXPECT_TRUE(aliveAfterUnload);
    EXPECT_NE(main->loadedWindow(QStringLiteral("FrmProductOutPatch")), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());

    // A window that closes itself takes its frame with it, its close handler running once.
    g_log.clear();
    // Closing the widget alone also removes its frame, and the close handler runs once.
    main->loadedWindow(QStringLiteral("FrmProductOutPatch"))->close();
    EXPECT_EQ(g_log, QStringList{QStringLiteral("close FrmProductOutPatch")});
    EXPECT_EQ(main->loadedWindow(QStringLiteral("FrmProductOutPatch")), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main->mdiArea->subWindowList().isEmpty());
}

TEST_F(FrmMainTest, UserAdministrationNeedsASuperUserAfterClosingTheWindows)
{
    logIn(QString(26, u'1'));
    // Command 11 opens FrmQInventory, which the refused command below still closes.
    main->DoIt(11);
    {
        ScriptedDialogs dialogs;
        dialogs.expectExact(QStringLiteral("您不是超级用户，无此权限！"));
        // Command 29 closes the business windows before the super-user check, so the refusal comes
        // after they are gone.
        main->DoIt(29);
        EXPECT_EQ(dialogs.shown().last().title, QStringLiteral("提示"));
        EXPECT_EQ(dialogs.shown().last().icon, platform::Icon::Exclamation);
    }
    EXPECT_EQ(main->loadedWindow(QStringLiteral("FrmQInventory")), nullptr);
    SuperUser = true;
    ScriptedDialogs dialogs;
    dialogs.expectDialog(QStringLiteral("FrmSetUser"), [](QDialog *) { return QDialog::Accepted; });
    main->DoIt(29);
}

TEST_F(FrmMainTest, EveryCommandResetsTheStatusAndUnknownNumbersDoNothingElse)
{
    // None of these numbers is a command. Each one still resets panel 1 to idle and opens nothing.
    for (int n : {0, 27, 38, -5}) {
        SetStatus(QStringLiteral("忙"), true);
        ScriptedDialogs dialogs;
        main->DoIt(n);
        EXPECT_EQ(main->panel(1)->text(), QStringLiteral("待命"));
    }
    EXPECT_TRUE(g_log.isEmpty());
}

TEST_F(FrmMainTest, ShellCommandsAndTheirFailures)
{
    RecordingShell shell;
    HelpFile = dir.file(QStringLiteral("澜鉴帮助.chm"));
    // Command 30 runs the calculator, 33 the help file and 36 the web page. Help submenu entries
    // open demo pages, the separator does nothing and the program-folder item explores the program
    // folder.
    main->DoIt(30);
    main->DoIt(33);
    main->DoIt(36);
    main->mnuMovHelpS[8]->trigger();
    main->mnuMovHelpS[4]->trigger(); // a separator
    main->mnuTLAppPath->trigger();
    EXPECT_EQ(shell.calls, (QStringList{QStringLiteral("calculator"), QStringLiteral("help ") + HelpFile,
                                        QStringLiteral("open https://vialdesk.example.org/"),
                                        QStringLiteral("open ") + dir.path() + QStringLiteral("/Demo/21.htm"),
                                        QStringLiteral("explore ") + dir.path()}));

    // With the shell failing, commands 30 and 33 each show the error box once.
    shell.succeed = false;
    ScriptedDialogs dialogs;
    dialogs.expect(QStringLiteral("Dr. Watson 发现您的操作有误。")).expect(QStringLiteral("Dr. Watson 发现您的操作有误。"));
    main->DoIt(30);
    main->DoIt(33);
}

TEST_F(FrmMainTest, BackupFolderItemOffersTheOptionsOnlyWithTheirRight)
{
    RecordingShell shell;
    // Asked while BackupPath is empty.
    const QString question = QStringLiteral("当前未设置退出自动备份数据库的目录\n\n现在设置？");
    {
        logIn(rightsWith({26}));
        ScriptedDialogs dialogs;
        // With right 26, Yes goes on to the options dialog. With right 25 the item stops after the
        // question.
        dialogs.expectExact(question, Answer::Yes).expectDialog(QStringLiteral("FrmOptions"), [](QDialog *) {
            return QDialog::Accepted;
        });
        main->mnuTLAutoBKPath->trigger();
    }
    {
        logIn(rightsWith({25}));
        ScriptedDialogs dialogs;
        dialogs.expectExact(question, Answer::Yes);
        main->mnuTLAutoBKPath->trigger();
    }
    {
        logIn(rightsWith({26}));
        ScriptedDialogs dialogs;
        dialogs.expectExact(question, Answer::No);
        main->mnuTLAutoBKPath->trigger();
    }
    // With a path set, the item explores it directly and asks nothing.
    BackupPath = dir.path() + QStringLiteral("/备份数据库/");
    main->mnuTLAutoBKPath->trigger();
    EXPECT_EQ(shell.calls, QStringList{QStringLiteral("explore ") + BackupPath});
}

TEST_F(FrmMainTest, LoggingInAgainShowsNobodyLoggedInWhileTheLoginIsOpen)
{
    logIn(QString(26, u'1'));
    main->DoIt(7);
    for (int n : {1, 2}) {
        ScriptedDialogs dialogs;
        // Commands 1 and 2 each log the user out and close the windows before the login dialog
        // appears. Rejecting it leaves nobody logged in.
        dialogs.expectDialog(QStringLiteral("FrmLogin"), [this](QDialog *login) {
            EXPECT_FALSE(LoginOK);
            EXPECT_EQ(main->panel(3)->text(), QStringLiteral("当前用户：未登陆"));
            EXPECT_FALSE(main->tbRegIn->isEnabled());
            EXPECT_TRUE(main->tbLogin->isEnabled());
            EXPECT_EQ(login->parentWidget(), main.get());
            login->reject();
            return QDialog::Rejected;
        });
        main->DoIt(n);
    }
    EXPECT_EQ(main->loadedWindow(QStringLiteral("FrmProductIn")), nullptr);
    EXPECT_FALSE(main->mnuRWRegIn->isEnabled());
    EXPECT_EQ(main->panel(1)->text(), QStringLiteral("待命"));
}

TEST_F(FrmMainTest, CompactionAndBackupLeaveTheBusinessWindowsOpenAndTheRestoreClosesThem)
{
    DBPath = dir.file(QStringLiteral("Data"));
    DBFile = DBPath + QStringLiteral("/MarloSJGL.dat");
    // A real database file is written, so compaction, backup and restore run against it.
    ASSERT_TRUE(schema::writeDeliveredDatabase(DBFile, DBPassword));
    logIn(QString(26, u'1'));
    main->DoIt(11);
    main->DoIt(19);
    QWidget *query = main->loadedWindow(QStringLiteral("FrmQInventory"));
    QWidget *catalogue = main->loadedWindow(QStringLiteral("FrmSetProduct"));
    g_log.clear();
    {
        ScriptedDialogs dialogs;
        dialogs.expectExact(QStringLiteral("数据库压缩整理完毕！"));
        main->DoIt(3);
    }
    EXPECT_NE(DB(), nullptr);
    {
        // Another program has the file: the compaction cannot run and says nothing.
        dao::PresenceLock other;
        ASSERT_TRUE(other.acquire(DBFile, dao::PresenceLock::Mode::Shared));
        ScriptedDialogs dialogs;
        main->DoIt(3);
    }
    {
        ScriptedDialogs dialogs;
        // The folder chooser is answered with an empty choice, so the backup ends without copying.
        dialogs.expectFolder(QString());
        main->DoIt(4);
    }
    EXPECT_NE(DB(), nullptr);
    EXPECT_TRUE(g_log.isEmpty()) << g_log.join(u',').toStdString();
    EXPECT_EQ(main->loadedWindow(QStringLiteral("FrmQInventory")), query);
    EXPECT_EQ(main->loadedWindow(QStringLiteral("FrmSetProduct")), catalogue);

    {
        ScriptedDialogs dialogs;
        dialogs.expectExact(QStringLiteral("您不是超级用户，无此权限！"));
        // The restore closes the business windows before its super-user check refuses, so both
        // closes are logged.
        main->DoIt(5);
    }
    EXPECT_EQ(g_log, (QStringList{QStringLiteral("close FrmQInventory"), QStringLiteral("close FrmSetProduct")}));
    EXPECT_EQ(main->loadedWindow(QStringLiteral("FrmQInventory")), nullptr);
    ModData::CloseAll();
}
