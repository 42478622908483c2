#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace dao {
class Database;
}

// A store of the current layout as the start meets it (an organisation, users, registers
// of one row shape named by the catalogue and the movement lines, a catalogue and a
// movement register of many pages, lots, orders and notes) and the damage a store meets: a
// page overwritten (in a keyed file the whole page then fails its check) or a copy cut
// short.
namespace damaged {

enum class Damage {
    ListOfTablesFirstPage,
    ListOfTablesLaterPage,
    UserTable,
    VersionStamp,
    MovementPage,
    MovementRoot, // the register's top page, which holds no row: every row lies below it
    Counters,     // the page of the key counters
    IndexPage,    // the top page of an index of the register
    FiftyPages,   // fifty pages spread over the file
    Cut
};

constexpr int kUsers = 3;
constexpr int kReagents = 200;
constexpr int kLines = 2000;
constexpr int kClaimants = 150;
// The highest supplier is deleted after lines named it: its key stays handed out.
constexpr int kSuppliers = 30;

void writeStore(const QString &path, const QString &key);
// Damages the store at `path` as `damage` says.
void apply(Damage damage, const QString &path, const QString &key);
// Overwrites 200 bytes of page `page` (from 1), past the key's salt.
void overwritePage(const QString &path, qint64 page);
// The pages of the store's list of tables: each one whose damage alone keeps the file from
// opening.
QList<qint64> listOfTablesPages(const QString &path, const QString &key);

} // namespace damaged
