/*
 * Checks each of three document windows against a day's document whose total is past the money
 * range. The window must still list the lines, show 溢出 as the amount and refuse to print. Once a
 * line is deleted and the window refreshed, it must print the document whole. The Document traits
 * give each window the flag its lines carry and the call that reloads them, and the typed fixture
 * stores the lines and opens the window.
 */
#include "DocumentWindowFixture.h"
#include "IssueFixture.h"

#include "issues/FrmProductOut.h"
#include "issues/FrmProductOutPatch.h"
#include "issues/FrmProductScrap.h"
#include "widgets/FlexGrid.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace {

// What differs between the document windows: the lines they show and their refresh.
template <typename Window>
struct Document;
template <>
struct Document<FrmProductOut> {
    // The flag stored on each line, so the line belongs to this window's kind of document; both
    // issue windows share 2.
    static constexpr int flag = 2;
    static void refresh(FrmProductOut *w) { w->ShowLastOut(); }
};
template <>
struct Document<FrmProductOutPatch> {
    static constexpr int flag = 2;
    static void refresh(FrmProductOutPatch *w) { w->ShowLastOut(); }
};
template <>
struct Document<FrmProductScrap> {
    static constexpr int flag = 3;
    static void refresh(FrmProductScrap *w) { w->ShowLastBS(); }
};

template <typename Window>
class DocumentOverflowTest : public DocumentWindowFixture<Window, IssueFixture> {
protected:
    // A line of today's first document of the window's kind, of 500,000,000,000,000.00.
    void storeHugeLine(qint32 reagent)
    {
        // 2 × 250,000,000,000,000 gives 500,000,000,000,000.00 per line. Two such lines make
        // 1,000,000,000,000,000.00, which the test expects the window to show as 溢出.
        this->store.line({.flag = Document<Window>::flag, .reagent = reagent, .quantity = 2,
                          .price = 250000000000000, .department = QStringLiteral("检验科"),
                          .supplier = this->supplier});
    }
};

using Windows = ::testing::Types<FrmProductOut, FrmProductOutPatch, FrmProductScrap>;
TYPED_TEST_SUITE(DocumentOverflowTest, Windows);

TYPED_TEST(DocumentOverflowTest, ADocumentPastTheMoneyRangeShowsItsLinesAndRefusesToPrint)
{
    this->storeHugeLine(this->serum);
    this->storeHugeLine(this->counter);
    this->dialogs.expect(QStringLiteral("溢出"));
    TypeParam *w = this->open();
    EXPECT_TRUE(this->dialogs.done());
    EXPECT_EQ(w->GridOut->Rows(), 3);
    EXPECT_EQ(w->LabTip->text(), QStringLiteral("共 2 条记录，金额：溢出"));
    QLabel status;
    // The status label is installed only around the refused print, so it can be checked for 待命,
    // and it is detached before it goes out of scope.
    ModBase::SetStatusPanel(&status);
    this->dialogs.expect(QStringLiteral("溢出"));
    w->CmdPrint->click(); // no preview of an empty or an earlier report
    EXPECT_TRUE(this->dialogs.done());
    EXPECT_EQ(status.text(), QStringLiteral("待命"));
    ModBase::SetStatusPanel(nullptr);

    // Back within the range, the document prints whole.
    this->db().exec(QStringLiteral("DELETE FROM shijibiandongdengji WHERE 试剂ID=?"), {this->counter});
    // After the delete, the window rereads its lines only through this refresh.
    Document<TypeParam>::refresh(w);
    EXPECT_EQ(w->LabTip->text(), QStringLiteral("共 1 条记录，金额：500,000,000,000,000.00"));
    this->dialogs.expectDialog(QStringLiteral("FrmPrint"), [](QDialog *) { return int(QDialog::Rejected); });
    w->CmdPrint->click();
    EXPECT_TRUE(this->dialogs.done());
    ASSERT_EQ(ModBase::PrintGrid.rowCount(), 1);
    EXPECT_EQ(ModBase::PrintGrid.text(0, 9), QStringLiteral("500,000,000,000,000.00"));
    // The printed total equals the single remaining line, 2 × 250,000,000,000,000 = 5e14.
    EXPECT_EQ(ModBase::PrintTotal.toDouble(), 5e14);
}

} // namespace
