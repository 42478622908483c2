#include "OrderProposal.h"

#include "dao/Database.h"
#include "dao/ReadTransaction.h"
#include "platform/Convert.h"
#include "widgets/CopiedRows.h"
#include "widgets/FillOrder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <unordered_set>

namespace receipts {
namespace convert = platform::convert;

namespace {

const QString kReagentSource = QStringLiteral(
    " FROM changshang INNER JOIN shijijibenxinxi ON changshang.厂商ID = shijijibenxinxi.厂商ID");

// Up to this many reagents, or this share of the register, their movements and lots are
// read by reagent, beyond it in one sweep over the date range or the table: the sweep
// reads the lines of two years of the whole store, the seeks every line of the reagents
// found, which costs less while they are a small part of the register.
constexpr int kFewReagents = 50;
constexpr int kFewShareOfRegister = 50;
// Keys bound to one statement of the follow-up reads, well below the engine's
// limit of 999 parameters.
constexpr size_t kKeysPerStatement = 500;

} // namespace

// The issues of the window, the receipts a supplier comes from and the lots are grouped
// through the reagent index (the "+" keeps the engine off the date index). What needs a
// reagent's whole history, its newest movement and whether it was issued before the window,
// is a seek on the reagent index, taken only where the line needs it. A receipt counts only
// while its supplier is still registered.
QString historySql(const QString &where)
{
    const QString inReagents = QStringLiteral(" IN (SELECT shijijibenxinxi.试剂ID") + kReagentSource + where + u')';
    const auto grouped = [&](const QString &reagent, const QString &date, const QString &start) {
        QString sql;
        if (!date.isEmpty())
            sql = QStringLiteral(" AND +") + date + QStringLiteral(" >= ") + start;
        return sql + QStringLiteral(" AND ") + reagent + inReagents + QStringLiteral(" GROUP BY ") + reagent;
    };
    return QStringLiteral(
               "SELECT shijijibenxinxi.试剂ID, shijijibenxinxi.品名, shijijibenxinxi.规格, changshang.厂商,"
               " shijijibenxinxi.单位, w.issued, issue.单价, newest.单价, w.firstIssue,"
               " CASE WHEN w.试剂ID IS NULL THEN 0 ELSE EXISTS (SELECT 1 FROM shijibiandongdengji o"
               " WHERE o.试剂ID = shijijibenxinxi.试剂ID AND o.变动标志 = 2 AND o.登记日期 < ?1) END,"
               " stock.total, receipt.供应商ID, supplier.供应商")
           + kReagentSource
           // ?2 comes before the first "?" of `where`, which the engine numbers on from 3.
           + QStringLiteral(" LEFT JOIN (SELECT m.试剂ID AS 试剂ID, MAX(m.登记ID) AS lastReceipt FROM shijibiandongdengji m"
                            " WHERE m.变动标志 = 1 AND m.供应商ID IN (SELECT 供应商ID FROM gongyingshang)")
           + grouped(QStringLiteral("m.试剂ID"), QStringLiteral("m.登记日期"), QStringLiteral("?2"))
           + QStringLiteral(") r ON r.试剂ID = shijijibenxinxi.试剂ID"
                            " LEFT JOIN shijibiandongdengji receipt ON receipt.登记ID = r.lastReceipt"
                            " LEFT JOIN gongyingshang supplier ON supplier.供应商ID = receipt.供应商ID"
                            " LEFT JOIN (SELECT 试剂ID, SUM(数量) AS issued, MIN(登记日期) AS firstIssue,"
                            " MAX(登记ID) AS lastIssue FROM shijibiandongdengji WHERE 变动标志 = 2")
           + grouped(QStringLiteral("试剂ID"), QStringLiteral("登记日期"), QStringLiteral("?1"))
           + QStringLiteral(") w ON w.试剂ID = shijijibenxinxi.试剂ID"
                            " LEFT JOIN shijibiandongdengji issue ON issue.登记ID = w.lastIssue"
                            " LEFT JOIN shijibiandongdengji newest ON newest.登记ID = CASE WHEN w.试剂ID IS NULL THEN"
                            " (SELECT MAX(n.登记ID) FROM shijibiandongdengji n WHERE n.试剂ID = shijijibenxinxi.试剂ID) END"
                            " LEFT JOIN (SELECT 试剂ID, SUM(数量) AS total FROM shijikucun WHERE 1")
           + grouped(QStringLiteral("试剂ID"), QString(), QString())
           + QStringLiteral(") stock ON stock.试剂ID = shijijibenxinxi.试剂ID") + where;
}

// Read in date order and grouped here: the engine would sort every line of two years to
// group them. Every field is on the date index, so no line is looked up in the register
// itself; the supplier of a reagent's newest receipt is sought afterwards, once per reagent
// that needs one.
const QString kRecentFields = QStringLiteral("试剂ID, 登记ID, 变动标志, 登记日期 >= ?1, 登记日期, 数量, 单价");
const QString kRecentLines = QStringLiteral(" FROM shijibiandongdengji WHERE 登记日期 >= ?2 AND 变动标志 IN (1, 2)");
const QString RecentLinesSql = QStringLiteral("SELECT ") + kRecentFields + kRecentLines;
const QString RecentLinesInEngineSql =
    QStringLiteral("SELECT ") + QLatin1StringView(dao::Database::EachRowFunction) + u'(' + kRecentFields + u')' + kRecentLines;

// EXISTS stops at a reagent's first older issue; its oldest lines come first on the index.
const QString OlderIssuesSql = QStringLiteral(
    "SELECT 试剂ID FROM shijijibenxinxi WHERE EXISTS (SELECT 1 FROM shijibiandongdengji o"
    " WHERE o.试剂ID = shijijibenxinxi.试剂ID AND o.变动标志 = 2 AND +o.登记日期 < ?1) AND 试剂ID IN (%1)");

// Each a seek on the reagent index and one on the register: the newest movement's price.
const QString NewestPricesSql = QStringLiteral(
    "SELECT 试剂ID, (SELECT m.单价 FROM shijibiandongdengji m WHERE m.登记ID = (SELECT MAX(n.登记ID)"
    " FROM shijibiandongdengji n WHERE n.试剂ID = shijijibenxinxi.试剂ID)) FROM shijijibenxinxi WHERE 试剂ID IN (%1)");

const QString ReceiptSuppliersSql =
    QStringLiteral("SELECT 试剂ID, 供应商ID FROM shijibiandongdengji WHERE 登记ID IN (%1)");

// For a reagent whose newest receipt names no registered supplier: its newest receipt since
// ?1 that does, walking its lines on the reagent index from the newest.
const QString RegisteredReceiptSuppliersSql = QStringLiteral(
    "SELECT 试剂ID, (SELECT m.供应商ID FROM shijibiandongdengji m WHERE m.试剂ID = shijijibenxinxi.试剂ID"
    " AND m.变动标志 = 1 AND +m.登记日期 >= ?1 AND m.供应商ID IN (SELECT 供应商ID FROM gongyingshang)"
    " ORDER BY m.登记ID DESC LIMIT 1) FROM shijijibenxinxi WHERE 试剂ID IN (%1)");

namespace {

QString text(double value)
{
    return convert::doubleText(convert::roundTo(value, 4));
}

// The figure that text(value) reads back as, without writing it: the shortest text of a
// double reads back as that double; a figure written with an exponent goes through its text.
double readBack(double value)
{
    const double rounded = convert::roundTo(value, 4);
    char digits[32];
    if (std::isfinite(rounded) && convert::shortDoubleText(rounded, digits) > 0)
        return rounded;
    return convert::parseNumber(text(value)).value_or(0);
}

std::optional<double> number(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toDouble();
}

QString rateText(float issued, float days)
{
    return convert::singleText(issued) + u'/' + convert::singleText(days);
}

QStringList lineOf(const ReagentHistory &reagent, const LineBasis &basis, const QString &quantity,
                   const QString &amount, const QString &rate)
{
    return {reagent.cells.value(0), reagent.cells.value(1), reagent.cells.value(2), reagent.cells.value(3),
            reagent.supplier,       quantity,               reagent.cells.value(4), basis.priceText,
            amount,                 rate,                   QString::number(basis.stock)};
}

// What the sweep of the receipt window tells about one reagent. Kept small: the sweep
// touches one of these for each of half a million lines, in no order of reagent.
struct RecentLines {
    enum Facts : quint8 { Receipt = 1, Issue = 2, IssuePrice = 4, Issued = 8, IssuedBefore = 16 };
    // Only a date's first bytes are read; the earliest date's are the least of all dates'.
    static constexpr int DateBytes = 10;

    qint64 lastReceipt = 0; // newest receipt in the supplier window
    qint64 lastIssue = 0;   // newest issue in the history window
    double issuePrice = 0;
    double issued = 0; // none while every quantity is empty, as SUM has it
    std::array<char, DateBytes> firstIssue{};
    quint8 firstIssueSize = 0;
    quint8 facts = 0; // which of the above there are; IssuedBefore: issued in the receipt
                      // window before the history window

    bool has(Facts f) const { return facts & f; }
    std::optional<double> optional(Facts f, double value) const
    {
        return has(f) ? std::optional<double>(value) : std::nullopt;
    }
    QByteArrayView firstIssueDate() const { return QByteArrayView(firstIssue.data(), firstIssueSize); }
};

// A date as the register writes it, yyyy-mm-dd, read without a string of its own; any other
// text as QDate reads it.
QDate isoDate(QByteArrayView text)
{
    const auto digits = [&](qsizetype from, qsizetype count) {
        int n = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            n = n * 10 + (text[i] - '0');
        }
        return n;
    };
    if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
        const int year = digits(0, 4);
        const int month = digits(5, 2);
        const int day = digits(8, 2);
        if (year >= 0 && month >= 0 && day >= 0)
            return QDate(year, month, day);
    }
    return QDate::fromString(QString::fromUtf8(text), Qt::ISODate);
}

template <typename Row>
std::optional<double> numberAt(const Row &row, int col)
{
    return row.isNull(col) ? std::nullopt : std::optional<double>(row.real(col));
}

// The reagents a condition finds, as the engine steps them, put in the order asked for
// here: the engine would key every name again at each comparison of its sort. A reagent's
// texts become strings only when it is wanted.
class ReagentList {
public:
    ReagentList(dao::Database &db, const QString &where, const QVariantList &params, ReagentOrder order)
    {
        QList<roworder::Key> keys;
        for (const int column : orderColumns(order))
            keys.append({column, roworder::Key::Compare::Chinese});
        keys.append({0, roworder::Key::Compare::Number});
        roworder::FillOrder fillOrder(keys);
        db.each(QStringLiteral("SELECT shijijibenxinxi.试剂ID, shijijibenxinxi.品名, shijijibenxinxi.规格,"
                               " changshang.厂商, shijijibenxinxi.单位, shijijibenxinxi.组别")
                    + kReagentSource + where,
                params, [](const QStringList &) {},
                [&](const dao::StepRow &row) {
                    m_rows.add(row, {});
                    fillOrder.take(row);
                });
        m_order = fillOrder.order();
    }
    size_t size() const { return m_order.size(); }
    qint64 id(size_t place) const { return row(place).field(0).integer(); }
    // Column c of 试剂ID, 品名, 规格, 厂商, 单位 as a cell shows it.
    QString cell(size_t place, int c) const
    {
        const CopiedRows::Field field = row(place).field(c);
        switch (field.kind()) {
        case CopiedRows::Kind::Integer: return QString::number(field.integer());
        case CopiedRows::Kind::Real: return QVariant(field.real()).toString();
        case CopiedRows::Kind::Null: return QString();
        default: return QString::fromUtf8(field.utf8());
        }
    }

private:
    // The columns of the list (品名 1, 厂商 3, 组别 5) that an order sorts by, then 试剂ID.
    static QList<int> orderColumns(ReagentOrder order)
    {
        switch (order) {
        case ReagentOrder::ById: return {};
        case ReagentOrder::ByName: return {1};
        case ReagentOrder::ByGroupNameMaker: return {5, 1, 3};
        }
        return {};
    }
    CopiedRows::Row row(size_t place) const { return m_rows.row(m_order[place]); }

    CopiedRows m_rows;
    std::vector<int> m_order;
};

// The place of each listed reagent in the list, found by its key: the engine numbers keys
// from 1, so a key is an index of an array, unless the keys lie far apart.
class ReagentPlaces {
public:
    explicit ReagentPlaces(const ReagentList &reagents)
    {
        qint64 most = -1;
        bool negative = false;
        for (size_t i = 0; i < reagents.size(); ++i) {
            const qint64 id = reagents.id(i);
            most = std::max(most, id);
            negative = negative || id < 0;
        }
        m_direct = !negative && most < 2 * static_cast<qint64>(reagents.size()) + 65536;
        if (m_direct)
            m_byKey.assign(static_cast<size_t>(most + 1), -1);
        for (size_t i = 0; i < reagents.size(); ++i) {
            const qint64 id = reagents.id(i);
            if (m_direct)
                m_byKey[static_cast<size_t>(id)] = static_cast<int>(i);
            else
                m_byHash.insert(id, static_cast<int>(i));
        }
    }
    // -1 for a reagent that is not listed.
    int of(qint64 id) const
    {
        if (m_direct)
            return id >= 0 && id < static_cast<qint64>(m_byKey.size()) ? m_byKey[static_cast<size_t>(id)] : -1;
        return m_byHash.value(id, -1);
    }

private:
    bool m_direct = true;
    std::vector<int> m_byKey;
    QHash<qint64, int> m_byHash;
};

// What the sweep tells about each listed reagent, by its place in the list.
std::vector<RecentLines> sweepRecentLines(dao::Database &db, const QDate &today, const ReagentPlaces &places,
                                          size_t count)
{
    std::vector<RecentLines> out(count);
    // The engine hands each line over as it reads it, without returning it as a row.
    db.eachRow(RecentLinesInEngineSql, {today.addDays(-HistoryDays), today.addDays(-SupplierDays)},
               [&](const dao::RowFields &row) {
                   const int place = places.of(row.integer(0));
                   if (place < 0)
                       return;
                   RecentLines &r = out[static_cast<size_t>(place)];
                   const qint64 id = row.integer(1);
                   if (row.integer(2) == 1) {
                       if (!r.has(RecentLines::Receipt) || id > r.lastReceipt) {
                           r.lastReceipt = id;
                           r.facts |= RecentLines::Receipt;
                       }
                       return;
                   }
                   if (row.integer(3) == 0) {
                       r.facts |= RecentLines::IssuedBefore;
                       return;
                   }
                   if (!row.isNull(5)) {
                       r.issued = (r.has(RecentLines::Issued) ? r.issued : 0) + row.real(5);
                       r.facts |= RecentLines::Issued;
                   }
                   const QByteArrayView fullDate = row.field(4).utf8();
                   const QByteArrayView date =
                       fullDate.first(std::min<qsizetype>(fullDate.size(), RecentLines::DateBytes));
                   if (!r.has(RecentLines::Issue) || date < r.firstIssueDate()) {
                       std::copy(date.begin(), date.end(), r.firstIssue.begin());
                       r.firstIssueSize = static_cast<quint8>(date.size());
                   }
                   if (!r.has(RecentLines::Issue) || id > r.lastIssue) {
                       r.lastIssue = id;
                       r.facts |= RecentLines::Issue;
                       if (row.isNull(6)) {
                           r.facts &= ~RecentLines::IssuePrice;
                       } else {
                           r.issuePrice = row.real(6);
                           r.facts |= RecentLines::IssuePrice;
                       }
                   }
               });
    return out;
}

// Runs sql once per slice of the keys, its "%1" standing for the slice's placeholders,
// bound after the leading parameters. The keys go in their order, so that each slice seeks
// in one stretch of the index and the pages it reads are those the one before read last.
void eachKeySlice(dao::Database &db, const QString &sql, const QVariantList &leading, std::vector<qint64> keys,
                  const std::function<void(const dao::StepRow &row)> &row)
{
    std::sort(keys.begin(), keys.end());
    for (size_t from = 0; from < keys.size(); from += kKeysPerStatement) {
        const size_t to = std::min(keys.size(), from + kKeysPerStatement);
        QVariantList params = leading;
        QStringList marks;
        for (size_t i = from; i < to; ++i) {
            params.append(keys[i]);
            marks.append(QStringLiteral("?"));
        }
        db.each(sql.arg(marks.join(u',')), params, [](const QStringList &) {}, row);
    }
}

// The same order as ReagentList's, by the engine.
QString orderBySql(ReagentOrder order)
{
    switch (order) {
    case ReagentOrder::ById: break;
    case ReagentOrder::ByName: return QStringLiteral(" ORDER BY shijijibenxinxi.品名 COLLATE ZH, shijijibenxinxi.试剂ID");
    case ReagentOrder::ByGroupNameMaker:
        return QStringLiteral(" ORDER BY shijijibenxinxi.组别 COLLATE ZH, shijijibenxinxi.品名 COLLATE ZH,"
                              " changshang.厂商 COLLATE ZH, shijijibenxinxi.试剂ID");
    }
    return QStringLiteral(" ORDER BY shijijibenxinxi.试剂ID");
}

std::vector<ReagentHistory> readFew(dao::Database &db, const QDate &today, const QString &where,
                                    const QVariantList &params, ReagentOrder order, const WantedReagent &wanted)
{
    QVariantList all{today.addDays(-HistoryDays), today.addDays(-SupplierDays)};
    for (int i = 0; i < 4; ++i)
        all += params;
    const dao::Result result = db.select(historySql(where) + orderBySql(order), all);

    std::vector<ReagentHistory> out;
    out.reserve(result.rows.size());
    for (const dao::Row &row : result.rows) {
        ReagentHistory h;
        for (int c = 0; c < 5; ++c)
            h.cells.append(row.text(c));
        h.issued = number(row[5]);
        h.issuePrice = number(row[6]);
        h.newestPrice = number(row[7]);
        h.firstIssue = QDate::fromString(row.text(8).left(10), Qt::ISODate);
        h.olderIssues = row[9].toInt() != 0;
        h.stock = row[10].toDouble();
        if (!row.isNull(11))
            h.supplierId = row[11].toInt();
        h.supplier = row.text(12);
        if (!wanted || wanted(h))
            out.push_back(std::move(h));
    }
    return out;
}

std::vector<ReagentHistory> readMany(dao::Database &db, const QDate &today, const ReagentList &reagents,
                                     const WantedReagent &wanted)
{
    const size_t count = reagents.size();
    const ReagentPlaces places(reagents);
    const std::vector<RecentLines> recent = sweepRecentLines(db, today, places, count);

    // The lots are summed here too: cheaper than the engine's sort of every lot.
    std::vector<double> stock(count);
    db.each(QStringLiteral("SELECT 试剂ID, 数量 FROM shijikucun WHERE 数量 IS NOT NULL"), {}, [](const QStringList &) {},
            [&](const dao::StepRow &row) {
                if (const int place = places.of(row.integer(0)); place >= 0)
                    stock[static_cast<size_t>(place)] += row.real(1);
            });

    std::vector<qint64> onlyRecent;
    for (size_t i = 0; i < count; ++i)
        if (recent[i].has(RecentLines::Issue) && !recent[i].has(RecentLines::IssuedBefore))
            onlyRecent.push_back(reagents.id(i));
    std::unordered_set<qint64> older;
    eachKeySlice(db, OlderIssuesSql, {today.addDays(-SupplierDays)}, onlyRecent,
                 [&](const dao::StepRow &row) { older.insert(row.integer(0)); });

    // What decides whether a reagent is wanted is known now; its price and supplier are
    // sought only for those that are.
    std::vector<ReagentHistory> out;
    std::vector<int> returnedAs(count, -1);
    std::vector<qint64> unissued;
    std::vector<qint64> receipts; // the newest of each reagent returned
    for (size_t i = 0; i < count; ++i) {
        const RecentLines &r = recent[i];
        ReagentHistory h;
        h.stock = stock[i];
        if (r.has(RecentLines::Issue)) {
            h.issued = r.optional(RecentLines::Issued, r.issued);
            h.issuePrice = r.optional(RecentLines::IssuePrice, r.issuePrice);
            h.firstIssue = isoDate(r.firstIssueDate());
            h.olderIssues = r.has(RecentLines::IssuedBefore) || older.contains(reagents.id(i));
        }
        h.cells.append(reagents.cell(i, 0));
        if (wanted && !wanted(h))
            continue;
        for (int c = 1; c < 5; ++c)
            h.cells.append(reagents.cell(i, c));
        returnedAs[i] = static_cast<int>(out.size());
        if (!r.has(RecentLines::Issue))
            unissued.push_back(reagents.id(i));
        if (r.has(RecentLines::Receipt))
            receipts.push_back(r.lastReceipt);
        out.push_back(std::move(h));
    }
    const auto returned = [&](qint64 id) -> ReagentHistory & {
        return out[static_cast<size_t>(returnedAs[static_cast<size_t>(places.of(id))])];
    };
    eachKeySlice(db, NewestPricesSql, {}, unissued,
                 [&](const dao::StepRow &row) { returned(row.integer(0)).newestPrice = numberAt(row, 1); });

    // A receipt counts only while its supplier is still registered; where the newest does
    // not name one, the newest that does is sought.
    QHash<qint64, QString> suppliers;
    for (const dao::Row &row : db.select(QStringLiteral("SELECT 供应商ID, 供应商 FROM gongyingshang")).rows)
        suppliers.insert(row[0].toLongLong(), row.text(1));
    const auto setSupplier = [&suppliers](ReagentHistory &h, qint64 supplier) {
        h.supplierId = static_cast<qint32>(supplier);
        h.supplier = suppliers.value(supplier);
    };
    std::vector<qint64> unregistered;
    eachKeySlice(db, ReceiptSuppliersSql, {}, receipts, [&](const dao::StepRow &row) {
        if (!row.isNull(1) && suppliers.contains(row.integer(1)))
            setSupplier(returned(row.integer(0)), row.integer(1));
        else
            unregistered.push_back(row.integer(0));
    });
    eachKeySlice(db, RegisteredReceiptSuppliersSql, {today.addDays(-SupplierDays)}, unregistered,
                 [&](const dao::StepRow &row) {
                     if (!row.isNull(1))
                         setSupplier(returned(row.integer(0)), row.integer(1));
                 });
    return out;
}

} // namespace


QStringList orderHeader()
{
    return {QStringLiteral("试剂ID"), QStringLiteral("品名"), QStringLiteral("规格"), QStringLiteral("厂商"),
            QStringLiteral("供应商"), QStringLiteral("数量"), QStringLiteral("单位"), QStringLiteral("单价"),
            QStringLiteral("金额"), QStringLiteral("出库数/天数"), QStringLiteral("现库存")};
}

QList<int> orderWidths()
{
    return {0, 2200, 1500, 1000, 1000, 800, 600, 800, 1200, 1350, 800, 600};
}

const QList<PurchasePeriod> &purchasePeriods()
{
    static const QList<PurchasePeriod> periods = {
        {QStringLiteral("●半个月采购一次"), 15, 2.0f}, {QStringLiteral("●1个月采购一次"), 30, 1.8f},
        {QStringLiteral("●2个月采购一次"), 60, 1.5f},  {QStringLiteral("●3个月采购一次"), 90, 1.4f},
        {QStringLiteral("●4个月采购一次"), 120, 1.3f},
    };
    return periods;
}

std::vector<ReagentHistory> readHistories(dao::Database &db, const QDate &today, const QString &condition,
                                          const QVariantList &params, ReagentOrder order,
                                          const WantedReagent &wanted)
{
    const dao::ReadTransaction moment(db);
    const QString where = condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition;
    // The list is read first: its size decides the way, and the many-reagents way uses it.
    const ReagentList reagents(db, where, params, order);

    const int registered = db.scalar(QStringLiteral("SELECT COUNT(*) FROM shijijibenxinxi")).toInt();
    if (reagents.size() <= static_cast<size_t>(std::max(kFewReagents, registered / kFewShareOfRegister)))
        return readFew(db, today, where, params, order, wanted);
    return readMany(db, today, reagents, wanted);
}

namespace {

// The figures that decide a line, without its texts: what stockSuffices reads of each of
// tens of thousands of reagents.
LineBasis lineFigures(const ReagentHistory &reagent, const QDate &today)
{
    LineBasis b;
    b.issued = reagent.issued ? static_cast<float>(readBack(*reagent.issued)) : 0;
    // The lots' total as the store keeps it, four decimals: lots of 1.4, 2.8 and 3.3 hold the
    // half 7.5 (counted as 8), not the 7.499999999999999 their binary sum makes of it.
    b.stock = static_cast<qint32>(convert::roundHalfEven(convert::roundTo(reagent.stock, 4)));
    if (reagent.firstIssue.isValid())
        b.days = static_cast<float>(reagent.firstIssue.daysTo(today));
    if (reagent.olderIssues)
        b.days = HistoryDays;
    if (b.days <= 0)
        b.days = 15;
    return b;
}

LineBasis withPrice(LineBasis b, const ReagentHistory &reagent)
{
    // A line written without a price counts as free rather than stopping the proposal.
    const std::optional<double> price = reagent.issued ? reagent.issuePrice.value_or(0) : reagent.newestPrice;
    if (price) {
        b.priceText = text(*price);
        b.price = readBack(*price);
    } else {
        b.priceText = QStringLiteral("0");
    }
    return b;
}

} // namespace

LineBasis lineBasis(const ReagentHistory &reagent, const QDate &today)
{
    return withPrice(lineFigures(reagent, today), reagent);
}

float proposedNeed(const PurchasePeriod &period, float issued, float days, qint32 stock)
{
    const float p = static_cast<float>(period.days) * issued * period.factor;
    const float q = p / days;
    return static_cast<float>(convert::roundHalfEven(q) - stock);
}

namespace {

bool suffices(const LineBasis &basis, const PurchasePeriod &period)
{
    return basis.stock >= 1
           && (basis.issued <= 0 || proposedNeed(period, basis.issued, basis.days, basis.stock) <= 0);
}

} // namespace

bool stockSuffices(const ReagentHistory &reagent, const PurchasePeriod &period, const QDate &today)
{
    return suffices(lineFigures(reagent, today), period);
}

std::optional<QStringList> proposalLine(const ReagentHistory &reagent, const PurchasePeriod &period,
                                        const QDate &today, qint32 supplierFilter)
{
    const LineBasis figures = lineFigures(reagent, today);
    if (suffices(figures, period))
        return std::nullopt;
    // A reagent without a receipt in the supplier window stays under any supplier filter.
    if (supplierFilter >= 0 && reagent.supplierId && *reagent.supplierId != supplierFilter)
        return std::nullopt;

    const LineBasis basis = withPrice(figures, reagent);
    const double price = basis.price;
    const float need = basis.issued > 0 ? proposedNeed(period, basis.issued, basis.days, basis.stock) : 0;
    if (need > 0)
        return lineOf(reagent, basis, convert::singleText(need), convert::standard(price * static_cast<double>(need)),
                      rateText(basis.issued, basis.days));
    return lineOf(reagent, basis, QStringLiteral("1"), convert::standard(price), QStringLiteral("0/182"));
}

QStringList candidateLine(const ReagentHistory &reagent, const QDate &today)
{
    const LineBasis basis = lineBasis(reagent, today);
    const QString rate = basis.issued > 0 ? rateText(basis.issued, basis.days) : QStringLiteral("0/182");
    return lineOf(reagent, basis, QStringLiteral("1"), convert::standard(basis.price), rate);
}

} // namespace receipts
