/*
 * Builds the ledger window: a period picked with two date pickers, a popup of period summaries,
 * buttons for the overview, a stocktaking list and four crosstabs of issues and scraps, and an
 * export. Each report first checks the period, then runs inside runReport. runReport holds the
 * wait cursor and, on an exception, turns redraw back on, hides the progress bar and shows the
 * error. Most finished grids go through showReport, which also records the title and first export
 * column that CmdExport_Click hands on. The stocktaking list fills the grid itself and sets the
 * same two fields. The shared popup menu gets its items in loadMenus at construction and loses
 * them in closeEvent.
 */
#include "FrmQAll.h"

#include "LedgerCrosstab.h"
#include "LedgerOverview.h"
#include "Stocktaking.h"
#include "dao/Database.h"
#include "dao/ReadTransaction.h"
#include "platform/Shell.h"
#include "reports/ExportGrid.h"
#include "shell/DocumentLayout.h"
#include "shell/FrmPopMenu.h"
#include "shell/ModBase.h"
#include "shell/ModData.h"
#include "shell/ModDataGrid.h"
#include "shell/ReportHandOff.h"
#include "stock/MovementFlag.h"
#include "widgets/DatePicker.h"
#include "widgets/DateRangeSelector.h"
#include "widgets/EntryFilter.h"
#include "widgets/FlexGrid.h"
#include "widgets/NamedButton.h"
#include "widgets/WaitCursor.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using queries::Currency;

// Sizes are kept in twips, at 15 per pixel: the 3225-twip bar is 215 pixels wide.
constexpr int kTwipsPerPixel = 15;
constexpr int kProgressWidth = 3225; // twips

} // namespace

FrmQAll::FrmQAll(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmQAll"));
    setWindowTitle(QStringLiteral("试剂总帐"));
    build();
    m_entry = new EntryFilter(this);
    loadMenus();
    // The period starts as the month before the system date.
    const queries::Period p = queries::previousMonth(ModBase::SysDate);
    DTPrq[0]->setDate(p.start);
    DTPrq[1]->setDate(p.end);
}

void FrmQAll::closeEvent(QCloseEvent *event)
{
    // The popup is one shared instance, so the items this window loaded are taken out when it
    // closes.
    FrmPopMenu::instance().unloadItems();
    event->accept();
}

void FrmQAll::build()
{
    Frame1 = new QGroupBox(QStringLiteral("总帐查询"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    const QStringList captions{QStringLiteral("概况(&Q)"), QStringLiteral("试剂盘点"), QStringLiteral("出库"),
                               QStringLiteral("报损"), QStringLiteral("出库"), QStringLiteral("报损")};
    for (int i = 0; i < 6; ++i) {
        CmdQAll[i] = namedButton(QStringLiteral("CmdQAll_%1").arg(i), captions[i], Frame1);
        connect(CmdQAll[i], &QPushButton::clicked, this, [this, i] { CmdQAll_Click(i); });
    }
    // The frame is taken by reference so the lambda fills Frame4 or Frame5. Buttons first and
    // first+1 move into it: 2 and 3 under Frame4, 4 and 5 under Frame5.
    const auto pair = [this](QGroupBox *&frame, const char *name, const QString &caption, int first) {
        frame = new QGroupBox(caption, Frame1);
        frame->setObjectName(QString::fromLatin1(name));
        auto *row = new QHBoxLayout(frame);
        for (int i = first; i < first + 2; ++i) {
            CmdQAll[i]->setParent(frame);
            row->addWidget(CmdQAll[i]);
        }
    };
    pair(Frame4, "Frame4", QStringLiteral("按认领部门汇总"), 2);
    pair(Frame5, "Frame5", QStringLiteral("按认领人汇总"), 4);

    CmdHZ = namedButton("CmdHZ", QStringLiteral("时段汇总"), Frame1);
    for (int i = 0; i < 2; ++i) {
        lblLabels[i + 2] = new QLabel(i == 0 ? QStringLiteral("起始日期:") : QStringLiteral("结束日期:"), Frame1);
        lblLabels[i + 2]->setObjectName(QStringLiteral("lblLabels_%1").arg(i + 2));
        DTPrq[i] = new DatePicker(Frame1);
        DTPrq[i]->setObjectName(QStringLiteral("DTPrq_%1").arg(i));
        // Wide enough for a sample date's text plus 48 pixels.
        DTPrq[i]->setMinimumWidth(DTPrq[i]->fontMetrics().horizontalAdvance(QStringLiteral("2026-12-31")) + 48);
        lblLabels[i + 2]->setBuddy(DTPrq[i]);
    }
    auto *dates = new QGridLayout;
    for (int i = 0; i < 2; ++i) {
        dates->addWidget(lblLabels[i + 2], i, 0);
        dates->addWidget(DTPrq[i], i, 1);
    }
    auto *reports = new QVBoxLayout;
    reports->addWidget(CmdQAll[0]);
    reports->addWidget(CmdQAll[1]);
    auto *frameRow = new QHBoxLayout(Frame1);
    frameRow->addLayout(dates);
    frameRow->addWidget(CmdHZ);
    frameRow->addLayout(reports);
    frameRow->addWidget(Frame4);
    frameRow->addWidget(Frame5);

    CmdExport = namedButton("CmdExport", QStringLiteral("导出(&E)"), this);
    CmdExport->setToolTip(QStringLiteral("导出为HTML格式文档"));
    CmdHelp = namedButton("CmdHelp", QStringLiteral("？"), this);

    PicState = new QFrame(this);
    PicState->setObjectName(QStringLiteral("PicState"));
    PicState->setFrameShape(QFrame::Panel);
    PicState->setFrameShadow(QFrame::Sunken);
    PicState->setFixedSize(kProgressWidth / kTwipsPerPixel, 18);
    LblState = new QLabel(PicState);
    LblState->setObjectName(QStringLiteral("LblState"));
    LblState->setAutoFillBackground(true);
    QPalette bar = LblState->palette();
    bar.setColor(QPalette::Window, QColor(0, 0, 128));
    LblState->setPalette(bar);
    // The bar starts at 100 twips, or 6 pixels, and grows across the frame as setProgress reports.
    LblState->setGeometry(0, 0, 100 / kTwipsPerPixel, 18);
    // Hidden until a stocktaking list runs.
    PicState->hide();

    auto *side = new QVBoxLayout;
    side->addWidget(CmdExport);
    side->addWidget(CmdHelp);
    side->addWidget(PicState);
    side->addStretch();

    auto *top = new QHBoxLayout;
    top->addWidget(Frame1);
    top->addLayout(side);
    top->addStretch();

    GridShow = new FlexGrid(this);
    GridShow->setObjectName(QStringLiteral("GridShow"));
    ModData::ResetGrid(GridShow);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(GridShow, 1);

    // Tab follows the screen: the period, the reports beside it, the export, the grid.
    documentlayout::chainTabs({DTPrq[0], DTPrq[1], CmdHZ, CmdQAll[0], CmdQAll[1], CmdQAll[2], CmdQAll[3], CmdQAll[4],
                               CmdQAll[5], CmdExport, CmdHelp, GridShow});

    connect(CmdHZ, &QPushButton::clicked, this, [this] { CmdHZ_Click(); });
    connect(CmdExport, &QPushButton::clicked, this, [this] { CmdExport_Click(); });
    connect(CmdHelp, &QPushButton::clicked, this,
            [] { platform::shell().showHelp(ModBase::HelpFile, QStringLiteral("::/5.htm#55")); });
    connect(GridShow, &FlexGrid::MouseUp, this,
            [this](Qt::MouseButton, int, int, double y) { ModData::SortGrid(GridShow, y); });
}

void FrmQAll::loadMenus()
{
    FrmPopMenu &pop = FrmPopMenu::instance();
    // Items left from an earlier load are dropped first, so none appear twice.
    pop.unloadItems();
    pop.loadItem(pop.mnuHZ, 0, QStringLiteral("概况"));
    pop.loadItem(pop.mnuRKZB, 0, QStringLiteral("全部组别"));
    try {
        // Group items are numbered from 1 because item 0 is the all-groups entry.
        int i = 1;
        // A reagent without a group has no item of its own; "全部组别" lists it.
        for (const dao::Row &row :
             ModData::database().select(QStringLiteral("SELECT DISTINCT 组别 FROM shijijibenxinxi WHERE 组别 <> '' "
                                              "ORDER BY 组别 COLLATE ZH")).rows)
            pop.loadItem(pop.mnuRKZB, i++, row.text(0));
    } catch (...) {
        // A failed query leaves only the all-groups entry under mnuRKZB and shows the error.
        ModBase::ShowErr();
    }
}

// False when checkPeriod refuses the two dates; every report button stops there.
bool FrmQAll::startReport()
{
    return checkPeriod(DTPrq[0], DTPrq[1], QString(), this);
}

queries::Period FrmQAll::period() const
{
    return {DTPrq[0]->date(), DTPrq[1]->date()};
}

void FrmQAll::runReport(const std::function<void()> &report)
{
    try {
        const WaitCursor wait;
        report();
    } catch (...) {
        GridShow->setRedraw(true);
        PicState->hide();
        ModBase::ShowErr();
    }
}

void FrmQAll::showReport(const GridSnapshot &grid, const QString &title, int exportFirstCol)
{
    GridShow->setRedraw(false);
    GridShow->Fill(grid.header, grid.rows);
    // Widths come from the snapshot; a snapshot with fewer widths than columns leaves the rest as
    // they are.
    for (int c = 0; c < grid.colWidths.size(); ++c)
        GridShow->setColWidth(c, grid.colWidths[c]);
    GridShow->setRedraw(true);
    m_title = title;
    m_exportFirstCol = exportFirstCol;
}

void FrmQAll::CmdHZ_Click()
{
    // The popup leaves the picked caption in ModBase::SQL. Clearing it first makes a dismissed
    // menu read as empty and stop here.
    ModBase::SQL.clear();
    FrmPopMenu::popUp(FrmPopMenu::instance().mnuH);
    const QString choice = ModBase::SQL;
    if (choice.isEmpty() || !startReport())
        return;
    // Only the "概况" pick runs a report; any other pick returns after the period check.
    if (choice != QStringLiteral("概况"))
        return;
    runReport([this] {
        const queries::Period p = period();
        // No reset: the summary sets its own size, and the sort memory starts afresh.
        GridShow->setTag(QString());
        const GridSnapshot figures =
            dao::atOneMoment(ModData::database(), [&p](dao::Database &db) { return queries::periodSummary(db, p); });
        showReport(figures, queries::reportTitle(p, queries::OverviewTitle), 0);
    });
}

void FrmQAll::CmdQAll_Click(int index)
{
    if (!startReport())
        return;
    // The grid is reset and the title cleared before any report, so a cancelled group pick leaves
    // an empty grid with no title.
    ModData::ResetGrid(GridShow);
    m_title.clear();
    const queries::Period p = period();
    switch (index) {
    case 0:
        runReport([this, p] {
            const GridSnapshot figures =
                dao::atOneMoment(ModData::database(), [&p](dao::Database &db) { return queries::overview(db, p); });
            showReport(figures, queries::reportTitle(p, queries::OverviewTitle), 0);
        });
        break;
    case 1:
        stocktakingList();
        break;
    case 2:
    case 3:
    case 4:
    case 5:
        // Buttons 2 to 5 are the crosstabs; crosstab works out the rows and the flag from the
        // index.
        crosstab(index);
        break;
    default:
        break;
    }
}

void FrmQAll::stocktakingList()
{
    ModBase::SQL.clear();
    FrmPopMenu::popUp(FrmPopMenu::instance().mnuRK);
    // Uses the same hand-over through ModBase::SQL as the summary popup: empty means no group was
    // picked.
    const QString group = ModBase::SQL;
    if (group.isEmpty())
        return;
    const queries::Period p = period();
    runReport([&] {
        // The bar is reset to its start before being shown, so a former run's width is not seen.
        setProgress(0, 1);
        PicState->show();
        const queries::StocktakingList list = dao::atOneMoment(ModData::database(), [&](dao::Database &db) {
            // stocktaking reports (done, total) through this callback to move the bar.
            return queries::stocktaking(db, p, group, [this](int done, int total) { setProgress(done, total); });
        });
        PicState->hide();
        GridShow->setRedraw(false);
        list.fill(*GridShow);
        GridShow->setRedraw(true);
        m_title = queries::reportTitle(p, queries::StocktakingTitle);
        // The export of this list starts at column 1.
        m_exportFirstCol = 1;
    });
}

void FrmQAll::crosstab(int index)
{
    const queries::Period p = period();
    // Indexes 2 and 3 give department rows, 4 and 5 claimant rows. Even indexes count issues and
    // odd ones scraps, so index 3 is scraps by department.
    const auto by = index < 4 ? queries::CrosstabRows::Department : queries::CrosstabRows::Claimant;
    const stock::MovementFlag flag = index % 2 == 0 ? stock::Issue : stock::Scrap;
    runReport([&] {
        showReport(queries::crosstab(ModData::database(), p, by, flag), queries::reportTitle(p, queries::crosstabTitleName(flag)),
             0);
        // A total row is added under the crosstab.
        CountGrid(GridShow);
    });
}

void FrmQAll::CountGrid(FlexGrid *grid)
{
    // The header is row 0 and column 0 holds the row captions, so sums run over rows 1 to lastRow
    // and columns 1 to lastCol.
    const int lastRow = grid->Rows() - 1;
    const int lastCol = grid->Cols() - 1;
    // With no data rows, no total row is added.
    if (lastRow < 1)
        return;
    grid->setRedraw(false);
    grid->setRows(grid->Rows() + 1);
    const int total = grid->Rows() - 1;
    grid->setTextMatrix(total, 0, QStringLiteral("总计："));
    for (int c = 1; c <= lastCol; ++c) {
        // Each column's cells are rewritten in standard text as they are summed. Empty cells are
        // skipped and stay empty, so cells worth 1.5, empty and 2 give a total of 3.5.
        Currency sum;
        for (int r = 1; r <= lastRow; ++r) {
            const QString text = grid->TextMatrix(r, c);
            if (text.isEmpty())
                continue;
            const Currency value = queries::cellValue(text);
            sum += value;
            grid->setTextMatrix(r, c, queries::standardText(value));
        }
        grid->setTextMatrix(total, c, queries::standardText(sum));
    }
    grid->setRedraw(true);
}

void FrmQAll::CmdExport_Click()
{
    if (GridShow->Rows() < 2 || GridShow->Cols() < 2)
        return;
    // Only the grid and the title change hands; the kind and total stay as they were.
    handOffReport({GridShow->snapshot(), m_title, ModBase::PrintKind, ModBase::PrintTotal});
    // The export reads the grid and title from ModBase's print fields, so the hand-off just above
    // must come first.
    ModData::ExportGrid(this, ModBase::PrintGrid, ModBase::PrintTitle, m_exportFirstCol, true);
}

void FrmQAll::setProgress(int done, int total)
{
    // Only a visible step repaints the bar: the list has a row per reagent.
    const int width = (100 + 3125 * done / std::max(total, 1)) / kTwipsPerPixel;
    if (width == LblState->width())
        return;
    LblState->resize(width, LblState->height());
    // repaint draws at once instead of queueing, so the bar moves while the list is still being
    // built.
    LblState->repaint();
}
