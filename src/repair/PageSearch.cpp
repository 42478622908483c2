#include "PageSearch.h"

#include "PageTrail.h"
#include "dao/Statement.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>

namespace dao {
namespace {

// Pages looked at under one list of tables of the reader's: for their extent, and for
// the first row of a tree.
constexpr qsizetype kSpanBatch = 4000;
constexpr qsizetype kRowBatch = 500;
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
CatalogueEntry probe(qint64 page, int columns)
{
    QStringList list;
    const QString fallback = QStringLiteral(" DEFAULT x'") + QString::fromLatin1(kAbsent.toHex()) + u'\'';
    for (int i = 0; i < columns; ++i)
        list.append(QStringLiteral("c%1").arg(i) + fallback);
    const QString name = pageTable(page);
    return {QStringLiteral("table"), name, name,
            QStringLiteral("CREATE TABLE %1(%2)").arg(name, list.join(QStringLiteral(", "))), page};
}

// The kinds of the fields of the current row.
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

struct Column {
    QString name, type;
    bool key = false;
};

// The columns of a table as the engine reads its CREATE TABLE, in a database in memory.
QList<Column> columnsOf(const CatalogueEntry &table)
{
    sqlite3 *db = nullptr;
    QList<Column> columns;
    sqlite3_open(":memory:", &db);
    if (sqlite3_exec(db, table.sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK) {
        Statement s;
        if (prepareTolerant(db, (QStringLiteral("PRAGMA table_info(") + quoteIdent(table.name) + u')').toUtf8(), s))
            while (sqlite3_step(s.stmt) == SQLITE_ROW) {
                const QString type = columnText(s.stmt, 2).toUpper();
                columns.append({columnText(s.stmt, 1), type, sqlite3_column_int(s.stmt, 5) && type == u"INTEGER"});
            }
    }
    sqlite3_close(db);
    return columns;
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

const LayoutTables *likeliestLayout(const RepairLayout &layout, const QList<CatalogueEntry> &tables)
{
    const auto names = [](const CatalogueEntry &table) {
        QStringList list;
        for (const Column &c : columnsOf(table))
            list.append(c.name);
        return list;
    };
    QHash<QString, QStringList> present;
    for (const CatalogueEntry &t : tables)
        if (t.type == u"table")
            present.insert(t.name, names(t));
    const LayoutTables *best = nullptr;
    std::pair<qsizetype, qsizetype> bestScore{-1, 0};
    for (const LayoutTables &l : layout.layouts) {
        qsizetype found = 0, lacking = 0;
        for (const CatalogueEntry &t : l.tables) {
            const auto it = present.constFind(t.name);
            found += it != present.constEnd() && *it == names(t);
            lacking += it == present.constEnd();
        }
        // With nothing found, the newest.
        const std::pair<qsizetype, qsizetype> score{found, found ? -lacking : 0};
        if (score > bestScore) {
            bestScore = score;
            best = &l;
        }
    }
    return best;
}

QByteArray patternOf(const CatalogueEntry &table)
{
    QByteArray pattern;
    for (const Column &c : columnsOf(table)) {
        if (c.key)
            pattern += 'k';
        else if (c.type.contains(u"INT"))
            pattern += 'I';
        else if (c.type.contains(u"REAL"))
            pattern += 'R';
        else if (c.type.contains(u"TEXT"))
            pattern += 'T';
        else
            pattern += '*';
    }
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

int columnOf(const CatalogueEntry &table, const QString &column)
{
    const QList<Column> columns = columnsOf(table);
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).name == column)
            return i;
    return -1;
}

CatalogueEntry readingOf(const CatalogueEntry &table, const QString &name, qint64 root)
{
    QStringList list;
    int n = 0;
    for (const Column &c : columnsOf(table))
        list.append(QStringLiteral("c%1").arg(n++) + (c.key ? QStringLiteral(" INTEGER PRIMARY KEY") : QString()));
    return {QStringLiteral("table"), name, name, QStringLiteral("CREATE TABLE %1(%2)").arg(name, list.join(u',')), root};
}

namespace {

// The first row of each tree: its shape, or rows of the list of tables, which go to
// `found` where `catalogue` lacks them.
void readFirstRows(PageReader &pages, QList<Tree> &trees, const Catalogue &catalogue, Catalogue &found)
{
    for (qsizetype first = 0; first < trees.size(); first += kRowBatch) {
        QList<CatalogueEntry> probes;
        for (const Tree &t : trees.mid(first, kRowBatch))
            probes.append(probe(t.root, kProbeColumns));
        pages.define(probes);
        for (qsizetype i = first; i < std::min(trees.size(), first + kRowBatch); ++i) {
            Statement s;
            if (!prepareTolerant(pages.handle(), (QStringLiteral("SELECT * FROM ") + pageTable(trees.at(i).root)).toUtf8(), s)
                || sqlite3_step(s.stmt) != SQLITE_ROW)
                continue;
            CatalogueEntry e;
            if (!catalogueRow(s.stmt, 0, e)) {
                trees[i].shape = shapeOf(s.stmt);
                continue;
            }
            do {
                if (!catalogue.has(e.name) && !found.has(e.name))
                    found.entries.append(e);
            } while (sqlite3_step(s.stmt) == SQLITE_ROW && catalogueRow(s.stmt, 0, e));
        }
    }
}

// Takes the entries found into the list: the tables of the likeliest layout (a page freed
// long ago may still hold rows of an earlier list), with their indexes and triggers.
void adopt(const Catalogue &found, const RepairLayout &layout, Catalogue &catalogue)
{
    const LayoutTables *likeliest = likeliestLayout(layout, catalogue.entries + found.entries);
    QStringList tables = catalogue.tables();
    for (const CatalogueEntry &e : found.entries)
        if (e.type == u"table"
            && (!likeliest || e.name == kSequence
                || std::ranges::any_of(likeliest->tables, [&](const CatalogueEntry &t) { return t.name == e.name; }))) {
            catalogue.entries.append(e);
            tables.append(e.name);
        }
    for (const CatalogueEntry &e : found.entries)
        if (e.type != u"table" && tables.contains(e.table, Qt::CaseInsensitive))
            catalogue.entries.append(e);
}

} // namespace

// Every page is read as a table, its cache let go first so that the trail notes every
// page below it; then the first row of each tree tells its shape, or that it is part of
// the list of tables.
QList<Tree> searchPages(PageReader &pages, const QBitArray &reached, const RepairLayout &layout, Catalogue &catalogue,
                        const std::function<void()> &read)
{
    QMap<qint64, Tree> heads; // by root page
    // The pages reached before the search, not those its own reads pass: a probe that fails
    // at a damaged leaf has read whole leaves on the way, which must still be probed alone.
    const QBitArray listed = reached;
    QBitArray taken(reached.size());
    const auto open = [&](qint64 page) { return page < listed.size() && !listed.testBit(page) && !taken.testBit(page); };
    for (qint64 next = 2; next <= pages.pageCount();) {
        QList<CatalogueEntry> probes;
        for (; next <= pages.pageCount() && probes.size() < kSpanBatch; ++next)
            if (open(next))
                probes.append(probe(next, 1));
        if (probes.isEmpty())
            break;
        pages.define(probes);
        QList<qint64> fresh;
        for (const CatalogueEntry &p : std::as_const(probes)) {
            if (!open(p.rootPage))
                continue;
            pages.releaseCache();
            pages.trail().startRecording();
            Statement span;
            const bool readable =
                prepareTolerant(pages.handle(),
                                (QStringLiteral("SELECT count(*), min(rowid), max(rowid) FROM ") + p.name).toUtf8(), span)
                && sqlite3_step(span.stmt) == SQLITE_ROW && sqlite3_column_int64(span.stmt, 0) > 0;
            const QList<qint64> subtree = pages.trail().takeRecorded();
            if (!readable)
                continue;
            // A tree found before below this page is part of this one.
            for (const qint64 q : subtree) {
                taken.setBit(q);
                heads.remove(q);
            }
            heads.insert(p.rootPage, {p.rootPage, {}, sqlite3_column_int64(span.stmt, 1), sqlite3_column_int64(span.stmt, 2)});
            fresh.append(p.rootPage);
        }
        if (read)
            read();
        if (catalogue.whole)
            continue;
        // Entries of the list found here are read first: what they reach is searched no more.
        QList<Tree> latest;
        for (const qint64 root : std::as_const(fresh))
            if (heads.contains(root))
                latest.append(heads.value(root));
        Catalogue found;
        readFirstRows(pages, latest, catalogue, found);
        const qsizetype listed = catalogue.entries.size();
        adopt(found, layout, catalogue);
        if (catalogue.entries.size() > listed)
            return {};
    }

    QList<Tree> trees = heads.values();
    Catalogue found;
    readFirstRows(pages, trees, catalogue, found);
    // The list's own pages are no table's.
    trees.removeIf([](const Tree &t) { return t.shape.isEmpty(); });
    return trees;
}

} // namespace dao
