/*
 * Tests for the dao Database over a file opened with a key: each fixture test gets a fresh file in
 * a temporary folder holding a danwei table, reopens it and checks stored values, the error
 * numbers thrown for refused rows and failed opens, transactions, the each_row pass and memory
 * use. errorOf turns a thrown DaoError into its number, so each check compares a number. The last
 * test needs no file and checks the Chinese collation alone.
 */
#include "TempFolder.h"
#include "dao/Collation.h"
#include "dao/Database.h"
#include "dao/PresenceLock.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace dao;

namespace {

const QString kKey = QStringLiteral("桐汐砾苇岫澄");

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.file(QStringLiteral("MarloSJGL.dat"));
        auto db = Database::create(path, kKey);
        // The NOCASE unique index refuses a second '盒', the CHECK refuses '' and NOT NULL refuses
        // a row without 单位: the three refusals RulesOfTheTableMapToJetNumbers expects.
        db->execScript(QStringLiteral(
            "CREATE TABLE danwei(单位ID INTEGER PRIMARY KEY AUTOINCREMENT, 拼音码 TEXT, 单位 TEXT NOT NULL "
            "CONSTRAINT nonempty_单位 CHECK(单位 <> ''));"
            "CREATE UNIQUE INDEX danwei_单位 ON danwei(单位 COLLATE NOCASE);"));
    }

    // Returns the number of the DaoError that f throws, or 0 when it throws nothing; any other
    // exception escapes and fails the test.
    int errorOf(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const DaoError &e) {
            return e.number();
        }
        return 0;
    }

    TempFolder dir;
    QString path;
};

} // namespace

TEST_F(DatabaseTest, AQuoteIsStoredAndFoundAgainByParameter)
{
    auto db = Database::open(path, kKey);
    // The quote goes in as a bound parameter, not inside the SQL text, so it is stored exactly as
    // given.
    db->exec(QStringLiteral("INSERT INTO danwei(拼音码, 单位) VALUES(?, ?)"), {QStringLiteral("H"), QStringLiteral("盒'子")});
    // The C++ literal '\\' is one backslash in SQL, the escape likeContains is expected to use;
    // the later search for "%" finding no row shows the % is matched as a character, not as a
    // wildcard.
    const Result r = db->select(QStringLiteral("SELECT 单位ID, 单位 FROM danwei WHERE 单位 LIKE ? ESCAPE '\\'"),
                                {likeContains(QStringLiteral("'"))});
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].text(QStringLiteral("单位")), QStringLiteral("盒'子"));
    // The first row of an AUTOINCREMENT table gets id 1; r[0][0] reads the same row by column
    // index rather than by name.
    EXPECT_EQ(r[0][0].toLongLong(), 1);
    EXPECT_EQ(db->select(QStringLiteral("SELECT 1 FROM danwei WHERE 单位 LIKE ? ESCAPE '\\'"),
                         {likeContains(QStringLiteral("%"))}).size(), 0);
}

TEST_F(DatabaseTest, RulesOfTheTableMapToJetNumbers)
{
    auto db = Database::open(path, kKey);
    db->exec(QStringLiteral("INSERT INTO danwei(单位) VALUES('盒')"));
    EXPECT_EQ(errorOf([&] { db->exec(QStringLiteral("INSERT INTO danwei(单位) VALUES('盒')")); }), ErrDuplicate);
    EXPECT_EQ(errorOf([&] { db->exec(QStringLiteral("INSERT INTO danwei(单位) VALUES('')")); }), ErrZeroLength);
    EXPECT_EQ(errorOf([&] { db->exec(QStringLiteral("INSERT INTO danwei(拼音码) VALUES('X')")); }), ErrRequired);
}

// A pass whose rows are handed over inside the engine: every row's fields as stored, a
// failure of the receiver thrown on and the connection still usable; the aggregate used
// outside such a pass is an error, not a silent empty result.
TEST_F(DatabaseTest, EachRowHandsEveryRowOverFromInsideTheEngine)
{
    auto db = Database::open(path, kKey);
    // Explicit ids 7 and 9, and a NULL 拼音码 in the first row, so isNull and both number types can
    // be checked.
    db->exec(QStringLiteral("INSERT INTO danwei(单位ID, 拼音码, 单位) VALUES(7, NULL, '盒'), (9, 'ZH', '支')"));
    // 单位ID * 1.5 gives a real: 7 becomes 10.5 and 9 becomes 13.5; the four arguments make
    // row.size() 4.
    const QString sql = QStringLiteral("SELECT each_row(单位ID, 单位ID * 1.5, 拼音码, 单位) FROM danwei WHERE 单位ID > ?");
    QStringList seen;
    db->eachRow(sql, {0}, [&](const RowFields &row) {
        seen << QString::number(row.integer(0)) + u' ' + QString::number(row.real(1))
                    + (row.isNull(2) ? QStringLiteral(" -") : u' ' + QString::fromUtf8(row.field(2).utf8()))
                    + u' ' + QString::fromUtf8(row.field(3).utf8()) + u' ' + QString::number(row.size());
    });
    EXPECT_EQ(seen, (QStringList{QStringLiteral("7 10.5 - 盒 4"), QStringLiteral("9 13.5 ZH 支 4")}));

    int rows = 0;
    // The receiver throws on the first row: the exception must come out unchanged and no second
    // row may be handed over, so rows stays 1.
    EXPECT_THROW(db->eachRow(sql, {0},
                             [&](const RowFields &) {
                                 if (++rows == 1)
                                     throw std::overflow_error("stop");
                             }),
                 std::overflow_error);
    EXPECT_EQ(rows, 1);
    // The connection still works after the throw; the bound 8 keeps only id 9, so rows becomes 2.
    db->eachRow(sql, {8}, [&](const RowFields &) { ++rows; });
    EXPECT_EQ(rows, 2);
    EXPECT_THROW(db->select(sql, {0}), DaoError);
}

TEST_F(DatabaseTest, ARolledBackTransactionLeavesNothing)
{
    auto db = Database::open(path, kKey);
    {
        // Leaving the scope without commit rolls the insert back.
        Transaction t(*db);
        db->exec(QStringLiteral("INSERT INTO danwei(单位) VALUES('瓶')"));
    }
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM danwei")).toInt(), 0);
    {
        Transaction t(*db);
        db->exec(QStringLiteral("INSERT INTO danwei(单位) VALUES('瓶')"));
        t.commit();
    }
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM danwei")).toInt(), 1);
}

TEST_F(DatabaseTest, OpeningFailuresCarryTheirJetNumbers)
{
    // A missing file is an error, and the failed open must not create it.
    EXPECT_EQ(errorOf([&] { Database::open(dir.file(QStringLiteral("none.dat")), kKey); }), ErrFileNotFound);
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("none.dat"))));
    EXPECT_EQ(errorOf([&] { Database::open(path, QStringLiteral("wrong")); }), ErrDamaged);

    // A lock held exclusively elsewhere refuses any open; a shared one refuses only an exclusive
    // open.
    PresenceLock other;
    ASSERT_TRUE(other.acquire(path, PresenceLock::Mode::Exclusive));
    EXPECT_EQ(errorOf([&] { Database::open(path, kKey); }), ErrHeldExclusively);
    other.release();

    ASSERT_TRUE(other.acquire(path, PresenceLock::Mode::Shared));
    EXPECT_EQ(errorOf([&] { Database::open(path, kKey, Database::Mode::Exclusive); }), ErrHeldExclusively);
    EXPECT_NO_THROW(Database::open(path, kKey));
}

// The engine's blocks of about a page come from a pool of their own; text growing through
// those sizes and pages cached, dropped and reused by a second connection keep every byte.
TEST_F(DatabaseTest, TextAndPagesKeepTheirBytesThroughTheEnginesMemory)
{
    // Builds "00001,00002,…,03000": 3000 five-digit numbers and 2999 commas, 17999 characters.
    QString expected;
    for (int i = 1; i <= 3000; ++i)
        expected += (i > 1 ? QStringLiteral(",") : QString()) + QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
    {
        auto db = Database::open(path, kKey);
        EXPECT_EQ(db->scalar(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
                                            " SELECT group_concat(printf('%05d', i)) FROM n")).toString(),
                  expected);
        // Only 20 pages stay cached, so the 2000 rows below force pages to be dropped and read
        // again.
        db->exec(QStringLiteral("PRAGMA cache_size = 20"));
        // Each t is five digits and then 1000 of the 1200 zeros that hex(zeroblob(600)) gives:
        // 1005 characters a row.
        db->execScript(QStringLiteral(
            "CREATE TABLE big(id INTEGER PRIMARY KEY, t TEXT);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
            " INSERT INTO big SELECT i, printf('%05d', i) || substr(hex(zeroblob(600)), 1, 1000) FROM n;"));
    }
    // A second connection reads what the first wrote after the first one's scope ended.
    auto db = Database::open(path, kKey);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT sum(length(t)) FROM big")).toLongLong(), 2000 * 1005);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT substr(t, 1, 5) FROM big WHERE id = 1999")).toString(),
              QStringLiteral("01999"));
}

TEST(Collation, ChineseNamesSortInPinyinOrder)
{
    QStringList names = {QStringLiteral("张"), QStringLiteral("阿"), QStringLiteral("ABO血型"), QStringLiteral("李"),
                         QStringLiteral("波"), QStringLiteral("安瓿"), QStringLiteral("12")};
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return compareChinese(a, b) < 0; });
    // Latin and digits first, as Jet sorted them, then pinyin order.
    EXPECT_EQ(names, (QStringList{QStringLiteral("12"), QStringLiteral("ABO血型"), QStringLiteral("阿"),
                                  QStringLiteral("安瓿"), QStringLiteral("波"), QStringLiteral("李"), QStringLiteral("张")}));
}
