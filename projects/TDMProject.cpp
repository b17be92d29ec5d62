/*
 * The project data module. Fixed SQL texts back the register, team, single-project, header and
 * member datasets, and two stored procedures carry project and team saves. The constructor names
 * the datasets, seeds every query parameter with 0, and declares each procedure parameter with its
 * type and text size, so later calls only supply values. Reads turn a one-row dataset into a draft
 * or header, and nullable columns become empty optionals. Saves copy a draft into a procedure
 * inside a transaction that is committed only when the procedure's answer is ok.
 */
#include "TDMProject.h"

#include "app/SessionContext.h"
#include "db/BackgroundQuery.h"
#include "db/TransactionGuard.h"

#include <QSqlQuery>

namespace {

using db::FieldType;
using db::ParamDirection;

// ProjectYear is the begin date's year, or 1899 when BeginDate is null; a begin date in year 2021
// gives 2021. Only 'External' projects are listed, sorted by code.
const char* const kProjectSql = R"SQL(
SELECT p.ProjectID, p.ProjectTypeID, p.ProjectTypeName, p.BuildingTypeID, p.BuildingTypeName,
       p.ContractTypeID, p.ContractTypeName, p.ProjectCode, p.ProjectName, p.Company,
       p.ProjectOwnerID, p.ProjectOwnerName, p.ProjectClientCompanyID, p.ProjectManager,
       p.GeneralManager, p.BeginDate, p.EndDate, p.Duration, p.DefectPeriod, p.Address1,
       p.Address2, p.Telp, p.Fax, p.Email, p.City, p.Province, p.Country, p.zipCode,
       p.LandArea, p.BuildingArea, p.BasementFloor, p.UpGroundFloor, p.StatusID,
       p.IsValidateRAP, p.StatusName,
       CAST(coalesce(extract(year FROM p.BeginDate), 1899) AS integer) AS ProjectYear
FROM vwProjectRegister p
WHERE p.ProjectModel = 'External'
ORDER BY p.ProjectCode
)SQL";

// The one-row prm CTE casts :ProjectID to integer in one place. The inner join keeps only that
// project's team rows. The left joins keep a member whose job title, employee, contact or status
// row is absent, leaving those names null. Rows are ordered by position, then employee code.
const char* const kTeamSql = R"SQL(
WITH prm AS (SELECT CAST(:ProjectID AS integer) AS ProjectID)
SELECT pt.ProjectID, pt.JobTitleID, jt.JobTitleName, pt.EmployeeID, e.EmployeeCode,
       c.ContactName, pt.PeriodStart, pt.PeriodEnd, pt.StatusID, s.StatusName
FROM prm
JOIN mstProjectTeam pt ON pt.ProjectID = prm.ProjectID
LEFT JOIN prefJobTitle jt ON jt.JobTitleID = pt.JobTitleID
LEFT JOIN mstEmployee e ON e.EmployeeID = pt.EmployeeID
LEFT JOIN mstContact c ON c.ContactID = e.ContactID
LEFT JOIN prefStatus s ON s.StatusID = pt.StatusID
ORDER BY pt.JobTitleID, e.EmployeeCode
)SQL";

// Every column of the register view for one project, used by readProject. It yields no row for an
// unknown ID, which readProject turns into nullopt.
const char* const kOneProjectSql = R"SQL(
WITH prm AS (SELECT CAST(:ProjectID AS integer) AS ProjectID)
SELECT p.* FROM prm JOIN vwProjectRegister p ON p.ProjectID = prm.ProjectID
)SQL";

// Reads mstProject directly, without the register's 'External' filter, so the header works for any
// stored project ID.
const char* const kHeaderSql = R"SQL(
WITH prm AS (SELECT CAST(:ProjectID AS integer) AS ProjectID)
SELECT p.ProjectID, p.ProjectCode, p.ProjectName, p.BeginDate, p.EndDate
FROM prm JOIN mstProject p ON p.ProjectID = prm.ProjectID
)SQL";

// The three key columns together select one team row. Project code, name and contact name come
// through left joins, so a missing project or contact leaves them null without losing the member.
const char* const kMemberSql = R"SQL(
WITH prm AS (SELECT CAST(:ProjectID AS integer) AS ProjectID,
                    CAST(:EmployeeID AS integer) AS EmployeeID,
                    CAST(:JobTitleID AS integer) AS JobTitleID)
SELECT pt.*, p.ProjectCode, p.ProjectName, c.ContactName
FROM prm
JOIN mstProjectTeam pt ON pt.ProjectID = prm.ProjectID AND pt.EmployeeID = prm.EmployeeID
                      AND pt.JobTitleID = prm.JobTitleID
LEFT JOIN mstProject p ON p.ProjectID = pt.ProjectID
LEFT JOIN mstEmployee e ON e.EmployeeID = pt.EmployeeID
LEFT JOIN mstContact c ON c.ContactID = e.ContactID
)SQL";

// Deletes by the full three-column key, so the same employee's other positions in the project are
// left in place.
const char* const kDeleteMemberSql =
    "DELETE FROM mstProjectTeam WHERE ProjectID = :pProjectID AND EmployeeID = :pEmployeeID "
    "AND JobTitleID = :pJobTitleID";

// The SQL texts are UTF-8 C strings; this turns one into a QString.
QString sql(const char* text) {
    return QString::fromUtf8(text);
}

// An empty optional becomes a null QVariant, so an unset lookup or count is sent as null instead
// of 0.
QVariant variant(const std::optional<int>& v) {
    return v ? QVariant(*v) : QVariant();
}

QVariant variant(const std::optional<db::Decimal>& v) {
    return v ? QVariant::fromValue(*v) : QVariant();
}

// A valid date d is sent as d at 00:00. An invalid (unset) date becomes a null variant rather than
// an invalid date-time.
QVariant dateVariant(const QDate& d) {
    return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant();
}

// Both an invalid and a null variant map to nullopt; any other value goes through Dataset::toInt.
std::optional<int> optionalInt(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return db::Dataset::toInt(v);
}

// Same mapping as optionalInt, for decimal columns such as the areas.
std::optional<db::Decimal> optionalDecimal(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return db::Dataset::toDecimal(v);
}

} // namespace

namespace projects {

// The most recently constructed module; firstMember and the dialogs reach it through instance().
TDMProject* TDMProject::s_instance = nullptr;

TDMProject::TDMProject(db::Connection* connection, QObject* parent)
    : QObject(parent), adodsProject(connection, sql(kProjectSql)),
      adodsProjectTeam(connection, sql(kTeamSql)),
      adodsProjectType(connection, QStringLiteral("SELECT * FROM prefProjectType ORDER BY "
                                                  "ProjectTypeID")),
      adodsContractType(connection, QStringLiteral("SELECT * FROM prefContractType ORDER BY "
                                                   "ContractTypeID")),
      adodsBuildingType(connection, QStringLiteral("SELECT * FROM prefBuildingType ORDER BY "
                                                   "BuildingTypeID")),
      adodsProjectOwner(connection, QStringLiteral("SELECT * FROM prefProjectOwner ORDER BY "
                                                   "ProjectOwnerID")),
      adodsJobTitle(connection, QStringLiteral("SELECT * FROM prefJobTitle WHERE DepartmentID = 1 "
                                               "ORDER BY JobTitleID")),
      adodsStatus(connection, QStringLiteral("SELECT * FROM prefStatus WHERE StatusID IN (7, 8) "
                                             "ORDER BY StatusID")),
      m_connection(connection), m_project(connection, sql(kOneProjectSql)),
      m_header(connection, sql(kHeaderSql)), m_member(connection, sql(kMemberSql)),
      m_projectSubmit(connection, QStringLiteral("procProjectGeneralSubmit")),
      m_teamSubmit(connection, QStringLiteral("procProjectTeamSubmit")) {
    // Each new module replaces the previous one as the shared instance.
    s_instance = this;
    setObjectName(QStringLiteral("DMProject"));
    for (auto [ds, name] : {std::pair{&adodsProject, "adodsProject"},
                            {&adodsProjectTeam, "adodsProjectTeam"},
                            {&adodsProjectType, "adodsProjectType"},
                            {&adodsContractType, "adodsContractType"},
                            {&adodsBuildingType, "adodsBuildingType"},
                            {&adodsProjectOwner, "adodsProjectOwner"},
                            {&adodsJobTitle, "adodsJobTitle"},
                            {&adodsStatus, "adodsStatus"}})
        ds->setObjectName(QString::fromLatin1(name));
    // Every query parameter is set to 0 before any reopen. The load methods later pass the real
    // values.
    adodsProjectTeam.setParam(QStringLiteral("ProjectID"), 0);
    m_project.setParam(QStringLiteral("ProjectID"), 0);
    m_header.setParam(QStringLiteral("ProjectID"), 0);
    for (const char* p : {"ProjectID", "EmployeeID", "JobTitleID"})
        m_member.setParam(QString::fromLatin1(p), 0);

    // Declaration helpers for the procedure parameters. Only text parameters pass a maximum length
    // here; the outputs are declared directly below.
    auto text = [](db::StoredProc& p, const char* name, int size) {
        p.declare(QString::fromLatin1(name), FieldType::Text, ParamDirection::Input, size);
    };
    auto integer = [](db::StoredProc& p, const char* name) {
        p.declare(QString::fromLatin1(name), FieldType::Integer);
    };
    auto decimal = [](db::StoredProc& p, const char* name) {
        p.declare(QString::fromLatin1(name), FieldType::Decimal);
    };
    auto date = [](db::StoredProc& p, const char* name) {
        p.declare(QString::fromLatin1(name), FieldType::DateTime);
    };
    auto boolean = [](db::StoredProc& p, const char* name) {
        p.declare(QString::fromLatin1(name), FieldType::Boolean);
    };

    // Parameters of procProjectGeneralSubmit. ProjectCode 25 and ProjectName 100 match Len::Code
    // and Len::Name, the limits of the dialog's editors.
    db::StoredProc& s = m_projectSubmit;
    text(s, "EntryFrom", 100);
    text(s, "EntryBy", 100);
    integer(s, "ProjectTypeID");
    integer(s, "BuildingTypeID");
    integer(s, "ContractTypeID");
    text(s, "ProjectCode", 25);
    text(s, "ProjectName", 100);
    date(s, "BeginDate");
    date(s, "EndDate");
    integer(s, "DefectPeriod");
    text(s, "Address1", 255);
    text(s, "City", 100);
    text(s, "Province", 100);
    text(s, "Country", 100);
    text(s, "Zipcode", 10);
    decimal(s, "LandArea");
    decimal(s, "BuildingArea");
    integer(s, "BasementFloor");
    integer(s, "UpGroundFloor");
    decimal(s, "ContractAmount");
    text(s, "DepartmentSymbol", 10);
    text(s, "ProjectOwner", 255);
    integer(s, "UserID");
    integer(s, "CurrencyID");
    text(s, "Telp", 50);
    text(s, "Fax", 50);
    text(s, "Email", 150);
    text(s, "Address2", 255);
    decimal(s, "CurrencyRateAmount");
    integer(s, "ProjectClientID");
    text(s, "EntryCode", 100);
    integer(s, "ProjectOwnerID");
    integer(s, "ProjectID");
    // Outputs: OUTProjectID carries the saved project's ID, which saveProject reads after commit,
    // and Hasil is a text of up to 150 characters.
    s.declare(QStringLiteral("OUTProjectID"), FieldType::Integer, ParamDirection::Output);
    s.declare(QStringLiteral("Hasil"), FieldType::Text, ParamDirection::Output, 150);

    // Parameters of procProjectTeamSubmit. OldJobTitleID names the position row an update moves
    // from, while JobTitleID names the one it moves to.
    db::StoredProc& t = m_teamSubmit;
    text(t, "EntryFrom", 100);
    text(t, "EntryBy", 100);
    text(t, "EntryCode", 100);
    integer(t, "ProjectID");
    integer(t, "EmployeeID");
    integer(t, "JobTitleID");
    integer(t, "StatusID");
    date(t, "PeriodStart");
    date(t, "PeriodEnd");
    decimal(t, "ConsumptionAmount");
    decimal(t, "AllowanceProject");
    boolean(t, "IsCalculation");
    boolean(t, "IsOTFee");
    boolean(t, "IsOTWithSPL");
    boolean(t, "IsOTConsumption");
    decimal(t, "OffInFee");
    boolean(t, "IsHolidayInFee");
    decimal(t, "HolidayInFee");
    integer(t, "AttendanceTypeID");
    integer(t, "OldJobTitleID");
    t.declare(QStringLiteral("Hasil"), FieldType::Text, ParamDirection::Output, 150);
}

// Clears the shared instance only if no newer module has replaced it, so destroying an older
// module leaves the current one reachable.
TDMProject::~TDMProject() {
    if (s_instance == this)
        s_instance = nullptr;
}

// With a loader, the register is queried in the background with an empty parameter list. Without
// one, it is reopened directly.
void TDMProject::openProjects(db::BackgroundQuery* loader) {
    if (loader)
        loader->start(&adodsProject, db::ParamList{});
    else
        adodsProject.reopen();
}

// Reopens the team for projectID, replacing whatever team was loaded before. An ID with no members
// gives an empty team.
void TDMProject::openTeam(int projectID) {
    adodsProjectTeam.reopen({{QStringLiteral("ProjectID"), projectID}});
}

// Refills the four lookups behind the project dialog's combo boxes. TFmProjectSubmit calls it
// before it creates them.
void TDMProject::openProjectLookups() {
    for (db::Dataset* ds :
         {&adodsProjectType, &adodsContractType, &adodsBuildingType, &adodsProjectOwner})
        ds->reopen();
}

void TDMProject::openTeamLookups() {
    adodsJobTitle.reopen();
    adodsStatus.reopen();
}

// Loads one project through m_project and copies its first row into an Update-mode draft. Returns
// nullopt when no row matches.
std::optional<ProjectDraft> TDMProject::readProject(int projectID) {
    m_project.reopen({{QStringLiteral("ProjectID"), projectID}});
    if (m_project.isEmpty())
        return std::nullopt;
    m_project.first();
    const db::Dataset& d = m_project;
    ProjectDraft p;
    p.mode = EntryMode::Update;
    p.projectID = d.asInt(u"ProjectID");
    p.code = d.asString(u"ProjectCode");
    p.name = d.asString(u"ProjectName");
    // Nullable IDs and counts go through optionalInt, so a NULL column stays an empty optional
    // instead of becoming 0. The client company ID uses asInt and has no empty state.
    p.ownerCategoryID = optionalInt(d.fieldValue(u"ProjectOwnerID"));
    p.clientCompanyID = d.asInt(u"ProjectClientCompanyID");
    // Company is preferred; ProjectCompanyName is read only when Company is empty.
    p.clientName = d.asString(u"Company");
    if (p.clientName.isEmpty())
        p.clientName = d.asString(u"ProjectCompanyName");
    p.projectTypeID = optionalInt(d.fieldValue(u"ProjectTypeID"));
    p.contractTypeID = optionalInt(d.fieldValue(u"ContractTypeID"));
    p.buildingTypeID = optionalInt(d.fieldValue(u"BuildingTypeID"));
    // Only the date part of the stored date-time is kept.
    p.begin = d.asDateTime(u"BeginDate").date();
    p.end = d.asDateTime(u"EndDate").date();
    p.defectPeriod = optionalInt(d.fieldValue(u"DefectPeriod"));
    p.address1 = d.asString(u"Address1");
    p.address2 = d.asString(u"Address2");
    p.city = d.asString(u"City");
    p.province = d.asString(u"Province");
    p.country = d.asString(u"Country");
    p.zipCode = d.asString(u"zipCode");
    p.telp = d.asString(u"Telp");
    p.fax = d.asString(u"Fax");
    p.email = d.asString(u"Email");
    p.landArea = optionalDecimal(d.fieldValue(u"LandArea"));
    p.buildingArea = optionalDecimal(d.fieldValue(u"BuildingArea"));
    p.basementFloors = optionalInt(d.fieldValue(u"BasementFloor"));
    p.upFloors = optionalInt(d.fieldValue(u"UpGroundFloor"));
    return p;
}

// Sends the draft through procProjectGeneralSubmit inside one transaction. Values are cleared
// first so nothing from an earlier save is sent again. An answer that is not ok returns before the
// commit, so the guard undoes the procedure's work. savedID is written only after the commit, and
// only when the caller passed one.
db::Hasil TDMProject::saveProject(const ProjectDraft& p, int* savedID) {
    db::TransactionGuard tx(*m_connection);
    db::StoredProc& s = m_projectSubmit;
    s.clearValues();
    s.setParam(QStringLiteral("EntryFrom"), SessionContext.WorkstationName);
    s.setParam(QStringLiteral("EntryBy"), SessionContext.UserName);
    s.setParam(QStringLiteral("ProjectTypeID"), variant(p.projectTypeID));
    s.setParam(QStringLiteral("BuildingTypeID"), variant(p.buildingTypeID));
    s.setParam(QStringLiteral("ContractTypeID"), variant(p.contractTypeID));
    s.setParam(QStringLiteral("ProjectCode"), p.code);
    s.setParam(QStringLiteral("ProjectName"), p.name);
    s.setParam(QStringLiteral("BeginDate"), dateVariant(p.begin));
    s.setParam(QStringLiteral("EndDate"), dateVariant(p.end));
    s.setParam(QStringLiteral("DefectPeriod"), variant(p.defectPeriod));
    s.setParam(QStringLiteral("Address1"), p.address1);
    s.setParam(QStringLiteral("City"), p.city);
    s.setParam(QStringLiteral("Province"), p.province);
    s.setParam(QStringLiteral("Country"), p.country);
    s.setParam(QStringLiteral("Zipcode"), p.zipCode);
    s.setParam(QStringLiteral("LandArea"), variant(p.landArea));
    s.setParam(QStringLiteral("BuildingArea"), variant(p.buildingArea));
    s.setParam(QStringLiteral("BasementFloor"), variant(p.basementFloors));
    s.setParam(QStringLiteral("UpGroundFloor"), variant(p.upFloors));
    // The client's shown name goes to ProjectOwner and its company ID to ProjectClientID. The
    // owner category's ID goes to ProjectOwnerID.
    s.setParam(QStringLiteral("ProjectOwner"), p.clientName);
    s.setParam(QStringLiteral("Telp"), p.telp);
    s.setParam(QStringLiteral("Fax"), p.fax);
    s.setParam(QStringLiteral("Email"), p.email);
    s.setParam(QStringLiteral("Address2"), p.address2);
    s.setParam(QStringLiteral("ProjectClientID"), p.clientCompanyID);
    // The mode becomes the entry code. An Insert sends ProjectID as null; an Update sends the
    // draft's ID.
    s.setParam(QStringLiteral("EntryCode"), entryCode(p.mode));
    s.setParam(QStringLiteral("ProjectOwnerID"), variant(p.ownerCategoryID));
    s.setParam(QStringLiteral("ProjectID"),
               p.mode == EntryMode::Update ? QVariant(p.projectID) : QVariant());
    // A db::DbError thrown here skips the commit; TFmProjectSubmit::DoSaveOK catches it.
    s.execute();
    const db::Hasil answer = s.hasil();
    if (!answer.ok())
        return answer;
    tx.commit();
    if (savedID)
        *savedID = db::Dataset::toInt(s.param(QStringLiteral("OUTProjectID")));
    return answer;
}

// The header of one project for the team dialogs; nullopt when mstProject has no such ID.
std::optional<ProjectHeader> TDMProject::projectHeader(int projectID) {
    m_header.reopen({{QStringLiteral("ProjectID"), projectID}});
    if (m_header.isEmpty())
        return std::nullopt;
    m_header.first();
    return ProjectHeader{m_header.asInt(u"ProjectID"), m_header.asString(u"ProjectCode"),
                         m_header.asString(u"ProjectName"),
                         m_header.asDateTime(u"BeginDate").date(),
                         m_header.asDateTime(u"EndDate").date()};
}

// Reads one member by its full key into an Update-mode draft. The key fields come from the
// argument, not from the row. loadedJobTitleID starts equal to jobTitleID, so a later change of
// position can send the old one.
std::optional<TeamMemberDraft> TDMProject::readMember(const TeamMemberKey& key) {
    m_member.reopen({{QStringLiteral("ProjectID"), key.projectID},
                     {QStringLiteral("EmployeeID"), key.employeeID},
                     {QStringLiteral("JobTitleID"), key.jobTitleID}});
    if (m_member.isEmpty())
        return std::nullopt;
    m_member.first();
    const db::Dataset& d = m_member;
    TeamMemberDraft m;
    m.mode = EntryMode::Update;
    m.projectID = key.projectID;
    m.employeeID = key.employeeID;
    m.jobTitleID = key.jobTitleID;
    m.loadedJobTitleID = key.jobTitleID;
    m.statusID = d.asInt(u"StatusID");
    m.periodStart = d.asDateTime(u"PeriodStart").date();
    m.periodEnd = d.asDateTime(u"PeriodEnd").date();
    m.consumptionAmount = d.asDecimal(u"ConsumptionAmount");
    m.allowanceProject = d.asDecimal(u"AllowanceProject");
    m.otFee = d.asBool(u"IsOTFee");
    m.otWithSPL = d.asBool(u"IsOTWithSPL");
    m.otConsumption = d.asBool(u"IsOTConsumption");
    m.offInFee = d.asDecimal(u"OffInFee");
    m.holidayInFee = d.asBool(u"IsHolidayInFee");
    m.holidayFee = d.asDecimal(u"HolidayInFee");
    m.projectCode = d.asString(u"ProjectCode");
    m.projectName = d.asString(u"ProjectName");
    m.contactName = d.asString(u"ContactName");
    return m;
}

// One transaction, like saveProject, committed only on an ok answer. The answer is returned either
// way.
db::Hasil TDMProject::saveMember(const TeamMemberDraft& m) {
    db::TransactionGuard tx(*m_connection);
    db::StoredProc& t = m_teamSubmit;
    t.clearValues();
    t.setParam(QStringLiteral("EntryFrom"), SessionContext.WorkstationName);
    t.setParam(QStringLiteral("EntryBy"), SessionContext.UserName);
    t.setParam(QStringLiteral("EntryCode"), entryCode(m.mode));
    t.setParam(QStringLiteral("ProjectID"), m.projectID);
    t.setParam(QStringLiteral("EmployeeID"), m.employeeID);
    t.setParam(QStringLiteral("JobTitleID"), m.jobTitleID);
    t.setParam(QStringLiteral("StatusID"), m.statusID);
    t.setParam(QStringLiteral("PeriodStart"), dateVariant(m.periodStart));
    t.setParam(QStringLiteral("PeriodEnd"), dateVariant(m.periodEnd));
    t.setParam(QStringLiteral("ConsumptionAmount"), QVariant::fromValue(m.consumptionAmount));
    t.setParam(QStringLiteral("AllowanceProject"), QVariant::fromValue(m.allowanceProject));
    // IsCalculation and AttendanceTypeID are fixed values, sent on every save whatever the draft
    // holds.
    t.setParam(QStringLiteral("IsCalculation"), true);
    t.setParam(QStringLiteral("IsOTFee"), m.otFee);
    t.setParam(QStringLiteral("IsOTWithSPL"), m.otWithSPL);
    t.setParam(QStringLiteral("IsOTConsumption"), m.otConsumption);
    t.setParam(QStringLiteral("OffInFee"), QVariant::fromValue(m.offInFee));
    t.setParam(QStringLiteral("IsHolidayInFee"), m.holidayInFee);
    t.setParam(QStringLiteral("HolidayInFee"), QVariant::fromValue(m.holidayFee));
    t.setParam(QStringLiteral("AttendanceTypeID"), 2);
    // On an update, the position loaded from the row goes as OldJobTitleID while JobTitleID
    // carries the chosen one. For example, loaded 3 and changed to 5 sends Old 3 and new 5. On an
    // insert it is null.
    t.setParam(QStringLiteral("OldJobTitleID"),
               m.mode == EntryMode::Update ? QVariant(m.loadedJobTitleID) : QVariant());
    t.execute();
    const db::Hasil answer = t.hasil();
    if (answer.ok())
        tx.commit();
    return answer;
}

// Deletes by the full key in its own transaction. A key that matches no row affects 0 rows and
// gives NothingRemoved, with nothing committed.
RemoveResult TDMProject::removeMember(const TeamMemberKey& key) {
    db::TransactionGuard tx(*m_connection);
    // The key values are bound by name to the p-prefixed placeholders of kDeleteMemberSql.
    QSqlQuery q = m_connection->exec(sql(kDeleteMemberSql),
                                     {{QStringLiteral("pProjectID"), key.projectID},
                                      {QStringLiteral("pEmployeeID"), key.employeeID},
                                      {QStringLiteral("pJobTitleID"), key.jobTitleID}});
    if (q.numRowsAffected() != 1)
        return RemoveResult::NothingRemoved; // the guard undoes anything else
    tx.commit();
    return RemoveResult::Removed;
}

} // namespace projects
