// The client's budget-item queries (workorders/SpkQueries.h): which items they
// offer and the committed volume they report.

#include "WorkOrderTestFixture.h"
#include "db/Dataset.h"
#include "workorders/SpkQueries.h"

namespace wotest {
namespace {

class WorkOrderQueriesTest : public WorkOrderTest {
protected:
    // Writes a petty-cash voucher with the given status and one detail line for item. The quantity
    // is passed as text and cast to numeric, so fractions arrive exactly.
    void pettyCash(const QString& receipt, int item, const char* qty, int status) {
        db.exec("INSERT INTO mstProjectPC (ReceiptCode, ReceiptDate, ProjectID, PCCode, StatusID) "
                "VALUES (:r, '2025-03-01', :p, 'LPP-1', :s)",
                {{"r", receipt}, {"p", project}, {"s", status}});
        db.exec("INSERT INTO mstProjectPCDetail (ReceiptCode, PCDIndex, ProjectID, RAP2ID, "
                "PCDQuantity) "
                "VALUES (:r, 1, :p, :i, CAST(:q AS numeric))",
                {{"r", receipt}, {"p", project}, {"i", item}, {"q", QString::fromLatin1(qty)}});
    }
    // Row of item in a dataset, -1 when absent.
    static int rowOf(const db::Dataset& ds, int item) {
        for (int r = 0; r < ds.rowCount(); ++r)
            if (ds.value(r, u"RAP2ID").toInt() == item)
                return r;
        return -1;
    }
};

// The list query, the single-item query, FunRAPCommittedVolume and vwProjectRAPCommitted must all
// report the same committed volume for itemVolume.
TEST_F(WorkOrderQueriesTest, ListSingleItemFunctionAndViewCountTheSameCommittedVolume) {
    // One work order or voucher per status, each with a distinct power of two,
    // so the sum tells exactly which ones were counted.
    workOrder("SPK-S1", {{itemVolume, "1"}}, 1);
    workOrder("SPK-S11", {{itemVolume, "2"}}, 11);
    workOrder("SPK-S2", {{itemVolume, "4"}, {itemVolume, "0.5"}}, 2);
    workOrder("SPK-S5", {{itemVolume, "8"}}, 5);
    workOrder("SPK-S3", {{itemVolume, "16"}}, 3);
    pettyCash("BKK-2", itemVolume, "32", 2);
    pettyCash("BKK-11", itemVolume, "64", 11);
    pettyCash("BKK-1", itemVolume, "128", 1);
    pettyCash("BKK-5", itemVolume, "256", 5);
    pettyCash("BKK-0", itemVolume, "512", 0);
    pettyCash("BKK-3", itemVolume, "1024", 3);
    // Work orders count at statuses 11, 2 and 5 (2 + 4 + 0.5 + 8), and vouchers count at statuses
    // 2 and 11 (32 + 64). Work orders at statuses 1 and 3 and vouchers at 1, 5, 0 and 3 are left
    // out, and both lines of SPK-S2 add up.
    const char* const expected = "110.500"; // 2 + 4.5 + 8 + 32 + 64

    db::Dataset list(&db.sa(), QString::fromLatin1(SpkQueries::kProjectRAPUpah));
    list.setParam("ProjectID", project);
    list.open();
    const int r = rowOf(list, itemVolume);
    ASSERT_GE(r, 0);
    EXPECT_EQ(db::Dataset::toDecimal(list.value(r, u"TrxPreviousQuantity")).toString(3), expected);

    db::Dataset one(&db.sa(), QString::fromLatin1(SpkQueries::kProjectRAPUpahDetail));
    one.setParam("RAP2ID", itemVolume);
    one.open();
    ASSERT_EQ(one.rowCount(), 1);
    EXPECT_EQ(db::Dataset::toDecimal(one.value(0, u"TrxPreviousQuantity")).toString(3), expected);

    // The server's rule itself, as the client role reads it.
    db::Dataset rule(
        &db.sa(), QStringLiteral("SELECT CAST(FunRAPCommittedVolume(:i) AS numeric(32, 3)) AS f, "
                                 "(SELECT CAST(v.CommittedQuantity AS numeric(32, 3)) FROM "
                                 "vwProjectRAPCommitted v WHERE v.RAP2ID = :j) AS v"));
    rule.setParam("i", itemVolume);
    rule.setParam("j", itemVolume);
    rule.open();
    // Casting both values to numeric(32, 3) makes toString(3) give the same text as the query
    // columns.
    EXPECT_EQ(db::Dataset::toDecimal(rule.value(0, u"f")).toString(3), expected);
    EXPECT_EQ(db::Dataset::toDecimal(rule.value(0, u"v")).toString(3), expected);
}

TEST_F(WorkOrderQueriesTest, CommittedVolumeIsZeroNotNullAndStaysWithItsItem) {
    // A status 2 work order on two items of the fixture project, followed by a second order on
    // itemOther in otherProject.
    workOrder("SPK-A", {{itemVolume, "3"}, {itemNoFlag, "5"}}, 2);
    ASSERT_TRUE(entry("INSERT", "SPK-O", "SPK-O", QDateTime(QDate(2025, 3, 5), QTime(8, 0)),
                      otherProject, firm)
                    .ok());
    ASSERT_TRUE(line("SPK-O", itemOther, dec("7"), dec("10")).ok());
    // The status is set directly to 11 after the line is added; the previous test shows that 11
    // counts.
    db.exec("UPDATE mstProjectSPK SET StatusID = 11 WHERE SPKCode = 'SPK-O'");

    struct Case {
        int item;
        const char* committed;
    } const cases[] = {
        {itemVolume, "3.000"},  {itemNoFlag, "5.000"},   {itemOther, "7.000"},
        {itemLumpSum, "0.000"}, {itemMaterial, "0.000"}, {999999, "0.000"},
    };
    // Items with no counted lines, including the non-existent 999999, must give 0.000 rather than
    // NULL.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const QVariant f =
            db.scalar("SELECT CAST(FunRAPCommittedVolume(:i) AS numeric(32, 3))", {{"i", c.item}});
        ASSERT_FALSE(f.isNull());
        EXPECT_EQ(db::Dataset::toDecimal(f).toString(3), c.committed);
    }
    // The view has one row per budget line, filtered by project as well.
    EXPECT_EQ(
        id("SELECT count(*) FROM vwProjectRAPCommitted WHERE ProjectID = :p", {{"p", project}}), 5);
    // The other project's only row carries the 7 committed on itemOther, so the volume is reported
    // under the project of its own item.
    EXPECT_EQ(text("SELECT string_agg(CAST(CommittedQuantity AS numeric(32, 3))::text, ',') "
                   "FROM vwProjectRAPCommitted WHERE ProjectID = :p",
                   {{"p", otherProject}}),
              "7.000");
}

// With no work orders, the list holds exactly the four labour items of the project, each at 0.000.
// The material item and the other project's item are not offered.
TEST_F(WorkOrderQueriesTest, ListOffersLabourItemsOfTheProjectWithZeroNotNull) {
    db::Dataset list(&db.sa(), QString::fromLatin1(SpkQueries::kProjectRAPUpah));
    list.setParam("ProjectID", project);
    list.open();
    for (int item : {itemVolume, itemLumpSum, itemNoFlag, itemPriceOnly}) {
        const int r = rowOf(list, item);
        ASSERT_GE(r, 0) << item;
        EXPECT_FALSE(list.value(r, u"TrxPreviousQuantity").isNull());
        EXPECT_EQ(db::Dataset::toDecimal(list.value(r, u"TrxPreviousQuantity")).toString(3),
                  "0.000");
    }
    EXPECT_EQ(rowOf(list, itemMaterial), -1);
    EXPECT_EQ(rowOf(list, itemOther), -1);
    EXPECT_EQ(list.rowCount(), 4);

    const int r = rowOf(list, itemVolume);
    // The text columns for itemVolume as the fixture's data yields them.
    EXPECT_EQ(list.value(r, u"COAFullName").toString(), "T9.1.01 - Akun Uji");
    EXPECT_EQ(list.value(r, u"RAPFullName").toString(), "Item 1 (Lantai 1)");
    EXPECT_EQ(list.value(r, u"RAPDesc").toString(), "Grup Uji");
    EXPECT_EQ(list.value(r, u"MeasurementCode").toString(), "M3");
    EXPECT_EQ(list.value(r, u"IsValidateType").toString(), "11");
}

// Selected by RAP2ID alone, the query returns even the material item that the list leaves out,
// without a RAPDesc column and with 0.000 committed.
TEST_F(WorkOrderQueriesTest, SingleItemQueryHasNoElementFilter) {
    db::Dataset one(&db.sa(), QString::fromLatin1(SpkQueries::kProjectRAPUpahDetail));
    one.setParam("RAP2ID", itemMaterial);
    one.open();
    ASSERT_EQ(one.rowCount(), 1);
    EXPECT_FALSE(one.hasField(u"RAPDesc"));
    EXPECT_EQ(one.value(0, u"RAPFullName").toString(), "Item 5 (Lantai 1)");
    EXPECT_EQ(db::Dataset::toDecimal(one.value(0, u"TrxPreviousQuantity")).toString(3), "0.000");
}

} // namespace
} // namespace wotest
