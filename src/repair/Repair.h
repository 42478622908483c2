#pragma once

#include "PageReader.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace dao {

class Database;

struct RepairResult {
    QString damagedCopy;                           // the original, moved aside unchanged
    QList<std::pair<QString, qint64>> keptRows;    // each table and the rows kept of it
    QStringList lostRows;                          // the tables whose pages met damage
};

// What a repair is doing: reading the damaged file's pages, then, with every page read,
// building the indexes, writing them and checking the rebuilt file.
enum class RepairStep { Reading, Indexing, Writing, Checking };

// How far a repair has come, for the window that shows it while it works.
struct RepairProgress {
    RepairStep step = RepairStep::Reading;
    qint64 rowsKept = 0;
    qint64 pagesRead = 0; // pages of the file read so far, up to pageCount
    qint64 pageCount = 0; // pages of the file
};
using RepairProgressSink = std::function<void(const RepairProgress &)>;

// What names the rows of a table from outside it: the values of one of its columns that a
// column of another table holds, or the only values it may take.
struct Naming {
    QString table, column;
    QString fromTable, fromColumn;
    QStringList values;
};

// The tables of one layout a file may have (name and CREATE TABLE) in the order the program
// creates them, and what names their rows.
struct LayoutTables {
    QList<CatalogueEntry> tables;
    QList<Naming> namings;
};

// What the program knows of its own files, for a file whose list of tables is damaged.
struct RepairLayout {
    // Each layout a file may have, the newest first. A lost list of tables is looked for
    // among the file's pages; of the tables found there, those of the layout found most
    // of are kept. A table of it still without an entry is read from the trees of pages
    // that no entry reaches: by the shape of their rows, told apart from the other tables
    // of that shape by what names their rows (the rows of other tables, the backup), else
    // by the order of their root pages.
    QList<LayoutTables> layouts;
    // A whole earlier copy of the file (the latest backup), or empty.
    QString backup;
    // The orders in which the program leaves the root pages of a file's tables; the one
    // that the tables still listed follow best orders the tables of one shape that nothing
    // else tells apart. Asked only then.
    std::function<QList<QStringList>()> rootOrders;
    // Gives the rebuilt file what its layout holds and the file lacks; returns the tables
    // it made.
    std::function<QStringList(Database &)> complete;
    // Told of the rows kept and the pages read as the repair goes on, and of each step after
    // the reading as it starts.
    RepairProgressSink progress;
};

// The engine's repair: rebuilds the file into a fresh one with every row that can still be
// read (a damaged page loses only its own rows, whatever page above it or of the list of
// tables was lost) and keeps the damaged original beside it. No key counter falls below a
// key that a row of the table, or of a table that names its rows, holds. The original is
// only read; it is moved aside once the rebuilt file is complete and passes the engine's
// check of its structure.
// It holds the file alone (the presence lock, exclusive) from before it looks at the file
// until the repaired file is in place, and looks again first: a file that reads whole now
// (another workstation repaired it since the damage was met) is left as it is, and the
// result's damagedCopy is then empty. The damage mark beside the file says meanwhile that
// a repair runs, and goes once the repaired file is in place.
// Throws DaoError ErrHeldExclusively when another program has the file open, and
// ErrUnrecognized when nothing of the file can be read (not decryptable with the key:
// random bytes, another password); the file is then left as it was.
RepairResult repairDatabase(const QString &path, const QString &key, const RepairLayout &layout = {});

} // namespace dao
