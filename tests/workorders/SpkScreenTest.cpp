/*
 * Drives the work-order screens against a fresh test database: the line dialog, the entry dialog
 * and the register view. Message boxes are answered through MessageScript, and modal dialogs are
 * handled through ScreenDriver callbacks that are registered before the click that opens them.
 * SpkScreenTest logs a user in and opens the project scope on the main data module, and the
 * dialogs read the current project from there. The entry dialog and the tests write lines into the
 * shared TDMSPK detail dataset, and the register reads into adospProjectSPKMandorView in the
 * background. SpkRegisterTest adds a budget item and captures every print's template name.
 */
#include "app/SessionContext.h"
#include "app/TDMMain.h"
#include "app/TFmAuditHistory.h"
#include "masterdata/TDMCompany.h"
#include "masterdata/TFmCompanyList.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportPrinter.h"
#include "platform/ui/BrowseEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/LookupBox.h"
#include "platform/ui/MemoEdit.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/UpperCaseEdit.h"
#include "support/MessageScript.h"
#include "support/ScreenDriver.h"
#include "support/TestDatabase.h"
#include "workorders/SpkFixture.h"
#include "workorders/TDMSPK.h"
#include "workorders/TFmProjectSPKMandorEntry.h"
#include "workorders/TFmProjectSPKMandorEntry2.h"
#include "workorders/TFmProjectSPKMandorView.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace workorders;
using masterdata::TDMCompany;
using masterdata::TFmCompanyList;

using skmtest::MessageScript;
using skmtest::MsgAnswer;
using skmtest::MsgKind;
using skmtest::ScreenDriver;

namespace {

// A logged-in session on a fresh database with one project in scope.
class SpkScreenTest : public ::testing::Test {
protected:
    // The session is reset first so that the user and workstation names are the only values
    // present.
    void SetUp() override {
        SessionContext.reset();
        SessionContext.UserName = QStringLiteral("Tester");
        SessionContext.WorkstationName = QStringLiteral("WS-1");
        project = fx.addProject(QStringLiteral("PRJ-S"), QStringLiteral("Ruko Dago"));
        foreman = fx.addCompany(QStringLiteral("CV. KARYA MANDIRI"), QStringLiteral("022-111"));
        // The main connection must be open before OpenProjectScope. The dialogs and data modules
        // below work through this connection, not through the fixture's.
        main.ADOConn.open(db.saSettings());
        // FULL project access lets the scope include the single project created above; the
        // assertion below confirms it became current.
        const int user =
            db.scalar(QStringLiteral("INSERT INTO admUser (UserCode, UserName, UserPassword, "
                                     "ProjectAccess) VALUES ('t', 'Tester', 'x', 'FULL') RETURNING "
                                     "UserID"))
                .toInt();
        main.OpenProjectScope(user);
        ASSERT_EQ(main.currentProjectID(), project);
    }
    void TearDown() override { SessionContext.reset(); }

    // Picks the foreman in the company picker as a user does: focus its row, Select.
    void pickForeman(TFmProjectSPKMandorEntry& dlg, const QString& name) {
        // The callback is registered before the browse click because the picker is modal and
        // blocks the click until it closes. verifyModals then checks that the callback ran.
        ScreenDriver drv;
        drv.onNextModal<TFmCompanyList>([name](TFmCompanyList* picker) {
            const db::Dataset& ds = *picker->cxGrid1->dataset();
            // Focuses the row whose company name matches. ToolButton3 then selects the focused
            // row, which fills the dialog's name and phone.
            for (int r = 0; r < ds.rowCount(); ++r)
                if (ds.value(r, u"CompanyName").toString() == name)
                    picker->cxGrid1->focusDatasetRow(r);
            picker->ToolButton3->click();
        });
        dlg.txtSPKMandorName->browseButton()->click();
        drv.verifyModals();
    }

    skmtest::TestDatabase db;
    skmtest::SpkFixture fx{db};
    // main is declared before company and dm because both take its connection by address.
    TDMMain main;
    TDMCompany company{&main.ADOConn};
    TDMSPK dm{&main.ADOConn};
    int project = 0;
    int foreman = 0;
};

// ---------------------------------------------------------------- line dialog

TEST_F(SpkScreenTest, EmptyLineShowsThreeWarningsInOrderAndFocusEndsOnPrice) {
    // The detail dataset is opened before the dialog is built, giving the dialog a dataset to
    // append its line to.
    dm.openSPKDetail(QStringLiteral("AUTOMATIC"));
    TFmProjectSPKMandorEntry2 dlg(project);
    ScreenDriver drv(&dlg);
    drv.show();
    MessageScript ms;
    ms.expect(MsgKind::Confirmation, QStringLiteral("Apakah data akan disimpan ?"), MsgAnswer::Yes)
        .expect(MsgKind::Warning, QStringLiteral("RAP Pekerjaan belum diisi."))
        .expect(MsgKind::Warning, QStringLiteral("Uraian Pekerjaan belum diisi."))
        .expect(MsgKind::Warning, QStringLiteral("Harga SPK belum diisi."));
    // Each empty required field warns in turn, and the save returns false. Focus ends on the last
    // field that warned, the price.
    EXPECT_FALSE(dlg.runSave());
    EXPECT_EQ(QApplication::focusWidget(), dlg.txtProjectSPKPriceAmount);
    EXPECT_FALSE(dlg.line());
    // An untouched location field already holds its default, so it is not among the warnings.
    EXPECT_EQ(dlg.txtRAPLocation->text(), QStringLiteral("ALL AREA"));
}

// Remaining volume is the item's budget volume minus the volume already ordered. Here that is 120
// − 100.125 = 19.875, which is proposed as the quantity.
TEST_F(SpkScreenTest, ChoosingAnItemProposesDescriptionUnitAndRemainingVolume) {
    const int item =
        fx.addBudgetItem(project, QStringLiteral("8.1"), QStringLiteral("Pasang keramik"),
                         QStringLiteral("Lantai 2"), 2, QStringLiteral("120"),
                         QStringLiteral("55000"), QStringLiteral("11"));
    // An earlier work order in status 11 counts toward the ordered volume.
    fx.addWorkOrder(QStringLiteral("OLD"), project, foreman, QDate::currentDate(), 11);
    fx.addLine(QStringLiteral("OLD"), item, QStringLiteral("100.125"), QStringLiteral("55000"));
    dm.openSPKDetail(QStringLiteral("AUTOMATIC"));
    TFmProjectSPKMandorEntry2 dlg(project);
    // setValue returns true only when the item is among the dialog's choices. Choosing it fills
    // the description in upper case and appends the location in parentheses.
    ASSERT_TRUE(dlg.cboRAPUpah->setValue(item));
    EXPECT_EQ(dlg.txtRAPDesc->text(), QStringLiteral("PASANG KERAMIK"));
    EXPECT_EQ(dlg.txtProjectSPKUraian->text(), QStringLiteral("PASANG KERAMIK (LANTAI 2)"));
    EXPECT_EQ(dlg.cboMeasurement->value().toInt(), 2);
    EXPECT_EQ(dlg.txtPreviousQuantity->value(), db::Decimal::fromString(u"100.125"));
    EXPECT_EQ(dlg.txtProjectSPKQuantity->value(), db::Decimal::fromString(u"19.875"));

    // The total is quantity × price: 19.875 × 50000 = 993750.
    dlg.txtProjectSPKPriceAmount->setValue(50000);
    EXPECT_EQ(dlg.txtProjectSPKTotalAmount->value(), db::Decimal::fromString(u"993750"));
    {
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, QStringLiteral("Apakah data akan disimpan ?"),
                  MsgAnswer::Yes);
        // A quantity equal to the remaining volume is not counted as exceeding the budget.
        EXPECT_TRUE(dlg.runSave()); // the whole remaining volume passes
    }
    ASSERT_TRUE(dlg.line());
    EXPECT_EQ(dlg.line()->rap2ID, item);
    EXPECT_EQ(dlg.line()->measurementID, 2);
    EXPECT_EQ(dlg.line()->total(), db::Decimal::fromInt(993750));
}

// Two earlier lines of 50 and 5 sum to 55, more than the budget of 50. The proposal is clamped to
// an empty Decimal rather than −5.
TEST_F(SpkScreenTest, AFullyCommittedItemProposesZero) {
    const int item = fx.addBudgetItem(project, QStringLiteral("8.2"), QStringLiteral("Acian"),
                                      QStringLiteral("Lantai 2"), 2, QStringLiteral("50"),
                                      QStringLiteral("1000"), QStringLiteral("11"));
    // A status-2 work order counts toward the ordered volume too.
    fx.addWorkOrder(QStringLiteral("OLD"), project, foreman, QDate::currentDate(), 2);
    fx.addLine(QStringLiteral("OLD"), item, QStringLiteral("50"), QStringLiteral("1000"));
    fx.addLine(QStringLiteral("OLD"), item, QStringLiteral("5"), QStringLiteral("1000"));
    TFmProjectSPKMandorEntry2 dlg(project);
    ASSERT_TRUE(dlg.cboRAPUpah->setValue(item));
    EXPECT_EQ(dlg.txtPreviousQuantity->value(), db::Decimal::fromInt(55));
    EXPECT_EQ(dlg.txtProjectSPKQuantity->value(), db::Decimal());
}

// Budget checks: flags, unit 1, equality passes.
struct BudgetCase {
    // Two characters. The cases show that the first turns the volume check on and the second turns
    // the price check on.
    const char* flags;
    int unit;
    const char* volume;
    const char* price;
    // Text of the single warning expected after the confirmation.
    const char* message; // nullptr when the line passes
};

// Reuses SpkScreenTest's logged-in setup for each BudgetCase.
class LineBudgetTest : public SpkScreenTest, public ::testing::WithParamInterface<BudgetCase> {};

TEST_P(LineBudgetTest, FlagsDecideTheChecks) {
    const BudgetCase c = GetParam();
    // Every case uses a budget of volume 10 at price 1000; only flags, unit, volume and price
    // vary.
    const int item = fx.addBudgetItem(project, QStringLiteral("9.1"), QStringLiteral("Cat dinding"),
                                      QStringLiteral("All"), c.unit, QStringLiteral("10"),
                                      QStringLiteral("1000"), QString::fromLatin1(c.flags));
    dm.openSPKDetail(QStringLiteral("AUTOMATIC"));
    TFmProjectSPKMandorEntry2 dlg(project);
    ScreenDriver drv(&dlg);
    drv.show();
    ASSERT_TRUE(dlg.cboRAPUpah->setValue(item));
    dlg.txtProjectSPKQuantity->setValue(db::Decimal::fromString(QString::fromLatin1(c.volume)));
    dlg.txtProjectSPKPriceAmount->setValue(db::Decimal::fromString(QString::fromLatin1(c.price)));
    MessageScript ms;
    ms.expect(MsgKind::Confirmation, QStringLiteral("Apakah data akan disimpan ?"), MsgAnswer::Yes);
    // A passing case expects only the confirmation, so an extra warning would not be scripted.
    if (c.message)
        ms.expect(MsgKind::Warning, QString::fromLatin1(c.message));
    // The save result and the presence of a stored line both follow from whether a warning is
    // expected.
    EXPECT_EQ(dlg.runSave(), c.message == nullptr);
    EXPECT_EQ(dlg.line().has_value(), c.message == nullptr);
}

// Volume 10 against 10 passes and 10.001 is refused. Unit 1 skips the volume check even with flags
// 11, and so does flag 01. A price of 1000.01 is refused under 11. Flag 10 accepts price 9999.
// Flags 00 still refuse a price of 0 as missing.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineBudgetTest,
    ::testing::Values(BudgetCase{"11", 2, "10", "1000", nullptr},
                      BudgetCase{"11", 2, "10.001", "1000", "Volume SPK melebihi RAP."},
                      BudgetCase{"11", 1, "50", "1000", nullptr},
                      BudgetCase{"01", 2, "50", "1000", nullptr},
                      BudgetCase{"11", 2, "5", "1000.01", "Harga SPK melebihi RAP."},
                      BudgetCase{"10", 2, "5", "9999", nullptr},
                      BudgetCase{"00", 2, "999", "0", "Harga SPK belum diisi."},
                      BudgetCase{"00", 2, "999", "99999", nullptr}));

// ---------------------------------------------------------------- entry dialog

TEST_F(SpkScreenTest, InsertFillsFromTheCurrentProjectAndValidatesInOrder) {
    // In Insert mode the dialog fills the project, the manager and today's date from the current
    // project, with retention 5 and PPh 4. The total is read-only because it is computed from the
    // lines.
    TFmProjectSPKMandorEntry dlg(EntryMode::Insert);
    ScreenDriver drv(&dlg);
    drv.show();
    EXPECT_EQ(dlg.txtProjectFullName->text(), QStringLiteral("PRJ-S - Ruko Dago"));
    EXPECT_EQ(dlg.txtProjectManagerName->text(), QStringLiteral("Budi Santoso PRJ-S"));
    EXPECT_EQ(dlg.datSPKDate->date(), QDate::currentDate());
    EXPECT_EQ(dlg.txtSPKRetensi->value(), db::Decimal::fromInt(5));
    EXPECT_EQ(dlg.txtSPKPPh->value(), db::Decimal::fromInt(4));
    EXPECT_TRUE(dlg.txtSPKTotalAmount->isReadOnly());

    struct Step {
        std::function<void()> prepare;
        QString message;
        QWidget* focus;
    };
    // The date is cleared first so that the first save stops at the first check.
    dlg.datSPKDate->clear();
    // Each step repairs the field that failed before it, so the next save reaches the next check.
    // The expected focus is the field, or the Add button, that the warning refers to.
    const std::vector<Step> steps = {
        {[] {}, QStringLiteral("Tanggal SPK belum diisi."), dlg.datSPKDate->lineEdit()},
        {[&] { dlg.datSPKDate->setDate(QDate::currentDate()); },
         QStringLiteral("No. SPK belum diisi."), dlg.txtSPKCode},
        {[&] { dlg.txtSPKCode->setText(QStringLiteral("SPK/001")); },
         QStringLiteral("Nama mandor belum diisi."), dlg.txtSPKMandorName->lineEdit()},
        {[&] { dlg.txtSPKMandorName->setText(QStringLiteral("CV. KARYA MANDIRI")); },
         QStringLiteral("Item pekerjaan belum diisi."), dlg.btnAdd},
    };
    for (const Step& s : steps) {
        s.prepare();
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, QStringLiteral("Apakah data akan disimpan ?"),
                  MsgAnswer::Yes)
            .expect(MsgKind::Warning, s.message);
        // Every step's save fails, and focus must move to that step's widget.
        EXPECT_FALSE(dlg.runSave());
        EXPECT_EQ(QApplication::focusWidget(), s.focus) << s.message.toStdString();
    }
    // Cancel on the confirmation stops before any check, so no warning is scripted.
    MessageScript cancel;
    cancel.expect(MsgKind::Confirmation, QStringLiteral("Apakah data akan disimpan ?"),
                  MsgAnswer::Cancel);
    EXPECT_FALSE(dlg.runSave());
}

TEST_F(SpkScreenTest, UpdateOfAWorkOrderThatIsGoneWarnsAndTheDialogCloses) {
    // The script is set up before the dialog because the constructor itself warns when the work
    // order is not found.
    MessageScript ms;
    ms.expect(MsgKind::Warning, QStringLiteral("SPK SPK/GONE tidak ditemukan."));
    TFmProjectSPKMandorEntry dlg(EntryMode::Update, QStringLiteral("SPK/GONE"));
    // loaded() is false, and exec returns Rejected without the dialog waiting on the user.
    EXPECT_FALSE(dlg.loaded());
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
}

TEST_F(SpkScreenTest, EscapeAndTutupAskBeforeDiscardingWhatWasTyped) {
    TFmProjectSPKMandorEntry dlg(EntryMode::Insert);
    ScreenDriver drv(&dlg);
    drv.show();
    dlg.txtSPKCode->setText(QStringLiteral("SPK/ESC"));
    const QString ask = QStringLiteral("apakah anda akan membatalkan proses ini?");
    {
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, ask, MsgAnswer::Cancel);
        // Escape asks before discarding typed text; Cancel keeps the dialog open with its
        // contents.
        QTest::keyClick(&dlg, Qt::Key_Escape);
    }
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.txtSPKCode->text(), QStringLiteral("SPK/ESC"));
    {
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, ask, MsgAnswer::Yes);
        // The close button asks the same question; Yes closes the dialog as Rejected.
        drv.click(QStringLiteral("btnClose"));
    }
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST_F(SpkScreenTest, RunningTotalFollowsTheLinesAndASaveSendsEverything) {
    const int a = fx.addBudgetItem(project, QStringLiteral("10.1"), QStringLiteral("Galian"),
                                   QStringLiteral("A"), 3, QStringLiteral("100"),
                                   QStringLiteral("80000"), QStringLiteral("11"));
    TFmProjectSPKMandorEntry dlg(EntryMode::Insert);
    // Rows appended straight to the detail dataset update the dialog's total, so the dialog
    // follows the dataset rather than only its own Add button.
    dm.adodsSPKDetail.appendRow({{"RAP2ID", a},
                                 {"SPKDWorkDesc", QStringLiteral("Galian A")},
                                 {"MeasurementID", 3},
                                 {"SPKDQuantity", QStringLiteral("2.5")},
                                 {"SPKDPriceAmount", 80000}});
    dm.adodsSPKDetail.appendRow({{"RAP2ID", a},
                                 {"SPKDWorkDesc", QStringLiteral("Galian B")},
                                 {"MeasurementID", 3},
                                 {"SPKDQuantity", QStringLiteral("1")},
                                 {"SPKDPriceAmount", 70000}});
    // 2.5 × 80000 + 1 × 70000 = 270000.
    EXPECT_EQ(dlg.txtSPKTotalAmount->value(), db::Decimal::fromInt(270000));
    // Raising row 1's quantity to 2 gives 200000 + 140000 = 340000.
    dm.adodsSPKDetail.setValue(1, u"SPKDQuantity", 2);
    EXPECT_EQ(dlg.txtSPKTotalAmount->value(), db::Decimal::fromInt(340000));

    dlg.txtSPKCode->setText(QStringLiteral("SPK/010"));
    // Picking the foreman also fills the phone number from the company record.
    pickForeman(dlg, QStringLiteral("CV. KARYA MANDIRI"));
    EXPECT_EQ(dlg.txtSPKMandorTelp->text(), QStringLiteral("022-111"));
    MessageScript ms;
    ms.expect(MsgKind::Confirmation, QStringLiteral("Apakah data akan disimpan ?"), MsgAnswer::Yes);
    // The save writes both lines and the header with the computed total and the picked company.
    EXPECT_TRUE(dlg.runSave());
    EXPECT_EQ(fx.lineCount(QStringLiteral("SPK/010")), 2);
    EXPECT_EQ(db.scalar(QStringLiteral(
                            "SELECT SPKTotalAmount FROM mstProjectSPK WHERE SPKCode = 'SPK/010'"))
                  .toDouble(),
              340000.0);
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT CompanyID FROM mstProjectSPK WHERE SPKCode = 'SPK/010'"))
            .toInt(),
        foreman);
}

TEST_F(SpkScreenTest, ARefusedLineLeavesNothingOnTheServerAndTheDialogKeepsEverything) {
    // Flags 00 keep the budget checks from stopping either line in the dialog, so the refusal
    // comes from the server.
    const int good = fx.addBudgetItem(project, QStringLiteral("11.1"), QStringLiteral("Bekisting"),
                                      QStringLiteral("A"), 2, QStringLiteral("100"),
                                      QStringLiteral("50000"), QStringLiteral("00"));
    const int otherProject = fx.addProject(QStringLiteral("PRJ-X"), QStringLiteral("Lain"));
    // This item belongs to another project, and the server refuses it on the second line.
    const int foreign = fx.addBudgetItem(
        otherProject, QStringLiteral("11.2"), QStringLiteral("Asing"), QStringLiteral("B"), 2,
        QStringLiteral("100"), QStringLiteral("50000"), QStringLiteral("00"));
    TFmProjectSPKMandorEntry dlg(EntryMode::Insert);
    dm.adodsSPKDetail.appendRow({{"RAP2ID", good},
                                 {"SPKDWorkDesc", QStringLiteral("Baik")},
                                 {"MeasurementID", 2},
                                 {"SPKDQuantity", 1},
                                 {"SPKDPriceAmount", 1000}});
    dm.adodsSPKDetail.appendRow({{"RAP2ID", foreign},
                                 {"SPKDWorkDesc", QStringLiteral("Ditolak")},
                                 {"MeasurementID", 2},
                                 {"SPKDQuantity", 1},
                                 {"SPKDPriceAmount", 1000}});
    dlg.txtSPKCode->setText(QStringLiteral("SPK/REF"));
    pickForeman(dlg, QStringLiteral("CV. KARYA MANDIRI"));
    dlg.txtSPKDesc->setText(QStringLiteral("catatan"));
    {
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, QStringLiteral("Apakah data akan disimpan ?"),
                  MsgAnswer::Yes)
            .expectAny(MsgKind::Warning); // the server's refusal of the second line
        // The whole save is rolled back: no header and no lines remain.
        EXPECT_FALSE(dlg.runSave());
    }
    EXPECT_FALSE(fx.workOrderExists(QStringLiteral("SPK/REF")));
    EXPECT_EQ(fx.lineCount(QStringLiteral("SPK/REF")), 0);
    // On a refusal the dialog keeps its rows and typed fields, and the connection leaves no
    // transaction open.
    EXPECT_EQ(dm.adodsSPKDetail.rowCount(), 2);
    EXPECT_EQ(dlg.txtSPKCode->text(), QStringLiteral("SPK/REF"));
    EXPECT_EQ(dlg.txtSPKDesc->text(), QStringLiteral("catatan"));
    EXPECT_FALSE(main.ADOConn.inTransaction());

    // Without the refused line the same dialog saves.
    dm.adodsSPKDetail.deleteRow(1);
    MessageScript ms;
    ms.expect(MsgKind::Confirmation, QStringLiteral("Apakah data akan disimpan ?"), MsgAnswer::Yes);
    EXPECT_TRUE(dlg.runSave());
    EXPECT_EQ(fx.lineCount(QStringLiteral("SPK/REF")), 1);
}

// ---------------------------------------------------------------- register

TEST(SpkRegisterPeriod, WeekRunsMondayToSunday) {
    // A Wednesday maps to the Monday two days before and the Sunday four days after.
    const QDate wednesday(2026, 12, 9);
    EXPECT_EQ(TFmProjectSPKMandorView::weekStart(wednesday), QDate(2026, 12, 7));
    EXPECT_EQ(TFmProjectSPKMandorView::weekEnd(wednesday), QDate(2026, 12, 13));
    // A Sunday belongs to the week that began six days earlier, and a Monday starts its own week.
    EXPECT_EQ(TFmProjectSPKMandorView::weekStart(QDate(2026, 12, 13)), QDate(2026, 12, 7));
    EXPECT_EQ(TFmProjectSPKMandorView::weekStart(QDate(2026, 12, 7)), QDate(2026, 12, 7));
}

struct StatusCase {
    // Status stored on the single work order the register lists.
    int status;
    const char* updateInfo; // nullptr: nothing
};

class RegisterStatusTest : public SpkScreenTest,
                           public ::testing::WithParamInterface<StatusCase> {};

// For each status here Update shows its information message, and Delete is always refused, leaving
// the work order in place.
TEST_P(RegisterStatusTest, UpdateAndDeleteFollowTheStatus) {
    const StatusCase c = GetParam();
    fx.addWorkOrder(QStringLiteral("SPK-R"), project, foreman, QDate::currentDate(), c.status);
    // The view is created on the heap and deleted at the end of the test. waitForGrid waits for
    // its background read before the row count is checked.
    auto* view = new TFmProjectSPKMandorView;
    ScreenDriver drv(view);
    ASSERT_TRUE(drv.waitForGrid(QStringLiteral("cxGrid1")));
    ASSERT_EQ(dm.adospProjectSPKMandorView.rowCount(), 1);
    {
        MessageScript ms;
        if (c.updateInfo)
            ms.expect(MsgKind::Information, QString::fromLatin1(c.updateInfo));
        view->TbtnUpdate->click();
    }
    {
        MessageScript ms;
        ms.expect(MsgKind::Warning, QStringLiteral("SPK ini tidak dapat dihapus."));
        view->TbtnDelete->click();
    }
    EXPECT_TRUE(fx.workOrderExists(QStringLiteral("SPK-R")));
    delete view;
}

INSTANTIATE_TEST_SUITE_P(Statuses, RegisterStatusTest,
                         ::testing::Values(StatusCase{11, "SPK telah diajukan."},
                                           StatusCase{2, "SPK telah disetujui."},
                                           StatusCase{5, "SPK telah diputus atau dibatalkan."},
                                           StatusCase{3, "SPK telah diputus atau dibatalkan."}));

// The register defaults to the current Monday-to-Sunday week. The order on Sunday is included and
// the one on the Sunday before is left out.
TEST_F(SpkScreenTest, RegisterShowsTheWeekDeletesAndFollowsTheProject) {
    const QDate monday = TFmProjectSPKMandorView::weekStart(QDate::currentDate());
    fx.addWorkOrder(QStringLiteral("IN-1"), project, foreman, monday, 1);
    fx.addWorkOrder(QStringLiteral("IN-2"), project, foreman, monday.addDays(6), 1);
    fx.addWorkOrder(QStringLiteral("OUT"), project, foreman, monday.addDays(-1), 1);
    auto* view = new TFmProjectSPKMandorView;
    ScreenDriver drv(view);
    EXPECT_EQ(view->datPeriodStart->date(), monday);
    EXPECT_EQ(view->datPeriodEnd->date(), monday.addDays(6));
    ASSERT_TRUE(drv.waitForGrid(QStringLiteral("cxGrid1")));
    EXPECT_EQ(dm.adospProjectSPKMandorView.rowCount(), 2);

    // Dates alone do not re-query; Refresh does.
    view->datPeriodStart->setDate(monday.addDays(-7));
    EXPECT_FALSE(view->cxGrid1->isLoading());
    EXPECT_EQ(dm.adospProjectSPKMandorView.rowCount(), 2);
    view->TbtnRefresh->click();
    ASSERT_TRUE(drv.waitForGrid(QStringLiteral("cxGrid1")));
    EXPECT_EQ(dm.adospProjectSPKMandorView.rowCount(), 3);

    // Delete of a status-1 work order, then the register re-queries.
    dm.adospProjectSPKMandorView.first();
    const QString code = dm.adospProjectSPKMandorView.asString(u"SPKCode");
    ASSERT_EQ(view->cxGrid1->currentDataRow(), 0);
    {
        MessageScript ms;
        ms.expect(MsgKind::Confirmation,
                  QStringLiteral("Apakah anda benar-benar akan menhapus SPK ini ?\n") + code,
                  MsgAnswer::Yes)
            .expectAny(MsgKind::Information);
        view->TbtnDelete->click();
    }
    EXPECT_FALSE(fx.workOrderExists(code));
    ASSERT_TRUE(drv.waitForGrid(QStringLiteral("cxGrid1")));
    EXPECT_EQ(dm.adospProjectSPKMandorView.rowCount(), 2);

    // The current project changes: the register follows it.
    db.exec(QStringLiteral("DELETE FROM mstProjectSPKDetail"));
    db.exec(QStringLiteral("UPDATE mstProjectSPK SET ProjectID = :p"),
            {{"p", fx.addProject(QStringLiteral("PRJ-T"), QStringLiteral("Lain"))}});
    main.adodsProject.reopen();
    ASSERT_TRUE(drv.waitForGrid(QStringLiteral("cxGrid1")));
    EXPECT_EQ(dm.adospProjectSPKMandorView.rowCount(), 0);
    delete view;
}

TEST_F(SpkScreenTest, PrintPicksTheFinalTemplateOnlyForApprovedWorkOrders) {
    // An empty folder has no template files, so the print warns with the template's file name and
    // returns false.
    QTemporaryDir dir;
    report::ReportPrinter::setReportsFolder(dir.path());
    fx.addWorkOrder(QStringLiteral("P-2"), project, foreman, QDate::currentDate(), 2);
    fx.addWorkOrder(QStringLiteral("P-11"), project, foreman, QDate::currentDate(), 11);
    for (auto [code, status, name] : {std::tuple{"P-2", 2, "rptProjectSPKMandorPrint"},
                                      std::tuple{"P-11", 11, "rptProjectSPKMandorPrintDraft"}}) {
        MessageScript ms;
        ms.expectMatching(MsgKind::Warning, QRegularExpression(QString::fromLatin1(name) +
                                                               QStringLiteral(R"(\.rpt\.xml)")));
        EXPECT_FALSE(dm.DoPrintSPKMandor(QString::fromLatin1(code), status));
        // Even when the print fails, the chosen template name and the loaded print row are kept.
        // The template choice and the data read happen before the file is looked for.
        EXPECT_EQ(dm.lastTemplateName(), QString::fromLatin1(name));
        EXPECT_EQ(dm.adodsSPKPrint.asString(u"SPKCode"), QString::fromLatin1(code));
    }
    // Cleared because the folder is static and would otherwise reach later tests.
    report::ReportPrinter::setReportsFolder(QString());
}

} // namespace

namespace {

// The budget-item list opens with its rows visible under the header, and typing
// narrows it to the matching items.
TEST_F(SpkScreenTest, BudgetItemListShowsItsRowsAndTypingNarrowsIt) {
    // Two of the three descriptions contain "pasang", which the completion below must match.
    for (const char* desc : {"Pasang bata", "Plester dinding", "Pasang keramik"})
        fx.addBudgetItem(project, QStringLiteral("8.9"), QString::fromLatin1(desc),
                         QStringLiteral("Lantai 1"), 2, QStringLiteral("10"),
                         QStringLiteral("1000"), QStringLiteral("11"));
    TFmProjectSPKMandorEntry2 dlg(project);
    ScreenDriver drv(&dlg);
    drv.show();
    QComboBox* combo = dlg.cboRAPUpah->comboBox();
    // The popup is a table whose viewport must be tall enough to show at least three rows under
    // the header.
    combo->showPopup();
    auto* view = qobject_cast<QTableView*>(combo->view());
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->isVisible());
    EXPECT_GE(view->viewport()->height(), 3 * view->rowHeight(0));
    combo->hidePopup();

    combo->setFocus();
    combo->lineEdit()->clear();
    // Typing lowercase text filters the completer to the two matching items.
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("pasang"));
    QCompleter* completer = combo->completer();
    ASSERT_TRUE(completer);
    EXPECT_TRUE(completer->popup()->isVisible());
    EXPECT_EQ(completer->completionCount(), 2);
    // Down then Return picks a completion, which sets the combo value and fills the uppercase
    // description.
    QTest::keyClick(completer->popup(), Qt::Key_Down);
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    EXPECT_FALSE(dlg.cboRAPUpah->isNull());
    EXPECT_TRUE(dlg.txtRAPDesc->text().startsWith(QStringLiteral("PASANG")));
}

} // namespace

namespace {

// A register on one status-1 work order with a line, printing into `printed`.
class SpkRegisterTest : public SpkScreenTest {
protected:
    void SetUp() override {
        // The base SetUp runs first because the budget item needs the project it creates.
        SpkScreenTest::SetUp();
        item = fx.addBudgetItem(project, QStringLiteral("13.1"), QStringLiteral("Galian"),
                                QStringLiteral("A"), 3, QStringLiteral("100"),
                                QStringLiteral("80000"), QStringLiteral("11"));
        // Prints go through the report templates, and the handler records each template name in
        // the order printed.
        report::ReportPrinter::setReportsFolder(QStringLiteral(SKM_SOURCE_DIR "/reports"));
        report::ReportPrinter::setPreviewHandler([this](const report::Report&,
                                                        const report::PreparedReport&,
                                                        const QString& name) { printed << name; });
    }
    void TearDown() override {
        // The view is deleted before the static print settings are cleared, and the base TearDown
        // runs last.
        delete view;
        report::ReportPrinter::setPreviewHandler({});
        report::ReportPrinter::setReportsFolder(QString());
        SpkScreenTest::TearDown();
    }
    void addWorkOrder(const QString& code, int status, bool withLine = true) {
        fx.addWorkOrder(code, project, foreman, QDate::currentDate(), status);
        // Each default line is 2 × 80000.
        if (withLine)
            fx.addLine(code, item, QStringLiteral("2"), QStringLiteral("80000"));
    }
    void openRegister() {
        view = new TFmProjectSPKMandorView;
        waitLoaded();
        // Connected after the first load, so reloads counts only later re-reads.
        QObject::connect(&dm.adospProjectSPKMandorView, &db::Dataset::opened,
                         [this] { ++reloads; });
    }
    // The assertion sits in a helper of its own because a fatal gtest assertion may only stop a
    // void function.
    void waitLoaded() { ASSERT_TRUE(ScreenDriver(view).waitForGrid(QStringLiteral("cxGrid1"))); }
    // Focuses the first data row of work order `code` as a user's click would.
    void focusWorkOrder(const QString& code) {
        const db::Dataset& ds = dm.adospProjectSPKMandorView;
        for (int r = 0; r < ds.rowCount(); ++r)
            if (ds.value(r, u"SPKCode").toString() == code) {
                // Focuses the first dataset row of the code; a work order with several lines has
                // several rows.
                view->cxGrid1->focusDatasetRow(r);
                return;
            }
        // FAIL returns from this helper only, and the calling test goes on.
        FAIL() << "not listed: " << code.toStdString();
    }
    int status(const QString& code) {
        return db
            .scalar(QStringLiteral("SELECT StatusID FROM mstProjectSPK WHERE SPKCode = :c"),
                    {{"c", code}})
            .toInt();
    }

    int item = 0;
    TFmProjectSPKMandorView* view = nullptr;
    QStringList printed;
    int reloads = 0;
};

// On a group row (or with every row filtered away) the commands act on nothing and
// say so; they never fall back to the row focused before.
TEST_F(SpkRegisterTest, CommandsOnAGroupRowOrAHiddenRowActOnNothing) {
    // The register groups its rows, so the first group row found in the display is focused instead
    // of a data row.
    addWorkOrder(QStringLiteral("SPK/G1"), 1);
    openRegister();
    ScreenDriver drv(view);
    drv.show();
    focusWorkOrder(QStringLiteral("SPK/G1"));
    ASSERT_GE(view->cxGrid1->currentDataRow(), 0);
    QTableView* table = view->cxGrid1->view();
    int groupRow = -1;
    for (int r = 0; r < view->cxGrid1->displayRowCount() && groupRow < 0; ++r)
        if (view->cxGrid1->isGroupRow(r))
            groupRow = r;
    ASSERT_GE(groupRow, 0);
    table->setCurrentIndex(table->model()->index(groupRow, 0));
    const QString none = QStringLiteral("Tidak ada SPK yang dipilih.");
    // Each command warns that nothing is selected and leaves the work order, its status and the
    // prints unchanged.
    for (QToolButton* b : {view->TbtnUpdate, view->TbtnDelete, view->TbtnSubmit, view->TbtnPrint}) {
        MessageScript ms;
        ms.expect(MsgKind::Warning, none);
        b->click();
    }
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_EQ(status(QStringLiteral("SPK/G1")), 1);
    EXPECT_TRUE(fx.workOrderExists(QStringLiteral("SPK/G1")));

    // With every row filtered out, Print must not fall back to the row focused earlier.
    view->cxGrid1->setFilterText(QStringLiteral("SPKCode"), QStringLiteral("NOTHING"));
    MessageScript ms;
    ms.expect(MsgKind::Warning, none);
    view->TbtnPrint->click();
    EXPECT_TRUE(printed.isEmpty());
}

// "Riwayat" shows the audit trail of the focused work order only.
TEST_F(SpkRegisterTest, HistoryShowsTheFocusedWorkOrdersTrail) {
    addWorkOrder(QStringLiteral("SPK/H1"), 1);
    addWorkOrder(QStringLiteral("SPK/H2"), 1);
    openRegister();
    ScreenDriver drv(view);
    drv.show();
    focusWorkOrder(QStringLiteral("SPK/H2"));
    QStringList keys;
    // The history dialog is modal, so its rows are read in the callback before it closes.
    drv.onNextModal<TFmAuditHistory>([&](TFmAuditHistory* dialog) {
        ScreenDriver d(dialog);
        auto* grid = d.find<ui::DataGrid>(QStringLiteral("grdHistory"));
        for (int r = 0; r < grid->rowCountVisible(); ++r)
            keys << grid->displayText(r, QStringLiteral("Action"));
        d.click(QStringLiteral("btnClose"));
    });
    drv.click(QStringLiteral("TbtnHistory"));
    drv.verifyModals();
    // The header and its line were inserted (then the header's totals updated).
    ASSERT_GE(keys.size(), 2);
    EXPECT_EQ(keys.mid(0, 2), (QStringList{QStringLiteral("INSERT"), QStringLiteral("INSERT")}));
    EXPECT_EQ(keys.filter(QStringLiteral("DELETE")).size(), 0);
}

TEST_F(SpkRegisterTest, SubmitPrintsTheDraftAndReloads) {
    addWorkOrder(QStringLiteral("SPK/S1"), 1);
    openRegister();
    focusWorkOrder(QStringLiteral("SPK/S1"));
    // reloads is taken after focusing, so only the submit's re-read is counted.
    const int before = reloads;
    MessageScript ms;
    ms.expect(MsgKind::Confirmation,
              QStringLiteral("Apakah anda benar-benar akan mengajukan SPK ini ?"), MsgAnswer::Yes);
    view->TbtnSubmit->click();
    // A submitted status-1 order moves to status 11, prints the draft template once, and the
    // register re-reads.
    EXPECT_EQ(status(QStringLiteral("SPK/S1")), 11);
    EXPECT_EQ(printed, QStringList{QStringLiteral("rptProjectSPKMandorPrintDraft")});
    waitLoaded();
    EXPECT_EQ(reloads, before + 1);
}

TEST_F(SpkRegisterTest, ARefusedSubmitWarnsAndDoesNotReload) {
    // With no lines the server refuses the submit, so the status stays 1, nothing prints and no
    // re-read starts.
    addWorkOrder(QStringLiteral("SPK/S2"), 1, false); // no lines: the server refuses
    openRegister();
    focusWorkOrder(QStringLiteral("SPK/S2"));
    const int before = reloads;
    MessageScript ms;
    ms.expect(MsgKind::Confirmation,
              QStringLiteral("Apakah anda benar-benar akan mengajukan SPK ini ?"), MsgAnswer::Yes)
        .expectAny(MsgKind::Warning);
    view->TbtnSubmit->click();
    EXPECT_EQ(status(QStringLiteral("SPK/S2")), 1);
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_FALSE(view->cxGrid1->isLoading());
    EXPECT_EQ(reloads, before);
}

// A status-2 order is not submitted again. The question offers a reprint: No prints nothing, and
// Yes prints the final template without changing the status.
TEST_F(SpkRegisterTest, SubmitInAnotherStatusOffersAReprint) {
    addWorkOrder(QStringLiteral("SPK/S3"), 2);
    openRegister();
    focusWorkOrder(QStringLiteral("SPK/S3"));
    const QString ask = QStringLiteral("SPK ini telah diajukan, apakah hendak mencetak ulang?");
    {
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, ask, MsgAnswer::No);
        view->TbtnSubmit->click();
    }
    EXPECT_TRUE(printed.isEmpty());
    {
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, ask, MsgAnswer::Yes);
        view->TbtnSubmit->click();
    }
    EXPECT_EQ(printed, QStringList{QStringLiteral("rptProjectSPKMandorPrint")});
    EXPECT_EQ(status(QStringLiteral("SPK/S3")), 2);
}

// A database error while the entry dialog is being built is shown, and Entry
// still works afterwards.
TEST_F(SpkRegisterTest, EntryWorksAgainAfterTheDialogFailedToOpen) {
    openRegister();
    // Renaming the measurement table makes building the entry dialog fail. guarded shows that
    // error as a message box.
    db.exec(QStringLiteral("ALTER TABLE prefMeasurement RENAME TO prefMeasurementGone"));
    {
        MessageScript ms;
        ms.expectAny(MsgKind::Error);
        ui::guarded([&] { view->TbtnEntry->click(); });
    }
    // After the table is restored, the same button must open the dialog, showing that the failure
    // left no state behind.
    db.exec(QStringLiteral("ALTER TABLE prefMeasurementGone RENAME TO prefMeasurement"));
    ScreenDriver drv;
    bool opened = false;
    drv.onNextModal<TFmProjectSPKMandorEntry>([&](TFmProjectSPKMandorEntry* dlg) {
        opened = true;
        // Closes the dialog without the discard question that Escape or Close would ask.
        dlg->rejectWithoutAsking();
    });
    view->TbtnEntry->click();
    drv.verifyModals();
    EXPECT_TRUE(opened);
}

// Update opens the work order the user focused: its stored header and lines.
// Renumbered, with one line removed after its question, it saves.
TEST_F(SpkRegisterTest, UpdateLoadsTheWorkOrderAndSavesItRenumbered) {
    // SPK/U1 gets a second line, so its total is 2 × 80000 + 3 × 70000 = 370000.
    addWorkOrder(QStringLiteral("SPK/U1"), 1);
    fx.addLine(QStringLiteral("SPK/U1"), item, QStringLiteral("3"), QStringLiteral("70000"),
               QStringLiteral("Galian kedua"));
    addWorkOrder(QStringLiteral("SPK/U0"), 1);
    openRegister();
    focusWorkOrder(QStringLiteral("SPK/U1"));
    ScreenDriver drv;
    drv.onNextModal<TFmProjectSPKMandorEntry>([&](TFmProjectSPKMandorEntry* dlg) {
        EXPECT_EQ(dlg->mode(), EntryMode::Update);
        EXPECT_EQ(dlg->txtSPKCode->text(), QStringLiteral("SPK/U1"));
        EXPECT_EQ(dlg->txtSPKMandorName->text(), QStringLiteral("CV. KARYA MANDIRI"));
        EXPECT_EQ(dlg->txtSPKMandorTelp->text(), QStringLiteral("022-111"));
        EXPECT_EQ(dlg->txtProjectFullName->text(), QStringLiteral("PRJ-S - Ruko Dago"));
        ASSERT_EQ(dm.adodsSPKDetail.rowCount(), 2);
        EXPECT_EQ(dlg->txtSPKTotalAmount->value(), db::Decimal::fromInt(370000));
        // Removing row 0 after its question leaves 3 × 70000 = 210000.
        dm.adodsSPKDetail.setCurrentRow(0);
        {
            MessageScript ms;
            ms.expect(MsgKind::Confirmation,
                      QStringLiteral("Apakah anda akan menghapus item pekerjaan ini?"),
                      MsgAnswer::Yes);
            dlg->btnRemove->click();
        }
        EXPECT_EQ(dlg->txtSPKTotalAmount->value(), db::Decimal::fromInt(210000));
        // The code is changed before saving, so the save replaces SPK/U1 with SPK/U1-R.
        dlg->txtSPKCode->setText(QStringLiteral("SPK/U1-R"));
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, QStringLiteral("Apakah data akan disimpan ?"),
                  MsgAnswer::Yes)
            .expect(MsgKind::Information, QStringLiteral("SPK telah berhasil didata."));
        dlg->btnOK->click();
    });
    view->TbtnUpdate->click();
    drv.verifyModals();
    EXPECT_FALSE(fx.workOrderExists(QStringLiteral("SPK/U1")));
    EXPECT_EQ(fx.lineCount(QStringLiteral("SPK/U1-R")), 1);
    EXPECT_EQ(fx.lineCount(QStringLiteral("SPK/U0")), 1); // the other one untouched
}

// A refused header keeps the dialog open with everything typed.
TEST_F(SpkRegisterTest, ARefusedHeaderKeepsTheDialogOpen) {
    // An order with this code already exists, so the server refuses the header.
    addWorkOrder(QStringLiteral("SPK/TAKEN"), 1);
    TFmProjectSPKMandorEntry dlg(EntryMode::Insert);
    ScreenDriver drv(&dlg);
    drv.show();
    dm.adodsSPKDetail.appendRow({{"RAP2ID", item},
                                 {"SPKDWorkDesc", QStringLiteral("Galian")},
                                 {"MeasurementID", 3},
                                 {"SPKDQuantity", 1},
                                 {"SPKDPriceAmount", 1000}});
    dlg.txtSPKCode->setText(QStringLiteral("SPK/TAKEN"));
    pickForeman(dlg, QStringLiteral("CV. KARYA MANDIRI"));
    MessageScript ms;
    ms.expect(MsgKind::Confirmation, QStringLiteral("Apakah data akan disimpan ?"), MsgAnswer::Yes)
        .expectAny(MsgKind::Warning);
    dlg.btnOK->click();
    // The dialog stays open with its one line and the code as typed, and no transaction is left
    // open.
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dm.adodsSPKDetail.rowCount(), 1);
    EXPECT_FALSE(main.ADOConn.inTransaction());
}

// Lines typed into the grid are checked before the save: two lines of one item,
// each within its budget alone, are refused together.
TEST_F(SpkRegisterTest, SaveChecksTheLinesTogether) {
    TFmProjectSPKMandorEntry dlg(EntryMode::Insert);
    ScreenDriver drv(&dlg);
    drv.show();
    // Two lines of 60 on an item budgeted at 100: each passes alone, but together they make 120 >
    // 100.
    for (int i = 0; i < 2; ++i)
        dm.adodsSPKDetail.appendRow({{"RAP2ID", item},
                                     {"SPKDWorkDesc", QStringLiteral("Galian")},
                                     {"MeasurementID", 3},
                                     {"SPKDQuantity", 60},
                                     {"SPKDPriceAmount", 1000}});
    dlg.txtSPKCode->setText(QStringLiteral("SPK/TWICE"));
    pickForeman(dlg, QStringLiteral("CV. KARYA MANDIRI"));
    MessageScript ms;
    ms.expect(MsgKind::Confirmation, QStringLiteral("Apakah data akan disimpan ?"), MsgAnswer::Yes)
        .expect(MsgKind::Warning, QStringLiteral("Volume SPK melebihi RAP."));
    // The save stops with the volume warning before anything reaches the server.
    dlg.btnOK->click();
    EXPECT_FALSE(fx.workOrderExists(QStringLiteral("SPK/TWICE")));
    EXPECT_TRUE(dlg.isVisible());
}

// The foreman's "..." is reached with Tab and opens with Enter; F4 and Alt+Down in
// the field open the picker too. Close in the picker changes nothing.
TEST_F(SpkRegisterTest, ForemanPickerFromTheKeyboard) {
    TFmProjectSPKMandorEntry dlg(EntryMode::Insert);
    ScreenDriver drv(&dlg);
    drv.show();
    QWidget* button = dlg.txtSPKMandorName->browseButton();
    // The browse button must accept Tab focus so it can be reached without the mouse.
    EXPECT_NE(button->focusPolicy() & Qt::TabFocus, 0);
    int opened = 0;
    // Counts each opening and closes the picker with its Close button, which selects nothing.
    auto closePicker = [&](TFmCompanyList* picker) {
        ++opened;
        picker->TbtnClose->click();
    };
    drv.onNextModal<TFmCompanyList>(closePicker);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    drv.verifyModals();
    drv.onNextModal<TFmCompanyList>(closePicker);
    QTest::keyClick(dlg.txtSPKMandorName->lineEdit(), Qt::Key_F4);
    drv.verifyModals();
    drv.onNextModal<TFmCompanyList>(closePicker);
    QTest::keyClick(dlg.txtSPKMandorName->lineEdit(), Qt::Key_Down, Qt::AltModifier);
    drv.verifyModals();
    EXPECT_EQ(opened, 3);
    EXPECT_TRUE(dlg.txtSPKMandorName->text().isEmpty()); // Close chose nothing
    // The field stays empty and the draft's company is still 0 after all three openings.
    EXPECT_TRUE(dlg.draft().companyID == 0);
}

// The register reads in the background: the grid shows that it is reading, and a reload
// while the first read runs shows the new period only, never a row of the read it cancelled.
TEST_F(SpkRegisterTest, AReloadDuringTheReadShowsOnlyTheNewPeriod) {
    const QDate monday = TFmProjectSPKMandorView::weekStart(QDate::currentDate());
    addWorkOrder(QStringLiteral("SPK/NOW"), 1);
    // SPK/OLD falls two weeks back, outside the default week, and has two lines of 2 × 80000 and 1
    // × 5000.
    fx.addWorkOrder(QStringLiteral("SPK/OLD"), project, foreman, monday.addDays(-14), 1);
    fx.addLine(QStringLiteral("SPK/OLD"), item, QStringLiteral("2"), QStringLiteral("80000"));
    fx.addLine(QStringLiteral("SPK/OLD"), item, QStringLiteral("1"), QStringLiteral("5000"));
    view = new TFmProjectSPKMandorView;
    // Building the view starts the background read at once, and the load bar shows while it runs.
    EXPECT_TRUE(view->cxGrid1->isLoading());
    EXPECT_TRUE(view->cxGrid1->isLoadBarVisible());
    db::Dataset& ds = dm.adospProjectSPKMandorView;
    QStringList seen;
    // Records every code the dataset exposes through a reset or an append, so any row from the
    // cancelled read would show up in seen.
    auto record = [&](int first, int count) {
        for (int r = first; r < first + count; ++r)
            seen << ds.value(r, u"SPKCode").toString();
    };
    QObject::connect(&ds, &db::Dataset::rowsReset, view, [&] { record(0, ds.rowCount()); });
    QObject::connect(&ds, &db::Dataset::rowsAppended, view, record);

    // Setting the period to SPK/OLD's week and refreshing replaces the first read before it has
    // delivered rows.
    view->datPeriodStart->setDate(monday.addDays(-14));
    view->datPeriodEnd->setDate(monday.addDays(-8));
    view->TbtnRefresh->click(); // the first read has shown nothing yet
    waitLoaded();
    EXPECT_FALSE(view->cxGrid1->isLoadBarVisible());
    // Only SPK/OLD's two rows are ever shown. The footer sums them: 160000 + 5000 = 165000.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("SPK/OLD"), QStringLiteral("SPK/OLD")}));
    ASSERT_EQ(ds.rowCount(), 2);
    EXPECT_EQ(view->cxGrid1->rowCountVisible(), 2);
    EXPECT_EQ(view->cxGrid1->footerValue(QStringLiteral("SPKDTotalAmount")).value<db::Decimal>(),
              db::Decimal::fromInt(165000));
    // a command on the focused row works once rows are shown
    focusWorkOrder(QStringLiteral("SPK/OLD"));
    // A status-1 order prints with the draft template.
    view->TbtnPrint->click();
    EXPECT_EQ(printed, QStringList{QStringLiteral("rptProjectSPKMandorPrintDraft")});
}

TEST_F(SpkRegisterTest, RegisterTotalsKeepTwoDecimals) {
    fx.addWorkOrder(QStringLiteral("SPK/F1"), project, foreman, QDate::currentDate(), 1);
    // 1.5 × 1000.25 = 1500.375, shown with two decimals as 1500.38.
    fx.addLine(QStringLiteral("SPK/F1"), item, QStringLiteral("1.5"), QStringLiteral("1000.25"));
    openRegister();
    const db::Dataset& ds = dm.adospProjectSPKMandorView;
    ASSERT_EQ(ds.rowCount(), 1);
    // visualRowOf maps dataset row 0 to its grid row, which grouping can move.
    const int row = view->cxGrid1->visualRowOf(0);
    // The locale's decimal point is used so the check holds whatever the system locale is.
    EXPECT_TRUE(view->cxGrid1->displayText(row, QStringLiteral("SPKDTotalAmount"))
                    .endsWith(QLocale().decimalPoint() + QStringLiteral("38")));
}

} // namespace

namespace {

// No message box is ever shown while the save's transaction is open: a refused
// line, a refused header and a database error are told after the rollback.
TEST_F(SpkRegisterTest, NoMessageBoxWhileTheSaveIsOpen) {
    addWorkOrder(QStringLiteral("SPK/TAKEN"), 1);
    TFmProjectSPKMandorEntry dlg(EntryMode::Insert);
    ScreenDriver drv(&dlg);
    drv.show();
    dm.adodsSPKDetail.appendRow({{"RAP2ID", item},
                                 {"SPKDWorkDesc", QStringLiteral("Galian")},
                                 {"MeasurementID", 3},
                                 {"SPKDQuantity", 1},
                                 {"SPKDPriceAmount", 1000}});
    pickForeman(dlg, QStringLiteral("CV. KARYA MANDIRI"));
    QList<bool> openAtBox;
    QStringList kinds;
    // The handler records whether a transaction is open at each box and answers Yes to
    // confirmations. setHandler returns the previous handler, which is restored below.
    auto previous =
        ui::MessageService::setHandler([&](ui::MsgKind kind, const QString&, ui::MsgButtons) {
            openAtBox << main.ADOConn.inTransaction();
            kinds << ui::toString(kind);
            return kind == ui::MsgKind::Confirmation ? ui::MsgAnswer::Yes : ui::MsgAnswer::Ok;
        });
    // The first save is refused on the duplicate header code.
    dlg.txtSPKCode->setText(QStringLiteral("SPK/TAKEN")); // refused header
    dlg.btnOK->click();
    // Renaming the bulk-line function makes the second save fail with a database error after its
    // header is written.
    db.exec(QStringLiteral("ALTER FUNCTION procProjectSPKMandorDetailEntryBulk(varchar, varchar, "
                           "jsonb) RENAME TO procGone"));
    dlg.txtSPKCode->setText(QStringLiteral("SPK/ERR")); // database error in the lines
    dlg.btnOK->click();
    ui::MessageService::setHandler(std::move(previous));
    // Four boxes in total: two confirmations, the refusal and the error. None is shown while the
    // transaction is open, and SPK/ERR's header is rolled back.
    EXPECT_EQ(kinds.size(), 4) << kinds.join(u',').toStdString();
    EXPECT_FALSE(openAtBox.contains(true));
    EXPECT_FALSE(fx.workOrderExists(QStringLiteral("SPK/ERR")));
}

} // namespace
