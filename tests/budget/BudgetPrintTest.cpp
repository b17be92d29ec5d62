// The budget-against-realization printout: both templates prepared over the server's
// rows of the demo project.

#include "db/Dataset.h"
#include "platform/report/Report.h"
#include "platform/report/ReportTemplate.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Runs once for each template name listed below; db holds the rows the report reads.
class BudgetPrintTest : public ::testing::TestWithParam<const char*> {
protected:
    skmtest::TestDatabase db{true};

    // Joins the texts of all pages in page order with newlines, so one search covers the whole
    // printout.
    QString allText(const report::PreparedReport& r) const {
        QStringList t;
        for (int p = 0; p < r.pageCount(); ++p)
            t += r.pageTexts(p);
        return t.join(u'\n');
    }
};

TEST_P(BudgetPrintTest, PrintsEveryBudgetLineWithSubtotalsAndGrandTotal) {
    const QString name = QString::fromLatin1(GetParam());
    // Reads the server's rows from procProjectRAPRealizationView with argument 1 into the dataset
    // the report binds to.
    db::Dataset rows(&db.sa(), QStringLiteral("SELECT * FROM procProjectRAPRealizationView(1)"));
    rows.open();
    ASSERT_GT(rows.rowCount(), 0);

    // The template file is looked up in the source tree's reports folder as the name plus
    // .rpt.xml.
    report::Report r(report::ReportTemplate::load(QStringLiteral(SKM_SOURCE_DIR "/reports/") +
                                                  name + QStringLiteral(".rpt.xml")));
    // Bound under the dataset name the templates refer to; the two variables fill the printed-by
    // line checked below.
    r.addDataset(QStringLiteral("frxProjectRAPRealizationView"), &rows);
    r.setVariable(QStringLiteral("Petugas"), QStringLiteral("Rina"));
    r.setVariable(QStringLiteral("Workstation"), QStringLiteral("WS-01"));
    r.setLocale(QLocale(QLocale::Indonesian, QLocale::Indonesia));
    const report::PreparedReport prepared = r.prepare();
    ASSERT_GE(prepared.pageCount(), 1);
    const QString text = allText(prepared);
    for (const QString& expected :
         {QStringLiteral("LAPORAN RAP VS REALISASI"), QStringLiteral("PRJ-GSP-01"),
          QStringLiteral("SUB TOTAL - "), QStringLiteral("GRAND TOTAL"),
          QStringLiteral("Dicetak oleh Rina dari WS-01 pada"), QStringLiteral("REALISASI"),
          QStringLiteral("SALDO")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    // Every budget line appears with its description.
    for (rows.first(); !rows.atEnd(); rows.next())
        EXPECT_TRUE(text.contains(rows.asString(u"RAP2Desc").left(20)))
            << rows.asString(u"RAP2Desc").toStdString();
    // Set SKM_BUDGET_PDF_DIR to also write each prepared report there as a PDF named after the
    // template; when it is unset or empty, nothing is exported.
    if (const QByteArray out = qgetenv("SKM_BUDGET_PDF_DIR"); !out.isEmpty())
        prepared.exportPdf(QDir(QString::fromLocal8Bit(out)).filePath(name + ".pdf"));
}

INSTANTIATE_TEST_SUITE_P(Templates, BudgetPrintTest,
                         ::testing::Values("rptProjectRAPRealisasiQZ", "rptProjectRAPRealisasiQV"));

} // namespace
