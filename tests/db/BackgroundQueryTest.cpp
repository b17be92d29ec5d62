#include "db/BackgroundQuery.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include "db/TransactionGuard.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/MessageService.h"
#include "support/DatasetRows.h"
#include "support/TestDatabase.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using db::BackgroundQuery;
using db::Dataset;
using db::Decimal;

namespace {

// Rows with exact numerics, dates, texts and nulls; :n of them.
const char* const kLinesSql =
    "SELECT g AS LineNo, 'SPK-' || lpad(CAST(g % 37 AS text), 3, '0') AS SPKCode, "
    "'Mandor ' || (g % 5) AS MandorName, "
    "CAST(g AS numeric(32,2)) * 1000000000.01 AS Amount, "
    "TIMESTAMP '2026-01-01' + (g % 365) * INTERVAL '1 day' AS SPKDate, "
    "CASE WHEN g % 7 = 0 THEN NULL ELSE :label END AS Label "
    "FROM generate_series(1, :n) AS g ORDER BY g";

skmtest::TestDatabase& database() {
    static skmtest::TestDatabase tdb;
    return tdb;
}

// A table (n integer) of the numbers 1 to count, with these rights for sa.
void numbersTable(skmtest::TestDatabase& tdb, const char* name, int count, const char* rights) {
    const QString table = QString::fromLatin1(name);
    tdb.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (n integer)").arg(table));
    tdb.exec(QStringLiteral("DELETE FROM %1").arg(table));
    tdb.exec(QStringLiteral("INSERT INTO %1 SELECT generate_series(1, :n)").arg(table),
             {{QStringLiteral("n"), count}});
    tdb.exec(QStringLiteral("GRANT %1 ON %2 TO sa").arg(QString::fromLatin1(rights), table));
}

void pump(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

// Every row arrives, in order and exactly as Dataset::open reads them: the first page
// replaces the rows, the rest are appended; the parameters are bound, not spliced.
TEST(BackgroundQuery, ReadsEveryRowInPagesAsOpenWould) {
    auto& tdb = database();
    Dataset expected(&tdb.sa(), QString::fromLatin1(kLinesSql));
    expected.setParam(QStringLiteral("n"), 12345);
    expected.setParam(QStringLiteral("label"), QStringLiteral("O'Brien; DROP TABLE x"));
    expected.open();

    Dataset ds(&tdb.sa(), expected.sql());
    ds.setParam(QStringLiteral("n"), 12345);
    ds.setParam(QStringLiteral("label"), QStringLiteral("O'Brien; DROP TABLE x"));
    int resets = 0, appends = 0, appended = 0, firstRows = 0;
    QObject::connect(&ds, &Dataset::rowsReset, [&] {
        ++resets;
        firstRows = ds.rowCount();
    });
    QObject::connect(&ds, &Dataset::rowsAppended, [&](int first, int n) {
        EXPECT_EQ(first, ds.rowCount() - n);
        appended += n;
        ++appends;
    });
    BackgroundQuery loader;
    loader.setPageSize(1000);
    loader.setFirstPageSize(100);
    QList<int> progress;
    QObject::connect(&loader, &BackgroundQuery::progress, [&](int n) { progress << n; });
    QSignalSpy finished(&loader, &BackgroundQuery::finished);
    loader.start(&ds);
    EXPECT_TRUE(loader.isRunning());
    // the screen's own connection stays free meanwhile
    EXPECT_EQ(tdb.sa().exec(QStringLiteral("SELECT 41 + 1")).next(), true);
    ASSERT_TRUE(loader.waitForFinished());
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(loader.isRunning());
    EXPECT_EQ(ds.rowCount(), 12345);
    EXPECT_EQ(resets, 1);
    EXPECT_GE(appends, 1);
    EXPECT_EQ(firstRows + appended, 12345);
    EXPECT_LT(firstRows, 12345); // the first rows came before the rest
    EXPECT_EQ(progress.last(), 12345);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(skmtest::rowTexts(ds), skmtest::rowTexts(expected));
    EXPECT_EQ(ds.value(12344, u"Amount").value<Decimal>(),
              Decimal::fromString(u"12345000000123.45")); // beyond a double's exactness
    EXPECT_EQ(ds.currentRow(), 0);
}

// Read in parts: the parts' rows in turn, all with the dataset's parameters, each part's
// rows shown as it ends, and the whole in one snapshot.
TEST(BackgroundQuery, PartsAreReadInTurnWithTheParametersInOneSnapshot) {
    auto& tdb = database();
    numbersTable(tdb, "bqParts", 5, "SELECT");
    Dataset ds(&tdb.sa(), QStringLiteral("SELECT n, :tag AS Tag FROM bqParts ORDER BY n"));
    const QString first =
        QStringLiteral("SELECT n, :tag AS Tag FROM bqParts WHERE n <= :split ORDER BY n");
    // no rows, half a second: the first part's rows are shown meanwhile, and the row written
    // when they are is not seen by the last part
    const QString pause =
        QStringLiteral("SELECT n, :tag AS Tag FROM bqParts WHERE n = 1 AND pg_sleep(0.5) IS NULL");
    const QString rest =
        QStringLiteral("SELECT n, :tag AS Tag FROM bqParts WHERE n > :split ORDER BY n");
    BackgroundQuery loader;
    QList<int> shown;
    QObject::connect(&ds, &Dataset::rowsReset, [&] {
        shown << ds.rowCount();
        tdb.exec(QStringLiteral("INSERT INTO bqParts VALUES (99)"));
    });
    loader.start(&ds,
                 {{QStringLiteral("tag"), QStringLiteral("x'y")}, {QStringLiteral("split"), 2}},
                 {first, pause, rest});
    ASSERT_TRUE(loader.waitForFinished());
    EXPECT_EQ(shown, QList<int>{2});
    QStringList got;
    for (int r = 0; r < ds.rowCount(); ++r)
        got << ds.value(r, u"n").toString() + ds.value(r, u"Tag").toString();
    EXPECT_EQ(got, (QStringList{"1x'y", "2x'y", "3x'y", "4x'y", "5x'y"}));
    EXPECT_EQ(loader.rowsRead(), 5);
    EXPECT_EQ(ds.param(QStringLiteral("split")).toInt(), 2); // the dataset keeps them
}

// The same reader run here and now: every row of its parts, its parameters bound, one
// read-only snapshot of its own, or the caller's transaction when one is open. A reader that
// fails leaves the dataset closed and the connection usable.
TEST(BackgroundQuery, ReaderRunsHereAndNowWhenNoLoaderIsGiven) {
    auto& tdb = database();
    numbersTable(tdb, "bqNow", 4, "SELECT, INSERT");
    const db::RowReader reader = BackgroundQuery::readParts(
        {QStringLiteral("SELECT n, :tag AS Tag, current_setting('transaction_read_only') AS ro "
                        "FROM bqNow WHERE n <= :split ORDER BY n"),
         QStringLiteral("SELECT n, :tag AS Tag, current_setting('transaction_read_only') AS ro "
                        "FROM bqNow WHERE n > :split ORDER BY n")});
    Dataset ds(&tdb.sa(), QStringLiteral("SELECT 1 AS n"));
    auto texts = [&] {
        QStringList out;
        for (int r = 0; r < ds.rowCount(); ++r)
            out << ds.value(r, u"n").toString() + ds.value(r, u"Tag").toString() +
                       ds.value(r, u"ro").toString();
        return out;
    };
    const db::ParamList params = {{QStringLiteral("tag"), QStringLiteral("x'y")},
                                  {QStringLiteral("split"), 2}};
    ds.reopen(params, reader);
    EXPECT_EQ(texts(), (QStringList{"1x'yon", "2x'yon", "3x'yon", "4x'yon"}));
    EXPECT_EQ(ds.param(QStringLiteral("split")).toInt(), 2);
    EXPECT_FALSE(tdb.sa().inTransaction());

    {
        db::TransactionGuard tx(tdb.sa());
        tdb.sa().exec(QStringLiteral("INSERT INTO bqNow VALUES (5)"));
        ds.reopen(params, reader);
        EXPECT_EQ(texts(), (QStringList{"1x'yoff", "2x'yoff", "3x'yoff", "4x'yoff", "5x'yoff"}));
        EXPECT_TRUE(tdb.sa().inTransaction());
    } // rolled back

    const db::RowReader failing = [](db::Connection& c, const db::ParamList&, db::RowSink&) {
        c.exec(QStringLiteral("SELECT n / 0 FROM bqNow"));
    };
    EXPECT_THROW(ds.reopen(params, failing), db::DbError);
    EXPECT_FALSE(ds.isOpen());
    EXPECT_FALSE(tdb.sa().inTransaction());
    ds.reopen(params, reader);
    EXPECT_EQ(ds.rowCount(), 4);
}

// A statement the server computes in full before its first row (here a sorted one that
// sleeps) is stopped on the server by the cancel, not left running to its end.
TEST(BackgroundQuery, CancelStopsTheStatementOnTheServer) {
    auto& tdb = database();
    Dataset ds(&tdb.sa(), QStringLiteral("SELECT g FROM generate_series(1, 3) AS g WHERE "
                                         "pg_sleep(10) IS NOT NULL ORDER BY g DESC"));
    BackgroundQuery loader;
    auto sleeping = [&] {
        return tdb.sa()
            .scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE wait_event = "
                                   "'PgSleep' AND pid <> pg_backend_pid()"))
            .toInt();
    };
    loader.start(&ds);
    QElapsedTimer t;
    t.start();
    while (sleeping() == 0 && t.elapsed() < 10000)
        pump(20);
    ASSERT_EQ(sleeping(), 1);
    loader.cancel();
    t.restart();
    while (sleeping() > 0 && t.elapsed() < 5000)
        pump(20);
    EXPECT_EQ(sleeping(), 0);
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_FALSE(ds.isOpen());
}

TEST(BackgroundQuery, EmptyResultLeavesAnOpenEmptyDataset) {
    Dataset ds(&database().sa(), QString::fromLatin1(kLinesSql));
    ds.setParam(QStringLiteral("n"), 0);
    ds.setParam(QStringLiteral("label"), QStringLiteral("x"));
    ds.loadRows({{QStringLiteral("Old"), db::FieldType::Integer}}, {{1}, {2}});
    BackgroundQuery loader;
    loader.start(&ds);
    ASSERT_TRUE(loader.waitForFinished());
    EXPECT_TRUE(ds.isOpen());
    EXPECT_EQ(ds.rowCount(), 0);
    EXPECT_TRUE(ds.hasField(u"SPKCode"));
}

// A failing query is reported; rows already shown stay when nothing new arrived.
TEST(BackgroundQuery, FailureIsReportedAndKeepsTheRowsShown) {
    Dataset ds(&database().sa(),
               QStringLiteral("SELECT 1 / (g - 3) AS x FROM generate_series(1, 5) g"));
    ds.loadRows({{QStringLiteral("Old"), db::FieldType::Integer}}, {{1}, {2}});
    BackgroundQuery loader;
    QSignalSpy failed(&loader, &BackgroundQuery::failed);
    loader.start(&ds);
    ASSERT_TRUE(loader.waitForFinished());
    ASSERT_EQ(failed.count(), 1);
    EXPECT_TRUE(failed.first().first().toString().contains(QStringLiteral("division by zero")));
    EXPECT_EQ(loader.errorText(), failed.first().first().toString());
    EXPECT_EQ(ds.rowCount(), 2);
    EXPECT_TRUE(ds.hasField(u"Old"));
}

// The reader's transaction is read-only.
TEST(BackgroundQuery, ReadsInAReadOnlyTransaction) {
    Dataset ro(&database().sa(),
               QStringLiteral("SELECT current_setting('transaction_read_only') AS ro"));
    BackgroundQuery loader;
    loader.start(&ro);
    ASSERT_TRUE(loader.waitForFinished());
    ASSERT_EQ(ro.rowCount(), 1);
    EXPECT_EQ(ro.value(0, u"ro").toString(), QStringLiteral("on"));
}

// Cancel stops at once, keeps the rows read, and the server stops sending: the reader's
// session goes away.
TEST(BackgroundQuery, CancelStopsReadingAndEndsTheServerSession) {
    auto& tdb = database();
    Dataset ds(&tdb.sa(),
               QStringLiteral("SELECT g AS n, repeat('x', 200) AS filler, "
                              "'bq-cancel-marker' AS marker "
                              "FROM generate_series(1, 5000) a, generate_series(1, 400) g"));
    BackgroundQuery loader;
    loader.setPageSize(2000);
    QSignalSpy cancelled(&loader, &BackgroundQuery::cancelled);
    QSignalSpy finished(&loader, &BackgroundQuery::finished);
    loader.start(&ds);
    QElapsedTimer t;
    t.start();
    while (loader.rowsRead() < 4000 && t.elapsed() < 30000)
        pump(10);
    ASSERT_GE(loader.rowsRead(), 4000);
    loader.cancel();
    EXPECT_FALSE(loader.isRunning());
    EXPECT_EQ(cancelled.count(), 1);
    const int kept = ds.rowCount();
    EXPECT_EQ(kept, loader.rowsRead());
    pump(200);
    EXPECT_EQ(ds.rowCount(), kept); // nothing comes after the cancel
    EXPECT_EQ(finished.count(), 0);
    auto sessions = [&] {
        return tdb
            .scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE query LIKE "
                                   "'%bq-cancel-marker%' AND pid <> pg_backend_pid()"))
            .toInt();
    };
    t.restart();
    while (sessions() > 0 && t.elapsed() < 10000)
        pump(50);
    EXPECT_EQ(sessions(), 0);
}

// Reloading the dataset from elsewhere ends the read: no page of the old read lands in it.
TEST(BackgroundQuery, ReloadFromElsewhereCancelsTheRead) {
    auto& tdb = database();
    Dataset ds(&tdb.sa(),
               QStringLiteral(
                   "SELECT g AS n FROM generate_series(1, 5000) a, generate_series(1, 1000) g"));
    BackgroundQuery loader;
    QSignalSpy cancelled(&loader, &BackgroundQuery::cancelled);
    loader.start(&ds);
    QElapsedTimer t;
    t.start();
    while (loader.rowsRead() == 0 && t.elapsed() < 30000)
        pump(10);
    ds.loadRows({{QStringLiteral("n"), db::FieldType::Integer}}, {{-1}});
    EXPECT_EQ(cancelled.count(), 1);
    pump(200);
    EXPECT_EQ(ds.rowCount(), 1);
}

// The grid over a register being read: the first rows show with the bar and its count,
// grouping and sums come out as for the whole result read at once, the bar goes at the end,
// and Cancel on the bar stops a read.
TEST(BackgroundQuery, GridShowsRowsAsTheyComeWithCountAndCancel) {
    auto& tdb = database();
    auto setUp = [](ui::DataGrid& g) {
        g.addColumn(ui::GridColumn(QStringLiteral("MandorName"), QStringLiteral("Mandor")));
        g.addColumn(ui::GridColumn(QStringLiteral("SPKCode"), QStringLiteral("No. SPK")));
        ui::GridColumn amount(QStringLiteral("Amount"), QStringLiteral("Jumlah"));
        amount.footer = ui::GridSummary::Sum;
        amount.groupSum = true;
        g.addColumn(amount);
        g.setFooterVisible(true);
        g.setGroupColumns({QStringLiteral("MandorName"), QStringLiteral("SPKCode")});
    };
    Dataset expected(&tdb.sa(), QString::fromLatin1(kLinesSql));
    expected.setParam(QStringLiteral("n"), 30000);
    expected.setParam(QStringLiteral("label"), QStringLiteral("a"));
    expected.open();
    ui::DataGrid reference;
    setUp(reference);
    reference.setDataset(&expected);

    Dataset ds(&tdb.sa(), expected.sql());
    ds.setParam(QStringLiteral("n"), 30000);
    ds.setParam(QStringLiteral("label"), QStringLiteral("a"));
    ui::DataGrid grid;
    setUp(grid);
    grid.setDataset(&ds);
    grid.resize(800, 400);
    grid.show();
    BackgroundQuery loader;
    loader.setPageSize(2000);
    grid.setLoader(&loader);
    int resets = 0;
    QObject::connect(grid.model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    loader.start(&ds);
    EXPECT_TRUE(grid.isLoadBarVisible());
    bool sawPartial = false;
    QElapsedTimer t;
    t.start();
    while (loader.isRunning() && t.elapsed() < 60000) {
        pump(5);
        if (ds.rowCount() > 0 && ds.rowCount() < 30000) {
            sawPartial = true;
            EXPECT_TRUE(grid.isLoadBarVisible());
            EXPECT_EQ(
                grid.findChild<QLabel*>(QStringLiteral("loadStatus"))->text(),
                QStringLiteral("Reading rows: %1").arg(QLocale().toString(loader.rowsRead())));
        }
    }
    EXPECT_TRUE(sawPartial);
    EXPECT_FALSE(grid.isLoadBarVisible());
    EXPECT_EQ(resets, 1); // the first page only
    ASSERT_EQ(grid.displayRowCount(), reference.displayRowCount());
    for (int r = 0; r < grid.displayRowCount(); r += 97) {
        EXPECT_EQ(grid.groupRowText(r), reference.groupRowText(r));
        EXPECT_EQ(grid.groupSumText(r, QStringLiteral("Amount")),
                  reference.groupSumText(r, QStringLiteral("Amount")));
        EXPECT_EQ(grid.displayText(r, QStringLiteral("SPKCode")),
                  reference.displayText(r, QStringLiteral("SPKCode")));
    }
    EXPECT_EQ(grid.footerText(QStringLiteral("Amount")),
              reference.footerText(QStringLiteral("Amount")));

    // Cancel from the bar
    Dataset big(&tdb.sa(),
                QStringLiteral("SELECT 'x' AS MandorName, 'y' AS SPKCode, g AS Amount "
                               "FROM generate_series(1, 5000) a, generate_series(1, 1000) g"));
    grid.setDataset(&big);
    loader.start(&big);
    t.restart();
    while (loader.rowsRead() == 0 && t.elapsed() < 30000)
        pump(10);
    grid.findChild<QToolButton*>(QStringLiteral("loadCancel"))->click();
    EXPECT_FALSE(loader.isRunning());
    EXPECT_FALSE(grid.isLoadBarVisible());
    EXPECT_EQ(grid.rowCountVisible(), big.rowCount());
}

// A read still running when its owner goes is cancelled and waited for, not left behind.
TEST(BackgroundQuery, DestroyedWhileReadingStopsTheReader) {
    Dataset ds(&database().sa(),
               QStringLiteral(
                   "SELECT g AS n FROM generate_series(1, 5000) a, generate_series(1, 1000) g"));
    QElapsedTimer t;
    t.start();
    {
        BackgroundQuery loader;
        loader.start(&ds);
        while (loader.rowsRead() == 0 && t.elapsed() < 30000)
            pump(10);
    }
    EXPECT_LT(t.elapsed(), 30000);
}
