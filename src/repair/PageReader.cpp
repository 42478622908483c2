#include "PageReader.h"

#include "PageTrail.h"
#include "dao/DaoError.h"
#include "dao/Statement.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QPasswordDigestor>
#include <QUrl>

namespace dao {
namespace {

constexpr int kSaltBytes = 16;
constexpr qint64 kPiece = 1 << 20;
const QByteArray kFiller = QByteArrayLiteral("vd_repair_filler");

} // namespace

PageReader::PageReader(const QString &damaged, const QString &key, int kdfIterations)
    : m_trail(std::make_unique<PageTrail>())
{
    QFile source(damaged);
    if (!source.open(QIODevice::ReadOnly))
        throw DaoError(ErrGeneric, QStringLiteral("cannot read: ") + damaged);
    const QByteArray salt = source.read(kSaltBytes);
    if (salt.size() < kSaltBytes)
        throw DaoError(ErrUnrecognized, QStringLiteral("no key salt in: ") + damaged, SQLITE_NOTADB);
    // The key the engine derives from the password and this file's salt, given raw, makes
    // a new file whose pages are keyed as the damaged file's are.
    const QByteArray derived = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha1, key.toUtf8(), salt,
                                                                  kdfIterations, 32);
    m_rawKey = "x'" + derived.toHex() + salt.toHex() + "'";

    for (int n = 0;; ++n) {
        m_path = damaged + QStringLiteral(".pages") + (n ? u'.' + QString::number(n) : QString());
        if (!QFile::exists(m_path))
            break;
    }
    try {
        open();
        const auto pragma = [this](const QByteArray &sql) {
            Statement s;
            return prepareTolerant(m_db, sql, s) && sqlite3_step(s.stmt) == SQLITE_ROW ? sqlite3_column_int64(s.stmt, 0)
                                                                                       : qint64(0);
        };
        const qint64 pageSize = pragma("PRAGMA page_size");
        m_pages = source.size() / pageSize;
        // The header's page count must cover every page copied in: a table of blobs fills
        // the copy up to it, its pages then give way to the damaged file's.
        if (sqlite3_exec(m_db, QByteArray("CREATE TABLE " + kFiller + "(x)").constData(), nullptr, nullptr, nullptr)
            != SQLITE_OK)
            throw DaoError(ErrGeneric, QString::fromUtf8(sqlite3_errmsg(m_db)));
        const QByteArray fill = "INSERT INTO " + kFiller + " VALUES(zeroblob(?))";
        for (qint64 count; (count = pragma("PRAGMA page_count")) < m_pages;) {
            Statement s;
            prepareTolerant(m_db, fill, s);
            sqlite3_bind_int64(s.stmt, 1, std::min<qint64>(16 * kPiece, (m_pages - count) * pageSize));
            if (const int rc = sqlite3_step(s.stmt); rc != SQLITE_DONE)
                throw DaoError(ErrGeneric, QString::fromUtf8(sqlite3_errmsg(m_db)), rc);
        }
        close();

        QFile copy(m_path);
        if (!copy.open(QIODevice::ReadWrite) || !source.seek(pageSize) || !copy.seek(pageSize))
            throw DaoError(ErrGeneric, QStringLiteral("cannot copy the pages of: ") + damaged);
        for (qint64 left = (m_pages - 1) * pageSize; left > 0;) {
            const QByteArray piece = source.read(std::min(left, kPiece));
            if (piece.isEmpty() || copy.write(piece) != piece.size())
                throw DaoError(ErrGeneric, QStringLiteral("cannot copy the pages of: ") + damaged);
            left -= piece.size();
        }
        copy.close();
        open();
        m_trail->setPages(pageSize, m_pages);
    } catch (...) {
        close();
        QFile::remove(m_path);
        throw;
    }
}

PageReader::~PageReader()
{
    close();
    QFile::remove(m_path);
}

// The list of tables is taken in as the first statement runs; an entry that does not
// parse is passed over while the list is writable. The cache holds the pages of the rows a
// copy reads ahead at a time, so that the copy of those rows finds them there rather than
// reading and decrypting them again.
void PageReader::open()
{
    m_attached = false;
    const int rc = sqlite3_open_v2(m_path.toUtf8().constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI,
                                   m_trail->vfsName());
    if (rc != SQLITE_OK || sqlite3_key(m_db, m_rawKey.constData(), static_cast<int>(m_rawKey.size())) != SQLITE_OK
        || sqlite3_exec(m_db,
                        "PRAGMA writable_schema=ON; PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; "
                        "PRAGMA cache_size=-16384",
                        nullptr, nullptr, nullptr)
               != SQLITE_OK)
        throw DaoError(ErrGeneric, QString::fromUtf8(sqlite3_errmsg(m_db)) + QStringLiteral(": ") + m_path, rc);
}

void PageReader::close()
{
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void PageReader::define(const QList<CatalogueEntry> &entries)
{
    const QByteArray clear = "DELETE FROM sqlite_master WHERE name <> '" + kFiller + "'";
    sqlite3_stmt *insert = nullptr;
    int rc = sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(m_db, clear.constData(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(m_db, "INSERT INTO sqlite_master VALUES(?1, ?2, ?3, ?4, ?5)", -1, &insert, nullptr);
    for (int i = 0; rc == SQLITE_OK && i < entries.size(); ++i) {
        const CatalogueEntry &e = entries.at(i);
        const QByteArray type = e.type.toUtf8(), name = e.name.toUtf8(), table = e.table.toUtf8(), sql = e.sql.toUtf8();
        sqlite3_reset(insert);
        sqlite3_bind_text(insert, 1, type.constData(), static_cast<int>(type.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, table.constData(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 4, e.rootPage);
        sqlite3_bind_text(insert, 5, sql.constData(), static_cast<int>(sql.size()), SQLITE_TRANSIENT);
        if ((rc = sqlite3_step(insert)) == SQLITE_DONE)
            rc = SQLITE_OK;
    }
    sqlite3_finalize(insert);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw DaoError(ErrGeneric, QString::fromUtf8(sqlite3_errmsg(m_db)) + QStringLiteral(": ") + m_path, rc);
    // The engine takes a list changed under it in only when it opens the file.
    close();
    open();
}

void PageReader::releaseCache()
{
    sqlite3_db_release_memory(m_db);
}

sqlite3 *PageReader::attach(const QString &path, const QString &key)
{
    if (m_attached)
        return m_db;
    // Through the system's file layer: the trail notes the damaged file's pages only.
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?vfs=" + m_trail->systemVfsName();
    const QByteArray k = key.toUtf8();
    const QByteArray sql = QByteArray("ATTACH DATABASE ?1 AS ") + kRebuilt + " KEY ?2";
    sqlite3_stmt *s = nullptr;
    int rc = sqlite3_prepare_v2(m_db, sql.constData(), -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(s, 1, uri.constData(), static_cast<int>(uri.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, k.constData(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(s) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(m_db);
    }
    sqlite3_finalize(s);
    // A statement that fails rolls back through a journal in memory; the file is synced
    // once, when the repair commits its last part.
    const QByteArray pragmas = QByteArray("PRAGMA ") + kRebuilt + ".cache_size=-16384; PRAGMA " + kRebuilt
                               + ".journal_mode=MEMORY; PRAGMA " + kRebuilt + ".synchronous=OFF";
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(m_db, pragmas.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw DaoError(ErrGeneric, QString::fromUtf8(sqlite3_errmsg(m_db)) + QStringLiteral(": ") + path, rc);
    m_attached = true;
    return m_db;
}

} // namespace dao
