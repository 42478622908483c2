#include "DateMessages.h"
#include "EveryWindowFixture.h"
#include "TypingKeeper.h"

#include "registers/FrmSetDepartment.h"
#include "widgets/DatePicker.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

// Every box here is really shown: it takes the focus on its way and gives it back as it
// closes, and the keys that follow the box are pressed on it, then on the window.
namespace {

using Boxes = TypingKeeper::Boxes;

class FieldAfterABoxTest : public EveryWindowFixture {
protected:
    void SetUp() override
    {
        EveryWindowFixture::SetUp();
        store.department(QStringLiteral("生化室"));
        // The issue and scrap windows propose 检验科 and 张三 from their latest lines.
        issueFrom(counterLot, 1);
        issueFrom(counterLot, 1, 20260115002, 3);
    }

    qint64 rows(const QString &table)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
    }
    QStringList latestClaim()
    {
        const dao::Result r = db().select(QStringLiteral("SELECT 认领部门, 认领人 FROM shijibiandongdengji "
                                                         "WHERE 登记ID=(SELECT MAX(登记ID) FROM shijibiandongdengji)"));
        return {r[0].text(0), r[0].text(1)};
    }
    static QComboBox *combo(QWidget *w, const char *name)
    {
        return w->findChild<QComboBox *>(QString::fromLatin1(name));
    }
    // The click on `button` meets one box, beginning with `box`, that sends the keeper to
    // `field` with its text selected; `keys` typed then replace that text.
    static void sentBackTo(QWidget *w, const char *button, const QString &box, const char *field, const QString &keys)
    {
        TypingKeeper keeper(Boxes::Shown);
        w->findChild<QPushButton *>(QString::fromLatin1(button))->click();
        keeper.settle();
        ASSERT_EQ(keeper.boxes().size(), 1);
        EXPECT_TRUE(keeper.boxes().at(0).text.startsWith(box));
        ASSERT_TRUE(reachedSelected(combo(w, field)));
        keeper.type(keys);
        EXPECT_EQ(combo(w, field)->currentText(), keys);
    }
    // The focus is in the field with its whole text, which is not empty, selected.
    static ::testing::AssertionResult reachedSelected(QComboBox *field)
    {
        if (!focusIn(field))
            return ::testing::AssertionFailure() << "the focus is not in " << field->objectName().toStdString();
        const QString text = field->currentText();
        if (text.isEmpty() || field->lineEdit()->selectedText() != text)
            return ::testing::AssertionFailure() << "\"" << text.toStdString() << "\" with \""
                                                 << field->lineEdit()->selectedText().toStdString() << "\" selected";
        return ::testing::AssertionSuccess();
    }
};

// The year question answered 取消 moves on to the department, where 检验科 is proposed: the
// code typed replaces it, and so on the claimant; nothing joins either register.
TEST_F(FieldAfterABoxTest, TheIssueWalkAfterTheYearQuestionStoresWhatWasTyped)
{
    QWidget *w = open(8, "FrmProductOut");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(combo(w, "CmbField_1")->currentText(), QStringLiteral("检验科"));
    ASSERT_EQ(combo(w, "CmbField_2")->currentText(), QStringLiteral("张三"));
    const qint64 departments = rows(QStringLiteral("renlingbumen"));
    const qint64 claimants = rows(QStringLiteral("renlingren"));
    const qint64 lines = issueLines();
    combo(w, "CmbField_0")->setFocus();

    TypingKeeper keeper(Boxes::Shown);
    keeper.type(QStringLiteral("\t2027\n\x1bshs\nls\nxjys\n1\n\n\n"));
    ASSERT_EQ(keeper.boxes().size(), 1);
    EXPECT_EQ(keeper.boxes().at(0).text, yearQuestion());
    ASSERT_EQ(issueLines(), lines + 1);
    EXPECT_EQ(latestClaim(), (QStringList{QStringLiteral("生化室"), QStringLiteral("李四")}));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT MAX(登记日期) FROM shijibiandongdengji")).toDate(), QDate(2027, 1, 15));
    EXPECT_EQ(rows(QStringLiteral("renlingbumen")), departments);
    EXPECT_EQ(rows(QStringLiteral("renlingren")), claimants);
}

// A document window's date, and the field after it with a proposed text.
struct YearCase {
    const char *window;
    int command;
    qint16 outMode;
    const char *date;
    const char *next;
};

const YearCase kYearCases[] = {
    {"FrmProductIn", 7, 0, "DTPrq_0", "CmbField_0"},
    {"FrmProductOut", 8, 0, "DTPrq", "CmbField_1"},
    {"FrmProductOutPatch", 8, 1, "DTPrq", "CmbField_0"},
    {"FrmProductScrap", 9, 0, "DTPrq", "CmbField_1"},
};

class YearQuestionTest : public FieldAfterABoxTest, public ::testing::WithParamInterface<YearCase> {};

// 确定 goes back to the date: what is typed replaces its year. 取消 keeps the date and moves
// on: what is typed replaces the next field's text.
TEST_P(YearQuestionTest, WhatIsTypedAfterEitherAnswerReplacesWhatTheFocusReached)
{
    const YearCase &c = GetParam();
    QWidget *w = open(c.command, c.window, c.outMode);
    ASSERT_NE(w, nullptr);
    auto *date = w->findChild<DatePicker *>(QString::fromLatin1(c.date));
    QComboBox *next = combo(w, c.next);
    ASSERT_TRUE(date && next);

    TypingKeeper keeper(Boxes::Shown);
    date->setFocus(Qt::TabFocusReason);
    keeper.type(QStringLiteral("2028\n\n"));
    ASSERT_EQ(keeper.boxes().size(), 1);
    EXPECT_EQ(keeper.boxes().at(0).text, yearQuestion());
    ASSERT_TRUE(focusIn(date));
    keeper.type(QStringLiteral("2026\t"));
    EXPECT_EQ(keeper.boxes().size(), 1);
    EXPECT_EQ(date->date(), QDate(2026, 1, 15));
    EXPECT_TRUE(focusIn(next));

    date->setFocus(Qt::TabFocusReason);
    keeper.type(QStringLiteral("2027\n\x1b"));
    ASSERT_EQ(keeper.boxes().size(), 2);
    EXPECT_EQ(date->date().year(), 2027);
    ASSERT_TRUE(reachedSelected(next));
    keeper.type(QStringLiteral("99"));
    EXPECT_EQ(next->currentText(), QStringLiteral("99"));
}

INSTANTIATE_TEST_SUITE_P(DocumentWindows, YearQuestionTest, ::testing::ValuesIn(kYearCases),
                         [](const auto &info) {
                             return std::string(info.param.window) + (info.param.outMode ? "Batch" : "");
                         });

// A look-up field left with a name its register lacks, and the field after it with a
// proposed text.
struct AddCase {
    const char *window;
    int command;
    qint16 outMode;
    const char *field;
    const char *next;
    const char *table;
    const char *nameColumn;
};

const AddCase kAddCases[] = {
    {"FrmProductIn", 7, 0, "CmbField_1", "CmbField_2", "gongyingshang", "供应商"},
    {"FrmProductOut", 8, 0, "CmbField_1", "CmbField_2", "renlingbumen", "认领部门"},
    {"FrmProductOutPatch", 8, 1, "CmbField_1", "CmbField_2", "renlingbumen", "认领部门"},
    {"FrmProductScrap", 9, 0, "CmbField_1", "CmbField_2", "renlingbumen", "认领部门"},
    {"FrmSetProduct", 19, 0, "CmbField_4", "CmbField_5", "danwei", "单位"},
    {"FrmSetProduct", 19, 0, "CmbField_5", "CmbField_6", "zubie", "组别"},
    {"FrmSetProduct", 19, 0, "CmbField_6", "CmbField_7", "changshang", "厂商"},
};

class AddQuestionTest : public FieldAfterABoxTest, public ::testing::WithParamInterface<AddCase> {};

// "添加新的…" answered 是 adds the name typed and nothing else; 否 adds nothing. Either way the
// code typed next replaces the next field's text.
TEST_P(AddQuestionTest, WhatIsTypedAfterEitherAnswerReplacesTheNextField)
{
    const AddCase &c = GetParam();
    QWidget *w = open(c.command, c.window, c.outMode);
    ASSERT_NE(w, nullptr);
    QComboBox *field = combo(w, c.field);
    QComboBox *next = combo(w, c.next);
    ASSERT_TRUE(field && next);
    // The catalogue fills its list, emptying its fields, just after it shows.
    const auto *load = w->findChild<QTimer *>(QStringLiteral("TLoad"));
    ASSERT_TRUE(QTest::qWaitFor([load] { return !load || !load->isActive(); }));
    const QString table = QString::fromLatin1(c.table);
    const QString names = QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(QString::fromUtf8(c.nameColumn), table);
    const auto registered = [&] {
        QStringList list;
        for (const auto &row : db().select(names).rows)
            list << row.text(0);
        return list;
    };
    const QStringList before = registered();

    const struct {
        const char *answer;
        const char *name;
        bool added;
    } answers[] = {{"n", "qqq", false}, {"y", "xyz", true}};
    for (const auto &a : answers) {
        const QString proposed = QStringLiteral("提议%1").arg(QLatin1String(a.answer));
        field->setFocus(Qt::TabFocusReason);
        next->setEditText(proposed);
        TypingKeeper keeper(Boxes::Shown);
        keeper.type(QString::fromLatin1(a.name) + u'\n' + QLatin1String(a.answer));
        ASSERT_EQ(keeper.boxes().size(), 1) << a.answer;
        EXPECT_TRUE(keeper.boxes().at(0).text.startsWith(QStringLiteral("添加新的"))) << a.answer;
        ASSERT_TRUE(reachedSelected(next)) << a.answer;
        keeper.type(QStringLiteral("ls"));
        EXPECT_EQ(next->currentText(), QStringLiteral("ls")) << a.answer;
        next->setEditText(QString()); // so leaving it asks nothing
    }
    QStringList after = before;
    after << QStringLiteral("xyz");
    after.sort();
    QStringList now = registered();
    now.sort();
    EXPECT_EQ(now, after);
}

INSTANTIATE_TEST_SUITE_P(DocumentWindows, AddQuestionTest, ::testing::ValuesIn(kAddCases),
                         [](const auto &info) {
                             return std::string(info.param.window) + (info.param.outMode ? "Batch" : "") + "_"
                                    + info.param.field;
                         });

// The checks of a save that send the keeper to a field: the 11-digit number question, a
// refusal that lists the choices, the width questions of a register and of the catalogue;
// the box answered by Enter, then a code typed.
TEST_F(FieldAfterABoxTest, TheFieldASaveCheckSendsTheKeeperToTakesWhatIsTyped)
{
    {
        QWidget *w = open(7, "FrmProductIn");
        ASSERT_NE(w, nullptr);
        typeInto(combo(w, "CmbField_0"), QStringLiteral("123"));
        typeInto(combo(w, "CmbField_3"), QStringLiteral("xjys"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        typeInto(combo(w, "CmbField_4"), QStringLiteral("B9"));
        typeInto(combo(w, "CmbField_5"), QStringLiteral("1"));
        typeInto(combo(w, "CmbField_6"), QStringLiteral("2"));
        sentBackTo(w, "CmdSave", QStringLiteral("检测到不标准的入库单号"), "CmbField_0", QStringLiteral("20260115009"));
    }
    {
        QWidget *w = open(8, "FrmProductOut");
        ASSERT_NE(w, nullptr);
        typeInto(combo(w, "CmbField_2"), QString());
        sentBackTo(w, "CmdSave", QStringLiteral("认领人不能为空"), "CmbField_2", QStringLiteral("ls"));
    }
    {
        const auto w = std::make_unique<FrmSetDepartment>();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        const qint64 departments = rows(QStringLiteral("renlingbumen"));
        typeInto(combo(w.get(), "CmbField_1"), QStringLiteral("五个汉字呀"));
        sentBackTo(w.get(), "CmdSet_1", QStringLiteral("字段内容设置过长"), "CmbField_1", QStringLiteral("jyk"));
        EXPECT_EQ(rows(QStringLiteral("renlingbumen")), departments);
    }
    {
        QWidget *w = open(19, "FrmSetProduct");
        ASSERT_NE(w, nullptr);
        const auto *load = w->findChild<QTimer *>(QStringLiteral("TLoad"));
        ASSERT_TRUE(QTest::qWaitFor([load] { return !load || !load->isActive(); }));
        const qint64 reagents = rows(QStringLiteral("shijijibenxinxi"));
        typeInto(combo(w, "CmbField_0"), QStringLiteral("一个名字非常非常长的试剂名称"));
        sentBackTo(w, "CmdSet_1", QStringLiteral("试剂名称设置过长"), "CmbField_0", QStringLiteral("dm"));
        EXPECT_EQ(rows(QStringLiteral("shijijibenxinxi")), reagents);
    }
}

// A picker's register, a modal window, closes on a choice: the field after the one it filled
// has the focus with its text selected.
TEST_F(FieldAfterABoxTest, TheFieldAfterAPickerTakesWhatIsTyped)
{
    QWidget *w = open(8, "FrmProductOut");
    ASSERT_NE(w, nullptr);
    QComboBox *claimant = combo(w, "CmbField_2");
    dialogs.expectDialog(QStringLiteral("FrmSetDepartment"), [](QDialog *) {
        ModBase::PickDepartment = QStringLiteral("生化室");
        return QDialog::Accepted;
    });
    TypingKeeper keeper(Boxes::Shown);
    w->findChild<QPushButton *>(QStringLiteral("CmdAdd_0"))->click();
    keeper.settle();
    EXPECT_TRUE(dialogs.done());
    EXPECT_EQ(combo(w, "CmbField_1")->currentText(), QStringLiteral("生化室"));
    ASSERT_TRUE(reachedSelected(claimant));
    keeper.type(QStringLiteral("ls"));
    EXPECT_EQ(claimant->currentText(), QStringLiteral("ls"));
}

// A search over a period that starts after it ends, asked for by a click on its button or by
// its access key from 结束日期.
struct PeriodCase {
    const char *window;
    int command;
    const char *button;
    char accessKey;
};

const PeriodCase kPeriodCases[] = {
    {"FrmCancelIn", 16, "CmdQ", 'a'},
    {"FrmCancelOut", 17, "CmdQ", 'a'},
    {"FrmQIn", 12, "CmdQ", 'a'},
    {"FrmQAll", 15, "CmdQAll_0", 'q'},
};

class ReversedPeriodTest : public FieldAfterABoxTest, public ::testing::WithParamInterface<PeriodCase> {};

// After "起始日期不能大于结束日期！" the keeper is in 起始日期 with its year selected: the date typed
// next replaces the start, and the search asked for again goes through.
TEST_P(ReversedPeriodTest, TheDateTypedAfterTheRefusalReplacesTheStart)
{
    const PeriodCase &c = GetParam();
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "access key" : "click");
        QWidget *w = open(c.command, c.window);
        ASSERT_NE(w, nullptr);
        auto *start = w->findChild<DatePicker *>(QStringLiteral("DTPrq_0"));
        auto *end = w->findChild<DatePicker *>(QStringLiteral("DTPrq_1"));
        auto *button = w->findChild<QPushButton *>(QString::fromLatin1(c.button));
        ASSERT_TRUE(start && end && button);
        start->setDate(QDate(2026, 1, 10));
        end->setDate(QDate(2026, 1, 5));
        TypingKeeper keeper(Boxes::Shown);
        const auto search = [&] {
            if (byKey) {
                keeper.type(TypingKeeper::accessKey(c.accessKey));
            } else {
                QTest::mouseClick(button, Qt::LeftButton);
                keeper.settle();
            }
        };
        end->setFocus(Qt::TabFocusReason);
        search();
        ASSERT_EQ(keeper.texts(), QStringList{QStringLiteral("起始日期不能大于结束日期！")});
        ASSERT_TRUE(focusIn(start));
        EXPECT_EQ(start->findChild<QLineEdit *>()->selectedText(), QStringLiteral("2026"));
        keeper.type(QStringLiteral("2026-01-02"));
        EXPECT_EQ(start->date(), QDate(2026, 1, 2));
        EXPECT_EQ(end->date(), QDate(2026, 1, 5));
        search();
        EXPECT_EQ(keeper.boxes().size(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(PeriodWindows, ReversedPeriodTest, ::testing::ValuesIn(kPeriodCases),
                         [](const auto &info) { return std::string(info.param.window); });

// The keeper typing in a field when a box comes keeps his text and caret: the box takes the
// focus and gives it back, and the keys go on where they were. A click that moved on keeps
// the caret it placed, the add question asked on the way.
TEST_F(FieldAfterABoxTest, AFieldTheKeeperWasTypingInOrClickedIntoKeepsItsCaret)
{
    QWidget *w = open(8, "FrmProductOut");
    ASSERT_NE(w, nullptr);
    QComboBox *department = combo(w, "CmbField_1");
    typeInto(department, QStringLiteral("jy"));
    department->lineEdit()->setCursorPosition(1);
    TypingKeeper keeper(Boxes::Shown);
    platform::msgBox(QStringLiteral("提示"));
    keeper.type(QStringLiteral("z"));
    EXPECT_EQ(department->currentText(), QStringLiteral("jzy"));

    QLineEdit *claimant = combo(w, "CmbField_2")->lineEdit();
    ASSERT_EQ(claimant->text(), QStringLiteral("张三"));
    QTest::mouseClick(claimant, Qt::LeftButton, {}, QPoint(claimant->width() - 4, claimant->height() / 2)); // after the text
    keeper.settle();
    ASSERT_EQ(keeper.boxes().size(), 2);
    EXPECT_TRUE(keeper.boxes().at(1).text.startsWith(QStringLiteral("添加新的认领部门")));
    ASSERT_TRUE(focusIn(combo(w, "CmbField_2")));
    EXPECT_FALSE(claimant->hasSelectedText());
    keeper.type(QStringLiteral("1"));
    EXPECT_EQ(claimant->text(), QStringLiteral("张三1"));
}

} // namespace
