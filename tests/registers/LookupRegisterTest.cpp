/*
 * Runs one parameterised suite over five lookup registers, each described by a Lookup row: its
 * window factory, table, key and name columns, which combo field holds the name, and its caption
 * and empty-name message. Each test may first fill the table through insert, then opens the
 * window. It drives the window through the RegisterFixture helpers (typing, row clicks, dialog
 * answers scripted in order) and compares the table, read by stored, with the grid, read by
 * listed. A last fixture test checks FrmSetLocation's duplicate-pinyin refusal outside the
 * parameterised suite.
 */
#include "RegisterFixture.h"

#include "registers/FrmSetCategory.h"
#include "registers/FrmSetDepartment.h"
#include "registers/FrmSetHandling.h"
#include "registers/FrmSetLocation.h"
#include "registers/FrmSetUnit.h"

#include <QGroupBox>

namespace {

using platform::Answer;

// One register under test; its strings are UTF-8 and go through u8 before they are compared or put
// into SQL.
struct Lookup {
    const char *window;
    // A plain function pointer lets one constant table hold windows of different classes; make<W>
    // below fills it for each class.
    QDialog *(*make)();
    const char *table;
    const char *key;
    const char *name;
    // Suffix of the combo holding the name: 1 for four registers, 0 for FrmSetUnit; pinyinField
    // takes the other one as 1 - nameIndex.
    int nameIndex;
    const char *caption;
    const char *emptyMessage;
};

// Returns a new window that openRegister passes straight to window.reset.
template <typename W>
QDialog *make()
{
    return new W;
}

const Lookup kLookups[] = {
    {"FrmSetDepartment", make<FrmSetDepartment>, "renlingbumen", "认领部门ID", "认领部门", 1, "认领部门设置",
     "认领部门不能为空"},
    {"FrmSetLocation", make<FrmSetLocation>, "cunfangdidian", "存放地点ID", "存放地点", 1, "存放地点设置",
     "存放地点不能为空"},
    {"FrmSetUnit", make<FrmSetUnit>, "danwei", "单位ID", "单位", 0, "试剂包装单位设置", "包装单位不能为空"},
    {"FrmSetHandling", make<FrmSetHandling>, "renlingren", "认领人ID", "认领人", 1, "认领人设置", "认领人不能为空"},
    {"FrmSetCategory", make<FrmSetCategory>, "zubie", "组别ID", "组别", 1, "组别设置", "组别不能为空"},
};

// Converts explicitly from UTF-8, so the Chinese table, column and message text reach Qt and SQL
// unchanged.
QString u8(const char *s)
{
    return QString::fromUtf8(s);
}

class LookupRegister : public RegisterFixture, public ::testing::WithParamInterface<Lookup> {
protected:
    // Tests insert their rows before calling this, and the grid then lists them; the field
    // accessors below look up children of this window.
    void openRegister()
    {
        window.reset(GetParam().make());
        window->show();
        // Waits until the window is exposed, so the focus and click checks that follow act on a
        // shown window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    QComboBox *nameField() const { return combo(QStringLiteral("CmbField_%1").arg(GetParam().nameIndex)); }
    QComboBox *pinyinField() const { return combo(QStringLiteral("CmbField_%1").arg(1 - GetParam().nameIndex)); }
    // Title of the FamSet group box, which holds the caption plus the add-mode or edit-mode suffix
    // the tests compare.
    QString frame() const { return child<QGroupBox>(QStringLiteral("FamSet"))->title(); }
    QPushButton *save() const { return button(QStringLiteral("CmdSet_1")); }
    QPushButton *remove() const { return button(QStringLiteral("CmdSet_2")); }

    // Writes straight into the register's table, past the window, with the code and name bound as
    // parameters; the key column is left to the database.
    void insert(const QString &pinyin, const QString &name)
    {
        db().exec(QStringLiteral("INSERT INTO %1(拼音码, %2) VALUES(?, ?)").arg(u8(GetParam().table), u8(GetParam().name)),
                  {pinyin, name});
    }
    // The rows as "pinyin name", in key order.
    QStringList stored()
    {
        QStringList rows;
        // Each row joins code and name with one space, for example "SJH 试剂盒".
        const dao::Result r = db().select(QStringLiteral("SELECT 拼音码, %1 FROM %2 ORDER BY %3")
                                              .arg(u8(GetParam().name), u8(GetParam().table), u8(GetParam().key)));
        for (const dao::Row &row : r.rows)
            rows.append(row.text(0) + u' ' + row.text(1));
        return rows;
    }
    // Reads column 2 of every grid row after row 0, which is not read.
    QStringList listed() const
    {
        QStringList names;
        for (int r = 1; r < grid()->Rows(); ++r)
            names.append(grid()->TextMatrix(r, 2));
        return names;
    }
};

} // namespace

TEST_P(LookupRegister, AddsTheTrimmedNameWithItsPinyinCode)
{
    openRegister();
    const Lookup &l = GetParam();
    EXPECT_EQ(window->windowTitle(), u8(l.caption));
    EXPECT_EQ(frame(), u8(l.caption) + u8("（添加模式）"));
    // Column 0 of the grid must have zero width.
    EXPECT_EQ(grid()->ColWidth(0), 0);

    // Two dialogs are expected in this order: the empty-name message for the blank name, then the
    // pinyin message for the blank code; dialogs.done at the end checks both appeared.
    dialogs.expectExact(u8(l.emptyMessage)).expectExact(u8("拼音码不能为空"));
    // Three spaces count as empty, so the save is refused and focus goes back to the name field.
    typeInto(nameField(), QStringLiteral("   "));
    save()->click();
    EXPECT_TRUE(nameField()->hasFocus());
    typeInto(nameField(), u8(" 试剂盒 "));
    // Typing the name fills the code field with its initials: " 试剂盒 " gives SJH.
    EXPECT_EQ(pinyinField()->currentText(), QStringLiteral("SJH"));
    // A valid name with a blank code is the second refusal, and nothing is stored yet.
    pinyinField()->setEditText(QStringLiteral(" "));
    save()->click();
    EXPECT_TRUE(pinyinField()->hasFocus());
    EXPECT_EQ(stored(), QStringList());

    // Spaces around both fields are trimmed before storing, giving "SJH 试剂盒"; the name field then
    // clears and the window stays in add mode.
    pinyinField()->setEditText(QStringLiteral(" SJH "));
    save()->click();
    EXPECT_EQ(stored(), QStringList({u8("SJH 试剂盒")}));
    EXPECT_EQ(listed(), QStringList({u8("试剂盒")}));
    EXPECT_EQ(nameField()->currentText(), QString());
    EXPECT_EQ(frame(), u8(l.caption) + u8("（添加模式）"));
    EXPECT_TRUE(dialogs.done());
}

TEST_P(LookupRegister, SearchesThePinyinCodeOrTheNameForTheLiteralText)
{
    // Names holding _ and %, and codes that share CW5, let the cases below show both characters
    // matched literally.
    insert(QStringLiteral("BXYC"), u8("冰箱一层"));
    insert(QStringLiteral("LCS"), u8("冷藏室"));
    insert(QStringLiteral("CW50"), u8("常温50%"));
    insert(QStringLiteral("CW5Q"), u8("常温5_区"));
    insert(QStringLiteral("CWQ"), u8("常温5区"));
    openRegister();
    QComboBox *search = combo(QStringLiteral("CmbJS"));

    const struct {
        const char *key;
        QStringList names;
    } cases[] = {
        {"bx", {u8("冰箱一层")}},                    // Latin: the pinyin code, any letter case
        {"5Q", {u8("常温5_区")}},                    // a digit searches the pinyin code too
        {"冷", {u8("冷藏室")}},                      // Chinese: the name
        {"温5_", {u8("常温5_区")}},                  // _ is no wildcard
        {"温50%", {u8("常温50%")}},                  // nor is %
        {"'", {}},                                   // a quote finds nothing and fails nothing
        {"*", {}},
    };
    // Each key replaces the search text, and the grid must show exactly these names.
    for (const auto &c : cases) {
        typeInto(search, u8(c.key));
        EXPECT_EQ(listed(), c.names) << c.key;
    }
    // A search of spaces only clears the box and brings back all five rows.
    typeInto(search, QStringLiteral("  "));
    EXPECT_EQ(search->currentText(), QString());
    EXPECT_EQ(listed().size(), 5);
}

TEST_P(LookupRegister, ARowClickEditsThatRowAndKeepsItsStoredCode)
{
    insert(QStringLiteral("BX1"), u8("冰箱一层"));
    insert(QStringLiteral("LCS"), u8("冷藏室"));
    openRegister();
    const Lookup &l = GetParam();

    // rowOf finds the grid row whose column 2 holds the name; the click enters edit mode and shows
    // the stored code BX1, not one derived again from the name.
    clickRow(rowOf(2, u8("冰箱一层")));
    EXPECT_EQ(frame(), u8(l.caption) + u8("（修改模式）"));
    EXPECT_EQ(nameField()->currentText(), u8("冰箱一层"));
    EXPECT_EQ(pinyinField()->currentText(), QStringLiteral("BX1"));
    EXPECT_TRUE(nameField()->hasFocus());

    // Retyping the name derives the code again (冰箱二层 gives BXEC); the save updates the row in
    // place, still before LCS in key order, then returns to add mode.
    typeInto(nameField(), u8("冰箱二层"));
    EXPECT_EQ(pinyinField()->currentText(), QStringLiteral("BXEC"));
    save()->click();
    EXPECT_EQ(stored(), QStringList({u8("BXEC 冰箱二层"), u8("LCS 冷藏室")}));
    EXPECT_EQ(frame(), u8(l.caption) + u8("（添加模式）"));

    // Typing a search while editing drops the edit.
    clickRow(rowOf(2, u8("冷藏室")));
    // A search typed while editing returns to add mode and clears the name.
    typeInto(combo(QStringLiteral("CmbJS")), QStringLiteral("L"));
    EXPECT_EQ(frame(), u8(l.caption) + u8("（添加模式）"));
    EXPECT_EQ(nameField()->currentText(), QString());
}

TEST_P(LookupRegister, DeletesOnlyRightAfterARowClick)
{
    insert(QStringLiteral("BXYC"), u8("冰箱一层"));
    insert(QStringLiteral("LCS"), u8("冷藏室"));
    openRegister();
    // Delete starts disabled; a row click enables it, and typing into a field disables it again
    // until the next row click.
    EXPECT_FALSE(remove()->isEnabled());

    clickRow(rowOf(2, u8("冷藏室")));
    EXPECT_TRUE(remove()->isEnabled());
    typeInto(pinyinField(), QStringLiteral("LC"));
    EXPECT_FALSE(remove()->isEnabled());
    clickRow(rowOf(2, u8("冷藏室")));
    ASSERT_TRUE(remove()->isEnabled());

    // The first confirmation is answered No and both rows stay; the second is answered Yes,
    // deletes 冷藏室 and disables the button again.
    dialogs.expectExact(u8("确实要删除一个记录？"), Answer::No).expectExact(u8("确实要删除一个记录？"), Answer::Yes);
    remove()->click();
    EXPECT_EQ(stored().size(), 2);
    remove()->click();
    EXPECT_EQ(dialogs.shown().last().title, u8("删除记录"));
    EXPECT_EQ(stored(), QStringList({u8("BXYC 冰箱一层")}));
    EXPECT_EQ(listed(), QStringList({u8("冰箱一层")}));
    EXPECT_FALSE(remove()->isEnabled());
}

TEST_P(LookupRegister, AsksAboutANameWiderThanFourChineseCharacters)
{
    openRegister();
    const struct {
        const char *name;
        bool asks;
    } cases[] = {{"四个汉字", false}, {"ABCDEFGH", false}, {"五个汉字呀", true}, {"另外四字 ", true}};
    const QString question = u8("字段内容设置过长，报表将无法正常打印。\n\n请缩减字段内容，4个中文字符宽度以内为最佳");
    for (const auto &c : cases) {
        const QString name = u8(c.name);
        // Row count before the save, so that a save cancelled by Yes can be shown to have stored
        // nothing.
        const qsizetype before = stored().size();
        if (c.asks)
            dialogs.expectExact(question, Answer::Yes);
        typeInto(nameField(), name);
        save()->click();
        EXPECT_TRUE(dialogs.done()) << c.name;
        if (c.asks) {
            EXPECT_TRUE(nameField()->hasFocus()) << c.name;
            EXPECT_EQ(nameField()->currentText(), name);
            EXPECT_EQ(nameField()->lineEdit()->selectedText(), name); // a shorter name typed replaces it
            EXPECT_EQ(stored().size(), before);
            dialogs.expectExact(question, Answer::No);
            save()->click();
        }
        EXPECT_TRUE(stored().last().endsWith(u' ' + name.trimmed())) << c.name;
    }
    // One row for each of the four cases.
    EXPECT_EQ(stored().size(), 4);
}

// Each Lookup row becomes one instance of every TEST_P, named after its window.
INSTANTIATE_TEST_SUITE_P(All, LookupRegister, ::testing::ValuesIn(kLookups),
                         [](const auto &info) { return std::string(info.param.window); });

// Typing a name already stored gives the same pinyin code, so the duplicate dialog appears, the
// table keeps one row and the typed name stays in the field.
TEST_F(RegisterFixture, TwoStoragePlacesCannotShareAPinyinCode)
{
    store.place(u8("冰箱"));
    open<FrmSetLocation>();
    dialogs.expect(u8("重复"));
    typeInto(combo(QStringLiteral("CmbField_1")), u8("冰箱"));
    button(QStringLiteral("CmdSet_1"))->click();
    EXPECT_TRUE(dialogs.done());
    EXPECT_EQ(db().scalar(u8("SELECT COUNT(*) FROM cunfangdidian")).toInt(), 1);
    EXPECT_EQ(combo(QStringLiteral("CmbField_1"))->currentText(), u8("冰箱"));
}
