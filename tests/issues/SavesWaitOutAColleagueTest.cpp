#include "IssueFixture.h"

#include "dao/Database.h"
#include "dao/LiveCopy.h"
#include "issues/IssueLine.h"
#include "receipts/ReceiptLine.h"
#include "shell/ModBase.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace {

// What the colleague's workstation does with the file while the saves come.
enum class Colleague { Queries, BacksUp };

// The colleague holds the file, in a thread with a connection of its own, until every save
// waits for it and the first has waited past the old bound of 5 s; then it lets go.
class HoldingColleague {
public:
    HoldingColleague(Colleague what, const QString &file, const QString &copy, int savers)
        : m_savers(savers)
    {
        m_thread = std::thread([=, this] {
            auto db = dao::Database::open(file, ModBase::DBPassword);
            if (what == Colleague::BacksUp) {
                dao::copyLiveFile(*db, copy, [this] { holdUntilLetGo(); });
                return;
            }
            // A long statement: the query's rows are stepped while the saves come.
            bool first = true;
            db->each(QStringLiteral("SELECT 登记ID FROM shijibiandongdengji"), {}, [](const QStringList &) {},
                     [&](const dao::StepRow &) {
                         if (std::exchange(first, false))
                             holdUntilLetGo();
                     });
        });
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_holding; });
    }
    ~HoldingColleague() { m_thread.join(); }

    // A save on another connection has started to wait.
    void saveWaits()
    {
        const std::lock_guard guard(m_mutex);
        if (m_waiting++ == 0)
            m_firstWait = std::chrono::steady_clock::now();
        m_changed.notify_all();
    }

private:
    void holdUntilLetGo()
    {
        std::unique_lock lock(m_mutex);
        m_holding = true;
        m_changed.notify_all();
        // A minute without every save waiting fails the test rather than hanging it.
        m_changed.wait_for(lock, std::chrono::minutes(1), [this] { return m_waiting >= m_savers; });
        const auto oldBound = std::chrono::milliseconds(5000);
        m_changed.wait_until(lock, m_firstWait + oldBound + std::chrono::seconds(1), [] { return false; });
    }

    const int m_savers;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_holding = false;
    int m_waiting = 0;
    std::chrono::steady_clock::time_point m_firstWait;
};

class SavesWaitOutAColleagueTest : public IssueFixture, public ::testing::WithParamInterface<Colleague> {
protected:
    receipts::ReceiptLine receiptLine(const QString &batch)
    {
        return {.number = 20260115001, .invoice = QStringLiteral("F1"), .date = today(), .reagentId = counter,
                .batch = batch, .expiry = QDate(2027, 1, 31), .quantity = 2, .price = 12.5, .supplierId = supplier,
                .userId = ModBase::UserID, .place = QStringLiteral("一号冰箱")};
    }
    issues::IssueLine issueLine(qint64 lotId, double quantity)
    {
        return {.number = 20260115001, .date = today(), .lotId = lotId, .quantity = quantity, .price = 10,
                .department = QStringLiteral("检验科"), .claimant = QStringLiteral("张三"), .userId = ModBase::UserID,
                .reason = {}, .receiptRef = {}};
    }
    QStringList issued()
    {
        QStringList lines;
        for (const dao::Row &r : db().select(QStringLiteral("SELECT 批号, 数量 FROM shijibiandongdengji WHERE 变动标志=2 "
                                                             "ORDER BY 批号, 数量")).rows)
            lines << r.text(0) + u' ' + r.text(1);
        return lines;
    }
};

} // namespace

// This workstation saves a receipt line and an issue line on the program's connection, a
// third workstation an issue line on its own, while the colleague reads or copies the file
// for longer than the old bound: every save waits and is stored, none is refused, and this
// workstation's keeper saw the wait.
TEST_P(SavesWaitOutAColleagueTest, EverySaveIsStoredOnceTheColleagueLetsGo)
{
    QLabel status(QStringLiteral("系统正在进行数据登入工作，请等待..."));
    ModBase::SetStatusPanel(&status);
    // Open before the colleague holds the file: opening reads it.
    auto other = dao::Database::open(ModBase::DBFile, ModBase::DBPassword);
    const QString copy = dir.file(QStringLiteral("备份.dat"));
    HoldingColleague colleague(GetParam(), ModBase::DBFile, copy, 2);

    QString statusWhileWaiting;
    bool hourglassWhileWaiting = false;
    const dao::Database::WaitHook shell = db().waitHook();
    db().setWaitHook([&](bool waiting) {
        shell(waiting);
        if (!waiting)
            return;
        statusWhileWaiting = status.text();
        hourglassWhileWaiting = QGuiApplication::overrideCursor()
                                && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        colleague.saveWaits();
    });

    QStringList refused;
    std::mutex refusedMutex;
    const auto save = [&](const std::function<void()> &f) {
        try {
            f();
        } catch (const std::exception &e) {
            const std::lock_guard guard(refusedMutex);
            refused << QString::fromUtf8(e.what());
        }
    };
    other->setWaitHook([&](bool waiting) {
        if (waiting)
            colleague.saveWaits();
    });
    std::thread third([&] { save([&] { EXPECT_TRUE(issues::saveIssueLine(*other, issueLine(serumEarly, 2)).saved); }); });
    qint64 receipt = 0;
    save([&] { receipt = receipts::saveReceiptLine(db(), receiptLine(QStringLiteral("R1"))); });
    save([&] { EXPECT_TRUE(issues::saveIssueLine(db(), issueLine(serumLate, 3)).saved); });
    third.join();
    EXPECT_EQ(refused.join(u'\n').toStdString(), "");

    EXPECT_EQ(statusWhileWaiting, QStringLiteral("数据库正被其他用户使用，请等待..."));
    EXPECT_TRUE(hourglassWhileWaiting);
    EXPECT_EQ(status.text(), QStringLiteral("系统正在进行数据登入工作，请等待..."));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    EXPECT_EQ(db().scalar(QStringLiteral("SELECT 批号 FROM shijibiandongdengji WHERE 登记ID=?"), {receipt}).toString(),
              QStringLiteral("R1"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT 数量 FROM shijikucun WHERE 入库ID=?"), {QString::number(receipt)}),
              2.0);
    EXPECT_EQ(issued(), (QStringList{QStringLiteral("B1 2"), QStringLiteral("B2 3")}));
    EXPECT_EQ(lotQuantity(serumLate), 7.0);
    EXPECT_EQ(lotQuantity(serumEarly), 0.5);
    if (GetParam() == Colleague::BacksUp) {
        // The copy is of the moment before the saves.
        auto backup = dao::Database::open(copy, ModBase::DBPassword);
        EXPECT_EQ(backup->scalar(QStringLiteral("SELECT count(*) FROM shijibiandongdengji WHERE 批号='R1' OR 变动标志=2"))
                      .toInt(),
                  0);
        EXPECT_EQ(backup->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }
}

INSTANTIATE_TEST_SUITE_P(Colleagues, SavesWaitOutAColleagueTest,
                         ::testing::Values(Colleague::Queries, Colleague::BacksUp),
                         [](const auto &info) {
                             return info.param == Colleague::Queries ? std::string("Queries") : std::string("BacksUp");
                         });
