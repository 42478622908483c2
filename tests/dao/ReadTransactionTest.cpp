/*
 * Tests ReadTransaction, a scope that holds a read on a connection so that another connection's
 * commit is refused until the outermost read ends. Reads nest, an exception ends them, a write
 * cannot begin inside one, and inside a write transaction a read sees that write and leaves it
 * open. The fixture opens reader and writer on one file, and otherCommits tries a one-row insert
 * from writer without waiting.
 */
#include "TempFolder.h"
#include "dao/Database.h"
#include "dao/ReadTransaction.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace dao;

namespace {

const QString kKey = QStringLiteral("桐汐砾苇岫澄");

// A reading connection and a second one, as another workstation, that commits at once or
// is refused (it does not wait), so a commit held back by the reading shows as refused.
class ReadTransactionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = dir.file(QStringLiteral("MarloSJGL.dat"));
        Database::create(path, kKey)->exec(QStringLiteral("CREATE TABLE danwei(单位ID INTEGER PRIMARY KEY, 单位 TEXT)"));
        reader = Database::open(path, kKey);
        writer = Database::open(path, kKey);
    }

    bool otherCommits()
    {
        // NoWaiting lasts until the function returns, so a commit held back fails at once instead
        // of blocking the test.
        const NoWaiting noWait(*writer);
        try {
            Transaction t(*writer);
            writer->exec(QStringLiteral("INSERT INTO danwei(单位) VALUES('盒')"));
            t.commit();
            return true;
        } catch (const DaoError &e) {
            // Any refusal other than ErrLocked fails the check, yet false is still returned.
            EXPECT_EQ(e.number(), ErrLocked);
            return false;
        }
    }
    int rows(Database &db) { return db.scalar(QStringLiteral("SELECT count(*) FROM danwei")).toInt(); }

    TempFolder dir;
    std::unique_ptr<Database> reader, writer;
};

} // namespace

TEST_F(ReadTransactionTest, ACommitElsewhereWaitsForTheOutermostReadToEnd)
{
    {
        const ReadTransaction moment(*reader);
        EXPECT_EQ(rows(*reader), 0);
        {
            const ReadTransaction inner(*reader);
            EXPECT_FALSE(otherCommits());
        }
        // Only the inner scope ended; the outer read still holds and still blocks the writer.
        EXPECT_TRUE(reader->inReadTransaction());
        EXPECT_FALSE(otherCommits());
        EXPECT_EQ(rows(*reader), 0);
    }
    EXPECT_FALSE(reader->inTransaction());
    // With the outermost read over, the commit goes through and reader sees its row.
    EXPECT_TRUE(otherCommits());
    EXPECT_EQ(rows(*reader), 1);
}

TEST_F(ReadTransactionTest, AnExceptionInsideEndsIt)
{
    EXPECT_THROW(
        {
            const ReadTransaction moment(*reader);
            rows(*reader);
            throw std::runtime_error("report failed");
        },
        std::runtime_error);
    // Unwinding through the scope ended the read as well.
    EXPECT_FALSE(reader->inTransaction());
    EXPECT_FALSE(reader->inReadTransaction());
    EXPECT_TRUE(otherCommits());
}

TEST_F(ReadTransactionTest, AWriteCannotStartInsideARead)
{
    {
        const ReadTransaction moment(*reader);
        try {
            // The constructor is expected to throw with the engine message, leaving the read as it
            // was.
            Transaction t(*reader);
            ADD_FAILURE() << "a write started inside a read";
        } catch (const DaoError &e) {
            EXPECT_EQ(e.engineMessage(), QStringLiteral("a write transaction cannot start inside a read transaction"));
        }
        EXPECT_TRUE(reader->inReadTransaction());
    }
    // Once the read has ended a write starts; writer seeing the row shows it was committed.
    Transaction t(*reader);
    reader->exec(QStringLiteral("INSERT INTO danwei(单位) VALUES('瓶')"));
    t.commit();
    EXPECT_EQ(rows(*writer), 1);
}

TEST_F(ReadTransactionTest, InsideAWriteItReadsThatWriteAndLeavesItOpen)
{
    {
        Transaction t(*reader);
        reader->exec(QStringLiteral("INSERT INTO danwei(单位) VALUES('瓶')"));
        {
            // Inside the write the read sees the uncommitted insert, and ending it leaves the
            // write open.
            const ReadTransaction moment(*reader);
            EXPECT_EQ(rows(*reader), 1);
        }
        EXPECT_TRUE(reader->inTransaction());
        EXPECT_FALSE(reader->inReadTransaction());
    } // rolled back: the read committed nothing
    EXPECT_EQ(rows(*reader), 0);
}

TEST_F(ReadTransactionTest, AMomentThatCannotStartLeavesNoTransaction)
{
    // writer holds the file exclusively and reader does not wait, so the read cannot start and
    // must leave no transaction behind.
    Transaction held(*writer, Database::Lock::Exclusive);
    const NoWaiting noWait(*reader);
    try {
        const ReadTransaction moment(*reader);
        ADD_FAILURE() << "read while the file was held";
    } catch (const DaoError &e) {
        EXPECT_EQ(e.number(), ErrLocked);
    }
    EXPECT_FALSE(reader->inTransaction());
    EXPECT_FALSE(reader->inReadTransaction());
}
