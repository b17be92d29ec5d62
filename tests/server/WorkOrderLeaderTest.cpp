// vwProjectLeader: one project manager and one director per project, chosen by
// one rule, and the register and printout naming the same people.

#include "WorkOrderTestFixture.h"
#include "db/Dataset.h"
#include "workorders/SpkQueries.h"

namespace wotest {
namespace {

// Job title IDs. member() writes the same value as both the employee's JobTitleID and the team
// row's JobTitleID, so either column identifies the position.
constexpr int kDirector = 2; // prefJobTitle
constexpr int kManager = 3;
// Used only by the last case, to show that an active holder of a title other than director or
// manager is ignored.
constexpr int kSiteManager = 4;

class WorkOrderLeaderTest : public WorkOrderTest {
protected:
    // A team member; start "" leaves PeriodStart empty. Returns the EmployeeID.
    int member(int projectID, const QString& name, int title, int status, const char* start) {
        // Adds a contact, an employee of company 1 and a team row. The cases expect the member
        // added first to have the lower EmployeeID, as in "same start", where Zaki wins over Ani.
        const int contact = id(
            "INSERT INTO mstContact (ContactName) VALUES (:n) RETURNING ContactID", {{"n", name}});
        const int employee =
            id("INSERT INTO mstEmployee (CompanyID, ContactID, JobTitleID) VALUES (1, :c, :j) "
               "RETURNING EmployeeID",
               {{"c", contact}, {"j", title}});
        // NULLIF turns the empty start string into NULL before the cast, so "" stores a NULL
        // PeriodStart instead of failing to parse as a timestamp.
        db.exec("INSERT INTO mstProjectTeam (ProjectID, EmployeeID, JobTitleID, StatusID, "
                "PeriodStart) VALUES (:p, :e, :j, :s, CAST(NULLIF(:d, '') AS timestamp))",
                {{"p", projectID},
                 {"e", employee},
                 {"j", title},
                 {"s", status},
                 {"d", QString::fromLatin1(start)}});
        return employee;
    }
    QString leaders(int projectID) {
        // Both leaders of one project as one string, with "-" for a missing name or ID. For
        // example, "Ani|12|Dedi|13", or "Baru|15|-|-" when there is no director.
        return text("SELECT concat_ws('|', coalesce(ProjectManager, '-'), "
                    "coalesce(ProjectManagerID::text, '-'), coalesce(ProjectDirector, '-'), "
                    "coalesce(ProjectDirectorID::text, '-')) "
                    "FROM vwProjectLeader WHERE ProjectID = :p",
                    {{"p", projectID}});
    }
};

// Each case gets its own project and team. Status 7 counts as active and 8 does not, as the
// "inactive holders" case shows. Among active holders the latest PeriodStart wins, a NULL start
// ranks below any date, and ties fall to the lower EmployeeID.
TEST_F(WorkOrderLeaderTest, LatestStartThenLowestEmployeeAmongActiveHolders) {
    struct Holder {
        const char* name;
        int title;
        int status;
        const char* start;
    };
    struct Case {
        const char* name;
        std::vector<Holder> team;
        const char* manager;  // expected name, "-" for none
        const char* director; // expected name, "-" for none
    } const cases[] = {
        {"nobody", {}, "-", "-"},
        {"one of each",
         {{"Ani", kManager, 7, "2025-01-01"}, {"Dedi", kDirector, 7, ""}},
         "Ani",
         "Dedi"},
        {"latest start wins",
         {{"Lama", kManager, 7, "2024-01-01"}, {"Baru", kManager, 7, "2025-06-01"}},
         "Baru",
         "-"},
        {"a dated start beats an empty one",
         {{"Kosong", kManager, 7, ""}, {"Bertanggal", kManager, 7, "2020-01-01"}},
         "Bertanggal",
         "-"},
        {"same start: lowest employee, whatever the name",
         {{"Zaki", kManager, 7, "2025-01-01"}, {"Ani", kManager, 7, "2025-01-01"}},
         "Zaki",
         "-"},
        {"both empty: lowest employee",
         {{"Yusuf", kDirector, 7, ""}, {"Budi", kDirector, 7, ""}},
         "-",
         "Yusuf"},
        {"inactive holders do not count",
         {{"Pensiun", kManager, 8, "2026-01-01"}, {"Aktif", kManager, 7, "2020-01-01"}},
         "Aktif",
         "-"},
        {"other positions do not count", {{"Situs", kSiteManager, 7, "2026-01-01"}}, "-", "-"},
    };
    // n numbers the project codes LD-1, LD-2 and so on, so no team from an earlier case reaches a
    // later one.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int p = addProject(QStringLiteral("LD-%1").arg(++n), QStringLiteral("Proyek"));
        // Maps each name to its EmployeeID, so the expected names can be turned into expected IDs.
        QMap<QString, int> ids;
        for (const Holder& h : c.team)
            ids[QString::fromLatin1(h.name)] =
                member(p, QString::fromLatin1(h.name), h.title, h.status, h.start);
        // Gives the expected ID text for a name: "-" stays "-", and any other name becomes the ID
        // that member() returned for it.
        auto idOf = [&](const char* name) {
            return QString::fromLatin1(name) == "-"
                       ? QStringLiteral("-")
                       : QString::number(ids.value(QString::fromLatin1(name)));
        };
        // Builds the expected string in the same name|ID|name|ID layout that leaders() produces.
        EXPECT_EQ(leaders(p), QStringLiteral("%1|%2|%3|%4")
                                  .arg(QString::fromLatin1(c.manager), idOf(c.manager),
                                       QString::fromLatin1(c.director), idOf(c.director)));
    }
    // One row per project, also for projects without a team.
    EXPECT_EQ(id("SELECT count(*) FROM vwProjectLeader"), id("SELECT count(*) FROM mstProject"));
}

// The register and the print query must show the same manager and director that vwProjectLeader
// gives for the fixture project.
TEST_F(WorkOrderLeaderTest, RegisterAndPrintoutNameTheViewsLeaders) {
    // Two active managers starting the same day: the lower EmployeeID has the
    // later name, so a choice by name would differ from the rule.
    member(project, "Zaki Manajer", kManager, 7, "2025-01-01");
    // Inserted after Zaki, so it gets the higher EmployeeID and loses the tie although its name
    // sorts first.
    member(project, "Ani Manajer", kManager, 7, "2025-01-01");
    member(project, "Yusuf Direktur", kDirector, 7, "");
    // The same holds for the directors: both starts are empty and Yusuf was inserted first, so
    // Yusuf is expected rather than Budi.
    member(project, "Budi Direktur", kDirector, 7, "");
    // Two lines, so the register and the printout each have two rows to check.
    workOrder("SPK-1", {{itemVolume, "1"}, {itemNoFlag, "2"}});

    db::Dataset reg;
    openRegister(reg, project, QDate(2025, 3, 3), QDate(2025, 3, 9));
    // Every register row carries the project manager, not only the first.
    ASSERT_EQ(reg.rowCount(), 2);
    for (int r = 0; r < reg.rowCount(); ++r)
        EXPECT_EQ(reg.value(r, u"ProjectManager").toString(), "Zaki Manajer");

    // The print query for one work order gives one row per line, with SPKDIndex counting 1, 2 in
    // row order.
    db::Dataset print(&db.sa(), QString::fromLatin1(SpkQueries::kSPKPrint));
    print.setParam("SPKCode", QStringLiteral("SPK-1"));
    print.open();
    ASSERT_EQ(print.rowCount(), 2);
    for (int r = 0; r < print.rowCount(); ++r) {
        EXPECT_EQ(print.value(r, u"ProjectManager").toString(), "Zaki Manajer");
        EXPECT_EQ(print.value(r, u"ProjectDirector").toString(), "Yusuf Direktur");
        EXPECT_EQ(print.value(r, u"SPKDIndex").toInt(), r + 1);
    }
}

// A header with no lines still prints one row. The line fields are NULL, no leaders are named
// because this test adds no team, and the zero total is spelled out as "nol".
TEST_F(WorkOrderLeaderTest, PrintOfAWorkOrderWithoutLinesIsOneRow) {
    ASSERT_TRUE(insert("SPK-0").ok());
    db::Dataset print(&db.sa(), QString::fromLatin1(SpkQueries::kSPKPrint));
    print.setParam("SPKCode", QStringLiteral("SPK-0"));
    print.open();
    ASSERT_EQ(print.rowCount(), 1);
    EXPECT_TRUE(print.value(0, u"SPKDIndex").isNull());
    EXPECT_TRUE(print.value(0, u"ProjectManager").isNull());
    EXPECT_EQ(print.value(0, u"MandorName").toString(), "CV. MANDOR UJI");
    EXPECT_EQ(print.value(0, u"SPKTotalAmountSays").toString(), "nol");
}

} // namespace
} // namespace wotest
