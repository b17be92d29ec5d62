/*
 * Tests the payment data module for foreman work orders and the decimal progress arithmetic behind
 * it. The ProgressMath tests pin rounding, percentage and quantity conversion, and the progress
 * check on plain values. The fixture tests drive TDMSPKPayment against a test database in a fixed
 * order: create a receipt, open a work order's detail lines, type quantities or percentages, build
 * a draft and save it, then read the seven stored amounts back. Later tests submit receipts and
 * change their status through the fixture, so they rely on the order create, save, submit, then
 * status change.
 */
#include "payments/TDMSPKPayment.h"
#include "app/SessionContext.h"
#include "app/TDMMain.h"
#include "payments/PaymentFixture.h"
#include "payments/ProgressMath.h"

#include <gtest/gtest.h>

using namespace payments;
using db::Decimal;

namespace {

// Parses a literal such as "2.5" into an exact Decimal, so expected values never pass through
// binary floating point.
Decimal d(const char* text) {
    return Decimal::fromString(QString::fromLatin1(text));
}

// ---------------------------------------------------------------- arithmetic

TEST(ProgressMathTest, AmountsRoundHalfToEvenFromTheExactProduct) {
    // Each case gives a quantity, a price and the expected whole amount. Ties go to the even
    // neighbour: 0.5 × 5 = 2.5 gives 2, 3.5 × 1 gives 4 and -2.5 gives -2. The product is rounded
    // once: 1.00000001 × 0.5 = 0.500000005 lies just above the half and gives 1, while cutting it
    // to eight decimals first would leave 0.5 and so 0.
    struct Case {
        const char* quantity;
        const char* price;
        const char* amount;
    } cases[] = {
        {"0.5", "5", "2"},         {"1.5", "1", "2"},        {"2.5", "1", "2"},
        {"3.5", "1", "4"},         {"2.5", "1000", "2500"},  {"0.5", "1000", "500"},
        {"3", "1000", "3000"},     {"0.3333", "3", "1"},     {"1.00000001", "0.5", "1"},
        {"10", "2500.5", "25005"}, {"0.1", "2500.5", "250"}, {"-2.5", "1", "-2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(progress::amountOf(d(c.quantity), d(c.price)), d(c.amount))
            << c.quantity << " x " << c.price;
}

TEST(ProgressMathTest, WeightsAndQuantitiesFollowEachOther) {
    // percentOf keeps eight decimals, as 1 of 3 shows. quantityOf turns a percentage back into a
    // quantity, so 100 % of 3 is exactly 3. roundHalfEven(x, n) keeps n decimals and moves ties
    // toward the even last digit: 0.125 falls to 0.12 and 0.135 rises to 0.14.
    EXPECT_EQ(progress::percentOf(d("6"), d("8")), d("75"));
    EXPECT_EQ(progress::percentOf(d("2"), d("8")), d("25"));
    EXPECT_EQ(progress::percentOf(d("1"), d("3")), d("33.33333333"));
    EXPECT_EQ(progress::percentOf(d("2"), d("0")), d("0")); // a zero-volume line shows 0 %
    EXPECT_EQ(progress::quantityOf(d("25"), d("10")), d("2.5"));
    EXPECT_EQ(progress::quantityOf(d("50"), d("8")), d("4"));
    EXPECT_EQ(progress::quantityOf(d("100"), d("3")), d("3"));
    EXPECT_EQ(progress::roundHalfEven(d("0.125"), 2), d("0.12"));
    EXPECT_EQ(progress::roundHalfEven(d("0.135"), 2), d("0.14"));
}

TEST(ProgressMathTest, CheckAcceptsExactlyTheVolumeAndRefusesMoreNegativeOrOnZeroVolume) {
    // The arguments are volume, quantity from earlier payments and quantity in this payment.
    // entered defaults to current. The one case that sets it apart shows that check also reads
    // entered: a volume of 0 with current 0 but entered 10 is refused.
    auto line = [](const char* volume, const char* previous, const char* current,
                   const char* entered = nullptr) {
        ProgressLine l;
        l.volume = d(volume);
        l.previous = d(previous);
        l.current = d(current);
        l.entered = entered ? d(entered) : l.current;
        return l;
    };
    // line is the zero-based index of the refused line, or -1 when check must return nothing. The
    // second case reaches its volume exactly, 1 + 2 of 3, and passes. The fourth is refused on its
    // second line, because any progress on a zero volume is too much. The all-zero line of the
    // sixth case passes.
    struct Case {
        QList<ProgressLine> lines;
        int line;
        QString message;
    } cases[] = {
        {{line("8", "2", "6")}, -1, {}},                         // exactly 100 %
        {{line("8", "2", "0"), line("3", "1", "2")}, -1, {}},    // 33.33 + 66.67
        {{line("8", "2", "6.5")}, 0, progress::exceedsVolume()}, // 106.25 %
        {{line("8", "0", "0"), line("0", "0", "0.01")}, 1, progress::exceedsVolume()},
        {{line("0", "0", "0", "10")}, 0, progress::exceedsVolume()}, // 10 % of nothing
        {{line("0", "0", "0")}, -1, {}},
        {{line("8", "0", "1"), line("8", "0", "-1")}, 1, progress::negative()},
    };
    for (const Case& c : cases) {
        // An empty optional means the lines are accepted; a refusal names the line and the reason.
        const std::optional<ProgressRefusal> r = progress::check(c.lines);
        if (c.line < 0) {
            EXPECT_FALSE(r);
        } else {
            ASSERT_TRUE(r);
            EXPECT_EQ(r->line, c.line);
            EXPECT_EQ(r->message, c.message);
        }
    }
}

// ---------------------------------------------------------------- data module

class TDMSPKPaymentTest : public ::testing::Test {
protected:
    // Every test starts from a reset session with a known user and workstation. dm reaches main's
    // connection through the pointer it was built with, so that connection is opened here.
    void SetUp() override {
        SessionContext.reset();
        SessionContext.UserName = QStringLiteral("Tester");
        SessionContext.WorkstationName = QStringLiteral("WS-1");
        main.ADOConn.open(db.saSettings());
    }
    void TearDown() override { SessionContext.reset(); }

    ReceiptDraft receipt(const QString& code, int companyID) const {
        return ReceiptDraft{code, fx.project, companyID, QDate(2026, 12, 7), QDate(2026, 12, 20)};
    }
    // The stored amounts (14)..(20) of a payment.
    QList<Decimal> amounts(const QString& receiptCode, const QString& spkCode) {
        // Re-reads the receipt's payments, so the checks see stored values and not what the detail
        // list computed. Returns the amounts in the field order listed. When the work order has no
        // payment on that receipt it returns an empty list, which makes the callers' size
        // assertions fail.
        dm.openReceiptPayments(receiptCode);
        const db::Dataset& ds = dm.adospProjectSPKPayment;
        for (int r = 0; r < ds.rowCount(); ++r)
            if (db::Dataset::toString(ds.value(r, u"SPKCode")) == spkCode) {
                QList<Decimal> v;
                for (const char16_t* f :
                     {u"PaymentAmount", u"PaymentRetensionAmount", u"PaymentSubTotalAmount",
                      u"PaymentPPnAmount", u"PaymentGrandTotalAmount", u"PaymentPPhAmount",
                      u"PaymentTotalAmount"})
                    v << db::Dataset::toDecimal(ds.value(r, f));
                return v;
            }
        return {};
    }

    // Declaration order matters: fx is built on db, and dm keeps a pointer into main, so each
    // member must follow what it uses.
    skmtest::TestDatabase db;
    skmtest::PaymentFixture fx{db};
    TDMMain main;
    TDMSPKPayment dm{&main.ADOConn};
};

TEST_F(TDMSPKPaymentTest, ASavedPaymentCarriesTheServersAmounts) {
    ASSERT_TRUE(dm.createReceipt(receipt(QStringLiteral("KW-1"), fx.foremanA)).ok());
    dm.openSPKMandorList(fx.project, fx.foremanA);
    EXPECT_EQ(dm.adodsSPKMandorList.rowCount(), 2); // SPK-A and SPK-B, not B's SPK-C
    EXPECT_EQ(dm.nextPaymentIndex(QStringLiteral("SPK-A")), 1);

    // The detail dataset recomputes dependent columns when a cell is set. 6 of the first line's
    // volume of 8 reads back as 75 %. 0.1 at a price of 2,500.5 is 250.05, kept as 250.
    db::Dataset& lines = dm.openDetailList(ProgressKind::ByVolume, QStringLiteral("SPK-A"), 1);
    ASSERT_EQ(lines.rowCount(), 3);
    lines.setValue(0, u"PaymentQuantity", QVariant::fromValue(d("6")));
    lines.setValue(1, u"PaymentQuantity", QVariant::fromValue(d("0.1")));
    EXPECT_EQ(lines.value(0, u"PaymentPercentage").value<Decimal>(), d("75"));
    EXPECT_EQ(lines.value(1, u"PaymentAmount").value<Decimal>(), d("250"));
    const PaymentDraft payment =
        dm.draft(ProgressKind::ByVolume, QStringLiteral("KW-1"), QStringLiteral("SPK-A"), 1);
    ASSERT_EQ(payment.lines.size(), 3); // lines without progress are sent too
    const db::Hasil answer = dm.save(payment);
    ASSERT_TRUE(answer.ok()) << answer.text().toStdString();

    // 6,000 + 250 (250.05 rounded); retention 5 %, PPh 4 %, no PPn; deductions negative.
    const QList<Decimal> a = amounts(QStringLiteral("KW-1"), QStringLiteral("SPK-A"));
    // Retention is 5 % of 6,250 = 312.5, a tie, so -312. The subtotal is 6,250 - 312 = 5,938. PPh
    // is 4 % of 5,938 = 237.52, so -238. The total is 5,938 + 0 - 238 = 5,700. Deductions are
    // stored negative, so the parts add straight.
    ASSERT_EQ(a.size(), 7);
    EXPECT_EQ(a[0], d("6250"));
    EXPECT_EQ(a[1], d("-312")); // 312.5 half to even
    EXPECT_EQ(a[2], d("5938"));
    EXPECT_EQ(a[3], d("0"));
    EXPECT_EQ(a[4], d("5938"));
    EXPECT_EQ(a[5], d("-238")); // 237.52
    EXPECT_EQ(a[6], d("5700"));
    EXPECT_EQ(a[2] + a[3] + a[5], a[6]); // the printed relations hold literally
}

TEST_F(TDMSPKPaymentTest, PercentageEntryBecomesQuantityAndPPnIsAdded) {
    ASSERT_TRUE(dm.createReceipt(receipt(QStringLiteral("KW-2"), fx.foremanA)).ok());
    // In percentage mode the percentage is typed and the dataset derives the quantity: 50 % of
    // this line's volume reads back as 2.
    db::Dataset& lines = dm.openDetailList(ProgressKind::ByPercentage, QStringLiteral("SPK-B"), 1);
    ASSERT_EQ(lines.rowCount(), 1);
    lines.setValue(0, u"PaymentPercentage", QVariant::fromValue(d("50")));
    EXPECT_EQ(lines.value(0, u"PaymentQuantity").value<Decimal>(), d("2"));
    ASSERT_TRUE(dm.save(dm.draft(ProgressKind::ByPercentage, QStringLiteral("KW-2"),
                                 QStringLiteral("SPK-B"), 1))
                    .ok());
    // 30,000 less 5 % retention (1,500) is 28,500. PPn is 11 % of that, 3,135, for a grand total
    // of 31,635. PPh at 4 % of the subtotal is 1,140, which leaves 30,495.
    const QList<Decimal> a = amounts(QStringLiteral("KW-2"), QStringLiteral("SPK-B"));
    ASSERT_EQ(a.size(), 7);
    EXPECT_EQ(a[0], d("30000"));
    EXPECT_EQ(a[2], d("28500"));
    EXPECT_EQ(a[3], d("3135")); // 11 % of 28,500
    EXPECT_EQ(a[4], d("31635"));
    EXPECT_EQ(a[6], d("30495"));
}

TEST_F(TDMSPKPaymentTest, ARefusedSaveLeavesNothing) {
    ASSERT_TRUE(dm.createReceipt(receipt(QStringLiteral("KW-3"), fx.foremanA)).ok());
    // Drafts are built by hand rather than from a detail list, and the expected value is the code
    // save returns. Payment lines are numbered from 1 here, unlike the zero-based index of a
    // ProgressRefusal.
    struct Case {
        const char* spk;
        QList<PaymentLine> lines;
        const char* code;
    } cases[] = {
        {"SPK-A", {{1, d("8")}, {2, d("10.00000001")}}, "46"}, // over the volume
        {"SPK-A", {{3, d("0.5")}}, "46"},                      // zero-volume line
        {"SPK-A", {{1, d("-1")}}, "45"},                       // negative
        {"SPK-A", {{1, d("0")}}, "48"},                        // no progress
        {"SPK-C", {{1, d("1")}}, "38"},                        // another foreman's order
    };
    // After every refusal the work order holds no payment and no line, and no transaction is left
    // open, so a refused save leaves no partial rows.
    for (const Case& c : cases) {
        const PaymentDraft p{QStringLiteral("KW-3"), QString::fromLatin1(c.spk), 1, c.lines};
        const db::Hasil answer = dm.save(p);
        EXPECT_EQ(answer.code(), QString::fromLatin1(c.code)) << answer.text().toStdString();
        EXPECT_EQ(fx.paymentCount(QString::fromLatin1(c.spk)), 0);
        EXPECT_EQ(fx.lineCount(QString::fromLatin1(c.spk)), 0);
        EXPECT_FALSE(main.ADOConn.inTransaction());
    }
    // The message of a refused overrun is the same text progress::check gives for one, so both
    // refusals read alike.
    const db::Hasil over =
        dm.save({QStringLiteral("KW-3"), QStringLiteral("SPK-A"), 1, {{1, d("8.5")}}});
    EXPECT_EQ(over.message(), progress::exceedsVolume());
}

TEST_F(TDMSPKPaymentTest, AnEmptyReceiptIsOneRegisterRowAndCanBeDeleted) {
    ASSERT_TRUE(dm.createReceipt(receipt(QStringLiteral("KW-EMPTY"), fx.foremanB)).ok());
    // The requested period covers the receipt's end date, so the empty receipt falls inside it.
    dm.openPaymentView(fx.project, QDate(2026, 12, 14), QDate(2026, 12, 20));
    ASSERT_EQ(dm.adospProjectSPKMandorPaymentView.rowCount(), 1);
    const db::Dataset& v = dm.adospProjectSPKMandorPaymentView;
    EXPECT_EQ(db::Dataset::toString(v.value(0, u"ReceiptCode")), QStringLiteral("KW-EMPTY"));
    EXPECT_TRUE(v.value(0, u"SPKCode").isNull());
    EXPECT_EQ(db::Dataset::toString(v.value(0, u"MandorName")),
              QStringLiteral("CV. BANGUN BERSAMA"));
    const std::optional<ReceiptContext> r = dm.readReceipt(QStringLiteral("KW-EMPTY"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->companyID, fx.foremanB);
    EXPECT_EQ(r->periodEnd, QDate(2026, 12, 20));
    // Submitting a receipt without payments is refused with code 50, and the receipt can still be
    // removed afterwards.
    EXPECT_EQ(dm.submit(QStringLiteral("KW-EMPTY")).code(), QStringLiteral("50"));
    EXPECT_TRUE(dm.remove(QStringLiteral("KW-EMPTY")).ok());
    EXPECT_FALSE(fx.receiptExists(QStringLiteral("KW-EMPTY")));
}

TEST_F(TDMSPKPaymentTest, ASecondOpnameStartsFromTheFirstOnceItIsClosed) {
    ASSERT_TRUE(dm.createReceipt(receipt(QStringLiteral("KW-4"), fx.foremanA)).ok());
    ASSERT_TRUE(dm.save({QStringLiteral("KW-4"), QStringLiteral("SPK-A"), 1, {{1, d("2")}}}).ok());
    // In progress: no lines for a new payment.
    EXPECT_EQ(dm.openDetailList(ProgressKind::ByVolume, QStringLiteral("SPK-A"), 2).rowCount(), 0);
    ASSERT_TRUE(dm.submit(QStringLiteral("KW-4")).ok());
    // setStatus returns a result text that starts with "00" on success. The receipt goes to status
    // 2 and then 5 before a next payment may build on it.
    ASSERT_TRUE(fx.setStatus(QStringLiteral("KW-4"), 2).startsWith(QStringLiteral("00")));
    ASSERT_TRUE(fx.setStatus(QStringLiteral("KW-4"), 5).startsWith(QStringLiteral("00")));

    // With payment 1 closed, the next index is 2. Its lines carry the earlier 2 units as previous,
    // 25 % of the volume of 8. Adding 6 reaches 100 % and an amount of 8,000, which check accepts.
    EXPECT_EQ(dm.nextPaymentIndex(QStringLiteral("SPK-A")), 2);
    db::Dataset& lines = dm.openDetailList(ProgressKind::ByVolume, QStringLiteral("SPK-A"), 2);
    ASSERT_EQ(lines.rowCount(), 3);
    EXPECT_EQ(lines.value(0, u"PaymentPreviousQuantity").value<Decimal>(), d("2"));
    EXPECT_EQ(lines.value(0, u"PaymentPreviousPercentage").value<Decimal>(), d("25"));
    lines.setValue(0, u"PaymentQuantity", QVariant::fromValue(d("6")));
    EXPECT_EQ(lines.value(0, u"PaymentTotalPercentage").value<Decimal>(), d("100"));
    EXPECT_EQ(lines.value(0, u"PaymentTotalAmount").value<Decimal>(), d("8000"));
    EXPECT_FALSE(progress::check(dm.progressLines(ProgressKind::ByVolume)));

    ASSERT_TRUE(dm.createReceipt(receipt(QStringLiteral("KW-5"), fx.foremanA)).ok());
    const db::Hasil answer = dm.save(
        dm.draft(ProgressKind::ByVolume, QStringLiteral("KW-5"), QStringLiteral("SPK-A"), 2));
    ASSERT_TRUE(answer.ok()) << answer.text().toStdString();
    EXPECT_EQ(fx.paymentCount(QStringLiteral("SPK-A")), 2);

    // A cancelled opname counts nowhere: cancelling KW-5 frees the work order again.
    ASSERT_TRUE(dm.submit(QStringLiteral("KW-5")).ok());
    // Status 3 cancels KW-5. Its 6 units stop counting, so payment 3 again starts from a previous
    // quantity of 2.
    ASSERT_TRUE(fx.setStatus(QStringLiteral("KW-5"), 3).startsWith(QStringLiteral("00")));
    db::Dataset& again = dm.openDetailList(ProgressKind::ByVolume, QStringLiteral("SPK-A"), 3);
    ASSERT_EQ(again.rowCount(), 3);
    EXPECT_EQ(again.value(0, u"PaymentPreviousQuantity").value<Decimal>(), d("2"));
}

TEST_F(TDMSPKPaymentTest, RemovingAPaymentNeedsItsReceiptInEntry) {
    ASSERT_TRUE(dm.createReceipt(receipt(QStringLiteral("KW-6"), fx.foremanA)).ok());
    ASSERT_TRUE(dm.save({QStringLiteral("KW-6"), QStringLiteral("SPK-B"), 1, {{1, d("1")}}}).ok());
    // Payment index 2 does not exist on KW-6 and is refused with 43. Once the receipt is
    // submitted, removing the real payment 1 is refused with 36 and the payment stays.
    EXPECT_EQ(dm.removePayment(QStringLiteral("KW-6"), QStringLiteral("SPK-B"), 2).code(),
              QStringLiteral("43"));
    ASSERT_TRUE(dm.submit(QStringLiteral("KW-6")).ok());
    EXPECT_EQ(dm.removePayment(QStringLiteral("KW-6"), QStringLiteral("SPK-B"), 1).code(),
              QStringLiteral("36"));
    EXPECT_EQ(fx.paymentCount(QStringLiteral("SPK-B")), 1);
}

TEST(PaymentTemplateTest, StatusPicksTheTemplate) {
    // Status 1 picks the draft template, and 5 or 11 the final one. Statuses 0, 2 and 3 give an
    // empty name.
    EXPECT_EQ(TDMSPKPayment::templateNameForStatus(1), TDMSPKPayment::draftTemplateName());
    EXPECT_EQ(TDMSPKPayment::templateNameForStatus(11), TDMSPKPayment::finalTemplateName());
    EXPECT_EQ(TDMSPKPayment::templateNameForStatus(5), TDMSPKPayment::finalTemplateName());
    for (int refused : {0, 2, 3})
        EXPECT_TRUE(TDMSPKPayment::templateNameForStatus(refused).isEmpty());
}

} // namespace
