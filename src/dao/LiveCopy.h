#pragma once

#include <functional>

class QString;

namespace dao {

class Database;

// Copies the file of an open database byte for byte to target while this connection holds
// the engine's write lock, so no commit elsewhere can change a page half way through the
// copy: other connections read on, and a save of theirs waits (within its wait bound)
// until the last piece is read. The file goes through in pieces and is written under a
// temporary name renamed only when complete, so a failure leaves no part of this copy
// under target's name and an earlier file there stays whole.
// Throws DaoError when the lock cannot be had or the database file cannot be read, and
// std::runtime_error when the copy cannot be written.
// held, when given, runs once with the lock taken, before the first piece is read.
void copyLiveFile(Database &db, const QString &target, const std::function<void()> &held = {});

} // namespace dao
