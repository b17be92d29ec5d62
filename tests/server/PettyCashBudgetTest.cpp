// Petty cash and work orders draw on the same committed budget volume
// (FunRAPCommittedVolume): a submitted petty-cash report makes a later work
// order exceed the budget, and an approved work order a later report.

#include "PettyCashTestFixture.h"

namespace pctest {
namespace {

class PettyCashBudgetTest : public PettyCashTest {
protected:
    int firm = 0;

    void SetUp() override {
        PettyCashTest::SetUp();
        firm = id("INSERT INTO mstCompany (CompanyName) VALUES ('CV. MANDOR KAS') "
                  "RETURNING CompanyID");
    }

    // A work order of the test project with one line on the volume item.
    void workOrder(const QString& code, const char* qty) {
        const QString h = text("SELECT Hasil FROM procProjectSPKMandorEntry('INSERT', 'u', 'ws', "
                               ":c, :c2, '2025-03-05', :p, :f, 0, 0, 0, 'uji')",
                               {{"c", code}, {"c2", code}, {"p", project}, {"f", firm}});
        ASSERT_TRUE(h.startsWith("00")) << h.toStdString();
        const QString l =
            text("SELECT Hasil FROM procProjectSPKMandorDetailEntry('INSERT', :c, :i, 'Upah', 3, "
                 "CAST(:q AS numeric), 1000, 'uji')",
                 {{"c", code}, {"i", itemVolume}, {"q", QString::fromLatin1(qty)}});
        ASSERT_TRUE(l.startsWith("00")) << l.toStdString();
    }
    QString submitWorkOrder(const QString& code) {
        return text("SELECT Hasil FROM procProjectSPKMandorSubmit('', 'u', 'ws', :p, :c)",
                    {{"p", project}, {"c", code}});
    }
    // A report in status 1 of one voucher with the given lines.
    QString draftReport(std::initializer_list<Line> lines) { return report({voucher(lines)}); }
};

TEST_F(PettyCashBudgetTest, ASubmittedReportMakesALaterWorkOrderExceedTheBudget) {
    // Volume 100; the report takes 70 of it.
    const QString pcCode = draftReport({{itemVolume, "70", "1000"}});
    ASSERT_TRUE(submit(pcCode).ok());

    workOrder("SPK-OVER", "30.001");
    const QString refused = submitWorkOrder("SPK-OVER");
    EXPECT_TRUE(refused.startsWith("18")) << refused.toStdString();

    workOrder("SPK-FITS", "30");
    EXPECT_TRUE(submitWorkOrder("SPK-FITS").startsWith("00"));
}

TEST_F(PettyCashBudgetTest, AnApprovedWorkOrderMakesALaterReportExceedTheBudget) {
    workOrder("SPK-1", "80");
    ASSERT_TRUE(submitWorkOrder("SPK-1").startsWith("00"));
    ASSERT_TRUE(text("SELECT Hasil FROM procProjectSPKMandorSetStatus('SPK-1', 2, 'HO', 'HO')")
                    .startsWith("00"));

    // Two vouchers of one report on the same line add up: 15 + 5.001 > 20.
    const QString over =
        report({voucher({{itemVolume, "15", "1000"}}), voucher({{itemVolume, "5.001", "1000"}})});
    const QString before = snapshot();
    const db::Hasil h = submit(over);
    EXPECT_EQ(h.code(), "27") << h.text().toStdString();
    EXPECT_TRUE(h.message().contains("Item 1")) << h.text().toStdString();
    EXPECT_EQ(snapshot(), before);

    ASSERT_TRUE(setStatus(over, 3).ok());
    const QString fits = draftReport({{itemVolume, "20", "1000"}});
    EXPECT_TRUE(submit(fits).ok());
}

TEST_F(PettyCashBudgetTest, WhatCommitsVolumeAgainstAReport) {
    // Volume 100; the report asks for 30. What else is committed decides.
    struct Case {
        const char* name;
        int otherReportStatus; // 0: no other report
        bool refused;
    } const cases[] = {
        {"nothing else", 0, false},           {"other report in entry", 1, false},
        {"other report submitted", 11, true}, {"other report approved", 2, true},
        {"other report cancelled", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.exec("UPDATE mstProjectPCReport SET StatusID = 3");
        db.exec("UPDATE mstProjectPC SET StatusID = 3 WHERE PCCode IS NOT NULL");
        if (c.otherReportStatus) {
            const QString other = draftReport({{itemVolume, "71", "1000"}});
            db.exec("UPDATE mstProjectPCReport SET StatusID = :s WHERE PCCode = :c",
                    {{"s", c.otherReportStatus}, {"c", other}});
            db.exec("UPDATE mstProjectPC SET StatusID = :s WHERE PCCode = :c",
                    {{"s", c.otherReportStatus}, {"c", other}});
        }
        const QString mine = draftReport({{itemVolume, "30", "1000"}});
        const db::Hasil h = submit(mine);
        EXPECT_EQ(!h.ok(), c.refused) << h.text().toStdString();
        EXPECT_EQ(reportStatus(mine), c.refused ? 1 : 11);
    }
}

TEST_F(PettyCashBudgetTest, LinesWithoutTheVolumeCheckPassOverBudget) {
    // Lump-sum unit, no volume flag: never checked. The material line is.
    const QString free = draftReport({{itemLumpSum, "5", "1000", 1}, {itemNoFlag, "50", "10", 2}});
    EXPECT_TRUE(submit(free).ok());
    const QString material = draftReport({{itemMaterial, "10.5", "10", 2}});
    EXPECT_EQ(submit(material).code(), "27");
}

TEST_F(PettyCashBudgetTest, TwoReportsForTheSameRemainingVolumeCannotBothBeSubmitted) {
    const QString a = draftReport({{itemVolume, "60", "1000"}});
    const QString b = draftReport({{itemVolume, "60", "1000"}});
    ASSERT_TRUE(submit(a).ok());
    EXPECT_EQ(submit(b).code(), "27");
    ASSERT_TRUE(setStatus(a, 3).ok());
    EXPECT_TRUE(submit(b).ok());
}

} // namespace
} // namespace pctest
