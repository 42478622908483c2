#include "IssueFixture.h"

#include "dao/Database.h"
#include "issues/FrmProductOut.h"
#include "issues/FrmProductOutPatch.h"
#include "issues/FrmProductScrap.h"
#include "queries/LedgerOverview.h"
#include "queries/Stocktaking.h"
#include "receipts/OrderProposal.h"
#include "widgets/FlexGrid.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

struct PriceCase {
    double price;         // the receipt's unit price
    const char *received; // as stored
    float outRate;        // the issue mark-up
    const char *issued;   // the issue line's 单价 as stored
};

std::ostream &operator<<(std::ostream &os, const PriceCase &c)
{
    return os << c.received << " x " << c.outRate;
}

// A reagent received at a price a large laboratory pays, on two lots of one receipt and a
// third lot on a receipt of its own, then issued from the first lot by the issue window,
// scrapped from the second by the scrap window and its own receipt issued whole by the
// batch issue window, as the keeper does with the price field hidden.
class PricesToTheCentTest : public IssueFixture, public ::testing::WithParamInterface<PriceCase> {
protected:
    static constexpr qint64 kBatchReceipt = 20260115002;

    void SetUp() override
    {
        IssueFixture::SetUp();
        ModBase::OutRate = GetParam().outRate;
        ModBase::NoPriceCheck = true;
        reagent = store.reagent({.name = QStringLiteral("高值试剂"), .pinyin = QStringLiteral("GZSJ"), .maker = maker});
        for (const char *batch : {"G1", "G2"})
            lot(reagent, 2, QDate(2026, 12, 31), GetParam().price, QString::fromLatin1(batch));
        store.receipt({.number = kBatchReceipt, .reagent = reagent, .batch = QStringLiteral("G3"),
                       .expiry = QDate(2027, 6, 30), .quantity = 1, .price = GetParam().price, .supplier = supplier,
                       .place = QStringLiteral("一号冰箱")});
    }

    template <typename Window>
    std::unique_ptr<Window> shown()
    {
        auto w = std::make_unique<Window>();
        w->resize(1200, 700);
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        w->CmbField[1]->setEditText(QStringLiteral("检验科"));
        w->CmbField[2]->setEditText(QStringLiteral("张三"));
        return w;
    }

    // The reagent's first lot taken by its pinyin code, one unit of it saved.
    template <typename Window>
    void saveOneUnit()
    {
        const auto w = shown<Window>();
        typeInto(w->CmbField[3], QStringLiteral("gzsj"));
        w->CmbField[4]->setFocus();
        w->CmbField[4]->setEditText(QStringLiteral("1"));
        w->CmdSave->click();
    }

    QStringList storedPrices(int flag)
    {
        QStringList prices;
        for (const dao::Row &row : db().select(QStringLiteral("SELECT 单价 FROM shijibiandongdengji WHERE 试剂ID=? "
                                                              "AND 变动标志=? ORDER BY 登记ID"),
                                               {reagent, flag})
                                       .rows)
            prices << row.text(0);
        return prices;
    }

    qint32 reagent = 0;
};

TEST_P(PricesToTheCentTest, EachLineIsStoredAtTheLotPriceToTheCent)
{
    const QString price = QString::fromLatin1(GetParam().received);
    {
        const auto batch = shown<FrmProductOutPatch>();
        typeInto(batch->CmbDH, QString::number(kBatchReceipt));
        dialogs.expectExact(QStringLiteral("批量出库成功！"));
        batch->CmdSave->click();
    }
    saveOneUnit<FrmProductOut>();
    saveOneUnit<FrmProductScrap>();
    ASSERT_TRUE(dialogs.done());

    // The batch issues at the received price, the issue window marks it up to the cent, the
    // scrap window takes the lot's own price.
    EXPECT_EQ(storedPrices(2), (QStringList{price, QString::fromLatin1(GetParam().issued)}));
    EXPECT_EQ(storedPrices(3), QStringList{price});

    // The proposal prices the reagent at its last issue, for the 4 units two issues in a
    // fortnight ask for less the 2 left in stock.
    const std::vector<receipts::ReagentHistory> history = receipts::readHistories(
        db(), today(), QStringLiteral("shijijibenxinxi.试剂ID=?"), {reagent}, receipts::ReagentOrder::ById);
    ASSERT_EQ(history.size(), 1u);
    const auto line = receipts::proposalLine(history[0], receipts::purchasePeriods()[0], today(), -1);
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->at(5), QStringLiteral("2"));
    EXPECT_EQ(line->at(7), QString::fromLatin1(GetParam().issued));
    const double issued = QString::fromLatin1(GetParam().issued).toDouble();
    EXPECT_EQ(line->at(8), platform::convert::standard(issued * 2));

    if (GetParam().outRate != 1)
        return;
    // Without a mark-up the books close on the stock: nothing moved after the period.
    const GridSnapshot overview = queries::overview(db(), {QDate(2026, 1, 1), QDate(2026, 1, 31)});
    EXPECT_EQ(overview.rows[0][5], overview.rows[0][6]);
    FlexGrid grid;
    queries::stocktaking(db(), {QDate(2026, 1, 1), QDate(2026, 1, 31)}, queries::AllGroups).fill(grid);
    const GridSnapshot list = grid.snapshot();
    const auto row = std::find_if(list.rows.begin(), list.rows.end(),
                                  [&](const QStringList &r) { return r[0] == QString::number(reagent); });
    ASSERT_NE(row, list.rows.end());
    EXPECT_EQ((*row)[14], (*row)[16]);
    EXPECT_EQ((*row)[16], platform::convert::standard(GetParam().price * 2));
}

INSTANTIATE_TEST_SUITE_P(
    LargeAndSmallPrices, PricesToTheCentTest,
    ::testing::Values(PriceCase{123456.78, "123456.78", 1, "123456.78"},
                      PriceCase{123456.78, "123456.78", 1.15f, "141975.3"},
                      PriceCase{99999999.99, "99999999.99", 1, "99999999.99"},
                      PriceCase{99999999.99, "99999999.99", 1.15f, "114999999.99"},
                      PriceCase{0.01, "0.01", 1, "0.01"}, PriceCase{0.01, "0.01", 1.15f, "0.01"}));

} // namespace
