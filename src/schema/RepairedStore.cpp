#include "RepairedStore.h"

#include "DeliveredDatabase.h"
#include "ModDBtoNEW.h"
#include "Schema.h"

#include "dao/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <ranges>

namespace schema {
namespace {

QStringList namesOf(dao::Database &db, const QString &type)
{
    QStringList names;
    for (const dao::Row &r : db.select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = ? "
                                                      "AND substr(name, 1, 7) <> 'sqlite_'"),
                                       {type})
                                 .rows)
        names.append(r.text(0));
    return names;
}

QStringList fieldNames(const Layout &layout)
{
    QStringList names;
    for (const Field &f : layout.fields)
        names.append(f.name);
    return names;
}

// The version whose layout the most of the file's tables match field for field; of those,
// the one whose layout the file lacks fewest tables of, then the newest.
Version versionOf(dao::Database &db)
{
    const QStringList tables = namesOf(db, QStringLiteral("table"));
    Version best = kCurrent;
    std::pair<qsizetype, qsizetype> bestScore{-1, 0};
    for (const Version v : std::views::reverse(kVersions)) {
        qsizetype matching = 0, lacking = 0;
        for (const Layout &l : layoutsAt(v)) {
            matching += tables.contains(l.name) && db.columns(l.name) == fieldNames(l);
            lacking += !tables.contains(l.name);
        }
        if (const std::pair<qsizetype, qsizetype> score{matching, -lacking}; score > bestScore) {
            bestScore = score;
            best = v;
        }
    }
    return best;
}

// An index the rows cannot take (a unique one over values the damage made equal) stays out:
// the store opens without it.
void createMissing(dao::Database &db, const QStringList &present, const QStringList &names, const QStringList &sql)
{
    for (int i = 0; i < names.size(); ++i) {
        if (present.contains(names.at(i)))
            continue;
        try {
            db.exec(sql.at(i));
        } catch (const dao::DaoError &) {
        }
    }
}

// The columns of other tables that name the rows of a table: a key, or a name that
// documents and the catalogue store in place of a key.
struct Reference {
    const char *table, *column, *fromTable, *fromColumn;
};
constexpr Reference kReferences[] = {
    {"shijijibenxinxi", "试剂ID", "shijibiandongdengji", "试剂ID"},
    {"shijijibenxinxi", "试剂ID", "shijikucun", "试剂ID"},
    {"shijibiandongdengji", "登记ID", "shijikucun", "入库ID"},
    {"changshang", "厂商ID", "shijijibenxinxi", "厂商ID"},
    {"changshang", "厂商", "dingdanmingxi", "厂商"},
    {"gongyingshang", "供应商ID", "shijibiandongdengji", "供应商ID"},
    {"gongyingshang", "供应商ID", "shijikucun", "供应商ID"},
    {"gongyingshang", "供应商", "dingdanmingxi", "供应商"},
    {"yonghu", "用户ID", "shijibiandongdengji", "操作者ID"},
    {"yonghu", "用户ID", "dingdanjiben", "操作者ID"},
    {"yonghu", "用户ID", "jishiben", "用户ID"},
    {"zubie", "组别", "shijijibenxinxi", "组别"},
    {"danwei", "单位", "shijijibenxinxi", "单位"},
    {"danwei", "单位", "dingdanmingxi", "单位"},
    {"renlingren", "认领人", "shijibiandongdengji", "认领人"},
    {"renlingbumen", "认领部门", "shijibiandongdengji", "认领部门"},
    {"cunfangdidian", "存放地点", "shijibiandongdengji", "存放地点"},
    {"cunfangdidian", "存放地点", "shijikucun", "存放地点"},
    {"dingdanjiben", "订单基本ID", "dingdanmingxi", "订单基本ID"},
};

// What names the rows of the tables of the layout at `v`, under their names then.
QList<dao::Naming> namingsAt(Version v)
{
    QList<dao::Naming> namings;
    const auto has = [v](const QString &table, const QString &field) {
        const std::optional<Layout> l = layoutAt(table, v);
        return l && l->hasField(fieldNameAt(table, field, v));
    };
    for (const Reference &r : kReferences) {
        const QString table = QString::fromUtf8(r.table), column = QString::fromUtf8(r.column);
        const QString from = QString::fromUtf8(r.fromTable), fromColumn = QString::fromUtf8(r.fromColumn);
        if (has(table, column) && has(from, fromColumn))
            namings.append({tableNameAt(table, v), fieldNameAt(table, column, v), tableNameAt(from, v),
                            fieldNameAt(from, fromColumn, v), {}});
    }
    if (layoutAt(QStringLiteral("DBVersion"), v)) {
        QStringList stamps;
        for (const Version known : kVersions)
            stamps.append(versionText(known));
        namings.append({QStringLiteral("DBVersion"), QStringLiteral("DBVer"), {}, {}, stamps});
    }
    return namings;
}

// The orders in which the program leaves the root pages of the tables: in the delivered
// file, and in a file of each earlier layout brought up by the upgrade chain, as its steps
// leave them and as a compaction, which writes the tables in the order of the list, does.
QList<QStringList> rootOrders()
{
    QList<QStringList> orders;
    QTemporaryDir dir;
    for (const Version v : std::views::reverse(kVersions)) {
        auto db = dao::Database::create(dir.filePath(QString::number(v)), DatabasePassword);
        createTables(*db, v);
        if (v != kCurrent && !ModDBtoNEW::UpgradeDB(*db))
            continue;
        for (const QString &by : {QStringLiteral("rootpage"), QStringLiteral("rowid")}) {
            QStringList names;
            for (const dao::Row &r : db->select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                               "AND substr(name, 1, 7) <> 'sqlite_' ORDER BY ")
                                                + by)
                                         .rows)
                names.append(r.text(0));
            if (!orders.contains(names))
                orders.append(names);
        }
    }
    return orders;
}

// The latest copy of the store in the backup folder: the exit's and the menu's copies end
// in the database's own file name.
QString latestBackup(const QString &folder, const QString &database)
{
    if (folder.isEmpty())
        return {};
    const QFileInfoList copies = QDir(folder).entryInfoList({u'*' + QFileInfo(database).fileName()}, QDir::Files,
                                                            QDir::Time);
    return copies.isEmpty() ? QString() : copies.first().absoluteFilePath();
}

} // namespace

QStringList completeLayout(dao::Database &db)
{
    const Version v = versionOf(db);
    const QStringList tables = namesOf(db, QStringLiteral("table"));
    const QStringList indexes = namesOf(db, QStringLiteral("index"));
    const QStringList triggers = namesOf(db, QStringLiteral("trigger"));
    QStringList made;
    for (const Layout &l : layoutsAt(v)) {
        if (!tables.contains(l.name)) {
            createTable(db, l);
            made.append(l.name);
            continue;
        }
        QStringList indexNames;
        for (const Index &i : l.indexes)
            indexNames.append(l.indexName(i));
        createMissing(db, indexes, indexNames, l.indexSql());
        const QStringList triggerSql = l.triggerSql();
        if (!triggerSql.isEmpty())
            createMissing(db, triggers, {l.name + QStringLiteral("_round_insert"), l.name + QStringLiteral("_round_update")},
                          triggerSql);
    }
    if (v >= V52 && db.scalar(QStringLiteral("SELECT count(*) FROM DBVersion")).toInt() == 0)
        db.exec(QStringLiteral("INSERT INTO DBVersion (DBVer) VALUES (?)"), {versionText(v)});
    return made;
}

dao::RepairResult repairStore(const QString &path, const QString &key, const dao::RepairProgressSink &progress,
                              const QString &backupFolder)
{
    dao::RepairLayout layout;
    layout.progress = progress;
    layout.backup = latestBackup(backupFolder, path);
    for (const Version v : std::views::reverse(kVersions)) {
        dao::LayoutTables tables;
        for (const Layout &l : layoutsAt(v))
            tables.tables.append({QStringLiteral("table"), l.name, l.name, l.createSql()});
        tables.namings = namingsAt(v);
        layout.layouts.append(tables);
    }
    layout.complete = completeLayout;
    layout.rootOrders = rootOrders;
    return dao::repairDatabase(path, key, layout);
}

} // namespace schema
