// The progress import window: workbooks written by the test (.xlsx, .xls, .ods)
// read, staged and committed into receipts with payments, and every bad
// workbook refused with a message naming its cell and nothing left behind.

#include "app/SessionContext.h"
#include "app/TDMMain.h"
#include "app/WorkbookOpenDialog.h"
#include "app/XlsxSaveDialog.h"
#include "payments/PaymentFixture.h"
#include "payments/TDMSPKPayment.h"
#include "payments/TFmProjectSPKMandorPaymentView.h"
#include "payments/TFmProjectSPKMandorProgressExcel.h"
#include "platform/ui/BrowseEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEdit.h"
#include "platform/workbook/RecordReader.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/WorkbookFixtures.h"
#include "platform/workbook/XlsxAppender.h"
#include "platform/workbook/XlsxWriter.h"
#include "support/MessageScript.h"
#include "support/ScreenDriver.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace payments;
using skmtest::MessageScript;
using skmtest::MsgAnswer;
using skmtest::MsgKind;
using skmtest::ScreenDriver;
using workbook::Value;

namespace {

// The confirmation shown before a workbook is read; every run scripted here answers it before any
// other box appears.
const QString kAsk = QStringLiteral("Apakah anda akan mengimport data dari Excel?");
// The closing warning of every refused import in these tests, shown after the warning that names
// the fault.
const QString kAbort =
    QStringLiteral("Import data abort, please contact your system administrator.");
// The warning for a file whose sheets, headings or content cannot be read as a progress workbook;
// kAbort always follows it.
const QString kFormat = QStringLiteral("Import data dibatalkan, format file tidak sesuai.");
// The MANDORCODE of every good header row; the import resolves it by name to a company, as the
// no-company and two-company cases below show.
const QString kForeman = QStringLiteral("CV. MANDOR ANDALAN");

// Wraps text as a string cell, so values written through it (such as "2.5" or "2026-11-17") reach
// the import as text it must parse rather than as typed numbers or dates.
Value s(const char* text) {
    return QString::fromUtf8(text);
}

// A workbook of the two sheets, each a heading row and its rows as written.
struct Book {
    // Each writer puts these in the first row; tests rename or reorder them to check that columns
    // are found by heading, not by position.
    QStringList headerHeadings{"HEADERID",    "INVOICEDATE", "INVOICENO",
                               "PERIODBEGIN", "PERIODEND",   "MANDORCODE"};
    QStringList detailHeadings{"HEADERID", "SPKNO", "SPKDINDEX", "VOLUME"};
    // One list per sheet row. An empty inner list is a blank row: good() puts one third in DETAIL,
    // so the SPK-B line lands in sheet row 5 (heading 1, then rows 2, 3, 4 blank, 5).
    QList<QList<Value>> header;
    QList<QList<Value>> detail;
    // An empty name makes writeXlsx leave that sheet out; the .ods and .xls writers still write
    // it.
    QString headerName = QStringLiteral("HEADER");
    QString detailName = QStringLiteral("DETAIL");

    // Two receipts of foreman A; SPK-A on the first, SPK-B (with PPn) on the second.
    static Book good() {
        // The first header row uses typed dates and the second uses date text, so both forms are
        // read in every format.
        Book b;
        b.header = {
            {1.0, QDate(2026, 11, 16), s("KW-IMP-1"), QDate(2026, 11, 2), QDate(2026, 11, 15),
             kForeman},
            {2.0, s("2026-11-17"), s("KW-IMP-2"), s("2026-11-02"), s("2026-11-15"), kForeman}};
        b.detail = {{1.0, s("SPK-A"), 1.0, 4.0},
                    {1.0, s("SPK-A"), 2.0, s("2.5")},
                    {},
                    {2.0, s("SPK-B"), 1.0, 1.0}};
        return b;
    }

    // Sheet rows are 1-based here: headings go to row 1 and data starts at row 2, so a blank row
    // in the list still takes up a row number.
    void writeXlsx(const QString& path) const {
        workbook::XlsxWriter w(path);
        // Pairs each sheet name with its headings and rows, so one loop writes both sheets in
        // HEADER, DETAIL order.
        const std::pair<const QString*, std::pair<const QStringList*, const QList<QList<Value>>*>>
            sheets[] = {{&headerName, {&headerHeadings, &header}},
                        {&detailName, {&detailHeadings, &detail}}};
        for (const auto& [name, content] : sheets) {
            if (name->isEmpty())
                continue;
            w.addSheet(*name);
            w.writeHeadings(1, *content.first);
            int row = 2;
            for (const QList<Value>& values : *content.second)
                w.writeRow(row++, values);
        }
        w.close();
    }

    // A LibreOffice-like .ods: typed cells (float, date, string), blank cells left empty.
    void writeOds(const QString& path) const {
        // Escapes & before <, otherwise the ampersand of a freshly written &lt; would be escaped
        // again into &amp;lt;.
        auto esc = [](QString t) {
            return t.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;"));
        };
        QString body;
        // Takes the rows by value, so prepending the heading row changes only this copy and not
        // the Book.
        auto add = [&](const QString& name, const QStringList& headings, QList<QList<Value>> rows) {
            body += QStringLiteral("<table:table table:name=\"%1\">").arg(esc(name));
            QList<Value> first;
            for (const QString& h : headings)
                first << h;
            rows.prepend(first);
            for (const QList<Value>& row : rows) {
                body += QStringLiteral("<table:table-row>");
                for (const Value& v : row) {
                    // Picks the ODF cell type from the variant: text as a string cell, numbers as
                    // float with office:value, dates as ISO office:date-value; anything else,
                    // including the empty state, becomes an empty cell.
                    if (const auto* t = std::get_if<QString>(&v))
                        body += QStringLiteral("<table:table-cell office:value-type=\"string\">"
                                               "<text:p>%1</text:p></table:table-cell>")
                                    .arg(esc(*t));
                    else if (const auto* d = std::get_if<double>(&v))
                        body += QStringLiteral("<table:table-cell office:value-type=\"float\" "
                                               "office:value=\"%1\"/>")
                                    .arg(workbook::Cell::numberText(*d));
                    else if (const auto* dt = std::get_if<QDate>(&v))
                        body += QStringLiteral("<table:table-cell office:value-type=\"date\" "
                                               "office:date-value=\"%1\"/>")
                                    .arg(dt->toString(Qt::ISODate));
                    else
                        body += QStringLiteral("<table:table-cell/>");
                }
                body += QStringLiteral("</table:table-row>");
            }
            body += QStringLiteral("</table:table>");
        };
        add(headerName, headerHeadings, header);
        add(detailName, detailHeadings, detail);
        // The spreadsheet body is wrapped in office:document-content with the office, table and
        // text namespaces its elements use.
        const QString content =
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
                           "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                           "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                           "office:version=\"1.2\"><office:body><office:spreadsheet>%1"
                           "</office:spreadsheet></office:body></office:document-content>")
                .arg(body);
        // The manifest lists the package root with the spreadsheet media type and content.xml as
        // XML.
        const QByteArray manifest =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
            "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
            "manifest:version=\"1.2\"><manifest:file-entry manifest:full-path=\"/\" "
            "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
            "<manifest:file-entry manifest:full-path=\"content.xml\" "
            "manifest:media-type=\"text/xml\"/></manifest:manifest>";
        // The mimetype entry is written first, as ODF packages require, ahead of the content and
        // the manifest.
        wbtest::writeZip(path,
                         {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", true},
                          {"content.xml", content.toUtf8()},
                          {"META-INF/manifest.xml", manifest}});
    }

    // Writes a binary .xls: a BIFF workbook stream named "Workbook" inside a compound file.
    void writeXls(const QString& path) const {
        QList<wbtest::BiffSheet> sheets;
        auto add = [&](const QString& name, const QStringList& headings,
                       const QList<QList<Value>>& rows) {
            // BIFF cells use 0-based row and column, so headings go to row 0 and data row r to r +
            // 1, which matches the 1-based rows 1 and r + 2 that the .xlsx writer uses.
            wbtest::BiffSheet sheet{name, {}, {}};
            for (int c = 0; c < headings.size(); ++c)
                sheet.cells << wbtest::BiffCell{0, c, headings[c]};
            for (int r = 0; r < rows.size(); ++r)
                for (int c = 0; c < rows[r].size(); ++c)
                    if (!std::holds_alternative<std::monostate>(rows[r][c]))
                        sheet.cells << wbtest::BiffCell{r + 1, c, rows[r][c]};
            sheets << sheet;
        };
        add(headerName, headerHeadings, header);
        add(detailName, detailHeadings, detail);
        wbtest::writeFile(
            path, wbtest::compoundFile(QStringLiteral("Workbook"), wbtest::biffWorkbook(sheets)));
    }
};

class ProgressImportScreenTest : public ::testing::Test {
protected:
    // Each test starts from a reset session with a known user and workstation, then opens the
    // project scope for a user inserted here; the assertion checks that this scope is the
    // fixture's project.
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
        ASSERT_EQ(main.currentProjectID(), fx.project);
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        // The QPointer is null when no view was created or Qt already deleted it, and deleting
        // null does nothing.
        delete view.data();
        // Clears the choosers, because a test's chooser lambda can capture its own locals by
        // reference and must not be called after they are gone.
        WorkbookOpenDialog::setChooser({});
        XlsxSaveDialog::setChooser({});
        SessionContext.reset();
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    // Writes the book as .xlsx under the temporary directory and returns its path; calls with the
    // default name overwrite the same file.
    QString xlsx(const Book& book, const QString& name = QStringLiteral("progress.xlsx")) {
        book.writeXlsx(path(name));
        return path(name);
    }

    // "Process" on the file, the question answered Yes, then the boxes given.
    void process(TFmProjectSPKMandorProgressExcel& dlg, const QString& file,
                 const QList<QString>& warnings = {}) {
        // Scripts the Yes answer first, then each expected warning in order, before clicking
        // Process; with no warnings given, the run must stage without any further box.
        dlg.txtFileName->setText(file);
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, kAsk, MsgAnswer::Yes);
        for (const QString& w : warnings)
            ms.expect(MsgKind::Warning, w);
        dlg.cxButton1->click();
    }

    int count(const char* sql) { return db.scalar(QString::fromUtf8(sql)).toInt(); }
    // Counts rows in the staging table; a value of 0 after a refusal, a commit or a close shows
    // that the staged batch was dropped.
    int batches() { return count("SELECT count(*) FROM impProjectSPKProgress"); }
    // Counts committed receipts; cancelled receipts stay in this table, which the format loop
    // relies on.
    int receipts() { return count("SELECT count(*) FROM mstProjectSPKPaymentBatch"); }
    // The latest payment of a work order.
    QString amounts(const char* spk) {
        // Joins receipt, index, date, amount, PPn, total and status with '|' for the highest
        // PaymentIndex of the SPK; the amounts are cast to numeric(20, 0), so 9,348.00 compares as
        // "9348".
        return db
            .scalar(QStringLiteral("SELECT concat_ws('|', ReceiptCode, PaymentIndex, "
                                   "PaymentDate::date, CAST(PaymentAmount AS numeric(20, 0)), "
                                   "CAST(PaymentPPnAmount AS numeric(20, 0)), "
                                   "CAST(PaymentTotalAmount AS numeric(20, 0)), StatusID) "
                                   "FROM mstProjectSPKPayment WHERE SPKCode = :c "
                                   "ORDER BY PaymentIndex DESC LIMIT 1"),
                    {{QStringLiteral("c"), QString::fromLatin1(spk)}})
            .toString();
    }
    // The rows of the grid's dataset: receipt, work order, line, quantity, payment total.
    QStringList gridRows(const TFmProjectSPKMandorProgressExcel& dlg) {
        // Returns an empty list when the grid has no dataset, which is how the refused runs are
        // checked.
        QStringList out;
        const db::Dataset* ds = dlg.cxGrid1->dataset();
        if (!ds)
            return out;
        for (int r = 0; r < ds->rowCount(); ++r)
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(ds->value(r, u"ReceiptCode").toString(),
                            ds->value(r, u"SPKCode").toString(),
                            ds->value(r, u"SPKDIndex").toString(),
                            db::Dataset::toDecimal(ds->value(r, u"PaymentQuantity")).toString(),
                            db::Dataset::toDecimal(ds->value(r, u"PaymentTotalAmount")).toString());
        return out;
    }

    // Members are built in declaration order: db exists before fx is built on it, and main's
    // connection exists before dm is given it.
    QTemporaryDir dir;
    skmtest::TestDatabase db;
    skmtest::PaymentFixture fx{db};
    TDMMain main;
    TDMSPKPayment dm{&main.ADOConn};
    // A QPointer, so TearDown can tell whether the view still exists.
    QPointer<TFmProjectSPKMandorPaymentView> view;
};

// SPK-A: 4 x 1,000 + round(2.5 x 2,500.5) = 10,251; -513 retention, -390 PPh -> 9,348.
// SPK-B: 15,000; -750; PPn 11 % of 14,250 = 1,567.5 -> 1,568 (half to even); -570 -> 15,248.
const QStringList kStaged = {"KW-IMP-1|SPK-A|1|4|9348", "KW-IMP-1|SPK-A|2|2.5|9348",
                             "KW-IMP-2|SPK-B|1|1|15248"};

// Runs the same progress through .xlsx, .xls and .ods in turn, with receipt codes made unique per
// format.
TEST_F(ProgressImportScreenTest, AGoodWorkbookBecomesReceiptsWithPayments) {
    // Each format in turn; the office cancels each run's receipts, which frees the
    // work orders for the next run with the same progress.
    int run = 0;
    for (const char* ext : {"xlsx", "xls", "ods"}) {
        SCOPED_TRACE(ext);
        ++run;
        const QString tag = QString::fromLatin1(ext).toUpper();
        const QString file = path(QStringLiteral("progress.") + QString::fromLatin1(ext));
        Book book = Book::good();
        // Column 2 is INVOICENO; for run 2 the codes become KW-XLS-1 and KW-XLS-2, so each run's
        // receipts are distinct from earlier ones.
        book.header[0][2] = QStringLiteral("KW-%1-1").arg(tag);
        book.header[1][2] = QStringLiteral("KW-%1-2").arg(tag);
        if (run == 1)
            book.writeXlsx(file);
        else if (run == 2)
            book.writeXls(file);
        else
            book.writeOds(file);

        TFmProjectSPKMandorProgressExcel dlg;
        process(dlg, file);
        // A batch id above zero means the workbook was staged.
        ASSERT_GT(dlg.batchID(), 0);
        QStringList expected = kStaged;
        expected.replaceInStrings(QStringLiteral("KW-IMP"), QStringLiteral("KW-") + tag);
        EXPECT_EQ(gridRows(dlg), expected);
        // Receipts of earlier runs remain after being cancelled, so before committing, run 3
        // expects 2 × 2 = 4.
        EXPECT_EQ(receipts(), 2 * (run - 1)) << "nothing committed yet";
        {
            MessageScript ms;
            ms.expect(MsgKind::Confirmation, QStringLiteral("Apakah data akan diproses?"),
                      MsgAnswer::Yes)
                .expect(MsgKind::Information, QStringLiteral("Progress berhasil disimpan."));
            dlg.TBtnSave->click();
        }
        // A successful save accepts the dialog and empties the staging table.
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(batches(), 0);
        // Each run adds one more payment to the same SPKs, so the new payment's PaymentIndex
        // equals the run number: 1, 2, then 3.
        const QString index = QString::number(run);
        // SPK-A carries no PPn and SPK-B does; both payments are dated from their receipt's
        // INVOICEDATE and stored with StatusID 1.
        EXPECT_EQ(amounts("SPK-A"),
                  QStringLiteral("KW-%1-1|%2|2026-11-16|10251|0|9348|1").arg(tag, index));
        EXPECT_EQ(amounts("SPK-B"),
                  QStringLiteral("KW-%1-2|%2|2026-11-17|15000|1568|15248|1").arg(tag, index));
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT string_agg(concat_ws(':', SPKDIndex, "
                                           "trim_scale(PaymentQuantity)), ',' ORDER BY SPKDIndex) "
                                           "FROM mstProjectSPKPaymentDetail WHERE SPKCode = "
                                           "'SPK-A' AND PaymentIndex = :i"),
                            {{QStringLiteral("i"), run}})
                      .toString(),
                  "1:4,2:2.5,3:0");
        // Sets both of this run's receipts to status 3 and requires a result starting with "00";
        // without this, SPK-A and SPK-B would still carry an open payment when the next run
        // imports them.
        for (int r : {1, 2})
            ASSERT_TRUE(
                fx.setStatus(QStringLiteral("KW-%1-%2").arg(tag).arg(r), 3).startsWith(u"00"));
    }
}

TEST_F(ProgressImportScreenTest, ColumnsInAnyOrderAndCaseAreRead) {
    Book book = Book::good();
    // Reorders the DETAIL headings and changes their case, with spaces around one heading, to show
    // that headings are matched case-insensitively and with outer spaces ignored.
    book.detailHeadings = {"volume", " SpkNo ", "HEADERID", "spkdindex"};
    // Rewrites each non-blank row into the new heading order: VOLUME, SPKNO, HEADERID, SPKDINDEX
    // (old columns 3, 1, 0, 2).
    for (QList<Value>& row : book.detail)
        if (!row.isEmpty())
            row = {row[3], row[1], row[0], row[2]};
    // Moves MANDORCODE to the first header column, in the headings and in every row alike.
    book.headerHeadings.move(5, 0);
    for (QList<Value>& row : book.header)
        row.move(5, 0);
    TFmProjectSPKMandorProgressExcel dlg;
    process(dlg, xlsx(book));
    EXPECT_EQ(gridRows(dlg), kStaged);
}

// Each bad workbook: its warning names the cell, the abort message follows,
// and nothing is staged or written.
TEST_F(ProgressImportScreenTest, BadWorkbooksAreRefusedAtTheirCell) {
    // Two companies whose names differ only in case and a trailing space; the "two companies" case
    // expects both to match CV. KEMBAR.
    db.exec(QStringLiteral("INSERT INTO mstCompany (CompanyName) VALUES ('CV. KEMBAR'), "
                           "('cv. kembar ')"));
    struct Case {
        const char* what;
        std::function<void(Book&)> change;
        // The leading '^' marks a regular expression; those cases pin only the cell prefix, not
        // the message text.
        QString warning; // exact, or a pattern when it starts with '^'
    };
    // Each case changes one thing in good(); the row numbers in the warnings are sheet rows, so
    // detail[3] is row 5 and header[1] is row 3.
    const std::vector<Case> cases = {
        {"work order not approved", [](Book&) {},
         "Sheet DETAIL, baris 5, kolom SPKNO: SPK SPK-B belum disetujui: SPK telah diajukan."},
        {"work order of another foreman",
         [](Book& b) {
             // SPK-C belongs to another foreman, while receipt 2 belongs to kForeman.
             b.detail[3] = {2.0, s("SPK-C"), 1.0, 1.0};
         },
         "Sheet DETAIL, baris 5, kolom SPKNO: SPK SPK-C bukan SPK mandor kwitansi KW-IMP-2."},
        {"above the line volume", [](Book& b) { b.detail[0][3] = 8.5; },
         "Sheet DETAIL, baris 2, kolom VOLUME: Progress melebihi volume SPK: item 1 SPK SPK-A "
         "sudah 0 dari 8."},
        {"line not in the work order", [](Book& b) { b.detail[1][2] = 4.0; },
         "Sheet DETAIL, baris 3, kolom SPKDINDEX: Item 4 SPK SPK-A tidak ditemukan."},
        {"key that is no whole number", [](Book& b) { b.detail[3][0] = 2.4; },
         "^Sheet DETAIL, baris 5, kolom HEADERID: "},
        {"header id twice", [](Book& b) { b.header[1][0] = 1.0; },
         "Sheet HEADER, baris 3, kolom HEADERID: HEADERID 1 sudah ada di baris 2."},
        {"detail of no header", [](Book& b) { b.detail[3][0] = 7.0; },
         "Sheet DETAIL, baris 5, kolom HEADERID: HEADERID 7 tidak ada di sheet HEADER."},
        {"partly filled row",
         [](Book& b) {
             // HEADERID is blank text and VOLUME is absent, so either column may be the one
             // reported, hence the alternation in the pattern.
             b.detail[2] = {s(""), s("SPK-A"), 3.0};
         },
         "^Sheet DETAIL, baris 4, kolom (HEADERID|VOLUME): "},
        {"foreman of no company", [](Book& b) { b.header[1][5] = s("CV. TIDAK ADA"); },
         "Sheet HEADER, baris 3, kolom MANDORCODE: Mandor CV. TIDAK ADA tidak ditemukan."},
        {"foreman name of two companies", [](Book& b) { b.header[1][5] = s("CV. KEMBAR"); },
         "Sheet HEADER, baris 3, kolom MANDORCODE: Nama mandor CV. KEMBAR dimiliki lebih dari "
         "satu perusahaan."},
        {"period ending before it begins", [](Book& b) { b.header[0][4] = QDate(2026, 11, 1); },
         "Sheet HEADER, baris 2, kolom PERIODEND: Tanggal tidak sesuai: akhir periode sebelum "
         "awal periode."},
        {"volume with 9 decimals", [](Book& b) { b.detail[0][3] = s("1.000000001"); },
         "^Sheet DETAIL, baris 2, kolom VOLUME: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Book book = Book::good();
        c.change(book);
        // Only the first case leaves SPK-B at status 11; every other case sets it to 2 first, so
        // one case's status never carries into the next.
        const bool approved = QString::fromLatin1(c.what) != u"work order not approved";
        db.exec(QStringLiteral("UPDATE mstProjectSPK SET StatusID = :s WHERE SPKCode = 'SPK-B'"),
                {{QStringLiteral("s"), approved ? 2 : 11}});
        TFmProjectSPKMandorProgressExcel dlg;
        dlg.txtFileName->setText(xlsx(book));
        {
            MessageScript ms;
            ms.expect(MsgKind::Confirmation, kAsk, MsgAnswer::Yes);
            // A pattern warning is matched as a regular expression; every other warning is
            // compared exactly, and kAbort must follow it either way.
            if (c.warning.startsWith(u'^'))
                ms.expectMatching(MsgKind::Warning, QRegularExpression(c.warning));
            else
                ms.expect(MsgKind::Warning, c.warning);
            ms.expect(MsgKind::Warning, kAbort);
            dlg.cxButton1->click();
        }
        // A refusal leaves no batch id, no staged rows, no receipts and an empty grid.
        EXPECT_EQ(dlg.batchID(), 0);
        EXPECT_EQ(batches(), 0) << "no partial batch";
        EXPECT_EQ(receipts(), 0);
        EXPECT_TRUE(gridRows(dlg).isEmpty());
    }
}

// Three layouts that each lack one required thing: the DETAIL sheet (renamed to DATA), the VOLUME
// column, or the MANDORCODE column.
TEST_F(ProgressImportScreenTest, AMissingSheetOrColumnIsAFormatFault) {
    Book noDetail = Book::good();
    noDetail.detailName = QStringLiteral("DATA");
    Book noVolume = Book::good();
    noVolume.detailHeadings[3] = QStringLiteral("QTY");
    Book noForeman = Book::good();
    noForeman.headerHeadings[5] = QStringLiteral("MANDOR");
    int n = 0;
    for (const Book* book : {&noDetail, &noVolume, &noForeman}) {
        TFmProjectSPKMandorProgressExcel dlg;
        // Each book gets its own file name: bad1.xlsx, bad2.xlsx, bad3.xlsx.
        process(dlg, xlsx(*book, QStringLiteral("bad%1.xlsx").arg(++n)), {kFormat, kAbort});
        EXPECT_EQ(batches(), 0);
    }
    // Not a workbook at all, or no file there.
    wbtest::writeFile(path(QStringLiteral("text.xlsx")), "HEADERID;SPKNO\n1;SPK-A\n");
    for (const QString& file :
         {path(QStringLiteral("text.xlsx")), path(QStringLiteral("none.xls"))}) {
        TFmProjectSPKMandorProgressExcel dlg;
        process(dlg, file, {kFormat, kAbort});
    }
}

// With no file name set, Process warns without asking the confirmation first.
TEST_F(ProgressImportScreenTest, CancelReadsNothingAndAnEmptyNameIsTold) {
    TFmProjectSPKMandorProgressExcel dlg;
    {
        MessageScript ms;
        ms.expect(MsgKind::Warning, QStringLiteral("File excel belum dipilih."));
        dlg.cxButton1->click();
    }
    // The file does not exist: had it been read, a format warning would follow.
    dlg.txtFileName->setText(path(QStringLiteral("none.xlsx")));
    {
        MessageScript ms;
        // Answering Cancel must leave the file unread; since the file is missing, a read would
        // have raised kFormat, which is not scripted.
        ms.expect(MsgKind::Confirmation, kAsk, MsgAnswer::Cancel);
        dlg.cxButton1->click();
    }
    EXPECT_EQ(batches(), 0);

    // The chooser: a cancelled choice keeps the earlier file; none at all is told.
    QString answer;
    // The chooser returns whatever answer holds when it is called; an empty answer stands for a
    // cancelled choice.
    WorkbookOpenDialog::setChooser([&answer](QWidget*) { return answer; });
    {
        MessageScript ms;
        ms.expect(MsgKind::Information, QStringLiteral("Tidak ada data yang dipilih."));
        // No file chosen and none entered before, so the information box is expected.
        dlg.txtFileName->browseButton()->click();
    }
    answer = path(QStringLiteral("a.xlsx"));
    dlg.txtFileName->browseButton()->click();
    answer.clear();
    // An empty choice after a.xlsx was chosen must leave the name at a.xlsx.
    dlg.txtFileName->browseButton()->click();
    EXPECT_EQ(dlg.txtFileName->text(), path(QStringLiteral("a.xlsx")));
}

// A failed re-run must drop the batch staged earlier in the same dialog, and closing the dialog
// must drop a staged batch too.
TEST_F(ProgressImportScreenTest, AFailedRunOrClosingDropsTheStagedBatch) {
    {
        TFmProjectSPKMandorProgressExcel dlg;
        process(dlg, xlsx(Book::good()));
        ASSERT_EQ(batches(), 1);
        Book bad = Book::good();
        bad.detail[0][3] = 80.0;
        process(dlg, xlsx(bad, QStringLiteral("bad.xlsx")),
                {"Sheet DETAIL, baris 2, kolom VOLUME: Progress melebihi volume SPK: item 1 SPK "
                 "SPK-A sudah 0 dari 8.",
                 kAbort});
        EXPECT_TRUE(gridRows(dlg).isEmpty());
        EXPECT_EQ(batches(), 0);
        {
            MessageScript ms;
            ms.expect(MsgKind::Warning, QStringLiteral("Tidak ada data untuk diproses."));
            // With the batch dropped, Save has nothing to commit and says so without asking.
            dlg.TBtnSave->click();
        }
        process(dlg, xlsx(Book::good()));
        EXPECT_EQ(batches(), 1);
        dlg.TBtnClose->click();
        EXPECT_EQ(batches(), 0) << "closing drops the batch";
    }
    EXPECT_EQ(receipts(), 0);
}

TEST_F(ProgressImportScreenTest, ACommitRefusedKeepsTheBatchAndWritesNothing) {
    TFmProjectSPKMandorProgressExcel dlg;
    process(dlg, xlsx(Book::good()));
    ASSERT_EQ(gridRows(dlg), kStaged);
    // The office sends SPK-B back after staging.
    db.exec(QStringLiteral("UPDATE mstProjectSPK SET StatusID = 1 WHERE SPKCode = 'SPK-B'"));
    {
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, QStringLiteral("Apakah data akan diproses?"),
                  MsgAnswer::Yes)
            .expect(MsgKind::Warning,
                    QStringLiteral("Sheet DETAIL, baris 5: SPK SPK-B: SPK SPK-B belum disetujui: "
                                   "Entry"));
        // The refused commit names the sheet row of the staged line (DETAIL row 5 for SPK-B).
        dlg.TBtnSave->click();
    }
    // Nothing is committed, the batch stays staged for another try, and the import message label
    // is shown.
    EXPECT_EQ(receipts(), 0);
    EXPECT_EQ(batches(), 1);
    EXPECT_TRUE(dlg.lblImportMessage->isVisibleTo(&dlg));
}

TEST_F(ProgressImportScreenTest, TheRegisterOpensTheImportAndShowsItsReceipts) {
    // Opens the payment register over the period of the good workbook, 2 to 15 November 2026.
    view = new TFmProjectSPKMandorPaymentView;
    ScreenDriver drv(view);
    drv.show();
    drv.setDate(QStringLiteral("datPeriodStart"), QDate(2026, 11, 2));
    drv.setDate(QStringLiteral("datPeriodEnd"), QDate(2026, 11, 15));
    ASSERT_TRUE(view->ToolButton3->isEnabled());
    const QString file = xlsx(Book::good());
    // The handler is registered before the click that opens the dialog, and inside the modal
    // dialog it imports and commits the good workbook.
    drv.onNextModal<TFmProjectSPKMandorProgressExcel>([&](TFmProjectSPKMandorProgressExcel* dlg) {
        EXPECT_TRUE(dlg->isModal());
        process(*dlg, file);
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, QStringLiteral("Apakah data akan diproses?"),
                  MsgAnswer::Yes)
            .expect(MsgKind::Information, QStringLiteral("Progress berhasil disimpan."));
        dlg->TBtnSave->click();
    });
    drv.click(QStringLiteral("ToolButton3"));
    drv.verifyModals();
    // Waits for the grid to load; the rows are then read from the data module's dataset and sorted
    // before they are compared.
    ASSERT_TRUE(drv.waitForGrid(QStringLiteral("cxGrid1"))); // the register reads in the background
    QStringList shown;
    const db::Dataset& ds = dm.adospProjectSPKMandorPaymentView;
    for (int r = 0; r < ds.rowCount(); ++r)
        shown << ds.value(r, u"ReceiptCode").toString() + u'|' + ds.value(r, u"SPKCode").toString();
    shown.sort();
    EXPECT_EQ(shown, QStringList({"KW-IMP-1|SPK-A", "KW-IMP-2|SPK-B"}));
}

} // namespace

TEST_F(ProgressImportScreenTest, TheTemplateListsApprovedLinesAndImportsOnceFilledIn) {
    TFmProjectSPKMandorProgressExcel dlg;
    const QString file = path(QStringLiteral("template.xlsx"));
    // The save chooser returns a fixed path, so the template is written to the temporary
    // directory.
    XlsxSaveDialog::setChooser([file](QWidget*) { return file; });
    {
        MessageScript ms;
        // Only the start of the message and the file name are pinned, since the directory differs
        // on each run.
        ms.expectMatching(MsgKind::Information, QRegularExpression(QStringLiteral(
                                                    "^Template disimpan di .*template\\.xlsx")));
        dlg.btnTemplate->click();
    }
    // After saving, the template's path becomes the file to import.
    EXPECT_EQ(dlg.txtFileName->text(), file);
    {
        const workbook::Workbook book = workbook::Workbook::open(file);
        EXPECT_EQ(book.sheetNames(), (QStringList{"HEADER", "DETAIL", "SPK", "PETUNJUK"}));
        // Reads the SPK sheet by heading with typed fields, so each line's index is whole and its
        // paid and remaining amounts are numbers.
        workbook::RecordReader reader(book.sheet(QStringLiteral("SPK")),
                                      {{"SPKNO"},
                                       {"SPKDINDEX", workbook::FieldType::WholeNumber},
                                       {"SUDAH DIBAYAR", workbook::FieldType::Number},
                                       {"SISA", workbook::FieldType::Number}});
        QList<workbook::Record> lines;
        QString error;
        ASSERT_TRUE(reader.readAll(&lines, &error)) << error.toStdString();
        QStringList listed;
        for (const workbook::Record& l : lines)
            listed << QStringLiteral("%1/%2 %3 %4")
                          .arg(l.text("SPKNO"))
                          .arg(l.wholeNumber("SPKDINDEX"))
                          .arg(l.number("SUDAH DIBAYAR"), l.number("SISA"));
        EXPECT_EQ(listed.size(), 5) << "every line of SPK-A, SPK-B and SPK-C";
        EXPECT_TRUE(listed.contains(QStringLiteral("SPK-A/1 0 8")))
            << listed.join(", ").toStdString();
        EXPECT_TRUE(listed.contains(QStringLiteral("SPK-B/1 0 4")))
            << listed.join(", ").toStdString();
    }

    // Filled in as a user would, below the headings the template wrote.
    {
        // Appends the good rows below the headings the template wrote, skipping the blank row; no
        // row numbers are checked afterwards, so the staged grid still equals kStaged.
        workbook::XlsxAppender fill(file);
        const Book good = Book::good();
        for (const QList<Value>& row : good.header)
            fill.appendRow(QStringLiteral("HEADER"), row);
        for (const QList<Value>& row : good.detail)
            if (!row.isEmpty())
                fill.appendRow(QStringLiteral("DETAIL"), row);
        fill.commit();
    }
    process(dlg, file);
    EXPECT_EQ(gridRows(dlg), kStaged);
    {
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, QStringLiteral("Apakah data akan diproses?"),
                  MsgAnswer::Yes)
            .expect(MsgKind::Information, QStringLiteral("Progress berhasil disimpan."));
        dlg.TBtnSave->click();
    }

    // SPK-A and SPK-B now have a payment open: a new template offers only SPK-C.
    TFmProjectSPKMandorProgressExcel again;
    const QString second = path(QStringLiteral("template2.xlsx"));
    XlsxSaveDialog::setChooser([second](QWidget*) { return second; });
    {
        MessageScript ms;
        // Any information box is accepted here, since only the template's contents are checked.
        ms.expectAny(MsgKind::Information);
        again.btnTemplate->click();
    }
    const workbook::Workbook book = workbook::Workbook::open(second);
    workbook::RecordReader reader(book.sheet(QStringLiteral("SPK")), {{"SPKNO"}});
    QList<workbook::Record> lines;
    QString error;
    ASSERT_TRUE(reader.readAll(&lines, &error));
    // After the commit, SPK-A and SPK-B have an open payment, so the new template lists only
    // SPK-C's single line.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].text("SPKNO"), "SPK-C");
}
