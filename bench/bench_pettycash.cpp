// Petty cash and material requests on the large project, ten times a typical site
// (ScaleGenerator's defaults: 20,000 budget lines, 20,000 vouchers of one to three lines over
// a year, three in four of them gathered into weekly reports) with 3,000 material requests:
// the petty-cash register for a month and a year, a report generated from 500 ticked
// vouchers (one transaction), the printout of a 500-voucher report (prepare and PDF), and
// the material-request register for a month and a year, each next to its floor.
#include "BenchLines.h"
#include "app/SessionContext.h"
#include "materials/TDMPKM.h"
#include "pettycash/TDMPC.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportPrinter.h"
#include "support/TestDatabase.h"
#include "tools/ScaleGenerator.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The year window covers every seeded material request: PKMDate is 2025-07-01 plus g % 365 days,
// and the largest offset, 364, lands on 2026-06-30. The same end date is given to the generator as
// lastDay.
const QDate kYearStart(2025, 7, 1);
const QDate kYearEnd(2026, 6, 30);
// March 2026 starts 243 days after kYearStart, so it takes offsets 243 to 273. Each of those
// residues of g % 365 occurs eight times among g = 1..3000, which dates 248 material requests in
// March.
const QDate kMonthStart(2026, 3, 1);
const QDate kMonthEnd(2026, 3, 31);

// Members are built in declaration order, so db exists before pc and pkm take its sa() connection.
// All benchmarks share one instance through large().
struct LargeProject {
    skmtest::TestDatabase db;
    int projectID = 0;
    pettycash::TDMPC pc{&db.sa()};
    materials::TDMPKM pkm{&db.sa()};
    QString printedReport;
    // Holds the first 1000 unreported receipt codes in ReceiptCode order. Indexes 0..499 go into
    // the printed report, and 500..999 into BM_Generate500's draft.
    QStringList openVouchers;
    LargeProject() {
        SessionContext.UserName = QStringLiteral("Bench");
        SessionContext.WorkstationName = QStringLiteral("BENCH");
        SessionContext.DepartmentCode = QStringLiteral("00");
        admin::ScaleGenerator::Options o;
        o.lastDay = kYearEnd;
        // The false flag keeps the zero timeout for the whole owner session, so the long
        // generation and the seed below are not cut off.
        db.owner().exec(QStringLiteral("SELECT set_config('statement_timeout', '0', false)"));
        // The generator runs in one owner transaction. Committing it lets the sa connection, used
        // for the query below, see the generated vouchers.
        db.owner().begin();
        projectID = admin::ScaleGenerator(db.owner()).generate(o);
        // The seed attaches its rows to the highest ProjectID in mstProject. It creates 3000
        // requests of 4 lines (12,000 rows), each line taking element (g + 37i) % 200 of the 200
        // BM- elements. For example, g = 5, i = 1 picks index 42. Odd g get a PO, giving 1500 POs
        // and 6000 lines of quantity 8 + i. g = 1, 7, 13, ... get a movement, giving 500 movements
        // with 2000 lines of 5. ANALYZE refreshes the planner statistics.
        db.owner().commit();
        // Material requests with purchase orders and deliveries.
        db.exec(QStringLiteral(R"SQL(
INSERT INTO mstProjectPKM (PKMCode, PKMDate, DepartmentID, ProjectID, StatusID, StatusDesc)
SELECT 'SPB/B/' || g, timestamp '2025-07-01' + (g % 365) * interval '1 day', 1, p.ProjectID, 11,
       'Diajukan'
FROM generate_series(1, 3000) g, (SELECT max(ProjectID) AS ProjectID FROM mstProject) p;
INSERT INTO mstElement (ElementType, ElementCode, ElementName, MeasurementID)
SELECT '01', 'BM-' || m, 'Bahan ' || m, 1 FROM generate_series(1, 200) m;
INSERT INTO mstProjectPKMDetail (PKMCode, PKMDIndex, MaterialID, PKMDQuantity, PKMDTargetDate)
SELECT 'SPB/B/' || g, i, e.ElementID, 10 + i, timestamp '2026-07-01'
FROM generate_series(1, 3000) g CROSS JOIN generate_series(1, 4) i
JOIN (SELECT ElementID, row_number() OVER (ORDER BY ElementID) - 1 AS n
      FROM mstElement WHERE ElementCode LIKE 'BM-%') e ON e.n = (g + i * 37) % 200;
INSERT INTO mstProjectPO (POCode, PODate, ProjectID)
SELECT 'PO/B/' || g, timestamp '2025-07-02' + (g % 365) * interval '1 day', p.ProjectID
FROM generate_series(1, 3000, 2) g, (SELECT max(ProjectID) AS ProjectID FROM mstProject) p;
INSERT INTO mstProjectPODetail (POCode, PODIndex, PKMCode, MaterialID, PODQuantity)
SELECT 'PO/B/' || d.g, d.i, 'SPB/B/' || d.g, d.MaterialID, 8 + d.i
FROM (SELECT substr(PKMCode, 7)::int AS g, PKMDIndex AS i, MaterialID
      FROM mstProjectPKMDetail WHERE PKMCode LIKE 'SPB/B/%') d
WHERE d.g % 2 = 1;
INSERT INTO mstMaterialMovement (MovementCode, MovementDate, MovementType, ProjectID, DocumentNo)
SELECT 'MV/B/' || g, timestamp '2025-07-05' + (g % 365) * interval '1 day', 'IN', p.ProjectID,
       'PO/B/' || g
FROM generate_series(1, 3000, 6) g, (SELECT max(ProjectID) AS ProjectID FROM mstProject) p;
INSERT INTO mstMaterialMovementDetail (MovementCode, MDIndex, MaterialID, MDQuantity)
SELECT 'MV/B/' || substr(d.POCode, 6), d.PODIndex, d.MaterialID, 5
FROM mstProjectPODetail d WHERE substr(d.POCode, 6)::int % 6 = 1;
ANALYZE;
)SQL"));
        // The generator's vouchers in no report (status 0): 500 for the printed report,
        // 500 for the generation benchmark.
        QSqlQuery q = db.sa().exec(QStringLiteral("SELECT ReceiptCode FROM mstProjectPC "
                                                  "WHERE ProjectID = :p AND PCCode IS NULL "
                                                  "ORDER BY ReceiptCode LIMIT 1000"),
                                   {{QStringLiteral("p"), projectID}});
        // The list is read before any generation. Taking vouchers out of the pool later does not
        // shift these indexes.
        while (q.next())
            openVouchers << q.value(0).toString();
        // Both reports need 500 distinct unreported vouchers each, so fewer than 1000 stops the
        // run before any benchmark starts.
        if (openVouchers.size() < 1000)
            qFatal("only %d vouchers in no report", int(openVouchers.size()));
        // A report of 500 vouchers for the printout.
        pettycash::GenerateDraft g = draftOf(0, 500);
        // This moves openVouchers[0..499] into a report whose code is kept for the print
        // benchmarks. This happens once, outside any timing.
        const pettycash::SaveAnswer a = pc.generate(g);
        if (!a.ok())
            qFatal("generation refused: %s", qPrintable(a.hasil.text()));
        printedReport = a.code;
    }
    // Ticks `count` of the vouchers in no report from index `first` on.
    pettycash::GenerateDraft draftOf(int first, int count) const {
        pettycash::GenerateDraft g;
        // BM_Generate500 builds its draft once, so every round submits this same pcCode. The reset
        // there unassigns the vouchers and deletes the report rows under the returned code before
        // the next round.
        g.pcCode = pettycash::autoCode();
        g.projectID = projectID;
        g.departmentSymbol = QStringLiteral("00");
        // Needs first + count ≤ openVouchers.size(), which is 1000 after the check in the
        // constructor.
        for (int i = first; i < first + count; ++i)
            g.items << pettycash::GenerateItem{openVouchers[i], true};
        return g;
    }
    // The codes draftOf(500, 500) ticks, as a PostgreSQL array literal.
    QString generateCodes() const {
        // Joins the 500 codes with commas inside braces, for example {A,B}. The floor then casts
        // the literal to varchar[] for ANY().
        return QStringLiteral("{%1}").arg(openVouchers.mid(500, 500).join(u','));
    }
};

// A function-local static, built on the first call and then reused. Each benchmark calls it before
// its timed loop, so setup is never measured.
LargeProject& large() {
    static LargeProject p;
    return p;
}

// Steps through every row so the timed cost includes fetching the whole result, not just running
// the statement.
int readAll(QSqlQuery q) {
    int n = 0;
    while (q.next())
        ++n;
    return n;
}

// The floor calls the register's stored procedure directly with the same arguments registerOpen
// passes, both dates at midnight, and skips any model.
void registerFloor(benchmark::State& state, const QDate& from, const QDate& to) {
    LargeProject& p = large();
    for (auto _ : state)
        benchmark::DoNotOptimize(readAll(
            p.db.sa().exec(QStringLiteral("SELECT * FROM procProjectPCView('00', :p, :b, :e)"),
                           {{QStringLiteral("p"), p.projectID},
                            {QStringLiteral("b"), QDateTime(from, QTime(0, 0))},
                            {QStringLiteral("e"), QDateTime(to, QTime(0, 0))}})));
}

// The rows counter reports the row count from the last load, which is the same for every round.
void registerOpen(benchmark::State& state, const QDate& from, const QDate& to) {
    LargeProject& p = large();
    for (auto _ : state) {
        p.pc.openProjectPCView(QStringLiteral("00"), p.projectID, from, to);
        benchmark::DoNotOptimize(p.pc.adospProjectPCView.rowCount());
    }
    state.counters["rows"] = p.pc.adospProjectPCView.rowCount();
}

void BM_PCRegisterMonthFloor(benchmark::State& s) {
    registerFloor(s, kMonthStart, kMonthEnd);
}
void BM_PCRegisterMonth(benchmark::State& s) {
    registerOpen(s, kMonthStart, kMonthEnd);
}
void BM_PCRegisterYearFloor(benchmark::State& s) {
    registerFloor(s, kYearStart, kYearEnd);
}
void BM_PCRegisterYear(benchmark::State& s) {
    registerOpen(s, kYearStart, kYearEnd);
}

// Floor: the bare update of the 500 vouchers' report columns, rolled back.
void BM_Generate500Floor(benchmark::State& state) {
    LargeProject& p = large();
    for (auto _ : state) {
        // Runs on the owner connection inside a transaction that is rolled back, so the 500
        // vouchers stay unreported for BM_Generate500.
        p.db.owner().begin();
        p.db.owner().exec(QStringLiteral("UPDATE mstProjectPC SET PCCode = 'FLOOR', StatusID = 1 "
                                         "WHERE ReceiptCode = ANY(CAST(:c AS varchar[]))"),
                          {{QStringLiteral("c"), p.generateCodes()}});
        p.db.owner().rollback();
    }
}

void BM_Generate500(benchmark::State& state) {
    LargeProject& p = large();
    // Built outside the loop, so only pc.generate is timed.
    const pettycash::GenerateDraft g = p.draftOf(500, 500);
    for (auto _ : state) {
        const pettycash::SaveAnswer a = p.pc.generate(g);
        // The refusal check and the reset below run with timing paused.
        state.PauseTiming();
        if (!a.ok())
            state.SkipWithError(qPrintable(a.hasil.text()));
        // Back to vouchers in no report for the next round.
        p.db.exec(QStringLiteral("UPDATE mstProjectPC SET PCCode = NULL, PCDate = NULL, "
                                 "StatusID = 0, StatusDesc = 'Belum Dilaporkan', StatusOrder = 0 "
                                 "WHERE PCCode = :c"),
                  {{QStringLiteral("c"), a.code}});
        // The vouchers are unassigned first, then the report rows under the same code are deleted.
        // This leaves the state as it was before the round.
        p.db.exec(QStringLiteral("DELETE FROM mstProjectPCReport WHERE PCCode = :c"),
                  {{QStringLiteral("c"), a.code}});
        state.ResumeTiming();
    }
}

// This floor only reads the print procedure's rows for the 500-voucher report.
void BM_PrintLPP500Floor(benchmark::State& state) {
    LargeProject& p = large();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            readAll(p.db.sa().exec(QStringLiteral("SELECT * FROM procProjectPCPrint(:c)"),
                                   {{QStringLiteral("c"), p.printedReport}})));
}

// The queries, the preparation and the PDF of the whole report.
void BM_PrintLPP500(benchmark::State& state) {
    LargeProject& p = large();
    // The directory and the PDF inside it are removed when the function returns.
    QTemporaryDir dir;
    int pages = 0;
    report::ReportPrinter::setReportsFolder(QStringLiteral(SKM_SOURCE_DIR "/reports"));
    // DoPrintPC hands its prepared report to this handler. Exporting inside the handler puts the
    // PDF into the timed loop, and pages records the last page count.
    report::ReportPrinter::setPreviewHandler(
        [&](const report::Report&, const report::PreparedReport& r, const QString&) {
            pages = r.pageCount();
            r.exportPdf(dir.filePath(QStringLiteral("lpp.pdf")));
        });
    for (auto _ : state)
        benchmark::DoNotOptimize(p.pc.DoPrintPC(p.printedReport));
    // The handler captures dir and pages by reference. Clearing it stops any later print from
    // using them after this function returns.
    report::ReportPrinter::setPreviewHandler({});
    state.counters["pages"] = pages;
    state.counters["lines"] = p.pc.adospProjectPCPrint.rowCount();
}

// Same floor-versus-model pair as the petty-cash register, here for procProjectPKMView and TDMPKM.
void pkmFloor(benchmark::State& state, const QDate& from, const QDate& to) {
    LargeProject& p = large();
    for (auto _ : state)
        benchmark::DoNotOptimize(readAll(
            p.db.sa().exec(QStringLiteral("SELECT * FROM procProjectPKMView('00', :p, :b, :e)"),
                           {{QStringLiteral("p"), p.projectID},
                            {QStringLiteral("b"), QDateTime(from, QTime(0, 0))},
                            {QStringLiteral("e"), QDateTime(to, QTime(0, 0))}})));
}

void pkmOpen(benchmark::State& state, const QDate& from, const QDate& to) {
    LargeProject& p = large();
    for (auto _ : state) {
        p.pkm.openProjectPKMView(QStringLiteral("00"), p.projectID, from, to);
        benchmark::DoNotOptimize(p.pkm.adodsProjectPKMView.rowCount());
    }
    state.counters["rows"] = p.pkm.adodsProjectPKMView.rowCount();
}

void BM_PKMRegisterMonthFloor(benchmark::State& s) {
    pkmFloor(s, kMonthStart, kMonthEnd);
}
void BM_PKMRegisterMonth(benchmark::State& s) {
    pkmOpen(s, kMonthStart, kMonthEnd);
}
void BM_PKMRegisterYearFloor(benchmark::State& s) {
    pkmFloor(s, kYearStart, kYearEnd);
}
void BM_PKMRegisterYear(benchmark::State& s) {
    pkmOpen(s, kYearStart, kYearEnd);
}

// Counts are fixed because one round of a year register, a generation or a printout is long. The
// PDF printout runs only twice.
BENCHMARK(BM_PCRegisterMonthFloor)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PCRegisterMonth)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PCRegisterYearFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PCRegisterYear)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Generate500Floor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Generate500)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PrintLPP500Floor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PrintLPP500)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PKMRegisterMonthFloor)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PKMRegisterMonth)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PKMRegisterYearFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PKMRegisterYear)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    // Created before any benchmark so the report and PDF path has a Qt application. The Decimal
    // metatype is registered before values are wrapped in QVariant.
    QApplication app(argc, argv);
    db::Decimal::registerMetaType();
    // Each row names a result line, the benchmark, its floor and a target in milliseconds, such as
    // <300. A null target leaves the line without one.
    benchline::run(
        argc, argv,
        {{"pettycash.register_month", "BM_PCRegisterMonth", "BM_PCRegisterMonthFloor", "<300"},
         {"pettycash.register_year", "BM_PCRegisterYear", "BM_PCRegisterYearFloor", "<1000"},
         {"pettycash.generate_500", "BM_Generate500", "BM_Generate500Floor", nullptr},
         {"pettycash.print_lpp_500", "BM_PrintLPP500", "BM_PrintLPP500Floor", nullptr},
         {"materials.register_month", "BM_PKMRegisterMonth", "BM_PKMRegisterMonthFloor", "<300"},
         {"materials.register_year", "BM_PKMRegisterYear", "BM_PKMRegisterYearFloor", "<1000"}});
    return 0;
}
