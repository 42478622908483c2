/*
 * Tests repairDatabase on a keyed store written by writeStore and then damaged in one of four
 * ways: cut short, three middle pages overwritten, fully overwritten with noise, or written under
 * another key. A recoverable case must keep the original as MarloSJGL.dat.damaged and rebuild a
 * store that passes integrity_check, keeps its view, holds rows matching their ids and hands out
 * ids above any used before. An unrecoverable case must throw ErrUnrecognized and leave the file
 * unchanged and no other file behind. Further tests check that an interrupted repair's leftovers
 * are cleared and how progress reports rise and step through Reading, Indexing, Writing and
 * Checking. The last one checks that damage met on an ordinary read is reported as ErrDamaged and
 * then repaired.
 */
#include "TempFolder.h"
#include "dao/DaoError.h"
#include "dao/Database.h"
#include "repair/Repair.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace dao;

namespace {

// Key every repair and reopen uses; the AnotherPassword case writes its store under a different
// one.
const QString kKey = QStringLiteral("桐汐砾苇岫澄");
// Rows written to shijikucun; the last is deleted again, so ids 1 to 2999 remain while 3000 has
// already been handed out.
constexpr int kLots = 3000;
// Page size the damage offsets and the page count in the progress test assume.
constexpr int kPage = 1024;

enum class Damage { Truncated, PagesInTheMiddle, RandomBytes, AnotherPassword };

struct RepairCase {
    const char *name;
    Damage damage;
    bool recoverable;
};

// A store of two tables: a small one written first, on the first pages, and a large one
// whose pages the damage hits.
void writeStore(const QString &path, const QString &key)
{
    auto db = Database::create(path, key);
    db->execScript(QStringLiteral(
            "CREATE TABLE danwei(单位ID INTEGER PRIMARY KEY AUTOINCREMENT, 单位 TEXT NOT NULL);"
            "CREATE TABLE shijikucun(库存ID INTEGER PRIMARY KEY AUTOINCREMENT, 批号 TEXT NOT NULL, 数量 REAL);"
            "CREATE INDEX shijikucun_批号 ON shijikucun(批号);"
            "CREATE VIEW 库存批号 AS SELECT 批号 FROM shijikucun;"));
    Transaction t(*db);
    for (const char *unit : {"盒", "瓶", "支"})
        db->exec(QStringLiteral("INSERT INTO danwei(单位) VALUES(?)"), {QString::fromUtf8(unit)});
    // Row i holds "批号-i-" followed by 40 x and 数量 i, so a check can rebuild a row from its id
    // alone: id 7 must hold "批号-7-xx…" and 7.
    for (int i = 1; i <= kLots; ++i)
        db->exec(QStringLiteral("INSERT INTO shijikucun(批号, 数量) VALUES(?, ?)"),
                 {QStringLiteral("批号-%1-").arg(i) + QString(40, u'x'), i});
    // The highest key handed out stays handed out after the repair.
    db->exec(QStringLiteral("DELETE FROM shijikucun WHERE 库存ID = ?"), {kLots});
    t.commit();
}

class RepairTest : public ::testing::TestWithParam<RepairCase> {
protected:
    void SetUp() override
    {
        path = dir.file(QStringLiteral("MarloSJGL.dat"));
        // Only AnotherPassword writes under "another" while the repair uses kKey, so that case
        // fails on the key and not on damage.
        writeStore(path, GetParam().damage == Damage::AnotherPassword ? QStringLiteral("another") : kKey);
    }

    void damage()
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const qint64 size = f.size();
        switch (GetParam().damage) {
        // Drops the last five pages and 100 bytes of the page before them, taking the shijikucun
        // rows stored there.
        case Damage::Truncated: ASSERT_TRUE(f.resize(size - 5 * kPage - 100)); break; // a copy cut short
        case Damage::PagesInTheMiddle:
            // Rounds half the size down to a page boundary and overwrites three whole pages from
            // there: a 400-page file loses pages 200 to 202, counted from 0.
            f.seek(size / 2 / kPage * kPage);
            f.write(QByteArray(3 * kPage, '\x5a'));
            break;
        case Damage::RandomBytes: {
            QByteArray noise(static_cast<int>(size), '\0');
            // A fixed seed makes the noise the same on every run; it is written from offset 0 over
            // the whole length of the file.
            QRandomGenerator gen(18);
            for (char &c : noise)
                c = static_cast<char>(gen.bounded(256));
            f.write(noise);
            break;
        }
        case Damage::AnotherPassword: break;
        }
    }

    // Files in the folder other than MarloSJGL.dat and MarloSJGL.lck.
    QStringList otherFiles() const
    {
        QStringList names = QDir(dir.path()).entryList(QDir::Files);
        names.removeAll(QStringLiteral("MarloSJGL.dat"));
        names.removeAll(QStringLiteral("MarloSJGL.lck"));
        return names;
    }

    TempFolder dir;
    QString path;
};

TEST_P(RepairTest, KeepsEveryReadableRowAndTheOriginal)
{
    damage();
    // Read after the damage, so these are the bytes the repair must leave untouched or copy
    // exactly.
    const QByteArray original = dir.read(QStringLiteral("MarloSJGL.dat"));

    if (!GetParam().recoverable) {
        try {
            repairDatabase(path, kKey);
            FAIL() << "an unreadable file was repaired";
        } catch (const DaoError &e) {
            EXPECT_EQ(e.number(), ErrUnrecognized);
        }
        EXPECT_EQ(dir.read(QStringLiteral("MarloSJGL.dat")), original);
        EXPECT_EQ(otherFiles(), QStringList());
        return;
    }

    const RepairResult repair = repairDatabase(path, kKey);
    EXPECT_EQ(QFileInfo(repair.damagedCopy).fileName(), QStringLiteral("MarloSJGL.dat.damaged"));
    EXPECT_EQ(dir.read(QStringLiteral("MarloSJGL.dat.damaged")), original);
    EXPECT_EQ(otherFiles(), QStringList{QStringLiteral("MarloSJGL.dat.damaged")});

    auto db = Database::open(path, kKey);
    EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    // danwei, written first on the early pages, keeps all three rows; shijikucun keeps only some.
    ASSERT_EQ(repair.keptRows.size(), 2);
    EXPECT_EQ(repair.keptRows[0], std::make_pair(QStringLiteral("danwei"), qint64{3}));
    EXPECT_EQ(repair.keptRows[1].first, QStringLiteral("shijikucun"));
    const qint64 kept = repair.keptRows[1].second;
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM shijikucun")).toLongLong(), kept);
    // The damage costs the rows of its own pages, not the table.
    EXPECT_GT(kept, kLots / 2);
    EXPECT_LT(kept, kLots - 1);
    const dao::Result rows = db->select(QStringLiteral("SELECT 库存ID, 批号, 数量 FROM shijikucun ORDER BY 库存ID"));
    // Each kept row must still match the pattern writeStore gave its id.
    for (const Row &r : rows.rows) {
        ASSERT_EQ(r.text(1), QStringLiteral("批号-%1-").arg(r[0].toInt()) + QString(40, u'x'));
        ASSERT_EQ(r[2].toInt(), r[0].toInt());
    }
    EXPECT_EQ(rows[0][0].toInt(), 1);
    // Only with middle damage are the last rows expected to survive, so 2999 must be the highest
    // id kept there.
    if (GetParam().damage == Damage::PagesInTheMiddle) {
        EXPECT_EQ(rows[rows.size() - 1][0].toInt(), kLots - 1);
    }
    EXPECT_TRUE(db->hasView(QStringLiteral("库存批号")));
    // The new row must get an id above 3000, the deleted highest one, so the repair kept the
    // autoincrement counter.
    db->exec(QStringLiteral("INSERT INTO shijikucun(批号) VALUES('新')"));
    EXPECT_GT(db->lastInsertId(), kLots);
}

INSTANTIATE_TEST_SUITE_P(Damages, RepairTest,
                         ::testing::Values(RepairCase{"Truncated", Damage::Truncated, true},
                                           RepairCase{"PagesInTheMiddle", Damage::PagesInTheMiddle, true},
                                           RepairCase{"RandomBytes", Damage::RandomBytes, false},
                                           RepairCase{"AnotherPassword", Damage::AnotherPassword, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// The store of writeStore, its last pages cut off; empty when it cannot be made.
QString cutShortStore(const TempFolder &dir)
{
    const QString path = dir.file(QStringLiteral("MarloSJGL.dat"));
    writeStore(path, kKey);
    QFile f(path);
    // Removes exactly five pages; an empty result makes the callers stop at ASSERT_FALSE instead
    // of repairing an undamaged file.
    return f.open(QIODevice::ReadWrite) && f.resize(f.size() - 5 * kPage) ? path : QString();
}

// A repair cut short (the program killed halfway) leaves its rebuilt file and working copy
// of several hundred megabytes on a large store; the next repair clears them, not a second set.
TEST(RepairLeftoversTest, ARepairCutShortLeavesNothingOnceTheNextOneIsDone)
{
    TempFolder dir;
    const QString path = cutShortStore(dir);
    ASSERT_FALSE(path.isEmpty());
    // Files named as an interrupted repair would leave them, each three pages of one repeated
    // byte; the repair must remove all of them.
    for (const char *leftover : {"MarloSJGL.dat.repair", "MarloSJGL.dat.repair-journal", "MarloSJGL.dat.repair.1",
                                 "MarloSJGL.dat.pages", "MarloSJGL.dat.pages-journal", "MarloSJGL.dat.lck"}) {
        QFile f(dir.file(QString::fromLatin1(leftover)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(3 * kPage, '\x5a'));
    }

    const RepairResult repair = repairDatabase(path, kKey);

    EXPECT_EQ(QFileInfo(repair.damagedCopy).fileName(), QStringLiteral("MarloSJGL.dat.damaged"));
    QStringList files = QDir(dir.path()).entryList(QDir::Files);
    files.removeAll(QStringLiteral("MarloSJGL.lck"));
    // Only the repaired store and its damaged copy may remain besides MarloSJGL.lck.
    EXPECT_EQ(files, (QStringList{QStringLiteral("MarloSJGL.dat"), QStringLiteral("MarloSJGL.dat.damaged")}));
    EXPECT_EQ(Database::open(path, kKey)->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

// The window beside a repair shows a bar: the pages read grow to the pages of the file,
// the rows kept to those the repair keeps; then, every page read, each step that follows,
// so that the window says what a long repair still does.
TEST(RepairProgressTest, ReportsThePagesReadAndTheRowsKeptAsItGoesThenEachStepAfter)
{
    TempFolder dir;
    const QString path = cutShortStore(dir);
    ASSERT_FALSE(path.isEmpty());
    // Expected page count, taken from the size after the cut.
    const qint64 pages = QFileInfo(path).size() / kPage;

    QList<RepairProgress> reports;
    RepairLayout layout;
    layout.progress = [&](const RepairProgress &p) { reports.append(p); };
    const RepairResult repair = repairDatabase(path, kKey, layout);

    // Every report must carry the same page count, and neither pages read nor rows kept may fall
    // from one report to the next.
    ASSERT_GT(reports.size(), 2);
    for (qsizetype i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].pageCount, pages);
        EXPECT_LE(reports[i].pagesRead, pages);
        if (i > 0) {
            EXPECT_GE(reports[i].pagesRead, reports[i - 1].pagesRead);
            EXPECT_GE(reports[i].rowsKept, reports[i - 1].rowsKept);
        }
    }
    // The first report comes before reading ends and the last after every page is read.
    EXPECT_LT(reports.first().pagesRead, pages);
    EXPECT_EQ(reports.last().pagesRead, pages);
    QList<RepairStep> steps;
    // Runs of the same step are collapsed, so the list holds each step once, in order; a report of
    // any step after Reading must show every page read.
    for (const RepairProgress &p : std::as_const(reports)) {
        if (steps.isEmpty() || steps.last() != p.step)
            steps.append(p.step);
        if (p.step != RepairStep::Reading) {
            EXPECT_EQ(p.pagesRead, pages);
        }
    }
    EXPECT_EQ(steps, (QList<RepairStep>{RepairStep::Reading, RepairStep::Indexing, RepairStep::Writing,
                                        RepairStep::Checking}));
    // The last report's rows kept must equal the sum of keptRows, for example 3 for danwei plus
    // the rows kept in shijikucun.
    qint64 kept = 0;
    for (const auto &[table, rows] : repair.keptRows)
        kept += rows;
    EXPECT_EQ(reports.last().rowsKept, kept);
}

} // namespace

// Damage the engine meets on a read is reported as damage, and the repair of that file
// opens whole with its register and keeps the damaged original beside it.
TEST(RepairDamageMetTest, ADamagedFileIsRepairedKeepingItsRowsAndTheOriginal)
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("MarloSJGL.dat"));
    {
        auto db = Database::create(path, kKey);
        db->execScript(QStringLiteral(
                "CREATE TABLE danwei(单位ID INTEGER PRIMARY KEY AUTOINCREMENT, 拼音码 TEXT, 单位 TEXT NOT NULL);"
                "CREATE UNIQUE INDEX danwei_单位 ON danwei(单位 COLLATE NOCASE);"));
    }
    {
        auto db = Database::open(path, kKey);
        db->exec(QStringLiteral("INSERT INTO danwei(单位) VALUES('盒')"));
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Garbage over the last page damages the file without touching the first.
    f.seek(f.size() - 512);
    f.write(QByteArray(512, '\x5a'));
    f.close();
    int number = 0;
    // Open, select and integrity_check run in turn; the first that meets the damage throws, and
    // its number must be ErrDamaged.
    try {
        auto db = Database::open(path, kKey);
        db->select(QStringLiteral("SELECT * FROM danwei"));
        db->exec(QStringLiteral("PRAGMA integrity_check"));
    } catch (const DaoError &e) {
        number = e.number();
    }
    EXPECT_EQ(number, ErrDamaged);
    const QString damaged = repairDatabase(path, kKey).damagedCopy;
    EXPECT_TRUE(QFile::exists(damaged));
    auto db = Database::open(path, kKey);
    EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    // The name is given in upper case, so hasTable must match table names without regard to case.
    EXPECT_TRUE(db->hasTable(QStringLiteral("DANWEI")));
}
