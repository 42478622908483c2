#include "Repair.h"

#include "DamageMark.h"
#include "MemoryTempFiles.h"
#include "PageReader.h"
#include "PageSearch.h"
#include "PageTrail.h"
#include "TreeOwners.h"
#include "dao/Database.h"
#include "dao/EngineMemory.h"
#include "dao/Statement.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <limits>
#include <optional>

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

// What a repair cut short (the program ended, the machine stopped) left beside the file:
// its rebuilt file, its working copy of the pages and their journals and lock. Only a repair
// writes them, and it holds the file alone, so whoever holds it alone may clear them.
void removeLeftovers(const QString &path)
{
    const QFileInfo info(path);
    QDir folder = info.absoluteDir();
    const QStringList patterns{info.fileName() + QStringLiteral(".repair*"), info.fileName() + QStringLiteral(".pages*")};
    for (const QString &name : folder.entryList(patterns, QDir::Files))
        folder.remove(name);
    QFile::remove(PresenceLock::lockPathFor(path + QStringLiteral(".repair")));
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
// Copies `count` rows from rowid `first` on in one statement, which stops at the last of
// them (a read past it could meet the damage); false when damage was met.
using BulkCopy = std::function<bool(qint64 first, qint64 count)>;

// Rows read one by one, and copied in one statement, between two looks for damage.
constexpr int kChunk = 20000;

// Reads the rows from `start` on in rowid order, at most `limit` (-1 for all), until the
// end or the first page that cannot be read; `last` is the rowid of the last row read.
Outcome readFrom(Statement &s, qint64 start, int limit, const RowSink &sink, qint64 &last, qint64 &read)
{
    sqlite3_reset(s.stmt);
    sqlite3_bind_int64(s.stmt, 1, start);
    sqlite3_bind_int64(s.stmt, 2, limit);
    int rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
        last = sqlite3_column_int64(s.stmt, 0);
        ++read;
        sink(s.stmt);
    }
    sqlite3_reset(s.stmt);
    return rc == SQLITE_DONE ? Outcome::End : Outcome::Unreadable;
}

// True when a read from `start` gets past the damage: its first row reads whole, or no
// row follows.
bool readableFrom(Statement &probe, qint64 start)
{
    qint64 last = 0, read = 0;
    return readFrom(probe, start, 1, [](sqlite3_stmt *) {}, last, read) == Outcome::End;
}

// The first start past a failing `start` from which a read gets past the damage, found by
// taking ever larger steps and then halving back; none when nothing reads up to the end of
// the key range.
std::optional<qint64> pastDamage(Statement &probe, qint64 start)
{
    qint64 bad = start;
    qint64 step = 1;
    qint64 good = 0;
    for (;;) {
        if (bad > kLastRowid - step)
            return std::nullopt;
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
    return good;
}

// Every readable row of a rowid table, around the pages that cannot be read: after a
// failure the reading goes on from the smallest rowid past the damage. With `bulk`, the
// rowids are read ahead a chunk at a time and the rows that read go over in one statement,
// one by one only where that statement meets damage the rowids did not (a page of a long
// field). True when no damage was met.
bool salvageRows(sqlite3 *db, const QString &from, const RowSink &sink, const BulkCopy &bulk = {})
{
    // Never through an index: the rows are read from the table's own pages.
    const QString where = QStringLiteral(" NOT INDEXED WHERE rowid >= ?1 ORDER BY rowid LIMIT ?2");
    const QByteArray sql = (QStringLiteral("SELECT rowid, * FROM ") + from + where).toUtf8();
    Statement rows, probe, ahead;
    if (!prepareTolerant(db, sql, rows) || !prepareTolerant(db, sql, probe)
        || (bulk && !prepareTolerant(db, (QStringLiteral("SELECT rowid FROM ") + from + where).toUtf8(), ahead)))
        return false;
    qint64 start = kFirstRowid;
    bool whole = true;
    for (;;) {
        qint64 last = 0, read = 0;
        const int limit = bulk ? kChunk : -1;
        Outcome outcome = readFrom(bulk ? ahead : rows, start, limit, bulk ? RowSink([](sqlite3_stmt *) {}) : sink,
                                   last, read);
        if (bulk && read > 0 && !bulk(start, read)) {
            read = 0;
            outcome = readFrom(rows, start, limit, sink, last, read);
        }
        if (outcome == Outcome::End) {
            if (limit < 0 || read < limit || last == kLastRowid)
                return whole;
            start = last + 1;
            continue;
        }
        whole = false;
        if (read) {
            if (last == kLastRowid)
                return false;
            start = last + 1;
        }
        const std::optional<qint64> good = pastDamage(probe, start);
        if (!good)
            return false;
        start = *good;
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

// The rows kept and the pages read, told to the sink every few thousand rows, and each step
// after the reading.
class Progress {
public:
    Progress(PageReader &pages, const RepairProgressSink &sink) : m_pages(pages), m_sink(sink)
    {
        m_now.pageCount = pages.pageCount();
    }
    void kept(qint64 rows)
    {
        constexpr qint64 kReportEvery = 4096;
        const qint64 before = m_now.rowsKept;
        m_now.rowsKept += rows;
        if (before / kReportEvery != m_now.rowsKept / kReportEvery)
            report();
    }
    void report()
    {
        m_now.pagesRead = std::min(m_pages.trail().pagesRead(), m_now.pageCount);
        if (m_sink)
            m_sink(m_now);
    }
    // A step after the reading: every page has been read.
    void enter(RepairStep step)
    {
        m_now.step = step;
        m_now.pagesRead = m_now.pageCount;
        if (m_sink)
            m_sink(m_now);
    }

private:
    PageReader &m_pages;
    const RepairProgressSink &m_sink;
    RepairProgress m_now;
};

// The column of a table of the rebuilt file that is its rowid; empty when it has none.
QString rowidKey(Database &to, const QString &table)
{
    for (const Row &r : to.select(QStringLiteral("PRAGMA table_info(") + quoteIdent(table) + u')').rows)
        if (r[5].toInt() && r.text(2).compare(u"INTEGER", Qt::CaseInsensitive) == 0)
            return r.text(1);
    return {};
}

// Runs a statement of the reader's that must not fail.
void run(sqlite3 *db, const char *sql)
{
    if (const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr); rc != SQLITE_OK)
        throw DaoError(ErrGeneric, QString::fromUtf8(sqlite3_errmsg(db)), rc);
}

void prepare(sqlite3 *db, const QString &sql, Statement &s)
{
    const QByteArray text = sql.toUtf8();
    if (const int rc = sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &s.stmt, nullptr);
        rc != SQLITE_OK)
        throw DaoError(ErrGeneric, QString::fromUtf8(sqlite3_errmsg(db)), rc);
}

// Copies the readable rows of `from` into `table` of the rebuilt file, each under its own
// rowid, through the reader's connection, which takes the rebuilt file in beside the
// damaged one; a row whose rowid the table holds already, or that breaks a rule of its
// table (one the damage produced), is left out. Returns the rows kept; `whole` falls when
// damage was met.
qint64 copyRows(PageReader &pages, Database &to, const QString &key, const QString &from, const QString &table,
                Progress &progress, bool &whole)
{
    // The key that is the rowid is written as the rowid; every other column by name, from
    // the column of the same place in the table read.
    QStringList columns{QStringLiteral("rowid")}, sources{QStringLiteral("rowid")};
    QList<int> fields{0};
    const QString rowid = rowidKey(to, table);
    const QStringList names = to.columns(table);
    sqlite3 *db = pages.attach(to.path(), key);
    QStringList read;
    {
        Statement info;
        prepare(db, QStringLiteral("PRAGMA main.table_info(") + quoteIdent(from) + u')', info);
        while (sqlite3_step(info.stmt) == SQLITE_ROW)
            read.append(columnText(info.stmt, 1));
    }
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i) != rowid) {
            columns.append(quoteIdent(names.at(i)));
            sources.append(i < read.size() ? quoteIdent(read.at(i)) : QStringLiteral("NULL"));
            fields.append(i + 1);
        }
    const QString into = QStringLiteral("INSERT OR IGNORE INTO ") + QLatin1StringView(PageReader::kRebuilt) + u'.' + quoteIdent(table) + u'('
                         + columns.join(u',') + u')';
    Statement insert, bulk;
    prepare(db, into + QStringLiteral(" VALUES(?") + QStringLiteral(",?").repeated(columns.size() - 1) + u')', insert);
    prepare(db,
            into + QStringLiteral(" SELECT ") + sources.join(u',') + QStringLiteral(" FROM main.") + quoteIdent(from)
                + QStringLiteral(" NOT INDEXED WHERE rowid >= ?1 ORDER BY rowid LIMIT ?2"),
            bulk);
    // A page that fails to read rolls back the connection's open transaction: rows read
    // one by one are written between readings, a chunk in a transaction of its own.
    QList<QList<sqlite3_value *>> held;
    const auto write = [&] {
        if (held.isEmpty())
            return;
        run(db, "BEGIN");
        for (QList<sqlite3_value *> &row : held) {
            sqlite3_reset(insert.stmt);
            for (int i = 0; i < row.size(); ++i)
                sqlite3_bind_value(insert.stmt, i + 1, row.at(i));
            const int rc = sqlite3_step(insert.stmt);
            if (rc != SQLITE_DONE && (rc & 0xFF) != SQLITE_CONSTRAINT) {
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                throw DaoError(ErrGeneric, QString::fromUtf8(sqlite3_errmsg(db)), rc);
            }
            progress.kept(sqlite3_changes(db));
        }
        run(db, "COMMIT");
        for (QList<sqlite3_value *> &row : held)
            for (sqlite3_value *v : row)
                sqlite3_value_free(v);
        held.clear();
    };
    constexpr qsizetype kHeld = 1000;
    const qint64 before = sqlite3_total_changes(db);
    try {
        whole = salvageRows(
            db, QStringLiteral("main.") + quoteIdent(from),
            [&](sqlite3_stmt *row) {
                QList<sqlite3_value *> values;
                for (const int f : std::as_const(fields))
                    values.append(f < sqlite3_column_count(row) ? sqlite3_value_dup(sqlite3_column_value(row, f))
                                                                : nullptr);
                held.append(values);
                if (held.size() >= kHeld)
                    write();
            },
            [&](qint64 first, qint64 count) {
                write();
                sqlite3_reset(bulk.stmt);
                sqlite3_bind_int64(bulk.stmt, 1, first);
                sqlite3_bind_int64(bulk.stmt, 2, count);
                const bool done = sqlite3_step(bulk.stmt) == SQLITE_DONE;
                sqlite3_reset(bulk.stmt);
                if (done)
                    progress.kept(sqlite3_changes(db));
                return done;
            });
        write();
    } catch (...) {
        for (QList<sqlite3_value *> &row : held)
            for (sqlite3_value *v : row)
                sqlite3_value_free(v);
        throw;
    }
    return sqlite3_total_changes(db) - before;
}

// The counters of the damaged file, as far as they read.
using Counters = QList<std::pair<QString, qint64>>;
void readCounters(PageReader &pages, Counters &counters)
{
    salvageRows(pages.handle(), kSequence,
                [&](sqlite3_stmt *s) { counters.append({columnText(s, 1), sqlite3_column_int64(s, 2)}); });
}

// Keys handed out before stay handed out: the counters never fall below what they were,
// nor below a key that a table naming the rows holds.
void restoreSequences(Database &to, const Counters &counters, const QList<Naming> &namings)
{
    const auto raise = [&](const QString &name, qint64 seq) {
        to.exec(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"), {seq, name});
        if (to.changes() == 0)
            to.exec(QStringLiteral("INSERT INTO sqlite_sequence(name, seq) VALUES(?, ?)"), {name, seq});
    };
    for (const auto &[name, seq] : counters)
        if (to.hasTable(name))
            raise(name, seq);
    // The keys held in the columns of one table, read in one pass over it.
    QHash<QString, QList<const Naming *>> byTable;
    for (const Naming &n : namings)
        if (n.values.isEmpty() && to.hasTable(n.table) && to.hasTable(n.fromTable) && rowidKey(to, n.table) == n.column)
            byTable[n.fromTable].append(&n);
    for (auto it = byTable.cbegin(); it != byTable.cend(); ++it) {
        QStringList maxima;
        for (const Naming *n : it.value())
            maxima.append(QStringLiteral("max(CAST(") + quoteIdent(n->fromColumn) + QStringLiteral(" AS INTEGER))"));
        const Result held =
            to.select(QStringLiteral("SELECT ") + maxima.join(u',') + QStringLiteral(" FROM ") + quoteIdent(it.key()));
        for (int i = 0; i < it.value().size(); ++i)
            if (!held[0][i].isNull())
                raise(it.value().at(i)->table, held[0][i].toLongLong());
    }
}

// Reads every page of each index, so that the pages no entry reaches are known. An index
// read whole counts every row of its table: the rows its table held.
QHash<QString, qint64> walkIndexes(PageReader &pages, const QList<CatalogueEntry> &entries)
{
    QHash<QString, qint64> held;
    for (const CatalogueEntry &e : entries) {
        if (e.type != u"index")
            continue;
        // A plain count reads the smallest index of the table whatever index is named: an
        // order by the index's first column reads the one named.
        Statement info, count;
        if (!prepareTolerant(pages.handle(), (QStringLiteral("PRAGMA main.index_xinfo(") + quoteIdent(e.name) + u')').toUtf8(),
                             info)
            || sqlite3_step(info.stmt) != SQLITE_ROW || sqlite3_column_type(info.stmt, 2) != SQLITE_TEXT)
            continue;
        const QString order = quoteIdent(columnText(info.stmt, 2)) + QStringLiteral(" COLLATE ")
                              + columnText(info.stmt, 4) + (sqlite3_column_int(info.stmt, 3) ? QStringLiteral(" DESC") : QString());
        if (prepareTolerant(pages.handle(),
                            (QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM ") + quoteIdent(e.table)
                             + QStringLiteral(" INDEXED BY ") + quoteIdent(e.name) + QStringLiteral(" ORDER BY ") + order
                             + u')')
                                .toUtf8(),
                            count)
            && sqlite3_step(count.stmt) == SQLITE_ROW)
            held.insert(e.table, sqlite3_column_int64(count.stmt, 0));
    }
    return held;
}

// Puts the tables without an entry in the order of root pages that the listed tables
// follow best, where two of them share a shape.
void orderByRoots(QList<Owner> &owners, const Catalogue &catalogue, const RepairLayout &layout)
{
    QHash<QByteArray, int> unlisted;
    for (const Owner &o : std::as_const(owners))
        if (!o.listed)
            ++unlisted[patternOf(o.table)];
    if (!layout.rootOrders || std::ranges::none_of(unlisted, [](int n) { return n > 1; }))
        return;
    QList<std::pair<QString, qint64>> roots;
    for (const CatalogueEntry &e : catalogue.entries)
        if (e.type == u"table")
            roots.append({e.name, e.rootPage});
    QStringList best;
    qsizetype bestAgreeing = -1;
    for (const QStringList &order : layout.rootOrders()) {
        qsizetype agreeing = 0;
        for (const auto &[a, rootA] : roots)
            for (const auto &[b, rootB] : roots)
                agreeing += rootA < rootB && order.indexOf(a) >= 0 && order.indexOf(a) < order.indexOf(b);
        if (agreeing > bestAgreeing) {
            bestAgreeing = agreeing;
            best = order;
        }
    }
    QList<qsizetype> places;
    QList<Owner> lost;
    for (qsizetype i = 0; i < owners.size(); ++i)
        if (!owners.at(i).listed) {
            places.append(i);
            lost.append(owners.at(i));
        }
    std::ranges::stable_sort(lost, {}, [&](const Owner &o) { return best.indexOf(o.table.name); });
    for (qsizetype i = 0; i < places.size(); ++i)
        owners[places.at(i)] = lost.at(i);
}

bool isTable(const CatalogueEntry &e)
{
    return e.type == u"table" && (e.name == kSequence || !e.name.startsWith(u"sqlite_", Qt::CaseInsensitive));
}

// The tables that may own the trees: those of the layout without an entry or that met
// damage, in the order the program creates them, then any other of the list that met
// damage.
QList<Owner> possibleOwners(const Catalogue &catalogue, const QStringList &damaged, const LayoutTables *likeliest)
{
    const auto entryOf = [&](const QString &name) {
        return *std::ranges::find_if(catalogue.entries, [&](const CatalogueEntry &e) { return isTable(e) && e.name == name; });
    };
    QList<Owner> owners;
    if (likeliest)
        for (const CatalogueEntry &e : likeliest->tables) {
            if (!catalogue.has(e.name))
                owners.append({e, false});
            else if (damaged.contains(e.name))
                owners.append({entryOf(e.name), true});
        }
    for (const QString &name : damaged)
        if (std::ranges::none_of(owners, [&](const Owner &o) { return o.table.name == name; }))
            owners.append({entryOf(name), true});
    return owners;
}

// Copies each tree into the table that owns it, made first where the list has no entry
// for it; a table whose trees met damage joins `damaged`.
void copyTrees(PageReader &pages, Database &to, const QString &key, const QList<Owner> &owners,
               const QList<QList<Tree>> &owned, Progress &progress, RepairResult &result, QStringList &damaged)
{
    const auto part = [](const Tree &tree) { return QStringLiteral("vd_part_%1").arg(tree.root); };
    QList<CatalogueEntry> parts;
    for (qsizetype o = 0; o < owners.size(); ++o)
        for (const Tree &tree : owned.at(o))
            parts.append(readingOf(owners.at(o).table, part(tree), tree.root));
    pages.define(parts);
    for (qsizetype o = 0; o < owners.size(); ++o) {
        if (owned.at(o).isEmpty())
            continue;
        const QString &name = owners.at(o).table.name;
        if (!owners.at(o).listed) {
            to.exec(owners.at(o).table.sql);
            result.keptRows.append({name, 0});
        }
        for (const Tree &tree : owned.at(o)) {
            bool whole = true;
            const qint64 kept = copyRows(pages, to, key, part(tree), name, progress, whole);
            for (auto &[table, rows] : result.keptRows)
                if (table == name)
                    rows += kept;
            if (!whole && !damaged.contains(name))
                damaged.append(name);
        }
    }
}

// An index is built by a sort of its keys. Sorted at once in memory, millions of keys in
// random order miss the processor's cache at nearly every step; sorted in pieces the size
// of a small page cache, each on a helper thread while the table is read on, then merged,
// they take a few times less. The engine sorts in pieces only into temporary files: the
// connection's file layer keeps those in memory.
void sortInPieces(Database &to)
{
    to.exec(QStringLiteral("PRAGMA temp_store=FILE"));
    to.exec(QStringLiteral("PRAGMA threads=4"));
    to.exec(QStringLiteral("PRAGMA cache_size=-2048"));
}

// Writes the rebuilt file at `temp`: the tables of the list with their readable rows; then
// the trees of pages that no entry reaches, each given to the table it belongs to; then
// the indexes, triggers and views; then what the layout adds and the key counters.
RepairResult rebuild(PageReader &pages, Catalogue &catalogue, const RepairLayout &layout, const QString &temp,
                     const QString &key)
{
    RepairResult result;
    const MemoryTempFiles memoryTemp;
    auto to = Database::create(temp, key, memoryTemp.vfsName());
    Progress progress(pages, layout.progress);
    QStringList damaged, copied;
    Counters counters;
    const auto copyListed = [&](const QList<CatalogueEntry> &entries) {
        QList<CatalogueEntry> tables;
        for (const CatalogueEntry &e : entries)
            if (isTable(e) && !copied.contains(e.name))
                tables.append(e);
        // Every table of the list, so that an index found later reads on its table.
        QList<CatalogueEntry> defined;
        for (const CatalogueEntry &e : std::as_const(catalogue.entries))
            if (isTable(e))
                defined.append(e);
        for (const CatalogueEntry &e : entries)
            if (e.type == u"index")
                defined.append(e);
        pages.define(defined);
        for (const CatalogueEntry &e : std::as_const(tables)) {
            copied.append(e.name);
            if (e.name == kSequence) {
                readCounters(pages, counters);
                continue;
            }
            to->exec(e.sql);
            bool whole = true;
            result.keptRows.append({e.name, copyRows(pages, *to, key, e.name, e.name, progress, whole)});
            if (!whole)
                damaged.append(e.name);
        }
    };
    QHash<QString, qint64> held;
    QList<Tree> trees;
    // Entries found among the pages are read as those of the list were, and the search
    // goes on past what they reach.
    for (QList<CatalogueEntry> entries = catalogue.entries;;) {
        copyListed(entries);
        held.insert(walkIndexes(pages, entries));
        progress.report();
        const qsizetype listed = catalogue.entries.size();
        trees = searchPages(pages, pages.trail().pagesSeen(), layout, catalogue, [&] { progress.report(); });
        entries = catalogue.entries.mid(listed);
        if (entries.isEmpty())
            break;
    }
    if (catalogue.tables().isEmpty() && trees.isEmpty())
        throw DaoError(ErrUnrecognized, QStringLiteral("nothing readable with the key"), SQLITE_NOTADB);

    const LayoutTables *likeliest = likeliestLayout(layout, catalogue.entries);
    QList<Owner> owners = possibleOwners(catalogue, damaged, likeliest);
    orderByRoots(owners, catalogue, layout);
    const QList<Naming> namings = likeliest ? likeliest->namings : QList<Naming>();
    const QList<QList<Tree>> owned = ownersOf(pages, *to, owners, trees, namings, layout.backup, key);

    copyTrees(pages, *to, key, owners, owned, progress, result, damaged);
    progress.report();
    // The rows are in; the rest goes in as one.
    progress.enter(RepairStep::Indexing);
    Transaction t(*to);
    sortInPieces(*to);

    for (const CatalogueEntry &e : std::as_const(catalogue.entries)) {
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
            damaged.append(made);
        }
    if (to->hasTable(kSequence))
        restoreSequences(*to, counters, namings);
    // Damage that cost no row: a whole index of the table counts no more rows than were
    // kept, or the keys kept are every key its counter handed out.
    damaged.removeIf([&](const QString &table) {
        // Apart, the count reads the table's smallest index and the ends of its keys a few
        // pages; together they read the whole table.
        const Result kept = to->select(
            QStringLiteral("SELECT (SELECT count(*) FROM %1), (SELECT min(rowid) FROM %1), (SELECT max(rowid) FROM %1)")
                .arg(quoteIdent(table)));
        const auto counter = std::ranges::find_if(counters, [&](const auto &c) { return c.first == table; });
        return (held.contains(table) && held.value(table) == kept[0][0].toLongLong())
               || (counter != counters.end() && kept[0][1].toLongLong() == 1 && kept[0][0].toLongLong() == counter->second
                   && kept[0][2].toLongLong() == counter->second);
    });
    progress.enter(RepairStep::Writing);
    t.commit();
    for (const auto &[table, rows] : std::as_const(result.keptRows))
        if (damaged.contains(table))
            result.lostRows.append(table);
    // The indexes were built from the rows just written: the structure of every page is what
    // a fault of the writing would show in.
    progress.enter(RepairStep::Checking);
    const QString check = to->scalar(QStringLiteral("PRAGMA quick_check")).toString();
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
    removeLeftovers(path);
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
