#include "EveryWindowFixture.h"

#include "receipts/FrmProductIn.h"
#include "registers/FrmSetCategory.h"
#include "shell/FrmChangePSW.h"
#include "shell/ModDataGrid.h"
#include "widgets/FlexGrid.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

// One window with entry fields, a text typed into one of them with Alt+keys nothing answers
// after it, and the stored value that its save reads back. The dialogs, which the program
// shows modally, are shown here without blocking.
struct Window {
    const char *name;
    std::function<QWidget *(FrmMain &)> open; // a dialog comes shown, without an owner
    const char *field;
    const char *typed;
    std::vector<Qt::Key> stray;
    std::function<void(ScriptedDialogs &, QWidget *)> save;
    const char *storedSql;
};

const Window kWindows[] = {
    {"FrmProductIn",
     [](FrmMain &main) {
         main.DoIt(7);
         return main.loadedWindow(QStringLiteral("FrmProductIn"));
     },
     "CmbField_2", "INV-9", {Qt::Key_A, Qt::Key_B, Qt::Key_Z},
     [](ScriptedDialogs &, QWidget *w) {
         auto *in = static_cast<FrmProductIn *>(w);
         const QStringList others = {QStringLiteral("20260115001"), QStringLiteral("北京医药"), QString(),
                                     QStringLiteral("血清样本"),    QStringLiteral("B9"),       QStringLiteral("2"),
                                     QStringLiteral("3"),           QStringLiteral("一号冰箱")};
         for (int i = 0; i < others.size(); ++i)
             if (i != 2)
                 in->CmbField[static_cast<size_t>(i)]->setEditText(others.at(i));
         ModBase::PickGYSID = 1;
         ModBase::CurSJID = 1;
         ModData::ResetGrid(in->GridTip);
         in->CmbField[7]->setFocus();
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
     },
     "SELECT 发票号 FROM shijibiandongdengji WHERE 批号 = 'B9'"},
    {"FrmSetCategory",
     [](FrmMain &) {
         auto *w = new FrmSetCategory;
         w->show();
         return w;
     },
     "CmbField_1", "试剂", {Qt::Key_B, Qt::Key_G},
     [](ScriptedDialogs &, QWidget *) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier); },
     "SELECT 组别 FROM zubie WHERE 组别 LIKE '试剂%'"},
    {"FrmChangePSW",
     [](FrmMain &) {
         auto *w = new FrmChangePSW;
         w->show();
         return w;
     },
     "TxtFileld_1", "abc", {Qt::Key_B, Qt::Key_G, Qt::Key_9},
     [](ScriptedDialogs &dialogs, QWidget *w) {
         typeInto(w->findChild<QLineEdit *>(QStringLiteral("TxtFileld_0")), QStringLiteral("526"));
         typeInto(w->findChild<QLineEdit *>(QStringLiteral("TxtFileld_2")), QStringLiteral("abc"));
         dialogs.expectExact(QStringLiteral("密码更改成功！"));
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_U, Qt::AltModifier);
     },
     "SELECT 密码 FROM yonghu WHERE 密码 LIKE 'abc%'"},
};

// The Alt+keys that a control, a label or the menu bar of the top-level window answers.
QList<QKeySequence> answered(const QWidget *top)
{
    QList<QKeySequence> keys;
    for (const QAbstractButton *b : top->findChildren<QAbstractButton *>())
        if (b->isVisible() && b->isEnabled())
            keys << b->shortcut();
    for (const QLabel *l : top->findChildren<QLabel *>())
        if (l->buddy())
            keys << QKeySequence::mnemonic(l->text());
    for (const QMenuBar *bar : top->findChildren<QMenuBar *>())
        for (const QAction *a : bar->actions())
            keys << QKeySequence::mnemonic(a->text());
    for (const QAction *a : top->findChildren<QAction *>())
        keys << a->shortcuts();
    return keys;
}

// Every letter and digit with Alt (and with Alt and Shift) that nothing answers.
QList<QKeyCombination> strayKeys(const QWidget *top)
{
    const QList<QKeySequence> taken = answered(top);
    QList<QKeyCombination> keys;
    for (int k = Qt::Key_0; k <= Qt::Key_Z; ++k) {
        if (k > Qt::Key_9 && k < Qt::Key_A)
            continue;
        const auto key = static_cast<Qt::Key>(k);
        if (taken.contains(QKeySequence(Qt::AltModifier | key)))
            continue;
        keys << (Qt::AltModifier | key) << (Qt::AltModifier | Qt::ShiftModifier | key);
    }
    return keys;
}

bool isEntryField(const QWidget *w)
{
    if (!w->isVisible() || !w->isEnabled())
        return false;
    if (qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w))
        return true;
    // A line edit inside a combo or spin box is that field's editor.
    return qobject_cast<const QLineEdit *>(w) && !qobject_cast<const QComboBox *>(w->parentWidget())
        && !qobject_cast<const QAbstractSpinBox *>(w->parentWidget());
}

QString textOf(const QWidget *w)
{
    if (const auto *combo = qobject_cast<const QComboBox *>(w))
        return QString::number(combo->currentIndex()) + u' ' + combo->currentText();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(w))
        return spin->text();
    return static_cast<const QLineEdit *>(w)->text();
}

class StrayAccessKeysTest : public EveryWindowFixture, public ::testing::WithParamInterface<Window> {
protected:
    qint64 stored()
    {
        return count(QStringLiteral("shijibiandongdengji")) + count(QStringLiteral("zubie"))
            + count(QStringLiteral("yonghu"));
    }
};

// In a business window, a register dialog and a modal dialog: every Alt+letter and digit that
// no control or menu answers, pressed in every entry field, changes no field, moves no focus
// and stores nothing; a save after stray keys stores the text as typed.
TEST_P(StrayAccessKeysTest, AnAltKeyNothingAnswersTypesNothing)
{
    const Window &c = GetParam();
    QWidget *w = c.open(*main);
    ASSERT_NE(w, nullptr);
    const std::unique_ptr<QWidget> dialog(w->isWindow() ? w : nullptr);
    w->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w->window()));
    const QList<QKeyCombination> keys = strayKeys(w->window());
    for (const Qt::Key k : c.stray)
        ASSERT_TRUE(keys.contains(Qt::AltModifier | k)) << "a control answers " << char(k);

    QList<QWidget *> fields;
    for (QWidget *f : w->findChildren<QWidget *>())
        if (isEntryField(f))
            fields << f;
    ASSERT_GE(fields.size(), 3);
    const auto texts = [&fields] {
        QStringList t;
        for (const QWidget *f : fields)
            t << textOf(f);
        return t.join(QStringLiteral(" | ")).toStdString();
    };
    const qint64 before = stored();
    for (QWidget *field : fields) {
        SCOPED_TRACE(field->objectName().toStdString());
        field->setFocus(Qt::TabFocusReason);
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focusIn(field));
        const std::string shown = texts();
        for (const QKeyCombination key : keys) {
            QTest::keyClick(focus, key.key(), key.keyboardModifiers());
            ASSERT_EQ(QApplication::activePopupWidget(), nullptr) << key.key();
            ASSERT_EQ(QApplication::focusWidget(), focus) << key.key();
        }
        ASSERT_EQ(texts(), shown);
    }
    EXPECT_EQ(stored(), before);

    auto *typed = w->findChild<QWidget *>(QString::fromLatin1(c.field));
    ASSERT_NE(typed, nullptr);
    typeInto(typed, QString::fromUtf8(c.typed));
    for (const Qt::Key k : c.stray)
        QTest::keyClick(QApplication::focusWidget(), k, Qt::AltModifier);
    c.save(dialogs, w);
    // A dialog's button pressed by its access key clicks a moment later, as Qt animates it.
    const auto storedText = [&c] { return db().scalar(QString::fromUtf8(c.storedSql)).toString(); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return !storedText().isEmpty(); }));
    EXPECT_EQ(storedText(), QString::fromUtf8(c.typed));
    EXPECT_TRUE(dialogs.done());
}

INSTANTIATE_TEST_SUITE_P(EntryWindows, StrayAccessKeysTest, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<Window> &info) { return std::string(info.param.name); });

} // namespace
