/*
 * Shows the warning dialog's four lists, each in its own tab and grid: expired lots, lots expiring
 * after today within ModBase::SXDays days, reagents at or below their low limit and reagents at or
 * above their high limit. The constructor builds the widgets and starts a one-shot timer. checks()
 * then fills all four grids, either on the timer's timeout or earlier through loadNow. setTabCount
 * writes each list's row count into its tab caption and sets ModBase::HasTip when a list has rows.
 * The check box keeps the login-warning choice in ModBase::TipNow and in the INI file.
 */
#include "FrmQTip.h"

#include "Searching.h"
#include "StockGrid.h"
#include "StockLists.h"
#include "dao/Database.h"
#include "shell/FrmPopMenu.h"
#include "shell/ModBase.h"
#include "shell/ModData.h"
#include "shell/ModINI.h"
#include "widgets/EntryFilter.h"
#include "widgets/FlexGrid.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The normal title; checks() puts it back after its loading text, whether the checks succeed or
// throw.
const QString kCaption = QStringLiteral("警示窗口——按Esc键关闭窗口");

struct Tab {
    const char16_t *caption;
    const char16_t *tip;
};

// Indexed by tab. The first two entries go with the lot lists in checks(), the last two with the
// reagent checks. caption is the tab text before the count is added, and tip is its tooltip.
const Tab kTabs[] = {
    {u"已经过期", u"已经过期试剂"},
    {u"即将过期", u"即将过期试剂"},
    {u"库存低", u"库存低于库存低限"},
    {u"库存高", u"库存超储，高于库存高限"},
};

} // namespace

FrmQTip::FrmQTip(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmQTip"));
    setWindowTitle(kCaption);
    build();
    // setChecked does not emit clicked, so loading the stored choice here does not write it back
    // to the INI file.
    CheTipSHX->setChecked(ModBase::TipNow);
    resize(780, 600);
    // Centres the dialog on the whole primary screen. For a 1920×1080 screen at the origin, x =
    // (1920−780)/2 = 570 and y = (1080−600)/2 = 240. The dialog is left where it is when there is
    // no primary screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    // The checks wait for the first showing, so the window is up while they run.
    TLoad->start();
}

void FrmQTip::build()
{
    tbsOptions = new QTabBar(this);
    tbsOptions->setObjectName(QStringLiteral("tbsOptions"));
    panels = new QStackedWidget(this);
    // Tab i is paired with stack page i, so currentChanged can switch pages by index. setRows(1)
    // leaves only the header row, which is why counts elsewhere are Rows() − 1.
    for (int i = 0; i < 4; ++i) {
        tbsOptions->addTab(QString::fromUtf16(kTabs[i].caption));
        tbsOptions->setTabToolTip(i, QString::fromUtf16(kTabs[i].tip));
        tbsOptions->setTabData(i, QStringLiteral("Group%1").arg(i + 1));
        picOptions[i] = new QWidget(panels);
        picOptions[i]->setObjectName(QStringLiteral("picOptions_%1").arg(i));
        GridQ[i] = new FlexGrid(picOptions[i]);
        GridQ[i]->setObjectName(QStringLiteral("GridQ_%1").arg(i));
        GridQ[i]->setRows(1);
        auto *panelLayout = new QVBoxLayout(picOptions[i]);
        panelLayout->setContentsMargins(0, 0, 0, 0);
        panelLayout->addWidget(GridQ[i]);
        panels->addWidget(picOptions[i]);
        connect(GridQ[i], &FlexGrid::DblClick, this, [this] { close(); });
    }
    connect(tbsOptions, &QTabBar::currentChanged, panels, &QStackedWidget::setCurrentIndex);

    CheTipSHX = new QCheckBox(QStringLiteral("如有失效或库存数量异常的试剂，登陆时弹出警示窗口"), this);
    CheTipSHX->setObjectName(QStringLiteral("CheTipSHX"));
    CmdHelp = new QPushButton(QStringLiteral("？"), this);
    CmdHelp->setObjectName(QStringLiteral("CmdHelp"));
    CmdHelp->setFixedWidth(24);
    cmdClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Turned off so that Enter in the dialog does not press these buttons.
    cmdClose->setAutoDefault(false);
    CmdHelp->setAutoDefault(false);

    TLoad = new QTimer(this);
    TLoad->setObjectName(QStringLiteral("TLoad"));
    // One-shot, and checks() stops it as its first step, so the lists are filled once whether the
    // timer or loadNow gets there first.
    TLoad->setSingleShot(true);
    TLoad->setInterval(1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(CheTipSHX, 1);
    bottom->addWidget(CmdHelp);
    bottom->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(tbsOptions);
    layout->addWidget(panels, 1);
    layout->addSpacing(8);
    layout->addLayout(bottom);

    auto *nextTab = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    // Wraps round: from the last of the four tabs, (3 + 1) % 4 = 0 returns to the first.
    connect(nextTab, &QShortcut::activated, this,
            [this] { tbsOptions->setCurrentIndex((tbsOptions->currentIndex() + 1) % tbsOptions->count()); });
    connect(TLoad, &QTimer::timeout, this, [this] { checks(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
    // clicked fires only on a user's action, so only the user's own choice is saved.
    connect(CheTipSHX, &QCheckBox::clicked, this, [](bool ticked) {
        ModBase::TipNow = ticked;
        ModINI::WriteINI(QStringLiteral("失效库存试剂提醒"), QStringLiteral("立即提醒"),
                         platform::convert::flagText(ticked), ModBase::IniFile);
    });
    connect(CmdHelp, &QPushButton::clicked, this, [this] {
        FrmPopMenu::helpButton(this, QStringLiteral("::/5.htm#56"), QStringLiteral("/Demo/33.htm"));
    });
    new EntryFilter(this);
}

// Runs the checks at once if the timer has not fired yet. After they have run the timer is
// inactive, so this does nothing and the grids are not filled twice.
void FrmQTip::loadNow()
{
    if (TLoad->isActive())
        checks();
}

void FrmQTip::checks()
{
    TLoad->stop();
    setWindowTitle(QStringLiteral("正在检索数据，请稍候..."));
    try {
        queries::Searching wait;
        dao::Database &db = ModData::database();
        const QDate today = ModBase::SysDate;
        // Both conditions use the same day. Expired means on or before today and expiring means
        // after today, so no lot appears in both lists.
        const queries::LotCondition lots[] = {queries::expiredLots(today),
                                              queries::expiringAfterToday(today, ModBase::SXDays)};
        for (int i = 0; i < 2; ++i) {
            queries::showLots(*GridQ[i], db, lots[i]);
            setTabCount(i, QString::fromUtf16(kTabs[i].caption), GridQ[i]->Rows() - 1);
        }
        using ReagentCheck = queries::ReagentList (*)(dao::Database &);
        const ReagentCheck reagentChecks[] = {queries::lowStock, queries::highStock};
        for (int i = 2; i < 4; ++i) {
            const int n = queries::showReagents(*GridQ[i], reagentChecks[i - 2](db));
            setTabCount(i, QString::fromUtf16(kTabs[i].caption), n);
        }
    } catch (...) {
        setWindowTitle(kCaption);
        ModBase::ShowErr();
        return;
    }
    setWindowTitle(kCaption);
}

void FrmQTip::setTabCount(int tab, const QString &caption, int rows)
{
    // For example, 3 rows in the first tab gives "已经过期（3）". HasTip is only ever set here, never
    // cleared.
    tbsOptions->setTabText(tab, caption + QStringLiteral("（") + QString::number(rows) + QStringLiteral("）"));
    if (rows > 0)
        ModBase::HasTip = true;
}

