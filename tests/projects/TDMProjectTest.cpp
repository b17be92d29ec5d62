/*
 * Exercises TDMProject directly through the fixture's data module, without screens. It covers
 * project saves and their refusal codes, team members keyed by project, employee and position,
 * removal, and the project register query. Each result is checked through the returned db::Hasil
 * or RemoveResult and by reading the tables back. The refusal and removal tests also check that no
 * transaction stays open.
 */
#include "ProjectsFixture.h"

using namespace projects;

namespace {

class TDMProjectTest : public projtest::ProjectsFixture {};

TEST_F(TDMProjectTest, ProjectInsertedThenUpdatedByItsIdKeepingTheClient) {
    const int client = addCompany(QStringLiteral("PT. PEMILIK GEDUNG"));
    int id = 0;
    // The new ProjectID comes back through the second argument.
    const db::Hasil inserted = dm.saveProject(project(QStringLiteral("PRJ-A"), client), &id);
    ASSERT_TRUE(inserted.ok()) << inserted.text().toStdString();
    std::optional<ProjectDraft> stored = dm.readProject(id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->clientCompanyID, client);
    EXPECT_EQ(stored->landArea, db::Decimal::fromString(u"1250.50"));
    // A new code, no company picked in this session: the client stays.
    stored->code = QStringLiteral("PRJ-A2");
    stored->clientCompanyID = 0;
    ASSERT_TRUE(dm.saveProject(*stored).ok());
    // ProjectOwnerID 1 matches the draft's ownerCategoryID, and the client id and name are still
    // the ones from the insert.
    EXPECT_EQ(text(QStringLiteral("SELECT concat_ws('|', ProjectCode, ProjectClientCompanyID, "
                                  "Company, ProjectOwnerID) FROM mstProject WHERE ProjectID = :p"),
                   {{QStringLiteral("p"), id}}),
              QStringLiteral("PRJ-A2|%1|PT. PEMILIK GEDUNG|1").arg(client));
    // No row keeps the old code, so the save changed the project in place instead of adding one.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM mstProject WHERE ProjectCode = "
                                   "'PRJ-A'")),
              0);
}

TEST_F(TDMProjectTest, ProjectRefusalsChangeNothing) {
    const int client = addCompany(QStringLiteral("PT. KLIEN"));
    ASSERT_TRUE(dm.saveProject(project(QStringLiteral("PRJ-B"), client)).ok());
    int other = 0;
    ASSERT_TRUE(dm.saveProject(project(QStringLiteral("PRJ-C"), client), &other).ok());
    // Each case edits a fresh PRJ-D draft and names the result code that saveProject must return.
    struct Case {
        const char* what;
        std::function<void(ProjectDraft&)> change;
        const char* code;
    };
    const std::vector<Case> cases = {
        {"code of another project on update",
         [other](ProjectDraft& p) {
             p.mode = EntryMode::Update;
             p.projectID = other;
             p.code = QStringLiteral("PRJ-B");
         },
         "05"},
        {"code taken on insert", [](ProjectDraft& p) { p.code = QStringLiteral("PRJ-B"); }, "05"},
        {"end before begin", [](ProjectDraft& p) { p.end = QDate(2025, 1, 1); }, "07"},
        {"name too long", [](ProjectDraft& p) { p.name = QString(101, u'X'); }, "03"},
    };
    for (const Case& k : cases) {
        ProjectDraft p = project(QStringLiteral("PRJ-D"), client);
        k.change(p);
        EXPECT_EQ(dm.saveProject(p).code(), QString::fromLatin1(k.code)) << k.what;
    }
    // Only the two accepted projects exist, so no refused save wrote a row.
    EXPECT_EQ(text(QStringLiteral("SELECT string_agg(ProjectCode, ',' ORDER BY ProjectCode) FROM "
                                  "mstProject WHERE ProjectCode LIKE 'PRJ-%'")),
              QStringLiteral("PRJ-B,PRJ-C"));
    // A refusal must also leave no transaction open on the shared connection.
    EXPECT_FALSE(conn.inTransaction());
}

TEST_F(TDMProjectTest, MemberIsIdentifiedByProjectEmployeeAndPosition) {
    const int p = addProject(QStringLiteral("P-1"));
    const int e = addStaff(QStringLiteral("S-1"), QStringLiteral("ANTON"));
    addMember(p, e, 4); // Site Manager
    addMember(p, e, 6); // Quantity Surveyor
    // Read by the full key; position 6 selects the second of the two rows.
    std::optional<TeamMemberDraft> qs = dm.readMember({p, e, 6});
    ASSERT_TRUE(qs);
    EXPECT_EQ(qs->contactName, QStringLiteral("ANTON"));
    qs->jobTitleID = 5; // moves to Site Engineer
    qs->allowanceProject = db::Decimal::fromInt(750000);
    const db::Hasil answer = dm.saveMember(*qs);
    ASSERT_TRUE(answer.ok()) << answer.text().toStdString();
    // 4:500000 is the untouched row with the fixture's allowance. 5:750000 is the former
    // position-6 row, moved rather than copied.
    EXPECT_EQ(text(QStringLiteral("SELECT string_agg(JobTitleID || ':' || AllowanceProject::int, "
                                  "',' ORDER BY JobTitleID) FROM mstProjectTeam WHERE ProjectID = "
                                  ":p"),
                   {{QStringLiteral("p"), p}}),
              QStringLiteral("4:500000,5:750000"));
    EXPECT_FALSE(dm.readMember({p, e, 6}));
}

TEST_F(TDMProjectTest, SecondActiveProjectManagerIsRefused) {
    const int p = addProject(QStringLiteral("P-2"));
    const int first = addStaff(QStringLiteral("S-2"), QStringLiteral("BUDI"));
    const int second = addStaff(QStringLiteral("S-3"), QStringLiteral("CANDRA"));
    TeamMemberDraft m;
    m.projectID = p;
    m.employeeID = first;
    m.jobTitleID = 3;
    ASSERT_TRUE(dm.saveMember(m).ok());
    m.employeeID = second;
    // A second active member in position 3 is refused with code 10.
    EXPECT_EQ(dm.saveMember(m).code(), QStringLiteral("10"));
    m.statusID = 8;
    EXPECT_TRUE(dm.saveMember(m).ok()); // an inactive second one is fine
}

TEST_F(TDMProjectTest, RemoveDeletesExactlyTheOneRowOrNothing) {
    const int p = addProject(QStringLiteral("P-3"));
    const int e = addStaff(QStringLiteral("S-4"), QStringLiteral("DEDE"));
    addMember(p, e, 4);
    addMember(p, e, 6);
    // Removing the same key twice, or a key of zeros, reports NothingRemoved rather than failing.
    EXPECT_EQ(dm.removeMember({p, e, 6}), RemoveResult::Removed);
    EXPECT_EQ(dm.removeMember({p, e, 6}), RemoveResult::NothingRemoved);
    EXPECT_EQ(dm.removeMember({0, 0, 0}), RemoveResult::NothingRemoved);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM mstProjectTeam WHERE ProjectID = :p"),
                    {{QStringLiteral("p"), p}}),
              1);
    EXPECT_FALSE(conn.inTransaction());
}

TEST_F(TDMProjectTest, RegisterListsExternalProjectsWithYearAndActiveManager) {
    const int dated = addProject(QStringLiteral("R-1"), QDate(2024, 7, 1));
    // An empty QVariant stores a NULL BeginDate.
    addProject(QStringLiteral("R-2"), QVariant());
    addProject(QStringLiteral("R-3"), QDate(2024, 1, 1), QStringLiteral("Internal"));
    const int pm = addStaff(QStringLiteral("S-5"), QStringLiteral("EKA"));
    const int old = addStaff(QStringLiteral("S-6"), QStringLiteral("FANI"));
    addMember(dated, pm, 3);
    // FANI has status 8, so only EKA counts as the active manager.
    addMember(dated, old, 3, 8);
    dm.openProjects();
    QStringList rows;
    for (int r = 0; r < dm.adodsProject.rowCount(); ++r) {
        const db::Dataset& d = dm.adodsProject;
        // Filtered to R- codes so that other projects in the database do not affect the list.
        if (d.value(r, u"ProjectCode").toString().startsWith(u"R-"))
            rows << QStringLiteral("%1|%2|%3")
                        .arg(d.value(r, u"ProjectCode").toString(),
                             d.value(r, u"ProjectYear").toString(),
                             db::Dataset::toString(d.value(r, u"ProjectManager")));
    }
    // R-1 shows its begin year and EKA. R-2, with no begin date, shows 1899 and no manager. R-3 is
    // Internal and absent.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("R-1|2024|EKA"), QStringLiteral("R-2|1899|")}));
}

} // namespace
