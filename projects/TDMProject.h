#pragma once

#include "ProjectDraft.h"
#include "db/Dataset.h"
#include "db/Hasil.h"
#include "db/StoredProc.h"

#include <QObject>
#include <optional>

namespace db {
class BackgroundQuery;
class Connection;
} // namespace db

namespace projects {

// The project data module: the project register with the team of the focused
// project, the lookups of the project dialogs, and the operations on projects and
// team members over small value types. Each save is one transaction and shows no
// message: it answers, the screen tells the user.
class TDMProject : public QObject {
    Q_OBJECT
public:
    explicit TDMProject(db::Connection* connection, QObject* parent = nullptr);
    ~TDMProject() override;
    static TDMProject* instance() { return s_instance; }

    db::Connection* connection() const { return m_connection; }

    // External projects by code, with their names, client, project manager and GM.
    db::Dataset adodsProject;
    // The team of one project (ProjectID), by position.
    db::Dataset adodsProjectTeam;
    // Lookups of the project dialog.
    db::Dataset adodsProjectType;
    db::Dataset adodsContractType;
    db::Dataset adodsBuildingType;
    db::Dataset adodsProjectOwner;
    // Positions a team member may hold (department 1) and the member statuses (7, 8).
    db::Dataset adodsJobTitle;
    db::Dataset adodsStatus;

    // In the background through `loader` when one is given.
    void openProjects(db::BackgroundQuery* loader = nullptr);
    void openTeam(int projectID);
    void openProjectLookups();
    void openTeamLookups();

    std::optional<ProjectDraft> readProject(int projectID);
    // Inserts or updates (by its ID) a project; `savedID` receives its ID.
    db::Hasil saveProject(const ProjectDraft& draft, int* savedID = nullptr);

    std::optional<ProjectHeader> projectHeader(int projectID);
    // The member row (project, employee, position), or nothing.
    std::optional<TeamMemberDraft> readMember(const TeamMemberKey& key);
    db::Hasil saveMember(const TeamMemberDraft& draft);
    // Deletes exactly the member row `key`; anything but one deleted row is undone.
    RemoveResult removeMember(const TeamMemberKey& key);

private:
    db::Connection* m_connection;
    db::Dataset m_project;
    db::Dataset m_header;
    db::Dataset m_member;
    db::StoredProc m_projectSubmit;
    db::StoredProc m_teamSubmit;
    static TDMProject* s_instance;
};

} // namespace projects
