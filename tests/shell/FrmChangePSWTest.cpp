/*
 * Drives the password-change dialog through its three boxes and its button, then checks the
 * dialog's visibility, which boxes were emptied, the stored password and the shared UserPSW. The
 * first three tests cover a mismatched confirmation, a wrong old password and a trimmed success.
 * The last test checks that the password boxes in the login, change and check dialogs all echo
 * stars.
 */
#include "ScriptedDialogs.h"
#include "StoreFixture.h"
#include "shell/FrmChangePSW.h"
#include "shell/FrmCheckPSW.h"
#include "shell/FrmLogin.h"
#include "shell/ModBase.h"
#include "shell/ModData.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace ModBase;

namespace {

class FrmChangePSWTest : public StoreFixture {
protected:
    // Reads the password column back for the logged-in UserID, so a test sees what the dialog
    // wrote to the store and not only what it keeps in memory.
    QString stored() { return db().scalar(QStringLiteral("SELECT 密码 FROM yonghu WHERE 用户ID = ?"), {UserID}).toString(); }

    // Fills the old, new and confirmation boxes in that order and only then clicks, because the
    // click is what runs every check.
    static void type(FrmChangePSW &dlg, const QString &old, const QString &fresh, const QString &again)
    {
        typeInto(dlg.TxtFileld[0], old);
        typeInto(dlg.TxtFileld[1], fresh);
        typeInto(dlg.TxtFileld[2], again);
        QTest::mouseClick(dlg.CmdCHPW, Qt::LeftButton);
    }
};

} // namespace

TEST_F(FrmChangePSWTest, MismatchClearsTheNewPasswordsAndStaysOpen)
{
    ScriptedDialogs dialogs;
    dialogs.expectExact(QStringLiteral("密码确认错误！请重新输入新密码"));
    FrmChangePSW dlg;
    dlg.show();
    // "abc" and "abd" differ, so only the two new-password boxes are emptied and the old password
    // stays for the retry.
    type(dlg, QStringLiteral("526"), QStringLiteral("abc"), QStringLiteral("abd"));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.TxtFileld[1]->text().isEmpty() && dlg.TxtFileld[2]->text().isEmpty());
    EXPECT_EQ(dlg.TxtFileld[0]->text(), QStringLiteral("526"));
    EXPECT_EQ(stored(), QStringLiteral("526"));
}

TEST_F(FrmChangePSWTest, WrongOldPasswordChangesNothingAndCloses)
{
    ScriptedDialogs dialogs;
    dialogs.expectExact(QStringLiteral("旧密码不符！"));
    FrmChangePSW dlg;
    dlg.show();
    // "52" is a prefix of the stored "526", so a partial match must still be refused.
    type(dlg, QStringLiteral("52"), QStringLiteral("new"), QStringLiteral("new"));
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(stored(), QStringLiteral("526"));
    EXPECT_EQ(UserPSW, QStringLiteral("526"));
}

TEST_F(FrmChangePSWTest, SuccessStoresTheTrimmedPasswordAndThePromptAcceptsIt)
{
    {
        ScriptedDialogs dialogs;
        dialogs.expectExact(QStringLiteral("密码更改成功！"));
        FrmChangePSW dlg;
        dlg.show();
        // Blanks around the typed passwords are trimmed before they are compared. So " 526 "
        // matches the stored password, and " 新密码 " matches the confirmation typed without blanks.
        type(dlg, QStringLiteral(" 526 "), QStringLiteral(" 新密码 "), QStringLiteral("新密码"));
        EXPECT_FALSE(dlg.isVisible());
    }
    EXPECT_EQ(stored(), QStringLiteral("新密码"));
    EXPECT_EQ(UserPSW, QStringLiteral("新密码"));

    ScriptedDialogs dialogs;
    // The check prompt is answered with the new password, so CheckPSW passes only if the change
    // took effect in memory.
    dialogs.expectDialog(QStringLiteral("FrmCheckPSW"), [](QDialog *d) {
        typeInto(d->findChild<QLineEdit *>(QStringLiteral("TxtFileld")), QStringLiteral("新密码"));
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("CmdCHPW")), Qt::LeftButton);
        return d->result();
    });
    EXPECT_TRUE(ModData::CheckPSW());
}

TEST_F(FrmChangePSWTest, EveryPasswordBoxShowsAStarForEachKeyAsTheLoginDoes)
{
    FrmLogin login;
    FrmChangePSW change;
    FrmCheckPSW check;
    const std::pair<const char *, QLineEdit *> boxes[] = {
        {"登陆", login.txtPassWord},     {"旧 密 码", change.TxtFileld[0]}, {"新 密 码", change.TxtFileld[1]},
        {"确认密码", change.TxtFileld[2]}, {"密码验证", check.TxtFileld},
    };
    for (const auto &[name, box] : boxes) {
        SCOPED_TRACE(name);
        box->window()->show();
        QApplication::setActiveWindow(box->window());
        QTest::mouseClick(box, Qt::LeftButton);
        // "Ab 1" mixes case and includes a blank, and the display must still show exactly one star
        // for each key.
        QTest::keyClicks(box, QStringLiteral("Ab 1"));
        EXPECT_EQ(box->text(), QStringLiteral("Ab 1"));
        EXPECT_EQ(box->displayText(), QStringLiteral("****"));
        box->window()->hide();
    }
}
