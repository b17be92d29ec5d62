/*
 * Opens the project screens and dialogs directly on the fixture's database and drives their
 * widgets through ScreenDriver. Each message box is answered by a MessageScript that lists the
 * expected prompts in order. Rows written by the fixture helpers set up each case. After a save or
 * delete, the result is read back from mstProject or mstProjectTeam as one aggregated string.
 * Cases cover team status switching, picking a new member and a client through modal pickers,
 * deleting from the project view, overlapping refreshes of the register, and inserting then
 * updating a project.
 */
#include "ProjectsFixture.h"

#include "masterdata/TFmCompanyList.h"
#include "masterdata/TFmContactList.h"
#include "platform/ui/BrowseEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/LookupBox.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/UpperCaseEdit.h"
#include "projects/TFmProjectSubmit.h"
#include "projects/TFmProjectTeamSubmit.h"
#include "projects/TFmProjectTeamUpdate.h"
#include "projects/TFmProjectView.h"
#include "support/MessageScript.h"
#include "support/ScreenDriver.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace projects;
using skmtest::MessageScript;
using skmtest::MsgAnswer;
using skmtest::MsgKind;
using skmtest::ScreenDriver;

namespace {

// The confirmation text expected before every save here; it is answered Yes so that the save goes
// on to its result message.
const QString kConfirm = QStringLiteral("Apakah data yang ditulis sudah benar, dan akan diproses?");

class ProjectScreenTest : public projtest::ProjectsFixture {
protected:
    // Static so that picker lambdas can call it without capturing the fixture. It first waits for
    // the grid's background read, then focuses every row whose field equals value in turn. With
    // several matches the last one stays focused; with none the focus is left unchanged.
    static void focusRow(ui::DataGrid* grid, const char16_t* field, const QVariant& value) {
        EXPECT_TRUE(ScreenDriver(grid).waitForGrids()); // registers read in the background
        const db::Dataset& ds = *grid->dataset();
        for (int r = 0; r < ds.rowCount(); ++r)
            if (ds.value(r, field) == value)
                grid->focusDatasetRow(r);
    }
};

TEST_F(ProjectScreenTest, StatusSevenEnablesTheSchemeAndEightDisablesIt) {
    const int p = addProject(QStringLiteral("U-1"));
    const int e = addStaff(QStringLiteral("S-1"), QStringLiteral("GINA"));
    // Position 4 has the holiday box off but a stored holiday fee of 150000. Position 6 of the
    // same employee has an off-in fee of 75000 and must stay untouched.
    addMember(p, e, 4, 7, QStringLiteral("0"), false, QStringLiteral("150000"));
    addMember(p, e, 6, 7, QStringLiteral("75000"));
    // The dialog is keyed by project, employee and position, here position 4.
    TFmProjectTeamUpdate dlg({p, e, 4});
    ScreenDriver d(&dlg);
    d.show();
    ASSERT_TRUE(dlg.loaded());
    EXPECT_EQ(dlg.cboPosisiList->displayText(), QStringLiteral("Site Manager"));
    EXPECT_EQ(dlg.cxRadioGroup1->itemIndex(), 0);
    EXPECT_EQ(dlg.cxRadioGroup2->itemIndex(), 1);
    // Holiday duty not set but an amount stored: shown, unchecked, disabled.
    EXPECT_FALSE(dlg.cxCheckBox2->isChecked());
    EXPECT_EQ(dlg.txtHolidayInFeeAmount->value(), db::Decimal::fromInt(150000));
    EXPECT_FALSE(dlg.txtHolidayInFeeAmount->isEnabled());
    EXPECT_TRUE(dlg.txtConsumptionAmount->isEnabled());
    // The name field is expected to be disabled when an existing member is edited.
    EXPECT_FALSE(dlg.txtContactList->isEnabled());

    // Picking status key 8 must disable each of the nine editors in the list that follows.
    d.pickKey(QStringLiteral("cboStatus"), 8);
    for (QWidget* w : std::initializer_list<QWidget*>{
             dlg.cboPosisiList, dlg.datStartPeriode, dlg.txtConsumptionAmount,
             dlg.txtAllowanceProjectAmount, dlg.cxRadioGroup1, dlg.cxCheckBox1, dlg.cxCheckBox2,
             dlg.txtOffInFeeAmount, dlg.txtHolidayInFeeAmount})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    d.pickKey(QStringLiteral("cboStatus"), 7);
    EXPECT_TRUE(dlg.txtConsumptionAmount->isEnabled());
    EXPECT_TRUE(dlg.txtHolidayInFeeAmount->isEnabled()); // status 7 does not look at the box
    // Status is set back to 8 before saving, so the stored row must carry status 8.
    d.pickKey(QStringLiteral("cboStatus"), 8);
    MessageScript ms;
    ms.expect(MsgKind::Confirmation, kConfirm, MsgAnswer::Yes)
        .expect(MsgKind::Information, QStringLiteral("Data telah berhasil diproses"));
    // The save is read back as one JobTitleID:StatusID:HolidayInFee entry per row, ordered by
    // position. 4:8:150000 keeps the holiday fee although the box stayed off; 6:7:0 is the other
    // row with its status and holiday fee unchanged.
    d.click(QStringLiteral("btnOK"));
    // Only the loaded position changed; the loaded values went with status 8.
    EXPECT_EQ(text(QStringLiteral("SELECT string_agg(JobTitleID || ':' || StatusID || ':' || "
                                  "HolidayInFee::int, ',' ORDER BY JobTitleID) FROM "
                                  "mstProjectTeam WHERE ProjectID = :p"),
                   {{QStringLiteral("p"), p}}),
              QStringLiteral("4:8:150000,6:7:0"));
}

TEST_F(ProjectScreenTest, NewMemberIsPickedAndDutyAmountsFollowTheirBoxes) {
    const int p = addProject(QStringLiteral("T-1"));
    const int e = addStaff(QStringLiteral("S-7"), QStringLiteral("HADI"));
    TFmProjectTeamSubmit dlg(p);
    ScreenDriver d(&dlg);
    d.show();
    EXPECT_EQ(dlg.txtProjectCode->text(), QStringLiteral("T-1"));
    // The start period defaults to the project's begin date, which addProject sets to 1 March
    // 2025.
    EXPECT_EQ(dlg.datStartPeriode->date(), QDate(2025, 3, 1));
    EXPECT_FALSE(dlg.cxCurrencyEdit3->isEnabled());
    d.setChecked(QStringLiteral("cxCheckBox1"), true);
    EXPECT_TRUE(dlg.cxCurrencyEdit3->isEnabled());
    d.setNumber(QStringLiteral("cxCurrencyEdit3"), QStringLiteral("80000"));
    // Unchecking the box clears the amount typed under it, so 80000 is never saved.
    d.setChecked(QStringLiteral("cxCheckBox1"), false);
    EXPECT_EQ(dlg.cxCurrencyEdit3->value(), db::Decimal());
    d.setChecked(QStringLiteral("cxCheckBox2"), true);
    d.setNumber(QStringLiteral("cxCurrencyEdit4"), QStringLiteral("120000"));
    d.pickText(QStringLiteral("cboPosisiList"), QStringLiteral("Pelaksana"));
    {
        // Saving before an employee is picked must confirm and then warn. The enclosing braces end
        // this script before the picker step.
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, kConfirm, MsgAnswer::Yes)
            .expect(MsgKind::Warning, QStringLiteral("Data nama pegawai belum diisi"));
        d.click(QStringLiteral("btnOK"));
    }
    // Registered before the browse button is clicked. The picker focuses the new staff row by
    // EmployeeID and confirms with ToolButton3.
    d.onNextModal<masterdata::TFmContactList>([e](masterdata::TFmContactList* picker) {
        focusRow(picker->cxGrid1, u"EmployeeID", e);
        picker->ToolButton3->click();
    });
    dlg.txtContactList->browseButton()->click();
    d.verifyModals();
    EXPECT_EQ(dlg.txtContactList->text(), QStringLiteral("HADI"));
    MessageScript ms;
    ms.expect(MsgKind::Confirmation, kConfirm, MsgAnswer::Yes)
        .expect(MsgKind::Information, QStringLiteral("Data telah berhasil diproses"));
    d.click(QStringLiteral("btnOK"));
    // Expected row: the employee, position 7 as picked by text, status 7, and an off-in fee of 0
    // because its box was cleared. It also holds the holiday flag true with 120000, IsOTFee false,
    // IsCalculation true and AttendanceTypeID 2.
    EXPECT_EQ(text(QStringLiteral("SELECT concat_ws('|', EmployeeID, JobTitleID, StatusID, "
                                  "OffInFee::int, IsHolidayInFee, HolidayInFee::int, IsOTFee, "
                                  "IsCalculation, AttendanceTypeID) FROM mstProjectTeam WHERE "
                                  "ProjectID = :p"),
                   {{QStringLiteral("p"), p}}),
              QStringLiteral("%1|7|7|0|t|120000|f|t|2").arg(e));
}

TEST_F(ProjectScreenTest, DeleteFromListRemovesTheFocusedRowOnlyAndRefusesAnEmptyList) {
    const int p = addProject(QStringLiteral("D-1"));
    // A second project with no team, used at the end to check that both delete and update refuse.
    const int empty = addProject(QStringLiteral("D-2"));
    const int e = addStaff(QStringLiteral("S-8"), QStringLiteral("IRMA"));
    addMember(p, e, 4);
    addMember(p, e, 6);
    TFmProjectView view;
    ScreenDriver d(&view);
    d.show();
    view.pcProject->setCurrentIndex(1);
    focusRow(view.cxGrid1, u"ProjectID", p);
    EXPECT_EQ(view.detailText(QStringLiteral("ProjectCode")), QStringLiteral("D-1"));
    ASSERT_EQ(view.grdTeam->rowCountVisible(), 2);
    // Position 6 is focused, so the delete must remove that row and leave position 4.
    focusRow(view.grdTeam, u"JobTitleID", 6);
    {
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, QStringLiteral("Apakah data benar-benar akan dihapus?"),
                  MsgAnswer::No);
        // Answering No must leave both rows, which is checked before the delete that is answered
        // Yes.
        d.click(QStringLiteral("btnSupplierBrowse"));
    }
    EXPECT_EQ(view.grdTeam->rowCountVisible(), 2);
    {
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, QStringLiteral("Apakah data benar-benar akan dihapus?"),
                  MsgAnswer::Yes)
            .expect(MsgKind::Information, QStringLiteral("Data telah dihapus"));
        d.click(QStringLiteral("btnSupplierBrowse"));
    }
    EXPECT_EQ(text(QStringLiteral("SELECT string_agg(JobTitleID::text, ',') FROM mstProjectTeam "
                                  "WHERE ProjectID = :p"),
                   {{QStringLiteral("p"), p}}),
              QStringLiteral("4"));
    focusRow(view.cxGrid1, u"ProjectID", empty);
    EXPECT_EQ(view.grdTeam->rowCountVisible(), 0);
    // The two warnings are listed in click order: first the delete button, then the update action
    // on an empty team.
    MessageScript ms;
    ms.expect(MsgKind::Warning, QStringLiteral("Tidak ada data yang dihapus."))
        .expect(MsgKind::Warning, QStringLiteral("Tidak terdapat data untuk di-Update"));
    d.click(QStringLiteral("btnSupplierBrowse"));
    view.MenuItem2->trigger();
}

// Refresh twice, the second while the first read runs: the register lists each project
// once, the new one too, and the project focused before stays focused with its team.
TEST_F(ProjectScreenTest, RefreshDuringTheReadKeepsTheFocusedProject) {
    const int p = addProject(QStringLiteral("R-1"));
    addProject(QStringLiteral("R-2"));
    TFmProjectView view;
    ScreenDriver d(&view);
    d.show();
    focusRow(view.cxGrid1, u"ProjectID", p);
    ASSERT_EQ(view.detailText(QStringLiteral("ProjectCode")), QStringLiteral("R-1"));
    // Added after the first read, so only a refresh can bring it into the register.
    addProject(QStringLiteral("R-3"));
    d.click(QStringLiteral("TBtnCompanyRefresh"));
    EXPECT_TRUE(view.cxGrid1->isLoading());
    // The second click lands while the first read is still loading.
    d.click(QStringLiteral("TBtnCompanyRefresh"));
    ASSERT_TRUE(d.waitForGrid(QStringLiteral("cxGrid1")));
    const db::Dataset& ds = *view.cxGrid1->dataset();
    // Reading the same SQL synchronously gives the row count that a correct register must match.
    // Rows doubled by the overlapping reads would make the counts differ.
    db::Dataset once(ds.connection(), ds.sql()); // the same query, read at once
    once.open();
    EXPECT_EQ(ds.rowCount(), once.rowCount());
    QStringList codes;
    for (int r = 0; r < ds.rowCount(); ++r)
        codes << ds.value(r, u"ProjectCode").toString();
    EXPECT_EQ(codes.count(QStringLiteral("R-3")), 1);
    EXPECT_EQ(codes.count(QStringLiteral("R-1")), 1);
    EXPECT_EQ(view.detailText(QStringLiteral("ProjectCode")), QStringLiteral("R-1"));
}

TEST_F(ProjectScreenTest, ProjectDialogPicksTheClientAndUpdatesTheProjectItWasOpenedFor) {
    const int client = addCompany(QStringLiteral("PT. BARU KLIEN"));
    TFmProjectSubmit dlg(EntryMode::Insert);
    ScreenDriver d(&dlg);
    d.show();
    EXPECT_EQ(dlg.txtZipcode->maxLength(), 5);
    EXPECT_EQ(dlg.txtProjectCode->maxLength(), 25);
    d.enter(QStringLiteral("txtProjectCode"), QStringLiteral("PRJ-N"));
    // Entered in lower case; the stored name is expected as PABRIK ROTI.
    d.enter(QStringLiteral("txtProjectName"), QStringLiteral("pabrik roti"));
    d.pickKey(QStringLiteral("cboProjectOwner"), 1);
    {
        // Without a client company, the save confirms and then warns.
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, kConfirm, MsgAnswer::Yes)
            .expect(MsgKind::Warning, QStringLiteral("Data Nama Project Client belum diisi"));
        d.click(QStringLiteral("btnOK"));
    }
    // The company picker raised by btnSupplierBrowse is answered by focusing the new company by
    // CompanyID and confirming with ToolButton3.
    d.onNextModal<masterdata::TFmCompanyList>([client](masterdata::TFmCompanyList* picker) {
        focusRow(picker->cxGrid1, u"CompanyID", client);
        picker->ToolButton3->click();
    });
    d.click(QStringLiteral("btnSupplierBrowse"));
    d.verifyModals();
    EXPECT_EQ(dlg.txtProjectOwner->text(), QStringLiteral("PT. BARU KLIEN"));
    d.setDate(QStringLiteral("datScheduleBegin"), QDate(2026, 2, 1));
    d.setDate(QStringLiteral("datScheduleEnd"), QDate(2026, 12, 1));
    d.enter(QStringLiteral("txtAddress1"), QStringLiteral("Jl. Industri 2"));
    d.enter(QStringLiteral("txtCity"), QStringLiteral("Cikarang"));
    d.enter(QStringLiteral("txtProvince"), QStringLiteral("Jawa Barat"));
    d.enter(QStringLiteral("txtCountry"), QStringLiteral("indonesia"));
    d.enter(QStringLiteral("txtTelp"), QStringLiteral("021-8"));
    {
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, kConfirm, MsgAnswer::Yes)
            .expect(MsgKind::Information, QStringLiteral("Data telah berhasil diproses"));
        d.click(QStringLiteral("btnOK"));
    }
    // The inserted project is found by the code typed above.
    const int id = db.scalar(QStringLiteral("SELECT ProjectID FROM mstProject WHERE ProjectCode = "
                                            "'PRJ-N'"))
                       .toInt();
    ASSERT_GT(id, 0);
    // Expected: the upper-cased name, the picked company's id and name, and model External.
    EXPECT_EQ(text(QStringLiteral("SELECT concat_ws('|', ProjectName, ProjectClientCompanyID, "
                                  "Company, ProjectModel) FROM mstProject WHERE ProjectID = :p"),
                   {{QStringLiteral("p"), id}}),
              QStringLiteral("PABRIK ROTI|%1|PT. BARU KLIEN|External").arg(client));

    // An update dialog opened for that id must show the stored client and, after only the code
    // changes, keep ProjectClientCompanyID.
    TFmProjectSubmit update(EntryMode::Update, id);
    ScreenDriver u(&update);
    u.show();
    EXPECT_EQ(update.txtProjectOwner->text(), QStringLiteral("PT. BARU KLIEN"));
    u.enter(QStringLiteral("txtProjectCode"), QStringLiteral("PRJ-N2"));
    MessageScript ms;
    ms.expect(MsgKind::Confirmation, kConfirm, MsgAnswer::Yes)
        .expect(MsgKind::Information, QStringLiteral("Data telah berhasil diproses"));
    u.click(QStringLiteral("btnOK"));
    EXPECT_EQ(text(QStringLiteral("SELECT concat_ws('|', ProjectCode, ProjectClientCompanyID) "
                                  "FROM mstProject WHERE ProjectID = :p"),
                   {{QStringLiteral("p"), id}}),
              QStringLiteral("PRJ-N2|%1").arg(client));
}

} // namespace
