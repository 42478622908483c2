/*
 * Runs the regular issue window, where one reagent lot at a time is issued into the issue document
 * whose number ModBase::OutDH holds. The window builds its controls and hands number, date,
 * department, claimant, pickers and the lot fields to a DocumentFields, which does the look-ups,
 * the lot lists and the saving. The window keeps the checks, the low-stock tip and the lines grid
 * for itself. A save runs checkLine, then DocumentFields::saveLine, then redraws the document's
 * lines from OutDH, which the undo and print buttons also read.
 */
#include "FrmProductOut.h"

#include "DocumentButtons.h"
#include "DocumentControls.h"
#include "DocumentFields.h"
#include "DocumentLines.h"
#include "IssueChecks.h"
#include "IssueLine.h"
#include "IssueLookUps.h"
#include "dao/Collation.h"
#include "dao/Database.h"
#include "platform/Convert.h"
#include "receipts/ReceiptLookUps.h"
#include "shell/DocumentLayout.h"
#include "shell/FrmPopMenu.h"
#include "shell/LookUp.h"
#include "shell/ModBase.h"
#include "shell/ModData.h"
#include "shell/Refusal.h"
#include "widgets/DatePicker.h"
#include "widgets/EntryFilter.h"
#include "widgets/FieldLeave.h"
#include "widgets/FlexGrid.h"
#include "widgets/NamedButton.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace convert = platform::convert;

// The order matters: buildFields needs the widgets that build made, the entry filter pairs the
// quantity field with its unit box, and load reaches m_fields through GetDH and GetPreRLXX.
FrmProductOut::FrmProductOut(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmProductOut"));
    setWindowTitle(QStringLiteral("常规出库"));
    build();
    buildFields();
    m_entry = new EntryFilter(this);
    m_entry->addCompanion(CmbField[4], TxtDW);
    load();
}

FrmProductOut::~FrmProductOut() = default;

void FrmProductOut::buildFrame1()
{
    Frame1 = documentlayout::entryFrame(QStringLiteral("常规出库"), this);
    auto *grid = new QGridLayout(Frame1);

    // makeDocumentControls creates the fields, the date picker and the buttons beside them; the
    // rows below only place them.
    issues::makeDocumentControls(Frame1, CmbField, DTPrq, CmdNewDH, CmdAdd);

    // The unit sits inside the right end of the quantity field, the spinner beside it.
    TxtDW = documentlayout::addUnitBox(CmbField[4]);
    UpDownSL = issues::quantitySpinner(Frame1);

    CmdSave = documentlayout::saveButton(QStringLiteral("出库(&S)"), Frame1);

    // Each row is a label, its field and an optional button. The seventh row, the price, is index
    // 6 of lblLabels and Label1, which load hides with the field when price checks are off.
    const issues::DocumentRow rows[] = {
        {"出库单号:", CmbField[0], CmdNewDH},
        {"出库日期:", DTPrq},
        {"认领部门:", CmbField[1], CmdAdd[0]},
        {"认 领 人:", CmbField[2], CmdAdd[1]},
        {"试剂名称:", CmbField[3]},
        {"出库数量:", CmbField[4], UpDownSL},
        {"出 库 价:", CmbField[5]},
    };
    issues::addDocumentRows(grid, rows, lblLabels, Label1);
    grid->addWidget(CmdSave, 7, 1);

    documentlayout::chainTabs(
        {CmbField[0], DTPrq, CmbField[1], CmbField[2], CmbField[3], CmbField[4], CmbField[5], CmdSave});
    documentlayout::clickFocusOnly({CmdNewDH, CmdAdd[0], CmdAdd[1]});
}

void FrmProductOut::build()
{
    buildFrame1();

    Frame3 = new QGroupBox(this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    CmdRLBM = namedButton("CmdRLBM", QStringLiteral("认领部门(&G)"), Frame3);
    CmdRLR = namedButton("CmdRLR", QStringLiteral("认领人(&H)"), Frame3);
    CmbGZBSJ = namedButton("CmbGZBSJ", QStringLiteral("各组试剂(&I)"), Frame3);
    CmdQBSJ = namedButton("CmdQBSJ", QStringLiteral("全部试剂(&J)"), Frame3);
    issues::fillLotFrame(Frame3, {CmdRLBM, CmdRLR, CmbGZBSJ, CmdQBSJ}, GridTip, lblTipLKC);

    LabTip = documentlayout::documentTip(this);
    CmdChData = namedButton("CmdChData", QStringLiteral("撤消出库(&C)"), this);
    CmdPrint = namedButton("CmdPrint", QStringLiteral("打印出库(&P)"), this);
    CmdPLCK = namedButton("CmdPLCK", QStringLiteral("批量出库(&L)"), this);
    markClosing(CmdPLCK);
    CmdHelp = documentlayout::helpButton(this);

    GridOut = documentlayout::linesGrid("GridOut", this);
    GridP = documentlayout::printGrid(this);

    documentlayout::stackWindow(this, Frame1, Frame3,
                                documentlayout::lowerBar(LabTip, {CmdChData, CmdPrint, CmdPLCK, CmdHelp}), GridOut, 0,
                                1);

    connect(CmdSave, &QPushButton::clicked, this, [this] { CmdSave_Click(); });
    connect(CmdNewDH, &QPushButton::clicked, this, [this] { CmdNewDH_Click(); });
    connect(CmbGZBSJ, &QPushButton::clicked, this, [this] { CmbGZBSJ_Click(); });
    connect(CmdQBSJ, &QPushButton::clicked, this, [this] { CmdQBSJ_Click(); });
    connect(CmdHelp, &QPushButton::clicked, this, [this] { CmdHelp_Click(); });
    // After an undo the whole lot list shows again, its first lot taken.
    issues::connectDocumentButtons({this, stock::Issue, GridOut, GridP, CmdChData, CmdPrint,
                                    [] { return static_cast<qint64>(ModBase::OutDH); },
                                    [this] {
                                        // ShowLastOut redraws the document without the undone line
                                        // and disables undo before the full lot list is shown
                                        // again.
                                        ShowLastOut();
                                        CmdQBSJ_Click();
                                    }});
    // Leaves this window for the batch issue window.
    connect(CmdPLCK, &QPushButton::clicked, this,
            [] { issues::switchIssueWindow(QStringLiteral("FrmProductOutPatch")); });
}

void FrmProductOut::buildFields()
{
    DocumentFields::Controls c;
    c.window = this;
    c.flag = stock::Issue;
    c.number = CmbField[0];
    c.date = DTPrq;
    c.department = CmbField[1];
    c.claimant = CmbField[2];
    c.pickers = CmdAdd;
    c.pickList = GridTip;
    // A picked claimant moves the focus on to the reagent. afterClaimantPress is left null, so a
    // press on the claimant list does the same.
    c.afterClaimant = CmbField[3];
    c.f6 = CmbField[3];
    m_fields = new DocumentFields(c);

    DocumentFields::LotControls lots;
    lots.reagent = CmbField[3];
    lots.quantity = CmbField[4];
    lots.price = CmbField[5];
    lots.unit = TxtDW;
    lots.spinner = UpDownSL;
    lots.tip = lblTipLKC;
    // issueTake proposes the quantity to take from a lot, weighing it with ModBase::OutRate and
    // the reagent's last issued quantity, which is read from the database at each call.
    lots.take = [](const issues::ChosenLot &lot) {
        return issues::issueTake(lot, ModBase::OutRate, issues::lastIssueQuantity(ModData::database(), lot.reagentId));
    };
    m_fields->addLots(lots);

    connect(CmdRLBM, &QPushButton::clicked, m_fields, &DocumentFields::CmdRLBM_Click);
    connect(CmdRLR, &QPushButton::clicked, m_fields, &DocumentFields::CmdRLR_Click);
}

// Any failing step shows the error box and skips the steps after it. For example, a failing GetDH
// leaves the lines grid and the pickers as build left them.
void FrmProductOut::load()
{
    try {
        loadGroupMenu();
        DTPrq->setDate(ModBase::SysDate);
        GetDH(false);
        GetPreRLXX();
        ShowLastOut();
        m_fields->enablePickers();
        lblTipLKC->hide();
        CmdChData->setEnabled(false);
        // With NoPriceCheck set, the price field and both of its labels are hidden.
        const bool price = !ModBase::NoPriceCheck;
        CmbField[5]->setVisible(price);
        lblLabels[6]->setVisible(price);
        Label1[6]->setVisible(price);
    } catch (...) {
        ModBase::ShowErr();
    }
}

void FrmProductOut::loadGroupMenu()
{
    // Column 0 of each group row becomes item i of mnuRKZB; closeEvent unloads these items again.
    // A failed query propagates to load's catch.
    const dao::Result groups = ModData::database().select(receipts::GroupsSql);
    FrmPopMenu &pop = FrmPopMenu::instance();
    for (int i = 0; i < groups.size(); ++i)
        pop.loadItem(pop.mnuRKZB, i, groups[i].text(0));
}

// DocumentFields returns a qint64. The shared OutDH keeps it as a double, and ShowLastOut and the
// save read it back as a whole number.
void FrmProductOut::GetDH(bool NewDH)
{
    ModBase::OutDH = static_cast<double>(m_fields->GetDH(NewDH));
}

void FrmProductOut::GetPreRLXX()
{
    m_fields->GetPreRLXX();
}

void FrmProductOut::TipGet()
{
    m_fields->lookUp()->TipGet();
}

void FrmProductOut::ShowLastOut()
{
    // The undo button is disabled after every redraw of the document.
    issues::showDocumentLines({GridOut, issues::IssueLineWidths, LabTip, GridP}, stock::Issue,
                              static_cast<qint64>(ModBase::OutDH));
    CmdChData->setEnabled(false);
}

void FrmProductOut::CmdSave_Click()
{
    if (checkLine())
        saveLine();
}

// Gathers every field's text, the chosen lot's quantity and expiry, today and the picked date into
// one IssueEntry. passChecks asks firstIssueRefusal for the first refusal from a given step
// onward.
bool FrmProductOut::checkLine()
{
    issues::IssueEntry entry;
    for (size_t i = 0; i < entry.text.size(); ++i)
        entry.text[i] = CmbField[i]->currentText();
    const issues::ChosenLot &lot = m_fields->lot();
    // A lot quantity text that does not parse counts as 0.
    entry.lotQuantity = convert::parseNumber(lot.quantityText).value_or(0);
    entry.expiry = lot.expiry;
    entry.today = ModBase::SysDate;
    entry.date = DTPrq->date();
    // A missing name or reagent shows its whole list, its first record taken.
    const auto listChoices = [this](int field) {
        if (field == issues::IssueEntry::Department)
            m_fields->CmdRLBM_Click();
        else if (field == issues::IssueEntry::Claimant)
            m_fields->CmdRLR_Click();
        else if (field == issues::IssueEntry::Reagent)
            CmdQBSJ_Click();
    };
    return passChecks([&entry](int from) { return issues::firstIssueRefusal(entry, from); }, fields(), this,
                      listChoices);
}

QList<QComboBox *> FrmProductOut::fields() const
{
    return QList<QComboBox *>(CmbField.begin(), CmbField.end());
}

void FrmProductOut::saveLine()
{
    // The empty IssueLine adds no reason of the window's own. saveLine may replace OutDH with the
    // typed number. When nothing comes back, the failure has already been shown and the fields
    // stay as typed for correction.
    const std::optional<issues::IssueResult> saved = m_fields->saveLine({}, ModBase::OutDH);
    if (!saved)
        return;
    // The reagent's name is read before clearLotFields empties the field.
    showTip(saved->tip, CmbField[3]->currentText());
    m_fields->clearLotFields();
    ShowLastOut();
    CmbField[3]->setFocus();
}

void FrmProductOut::showTip(const issues::LowStock &tip, const QString &reagent)
{
    // None hides the tip. Below and Empty set its text, and both reach show.
    switch (tip.kind) {
    case issues::LowStock::None:
        lblTipLKC->hide();
        return;
    case issues::LowStock::Below:
        lblTipLKC->setText(QStringLiteral("提示：“%1”库存为：%2，低于库存低限：%3").arg(reagent, tip.total, tip.limit));
        break;
    case issues::LowStock::Empty:
        lblTipLKC->setText(QStringLiteral("提示：“%1”已没有库存！").arg(reagent));
        break;
    }
    lblTipLKC->show();
}

void FrmProductOut::CmdNewDH_Click()
{
    // If the next number cannot be got, the grid keeps showing the old document.
    try {
        GetDH(true);
    } catch (...) {
        ModBase::ShowErr();
        return;
    }
    ShowLastOut();
    CmbField[0]->setFocus();
}

void FrmProductOut::CmbGZBSJ_Click()
{
    // SQL is cleared first, so a group left over from an earlier choice is not listed again. The
    // menu's choice is read back from it after the popup, and if it is still empty, nothing is
    // listed.
    ModBase::SQL.clear();
    FrmPopMenu::popUp(FrmPopMenu::instance().mnuRK);
    const QString group = ModBase::SQL;
    if (!group.isEmpty())
        m_fields->listLots(issues::GroupLotsSql, {QStringLiteral("%") + dao::escapeLike(group)});
}

void FrmProductOut::CmdQBSJ_Click()
{
    m_fields->listLots(issues::LotsByNameSql);
}

void FrmProductOut::CmdHelp_Click()
{
    FrmPopMenu::helpButton(this, QStringLiteral("::/4.htm#42"), QStringLiteral("/Demo/22.htm"));
}

void FrmProductOut::closeEvent(QCloseEvent *event)
{
    // Unloads the group items that loadGroupMenu put into the popup menu.
    FrmPopMenu::instance().unloadItems();
    event->accept();
}
