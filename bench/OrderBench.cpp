#include "BenchSupport.h"

#include "dao/Database.h"
#include "receipts/FrmProductPO.h"
#include "receipts/FrmProductPOAdd.h"
#include "receipts/OrderProposal.h"
#include "shell/ModBase.h"
#include "widgets/FlexGrid.h"

#include <sqlcipher/sqlite3.h>

// The reagent list both windows start from, without any history.
static const QString kReagentFields = QStringLiteral(
    "SELECT shijijibenxinxi.试剂ID, shijijibenxinxi.品名, shijijibenxinxi.规格, changshang.厂商, shijijibenxinxi.单位");
static const QString kReagents =
    kReagentFields + QStringLiteral(" FROM changshang INNER JOIN shijijibenxinxi ON changshang.厂商ID = shijijibenxinxi.厂商ID");
static const QString kSearch = QStringLiteral("shijijibenxinxi.拼音码 LIKE ? ESCAPE '\\' AND shijijibenxinxi.停用 = 0");

// The purchase proposal of every active reagent into the order grid.
static void Proposal_program(benchmark::State &state)
{
    bench::ProgramFolder folder;
    FrmProductPO window;
    ModBase::PickGYSID = -1;
    bench::timed(state, [&] { window.MakeIndent(); });
    state.counters["lines"] = window.GridIndent->Rows() - 1;
}
BENCHMARK(Proposal_program)->Name("proposal/program")->Unit(benchmark::kMillisecond);

// Every statement that one proposal runs, as it binds them: the seeks of the prices and
// suppliers depend on what the passes found.
static QStringList proposalStatements()
{
    FrmProductPO window;
    ModBase::PickGYSID = -1;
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

// Those statements run plainly: the reagent list kept as a result, sorted by the engine; the
// pass over the register that the program takes inside the engine returned row by row; the
// rows of the others only stepped through.
static void Proposal_bare(benchmark::State &state)
{
    bench::ProgramFolder folder;
    const QStringList statements = proposalStatements();
    dao::Database &db = *ModBase::DB();
    const QDate today = ModBase::SysDate;
    const QString list = kReagents + QStringLiteral(" WHERE shijijibenxinxi.停用 = 0 ORDER BY shijijibenxinxi.组别 COLLATE ZH,"
                                                    " shijijibenxinxi.品名 COLLATE ZH, changshang.厂商 COLLATE ZH");
    bench::timed(state, [&] {
        qint64 rows = 0;
        const auto count = [&rows](const dao::StepRow &) { ++rows; };
        for (const QString &sql : statements) {
            if (sql.startsWith(kReagentFields))
                benchmark::DoNotOptimize(db.select(list));
            else if (sql.contains(QLatin1StringView(dao::Database::EachRowFunction)))
                db.each(receipts::RecentLinesSql,
                        {today.addDays(-receipts::HistoryDays), today.addDays(-receipts::SupplierDays)},
                        [](const QStringList &) {}, count);
            else
                db.each(sql, {}, [](const QStringList &) {}, count);
        }
        benchmark::DoNotOptimize(rows);
    });
    state.counters["statements"] = static_cast<double>(statements.size());
}
BENCHMARK(Proposal_bare)->Name("proposal/bare")->Unit(benchmark::kMillisecond);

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
