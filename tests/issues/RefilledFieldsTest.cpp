#include "EveryWindowFixture.h"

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
