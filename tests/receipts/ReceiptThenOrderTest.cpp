/*
 * Drives the main window through one long path: two receipt lines saved, a print preview that
 * exports twice, a reversal of one line, then an order proposal that is edited, saved, closed with
 * Esc, reopened on the saved order and given one more line. The fixture's dialog script answers
 * each message box or dialog in the order it is queued. Each expect call must therefore come
 * before the click that raises its box. The RecordingShell member collects the shell calls that
 * the exports make.
 */
#include "MainWindowFixture.h"

#include "RecordingShell.h"
#include "receipts/FrmProductPOAdd.h"
#include "widgets/FlexGrid.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace {

using platform::Answer;

// The way through the program after which it once vanished: a receipt with its preview
// and exports and a reversal, then a proposal edited and saved, the order window closed
// with Esc and opened again on the saved order, and a line added to it. Under the
// sanitizer build every step is checked for memory faults.
class ReceiptThenOrderTest : public MainWindowFixture {
protected:
    // Collects the shell calls made during the test; the export step checks that its list holds
    // two.
    RecordingShell shell;
};

TEST_F(ReceiptThenOrderTest, ASavedOrderTakesAnAddedLineAfterAReceiptAndItsReversal)
{
    main->DoIt(7);
    auto *in = child<FrmProductIn>(QStringLiteral("FrmProductIn"));
    ASSERT_NE(in, nullptr);
    for (int line = 0; line < 2; ++line) {
        fillReceiptLine(in);
        in->CmdSave->click();
    }
    // Rows counts the header row, so two saved lines make three.
    ASSERT_EQ(in->GridIn->Rows(), 3);

    // Runs when the preview opens. Each of the two export buttons gets its success message queued
    // before it is clicked, and returning Rejected closes the preview.
    dialogs.expectDialog(QStringLiteral("FrmPrint"), [this](QDialog *preview) {
        for (const char *button : {"CmdPrint_4", "CmdPrint_5"}) {
            dialogs.expect(QStringLiteral("报表导出成功！"));
            preview->findChild<QPushButton *>(QString::fromLatin1(button))->click();
        }
        return QDialog::Rejected;
    });
    in->CmdPrint->click();
    EXPECT_EQ(shell.calls.size(), 2);

    // Model row 1 is grid row 2, because the header row has no model row. This selects the second
    // saved line before the reversal is confirmed with Yes.
    const QRect cell = in->GridIn->visualRect(in->GridIn->model()->index(1, 3));
    QTest::mouseClick(in->GridIn->viewport(), Qt::LeftButton, {}, cell.center());
    dialogs.expect(QStringLiteral("确定撤消"), Answer::Yes);
    in->CmdChData->click();
    // One row in the change table shows that the confirmed reversal was recorded.
    ASSERT_EQ(count(QStringLiteral("shijibiandongdengji")), 1);

    storeLine(2, 20260110001, 1, 10, 1, QDate(2026, 1, 5)); // an issue, so the proposal has a line
    main->DoIt(10);
    auto *po = child<FrmProductPO>(QStringLiteral("FrmProductPO"));
    ASSERT_NE(po, nullptr);
    // Opening the order window has also closed the receipt window.
    EXPECT_EQ(child<FrmProductIn>(QStringLiteral("FrmProductIn")), nullptr);
    // qWaitFor runs the event loop until the supplier list has items, so the proposal command is
    // only clicked once the window has loaded.
    ASSERT_TRUE(QTest::qWaitFor([&] { return po->CmbGYS[1]->count() > 0; }));
    QTest::mouseClick(po->CmdIndent[0], Qt::LeftButton);
    ASSERT_GE(po->GridIndent->Rows(), 2);
    const QRect first = po->GridIndent->visualRect(po->GridIndent->model()->index(0, 1));
    // Clicking column 1 of the first data line opens the in-place editor TxtEdit over that cell,
    // which the next assertion checks.
    QTest::mouseClick(po->GridIndent->viewport(), Qt::LeftButton, {}, first.center());
    ASSERT_TRUE(po->TxtEdit->isVisible());
    po->TxtEdit->selectAll();
    QTest::keyClicks(po->TxtEdit, QStringLiteral("A-1"));
    // Return commits the typed text to the cell.
    QTest::keyClick(po->TxtEdit, Qt::Key_Return);
    // expectExact needs the whole text; the other steps use expect, which is given only the start
    // of a message.
    dialogs.expectExact(QStringLiteral("订单保存成功！"));
    QTest::mouseClick(po->CmdIndent[4], Qt::LeftButton);
    QTest::keyClick(po, Qt::Key_Escape);
    // The closed window is only deleted once deferred deletions are processed. Flushing them here
    // lets the lookup below find it gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(child<FrmProductPO>(QStringLiteral("FrmProductPO")), nullptr);

    main->DoIt(10);
    po = child<FrmProductPO>(QStringLiteral("FrmProductPO"));
    ASSERT_NE(po, nullptr);
    // Waits until the combo holds exactly one entry before choosing it. activated is emitted by
    // hand because setCurrentIndex alone does not emit it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return po->CmbField[2]->count() == 1; }));
    po->CmbField[2]->setCurrentIndex(0);
    Q_EMIT po->CmbField[2]->activated(0);
    const int lines = po->GridIndent->Rows();
    ASSERT_GE(lines, 2);
    dialogs.expectDialog(QStringLiteral("FrmProductPOAdd"), [](QDialog *d) {
        auto *add = static_cast<FrmProductPOAdd *>(d);
        QTest::keyClicks(add->CmbSJDM, QStringLiteral("gbz"));
        QTest::mouseClick(add->CmdOK, Qt::LeftButton);
        return QDialog::Rejected;
    });
    QTest::mouseClick(po->CmdIndent[1], Qt::LeftButton);
    EXPECT_EQ(po->GridIndent->Rows(), lines + 1);
    // The old last data row was lines - 1, so the added line lands at row lines, with the name
    // found for the typed code in column 1.
    EXPECT_EQ(po->GridIndent->TextMatrix(lines, 1), QStringLiteral("谷丙转氨酶"));
    // done() confirms that every queued dialog was shown.
    EXPECT_TRUE(dialogs.done());
}

} // namespace
