// The master-data registers at scale: the project register with 200 projects and
// 5,000 team rows, and the employee register with 5,000 employees, each opened
// as the user opens it (query, grid, details, the focused project's team) next
// to the floor of reading the register's bare rows.
#include "BenchLines.h"
#include "masterdata/TDMCompany.h"
#include "masterdata/TFmEmployee.h"
#include "platform/ui/DataGrid.h"
#include "projects/TDMProject.h"
#include "projects/TFmProjectView.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace {

// Times opening the project and employee register screens on generated data, each next to a bare
// read of the view behind it, and also times re-reading one project's team. Registers inserts
// 5,000 contacts and employees, 200 projects and 5,000 team rows in one SQL batch, and holds the
// two data modules on the same connection. registers() builds it once for all benchmarks, before
// their timing loops start. Team rows pair the project in position i with employee number (i × 25
// + k) % 5000 for k = 0..24. Project 0 gets employees 0 to 24 and project 199 gets 4975 to 4999,
// so each of the 5,000 generated employees joins one project.
struct Registers {
    skmtest::TestDatabase db;
    // Declared after db, which must exist first because both modules take db.sa().
    masterdata::TDMCompany company{&db.sa()};
    projects::TDMProject project{&db.sa()};
    Registers() {
        db.exec(QStringLiteral(R"SQL(
INSERT INTO mstContact (ContactName, ContactPOB, ContactDOB, ReligionID, GenderID, MaritalID,
                        ContactAddress1, ContactCity, ContactPhoneMobile, ContactEmail)
SELECT 'KARYAWAN ' || g, 'BANDUNG', DATE '1980-01-01' + (g % 9000), 1 + g % 6, 1 + g % 2, 1 + g % 3,
       'Jl. Contoh No. ' || g, 'BANDUNG', '0812-' || g, 'k' || g || '@contoh.co.id'
FROM generate_series(1, 5000) g;
INSERT INTO mstEmployee (CompanyID, ContactID, JobTitleID, DepartmentID, GradeID, EmployeeCode,
                         EmployeeJoinDate, EmployeeTypeID)
SELECT 1, c.ContactID, 4 + (n % 6), 1, NULL, 'BM-' || lpad(n::text, 5, '0'),
       DATE '2010-01-01' + CAST(n % 4000 AS integer), 1
FROM (SELECT ContactID, row_number() OVER (ORDER BY ContactID) AS n
      FROM mstContact WHERE ContactName LIKE 'KARYAWAN %') c;
INSERT INTO mstProject (ProjectCode, ProjectName, Company, BeginDate, EndDate, StatusID,
                        ProjectModel, City, Address1, LandArea, BuildingArea)
SELECT 'BM-P' || lpad(g::text, 3, '0'), 'PROYEK UJI ' || g, 'PT. KLIEN ' || (g % 20),
       DATE '2020-01-01' + g * 9, DATE '2021-06-01' + g * 9, 2, 'External', 'Jakarta',
       'Jl. Proyek ' || g, 1000 + g, 5000 + g
FROM generate_series(1, 200) g;
INSERT INTO mstProjectTeam (ProjectID, EmployeeID, JobTitleID, StatusID, PeriodStart, PeriodEnd,
                            ConsumptionAmount, AllowanceProject)
SELECT p.ProjectID, e.EmployeeID, CASE WHEN k = 0 THEN 3 WHEN k = 1 THEN 1 ELSE 4 + k % 6 END,
       7, p.BeginDate, p.EndDate, 25000, 500000
FROM (SELECT ProjectID, BeginDate, EndDate, row_number() OVER (ORDER BY ProjectID) - 1 AS i
      FROM mstProject WHERE ProjectCode LIKE 'BM-P%') p
CROSS JOIN generate_series(0, 24) k
JOIN (SELECT EmployeeID, row_number() OVER (ORDER BY EmployeeID) - 1 AS n
      FROM mstEmployee WHERE EmployeeCode LIKE 'BM-%') e ON e.n = (p.i * 25 + k) % 5000;
ANALYZE;
)SQL"));
    }
};

Registers& registers() {
    static Registers r;
    return r;
}

// Takes the query by value and only steps through it, so the time is the fetch without reading any
// value.
int readAll(QSqlQuery q) {
    int n = 0;
    while (q.next())
        ++n;
    return n;
}

// Floor: the register's rows, read and dropped.
void BM_ProjectRegisterBareRead(benchmark::State& state) {
    Registers& r = registers();
    for (auto _ : state)
        benchmark::DoNotOptimize(readAll(r.db.sa().exec(
            QStringLiteral("SELECT * FROM vwProjectRegister WHERE ProjectModel = 'External' "
                           "ORDER BY ProjectCode"))));
}

// What the user waits for: the register query into the grid grouped by year, the
// focused project's data and its team.
void BM_ProjectRegisterOpen(benchmark::State& state) {
    Registers& r = registers();
    int rows = 0;
    int team = 0;
    for (auto _ : state) {
        projects::TFmProjectView view;
        // The counts come from the last iteration. The view is destroyed at the end of each
        // iteration, inside the timing.
        rows = view.cxGrid1->rowCountVisible();
        team = view.grdTeam->rowCountVisible();
    }
    state.counters["projects"] = rows;
    state.counters["team"] = team;
    benchmark::DoNotOptimize(r.project.adodsProject.rowCount());
}

// Moving to another project re-reads its team.
void BM_ProjectTeamOfOneProject(benchmark::State& state) {
    Registers& r = registers();
    r.project.openProjects();
    // The ProjectID in row 100 of the opened register, taken once before timing. If that row is a
    // generated project, it has 25 team rows.
    const int id = r.project.adodsProject.value(100, u"ProjectID").toInt();
    for (auto _ : state) {
        r.project.openTeam(id);
        benchmark::DoNotOptimize(r.project.adodsProjectTeam.rowCount());
    }
}

void BM_EmployeeRegisterBareRead(benchmark::State& state) {
    Registers& r = registers();
    for (auto _ : state)
        benchmark::DoNotOptimize(readAll(r.db.sa().exec(
            QStringLiteral("SELECT * FROM vwEmployee WHERE CompanyID = 1 ORDER BY EmployeeCode"))));
}

void BM_EmployeeRegisterOpen(benchmark::State& state) {
    Registers& r = registers();
    int rows = 0;
    for (auto _ : state) {
        masterdata::TFmEmployee screen;
        // Each iteration builds and destroys the whole screen, so its query and grid are timed
        // together.
        rows = screen.cxGrid1->rowCountVisible();
    }
    state.counters["employees"] = rows;
    benchmark::DoNotOptimize(r.company.adodsEmployee.rowCount());
}

BENCHMARK(BM_ProjectRegisterBareRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ProjectRegisterOpen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ProjectTeamOfOneProject)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_EmployeeRegisterBareRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_EmployeeRegisterOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchline::run(argc, argv,
                   {{"masterdata.project_register", "BM_ProjectRegisterOpen",
                     "BM_ProjectRegisterBareRead", "<300"},
                    {"masterdata.employee_register", "BM_EmployeeRegisterOpen",
                     "BM_EmployeeRegisterBareRead", "<300"},
                    {"masterdata.project_team", "BM_ProjectTeamOfOneProject", nullptr, "<300"}});
    return 0;
}
