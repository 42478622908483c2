#pragma once

class QString;

namespace dao {

// Rewrites the database file without its free space, holding it alone. The engine builds
// the new file on disk in the database's own folder, never in memory, then copies it back
// through its rollback journal; so that folder needs room for both, each the size of the
// pages in use (free pages are what compaction drops), and a sixteenth more. Without that
// room nothing is done and false comes back, the file as it was. Throws DaoError when
// another program has the file open or the engine fails (a disk that fills part way among
// them); the journal then leaves the file as it was.
bool compactDatabase(const QString &path, const QString &key);

} // namespace dao
