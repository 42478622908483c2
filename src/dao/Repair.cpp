#include "Repair.h"

#include "DamageMark.h"
#include "Database.h"
#include "EngineMemory.h"
#include "PageReader.h"
#include "PageSearch.h"
#include "Statement.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QFileInfo>

#include <limits>

namespace dao {
namespace {

constexpr qint64 kFirstRowid = std::numeric_limits<qint64>::min();
constexpr qint64 kLastRowid = std::numeric_limits<qint64>::max();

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

// The damaged file, opened read-only so that nothing of it ever changes. The engine is
// told to trust the pages that are there: a truncated file, whose header counts more pages
// than it holds, is otherwise refused whole.
class Source {
public:
    Source(const QString &path, const QString &key)
    {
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
        if (!prepareTolerant(m_db, QByteArrayLiteral("PRAGMA kdf_iter"), s) || sqlite3_step(s.stmt) != SQLITE_ROW)
            throw DaoError(ErrGeneric, QString::fromUtf8(sqlite3_errmsg(m_db)));
        return sqlite3_column_int(s.stmt, 0);
    }

    // The engine reads every page of every table and index without a fault; it stops at
    // the first.
    bool whole()
    {
        Statement s;
        return prepareTolerant(m_db, QByteArrayLiteral("PRAGMA quick_check(1)"), s) && sqlite3_step(s.stmt) == SQLITE_ROW
               && columnText(s.stmt, 0) == u"ok";
    }

private:
    sqlite3 *m_db = nullptr;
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
    if (!prepareTolerant(db, sql, rows) || !prepareTolerant(db, sql, probe))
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

// Copies the readable rows of one table; a row that breaks a rule of its table (one the
// damage produced) is left out. Returns the rows kept; `whole` falls when damage was met.
qint64 copyTable(PageReader &pages, Database &to, const QString &from, const QString &table, RepairProgress &progress,
                 const RepairProgressSink &sink, bool &whole)
{
    constexpr qint64 kReportEvery = 4096;
    Statement insert;
    qint64 kept = 0;
    whole = salvageRows(pages.handle(), quoteIdent(from), [&](sqlite3_stmt *row) {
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
        const int changed = sqlite3_changes(to.handle());
        kept += changed;
        progress.rowsKept += changed;
        if (sink && changed && progress.rowsKept % kReportEvery == 0)
            sink(progress);
    }) && whole;
    return kept;
}

// Keys handed out before stay handed out: the counters never fall below what they were.
void restoreSequences(PageReader &pages, Database &to)
{
    salvageRows(pages.handle(), kSequence, [&](sqlite3_stmt *s) {
        const QString name = columnText(s, 1);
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
RepairResult rebuild(PageReader &pages, const Catalogue &catalogue, const QList<FoundTable> &found,
                     const RepairLayout &layout, const QString &temp, const QString &key)
{
    RepairResult result;
    QList<CatalogueEntry> tables, parts;
    for (const CatalogueEntry &e : catalogue.entries)
        if (e.type == u"table" && (e.name == kSequence || !e.name.startsWith(u"sqlite_", Qt::CaseInsensitive)))
            tables.append(e);
    for (const FoundTable &f : found)
        for (const qint64 root : f.roots) {
            const QString name = QStringLiteral("vd_part_%1").arg(root);
            QStringList columns;
            for (int i = 0; i < f.columns; ++i)
                columns.append(QStringLiteral("c%1").arg(i));
            parts.append({QStringLiteral("table"), name, name,
                          QStringLiteral("CREATE TABLE %1(%2)").arg(name, columns.join(u',')), root});
        }
    pages.define(tables + parts);

    auto to = Database::create(temp, key);
    Transaction t(*to);
    RepairProgress progress;
    for (const CatalogueEntry &e : std::as_const(tables)) {
        if (e.name == kSequence)
            continue;
        to->exec(e.sql);
        bool whole = true;
        result.keptRows.append({e.name, copyTable(pages, *to, e.name, e.name, progress, layout.progress, whole)});
        if (!whole)
            result.lostRows.append(e.name);
    }
    for (const FoundTable &f : found) {
        to->exec(f.table.sql);
        qint64 kept = 0;
        bool whole = true;
        for (const qint64 root : f.roots) {
            bool partWhole = true;
            kept += copyTable(pages, *to, QStringLiteral("vd_part_%1").arg(root), f.table.name, progress, layout.progress,
                              partWhole);
            whole = whole && partWhole;
        }
        result.keptRows.append({f.table.name, kept});
        if (!whole)
            result.lostRows.append(f.table.name);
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
        for (const QString &made : layout.complete(*to)) {
            result.keptRows.append({made, 0});
            result.lostRows.append(made);
        }
    t.commit();
    const QString check = to->scalar(QStringLiteral("PRAGMA integrity_check")).toString();
    if (check != u"ok")
        throw DaoError(ErrDamaged, QStringLiteral("the rebuilt file fails its check: ") + check, SQLITE_CORRUPT);
    return result;
}

} // namespace

RepairResult repairDatabase(const QString &path, const QString &key, const RepairLayout &layout)
{
    // Held until the repaired file is in place: no other workstation opens the file being
    // moved aside, or finds none.
    PresenceLock alone;
    if (!alone.acquire(path, PresenceLock::Mode::Exclusive))
        throw DaoError(ErrHeldExclusively, QStringLiteral("database is in use: ") + path, SQLITE_BUSY);
    const damageMark::Mark before = damageMark::read(path);
    RepairResult result;
    const QString temp = freeName(path + QStringLiteral(".repair"));
    try {
        {
            Source source(path, key);
            // The damage met here is in this very file while the mark names it; otherwise
            // another workstation may have repaired the file since.
            if (!before.sameFile && source.whole()) {
                damageMark::clear(path);
                return result;
            }
            damageMark::setRepairing(path);
            Catalogue catalogue = readCatalogue(source);
            PageReader pages(path, key, source.kdfIterations());
            const QList<FoundTable> found = catalogue.whole ? QList<FoundTable>() : searchPages(pages, layout, catalogue);
            if (catalogue.tables().isEmpty() && found.isEmpty())
                throw DaoError(ErrUnrecognized, QStringLiteral("nothing readable with the key: ") + path, SQLITE_NOTADB);
            try {
                result = rebuild(pages, catalogue, found, layout, temp, key);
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
    } catch (...) {
        // The damage stays as it was known before: still marked where it was.
        if (before.state == damageMark::State::None)
            damageMark::clear(path);
        else
            damageMark::setMet(path);
        throw;
    }
    damageMark::clear(path);
    return result;
}

} // namespace dao
