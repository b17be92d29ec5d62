// The master-data demo loads through the functions and keeps their rules.

#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

TEST(MasterDataDemoTest, DemoDataCoversEveryKindAndKeepsTheRules) {
    skmtest::TestDatabase db(true);
    auto count = [&](const char* sql) { return db.scalar(QString::fromLatin1(sql)).toInt(); };

    // Companies of every legal form and line of business.
    EXPECT_EQ(count("SELECT count(*) FROM prefCompanyType t WHERE NOT EXISTS "
                    "(SELECT 1 FROM mstCompany c WHERE c.CompanyTypeID = t.CompanyTypeID)"),
              0);
    EXPECT_EQ(count("SELECT count(*) FROM prefCoreBusiness b WHERE NOT EXISTS "
                    "(SELECT 1 FROM mstCompany c WHERE c.CoreBusinessID = b.CoreBusinessID)"),
              0);

    // Staff in every department, one resigned and out of the picker.
    EXPECT_EQ(count("SELECT count(*) FROM mstDepartment d WHERE NOT EXISTS "
                    "(SELECT 1 FROM mstEmployee e WHERE e.CompanyID = 1 AND e.DepartmentID = "
                    "d.DepartmentID)"),
              0);
    EXPECT_GE(count("SELECT count(*) FROM vwEmployee WHERE CompanyID = 1 AND NOT IsActive"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM vwEmployee WHERE CompanyID = 1 AND NOT IsActive AND "
                    "ResignDate IS NULL"),
              0);
    EXPECT_EQ(count("SELECT count(*) FROM vwEmployee e JOIN mstProjectTeam t ON t.EmployeeID = "
                    "e.EmployeeID WHERE NOT e.IsActive AND t.StatusID = 7"),
              0);
    EXPECT_EQ(count("SELECT count(*) FROM mstEmployee e JOIN prefJobTitle j ON j.JobTitleID = "
                    "e.JobTitleID WHERE e.CompanyID = 1 AND j.DepartmentID IS DISTINCT FROM "
                    "e.DepartmentID"),
              0);
    EXPECT_EQ(count("SELECT count(*) FROM (SELECT upper(EmployeeCode) FROM mstEmployee "
                    "WHERE CompanyID = 1 GROUP BY 1 HAVING count(*) > 1) d"),
              0);

    // Projects begun in three years, each with a team, a client company and an
    // owner category.
    EXPECT_GE(count("SELECT count(DISTINCT ProjectYear) FROM mstProject"), 3);
    EXPECT_EQ(count("SELECT count(*) FROM mstProject p WHERE NOT EXISTS "
                    "(SELECT 1 FROM mstProjectTeam t WHERE t.ProjectID = p.ProjectID)"),
              0);
    EXPECT_EQ(count("SELECT count(*) FROM vwProjectCompany WHERE ProjectCompanyName IS NULL "
                    "OR ProjectOwnerName IS NULL OR Company IS DISTINCT FROM ProjectCompanyName"),
              0);

    // At most one active holder of the unique positions; the approved
    // projects show their manager.
    EXPECT_EQ(count("SELECT count(*) FROM (SELECT t.ProjectID, j.JobTitleName FROM "
                    "mstProjectTeam t JOIN prefJobTitle j ON j.JobTitleID = t.JobTitleID "
                    "WHERE t.StatusID = 7 AND j.JobTitleName IN ('Project Manager', "
                    "'GM. Construction') GROUP BY 1, 2 HAVING count(*) > 1) d"),
              0);
    EXPECT_EQ(count("SELECT count(*) FROM vwProjectRegister WHERE StatusID = 2 AND "
                    "ProjectManager IS NULL"),
              0);
    EXPECT_GE(count("SELECT count(*) FROM vwProjectRegister WHERE GeneralManager IS NOT NULL"), 2);
}

} // namespace
