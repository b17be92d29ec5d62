// The work-order import window: workbooks made here in the three formats, driven
// through the window's controls with the message boxes answered by a script.

#include "app/SessionContext.h"
#include "app/TDMMain.h"
#include "app/WorkbookOpenDialog.h"
#include "app/XlsxSaveDialog.h"
#include "platform/ui/BrowseEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEdit.h"
#include "platform/workbook/Cell.h"
#include "platform/workbook/RecordReader.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/WorkbookFixtures.h"
#include "platform/workbook/XlsxAppender.h"
#include "platform/workbook/XlsxWriter.h"
#include "support/MessageScript.h"
#include "support/ScreenDriver.h"
#include "support/TestDatabase.h"
#include "workorders/SpkFixture.h"
#include "workorders/TDMSPK.h"
#include "workorders/TFmProjectSPKMandorExcel.h"
#include "workorders/TFmProjectSPKMandorView.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

using namespace workorders;
using skmtest::MessageScript;
using skmtest::MsgAnswer;
using skmtest::MsgKind;
using skmtest::ScreenDriver;
using workbook::FieldType;
using workbook::Record;
using workbook::RecordReader;
using workbook::Sheet;
using workbook::Value;
using workbook::Workbook;
using workbook::XlsxAppender;

namespace {

// Used inside EXPECT_EQ and assertion messages so that gtest prints the values as plain
// std::string.
std::string str(const QString& s) {
    return s.toStdString();
}

using Row = QList<Value>;
// One worksheet for writeBook to write. Cells holding std::monostate are written as blanks, which
// keeps the positions of the cells after them.
struct SheetData {
    QString name;
    QList<Row> rows; // the first row holds the headings
};
// The three file formats a test can write. extensionOf also names the format in trace output and
// in the work-order prefixes.
enum class Format { Xlsx, Ods, Xls };
const char* extensionOf(Format f) {
    return f == Format::Xlsx ? "xlsx" : f == Format::Ods ? "ods" : "xls";
}

// Escapes the characters that would break element text or a double-quoted attribute in writeOds. &
// is replaced first so that the entities added afterwards are not escaped a second time.
QString xmlEscape(QString s) {
    return s.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;").replace('"', "&quot;");
}

// Writes a minimal OpenDocument spreadsheet with one table per sheet, one row per Row and one
// typed cell per Value, zipped with a mimetype entry and a manifest that lists content.xml.
void writeOds(const QString& path, const QList<SheetData>& sheets) {
    QString body;
    for (const SheetData& s : sheets) {
        body += QStringLiteral("<table:table table:name=\"%1\">").arg(xmlEscape(s.name));
        for (const Row& row : s.rows) {
            body += QStringLiteral("<table:table-row>");
            for (const Value& v : row) {
                // Strings become text paragraphs, doubles become floats using Cell's number text,
                // dates use ISO form and bools true/false. Any other value becomes an empty cell,
                // so later columns keep their positions.
                if (const auto* t = std::get_if<QString>(&v))
                    body += QStringLiteral("<table:table-cell office:value-type=\"string\">"
                                           "<text:p>%1</text:p></table:table-cell>")
                                .arg(xmlEscape(*t));
                else if (const auto* d = std::get_if<double>(&v))
                    body += QStringLiteral("<table:table-cell office:value-type=\"float\" "
                                           "office:value=\"%1\"/>")
                                .arg(workbook::Cell::numberText(*d));
                else if (const auto* dt = std::get_if<QDate>(&v))
                    body += QStringLiteral("<table:table-cell office:value-type=\"date\" "
                                           "office:date-value=\"%1\"/>")
                                .arg(dt->toString(Qt::ISODate));
                else if (const auto* b = std::get_if<bool>(&v))
                    body += QStringLiteral("<table:table-cell office:value-type=\"boolean\" "
                                           "office:boolean-value=\"%1\"/>")
                                .arg(*b ? "true" : "false");
                else
                    body += QStringLiteral("<table:table-cell/>");
            }
            body += QStringLiteral("</table:table-row>");
        }
        body += QStringLiteral("</table:table>");
    }
    const QString content =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<office:document-content "
            "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
            "<office:body><office:spreadsheet>%1</office:spreadsheet></office:body>"
            "</office:document-content>")
            .arg(body);
    const QByteArray manifest =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
        "manifest:version=\"1.2\">"
        "<manifest:file-entry manifest:full-path=\"/\" "
        "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
        "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
        "</manifest:manifest>";
    // The mimetype entry is listed first, as OpenDocument packaging requires.
    wbtest::writeZip(path, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", true},
                            {"content.xml", content.toUtf8()},
                            {"META-INF/manifest.xml", manifest}});
}

// Writes the sheets to path in the chosen format, keeping the sheet order and the position of
// every row and cell.
void writeBook(const QString& path, Format format, const QList<SheetData>& sheets) {
    switch (format) {
    case Format::Xlsx: {
        workbook::XlsxWriter w(path);
        for (const SheetData& s : sheets) {
            w.addSheet(s.name);
            // XlsxWriter rows are numbered from 1 here, so rows[0], the headings, goes to row 1.
            for (int r = 0; r < s.rows.size(); ++r)
                w.writeRow(r + 1, s.rows[r]);
        }
        w.close();
        break;
    }
    case Format::Ods:
        writeOds(path, sheets);
        break;
    case Format::Xls: {
        QList<wbtest::BiffSheet> biff;
        for (const SheetData& s : sheets) {
            wbtest::BiffSheet b{s.name, {}, {}};
            // BIFF cells are listed sparsely with 0-based row and column, so blank cells are
            // simply left out.
            for (int r = 0; r < s.rows.size(); ++r)
                for (int c = 0; c < s.rows[r].size(); ++c)
                    if (!std::holds_alternative<std::monostate>(s.rows[r][c]))
                        b.cells.append({r, c, s.rows[r][c]});
            biff.append(b);
        }
        wbtest::writeFile(
            path, wbtest::compoundFile(QStringLiteral("Workbook"), wbtest::biffWorkbook(biff)));
        break;
    }
    }
}

// The exact texts of the window's message boxes, which MessageScript compares against, so any
// change to the window's wording must be copied here. In these tests kAbort follows every refused
// Process, kFormat reports a missing sheet or column, and kAsk is the question Process asks first.
const QString kAbort =
    QStringLiteral("Import data abort, please contact your system administrator.");
const QString kFormat = QStringLiteral("Import data dibatalkan, format file tidak sesuai.");
const QString kAsk = QStringLiteral("Apakah anda akan mengimport data dari Excel?");

// Each test starts with one project, a foreman company, two budget items and a user scoped to that
// project, and it writes its workbooks into a temporary directory.
class SpkImportTest : public ::testing::Test {
protected:
    // The session is reset first so names from an earlier test do not carry over. The user name
    // set here is what later shows up as EntryBy in workOrdersText.
    void SetUp() override {
        SessionContext.reset();
        SessionContext.UserName = QStringLiteral("Tester");
        SessionContext.WorkstationName = QStringLiteral("WS-1");
        project = fx.addProject(QStringLiteral("PRJ-I"), QStringLiteral("Ruko Dago"));
        foreman = fx.addCompany(QStringLiteral("CV. KARYA MANDIRI"), QStringLiteral("022-111"));
        // Volume and price flags: 100 m2 at 55,000; the other item has no flags.
        tiles = fx.addBudgetItem(project, QStringLiteral("8.1"), QStringLiteral("Pasang keramik"),
                                 QStringLiteral("Lantai 1"), 2, QStringLiteral("100"),
                                 QStringLiteral("55000"), QStringLiteral("11"));
        // Second item: 500 at 30000 with flags 00.
        plaster = fx.addBudgetItem(project, QStringLiteral("8.2"), QStringLiteral("Acian"),
                                   QStringLiteral("Lantai 2"), 2, QStringLiteral("500"),
                                   QStringLiteral("30000"), QStringLiteral("00"));
        // The RAP indexes are read back because addBudgetItem takes them from a counter that
        // earlier calls also advance, so the workbooks must not hard-code them.
        tilesIndex = rapIndexOf(tiles);
        plasterIndex = rapIndexOf(plaster);
        // The connection opens only after the fixture rows exist. The assertion below stops the
        // test if the project scope did not land on the project made above.
        main.ADOConn.open(db.saSettings());
        const int user =
            db.scalar(QStringLiteral("INSERT INTO admUser (UserCode, UserName, UserPassword, "
                                     "ProjectAccess) VALUES ('t', 'Tester', 'x', 'FULL') RETURNING "
                                     "UserID"))
                .toInt();
        main.OpenProjectScope(user);
        ASSERT_EQ(main.currentProjectID(), project);
        // Without the directory, every path that write() builds would be unusable.
        ASSERT_TRUE(dir.isValid());
    }
    // The choosers are static hooks, so they are cleared here so that one test's chooser cannot
    // answer the dialogs of the next.
    void TearDown() override {
        WorkbookOpenDialog::setChooser({});
        XlsxSaveDialog::setChooser({});
        SessionContext.reset();
    }

    // Returned as a double because the workbook cells that carry it, such as RAPINDEX in goodBook,
    // are numbers.
    double rapIndexOf(int rap2) {
        return db
            .scalar(QStringLiteral("SELECT RAPIndex FROM mstProjectRAP2 WHERE RAP2ID = :r"),
                    {{QStringLiteral("r"), rap2}})
            .toDouble();
    }

    // The good workbook: two work orders, the first one's lines not adjacent,
    // a wholly blank row between them and a SUBTOTAL column with anything in it.
    QList<SheetData> goodBook(const QString& prefix = QStringLiteral("IMP")) {
        // With the default prefix the codes are IMP/001 and IMP/002. Tests pass other prefixes so
        // each format or run gets its own work-order numbers.
        const QString one = prefix + QStringLiteral("/001");
        const QString two = prefix + QStringLiteral("/002");
        // Order 1 has PPN true and order 2 has it false with zero percentages. That is why only
        // order 1 later gets a PPN amount: 48764.089, which is 11% of 443309.90.
        SheetData header{
            QStringLiteral("HEADER"),
            {{QString("HEADERID"), QString("SPKNO"), QString("MANDORCODE"), QString("RETENTION"),
              QString("PPH"), QString("SPKDESC"), QString("SPKDATE"), QString("PPN")},
             {1.0, one, QString("CV. KARYA MANDIRI"), 5.0, 2.5, QString("Keramik lantai 1"),
              QDate(2025, 3, 5), true},
             {2.0, two, QString("CV. KARYA MANDIRI"), 0.0, 0.0, Value(), QDate(2025, 3, 7),
              false}}};
        // Sheet rows 2 and 5 belong to header 1 and row 3 to header 2, while row 4 is blank apart
        // from a SUBTOTAL of 0. The amounts the tests expect come from volume × price, not from
        // SUBTOTAL: row 3's SUBTOTAL is 2000.5, but its line amount is 2000.49975.
        SheetData detail{
            QStringLiteral("DETAIL"),
            {{QString("HEADERID"), QString("COSTCODE"), QString("RAPINDEX"), QString("RAP2INDEX"),
              QString("WORKDESC"), QString("UNIT"), QString("VOLUME"), QString("PRICE"),
              QString("SUBTOTAL"), QString("COMMENT")},
             {1.0, QString("8.1"), tilesIndex, 1.0, QString("Pasang keramik"), QString("M2"),
              10.555, 41999.99, QString("apa saja"), QString("tahap 1")},
             {2.0, QString("8.2"), plasterIndex, 1.0, QString("Acian dinding"), QString("M2"),
              1.333, 1500.75, 2000.5, Value()},
             {Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), 0.0, Value()},
             {1.0, QString("8.1"), tilesIndex, 1.0, QString("Nat keramik"), QString("M2"), 1.0,
              0.01, Value(), Value()}}};
        return {header, detail};
    }

    // Each call writes a new file, book1.xlsx, book2.ods and so on, numbered by files, so earlier
    // paths stay valid.
    QString write(const QList<SheetData>& book, Format format = Format::Xlsx) {
        const QString path =
            dir.filePath(QStringLiteral("book%1.%2").arg(++files).arg(extensionOf(format)));
        writeBook(path, format, book);
        return path;
    }

    // Picks the file through the browse button and presses Process, answering Yes.
    void process(TFmProjectSPKMandorExcel& dlg, const QString& path) {
        // The chooser replaces the open dialog, so the browse click sets the file name to path.
        // The question Process asks is answered by the caller's MessageScript, which must be set
        // up before this call.
        WorkbookOpenDialog::setChooser([path](QWidget*) { return path; });
        dlg.txtFileName->browseButton()->click();
        dlg.btnProcess->click();
    }

    // In these tests a successful Process leaves exactly one batch, and saving, cancelling,
    // closing or a failed Process takes it back to zero.
    int batches() {
        return db.scalar(QStringLiteral("SELECT count(*) FROM stgProjectSPKImportBatch")).toInt();
    }
    int workOrders() {
        return db.scalar(QStringLiteral("SELECT count(*) FROM mstProjectSPK")).toInt();
    }
    // Renders every saved order with its lines as one string: fields joined by colons, lines by
    // commas and orders by |. Orders are sorted by code under the C collation, so the result does
    // not depend on the database locale. concat_ws skips NULLs, so a line with no comment ends at
    // its price.
    QString workOrdersText() {
        return db
            .scalar(QStringLiteral(
                "SELECT string_agg(concat_ws(':', s.SPKCode, s.SPKDate::date, s.CompanyID, "
                "s.SPKRetensionPercentage, s.SPKPPhPercentage, s.SPKPPn, s.SPKTotalAmount, "
                "s.SPKPPnAmount::numeric(24,3), s.SPKGrandTotalAmount::numeric(24,3), "
                "s.StatusID, s.EntryBy, (SELECT string_agg(concat_ws('/', d.SPKDIndex, d.RAP2ID, "
                "d.SPKDWorkDesc, d.SPKDQuantity, d.SPKDPriceAmount, d.SPKDDesc), ',' ORDER BY "
                "d.SPKDIndex) FROM mstProjectSPKDetail d WHERE d.SPKCode = s.SPKCode)), '|' "
                "ORDER BY s.SPKCode COLLATE \"C\") FROM mstProjectSPK s"))
            .toString();
    }

    // Members are built in declaration order, so db must come before fx, which binds to it, and
    // main before dm, which takes main's connection.
    skmtest::TestDatabase db;
    skmtest::SpkFixture fx{db};
    TDMMain main;
    TDMSPK dm{&main.ADOConn};
    QTemporaryDir dir;
    // Advanced by write() to name each file.
    int files = 0;
    int project = 0;
    int foreman = 0;
    int tiles = 0;
    int plaster = 0;
    // Set in SetUp from the database; they fill the RAPINDEX cells of goodBook.
    double tilesIndex = 0;
    double plasterIndex = 0;
};

// Each format writes the good workbook under its own prefix, e.g. IMP-XLSX, stages it, checks the
// staged lines and saves them. The saved orders of all three runs are compared at the end.
TEST_F(SpkImportTest, AGoodWorkbookInEveryFormatBecomesItsWorkOrders) {
    for (Format format : {Format::Xlsx, Format::Ods, Format::Xls}) {
        SCOPED_TRACE(extensionOf(format));
        const QString prefix = QStringLiteral("IMP-%1").arg(extensionOf(format)).toUpper();
        // A new dialog for each format, so no staged state carries over between formats.
        TFmProjectSPKMandorExcel dlg;
        ScreenDriver drv(&dlg);
        drv.show();
        {
            // The script covers only the Process click.
            MessageScript ms;
            ms.expect(MsgKind::Confirmation, kAsk, MsgAnswer::Yes);
            process(dlg, write(goodBook(prefix), format));
        }
        // The staged lines with the server's amounts, in sheet order per work order.
        const db::Dataset& v = dlg.stagedView();
        // Three rows, because the blank detail row is skipped. Order 1's two lines are numbered 1
        // and 2 even though they are not next to each other in the sheet.
        ASSERT_EQ(v.rowCount(), 3);
        QStringList rows;
        for (int r = 0; r < v.rowCount(); ++r)
            rows << QStringList{db::Dataset::toString(v.value(r, u"SPKCode")),
                                db::Dataset::toString(v.value(r, u"SPKDIndex")),
                                db::Dataset::toString(v.value(r, u"CoaCode")),
                                db::Dataset::toString(v.value(r, u"SPKDQuantity")),
                                db::Dataset::toString(v.value(r, u"SPKDSubTotalAmount")),
                                db::Dataset::toString(v.value(r, u"SPKSubtotalAmount")),
                                db::Dataset::toString(v.value(r, u"SPKGrandTotalAmount"))}
                        .join(';');
        // Line amounts are volume × price without rounding, e.g. 10.555 × 41999.99 = 443309.89445.
        // The order subtotal rounds 443309.89445 + 0.01 = 443309.90445 to 443309.9, and the grand
        // total adds the PPN of 48764.089 to reach 492073.989. Order 2 has no PPN, so its grand
        // total equals its subtotal: 2000.49975 rounded to 2000.5.
        EXPECT_EQ(rows, (QStringList{prefix + "/001;1;8.1;10.555;443309.89445;443309.9;492073.989",
                                     prefix + "/001;2;8.1;1;0.01;443309.9;492073.989",
                                     prefix + "/002;1;8.2;1.333;2000.49975;2000.5;2000.5"}));
        EXPECT_EQ(dlg.cxGrid->rowCountVisible(), 3);
        // Staging made a single batch row, and the save below must remove it again.
        EXPECT_EQ(batches(), 1);

        MessageScript ms;
        ms.expect(MsgKind::Confirmation, QStringLiteral("Apakah data akan diproses?"),
                  MsgAnswer::Yes)
            .expect(MsgKind::Information, QStringLiteral("SPK berhasil disimpan."));
        // OK asks before saving and then reports success, after which the dialog closes as
        // Accepted.
        dlg.btnOK->click();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(batches(), 0);
    }
    // Retention and PPh show two decimals, and PPn reads t or f, PostgreSQL's text for a boolean
    // in concat_ws. The first line keeps its COMMENT tahap 1 as SPKDDesc, and the second line's
    // quantity reads 1.000.
    const QString expected =
        QStringLiteral("%1/001:2025-03-05:%2:5.00:2.50:t:443309.90:48764.089:492073.989:1:"
                       "Tester:1/%3/Pasang keramik/10.555/41999.99/tahap 1,2/%3/Nat keramik/"
                       "1.000/0.01|%1/002:2025-03-07:%2:0.00:0.00:f:2000.50:0.000:2000.500:1:"
                       "Tester:1/%4/Acian dinding/1.333/1500.75");
    QStringList all;
    // Listed as ODS, XLS, XLSX because workOrdersText sorts the codes in byte order.
    for (const char* ext : {"ODS", "XLS", "XLSX"})
        all << expected.arg(QStringLiteral("IMP-%1").arg(ext)).arg(foreman).arg(tiles).arg(plaster);
    // Compared as std::string so that a mismatch prints both strings in full.
    EXPECT_EQ(str(workOrdersText()), str(all.join('|')));
}

// Each case spoils one cell of the good workbook, or one row in the database. It must produce that
// cell's message under the sheet heading, followed by kAbort, with nothing staged and no new order
// saved.
TEST_F(SpkImportTest, EachFaultIsRefusedAtItsCellAndLeavesNothingStaged) {
    // An existing order lets the case of an already registered number be checked. It is typed in
    // lower case, so the match must ignore case.
    fx.addWorkOrder(QStringLiteral("SPK-LAMA"), project, foreman, QDate(2025, 1, 6), 1);
    struct Case {
        const char* name;
        std::function<void(QList<SheetData>&)> change;
        const char* sheet;
        const char* message; // the cell line, or a pattern of it when it starts with '^'
    };
    // A change overwrites one cell by list index. Index r is sheet row r + 1 in the messages, e.g.
    // headerCell(2, …) is reported as baris 3.
    auto headerCell = [](int row, int col, Value v) {
        return [=](QList<SheetData>& b) { b[0].rows[row][col] = v; };
    };
    auto detailCell = [](int row, int col, Value v) {
        return [=](QList<SheetData>& b) { b[1].rows[row][col] = v; };
    };
    // Worked limits: the tiles budget price is 55000, so 55000.01 is over it. The tiles budget
    // volume is 100, and the workbook's other tiles line already takes 10.555, so 89.446 brings
    // the total to 100.001. The duplicate-company case adds a second company with the foreman's
    // name, and the loop deletes it after the case.
    const Case cases[] = {
        {"header id twice", headerCell(2, 0, 1.0), "HEADER",
         "Sheet HEADER, baris 3, kolom HEADERID: HEADERID 1 sudah dipakai di baris 2."},
        {"header row partly filled", headerCell(2, 1, Value()), "HEADER",
         "^Sheet HEADER, baris 3, kolom SPKNO: "},
        {"detail row partly filled", detailCell(2, 6, Value()), "DETAIL",
         "^Sheet DETAIL, baris 3, kolom VOLUME: "},
        {"key not a whole number", detailCell(1, 2, 1.4), "DETAIL",
         "^Sheet DETAIL, baris 2, kolom RAPINDEX: "},
        {"line of no header", detailCell(4, 0, 9.0), "DETAIL",
         "Sheet DETAIL, baris 5, kolom HEADERID: HEADERID 9 tidak ada di sheet HEADER."},
        {"company of no name", headerCell(1, 2, QString("CV. TIDAK ADA")), "HEADER",
         "Sheet HEADER, baris 2, kolom MANDORCODE: Mandor (perusahaan) CV. TIDAK ADA tidak "
         "ditemukan."},
        {"company named twice",
         [this](QList<SheetData>&) { fx.addCompany(QStringLiteral("CV. KARYA MANDIRI")); },
         "HEADER",
         "Sheet HEADER, baris 2, kolom MANDORCODE: Nama mandor CV. KARYA MANDIRI dipakai oleh "
         "lebih dari satu perusahaan; tidak jelas yang mana."},
        {"volume with 4 decimals", detailCell(2, 6, 1.3335), "DETAIL",
         "^Sheet DETAIL, baris 3, kolom VOLUME: "},
        {"retention with 3 decimals", headerCell(1, 3, 5.125), "HEADER",
         "^Sheet HEADER, baris 2, kolom RETENTION: "},
        {"unknown cost code", detailCell(1, 1, QString("9.9")), "DETAIL",
         "Sheet DETAIL, baris 2, kolom COSTCODE: Kode biaya 9.9 tidak ditemukan."},
        {"unknown unit", detailCell(4, 5, QString("ZZ")), "DETAIL",
         "Sheet DETAIL, baris 5, kolom UNIT: Satuan ZZ tidak dikenal."},
        {"date that is no date", headerCell(2, 6, QString("2025-02-30")), "HEADER",
         "^Sheet HEADER, baris 3, kolom SPKDATE: "},
        {"number twice in the workbook", headerCell(2, 1, QString("imp/001")), "HEADER",
         "Sheet HEADER, baris 3, kolom SPKNO: No. SPK imp/001 sudah ada di file import sebagai "
         "IMP/001."},
        {"number of a work order", headerCell(2, 1, QString("spk-lama")), "HEADER",
         "Sheet HEADER, baris 3, kolom SPKNO: No. SPK spk-lama sudah terdaftar sebagai "
         "SPK-LAMA."},
        {"price of zero", detailCell(2, 7, 0.0), "DETAIL",
         "Sheet DETAIL, baris 3, kolom PRICE: Harga SPK harus lebih besar dari 0."},
        {"price over the budget", detailCell(1, 7, 55000.01), "DETAIL",
         "^Sheet DETAIL, baris 2, kolom PRICE: Harga SPK melebihi RAP: "},
        {"volume over the budget counting the workbook's own lines", detailCell(4, 6, 89.446),
         "DETAIL", "^Sheet DETAIL, baris 5, kolom VOLUME: Volume SPK melebihi RAP: "},
    };
    // Each case gets a fresh copy of the good workbook and a fresh dialog. change runs before
    // write, so any database change is in place before Process.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<SheetData> book = goodBook();
        c.change(book);
        const QString path = write(book);
        TFmProjectSPKMandorExcel dlg;
        ScreenDriver drv(&dlg);
        drv.show();
        {
            // Every fault message starts with this heading and a newline.
            const QString head =
                QStringLiteral(
                    "Proses dibatalkan, karena ada ketidaksesuaian data pada sheet %1.\n")
                    .arg(QLatin1String(c.sheet));
            const QString message = QString::fromUtf8(c.message);
            MessageScript ms;
            ms.expect(MsgKind::Confirmation, kAsk, MsgAnswer::Yes);
            // A message starting with '^' is checked as a regular expression: the heading is
            // escaped so it matches literally, and the text after the '^' is appended as the
            // pattern. Every other message must match exactly.
            if (message.startsWith('^'))
                ms.expectMatching(
                    MsgKind::Warning,
                    QRegularExpression(QRegularExpression::escape(head) + message.mid(1)));
            else
                ms.expect(MsgKind::Warning, head + message);
            ms.expect(MsgKind::Warning, kAbort);
            process(dlg, path);
        }
        // A refused Process leaves no staged rows and no batch, so OK only warns that there is
        // nothing to process, and the window stays open.
        EXPECT_EQ(dlg.stagedView().rowCount(), 0);
        EXPECT_EQ(batches(), 0);
        {
            MessageScript ms;
            ms.expect(MsgKind::Warning, QStringLiteral("Tidak ada data untuk diproses."));
            dlg.btnOK->click();
        }
        EXPECT_TRUE(dlg.isVisible());
        // Removes the duplicate company the duplicate-company case adds, keeping the foreman, so
        // later cases still find one company with that name.
        db.exec(QStringLiteral("DELETE FROM mstCompany WHERE CompanyID <> :f AND CompanyName = "
                               "'CV. KARYA MANDIRI'"),
                {{QStringLiteral("f"), foreman}});
    }
    // Only the order added before the loop exists, so no case saved anything.
    EXPECT_EQ(workOrders(), 1);
}

// Columns are found by heading text, not position. Both sheets are reversed, the headings are
// lower-cased and an extra column is added, and all three lines must still stage.
TEST_F(SpkImportTest, ColumnsInAnyOrderAndCaseAreRead) {
    QList<SheetData> book = goodBook();
    // Headings in lower case, the columns of both sheets reversed, an extra column.
    for (SheetData& s : book) {
        for (Row& r : s.rows) {
            std::reverse(r.begin(), r.end());
            r.append(QString("x"));
        }
        // The headings row holds only strings, so std::get<QString> cannot throw here.
        for (Value& h : s.rows[0])
            h = std::get<QString>(h).toLower();
        // The extra column's heading, written in upper case after the lowering.
        s.rows[0].last() = QString("CATATAN LAIN");
    }
    TFmProjectSPKMandorExcel dlg;
    ScreenDriver drv(&dlg);
    drv.show();
    MessageScript ms;
    ms.expect(MsgKind::Confirmation, kAsk, MsgAnswer::Yes);
    process(dlg, write(book, Format::Ods));
    EXPECT_EQ(dlg.stagedView().rowCount(), 3);
}

// A renamed DETAIL sheet, a dropped SUBTOTAL column (index 8) and a dropped PPN column (the last
// header column) each give kFormat and then kAbort instead of a cell message, and stage nothing.
// So SUBTOTAL must be present even though its values are not used.
TEST_F(SpkImportTest, AMissingSheetOrColumnIsAFormatFault) {
    QList<SheetData> noDetail = goodBook();
    noDetail[1].name = QStringLiteral("LINES");
    QList<SheetData> noSubtotal = goodBook();
    for (Row& r : noSubtotal[1].rows)
        r.removeAt(8);
    QList<SheetData> noPpn = goodBook();
    for (Row& r : noPpn[0].rows)
        r.removeLast();
    for (const QList<SheetData>& book : {noDetail, noSubtotal, noPpn}) {
        TFmProjectSPKMandorExcel dlg;
        ScreenDriver drv(&dlg);
        drv.show();
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, kAsk, MsgAnswer::Yes)
            .expect(MsgKind::Warning, kFormat)
            .expect(MsgKind::Warning, kAbort);
        process(dlg, write(book, Format::Xls));
        EXPECT_EQ(batches(), 0);
    }
}

// A second Process replaces the first batch with a new id instead of adding to it. Cancelling the
// question changes nothing. A failing Process then empties both the staged view and the grid and
// removes the batch.
TEST_F(SpkImportTest, ProcessTwiceKeepsOnlyTheLatestBatchAndAFailedProcessEmptiesTheGrid) {
    TFmProjectSPKMandorExcel dlg;
    ScreenDriver drv(&dlg);
    drv.show();
    {
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, kAsk, MsgAnswer::Yes);
        process(dlg, write(goodBook(QStringLiteral("A"))));
    }
    const int first = dlg.importBatchID();
    ASSERT_NE(first, 0);
    {
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, kAsk, MsgAnswer::Yes);
        QList<SheetData> b = goodBook(QStringLiteral("B"));
        // Dropping the last detail row removes order 1's second line, leaving two staged lines,
        // the first of them for B/001.
        b[1].rows.removeLast();
        process(dlg, write(b));
    }
    EXPECT_NE(dlg.importBatchID(), first);
    EXPECT_EQ(batches(), 1);
    ASSERT_EQ(dlg.stagedView().rowCount(), 2);
    EXPECT_EQ(str(db::Dataset::toString(dlg.stagedView().value(0, u"SPKCode"))), "B/001");

    // Cancelling the question leaves everything as it is.
    {
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, kAsk, MsgAnswer::Cancel);
        // Process is clicked without browsing, so the file name from the previous run is still
        // set.
        dlg.btnProcess->click();
    }
    EXPECT_EQ(dlg.stagedView().rowCount(), 2);

    QList<SheetData> bad = goodBook(QStringLiteral("C"));
    // An unknown unit in the first detail line makes this Process fail. The text of that warning
    // is not checked.
    bad[1].rows[1][5] = QString("ZZ");
    {
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, kAsk, MsgAnswer::Yes)
            .expectAny(MsgKind::Warning)
            .expect(MsgKind::Warning, kAbort);
        process(dlg, write(bad));
    }
    EXPECT_EQ(dlg.stagedView().rowCount(), 0);
    EXPECT_EQ(dlg.cxGrid->rowCountVisible(), 0);
    EXPECT_EQ(batches(), 0);
    MessageScript ms;
    ms.expect(MsgKind::Warning, QStringLiteral("Tidak ada data untuk diproses."));
    dlg.btnOK->click();
    EXPECT_TRUE(dlg.isVisible());
}

// Cancelling the save question still closes the window, but it saves nothing and drops the staged
// batch.
TEST_F(SpkImportTest, CancelAtTheSaveQuestionClosesAndDiscardsTheBatch) {
    TFmProjectSPKMandorExcel dlg;
    ScreenDriver drv(&dlg);
    drv.show();
    {
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, kAsk, MsgAnswer::Yes);
        process(dlg, write(goodBook()));
    }
    ASSERT_EQ(batches(), 1);
    MessageScript ms;
    ms.expect(MsgKind::Confirmation, QStringLiteral("Apakah data akan diproses?"),
              MsgAnswer::Cancel);
    dlg.btnOK->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(batches(), 0);
    EXPECT_EQ(workOrders(), 0);
}

// Both ways out, the Escape key and btnClose, must remove the staged batch and save nothing.
TEST_F(SpkImportTest, EscapeOrTutupClosesTheWindowAndClearsTheBatch) {
    for (const bool escape : {true, false}) {
        TFmProjectSPKMandorExcel dlg;
        ScreenDriver drv(&dlg);
        drv.show();
        {
            MessageScript ms;
            ms.expect(MsgKind::Confirmation, kAsk, MsgAnswer::Yes);
            process(dlg, write(goodBook()));
        }
        ASSERT_EQ(batches(), 1);
        if (escape)
            QTest::keyClick(&dlg, Qt::Key_Escape);
        else
            dlg.btnClose->click();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(batches(), 0);
    }
    EXPECT_EQ(workOrders(), 0);
}

// A first empty choice reports that nothing was chosen. After a file has been chosen, a later
// empty choice keeps it. The file is never opened; only the text field is checked.
TEST_F(SpkImportTest, TheChooserKeepsTheEarlierFileWhenCancelled) {
    TFmProjectSPKMandorExcel dlg;
    QString next;
    WorkbookOpenDialog::setChooser([&next](QWidget*) { return next; });
    {
        MessageScript ms;
        ms.expect(MsgKind::Information, QStringLiteral("Tidak ada data yang dipilih."));
        dlg.txtFileName->browseButton()->click();
    }
    next = QStringLiteral("/tmp/a.ods");
    dlg.txtFileName->browseButton()->click();
    next.clear();
    dlg.txtFileName->browseButton()->click();
    EXPECT_EQ(str(dlg.txtFileName->text()), "/tmp/a.ods");
}

TEST_F(SpkImportTest, TheRegisterOpensTheImportAndShowsTheNewWorkOrders) {
    // Created with new and deleted at the end of the test.
    auto* view = new TFmProjectSPKMandorView;
    ScreenDriver drv(view);
    // The period covers the dates of both work orders in goodBook.
    view->datPeriodStart->setDate(QDate(2025, 3, 3));
    view->datPeriodEnd->setDate(QDate(2025, 3, 9));
    ASSERT_TRUE(view->TbtnImport->isEnabled());
    const QString path = write(goodBook());
    // The register opens the import window modally. onNextModal runs the scripted import and save
    // inside it, and verifyModals checks that this happened.
    drv.onNextModal<TFmProjectSPKMandorExcel>([this, path](TFmProjectSPKMandorExcel* dlg) {
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, kAsk, MsgAnswer::Yes)
            .expect(MsgKind::Confirmation, QStringLiteral("Apakah data akan diproses?"),
                    MsgAnswer::Yes)
            .expect(MsgKind::Information, QStringLiteral("SPK berhasil disimpan."));
        process(*dlg, path);
        dlg->btnOK->click();
    });
    view->TbtnImport->click();
    drv.verifyModals();
    ASSERT_TRUE(drv.waitForGrid(QStringLiteral("cxGrid1"))); // the register reads in the background
    // The three rows come from the two orders the import saved, as read by the register.
    EXPECT_EQ(dm.adospProjectSPKMandorView.rowCount(), 3);
    delete view;
}

} // namespace

// The template button saves an xlsx to the chosen path and sets it as the file name. Filling one
// header and one line below the template's headings then imports and saves.
TEST_F(SpkImportTest, TheTemplateListsTheBudgetAndImportsOnceFilledIn) {
    TFmProjectSPKMandorExcel dlg;
    ScreenDriver drv(&dlg);
    drv.show();
    // The window appends .xlsx, as the expected message and file below show.
    const QString path = dir.filePath(QStringLiteral("kosong")); // the extension is added
    XlsxSaveDialog::setChooser([path](QWidget*) { return path; });
    {
        MessageScript ms;
        ms.expectMatching(MsgKind::Information,
                          QRegularExpression("^Template disimpan di .*kosong\\.xlsx"));
        dlg.btnTemplate->click();
    }
    const QString file = path + QStringLiteral(".xlsx");
    EXPECT_EQ(dlg.txtFileName->text(), file);

    {
        // The workbook has the two import sheets plus RAP and PETUNJUK. The RAP sheet is read by
        // heading and lists both budget items in order. For tiles, SISA VOLUME reads 100, its
        // budget quantity, while no work order uses it.
        const Workbook book = Workbook::open(file);
        EXPECT_EQ(book.sheetNames(), (QStringList{"HEADER", "DETAIL", "RAP", "PETUNJUK"}));
        const Sheet& rap = book.sheet(QStringLiteral("RAP"));
        RecordReader reader(rap, {{"COSTCODE"},
                                  {"RAPINDEX", FieldType::WholeNumber},
                                  {"RAP2INDEX", FieldType::WholeNumber},
                                  {"URAIAN"},
                                  {"UNIT"},
                                  {"SISA VOLUME", FieldType::Number}});
        QList<Record> items;
        QString error;
        ASSERT_TRUE(reader.readAll(&items, &error)) << str(error);
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items[0].text("COSTCODE"), "8.1");
        EXPECT_EQ(items[0].wholeNumber("RAPINDEX"), qint64(tilesIndex));
        EXPECT_EQ(items[0].text("URAIAN"), "Pasang keramik");
        EXPECT_EQ(items[0].number("SISA VOLUME"), "100");
        EXPECT_EQ(items[1].text("COSTCODE"), "8.2");
    }

    // Filled in as a user would, below the headings the template wrote.
    {
        // The rows go below the headings the template wrote, and commit is called before Process
        // reads the file.
        XlsxAppender fill(file);
        fill.appendRow("HEADER", {1.0, QString("TPL/001"), QString("CV. KARYA MANDIRI"), 5.0, 2.0,
                                  QString("dari template"), QDate(2025, 4, 1), false});
        fill.appendRow("DETAIL", {1.0, QString("8.1"), tilesIndex, 1.0, QString("Pasang keramik"),
                                  QString("M2"), 2.0, 50000.0, Value(), Value()});
        fill.commit();
    }
    {
        MessageScript ms;
        ms.expect(MsgKind::Confirmation, kAsk, MsgAnswer::Yes);
        // Process is clicked directly because the template already set the file name.
        dlg.btnProcess->click();
    }
    ASSERT_EQ(dlg.stagedView().rowCount(), 1);
    MessageScript ms;
    ms.expect(MsgKind::Confirmation, QStringLiteral("Apakah data akan diproses?"), MsgAnswer::Yes)
        .expect(MsgKind::Information, QStringLiteral("SPK berhasil disimpan."));
    dlg.btnOK->click();
    // 2 × 50000 with PPN off gives a total of 100000.00, read back as text with two decimals.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT SPKTotalAmount FROM mstProjectSPK WHERE SPKCode = "
                                       "'TPL/001'"))
                  .toString(),
              "100000.00");
}
