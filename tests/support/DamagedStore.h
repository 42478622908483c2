#pragma once

#include <QString>

#include <functional>

namespace dao {
class Database;
}

// A store of the current layout as the start meets it (an organisation, users, a catalogue
// and a movement register of many pages) and the damage a store meets: a page overwritten
// (in a keyed file the whole page then fails its check) or a copy cut short.
namespace damaged {

enum class Damage { ListOfTablesFirstPage, ListOfTablesLaterPage, UserTable, VersionStamp, MovementPage, Cut };

constexpr int kUsers = 3;
constexpr int kReagents = 200;
constexpr int kLines = 2000;

void writeStore(const QString &path, const QString &key);
// Damages the store at `path` as `damage` says.
void apply(Damage damage, const QString &path, const QString &key);
// Overwrites 200 bytes of page `page` (from 1), past the key's salt.
void overwritePage(const QString &path, qint64 page);

} // namespace damaged
