#include "ReceiptsFixture.h"
#include "dao/Database.h"
#include "receipts/ReceiptLine.h"
#include "shell/DbMaintenance.h"
#include "shell/ModData.h"
#include "shell/Shutdown.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace ModBase;

namespace {

// Another workstation saving receipt lines on a connection of its own, one transaction a
// line, each line with a batch of its own so that it can be found again.
class SavingWorkstation {
public:
    SavingWorkstation(const QString &file, int waitMs) : m_file(file), m_waitMs(waitMs) {}
    ~SavingWorkstation() { stop(); }

    void start()
    {
        std::atomic<bool> open{false};
        m_thread = std::thread([this, &open] {
            auto db = dao::Database::open(m_file, DBPassword);
            db->setBusyTimeout(m_waitMs);
            open = true;
            for (int i = 0; !m_stop; ++i) {
                const QString batch = QStringLiteral("W%1").arg(i);
                try {
                    receipts::saveReceiptLine(*db, {.number = 20260115001, .invoice = QStringLiteral("F1"),
                                                    .date = QDate(2026, 1, 15), .reagentId = 1, .batch = batch,
                                                    .expiry = QDate(2027, 1, 31), .quantity = 2, .price = 12.5,
                                                    .supplierId = 1, .userId = 1,
                                                    .place = QStringLiteral("一号冰箱")});
                    record(m_stored, batch);
                } catch (const dao::DaoError &e) {
                    record(e.number() == dao::ErrLocked ? m_refused : m_failed, batch);
                }
                // A keeper's next line comes a moment later: a loop without a pause would
                // take the lock back before anybody else could.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        while (!open)
            std::this_thread::yield();
    }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    QStringList stored() const { return m_stored; }
    QStringList refused() const { return m_refused; }
    QStringList failed() const { return m_failed; }

private:
    void record(QStringList &list, const QString &batch)
    {
        const std::lock_guard guard(m_mutex);
        list.append(batch);
    }

    QString m_file;
    int m_waitMs;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    QStringList m_stored, m_refused, m_failed;
};

QStringList batches(dao::Database &db, const QString &sql)
{
    QStringList list;
    for (const auto &row : db.select(sql).rows)
        list.append(row.text(0));
    return list;
}

// Readable in a failure message.
std::string joined(const QStringList &list)
{
    return list.join(u',').toStdString();
}

// The workstation's lines a copy holds; it fails the test when the copy is not a sound
// database or holds a line without its lot, or a lot without its line.
QStringList savedLinesIn(const QString &file)
{
    auto copy = dao::Database::open(file, DBPassword);
    EXPECT_EQ(copy->scalar(QStringLiteral("PRAGMA integrity_check")).toString().toStdString(), "ok") << qPrintable(file);
    EXPECT_EQ(joined(batches(*copy, QStringLiteral("SELECT l.批号 FROM shijibiandongdengji l LEFT JOIN shijikucun k "
                                            "ON k.入库ID = CAST(l.登记ID AS TEXT) "
                                            "WHERE l.批号 LIKE 'W%' AND k.库存ID IS NULL"))),
              "");
    EXPECT_EQ(joined(batches(*copy, QStringLiteral("SELECT k.批号 FROM shijikucun k LEFT JOIN shijibiandongdengji l "
                                            "ON l.登记ID = CAST(k.入库ID AS INTEGER) "
                                            "WHERE k.批号 LIKE 'W%' AND l.登记ID IS NULL"))),
              "");
    return batches(*copy, QStringLiteral("SELECT 批号 FROM shijibiandongdengji WHERE 批号 LIKE 'W%'"));
}

// The two waits: a save that waits out the copy, and one that gives up first and is refused.
class BackupWhileSavingTest : public ReceiptsFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        ReceiptsFixture::SetUp();
        fillTheRegister();
        ModData::OpenDB();
    }

    // Enough issue lines that a copy of the file takes a good fraction of a second, spread
    // over the register's pages and indexes as a store of some years is.
    void fillTheRegister()
    {
        db().exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400000) "
            "INSERT INTO shijibiandongdengji (变动标志, 单号, 登记日期, 试剂ID, 批号, 有效期, 数量, 单价, 认领部门, "
            "认领人, 供应商ID, 操作者ID) SELECT 2, 20200101000 + i, date('2020-01-01', '+' || (i % 2000) || ' days'), "
            "1 + i % 4, 'B' || (i * 7919 % 100003), '2027-01-31', 1, 12.5, '检验科', '李四', 1, 1 FROM n"));
    }

    // Every save either stored or refused as the program refuses a file held elsewhere; every
    // stored one, and no refused one, in the file the workstation saved into.
    void expectNothingLost(const SavingWorkstation &workstation)
    {
        EXPECT_EQ(joined(workstation.failed()), "");
        EXPECT_FALSE(workstation.stored().isEmpty());
        QStringList live = savedLinesIn(DBFile);
        QStringList stored = workstation.stored();
        live.sort();
        stored.sort();
        EXPECT_EQ(joined(live), joined(stored));
    }
    // What a copy holds is what had been stored when it was taken: a part of the stored lines.
    static void expectStoredLines(const QStringList &inCopy, const QStringList &stored)
    {
        for (const QString &batch : inCopy)
            EXPECT_TRUE(stored.contains(batch)) << qPrintable(batch);
    }
};

} // namespace

TEST_P(BackupWhileSavingTest, EveryMenuBackupIsSoundAndHoldsWholeLines)
{
    const QString folder = dir.file(QStringLiteral("备份"));
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/20260115试剂管理备份MarloSJGL.dat");
    SavingWorkstation workstation(DBFile, GetParam());
    workstation.start();
    QList<QStringList> copies;
    for (int i = 0; i < 3; ++i) {
        ScriptedDialogs dialogs;
        dialogs.expectFolder(folder).expectExact(QStringLiteral("数据库成功备份到目录:") + file);
        DbMaintenance::BackupDB(nullptr);
        copies.append(savedLinesIn(file));
    }
    workstation.stop();
    expectNothingLost(workstation);
    for (const QStringList &copy : copies)
        expectStoredLines(copy, workstation.stored());
}

TEST_P(BackupWhileSavingTest, TheCopyAtCloseIsSoundAndHoldsWholeLines)
{
    AutoBackup = true;
    BackupPath = dir.file(QStringLiteral("备份数据库"));
    SavingWorkstation workstation(DBFile, GetParam());
    workstation.start();
    BackupAtExit();
    workstation.stop();
    const QStringList files = QDir(BackupPath).entryList({QStringLiteral("*MarloSJGL.dat")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QStringList inCopy = savedLinesIn(BackupPath + files[0]);
    expectNothingLost(workstation);
    expectStoredLines(inCopy, workstation.stored());
}

INSTANTIATE_TEST_SUITE_P(Waits, BackupWhileSavingTest, ::testing::Values(dao::Database::WaitBoundMs, 1));
