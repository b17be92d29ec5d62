// Work orders on the server with a large project (a year of 5,000 work orders
// with 100,000 lines over 20,000 budget items, made by ScaleGenerator): the
// register for a week, a month and the whole year, the client's labour-item
// list with its committed volumes, a save of a 20-line work order followed by
// its submission, and a 200-line save line by line and in one bulk call (saves
// are rolled back, so every iteration starts alike). Floors beside them: the
// same year's rows read from a plain table, bare round trips, and the 200 lines
// stored by plain INSERTs without any check.
#include "BenchLines.h"
#include "db/Dataset.h"
#include "db/StoredProc.h"
#include "support/TestCluster.h"
#include "support/TestDatabase.h"
#include "tools/ScaleGenerator.h"
#include "tools/SqlSession.h"
#include "workorders/SpkQueries.h"
#include "workorders/TDMSPK.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>

namespace {

const QDate kLastDay(2026, 6, 30);

// Shared fixture: a test database holding one generated large project, plus a plain table with
// that project's year of register rows, which serves as the floor the register benchmarks are
// compared with.
struct LargeProject {
    skmtest::TestDatabase db;
    int projectID = 0;
    LargeProject() {
        admin::ScaleGenerator::Options o;
        o.lastDay = kLastDay;
        // A superuser session on the same database, kept alive for the whole generation; the
        // generator's scripts are run through it under the label "statistics" via the runner set
        // below.
        admin::SqlSession statistics(skmtest::TestCluster::instance().superLogin(db.name()));
        // Generating a year of a large project takes longer than a client statement may.
        db.owner().exec(QStringLiteral("SELECT set_config('statement_timeout', '0', false)"));
        // The generator writes through the owner connection with the statement timeout switched
        // off just above, so a long generation step is not cut short.
        admin::ScaleGenerator generator(db.owner());
        generator.setScriptRunner(
            [&](const QString& sql) { statistics.execScript(sql, QStringLiteral("statistics")); });
        projectID =
            generator.generate(o); // no transaction: the statistics session must see the rows
        // A full count over the detail table reads it once, so the first timed benchmark does not
        // pay for cold pages.
        db.owner().exec(
            QStringLiteral("SELECT count(*) FROM mstProjectSPKDetail")); // warm the cache
        // Floor of the year's register: the same rows stored in a plain table.
        db.exec(QStringLiteral("CREATE TABLE benchRegisterYear OF typProjectSPKMandorView; "
                               "GRANT SELECT ON benchRegisterYear TO sa"));
        // The floor table is filled from the register function itself for the 365 days ending on
        // kLastDay, the same bounds BM_RegisterPeriod/365 and BM_RegisterYearScreenQuery use, so
        // floor and measured query return the same rows.
        db.owner().exec(QStringLiteral("INSERT INTO benchRegisterYear SELECT * FROM "
                                       "procProjectSPKMandorViewR2(:p, :b, :e)"),
                        {{QStringLiteral("p"), projectID},
                         {QStringLiteral("b"), QDateTime(kLastDay.addDays(-364), QTime(0, 0))},
                         {QStringLiteral("e"), QDateTime(kLastDay, QTime(0, 0))}});
    }
};

// The function-local static builds the fixture on first use, inside whichever benchmark calls it
// first but before its timing loop; every later benchmark reuses the same database and project.
LargeProject& large() {
    static LargeProject p;
    return p;
}

// Reads the register function for the state.range(0) days ending on kLastDay; with Arg(7),
// PeriodBegin is kLastDay minus 6 days at midnight, and with Arg(365) it is kLastDay minus 364,
// matching the floor table.
void BM_RegisterPeriod(benchmark::State& state) {
    LargeProject& p = large();
    // The procedure and its three parameters are set up once outside the loop, so each iteration
    // times only the call and the fetch into rows.
    db::StoredProc view(&p.db.sa(), QStringLiteral("procProjectSPKMandorViewR2"));
    view.declare("ProjectID", db::FieldType::Integer)
        .declare("PeriodBegin", db::FieldType::DateTime)
        .declare("PeriodEnd", db::FieldType::DateTime);
    view.setParam("ProjectID", p.projectID);
    view.setParam("PeriodBegin",
                  QDateTime(kLastDay.addDays(-int(state.range(0)) + 1), QTime(0, 0)));
    view.setParam("PeriodEnd", QDateTime(kLastDay, QTime(0, 0)));
    // One dataset is reused; each open replaces its rows, and the row count after the loop is
    // reported as the rows counter.
    db::Dataset rows;
    for (auto _ : state) {
        view.open(rows);
        benchmark::DoNotOptimize(rows.rowCount());
    }
    state.counters["rows"] = rows.rowCount();
}

// The year as the register's data module reads it at once: its reader (the first work
// orders, then the parts joined on the client), unsorted.
void BM_RegisterYearScreenQuery(benchmark::State& state) {
    // The dataset is built on the register's screen query text, but each reopen passes TDMSPK's
    // register reader, so the rows arrive the way the data module fetches them rather than by a
    // plain read.
    LargeProject& p = large();
    db::Dataset rows(&p.db.sa(), QString::fromLatin1(SpkQueries::kProjectSPKMandorView));
    for (auto _ : state) {
        rows.reopen(
            {{QStringLiteral("ProjectID"), p.projectID},
             {QStringLiteral("PeriodBegin"), QDateTime(kLastDay.addDays(-364), QTime(0, 0))},
             {QStringLiteral("PeriodEnd"), QDateTime(kLastDay, QTime(0, 0))}},
            workorders::TDMSPK::registerReader());
        benchmark::DoNotOptimize(rows.rowCount());
    }
    state.counters["rows"] = rows.rowCount();
}

// Times reopening the labour-item list of the project with the same query text and parameter the
// client data module uses.
void BM_LabourItemList(benchmark::State& state) {
    LargeProject& p = large();
    db::Dataset items(&p.db.sa(), QString::fromLatin1(SpkQueries::kProjectRAPUpah));
    items.setParam("ProjectID", p.projectID);
    for (auto _ : state) {
        items.reopen();
        benchmark::DoNotOptimize(items.rowCount());
    }
    state.counters["rows"] = items.rowCount();
}

void BM_SaveAndSubmit20Lines(benchmark::State& state) {
    LargeProject& p = large();
    db::Connection& c = p.db.sa();
    // Any one work order's CompanyID in the project supplies the firm for the header call; LIMIT 1
    // picks one row without an order.
    const int firm = p.db.scalar("SELECT CompanyID FROM mstProjectSPK WHERE ProjectID = :p LIMIT 1",
                                 {{"p", p.projectID}})
                         .toInt();
    // The labour items are read once before the loop, and lines take their item, unit, description
    // and price from these rows.
    db::Dataset items(&c, QString::fromLatin1(SpkQueries::kProjectRAPUpah));
    items.setParam("ProjectID", p.projectID);
    items.open();

    // Each procedure is declared with all its input parameters and an output Hasil, whose ok()
    // decides whether the next call is made.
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
    db::StoredProc submit(&c, QStringLiteral("procProjectSPKMandorSubmit"));
    submit.declare("EntryCode", db::FieldType::Text)
        .declare("EntryBy", db::FieldType::Text)
        .declare("EntryFrom", db::FieldType::Text)
        .declare("ProjectID", db::FieldType::Integer)
        .declare("SPKCode", db::FieldType::Text)
        .declare("Hasil", db::FieldType::Text, db::ParamDirection::Output);

    // One fixed code serves every iteration; this works only because each iteration ends in a
    // rollback, so the previous INSERT of the same code is gone.
    const QString code = QStringLiteral("BENCH/SPK/1");
    for (auto _ : state) {
        c.begin();
        header.setParam("EntryCode", QStringLiteral("INSERT"));
        header.setParam("EntryBy", QStringLiteral("bench"));
        header.setParam("EntryFrom", QStringLiteral("bench"));
        header.setParam("SPKCode", code);
        header.setParam("SPKCodeNew", code);
        header.setParam("SPKDate", QDateTime(kLastDay, QTime(9, 0)));
        header.setParam("ProjectID", p.projectID);
        header.setParam("CompanyID", firm);
        header.setParam("SPKTotalAmount", QStringLiteral("0"));
        header.setParam("SPKRetensionPercentage", QStringLiteral("5"));
        header.setParam("SPKPPhPercentage", QStringLiteral("4"));
        header.setParam("SPKDesc3", QString());
        header.execute();
        // ok chains the results: the line loop stops at the first refused call, and the skip below
        // reports it.
        bool ok = header.hasil().ok();
        for (int i = 0; i < 20 && ok; ++i) {
            // A stride of 997 spreads the 20 lines over the item list: i = 0, 1, 2 give rows 0,
            // 997, 1994, wrapping modulo the row count when the list is shorter.
            const int row = (i * 997) % items.rowCount();
            line.setParam("EntryCode", QStringLiteral("INSERT"));
            line.setParam("SPKCode", code);
            line.setParam("RAP2ID", items.value(row, u"RAP2ID"));
            line.setParam("SPKDWorkDesc", items.value(row, u"RAPFullName"));
            line.setParam("MeasurementID", items.value(row, u"MeasurementID"));
            // Decimal parameters are passed as text, here a quantity of one thousandth per line.
            line.setParam("SPKDQuantity", QStringLiteral("0.001"));
            line.setParam("SPKDPriceAmount", items.value(row, u"RAPPriceAmount"));
            line.setParam("SPKDDesc", QString());
            line.execute();
            ok = line.hasil().ok();
        }
        // Submit runs even after a refused call, and its own Hasil is not read; only the header
        // and line results set ok.
        submit.setParam("EntryCode", QString());
        submit.setParam("EntryBy", QStringLiteral("bench"));
        submit.setParam("EntryFrom", QStringLiteral("bench"));
        submit.setParam("ProjectID", p.projectID);
        submit.setParam("SPKCode", code);
        submit.execute();
        // The rollback comes before the error check, so a refused iteration still closes its
        // transaction before the loop breaks.
        c.rollback();
        if (!ok) {
            state.SkipWithError("a call was refused");
            break;
        }
    }
}

// Reads back the floor table filled in the fixture: the same rows as the year's register, with no
// function work on the server.
void BM_RegisterYearFloor(benchmark::State& state) {
    LargeProject& p = large();
    db::Dataset rows(&p.db.sa(), QStringLiteral("SELECT * FROM benchRegisterYear"));
    for (auto _ : state) {
        rows.reopen();
        benchmark::DoNotOptimize(rows.rowCount());
    }
    state.counters["rows"] = rows.rowCount();
}

// The 200 lines of one work order: labour items spread over the budget, at
// their budget price, as the client holds them.
struct Lines200 {
    // Parallel vectors, each with 200 entries, where index i across rap2, unit, desc and price
    // describes one line; firm is the company used in the header.
    QVector<QVariant> rap2, unit, desc, price;
    int firm = 0;
};

// Builds the 200 lines once per benchmark, outside its timing loop, so each save variant stores
// exactly the same items.
Lines200 lines200(LargeProject& p) {
    Lines200 l;
    l.firm = p.db.scalar("SELECT CompanyID FROM mstProjectSPK WHERE ProjectID = :p LIMIT 1",
                         {{"p", p.projectID}})
                 .toInt();
    db::Dataset items(&p.db.sa(), QString::fromLatin1(SpkQueries::kProjectRAPUpah));
    items.setParam("ProjectID", p.projectID);
    items.open();
    for (int i = 0; i < 200; ++i) {
        // The same 997 stride as the 20-line save, so the first 20 of these 200 lines are the
        // items the 20-line benchmark uses.
        const int row = (i * 997) % items.rowCount();
        l.rap2 << items.value(row, u"RAP2ID");
        l.unit << items.value(row, u"MeasurementID");
        l.desc << items.value(row, u"RAPFullName");
        l.price << items.value(row, u"RAPPriceAmount");
    }
    return l;
}

// Sets every header input and executes; callers read header.hasil() afterwards, and the header
// must be declared with declareHeader first.
void headerCall(db::StoredProc& header, const LargeProject& p, const QString& code, int firm) {
    header.setParam("EntryCode", QStringLiteral("INSERT"));
    header.setParam("EntryBy", QStringLiteral("bench"));
    header.setParam("EntryFrom", QStringLiteral("bench"));
    header.setParam("SPKCode", code);
    header.setParam("SPKCodeNew", code);
    header.setParam("SPKDate", QDateTime(kLastDay, QTime(9, 0)));
    header.setParam("ProjectID", p.projectID);
    header.setParam("CompanyID", firm);
    header.setParam("SPKTotalAmount", QStringLiteral("0"));
    header.setParam("SPKRetensionPercentage", QStringLiteral("5"));
    header.setParam("SPKPPhPercentage", QStringLiteral("4"));
    header.setParam("SPKDesc3", QString());
    header.execute();
}

// Declares the header procedure's parameters in the same names and types as
// BM_SaveAndSubmit20Lines does inline.
void declareHeader(db::StoredProc& header) {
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
}

// Today's save: the header, then one call per line, in one transaction.
void BM_Save200LinesOneCallEach(benchmark::State& state) {
    LargeProject& p = large();
    db::Connection& c = p.db.sa();
    // Lines, procedures and parameter declarations are prepared before the loop, so only the calls
    // and the transaction are timed.
    const Lines200 l = lines200(p);
    db::StoredProc header(&c, QStringLiteral("procProjectSPKMandorEntry"));
    declareHeader(header);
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
    const QString code = QStringLiteral("BENCH/SPK/200");
    for (auto _ : state) {
        c.begin();
        headerCall(header, p, code, l.firm);
        bool ok = header.hasil().ok();
        // One call per line after the header makes 201 calls per iteration when all succeed, the
        // count BM_RoundTrips201 repeats as its floor.
        for (int i = 0; i < 200 && ok; ++i) {
            line.setParam("EntryCode", QStringLiteral("INSERT"));
            line.setParam("SPKCode", code);
            line.setParam("RAP2ID", l.rap2[i]);
            line.setParam("SPKDWorkDesc", l.desc[i]);
            line.setParam("MeasurementID", l.unit[i]);
            line.setParam("SPKDQuantity", QStringLiteral("0.001"));
            line.setParam("SPKDPriceAmount", l.price[i]);
            line.setParam("SPKDDesc", QString());
            line.execute();
            ok = line.hasil().ok();
        }
        // Rolling back after each iteration keeps the code free for the next header INSERT.
        c.rollback();
        if (!ok) {
            state.SkipWithError("a call was refused");
            break;
        }
    }
}

// The same save with procProjectSPKMandorDetailEntryBulk: the header and one
// call carrying all lines as JSON (decimals as texts), built each time.
void BM_Save200LinesBulk(benchmark::State& state) {
    LargeProject& p = large();
    db::Connection& c = p.db.sa();
    const Lines200 l = lines200(p);
    db::StoredProc header(&c, QStringLiteral("procProjectSPKMandorEntry"));
    declareHeader(header);
    db::StoredProc bulk(&c, QStringLiteral("procProjectSPKMandorDetailEntryBulk"));
    bulk.declare("EntryCode", db::FieldType::Text)
        .declare("SPKCode", db::FieldType::Text)
        .declare("Lines", db::FieldType::Text)
        .declare("Hasil", db::FieldType::Text, db::ParamDirection::Output);
    const QString code = QStringLiteral("BENCH/SPK/200");
    // Each iteration makes exactly two calls, the header and the bulk call, against 201 in the
    // one-call-per-line variant.
    for (auto _ : state) {
        c.begin();
        headerCall(header, p, code, l.firm);
        bool ok = header.hasil().ok();
        if (ok) {
            // The JSON array is rebuilt inside the timed loop, so the measured time includes
            // building and serialising 200 objects.
            QJsonArray lines;
            for (int i = 0; i < 200; ++i)
                lines.append(QJsonObject{{"RAP2ID", l.rap2[i].toInt()},
                                         {"SPKDWorkDesc", l.desc[i].toString()},
                                         {"MeasurementID", l.unit[i].toInt()},
                                         {"SPKDQuantity", QStringLiteral("0.001")},
                                         {"SPKDPriceAmount", l.price[i].toString()},
                                         {"SPKDDesc", QString()}});
            bulk.setParam("EntryCode", QStringLiteral("INSERT"));
            bulk.setParam("SPKCode", code);
            // The whole array goes as one compact JSON text in the Lines parameter, with quantity
            // and price kept as strings.
            bulk.setParam("Lines",
                          QString::fromUtf8(QJsonDocument(lines).toJson(QJsonDocument::Compact)));
            bulk.execute();
            ok = bulk.hasil().ok();
        }
        c.rollback();
        if (!ok) {
            state.SkipWithError("a call was refused");
            break;
        }
    }
}

// Floor of the one-call-per-line save: 201 bare round trips through the same layer.
void BM_RoundTrips201(benchmark::State& state) {
    LargeProject& p = large();
    db::Connection& c = p.db.sa();
    // 201 matches the header plus 200 line calls; each SELECT 1 goes through the same connection
    // layer with no procedure.
    for (auto _ : state)
        for (int i = 0; i < 201; ++i)
            c.exec(QStringLiteral("SELECT 1"));
}

// Floor of the bulk save: the header and the 200 lines stored by two plain
// INSERTs (no check, no totals) from the same JSON, as the owner.
void BM_Save200LinesPlainInsert(benchmark::State& state) {
    LargeProject& p = large();
    // The owner connection writes straight into the tables, with no procedure, check or total
    // computed.
    db::Connection& c = p.db.owner();
    const Lines200 l = lines200(p);
    const QString code = QStringLiteral("BENCH/SPK/200");
    for (auto _ : state) {
        // The JSON is built inside the loop as in the bulk benchmark, so both carry the same
        // serialisation cost.
        QJsonArray lines;
        for (int i = 0; i < 200; ++i)
            lines.append(QJsonObject{{"RAP2ID", l.rap2[i].toInt()},
                                     {"SPKDWorkDesc", l.desc[i].toString()},
                                     {"MeasurementID", l.unit[i].toInt()},
                                     {"SPKDQuantity", QStringLiteral("0.001")},
                                     {"SPKDPriceAmount", l.price[i].toString()},
                                     {"SPKDDesc", QString()}});
        c.begin();
        c.exec(QStringLiteral("INSERT INTO mstProjectSPK (SPKCode, SPKDate, ProjectID, CompanyID) "
                              "VALUES (:c, :d, :p, :f)"),
               {{"c", code},
                {"d", QDateTime(kLastDay, QTime(9, 0))},
                {"p", p.projectID},
                {"f", l.firm}});
        // One INSERT unpacks the JSON array on the server; WITH ORDINALITY numbers elements from
        // 1, and that number becomes SPKDIndex, so lines keep their array order.
        c.exec(QStringLiteral(
                   "INSERT INTO mstProjectSPKDetail (SPKCode, SPKDIndex, RAP2ID, SPKDWorkDesc, "
                   "MeasurementID, SPKDQuantity, SPKDPriceAmount, SPKDDesc) "
                   "SELECT :c, e.ord, CAST(e.v->>'RAP2ID' AS integer), e.v->>'SPKDWorkDesc', "
                   "CAST(e.v->>'MeasurementID' AS integer), CAST(e.v->>'SPKDQuantity' AS numeric), "
                   "CAST(e.v->>'SPKDPriceAmount' AS numeric), e.v->>'SPKDDesc' "
                   "FROM jsonb_array_elements(CAST(:j AS jsonb)) WITH ORDINALITY AS e(v, ord)"),
               {{"c", code},
                {"j", QString::fromUtf8(QJsonDocument(lines).toJson(QJsonDocument::Compact))}});
        // The rollback removes both rows, so the same code can be inserted again in the next
        // iteration.
        c.rollback();
    }
}

} // namespace

// Each Arg makes its own run named BM_RegisterPeriod/7, /31 and /365, the names main passes to
// benchline::run.
BENCHMARK(BM_RegisterPeriod)
    ->Arg(7)
    ->Arg(31)
    ->Arg(365)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_RegisterYearScreenQuery)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LabourItemList)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RegisterYearFloor)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SaveAndSubmit20Lines)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Save200LinesOneCallEach)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_RoundTrips201)->Unit(benchmark::kMillisecond)->Iterations(10);
// Saves are run 10 or 20 times each, and each iteration leaves the database unchanged because of
// its rollback.
BENCHMARK(BM_Save200LinesBulk)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Save200LinesPlainInsert)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) {
    // The offscreen platform lets QApplication start without a display, which the benchmarks run
    // under.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Each entry names a benchmark and, beside some, a floor benchmark and a bound text; the
    // benchmark names must match the registered ones exactly, including the /7, /31 and /365
    // suffixes.
    benchline::run(argc, argv,
                   {{"workorders_server.register_week", "BM_RegisterPeriod/7", nullptr, nullptr},
                    {"workorders_server.register_month", "BM_RegisterPeriod/31", nullptr, nullptr},
                    {"workorders_server.register_year", "BM_RegisterPeriod/365",
                     "BM_RegisterYearFloor", "<1000"},
                    {"workorders_server.register_year_screen_query", "BM_RegisterYearScreenQuery",
                     "BM_RegisterYearFloor", "<1000"},
                    {"workorders_server.labour_items", "BM_LabourItemList", nullptr, nullptr},
                    {"workorders_server.save_20_lines_and_submit", "BM_SaveAndSubmit20Lines",
                     nullptr, nullptr},
                    {"workorders_server.save_200_lines_one_call_each", "BM_Save200LinesOneCallEach",
                     "BM_RoundTrips201", nullptr},
                    {"workorders_server.save_200_lines_bulk", "BM_Save200LinesBulk",
                     "BM_Save200LinesPlainInsert", "<75"}});
    // main returns 0 whatever benchline::run reports.
    return 0;
}
