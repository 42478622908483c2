#include "StoreRepair.h"

#include "FrmRepair.h"
#include "ModBase.h"
#include "ModData.h"
#include "repair/DamageMark.h"
#include "dao/DaoError.h"
#include "platform/Dialogs.h"
#include "schema/Schema.h"

#include <QFileInfo>

namespace StoreRepair {
namespace {

using platform::Buttons;
using platform::Icon;
using platform::msgBox;

bool g_busy = false;

// One question, one repair: damage met again while they run is an ordinary failure.
class Busy {
public:
    Busy() { g_busy = true; }
    ~Busy() { g_busy = false; }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;
};

// The keeper learns which tables lost rows to the damage, by the names the keeper knows
// them by, and where the original lies; the tables that are whole are not listed one by one.
void tellRepaired(const dao::RepairResult &repair)
{
    QString text = QStringLiteral("数据库已修复。损坏的原文件保留为：\n") + repair.damagedCopy;
    if (repair.lostRows.isEmpty()) {
        text += QStringLiteral("\n\n各表的记录都已完整保留。");
    } else {
        text += QStringLiteral("\n\n以下各表因损坏丢失了部分记录（括号内为保留的记录数）：");
        for (const auto &[table, rows] : repair.keptRows)
            if (repair.lostRows.contains(table))
                text += QStringLiteral("\n") + schema::keeperName(table) + QStringLiteral("（") + QString::number(rows)
                        + QStringLiteral(" 条）");
        text += QStringLiteral("\n\n其余各表完好，记录都已完整保留。");
    }
    msgBox(text, Buttons::Ok, Icon::Information);
}

void tellWhole()
{
    msgBox(QStringLiteral("数据库文件现已完好（可能已在其他工作站上修复），无须再修复。"), Buttons::Ok, Icon::Information);
}

// One try at the repair; InUse, told nothing, when another program holds the file.
Outcome tryRepair(bool atStart)
{
    try {
        const dao::RepairResult repaired = FrmRepair::run(ModBase::DBFile, ModBase::DBPassword);
        if (repaired.damagedCopy.isEmpty()) {
            tellWhole();
            return Outcome::Whole;
        }
        tellRepaired(repaired);
        return Outcome::Repaired;
    } catch (const dao::DaoError &e) {
        switch (e.number()) {
        case dao::ErrHeldExclusively:
            return Outcome::InUse;
        case dao::ErrUnrecognized:
            msgBox(QStringLiteral("无法修复数据库文件“") + ModBase::DBFile
                       + QStringLiteral("”：用本系统的密码读不出其中任何内容，它不是本系统的数据库，"
                                        "或已用其他密码加密。\n\n文件未作任何改动")
                       + (atStart ? QStringLiteral("，程序将终止运行。") : QStringLiteral("。")),
                   Buttons::Ok, Icon::Exclamation);
            return Outcome::Unreadable;
        default:
            ModBase::ShowErr(e);
            return Outcome::Failed;
        }
    } catch (const std::exception &e) {
        ModBase::ShowErr(e);
        return Outcome::Failed;
    }
}

// Repairs the file whose damage was met, `met` naming it. Another workstation asked at the
// same time may have answered first: its repair holds the file alone until the file it
// made is in place, which is waited for, and that file is then taken as it is. Only a
// file still the damaged one and open elsewhere waits for the next start.
Outcome repairNow(bool atStart, const QByteArray &met)
{
    ModData::CloseAll();
    const auto replaced = [&met] {
        const QByteArray now = dao::damageMark::identityOf(ModBase::DBFile);
        return !now.isEmpty() && now != met;
    };
    for (;;) {
        FrmRepair::waitForOther(ModBase::DBFile);
        if (replaced()) {
            tellWhole();
            return Outcome::Whole;
        }
        const Outcome outcome = tryRepair(atStart);
        if (outcome != Outcome::InUse)
            return outcome;
        // Taken alone elsewhere since the look above, or open there.
        if (!FrmRepair::waitForOther(ModBase::DBFile) && !replaced()) {
            msgBox(QStringLiteral("数据库正被其他程序使用，现在不能修复！请先关闭其他工作站上的《澜鉴》，")
                       + (atStart ? QStringLiteral("再启动本程序修复数据库。\n\n程序将终止运行。")
                                  : QStringLiteral("本程序下次启动时将修复数据库。")),
                   Buttons::Ok, Icon::Exclamation);
            return Outcome::InUse;
        }
    }
}

} // namespace

Outcome Ask(const QString &description, bool atStart)
{
    const Busy busy;
    dao::damageMark::setMet(ModBase::DBFile);
    const QByteArray met = dao::damageMark::identityOf(ModBase::DBFile);
    ModData::CloseAll();
    const auto answer = msgBox(description + QStringLiteral("\n\n试图修复它吗？"), Buttons::YesNo, Icon::Exclamation);
    if (answer != platform::Answer::Yes)
        return Outcome::Declined;
    return repairNow(atStart, met);
}

Outcome Repair()
{
    const Busy busy;
    dao::damageMark::setMet(ModBase::DBFile);
    return repairNow(false, dao::damageMark::identityOf(ModBase::DBFile));
}

bool OfferRepair(const dao::DaoError &damage, bool reopen)
{
    if (g_busy || ModBase::DBFile.isEmpty())
        return false;
    if (!damage.file().isEmpty() && QFileInfo(damage.file()) != QFileInfo(ModBase::DBFile))
        return false;
    Ask(damage.description(), false);
    if (!reopen)
        return true;
    try {
        ModData::OpenDB();
    } catch (...) {
        // The next read meets it again, with its question.
    }
    return true;
}

QString MarkedDamage()
{
    return QStringLiteral("数据库文件“") + ModBase::DBFile
           + QStringLiteral("”已损坏：此前在本机或其他工作站上读取它时遇到了损坏的数据页。");
}

QString RepairingNow()
{
    return QStringLiteral("数据库正在修复，请等待修复完成后再启动本程序。");
}

} // namespace StoreRepair
