#include "EveryWindowFixture.h"
#include "TypingKeeper.h"

#include "registers/FrmSetDepartment.h"
#include "registers/FrmSetGDX.h"
#include "shell/FrmOptions.h"
#include "shell/ModINI.h"
#include "widgets/FlexGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

// A figure typed in a field right after a box that a button raised (a save's question
// answered either way, the message of a setting stored) or after a tab page shown replaces
// the field's text, and that figure is what is stored. Every box is really shown and closed
// by the keys that follow it.
namespace {

using Boxes = TypingKeeper::Boxes;

QString alt(char letter)
{
    return TypingKeeper::accessKey(letter);
}

// The focus is in the field (a line edit, a combo box) with its whole text, which is not
// empty, selected.
::testing::AssertionResult reachedSelected(QWidget *field)
{
    auto *combo = qobject_cast<QComboBox *>(field);
    const QLineEdit *edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit *>(field);
    if (!focusIn(field))
        return ::testing::AssertionFailure() << "the focus is not in " << field->objectName().toStdString();
    if (edit->text().isEmpty() || edit->selectedText() != edit->text())
        return ::testing::AssertionFailure() << "\"" << edit->text().toStdString() << "\" with \""
                                             << edit->selectedText().toStdString() << "\" selected";
    return ::testing::AssertionSuccess();
}

void activate(QWidget *window)
{
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

class FieldAfterASaveTest : public EveryWindowFixture {
protected:
    QStringList highLimits()
    {
        QStringList limits;
        for (const dao::Row &r : db().select(QStringLiteral("SELECT 库存高限 FROM shijijibenxinxi")).rows)
            limits << r.text(0);
        return limits;
    }
    QString setting(const char16_t *section, const char16_t *key)
    {
        return ModINI::GetINI(QString::fromUtf16(section), QString::fromUtf16(key), ModBase::IniFile);
    }
};

// 设高低限: low 2, high 3, Alt+S, the question answered 取消 (Esc, or Enter on its default
// button): the high limit typed next replaces the 3, and 确定 stores it on every reagent.
TEST_F(FieldAfterASaveTest, TheHighLimitTypedAfterTheQuestionIsStoredOnEveryReagent)
{
    QWidget *catalogue = open(19, "FrmSetProduct");
    ASSERT_NE(catalogue, nullptr);
    const auto *load = catalogue->findChild<QTimer *>(QStringLiteral("TLoad"));
    ASSERT_TRUE(QTest::qWaitFor([load] { return !load || !load->isActive(); }));
    const struct {
        const char *cancel;
        const char *high;
    } cases[] = {{"\x1b", "5"}, {"\n", "7"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.high);
        dialogs.expectDialog(QStringLiteral("FrmSetGDX"), [&](QDialog *d) {
            auto *gdx = static_cast<FrmSetGDX *>(d);
            activate(gdx);
            QLineEdit *high = gdx->CmbField[1]->lineEdit();
            {
                TypingKeeper keeper(Boxes::Shown);
                gdx->CmbField[0]->setFocus(Qt::TabFocusReason);
                keeper.type(QStringLiteral("2\t3") + alt('s') + QLatin1String(c.cancel));
                EXPECT_EQ(keeper.texts(), QStringList{QStringLiteral("即将设置所有试剂的库存低限为：2，库存高限为：3\n\n确定？")});
                EXPECT_TRUE(gdx->isVisible());
                EXPECT_TRUE(reachedSelected(gdx->CmbField[1]));
                keeper.type(QLatin1String(c.high));
                EXPECT_EQ(high->text(), QLatin1String(c.high));
            }
            dialogs.expectExact(QStringLiteral("即将设置所有试剂的库存低限为：2，库存高限为：%1\n\n确定？").arg(QLatin1String(c.high)),
                                platform::Answer::Ok);
            QTest::keyClick(high, Qt::Key_S, Qt::AltModifier);
            EXPECT_TRUE(QTest::qWaitFor([d] { return !d->isVisible(); }));
            return d->result();
        });
        catalogue->findChild<QPushButton *>(QStringLiteral("CmdSet_5"))->click();
        EXPECT_TRUE(dialogs.done());
        const QStringList stored = highLimits();
        ASSERT_FALSE(stored.isEmpty());
        EXPECT_EQ(stored, QStringList(stored.size(), QLatin1String(c.high)));
    }
}

// 选项: the days set by Alt+S and the message closed by Enter, Esc or Space: the days typed
// next replace the old and are written; then the mark-up tab entered by a click on it: the
// rate typed replaces the 0 shown, its message and the settings file say so.
TEST_F(FieldAfterASaveTest, TheOptionTypedAfterItsMessageOrATabIsWritten)
{
    FrmOptions options;
    activate(&options);
    QTabBar *tabs = options.tbsOptions;
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    QLineEdit *days = options.TxtSHX[0];
    QTest::mouseClick(days, Qt::LeftButton, {}, QPoint(days->width() - 4, days->height() / 2));
    for (const char *close : {"\n", "\x1b", " "}) {
        SCOPED_TRACE(::testing::Message() << "the message closed by key " << int(*close));
        TypingKeeper keeper(Boxes::Shown);
        days->selectAll();
        keeper.type(QStringLiteral("12") + alt('s') + QLatin1String(close));
        EXPECT_EQ(keeper.texts(), QStringList{QStringLiteral("已设置 12 天后即将失效的试剂用蓝色提示")});
        EXPECT_EQ(setting(u"失效间隔的天数", u"间隔"), QStringLiteral("12"));
        ASSERT_TRUE(reachedSelected(days));
        keeper.type(QStringLiteral("7") + alt('s'));
        EXPECT_EQ(keeper.texts().value(1), QStringLiteral("已设置 7 天后即将失效的试剂用蓝色提示"));
        EXPECT_EQ(setting(u"失效间隔的天数", u"间隔"), QStringLiteral("7"));
    }

    TypingKeeper keeper(Boxes::Shown);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(4).center());
    QLineEdit *rate = options.TxtSHX[1];
    ASSERT_TRUE(reachedSelected(rate));
    EXPECT_EQ(rate->text(), QStringLiteral("0"));
    keeper.type(QStringLiteral("12"));
    QTest::mouseClick(options.CmdJia, Qt::LeftButton);
    keeper.settle();
    EXPECT_EQ(keeper.texts(), QStringList{QStringLiteral("已设置加成率为: 12%")});
    EXPECT_EQ(setting(u"出库加成率", u"加成"), QStringLiteral("1.12"));
}

// A register's delete question answered 否 gives the name back selected: the name typed
// replaces it and is saved.
TEST_F(FieldAfterASaveTest, TheNameTypedAfterTheDeleteQuestionIsSaved)
{
    store.department(QStringLiteral("生化室"));
    FrmSetDepartment w;
    activate(&w);
    QComboBox *name = w.findChild<QComboBox *>(QStringLiteral("CmbField_1"));
    ASSERT_NE(name, nullptr);
    auto *grid = w.findChild<FlexGrid *>(QStringLiteral("GridShow"));
    ASSERT_NE(grid, nullptr);
    int row = 1;
    while (row < grid->Rows() && grid->TextMatrix(row, 2) != QStringLiteral("生化室"))
        ++row;
    ASSERT_LT(row, grid->Rows());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(row - 1, 2)).center());
    ASSERT_EQ(name->currentText(), QStringLiteral("生化室"));

    TypingKeeper keeper(Boxes::Shown);
    QLineEdit *edit = name->lineEdit();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
    ASSERT_FALSE(edit->hasSelectedText());
    keeper.type(alt('d') + QStringLiteral("n"));
    EXPECT_EQ(keeper.texts(), QStringList{QStringLiteral("确实要删除一个记录？")});
    ASSERT_TRUE(reachedSelected(name));
    keeper.type(QStringLiteral("ICU") + alt('s'));
    EXPECT_EQ(keeper.texts().size(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM renlingbumen WHERE 认领部门='ICU'")).toInt(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM renlingbumen WHERE 认领部门='生化室'")).toInt(), 0);
}

} // namespace
