/*
 * Lets the user pick reagents and append them to an order grid owned by the caller. A search by
 * name text, by a group chosen from the popup menu, or over all reagents reads their histories
 * through readHistories and fills GridTip with candidate lines. The last reagent read becomes
 * ModBase::CurSJID and its supplier ModBase::PickGYS. A double-click, the add button, or Enter in
 * the search box copies the current tip line into a new last row of the order grid, ticked for
 * print. The group menu items are loaded when the dialog is built and unloaded when it is
 * destroyed.
 */
#include "FrmProductPOAdd.h"

#include "OrderProposal.h"
#include "dao/Collation.h"
#include "dao/Database.h"
#include "platform/CodePage936.h"
#include "widgets/WaitCursor.h"
#include "shell/FrmPopMenu.h"
#include "shell/ModBase.h"
#include "shell/ModData.h"
#include "shell/ModDataGrid.h"
#include "widgets/EntryFilter.h"
#include "widgets/FlexGrid.h"
#include "widgets/NamedButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

using namespace receipts;

namespace {

// One width for each of the eleven orderHeader columns; the 0 hides the 试剂ID column.
const QList<int> kTipWidths = {0, 1800, 1500, 1000, 1000, 600, 600, 600, 800, 1350, 800};
// The pattern is bound as a parameter, and a backslash in it escapes the next character.
const QString kLikeEscaped = QStringLiteral(" LIKE ? ESCAPE '\\'");

// The condition of a search, leaving out disabled reagents unless they are asked for.
QString withDisabledFilter(const QString &condition, const QCheckBox *includeDisabled)
{
    if (includeDisabled->isChecked())
        return condition;
    // For example, "X LIKE ?" with the box unticked becomes "X LIKE ? AND shijijibenxinxi.停用 = 0".
    // An empty condition becomes the filter alone.
    const QString notDisabled = QStringLiteral("shijijibenxinxi.停用 = 0");
    return condition.isEmpty() ? notDisabled : condition + QStringLiteral(" AND ") + notDisabled;
}

} // namespace

FrmProductPOAdd::FrmProductPOAdd(FlexGrid *order, QWidget *parent) : QDialog(parent), m_order(order)
{
    setObjectName(QStringLiteral("FrmProductPOAdd"));
    setWindowTitle(QStringLiteral("添加试剂"));
    build();
    m_entry = new EntryFilter(this);
    // The filter is made after build so CmbSJDM exists. Enter on CmbSJDM is left to CmbSJDM_Key,
    // which adds the line and closes.
    m_entry->exempt(CmbSJDM, EntryFilter::EnterToNext);
    loadGroups();
}

FrmProductPOAdd::~FrmProductPOAdd()
{
    // Removes the group items that loadGroups put into the shared popup menu.
    FrmPopMenu::instance().unloadItems();
}

void FrmProductPOAdd::build()
{
    CmbSJDM = new QComboBox(this);
    CmbSJDM->setObjectName(QStringLiteral("CmbSJDM"));
    CmbSJDM->setEditable(true);
    CmbSJDM->setInsertPolicy(QComboBox::NoInsert);
    CmbSJDM->setMinimumWidth(200);
    CmbSJDM->installEventFilter(this);
    // An editable combo gets its keys through its line edit, so both are watched.
    CmbSJDM->lineEdit()->installEventFilter(this);
    connect(CmbSJDM, &QComboBox::editTextChanged, this, &FrmProductPOAdd::CmbSJDM_Change);

    CmbGZBSJ = namedPlainButton("CmbGZBSJ", QStringLiteral("各组别试剂(&I)"), this);
    connect(CmbGZBSJ, &QPushButton::clicked, this, &FrmProductPOAdd::CmbGZBSJ_Click);
    CmdQBSJ = namedPlainButton("CmdQBSJ", QStringLiteral("全部试剂(&J)"), this);
    connect(CmdQBSJ, &QPushButton::clicked, this, &FrmProductPOAdd::CmdQBSJ_Click);
    CheTY = new QCheckBox(QStringLiteral("包含停用试剂"), this);
    CheTY->setObjectName(QStringLiteral("CheTY"));

    GridTip = new FlexGrid(this);
    GridTip->setObjectName(QStringLiteral("GridTip"));
    ModData::ResetGrid(GridTip);
    connect(GridTip, &FlexGrid::DblClick, this, [this](int row, int) {
        // Row 0 is the header.
        if (row >= 1)
            CopyToOrder();
    });
    connect(GridTip, &FlexGrid::RowColChange, this, &FrmProductPOAdd::TipGet);
    connect(GridTip, &FlexGrid::MouseDown, this, [this] {
        // An empty first cell in row 1 means the grid holds no result lines.
        if (GridTip->Rows() > 1 && !GridTip->TextMatrix(1, 0).isEmpty())
            TipGet();
    });

    CmdOK = namedPlainButton("CmdOK", QStringLiteral("添加(&A)"), this);
    connect(CmdOK, &QPushButton::clicked, this, &FrmProductPOAdd::CopyToOrder);
    CmdCancel = namedPlainButton("CmdCancel", QStringLiteral("关闭(&C)"), this);
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::close);

    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("试剂名称:"), this));
    search->addWidget(CmbSJDM, 1);
    search->addWidget(CmbGZBSJ);
    search->addWidget(CmdQBSJ);
    search->addWidget(CheTY);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdOK);
    buttons->addWidget(CmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(GridTip, 1);
    layout->addLayout(buttons);
    resize(900, 420);
}

void FrmProductPOAdd::loadGroups()
{
    try {
        const dao::Result groups =
            ModData::database().select(QStringLiteral("SELECT DISTINCT 组别 FROM shijijibenxinxi ORDER BY 组别 COLLATE ZH"));
        FrmPopMenu &pop = FrmPopMenu::instance();
        int i = 0;
        for (const dao::Row &row : groups.rows) {
            // Empty group names are skipped, and i counts only the loaded items, so the menu
            // indices stay contiguous.
            if (!row.text(0).isEmpty())
                pop.loadItem(pop.mnuRKZB, i++, row.text(0));
        }
    } catch (...) {
        ModBase::ShowErr();
    }
}

void FrmProductPOAdd::CmbSJDM_Change(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        ModData::ResetGrid(GridTip);
        return;
    }
    // The first character picks the field: a single-byte character in code page 936 searches the
    // pinyin code (拼音码), a double-byte one searches the name (品名).
    const bool latin = !platform::cp936::isDoubleByte(t.at(0).unicode());
    const QString field = latin ? QStringLiteral("shijijibenxinxi.拼音码") : QStringLiteral("shijijibenxinxi.品名");
    AddMore(withDisabledFilter(field + kLikeEscaped, CheTY), {dao::likeContains(t)});
}

void FrmProductPOAdd::CmbGZBSJ_Click()
{
    // ModBase::SQL is cleared before the menu opens, so closing the menu without a choice leaves
    // it empty and no search is run.
    ModBase::SQL.clear();
    FrmPopMenu::popUp(FrmPopMenu::instance().mnuRK);
    const QString group = ModBase::SQL;
    if (group.isEmpty())
        return;
    // A leading % matches every group that ends with the chosen text.
    AddMore(withDisabledFilter(QStringLiteral("shijijibenxinxi.组别") + kLikeEscaped, CheTY),
            {u'%' + dao::escapeLike(group)});
}

void FrmProductPOAdd::CmdQBSJ_Click()
{
    // No condition lists every reagent, or every enabled one while the box is unticked.
    AddMore(withDisabledFilter(QString(), CheTY), {});
}

void FrmProductPOAdd::AddMore(const QString &condition, const QVariantList &params)
{
    WaitCursor wait;
    try {
        const std::vector<ReagentHistory> reagents = readHistories(
            ModData::database(), ModBase::SysDate, condition, params, ReagentOrder::ByName);
        QList<QStringList> lines;
        for (const ReagentHistory &r : reagents)
            lines.append(candidateLine(r, ModBase::SysDate));
        // Reagents come back ordered by name, so the current reagent is the last by name.
        if (!reagents.empty()) {
            ModBase::CurSJID = reagents.back().id();
            ModBase::PickGYS = reagents.back().supplier;
        }
        // Redraw stays off while the lines, header and widths are set.
        GridTip->setRedraw(false);
        GridTip->Fill(orderHeader(), lines);
        GridTip->setColWidths(kTipWidths);
        GridTip->setRedraw(true);
        if (GridTip->Rows() > 1) {
            GridTip->setRow(1);
            TipGet();
        }
    } catch (...) {
        // Redraw and the cursor are restored before the error message is shown.
        GridTip->setRedraw(true);
        wait.restore();
        ModBase::ShowErr();
    }
}

void FrmProductPOAdd::TipGet()
{
    if (GridTip->Rows() < 2 || GridTip->TextMatrix(1, 0).isEmpty())
        return;
    if (GridTip->Col() != 0)
        GridTip->setCol(0);
    // Selects the whole current row, from column 0 to the last column.
    GridTip->setColSel(GridTip->Cols() - 1);
}

void FrmProductPOAdd::CopyToOrder()
{
    const int from = GridTip->Row();
    // Does nothing without a result line or a current row below the header.
    if (GridTip->Rows() < 2 || GridTip->Cols() < 5 || from < 1)
        return;
    const int row = m_order->Rows();
    // The line is appended as the order grid's new last row, which also becomes its current row.
    m_order->setRows(row + 1);
    m_order->setRow(row);
    // Copies only the columns that both grids have, up to OrderLineColumns.
    for (int c = 0; c < OrderLineColumns && c < GridTip->Cols() && c < m_order->Cols(); ++c)
        m_order->setTextMatrix(row, c, GridTip->TextMatrix(from, c));
    if (m_order->Cols() > OrderPrint)
        m_order->setTextMatrix(row, OrderPrint, QStringLiteral("√"));
}

bool FrmProductPOAdd::CmbSJDM_Key(int key)
{
    const int row = GridTip->Row();
    switch (key) {
    case Qt::Key_Up:
        if (row > 1)
            GridTip->setRow(row - 1);
        // Up and Down are taken even at the first or last row, so the combo's own list never
        // moves.
        return true;
    case Qt::Key_Down:
        if (row < GridTip->Rows() - 1)
            GridTip->setRow(row + 1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter adds the current tip line and closes the dialog.
        CopyToOrder();
        close();
        return true;
    default:
        return false;
    }
}

bool FrmProductPOAdd::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the search box go to CmbSJDM_Key; a key it does not take goes on to the
    // default handling.
    if ((watched == CmbSJDM || watched == CmbSJDM->lineEdit()) && event->type() == QEvent::KeyPress)
        return CmbSJDM_Key(static_cast<QKeyEvent *>(event)->key());
    return QDialog::eventFilter(watched, event);
}
