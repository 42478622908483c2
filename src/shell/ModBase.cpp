/*
 * Implements the shared routines of ModBase. DB and RS return ModData's connection and recordset.
 * ShowErr first offers the repair for a damaged database and shows the error box otherwise.
 * SetStatus and ShowDatabaseWait write one status label. LoadSettings reads each setting from the
 * settings file through loadKey, whose parse helpers throw BadSetting; one handler catches it and
 * shows a single message.
 */
#include "ModBase.h"

#include "ModData.h"
#include "ModINI.h"
#include "StoreRepair.h"
#include "dao/DaoError.h"
#include "platform/Dialogs.h"
#include "platform/System.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>

#include <cmath>
#include <limits>
#include <optional>

namespace ModBase {
namespace {

// A QPointer turns null when its label is destroyed, so SetStatus and ShowDatabaseWait skip a
// panel that is gone.
QPointer<QLabel> g_statusPanel;

// A settings value that does not parse as its type; LoadSettings stops on it.
struct BadSetting {};

float toSingle(const QString &text)
{
    const auto n = platform::convert::parseNumber(text);
    // Text that does not parse, or a value such as "1e40" that float cannot hold, is a bad
    // setting.
    if (!n || std::fabs(*n) > std::numeric_limits<float>::max())
        throw BadSetting{};
    return static_cast<float>(*n);
}

template <typename Int>
Int toWhole(double value)
{
    // Rounds half to even: 2.5 becomes 2 and 3.5 becomes 4. A result outside Int's range, such as
    // 40000 for qint16, throws.
    const double r = platform::convert::roundHalfEven(value);
    if (r < static_cast<double>(std::numeric_limits<Int>::min())
        || r > static_cast<double>(std::numeric_limits<Int>::max()))
        throw BadSetting{};
    return static_cast<Int>(r);
}

bool toFlag(const QString &text)
{
    const auto f = platform::convert::parseFlag(text);
    if (!f)
        throw BadSetting{};
    return *f;
}

qint16 toShort(const QString &text)
{
    // The text is parsed as a double and rounded straight to qint16, without passing through
    // float.
    const auto n = platform::convert::parseNumber(text);
    if (!n)
        throw BadSetting{};
    return toWhole<qint16>(*n);
}

// Reads one key; a blank one gets its default written and taken.
template <typename T, typename Parse>
void loadKey(const char16_t *section, const char16_t *key, T &var, const QString &defaultText, T defaultValue,
             Parse parse)
{
    const QString s = QString::fromUtf16(section);
    const QString k = QString::fromUtf16(key);
    const QString text = ModINI::GetINI(s, k, IniFile);
    // Text that is only blanks counts as blank; the default is written back, so the file holds it
    // from then on.
    if (text.trimmed().isEmpty()) {
        ModINI::WriteINI(s, k, defaultText, IniFile);
        var = defaultValue;
    } else {
        var = parse(text);
    }
}

} // namespace

dao::Database *DB()
{
    // Null until ModData has opened a connection.
    return ModData::Connection();
}

dao::Recordset *RS()
{
    return ModData::SharedRecordset();
}

void ResetState()
{
    SysDate = QDate();
    IniFile = HelpFile = ConnStr = DBPath = DBFile = SQL = BackupPath = SysDir = UnitName = QString();
    AutoBackup = AutoOut = TipNow = PSWProtect = NoPriceCheck = false;
    SXDays = 0;
    OutRate = 0;
    OpenTimes = QueryDate = OutMode = ShowStop = QueryOrder = 0;
    LastUser = OrderBy = QString();
    LoginOK = SuperUser = PSWOK = HasTip = false;
    UserID = 0;
    UserName = UserPSW = UserQX = QString();
    HelpKind = 0;
    PickMode = false;
    PickGYSID = CurSJID = PickCSID = 0;
    PickGYS = PickLocation = PickDepartment = PickClaimant = PickCS = PickGroup = PickUnit = QString();
    NewItemName = NewItemPY = QString();
    NameWidth = LowLimit = HighLimit = 0;
    InDH = OutDH = BSDH = 0;
    PrintGrid = GridSnapshot();
    PrintTitle = PrintKind = QString();
    PrintTotal = Currency();
    PageCount = PrintColCount = 0;
    // Zeroes the column widths in place; the const names such as DBFileName are not touched.
    PrintColWidth.fill(0);
}

void ShowErr(const std::exception &e)
{
    // dynamic_cast yields null for a failure that is not a database error, which then shows its
    // what() text.
    const auto *dao = dynamic_cast<const dao::DaoError *>(&e);
    // Damage is not a slip of the keeper's: it is met with the repair, wherever it is met.
    if (dao && dao->number() == dao::ErrDamaged && StoreRepair::OfferRepair(*dao))
        return;
    const QString description = dao ? dao->description() : QString::fromLocal8Bit(e.what());
    platform::msgBox(QStringLiteral("Dr. Watson 发现您的操作有误。\n\n") + description, platform::Buttons::Ok,
                     platform::Icon::Exclamation, QStringLiteral("Dr. Watson"));
}

void ShowErr()
{
    try {
        // Rethrows the exception being handled so that it can be sorted by type; with none active,
        // the language calls std::terminate.
        throw;
    } catch (const std::exception &e) {
        ShowErr(e);
    } catch (...) {
        // A thrown value that is not a std::exception is shown with a generic text.
        ShowErr(std::runtime_error("未知错误"));
    }
}

void SetStatusPanel(QLabel *panel)
{
    g_statusPanel = panel;
}

void SetStatus(const QString &message, bool busy)
{
    if (!g_statusPanel)
        return;
    // An empty message puts back the idle text.
    if (message.isEmpty())
        g_statusPanel->setText(QStringLiteral("待命"));
    else
        g_statusPanel->setText(busy ? message + QStringLiteral("，请等待...") : message);
    // repaint paints at once without going through the event loop.
    g_statusPanel->repaint();
}

void ShowDatabaseWait(bool waiting)
{
    // This runs inside the engine's call: the panel is painted at once and no event is
    // dispatched, since a handler reached from the event loop could use the very
    // connection that waits.
    static QString before;
    if (waiting) {
        // Each call with true pushes one override cursor and each call with false pops one, so the
        // calls must come in pairs.
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        before = g_statusPanel ? g_statusPanel->text() : QString();
        SetStatus(QStringLiteral("数据库正被其他用户使用"), true);
        return;
    }
    QGuiApplication::restoreOverrideCursor();
    if (g_statusPanel) {
        g_statusPanel->setText(before);
        g_statusPanel->repaint();
    }
}

void EnterToTab(int &keyCode)
{
    // The raw code 13 is accepted too, since Qt's own codes for Return and Enter are other
    // numbers.
    if (keyCode != Qt::Key_Return && keyCode != Qt::Key_Enter && keyCode != 13)
        return;
    if (QWidget *w = QApplication::focusWidget()) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(w, &tab);
    }
    // Set to 0 even when no widget has focus, so the caller always drops the key.
    keyCode = 0;
}

QString AddSlash(const QString &path)
{
    // Empty text stays empty; only '/' counts as a final separator.
    if (path.isEmpty() || path.endsWith(u'/'))
        return path;
    return path + u'/';
}

QString MakePath(QString &path)
{
    if (path.isEmpty())
        return QString();
    path = AddSlash(path);
    if (!QFileInfo(path).isDir()) {
        // Only the last level is made, as the folder call did.
        if (!QDir().mkdir(path)) {
            platform::msgBox(QStringLiteral("驱动器错误！无法创建目录：") + path);
            return QString();
        }
    }
    return path;
}

QString BrowseFolder(QWidget *owner, const QString &title)
{
    return platform::dialogs().browseFolder(owner, title, QString());
}

QString GetTargetPath(QWidget *owner)
{
    for (;;) {
        const QString folder = BrowseFolder(owner, QStringLiteral("请选择目标目录:"));
        // The same folder written another way (a final separator, "..", a link) is still
        // the database folder.
        if (folder.isEmpty() || DBPath.isEmpty()
            || QFileInfo(QDir::cleanPath(folder)) != QFileInfo(QDir::cleanPath(DBPath)))
            return folder;
        platform::msgBox(QStringLiteral("冲突！不能选择系统数据库的目录，请选择其它目录"), platform::Buttons::Ok,
                         platform::Icon::Information, QString(), owner);
    }
}

bool LoadSettings()
{
    try {
        const QFileInfo ini(IniFile);
        // A folder at the settings file's path is treated as an unreadable setting.
        if (ini.exists() && !ini.isFile())
            throw BadSetting{};
        if (ini.exists()) {
            DBPath = ModINI::GetINI(QStringLiteral("数据库"), QStringLiteral("数据库所在的目录"), IniFile);
            if (DBPath.trimmed().isEmpty()) {
                // When the key is blank the keeper picks the folder; a cancel stores empty text,
                // and DBFile is then empty too.
                DBPath = BrowseFolder(nullptr, QStringLiteral("请设置数据库所在的目录，如单机使用，该目录通常是 .../Vialdesk/Data"));
                ModINI::WriteINI(QStringLiteral("数据库"), QStringLiteral("数据库所在的目录"), DBPath, IniFile);
            }
        } else {
            DBPath = platform::programFolder() + QStringLiteral("/Data");
            ModINI::WriteINI(QStringLiteral("数据库"), QStringLiteral("数据库所在的目录"), DBPath, IniFile);
        }
        // DBPath "D:/Data" gives "D:/Data/" followed by DBFileName.
        DBFile = DBPath.trimmed().isEmpty() ? QString() : AddSlash(DBPath) + DBFileName;

        const auto flag = [](const QString &t) { return toFlag(t); };
        // The text goes through float first, then is rounded half to even: "2.5" gives 2.
        const auto roundedShort = [](const QString &t) { return toWhole<qint16>(toSingle(t)); };
        loadKey(u"自动备份数据库", u"自动备份", AutoBackup, QStringLiteral("True"), true, flag);
        BackupPath = ModINI::GetINI(QStringLiteral("自动备份数据库"), QStringLiteral("备份目录"), IniFile);
        loadKey(u"失效间隔的天数", u"间隔", SXDays, QStringLiteral("30"), qint32(30),
                [](const QString &t) { return toWhole<qint32>(toSingle(t)); });
        loadKey(u"出库加成率", u"加成", OutRate, QStringLiteral("1"), 1.0f, [](const QString &t) { return toSingle(t); });
        loadKey(u"软件打开次数", u"times", OpenTimes, QStringLiteral("1"), qint16(1),
                [](const QString &t) { return toShort(t); });
        loadKey(u"自动打开试剂出库窗口", u"自动进入出库窗口", AutoOut, QStringLiteral("False"), false, flag);
        loadKey(u"失效库存试剂提醒", u"立即提醒", TipNow, QStringLiteral("True"), true, flag);
        loadKey(u"数据维护", u"密码保护", PSWProtect, QStringLiteral("True"), true, flag);
        loadKey(u"查询默认日期", u"日期", QueryDate, QStringLiteral("0"), qint16(0), roundedShort);
        loadKey(u"首选出库方式", u"出库方式", OutMode, QStringLiteral("0"), qint16(0), roundedShort);
        LastUser = ModINI::GetINI(QStringLiteral("上次登陆用户"), QStringLiteral("用户名"), IniFile);
        loadKey(u"显示已停用试剂", u"显示", ShowStop, QStringLiteral("0"), qint16(0), roundedShort);
        loadKey(u"查询排序", u"查询排序", QueryOrder, QStringLiteral("0"), qint16(0), roundedShort);
        loadKey(u"出库价确认", u"不需要", NoPriceCheck, QStringLiteral("True"), true, flag);
        // A bad key stops the reading there: keys read before it keep their new values, and later
        // ones keep their old values.
        return true;
    } catch (const BadSetting &) {
        platform::msgBox(QStringLiteral("系统参数读取错误！请联系管理员。"));
        return false;
    }
}

} // namespace ModBase
