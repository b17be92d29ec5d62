// procProjectTeamSubmit: members identified by project, employee and position;
// one active project manager and GM. Construction per project; the refusals;
// the register's leaders.

#include "MasterDataTestFixture.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>

#include <thread>

namespace mdtest {
namespace {

// Each test starts with two projects and three staff members of company 1 (BUDI, SITI, ANDI).
// Status 7 acts as the active state and 8 as the inactive one.
class MasterDataTeamTest : public MasterDataTest {
protected:
    int prj = 0;
    int otherPrj = 0;
    int budi = 0;
    int siti = 0;
    int andi = 0;

    void SetUp() override {
        prj = id("INSERT INTO mstProject (ProjectCode, ProjectName, StatusID) VALUES ('TP-1', "
                 "'Proyek Uji', 2) RETURNING ProjectID");
        otherPrj = id("INSERT INTO mstProject (ProjectCode, ProjectName, StatusID) VALUES "
                      "('TP-2', 'Proyek Lain', 2) RETURNING ProjectID");
        budi = addStaff("NIP-1", "BUDI");
        siti = addStaff("NIP-2", "SITI");
        andi = addStaff("NIP-3", "ANDI");
    }

    // A projectID of 0 selects the fixture's first project. Every other form value comes from the
    // fixture's defaults.
    db::Hasil add(int employeeID, int jobTitle, int status = 7, int projectID = 0) {
        return team({{"ProjectID", projectID ? projectID : prj},
                     {"EmployeeID", employeeID},
                     {"JobTitleID", jobTitle},
                     {"StatusID", status}});
    }
    // A member row is identified by project, employee and position together, so the same employee
    // may hold several rows. NULL columns drop out of the joined string.
    QString member(int employeeID, int jobTitle) {
        return text("SELECT concat_ws('|', StatusID, PeriodStart::date, PeriodEnd::date, "
                    "ConsumptionAmount, AllowanceProject, IsCalculation, IsOTFee, IsOTWithSPL, "
                    "IsOTConsumption, OffInFee, IsHolidayInFee, HolidayInFee, AttendanceTypeID) "
                    "FROM mstProjectTeam WHERE ProjectID = :p AND EmployeeID = :e AND "
                    "JobTitleID = :j",
                    {{"p", prj}, {"e", employeeID}, {"j", jobTitle}});
    }
};

TEST_F(MasterDataTeamTest, InsertStoresTheMemberWithItsScheme) {
    ASSERT_TRUE(add(budi, kSiteEngineer).ok());
    // The expected string is the default scheme: period 2025-01-06 to 2025-12-31, the amounts, the
    // flags and attendance type 2.
    EXPECT_EQ(member(budi, kSiteEngineer),
              "7|2025-01-06|2025-12-31|35000.00|1000000.00|t|t|f|t|150000.00|t|250000.00|2");
    EXPECT_EQ(text("SELECT concat_ws('|', EntryBy, EntryFrom) FROM mstProjectTeam"),
              "Penguji|WS-UJI");
}

TEST_F(MasterDataTeamTest, NullAmountsAndFlagsAreStoredAsZeroAndFalse) {
    ASSERT_TRUE(team({{"ProjectID", prj},
                      {"EmployeeID", budi},
                      {"ConsumptionAmount", QVariant()},
                      {"OffInFee", QVariant()},
                      {"IsOTFee", QVariant()},
                      {"IsCalculation", QVariant()},
                      {"PeriodStart", nullDate()}})
                    .ok());
    // No JobTitleID was sent, yet the row is found under kSiteEngineer. The null PeriodStart is
    // dropped by concat_ws, so the string is one field shorter than above. ConsumptionAmount and
    // OffInFee read 0.00 and IsOTFee reads f, while the null IsCalculation still reads t.
    EXPECT_EQ(member(budi, kSiteEngineer),
              "7|2025-12-31|0.00|1000000.00|t|f|f|t|0.00|t|250000.00|2");
}

TEST_F(MasterDataTeamTest, UpdateChangesOnlyTheRowOfThatPosition) {
    ASSERT_TRUE(add(budi, kSiteEngineer).ok());
    ASSERT_TRUE(add(budi, kSiteManager).ok());
    const QString managerBefore = member(budi, kSiteManager);

    // The update names its row by project, employee and JobTitleID. Columns that are not sent,
    // such as the amounts and dates, keep their earlier values.
    ASSERT_TRUE(team({{"EntryCode", "UPDATE"},
                      {"ProjectID", prj},
                      {"EmployeeID", budi},
                      {"JobTitleID", kSiteEngineer},
                      {"StatusID", 8},
                      {"AllowanceProject", dec("2000000")},
                      {"IsHolidayInFee", false}})
                    .ok());
    EXPECT_EQ(member(budi, kSiteEngineer),
              "8|2025-01-06|2025-12-31|35000.00|2000000.00|t|t|f|t|150000.00|f|250000.00|2");
    EXPECT_EQ(member(budi, kSiteManager), managerBefore);
}

TEST_F(MasterDataTeamTest, UpdateMovesAMemberToAnotherPositionNamedByTheOldOne) {
    ASSERT_TRUE(add(budi, kSiteEngineer).ok());
    ASSERT_TRUE(add(budi, kSiteManager).ok());
    // OldJobTitleID names the row to move, and JobTitleID is its new position. The site manager
    // row stays as it is.
    ASSERT_TRUE(team({{"EntryCode", "UPDATE"},
                      {"ProjectID", prj},
                      {"EmployeeID", budi},
                      {"JobTitleID", kProjectManager},
                      {"OldJobTitleID", kSiteEngineer}})
                    .ok());
    EXPECT_EQ(text("SELECT string_agg(JobTitleID::text, ',' ORDER BY JobTitleID) FROM "
                   "mstProjectTeam WHERE ProjectID = :p AND EmployeeID = :e",
                   {{"p", prj}, {"e", budi}}),
              QStringLiteral("%1,%2").arg(kProjectManager).arg(kSiteManager));
}

TEST_F(MasterDataTeamTest, OneActiveHolderOfProjectManagerAndGMPerProject) {
    ASSERT_TRUE(add(budi, kProjectManager).ok());
    ASSERT_TRUE(add(siti, kGM).ok());
    // Other positions, other projects and inactive rows are free.
    ASSERT_TRUE(add(siti, kProjectDirector).ok());
    ASSERT_TRUE(add(andi, kProjectDirector).ok());
    ASSERT_TRUE(add(siti, kProjectManager, 7, otherPrj).ok());
    ASSERT_TRUE(add(andi, kProjectManager, 8).ok());

    // All four cases end in 10. This includes an update of ANDI's inactive manager row that leaves
    // out StatusID, and moving SITI's director row onto manager, since both would leave two active
    // managers.
    const std::vector<Case> cases = {
        {"second project manager",
         {{"ProjectID", prj}, {"EmployeeID", siti}, {"JobTitleID", kProjectManager}},
         "10"},
        {"second GM. Construction",
         {{"ProjectID", prj}, {"EmployeeID", andi}, {"JobTitleID", kGM}},
         "10"},
        {"inactive manager set active",
         {{"EntryCode", "UPDATE"},
          {"ProjectID", prj},
          {"EmployeeID", andi},
          {"JobTitleID", kProjectManager}},
         "10"},
        {"director moved to manager",
         {{"EntryCode", "UPDATE"},
          {"ProjectID", prj},
          {"EmployeeID", siti},
          {"JobTitleID", kProjectManager},
          {"OldJobTitleID", kProjectDirector},
          {"StatusID", 7}},
         "10"},
    };
    runCases(cases, [&](const QVariantMap& v) { return team(v); });

    // The holder may change his own row; after deactivating him another may take over.
    ASSERT_TRUE(team({{"EntryCode", "UPDATE"},
                      {"ProjectID", prj},
                      {"EmployeeID", budi},
                      {"JobTitleID", kProjectManager},
                      {"AllowanceProject", dec("3000000")}})
                    .ok());
    ASSERT_TRUE(team({{"EntryCode", "UPDATE"},
                      {"ProjectID", prj},
                      {"EmployeeID", budi},
                      {"JobTitleID", kProjectManager},
                      {"StatusID", 8}})
                    .ok());
    ASSERT_TRUE(team({{"EntryCode", "UPDATE"},
                      {"ProjectID", prj},
                      {"EmployeeID", andi},
                      {"JobTitleID", kProjectManager}})
                    .ok());
    // The register now shows ANDI as project manager and SITI as GM.
    EXPECT_EQ(text("SELECT concat_ws('|', ProjectManager, GeneralManager) FROM "
                   "vwProjectRegister WHERE ProjectID = :p",
                   {{"p", prj}}),
              "ANDI|SITI");
}

TEST_F(MasterDataTeamTest, RefusalsChangeNothing) {
    ASSERT_TRUE(add(budi, kSiteEngineer).ok());
    ASSERT_TRUE(add(budi, kSiteManager).ok());
    const int firm =
        id("INSERT INTO mstCompany (CompanyName) VALUES ('CV. MANDOR') RETURNING CompanyID");
    const int person =
        id("INSERT INTO mstContact (ContactName) VALUES ('Pak Mandor') RETURNING ContactID");
    // A foreman who works for another company. Putting him on the team must be refused with 06.
    const int foreman = id("INSERT INTO mstEmployee (CompanyID, ContactID, JobTitleID) VALUES "
                           "(:c, :p, :j) RETURNING EmployeeID",
                           {{"c", firm}, {"p", person}, {"j", kMandor}});
    // ANDI resigns so the last case can show that a resigned employee is refused with 09.
    ASSERT_TRUE(resign({{"EmployeeID", andi}}).ok());

    const QVariantMap base = {{"ProjectID", prj}, {"EmployeeID", siti}};
    auto with = [&](const QVariantMap& more) {
        QVariantMap v = base;
        for (auto it = more.begin(); it != more.end(); ++it)
            v.insert(it.key(), it.value());
        return v;
    };
    // Unlike the employee form, an unknown employee here is 06, not 04. Status must be 7 or 8, so
    // both 2 and null give 06. The position must belong to the project department. The reversed
    // period ends on 2025-01-05, before the default start of 2025-01-06. A wrong OldJobTitleID is
    // 04, while moving onto a position already held is 05.
    const std::vector<Case> cases = {
        {"unknown mode", with({{"EntryCode", "DELETE"}}), "01"},
        {"no position", with({{"JobTitleID", 0}}), "02"},
        {"no employee", with({{"EmployeeID", 0}}), "02"},
        {"unknown project", with({{"ProjectID", 999999}}), "04"},
        {"update of a member not on the team", with({{"EntryCode", "UPDATE"}}), "04"},
        {"update naming the wrong old position",
         with({{"EntryCode", "UPDATE"},
               {"EmployeeID", budi},
               {"JobTitleID", kProjectManager},
               {"OldJobTitleID", kProjectDirector}}),
         "04"},
        {"same position twice", with({{"EmployeeID", budi}}), "05"},
        {"moved onto a position he already holds",
         with({{"EntryCode", "UPDATE"},
               {"EmployeeID", budi},
               {"JobTitleID", kSiteManager},
               {"OldJobTitleID", kSiteEngineer}}),
         "05"},
        {"status other than 7 or 8", with({{"StatusID", 2}}), "06"},
        {"no status", with({{"StatusID", nullInt()}}), "06"},
        {"position outside the project department", with({{"JobTitleID", kMandor}}), "06"},
        {"position of the finance department", with({{"JobTitleID", kCashier}}), "06"},
        {"unknown position", with({{"JobTitleID", 999}}), "06"},
        {"employee of another company", with({{"EmployeeID", foreman}}), "06"},
        {"unknown employee", with({{"EmployeeID", 999999}}), "06"},
        {"period reversed", with({{"PeriodEnd", day(2025, 1, 5)}}), "07"},
        {"negative allowance", with({{"AllowanceProject", dec("-1")}}), "08"},
        {"negative duty fee", with({{"HolidayInFee", dec("-0.01")}}), "08"},
        {"amount too large", with({{"ConsumptionAmount", dec("10000000000000000")}}), "08"},
        {"resigned employee added", with({{"EmployeeID", andi}}), "09"},
    };
    runCases(cases, [&](const QVariantMap& v) { return team(v); });
}

TEST_F(MasterDataTeamTest, ConcurrentManagersOfOneProjectSerialize) {
    // The first session keeps its transaction open after inserting BUDI as manager, so the row is
    // not yet committed when the second session tries to insert a manager.
    db::Connection first;
    first.open(db.saSettings());
    first.begin();
    ASSERT_TRUE(
        team({{"ProjectID", prj}, {"EmployeeID", budi}, {"JobTitleID", kProjectManager}}, &first)
            .ok());

    // The second entry runs in its own session and must wait for the first.
    const db::ConnectionSettings settings = db.saSettings();
    const int project = prj;
    const int employee = siti;
    QString secondHasil;
    // The second insert runs in a separate thread on its own connection, because it has to block
    // while this thread keeps polling. secondHasil is read only after join.
    std::thread second([&] {
        db::Connection c;
        c.open(settings);
        c.begin();
        secondHasil =
            team(
                {{"ProjectID", project}, {"EmployeeID", employee}, {"JobTitleID", kProjectManager}},
                &c)
                .text();
        c.commit();
        c.close();
    });

    QElapsedTimer waited;
    waited.start();
    bool blocked = false;
    // Polls pg_locks every 20 ms for up to 20 seconds, looking for any lock that has not been
    // granted. Such a lock is the sign that the second session is waiting for the first.
    while (waited.elapsed() < 20000) {
        if (id("SELECT count(*) FROM pg_locks WHERE NOT granted") > 0) {
            blocked = true;
            break;
        }
        QThread::msleep(20);
    }
    EXPECT_TRUE(blocked);
    // Once the first commit lands, the waiting session sees BUDI as the active manager and is
    // refused with 10, leaving a single active manager row.
    first.commit();
    second.join();

    EXPECT_TRUE(secondHasil.startsWith("10")) << secondHasil.toStdString();
    EXPECT_EQ(id("SELECT count(*) FROM mstProjectTeam WHERE StatusID = 7 AND JobTitleID = :j",
                 {{"j", kProjectManager}}),
              1);
}

TEST_F(MasterDataTeamTest, RegisterPicksTheLatestOfSeveralActiveManagersWrittenDirectly) {
    // Rows written around the team function (older data) must not break the
    // register: the latest period wins, then the lowest employee.
    db.exec("INSERT INTO mstProjectTeam (ProjectID, EmployeeID, JobTitleID, StatusID, PeriodStart) "
            "VALUES (:p, :a, 3, 7, '2024-01-01'), (:p, :b, 3, 7, '2025-01-01'), "
            "(:p, :c, 3, 7, NULL)",
            {{"p", prj}, {"a", budi}, {"b", siti}, {"c", andi}});
    // Of the three rows, SITI's 2025 start is the latest, and the row with a NULL start does not
    // win.
    EXPECT_EQ(
        text("SELECT ProjectManager FROM vwProjectRegister WHERE ProjectID = :p", {{"p", prj}}),
        "SITI");
    // With both starts now on 2024-01-01, the tie goes to the lower employee. BUDI was added first
    // in SetUp, so his EmployeeID is lower.
    db.exec("UPDATE mstProjectTeam SET PeriodStart = '2024-01-01' WHERE EmployeeID = :b",
            {{"b", siti}});
    EXPECT_EQ(
        text("SELECT ProjectManager FROM vwProjectRegister WHERE ProjectID = :p", {{"p", prj}}),
        "BUDI");
}

TEST_F(MasterDataTeamTest, DeleteFromListRemovesExactlyTheFocusedRowAsSa) {
    ASSERT_TRUE(add(budi, kSiteEngineer).ok());
    ASSERT_TRUE(add(budi, kSiteManager).ok());
    // The delete runs directly on the sa connection and keys on project, employee and position. It
    // removes one of BUDI's two rows, and the count check confirms that his other row remains.
    QSqlQuery q = db.sa().exec(QStringLiteral("DELETE FROM mstProjectTeam WHERE ProjectID = :p "
                                              "AND EmployeeID = :e AND JobTitleID = :j"),
                               {{"p", prj}, {"e", budi}, {"j", kSiteEngineer}});
    EXPECT_EQ(q.numRowsAffected(), 1);
    EXPECT_EQ(id("SELECT count(*) FROM mstProjectTeam WHERE EmployeeID = :e", {{"e", budi}}), 1);
}

} // namespace
} // namespace mdtest
