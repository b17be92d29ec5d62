/*
 * Tests for the TDMSPK data module, run against a TestDatabase seeded through SpkFixture with one
 * project and one foreman company per test. The read tests open the budget-item list, the
 * measurement list and a work order's lines in that order, then check columns that are looked up,
 * computed or summed from other work orders and petty cash. The write tests set SessionContext,
 * build WorkOrderDraft values and check what save, read, submit, remove and checkLines leave in
 * the database or return. They also cover the rollback on a refusal or a thrown DbError, exact
 * large amounts, the choice of print template and the BudgetItem volume rules.
 */
#include "workorders/TDMSPK.h"
#include "app/SessionContext.h"
#include "db/DbError.h"
#include "support/TestDatabase.h"
#include "workorders/SpkFixture.h"

#include <gtest/gtest.h>

using skmtest::SpkFixture;
using skmtest::TestDatabase;
using namespace workorders;
using db::Decimal;

namespace {

// Members are built in declaration order, so db exists before fx and dm use it, and project and
// foreman are inserted afresh for each test before its body runs.
class TDMSPKTest : public ::testing::Test {
protected:
    TestDatabase db;
    SpkFixture fx{db};
    TDMSPK dm{&db.sa()};
    int project = fx.addProject(QStringLiteral("PRJ-A"), QStringLiteral("Gedung Kantor"));
    int foreman = fx.addCompany(QStringLiteral("CV. MANDOR JAYA"), QStringLiteral("022-7654321"));
};

// Scans the budget-item list for the row with the given RAP2ID and returns its committed volume; a
// missing item records a non-fatal failure and returns -1, so the caller's comparison also fails.
double committedOf(db::Dataset& ds, int rap2ID) {
    for (int r = 0; r < ds.rowCount(); ++r)
        if (ds.value(r, u"RAP2ID").toInt() == rap2ID)
            return db::Dataset::toDouble(ds.value(r, u"TrxPreviousQuantity"));
    ADD_FAILURE() << "item " << rap2ID << " not listed";
    return -1;
}

TEST_F(TDMSPKTest, LinesLookUpTheirBudgetItemAndUnitAndComputeTheirTotal) {
    const int bekisting =
        fx.addBudgetItem(project, QStringLiteral("4.1.1"), QStringLiteral("Bekisting kolom"),
                         QStringLiteral("Lantai 1"), 2, QStringLiteral("100"),
                         QStringLiteral("45000"), QStringLiteral("11"));
    const int besi = fx.addBudgetItem(project, QStringLiteral("4.1.2"), QStringLiteral("Pembesian"),
                                      QStringLiteral("Lantai 2"), 5, QStringLiteral("500"),
                                      QStringLiteral("3000"), QStringLiteral("10"));
    fx.addWorkOrder(QStringLiteral("SPK-1"), project, foreman, QDate::currentDate(), 1);
    // Lines are added out of code order, besi first, so the assertions below show rows follow line
    // order rather than account code.
    fx.addLine(QStringLiteral("SPK-1"), besi, QStringLiteral("12.5"), QStringLiteral("3000"));
    fx.addLine(QStringLiteral("SPK-1"), bekisting, QStringLiteral("2.25"),
               QStringLiteral("45000.50"));

    // The item list and the measurement list are opened before the lines, because the lines take
    // their account, description and unit from these lookups.
    dm.openProjectRAPUpah(project);
    dm.openMeasurement();
    dm.openSPKDetail(QStringLiteral("SPK-1"));
    db::Dataset& d = dm.adodsSPKDetail;
    ASSERT_EQ(d.rowCount(), 2);
    EXPECT_EQ(d.value(0, u"RAP2ID").toInt(), besi); // SPKDIndex order
    EXPECT_EQ(d.value(0, u"CoaCode").toString(), QStringLiteral("4.1.2"));
    EXPECT_EQ(d.value(0, u"MeasurementCode").toString(), QStringLiteral("KG"));
    // The expected full name combines the code with the account name the fixture gives the item.
    EXPECT_EQ(d.value(1, u"CoaFullName").toString(), QStringLiteral("4.1.1 - Upah 4.1.1"));
    EXPECT_EQ(d.value(1, u"RAPDesc").toString(), QStringLiteral("Bekisting kolom (Lantai 1)"));
    EXPECT_EQ(d.value(1, u"RAPIndex").toInt(),
              db.scalar(QStringLiteral("SELECT RAPIndex FROM mstProjectRAP2 WHERE RAP2ID = :r"),
                        {{"r", bekisting}})
                  .toInt());
    // Totals are quantity times price in exact decimals: 12.5 × 3000 = 37500 and 2.25 × 45000.50 =
    // 101251.125.
    EXPECT_EQ(db::Dataset::toDecimal(d.value(0, u"SPKDTotalAmount")), Decimal::fromInt(37500));
    EXPECT_EQ(db::Dataset::toDecimal(d.value(1, u"SPKDTotalAmount")),
              Decimal::fromString(u"101251.125"));

    // An edit in memory changes the computed total at once.
    d.setValue(0, u"SPKDQuantity", 2);
    // With the quantity set to 2, the first line's total becomes 2 × 3000 = 6000 without any
    // reload.
    EXPECT_EQ(db::Dataset::toDecimal(d.value(0, u"SPKDTotalAmount")), Decimal::fromInt(6000));
}

TEST_F(TDMSPKTest, AutomaticOpensAnEmptyLineSetThatTakesNewLines) {
    const int item = fx.addBudgetItem(project, QStringLiteral("4.2.1"), QStringLiteral("Cor beton"),
                                      QStringLiteral("Lantai 1"), 3, QStringLiteral("10"),
                                      QStringLiteral("250000"), QStringLiteral("11"));
    dm.openProjectRAPUpah(project);
    dm.openMeasurement();
    // The code AUTOMATIC matches no stored work order, so the set opens empty but still takes
    // appended rows.
    dm.openSPKDetail(QStringLiteral("AUTOMATIC"));
    EXPECT_EQ(dm.adodsSPKDetail.rowCount(), 0);
    const int row = dm.adodsSPKDetail.appendRow({{"RAP2ID", item},
                                                 {"MeasurementID", 3},
                                                 {"SPKDQuantity", QStringLiteral("4")},
                                                 {"SPKDPriceAmount", 1000}});
    // The appended row gets its unit code from measurement 3 and its total from 4 × 1000 = 4000.
    EXPECT_EQ(dm.adodsSPKDetail.value(row, u"MeasurementCode").toString(), QStringLiteral("M3"));
    EXPECT_EQ(db::Dataset::toDecimal(dm.adodsSPKDetail.value(row, u"SPKDTotalAmount")),
              Decimal::fromInt(4000));
}

TEST_F(TDMSPKTest, OnlyLabourItemsAndItemsWithoutElementAreOffered) {
    const int labour = fx.addBudgetItem(
        project, QStringLiteral("5.1"), QStringLiteral("Pasang bata"), QStringLiteral("All"), 2,
        QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("00"));
    // The extra trailing argument gives this item a value that shuts it out of the list, unlike
    // labour.
    const int material = fx.addBudgetItem(
        project, QStringLiteral("5.2"), QStringLiteral("Bata merah"), QStringLiteral("All"), 6,
        QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("00"), QStringLiteral("01"));
    const int bare = fx.addBudgetItem(project, QStringLiteral("5.3"), QStringLiteral("Lain-lain"),
                                      QStringLiteral("All"), 1, QStringLiteral("1"),
                                      QStringLiteral("1"), QStringLiteral("00"));
    // Clearing ElementID shows that an item with no element is still offered.
    db.exec(QStringLiteral("UPDATE mstProjectRAP2 SET ElementID = NULL WHERE RAP2ID = :r"),
            {{"r", bare}});
    // An item of another project must not appear in this project's list.
    const int otherProject = fx.addProject(QStringLiteral("PRJ-B"), QStringLiteral("Gudang"));
    fx.addBudgetItem(otherProject, QStringLiteral("5.4"), QStringLiteral("Lain"),
                     QStringLiteral("All"), 2, QStringLiteral("1"), QStringLiteral("1"),
                     QStringLiteral("00"));

    dm.openProjectRAPUpah(project);
    QList<int> ids;
    for (int r = 0; r < dm.adodsProjectRAPUpah.rowCount(); ++r)
        ids << dm.adodsProjectRAPUpah.value(r, u"RAP2ID").toInt();
    // The list order is not asserted, so the ids are sorted before they are compared.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (QList<int>{labour, bare}));
    EXPECT_FALSE(ids.contains(material));
    EXPECT_EQ(committedOf(dm.adodsProjectRAPUpah, labour), 0.0); // 0, not null
    // Row 0 is whichever item comes first; the check is that a committed volume is never left
    // null.
    EXPECT_FALSE(dm.adodsProjectRAPUpah.value(0, u"TrxPreviousQuantity").isNull());
}

// Which statuses count as committed volume in the item list and in the single item.
struct CommittedCase {
    // Status given to the work order; inList and inDetail say whether its two lines (7.5 + 2.5 =
    // 10) count in the list and in the single-item view.
    int statusID;
    bool inList;
    bool inDetail;
};

class CommittedVolumeTest : public TDMSPKTest,
                            public ::testing::WithParamInterface<CommittedCase> {};

TEST_P(CommittedVolumeTest, StatusDecidesWhetherLinesCount) {
    const CommittedCase c = GetParam();
    const int item = fx.addBudgetItem(project, QStringLiteral("6.1"), QStringLiteral("Plester"),
                                      QStringLiteral("All"), 2, QStringLiteral("100"),
                                      QStringLiteral("1000"), QStringLiteral("11"));
    fx.addWorkOrder(QStringLiteral("SPK-C"), project, foreman, QDate::currentDate(), c.statusID);
    fx.addLine(QStringLiteral("SPK-C"), item, QStringLiteral("7.5"), QStringLiteral("1000"));
    fx.addLine(QStringLiteral("SPK-C"), item, QStringLiteral("2.5"), QStringLiteral("1000"));

    dm.openProjectRAPUpah(project);
    EXPECT_DOUBLE_EQ(committedOf(dm.adodsProjectRAPUpah, item), c.inList ? 10.0 : 0.0);
    dm.openProjectRAPUpahDetail(item);
    ASSERT_EQ(dm.adodsProjectRAPUpahDetail.rowCount(), 1);
    EXPECT_DOUBLE_EQ(dm.adodsProjectRAPUpahDetail.asDouble(u"TrxPreviousQuantity"),
                     c.inDetail ? 10.0 : 0.0);
}

// Statuses 11, 2 and 5 count the full 10; statuses 1 and 3 count nothing, in both views.
INSTANTIATE_TEST_SUITE_P(Statuses, CommittedVolumeTest,
                         ::testing::Values(CommittedCase{1, false, false},
                                           CommittedCase{11, true, true},
                                           CommittedCase{2, true, true},
                                           CommittedCase{5, true, true},
                                           CommittedCase{3, false, false}));

TEST_F(TDMSPKTest, PettyCashLinesCountWhenSubmittedOrApproved) {
    const int item = fx.addBudgetItem(project, QStringLiteral("6.2"), QStringLiteral("Acian"),
                                      QStringLiteral("All"), 2, QStringLiteral("100"),
                                      QStringLiteral("1000"), QStringLiteral("11"));
    // Volumes 3 at status 2 and 4 at status 11 count, while 50 at status 1 does not, so the
    // expected sum is 3 + 4 = 7.
    fx.addPettyCashLine(project, item, QStringLiteral("3"), 2);
    fx.addPettyCashLine(project, item, QStringLiteral("4"), 11);
    fx.addPettyCashLine(project, item, QStringLiteral("50"), 1);
    dm.openProjectRAPUpah(project);
    EXPECT_DOUBLE_EQ(committedOf(dm.adodsProjectRAPUpah, item), 7.0);
    dm.openProjectRAPUpahDetail(item);
    EXPECT_DOUBLE_EQ(dm.adodsProjectRAPUpahDetail.asDouble(u"TrxPreviousQuantity"), 7.0);
}

TEST_F(TDMSPKTest, PrintRowsCarryHeaderTeamAndLinesInOrder) {
    const int a = fx.addBudgetItem(project, QStringLiteral("7.1"), QStringLiteral("Galian"),
                                   QStringLiteral("Zona A"), 3, QStringLiteral("50"),
                                   QStringLiteral("80000"), QStringLiteral("11"));
    const int b = fx.addBudgetItem(project, QStringLiteral("7.2"), QStringLiteral("Urugan"),
                                   QStringLiteral("Zona B"), 3, QStringLiteral("50"),
                                   QStringLiteral("60000"), QStringLiteral("11"));
    fx.addWorkOrder(QStringLiteral("SPK-P"), project, foreman, QDate(2026, 12, 11), 2);
    fx.addLine(QStringLiteral("SPK-P"), b, QStringLiteral("3"), QStringLiteral("60000"));
    fx.addLine(QStringLiteral("SPK-P"), a, QStringLiteral("1.5"), QStringLiteral("80000"));

    // The print set is reopened straight from its SPKCode parameter, with no other dataset opened
    // first.
    dm.adodsSPKPrint.reopen({{QStringLiteral("SPKCode"), QStringLiteral("SPK-P")}});
    db::Dataset& p = dm.adodsSPKPrint;
    ASSERT_EQ(p.rowCount(), 2);
    // Rows follow line order: b (7.2) was added first, so it comes before a (7.1).
    EXPECT_EQ(p.value(0, u"CoaCode").toString(), QStringLiteral("7.2"));
    EXPECT_EQ(p.value(1, u"CoaCode").toString(), QStringLiteral("7.1"));
    EXPECT_EQ(p.value(0, u"MandorName").toString(), QStringLiteral("CV. MANDOR JAYA"));
    EXPECT_EQ(p.value(0, u"MandorTelp").toString(), QStringLiteral("022-7654321"));
    // Manager, director and owner company values come from the fixture's project data for PRJ-A.
    EXPECT_EQ(p.value(0, u"ProjectManager").toString(), QStringLiteral("Budi Santoso PRJ-A"));
    EXPECT_EQ(p.value(0, u"ProjectDirector").toString(), QStringLiteral("Hendra Wijaya PRJ-A"));
    EXPECT_EQ(p.value(0, u"ProjectCompanyName").toString(), QStringLiteral("PT. PEMILIK PRJ-A"));
    EXPECT_EQ(p.value(0, u"MeasurementCode").toString(), QStringLiteral("M3"));
    // Row 1 is a's line: 1.5 × 80000 = 120000.
    EXPECT_DOUBLE_EQ(db::Dataset::toDouble(p.value(1, u"SPKDTotalAmount")), 120000.0);
    // Only checks that the amount in words is filled, not its wording.
    EXPECT_FALSE(p.value(0, u"SPKTotalAmountSays").toString().isEmpty());
    EXPECT_EQ(p.value(0, u"StatusID").toInt(), 2);
}

TEST_F(TDMSPKTest, WorkOrderWithoutLinesPrintsOneRowWithEmptyLineColumns) {
    fx.addWorkOrder(QStringLiteral("SPK-E"), project, foreman, QDate::currentDate(), 1);
    dm.adodsSPKPrint.reopen({{QStringLiteral("SPKCode"), QStringLiteral("SPK-E")}});
    ASSERT_EQ(dm.adodsSPKPrint.rowCount(), 1);
    // With no lines, the single row carries the header and null line columns.
    EXPECT_TRUE(dm.adodsSPKPrint.value(0, u"SPKDWorkDesc").isNull());
    EXPECT_EQ(dm.adodsSPKPrint.value(0, u"SPKCode").toString(), QStringLiteral("SPK-E"));
}

TEST(TDMSPKTemplate, OnlyApprovedWorkOrdersUseTheFinalTemplate) {
    // Every status except 2 prints with the draft template.
    for (int status : {0, 1, 11, 5, 3})
        EXPECT_EQ(TDMSPK::templateNameForStatus(status),
                  QStringLiteral("rptProjectSPKMandorPrintDraft"))
            << status;
    EXPECT_EQ(TDMSPK::templateNameForStatus(2), QStringLiteral("rptProjectSPKMandorPrint"));
}

// ---------------------------------------------------------------- operations

// A draft of a work order in the fixture's project, with lines of one item.
class TDMSPKSaveTest : public TDMSPKTest {
protected:
    // SessionContext is shared global state; it is reset and filled so that save records this user
    // and workstation, and TearDown resets it again so no other test sees these values.
    void SetUp() override {
        SessionContext.reset();
        SessionContext.UserName = QStringLiteral("Tester");
        SessionContext.WorkstationName = QStringLiteral("WS-9");
        item = fx.addBudgetItem(project, QStringLiteral("12.1"), QStringLiteral("Plester"),
                                QStringLiteral("A"), 2, QStringLiteral("100"),
                                QStringLiteral("50000"), QStringLiteral("11"));
    }
    void TearDown() override { SessionContext.reset(); }
    // Builds a line for the fixture's item unless another RAP2ID is given; quantity and price are
    // parsed from text so they stay exact decimals.
    WorkOrderLine line(const char* quantity, const char* price, int rap2ID = 0) const {
        WorkOrderLine l;
        l.rap2ID = rap2ID ? rap2ID : item;
        l.workDesc = QStringLiteral("Plester dinding");
        l.measurementID = 2;
        l.quantity = Decimal::fromString(QString::fromLatin1(quantity));
        l.price = Decimal::fromString(QString::fromLatin1(price));
        return l;
    }
    // Builds a header-only draft in the fixture's project; callers add the lines.
    WorkOrderDraft draft(const QString& code) const {
        WorkOrderDraft d;
        d.code = code;
        d.date = QDate(2026, 12, 10);
        d.projectID = project;
        d.companyID = foreman;
        d.retentionPercentage = Decimal::fromInt(5);
        d.pphPercentage = Decimal::fromString(u"2.5");
        d.note = QStringLiteral("catatan");
        return d;
    }
    int item = 0;
};

TEST_F(TDMSPKSaveTest, SaveSendsHeaderAndLinesAndAnUpdateReplacesThem) {
    WorkOrderDraft d = draft(QStringLiteral("SPK/S1"));
    d.lines = {line("2.5", "50000"), line("1", "40000.25")};
    // 2.5 × 50000 + 1 × 40000.25 = 125000 + 40000.25 = 165000.25.
    EXPECT_EQ(d.total(), Decimal::fromString(u"165000.25"));
    const db::Hasil answer = dm.save(d);
    ASSERT_TRUE(answer.ok()) << answer.text().toStdString();
    EXPECT_EQ(fx.lineCount(QStringLiteral("SPK/S1")), 2);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT SPKTotalAmount::text FROM mstProjectSPK "
                                       "WHERE SPKCode = 'SPK/S1'"))
                  .toString(),
              QStringLiteral("165000.25"));
    // EntryFrom holds the workstation name set in SetUp.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT EntryFrom FROM mstProjectSPK WHERE SPKCode = "
                                       "'SPK/S1'"))
                  .toString(),
              QStringLiteral("WS-9"));

    // Re-read as the dialog does for an update.
    const std::optional<WorkOrderRecord> r = dm.read(QStringLiteral("SPK/S1"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->date, QDate(2026, 12, 10));
    EXPECT_EQ(r->companyID, foreman);
    EXPECT_EQ(r->foremanName, QStringLiteral("CV. MANDOR JAYA"));
    EXPECT_EQ(r->pphPercentage, Decimal::fromString(u"2.5"));
    EXPECT_EQ(r->note, QStringLiteral("catatan"));
    // A freshly saved work order is read back at the entry status.
    EXPECT_EQ(r->statusID, toInt(SpkStatus::Entry));
    // An unknown code reads as an empty optional.
    EXPECT_FALSE(dm.read(QStringLiteral("SPK/NONE")));

    // Renumbered, one line: the stored lines are replaced.
    WorkOrderDraft u = draft(QStringLiteral("SPK/S1-B"));
    // In update mode with originalCode set, save renames the work order: the old code disappears
    // and only the new single line remains.
    u.mode = EntryMode::Update;
    u.originalCode = QStringLiteral("SPK/S1");
    u.lines = {line("3", "50000")};
    ASSERT_TRUE(dm.save(u).ok());
    EXPECT_FALSE(fx.workOrderExists(QStringLiteral("SPK/S1")));
    EXPECT_EQ(fx.lineCount(QStringLiteral("SPK/S1-B")), 1);
}

// Amounts above what a double holds exactly (about Rp 92 billion in cents) pass
// unchanged from the draft to the server.
TEST_F(TDMSPKSaveTest, LargeAmountsAreExact) {
    // The budget price is set high so the line price passes the item's own limits.
    const int big = fx.addBudgetItem(project, QStringLiteral("12.9"), QStringLiteral("Struktur"),
                                     QStringLiteral("A"), 1, QStringLiteral("1"),
                                     QStringLiteral("999999999999.99"), QStringLiteral("00"));
    WorkOrderDraft d = draft(QStringLiteral("SPK/BIG"));
    // 123456789012.37 has more significant digits than a double keeps exactly, so comparing the
    // stored text proves no rounding on the way.
    d.lines = {line("1", "123456789012.37", big)};
    d.lines[0].measurementID = 1;
    ASSERT_TRUE(dm.save(d).ok());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT SPKTotalAmount::text FROM mstProjectSPK "
                                       "WHERE SPKCode = 'SPK/BIG'"))
                  .toString(),
              QStringLiteral("123456789012.37"));
}

TEST_F(TDMSPKSaveTest, ARefusalRollsEverythingBackAndLeavesNoTransactionOpen) {
    const int otherProject = fx.addProject(QStringLiteral("PRJ-X"), QStringLiteral("Lain"));
    const int foreign = fx.addBudgetItem(
        otherProject, QStringLiteral("12.2"), QStringLiteral("Asing"), QStringLiteral("B"), 2,
        QStringLiteral("100"), QStringLiteral("1"), QStringLiteral("00"));
    WorkOrderDraft d = draft(QStringLiteral("SPK/R1"));
    // The second line's item belongs to another project; the whole save is refused, header
    // included.
    d.lines = {line("1", "1000"), line("1", "1000", foreign)};
    const db::Hasil answer = dm.save(d);
    EXPECT_FALSE(answer.ok());
    EXPECT_FALSE(answer.message().isEmpty());
    // After a refusal the connection must not be left in an open transaction.
    EXPECT_FALSE(dm.connection()->inTransaction());
    EXPECT_FALSE(fx.workOrderExists(QStringLiteral("SPK/R1")));

    // A refused header (duplicate number) changes nothing either.
    fx.addWorkOrder(QStringLiteral("SPK/DUP"), project, foreman, QDate::currentDate(), 1);
    WorkOrderDraft dup = draft(QStringLiteral("SPK/DUP"));
    dup.lines = {line("1", "1000")};
    // Reusing an existing code is refused, and no lines get attached to the existing work order.
    EXPECT_FALSE(dm.save(dup).ok());
    EXPECT_FALSE(dm.connection()->inTransaction());
    EXPECT_EQ(fx.lineCount(QStringLiteral("SPK/DUP")), 0);
}

TEST_F(TDMSPKSaveTest, ADatabaseErrorIsThrownAfterTheRollback) {
    WorkOrderDraft d = draft(QStringLiteral("SPK/E1"));
    d.lines = {line("1", "1000")};
    // The server refuses a null date with a not-ok answer rather than an exception.
    d.date = QDate(); // null date: refused by the server, not an error
    EXPECT_FALSE(dm.save(d).ok());
    // Renaming the bulk line procedure makes the next save fail inside the database, which
    // surfaces as a thrown DbError after the rollback.
    db.exec(QStringLiteral("ALTER FUNCTION procProjectSPKMandorDetailEntryBulk(varchar, varchar, "
                           "jsonb) RENAME TO procGone"));
    d.date = QDate(2026, 12, 10);
    EXPECT_THROW(dm.save(d), db::DbError);
    EXPECT_FALSE(dm.connection()->inTransaction());
    EXPECT_FALSE(fx.workOrderExists(QStringLiteral("SPK/E1")));
}

TEST_F(TDMSPKSaveTest, SubmitAndRemoveAnswerWithoutShowingAnything) {
    fx.addWorkOrder(QStringLiteral("SPK/A"), project, foreman, QDate::currentDate(), 1);
    fx.addLine(QStringLiteral("SPK/A"), item, QStringLiteral("10"), QStringLiteral("50000"));
    fx.addWorkOrder(QStringLiteral("SPK/B"), project, foreman, QDate::currentDate(), 1);
    fx.addWorkOrder(QStringLiteral("SPK/C"), project, foreman, QDate::currentDate(), 2);

    // SPK/A is at status 1 with a line, so submit succeeds and moves it to Submitted.
    EXPECT_TRUE(dm.submit(QStringLiteral("SPK/A"), project).ok());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT StatusID FROM mstProjectSPK WHERE SPKCode = "
                                       "'SPK/A'"))
                  .toInt(),
              toInt(SpkStatus::Submitted));
    EXPECT_FALSE(dm.submit(QStringLiteral("SPK/A"), project).ok()); // no longer status 1
    EXPECT_FALSE(dm.submit(QStringLiteral("SPK/B"), project).ok()); // no lines

    // SPK/B is still at status 1 and can be removed; SPK/C is at status 2, so removal is refused
    // and it stays.
    EXPECT_TRUE(dm.remove(QStringLiteral("SPK/B")).ok());
    EXPECT_FALSE(fx.workOrderExists(QStringLiteral("SPK/B")));
    EXPECT_FALSE(dm.remove(QStringLiteral("SPK/C")).ok());
    EXPECT_TRUE(fx.workOrderExists(QStringLiteral("SPK/C")));
}

// Lines checked before a save as the line dialog checks them, counting the work
// order's other lines of the same item.
struct CheckCase {
    // Value written to the item's IsValidateType for this case.
    const char* flags;
    std::vector<std::pair<const char*, const char*>> lines; // volume, price
    // Index of the line the refusal must name, or -1.
    int refusedLine;                                        // -1: all pass
    const char* message;
};

class CheckLinesTest : public TDMSPKSaveTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CheckLinesTest, LinesOfOneItemCountTogether) {
    const CheckCase c = GetParam();
    // The flags decide which checks apply: from the cases below, "11" checks volume and price,
    // "01" lets excess volume pass and "10" lets excess price pass.
    db.exec(QStringLiteral("UPDATE mstProjectRAP2 SET IsValidateType = :f WHERE RAP2ID = :r"),
            {{"f", QString::fromLatin1(c.flags)}, {"r", item}});
    // 30 of the budget's 100 are committed by a submitted work order.
    fx.addWorkOrder(QStringLiteral("OLD"), project, foreman, QDate::currentDate(), 11);
    fx.addLine(QStringLiteral("OLD"), item, QStringLiteral("30"), QStringLiteral("50000"));
    QList<WorkOrderLine> lines;
    for (const auto& [volume, price] : c.lines)
        lines << line(volume, price);
    // checkLines returns the first refusal, or an empty optional when every line passes.
    const std::optional<LineRefusal> refusal = dm.checkLines(lines);
    if (c.refusedLine < 0) {
        // gtest evaluates the streamed message only when the assertion fails, so refusal is
        // dereferenced only when it holds a value.
        EXPECT_FALSE(refusal) << refusal->message.toStdString();
    } else {
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->line, c.refusedLine);
        EXPECT_EQ(refusal->message, QString::fromLatin1(c.message));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckLinesTest,
    ::testing::Values(
        CheckCase{"11", {{"40", "50000"}, {"30", "50000"}}, -1, nullptr},
        CheckCase{"11", {{"40", "50000"}, {"30.001", "50000"}}, 0, "Volume SPK melebihi RAP."},
        CheckCase{"01", {{"40", "50000"}, {"40", "50000"}}, -1, nullptr},
        CheckCase{"11", {{"1", "50000"}, {"1", "50000.01"}}, 1, "Harga SPK melebihi RAP."},
        CheckCase{"10", {{"1", "50000"}, {"1", "90000"}}, -1, nullptr}));

TEST_F(TDMSPKSaveTest, OverlongLineTextsAreRefusedBeforeAnythingIsCut) {
    QList<WorkOrderLine> lines = {line("1", "1000"), line("1", "1000")};
    // A 257-character description is refused at its own line, while 256 characters pass, so the
    // limit is checked on the full text.
    lines[1].desc = QString(257, u'x');
    const std::optional<LineRefusal> refusal = dm.checkLines(lines);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->line, 1);
    lines[1].desc = QString(256, u'x');
    EXPECT_FALSE(dm.checkLines(lines));
}

TEST(BudgetItemTest, AFullyCommittedItemLeavesNothing) {
    BudgetItem item;
    item.validateType = QStringLiteral("11");
    item.measurementID = 2;
    item.quantity = Decimal::fromInt(100);
    item.committed = Decimal::fromInt(100);
    // 100 budgeted minus 100 committed leaves exactly zero.
    EXPECT_EQ(item.remaining(), Decimal());
    // With nothing left, any positive volume such as 0.001 is an excess, while a zero volume is
    // not.
    EXPECT_TRUE(item.volumeExceeded(Decimal::fromString(u"0.001"), Decimal()));
    EXPECT_FALSE(item.volumeExceeded(Decimal(), Decimal()));
    item.measurementID = 1; // lump sums are never checked for volume
    EXPECT_FALSE(item.volumeExceeded(Decimal::fromInt(5), Decimal()));
}

} // namespace
