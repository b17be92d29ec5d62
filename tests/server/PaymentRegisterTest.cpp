// What the payment screens read: the register, a receipt's payments, the work
// orders open for payment and the lines of a new payment.

#include "PaymentTestFixture.h"

namespace paytest {
namespace {

class PaymentRegisterTest : public PaymentTest {
protected:
    // Creates a contact, an employee of company 1 and a team row on the test project, with the job
    // title looked up by name, so that title must already exist in prefJobTitle. The status
    // defaults to 7. The register test gives one manager status 8 and the latest start, and its
    // expected rows show that manager is not picked.
    void teamMember(const char* name, const char* title, const char* start, int status = 7) {
        const int contact =
            id("INSERT INTO mstContact (ContactName) VALUES (:n) RETURNING ContactID",
               {{"n", QString::fromLatin1(name)}});
        const int job = id("SELECT JobTitleID FROM prefJobTitle WHERE JobTitleName = :t",
                           {{"t", QString::fromLatin1(title)}});
        const int employee = id("INSERT INTO mstEmployee (CompanyID, ContactID, JobTitleID) "
                                "VALUES (1, :c, :j) RETURNING EmployeeID",
                                {{"c", contact}, {"j", job}});
        db.exec("INSERT INTO mstProjectTeam (ProjectID, EmployeeID, JobTitleID, StatusID, "
                "PeriodStart) VALUES (:p, :e, :j, :s, CAST(:d AS timestamp))",
                {{"p", project},
                 {"e", employee},
                 {"j", job},
                 {"s", status},
                 {"d", QString::fromLatin1(start)}});
    }

    // One comma-joined text per register row of the test project for the given period: receipt,
    // work order, payment index and status. The dashes from coalesce mark a receipt without
    // payments. Casting the bounds to timestamp lets a bound carry a time of day.
    QStringList reg(const char* from, const char* to) {
        return rows(
            "SELECT concat_ws(',', ReceiptCode, coalesce(SPKCode, '-'), "
            "coalesce(PaymentIndex::text, '-'), StatusID) "
            "FROM procProjectSPKMandorPaymentView3(:p, CAST(:a AS timestamp), "
            "CAST(:b AS timestamp))",
            {{"p", project}, {"a", QString::fromLatin1(from)}, {"b", QString::fromLatin1(to)}});
    }
};

TEST_F(PaymentRegisterTest, RegisterListsReceiptsOverlappingThePeriodOneRowPerPayment) {
    workOrder("SPK-1", {{"8", "1000"}});
    workOrder("SPK-2", {{"8", "1000"}});
    // SPK-3 belongs to the other firm, yet its receipt KW-C is listed below, so the register is
    // not limited to one firm.
    workOrder("SPK-3", {{"8", "1000"}}, "5", "4", false, 2, otherFirm);
    ASSERT_TRUE(batch("KW-A", QStringLiteral("2025-03-03"), QStringLiteral("2025-03-16")).ok());
    // SPK-2 is saved before SPK-1, but the expected rows list SPK-1 first: payments within a
    // receipt come out by work-order code, not by save order.
    ASSERT_TRUE(save("KW-A", "SPK-2", 1, {{1, "1"}}).ok());
    ASSERT_TRUE(save("KW-A", "SPK-1", 1, {{1, "2"}}).ok());
    // KW-B gets no payments and shows up as a single row with dashes.
    ASSERT_TRUE(batch("KW-B", QStringLiteral("2025-03-17"), QStringLiteral("2025-03-30")).ok());
    ASSERT_TRUE(
        batch("KW-C", QStringLiteral("2025-02-17"), QStringLiteral("2025-03-02"), otherFirm).ok());
    ASSERT_TRUE(save("KW-C", "SPK-3", 1, {{1, "1"}}).ok());
    // Submitting KW-C makes its row show status 11 while the others are still 1.
    ASSERT_TRUE(submit("KW-C").ok());
    // Same period in another project: never listed.
    ASSERT_TRUE(
        batch("KW-O", QStringLiteral("2025-03-03"), QStringLiteral("2025-03-16"), 0, otherProject)
            .ok());

    // The week of 10 March lies inside KW-A only.
    EXPECT_EQ(reg("2025-03-10", "2025-03-16"), QStringList({"KW-A,SPK-1,1,1", "KW-A,SPK-2,1,1"}));
    // The last day of a period and the first day of the next both count, whole days.
    EXPECT_EQ(reg("2025-03-16 23:59", "2025-03-17 00:00"),
              QStringList({"KW-A,SPK-1,1,1", "KW-A,SPK-2,1,1", "KW-B,-,-,1"}));
    // A receipt without payments is one row; ordered by period begin.
    EXPECT_EQ(reg("2025-02-01", "2025-03-31"),
              QStringList({"KW-C,SPK-3,1,11", "KW-A,SPK-1,1,1", "KW-A,SPK-2,1,1", "KW-B,-,-,1"}));
    // April overlaps no receipt's period, so there are no rows at all.
    EXPECT_TRUE(reg("2025-04-01", "2025-04-30").isEmpty());
}

TEST_F(PaymentRegisterTest, RegisterRowsCarryTheReceiptsForemanAndAmounts) {
    // Four team rows: two active project managers with different starts, one with status 8 and the
    // latest start, and a director. The expected rows name the active manager with the later
    // start.
    teamMember("Manajer Lama", "Project Manager", "2024-01-01");
    teamMember("Manajer Baru", "Project Manager", "2025-01-01");
    teamMember("Manajer Keluar", "Project Manager", "2025-02-01", 8);
    teamMember("Direktur Proyek", "Project Director", "2024-01-01");
    // SPK-1 is 8 x 1000 = 8000, with retention 5, PPh 4 and PPn on.
    workOrder("SPK-1", {{"8", "1000"}}, "5", "4", true);
    // Payment 1 takes 2 of the 8 volume: 2000, retention -100, subtotal 1900, PPn 11% of 1900 =
    // 209, grand total 2109, PPh -76 (4% of 1900), total 2033.
    receipt("KW-A", {{"SPK-1", 1, {{1, "2"}}}});
    receipt("KW-E", {});
    // The query period 3 to 9 March lies inside both receipts' 3 to 16 March period. concat_ws
    // drops nulls, so the empty receipt KW-E gives a shorter row with no work-order or amount
    // columns.
    EXPECT_EQ(
        rows("SELECT concat_ws('|', ReceiptCode, ProjectFullName, ProjectManager, "
             "ProjectDirector, CompanyID = :f, MandorName, MandorPhone, StatusDesc, "
             "PaymentPeriodBegin::date, PaymentPeriodEnd::date, PaymentDate = current_date, "
             "trim_scale(SPKRetensionPercentage), trim_scale(SPKPPhPercentage), SPKPPn, "
             "trim_scale(SPKTotalAmount), trim_scale(PaymentAmount), "
             "trim_scale(PaymentRetensionAmount), trim_scale(PaymentSubTotalAmount), "
             "trim_scale(PaymentPPnAmount), trim_scale(PaymentGrandTotalAmount), "
             "trim_scale(PaymentPPhAmount), trim_scale(PaymentTotalAmount), BatchID IS NOT NULL, "
             "ProjectYear) FROM procProjectSPKMandorPaymentView3(:p, '2025-03-03', '2025-03-09')",
             {{"p", project}, {"f", firm}}),
        QStringList(
            {"KW-A|PP-1 - Proyek Bayar|Manajer Baru|Direktur Proyek|t|CV. MANDOR BAYAR|021-777|"
             "Entry|2025-03-03|2025-03-16|t|5|4|t|8000|2000|-100|1900|209|2109|-76|2033|t|2025",
             "KW-E|PP-1 - Proyek Bayar|Manajer Baru|Direktur Proyek|t|CV. MANDOR BAYAR|021-777|"
             "Entry|2025-03-03|2025-03-16|t|t|2025"}));
}

TEST_F(PaymentRegisterTest, ReceiptScreenListsItsPayments) {
    workOrder("SPK-1", {{"8", "1000"}});
    workOrder("SPK-2", {{"8", "1000"}});
    // Without PPn, each total is the amount less 5% retention, less 4% PPh of that: 2000 -> 1900
    // -> 1824 and 1000 -> 950 -> 912.
    receipt("KW-A", {{"SPK-2", 1, {{1, "1"}}}, {"SPK-1", 1, {{1, "2"}}}});
    receipt("KW-E", {});
    // Rows come out by work-order code, not by save order.
    EXPECT_EQ(
        rows("SELECT concat_ws('|', ReceiptCode, SPKCode, PaymentIndex, "
             "PaymentPeriodBegin::date, trim_scale(PaymentAmount), "
             "trim_scale(PaymentTotalAmount), StatusID) "
             "FROM procProjectSPKMandorPaymentEntry2View('KW-A')"),
        QStringList({"KW-A|SPK-1|1|2025-03-03|2000|1824|1", "KW-A|SPK-2|1|2025-03-03|1000|912|1"}));
    // Unlike the register, this view has no row for a receipt without payments, nor for an empty
    // code.
    EXPECT_TRUE(
        rows("SELECT SPKCode FROM procProjectSPKMandorPaymentEntry2View('KW-E')").isEmpty());
    EXPECT_TRUE(rows("SELECT SPKCode FROM procProjectSPKMandorPaymentEntry2View('')").isEmpty());
}

TEST_F(PaymentRegisterTest, WorkOrdersOpenForPaymentAndTheirLatestIndex) {
    // SPK-A totals 8 x 1000 + 2 x 500 = 9000, and SPK-B totals 8000.
    workOrder("SPK-A", {{"8", "1000"}, {"2", "500"}});
    workOrder("SPK-B", {{"8", "1000"}});
    workOrder("SPK-FULL", {{"8", "1000"}});
    // A zero-volume line leaves nothing to pay, and SPK-ZERO is missing from the open list below.
    workOrder("SPK-ZERO", {{"0", "1000"}});
    // The status 1 and status 5 orders, the other firm's and the other project's are all left out
    // below; only status 2 orders of the given project and firm appear.
    workOrder("SPK-ENTRY", {{"8", "1000"}}, "5", "4", false, 1);
    workOrder("SPK-DONE", {{"8", "1000"}}, "5", "4", false, 5);
    workOrder("SPK-FOREIGN", {{"8", "1000"}}, "5", "4", false, 2, otherFirm);
    workOrder("SPK-OTHER", {{"8", "1000"}}, "5", "4", false, 2, 0, otherProject);
    // Line 1 of SPK-A fully paid but line 2 not: still open. A fractional
    // last part makes the whole volume without any rounding of sums.
    receipt("KW-1", {{"SPK-A", 1, {{1, "7.6667"}}}, {"SPK-FULL", 1, {{1, "8"}}}});
    // Closing KW-1 pays SPK-FULL's whole volume, so it drops out of the list.
    close("KW-1");
    receipt("KW-2", {{"SPK-A", 2, {{1, "0.3333"}}}});
    EXPECT_EQ(rows("SELECT concat_ws('|', SPKCode, SPKDate::date, trim_scale(SPKTotalAmount)) "
                   "FROM procProjectSPKMandorPaymentSPKList(:p, :f)",
                   {{"p", project}, {"f", firm}}),
              QStringList({"SPK-A|2025-03-03|9000", "SPK-B|2025-03-03|8000"}));

    // PaymentIndexLatest is 2 even though payment 2 is still in entry, so unfinished payments
    // count toward the latest index.
    EXPECT_EQ(rows("SELECT concat_ws('|', SPKCode, ProjectID = :p, CompanyID = :f, "
                   "coalesce(PaymentIndexLatest::text, 'null'), StatusID) "
                   "FROM procProjectSPKMandorPaymentSPKInfo(:c)",
                   {{"p", project}, {"f", firm}, {"c", QStringLiteral("SPK-A")}}),
              QStringList({"SPK-A|t|t|2|2"}));
    // A work order that was never paid has a null latest index, while an unknown code gives no
    // row.
    EXPECT_EQ(rows("SELECT coalesce(PaymentIndexLatest::text, 'null') "
                   "FROM procProjectSPKMandorPaymentSPKInfo('SPK-B')"),
              QStringList({"null"}));
    EXPECT_TRUE(rows("SELECT SPKCode FROM procProjectSPKMandorPaymentSPKInfo('SPK-X')").isEmpty());
}

TEST_F(PaymentRegisterTest, LinesOfANewPaymentWaitForEveryEarlierPaymentToCloseOrCancel) {
    workOrder("SPK-1", {{"8", "1000"}, {"0", "500"}, {"3", "250"}});
    // Lines offered for payment index i of SPK-1, one '|'-joined text each.
    const auto lines = [&](int index) {
        return rows("SELECT concat_ws('|', SPKDIndex, MeasurementCode, trim_scale(SPKDQuantity), "
                    "trim_scale(PaymentPreviousQuantity), trim_scale(PaymentPreviousPercentage), "
                    "trim_scale(PaymentQuantity), trim_scale(PaymentPercentage)) "
                    "FROM procProjectSPKMandorPaymentDetailList('SPK-1', :i)",
                    {{"i", index}});
    };
    // Index 1 has nothing earlier, so every previous and current figure is 0.
    EXPECT_EQ(lines(1), QStringList({"1|M3|8|0|0|0|0", "2|M3|0|0|0|0|0", "3|M3|3|0|0|0|0"}));

    receipt("KW-1", {{"SPK-1", 1, {{1, "2"}, {3, "1"}}}});
    // Index 2 offers no lines while payment 1 is in entry, submitted or approved.
    EXPECT_TRUE(lines(2).isEmpty()) << "payment in entry";
    ASSERT_TRUE(submit("KW-1").ok());
    EXPECT_TRUE(lines(2).isEmpty()) << "payment submitted";
    ASSERT_TRUE(setStatus("KW-1", 2).ok());
    EXPECT_TRUE(lines(2).isEmpty()) << "payment approved";
    // Once payment 1 is closed it becomes the previous figures: 2 of 8 = 25% and 1 of 3 =
    // 33.33333333%.
    ASSERT_TRUE(setStatus("KW-1", 5).ok());
    EXPECT_EQ(lines(2),
              QStringList({"1|M3|8|2|25|0|0", "2|M3|0|0|0|0|0", "3|M3|3|1|33.33333333|0|0"}));

    receipt("KW-2", {{"SPK-1", 2, {{1, "4"}}}});
    // Payment 2 is cancelled straight from entry (1 -> 3), a transition the status test allows.
    ASSERT_TRUE(setStatus("KW-2", 3).ok());
    // The cancelled opname 2 counts for nothing in opname 3.
    EXPECT_EQ(lines(3),
              QStringList({"1|M3|8|2|25|0|0", "2|M3|0|0|0|0|0", "3|M3|3|1|33.33333333|0|0"}));
}

} // namespace
} // namespace paytest
