#pragma once

namespace dao {

class Database;

// One moment of the store for a report of several statements. The guard's first read takes
// the engine's shared lock and its deferred transaction keeps it to the end, so every
// statement sees the same state; a commit elsewhere waits until the guard ends. It ends when it goes
// out of scope, by an exception too. Inside another read it joins that one, and inside a
// write transaction it reads that transaction's own state; a write transaction cannot start
// while it lives (Database::begin refuses), since taking the write lock from a read could
// deadlock with a writer elsewhere.
class ReadTransaction {
public:
    explicit ReadTransaction(Database &db);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;

private:
    Database &m_db;
    bool m_counted = false; // this guard counts in the connection's open reads
    bool m_owns = false;    // this guard began the transaction and ends it
};

// The result of read(db), the statements of one report, read at one moment; the moment
// ends before the caller shows the result.
template <typename Read>
auto atOneMoment(Database &db, Read &&read)
{
    const ReadTransaction moment(db);
    return read(db);
}

} // namespace dao
