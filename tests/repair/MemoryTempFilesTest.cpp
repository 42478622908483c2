#include "TempFolder.h"
#include "dao/Database.h"
#include "repair/MemoryTempFiles.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace dao;

namespace {

qsizetype openFiles()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size();
}

// A nameless file is kept in memory, no file of the system opened for it, and reads back as
// a file does: what was written where it was written, zeros where nothing was, a short
// read past the end, and nothing of what a truncation cut off.
TEST(MemoryTempFilesTest, ANamelessFileReadsAsAFileWithoutOne)
{
    if (!QDir(QStringLiteral("/proc/self/fd")).exists())
        GTEST_SKIP() << "no list of the open files";
    const MemoryTempFiles layer;
    sqlite3_vfs *vfs = sqlite3_vfs_find(layer.vfsName());
    ASSERT_NE(vfs, nullptr);
    std::vector<char> storage(static_cast<size_t>(vfs->szOsFile));
    auto *file = reinterpret_cast<sqlite3_file *>(storage.data());
    const qsizetype before = openFiles();
    ASSERT_EQ(vfs->xOpen(vfs, nullptr, file,
                         SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_DELETEONCLOSE,
                         nullptr),
              SQLITE_OK);
    const sqlite3_io_methods *io = file->pMethods;
    const auto read = [&](int amount, qint64 offset, int expected = SQLITE_OK) {
        QByteArray bytes(amount, '?');
        EXPECT_EQ(io->xRead(file, bytes.data(), amount, offset), expected);
        return bytes;
    };
    const auto write = [&](const QByteArray &bytes, qint64 offset) {
        EXPECT_EQ(io->xWrite(file, bytes.constData(), static_cast<int>(bytes.size()), offset), SQLITE_OK);
    };
    const auto size = [&] {
        sqlite3_int64 n = -1;
        EXPECT_EQ(io->xFileSize(file, &n), SQLITE_OK);
        return n;
    };

    const QByteArray across(3000, 'a');
    write(across, 65536 - 1000); // across two blocks of memory
    write(QByteArray(100, 'b'), 200000);
    EXPECT_EQ(openFiles(), before);
    EXPECT_EQ(size(), 200100);
    EXPECT_EQ(read(3000, 65536 - 1000), across);
    EXPECT_EQ(read(500, 100), QByteArray(500, '\0'));
    EXPECT_EQ(read(200, 199900), QByteArray(100, '\0') + QByteArray(100, 'b'));
    EXPECT_EQ(read(10, 200095, SQLITE_IOERR_SHORT_READ), QByteArray(5, 'b') + QByteArray(5, '\0'));

    ASSERT_EQ(io->xTruncate(file, 65536), SQLITE_OK);
    EXPECT_EQ(size(), 65536);
    write(QByteArray(1, 'c'), 70000);
    EXPECT_EQ(read(4466, 65535), QByteArray(1, 'a') + QByteArray(4464, '\0') + QByteArray(1, 'c'));
    EXPECT_EQ(io->xClose(file), SQLITE_OK);
}

// An index built by a sort in pieces too many to merge at once, on helper threads, through
// the layer's files holds every row of its table in order.
TEST(MemoryTempFilesTest, AnIndexSortedInPiecesHoldsEveryRowInOrder)
{
    TempFolder dir;
    const MemoryTempFiles layer;
    auto db = Database::create(dir.file(QStringLiteral("sorted.dat")), QStringLiteral("key"), layer.vfsName());
    db->execScript(QStringLiteral(
        "CREATE TABLE t(k TEXT);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150000) "
        "INSERT INTO t SELECT hex(randomblob(12)) FROM n;"
        "PRAGMA temp_store=FILE; PRAGMA threads=2; PRAGMA cache_size=-256;"
        "CREATE INDEX t_k ON t(k);"));
    EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    const auto keys = [&](const QString &sql) {
        QStringList list;
        for (const Row &r : db->select(sql).rows)
            list.append(r.text(0));
        return list;
    };
    QStringList written = keys(QStringLiteral("SELECT k FROM t NOT INDEXED"));
    const QStringList indexed = keys(QStringLiteral("SELECT k FROM t INDEXED BY t_k ORDER BY k"));
    std::ranges::sort(written);
    EXPECT_EQ(indexed.size(), 150000);
    EXPECT_TRUE(indexed == written);
}

} // namespace
