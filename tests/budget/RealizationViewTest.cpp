// The realization register driven as a user drives it, over the demo project.

#include "app/SessionContext.h"
#include "app/TDMMain.h"
#include "budget/RealizationChartPanel.h"
#include "budget/TDMRAP.h"
#include "budget/TFmProjectRAPRealizationList.h"
#include "budget/TFmProjectRAPRealizationView.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportPrinter.h"
#include "platform/ui/DataGrid.h"
#include "support/MessageScript.h"
#include "support/ScreenDriver.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <gtest/gtest.h>

using skmtest::ScreenDriver;

namespace {

// Each test sets the Indonesian locale, starts a fresh session as "Tester", and opens the main
// connection. It then inserts a user with FULL project access and opens the project scope for that
// user, so that a current project exists.
class RealizationViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The locale sets the group and decimal separators that the budget total test expects on
        // screen.
        QLocale::setDefault(QLocale(QLocale::Indonesian, QLocale::Indonesia));
        SessionContext.reset();
        SessionContext.UserName = QStringLiteral("Tester");
        main.ADOConn.open(db.saSettings());
        const int user =
            db.scalar(QStringLiteral("INSERT INTO admUser (UserCode, UserName, UserPassword, "
                                     "ProjectAccess) VALUES ('t', 'Tester', 'x', 'FULL') RETURNING "
                                     "UserID"))
                .toInt();
        main.OpenProjectScope(user);
        project = main.currentProjectID();
        ASSERT_GT(project, 0);
    }
    // Puts the session and the C locale back so that the locale does not leak into later tests.
    void TearDown() override {
        SessionContext.reset();
        QLocale::setDefault(QLocale::c());
    }

    // A petty-cash voucher of qty x price on the project's first labour line; its RAP2ID.
    int voucherOnFirstLine(const char* qty, const char* price) {
        const int rap2 = db.scalar("SELECT min(RAP2ID) FROM mstProjectRAP2 WHERE ProjectID = :p",
                                   {{"p", project}})
                             .toInt();
        db.exec("INSERT INTO mstProjectPC (ReceiptCode, ReceiptDate, ReceiptPayee, ProjectID) "
                "VALUES ('PC-T1', '2026-11-02', 'Toko Bangunan', :p)",
                {{"p", project}});
        db.exec("INSERT INTO mstProjectPCDetail (ReceiptCode, PCDIndex, ProjectID, RAP2ID, "
                "PCDDesc, PCDQuantity, PCDPriceAmount) VALUES ('PC-T1', 1, :p, :r, 'Paku', "
                "CAST(:q AS numeric), CAST(:pr AS numeric))",
                {{"p", project},
                 {"r", rap2},
                 {"q", QString::fromLatin1(qty)},
                 {"pr", QString::fromLatin1(price)}});
        return rap2;
    }

    skmtest::TestDatabase db{true};
    TDMMain main;
    budget::TDMRAP dm{&main.ADOConn};
    int project = 0;
};

TEST_F(RealizationViewTest, OpensWithTheProjectsLinesTotalsAndChart) {
    budget::TFmProjectRAPRealizationView view;
    ScreenDriver drv(&view);
    drv.show();
    // The lines load in the background, so the grid is waited for before its row count is compared
    // with the count of budget lines.
    ASSERT_TRUE(drv.waitForGrid(QStringLiteral("cxGrid1"))); // the lines come in the background
    const int lines =
        db.scalar("SELECT count(*) FROM mstProjectRAP2 WHERE ProjectID = :p", {{"p", project}})
            .toInt();
    EXPECT_EQ(view.cxGrid1->rowCountVisible(), lines);
    // The server formats the sum with group and decimal markers. The three replacements swap ','
    // and '.' through a '#' placeholder, turning "1,234,567.00" into "1.234.567,00".
    const QString budgetTotal =
        db.scalar("SELECT to_char(sum(RAPTotalAmount), 'FM999G999G999G990D00') FROM "
                  "mstProjectRAP2 WHERE ProjectID = :p",
                  {{"p", project}})
            .toString();
    // The workstation's separators: 1.234.567,00 in Indonesia.
    QString expected = budgetTotal;
    expected.replace(',', '#').replace('.', ',').replace('#', '.');
    EXPECT_EQ(drv.text("txtProjectRAPTotalAmount"), expected);
    EXPECT_FALSE(view.pnlChart->summary().categories().isEmpty());
    EXPECT_EQ(view.pnlChart->summary().budgetTotal(), dm.totals().budget);
    // The months come in the background; the chart draws them when they are read.
    ASSERT_TRUE(dm.monthlyLoader.waitForFinished());
    QApplication::processEvents();
    EXPECT_FALSE(view.pnlChart->summary().months().isEmpty());
    EXPECT_EQ(view.pnlChart->summary().months().last().cumulative,
              view.pnlChart->summary().realizedTotal());
}

TEST_F(RealizationViewTest, TheChartFollowsTheGridFilter) {
    budget::TFmProjectRAPRealizationView view;
    ScreenDriver drv(&view);
    drv.show();
    ASSERT_TRUE(drv.waitForGrid(QStringLiteral("cxGrid1")));
    const auto all = view.pnlChart->summary();
    ASSERT_GE(all.categories().size(), 2);
    const QString first = all.categories().first().category;
    // Filtering the grid to one category must shrink the chart to that category and its budget.
    // Clearing the filter brings back every category.
    view.cxGrid1->setFilterText(QStringLiteral("Category"), first);
    const auto filtered = view.pnlChart->summary();
    ASSERT_EQ(filtered.categories().size(), 1);
    EXPECT_EQ(filtered.categories().first().category, first);
    EXPECT_EQ(filtered.budgetTotal(), all.categories().first().budget);
    view.cxGrid1->clearFilters();
    EXPECT_EQ(view.pnlChart->summary().categories().size(), all.categories().size());
}

TEST_F(RealizationViewTest, RefreshShowsNewRealizationAndDoubleClickListsItsTransactions) {
    budget::TFmProjectRAPRealizationView view;
    ScreenDriver drv(&view);
    drv.show();
    ASSERT_TRUE(drv.waitForGrid(QStringLiteral("cxGrid1")));
    const db::Decimal before = view.pnlChart->summary().realizedTotal();
    // Adds 2 × 12500 to the first line. After a refresh, the chart's realized total must have
    // grown by exactly 25000.
    const int rap2 = voucherOnFirstLine("2", "12500");
    drv.click("TBtnCompanyRefresh");
    ASSERT_TRUE(drv.waitForGrid(QStringLiteral("cxGrid1")));
    EXPECT_EQ(view.pnlChart->summary().realizedTotal(),
              before + db::Decimal::fromString(QStringLiteral("25000")));
    auto& ds = dm.adospProjectRAPRealizationView;
    // Keeps the last row whose RAP2ID matches. The list stored procedure then gives the number of
    // transactions the dialog should show for it.
    int row = -1;
    for (int r = 0; r < ds.rowCount(); ++r)
        if (ds.value(r, u"RAP2ID").toInt() == rap2)
            row = r;
    ASSERT_GE(row, 0);
    const int expected = db.scalar("SELECT count(*) FROM procProjectRAPRealizationList(:p, :c, :r)",
                                   {{"p", project}, {"c", ds.value(row, u"CoaID")}, {"r", rap2}})
                             .toInt();
    ASSERT_GE(expected, 1);

    int listed = -1;
    QStringList payees;
    // The handler runs when the transaction list opens as a modal after the double-click. It reads
    // the payees in visual row order and closes the dialog. verifyModals then checks that the
    // handler actually ran.
    drv.onNextModal<budget::TFmProjectRAPRealizationList>(
        [&](budget::TFmProjectRAPRealizationList* list) {
            listed = list->cxGrid1->rowCountVisible();
            for (int r = 0; r < listed; ++r)
                payees << list->cxGrid1->displayText(list->cxGrid1->visualRowOf(r),
                                                     QStringLiteral("ReceiptPayee"));
            ScreenDriver(list).click("btnClose");
        });
    emit view.cxGrid1->doubleClicked(row);
    drv.verifyModals();
    EXPECT_EQ(listed, expected);
    EXPECT_TRUE(payees.contains(QStringLiteral("Toko Bangunan"))) << payees.join(',').toStdString();
    // Closing the list dialog closes its dataset.
    EXPECT_FALSE(dm.adospProjectRAPRealizationList.isOpen());
}

TEST_F(RealizationViewTest, PrintChoosesTheTemplateByTheClientCompany) {
    QStringList printed;
    QString text;
    // Sets the reports folder and replaces the preview with a handler that records each template
    // name and the text of the first page. Both are reset after the view is gone.
    report::ReportPrinter::setReportsFolder(QStringLiteral(SKM_SOURCE_DIR "/reports"));
    report::ReportPrinter::setPreviewHandler(
        [&](const report::Report&, const report::PreparedReport& r, const QString& name) {
            printed << name;
            text = r.pageCount() > 0 ? r.pageTexts(0).join(u'\n') : QString();
        });
    {
        budget::TFmProjectRAPRealizationView view;
        ScreenDriver drv(&view);
        drv.show();
        // The first print is clicked while the lines are still loading. It must wait for every
        // line, so the printed row count equals the number of budget lines.
        EXPECT_TRUE(view.cxGrid1->isLoading());
        drv.click("ToolButton7"); // waits for every line before it prints
        EXPECT_FALSE(view.cxGrid1->isLoading());
        EXPECT_EQ(printed.size(), 1);
        EXPECT_EQ(
            dm.adospProjectRAPRealizationView.rowCount(),
            db.scalar("SELECT count(*) FROM mstProjectRAP2 WHERE ProjectID = :p", {{"p", project}})
                .toInt());
        // Once the client company is given this exact name and the view is refreshed, the second
        // print must use the QV template instead of QZ.
        const int own = db.scalar("INSERT INTO mstCompany (CompanyName) VALUES "
                                  "('PT. KALVEO TUNAS MEGAH') RETURNING CompanyID")
                            .toInt();
        db.exec("UPDATE mstProject SET ProjectClientCompanyID = :c WHERE ProjectID = :p",
                {{"c", own}, {"p", project}});
        drv.click("TBtnCompanyRefresh");
        drv.click("ToolButton7");
    }
    report::ReportPrinter::setPreviewHandler({});
    report::ReportPrinter::setReportsFolder(QString());
    EXPECT_EQ(printed, QStringList({"rptProjectRAPRealisasiQZ", "rptProjectRAPRealisasiQV"}));
    EXPECT_TRUE(text.contains("LAPORAN RAP VS REALISASI"));
    EXPECT_TRUE(text.contains("Dicetak oleh Tester"));
}

// Destroying the view closes its queries. The second view is destroyed while its lines are still
// being read, and after settle() the dataset must stay closed and empty.
TEST_F(RealizationViewTest, ClosingTheRegisterClosesItsQueries) {
    {
        budget::TFmProjectRAPRealizationView view;
        ASSERT_TRUE(ScreenDriver(&view).waitForGrid(QStringLiteral("cxGrid1")));
        EXPECT_TRUE(dm.adospProjectRAPRealizationView.isOpen());
    }
    EXPECT_FALSE(dm.adospProjectRAPRealizationView.isOpen());
    EXPECT_FALSE(dm.adodsProjectRAPSum.isOpen());
    {
        // closed while its lines are still being read: nothing of that read comes later
        budget::TFmProjectRAPRealizationView view;
        EXPECT_TRUE(view.cxGrid1->isLoading());
    }
    ScreenDriver::settle();
    EXPECT_FALSE(dm.adospProjectRAPRealizationView.isOpen());
    EXPECT_EQ(dm.adospProjectRAPRealizationView.rowCount(), 0);
}

} // namespace
