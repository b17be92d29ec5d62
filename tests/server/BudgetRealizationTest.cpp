// Budget against realization: realized, balance and committed figures per budget line,
// and the transaction lists behind them, read as the client (sa) reads them.

#include "WorkOrderTestFixture.h"

#include "db/Dataset.h"
#include "db/Decimal.h"

#include <QMap>

namespace {

using wotest::dec;

// The same amount, whatever trailing zeros either text carries.
db::Decimal num(const QString& text) {
    // Parses through db::Decimal so 17.5 and 17.500 compare equal; text that fails to parse
    // becomes -999999, which none of the expected figures uses.
    bool ok = false;
    const db::Decimal d = db::Decimal::fromString(text, &ok);
    return ok ? d : db::Decimal::fromInt(-999999);
}

// Work-order fixture extended with receipts, payments and petty-cash vouchers, all written
// directly through db, while every read goes through sa as the client reads.
class BudgetRealizationTest : public wotest::WorkOrderTest {
protected:
    void SetUp() override {
        // Sets each budget line's total to quantity times price so balances follow from those two
        // columns, then adds receipt KW-1 for firm, which payment() always uses.
        WorkOrderTest::SetUp();
        db.exec("UPDATE mstProjectRAP2 SET RAPTotalAmount = RAPQuantity * RAPPriceAmount");
        receipt("KW-1", firm);
    }

    // A payment receipt of the test project for one company, with a fixed period and payment date;
    // the payment date decides the month a paid work order shows in.
    void receipt(const QString& code, int company, int status = 1) {
        db.exec("INSERT INTO mstProjectSPKPaymentBatch (ReceiptCode, ProjectID, CompanyID, "
                "PaymentPeriodBegin, PaymentPeriodEnd, PaymentDate, StatusID) "
                "VALUES (:r, :p, :c, '2025-03-01', '2025-03-14', '2025-03-15', :s)",
                {{"r", code}, {"p", project}, {"c", company}, {"s", status}});
    }

    // A payment of work order `spk` in receipt KW-1: (line index, paid quantity) pairs.
    void payment(const QString& spk, int index, int status,
                 std::initializer_list<std::pair<int, const char*>> lines) {
        // The line index is the work order's SPKDIndex; quantities go in as text cast to numeric
        // so values like 1.5 are stored exactly.
        db.exec("INSERT INTO mstProjectSPKPayment (ReceiptCode, SPKCode, PaymentIndex, StatusID) "
                "VALUES ('KW-1', :s, :i, :st)",
                {{"s", spk}, {"i", index}, {"st", status}});
        for (const auto& [line, qty] : lines)
            db.exec("INSERT INTO mstProjectSPKPaymentDetail (ReceiptCode, SPKCode, PaymentIndex, "
                    "SPKDIndex, PaymentQuantity) VALUES ('KW-1', :s, :i, :l, CAST(:q AS numeric))",
                    {{"s", spk}, {"i", index}, {"l", line}, {"q", QString::fromLatin1(qty)}});
    }

    // A one-line petty-cash voucher charged to budget line rap2 of the test project; its amount is
    // quantity times price, e.g. 2.5 at 3,001 gives 7,502.5.
    void voucher(const QString& code, int status, int rap2, const char* qty, const char* price) {
        db.exec("INSERT INTO mstProjectPC (ReceiptCode, ReceiptDate, ReceiptPayee, ProjectID, "
                "StatusID) VALUES (:r, '2025-03-10', 'Toko Uji', :p, :s)",
                {{"r", code}, {"p", project}, {"s", status}});
        db.exec("INSERT INTO mstProjectPCDetail (ReceiptCode, PCDIndex, ProjectID, RAP2ID, "
                "MeasurementID, PCDDesc, PCDQuantity, PCDPriceAmount) VALUES (:r, 1, :p, :i, 3, "
                "'Beli', CAST(:q AS numeric), CAST(:pr AS numeric))",
                {{"r", code},
                 {"p", project},
                 {"i", rap2},
                 {"q", QString::fromLatin1(qty)},
                 {"pr", QString::fromLatin1(price)}});
    }

    // The realization rows of the test project as sa reads them, by budget line.
    QMap<int, QMap<QString, QString>> view(int projectID) {
        // Reads the realization view as sa and keys each row by RAP2ID, so a case looks its line
        // up directly.
        db::Dataset ds(&db.sa(), "SELECT * FROM procProjectRAPRealizationView(:p)");
        ds.setParam("p", projectID);
        ds.open();
        QMap<int, QMap<QString, QString>> rows;
        for (ds.first(); !ds.atEnd(); ds.next()) {
            QMap<QString, QString> row;
            // Every figure is kept as the text sa receives; num() later compares them as decimals.
            for (const char* f :
                 {"TransactionQuantity", "TransactionPriceAmount", "TransactionTotalAmount",
                  "BalanceQuantity", "BalanceTotalAmount", "BalancePercentage", "CommittedQuantity",
                  "CommittedTotalAmount", "RemainingQuantity", "RemainingTotalAmount",
                  "ElementTypeName", "RAPTotalAmount"})
                row[QString::fromLatin1(f)] = ds.asString(QString::fromLatin1(f));
            rows[ds.asInt(u"RAP2ID")] = row;
        }
        return rows;
    }

    // Opens the query as sa with the given parameters and returns only how many rows came back.
    int count(const QString& sql, const db::ParamList& params) {
        db::Dataset ds(&db.sa(), sql);
        for (const auto& [name, value] : params)
            ds.setParam(name, value);
        ds.open();
        return ds.rowCount();
    }
};

TEST_F(BudgetRealizationTest, RealizedBalanceAndCommittedPerLine) {
    // itemVolume: 100 x 50,000 = 5,000,000. SPK-A (approved) takes 60 at 1,000 and is
    // paid 10 (status 1) + 5 (approved) + 7 (cancelled, ignored); SPK-B (submitted) 20;
    // SPK-C (entry) and SPK-D (terminated) commit nothing.
    workOrder("SPK-A", {{itemVolume, "60"}}, 2);
    // Status 11 commits like status 2: the expected committed quantity 65 = 60 + 20 ordered - 15
    // already paid, at 1,000 each = 65,000.
    workOrder("SPK-B", {{itemVolume, "20"}}, 11);
    workOrder("SPK-C", {{itemVolume, "5"}}, 1);
    workOrder("SPK-D", {{itemVolume, "5"}}, 5);
    // Payments with status 1 and 2 count as realized and status 3 does not: 10 + 5 = 15 units at
    // 1,000.
    payment("SPK-A", 1, 1, {{1, "10"}});
    payment("SPK-A", 2, 2, {{1, "5"}});
    payment("SPK-A", 3, 3, {{1, "7"}});
    // Petty cash: 2.5 at 3,001 realized, a cancelled voucher ignored.
    voucher("PC-1", 0, itemVolume, "2.5", "3001");
    voucher("PC-2", 3, itemVolume, "9", "1000");
    // A line paid beyond its volume commits nothing further.
    workOrder("SPK-E", {{itemNoFlag, "2"}}, 2);
    payment("SPK-E", 1, 2, {{1, "3"}});

    const auto rows = view(project);
    // Five budget lines of the project come back; the four cases below check their figures.
    ASSERT_EQ(rows.size(), 5);

    // One expected row, each figure as text in the view's own scale.
    struct Case {
        int item;
        const char *qty, *price, *total, *balQty, *balTotal, *balPct, *comQty, *comTotal, *remQty,
            *remTotal, *type;
    };
    // realized = 15 x 1,000 + 2.5 x 3,001 = 22,502.5 -> 22,502.50; price = 22,502.5 / 17.5
    const Case cases[] = {
        {itemVolume, "17.500", "1285.86", "22502.50", "82.500", "4977497.50", "99.55", "65.000",
         "65000.00", "17.500", "4912497.50", "UPAH"},
        {itemNoFlag, "3.000", "1000.00", "3000.00", "7.000", "197000.00", "98.50", "0.000", "0.00",
         "7.000", "197000.00", "LAIN-LAIN"},
        {itemLumpSum, "0.000", "0.00", "0.00", "1.000", "1000000.00", "100.00", "0.000", "0.00",
         "1.000", "1000000.00", "UPAH"},
        {itemMaterial, "0.000", "0.00", "0.00", "10.000", "200000.00", "100.00", "0.000", "0.00",
         "10.000", "200000.00", "MATERIAL"},
    };
    // For itemVolume the balance is 100 - 17.5 = 82.5 units and 5,000,000 - 22,502.5 =
    // 4,977,497.5, or 99.55% of budget; remaining takes off the 65 committed units, leaving 17.5
    // and 4,912,497.5. Lines with nothing realized keep their whole budget at 100%.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const auto& r = rows.value(c.item);
        EXPECT_EQ(num(r["TransactionQuantity"]), num(QString::fromLatin1(c.qty)))
            << "TransactionQuantity";
        EXPECT_EQ(num(r["TransactionPriceAmount"]), num(QString::fromLatin1(c.price)))
            << "TransactionPriceAmount";
        EXPECT_EQ(num(r["TransactionTotalAmount"]), num(QString::fromLatin1(c.total)))
            << "TransactionTotalAmount";
        EXPECT_EQ(num(r["BalanceQuantity"]), num(QString::fromLatin1(c.balQty)))
            << "BalanceQuantity";
        EXPECT_EQ(num(r["BalanceTotalAmount"]), num(QString::fromLatin1(c.balTotal)))
            << "BalanceTotalAmount";
        EXPECT_EQ(num(r["BalancePercentage"]), num(QString::fromLatin1(c.balPct)))
            << "BalancePercentage";
        EXPECT_EQ(num(r["CommittedQuantity"]), num(QString::fromLatin1(c.comQty)))
            << "CommittedQuantity";
        EXPECT_EQ(num(r["CommittedTotalAmount"]), num(QString::fromLatin1(c.comTotal)))
            << "CommittedTotalAmount";
        EXPECT_EQ(num(r["RemainingQuantity"]), num(QString::fromLatin1(c.remQty)))
            << "RemainingQuantity";
        EXPECT_EQ(num(r["RemainingTotalAmount"]), num(QString::fromLatin1(c.remTotal)))
            << "RemainingTotalAmount";
        // The type name is compared as plain text, not through num().
        EXPECT_EQ(r["ElementTypeName"], QString::fromLatin1(c.type));
    }
}

TEST_F(BudgetRealizationTest, ZeroBudgetGivesZeroPercentageAndOverrunIsNegative) {
    // A zero budget must not be divided by: the line's percentage comes back 0 while its balance
    // goes negative by the 500 spent.
    db.exec("UPDATE mstProjectRAP2 SET RAPTotalAmount = 0 WHERE RAP2ID = :i",
            {{"i", itemPriceOnly}});
    voucher("PC-1", 2, itemPriceOnly, "1", "500");
    // A voucher with status 11 counts as realized too.
    voucher("PC-2", 11, itemMaterial, "20", "20000"); // 400,000 against a budget of 200,000
    const auto rows = view(project);
    EXPECT_EQ(num(rows[itemPriceOnly]["BalancePercentage"]), num("0.00")) << "BalancePercentage";
    EXPECT_EQ(num(rows[itemPriceOnly]["BalanceTotalAmount"]), num("-500.00"))
        << "BalanceTotalAmount";
    // Budget 200,000 for 10 units; 20 x 20,000 = 400,000 spent gives -200,000, which is -100% of
    // budget, and 10 - 20 = -10 units.
    EXPECT_EQ(num(rows[itemMaterial]["BalanceTotalAmount"]), num("-200000.00"))
        << "BalanceTotalAmount";
    EXPECT_EQ(num(rows[itemMaterial]["BalancePercentage"]), num("-100.00")) << "BalancePercentage";
    EXPECT_EQ(num(rows[itemMaterial]["BalanceQuantity"]), num("-10.000")) << "BalanceQuantity";
}

TEST_F(BudgetRealizationTest, OtherProjectsAndEmptyProjects) {
    // A new project without budget lines gives no rows at all.
    const int empty = addProject("TP-3", "Proyek Kosong");
    EXPECT_TRUE(view(empty).isEmpty());
    // The other project's line does not show in this project and is not realized by it.
    voucher("PC-1", 0, itemVolume, "1", "1000");
    const auto rows = view(otherProject);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(num(rows[itemOther]["TransactionQuantity"]), num("0.000")) << "TransactionQuantity";
}

TEST_F(BudgetRealizationTest, TransactionListsOfOneLineAndOfTheProject) {
    workOrder("SPK-A", {{itemVolume, "60"}, {itemNoFlag, "4"}}, 2);
    payment("SPK-A", 1, 2, {{1, "10"}, {2, "1"}});
    payment("SPK-A", 2, 3, {{1, "3"}});
    voucher("PC-1", 0, itemVolume, "2", "1500");
    voucher("PC-2", 3, itemVolume, "2", "1500");

    const QString list = "SELECT * FROM procProjectRAPRealizationList(:p, :c, :r)";
    // For itemVolume only payment 1 and voucher PC-1 count, because payment 2 and PC-2 have status
    // 3, giving 2 rows.
    EXPECT_EQ(count(list, {{"p", project}, {"c", coa}, {"r", itemVolume}}), 2);
    EXPECT_EQ(count(list, {{"p", project}, {"c", coa}, {"r", itemNoFlag}}), 1);
    // A coa that does not match, another project, or a null line id each give no rows.
    EXPECT_EQ(count(list, {{"p", project}, {"c", coa + 1000}, {"r", itemVolume}}), 0);
    EXPECT_EQ(count(list, {{"p", otherProject}, {"c", coa}, {"r", itemVolume}}), 0);
    // A typed null int stands for no budget line and matches nothing rather than every line.
    EXPECT_EQ(
        count(list, {{"p", project}, {"c", coa}, {"r", QVariant(QMetaType::fromType<int>())}}), 0);

    db::Dataset all(&db.sa(), "SELECT * FROM procProjectRAPRealizationDetailView(:p)");
    all.setParam("p", project);
    all.open();
    // Three realized transactions in the project: two payment lines of receipt KW-1 and voucher
    // PC-1.
    ASSERT_EQ(all.rowCount(), 3);
    QStringList seen;
    // Each row becomes one text with amounts at 3 and 2 decimals, so contains() finds it whatever
    // the row order.
    for (all.first(); !all.atEnd(); all.next())
        seen << QStringLiteral("%1 %2 %3 %4 %5 %6")
                    .arg(all.asString(u"TransactionType"), all.asString(u"TransactionCode"),
                         all.asString(u"ReceiptCode"), all.asString(u"ReceiptPayee"),
                         num(all.asString(u"TransactionQuantity")).toString(3),
                         num(all.asString(u"TransactionTotalAmount")).toString(2));
    // A work-order row carries receipt KW-1 and the company name as payee; 10 x 1,000 = 10,000.
    EXPECT_TRUE(seen.contains("SPK SPK-A KW-1 CV. MANDOR UJI 10.000 10000.00"))
        << seen.join('\n').toStdString();
    // A voucher row repeats its own code as the receipt code; 2 x 1,500 = 3,000.
    EXPECT_TRUE(seen.contains("PC PC-1 PC-1 Toko Uji 2.000 3000.00"))
        << seen.join('\n').toStdString();
    EXPECT_TRUE(seen.contains("SPK SPK-A KW-1 CV. MANDOR UJI 1.000 1000.00"))
        << seen.join('\n').toStdString();
}

TEST_F(BudgetRealizationTest, MonthlyRealizationPerLine) {
    voucher("PC-1", 0, itemVolume, "1", "1000"); // 2025-03-10
    voucher("PC-2", 2, itemVolume, "2", "1000");
    voucher("PC-3", 3, itemVolume, "5", "1000"); // cancelled
    // Moves PC-2 to late evening on the last day of the next month; it must be totalled in that
    // month, not the one after.
    db.exec("UPDATE mstProjectPC SET ReceiptDate = '2025-04-30 23:00' WHERE ReceiptCode = 'PC-2'");
    workOrder("SPK-A", {{itemNoFlag, "4"}}, 2);
    payment("SPK-A", 1, 2, {{1, "1.5"}}); // receipt KW-1 paid 2025-03-15

    db::Dataset ds(&db.sa(), "SELECT * FROM procProjectRAPRealizationMonthly(:p)");
    ds.setParam("p", project);
    ds.open();
    QStringList rows;
    // Each month is given by its first day; the expected list also fixes the order, with both
    // lines of the earlier month before the later month.
    for (ds.first(); !ds.atEnd(); ds.next())
        rows << QStringLiteral("%1 %2 %3")
                    .arg(ds.asInt(u"RAP2ID") == itemVolume ? "vol" : "noflag",
                         ds.fieldValue(u"MonthStart").toDateTime().toString("yyyy-MM-dd"),
                         num(ds.asString(u"TransactionTotalAmount")).toString(2));
    // Cancelled PC-3 is absent; 1 x 1,000, 1.5 x 1,000 and 2 x 1,000 give the three totals.
    EXPECT_EQ(rows, QStringList({"vol 2025-03-01 1000.00", "noflag 2025-03-01 1500.00",
                                 "vol 2025-04-01 2000.00"}))
        << rows.join('\n').toStdString();
}

TEST_F(BudgetRealizationTest, ProjectColumnsRepeatOnEveryRow) {
    // DISTINCT over the project columns gives one row only if every row of the view repeats the
    // same project values.
    db::Dataset ds(&db.sa(), "SELECT DISTINCT ProjectCode, ProjectName, City FROM "
                             "procProjectRAPRealizationView(:p)");
    ds.setParam("p", project);
    ds.open();
    ASSERT_EQ(ds.rowCount(), 1);
    EXPECT_EQ(ds.asString(u"ProjectCode"), "TP-1");
    EXPECT_EQ(ds.asString(u"City"), "Kota Uji");
}

} // namespace
