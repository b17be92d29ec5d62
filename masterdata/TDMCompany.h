#pragma once

#include "MasterDataDraft.h"
#include "db/Dataset.h"
#include "db/Hasil.h"
#include "db/StoredProc.h"

#include <QObject>
#include <optional>

namespace db {
class BackgroundQuery;
class Connection;
} // namespace db

namespace masterdata {

// The company data module: companies with their contact persons, the company's
// own staff and their resignation, and the lookups of their dialogs. The
// operations take and give small value types; each save is one transaction and
// shows no message: it answers, the screen tells the user.
class TDMCompany : public QObject {
    Q_OBJECT
public:
    // The company whose employees are the staff.
    static constexpr int OwnCompanyID = 1;

    explicit TDMCompany(db::Connection* connection, QObject* parent = nullptr);
    ~TDMCompany() override;
    static TDMCompany* instance() { return s_instance; }

    db::Connection* connection() const { return m_connection; }

    // Every company with one row per person (one row with empty person columns
    // for a company without persons), by name, senior positions first.
    db::Dataset adodsCompanyContactList;
    // The persons of one company (CompanyID) with their names, senior first.
    db::Dataset adodsCompanyContact;
    // Company lookups: legal form and line of business.
    db::Dataset adodsCompanyType;
    db::Dataset adodsCoreBusiness;
    // The active staff of one company (CompanyID), by staff number: the contact picker.
    db::Dataset adodsContactList;
    // The staff of company 1 with every name, by staff number: the employee register.
    db::Dataset adodsEmployee;
    // Lookups of the employee dialogs.
    db::Dataset adodsContactType;
    db::Dataset adodsReligion;
    db::Dataset adodsGender;
    db::Dataset adodsMarital;
    db::Dataset adodsEmployeeType;
    db::Dataset adodsDepartment;
    db::Dataset adodsJobTitle; // the positions of one department (DepartmentID)
    db::Dataset adodsResign;

    void openCompanyLookups();
    void openCompanyContact(int companyID);
    void openContactList(int companyID);
    // In the background through `loader` when one is given.
    void openEmployees(db::BackgroundQuery* loader = nullptr);
    void openEmployeeLookups();
    // The positions of a department; none without one.
    void openJobTitles(std::optional<int> departmentID);

    // One stored company, or nothing when there is none.
    std::optional<CompanyDraft> readCompany(int companyID);
    // Inserts or updates a company (never its persons). `savedID` receives its ID.
    db::Hasil saveCompany(const CompanyDraft& draft, int* savedID = nullptr);

    // One employee of company 1 with its person, or nothing.
    std::optional<EmployeeDraft> readEmployee(int employeeID);
    std::optional<EmployeeName> employeeName(int employeeID);
    db::Hasil saveEmployee(const EmployeeDraft& draft);
    // Marks an employee non-active with the date, reason and description given.
    db::Hasil resign(const ResignDraft& draft);

private:
    db::Connection* m_connection;
    db::Dataset m_company;
    db::Dataset m_employee;
    db::StoredProc m_companyEntry;
    db::StoredProc m_employeeEntry;
    db::StoredProc m_employeeResign;
    static TDMCompany* s_instance;
};

} // namespace masterdata
