#include "PageLayout.h"

#include "PageColumns.h"
#include "platform/System.h"
#include "shell/ModBase.h"
#include "shell/ReportHandOff.h"
#include "widgets/Figures.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace reports {
namespace {

using platform::convert::Currency;
using platform::convert::roundHalfEven;
using platform::convert::standard;

constexpr int kTableTop = 2100;
constexpr int kRowHeight = 350;
constexpr double kCellSize = 10;
// What a figure that is given room keeps clear of the next column's line, so that it reads
// apart. A figure that fits its cell takes none: the page stays as its kind lays it out.
constexpr int kFigureClearance = 60;

int roundedHalf(int value)
{
    return static_cast<int>(roundHalfEven(value / 2.0));
}

// The amount a cell shows; a text that is no number adds nothing.
Currency cellAmount(const QString &text)
{
    const auto v = platform::convert::parseNumber(text);
    return v ? Currency::fromDouble(*v) : Currency{};
}

// A cell reaches from its text to the next column's line, the last one to the border.
int roomOf(const QList<int> &widths, int col)
{
    return widths[col - 1] - (col < widths.size() ? 50 : 20);
}

struct PrintedColumns {
    QList<int> widths;
    // Per column: a figure column whose widest figure still does not fit, so that each of
    // its figures is written at the size that fits it.
    QList<bool> smaller;
};

// The printed columns of the rows of a page: how wide each is drawn so that its figures
// fit. A column's widest figure is counted (widgets/Figures.h) and measured alone, and the
// texts are measured only when a figure lacks room.
PrintedColumns printedColumns(const PageSurface &s, const PageReport &report, int firstRow, int lastRow)
{
    const GridSnapshot &grid = report.grid;
    const QList<int> &kindWidths = report.colWidths;
    const auto n = static_cast<int>(kindWidths.size());
    QList<PageColumn> columns;
    QStringList widest;
    bool lacking = false;
    for (int c = 1; c <= n; ++c) {
        PageColumn column{kindWidths[c - 1], 0, false};
        int weight = 0;
        QString figure;
        bool onlyFigures = true;
        for (int r = firstRow; r <= lastRow && onlyFigures; ++r) {
            const QString text = grid.text(r - 1, c);
            if (text.isEmpty())
                continue;
            const int w = figures::weight(text.toUtf8());
            onlyFigures = w > 0;
            if (w > weight) {
                weight = w;
                figure = text;
            }
        }
        column.figure = onlyFigures && weight > 0;
        const double figureWidth = column.figure ? s.textWidth(kCellSize, figure) : 0;
        if (column.figure && figureWidth > roomOf(kindWidths, c)) {
            const int margin = kindWidths[c - 1] - roomOf(kindWidths, c);
            column.need = static_cast<int>(std::ceil(figureWidth)) + margin + kFigureClearance;
            lacking = true;
        }
        widest.append(column.figure ? figure : QString());
        columns.append(column);
    }
    if (lacking) {
        // What the texts of the page use of their columns: the room beyond it goes first.
        for (int c = 1; c <= n; ++c) {
            PageColumn &column = columns[c - 1];
            if (column.figure)
                continue;
            double texts = s.textWidth(kCellSize, grid.header.value(c));
            for (int r = firstRow; r <= lastRow; ++r)
                texts = std::max(texts, s.textWidth(kCellSize, grid.text(r - 1, c)));
            column.need = static_cast<int>(std::ceil(texts)) + kindWidths[c - 1] - roomOf(kindWidths, c);
        }
    }
    PrintedColumns printed{fitFigures(columns), {}};
    for (int c = 1; c <= n; ++c)
        printed.smaller.append(columns[c - 1].figure
                               && s.textWidth(kCellSize, widest[c - 1]) > roomOf(printed.widths, c));
    return printed;
}

// The size a figure is written at to fit its room: the cell's size, or smaller when the
// text columns of the page could not give it enough.
double fittingSize(const PageSurface &s, const QString &text, int room)
{
    double size = kCellSize;
    const double full = s.textWidth(size, text);
    if (full <= room)
        return size;
    size = kCellSize * room / full;
    // A face's width does not follow its size exactly at every pixel size.
    while (size > 1 && s.textWidth(size, text) > room)
        size *= 0.95;
    return size;
}

struct InfoText {
    int x;
    QString text;
};

// The line above the table: each text at its place, or, when the one before it runs onto
// that place, after it with a character's gap; when the line would then pass the paper's
// edge, it is written smaller until it fits.
void drawInfoLine(PageSurface &s, int y, const QList<InfoText> &texts)
{
    constexpr int kGap = 200; // a Chinese character at the line's size
    QList<int> xs;
    double size = kCellSize;
    for (;;) {
        xs.clear();
        int end = 0;
        for (const InfoText &t : texts) {
            const int x = xs.isEmpty() || end <= t.x ? t.x : end + static_cast<int>(std::ceil(kGap * size / kCellSize));
            xs.append(x);
            end = x + static_cast<int>(std::ceil(s.textWidth(size, t.text)));
        }
        if (end <= s.innerWidth() || size <= 1)
            break;
        size *= 0.95;
    }
    for (qsizetype i = 0; i < texts.size(); ++i)
        s.printAt(xs[i], y, size, texts[i].text, Qt::black);
}

void drawSignature(PageSurface &s, const PageReport &report, int x0, int width, int y)
{
    const QColor black(Qt::black);
    const QString &kind = report.kind;
    if (kind == ReportKind::RegOut || kind == ReportKind::RegOutHZ) {
        s.printAt(x0, y, 10, QStringLiteral("使用部门："), black);
        s.printAt(5200, y, 10, QStringLiteral("发货："), black);
        s.printAt(7200, y, 10, QStringLiteral("领货："), black);
    } else if (kind == ReportKind::RegIndent) {
        s.printAt(x0, y, 10, QStringLiteral("采购单位：") + report.unitName, black);
        s.printAt(7200, y, 10, QStringLiteral("签名："), black);
    } else if (kind == ReportKind::RegIn) {
        s.printAt(5200, y, 10, QStringLiteral("库管："), black);
        s.printAt(7200, y, 10, QStringLiteral("入库："), black);
    } else {
        s.printAt(7200, y, 10, QStringLiteral("签名："), black);
    }
    s.printAt(width - 700, y, 10, QStringLiteral("制表：") + report.userName, black);
}

} // namespace

int pagesFor(int dataRows)
{
    return dataRows <= 0 ? 0 : (dataRows + RowsPerPage - 1) / RowsPerPage;
}

QList<int> columnWidthsFor(const QString &kind)
{
    if (kind == ReportKind::RegIn || kind == ReportKind::RegOut || kind == ReportKind::RegBS)
        return {1150, 2100, 1100, 1000, 1000, 800, 500, 950, 1000};
    if (kind == ReportKind::RegStore)
        return {2500, 1100, 1000, 1150, 1000, 800, 500, 950, 1000};
    if (kind == ReportKind::RegIndent)
        return {2750, 1500, 1100, 1100, 800, 600, 950, 1200};
    if (kind == ReportKind::RegInHZ || kind == ReportKind::RegOutHZ)
        return {3550, 1500, 1400, 800, 600, 950, 1200};
    return {};
}

void SetColWide()
{
    const QList<int> widths = columnWidthsFor(ModBase::PrintKind);
    if (widths.isEmpty())
        return;
    ModBase::PrintColWidth.fill(0);
    std::copy(widths.begin(), widths.end(), ModBase::PrintColWidth.begin());
    ModBase::PrintColCount = static_cast<qint32>(widths.size());
}

PageReport PageReport::fromHandOff(const QDate &printDate)
{
    PageReport r;
    r.grid = ModBase::PrintGrid;
    r.title = ModBase::PrintTitle;
    r.kind = ModBase::PrintKind;
    r.total = ModBase::PrintTotal;
    r.pageCount = ModBase::PageCount;
    const int n = std::clamp<int>(ModBase::PrintColCount, 0, static_cast<int>(ModBase::PrintColWidth.size()));
    r.colWidths = QList<int>(ModBase::PrintColWidth.begin(), ModBase::PrintColWidth.begin() + n);
    r.unitName = ModBase::UnitName;
    r.userName = ModBase::UserName;
    r.printDate = printDate;
    return r;
}

QStringList pageFonts()
{
    return {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
            QStringLiteral("WenQuanYi Micro Hei")};
}

PainterSurface::PainterSurface(QPainter &painter, double pixelsPerTwip, int innerWidth, int outerWidth)
    : m_painter(painter), m_scale(pixelsPerTwip), m_innerWidth(innerWidth), m_outerWidth(outerWidth)
{
}

void PainterSurface::clear()
{
    m_painter.fillRect(m_painter.viewport(), Qt::white);
}

QFont PainterSurface::font(double fontSize) const
{
    QFont font;
    font.setFamilies(pageFonts());
    font.setBold(false);
    font.setPixelSize(std::max(1, static_cast<int>(roundHalfEven(fontSize * 20 * m_scale))));
    return font;
}

void PainterSurface::write(const QRectF &box, int flags, double fontSize, const QString &text, const QColor &colour)
{
    m_painter.setFont(font(fontSize));
    m_painter.setPen(colour);
    m_painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | flags, text);
}

double PainterSurface::textWidth(double fontSize, const QString &text) const
{
    // A page measures many texts at one size: the metrics are made once for it.
    if (!m_metrics || m_metricsSize != fontSize) {
        m_metrics.emplace(font(fontSize), m_painter.device());
        m_metricsSize = fontSize;
    }
    return m_metrics->horizontalAdvance(text) / m_scale;
}

void PainterSurface::printAt(int x, int y, double fontSize, const QString &text, const QColor &colour)
{
    write(QRectF(x * m_scale, y * m_scale, 1e6, 1e6), Qt::TextDontClip, fontSize, text, colour);
}

void PainterSurface::printCell(int x, int y, int width, double fontSize, const QString &text, const QColor &colour)
{
    // Without TextDontClip the painter clips the text to the box.
    write(QRectF(x * m_scale, y * m_scale, std::max(0, width) * m_scale, 1e6), 0, fontSize, text, colour);
}

void PainterSurface::line(int x1, int y1, int x2, int y2)
{
    m_painter.setPen(QPen(Qt::black, std::max(1.0, 10 * m_scale)));
    m_painter.drawLine(QLineF(x1 * m_scale, y1 * m_scale, x2 * m_scale, y2 * m_scale));
}

int titleWidth(const QString &title)
{
    int width = 0;
    for (char32_t ch : title.toUcs4())
        width += (ch == U' ' || ch == U'-' || (ch >= U'0' && ch <= U'9')) ? 120 : 240;
    return width;
}

void drawPage(PageSurface &s, const PageReport &report, int page)
{
    const QColor black(Qt::black);
    s.clear();
    const GridSnapshot &grid = report.grid;
    const int n = static_cast<int>(report.colWidths.size());
    const int width = std::accumulate(report.colWidths.begin(), report.colWidths.end(), 0);
    const int firstRow = RowsPerPage * page - (RowsPerPage - 1);
    const int lastRow = std::min(RowsPerPage * page, grid.rowCount());
    const PrintedColumns columns = printedColumns(s, report, firstRow, lastRow);
    const QList<int> &widths = columns.widths;

    const int x0 = roundedHalf(s.innerWidth() - width);
    const int y0 = kTableTop;
    s.printAt(roundedHalf(s.outerWidth() - titleWidth(report.title)), 1200, 12, report.title, black);
    s.line(x0 - 50, y0 - 90, x0 + width - 10, y0 - 90);

    int x = x0;
    for (int c = 1; c <= n; ++c) {
        s.printCell(x, y0, roomOf(widths, c), kCellSize, grid.header.value(c), black);
        x += widths[c - 1];
    }

    int y = y0 + kRowHeight;
    int drawn = 0;
    Currency pageSum;
    for (int r = firstRow; r <= lastRow; ++r) {
        const int row = r - 1; // the snapshot holds the data rows without the caption row
        ++drawn;
        s.line(x0 - 50, y - 65, x0 + width - 10, y - 65);
        x = x0;
        for (int c = 1; c <= n; ++c) {
            const QString text = grid.text(row, c);
            const int room = roomOf(widths, c);
            const double size = columns.smaller[c - 1] ? fittingSize(s, text, room) : kCellSize;
            s.printCell(x, y, room, size, text, grid.foreColor(row, c));
            x += widths[c - 1];
        }
        if (n > 0)
            pageSum += cellAmount(grid.text(row, n));
        y += kRowHeight;
    }
    s.line(x0 - 50, y - 50, x0 + width - 10, y - 50);

    const int bottom = y0 + kRowHeight * (drawn + 1) - 60;
    x = x0;
    for (int c = 0; c < n; ++c) {
        s.line(x - 50, y0 - 90, x - 50, bottom);
        x += widths[c];
    }
    s.line(x0 + width - 20, y0 - 90, x0 + width - 20, bottom);

    drawInfoLine(s, y0 - kRowHeight,
                 {{x0, QStringLiteral("共%1页 第%2页").arg(report.pageCount).arg(page)},
                  {2500, QStringLiteral("总金额：") + standard(report.total.toDouble()) + QStringLiteral("元")},
                  {5500, QStringLiteral("本页合计：") + standard(pageSum.toDouble()) + QStringLiteral("元")},
                  {width - 1550, QStringLiteral("打印日期：") + platform::shortDate(report.printDate)}});

    drawSignature(s, report, x0, width, y0 + 100 + kRowHeight * (drawn + 1));
}

QImage renderPage(const PageReport &report, int page)
{
    constexpr double pixelsPerTwip = 1.0 / 15.0;
    QImage picture(static_cast<int>(roundHalfEven(PageWidth * pixelsPerTwip)),
                   static_cast<int>(roundHalfEven(PageHeight * pixelsPerTwip)), QImage::Format_RGB32);
    picture.setDotsPerMeterX(3780); // 96 dpi
    picture.setDotsPerMeterY(3780);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PainterSurface surface(painter, pixelsPerTwip, PageWidth, PageWidth);
    drawPage(surface, report, page);
    return picture;
}

} // namespace reports
