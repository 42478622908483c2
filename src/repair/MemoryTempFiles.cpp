/*
 * Provides an SQLite file layer that copies the system's layer but answers nameless opens, which
 * are the engine's own temporary files, with growable in-memory files; named opens are passed
 * through unchanged. The constructor registers the copy under a name unique to the instance, and
 * the destructor unregisters it. Each in-memory file is a MemoryFile whose Content is allocated in
 * open and freed in closeFile, and whose reads, writes and truncations work on fixed 64 KiB
 * blocks.
 */
#include "MemoryTempFiles.h"

#include "dao/DaoError.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace dao {
namespace {

constexpr qint64 kBlock = 64 * 1024;

// A file's bytes, in blocks that stay where they are as it grows: a sort writes its
// pieces at the end, and a copy of all it wrote at each growth would double its memory.
struct Content {
    std::vector<std::unique_ptr<char[]>> blocks;
    qint64 size = 0;
};

struct MemoryFile {
    // The engine's handle has to come first, because every method casts the sqlite3_file pointer
    // it receives to a MemoryFile.
    sqlite3_file base;
    Content *content;
};

Content &contentOf(sqlite3_file *file)
{
    return *reinterpret_cast<MemoryFile *>(file)->content;
}

// Blocks up to `end`, zeroed: the bytes between the end and a write past it read as zeros.
bool reach(Content &c, qint64 end)
{
    try {
        // For example, an end of 70000 needs two blocks of 65536 bytes; make_unique
        // value-initialises each new block, so it starts out zeroed.
        while (static_cast<qint64>(c.blocks.size()) * kBlock < end)
            c.blocks.push_back(std::make_unique<char[]>(kBlock));
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

int closeFile(sqlite3_file *file)
{
    delete reinterpret_cast<MemoryFile *>(file)->content;
    return SQLITE_OK;
}

int readFile(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    const Content &c = contentOf(file);
    auto *out = static_cast<char *>(buffer);
    // A read past the stored size is short: with size 100, offset 90 and amount 20, only 10 bytes
    // are copied and the other 10 are zero-filled.
    const qint64 available = std::clamp<qint64>(c.size - offset, 0, amount);
    for (qint64 done = 0; done < available;) {
        const qint64 at = offset + done;
        // Each copy stops at a block boundary, so a span that crosses blocks is copied in pieces.
        const qint64 n = std::min(available - done, kBlock - at % kBlock);
        std::memcpy(out + done, c.blocks[static_cast<size_t>(at / kBlock)].get() + at % kBlock, static_cast<size_t>(n));
        done += n;
    }
    if (available == amount)
        return SQLITE_OK;
    std::memset(out + available, 0, static_cast<size_t>(amount - available));
    // The engine expects the unread tail to be zeroed when SQLITE_IOERR_SHORT_READ is returned.
    return SQLITE_IOERR_SHORT_READ;
}

int writeFile(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    Content &c = contentOf(file);
    if (!reach(c, offset + amount))
        return SQLITE_IOERR_NOMEM;
    const auto *in = static_cast<const char *>(buffer);
    for (qint64 done = 0; done < amount;) {
        const qint64 at = offset + done;
        // For example, 10 bytes written at offset 65530 put 6 bytes at the end of block 0 and 4
        // bytes at the start of block 1.
        const qint64 n = std::min(amount - done, kBlock - at % kBlock);
        std::memcpy(c.blocks[static_cast<size_t>(at / kBlock)].get() + at % kBlock, in + done, static_cast<size_t>(n));
        done += n;
    }
    // A write inside the current size leaves the size unchanged.
    c.size = std::max(c.size, offset + amount);
    return SQLITE_OK;
}

int truncateFile(sqlite3_file *file, sqlite3_int64 size)
{
    Content &c = contentOf(file);
    if (size > c.size) {
        if (!reach(c, size))
            return SQLITE_IOERR_NOMEM;
    } else {
        // Shrinking to 70000 keeps two blocks and zeroes block 1 from byte 4464 onward, so growing
        // the file later reads zeros there instead of the old bytes.
        c.blocks.resize(static_cast<size_t>((size + kBlock - 1) / kBlock));
        if (size % kBlock)
            std::memset(c.blocks.back().get() + size % kBlock, 0, static_cast<size_t>(kBlock - size % kBlock));
    }
    c.size = size;
    return SQLITE_OK;
}

int syncFile(sqlite3_file *, int)
{
    return SQLITE_OK;
}

int fileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    *size = contentOf(file).size;
    return SQLITE_OK;
}

// One connection uses the file: locks have nothing to keep apart.
int lockFile(sqlite3_file *, int)
{
    return SQLITE_OK;
}

int checkReservedLock(sqlite3_file *, int *reserved)
{
    *reserved = 0;
    return SQLITE_OK;
}

int fileControl(sqlite3_file *, int, void *)
{
    return SQLITE_NOTFOUND;
}

int sectorSize(sqlite3_file *)
{
    return 0;
}

int deviceCharacteristics(sqlite3_file *)
{
    return 0;
}

} // namespace

MemoryTempFiles::MemoryTempFiles()
{
    m_system = sqlite3_vfs_find(nullptr);
    if (!m_system)
        throw DaoError(ErrGeneric, QStringLiteral("no file layer of the engine"));
    // The instance's address, written in hex, makes the name unique to each instance registered at
    // the same time.
    m_name = "vd_memtemp_" + QByteArray::number(reinterpret_cast<quintptr>(this), 16);
    m_vfs = *m_system;
    // The engine allocates szOsFile bytes per handle, and the same handle may hold either a system
    // file or a MemoryFile, so it must fit both.
    m_vfs.szOsFile = std::max(m_system->szOsFile, static_cast<int>(sizeof(MemoryFile)));
    m_vfs.zName = m_name.constData();
    m_vfs.pAppData = this;
    m_vfs.pNext = nullptr;
    m_vfs.xOpen = &MemoryTempFiles::open;
    // Version 1 file methods: no shared memory nor mapping.
    m_methods.iVersion = 1;
    m_methods.xClose = closeFile;
    m_methods.xRead = readFile;
    m_methods.xWrite = writeFile;
    m_methods.xTruncate = truncateFile;
    m_methods.xSync = syncFile;
    m_methods.xFileSize = fileSize;
    m_methods.xLock = lockFile;
    m_methods.xUnlock = lockFile;
    m_methods.xCheckReservedLock = checkReservedLock;
    m_methods.xFileControl = fileControl;
    m_methods.xSectorSize = sectorSize;
    m_methods.xDeviceCharacteristics = deviceCharacteristics;
    // The second argument 0 registers the layer without making it the default; a connection uses
    // it only when it is named by vfsName().
    if (sqlite3_vfs_register(&m_vfs, 0) != SQLITE_OK)
        throw DaoError(ErrGeneric, QStringLiteral("cannot lay the memory's temporary files over the file layer"));
}

MemoryTempFiles::~MemoryTempFiles()
{
    sqlite3_vfs_unregister(&m_vfs);
}

// The engine opens its temporary files without a name.
int MemoryTempFiles::open(sqlite3_vfs *vfs, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *self = static_cast<MemoryTempFiles *>(vfs->pAppData);
    if (name)
        return self->m_system->xOpen(self->m_system, name, file, flags, outFlags);
    auto *f = reinterpret_cast<MemoryFile *>(file);
    f->content = new (std::nothrow) Content;
    if (!f->content) {
        // With pMethods set to null, the engine does not call xClose on a handle whose open
        // failed.
        f->base.pMethods = nullptr;
        return SQLITE_NOMEM;
    }
    f->base.pMethods = &self->m_methods;
    if (outFlags)
        *outFlags = flags;
    return SQLITE_OK;
}

} // namespace dao
