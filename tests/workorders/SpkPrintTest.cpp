/*
 * Prints work orders through the report templates under reports/ and checks what reaches the
 * preview. SetUp builds one project, one foreman company, two budget items and two work orders,
 * status 2 and status 11, each with the same two lines. Because the lines match, only the status
 * differs between the two prints. The preview handler records the template name and the prepared
 * report it was handed. allText joins every page's text so the assertions can search the whole
 * document at once.
 */
#include "app/SessionContext.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportPrinter.h"
#include "support/MessageScript.h"
#include "support/TestDatabase.h"
#include "workorders/SpkFixture.h"
#include "workorders/TDMSPK.h"

#include <QDir>
#include <gtest/gtest.h>

using report::ReportPrinter;
using workorders::TDMSPK;

namespace {

// Prints through the real templates of reports/ and keeps what the preview got.
class SpkPrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resets the session before setting the user, so nothing from an earlier test leaks into
        // the printed "Petugas" line.
        SessionContext.reset();
        SessionContext.UserName = QStringLiteral("Rina Petugas");
        ReportPrinter::setReportsFolder(QStringLiteral(SKM_SOURCE_DIR "/reports"));
        // The handler replaces the real preview window. It keeps only the last call, so each test
        // checks the report from its own single print.
        ReportPrinter::setPreviewHandler(
            [this](const report::Report&, const report::PreparedReport& r, const QString& name) {
                shown = name;
                prepared = r;
            });
        const int project =
            fx.addProject(QStringLiteral("PRJ-P"), QStringLiteral("Gedung Serbaguna"));
        const int foreman =
            fx.addCompany(QStringLiteral("CV. MANDOR SEJATI"), QStringLiteral("0812-3456"));
        const int a =
            fx.addBudgetItem(project, QStringLiteral("4.1.1"), QStringLiteral("Bekisting kolom"),
                             QStringLiteral("Lantai 1"), 2, QStringLiteral("100"),
                             QStringLiteral("45000"), QStringLiteral("11"));
        const int b =
            fx.addBudgetItem(project, QStringLiteral("4.1.2"), QStringLiteral("Pembesian"),
                             QStringLiteral("Lantai 1"), 5, QStringLiteral("900"),
                             QStringLiteral("3000"), QStringLiteral("11"));
        // Both work orders get identical lines, so a difference in template or text can come only
        // from the status.
        for (auto [code, status] : {std::pair{"SPK/FINAL", 2}, std::pair{"SPK/DRAFT", 11}}) {
            fx.addWorkOrder(QString::fromLatin1(code), project, foreman, QDate(2026, 12, 11),
                            status);
            fx.addLine(QString::fromLatin1(code), a, QStringLiteral("12.5"),
                       QStringLiteral("45000"), QStringLiteral("Bekisting kolom K1 (Lantai 1)"));
            fx.addLine(QString::fromLatin1(code), b, QStringLiteral("450"), QStringLiteral("3000"),
                       QStringLiteral("Pembesian kolom dan balok (Lantai 1)"));
        }
    }
    void TearDown() override {
        // The printer's folder and handler are set through static calls, so they are cleared here;
        // otherwise they would carry into later tests.
        ReportPrinter::setPreviewHandler({});
        ReportPrinter::setReportsFolder(QString());
        SessionContext.reset();
    }
    QString allText() const {
        QStringList t;
        for (int p = 0; p < prepared.pageCount(); ++p)
            t += prepared.pageTexts(p);
        return t.join(u'\n');
    }

    // The members are built in declaration order: fx and dm take the database, so db must come
    // before them.
    skmtest::TestDatabase db;
    skmtest::SpkFixture fx{db};
    TDMSPK dm{&db.sa()};
    QString shown;
    report::PreparedReport prepared;
};

TEST_F(SpkPrintTest, ApprovedWorkOrderPrintsWithTheFinalTemplate) {
    ASSERT_TRUE(dm.DoPrintSPKMandor(QStringLiteral("SPK/FINAL"), 2));
    EXPECT_EQ(shown, QStringLiteral("rptProjectSPKMandorPrint"));
    ASSERT_GE(prepared.pageCount(), 1);
    const QString text = allText();
    for (const QString& expected :
         {QStringLiteral("No. SPK/FINAL"), QStringLiteral("11 Desember 2026"),
          QStringLiteral("CV. MANDOR SEJATI"), QStringLiteral("Budi Santoso PRJ-P"),
          QStringLiteral("Bekisting kolom K1 (Lantai 1)"), QStringLiteral("Petugas : Rina Petugas"),
          QStringLiteral("Project Manager"), QStringLiteral("Mandor")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    // The status-2 print must not carry the watermark text that the draft template adds.
    EXPECT_FALSE(text.contains(QStringLiteral("DRAFT")));
    // The PDF is written only when SKM_SPK_PDF_DIR is set. This lets the real output be inspected
    // by eye without affecting the assertions.
    if (const QByteArray out = qgetenv("SKM_SPK_PDF_DIR"); !out.isEmpty())
        prepared.exportPdf(QDir(QString::fromLocal8Bit(out)).filePath(QStringLiteral("final.pdf")));
}

TEST_F(SpkPrintTest, OtherStatusesPrintTheDraftWithItsWatermark) {
    ASSERT_TRUE(dm.DoPrintSPKMandor(QStringLiteral("SPK/DRAFT"), 11));
    EXPECT_EQ(shown, QStringLiteral("rptProjectSPKMandorPrintDraft"));
    // The draft template prints its watermark text, so the word shows up among the page texts.
    EXPECT_TRUE(allText().contains(QStringLiteral("DRAFT")));
    if (const QByteArray out = qgetenv("SKM_SPK_PDF_DIR"); !out.isEmpty())
        prepared.exportPdf(QDir(QString::fromLocal8Bit(out)).filePath(QStringLiteral("draft.pdf")));
}

} // namespace
