/*
 * Implements the company data module: fourteen public datasets bound to SQL held here, two private
 * datasets that each load one record, and three stored procedures whose parameters the constructor
 * declares once. The constructor also makes the object the instance that instance() returns, and
 * names each dataset. The readers reopen a private dataset with an ID and copy its first row into
 * a CompanyDraft or EmployeeDraft. The savers clear a procedure's values and fill its inputs from
 * a draft plus the session's workstation and user. They then execute inside a TransactionGuard and
 * commit only when the procedure's answer is ok.
 */
#include "TDMCompany.h"

#include "FormFields.h"
#include "app/SessionContext.h"
#include "db/BackgroundQuery.h"
#include "db/TransactionGuard.h"

namespace {

// Every join is a LEFT OUTER join from mstCompany, so a company without employees still gives one
// row with null person columns. Within each company name, the ordering by JobTitleGrade DESC puts
// senior positions before junior ones.
const char* const kCompanyContactListSql = R"SQL(
SELECT c2.CompanyID, c2.CompanyName, c2.CompanyTypeID, c2t.CompanyTypeName,
       c2.CoreBusinessID, c2b.CoreBusinessName, c2.CompanyNPWP, c2.CompanyDesc,
       c2.CompanyFixedPhone, c2.CompanyFax, c2.CompanyWebsite, c2.CompanyEmail,
       c2.CompanyAddress1, c2.Companyaddress2, c2.CompanyCity, c2.CompanyProvince,
       c2.CompanyCountry, c2.CompanyZipCode, c2.CompanyBankName, c2.CompanyBankAccountNo,
       c2.CompanyBankAccountName, e.EmployeeID, e.ContactID, c.ContactTypeID,
       ct.ContactTypeName, c.ContactCode, c.ContactName, c.ContactPOB, c.ContactDOB,
       c.ReligionID, r.ReligionName, c.GenderID, g.GenderName, c.ContactAddress1,
       c.ContactAddress2, c.ContactCity, c.ContactProvince, c.ContactCountry,
       c.ContactZipCode, c.ContactPhoneBusiness, c.ContactPhoneMobile,
       c.ContactFaxBusiness, c.ContactEmail, e.JobTitleID, j.JobTitleName
FROM mstCompany c2
LEFT OUTER JOIN mstEmployee e ON e.CompanyID = c2.CompanyID
LEFT OUTER JOIN mstContact c ON c.ContactID = e.ContactID
LEFT OUTER JOIN prefContactType ct ON ct.ContactTypeID = c.ContactTypeID
LEFT OUTER JOIN prefCompanyType c2t ON c2t.CompanyTypeID = c2.CompanyTypeID
LEFT OUTER JOIN prefCoreBusiness c2b ON c2b.CoreBusinessID = c2.CoreBusinessID
LEFT OUTER JOIN prefReligion r ON r.ReligionID = c.ReligionID
LEFT OUTER JOIN prefGender g ON g.GenderID = c.GenderID
LEFT OUTER JOIN prefJobTitle j ON j.JobTitleID = e.JobTitleID
ORDER BY c2.CompanyName ASC, j.JobTitleGrade DESC, c.ContactName ASC
)SQL";

// The persons of one company with their names, senior positions first.
const char* const kCompanyContactSql = R"SQL(
WITH prm AS (SELECT CAST(:CompanyID AS integer) AS CompanyID)
SELECT e.CompanyID, e.EmployeeID, e.ContactID, e.JobTitleID, e.JobTitleName, e.ContactName,
       e.ContactTypeName, e.ContactCode, e.ContactPOB, e.ContactDOB, e.ReligionName, e.GenderName,
       e.ContactPhoneBusiness, e.ContactPhoneMobile, e.ContactFaxBusiness, e.ContactEmail,
       e.ContactAddress1, e.ContactAddress2, e.ContactCity, e.ContactProvince, e.ContactCountry,
       e.ContactZIPCode
FROM prm
JOIN vwEmployee e ON e.CompanyID = prm.CompanyID
ORDER BY e.JobTitleGrade DESC NULLS LAST, e.ContactName
)SQL";

// The company-type lookup is ordered by ID. The core-business lookup below is ordered by name and
// takes all columns.
const char* const kCompanyTypeSql =
    "SELECT CompanyTypeID, CompanyTypeName FROM prefCompanyType ORDER BY CompanyTypeID";
const char* const kCoreBusinessSql = "SELECT * FROM prefCoreBusiness ORDER BY CoreBusinessName";

// Active persons of one company (no resignation type, or type 0).
const char* const kContactListSql = R"SQL(
WITH prm AS (SELECT CAST(:CompanyID AS integer) AS CompanyID)
SELECT e.EmployeeID, e.CompanyID, e.EmployeeCode, e.ContactID, e.JobTitleID, e.ContactName,
       e.JobTitleName, e.GenderID, e.GenderName, e.MaritalID, e.MaritalName, e.ContactAddress1,
       e.ContactAddress2, e.ContactPhoneHome, e.ContactPhoneMobile, e.ContactEmail
FROM prm
JOIN vwEmployee e ON e.CompanyID = prm.CompanyID
WHERE e.IsActive
ORDER BY e.EmployeeCode, e.EmployeeID
)SQL";

// The staff of company 1, resigned ones included.
const char* const kEmployeeSql = R"SQL(
SELECT e.ContactName, e.EmployeeTypeName, e.ReligionName, e.GenderName, e.MaritalName,
       e.ContactTypeName, e.ResignTypeName, e.JobTitleName, e.DepartmentName, e.GradeName,
       e.GradeID, e.CompanyID, e.EmployeeID, e.EmployeeCode, e.EmployeeTypeID,
       e.EmployeeAttendanceCode, e.EmployeeJoinDate, e.EmployeeTypeBeginDate,
       e.EmployeeTypeEndDate, e.ResignDate, e.ResignTypeID, e.ResignDesc, e.ContactCode,
       e.ContactPOB, e.ContactDOB, e.ContactAddress1, e.ContactAddress2, e.ContactCity,
       e.ContactProvince, e.ContactCountry, e.ContactZIPCode, e.ContactPhoneHome,
       e.ContactPhoneMobile, e.ContactEmail, e.ContactID
FROM vwEmployee e
WHERE e.CompanyID = 1
ORDER BY e.EmployeeCode, e.EmployeeID
)SQL";

// The parameter is cast to integer in a one-row CTE and then joined. A null DepartmentID, which is
// what the constructor sets, therefore matches no job title and yields an empty list rather than
// every position.
const char* const kJobTitleSql = R"SQL(
WITH prm AS (SELECT CAST(:DepartmentID AS integer) AS DepartmentID)
SELECT j.* FROM prm JOIN prefJobTitle j ON j.DepartmentID = prm.DepartmentID
ORDER BY j.JobTitleGrade DESC, j.OrderID, j.JobTitleID
)SQL";

// Uses the same one-row CTE pattern. An ID with no company gives an empty set, which readCompany
// turns into nullopt.
const char* const kCompanySql = R"SQL(
WITH prm AS (SELECT CAST(:CompanyID AS integer) AS CompanyID)
SELECT c.* FROM prm JOIN mstCompany c ON c.CompanyID = prm.CompanyID
)SQL";

// Takes every column of the employee view, including CompanyID (checked by readEmployee) and
// IsActive (read by employeeName).
const char* const kOneEmployeeSql = R"SQL(
WITH prm AS (SELECT CAST(:EmployeeID AS integer) AS EmployeeID)
SELECT e.* FROM prm JOIN vwEmployee e ON e.EmployeeID = prm.EmployeeID
)SQL";

// The SQL constants are plain UTF-8 literals. This converts them to QString for the dataset
// constructors.
QString sql(const char* text) {
    return QString::fromUtf8(text);
}

// An invalid QDate becomes a null QVariant, so the procedure receives NULL. A valid day D becomes
// D at 00:00, which matches the DateTime parameters declared in the constructor.
QVariant dateVariant(const QDate& d) {
    return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant();
}

} // namespace

namespace masterdata {

// Set by every constructor and cleared only by the destructor of the same object. It stays null
// until a TDMCompany has been built.
TDMCompany* TDMCompany::s_instance = nullptr;

using db::FieldType;
using db::ParamDirection;
using form::variant;

// Each dataset receives its SQL here, but the constructor calls no reopen. Opening is left to the
// open* and read* methods, so callers must open what they use.
TDMCompany::TDMCompany(db::Connection* connection, QObject* parent)
    : QObject(parent), adodsCompanyContactList(connection, sql(kCompanyContactListSql)),
      adodsCompanyContact(connection, sql(kCompanyContactSql)),
      adodsCompanyType(connection, sql(kCompanyTypeSql)),
      adodsCoreBusiness(connection, sql(kCoreBusinessSql)),
      adodsContactList(connection, sql(kContactListSql)),
      adodsEmployee(connection, sql(kEmployeeSql)),
      adodsContactType(connection,
                       QStringLiteral("SELECT ContactTypeID, ContactTypeName FROM prefContactType "
                                      "ORDER BY ContactTypeID")),
      adodsReligion(connection, QStringLiteral("SELECT ReligionID, ReligionCode, ReligionName "
                                               "FROM prefReligion ORDER BY ReligionID")),
      adodsGender(connection,
                  QStringLiteral("SELECT GenderID, GenderName FROM prefGender ORDER BY GenderID")),
      adodsMarital(connection, QStringLiteral("SELECT MaritalID, MaritalName FROM prefMarital "
                                              "ORDER BY MaritalID")),
      adodsEmployeeType(connection, QStringLiteral("SELECT EmployeeTypeID, EmployeeTypeName FROM "
                                                   "prefEmployeeType ORDER BY EmployeeTypeID")),
      adodsDepartment(connection,
                      QStringLiteral("SELECT * FROM mstDepartment ORDER BY DepartmentID")),
      adodsJobTitle(connection, sql(kJobTitleSql)),
      adodsResign(connection, QStringLiteral("SELECT * FROM prefResignType ORDER BY ResignTypeID")),
      m_connection(connection), m_company(connection, sql(kCompanySql)),
      m_employee(connection, sql(kOneEmployeeSql)),
      m_companyEntry(connection, QStringLiteral("procCompanyEntry")),
      m_employeeEntry(connection, QStringLiteral("procEmployeeEntry")),
      m_employeeResign(connection, QStringLiteral("procEmployeeResign")) {
    // Screens reach the module through instance(). If a second TDMCompany is constructed, it
    // replaces this one as the instance.
    s_instance = this;
    setObjectName(QStringLiteral("DMCompany"));
    // Names come from a list of member/name pairs, so a new dataset member needs an entry here to
    // be named.
    for (auto [ds, name] : {std::pair{&adodsCompanyContactList, "adodsCompanyContactList"},
                            {&adodsCompanyContact, "adodsCompanyContact"},
                            {&adodsCompanyType, "adodsCompanyType"},
                            {&adodsCoreBusiness, "adodsCoreBusiness"},
                            {&adodsContactList, "adodsContactList"},
                            {&adodsEmployee, "adodsEmployee"},
                            {&adodsContactType, "adodsContactType"},
                            {&adodsReligion, "adodsReligion"},
                            {&adodsGender, "adodsGender"},
                            {&adodsMarital, "adodsMarital"},
                            {&adodsEmployeeType, "adodsEmployeeType"},
                            {&adodsDepartment, "adodsDepartment"},
                            {&adodsJobTitle, "adodsJobTitle"},
                            {&adodsResign, "adodsResign"}})
        ds->setObjectName(QString::fromLatin1(name));
    // The parameterised datasets get a starting value for each parameter before any open.
    // DepartmentID starts null, so an open of adodsJobTitle without a department lists no
    // positions.
    adodsCompanyContact.setParam(QStringLiteral("CompanyID"), 0);
    adodsContactList.setParam(QStringLiteral("CompanyID"), 0);
    adodsJobTitle.setParam(QStringLiteral("DepartmentID"), QVariant());
    m_company.setParam(QStringLiteral("CompanyID"), 0);
    m_employee.setParam(QStringLiteral("EmployeeID"), 0);

    // Declares an input text parameter with a maximum size. It returns the procedure so the
    // declarations below stay one per line.
    auto text = [](db::StoredProc& p, const char* name, int size) -> db::StoredProc& {
        return p.declare(QString::fromLatin1(name), FieldType::Text, ParamDirection::Input, size);
    };
    // Passes only name and type, so direction follows declare's default. The output integers below
    // are instead declared explicitly with ParamDirection::Output.
    auto integer = [](db::StoredProc& p, const char* name) -> db::StoredProc& {
        return p.declare(QString::fromLatin1(name), FieldType::Integer);
    };

    // CompanyID is an input that saveCompany sets to -1 on insert. The resulting ID comes back
    // through the OUTCompanyID output, and Hasil is a 100-character text output.
    db::StoredProc& c = m_companyEntry;
    text(c, "EntryCode", 10);
    text(c, "EntryFrom", 100);
    text(c, "EntryBy", 100);
    integer(c, "CompanyID");
    text(c, "CompanyName", 100);
    integer(c, "CompanyTypeID");
    integer(c, "CoreBusinessID");
    // These fifteen optional text fields share the size 512. saveCompany must set them with
    // exactly these spellings, for example CompanyZipcode.
    for (const char* name : {"CompanyNPWP", "CompanyDesc", "CompanyFixedPhone", "CompanyFax",
                             "CompanyEmail", "CompanyWebsite", "CompanyAddress1", "CompanyAddress2",
                             "CompanyCity", "CompanyProvince", "CompanyCountry", "CompanyZipcode",
                             "CompanyBankName", "CompanyBankAccountNo", "CompanyBankAccountName"})
        text(c, name, 512);
    c.declare(QStringLiteral("OUTCompanyID"), FieldType::Integer, ParamDirection::Output);
    c.declare(QStringLiteral("Hasil"), FieldType::Text, ParamDirection::Output, 100);

    // EmployeeID is an input (0 on insert) and ContactID is an output. ContactDOB is declared as
    // text, unlike the three date parameters further down, so saveEmployee sends the birth date as
    // a string.
    db::StoredProc& e = m_employeeEntry;
    text(e, "EntryCode", 10);
    text(e, "EntryFrom", 100);
    text(e, "EntryBy", 100);
    integer(e, "ContactTypeID");
    for (const char* name : {"ContactCode", "ContactName", "ContactPOB", "ContactDOB"})
        text(e, name, 100);
    integer(e, "ReligionID");
    integer(e, "GenderID");
    for (const char* name : {"ContactAddress1", "ContactAddress2", "ContactCity", "ContactProvince",
                             "ContactCountry", "ContactZIPCode"})
        text(e, name, 255);
    integer(e, "MaritalID");
    for (const char* name : {"ContactPhoneHome", "ContactPhoneMobile", "ContactEmail"})
        text(e, name, 100);
    integer(e, "JobTitleID");
    integer(e, "GradeID");
    integer(e, "DepartmentID");
    text(e, "EmployeeCode", 50);
    text(e, "EmployeeAttendanceCode", 50);
    // The join and employee-type dates are DateTime parameters; saveEmployee fills them through
    // dateVariant.
    e.declare(QStringLiteral("EmployeeJoinDate"), FieldType::DateTime);
    integer(e, "EmployeeTypeID");
    e.declare(QStringLiteral("EmployeeTypeBeginDate"), FieldType::DateTime);
    e.declare(QStringLiteral("EmployeeTypeEndDate"), FieldType::DateTime);
    integer(e, "EmployeeID");
    e.declare(QStringLiteral("ContactID"), FieldType::Integer, ParamDirection::Output);
    e.declare(QStringLiteral("Hasil"), FieldType::Text, ParamDirection::Output, 100);

    // Unlike the two entry procedures, this one takes no EntryCode.
    db::StoredProc& r = m_employeeResign;
    text(r, "EntryFrom", 100);
    text(r, "EntryBy", 100);
    integer(r, "EmployeeID");
    integer(r, "ResignTypeID");
    text(r, "ResignDesc", 255);
    r.declare(QStringLiteral("ResignDate"), FieldType::DateTime);
    r.declare(QStringLiteral("Hasil"), FieldType::Text, ParamDirection::Output, 100);
}

// Clears the instance only when it still points here. Destroying an older module therefore does
// not null out a newer one.
TDMCompany::~TDMCompany() {
    if (s_instance == this)
        s_instance = nullptr;
}

// TFmCompanyEntry calls this from its constructor, so both lookups are re-read each time that
// dialog is built.
void TDMCompany::openCompanyLookups() {
    adodsCompanyType.reopen();
    adodsCoreBusiness.reopen();
}

// TFmCompanyEntry passes -1 for a company that is not yet saved, and the real ID otherwise.
void TDMCompany::openCompanyContact(int companyID) {
    adodsCompanyContact.reopen({{QStringLiteral("CompanyID"), companyID}});
}

void TDMCompany::openContactList(int companyID) {
    adodsContactList.reopen({{QStringLiteral("CompanyID"), companyID}});
}

// With a loader, the query runs through BackgroundQuery::start with an empty parameter list.
// Without one it reopens synchronously, which firstEmployee relies on to read row 0 immediately.
void TDMCompany::openEmployees(db::BackgroundQuery* loader) {
    if (loader)
        loader->start(&adodsEmployee, db::ParamList{});
    else
        adodsEmployee.reopen();
}

void TDMCompany::openEmployeeLookups() {
    for (db::Dataset* ds : {&adodsContactType, &adodsReligion, &adodsGender, &adodsMarital,
                            &adodsEmployeeType, &adodsDepartment})
        ds->reopen();
}

// The optional goes through form::variant into the DepartmentID parameter of kJobTitleSql.
void TDMCompany::openJobTitles(std::optional<int> departmentID) {
    adodsJobTitle.reopen({{QStringLiteral("DepartmentID"), variant(departmentID)}});
}

// Reopens the private company dataset and returns nullopt when it has no row. Otherwise it copies
// the row into an Update-mode draft, and the two lookup IDs are read as optionals through
// form::optionalInt.
std::optional<CompanyDraft> TDMCompany::readCompany(int companyID) {
    m_company.reopen({{QStringLiteral("CompanyID"), companyID}});
    if (m_company.isEmpty())
        return std::nullopt;
    // Moves to the first row before the field reads.
    m_company.first();
    const db::Dataset& d = m_company;
    CompanyDraft c;
    c.mode = EntryMode::Update;
    c.companyID = d.asInt(u"CompanyID");
    c.name = d.asString(u"CompanyName");
    c.companyTypeID = form::optionalInt(d.fieldValue(u"CompanyTypeID"));
    c.coreBusinessID = form::optionalInt(d.fieldValue(u"CoreBusinessID"));
    c.npwp = d.asString(u"CompanyNPWP");
    c.desc = d.asString(u"CompanyDesc");
    c.phone = d.asString(u"CompanyFixedPhone");
    c.fax = d.asString(u"CompanyFax");
    c.email = d.asString(u"CompanyEmail");
    c.website = d.asString(u"CompanyWebsite");
    c.address1 = d.asString(u"CompanyAddress1");
    c.address2 = d.asString(u"CompanyAddress2");
    c.city = d.asString(u"CompanyCity");
    c.province = d.asString(u"CompanyProvince");
    c.country = d.asString(u"CompanyCountry");
    c.zipcode = d.asString(u"CompanyZipcode");
    c.bankName = d.asString(u"CompanyBankName");
    c.bankAccountNo = d.asString(u"CompanyBankAccountNo");
    c.bankAccountName = d.asString(u"CompanyBankAccountName");
    return c;
}

// Runs procCompanyEntry inside a transaction. When the answer is not ok it returns before commit
// and leaves *savedID untouched. Only after commit is OUTCompanyID written, and only if savedID is
// non-null. Exceptions from execute go to the caller; TFmCompanyEntry catches db::DbError.
db::Hasil TDMCompany::saveCompany(const CompanyDraft& c, int* savedID) {
    db::TransactionGuard tx(*m_connection);
    db::StoredProc& p = m_companyEntry;
    // The procedure object is reused between calls, so its values are cleared first; otherwise a
    // value from an earlier save could remain in this one.
    p.clearValues();
    p.setParam(QStringLiteral("EntryCode"), entryCode(c.mode));
    p.setParam(QStringLiteral("EntryFrom"), SessionContext.WorkstationName);
    p.setParam(QStringLiteral("EntryBy"), SessionContext.UserName);
    // Insert sends -1 whatever the draft's companyID holds, and update sends the draft's ID. For
    // example, a new company sends -1 and gets its stored ID back in OUTCompanyID.
    p.setParam(QStringLiteral("CompanyID"), c.mode == EntryMode::Insert ? -1 : c.companyID);
    p.setParam(QStringLiteral("CompanyName"), c.name);
    // The optional lookup keys go through form::variant, the same conversion the dialogs use for
    // the combo values.
    p.setParam(QStringLiteral("CompanyTypeID"), variant(c.companyTypeID));
    p.setParam(QStringLiteral("CoreBusinessID"), variant(c.coreBusinessID));
    p.setParam(QStringLiteral("CompanyNPWP"), c.npwp);
    p.setParam(QStringLiteral("CompanyDesc"), c.desc);
    p.setParam(QStringLiteral("CompanyFixedPhone"), c.phone);
    p.setParam(QStringLiteral("CompanyFax"), c.fax);
    p.setParam(QStringLiteral("CompanyEmail"), c.email);
    p.setParam(QStringLiteral("CompanyWebsite"), c.website);
    p.setParam(QStringLiteral("CompanyAddress1"), c.address1);
    p.setParam(QStringLiteral("CompanyAddress2"), c.address2);
    p.setParam(QStringLiteral("CompanyCity"), c.city);
    p.setParam(QStringLiteral("CompanyProvince"), c.province);
    p.setParam(QStringLiteral("CompanyCountry"), c.country);
    p.setParam(QStringLiteral("CompanyZipcode"), c.zipcode);
    p.setParam(QStringLiteral("CompanyBankName"), c.bankName);
    p.setParam(QStringLiteral("CompanyBankAccountNo"), c.bankAccountNo);
    p.setParam(QStringLiteral("CompanyBankAccountName"), c.bankAccountName);
    p.execute();
    const db::Hasil answer = p.hasil();
    if (!answer.ok())
        return answer;
    tx.commit();
    if (savedID)
        *savedID = db::Dataset::toInt(p.param(QStringLiteral("OUTCompanyID")));
    return answer;
}

// Returns nullopt both for an unknown ID and for an employee whose CompanyID is not OwnCompanyID.
// For example, an employee of company 5 is not returned, so only the own staff are loaded here.
// The company check reads row 0 directly, before first() is called.
std::optional<EmployeeDraft> TDMCompany::readEmployee(int employeeID) {
    m_employee.reopen({{QStringLiteral("EmployeeID"), employeeID}});
    if (m_employee.isEmpty() || m_employee.value(0, u"CompanyID").toInt() != OwnCompanyID)
        return std::nullopt;
    m_employee.first();
    const db::Dataset& d = m_employee;
    EmployeeDraft e;
    e.mode = EntryMode::Update;
    e.employeeID = d.asInt(u"EmployeeID");
    e.contactTypeID = form::optionalInt(d.fieldValue(u"ContactTypeID"));
    e.contactCode = d.asString(u"ContactCode");
    e.name = d.asString(u"ContactName");
    e.birthPlace = d.asString(u"ContactPOB");
    e.birthDate = d.asDateTime(u"ContactDOB").date();
    e.religionID = form::optionalInt(d.fieldValue(u"ReligionID"));
    e.genderID = form::optionalInt(d.fieldValue(u"GenderID"));
    e.maritalID = form::optionalInt(d.fieldValue(u"MaritalID"));
    e.address1 = d.asString(u"ContactAddress1");
    e.address2 = d.asString(u"ContactAddress2");
    e.city = d.asString(u"ContactCity");
    e.province = d.asString(u"ContactProvince");
    e.country = d.asString(u"ContactCountry");
    e.zipCode = d.asString(u"ContactZIPCode");
    e.phoneHome = d.asString(u"ContactPhoneHome");
    e.phoneMobile = d.asString(u"ContactPhoneMobile");
    e.email = d.asString(u"ContactEmail");
    e.departmentID = form::optionalInt(d.fieldValue(u"DepartmentID"));
    e.jobTitleID = form::optionalInt(d.fieldValue(u"JobTitleID"));
    // GradeID is read as a plain int, not an optional. saveEmployee turns any value not above 0
    // back into NULL.
    e.gradeID = d.asInt(u"GradeID");
    e.employeeCode = d.asString(u"EmployeeCode");
    e.attendanceCode = d.asString(u"EmployeeAttendanceCode");
    e.joinDate = d.asDateTime(u"EmployeeJoinDate").date();
    e.employeeTypeID = form::optionalInt(d.fieldValue(u"EmployeeTypeID"));
    e.typeBegin = d.asDateTime(u"EmployeeTypeBeginDate").date();
    e.typeEnd = d.asDateTime(u"EmployeeTypeEndDate").date();
    return e;
}

// Unlike readEmployee, this does not restrict the company, and it also reports IsActive. It shares
// m_employee with readEmployee, so it replaces whatever that method last loaded.
std::optional<EmployeeName> TDMCompany::employeeName(int employeeID) {
    m_employee.reopen({{QStringLiteral("EmployeeID"), employeeID}});
    if (m_employee.isEmpty())
        return std::nullopt;
    m_employee.first();
    return EmployeeName{m_employee.asInt(u"EmployeeID"), m_employee.asString(u"EmployeeCode"),
                        m_employee.asString(u"ContactName"), m_employee.asBool(u"IsActive")};
}

// Like saveCompany it clears the procedure, fills it and runs it in a transaction, but it returns
// no ID. The commit happens only for an ok answer, and the answer is returned in both cases.
db::Hasil TDMCompany::saveEmployee(const EmployeeDraft& e) {
    db::TransactionGuard tx(*m_connection);
    db::StoredProc& p = m_employeeEntry;
    p.clearValues();
    p.setParam(QStringLiteral("EntryCode"), entryCode(e.mode));
    p.setParam(QStringLiteral("EntryFrom"), SessionContext.WorkstationName);
    p.setParam(QStringLiteral("EntryBy"), SessionContext.UserName);
    p.setParam(QStringLiteral("ContactTypeID"), variant(e.contactTypeID));
    p.setParam(QStringLiteral("ContactCode"), e.contactCode);
    p.setParam(QStringLiteral("ContactName"), e.name);
    p.setParam(QStringLiteral("ContactPOB"), e.birthPlace);
    // ContactDOB is a text parameter, so a valid date is sent as ISO yyyy-MM-dd text and an
    // invalid one as NULL.
    p.setParam(QStringLiteral("ContactDOB"),
               e.birthDate.isValid() ? QVariant(e.birthDate.toString(Qt::ISODate)) : QVariant());
    p.setParam(QStringLiteral("ReligionID"), variant(e.religionID));
    p.setParam(QStringLiteral("GenderID"), variant(e.genderID));
    p.setParam(QStringLiteral("ContactAddress1"), e.address1);
    p.setParam(QStringLiteral("ContactAddress2"), e.address2);
    p.setParam(QStringLiteral("ContactCity"), e.city);
    p.setParam(QStringLiteral("ContactProvince"), e.province);
    p.setParam(QStringLiteral("ContactCountry"), e.country);
    p.setParam(QStringLiteral("ContactZIPCode"), e.zipCode);
    p.setParam(QStringLiteral("MaritalID"), variant(e.maritalID));
    p.setParam(QStringLiteral("ContactPhoneHome"), e.phoneHome);
    p.setParam(QStringLiteral("ContactPhoneMobile"), e.phoneMobile);
    p.setParam(QStringLiteral("ContactEmail"), e.email);
    p.setParam(QStringLiteral("JobTitleID"), variant(e.jobTitleID));
    // A grade of 0 or less means none and is sent as NULL. For example, 0 becomes NULL and 3 stays
    // 3.
    p.setParam(QStringLiteral("GradeID"), e.gradeID > 0 ? QVariant(e.gradeID) : QVariant());
    p.setParam(QStringLiteral("DepartmentID"), variant(e.departmentID));
    p.setParam(QStringLiteral("EmployeeCode"), e.employeeCode);
    p.setParam(QStringLiteral("EmployeeAttendanceCode"), e.attendanceCode);
    p.setParam(QStringLiteral("EmployeeJoinDate"), dateVariant(e.joinDate));
    p.setParam(QStringLiteral("EmployeeTypeID"), variant(e.employeeTypeID));
    p.setParam(QStringLiteral("EmployeeTypeBeginDate"), dateVariant(e.typeBegin));
    p.setParam(QStringLiteral("EmployeeTypeEndDate"), dateVariant(e.typeEnd));
    // A new employee is sent with ID 0, whereas saveCompany sends -1 for a new company.
    p.setParam(QStringLiteral("EmployeeID"), e.mode == EntryMode::Insert ? 0 : e.employeeID);
    p.execute();
    const db::Hasil answer = p.hasil();
    if (answer.ok())
        tx.commit();
    return answer;
}

// Runs procEmployeeResign in its own transaction for the draft's employeeID. The commit depends
// only on the procedure's answer, which is returned either way.
db::Hasil TDMCompany::resign(const ResignDraft& r) {
    db::TransactionGuard tx(*m_connection);
    db::StoredProc& p = m_employeeResign;
    p.clearValues();
    p.setParam(QStringLiteral("EntryFrom"), SessionContext.WorkstationName);
    p.setParam(QStringLiteral("EntryBy"), SessionContext.UserName);
    p.setParam(QStringLiteral("EmployeeID"), r.employeeID);
    p.setParam(QStringLiteral("ResignTypeID"), variant(r.resignTypeID));
    p.setParam(QStringLiteral("ResignDesc"), r.desc);
    // An invalid date goes to the procedure as NULL.
    p.setParam(QStringLiteral("ResignDate"), dateVariant(r.date));
    p.execute();
    const db::Hasil answer = p.hasil();
    if (answer.ok())
        tx.commit();
    return answer;
}

} // namespace masterdata
