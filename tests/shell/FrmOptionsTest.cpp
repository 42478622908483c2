/*
 * Drives the options dialog and checks both the INI file and the ModBase globals after each
 * action. SetUp resets the globals and points IniFile and DBPath into a temporary folder, so each
 * test starts with no keys written. The click helper first brings forward the tab that holds a
 * control, so the click reaches a visible widget. The tests cover writes on a single click,
 * parsing and rounding of the two number boxes, refusals that send the focus back to the box, the
 * defaults, the backup folder checks and Ctrl+Tab.
 */
#include "ScriptedDialogs.h"
#include "TypingKeeper.h"
#include "TempFolder.h"
#include "shell/FrmOptions.h"
#include "shell/ModBase.h"
#include "shell/ModINI.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStorageInfo>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace ModBase;

namespace {

class FrmOptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ResetState comes first; SXDays 30 and OutRate 1.0 are then set as known values, which
        // the refusal tests expect to find unchanged.
        ResetState();
        IniFile = dir.file(QStringLiteral("Vialdesk.ini"));
        DBPath = dir.file(QStringLiteral("Data"));
        QDir().mkpath(DBPath);
        SXDays = 30;
        OutRate = 1.0f;
    }

    // Gives an empty string for a key never written, which the refusal tests rely on.
    QString key(const QString &section, const QString &name) const { return ModINI::GetINI(section, name, IniFile); }

    // Shows the panel that holds the control, then clicks it as the user does.
    static void click(FrmOptions &dlg, QWidget *control)
    {
        // If no panel holds the control, the current tab is left as it is.
        for (int i = 0; i < int(dlg.picOptions.size()); ++i)
            if (dlg.picOptions[i]->isAncestorOf(control))
                dlg.tbsOptions->setCurrentIndex(i);
        // The click falls 6 pixels in from the left edge at half height, a point inside the left
        // part of a check box or radio button.
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(6, control->height() / 2));
    }

    static void typeInto(FrmOptions &dlg, int box, const QString &text)
    {
        QLineEdit *edit = dlg.TxtSHX[box];
        // The window is made active so that the click gives the box keyboard focus; select-all and
        // Backspace then clear the box, so the typed text replaces its contents.
        QApplication::setActiveWindow(&dlg);
        click(dlg, edit);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    // Holds the INI file and the Data folder for the test's lifetime.
    TempFolder dir;
};

} // namespace

TEST_F(FrmOptionsTest, EachControlWritesItsKeyAtOnce)
{
    struct Case {
        const char *control;
        const char16_t *section;
        const char16_t *key;
        const char16_t *written;
        std::function<bool()> global;
    };
    // Controls are found by object name; each case gives the INI key and value a single click must
    // write and a check on the matching global.
    const Case cases[] = {
        {"CheBak", u"自动备份数据库", u"自动备份", u"True", [] { return AutoBackup; }},
        {"CheCKPSW", u"数据维护", u"密码保护", u"True", [] { return PSWProtect; }},
        {"CheIntoRegOut", u"自动打开试剂出库窗口", u"自动进入出库窗口", u"True", [] { return AutoOut; }},
        {"ChePrice", u"出库价确认", u"不需要", u"True", [] { return NoPriceCheck; }},
        {"CheTipSHX", u"失效库存试剂提醒", u"立即提醒", u"True", [] { return TipNow; }},
        {"OptCK_1", u"首选出库方式", u"出库方式", u"1", [] { return OutMode == 1; }},
        {"OptRQ_3", u"查询默认日期", u"日期", u"3", [] { return QueryDate == 3; }},
        {"OptRQ_5", u"查询默认日期", u"日期", u"5", [] { return QueryDate == 5; }},
    };
    ScriptedDialogs dialogs;
    FrmOptions dlg;
    dlg.show();
    // One dialog serves every case, so the check boxes stay ticked, and the click after the loop
    // unticks CheBak.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control);
        auto *control = dlg.findChild<QWidget *>(QString::fromLatin1(c.control));
        ASSERT_NE(control, nullptr);
        click(dlg, control);
        EXPECT_EQ(key(QString::fromUtf16(c.section), QString::fromUtf16(c.key)), QString::fromUtf16(c.written));
        EXPECT_TRUE(c.global());
    }
    // Clearing a box writes False the same moment.
    click(dlg, dlg.CheBak);
    EXPECT_EQ(key(QStringLiteral("自动备份数据库"), QStringLiteral("自动备份")), QStringLiteral("False"));
    EXPECT_FALSE(AutoBackup);
}

TEST_F(FrmOptionsTest, DaysRoundHalfToEvenAndMarkUpIsStoredAsFactor)
{
    struct Case {
        int box;
        const char *typed;
        const char16_t *section;
        const char16_t *key;
        const char16_t *written;
        const char16_t *message;
    };
    // Halves round to even: 30.5 is stored as 30 and 31.5 as 32, while the message repeats the
    // figure as typed; a markup of 15 is stored as the factor 1.15 and 0 as 1.
    const Case cases[] = {
        {0, "30.5", u"失效间隔的天数", u"间隔", u"30", u"已设置 30.5 天后即将失效的试剂用蓝色提示"},
        {0, "31.5", u"失效间隔的天数", u"间隔", u"32", u"已设置 31.5 天后即将失效的试剂用蓝色提示"},
        {0, "0", u"失效间隔的天数", u"间隔", u"0", u"已设置 0 天后即将失效的试剂用蓝色提示"},
        {1, "15", u"出库加成率", u"加成", u"1.15", u"已设置加成率为: 15%"},
        {1, "0", u"出库加成率", u"加成", u"1", u"已设置加成率为: 0%"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        ScriptedDialogs dialogs;
        dialogs.expectExact(QString::fromUtf16(c.message));
        FrmOptions dlg;
        dlg.show();
        typeInto(dlg, c.box, QString::fromLatin1(c.typed));
        click(dlg, c.box == 0 ? dlg.CmdSet : dlg.CmdJia);
        EXPECT_EQ(key(QString::fromUtf16(c.section), QString::fromUtf16(c.key)), QString::fromUtf16(c.written));
    }
    // The globals hold the last accepted values, a 0% markup and 0 days.
    EXPECT_FLOAT_EQ(OutRate, 1.0f);
    EXPECT_EQ(SXDays, 0);

    // The box shows (OutRate-1)*100 rounded: 1.05f is slightly below 1.05 as a float, so the
    // product is about 4.99999, and truncation would show 4 instead of 5.
    OutRate = 1.15f;
    EXPECT_EQ(FrmOptions().TxtSHX[1]->text(), QStringLiteral("15"));
    OutRate = 1.05f;
    EXPECT_EQ(FrmOptions().TxtSHX[1]->text(), QStringLiteral("5"));
}

TEST_F(FrmOptionsTest, NumberBoxesRefuseWhatTheSettingCannotHold)
{
    struct Case {
        int box;
        const char *typed;
        const char16_t *message;
    };
    // Letters and an empty box give the first message; negatives and figures too large for the
    // setting give the second, since 3000000000 exceeds the 32-bit int maximum of 2147483647 and
    // 1e41 exceeds the float maximum of about 3.4e38.
    const Case cases[] = {
        {0, "abc", u"必须填入阿拉伯数字！"},
        {1, "", u"必须填入阿拉伯数字！"},
        {0, "-1", u"请正确填写！数字必须大于零！"},
        {1, "-0.5", u"请正确填写！数字必须大于零！"},
        {0, "3000000000", u"请正确填写！数字必须大于零！"},
        {1, "1e41", u"请正确填写！数字必须大于零！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        ScriptedDialogs dialogs;
        dialogs.expectExact(QString::fromUtf16(c.message));
        FrmOptions dlg;
        dlg.show();
        typeInto(dlg, c.box, QString::fromLatin1(c.typed));
        click(dlg, c.box == 0 ? dlg.CmdSet : dlg.CmdJia);
        // After a refusal the box holds the focus with all its text selected, so the next typing
        // replaces it; no key is written and the globals keep their SetUp values.
        EXPECT_EQ(QApplication::focusWidget(), dlg.TxtSHX[c.box]);
        EXPECT_EQ(dlg.TxtSHX[c.box]->selectedText(), dlg.TxtSHX[c.box]->text()); // retyped, not added to
        EXPECT_TRUE(key(QStringLiteral("失效间隔的天数"), QStringLiteral("间隔")).isEmpty());
        EXPECT_TRUE(key(QStringLiteral("出库加成率"), QStringLiteral("加成")).isEmpty());
    }
    EXPECT_EQ(SXDays, 30);
    EXPECT_FLOAT_EQ(OutRate, 1.0f);
}

TEST_F(FrmOptionsTest, LeavingABadNumberBoxKeepsTheFocusThere)
{
    ScriptedDialogs dialogs;
    FrmOptions dlg;
    dlg.show();
    typeInto(dlg, 0, QStringLiteral("x"));
    dialogs.expectExact(QStringLiteral("必须填入阿拉伯数字！"));
    // Leaving the box with Tab runs the check; the wait allows the message to come after the focus
    // change.
    QTest::keyClick(dlg.TxtSHX[0], Qt::Key_Tab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.done(); }));
    EXPECT_EQ(QApplication::focusWidget(), dlg.TxtSHX[0]);
    EXPECT_EQ(dlg.TxtSHX[0]->selectedText(), QStringLiteral("x"));
}

TEST_F(FrmOptionsTest, ABadFigureIsRefusedOnceWhicheverWayTheKeeperLeavesIt)
{
    enum Route { Click, SlowClick, AccessKey, Tab, Enter };
    struct Case {
        const char *name;
        int box;
        Route route;
    };
    const Case cases[] = {
        {"click on its set button", 0, Click},  {"click on its set button", 1, Click},
        {"slow click", 0, SlowClick},           {"access key", 0, AccessKey},
        {"Tab", 0, Tab},                        {"Enter", 1, Enter},
    };
    for (const Case &c : cases) {
        // Each way of leaving the box must produce exactly one message, not one from losing focus
        // and a second from the set button.
        SCOPED_TRACE(std::string(c.name) + " from box " + std::to_string(c.box));
        FrmOptions dlg;
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        // The window must be active so that focus changes happen as they do in use.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        typeInto(dlg, c.box, QStringLiteral("1x"));
        QLineEdit *box = dlg.TxtSHX[c.box];
        QPushButton *set = c.box == 0 ? dlg.CmdSet : dlg.CmdJia;
        // Created after the typing, it collects the text of each message box shown from here on.
        TypingKeeper boxes(TypingKeeper::Boxes::Shown);
        switch (c.route) {
        case Click: QTest::mouseClick(set, Qt::LeftButton); break;
        case SlowClick:
            QTest::mousePress(set, Qt::LeftButton);
            QTest::qWait(30);
            QTest::mouseRelease(set, Qt::LeftButton);
            break;
        // Alt+S is tried only with box 0.
        case AccessKey: QTest::keyClick(box, Qt::Key_S, Qt::AltModifier); break;
        case Tab: QTest::keyClick(box, Qt::Key_Tab); break;
        case Enter: QTest::keyClick(box, Qt::Key_Return); break;
        }
        // An access key presses its button a moment later; then any check still waiting for
        // the focus to settle.
        EXPECT_TRUE(QTest::qWaitFor([&boxes] { return !boxes.texts().isEmpty(); }));
        // Lets any check still queued run, so that a second message would be counted.
        QApplication::processEvents();
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("必须填入阿拉伯数字！")}) << boxes.texts().join(u'\n').toStdString();
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(box->selectedText(), QStringLiteral("1x"));
        EXPECT_TRUE(key(QStringLiteral("失效间隔的天数"), QStringLiteral("间隔")).isEmpty());
        EXPECT_TRUE(key(QStringLiteral("出库加成率"), QStringLiteral("加成")).isEmpty());
    }
    // 关闭 closes the dialog: no check of a box left behind.
    FrmOptions dlg;
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    typeInto(dlg, 0, QStringLiteral("1x"));
    TypingKeeper boxes(TypingKeeper::Boxes::Shown);
    // Clicking CmdOK hides the dialog without checking the bad figure, so no message is shown.
    QTest::mouseClick(dlg.CmdOK, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(FrmOptionsTest, StoredOptionsOutOfRangeSelectNothing)
{
    // Values outside the range of the radio buttons leave every button in both groups unchecked.
    QueryDate = 9;
    OutMode = -1;
    FrmOptions dlg;
    for (QRadioButton *o : dlg.OptRQ)
        EXPECT_FALSE(o->isChecked());
    for (QRadioButton *o : dlg.OptCK)
        EXPECT_FALSE(o->isChecked());
}

TEST_F(FrmOptionsTest, DefaultsWriteEveryKey)
{
    // Non-default values are set first, so each key and global has to change; resetting the two
    // number boxes shows two messages, one for the days and one for the rate.
    AutoOut = true;
    QueryDate = 4;
    OutMode = 1;
    OutRate = 1.3f;
    ScriptedDialogs dialogs;
    dialogs.expectExact(QStringLiteral("已设置 30 天后即将失效的试剂用蓝色提示"))
        .expectExact(QStringLiteral("已设置加成率为: 0%"));
    FrmOptions dlg;
    dlg.show();
    click(dlg, dlg.CmdDefault);

    const struct {
        const char16_t *section;
        const char16_t *key;
        QString value;
    } expected[] = {
        {u"失效间隔的天数", u"间隔", QStringLiteral("30")},
        {u"自动打开试剂出库窗口", u"自动进入出库窗口", QStringLiteral("False")},
        {u"数据维护", u"密码保护", QStringLiteral("True")},
        {u"出库价确认", u"不需要", QStringLiteral("True")},
        {u"首选出库方式", u"出库方式", QStringLiteral("0")},
        {u"查询默认日期", u"日期", QStringLiteral("0")},
        {u"失效库存试剂提醒", u"立即提醒", QStringLiteral("True")},
        {u"出库加成率", u"加成", QStringLiteral("1")},
        {u"自动备份数据库", u"自动备份", QStringLiteral("True")},
        {u"自动备份数据库", u"备份目录", dir.path() + QStringLiteral("/备份数据库")},
    };
    for (const auto &e : expected)
        EXPECT_EQ(key(QString::fromUtf16(e.section), QString::fromUtf16(e.key)), e.value)
            << QString::fromUtf16(e.key).toStdString();
    EXPECT_FALSE(AutoOut);
    EXPECT_TRUE(PSWProtect && NoPriceCheck && TipNow && AutoBackup);
    EXPECT_EQ(OutMode, 0);
    EXPECT_EQ(QueryDate, 0);
    EXPECT_EQ(SXDays, 30);
    EXPECT_FLOAT_EQ(OutRate, 1.0f);
    EXPECT_EQ(dlg.TxtDir->text(), BackupPath);
    EXPECT_TRUE(dlg.OptCK[0]->isChecked() && dlg.OptRQ[0]->isChecked());
}

TEST_F(FrmOptionsTest, BackupFolderRefusesTheDatabaseFolderAndTheFileSystemRoot)
{
    const QString good = dir.file(QStringLiteral("备份"));
    QDir().mkpath(good);
    QDir().mkpath(DBPath + QStringLiteral("/旧"));
    const QString refusal = QStringLiteral("基于数据安全的考虑，不得选择系统盘下的目录作为自动备份数据库的目录，请重新设置。 ");
    ScriptedDialogs dialogs;
    // The three loop clicks use the first three folder answers: the database folder is refused
    // with its own conflict message, and both the drive root and a subfolder of the database
    // folder get the same refusal, so neither the key nor BackupPath is set.
    dialogs.expectFolder(DBPath + u'/')
        .expectExact(QStringLiteral("冲突！不能选择系统数据库的目录，请选择其它目录"))
        .expectFolder(QStorageInfo(dir.path()).rootPath())
        .expectExact(refusal)
        .expectFolder(DBPath + QStringLiteral("/旧"))
        .expectExact(refusal)
        .expectFolder(QString())
        .expectFolder(good);
    FrmOptions dlg;
    dlg.show();
    for (int attempt = 0; attempt < 3; ++attempt) {
        click(dlg, dlg.CmdGetDir);
        EXPECT_TRUE(key(QStringLiteral("自动备份数据库"), QStringLiteral("备份目录")).isEmpty());
        EXPECT_TRUE(BackupPath.isEmpty());
    }
    click(dlg, dlg.CmdGetDir);
    EXPECT_EQ(key(QStringLiteral("自动备份数据库"), QStringLiteral("备份目录")), good);
    EXPECT_EQ(BackupPath, good);
    EXPECT_EQ(dlg.TxtDir->text(), good);
}

TEST_F(FrmOptionsTest, CtrlTabCyclesThroughTheTabs)
{
    FrmOptions dlg;
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    // Ctrl+Tab moves through five tabs and wraps from 4 back to 0.
    for (int expected : {1, 2, 3, 4, 0}) {
        QTest::keyClick(&dlg, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(dlg.tbsOptions->currentIndex(), expected);
    }
}
