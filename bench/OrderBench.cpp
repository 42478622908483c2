#include "BenchSupport.h"

#include "dao/Database.h"
#include "receipts/FrmProductPO.h"
#include "receipts/FrmProductPOAdd.h"
#include "receipts/OrderProposal.h"
#include "shell/ModBase.h"
#include "widgets/FlexGrid.h"

// The reagent list both windows start from, without any history.
static const QString kReagents = QStringLiteral(
    "SELECT shijijibenxinxi.试剂ID, shijijibenxinxi.品名, shijijibenxinxi.规格, changshang.厂商, shijijibenxinxi.单位"
    " FROM changshang INNER JOIN shijijibenxinxi ON changshang.厂商ID = shijijibenxinxi.厂商ID");
static const QString kSearch = QStringLiteral("shijijibenxinxi.拼音码 LIKE ? ESCAPE '\\' AND shijijibenxinxi.停用 = 0");

// The purchase proposal of every active reagent into the order grid.
static void Proposal_program(benchmark::State &state)
{
    bench::ProgramFolder folder;
    FrmProductPO window;
    ModBase::PickGYSID = -1;
    for (auto _ : state)
        window.MakeIndent();
    state.counters["lines"] = window.GridIndent->Rows() - 1;
}
BENCHMARK(Proposal_program)->Name("proposal/program")->Unit(benchmark::kMillisecond);
// The same, set beside the passes its lines stand on.
BENCHMARK(Proposal_program)->Name("proposal_passes/program")->Unit(benchmark::kMillisecond);

static void Proposal_bare(benchmark::State &state)
{
    bench::ProgramFolder folder;
    for (auto _ : state)
        benchmark::DoNotOptimize(ModBase::DB()->select(
            kReagents + QStringLiteral(" WHERE shijijibenxinxi.停用 = 0 ORDER BY shijijibenxinxi.组别 COLLATE ZH,"
                                       " shijijibenxinxi.品名 COLLATE ZH, changshang.厂商 COLLATE ZH")));
}
BENCHMARK(Proposal_bare)->Name("proposal/bare")->Unit(benchmark::kMillisecond);

// The reagent list and the passes over the register and the lots that the proposal reads
// for every reagent (their rows only read); not its seeks for the reagents without issues.
static void ProposalPasses_bare(benchmark::State &state)
{
    bench::ProgramFolder folder;
    dao::Database &db = *ModBase::DB();
    const QDate today = ModBase::SysDate;
    for (auto _ : state) {
        benchmark::DoNotOptimize(db.select(
            kReagents + QStringLiteral(" WHERE shijijibenxinxi.停用 = 0 ORDER BY shijijibenxinxi.组别 COLLATE ZH,"
                                       " shijijibenxinxi.品名 COLLATE ZH, changshang.厂商 COLLATE ZH")));
        qint64 rows = 0;
        const auto count = [&rows](const dao::StepRow &) { ++rows; };
        db.each(receipts::RecentLinesSql,
                {today.addDays(-receipts::HistoryDays), today.addDays(-receipts::SupplierDays)},
                [](const QStringList &) {}, count);
        db.each(QStringLiteral("SELECT 试剂ID, 数量 FROM shijikucun WHERE 数量 IS NOT NULL"), {}, [](const QStringList &) {},
                count);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(ProposalPasses_bare)->Name("proposal_passes/bare")->Unit(benchmark::kMillisecond);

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
