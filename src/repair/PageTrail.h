#pragma once

#include <QBitArray>
#include <QList>

#include <sqlcipher/sqlite3.h>

namespace dao {

// Which pages of one database file a connection has read from disk: a file layer of the
// engine's own kind, laid over the system's, that notes each page of the main file as it
// is read. A connection opened with vfsName() reads through it.
class PageTrail {
public:
    PageTrail();
    ~PageTrail();
    PageTrail(const PageTrail &) = delete;
    PageTrail &operator=(const PageTrail &) = delete;

    const char *vfsName() const { return m_name.constData(); }
    // The system's file layer beneath it.
    const char *systemVfsName() const { return m_system->zName; }
    // The pages of the file; reads before this is set are not noted.
    void setPages(qint64 pageSize, qint64 pages);

    // Bit n is set once page n was read.
    const QBitArray &pagesSeen() const { return m_read; }
    // The pages read at least once.
    qint64 pagesRead() const { return m_count; }
    // Notes, beside the trail, every page read from now on, again or not, until taken.
    void startRecording();
    QList<qint64> takeRecorded();

private:
    static int open(sqlite3_vfs *vfs, const char *name, sqlite3_file *file, int flags, int *outFlags);
    static int read(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset);
    void noteRead(sqlite3_int64 offset, int amount);

    QByteArray m_name;
    sqlite3_vfs m_vfs{};
    sqlite3_vfs *m_system = nullptr;
    sqlite3_io_methods m_methods{};
    qint64 m_pageSize = 0;
    QBitArray m_read;
    qint64 m_count = 0;
    bool m_recording = false;
    QList<qint64> m_recorded;
};

} // namespace dao
