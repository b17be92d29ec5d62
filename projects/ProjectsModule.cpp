/*
 * Registers the projects module with the screen registry: a factory for its data module, the
 * project register screen, and three dialogs for screenshots. Two of those dialogs take their
 * project or member from live data through firstMember.
 */
#include "ProjectsModule.h"

#include "TDMProject.h"
#include "TFmProjectSubmit.h"
#include "TFmProjectTeamSubmit.h"
#include "TFmProjectTeamUpdate.h"
#include "TFmProjectView.h"
#include "app/ScreenRegistry.h"

namespace projects {

namespace {

// The first team member of the first project that has one, for the screenshots.
TeamMemberKey firstMember() {
    // Walks the projects in code order, reopening the team dataset for each one, and stops at the
    // first team that has a member. The team dataset stays on the last project it opened.
    TDMProject* dm = TDMProject::instance();
    dm->openProjects();
    for (int r = 0; r < dm->adodsProject.rowCount(); ++r) {
        dm->openTeam(dm->adodsProject.value(r, u"ProjectID").toInt());
        const db::Dataset& t = dm->adodsProjectTeam;
        if (!t.isEmpty())
            return {t.value(0, u"ProjectID").toInt(), t.value(0, u"EmployeeID").toInt(),
                    t.value(0, u"JobTitleID").toInt()};
    }
    // When no project has a member, a default-constructed key is returned.
    return {};
}

} // namespace

void registerModule(ScreenRegistry& registry) {
    registry.addDataModule(
        [](db::Connection* connection) { return std::make_unique<TDMProject>(connection); });
    registry.addScreen(QStringLiteral("TFmProjectView"), [] { return new TFmProjectView; });
    registry.addScreenshot(QStringLiteral("TFmProjectSubmit"),
                           [] { return new TFmProjectSubmit(EntryMode::Insert); });
    registry.addScreenshot(QStringLiteral("TFmProjectTeamSubmit"),
                           [] { return new TFmProjectTeamSubmit(firstMember().projectID); });
    registry.addScreenshot(QStringLiteral("TFmProjectTeamUpdate"),
                           [] { return new TFmProjectTeamUpdate(firstMember()); });
}

} // namespace projects
