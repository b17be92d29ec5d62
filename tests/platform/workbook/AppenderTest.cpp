/*
 * Tests that appending rows to an existing .xlsx changes only what the new rows need. Each test
 * builds a styled template with XlsxWriter, opens it with XlsxAppender, queues rows per sheet with
 * appendRow, and writes them with commit. Results are checked twice: as raw zip parts read through
 * the fixtures, and by reading the workbook back with Workbook::open. Sheet names given to lastRow
 * and appendRow are matched here in lower case and with surrounding blanks. The tests also require
 * that the folder holds only the workbook afterwards, and that a cancelled or refused append
 * leaves the file's bytes as they were.
 */
#include "WorkbookFixtures.h"

#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxAppender.h"
#include "platform/workbook/XlsxWriter.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace workbook;

namespace {

// Seven headings for the RAP sheet. The style check below walks this many columns, so the count
// must match the seven values in the template's filled row.
const QStringList kRapHeadings = {"No",        "Kategori", "Uraian_RAP", "RAP_Volume",
                                  "RAP_Total", "Tanggal",  "Aktif"};

// A styled template as a user keeps it: bold headings, widths, number and date
// formats, a frozen heading row, a filter, one row already filled, and a sheet the
// export does not touch.
void writeTemplate(const QString& path) {
    XlsxWriter w(path);
    w.addSheet(QStringLiteral("RAP"));
    w.writeHeadings(1, kRapHeadings);
    w.setColumnWidth(2, 50);
    w.setColumnFormat(3, QStringLiteral("#,##0.0000"));
    w.setColumnFormat(4, QStringLiteral("#,##0;(#,##0)"));
    // Rows are 1-based and columns 0-based throughout, so this is the first data row and lastRow
    // reports 2 before any append.
    w.writeRow(2, {QStringLiteral("0"), QStringLiteral("Awal"), QStringLiteral("Saldo awal"), 1.5,
                   1000.0, QDate(2024, 1, 2), true});
    w.freezeRows(1);
    w.setAutoFilter({1, 0, 2, 6});
    // Detail gets only its heading row, so its lastRow is 1. Catatan is a third sheet that no test
    // appends to, so its part must come out unchanged.
    w.addSheet(QStringLiteral("Detail"));
    w.writeHeadings(1, {"No", "Kode_Transaksi", "Tgl_Kwitansi", "Total"});
    w.addSheet(QStringLiteral("Catatan"));
    w.write(1, 0, QStringLiteral("Jangan diubah"), CellStyle{QString(), true});
    w.close();
}

// Maps each zip entry name to its bytes so two packages can be compared part by part.
// QHash::insert replaces, so a repeated entry name keeps the later data.
QHash<QString, QByteArray> parts(const QString& path) {
    QHash<QString, QByteArray> out;
    for (const auto& e : wbtest::readZip(path))
        out.insert(e.name, e.data);
    return out;
}

// The style index of a cell in a sheet part.
int styleOf(const QByteArray& sheetXml, const QString& ref) {
    // Matches the opening of the cell element with an optional s attribute. A cell without s
    // counts as style 0, and -1 means no cell with that reference was found.
    const QRegularExpression re(QStringLiteral("<c r=\"%1\"(?: s=\"(\\d+)\")?").arg(ref));
    const auto m = re.match(QString::fromUtf8(sheetXml));
    if (!m.hasMatch())
        return -1;
    return m.captured(1).isEmpty() ? 0 : m.captured(1).toInt();
}

QStringList filesIn(const QString& dir) {
    // Hidden files are listed too, so a leftover temporary or lock file beside the workbook shows
    // up in the comparisons below.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

TEST(XlsxAppenderTest, AppendsRowsAndKeepsEveryOtherPartByteForByte) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("template.xlsx"));
    writeTemplate(path);
    const auto before = parts(path);

    // A text over 300 characters long, which the read-back below must return whole.
    const QString longText = QString(300, u'p') + QStringLiteral(" akhir");
    XlsxAppender a(path);
    // Looked up in lower case here and appended to as " detail " below, so sheet names are matched
    // regardless of case and surrounding blanks.
    EXPECT_EQ(a.lastRow(QStringLiteral("rap")), 2);
    EXPECT_EQ(a.lastRow(QStringLiteral("Detail")), 1);
    // The rows cover XML metacharacters, an empty Value(), leading and trailing blanks, a negative
    // number and a very large one, a date, and both booleans.
    a.appendRow(QStringLiteral("RAP"),
                {QStringLiteral("1"), QStringLiteral("Pekerjaan <tanah> & galian"), longText,
                 12.3456, -2500000.0, QDate(2024, 5, 17), false});
    a.appendRow(QStringLiteral("RAP"), {QStringLiteral("2"), Value(), QStringLiteral("  spasi  "),
                                        0.1, 1e15, Value(), true});
    a.appendRow(QStringLiteral(" detail "), {QStringLiteral("1"), QStringLiteral("PAY-01"),
                                             QStringLiteral("17/05/2024"), 99.5});
    // lastRow counts queued rows before commit: the 2 existing rows plus 2 appended rows give 4.
    EXPECT_EQ(a.lastRow(QStringLiteral("RAP")), 4);
    a.commit();

    const auto after = parts(path);
    // Only the two sheet parts that received rows may differ. Every other part, including styles
    // and the Catatan sheet, must match byte for byte.
    EXPECT_EQ(after.keys().size(), before.keys().size());
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (it.key() == u"xl/worksheets/sheet1.xml" || it.key() == u"xl/worksheets/sheet2.xml")
            continue;
        EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
    }
    // The sheet parts: everything before the new rows is unchanged but the dimension.
    const QByteArray rapBefore = before.value(QStringLiteral("xl/worksheets/sheet1.xml"));
    const QByteArray rapAfter = after.value(QStringLiteral("xl/worksheets/sheet1.xml"));
    // The old RAP part is split at the end of sheetData. The head must reappear with only the
    // dimension widened from G2 to G4, and the tail must follow unchanged, so the new rows sit
    // exactly between the two.
    const qsizetype cut = rapBefore.indexOf("</sheetData>");
    QByteArray expectedHead = rapBefore.left(cut);
    expectedHead.replace("<dimension ref=\"A1:G2\"/>", "<dimension ref=\"A1:G4\"/>");
    EXPECT_TRUE(rapAfter.startsWith(expectedHead));
    EXPECT_TRUE(rapAfter.endsWith(rapBefore.mid(cut)));

    // New cells take the style of the cell above.
    for (int c = 0; c < kRapHeadings.size(); ++c) {
        const QString col = Cell::columnName(c);
        EXPECT_EQ(styleOf(rapAfter, col + u'3'), styleOf(rapBefore, col + u'2'))
            << col.toStdString();
    }

    const Workbook wb = Workbook::open(path);
    const Sheet& rap = wb.sheet(QStringLiteral("RAP"));
    EXPECT_EQ(rap.lastRow(), 4);
    EXPECT_EQ(rap.cell(2, 2).text(), QStringLiteral("Saldo awal"));
    EXPECT_EQ(rap.cell(3, 1).text(), QStringLiteral("Pekerjaan <tanah> & galian"));
    EXPECT_EQ(rap.cell(3, 2).text(), longText); // written whole
    EXPECT_EQ(rap.cell(3, 3).number(), 12.3456);
    EXPECT_EQ(rap.cell(3, 4).number(), -2500000.0);
    EXPECT_EQ(rap.cell(3, 5).toDate().value, QDate(2024, 5, 17));
    // The date must come back as a Date cell, not as a bare number.
    EXPECT_EQ(rap.cell(3, 5).kind(), CellKind::Date);
    EXPECT_EQ(rap.cell(3, 6).kind(), CellKind::Boolean);
    // Value() writes nothing, so the cell reads as empty rather than as empty text.
    EXPECT_TRUE(rap.cell(4, 1).isEmpty());
    EXPECT_EQ(rap.cell(4, 2).text(), QStringLiteral("  spasi  "));
    EXPECT_EQ(rap.cell(4, 4).number(), 1e15);
    const Sheet& detail = wb.sheet(QStringLiteral("Detail"));
    EXPECT_EQ(detail.cell(2, 1).text(), QStringLiteral("PAY-01"));
    EXPECT_EQ(detail.cell(2, 3).number(), 99.5);
    EXPECT_EQ(wb.sheet(QStringLiteral("Catatan")).cell(1, 0).text(),
              QStringLiteral("Jangan diubah"));
    // Commit must leave no temporary file beside the workbook.
    EXPECT_EQ(filesIn(dir.path()), QStringList{"template.xlsx"});
}

// commit may be called again on the same appender, and each round lands after the last. Heading in
// row 1, round 0 in rows 2 to 4, round 1 in rows 5 to 7, hence lastRow 7 and T1 in row 7.
TEST(XlsxAppenderTest, AppendingTwiceKeepsBothSets) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("template.xlsx"));
    writeTemplate(path);
    XlsxAppender a(path);
    for (int round = 0; round < 2; ++round) {
        for (int i = 1; i <= 3; ++i)
            a.appendRow(QStringLiteral("Detail"),
                        {QString::number(i), QStringLiteral("T%1").arg(round)});
        a.commit();
    }
    const Workbook wb = Workbook::open(path);
    const Sheet& s = wb.sheet(QStringLiteral("Detail"));
    EXPECT_EQ(s.lastRow(), 7);
    EXPECT_EQ(s.cell(4, 0).text(), QStringLiteral("3"));
    EXPECT_EQ(s.cell(5, 0).text(), QStringLiteral("1"));
    EXPECT_EQ(s.cell(7, 1).text(), QStringLiteral("T1"));
}

// An ExactNumber is written into <v> as its digits, beyond what a double keeps. A comma decimal
// throws at appendRow and its row is not queued, so only one data row follows the heading.
TEST(XlsxAppenderTest, AppendsExactNumbersDigitForDigit) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("template.xlsx"));
    writeTemplate(path);
    XlsxAppender a(path);
    a.appendRow(QStringLiteral("Detail"),
                {QStringLiteral("1"), ExactNumber{QStringLiteral("12345678901234.56789")}});
    EXPECT_THROW(a.appendRow(QStringLiteral("Detail"), {ExactNumber{QStringLiteral("1,5")}}),
                 WorkbookError);
    a.commit();
    QByteArray sheets;
    // All sheet parts are joined so the search does not depend on which part holds Detail.
    for (const auto& e : wbtest::readZip(path))
        if (e.name.startsWith(QStringLiteral("xl/worksheets/")))
            sheets += e.data;
    EXPECT_TRUE(sheets.contains("<v>12345678901234.56789</v>"));
    EXPECT_EQ(Workbook::open(path).sheet(QStringLiteral("Detail")).lastRow(), 2);
}

// The 2000 wide rows are given so that commit calls the progress callback at least twice. The test
// relies on that second call to cancel.
TEST(XlsxAppenderTest, AFailureOrCancelLeavesTheOriginalUntouched) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("template.xlsx"));
    writeTemplate(path);
    const QByteArray original = wbtest::readFile(path);
    {
        XlsxAppender a(path);
        for (int i = 0; i < 2000; ++i)
            a.appendRow(QStringLiteral("RAP"), {QString::number(i), QString(200, u'z'), double(i)});
        int calls = 0;
        try {
            // The first call returns true (calls becomes 1). The second returns false (calls
            // becomes 2), and commit must throw Cancelled with the file name in the message.
            a.commit([&](double) { return ++calls < 2; });
            ADD_FAILURE() << "not cancelled";
        } catch (const WorkbookError& e) {
            EXPECT_EQ(e.reason(), WorkbookError::Reason::Cancelled);
            EXPECT_TRUE(e.message().contains(u"template.xlsx"));
        }
    }
    // After the cancelled commit and the appender's destruction at the end of the block, the bytes
    // are identical and no partial file remains.
    EXPECT_EQ(wbtest::readFile(path), original);
    EXPECT_EQ(filesIn(dir.path()), QStringList{"template.xlsx"});

    XlsxAppender a(path);
    a.appendRow(QStringLiteral("RAP"), {QStringLiteral("ok")});
    // A 40000-character text and an unknown sheet are both refused at appendRow. With no commit,
    // the earlier valid row is not written and the file keeps its original bytes.
    EXPECT_THROW(a.appendRow(QStringLiteral("RAP"), {QString(40000, u'x')}), WorkbookError);
    EXPECT_THROW(a.appendRow(QStringLiteral("Tidak Ada"), {QStringLiteral("x")}), WorkbookError);
    EXPECT_EQ(wbtest::readFile(path), original);
}

// Starts from a minimal workbook whose sheet is a self-closing sheetData and whose styles lack a
// date format. The appender must start at row 1 and add its own date cell format, growing cellXfs
// from 2 entries to 3.
TEST(XlsxAppenderTest, AppendsToAnEmptySheetAndAddsADateStyleWhenNoneExists) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plain.xlsx"));
    wbtest::writeMinimalXlsx(path, QStringLiteral("RAP"), QString());
    // An empty sheet written as <sheetData/>, and no date style in the workbook.
    QList<wbtest::ZipEntry> entries = wbtest::readZip(path);
    for (auto& e : entries) {
        if (e.name == u"xl/worksheets/sheet1.xml")
            e.data.replace("<sheetData></sheetData>", "<dimension ref=\"A1\"/><sheetData/>");
        if (e.name == u"xl/styles.xml")
            e.data.replace(
                "<cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf "
                "numFmtId=\"4\"/></cellXfs>",
                "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"4\"/></cellXfs>");
    }
    wbtest::writeZip(path, entries);

    XlsxAppender a(path);
    // A sheet with no rows reports 0, so the first appended row becomes row 1.
    EXPECT_EQ(a.lastRow(QStringLiteral("RAP")), 0);
    a.appendRow(QStringLiteral("RAP"), {QStringLiteral("Tanggal"), QDate(2024, 12, 31)});
    a.commit();
    const Workbook wb = Workbook::open(path);
    const Sheet& s = wb.sheet(QStringLiteral("RAP"));
    EXPECT_EQ(s.cell(1, 0).text(), QStringLiteral("Tanggal"));
    EXPECT_EQ(s.cell(1, 1).kind(), CellKind::Date);
    EXPECT_EQ(s.cell(1, 1).toDate().value, QDate(2024, 12, 31));
    const QString styles = QString::fromUtf8(parts(path).value(QStringLiteral("xl/styles.xml")));
    EXPECT_TRUE(styles.contains(QStringLiteral("<cellXfs count=\"3\">")));
    EXPECT_TRUE(QString::fromUtf8(parts(path).value(QStringLiteral("xl/worksheets/sheet1.xml")))
                    .contains(QStringLiteral("<dimension ref=\"A1:B1\"/>")));
}

// The files we write open in LibreOffice with the right values.
TEST(XlsxAppenderTest, LibreOfficeReadsWhatWeWrote) {
    // findExecutable searches PATH; without soffice the test is skipped, not failed.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("template.xlsx"));
    writeTemplate(path);
    XlsxAppender a(path);
    a.appendRow(QStringLiteral("RAP"),
                {QStringLiteral("1"), QStringLiteral("Galian"), QString(300, u'q'), 2.5, 125000.0});
    a.commit();
    QProcess p;
    // A user profile inside the temporary folder keeps the conversion apart from any existing
    // LibreOffice profile. The CSV is written next to the workbook as template.csv.
    p.start(soffice, {"--headless", "-env:UserInstallation=file://" + dir.filePath("profile"),
                      "--convert-to", "csv", "--outdir", dir.path(), path});
    // Waits up to two minutes. Only the CSV's content is checked, not the exit code.
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString csv =
        QString::fromUtf8(wbtest::readFile(dir.filePath(QStringLiteral("template.csv"))));
    EXPECT_TRUE(csv.contains(QStringLiteral("Galian"))) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QString(300, u'q')));
    // Column 4 carries the #,##0 format, so the CSV may hold the value with or without the
    // thousands separator.
    EXPECT_TRUE(csv.contains(QStringLiteral("125,000")) || csv.contains(QStringLiteral("125000")));
}
