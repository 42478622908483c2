#include "BenchSupport.h"

#include "dao/Database.h"
#include "dao/LiveCopy.h"
#include "queries/FrmQOut.h"
#include "queries/MovementQueryKind.h"
#include "queries/MovementSearch.h"
#include "receipts/ReceiptLine.h"
#include "shell/ModBase.h"
#include "widgets/DateRangeSelector.h"
#include "widgets/FlexGrid.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Another workstation saving a receipt line every 50 ms on a connection of its own, from
// start() until stop(): how many it stored, how many were refused, and the longest save.
class SavingColleague {
public:
    void start()
    {
        auto db = dao::Database::open(ModBase::DBFile, ModBase::DBPassword);
        const qint32 reagent = db->scalar(QStringLiteral("SELECT min(试剂ID) FROM shijijibenxinxi")).toInt();
        const qint32 supplier = db->scalar(QStringLiteral("SELECT min(供应商ID) FROM gongyingshang")).toInt();
        m_thread = std::thread([this, db = std::move(db), reagent, supplier] {
            auto next = Clock::now();
            for (int i = 0; !m_stop; ++i) {
                const auto begun = Clock::now();
                try {
                    receipts::saveReceiptLine(*db, {.number = 20261210001, .invoice = QStringLiteral("F1"),
                                                    .date = ModBase::SysDate, .reagentId = reagent,
                                                    .batch = QStringLiteral("W%1").arg(i),
                                                    .expiry = QDate(2028, 1, 31), .quantity = 1, .price = 10,
                                                    .supplierId = supplier, .userId = 1,
                                                    .place = QStringLiteral("一号冰箱")});
                    ++m_saved;
                } catch (const dao::DaoError &) {
                    ++m_refused;
                }
                m_longest = std::max(m_longest, Clock::now() - begun);
                next = std::max(next + std::chrono::milliseconds(50), Clock::now());
                std::this_thread::sleep_until(next);
            }
        });
    }
    void stop()
    {
        m_stop = true;
        m_thread.join();
    }
    void report(benchmark::State &state) const
    {
        state.counters["saves"] = m_saved;
        state.counters["refused"] = m_refused;
        state.counters["longest_save_ms"] =
            static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(m_longest).count()) / 1000.0;
    }

private:
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    int m_saved = 0;
    int m_refused = 0;
    Clock::duration m_longest{};
};

// The statement of 出库查询's 不限 detail.
queries::Statement unlimitedIssues()
{
    const DateRangeSelector range(ModBase::SysDate, daterange::Unlimited);
    const queries::Search search = queries::periodSearch(queries::issueQuery(), range.title(), range.condition(),
                                                         QStringList(4, QString()));
    return queries::detailStatement(queries::issueQuery(), search, ModBase::OrderBy);
}

} // namespace

// 出库查询 不限 as the keeper searches it (statement, grid fill, widths, total) while a
// colleague saves a line every 50 ms: a save waits for the statement's reading only.
static void WorkstationsQuery_program(benchmark::State &state)
{
    bench::ProgramFolder folder(true);
    FrmQOut window;
    window.resize(1280, 800);
    window.show();
    QApplication::processEvents();
    window.DateRange->selectOption(daterange::Unlimited);
    window.OptKind[0]->setChecked(true);
    SavingColleague colleague;
    colleague.start();
    for (auto _ : state)
        window.CmdQ->click();
    colleague.stop();
    state.counters["rows"] = window.GridQ->Rows() - 1;
    colleague.report(state);
}
BENCHMARK(WorkstationsQuery_program)->Name("save_during_query_out_unlimited/program")
    ->Unit(benchmark::kMillisecond)->Iterations(1);

// The same statement stepped bare, every field read: the shortest a single reading holds
// the file.
static void WorkstationsQuery_bare(benchmark::State &state)
{
    bench::ProgramFolder folder(true);
    const queries::Statement s = unlimitedIssues();
    SavingColleague colleague;
    colleague.start();
    qint64 rows = 0;
    for (auto _ : state)
        ModBase::DB()->each(s.query.sql + s.tail, s.params, [](const QStringList &) {},
                            [&rows](const dao::StepRow &row) {
                                for (int c = 0; c < row.size(); ++c)
                                    benchmark::DoNotOptimize(row.utf8(c));
                                ++rows;
                            });
    colleague.stop();
    state.counters["rows"] = static_cast<double>(rows);
    colleague.report(state);
}
BENCHMARK(WorkstationsQuery_bare)->Name("save_during_query_out_unlimited/bare")
    ->Unit(benchmark::kMillisecond)->Iterations(1);

// The other way: the same rows read in pieces of 20,000 by 登记ID (the statement's plan
// walks the register in that order anyway), the read lock let go between pieces, so a save
// waits for one piece only; the rows then come from several moments.
static void WorkstationsQuery_pieces(benchmark::State &state)
{
    bench::ProgramFolder folder(true);
    const queries::Statement s = unlimitedIssues();
    const QString sql = s.query.sql + s.tail
                        + QStringLiteral(" AND shijibiandongdengji.登记ID > ? ORDER BY shijibiandongdengji.登记ID LIMIT 20000");
    SavingColleague colleague;
    colleague.start();
    qint64 rows = 0;
    for (auto _ : state) {
        qint64 after = 0;
        for (bool more = true; more;) {
            more = false;
            QVariantList params = s.params;
            params << after;
            ModBase::DB()->each(sql, params, [](const QStringList &) {}, [&](const dao::StepRow &row) {
                for (int c = 0; c < row.size(); ++c)
                    benchmark::DoNotOptimize(row.utf8(c));
                after = row.integer(0);
                more = true;
                ++rows;
            });
        }
    }
    colleague.stop();
    state.counters["rows"] = static_cast<double>(rows);
    colleague.report(state);
}
BENCHMARK(WorkstationsQuery_pieces)->Name("save_during_query_out_unlimited/pieces")
    ->Unit(benchmark::kMillisecond)->Iterations(1);

// The backup from the menu (the copy under the write lock) while a colleague saves a line
// every 50 ms: a save waits for the copy, which over a share takes as long as the file
// takes to cross it.
static void WorkstationsBackup_program(benchmark::State &state)
{
    bench::ProgramFolder folder(true);
    const QString target = folder.path() + QStringLiteral("/备份.dat");
    SavingColleague colleague;
    colleague.start();
    for (auto _ : state)
        dao::copyLiveFile(*ModBase::DB(), target);
    colleague.stop();
    colleague.report(state);
}
BENCHMARK(WorkstationsBackup_program)->Name("save_during_backup/program")->Unit(benchmark::kMillisecond)->Iterations(1);
