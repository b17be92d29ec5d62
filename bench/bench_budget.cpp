// Budget against realization on the large project (ScaleGenerator's defaults: 20,000 budget
// lines, a year of work orders, payments and 20,000 petty-cash vouchers, about 98,000
// transaction lines): the register's queries and grid, and the workbook export, each next to
// its floor.
#include "BenchLines.h"
#include "budget/RealizationExport.h"
#include "budget/TDMRAP.h"
#include "platform/ui/DataGrid.h"
#include "support/TestDatabase.h"
#include "tools/ScaleGenerator.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct LargeProject {
    skmtest::TestDatabase db;
    int projectID = 0;
    budget::TDMRAP dm{&db.sa()};
    LargeProject() {
        admin::ScaleGenerator::Options o;
        o.lastDay = QDate(2026, 6, 30);
        db.owner().exec(QStringLiteral("SELECT set_config('statement_timeout', '0', false)"));
        db.owner().begin();
        projectID = admin::ScaleGenerator(db.owner()).generate(o);
        db.owner().commit();
        // The generator leaves its tables unanalyzed.
        db.exec(QStringLiteral("ANALYZE"));
    }
};

LargeProject& large() {
    static LargeProject p;
    return p;
}

// Floor: the bare rows of the register's function, read and dropped.
void BM_RealizationBareRead(benchmark::State& state) {
    LargeProject& p = large();
    for (auto _ : state) {
        QSqlQuery q =
            p.db.sa().exec(QStringLiteral("SELECT * FROM procProjectRAPRealizationView(:p)"),
                           {{QStringLiteral("p"), p.projectID}});
        int n = 0;
        while (q.next())
            ++n;
        benchmark::DoNotOptimize(n);
    }
}

// The register's opening queries: lines and totals (the months follow in the background).
void BM_RealizationQueries(benchmark::State& state) {
    LargeProject& p = large();
    for (auto _ : state) {
        p.dm.openRealization(p.projectID);
        benchmark::DoNotOptimize(p.dm.adospProjectRAPRealizationView.rowCount());
    }
    state.counters["lines"] = p.dm.adospProjectRAPRealizationView.rowCount();
}

// The months of the chart, read in the background after the lines.
void BM_RealizationMonthsInBackground(benchmark::State& state) {
    LargeProject& p = large();
    for (auto _ : state) {
        p.dm.openRealization(p.projectID);
        p.dm.monthlyLoader.waitForFinished();
        benchmark::DoNotOptimize(p.dm.adospProjectRAPRealizationMonthly.rowCount());
    }
    state.counters["months"] = p.dm.adospProjectRAPRealizationMonthly.rowCount();
}

// The same, into the grid grouped by model with its sums (what the user waits for).
void BM_RealizationQueriesAndGrid(benchmark::State& state) {
    LargeProject& p = large();
    ui::DataGrid grid;
    for (const char* f : {"Category", "CategorySub", "CoaFullName", "RAP2Desc", "RAPQuantity",
                          "RAPTotalAmount", "TransactionTotalAmount", "BalanceTotalAmount",
                          "CommittedTotalAmount", "RemainingTotalAmount", "RAPModel"}) {
        ui::GridColumn c(QString::fromLatin1(f), QString::fromLatin1(f));
        if (c.fieldName.endsWith(QLatin1String("TotalAmount"))) {
            c.footer = ui::GridSummary::Sum;
            c.groupSum = true;
        }
        grid.addColumn(c);
    }
    p.dm.openRealization(p.projectID);
    grid.setDataset(&p.dm.adospProjectRAPRealizationView);
    grid.setGroupColumns({QStringLiteral("RAPModel")});
    for (auto _ : state) {
        p.dm.openRealization(p.projectID);
        benchmark::DoNotOptimize(grid.rowCountVisible());
    }
}

// Export of the lines and every transaction to a new workbook, the transactions' query
// included; floor: the bare read of the transactions.
void BM_TransactionsBareRead(benchmark::State& state) {
    LargeProject& p = large();
    for (auto _ : state) {
        QSqlQuery q =
            p.db.sa().exec(QStringLiteral("SELECT * FROM procProjectRAPRealizationDetailView(:p)"),
                           {{QStringLiteral("p"), p.projectID}});
        int n = 0;
        while (q.next())
            ++n;
        benchmark::DoNotOptimize(n);
    }
}

void BM_ExportNewWorkbook(benchmark::State& state) {
    LargeProject& p = large();
    p.dm.openRealization(p.projectID);
    QTemporaryDir dir;
    for (auto _ : state) {
        p.dm.openProjectTransactions();
        budget::RealizationExport e(p.dm.adospProjectRAPRealizationView,
                                    p.dm.adospProjectRAPRealizationDetailView);
        e.run(dir.filePath(QStringLiteral("export.xlsx")),
              budget::RealizationExport::Target::NewWorkbook);
    }
    state.counters["transactions"] = p.dm.adospProjectRAPRealizationDetailView.rowCount();
}

BENCHMARK(BM_RealizationBareRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RealizationQueries)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RealizationQueriesAndGrid)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RealizationMonthsInBackground)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TransactionsBareRead)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ExportNewWorkbook)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchline::run(
        argc, argv,
        {{"budget.realization_queries", "BM_RealizationQueries", "BM_RealizationBareRead", "<1000"},
         {"budget.realization_grid", "BM_RealizationQueriesAndGrid", "BM_RealizationBareRead",
          "<1000"},
         {"budget.export_new_xlsx", "BM_ExportNewWorkbook", "BM_TransactionsBareRead", "<3000"}});
    return 0;
}
