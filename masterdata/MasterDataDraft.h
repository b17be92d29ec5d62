#pragma once

#include "app/EntryMode.h"

#include <QDate>
#include <QString>
#include <optional>

namespace masterdata {

// Column sizes of the master-data texts: the editors are limited to them and the
// server refuses anything longer.
namespace Len {
constexpr int CompanyName = 100, CompanyText = 100, CompanyDesc = 256, CompanyAddress = 256,
              CompanyZip = 10, BankName = 256;
constexpr int ContactCode = 25, ContactName = 100, ContactPOB = 100, ContactAddress = 150,
              ContactPlace = 50, ContactZip = 50, ContactPhone = 100, EmployeeCode = 25,
              ResignDesc = 255;
} // namespace Len

// A company as the company dialog gathers it for a save (companyID: Update only).
struct CompanyDraft {
    EntryMode mode = EntryMode::Insert;
    int companyID = 0;
    QString name;
    std::optional<int> companyTypeID;
    std::optional<int> coreBusinessID;
    QString npwp;
    QString desc;
    QString phone;
    QString fax;
    QString email;
    QString website;
    QString address1;
    QString address2;
    QString city;
    QString province;
    QString country;
    QString zipcode;
    QString bankName;
    QString bankAccountNo;
    QString bankAccountName;
};

// An employee of the company's own record (company 1) with its person.
struct EmployeeDraft {
    EntryMode mode = EntryMode::Insert;
    int employeeID = 0;
    std::optional<int> contactTypeID;
    QString contactCode;
    QString name;
    QString birthPlace;
    QDate birthDate;
    std::optional<int> religionID;
    std::optional<int> genderID;
    std::optional<int> maritalID;
    QString address1;
    QString address2;
    QString city;
    QString province;
    QString country;
    QString zipCode;
    QString phoneHome;
    QString phoneMobile;
    QString email;
    std::optional<int> departmentID;
    std::optional<int> jobTitleID;
    int gradeID = 0; // 0: none
    QString employeeCode;
    QString attendanceCode;
    QDate joinDate;
    std::optional<int> employeeTypeID;
    QDate typeBegin;
    QDate typeEnd;
};

// A resignation as the deactivation dialog sends it.
struct ResignDraft {
    int employeeID = 0;
    QDate date;
    std::optional<int> resignTypeID;
    QString desc;
};

// Staff number and name of one employee.
struct EmployeeName {
    int employeeID = 0;
    QString employeeCode;
    QString name;
    bool active = true;
};

// A person of a company's active staff chosen in the contact picker.
struct EmployeePick {
    int employeeID = 0;
    int contactID = 0;
    QString contactName;
    QString jobTitleName;
};

} // namespace masterdata
