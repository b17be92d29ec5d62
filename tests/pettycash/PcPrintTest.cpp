/*
 * Prints petty-cash reports and vouchers through the templates in the source tree's reports folder
 * and checks what reached the preview. SetUp routes previews into shown and prepared, marks the
 * first budget line as Material, saves two vouchers and gathers both into one report. The tests
 * then print and search the prepared page texts.
 */
#include "PcFixture.h"

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportPrinter.h"
#include "support/MessageScript.h"

#include <QDir>

using namespace pctest;
using report::ReportPrinter;
using skmtest::MessageScript;
using skmtest::MsgKind;

namespace {

// Prints through the real templates of reports/ and keeps what the preview got.
class PcPrintTest : public PcTest {
protected:
    void SetUp() override {
        PcTest::SetUp();
        SessionContext.UserName = QStringLiteral("Rina Petugas");
        // The preview handler replaces the preview window: it keeps the template name and the
        // prepared report for the assertions.
        ReportPrinter::setReportsFolder(QStringLiteral(SKM_SOURCE_DIR "/reports"));
        ReportPrinter::setPreviewHandler(
            [this](const report::Report&, const report::PreparedReport& r, const QString& name) {
                shown = name;
                prepared = r;
            });
        // Only item becomes Material, so the summary by model splits into Material and Lain-lain.
        db.exec(QStringLiteral("UPDATE mstProjectRAP2 SET RAPModel = 'Material' WHERE RAP2ID = :r"),
                {{QStringLiteral("r"), item}});
        // Voucher a is 2.5 × 1,000.50 = 2,501.25 plus 150,000, which makes 152,501.25. Voucher b
        // is 20,000. The report totals 172,501.25, and the Material lines sum to 22,501.25.
        a = saved(voucher({line(item, "2.5", "1000.50", "Paku 5 cm"),
                           line(item2, "1", "150000", "Sewa pick-up")}));
        b = saved(voucher({line(item, "1", "20000", "Kawat bendrat")}));
        lpp = gathered({a, b});
    }
    void TearDown() override {
        // Cleared so that later tests neither call into a destroyed fixture nor read templates
        // from this folder.
        ReportPrinter::setPreviewHandler({});
        ReportPrinter::setReportsFolder(QString());
        PcTest::TearDown();
    }
    QString allText() const {
        QStringList t;
        for (int p = 0; p < prepared.pageCount(); ++p)
            t += prepared.pageTexts(p);
        return t.join(u'\n');
    }
    // The text with the regional separators taken out, for amounts.
    QString digits() const {
        // Stripping both separators makes 2,501.25 and 2.501,25 both read 250125, whatever
        // grouping the template uses.
        QString t = allText();
        return t.remove(u'.').remove(u',');
    }
    void keepPdf(const char* name) {
        // A PDF is written only when SKM_PC_PDF_DIR is set; otherwise nothing is exported.
        if (const QByteArray out = qgetenv("SKM_PC_PDF_DIR"); !out.isEmpty())
            prepared.exportPdf(
                QDir(QString::fromLocal8Bit(out)).filePath(QString::fromLatin1(name)));
    }

    QString a, b, lpp, shown;
    report::PreparedReport prepared;
};

TEST_F(PcPrintTest, ReportInEntryPrintsTheDraftWithSummaryByModel) {
    // While the report is still in entry, the draft template is chosen.
    ASSERT_TRUE(dm.DoPrintPC(lpp));
    EXPECT_EQ(shown, QStringLiteral("rptProjectCostFormADraft"));
    const QString text = allText();
    for (const QString& expected :
         {QStringLiteral("DRAFT"), QStringLiteral("No. LPP : ") + lpp, a, b,
          QStringLiteral("Paku 5 cm"), QStringLiteral("Petugas : Rina Petugas"),
          QStringLiteral("Material"), QStringLiteral("Lain-lain"), QStringLiteral("RUPIAH")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                             << text.toStdString();
    // Lines, the voucher sums, the report total and the summary by model.
    for (const char* amount : {"250125", "15250125", "17250125", "2250125"})
        EXPECT_TRUE(digits().contains(QString::fromLatin1(amount))) << amount;
    // The words carry the rupiah part of the 172,501.25 total.
    EXPECT_TRUE(text.contains(QStringLiteral("SERATUS TUJUH PULUH DUA RIBU LIMA RATUS SATU")));
    keepPdf("lpp-draft.pdf");
}

TEST_F(PcPrintTest, SubmittedReportPrintsTheFinalTemplate) {
    ASSERT_TRUE(dm.submit(lpp).ok());
    ASSERT_TRUE(dm.DoPrintPC(lpp));
    EXPECT_EQ(shown, QStringLiteral("rptProjectCostFormA"));
    EXPECT_FALSE(allText().contains(QStringLiteral("DRAFT")));
    EXPECT_TRUE(digits().contains(QStringLiteral("17250125")));
    keepPdf("lpp-final.pdf");
}

TEST_F(PcPrintTest, VoucherInNoReportHasNoReportToPrint) {
    const QString free = saved(voucher({line(item, "1", "100")}));
    MessageScript ms;
    ms.expect(MsgKind::Information,
              QStringLiteral("PC tidak dapat dicetak karena belum terdaftar."));
    // With no report code, the print is refused with the information message and no preview is
    // shown.
    EXPECT_FALSE(dm.DoPrintPC(QString()));
    EXPECT_TRUE(shown.isEmpty());
    // The voucher itself prints, whatever its status.
    ASSERT_TRUE(dm.DoPrintVoucher(free));
    EXPECT_EQ(shown, QStringLiteral("rptProjectReceiptPrint"));
}

TEST_F(PcPrintTest, VoucherPrintsItsLinesAndTheAmountInWords) {
    ASSERT_TRUE(dm.DoPrintVoucher(a));
    EXPECT_EQ(shown, QStringLiteral("rptProjectReceiptPrint"));
    const QString text = allText();
    for (const QString& expected : {QStringLiteral("KWITANSI"), QStringLiteral("No. ") + a,
                                    QStringLiteral("Asep"), QStringLiteral("Sewa pick-up"),
                                    QStringLiteral("SERATUS LIMA PULUH DUA RIBU LIMA RATUS SATU")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                             << text.toStdString();
    // 100050 is the price 1,000.50, 250125 the line amount 2,501.25 and 15250125 the voucher's
    // 152,501.25; the words above spell its 152,501 rupiah.
    for (const char* amount : {"2500", "100050", "250125", "15250125"})
        EXPECT_TRUE(digits().contains(QString::fromLatin1(amount))) << amount;
    keepPdf("voucher.pdf");
}

} // namespace
