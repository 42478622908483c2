/*
 * Tests the order proposal: from one reagent's movement history and stock lots it derives an order
 * line with quantity, price, amount, issue rate, stock and supplier, or leaves the reagent out. A
 * one-reagent fixture stores movements dated some days before today() and lots, reads the history
 * back with readHistories and hands it to proposalLine or candidateLine; table-driven cases pin
 * the rounding, date-window and supplier-filter rules. Further tests check proposedNeed for every
 * purchase period, that readings of many and of few reagents agree in facts and in order, and that
 * a proposal reads one moment while another connection saves.
 */
#include "OrderFixture.h"
#include "SaveBetweenStatements.h"
#include "receipts/OrderProposal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ostream>
#include <tuple>
#include <vector>

using namespace receipts;

namespace {

// Indexes into OneReagent::ids; NoSupplier stays at id 0, so such movements are stored with
// supplier 0.
enum Supplier { NoSupplier, SupplierA, SupplierB };

// One movement of the reagent, dated daysAgo days before today(); flag holds its kind.
struct Move {
    int flag;
    int daysAgo;
    double quantity;
    double price;
    Supplier supplier = NoSupplier;
};

// One table row: period indexes purchasePeriods(), filter is a Supplier value or -1, and the
// expected column strings are only checked when kept is true.
struct ProposalCase {
    const char *name;
    int period;
    std::vector<Move> moves;
    std::vector<double> lots;
    int filter; // -1 all suppliers
    bool kept;
    const char *quantity = "";
    const char *price = "";
    const char *amount = "";
    const char *rate = "";
    const char *stock = "";
    const char *supplier = "";
};

// gtest prints a parameter with this overload, so failures name the case instead of dumping its
// bytes.
void PrintTo(const ProposalCase &c, std::ostream *os)
{
    *os << c.name;
}

// One reagent in a store with two suppliers; its proposal line, or none.
class OneReagent : public OrderFixture {
protected:
    // Stores both suppliers, the single reagent, its movements with the supplier ids looked up by
    // enum, and one lot per quantity.
    void stock(const std::vector<Move> &moves, const std::vector<double> &lots)
    {
        ids[SupplierA] = store.supplier(QStringLiteral("甲公司"));
        ids[SupplierB] = store.supplier(QStringLiteral("乙公司"));
        reagentId = reagent(QStringLiteral("葡萄糖"), QStringLiteral("PTT"), QStringLiteral("生化"),
                            store.maker(QStringLiteral("迈瑞")));
        for (const Move &m : moves)
            movement(m.flag, reagentId, m.daysAgo, m.quantity, m.price, ids[m.supplier]);
        for (double q : lots)
            lot(reagentId, q);
    }
    ReagentHistory history()
    {
        // An empty where clause and no values read every reagent; the store holds just one.
        const auto all = readHistories(db(), today(), QString(), {}, ReagentOrder::ById);
        EXPECT_EQ(all.size(), 1u);
        return all.front();
    }

    qint32 ids[3] = {0, 0, 0};
    qint32 reagentId = 0;
};

class Proposal : public OneReagent, public ::testing::WithParamInterface<ProposalCase> {};

} // namespace

TEST_P(Proposal, LineOfOneReagent)
{
    const ProposalCase &c = GetParam();
    stock(c.moves, c.lots);
    // A supplier filter of -1 means all suppliers; otherwise the enum is turned into the stored
    // id.
    const qint32 filter = c.filter < 0 ? -1 : ids[c.filter];
    // From the cases: need is 15 × issued × 2.0 over the days since the first issue in the last
    // 182 days, at least 15 and 182 when older issues exist, rounded half to even, less the
    // rounded stock. An issue 300 days ago with 30 issued 60 days ago gives 900 / 182 = 4.95, so
    // 5. Stock 2.5 rounds to 2 and 15 − 2 leaves 13. A reagent without stock is kept with at least
    // 1; one whose stock covers the need is left out.
    const auto line = proposalLine(history(), purchasePeriods().at(c.period), today(), filter);
    // ASSERT stops the test when the keep decision differs, so the columns are only read on a line
    // that exists.
    ASSERT_EQ(line.has_value(), c.kept);
    if (!line)
        return;
    ASSERT_EQ(line->size(), OrderLineColumns);
    EXPECT_EQ(line->at(OrderId), QString::number(reagentId));
    EXPECT_EQ(line->mid(OrderName, 3), (QStringList{QStringLiteral("葡萄糖"), QStringLiteral("100T"), QStringLiteral("迈瑞")}));
    EXPECT_EQ(line->at(OrderUnit), QStringLiteral("盒"));
    EXPECT_EQ(line->at(OrderQuantity), QString::fromUtf8(c.quantity));
    EXPECT_EQ(line->at(OrderPrice), QString::fromUtf8(c.price));
    EXPECT_EQ(line->at(OrderAmount), QString::fromUtf8(c.amount));
    EXPECT_EQ(line->at(OrderRate), QString::fromUtf8(c.rate));
    EXPECT_EQ(line->at(OrderStock), QString::fromUtf8(c.stock));
    EXPECT_EQ(line->at(OrderSupplier), QString::fromUtf8(c.supplier));
}

// Issues are flag 2, receipts flag 1, scrap flag 3. Period 0 is 15 days with factor 2.0.
INSTANTIATE_TEST_SUITE_P(
    Cases, Proposal,
    ::testing::Values(
        // 15 x 30 x 2.0 = 900, over 60 days 15, less the stock of 4; the latest issue's price.
        ProposalCase{"IssuedThirtyOverSixtyDays", 0, {{2, 60, 10, 2.0}, {2, 30, 20, 2.5}}, {4}, -1, true,
                     "11", "2.5", "27.50", "30/60", "4"},
        ProposalCase{"HalfRoundsDownToEven", 0, {{2, 72, 6, 2.5}}, {}, -1, true, "2", "2.5", "5.00", "6/72", "0"},
        ProposalCase{"HalfRoundsUpToEven", 0, {{2, 60, 7, 2.5}}, {}, -1, true, "4", "2.5", "10.00", "7/60", "0"},
        // 120 x 3 x 1.3f = 467.99997 and /24 = 19.499998: 19, where decimal arithmetic gives 20.
        ProposalCase{"SinglePrecisionSteps", 4, {{2, 24, 3, 2.5}}, {}, -1, true, "19", "2.5", "47.50", "3/24", "0"},
        ProposalCase{"StockBelowHalfCountsAsNone", 0, {{1, 100, 5, 8.5, SupplierA}}, {0.4}, -1, true, "1", "8.5",
                     "8.50", "0/182", "0", "甲公司"},
        ProposalCase{"StockHalfRoundsToEven", 0, {{2, 60, 30, 2.5}}, {2.5}, -1, true, "13", "2.5", "32.50", "30/60",
                     "2"},
        // 1.4 + 2.8 + 3.3 adds up to 7.499999999999999 in binary; the lots hold 7.5.
        ProposalCase{"StockSummingToAHalfRoundsToEven", 0, {{2, 60, 30, 2.5}}, {1.4, 2.8, 3.3}, -1, true, "7",
                     "2.5", "17.50", "30/60", "8"},
        ProposalCase{"OnlyOlderIssuesNoStock", 0, {{2, 183, 5, 3.0}}, {}, -1, true, "1", "3", "3.00", "0/182", "0"},
        ProposalCase{"OnlyOlderIssuesWithStock", 0, {{2, 183, 5, 3.0}}, {1}, -1, false},
        ProposalCase{"ScrapIsNoIssue", 0, {{3, 30, 10, 3.0}}, {1}, -1, false},
        ProposalCase{"OnlyIssuedToday", 0, {{2, 0, 10, 2.5}}, {}, -1, true, "20", "2.5", "50.00", "10/15", "0"},
        ProposalCase{"FirstIssueOnTheWindowStart", 0, {{2, 182, 30, 2.5}}, {}, -1, true, "5", "2.5", "12.50",
                     "30/182", "0"},
        ProposalCase{"OlderIssuesMeanTheWholeWindow", 0, {{2, 300, 1, 2.5}, {2, 60, 30, 2.5}}, {}, -1, true, "5",
                     "2.5", "12.50", "30/182", "0"},
        ProposalCase{"NeedCoveredByStock", 0, {{2, 60, 30, 2.5}}, {15}, -1, false},
        ProposalCase{"RateBelowHalfWithoutStock", 0, {{2, 180, 1, 2.5}}, {}, -1, true, "1", "2.5", "2.50", "0/182",
                     "0"},
        ProposalCase{"NoMovementAtAll", 0, {}, {}, -1, true, "1", "0", "0.00", "0/182", "0"},
        ProposalCase{"FilterKeepsItsSupplier", 0, {{1, 100, 5, 3.0, SupplierA}}, {}, SupplierA, true, "1", "3",
                     "3.00", "0/182", "0", "甲公司"},
        ProposalCase{"FilterDropsTheNewestReceiptsOtherSupplier", 0,
                     {{1, 300, 5, 3.0, SupplierA}, {1, 100, 5, 3.0, SupplierB}}, {}, SupplierA, false},
        ProposalCase{"FilterKeepsWithoutReceiptIn720Days", 0, {{1, 721, 5, 3.0, SupplierB}}, {}, SupplierA, true,
                     "1", "3", "3.00", "0/182", "0", ""},
        ProposalCase{"AllSuppliersShowTheNewestReceipts", 0,
                     {{1, 300, 5, 3.0, SupplierA}, {1, 100, 5, 4.0, SupplierB}}, {}, -1, true, "1", "4", "4.00",
                     "0/182", "0", "乙公司"}),
    [](const ::testing::TestParamInfo<ProposalCase> &info) { return std::string(info.param.name); });

TEST(ProposalNeed, SinglePrecisionFactorsOfEveryPeriod)
{
    // Each case: the period, issued quantity and days as floats, stock, and the float need
    // expected.
    struct Case {
        int period;
        float issued, days;
        qint32 stock;
        float need;
    } cases[] = {
        {0, 30, 60, 4, 11},   {1, 10, 120, 0, 4},  // 30 x 10 x 1.8f = 540, /120 = 4.5: 4
        {2, 10, 100, 0, 9},   {3, 10, 120, 3, 7},  // 90 x 10 x 1.4f = 1260, /120 = 10.5: 10
        {4, 3, 24, 0, 19},    {4, 3, 24, 25, -6},
    };
    // The last case shows need may go negative: 19.499998 rounds to 19, and a stock of 25 leaves
    // −6.
    for (const Case &c : cases)
        EXPECT_EQ(proposedNeed(purchasePeriods().at(c.period), c.issued, c.days, c.stock), c.need)
            << "period " << c.period << " issued " << c.issued << " days " << c.days;
}

namespace {

struct CandidateCase {
    std::vector<Move> moves;
    const char *rate;
    const char *amount;
    const char *supplier;
};

class CandidateLine : public OneReagent, public ::testing::WithParamInterface<CandidateCase> {};
class ReagentHistories : public OrderFixture {};

} // namespace

TEST_P(CandidateLine, QuantityOneWithTheIssueRate)
{
    const CandidateCase &c = GetParam();
    // Thirty in stock, enough that proposalLine could leave the reagent out; candidateLine still
    // gives a line of quantity 1.
    stock(c.moves, {30});
    const QStringList line = candidateLine(history(), today());
    EXPECT_EQ(line.at(OrderQuantity), QStringLiteral("1"));
    EXPECT_EQ(line.at(OrderRate), QString::fromUtf8(c.rate));
    EXPECT_EQ(line.at(OrderAmount), QString::fromUtf8(c.amount));
    EXPECT_EQ(line.at(OrderSupplier), QString::fromUtf8(c.supplier));
    EXPECT_EQ(line.at(OrderStock), QStringLiteral("30"));
}

// A receipt 100 days ago from 甲公司 and 20 issued 40 days ago give 20/40 and that supplier; an issue
// 200 days ago lies outside the 182-day window, giving 0/182; a receipt 800 days ago leaves the
// supplier empty. The amount is the price of one unit.
INSTANTIATE_TEST_SUITE_P(Cases, CandidateLine,
                         ::testing::Values(CandidateCase{{{1, 100, 5, 2.5, SupplierA}, {2, 40, 20, 2.5}}, "20/40", "2.50",
                                                         "甲公司"},
                                           CandidateCase{{{2, 200, 5, 3.0}}, "0/182", "3.00", ""},
                                           CandidateCase{{{1, 800, 5, 4.0, SupplierB}}, "0/182", "4.00", ""}));

// The history is read by date range for many reagents and by reagent for a few: both
// readings must agree. Each line of a reagent has its own price, so a reading that takes
// another line than the newest shows.
TEST_F(ReagentHistories, ManyAndFewReagentsReadTheSame)
{
    const qint32 maker = store.maker(QStringLiteral("迈瑞"));
    // Supplier 0 and 99 stand beside the two stored suppliers, so some movements name no stored
    // supplier.
    const qint32 suppliers[] = {0, store.supplier(QStringLiteral("甲公司")), store.supplier(QStringLiteral("乙公司")), 99};
    // Days on both sides of 182 and of 720, where the window and the receipt-age rules change.
    const int days[] = {0, 30, 181, 182, 183, 400, 719, 720, 721};
    {
        // One transaction holds the 260 reagents and their movements together.
        dao::Transaction t(db());
        for (int i = 0; i < 260; ++i) {
            const qint32 id = reagent(QStringLiteral("试剂%1").arg(i), QStringLiteral("SJ"), QStringLiteral("生化"), maker);
            // i % 7 gives from zero to six movements per reagent, with flags 1 to 3 cycling, so
            // some reagents have no movement at all.
            for (int k = 0; k < i % 7; ++k)
                movement(1 + (i / 3 + k) % 3, id, days[(i + 2 * k) % 9], 1 + k, 1.5 + i % 5 + 0.25 * k,
                               suppliers[(i + k) % 4]);
            // Only two reagents in three get a lot, and i % 4 * 0.75 can make that lot 0.
            if (i % 3)
                lot(id, i % 4 * 0.75);
        }
        t.commit();
    }
    const auto facts = [](const ReagentHistory &h) {
        // newestPrice is compared only for reagents with nothing issued; for the others both sides
        // compare as nullopt.
        return std::make_tuple(h.cells, h.issued, h.issuePrice, h.firstIssue, h.olderIssues, h.stock, h.supplierId,
                               h.supplier, h.issued ? std::nullopt : h.newestPrice);
    };
    const auto all = readHistories(db(), today(), QString(), {}, ReagentOrder::ById);
    ASSERT_EQ(all.size(), 260u);
    for (const ReagentHistory &h : all) {
        // The per-reagent path: a where clause with one bound id.
        const auto one = readHistories(db(), today(), QStringLiteral("shijijibenxinxi.试剂ID = ?"),
                                       {h.id()}, ReagentOrder::ById);
        ASSERT_EQ(one.size(), 1u);
        EXPECT_TRUE(facts(one.front()) == facts(h)) << "reagent " << h.id();
    }

    // The proposal reads prices and suppliers only for the reagents it wants: the same
    // reagents, with the same facts, as those of the whole reading that it would keep.
    const PurchasePeriod &period = purchasePeriods().at(1);
    // The predicate passed to readHistories lets it read prices and suppliers only for reagents
    // whose stock does not suffice.
    const auto needed = [&](const ReagentHistory &h) { return !stockSuffices(h, period, today()); };
    const auto wanted = readHistories(db(), today(), QString(), {}, ReagentOrder::ById, needed);
    std::vector<ReagentHistory> kept;
    std::copy_if(all.begin(), all.end(), std::back_inserter(kept), needed);
    ASSERT_GT(kept.size(), 0u);
    // Some reagents must be kept and some dropped, so the predicate really narrows the reading.
    ASSERT_LT(kept.size(), all.size());
    ASSERT_EQ(wanted.size(), kept.size());
    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_TRUE(facts(wanted[i]) == facts(kept[i])) << "reagent " << kept[i].id();
}

// The list is sorted apart from the engine for many reagents and by it for a few: both
// give the engine's Chinese order, reagents equal in every name by their key.
TEST_F(ReagentHistories, ManyAndFewReagentsListInTheEnginesOrder)
{
    const qint32 makers[] = {store.maker(QStringLiteral("迈瑞")), store.maker(QStringLiteral("ABBOTT")),
                             store.maker(QStringLiteral("罗氏"))};
    // Names include two equal ones, upper and lower case ASCII, an empty name and a Greek letter;
    // combined with cycling groups and makers, some reagents are equal in group, name and maker
    // and fall back to their id.
    const char *names[] = {"葡萄糖", "ALT", "alt", "1号液", "尿素氮", "葡萄糖", "Na+", "", "α淀粉酶", "肌酐"};
    const char *groups[] = {"生化", "临检", "生化", "免疫"};
    {
        dao::Transaction t(db());
        for (int i = 0; i < 90; ++i)
            reagent(QString::fromUtf8(names[i * 7 % 10]), QStringLiteral("SJ"), QString::fromUtf8(groups[i % 4]),
                    makers[i / 4 % 3]);
        t.commit();
    }
    const auto ids = [](const std::vector<ReagentHistory> &list) {
        std::vector<qint32> out;
        for (const ReagentHistory &h : list)
            out.push_back(h.id());
        return out;
    };
    // The reference order: the engine sorts with the ZH collation and breaks ties by reagent id.
    const auto engine = [&](const QString &where, const QString &order) {
        std::vector<qint32> out;
        for (const dao::Row &row : db().select(QStringLiteral("SELECT k.试剂ID FROM changshang c INNER JOIN shijijibenxinxi k"
                                                              " ON c.厂商ID = k.厂商ID")
                                               + where + QStringLiteral(" ORDER BY ") + order + QStringLiteral(", k.试剂ID"))
                                      .rows)
            out.push_back(row[0].toInt());
        return out;
    };
    const QString byGroup = QStringLiteral("k.组别 COLLATE ZH, k.品名 COLLATE ZH, c.厂商 COLLATE ZH");
    const QString byName = QStringLiteral("k.品名 COLLATE ZH");
    EXPECT_EQ(ids(readHistories(db(), today(), QString(), {}, ReagentOrder::ByGroupNameMaker)),
              engine(QString(), byGroup));
    EXPECT_EQ(ids(readHistories(db(), today(), QString(), {}, ReagentOrder::ByName)), engine(QString(), byName));
    // About one reagent in ten matches, which sends readHistories down the few-reagent path.
    const QString few = QStringLiteral("shijijibenxinxi.试剂ID % 10 = 3");
    EXPECT_EQ(ids(readHistories(db(), today(), few, {}, ReagentOrder::ByGroupNameMaker)),
              engine(QStringLiteral(" WHERE k.试剂ID % 10 = 3"), byGroup));
}

// Another workstation receives a reagent out of stock between the proposal's pass over the
// register and its reading of the lots. The proposal reads one moment all the same: it
// proposes the reagent without stock or supplier; the save waits until it has read, and the
// next proposal sees the lot and leaves the reagent out.
TEST_F(ReagentHistories, AProposalReadsOneMomentWhileAnotherWorkstationSaves)
{
    const qint32 maker = store.maker(QStringLiteral("迈瑞"));
    const qint32 supplier = store.supplier(QStringLiteral("甲公司"));
    std::vector<qint32> ids;
    {
        dao::Transaction t(db());
        // Sixty reagents without movements or lots, so every one is proposed.
        for (int i = 0; i < 60; ++i)
            ids.push_back(reagent(QStringLiteral("试剂%1").arg(i), QStringLiteral("SJ"), QStringLiteral("生化"), maker));
        t.commit();
    }
    const PurchasePeriod &period = purchasePeriods().at(0);
    const auto needed = [&](const ReagentHistory &h) { return !stockSuffices(h, period, today()); };
    const auto listed = [&] {
        std::vector<qint32> out;
        for (const ReagentHistory &h : readHistories(db(), today(), QString(), {}, ReagentOrder::ById, needed))
            out.push_back(h.id());
        return out;
    };
    // A receipt of 2 for the first reagent, saved by the other connection.
    const receipts::ReceiptLine line{.number = 20261201001, .invoice = QStringLiteral("F1"), .date = today(),
                                     .reagentId = ids.front(), .batch = QStringLiteral("B1"),
                                     .expiry = today().addYears(1), .quantity = 2, .price = 12.5,
                                     .supplierId = supplier, .userId = ModBase::UserID,
                                     .place = QStringLiteral("一号冰箱")};
    {
        SaveBetweenStatements other(db(), line);
        // The listing runs while the other save is pending and still lists all 60, the reagent
        // being received included.
        EXPECT_EQ(listed(), ids);
        EXPECT_TRUE(other.stored());
        EXPECT_TRUE(other.waited());
    }
    // With the lot now stored, the first reagent's stock suffices and it drops out of the next
    // listing.
    EXPECT_EQ(listed(), std::vector<qint32>(ids.begin() + 1, ids.end()));
}
