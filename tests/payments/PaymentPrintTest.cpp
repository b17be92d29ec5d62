/*
 * Prints payment receipts through TDMSPKPayment, using the real report templates, and catches the
 * preview instead of showing it. SetUp opens TDMMain's connection, creates receipt KW-P1 for
 * foreman A and saves opname 1 on SPK-A and SPK-B. Each test therefore starts from a receipt still
 * in entry. The tests move that receipt through submit and setStatus, then check which template
 * was chosen and what text the prepared pages hold. When SKM_PAYMENT_PDF_DIR is set, the pages are
 * also written out as PDF.
 */
#include "app/SessionContext.h"
#include "app/TDMMain.h"
#include "payments/PaymentFixture.h"
#include "payments/TDMSPKPayment.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportPrinter.h"
#include "support/MessageScript.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace payments;
using report::ReportPrinter;
using skmtest::MessageScript;
using skmtest::MsgKind;

namespace {

// Builds a decimal from text so that quantities such as 2.5 stay exact.
db::Decimal d(const char* text) {
    return db::Decimal::fromString(QString::fromLatin1(text));
}

// Prints through the real templates of reports/ and keeps what the preview got.
class PaymentPrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        SessionContext.reset();
        SessionContext.UserName = QStringLiteral("Rina Petugas");
        SessionContext.WorkstationName = QStringLiteral("WS-1");
        ReportPrinter::setReportsFolder(QStringLiteral(SKM_SOURCE_DIR "/reports"));
        // The handler records the template name and a copy of the prepared report for the
        // assertions; TearDown clears it so it cannot outlive the fixture it captures.
        ReportPrinter::setPreviewHandler(
            [this](const report::Report&, const report::PreparedReport& r, const QString& name) {
                shown = name;
                prepared = r;
            });
        main.ADOConn.open(db.saSettings());
        // A 14-day period, 7 to 20 December, for foreman A.
        ASSERT_TRUE(dm.createReceipt({QStringLiteral("KW-P1"), fx.project, fx.foremanA,
                                      QDate(2026, 12, 7), QDate(2026, 12, 20)})
                        .ok());
        ASSERT_TRUE(dm.save({QStringLiteral("KW-P1"),
                             QStringLiteral("SPK-A"),
                             1,
                             {{1, d("2")}, {2, d("2.5")}}})
                        .ok());
        ASSERT_TRUE(
            dm.save({QStringLiteral("KW-P1"), QStringLiteral("SPK-B"), 1, {{1, d("1")}}}).ok());
    }
    void TearDown() override {
        ReportPrinter::setPreviewHandler({});
        ReportPrinter::setReportsFolder(QString());
        SessionContext.reset();
    }
    // Joins the text of every page, so a single contains() covers both the statement pages and the
    // receipt.
    QString allText() const {
        QStringList t;
        for (int p = 0; p < prepared.pageCount(); ++p)
            t += prepared.pageTexts(p);
        return t.join(u'\n');
    }
    void exportPdf(const char* name) const {
        // A PDF is written only when the variable names a folder; otherwise nothing is written.
        if (const QByteArray out = qgetenv("SKM_PAYMENT_PDF_DIR"); !out.isEmpty())
            prepared.exportPdf(
                QDir(QString::fromLocal8Bit(out)).filePath(QString::fromLatin1(name)));
    }

    skmtest::TestDatabase db;
    // Declared after db, so it seeds the database built just before it.
    skmtest::PaymentFixture fx{db};
    TDMMain main;
    // Bound to TDMMain's connection, which SetUp opens before any call.
    TDMSPKPayment dm{&main.ADOConn};
    QString shown;
    report::PreparedReport prepared;
};

TEST_F(PaymentPrintTest, AReceiptInEntryPrintsTheDraftStatementAndReceipt) {
    ASSERT_TRUE(dm.DoPrintSPKMandorPayment(QStringLiteral("KW-P1")));
    EXPECT_EQ(shown, TDMSPKPayment::draftTemplateName());
    ASSERT_GE(prepared.pageCount(), 3); // a statement page per work order, then the receipt
    const QString text = allText();
    for (const QString& expected :
         {QStringLiteral("RISALAH PEMBAYARAN PEKERJAAN"), QStringLiteral("DRAFT"),
          QStringLiteral("KWITANSI PEMBAYARAN"), QStringLiteral("NOMOR KWITANSI : KW-P1"),
          QStringLiteral("Opname ke : 1"), QStringLiteral("CV. MANDOR ANDALAN"),
          QStringLiteral("Jumlah Yang Akan Dibayarkan"), QStringLiteral("Terbilang di Kwitansi"),
          QStringLiteral("BANK MANDIRI"), QStringLiteral("130-00-1234567-8"),
          QStringLiteral("Upah Borong"), QStringLiteral("PT. PEMILIK PRJ-PAY"),
          QStringLiteral("Petugas : Rina Petugas")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    exportPdf("draft.pdf");
}

TEST_F(PaymentPrintTest, ASubmittedReceiptPrintsFinalAndAReprintKeepsLaterOpnamesOut) {
    ASSERT_TRUE(dm.submit(QStringLiteral("KW-P1")).ok());
    // Moves KW-P1 to status 2 and then to status 5; each call must report a result that starts
    // with "00".
    ASSERT_TRUE(fx.setStatus(QStringLiteral("KW-P1"), 2).startsWith(QStringLiteral("00")));
    ASSERT_TRUE(fx.setStatus(QStringLiteral("KW-P1"), 5).startsWith(QStringLiteral("00")));
    ASSERT_TRUE(dm.createReceipt({QStringLiteral("KW-P2"), fx.project, fx.foremanA,
                                  QDate(2026, 12, 21), QDate(2027, 1, 3)})
                    .ok());
    ASSERT_TRUE(dm.save({QStringLiteral("KW-P2"), QStringLiteral("SPK-A"), 2, {{1, d("6")}}}).ok());
    ASSERT_TRUE(dm.submit(QStringLiteral("KW-P2")).ok());

    ASSERT_TRUE(dm.DoPrintSPKMandorPayment(QStringLiteral("KW-P2")));
    EXPECT_EQ(shown, TDMSPKPayment::finalTemplateName());
    QString text = allText();
    EXPECT_FALSE(text.contains(QStringLiteral("DRAFT")));
    EXPECT_TRUE(text.contains(QStringLiteral("Opname ke : 2")));
    EXPECT_TRUE(text.contains(QStringLiteral("100.00"))); // line 1 done: 2 + 6 of 8
    exportPdf("final.pdf");

    // Opname 1 reprinted after opname 2: its cumulative figures stop at opname 1.
    ASSERT_TRUE(dm.DoPrintSPKMandorPayment(QStringLiteral("KW-P1")));
    text = allText();
    EXPECT_TRUE(text.contains(QStringLiteral("Opname ke : 1")));
    EXPECT_FALSE(text.contains(QStringLiteral("100.00")));
}

TEST_F(PaymentPrintTest, ApprovedOrCancelledReceiptsAreNotPrinted) {
    ASSERT_TRUE(dm.submit(QStringLiteral("KW-P1")).ok());
    ASSERT_TRUE(fx.setStatus(QStringLiteral("KW-P1"), 2).startsWith(QStringLiteral("00")));
    MessageScript ms;
    ms.expect(MsgKind::Information,
              QStringLiteral("Pembayaran tidak dapat dicetak karena telah di-void."));
    // The refusal shows only the information message and never reaches the preview handler, so
    // shown stays empty.
    EXPECT_FALSE(dm.DoPrintSPKMandorPayment(QStringLiteral("KW-P1")));
    EXPECT_TRUE(shown.isEmpty());
}

} // namespace
