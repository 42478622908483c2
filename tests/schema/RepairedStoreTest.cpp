#include "DamagedStore.h"
#include "OldLayouts.h"
#include "TempFolder.h"
#include "dao/Database.h"
#include "schema/DeliveredDatabase.h"
#include "schema/ModDBtoNEW.h"
#include "schema/RepairedStore.h"
#include "schema/Schema.h"

#include <QFile>

#include <gtest/gtest.h>

using damaged::Damage;

namespace {

struct RepairCase {
    const char *name;
    Damage damage;
    // The movement lines kept at least and at most; every other table keeps all its rows,
    // but the users where their page is lost.
    qint64 fewestLines, mostLines;
};

class RepairedStoreTest : public ::testing::TestWithParam<RepairCase> {};

qint64 count(dao::Database &db, const QString &table)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM ") + table).toLongLong();
}

TEST_P(RepairedStoreTest, TheRebuiltFileHoldsTheWholeLayoutAndEveryReadableRow)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("MarloSJGL.dat"));
    const QString &key = schema::DatabasePassword;
    damaged::writeStore(path, key);
    damaged::apply(GetParam().damage, path, key);
    const QByteArray original = dir.read(QStringLiteral("MarloSJGL.dat"));

    const dao::RepairResult repair = schema::repairStore(path, key);
    EXPECT_EQ(dir.read(QStringLiteral("MarloSJGL.dat.damaged")), original);
    auto db = dao::Database::open(path, key);
    EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(schema::differences(*db), QStringList());
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT group_concat(DBVer) FROM DBVersion")).toString(), QStringLiteral("5.3"));

    // The message names every table with what it kept; a lost stamp is written anew.
    QStringList reported;
    for (const auto &[table, kept] : repair.keptRows) {
        reported.append(table);
        if (table != u"DBVersion") {
            EXPECT_EQ(kept, count(*db, table)) << table.toStdString();
        }
    }
    for (const schema::Layout &l : schema::layoutsAt(schema::kCurrent))
        EXPECT_TRUE(reported.contains(l.name)) << l.name.toStdString();

    EXPECT_EQ(db->scalar(QStringLiteral("SELECT 单位名称 FROM danweixinxi")).toString(),
              QStringLiteral("新都市人民医院检验科"));
    EXPECT_EQ(count(*db, QStringLiteral("yonghu")), GetParam().damage == Damage::UserTable ? 0 : damaged::kUsers);
    EXPECT_EQ(count(*db, QStringLiteral("shijijibenxinxi")), damaged::kReagents);
    const qint64 lines = count(*db, QStringLiteral("shijibiandongdengji"));
    EXPECT_GE(lines, GetParam().fewestLines);
    EXPECT_LE(lines, GetParam().mostLines);
    // The counters go on past every key handed out before.
    db->exec(QStringLiteral("INSERT INTO shijibiandongdengji (变动标志, 试剂ID) VALUES (1, 1)"));
    EXPECT_EQ(db->lastInsertId(), damaged::kLines + 1);
}

constexpr qint64 kAll = damaged::kLines;

INSTANTIATE_TEST_SUITE_P(
    Damages, RepairedStoreTest,
    ::testing::Values(RepairCase{"ListOfTablesFirstPage", Damage::ListOfTablesFirstPage, kAll, kAll},
                      RepairCase{"ListOfTablesLaterPage", Damage::ListOfTablesLaterPage, kAll, kAll},
                      RepairCase{"UserTable", Damage::UserTable, kAll, kAll},
                      RepairCase{"VersionStamp", Damage::VersionStamp, kAll, kAll},
                      RepairCase{"MovementPage", Damage::MovementPage, kAll - 20, kAll - 1},
                      RepairCase{"Cut", Damage::Cut, kAll / 2, kAll - 1}),
    [](const auto &info) { return std::string(info.param.name); });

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
        usersBefore = count(*db, schema::quoted(users));
    }
    damaged::overwritePage(path, 1);

    schema::repairStore(path, schema::DatabasePassword);
    auto db = dao::Database::open(path, schema::DatabasePassword);
    EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(ModDBtoNEW::DetectDBVersion(*db), static_cast<float>(GetParam()) / 10.0f);
    EXPECT_EQ(count(*db, schema::quoted(users)), usersBefore);
    ASSERT_TRUE(ModDBtoNEW::UpgradeDB(*db));
    ModDBtoNEW::CompleteIndexes(*db);
    EXPECT_EQ(schema::differences(*db), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Versions, RepairedOldStoreTest, ::testing::Values(schema::V30, schema::V43, schema::V51),
                         [](const auto &info) { return "V" + std::to_string(static_cast<int>(info.param)); });

} // namespace
