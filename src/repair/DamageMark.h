#pragma once

#include <QByteArray>
#include <QString>

namespace dao {

// Damage met in a database file, remembered in a small file beside it: every workstation
// that shares the folder sees it, so the next start anywhere offers the repair even where
// its own few reads pass, and a start while a repair runs can say so. The mark names the
// file it was made for, so a file that has replaced that one since (a repair done
// elsewhere) is told apart from it.
namespace damageMark {

enum class State { None, Met, Repairing };

struct Mark {
    State state = State::None;
    bool sameFile = false; // it was made for the file now at the database's path
};

QString pathFor(const QString &databasePath);
// What tells the file now at path from any that replaces it (a repair or a restore puts
// another file there); empty when there is none.
QByteArray identityOf(const QString &path);
Mark read(const QString &databasePath);
// Damage was met in the file now at databasePath.
void setMet(const QString &databasePath);
// A repair of the file now at databasePath runs.
void setRepairing(const QString &databasePath);
void clear(const QString &databasePath);

} // namespace damageMark
} // namespace dao
