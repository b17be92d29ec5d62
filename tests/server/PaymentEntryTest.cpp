// Receipts and payments: what the entry procedures accept and every refusal,
// each leaving the database as it was.

#include "PaymentTestFixture.h"
#include "db/Connection.h"
#include "db/DbError.h"

namespace paytest {
namespace {

class PaymentEntryTest : public PaymentTest {
protected:
    // Runs a call that must refuse with the code and change nothing.
    template <typename Call> void refuses(const char* code, Call&& call) {
        // The snapshots taken before and after prove that the refusal left every row as it was.
        const QString before = snapshot();
        const db::Hasil h = call();
        EXPECT_EQ(h.code(), QString::fromLatin1(code)) << h.text().toStdString();
        // A refusal must carry a non-blank message as well as its code.
        EXPECT_FALSE(h.message().trimmed().isEmpty());
        EXPECT_EQ(snapshot(), before);
    }
};

TEST_F(PaymentEntryTest, ReceiptIsCreatedInEntryWithItsPeriod) {
    // The arguments are the code, the period begin and the period end, then the foreman and the
    // project, where 0 uses the fixture's own, then a mode text.
    const db::Hasil h = batch("KW-1", QStringLiteral("2025-03-03"), QStringLiteral("2025-03-16"));
    ASSERT_TRUE(h.ok()) << h.text().toStdString();
    EXPECT_EQ(h.message(), "Kwitansi KW-1 telah disimpan.");
    // The receipt is stored with status 1 "Entry" and today's payment date, with the fixture's
    // user and workstation in EntryBy and EntryFrom. The period bounds are kept as midnight
    // timestamps.
    EXPECT_EQ(text("SELECT concat_ws('|', ProjectID = :p, CompanyID = :f, StatusID, StatusDesc, "
                   "PaymentPeriodBegin, PaymentPeriodEnd, PaymentDate = current_date, EntryBy, "
                   "EntryFrom) FROM mstProjectSPKPaymentBatch WHERE ReceiptCode = 'KW-1'",
                   {{"p", project}, {"f", firm}}),
              "t|t|1|Entry|2025-03-03 00:00:00|2025-03-16 00:00:00|t|Penguji|WS-UJI");
    // A date-time text is taken for its date; an end equal to the begin passes.
    EXPECT_TRUE(
        batch("KW-2", QStringLiteral("2025-03-03T00:00:00"), QStringLiteral("2025-03-03")).ok());
}

TEST_F(PaymentEntryTest, ReceiptRefusals) {
    ASSERT_TRUE(batch("KW-1").ok());
    const QString d1 = QStringLiteral("2025-03-03"), d2 = QStringLiteral("2025-03-16");
    // The codes by cause are 01 for an unknown mode and 30 for a blank code or one of 51
    // characters. 31 is a missing, non-ISO or impossible begin, or an end before the begin. 32 is
    // an unknown project, 33 an unknown foreman and 34 a code already taken, even when padded with
    // spaces.
    refuses("01", [&] { return batch("KW-2", d1, d2, 0, 0, QStringLiteral("DELETE")); });
    refuses("30", [&] { return batch(QStringLiteral("  "), d1, d2); });
    refuses("30", [&] { return batch(QString(51, u'K'), d1, d2); });
    refuses("31", [&] { return batch("KW-2", QString(), d2); });
    refuses("31", [&] { return batch("KW-2", QStringLiteral("03/03/2025"), d2); });
    refuses("31", [&] { return batch("KW-2", QStringLiteral("2025-02-30"), d2); });
    refuses("31", [&] { return batch("KW-2", d2, d1); });
    refuses("32", [&] { return batch("KW-2", d1, d2, 0, 999999); });
    refuses("33", [&] { return batch("KW-2", d1, d2, 999999); });
    refuses("34", [&] { return batch("KW-1", d1, d2); });
    refuses("34", [&] { return batch(" KW-1 ", d1, d2); });
}

TEST_F(PaymentEntryTest, ReceiptUpdateChangesPeriodAndForemanOnlyInEntry) {
    workOrder("SPK-1", {{"10", "1000"}});
    receipt("KW-1", {{"SPK-1", 1, {{1, "1"}}}});
    const QString up = QStringLiteral("UPDATE");
    // UPDATE moves the period of the receipt and of its payment, and records who modified it.
    ASSERT_TRUE(
        batch("KW-1", QStringLiteral("2025-03-10"), QStringLiteral("2025-03-23"), 0, 0, up).ok());
    EXPECT_EQ(text("SELECT concat_ws('|', b.PaymentPeriodBegin::date, p.PaymentPeriodEnd::date, "
                   "b.ModifyBy) FROM mstProjectSPKPaymentBatch b JOIN mstProjectSPKPayment p ON "
                   "p.ReceiptCode = b.ReceiptCode WHERE b.ReceiptCode = 'KW-1'"),
              "2025-03-10|2025-03-23|Penguji");

    const QString d1 = QStringLiteral("2025-03-03"), d2 = QStringLiteral("2025-03-16");
    // 35 means an unknown receipt, 32 a move to another project, and 54 a change of foreman on a
    // receipt that already holds payments.
    refuses("35", [&] { return batch("KW-X", d1, d2, 0, 0, up); });
    refuses("32", [&] { return batch("KW-1", d1, d2, 0, otherProject, up); });
    refuses("54", [&] { return batch("KW-1", d1, d2, otherFirm, 0, up); });
    ASSERT_TRUE(batch("KW-2").ok());
    // KW-2 holds no payments yet, so its foreman may change.
    EXPECT_TRUE(batch("KW-2", d1, d2, otherFirm, 0, up).ok()) << "no payments yet";
    ASSERT_TRUE(submit("KW-1").ok());
    // Once submitted, the receipt can no longer be updated.
    refuses("36", [&] { return batch("KW-1", d1, d2, 0, 0, up); });
}

TEST_F(PaymentEntryTest, PaymentHeaderRefusals) {
    workOrder("SPK-1", {{"10", "1000"}});
    // The trailing arguments are the work order's status, the foreman and the project, where 0
    // uses the fixture's own.
    workOrder("SPK-FOREIGN", {{"10", "1000"}}, "5", "4", false, 2, otherFirm);
    workOrder("SPK-OTHERPROJ", {{"10", "1000"}}, "5", "4", false, 2, 0, otherProject);
    // Statuses 1, 11, 5 and 3 are all refused below with 39, while the work orders built with
    // status 2 fail only on foreman or project.
    for (int s : {1, 11, 5, 3})
        workOrder(QStringLiteral("SPK-S%1").arg(s), {{"10", "1000"}}, "5", "4", false, s);
    workOrder("SPK-ZERO", {{"0", "1000"}});
    ASSERT_TRUE(batch("KW-1").ok());
    ASSERT_TRUE(batch("KW-2").ok());
    ASSERT_TRUE(
        batch("KW-OTHER", QStringLiteral("2025-03-03"), QStringLiteral("2025-03-16"), otherFirm)
            .ok());

    // entry2 refuses the UPDATE mode with 01.
    refuses("01", [&] { return entry2("KW-1", "SPK-1", 1, QStringLiteral("UPDATE")); });
    refuses("35", [&] { return entry2("KW-X", "SPK-1", 1); });
    refuses("37", [&] { return entry2("KW-1", "SPK-X", 1); });
    // Another foreman's work order, or one of another project, is refused even
    // though the foreman's own receipt would take it.
    refuses("38", [&] { return entry2("KW-1", "SPK-FOREIGN", 1); });
    refuses("38", [&] { return entry2("KW-OTHER", "SPK-1", 1); });
    refuses("38", [&] { return entry2("KW-1", "SPK-OTHERPROJ", 1); });
    for (int s : {1, 11, 5, 3}) {
        SCOPED_TRACE(s);
        refuses("39", [&] { return entry2("KW-1", QStringLiteral("SPK-S%1").arg(s), 1); });
    }
    // The opname index must be the next one, and a null index fails the same way.
    refuses("41", [&] { return entry2("KW-1", "SPK-1", 2); });
    refuses("41", [&] { return entry2("KW-1", "SPK-1", QVariant()); });
    // A work order whose only line has volume 0 has nothing to pay, so it gets 42.
    refuses("42", [&] { return entry2("KW-1", "SPK-ZERO", 1); });

    ASSERT_TRUE(entry2("KW-1", "SPK-1", 1).ok());
    // An open payment blocks the work order in any receipt.
    refuses("40", [&] { return entry2("KW-2", "SPK-1", 2); });
    refuses("40", [&] { return entry2("KW-1", "SPK-1", 2); });
    // The payment is filled and closed so that the receipt can be submitted.
    ASSERT_TRUE(detail("KW-1", "SPK-1", 1, 1, QStringLiteral("1")).ok());
    ASSERT_TRUE(entry2Update("KW-1", "SPK-1", 1).ok());
    ASSERT_TRUE(submit("KW-1").ok());
    // The open payment still blocks after submission and at status 2. Only at status 5 can opname
    // 2 start in KW-2.
    refuses("40", [&] { return entry2("KW-2", "SPK-1", 2); });
    ASSERT_TRUE(setStatus("KW-1", 2).ok());
    refuses("40", [&] { return entry2("KW-2", "SPK-1", 2); });
    ASSERT_TRUE(setStatus("KW-1", 5).ok());
    EXPECT_TRUE(entry2("KW-2", "SPK-1", 2).ok());

    // Only entry receipts take payments.
    ASSERT_TRUE(batch("KW-3").ok());
    workOrder("SPK-2", {{"10", "1000"}});
    ASSERT_TRUE(save("KW-3", "SPK-2", 1, {{1, "1"}}).ok());
    ASSERT_TRUE(submit("KW-3").ok());
    workOrder("SPK-3", {{"10", "1000"}});
    // KW-3 is submitted, so even a fresh work order is refused there with 36.
    refuses("36", [&] { return entry2("KW-3", "SPK-3", 1); });
}

TEST_F(PaymentEntryTest, ACancelledPaymentFreesTheWorkOrder) {
    workOrder("SPK-1", {{"10", "1000"}});
    // Opname 1 pays the full volume of 10, and then its receipt is cancelled.
    receipt("KW-1", {{"SPK-1", 1, {{1, "10"}}}});
    ASSERT_TRUE(setStatus("KW-1", 3).ok());
    ASSERT_TRUE(batch("KW-2").ok());
    // Still payable (the cancelled 10 do not count) and not blocked; the index runs on.
    EXPECT_EQ(rows("SELECT SPKCode FROM procProjectSPKMandorPaymentSPKList(:p, :f)",
                   {{"p", project}, {"f", firm}}),
              QStringList({"SPK-1"}));
    EXPECT_EQ(rows("SELECT PaymentIndexLatest FROM procProjectSPKMandorPaymentSPKInfo('SPK-1')"),
              QStringList({"1"}));
    // The full 10 is accepted again as opname 2, because the cancelled quantity is not counted.
    const db::Hasil h = save("KW-2", "SPK-1", 2, {{1, "10"}});
    EXPECT_TRUE(h.ok()) << h.text().toStdString();
}

TEST_F(PaymentEntryTest, LineRefusals) {
    workOrder("SPK-1", {{"8", "1000"}, {"0", "1000"}});
    workOrder("SPK-2", {{"8", "1000"}});
    receipt("KW-0", {{"SPK-1", 1, {{1, "2"}}}});
    close("KW-0");
    ASSERT_TRUE(batch("KW-1").ok());
    ASSERT_TRUE(batch("KW-2").ok());
    ASSERT_TRUE(entry2("KW-1", "SPK-1", 2).ok());
    ASSERT_TRUE(entry2("KW-2", "SPK-2", 1).ok());
    const auto q = [](const char* v) { return QVariant(QString::fromLatin1(v)); };

    // The codes by cause are 01 for the UPDATE mode and 43 when no payment matches the receipt and
    // opname. 44 is an unknown or null line, and 45 a null or negative quantity.
    refuses("01", [&] { return detail("KW-1", "SPK-1", 2, 1, q("1"), q("0"), "UPDATE"); });
    refuses("43", [&] { return detail("KW-2", "SPK-1", 2, 1, q("1")); });
    refuses("43", [&] { return detail("KW-1", "SPK-1", 3, 1, q("1")); });
    refuses("44", [&] { return detail("KW-1", "SPK-1", 2, 3, q("1")); });
    refuses("44", [&] { return detail("KW-1", "SPK-1", 2, QVariant(), q("1")); });
    refuses("45", [&] { return detail("KW-1", "SPK-1", 2, 1, QVariant()); });
    refuses("45", [&] { return detail("KW-1", "SPK-1", 2, 1, q("-0.5")); });
    // 2 done before: 6 more is exactly the volume, a little more is too much.
    refuses("46", [&] { return detail("KW-1", "SPK-1", 2, 1, q("6.0001")); });
    refuses("46", [&] { return detail("KW-1", "SPK-1", 2, 2, q("0.0001")); });
    // A 0 on the zero-volume line passes, because only quantity above what is left is refused.
    EXPECT_TRUE(detail("KW-1", "SPK-1", 2, 2, q("0")).ok());
    EXPECT_TRUE(detail("KW-1", "SPK-1", 2, 1, q("6")).ok());
    refuses("47", [&] { return detail("KW-1", "SPK-1", 2, 1, q("0")); });
    const db::Hasil over = detail("KW-2", "SPK-2", 1, 1, q("8.5"));
    // text() joins the code and the message with "- ".
    EXPECT_EQ(over.text(), "46- Progress melebihi volume SPK.");

    ASSERT_TRUE(entry2Update("KW-1", "SPK-1", 2).ok());
    ASSERT_TRUE(submit("KW-1").ok());
    // After submission, lines can no longer be added.
    refuses("36", [&] { return detail("KW-1", "SPK-1", 2, 1, q("0")); });
}

TEST_F(PaymentEntryTest, ClosingCallRefusals) {
    workOrder("SPK-1", {{"8", "1000"}});
    ASSERT_TRUE(batch("KW-1").ok());
    ASSERT_TRUE(entry2("KW-1", "SPK-1", 1).ok());
    ASSERT_TRUE(detail("KW-1", "SPK-1", 1, 1, QStringLiteral("0")).ok());
    // Each closing call names a payment that does not exist, which gives 43. 48 means every line
    // stored is 0, so the payment carries no progress.
    refuses("43", [&] { return entry2Update("KW-X", "SPK-1", 1); });
    refuses("43", [&] { return entry2Update("KW-1", "SPK-1", 2); });
    refuses("48", [&] { return entry2Update("KW-1", "SPK-1", 1); });
    // Submitting a receipt with a payment without progress is refused too.
    refuses("48", [&] { return submit("KW-1"); });
}

TEST_F(PaymentEntryTest, SaveInOneCallRefusesAsAWhole) {
    workOrder("SPK-1", {{"8", "1000"}, {"4", "500"}, {"0", "100"}});
    ASSERT_TRUE(batch("KW-1").ok());
    const auto saves = [&](const QString& lines) { return saveJson("KW-1", "SPK-1", 1, lines); };
    // 53 covers a body that is not an array, an element that is not an object, a missing
    // SPKDIndex, a non-integer index and a non-numeric quantity. A missing quantity alone is 45.
    refuses("53", [&] { return saves(QStringLiteral("{\"SPKDIndex\": 1}")); });
    refuses("53", [&] { return saves(QStringLiteral("[{\"PaymentQuantity\": 1}]")); });
    refuses("53", [&] { return saves(QStringLiteral("[5]")); });
    refuses("53", [&] {
        return saves(QStringLiteral("[{\"SPKDIndex\": 1.5, \"PaymentQuantity\": 1}]"));
    });
    refuses("53", [&] {
        return saves(QStringLiteral("[{\"SPKDIndex\": 1, \"PaymentQuantity\": \"x\"}]"));
    });
    refuses("44", [&] { return save("KW-1", "SPK-1", 1, {{1, "1"}, {4, "1"}}); });
    refuses("45", [&] { return saves(QStringLiteral("[{\"SPKDIndex\": 1}]")); });
    refuses("45", [&] { return save("KW-1", "SPK-1", 1, {{1, "1"}, {2, "-1"}}); });
    refuses("47", [&] { return save("KW-1", "SPK-1", 1, {{1, "1"}, {2, "1"}, {1, "2"}}); });
    refuses("46", [&] { return save("KW-1", "SPK-1", 1, {{1, "8"}, {2, "4.01"}}); });
    refuses("46", [&] { return save("KW-1", "SPK-1", 1, {{1, "1"}, {3, "1"}}); });
    refuses("48", [&] { return save("KW-1", "SPK-1", 1, {}); });
    refuses("48", [&] { return save("KW-1", "SPK-1", 1, {{1, "0"}, {2, "0"}}); });
    refuses("37", [&] { return saveJson("KW-1", "SPK-X", 1, QStringLiteral("[]")); });
    refuses("41", [&] { return save("KW-1", "SPK-1", 2, {{1, "1"}}); });

    // Text that is no JSON at all fails in the call itself.
    const QString before = snapshot();
    // Malformed JSON raises DbError instead of returning a code, and it still changes nothing.
    EXPECT_THROW(saves(QStringLiteral("not json at all")), db::DbError);
    EXPECT_EQ(snapshot(), before);

    // Numbers or numeric texts are both taken.
    const db::Hasil h = saves(QStringLiteral("[{\"SPKDIndex\": 1, \"PaymentQuantity\": 8}, "
                                             "{\"SPKDIndex\": 2, \"PaymentQuantity\": \"1.25\"}]"));
    ASSERT_TRUE(h.ok()) << h.text().toStdString();
    EXPECT_EQ(h.message(), "Pembayaran SPK SPK-1 opname ke-1 telah disimpan.");
    EXPECT_EQ(rows("SELECT SPKDIndex, trim_scale(PaymentQuantity)::text, EntryBy "
                   "FROM mstProjectSPKPaymentDetail ORDER BY SPKDIndex"),
              QStringList({"1|8|Penguji", "2|1.25|Penguji", "3|0|Penguji"}));
    EXPECT_EQ(amounts("SPK-1", 1), "8625|-431|8194|0|8194|-328|7866");
}

TEST_F(PaymentEntryTest, ALargeSaveIsStoredWholeOrNotAtAll) {
    workOrder("SPK-BIG", {});
    // The 200 lines are inserted directly, each with volume 10 and a price of 1000 + g.
    db.exec("INSERT INTO mstProjectSPKDetail (SPKCode, SPKDIndex, RAP2ID, SPKDWorkDesc, "
            "MeasurementID, SPKDQuantity, SPKDPriceAmount) SELECT 'SPK-BIG', g, :r, 'Baris ' || g, "
            "3, 10, 1000 + g FROM generate_series(1, 200) g",
            {{"r", item}});
    ASSERT_TRUE(batch("KW-1").ok());
    Progress lines;
    for (int i = 1; i <= 200; ++i)
        lines.push_back({i, i == 150 ? "10.5" : "2.5"});
    const QString before = snapshot();
    EXPECT_EQ(save("KW-1", "SPK-BIG", 1, lines).code(), "46");
    EXPECT_EQ(snapshot(), before) << "no header and no line left behind";

    lines[149].second = "2.5";
    ASSERT_TRUE(save("KW-1", "SPK-BIG", 1, lines).ok());
    EXPECT_EQ(id("SELECT count(*) FROM mstProjectSPKPaymentDetail WHERE PaymentQuantity = 2.5"),
              200);
    // sum over g of round(2.5 x (1000 + g)): 2.5 x 1000 x 200 + sum of round(2.5 g).
    EXPECT_EQ(text("SELECT CAST(PaymentAmount AS numeric(20, 0))::text FROM mstProjectSPKPayment"),
              text("SELECT (500000 + sum(FunRoundHalfEven(2.5 * g)))::text "
                   "FROM generate_series(1, 200) g"));
}

TEST_F(PaymentEntryTest, ThePerCallSaveInOneTransactionRollsBackOnARefusal) {
    workOrder("SPK-1", {{"8", "1000"}, {"4", "500"}, {"2", "100"}});
    ASSERT_TRUE(batch("KW-1").ok());
    const QString before = snapshot();
    db.sa().begin();
    ASSERT_TRUE(entry2("KW-1", "SPK-1", 1).ok());
    ASSERT_TRUE(detail("KW-1", "SPK-1", 1, 1, QStringLiteral("1")).ok());
    const db::Hasil h = detail("KW-1", "SPK-1", 1, 2, QStringLiteral("5"));
    EXPECT_EQ(h.code(), "46");
    db.sa().rollback();
    EXPECT_EQ(snapshot(), before);

    db.sa().begin();
    EXPECT_TRUE(savePerCall("KW-1", "SPK-1", 1, {{1, "1"}, {2, "4"}, {3, "0"}}).ok());
    db.sa().commit();
    // 1000 + 4 x 500 = 3000, and 5 % retention of 150 gives 2850. 4 % PPh of 2850 is 114, so the
    // total is 2736.
    EXPECT_EQ(amounts("SPK-1", 1), "3000|-150|2850|0|2850|-114|2736");
}

TEST_F(PaymentEntryTest, TwoSessionsCannotOpenPaymentsOfOneWorkOrderAtOnce) {
    workOrder("SPK-1", {{"8", "1000"}});
    ASSERT_TRUE(batch("KW-1").ok());
    ASSERT_TRUE(batch("KW-2").ok());
    db::Connection other;
    other.open(db.saSettings());
    // The lock timeout makes the second connection's wait fail after 300 ms instead of blocking
    // the test.
    other.exec(QStringLiteral("SELECT set_config('lock_timeout', '300ms', false)"));
    const QString lines = json({{1, "1"}});

    db.sa().begin();
    ASSERT_TRUE(saveJson("KW-1", "SPK-1", 1, lines).ok());
    // The work order is locked until the first save ends; the second waits, then gives up.
    EXPECT_THROW(saveOn(other, "KW-2", "SPK-1", 1, lines), db::DbError);
    db.sa().commit();
    // After the commit the lock is free, but opname 1 is open in KW-1, so KW-2 is refused with 40.
    EXPECT_EQ(saveOn(other, "KW-2", "SPK-1", 1, lines).code(), "40");
    EXPECT_EQ(id("SELECT count(*) FROM mstProjectSPKPayment"), 1);
}

TEST_F(PaymentEntryTest, RemovingAPaymentAndDeletingAReceipt) {
    workOrder("SPK-1", {{"8", "1000"}});
    workOrder("SPK-2", {{"8", "1000"}});
    receipt("KW-1", {{"SPK-1", 1, {{1, "1"}}}, {"SPK-2", 1, {{1, "2"}}}});
    receipt("KW-2", {});

    // 35 is an unknown receipt. 43 is a payment that is not in that receipt, or a call with no
    // work order given.
    refuses("35", [&] { return deletePayment("KW-X", "SPK-1", 1); });
    refuses("43", [&] { return deletePayment("KW-2", "SPK-1", 1); });
    refuses("43", [&] { return deletePayment("KW-1", QString(), 0); });
    const db::Hasil h = deletePayment("KW-1", "SPK-1", 1);
    ASSERT_TRUE(h.ok()) << h.text().toStdString();
    // Only SPK-1's payment and lines go, and SPK-2's payment stays in KW-1.
    EXPECT_EQ(id("SELECT count(*) FROM mstProjectSPKPaymentDetail WHERE SPKCode = 'SPK-1'"), 0);
    EXPECT_EQ(id("SELECT count(*) FROM mstProjectSPKPayment WHERE ReceiptCode = 'KW-1'"), 1);
    // The removed payment no longer blocks its work order.
    EXPECT_TRUE(save("KW-2", "SPK-1", 1, {{1, "1"}}).ok());

    refuses("35", [&] { return deleteReceipt("KW-X"); });
    refuses("35", [&] { return deleteReceipt(QString()); });
    // Deleting a receipt removes its remaining payments and their lines as well.
    const db::Hasil d = deleteReceipt("KW-1");
    ASSERT_TRUE(d.ok()) << d.text().toStdString();
    EXPECT_EQ(d.message(), "Kwitansi KW-1 telah dihapus.");
    EXPECT_EQ(receiptStatus("KW-1"), -1);
    EXPECT_EQ(id("SELECT count(*) FROM mstProjectSPKPayment WHERE SPKCode = 'SPK-2'"), 0);
    EXPECT_EQ(id("SELECT count(*) FROM mstProjectSPKPaymentDetail WHERE SPKCode = 'SPK-2'"), 0);

    ASSERT_TRUE(submit("KW-2").ok());
    for (int s : {11, 2, 5, 3}) {
        SCOPED_TRACE(s);
        // The status is forced through db.exec, which writes the table here directly, while
        // db.sa() is refused such writes in the last test.
        db.exec("UPDATE mstProjectSPKPaymentBatch SET StatusID = :s WHERE ReceiptCode = 'KW-2'",
                {{"s", s}});
        refuses("36", [&] { return deleteReceipt("KW-2"); });
        refuses("36", [&] { return deletePayment("KW-2", "SPK-1", 1); });
    }
}

TEST_F(PaymentEntryTest, SaMayNotWriteThePaymentTablesDirectly) {
    workOrder("SPK-1", {{"8", "1000"}});
    receipt("KW-1", {{"SPK-1", 1, {{1, "1"}}}});
    // sa gets a DbError on direct writes to both payment tables and on calling the compute
    // function itself. The receipt stays at status 1.
    EXPECT_THROW(db.sa().exec("UPDATE mstProjectSPKPayment SET PaymentAmount = 1"), db::DbError);
    EXPECT_THROW(db.sa().exec("UPDATE mstProjectSPKPaymentBatch SET StatusID = 2"), db::DbError);
    EXPECT_THROW(db.sa().exec("SELECT FunProjectSPKPaymentCompute('SPK-1', 1)"), db::DbError);
    EXPECT_EQ(receiptStatus("KW-1"), 1);
}

} // namespace
} // namespace paytest
