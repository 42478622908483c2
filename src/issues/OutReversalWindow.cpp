/*
 * Lists issue or scrap movement lines and reverses the ones selected in its grid, taking flag,
 * captions and help from an OutReversalKind held by reference, so that kind must outlive the
 * window. Lines are found either by the document number typed in CmbDH or by a period with
 * department, group and name filters through CmdQ. Both paths build an SQL tail and parameters for
 * DoQuery, which sets the column widths and fills GridQ. m_searchedFrom remembers which path found
 * the lines on show and is handed on once a reversal succeeds.
 */
#include "OutReversalWindow.h"

#include "shell/DropDownFill.h"
#include "shell/FrmPopMenu.h"
#include "shell/ModBase.h"
#include "shell/ModData.h"
#include "shell/ReversalLayout.h"
#include "stock/MovementLines.h"
#include "stock/OutLineReversal.h"
#include "widgets/DateRangeSelector.h"
#include "widgets/DropDownCombo.h"
#include "widgets/EntryFilter.h"
#include "widgets/FlexGrid.h"

#include <QPushButton>

namespace {

// Column widths in twips; 0 hides a column the reversal still reads. Scrap lines carry
// 报损原因 before 单号.
const int kWidths[] = {0, 0, 1300, 1850, 1300, 1300, 1000, 1000, 700, 600, 800, 1300, 0, 0, 0, 1000, 800};
// Appended after kWidths: issue lines end with two more columns and scrap lines with three, the
// last one hidden in both.
const int kIssueTail[] = {1300, 0};
const int kScrapTail[] = {1000, 1300, 0};

} // namespace

OutReversalWindow::OutReversalWindow(const OutReversalKind &kind, QWidget *parent) : QWidget(parent), m_kind(kind)
{
    setObjectName(QString::fromLatin1(kind.name));
    setWindowTitle(kind.caption);
    build();
    m_entry = new EntryFilter(this);
    // No empty data row to click on before the first search.
    GridQ->setRows(1);
    CmdChData->setEnabled(false);
}

void OutReversalWindow::build()
{
    using namespace reversallayout;
    const ComboFrame byNumber = numberFrame(m_kind.numberFrame, m_kind.numberLabel, this);
    CmbDH = byNumber.combo;
    const Search search = searchFrame(m_kind.searchFrame,
                                      {{"CmbRLBM", QStringLiteral("认领部门:")},
                                       {"CmbZB", QStringLiteral("组    别:")},
                                       {"CmbSJDM", QStringLiteral("试剂名称:")}},
                                      this);
    DateRange = search.range;
    // The filters come back in the order listed above, so at(0) to at(2) are department, group and
    // name.
    CmbRLBM = search.filters.at(0);
    CmbZB = search.filters.at(1);
    CmbSJDM = search.filters.at(2);
    CmdQ = search.button;
    const Upkeep upkeep = upkeepFrame(m_kind.upkeepFrame, m_kind.reverseButton, m_kind.hints, this);
    CmdChData = upkeep.reverse;
    CmdHelp = upkeep.help;
    GridQ = arrange(this, {byNumber.frame}, search, upkeep);

    // searchAsTyped runs CmbDH_Change for the number box.
    searchAsTyped(CmbDH, this, [this] { CmbDH_Change(); });

    // Only numbers of lines with this window's flag dated within 1200 days before the system date
    // are offered, newest number first.
    fillAtFirstDropDown(CmbDH,
                        QStringLiteral("SELECT DISTINCT 单号 FROM shijibiandongdengji WHERE 登记日期>? AND 变动标志=? "
                                       "ORDER BY 单号 DESC"),
                        {ModBase::SysDate.addDays(-1200), m_kind.flag});
    // Both windows offer the departments of issue lines: one used only on scrap lines is
    // typed by hand.
    fillAtFirstDropDown(CmbRLBM,
                        QStringLiteral("SELECT DISTINCT 认领部门 FROM shijibiandongdengji WHERE 变动标志=? "
                                       "ORDER BY 认领部门 COLLATE ZH"),
                        {stock::Issue}, true);
    // Groups and names come from the reagent table, not from movement lines, so reagents that were
    // never moved are offered too.
    fillAtFirstDropDown(CmbZB, QStringLiteral("SELECT DISTINCT 组别 FROM shijijibenxinxi ORDER BY 组别 COLLATE ZH"), {},
                        true);
    fillAtFirstDropDown(CmbSJDM, QStringLiteral("SELECT DISTINCT 品名 FROM shijijibenxinxi ORDER BY 品名 COLLATE ZH"),
                        {}, true);

    connect(CmdQ, &QPushButton::clicked, this, [this] { CmdQ_Click(); });
    connect(CmdChData, &QPushButton::clicked, this, [this] { CmdChData_Click(); });
    connect(CmdHelp, &QPushButton::clicked, this,
            [this] { FrmPopMenu::helpButton(this, m_kind.helpTopic, m_kind.helpPage); });
}

void OutReversalWindow::DoQuery(const QString &tail, const QVariantList &params)
{
    // The 17 base widths plus the tail give 19 columns for issue lines and 20 for scrap lines.
    QList<int> widths(std::begin(kWidths), std::end(kWidths));
    if (m_kind.flag == stock::Scrap)
        widths.append(QList<int>(std::begin(kScrapTail), std::end(kScrapTail)));
    else
        widths.append(QList<int>(std::begin(kIssueTail), std::end(kIssueTail)));
    // The lambda refers to tail and params by reference, so it is valid only while this call
    // lasts.
    reversallayout::showLines(
        GridQ, CmdChData,
        [&] { return stock::movementLines(ModData::database(), stock::documentLines(m_kind.flag), tail, params); },
        widths);
}

void OutReversalWindow::CmbDH_Change()
{
    const QString t = CmbDH->currentText().trimmed();
    // A blank box leaves the grid as it is.
    if (t.isEmpty())
        return;
    m_searchedFrom = CmbDH;
    // The number is matched as an integer; text that is not a whole number converts to 0.
    DoQuery(QStringLiteral(" AND shijibiandongdengji.单号=?") + reversallayout::lineOrder(), {t.toLongLong()});
}

void OutReversalWindow::CmdQ_Click()
{
    // An invalid period stops here, before m_searchedFrom changes, so it still names the earlier
    // search.
    if (!DateRange->checkRange(this))
        return;
    m_searchedFrom = CmdQ;
    const daterange::Condition period = DateRange->condition();
    QString tail = period.sql;
    QVariantList params = period.params;
    // Department and group are matched exactly and the name by containment; the line order is
    // appended after all conditions.
    reversallayout::addEqual(tail, params, QStringLiteral("shijibiandongdengji.认领部门"), CmbRLBM);
    reversallayout::addEqual(tail, params, QStringLiteral("shijijibenxinxi.组别"), CmbZB);
    reversallayout::addNameContains(tail, params, CmbSJDM);
    DoQuery(tail + reversallayout::lineOrder(), params);
}

void OutReversalWindow::CmdChData_Click()
{
    // When the reversal returns false, reversalDone is skipped and the button and grid stay as
    // they are.
    if (!stock::reverseSelectedRows(*GridQ, m_kind.flag, stock::outRowReversal(*GridQ),
                                    stock::ReversedRows::Remove, this))
        return;
    // reversalDone gets the control that produced the lines on show.
    reversallayout::reversalDone(CmdChData, m_searchedFrom);
}
