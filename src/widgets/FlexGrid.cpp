/*
 * A table view with the row-and-column interface of a grid control: row 0 is the header, grid row
 * r is model row r - 1, and column widths are kept in twips and shown in pixels at the font's
 * scale. The grid keeps its own current cell and selection corner; showSelection pushes them into
 * the view's selection model, and takeSelectionFromView reads them back after the view's own mouse
 * and key handling. Fills run between startFill and finishFill, which reset widths and the current
 * cell. m_syncing marks the grid's own resizes and selections, so only widths the user drags are
 * recorded.
 */
#include "FlexGrid.h"

#include "FlexModel.h"
#include "RowHandoff.h"
#include "Twips.h"
#include "dao/Collation.h"
#include "dao/Database.h"
#include "dao/Row.h"
#include "platform/Convert.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>
#include <stdexcept>

// The header row: presses on a section make that column current for the whole grid, as
// a click on the grid's fixed row does; dragging across sections selects nothing more.
class FlexHeader : public QHeaderView {
public:
    // sectionPressed is emitted from inside the base press handler only for a press on a section,
    // not on a resize handle, so after that handler m_onSection tells headerMouse whether a
    // section was hit.
    explicit FlexHeader(FlexGrid *grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid)
    {
        connect(this, &QHeaderView::sectionPressed, this, [this](int) { m_onSection = true; });
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // Cleared before each press, so a press off the sections leaves it false.
        m_onSection = false;
        QHeaderView::mousePressEvent(event);
        m_grid->headerMouse(FlexGrid::MouseAction::Down, event, m_onSection);
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        // While the button is held after a section press, the base handler would extend the
        // header's selection over the sections dragged across; swallowing the move keeps the one
        // column chosen at the press.
        if (m_onSection && event->buttons() != Qt::NoButton)
            return;
        QHeaderView::mouseMoveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QHeaderView::mouseReleaseEvent(event);
        m_onSection = false;
        m_grid->headerMouse(FlexGrid::MouseAction::Up, event, false);
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        QHeaderView::mouseDoubleClickEvent(event);
        m_grid->headerMouse(FlexGrid::MouseAction::Double, event, false);
    }

private:
    FlexGrid *m_grid;
    bool m_onSection = false;
};

namespace {

// Thrown by every index check of the grid.
[[noreturn]] void outOfRange()
{
    throw std::out_of_range("下标越界");
}

} // namespace

FlexGrid::FlexGrid(QWidget *parent) : QTableView(parent)
{
    m_model = new FlexModel(this);
    setModel(m_model);
    m_header = new FlexHeader(this);
    setHorizontalHeader(m_header);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setHighlightSections(false);
    m_header->setSectionsClickable(true);
    // The scale must be known before any width in twips is turned into pixels.
    m_scale = twips::fontScale(font());
    m_header->setDefaultSectionSize(twips::pixels(DefaultColWidth, m_scale));
    verticalHeader()->hide();
    // Row heights follow the font, a few pixels above its height; the vertical header is hidden
    // but still sets those heights.
    verticalHeader()->setMinimumSectionSize(fontMetrics().height() + 2);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(ContiguousSelection);
    setSelectionBehavior(SelectItems);
    setWordWrap(false);
    // As the flex grid: Tab goes on to the next control, the arrows from cell to cell, so the
    // keeper who tabbed onto the lines can leave them again.
    setTabKeyNavigation(false);

    // Resizes made by the grid itself run with m_syncing set and are skipped; a size of 0 comes
    // from hiding a column and is skipped too, so the stored twips survive the hide.
    connect(m_header, &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        // A width the user dragged; the program's own widths are kept exactly in twips.
        if (!m_syncing && col < m_widths.size() && size > 0) {
            m_widths[col] = twips::toTwips(size, m_scale);
            // A dragged column is no longer widened by applyWidth to fit its widest figure.
            m_dragged[col] = true;
        }
    });

    // Starts as two columns and two rows, the header and one data row, with the first data row
    // current.
    setCols(2);
    setRows(2);
    setCurrent(1, 0, 1, 0, false);
}

double FlexGrid::twipsPerPixelY() const
{
    // 1440 twips make an inch, so at 96 dots per inch one pixel is 15 twips.
    return 1440.0 / logicalDpiY();
}

int FlexGrid::headerHeight() const
{
    // The height the table view gives its header when it lays it out.
    return qMax(m_header->minimumSizeHint().height(), m_header->sizeHint().height());
}

int FlexGrid::Rows() const
{
    // The header row is not a model row, hence the added one.
    return m_model->rowCount() + 1;
}

int FlexGrid::Cols() const
{
    return m_model->columnCount();
}

void FlexGrid::setRows(int rows)
{
    m_syncing = true;
    // A count below 1 keeps the header row alone; clampCurrent then pulls the current cell and the
    // selection back inside the rows left.
    m_model->setRowCount(qMax(1, rows) - 1);
    m_syncing = false;
    clampCurrent();
}

void FlexGrid::setCols(int cols)
{
    cols = qMax(1, cols);
    const int old = Cols();
    m_syncing = true;
    m_model->setColumnCount(cols);
    m_widths.resize(cols);
    m_dragged.resize(cols);
    // Only the added columns get the default width; kept columns keep theirs, and removed ones
    // lose their widths with the resize.
    for (int c = old; c < cols; ++c) {
        m_widths[c] = DefaultColWidth;
        m_dragged[c] = false;
        applyWidth(c);
    }
    m_syncing = false;
    clampCurrent();
}

void FlexGrid::checkCell(int row, int col) const
{
    if (row < 0 || row >= Rows() || col < 0 || col >= Cols())
        outOfRange();
}

void FlexGrid::checkCol(int col) const
{
    if (col < 0 || col >= Cols())
        outOfRange();
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    checkCell(row, col);
    // Row 0 reads the header text; data rows read model row row - 1.
    return row == 0 ? m_model->header(col) : m_model->text(row - 1, col);
}

QByteArrayView FlexGrid::cellBytes(int row, int col) const
{
    checkCell(row, col);
    // Only data cells have stored bytes; the header row is text held apart.
    if (row == 0)
        throw std::out_of_range("cellBytes: row 0 is the header");
    return m_model->cell(row - 1, col);
}

void FlexGrid::setTextMatrix(int row, int col, const QString &text)
{
    checkCell(row, col);
    if (row == 0) {
        m_model->setHeader(col, text);
        return;
    }
    // The width is applied again only when the widest figure of the column changes, so a wider
    // figure grows the column while most writes cost no measuring.
    const int widest = m_model->widestFigureWeight(col);
    m_model->setText(row - 1, col, text);
    if (m_model->widestFigureWeight(col) != widest) {
        m_syncing = true;
        applyWidth(col);
        m_syncing = false;
    }
}

int FlexGrid::ColWidth(int col) const
{
    checkCol(col);
    // Gives the twips last set or dragged, not the pixels shown, which may be wider to fit a
    // figure.
    return m_widths.at(col);
}

void FlexGrid::setColWidth(int col, int twips)
{
    checkCol(col);
    // A negative width becomes 0, which hides the column. Clearing the drag mark lets the figure
    // minimum apply again.
    m_widths[col] = qMax(0, twips);
    m_dragged[col] = false;
    m_syncing = true;
    applyWidth(col);
    m_syncing = false;
}

void FlexGrid::setColWidths(const QList<int> &twips)
{
    // Widths past the last column are ignored; columns past the end of the list keep theirs.
    for (int c = 0; c < Cols() && c < twips.size(); ++c)
        setColWidth(c, twips.at(c));
}

void FlexGrid::applyWidth(int col)
{
    const int twips = m_widths.at(col);
    // A width of 0 hides the column instead of sizing it.
    if (twips == 0) {
        hideColumn(col);
        return;
    }
    showColumn(col);
    // At least one pixel; a column not dragged is never narrower than its widest figure, so if the
    // twips give 40 pixels and the figure needs 58, the section gets 58.
    int pixels = qMax(1, twips::pixels(twips, m_scale));
    if (!m_dragged.at(col))
        pixels = qMax(pixels, figurePixels(col));
    m_header->resizeSection(col, pixels);
}

int FlexGrid::figurePixels(int col) const
{
    const QString figure = m_model->widestFigure(col);
    // A column with no figure has no minimum.
    if (figure.isEmpty())
        return 0;
    // As the view sizes a column to its contents: the text with the cell's margins, and
    // the grid line drawn inside the cell.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = figure;
    // Measured as the view measures a cell's contents, plus one pixel for the grid line when grid
    // lines are shown.
    return style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).width() + (showGrid() ? 1 : 0);
}

void FlexGrid::changeEvent(QEvent *event)
{
    // Only a font change concerns the widths; other changes pass through.
    QTableView::changeEvent(event);
    if (event->type() != QEvent::FontChange)
        return;
    // The widths in twips stay; their pixels follow the new font.
    m_scale = twips::fontScale(font());
    m_syncing = true;
    m_header->setDefaultSectionSize(twips::pixels(DefaultColWidth, m_scale));
    for (int c = 0; c < Cols(); ++c)
        applyWidth(c);
    m_syncing = false;
}

Qt::Alignment FlexGrid::ColAlignment(int col) const
{
    checkCol(col);
    return m_model->alignment(col);
}

void FlexGrid::setColAlignment(int col, Qt::Alignment alignment)
{
    checkCol(col);
    m_model->setAlignment(col, alignment);
}

// Colours are per data cell: grid row r is model row r - 1.
QColor FlexGrid::CellBackColor(int row, int col) const
{
    checkCell(row, col);
    return m_model->backColor(row - 1, col);
}

void FlexGrid::setCellBackColor(int row, int col, const QColor &color)
{
    checkCell(row, col);
    m_model->setBackColor(row - 1, col, color);
}

QColor FlexGrid::CellForeColor(int row, int col) const
{
    checkCell(row, col);
    return m_model->foreColor(row - 1, col);
}

void FlexGrid::setCellForeColor(int row, int col, const QColor &color)
{
    checkCell(row, col);
    m_model->setForeColor(row - 1, col, color);
}

// The rule is handed to the model with the column, which applies it to a cell's stored bytes.
void FlexGrid::setForeColorRule(int col, std::function<QColor(QByteArrayView cell)> rule)
{
    checkCol(col);
    m_model->setForeColorRule(col, std::move(rule));
}

void FlexGrid::setRow(int row)
{
    if (row < 0 || row >= Rows())
        outOfRange();
    // Keeps the column, collapses the selection to the one cell and scrolls it into view.
    setCurrent(row, m_col, row, m_col, true);
}

void FlexGrid::setCol(int col)
{
    if (col < 0 || col >= Cols())
        outOfRange();
    setCurrent(m_row, col, m_row, col, true);
}

void FlexGrid::setRowSel(int row)
{
    if (row < 0 || row >= Rows())
        outOfRange();
    // Moves only the selection's far corner; the current cell stays, so RowColChange is not
    // emitted.
    m_rowSel = row;
    showSelection(false);
}

void FlexGrid::setColSel(int col)
{
    if (col < 0 || col >= Cols())
        outOfRange();
    m_colSel = col;
    showSelection(false);
}

void FlexGrid::setCurrent(int row, int col, int rowSel, int colSel, bool scroll)
{
    // RowColChange fires only when the current cell moves, not for a change of the selection
    // alone.
    const bool moved = row != m_row || col != m_col;
    m_row = row;
    m_col = col;
    m_rowSel = rowSel;
    m_colSel = colSel;
    showSelection(scroll);
    if (moved)
        Q_EMIT RowColChange();
}

void FlexGrid::clampCurrent()
{
    const int lastRow = Rows() - 1;
    const int lastCol = Cols() - 1;
    // Each coordinate is held to the last row and column left: after cutting to 4 rows, a current
    // row 7 becomes 3.
    setCurrent(qMin(m_row, lastRow), qMin(m_col, lastCol), qMin(m_rowSel, lastRow), qMin(m_colSel, lastCol),
               false);
}

void FlexGrid::showSelection(bool scroll)
{
    m_syncing = true;
    // Auto scroll is switched to the scroll wanted, so setting the current index scrolls only when
    // asked, and is put back after.
    const bool autoScrollWas = hasAutoScroll();
    setAutoScroll(scroll);
    QItemSelectionModel *sm = selectionModel();
    if (m_row >= 1) {
        // NoUpdate moves the view's current index without touching its selection, which the next
        // lines set.
        sm->setCurrentIndex(model()->index(m_row - 1, m_col), QItemSelectionModel::NoUpdate);
        // The header row is no table row: a selection reaching it starts at row 1.
        const int top = qMax(1, qMin(m_row, m_rowSel));
        const int bottom = qMax(1, qMax(m_row, m_rowSel));
        const QItemSelection block(model()->index(top - 1, qMin(m_col, m_colSel)),
                                   model()->index(bottom - 1, qMax(m_col, m_colSel)));
        sm->select(block, QItemSelectionModel::ClearAndSelect);
    } else {
        // A current cell on the header row shows no selection.
        sm->clear();
    }
    setAutoScroll(autoScrollWas);
    m_syncing = false;
}

void FlexGrid::takeSelectionFromView()
{
    // Nothing to take when the view has no current cell.
    const QModelIndex cur = currentIndex();
    if (!cur.isValid())
        return;
    // The view moves its current cell to where a drag or a shifted move ends, so that is
    // the selection's end; its opposite corner is where the selection began.
    const int cr = cur.row() + 1;
    const int cc = cur.column();
    int row = cr;
    int col = cc;
    const QItemSelection ranges = selectionModel()->selection();
    if (ranges.size() == 1) {
        const QItemSelectionRange &r = ranges.first();
        const int top = r.top() + 1;
        const int bottom = r.bottom() + 1;
        // With one selected block and the view's current index on one of its corners, the opposite
        // corner becomes the grid's current cell: a block over grid rows 3 to 6 and columns 1 to 3
        // with the view's current at row 6, column 3 makes row 3, column 1 current and row 6,
        // column 3 the far corner. Otherwise the current cell and the far corner are both the
        // view's current index.
        if ((cr == top || cr == bottom) && (cc == r.left() || cc == r.right())) {
            row = cr == top ? bottom : top;
            col = cc == r.left() ? r.right() : r.left();
        }
    }
    const bool moved = row != m_row || col != m_col;
    m_row = row;
    m_col = col;
    m_rowSel = cr;
    m_colSel = cc;
    if (moved)
        Q_EMIT RowColChange();
}

void FlexGrid::setRedraw(bool on)
{
    // The flag is kept as well as passed to setUpdatesEnabled.
    m_redraw = on;
    setUpdatesEnabled(on);
}

double FlexGrid::RowPos(int row) const
{
    if (row < 0 || row >= Rows())
        outOfRange();
    if (row == 0)
        return 0;
    // Pixels below the grid's top turned into twips; rowViewportPosition is measured from the
    // visible top, so the value shifts as the view scrolls.
    return (headerHeight() + rowViewportPosition(row - 1)) * twipsPerPixelY();
}

double FlexGrid::RowHeight(int row) const
{
    if (row < 0 || row >= Rows())
        outOfRange();
    return (row == 0 ? headerHeight() : rowHeight(row - 1)) * twipsPerPixelY();
}

void FlexGrid::Clear()
{
    // Cell contents go, and the widths are applied again because the widest figures may be gone.
    m_model->clearCells();
    m_syncing = true;
    for (int c = 0; c < Cols(); ++c)
        applyWidth(c);
    m_syncing = false;
    showSelection(false);
}

void FlexGrid::RemoveItem(int row)
{
    // The header row cannot be removed.
    if (row < 1 || row >= Rows())
        outOfRange();
    m_syncing = true;
    m_model->removeRow(row - 1);
    m_syncing = false;
    clampCurrent();
}

void FlexGrid::startFill(const QStringList &header)
{
    // m_syncing stays set until finishFill, so sections resized during the fill are not recorded
    // as drags.
    m_syncing = true;
    m_model->startFill(header);
}

void FlexGrid::finishFill()
{
    m_model->finishFill();
    // Widths and alignment go back to the defaults with the new columns.
    m_widths = QList<int>(Cols(), DefaultColWidth);
    m_dragged = QList<bool>(Cols(), false);
    for (int c = 0; c < Cols(); ++c)
        applyWidth(c);
    m_syncing = false;
    // The first data row becomes current, or the header row when the fill brought no rows.
    const int first = Rows() > 1 ? 1 : 0;
    setCurrent(first, 0, first, 0, true);
}

void FlexGrid::Fill(const dao::Result &result)
{
    startFill(result.columns);
    QStringList texts;
    for (const dao::Row &r : result.rows) {
        texts.clear();
        for (int c = 0; c < r.size(); ++c) {
            const QVariant &v = r[c];
            // Doubles go through the platform's number text; every other value uses its string
            // form.
            texts.append(v.typeId() == QMetaType::Double ? platform::convert::doubleText(v.toDouble())
                                                          : v.toString());
        }
        m_model->appendRow(texts);
    }
    finishFill();
}

void FlexGrid::Fill(const QStringList &header, const QList<QStringList> &rows)
{
    Fill(header, [&rows](FlexModel &model) {
        for (const QStringList &texts : rows)
            model.appendRow(texts);
    });
}

void FlexGrid::Fill(const QStringList &header, const std::function<void(FlexModel &rows)> &write)
{
    startFill(header);
    try {
        // On failure the fill is finished and cut back to the header row before the exception goes
        // on, so m_syncing is not left set and no half fill is shown.
        write(*m_model);
    } catch (...) {
        finishFill();
        setRows(1);
        throw;
    }
    finishFill();
}

void FlexGrid::Fill(dao::Database &db, const QString &sql, const QVariantList &params,
                    const QList<NumberFormat> &formats, const QList<OrderKey> &order)
{
    // A result past this many rows is built on a worker while the engine steps the rest,
    // keeping its repeated texts once. A list no longer than the catalogue is built faster
    // here: the engine hands its sorted rows over quickly, and copying them to a worker and
    // looking up every text would cost more than the worker saves.
    constexpr int kRowsBeforeHandoff = 65536;
    // Set once the column callback has run startFill; only then must a failure finish the fill and
    // empty the grid.
    bool started = false;
    roworder::FillOrder rowOrder(order);
    // One entry per result column, null where no format names that column.
    std::vector<const NumberFormat *> formatOf;
    // Generic so that the same code puts both stepped rows and the rows the handoff copied,
    // matching the two kinds of row FillOrder::take accepts.
    const auto put = [&](const auto &row) {
        char digits[32];
        const int cols = static_cast<int>(formatOf.size());
        for (int c = 0; c < cols; ++c) {
            using Kind = dao::StepRow::Field::Kind;
            const auto field = row.field(c);
            const Kind kind = field.kind();
            if (const NumberFormat *format = formatOf[static_cast<size_t>(c)]) {
                // A formatted column reads the field as a real; its written callback sees each
                // text as it is appended.
                const QString text = format->format(field.real());
                m_model->appendCell(text);
                if (format->written)
                    format->written(text);
            } else if (kind == Kind::Integer)
                // The engine would format the digits with its own printf on every read.
                m_model->appendCell(QByteArrayView(digits, std::to_chars(digits, std::end(digits), field.integer()).ptr));
            else if (kind != Kind::Real)
                m_model->appendCell(field.utf8());
            else if (const int n = platform::convert::shortDoubleText(field.real(), digits))
                m_model->appendCell(QByteArrayView(digits, n));
            else
                m_model->appendCell(platform::convert::doubleText(field.real()));
        }
        m_model->endRow();
        // Keys are taken in the same sequence as rows reach the model, so the row numbers order
        // returns index model rows.
        if (!order.isEmpty())
            rowOrder.take(row);
    };
    std::optional<RowHandoff> handoff;
    int stepped = 0;
    try {
        db.each(
            sql, params,
            [&](const QStringList &columns) {
                startFill(columns);
                started = true;
                formatOf.assign(static_cast<size_t>(columns.size()), nullptr);
                // Formats naming a column outside the result are ignored; a later format for the
                // same column replaces an earlier one.
                for (const NumberFormat &f : formats)
                    if (f.col >= 0 && f.col < columns.size())
                        formatOf[static_cast<size_t>(f.col)] = &f;
            },
            [&](const dao::StepRow &row) {
                // Once the handoff exists every later row goes to it instead of being put here.
                if (handoff) {
                    handoff->add(row);
                    return;
                }
                put(row);
                // The 65536th row is still put here; the handoff takes rows from the 65537th on.
                if (++stepped < kRowsBeforeHandoff)
                    return;
                m_model->poolRepeatedTexts();
                // Tells the handoff which columns have a format, by column index.
                std::vector<bool> formatted(formatOf.size());
                for (size_t c = 0; c < formatOf.size(); ++c)
                    formatted[c] = formatOf[c] != nullptr;
                // The handoff's rows come back through put and are appended after those put here.
                // It is declared after put, rowOrder and formatOf, so it is destroyed before the
                // things its callback uses.
                handoff.emplace(std::move(formatted), [&put](const CopiedRows &rows) {
                    for (int r = 0; r < rows.size(); ++r)
                        put(rows.row(r));
                });
            });
        // The rows the handoff holds are finished before the order is computed from all the keys
        // taken.
        if (handoff)
            handoff->finish();
        if (!order.isEmpty()) {
            // order returns, for each position, the model row to show there.
            std::vector<int> rows = rowOrder.order();
            m_model->reorder(rows);
        }
    } catch (...) {
        // The worker stops before the model is emptied.
        handoff.reset();
        // A failure before the columns arrived leaves the grid as it was.
        if (started) {
            finishFill();
            setRows(1);
        }
        throw;
    }
    finishFill();
}

void FlexGrid::Sort(int col, Qt::SortOrder order)
{
    checkCol(col);
    const int n = m_model->rowCount();
    roworder::DistinctValues values;
    std::vector<int> ranks(static_cast<size_t>(n));
    // Each distinct cell text is interned once; ranks holds value ids here and ranks only after
    // the loop below.
    for (int r = 0; r < n; ++r)
        ranks[static_cast<size_t>(r)] = values.intern(m_model->cell(r, col));
    const auto distinct = static_cast<size_t>(values.size());
    std::vector<std::optional<double>> numbers(distinct);
    bool allNumbers = true;
    for (size_t v = 0; v < distinct; ++v) {
        // Each distinct text is parsed once, not once per comparison.
        numbers[v] = platform::convert::parseNumber(QString::fromUtf8(values.bytes(static_cast<int>(v))));
        allNumbers = allNumbers && numbers[v].has_value();
    }
    // A column of numbers alone needs no collation keys.
    std::vector<dao::ChineseKey> keys;
    // Collation keys are built for every value as soon as one value is no number, since a
    // comparator call may need either side's key.
    if (!allNumbers) {
        keys.reserve(distinct);
        for (size_t v = 0; v < distinct; ++v)
            keys.emplace_back(QString::fromUtf8(values.bytes(static_cast<int>(v))));
    }
    int rankCount = 0;
    const std::vector<int> rankOf = values.ranks(
        [&](int a, int b) {
            const auto &na = numbers[static_cast<size_t>(a)];
            const auto &nb = numbers[static_cast<size_t>(b)];
            // Two numbers compare by value; any other pair compares by collation key, so a number
            // against a text is placed by its text.
            if (na && nb)
                return *na < *nb ? -1 : (*nb < *na ? 1 : 0);
            return keys[static_cast<size_t>(a)].compare(keys[static_cast<size_t>(b)]);
        },
        rankCount);
    // Value ids are turned into ranks, so each row carries its value's rank.
    for (int &r : ranks)
        r = rankOf[static_cast<size_t>(r)];
    // byRank is given the rank count and whether the order descends.
    std::vector<int> rows = roworder::byRank(ranks, rankCount, order == Qt::DescendingOrder);
    // While the rows move, the view would hold a selection of a whole column (a header
    // click makes one) as a persistent index per row; the grid's block is shown again after.
    m_syncing = true;
    // Cleared with m_syncing set, as a selection change made by the grid itself.
    selectionModel()->clear();
    m_syncing = false;
    // Whole rows move, so each cell keeps its colours.
    m_model->reorder(rows);
    // The grid's current cell and corner keep their grid coordinates and now show whatever rows
    // moved there.
    showSelection(false);
}

GridSnapshot FlexGrid::snapshot() const
{
    // Widths are given in twips and colours only as foreground colours, one list of them per row.
    GridSnapshot s;
    for (int c = 0; c < Cols(); ++c) {
        s.header.append(TextMatrix(0, c));
        s.colWidths.append(m_widths.at(c));
        s.colAlignments.append(static_cast<int>(m_model->alignment(c)));
    }
    const int n = m_model->rowCount();
    s.rows.reserve(n);
    s.foreColors.reserve(n);
    for (int r = 0; r < n; ++r) {
        QStringList texts;
        QList<QColor> colors;
        for (int c = 0; c < Cols(); ++c) {
            texts.append(m_model->text(r, c));
            colors.append(m_model->foreColor(r, c));
        }
        s.rows.append(texts);
        s.foreColors.append(colors);
    }
    return s;
}

// m_pressed is shared by the header and the view, so a Click follows only a release after a press
// in this grid; a double click emits DblClick without a Click.
void FlexGrid::mouseEvent(MouseAction action, Qt::MouseButton button, int row, int col, double y)
{
    m_mouseRow = row;
    m_mouseCol = col;
    switch (action) {
    case MouseAction::Down:
        m_pressed = true;
        Q_EMIT MouseDown(button, row, col, y);
        break;
    case MouseAction::Up:
        Q_EMIT MouseUp(button, row, col, y);
        if (m_pressed) {
            m_pressed = false;
            Q_EMIT Click(row, col);
        }
        break;
    case MouseAction::Double:
        Q_EMIT DblClick(row, col);
        break;
    }
}

void FlexGrid::headerMouse(MouseAction action, QMouseEvent *event, bool onSection)
{
    const QPoint pos = event->position().toPoint();
    // Column -1 when the press is past the last section.
    const int col = m_header->logicalIndexAt(pos.x());
    if (action == MouseAction::Down && onSection && col >= 0) {
        // The whole column becomes the selection, so the column is current for a sort.
        const int last = Rows() - 1;
        // The whole column becomes the selection: with 10 rows, grid rows 1 to 9 of that column.
        // With only the header row the current row is 0, which shows no selection.
        setCurrent(last >= 1 ? 1 : 0, col, last, col, false);
    }
    // Header events report row 0 and y in twips from the header's top.
    mouseEvent(action, event->button(), 0, col, pos.y() * twipsPerPixelY());
}

void FlexGrid::viewMouse(MouseAction action, QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int r = rowAt(pos.y());
    const int col = columnAt(pos.x());
    // Row -1 below the last row; view row r is grid row r + 1.
    const int row = r >= 0 ? r + 1 : -1;
    if (action != MouseAction::Up) {
        // Presses and double clicks on a cell take the view's selection; elsewhere the grid's own
        // selection is shown again over whatever the view did.
        if (row >= 1 && col >= 0)
            takeSelectionFromView();
        else
            showSelection(false); // a press beside the cells leaves the selection as it was
    }
    // y is measured from the grid's top, header included, in the same twips RowPos gives.
    mouseEvent(action, event->button(), row, col, (headerHeight() + pos.y()) * twipsPerPixelY());
}

void FlexGrid::mousePressEvent(QMouseEvent *event)
{
    QTableView::mousePressEvent(event);
    viewMouse(MouseAction::Down, event);
}

void FlexGrid::mouseMoveEvent(QMouseEvent *event)
{
    QTableView::mouseMoveEvent(event);
    // A drag takes the selection at each move, so RowColChange follows the drag as it goes.
    if (event->buttons() != Qt::NoButton && currentIndex().isValid())
        takeSelectionFromView();
}

void FlexGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    viewMouse(MouseAction::Up, event);
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    viewMouse(MouseAction::Double, event);
}

void FlexGrid::keyPressEvent(QKeyEvent *event)
{
    bool moves = false;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        moves = true;
        // Done before the base handler, so the key moves from a shown column rather than the
        // hidden one.
        leaveHiddenColumn();
        break;
    default:
        break;
    }
    QTableView::keyPressEvent(event);
    // Every key is followed by a sync, since the view may have moved its current index or
    // selection.
    takeSelectionFromView();
    // KeySel is emitted only for the navigation keys.
    if (moves && currentIndex().isValid())
        Q_EMIT KeySel();
}

int FlexGrid::firstShownColumn() const
{
    for (int v = 0; v < m_model->columnCount(); ++v) {
        // Visual positions are walked in order, so the first column shown is the leftmost on
        // screen even after sections were moved.
        const int col = m_header->logicalIndex(v);
        if (!isColumnHidden(col))
            return col;
    }
    return -1;
}

void FlexGrid::leaveHiddenColumn()
{
    // The view moves no cursor out of a hidden column, the key column a fill leaves current:
    // the keys start from the row's first column shown, as after a click on it.
    const QModelIndex cur = currentIndex();
    // Only a current cell in a hidden column is moved.
    if (!cur.isValid() || !isColumnHidden(cur.column()))
        return;
    if (const int col = firstShownColumn(); col >= 0)
        selectionModel()->setCurrentIndex(model()->index(cur.row(), col), QItemSelectionModel::NoUpdate);
}

void FlexGrid::focusInEvent(QFocusEvent *event)
{
    // A focus that comes by keyboard or by the program shows the current line; a click sets its
    // own cell.
    QTableView::focusInEvent(event);
    // A click makes its own cell current.
    if (event->reason() != Qt::MouseFocusReason)
        showCurrentCell();
}

void FlexGrid::showCurrentCell()
{
    // A fill leaves the current cell on the key column, hidden: the keeper coming in by the
    // keyboard would see no line chosen while the arrows move from one. The current line
    // shows on its first column shown instead, a selection across the row staying as wide.
    if (Rows() < 2 || (m_row >= 1 && !isColumnHidden(m_col)))
        return;
    // With every column hidden nothing can be shown.
    const int col = firstShownColumn();
    if (col < 0)
        return;
    // A current cell on the header row moves down to row 1.
    const int row = qMax(1, m_row);
    // The selection keeps its rows when the row stays, and follows the new column only when it was
    // one column wide: after a fill, current and corner at row 1, column 0 with column 0 hidden
    // and column 1 first shown become row 1, column 1 for both.
    setCurrent(row, col, row == m_row ? m_rowSel : row, m_colSel == m_col ? col : m_colSel, true);
}
