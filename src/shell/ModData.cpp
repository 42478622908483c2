/*
 * Owns the single shared connection and recordset, opened from ModBase::DBFile when first needed.
 * It also runs the start-up check, which finds the file without regard to letter case, reads the
 * tables the login needs, and sends any damage to StoreRepair until the file opens whole or the
 * start gives up. Further routines build pinyin codes from a character's position in code page
 * 936, measure text width, and give the query order. The recordset is built on the connection, so
 * each reset below drops g_rs before g_db.
 */
#include "ModData.h"

#include "FrmCheckPSW.h"
#include "ModBase.h"
#include "ModINI.h"
#include "StoreRepair.h"
#include "dao/Compaction.h"
#include "repair/DamageMark.h"
#include "dao/EngineMemory.h"
#include "dao/Recordset.h"
#include "platform/CodePage936.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <array>

namespace ModData {
namespace {

std::unique_ptr<dao::Database> g_db;
std::unique_ptr<dao::Recordset> g_rs;

struct Initial {
    quint16 code;
    char letter;
};

// First characters of each initial in code page 936 order; I, U and V have none.
constexpr std::array<Initial, 23> kInitials = {{
    {0xB0A1, 'A'}, {0xB0C5, 'B'}, {0xB2C1, 'C'}, {0xB4EE, 'D'}, {0xB6EA, 'E'}, {0xB7A2, 'F'},
    {0xB8C1, 'G'}, {0xB9FE, 'H'}, {0xBBF7, 'J'}, {0xBFA6, 'K'}, {0xC0AC, 'L'}, {0xC2E8, 'M'},
    {0xC4C3, 'N'}, {0xC5B6, 'O'}, {0xC5BE, 'P'}, {0xC6DA, 'Q'}, {0xC8BB, 'R'}, {0xC8F6, 'S'},
    {0xCBFA, 'T'}, {0xCDDA, 'W'}, {0xCEF4, 'X'}, {0xD1B9, 'Y'}, {0xD4D1, 'Z'},
}};

// ASCII letters give their capital, digits give themselves, and other ASCII gives nothing. A code
// page code gets the letter of the last table entry whose code is at or below it.
QString pinyinOf(char32_t ch)
{
    if (ch < 0x80) {
        const QChar c(static_cast<char16_t>(ch));
        const QChar up = c.toUpper();
        if (up >= u'A' && up <= u'Z')
            return QString(up);
        if (c >= u'0' && c <= u'9')
            return QString(c);
        return QString();
    }
    const quint16 code = platform::cp936::codeOf(ch);
    if (code == 0)
        return QString(); // not in the code page: it becomes '?', which gives nothing
    // Codes below the first entry give "0".
    if (code < kInitials.front().code)
        return QStringLiteral("0");
    char letter = 'A';
    for (const Initial &i : kInitials) {
        if (code < i.code)
            break;
        letter = i.letter;
    }
    return QString(QLatin1Char(letter));
}

// The folder's file whose name equals fileName without regard to letter case.
QString findCaseless(const QString &folder, const QString &fileName, bool &lookupFailed)
{
    // A missing folder gives empty text without failing; a path that is not a readable folder sets
    // lookupFailed.
    lookupFailed = false;
    const QFileInfo dir(folder);
    if (!dir.exists())
        return QString();
    if (!dir.isDir() || !dir.isReadable()) {
        lookupFailed = true;
        return QString();
    }
    // Hidden and system files are listed too, so the database is found even when it has those
    // attributes.
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &e : entries)
        if (e.compare(fileName, Qt::CaseInsensitive) == 0)
            return QDir(folder).filePath(e);
    return QString();
}

void clearDatabaseKey()
{
    // Blanks the folder key, so the next LoadSettings asks for the folder again.
    ModINI::WriteINI(QStringLiteral("数据库"), QStringLiteral("数据库所在的目录"), QString(), ModBase::IniFile);
}

} // namespace

void OpenDB()
{
    if (ModBase::DBFile.trimmed().isEmpty())
        return;
    // The same file already open is kept; comparing QFileInfo objects matches the same file even
    // when its path is spelled another way.
    if (g_db && QFileInfo(g_db->path()) == QFileInfo(ModBase::DBFile))
        return;
    g_rs.reset();
    g_db.reset();
    // When open throws, g_db stays empty, since both pointers were reset first.
    g_db = dao::Database::open(ModBase::DBFile, ModBase::DBPassword);
    g_db->setWaitHook(&ModBase::ShowDatabaseWait);
}

void OpenRS()
{
    if (ModBase::DBFile.trimmed().isEmpty())
        return;
    OpenDB();
    // Built before the assignment, so a constructor that throws leaves g_rs as it was.
    auto rs = std::make_unique<dao::Recordset>(*g_db, ModBase::SQL);
    g_rs = std::move(rs);
}

void CloseAll()
{
    g_rs.reset();
    g_db.reset();
}

dao::Database *Connection()
{
    return g_db.get();
}

dao::Database &database()
{
    OpenDB();
    // With a blank DBFile no connection exists, and callers get ErrFileNotFound.
    if (!g_db)
        throw dao::DaoError(dao::ErrFileNotFound, QStringLiteral("没有打开数据库。"));
    return *g_db;
}

dao::Recordset *SharedRecordset()
{
    return g_rs.get();
}

QString FmtDate(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

void DropQuery(const QString &name)
{
    OpenDB();
    if (!g_db)
        return;
    const dao::Result views = g_db->select(QStringLiteral("SELECT name FROM sqlite_master WHERE type='view'"));
    for (const dao::Row &v : views.rows) {
        if (v.text(0) == name) {
            QString quoted = name;
            // Quotes are doubled for the identifier: a view named a"b is dropped as "a""b".
            quoted.replace(u'"', QStringLiteral("\"\""));
            g_db->exec(QStringLiteral("DROP VIEW \"") + quoted + u'"');
            return;
        }
    }
}

namespace {

// The reads the start makes before the login stands (the list of tables, the organisation,
// the users, the version stamp), made once here, whole, so that damage on their pages meets
// the repair question rather than an error box at the login.
void readStartTables(dao::Database &db)
{
    try {
        QStringList tables;
        for (const dao::Row &r : db.select(QStringLiteral("SELECT type, name, tbl_name, rootpage, sql FROM sqlite_master")).rows)
            if (r.text(0) == u"table")
                tables.append(r.text(1));
        for (const QString &table : {QStringLiteral("danweixinxi"), QStringLiteral("yonghu"), QStringLiteral("DBVersion"),
                                     QStringLiteral("单位信息表"), QStringLiteral("用户表")})
            if (tables.contains(table))
                db.select(QStringLiteral("SELECT * FROM \"") + table + u'"');
    } catch (const dao::DaoError &e) {
        if (e.number() != dao::ErrDamaged)
            throw;
        // Rethrown with the file's absolute path, so the repair question names the file.
        throw dao::DaoError(dao::ErrDamaged, e.engineMessage(), e.engineCode(), QFileInfo(db.path()).absoluteFilePath());
    }
}

} // namespace

bool CheckDB()
{
    using platform::msgBox;
    const QString fileName = ModBase::DBFileName;
    bool lookupFailed = false;
    QString found;
    if (!ModBase::DBFile.trimmed().isEmpty()) {
        const QFileInfo info(ModBase::DBFile);
        found = findCaseless(info.absolutePath(), info.fileName(), lookupFailed);
        // The name found must equal DBFileName without regard to case, so a configured file of
        // another name is refused.
        if (!found.isEmpty() && QFileInfo(found).fileName().compare(fileName, Qt::CaseInsensitive) != 0)
            found.clear();
    }
    if (lookupFailed) {
        msgBox(QStringLiteral("找不到可用的数据库！程序将终止运行，请再打开一次，如仍出现此提示请联系管理员\n\n如仍有问题请联系作者"));
        clearDatabaseKey();
        return false;
    }
    if (found.isEmpty()) {
        msgBox(QStringLiteral("找不到可用的数据库！程序将终止运行，请重新打开程序，并指定数据库所在的目录。\n\n如仍有问题请联系开发商"));
        clearDatabaseKey();
        return false;
    }
    // DBFile takes the name as it is spelled on disk.
    ModBase::DBFile = found;

    // After a repair, or an answer that the file is whole, the open and the reads run again.
    for (;;) {
        QString damage;
        try {
            OpenDB();
            readStartTables(*g_db);
            // Damage an earlier read met, here or on another workstation, where the start's
            // own reads pass by it.
            if (dao::damageMark::read(ModBase::DBFile).state == dao::damageMark::State::None)
                return true;
            damage = StoreRepair::MarkedDamage();
        } catch (const dao::DaoError &e) {
            switch (e.number()) {
            case dao::ErrDamaged:
                damage = e.description();
                break;
            case dao::ErrHeldExclusively:
            case dao::ErrExclusiveUse:
                // A file held alone because a repair runs gets the repair message; any other hold
                // gets the in-use message.
                if (dao::damageMark::read(ModBase::DBFile).state == dao::damageMark::State::Repairing)
                    msgBox(StoreRepair::RepairingNow(), platform::Buttons::Ok, platform::Icon::Information);
                else
                    msgBox(QStringLiteral("不能打开数据库文件“") + ModBase::DBFile + QStringLiteral("”，文件正在使用中"),
                           platform::Buttons::Ok, platform::Icon::Information);
                return false;
            default:
                ModBase::ShowErr(e);
                return false;
            }
        }
        switch (StoreRepair::Ask(damage, true)) {
        case StoreRepair::Outcome::Declined:
            // Running on without a database would fail at every step that follows.
            msgBox(QStringLiteral("数据库文件已损坏且未修复，程序将终止运行。"), platform::Buttons::Ok,
                   platform::Icon::Exclamation);
            return false;
        case StoreRepair::Outcome::Repaired:
        case StoreRepair::Outcome::Whole:
            continue;
        default:
            // Any other outcome of the question ends the start.
            return false;
        }
    }
}

bool CompactDB()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ModBase::SetStatus(QStringLiteral("正在压缩整理数据库"), true);
    bool done = false;
    // The connection is closed so the compaction can hold the file alone; OpenDB reopens it on the
    // next call, since g_db is now empty.
    CloseAll();
    try {
        // In place, holding the file alone: the engine rewrites it inside a transaction, so
        // the database is never missing, and a failure or a disk without room for the new
        // file leaves it as it was.
        done = dao::compactDatabase(ModBase::DBFile, ModBase::DBPassword);
    } catch (const dao::DaoError &e) {
        // The compaction of a damaged file is its repair; another program with the file
        // open, or another failure of the engine: no compaction, no message.
        if (e.number() == dao::ErrDamaged)
            done = StoreRepair::Repair() == StoreRepair::Outcome::Repaired;
    } catch (...) {
    }
    // Runs after every outcome, success and failure alike.
    dao::giveMemoryBack();
    ModBase::SetStatus(QString());
    QApplication::restoreOverrideCursor();
    return done;
}

bool CheckPSW()
{
    // Cleared first, so true comes only from the prompt setting it.
    ModBase::PSWOK = false;
    FrmCheckPSW prompt;
    platform::execModal(&prompt);
    return ModBase::PSWOK;
}

QString GetPYChar(const QString &ch)
{
    const auto ucs = ch.toUcs4();
    // Only the first code point counts; empty text gives empty text.
    return ucs.isEmpty() ? QString() : pinyinOf(ucs.first());
}

QString GetPY(const QString &text)
{
    if (text.isEmpty())
        return QString();
    QString code;
    for (char32_t ch : text.toUcs4())
        code += pinyinOf(ch).toUpper();
    // "a1" gives "A1". Text with no letters or digits, such as "--", gives "ABC", while empty text
    // gives empty text.
    return code.isEmpty() ? QStringLiteral("ABC") : code;
}

float TextWidthCJK(const QString &text)
{
    float width = 0;
    // "ab中" counts 0.5 + 0.5 + 1 = 2.
    for (char32_t ch : text.toUcs4())
        width += platform::cp936::isDoubleByte(ch) ? 1.0f : 0.5f;
    return width;
}

QString QueryOrderText(qint16 order)
{
    if (order == 0)
        return QStringLiteral(" ORDER BY shijijibenxinxi.组别 COLLATE ZH,shijijibenxinxi.品名 COLLATE ZH, shijibiandongdengji.登记日期");
    if (order == 1)
        return QStringLiteral(" ORDER BY shijibiandongdengji.登记日期,shijijibenxinxi.品名 COLLATE ZH");
    return QString();
}

void SetQueryOrder(qint16 &order)
{
    // An order other than 0 or 1 leaves OrderBy as it was, yet QueryOrder and the settings file
    // still take the number.
    if (const QString text = QueryOrderText(order); !text.isEmpty())
        ModBase::OrderBy = text;
    ModBase::QueryOrder = order;
    ModINI::WriteINI(QStringLiteral("查询排序"), QStringLiteral("查询排序"), QString::number(order), ModBase::IniFile);
}

} // namespace ModData
