// The large-project generator (tools/ScaleGenerator), on a small scale.

#include "support/TestDatabase.h"
#include "tools/AdminError.h"
#include "tools/ScaleGenerator.h"

#include <gtest/gtest.h>

namespace {

// Runs the ScaleGenerator for a small project and checks what it writes: the requested counts,
// links between items, work orders, lines and petty cash, totals and status texts, and payments
// only on approved work orders. The tests also cover that the same seed reproduces the same data,
// and that a repeated project code or out-of-range options are refused. small() builds the option
// set each test starts from; only the seed varies. fingerprint() reduces a generated project to
// one comparable string.
admin::ScaleGenerator::Options small(int seed) {
    admin::ScaleGenerator::Options o;
    o.projectCode = QStringLiteral("PRJ-KECIL");
    o.budgetItems = 300;
    o.accounts = 20;
    o.firms = 5;
    o.workOrders = 60;
    o.lines = 1200;
    o.vouchers = 200;
    o.seed = seed;
    o.lastDay = QDate(2025, 12, 31);
    return o;
}

// A fingerprint of what was generated for a project.
QString fingerprint(skmtest::TestDatabase& db, int projectID) {
    // Joins the sum of budget item amounts, the sum of work-order totals and the work-order status
    // IDs in code order, separated by '|'. concat_ws skips null parts, so a project without rows
    // gives a shorter string. The same project ID is bound three times, once per placeholder.
    return db
        .scalar("SELECT concat_ws('|', (SELECT sum(RAPTotalAmount) FROM mstProjectRAP2 WHERE "
                "ProjectID = :p), "
                "(SELECT sum(SPKTotalAmount) FROM mstProjectSPK WHERE ProjectID = :q), "
                "(SELECT string_agg(StatusID::text, '' ORDER BY SPKCode) FROM mstProjectSPK WHERE "
                "ProjectID = :r))",
                {{"p", projectID}, {"q", projectID}, {"r", projectID}})
        .toString();
}

TEST(WorkOrderScaleTest, GeneratesTheRequestedProjectConsistently) {
    skmtest::TestDatabase db;
    admin::ScaleGenerator generator(db.owner());
    // Seed 7 with the option sizes from small().
    const int projectID = generator.generate(small(7));
    ASSERT_GT(projectID, 0);
    auto count = [&](const char* sql) {
        return db.scalar(QString::fromLatin1(sql), {{"p", projectID}}).toInt();
    };

    // Each count below matches one option of small(): 300 items, 20 accounts, 60 work orders, 5
    // firms and 1200 lines.
    EXPECT_EQ(count("SELECT count(*) FROM mstProjectRAP2 WHERE ProjectID = :p"), 300);
    EXPECT_EQ(count("SELECT count(DISTINCT CoaID) FROM mstProjectRAP2 WHERE ProjectID = :p"), 20);
    EXPECT_EQ(count("SELECT count(*) FROM mstProjectSPK WHERE ProjectID = :p"), 60);
    EXPECT_EQ(count("SELECT count(DISTINCT CompanyID) FROM mstProjectSPK WHERE ProjectID = :p"), 5);
    EXPECT_EQ(count("SELECT count(*) FROM mstProjectSPKDetail d JOIN mstProjectSPK s ON s.SPKCode "
                    "= d.SPKCode "
                    "WHERE s.ProjectID = :p"),
              1200);
    // With 60 work orders, exactly five different statuses are used.
    EXPECT_EQ(count("SELECT count(DISTINCT StatusID) FROM mstProjectSPK WHERE ProjectID = :p"), 5);
    EXPECT_EQ(
        count(
            "SELECT count(*) FROM mstProjectRAP2 r JOIN mstElement e ON e.ElementID = r.ElementID "
            "WHERE r.ProjectID = :p AND e.ElementType = '01'"),
        60);
    // A year of work orders, lines only from labour items of the project, totals as the server
    // computes them.
    const int span = count(
        "SELECT max(SPKDate)::date - min(SPKDate)::date FROM mstProjectSPK WHERE ProjectID = :p");
    // The spread between the first and last work-order date is between 330 and 364 days.
    EXPECT_GE(span, 330);
    EXPECT_LE(span, 364);
    // The last date equals lastDay − 364 + span, so the first date is pinned at lastDay − 364,
    // which is 1 January 2025. For example, a span of 350 puts the last date on 17 December.
    EXPECT_EQ(db.scalar("SELECT max(SPKDate)::date FROM mstProjectSPK WHERE ProjectID = :p",
                        {{"p", projectID}})
                  .toDate(),
              QDate(2025, 12, 31).addDays(-364 + span));
    // No line may use an item of another project or an item whose element type is not '02'.
    EXPECT_EQ(
        count("SELECT count(*) FROM mstProjectSPKDetail d JOIN mstProjectSPK s ON s.SPKCode = "
              "d.SPKCode "
              "JOIN mstProjectRAP2 r ON r.RAP2ID = d.RAP2ID LEFT JOIN mstElement e ON e.ElementID "
              "= r.ElementID "
              "WHERE s.ProjectID = :p AND (r.ProjectID <> s.ProjectID OR e.ElementType <> '02')"),
        0);
    // Each header total must equal the sum of quantity × price over its lines, rounded to 2
    // decimals.
    EXPECT_EQ(
        count(
            "SELECT count(*) FROM mstProjectSPK s WHERE s.ProjectID = :p AND s.SPKTotalAmount <> "
            "(SELECT round(sum(d.SPKDQuantity * d.SPKDPriceAmount), 2) FROM mstProjectSPKDetail d "
            " WHERE d.SPKCode = s.SPKCode)"),
        0);
    EXPECT_EQ(
        count(
            "SELECT count(*) FROM mstProjectSPK s WHERE s.ProjectID = :p AND s.StatusDesc IS NULL"),
        0);
    EXPECT_EQ(count("SELECT count(*) FROM mstProjectPC WHERE ProjectID = :p"), 200);
    // Petty-cash details only use budget items of their own project.
    EXPECT_EQ(count("SELECT count(*) FROM mstProjectPCDetail d JOIN mstProjectRAP2 r ON r.RAP2ID = "
                    "d.RAP2ID WHERE d.ProjectID = :p AND r.ProjectID <> d.ProjectID"),
              0);
    // Approved work orders carry payments, so the register shows realized volume.
    EXPECT_GT(count("SELECT count(*) FROM mstProjectSPKPaymentDetail d JOIN mstProjectSPK s ON "
                    "s.SPKCode = d.SPKCode "
                    "WHERE s.ProjectID = :p"),
              0);
    // Payments exist only for work orders with status 2.
    EXPECT_EQ(count("SELECT count(*) FROM mstProjectSPKPayment y JOIN mstProjectSPK s ON s.SPKCode "
                    "= y.SPKCode "
                    "WHERE s.ProjectID = :p AND s.StatusID <> 2"),
              0);

    // The same code again is refused before anything is written.
    EXPECT_THROW(generator.generate(small(7)), admin::AdminError);
}

TEST(WorkOrderScaleTest, SameSeedGivesTheSameDataAndAnotherSeedDiffers) {
    skmtest::TestDatabase a;
    skmtest::TestDatabase b;
    // Two separate databases, so equal fingerprints come from the seed alone.
    const QString first = fingerprint(a, admin::ScaleGenerator(a.owner()).generate(small(3)));
    const QString second = fingerprint(b, admin::ScaleGenerator(b.owner()).generate(small(3)));
    EXPECT_EQ(first, second);

    admin::ScaleGenerator::Options other = small(4);
    other.projectCode = QStringLiteral("PRJ-LAIN");
    // A second project in database a. The fingerprint filters by project ID, so the first project
    // does not mix into it.
    EXPECT_NE(fingerprint(a, admin::ScaleGenerator(a.owner()).generate(other)), first);
}

// Each bad option set (empty code, zero work orders, more accounts than budget items) must throw.
// The final count shows that no project row was written.
TEST(WorkOrderScaleTest, RefusesOptionsOutOfRange) {
    skmtest::TestDatabase db;
    admin::ScaleGenerator generator(db.owner());
    admin::ScaleGenerator::Options o = small(1);
    o.projectCode = QString();
    EXPECT_THROW(generator.generate(o), admin::AdminError);
    o = small(1);
    o.workOrders = 0;
    EXPECT_THROW(generator.generate(o), admin::AdminError);
    o = small(1);
    o.accounts = o.budgetItems + 1;
    EXPECT_THROW(generator.generate(o), admin::AdminError);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM mstProject").toInt(), 0);
}

} // namespace
