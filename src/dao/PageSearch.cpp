#include "PageSearch.h"

#include "Statement.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace dao {
namespace {

// Pages looked at under one list of tables of the reader's.
constexpr qint64 kBatch = 500;
// Fields looked at in a row of unknown shape: more than any table of the program has.
constexpr int kProbeColumns = 32;
// The default of a probe's column: what a field the row does not hold reads as.
const QByteArray kAbsent = QByteArrayLiteral("vd-absent");

QString pageTable(qint64 page)
{
    return QStringLiteral("vd_page_%1").arg(page);
}

// A table read from `page` with `columns` columns, each reading as kAbsent where the row
// holds fewer fields.
CatalogueEntry probe(qint64 page, int columns, bool absentDefault)
{
    QStringList list;
    const QString fallback = absentDefault ? QStringLiteral(" DEFAULT x'") + QString::fromLatin1(kAbsent.toHex()) + u'\''
                                           : QString();
    for (int i = 0; i < columns; ++i)
        list.append(QStringLiteral("c%1").arg(i) + fallback);
    const QString name = pageTable(page);
    return {QStringLiteral("table"), name, name,
            QStringLiteral("CREATE TABLE %1(%2)").arg(name, list.join(QStringLiteral(", "))), page};
}

// The kinds of the fields of the current row: i integer, r real, t text, b blob, n null.
QByteArray shapeOf(sqlite3_stmt *s)
{
    QByteArray shape;
    for (int i = 0; i < sqlite3_column_count(s); ++i) {
        const int type = sqlite3_column_type(s, i);
        if (type == SQLITE_BLOB && QByteArray(static_cast<const char *>(sqlite3_column_blob(s, i)),
                                              sqlite3_column_bytes(s, i))
                                       == kAbsent)
            break;
        shape += "irtbn"[type - 1];
    }
    return shape;
}

// What each column of a table may hold on disk: k the key (null), I integer, R a number,
// T text, * anything; the table is made in memory to ask the engine.
QByteArray patternOf(const CatalogueEntry &table)
{
    sqlite3 *db = nullptr;
    QByteArray pattern;
    sqlite3_open(":memory:", &db);
    if (sqlite3_exec(db, table.sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK) {
        Statement s;
        if (prepareTolerant(db, (QStringLiteral("PRAGMA table_info(\"") + table.name + QStringLiteral("\")")).toUtf8(), s))
            while (sqlite3_step(s.stmt) == SQLITE_ROW) {
                const QString type = columnText(s.stmt, 2).toUpper();
                if (sqlite3_column_int(s.stmt, 5) && type == u"INTEGER")
                    pattern += 'k';
                else if (type.contains(u"INT"))
                    pattern += 'I';
                else if (type.contains(u"REAL"))
                    pattern += 'R';
                else if (type.contains(u"TEXT"))
                    pattern += 'T';
                else
                    pattern += '*';
            }
    }
    sqlite3_close(db);
    return pattern;
}

bool fits(const QByteArray &shape, const QByteArray &pattern)
{
    if (shape.size() != pattern.size())
        return false;
    for (qsizetype i = 0; i < shape.size(); ++i) {
        const char kind = shape.at(i);
        const bool ok = kind == 'n' || pattern.at(i) == '*' || (pattern.at(i) == 'I' && kind == 'i')
                        || (pattern.at(i) == 'R' && (kind == 'r' || kind == 'i')) || (pattern.at(i) == 'T' && kind == 't');
        if (!ok)
            return false;
    }
    return true;
}

QStringList namesOf(const QList<CatalogueEntry> &tables)
{
    QStringList names;
    for (const CatalogueEntry &t : tables)
        names.append(t.name);
    return names;
}

// The layout most of whose tables `names` holds; of those, the one that lacks fewest,
// then the earlier one.
QList<CatalogueEntry> likeliestLayout(const RepairLayout &layout, const QStringList &names)
{
    QList<CatalogueEntry> best;
    std::pair<qsizetype, qsizetype> bestScore{-1, 0};
    for (const QList<CatalogueEntry> &tables : layout.layouts) {
        qsizetype found = 0;
        for (const CatalogueEntry &t : tables)
            found += names.contains(t.name);
        const std::pair<qsizetype, qsizetype> score{found, found - tables.size()};
        if (score > bestScore) {
            bestScore = score;
            best = tables;
        }
    }
    return best;
}

bool someLayoutWhole(const RepairLayout &layout, const QStringList &names)
{
    return std::ranges::any_of(layout.layouts, [&](const QList<CatalogueEntry> &tables) {
        return std::ranges::all_of(tables, [&](const CatalogueEntry &t) { return names.contains(t.name); });
    });
}

// The parts of one table among the pages of its shape: read from each such page, the rows
// span a range of keys; the widest ranges that overlap none wider are the subtrees that
// hang from no other such page (the whole table where its root page reads).
QList<qint64> partsAmong(PageReader &pages, const QList<qint64> &candidates, int columns)
{
    struct Span {
        qint64 page, low, high;
    };
    QList<Span> spans;
    for (qsizetype first = 0; first < candidates.size(); first += kBatch) {
        QList<CatalogueEntry> probes;
        for (qint64 page : candidates.mid(first, kBatch))
            probes.append(probe(page, columns, false));
        pages.define(probes);
        for (const CatalogueEntry &p : std::as_const(probes)) {
            Statement s;
            if (prepareTolerant(pages.handle(), (QStringLiteral("SELECT min(rowid), max(rowid) FROM ") + p.name).toUtf8(), s)
                && sqlite3_step(s.stmt) == SQLITE_ROW && sqlite3_column_type(s.stmt, 0) == SQLITE_INTEGER)
                spans.append({p.rootPage, sqlite3_column_int64(s.stmt, 0), sqlite3_column_int64(s.stmt, 1)});
        }
    }
    std::ranges::sort(spans, [](const Span &a, const Span &b) {
        return static_cast<quint64>(a.high - a.low) > static_cast<quint64>(b.high - b.low);
    });
    QList<Span> taken;
    for (const Span &s : std::as_const(spans))
        if (std::ranges::none_of(taken, [&](const Span &t) { return s.low <= t.high && t.low <= s.high; }))
            taken.append(s);
    QList<qint64> roots;
    for (const Span &s : std::as_const(taken))
        roots.append(s.page);
    return roots;
}

} // namespace

bool Catalogue::has(const QString &name) const
{
    return std::ranges::any_of(entries, [&](const CatalogueEntry &e) { return e.name.compare(name, Qt::CaseInsensitive) == 0; });
}

QStringList Catalogue::tables() const
{
    QStringList names;
    for (const CatalogueEntry &e : entries)
        if (e.type == u"table")
            names.append(e.name);
    return names;
}

bool catalogueRow(sqlite3_stmt *s, int at, CatalogueEntry &entry)
{
    for (int i : {0, 1, 2, 4})
        if (sqlite3_column_type(s, at + i) != SQLITE_TEXT)
            return false;
    entry = {columnText(s, at), columnText(s, at + 1), columnText(s, at + 2), columnText(s, at + 4),
             sqlite3_column_int64(s, at + 3)};
    static const QSet<QString> types{QStringLiteral("table"), QStringLiteral("index"), QStringLiteral("trigger"),
                                     QStringLiteral("view")};
    // A text cut short by a page that did not read whole is no statement.
    return types.contains(entry.type) && sqlite3_column_type(s, at + 3) == SQLITE_INTEGER
           && entry.sql.startsWith(QStringLiteral("CREATE "), Qt::CaseInsensitive) && !entry.sql.contains(QChar())
           && sqlite3_complete(QString(entry.sql + u';').toUtf8().constData());
}

// Every page is read as a table of unknown shape: what reads as rows of the list of tables
// is taken as such, until the tables of a whole layout are known; of every other page the
// shape of its first row is kept. A page freed long ago may still hold rows of an earlier
// list: of the tables found, only those of the likeliest layout are kept, with their
// indexes and triggers.
QList<FoundTable> searchPages(PageReader &pages, const RepairLayout &layout, Catalogue &catalogue)
{
    Catalogue found;
    QStringList names = catalogue.tables();
    QHash<qint64, QByteArray> shapes;
    for (qint64 first = 2; first <= pages.pageCount() && !someLayoutWhole(layout, names); first += kBatch) {
        QList<CatalogueEntry> probes;
        for (qint64 page = first; page < std::min(pages.pageCount() + 1, first + kBatch); ++page)
            probes.append(probe(page, kProbeColumns, true));
        pages.define(probes);
        for (const CatalogueEntry &p : std::as_const(probes)) {
            Statement s;
            if (!prepareTolerant(pages.handle(), (QStringLiteral("SELECT * FROM ") + p.name).toUtf8(), s)
                || sqlite3_step(s.stmt) != SQLITE_ROW)
                continue;
            CatalogueEntry e;
            if (!catalogueRow(s.stmt, 0, e)) {
                shapes.insert(p.rootPage, shapeOf(s.stmt));
                continue;
            }
            do {
                if (catalogue.has(e.name) || found.has(e.name))
                    continue;
                found.entries.append(e);
                if (e.type == u"table")
                    names.append(e.name);
            } while (sqlite3_step(s.stmt) == SQLITE_ROW && catalogueRow(s.stmt, 0, e));
        }
    }

    const QList<CatalogueEntry> likeliest = likeliestLayout(layout, names);
    const QStringList kept = layout.layouts.isEmpty() ? names : namesOf(likeliest);
    QStringList tables = catalogue.tables();
    for (const CatalogueEntry &e : std::as_const(found.entries))
        if (e.type == u"table" && (kept.contains(e.name) || e.name == kSequence)) {
            catalogue.entries.append(e);
            tables.append(e.name);
        }
    for (const CatalogueEntry &e : std::as_const(found.entries))
        if (e.type != u"table" && tables.contains(e.table, Qt::CaseInsensitive))
            catalogue.entries.append(e);

    // A table still without an entry is looked for by the shape of its rows where no
    // other table of its layout has that shape.
    QHash<QString, QByteArray> patterns;
    for (const CatalogueEntry &t : likeliest)
        patterns.insert(t.name, patternOf(t));
    QList<FoundTable> lost;
    for (const CatalogueEntry &t : likeliest) {
        const QByteArray pattern = patterns.value(t.name);
        if (catalogue.has(t.name) || pattern.isEmpty() || patterns.keys(pattern).size() > 1)
            continue;
        QList<qint64> candidates;
        for (auto it = shapes.cbegin(); it != shapes.cend(); ++it)
            if (fits(it.value(), pattern))
                candidates.append(it.key());
        std::ranges::sort(candidates);
        const QList<qint64> roots = partsAmong(pages, candidates, static_cast<int>(pattern.size()));
        if (!roots.isEmpty())
            lost.append({t, static_cast<int>(pattern.size()), roots});
    }
    return lost;
}

} // namespace dao
