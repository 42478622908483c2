#include "Stocktaking.h"

#include "dao/Database.h"
#include "widgets/FlexGrid.h"
#include "widgets/FlexModel.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <vector>

namespace queries {
namespace {

constexpr int kFlags = 3; // receipt, issue, scrap

// One flag's movements of one reagent: before the period and within it.
struct FlagSums {
    Currency quantityBefore, amountBefore, quantity, amount;
};
using ReagentSums = std::array<FlagSums, kFlags>;

struct Lots {
    Currency quantity;
    double averagePrice = 0;
};

const QStringList kHeader{QStringLiteral("试剂ID"), QStringLiteral("品名"), QStringLiteral("规格"),
                          QStringLiteral("厂商"), QStringLiteral("组别"), QStringLiteral("期初库存"),
                          QStringLiteral("期初金额"), QStringLiteral("期间入库"), QStringLiteral("入库金额"),
                          QStringLiteral("期间出库"), QStringLiteral("出库金额"), QStringLiteral("期间报损"),
                          QStringLiteral("报损金额"), QStringLiteral("期末库存"), QStringLiteral("期末金额"),
                          QStringLiteral("当前库存"), QStringLiteral("库存金额"), QStringLiteral("单位"),
                          QStringLiteral("库存均价"), QStringLiteral("停用")};
const QList<int> kWidths{0, 2000, 1500, 1300, 800, 1200, 1200, 1200, 1200, 1200,
                         1200, 1200, 1200, 1200, 1200, 1200, 1200, 800, 1200, 600};
constexpr int kAmountCols[] = {6, 8, 10, 12, 14, 16};

// The register lines up to ?2: reagent, flag, whether it lies before ?1, quantity and price.
const QString kLineFields = QStringLiteral("试剂ID, 变动标志, 登记日期<?1, 数量, 单价");
const QString kLines = QStringLiteral(" FROM shijibiandongdengji WHERE 登记日期<=?2 AND 变动标志 BETWEEN 1 AND 3");

dao::Result reagents(dao::Database &db, const QString &group)
{
    const bool all = group == AllGroups;
    return db.select(QStringLiteral("SELECT k.试剂ID, k.品名, k.规格, c.厂商, k.组别, k.单位, k.停用 "
                                    "FROM changshang c INNER JOIN shijijibenxinxi k ON c.厂商ID = k.厂商ID")
                         + (all ? QString() : QStringLiteral(" WHERE k.组别=?"))
                         + QStringLiteral(" ORDER BY k.组别 COLLATE ZH, k.品名 COLLATE ZH"),
                     all ? QVariantList{} : QVariantList{group});
}

// A quantity and an amount summed.
struct Sum {
    Currency quantity, amount;
    void add(Currency q, Currency a)
    {
        quantity += q;
        amount += a;
    }
};

// Every listed reagent's sums, found by its key two million times over. The engine numbers
// keys from 1 and never hands one out again, so the key itself is the place of a
// reagent's sums and is read without the probing of a hash, which the whole pass would
// wait on; a catalogue whose keys are far sparser than that goes through a hash instead.
// The sums lie by flag and by side of the period's start: nearly every line adds to its
// flag's opening sums, so the pass works in three arrays of 16 bytes a reagent, which stay
// in the processor's cache, where one block of every figure of a reagent would not.
class ReagentTable {
public:
    explicit ReagentTable(const dao::Result &list)
    {
        qint64 least = 0, most = 0;
        for (const dao::Row &r : list.rows) {
            least = std::min(least, r[0].toLongLong());
            most = std::max(most, r[0].toLongLong());
        }
        m_direct = least >= 0 && most < 2 * static_cast<qint64>(list.size()) + 65536;
        size_t places = static_cast<size_t>(most) + 1;
        if (!m_direct) {
            places = 0;
            for (const dao::Row &r : list.rows)
                m_slots.insert(r[0].toLongLong(), places++);
        }
        for (int f = 0; f < kFlags; ++f) {
            m_before[f].resize(places);
            m_within[f].resize(places);
        }
    }

    // Negative for a reagent that is not listed.
    qint64 placeOf(qint64 id) const
    {
        if (m_direct)
            return id >= 0 && id < static_cast<qint64>(m_before[0].size()) ? id : -1;
        const auto it = m_slots.constFind(id);
        return it == m_slots.constEnd() ? -1 : static_cast<qint64>(*it);
    }
    // flag 1 to 3.
    Sum &before(qint64 place, qint64 flag) { return m_before[flag - 1][static_cast<size_t>(place)]; }
    Sum &within(qint64 place, qint64 flag) { return m_within[flag - 1][static_cast<size_t>(place)]; }

    size_t places() const { return m_before[0].size(); }

    ReagentSums sumsOf(qint64 id) const
    {
        ReagentSums s;
        const auto at = static_cast<size_t>(placeOf(id));
        for (int f = 0; f < kFlags; ++f)
            s[f] = {m_before[f][at].quantity, m_before[f][at].amount, m_within[f][at].quantity,
                    m_within[f][at].amount};
        return s;
    }

private:
    bool m_direct = true;
    std::array<std::vector<Sum>, kFlags> m_before, m_within;
    QHash<qint64, size_t> m_slots;
};

// Every listed reagent's movements up to the period's end, per flag, the sums before the
// start and within the period side by side. The opening figures need the whole history:
// it is read once from the date index that carries flag, reagent, quantity and price
// (never the register's own rows) and summed here, since a GROUP BY would first sort every
// line; the engine hands each line over as it reads it, without returning it as a row.
void registerSums(dao::Database &db, const Period &period, ReagentTable &sums)
{
    // The lines come in date order, so each adds to sums anywhere in the tables, which the
    // engine's own reading keeps pushing out of the cache: a line's sums are fetched as it
    // is read and added to a few lines later, while the engine reads on.
    struct Add {
        Sum *sum;
        Currency quantity, amount;
    };
    constexpr size_t kAhead = 16;
    std::array<Add, kAhead> pending{};
    size_t lines = 0;
    const auto add = [&](const dao::RowFields &row) {
        // Read in place: two million lines would make ten million variants. An empty
        // quantity or price reads as 0, as it sums to 0 in the engine.
        const qint64 place = sums.placeOf(row.integer(0));
        if (place < 0)
            return;
        const double quantity = row.real(3);
        Sum &sum = row.integer(2) != 0 ? sums.before(place, row.integer(1)) : sums.within(place, row.integer(1));
        __builtin_prefetch(&sum, 1);
        Add &slot = pending[lines++ % kAhead];
        if (slot.sum)
            slot.sum->add(slot.quantity, slot.amount);
        slot = {&sum, units(quantity), units(quantity * row.real(4))};
    };
    db.eachRow(StocktakingSumsSql, {period.start, period.end}, add);
    for (const Add &a : pending)
        if (a.sum)
            a.sum->add(a.quantity, a.amount);
}

// Each listed reagent's lots, by its place in the table: the total quantity and the plain
// average of the unit prices, summed from one reading of the lots in storage order, which is
// also the order each reagent's lots have in its index, so the average is the engine's to
// the last bit; grouping in the engine would look every lot up through that index instead.
// Lots without any quantity give no figures, as the engine's empty sum gives none.
std::vector<Lots> lotSums(dao::Database &db, const ReagentTable &table)
{
    struct Sums {
        Currency quantity;
        bool counted = false;
        double prices = 0;
        qint64 priced = 0;
    };
    std::vector<Sums> sums(table.places());
    db.each(QStringLiteral("SELECT 试剂ID, 数量, 单价 FROM shijikucun ORDER BY rowid"), {}, [](const QStringList &) {},
            [&](const dao::StepRow &row) {
                const qint64 place = table.placeOf(row.integer(0));
                if (place < 0)
                    return;
                Sums &s = sums[static_cast<size_t>(place)];
                if (!row.isNull(1)) {
                    s.quantity += units(row.real(1));
                    s.counted = true;
                }
                if (!row.isNull(2)) {
                    s.prices += row.real(2);
                    ++s.priced;
                }
            });
    std::vector<Lots> lots(sums.size());
    for (size_t i = 0; i < sums.size(); ++i)
        if (sums[i].counted)
            lots[i] = {sums[i].quantity, sums[i].priced ? sums[i].prices / static_cast<double>(sums[i].priced) : 0};
    return lots;
}

// The figures of columns 5 to 16 of one reagent as their cells show them, in cents: the
// opening amount from each flag's sum in cents, the closing figures from the shown ones,
// the stock amount as the total quantity times the plain average price of the lots.
using Figures = std::array<Currency, 12>;
constexpr int kFirstFigure = 5;

Figures figuresOf(const ReagentSums &s, const Lots &lots)
{
    Figures f;
    f[0] = cents(s[0].quantityBefore - s[1].quantityBefore - s[2].quantityBefore);
    f[1] = cents(s[0].amountBefore) - cents(s[1].amountBefore) - cents(s[2].amountBefore);
    for (size_t k = 0; k < kFlags; ++k) {
        f[2 + 2 * k] = cents(s[k].quantity);
        f[3 + 2 * k] = cents(s[k].amount);
    }
    f[8] = f[0] + f[2] - f[4] - f[6];
    f[9] = f[1] + f[3] - f[5] - f[7];
    f[10] = cents(lots.quantity);
    f[11] = cents(Currency::fromDouble(lots.quantity.toDouble() * lots.averagePrice));
    return f;
}

bool dropped(bool disabled, const Figures &f)
{
    return disabled && f[2].units == 0 && f[4].units == 0 && f[6].units == 0 && f[8].units == 0;
}

} // namespace

const QString StocktakingLinesSql = QStringLiteral("SELECT ") + kLineFields + kLines;
const QString StocktakingSumsSql =
    QStringLiteral("SELECT ") + QLatin1StringView(dao::Database::EachRowFunction) + u'(' + kLineFields + u')' + kLines;

StocktakingList stocktaking(dao::Database &db, const Period &period, const QString &group,
                            const std::function<void(int, int)> &progress)
{
    StocktakingList list;
    list.m_reagents = reagents(db, group);
    ReagentTable sums(list.m_reagents);
    registerSums(db, period, sums);
    const std::vector<Lots> lots = lotSums(db, sums);

    const int count = list.m_reagents.size();
    list.m_rows.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const dao::Row &reagent = list.m_reagents[i];
        const qint64 id = reagent[0].toLongLong();
        const Lots stock = lots[static_cast<size_t>(sums.placeOf(id))];
        const Figures f = figuresOf(sums.sumsOf(id), stock);
        if (progress)
            progress(i + 1, count);
        if (dropped(reagent[6].toLongLong() != 0, f))
            continue;
        for (size_t k = 0; k < list.m_totals.size(); ++k)
            list.m_totals[k] += f[static_cast<size_t>(kAmountCols[k] - kFirstFigure)];
        list.m_rows.push_back({i, f, stock.averagePrice});
    }
    return list;
}

void StocktakingList::fill(FlexGrid &grid) const
{
    grid.Fill(kHeader, [this](FlexModel &cells) {
        char digits[32];
        const auto figure = [&](Currency value) {
            if (const int n = platform::convert::standardChars(value, digits))
                cells.appendCell(QByteArrayView(digits, n));
            else
                cells.appendCell(standardText(value));
        };
        for (const Row &row : m_rows) {
            const dao::Row &reagent = m_reagents[row.reagent];
            for (int c = 0; c < 5; ++c)
                cells.appendCell(reagent.text(c));
            for (const Currency value : row.figures)
                figure(value);
            cells.appendCell(reagent.text(5));
            cells.appendCell(row.averagePrice == 0 ? standardText(Currency{})
                                                   : platform::convert::standard(row.averagePrice));
            cells.appendCell(reagent[6].toLongLong() != 0 ? QByteArrayView("-1") : QByteArrayView("0"));
            cells.endRow();
        }
        size_t k = 0;
        for (int c = 0; c < kHeader.size(); ++c) {
            if (k < m_totals.size() && c == kAmountCols[k])
                figure(m_totals[k++]);
            else
                cells.appendCell(c == 4 ? QByteArrayView("合计：") : QByteArrayView());
        }
        cells.endRow();
    });
    for (int c = 0; c < kWidths.size(); ++c)
        grid.setColWidth(c, kWidths[c]);
}

} // namespace queries
