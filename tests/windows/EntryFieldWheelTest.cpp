/*
 * Opens each window in kWindows and collects its visible, enabled combo boxes and spin boxes. It
 * snapshots their values, then turns the wheel one notch each way over every field that focusIn
 * does not report true for. After each notch, the values and the focused widget must match the
 * snapshot.
 */
#include "EveryWindow.h"
#include "MouseWheel.h"
#include "StoreFixture.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QTest>

#include <memory>

namespace {

class EntryFieldWheelTest : public StoreFixture, public ::testing::WithParamInterface<WindowCase> {
protected:
    void TearDown() override
    {
        window.reset();
        StoreFixture::TearDown();
    }

    std::unique_ptr<QWidget> window;
};

// What a wheel could change: each spin box's and combo box's text and choice.
QStringList values(const QList<QWidget *> &fields)
{
    QStringList v;
    for (QWidget *f : fields) {
        // Combos record their index and text, so a changed choice or an edited text both show as a
        // difference.
        if (auto *combo = qobject_cast<QComboBox *>(f))
            v << QString::number(combo->currentIndex()) + u' ' + combo->currentText();
        else
            v << static_cast<QAbstractSpinBox *>(f)->text();
    }
    return v;
}

} // namespace

TEST_P(EntryFieldWheelTest, TheWheelOverAFieldTheKeeperIsNotInChangesNothingAndTakesNoFocus)
{
    window.reset(GetParam().open());
    window->resize(1200, 700);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    QList<QWidget *> fields;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // Hidden or disabled fields are left out.
        if ((qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w)) && w->isVisible() && w->isEnabled())
            fields << w;
    }
    ASSERT_FALSE(fields.isEmpty());
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    const QStringList before = values(fields);
    int turned = 0;
    for (QWidget *field : fields) {
        // Fields that focusIn reports true for are skipped, leaving only fields without the focus.
        if (focusIn(field))
            continue;
        for (const int notches : {1, -1}) {
            turnWheel(field, notches);
            EXPECT_EQ(QApplication::focusWidget(), focus) << field->objectName().toStdString() << " " << notches;
            EXPECT_EQ(values(fields), before) << field->objectName().toStdString() << " " << notches;
        }
        ++turned;
    }
    // At least one field must have been turned, or the test would pass without checking anything.
    EXPECT_GT(turned, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, EntryFieldWheelTest, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<WindowCase> &info) { return std::string(info.param.name); });
