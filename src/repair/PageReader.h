#pragma once

#include <QList>
#include <QString>

#include <memory>

struct sqlite3;

namespace dao {

class PageTrail;

// One row of the engine's list of tables.
struct CatalogueEntry {
    QString type, name, table, sql;
    qint64 rootPage = 0;
};

// The pages of a damaged file, read under a list of tables of the repair's own: a copy of
// the file whose first page is made anew under the same key, so that a table is read from
// its root page whatever became of the list that named it. The file's own first page is
// never read here. The copy lies beside the file and goes with this object. Its trail tells
// which pages the reading has reached.
class PageReader {
public:
    // Throws DaoError ErrUnrecognized when the file is too short to hold its key's salt.
    PageReader(const QString &damaged, const QString &key, int kdfIterations);
    ~PageReader();
    PageReader(const PageReader &) = delete;
    PageReader &operator=(const PageReader &) = delete;

    // The whole pages of the damaged file, its first included.
    qint64 pageCount() const { return m_pages; }
    // The tables and indexes to be read from now on, each from its root page.
    void define(const QList<CatalogueEntry> &entries);
    sqlite3 *handle() const { return m_db; }
    PageTrail &trail() { return *m_trail; }
    // Lets the cached pages go, so that the next reading reads each page it needs again.
    void releaseCache();
    // The schema name under which the connection sees the rebuilt file.
    static constexpr const char *kRebuilt = "vd_to";
    // Takes the rebuilt file at `path` in beside the damaged one, until the next define;
    // returns the connection.
    sqlite3 *attach(const QString &path, const QString &key);

private:
    void open();
    void close();

    std::unique_ptr<PageTrail> m_trail;
    QString m_path;
    QByteArray m_rawKey;
    qint64 m_pages = 0;
    sqlite3 *m_db = nullptr;
    bool m_attached = false;
};

} // namespace dao
