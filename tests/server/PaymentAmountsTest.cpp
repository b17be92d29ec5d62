// The seven amounts the server computes for a payment: rounding, retention,
// PPn and PPh, signs, and earlier progress across opnames.

#include "PaymentTestFixture.h"

namespace paytest {
namespace {

class PaymentAmountsTest : public PaymentTest {};

struct AmountCase {
    const char* name;
    std::initializer_list<Line> lines;
    Progress progress;
    const char* retension;
    const char* pph;
    bool ppn;
    // (14)|(15)|(16)|(17)|(18)|(19)|(20), worked out by hand from the rule set.
    const char* expected;
};

// Each case is saved twice, once through the one-call JSON save and once through the per-call
// save, on separate work orders, so both paths must reach the same seven amounts. The expected
// values take retention and PPn from PaymentAmount and the subtotal, and PPh from the subtotal. In
// the retention case, 2.5 x 1000 = 2500 and 5 % retention is 125, so the subtotal is 2375; 4 % PPh
// of 2375 is 95, so the total is 2280. The PPn figures are 11 % of the subtotal, for example 28 x
// 0.11 = 3.08, which becomes 3.
TEST_F(PaymentAmountsTest, AmountsFollowTheRuleSetOnBothSavePaths) {
    // Each case builds one work order from lines of {volume, unit price} and pays it once with
    // progress as {line index, quantity}. For example, 3 x 333333.33 = 999999.99 rounds to
    // 1000000; 2.5 % retention is 25000, leaving a subtotal of 975000; PPn adds 107250; 1.75 % PPh
    // of 975000 is 17062.5, which goes to the even 17062. The full-volume case is 8 x 12500 plus
    // round(0.3 x 7777 = 2333.1) = 102333, and its retention 5116.65 goes to 5117.
    const AmountCase cases[] = {
        {"line value 2.5 rounds to even 2",
         {{"10", "5"}},
         {{1, "0.5"}},
         "0",
         "0",
         false,
         "2|0|2|0|2|0|2"},
        {"line value 1.5 rounds to even 2",
         {{"10", "1"}},
         {{1, "1.5"}},
         "0",
         "0",
         false,
         "2|0|2|0|2|0|2"},
        {"each line is rounded before the sum",
         {{"10", "1"}, {"10", "1"}},
         {{1, "0.5"}, {2, "0.5"}},
         "0",
         "0",
         false,
         "0|0|0|0|0|0|0"},
        {"retention and PPh without rounding",
         {{"10", "1000"}},
         {{1, "2.5"}},
         "5",
         "4",
         false,
         "2500|-125|2375|0|2375|-95|2280"},
        {"retention 0.5 -> 0, PPh 1.5 -> 2",
         {{"100", "1"}},
         {{1, "10"}},
         "5",
         "15",
         false,
         "10|0|10|0|10|-2|8"},
        {"retention 1.5 -> 2, PPn 3.08 -> 3, PPh 0.7 -> 1",
         {{"100", "1"}},
         {{1, "30"}},
         "5",
         "2.5",
         true,
         "30|-2|28|3|31|-1|30"},
        {"fractional percentages, PPh 17062.5 -> 17062",
         {{"3", "333333.33"}},
         {{1, "3"}},
         "2.5",
         "1.75",
         true,
         "1000000|-25000|975000|107250|1082250|-17062|1065188"},
        {"zero percentages, PPn 137.5 -> 138",
         {{"1", "1250"}},
         {{1, "1"}},
         "0",
         "0",
         true,
         "1250|0|1250|138|1388|0|1388"},
        {"PPn off", {{"1", "1250"}}, {{1, "1"}}, "0", "0", false, "1250|0|1250|0|1250|0|1250"},
        {"PPn 16.5 -> 16, PPh 4.5 -> 4",
         {{"200", "1"}},
         {{1, "150"}},
         "0",
         "3",
         true,
         "150|0|150|16|166|-4|162"},
        {"full volume of two lines, one fractional",
         {{"8", "12500"}, {"0.3", "7777"}},
         {{1, "8"}, {2, "0.3"}},
         "5",
         "4",
         false,
         "102333|-5117|97216|0|97216|-3889|93327"},
    };
    // One receipt takes every payment of the loop. Each case pays a fresh work order, so no case
    // sees another's progress.
    ASSERT_TRUE(batch("KW-1").ok());
    int n = 0;
    for (const AmountCase& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        // The J- and C- prefixes keep the two work orders of a case apart, and the counter keeps
        // them unique across cases.
        const QString viaJson = QStringLiteral("J-%1").arg(n);
        const QString viaCalls = QStringLiteral("C-%1").arg(n);
        workOrder(viaJson, c.lines, c.retension, c.pph, c.ppn);
        workOrder(viaCalls, c.lines, c.retension, c.pph, c.ppn);

        const db::Hasil a = save("KW-1", viaJson, 1, c.progress);
        ASSERT_TRUE(a.ok()) << a.text().toStdString();
        EXPECT_EQ(amounts(viaJson, 1), QString::fromLatin1(c.expected));

        const db::Hasil b = savePerCall("KW-1", viaCalls, 1, c.progress);
        ASSERT_TRUE(b.ok()) << b.text().toStdString();
        EXPECT_EQ(amounts(viaCalls, 1), QString::fromLatin1(c.expected));
    }

    // Deductions are negative, so each total is the plain sum of the lines above it.
    EXPECT_EQ(id("SELECT count(*) FROM mstProjectSPKPayment WHERE "
                 "PaymentSubTotalAmount <> PaymentAmount + PaymentRetensionAmount "
                 "OR PaymentGrandTotalAmount <> PaymentSubTotalAmount + PaymentPPnAmount "
                 "OR PaymentTotalAmount <> PaymentGrandTotalAmount + PaymentPPhAmount "
                 "OR PaymentRetensionAmount > 0 OR PaymentPPhAmount > 0 OR PaymentPPnAmount < 0 "
                 "OR PaymentAmount <> round(PaymentAmount)"),
              0);
    // Each case adds exactly two payments, so the relation check above has covered only and all
    // the rows this loop wrote.
    EXPECT_EQ(id("SELECT count(*) FROM mstProjectSPKPayment"), 2 * n);
}

TEST_F(PaymentAmountsTest, LinesStoreTheWeightOfTheQuantityAndUnsentLinesAsZero) {
    workOrder("SPK-1", {{"8", "1000"}, {"0", "1000"}, {"3", "1000"}});
    ASSERT_TRUE(batch("KW-1").ok());
    ASSERT_TRUE(entry2("KW-1", "SPK-1", 1).ok());
    // The weight sent is ignored: the server keeps the one of the quantity.
    ASSERT_TRUE(detail("KW-1", "SPK-1", 1, 1, QStringLiteral("6"), QStringLiteral("12")).ok());
    ASSERT_TRUE(detail("KW-1", "SPK-1", 1, 2, QStringLiteral("0"), QStringLiteral("50")).ok());
    ASSERT_TRUE(entry2Update("KW-1", "SPK-1", 1).ok());
    EXPECT_EQ(rows("SELECT SPKDIndex, trim_scale(PaymentQuantity)::text, "
                   "trim_scale(PaymentPercentage)::text FROM mstProjectSPKPaymentDetail "
                   "WHERE SPKCode = 'SPK-1' ORDER BY SPKDIndex"),
              QStringList({"1|6|75", "2|0|0", "3|0|0"}));
}

TEST_F(PaymentAmountsTest, PPnFollowsTheSettingAndAMissingRateRefuses) {
    workOrder("SPK-1", {{"10", "1000"}}, "0", "0", true);
    workOrder("SPK-2", {{"10", "1000"}}, "0", "0", true);
    workOrder("SPK-3", {{"10", "1000"}}, "0", "0", false);
    ASSERT_TRUE(batch("KW-1").ok());
    // At a rate of 12, 1000 pays 120 PPn. Retention and PPh are 0 for these work orders.
    db.exec("UPDATE admSetting SET SettingValue = '12' WHERE SettingKey = 'PPnPercentage'");
    ASSERT_TRUE(save("KW-1", "SPK-1", 1, {{1, "1"}}).ok());
    EXPECT_EQ(amounts("SPK-1", 1), "1000|0|1000|120|1120|0|1120");

    // With the setting row gone, a PPn work order is refused with 49 and nothing changes.
    db.exec("DELETE FROM admSetting WHERE SettingKey = 'PPnPercentage'");
    const QString before = snapshot();
    EXPECT_EQ(save("KW-1", "SPK-2", 1, {{1, "1"}}).code(), "49");
    EXPECT_EQ(snapshot(), before);
    // A work order without PPn does not need the rate.
    EXPECT_TRUE(save("KW-1", "SPK-3", 1, {{1, "1"}}).ok());
}

// Opname 1 pays 4 of 10 at 1000: 4000, less 5 % retention of 200, and 4 % PPh of 3800 is 152.
// These percentages are the ones the figures imply for work orders built without explicit ones.
TEST_F(PaymentAmountsTest, OpnamesCountEarlierProgressWithoutTheCancelledOne) {
    workOrder("SPK-O", {{"10", "1000"}});
    receipt("KW-1", {{"SPK-O", 1, {{1, "4"}}}});
    EXPECT_EQ(amounts("SPK-O", 1), "4000|-200|3800|0|3800|-152|3648");
    close("KW-1");

    // Opname 2 is submitted and then set to status 3, which the checks below treat as cancelled.
    receipt("KW-2", {{"SPK-O", 2, {{1, "3"}}}});
    ASSERT_TRUE(submit("KW-2").ok());
    ASSERT_TRUE(setStatus("KW-2", 3).ok());

    // Opname 3 sees 4 done before, not 7: a cancelled payment counts nowhere.
    EXPECT_EQ(rows("SELECT trim_scale(PaymentPreviousQuantity)::text, "
                   "trim_scale(PaymentPreviousPercentage)::text "
                   "FROM procProjectSPKMandorPaymentDetailList('SPK-O', 3)"),
              QStringList({"4|40"}));
    ASSERT_TRUE(batch("KW-3").ok());
    const QString before = snapshot();
    // 6.5 is more than the 10 - 4 = 6 left of the volume.
    const db::Hasil over = save("KW-3", "SPK-O", 3, {{1, "6.5"}});
    EXPECT_EQ(over.code(), "46");
    EXPECT_EQ(over.message(), "Progress melebihi volume SPK.");
    EXPECT_EQ(snapshot(), before);
    // Exactly the rest of the volume (100 %) is accepted.
    ASSERT_TRUE(save("KW-3", "SPK-O", 3, {{1, "6"}}).ok());
    EXPECT_EQ(amounts("SPK-O", 3), "6000|-300|5700|0|5700|-228|5472");

    // The print of KW-3 takes its previous figures from opname 1 only: amount 4000, retention -200
    // and paid total 3648. The cumulative amount is 4000 + 6000 = 10000, and the total cumulative
    // amount is 3648 + 5472 = 9120.
    EXPECT_EQ(rows("SELECT trim_scale(PaymentPreviousAmount)::text, "
                   "trim_scale(PaymentRetensionPreviousAmount)::text, "
                   "trim_scale(PaymentTotalPreviousAmount)::text, "
                   "trim_scale(PaymentPreviousQuantity)::text, trim_scale(PaymentQuantity)::text, "
                   "trim_scale(PaymentTotalQuantity)::text, "
                   "trim_scale(PaymentTotalPercentage)::text, "
                   "trim_scale(PaymentCumulativeAmount)::text, "
                   "trim_scale(PaymentTotalCumulativeAmount)::text "
                   "FROM procProjectSPKMandorPaymentPrint('KW-3')"),
              QStringList({"4000|-200|3648|4|6|10|100|10000|9120"}));

    // Fully paid: no longer offered, and a next opname is refused once this one is closed.
    EXPECT_TRUE(rows("SELECT SPKCode FROM procProjectSPKMandorPaymentSPKList(:p, :f)",
                     {{"p", project}, {"f", firm}})
                    .isEmpty());
    close("KW-3");
    ASSERT_TRUE(batch("KW-4").ok());
    // 42 is the code a zero-volume work order also gets, because nothing of the volume remains to
    // pay.
    EXPECT_EQ(entry2("KW-4", "SPK-O", 4).code(), "42");
}

TEST_F(PaymentAmountsTest, SubmitRecomputesAmountsOfAnUnfinishedSave) {
    workOrder("SPK-1", {{"10", "1000"}});
    ASSERT_TRUE(batch("KW-1").ok());
    // The client stopped after the lines: amounts are still zero.
    ASSERT_TRUE(entry2("KW-1", "SPK-1", 1).ok());
    ASSERT_TRUE(detail("KW-1", "SPK-1", 1, 1, QStringLiteral("2")).ok());
    EXPECT_EQ(amounts("SPK-1", 1), "0|0|0|0|0|0|0");
    // Submitting recomputes from the stored lines: 2 x 1000 = 2000, less 100 retention gives 1900,
    // and 4 % PPh of 1900 is 76.
    ASSERT_TRUE(submit("KW-1").ok());
    EXPECT_EQ(amounts("SPK-1", 1), "2000|-100|1900|0|1900|-76|1824");
}

// Each value is cast to numeric, so the cases are exact decimals. 1.005 at two places is a real
// tie and goes to the even 1.00, while 1.015 goes to 1.02. Negative ties also go to the even
// neighbour, and any value off the tie goes to the nearer side.
TEST(PaymentRoundingTest, HalfToEvenAtAnyScale) {
    skmtest::TestDatabase db;
    const struct {
        const char* value;
        int places;
        const char* expected;
    } cases[] = {{"0.5", 0, "0"},
                 {"1.5", 0, "2"},
                 {"2.5", 0, "2"},
                 {"3.5", 0, "4"},
                 {"-2.5", 0, "-2"},
                 {"-3.5", 0, "-4"},
                 {"2.4999999", 0, "2"},
                 {"2.5000001", 0, "3"},
                 {"1.005", 2, "1.00"},
                 {"1.015", 2, "1.02"},
                 {"1234567.5", 0, "1234568"},
                 {"0", 0, "0"}};
    for (const auto& c : cases) {
        QSqlQuery q = db.sa().exec(
            QStringLiteral("SELECT CAST(FunRoundHalfEven(CAST(:v AS numeric), :p) AS text)"),
            {{QStringLiteral("v"), QString::fromLatin1(c.value)}, {QStringLiteral("p"), c.places}});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QString::fromLatin1(c.expected)) << c.value;
    }
}

} // namespace
} // namespace paytest
