/*
 * The receipt entry window records one reagent line at a time against a document number and shows
 * that document's saved lines. Its state is shared through ModBase: InDH holds the current
 * document number, CurSJID the reagent, and PickGYSID the supplier, while PickGYS, PickLocation
 * and PickMode carry choices to and from picker windows. load() fills defaults, takes the current
 * document number and the latest supplier, then calls ShowLastIn, which refills GridIn, GridP and
 * the count line from InDH. Saving first passes checkLine's refusals, then hands a ReceiptLine to
 * saveReceiptLine and shows the document again.
 */
#include "FrmProductIn.h"

#include "ReceiptChecks.h"
#include "ReceiptLine.h"
#include "ReceiptLookUps.h"
#include "dao/Collation.h"
#include "dao/Database.h"
#include "platform/Convert.h"
#include "platform/Dialogs.h"
#include "reports/FrmPrint.h"
#include "shell/ChildFrame.h"
#include "shell/DocumentLayout.h"
#include "shell/FrmMain.h"
#include "shell/FrmPopMenu.h"
#include "shell/LookUp.h"
#include "shell/ModBase.h"
#include "shell/ModData.h"
#include "shell/ModDataGrid.h"
#include "shell/ReportHandOff.h"
#include "shell/WindowRegistry.h"
#include "stock/DocumentNumber.h"
#include "stock/LineChecks.h"
#include "stock/MovementLines.h"
#include "stock/ReceiptReversal.h"
#include "widgets/DatePicker.h"
#include "widgets/EntryFilter.h"
#include "shell/Refusal.h"
#include "widgets/FieldLeave.h"
#include "widgets/FlexGrid.h"
#include "widgets/NamedButton.h"
#include "widgets/RefilledField.h"
#include "widgets/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <stdexcept>

using platform::Answer;
using platform::Buttons;
using platform::Icon;
namespace convert = platform::convert;

namespace {

// The rights that open the catalogue, the storage places and the suppliers.
constexpr int kCatalogueRight = 17;
constexpr int kPlacesRight = 20;
constexpr int kSuppliersRight = 22;

// Widths of the receipt line columns; a width of 0 hides columns 0, 1 and 13.
const QList<int> kLineWidths = {0, 0, 1300, 2550, 1300, 1300, 1300, 1000, 700, 600,
                                800, 1300, 1000, 0, 1000, 800, 1000, 1000, 1300, 1200};

// An editable combo that never adds typed text to its own list; the index goes into the object
// name, as in "CmbField_3".
QComboBox *field(int index, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setEditable(true);
    c->setObjectName(QStringLiteral("CmbField_%1").arg(index));
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumWidth(220);
    return c;
}

// The red star placed beside each required field.
QLabel *marker(QWidget *parent)
{
    auto *l = new QLabel(QStringLiteral("*"), parent);
    l->setStyleSheet(QStringLiteral("color: red;"));
    return l;
}

// The number field's text as a document number: a whole number, or a failure the save
// reports in the common error box.
qint64 documentNumberOf(const QString &text)
{
    // Text is accepted only as a whole number from 1 to 9e15: "12.5" and "0" throw. 9e15 lies
    // below 2^53, so every accepted value converts to qint64 exactly.
    const std::optional<double> n = convert::parseNumber(text);
    if (!n || *n != std::floor(*n) || *n < 1 || *n > 9.0e15)
        throw std::runtime_error(QStringLiteral("入库单号“%1”不是数字。").arg(text).toStdString());
    return static_cast<qint64>(*n);
}

// A register opened modally as a picker; it leaves its choice in its pick slot.
void showPicker(const QString &name)
{
    // The window is deleted when this returns; a window that is not a QDialog is created and
    // deleted without being shown.
    std::unique_ptr<QWidget> window(shell::createWindow(name, nullptr));
    if (auto *dialog = qobject_cast<QDialog *>(window.get()))
        platform::execModal(dialog);
}

} // namespace

FrmProductIn::FrmProductIn(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmProductIn"));
    setWindowTitle(QStringLiteral("试剂入库"));
    build();
    buildLookUps();
    m_entry = new EntryFilter(this);
    m_entry->addCompanion(CmbField[5], TxtDW);
    // Runs last because it fills the fields and grids that build() and buildLookUps() create.
    load();
}

FrmProductIn::~FrmProductIn() = default;

void FrmProductIn::build()
{
    Frame1 = documentlayout::entryFrame(QStringLiteral("入库"), this);
    auto *grid = new QGridLayout(Frame1);

    for (int i = 0; i < 2; ++i) {
        DTPrq[i] = new DatePicker(Frame1);
        DTPrq[i]->setObjectName(QStringLiteral("DTPrq_%1").arg(i));
    }
    // Field indices: 0 document number, 1 supplier, 2 invoice, 3 reagent, 4 batch, 5 quantity, 6
    // unit price, 7 storage place.
    for (int i = 0; i < 8; ++i)
        CmbField[i] = field(i, Frame1);
    CmdNewDH = namedButton("CmdNewDH", QStringLiteral("新单号(&N)"), Frame1);
    for (int i = 0; i < 3; ++i) {
        CmdAdd[i] = new QPushButton(QStringLiteral("..."), Frame1);
        CmdAdd[i]->setObjectName(QStringLiteral("CmdAdd_%1").arg(i));
        CmdAdd[i]->setFixedWidth(32);
    }
    CmdAdd[0]->setToolTip(QStringLiteral("添加、删除、修改试剂条目"));
    CmdAdd[1]->setToolTip(QStringLiteral("添加、删除、修改供应商"));
    CmdAdd[2]->setToolTip(QStringLiteral("选择、添加、修改存放地点"));
    CmdSave = documentlayout::saveButton(QStringLiteral("入库(&S)"), Frame1);

    // The unit sits inside the right end of the quantity field.
    TxtDW = documentlayout::addUnitBox(CmbField[5]);

    struct Line {
        const char *label;
        QWidget *control;
        bool required;
        QWidget *extra;
    };
    // Each row is a label, its control, a star in column 2 when required and an optional button in
    // column 3; only the storage place is optional.
    const Line lines[] = {
        {"入库日期:", DTPrq[0], true, nullptr},      {"入库单号:", CmbField[0], true, CmdNewDH},
        {"供 应 商:", CmbField[1], true, CmdAdd[1]}, {"发 票 号:", CmbField[2], true, nullptr},
        {"试剂名称:", CmbField[3], true, CmdAdd[0]}, {"批    号:", CmbField[4], true, nullptr},
        {"有 效 期:", DTPrq[1], true, nullptr},      {"数    量:", CmbField[5], true, nullptr},
        {"单    价:", CmbField[6], true, nullptr},   {"存放地点:", CmbField[7], false, CmdAdd[2]},
    };
    int row = 0;
    for (const Line &l : lines) {
        grid->addWidget(new QLabel(QString::fromUtf8(l.label), Frame1), row, 0);
        grid->addWidget(l.control, row, 1);
        if (l.required)
            grid->addWidget(marker(Frame1), row, 2);
        if (l.extra)
            grid->addWidget(l.extra, row, 3);
        ++row;
    }
    grid->addWidget(CmdSave, row, 1);

    // Tab moves down the form rows in order and ends on the save button.
    documentlayout::chainTabs({DTPrq[0], CmbField[0], CmbField[1], CmbField[2], CmbField[3], CmbField[4], DTPrq[1],
                               CmbField[5], CmbField[6], CmbField[7], CmdSave});
    documentlayout::clickFocusOnly({CmdNewDH, CmdAdd[0], CmdAdd[1], CmdAdd[2]});

    CmbCYGYS = namedButton("CmbCYGYS", QStringLiteral("常用供应商(&G)"), this);
    CmdQBGYS = namedButton("CmdQBGYS", QStringLiteral("全部供应商(&H)"), this);
    CmbGZBSJ = namedButton("CmbGZBSJ", QStringLiteral("各组别试剂(&I)"), this);
    CmdQBSJ = namedButton("CmdQBSJ", QStringLiteral("全部试剂(&J)"), this);
    GridTip = new FlexGrid(this);
    GridTip->setObjectName(QStringLiteral("GridTip"));
    auto *right = new QVBoxLayout;
    right->addLayout(documentlayout::shortcutRow({CmbCYGYS, CmdQBGYS, CmbGZBSJ, CmdQBSJ}));
    right->addWidget(GridTip, 1);

    LabTip = documentlayout::documentTip(this);
    CmdChData = namedButton("CmdChData", QStringLiteral("撤消入库(&C)"), this);
    CmdPrint = namedButton("CmdPrint", QStringLiteral("打印入库(&P)"), this);
    CmdHelp = documentlayout::helpButton(this);

    GridIn = documentlayout::linesGrid("GridIn", this);
    GridP = documentlayout::printGrid(this);

    documentlayout::stackWindow(this, Frame1, right, documentlayout::lowerBar(LabTip, {CmdChData, CmdPrint, CmdHelp}),
                                GridIn, 0, 1);

    connect(CmdSave, &QPushButton::clicked, this, [this] { CmdSave_Click(); });
    connect(CmdNewDH, &QPushButton::clicked, this, [this] { CmdNewDH_Click(); });
    connect(CmbCYGYS, &QPushButton::clicked, this, [this] { CmbCYGYS_Click(); });
    connect(CmdQBGYS, &QPushButton::clicked, this, [this] { CmdQBGYS_Click(); });
    connect(CmbGZBSJ, &QPushButton::clicked, this, [this] { CmbGZBSJ_Click(); });
    connect(CmdQBSJ, &QPushButton::clicked, this, [this] { CmdQBSJ_Click(); });
    for (int i = 0; i < 3; ++i)
        connect(CmdAdd[i], &QPushButton::clicked, this, [this, i] { CmdAdd_Click(i); });
    connect(CmdHelp, &QPushButton::clicked, this, [this] { CmdHelp_Click(); });
    connect(CmdPrint, &QPushButton::clicked, this, [this] {
        // The inner block ends the wait cursor before the preview opens. With fewer than two grid
        // rows PrintHandOff returns false and nothing is printed. Any throw clears the status and
        // shows the common error box.
        try {
            {
                const WaitCursor wait;
                if (!PrintHandOff())
                    return;
                ModBase::SetStatus(QStringLiteral("正在准备打印输出"), true);
            }
            reports::ShowPreview(this);
        } catch (...) {
            ModBase::SetStatus(QString());
            ModBase::ShowErr();
            return;
        }
        ModBase::SetStatus(QString());
    });
    connect(CmdChData, &QPushButton::clicked, this, [this] { CmdChData_Click(); });
    // Reversal is enabled only when GridIn holds a data row below its header, chosen by click or
    // by key.
    const auto chosen = [this] {
        if (GridIn->Rows() >= 2)
            CmdChData->setEnabled(true);
    };
    connect(GridIn, &FlexGrid::Click, this, chosen);
    connect(GridIn, &FlexGrid::KeySel, this, chosen);
    // Lets eventFilter notice when the entry date loses focus to another control.
    DTPrq[0]->installEventFilter(this);

    // As Tab would enter them: what is typed next replaces the date part or the reagent.
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this, this, [this] { focusRefilled(DTPrq[0]); });
    auto *f6 = new QShortcut(QKeySequence(Qt::Key_F6), this, this, [this] { focusRefilled(CmbField[3]); });
    // Each shortcut fires only while focus is inside this window, so several open windows do not
    // take each other's F5 or F6.
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    f6->setContext(Qt::WidgetWithChildrenShortcut);
}

void FrmProductIn::buildLookUps()
{
    m_lookUp = new LookUp(GridTip);

    LookUpKind supplier = receipts::supplierKind();
    // A supplier taken from the list sets PickGYSID from the row's column 0; a newly added one
    // sets it from its key.
    supplier.taken = [](const QStringList &row) { ModBase::PickGYSID = row.value(0).toInt(); };
    supplier.added = [](qint64 key) { ModBase::PickGYSID = static_cast<qint32>(key); };
    supplier.nextAfterPress = CmbField[2];
    m_lookUp->addField(CmbField[1], std::move(supplier));

    LookUpKind product = receipts::productKind();
    // Taking a reagent fills its unit and last price; starting a new reagent search clears both.
    product.taken = [this](const QStringList &row) { takeProduct(row); };
    product.searched = [this] { clearPrice(); };
    product.nextAfterPress = CmbField[4];
    m_lookUp->addField(CmbField[3], std::move(product));

    m_lookUp->addField(CmbField[7], receipts::locationKind());
}

void FrmProductIn::takeProduct(const QStringList &row)
{
    // Column 5 of the row is the unit and column 0 the reagent's key.
    TxtDW->setText(row.value(5));
    ModBase::CurSJID = row.value(0).toInt();
    // Cleared first, so the field stays empty when no database is open.
    CmbField[6]->setEditText(QString());
    ModData::OpenDB();
    if (dao::Database *db = ModBase::DB())
        CmbField[6]->setEditText(receipts::lastReceiptPrice(*db, ModBase::CurSJID));
}

void FrmProductIn::clearPrice()
{
    CmbField[6]->setEditText(QString());
    TxtDW->clear();
}

void FrmProductIn::load()
{
    try {
        loadGroupMenu();
        // The invoice field starts as the system date written as eight digits, year, month and
        // day.
        CmbField[2]->setEditText(ModBase::SysDate.toString(QStringLiteral("yyyyMMdd")));
        DTPrq[0]->setDate(ModBase::SysDate);
        // Expiry defaults to 180 days after the system date.
        DTPrq[1]->setDate(ModBase::SysDate.addDays(180));
        // false keeps the current document number; only CmdNewDH asks for a new one. ShowLastIn
        // reads InDH, so this call must run before it.
        GetDH(false);
        GetPreGYS();
        ShowLastIn();
        // The places button is not set here; its right is checked when it is clicked.
        CmdAdd[0]->setEnabled(FrmMain::commandEnabled(kCatalogueRight));
        CmdAdd[1]->setEnabled(FrmMain::commandEnabled(kSuppliersRight));
        CmdChData->setEnabled(false);
    } catch (...) {
        ModBase::ShowErr();
    }
}

void FrmProductIn::loadGroupMenu()
{
    ModData::OpenDB();
    dao::Database *db = ModBase::DB();
    if (!db)
        return;
    const dao::Result groups = db->select(receipts::GroupsSql);
    FrmPopMenu &pop = FrmPopMenu::instance();
    // Group i goes into item i of the receipt group menu, which closeEvent unloads again.
    for (int i = 0; i < groups.size(); ++i)
        pop.loadItem(pop.mnuRKZB, i, groups[i].text(0));
}

void FrmProductIn::GetDH(bool NewDH)
{
    ModData::OpenDB();
    dao::Database *db = ModBase::DB();
    if (!db)
        return;
    // InDH is kept as a double and shown as a whole number.
    ModBase::InDH = static_cast<double>(stock::documentNumber(*db, stock::Receipt, ModBase::SysDate, NewDH));
    CmbField[0]->setEditText(QString::number(static_cast<qint64>(ModBase::InDH)));
}

void FrmProductIn::GetPreGYS()
{
    ModData::OpenDB();
    dao::Database *db = ModBase::DB();
    if (!db)
        return;
    // With no earlier supplier, the fields and PickGYSID keep their values.
    if (const auto latest = receipts::latestSupplier(*db)) {
        ModBase::PickGYSID = latest->supplierId;
        CmbField[1]->setEditText(latest->supplier);
        CmbField[7]->setEditText(latest->place);
    }
}

void FrmProductIn::ShowLastIn()
{
    try {
        ModData::OpenDB();
        dao::Database *db = ModBase::DB();
        if (!db)
            return;
        // The lines of document InDH, newest registration first.
        const QString tail = QStringLiteral(" AND shijibiandongdengji.单号=? ORDER BY shijibiandongdengji.登记ID DESC");
        const QVariantList number{static_cast<qint64>(ModBase::InDH)};

        GridIn->setRedraw(false);
        GridIn->Fill(stock::movementLines(*db, stock::documentLines(stock::Receipt), tail, number));
        GridIn->setColWidths(kLineWidths);
        GridIn->setRedraw(true);
        CmdChData->setEnabled(false);
        // Both grids and the count show the document before its total is figured, so that
        // a total past the money range leaves no other document to print or count.
        GridP->Fill(stock::movementLines(*db, stock::reportLines(stock::Receipt), tail, number));
        const int n = GridIn->Rows() - 1;
        // If columnTotal throws, this count stays on show with the amount given as overflow.
        LabTip->setText(QStringLiteral("共 %1 条记录，金额：溢出").arg(n));
        const convert::Currency total = stock::columnTotal(*GridIn, stock::DocumentAmountColumn);
        LabTip->setText(QStringLiteral("共 %1 条记录，金额：%2").arg(n).arg(convert::standard(total.toDouble())));
    } catch (...) {
        ModBase::SetStatus(QString());
        ModBase::ShowErr();
    }
}

void FrmProductIn::TipGet()
{
    m_lookUp->TipGet();
}

void FrmProductIn::PickReagent(qint32 reagentId, const QString &name, const QString &unit)
{
    ModBase::CurSJID = reagentId;
    CmbField[3]->setEditText(name);
    TxtDW->setText(unit);
    // The list goes first, so that leaving the reagent field takes nothing over the pick.
    ModData::ResetGrid(GridTip);
    ChildFrame::activateFrameOf(this);
    focusRefilled(CmbField[4]);
}

bool FrmProductIn::PrintHandOff()
{
    // One row or less is only the header, so there is nothing to hand off.
    if (GridP->Rows() < 2 || GridP->Cols() < 2)
        return false;
    // The total of the lines shown: one past the money range throws Overflow here.
    handOffReport({firstColumns(GridP->snapshot(), stock::ReportPrintedColumns),
                   QStringLiteral("单号“%1”试剂入库报表").arg(static_cast<qint64>(ModBase::InDH)), ReportKind::RegIn,
                   stock::columnTotal(*GridIn, stock::DocumentAmountColumn)});
    return true;
}

void FrmProductIn::CmdSave_Click()
{
    if (checkLine())
        saveLine();
}

bool FrmProductIn::checkLine()
{
    using receipts::ReceiptEntry;
    ReceiptEntry entry;
    // The check reads the raw text of the first FieldCount combos, in index order.
    for (int i = 0; i < ReceiptEntry::FieldCount; ++i)
        entry.text[i] = CmbField[i]->currentText();
    // The refused field decides which full list opens: suppliers for the supplier field, reagents
    // for any other.
    const auto listChoices = [this](int field) {
        if (field == ReceiptEntry::Supplier)
            CmdQBGYS_Click();
        else
            CmdQBSJ_Click();
    };
    if (!passChecks([&entry](int from) { return receipts::firstReceiptRefusal(entry, from); },
                    QList<QComboBox *>(CmbField.begin(), CmbField.end()), this, listChoices))
        return false;
    // Once the checks pass, quantity and price are written back in the standard number form.
    CmbField[ReceiptEntry::Quantity]->setEditText(stock::standardText(entry.text[ReceiptEntry::Quantity]));
    CmbField[ReceiptEntry::Price]->setEditText(stock::standardText(entry.text[ReceiptEntry::Price]));
    return true;
}

void FrmProductIn::saveLine()
{
    // The exception is held so that the wait cursor and status line are cleared before the error
    // box appears; rethrowing inside a try makes it the current exception for ShowErr.
    std::exception_ptr failure;
    {
        WaitCursor wait;
        ModBase::SetStatus(QStringLiteral("系统正在进行数据登入工作"), true);
        try {
            const qint64 number = documentNumberOf(CmbField[0]->currentText().trimmed());
            ModBase::InDH = static_cast<double>(number);
            ModData::OpenDB();
            dao::Database *db = ModBase::DB();
            if (!db)
                throw std::runtime_error("数据库没有打开。");
            receipts::ReceiptLine line;
            line.number = number;
            line.invoice = CmbField[2]->currentText().trimmed();
            line.date = DTPrq[0]->date();
            line.reagentId = ModBase::CurSJID;
            line.batch = CmbField[4]->currentText().trimmed();
            line.expiry = DTPrq[1]->date();
            // An unparsable number becomes 0; checkLine has already refused such text.
            line.quantity = convert::parseNumber(CmbField[5]->currentText().trimmed()).value_or(0);
            line.price = convert::parseNumber(CmbField[6]->currentText().trimmed()).value_or(0);
            line.supplierId = ModBase::PickGYSID;
            line.userId = ModBase::UserID;
            line.place = CmbField[7]->currentText().trimmed();
            receipts::saveReceiptLine(*db, line);
        } catch (...) {
            failure = std::current_exception();
        }
        // Only reagent, quantity, price and unit are cleared; supplier, invoice, batch, dates and
        // place carry over to the next line of the document.
        if (!failure) {
            TxtDW->clear();
            CmbField[3]->setEditText(QString());
            CmbField[5]->setEditText(QString());
            CmbField[6]->setEditText(QString());
            ShowLastIn();
            CmbField[3]->setFocus();
        }
    }
    ModBase::SetStatus(QString());
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (...) {
            ModBase::ShowErr();
        }
    }
}

void FrmProductIn::CmdNewDH_Click()
{
    try {
        // On failure the grid keeps showing the previous document.
        GetDH(true);
    } catch (...) {
        ModBase::ShowErr();
        return;
    }
    ShowLastIn();
    CmbField[0]->setFocus();
}

void FrmProductIn::CmbCYGYS_Click()
{
    try {
        CmbField[1]->setEditText(QString());
        // Suppliers of the last 180 days; the first one listed is taken into the field.
        m_lookUp->listAndTakeFirst(QStringLiteral("Supplier"), receipts::RecentSuppliersSql,
                                   {ModBase::SysDate.addDays(-180)});
        focusRefilled(CmbField[1]);
    } catch (...) {
        ModBase::ShowErr();
    }
}

void FrmProductIn::CmdQBGYS_Click()
{
    try {
        CmbField[1]->setEditText(QString());
        m_lookUp->listAndTakeFirst(QStringLiteral("Supplier"), receipts::SuppliersByNameSql);
        focusRefilled(CmbField[1]);
    } catch (...) {
        ModBase::ShowErr();
    }
}

void FrmProductIn::CmbGZBSJ_Click()
{
    try {
        // The menu leaves its choice in ModBase::SQL, so clearing it first makes a dismissed menu
        // read as empty and list nothing.
        ModBase::SQL.clear();
        FrmPopMenu::popUp(FrmPopMenu::instance().mnuRK);
        const QString group = ModBase::SQL;
        if (group.isEmpty())
            return;
        clearPrice();
        m_lookUp->listAndTakeFirst(QStringLiteral("Product"), receipts::GroupReagentsSql,
                                   {QStringLiteral("%") + dao::escapeLike(group)});
        focusRefilled(CmbField[3]);
    } catch (...) {
        ModBase::ShowErr();
    }
}

void FrmProductIn::CmdQBSJ_Click()
{
    try {
        clearPrice();
        m_lookUp->listAndTakeFirst(QStringLiteral("Product"), receipts::ReagentsByNameSql);
        focusRefilled(CmbField[3]);
    } catch (...) {
        ModBase::ShowErr();
    }
}

void FrmProductIn::CmdAdd_Click(int index)
{
    // PickMode is reset after the modal pickers of cases 1 and 2; case 0 leaves it set.
    ModBase::PickMode = true;
    switch (index) {
    case 0:
        CmbField[3]->setEditText(QString());
        clearPrice();
        if (FrmMain *main = FrmMain::instance())
            main->DoIt(19);
        break;
    case 1:
        // Cleared first, so without the right or without a choice the supplier field ends up
        // empty.
        ModBase::PickGYS.clear();
        if (FrmMain::commandEnabled(kSuppliersRight))
            showPicker(QStringLiteral("FrmSetSupplier"));
        CmbField[1]->setEditText(ModBase::PickGYS);
        focusRefilled(CmbField[2]);
        ModBase::PickMode = false;
        break;
    case 2:
        // Seeded with the current text, so closing the picker without a choice keeps the place.
        ModBase::PickLocation = CmbField[7]->currentText();
        if (FrmMain::commandEnabled(kPlacesRight))
            showPicker(QStringLiteral("FrmSetLocation"));
        CmbField[7]->setEditText(ModBase::PickLocation);
        CmdSave->setFocus();
        ModBase::PickMode = false;
        break;
    }
}

void FrmProductIn::CmdChData_Click()
{
    // Each reversed line's reagent passes through the slot the line being typed is saved
    // with: that line keeps the reagent its field shows.
    const qint32 lineReagent = ModBase::CurSJID;
    const bool reversed = stock::reverseSelectedRows(*GridIn, stock::Receipt, stock::receiptRowReversal(*GridIn),
                                                     stock::ReversedRows::Keep, this);
    // Restored whether or not the reversal went through.
    ModBase::CurSJID = lineReagent;
    if (!reversed)
        return;
    ShowLastIn();
    // Disabled here as well, since ShowLastIn skips its own disabling when it fails before
    // reaching that step.
    CmdChData->setEnabled(false);
}

void FrmProductIn::CmdHelp_Click()
{
    FrmPopMenu::helpButton(this, QStringLiteral("::/4.htm#41"), QStringLiteral("/Demo/21.htm"));
}

void FrmProductIn::DTPrq0_Leave(const QEvent *leave)
{
    askYearOnLeave(DTPrq[0], leave);
}

bool FrmProductIn::eventFilter(QObject *watched, QEvent *event)
{
    // Only a focus move to another control counts as leaving; the event still goes on to the base
    // filter.
    if (watched == DTPrq[0] && leftForAnotherControl(DTPrq[0], event))
        DTPrq0_Leave(event);
    return QWidget::eventFilter(watched, event);
}

void FrmProductIn::closeEvent(QCloseEvent *event)
{
    // Removes the group menu items that loadGroupMenu loaded.
    FrmPopMenu::instance().unloadItems();
    event->accept();
}
