#pragma once

#include <QByteArray>

#include <sqlcipher/sqlite3.h>

namespace dao {

// A file layer of the engine's own kind, laid over the system's, that keeps the nameless
// files a connection opened with vfsName() makes for itself (the pieces of a sort, statement
// journals, temporary tables) in memory; every named file goes to the system's. With it a
// connection may sort in pieces, on helper threads, as it does only with temporary files,
// while nothing of what it sorts reaches the disk unencrypted.
class MemoryTempFiles {
public:
    MemoryTempFiles();
    ~MemoryTempFiles();
    MemoryTempFiles(const MemoryTempFiles &) = delete;
    MemoryTempFiles &operator=(const MemoryTempFiles &) = delete;

    const char *vfsName() const { return m_name.constData(); }

private:
    static int open(sqlite3_vfs *vfs, const char *name, sqlite3_file *file, int flags, int *outFlags);

    QByteArray m_name;
    sqlite3_vfs m_vfs{};
    sqlite3_vfs *m_system = nullptr;
    sqlite3_io_methods m_methods{};
};

} // namespace dao
