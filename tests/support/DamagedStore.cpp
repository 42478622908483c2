#include "DamagedStore.h"

#include "dao/Database.h"
#include "schema/DeliveredDatabase.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace damaged {
namespace {

constexpr qint64 kPageSize = 1024;

qint64 rootPage(const QString &path, const QString &key, const QString &table)
{
    auto db = dao::Database::open(path, key);
    return db->scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {table}).toLongLong();
}

// The first page of `pages` whose damage alone makes `broken` true of the file: each page
// is tried on a copy.
qint64 pageBreaking(const QString &path, const QList<qint64> &pages,
                    const std::function<bool(const QString &copy)> &broken)
{
    const QString copy = path + QStringLiteral(".try");
    for (const qint64 page : pages) {
        QFile::remove(copy);
        QFile::copy(path, copy);
        overwritePage(copy, page);
        const bool found = broken(copy);
        QFile::remove(copy);
        QFile::remove(dao::PresenceLock::lockPathFor(copy));
        if (found)
            return page;
    }
    ADD_FAILURE() << "no page breaks the file so";
    return 0;
}

bool fails(const std::function<void()> &read)
{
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
    for (int u = 0; u < kUsers; ++u)
        db->exec(QStringLiteral("INSERT INTO yonghu (代码, 用户名, 密码, 超级用户, 权限, 在职显示) VALUES (?, ?, ?, ?, ?, -1)"),
                 {QString::number(u + 1), u ? QStringLiteral("库管员%1").arg(u) : QStringLiteral("管理员"),
                  QStringLiteral("526"), u ? 0 : -1, QString(26, u'1')});
    for (int r = 1; r <= kReagents; ++r)
        db->exec(QStringLiteral("INSERT INTO shijijibenxinxi (拼音码, 品名, 规格, 单位, 组别, 厂商ID, 停用) "
                                "VALUES (?, ?, '100ml', '盒', '生化组', 1, 0)"),
                 {QStringLiteral("SJ%1").arg(r), QStringLiteral("试剂%1").arg(r)});
    for (int l = 1; l <= kLines; ++l)
        db->exec(QStringLiteral("INSERT INTO shijibiandongdengji (变动标志, 单号, 登记日期, 试剂ID, 批号, 有效期, 数量, 单价, "
                                "认领部门, 认领人, 供应商ID, 操作者ID) VALUES (?, ?, '2026-01-15', ?, ?, '2027-12-31', 2, "
                                "12.5, '检验科', '张三', 1, 1)"),
                 {l % 3 ? 2 : 1, 20260115000LL + l, l % kReagents + 1, QStringLiteral("批号%1").arg(l)});
    t.commit();
}

void overwritePage(const QString &path, qint64 page)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek((page - 1) * kPageSize + 200);
    f.write(QByteArray(200, '\x5a'));
}

void apply(Damage damage, const QString &path, const QString &key)
{
    const qint64 pages = QFileInfo(path).size() / kPageSize;
    switch (damage) {
    case Damage::ListOfTablesFirstPage: overwritePage(path, 1); break;
    case Damage::ListOfTablesLaterPage: {
        QList<qint64> early;
        for (qint64 p = 2; p < 100; ++p)
            early.append(p);
        overwritePage(path, pageBreaking(path, early, [&](const QString &copy) {
                          return fails([&] { dao::Database::open(copy, key); });
                      }));
        break;
    }
    case Damage::UserTable: overwritePage(path, rootPage(path, key, QStringLiteral("yonghu"))); break;
    case Damage::VersionStamp: overwritePage(path, rootPage(path, key, QStringLiteral("DBVersion"))); break;
    case Damage::MovementPage: {
        // A page of the register's rows near the end of the file, past its root.
        QList<qint64> late;
        for (qint64 p = pages; p > pages - 50; --p)
            late.append(p);
        overwritePage(path, pageBreaking(path, late, [&](const QString &copy) {
                          std::unique_ptr<dao::Database> db;
                          if (fails([&] { db = dao::Database::open(copy, key); }))
                              return false;
                          return fails([&] {
                              db->scalar(QStringLiteral("SELECT sum(length(批号)) FROM shijibiandongdengji NOT INDEXED"));
                          });
                      }));
        break;
    }
    case Damage::Cut: {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(f.size() - 5 * kPageSize - 100));
        break;
    }
    }
}

} // namespace damaged
