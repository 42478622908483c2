#pragma once

#include "PageReader.h"
#include "Repair.h"

#include <QBitArray>

#include <functional>

struct sqlite3_stmt;

namespace dao {

// The engine's table of the counters of AUTOINCREMENT keys.
inline const QString kSequence = QStringLiteral("sqlite_sequence");

// The engine's list of tables as far as it could be read.
struct Catalogue {
    QList<CatalogueEntry> entries;
    bool whole = false; // read to its end without meeting damage

    bool has(const QString &name) const;
    QStringList tables() const;
};

// A tree of table pages that no entry of the list of tables reaches: a table whose entry
// is lost, or the part of one below a lost page.
struct Tree {
    qint64 root = 0;
    QByteArray shape; // the kinds of the fields of its first row (see fits)
    qint64 low = 0, high = 0;
};

// A row of the list of tables as a statement reads it, its five fields from `at` on; a row
// of any other table does not pass for one.
bool catalogueRow(sqlite3_stmt *s, int at, CatalogueEntry &entry);

// The layout most of whose tables `tables` holds with their columns; of those, the one
// that lacks fewest, then the earlier one. Null when there is none.
const LayoutTables *likeliestLayout(const RepairLayout &layout, const QList<CatalogueEntry> &tables);

// What each column of a table may hold on disk: k the key, I an integer, R a number, T a
// text, * anything; empty when the CREATE TABLE does not parse.
QByteArray patternOf(const CatalogueEntry &table);
// True when a row of kinds `shape` (i integer, r real, t text, b blob, n null) may be a row
// of a table of `pattern`.
bool fits(const QByteArray &shape, const QByteArray &pattern);
// The 0-based position of a column of a table; -1 when it has none.
int columnOf(const CatalogueEntry &table, const QString &column);

// The table as the repair reads it from page `root` under the name `name`: its columns in
// their order, its key read as the rowid it is.
CatalogueEntry readingOf(const CatalogueEntry &table, const QString &name, qint64 root);

// Reads every page that neither `reached` nor the reading since holds: every page that
// reads as a table's gathers into the tree it heads, a tree under another one being part
// of that one. Where `catalogue` is not whole, rows of it found there are added to it
// (those of the likeliest layout, with their indexes and triggers) and the search stops
// with no tree: the caller reads what they reach and searches again. `read` is told after
// each batch of pages.
QList<Tree> searchPages(PageReader &pages, const QBitArray &reached, const RepairLayout &layout, Catalogue &catalogue,
                        const std::function<void()> &read);

} // namespace dao
