/*
 * Drives the petty-cash screens (voucher entry, report generation and the register view) with
 * scripted message boxes and captured report previews. SetUp opens the application connection,
 * adds a user with full project access and makes the fixture's first project current. The screens
 * then work through dm2 on that connection, while the fixture's dm and SQL helpers prepare and
 * check data on the sa connection. Message expectations are declared before the click that raises
 * them, and onNextModal is registered before the action that opens a modal dialog.
 */
#include "PcFixture.h"

#include "app/TDMMain.h"
#include "pettycash/TFmProjectPCGenerateEntry.h"
#include "pettycash/TFmProjectPCReceiptEntry.h"
#include "pettycash/TFmProjectPCView2.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportPrinter.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/LookupBox.h"
#include "platform/ui/MemoEdit.h"
#include "platform/ui/NumberEdit.h"
#include "support/MessageScript.h"
#include "support/ScreenDriver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace pctest;
using report::ReportPrinter;
using skmtest::MessageScript;
using skmtest::MsgAnswer;
using skmtest::MsgKind;
using skmtest::ScreenDriver;

namespace {

// A logged-in session whose current project is the fixture's first project; the
// screens use the data module on the session's connection.
class PcScreenTest : public PcTest {
protected:
    void SetUp() override {
        PcTest::SetUp();
        // The screens work through main's connection, so it is opened in addition to the fixture's
        // own.
        main.ADOConn.open(db.saSettings());
        // The user is inserted by SQL with ProjectAccess FULL and its new id is read back for
        // OpenProjectScope.
        const int user =
            db.scalar(QStringLiteral("INSERT INTO admUser (UserCode, UserName, UserPassword, "
                                     "ProjectAccess) VALUES ('t', 'Tester', 'x', 'FULL') "
                                     "RETURNING UserID"))
                .toInt();
        main.OpenProjectScope(user);
        // The project list is filled by OpenProjectScope, so the focus can only be set after it.
        focusProject(project);
        ReportPrinter::setReportsFolder(QStringLiteral(SKM_SOURCE_DIR "/reports"));
        // Previews are recorded by template name only, in the order they are printed.
        ReportPrinter::setPreviewHandler([this](const report::Report&,
                                                const report::PreparedReport&,
                                                const QString& name) { printed << name; });
    }
    void TearDown() override {
        ReportPrinter::setPreviewHandler({});
        ReportPrinter::setReportsFolder(QString());
        PcTest::TearDown();
    }
    void focusProject(int id) {
        // Moves the project list to the row with the given id. The assertion fails if that id was
        // not loaded, and, being in a helper, it returns only from the helper.
        db::Dataset& p = main.adodsProject;
        for (int r = 0; r < p.rowCount(); ++r)
            if (p.value(r, u"ProjectID").toInt() == id)
                p.setCurrentRow(r);
        ASSERT_EQ(main.currentProjectID(), id);
    }
    // Fills "Add Item" and clicks Add.
    void add(TFmProjectPCReceiptEntry& dlg, int rap2, const char* desc, const char* qty,
             const char* price) {
        // The budget line is chosen first so that the dialog can propose its unit before the other
        // fields are typed.
        dlg.cboRAP->setValue(rap2);
        dlg.txtDesc->setText(QString::fromLatin1(desc));
        dlg.txtQuantity->setValue(dec(qty));
        dlg.txtPrice->setValue(dec(price));
        dlg.cxButton1->click();
    }
    // The register reads in the background: these wait until its rows are all in.
    QStringList registerCodes(TFmProjectPCView2& view) {
        // Waits for the background read, then lists the ReceiptCode of every row. The register has
        // one row per voucher line, so a code can repeat.
        EXPECT_TRUE(ScreenDriver(&view).waitForGrid(QStringLiteral("cxGrid1")));
        QStringList codes;
        const db::Dataset& ds = dm2.adospProjectPCView;
        for (int r = 0; r < ds.rowCount(); ++r)
            codes << ds.value(r, u"ReceiptCode").toString();
        return codes;
    }
    void focusReceipt(TFmProjectPCView2& view, const QString& code) {
        // FAIL ends only this helper; a code not in the register leaves the focus where it was.
        ASSERT_TRUE(ScreenDriver(&view).waitForGrid(QStringLiteral("cxGrid1")));
        const db::Dataset& ds = dm2.adospProjectPCView;
        for (int r = 0; r < ds.rowCount(); ++r)
            if (ds.value(r, u"ReceiptCode").toString() == code) {
                view.cxGrid1->focusDatasetRow(r);
                return;
            }
        FAIL() << "not in the register: " << code.toStdString();
    }

    TDMMain main;
    // Declared after main because it holds a pointer to main's connection.
    TDMPC dm2{&main.ADOConn}; // the one the screens find
    QStringList printed;
};

TEST_F(PcScreenTest, NewVoucherFromTheRegisterIsNumberedAndShown) {
    TFmProjectPCView2 view;
    ScreenDriver drv(&view);
    drv.show();
    // The default period is the week from Monday to Sunday.
    EXPECT_EQ(view.datPeriodStart->date().dayOfWeek(), 1);
    EXPECT_EQ(view.datPeriodEnd->date(), view.datPeriodStart->date().addDays(6));
    // Registered before the click because the dialog runs modally. The handler runs inside it, and
    // verifyModals checks that it ran.
    drv.onNextModal<TFmProjectPCReceiptEntry>([this](TFmProjectPCReceiptEntry* dlg) {
        EXPECT_EQ(dlg->txtReceiptCode->text(), QStringLiteral("OTOMATIS"));
        EXPECT_EQ(dlg->txtPayee->text(), QStringLiteral("Budi Santoso PRJ-C"));
        EXPECT_EQ(dlg->txtProject->text(), QStringLiteral("PRJ-C - Gudang Cimahi"));
        EXPECT_EQ(dlg->cboReceiptType->currentText(), QStringLiteral("Kas Kecil"));
        // The footer sums the single line: 2.5 × 1,000.50 = 2,501.25.
        add(*dlg, item, "Paku", "2.5", "1000.50");
        EXPECT_EQ(dlg->cboUnit->value().toInt(), 1); // proposed on choosing the budget line
        EXPECT_EQ(dlg->cxGrid1->footerValue(QStringLiteral("PCDTotalAmount")).value<db::Decimal>(),
                  dec("2501.25"));
        MessageScript ms;
        // Answering No to the last question closes the dialog instead of starting another voucher.
        ms.expect(MsgKind::Confirmation, QStringLiteral("Apakah data akan disimpan ?"),
                  MsgAnswer::Yes)
            .expect(MsgKind::Information, QStringLiteral("Kwitansi telah berhasil didata."))
            .expect(MsgKind::Confirmation,
                    QStringLiteral("Apakah anda masih akan mendata voucher?"), MsgAnswer::No);
        dlg->btnOK->click();
    });
    drv.click(QStringLiteral("TBtnCompanyEntry"));
    drv.verifyModals();
    const QString code = text("SELECT ReceiptCode FROM mstProjectPC");
    // After the save, the OTOMATIS placeholder is replaced by a generated code starting with BKK/.
    EXPECT_TRUE(code.startsWith(QStringLiteral("BKK/")));
    EXPECT_EQ(registerCodes(view), QStringList{code});
}

TEST_F(PcScreenTest, RefusedSaveKeepsEverythingTypedAndTheAutomaticCode) {
    SessionContext.DepartmentCode = QStringLiteral("99"); // unknown to the server
    TFmProjectPCReceiptEntry dlg(EntryMode::Insert);
    ScreenDriver drv(&dlg);
    drv.show();
    dlg.txtPayee->setText(QStringLiteral("Ujang"));
    add(dlg, item, "Paku", "1", "100");
    {
        MessageScript ms;
        // The warning only has to contain 99, the department the server refused.
        ms.expect(MsgKind::Confirmation, QStringLiteral("Apakah data akan disimpan ?"),
                  MsgAnswer::Yes)
            .expectMatching(MsgKind::Warning, QRegularExpression(QStringLiteral("99")));
        EXPECT_FALSE(dlg.runSave());
    }
    // A refused save keeps the placeholder code, the typed payee and the line, and stores nothing.
    EXPECT_EQ(dlg.txtReceiptCode->text(), QStringLiteral("OTOMATIS"));
    EXPECT_EQ(dlg.txtPayee->text(), QStringLiteral("Ujang"));
    EXPECT_EQ(dm2.adodsProjectPCDetailEntry.rowCount(), 1);
    EXPECT_EQ(count("SELECT count(*) FROM mstProjectPC"), 0);
    // Mended, the next save goes through.
    SessionContext.DepartmentCode = QStringLiteral("00");
    MessageScript ms;
    ms.expect(MsgKind::Confirmation, QStringLiteral("Apakah data akan disimpan ?"), MsgAnswer::Yes);
    // The same dialog, changed only in its department, now saves.
    EXPECT_TRUE(dlg.runSave());
    EXPECT_TRUE(dlg.txtReceiptCode->text().startsWith(QStringLiteral("BKK/")));
}

TEST_F(PcScreenTest, AddChecksAndTheNineLineLimit) {
    TFmProjectPCReceiptEntry dlg(EntryMode::Insert);
    ScreenDriver drv(&dlg);
    drv.show();
    {
        MessageScript ms;
        // Add is clicked with no budget line chosen.
        ms.expect(MsgKind::Warning, QStringLiteral("Kode RAP belum diisi."));
        dlg.cxButton1->click();
    }
    {
        MessageScript ms;
        ms.expect(MsgKind::Warning, QStringLiteral("Volume tidak benar."));
        // A negative volume is refused, no line is added and focus returns to the volume field.
        add(dlg, item, "Paku", "-1", "100");
        EXPECT_EQ(QApplication::focusWidget(), dlg.txtQuantity);
    }
    // Nine accepted adds reach the limit, so the tenth is refused.
    for (int i = 0; i < 9; ++i)
        add(dlg, item, "Paku", "1", "100");
    {
        MessageScript ms;
        ms.expect(MsgKind::Warning, QStringLiteral("Maaf, item sudah tidak dapat ditambahkan, "
                                                   "karena sudah mencapai batas."));
        add(dlg, item, "Paku", "1", "100");
    }
    EXPECT_EQ(dm2.adodsProjectPCDetailEntry.rowCount(), 9);
    // Removing the fourth line frees one place, so the next add succeeds and the count is nine
    // again.
    dlg.cxGrid1->focusDatasetRow(3);
    {
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, QStringLiteral("Apakah item ini akan dihapus?"),
                  MsgAnswer::Yes);
        dlg.btnRemove->click();
    }
    add(dlg, item, "Paku", "1", "100");
    EXPECT_EQ(dm2.adodsProjectPCDetailEntry.rowCount(), 9);
}

TEST_F(PcScreenTest, LinesEditedInTheGridAreCheckedBeforeAnythingIsSent) {
    TFmProjectPCReceiptEntry dlg(EntryMode::Insert);
    ScreenDriver drv(&dlg);
    drv.show();
    add(dlg, item, "Paku", "1", "100");
    add(dlg, item2, "Angkut", "1", "100");
    // The user types 0 into the second line's volume cell.
    dm2.adodsProjectPCDetailEntry.setValue(1, u"PCDQuantity", QVariant::fromValue(dec("0")));
    // Setting the cell directly skips the Add checks, so runSave has to check every line itself.
    // Its warning numbers the line from 1, and the current row moves to that line, index 1.
    MessageScript ms;
    ms.expect(MsgKind::Confirmation, QStringLiteral("Apakah data akan disimpan ?"), MsgAnswer::Yes)
        .expect(MsgKind::Warning, QStringLiteral("Item 2: Volume belum diisi."));
    EXPECT_FALSE(dlg.runSave());
    EXPECT_EQ(dm2.adodsProjectPCDetailEntry.currentRow(), 1);
    EXPECT_EQ(count("SELECT count(*) FROM mstProjectPC"), 0);
}

TEST_F(PcScreenTest, UpdateSendsTheVouchersOwnProject) {
    const QString code = saved(voucher({line(item, "1", "100")}));
    focusProject(other); // e.g. moved by the material-request register
    // The dialog loads the voucher by code and must use the voucher's stored project, not the
    // current one.
    TFmProjectPCReceiptEntry dlg(EntryMode::Update, code);
    ScreenDriver drv(&dlg);
    drv.show();
    EXPECT_EQ(dlg.projectID(), project);
    EXPECT_EQ(dlg.txtProject->text(), QStringLiteral("PRJ-C - Gudang Cimahi"));
    EXPECT_FALSE(dlg.cboReceiptType->isEnabled());
    // RAPFullName joins the budget line's name with its location in brackets.
    EXPECT_EQ(dm2.adodsProjectPCDetailEntry.value(0, u"RAPFullName").toString(),
              QStringLiteral("Bahan bantu (Lantai 1)"));
    add(dlg, item2, "Angkut", "2", "50");
    MessageScript ms;
    ms.expect(MsgKind::Confirmation, QStringLiteral("Apakah data akan disimpan ?"), MsgAnswer::Yes);
    EXPECT_TRUE(dlg.runSave());
    // Both the existing line and the added one must carry the voucher's project.
    EXPECT_EQ(count("SELECT count(*) FROM mstProjectPCDetail WHERE ReceiptCode = :c AND "
                    "ProjectID = :p",
                    {{"c", code}, {"p", project}}),
              2);
}

TEST_F(PcScreenTest, RegisterFollowsThePeriodAndDeletesOnlyFreeVouchers) {
    VoucherDraft old = voucher({line(item, "1", "100")});
    // Forty days back lies outside the default week, so this voucher is hidden at first.
    old.date = QDate::currentDate().addDays(-40);
    const QString oldCode = saved(old);
    VoucherDraft now = voucher({line(item, "1", "100"), line(item2, "1", "5")});
    now.date = QDate::currentDate();
    const QString inReport = saved(now);
    const QString free = saved(now);
    const QString lpp = gathered({inReport});

    TFmProjectPCView2 view;
    ScreenDriver drv(&view);
    drv.show();
    EXPECT_EQ(registerCodes(view).size(), 4); // two lines each
    EXPECT_FALSE(registerCodes(view).contains(oldCode));
    // Changing the start date re-reads the register at once, with no refresh command.
    view.datPeriodStart->setDate(QDate::currentDate().addDays(-60));
    EXPECT_TRUE(registerCodes(view).contains(oldCode));

    // Delete and update are both refused for a voucher bound to a report, and the delete warning
    // names that report.
    focusReceipt(view, inReport);
    {
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, QStringLiteral("Apakah kwitansi akan dihapus?"),
                  MsgAnswer::Yes)
            .expect(MsgKind::Warning,
                    QStringLiteral("Kwitansi tidak dapat dihapus karena masih terikat pada PC %1.")
                        .arg(lpp));
        view.ToolButton14->click();
    }
    {
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, QStringLiteral("Apakah kwitansi akan di-update?"),
                  MsgAnswer::Yes)
            .expect(MsgKind::Warning,
                    QStringLiteral("Kwitansi tidak dapat di-update karena masih terikat pada PC."));
        view.ToolButton11->click();
    }
    // A free voucher is deleted after confirmation; any information message is accepted.
    focusReceipt(view, free);
    {
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, QStringLiteral("Apakah kwitansi akan dihapus?"),
                  MsgAnswer::Yes)
            .expectAny(MsgKind::Information);
        view.ToolButton14->click();
    }
    EXPECT_FALSE(registerCodes(view).contains(free)); // reloaded at once
    EXPECT_TRUE(registerCodes(view).contains(inReport));
}

// Each date change re-reads at once, cancelling the read still running: the register ends
// with the last period's rows only and never shows a row of a cancelled read.
TEST_F(PcScreenTest, DateChangesDuringTheReadShowOnlyTheLastPeriod) {
    VoucherDraft old = voucher({line(item, "1", "100"), line(item2, "2", "5")});
    old.date = QDate::currentDate().addDays(-40);
    const QString oldCode = saved(old);
    VoucherDraft now = voucher({line(item, "1", "100")});
    now.date = QDate::currentDate();
    saved(now);

    TFmProjectPCView2 view;
    // The read starts when the view is built, before it is shown, with the load bar visible.
    EXPECT_TRUE(view.cxGrid1->isLoading());
    EXPECT_TRUE(view.cxGrid1->isLoadBarVisible());
    const db::Dataset& ds = dm2.adospProjectPCView;
    QStringList seen;
    // record collects every row as it arrives, whether by reset or by append. A row from a
    // cancelled read would therefore show up in seen even if it were cleared later.
    auto record = [&](int first, int count) {
        for (int r = first; r < first + count; ++r)
            seen << ds.value(r, u"ReceiptCode").toString();
    };
    QObject::connect(&ds, &db::Dataset::rowsReset, &view, [&] { record(0, ds.rowCount()); });
    QObject::connect(&ds, &db::Dataset::rowsAppended, &view, record);
    // After the first change the period runs from 45 days back to the week's end; after the second
    // it runs from 45 to 35 days back. That range holds only the old voucher's two lines.
    view.datPeriodStart->setDate(QDate::currentDate().addDays(-45));
    view.datPeriodEnd->setDate(QDate::currentDate().addDays(-35));
    EXPECT_EQ(registerCodes(view), (QStringList{oldCode, oldCode}));
    EXPECT_EQ(seen, (QStringList{oldCode, oldCode}));
    EXPECT_FALSE(view.cxGrid1->isLoadBarVisible());
    // The footer is 1 × 100 + 2 × 5 = 110.
    EXPECT_EQ(view.cxGrid1->footerValue(QStringLiteral("PCDTotalAmount")).value<db::Decimal>(),
              dec("110"));
}

TEST_F(PcScreenTest, CommandsOnAnEmptyRegisterDoNothing) {
    TFmProjectPCView2 view;
    ScreenDriver drv(&view);
    drv.show();
    ASSERT_TRUE(drv.waitForGrid(QStringLiteral("cxGrid1")));
    ASSERT_EQ(dm2.adospProjectPCView.rowCount(), 0);
    MessageScript ms; // any message box fails the test
    // With no row to act on, none of the six commands may show a message or print.
    for (QToolButton* b : {view.ToolButton11, view.ToolButton14, view.ToolButton13,
                           view.ToolButton3, view.ToolButton9, view.ToolButton7})
        b->click();
    EXPECT_TRUE(printed.isEmpty());
}

TEST_F(PcScreenTest, GenerateSubmitAndPrintFromTheRegister) {
    VoucherDraft d = voucher({line(item, "1", "100")});
    d.date = QDate::currentDate();
    const QString a = saved(d);
    const QString b = saved(d);
    const QString c = saved(d);
    TFmProjectPCView2 view;
    ScreenDriver drv(&view);
    drv.show();
    focusReceipt(view, a);
    drv.onNextModal<TFmProjectPCGenerateEntry>([&](TFmProjectPCGenerateEntry* dlg) {
        db::Dataset& list = dm2.adodsProjectPCGenerate;
        // Only b is ticked, although a has the focus, so the report must hold b alone, as the
        // count below checks.
        ASSERT_EQ(list.rowCount(), 3);
        for (int r = 0; r < list.rowCount(); ++r)
            if (list.value(r, u"ReceiptCode").toString() == b)
                list.setValue(r, u"SelectItem", true);
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, QStringLiteral("Apakah data akan disimpan ?"),
                  MsgAnswer::Yes)
            .expect(MsgKind::Information, QStringLiteral("PC telah berhasil dibuat."));
        dlg->btnOK->click();
        // A successful generation prints the new report at once with the draft template, before
        // the dialog returns.
        EXPECT_EQ(printed, QStringList{QStringLiteral("rptProjectCostFormADraft")});
    });
    view.ToolButton3->click();
    drv.verifyModals();
    // The report code is read back from b's own row.
    const QString lpp = text("SELECT PCCode FROM mstProjectPC WHERE ReceiptCode = :c", {{"c", b}});
    ASSERT_FALSE(lpp.isEmpty());
    EXPECT_EQ(count("SELECT count(*) FROM mstProjectPC WHERE PCCode = :p", {{"p", lpp}}), 1);

    printed.clear();
    focusReceipt(view, b);
    {
        MessageScript ms;
        ms.expect(MsgKind::Confirmation,
                  QStringLiteral("Apakah anda benar-benar akan mengajukan PC ini ?"),
                  MsgAnswer::Yes);
        // Submitting prints the final template and moves the voucher to status 11.
        view.ToolButton9->click();
    }
    EXPECT_EQ(printed, QStringList{QStringLiteral("rptProjectCostFormA")});
    focusReceipt(view, b);
    EXPECT_EQ(dm2.adospProjectPCView.asInt(u"StatusID"), 11);
    (void)c;
}

TEST_F(PcScreenTest, RefusedGenerationPrintsNothingAndMakesNoReport) {
    VoucherDraft d = voucher({line(item, "1", "100")});
    d.date = QDate::currentDate();
    const QString a = saved(d);
    const QString b = saved(d);
    TFmProjectPCGenerateEntry dlg(project, QString());
    ScreenDriver drv(&dlg);
    drv.show();
    // Every offered voucher is ticked, and then b is put into another report behind the dialog, so
    // the dialog's list is stale.
    for (int r = 0; r < dm2.adodsProjectPCGenerate.rowCount(); ++r)
        dm2.adodsProjectPCGenerate.setValue(r, u"SelectItem", true);
    // Meanwhile another workstation put b into a report of its own.
    const QString theirs = gathered({b});
    MessageScript ms;
    ms.expect(MsgKind::Confirmation, QStringLiteral("Apakah data akan disimpan ?"), MsgAnswer::Yes)
        .expectAny(MsgKind::Warning);
    // The refusal leaves only the other report and prints nothing. a was ticked too, yet it gets
    // no report code, so nothing of the generation is kept.
    EXPECT_FALSE(dlg.runSave());
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_EQ(count("SELECT count(*) FROM mstProjectPCReport"), 1);
    EXPECT_EQ(
        text("SELECT coalesce(PCCode, '') FROM mstProjectPC WHERE ReceiptCode = :c", {{"c", a}}),
        QString());
    (void)theirs;
}

TEST_F(PcScreenTest, GenerationWithNothingOfferedShowsBothWarnings) {
    TFmProjectPCGenerateEntry dlg(project, QString());
    ScreenDriver drv(&dlg);
    drv.show();
    MessageScript ms;
    // With nothing offered, both warnings follow the confirmation, one after the other.
    ms.expect(MsgKind::Confirmation, QStringLiteral("Apakah data akan disimpan ?"), MsgAnswer::Yes)
        .expect(MsgKind::Warning, QStringLiteral("Tidak terdapat kwitansi untuk dijadikan PC."))
        .expect(MsgKind::Warning, QStringLiteral("Pilih kwitansi yang akan dijadikan PC"));
    EXPECT_FALSE(dlg.runSave());
}

} // namespace

namespace {

// What the register does on a row, by the state of its voucher's report.
TEST_F(PcScreenTest, RegisterCommandsFollowTheReportState) {
    VoucherDraft d = voucher({line(item, "1", "100")});
    d.date = QDate::currentDate();
    const QString free = saved(d);
    const QString closed = saved(d);
    const QString lpp = gathered({closed});
    // Status 5 is written straight into the report and its voucher rows to make a closed report.
    db.exec(QStringLiteral("UPDATE mstProjectPCReport SET StatusID = 5 WHERE PCCode = :c"),
            {{QStringLiteral("c"), lpp}});
    db.exec(QStringLiteral("UPDATE mstProjectPC SET StatusID = 5 WHERE PCCode = :c"),
            {{QStringLiteral("c"), lpp}});
    TFmProjectPCView2 view;
    ScreenDriver drv(&view);
    drv.show();

    focusReceipt(view, closed);
    {
        MessageScript ms; // a closed report takes no generation: nothing opens, nothing said
        view.ToolButton3->click();
    }
    // A closed report still prints, with the final template.
    view.ToolButton7->click();
    EXPECT_EQ(printed, QStringList{QStringLiteral("rptProjectCostFormA")});

    focusReceipt(view, free);
    {
        MessageScript ms;
        ms.expect(MsgKind::Information,
                  QStringLiteral("PC tidak dapat dicetak karena belum terdaftar."));
        // The free voucher belongs to no report, so the report print is refused with a message.
        view.ToolButton7->click();
    }
    // The voucher itself still prints with the receipt template.
    view.ToolButton13->click();
    EXPECT_EQ(printed.last(), QStringLiteral("rptProjectReceiptPrint"));

    // Update of a free voucher opens it in the dialog.
    drv.onNextModal<TFmProjectPCReceiptEntry>([&](TFmProjectPCReceiptEntry* dlg) {
        EXPECT_EQ(dlg->mode(), EntryMode::Update);
        EXPECT_EQ(dlg->txtReceiptCode->text(), free);
        dlg->rejectWithoutAsking();
    });
    {
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, QStringLiteral("Apakah kwitansi akan di-update?"),
                  MsgAnswer::Yes);
        view.ToolButton11->click();
    }
    drv.verifyModals();
}

} // namespace
