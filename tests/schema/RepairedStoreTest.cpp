#include "DamagedStore.h"
#include "OldLayouts.h"
#include "TempFolder.h"
#include "dao/Database.h"
#include "schema/DeliveredDatabase.h"
#include "schema/ModDBtoNEW.h"
#include "schema/RepairedStore.h"
#include "schema/Schema.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <gtest/gtest.h>

using damaged::Damage;

namespace {

struct RepairCase {
    const char *name;
    Damage damage;
    // The movement lines kept at least and at most.
    qint64 fewestLines, mostLines;
    // Whether the tables named as having lost rows are exactly those that did: where damage
    // falls on a page above rows that are all found again, a table without an index to
    // count them or a counter they fill is named all the same.
    bool exactlyNamed = true;
};

qint64 count(dao::Database &db, const QString &table)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM ") + schema::quoted(table)).toLongLong();
}

// The rows of every table and every key counter of a store.
struct Census {
    QHash<QString, qint64> rows, counters;

    explicit Census(dao::Database &db)
    {
        for (const schema::Layout &l : schema::layoutsAt(schema::kCurrent))
            rows.insert(l.name, count(db, l.name));
        for (const dao::Row &r : db.select(QStringLiteral("SELECT name, seq FROM sqlite_sequence")).rows)
            counters.insert(r.text(0), r[1].toLongLong());
    }
};

// What a repair must give whatever the damage: a file that passes the engine's check with
// the whole current layout and its stamp; every table keeps its rows but those named as
// having lost some, which did; no counter below its old value, so that a supplier and a
// line added take keys no old row names.
void expectSoundRepair(const QString &path, const QString &key, const Census &before, const dao::RepairResult &repair,
                       bool exactlyNamed = true)
{
    auto db = dao::Database::open(path, key);
    EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(schema::differences(*db), QStringList());
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT group_concat(DBVer) FROM DBVersion")).toString(), QStringLiteral("5.3"));
    const Census after(*db);
    QStringList lost;
    for (auto it = before.rows.cbegin(); it != before.rows.cend(); ++it)
        if (it.key() != u"DBVersion" && after.rows.value(it.key()) < it.value())
            lost.append(it.key());
    QStringList named = repair.lostRows;
    named.removeAll(QStringLiteral("DBVersion")); // a lost stamp is written anew
    lost.sort();
    named.sort();
    if (exactlyNamed) {
        EXPECT_EQ(named, lost);
    } else {
        for (const QString &table : std::as_const(lost))
            EXPECT_TRUE(named.contains(table)) << table.toStdString();
    }
    for (const auto &[table, kept] : repair.keptRows)
        if (table != u"DBVersion") {
            EXPECT_EQ(kept, after.rows.value(table)) << table.toStdString();
        }
    for (auto it = before.counters.cbegin(); it != before.counters.cend(); ++it)
        EXPECT_GE(after.counters.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT 单位名称 FROM danweixinxi")).toString(),
              QStringLiteral("新都市人民医院检验科"));
    db->exec(QStringLiteral("INSERT INTO gongyingshang (拼音码, 供应商) VALUES ('XGYS', '新供应商')"));
    EXPECT_GT(db->lastInsertId(), db->scalar(QStringLiteral("SELECT max(供应商ID) FROM shijibiandongdengji")).toLongLong());
    EXPECT_EQ(db->lastInsertId(), damaged::kSuppliers + 1);
    db->exec(QStringLiteral("INSERT INTO shijibiandongdengji (变动标志, 试剂ID) VALUES (1, 1)"));
    EXPECT_EQ(db->lastInsertId(), damaged::kLines + 1);
}

class RepairedStoreTest : public ::testing::TestWithParam<RepairCase> {};

TEST_P(RepairedStoreTest, TheRebuiltFileHoldsTheWholeLayoutAndEveryReadableRow)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("MarloSJGL.dat"));
    const QString &key = schema::DatabasePassword;
    damaged::writeStore(path, key);
    const Census before(*dao::Database::open(path, key));
    damaged::apply(GetParam().damage, path, key);
    const QByteArray original = dir.read(QStringLiteral("MarloSJGL.dat"));

    const dao::RepairResult repair = schema::repairStore(path, key);
    EXPECT_EQ(dir.read(QStringLiteral("MarloSJGL.dat.damaged")), original);
    const qint64 lines = count(*dao::Database::open(path, key), QStringLiteral("shijibiandongdengji"));
    EXPECT_GE(lines, GetParam().fewestLines);
    EXPECT_LE(lines, GetParam().mostLines);
    expectSoundRepair(path, key, before, repair, GetParam().exactlyNamed);

    // The message names every table with what it kept.
    QStringList reported;
    for (const auto &[table, kept] : repair.keptRows)
        reported.append(table);
    for (const schema::Layout &l : schema::layoutsAt(schema::kCurrent))
        EXPECT_TRUE(reported.contains(l.name)) << l.name.toStdString();
}

constexpr qint64 kAll = damaged::kLines;

INSTANTIATE_TEST_SUITE_P(
    Damages, RepairedStoreTest,
    ::testing::Values(RepairCase{"ListOfTablesFirstPage", Damage::ListOfTablesFirstPage, kAll, kAll},
                      RepairCase{"ListOfTablesLaterPage", Damage::ListOfTablesLaterPage, kAll, kAll},
                      RepairCase{"UserTable", Damage::UserTable, kAll, kAll},
                      RepairCase{"VersionStamp", Damage::VersionStamp, kAll, kAll},
                      RepairCase{"MovementPage", Damage::MovementPage, kAll - 20, kAll - 1},
                      RepairCase{"MovementRoot", Damage::MovementRoot, kAll, kAll},
                      RepairCase{"Counters", Damage::Counters, kAll, kAll},
                      RepairCase{"IndexPage", Damage::IndexPage, kAll, kAll},
                      RepairCase{"FiftyPages", Damage::FiftyPages, kAll / 2, kAll - 1, false},
                      RepairCase{"Cut", Damage::Cut, kAll / 2, kAll - 1}),
    [](const auto &info) { return std::string(info.param.name); });

// Whatever page of the list of tables is lost, every register keeps its rows (those of one
// shape told apart by what names them) and its counter.
TEST(RepairedListOfTablesTest, EveryPageOfTheListLostKeepsEveryRowAndKey)
{
    TempFolder dir;
    const QString pristine = dir.file(QStringLiteral("pristine.dat"));
    const QString path = dir.file(QStringLiteral("MarloSJGL.dat"));
    const QString &key = schema::DatabasePassword;
    damaged::writeStore(pristine, key);
    const Census before(*dao::Database::open(pristine, key));
    const QList<qint64> pages = damaged::listOfTablesPages(pristine, key);
    ASSERT_GT(pages.size(), 3);
    for (const qint64 page : pages) {
        SCOPED_TRACE("page " + std::to_string(page));
        QFile::remove(path);
        QFile::remove(path + QStringLiteral(".damaged"));
        QFile::copy(pristine, path);
        damaged::overwritePage(path, page);
        const dao::RepairResult repair = schema::repairStore(path, key);
        expectSoundRepair(path, key, before, repair);
        EXPECT_EQ(repair.lostRows, QStringList());
    }
}

// Two registers of one shape that nothing names, the first made anew after the second (as
// an upgrade step makes a table anew, so that its root page now follows): with the whole
// list of tables lost, the latest backup tells them apart.
TEST(RepairedListOfTablesTest, TheLatestBackupTellsApartRegistersThatNothingNames)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("MarloSJGL.dat"));
    const QString backups = dir.file(QStringLiteral("备份数据库"));
    const QString &key = schema::DatabasePassword;
    const QStringList groups{QStringLiteral("生化组"), QStringLiteral("免疫组")};
    const QStringList claimants{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")};
    const auto names = [&](const QString &table, const QString &column) {
        QStringList list;
        for (const dao::Row &r : dao::Database::open(path, key)
                                     ->select(QStringLiteral("SELECT %1 FROM %2 ORDER BY 1").arg(column, table))
                                     .rows)
            list.append(r.text(0));
        return list;
    };
    schema::writeDeliveredDatabase(path, key);
    {
        auto db = dao::Database::open(path, key);
        for (const QString &g : groups)
            db->exec(QStringLiteral("INSERT INTO zubie (拼音码, 组别) VALUES ('ZB', ?)"), {g});
        for (const QString &c : claimants)
            db->exec(QStringLiteral("INSERT INTO renlingren (拼音码, 认领人) VALUES ('RLR', ?)"), {c});
        db->exec(QStringLiteral("ALTER TABLE zubie RENAME TO zubie_old"));
        schema::createTable(*db, schema::current(QStringLiteral("zubie")));
        db->exec(QStringLiteral("INSERT INTO zubie SELECT * FROM zubie_old"));
        db->exec(QStringLiteral("DROP TABLE zubie_old"));
    }
    QDir().mkpath(backups);
    ASSERT_TRUE(QFile::copy(path, backups + QStringLiteral("/20260115_1730MarloSJGL.dat")));
    const QList<qint64> list = damaged::listOfTablesPages(path, key);
    ASSERT_FALSE(list.isEmpty());
    for (const qint64 page : list)
        damaged::overwritePage(path, page);

    schema::repairStore(path, key, {}, backups);
    EXPECT_EQ(dao::Database::open(path, key)->scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
              QStringLiteral("ok"));
    EXPECT_EQ(names(QStringLiteral("zubie"), QStringLiteral("组别")), QStringList({groups.at(1), groups.at(0)}));
    EXPECT_EQ(names(QStringLiteral("renlingren"), QStringLiteral("认领人")),
              QStringList({claimants.at(0), claimants.at(1), claimants.at(2)}));
}

// A store brought up from 4.3 and compacted has its registers' root pages in the order of
// the upgrade's steps, not of the delivered file: with their entries lost and nothing
// naming their rows, the order that the tables still listed follow tells them apart.
TEST(RepairedListOfTablesTest, TheUpgradesOrderOfRootPagesTellsApartRegistersThatNothingNames)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("MarloSJGL.dat"));
    const QString groups = QStringLiteral("SELECT group_concat(组别) FROM zubie");
    const QString claimants = QStringLiteral("SELECT group_concat(认领人) FROM renlingren");
    QString groupsBefore, claimantsBefore;
    {
        auto db = oldlayouts::create(path, schema::V43);
        ASSERT_TRUE(ModDBtoNEW::UpgradeDB(*db));
        for (const char *naming : {"shijijibenxinxi", "shijibiandongdengji", "shijikucun"})
            db->exec(QStringLiteral("DELETE FROM ") + QString::fromUtf8(naming));
        db->exec(QStringLiteral("INSERT INTO zubie (拼音码, 组别) VALUES ('ZB', '生化组')"));
        for (const char *claimant : {"张三", "李四"})
            db->exec(QStringLiteral("INSERT INTO renlingren (拼音码, 认领人) VALUES ('RLR', ?)"), {QString::fromUtf8(claimant)});
        db->exec(QStringLiteral("VACUUM"));
        groupsBefore = db->scalar(groups).toString();
        claimantsBefore = db->scalar(claimants).toString();
        ASSERT_NE(db->scalar(QStringLiteral("SELECT count(*) FROM zubie")), db->scalar(QStringLiteral("SELECT count(*) FROM renlingren")));
        db->exec(QStringLiteral("PRAGMA writable_schema=ON"));
        db->exec(QStringLiteral("DELETE FROM sqlite_master WHERE name IN ('zubie', 'renlingren')"));
    }

    schema::repairStore(path, schema::DatabasePassword);
    auto db = dao::Database::open(path, schema::DatabasePassword);
    EXPECT_EQ(db->scalar(groups).toString(), groupsBefore);
    EXPECT_EQ(db->scalar(claimants).toString(), claimantsBefore);
}

// A file of an earlier release whose list of tables is lost keeps its own layout: the
// upgrade then takes it on from its version as from any other file of it.
class RepairedOldStoreTest : public ::testing::TestWithParam<schema::Version> {};

TEST_P(RepairedOldStoreTest, KeepsItsVersionForTheUpgrade)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("MarloSJGL.dat"));
    const QString users = schema::tableNameAt(QStringLiteral("yonghu"), GetParam());
    qint64 usersBefore = 0;
    {
        auto db = oldlayouts::create(path, GetParam());
        usersBefore = count(*db, users);
    }
    damaged::overwritePage(path, 1);

    schema::repairStore(path, schema::DatabasePassword);
    auto db = dao::Database::open(path, schema::DatabasePassword);
    EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(ModDBtoNEW::DetectDBVersion(*db), static_cast<float>(GetParam()) / 10.0f);
    EXPECT_EQ(count(*db, users), usersBefore);
    ASSERT_TRUE(ModDBtoNEW::UpgradeDB(*db));
    ModDBtoNEW::CompleteIndexes(*db);
    EXPECT_EQ(schema::differences(*db), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Versions, RepairedOldStoreTest, ::testing::Values(schema::V30, schema::V43, schema::V51),
                         [](const auto &info) { return "V" + std::to_string(static_cast<int>(info.param)); });

} // namespace

// Damage on the register's top page and on one leaf below it: the leaves beside the damaged
// one, read on the way by a reading that failed at it, are kept all the same. The lines lost
// are those of the damaged leaf alone, as when it is damaged on its own.
TEST(RepairedRegisterTest, ALeafDamagedBelowALostTopPageCostsOnlyItsOwnLines)
{
    TempFolder dir;
    const QString pristine = dir.file(QStringLiteral("pristine.dat"));
    damaged::writeStore(pristine, schema::DatabasePassword);
    const qint64 pages = QFileInfo(pristine).size() / 1024;
    const qint64 top = dao::Database::open(pristine, schema::DatabasePassword)
                           ->scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'shijibiandongdengji'"))
                           .toLongLong();
    const auto linesLost = [&](qint64 leaf, bool withTop) {
        const QString path = dir.file(QStringLiteral("%1-%2.dat").arg(leaf).arg(withTop));
        QFile::copy(pristine, path);
        if (withTop)
            damaged::overwritePage(path, top);
        damaged::overwritePage(path, leaf);
        schema::repairStore(path, schema::DatabasePassword);
        return damaged::kLines - count(*dao::Database::open(path, schema::DatabasePassword), QStringLiteral("shijibiandongdengji"));
    };
    for (qint64 leaf = pages / 2; leaf < pages; leaf += pages / 12)
        EXPECT_EQ(linesLost(leaf, true), linesLost(leaf, false)) << "page " << leaf;
}
