/*
 * Drives the foreman payment screens end to end against a seeded database. It covers the batch
 * dialog that creates a receipt, the progress dialogs that add work-order lines by volume or by
 * percentage, the receipt screen, and the register view with its print, submit, update and delete
 * buttons. Each test logs in a user with full project access, opens the fixture's project scope
 * and swaps the report preview for a handler that records template names and the last prepared
 * report. Message boxes are answered by MessageScript in the order they are expected. Nested modal
 * dialogs are handled by ScreenDriver callbacks, registered before the click that opens each one.
 */
#include "app/SessionContext.h"
#include "app/TDMMain.h"
#include "masterdata/TDMCompany.h"
#include "masterdata/TFmCompanyList.h"
#include "payments/PaymentFixture.h"
#include "payments/TDMSPKPayment.h"
#include "payments/TFmProjectSPKMandorPaymentBatch.h"
#include "payments/TFmProjectSPKMandorPaymentEntry.h"
#include "payments/TFmProjectSPKMandorPaymentProgress.h"
#include "payments/TFmProjectSPKMandorPaymentView.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportPrinter.h"
#include "platform/ui/BrowseEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/LookupBox.h"
#include "platform/ui/UpperCaseEdit.h"
#include "support/MessageScript.h"
#include "support/ScreenDriver.h"

#include <QAction>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace payments;
using masterdata::TDMCompany;
using masterdata::TFmCompanyList;
using report::ReportPrinter;
using skmtest::MessageScript;
using skmtest::MsgAnswer;
using skmtest::MsgKind;
using skmtest::ScreenDriver;

namespace {

// Exact decimal from text, used to compare dataset values.
db::Decimal d(const char* text) {
    return db::Decimal::fromString(QString::fromLatin1(text));
}

// Typed as the user types a number, in the workstation's notation.
QString typed(const char* number) {
    // Replaces the dot with the locale's decimal point, so "6.5" becomes "6,5" where the comma is
    // the separator, as a user there would type it.
    return QString::fromLatin1(number).replace(u'.', QLocale().decimalPoint());
}

// The confirmation every save asks first; tests answer Yes to go on or Cancel to send nothing.
const QString kSave = QStringLiteral("Apakah data akan disimpan ?");

// A logged-in session on a fresh database with the payment fixture's project in
// scope; printed documents are kept instead of previewed.
class PaymentScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        SessionContext.reset();
        SessionContext.UserName = QStringLiteral("Tester");
        SessionContext.WorkstationName = QStringLiteral("WS-1");
        main.ADOConn.open(db.saSettings());
        const int user =
            db.scalar(QStringLiteral("INSERT INTO admUser (UserCode, UserName, UserPassword, "
                                     "ProjectAccess) VALUES ('t', 'Tester', 'x', 'FULL') RETURNING "
                                     "UserID"))
                .toInt();
        main.OpenProjectScope(user);
        // The screens act on the current project, so the scope must land on the fixture's project.
        ASSERT_EQ(main.currentProjectID(), fx.project);
        ReportPrinter::setReportsFolder(QStringLiteral(SKM_SOURCE_DIR "/reports"));
        // Keeps every printed template name, in order, plus the last prepared report, so a test
        // can count prints and read the latest one.
        ReportPrinter::setPreviewHandler(
            [this](const report::Report&, const report::PreparedReport& r, const QString& name) {
                printed << name;
                prepared = r;
            });
    }
    void TearDown() override {
        // view is a QPointer: if the window was already destroyed it reads null and delete does
        // nothing, and tests that never create a view leave it null.
        delete view.data();
        ReportPrinter::setPreviewHandler({});
        ReportPrinter::setReportsFolder(QString());
        SessionContext.reset();
    }
    // Creates a receipt running from today to today plus 13 days, a 14-day period, and reads it
    // back; the dereference needs that read to find it.
    ReceiptContext receiptOf(const QString& code, int companyID) {
        EXPECT_TRUE(dm.createReceipt({code, fx.project, companyID, QDate::currentDate(),
                                      QDate::currentDate().addDays(13)})
                        .ok());
        return *dm.readReceipt(code);
    }
    // Types into a cell of the progress grid as the user does.
    static void typeCell(ui::DataGrid* grid, int datasetRow, const char* field, const char* value) {
        // A grid may order rows differently from the dataset, so the dataset row is mapped to its
        // visual row, and the field to its column, before setData.
        const QModelIndex index = grid->model()->index(
            grid->visualRowOf(datasetRow), grid->columnIndex(QString::fromLatin1(field)));
        // Setting the value through the model with EditRole takes the model's edit path, so the
        // dialogs' recalculation runs as it would for typing.
        ASSERT_TRUE(grid->model()->setData(index, typed(value), Qt::EditRole));
    }
    QString allText() const {
        QStringList t;
        for (int p = 0; p < prepared.pageCount(); ++p)
            t += prepared.pageTexts(p);
        return t.join(u'\n');
    }

    skmtest::TestDatabase db;
    skmtest::PaymentFixture fx{db};
    TDMMain main;
    TDMCompany company{&main.ADOConn};
    TDMSPKPayment dm{&main.ADOConn};
    QPointer<TFmProjectSPKMandorPaymentView> view;
    QStringList printed;
    // The register reads in the background: waits until its rows are all in.
    void waitRegister() { ASSERT_TRUE(ScreenDriver(view).waitForGrid(QStringLiteral("cxGrid1"))); }
    report::PreparedReport prepared;
};

// ---------------------------------------------------------------- batch

TEST_F(PaymentScreenTest, BatchChecksItsFieldsAndKeepsTheFourteenDayPeriod) {
    TFmProjectSPKMandorPaymentBatch dlg;
    // A new batch defaults to a 14-day period starting today.
    EXPECT_EQ(dlg.datSPKPaymentPeriodBegin->date(), QDate::currentDate());
    EXPECT_EQ(dlg.datSPKPaymentPeriodEnd->date(), QDate::currentDate().addDays(13));
    dlg.datSPKPaymentPeriodBegin->setDate(QDate(2026, 12, 20));
    // Changing the start moves the end to 13 days later, here across the year: a start of
    // 2026-12-20 gives an end of 2027-01-02.
    EXPECT_EQ(dlg.datSPKPaymentPeriodEnd->date(), QDate(2027, 1, 2));
    EXPECT_EQ(dlg.txtProjectFullName->text(), QStringLiteral("PRJ-PAY - Gedung Kantor"));
    {
        MessageScript ms;
        // With nothing filled in, a confirmed save warns about the missing foreman and then the
        // missing receipt code, in that order, and fails.
        ms.expect(MsgKind::Confirmation, kSave, MsgAnswer::Yes)
            .expect(MsgKind::Warning, QStringLiteral("Nama Mandor belum diisi."))
            .expect(MsgKind::Warning, QStringLiteral("Nomor Kwitansi belum diisi."));
        EXPECT_FALSE(dlg.runSave());
    }
    // The end is now before the start; with the code typed, the date warning takes the place of
    // the missing-code one.
    dlg.datSPKPaymentPeriodEnd->setDate(QDate(2026, 12, 19));
    dlg.txtReceiptCode->setText(QStringLiteral("KW-9"));
    {
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, kSave, MsgAnswer::Yes)
            .expect(MsgKind::Warning, QStringLiteral("Nama Mandor belum diisi."))
            .expect(MsgKind::Warning, QStringLiteral("Tanggal tidak sesuai."));
        EXPECT_FALSE(dlg.runSave());
    }
    // Neither failed save wrote the receipt.
    EXPECT_FALSE(fx.receiptExists(QStringLiteral("KW-9")));
}

// ---------------------------------------------------------------- progress dialogs

TEST_F(PaymentScreenTest, VolumeDialogAcceptsExactlyTheVolumeAndRefusesMore) {
    // Opname 1 paid 2 of line 1 and is closed.
    const ReceiptContext first = receiptOf(QStringLiteral("KW-1"), fx.foremanA);
    ASSERT_TRUE(dm.save({first.receiptCode, QStringLiteral("SPK-A"), 1, {{1, d("2")}}}).ok());
    ASSERT_TRUE(dm.submit(first.receiptCode).ok());
    // The status results are not checked here; the later figures rely on KW-1 counting as previous
    // progress.
    fx.setStatus(first.receiptCode, 2);
    fx.setStatus(first.receiptCode, 5);

    const ReceiptContext r = receiptOf(QStringLiteral("KW-2"), fx.foremanA);
    TFmProjectSPKMandorPaymentEntry2 dlg(r);
    ScreenDriver drv(&dlg);
    drv.show();
    EXPECT_EQ(dlg.txtSPKMandorName->text(), QStringLiteral("CV. MANDOR ANDALAN"));
    // Foreman A owns SPK-A and SPK-B, so both are offered.
    EXPECT_EQ(dm.adodsSPKMandorList.rowCount(), 2);
    drv.pickKey(QStringLiteral("cboSPKNo"), QStringLiteral("SPK-A"));
    drv.click(QStringLiteral("cxButton1"));
    // Set fixes the chosen work order, loads its three lines and turns the button into Unset.
    ASSERT_TRUE(dlg.isFixed());
    EXPECT_EQ(dlg.cxButton1->text(), QStringLiteral("Unset"));
    // This is the next opname number after KW-1's opname 1.
    EXPECT_EQ(dlg.txtSPKPaymentIndex->text(), QStringLiteral("2"));
    const db::Dataset& lines = dm.adodsProjectSPKPaymentDetailList;
    ASSERT_EQ(lines.rowCount(), 3);
    ui::DataGrid* grid = dlg.cxGrid1;
    EXPECT_EQ(grid->displayText(grid->visualRowOf(0), QStringLiteral("PaymentPreviousPercentage")),
              QStringLiteral("25") + QLocale().decimalPoint() + QStringLiteral("00"));

    typeCell(grid, 0, "PaymentQuantity", "6.5");
    // (2 + 6.5) / 8 = 106.25 %, which the save refuses.
    EXPECT_EQ(lines.value(0, u"PaymentTotalPercentage").value<db::Decimal>(), d("106.25"));
    {
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, kSave, MsgAnswer::Yes)
            .expect(MsgKind::Warning, QStringLiteral("Progress melebihi volume SPK."));
        EXPECT_FALSE(dlg.runSave());
    }
    // A zero-volume line shows 0 % and takes no progress.
    typeCell(grid, 0, "PaymentQuantity", "6");
    typeCell(grid, 2, "PaymentQuantity", "1");
    EXPECT_EQ(lines.value(2, u"PaymentPercentage").value<db::Decimal>(), d("0"));
    {
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, kSave, MsgAnswer::Yes)
            .expect(MsgKind::Warning, QStringLiteral("Progress melebihi volume SPK."));
        EXPECT_FALSE(dlg.runSave());
    }
    // The refused save leaves the grid on the offending line, dataset row 2.
    EXPECT_EQ(grid->currentDataRow(), 2);
    typeCell(grid, 2, "PaymentQuantity", "0");
    // Cancel in the question sends nothing and keeps the typed values.
    {
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, kSave, MsgAnswer::Cancel);
        EXPECT_FALSE(dlg.runSave());
    }
    EXPECT_EQ(fx.paymentCount(QStringLiteral("SPK-A")), 1);
    EXPECT_EQ(lines.value(0, u"PaymentTotalPercentage").value<db::Decimal>(), d("100"));
    {
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, kSave, MsgAnswer::Yes);
        EXPECT_TRUE(dlg.runSave()); // exactly 100 %
    }
    // The accepted save adds the second payment for SPK-A.
    EXPECT_EQ(fx.paymentCount(QStringLiteral("SPK-A")), 2);
}

TEST_F(PaymentScreenTest, PercentageDialogDerivesTheVolume) {
    const ReceiptContext r = receiptOf(QStringLiteral("KW-3"), fx.foremanA);
    TFmProjectSPKMandorPaymentEntry3 dlg(r);
    ScreenDriver drv(&dlg);
    drv.show();
    drv.pickKey(QStringLiteral("cboSPKNo"), QStringLiteral("SPK-A"));
    drv.click(QStringLiteral("cxButton1"));
    ASSERT_TRUE(dlg.isFixed());
    const db::Dataset& lines = dm.adodsProjectSPKPaymentDetailList2;
    typeCell(dlg.cxGrid1, 0, "PaymentPercentage", "50");
    EXPECT_EQ(lines.value(0, u"PaymentQuantity").value<db::Decimal>(), d("4"));
    EXPECT_EQ(lines.value(0, u"PaymentAmount").value<db::Decimal>(), d("4000"));
    // The weight column stands before the volume in each progress band.
    const QStringList cols = dlg.cxGrid1->visibleColumns();
    EXPECT_LT(cols.indexOf(QStringLiteral("PaymentPercentage")),
              cols.indexOf(QStringLiteral("PaymentQuantity")));
    // Unset discards what was typed; the work order can be chosen again.
    drv.click(QStringLiteral("cxButton1"));
    EXPECT_FALSE(dlg.isFixed());
    // Unset empties the lines, so a save has no work order to process and warns.
    EXPECT_EQ(lines.rowCount(), 0);
    {
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, kSave, MsgAnswer::Yes)
            .expect(MsgKind::Warning, QStringLiteral("tidak ada SPK yang akan diproses"));
        EXPECT_FALSE(dlg.runSave());
    }
    // Nothing fixed, nothing to lose: Escape closes without a question.
    drv.key(QStringLiteral("cboSPKNo"), Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(PaymentScreenTest, AWorkOrderWithAPaymentInProgressIsRefusedAtSet) {
    const ReceiptContext r = receiptOf(QStringLiteral("KW-4"), fx.foremanA);
    // KW-4 holds a saved but unsubmitted payment on SPK-B.
    ASSERT_TRUE(dm.save({r.receiptCode, QStringLiteral("SPK-B"), 1, {{1, d("1")}}}).ok());
    TFmProjectSPKMandorPaymentEntry2 dlg(r);
    ASSERT_TRUE(dlg.cboSPKNo->setValue(QStringLiteral("SPK-B")));
    MessageScript ms;
    ms.expect(MsgKind::Warning,
              QStringLiteral("SPK ini tidak dapat diproses karena dalam proses pembayaran."));
    // Set is called directly; the warning leaves the dialog unfixed, with the button still reading
    // Set.
    dlg.cxButton1Click();
    EXPECT_FALSE(dlg.isFixed());
    EXPECT_EQ(dlg.cxButton1->text(), QStringLiteral("Set"));
}

// The receipt's own foreman decides what is offered, whatever was picked before.
TEST_F(PaymentScreenTest, TheProgressDialogOffersOnlyTheReceiptsForeman) {
    const ReceiptContext r = receiptOf(QStringLiteral("KW-5"), fx.foremanB);
    TFmProjectSPKMandorPaymentEntry2 dlg(r);
    // Foreman B owns only SPK-C.
    ASSERT_EQ(dm.adodsSPKMandorList.rowCount(), 1);
    EXPECT_EQ(db::Dataset::toString(dm.adodsSPKMandorList.value(0, u"SPKCode")),
              QStringLiteral("SPK-C"));
    // setValue refuses a code outside the offered list.
    EXPECT_FALSE(dlg.cboSPKNo->setValue(QStringLiteral("SPK-A")));
}

// ---------------------------------------------------------------- the whole road

// Entry -> batch (foreman picked, code typed) -> receipt screen -> add by volume,
// add by percentage, remove -> register -> print draft -> submit prints final.
TEST_F(PaymentScreenTest, AUserCreatesFillsAndSubmitsAReceipt) {
    // The fixture holds the view, and TearDown deletes it.
    view = new TFmProjectSPKMandorPaymentView;
    ScreenDriver drv(view);
    drv.show();
    waitRegister();
    // The register opens on the week of today, Monday to Sunday.
    EXPECT_EQ(view->datPeriodStart->date(),
              TFmProjectSPKMandorPaymentView::weekStart(QDate::currentDate()));
    EXPECT_EQ(view->datPeriodStart->date().dayOfWeek(), 1);
    EXPECT_EQ(view->datPeriodEnd->date().dayOfWeek(), 7);

    bool receiptShown = false;
    // Handlers nest: the batch handler registers the company picker and receipt-screen handlers,
    // and the receipt-screen handler registers the progress dialogs, each one before the click
    // that opens it.
    drv.onNextModal<TFmProjectSPKMandorPaymentBatch>([&](TFmProjectSPKMandorPaymentBatch* batch) {
        ScreenDriver b(batch);
        // Focuses foreman A in the picker and confirms with ToolButton3; the batch's phone field
        // then fills from that company.
        b.onNextModal<TFmCompanyList>([&](TFmCompanyList* picker) {
            const db::Dataset& ds = *picker->cxGrid1->dataset();
            for (int row = 0; row < ds.rowCount(); ++row)
                if (ds.value(row, u"CompanyName").toString() ==
                    QStringLiteral("CV. MANDOR ANDALAN"))
                    picker->cxGrid1->focusDatasetRow(row);
            picker->ToolButton3->click();
        });
        batch->txtSPKMandorName->browseButton()->click();
        b.verifyModals();
        EXPECT_EQ(batch->txtSPKMandorTelp->text(), QStringLiteral("022-7001"));
        // The code is typed in lower case; the receipt screen is expected to show it as KW-100.
        b.type(QStringLiteral("txtReceiptCode"), QStringLiteral("kw-100"));

        b.onNextModal<TFmProjectSPKMandorPaymentEntry>([&](TFmProjectSPKMandorPaymentEntry* rs) {
            receiptShown = true;
            EXPECT_EQ(rs->txtReceiptCode->text(), QStringLiteral("KW-100"));
            EXPECT_FALSE(rs->btnOK->isEnabled());
            // A new receipt starts with no payments and with OK disabled.
            EXPECT_EQ(dm.adospProjectSPKPayment.rowCount(), 0);
            ScreenDriver s(rs);
            s.onNextModal<TFmProjectSPKMandorPaymentEntry2>(
                [&](TFmProjectSPKMandorPaymentEntry2* dlg) {
                    ScreenDriver e(dlg);
                    e.pickKey(QStringLiteral("cboSPKNo"), QStringLiteral("SPK-A"));
                    e.click(QStringLiteral("cxButton1"));
                    typeCell(dlg->cxGrid1, 0, "PaymentQuantity", "2.5");
                    MessageScript ms;
                    ms.expect(MsgKind::Confirmation, kSave, MsgAnswer::Yes);
                    e.click(QStringLiteral("btnOK"));
                });
            rs->ProgressByVolume1->trigger();
            s.verifyModals();
            ASSERT_EQ(dm.adospProjectSPKPayment.rowCount(), 1);
            EXPECT_EQ(
                rs->cxGrid1->footerValue(QStringLiteral("PaymentAmount")).value<db::Decimal>(),
                d("2500"));
            EXPECT_EQ(
                rs->cxGrid1->footerValue(QStringLiteral("PaymentTotalAmount")).value<db::Decimal>(),
                d("2280"));

            s.onNextModal<TFmProjectSPKMandorPaymentEntry3>(
                [&](TFmProjectSPKMandorPaymentEntry3* dlg) {
                    ScreenDriver e(dlg);
                    e.pickKey(QStringLiteral("cboSPKNo"), QStringLiteral("SPK-B"));
                    e.click(QStringLiteral("cxButton1"));
                    // 25 % of SPK-B's single line, whose volume is 4.
                    typeCell(dlg->cxGrid1, 0, "PaymentPercentage", "25");
                    MessageScript ms;
                    ms.expect(MsgKind::Confirmation, kSave, MsgAnswer::Yes);
                    e.click(QStringLiteral("btnOK"));
                });
            rs->ProgressByPercentage1->trigger();
            s.verifyModals();
            ASSERT_EQ(dm.adospProjectSPKPayment.rowCount(), 2);

            // Remove SPK-B again; Cancel first sends nothing.
            const db::Dataset& pays = dm.adospProjectSPKPayment;
            for (int row = 0; row < pays.rowCount(); ++row)
                if (pays.value(row, u"SPKCode").toString() == QStringLiteral("SPK-B"))
                    rs->cxGrid1->focusDatasetRow(row);
            const QString question =
                QStringLiteral("Apakah anda akan menghapus SPK ini dalam Pembayaran?");
            {
                MessageScript ms;
                ms.expect(MsgKind::Confirmation, question, MsgAnswer::Cancel);
                // cxButton4 removes the focused payment; answering Cancel keeps both rows.
                s.click(QStringLiteral("cxButton4"));
            }
            EXPECT_EQ(pays.rowCount(), 2);
            {
                MessageScript ms;
                // Answering Yes removes the payment and is followed by a warning whose text
                // contains "dihapus".
                ms.expect(MsgKind::Confirmation, question, MsgAnswer::Yes)
                    .expectMatching(MsgKind::Warning,
                                    QRegularExpression(QStringLiteral("dihapus")));
                s.click(QStringLiteral("cxButton4"));
            }
            EXPECT_EQ(pays.rowCount(), 1);
            s.click(QStringLiteral("btnClose"));
        });
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, kSave, MsgAnswer::Yes);
        // After the receipt screen closes, the batch's confirmed OK ends the nested flow.
        b.click(QStringLiteral("btnOK"));
        b.verifyModals();
    });
    view->TBtnCompanyEntry->click();
    drv.verifyModals();
    EXPECT_TRUE(receiptShown);
    // The removal reached the database: SPK-B has no payments left.
    EXPECT_EQ(fx.paymentCount(QStringLiteral("SPK-B")), 0);

    // The register re-read after the dialogs: one receipt with SPK-A.
    waitRegister();
    const db::Dataset& reg = dm.adospProjectSPKMandorPaymentView;
    ASSERT_EQ(reg.rowCount(), 1);
    EXPECT_EQ(reg.value(0, u"SPKCode").toString(), QStringLiteral("SPK-A"));
    view->cxGrid1->focusDatasetRow(0);

    view->ToolButton7->click(); // Print: the draft
    // So far only the draft template has been printed.
    ASSERT_EQ(printed, QStringList{TDMSPKPayment::draftTemplateName()});
    EXPECT_TRUE(allText().contains(QStringLiteral("DRAFT")));
    EXPECT_TRUE(allText().contains(QStringLiteral("RISALAH PEMBAYARAN PEKERJAAN")));

    {
        MessageScript ms;
        ms.expect(MsgKind::Confirmation,
                  QStringLiteral("Apakah anda benar-benar akan mengajukan pembayaran ini ?"),
                  MsgAnswer::Yes);
        // Once confirmed, submitting prints the final template straight away.
        view->ToolButton9->click();
    }
    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(printed.last(), TDMSPKPayment::finalTemplateName());
    const QString text = allText();
    EXPECT_FALSE(text.contains(QStringLiteral("DRAFT")));
    EXPECT_TRUE(text.contains(QStringLiteral("KWITANSI PEMBAYARAN")));
    EXPECT_TRUE(text.contains(QStringLiteral("NOMOR KWITANSI : KW-100")));
    waitRegister();
    EXPECT_EQ(reg.value(0, u"StatusID").toInt(), 11); // re-read after the print

    // Submitted: Update only tells, Submit offers a reprint.
    view->cxGrid1->focusDatasetRow(0);
    {
        MessageScript ms;
        ms.expect(MsgKind::Information, QStringLiteral("Risalah pembayaran SPK telah diajukan."));
        // For a submitted receipt, ToolButton11 shows only an information message and opens no
        // screen.
        view->ToolButton11->click();
    }
    {
        MessageScript ms;
        ms.expect(MsgKind::Confirmation,
                  QStringLiteral("Pembayaran ini telah diajukan, apakah hendak mencetak ulang?"),
                  MsgAnswer::No);
        view->ToolButton9->click();
    }
    // Answering No to the reprint question prints nothing more.
    EXPECT_EQ(printed.size(), 2);
}

TEST_F(PaymentScreenTest, AnEmptyReceiptShowsInTheRegisterAndCanBeDeleted) {
    // A receipt with no payments still gets a register row.
    receiptOf(QStringLiteral("KW-E"), fx.foremanB);
    view = new TFmProjectSPKMandorPaymentView;
    waitRegister();
    const db::Dataset& reg = dm.adospProjectSPKMandorPaymentView;
    ASSERT_EQ(reg.rowCount(), 1);
    // A group row is not a receipt the user can act on.
    MessageScript ms;
    int groupRow = -1;
    // Finds the first group header among the displayed rows.
    for (int row = 0; row < view->cxGrid1->displayRowCount() && groupRow < 0; ++row)
        if (view->cxGrid1->isGroupRow(row))
            groupRow = row;
    ASSERT_GE(groupRow, 0);
    view->cxGrid1->view()->setCurrentIndex(view->cxGrid1->view()->model()->index(groupRow, 0));
    // With a group row current, Delete warns that no receipt is chosen and does nothing.
    ms.expect(MsgKind::Warning, QStringLiteral("Tidak ada kwitansi yang dipilih."));
    view->ToolButton14->click();
    ms.verify();

    view->cxGrid1->focusDatasetRow(0);
    // On a real row, the confirmed delete ends with a warning whose text is not checked.
    ms.expect(MsgKind::Confirmation,
              QStringLiteral("Apakah pembayaran ini akan benar-benar dihapus?"), MsgAnswer::Yes)
        .expectAny(MsgKind::Warning);
    view->ToolButton14->click();
    ms.verify();
    EXPECT_FALSE(fx.receiptExists(QStringLiteral("KW-E")));
    waitRegister();
    // The delete re-reads the register.
    EXPECT_EQ(reg.rowCount(), 0);
}

// A reload while the first read runs: the register shows the new period only, never a row
// of the read it cancelled, with its sums right once every row is in.
TEST_F(PaymentScreenTest, AReloadDuringTheReadShowsOnlyTheNewPeriod) {
    // KW-NOW falls in the default week, and KW-OLD falls in January 2026.
    receiptOf(QStringLiteral("KW-NOW"), fx.foremanB);
    ASSERT_TRUE(dm.createReceipt({QStringLiteral("KW-OLD"), fx.project, fx.foremanB,
                                  QDate(2026, 1, 5), QDate(2026, 1, 18)})
                    .ok());
    view = new TFmProjectSPKMandorPaymentView;
    // The constructor starts the first read before the view is shown.
    EXPECT_TRUE(view->cxGrid1->isLoading());
    EXPECT_TRUE(view->cxGrid1->isLoadBarVisible());
    const db::Dataset& reg = dm.adospProjectSPKMandorPaymentView;
    QStringList seen;
    auto record = [&](int first, int count) {
        for (int r = first; r < first + count; ++r)
            seen << reg.value(r, u"ReceiptCode").toString();
    };
    // seen collects every row that ever reaches the register, so a KW-NOW row from the cancelled
    // read would appear in it.
    QObject::connect(&reg, &db::Dataset::rowsReset, view, [&] { record(0, reg.rowCount()); });
    QObject::connect(&reg, &db::Dataset::rowsAppended, view, record);
    // 12 January 2026 lies inside KW-OLD's period of 5 to 18 January.
    view->datPeriodStart->setDate(QDate(2026, 1, 12));
    view->datPeriodEnd->setDate(QDate(2026, 1, 12));
    view->TBtnCompanyRefresh->click(); // the first read has shown nothing yet
    waitRegister();
    EXPECT_FALSE(view->cxGrid1->isLoadBarVisible());
    EXPECT_EQ(seen, QStringList{QStringLiteral("KW-OLD")});
    ASSERT_EQ(reg.rowCount(), 1);
    // Once the read ends, the visible row count matches the dataset.
    EXPECT_EQ(view->cxGrid1->rowCountVisible(), 1);
}

// The period editors apply on Refresh only; Update opens the receipt of the row
// with its own foreman and period.
TEST_F(PaymentScreenTest, RefreshAppliesThePeriodAndUpdateOpensTheFocusedReceipt) {
    ASSERT_TRUE(dm.createReceipt({QStringLiteral("KW-OLD"), fx.project, fx.foremanB,
                                  QDate(2026, 1, 5), QDate(2026, 1, 18)})
                    .ok());
    view = new TFmProjectSPKMandorPaymentView;
    waitRegister();
    const db::Dataset& reg = dm.adospProjectSPKMandorPaymentView;
    // The default week holds no receipt.
    EXPECT_EQ(reg.rowCount(), 0);
    view->datPeriodStart->setDate(QDate(2026, 1, 12));
    view->datPeriodEnd->setDate(QDate(2026, 1, 12));
    // Changing the dates alone starts no read.
    EXPECT_FALSE(view->cxGrid1->isLoading());
    EXPECT_EQ(reg.rowCount(), 0);
    view->TBtnCompanyRefresh->click();
    waitRegister();
    ASSERT_EQ(reg.rowCount(), 1);

    view->cxGrid1->focusDatasetRow(0);
    ScreenDriver drv;
    bool opened = false;
    drv.onNextModal<TFmProjectSPKMandorPaymentEntry>([&](TFmProjectSPKMandorPaymentEntry* rs) {
        opened = true;
        // The receipt screen takes its foreman and its period from the focused row.
        EXPECT_EQ(rs->receipt().companyID, fx.foremanB);
        EXPECT_EQ(rs->txtSPKMandorName->text(), QStringLiteral("CV. BANGUN BERSAMA"));
        EXPECT_EQ(rs->txtSPKMandorTelp->text(), QStringLiteral("022-7002"));
        EXPECT_EQ(rs->datSPKPaymentPeriodEnd->date(), QDate(2026, 1, 18));
        EXPECT_EQ(rs->txtProjectLocation->text(), QStringLiteral("BANDUNG"));
        rs->btnClose->click();
    });
    // Update opens the receipt screen for the focused row.
    view->ToolButton11->click();
    drv.verifyModals();
    EXPECT_TRUE(opened);
    waitRegister();
    EXPECT_EQ(reg.rowCount(), 1); // re-read after the screen closed
}

} // namespace
