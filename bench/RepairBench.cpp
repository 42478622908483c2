#include "BenchSupport.h"

#include "dao/Database.h"
#include "schema/RepairedStore.h"
#include "shell/ModBase.h"
#include "shell/ModData.h"

#include <QFile>

namespace {

constexpr qint64 kPageSize = 1024;

void overwritePage(const QString &path, qint64 page)
{
    QFile f(path);
    if (f.open(QIODevice::ReadWrite) && f.seek((page - 1) * kPageSize + 200))
        f.write(QByteArray(200, '\x5a'));
}

// The first page after the first whose damage keeps the file from opening: a page of the
// list of tables whose entries are then lost for good.
qint64 laterPageOfTheList(const QString &store)
{
    const QString trial = store + QStringLiteral(".try");
    for (qint64 page = 2; page < 200; ++page) {
        QFile::remove(trial);
        QFile::copy(store, trial);
        overwritePage(trial, page);
        try {
            dao::Database::open(trial, ModBase::DBPassword);
        } catch (const dao::DaoError &) {
            QFile::remove(trial);
            return page;
        }
    }
    QFile::remove(trial);
    return 0;
}

// The repair at start of a private copy of the store damaged on a page of its list of
// tables: the first page (the list is found again on its other pages), or a later one
// (its entries are lost: every page is read for the shape of its rows). Against a plain
// copy of the file and the engine's integrity check of it.
void Repair_program(benchmark::State &state)
{
    bench::ProgramFolder folder(true);
    ModData::CloseAll();
    const QString store = folder.databaseFile();
    const QString pristine = folder.path() + QStringLiteral("/pristine.dat");
    QFile::copy(store, pristine);
    const qint64 page = state.range(0) == 1 ? 1 : laterPageOfTheList(pristine);
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(store);
        QFile::remove(store + QStringLiteral(".damaged"));
        QFile::copy(pristine, store);
        overwritePage(store, page);
        state.ResumeTiming();
        const dao::RepairResult repair = schema::repairStore(store, ModBase::DBPassword);
        state.counters["tables"] = static_cast<double>(repair.keptRows.size());
    }
    state.counters["damaged_page"] = static_cast<double>(page);
}
BENCHMARK(Repair_program)->Name("repair/program")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
