/*
 * A reagent register window: an entry frame for one reagent, a search frame, a list grid, a tip
 * grid that the lookups fill, and a hidden grid filled only for export. A click on a list row
 * loads that reagent into the fields and switches to edit mode on EditID; 新增, a save and a delete
 * return to add mode. Checks, saves, deletes and limits go through registers:: functions, after
 * which the list is read again or the edited row patched. ModBase slots carry picks between this
 * window, the group, unit and manufacturer registers and an open receipt window.
 */
#include "FrmSetProduct.h"

#include "FrmSetCategory.h"
#include "FrmSetGDX.h"
#include "FrmSetGDXLimits.h"
#include "FrmSetManufacturer.h"
#include "FrmSetProductLookUps.h"
#include "FrmSetUnit.h"

#include "dao/Database.h"
#include "platform/Dialogs.h"
#include "reports/ExportGrid.h"
#include "widgets/WaitCursor.h"
#include "shell/FrmMain.h"
#include "shell/FrmPopMenu.h"
#include "shell/LookUp.h"
#include "shell/ModBase.h"
#include "shell/ModData.h"
#include "shell/ModDataGrid.h"
#include "shell/ModINI.h"
#include "shell/ReagentPickTarget.h"
#include "widgets/DropDownCombo.h"
#include "widgets/EntryFilter.h"
#include "widgets/FieldLeave.h"
#include "widgets/FlexGrid.h"
#include "widgets/RefilledField.h"
#include "widgets/Twips.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>

#include <functional>

using registers::CatalogueFilter;
using registers::ProductEntry;

namespace {

const QString kAddCaption = QStringLiteral("试剂基本信息设置（添加模式）");
const QString kEditCaption = QStringLiteral("试剂基本信息设置（修改模式）");

// The list's columns, as the list query gives them.
enum Column {
    // The order must match the columns of registers::listSql; the zero widths below hide ColId and
    // ColMakerId while the handlers still read their text.
    ColId, ColPinyin, ColName, ColSpec, ColUnit, ColGroup, ColMakerId, ColMaker, ColApproval, ColStopped,
    ColBarcode, ColLow, ColHigh
};
// The rights that open the group, unit and manufacturer registers.
constexpr int kGroupsRight = 18;
constexpr int kUnitsRight = 19;
constexpr int kMakersRight = 21;

// One width in twips per column of Column, in its order.
const QList<int> kColumnWidths = {0, 1400, 3300, 2000, 600, 1000, 0, 1500, 1500, 600, 1700, 1000, 1000};

// A combo box whose list is filled when it first drops down.
DropDownCombo *dropDown(QWidget *parent, QObject *context, std::function<void()> beforePopup)
{
    auto *combo = new DropDownCombo(parent);
    // With the window as context, the connection ends with the window.
    QObject::connect(combo, &DropDownCombo::DropDown, context, std::move(beforePopup));
    return combo;
}

// Fills the list once, keeping what the user has typed and running no change handling.
void fillOnce(QComboBox *combo, const QString &sql, bool addBlank)
{
    // A list that already holds entries is not queried again; one that came back empty is queried
    // at the next drop-down.
    if (combo->count() > 0)
        return;
    const QString typed = combo->currentText();
    // No editTextChanged reaches the search or field handlers while the list is filled and the
    // typed text put back.
    const QSignalBlocker blocker(combo);
    ModData::FillCombo(combo, sql, addBlank);
    combo->setEditText(typed);
}

// A register as a modal picker, shown only to a user who may open it.
template <typename Register>
void showPicker(QWidget *owner, int right)
{
    // Without the right nothing opens, and the caller finds its ModBase slot as it left it.
    if (!FrmMain::commandEnabled(right))
        return;
    Register picker(owner);
    platform::execModal(&picker);
}

// What a failed list query leaves behind: the status idle, then the common error box.
void listFailed()
{
    ModBase::SetStatus(QString());
    ModBase::ShowErr();
}

} // namespace

FrmSetProduct::FrmSetProduct(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmSetProduct"));
    setWindowTitle(QStringLiteral("试剂基本信息设置"));
    resize(sizeHint());

    buildEntryFrame();
    buildSearchFrame();

    GridTip = new FlexGrid(this);
    GridTip->setObjectName(QStringLiteral("GridTip"));
    GridTip->setGeometry(twips::rect(8280, 150, 3435, 4335));
    ModData::ResetGrid(GridTip);
    // Each lookup kind is built with the field after it in tab order: unit with group, group with
    // manufacturer, manufacturer with approval number.
    m_lookUp = new LookUp(GridTip);
    m_lookUp->addField(CmbField[ProductEntry::Unit], registers::unitKind(CmbField[ProductEntry::Group]));
    m_lookUp->addField(CmbField[ProductEntry::Group], registers::categoryKind(CmbField[ProductEntry::Maker]));
    m_lookUp->addField(CmbField[ProductEntry::Maker], registers::manufacturerKind(CmbField[ProductEntry::Approval]));

    GridShow = new FlexGrid(this);
    GridShow->setObjectName(QStringLiteral("GridShow"));
    GridShow->setGeometry(twips::rect(180, 4500, 11535, 4320));
    connect(GridShow, &FlexGrid::Click, this, [this](int row, int) { GridShow_Click(row); });
    connect(GridShow, &FlexGrid::DblClick, this, [this](int row, int) { GridShow_DblClick(row); });

    // Filled only by the export, from the last filter in OutSQL.
    GridOut = new FlexGrid(this);
    GridOut->setObjectName(QStringLiteral("GridOut"));
    GridOut->setVisible(false);

    // Single shot, started by the first showEvent, so the first list query runs after the window
    // is on screen.
    TLoad = new QTimer(this);
    TLoad->setObjectName(QStringLiteral("TLoad"));
    TLoad->setInterval(1);
    TLoad->setSingleShot(true);
    connect(TLoad, &QTimer::timeout, this, [this] { TLoad_Timer(); });

    // Re-enables the list 800 ms after a picker register closes; CmdAdd_Click disables it.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(800);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { GridShow->setEnabled(true); });

    // Delete and copy need a list row to be clicked first; the window starts in add mode.
    CmdSet[2]->setEnabled(false);
    CmdSet[4]->setEnabled(false);
    FamSet->setTitle(kAddCaption);

    new EntryFilter(this);
}

QSize FrmSetProduct::sizeHint() const
{
    return {twips::pixels(12000), twips::pixels(9300)};
}

void FrmSetProduct::buildEntryFrame()
{
    FamSet = new QGroupBox(this);
    FamSet->setObjectName(QStringLiteral("FamSet"));
    FamSet->setGeometry(twips::rect(180, 30, 8085, 3195));

    struct Place {
        const char16_t *label;
        int x, y;
        bool required;
    };
    // CmbField(0) to (5) down the left column, (6) to (9) down the right one.
    const Place places[ProductEntry::FieldCount] = {
        {u"试剂名称:", 0, 360, true},  {u"拼 音 码:", 0, 720, true},  {u"条 形 码:", 0, 1080, false},
        {u"规    格:", 0, 1440, true}, {u"单    位:", 0, 1800, true}, {u"组    别:", 0, 2160, true},
        {u"厂    商:", 1, 360, true},  {u"批准文号:", 1, 720, false}, {u"库存低限:", 1, 1080, false},
        {u"库存高限:", 1, 1440, false},
    };
    // Index 0 of these arrays is the left column, 1 the right one, as chosen by each Place's x.
    const int labelX[] = {240, 4140};
    const int fieldX[] = {1350, 5220};
    // The left fields leave room for their pickers and markers before the right labels.
    const int fieldWidth[] = {1900, 2100};
    std::array<bool, ProductEntry::FieldCount> required{};
    for (int i = 0; i < ProductEntry::FieldCount; ++i) {
        const Place &p = places[i];
        auto *label = new QLabel(QString::fromUtf16(p.label), FamSet);
        label->setGeometry(twips::rect(labelX[p.x], p.y + 45, 1100, 300));
        // Only the approval number box fills its list, on its first drop-down, with the distinct
        // numbers of reagents that are not stopped and no blank entry.
        if (i == ProductEntry::Approval)
            CmbField[i] = dropDown(FamSet, this, [this] {
                fillOnce(CmbField[ProductEntry::Approval],
                         QStringLiteral("SELECT DISTINCT 批准文号 FROM shijijibenxinxi WHERE 停用 = 0 "
                                        "ORDER BY 批准文号 COLLATE ZH"),
                         false);
            });
        else
            CmbField[i] = new QComboBox(FamSet);
        CmbField[i]->setObjectName(QStringLiteral("CmbField_%1").arg(i));
        CmbField[i]->setEditable(true);
        CmbField[i]->setGeometry(twips::rect(fieldX[p.x], p.y, fieldWidth[p.x], 330));
        // The filter clears the tip grid whenever one of these fields takes focus.
        CmbField[i]->installEventFilter(this);
        // Any edit disables delete and copy until a row is clicked again.
        connect(CmbField[i], &QComboBox::editTextChanged, this, [this, i] { CmbField_Change(i); });
        required[static_cast<std::size_t>(i)] = p.required;
    }

    auto *stoppedLabel = new QLabel(QStringLiteral("停    用:"), FamSet);
    stoppedLabel->setGeometry(twips::rect(labelX[1], 1800 + 45, 1100, 300));
    CheTY = new QCheckBox(FamSet);
    CheTY->setObjectName(QStringLiteral("CheTY"));
    CheTY->setGeometry(twips::rect(fieldX[1], 1800, 600, 330));
    CheTY->installEventFilter(this);

    // The "..." pickers: group, manufacturer, unit.
    const std::pair<int, ProductEntry::Field> pickers[] = {
        {0, ProductEntry::Group}, {1, ProductEntry::Maker}, {2, ProductEntry::Unit}};
    for (const auto &[i, field] : pickers) {
        CmdAdd[i] = new QPushButton(QStringLiteral("..."), FamSet);
        CmdAdd[i]->setObjectName(QStringLiteral("CmdAdd_%1").arg(i));
        const QRect at = CmbField[field]->geometry();
        // Each picker sits 3 pixels to the right of its field, 22 pixels wide and as high as the
        // field; having no focus, it is left out of the tab order.
        CmdAdd[i]->setGeometry(at.right() + 3, at.top(), 22, at.height());
        CmdAdd[i]->setFocusPolicy(Qt::NoFocus);
        // The index is copied by an init-capture, because a structured binding cannot be captured
        // directly before C++20.
        connect(CmdAdd[i], &QPushButton::clicked, this, [this, i = i] { CmdAdd_Click(i); });
    }
    // A required field's "*" right beside it, or beside its picker where it has one.
    for (int i = 0; i < ProductEntry::FieldCount; ++i) {
        if (!required[static_cast<std::size_t>(i)])
            continue;
        QRect at = CmbField[i]->geometry();
        // Group, manufacturer and unit put the star beside their picker instead.
        for (const auto &[b, field] : pickers)
            if (field == i)
                at = CmdAdd[b]->geometry();
        auto *star = new QLabel(QStringLiteral("*"), FamSet);
        star->setStyleSheet(QStringLiteral("color: red;"));
        star->setGeometry(at.right() + 3, CmbField[i]->y() + twips::pixels(45), twips::pixels(150), twips::pixels(300));
    }
    // The unit picker stays enabled; showPicker checks its right at the click.
    CmdAdd[0]->setEnabled(FrmMain::commandEnabled(kGroupsRight));
    CmdAdd[1]->setEnabled(FrmMain::commandEnabled(kMakersRight));

    const char16_t *const captions[] = {u"新增(&N)", u"保存(&S)", u"删除(&D)", u"关闭(&C)", u"复制(&C)", u"设高低限(&X)"};
    // CmdSet 0 to 5 are new, save, delete, close, copy and limits, the indices CmdSet_Click
    // dispatches on.
    for (int i = 0; i < 6; ++i) {
        CmdSet[i] = new QPushButton(QString::fromUtf16(captions[i]), FamSet);
        CmdSet[i]->setObjectName(QStringLiteral("CmdSet_%1").arg(i));
        CmdSet[i]->setGeometry(twips::rect(240 + 1290 * i, 2640, 1200, 405));
        connect(CmdSet[i], &QPushButton::clicked, this, [this, i] { CmdSet_Click(i); });
    }
    markClosing(CmdSet[3]);

    for (int i = 0; i + 1 < ProductEntry::FieldCount; ++i)
        setTabOrder(CmbField[i], CmbField[i + 1]);
    setTabOrder(CmbField[ProductEntry::High], CheTY);
    // After the last field comes 保存, as in the register windows: 新增 there would empty
    // the reagent just typed.
    QWidget *previous = CheTY;
    for (const int i : {1, 0, 2, 3, 4, 5}) {
        setTabOrder(previous, CmdSet[i]);
        previous = CmdSet[i];
    }
}

void FrmSetProduct::buildSearchFrame()
{
    Frame1 = new QGroupBox(QStringLiteral("检索试剂基本信息"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twips::rect(180, 3240, 8085, 1245));

    auto *nameLabel = new QLabel(QStringLiteral("品    名:"), Frame1);
    nameLabel->setGeometry(twips::rect(240, 345, 1100, 300));
    // The name and group search boxes list distinct names or groups, with a blank entry first.
    CmbSJDM = dropDown(Frame1, this, [this] {
        fillOnce(CmbSJDM, QStringLiteral("SELECT DISTINCT 品名 FROM shijijibenxinxi ORDER BY 品名 COLLATE ZH"), true);
    });
    CmbSJDM->setObjectName(QStringLiteral("CmbSJDM"));
    CmbSJDM->setToolTip(QStringLiteral("输入：拼音码、条形码、中文试剂名称，检索试剂"));
    CmbSJDM->setGeometry(twips::rect(1350, 300, 3000, 330));
    // Each edit of a search box runs its search at once.
    connect(CmbSJDM, &QComboBox::editTextChanged, this, [this] { CmbSJDM_Change(); });

    auto *groupLabel = new QLabel(QStringLiteral("组    别:"), Frame1);
    groupLabel->setGeometry(twips::rect(240, 765, 1100, 300));
    CmbZB = dropDown(Frame1, this, [this] {
        fillOnce(CmbZB, QStringLiteral("SELECT DISTINCT 组别 FROM shijijibenxinxi ORDER BY 组别 COLLATE ZH"), true);
    });
    CmbZB->setObjectName(QStringLiteral("CmbZB"));
    CmbZB->setGeometry(twips::rect(1350, 720, 3000, 330));
    connect(CmbZB, &QComboBox::editTextChanged, this, [this] { CmbZB_Change(); });

    const char16_t *const options[] = {u"显示所有", u"不显示已停用试剂"};
    // Option 0 shows all reagents and option 1 hides stopped ones; the index is what ShowStop and
    // the ini file keep.
    for (int i = 0; i < 2; ++i) {
        OptShow[i] = new QRadioButton(QString::fromUtf16(options[i]), Frame1);
        OptShow[i]->setObjectName(QStringLiteral("OptShow_%1").arg(i));
        OptShow[i]->setGeometry(twips::rect(4620, 300 + 420 * i, 2000, 330));
        connect(OptShow[i], &QRadioButton::clicked, this, [this, i] { OptShow_Click(i); });
    }

    CmdPrint = new QPushButton(QStringLiteral("导出列表(&P)"), Frame1);
    CmdPrint->setObjectName(QStringLiteral("CmdPrint"));
    CmdPrint->setGeometry(twips::rect(6660, 270, 1260, 405));
    connect(CmdPrint, &QPushButton::clicked, this, [this] { CmdPrint_Click(); });
    CmdHelp = new QPushButton(QStringLiteral("？"), Frame1);
    CmdHelp->setObjectName(QStringLiteral("CmdHelp"));
    CmdHelp->setGeometry(twips::rect(6660, 720, 1260, 405));
    connect(CmdHelp, &QPushButton::clicked, this,
            [this] { FrmPopMenu::helpButton(this, QStringLiteral("::/3.htm#38"), QStringLiteral("/Demo/44.htm")); });
}

void FrmSetProduct::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The first query waits until the window is on the screen.
    if (!m_shown) {
        // Only the first show loads the list; later shows keep what the grid holds.
        m_shown = true;
        TLoad->start();
    }
}

void FrmSetProduct::TLoad_Timer()
{
    // A stored value other than 0 and 1 selects the first option.
    const int option = ModBase::ShowStop == 1 ? 1 : 0;
    // Checking the button from code fires no clicked signal, so the click handler is called here
    // to store the choice and load the list.
    OptShow[option]->setChecked(true);
    OptShow_Click(option);
    applyColumnWidths();
}

// Called after every fill of the list by showList, and once more after the first load.
void FrmSetProduct::applyColumnWidths()
{
    GridShow->setColWidths(kColumnWidths);
}

void FrmSetProduct::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int inner = width();
    // The tip grid stretches to 270 twips short of the right edge, and the list to 450 twips
    // narrower than the window and 480 twips above its bottom; both clamp at 0 for a tiny window.
    GridTip->resize(qMax(0, inner - GridTip->x() - twips::pixels(270)), GridTip->height());
    GridShow->resize(qMax(0, inner - twips::pixels(450)), qMax(0, height() - GridShow->y() - twips::pixels(480)));
}

void FrmSetProduct::closeEvent(QCloseEvent *event)
{
    // A catalogue closed without a pick leaves no register picking for it.
    ModBase::PickMode = false;
    event->accept();
}

bool FrmSetProduct::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && std::find(CmbField.begin(), CmbField.end(), watched) != CmbField.end())
        ModData::ResetGrid(GridTip);
    // Enter on the stopped box moves the focus on instead of reaching the box, and the event is
    // consumed.
    if (watched == CheTY && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FrmSetProduct::OptShow_Click(int index)
{
    ModBase::ShowStop = static_cast<qint16>(index);
    // The choice outlives the window, in ModBase::ShowStop and in the ini file under 显示已停用试剂/显示.
    ModINI::WriteINI(QStringLiteral("显示已停用试剂"), QStringLiteral("显示"), QString::number(index), ModBase::IniFile);
    // StopFilter follows option 1 and feeds every list and search query.
    StopFilter = OptShow[1]->isChecked();
    RefreshShow();
}

void FrmSetProduct::showList(const CatalogueFilter &filter)
{
    dao::Database &db = ModData::database();
    // Redraw is off during the fill; a failing fill turns it back on and rethrows, so the caller's
    // handler shows the error over a usable grid.
    GridShow->setRedraw(false);
    try {
        GridShow->Fill(db, registers::listSql(filter), filter.params);
    } catch (...) {
        GridShow->setRedraw(true);
        throw;
    }
    applyColumnWidths();
    GridShow->setRedraw(true);
}

void FrmSetProduct::OutDataShow(const CatalogueFilter &filter)
{
    // Only the export reads the hidden grid: a search costs the list's statement alone.
    OutSQL = filter;
    // The hidden grid is refilled only at the next export, from this filter.
    m_outStale = true;
}

void FrmSetProduct::CmdPrint_Click()
{
    // The export shows the last query put into OutSQL: the list or the last search.
    try {
        // A failed fill leaves the flag set, so the next export tries again.
        if (m_outStale) {
            const WaitCursor wait;
            GridOut->Fill(ModData::database(), registers::exportSql(OutSQL), OutSQL.params);
            m_outStale = false;
        }
    } catch (...) {
        ModBase::ShowErr();
        return;
    }
    ModData::ExportGrid(this, GridOut->snapshot(), QStringLiteral("试剂基本信息"), 1, true);
}

void FrmSetProduct::RefreshShow()
{
    try {
        const WaitCursor wait;
        // The whole list, without stopped reagents when StopFilter is set; it becomes the export's
        // filter too.
        const CatalogueFilter all = registers::wholeList(StopFilter);
        showList(all);
        OutDataShow(all);
        // Spec, unit, group and manufacturer keep their text.
        for (const ProductEntry::Field f : {ProductEntry::Name, ProductEntry::Pinyin, ProductEntry::Barcode,
                                            ProductEntry::Approval, ProductEntry::Low, ProductEntry::High})
            CmbField[f]->setEditText(QString());
        // A search box that held text lists its search for the empty text.
        CmbZB->setEditText(QString());
        CmbSJDM->setEditText(QString());
        // On a failed query the fields stay as they are and add mode is not set; listFailed
        // reports the error.
        setAddMode();
    } catch (...) {
        listFailed();
    }
}

void FrmSetProduct::setAddMode()
{
    // EditID keeps its value; AddMode alone decides in SaveRecord whether a save adds or updates.
    AddMode = true;
    CheTY->setChecked(false);
    CmdSet[2]->setEnabled(false);
    CmdSet[4]->setEnabled(false);
    FamSet->setTitle(kAddCaption);
}

void FrmSetProduct::CmbSJDM_Change()
{
    // The name search clears the group box, and the group search below clears the name box, so
    // only one search is shown at a time.
    search(CmbZB, registers::nameBoxSearch(CmbSJDM->currentText(), StopFilter));
}

void FrmSetProduct::CmbZB_Change()
{
    search(CmbSJDM, registers::groupBoxSearch(CmbZB->currentText(), StopFilter));
}

void FrmSetProduct::search(QComboBox *other, const CatalogueFilter &filter)
{
    try {
        // The other box's search would only be replaced by this one.
        {
            const QSignalBlocker blocker(other);
            other->setEditText(QString());
        }
        // The export follows this search even when the list fill below fails.
        OutDataShow(filter);
        showList(filter);
    } catch (...) {
        listFailed();
    }
}

void FrmSetProduct::CmbField_Change(int index)
{
    CmdSet[2]->setEnabled(false);
    CmdSet[4]->setEnabled(false);
    // Editing the name rewrites the pinyin code with the first ten characters that GetPY gives for
    // the name.
    if (index == ProductEntry::Name)
        CmbField[ProductEntry::Pinyin]->setEditText(ModData::GetPY(CmbField[ProductEntry::Name]->currentText()).left(10));
}

void FrmSetProduct::GridShow_Click(int row)
{
    // The grid's current row is read, not the row passed in; that row only guards against the
    // header row 0.
    const int r = GridShow->Row();
    if (row < 1 || GridShow->Rows() < 2 || GridShow->TextMatrix(r, ColId).isEmpty())
        return;
    // Edit mode on this reagent's 试剂ID; each field set below fires CmbField_Change, which disables
    // delete and copy, so they are enabled only after all fields are filled.
    AddMode = false;
    EditID = GridShow->TextMatrix(r, ColId).toInt();
    const auto set = [this, r](ProductEntry::Field f, int col) {
        CmbField[f]->setEditText(GridShow->TextMatrix(r, col));
        CmbField[f]->lineEdit()->setCursorPosition(0); // a long text shows its beginning
    };
    set(ProductEntry::Name, ColName);
    set(ProductEntry::Pinyin, ColPinyin); // the stored code, not the one just computed from the name
    set(ProductEntry::Barcode, ColBarcode);
    set(ProductEntry::Spec, ColSpec);
    set(ProductEntry::Unit, ColUnit);
    set(ProductEntry::Group, ColGroup);
    // Set before the manufacturer text, because saves read the manufacturer's ID from
    // ModBase::PickCSID and not from the box.
    ModBase::PickCSID = GridShow->TextMatrix(r, ColMakerId).toInt();
    set(ProductEntry::Maker, ColMaker);
    set(ProductEntry::Approval, ColApproval);
    set(ProductEntry::Low, ColLow);
    set(ProductEntry::High, ColHigh);
    // Stored as -1 for stopped and 0 otherwise, as updateEditedRow writes it.
    CheTY->setChecked(GridShow->TextMatrix(r, ColStopped).toInt() != 0);
    CmdSet[2]->setEnabled(true);
    CmdSet[4]->setEnabled(true);
    FamSet->setTitle(kEditCaption);
    CmbField[ProductEntry::Name]->setFocus();
}

void FrmSetProduct::GridShow_DblClick(int row)
{
    // Picks only while ModBase::PickMode is set and the list has data rows.
    if (!ModBase::PickMode || row < 1 || GridShow->Rows() < 2 || GridShow->Cols() < 4)
        return;
    const int r = GridShow->Row();
    const QString name = GridShow->TextMatrix(r, ColName);
    // A stopped reagent, stored as -1, cannot be received and is not passed on.
    if (GridShow->TextMatrix(r, ColStopped).toInt() == -1) {
        platform::msgBox(QStringLiteral("“") + name + QStringLiteral("”已设置停用\n\n不能入库"), platform::Buttons::Ok,
                         platform::Icon::Information, QString(), this);
        return;
    }
    // The pick goes only to a receipt window that is still open; without one there is
    // nothing left to pick for.
    const FrmMain *main = FrmMain::instance();
    auto *target = main ? dynamic_cast<ReagentPickTarget *>(main->loadedWindow(QStringLiteral("FrmProductIn"))) : nullptr;
    // Picking ends whether or not a receipt window takes the reagent.
    ModBase::PickMode = false;
    if (!target)
        return;
    // The receipt window gets the 试剂ID, name and unit, and then the catalogue closes.
    target->PickReagent(GridShow->TextMatrix(r, ColId).toInt(), name, GridShow->TextMatrix(r, ColUnit));
    close();
}

void FrmSetProduct::CmdAdd_Click(int index)
{
    // Off while the register shows, so the double-click that picks there cannot reach the list.
    GridShow->setEnabled(false);
    // Saved before PickMode is set for the register, and put back after it.
    const bool picking = ModBase::PickMode;
    ModBase::PickMode = true;
    const auto picked = [this](ProductEntry::Field field, const QString &slot) {
        CmbField[field]->setEditText(slot);
        focusRefilled(CmbField[field]);
    };
    switch (index) {
    case 0:
        // The group and unit slots start with the field's text, so a register closed without a
        // pick writes the same text back.
        ModBase::PickGroup = CmbField[ProductEntry::Group]->currentText();
        showPicker<FrmSetCategory>(this, kGroupsRight);
        // picked also puts the focus back in the field.
        picked(ProductEntry::Group, ModBase::PickGroup);
        break;
    case 1:
        // Closing the register without a choice leaves no manufacturer.
        ModBase::PickCS.clear();
        showPicker<FrmSetManufacturer>(this, kMakersRight);
        picked(ProductEntry::Maker, ModBase::PickCS);
        break;
    case 2:
        ModBase::PickUnit = CmbField[ProductEntry::Unit]->currentText();
        showPicker<FrmSetUnit>(this, kUnitsRight);
        picked(ProductEntry::Unit, ModBase::PickUnit);
        break;
    default:
        break;
    }
    // Opened as the receipt window's picker, the catalogue goes on picking for it.
    ModBase::PickMode = picking;
    // The list comes back 800 ms later, through Timer1.
    Timer1->start();
}

void FrmSetProduct::CmdSet_Click(int index)
{
    switch (index) {
    case 0:
        RefreshShow();
        // Set again so the frame is in add mode even when RefreshShow's query failed before
        // setAddMode.
        AddMode = true;
        FamSet->setTitle(kAddCaption);
        CmbField[ProductEntry::Name]->setFocus();
        break;
    case 1:
        SaveRecord();
        break;
    case 2:
        DeleteRecord();
        break;
    case 3:
        // Close and limits skip the tip grid reset below: either the window is gone, or SetLimits
        // has refreshed everything.
        close();
        return;
    case 4:
        CopyRecord();
        break;
    case 5:
        SetLimits();
        return;
    default:
        return;
    }
    ModData::ResetGrid(GridTip);
}

ProductEntry FrmSetProduct::entry() const
{
    // The texts go as typed, untrimmed; the manufacturer's ID comes from ModBase::PickCSID, which
    // a row click sets.
    ProductEntry e;
    for (int i = 0; i < ProductEntry::FieldCount; ++i)
        e.text[i] = CmbField[i]->currentText();
    e.disabled = CheTY->isChecked();
    e.makerId = ModBase::PickCSID;
    e.addMode = AddMode;
    e.editId = EditID;
    return e;
}

void FrmSetProduct::SaveRecord()
{
    try {
        dao::Database &db = ModData::database();
        const ProductEntry e = entry();
        // Nothing is written unless passChecks accepts the entry; it calls registers::firstRefusal
        // with the step to start from.
        if (!passChecks([&](int from) { return registers::firstRefusal(db, e, from); },
                        QList<QComboBox *>(CmbField.begin(), CmbField.end()), this))
            return;
        if (AddMode) {
            // An added reagent reloads the whole list, which also clears the fields and sets add
            // mode.
            registers::addProduct(db, e);
            RefreshShow();
        } else {
            registers::updateProduct(db, e);
            // An update patches its row in place without a query, and the export goes back to the
            // whole list, even when a search was shown.
            updateEditedRow();
            OutDataShow(registers::wholeList(StopFilter));
            for (const ProductEntry::Field f : {ProductEntry::Name, ProductEntry::Pinyin, ProductEntry::Barcode,
                                                ProductEntry::Approval, ProductEntry::Low, ProductEntry::High})
                CmbField[f]->setEditText(QString());
            setAddMode();
        }
        CmbField[ProductEntry::Name]->setFocus();
    } catch (...) {
        ModBase::ShowErr();
    }
}

void FrmSetProduct::updateEditedRow()
{
    // The row of the record edited, wherever the current row has moved since.
    const QString id = QString::number(EditID);
    // Row 0 is the header; an edited reagent that is not in the grid leaves the grid unchanged.
    int r = 1;
    while (r < GridShow->Rows() && GridShow->TextMatrix(r, ColId) != id)
        ++r;
    if (r >= GridShow->Rows())
        return;
    const auto set = [this, r](int col, ProductEntry::Field f) {
        GridShow->setTextMatrix(r, col, CmbField[f]->currentText().trimmed());
    };
    set(ColPinyin, ProductEntry::Pinyin);
    set(ColName, ProductEntry::Name);
    set(ColSpec, ProductEntry::Spec);
    set(ColUnit, ProductEntry::Unit);
    set(ColGroup, ProductEntry::Group);
    GridShow->setTextMatrix(r, ColMakerId, QString::number(ModBase::PickCSID));
    set(ColMaker, ProductEntry::Maker);
    set(ColApproval, ProductEntry::Approval);
    // Stopped goes in as -1 or 0, the values that GridShow_Click and GridShow_DblClick read.
    GridShow->setTextMatrix(r, ColStopped, CheTY->isChecked() ? QStringLiteral("-1") : QStringLiteral("0"));
    set(ColBarcode, ProductEntry::Barcode);
    set(ColLow, ProductEntry::Low);
    set(ColHigh, ProductEntry::High);
}

void FrmSetProduct::DeleteRecord()
{
    try {
        dao::Database &db = ModData::database();
        // A reagent with lots in stock stays, or its lots and movements would lose their name.
        if (const std::optional<QString> why = registers::deleteRefusal(db, EditID)) {
            platform::msgBox(*why, platform::Buttons::Ok, platform::Icon::Information, QString(), this);
            return;
        }
        if (platform::msgBox(QStringLiteral("确实要删除一个记录？"), platform::Buttons::YesNo,
                             platform::Icon::Exclamation, QStringLiteral("删除记录"), this)
            != platform::Answer::Yes)
            return;
        // Reached only after a Yes; EditID is the reagent of the last row clicked, since delete is
        // enabled only then.
        registers::deleteProduct(db, EditID);
        RefreshShow();
        CmbField[ProductEntry::Name]->setFocus();
    } catch (...) {
        ModBase::ShowErr();
    }
}

void FrmSetProduct::CopyRecord()
{
    AddMode = true;
    FamSet->setTitle(kAddCaption);
    // Every other field is kept, so a save adds a new reagent with them; changing the name fires
    // CmbField_Change, which recomputes the pinyin and disables delete and copy. For example, the
    // name X becomes 复制的 X.
    CmbField[ProductEntry::Name]->setEditText(QStringLiteral("复制的 ") + CmbField[ProductEntry::Name]->currentText());
    CmbField[ProductEntry::Name]->setFocus();
}

void FrmSetProduct::SetLimits()
{
    {
        // The dialog is destroyed before its result is read.
        FrmSetGDX dialog;
        platform::execModal(&dialog);
    }
    // LowLimit is 0 or more only after a confirmed 设置 in the dialog; after a clear or a cancel it
    // is -1.
    if (ModBase::LowLimit >= 0)
        SetGDX();
    // The list is read again either way, to show the limits that were set or cleared.
    RefreshShow();
    AddMode = true;
    FamSet->setTitle(kAddCaption);
    CmbField[ProductEntry::Name]->setFocus();
}

void FrmSetProduct::TipGet()
{
    m_lookUp->TipGet();
}

void FrmSetProduct::SetGDX()
{
    try {
        // Errors are shown here, so SetLimits still refreshes the list after a failure.
        registers::setAllLimits(ModData::database(), ModBase::LowLimit, ModBase::HighLimit);
    } catch (...) {
        ModBase::ShowErr();
    }
}
