/*
 * Builds a five-tab options dialog whose check boxes, radio buttons and setting buttons write
 * their value into ModBase's shared variables and into ModBase::IniFile as soon as they are used;
 * closing the dialog only accepts it. The constructor builds the panels, wires each control to its
 * setter, and then fills the controls from ModBase. Check boxes reach writeFlag through the kFlags
 * table. The two radio groups go to setOutMode and setQueryDate. The two number boxes in TxtSHX
 * pass checkNumber before setDays or setMarkUp stores them. restoreDefaults reuses these setters,
 * and an event filter checks a number box once focus leaves it.
 */
#include "FrmOptions.h"

#include "FrmPopMenu.h"
#include "ModBase.h"
#include "ModINI.h"
#include "platform/Convert.h"
#include "platform/Dialogs.h"
#include "widgets/EntryFilter.h"
#include "widgets/FieldLeave.h"
#include "widgets/NamedButton.h"
#include "widgets/RefilledField.h"
#include "platform/System.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QStorageInfo>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <utility>

namespace {

using platform::convert::flagText;

// Ties a check box, held as a pointer to a FrmOptions member and resolved against this, to the
// section and key it is stored under and to the ModBase variable that mirrors it.
struct FlagSetting {
    QCheckBox *FrmOptions::*box;
    const char16_t *section;
    const char16_t *key;
    bool *global;
};

// The table is searched by box pointer, so entry order does not matter. A box's checked state is
// stored as it is: checking ChePrice sets NoPriceCheck to true.
const std::array<FlagSetting, 5> kFlags = {{
    {&FrmOptions::CheBak, u"自动备份数据库", u"自动备份", &ModBase::AutoBackup},
    {&FrmOptions::CheCKPSW, u"数据维护", u"密码保护", &ModBase::PSWProtect},
    {&FrmOptions::CheIntoRegOut, u"自动打开试剂出库窗口", u"自动进入出库窗口", &ModBase::AutoOut},
    {&FrmOptions::ChePrice, u"出库价确认", u"不需要", &ModBase::NoPriceCheck},
    {&FrmOptions::CheTipSHX, u"失效库存试剂提醒", u"立即提醒", &ModBase::TipNow},
}};

// Every setter goes through this helper, which turns the UTF-16 literals into QStrings and writes
// them to the shared settings file.
void write(const char16_t *section, const char16_t *key, const QString &value)
{
    ModINI::WriteINI(QString::fromUtf16(section), QString::fromUtf16(key), value, ModBase::IniFile);
}

// The object name is set before returning; the parent takes ownership of the button.
QRadioButton *radio(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QRadioButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QCheckBox *check(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QCheckBox(caption, parent);
    b->setObjectName(name);
    return b;
}

// The mark-up percentage of a factor kept in single precision, without the noise of the
// single's binary digits (a factor of 1.05 shows as 5, not 4.999992).
QString percentOf(float factor)
{
    return platform::convert::doubleText(platform::convert::roundTo(platform::convert::singleValue(factor) * 100 - 100, 6));
}

bool sameFolder(const QString &a, const QString &b)
{
    // Both paths are cleaned before the QFileInfo comparison, so "a/b/" and "a/x/../b" match
    // "a/b".
    return QFileInfo(QDir::cleanPath(a)) == QFileInfo(QDir::cleanPath(b));
}

// A backup kept beside the program or the database on the same place is lost with them:
// the root of the program's file system, the database folder and the folders inside it
// are refused.
bool unsafeBackupFolder(const QString &folder)
{
    // Only the root itself is refused by this test; folders below the root of the program's volume
    // pass it.
    if (sameFolder(folder, QStorageInfo(platform::programFolder()).rootPath()))
        return true;
    // With no database path there is nothing more to compare against, so the folder is accepted.
    if (ModBase::DBPath.trimmed().isEmpty())
        return false;
    // canonicalFilePath is empty for a path that does not exist, so a missing database or folder
    // makes the test pass.
    const QString db = QFileInfo(QDir::cleanPath(ModBase::DBPath)).canonicalFilePath();
    const QString chosen = QFileInfo(QDir::cleanPath(folder)).canonicalFilePath();
    // The appended '/' keeps a sibling such as /data/db2 from counting as inside /data/db.
    return !db.isEmpty() && !chosen.isEmpty() && (chosen == db || chosen.startsWith(db + u'/'));
}

} // namespace

// Members are null until the build functions run, so those calls come before the filters and
// connections that use them. loadFromSettings runs last; setChecked emits no clicked signal, so
// loading writes nothing back.
FrmOptions::FrmOptions(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmOptions"));
    setWindowTitle(QStringLiteral("选项"));

    tbsOptions = new QTabBar(this);
    tbsOptions->setObjectName(QStringLiteral("tbsOptions"));
    for (const QString &caption : {QStringLiteral("数据库"), QStringLiteral("业务操作"), QStringLiteral("库存失效提示"),
                                   QStringLiteral("查询默认日期"), QStringLiteral("设置加成率")})
        tbsOptions->addTab(caption);
    m_panels = new QStackedWidget(this);
    // Page i matches tab i; the currentChanged connection below keeps them in step.
    for (int i = 0; i < 5; ++i) {
        picOptions[i] = new QWidget(m_panels);
        picOptions[i]->setObjectName(QStringLiteral("picOptions_%1").arg(i));
        m_panels->addWidget(picOptions[i]);
    }
    buildDatabasePanel();
    buildBusinessPanel();
    buildExpiryPanel();
    buildQueryDatePanel();
    buildMarkUpPanel();
    // The number boxes are watched so that leaving one can run its check.
    for (QLineEdit *box : TxtSHX)
        box->installEventFilter(this);

    CmdDefault = namedPlainButton(QStringLiteral("CmdDefault"), QStringLiteral("恢复默认(&D)"), this);
    CmdHelp = namedPlainButton(QStringLiteral("CmdHelp"), QStringLiteral("？"), this);
    CmdOK = namedPlainButton(QStringLiteral("CmdOK"), QStringLiteral("关闭(&C)"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CmdDefault);
    buttons->addStretch();
    buttons->addWidget(CmdHelp);
    buttons->addWidget(CmdOK);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(tbsOptions);
    m_panels->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(m_panels);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setFixedSize(460, 280);
    auto *entry = new EntryFilter(this);
    entry->exempt(TxtDir, EntryFilter::FocusColour);

    connect(tbsOptions, &QTabBar::currentChanged, m_panels, &QStackedWidget::setCurrentIndex);
    auto *nextTab = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    connect(nextTab, &QShortcut::activated, this,
            [this] { tbsOptions->setCurrentIndex((tbsOptions->currentIndex() + 1) % tbsOptions->count()); });

    // clicked fires on user action but not on setChecked, so only a real change writes the flag.
    for (const FlagSetting &f : kFlags) {
        QCheckBox *box = this->*(f.box);
        connect(box, &QCheckBox::clicked, this, [this, box] { writeFlag(box); });
    }
    // The radio's index is stored as the setting value, so OptCK[1] stores 1.
    for (int i = 0; i < int(OptCK.size()); ++i)
        connect(OptCK[i], &QRadioButton::clicked, this, [this, i] { setOutMode(i); });
    for (int i = 0; i < int(OptRQ.size()); ++i)
        connect(OptRQ[i], &QRadioButton::clicked, this, [this, i] { setQueryDate(i); });
    // Index 0 of TxtSHX is the days box; index 1, used below, is the mark-up box.
    connect(CmdSet, &QPushButton::clicked, this, [this] {
        if (checkNumber(0))
            setDays();
    });
    connect(CmdJia, &QPushButton::clicked, this, [this] {
        if (checkNumber(1))
            setMarkUp();
    });
    connect(CmdGetDir, &QPushButton::clicked, this, &FrmOptions::chooseBackupFolder);
    connect(CmdDefault, &QPushButton::clicked, this, &FrmOptions::restoreDefaults);
    markClosing(CmdOK);
    connect(CmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(CmdHelp, &QPushButton::clicked, this,
            [this] { FrmPopMenu::helpButton(this, QStringLiteral("::/2.htm#25"), QStringLiteral("/Demo/56.htm")); });

    // Every button, including the radios and check boxes, is filtered so that a pending leave
    // check runs before its click lands. This must come after all the panels exist.
    for (QAbstractButton *button : findChildren<QAbstractButton *>())
        button->installEventFilter(this);

    loadFromSettings();
}

void FrmOptions::buildDatabasePanel()
{
    QWidget *p = picOptions[0];
    CheBak = check(QStringLiteral("CheBak"), QStringLiteral("每次退出自动备份数据库到以下目录："), p);
    TxtDir = new QLineEdit(p);
    TxtDir->setObjectName(QStringLiteral("TxtDir"));
    // The path changes only through chooseBackupFolder or restoreDefaults.
    TxtDir->setReadOnly(true);
    CmdGetDir = namedPlainButton(QStringLiteral("CmdGetDir"), QStringLiteral("设置目录"), p);
    auto *l = new QGridLayout(p);
    l->addWidget(CheBak, 0, 0, 1, 2);
    l->addWidget(TxtDir, 1, 0);
    l->addWidget(CmdGetDir, 1, 1);
    l->setRowStretch(2, 1);
}

void FrmOptions::buildBusinessPanel()
{
    QWidget *p = picOptions[1];
    OptCK[0] = radio(QStringLiteral("OptCK_0"), QStringLiteral("常规出库"), p);
    OptCK[1] = radio(QStringLiteral("OptCK_1"), QStringLiteral("批量出库"), p);
    ChePrice = check(QStringLiteral("ChePrice"), QStringLiteral("出库价无需确认"), p);
    CheIntoRegOut = check(QStringLiteral("CheIntoRegOut"), QStringLiteral("登陆后立即进入试剂出库窗口"), p);
    CheCKPSW = check(QStringLiteral("CheCKPSW"), QStringLiteral("撤销入库、出库、报损数据启用密码保护"), p);
    auto *l = new QGridLayout(p);
    l->addWidget(OptCK[0], 0, 0);
    l->addWidget(OptCK[1], 0, 1);
    l->addWidget(ChePrice, 1, 0, 1, 2);
    l->addWidget(CheIntoRegOut, 2, 0, 1, 2);
    l->addWidget(CheCKPSW, 3, 0, 1, 2);
    l->setRowStretch(4, 1);
}

void FrmOptions::buildExpiryPanel()
{
    QWidget *p = picOptions[2];
    CheTipSHX = check(QStringLiteral("CheTipSHX"), QStringLiteral("如有失效或库存数量异常的试剂，登陆时弹出警示窗口"), p);
    TxtSHX[0] = new QLineEdit(p);
    TxtSHX[0]->setObjectName(QStringLiteral("TxtSHX_0"));
    TxtSHX[0]->setFixedWidth(50);
    CmdSet = namedPlainButton(QStringLiteral("CmdSet"), QStringLiteral("设置(&S)"), p);
    const auto coloured = [p](const QString &text, const char *colour) {
        auto *label = new QLabel(text, p);
        label->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(colour)));
        return label;
    };
    auto *expired = new QHBoxLayout;
    expired->addWidget(new QLabel(QStringLiteral("已失效试剂用"), p));
    expired->addWidget(coloured(QStringLiteral("红色"), "red"));
    expired->addWidget(new QLabel(QStringLiteral("提示"), p));
    expired->addStretch();
    auto *expiring = new QHBoxLayout;
    expiring->addWidget(TxtSHX[0]);
    expiring->addWidget(new QLabel(QStringLiteral("天后即将失效的试剂用"), p));
    expiring->addWidget(coloured(QStringLiteral("蓝色"), "blue"));
    expiring->addWidget(new QLabel(QStringLiteral("提示"), p));
    expiring->addStretch();
    expiring->addWidget(CmdSet);
    auto *l = new QVBoxLayout(p);
    l->addWidget(CheTipSHX);
    l->addLayout(expired);
    l->addLayout(expiring);
    l->addStretch();
}

void FrmOptions::buildQueryDatePanel()
{
    QWidget *p = picOptions[3];
    const std::array<QString, 6> captions = {QStringLiteral("本月"), QStringLiteral("上月"), QStringLiteral("今年"),
                                             QStringLiteral("去年"), QStringLiteral("不限"), QStringLiteral("自定义")};
    auto *l = new QGridLayout(p);
    for (int i = 0; i < 6; ++i) {
        OptRQ[i] = radio(QStringLiteral("OptRQ_%1").arg(i), captions[i], p);
        // Three per row: index 4 goes to row 1, column 1.
        l->addWidget(OptRQ[i], i / 3, i % 3);
    }
    // The stretch row below the two rows of options keeps them at the top.
    l->setRowStretch(2, 1);
}

void FrmOptions::buildMarkUpPanel()
{
    QWidget *p = picOptions[4];
    TxtSHX[1] = new QLineEdit(p);
    TxtSHX[1]->setObjectName(QStringLiteral("TxtSHX_1"));
    TxtSHX[1]->setFixedWidth(70);
    CmdJia = namedPlainButton(QStringLiteral("CmdJia"), QStringLiteral("设置"), p);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("出库加成率:"), p));
    row->addWidget(TxtSHX[1]);
    row->addWidget(new QLabel(QStringLiteral("%"), p));
    row->addWidget(CmdJia);
    row->addStretch();
    auto *l = new QVBoxLayout(p);
    l->addLayout(row);
    l->addStretch();
}

void FrmOptions::loadFromSettings()
{
    using namespace ModBase;
    TxtSHX[0]->setText(QString::number(SXDays));
    // The box shows a percentage, while OutRate holds a factor.
    TxtSHX[1]->setText(percentOf(OutRate));
    TxtDir->setText(BackupPath);
    CheBak->setChecked(AutoBackup);
    CheCKPSW->setChecked(PSWProtect);
    // A stored value outside the options selects none of them.
    if (QueryDate >= 0 && QueryDate < qint16(OptRQ.size()))
        OptRQ[QueryDate]->setChecked(true);
    if (OutMode >= 0 && OutMode < qint16(OptCK.size()))
        OptCK[OutMode]->setChecked(true);
    ChePrice->setChecked(NoPriceCheck);
    CheIntoRegOut->setChecked(AutoOut);
    CheTipSHX->setChecked(TipNow);
}

void FrmOptions::writeFlag(QCheckBox *box)
{
    for (const FlagSetting &f : kFlags) {
        // A box that is not in the table writes nothing.
        if (this->*(f.box) == box) {
            *f.global = box->isChecked();
            write(f.section, f.key, flagText(*f.global));
        }
    }
}

void FrmOptions::setOutMode(int i)
{
    ModBase::OutMode = qint16(i);
    write(u"首选出库方式", u"出库方式", QString::number(i));
}

void FrmOptions::setQueryDate(int i)
{
    ModBase::QueryDate = qint16(i);
    write(u"查询默认日期", u"日期", QString::number(i));
}

void FrmOptions::setDays()
{
    // An unparsable text gives 0, but both callers run checkNumber first. Rounding is
    // half-to-even, so 2.5 stores 2 and 3.5 stores 4, while the message echoes the raw text.
    const double days = platform::convert::parseNumber(TxtSHX[0]->text()).value_or(0);
    ModBase::SXDays = qint32(platform::convert::roundHalfEven(days));
    write(u"失效间隔的天数", u"间隔", QString::number(ModBase::SXDays));
    platform::msgBox(QStringLiteral("已设置 ") + TxtSHX[0]->text() + QStringLiteral(" 天后即将失效的试剂用蓝色提示"),
                     platform::Buttons::Ok, platform::Icon::None, QString(), this);
}

void FrmOptions::setMarkUp()
{
    const double percent = platform::convert::parseNumber(TxtSHX[1]->text()).value_or(0);
    // The percentage becomes a factor: 5 gives 1.05f, and 0 gives 1.
    ModBase::OutRate = float((percent + 100) / 100);
    write(u"出库加成率", u"加成", platform::convert::singleText(ModBase::OutRate));
    platform::msgBox(QStringLiteral("已设置加成率为: ") + TxtSHX[1]->text() + QStringLiteral("%"), platform::Buttons::Ok,
                     platform::Icon::None, QString(), this);
}

bool FrmOptions::checkNumber(int i)
{
    QLineEdit *box = TxtSHX[i];
    const auto n = platform::convert::parseNumber(box->text());
    QString refusal;
    // The checks run in order: empty or not a number, then negative, then too large. Zero is
    // accepted.
    if (box->text().isEmpty() || !n)
        refusal = QStringLiteral("必须填入阿拉伯数字！");
    else if (*n < 0)
        refusal = QStringLiteral("请正确填写！数字必须大于零！");
    else if (i == 0 ? platform::convert::roundHalfEven(*n) > double(std::numeric_limits<qint32>::max())
                    : (*n + 100) / 100 > double(std::numeric_limits<float>::max()))
        // A value the setting cannot hold would be stored wrong or make the settings unreadable.
        refusal = QStringLiteral("请正确填写！数字必须大于零！");
    if (refusal.isEmpty())
        return true;
    platform::msgBox(refusal, platform::Buttons::Ok, platform::Icon::None, QString(), this);
    focusRefilled(box);
    return false;
}

bool FrmOptions::eventFilter(QObject *watched, QEvent *event)
{
    // Only the two number boxes start a leave check; events from every other watched object can
    // only finish a pending one.
    if (watched == TxtSHX[0] || watched == TxtSHX[1]) {
        const int i = watched == TxtSHX[0] ? 0 : 1;
        if (leftForAnotherControl(TxtSHX[i], event)) {
            // Checked once the focus has settled: a box raised while the mouse button that
            // moved the focus is still down would leave that button pressed.
            m_leaving = i;
            QTimer::singleShot(0, this, [this, i] {
                if (m_leaving == i)
                    leaveChecked();
            });
        }
    } else if (event->type() == QEvent::MouseButtonRelease && m_leaving >= 0) {
        // The click that moved the focus from a box ends before the box's check has run:
        // the check comes first, and a refusal leaves the button unpressed.
        if (!leaveChecked())
            return true;
    }
    // Events from the watched objects are always passed on here unless a refusal swallowed the
    // release above.
    return QDialog::eventFilter(watched, event);
}

bool FrmOptions::leaveChecked()
{
    // The pending index is cleared before checking, so each leave is checked only once, even if
    // the refusal box causes more focus events.
    const int i = std::exchange(m_leaving, -1);
    // A box that is no longer visible, because another tab is now shown, is not checked.
    return i < 0 || !TxtSHX[i]->isVisible() || checkNumber(i);
}

void FrmOptions::chooseBackupFolder()
{
    // An empty result leaves the setting and the box unchanged.
    const QString folder = ModBase::GetTargetPath(this);
    if (folder.isEmpty())
        return;
    // When the folder is refused, nothing is stored.
    if (unsafeBackupFolder(folder)) {
        platform::msgBox(QStringLiteral("基于数据安全的考虑，不得选择系统盘下的目录作为自动备份数据库的目录，请重新设置。 "),
                         platform::Buttons::Ok, platform::Icon::None, QString(), this);
        return;
    }
    // The folder is stored in the shared variable, the read-only box and the file, in that order.
    ModBase::BackupPath = folder;
    TxtDir->setText(folder);
    write(u"自动备份数据库", u"备份目录", folder);
}

// Each default goes through the same setter the controls use, so ModBase and the file both get it.
// setDays and setMarkUp each show their confirmation message.
void FrmOptions::restoreDefaults()
{
    // The text is set first because setDays reads it from the box.
    TxtSHX[0]->setText(QStringLiteral("30"));
    setDays();
    CheIntoRegOut->setChecked(false);
    writeFlag(CheIntoRegOut);
    CheCKPSW->setChecked(true);
    writeFlag(CheCKPSW);
    ChePrice->setChecked(true);
    writeFlag(ChePrice);
    OptCK[0]->setChecked(true);
    setOutMode(0);
    OptRQ[0]->setChecked(true);
    setQueryDate(0);
    CheTipSHX->setChecked(true);
    writeFlag(CheTipSHX);
    // A 0 percent mark-up stores a factor of 1.
    TxtSHX[1]->setText(QStringLiteral("0"));
    setMarkUp();
    CheBak->setChecked(true);
    writeFlag(CheBak);
    // The default backup path is written directly and does not go through unsafeBackupFolder.
    ModBase::BackupPath = platform::programFolder() + QStringLiteral("/备份数据库");
    TxtDir->setText(ModBase::BackupPath);
    write(u"自动备份数据库", u"备份目录", ModBase::BackupPath);
}
