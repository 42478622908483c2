/*
 * Exercises the FlexGrid widget end to end. The grid is filled from string lists, `dao::Result`
 * objects, row writers and parameterised statements, then sorted, recoloured, resized and driven
 * by mouse, keyboard and focus, and each result is checked against an independent reference: a
 * `std::stable_sort`, the engine's own ORDER BY, or a small fill of the same data. Grid row 0
 * always holds the header texts and data rows start at 1, so model and snapshot rows are one less
 * than grid rows. Most tests share the `column` and `fillKeys` helpers, and the widget tests need
 * a `QApplication` running to show windows and deliver events.
 */
#include "GridText.h"
#include "TempFolder.h"
#include "dao/Collation.h"
#include "dao/Database.h"
#include "platform/Convert.h"
#include "dao/Row.h"
#include "widgets/FlexGrid.h"
#include "widgets/FlexModel.h"
#include "widgets/Twips.h"

#include <QApplication>
#include <QBrush>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Returns the texts of one column over the data rows only; a grid holding just its header gives an
// empty list.
QStringList column(const FlexGrid &g, int col)
{
    QStringList texts;
    // Starts at 1 because `TextMatrix` row 0 is the header row, not data.
    for (int r = 1; r < g.Rows(); ++r)
        texts.append(g.TextMatrix(r, col));
    return texts;
}

// A grid of one key column and a running number, so the order of equal keys shows.
void fillKeys(FlexGrid &g, const QStringList &keys)
{
    // Each row pairs its key with its position in `keys`, so after a sort the second column tells
    // which original row landed where, e.g. keys {"b","a"} become rows {"b","0"} and {"a","1"}.
    QList<QStringList> rows;
    for (int i = 0; i < keys.size(); ++i)
        rows.append({keys.at(i), QString::number(i)});
    // The first header text is what the sort tests expect to find unchanged at `TextMatrix(0, 0)`.
    g.Fill({QStringLiteral("品名"), QStringLiteral("序")}, rows);
}

// One parameterised sort case: `name` titles the generated test, `keys` fill column 0 in order,
// and `expected` is column 0 after sorting it with `order`.
struct SortCase {
    const char *name;
    QStringList keys;
    Qt::SortOrder order;
    QStringList expected;
};

// Lets gtest print a failing case by its name instead of dumping the `QStringList` members.
void PrintTo(const SortCase &c, std::ostream *os)
{
    *os << c.name;
}

// Empty fixture; it exists only so `TEST_P` can read a `SortCase` through `GetParam`.
class FlexGridSort : public ::testing::TestWithParam<SortCase> {};

} // namespace

TEST_P(FlexGridSort, OrdersTheDataRowsAndNeverTheHeader)
{
    const SortCase &c = GetParam();
    FlexGrid g;
    fillKeys(g, c.keys);
    // Sorts on the key column only; the running numbers in column 1 follow their rows.
    g.Sort(0, c.order);
    EXPECT_EQ(column(g, 0), c.expected);
    // The header must survive the sort in row 0 rather than being ordered among the data.
    EXPECT_EQ(g.TextMatrix(0, 0), QStringLiteral("品名"));
}

// The name generator returns each case's `name`, so names must stay unique and valid as gtest
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlexGridSort,
    ::testing::Values(
        SortCase{"NumbersByValueNotByText",
                 {QStringLiteral("9"), QStringLiteral("1,234.50"), QStringLiteral("10"), QStringLiteral("-2")},
                 Qt::AscendingOrder,
                 {QStringLiteral("-2"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("1,234.50")}},
        SortCase{"NumbersDescending",
                 {QStringLiteral("0.5"), QStringLiteral("200.00"), QStringLiteral("35")},
                 Qt::DescendingOrder,
                 {QStringLiteral("200.00"), QStringLiteral("35"), QStringLiteral("0.5")}},
        SortCase{"ChineseInPinyinOrder",
                 {QStringLiteral("磁珠"), QStringLiteral("白蛋白"), QStringLiteral("安瓿"), QStringLiteral("胺类")},
                 Qt::AscendingOrder,
                 {QStringLiteral("安瓿"), QStringLiteral("胺类"), QStringLiteral("白蛋白"), QStringLiteral("磁珠")}},
        SortCase{"ChineseDescending",
                 {QStringLiteral("白蛋白"), QStringLiteral("磁珠"), QStringLiteral("安瓿")},
                 Qt::DescendingOrder,
                 {QStringLiteral("磁珠"), QStringLiteral("白蛋白"), QStringLiteral("安瓿")}},
        SortCase{"DatesAsText",
                 {QStringLiteral("2026-03-01"), QStringLiteral("2025-12-31"), QStringLiteral("2026-01-15")},
                 Qt::AscendingOrder,
                 {QStringLiteral("2025-12-31"), QStringLiteral("2026-01-15"), QStringLiteral("2026-03-01")}}),
    [](const auto &info) { return std::string(info.param.name); });

// Equal keys keep their relative order, and a descending sort does not reverse ties. With keys
// 乙,甲,乙,甲 at positions 0 to 3, descending puts the two 乙 rows first as 0 then 2, and ascending
// then gives 1,3,0,2.
TEST(FlexGrid, EqualKeysKeepTheirOrderBothWays)
{
    FlexGrid g;
    fillKeys(g, {QStringLiteral("乙"), QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("甲")});
    g.Sort(0, Qt::DescendingOrder);
    EXPECT_EQ(column(g, 1), (QStringList{QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("3")}));
    g.Sort(0, Qt::AscendingOrder);
    EXPECT_EQ(column(g, 1), (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("2")}));
}

// The header sort keys each distinct text once; it must order the rows as comparing every
// cell by its text does: numbers by value when both are numbers, else in Chinese order,
// equal cells keeping their order either way.
TEST(FlexGrid, HeaderSortOrdersAsComparingEveryCellByItsText)
{
    // The names hold an empty text, upper and lower case Latin prefixes, and a text that is a
    // prefix of another (血清 and 血清样本), all edge cases for the Chinese comparison.
    const QStringList names{QStringLiteral("血清样本"), QStringLiteral("阿莫西林"), QStringLiteral("ALT试剂"),
                            QStringLiteral("alt试剂"), QString(), QStringLiteral("谷丙转氨酶"), QStringLiteral("血清")};
    // Two of these, "1" and "1.00", parse to the same value, so their rows tie and must keep fill
    // order; "9" before "10" shows value rather than text order.
    const QStringList numbers{QStringLiteral("1,234.50"), QStringLiteral("9"), QStringLiteral("1"),
                              QStringLiteral("1.00"), QStringLiteral("-2"), QStringLiteral("10")};
    const QStringList dates{QStringLiteral("2026-01-09"), QStringLiteral("2025-12-31"), QStringLiteral("2026-01-10")};
    QList<QStringList> rows;
    // The multipliers 5 and 2 are coprime with the sizes 6 and 3, so the number and date columns
    // cycle through every entry, and the last column records `i` so tie order is visible in the
    // comparison.
    for (int i = 0; i < 60; ++i)
        rows.append({names.at(i * 7 % names.size()), numbers.at(i * 5 % numbers.size()),
                     dates.at(i * 2 % dates.size()), QString::number(i)});
    // Reference three-way comparison: numeric only when both texts parse as numbers, otherwise
    // `compareChinese`. So "10" against "試" falls to the text comparison, while "1" against "1.00"
    // gives 0.
    const auto byText = [](const QString &a, const QString &b) {
        const auto na = platform::convert::parseNumber(a);
        const auto nb = platform::convert::parseNumber(b);
        if (na && nb)
            return *na < *nb ? -1 : (*nb < *na ? 1 : 0);
        return dao::compareChinese(a, b);
    };
    for (int col = 0; col < 3; ++col) {
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            QList<QStringList> expected = rows;
            // A stable sort with a strict ordering built from `byText`; descending uses c > 0
            // rather than reversing, so equal cells stay in fill order both ways.
            std::stable_sort(expected.begin(), expected.end(), [&](const QStringList &a, const QStringList &b) {
                const int c = byText(a.at(col), b.at(col));
                return order == Qt::AscendingOrder ? c < 0 : c > 0;
            });
            // A fresh grid per case, so every sort starts from the original fill order rather than
            // the previous case's result.
            FlexGrid g;
            g.Fill({QStringLiteral("品名"), QStringLiteral("数量"), QStringLiteral("日期"), QStringLiteral("序")}, rows);
            g.Sort(col, order);
            // Whole rows are compared, including the running number, so a wrong tie order fails as
            // surely as a wrong key order.
            EXPECT_EQ(g.snapshot().rows, expected) << "column " << col << " order " << order;
        }
    }
}

// A fill with an order shows the rows as the engine's ORDER BY of the same keys does:
// nulls, then numbers, then texts; Chinese order or bytes; ties by the next key.
TEST(FlexGrid, FillOrderIsTheOrderByOfItsKeys)
{
    TempFolder dir;
    auto db = dao::Database::create(dir.file(QStringLiteral("order.dat")), QStringLiteral("k"));
    // The 组别 column mixes NULL, empty text, an integer 12, a real 2.5 and repeated texts, and 日期
    // has a NULL, covering each kind of value the order keys must place.
    db->execScript(QStringLiteral(
        "CREATE TABLE t (id INTEGER, 组别 TEXT, 日期 TEXT);"
        "INSERT INTO t VALUES (7, '血清', '2026-01-02'), (3, '阿胶', '2026-01-02'), (5, NULL, '2026-01-01'),"
        " (1, '', '2026-01-03'), (9, 'B组', NULL), (2, '血清', '2026-01-01'), (8, 12, '2026-01-02'),"
        " (4, 2.5, '2026-01-02'), (6, '阿胶', '2026-01-02'), (10, '', '2026-01-01');"));
    using Compare = FlexGrid::OrderKey::Compare;
    // Each case pairs grid order keys with the ORDER BY that should give the same rows. Key
    // indices count columns of the SELECT: 0 is id, 1 is 组别, 2 is 日期.
    const struct {
        QList<FlexGrid::OrderKey> keys;
        QString orderBy;
    } cases[] = {
        {{{1, Compare::Chinese}, {2, Compare::Bytes}, {0, Compare::Number}}, QStringLiteral("组别 COLLATE ZH, 日期, id")},
        {{{2, Compare::Bytes}, {1, Compare::Chinese}, {0, Compare::Number}}, QStringLiteral("日期, 组别 COLLATE ZH, id")},
        {{{1, Compare::Bytes}, {0, Compare::Number}}, QStringLiteral("组别, id")},
    };
    for (const auto &c : cases) {
        const QString select = QStringLiteral("SELECT id, 组别, 日期 FROM t WHERE id > ?");
        FlexGrid expected;
        // The reference grid lets the engine do the ordering; the parameter 0 binds the `?` so all
        // ten rows are selected.
        expected.Fill(*db, select + QStringLiteral(" ORDER BY ") + c.orderBy, {0});
        FlexGrid g;
        // Same statement with no ORDER BY, an empty list of number formats, and the keys, so the
        // grid itself must produce the order.
        g.Fill(*db, select, {0}, {}, c.keys);
        // Every case ends with id, which is unique, so no two rows tie and the expected order is
        // fully determined.
        EXPECT_EQ(g.snapshot().rows, expected.snapshot().rows) << c.orderBy.toStdString();
    }
}

// Colours are set by grid row before the sort. Keys 3,1,2 put "3" in row 1 and "1" in row 2; after
// the ascending sort "3" is in row 3 and "1" in row 1, and the colours must be found there.
TEST(FlexGrid, CellColoursTravelWithTheirRow)
{
    FlexGrid g;
    fillKeys(g, {QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2")});
    for (int c = 0; c < g.Cols(); ++c)
        g.setCellForeColor(1, c, Qt::red); // the row of "3"
    g.setCellBackColor(2, 1, Qt::blue);   // the row of "1"
    g.Sort(0, Qt::AscendingOrder);

    EXPECT_EQ(column(g, 0), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(g.CellForeColor(3, 0), QColor(Qt::red));
    EXPECT_EQ(g.CellForeColor(3, 1), QColor(Qt::red));
    EXPECT_EQ(g.CellBackColor(1, 1), QColor(Qt::blue));
    // Row 1 now holds "1", whose row had only a back colour, so no fore colour may have stayed
    // behind at the position.
    EXPECT_FALSE(g.CellForeColor(1, 0).isValid());
    EXPECT_FALSE(g.CellBackColor(3, 1).isValid());
}

// Keys 3,1,3 sorted by running number descending give rows for positions 2,1,0. Row 1 (key 3)
// takes red from the rule on column 0 but keeps its own blue in column 1, row 2 (key 1) stays
// uncoloured, and row 3 (key 3) is red throughout.
TEST(FlexGrid, ARowRuleColoursWholeRowsBehindACellsOwnColour)
{
    FlexGrid g;
    fillKeys(g, {QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("3")});
    // The rule reads the raw bytes of column 0 and colours a whole row; an invalid `QColor` means
    // no colour.
    g.setForeColorRule(0, [](QByteArrayView cell) { return cell == "3" ? QColor(Qt::red) : QColor(); });
    g.setCellForeColor(3, 1, Qt::blue);
    g.Sort(1, Qt::DescendingOrder); // by the running number: "3", "1", "3"
    EXPECT_EQ(column(g, 1), (QStringList{QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0")}));
    EXPECT_EQ(g.CellForeColor(1, 0), QColor(Qt::red));
    EXPECT_EQ(g.CellForeColor(1, 1), QColor(Qt::blue));
    EXPECT_FALSE(g.CellForeColor(2, 0).isValid());
    EXPECT_EQ(g.CellForeColor(3, 1), QColor(Qt::red));
    // Snapshot rows count from the first data row, so snapshot row 2 is grid row 3, which the rule
    // colours red.
    EXPECT_EQ(g.snapshot().foreColor(2, 0), QColor(Qt::red));
    // Model row 2 is grid row 3 too; the rule's colour must also reach the view through
    // `ForegroundRole` as a brush.
    EXPECT_EQ(g.model()->data(g.model()->index(2, 1), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    // The header row is never matched against the rule.
    EXPECT_FALSE(g.model()->headerData(0, Qt::Horizontal, Qt::ForegroundRole).isValid());

    // After a new fill a "3" row is no longer coloured, so the test expects the fill to drop the
    // rule.
    fillKeys(g, {QStringLiteral("3")});
    EXPECT_FALSE(g.CellForeColor(1, 0).isValid());
    g.setForeColorRule(0, [](QByteArrayView) { return QColor(Qt::red); });
    // The rule colours every row red, yet after `Clear` row 1 has no colour, so the test expects
    // `Clear` to drop rules as well.
    g.Clear();
    EXPECT_FALSE(g.CellForeColor(1, 0).isValid());
}

TEST(FlexGrid, FillsFromAQueryAndAnEmptyOneLeavesTheHeader)
{
    // The column names are shared between the result and each row through one pointer.
    auto names = std::make_shared<const QStringList>(QStringList{QStringLiteral("单号"), QStringLiteral("单价")});
    dao::Result result;
    result.columns = *names;
    // A 64-bit integer and a real; the integer must come out in full digits, not in exponent form.
    result.rows.emplace_back(names, QVariantList{QVariant(qint64(20260115001)), QVariant(12.5)});
    result.rows.emplace_back(names, QVariantList{QVariant(qint64(20260115002)), QVariant()});

    FlexGrid g;
    // A width of 0 hides the column; the fill is expected to reset it to `DefaultColWidth` and
    // show it again.
    g.setColWidth(1, 0);
    g.Fill(result);
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.Cols(), 2);
    EXPECT_EQ(g.TextMatrix(0, 0), QStringLiteral("单号"));
    // The integer is written in full: `qint64` 20260115001 reads back as "20260115001".
    EXPECT_EQ(g.TextMatrix(1, 0), QStringLiteral("20260115001"));
    EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("12.5"));
    // A null value reads back as an empty text.
    EXPECT_EQ(g.TextMatrix(2, 1), QString());
    EXPECT_EQ(g.ColWidth(1), FlexGrid::DefaultColWidth);
    EXPECT_FALSE(g.isColumnHidden(1));
    // After a fill with data, the current cell is the first data row and first column.
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Col(), 0);

    result.rows.clear();
    // Refilling with no rows keeps the header from the result's columns and puts the current row
    // on the header row 0.
    g.Fill(result);
    EXPECT_EQ(g.Rows(), 1);
    EXPECT_EQ(g.TextMatrix(0, 1), QStringLiteral("单价"));
    EXPECT_EQ(g.Row(), 0);
}

// Rows written cell by cell; a writer that fails part way leaves only the header row.
TEST(FlexGrid, FillsRowsWrittenCellByCell)
{
    FlexGrid g;
    const QStringList header{QStringLiteral("品名"), QStringLiteral("金额")};
    // The writer appends cells left to right and `endRow` closes each row; cells may be given as
    // `QString` or as raw bytes.
    g.Fill(header, [](FlexModel &cells) {
        cells.appendCell(QStringLiteral("试剂"));
        cells.appendCell(QByteArrayView("1,234.50"));
        cells.endRow();
    });
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.TextMatrix(1, 0), QStringLiteral("试剂"));
    EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("1,234.50"));

    // Completes one row, starts a second, then throws: the exception must leave `Fill`, and even
    // the completed row must be gone.
    const auto failing = [](FlexModel &cells) {
        cells.appendCell(QByteArrayView("a"));
        cells.appendCell(QByteArrayView("b"));
        cells.endRow();
        cells.appendCell(QByteArrayView("c"));
        throw std::runtime_error("溢出");
    };
    EXPECT_THROW(g.Fill(header, failing), std::runtime_error);
    EXPECT_EQ(g.Rows(), 1);
    EXPECT_EQ(g.TextMatrix(0, 1), QStringLiteral("金额"));
}

TEST(FlexGrid, HeaderTextsAreCellsOfRowZero)
{
    FlexGrid g;
    // On a fresh grid, header cells start blank instead of showing the column number a model would
    // otherwise give.
    g.setCols(3);
    EXPECT_EQ(g.TextMatrix(0, 2), QString()); // blank, not a column number
    g.setTextMatrix(0, 2, QStringLiteral("金额↑"));
    EXPECT_EQ(g.TextMatrix(0, 2), QStringLiteral("金额↑"));
    // Writing row 0 through `setTextMatrix` is what the view shows as the horizontal header.
    EXPECT_EQ(g.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("金额↑"));
    g.setTextMatrix(1, 2, QStringLiteral("5.00"));
    // `Clear` blanks every text including the header but keeps the row count, so row 2 is still
    // out of range and throws.
    g.Clear();
    EXPECT_EQ(g.TextMatrix(0, 2), QString());
    EXPECT_EQ(g.TextMatrix(1, 2), QString());
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_THROW(g.TextMatrix(2, 0), std::out_of_range);
}

TEST(FlexGrid, WidthsInTwipsAndZeroHides)
{
    FlexGrid g;
    g.setCols(3);
    // Widths are in twips: `ColWidth` returns exactly what was set while `columnWidth` is the
    // view's pixel width, and 0 hides the column.
    g.setColWidth(0, 0);
    g.setColWidth(1, 1500);
    g.setColWidth(2, 1550);
    EXPECT_TRUE(g.isColumnHidden(0));
    EXPECT_EQ(g.ColWidth(0), 0);
    EXPECT_EQ(g.ColWidth(2), 1550); // kept exactly, though not a whole number of pixels
    EXPECT_LT(g.columnWidth(1), g.columnWidth(2));
    g.setColWidth(0, 800);
    EXPECT_FALSE(g.isColumnHidden(0));
    // Pixel widths scale with twips: 800 twips is about 800/1500 of the 1500-twip column, within
    // one pixel of rounding.
    EXPECT_NEAR(g.columnWidth(0), g.columnWidth(1) * 800 / 1500.0, 1);
}

// For each font, the widths used by the document windows must leave room for their typical texts,
// while the stored twips stay untouched.
TEST(FlexGrid, ColumnsOfTheDocumentWidthsHoldTheirTextsInAnyFont)
{
    QFont wide(QStringLiteral("DejaVu Sans"));
    wide.setPixelSize(16);
    QFont large(QStringLiteral("WenQuanYi Micro Hei"));
    large.setPointSize(14);
    QFont small(QStringLiteral("WenQuanYi Micro Hei"));
    small.setPixelSize(11);
    // The application font, a wide Latin font at 16 px and a CJK font at a large and a small size;
    // a font not installed falls back to a substitute, and the checks hold either way.
    const QFont fonts[] = {QApplication::font(), wide, large, small};
    // 单号 and 金额 1300 twips, 单价 800, 登记日期 1300, 品名 2550, as the document windows set them.
    const struct {
        int twips;
        QString text;
    } cells[] = {
        {1300, QStringLiteral("20261210001")}, {1300, QStringLiteral("1,943.00")},
        {800, QStringLiteral("2006.35")},      {1300, QStringLiteral("2026-12-10")},
        {2550, QStringLiteral("乙肝表面抗原检测试剂")},
    };
    for (const QFont &font : fonts) {
        SCOPED_TRACE(font.toString().toStdString());
        FlexGrid g;
        g.setFont(font);
        g.setCols(static_cast<int>(std::size(cells)));
        for (int c = 0; c < g.Cols(); ++c) {
            g.setColWidth(c, cells[c].twips);
            g.setTextMatrix(1, c, cells[c].text);
        }
        // Measures with the grid's own font, the one the column must fit.
        const QFontMetrics metrics(g.font());
        for (int c = 0; c < g.Cols(); ++c) {
            const int text = metrics.horizontalAdvance(cells[c].text);
            // `textRoom` is compared with the text's advance; a shortfall means the text would be
            // cut.
            EXPECT_GE(textRoom(g, c), text) << cells[c].text.toStdString() << " is cut";
            EXPECT_EQ(g.ColWidth(c), cells[c].twips);
        }
    }
}

// The amounts of a large laboratory: 12,345 units at 8,765.43, and a year of such lines.
const QString kLineAmount = QStringLiteral("108,209,233.35");
// Together with `kLineAmount`, the widest figures the width tests place in a 1100-twip amount
// column.
const QString kYearAmount = QStringLiteral("1,234,567,890.12");

TEST(FlexGrid, AFigureIsNeverCutWhileTextsKeepTheirWidths)
{
    const QString name = QStringLiteral("乙肝表面抗原检测试剂盒（酶联免疫法）");
    QFont large(QStringLiteral("WenQuanYi Micro Hei"));
    large.setPointSize(14);
    for (const QFont &font : {QApplication::font(), large}) {
        SCOPED_TRACE(font.toString().toStdString());
        FlexGrid g;
        g.setFont(font);
        g.Fill({QStringLiteral("登记ID"), QStringLiteral("品名"), QStringLiteral("金额")},
               {{QStringLiteral("1"), name, kLineAmount}, {QStringLiteral("2"), name, kYearAmount}});
        // Column 0 hidden by width 0, the name column at 1000 twips and the amount column at 1100
        // twips, which is too narrow for these figures as given.
        g.setColWidths({0, 1000, 1100});
        // Figures widen their column enough to show whole, yet `ColWidth` still returns the 1100
        // twips given.
        EXPECT_TRUE(showsWhole(g, 1, 2));
        EXPECT_TRUE(showsWhole(g, 2, 2));
        EXPECT_EQ(g.ColWidth(2), 1100); // the width given stays the column's
        EXPECT_TRUE(g.isColumnHidden(0));
        // Text columns are not widened: the long name stays cut at exactly the pixel width of its
        // twips.
        EXPECT_FALSE(showsWhole(g, 1, 1)) << "a name is cut as its width gives it";
        EXPECT_EQ(g.columnWidth(1), twips::pixels(1000, twips::fontScale(g.font())));

        // A total written after the widths, as the stocktaking list's 合计 row is.
        g.setRows(4);
        // A wider figure written after the widths were set must widen the column again.
        g.setTextMatrix(3, 2, QStringLiteral("11,234,567,890.12"));
        EXPECT_TRUE(showsWhole(g, 3, 2));
        // A column wider than its figures keeps its width.
        g.setColWidth(2, 4000);
        EXPECT_EQ(g.columnWidth(2), twips::pixels(4000, twips::fontScale(g.font())));
        // Emptied, the column goes back to its width.
        g.setColWidth(2, 1100);
        const int wide = g.columnWidth(2);
        g.Clear();
        EXPECT_LT(g.columnWidth(2), wide);
    }
}

// A width dragged by hand outlasts later figures, and only setting the column's width again brings
// back the widening for figures.
TEST(FlexGrid, TheKeeperMayStillNarrowAFigureColumn)
{
    FlexGrid g;
    g.Fill({QStringLiteral("金额")}, {{kYearAmount}});
    g.setColWidth(0, 1100);
    const int wide = g.columnWidth(0);
    // Integer division; the check below compares with the same halved value.
    g.horizontalHeader()->resizeSection(0, wide / 2); // dragged by hand
    g.setRows(3);
    g.setTextMatrix(2, 0, QStringLiteral("91,234,567,890.12"));
    EXPECT_EQ(g.columnWidth(0), wide / 2);
    // Until the program gives the column its width again.
    g.setColWidth(0, 1100);
    EXPECT_TRUE(showsWhole(g, 2, 0));
}

TEST(FlexGrid, ALargeFillWidensToTheFigureOfItsLastRow)
{
    TempFolder dir;
    auto db = dao::Database::create(dir.file(QStringLiteral("figures.dat")), QStringLiteral("k"));
    // Past the rows built on the window's thread, so the widest figure comes from the worker.
    db->execScript(QStringLiteral(
        "CREATE TABLE t AS WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 70000)"
        " SELECT n, '试剂' || n AS 品名, CASE n WHEN 69999 THEN 108209233.35 WHEN 70000 THEN 1234567890.12"
        " ELSE n * 0.01 END AS 金额 FROM s;"));
    FlexGrid g;
    // The number format on column 2 writes the amounts through `platform::convert::standard`; no
    // parameters are bound.
    g.Fill(*db, QStringLiteral("SELECT n, 品名, 金额 FROM t ORDER BY n"), {}, {{2, &platform::convert::standard}});
    g.setColWidths({0, 2500, 1100});
    // With ORDER BY n, grid row r holds n = r, so row 70000 carries the year amount; the test
    // stops here if the formatting differs, since the width check would then be meaningless.
    ASSERT_EQ(g.TextMatrix(70000, 2), kYearAmount);
    EXPECT_EQ(g.TextMatrix(69999, 2), kLineAmount);
    EXPECT_TRUE(showsWhole(g, 70000, 2));
    // The widening changes only the pixel width, never the twips given.
    EXPECT_EQ(g.ColWidth(2), 1100);
}

TEST(FlexGrid, ColumnsFollowAChangeOfFont)
{
    FlexGrid g;
    QFont font = g.font();
    font.setPixelSize(12);
    g.setFont(font);
    g.setColWidth(0, 1300);
    const int before = g.columnWidth(0);
    font.setPixelSize(24);
    g.setFont(font);
    // Doubling the pixel size should double the pixel width, within 2 pixels of rounding, because
    // twips are converted through the font's scale.
    EXPECT_NEAR(g.columnWidth(0), 2 * before, 2);
    EXPECT_EQ(g.ColWidth(0), 1300);
}

TEST(FlexGrid, GeneralAlignmentPutsNumbersRight)
{
    FlexGrid g;
    g.setTextMatrix(1, 0, QStringLiteral("1,234.50"));
    g.setTextMatrix(1, 1, QStringLiteral("盒"));
    // Model row 0 is grid row 1, the row the texts were written to.
    const auto alignment = [&g](int col) { return g.model()->index(0, col).data(Qt::TextAlignmentRole).toInt(); };
    // General alignment places a text that reads as a number right and other text left.
    EXPECT_TRUE(alignment(0) & Qt::AlignRight);
    EXPECT_TRUE(alignment(1) & Qt::AlignLeft);
    g.setColAlignment(0, Qt::AlignCenter);
    // An explicit column alignment replaces general alignment entirely, so the flags are exactly
    // `AlignCenter`.
    EXPECT_EQ(alignment(0), int(Qt::AlignCenter));
}

TEST(FlexGrid, SnapshotHoldsHeaderRowsWidthsAndAlignments)
{
    FlexGrid g;
    g.Fill({QStringLiteral("ID"), QStringLiteral("品名")},
           {{QStringLiteral("7"), QStringLiteral("试剂盒")}, {QStringLiteral("8"), QStringLiteral("血清")}});
    // Column 0 hidden with width 0, which the snapshot must still report as 0 twips.
    g.setColWidth(0, 0);
    g.setColWidth(1, 2550);
    g.setColAlignment(1, Qt::AlignRight);
    g.setCellForeColor(2, 1, Qt::red);

    const GridSnapshot s = g.snapshot();
    EXPECT_EQ(s.header, (QStringList{QStringLiteral("ID"), QStringLiteral("品名")}));
    ASSERT_EQ(s.rowCount(), 2);
    // Snapshot rows count from the first data row: snapshot row 1 is grid row 2.
    EXPECT_EQ(s.text(1, 1), QStringLiteral("血清"));
    EXPECT_EQ(s.colWidths, (QList<int>{0, 2550}));
    // Alignment 0 stands for the general alignment of a column never set.
    EXPECT_EQ(s.colAlignments, (QList<int>{0, int(Qt::AlignRight)}));
    EXPECT_EQ(s.foreColor(1, 1), QColor(Qt::red));
    // Unlike `CellForeColor`, the snapshot gives black rather than an invalid colour where no
    // colour was set.
    EXPECT_EQ(s.foreColor(0, 1), QColor(Qt::black));
}

TEST(FlexGrid, RemoveItemAndRowsKeepTheCurrentRowInRange)
{
    FlexGrid g;
    fillKeys(g, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // Row 3 is the last data row ("c"); removing row 2 leaves two data rows, and the current row
    // must become 2.
    g.setRow(3);
    g.RemoveItem(2);
    EXPECT_EQ(column(g, 0), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_EQ(g.Row(), 2);
    // Cutting down to the header alone moves the current row to 0.
    g.setRows(1);
    EXPECT_EQ(g.Row(), 0);
    // Row 0 is the header and cannot be removed; it throws `std::out_of_range`.
    EXPECT_THROW(g.RemoveItem(0), std::out_of_range);
}

TEST(FlexGrid, SelectionRunsFromRowToRowSel)
{
    FlexGrid g;
    fillKeys(g, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    // Watches how often a change of current cell is signalled.
    QSignalSpy changes(&g, &FlexGrid::RowColChange);
    g.setRow(2);
    // Only `setRow` counts as a change of current cell; extending the selection with `setColSel`
    // adds no signal.
    g.setColSel(g.Cols() - 1);
    EXPECT_EQ(changes.size(), 1);
    // `setRow` also moves `RowSel`, collapsing the selection to that row.
    EXPECT_EQ(g.RowSel(), 2);
    const QItemSelection ranges = g.selectionModel()->selection();
    ASSERT_EQ(ranges.size(), 1);
    // One range from grid row 2 (model row 1), spanning `Col` 0 to `ColSel` 1, so two columns
    // wide.
    EXPECT_EQ(ranges.first().top(), 1);
    EXPECT_EQ(ranges.first().width(), 2);
}

class FlexGridMouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A shown window of fixed size with six data rows, waited on until exposed, so
        // `visualRect` and mouse positions use real geometry.
        g.resize(400, 300);
        fillKeys(g, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                     QStringLiteral("e"), QStringLiteral("f")});
        g.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    }

    QPoint cellCentre(int row, int col) const
    {
        // Converts a grid row to a model row by subtracting one for the header.
        return g.visualRect(g.model()->index(row - 1, col)).center();
    }

    FlexGrid g;
};

TEST_F(FlexGridMouse, AClickOnTheHeaderLiesInRowZeroAndMakesItsColumnCurrent)
{
    QSignalSpy downs(&g, &FlexGrid::MouseDown);
    QSignalSpy clicks(&g, &FlexGrid::Click);
    QHeaderView *header = g.horizontalHeader();
    // The middle of the second header section, in the header viewport's own coordinates.
    const QPoint onSecond(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onSecond);

    ASSERT_EQ(downs.size(), 1);
    // In the `MouseDown` arguments, index 1 is the row and index 3 the y position; a header click
    // reports row 0.
    EXPECT_EQ(downs.at(0).at(1).toInt(), 0);
    const double y = downs.at(0).at(3).toDouble();
    // The reported y must fall within row 0's span, from `RowPos(0)` up to `RowPos(1)`.
    EXPECT_LE(g.RowPos(0), y);
    EXPECT_GT(g.RowPos(1), y);
    // A header click makes its column current and counts as a `Click`, with `MouseRow` 0.
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(clicks.size(), 1);
    EXPECT_EQ(g.MouseRow(), 0);

    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, cellCentre(1, 0));
    EXPECT_EQ(downs.at(1).at(1).toInt(), 1);
    // A click on the first cell reports row 1, at or below where row 1 begins.
    EXPECT_GE(downs.at(1).at(3).toDouble(), g.RowPos(1));
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Col(), 0);
}

TEST_F(FlexGridMouse, ASelectionMadeUpwardsKeepsItsStartAsRow)
{
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, cellCentre(5, 0));
    // Shift-click above the anchor: `Row` keeps the start 5, `RowSel` takes the clicked 2, and
    // `MouseRow` follows the pointer.
    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::ShiftModifier, cellCentre(2, 0));
    EXPECT_EQ(g.Row(), 5);
    EXPECT_EQ(g.RowSel(), 2);
    EXPECT_EQ(g.MouseRow(), 2);
}

// A keeper without the mouse: the arrows move off the hidden key column a fill leaves
// current, Shift extends the selection, every such key tells the line chosen (even where it
// has nowhere to go), and Tab goes on to the next control.
TEST(FlexGrid, TheKeysChooseLinesAndTabLeavesTheGrid)
{
    QWidget window;
    auto *g = new FlexGrid(&window);
    auto *next = new QLineEdit(&window);
    // The line edit comes after the grid in the layout and focus chain, so Tab should move focus
    // to it.
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(g);
    layout->addWidget(next);
    fillKeys(*g, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // Hides column 0, where the fill leaves the current cell.
    g->setColWidth(0, 0);
    window.show();
    QApplication::setActiveWindow(&window);
    // The window must be active before key events and focus reach the grid.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    g->setFocus(Qt::TabFocusReason);
    QSignalSpy chosen(g, &FlexGrid::KeySel);
    QSignalSpy clicks(g, &FlexGrid::Click);

    // Down moves to row 2 and also off the hidden column to the first shown one, column 1.
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_EQ(g->Row(), 2);
    EXPECT_EQ(g->Col(), 1);
    QTest::keyClick(g, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(g->Row(), 2);
    EXPECT_EQ(g->RowSel(), 3);
    // Every arrow press emits `KeySel`, counted here after two presses.
    EXPECT_EQ(chosen.size(), 2);
    // At the last row the selection cannot grow, but `KeySel` is still expected, and keys never
    // emit `Click`.
    QTest::keyClick(g, Qt::Key_Down, Qt::ShiftModifier); // past the last line: nowhere to go
    EXPECT_EQ(g->RowSel(), 3);
    EXPECT_EQ(chosen.size(), 3);
    EXPECT_EQ(clicks.size(), 0);

    QTest::keyClick(g, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next);
}

// Coming in by the keyboard, the keeper sees the current line, and the arrows move from the
// line seen: a fill leaves the current cell on the hidden key column, where nothing shows.
TEST(FlexGrid, FocusByTheKeyboardShowsTheCurrentLineTheArrowsMoveFrom)
{
    struct Case {
        const char *what;
        Qt::FocusReason reason;
        std::function<void(FlexGrid &)> before;
        // Expected `Row`, `Col` and `ColSel` once focus has arrived by `reason` after `before`
        // ran.
        int row, col, colSel; // current and selection after the focus comes in
    };
    // A fresh fill moves the current column off hidden 0 to 1. A chosen row with `ColSel` 2 keeps
    // both and only moves `Col` to 1. A shown column chosen stays. A mouse focus moves nothing,
    // since the click picks its own cell.
    const Case cases[] = {
        {"a fresh fill", Qt::TabFocusReason, [](FlexGrid &) {}, 1, 1, 1},
        {"a line chosen across the row", Qt::BacktabFocusReason,
         [](FlexGrid &g) {
             g.setRow(3);
             g.setColSel(2);
         },
         3, 1, 2},
        {"a line chosen on a column shown", Qt::OtherFocusReason, [](FlexGrid &g) { g.setCol(2); }, 1, 2, 2},
        {"a click, which chooses its own cell", Qt::MouseFocusReason, [](FlexGrid &) {}, 1, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        // The window opens with focus on the line edit, so `setFocus` really brings focus into the
        // grid.
        auto *other = new QLineEdit(&window); // first in the focus chain: the window opens in it
        auto *g = new FlexGrid(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(other);
        layout->addWidget(g);
        g->Fill({QStringLiteral("ID"), QStringLiteral("品名"), QStringLiteral("数量")},
                {{QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("1")},
                 {QStringLiteral("2"), QStringLiteral("b"), QStringLiteral("2")},
                 {QStringLiteral("3"), QStringLiteral("c"), QStringLiteral("3")},
                 {QStringLiteral("4"), QStringLiteral("d"), QStringLiteral("4")}});
        g->setColWidth(0, 0);
        // Runs after the fill and width setting but before the window shows, as a caller choosing
        // a line would.
        c.before(*g);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_EQ(QApplication::focusWidget(), other);
        g->setFocus(c.reason);
        EXPECT_EQ(g->Row(), c.row);
        EXPECT_EQ(g->Col(), c.col);
        EXPECT_EQ(g->ColSel(), c.colSel);
        // A mouse focus leaves the current cell on the hidden column, so the view and arrow checks
        // do not apply to it.
        if (c.reason == Qt::MouseFocusReason)
            continue;
        // What the view draws as current is the grid's current cell.
        EXPECT_EQ(g->currentIndex(), g->model()->index(c.row - 1, c.col));
        EXPECT_FALSE(g->isColumnHidden(g->currentIndex().column()));
        QTest::keyClick(g, Qt::Key_Down);
        EXPECT_EQ(g->Row(), c.row + 1);
    }
}

TEST(FlexGrid, FillsFromAStatementAsItSteps)
{
    TempFolder dir;
    auto db = dao::Database::create(dir.file(QStringLiteral("grid.dat")), QStringLiteral("k"));
    // The third id is the smallest 64-bit integer, which `WHERE id > ?` with 0 excludes here but
    // the failing fill below reaches.
    db->execScript(QStringLiteral("CREATE TABLE t (id INTEGER, 单价 REAL, 品名 TEXT);"
                                  "INSERT INTO t VALUES (20260115001, 12.5, '试剂盒'), (2, NULL, ''),"
                                  " (-9223372036854775808, 1, 'x');"));
    FlexGrid g;
    g.setColWidth(1, 0);
    // Column 1 hidden before the fill; the fill must reset it to the default width.
    g.Fill(*db, QStringLiteral("SELECT id AS 单号, 单价, 品名 FROM t WHERE id > ? ORDER BY id DESC"), {0});
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.snapshot().header, (QStringList{QStringLiteral("单号"), QStringLiteral("单价"), QStringLiteral("品名")}));
    EXPECT_EQ(g.snapshot().rows, (QList<QStringList>{
                                     {QStringLiteral("20260115001"), QStringLiteral("12.5"), QStringLiteral("试剂盒")},
                                     {QStringLiteral("2"), QString(), QString()}}));
    EXPECT_EQ(g.ColWidth(1), FlexGrid::DefaultColWidth);
    EXPECT_EQ(g.Row(), 1);

    // Integers are written by the grid itself, as the engine would give them as text.
    g.Fill(*db, QStringLiteral("SELECT -id AS 负, CAST(单价 AS INTEGER) FROM t WHERE id > 0 ORDER BY id"));
    EXPECT_EQ(column(g, 0), (QStringList{QStringLiteral("-2"), QStringLiteral("-20260115001")}));
    EXPECT_EQ(column(g, 1), (QStringList{QString(), QStringLiteral("12")}));

    // A statement failing on its third row leaves the new header and no rows.
    EXPECT_THROW(g.Fill(*db, QStringLiteral("SELECT abs(id) AS 绝对值 FROM t ORDER BY id DESC")), dao::DaoError);
    EXPECT_EQ(g.Rows(), 1);
    EXPECT_EQ(g.TextMatrix(0, 0), QStringLiteral("绝对值"));
    EXPECT_EQ(g.Row(), 0);
}

TEST(FlexGrid, ColumnsDroppedAndAddedAgainComeBackEmpty)
{
    FlexGrid g;
    g.setCols(3);
    g.setTextMatrix(0, 2, QStringLiteral("金额"));
    g.setTextMatrix(1, 2, QStringLiteral("5.00"));
    g.setCellForeColor(1, 2, Qt::red);
    g.setTextMatrix(1, 0, QStringLiteral("甲"));
    // Shrinking drops column 2's header text, cell text and colour, so growing back must give a
    // blank column rather than the old contents.
    g.setCols(2);
    g.setCols(3);
    EXPECT_EQ(g.TextMatrix(0, 2), QString());
    EXPECT_EQ(g.TextMatrix(1, 2), QString());
    EXPECT_FALSE(g.CellForeColor(1, 2).isValid());
    EXPECT_EQ(g.TextMatrix(1, 0), QStringLiteral("甲"));
    g.setTextMatrix(1, 1, QStringLiteral("乙"));
    // Writing the regrown column 1 must not disturb column 0, which survived the shrink.
    EXPECT_EQ(g.TextMatrix(1, 0), QStringLiteral("甲"));
    EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("乙"));
}

TEST(FlexGrid, StepsRealsIntoTheSameTextsAsEverywhere)
{
    TempFolder dir;
    auto db = dao::Database::create(dir.file(QStringLiteral("grid.dat")), QStringLiteral("k"));
    db->execScript(QStringLiteral("CREATE TABLE t (n INTEGER, v REAL);"
                                  "INSERT INTO t VALUES (1, 0.1), (2, 2.5e-7), (3, 1e25), (4, -3.0), (5, 1234567.125);"));
    FlexGrid g;
    g.Fill(*db, QStringLiteral("SELECT v FROM t ORDER BY n"));
    // Reals are written without exponents and without trailing zeros: 2.5e-7 as 0.00000025, -3.0
    // as -3, and 1e25 as the exact decimal value of the nearest double.
    EXPECT_EQ(column(g, 0), (QStringList{QStringLiteral("0.1"), QStringLiteral("0.00000025"),
                                         QStringLiteral("10000000000000000905969664"), QStringLiteral("-3"),
                                         QStringLiteral("1234567.125")}));
}

// Rows of a fill share large blocks; the texts larger than a block and the rows changed,
// sorted, cut or removed after it must all read back as they were written.
TEST(FlexGrid, RowsOfAFillStayRightWhenChangedAfterwards)
{
    // Texts of 3 Mi and 700 Ki characters; the last row gives only two cells, so its third reads
    // empty.
    const QString big(3 << 20, QLatin1Char('x'));
    const QString mid(700 << 10, QLatin1Char('y'));
    FlexGrid g;
    g.Fill({QStringLiteral("品名"), QStringLiteral("序"), QStringLiteral("备注")},
           {{mid, QStringLiteral("3"), QStringLiteral("甲")},
            {big, QStringLiteral("1"), QString()},
            {mid, QStringLiteral("2"), QStringLiteral("丙")},
            {QStringLiteral("短"), QStringLiteral("4")}});
    // Replaces the empty third cell of the big text's row after the fill.
    g.setTextMatrix(2, 2, QStringLiteral("乙"));
    g.Sort(1, Qt::AscendingOrder);
    EXPECT_EQ(column(g, 1), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));
    // Sorted by 序: the big row (now 乙), then the mid rows 丙 and 甲, then 短 with its empty cell.
    EXPECT_EQ(column(g, 2), (QStringList{QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("甲"), QString()}));
    EXPECT_EQ(g.TextMatrix(1, 0), big);
    EXPECT_EQ(g.TextMatrix(3, 0), mid);
    // Removes the row of 序 2 and drops the 备注 column; the big and mid texts must survive both.
    g.RemoveItem(2);
    g.setCols(2);
    EXPECT_EQ(column(g, 0), (QStringList{big, mid, QStringLiteral("短")}));
    EXPECT_EQ(column(g, 1), (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4")}));

    // A new fill replaces every row, and after `Clear` a write to row 1 reads back alone.
    g.Fill({QStringLiteral("品名")}, {{QStringLiteral("新")}});
    EXPECT_EQ(column(g, 0), QStringList{QStringLiteral("新")});
    g.Clear();
    g.setTextMatrix(1, 0, QStringLiteral("再"));
    EXPECT_EQ(column(g, 0), QStringList{QStringLiteral("再")});
}

namespace {

// Number format that fails on the value 80000 and otherwise formats as
// `platform::convert::standard` does, to make a fill fail part way through a row.
QString throwingFormat(double value)
{
    if (value == 80000)
        throw std::runtime_error("format failed");
    return platform::convert::standard(value);
}

} // namespace

// A result of a hundred thousand rows is built on a worker thread while the engine steps
// on: every kind of field (integers and texts in a column of numbers too), the order, the
// written texts and both kinds of failure must come out as a small result's do.
TEST(FlexGrid, ALargeFillBuiltBesideTheStepsReadsAsTheStatement)
{
    TempFolder dir;
    auto db = dao::Database::create(dir.file(QStringLiteral("large.dat")), QStringLiteral("k"));
    // 组别 cycles by n % 4 through text, NULL, integer and text; 单价 by n % 3 through real, integer
    // and the text '7.5'; 品名 by n % 5 through a blob, a text starting with NUL then char 1, and
    // ordinary text.
    db->execScript(QStringLiteral(
        "CREATE TABLE t AS WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 100000)"
        " SELECT n, CASE n % 4 WHEN 0 THEN '血清' || (n % 97) WHEN 1 THEN NULL WHEN 2 THEN n % 13 ELSE 'a' || (n % 7) END"
        " AS 组别, CASE n % 3 WHEN 0 THEN n * 0.25 WHEN 1 THEN n ELSE '7.5' END AS 单价,"
        " CASE n % 5 WHEN 0 THEN x'4142' WHEN 1 THEN char(0) || char(1) || 'abc' ELSE '试剂' || n END AS 品名 FROM s;"));
    using Compare = FlexGrid::OrderKey::Compare;
    const QString select = QStringLiteral("SELECT n, 组别, 单价, 品名 FROM t");
    FlexGrid expected;
    // The reference comes from a plain `select` result, ordered by the engine on the same keys the
    // grid is given.
    expected.Fill(db->select(select + QStringLiteral(" ORDER BY 组别 COLLATE ZH, n")));
    for (int r = 1; r < expected.Rows(); ++r)
        expected.setTextMatrix(r, 2, platform::convert::standard(expected.TextMatrix(r, 2).toDouble()));

    FlexGrid g;
    int written = 0;
    // A number format on column 2, with a callback counted once per written value.
    const QList<FlexGrid::NumberFormat> formats{{2, &platform::convert::standard, [&written](const QString &) { ++written; }}};
    g.Fill(*db, select, {}, formats, {{1, Compare::Chinese}, {0, Compare::Number}});
    ASSERT_EQ(g.Rows(), 100001);
    // The callback must run once for each of the 100000 rows, whatever kind of value the row
    // holds.
    EXPECT_EQ(written, 100000);
    // A NUL is dropped from a cell; what is left reads as itself, not as a reference.
    EXPECT_EQ(column(g, 3).count(QString(QChar(1)) + QStringLiteral("abc")), 20000);
    EXPECT_EQ(g.snapshot().header, expected.snapshot().header);
    for (int r = 1; r < g.Rows(); ++r)
        for (int c = 0; c < 4; ++c)
            ASSERT_EQ(g.TextMatrix(r, c), expected.TextMatrix(r, c)) << "row " << r << " col " << c;

    // abs() of the smallest 64-bit integer at n = 90000 overflows late in a large fill; only the
    // new header must remain.
    EXPECT_THROW(g.Fill(*db, QStringLiteral("SELECT CASE WHEN n = 90000 THEN abs(-9223372036854775808) ELSE n END AS 序 "
                                            "FROM t ORDER BY n")),
                 dao::DaoError);
    EXPECT_EQ(g.Rows(), 1);
    EXPECT_EQ(g.TextMatrix(0, 0), QStringLiteral("序"));
    // At n = 80000 the value is 80000.0, so the format throws after column 0 of that row is
    // written.
    EXPECT_THROW(g.Fill(*db, QStringLiteral("SELECT n, n * 1.0 AS 数 FROM t ORDER BY n"), {}, {{1, &throwingFormat}}),
                 std::runtime_error);
    EXPECT_EQ(g.Rows(), 1);
    EXPECT_EQ(g.TextMatrix(0, 1), QStringLiteral("数"));
    // That failure came half way through a row; the next fill starts clean.
    g.Fill(*db, QStringLiteral("SELECT n, 单价 FROM t WHERE n <= 2 ORDER BY n"));
    EXPECT_EQ(g.snapshot().rows, (QList<QStringList>{{QStringLiteral("1"), QStringLiteral("1")},
                                                     {QStringLiteral("2"), QStringLiteral("7.5")}}));
}

// A large fill keeps a text repeated down a column once and the rows refer to it; every
// cell must read back as a small fill gives it, whether it repeats or not, begins with a
// byte that marks a reference, holds a NUL, or is changed, sorted or cut after the fill.
TEST(FlexGrid, TextsKeptOnceReadBackAsWritten)
{
    // Texts repeated down the manufacturer column; two begin with char 1 or 2, one is char 1
    // alone, and 血清清 is '血' NUL '清清' with the NUL dropped.
    const QStringList repeated{QStringLiteral("北京试剂有限公司"), QString(QChar(1)) + QStringLiteral("abcdef"),
                               QString(QChar(2)) + QStringLiteral("x"), QString(QChar(1)), QStringLiteral("血清清")};
    // Builds the expected row `i`, matching the SQL: n % 5 picks the manufacturer, and the marker
    // is char 1 or 2 by n % 3 followed by n % 11 padded to three digits.
    const auto rowOf = [&repeated](int i) {
        return QStringList{QStringLiteral("批号%1").arg(i), repeated.at(i % repeated.size()),
                           // as long as a reference, so kept in the row
                           QString(QChar(i % 3 ? 1 : 2)) + QStringLiteral("%1").arg(i % 11, 3, 10, QLatin1Char('0'))};
    };
    // More rows than a column of distinct texts is pooled for.
    constexpr int count = 150000;
    TempFolder dir;
    auto db = dao::Database::create(dir.file(QStringLiteral("texts.dat")), QStringLiteral("k"));
    db->execScript(QStringLiteral(
        "CREATE TABLE t AS WITH RECURSIVE s(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM s WHERE n < 149999)"
        " SELECT n, '批号' || n AS 批号, CASE n % 5 WHEN 0 THEN '北京试剂有限公司' WHEN 1 THEN char(1) || 'abcdef'"
        " WHEN 2 THEN char(2) || 'x' WHEN 3 THEN char(1) ELSE '血' || char(0) || '清清' END AS 厂商,"
        " char(CASE WHEN n % 3 THEN 1 ELSE 2 END) || printf('%03d', n % 11) AS 标 FROM s;"));
    FlexGrid g;
    g.Fill(*db, QStringLiteral("SELECT 批号, 厂商, 标 FROM t ORDER BY n"));
    ASSERT_EQ(g.Rows(), count + 1);
    // Every cell of the three columns, stopping at the first mismatch.
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(g.TextMatrix(i + 1, c), rowOf(i).at(c)) << "row " << i + 1 << " col " << c;

    // A changed text that itself begins with char 1, written into the last row.
    const QString changed = QString(QChar(1)) + QStringLiteral("新");
    g.setTextMatrix(count, 1, changed);
    EXPECT_EQ(g.TextMatrix(count, 1), changed);
    EXPECT_EQ(g.TextMatrix(count, 0), QStringLiteral("批号%1").arg(count - 1));
    EXPECT_EQ(g.TextMatrix(count, 2), rowOf(count - 1).at(2));
    // Sorting by manufacturer then dropping the marker column must leave each row's texts attached
    // to it.
    g.Sort(1, Qt::AscendingOrder);
    g.setCols(2);
    ASSERT_EQ(g.Rows(), count + 1);
    for (int r = 1; r < g.Rows(); ++r) {
        // `mid(2)` skips the two characters 批号 to recover `i`, the row's position before the sort.
        const int i = g.TextMatrix(r, 0).mid(2).toInt();
        ASSERT_EQ(g.TextMatrix(r, 1), i == count - 1 ? changed : rowOf(i).at(1)) << "row " << r;
    }
}
