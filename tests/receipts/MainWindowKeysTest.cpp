/*
 * Checks how Alt plus a letter is shared between an open business window and the main menu: a
 * letter that an enabled button of the window uses acts on that button, other letters open their
 * main menu, and a letter that two enabled buttons share presses nothing. Each test opens its
 * window through the main window's DoIt dispatcher, presses keys on whichever widget holds the
 * focus, then reads back the open popup, the focus and the stored rows. The last test follows a
 * reagent double-clicked in the catalogue back into the receipt window.
 */
#include "MainWindowFixture.h"

#include "registers/FrmSetProduct.h"
#include "widgets/FlexGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {

class MainWindowKeysTest : public MainWindowFixture {
protected:
    FrmProductIn *openReceipt()
    {
        // Command 7 of the dispatcher opens the receipt window; EXPECT rather than ASSERT is used
        // because gtest's ASSERT macros only compile in functions returning void.
        main->DoIt(7);
        FrmProductIn *w = child<FrmProductIn>(QStringLiteral("FrmProductIn"));
        EXPECT_NE(w, nullptr);
        return w;
    }
    void press(Qt::Key key)
    {
        // The key goes to whatever widget holds the focus at the moment, so each test sets the
        // focus first to choose the target; Alt is what makes the letter an access key.
        QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
    }
    // The main menu that a key opened, or empty.
    QString openMenu() const
    {
        // Closing the popup it found keeps a menu opened by one press from taking the next key of
        // the same test.
        QWidget *popup = QApplication::activePopupWidget();
        const QString name = popup ? popup->objectName() : QString();
        if (popup)
            popup->close();
        return name;
    }
};

TEST_F(MainWindowKeysTest, TheReceiptWindowsAccessKeysWinOverTheMainMenu)
{
    FrmProductIn *w = openReceipt();
    ASSERT_NE(w, nullptr);
    fillReceiptLine(w);
    w->CmbField[7]->setFocus();
    press(Qt::Key_S); // 入库(&S) against 基础数据设置(&S)
    EXPECT_EQ(openMenu(), QString());
    // One stored movement row shows the window's save took Alt+S, and the empty popup name shows
    // the main menu did not open.
    EXPECT_EQ(count(QStringLiteral("shijibiandongdengji")), 1);
    EXPECT_EQ(w->CmbField[7]->currentText(), QStringLiteral("一号冰箱")); // no "s" typed anywhere
    // After the save the focus is expected on the field named CmbField_3.
    EXPECT_EQ(focused(), QStringLiteral("CmbField_3"));

    // Letters the window does not use still open the menu.
    const std::pair<Qt::Key, const char *> menus[] = {{Qt::Key_D, "mnuDB"}, {Qt::Key_Q, "mnuQy"}};
    for (const auto &[key, menu] : menus) {
        // The focus is set again before every press, since press sends the key to the current
        // focus widget.
        w->CmbField[4]->setFocus();
        press(key);
        EXPECT_EQ(openMenu(), QString::fromLatin1(menu));
    }
    // A disabled button leaves its key to the menu.
    w->CmdNewDH->setEnabled(false);
    w->CmbField[4]->setFocus();
    press(Qt::Key_N);
    // Field 0 still shows receipt number 20260115001, so N with its button disabled took no new
    // number and went to the menu instead.
    EXPECT_EQ(w->CmbField[0]->currentText(), QStringLiteral("20260115001"));
}

TEST_F(MainWindowKeysTest, TheCatalogueSavesWithItsAccessKey)
{
    // Command 19 opens the catalogue window, FrmSetProduct.
    main->DoIt(19);
    auto *w = child<FrmSetProduct>(QStringLiteral("FrmSetProduct"));
    ASSERT_NE(w, nullptr);
    w->CmbField[0]->setEditText(QStringLiteral("新试剂"));
    const std::pair<int, const char *> texts[] = {{3, "5ml"}, {4, "盒"}, {5, "生化"}, {6, "兰州生物"}};
    for (const auto &[f, text] : texts)
        w->CmbField[static_cast<size_t>(f)]->setEditText(QString::fromUtf8(text));
    ModBase::PickCSID = 1;
    w->CmbField[3]->setFocus();
    press(Qt::Key_S); // 保存(&S)
    EXPECT_EQ(openMenu(), QString());
    // Exactly one catalogue row with the new name shows that Alt+S saved once and opened no menu.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM shijijibenxinxi WHERE 品名 = '新试剂'")).toInt(), 1);

    // With 复制(&C) enabled beside 关闭(&C) the letter presses neither.
    w->CmdSet[4]->setEnabled(true);
    // Row count before the ambiguous letter, to show afterwards that no copy was stored.
    const qint64 reagents = count(QStringLiteral("shijijibenxinxi"));
    w->CmbField[3]->setFocus();
    press(Qt::Key_C);
    // Runs pending deferred deletes now, so a window that the key had closed would already be gone
    // from the lookup below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(child<FrmSetProduct>(QStringLiteral("FrmSetProduct")), w);
    EXPECT_EQ(count(QStringLiteral("shijijibenxinxi")), reagents);
}

TEST_F(MainWindowKeysTest, AReagentPickedInTheCatalogueLeavesTheFocusOnTheBatch)
{
    FrmProductIn *w = openReceipt();
    ASSERT_NE(w, nullptr);
    // CmdAdd[0] opens the catalogue from the receipt window for picking a reagent.
    w->CmdAdd[0]->click();
    auto *catalogue = child<FrmSetProduct>(QStringLiteral("FrmSetProduct"));
    ASSERT_NE(catalogue, nullptr);
    FlexGrid *list = catalogue->GridShow;
    const auto rowOf = [list] {
        // Returns the first data row whose column 2 holds the name, or 0 when none; the Cols check
        // keeps TextMatrix from reading column 2 of a grid whose columns are not loaded yet.
        for (int r = 1; r < list->Rows() && list->Cols() > 2; ++r)
            if (list->TextMatrix(r, 2) == QStringLiteral("谷丙转氨酶"))
                return r;
        return 0;
    };
    // The catalogue grid is filled after the window opens, so the test waits until the row shows
    // up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowOf() > 0; }));
    const int row = rowOf();
    // TextMatrix row r counts a header row that the model does not have, so grid row r is model
    // row r - 1.
    const QRect cell = list->visualRect(list->model()->index(row - 1, 2));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    // Runs the deferred delete of the catalogue that the pick closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(child<FrmSetProduct>(QStringLiteral("FrmSetProduct")), nullptr);
    EXPECT_EQ(w->CmbField[3]->currentText(), QStringLiteral("谷丙转氨酶"));
    EXPECT_EQ(main->mdiArea->activeSubWindow()->widget(), w);
    // The pick leaves the focus on field 4, the batch, so keys typed next land there, as the last
    // two lines check.
    EXPECT_EQ(focused(), QStringLiteral("CmbField_4"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("L7"));
    EXPECT_EQ(w->CmbField[4]->currentText(), QStringLiteral("L7"));
}

} // namespace
