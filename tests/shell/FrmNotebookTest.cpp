/*
 * Drives the notebook dialog with real clicks and keystrokes against a store fixture, then checks
 * the jishiben table and the grid after each step. The fixture helpers add rows directly, fill the
 * title combo and the content box, click a grid row and read the titles back. The tests cover
 * saving, editing and deleting a note, the three refusals, and the recent-list filter. Each
 * ScriptedDialogs object answers the message boxes in the order the test sets out.
 */
#include "ScriptedDialogs.h"
#include "StoreFixture.h"
#include "shell/FrmNotebook.h"
#include "shell/ModBase.h"
#include "widgets/FlexGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace ModBase;
using platform::Answer;

namespace {

class FrmNotebookTest : public StoreFixture {
protected:
    // Inserts straight into the table with user ID 0, without going through the dialog, so a test
    // can place notes on chosen dates.
    void addNote(const QString &title, const QDate &date)
    {
        db().exec(QStringLiteral("INSERT INTO jishiben (日期, 标题, 内容, 用户ID) VALUES (?, ?, ?, 0)"),
                  {date, title, QStringLiteral("内容")});
    }
    // The content box is cleared with select-all and Backspace before typing, so the new text
    // replaces the old rather than being added to it.
    static void write(FrmNotebook &dlg, const QString &title, const QString &text)
    {
        typeInto(dlg.CmbField[0], title);
        dlg.TxtCNT->selectAll();
        QTest::keyClick(dlg.TxtCNT, Qt::Key_Backspace);
        typeInto(dlg.TxtCNT, text);
    }
    // Rows are counted from 1, as TextMatrix counts them, while the model index is one lower; the
    // click lands on the centre of column 2, the column titles() reads.
    static void clickRow(FrmNotebook &dlg, int row)
    {
        FlexGrid *g = dlg.GridShow;
        const QRect cell = g->visualRect(g->model()->index(row - 1, 2));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Reads column 2 of grid rows 1 to Rows()-1; an empty grid gives an empty list.
    static QStringList titles(FrmNotebook &dlg)
    {
        QStringList t;
        for (int r = 1; r < dlg.GridShow->Rows(); ++r)
            t.append(dlg.GridShow->TextMatrix(r, 2));
        return t;
    }
    // Ordered by 记事本ID so that rows[0] is the earliest inserted note.
    dao::Result notes() { return db().select(QStringLiteral("SELECT 日期, 标题, 内容, 用户ID FROM jishiben ORDER BY 记事本ID")); }
};

} // namespace

TEST_F(FrmNotebookTest, AddEditAndDeleteANote)
{
    ScriptedDialogs dialogs;
    FrmNotebook dlg;
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    // Typing goes to the focused widget, so the test waits until the title combo holds the focus.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == dlg.CmbField[0]; })); // typing starts the title
    // The title is expected back trimmed of its spaces, while the content keeps its leading
    // spaces.
    write(dlg, QStringLiteral("  订货 "), QStringLiteral("  周五前订试剂"));
    QTest::mouseClick(dlg.CmdSet[1], Qt::LeftButton);
    ASSERT_EQ(notes().size(), 1u);
    EXPECT_EQ(notes().rows[0].text(1), QStringLiteral("订货"));
    EXPECT_EQ(notes().rows[0].text(2), QStringLiteral("  周五前订试剂"));
    EXPECT_EQ(notes().rows[0].text(0), QStringLiteral("2026-01-15"));
    EXPECT_EQ(notes().rows[0][3].toInt(), UserID);
    EXPECT_EQ(titles(dlg), QStringList{QStringLiteral("订货")});
    // After a save the dialog stays in, or returns to, add mode.
    EXPECT_EQ(dlg.FamSet->title(), QStringLiteral("添加模式"));

    // An old note of another user, edited: it takes today's date and the editor.
    db().exec(QStringLiteral("UPDATE jishiben SET 日期 = '2020-01-01', 用户ID = 0"));
    QTest::mouseClick(dlg.CmdSet[0], Qt::LeftButton);
    // Picking a row switches to edit mode, loads the title and enables the third button, which
    // deletes.
    clickRow(dlg, 1);
    EXPECT_EQ(dlg.FamSet->title(), QStringLiteral("修改模式"));
    EXPECT_EQ(dlg.CmbField[0]->currentText(), QStringLiteral("订货"));
    EXPECT_TRUE(dlg.CmdSet[2]->isEnabled());
    write(dlg, QStringLiteral("订货"), QStringLiteral("已订"));
    QTest::mouseClick(dlg.CmdSet[1], Qt::LeftButton);
    ASSERT_EQ(notes().size(), 1u);
    EXPECT_EQ(notes().rows[0].text(2), QStringLiteral("已订"));
    EXPECT_EQ(notes().rows[0].text(0), QStringLiteral("2026-01-15"));
    EXPECT_EQ(notes().rows[0][3].toInt(), UserID);

    // Changing the title takes Delete away; a row just taken may be deleted.
    clickRow(dlg, 1);
    // One typed character in the title disables Delete; picking the row again enables it.
    typeInto(dlg.CmbField[0]->lineEdit(), QStringLiteral("x"));
    EXPECT_FALSE(dlg.CmdSet[2]->isEnabled());
    clickRow(dlg, 1);
    // Answering No leaves the row in place; only the Yes answer deletes it and empties the grid.
    dialogs.expectExact(QStringLiteral("确实要删除一个记录？"), Answer::No);
    QTest::mouseClick(dlg.CmdSet[2], Qt::LeftButton);
    EXPECT_EQ(notes().size(), 1u);
    dialogs.expectExact(QStringLiteral("确实要删除一个记录？"), Answer::Yes);
    QTest::mouseClick(dlg.CmdSet[2], Qt::LeftButton);
    EXPECT_EQ(notes().size(), 0u);
    EXPECT_TRUE(titles(dlg).isEmpty());
}

TEST_F(FrmNotebookTest, RefusesBlankFieldsAndSavingWithoutALogin)
{
    struct Case {
        const char16_t *title;
        const char16_t *text;
        bool loggedIn;
        const char16_t *message;
    };
    // A title or content of spaces only counts as blank; each case expects its own message and no
    // saved row.
    const Case cases[] = {
        {u"   ", u"内容", true, u"标题不能为空"},
        {u"标题", u"  ", true, u"内容不能为空"},
        {u"标题", u"内容", false, u"请先登陆，再保存记事。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.message).toStdString());
        LoginOK = c.loggedIn;
        // A new script for each case, so each case expects exactly one message.
        ScriptedDialogs dialogs;
        dialogs.expectExact(QString::fromUtf16(c.message));
        FrmNotebook dlg;
        dlg.show();
        write(dlg, QString::fromUtf16(c.title), QString::fromUtf16(c.text));
        QTest::mouseClick(dlg.CmdSet[1], Qt::LeftButton);
        EXPECT_EQ(notes().size(), 0u);
    }
}

TEST_F(FrmNotebookTest, RecentListShowsTheLastNinetyDaysOnly)
{
    addNote(QStringLiteral("90天前"), SysDate.addDays(-90));
    addNote(QStringLiteral("89天前"), SysDate.addDays(-89));
    addNote(QStringLiteral("今天"), SysDate);
    ScriptedDialogs dialogs;
    FrmNotebook dlg;
    dlg.show();
    EXPECT_EQ(titles(dlg), (QStringList{QStringLiteral("90天前"), QStringLiteral("89天前"), QStringLiteral("今天")}));
    // Opt[1] drops the note dated exactly 90 days back but keeps the one 89 days back, so the
    // cut-off excludes day 90.
    QTest::mouseClick(dlg.Opt[1], Qt::LeftButton);
    EXPECT_EQ(titles(dlg), (QStringList{QStringLiteral("89天前"), QStringLiteral("今天")}));
    QTest::mouseClick(dlg.Opt[0], Qt::LeftButton);
    EXPECT_EQ(titles(dlg).size(), 3);
}
