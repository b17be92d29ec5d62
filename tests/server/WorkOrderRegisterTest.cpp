// procProjectSPKMandorViewR2: the rows of the work-order register.

#include "WorkOrderTestFixture.h"
#include "db/Dataset.h"
#include "support/DatasetRows.h"
#include "workorders/SpkQueries.h"

#include <algorithm>

namespace wotest {
namespace {

// Tests the work-order register for one project and one date period, opened through openRegister.
// The tests cover its column list, which work orders fall inside the period, one row per
// work-order line, and realized figures taken from payments. They also check the per-line
// paid-volume summary table across payment changes, and that the screen's unsorted query gives the
// same rows and fields. Each test builds its own data with the WorkOrderTest fixture helpers and
// then fills a Dataset. dated() creates a work order at a chosen moment with one line, and codes()
// reads the SPKCode column in row order.
class WorkOrderRegisterTest : public WorkOrderTest {
protected:
    // Creates the work order with the given timestamp and gives it one line (quantity 1, price 10
    // on itemVolume). The tests can then tell which timestamps fall inside the period.
    void dated(const QString& code, const QDateTime& when) {
        ASSERT_TRUE(insert(code, when).ok());
        ASSERT_TRUE(line(code, itemVolume, dec("1"), dec("10")).ok());
    }
    // Keeps the dataset's row order and returns an empty list for an empty dataset, so callers
    // either sort the result or rely on the register's order.
    QStringList codes(const db::Dataset& ds) {
        QStringList out;
        for (int r = 0; r < ds.rowCount(); ++r)
            out << ds.value(r, u"SPKCode").toString();
        return out;
    }
};

// No work order exists here, so only the shape of the result is checked: each column name at its
// position, ignoring case.
TEST_F(WorkOrderRegisterTest, ColumnsAreTheOnesTheRegisterReads) {
    db::Dataset ds;
    openRegister(ds, project, QDate(2025, 3, 3), QDate(2025, 3, 9));
    const QStringList expected = {"SPKCode",
                                  "SPKDate",
                                  "ProjectID",
                                  "ProjectCode",
                                  "ProjectName",
                                  "ProjectYear",
                                  "City",
                                  "Province",
                                  "ProjectManager",
                                  "ProjectCompanyName",
                                  "CompanyID",
                                  "MandorName",
                                  "MandorTelp",
                                  "SPKRetensionPercentage",
                                  "SPKPPhPercentage",
                                  "SPKTotalAmount",
                                  "SPKDesc3",
                                  "StatusID",
                                  "StatusDesc",
                                  "SPKDIndex",
                                  "RAP2ID",
                                  "CoaID",
                                  "Category",
                                  "CategorySub",
                                  "CoaFullName",
                                  "CoaCode",
                                  "CoaName",
                                  "RAPIndex",
                                  "RAPDesc",
                                  "RAPLocation",
                                  "RAP2Index",
                                  "RAP2Desc",
                                  "SPKDWorkDesc",
                                  "MeasurementID",
                                  "MeasurementCode",
                                  "SPKDQuantity",
                                  "SPKDPriceAmount",
                                  "SPKDTotalAmount",
                                  "SPKDDesc",
                                  "RealisasiQuantity",
                                  "RealisasiTotalAmount",
                                  "RealisasiPercentage",
                                  "SPKPPn"};
    // The count is asserted first so that the loop below cannot index past the expected list.
    ASSERT_EQ(ds.fieldCount(), expected.size());
    for (int i = 0; i < ds.fieldCount(); ++i)
        EXPECT_EQ(ds.field(i).name.toLower(), expected[i].toLower()) << i;
    EXPECT_EQ(ds.rowCount(), 0);
}

// Five work orders bracket the period 3 to 9 March at one-second and midnight edges, and a sixth
// inside the period belongs to another project.
TEST_F(WorkOrderRegisterTest, PeriodIncludesBothDaysWholeAndOnlyThisProject) {
    // One second before the first day, so it must be left out.
    dated("SPK-BEFORE", QDateTime(QDate(2025, 3, 2), QTime(23, 59, 59)));
    // Midnight of the first day is inside the period.
    dated("SPK-FIRST", QDateTime(QDate(2025, 3, 3), QTime(0, 0)));
    dated("SPK-MID", QDateTime(QDate(2025, 3, 5), QTime(12, 0)));
    // The last second of the end date is still inside, so the end date counts as a whole day.
    dated("SPK-LAST", QDateTime(QDate(2025, 3, 9), QTime(23, 59, 59)));
    // Midnight of the day after the end date is outside.
    dated("SPK-AFTER", QDateTime(QDate(2025, 3, 10), QTime(0, 0)));
    // Dated inside the period but for otherProject. It must appear only when that project is asked
    // for.
    ASSERT_TRUE(entry("INSERT", "SPK-OTHER", "SPK-OTHER", QDateTime(QDate(2025, 3, 5), QTime(8, 0)),
                      otherProject, firm)
                    .ok());

    db::Dataset ds;
    openRegister(ds, project, QDate(2025, 3, 3), QDate(2025, 3, 9));
    QStringList got = codes(ds);
    // Sorted because this test checks membership, not the register's order.
    got.sort();
    EXPECT_EQ(got, QStringList({"SPK-FIRST", "SPK-LAST", "SPK-MID"}));

    // Reopening the same dataset with the other project replaces its rows.
    openRegister(ds, otherProject, QDate(2025, 3, 3), QDate(2025, 3, 9));
    EXPECT_EQ(codes(ds), QStringList({"SPK-OTHER"}));
}

TEST_F(WorkOrderRegisterTest, OneRowPerLineWithTheHeaderRepeated) {
    // Team, owner and a second, inactive project manager.
    const int owner =
        id("INSERT INTO mstCompany (CompanyName) VALUES ('PT. PEMILIK') RETURNING CompanyID");
    db.exec("UPDATE mstProject SET ProjectClientCompanyID = :o WHERE ProjectID = :p",
            {{"o", owner}, {"p", project}});
    // Three team members. Only Ani PM has job title 3 with status 7, and the checks below expect
    // her as ProjectManager, so Bona Lama (status 8) and Citra PD (title 2) must not be picked.
    for (const auto& [name, title, st] : {std::tuple{"Ani PM", 3, 7}, std::tuple{"Bona Lama", 3, 8},
                                          std::tuple{"Citra PD", 2, 7}}) {
        const int contact = id(
            "INSERT INTO mstContact (ContactName) VALUES (:n) RETURNING ContactID", {{"n", name}});
        const int employee =
            id("INSERT INTO mstEmployee (CompanyID, ContactID, JobTitleID) VALUES (1, :c, :j) "
               "RETURNING EmployeeID",
               {{"c", contact}, {"j", title}});
        db.exec("INSERT INTO mstProjectTeam (ProjectID, EmployeeID, JobTitleID, StatusID) VALUES "
                "(:p, :e, :j, :s)",
                {{"p", project}, {"e", employee}, {"j", title}, {"s", st}});
    }
    // Two lines whose totals below are 2500 and 4000, so each is priced 1000: 2.5 × 1000 and 4 ×
    // 1000.
    workOrder("SPK-1", {{itemVolume, "2.5"}, {itemNoFlag, "4"}});
    ASSERT_TRUE(insert("SPK-0").ok()); // no lines

    db::Dataset ds;
    openRegister(ds, project, QDate(2025, 3, 3), QDate(2025, 3, 9));
    // Three rows: one for the work order without lines, plus one per line of SPK-1.
    ASSERT_EQ(ds.rowCount(), 3);
    // Compared unsorted, so the register must order by code and then by line.
    ASSERT_EQ(codes(ds), QStringList({"SPK-0", "SPK-1", "SPK-1"}));

    // Header columns repeat on every row, including the row of the work order without lines.
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(ds.value(r, u"ProjectCode").toString(), "TP-1");
        EXPECT_EQ(ds.value(r, u"ProjectYear").toInt(), 2025);
        EXPECT_EQ(ds.value(r, u"City").toString(), "Kota Uji");
        EXPECT_EQ(ds.value(r, u"ProjectManager").toString(), "Ani PM");
        EXPECT_EQ(ds.value(r, u"ProjectCompanyName").toString(), "PT. PEMILIK");
        EXPECT_EQ(ds.value(r, u"MandorName").toString(), "CV. MANDOR UJI");
        EXPECT_EQ(ds.value(r, u"MandorTelp").toString(), "021-555");
        EXPECT_EQ(ds.value(r, u"StatusID").toInt(), 1);
        EXPECT_EQ(ds.value(r, u"StatusDesc").toString(), "Entry");
        EXPECT_EQ(db::Dataset::toDecimal(ds.value(r, u"SPKRetensionPercentage")).toString(2),
                  "5.00");
        // The realization columns are filled even when there are no payments, and the realized
        // quantity is 0, not null.
        EXPECT_FALSE(ds.value(r, u"SPKPPn").isNull());
        EXPECT_FALSE(ds.value(r, u"RealisasiQuantity").isNull());
        EXPECT_FALSE(ds.value(r, u"RealisasiTotalAmount").isNull());
        EXPECT_FALSE(ds.value(r, u"RealisasiPercentage").isNull());
        EXPECT_EQ(db::Dataset::toDecimal(ds.value(r, u"RealisasiQuantity")).toString(2), "0.00");
    }
    // The work order without lines: one row, empty line columns.
    for (const char16_t* f :
         {u"SPKDIndex", u"RAP2ID", u"CoaID", u"SPKDQuantity", u"SPKDWorkDesc", u"Category"})
        EXPECT_TRUE(ds.value(0, f).isNull()) << QString::fromUtf16(f).toStdString();

    // Line rows come in line-index order, 1 then 2.
    EXPECT_EQ(ds.value(1, u"SPKDIndex").toInt(), 1);
    EXPECT_EQ(ds.value(2, u"SPKDIndex").toInt(), 2);
    EXPECT_EQ(ds.value(1, u"RAP2ID").toInt(), itemVolume);
    EXPECT_EQ(ds.value(1, u"Category").toString(), "PEKERJAAN UJI");
    EXPECT_EQ(ds.value(1, u"CategorySub").toString(), "Sub Uji");
    EXPECT_EQ(ds.value(1, u"CoaFullName").toString(), "T9.1.01 - Akun Uji");
    EXPECT_EQ(ds.value(1, u"CoaCode").toString(), "T9.1.01");
    EXPECT_EQ(ds.value(1, u"RAPDesc").toString(), "Grup Uji");
    EXPECT_EQ(ds.value(1, u"RAPLocation").toString(), "Lantai 1");
    EXPECT_EQ(ds.value(1, u"RAP2Desc").toString(), "Item 1");
    EXPECT_EQ(ds.value(1, u"MeasurementCode").toString(), "M3");
    EXPECT_EQ(db::Dataset::toDecimal(ds.value(1, u"SPKDTotalAmount")).toString(2), "2500.00");
    EXPECT_EQ(db::Dataset::toDecimal(ds.value(2, u"SPKDTotalAmount")).toString(2), "4000.00");
    // The header total is the sum of its lines, 2500 + 4000 = 6500, repeated on each line row.
    EXPECT_EQ(db::Dataset::toDecimal(ds.value(1, u"SPKTotalAmount")).toString(2), "6500.00");
}

TEST_F(WorkOrderRegisterTest, RealizedFiguresComeFromPaymentsNotCancelled) {
    workOrder("SPK-1", {{itemVolume, "8"}, {itemNoFlag, "0"}}, 2);
    db.exec("INSERT INTO mstProjectSPKPaymentBatch (ReceiptCode, ProjectID, CompanyID) VALUES "
            "('KW-1', :p, :f)",
            {{"p", project}, {"f", firm}});
    for (const auto& [index, st, qty] :
         {std::tuple{1, 2, "1.5"}, std::tuple{2, 1, "0.5"}, std::tuple{3, 3, "4"}}) {
        db.exec("INSERT INTO mstProjectSPKPayment (ReceiptCode, SPKCode, PaymentIndex, StatusID) "
                "VALUES ('KW-1', 'SPK-1', :i, :s)",
                {{"i", index}, {"s", st}});
        db.exec("INSERT INTO mstProjectSPKPaymentDetail (ReceiptCode, SPKCode, PaymentIndex, "
                "SPKDIndex, "
                "PaymentQuantity) VALUES ('KW-1', 'SPK-1', :i, 1, CAST(:q AS numeric))",
                {{"i", index}, {"q", QString::fromLatin1(qty)}});
    }
    db.exec(
        "INSERT INTO mstProjectSPKPaymentDetail (ReceiptCode, SPKCode, PaymentIndex, SPKDIndex, "
        "PaymentQuantity) VALUES ('KW-1', 'SPK-1', 1, 2, 3)");

    db::Dataset ds;
    openRegister(ds, project, QDate(2025, 3, 3), QDate(2025, 3, 9));
    ASSERT_EQ(ds.rowCount(), 2);
    // Line 1: 8 at 1000; paid 1.5 + 0.5 (the cancelled 4 does not count).
    EXPECT_EQ(db::Dataset::toDecimal(ds.value(0, u"RealisasiQuantity")).toString(3), "2.000");
    // Paid 2 at the line price of 1000 gives 2000.
    EXPECT_EQ(db::Dataset::toDecimal(ds.value(0, u"RealisasiTotalAmount")).toString(2), "2000.00");
    // 2 paid of a volume of 8 is 25 percent.
    EXPECT_EQ(db::Dataset::toDecimal(ds.value(0, u"RealisasiPercentage")).toString(2), "25.00");
    // Line 2 has volume 0: its percentage is 0, not a division error.
    EXPECT_EQ(db::Dataset::toDecimal(ds.value(1, u"RealisasiQuantity")).toString(3), "3.000");
    EXPECT_EQ(db::Dataset::toDecimal(ds.value(1, u"RealisasiPercentage")).toString(2), "0.00");
}

// The paid volume kept per line follows every change of payments: new details, a changed
// quantity, a cancelled and a restored payment, a deleted detail and a deleted receipt.
TEST_F(WorkOrderRegisterTest, PaidVolumeKeptPerLineFollowsPayments) {
    // Approved work order (status 2) with two lines, volumes 8 and 5.
    workOrder("SPK-1", {{itemVolume, "8"}, {itemNoFlag, "5"}}, 2);
    // Reads the summary table as "index=quantity" pairs in line order, or an empty string when no
    // line has a row.
    auto kept = [&] {
        return text("SELECT coalesce(string_agg(SPKDIndex || '=' || PaidQuantity::numeric(10, 2), "
                    "' ' ORDER BY SPKDIndex), '') FROM sumProjectSPKDetailPaid WHERE SPKCode = "
                    "'SPK-1'");
    };
    // Recomputes the same pairs from the payment details, joined to their payments and skipping
    // status 3. After every step it must equal the kept values, so the summary cannot drift from
    // its source.
    auto summed = [&] {
        return text("SELECT coalesce(string_agg(SPKDIndex || '=' || q::numeric(10, 2), ' ' ORDER "
                    "BY SPKDIndex), '') FROM (SELECT pd.SPKDIndex, sum(pd.PaymentQuantity) AS q "
                    "FROM mstProjectSPKPaymentDetail pd JOIN mstProjectSPKPayment pay ON "
                    "pay.SPKCode = pd.SPKCode AND pay.PaymentIndex = pd.PaymentIndex WHERE "
                    "pd.SPKCode = 'SPK-1' AND pay.StatusID <> 3 GROUP BY pd.SPKDIndex) x");
    };
    // Both receipts exist before any payment refers to them.
    for (const char* receipt : {"KW-1", "KW-2"})
        db.exec("INSERT INTO mstProjectSPKPaymentBatch (ReceiptCode, ProjectID, CompanyID) "
                "VALUES (:r, :p, :f)",
                {{"r", receipt}, {"p", project}, {"f", firm}});
    // Each step's SQL runs on top of the state left by the steps before it, so the expected
    // strings depend on this order.
    const struct {
        const char* what;
        const char* sql;
        const char* expected;
    } steps[] = {
        {"a payment of two lines",
         "INSERT INTO mstProjectSPKPayment (ReceiptCode, SPKCode, PaymentIndex, StatusID) VALUES "
         "('KW-1', 'SPK-1', 1, 1); INSERT INTO mstProjectSPKPaymentDetail (ReceiptCode, SPKCode, "
         "PaymentIndex, SPKDIndex, PaymentQuantity) VALUES ('KW-1', 'SPK-1', 1, 1, 1.5), "
         "('KW-1', 'SPK-1', 1, 2, 2)",
         "1=1.50 2=2.00"},
        {"a second payment of line 1",
         "INSERT INTO mstProjectSPKPayment (ReceiptCode, SPKCode, PaymentIndex, StatusID) VALUES "
         "('KW-2', 'SPK-1', 2, 2); INSERT INTO mstProjectSPKPaymentDetail (ReceiptCode, SPKCode, "
         "PaymentIndex, SPKDIndex, PaymentQuantity) VALUES ('KW-2', 'SPK-1', 2, 1, 0.25)",
         "1=1.75 2=2.00"},
        {"a changed quantity",
         "UPDATE mstProjectSPKPaymentDetail SET PaymentQuantity = 3 WHERE PaymentIndex = 1 AND "
         "SPKDIndex = 2",
         "1=1.75 2=3.00"},
        {"the first payment cancelled",
         "UPDATE mstProjectSPKPayment SET StatusID = 3 WHERE PaymentIndex = 1", "1=0.25"},
        {"a status change that cancels nothing",
         "UPDATE mstProjectSPKPayment SET StatusID = 11 WHERE PaymentIndex = 2", "1=0.25"},
        {"the first payment restored",
         "UPDATE mstProjectSPKPayment SET StatusID = 1 WHERE PaymentIndex = 1", "1=1.75 2=3.00"},
        {"a detail deleted",
         "DELETE FROM mstProjectSPKPaymentDetail WHERE PaymentIndex = 1 AND SPKDIndex = 2",
         "1=1.75"},
        {"a receipt deleted with its payment",
         "DELETE FROM mstProjectSPKPaymentBatch WHERE "
         "ReceiptCode = 'KW-1'",
         "1=0.25"},
        {"the work order renumbered",
         "UPDATE mstProjectSPK SET SPKCode = 'SPK-1B' WHERE SPKCode = 'SPK-1'; UPDATE "
         "mstProjectSPK SET SPKCode = 'SPK-1' WHERE SPKCode = 'SPK-1B'",
         "1=0.25"},
    };
    for (const auto& step : steps) {
        // Runs as the owner connection, with the step's description passed along with the script.
        db.owner().execScript(QString::fromLatin1(step.sql), QString::fromLatin1(step.what));
        EXPECT_EQ(kept(), QString::fromLatin1(step.expected)) << step.what;
        EXPECT_EQ(kept(), summed()) << step.what;
    }
}

// The register screen reads the same rows unsorted: exactly the function's rows, fields and
// values.
TEST_F(WorkOrderRegisterTest, TheScreensQueryGivesTheFunctionsRows) {
    // Creates SPK-12 down to SPK-01 (for example, i = 1 gives 13 − 1 = 12, padded to two digits),
    // so creation order is the reverse of code order. Every third one gets volume 1 on its first
    // line.
    for (int i = 1; i <= 12; ++i)
        workOrder(QStringLiteral("SPK-%1").arg(13 - i, 2, 10, QLatin1Char('0')),
                  {{itemVolume, i % 3 == 0 ? "1" : "0.5"}, {itemNoFlag, "2"}});
    // A work order without lines still gives one row.
    ASSERT_TRUE(insert("SPK-00").ok()); // no lines
    // Dated the day after the period, so neither query may return it.
    ASSERT_TRUE(insert("SPK-LATER", QDateTime(QDate(2025, 3, 10), QTime(0, 0))).ok());
    // The screen's query is unsorted, so both sides are compared as sorted row texts.
    auto rows = [](const db::Dataset& ds) {
        QStringList out = skmtest::rowTexts(ds);
        std::sort(out.begin(), out.end());
        return out;
    };
    // Describes each field by lowercased name, type and scale, so the two datasets must agree on
    // all three.
    auto fields = [](const db::Dataset& ds) {
        QStringList out;
        for (int f = 0; f < ds.fieldCount(); ++f)
            out << QStringLiteral("%1 %2 %3")
                       .arg(ds.field(f).name.toLower())
                       .arg(int(ds.field(f).type))
                       .arg(ds.field(f).scale);
        return out;
    };
    db::Dataset ordered;
    openRegister(ordered, project, QDate(2025, 3, 3), QDate(2025, 3, 9));
    // 12 work orders × 2 lines + 1 row for SPK-00 = 25.
    ASSERT_EQ(ordered.rowCount(), 25);
    db::Dataset whole(&db.sa(), QString::fromLatin1(SpkQueries::kProjectSPKMandorView));
    // The end is given as 23:59 of 9 March.
    whole.reopen({{"ProjectID", project},
                  {"PeriodBegin", QDateTime(QDate(2025, 3, 3), QTime(0, 0))},
                  {"PeriodEnd", QDateTime(QDate(2025, 3, 9), QTime(23, 59))}});
    EXPECT_EQ(fields(whole), fields(ordered));
    EXPECT_EQ(rows(whole), rows(ordered));
}

} // namespace
} // namespace wotest
