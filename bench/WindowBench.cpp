/*
 * Times each user action twice: once through the real windows and routines ("program") and once as
 * the bare SQL those actions run ("bare"), so that the two can be compared. The actions are a
 * keystroke in a look-up field, saving a receipt line, opening the catalogue, and the first
 * keystroke in the catalogue's name box. Benchmark names end in /program or /bare, so each pair
 * shares a case prefix. Every benchmark creates a bench::ProgramFolder before touching a window or
 * ModBase::DB(). Keystroke cases come from a table and are registered at static initialisation;
 * the others use BENCHMARK.
 */
#include "BenchSupport.h"

#include "dao/Collation.h"
#include "dao/Database.h"
#include "issues/FrmProductOut.h"
#include "issues/IssueLookUps.h"
#include "receipts/FrmProductIn.h"
#include "receipts/ReceiptLine.h"
#include "receipts/ReceiptLookUps.h"
#include "registers/FrmSetProduct.h"
#include "registers/FrmSetProductLookUps.h"
#include "registers/FrmSetProductSearch.h"
#include "shell/ModBase.h"
#include "widgets/FlexGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Selects which of the three window classes openWindow builds for a case.
enum class KindWindow { Receipt, Catalogue, Issue };

// One look-up field: its name, which goes into both benchmark names, the window and field that
// hold it, the kind whose pinyinSql the bare run executes, and the text typed.
struct KindCase {
    const char *name;
    QString windowField; // objectName of the field in its window
    KindWindow window;
    // Called only inside Keystroke_bare, after its ProgramFolder exists, not when the table is
    // built.
    std::function<LookUpKind()> kind;
    // The program run sets all but the last character and then types the last one; the bare run
    // searches for the whole key. For "XQZ", "XQ" is set, 'Z' is typed, and the bare pattern is
    // "%XQZ%".
    QString key;
};

// The lot key is a three-letter code that matches tens of lots on the large store.
const std::vector<KindCase> &kindCases()
{
    // Built once, on the first call, which kKeystrokes makes during static initialisation.
    static const std::vector<KindCase> cases = {
        {"Supplier", QStringLiteral("CmbField_1"), KindWindow::Receipt, [] { return receipts::supplierKind(); },
         QStringLiteral("S")},
        {"Product", QStringLiteral("CmbField_3"), KindWindow::Receipt, [] { return receipts::productKind(); },
         QStringLiteral("XQ")},
        {"Location", QStringLiteral("CmbField_7"), KindWindow::Receipt, [] { return receipts::locationKind(); },
         QStringLiteral("L")},
        {"Unit", QStringLiteral("CmbField_4"), KindWindow::Catalogue, [] { return registers::unitKind(nullptr); },
         QStringLiteral("H")},
        {"Category", QStringLiteral("CmbField_5"), KindWindow::Catalogue,
         [] { return registers::categoryKind(nullptr); }, QStringLiteral("S")},
        {"Manufacturer", QStringLiteral("CmbField_6"), KindWindow::Catalogue,
         [] { return registers::manufacturerKind(nullptr); }, QStringLiteral("S")},
        {"Inventory", QStringLiteral("CmbField_3"), KindWindow::Issue, [] { return issues::inventoryKind(); },
         QStringLiteral("XQZ")},
        {"Department", QStringLiteral("CmbField_1"), KindWindow::Issue, [] { return issues::departmentKind(); },
         QStringLiteral("S")},
        {"Handling", QStringLiteral("CmbField_2"), KindWindow::Issue, [] { return issues::claimantKind(); },
         QStringLiteral("S")},
    };
    return cases;
}

// Runs a fixed five rounds of event processing, so that the paints and events posted by show() run
// before timing; unlike openCatalogue, it waits for no timer.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Returns a shown window that the caller owns. The switch covers every enumerator, so w is set for
// any valid kind.
QWidget *openWindow(KindWindow kind)
{
    QWidget *w = nullptr;
    switch (kind) {
    case KindWindow::Receipt: w = new FrmProductIn; break;
    case KindWindow::Catalogue: w = new FrmSetProduct; break;
    case KindWindow::Issue: w = new FrmProductOut; break;
    }
    w->resize(1280, 800);
    w->show();
    settle();
    return w;
}

} // namespace

// One keystroke in a look-up field: the query and the pick list's fill.
static void Keystroke_program(benchmark::State &state, const KindCase &c)
{
    bench::ProgramFolder folder;
    std::unique_ptr<QWidget> window(openWindow(c.window));
    // Looks the field up by its objectName; if the name is not in that window, the case is skipped
    // with an error.
    auto *field = window->findChild<QComboBox *>(c.windowField);
    if (!field) {
        state.SkipWithError("no such field");
        return;
    }
    field->setFocus();
    // For a one-letter key such as "S", before is empty and the single letter is the timed
    // keystroke.
    const QString before = c.key.left(c.key.size() - 1);
    const char last = c.key.back().toLatin1();
    // Only the keystroke is timed; resetting the text to before happens while timing is paused.
    for (auto _ : state) {
        state.PauseTiming();
        field->setEditText(before); // a text set by the program runs no search
        state.ResumeTiming();
        QTest::keyClick(field->lineEdit(), last);
    }
    // Read once, after the loop, so it counts the pick list left by the last keystroke.
    state.counters["rows"] = window->findChild<FlexGrid *>(QStringLiteral("GridTip"))->Rows() - 1;
}

static void Keystroke_bare(benchmark::State &state, const KindCase &c)
{
    bench::ProgramFolder folder;
    const LookUpKind kind = c.kind();
    const QString pattern = dao::likeContains(c.key);
    for (auto _ : state)
        benchmark::DoNotOptimize(ModBase::DB()->select(kind.pinyinSql, {pattern}));
}

// Registers two benchmarks for each of the nine cases (18 in all) before main runs them.
static const bool kKeystrokes = [] {
    for (const KindCase &c : kindCases()) {
        benchmark::RegisterBenchmark((std::string("keystroke_") + c.name + "/program").c_str(), Keystroke_program, c)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("keystroke_") + c.name + "/bare").c_str(), Keystroke_bare, c)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

// Saving one receipt line: the movement record and its lot in one transaction.
static receipts::ReceiptLine sampleLine(int i)
{
    // Each call gives a distinct lot: reagentId cycles from 1 to 100 and the batch carries i; for
    // example, i = 250 gives reagent 51 and batch BENCH250.
    receipts::ReceiptLine line;
    line.number = 20261210001;
    line.invoice = QStringLiteral("FP1");
    line.date = QDate(2026, 12, 10);
    line.reagentId = 1 + i % 100;
    line.batch = QStringLiteral("BENCH%1").arg(i);
    line.expiry = QDate(2027, 12, 31);
    line.quantity = 5;
    line.price = 12.5;
    line.supplierId = 1;
    line.userId = 1;
    line.place = QStringLiteral("冷藏一");
    return line;
}

// The fixed 200 iterations make the program and bare runs insert the same number of lines.
static void ReceiptSave_program(benchmark::State &state)
{
    bench::ProgramFolder folder(true);
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(receipts::saveReceiptLine(*ModBase::DB(), sampleLine(i++)));
}
BENCHMARK(ReceiptSave_program)->Name("receipt_save/program")->Unit(benchmark::kMillisecond)->Iterations(200);

// The same two inserts that a receipt line makes, written out by hand inside one transaction per
// line.
static void ReceiptSave_bare(benchmark::State &state)
{
    bench::ProgramFolder folder(true);
    dao::Database &db = *ModBase::DB();
    int i = 0;
    for (auto _ : state) {
        const receipts::ReceiptLine l = sampleLine(i++);
        dao::Transaction t(db);
        db.exec(QStringLiteral("INSERT INTO shijibiandongdengji (变动标志, 单号, 发票号, 登记日期, 试剂ID, 批号, 有效期, 数量, "
                               "单价, 供应商ID, 操作者ID, 存放地点) VALUES (1,?,?,?,?,?,?,?,?,?,?,?)"),
                {l.number, l.invoice, l.date, l.reagentId, l.batch, l.expiry, l.quantity, l.price, l.supplierId,
                 l.userId, l.place});
        // Must be read before the second insert; the lot row stores it as text in 入库ID.
        const qint64 id = db.lastInsertId();
        db.exec(QStringLiteral("INSERT INTO shijikucun (试剂ID, 批号, 有效期, 数量, 单价, 存放地点, 供应商ID, 入库ID) "
                               "VALUES (?,?,?,?,?,?,?,?)"),
                {l.reagentId, l.batch, l.expiry, l.quantity, l.price, l.place, l.supplierId, QString::number(id)});
        // Each line commits on its own, so every iteration includes one commit.
        t.commit();
    }
}
BENCHMARK(ReceiptSave_bare)->Name("receipt_save/bare")->Unit(benchmark::kMillisecond)->Iterations(200);

namespace {

// The catalogue as the dispatcher opens it, up to its deferred first list.
std::unique_ptr<FrmSetProduct> openCatalogue()
{
    // Returns only once the TLoad timer has stopped, meaning after the deferred first list;
    // without such a timer it returns straight after show().
    auto window = std::make_unique<FrmSetProduct>();
    window->resize(1280, 800);
    window->show();
    auto *load = window->findChild<QTimer *>(QStringLiteral("TLoad"));
    while (load && load->isActive())
        QApplication::processEvents();
    return window;
}

// The list the catalogue opens on, under the disabled-reagent setting it opens with.
registers::CatalogueFilter catalogueOpening()
{
    // Passes the ShowStop setting as a flag, the same way the keystroke case does.
    return registers::wholeList(ModBase::ShowStop == 1);
}

const QString kCatalogueKey = QStringLiteral("X");

} // namespace

// Opening the catalogue: the window and its deferred first list.
static void CatalogueOpen_program(benchmark::State &state)
{
    bench::ProgramFolder folder;
    // Only creating the window and loading its list are timed; reading the row count and
    // destroying the window happen with timing paused.
    for (auto _ : state) {
        std::unique_ptr<FrmSetProduct> window = openCatalogue();
        benchmark::DoNotOptimize(window->GridShow->Rows());
        state.PauseTiming();
        state.counters["rows"] = window->GridShow->Rows() - 1;
        window.reset();
        state.ResumeTiming();
    }
    // Taken once, after every iteration has opened and closed a window.
    state.counters["peak_mb"] = bench::peakMemoryMb();
}
BENCHMARK(CatalogueOpen_program)->Name("catalogue_open/program")->Unit(benchmark::kMillisecond);

static void CatalogueOpen_bare(benchmark::State &state)
{
    bench::ProgramFolder folder;
    const registers::CatalogueFilter whole = catalogueOpening();
    for (auto _ : state)
        benchmark::DoNotOptimize(ModBase::DB()->select(registers::listSql(whole), whole.params));
}
BENCHMARK(CatalogueOpen_bare)->Name("catalogue_open/bare")->Unit(benchmark::kMillisecond);

// The first key typed into the open catalogue's empty name box: its search.
static void CatalogueKeystroke_program(benchmark::State &state)
{
    bench::ProgramFolder folder;
    // Opened once; every iteration types into the same window.
    const std::unique_ptr<FrmSetProduct> window = openCatalogue();
    window->CmbSJDM->setFocus();
    for (auto _ : state) {
        state.PauseTiming();
        {
            // The blocker's scope ends before timing resumes, so the timed keystroke emits its
            // signals and runs its search.
            const QSignalBlocker quiet(window->CmbSJDM); // emptied without a search
            window->CmbSJDM->setEditText(QString());
        }
        state.ResumeTiming();
        // The whole key is typed; with "X" that is a single keystroke.
        QTest::keyClicks(window->CmbSJDM->lineEdit(), kCatalogueKey);
        benchmark::DoNotOptimize(window->GridShow->Rows());
    }
    state.counters["rows"] = window->GridShow->Rows() - 1;
}
BENCHMARK(CatalogueKeystroke_program)->Name("catalogue_keystroke/program")->Unit(benchmark::kMillisecond);

static void CatalogueKeystroke_bare(benchmark::State &state)
{
    bench::ProgramFolder folder;
    // Built once, outside the loop, so each iteration times only the select.
    const registers::CatalogueFilter found = registers::nameBoxSearch(kCatalogueKey, ModBase::ShowStop == 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(ModBase::DB()->select(registers::listSql(found), found.params));
}
BENCHMARK(CatalogueKeystroke_bare)->Name("catalogue_keystroke/bare")->Unit(benchmark::kMillisecond);
