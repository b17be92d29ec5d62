// The data grid over 200,000 register rows: load, one filter keystroke, grouping by two
// columns with sums, sorting, painting; against a bare scan of the same texts.
#include "BenchLines.h"
#include "db/Dataset.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScrollBar>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <random>
#include <sys/resource.h>

using db::FieldDef;
using db::FieldType;

namespace {

// Measures the data grid on 200,000 generated register rows through loading, filtering, grouping,
// sorting, painting, scrolling and editing, most of them beside a floor that does the bare version
// of the same work. registerData() builds the rows once, and every benchmark that reads rows
// shares them. The Fixture grid from shared() is shared as well, so the benchmarks that filter,
// group or sort it undo that before returning. BM_LoadIntoGrid builds its own grids instead.
// main() builds the data first, then hands benchline::run the measured benchmarks with their
// floors and limits.
constexpr int kRows = 200000;

// Built on first call by the lambda and never deleted, so the grid in Fixture keeps a valid
// dataset until exit. The fixed seed 42 gives the same rows on every run.
db::Dataset& registerData() {
    static db::Dataset* ds = [] {
        auto* d = new db::Dataset;
        const QVector<FieldDef> fields = {{QStringLiteral("SPKCode"), FieldType::Text},
                                          {QStringLiteral("MandorName"), FieldType::Text},
                                          {QStringLiteral("CoaCode"), FieldType::Text},
                                          {QStringLiteral("WorkDesc"), FieldType::Text},
                                          {QStringLiteral("MeasurementCode"), FieldType::Text},
                                          {QStringLiteral("SPKDate"), FieldType::DateTime},
                                          {QStringLiteral("Qty"), FieldType::Decimal},
                                          {QStringLiteral("Price"), FieldType::Decimal},
                                          {QStringLiteral("Total"), FieldType::Decimal},
                                          {QStringLiteral("LineNo"), FieldType::Integer}};
        // Exactly 15 words. The rng() % 15 below must stay within this count.
        static const char* words[] = {"galian",    "urugan",  "pasir", "beton", "bekisting",
                                      "pembesian", "plester", "acian", "cat",   "keramik",
                                      "pondasi",   "kolom",   "balok", "plat",  "atap"};
        std::mt19937 rng(42);
        std::vector<QVector<QVariant>> rows;
        rows.reserve(kRows);
        const QDate start(2023, 1, 2);
        for (int i = 0; i < kRows; ++i) {
            // Eight consecutive rows share one order, giving 25,000 SPK codes. Row 17 has order 2,
            // so its SPKCode is 'SPK-000002', its MandorName is 'Mandor 2' and its date is two
            // days after start. Names repeat every 300 orders and dates every 700.
            const int order = i / 8;
            const qint64 qty = static_cast<qint64>(rng() % 100000);
            const qint64 price = static_cast<qint64>(rng() % 5000000);
            rows.push_back(
                {QStringLiteral("SPK-%1").arg(order, 6, 10, QChar(u'0')),
                 QStringLiteral("Mandor %1").arg(order % 300),
                 QStringLiteral("%1.%2").arg(rng() % 40).arg(rng() % 100),
                 QStringLiteral("%1 %2 lantai %3")
                     .arg(QLatin1String(words[rng() % 15]), QLatin1String(words[rng() % 15]))
                     .arg(rng() % 9),
                 QStringLiteral("m%1").arg(rng() % 3 + 1),
                 QDateTime(start.addDays(order % 700), QTime(0, 0)),
                 QVariant::fromValue(db::Decimal::fromRaw(qty * 1000000)),
                 QVariant::fromValue(db::Decimal::fromInt(price)),
                 QVariant::fromValue(db::Decimal::fromRaw(qty * 1000000) *
                                     db::Decimal::fromInt(price)),
                 i});
        }
        // All 200,000 rows are built before the single loadRows call.
        d->loadRows(fields, std::move(rows));
        return d;
    }();
    return *ds;
}

// Adds the ten columns in field order. Qty and Total get both a footer sum and a group sum, Price
// gets only the money format, and SPKDate alone is shown without its time.
void addColumns(ui::DataGrid& grid) {
    const ui::DisplayFormat money(QStringLiteral("#,##0;(#,##0)"));
    const ui::DisplayFormat qty(QStringLiteral("#,##0.00;(#,##0.00)"));
    auto add = [&](const char* field, const char* caption, ui::DisplayFormat f = {},
                   bool sum = false) {
        ui::GridColumn c(QString::fromLatin1(field), QString::fromLatin1(caption));
        c.format = f;
        c.dateOnly = QByteArray(field) == "SPKDate";
        c.footer = sum ? ui::GridSummary::Sum : ui::GridSummary::None;
        c.groupSum = sum;
        grid.addColumn(c);
    };
    add("SPKCode", "No. SPK");
    add("MandorName", "Nama Mandor");
    add("CoaCode", "Kode");
    add("WorkDesc", "Uraian");
    add("MeasurementCode", "Satuan");
    add("SPKDate", "Tanggal");
    add("Qty", "Volume", qty, true);
    add("Price", "Harga", money);
    add("Total", "Total", money, true);
    add("LineNo", "No");
}

// One visible grid with its filter row and footer, sized 1200 by 700. Its columns are added before
// the dataset is set.
struct Fixture {
    ui::DataGrid grid;
    Fixture() {
        addColumns(grid);
        grid.setFilterRowVisible(true);
        grid.setFooterVisible(true);
        grid.resize(1200, 700);
        grid.setDataset(&registerData());
        grid.show();
    }
};

Fixture& shared() {
    // Heap-allocated and never deleted. It is built on the first call, which comes before any
    // timing loop, and the same grid carries its state from one benchmark to the next.
    static Fixture* f = new Fixture;
    return *f;
}

// CPU time of the whole process (every thread), in milliseconds.
double processCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Adds user and system time. For example, 1 s of user time plus 250,000 µs of system time
    // gives 1000 + 250 = 1250 ms.
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

void BM_LoadIntoGrid(benchmark::State& state) {
    db::Dataset& ds = registerData();
    // Read before the loop so the difference covers all iterations. With 3 iterations and 900 ms
    // between the readings, the counter shows 300.
    const double cpu = processCpuMs();
    for (auto _ : state) {
        // A fresh grid each iteration, so the time includes building the columns, setting the
        // dataset and destroying the grid at the end of the iteration.
        ui::DataGrid grid;
        addColumns(grid);
        grid.setDataset(&ds);
        benchmark::DoNotOptimize(grid.rowCountVisible());
    }
    state.counters["rows"] = kRows;
    // the columns are built on several threads: their CPU time together, per load
    state.counters["all_threads_cpu_ms"] =
        (processCpuMs() - cpu) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LoadIntoGrid)->Unit(benchmark::kMillisecond)->Iterations(3);

// A keystroke in the filter row after the debounce: filter, sums, model reset, repaint.
void BM_FilterKeystroke(benchmark::State& state) {
    Fixture& f = shared();
    // Cycled by i % 3. With 20 iterations the last keystroke has i = 19, which is 'bet', so the
    // 'shown' counter counts its matches.
    const QStringList typed = {QStringLiteral("be"), QStringLiteral("bet"), QStringLiteral("b")};
    int i = 0;
    for (auto _ : state) {
        f.grid.setFilterText(QStringLiteral("WorkDesc"), typed[i++ % typed.size()]);
        // repaint() paints at once instead of queuing an update, so the paint falls inside the
        // timed iteration.
        f.grid.view()->viewport()->repaint();
        benchmark::DoNotOptimize(f.grid.rowCountVisible());
    }
    state.counters["shown"] = f.grid.rowCountVisible();
    // Restores all rows for the benchmarks that use the shared grid later.
    f.grid.clearFilters();
}
BENCHMARK(BM_FilterKeystroke)->Unit(benchmark::kMillisecond)->Iterations(20);

// The floor: a bare scan of the same texts with contains.
void BM_BareScan(benchmark::State& state) {
    db::Dataset& ds = registerData();
    const int field = ds.fieldIndex(u"WorkDesc");
    QVector<QString> texts;
    texts.reserve(kRows);
    // The texts are copied out once, before timing, so only the contains scan is measured.
    for (int r = 0; r < kRows; ++r)
        texts.append(ds.value(r, field).toString());
    const QStringList typed = {QStringLiteral("be"), QStringLiteral("bet"), QStringLiteral("b")};
    int i = 0;
    for (auto _ : state) {
        std::vector<int> hits;
        hits.reserve(kRows);
        const QString& needle = typed[i++ % typed.size()];
        for (int r = 0; r < kRows; ++r)
            if (texts[r].contains(needle, Qt::CaseInsensitive))
                hits.push_back(r);
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_BareScan)->Unit(benchmark::kMillisecond)->Iterations(20);

// Floor of loading: one read of every value the grid's columns hold.
void BM_ReadEveryValue(benchmark::State& state) {
    db::Dataset& ds = registerData();
    for (auto _ : state) {
        qint64 n = 0;
        // Reads rowCount × fieldCount = 200,000 × 10 = 2,000,000 values.
        for (int r = 0; r < ds.rowCount(); ++r)
            for (int f = 0; f < ds.fieldCount(); ++f)
                n += ds.value(r, f).isNull() ? 0 : 1;
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_ReadEveryValue)->Unit(benchmark::kMillisecond)->Iterations(3);

// Floor of grouping and sorting: std::sort of 200,000 keys of 64 bits with their row numbers.
void BM_BareSortKeys(benchmark::State& state) {
    std::mt19937_64 rng(7);
    std::vector<std::pair<quint64, int>> base(kRows);
    for (int i = 0; i < kRows; ++i)
        base[static_cast<size_t>(i)] = {rng() % 25000, i};
    for (auto _ : state) {
        // Copied each iteration so every sort starts from the same unsorted order. The copy itself
        // is inside the timing.
        auto keys = base;
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
}
BENCHMARK(BM_BareSortKeys)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_GroupTwoColumnsWithSums(benchmark::State& state) {
    Fixture& f = shared();
    for (auto _ : state) {
        // Groups by MandorName, then SPKCode, which gives 25,000 SPK groups under 300 MandorName
        // values.
        f.grid.setGroupColumns({QStringLiteral("MandorName"), QStringLiteral("SPKCode")});
        benchmark::DoNotOptimize(f.grid.displayRowCount());
        // Ungrouping runs outside the timing and leaves the grid ungrouped for the next iteration
        // and later benchmarks.
        state.PauseTiming();
        f.grid.setGroupColumns({});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GroupTwoColumnsWithSums)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SortByNumber(benchmark::State& state) {
    Fixture& f = shared();
    int i = 0;
    for (auto _ : state)
        f.grid.sortBy(QStringLiteral("Total"), i++ % 2 ? Qt::AscendingOrder : Qt::DescendingOrder);
    f.grid.clearSort();
}
BENCHMARK(BM_SortByNumber)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SortByText(benchmark::State& state) {
    Fixture& f = shared();
    int i = 0;
    for (auto _ : state)
        f.grid.sortBy(QStringLiteral("WorkDesc"),
                      i++ % 2 ? Qt::AscendingOrder : Qt::DescendingOrder);
    f.grid.clearSort();
}
BENCHMARK(BM_SortByText)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FirstPaint(benchmark::State& state) {
    Fixture& f = shared();
    for (auto _ : state) {
        QPixmap p = f.grid.grab();
        benchmark::DoNotOptimize(p.cacheKey());
    }
}
BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ScrollFrame(benchmark::State& state) {
    Fixture& f = shared();
    QScrollBar* bar = f.grid.view()->verticalScrollBar();
    int pos = 0;
    for (auto _ : state) {
        // Moves 5000 scrollbar steps per frame and wraps at the scrollbar's maximum.
        pos = (pos + 5000) % bar->maximum();
        bar->setValue(pos);
        // Grabs only the viewport, the rows area without the surrounding widgets.
        QPixmap p = f.grid.view()->viewport()->grab();
        benchmark::DoNotOptimize(p.cacheKey());
    }
}
BENCHMARK(BM_ScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_EditCellToSums(benchmark::State& state) {
    Fixture& f = shared();
    db::Dataset& ds = registerData();
    int i = 0;
    for (auto _ : state) {
        // Alternates 54321 and 12345 in row 1000, so the Total sum changes every iteration. The
        // last value stays in the shared data.
        ds.setValue(1000, QStringLiteral("Total"), (i++ % 2) ? 12345 : 54321);
        benchmark::DoNotOptimize(f.grid.footerText(QStringLiteral("Total")));
    }
}
BENCHMARK(BM_EditCellToSums)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Builds the 200,000 rows before any benchmark runs, so no timing includes generating them.
    registerData();
    // Each entry gives a line name, the measured benchmark, its floor benchmark or nullptr for
    // none, and a limit in milliseconds or nullptr.
    benchline::run(
        argc, argv,
        {{"grid.load_200k", "BM_LoadIntoGrid", "BM_ReadEveryValue", "<=500"},
         {"grid.filter_keystroke", "BM_FilterKeystroke", "BM_BareScan", "<=50"},
         {"grid.group_two_columns_sums", "BM_GroupTwoColumnsWithSums", "BM_BareSortKeys", "<=30"},
         {"grid.sort_number", "BM_SortByNumber", "BM_BareSortKeys", "<=50"},
         {"grid.sort_text", "BM_SortByText", "BM_BareSortKeys", "<=100"},
         {"grid.first_paint", "BM_FirstPaint", nullptr, "<=50"},
         {"grid.scroll_frame", "BM_ScrollFrame", nullptr, "<=16"},
         {"grid.edit_to_sums", "BM_EditCellToSums", nullptr, "<=5"}});
    return 0;
}
