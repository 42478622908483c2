#pragma once

#include "DaoError.h"
#include "PresenceLock.h"
#include "Row.h"

#include <QString>
#include <QVariant>

#include <chrono>
#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_stmt;
typedef struct Mem sqlite3_value; // as the engine declares it
// The engine's readers of a field, as it declares them, for RowFields to read a field
// without a call of its own around the engine's.
extern "C" {
long long sqlite3_value_int64(sqlite3_value *value);
double sqlite3_value_double(sqlite3_value *value);
int sqlite3_value_type(sqlite3_value *value);
}

namespace dao {

// The current row of a statement being stepped, read in place; valid only during the
// callback that receives it.
class StepRow {
public:
    explicit StepRow(sqlite3_stmt *stmt) : m_stmt(stmt) {}
    int size() const;
    bool isNull(int i) const;
    double real(int i) const;
    qint64 integer(int i) const;
    // The field as UTF-8 text: integers as their digits, null as nothing.
    QByteArrayView utf8(int i) const;
    QVariant value(int i) const;

    // One field whose type and value are both read: a column read costs the engine's
    // statement checks each time, a field's reads do not.
    class Field {
    public:
        enum class Kind { Integer = 1, Real, Text, Blob, Null };
        explicit Field(sqlite3_value *value) : m_value(value) {}
        Kind kind() const;
        qint64 integer() const;
        double real() const;
        QByteArrayView utf8() const;

    private:
        sqlite3_value *m_value;
    };
    Field field(int i) const;

private:
    sqlite3_stmt *m_stmt;
};

// The fields of one row that Database::eachRow hands over, read in place; valid only during
// the callback that receives it.
class RowFields {
public:
    RowFields(sqlite3_value **values, int count) : m_values(values), m_count(count) {}
    int size() const { return m_count; }
    StepRow::Field field(int i) const { return StepRow::Field(value(i)); }
    bool isNull(int i) const { return sqlite3_value_type(value(i)) == static_cast<int>(StepRow::Field::Kind::Null); }
    double real(int i) const { return sqlite3_value_double(value(i)); }
    qint64 integer(int i) const { return sqlite3_value_int64(value(i)); }

private:
    sqlite3_value *value(int i) const
    {
        Q_ASSERT(i >= 0 && i < m_count);
        return m_values[i];
    }

    sqlite3_value **m_values;
    int m_count;
};

// The one connection of a run: a SQLCipher file keyed with the database password.
// Opening never creates a file; a probe read right after the key shows a wrong key or a
// damaged file at once. Values are always bound, never pasted into SQL text:
// bool binds as Jet's -1/0, QDate as yyyy-mm-dd, QDateTime as yyyy-mm-dd HH:MM:SS.
class Database {
public:
    enum class Mode { Shared, Exclusive };

    // Throws DaoError: 3024 missing file, 3049 not readable with the key or damaged,
    // 3356 held exclusively by another program (or, for Exclusive, open by another one).
    static std::unique_ptr<Database> open(const QString &path, const QString &key,
                                          Mode mode = Mode::Shared);
    // Makes a new empty keyed file; fails when the file exists. `vfs` names the engine's file
    // layer the connection goes through, the system's when null.
    static std::unique_ptr<Database> create(const QString &path, const QString &key, const char *vfs = nullptr);

    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    QString path() const { return m_path; }
    Mode mode() const { return m_mode; }
    sqlite3 *handle() const { return m_db; }

    void exec(const QString &sql, const QVariantList &params = {});
    // Runs several statements without parameters (schema scripts).
    void execScript(const QString &sql);
    Result select(const QString &sql, const QVariantList &params = {});
    // Steps through the rows of a SELECT without keeping them, for results too large to
    // hold as a Result: columns gets the column names, then row each row in turn.
    void each(const QString &sql, const QVariantList &params,
              const std::function<void(const QStringList &columns)> &columns,
              const std::function<void(const StepRow &row)> &row);
    // The aggregate through which eachRow hands the rows over.
    static constexpr const char *EachRowFunction = "each_row";
    // Hands every row to `row` from inside the engine's own stepping: `sql` selects the one
    // aggregate each_row(...) of the rows' fields ("SELECT each_row(a, b) FROM t WHERE ..."),
    // so a pass over millions of rows is spared the return of every row that each() makes.
    // An exception from `row` ends the statement and is thrown on from here.
    void eachRow(const QString &sql, const QVariantList &params, const std::function<void(const RowFields &row)> &row);
    // First field of the first row; null when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    qint64 lastInsertId() const;
    int changes() const;

    // Immediate keeps other writers out; Exclusive keeps readers out too, so a commit never
    // waits for a reader elsewhere.
    enum class Lock { Immediate, Exclusive };
    // Refused while a ReadTransaction lives.
    void begin(Lock lock = Lock::Immediate);
    void commit();
    void rollback();
    bool inTransaction() const;
    // True while a ReadTransaction holds the store's moment.
    bool inReadTransaction() const { return m_readDepth > 0; }

    // How long a statement, or all the statements of one transaction together, wait at most
    // on a file that another workstation reads, copies or writes: past the largest query on a
    // slow workstation (15 s on the large store) and a backup over a slow share (40 s for
    // 448 MB at 100 Mbit/s), with room for the store to grow. Past it the statement fails
    // with ErrLocked and its transaction writes nothing.
    static constexpr int WaitBoundMs = 120000;
    // How long a statement or a transaction waits here, in ms (WaitBoundMs unless shortened).
    int busyTimeout() const { return m_busyTimeout; }
    void setBusyTimeout(int ms);
    // Called with true when a statement has waited a moment on another workstation, and
    // with false when the statement goes on or gives up. It runs inside the engine's call on
    // this connection: it must not use the connection, nor run the event loop (which could).
    using WaitHook = std::function<void(bool waiting)>;
    void setWaitHook(WaitHook hook) { m_waitHook = std::move(hook); }
    const WaitHook &waitHook() const { return m_waitHook; }

    bool hasTable(const QString &name);
    bool hasView(const QString &name);
    // Column names of a table or view in their order.
    QStringList columns(const QString &table);

    // Throws the DaoError that the connection's last result code stands for.
    [[noreturn]] void fail(int rc) const;
    [[noreturn]] void failStep(int rc) const;

private:
    friend class ReadTransaction;
    Database() = default;
    static std::unique_ptr<Database> openFile(const QString &path, const QString &key, Mode mode,
                                              bool create, const char *vfs = nullptr);
    sqlite3_stmt *prepare(const QString &sql, const QVariantList &params);
    // Every call that can meet a lock held elsewhere goes through these, so a wait shown
    // ends as soon as the engine comes back.
    int step(sqlite3_stmt *stmt);
    static int onBusy(void *self, int count);
    void endWait();
    struct EachRowCall;
    static void eachRowStep(sqlite3_context *context, int count, sqlite3_value **values);

    sqlite3 *m_db = nullptr;
    EachRowCall *m_eachRow = nullptr;
    QString m_path;
    Mode m_mode = Mode::Shared;
    int m_busyTimeout = 0;
    int m_readDepth = 0;
    WaitHook m_waitHook;
    bool m_waiting = false;
    bool m_waitShown = false;
    std::chrono::steady_clock::time_point m_waitStart;
    std::chrono::steady_clock::duration m_waitedInTransaction{}; // by the open transaction's statements before
    PresenceLock m_lock;
};

// Rolls back unless committed: every save or reversal of a document line is one of these.
// It takes the write lock as it begins, so a writer never holds a read lock that it must
// later raise while another writer waits for it to go (the engine would refuse one of
// them at once, without waiting); a lone INSERT, UPDATE or DELETE takes it as it starts too.
class Transaction {
public:
    explicit Transaction(Database &db, Database::Lock lock = Database::Lock::Immediate);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();
    void rollback();

private:
    Database &m_db;
    bool m_open = true;
};

// Work that can be left for later: while it lives, a statement on a file in use elsewhere
// fails at once with ErrLocked instead of waiting (and shows no wait); the connection's
// wait comes back after.
class NoWaiting {
public:
    explicit NoWaiting(Database &db) : m_db(db), m_was(db.busyTimeout()) { db.setBusyTimeout(0); }
    ~NoWaiting() { m_db.setBusyTimeout(m_was); }
    NoWaiting(const NoWaiting &) = delete;
    NoWaiting &operator=(const NoWaiting &) = delete;

private:
    Database &m_db;
    int m_was;
};

// The engine's message for a result code, mapped to the Jet number the windows test.
int jetNumberOf(int sqliteCode, const QString &message);

} // namespace dao
