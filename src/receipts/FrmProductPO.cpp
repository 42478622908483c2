#include "FrmProductPO.h"

#include "FrmProductPOAdd.h"
#include "OrderProposal.h"
#include "OrderStore.h"
#include "dao/Collation.h"
#include "dao/Database.h"
#include "platform/Convert.h"
#include "platform/Dialogs.h"
#include "reports/FrmPrint.h"
#include "widgets/WaitCursor.h"
#include "shell/FrmPopMenu.h"
#include "shell/ModBase.h"
#include "shell/ReportHandOff.h"
#include "shell/ModData.h"
#include "shell/ModDataGrid.h"
#include "widgets/EntryFilter.h"
#include "widgets/FlexGrid.h"
#include "widgets/Twips.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

using namespace receipts;
using platform::Answer;
using platform::Buttons;
using platform::Icon;
namespace convert = platform::convert;

namespace {

constexpr int kProgressEnd = 3520;
const QString kTitle = QStringLiteral("检验试剂采购订单");

QLabel *label(const QString &text, QWidget *parent)
{
    return new QLabel(text, parent);
}

// A quantity or price of the grid; text that is no number stops the computation.
double cellNumber(const FlexGrid *grid, int row, int col)
{
    const auto v = convert::parseNumber(grid->TextMatrix(row, col));
    if (!v)
        throw std::runtime_error("类型不匹配");
    return *v;
}

QString tickOf(const FlexGrid *grid, int row)
{
    return grid->Cols() > OrderPrint ? grid->TextMatrix(row, OrderPrint) : QString();
}

void emptyGrid(FlexGrid *grid)
{
    grid->setRows(2);
    grid->setCols(2);
    grid->Clear();
}

// Drawing off while the grid is walked, and on again however the walk ends: a grid left
// undrawn shows values that are no longer there.
class RedrawOff {
public:
    explicit RedrawOff(FlexGrid *grid) : m_grid(grid) { m_grid->setRedraw(false); }
    ~RedrawOff() { m_grid->setRedraw(true); }
    RedrawOff(const RedrawOff &) = delete;
    RedrawOff &operator=(const RedrawOff &) = delete;

private:
    FlexGrid *m_grid;
};

// An amount of the grid as money; Overflow past the money range.
convert::Currency money(const QString &amount)
{
    return convert::Currency::fromDouble(convert::parseNumber(amount).value_or(0));
}

convert::Currency amountOf(const FlexGrid *grid, int row)
{
    return money(grid->TextMatrix(row, OrderAmount));
}

bool moneyFits(double amount)
{
    try {
        convert::Currency::fromDouble(amount);
        return true;
    } catch (const convert::Overflow &) {
        return false;
    }
}

// Whether the ticked lines' total stays within the money range; line row, when given,
// counted at amount in place of what the grid holds.
bool totalFits(const FlexGrid *grid, int row = 0, const QString &amount = QString())
{
    try {
        convert::Currency total;
        for (int r = 1; r < grid->Rows(); ++r)
            if (!tickOf(grid, r).isEmpty())
                total += r == row ? money(amount) : amountOf(grid, r);
        return true;
    } catch (const convert::Overflow &) {
        return false;
    }
}

} // namespace

FrmProductPO::FrmProductPO(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmProductPO"));
    setWindowTitle(QStringLiteral("试剂采购订单"));
    build();

    for (const PurchasePeriod &p : purchasePeriods())
        CmbField[0]->addItem(p.text);
    CmbField[0]->setCurrentIndex(0);
    CmbField_Click(0);
    GridIndent->Clear();
    LabTip->clear();

    m_entry = new EntryFilter(this);
    for (QComboBox *c : {CmbField[0], CmbField[1], CmbField[2], CmbGYS[1]})
        m_entry->exempt(c, EntryFilter::FocusColour);
    m_entry->exempt(TxtEdit, EntryFilter::FocusColour | EntryFilter::EnterToNext);

    TLoad = new QTimer(this);
    TLoad->setObjectName(QStringLiteral("TLoad"));
    TLoad->setSingleShot(true);
    TLoad->setInterval(1);
    connect(TLoad, &QTimer::timeout, this, &FrmProductPO::TLoad_Timer);
    TLoad->start();
}

FrmProductPO::~FrmProductPO() = default;

void FrmProductPO::build()
{
    Frame1 = new QGroupBox(QStringLiteral("生成订单"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame2 = new QGroupBox(QStringLiteral("管理订单"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));

    for (int i = 0; i < 3; ++i) {
        CmbField[i] = new QComboBox(i == 2 ? Frame2 : Frame1);
        CmbField[i]->setObjectName(QStringLiteral("CmbField_%1").arg(i));
        CmbField[i]->setMinimumWidth(160);
        connect(CmbField[i], &QComboBox::activated, this, [this, i] { CmbField_Click(i); });
    }
    for (int i = 0; i < 2; ++i) {
        CmbGYS[i] = new QComboBox(Frame1);
        CmbGYS[i]->setObjectName(QStringLiteral("CmbGYS_%1").arg(i));
        connect(CmbGYS[i], &QComboBox::activated, this, [this, i] { CmbGYS_Click(i); });
    }
    CmbGYS[0]->hide();
    CmbGYS[1]->setMinimumWidth(160);

    const QStringList captions = {QStringLiteral("生成订单(&B)"), QStringLiteral("添加一行(&A)"),
                                  QStringLiteral("删除一行(&D)"), QStringLiteral("打印订单(&P)"),
                                  QStringLiteral("保存订单(&S)")};
    for (int i = 0; i < 5; ++i) {
        CmdIndent[i] = new QPushButton(captions[i], i == 0 ? Frame1 : Frame2);
        CmdIndent[i]->setObjectName(QStringLiteral("CmdIndent_%1").arg(i));
        connect(CmdIndent[i], &QPushButton::clicked, this, [this, i] { CmdIndent_Click(i); });
    }
    CmdHelp = new QPushButton(QStringLiteral("？"), this);
    CmdHelp->setObjectName(QStringLiteral("CmdHelp"));
    CmdHelp->setFixedWidth(32);
    connect(CmdHelp, &QPushButton::clicked, this,
            [this] { FrmPopMenu::helpButton(this, QStringLiteral("::/4.htm#44"), QStringLiteral("/Demo/24.htm")); });

    auto *proposal = new QGridLayout(Frame1);
    proposal->addWidget(label(QStringLiteral("采购周期："), Frame1), 0, 0);
    proposal->addWidget(CmbField[0], 0, 1);
    proposal->addWidget(label(QStringLiteral("组    别:"), Frame1), 0, 2);
    proposal->addWidget(CmbField[1], 0, 3);
    proposal->addWidget(label(QStringLiteral("供 应 商:"), Frame1), 1, 0);
    proposal->addWidget(CmbGYS[1], 1, 1);
    proposal->addWidget(CmdIndent[0], 1, 3);

    auto *manage = new QGridLayout(Frame2);
    manage->addWidget(label(QStringLiteral("已存订单:"), Frame2), 0, 0);
    manage->addWidget(CmbField[2], 0, 1, 1, 3);
    for (int i = 1; i < 5; ++i)
        manage->addWidget(CmdIndent[i], 1, i - 1);

    GridIndent = new FlexGrid(this);
    GridIndent->setObjectName(QStringLiteral("GridIndent"));
    connect(GridIndent, &FlexGrid::Click, this, [this](int row, int) {
        if (row >= 1)
            GridIndent_Click();
    });
    GridIndent->installEventFilter(this);
    // Chinese typed on a cell comes from the input method.
    GridIndent->setAttribute(Qt::WA_InputMethodEnabled);
    Grid2 = new FlexGrid(this);
    Grid2->setObjectName(QStringLiteral("Grid2"));
    Grid2->hide();

    TxtEdit = new QLineEdit(GridIndent->viewport());
    TxtEdit->setObjectName(QStringLiteral("TxtEdit"));
    TxtEdit->hide();
    TxtEdit->installEventFilter(this);

    PicState = new QFrame(this);
    PicState->setObjectName(QStringLiteral("PicState"));
    PicState->setFrameShape(QFrame::Panel);
    PicState->setFrameShadow(QFrame::Sunken);
    m_twipsScale = twips::fontScale();
    PicState->setFixedSize(twips::pixels(kProgressEnd, m_twipsScale) + 4, 18);
    LblState = new QLabel(PicState);
    LblState->setObjectName(QStringLiteral("LblState"));
    LblState->setStyleSheet(QStringLiteral("background-color: #000080;"));
    LblState->setGeometry(2, 2, 0, 14);
    PicState->hide();

    LabTip = new QLabel(this);
    LabTip->setObjectName(QStringLiteral("LabTip"));

    auto *top = new QHBoxLayout;
    top->addWidget(Frame1);
    top->addWidget(Frame2);
    top->addStretch();
    top->addWidget(CmdHelp, 0, Qt::AlignTop);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(LabTip, 1);
    bottom->addWidget(PicState);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->addLayout(top);
    layout->addWidget(GridIndent, 1);
    layout->addLayout(bottom);
}

QSize FrmProductPO::sizeHint() const
{
    return {1000, 600};
}

void FrmProductPO::TLoad_Timer()
{
    GroupFilter.clear();
    ModData::FillCombo(CmbField[1], QStringLiteral("SELECT DISTINCT 组别 FROM shijijibenxinxi ORDER BY 组别 COLLATE ZH"),
                       false);
    CmbField[1]->insertItem(0, QStringLiteral("全部组别"));
    CmbField[1]->setCurrentIndex(0);
    CmbField_Click(1);
    FillGYS();
    CmbGYS[1]->setCurrentIndex(0);
    CmbGYS_Click(1);
    fillOrders();
}

void FrmProductPO::FillGYS()
{
    CmbGYS[0]->insertItem(0, QStringLiteral("-1"));
    CmbGYS[1]->insertItem(0, QStringLiteral("全部供应商"));
    try {
        const dao::Result r =
            ModData::database().select(QStringLiteral("SELECT 供应商ID, 供应商 FROM gongyingshang ORDER BY 供应商ID"));
        for (const dao::Row &row : r.rows) {
            if (row.text(0).isEmpty())
                continue;
            CmbGYS[0]->addItem(row.text(0));
            CmbGYS[1]->addItem(row.text(1));
        }
    } catch (...) {
        ModBase::ShowErr();
    }
}

void FrmProductPO::CmbGYS_Click(int)
{
    CmbGYS[0]->setCurrentIndex(CmbGYS[1]->currentIndex());
    ModBase::PickGYSID = CmbGYS[0]->currentText().toInt();
}

void FrmProductPO::CmbField_Click(int index)
{
    try {
        const int period = CmbField[0]->currentIndex();
        if (period >= 0 && period < purchasePeriods().size()) {
            PeriodDays = purchasePeriods().at(period).days;
            PeriodFactor = purchasePeriods().at(period).factor;
        }
        GroupFilter = CmbField[1]->currentIndex() != 0 ? CmbField[1]->currentText() : QString();
        if (index == 2)
            loadOrder();
    } catch (...) {
        ModBase::ShowErr();
    }
}

void FrmProductPO::CmdIndent_Click(int index)
{
    switch (index) {
    case 0:
        CmdIndent0_Click();
        break;
    case 1:
        AddRow();
        break;
    case 2:
        DeleteRow();
        break;
    case 3:
        PrintIndent();
        break;
    case 4:
        SaveIndent();
        break;
    }
}

void FrmProductPO::CmdIndent0_Click()
{
    ModBase::SetStatus(QStringLiteral("正在生成试剂采购订单"), true);
    LabTip->clear();
    MakeIndent();
    ModBase::SetStatus(QString());
}

void FrmProductPO::setProgress(int width)
{
    LblState->resize(twips::pixels(width, m_twipsScale), LblState->height());
}

void FrmProductPO::MakeIndent()
{
    WaitCursor wait;
    try {
        setProgress(100);
        PicState->show();
        GridIndent->setRedraw(false);

        QString condition = QStringLiteral("shijijibenxinxi.停用 = 0");
        QVariantList params;
        if (!GroupFilter.isEmpty()) {
            ModBase::PrintTitle = GroupFilter + u' ' + kTitle;
            // Every group whose name ends with the chosen one, as the store always had it.
            condition += QStringLiteral(" AND shijijibenxinxi.组别 LIKE ? ESCAPE '\\'");
            params.append(u'%' + dao::escapeLike(GroupFilter));
        } else {
            ModBase::PrintTitle = kTitle;
        }
        const PurchasePeriod period{QString(), PeriodDays, PeriodFactor};
        const QDate today = ModBase::SysDate;
        const std::vector<ReagentHistory> reagents = readHistories(
            ModData::database(), today, condition, params, ReagentOrder::ByGroupNameMaker,
            [&](const ReagentHistory &r) { return !stockSuffices(r, period, today); });
        setProgress(300);

        QList<QStringList> lines;
        const double count = static_cast<double>(reagents.size());
        for (size_t i = 0; i < reagents.size(); ++i) {
            ModBase::CurSJID = reagents[i].id();
            if (auto line = proposalLine(reagents[i], period, today, ModBase::PickGYSID))
                lines.append(*line);
            setProgress(static_cast<int>((i + 1) / count * (kProgressEnd - 300)) + 300);
        }
        PicState->hide();

        if (lines.isEmpty()) {
            emptyGrid(GridIndent);
            GridIndent->setRedraw(true);
            wait.restore();
            platform::msgBox(QStringLiteral("库存充足，勿需购买。"), Buttons::Ok, Icon::Information,
                             QStringLiteral("采购建议"), this);
            return;
        }
        GridIndent->Fill(orderHeader(), lines);
        AddPrintCol();
        setWidths();
        GridIndent->setRedraw(true);
        TotalsDirty = true;
        CountTotal();
    } catch (...) {
        // The grid shows what it got and repaints again.
        GridIndent->setRedraw(true);
        PicState->hide();
        wait.restore();
        ModBase::ShowErr();
    }
}

void FrmProductPO::setWidths()
{
    GridIndent->setColWidths(orderWidths());
}

void FrmProductPO::AddPrintCol()
{
    const int col = GridIndent->Cols();
    GridIndent->setCols(col + 1);
    GridIndent->setTextMatrix(0, col, QStringLiteral("打印"));
    for (int r = 1; r < GridIndent->Rows(); ++r)
        GridIndent->setTextMatrix(r, col, QStringLiteral("√"));
}

void FrmProductPO::CountTotal()
{
    if (!TotalsDirty)
        return;
    const RedrawOff drawing(GridIndent);
    convert::Currency total;
    int n = 0;
    bool past = false;
    for (int r = 1; r < GridIndent->Rows(); ++r) {
        if (GridIndent->Cols() > OrderSupplier && GridIndent->TextMatrix(r, OrderSupplier).isEmpty())
            GridIndent->setTextMatrix(r, OrderSupplier, QStringLiteral("～"));
        if (tickOf(GridIndent, r).isEmpty())
            continue;
        // A line that would carry the total past the money range is not printed: the total
        // line counts what the ticks show.
        try {
            total += amountOf(GridIndent, r);
            ++n;
        } catch (const convert::Overflow &) {
            GridIndent->setTextMatrix(r, OrderPrint, QString());
            past = true;
        }
    }
    ModBase::PrintTotal = total;
    LabTip->setText(QStringLiteral("共打印 %1 条记录，总金额：").arg(n) + convert::standard(total.toDouble()));
    if (past)
        throw convert::Overflow();
}

void FrmProductPO::fillOrders()
{
    CmbField[2]->clear();
    try {
        for (const SavedOrder &o : recentOrders(ModData::database(), 20))
            CmbField[2]->addItem(o.number, o.key);
    } catch (...) {
        ModBase::ShowErr();
    }
    CmbField[2]->setCurrentIndex(-1);
}

void FrmProductPO::loadOrder()
{
    const QVariant key = CmbField[2]->currentData();
    if (!key.isValid())
        return;
    ModBase::PrintTitle = kTitle;
    GridIndent->Fill(orderLines(ModData::database(), key.toLongLong()));
    AddPrintCol();
    setWidths();
    TotalsDirty = true;
    CountTotal();
}

bool FrmProductPO::takeCurrentCell()
{
    if (GridIndent->Rows() <= 1 || GridIndent->Cols() < 2 || GridIndent->Row() < 1)
        return false;
    EditRow = GridIndent->Row();
    EditCol = GridIndent->Col();
    return true;
}

bool FrmProductPO::editable(int col)
{
    // The hidden key column, the computed columns and the tick are not edited by hand.
    return col != OrderId && col < OrderAmount;
}

void FrmProductPO::GridIndent_Click()
{
    if (!takeCurrentCell())
        return;
    if (EditCol == OrderPrint) {
        const bool ticked = !GridIndent->TextMatrix(EditRow, EditCol).isEmpty();
        GridIndent->setTextMatrix(EditRow, EditCol, ticked ? QString() : QStringLiteral("√"));
        // A line whose amount would carry the total past the money range stays unticked.
        const bool fits = ticked || totalFits(GridIndent);
        if (!fits)
            GridIndent->setTextMatrix(EditRow, EditCol, QString());
        TotalsDirty = true;
        CountTotal();
        if (!fits)
            ModBase::ShowErr(convert::Overflow());
        return;
    }
    if (editable(EditCol))
        openEditor(GridIndent->TextMatrix(EditRow, EditCol), true);
}

void FrmProductPO::GridIndent_GotFocus(Qt::FocusReason reason)
{
    // A click opens the editor itself; the editor handing the focus back and the window
    // coming to the front again open nothing.
    if (m_committing
        || (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason && reason != Qt::OtherFocusReason))
        return;
    if (!takeCurrentCell())
        return;
    // A fill leaves the grid on the hidden key column, where no cursor shows and the
    // arrows up and down find no cell: the first column seen takes its place.
    if (EditCol == OrderId && GridIndent->Cols() > OrderName) {
        GridIndent->setCol(OrderName);
        return;
    }
    if (editable(EditCol))
        openEditor(GridIndent->TextMatrix(EditRow, EditCol), true);
}

bool FrmProductPO::GridIndent_Key(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (mods == Qt::NoModifier
        && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2 || key == Qt::Key_Space)) {
        GridIndent_Click();
        return true;
    }
    const QString text = event->text();
    if (text.isEmpty() || !text.front().isPrint() || (mods & ~Qt::ShiftModifier) != Qt::NoModifier)
        return false;
    return GridIndent_Typed(text);
}

bool FrmProductPO::GridIndent_Typed(const QString &text)
{
    if (text.isEmpty())
        return false;
    // What is typed on a cell begins the cell's new value.
    if (takeCurrentCell() && editable(EditCol))
        openEditor(text, false);
    return true;
}

void FrmProductPO::openEditor(const QString &text, bool selected)
{
    const QRect cell = GridIndent->visualRect(GridIndent->model()->index(EditRow - 1, EditCol));
    TxtEdit->setGeometry(cell);
    TxtEdit->show();
    TxtEdit->raise();
    // The focus first: a field the program enters comes with its text selected, and a key
    // typed on the cell stands with the caret after it.
    TxtEdit->setFocus();
    TxtEdit->setText(text);
    // The cell's own text starts selected, so that typing replaces it as typing on the grid does.
    if (selected)
        TxtEdit->selectAll();
}

bool FrmProductPO::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == GridIndent) {
        if (event->type() == QEvent::FocusIn)
            GridIndent_GotFocus(static_cast<QFocusEvent *>(event)->reason());
        else if (event->type() == QEvent::KeyPress && GridIndent->hasFocus()) // not a key the editor passed on
            return GridIndent_Key(static_cast<QKeyEvent *>(event));
        else if (event->type() == QEvent::InputMethod && GridIndent->hasFocus())
            return GridIndent_Typed(static_cast<QInputMethodEvent *>(event)->commitString());
    } else if (watched == TxtEdit) {
        if (event->type() == QEvent::FocusOut) {
            // A menu, a popup or another window borrows the focus and gives it back to
            // the editor, which must still be there to take it.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::MenuBarFocusReason && reason != Qt::PopupFocusReason
                && reason != Qt::ActiveWindowFocusReason)
                commitEdit();
        } else if (event->type() == QEvent::KeyPress) {
            auto *keyEvent = static_cast<QKeyEvent *>(event);
            const int key = keyEvent->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Up || key == Qt::Key_Down) {
                TxtEdit_Key(key);
                return true;
            }
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
                TxtEdit_Tab(keyEvent);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FrmProductPO::TxtEdit_Key(int key)
{
    if (!commitEdit()) {
        editAgain();
        return;
    }
    GridIndent->setFocus();
    const int row = GridIndent->Row();
    if (key == Qt::Key_Up) {
        if (row > 1)
            GridIndent->setRow(row - 1);
    } else if (key == Qt::Key_Down) {
        if (row < GridIndent->Rows() - 1)
            GridIndent->setRow(row + 1);
    } else if (GridIndent->Col() < GridIndent->Cols() - 4) {
        GridIndent->setCol(GridIndent->Col() + 1);
    } else {
        GridIndent->setRow(row < GridIndent->Rows() - 1 ? row + 1 : 1);
        GridIndent->setCol(1);
    }
    // The editor follows onto the new cell; the tick column is never reached this way.
    GridIndent_Click();
}

void FrmProductPO::TxtEdit_Tab(QKeyEvent *event)
{
    if (!commitEdit()) {
        editAgain();
        return;
    }
    // On from the grid, which the commit left holding the focus.
    QKeyEvent key(event->type(), event->key(), event->modifiers());
    QCoreApplication::sendEvent(GridIndent, &key);
}

void FrmProductPO::editAgain()
{
    GridIndent->setRow(EditRow);
    GridIndent->setCol(EditCol);
    GridIndent->setFocus();
    openEditor(GridIndent->TextMatrix(EditRow, EditCol), true);
}

bool FrmProductPO::commitEdit()
{
    if (m_committing || !TxtEdit->isVisible())
        return true;
    m_committing = true;
    const QString text = TxtEdit->text();
    // The grid takes the focus before the editor hides, so hiding moves it nowhere else.
    if (TxtEdit->hasFocus())
        GridIndent->setFocus(Qt::OtherFocusReason);
    TxtEdit->hide();
    bool accepted = true;
    try {
        const bool figure = EditCol == OrderQuantity || EditCol == OrderPrice;
        TotalsDirty = figure;
        bool keep = true;
        if (figure) {
            const auto v = convert::parseNumber(text);
            keep = v && *v > 0;
        }
        if (keep && EditRow < GridIndent->Rows() && EditCol < GridIndent->Cols()) {
            const bool priced = GridIndent->Cols() > OrderAmount;
            QString amount;
            if (priced) {
                // The line's amount is weighed before anything is written: a column stays as
                // wide as the widest figure it ever held, and a refused one must not widen it.
                const auto number = [&](int col) {
                    return col == EditCol ? convert::parseNumber(text).value_or(0)
                                          : cellNumber(GridIndent, EditRow, col);
                };
                const double value = number(OrderQuantity) * number(OrderPrice);
                amount = convert::standard(value);
                // A quantity or price changed so that the amount, alone or in the total,
                // passes the money range is refused: the cell keeps its value. Any other
                // cell of such a line, and its own figure taken again, passes, so the
                // keeper can always move on.
                const bool changed = text != GridIndent->TextMatrix(EditRow, EditCol);
                if (figure && changed && (!moneyFits(value) || !totalFits(GridIndent, EditRow, amount)))
                    throw convert::Overflow();
            }
            GridIndent->setTextMatrix(EditRow, EditCol, text);
            if (priced) {
                GridIndent->setTextMatrix(EditRow, OrderAmount, amount);
                CountTotal();
            }
        }
    } catch (...) {
        ModBase::ShowErr();
        accepted = false;
    }
    m_committing = false;
    return accepted;
}

void FrmProductPO::AddRow()
{
    if (GridIndent->Cols() < 5)
        return;
    const int rows = GridIndent->Rows();
    FrmProductPOAdd add(GridIndent, window());
    platform::execModal(&add);
    TotalsDirty = true;
    try {
        CountTotal();
    } catch (const convert::Overflow &) {
        ModBase::ShowErr(); // the line added stays, unticked
    }
    if (GridIndent->Rows() == rows)
        return;
    // The keeper goes on at the line just added (the grid's current row), not on the button,
    // where the arrows would step the supplier filter. As when the window comes to the front
    // again, no editor opens on the cell.
    GridIndent->setCol(OrderName);
    GridIndent->setFocus(Qt::ActiveWindowFocusReason);
}

void FrmProductPO::DeleteRow()
{
    if (GridIndent->Rows() < 3)
        return;
    if (GridIndent->Row() == 0)
        GridIndent->setRow(GridIndent->Rows() - 1);
    const int row = GridIndent->Row();
    if (platform::msgBox(QStringLiteral("确实要删除第 %1 行？").arg(row), Buttons::YesNo, Icon::Information,
                         QStringLiteral("删除行"), this) != Answer::Yes)
        return;
    GridIndent->RemoveItem(row);
    TotalsDirty = true;
    CountTotal();
}

void FrmProductPO::SaveIndent()
{
    if (GridIndent->Cols() < 5 || GridIndent->Rows() < 2)
        return;
    WaitCursor wait;
    try {
        QList<QStringList> lines;
        for (int r = 1; r < GridIndent->Rows(); ++r) {
            QStringList line;
            for (int c = 0; c < OrderLineColumns; ++c)
                line.append(c < GridIndent->Cols() ? GridIndent->TextMatrix(r, c) : QString());
            lines.append(line);
        }
        GridIndent->setRedraw(false);
        const auto key = saveOrder(ModData::database(), ModBase::SysDate, QTime::currentTime(), ModBase::UserID, lines);
        GridIndent->setRedraw(true);
        if (!key) {
            wait.restore();
            platform::msgBox(QStringLiteral("表格数据不完整，不能保存！\n\n"
                                            "表格中每个单元格必须至少有一个字符，请返回修改后再次保存"),
                             Buttons::Ok, Icon::Information, QString(), this);
            return;
        }
        fillOrders();
        wait.restore();
        platform::msgBox(QStringLiteral("订单保存成功！"), Buttons::Ok, Icon::Information, QString(), this);
    } catch (...) {
        GridIndent->setRedraw(true);
        wait.restore();
        ModBase::ShowErr();
    }
}

void FrmProductPO::CopyGrid()
{
    // Without lines to copy the print copy is emptied, so no earlier order is printed.
    if (GridIndent->Rows() < 2 || GridIndent->Cols() < 5) {
        emptyGrid(Grid2);
        return;
    }
    const int cols = 9;
    Grid2->setRedraw(false);
    Grid2->setRows(GridIndent->Rows());
    Grid2->setCols(cols);
    for (int r = 0; r < GridIndent->Rows(); ++r) {
        for (int c = 0; c < cols && c < GridIndent->Cols(); ++c)
            Grid2->setTextMatrix(r, c, GridIndent->TextMatrix(r, c));
    }
    for (int r = GridIndent->Rows() - 1; r >= 1; --r) {
        if (!tickOf(GridIndent, r).isEmpty())
            continue;
        if (Grid2->Rows() < 3) {
            emptyGrid(Grid2);
            break;
        }
        Grid2->RemoveItem(r);
    }
    Grid2->setRedraw(true);
}

void FrmProductPO::PrintIndent()
{
    CopyGrid();
    if (Grid2->Cols() < 5 || Grid2->Rows() < 2)
        return;
    try {
        {
            WaitCursor wait;
            ModBase::SetStatus(QStringLiteral("正在准备打印输出"), true);
            handOffReport({Grid2->snapshot(), ModBase::PrintTitle, ReportKind::RegIndent, ModBase::PrintTotal});
        }
        reports::ShowPreview(this);
    } catch (...) {
        // The status bar and the grid are left as after a print.
        GridIndent->setRedraw(true);
        ModBase::SetStatus(QString());
        ModBase::ShowErr();
        return;
    }
    GridIndent->setRedraw(true);
    ModBase::SetStatus(QString());
}
