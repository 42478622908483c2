/*
 * Shows the login dialog, checks a typed user name and password against the active rows of yonghu,
 * and on success fills the ModBase user globals. Form_Load runs from the constructor: it seeds an
 * empty user table and preselects a name. CmdOK_Click looks the user up through the shared
 * ModBase::SQL and recordset. afterLogin then runs the optional warning window, the backup
 * reminder and the automatic outbound command. done runs once: it clears the status text and has
 * the main window re-enable its commands from the new login state.
 */
#include "FrmLogin.h"

#include "FrmMain.h"
#include "FrmPopMenu.h"
#include "ModBase.h"
#include "ModData.h"
#include "ModDataGrid.h"
#include "Seed.h"
#include "WindowRegistry.h"
#include "dao/Database.h"
#include "dao/Recordset.h"
#include "platform/Dialogs.h"
#include "platform/System.h"
#include "widgets/EntryFilter.h"
#include "widgets/PasswordBox.h"
#include "widgets/RefilledField.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <memory>

FrmLogin::FrmLogin(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmLogin"));
    setWindowTitle(QStringLiteral("登陆"));

    lblLabels[0] = new QLabel(QStringLiteral("用 户 名:"), this);
    lblLabels[1] = new QLabel(QStringLiteral("密    码:"), this);
    for (int i = 0; i < 2; ++i)
        lblLabels[i]->setObjectName(QStringLiteral("lblLabels_%1").arg(i));
    CmbUserName = new QComboBox(this);
    CmbUserName->setObjectName(QStringLiteral("CmbUserName_1"));
    // The name can be typed freely, and NoInsert keeps typed names out of the list, so it only
    // ever holds the active users that Form_Load loads.
    CmbUserName->setEditable(true);
    CmbUserName->setInsertPolicy(QComboBox::NoInsert);
    // The name is tried as typed: no completion turns the beginning of a user's name, or
    // a name in another letter case, into that user.
    CmbUserName->setCompleter(nullptr);
    CmbUserName->setMinimumWidth(180);
    txtPassWord = new QLineEdit(this);
    txtPassWord->setObjectName(QStringLiteral("txtPassWord"));
    makePasswordBox(txtPassWord);
    LabTip = new QLabel(QStringLiteral("初始用户名\"管理员\"，密码526"), this);
    LabTip->setObjectName(QStringLiteral("LabTip"));
    CmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    CmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    CmdHelp = new QPushButton(QStringLiteral("？"), this);
    CmdHelp->setObjectName(QStringLiteral("CmdHelp"));

    auto *layout = new QGridLayout(this);
    layout->addWidget(lblLabels[0], 0, 0);
    layout->addWidget(CmbUserName, 0, 1);
    layout->addWidget(lblLabels[1], 1, 0);
    layout->addWidget(txtPassWord, 1, 1);
    layout->addWidget(LabTip, 2, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CmdOK);
    buttons->addWidget(CmdCancel);
    buttons->addWidget(CmdHelp);
    layout->addLayout(buttons, 3, 0, 1, 2);
    setTabOrder(CmbUserName, txtPassWord);
    setTabOrder(txtPassWord, CmdOK);
    setTabOrder(CmdOK, CmdCancel);
    setTabOrder(CmdCancel, CmdHelp);

    new EntryFilter(this);

    connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(CmdHelp, &QPushButton::clicked, this,
            [this] { FrmPopMenu::helpButton(this, QStringLiteral("::/2.htm#22"), QStringLiteral("/Demo/1.htm")); });

    // Form_Load runs before the dialog is first shown, so the list, the tip and the focus are
    // already set when the user sees the form.
    Form_Load();
}

void FrmLogin::Form_Load()
{
    try {
        ModBase::SQL = QStringLiteral("SELECT * FROM yonghu");
        ModData::OpenRS();
        // Only a yonghu table with no rows at all is seeded. A table whose users are all inactive
        // is left alone, and the combo then stays empty.
        if (ModBase::RS() && ModBase::RS()->recordCount() == 0)
            ModBase::SeedEmptyDatabase(*ModBase::DB());
    } catch (...) {
        ModBase::ShowErr();
    }
    // Only users whose 在职显示 is non-zero are listed, ordered by name under the ZH collation.
    ModData::FillCombo(CmbUserName, QStringLiteral("SELECT 用户名 FROM yonghu WHERE 在职显示<>0 ORDER BY 用户名 COLLATE ZH"),
                       false);
    // A remembered last user is shown as typed text even if that name is no longer active. The tip
    // about the initial account shows only when no last user is recorded.
    if (!ModBase::LastUser.isEmpty()) {
        CmbUserName->setEditText(ModBase::LastUser);
        LabTip->hide();
    } else if (CmbUserName->count() > 0) {
        CmbUserName->setCurrentIndex(0);
        LabTip->show();
    }
    // With the name given, the user types the password first.
    if (!CmbUserName->currentText().isEmpty())
        txtPassWord->setFocus();
    if (FrmMain *main = FrmMain::instance())
        main->panel(3)->setText(QStringLiteral("当前用户：未登陆"));
    ModBase::SetStatus(QStringLiteral("用户登陆..."));
}

void FrmLogin::refuse(const QString &text, QWidget *focus)
{
    platform::msgBox(text, platform::Buttons::Ok, platform::Icon::Information, QStringLiteral("登陆"), this);
    focusRefilled(focus);
}

void FrmLogin::CmdOK_Click()
{
    const QString name = CmbUserName->currentText().trimmed();
    if (name.isEmpty()) {
        refuse(QStringLiteral("请输入用户名称          "), CmbUserName);
        return;
    }
    // This check looks at the raw text, so a password made only of spaces passes here and is then
    // compared trimmed below.
    if (txtPassWord->text().isEmpty()) {
        refuse(QStringLiteral("请输入密码          "), txtPassWord);
        return;
    }
    int found = -1;
    dao::Recordset *rs = nullptr;
    try {
        // The shared ModBase::SQL and recordset are replaced by this query, so whatever they held
        // before is gone after a login attempt.
        ModBase::SQL = QStringLiteral("SELECT * FROM yonghu WHERE 在职显示<>0");
        ModData::OpenRS();
        rs = ModBase::RS();
        for (int i = 0; rs && i < rs->recordCount(); ++i) {
            rs->moveTo(i);
            // The match is exact and case-sensitive on field 2 against the trimmed name. If two
            // active rows share a name, the first one wins.
            if (rs->field(2).toString() == name) {
                found = i;
                // Breaking here leaves the recordset on the matched row. The field reads for the
                // password check and the user globals below depend on that position.
                break;
            }
        }
        // A wrong password keeps the name and clears only the password field. LoginOK is not set,
        // so the user stays logged out.
        if (found >= 0 && txtPassWord->text().trimmed() != rs->field(3).toString()) {
            refuse(QStringLiteral("密码不符！          "), txtPassWord);
            txtPassWord->clear();
            return;
        }
        // Field 0 is the user ID, 2 the name, 3 the password, 4 the superuser flag (any non-zero
        // value counts) and 5 the rights string that the main window checks position by position.
        if (found >= 0) {
            ModBase::UserPSW = rs->field(3).toString();
            ModBase::UserName = rs->field(2).toString();
            ModBase::SuperUser = rs->field(4).toInt() != 0;
            ModBase::UserQX = rs->field(5).toString();
            ModBase::UserID = rs->field(0).toInt();
            ModBase::LoginOK = true;
        }
    } catch (...) {
        ModBase::ShowErr();
        return;
    }
    if (found < 0) {
        // Also when nobody is active at all: the user learns why, not an engine error.
        refuse(QStringLiteral("无此用户或已离开当前岗位！"), CmbUserName);
        CmbUserName->setEditText(QString());
        txtPassWord->clear();
        return;
    }
    afterLogin();
}

void FrmLogin::afterLogin()
{
    // accept runs done, which refreshes the main window from LoginOK and UserQX. Because of that
    // order, the mnuRWRegOut check at the end already reflects this user's rights.
    accept();
    FrmMain *main = FrmMain::instance();
    // Reset before the warning window loads, so a value left over from an earlier login cannot
    // make an empty window appear.
    ModBase::HasTip = false;
    if (ModBase::TipNow) {
        // The warning window works out its lists before HasTip is read; when it has nothing
        // to show it stays loaded, hidden, for the main window's command 37.
        std::unique_ptr<QWidget> tip(shell::createWindow(QStringLiteral("FrmQTip"), main));
        if (auto *deferred = dynamic_cast<shell::DeferredLoad *>(tip.get()))
            deferred->loadNow();
        auto *dialog = qobject_cast<QDialog *>(tip.get());
        // The window is shown only when it is a QDialog and its loading set HasTip.
        const bool shown = dialog && ModBase::HasTip;
        if (shown)
            platform::execModal(dialog);
        // If the window was shown, passing nullptr drops any copy kept earlier, and the unique_ptr
        // deletes this one. If it was not shown, the main window takes ownership. Without a main
        // window, the unused window is deleted here.
        if (main)
            main->keepLoaded(QStringLiteral("FrmQTip"), shown ? nullptr : tip.release());
    }
    // No reminder is given for a database on a network path. Otherwise it appears when no backup
    // folder is set or automatic backup is off.
    if (!platform::isNetworkPath(ModBase::DBFile) && (ModBase::BackupPath.isEmpty() || !ModBase::AutoBackup))
        platform::msgBox(QStringLiteral("为了数据库的安全，必须设置好自动备份数据库的目录\n\n菜单-系统工具-选项，在选项窗口中完成设置"));
    // This runs command 8, opening the outbound window, right after login, but only when the
    // user's rights left its menu item enabled.
    if (ModBase::AutoOut && main && main->mnuRWRegOut->isEnabled())
        main->DoIt(8);
}

void FrmLogin::showEvent(QShowEvent *event)
{
    // Each time the dialog is shown, its frame is centred on the available area of the screen it
    // is on.
    if (const QScreen *where = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(where->availableGeometry().center());
        move(frame.topLeft());
    }
    QDialog::showEvent(event);
}

void FrmLogin::done(int result)
{
    // m_unloaded lets this run only once, even if done is called again for the same dialog.
    if (!m_unloaded) {
        m_unloaded = true;
        ModBase::SetStatus(QString());
        ModBase::ApplyLoginState();
    }
    QDialog::done(result);
}
