// Two sessions at once: automatic codes never collide, and a petty-cash
// submission waits for a work-order submission on the same budget line.

#include "PettyCashTestFixture.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>
#include <thread>

namespace pctest {
namespace {

// Adds helpers for running petty-cash calls on a separate connection while the fixture's own
// connection watches for blocked sessions.
class PettyCashConcurrencyTest : public PettyCashTest {
protected:
    // Waits until some session waits for a lock; false after 20 s.
    bool someoneWaits() {
        // Polls every 20 ms for up to 20 seconds. It counts ungranted entries in pg_locks across
        // the whole server, so any blocked session makes it return true.
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 20000) {
            if (id("SELECT count(*) FROM pg_locks WHERE NOT granted") > 0)
                return true;
            QThread::msleep(20);
        }
        return false;
    }
    // Returns the first column of the first row, or an empty string when the query yields no row.
    static QString call(db::Connection& c, const QString& sql, const db::ParamList& params) {
        QSqlQuery q = c.exec(sql, params);
        return q.next() ? q.value(0).toString() : QString();
    }
    // Inserts a voucher whose code is 'OTOMATIS' on the given connection. It returns the generated
    // code, a space, then the result text, so one string shows both the number and the outcome.
    static QString newVoucher(db::Connection& c, int projectID) {
        return call(c,
                    QStringLiteral("SELECT ReceiptCodeOUT || ' ' || Hasil FROM "
                                   "procProjectPCReceiptEntry2('INSERT', 'ws', 'u', :p, '00', "
                                   "'OTOMATIS', '2025-03-05', 'Budi', 'Kas Kecil', '')"),
                    {{QStringLiteral("p"), projectID}});
    }
};

// The first session inserts inside an open transaction and holds it. The second must wait for it,
// then receives the next number (0002) rather than a duplicate.
TEST_F(PettyCashConcurrencyTest, AutomaticCodesOfTwoSessionsDiffer) {
    db::Connection first;
    first.open(db.saSettings());
    first.begin();
    const QString a = newVoucher(first, project);
    ASSERT_TRUE(a.contains(QLatin1String(" 00-"))) << a.toStdString();

    // The thread lambda captures these locals by reference. That is sound because join runs before
    // the test returns.
    const db::ConnectionSettings settings = db.saSettings();
    const int projectID = project;
    QString b;
    // The second connection never calls begin, so its insert runs on its own and blocks until the
    // first transaction ends.
    std::thread second([&] {
        db::Connection c;
        c.open(settings);
        b = newVoucher(c, projectID);
        c.close();
    });
    EXPECT_TRUE(someoneWaits());
    // Commit must come before join. Otherwise the blocked thread never finishes and join hangs.
    first.commit();
    second.join();
    EXPECT_TRUE(a.startsWith(QLatin1String("BKK/TPU/2503/0001 "))) << a.toStdString();
    EXPECT_TRUE(b.startsWith(QLatin1String("BKK/TPU/2503/0002 00-"))) << b.toStdString();
}

// Both the work order and the report ask for 60 of the volume item, which together exceed its
// budget. The report is built before any transaction, so only the two submissions contend.
TEST_F(PettyCashConcurrencyTest, ReportSubmissionWaitsForAWorkOrderOnTheSameBudgetLine) {
    const int firm =
        id("INSERT INTO mstCompany (CompanyName) VALUES ('CV. MANDOR') RETURNING CompanyID");
    ASSERT_TRUE(text("SELECT Hasil FROM procProjectSPKMandorEntry('INSERT', 'u', 'ws', 'SPK-A', "
                     "'SPK-A', '2025-03-05', :p, :f, 0, 0, 0, '')",
                     {{"p", project}, {"f", firm}})
                    .startsWith("00"));
    ASSERT_TRUE(text("SELECT Hasil FROM procProjectSPKMandorDetailEntry('INSERT', 'SPK-A', :i, "
                     "'Upah', 3, 60, 1000, '')",
                     {{"i", itemVolume}})
                    .startsWith("00"));
    const QString pcCode = report({voucher({{itemVolume, "60", "1000"}})});

    db::Connection first;
    first.open(db.saSettings());
    // The work-order submission stays uncommitted, so its locks on the budget line are held while
    // the report is submitted.
    first.begin();
    ASSERT_TRUE(call(first,
                     QStringLiteral("SELECT Hasil FROM procProjectSPKMandorSubmit('', 'u', 'ws', "
                                    ":p, 'SPK-A')"),
                     {{QStringLiteral("p"), project}})
                    .startsWith("00"));

    const db::ConnectionSettings settings = db.saSettings();
    QString second;
    std::thread other([&] {
        db::Connection c;
        c.open(settings);
        c.begin();
        second = submitOn(c, pcCode).text();
        c.commit();
        c.close();
    });
    // The report submission must be seen blocked before the commit. That proves it waited rather
    // than passing before the work order counted.
    EXPECT_TRUE(someoneWaits());
    first.commit();
    other.join();
    // After waiting, the report sees the committed work order and is refused with code 27.
    EXPECT_TRUE(second.startsWith("27")) << second.toStdString();
    // A refused submission leaves the report in status 1.
    EXPECT_EQ(reportStatus(pcCode), 1);
}

} // namespace
} // namespace pctest
