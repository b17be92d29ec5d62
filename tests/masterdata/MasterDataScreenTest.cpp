/*
 * Drives the master-data screens and dialogs through ScreenDriver on the fixture's database, and
 * checks both what the widgets show and what lands in the tables. A MessageScript lists, in order,
 * the message boxes a click must raise and the answer to give each one. onNextModal registers a
 * callback that runs inside the next modal dialog of the given type, and verifyModals then checks
 * that the dialog did appear. Grids may still be loading after a screen is built, so tests wait
 * with waitForGrid before reading their datasets.
 */
#include "MasterDataFixture.h"

#include "masterdata/TFmCompanyEntry.h"
#include "masterdata/TFmCompanyList.h"
#include "masterdata/TFmContactList.h"
#include "masterdata/TFmEmployee.h"
#include "masterdata/TFmEmployeeEntry.h"
#include "masterdata/TFmEmployeeNonAktif.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/LookupBox.h"
#include "platform/ui/UpperCaseEdit.h"
#include "support/MessageScript.h"
#include "support/ScreenDriver.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

using namespace masterdata;
using skmtest::MessageScript;
using skmtest::MsgAnswer;
using skmtest::MsgKind;
using skmtest::ScreenDriver;

namespace {

class MasterDataScreenTest : public mdtest::MasterDataFixture {
protected:
    // Collects the lookup model's keys in row order, so tests compare the offered positions as an
    // ordered list of IDs rather than as a set.
    static QList<int> keys(const ui::LookupBox* box) {
        QList<int> k;
        for (int r = 0; r < box->model()->rowCount(); ++r)
            k << box->model()->keyAt(r).toInt();
        return k;
    }
    // Fills every required field of the employee dialog but the position.
    static void fillEmployee(ScreenDriver& d) {
        d.enter(QStringLiteral("txtContactName"), QStringLiteral("gita lestari"));
        d.enter(QStringLiteral("txtContactPOB"), QStringLiteral("garut"));
        d.setDate(QStringLiteral("datContactDOB"), QDate(1992, 8, 9));
        d.pickKey(QStringLiteral("cboContactReligion"), 1);
        d.pickKey(QStringLiteral("cboContactGender"), 2);
        d.pickKey(QStringLiteral("cboContactMarital"), 1);
        d.enter(QStringLiteral("txtContactAddress1"), QStringLiteral("Jl. Cikutra 3"));
        d.enter(QStringLiteral("txtContactAddress2"), QStringLiteral("Bandung"));
        d.enter(QStringLiteral("txtNIPPegawai"), QStringLiteral("klv-7001"));
        d.pickKey(QStringLiteral("cboEmployeeType"), 1);
    }
    // The question every employee dialog asks before saving. Each script answers it with Yes.
    const QString kConfirm =
        QStringLiteral("Apakah data yang ditulis sudah benar, dan akan diproses?");
};

// The position list starts empty and follows the department: department 2 offers 12, 13 and 14.
// Choosing Kasir there and then switching to department 1 drops 14 from the list and clears the
// choice, so the first OK is refused with the missing-position warning. The second OK, with
// Pelaksana, stores department 1 and position 7.
TEST_F(MasterDataScreenTest, DepartmentDecidesThePositionsAndAnOtherDepartmentsPositionIsDropped) {
    TFmEmployeeEntry dlg(EntryMode::Insert);
    ScreenDriver d(&dlg);
    d.show();
    EXPECT_TRUE(keys(dlg.cboJobTitle).isEmpty());
    EXPECT_EQ(dlg.intDefect->value(), 0);
    fillEmployee(d);
    d.pickKey(QStringLiteral("cboDepartment"), 2);
    EXPECT_EQ(keys(dlg.cboJobTitle), (QList<int>{12, 13, 14}));
    d.pickText(QStringLiteral("cboJobTitle"), QStringLiteral("Kasir"));
    d.pickKey(QStringLiteral("cboDepartment"), 1);
    EXPECT_FALSE(keys(dlg.cboJobTitle).contains(14));
    // Because the choice is cleared, the dialog never sends a draft holding another department's
    // position. The data module refuses such a draft with code 06.
    EXPECT_TRUE(dlg.cboJobTitle->isNull());
    {
        // Each script lives in its own block, so its expected messages apply only to the click
        // inside it.
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, kConfirm, MsgAnswer::Yes)
            .expect(MsgKind::Warning, QStringLiteral("Data Jabatan belum diisi"));
        d.click(QStringLiteral("btnOK"));
    }
    d.pickText(QStringLiteral("cboJobTitle"), QStringLiteral("Pelaksana"));
    {
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, kConfirm, MsgAnswer::Yes)
            .expect(MsgKind::Information, QStringLiteral("Data telah berhasil diproses"));
        d.click(QStringLiteral("btnOK"));
    }
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(text(QStringLiteral("SELECT concat_ws('|', c.ContactName, e.DepartmentID, "
                                  "e.JobTitleID, e.EmployeeCode) FROM mstEmployee e JOIN "
                                  "mstContact c ON c.ContactID = e.ContactID WHERE "
                                  "e.EmployeeCode = 'KLV-7001'")),
              QStringLiteral("GITA LESTARI|1|7|KLV-7001"));
}

// Update mode loads the stored department 3 and position 16. The list shows department 3's
// positions in its own order (15, 17, 16), not sorted by key, and the box displays the stored
// position's name.
TEST_F(MasterDataScreenTest, UpdateShowsTheStoredPositionOfItsDepartment) {
    EmployeeDraft e = employee(QStringLiteral("KLV-8"), QStringLiteral("HANA"));
    e.departmentID = 3;
    e.jobTitleID = 16;
    // Saved through the data module rather than addStaff, so department and position pass its
    // checks.
    ASSERT_TRUE(dm.saveEmployee(e).ok());
    const int id =
        db.scalar(QStringLiteral("SELECT EmployeeID FROM mstEmployee WHERE EmployeeCode='KLV-8'"))
            .toInt();
    TFmEmployeeEntry dlg(EntryMode::Update, id);
    EXPECT_TRUE(dlg.loaded());
    EXPECT_EQ(dlg.cboDepartment->value().toInt(), 3);
    EXPECT_EQ(dlg.cboJobTitle->displayText(), QStringLiteral("Staf Pengadaan"));
    EXPECT_EQ(keys(dlg.cboJobTitle), (QList<int>{15, 17, 16}));
    EXPECT_EQ(dlg.txtContactName->text(), QStringLiteral("HANA"));
}

// The register's update button opens the deactivation dialog for the focused employee, with the
// staff number filled in and no date. OK without a date is refused, and the date and description
// entered are the ones stored.
TEST_F(MasterDataScreenTest, EmployeeRegisterDeactivatesTheFocusedEmployeeWithTheDateEntered) {
    const int staff = addStaff(QStringLiteral("KLV-31"), QStringLiteral("IWAN"));
    TFmEmployee screen;
    ScreenDriver d(&screen);
    d.show();
    ASSERT_TRUE(d.waitForGrid(QStringLiteral("cxGrid1")));
    const db::Dataset& ds = *screen.cxGrid1->dataset();
    // The staff row is found by scanning the dataset for its EmployeeID, so the test does not
    // depend on the grid's row order.
    for (int r = 0; r < ds.rowCount(); ++r)
        if (ds.value(r, u"EmployeeID").toInt() == staff)
            screen.cxGrid1->focusDatasetRow(r);
    EXPECT_EQ(screen.detailText(QStringLiteral("ContactName")), QStringLiteral("IWAN"));

    // Registered before the click that opens the modal dialog, so the callback is in place when
    // the dialog appears.
    d.onNextModal<TFmEmployeeNonAktif>([this](TFmEmployeeNonAktif* dlg) {
        ScreenDriver n(dlg);
        EXPECT_EQ(dlg->txtNIPPegawai->text(), QStringLiteral("KLV-31"));
        EXPECT_TRUE(dlg->datResign->isNull());
        n.pickKey(QStringLiteral("cboResignType"), 1);
        {
            MessageScript ms;
            ms.expect(MsgKind::Confirmation, kConfirm, MsgAnswer::Yes)
                .expect(MsgKind::Warning,
                        QStringLiteral("Data tanggal pengunduran diri belum diisi"));
            n.click(QStringLiteral("btnOK"));
        }
        n.setDate(QStringLiteral("datResign"), QDate(2026, 11, 30));
        n.enter(QStringLiteral("txtDesc"), QStringLiteral("Mengundurkan diri"));
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, kConfirm, MsgAnswer::Yes)
            .expect(MsgKind::Information, QStringLiteral("Data telah berhasil diproses"));
        n.click(QStringLiteral("btnOK"));
    });
    d.click(QStringLiteral("TBtnCompanyUpdate"));
    d.verifyModals();
    // Refresh rereads the list and replaces the dataset's rows, so the staff row is searched for
    // and focused again.
    d.click(QStringLiteral("TBtnCompanyRefresh"));
    ASSERT_TRUE(d.waitForGrid(QStringLiteral("cxGrid1")));
    for (int r = 0; r < ds.rowCount(); ++r)
        if (ds.value(r, u"EmployeeID").toInt() == staff)
            screen.cxGrid1->focusDatasetRow(r);
    EXPECT_EQ(screen.detailText(QStringLiteral("ResignTypeName")).isEmpty(), false);
    EXPECT_EQ(screen.detailText(QStringLiteral("ResignDesc")), QStringLiteral("Mengundurkan diri"));
    // ResignDate is cast to a date and then to text, so the comparison does not depend on the
    // column's type. The date typed in, 2026-11-30, arrives unchanged.
    EXPECT_EQ(text(QStringLiteral("SELECT ResignDate::date::text FROM mstEmployee WHERE "
                                  "EmployeeID = :e"),
                   {{QStringLiteral("e"), staff}}),
              QStringLiteral("2026-11-30"));
}

// Refresh while the employees are still being read: the new read replaces the one running,
// so every employee is listed once, with the details of the focused one.
TEST_F(MasterDataScreenTest, EmployeeRegisterRefreshedWhileReadingListsEachEmployeeOnce) {
    // Two staff members guarantee at least two employees, so the count comparisons below mean
    // something.
    addStaff(QStringLiteral("KLV-41"), QStringLiteral("RINA"));
    addStaff(QStringLiteral("KLV-42"), QStringLiteral("SARI"));
    TFmEmployee screen;
    ScreenDriver d(&screen);
    // The screen is neither shown nor waited on: building it already starts the first read.
    EXPECT_TRUE(screen.cxGrid1->isLoading());
    const db::Dataset& ds = *screen.cxGrid1->dataset();
    int delivered = 0;
    // delivered counts the rows handed to the grid. A reset sets it to the rows present and each
    // append adds its count, so rows from the replaced read would push it above employees.
    QObject::connect(&ds, &db::Dataset::rowsReset, &screen, [&] { delivered = ds.rowCount(); });
    QObject::connect(&ds, &db::Dataset::rowsAppended, &screen,
                     [&](int, int count) { delivered += count; });
    screen.TBtnCompanyRefresh->click(); // the first read has shown nothing yet
    EXPECT_TRUE(screen.cxGrid1->isLoading());
    ASSERT_TRUE(d.waitForGrid(QStringLiteral("cxGrid1")));
    // A second dataset runs the same SQL on the same connection in one go, which gives the
    // reference count.
    db::Dataset once(ds.connection(), ds.sql()); // the same query, read at once
    once.open();
    const int employees = once.rowCount();
    ASSERT_GE(employees, 2);
    EXPECT_EQ(ds.rowCount(), employees);
    EXPECT_EQ(delivered, employees);
    EXPECT_EQ(screen.cxGrid1->rowCountVisible(), employees);
    // After loading, a data row must be current, and the detail panel must show that row's
    // contact.
    const int row = screen.cxGrid1->currentDataRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(screen.detailText(QStringLiteral("ContactName")),
              ds.value(row, u"ContactName").toString());
}

// A filter that matches no row leaves no employee focused. Both the update button and the Initial1
// action then raise the same warning, once each, in that order.
TEST_F(MasterDataScreenTest, NonActiveAndUpdateOnAnEmptyFilteredListAreRefused) {
    TFmEmployee screen;
    ScreenDriver d(&screen);
    d.show();
    ASSERT_TRUE(d.waitForGrid(QStringLiteral("cxGrid1")));
    screen.cxGrid1->setFilterText(QStringLiteral("EmployeeCode"), QStringLiteral("no-such-code"));
    MessageScript ms;
    ms.expect(MsgKind::Warning, QStringLiteral("Tidak ada karyawan yang dipilih."))
        .expect(MsgKind::Warning, QStringLiteral("Tidak ada karyawan yang dipilih."));
    d.click(QStringLiteral("TBtnCompanyUpdate"));
    screen.Initial1->trigger();
}

// In register mode, Entry opens an empty company dialog with company type and core business preset
// to 1 and no contacts. A save without a zip code is refused with the address warning. The next
// save stores name and province upper-cased, and Update then reopens the stored row.
TEST_F(MasterDataScreenTest, CompanyListEntryAndUpdateOpenTheCompanyDialog) {
    TFmCompanyList list(TFmCompanyList::Mode::Register);
    ScreenDriver d(&list);
    d.show();
    ASSERT_TRUE(d.waitForGrid(QStringLiteral("cxGrid1")));
    d.onNextModal<TFmCompanyEntry>([this](TFmCompanyEntry* dlg) {
        ScreenDriver e(dlg);
        EXPECT_EQ(dlg->cboCompanyType->value().toInt(), 1);
        EXPECT_EQ(dlg->cboCoreBusiness->value().toInt(), 1);
        EXPECT_EQ(dlg->grdContact->rowCountVisible(), 0);
        e.enter(QStringLiteral("txtCompanyName"), QStringLiteral("cv. bangun jaya"));
        e.enter(QStringLiteral("txtCompanyPhone"), QStringLiteral("022-7"));
        e.enter(QStringLiteral("txtCompanyFax"), QStringLiteral("022-8"));
        e.enter(QStringLiteral("txtCompanyAddress1"), QStringLiteral("Jl. Soekarno Hatta 9"));
        e.enter(QStringLiteral("txtCompanyAddress2"), QStringLiteral("Kiaracondong"));
        e.enter(QStringLiteral("txtCompanyCity"), QStringLiteral("Bandung"));
        e.enter(QStringLiteral("txtCompanyProvince"), QStringLiteral("jawa barat"));
        e.enter(QStringLiteral("txtCompanyCountry"), QStringLiteral("indonesia"));
        {
            MessageScript ms;
            ms.expect(MsgKind::Confirmation, QStringLiteral("Apakah data akan disimpan ?"),
                      MsgAnswer::Yes)
                .expect(MsgKind::Warning, QStringLiteral("Alamat perusahaan belum diisi."));
            e.click(QStringLiteral("btnOK"));
        }
        e.enter(QStringLiteral("txtCompanyZipCode"), QStringLiteral("40286"));
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, QStringLiteral("Apakah data akan disimpan ?"),
                  MsgAnswer::Yes)
            .expect(MsgKind::Information, QStringLiteral("Data telah disimpan."));
        e.click(QStringLiteral("btnOK"));
    });
    d.click(QStringLiteral("TBtnCompanyEntry"));
    d.verifyModals();
    EXPECT_EQ(text(QStringLiteral("SELECT concat_ws('|', CompanyName, CompanyProvince, "
                                  "CompanyZipcode) FROM mstCompany WHERE CompanyName LIKE "
                                  "'CV. BANGUN%'")),
              QStringLiteral("CV. BANGUN JAYA|JAWA BARAT|40286"));

    d.click(QStringLiteral("TBtnCompanyRefresh"));
    ASSERT_TRUE(d.waitForGrid(QStringLiteral("cxGrid1")));
    const db::Dataset& ds = *list.cxGrid1->dataset();
    for (int r = 0; r < ds.rowCount(); ++r)
        if (ds.value(r, u"CompanyName").toString() == QStringLiteral("CV. BANGUN JAYA"))
            list.cxGrid1->focusDatasetRow(r);
    d.onNextModal<TFmCompanyEntry>([](TFmCompanyEntry* dlg) {
        EXPECT_EQ(dlg->txtCompanyZipCode->text(), QStringLiteral("40286"));
        // These length limits match the data module's refusals: a 101-character name or an
        // 11-character zip code gets code 03.
        EXPECT_EQ(dlg->txtCompanyName->maxLength(), 100);
        EXPECT_EQ(dlg->txtCompanyZipCode->maxLength(), 10);
        // An empty script: closing with btnClose must raise no message at all.
        MessageScript none;
        ScreenDriver(dlg).click(QStringLiteral("btnClose")); // Cancel: no question
    });
    d.click(QStringLiteral("TBtnCompanyUpdate"));
    d.verifyModals();
}

// For company 1, pick returns the person focused when ToolButton3 is clicked. For company 424242,
// which has no rows, ToolButton3 warns and leaves the picker open, and closing it makes pick
// return no value.
TEST_F(MasterDataScreenTest, ContactPickerAnswersTheSelectedPersonAndRefusesAnEmptyList) {
    const int staff = addStaff(QStringLiteral("P-1"), QStringLiteral("JAJANG"));
    ScreenDriver d;
    d.onNextModal<TFmContactList>([staff](TFmContactList* picker) {
        const db::Dataset& ds = *picker->cxGrid1->dataset();
        for (int r = 0; r < ds.rowCount(); ++r)
            if (ds.value(r, u"EmployeeID").toInt() == staff)
                picker->cxGrid1->focusDatasetRow(r);
        picker->ToolButton3->click();
    });
    // pick opens the picker modally itself, so the callback above does the focusing and selecting.
    const std::optional<EmployeePick> pick = TFmContactList::pick(1, nullptr);
    d.verifyModals();
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->employeeID, staff);
    EXPECT_EQ(pick->contactName, QStringLiteral("JAJANG"));

    d.onNextModal<TFmContactList>([](TFmContactList* picker) {
        MessageScript ms;
        ms.expect(MsgKind::Warning, QStringLiteral("Tidak ada pegawai yang dipilih."));
        picker->ToolButton3->click();
        EXPECT_TRUE(picker->isVisible());
        picker->TbtnClose->click();
    });
    EXPECT_FALSE(TFmContactList::pick(424242, nullptr));
    d.verifyModals();
}

} // namespace
