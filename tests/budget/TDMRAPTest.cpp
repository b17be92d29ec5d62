// The budget data module against a real server: totals, lines, transactions, template choice.

#include "budget/TDMRAP.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

using budget::TDMRAP;

db::Decimal d(const char* text) {
    return db::Decimal::fromString(QString::fromLatin1(text));
}

class TDMRAPTest : public ::testing::Test {
protected:
    skmtest::TestDatabase db{true}; // demo data: project 1 with budget lines
    TDMRAP dm{&db.sa()};

    // Inserts a bare project with status 2 and a begin date, and returns its new id.
    int addProject(const char* code) {
        return db
            .scalar("INSERT INTO mstProject (ProjectCode, ProjectName, StatusID, BeginDate) "
                    "VALUES (:c, 'Uji', 2, '2026-01-05') RETURNING ProjectID",
                    {{"c", QString::fromLatin1(code)}})
            .toInt();
    }
};

// The two lines give a budget of 750.25 + 249.75 = 1000. With no contracts, the contribution is 0
// − 1000 = −1000 and the percentage is 0 rather than a division by zero. Contracts of 900 + 300 =
// 1200 give 1200 − 1000 = 200, and 200 / 1200 is shown as 16.67.
TEST_F(TDMRAPTest, TotalsWithAndWithoutContracts) {
    const int p = addProject("TP-TOT");
    const int coa = db.scalar("SELECT min(CoaID) FROM prefCOA WHERE CoaLevel = 3").toInt();
    db.exec("INSERT INTO mstProjectRAP (ProjectID, CoaID, RAPIndex) VALUES (:p, :c, 1)",
            {{"p", p}, {"c", coa}});
    db.exec("INSERT INTO mstProjectRAP2 (ProjectID, CoaID, RAPIndex, RAP2Index, RAPTotalAmount) "
            "VALUES (:p, :c, 1, 1, 750.25), (:p, :c, 1, 2, 249.75)",
            {{"p", p}, {"c", coa}});

    dm.openRealization(p);
    auto t = dm.totals();
    EXPECT_EQ(t.contract, d("0"));
    EXPECT_EQ(t.budget, d("1000"));
    EXPECT_EQ(t.contribution, d("-1000"));
    EXPECT_EQ(t.contributionPercentage, d("0"));
    EXPECT_EQ(dm.adospProjectRAPRealizationView.rowCount(), 2);

    db.exec("INSERT INTO mstProjectContract (ProjectID, ContractAmount) VALUES (:p, 900), (:p, "
            "300)",
            {{"p", p}});
    dm.reloadRealization(p);
    t = dm.totals();
    EXPECT_EQ(t.contract, d("1200"));
    EXPECT_EQ(t.contribution, d("200"));
    EXPECT_EQ(t.contributionPercentage, d("16.67"));
}

// A project with no budget lines opens empty with zero totals. With no client company named, it
// gets the QZ template.
TEST_F(TDMRAPTest, ProjectWithoutBudgetLinesIsEmptyWithZeroTotals) {
    const int p = addProject("TP-EMPTY");
    dm.openRealization(p);
    EXPECT_TRUE(dm.adospProjectRAPRealizationView.isEmpty());
    EXPECT_TRUE(dm.realizationLines().isEmpty());
    EXPECT_EQ(dm.totals().budget, d("0"));
    EXPECT_EQ(dm.printTemplateName(), "rptProjectRAPRealisasiQZ");
}

// Calling reloadRealization before any open leaves the view closed. Closing empties the sum
// dataset and the lines, and opening again brings back the same number of lines.
TEST_F(TDMRAPTest, ReloadOnlyRerunsWhatIsOpen) {
    dm.reloadRealization(1);
    EXPECT_FALSE(dm.adospProjectRAPRealizationView.isOpen());
    dm.openRealization(1);
    const int lines = dm.adospProjectRAPRealizationView.rowCount();
    ASSERT_GT(lines, 0);
    dm.closeRealization();
    EXPECT_FALSE(dm.adodsProjectRAPSum.isOpen());
    EXPECT_EQ(dm.realizationLines().size(), 0);
    dm.openRealization(1);
    EXPECT_EQ(dm.realizationLines().size(), lines);
}

// Only the exact company name selects QV. A trailing space or an empty name falls back to QZ.
TEST_F(TDMRAPTest, TemplateFollowsTheOwnerCompany) {
    EXPECT_EQ(TDMRAP::templateNameFor("PT. KALVEO TUNAS MEGAH"), "rptProjectRAPRealisasiQV");
    EXPECT_EQ(TDMRAP::templateNameFor("PT. KALVEO TUNAS MEGAH "), "rptProjectRAPRealisasiQZ");
    EXPECT_EQ(TDMRAP::templateNameFor(QString()), "rptProjectRAPRealisasiQZ");
}

TEST_F(TDMRAPTest, LineTransactionsOpenAndClose) {
    dm.openRealization(1);
    auto& view = dm.adospProjectRAPRealizationView;
    // The first row supplies the CoaID and RAP2ID that open that line's transaction list.
    view.first();
    dm.openLineTransactions(1, view.asInt(u"CoaID"), view.asInt(u"RAP2ID"));
    EXPECT_TRUE(dm.adospProjectRAPRealizationList.isOpen());
    dm.closeLineTransactions();
    EXPECT_FALSE(dm.adospProjectRAPRealizationList.isOpen());
}

} // namespace
