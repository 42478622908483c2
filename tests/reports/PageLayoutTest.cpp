/*
 * Checks how drawPage lays out one page of a receipt report for each print kind, by drawing into
 * RecordingSurface, which records every text and line with its position, size, colour and cell
 * room instead of painting. oneRowReport sets the global print kind and calls SetColWide before
 * building the report, so ModBase::PrintColCount and PrintColWidth match the kind before any
 * drawing. Tests compare recorded positions with fixed coordinates, count rows per page, sum a
 * page's amounts and check that figure columns get room taken from text columns. One test renders
 * the page to an image instead, to see where an overlong cell stops.
 */
#include "reports/PageLayout.h"

#include "ReportFixture.h"
#include "platform/System.h"
#include "widgets/Figures.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <numeric>

namespace {

using reports::PageReport;

// One recorded text: where it was written, at what size and colour, and for cells the room it was
// given.
struct Text {
    int x, y;
    double size;
    QString text;
    QColor colour;
    int width = -1; // a cell's room, -1 for text written without one
};

// Records what a page draws; texts are measured in the font of the preview's page picture.
class RecordingSurface final : public reports::PageSurface {
public:
    // The painter surface works on a 1 by 1 image with a scale of 1/15; only its textWidth is
    // used, so recorded widths match the preview's font measurement.
    RecordingSurface() : m_picture(1, 1, QImage::Format_RGB32), m_painter(&m_picture), m_page(m_painter, 1 / 15.0, 0, 0) {}

    int innerWidth() const override { return reports::PageWidth; }
    int outerWidth() const override { return reports::PageWidth; }
    void clear() override { ++clears; }
    void printAt(int x, int y, double size, const QString &text, const QColor &colour) override
    {
        // Free text keeps width -1, which the figure tests use to tell it apart from cells.
        texts.append({x, y, size, text, colour});
    }
    void printCell(int x, int y, int width, double size, const QString &text, const QColor &colour) override
    {
        texts.append({x, y, size, text, colour, width});
    }
    void line(int x1, int y1, int x2, int y2) override { lines.append(QLine(x1, y1, x2, y2)); }
    double textWidth(double size, const QString &text) const override { return m_page.textWidth(size, text); }

    // First recorded text in drawing order that starts with the prefix, or null; prefixes let
    // tests match texts whose tail varies, such as the date.
    const Text *find(const QString &start) const
    {
        for (const Text &t : texts)
            if (t.text.startsWith(start))
                return &t;
        return nullptr;
    }
    // The text that starts so; a failure and an empty text when none was drawn.
    Text at(const QString &start) const
    {
        if (const Text *t = find(start))
            return *t;
        ADD_FAILURE() << "not drawn: " << start.toStdString();
        return {-1, -1, 0, QString(), QColor()};
    }

    QList<Text> texts;
    QList<QLine> lines;
    int clears = 0;

private:
    QImage m_picture;
    QPainter m_painter;
    reports::PainterSurface m_page;
};

// Builds a one-row page of the given kind. It sets the global print kind and calls SetColWide
// first, so ModBase::PrintColCount and PrintColWidth follow the kind; tests read those globals
// afterwards.
PageReport oneRowReport(const QString &kind)
{
    GridSnapshot grid = receiptGrid(1);
    ModBase::PrintKind = kind;
    reports::SetColWide();
    grid.rows[0][ModBase::PrintColCount] = QStringLiteral("3.00"); // the amount is the last printed column
    PageReport r;
    r.grid = grid;
    r.title = QStringLiteral("入库单");
    r.kind = kind;
    r.total = platform::convert::Currency::fromDouble(1234.5);
    r.pageCount = 1;
    r.colWidths = reports::columnWidthsFor(kind);
    r.unitName = QStringLiteral("检验科");
    r.userName = QStringLiteral("王丽");
    r.printDate = QDate(2026, 3, 2);
    return r;
}

class PageLayout : public ReportTest {};

TEST_F(PageLayout, EachKindDrawsItsColumnsAndSignature)
{
    struct Sig {
        QString text;
        int x; // -1: the table's left edge
    };
    // Per kind: the printed column count, the table width, and the signature texts with their
    // expected x.
    const struct {
        QString kind;
        int columns, width;
        QList<Sig> signature;
    } kinds[] = {
        {QStringLiteral("RegIn"), 9, 9600, {{QStringLiteral("库管："), 5200}, {QStringLiteral("入库："), 7200}}},
        {QStringLiteral("RegOut"), 9, 9600,
         {{QStringLiteral("使用部门："), -1}, {QStringLiteral("发货："), 5200}, {QStringLiteral("领货："), 7200}}},
        {QStringLiteral("RegBS"), 9, 9600, {{QStringLiteral("签名："), 7200}}},
        {QStringLiteral("RegStore"), 9, 10000, {{QStringLiteral("签名："), 7200}}},
        {QStringLiteral("RegIndent"), 8, 10000,
         {{QStringLiteral("采购单位：检验科"), -1}, {QStringLiteral("签名："), 7200}}},
        {QStringLiteral("RegInHZ"), 7, 10000, {{QStringLiteral("签名："), 7200}}},
        {QStringLiteral("RegOutHZ"), 7, 10000,
         {{QStringLiteral("使用部门："), -1}, {QStringLiteral("发货："), 5200}, {QStringLiteral("领货："), 7200}}},
    };
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.kind.toStdString());
        const PageReport report = oneRowReport(k.kind);
        EXPECT_EQ(ModBase::PrintColCount, k.columns);
        EXPECT_EQ(std::accumulate(ModBase::PrintColWidth.begin(), ModBase::PrintColWidth.end(), 0), k.width);
        RecordingSurface s;
        reports::drawPage(s, report, 1);
        // The table is centred: x0 is half of what the table leaves of the page width.
        const int x0 = (reports::PageWidth - k.width) / 2;

        // caption row at y 2100 and the data row at 2450, columns 1 to N from x0 on
        int x = x0;
        // Exactly one size-10 text at each column's left edge in the caption row and in the data
        // row; x walks along colWidths.
        for (int c = 1; c <= k.columns; ++c) {
            const auto at = [&](int y) {
                return std::count_if(s.texts.begin(), s.texts.end(), [&](const Text &t) {
                    return t.x == x && t.y == y && t.size == 10;
                });
            };
            EXPECT_EQ(at(2100), 1) << "caption of column " << c;
            EXPECT_EQ(at(2450), 1) << "cell of column " << c;
            x += report.colWidths[c - 1];
        }
        // Two texts per column, the title, the four texts of the line above the table, the kind's
        // signatures and the maker.
        EXPECT_EQ(s.texts.size(), 2 * k.columns + 1 + 4 + k.signature.size() + 1);
        EXPECT_EQ(s.at(report.grid.header[1]).x, x0);
        EXPECT_EQ(s.find(QStringLiteral("登记ID")), nullptr); // column 0 is never printed

        // With one data row the signature line lies at 2900.
        const int signatureY = 2100 + 100 + 700;
        for (const Sig &sig : k.signature) {
            const Text t = s.at(sig.text);
            EXPECT_EQ(t.x, sig.x < 0 ? x0 : sig.x);
            EXPECT_EQ(t.y, signatureY);
        }
        const Text maker = s.at(QStringLiteral("制表："));
        EXPECT_EQ(maker.text, QStringLiteral("制表：王丽"));
        // The maker here and the date below are placed from the table width alone, not shifted by
        // x0.
        EXPECT_EQ(maker.x, k.width - 700);
        EXPECT_EQ(maker.y, signatureY);

        // the line above the table
        EXPECT_EQ(s.at(QStringLiteral("共1页 第1页")).x, x0);
        // Total and page sum stand at fixed x, whatever the kind.
        EXPECT_EQ(s.at(QStringLiteral("总金额：1,234.50元")).x, 2500);
        EXPECT_EQ(s.at(QStringLiteral("本页合计：3.00元")).x, 5500);
        const Text date = s.at(QStringLiteral("打印日期："));
        EXPECT_EQ(date.text, QStringLiteral("打印日期：") + platform::shortDate(QDate(2026, 3, 2)));
        EXPECT_EQ(date.x, k.width - 1550);
        EXPECT_EQ(date.y, 1750);

        // title centred by its counted width (3 Chinese characters, 720 twips), size 12
        const Text title = s.at(QStringLiteral("入库单"));
        EXPECT_EQ(title.x, (reports::PageWidth - 720) / 2);
        EXPECT_EQ(title.y, 1200);
        EXPECT_EQ(title.size, 12);

        // rules: top, row, bottom, then the column lines and the right border
        const int right = x0 + k.width;
        // Horizontal rules run from 50 left of the table to 10 short of its right edge, at 2010,
        // 2385 and 2750.
        EXPECT_EQ(s.lines[0], QLine(x0 - 50, 2010, right - 10, 2010));
        EXPECT_EQ(s.lines[1], QLine(x0 - 50, 2385, right - 10, 2385));
        EXPECT_EQ(s.lines[2], QLine(x0 - 50, 2750, right - 10, 2750));
        // The first vertical, 50 left of x0, is the left border; every vertical ends at 2740.
        EXPECT_EQ(s.lines[3], QLine(x0 - 50, 2010, x0 - 50, 2100 + 700 - 60));
        EXPECT_EQ(s.lines.last(), QLine(right - 20, 2010, right - 20, 2100 + 700 - 60));
        // Three rules, one line per column counting the left border, and the right border at right
        // - 20.
        EXPECT_EQ(s.lines.size(), 3 + k.columns + 1);
    }
}

TEST_F(PageLayout, TitleWidthCountsNarrowCharacters)
{
    // Digits, hyphen and space count 120 each, while Latin capitals and Chinese characters count
    // 240: 10 × 120 = 1200, 3 × 240 = 720, 2 × 240 + 120 = 600.
    EXPECT_EQ(reports::titleWidth(QStringLiteral("2026-01 15")), 10 * 120);
    EXPECT_EQ(reports::titleWidth(QStringLiteral("ABC")), 720);
    EXPECT_EQ(reports::titleWidth(QStringLiteral("库存1")), 600);
}

TEST_F(PageLayout, PagesOfThirtyFiveRows)
{
    const struct {
        int rows, pages;
    } cases[] = {{0, 0}, {1, 1}, {35, 1}, {36, 2}, {70, 2}, {71, 3}};
    for (const auto &c : cases)
        EXPECT_EQ(reports::pagesFor(c.rows), c.pages) << c.rows << " rows";

    PageReport report = oneRowReport(QStringLiteral("RegIn"));
    // 36 rows over two pages: 35 on the first, row 36 alone on the second.
    report.grid = receiptGrid(36);
    report.pageCount = 2;
    RecordingSurface first, second;
    reports::drawPage(first, report, 1);
    reports::drawPage(second, report, 2);
    // Each row's name starts with 试剂, which picks one text per row.
    const auto rowsOn = [](const RecordingSurface &s) {
        QStringList names;
        for (const Text &t : s.texts)
            if (t.text.startsWith(QStringLiteral("试剂")))
                names.append(t.text);
        return names;
    };
    EXPECT_EQ(rowsOn(first).size(), 35);
    EXPECT_EQ(rowsOn(first).first(), QStringLiteral("试剂1"));
    EXPECT_EQ(rowsOn(second), QStringList{QStringLiteral("试剂36")});
    EXPECT_EQ(second.at(QStringLiteral("共2页 第2页")).y, 1750);
    // The second page holds one row, so its signature line sits where a one-row page puts it.
    EXPECT_EQ(second.at(QStringLiteral("制表：")).y, 2100 + 100 + 700);
}

TEST_F(PageLayout, PageSumIsExactAndCellsKeepTheirColour)
{
    PageReport report = oneRowReport(QStringLiteral("RegStore"));
    // Only the three numbers count toward the page sum: 1,234.00 + 0.10 + 0.20 = 1,234.30, which
    // must print exactly; the empty text and 无 add nothing.
    const QStringList amounts = {QStringLiteral("1,234.00"), QStringLiteral("0.10"), QStringLiteral("0.20"),
                                 QString(), QStringLiteral("无")};
    report.grid = receiptGrid(static_cast<int>(amounts.size()));
    // Grid column 9 is the last printed column of RegStore, the amount.
    for (int r = 0; r < amounts.size(); ++r)
        report.grid.rows[r][9] = amounts[r];
    // Row 0 has no colours and draws black; rows 1 and 2 are red and blue throughout, and captions
    // stay black.
    report.grid.foreColors = {{}, QList<QColor>(10, Qt::red), QList<QColor>(10, Qt::blue)};
    RecordingSurface s;
    reports::drawPage(s, report, 1);
    EXPECT_NE(s.find(QStringLiteral("本页合计：1,234.30元")), nullptr);
    EXPECT_EQ(s.at(QStringLiteral("试剂1")).colour, QColor(Qt::black));
    EXPECT_EQ(s.at(QStringLiteral("试剂2")).colour, QColor(Qt::red));
    EXPECT_EQ(s.at(QStringLiteral("试剂3")).colour, QColor(Qt::blue));
    EXPECT_EQ(s.at(QStringLiteral("品名")).colour, QColor(Qt::black));
}

TEST_F(PageLayout, ACellLongerThanItsColumnStopsAtTheNextColumnsLine)
{
    // Printed columns of "RegIn": 1 登记日期, 2 品名, 3 规格, ..., 9 金额 (the last).
    const struct {
        int col;
        QString text;
    } cases[] = {
        {2, QStringLiteral("乙肝表面抗原检测试剂盒")},
        {3, QStringLiteral("57mm*13mm")},
        {9, QStringLiteral("1,234,567,890.00")},
    };
    // The preview's page font at 10 points, 200/15 pixels, used to prove each text is wider than
    // its column.
    QFont pageFont;
    pageFont.setFamilies(reports::pageFonts());
    pageFont.setPixelSize(qRound(200 / 15.0)); // 10 points on the page picture
    const QFontMetrics metrics(pageFont);
    for (const auto &k : cases) {
        SCOPED_TRACE(k.text.toStdString());
        PageReport report = oneRowReport(QStringLiteral("RegIn"));
        const QList<int> &widths = report.colWidths;
        const int n = static_cast<int>(widths.size());
        const int x0 = (reports::PageWidth - std::accumulate(widths.begin(), widths.end(), 0)) / 2;
        const int cellX = x0 + std::accumulate(widths.begin(), widths.begin() + k.col - 1, 0);
        // Each column's line stands 50 left of the next column's start; the last column ends at
        // the border, 20 short of the table's edge.
        const int edge = cellX + widths[k.col - 1] - (k.col < n ? 50 : 20); // the next line, or the border
        ASSERT_GT(metrics.horizontalAdvance(k.text), (edge - cellX) / 15) << "the text must overrun its column";

        // Emptying the next cell leaves any ink past the edge to the long text alone.
        if (k.col < n)
            report.grid.rows[0][k.col + 1].clear();
        report.grid.rows[0][k.col].clear();
        // The page is rendered without and with the text, so the only pixels that differ are the
        // text's own.
        const QImage without = reports::renderPage(report, 1);
        report.grid.rows[0][k.col] = k.text;
        const QImage with = reports::renderPage(report, 1);

        const int edgePx = edge / 15;
        const int top = 2450 / 15, height = 300 / 15; // the data row
        // A strip starting 2 pixels past the line must stay as it was, and the 29 pixels ending 2
        // before the line must change, so the text is clipped at the line and not sooner.
        const QRect beyond(edgePx + 2, top, 30, height);
        const QRect inside(edgePx - 30, top, 29, height);
        EXPECT_TRUE(with.copy(beyond) == without.copy(beyond)) << "written over the next cell";
        EXPECT_FALSE(with.copy(inside) == without.copy(inside)) << "cut short of the line";
    }
}

// A page of the kind whose printed columns are long names but for the figure columns
// given, which hold the rows' figures (quantity, price, amount).
PageReport figurePage(const QString &kind, const QList<int> &figureCols, const QList<QStringList> &figures)
{
    PageReport report = oneRowReport(kind);
    const int n = static_cast<int>(report.colWidths.size());
    GridSnapshot grid;
    grid.header.append(QStringLiteral("登记ID"));
    for (int c = 1; c <= n; ++c)
        grid.header.append(QStringLiteral("列%1").arg(c));
    for (const QStringList &row : figures) {
        QStringList texts{QStringLiteral("1")};
        for (int c = 1; c <= n; ++c) {
            const qsizetype f = figureCols.indexOf(c);
            texts.append(f >= 0 ? row.at(f) : QStringLiteral("乙肝表面抗原检测试剂盒（酶联免疫法）"));
        }
        grid.rows.append(texts);
    }
    report.grid = grid;
    return report;
}

// The texts of the line above the table follow each other without touching and stay on
// the paper.
void expectInfoLineApart(const RecordingSurface &s)
{
    QList<Text> line;
    for (const Text &t : s.texts)
        if (t.y == 1750)
            line.append(t);
    // The four texts at y 1750, in drawing order: pages, total, page sum and print date.
    ASSERT_EQ(line.size(), 4);
    for (qsizetype i = 0; i < line.size(); ++i) {
        // Each text's right end, measured as the preview measures it, must fall before the next
        // one's start; the last must end on the page.
        const double end = line[i].x + s.textWidth(line[i].size, line[i].text);
        if (i + 1 < line.size())
            EXPECT_LT(end, line[i + 1].x) << line[i].text.toStdString() << " runs into " << line[i + 1].text.toStdString();
        else
            EXPECT_LE(end, reports::PageWidth) << line[i].text.toStdString();
    }
}

// In every kind the amount is the last printed column, the price the one before it and the
// quantity two further left.
const struct FigureKind {
    QString kind;
    QList<int> figures; // the printed columns of quantity, price and amount
} kFigureKinds[] = {
    {QStringLiteral("RegIn"), {6, 8, 9}},     {QStringLiteral("RegOut"), {6, 8, 9}},
    {QStringLiteral("RegBS"), {6, 8, 9}},     {QStringLiteral("RegStore"), {6, 8, 9}},
    {QStringLiteral("RegIndent"), {5, 7, 8}}, {QStringLiteral("RegInHZ"), {4, 6, 7}},
    {QStringLiteral("RegOutHZ"), {4, 6, 7}},
};

TEST_F(PageLayout, FiguresOfALargeLaboratoryAreDrawnWholeOnEveryKind)
{
    for (const FigureKind &k : kFigureKinds) {
        SCOPED_TRACE(k.kind.toStdString());
        // 12,345 units at 8,765.43, and a year's amount as a line of its own.
        PageReport report = figurePage(k.kind, k.figures,
                                       {{QStringLiteral("12345"), QStringLiteral("8,765.43"), QStringLiteral("108,209,233.35")},
                                        {QStringLiteral("1"), QStringLiteral("1,234,567,890.12"),
                                         QStringLiteral("1,234,567,890.12")}});
        // The page sum is 108,209,233.35 + 1,234,567,890.12 = 1,342,777,123.47.
        report.total = platform::convert::Currency::fromDouble(1342777123.47);
        RecordingSurface s;
        reports::drawPage(s, report, 1);
        int figures = 0;
        for (const Text &t : s.texts) {
            // Only cells with a nonzero figures::weight are checked; two rows of three figures
            // give six.
            if (t.width < 0 || figures::weight(t.text.toUtf8()) == 0)
                continue;
            ++figures;
            EXPECT_GE(t.width, s.textWidth(t.size, t.text)) << t.text.toStdString() << " is cut";
            EXPECT_EQ(t.size, 10) << t.text.toStdString() << " is written smaller though names could give room";
        }
        EXPECT_EQ(figures, 6);
        EXPECT_NE(s.find(QStringLiteral("本页合计：1,342,777,123.47元")), nullptr);
        expectInfoLineApart(s);

        // The table keeps the kind's width: its border where the kind puts it.
        const int width = std::accumulate(report.colWidths.begin(), report.colWidths.end(), 0);
        // right is x0 + width - 20, the border that the kind's own widths give, so taking room for
        // figures moves no border.
        const int right = (reports::PageWidth - width) / 2 + width - 20;
        EXPECT_EQ(s.lines.last().x1(), right);
    }
}

TEST_F(PageLayout, FiguresThatFitLeaveEveryKindAsItIsLaidOut)
{
    for (const FigureKind &k : kFigureKinds) {
        SCOPED_TRACE(k.kind.toStdString());
        // Page 10 of 12, ending with figures an ordinary store prints.
        PageReport report = figurePage(k.kind, k.figures,
                                       {{QStringLiteral("12"), QStringLiteral("12,345.67"), QStringLiteral("125,000.00")},
                                        {QStringLiteral("1,500"), QStringLiteral("0.01"), QStringLiteral("15.00")}});
        report.pageCount = 12;
        // 348 copies ahead of the two rows make 350, so page 10 of 35-row pages holds rows 316 to
        // 350, ending with the two.
        report.grid.rows = QList<QStringList>(348, report.grid.rows[1]) + report.grid.rows;
        report.total = platform::convert::Currency::fromDouble(1250000);
        RecordingSurface s;
        reports::drawPage(s, report, 10);
        const int width = std::accumulate(report.colWidths.begin(), report.colWidths.end(), 0);
        const int x0 = (reports::PageWidth - width) / 2;
        QList<int> xs;
        // Start of each column from the kind's own widths; the captions at y 2100 must sit exactly
        // there, so nothing was moved.
        for (int c = 0, x = x0; c < report.colWidths.size(); x += report.colWidths[c++])
            xs.append(x);
        QList<int> drawn;
        for (const Text &t : s.texts)
            if (t.y == 2100)
                drawn.append(t.x);
        EXPECT_EQ(drawn, xs);
        for (const Text &t : s.texts) {
            if (t.width >= 0 && figures::weight(t.text.toUtf8()) > 0) {
                EXPECT_GE(t.width, s.textWidth(t.size, t.text)) << t.text.toStdString() << " is cut";
            }
        }
        EXPECT_EQ(s.at(QStringLiteral("共12页 第10页")).x, x0);
        EXPECT_EQ(s.at(QStringLiteral("总金额：1,250,000.00元")).x, 2500);
        // Only the page sum's place is checked, not its figure.
        EXPECT_EQ(s.at(QStringLiteral("本页合计：")).x, 5500);
        EXPECT_EQ(s.at(QStringLiteral("打印日期：")).x, width - 1550);
    }
}

TEST_F(PageLayout, FiguresPastAllTheRoomOfTheTextsArePrintedSmallerAndTheLineStaysApart)
{
    // Figures longer than all the room the texts can give; each cell must still be at least as
    // wide as its text at the size it is drawn.
    const QString huge = QStringLiteral("900,000,000,000,000.00");
    PageReport report = figurePage(QStringLiteral("RegIn"), {6, 8, 9}, {{huge, huge, huge}});
    report.total = platform::convert::Currency::fromDouble(900000000000000.0);
    RecordingSurface s;
    reports::drawPage(s, report, 1);
    int figures = 0;
    for (const Text &t : s.texts) {
        if (t.text == huge) {
            ++figures;
            EXPECT_GE(t.width, s.textWidth(t.size, t.text));
        }
    }
    EXPECT_EQ(figures, 3);
    expectInfoLineApart(s);
}

TEST_F(PageLayout, AnUnknownKindKeepsThePrintedColumns)
{
    // RegIndent sets 8 columns first, so the check shows that the unknown kind regin leaves them
    // as they were: 8 columns, the first 2750 wide.
    ModBase::PrintKind = QStringLiteral("RegIndent");
    reports::SetColWide();
    ModBase::PrintKind = QStringLiteral("regin");
    reports::SetColWide();
    EXPECT_EQ(ModBase::PrintColCount, 8);
    EXPECT_EQ(ModBase::PrintColWidth[0], 2750);
}

} // namespace
