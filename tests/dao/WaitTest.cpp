#include "TempFolder.h"
#include "dao/Database.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

using namespace dao;

namespace {

const QString kKey = QStringLiteral("桐汐砾苇岫澄");

// What a connection's wait hook was told, in order; a test waits on it to know that a
// statement on another thread is waiting.
class WaitRecord {
public:
    Database::WaitHook hook()
    {
        return [this](bool waiting) {
            const std::lock_guard guard(m_mutex);
            m_calls.push_back(waiting);
            m_changed.notify_all();
        };
    }
    // True once the hook said "waiting"; a minute without it is a failure, not a hang.
    bool untilWaiting()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::minutes(1), [this] { return !m_calls.empty() && m_calls.back(); });
    }
    std::vector<bool> calls()
    {
        const std::lock_guard guard(m_mutex);
        return m_calls;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<bool> m_calls;
};

// What another workstation holds while this one's statement comes.
enum class Hold { Reading, Copying, Committing };

class WaitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.file(QStringLiteral("MarloSJGL.dat"));
        Database::create(path, kKey)->execScript(
            QStringLiteral("PRAGMA journal_mode=DELETE; CREATE TABLE t(v INTEGER); INSERT INTO t VALUES(1);"));
        other = Database::open(path, kKey);
        here = Database::open(path, kKey);
        here->setWaitHook(record.hook());
    }

    void hold(Hold how)
    {
        switch (how) {
        case Hold::Reading:
            other->exec(QStringLiteral("BEGIN"));
            other->scalar(QStringLiteral("SELECT count(*) FROM t"));
            break;
        case Hold::Copying:
            other->begin();
            break;
        case Hold::Committing:
            other->begin(Database::Lock::Exclusive);
            other->exec(QStringLiteral("INSERT INTO t VALUES(2)"));
            break;
        }
    }

    int rows() { return other->scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(); }

    // Runs the statement on `here` in a thread of its own: it is what waits.
    void runHere(const std::function<void()> &statement)
    {
        worker = std::thread([this, statement] {
            try {
                statement();
            } catch (const DaoError &e) {
                failure = e.number();
            }
        });
    }

    void TearDown() override
    {
        if (worker.joinable())
            worker.join();
    }

    TempFolder dir;
    QString path;
    std::unique_ptr<Database> other, here;
    WaitRecord record;
    std::thread worker;
    int failure = 0;
};

struct WaitCase {
    const char *name;
    Hold hold;
    std::function<void(Database &)> statement;
    int rowsAfter;
};

void PrintTo(const WaitCase &c, std::ostream *os)
{
    *os << c.name;
}

class WaitOutTest : public WaitTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitOutTest, TheStatementWaitsOutTheOtherWorkstationShowingTheWait)
{
    const WaitCase &c = GetParam();
    hold(c.hold);
    Database &db = *here;
    runHere([&db, &c] { c.statement(db); });
    ASSERT_TRUE(record.untilWaiting());
    other->commit();
    worker.join();
    EXPECT_EQ(failure, 0);
    EXPECT_EQ(record.calls(), (std::vector<bool>{true, false}));
    EXPECT_EQ(rows(), c.rowsAfter);
}

void insertOne(Database &db)
{
    db.exec(QStringLiteral("INSERT INTO t VALUES(3)"));
}

void insertTwo(Database &db)
{
    Transaction t(db);
    db.exec(QStringLiteral("INSERT INTO t VALUES(3)"));
    db.exec(QStringLiteral("INSERT INTO t VALUES(4)"));
    t.commit();
}

void readAll(Database &db)
{
    db.scalar(QStringLiteral("SELECT count(*) FROM t"));
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Holds, WaitOutTest,
                         ::testing::Values(WaitCase{"a lone write during a reading", Hold::Reading, insertOne, 2},
                                           WaitCase{"a transaction during a reading", Hold::Reading, insertTwo, 3},
                                           WaitCase{"a transaction during a copy", Hold::Copying, insertTwo, 3},
                                           WaitCase{"a reading during a commit", Hold::Committing, readAll, 2}));

TEST_F(WaitTest, PastTheBoundTheWriteIsRefusedWholeAndNoWaitingRefusesAtOnce)
{
    hold(Hold::Reading);
    here->setBusyTimeout(600);
    EXPECT_EQ(here->busyTimeout(), 600);
    Database &db = *here;
    runHere([&db] {
        Transaction t(db);
        db.exec(QStringLiteral("INSERT INTO t VALUES(3)"));
        t.commit(); // waits for the reading to end, in vain
    });
    worker.join();
    EXPECT_EQ(failure, ErrLocked);
    EXPECT_EQ(record.calls(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(here->inTransaction());

    failure = 0;
    {
        const NoWaiting now(*here);
        runHere([&db] { db.exec(QStringLiteral("INSERT INTO t VALUES(4)")); });
        worker.join();
        EXPECT_EQ(failure, ErrLocked);
    }
    EXPECT_EQ(here->busyTimeout(), 600);
    EXPECT_EQ(record.calls().size(), 2u); // no wait shown for work left for later
    other->commit();
    EXPECT_EQ(rows(), 1);
}

TEST_F(WaitTest, ASaveThatWaitsAtItsStartAndAgainAtItsCommitIsRefusedAtTheBoundInAll)
{
    // A reading that outlasts the save, and a writer that lets go after most of the bound.
    const auto reader = Database::open(path, kKey);
    reader->exec(QStringLiteral("BEGIN"));
    reader->scalar(QStringLiteral("SELECT count(*) FROM t"));
    hold(Hold::Copying);
    constexpr int bound = 1000;
    here->setBusyTimeout(bound);
    Database &db = *here;
    std::chrono::steady_clock::duration took{};
    runHere([&db, &took] {
        const auto start = std::chrono::steady_clock::now();
        try {
            Transaction t(db); // waits for the writer
            db.exec(QStringLiteral("INSERT INTO t VALUES(3)"));
            t.commit(); // waits for the reading
        } catch (...) {
            took = std::chrono::steady_clock::now() - start;
            throw;
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(bound * 7 / 10));
    other->rollback();
    worker.join();
    EXPECT_EQ(failure, ErrLocked);
    EXPECT_FALSE(here->inTransaction());
    // Counted for each statement, the commit alone would have waited the whole bound again.
    EXPECT_GE(took, std::chrono::milliseconds(bound));
    EXPECT_LT(took, std::chrono::milliseconds(bound * 3 / 2));
    reader->rollback();
    EXPECT_EQ(rows(), 1);

    // The next save has the whole bound again.
    here->exec(QStringLiteral("INSERT INTO t VALUES(4)"));
    EXPECT_EQ(rows(), 2);
}
