// Work-order import of a workbook with 200 work orders x 25 lines (5,000 lines):
// reading the workbook, staging it on the server, and creating the work orders,
// each next to its floor, and the three together.
#include "BenchLines.h"
#include "app/SessionContext.h"
#include "db/TransactionGuard.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxWriter.h"
#include "support/TestDatabase.h"
#include "workorders/SpkImport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using workorders::SpkImport;

namespace {

// Times the three steps of the work-order import on a generated workbook of 200 headers and 5,000
// lines: SpkImport::read, staging the read result, and submitting the staged batch. ImportSetup
// inserts the database rows the workbook refers to and writes the workbook once, and setup()
// shares it across benchmarks. Each timed step is undone outside its timing, with clear for a
// staged batch and removeWorkOrders for created work orders, so the next iteration meets the same
// state. The floors are opening the workbook alone and one bare query per staged row.
constexpr int kWorkOrders = 200;
constexpr int kLinesEach = 25;
// Number of RAP2 items created. Line l uses item (l - 1) % kItems + 1, so with 25 lines each every
// line gets its own item, and a 26th line would reuse item 1.
constexpr int kItems = 25;

struct ImportSetup {
    skmtest::TestDatabase db;
    QTemporaryDir dir;
    QString path;
    int projectID = 0;
    // Declared after db, so db is built first. Members initialize in declaration order, and import
    // needs db.sa().
    SpkImport import{&db.sa(), QStringLiteral("bench"), QStringLiteral("WS-BENCH")};

    ImportSetup() {
        const int coa = db.scalar(QStringLiteral("INSERT INTO prefCOA (CoaCode, CoaName, CoaLevel) "
                                                 "VALUES ('B1', 'PEKERJAAN', 1) RETURNING CoaID"))
                            .toInt();
        projectID = db.scalar(QStringLiteral("INSERT INTO mstProject (ProjectCode, ProjectName, "
                                             "StatusID, BeginDate) VALUES ('PRJ-B', 'Bench', 2, "
                                             "'2025-01-06') RETURNING ProjectID"))
                        .toInt();
        db.exec(QStringLiteral("INSERT INTO mstCompany (CompanyName) VALUES ('CV. MANDOR BENCH')"));
        db.exec(QStringLiteral("INSERT INTO mstProjectRAP (ProjectID, CoaID, RAPIndex, RAPDesc) "
                               "VALUES (:p, :c, 1, 'Grup')"),
                {{"p", projectID}, {"c", coa}});
        // Volume and price flags on, with room for every import of the run.
        db.exec(QStringLiteral("INSERT INTO mstProjectRAP2 (ProjectID, CoaID, RAPIndex, RAP2Index, "
                               "RAP2Desc, MeasurementID, RAPQuantity, RAPPriceAmount, "
                               "IsValidateType) SELECT :p, :c, 1, i, 'Item ' || i, 2, 1e9, 1e6, "
                               "'11' FROM generate_series(1, :n) i"),
                {{"p", projectID}, {"c", coa}, {"n", kItems}});
        // Refreshes the planner statistics so later queries are planned against the rows just
        // inserted.
        db.exec(QStringLiteral("ANALYZE"));

        path = dir.filePath(QStringLiteral("import.xlsx"));
        workbook::XlsxWriter w(path);
        w.addSheet(QStringLiteral("HEADER"));
        w.writeHeadings(1, {"HEADERID", "SPKNO", "MANDORCODE", "RETENTION", "PPH", "SPKDESC",
                            "SPKDATE", "PPN"});
        // Header h goes to sheet row h + 1. Its MANDORCODE is the company name inserted above,
        // SPKDATE cycles over 28 days, and PPN is true for even h.
        for (int h = 1; h <= kWorkOrders; ++h)
            w.writeRow(h + 1, {double(h), QStringLiteral("BENCH/%1").arg(h),
                               QStringLiteral("CV. MANDOR BENCH"), 5.0, 2.5,
                               QStringLiteral("Pekerjaan blok %1").arg(h),
                               QDate(2025, 3, 1).addDays(h % 28), h % 2 == 0});
        w.addSheet(QStringLiteral("DETAIL"));
        w.writeHeadings(1, {"HEADERID", "COSTCODE", "RAPINDEX", "RAP2INDEX", "WORKDESC", "UNIT",
                            "VOLUME", "PRICE", "SUBTOTAL", "COMMENT"});
        // Detail rows run from 2 to 5001. COSTCODE 'B1' and RAPINDEX 1 name the COA and RAP rows
        // above. SUBTOTAL is volume × price, so l = 1 gives 2.25 × 15100.5 = 33976.125.
        int row = 2;
        for (int h = 1; h <= kWorkOrders; ++h)
            for (int l = 1; l <= kLinesEach; ++l, ++row)
                w.writeRow(row, {double(h), QStringLiteral("B1"), 1.0, double((l - 1) % kItems + 1),
                                 QStringLiteral("Pekerjaan %1").arg(l), QStringLiteral("M2"),
                                 1.25 + l, 15000.5 + 100 * l, (1.25 + l) * (15000.5 + 100 * l),
                                 QStringLiteral("Catatan")});
        w.close();
    }

    SpkImport::Prepared read() {
        SpkImport::Prepared p;
        // Any outcome other than Staged throws, so a refused workbook is never timed as a success.
        if (import.read(path, projectID, &p).outcome != SpkImport::Outcome::Staged)
            throw std::runtime_error("the bench workbook was refused");
        return p;
    }
    int stage(const SpkImport::Prepared& p) {
        const SpkImport::Result r = import.stage(p);
        if (r.outcome != SpkImport::Outcome::Staged)
            throw std::runtime_error(r.message.toStdString());
        return r.batchID;
    }
    void submit(int batch) {
        const db::Hasil h = import.submit(batch);
        if (!h.ok())
            throw std::runtime_error(h.text().toStdString());
    }
    void removeWorkOrders() {
        // Matches every SPKNO written to the workbook, BENCH/1 to BENCH/200, so the next submit
        // can create the same codes again.
        db.exec(QStringLiteral("DELETE FROM mstProjectSPK WHERE SPKCode LIKE 'BENCH/%'"));
    }
};

ImportSetup& setup() {
    static ImportSetup s;
    return s;
}

double msSince(const QElapsedTimer& t) {
    // Converts nanoseconds to milliseconds, and callers divide by 1e3 again for seconds. For
    // example, 2,500,000,000 ns is 2500 ms, which is 2.5 s.
    return double(t.nsecsElapsed()) / 1e6;
}

void BM_ReadWorkbookOnly(benchmark::State& state) {
    ImportSetup& s = setup();
    for (auto _ : state)
        benchmark::DoNotOptimize(workbook::Workbook::open(s.path).sheetNames().size());
}

void BM_Read(benchmark::State& state) {
    ImportSetup& s = setup();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.read().lines.size());
}

// Floor of staging: one bare round trip per staged row, in one transaction.
void BM_StageRoundTripsBare(benchmark::State& state) {
    ImportSetup& s = setup();
    for (auto _ : state) {
        db::TransactionGuard tx(s.db.sa());
        // 200 × (25 + 1) + 2 = 5202 round trips: one per line, one per header, plus two.
        for (int r = 0; r < kWorkOrders * (kLinesEach + 1) + 2; ++r)
            benchmark::DoNotOptimize(
                s.db.sa().exec(QStringLiteral("SELECT :x"), {{"x", r}}).next());
    }
}

void BM_Stage(benchmark::State& state) {
    ImportSetup& s = setup();
    // Read once, outside the loop, so only staging is timed.
    const SpkImport::Prepared p = s.read();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const int batch = s.stage(p);
        // With UseManualTime this becomes the iteration's time, and the clear below falls outside
        // it.
        state.SetIterationTime(msSince(t) / 1e3);
        s.import.clear(batch);
    }
}

void BM_Commit(benchmark::State& state) {
    ImportSetup& s = setup();
    const SpkImport::Prepared p = s.read();
    for (auto _ : state) {
        // Staging happens before the timer starts, so only submit is measured. The created work
        // orders are then removed, also untimed.
        const int batch = s.stage(p);
        QElapsedTimer t;
        t.start();
        s.submit(batch);
        state.SetIterationTime(msSince(t) / 1e3);
        s.removeWorkOrders();
    }
}

void BM_ReadStageCommit(benchmark::State& state) {
    ImportSetup& s = setup();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // Read, stage and submit all run inside the timed span.
        s.submit(s.stage(s.read()));
        state.SetIterationTime(msSince(t) / 1e3);
        s.removeWorkOrders();
    }
}

} // namespace

BENCHMARK(BM_ReadWorkbookOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StageRoundTripsBare)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Stage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_Commit)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ReadStageCommit)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchline::run(argc, argv,
                   {{"import.read_200x25", "BM_Read", "BM_ReadWorkbookOnly", nullptr},
                    {"import.stage_200x25", "BM_Stage", "BM_StageRoundTripsBare", nullptr},
                    {"import.commit_200x25", "BM_Commit", nullptr, nullptr},
                    {"import.read_stage_commit_200x25", "BM_ReadStageCommit", nullptr, "<10000"}});
    return 0;
}
