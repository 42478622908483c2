#include "DateParts.h"
#include "EveryWindowFixture.h"

#include "widgets/DatePicker.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <utility>
#include <vector>

namespace {

// A document window, the fields typed before the key (by name), the access key that refills
// a look-up field (a list button, or the save whose refusal lists the choices), the
// refusal's box, and the field refilled.
struct Refill {
    const char *name;
    const char *window;
    int command;
    qint16 outMode;
    std::vector<std::pair<const char *, const char *>> typed;
    Qt::Key key;
    const char *box; // empty: a list button, no box
    int field;
};

const char *const kDepartmentBox = "认领部门不能为空！\n\n请输入代码检索认领部门，或点击右侧选择按钮选定";
const char *const kClaimantBox = "认领人不能为空！\n\n请输入代码检索认领人，或点击右侧选择按钮选定";
const char *const kReagentBox = "试剂名称不能为空！\n\n请输入代码检索，或点击右侧选择按钮选定";
const char *const kSupplierBox = "供应商不能为空！\n\n请输入代码检索供应商，或点击右侧选择按钮选定";

const Refill kRefills[] = {
    {"ScrapDepartmentRefused", "FrmProductScrap", 9, 0, {}, Qt::Key_S, kDepartmentBox, 1},
    {"ScrapClaimantRefused", "FrmProductScrap", 9, 0, {{"CmbField_1", "检验科"}}, Qt::Key_S, kClaimantBox, 2},
    {"ScrapDepartmentButton", "FrmProductScrap", 9, 0, {}, Qt::Key_G, "", 1},
    {"ScrapClaimantButton", "FrmProductScrap", 9, 0, {}, Qt::Key_H, "", 2},
    {"IssueDepartmentRefused", "FrmProductOut", 8, 0, {}, Qt::Key_S, kDepartmentBox, 1},
    {"IssueClaimantRefused", "FrmProductOut", 8, 0, {{"CmbField_1", "检验科"}}, Qt::Key_S, kClaimantBox, 2},
    {"IssueReagentRefused", "FrmProductOut", 8, 0, {{"CmbField_1", "检验科"}, {"CmbField_2", "张三"}}, Qt::Key_S, kReagentBox, 3},
    {"IssueDepartmentButton", "FrmProductOut", 8, 0, {}, Qt::Key_G, "", 1},
    {"IssueClaimantButton", "FrmProductOut", 8, 0, {}, Qt::Key_H, "", 2},
    {"IssueAllReagentsButton", "FrmProductOut", 8, 0, {}, Qt::Key_J, "", 3},
    {"BatchDepartmentRefused", "FrmProductOutPatch", 8, 1, {{"CmbDH", "20260115001"}}, Qt::Key_S, kDepartmentBox, 1},
    {"BatchClaimantRefused", "FrmProductOutPatch", 8, 1, {{"CmbField_1", "检验科"}, {"CmbDH", "20260115001"}},
     Qt::Key_S, kClaimantBox, 2},
    {"BatchDepartmentButton", "FrmProductOutPatch", 8, 1, {}, Qt::Key_G, "", 1},
    {"BatchClaimantButton", "FrmProductOutPatch", 8, 1, {}, Qt::Key_H, "", 2},
    {"ReceiptSupplierRefused", "FrmProductIn", 7, 0, {{"CmbField_1", ""}}, Qt::Key_S, kSupplierBox, 1},
    {"ReceiptReagentRefused", "FrmProductIn", 7, 0, {{"CmbField_1", "北京医药"}, {"CmbField_2", "F1"}}, Qt::Key_S, kReagentBox, 3},
    {"ReceiptRecentSuppliersButton", "FrmProductIn", 7, 0, {}, Qt::Key_G, "", 1},
    {"ReceiptAllSuppliersButton", "FrmProductIn", 7, 0, {}, Qt::Key_H, "", 1},
    {"ReceiptAllReagentsButton", "FrmProductIn", 7, 0, {}, Qt::Key_J, "", 3},
};

class RefilledFieldsTest : public EveryWindowFixture, public ::testing::WithParamInterface<Refill> {};

// The field that a refusal or a list button refilled with its list's first record has the
// focus with that text selected: the code typed next replaces it ("jzk", not "检验科jzk").
TEST_P(RefilledFieldsTest, TheCodeTypedReplacesTheRefilledText)
{
    const Refill &c = GetParam();
    QWidget *w = open(c.command, c.window, c.outMode);
    ASSERT_NE(w, nullptr);
    const auto field = [w](int i) { return w->findChild<QComboBox *>(QStringLiteral("CmbField_%1").arg(i)); };
    for (const auto &[name, text] : c.typed)
        typeInto(w->findChild<QComboBox *>(QString::fromLatin1(name)), QString::fromUtf8(text));
    QComboBox *refilled = field(c.field);
    ASSERT_NE(refilled, nullptr);
    field(0)->setFocus();

    if (*c.box)
        dialogs.expectExact(QString::fromUtf8(c.box));
    QTest::keyClick(QApplication::focusWidget(), c.key, Qt::AltModifier);
    EXPECT_TRUE(dialogs.done());
    ASSERT_TRUE(focusIn(refilled));
    const QString name = refilled->currentText();
    ASSERT_FALSE(name.isEmpty());
    EXPECT_EQ(refilled->lineEdit()->selectedText(), name);

    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("jzk"));
    EXPECT_EQ(refilled->currentText(), QStringLiteral("jzk"));
}

INSTANTIATE_TEST_SUITE_P(RefusalsAndListButtons, RefilledFieldsTest, ::testing::ValuesIn(kRefills),
                         [](const ::testing::TestParamInfo<Refill> &info) { return std::string(info.param.name); });

} // namespace

namespace {

// A document window and its date picker.
struct Jump {
    const char *window;
    int command;
    const char *date;
};

const Jump kJumps[] = {
    {"FrmProductIn", 7, "DTPrq_0"},
    {"FrmProductOut", 8, "DTPrq"},
    {"FrmProductScrap", 9, "DTPrq"},
};

class JumpKeysTest : public EveryWindowFixture, public ::testing::WithParamInterface<Jump> {};

// F6 over a reagent already taken selects it, as Tab into the field would: the code typed
// next replaces the name and its reagent is taken. F5 enters the date on its year, as Tab
// does, whatever part the keeper was in before.
TEST_P(JumpKeysTest, TheFieldAJumpKeyReachesHasItsTextSelected)
{
    const Jump &c = GetParam();
    QWidget *w = open(c.command, c.window);
    ASSERT_NE(w, nullptr);
    auto *reagent = w->findChild<QComboBox *>(QStringLiteral("CmbField_3"));
    auto *date = w->findChild<DatePicker *>(QString::fromLatin1(c.date));
    ASSERT_TRUE(reagent && date);
    const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };

    typeInto(reagent, QStringLiteral("xjys"));
    press(Qt::Key_Return);
    ASSERT_EQ(reagent->currentText(), QStringLiteral("血清样本"));
    ASSERT_FALSE(focusIn(reagent));

    press(Qt::Key_F6);
    ASSERT_TRUE(focusIn(reagent));
    EXPECT_EQ(reagent->lineEdit()->selectedText(), QStringLiteral("血清样本"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("xxbjs"));
    press(Qt::Key_Return);
    EXPECT_EQ(reagent->currentText(), QStringLiteral("血细胞计数"));
    if (c.command == 7) {
        EXPECT_EQ(ModBase::CurSJID, counter);
    }

    clickDatePart(date, QDateTimeEdit::DaySection);
    press(Qt::Key_Tab);
    ASSERT_FALSE(focusIn(date));
    press(Qt::Key_F5);
    ASSERT_TRUE(focusIn(date));
    EXPECT_EQ(date->findChild<QLineEdit *>()->selectedText(), QStringLiteral("2026"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("26")); // the year, not the 26th
    press(Qt::Key_Return);
    EXPECT_EQ(date->date(), today());
    EXPECT_TRUE(dialogs.done());
}

INSTANTIATE_TEST_SUITE_P(DocumentWindows, JumpKeysTest, ::testing::ValuesIn(kJumps),
                         [](const ::testing::TestParamInfo<Jump> &info) { return std::string(info.param.window); });

} // namespace
