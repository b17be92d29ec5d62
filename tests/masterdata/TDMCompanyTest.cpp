/*
 * Exercises the company data module directly, without screens. It covers saving and reading back
 * companies and employees, the result codes of refused saves, resignation, and the lists the
 * module opens. Saves return a db::Hasil whose ok() and code() are checked. The codes seen are 02
 * for a missing resign date, 03 for over-long text, 04 for an unknown company to update, 05 for a
 * taken name or staff number, 06 for a position outside the department and 07 for a contract
 * ending before it begins. Stored values are read back with SQL through the fixture's database.
 */
#include "MasterDataFixture.h"

using masterdata::CompanyDraft;
using masterdata::EmployeeDraft;
using masterdata::ResignDraft;

namespace {

class TDMCompanyTest : public mdtest::MasterDataFixture {};

TEST_F(TDMCompanyTest, CompanySavedAndReadBackUpdateKeepsItsPersons) {
    int id = 0;
    // The new CompanyID comes back through the out-parameter. It must exceed 1 because company 1
    // already exists; the fixture's staff belong to it.
    const db::Hasil inserted = dm.saveCompany(company(QStringLiteral("CV. BATU KALI")), &id);
    ASSERT_TRUE(inserted.ok()) << inserted.text().toStdString();
    ASSERT_GT(id, 1);
    // A person is attached straight in SQL with position 11, which the contact dataset reads as
    // Direktur. max(ContactID) picks the contact just inserted.
    db.exec(QStringLiteral("INSERT INTO mstContact (ContactName) VALUES ('Asep')"));
    db.exec(QStringLiteral("INSERT INTO mstEmployee (CompanyID, ContactID, JobTitleID) "
                           "SELECT :c, max(ContactID), 11 FROM mstContact"),
            {{QStringLiteral("c"), id}});

    // The draft read back is in Update mode, so saving it changes the same row instead of adding
    // one.
    std::optional<CompanyDraft> stored = dm.readCompany(id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->mode, EntryMode::Update);
    EXPECT_EQ(stored->zipcode, QStringLiteral("40111"));
    stored->city = QStringLiteral("Cimahi");
    stored->bankName = QStringLiteral("BANK JABAR");
    ASSERT_TRUE(dm.saveCompany(*stored).ok());
    EXPECT_EQ(text(QStringLiteral("SELECT CompanyCity || '|' || CompanyBankName FROM mstCompany "
                                  "WHERE CompanyID = :c"),
                   {{QStringLiteral("c"), id}}),
              QStringLiteral("Cimahi|BANK JABAR"));
    // The update must leave the directly attached person in place.
    dm.openCompanyContact(id);
    ASSERT_EQ(dm.adodsCompanyContact.rowCount(), 1);
    EXPECT_EQ(dm.adodsCompanyContact.value(0, u"ContactName").toString(), QStringLiteral("Asep"));
    EXPECT_EQ(dm.adodsCompanyContact.value(0, u"JobTitleName").toString(),
              QStringLiteral("Direktur"));
}

// Each case changes one field of an otherwise valid draft. None of them may add a row, and no
// refusal may leave a transaction open. "cv. satu " counts as the taken name CV. SATU.
TEST_F(TDMCompanyTest, CompanyRefusalsChangeNothing) {
    ASSERT_TRUE(dm.saveCompany(company(QStringLiteral("CV. SATU"))).ok());
    const int before = db.scalar(QStringLiteral("SELECT count(*) FROM mstCompany")).toInt();
    struct Case {
        const char* what;
        std::function<void(CompanyDraft&)> change;
        const char* code;
    };
    const std::vector<Case> cases = {
        {"name taken", [](CompanyDraft& c) { c.name = QStringLiteral("cv. satu "); }, "05"},
        {"name too long", [](CompanyDraft& c) { c.name = QString(101, u'A'); }, "03"},
        {"zip too long", [](CompanyDraft& c) { c.zipcode = QString(11, u'1'); }, "03"},
        {"unknown company to update",
         [](CompanyDraft& c) {
             c.mode = EntryMode::Update;
             c.companyID = 99999;
         },
         "04"},
    };
    // Each case starts from a fresh draft, so one case's change never leaks into the next.
    for (const Case& k : cases) {
        CompanyDraft c = company(QStringLiteral("CV. DUA"));
        k.change(c);
        EXPECT_EQ(dm.saveCompany(c).code(), QString::fromLatin1(k.code)) << k.what;
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM mstCompany")).toInt(), before);
    EXPECT_FALSE(conn.inTransaction());
}

// A grade of 0 is stored as NULL (read as -1 through coalesce), and so is an empty join date. The
// stored CompanyID is 1.
TEST_F(TDMCompanyTest, EmployeeSavedWithGradeZeroAndEmptyDatesAsNull) {
    EmployeeDraft e = employee(QStringLiteral("KLV-9001"), QStringLiteral("DEDI KURNIAWAN"));
    e.gradeID = 0;
    e.joinDate = QDate();
    ASSERT_TRUE(dm.saveEmployee(e).ok());
    EXPECT_EQ(text(QStringLiteral("SELECT concat_ws('|', CompanyID, coalesce(GradeID, -1), "
                                  "coalesce(EmployeeJoinDate::text, 'null'), JobTitleID) FROM "
                                  "mstEmployee WHERE EmployeeCode = 'KLV-9001'")),
              QStringLiteral("1|-1|null|7"));
    const int id = db.scalar(QStringLiteral("SELECT EmployeeID FROM mstEmployee WHERE "
                                            "EmployeeCode = 'KLV-9001'"))
                       .toInt();
    std::optional<EmployeeDraft> stored = dm.readEmployee(id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->birthDate, QDate(1990, 5, 17));
    EXPECT_EQ(stored->departmentID, 1);
    // Moving to department 2 makes Kasir (14) a legal position, where it was refused for
    // department 1.
    stored->departmentID = 2;
    stored->jobTitleID = 14; // Kasir, department 2
    stored->gradeID = 2;
    ASSERT_TRUE(dm.saveEmployee(*stored).ok());
    EXPECT_EQ(text(QStringLiteral("SELECT concat_ws('|', DepartmentID, JobTitleID, GradeID) FROM "
                                  "mstEmployee WHERE EmployeeID = :e"),
                   {{QStringLiteral("e"), id}}),
              QStringLiteral("2|14|2"));
}

// KLV-1 is saved first, and each case starts from a fresh KLV-2 draft in department 1. "klv-1" is
// refused as taken. Position 14 is refused because it belongs to department 2. The final count
// proves no refused draft wrote a row.
TEST_F(TDMCompanyTest, EmployeeRefusals) {
    ASSERT_TRUE(dm.saveEmployee(employee(QStringLiteral("KLV-1"), QStringLiteral("A"))).ok());
    struct Case {
        const char* what;
        std::function<void(EmployeeDraft&)> change;
        const char* code;
    };
    const std::vector<Case> cases = {
        {"staff number taken", [](EmployeeDraft& e) { e.employeeCode = QStringLiteral("klv-1"); },
         "05"},
        {"position of another department", [](EmployeeDraft& e) { e.jobTitleID = 14; }, "06"},
        {"name too long", [](EmployeeDraft& e) { e.name = QString(101, u'N'); }, "03"},
        {"contract ends before it begins",
         [](EmployeeDraft& e) {
             e.typeBegin = QDate(2024, 5, 1);
             e.typeEnd = QDate(2024, 4, 1);
         },
         "07"},
    };
    for (const Case& k : cases) {
        EmployeeDraft e = employee(QStringLiteral("KLV-2"), QStringLiteral("B"));
        k.change(e);
        EXPECT_EQ(dm.saveEmployee(e).code(), QString::fromLatin1(k.code)) << k.what;
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM mstEmployee WHERE EmployeeCode IN "
                                       "('KLV-2', 'klv-1')"))
                  .toInt(),
              0);
}

// A resignation without a date gets code 02. With a date, the exact date, type and description are
// stored. Afterwards company 1's contact list has one row fewer, while the employee register still
// lists the person.
TEST_F(TDMCompanyTest, ResignationStoresTheDateEnteredAndLeavesThePicker) {
    const int staff = addStaff(QStringLiteral("KLV-5"), QStringLiteral("EKO"));
    addStaff(QStringLiteral("KLV-4"), QStringLiteral("DONI"));
    dm.openContactList(1);
    const int offered = dm.adodsContactList.rowCount();

    // ResignDraft is given in order: employee, date, resign type, description.
    EXPECT_EQ(dm.resign(ResignDraft{staff, QDate(), 1, QString()}).code(), QStringLiteral("02"));
    const db::Hasil answer =
        dm.resign(ResignDraft{staff, QDate(2026, 3, 31), 1, QStringLiteral("Pindah kota")});
    ASSERT_TRUE(answer.ok()) << answer.text().toStdString();
    EXPECT_EQ(text(QStringLiteral("SELECT concat_ws('|', ResignDate::date, ResignTypeID, "
                                  "ResignDesc) FROM mstEmployee WHERE EmployeeID = :e"),
                   {{QStringLiteral("e"), staff}}),
              QStringLiteral("2026-03-31|1|Pindah kota"));
    dm.openContactList(1);
    EXPECT_EQ(dm.adodsContactList.rowCount(), offered - 1);
    // The register keeps the resigned employee.
    dm.openEmployees();
    bool listed = false;
    for (int r = 0; r < dm.adodsEmployee.rowCount(); ++r)
        listed |= dm.adodsEmployee.value(r, u"EmployeeID").toInt() == staff;
    EXPECT_TRUE(listed);
}

// Rows are ordered by staff number, so Z-1 BUDI precedes Z-2 ANDI though added later. Resigned Z-3
// is left out. The Z- filter ignores other staff of company 1, and an unknown company gives an
// empty list.
TEST_F(TDMCompanyTest, ContactPickerOffersActiveStaffOfTheCompanyByStaffNumber) {
    addStaff(QStringLiteral("Z-2"), QStringLiteral("ANDI"));
    addStaff(QStringLiteral("Z-1"), QStringLiteral("BUDI"));
    addStaff(QStringLiteral("Z-3"), QStringLiteral("CICI"), 7, true);
    dm.openContactList(1);
    QStringList names;
    for (int r = 0; r < dm.adodsContactList.rowCount(); ++r)
        if (dm.adodsContactList.value(r, u"EmployeeCode").toString().startsWith(u"Z-"))
            names << dm.adodsContactList.value(r, u"ContactName").toString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("BUDI"), QStringLiteral("ANDI")}));
    dm.openContactList(424242);
    EXPECT_TRUE(dm.adodsContactList.isEmpty());
}

} // namespace
