/*
 * Times the ledger's reports two ways: clicking the buttons of the query window (the program
 * cases), and issuing on the open connection the statements those reports rest on (the bare
 * cases). Each case builds a ProgramFolder first, so the shared connection is open. The window
 * cases set the two date pickers and then click a button inside timed(), which runs once untimed
 * before the measured loop. Counters are read from the grid after the last run.
 */
#include "BenchSupport.h"

#include "dao/Database.h"
#include "queries/FrmQAll.h"
#include "queries/Stocktaking.h"
#include "shell/ModBase.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

// The ledger's reports through its window, next to the statements the reports stand on.
namespace {

const QDate kMonthStart(2026, 11, 1);
const QDate kMonthEnd(2026, 11, 30);
// A movement line's value as quantity times unit price, qualified with the register's table name.
const QString kAmount = QStringLiteral("shijibiandongdengji.数量*shijibiandongdengji.单价");

// Picker 0 holds the start of the period and picker 1 its end; the report buttons read their
// period from these.
void setPeriod(FrmQAll &window, const QDate &start, const QDate &end)
{
    window.DTPrq[0]->setDate(start);
    window.DTPrq[1]->setDate(end);
}

} // namespace

using bench::timed;

// The overview of one month: the opening sums read the ten years before it.
static void LedgerOverview_program(benchmark::State &state)
{
    // Declared before the window, so it is destroyed after it and the connection outlives the
    // window.
    bench::ProgramFolder folder;
    FrmQAll window;
    setPeriod(window, kMonthStart, kMonthEnd);
    timed(state, [&] { window.CmdQAll[0]->click(); });
    // Taken after the last run, so it reflects the grid that run left behind.
    state.counters["cells"] = window.GridShow->Rows() * window.GridShow->Cols();
}
BENCHMARK(LedgerOverview_program)->Name("ledger_overview/program")->Unit(benchmark::kMillisecond);

// The sums one by one: each flag before the month and in it, and the stock.
static void LedgerOverview_bare(benchmark::State &state)
{
    bench::ProgramFolder folder;
    // The connection ProgramFolder opened, used directly with no window.
    dao::Database &db = *ModBase::DB();
    timed(state, [&] {
        // Flags 1 to 3, two sums each (before the month and inside it), plus the stock sum: seven
        // statements per run.
        for (int flag = 1; flag <= 3; ++flag) {
            benchmark::DoNotOptimize(db.select(QStringLiteral("SELECT SUM(") + kAmount
                                                   + QStringLiteral(") FROM shijibiandongdengji WHERE 变动标志=? "
                                                                    "AND 登记日期<?"),
                                               {flag, kMonthStart}));
            benchmark::DoNotOptimize(db.select(QStringLiteral("SELECT SUM(") + kAmount
                                                   + QStringLiteral("), COUNT(*) FROM shijibiandongdengji WHERE "
                                                                    "变动标志=? AND 登记日期 BETWEEN ? AND ?"),
                                               {flag, kMonthStart, kMonthEnd}));
        }
        benchmark::DoNotOptimize(
            db.select(QStringLiteral("SELECT SUM(数量*单价), COUNT(*) FROM shijikucun")));
    });
}
BENCHMARK(LedgerOverview_bare)->Name("ledger_overview/bare")->Unit(benchmark::kMillisecond);

// The issues of one year by department and group, with the total row.
static void CrosstabYear_program(benchmark::State &state)
{
    bench::ProgramFolder folder;
    FrmQAll window;
    setPeriod(window, QDate(2025, 1, 1), QDate(2025, 12, 31));
    // Button 2 is the crosstab; its period here spans a whole year instead of the month.
    timed(state, [&] { window.CmdQAll[2]->click(); });
    state.counters["rows"] = window.GridShow->Rows() - 1;
}
BENCHMARK(CrosstabYear_program)->Name("crosstab_year/program")->Unit(benchmark::kMillisecond);

static void CrosstabYear_bare(benchmark::State &state)
{
    bench::ProgramFolder folder;
    dao::Database &db = *ModBase::DB();
    timed(state, [&] {
        // Only flag-2 movements in the year, grouped by department and group as in the window's
        // report.
        benchmark::DoNotOptimize(db.select(
            QStringLiteral("SELECT m.认领部门, k.组别, SUM(m.数量*m.单价) FROM shijijibenxinxi k INNER JOIN "
                           "shijibiandongdengji m ON k.试剂ID = m.试剂ID WHERE m.变动标志=2 AND m.登记日期 BETWEEN ? "
                           "AND ? GROUP BY m.认领部门, k.组别"),
            {QDate(2025, 1, 1), QDate(2025, 12, 31)}));
    });
}
BENCHMARK(CrosstabYear_bare)->Name("crosstab_year/bare")->Unit(benchmark::kMillisecond);

// The stocktaking list of every group for one month and for one year.
static void Stocktaking_program(benchmark::State &state, QDate start, QDate end)
{
    bench::ProgramFolder folder;
    FrmQAll window;
    setPeriod(window, start, end);
    timed(state, [&] {
        // Queued before the click. If the click shows a popup menu, the zero-delay timer fires
        // inside the menu's event loop, triggers its first entry and closes it, so the click
        // returns without anyone choosing. With no popup open the lambda does nothing.
        QTimer::singleShot(0, &window, [] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                menu->actions().first()->trigger();
                menu->close();
            }
        });
        window.CmdQAll[1]->click();
    });
    state.counters["rows"] = window.GridShow->Rows() - 1;
}
BENCHMARK_CAPTURE(Stocktaking_program, all, kMonthStart, kMonthEnd)
    ->Name("stocktaking_all/program")
    ->Unit(benchmark::kMillisecond);
// Each capture passes its period as the extra arguments, giving a one-month case and a one-year
// case of the same function.
BENCHMARK_CAPTURE(Stocktaking_program, year, QDate(2025, 1, 1), QDate(2025, 12, 31))
    ->Name("stocktaking_year/program")
    ->Unit(benchmark::kMillisecond);

// The reagent list in Chinese order and the passes over the register and the lots that the
// list is summed from (their rows only read).
static void Stocktaking_bare(benchmark::State &state, QDate start, QDate end)
{
    bench::ProgramFolder folder;
    dao::Database &db = *ModBase::DB();
    timed(state, [&] {
        benchmark::DoNotOptimize(db.select(
            QStringLiteral("SELECT k.试剂ID, k.品名, k.规格, c.厂商, k.组别, k.单位, k.停用 FROM changshang c INNER JOIN "
                           "shijijibenxinxi k ON c.厂商ID = k.厂商ID ORDER BY k.组别 COLLATE ZH, k.品名 COLLATE ZH")));
        // Shared by both passes below, so the total counts the stepped rows of the register and of
        // the stock together.
        qint64 rows = 0;
        const auto count = [&rows](const dao::StepRow &) { ++rows; };
        // The string-row callback ignores its rows; only count sees each stepped row.
        db.each(queries::StocktakingLinesSql, {start, end}, [](const QStringList &) {}, count);
        db.each(QStringLiteral("SELECT 试剂ID, 数量, 单价 FROM shijikucun ORDER BY rowid"), {}, [](const QStringList &) {},
                count);
        // Keeps the tally observed, so the passes are not treated as dead work.
        benchmark::DoNotOptimize(rows);
    });
}
BENCHMARK_CAPTURE(Stocktaking_bare, all, kMonthStart, kMonthEnd)
    ->Name("stocktaking_all/bare")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Stocktaking_bare, year, QDate(2025, 1, 1), QDate(2025, 12, 31))
    ->Name("stocktaking_year/bare")
    ->Unit(benchmark::kMillisecond);
