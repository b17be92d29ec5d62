// Payments on the large project (ScaleGenerator: a year of work orders, one receipt per
// foreman and month): the register for the year, the progress dialog of a 200-line
// work order with earlier progress and its save, and the statement of a receipt of
// 30 work orders x 50 lines; each next to its floor.
#include "BenchLines.h"
#include "app/SessionContext.h"
#include "payments/TDMSPKPayment.h"
#include "payments/TFmProjectSPKMandorPaymentProgress.h"
#include "payments/TFmProjectSPKMandorPaymentView.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportPrinter.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupBox.h"
#include "support/TestDatabase.h"
#include "tools/ScaleGenerator.h"

#include <QApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace payments;

namespace {

// Times the payment screens and the statement of a project that ScaleGenerator fills up to
// kYearEnd, each next to the bare database call beneath it. LargeProject adds a foreman company
// with 31 work orders, a closed first payment for BIG-200, the open receipt KW-BIG-2 and the
// submitted receipt KW-ST. It also holds the TDMSPKPayment that the benchmarks call, and large()
// builds all of it once, before any timing. Saves are undone with removeBigPayment outside the
// timing, so each iteration writes payment 2 of BIG-200 afresh. The statement benchmarks capture
// the prepared report through the preview handler and clear the handler afterwards.
const QDate kYearBegin(2025, 7, 1);
const QDate kYearEnd(2026, 6, 30);

struct LargeProject {
    skmtest::TestDatabase db;
    int projectID = 0;
    int foreman = 0;
    TDMSPKPayment dm{&db.sa()};
    LargeProject() {
        SessionContext.UserName = QStringLiteral("bench");
        SessionContext.WorkstationName = QStringLiteral("WS-BENCH");
        admin::ScaleGenerator::Options o;
        o.lastDay = kYearEnd;
        // A statement_timeout of 0 turns the timeout off. The false argument makes the setting
        // hold for the session rather than only the current transaction.
        db.owner().exec(QStringLiteral("SELECT set_config('statement_timeout', '0', false)"));
        db.owner().begin();
        // Generation runs in one transaction on the owner connection and returns the new project's
        // ID.
        projectID = admin::ScaleGenerator(db.owner()).generate(o);
        db.owner().commit();
        foreman = db.scalar(QStringLiteral("INSERT INTO mstCompany (CompanyName, CompanyTypeID, "
                                           "CoreBusinessID) VALUES ('CV. BENCH', 1, 1) "
                                           "RETURNING CompanyID"))
                      .toInt();
        // BIG-200: 200 lines with a closed first payment of a quarter of each line.
        // ST-01..ST-30: 50 lines each, for the statement.
        db.exec(QStringLiteral(R"SQL(
INSERT INTO mstProjectSPK (SPKCode, SPKDate, ProjectID, CompanyID, SPKRetensionPercentage,
                           SPKPPhPercentage, StatusID, StatusDesc)
SELECT c, timestamp '2026-06-01', %1, %2, 5, 4, 2, 'bench'
FROM (SELECT 'BIG-200' AS c UNION ALL SELECT 'ST-' || lpad(g::text, 2, '0')
      FROM generate_series(1, 30) g) x;
INSERT INTO mstProjectSPKDetail (SPKCode, SPKDIndex, RAP2ID, SPKDWorkDesc, MeasurementID,
                                 SPKDQuantity, SPKDPriceAmount)
SELECT s.SPKCode, i, r.RAP2ID, 'Pekerjaan ' || i, r.MeasurementID, 10 + i % 7, 12500 + i * 10
FROM mstProjectSPK s
CROSS JOIN LATERAL generate_series(1, CASE WHEN s.SPKCode = 'BIG-200' THEN 200 ELSE 50 END) i
JOIN (SELECT RAP2ID, MeasurementID, row_number() OVER (ORDER BY RAP2ID) AS n
      FROM mstProjectRAP2 WHERE ProjectID = %1) r ON r.n = i * 37 % 20000 + 1
WHERE s.CompanyID = %2;
INSERT INTO mstProjectSPKPaymentBatch (ReceiptCode, ProjectID, CompanyID, PaymentPeriodBegin,
                                       PaymentPeriodEnd, PaymentDate, StatusID, StatusDesc)
VALUES ('KW-BIG-1', %1, %2, '2026-06-01', '2026-06-14', '2026-06-14', 5, 'closed');
INSERT INTO mstProjectSPKPayment (ReceiptCode, SPKCode, PaymentIndex, PaymentDate, StatusID,
                                  StatusDesc)
VALUES ('KW-BIG-1', 'BIG-200', 1, '2026-06-14', 5, 'closed');
INSERT INTO mstProjectSPKPaymentDetail (ReceiptCode, SPKCode, PaymentIndex, SPKDIndex,
                                        PaymentPercentage, PaymentQuantity)
SELECT 'KW-BIG-1', d.SPKCode, 1, d.SPKDIndex, 25, d.SPKDQuantity / 4
FROM mstProjectSPKDetail d WHERE d.SPKCode = 'BIG-200';
ANALYZE;
)SQL")
                    .arg(projectID)
                    .arg(foreman));
        // Both open receipts follow KW-BIG-1's period for the same project and foreman.
        dm.createReceipt({QStringLiteral("KW-BIG-2"), projectID, foreman, QDate(2026, 6, 15),
                          QDate(2026, 6, 28)});
        dm.createReceipt(
            {QStringLiteral("KW-ST"), projectID, foreman, QDate(2026, 6, 15), QDate(2026, 6, 28)});
        for (int w = 1; w <= 30; ++w) {
            // w = 7 gives 'ST-07', the same code the SQL built with lpad.
            const QString code = QStringLiteral("ST-%1").arg(w, 2, 10, QLatin1Char('0'));
            PaymentDraft p{QStringLiteral("KW-ST"), code, 1, {}};
            for (int i = 1; i <= 50; ++i)
                p.lines << PaymentLine{i, db::Decimal::fromInt(1 + i % 3)};
            dm.save(p);
        }
        // Submitted after all 30 × 50 = 1,500 lines are saved.
        dm.submit(QStringLiteral("KW-ST"));
    }
    // Describes KW-BIG-2 with the same project, foreman and period it was created with.
    ReceiptContext bigReceipt() const {
        return ReceiptContext{QStringLiteral("KW-BIG-2"),  projectID, foreman,
                              QStringLiteral("CV. BENCH"), QString(), QDate(2026, 6, 15),
                              QDate(2026, 6, 28),          1};
    }
};

LargeProject& large() {
    static LargeProject p;
    return p;
}

// Steps through every row without reading any value and returns the count.
int drain(QSqlQuery& q) {
    int n = 0;
    while (q.next())
        ++n;
    return n;
}

// ---------------------------------------------------------------- register

void BM_RegisterYearBareRead(benchmark::State& state) {
    LargeProject& p = large();
    int n = 0;
    for (auto _ : state) {
        // The period bounds go in as midnight timestamps of kYearBegin and kYearEnd.
        QSqlQuery q = p.db.sa().exec(
            QStringLiteral("SELECT * FROM procProjectSPKMandorPaymentView3(:p, :b, :e)"),
            {{QStringLiteral("p"), p.projectID},
             {QStringLiteral("b"), QDateTime(kYearBegin, QTime(0, 0))},
             {QStringLiteral("e"), QDateTime(kYearEnd, QTime(0, 0))}});
        n = drain(q);
    }
    state.counters["rows"] = n;
}

void BM_RegisterYearQuery(benchmark::State& state) {
    LargeProject& p = large();
    for (auto _ : state)
        p.dm.openPaymentView(p.projectID, kYearBegin, kYearEnd);
    state.counters["rows"] = p.dm.adospProjectSPKMandorPaymentView.rowCount();
}

// The register screen's own grid (grouped by receipt, group and footer sums).
void BM_RegisterYearQueryAndGrid(benchmark::State& state) {
    LargeProject& p = large();
    // Built once, outside the loop, so only reopening the data and reading the grid's row count
    // are timed.
    TFmProjectSPKMandorPaymentView view;
    view.resize(1400, 800);
    for (auto _ : state) {
        p.dm.openPaymentView(p.projectID, kYearBegin, kYearEnd);
        benchmark::DoNotOptimize(view.cxGrid1->displayRowCount());
    }
    state.counters["shown"] = view.cxGrid1->displayRowCount();
}

// ---------------------------------------------------------------- progress dialog

void BM_ProgressListBareRead(benchmark::State& state) {
    LargeProject& p = large();
    for (auto _ : state) {
        QSqlQuery q = p.db.sa().exec(
            QStringLiteral("SELECT * FROM procProjectSPKMandorPaymentDetailList('BIG-200', 2)"));
        benchmark::DoNotOptimize(drain(q));
    }
}

// Opening the volume dialog, choosing the work order and Set: 200 lines with their
// earlier progress in the grid.
void BM_ProgressDialogOpen(benchmark::State& state) {
    LargeProject& p = large();
    for (auto _ : state) {
        TFmProjectSPKMandorPaymentEntry2 dlg(p.bigReceipt());
        // Chooses BIG-200 and clicks Set before reading the grid. An unfixed work order marks the
        // run as an error.
        dlg.cboSPKNo->setValue(QStringLiteral("BIG-200"));
        dlg.cxButton1Click();
        benchmark::DoNotOptimize(dlg.cxGrid1->displayRowCount());
        if (!dlg.isFixed())
            state.SkipWithError("work order not fixed");
    }
}

PaymentDraft bigPayment() {
    // Payment index 2, after the closed payment 1 in KW-BIG-1. It has 200 lines of 2.5 each, 500
    // in all.
    PaymentDraft d{QStringLiteral("KW-BIG-2"), QStringLiteral("BIG-200"), 2, {}};
    for (int i = 1; i <= 200; ++i)
        d.lines << PaymentLine{i, db::Decimal::fromString(u"2.5")};
    return d;
}

void removeBigPayment(LargeProject& p) {
    p.dm.removePayment(QStringLiteral("KW-BIG-2"), QStringLiteral("BIG-200"), 2);
}

// Floor: the one-call save function alone, its JSON prepared beforehand.
void BM_ProgressSaveBareCall(benchmark::State& state) {
    LargeProject& p = large();
    QStringList items;
    for (int i = 1; i <= 200; ++i)
        items << QStringLiteral("{\"SPKDIndex\":%1,\"PaymentQuantity\":\"2.5\"}").arg(i);
    const QString json = u'[' + items.join(u',') + u']';
    for (auto _ : state) {
        QSqlQuery q = p.db.sa().exec(
            QStringLiteral("SELECT Hasil FROM procProjectSPKMandorPaymentSave('b', 'w', "
                           "'KW-BIG-2', 'BIG-200', 2, CAST(:j AS jsonb))"),
            {{QStringLiteral("j"), json}});
        q.next();
        // The returned Hasil text starts with 00 when the save is accepted. Anything else marks
        // the run as refused.
        if (!q.value(0).toString().startsWith(QStringLiteral("00")))
            state.SkipWithError("refused");
        // Removal is untimed and empties payment 2 again, so every save starts from the same
        // state.
        state.PauseTiming();
        removeBigPayment(p);
        state.ResumeTiming();
    }
}

// The dialog's save: the draft from the typed list, one call, one transaction.
void BM_ProgressSave200Lines(benchmark::State& state) {
    LargeProject& p = large();
    // Built once, so each iteration times only the save through the data module.
    const PaymentDraft d = bigPayment();
    for (auto _ : state) {
        const db::Hasil answer = p.dm.save(d);
        if (!answer.ok())
            state.SkipWithError(answer.text().toStdString().c_str());
        state.PauseTiming();
        removeBigPayment(p);
        state.ResumeTiming();
    }
}

// ---------------------------------------------------------------- statement

void BM_StatementBareRead(benchmark::State& state) {
    LargeProject& p = large();
    for (auto _ : state) {
        QSqlQuery q = p.db.sa().exec(
            QStringLiteral("SELECT * FROM procProjectSPKMandorPaymentPrint('KW-ST')"));
        benchmark::DoNotOptimize(drain(q));
    }
}

// Both queries, the template and the prepared pages (what the preview shows).
void BM_StatementPrepare(benchmark::State& state) {
    LargeProject& p = large();
    int pages = 0;
    // The handler stands in for the preview and records the page count, so each print call
    // prepares the pages without showing them.
    report::ReportPrinter::setPreviewHandler([&pages](const report::Report&,
                                                      const report::PreparedReport& r,
                                                      const QString&) { pages = r.pageCount(); });
    for (auto _ : state)
        p.dm.DoPrintSPKMandorPayment(QStringLiteral("KW-ST"));
    report::ReportPrinter::setPreviewHandler({});
    state.counters["pages"] = pages;
    // kIsRate divides by elapsed seconds. For example, 100 pages × 5 iterations in 2 s reads 250
    // pages/s.
    state.counters["pages/s"] =
        benchmark::Counter(double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_StatementPdf(benchmark::State& state) {
    LargeProject& p = large();
    report::PreparedReport prepared;
    report::ReportPrinter::setPreviewHandler([&prepared](const report::Report&,
                                                         const report::PreparedReport& r,
                                                         const QString&) { prepared = r; });
    // Prepared once, outside the loop. The loop times only the PDF export, which overwrites the
    // same file each time.
    p.dm.DoPrintSPKMandorPayment(QStringLiteral("KW-ST"));
    report::ReportPrinter::setPreviewHandler({});
    QTemporaryDir dir;
    for (auto _ : state)
        prepared.exportPdf(dir.filePath(QStringLiteral("statement.pdf")));
    state.counters["pages"] = prepared.pageCount();
    state.counters["pages/s"] = benchmark::Counter(
        double(prepared.pageCount()) * double(state.iterations()), benchmark::Counter::kIsRate);
    // With SKM_BENCH_KEEP_PDF=<folder>, the statement is kept there to compare renderings.
    const QString keep = qEnvironmentVariable("SKM_BENCH_KEEP_PDF");
    if (!keep.isEmpty()) {
        // QFile::copy does not overwrite an existing file, so the old copy is removed first.
        QFile::remove(keep + QStringLiteral("/statement.pdf"));
        QFile::copy(dir.filePath(QStringLiteral("statement.pdf")),
                    keep + QStringLiteral("/statement.pdf"));
    }
}

BENCHMARK(BM_RegisterYearBareRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RegisterYearQuery)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RegisterYearQueryAndGrid)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ProgressListBareRead)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ProgressDialogOpen)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ProgressSaveBareCall)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ProgressSave200Lines)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StatementBareRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StatementPrepare)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StatementPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // SKM_SOURCE_DIR is joined with the literal at compile time to give the reports folder.
    report::ReportPrinter::setReportsFolder(QStringLiteral(SKM_SOURCE_DIR "/reports"));
    // 122 pages at 250 pages/s: 488 ms.
    benchline::run(
        argc, argv,
        {{"payments.register_year", "BM_RegisterYearQuery", "BM_RegisterYearBareRead", nullptr},
         {"payments.register_year_grid", "BM_RegisterYearQueryAndGrid", "BM_RegisterYearBareRead",
          nullptr},
         {"payments.progress_open_200", "BM_ProgressDialogOpen", "BM_ProgressListBareRead", "<300"},
         {"payments.progress_save_200", "BM_ProgressSave200Lines", "BM_ProgressSaveBareCall",
          "<150"},
         {"payments.statement_prepare", "BM_StatementPrepare", "BM_StatementBareRead", "<=488"},
         {"payments.statement_pdf", "BM_StatementPdf", nullptr, "<=488"}});
    return 0;
}
