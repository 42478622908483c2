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

// How far a repair has come, for the window that shows it while it works.
struct RepairProgress {
    qint64 rowsKept = 0;
    qint64 pagesRead = 0; // of the damaged file's pages, as they are read
    qint64 pageCount = 0; // of the damaged file; 0 while unknown
};
using RepairProgressSink = std::function<void(const RepairProgress &)>;

// What the program knows of its own files, for a file whose list of tables is damaged.
struct RepairLayout {
    // The tables of each layout a file may have (name and CREATE TABLE), the newest first.
    // A lost list of tables is looked for among the file's pages until every table of one
    // layout is found; of the tables found there, those of the layout found most of are
    // kept, and one of it still without an entry is read from the pages its rows' shape
    // gives, where no other table of it has that shape.
    QList<QList<CatalogueEntry>> layouts;
    // Gives the rebuilt file what its layout holds and the file lacks; returns the tables
    // it made.
    std::function<QStringList(Database &)> complete;
    // Told of the rows kept as the copy goes on.
    RepairProgressSink progress;
};

// The engine's repair: rebuilds the file into a fresh one with every row that can still be
// read (a damaged page loses only its own rows; a table whose entry in the list of tables
// is lost is read from its root page where the entry is found among the pages) and keeps
// the damaged original beside it. The original is only read; it is moved aside once the
// rebuilt file is complete and passes the engine's integrity check.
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
