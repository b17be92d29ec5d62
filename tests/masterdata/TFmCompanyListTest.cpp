/*
 * Checks the company list window in picker and register modes, against a database seeded with one
 * company without persons and one with two. rowOf finds a company-and-person row index in the data
 * module's company-contact dataset, and tests focus that index in the window's grid. The tests
 * cover Select on a data row, the other ways of closing the window, a Select made in a register
 * window, and Select on a group row.
 */
#include "masterdata/TFmCompanyList.h"
#include "app/SessionContext.h"
#include "masterdata/TDMCompany.h"
#include "platform/ui/DataGrid.h"
#include "support/MessageScript.h"
#include "support/ScreenDriver.h"
#include "support/TestDatabase.h"

#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using masterdata::TDMCompany;
using masterdata::TFmCompanyList;
using skmtest::MessageScript;
using skmtest::MsgKind;
using skmtest::ScreenDriver;

namespace {

class CompanyListTest : public ::testing::Test {
protected:
    // Rows are seeded through the test database before the module's connection opens. Ujang's
    // position 11 outranks Asep's 10.
    void SetUp() override {
        SessionContext.reset();
        solo = addCompany(QStringLiteral("CV. TANPA KONTAK"), QStringLiteral("022-1"));
        duo = addCompany(QStringLiteral("CV. DUA ORANG"), QStringLiteral("022-2"));
        addPerson(duo, QStringLiteral("Asep"), 10, QStringLiteral("0811"));
        addPerson(duo, QStringLiteral("Ujang"), 11,
                  QStringLiteral("0812")); // Direktur: higher grade
        conn.open(db.saSettings());
    }
    void TearDown() override { SessionContext.reset(); }

    int addCompany(const QString& name, const QString& phone) {
        return db
            .scalar(QStringLiteral(
                        "INSERT INTO mstCompany (CompanyName, CompanyFixedPhone, CompanyBankName) "
                        "VALUES (:n, :p, 'BANK JABAR') RETURNING CompanyID"),
                    {{"n", name}, {"p", phone}})
            .toInt();
    }
    void addPerson(int companyID, const QString& name, int jobTitle, const QString& mobile) {
        const int contact =
            db.scalar(QStringLiteral("INSERT INTO mstContact (ContactName, ContactPhoneMobile) "
                                     "VALUES (:n, :m) RETURNING ContactID"),
                      {{"n", name}, {"m", mobile}})
                .toInt();
        db.exec(
            QStringLiteral(
                "INSERT INTO mstEmployee (CompanyID, ContactID, JobTitleID) VALUES (:c, :p, :j)"),
            {{"c", companyID}, {"p", contact}, {"j", jobTitle}});
    }
    // Returns -1 when nothing matches. The person is compared through Dataset::toString, so
    // passing QString() matches the null ContactName of a company without persons.
    int rowOf(const QString& company, const QString& person) {
        const db::Dataset& ds = dm.adodsCompanyContactList;
        for (int r = 0; r < ds.rowCount(); ++r)
            if (ds.value(r, u"CompanyName").toString() == company &&
                db::Dataset::toString(ds.value(r, u"ContactName")) == person)
                return r;
        return -1;
    }

    skmtest::TestDatabase db;
    db::Connection conn;
    TDMCompany dm{&conn};
    int solo = 0;
    int duo = 0;
};

// A company without persons appears exactly once, with a null contact, and Ujang comes before
// Asep. In picker mode Entry and Update stay enabled, NPWP is hidden and the bank column shows.
TEST_F(CompanyListTest, CompanyWithoutPersonsAppearsOnceAndSeniorPersonsComeFirst) {
    TFmCompanyList list(TFmCompanyList::Mode::Picker);
    const db::Dataset& ds = dm.adodsCompanyContactList;
    int soloRows = 0;
    for (int r = 0; r < ds.rowCount(); ++r)
        soloRows += ds.value(r, u"CompanyID").toInt() == solo;
    EXPECT_EQ(soloRows, 1);
    EXPECT_TRUE(
        ds.value(rowOf(QStringLiteral("CV. TANPA KONTAK"), QString()), u"ContactName").isNull());
    EXPECT_LT(rowOf(QStringLiteral("CV. DUA ORANG"), QStringLiteral("Ujang")),
              rowOf(QStringLiteral("CV. DUA ORANG"), QStringLiteral("Asep")));
    EXPECT_TRUE(list.TBtnCompanyEntry->isEnabled());
    EXPECT_TRUE(list.TBtnCompanyUpdate->isEnabled());
    EXPECT_FALSE(list.cxGrid1->isColumnVisible(QStringLiteral("CompanyNPWP")));
    EXPECT_TRUE(list.cxGrid1->isColumnVisible(QStringLiteral("CompanyBankName")));
}

// Focus moves twice, and the last focused row decides: selected() carries the company's phone
// together with Ujang's name and mobile.
TEST_F(CompanyListTest, SelectAnswersTheFocusedRowsCompany) {
    TFmCompanyList list(TFmCompanyList::Mode::Picker);
    list.cxGrid1->focusDatasetRow(rowOf(QStringLiteral("CV. DUA ORANG"), QStringLiteral("Asep")));
    list.cxGrid1->focusDatasetRow(rowOf(QStringLiteral("CV. DUA ORANG"), QStringLiteral("Ujang")));
    list.ToolButton3->click();
    ASSERT_TRUE(list.selected());
    EXPECT_EQ(list.result(), QDialog::Accepted);
    EXPECT_EQ(list.selected()->CompanyID, duo);
    EXPECT_EQ(list.selected()->CompanyFixedPhone, QStringLiteral("022-2"));
    EXPECT_EQ(list.selected()->ContactName, QStringLiteral("Ujang"));
    EXPECT_EQ(list.selected()->ContactPhoneMobile, QStringLiteral("0812"));
}

// Close, Escape and the title bar answer nothing, whatever row was focused.
TEST_F(CompanyListTest, EveryOtherWayOfClosingAnswersNothing) {
    // Each closer runs in a fresh picker. answer starts non-empty, so the final check proves that
    // pick cleared it.
    const std::vector<std::function<void(TFmCompanyList&)>> closers = {
        [](TFmCompanyList& l) { l.TbtnClose->click(); },
        [](TFmCompanyList& l) { QTest::keyClick(&l, Qt::Key_Escape); },
        [](TFmCompanyList& l) { l.close(); },
    };
    for (const auto& closeIt : closers) {
        ScreenDriver drv;
        std::optional<masterdata::CompanyPick> answer = masterdata::CompanyPick{};
        drv.onNextModal<TFmCompanyList>([&](TFmCompanyList* picker) {
            picker->cxGrid1->focusDatasetRow(rowOf(QStringLiteral("CV. TANPA KONTAK"), QString()));
            closeIt(*picker);
        });
        answer = TFmCompanyList::pick(nullptr);
        drv.verifyModals();
        EXPECT_FALSE(answer);
    }
}

// A register window's Select does not leave a pick behind for a later picker: the
// later picker closed with Escape answers nothing.
TEST_F(CompanyListTest, SelectInTheRegisterDoesNotConfirmALaterPicker) {
    // The register window stays open while the later picker runs. Its Select must leave nothing
    // that the picker would report as a pick.
    auto* reg = new TFmCompanyList(TFmCompanyList::Mode::Register);
    reg->show();
    ASSERT_TRUE(ScreenDriver(reg).waitForGrid(QStringLiteral("cxGrid1")));
    reg->ToolButton3->click();
    // Lets pending events finish before the picker opens.
    ScreenDriver::settle();
    ScreenDriver drv;
    drv.onNextModal<TFmCompanyList>(
        [](TFmCompanyList* picker) { QTest::keyClick(picker, Qt::Key_Escape); });
    EXPECT_FALSE(TFmCompanyList::pick(nullptr));
    drv.verifyModals();
}

// On a group row nothing is chosen, and the user is told so.
TEST_F(CompanyListTest, SelectOnAGroupRowChoosesNothing) {
    // Group rows are found among display rows and focused through the view's current index, since
    // focusDatasetRow addresses data rows. Select there warns, keeps the window open and leaves
    // selected() empty.
    TFmCompanyList list(TFmCompanyList::Mode::Picker);
    ScreenDriver drv(&list);
    drv.show();
    int groupRow = -1;
    for (int r = 0; r < list.cxGrid1->displayRowCount() && groupRow < 0; ++r)
        if (list.cxGrid1->isGroupRow(r))
            groupRow = r;
    ASSERT_GE(groupRow, 0);
    auto* view = list.cxGrid1->view();
    view->setCurrentIndex(view->model()->index(groupRow, 0));
    MessageScript ms;
    ms.expect(MsgKind::Warning, QStringLiteral("Tidak ada perusahaan yang dipilih."));
    list.ToolButton3->click();
    EXPECT_FALSE(list.selected());
    EXPECT_TRUE(list.isVisible());
}

} // namespace
