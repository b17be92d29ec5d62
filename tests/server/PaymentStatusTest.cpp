// Submission by the site and the approving office's status changes: a receipt
// and its payments always move together.

#include "PaymentTestFixture.h"
#include "db/DbError.h"

#include <map>
#include <set>

namespace paytest {
namespace {

// Adds a reader of the stored statuses of a receipt and its payments, taken straight from the
// tables.
class PaymentStatusTest : public PaymentTest {
protected:
    // Statuses of the receipt and of each of its payments, e.g. "11:11,11".
    QString statuses(const QString& receipt) {
        // The part after the colon is empty when the receipt has no payments, giving for example
        // "1:".
        return text("SELECT b.StatusID || ':' || coalesce((SELECT string_agg(p.StatusID::text, "
                    "',' ORDER BY p.SPKCode) FROM mstProjectSPKPayment p WHERE p.ReceiptCode = "
                    "b.ReceiptCode), '') FROM mstProjectSPKPaymentBatch b WHERE b.ReceiptCode = :r",
                    {{"r", receipt}});
    }
};

TEST_F(PaymentStatusTest, SubmitMovesTheReceiptWithItsPayments) {
    workOrder("SPK-1", {{"8", "1000"}});
    workOrder("SPK-2", {{"8", "1000"}});
    receipt("KW-1", {{"SPK-1", 1, {{1, "1"}}}, {"SPK-2", 1, {{1, "2"}}}});
    // The receipt and both payments move from 1 to 11 together.
    const db::Hasil h = submit("KW-1");
    ASSERT_TRUE(h.ok()) << h.text().toStdString();
    EXPECT_EQ(h.message(), "Kwitansi KW-1 telah diajukan.");
    EXPECT_EQ(statuses("KW-1"), "11:11,11");
    // Submit writes the receipt's description and StatusOrder 2, and records the caller's EntryBy
    // and EntryFrom as the modifier.
    EXPECT_EQ(text("SELECT concat_ws('|', StatusDesc, StatusOrder, ModifyBy, ModifyFrom) FROM "
                   "mstProjectSPKPaymentBatch WHERE ReceiptCode = 'KW-1'"),
              "Risalah pembayaran SPK telah diajukan.|2|Pengaju|WS-AJU");
    EXPECT_EQ(id("SELECT count(*) FROM mstProjectSPKPayment WHERE StatusDesc = "
                 "'Risalah pembayaran SPK telah diajukan.' AND ModifyBy = 'Pengaju'"),
              2);
}

TEST_F(PaymentStatusTest, SubmitRefusals) {
    workOrder("SPK-1", {{"8", "1000"}});
    receipt("KW-EMPTY", {});
    receipt("KW-1", {{"SPK-1", 1, {{1, "1"}}}});
    // Submitting KW-1 first sets up the already-submitted case.
    ASSERT_TRUE(submit("KW-1").ok());
    // Each refusal has its own code: 35 for an unknown or empty receipt code, 50 for a receipt
    // without payments, 36 for one already submitted.
    for (const auto& [code, receiptCode] : {std::pair{"35", "KW-X"}, std::pair{"35", ""},
                                            std::pair{"50", "KW-EMPTY"}, std::pair{"36", "KW-1"}}) {
        SCOPED_TRACE(receiptCode);
        // Comparing snapshots before and after proves that a refused call writes nothing.
        const QString before = snapshot();
        const db::Hasil h = submit(QString::fromLatin1(receiptCode));
        EXPECT_EQ(h.code(), QString::fromLatin1(code)) << h.text().toStdString();
        EXPECT_EQ(snapshot(), before);
    }
    // A repeated submission carries the receipt's current status description as its message.
    EXPECT_EQ(submit("KW-1").message(), "Risalah pembayaran SPK telah diajukan.");
}

TEST_F(PaymentStatusTest, OnlyTheOfficesTransitionsAreAllowed) {
    // Approve is 11 -> 2 and close is 2 -> 5. Cancel (3) is reachable from entry, submitted and
    // approved. No other pair is allowed.
    const std::set<std::pair<int, int>> allowed = {{11, 2}, {2, 5}, {1, 3}, {11, 3}, {2, 3}};
    const std::map<int, const char*> desc = {{2, "Risalah pembayaran SPK telah disetujui."},
                                             {5, "Risalah pembayaran SPK telah ditutup."},
                                             {3, "Risalah pembayaran SPK telah dibatalkan."}};
    workOrder("SPK-1", {{"8", "1000"}});
    workOrder("SPK-2", {{"8", "1000"}});
    receipt("KW-1", {{"SPK-1", 1, {{1, "1"}}}, {"SPK-2", 1, {{1, "1"}}}});
    // All 5 x 7 = 35 pairs are tried; 7 and 0 are targets the office never sets.
    for (int from : {1, 11, 2, 5, 3}) {
        for (int to : {1, 11, 2, 5, 3, 7, 0}) {
            SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(from).arg(to).toStdString());
            // Both tables are forced to the starting status, with description and modifier
            // cleared, so an allowed change must write them again.
            db.exec("UPDATE mstProjectSPKPaymentBatch SET StatusID = :s, StatusDesc = 'sebelum', "
                    "ModifyBy = NULL WHERE ReceiptCode = 'KW-1'",
                    {{"s", from}});
            db.exec("UPDATE mstProjectSPKPayment SET StatusID = :s, StatusDesc = 'sebelum', "
                    "ModifyBy = NULL WHERE ReceiptCode = 'KW-1'",
                    {{"s", from}});
            const QString before = snapshot();
            const db::Hasil h = setStatus("KW-1", to);
            if (allowed.count({from, to})) {
                ASSERT_TRUE(h.ok()) << h.text().toStdString();
                EXPECT_EQ(statuses("KW-1"), QStringLiteral("%1:%1,%1").arg(to));
                EXPECT_EQ(id("SELECT count(*) FROM mstProjectSPKPayment WHERE StatusDesc = :d "
                             "AND ModifyBy = 'Kantor Pusat' AND ModifyFrom = 'HO'",
                             {{"d", QString::fromLatin1(desc.at(to))}}),
                          2);
                EXPECT_EQ(text("SELECT concat_ws('|', StatusDesc, ModifyBy) FROM "
                               "mstProjectSPKPaymentBatch WHERE ReceiptCode = 'KW-1'"),
                          QString::fromLatin1(desc.at(to)) + QStringLiteral("|Kantor Pusat"));
            } else {
                // A refused target that is one of the office's statuses 2, 5 or 3 gives 52; any
                // other target gives 51.
                EXPECT_EQ(h.code(), (to == 2 || to == 5 || to == 3) ? "52" : "51");
                EXPECT_EQ(snapshot(), before);
            }
        }
    }
    // An unknown receipt gives 35, and a null status gives 51.
    EXPECT_EQ(setStatus("KW-X", 3).code(), "35");
    EXPECT_EQ(setStatus("KW-1", QVariant()).code(), "51");
}

TEST_F(PaymentStatusTest, StatusChangesBelongToTheOfficeRoleOnly) {
    // has_function_privilege needs the full signature to pick the function.
    const QString fn =
        QStringLiteral("procProjectSPKMandorPaymentSetStatus(varchar, integer, varchar, varchar)");
    // sa, the client's login, lacks EXECUTE on the status call. skm_office has it and may use the
    // public schema.
    EXPECT_FALSE(
        db.scalar("SELECT has_function_privilege('sa', CAST(:f AS text), 'EXECUTE')", {{"f", fn}})
            .toBool());
    EXPECT_TRUE(db.scalar("SELECT has_function_privilege('skm_office', CAST(:f AS text), "
                          "'EXECUTE')",
                          {{"f", fn}})
                    .toBool());
    EXPECT_TRUE(db.scalar("SELECT has_schema_privilege('skm_office', 'public', 'USAGE')").toBool());

    workOrder("SPK-1", {{"8", "1000"}});
    receipt("KW-1", {{"SPK-1", 1, {{1, "1"}}}});
    ASSERT_TRUE(submit("KW-1").ok());
    // Calling it as sa fails with DbError and leaves the receipt submitted (11).
    EXPECT_THROW(db.sa().exec("SELECT * FROM procProjectSPKMandorPaymentSetStatus('KW-1', 2, "
                              "'x', 'y')"),
                 db::DbError);
    EXPECT_EQ(receiptStatus("KW-1"), 11);
}

TEST_F(PaymentStatusTest, TheClientsFunctionsAreGrantedToSa) {
    // Lists every public payment procedure except SetStatus that sa cannot execute. Names are
    // matched in lower case, as pg_proc stores unquoted identifiers.
    QSqlQuery q = db.owner().exec(QStringLiteral(
        "SELECT p.oid::regprocedure::text FROM pg_proc p JOIN pg_namespace n ON n.oid = "
        "p.pronamespace WHERE n.nspname = 'public' AND (p.proname LIKE "
        "'procprojectspkmandorpayment%' "
        "OR p.proname LIKE 'procprojectspkpayment%') AND p.proname <> "
        "'procprojectspkmandorpaymentsetstatus' AND NOT has_function_privilege('sa', p.oid, "
        "'EXECUTE')"));
    // Each such procedure becomes a separate failure naming its signature.
    while (q.next())
        ADD_FAILURE() << "sa may not execute " << q.value(0).toString().toStdString();
}

} // namespace
} // namespace paytest
