#pragma once

#include "PageReader.h"
#include "Repair.h"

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

// A table of the layout whose entry in the list stays lost, found by the shape of its rows:
// the root pages of the parts of it that read, each read as a table of `columns` columns.
struct FoundTable {
    CatalogueEntry table; // as the layout creates it
    int columns = 0;
    QList<qint64> roots;
};

// A row of the list of tables as a statement reads it, its five fields from `at` on; a row
// of any other table does not pass for one.
bool catalogueRow(sqlite3_stmt *s, int at, CatalogueEntry &entry);

// Looks among the pages for what a damaged list of tables no longer reaches: its own rows
// on pages the damage cut off from it (added to `catalogue`), and the tables of the layout
// that are still without an entry, by the shape of their rows.
QList<FoundTable> searchPages(PageReader &pages, const RepairLayout &layout, Catalogue &catalogue);

} // namespace dao
