/*
 * Wraps one SQLCipher connection for the data layer. openFile checks the file, takes the presence
 * lock, opens and keys the connection, probes it with a read, then sets the cache and temporary
 * store and registers the collation and functions. Each statement goes through prepare, which
 * binds the parameters, and step, which ends any wait that onBusy began; exec, select, each,
 * eachRow and scalar differ only in what they do with the rows. Engine result codes become
 * DaoError through jetNumberOf. onBusy and endWait share the wait state, so one transaction's
 * waits add up against a single bound.
 */
#include "Database.h"

#include "Collation.h"
#include "EngineMemory.h"
#include "UnitSum.h"

#include <sqlcipher/sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QTime>

#include <array>
#include <thread>
#include <exception>
#include <utility>

namespace dao {
namespace {

// A wait shorter than this is not shown: a colleague's save takes a few milliseconds.
constexpr auto kShowWaitAfter = std::chrono::milliseconds(300);
// The engine's own steps between tries, then every 50 ms: a save gets in soon after the
// reading it waits for ends, and a share sees a few lock requests a second.
constexpr std::array<int, 10> kRetryMs = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50};
// The page cache of the connection, in KiB: room for the reagent register, the lots and
// the date range of a year of movements on a store of fifty thousand reagents and two
// million lines (the engine's default of 2 MiB rereads and decrypts them every query).
// It fills only as pages are read, so a small store never costs it.
constexpr int kPageCacheKiB = 64 * 1024;

QString errorText(sqlite3 *db)
{
    // A null connection gives an empty message instead of calling the engine.
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
}

void bindValue(sqlite3_stmt *stmt, int index, const QVariant &v)
{
    // Checked before the type switch, so a null QVariant of any type binds SQL NULL rather than
    // that type's default value.
    if (v.isNull() || !v.isValid()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        // True binds as -1, Jet's value; columnValue reads it back as the qlonglong -1, not as a
        // bool.
        sqlite3_bind_int64(stmt, index, v.toBool() ? -1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        sqlite3_bind_int64(stmt, index, v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(stmt, index, v.toDouble());
        break;
    case QMetaType::QDate: {
        // Zero-padded year-month-day text compares as a string in the same order as the dates it
        // holds.
        const QByteArray t = v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        // SQLITE_TRANSIENT makes the engine copy the bytes, which is needed because t is destroyed
        // when the case ends.
        sqlite3_bind_text(stmt, index, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QDateTime: {
        const QByteArray t = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        sqlite3_bind_text(stmt, index, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QTime: {
        const QByteArray t = v.toTime().toString(QStringLiteral("HH:mm:ss")).toUtf8();
        sqlite3_bind_text(stmt, index, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(stmt, index, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        break;
    }
    // Any other type, QString included, binds as the UTF-8 text of toString().
    default: {
        const QByteArray t = v.toString().toUtf8();
        sqlite3_bind_text(stmt, index, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

QVariant columnValue(sqlite3_stmt *stmt, int i)
{
    // Values come back in the type the engine stored: a bound QDate or QDateTime therefore returns
    // as a QString, and NULL returns as an invalid QVariant.
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER: return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)),
                                          sqlite3_column_bytes(stmt, i)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, i)),
                                   sqlite3_column_bytes(stmt, i)));
    default: return QVariant();
    }
}

// Finalizes the statement on every way out of a method, a throw from failStep or from a callback
// included.
struct StmtGuard {
    sqlite3_stmt *stmt;
    ~StmtGuard() { sqlite3_finalize(stmt); }
};

} // namespace

int StepRow::size() const
{
    // Known from the prepared statement, before the first step.
    return sqlite3_column_count(m_stmt);
}

bool StepRow::isNull(int i) const
{
    return sqlite3_column_type(m_stmt, i) == SQLITE_NULL;
}

double StepRow::real(int i) const
{
    return sqlite3_column_double(m_stmt, i);
}

qint64 StepRow::integer(int i) const
{
    return sqlite3_column_int64(m_stmt, i);
}

QByteArrayView StepRow::utf8(int i) const
{
    // Read through the field, so an integer comes out as its digits and NULL as an empty view.
    return field(i).utf8();
}

QVariant StepRow::value(int i) const
{
    return columnValue(m_stmt, i);
}

StepRow::Field StepRow::field(int i) const
{
    // The statement's connection serves one thread, so the unguarded value is safe to read.
    return Field(sqlite3_column_value(m_stmt, i));
}

StepRow::Field::Kind StepRow::Field::kind() const
{
    // Keeps the cast below one-to-one with the engine's type codes.
    static_assert(int(Kind::Integer) == SQLITE_INTEGER && int(Kind::Real) == SQLITE_FLOAT
                  && int(Kind::Text) == SQLITE_TEXT && int(Kind::Blob) == SQLITE_BLOB && int(Kind::Null) == SQLITE_NULL);
    return static_cast<Kind>(sqlite3_value_type(m_value));
}

qint64 StepRow::Field::integer() const
{
    return sqlite3_value_int64(m_value);
}

double StepRow::Field::real() const
{
    return sqlite3_value_double(m_value);
}

QByteArrayView StepRow::Field::utf8() const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(m_value));
    // The engine returns a null pointer for a NULL value, which gives an empty view; the text
    // stays valid only while the row does.
    return text ? QByteArrayView(text, sqlite3_value_bytes(m_value)) : QByteArrayView();
}

int jetNumberOf(int sqliteCode, const QString &message)
{
    // The low byte is the primary code: the extended codes turned on at open, e.g. 2067 for a
    // unique violation, become 19, SQLITE_CONSTRAINT.
    switch (sqliteCode & 0xFF) {
    case SQLITE_ERROR:
        // sum() of whole ten-thousandths past the engine's integers.
        return message == QLatin1String("integer overflow") ? ErrOverflow : ErrGeneric;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return ErrDamaged;
    case SQLITE_CANTOPEN: return ErrFileNotFound;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return ErrLocked;
    case SQLITE_CONSTRAINT:
        // Matched on the message text, in this order: "UNIQUE constraint failed: …" gives 3022, a
        // CHECK named nonempty_… 3315, one named len_… 3163, any other CHECK 3317.
        if (message.contains(QStringLiteral("UNIQUE")) || message.contains(QStringLiteral("PRIMARY KEY")))
            return ErrDuplicate;
        if (message.contains(QStringLiteral("NOT NULL")))
            return ErrRequired;
        // CHECK constraints are named after the rule they hold.
        if (message.contains(QStringLiteral("nonempty_")))
            return ErrZeroLength;
        if (message.contains(QStringLiteral("len_")))
            return ErrFieldTooSmall;
        return ErrValidation;
    default: return ErrGeneric;
    }
}

std::unique_ptr<Database> Database::open(const QString &path, const QString &key, Mode mode)
{
    return openFile(path, key, mode, false);
}

std::unique_ptr<Database> Database::create(const QString &path, const QString &key, const char *vfs)
{
    // An existing path is refused before any lock is taken or key applied.
    if (QFileInfo::exists(path))
        throw DaoError(ErrGeneric, QStringLiteral("file exists: ") + path);
    return openFile(path, key, Mode::Shared, true, vfs);
}

std::unique_ptr<Database> Database::openFile(const QString &path, const QString &key, Mode mode,
                                             bool create, const char *vfs)
{
    // isFile also rejects a directory; a missing file fails before the presence lock is taken.
    if (!create && !QFileInfo(path).isFile())
        throw DaoError(ErrFileNotFound, QStringLiteral("file not found: ") + path, SQLITE_CANTOPEN);

    std::unique_ptr<Database> db(new Database);
    db->m_path = path;
    db->m_mode = mode;
    // The presence lock is held before the engine touches the file; if a later step throws, the
    // unique_ptr destroys db and releases it.
    if (!db->m_lock.acquire(path, mode == Mode::Shared ? PresenceLock::Mode::Shared
                                                       : PresenceLock::Mode::Exclusive))
        throw DaoError(ErrHeldExclusively, QStringLiteral("database is in use: ") + path, SQLITE_BUSY);

    // A connection serves the one thread that opened it, so the engine's per-call locking
    // only costs time (a lock on every column read of a large result).
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    // Runs before the first open, when the engine may still accept a different allocator.
    setUpEngineMemory();
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db->m_db, flags, vfs);
    // Registered even when opening failed, since the engine usually hands back a handle then too;
    // the destructor removes and closes it.
    addConnection(db->m_db);
    if (rc != SQLITE_OK)
        db->fail(rc);
    const QByteArray k = key.toUtf8();
    // A wrong key is not reported here but at the first read of a page.
    rc = sqlite3_key(db->m_db, k.constData(), static_cast<int>(k.size()));
    if (rc != SQLITE_OK)
        db->fail(rc);
    // The busy handler replaces the engine's own timeout, so m_busyTimeout, read by onBusy, is the
    // only bound.
    sqlite3_busy_handler(db->m_db, &Database::onBusy, db.get());
    db->setBusyTimeout(WaitBoundMs);
    sqlite3_extended_result_codes(db->m_db, 1);
    // The probe read: a wrong key or a damaged file shows here, not at the first query.
    try {
        db->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const DaoError &e) {
        // Any probe failure is reported as 3049 with the absolute path, which the error box shows.
        throw DaoError(ErrDamaged, e.engineMessage(), e.engineCode(), QFileInfo(path).absoluteFilePath());
    }
    if (create)
        db->exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    // A negative cache_size is in KiB: -65536 asks for 64 MiB.
    db->exec(QStringLiteral("PRAGMA cache_size=-%1").arg(kPageCacheKiB));
    // The temporary tables and indexes of a statement (groupings, subqueries) stay in
    // memory rather than in files beside the program.
    db->exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
    registerChineseCollation(db->m_db);
    registerUnitSum(db->m_db);
    // Any number of arguments (-1); the user data is this Database, through which eachRowStep
    // finds the current call. The final step only yields NULL.
    rc = sqlite3_create_function_v2(db->m_db, EachRowFunction, -1, SQLITE_UTF8, db.get(), nullptr, eachRowStep,
                                    [](sqlite3_context *context) { sqlite3_result_null(context); }, nullptr);
    if (rc != SQLITE_OK)
        db->fail(rc);
    return db;
}

Database::~Database()
{
    // Removed before closing so giveMemoryBack can no longer reach the handle; a null handle
    // removes nothing.
    removeConnection(m_db);
    if (m_db)
        sqlite3_close_v2(m_db);
}

void Database::fail(int rc) const
{
    const QString message = errorText(m_db);
    throw DaoError(jetNumberOf(rc, message), message, rc);
}

void Database::failStep(int rc) const
{
    // SQLCipher reports a page that fails its check as a plain SQLITE_ERROR while stepping.
    if (rc == SQLITE_ERROR && jetNumberOf(rc, errorText(m_db)) != ErrOverflow)
        throw DaoError(ErrDamaged, errorText(m_db), rc);
    fail(rc);
}

sqlite3_stmt *Database::prepare(const QString &sql, const QVariantList &params)
{
    sqlite3_stmt *stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    // Reading the schema first can wait like any statement.
    const int rc = sqlite3_prepare_v2(m_db, text.constData(), static_cast<int>(text.size()), &stmt, nullptr);
    // Preparing reads the schema and can wait on a lock, so its wait is ended here.
    endWait();
    if (rc != SQLITE_OK)
        fail(rc);
    // No guard holds the statement yet, so it is finalized here: "x=?" with two parameters fails.
    if (sqlite3_bind_parameter_count(stmt) != params.size()) {
        sqlite3_finalize(stmt);
        throw DaoError(ErrGeneric, QStringLiteral("parameter count mismatch: ") + sql);
    }
    for (int i = 0; i < params.size(); ++i)
        bindValue(stmt, i + 1, params.at(i));
    return stmt;
}

void Database::exec(const QString &sql, const QVariantList &params)
{
    StmtGuard g{prepare(sql, params)};
    int rc;
    // Any rows are stepped through and dropped.
    while ((rc = step(g.stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        failStep(rc);
}

void Database::execScript(const QString &sql)
{
    char *err = nullptr;
    // Runs the statements in turn and stops at the first error; the earlier ones stay done unless
    // a transaction is open.
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    endWait();
    if (rc != SQLITE_OK) {
        // err is allocated by the engine and must be freed with sqlite3_free; a null err is
        // allowed.
        const QString message = err ? QString::fromUtf8(err) : errorText(m_db);
        sqlite3_free(err);
        throw DaoError(jetNumberOf(rc, message), message, rc);
    }
}

Result Database::select(const QString &sql, const QVariantList &params)
{
    StmtGuard g{prepare(sql, params)};
    Result result;
    const int n = sqlite3_column_count(g.stmt);
    for (int i = 0; i < n; ++i)
        result.columns.append(QString::fromUtf8(sqlite3_column_name(g.stmt, i)));
    // One shared list of names for every Row instead of a copy per row.
    auto names = std::make_shared<const QStringList>(result.columns);
    int rc;
    while ((rc = step(g.stmt)) == SQLITE_ROW) {
        QVariantList values;
        values.reserve(n);
        for (int i = 0; i < n; ++i)
            values.append(columnValue(g.stmt, i));
        result.rows.emplace_back(names, std::move(values));
    }
    if (rc != SQLITE_DONE)
        failStep(rc);
    return result;
}

void Database::each(const QString &sql, const QVariantList &params,
                    const std::function<void(const QStringList &columns)> &columns,
                    const std::function<void(const StepRow &row)> &row)
{
    StmtGuard g{prepare(sql, params)};
    QStringList names;
    const int n = sqlite3_column_count(g.stmt);
    for (int i = 0; i < n; ++i)
        names.append(QString::fromUtf8(sqlite3_column_name(g.stmt, i)));
    columns(names);
    // One StepRow serves every row: it reads whatever row the statement is on, so a callback must
    // not keep it.
    const StepRow current(g.stmt);
    int rc;
    while ((rc = step(g.stmt)) == SQLITE_ROW)
        row(current);
    if (rc != SQLITE_DONE)
        failStep(rc);
}

struct Database::EachRowCall {
    const std::function<void(const RowFields &row)> &row;
    std::exception_ptr failure;
};

void Database::eachRowStep(sqlite3_context *context, int count, sqlite3_value **values)
{
    EachRowCall *call = static_cast<Database *>(sqlite3_user_data(context))->m_eachRow;
    // No call is set when each_row() runs outside eachRow, e.g. through exec; the statement then
    // fails.
    if (!call) {
        sqlite3_result_error(context, "each_row() is read through Database::eachRow", -1);
        return;
    }
    // Nothing may pass through the engine's frames: the failure waits for eachRow.
    try {
        call->row(RowFields(values, count));
    } catch (...) {
        call->failure = std::current_exception();
        // The error makes the step fail; eachRow rethrows the stored exception before looking at
        // the code.
        sqlite3_result_error(context, "each_row() was stopped", -1);
    }
}

void Database::eachRow(const QString &sql, const QVariantList &params,
                       const std::function<void(const RowFields &row)> &row)
{
    StmtGuard g{prepare(sql, params)};
    EachRowCall call{row, {}};
    // Saves an enclosing eachRow's call, so one started from inside a callback restores it when
    // done.
    EachRowCall *const outer = std::exchange(m_eachRow, &call);
    int rc;
    // The rows are handled inside stepping; the aggregate's single result row is dropped.
    while ((rc = step(g.stmt)) == SQLITE_ROW) {
    }
    m_eachRow = outer;
    if (call.failure)
        std::rethrow_exception(call.failure);
    if (rc != SQLITE_DONE)
        failStep(rc);
}

QVariant Database::scalar(const QString &sql, const QVariantList &params)
{
    StmtGuard g{prepare(sql, params)};
    const int rc = step(g.stmt);
    if (rc == SQLITE_ROW)
        return sqlite3_column_count(g.stmt) > 0 ? columnValue(g.stmt, 0) : QVariant();
    if (rc != SQLITE_DONE)
        failStep(rc);
    return QVariant();
}

qint64 Database::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int Database::changes() const
{
    return sqlite3_changes(m_db);
}

void Database::begin(Lock lock)
{
    if (inReadTransaction())
        throw DaoError(ErrGeneric, QStringLiteral("a write transaction cannot start inside a read transaction"));
    // Both forms take the write lock at once, so any wait for it happens here under onBusy.
    exec(lock == Lock::Exclusive ? QStringLiteral("BEGIN EXCLUSIVE") : QStringLiteral("BEGIN IMMEDIATE"));
}

void Database::commit()
{
    exec(QStringLiteral("COMMIT"));
}

void Database::rollback()
{
    // Does nothing when no transaction is open, e.g. after the engine has already rolled one back.
    if (inTransaction())
        exec(QStringLiteral("ROLLBACK"));
}

bool Database::inTransaction() const
{
    // Autocommit off means a transaction is open.
    return sqlite3_get_autocommit(m_db) == 0;
}

void Database::setBusyTimeout(int ms)
{
    // onBusy reads the bound on each call, so a change applies from the next retry; zero makes the
    // first call give up.
    m_busyTimeout = ms;
}

int Database::step(sqlite3_stmt *stmt)
{
    const int rc = sqlite3_step(stmt);
    endWait();
    return rc;
}

int Database::onBusy(void *self, int count)
{
    auto *db = static_cast<Database *>(self);
    const auto now = std::chrono::steady_clock::now();
    // The first call of a wait marks its start; endWait clears the flag.
    if (!db->m_waiting) {
        db->m_waiting = true;
        db->m_waitStart = now;
    }
    // Earlier statements of the open transaction count: with the 120 s bound, a transaction whose
    // insert waited 100 s leaves its commit 20 s.
    const auto waited = now - db->m_waitStart + db->m_waitedInTransaction;
    const auto bound = std::chrono::milliseconds(db->m_busyTimeout);
    if (waited >= bound)
        return 0;
    // Shown once per wait, after 300 ms that include the transaction's earlier waits.
    if (!db->m_waitShown && waited >= kShowWaitAfter && db->m_waitHook) {
        db->m_waitShown = true;
        db->m_waitHook(true);
    }
    // The engine's count picks the pause: call 0 sleeps 1 ms, call 3 10 ms, call 9 onward 50 ms;
    // the pause is cut to what is left of the bound, e.g. 30 ms instead of 50.
    const size_t tries = std::min<size_t>(static_cast<size_t>(count), kRetryMs.size() - 1);
    const auto next = std::chrono::milliseconds(kRetryMs[tries]);
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(next, bound - waited));
    return 1;
}

void Database::endWait()
{
    // The bound is one save's whole wait: what its earlier statements waited counts
    // against what its commit may still wait.
    const bool inSave = inTransaction();
    // Inside a transaction this statement's wait is added to the total; once autocommit is back,
    // after COMMIT or ROLLBACK, the total starts again from zero.
    if (m_waiting && inSave)
        m_waitedInTransaction += std::chrono::steady_clock::now() - m_waitStart;
    else if (!inSave)
        m_waitedInTransaction = {};
    m_waiting = false;
    // The shown wait ends whether the statement went on or gave up.
    if (m_waitShown) {
        m_waitShown = false;
        if (m_waitHook)
            m_waitHook(false);
    }
}

bool Database::hasTable(const QString &name)
{
    // NOCASE matches the name ignoring ASCII case, as the engine does for its identifiers.
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"),
                  {name}).toInt() > 0;
}

bool Database::hasView(const QString &name)
{
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='view' AND name=? COLLATE NOCASE"),
                  {name}).toInt() > 0;
}

QStringList Database::columns(const QString &table)
{
    // PRAGMA takes no bound parameters; the name is quoted as an identifier.
    QString quoted = table;
    // Doubling quotes keeps the name one identifier: a"b becomes "a""b".
    quoted.replace(u'"', QStringLiteral("\"\""));
    const Result r = select(QStringLiteral("PRAGMA table_info(\"") + quoted + QStringLiteral("\")"));
    QStringList names;
    for (const Row &row : r.rows)
        names.append(row.text(1));
    return names;
}

Transaction::Transaction(Database &db, Database::Lock lock) : m_db(db)
{
    m_db.begin(lock);
}

Transaction::~Transaction()
{
    if (m_open) {
        try {
            // A failed rollback is swallowed so the destructor does not throw during unwinding.
            m_db.rollback();
        } catch (const DaoError &) {
            // A failed rollback leaves SQLite to roll back when the connection closes.
        }
    }
}

void Transaction::commit()
{
    m_db.commit();
    // Cleared only after a successful commit, so after a failed commit the destructor rolls back.
    m_open = false;
}

void Transaction::rollback()
{
    // Cleared first, so a rollback that throws is not tried again by the destructor.
    m_open = false;
    m_db.rollback();
}

} // namespace dao
