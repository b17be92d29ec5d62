// The statement and receipt page of a receipt: earlier, current and cumulative
// figures per line and per work order, and the reprint of an older opname.

#include "PaymentTestFixture.h"

namespace paytest {
namespace {

// Adds two readers of procProjectSPKMandorPaymentPrint for a receipt: one row per work-order line,
// and one per work order.
class PaymentStatementTest : public PaymentTest {
protected:
    // Per line: work order, index, line, earlier / current / cumulative volume,
    // weight and value.
    QStringList lineFigures(const char* receipt) {
        return rows("SELECT concat_ws('|', SPKCode, PaymentIndex, SPKDIndex, "
                    "trim_scale(PaymentPreviousQuantity), trim_scale(PaymentQuantity), "
                    "trim_scale(PaymentTotalQuantity), trim_scale(PaymentPreviousPercentage), "
                    "trim_scale(PaymentPercentage), trim_scale(PaymentTotalPercentage), "
                    "trim_scale(PaymentPreviousLineAmount), trim_scale(PaymentLineAmount), "
                    "trim_scale(PaymentTotalLineAmount)) "
                    "FROM procProjectSPKMandorPaymentPrint(:r)",
                    {{"r", QString::fromLatin1(receipt)}});
    }
    // Per work order (first line): the footer (14) to (20), earlier | current | cumulative.
    QStringList footer(const char* receipt) {
        // Print repeats the work-order amounts on each of its line rows, so DISTINCT folds them to
        // one text per work order. ORDER BY f keeps the result order fixed.
        return rows(
            "SELECT DISTINCT concat_ws('|', SPKCode, "
            "trim_scale(PaymentPreviousAmount), trim_scale(PaymentAmount), "
            "trim_scale(PaymentCumulativeAmount), "
            "trim_scale(PaymentRetensionPreviousAmount), trim_scale(PaymentRetensionAmount), "
            "trim_scale(PaymentRetensionCumulativeAmount), "
            "trim_scale(PaymentSubTotalPreviousAmount), trim_scale(PaymentSubTotalAmount), "
            "trim_scale(PaymentSubTotalCumulativeAmount), "
            "trim_scale(PaymentPPnPreviousAmount), trim_scale(PaymentPPnAmount), "
            "trim_scale(PaymentPPnCumulativeAmount), "
            "trim_scale(PaymentGrandTotalPreviousAmount), trim_scale(PaymentGrandTotalAmount), "
            "trim_scale(PaymentGrandTotalCumulativeAmount), "
            "trim_scale(PaymentPPhPreviousAmount), trim_scale(PaymentPPhAmount), "
            "trim_scale(PaymentPPhCumulativeAmount), "
            "trim_scale(PaymentTotalPreviousAmount), trim_scale(PaymentTotalAmount), "
            "trim_scale(PaymentTotalCumulativeAmount)) AS f "
            "FROM procProjectSPKMandorPaymentPrint(:r) ORDER BY f",
            {{"r", QString::fromLatin1(receipt)}});
    }
};

TEST_F(PaymentStatementTest, AReprintOfOpnameOneAfterOpnameTwoCountsOnlyOpnameOne) {
    // SPK-R is 10 x 1000 + 4 x 2500 = 20000, with PPn on.
    workOrder("SPK-R", {{"10", "1000"}, {"4", "2500"}}, "5", "4", true);
    receipt("KW-1", {{"SPK-R", 1, {{1, "4"}, {2, "1"}}}});
    // Opname 1 is closed, while opname 2, saved after it, is only submitted.
    close("KW-1");
    receipt("KW-2", {{"SPK-R", 2, {{1, "3"}, {2, "2"}}}});
    ASSERT_TRUE(submit("KW-2").ok());
    // Opname 1: 6500 | -325 | 6175 | PPn 679.25 -> 679 | 6854 | PPh 247 | 6607.
    EXPECT_EQ(amounts("SPK-R", 1), "6500|-325|6175|679|6854|-247|6607");
    // Opname 2: 8000 | -400 | 7600 | 836 | 8436 | -304 | 8132.
    EXPECT_EQ(amounts("SPK-R", 2), "8000|-400|7600|836|8436|-304|8132");

    // Reprinting KW-1 after opname 2 exists still shows no earlier volume: 4 of 10 = 40% and 1 of
    // 4 = 25%, worth 4000 and 2500.
    EXPECT_EQ(lineFigures("KW-1"), QStringList({"SPK-R|1|1|0|4|4|0|40|40|0|4000|4000",
                                                "SPK-R|1|2|0|1|1|0|25|25|0|2500|2500"}));
    EXPECT_EQ(footer("KW-1"),
              QStringList({"SPK-R|0|6500|6500|0|-325|-325|0|6175|6175|0|679|679|0|6854|6854|"
                           "0|-247|-247|0|6607|6607"}));

    EXPECT_EQ(lineFigures("KW-2"), QStringList({"SPK-R|2|1|4|3|7|40|30|70|4000|3000|7000",
                                                "SPK-R|2|2|1|2|3|25|50|75|2500|5000|7500"}));
    // Every cumulative footer figure is opname 1 plus opname 2, for example 6500 + 8000 = 14500
    // and 6607 + 8132 = 14739.
    EXPECT_EQ(footer("KW-2"),
              QStringList({"SPK-R|6500|8000|14500|-325|-400|-725|6175|7600|13775|679|836|1515|"
                           "6854|8436|15290|-247|-304|-551|6607|8132|14739"}));
}

TEST_F(PaymentStatementTest, StatementRowsCarryReceiptForemanAndAccountColumns) {
    workOrder("SPK-1", {{"3", "333.33"}, {"1", "100"}});
    workOrder("SPK-2", {{"2", "1000"}});
    receipt("KW-1", {{"SPK-2", 1, {{1, "1"}}}, {"SPK-1", 1, {{1, "1.5"}}}});
    EXPECT_EQ(
        rows("SELECT concat_ws('|', ReceiptCode, SPKCode, SPKDIndex, CompanyName, "
             "CompanyNPWP, CompanyBankName, CompanyBankAccountNo, CompanyBankAccountName, "
             "ProjectCode, City, StatusID, StatusDesc, CoaCode, CategorySub, "
             "MeasurementCode, SPKDWorkDesc, trim_scale(SPKDTotalAmount), "
             "PaymentPeriodBegin::date) FROM procProjectSPKMandorPaymentPrint('KW-1')"),
        QStringList({"KW-1|SPK-1|1|CV. MANDOR BAYAR|01.111|BRI|123|Pak Mandor|PP-1|Kota "
                     "Bayar|1|Entry|P9.1.01|P9.1 - Sub Bayar|M3|Pekerjaan 1|999.99|2025-03-03",
                     "KW-1|SPK-1|2|CV. MANDOR BAYAR|01.111|BRI|123|Pak Mandor|PP-1|Kota "
                     "Bayar|1|Entry|P9.1.01|P9.1 - Sub Bayar|M3|Pekerjaan 2|100|2025-03-03",
                     "KW-1|SPK-2|1|CV. MANDOR BAYAR|01.111|BRI|123|Pak Mandor|PP-1|Kota "
                     "Bayar|1|Entry|P9.1.01|P9.1 - Sub Bayar|M3|Pekerjaan 1|2000|2025-03-03"}));
    // 1.5 x 333.33 = 499.995 -> 500; the line values add up to (14).
    EXPECT_EQ(rows("SELECT DISTINCT concat_ws('|', SPKCode, trim_scale(PaymentAmount), "
                   "PaymentAmountSays) FROM procProjectSPKMandorPaymentPrint('KW-1') ORDER BY 1"),
              QStringList({"SPK-1|500|empat ratus tujuh puluh lima",
                           "SPK-2|1000|sembilan ratus lima puluh"}));
    // Counts the work orders whose line values do not add up to their payment amount. After
    // 499.995 is rounded to 500, there must be none.
    EXPECT_EQ(
        id("SELECT count(*) FROM (SELECT SPKCode FROM procProjectSPKMandorPaymentPrint('KW-1') "
           "GROUP BY SPKCode, PaymentAmount HAVING sum(PaymentLineAmount) <> PaymentAmount) t"),
        0);
}

TEST_F(PaymentStatementTest, ReceiptPageSumsTheGrandTotalsInWords) {
    // SPK-1 has retention 5, PPh 4 and PPn; SPK-2 has retention 0, PPh 2 and no PPn.
    workOrder("SPK-1", {{"10", "1000"}}, "5", "4", true);
    workOrder("SPK-2", {{"10", "1000"}}, "0", "2");
    // The receipt grand total on every row sums the grand totals before PPh, 2109 + 3000 = 5109.
    // The totals after PPh are 2033 and 2940 (3000 less 2%).
    receipt("KW-1", {{"SPK-2", 1, {{1, "3"}}}, {"SPK-1", 1, {{1, "2"}}}});
    // SPK-1: 2000 | -100 | 1900 | 209 | 2109; SPK-2: 3000 | 0 | 3000 | 0 | 3000.
    EXPECT_EQ(rows("SELECT concat_ws('|', ReceiptCode, SPKCode, PaymentIndex, CompanyName, "
                   "ProjectName, trim_scale(SPKTotalAmount), trim_scale(PaymentGrandTotalAmount), "
                   "trim_scale(PaymentTotalAmount), trim_scale(ReceiptGrandTotalAmount), "
                   "ReceiptGrandTotalAmountSays, StatusID) "
                   "FROM procProjectSPKMandorPaymentPrint2('KW-1')"),
              QStringList({"KW-1|SPK-1|1|CV. MANDOR BAYAR|Proyek Bayar|10000|2109|2033|5109|lima "
                           "ribu seratus sembilan|1",
                           "KW-1|SPK-2|1|CV. MANDOR BAYAR|Proyek Bayar|10000|3000|2940|5109|lima "
                           "ribu seratus sembilan|1"}));
}

TEST_F(PaymentStatementTest, AReceiptWithoutPaymentsPrintsNoReceiptPage) {
    // An empty receipt still prints one statement row, with its firm and a null work order, but no
    // receipt page row. An unknown receipt gives no statement row.
    receipt("KW-E", {});
    EXPECT_EQ(rows("SELECT concat_ws('|', ReceiptCode, coalesce(SPKCode, '-'), CompanyName, "
                   "StatusID) FROM procProjectSPKMandorPaymentPrint('KW-E')"),
              QStringList({"KW-E|-|CV. MANDOR BAYAR|1"}));
    EXPECT_TRUE(
        rows("SELECT ReceiptCode FROM procProjectSPKMandorPaymentPrint2('KW-E')").isEmpty());
    EXPECT_TRUE(rows("SELECT ReceiptCode FROM procProjectSPKMandorPaymentPrint('KW-X')").isEmpty());
}

} // namespace
} // namespace paytest
