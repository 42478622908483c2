/*
 * Builds a populated test store and damages it in named ways. writeStore writes the delivered
 * schema and fills every register in one transaction. apply either overwrites part of one page
 * chosen by the Damage kind or cuts the file's tail. Where the page cannot be found through
 * sqlite_master, pagesBreaking tries each candidate page on a throwaway copy and keeps the pages
 * whose damage makes a given check fail; fails turns a DaoError into true. All page offsets assume
 * 1024-byte pages numbered from 1.
 */
#include "DamagedStore.h"

#include "dao/Database.h"
#include "schema/DeliveredDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace damaged {
namespace {

constexpr qint64 kPageSize = 1024;

qint64 rootPage(const QString &path, const QString &key, const QString &table)
{
    auto db = dao::Database::open(path, key);
    // Looks up the root page of the named table or index in sqlite_master, using its own
    // connection.
    return db->scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {table}).toLongLong();
}

// The pages of `pages`, up to `most`, whose damage alone makes `broken` true of the file:
// each page is tried on a copy.
QList<qint64> pagesBreaking(const QString &path, const QList<qint64> &pages,
                            const std::function<bool(const QString &copy)> &broken, qsizetype most)
{
    // Pages are found in the order they are tried, and at most `most` are kept.
    QList<qint64> found;
    const QString copy = path + QStringLiteral(".try");
    for (const qint64 page : pages) {
        if (found.size() == most)
            break;
        // Any copy left from an earlier try is removed first, because QFile::copy does not
        // overwrite an existing file.
        QFile::remove(copy);
        QFile::copy(path, copy);
        // Only the copy is damaged; the file at path is left intact.
        overwritePage(copy, page);
        if (broken(copy))
            found.append(page);
        QFile::remove(copy);
        // Opening the copy may leave a presence lock file, so it is removed along with the copy.
        QFile::remove(dao::PresenceLock::lockPathFor(copy));
    }
    return found;
}

qint64 pageBreaking(const QString &path, const QList<qint64> &pages,
                    const std::function<bool(const QString &copy)> &broken)
{
    const QList<qint64> found = pagesBreaking(path, pages, broken, 1);
    // If no page works, the test is marked failed and page 0 is returned by value(0).
    if (found.isEmpty())
        ADD_FAILURE() << "no page breaks the file so";
    return found.value(0);
}

bool fails(const std::function<void()> &read)
{
    // Only a DaoError counts as a failure; any other exception propagates to the caller.
    try {
        read();
        return false;
    } catch (const dao::DaoError &) {
        return true;
    }
}

} // namespace

void writeStore(const QString &path, const QString &key)
{
    schema::writeDeliveredDatabase(path, key);
    auto db = dao::Database::open(path, key);
    dao::Transaction t(*db);
    db->exec(QStringLiteral("INSERT INTO danweixinxi (单位名称) VALUES ('新都市人民医院检验科')"));
    // User 0 is the super user with the admin name; the rest are ordinary users. All share the
    // same password and a rights string of 26 '1' characters.
    for (int u = 0; u < kUsers; ++u)
        db->exec(QStringLiteral("INSERT INTO yonghu (代码, 用户名, 密码, 超级用户, 权限, 在职显示) VALUES (?, ?, ?, ?, ?, -1)"),
                 {QString::number(u + 1), u ? QStringLiteral("库管员%1").arg(u) : QStringLiteral("管理员"),
                  QStringLiteral("526"), u ? 0 : -1, QString(26, u'1')});
    // Registers of one row shape (key, pinyin code, name), each named by other tables.
    const QStringList groups{QStringLiteral("生化组"), QStringLiteral("免疫组"), QStringLiteral("临检组"),
                             QStringLiteral("微生物组"), QStringLiteral("分子组")};
    const QStringList units{QStringLiteral("盒"), QStringLiteral("瓶"), QStringLiteral("支"), QStringLiteral("袋"),
                            QStringLiteral("桶"), QStringLiteral("包"), QStringLiteral("套")};
    const QStringList places{QStringLiteral("冷藏柜一"), QStringLiteral("冷藏柜二"), QStringLiteral("冷冻柜"),
                             QStringLiteral("常温架")};
    const auto claimant = [](int i) { return QStringLiteral("认领人%1").arg(i); };
    const auto department = [](int i) { return QStringLiteral("科室%1").arg(i); };
    for (const QString &g : groups)
        db->exec(QStringLiteral("INSERT INTO zubie (拼音码, 组别) VALUES ('ZB', ?)"), {g});
    for (const QString &u : units)
        db->exec(QStringLiteral("INSERT INTO danwei (拼音码, 单位) VALUES ('DW', ?)"), {u});
    for (const QString &p : places)
        db->exec(QStringLiteral("INSERT INTO cunfangdidian (拼音码, 存放地点) VALUES (?, ?)"),
                 {QStringLiteral("CF%1").arg(places.indexOf(p)), p});
    for (int i = 1; i <= kClaimants; ++i)
        db->exec(QStringLiteral("INSERT INTO renlingren (拼音码, 认领人) VALUES ('RLR', ?)"), {claimant(i)});
    for (int i = 1; i <= 12; ++i)
        db->exec(QStringLiteral("INSERT INTO renlingbumen (拼音码, 认领部门) VALUES ('KS', ?)"), {department(i)});
    for (int i = 1; i <= 40; ++i)
        db->exec(QStringLiteral("INSERT INTO changshang (拼音码, 厂商, 地址, 厂商全称) VALUES ('CS', ?, '北京', ?)"),
                 {QStringLiteral("厂商%1").arg(i), QStringLiteral("厂商%1有限公司").arg(i)});
    for (int i = 1; i <= kSuppliers; ++i)
        db->exec(QStringLiteral("INSERT INTO gongyingshang (拼音码, 供应商, 地址, 供应商全称) VALUES ('GYS', ?, '上海', ?)"),
                 {QStringLiteral("供应商%1").arg(i), QStringLiteral("供应商%1有限公司").arg(i)});
    // Reagents cycle through the units and groups, and their maker is r % 40 + 1, always within 1
    // to 40.
    for (int r = 1; r <= kReagents; ++r)
        db->exec(QStringLiteral("INSERT INTO shijijibenxinxi (拼音码, 品名, 规格, 单位, 组别, 厂商ID, 停用) "
                                "VALUES (?, ?, '100ml', ?, ?, ?, 0)"),
                 {QStringLiteral("SJ%1").arg(r), QStringLiteral("试剂%1").arg(r), units.at(r % units.size()),
                  groups.at(r % groups.size()), r % 40 + 1});
    // Every third line gets flag 1 and the rest flag 2. Each line's number is the base plus l, and
    // the reagent, claimant, supplier and place cycle by l.
    for (int l = 1; l <= kLines; ++l)
        db->exec(QStringLiteral("INSERT INTO shijibiandongdengji (变动标志, 单号, 登记日期, 试剂ID, 批号, 有效期, 数量, 单价, "
                                "认领部门, 认领人, 供应商ID, 操作者ID, 存放地点) VALUES (?, ?, '2026-01-15', ?, ?, '2027-12-31', "
                                "2, 12.5, ?, ?, ?, 1, ?)"),
                 {l % 3 ? 2 : 1, 20260115000LL + l, l % kReagents + 1, QStringLiteral("批号%1").arg(l),
                  department(l % 12 + 1), claimant(l % kClaimants + 1), l % kSuppliers + 1, places.at(l % places.size())});
    // Stock rows follow every 30th line starting at 3, with 入库ID holding that line number as text.
    for (int l = 3; l <= kLines; l += 30)
        db->exec(QStringLiteral("INSERT INTO shijikucun (试剂ID, 批号, 有效期, 数量, 单价, 存放地点, 供应商ID, 入库ID) "
                                "VALUES (?, ?, '2027-12-31', 2, 12.5, ?, ?, ?)"),
                 {l % kReagents + 1, QStringLiteral("批号%1").arg(l), places.at(l % places.size()), l % kSuppliers + 1,
                  QString::number(l)});
    for (int o = 1; o <= 4; ++o) {
        db->exec(QStringLiteral("INSERT INTO dingdanjiben (订单号, 生成日期, 生成时间, 操作者ID) VALUES (?, '2026-01-15', "
                                "'10:00:00', 1)"),
                 {QStringLiteral("DD%1").arg(o)});
        // Each order's detail row is tied to the order just inserted through lastInsertId.
        db->exec(QStringLiteral("INSERT INTO dingdanmingxi (订单基本ID, 品名, 厂商, 供应商, 单位) VALUES (?, '试剂1', '厂商2', "
                                "'供应商2', '盒')"),
                 {db->lastInsertId()});
    }
    for (int n = 1; n <= 3; ++n)
        db->exec(QStringLiteral("INSERT INTO jishiben (日期, 标题, 内容, 用户ID) VALUES ('2026-01-15', ?, '内容', 1)"),
                 {QStringLiteral("记事%1").arg(n)});
    // Deleting the last supplier leaves every line with supplier kSuppliers pointing at a missing
    // row.
    db->exec(QStringLiteral("DELETE FROM gongyingshang WHERE 供应商ID = ?"), {kSuppliers});
    t.commit();
}

QList<qint64> listOfTablesPages(const QString &path, const QString &key)
{
    QList<qint64> early;
    // Candidate pages are 1 to 99; every one whose damage makes opening fail is returned.
    for (qint64 p = 1; p < 100; ++p)
        early.append(p);
    return pagesBreaking(path, early, [&](const QString &copy) { return fails([&] { dao::Database::open(copy, key); }); },
                         early.size());
}

void overwritePage(const QString &path, qint64 page)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The write covers bytes 200 to 399 of the page; for example, page 3 starts at 2048, so bytes
    // 2248 to 2447 are overwritten.
    f.seek((page - 1) * kPageSize + 200);
    f.write(QByteArray(200, '\x5a'));
}

void apply(Damage damage, const QString &path, const QString &key)
{
    // Whole pages only; a partial last page is not counted.
    const qint64 pages = QFileInfo(path).size() / kPageSize;
    switch (damage) {
    case Damage::ListOfTablesFirstPage: overwritePage(path, 1); break;
    case Damage::ListOfTablesLaterPage: {
        QList<qint64> early;
        // The later-page search starts at 2 and uses the first page whose damage makes opening
        // fail.
        for (qint64 p = 2; p < 100; ++p)
            early.append(p);
        overwritePage(path, pageBreaking(path, early, [&](const QString &copy) {
                          return fails([&] { dao::Database::open(copy, key); });
                      }));
        break;
    }
    case Damage::UserTable: overwritePage(path, rootPage(path, key, QStringLiteral("yonghu"))); break;
    case Damage::VersionStamp: overwritePage(path, rootPage(path, key, QStringLiteral("DBVersion"))); break;
    case Damage::MovementRoot: overwritePage(path, rootPage(path, key, QStringLiteral("shijibiandongdengji"))); break;
    case Damage::Counters: overwritePage(path, rootPage(path, key, QStringLiteral("sqlite_sequence"))); break;
    case Damage::IndexPage: overwritePage(path, rootPage(path, key, QStringLiteral("shijibiandongdengji_试剂ID"))); break;
    case Damage::FiftyPages: {
        // A fixed seed hits the same pages on every run. bounded(pages − 1) gives 0 to pages − 2,
        // so the pages hit range from 2 to pages; page 1 is never hit, and repeats can occur.
        QRandomGenerator spread(62);
        for (int i = 0; i < 50; ++i)
            overwritePage(path, 2 + static_cast<qint64>(spread.bounded(static_cast<quint64>(pages - 1))));
        break;
    }
    case Damage::MovementPage: {
        // A page of the register's rows near the end of the file, past its root.
        QList<qint64> late;
        // Tries the last 50 pages from the end backwards.
        for (qint64 p = pages; p > pages - 50; --p)
            late.append(p);
        overwritePage(path, pageBreaking(path, late, [&](const QString &copy) {
                          std::unique_ptr<dao::Database> db;
                          // A page counts only if opening still succeeds, so the damage lies
                          // outside the list of tables.
                          if (fails([&] { db = dao::Database::open(copy, key); }))
                              return false;
                          return fails([&] {
                              // NOT INDEXED forces a full scan of the register's rows, so the
                              // failure comes from a row page rather than the index.
                              db->scalar(QStringLiteral("SELECT sum(length(批号)) FROM shijibiandongdengji NOT INDEXED"));
                          });
                      }));
        break;
    }
    case Damage::Cut: {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Removes five pages and 100 bytes more, leaving a partial last page; for example, 409600
        // bytes become 404380.
        ASSERT_TRUE(f.resize(f.size() - 5 * kPageSize - 100));
        break;
    }
    }
}

} // namespace damaged
