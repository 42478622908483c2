#include "Compaction.h"

#include "Database.h"
#include "FreeSpace.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QFileInfo>

namespace dao {
namespace {

// Points the engine's temporary files at folder while it lives. The setting is the
// process's own; the program's connections serve one thread.
class TempFolder {
public:
    explicit TempFolder(const QString &folder) : m_was(sqlite3_temp_directory)
    {
        sqlite3_temp_directory = sqlite3_mprintf("%s", QFile::encodeName(folder).constData());
    }
    ~TempFolder()
    {
        sqlite3_free(sqlite3_temp_directory);
        sqlite3_temp_directory = m_was;
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

private:
    char *m_was;
};

// The free space a compaction asks for beside a database whose pages in use take usedBytes:
// the new file, which holds those pages alone, and the journal of the old pages that the
// copy back overwrites, one for each page of the new file with a few bytes of its own; with
// a margin for the journal's headers.
qint64 compactionRoom(qint64 usedBytes)
{
    return usedBytes * 2 + usedBytes / 16 + 64 * 1024;
}

qint64 usedBytes(Database &db)
{
    const qint64 pages = db.scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
    const qint64 free = db.scalar(QStringLiteral("PRAGMA freelist_count")).toLongLong();
    return (pages - free) * db.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
}

} // namespace

bool compactDatabase(const QString &path, const QString &key)
{
    auto db = Database::open(path, key, Database::Mode::Exclusive);
    // Measured while holding the file alone, so it cannot grow meanwhile.
    const QString folder = QFileInfo(path).absolutePath();
    const qint64 free = freeSpaceAt(folder);
    if (free < 0 || free < compactionRoom(usedBytes(*db)))
        return false;
    // The database's folder is on the disk that holds the store, where the journal goes in
    // any case; the system's temporary folder may be memory.
    const TempFolder temp(folder);
    db->exec(QStringLiteral("PRAGMA temp_store=FILE"));
    db->exec(QStringLiteral("VACUUM"));
    return true;
}

} // namespace dao
