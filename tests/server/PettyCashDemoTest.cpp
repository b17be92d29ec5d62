// The demo data of petty cash and material requests loads and shows every case
// the screens tell apart.

#include "db/Dataset.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// Runs against a TestDatabase constructed with true and reads only the data already loaded into
// it.
class PettyCashDemoTest : public ::testing::Test {
protected:
    skmtest::TestDatabase db{true};
    // Converts the scalar to int. A null result becomes 0.
    int count(const char* sql) { return db.scalar(QString::fromLatin1(sql)).toInt(); }
    // Yields 0 when the demo project code is absent, so later views would return no rows.
    int project() {
        return count("SELECT ProjectID FROM mstProject WHERE ProjectCode = 'PRJ-GSP-01'");
    }
    // Binds the dataset to the sa connection and sets the SQL and each named parameter before
    // opening it. Parameters set after open would not take effect.
    void open(db::Dataset& rows, const QString& sql, const db::ParamList& params) {
        rows.setConnection(&db.sa());
        rows.setSql(sql);
        for (const auto& [name, value] : params)
            rows.setParam(name, value);
        rows.open();
    }
};

TEST_F(PettyCashDemoTest, PettyCashVouchersInAndOutOfReportsOfEveryStatus) {
    // Each listed report status has at least one demo report.
    for (int st : {1, 11, 2, 5, 3})
        EXPECT_GE(
            db.scalar("SELECT count(*) FROM mstProjectPCReport WHERE StatusID = :s", {{"s", st}})
                .toInt(),
            1)
            << st;
    // At least two vouchers belong to no report and have status 0.
    EXPECT_GE(count("SELECT count(*) FROM mstProjectPC WHERE PCCode IS NULL AND StatusID = 0"), 2);
    // Every voucher carries its report's status and date, and has 1 to 9 lines.
    EXPECT_EQ(count("SELECT count(*) FROM mstProjectPC pc JOIN mstProjectPCReport r "
                    "ON r.PCCode = pc.PCCode WHERE pc.StatusID <> r.StatusID "
                    "OR pc.PCDate IS DISTINCT FROM r.PCDate"),
              0);
    EXPECT_EQ(
        count("SELECT count(*) FROM mstProjectPC pc WHERE (SELECT count(*) FROM "
              "mstProjectPCDetail d WHERE d.ReceiptCode = pc.ReceiptCode) NOT BETWEEN 1 AND 9"),
        0);
    // Together with the previous check, at least one voucher reaches exactly the 9-line maximum.
    EXPECT_GE(count("SELECT max(n) FROM (SELECT count(*) AS n FROM mstProjectPCDetail "
                    "GROUP BY ReceiptCode) x"),
              9);

    // This week's register shows vouchers in and out of a report.
    const QDate today = QDate::currentDate();
    // dayOfWeek runs from 1 (Monday) to 7 (Sunday). On a Wednesday (3) this adds -2; on a Sunday
    // (7) it adds -6, giving that week's Monday.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    db::Dataset rows;
    // The period runs from Monday 00:00 to Sunday 00:00. The register includes whole days, so
    // Sunday's vouchers still count.
    open(rows, "SELECT * FROM procProjectPCView('00', :p, :b, :e)",
         {{"p", project()},
          {"b", QDateTime(monday, QTime(0, 0))},
          {"e", QDateTime(monday.addDays(6), QTime(0, 0))}});
    ASSERT_GT(rows.rowCount(), 0);
    bool inReport = false, inNone = false;
    for (int r = 0; r < rows.rowCount(); ++r) {
        (rows.value(r, u"PCCode").toString().isEmpty() ? inNone : inReport) = true;
        EXPECT_FALSE(rows.value(r, u"RAPFullName").toString().isEmpty());
    }
    EXPECT_TRUE(inReport);
    EXPECT_TRUE(inNone);
    EXPECT_FALSE(rows.value(0, u"ProjectManager").toString().isEmpty());

    // An approved report prints with its total in words.
    db::Dataset print;
    // Takes the lowest-coded report in status 2 (approved). The subquery is null if none exists.
    open(print,
         "SELECT * FROM procProjectPCPrint((SELECT min(PCCode) FROM mstProjectPCReport "
         "WHERE StatusID = 2))",
         {});
    ASSERT_GT(print.rowCount(), 0);
    EXPECT_FALSE(print.value(0, u"PCTotalAmountSays").toString().isEmpty());
}

TEST_F(PettyCashDemoTest, MaterialRequestsShowEveryCase) {
    const QDate today = QDate::currentDate();
    // The end date is the last day of the month. For example, February 2025 gives March 1 minus
    // one day, which is February 28.
    const QDate first(today.year(), today.month(), 1);
    db::Dataset rows;
    open(rows, "SELECT * FROM procProjectPKMView('00', :p, :b, :e)",
         {{"p", project()},
          {"b", QDateTime(first, QTime(0, 0))},
          {"e", QDateTime(first.addMonths(1).addDays(-1), QTime(0, 0))}});
    ASSERT_GT(rows.rowCount(), 0);
    bool noneOrdered = false, partly = false, overOrdered = false, noLines = false;
    for (int r = 0; r < rows.rowCount(); ++r) {
        // The view must never list this request code.
        EXPECT_NE(rows.value(r, u"PKMCode").toString(), "SPB/LOG/001");
        // A null MaterialID marks a request without lines. Its quantities are skipped so they
        // cannot set the other flags.
        if (rows.value(r, u"MaterialID").isNull()) {
            noLines = true;
            continue;
        }
        const double requested = rows.value(r, u"PKMDQuantity").toDouble();
        const double ordered = rows.value(r, u"POQuantity").toDouble();
        const double delivered = rows.value(r, u"DOQuantity").toDouble();
        noneOrdered |= rows.value(r, u"POQuantity").isNull();
        // Partly delivered means something arrived, but less than was ordered.
        partly |= delivered > 0 && delivered < ordered;
        // Over-ordered means the order quantity exceeds the requested quantity.
        overOrdered |= ordered > requested;
    }
    EXPECT_TRUE(noneOrdered);
    EXPECT_TRUE(partly);
    EXPECT_TRUE(overOrdered);
    EXPECT_TRUE(noLines);
}

} // namespace
