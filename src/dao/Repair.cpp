#include "Repair.h"

#include "Database.h"
#include "EngineMemory.h"
#include "PageReader.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <limits>

namespace dao {
namespace {

constexpr qint64 kFirstRowid = std::numeric_limits<qint64>::min();
constexpr qint64 kLastRowid = std::numeric_limits<qint64>::max();
// Pages looked at under one list of tables while a lost list is searched for.
constexpr qint64 kSearchBatch = 500;
const QString kSequence = QStringLiteral("sqlite_sequence");

QString freeName(const QString &base)
{
    QString name = base;
    for (int n = 1; QFileInfo::exists(name); ++n)
        name = base + u'.' + QString::number(n);
    return name;
}

QString quoteIdent(const QString &name)
{
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QString textOf(sqlite3_stmt *s, int i)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i));
}

struct Statement {
    sqlite3_stmt *stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

// With a damaged list of tables the first statement fails while the readable part of it
// is taken in; the next one works against that part.
bool prepare(sqlite3 *db, const QByteArray &sql, Statement &s)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &s.stmt, nullptr) == SQLITE_OK)
            return true;
        sqlite3_finalize(s.stmt);
        s.stmt = nullptr;
    }
    return false;
}

// The damaged file, opened read-only so that nothing of it ever changes, and held alone
// while it is repaired. The engine is told to trust the pages that are there: a truncated
// file, whose header counts more pages than it holds, is otherwise refused whole.
class Source {
public:
    Source(const QString &path, const QString &key)
    {
        if (!m_lock.acquire(path, PresenceLock::Mode::Exclusive))
            throw DaoError(ErrHeldExclusively, QStringLiteral("database is in use: ") + path, SQLITE_BUSY);
        setUpEngineMemory();
        int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
        const QByteArray k = key.toUtf8();
        if (rc == SQLITE_OK)
            rc = sqlite3_key(m_db, k.constData(), static_cast<int>(k.size()));
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(m_db, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw DaoError(ErrUnrecognized, QString::fromUtf8(sqlite3_errmsg(m_db)) + QStringLiteral(": ") + path, rc);
    }
    ~Source() { sqlite3_close_v2(m_db); }
    Source(const Source &) = delete;
    Source &operator=(const Source &) = delete;

    sqlite3 *handle() const { return m_db; }

    // How many rounds the engine derives this file's key in, read without touching a page.
    int kdfIterations()
    {
        Statement s;
        if (!prepare(m_db, QByteArrayLiteral("PRAGMA kdf_iter"), s) || sqlite3_step(s.stmt) != SQLITE_ROW)
            throw DaoError(ErrGeneric, QString::fromUtf8(sqlite3_errmsg(m_db)));
        return sqlite3_column_int(s.stmt, 0);
    }

private:
    sqlite3 *m_db = nullptr;
    PresenceLock m_lock;
};

enum class Outcome { End, Unreadable };

using RowSink = std::function<void(sqlite3_stmt *)>;

// Reads the rows from `start` on in rowid order until the end or the first page that
// cannot be read; `last` is the rowid of the last row read.
Outcome readFrom(Statement &s, qint64 start, int limit, const RowSink &sink, qint64 &last, bool &any)
{
    sqlite3_reset(s.stmt);
    sqlite3_bind_int64(s.stmt, 1, start);
    sqlite3_bind_int64(s.stmt, 2, limit);
    int rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
        last = sqlite3_column_int64(s.stmt, 0);
        any = true;
        sink(s.stmt);
    }
    sqlite3_reset(s.stmt);
    return rc == SQLITE_DONE ? Outcome::End : Outcome::Unreadable;
}

// True when a read from `start` gets past the damage: its first row reads whole, or no
// row follows.
bool readableFrom(Statement &probe, qint64 start)
{
    qint64 last = 0;
    bool any = false;
    return readFrom(probe, start, 1, [](sqlite3_stmt *) {}, last, any) == Outcome::End;
}

// Every readable row of a rowid table, around the pages that cannot be read: after a
// failure the reading goes on from the smallest rowid past the damage, found by taking
// ever larger steps and then halving back. True when no damage was met.
bool salvageRows(sqlite3 *db, const QString &from, const RowSink &sink)
{
    const QByteArray sql = (QStringLiteral("SELECT rowid, * FROM ") + from
                            + QStringLiteral(" WHERE rowid >= ?1 ORDER BY rowid LIMIT ?2"))
                               .toUtf8();
    Statement rows, probe;
    if (!prepare(db, sql, rows) || !prepare(db, sql, probe))
        return false;
    qint64 start = kFirstRowid;
    for (;;) {
        qint64 last = 0;
        bool any = false;
        if (readFrom(rows, start, -1, sink, last, any) == Outcome::End)
            return start == kFirstRowid;
        if (any) {
            if (last == kLastRowid)
                return false;
            start = last + 1;
        }
        // `start` fails; find the first start past it that reads.
        qint64 bad = start;
        qint64 step = 1;
        qint64 good = 0;
        for (;;) {
            if (bad > kLastRowid - step)
                return false; // nothing readable up to the end of the key range
            good = bad + step;
            if (readableFrom(probe, good))
                break;
            bad = good;
            if (step < (std::numeric_limits<qint64>::max() >> 1))
                step *= 2;
        }
        while (good - bad > 1) {
            const qint64 mid = bad + (good - bad) / 2;
            if (readableFrom(probe, mid))
                good = mid;
            else
                bad = mid;
        }
        start = good;
    }
}

// A row of the list of tables as it is read: "rowid, type, name, tbl_name, rootpage, sql"
// from `at` on; a row of any other table does not pass for one.
bool catalogueRow(sqlite3_stmt *s, int at, CatalogueEntry &entry)
{
    for (int i : {0, 1, 2, 4})
        if (sqlite3_column_type(s, at + i) != SQLITE_TEXT)
            return false;
    entry = {textOf(s, at), textOf(s, at + 1), textOf(s, at + 2), textOf(s, at + 4), sqlite3_column_int64(s, at + 3)};
    static const QSet<QString> types{QStringLiteral("table"), QStringLiteral("index"), QStringLiteral("trigger"),
                                     QStringLiteral("view")};
    // A text cut short by a page that did not read whole is no statement.
    return types.contains(entry.type) && sqlite3_column_type(s, at + 3) == SQLITE_INTEGER
           && entry.sql.startsWith(QStringLiteral("CREATE "), Qt::CaseInsensitive) && !entry.sql.contains(QChar())
           && sqlite3_complete(QString(entry.sql + u';').toUtf8().constData());
}

struct Catalogue {
    QList<CatalogueEntry> entries;
    bool whole = false;

    bool has(const QString &name) const
    {
        for (const CatalogueEntry &e : entries)
            if (e.name.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
    QStringList tables() const
    {
        QStringList names;
        for (const CatalogueEntry &e : entries)
            if (e.type == u"table")
                names.append(e.name);
        return names;
    }
};

Catalogue readCatalogue(Source &source)
{
    Catalogue c;
    c.whole = salvageRows(source.handle(), QStringLiteral("sqlite_master"), [&](sqlite3_stmt *s) {
        CatalogueEntry e;
        if (catalogueRow(s, 1, e) && !c.has(e.name))
            c.entries.append(e);
    });
    return c;
}

// The layout most of whose tables `names` holds, earlier ones first on a tie.
QStringList likeliestLayout(const RepairLayout &layout, const QStringList &names)
{
    QStringList best;
    qsizetype most = -1;
    for (const QStringList &tables : layout.layouts) {
        qsizetype found = 0;
        for (const QString &t : tables)
            found += names.contains(t);
        if (found > most) {
            most = found;
            best = tables;
        }
    }
    return best;
}

bool someLayoutWhole(const RepairLayout &layout, const QStringList &names)
{
    for (const QStringList &tables : layout.layouts) {
        bool all = true;
        for (const QString &t : tables)
            all = all && names.contains(t);
        if (all)
            return true;
    }
    return false;
}

// The rows of the list of tables on pages that its damaged part no longer reaches: every
// page is read as a part of that list, and what reads as its rows is taken, until the
// tables of a whole layout are known. A freed page may still hold rows of an earlier list:
// of the tables found, only those of the likeliest layout are kept, with their indexes and
// triggers.
void searchCatalogue(PageReader &pages, const RepairLayout &layout, Catalogue &catalogue)
{
    QList<CatalogueEntry> found;
    QStringList names = catalogue.tables();
    for (qint64 first = 2; first <= pages.pageCount() && !someLayoutWhole(layout, names); first += kSearchBatch) {
        const qint64 end = std::min(pages.pageCount() + 1, first + kSearchBatch);
        QList<CatalogueEntry> probes;
        for (qint64 page = first; page < end; ++page) {
            const QString name = QStringLiteral("vd_page_%1").arg(page);
            probes.append({QStringLiteral("table"), name, name,
                           QStringLiteral("CREATE TABLE %1(type, name, tbl_name, rootpage, sql)").arg(name), page});
        }
        pages.define(probes);
        for (const CatalogueEntry &probe : std::as_const(probes)) {
            Statement s;
            if (!prepare(pages.handle(), (QStringLiteral("SELECT * FROM ") + probe.name).toUtf8(), s))
                continue;
            CatalogueEntry e;
            while (sqlite3_step(s.stmt) == SQLITE_ROW && catalogueRow(s.stmt, 0, e)) {
                if (catalogue.has(e.name))
                    continue;
                bool known = false;
                for (const CatalogueEntry &f : std::as_const(found))
                    known = known || f.name.compare(e.name, Qt::CaseInsensitive) == 0;
                if (known)
                    continue;
                found.append(e);
                if (e.type == u"table")
                    names.append(e.name);
            }
        }
    }
    const QStringList kept = layout.layouts.isEmpty() ? names : likeliestLayout(layout, names);
    QStringList tables = catalogue.tables();
    for (const CatalogueEntry &e : std::as_const(found))
        if (e.type == u"table" && (kept.contains(e.name) || e.name == kSequence)) {
            catalogue.entries.append(e);
            tables.append(e.name);
        }
    for (const CatalogueEntry &e : std::as_const(found))
        if (e.type != u"table" && tables.contains(e.table, Qt::CaseInsensitive))
            catalogue.entries.append(e);
}

// Copies the readable rows of one table; a row that breaks a rule of its table (one the
// damage produced) is left out. Returns the rows kept.
qint64 copyTable(PageReader &pages, Database &to, const QString &table)
{
    Statement insert;
    qint64 kept = 0;
    salvageRows(pages.handle(), quoteIdent(table), [&](sqlite3_stmt *row) {
        const int n = sqlite3_column_count(row) - 1;
        if (!insert.stmt) {
            QString sql = QStringLiteral("INSERT OR IGNORE INTO ") + quoteIdent(table) + QStringLiteral(" VALUES(?");
            sql += QStringLiteral(",?").repeated(n - 1) + u')';
            const QByteArray text = sql.toUtf8();
            if (sqlite3_prepare_v2(to.handle(), text.constData(), static_cast<int>(text.size()), &insert.stmt, nullptr)
                != SQLITE_OK)
                to.fail(sqlite3_errcode(to.handle()));
        }
        sqlite3_reset(insert.stmt);
        for (int i = 0; i < n; ++i)
            sqlite3_bind_value(insert.stmt, i + 1, sqlite3_column_value(row, i + 1));
        const int rc = sqlite3_step(insert.stmt);
        if (rc != SQLITE_DONE && (rc & 0xFF) != SQLITE_CONSTRAINT)
            to.failStep(rc);
        kept += sqlite3_changes(to.handle());
    });
    return kept;
}

// Keys handed out before stay handed out: the counters never fall below what they were.
void restoreSequences(PageReader &pages, Database &to)
{
    salvageRows(pages.handle(), kSequence, [&](sqlite3_stmt *s) {
        const QString name = textOf(s, 1);
        const qint64 seq = sqlite3_column_int64(s, 2);
        if (!to.hasTable(name))
            return;
        to.exec(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"), {seq, name});
        if (to.changes() == 0)
            to.exec(QStringLiteral("INSERT INTO sqlite_sequence(name, seq) VALUES(?, ?)"), {name, seq});
    });
}

// Writes the rebuilt file at `temp`: the tables of the catalogue with their readable rows,
// then their indexes, triggers and views, then what the layout adds.
RepairResult rebuild(PageReader &pages, const Catalogue &catalogue, const RepairLayout &layout, const QString &temp,
                     const QString &key)
{
    RepairResult result;
    QList<CatalogueEntry> tables;
    for (const CatalogueEntry &e : catalogue.entries)
        if (e.type == u"table" && (e.name == kSequence || !e.name.startsWith(u"sqlite_", Qt::CaseInsensitive)))
            tables.append(e);
    pages.define(tables);

    auto to = Database::create(temp, key);
    Transaction t(*to);
    for (const CatalogueEntry &e : std::as_const(tables)) {
        if (e.name == kSequence)
            continue;
        to->exec(e.sql);
        result.keptRows.append({e.name, copyTable(pages, *to, e.name)});
    }
    if (to->hasTable(kSequence))
        restoreSequences(pages, *to);
    for (const CatalogueEntry &e : catalogue.entries) {
        if (e.type == u"table" || e.name.startsWith(u"sqlite_", Qt::CaseInsensitive))
            continue;
        try {
            to->exec(e.sql);
        } catch (const DaoError &) {
            // An index, trigger or view whose table was lost with the damage stays out.
        }
    }
    if (layout.complete)
        for (const QString &made : layout.complete(*to))
            result.keptRows.append({made, 0});
    t.commit();
    const QString check = to->scalar(QStringLiteral("PRAGMA integrity_check")).toString();
    if (check != u"ok")
        throw DaoError(ErrDamaged, QStringLiteral("the rebuilt file fails its check: ") + check, SQLITE_CORRUPT);
    return result;
}

} // namespace

RepairResult repairDatabase(const QString &path, const QString &key, const RepairLayout &layout)
{
    RepairResult result;
    const QString temp = freeName(path + QStringLiteral(".repair"));
    {
        Source source(path, key);
        Catalogue catalogue = readCatalogue(source);
        PageReader pages(path, key, source.kdfIterations());
        if (!catalogue.whole)
            searchCatalogue(pages, layout, catalogue);
        if (catalogue.tables().isEmpty())
            throw DaoError(ErrUnrecognized, QStringLiteral("nothing readable with the key: ") + path, SQLITE_NOTADB);
        try {
            result = rebuild(pages, catalogue, layout, temp, key);
        } catch (...) {
            QFile::remove(temp);
            QFile::remove(PresenceLock::lockPathFor(temp));
            throw;
        }
    }
    QFile::remove(PresenceLock::lockPathFor(temp)); // the rebuilt file's own, not the database's
    result.damagedCopy = freeName(path + QStringLiteral(".damaged"));
    if (!QFile::rename(path, result.damagedCopy)) {
        QFile::remove(temp);
        throw DaoError(ErrGeneric, QStringLiteral("cannot move the damaged file aside: ") + path);
    }
    if (!QFile::rename(temp, path)) {
        QFile::rename(result.damagedCopy, path);
        throw DaoError(ErrGeneric, QStringLiteral("cannot put the repaired file in place: ") + path);
    }
    return result;
}

} // namespace dao
