#include "BenchSupport.h"

#include "dao/Database.h"
#include "repair/PageTrail.h"
#include "schema/RepairedStore.h"
#include "shell/ModBase.h"
#include "shell/ModData.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <array>

namespace {

constexpr qint64 kPageSize = 1024;

void overwritePage(const QString &path, qint64 page)
{
    QFile f(path);
    if (f.open(QIODevice::ReadWrite) && f.seek((page - 1) * kPageSize + 200))
        f.write(QByteArray(200, '\x5a'));
}

qint64 rootPage(const QString &store, const QString &table)
{
    return dao::Database::open(store, ModBase::DBPassword)
        ->scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {table})
        .toLongLong();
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

// The movement lines that lie on the register's leaves among the first `pages` pages of
// the store: a reading in key order through a trail of the pages read, each row on the
// last page read before it.
qint64 linesOnLeavesBefore(const QString &store, qint64 pages)
{
    dao::PageTrail trail;
    sqlite3 *db = nullptr;
    qint64 lines = 0;
    // The password holds no quote.
    const QByteArray key = "PRAGMA key = '" + ModBase::DBPassword.toUtf8() + "'";
    if (sqlite3_open_v2(store.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, trail.vfsName()) == SQLITE_OK
        && sqlite3_exec(db, key.constData(), nullptr, nullptr, nullptr) == SQLITE_OK) {
        trail.setPages(kPageSize, QFileInfo(store).size() / kPageSize);
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, "SELECT rowid FROM shijibiandongdengji NOT INDEXED", -1, &s, nullptr);
        qint64 leaf = 0;
        trail.startRecording();
        while (sqlite3_step(s) == SQLITE_ROW) {
            const QList<qint64> read = trail.takeRecorded();
            trail.startRecording();
            if (!read.isEmpty())
                leaf = read.last();
            lines += leaf <= pages;
        }
        sqlite3_finalize(s);
    }
    sqlite3_close_v2(db);
    return lines;
}

enum Damage { FirstPage, LaterListPage, RegisterTop, CutTenth, ScatteredPages };
constexpr std::array<const char *, 5> kDamageNames{"page1", "list_page", "register_top", "cut_10pct", "50_pages"};

// Damages the store as a store keeper met it; returns the pages of the file still whole.
qint64 damage(const QString &store, Damage kind, const QString &pristine)
{
    const qint64 pages = QFileInfo(store).size() / kPageSize;
    switch (kind) {
    case FirstPage: overwritePage(store, 1); break;
    case LaterListPage: overwritePage(store, laterPageOfTheList(pristine)); break;
    case RegisterTop: overwritePage(store, rootPage(pristine, QStringLiteral("shijibiandongdengji"))); break;
    case CutTenth: {
        QFile f(store);
        if (f.open(QIODevice::ReadWrite))
            f.resize(pages * 9 / 10 * kPageSize + 100);
        return pages * 9 / 10;
    }
    case ScatteredPages: {
        QRandomGenerator gen(62);
        for (int i = 0; i < 50; ++i)
            overwritePage(store, 2 + gen.bounded(pages - 1));
        break;
    }
    }
    return pages;
}

// The repair at start of a private copy of the store damaged as a store keeper met it: on
// the first page of its list of tables (the list is found again on its other pages), on a
// later one (its entries are lost: the pages no entry reaches are read for their trees),
// on the register's top page (its rows lie on leaves that no page above reaches), cut
// short by a tenth, or on fifty scattered pages. Beside compact/program and restore/bare;
// run a case alone for its memory.
void Repair_program(benchmark::State &state)
{
    bench::ProgramFolder folder(true);
    ModData::CloseAll();
    const QString store = folder.databaseFile();
    const QString pristine = folder.path() + QStringLiteral("/pristine.dat");
    QFile::copy(store, pristine);
    const auto kind = static_cast<Damage>(state.range(0));
    state.SetLabel(kDamageNames.at(kind));
    qint64 whole = 0, lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(store);
        QFile::remove(store + QStringLiteral(".damaged"));
        QFile::copy(pristine, store);
        whole = damage(store, kind, pristine);
        const bool peakReset = bench::resetPeakMemory();
        state.ResumeTiming();
        const dao::RepairResult repair = schema::repairStore(store, ModBase::DBPassword);
        state.PauseTiming();
        state.counters["peak_mb"] = peakReset ? bench::residentPeakMb() : bench::peakMemoryMb();
        state.counters["tables_losing_rows"] = static_cast<double>(repair.lostRows.size());
        for (const auto &[table, kept] : repair.keptRows)
            if (table == u"shijibiandongdengji")
                lines = kept;
        state.ResumeTiming();
    }
    state.counters["lines_kept"] = static_cast<double>(lines);
    // Every line on a leaf still in the file is kept: none short.
    if (kind == CutTenth)
        state.counters["whole_leaf_lines_lost"] = static_cast<double>(linesOnLeavesBefore(pristine, whole) - lines);
}
BENCHMARK(Repair_program)
    ->Name("repair/program")
    ->DenseRange(FirstPage, ScatteredPages)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
