#pragma once

#include "app/EntryMode.h"
#include "db/Decimal.h"

#include <QDate>
#include <QString>
#include <optional>

namespace projects {

// Column sizes of the project texts: editors are limited to them and the server
// refuses anything longer.
namespace Len {
constexpr int Code = 25, Name = 100, Client = 255, Address = 255, Place = 100, Zip = 5, Phone = 50;
} // namespace Len

// Team member statuses.
enum class TeamStatus { Active = 7, Inactive = 8 };

// A project as the project dialog gathers it (projectID: Update only).
struct ProjectDraft {
    EntryMode mode = EntryMode::Insert;
    int projectID = 0;
    QString code;
    QString name;
    std::optional<int> ownerCategoryID; // prefProjectOwner
    int clientCompanyID = 0;            // 0: none picked (an update keeps the stored client)
    QString clientName;
    std::optional<int> projectTypeID;
    std::optional<int> contractTypeID;
    std::optional<int> buildingTypeID;
    QDate begin;
    QDate end;
    std::optional<int> defectPeriod;
    QString address1;
    QString address2;
    QString city;
    QString province;
    QString country;
    QString zipCode;
    QString telp;
    QString fax;
    QString email;
    std::optional<db::Decimal> landArea;
    std::optional<db::Decimal> buildingArea;
    std::optional<int> basementFloors;
    std::optional<int> upFloors;
};

// A team member is one row per project, employee and position.
struct TeamMemberKey {
    int projectID = 0;
    int employeeID = 0;
    int jobTitleID = 0;
};

// A team member as the team dialogs gather it. `loadedJobTitleID` is the position
// the change dialog loaded (the row it changes); the member moves to `jobTitleID`.
struct TeamMemberDraft {
    EntryMode mode = EntryMode::Insert;
    int projectID = 0;
    int employeeID = 0;
    int jobTitleID = 0;
    int loadedJobTitleID = 0;
    int statusID = int(TeamStatus::Active);
    QDate periodStart;
    QDate periodEnd;
    db::Decimal consumptionAmount;
    db::Decimal allowanceProject;
    bool otFee = false;
    bool otWithSPL = false;
    bool otConsumption = false;
    db::Decimal offInFee;
    bool holidayInFee = false;
    db::Decimal holidayFee;
    // Read with a stored member (shown, not sent).
    QString projectCode;
    QString projectName;
    QString contactName;
};

// Code, name and schedule of a project (the header of the team dialogs).
struct ProjectHeader {
    int projectID = 0;
    QString code;
    QString name;
    QDate begin;
    QDate end;
};

// The result of removing a team member row.
enum class RemoveResult { Removed, NothingRemoved };

} // namespace projects
