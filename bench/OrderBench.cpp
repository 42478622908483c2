#include "BenchSupport.h"

#include "dao/Database.h"
#include "receipts/FrmProductPO.h"
#include "receipts/FrmProductPOAdd.h"
#include "shell/ModBase.h"
#include "widgets/FlexGrid.h"

#include <sqlcipher/sqlite3.h>

#include <QElapsedTimer>

#include <algorithm>
#include <stdexcept>
#include <vector>

// The reagent list both windows start from, without any history.
static const QString kReagentFields = QStringLiteral(
    "SELECT shijijibenxinxi.试剂ID, shijijibenxinxi.品名, shijijibenxinxi.规格, changshang.厂商, shijijibenxinxi.单位");
static const QString kReagents =
    kReagentFields + QStringLiteral(" FROM changshang INNER JOIN shijijibenxinxi ON changshang.厂商ID = shijijibenxinxi.厂商ID");
static const QString kSearch = QStringLiteral("shijijibenxinxi.拼音码 LIKE ? ESCAPE '\\' AND shijijibenxinxi.停用 = 0");

// Every statement that one proposal runs, as it binds them (the seeks of the prices and
// suppliers depend on what the passes found), recorded from a run of it.
static QStringList proposalStatements(FrmProductPO &window)
{
    QStringList statements;
    sqlite3 *db = ModBase::DB()->handle();
    sqlite3_trace_v2(
        db, SQLITE_TRACE_STMT,
        [](unsigned, void *context, void *stmt, void *) {
            char *sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(stmt));
            static_cast<QStringList *>(context)->append(QString::fromUtf8(sql));
            sqlite3_free(sql);
            return 0;
        },
        &statements);
    window.MakeIndent();
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    return statements;
}

// A recorded statement as a plain SELECT would ask for its rows: the pass the program hands
// to each_row() inside the engine selects those fields, and the reagent list is ordered by
// the engine, by group, name and manufacturer.
static QString plainStatement(QString sql)
{
    const QString eachRow = QLatin1StringView(dao::Database::EachRowFunction) + u'(';
    if (const qsizetype from = sql.indexOf(eachRow); from >= 0) {
        qsizetype close = from + eachRow.size();
        for (int depth = 1; depth > 0; ++close)
            depth += sql[close] == u'(' ? 1 : (sql[close] == u')' ? -1 : 0);
        sql.remove(close - 1, 1);
        sql.remove(from, eachRow.size());
        return sql;
    }
    if (sql.startsWith(kReagentFields)) {
        sql.replace(QStringLiteral(", shijijibenxinxi.组别 FROM"), QStringLiteral(" FROM"));
        return sql + QStringLiteral(" ORDER BY shijijibenxinxi.组别 COLLATE ZH, shijijibenxinxi.品名 COLLATE ZH,"
                                    " changshang.厂商 COLLATE ZH");
    }
    return sql;
}

// Steps a statement, reading each field of each row through the engine's column calls and
// keeping nothing; what was read goes into sink.
static void replay(sqlite3 *db, const QByteArray &sql, quint64 &sink)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    const int columns = sqlite3_column_count(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER: sink += static_cast<quint64>(sqlite3_column_int64(stmt, c)); break;
            case SQLITE_FLOAT: sink += static_cast<quint64>(sqlite3_column_double(stmt, c)); break;
            case SQLITE_TEXT:
                sink += reinterpret_cast<quintptr>(sqlite3_column_text(stmt, c));
                sink += static_cast<quint64>(sqlite3_column_bytes(stmt, c));
                break;
            case SQLITE_BLOB:
                sink += reinterpret_cast<quintptr>(sqlite3_column_blob(stmt, c));
                sink += static_cast<quint64>(sqlite3_column_bytes(stmt, c));
                break;
            default: ++sink;
            }
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
}

static double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : (v[(v.size() - 1) / 2] + v[v.size() / 2]) / 2;
}

// The purchase proposal of every active reagent into the order grid, and every statement it
// runs replayed plainly on a connection of its own, alternately in each round, so that both
// meet the same load of a shared machine. Counters: the medians of the rounds (ms).
static void Proposal(benchmark::State &state)
{
    bench::ProgramFolder folder;
    FrmProductPO window;
    ModBase::PickGYSID = -1;
    QList<QByteArray> statements;
    for (const QString &sql : proposalStatements(window))
        statements.append(plainStatement(sql).toUtf8());
    const auto plain = dao::Database::open(folder.databaseFile(), ModBase::DBPassword);
    quint64 sink = 0;
    const auto bare = [&] {
        for (const QByteArray &sql : statements)
            replay(plain->handle(), sql, sink);
    };
    bare();
    std::vector<double> program;
    std::vector<double> replayed;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        window.MakeIndent();
        program.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        clock.start();
        bare();
        replayed.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    benchmark::DoNotOptimize(sink);
    state.counters["program_ms"] = medianOf(program);
    state.counters["bare_ms"] = medianOf(replayed);
    state.counters["lines"] = window.GridIndent->Rows() - 1;
    state.counters["statements"] = static_cast<double>(statements.size());
}
BENCHMARK(Proposal)->Name("proposal/alternately")->Iterations(9)->Unit(benchmark::kMillisecond);

// Searches of the add-lines dialog by a pinyin code, completed to order lines: a short code
// that finds many reagents and a longer one that finds a few.
static void OrderSearch_program(benchmark::State &state, const char *code)
{
    bench::ProgramFolder folder;
    FlexGrid order;
    FrmProductPOAdd dialog(&order);
    for (auto _ : state)
        dialog.AddMore(kSearch, {QString::fromLatin1(code)});
    state.counters["lines"] = dialog.GridTip->Rows() - 1;
}
BENCHMARK_CAPTURE(OrderSearch_program, many, "%XQ%")->Name("ordersearch_many/program")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OrderSearch_program, few, "%XQD%")->Name("ordersearch_few/program")->Unit(benchmark::kMillisecond);

static void OrderSearch_bare(benchmark::State &state, const char *code)
{
    bench::ProgramFolder folder;
    for (auto _ : state)
        benchmark::DoNotOptimize(ModBase::DB()->select(
            kReagents + QStringLiteral(" WHERE ") + kSearch + QStringLiteral(" ORDER BY shijijibenxinxi.品名 COLLATE ZH"),
            {QString::fromLatin1(code)}));
}
BENCHMARK_CAPTURE(OrderSearch_bare, many, "%XQ%")->Name("ordersearch_many/bare")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OrderSearch_bare, few, "%XQD%")->Name("ordersearch_few/bare")->Unit(benchmark::kMillisecond);
