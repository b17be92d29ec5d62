// Export of the realization register to workbooks: new, appended, from .xls, refused,
// cancelled; and the export dialog driven as a user drives it.

#include "budget/RealizationExport.h"
#include "app/SessionContext.h"
#include "app/WorkbookOpenDialog.h"
#include "budget/TDMRAP.h"
#include "budget/TFMRAPToExcel.h"
#include "platform/ui/BrowseEdit.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/WorkbookError.h"
#include "platform/workbook/WorkbookFixtures.h"
#include "platform/workbook/XlsxWriter.h"
#include "support/MessageScript.h"
#include "support/ScreenDriver.h"
#include "support/TestDatabase.h"

#include <QCryptographicHash>
#include <QFile>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using budget::RealizationExport;
using skmtest::MessageScript;
using skmtest::MsgAnswer;
using skmtest::MsgKind;
using skmtest::ScreenDriver;
using workbook::WorkbookError;

namespace {

// Returns the SHA-256 of the file's bytes, or an empty array when the file cannot be opened. The
// tests take one digest before an export and one after, to show that a refused or cancelled export
// left the file byte for byte as it was.
QByteArray digest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Each test gets its own test database, a budget data module on that database's connection and a
// temporary directory. SetUp adds one petty-cash voucher to the lowest-numbered project and then
// opens both realization views, so every export has at least one line and one detail row to write.
class RealizationExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Uses the project with the smallest ProjectID in the seeded data, so the voucher and the
        // exported lines belong to the same project.
        project = db.scalar("SELECT min(ProjectID) FROM mstProject").toInt();
        // A petty-cash line with a description longer than a sheet's 255-character limit.
        longText = QString(300, QLatin1Char('x')) + QStringLiteral(" akhir");
        // Takes the project's first budget line so that the voucher detail hangs on a line that
        // really exists in the realization view.
        const int rap2 = db.scalar("SELECT min(RAP2ID) FROM mstProjectRAP2 WHERE ProjectID = :p",
                                   {{"p", project}})
                             .toInt();
        // The voucher header goes in first. The detail row below names it by ReceiptCode 'PC-X1'
        // and by the same project.
        db.exec("INSERT INTO mstProjectPC (ReceiptCode, ReceiptDate, ReceiptPayee, ProjectID) "
                "VALUES ('PC-X1', '2026-11-02', 'Toko', :p)",
                {{"p", project}});
        // Quantity 1.5 times price 1000.10 gives 1500.15. The description bound as :d is the
        // 306-character longText that the new-workbook test looks for in the Detail sheet.
        db.exec("INSERT INTO mstProjectPCDetail (ReceiptCode, PCDIndex, ProjectID, RAP2ID, "
                "PCDDesc, PCDQuantity, PCDPriceAmount) VALUES ('PC-X1', 1, :p, :r, :d, 1.5, "
                "1000.10)",
                {{"p", project}, {"r", rap2}, {"d", longText}});
        // Both views must be filled before the exporter is built over them. The two ASSERT_GT
        // checks stop a test early, because counts compared against empty views would prove
        // nothing.
        dm.openRealization(project);
        dm.openProjectTransactions();
        ASSERT_GT(dm.adospProjectRAPRealizationView.rowCount(), 0);
        ASSERT_GT(dm.adospProjectRAPRealizationDetailView.rowCount(), 0);
    }

    // A workbook with the two sheets, their headings, and a third sheet to keep.
    QString makeTemplate(bool withDetail = true) {
        // The file name depends on the flag, so the template with Detail and the one without can
        // both exist in the same directory, as the refusal test needs.
        const QString path = dir.filePath(withDetail ? "template.xlsx" : "nodetail.xlsx");
        workbook::XlsxWriter w(path);
        w.addSheet("RAP");
        // The RAP sheet gets one heading row holding the RAP headings followed by the committed
        // headings. Append mode has to find both sets.
        w.writeHeadings(1,
                        RealizationExport::rapHeadings() + RealizationExport::committedHeadings());
        if (withDetail) {
            w.addSheet("Detail");
            w.writeHeadings(1, RealizationExport::detailHeadings());
        }
        // The third sheet holds one marker text. The append test reads it back to show that sheets
        // the export does not write are carried over unchanged.
        w.addSheet("Catatan");
        w.write(1, 0, workbook::Value(QStringLiteral("jangan diubah")));
        w.close();
        return path;
    }

    // Builds a new exporter over the data module's two views on every call, so repeated runs in
    // one test do not share exporter state.
    RealizationExport exporter() {
        return RealizationExport(dm.adospProjectRAPRealizationView,
                                 dm.adospProjectRAPRealizationDetailView);
    }

    // Members are built in the order they are declared, so db exists before dm takes its
    // connection through db.sa().
    skmtest::TestDatabase db{true};
    budget::TDMRAP dm{&db.sa()};
    QTemporaryDir dir;
    int project = 0;
    QString longText;
};

// The empty {} argument passes no progress callback. The log callback collects the step messages,
// which must come in exactly this order: RAP, Detail, Done.
TEST_F(RealizationExportTest, NewWorkbookHoldsEveryLineWithTotals) {
    const QString path = dir.filePath("baru.xlsx");
    QStringList log;
    const auto r = exporter().run(path, RealizationExport::Target::NewWorkbook, {},
                                  [&](const QString& l) { log << l; });
    EXPECT_EQ(r.writtenFile, path);
    EXPECT_EQ(log, QStringList({"Export Data RAP Succeed.", "Export Data Detail Succeed.",
                                "Export Data Done."}));
    const auto book = workbook::Workbook::open(path);
    const workbook::Table rap(book.sheet("RAP"));
    EXPECT_TRUE(rap.missingColumns(RealizationExport::rapHeadings()).isEmpty());
    EXPECT_TRUE(rap.missingColumns(RealizationExport::committedHeadings()).isEmpty());
    // A new workbook holds the lines, then one empty row, then the totals row. With 10 lines that
    // makes 12 records: 0–9 are lines, 10 is empty and 11 holds the totals, which is why the
    // totals are read at lines + 1.
    const int lines = dm.adospProjectRAPRealizationView.rowCount();
    // Lines, an empty row and the totals row.
    ASSERT_EQ(rap.recordCount(), lines + 2);
    EXPECT_EQ(rap.value(0, "No").text(), "1");
    EXPECT_EQ(rap.value(lines - 1, "No").text(), QString::number(lines));
    // The totals cell must be a formula. Its number must still equal the data module's budget
    // total.
    const workbook::Cell total = rap.value(lines + 1, "RAP_Total");
    EXPECT_TRUE(total.isFormula());
    EXPECT_DOUBLE_EQ(total.number(), dm.totals().budget.toDouble());

    const workbook::Table detail(book.sheet("Detail"));
    bool longFound = false;
    // Every detail row is checked, because the test does not rely on where the inserted voucher
    // lands among the detail rows.
    for (int i = 0; i < detail.recordCount(); ++i)
        longFound = longFound || detail.value(i, "Uraian_Transaksi").text() == longText;
    EXPECT_TRUE(longFound) << "a text over 255 characters is written whole";
}

// Appends twice to a template that has only headings.
TEST_F(RealizationExportTest, AppendingTwiceKeepsBothSetsAndTheOtherSheets) {
    const QString path = makeTemplate();
    for (int i = 0; i < 2; ++i)
        exporter().run(path, RealizationExport::Target::Append);
    const auto book = workbook::Workbook::open(path);
    // The sheet is named "RAP" in the template but is looked up as "rap", so this test needs the
    // sheet lookup to ignore case.
    const workbook::Table rap(book.sheet("rap"));
    const int lines = dm.adospProjectRAPRealizationView.rowCount();
    // Unlike a new workbook, an appended set adds no empty row and no totals row, so two runs give
    // exactly 2 × lines records.
    ASSERT_EQ(rap.recordCount(), 2 * lines);
    EXPECT_EQ(rap.value(lines, "No").text(), "1"); // the second set numbers from 1 again
    EXPECT_EQ(rap.value(0, "Kode_Pekerjaan").text(),
              dm.adospProjectRAPRealizationView.value(0, u"CoaCode").toString());
    const workbook::Table detail(book.sheet("Detail"));
    EXPECT_EQ(detail.recordCount(), 2 * dm.adospProjectRAPRealizationDetailView.rowCount());
    EXPECT_EQ(book.sheet("Catatan").cell(1, 0).text(), "jangan diubah");
}

// Covers three refusals: a workbook without a Detail sheet, a run cancelled from its progress
// callback, and a .xlsx file that holds plain text. Each must throw WorkbookError and leave the
// file's bytes unchanged.
TEST_F(RealizationExportTest, RefusedAndCancelledExportsLeaveTheWorkbookUntouched) {
    const QString noDetail = makeTemplate(false);
    const QByteArray before = digest(noDetail);
    try {
        // The error must carry the reason NoSuchSheet, and its message must name both the file and
        // the missing sheet.
        exporter().run(noDetail, RealizationExport::Target::Append);
        FAIL() << "a workbook without the sheet Detail was accepted";
    } catch (const WorkbookError& e) {
        EXPECT_EQ(e.reason(), WorkbookError::Reason::NoSuchSheet);
        EXPECT_TRUE(e.message().contains("nodetail.xlsx"));
        EXPECT_TRUE(e.message().contains("Detail"));
    }
    EXPECT_EQ(digest(noDetail), before);

    const QString path = makeTemplate();
    const QByteArray original = digest(path);
    int calls = 0;
    // The callback increments calls and returns calls < 1, so its first call returns false and
    // stops the export. The run must then throw and leave the digest the same.
    EXPECT_THROW(exporter().run(path, RealizationExport::Target::Append,
                                [&](int, int) { return ++calls < 1; }),
                 WorkbookError);
    EXPECT_EQ(digest(path), original);

    // The file has a .xlsx name but holds semicolon-separated text. Append must refuse it and
    // leave its bytes as they were.
    const QString csv = dir.filePath("data.xlsx");
    wbtest::writeFile(csv, "No;Kategori\n1;A\n");
    EXPECT_THROW(exporter().run(csv, RealizationExport::Target::Append), WorkbookError);
    EXPECT_EQ(wbtest::readFile(csv), QByteArray("No;Kategori\n1;A\n"));
}

// Builds an old-format workbook: RAP and Detail heading rows in BIFF records inside a compound
// file, plus one extra Detail row "lama".
TEST_F(RealizationExportTest, AnXlsGoesIntoANewXlsxBesideIt) {
    QList<wbtest::BiffCell> rapCells, detailCells;
    const QStringList rapHead = RealizationExport::rapHeadings();
    for (int c = 0; c < rapHead.size(); ++c)
        rapCells.append({0, c, workbook::Value(rapHead[c]), false});
    const QStringList detailHead = RealizationExport::detailHeadings();
    for (int c = 0; c < detailHead.size(); ++c)
        detailCells.append({0, c, workbook::Value(detailHead[c]), false});
    detailCells.append({1, 0, workbook::Value(QStringLiteral("lama")), false});
    const QString xls = dir.filePath("lama.xls");
    wbtest::writeFile(
        xls, wbtest::compoundFile(
                 QStringLiteral("Workbook"),
                 wbtest::biffWorkbook({{"RAP", rapCells, {}}, {"Detail", detailCells, {}}})));
    const QByteArray before = digest(xls);

    // An append into a .xls file writes a new .xlsx with the same base name beside it, reports
    // that it converted the file, and leaves the .xls untouched.
    const auto r = exporter().run(xls, RealizationExport::Target::Append);
    EXPECT_TRUE(r.convertedFromXls);
    EXPECT_EQ(r.writtenFile, dir.filePath("lama.xlsx"));
    EXPECT_EQ(digest(xls), before);
    const auto book = workbook::Workbook::open(r.writtenFile);
    const workbook::Table detail(book.sheet("Detail"));
    EXPECT_EQ(detail.value(0, "No").text(), "lama"); // the workbook's own content kept
    // The Detail sheet holds the one row from the old workbook plus one row for every row of the
    // detail view.
    EXPECT_EQ(detail.recordCount(), 1 + dm.adospProjectRAPRealizationDetailView.rowCount());
    // Once lama.xlsx exists, the next free name beside the .xls is "lama (2).xlsx".
    EXPECT_EQ(RealizationExport::xlsxBeside(xls), dir.filePath("lama (2).xlsx"));
}

// The dialog opens with "new workbook" selected and a default name built from the project code.
// "PRJ/01" becomes "RAP-vs-Realisasi-PRJ-01.xlsx", with the slash turned into a hyphen.
TEST_F(RealizationExportTest, TheDialogExportsANewWorkbookAndReportsEachStep) {
    budget::TFMRAPToExcel dialog(QStringLiteral("PRJ/01"));
    ScreenDriver drv(&dialog);
    drv.show();
    EXPECT_TRUE(dialog.rbNewWorkbook->isChecked());
    EXPECT_TRUE(drv.text("txtNewFileName").endsWith("RAP-vs-Realisasi-PRJ-01.xlsx"));
    const QString path = dir.filePath("dialog.xlsx");
    drv.enter("txtNewFileName", path);
    {
        // The messages are scripted in order: the confirmation is answered Yes, then the closing
        // information message is expected.
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, "Apakah anda akan meng-export data ke Excel?",
                  MsgAnswer::Yes)
            .expect(MsgKind::Information, "Export Data done.");
        drv.click("TbtnSelect");
    }
    EXPECT_TRUE(QFile::exists(path));
    QStringList lines;
    for (int i = 0; i < dialog.lstMessage->count(); ++i)
        lines << dialog.lstMessage->item(i)->text();
    EXPECT_TRUE(lines.contains("Export Data RAP Succeed."));
    EXPECT_TRUE(lines.contains("Export Data Done."));
}

// Answering Cancel to the confirmation adds nothing to the message list. Answering Yes with no
// file chosen raises two warnings, and only the abort text reaches the list.
TEST_F(RealizationExportTest, TheDialogRefusesAnEmptyNameAndCancelWritesNothing) {
    budget::TFMRAPToExcel dialog(QStringLiteral("P"));
    ScreenDriver drv(&dialog);
    drv.show();
    drv.setChecked("rbAppend", true);
    {
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, "Apakah anda akan meng-export data ke Excel?",
                  MsgAnswer::Cancel);
        drv.click("TbtnSelect");
    }
    EXPECT_EQ(dialog.lstMessage->count(), 0);
    {
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, "Apakah anda akan meng-export data ke Excel?",
                  MsgAnswer::Yes)
            .expect(MsgKind::Warning, "File excel belum dipilih.")
            .expect(MsgKind::Warning,
                    "Export Data abort, please contact your system administrator.");
        drv.click("TbtnSelect");
    }
    ASSERT_EQ(dialog.lstMessage->count(), 1);
    EXPECT_EQ(dialog.lstMessage->item(0)->text(),
              "Export Data abort, please contact your system administrator.");
}

// The stub chooser returns whatever next holds. The first browse picks the template and switches
// the dialog to append. The second browse returns an empty string, and the earlier file name must
// remain.
TEST_F(RealizationExportTest, BrowsingKeepsTheEarlierChoiceWhenCancelled) {
    budget::TFMRAPToExcel dialog(QStringLiteral("P"));
    ScreenDriver drv(&dialog);
    drv.show();
    const QString path = makeTemplate();
    QString next = path;
    WorkbookOpenDialog::setChooser([&](QWidget*) { return next; });
    drv.click("btnBrowse");
    EXPECT_TRUE(dialog.rbAppend->isChecked());
    next.clear();
    drv.click("btnBrowse");
    EXPECT_EQ(dialog.txtFileName->text(), path);
    // Clears the stub so later tests get the real chooser again.
    WorkbookOpenDialog::setChooser({});
}

} // namespace
