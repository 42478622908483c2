/*
 * Builds the stock query window. Six quick buttons, three condition combo boxes and a group popup
 * all end in DoQuery, which fills GridQ with lots for a queries::LotCondition, colours them
 * against the system date and ModBase::SXDays, and keeps the total. The low- and high-stock
 * buttons show a per-reagent list through QueryReagents instead. Every report title is a prefix
 * closed by title with the system date. Print hands a lot list with its total to the preview and
 * sends a reagent list to export; export copies the grid as it stands. The shared popup's group
 * items are loaded at construction, and its click connection is dropped on close.
 */
#include "FrmQInventory.h"

#include "ResultLine.h"
#include "Searching.h"
#include "StockGrid.h"
#include "StockLists.h"
#include "dao/Database.h"
#include "platform/System.h"
#include "reports/ExportGrid.h"
#include "reports/FrmPrint.h"
#include "shell/FrmMain.h"
#include "shell/DropDownFill.h"
#include "shell/FrmPopMenu.h"
#include "shell/ModBase.h"
#include "shell/ModData.h"
#include "shell/ModDataGrid.h"
#include "shell/ReportHandOff.h"
#include "widgets/DropDownCombo.h"
#include "widgets/EntryFilter.h"
#include "widgets/FlexGrid.h"
#include "widgets/WaitCursor.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using platform::convert::Currency;

namespace {

// Every prefix ends with "（", and this closes it: prefix, short system date, "）".
QString title(const QString &prefix)
{
    return prefix + platform::shortDate(ModBase::SysDate) + QStringLiteral("）");
}

} // namespace

FrmQInventory::FrmQInventory(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmQInventory"));
    setWindowTitle(QStringLiteral("库存查询"));
    build();
    m_entry = new EntryFilter(this);
    // Nothing is listed until the user asks.
    GridQ->setRows(1);
    // The high-stock list goes with the purchase-order right, as it is at load.
    CmdQyIm[5]->setEnabled(FrmMain::commandEnabled(7));
    loadGroupMenu();
}

void FrmQInventory::closeEvent(QCloseEvent *event)
{
    // The popup is shared, so its triggered connection goes first; a later pick from it then no
    // longer reaches group_Click here.
    disconnect(m_groupClick);
    FrmPopMenu::instance().unloadItems();
    event->accept();
}

void FrmQInventory::build()
{
    auto *FrameQ = new QGroupBox(QStringLiteral("快速查询"), this);
    FrameQ->setObjectName(QStringLiteral("FrameQ"));
    const char16_t *const captions[] = {u"全部库存试剂", u"即将过期库存", u"已过期库存",
                                        u"各组别库存",   u"库存低试剂",   u"库存高试剂"};
    // Two rows of three: all, expiring, low above; groups, expired, high below.
    const std::pair<int, int> cells[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 2}, {1, 2}};
    auto *quick = new QGridLayout(FrameQ);
    for (int i = 0; i < 6; ++i) {
        CmdQyIm[i] = new QPushButton(QString::fromUtf16(captions[i]), FrameQ);
        CmdQyIm[i]->setObjectName(QStringLiteral("CmdQyIm_%1").arg(i));
        CmdQyIm[i]->setMinimumWidth(94);
        quick->addWidget(CmdQyIm[i], cells[i].first, cells[i].second);
        connect(CmdQyIm[i], &QPushButton::clicked, this, [this, i] { CmdQyIm_Click(i); });
    }

    auto *Frame1 = new QGroupBox(QStringLiteral("条件查询"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *conditions = new QGridLayout(Frame1);
    const std::pair<const char *, const char16_t *> combos[] = {
        {"CmbSJDM", u"按试剂名称查询"}, {"CmbGYS", u"按供应商查询"}, {"CmbCS", u"按试剂厂商查询"}};
    std::array<DropDownCombo *, 3> made{};
    for (int i = 0; i < 3; ++i) {
        made[i] = new DropDownCombo(Frame1);
        made[i]->setObjectName(QString::fromLatin1(combos[i].first));
        made[i]->setMinimumWidth(123);
        auto *label = new QLabel(QString::fromUtf16(combos[i].second), Frame1);
        label->setBuddy(made[i]);
        conditions->addWidget(label, 0, i);
        conditions->addWidget(made[i], 1, i);
    }
    CmbSJDM = made[0];
    CmbGYS = made[1];
    CmbCS = made[2];

    auto *top = new QHBoxLayout;
    top->addWidget(FrameQ);
    top->addWidget(Frame1, 1);

    LabTip = new QLabel(this);
    LabTip->setObjectName(QStringLiteral("LabTip"));
    CmdHelp = new QPushButton(QStringLiteral("？"), this);
    CmdHelp->setObjectName(QStringLiteral("CmdHelp"));
    CmdHelp->setFixedWidth(24);
    CmdPrint = new QPushButton(QStringLiteral("打印(&P)"), this);
    CmdPrint->setObjectName(QStringLiteral("CmdPrint"));
    CmdDH = new QPushButton(QStringLiteral("导"), this);
    CmdDH->setObjectName(QStringLiteral("CmdDH"));
    CmdDH->setToolTip(QStringLiteral("导出为HTML格式文档"));
    CmdDH->setFixedWidth(32);
    auto *bar = new QHBoxLayout;
    bar->addWidget(LabTip, 1);
    bar->addWidget(CmdHelp);
    bar->addWidget(CmdPrint);
    bar->addWidget(CmdDH);

    GridQ = new FlexGrid(this);
    GridQ->setObjectName(QStringLiteral("GridQ"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bar);
    layout->addWidget(GridQ, 1);

    // textEdited fires on typing and activated on a list pick; clearing the text from code fires
    // neither.
    for (DropDownCombo *combo : made) {
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this, combo] { combo_Change(combo); });
        connect(combo, &QComboBox::activated, this, [this, combo] { combo_Change(combo); });
    }
    // Each list is filled through fillAtFirstDropDown. The makers' and reagent names are sorted
    // with COLLATE ZH; the suppliers come with no ORDER BY.
    fillAtFirstDropDown(CmbCS, QStringLiteral("SELECT changshang.厂商 FROM changshang ORDER BY changshang.厂商 COLLATE ZH"),
                        {}, true);
    fillAtFirstDropDown(CmbGYS, QStringLiteral("SELECT 供应商 FROM gongyingshang"), {}, true);
    fillAtFirstDropDown(CmbSJDM, QStringLiteral("SELECT DISTINCT 品名 FROM shijijibenxinxi ORDER BY 品名 COLLATE ZH"), {},
                        true);
    connect(GridQ, &FlexGrid::MouseUp, this,
            [this](Qt::MouseButton, int, int, double y) { ModData::SortGrid(GridQ, y); });
    connect(CmdPrint, &QPushButton::clicked, this, [this] { CmdPrint_Click(); });
    connect(CmdDH, &QPushButton::clicked, this, [this] { CmdDH_Click(); });
    connect(CmdHelp, &QPushButton::clicked, this, [this] {
        FrmPopMenu::helpButton(this, QStringLiteral("::/5.htm#51"), QStringLiteral("/Demo/31.htm"));
    });
}

void FrmQInventory::loadGroupMenu()
{
    FrmPopMenu &pop = FrmPopMenu::instance();
    try {
        // A reagent without a group has no item: the others still get theirs.
        const dao::Result groups = ModData::database().select(QStringLiteral(
            "SELECT DISTINCT 组别 FROM shijijibenxinxi WHERE ifnull(组别, '') <> '' ORDER BY 组别 COLLATE ZH"));
        // Items are numbered from 0, one per distinct non-empty group.
        for (int i = 0; i < groups.size(); ++i)
            pop.loadItem(pop.mnuQstoreZB, i, groups[i].text(0));
        // The handle is kept so closeEvent can disconnect this lambda from the shared menu.
        m_groupClick =
            connect(pop.mnuQstore, &QMenu::triggered, this, [this](QAction *item) { group_Click(item->text()); });
    } catch (...) {
        // When the query fails, no connection is made and the group popup's picks do nothing here.
        ModBase::ShowErr();
    }
}

void FrmQInventory::DoQuery(const QString &title, const queries::LotCondition &condition)
{
    // The title is stored before the query, so even a failed query leaves it for print and export.
    m_title = title;
    try {
        queries::Searching wait;
        GridQ->setRedraw(false);
        // An empty m_total means the sum passed the money range; the lots are still listed, and
        // print checks it.
        m_total = queries::showLotsTotalled(*GridQ, ModData::database(), condition);
        queries::colourLots(*GridQ, ModBase::SysDate, ModBase::SXDays);
        // A total past the money range leaves every lot listed, and says so.
        LabTip->setText(queries::totalledResultLine(m_title, GridQ->Rows() - 1, m_total));
        GridQ->setRedraw(true);
        // Thrown only after the list and tip line are in place, so the error shows over the full
        // list.
        if (!m_total)
            throw platform::convert::Overflow();
    } catch (...) {
        // Redraw goes back on here because a failure mid-fill would leave it off.
        GridQ->setRedraw(true);
        ModBase::ShowErr();
    }
}

void FrmQInventory::CmdQyIm_Click(int index)
{
    const QDate today = ModBase::SysDate;
    switch (index) {
    case 0:
        DoQuery(title(QStringLiteral("全部库存试剂报表（统计日期：")), queries::allLots());
        break;
    case 1:
        DoQuery(title(QStringLiteral("即将过期库存试剂报表（统计日期：")), queries::expiringLots(today, ModBase::SXDays));
        break;
    case 2:
        DoQuery(title(QStringLiteral("过期库存试剂报表（统计日期：")), queries::expiredLots(today));
        break;
    case 3:
        // Index 3 only opens the group popup; a pick comes back through the triggered connection
        // to group_Click.
        FrmPopMenu::popUp(FrmPopMenu::instance().mnuQstore);
        break;
    case 4:
    case 5:
        // Index 4 asks for the low-stock list, 5 for the high-stock one.
        QueryReagents(index == 4);
        break;
    default:
        break;
    }
}

void FrmQInventory::combo_Change(DropDownCombo *combo)
{
    const QString text = combo->currentText().trimmed();
    // Blank or whitespace-only text starts no query.
    if (text.isEmpty())
        return;
    // The other two combo boxes are emptied with their signals blocked, so only the condition in
    // use shows.
    for (DropDownCombo *other : {CmbCS, CmbGYS, CmbSJDM}) {
        if (other == combo)
            continue;
        const QSignalBlocker blocker(other);
        other->setEditText(QString());
    }
    const QString t = title(QStringLiteral("库存试剂报表（统计日期："));
    // The combo box decides the condition: maker, supplier, or else reagent name.
    if (combo == CmbCS)
        DoQuery(t, queries::lotsOfManufacturer(text));
    else if (combo == CmbGYS)
        DoQuery(t, queries::lotsOfSupplier(text));
    else
        DoQuery(t, queries::lotsOfReagent(text));
}

void FrmQInventory::group_Click(const QString &caption)
{
    // An item with an empty caption is ignored.
    if (caption.isEmpty())
        return;
    DoQuery(title(caption + QStringLiteral(" 库存试剂报表（统计日期：")), queries::lotsOfGroup(caption));
}

void FrmQInventory::QueryReagents(bool low)
{
    m_title = title(low ? QStringLiteral("库存低试剂（统计日期：") : QStringLiteral("库存高试剂（统计日期："));
    try {
        queries::Searching wait;
        dao::Database &db = ModData::database();
        const queries::ReagentList list = low ? queries::lowStock(db) : queries::highStock(db);
        GridQ->setRedraw(false);
        const int n = queries::showReagents(*GridQ, list);
        GridQ->setRedraw(true);
        // A grid with ReagentColumns columns is taken as a filled list; any other column count
        // gets the no-result text.
        if (GridQ->Cols() == queries::ReagentColumns)
            LabTip->setText(m_title + QStringLiteral("－共 ") + QString::number(n) + QStringLiteral(" 条记录"));
        else
            LabTip->setText(low ? QStringLiteral("库存充足，无库存低试剂") : QStringLiteral("无库存高试剂"));
    } catch (...) {
        GridQ->setRedraw(true);
        ModBase::ShowErr();
    }
}

void FrmQInventory::CmdPrint_Click()
{
    if (GridQ->Rows() < 2 || GridQ->Cols() < 2)
        return;
    // A per-reagent list has no report form: it goes to a spreadsheet instead.
    if (GridQ->Cols() == queries::ReagentColumns) {
        CmdDH_Click();
        return;
    }
    // A list whose total passes the money range has no report to hand over.
    if (!m_total) {
        ModBase::ShowErr(platform::convert::Overflow());
        return;
    }
    {
        // The wait cursor and status cover only the hand-off. The braces end the cursor before the
        // preview shows, and the status is cleared after it.
        WaitCursor wait;
        ModBase::SetStatus(QStringLiteral("正在准备打印输出"), true);
        // m_total belongs to the last lot list, the one on screen here, since reagent lists were
        // sent to export above.
        handOffReport({GridQ->snapshot(), m_title, ReportKind::RegStore, *m_total});
    }
    reports::ShowPreview(this);
    ModBase::SetStatus(QString());
}

void FrmQInventory::CmdDH_Click()
{
    if (GridQ->Rows() < 2 || GridQ->Cols() < 2)
        return;
    // A lot list leaves out its hidden key column.
    const int firstCol = GridQ->Cols() == queries::ReagentColumns ? 0 : 1;
    // Export takes no total, so it also runs after an overflowing lot list.
    ModData::ExportGrid(this, GridQ->snapshot(), m_title, firstCol, true);
}
