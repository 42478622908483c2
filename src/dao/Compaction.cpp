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

// The free space a compaction asks for beside a database file of fileSize bytes: the new
// file (at most as large as the old) and the journal of the pages it overwrites (each page
// and a few bytes more), with a margin.
qint64 compactionRoom(qint64 fileSize)
{
    return fileSize * 2 + fileSize / 16;
}

} // namespace

bool compactDatabase(const QString &path, const QString &key)
{
    auto db = Database::open(path, key, Database::Mode::Exclusive);
    // Measured while holding the file alone, so it cannot grow meanwhile.
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    const qint64 free = freeSpaceAt(folder);
    if (free < 0 || free < compactionRoom(file.size()))
        return false;
    // The database's folder is on the disk that holds the store, where the journal goes in
    // any case; the system's temporary folder may be memory.
    const TempFolder temp(folder);
    db->exec(QStringLiteral("PRAGMA temp_store=FILE"));
    db->exec(QStringLiteral("VACUUM"));
    return true;
}

} // namespace dao
