#pragma once

#include "repair/Repair.h"

namespace dao {
class Database;
}

namespace schema {

// The engine's repair of a store, completed from the program's own layouts: the rebuilt
// file holds every table, index and trigger of its version's layout, and that version's
// stamp where the layout has one, whatever the damage took of its list of tables. The
// latest copy of the store in `backupFolder` helps tell apart registers whose entries in
// the list were lost.
dao::RepairResult repairStore(const QString &path, const QString &key, const dao::RepairProgressSink &progress = {},
                              const QString &backupFolder = {});

// What a rebuilt file lacks of the layout of its version (the one its tables match best),
// made; returns the tables made.
QStringList completeLayout(dao::Database &db);

} // namespace schema
