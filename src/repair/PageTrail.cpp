/*
 * Counts which pages of the main database file a connection reads, by registering a file layer
 * that copies the system's and replaces only opening and reading. Each file opened through it
 * holds a TrailFile header with the system's own file right after it in the block the engine
 * allocates; every method but read goes straight to that inner file. Whole-page reads of the main
 * file set bits in the trail and, while recording, are also listed in order. Reads are ignored
 * until setPages gives the page size.
 */
#include "PageTrail.h"

#include "dao/DaoError.h"

#include <QString>

#include <utility>

namespace dao {
namespace {

// The trail's file: the system's file follows it in the same block.
struct TrailFile {
    // Must stay the first member: the engine's sqlite3_file pointer is cast straight to TrailFile.
    sqlite3_file base;
    PageTrail *trail;
    bool mainFile;
    const sqlite3_io_methods *systemMethods;
};

sqlite3_file *systemFile(sqlite3_file *file)
{
    // The inner file starts just past the header; szOsFile is enlarged by sizeof(TrailFile) so the
    // block holds both.
    return reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(file) + sizeof(TrailFile));
}

// A method of the file handed on to the system's file.
template <auto Method, typename... Args>
int handedOn(sqlite3_file *file, Args... args)
{
    return (reinterpret_cast<TrailFile *>(file)->systemMethods->*Method)(systemFile(file), args...);
}

} // namespace

PageTrail::PageTrail()
{
    m_system = sqlite3_vfs_find(nullptr);
    if (!m_system)
        throw DaoError(ErrGeneric, QStringLiteral("no file layer of the engine"));
    // The object's address makes the name unique, so several trails can be registered at once.
    m_name = "vd_trail_" + QByteArray::number(reinterpret_cast<quintptr>(this), 16);
    m_vfs = *m_system;
    // Version 1 file methods: no shared memory nor mapping, so every page comes through read.
    m_vfs.szOsFile = static_cast<int>(sizeof(TrailFile)) + m_system->szOsFile;
    m_vfs.zName = m_name.constData();
    m_vfs.pAppData = this;
    m_vfs.pNext = nullptr;
    m_vfs.xOpen = &PageTrail::open;
    m_methods.iVersion = 1;
    m_methods.xClose = handedOn<&sqlite3_io_methods::xClose>;
    m_methods.xRead = &PageTrail::read;
    m_methods.xWrite = handedOn<&sqlite3_io_methods::xWrite>;
    m_methods.xTruncate = handedOn<&sqlite3_io_methods::xTruncate>;
    m_methods.xSync = handedOn<&sqlite3_io_methods::xSync>;
    m_methods.xFileSize = handedOn<&sqlite3_io_methods::xFileSize>;
    m_methods.xLock = handedOn<&sqlite3_io_methods::xLock>;
    m_methods.xUnlock = handedOn<&sqlite3_io_methods::xUnlock>;
    m_methods.xCheckReservedLock = handedOn<&sqlite3_io_methods::xCheckReservedLock>;
    m_methods.xFileControl = handedOn<&sqlite3_io_methods::xFileControl>;
    m_methods.xSectorSize = handedOn<&sqlite3_io_methods::xSectorSize>;
    m_methods.xDeviceCharacteristics = handedOn<&sqlite3_io_methods::xDeviceCharacteristics>;
    // Passing 0 keeps it from becoming the default layer, so only connections that name it read
    // through it.
    if (sqlite3_vfs_register(&m_vfs, 0) != SQLITE_OK)
        throw DaoError(ErrGeneric, QStringLiteral("cannot lay the page trail over the file layer"));
}

PageTrail::~PageTrail()
{
    sqlite3_vfs_unregister(&m_vfs);
}

void PageTrail::setPages(qint64 pageSize, qint64 pages)
{
    m_pageSize = pageSize;
    // One extra bit so that bit n is page n, counted from 1; bit 0 stays unused.
    m_read = QBitArray(static_cast<qsizetype>(pages + 1));
    m_count = 0;
}

void PageTrail::startRecording()
{
    m_recording = true;
    m_recorded.clear();
}

QList<qint64> PageTrail::takeRecorded()
{
    m_recording = false;
    return std::exchange(m_recorded, {});
}

int PageTrail::open(sqlite3_vfs *vfs, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *self = static_cast<PageTrail *>(vfs->pAppData);
    auto *f = reinterpret_cast<TrailFile *>(file);
    // Left null until the inner open succeeds, so the engine does not call xClose on a file that
    // never opened.
    f->base.pMethods = nullptr;
    const int rc = self->m_system->xOpen(self->m_system, name, systemFile(file), flags, outFlags);
    if (rc != SQLITE_OK)
        return rc;
    f->trail = self;
    // Only the main file is noted; journals and temporary files pass through uncounted.
    f->mainFile = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    f->systemMethods = systemFile(file)->pMethods;
    f->base.pMethods = &self->m_methods;
    return SQLITE_OK;
}

int PageTrail::read(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    auto *f = reinterpret_cast<TrailFile *>(file);
    const int rc = f->systemMethods->xRead(systemFile(file), buffer, amount, offset);
    if (f->mainFile && rc == SQLITE_OK)
        f->trail->noteRead(offset, amount);
    return rc;
}

void PageTrail::noteRead(sqlite3_int64 offset, int amount)
{
    if (m_pageSize <= 0 || amount < m_pageSize)
        return; // the header read at opening
    // Page n starts at offset (n-1)*pageSize. With 4096-byte pages, a read at offset 8192 of 4096
    // bytes runs the loop from page 3 to 12288/4096 = 3, noting page 3 only.
    for (qint64 page = offset / m_pageSize + 1; page <= (offset + amount) / m_pageSize && page < m_read.size(); ++page) {
        if (!m_read.testBit(page)) {
            m_read.setBit(page);
            ++m_count;
        }
        // Recording lists every read, so a page read twice appears twice.
        if (m_recording)
            m_recorded.append(page);
    }
}

} // namespace dao
