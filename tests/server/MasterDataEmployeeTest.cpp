// procEmployeeEntry and procEmployeeResign: staff of company 1 with their
// person, the resignation, and their refusals.

#include "MasterDataTestFixture.h"

namespace mdtest {
namespace {

class MasterDataEmployeeTest : public MasterDataTest {
protected:
    // Joins the staff row to its contact and joins every stored field with '|', so that one string
    // comparison checks the whole person and staff record. Nullable columns are wrapped in
    // coalesce to '<null>' because concat_ws skips NULL arguments. Without that, a missing value
    // would shift every later field one place left and could not be told apart from a present one.
    QString employeeRow(int employeeID) {
        return text(
            "SELECT concat_ws('|', e.CompanyID, e.JobTitleID, e.DepartmentID, "
            "coalesce(e.GradeID::text, '<null>'), e.EmployeeCode, "
            "coalesce(e.EmployeeAttendanceCode, '<null>'), "
            "coalesce(e.EmployeeJoinDate::text, '<null>'), e.EmployeeTypeID, "
            "coalesce(e.EmployeeTypeBeginDate::text, '<null>'), "
            "coalesce(e.EmployeeTypeEndDate::text, '<null>'), c.ContactTypeID, c.ContactCode, "
            "c.ContactName, c.ContactPOB, coalesce(c.ContactDOB::text, '<null>'), c.ReligionID, "
            "c.GenderID, c.MaritalID, c.ContactAddress1, c.ContactAddress2, c.ContactCity, "
            "c.ContactProvince, c.ContactCountry, c.ContactZIPCode, c.ContactPhoneHome, "
            "c.ContactPhoneMobile, c.ContactEmail) "
            "FROM mstEmployee e JOIN mstContact c ON c.ContactID = e.ContactID "
            "WHERE e.EmployeeID = :e",
            {{"e", employeeID}});
    }
};

TEST_F(MasterDataEmployeeTest, InsertCreatesPersonAndStaffRowOfCompanyOne) {
    QVariantMap out;
    // The override map is empty, so employee() sends its default form. The out map receives the
    // ContactID of the newly created person.
    const db::Hasil h = employee({}, &out);
    ASSERT_TRUE(h.ok()) << h.text().toStdString();
    const int contact = out.value("ContactID").toInt();
    ASSERT_GT(contact, 0);
    // The out map gives only the contact, so the staff row is found through its ContactID.
    const int eid = id("SELECT EmployeeID FROM mstEmployee WHERE ContactID = :c", {{"c", contact}});
    // The expected string is the default form as stored. The leading 1 is CompanyID, and dates
    // come back as timestamps at midnight.
    EXPECT_EQ(employeeRow(eid),
              "1|5|1|3|NIP-001|ABS-001|2015-03-02 00:00:00|2|2015-03-02 00:00:00|"
              "2017-03-01 00:00:00|1|3174000000000001|BUDI UJI|JAKARTA|1985-02-10 00:00:00|1|1|2|"
              "Jl. Pegawai No. 1|RT 2 RW 3|JAKARTA|DKI JAKARTA|INDONESIA|11480|021-222|0812-222|"
              "budi@contoh.id");
    // Checks that the staff row and the contact carry the same audit user and that a new employee
    // has no ResignTypeID. PostgreSQL renders boolean true as 't' in text.
    EXPECT_EQ(text("SELECT concat_ws('|', e.EntryBy, e.EntryFrom, c.EntryBy, e.ResignTypeID IS "
                   "NULL) FROM mstEmployee e JOIN mstContact c ON c.ContactID = e.ContactID "
                   "WHERE e.EmployeeID = :e",
                   {{"e", eid}}),
              "Penguji|WS-UJI|Penguji|t");
}

// GradeID 0, null dates and empty strings are all sent here, and each must end up as NULL rather
// than as a zero or an empty value.
TEST_F(MasterDataEmployeeTest, GradeZeroAndEmptyDatesAreStoredAsNull) {
    const db::Hasil h = employee({{"GradeID", 0},
                                  {"EmployeeJoinDate", nullDate()},
                                  {"EmployeeTypeBeginDate", nullDate()},
                                  {"EmployeeTypeEndDate", nullDate()},
                                  {"EmployeeAttendanceCode", ""},
                                  {"ContactDOB", ""}});
    ASSERT_TRUE(h.ok()) << h.text().toStdString();
    // The query has no WHERE because this test inserts just one employee. The sub-select reads the
    // DOB of that same person.
    EXPECT_EQ(text("SELECT concat_ws('|', GradeID IS NULL, EmployeeJoinDate IS NULL, "
                   "EmployeeTypeBeginDate IS NULL, EmployeeTypeEndDate IS NULL, "
                   "EmployeeAttendanceCode IS NULL, "
                   "(SELECT c.ContactDOB IS NULL FROM mstContact c WHERE c.ContactID = "
                   "e.ContactID)) FROM mstEmployee e"),
              "t|t|t|t|t|t");
}

TEST_F(MasterDataEmployeeTest, DateOfBirthIsReadFromTheFormsATextParameterCarries) {
    struct DobCase {
        QVariant sent;
        const char* stored;
    };
    // Text dates in the D/M/Y and D-M-Y forms are read day first, so "03/04/1993" stores 3 April
    // (1993-04-03) and "5-6-1994" stores 5 June. The time 13:45 of the QDateTime is dropped, and
    // the 1992 leap day is accepted.
    const DobCase cases[] = {
        {QDate(1990, 12, 31), "1990-12-31"},
        {QDateTime(QDate(1991, 1, 2), QTime(13, 45)), "1991-01-02"},
        {QStringLiteral("1992-02-29 00:00:00"), "1992-02-29"},
        {QStringLiteral("03/04/1993"), "1993-04-03"},
        {QStringLiteral("5-6-1994"), "1994-06-05"},
    };
    // The counter gives each case its own staff number (NIP-D1 to NIP-D5). A repeated number would
    // be refused with 05, and the check below looks the row up by that number.
    int n = 0;
    for (const DobCase& c : cases) {
        SCOPED_TRACE(c.stored);
        const QString code = QStringLiteral("NIP-D%1").arg(++n);
        ASSERT_TRUE(employee({{"ContactDOB", c.sent}, {"EmployeeCode", code}}).ok());
        // The ::date::text cast strips the midnight time, so only the calendar day is compared.
        EXPECT_EQ(text("SELECT c.ContactDOB::date::text FROM mstEmployee e JOIN mstContact c ON "
                       "c.ContactID = e.ContactID WHERE e.EmployeeCode = :c",
                       {{"c", code}}),
                  c.stored);
    }
}

TEST_F(MasterDataEmployeeTest, UpdateChangesPersonAndStaffRowAndKeepsTheResignation) {
    const int eid = addStaff("NIP-001", "BUDI UJI");
    const int contact = id("SELECT ContactID FROM mstEmployee WHERE EmployeeID = :e", {{"e", eid}});
    // ContactPhoneBusiness is written directly and is not part of the update form. The '021-999'
    // expected afterwards shows that the update leaves contact columns it does not send untouched.
    db.exec("UPDATE mstContact SET ContactPhoneBusiness = '021-999' WHERE ContactID = :c",
            {{"c", contact}});
    // Only EmployeeID is given, so the fixture's default reason and date are used. These reappear
    // below as ResignTypeID 1 and 2024-06-30.
    ASSERT_TRUE(resign({{"EmployeeID", eid}}).ok());

    QVariantMap out;
    // The update finds the employee by EmployeeID and may change the staff number itself. GradeID
    // 0 clears the grade to NULL.
    const db::Hasil h = employee({{"EntryCode", "UPDATE"},
                                  {"EmployeeID", eid},
                                  {"ContactName", "BUDI BARU"},
                                  {"EmployeeCode", "NIP-002"},
                                  {"DepartmentID", 2},
                                  {"JobTitleID", kCashier},
                                  {"GradeID", 0},
                                  {"ContactDOB", QDate(1986, 1, 1)}},
                                 &out);
    ASSERT_TRUE(h.ok()) << h.text().toStdString();
    // The update keeps the existing person rather than creating a new one; the two counts at the
    // end confirm there is still one row of each.
    EXPECT_EQ(out.value("ContactID").toInt(), contact);
    // The resignation columns still hold what the earlier resign call wrote, and ModifyBy records
    // the user who made the update.
    EXPECT_EQ(text("SELECT concat_ws('|', e.EmployeeCode, e.DepartmentID, e.JobTitleID, "
                   "e.GradeID IS NULL, c.ContactName, c.ContactDOB::date, c.ContactPhoneBusiness, "
                   "e.ResignTypeID, e.ResignDate::date, e.ModifyBy) "
                   "FROM mstEmployee e JOIN mstContact c ON c.ContactID = e.ContactID "
                   "WHERE e.EmployeeID = :e",
                   {{"e", eid}}),
              "NIP-002|2|14|t|BUDI BARU|1986-01-01|021-999|1|2024-06-30|Penguji");
    EXPECT_EQ(id("SELECT count(*) FROM mstEmployee"), 1);
    EXPECT_EQ(id("SELECT count(*) FROM mstContact"), 1);
}

TEST_F(MasterDataEmployeeTest, EmployeeRefusalsChangeNothing) {
    const int eid = addStaff("NIP-001", "BUDI UJI");
    // The second staff member holds NIP-002, which the duplicate-number cases collide with.
    addStaff("NIP-002", "SITI UJI");
    // A second company with its own person and employee supplies a staff row outside company 1.
    // Updating it must be refused as not found (04).
    const int firm =
        id("INSERT INTO mstCompany (CompanyName) VALUES ('CV. LAIN') RETURNING CompanyID");
    const int person =
        id("INSERT INTO mstContact (ContactName) VALUES ('Orang Lain') RETURNING ContactID");
    const int outsider =
        id("INSERT INTO mstEmployee (CompanyID, ContactID, EmployeeCode) VALUES (:c, :p, "
           "'NIP-009') RETURNING EmployeeID",
           {{"c", firm}, {"p", person}});
    const QVariantMap upd = {{"EntryCode", "UPDATE"}, {"EmployeeID", eid}};
    // The base map is taken by value, so every case gets a fresh copy and upd itself stays
    // unchanged. Keys in more replace those in the base.
    auto with = [](QVariantMap base, const QVariantMap& more) {
        for (auto it = more.begin(); it != more.end(); ++it)
            base.insert(it.key(), it.value());
        return base;
    };
    // Each case has a label, the form values it overrides and the expected leading code: 01
    // unknown mode, 02 missing value, 03 too long, 04 not found, 05 staff number taken, 06 unknown
    // reference, 07 bad date. Most cases set EmployeeCode to NIP-X so that the default NIP-001,
    // already held by eid, does not trip 05 first. Each length case is one character over its
    // limit (25, 100, 150, 50, 25, 25). A name of one space counts as empty, "nip-002" shows that
    // the duplicate check ignores case, and the reversed period and early join are measured
    // against the default 2015-03-02 dates and 1985-02-10 birth date.
    const std::vector<Case> cases = {
        {"unknown mode", {{"EntryCode", "HAPUS"}}, "01"},
        {"empty name", {{"EmployeeCode", "NIP-X"}, {"ContactName", " "}}, "02"},
        {"empty staff number", {{"EmployeeCode", ""}}, "02"},
        {"identity number too long",
         {{"EmployeeCode", "NIP-X"}, {"ContactCode", repeat(26)}},
         "03"},
        {"name too long", {{"EmployeeCode", "NIP-X"}, {"ContactName", repeat(101)}}, "03"},
        {"address too long", {{"EmployeeCode", "NIP-X"}, {"ContactAddress2", repeat(151)}}, "03"},
        {"city too long", {{"EmployeeCode", "NIP-X"}, {"ContactCity", repeat(51)}}, "03"},
        {"staff number too long", {{"EmployeeCode", repeat(26)}}, "03"},
        {"attendance number too long",
         {{"EmployeeCode", "NIP-X"}, {"EmployeeAttendanceCode", repeat(26)}},
         "03"},
        {"update of unknown employee", with(upd, {{"EmployeeID", 999999}}), "04"},
        {"update of another company's person", with(upd, {{"EmployeeID", outsider}}), "04"},
        {"staff number taken on insert", {{"EmployeeCode", "nip-002"}}, "05"},
        {"staff number taken on update", with(upd, {{"EmployeeCode", "NIP-002"}}), "05"},
        {"unknown religion", {{"EmployeeCode", "NIP-X"}, {"ReligionID", 99}}, "06"},
        {"unknown marital status", {{"EmployeeCode", "NIP-X"}, {"MaritalID", 99}}, "06"},
        {"unknown grade", {{"EmployeeCode", "NIP-X"}, {"GradeID", 99}}, "06"},
        {"unknown department", {{"EmployeeCode", "NIP-X"}, {"DepartmentID", 99}}, "06"},
        {"unknown position", {{"EmployeeCode", "NIP-X"}, {"JobTitleID", 999}}, "06"},
        {"position of another department",
         {{"EmployeeCode", "NIP-X"}, {"DepartmentID", 1}, {"JobTitleID", kCashier}},
         "06"},
        {"unreadable date of birth", {{"EmployeeCode", "NIP-X"}, {"ContactDOB", "kemarin"}}, "07"},
        {"date of birth that does not exist",
         {{"EmployeeCode", "NIP-X"}, {"ContactDOB", "1990-02-30"}},
         "07"},
        {"born after today",
         {{"EmployeeCode", "NIP-X"}, {"ContactDOB", QDate::currentDate().addDays(1)}},
         "07"},
        {"employment period reversed",
         {{"EmployeeCode", "NIP-X"}, {"EmployeeTypeEndDate", day(2015, 3, 1)}},
         "07"},
        {"joined before birth",
         {{"EmployeeCode", "NIP-X"}, {"EmployeeJoinDate", day(1980, 1, 1)}},
         "07"},
    };
    // runCases passes each case's values to employee() and compares the result against the
    // expected code.
    runCases(cases, [&](const QVariantMap& v) { return employee(v); });
}

TEST_F(MasterDataEmployeeTest, ResignStoresTheDateSentWithReasonAndDescription) {
    const int eid = addStaff("NIP-001", "BUDI UJI");
    // The resignation date is sent with a time of 15:30, but it is stored at midnight, as the
    // expected 2024-05-17 00:00:00 shows. ModifyBy and ModifyFrom are set by the resignation.
    ASSERT_TRUE(resign({{"EmployeeID", eid},
                        {"ResignTypeID", 2},
                        {"ResignDesc", "Kontrak selesai"},
                        {"ResignDate", QDateTime(QDate(2024, 5, 17), QTime(15, 30))}})
                    .ok());
    EXPECT_EQ(text("SELECT concat_ws('|', ResignDate, ResignTypeID, ResignDesc, ModifyBy, "
                   "ModifyFrom) FROM mstEmployee WHERE EmployeeID = :e",
                   {{"e", eid}}),
              "2024-05-17 00:00:00|2|Kontrak selesai|Penguji|WS-UJI");

    // Again: the new reason replaces the old one; an empty description is null.
    ASSERT_TRUE(resign({{"EmployeeID", eid},
                        {"ResignTypeID", 1},
                        {"ResignDesc", ""},
                        {"ResignDate", day(2024, 6, 1)}})
                    .ok());
    // Without the coalesce, concat_ws would drop the NULL description and the string would end
    // after the reason.
    EXPECT_EQ(text("SELECT concat_ws('|', ResignDate::date, ResignTypeID, "
                   "coalesce(ResignDesc, '<null>')) FROM mstEmployee WHERE EmployeeID = :e",
                   {{"e", eid}}),
              "2024-06-01|1|<null>");
}

TEST_F(MasterDataEmployeeTest, ResignRefusalsChangeNothing) {
    const int eid = addStaff("NIP-001", "BUDI UJI");
    // A ResignTypeID of 0 counts as missing (02), not as unknown. 256 characters is one over the
    // description limit. The date 2015-03-01 falls one day before the default join date of
    // 2015-03-02, so it is refused with 07.
    const std::vector<Case> cases = {
        {"no date", {{"EmployeeID", eid}, {"ResignDate", nullDate()}}, "02"},
        {"no reason", {{"EmployeeID", eid}, {"ResignTypeID", 0}}, "02"},
        {"description too long", {{"EmployeeID", eid}, {"ResignDesc", repeat(256)}}, "03"},
        {"unknown employee", {{"EmployeeID", 999999}}, "04"},
        {"unknown reason", {{"EmployeeID", eid}, {"ResignTypeID", 99}}, "06"},
        {"before joining", {{"EmployeeID", eid}, {"ResignDate", day(2015, 3, 1)}}, "07"},
    };
    runCases(cases, [&](const QVariantMap& v) { return resign(v); });
}

TEST_F(MasterDataEmployeeTest, TheContactPickerOffersOnlyActiveStaffOfTheCompany) {
    const int active = addStaff("NIP-001", "BUDI UJI");
    const int left = addStaff("NIP-002", "SITI UJI");
    const int zero = addStaff("NIP-003", "ANDI UJI");
    // Resigning stores a non-null ResignTypeID, which is what removes this employee from the
    // picker.
    ASSERT_TRUE(resign({{"EmployeeID", left}}).ok());
    // Rows written by older clients may carry type 0 for "not resigned".
    db.exec("INSERT INTO prefResignType (ResignTypeID, ResignTypeName) OVERRIDING SYSTEM VALUE "
            "VALUES (0, 'Aktif')");
    db.exec("UPDATE mstEmployee SET ResignTypeID = 0 WHERE EmployeeID = :e", {{"e", zero}});

    // The result is ordered by EmployeeCode, so NIP-001 comes before NIP-003. IsActive must be
    // true both for a NULL resignation type and for type 0, and false for the resigned employee.
    const QString picked = text("SELECT string_agg(EmployeeID::text, ',' ORDER BY EmployeeCode) "
                                "FROM vwEmployee WHERE CompanyID = 1 AND IsActive");
    EXPECT_EQ(picked, QStringLiteral("%1,%2").arg(active).arg(zero));
    // The register lists everyone, the resigned with their resignation.
    EXPECT_EQ(text("SELECT string_agg(concat_ws(':', EmployeeCode, ResignTypeName, "
                   "JobTitleName, DepartmentName), ',' ORDER BY EmployeeCode) "
                   "FROM vwEmployee WHERE CompanyID = 1"),
              "NIP-001:Site Engineer:Konstruksi,NIP-002:Mengundurkan Diri:Site "
              "Engineer:Konstruksi,NIP-003:Aktif:Site Engineer:Konstruksi");
}

} // namespace
} // namespace mdtest
