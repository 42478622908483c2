/*
 * Tests the dialog that sets or clears the stock low and high limits of every reagent at once. The
 * tests cover the checks made as text is typed into its two limit boxes, the checks and the
 * question asked before OK, the effect of set, close and clear on the table and the catalogue
 * grid, and the tab order. The shared ModBase::LowLimit staying at -1 is how the tests see that a
 * refused or cancelled dialog changed nothing.
 */
#include "FrmSetProductFixture.h"

#include "registers/FrmSetGDX.h"

using platform::Answer;

namespace {

// Turns a UTF-8 literal into a QString, so the Chinese messages and texts compare correctly.
QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

TEST_F(CatalogueFixture, LimitFieldsRefuseWhatIsNoLimit)
{
    struct Case {
        const char *typed;
        // With a null message the typed text must stay in the box; otherwise it must be refused
        // and emptied.
        const char *message; // null: accepted
    };
    const Case cases[] = {
        {"-", "请输入阿拉伯数字！"},        // so no negative number can be typed
        {"a", "请输入阿拉伯数字！"},
        {"-5", "请输入大于零的数字！"},     // pasted
        {"1e39", "数字太大，请重新输入！"}, // beyond a single
        {"0", nullptr},
        {"12.5", nullptr},
    };
    FrmSetGDX dialog;
    // The shared value is checked before any case runs and again after a cancelled dialog, where
    // it must still be -1.
    EXPECT_EQ(ModBase::LowLimit, -1);
    // Each case runs on both limit boxes. Setting the text alone triggers the check, so the
    // refusal box appears with no button press.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        for (QComboBox *box : dialog.CmbField) {
            if (c.message)
                dialogs.expectExact(s(c.message));
            box->setEditText(s(c.typed));
            EXPECT_TRUE(dialogs.done());
            // A refused text leaves the box empty; an accepted one stays exactly as typed.
            EXPECT_EQ(box->currentText(), c.message ? QString() : s(c.typed));
            if (c.message) {
                // Every refusal uses the error title rather than the program's title.
                EXPECT_EQ(dialogs.shown().last().title, s("出错啦！"));
            }
            // Cleared so that the next case starts from an empty box.
            box->setEditText(QString());
        }
    }
}

TEST_F(CatalogueFixture, LimitDialogChecksBeforeItAsks)
{
    struct Case {
        const char *low, *high, *message;
        int focus;
    };
    // An empty low limit, a blank high limit (a single space counts as empty) and a low limit
    // above the high one are each refused. Focus then goes to the box named by focus.
    const Case cases[] = {
        {"", "5", "库存低限不能为空！", 0},
        {"5", " ", "库存高限不能为空！", 1},
        {"10", "5", "库存低限不能大于库存高限！", 0},
    };
    FrmSetGDX dialog;
    for (const Case &c : cases) {
        dialog.CmbField[0]->setEditText(s(c.low));
        dialog.CmbField[1]->setEditText(s(c.high));
        dialogs.expectExact(s(c.message));
        dialog.OKButton->click();
        EXPECT_EQ(dialog.focusWidget(), dialog.CmbField[c.focus]);
    }
    // Equal limits, 10 and 10, pass every check and reach the confirmation. Answering Cancel
    // rejects the dialog.
    dialog.CmbField[0]->setEditText(QStringLiteral("10"));
    dialog.CmbField[1]->setEditText(QStringLiteral("10"));
    dialogs.expectExact(s("即将设置所有试剂的库存低限为：10，库存高限为：10\n\n确定？"), Answer::Cancel);
    dialog.OKButton->click();
    // Cancel is also the default button of the question.
    EXPECT_EQ(dialogs.shown().last().defaultButton, Answer::Cancel);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(ModBase::LowLimit, -1);
}

TEST_F(CatalogueFixture, SetAllLimitsClearAllAndClose)
{
    open();
    // Reads each reagent's limits as "low/high" text. The fixture holds four reagents, so every
    // expected list has four entries.
    const auto limits = [this] {
        QStringList out;
        for (const dao::Row &r : db().select(QStringLiteral("SELECT 库存低限, 库存高限 FROM shijijibenxinxi")).rows)
            out << r.text(0) + u'/' + r.text(1);
        return out;
    };
    // Set: every reagent, disabled ones too.
    dialogs.expectDialog(QStringLiteral("FrmSetGDX"), [this](QDialog *d) {
        auto *gdx = static_cast<FrmSetGDX *>(d);
        gdx->CmbField[0]->setEditText(QStringLiteral("0"));
        gdx->CmbField[1]->setEditText(QStringLiteral("0"));
        // expect is given only the start of the full question, which also names the high limit.
        dialogs.expect(s("即将设置所有试剂的库存低限为：0"), Answer::Ok);
        gdx->OKButton->click();
        return d->result();
    });
    // CmdSet[5] opens the limit dialog; the script's handler above runs inside it.
    window->CmdSet[5]->click();
    // All four rows change, including the disabled reagent's.
    EXPECT_EQ(limits(), QStringList(4, QStringLiteral("0/0")));
    EXPECT_EQ(window->GridShow->TextMatrix(1, 11), QStringLiteral("0"));
    // After the bulk set the catalogue is back in add mode.
    EXPECT_TRUE(window->AddMode);

    // Close: nothing changes.
    dialogs.expectDialog(QStringLiteral("FrmSetGDX"), [](QDialog *d) {
        static_cast<FrmSetGDX *>(d)->CancelButton->click();
        return d->result();
    });
    window->CmdSet[5]->click();
    EXPECT_EQ(limits(), QStringList(4, QStringLiteral("0/0")));

    // Clear: Cancel keeps the dialog open, OK empties every limit.
    dialogs.expectDialog(QStringLiteral("FrmSetGDX"), [this](QDialog *d) {
        auto *gdx = static_cast<FrmSetGDX *>(d);
        // Command1 is the clear button. Its first question is declined and the dialog stays open
        // with no result; the second question is accepted.
        dialogs.expect(s("即将取消所有试剂的库存低限和库存高限设置"), Answer::Cancel);
        gdx->Command1->click();
        EXPECT_EQ(gdx->result(), QDialog::Rejected);
        dialogs.expect(s("即将取消所有试剂的库存低限和库存高限设置"), Answer::Ok);
        gdx->Command1->click();
        return d->result();
    });
    window->CmdSet[5]->click();
    // Cleared limits are stored as NULL and read back as empty text.
    EXPECT_EQ(limits(), QStringList(4, QStringLiteral("/")));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM shijijibenxinxi WHERE 库存低限 IS NULL AND 库存高限 IS NULL"))
                  .toInt(),
              4);
    EXPECT_EQ(window->GridShow->TextMatrix(1, 11), QString());
}

TEST_F(CatalogueFixture, LimitDialogOpensOnSetAndTabsToTheFieldsLast)
{
    open();
    QStringList visited;
    dialogs.expectDialog(QStringLiteral("FrmSetGDX"), [&visited](QDialog *d) {
        auto *gdx = static_cast<FrmSetGDX *>(d);
        // The dialog must be the active window for Tab key clicks to move its focus.
        QApplication::setActiveWindow(gdx);
        EXPECT_TRUE(QTest::qWaitForWindowActive(gdx));
        for (int i = 0; i < 6; ++i) {
            QWidget *focus = QApplication::focusWidget();
            while (focus && focus->objectName().isEmpty()) // a combo box's own editor
                focus = focus->parentWidget();
            visited << (focus ? focus->objectName() : QStringLiteral("(none)"));
            // Tab is sent to the widget that really has focus, which is the inner editor when a
            // combo box is focused.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        gdx->CancelButton->click();
        return d->result();
    });
    QTest::mouseClick(window->CmdSet[5], Qt::LeftButton);
    // Focus starts on OK and the limit fields come last. The sixth press wraps back to OK.
    EXPECT_EQ(visited.join(u' ').toStdString(), "OKButton CancelButton Command1 CmbField_0 CmbField_1 OKButton");
}
