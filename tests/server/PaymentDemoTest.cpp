// The demo data of the payment module loads and follows the procedures' own rules.

#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

TEST(PaymentDemoTest, ReceiptsInEveryStatusAndAForemanPaidInTwoOpnames) {
    skmtest::TestDatabase db(true);
    auto count = [&](const char* sql) { return db.scalar(QString::fromLatin1(sql)).toInt(); };

    for (int st : {1, 11, 2, 5, 3})
        EXPECT_GE(db.scalar("SELECT count(*) FROM mstProjectSPKPaymentBatch b JOIN mstProject p ON "
                            "p.ProjectID = b.ProjectID WHERE p.ProjectCode = 'PRJ-GSP-01' AND "
                            "b.StatusID = :s",
                            {{"s", st}})
                      .toInt(),
                  1)
            << st;
    // Payments carry their receipt's status; amounts keep the printed relations.
    EXPECT_EQ(count("SELECT count(*) FROM mstProjectSPKPayment p JOIN mstProjectSPKPaymentBatch b "
                    "ON b.ReceiptCode = p.ReceiptCode WHERE p.StatusID <> b.StatusID"),
              0);
    EXPECT_EQ(count("SELECT count(*) FROM mstProjectSPKPayment WHERE "
                    "PaymentSubTotalAmount <> PaymentAmount + PaymentRetensionAmount "
                    "OR PaymentGrandTotalAmount <> PaymentSubTotalAmount + PaymentPPnAmount "
                    "OR PaymentTotalAmount <> PaymentGrandTotalAmount + PaymentPPhAmount "
                    "OR PaymentAmount <= 0"),
              0);
    // One work order of one foreman paid in two printable opnames (closed, submitted).
    EXPECT_GE(count("SELECT count(*) FROM (SELECT p.SPKCode FROM mstProjectSPKPayment p "
                    "WHERE p.StatusID IN (5, 11) GROUP BY p.SPKCode "
                    "HAVING count(*) >= 2 AND min(p.StatusID) = 5) t"),
              1);
    // No line paid beyond its volume (cancelled payments aside); a receipt without payments.
    EXPECT_EQ(
        count("SELECT count(*) FROM mstProjectSPKDetail d WHERE d.SPKDQuantity < "
              "(SELECT coalesce(sum(pd.PaymentQuantity), 0) FROM mstProjectSPKPaymentDetail pd "
              "JOIN mstProjectSPKPayment p ON p.SPKCode = pd.SPKCode AND p.PaymentIndex = "
              "pd.PaymentIndex WHERE pd.SPKCode = d.SPKCode AND pd.SPKDIndex = d.SPKDIndex "
              "AND p.StatusID <> 3)"),
        0);
    EXPECT_GE(count("SELECT count(*) FROM mstProjectSPKPaymentBatch b WHERE NOT EXISTS "
                    "(SELECT 1 FROM mstProjectSPKPayment p WHERE p.ReceiptCode = b.ReceiptCode)"),
              1);

    // This week's register shows the receipts being entered, the empty one included.
    QSqlQuery q = db.sa().exec(QStringLiteral(
        "SELECT count(DISTINCT v.ReceiptCode), count(*) FILTER (WHERE v.SPKCode IS NULL) "
        "FROM mstProject p, procProjectSPKMandorPaymentView3(p.ProjectID, "
        "CAST(date_trunc('week', current_date) AS timestamp), "
        "CAST(date_trunc('week', current_date) + interval '6 days' AS timestamp)) v "
        "WHERE p.ProjectCode = 'PRJ-GSP-01'"));
    ASSERT_TRUE(q.next());
    EXPECT_GE(q.value(0).toInt(), 2);
    EXPECT_EQ(q.value(1).toInt(), 1);
}

} // namespace
