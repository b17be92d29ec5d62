// The work-order client on a large project (ScaleGenerator: 20,000 budget items,
// 5,000 work orders, 100,000 lines over a year): the register query and its grid
// for the whole year, a 200-line save through the entry dialog's transaction, and
// preparing a printout — each next to the bare queries it is made of.
#include "BenchLines.h"
#include "app/SessionContext.h"
#include "db/BackgroundQuery.h"
#include "db/DbError.h"
#include "db/TransactionGuard.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/Report.h"
#include "platform/report/ReportTemplate.h"
#include "platform/ui/DataGrid.h"
#include "support/DatasetRows.h"
#include "support/TestDatabase.h"
#include "tools/ScaleGenerator.h"
#include "workorders/SpkQueries.h"
#include "workorders/TDMSPK.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <benchmark/benchmark.h>

using workorders::TDMSPK;

namespace {

const QDate kLastDay(2026, 6, 30);

struct LargeProject {
    skmtest::TestDatabase db;
    int projectID = 0;
    int firm = 0;
    TDMSPK dm{&db.sa()};
    LargeProject() {
        admin::ScaleGenerator::Options o;
        o.lastDay = kLastDay;
        // Generating a year of a large project takes longer than a client statement may.
        db.owner().exec(QStringLiteral("SELECT set_config('statement_timeout', '0', false)"));
        db.owner().begin();
        projectID = admin::ScaleGenerator(db.owner()).generate(o);
        db.owner().commit();
        db.exec(QStringLiteral("ANALYZE")); // statistics as a database in use has them
        firm = db.scalar(QStringLiteral(
                             "SELECT CompanyID FROM mstProjectSPK WHERE ProjectID = :p LIMIT 1"),
                         {{"p", projectID}})
                   .toInt();
        dm.openProjectRAPUpah(projectID);
        dm.openMeasurement();
    }
};

LargeProject& large() {
    static LargeProject p;
    return p;
}

// Register: the data module's query, then the grid over it (grouped by foreman and number).
void BM_RegisterYearQuery(benchmark::State& state) {
    LargeProject& p = large();
    for (auto _ : state) {
        p.dm.openProjectSPKMandorView(p.projectID, kLastDay.addYears(-1), kLastDay);
        benchmark::DoNotOptimize(p.dm.adospProjectSPKMandorView.rowCount());
    }
    state.counters["rows"] = p.dm.adospProjectSPKMandorView.rowCount();
}

// The register's columns, grouped by foreman and number.
void registerColumns(ui::DataGrid& grid) {
    for (const char* f : {"MandorName", "SPKCode", "StatusDesc", "SPKDate", "CoaFullName",
                          "SPKDIndex", "SPKDWorkDesc", "SPKDQuantity", "SPKDPriceAmount",
                          "SPKDTotalAmount", "RealisasiTotalAmount"}) {
        ui::GridColumn c(QString::fromLatin1(f), QString::fromLatin1(f));
        if (c.fieldName.endsWith(QLatin1String("Amount"))) {
            c.footer = ui::GridSummary::Sum;
            c.groupSum = true;
        }
        grid.addColumn(c);
    }
    grid.setGroupColumns({QStringLiteral("MandorName"), QStringLiteral("SPKCode")});
    grid.sortBy(QStringLiteral("SPKDIndex"), Qt::AscendingOrder);
}

// The year read in the background into the grouped grid on screen, as the register reads it
// (the data module's parts through the grid's loader): the time until the first rows are
// painted (firstRows) or until every row is in and grouped (all).
void registerInBackground(benchmark::State& state, bool firstRows) {
    LargeProject& p = large();
    db::Dataset& ds = p.dm.adospProjectSPKMandorView;
    ui::DataGrid grid;
    registerColumns(grid);
    grid.setDataset(&ds);
    grid.resize(1200, 700);
    grid.show();
    db::BackgroundQuery& loader = *grid.loader();
    int rows = 0;
    for (auto _ : state) {
        bool painted = false;
        QEventLoop loop; // waits without spinning: the reader and the server need the cores
        QMetaObject::Connection c = QObject::connect(&ds, &db::Dataset::rowsReset, &loop, [&] {
            grid.view()->viewport()->repaint();
            painted = true;
            if (firstRows)
                loop.quit();
        });
        QObject::connect(&loader, &db::BackgroundQuery::runningChanged, &loop, [&](bool running) {
            if (!running)
                loop.quit();
        });
        QElapsedTimer t;
        t.start();
        p.dm.openProjectSPKMandorView(p.projectID, kLastDay.addYears(-1), kLastDay, &loader);
        if (loader.isRunning() && !(firstRows && painted))
            loop.exec();
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        QObject::disconnect(c);
        if (!loader.errorText().isEmpty())
            state.SkipWithError(qPrintable(loader.errorText()));
        loader.cancel();
        rows = grid.rowCountVisible();
    }
    state.counters["rows"] = rows;
}

void BM_RegisterYearFirstRows(benchmark::State& state) {
    registerInBackground(state, true);
}

void BM_RegisterYearBackgroundGrid(benchmark::State& state) {
    registerInBackground(state, false);
}

void BM_RegisterYearQueryAndGrid(benchmark::State& state) {
    LargeProject& p = large();
    ui::DataGrid grid;
    registerColumns(grid);
    grid.setDataset(&p.dm.adospProjectSPKMandorView);
    for (auto _ : state) {
        p.dm.openProjectSPKMandorView(p.projectID, kLastDay.addYears(-1), kLastDay);
        benchmark::DoNotOptimize(grid.rowCountVisible());
    }
    state.counters["rows"] = grid.rowCountVisible();
}

// Floor of the first rows: the register's first part with a bare QSqlQuery on an open
// connection, until its first row.
void BM_RegisterYearFirstRowBare(benchmark::State& state) {
    LargeProject& p = large();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        {
            db::Connection c;
            c.open(p.db.sa().settings());
            const qint64 connected = t.nsecsElapsed();
            QSqlQuery q = c.exec(QString::fromLatin1(SpkQueries::kProjectSPKMandorViewFirst),
                                 {{"ProjectID", p.projectID},
                                  {"PeriodBegin", QDateTime(kLastDay.addYears(-1), QTime(0, 0))},
                                  {"PeriodEnd", QDateTime(kLastDay, QTime(0, 0))}});
            benchmark::DoNotOptimize(q.next());
            state.SetIterationTime((t.nsecsElapsed() - connected) / 1e9);
            c.close(); // the rest unread
        }
    }
}

// Floor: the same function read row by row with a bare QSqlQuery.
void BM_RegisterYearBare(benchmark::State& state) {
    LargeProject& p = large();
    long rows = 0;
    for (auto _ : state) {
        QSqlQuery q =
            p.db.sa().exec(QStringLiteral("SELECT * FROM procProjectSPKMandorViewR2(:p, :b, :e)"),
                           {{"p", p.projectID},
                            {"b", QDateTime(kLastDay.addYears(-1), QTime(0, 0))},
                            {"e", QDateTime(kLastDay, QTime(0, 0))}});
        rows = 0;
        const int n = q.record().count();
        while (q.next()) {
            for (int i = 0; i < n; ++i)
                benchmark::DoNotOptimize(q.value(i));
            ++rows;
        }
    }
    state.counters["rows"] = double(rows);
}

// The register's background reader alone on an open connection: its rows made and dropped,
// no dataset or grid.
void BM_RegisterYearReader(benchmark::State& state) {
    LargeProject& p = large();
    long rows = 0;
    for (auto _ : state) {
        skmtest::CollectingSink sink;
        sink.keepRows = false;
        db::TransactionGuard tx(p.db.sa());
        TDMSPK::registerReader()(p.db.sa(),
                                 {{"ProjectID", p.projectID},
                                  {"PeriodBegin", QDateTime(kLastDay.addYears(-1), QTime(0, 0))},
                                  {"PeriodEnd", QDateTime(kLastDay, QTime(0, 0))}},
                                 sink);
        rows = sink.count;
    }
    state.counters["rows"] = double(rows);
}

// A 200-line work order saved the way the entry dialog saves it: header, then
// each line, in one transaction (rolled back so every iteration starts alike).
void save200(LargeProject& p, bool viaProcs) {
    db::Connection& c = p.db.sa();
    db::TransactionGuard tx(c);
    if (viaProcs) {
        // TDMSPK::save commits its own transaction, nested in the guard's.
        workorders::WorkOrderDraft d;
        d.code = QStringLiteral("BENCH-200");
        d.date = kLastDay;
        d.projectID = p.projectID;
        d.companyID = p.firm;
        d.retentionPercentage = db::Decimal::fromInt(5);
        d.pphPercentage = db::Decimal::fromInt(4);
        const db::Dataset& items = p.dm.adodsProjectRAPUpah;
        for (int r = 0; r < 200; ++r) {
            workorders::WorkOrderLine l;
            l.rap2ID = items.value(r, u"RAP2ID").toInt();
            l.workDesc = QStringLiteral("Pekerjaan");
            l.measurementID = items.value(r, u"MeasurementID").toInt();
            l.quantity = db::Decimal::fromInt(1);
            l.price = db::Decimal::fromInt(1000);
            d.lines << l;
        }
        const db::Hasil answer = p.dm.save(d);
        if (!answer.ok())
            throw db::DbError(answer.text());
    } else {
        // Floor: 201 trivial round trips inside one transaction.
        for (int r = 0; r < 201; ++r)
            benchmark::DoNotOptimize(c.exec(QStringLiteral("SELECT :x"), {{"x", r}}).next());
    }
    // rolled back by the guard
}

void BM_Save200Lines(benchmark::State& state) {
    LargeProject& p = large();
    for (auto _ : state)
        save200(p, true);
}

void BM_Save200RoundTripsBare(benchmark::State& state) {
    LargeProject& p = large();
    for (auto _ : state)
        save200(p, false);
}

// Printout: the print query of a 20-line approved work order and the final template prepared.
void BM_PreparePrintout(benchmark::State& state) {
    LargeProject& p = large();
    const QString code =
        p.db.scalar(
                QStringLiteral("SELECT s.SPKCode FROM mstProjectSPK s JOIN mstProjectSPKDetail d "
                               "ON d.SPKCode = s.SPKCode WHERE s.ProjectID = :p GROUP BY "
                               "s.SPKCode ORDER BY count(*) DESC LIMIT 1"),
                {{"p", p.projectID}})
            .toString();
    const report::ReportTemplate tpl = report::ReportTemplate::load(
        QStringLiteral(SKM_SOURCE_DIR "/reports/rptProjectSPKMandorPrint") +
        QString::fromLatin1(report::ReportTemplate::Extension));
    int pages = 0;
    for (auto _ : state) {
        p.dm.adodsSPKPrint.reopen({{QStringLiteral("SPKCode"), code}});
        report::Report rpt;
        rpt.setTemplate(tpl);
        rpt.addDataset(QStringLiteral("frxSPKPrint"), &p.dm.adodsSPKPrint);
        rpt.setVariable(QStringLiteral("Petugas"), QStringLiteral("bench"));
        pages = rpt.prepare().pageCount();
    }
    state.counters["lines"] = p.dm.adodsSPKPrint.rowCount();
    state.counters["pages"] = pages;
}

void BM_PrintQueryBare(benchmark::State& state) {
    LargeProject& p = large();
    const QString code =
        p.db.scalar(
                QStringLiteral("SELECT s.SPKCode FROM mstProjectSPK s JOIN mstProjectSPKDetail d "
                               "ON d.SPKCode = s.SPKCode WHERE s.ProjectID = :p GROUP BY "
                               "s.SPKCode ORDER BY count(*) DESC LIMIT 1"),
                {{"p", p.projectID}})
            .toString();
    for (auto _ : state) {
        QSqlQuery q = p.db.sa().exec(p.dm.adodsSPKPrint.sql(), {{"SPKCode", code}});
        while (q.next())
            benchmark::DoNotOptimize(q.value(0));
    }
}

} // namespace

BENCHMARK(BM_RegisterYearBare)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RegisterYearFirstRowBare)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(BM_RegisterYearReader)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RegisterYearQuery)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RegisterYearQueryAndGrid)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RegisterYearFirstRows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_RegisterYearBackgroundGrid)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(BM_Save200RoundTripsBare)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Save200Lines)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PrintQueryBare)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PreparePrintout)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchline::run(
        argc, argv,
        {{"register.year_query", "BM_RegisterYearQuery", "BM_RegisterYearBare", "<1000"},
         {"register.year_query_grid", "BM_RegisterYearQueryAndGrid", "BM_RegisterYearBare",
          "<1000"},
         {"register.year_first_rows_painted", "BM_RegisterYearFirstRows",
          "BM_RegisterYearFirstRowBare", "<200"},
         {"register.year_reader", "BM_RegisterYearReader", "BM_RegisterYearBare", nullptr},
         {"register.year_background_grid", "BM_RegisterYearBackgroundGrid", "BM_RegisterYearBare",
          "<1000"},
         {"workorder.save_200_lines", "BM_Save200Lines", "BM_Save200RoundTripsBare", "<75"},
         {"workorder.prepare_printout", "BM_PreparePrintout", "BM_PrintQueryBare", nullptr}});
    return 0;
}
