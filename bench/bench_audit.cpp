// What the audit trail costs: a 200-line work-order save (header and 200 lines
// through the client's procedures, in one transaction, rolled back so every
// iteration starts alike) with the audit triggers on (Arg 1) and off (Arg 0).
#include "BenchLines.h"
#include "db/Dataset.h"
#include "db/StoredProc.h"
#include "support/TestCluster.h"
#include "support/TestDatabase.h"
#include "tools/ScaleGenerator.h"
#include "tools/SqlSession.h"
#include "workorders/SpkQueries.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

// The generator's last day, and the date that every saved header carries.
const QDate kLastDay(2026, 6, 30);

// The generated test database with the project's ID and the lowest company ID among its work
// orders, which the header uses as CompanyID.
struct Project {
    skmtest::TestDatabase db;
    int projectID = 0;
    int firm = 0;
    Project() {
        admin::ScaleGenerator::Options o;
        o.lastDay = kLastDay;
        // Small counts keep generation short, since only one save of work orders is timed.
        o.budgetItems = 2000;
        o.workOrders = 100;
        o.lines = 2000;
        o.vouchers = 200; // the trail is measured on work orders
        // Generating takes longer than a client statement may.
        db.owner().exec(QStringLiteral("SELECT set_config('statement_timeout', '0', false)"));
        admin::ScaleGenerator generator(db.owner());
        // Fresh statistics, so the budget items' query is planned for what was generated.
        admin::SqlSession statistics(skmtest::TestCluster::instance().superLogin(db.name()));
        // The generator's scripts run through the superuser session rather than the owner's
        // connection.
        generator.setScriptRunner(
            [&](const QString& sql) { statistics.execScript(sql, QStringLiteral("statistics")); });
        projectID = generator.generate(o);
        // A company that already holds a work order on the project, so the header names a firm the
        // project uses.
        firm = db.scalar("SELECT min(CompanyID) FROM mstProjectSPK WHERE ProjectID = :p",
                         {{"p", projectID}})
                   .toInt();
    }
    // Turns the trgAudit trigger on or off on both the work-order header table and the line table.
    void setTrail(bool on) {
        for (const char* t : {"mstProjectSPK", "mstProjectSPKDetail"})
            db.exec(QStringLiteral("ALTER TABLE %1 %2 TRIGGER trgAudit")
                        .arg(QLatin1String(t),
                             on ? QStringLiteral("ENABLE") : QStringLiteral("DISABLE")));
    }
};

// Built on first use and kept for the whole run, so both arguments measure the same data; the
// first benchmark to call it pays for generation outside its timed loop.
Project& project() {
    static Project p;
    return p;
}

void BM_Save200Lines(benchmark::State& state) {
    Project& p = project();
    p.setTrail(state.range(0) != 0);
    db::Connection& c = p.db.sa();
    // The project's budget items, opened once before timing; each line takes its item,
    // description, unit and price from a row here.
    db::Dataset items(&c, QString::fromLatin1(SpkQueries::kProjectRAPUpah));
    items.setParam("ProjectID", p.projectID);
    items.open();

    // Parameters are declared once, outside the timed loop, so each iteration only sets values and
    // executes.
    db::StoredProc header(&c, QStringLiteral("procProjectSPKMandorEntry"));
    for (const char* n : {"EntryCode", "EntryBy", "EntryFrom", "SPKCode", "SPKCodeNew"})
        header.declare(n, db::FieldType::Text);
    header.declare("SPKDate", db::FieldType::DateTime)
        .declare("ProjectID", db::FieldType::Integer)
        .declare("CompanyID", db::FieldType::Integer)
        .declare("SPKTotalAmount", db::FieldType::Decimal)
        .declare("SPKRetensionPercentage", db::FieldType::Decimal)
        .declare("SPKPPhPercentage", db::FieldType::Decimal)
        .declare("SPKDesc3", db::FieldType::Text)
        .declare("Hasil", db::FieldType::Text, db::ParamDirection::Output);
    db::StoredProc line(&c, QStringLiteral("procProjectSPKMandorDetailEntry"));
    line.declare("EntryCode", db::FieldType::Text)
        .declare("SPKCode", db::FieldType::Text)
        .declare("RAP2ID", db::FieldType::Integer)
        .declare("SPKDWorkDesc", db::FieldType::Text)
        .declare("MeasurementID", db::FieldType::Integer)
        .declare("SPKDQuantity", db::FieldType::Decimal)
        .declare("SPKDPriceAmount", db::FieldType::Decimal)
        .declare("SPKDDesc", db::FieldType::Text)
        .declare("Hasil", db::FieldType::Text, db::ParamDirection::Output);

    // One code serves every iteration because each iteration's rollback removes the previous
    // insert.
    const QString code = QStringLiteral("BENCH/AUDIT/1");
    for (auto _ : state) {
        // Header and lines share one transaction per iteration.
        c.begin();
        header.setParam("EntryCode", QStringLiteral("INSERT"));
        header.setParam("EntryBy", QStringLiteral("bench"));
        header.setParam("EntryFrom", QStringLiteral("bench"));
        header.setParam("SPKCode", code);
        header.setParam("SPKCodeNew", code);
        header.setParam("SPKDate", QDateTime(kLastDay, QTime(9, 0)));
        header.setParam("ProjectID", p.projectID);
        header.setParam("CompanyID", p.firm);
        header.setParam("SPKTotalAmount", QStringLiteral("0"));
        header.setParam("SPKRetensionPercentage", QStringLiteral("5"));
        header.setParam("SPKPPhPercentage", QStringLiteral("4"));
        header.setParam("SPKDesc3", QString());
        header.execute();
        // hasil() reads the procedure's Hasil output; a refusal stops the lines and, after the
        // rollback, ends the benchmark.
        bool ok = header.hasil().ok();
        for (int i = 0; i < 200 && ok; ++i) {
            // Spreads the lines over the items: with 2000 rows, i=1 picks row 997, i=2 picks row
            // 1994 and i=3 picks row 991 (2991 mod 2000).
            const int row = (i * 997) % items.rowCount();
            line.setParam("EntryCode", QStringLiteral("INSERT"));
            line.setParam("SPKCode", code);
            line.setParam("RAP2ID", items.value(row, u"RAP2ID"));
            line.setParam("SPKDWorkDesc", items.value(row, u"RAPFullName"));
            line.setParam("MeasurementID", items.value(row, u"MeasurementID"));
            line.setParam("SPKDQuantity", QStringLiteral("0.001"));
            line.setParam("SPKDPriceAmount", items.value(row, u"RAPPriceAmount"));
            line.setParam("SPKDDesc", QString());
            line.execute();
            ok = line.hasil().ok();
        }
        // The rollback also runs after a refusal, so the database stays as generated.
        c.rollback();
        if (!ok) {
            state.SkipWithError("a call was refused");
            break;
        }
    }
    // Leaves the triggers on for whatever runs next, whichever argument this was.
    p.setTrail(true);
}
// Arg 0 runs before Arg 1, and MinTime gives each argument at least three seconds of iterations.
BENCHMARK(BM_Save200Lines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

// A Qt application object exists for the whole run, before any benchmark touches the database.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The trail's cost: the save with it beside the save without it.
    benchline::run(
        argc, argv,
        {{"audit.save_200_lines_with_trail", "BM_Save200Lines/1", "BM_Save200Lines/0", nullptr}});
    return 0;
}
