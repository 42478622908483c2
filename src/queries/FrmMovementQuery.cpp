/*
 * Builds the movement query window for one kind: look-ups by document number and, for some kinds,
 * invoice number, a period search with filter combo boxes, and print and export buttons above a
 * result grid. Each look-up or search turns the screen's input into a queries::Statement and hands
 * it to DoQuery or DoQueryHZ. Both run showResult to fill GridQ, set the tip line and keep the
 * report's kind and total. The searches set m_report.title before querying. Print and export copy
 * the grid into m_report through handOff and pass it on with handOffReport.
 */
#include "FrmMovementQuery.h"

#include "ResultLine.h"
#include "dao/Database.h"
#include "reports/ExportGrid.h"
#include "reports/FrmPrint.h"
#include "shell/DropDownFill.h"
#include "shell/FrmPopMenu.h"
#include "shell/ModBase.h"
#include "shell/ModData.h"
#include "shell/ModDataGrid.h"
#include "stock/MovementLines.h"
#include "widgets/DateRangeSelector.h"
#include "widgets/DropDownCombo.h"
#include "widgets/EntryFilter.h"
#include "widgets/FlexGrid.h"
#include "widgets/NamedButton.h"
#include "widgets/WaitCursor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Every combo box gets its object name here, since filter and buildSearch find combo boxes by that
// name.
DropDownCombo *combo(const QString &name, QWidget *parent)
{
    auto *c = new DropDownCombo(parent);
    c->setObjectName(name);
    c->setMinimumWidth(150);
    return c;
}

// The hourglass and the busy status while a query runs.
class Busy {
public:
    // The status is set on construction and cleared on destruction, and the wait cursor is held as
    // a member for the same span, so leaving a scope by an exception also restores both.
    explicit Busy(const QString &status) { ModBase::SetStatus(status, true); }
    ~Busy() { ModBase::SetStatus(QString()); }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;

private:
    WaitCursor m_cursor;
};

} // namespace

FrmMovementQuery::FrmMovementQuery(const queries::MovementQueryKind &kind, QWidget *parent)
    : QWidget(parent), m_kind(kind)
{
    setObjectName(kind.window);
    setWindowTitle(kind.caption);
    build();
    new EntryFilter(this);

    // The detail report starts selected; for a kind without summary the radio buttons stay hidden
    // and CmdQ runs the detail query anyway.
    OptKind[0]->setChecked(true);
    Chorder->setChecked(ModBase::QueryOrder == 1);
    // Runs once so the order read from ModBase::QueryOrder (checked only when it is 1) goes
    // through SetQueryOrder before any click.
    Chorder_Click();
}

// Linear search by object name over the filters made for this kind; the first match wins.
DropDownCombo *FrmMovementQuery::filter(const QString &name) const
{
    for (DropDownCombo *c : m_filters)
        if (c->objectName() == name)
            return c;
    return nullptr;
}

void FrmMovementQuery::build()
{
    auto *top = new QHBoxLayout;
    top->addWidget(buildLookUps());
    top->addWidget(buildSearch(), 1);
    top->addWidget(buildButtons());

    LabTip = new QLabel(this);
    LabTip->setObjectName(QStringLiteral("LabTip"));
    GridQ = new FlexGrid(this);
    GridQ->setObjectName(QStringLiteral("GridQ"));
    // A header row alone: print and export need at least two rows, so they do nothing until a
    // search fills the grid.
    GridQ->setRows(1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(LabTip);
    layout->addWidget(GridQ, 1);

    connectLists();
    connect(CmdQ, &QPushButton::clicked, this, [this] { CmdQ_Click(); });
    connect(Chorder, &QCheckBox::clicked, this, [this] { Chorder_Click(); });
    connect(CmdPrint, &QPushButton::clicked, this, [this] { CmdPrint_Click(); });
    connect(CmdDH, &QPushButton::clicked, this, [this] { CmdDH_Click(); });
    connect(CmdHelp, &QPushButton::clicked, this,
            [this] { FrmPopMenu::helpButton(this, m_kind.helpTopic, m_kind.helpPage); });
    connect(GridQ, &FlexGrid::MouseUp, this,
            [this](Qt::MouseButton, int, int, double y) { ModData::SortGrid(GridQ, y); });
}

QWidget *FrmMovementQuery::buildLookUps()
{
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *byNumber = new QGroupBox(m_kind.documentFrame, column);
    CmbDH = combo(QStringLiteral("CmbDH"), byNumber);
    // Document numbers are whole numbers: nothing else can be typed.
    CmbDH->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\s*\\d{0,15}\\s*")), CmbDH));
    auto *numberRow = new QHBoxLayout(byNumber);
    numberRow->addWidget(new QLabel(m_kind.documentLabel, byNumber));
    numberRow->addWidget(CmbDH, 1);
    layout->addWidget(byNumber);
    // textEdited fires on typing and activated on a pick from the list; text set by code fires
    // neither, so it starts no query.
    connect(CmbDH->lineEdit(), &QLineEdit::textEdited, this, [this] { CmbDH_Change(); });
    connect(CmbDH, &QComboBox::activated, this, [this] { CmbDH_Change(); });

    // Without an invoice look-up CmbFPH stays null, which connectLists checks before filling it.
    if (m_kind.invoiceLookUp) {
        auto *byInvoice = new QGroupBox(QStringLiteral("按发票号查询"), column);
        CmbFPH = combo(QStringLiteral("CmbFPH"), byInvoice);
        auto *invoiceRow = new QHBoxLayout(byInvoice);
        invoiceRow->addWidget(new QLabel(QStringLiteral("发 票 号:"), byInvoice));
        invoiceRow->addWidget(CmbFPH, 1);
        layout->addWidget(byInvoice);
        connect(CmbFPH->lineEdit(), &QLineEdit::textEdited, this, [this] { CmbFPH_Change(); });
        connect(CmbFPH, &QComboBox::activated, this, [this] { CmbFPH_Change(); });
    }
    layout->addStretch();
    return column;
}

QWidget *FrmMovementQuery::buildSearch()
{
    auto *search = new QGroupBox(QStringLiteral("自定义查询"), this);
    DateRange = new DateRangeSelector(ModBase::SysDate, ModBase::QueryDate, search);
    DateRange->setObjectName(QStringLiteral("DateRange"));

    // Made in screen order, so Enter walks the frame row by row.
    QList<const queries::QueryFilter *> bySlot(m_kind.filters.size());
    // Slots are taken to run from 0 to n-1, one filter each, so bySlot holds the filters in screen
    // order.
    for (const queries::QueryFilter &f : m_kind.filters)
        bySlot[f.slot] = &f;
    auto *filters = new QGridLayout;
    for (const queries::QueryFilter *f : bySlot) {
        DropDownCombo *c = combo(f->control, search);
        // Two filters per row, label then combo box: slot 3 goes to row 1, with the label in
        // column 2 and the combo box in column 3.
        filters->addWidget(new QLabel(f->label, search), f->slot / 2, (f->slot % 2) * 2);
        filters->addWidget(c, f->slot / 2, (f->slot % 2) * 2 + 1);
    }
    // m_filters follows the kind's order, not the screen's, so entry i pairs with
    // m_kind.filters[i] in connectLists and CmdQ_Click.
    for (const queries::QueryFilter &f : m_kind.filters)
        m_filters << search->findChild<DropDownCombo *>(f.control);

    Chorder = new QCheckBox(QStringLiteral("按日期排序"), search);
    Chorder->setObjectName(QStringLiteral("Chorder"));
    auto *kinds = new QButtonGroup(this);
    const QString kindCaptions[2] = {QStringLiteral("明细报表"), QStringLiteral("汇总报表")};
    auto *options = new QHBoxLayout;
    options->addWidget(Chorder);
    for (int i = 0; i < 2; ++i) {
        OptKind[i] = new QRadioButton(kindCaptions[i], search);
        OptKind[i]->setObjectName(QStringLiteral("OptKind_%1").arg(i));
        OptKind[i]->setVisible(m_kind.summary);
        kinds->addButton(OptKind[i], i);
        options->addWidget(OptKind[i]);
    }
    options->addStretch();
    CmdQ = namedButton("CmdQ", QStringLiteral("检索(&A)"), search);
    options->addWidget(CmdQ);
    // The options row sits in grid row 2, spanning four columns.
    filters->addLayout(options, 2, 0, 1, 4);

    auto *row = new QHBoxLayout(search);
    row->addWidget(DateRange);
    row->addSpacing(12);
    row->addLayout(filters, 1);
    return search;
}

QWidget *FrmMovementQuery::buildButtons()
{
    auto *column = new QWidget(this);
    CmdPrint = namedButton("CmdPrint", QStringLiteral("打印(&P)"), column);
    CmdDH = namedButton("CmdDH", QStringLiteral("导"), column);
    CmdDH->setToolTip(QStringLiteral("导出为HTML格式文档"));
    CmdHelp = namedButton("CmdHelp", QStringLiteral("？"), column);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CmdPrint);
    layout->addWidget(CmdDH);
    layout->addWidget(CmdHelp);
    layout->addStretch();
    return column;
}

void FrmMovementQuery::connectLists()
{
    // Both number lists offer only numbers registered within the last 1200 days under this kind's
    // movement flag.
    const QVariantList recent{ModBase::SysDate.addDays(-1200), m_kind.flag};
    fillAtFirstDropDown(CmbDH,
                        QStringLiteral("SELECT DISTINCT 单号 FROM shijibiandongdengji WHERE 登记日期>? AND 变动标志=? "
                                       "ORDER BY 单号 DESC"),
                        recent);
    if (CmbFPH)
        fillAtFirstDropDown(CmbFPH,
                            QStringLiteral("SELECT DISTINCT 发票号 FROM shijibiandongdengji WHERE 登记日期>? AND "
                                           "变动标志=? ORDER BY 发票号"),
                            recent);
    for (int i = 0; i < m_filters.size(); ++i)
        fillAtFirstDropDown(m_filters.at(i), m_kind.filters.at(i).listSql, m_kind.filters.at(i).listParams, true);
}

void FrmMovementQuery::DoQuery(const queries::Statement &statement)
{
    showResult(statement, m_kind.detailWidths, stock::ReportAmountColumn, m_kind.detailKind);
}

void FrmMovementQuery::DoQueryHZ(const queries::Statement &statement)
{
    showResult(statement, queries::SummaryWidths, stock::SummaryAmountColumn, m_kind.summaryKind);
}

void FrmMovementQuery::showResult(const queries::Statement &statement, const QList<int> &widths, int amountColumn,
                                  const QString &kind)
{
    try {
        Busy busy(QStringLiteral("正在检索数据"));
        ModBase::SQL = statement.query.sql + statement.tail;
        GridQ->setRedraw(false);
        // An empty total means the sum passed the money range; the lines are still filled.
        const std::optional<platform::convert::Currency> total = stock::fillMovementLines(
            *GridQ, ModData::database(), statement.query, statement.tail, statement.params, amountColumn,
            statement.order);
        // Widths are set only for columns that both the grid and the list have: with 8 columns and
        // 6 widths, columns 6 and 7 keep theirs.
        for (int c = 0; c < GridQ->Cols() && c < widths.size(); ++c)
            GridQ->setColWidth(c, widths.at(c));
        GridQ->setRedraw(true);
        m_report.kind = kind;
        // An overflowing result keeps a zero total in the report, and m_totalPastRange lets
        // CmdPrint_Click refuse it.
        m_report.total = total.value_or(platform::convert::Currency());
        m_totalPastRange = !total;
        // A total past the money range leaves every line listed, and says so.
        LabTip->setText(queries::totalledResultLine(m_report.title, GridQ->Rows() - 1, total));
        // Thrown only once the grid and tip line are filled, so the error is shown over the
        // complete list.
        if (!total)
            throw platform::convert::Overflow();
    } catch (...) {
        // Redraw is switched back on here, since a failure inside the fill would otherwise leave
        // the grid frozen.
        GridQ->setRedraw(true);
        ModBase::ShowErr();
    }
}

void FrmMovementQuery::CmdQ_Click()
{
    // When checkRange returns false for the period, nothing is searched.
    if (!DateRange->checkRange(this))
        return;
    // The texts follow m_filters, and so the kind's filter order, which is the order periodSearch
    // receives them in.
    QStringList texts;
    for (DropDownCombo *c : m_filters)
        texts << c->currentText();
    const queries::Search search = queries::periodSearch(m_kind, DateRange->title(), DateRange->condition(), texts);
    // The title is stored first because showResult writes it into the tip line.
    m_report.title = search.title;
    // The summary runs only when its button is checked and the kind has one; otherwise the detail
    // query runs, ordered by ModBase::OrderBy.
    if (OptKind[1]->isChecked() && m_kind.summary) {
        DoQueryHZ(queries::summaryStatement(m_kind, search));
    } else {
        DoQuery(queries::detailStatement(m_kind, search, ModBase::OrderBy));
    }
}

void FrmMovementQuery::CmbDH_Change()
{
    const auto search = queries::documentSearch(m_kind, CmbDH->currentText());
    // When documentSearch gives nothing, the grid, title and report stay as they were.
    if (!search)
        return;
    m_report.title = search->title;
    DoQuery(queries::detailStatement(m_kind, *search, ModBase::OrderBy));
}

void FrmMovementQuery::CmbFPH_Change()
{
    const auto search = queries::invoiceSearch(m_kind, CmbFPH->currentText());
    if (!search)
        return;
    m_report.title = search->title;
    DoQuery(queries::detailStatement(m_kind, *search, ModBase::OrderBy));
}

void FrmMovementQuery::Chorder_Click()
{
    // The box's state is stored through ModData::SetQueryOrder: 1 when checked, 0 when not.
    qint16 order = Chorder->isChecked() ? 1 : 0;
    ModData::SetQueryOrder(order);
}

void FrmMovementQuery::CmdPrint_Click()
{
    // At least one data row under the header and two columns are needed.
    if (GridQ->Rows() < 2 || GridQ->Cols() < 2)
        return;
    // A result whose total passes the money range has no report to hand over.
    if (m_totalPastRange) {
        ModBase::ShowErr(platform::convert::Overflow());
        return;
    }
    {
        // The braces end Busy before the preview opens, so the wait cursor is gone while the
        // preview shows.
        const Busy busy(QStringLiteral("正在准备打印输出"));
        handOff();
    }
    reports::ShowPreview(this);
    ModBase::SetStatus(QString());
}

void FrmMovementQuery::CmdDH_Click()
{
    if (GridQ->Rows() < 2 || GridQ->Cols() < 2)
        return;
    handOff();
    // Export is not held back by m_totalPastRange: it takes only the fresh grid and the title,
    // from column 1.
    ModData::ExportGrid(this, m_report.grid, m_report.title, 1, true);
}

void FrmMovementQuery::handOff()
{
    // A fresh snapshot is taken each time, so print and export get the grid as it is now,
    // including any sort.
    m_report.grid = GridQ->snapshot();
    handOffReport(m_report);
}
