/*
 * Exercises the login dialog against a fresh store. On an empty database it adds the administrator
 * and the starter rows once, and it lists only active users. It refuses bad input in a fixed order
 * with matching focus and clearing. On success it publishes the user into the ModBase globals and
 * enables the main window's items by rights. SetUp replaces the windows that the login chain opens
 * with registry stubs, so counters and the main window's loaded windows show what the chain did.
 * The help button's choices are recorded by RecordingShell, so nothing is launched.
 */
#include "RecordingShell.h"
#include "ScriptedDialogs.h"
#include "TypingKeeper.h"
#include "StoreFixture.h"
#include "shell/FrmLogin.h"
#include "shell/FrmMain.h"
#include "shell/ModBase.h"
#include "shell/WindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

using namespace ModBase;

namespace {

// Expected text of the backup-folder reminder. In TheChainAfterALogin it appears when automatic
// backup is off, or when the backup path is empty and the database is on a local path.
const QString kReminder =
    QStringLiteral("为了数据库的安全，必须设置好自动备份数据库的目录\n\n菜单-系统工具-选项，在选项窗口中完成设置");

// The warning window: making it works out whether it has something to show.
bool g_tipHasRows = false;
// Counts runs of the FrmQTip factory, so a test can tell whether the chain made the tip window,
// apart from whether it was shown.
int g_tipsMade = 0;

class FrmLoginTest : public StoreFixture {
protected:
    FrmLoginTest() { logInUser = false; }

    void SetUp() override
    {
        StoreFixture::SetUp();
        // Each test starts with a backup folder inside its temp dir and automatic backup on, which
        // keeps the reminder away unless a case changes one of them.
        BackupPath = dir.file(QStringLiteral("备份数据库"));
        AutoBackup = true;
        g_tipHasRows = false;
        g_tipsMade = 0;
        // The tip stub copies g_tipHasRows into HasTip when it is made, like a window that decides
        // on creation whether it has anything to show. A test sets g_tipHasRows beforehand to
        // choose whether the tip is shown.
        shell::registerWindow(QStringLiteral("FrmQTip"), [](QWidget *parent) {
            auto *d = new QDialog(parent);
            d->setObjectName(QStringLiteral("FrmQTip"));
            ++g_tipsMade;
            HasTip = g_tipHasRows;
            return d;
        });
        // Stub issue window with no parent. The chain can open it and a test finds it through the
        // main window's loadedWindow.
        shell::registerWindow(QStringLiteral("FrmProductOut"), [](QWidget *) {
            auto *w = new QWidget;
            w->setObjectName(QStringLiteral("FrmProductOut"));
            return w;
        });
    }

    // Adds a user with code "9". rights is a string of '0' and '1' flags read by position, and
    // active decides whether the user is listed and accepted.
    void addUser(const QString &name, const QString &password, const QString &rights, bool active = true,
                 bool super = false)
    {
        store.user({.name = name, .code = QStringLiteral("9"), .password = password, .super = super, .rights = rights,
                    .active = active});
    }

    // Sets the texts directly, without key events, so no completion or input-method handling is
    // involved. TheNameIsTriedAsTyped covers real typing.
    void type(FrmLogin &login, const QString &name, const QString &password)
    {
        login.CmbUserName->setEditText(name);
        login.txtPassWord->setText(password);
    }
};

} // namespace

TEST_F(FrmLoginTest, AnEmptyDatabaseGetsTheAdministratorAndTheStarterRowsOnce)
{
    FrmLogin first;
    const dao::Result admin = db().select(QStringLiteral("SELECT 代码,用户名,密码,超级用户,权限,在职显示 FROM yonghu"));
    ASSERT_EQ(admin.size(), 1);
    // The administrator has code 1, password 526 and all 26 rights, and both flag columns hold -1.
    EXPECT_EQ(admin[0].values(), (QVariantList{QStringLiteral("1"), QStringLiteral("管理员"), QStringLiteral("526"), -1,
                                               QString(26, u'1'), -1}));
    const std::pair<const char *, int> starters[] = {{"zubie", 5},    {"renlingren", 2},    {"renlingbumen", 5},
                                                     {"changshang", 3}, {"gongyingshang", 1}, {"danwei", 5},
                                                     {"shijijibenxinxi", 2}};
    for (const auto &[table, rows] : starters)
        EXPECT_EQ(count(QString::fromLatin1(table)), rows) << table;
    EXPECT_EQ(first.CmbUserName->currentText(), QStringLiteral("管理员"));
    EXPECT_FALSE(first.LabTip->isHidden());
    EXPECT_EQ(first.LabTip->text(), QStringLiteral("初始用户名\"管理员\"，密码526"));

    // Every user gone: the administrator comes back, the registers keep what they hold.
    db().exec(QStringLiteral("DELETE FROM yonghu"));
    // Removing one group checks that a later seeding restores only the administrator: zubie drops
    // from 5 to 4 and stays there.
    db().exec(QStringLiteral("DELETE FROM zubie WHERE 组别='细菌组'"));
    FrmLogin second;
    EXPECT_EQ(count(QStringLiteral("yonghu")), 1);
    EXPECT_EQ(count(QStringLiteral("zubie")), 4);
    EXPECT_EQ(count(QStringLiteral("shijijibenxinxi")), 2);
    // A third dialog finds the administrator present and must not add another.
    FrmLogin third;
    EXPECT_EQ(count(QStringLiteral("yonghu")), 1);
}

TEST_F(FrmLoginTest, StarterReagentsReferToTheManufacturersJustAdded)
{
    // Keys once handed out are never given again: the starters get 4, 5 and 6.
    for (int i = 0; i < 3; ++i)
        db().exec(QStringLiteral("INSERT INTO changshang (拼音码,厂商) VALUES ('X', '旧厂商')"));
    // The table is now empty, but its key counter has moved on. If the reagent rows assumed
    // manufacturer IDs from 1, this join would find nothing.
    db().exec(QStringLiteral("DELETE FROM changshang"));
    FrmLogin login;
    const dao::Result r = db().select(QStringLiteral(
        "SELECT s.品名, c.厂商 FROM shijijibenxinxi s JOIN changshang c ON c.厂商ID = s.厂商ID ORDER BY s.试剂ID"));
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].text(1), QStringLiteral("上海荣盛"));
    EXPECT_EQ(r[1].text(0), QStringLiteral("热敏打印纸"));
    EXPECT_EQ(r[1].text(1), QStringLiteral("通用厂商"));
}

TEST_F(FrmLoginTest, OnlyActiveUsersAreListedInNameOrder)
{
    addUser(QStringLiteral("张工"), QStringLiteral("1"), QString(26, u'0'));
    addUser(QStringLiteral("王工"), QStringLiteral("1"), QString(26, u'0'), false);
    addUser(QStringLiteral("艾工"), QStringLiteral("1"), QString(26, u'0'));
    // The remembered user is inactive, so the combo shows a name that is not among its items.
    LastUser = QStringLiteral("王工");
    FrmLogin login;
    QStringList names;
    for (int i = 0; i < login.CmbUserName->count(); ++i)
        names << login.CmbUserName->itemText(i);
    EXPECT_EQ(names, (QStringList{QStringLiteral("艾工"), QStringLiteral("张工")}));
    // The remembered user is shown even when no longer active, and refused at the check.
    EXPECT_EQ(login.CmbUserName->currentText(), QStringLiteral("王工"));
    EXPECT_TRUE(login.LabTip->isHidden());
    login.txtPassWord->setText(QStringLiteral("1"));
    ScriptedDialogs dialogs;
    dialogs.expectExact(QStringLiteral("无此用户或已离开当前岗位！"));
    login.CmdOK->click();
    EXPECT_FALSE(LoginOK);
}

TEST_F(FrmLoginTest, RefusalsComeInScreenOrder)
{
    FrmLogin login;
    addUser(QStringLiteral("Chen"), QStringLiteral(" 9 "), QString(26, u'1'));
    addUser(QStringLiteral("停用者"), QStringLiteral("1"), QString(26, u'1'), false);
    // Each case gives the typed name and password, the exact message with its trailing blanks,
    // which box should get the focus and which boxes are emptied.
    const struct {
        const char16_t *name;
        const char16_t *password;
        const char16_t *message;
        bool focusOnName;
        bool nameCleared;
        bool passwordCleared;
    } cases[] = {
        {u"", u"526", u"请输入用户名称          ", true, false, false},
        {u"   ", u"526", u"请输入用户名称          ", true, false, false},
        {u"管理员", u"", u"请输入密码          ", false, false, false},
        {u"管理员", u"527", u"密码不符！          ", false, false, true},
        {u"停用者", u"1", u"无此用户或已离开当前岗位！", true, true, true},
        {u"chen", u" 9 ", u"无此用户或已离开当前岗位！", true, true, true},
        {u"Chen", u" 9 ", u"密码不符！          ", false, false, true}, // typed blanks are trimmed
    };
    login.show();
    login.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&login));
    // A blank name is refused before the password is read, and an empty password is refused before
    // the user lookup. An inactive or differently cased name empties both boxes, while a wrong
    // password empties only the password box.
    for (const auto &c : cases) {
        const QString name = QString::fromUtf16(c.name);
        type(login, name, QString::fromUtf16(c.password));
        // Focus is moved away first, so the later check proves the dialog moved it to the expected
        // box.
        login.CmdCancel->setFocus();
        ScriptedDialogs dialogs;
        dialogs.expectExact(QString::fromUtf16(c.message));
        login.CmdOK->click();
        EXPECT_EQ(dialogs.shown().last().title, QStringLiteral("登陆"));
        EXPECT_EQ(dialogs.shown().last().icon, platform::Icon::Information);
        QWidget *focus = c.focusOnName ? static_cast<QWidget *>(login.CmbUserName) : login.txtPassWord;
        // The combo's inner line edit may hold the focus, which isAncestorOf accepts.
        EXPECT_TRUE(focus->hasFocus() || focus->isAncestorOf(QApplication::focusWidget())) << name.toStdString();
        EXPECT_EQ(login.CmbUserName->currentText().isEmpty(), c.nameCleared || name.isEmpty()) << name.toStdString();
        EXPECT_EQ(login.txtPassWord->text().isEmpty(), c.passwordCleared || QString::fromUtf16(c.password).isEmpty());
        EXPECT_TRUE(login.isVisible());
        EXPECT_FALSE(LoginOK);
    }
}

TEST_F(FrmLoginTest, TheNameIsTriedAsTypedNeverCompletedToAUserItBegins)
{
    // Keys sends key events carrying text, and InputMethod sends a committed input-method string.
    // These are the two ways a name reaches the editable combo.
    enum Input { Keys, InputMethod };
    const struct {
        const char16_t *typed;
        Input input;
        const char *password;
    } cases[] = {
        {u"管", Keys, "526"},
        {u"管理", InputMethod, "526"},
        {u"Ch", Keys, "9"},
    };
    // Each typed text is a prefix of one of these users, so any completion would lead to a login.
    // The expected refusal shows there was none.
    addUser(QStringLiteral("管理员"), QStringLiteral("526"), QString(26, u'1'));
    addUser(QStringLiteral("Chen"), QStringLiteral("9"), QString(26, u'1'));
    for (const auto &c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        SCOPED_TRACE(typed.toStdString());
        // Cleared so the combo starts with no remembered name to select.
        LastUser.clear();
        FrmLogin login;
        login.show();
        QApplication::setActiveWindow(&login);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&login));
        // The keeper clicks into the name box, clears it and types the name key by key,
        // then Tab, the password and Enter twice (to 确定, then pressing it).
        QLineEdit *name = login.CmbUserName->lineEdit();
        QTest::mouseClick(name, Qt::LeftButton);
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Delete);
        for (const QChar ch : typed) {
            if (c.input == Keys) {
                QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(QString(ch));
                QApplication::sendEvent(QApplication::focusWidget(), &commit);
            }
        }
        // The combo still holds only the typed prefix after the last character.
        EXPECT_EQ(login.CmbUserName->currentText(), typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), login.txtPassWord);
        QTest::keyClicks(login.txtPassWord, QString::fromLatin1(c.password));
        // Its texts() are compared with the refusal message after settle(), so it is created
        // before the Return keys raise that box.
        TypingKeeper boxes(TypingKeeper::Boxes::Shown);
        QTest::keyClick(login.txtPassWord, Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        boxes.settle();
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("无此用户或已离开当前岗位！")}) << boxes.texts().join(u'\n').toStdString();
        EXPECT_FALSE(LoginOK);
        EXPECT_TRUE(login.isVisible());
        EXPECT_TRUE(login.CmbUserName->currentText().isEmpty());
        EXPECT_TRUE(focusIn(login.CmbUserName));
    }
}

TEST_F(FrmLoginTest, StandsInTheMiddleOfTheScreenWhereverItsOwnerIs)
{
    QWidget owner; // a main window not yet at its maximised size
    owner.setGeometry(0, 0, 320, 240);
    owner.show();
    FrmLogin login(&owner);
    login.show();
    // Measured against the screen's available area and not against the 320x240 owner. The 2-pixel
    // Manhattan tolerance allows for rounding of odd frame sizes.
    const QPoint off = login.frameGeometry().center() - login.screen()->availableGeometry().center();
    EXPECT_LE(off.manhattanLength(), 2) << off.x() << "," << off.y();
}

TEST_F(FrmLoginTest, WithNoActiveUserAtAllTheUserIsToldSo)
{
    FrmLogin login;
    // The dialog is made before the update, so seeding has already run. Then every user, the
    // administrator included, is marked inactive.
    db().exec(QStringLiteral("UPDATE yonghu SET 在职显示=0"));
    type(login, QStringLiteral("管理员"), QStringLiteral("526"));
    ScriptedDialogs dialogs;
    dialogs.expectExact(QStringLiteral("无此用户或已离开当前岗位！"));
    login.CmdOK->click();
}

TEST_F(FrmLoginTest, ADatabaseFailureShowsTheErrorBoxAndKeepsTheWindow)
{
    FrmLogin login;
    // The table is dropped after the dialog is built, so only the lookup behind the OK button
    // fails.
    db().exec(QStringLiteral("DROP TABLE yonghu"));
    type(login, QStringLiteral("管理员"), QStringLiteral("526"));
    ScriptedDialogs dialogs;
    dialogs.expect(QStringLiteral("Dr. Watson 发现您的操作有误。"));
    login.CmdOK->click();
    EXPECT_FALSE(LoginOK);
    // A result of 0 means the dialog was neither accepted nor rejected.
    EXPECT_EQ(login.result(), 0);
}

TEST_F(FrmLoginTest, SuccessPublishesTheUserAndAppliesTheRights)
{
    FrmMain main;
    // The rights "00001000001" grant positions 5 and 11 only, which matches the issue and
    // stock-query buttons checked below. The user is a super user.
    addUser(QStringLiteral("张工"), QStringLiteral("abc"), QStringLiteral("00001000001"), true, true);
    FrmLogin login(&main);
    EXPECT_EQ(main.panel(3)->text(), QStringLiteral("当前用户：未登陆"));
    EXPECT_EQ(main.panel(1)->text(), QStringLiteral("用户登陆..."));
    // The blanks around the name and the password are trimmed before the match, so UserName and
    // UserPSW come out without them.
    type(login, QStringLiteral(" 张工 "), QStringLiteral(" abc"));
    login.CmdOK->click();
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_TRUE(LoginOK);
    EXPECT_EQ(UserName, QStringLiteral("张工"));
    EXPECT_EQ(UserPSW, QStringLiteral("abc"));
    EXPECT_TRUE(SuperUser);
    EXPECT_EQ(UserQX, QStringLiteral("00001000001"));
    EXPECT_EQ(UserID, db().scalar(QStringLiteral("SELECT 用户ID FROM yonghu WHERE 用户名='张工'")).toInt());
    EXPECT_EQ(main.panel(1)->text(), QStringLiteral("待命"));
    EXPECT_EQ(main.panel(3)->text(), QStringLiteral("当前用户：张工"));
    for (int right = 1; right <= 26; ++right)
        EXPECT_EQ(main.rightItem(right)->isEnabled(), right == 5 || right == 11) << right;
    EXPECT_TRUE(main.tbRegOut->isEnabled());
    EXPECT_TRUE(main.tbQRegStore->isEnabled());
    EXPECT_FALSE(main.tbRegIn->isEnabled());
}

TEST_F(FrmLoginTest, CancelLeavesNobodyLoggedIn)
{
    FrmMain main;
    FrmLogin login(&main);
    login.CmdCancel->click();
    EXPECT_EQ(login.result(), QDialog::Rejected);
    EXPECT_FALSE(LoginOK);
    EXPECT_FALSE(main.mnuRWRegIn->isEnabled());
    EXPECT_EQ(main.panel(3)->text(), QStringLiteral("当前用户：未登陆"));
}

TEST_F(FrmLoginTest, TheChainAfterALogin)
{
    // Inputs are the settings before login: TipNow, the stub's HasTip, AutoBackup, an empty backup
    // path, a network database path, AutoOut and the rights. Outputs are whether the tip was
    // shown, whether the reminder came and whether the issue window opened. The issue window opens
    // only with AutoOut and right 5, so "00001" opens it and "11110" does not.
    const struct {
        bool tipNow;
        bool tipHasRows;
        bool autoBackup;
        bool emptyBackupPath;
        bool networkPath;
        bool autoOut;
        const char16_t *rights;
        bool tipShown;
        bool reminder;
        bool issueWindow;
    } cases[] = {
        {true, true, true, false, false, false, u"1", true, false, false},
        {true, false, true, false, false, false, u"1", false, false, false},
        {false, true, true, false, false, false, u"1", false, false, false},
        {false, false, false, false, false, false, u"1", false, true, false},
        {false, false, true, true, false, false, u"1", false, true, false},
        {false, false, true, true, true, false, u"1", false, false, false},
        {false, false, true, false, false, true, u"00001", false, false, true},
        {false, false, true, false, false, true, u"11110", false, false, false},
    };
    // Kept so each case can rebuild DBFile from the same local path.
    const QString localFile = DBFile;
    for (const auto &c : cases) {
        FrmMain main;
        TipNow = c.tipNow;
        g_tipHasRows = c.tipHasRows;
        g_tipsMade = 0;
        AutoBackup = c.autoBackup;
        BackupPath = c.emptyBackupPath ? QString() : dir.file(QStringLiteral("备份数据库"));
        AutoOut = c.autoOut;
        // Users are replaced in every case so that case's rights string applies.
        db().exec(QStringLiteral("DELETE FROM yonghu"));
        addUser(QStringLiteral("张工"), QStringLiteral("1"), QString::fromUtf16(c.rights));
        // A path that begins with a double slash is a network path; here it is the same file.
        DBFile = c.networkPath ? u'/' + localFile : localFile;
        FrmLogin login(&main);
        type(login, QStringLiteral("张工"), QStringLiteral("1"));
        ScriptedDialogs dialogs;
        QWidget *tipOwner = nullptr;
        if (c.tipShown)
            dialogs.expectDialog(QStringLiteral("FrmQTip"), [&](QDialog *d) {
                tipOwner = d->parentWidget();
                return QDialog::Accepted;
            });
        if (c.reminder)
            dialogs.expectExact(kReminder);
        login.CmdOK->click();
        ASSERT_TRUE(LoginOK);
        // The tip window is made whenever TipNow is on, even when HasTip keeps it from being
        // shown.
        EXPECT_EQ(g_tipsMade, c.tipNow ? 1 : 0);
        if (c.tipShown) {
            // The tip must be owned by the main window, not by the login dialog.
            EXPECT_EQ(tipOwner, &main);
        }
        if (c.reminder) {
            // The reminder box carries no icon.
            EXPECT_EQ(dialogs.shown().last().icon, platform::Icon::None);
        }
        EXPECT_EQ(main.loadedWindow(QStringLiteral("FrmProductOut")) != nullptr, c.issueWindow);
    }
}

TEST_F(FrmLoginTest, HelpAsksForTheKindOfHelp)
{
    RecordingShell shell;
    FrmLogin login;
    // The menu is answered once it is up; the last run closes it without a choice.
    for (int choice : {1, 2, 0}) {
        // Queued before the click, so it runs once the menu is up and finds it as the active
        // popup.
        QTimer::singleShot(0, &login, [choice] {
            QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            if (choice > 0)
                menu->actions().at(choice - 1)->trigger();
            menu->close();
        });
        login.CmdHelp->click();
        // HelpKind is 3 after every run, including the one closed without a choice.
        EXPECT_EQ(HelpKind, 3);
    }
    // The first choice opens a help topic and the second opens the demo page, while the cancelled
    // run adds no call.
    EXPECT_EQ(shell.calls, (QStringList{QStringLiteral("help ") + HelpFile + QStringLiteral("::/2.htm#22"),
                                        QStringLiteral("open ") + dir.path() + QStringLiteral("/Demo/1.htm")}));
}
