/*
 * Tests XlsxStreamWriter, which writes sheets row by row into an xlsx that Workbook::open must
 * read back with the same kinds and values. Each test writes into a temporary directory and closes
 * the writer. It then checks cells through Workbook and, where layout matters, the raw XML parts
 * that part() pulls out of the zip. filesIn() checks that finishing or abandoning a writer leaves
 * exactly the expected files.
 */
#include "WorkbookFixtures.h"

#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxStreamWriter.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

using namespace workbook;

namespace {

// Returns the bytes of the zip entry with exactly this name, or an empty array if none matches.
// The whole archive is read again on each call.
QByteArray part(const QString& path, const QString& name) {
    for (const auto& e : wbtest::readZip(path))
        if (e.name == name)
            return e.data;
    return {};
}

// Hidden files are included so that no leftover file escapes the check.
QStringList filesIn(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::Hidden | QDir::Files | QDir::NoDotAndDotDot);
}

} // namespace

TEST(XlsxStreamWriterTest, WritesTypedFormattedSheetsThatReadBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.xlsx"));
    // An existing file at the target path must be replaced, not appended to or refused.
    wbtest::writeFile(path, "an older file that is replaced");
    const QString longText = QString(300, u'x') + QStringLiteral("akhir");
    const QString markup = QStringLiteral("A & B <c> \"d\" \u00e9\u20ac bel\x07l");
    {
        XlsxStreamWriter w(path);
        w.addSheet(QStringLiteral("RAP"));
        // Column indexes are 0-based: column 1 appears in the sheet XML as <col min="2" max="2">.
        w.setColumnWidth(1, 40);
        w.setColumnFormat(2, QStringLiteral("#,##0.00;(#,##0.00)"));
        w.freezeRows(1);
        w.writeHeadings(1, {"No", "Uraian", "Total", "Tanggal", "Aktif"});
        // The row mixes text, a 305-character string, a double, a date and a bool. The date must
        // read back as CellKind::Date, and styles.xml must hold the dd/mm/yyyy format.
        w.writeRow(2, {QStringLiteral("1"), longText, 1234567.891, QDate(2024, 2, 29), true});
        w.writeRow(3, {QStringLiteral(" 2 "), markup, -5.0,
                       QDateTime(QDate(2024, 3, 1), QTime(13, 30)), false});
        w.write(5, 0, QStringLiteral("TOTAL"), CellStyle{QString(), true});
        // The cached result 1234562.891 is 1234567.891 plus -5.0, and it is what reads back as the
        // cell's number.
        w.writeFormula(5, 2, QStringLiteral("SUBTOTAL(9,C2:C3)"), 1234562.891,
                       CellStyle{QStringLiteral("#,##0.00;(#,##0.00)"), true});
        // CellRange{1, 0, 3, 4} covers rows 1 to 3 and columns A to E. It appears as A1:E3 in the
        // sheet and as the absolute 'RAP'!$A$1:$E$3 in workbook.xml.
        w.setAutoFilter({1, 0, 3, 4});
        w.addSheet(QStringLiteral("Detail"));
        // Value() must read back as an empty cell, while 1e-7 and a 15-digit integer must survive
        // exactly.
        w.writeRow(1, {0.1, 1e-7, 123456789012345.0, Value(), QStringLiteral("")});
        w.close();
    }
    const Workbook wb = Workbook::open(path);
    EXPECT_EQ(wb.sheetNames(), (QStringList{"RAP", "Detail"}));
    const Sheet& s = wb.sheet(QStringLiteral("RAP"));
    EXPECT_EQ(s.cell(1, 2).text(), QStringLiteral("Total"));
    EXPECT_EQ(s.cell(2, 0).kind(), CellKind::Text);
    EXPECT_EQ(s.cell(2, 1).text(), longText);
    EXPECT_EQ(s.cell(2, 2).number(), 1234567.891);
    EXPECT_EQ(s.cell(2, 3).kind(), CellKind::Date);
    EXPECT_EQ(s.cell(2, 3).toDate().value, QDate(2024, 2, 29));
    // Date-times read back as UTC.
    EXPECT_EQ(s.cell(3, 3).toDateTime().value,
              QDateTime(QDate(2024, 3, 1), QTime(13, 30), Qt::UTC));
    EXPECT_EQ(s.cell(2, 4).kind(), CellKind::Boolean);
    EXPECT_FALSE(s.cell(3, 4).boolean());
    EXPECT_EQ(s.cell(3, 0).text(), QStringLiteral(" 2 "));
    EXPECT_EQ(s.cell(3, 1).text(), QStringLiteral("A & B <c> \"d\" \u00e9\u20ac bel\x07l"));
    EXPECT_EQ(s.cell(5, 0).text(), QStringLiteral("TOTAL"));
    EXPECT_TRUE(s.cell(5, 2).isFormula());
    EXPECT_EQ(s.cell(5, 2).number(), 1234562.891);
    const Sheet& d = wb.sheet(QStringLiteral("detail"));
    EXPECT_EQ(d.cell(1, 0).number(), 0.1);
    EXPECT_EQ(d.cell(1, 1).number(), 1e-7);
    EXPECT_EQ(d.cell(1, 2).number(), 123456789012345.0);
    EXPECT_TRUE(d.cell(1, 3).isEmpty());

    const QString sheetXml =
        QString::fromUtf8(part(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    EXPECT_TRUE(sheetXml.contains(
        QRegularExpression(QStringLiteral("<pane [^>]*ySplit=\"1\"[^>]*state=\"frozen\""))));
    EXPECT_TRUE(sheetXml.contains(QStringLiteral("<autoFilter ref=\"A1:E3\"")));
    EXPECT_TRUE(sheetXml.contains(
        QRegularExpression(QStringLiteral("<col min=\"2\" max=\"2\" width=\"40"))));
    const QString styles = QString::fromUtf8(part(path, QStringLiteral("xl/styles.xml")));
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"#,##0.00;(#,##0.00)\"")));
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"dd/mm/yyyy\"")));
    EXPECT_TRUE(styles.contains(QStringLiteral("<b/>")));
    const QString book = QString::fromUtf8(part(path, QStringLiteral("xl/workbook.xml")));
    EXPECT_TRUE(book.contains(QStringLiteral("'RAP'!$A$1:$E$3")));
    // Only the target remains; writing leaves no temporary file in the directory.
    EXPECT_EQ(filesIn(dir), QStringList{"export.xlsx"});
}

TEST(XlsxStreamWriterTest, RefusesWhatItCannotWriteAndLeavesNothingBehind) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.xlsx"));
    // Runs fn and returns the WorkbookError reason it throws. Reason::Empty stands for "nothing
    // thrown", since no call here is expected to throw that reason.
    auto reason = [](const std::function<void()>& fn) {
        try {
            fn();
        } catch (const WorkbookError& e) {
            return e.reason();
        }
        return WorkbookError::Reason::Empty; // nothing thrown
    };
    {
        XlsxStreamWriter w(path);
        w.addSheet(QStringLiteral("S"));
        // Both names are refused with InvalidValue: " s" differs from "S" only by a space and
        // case, and "a/b" holds a slash.
        EXPECT_EQ(reason([&] { w.addSheet(QStringLiteral(" s")); }),
                  WorkbookError::Reason::InvalidValue);
        EXPECT_EQ(reason([&] { w.addSheet(QStringLiteral("a/b")); }),
                  WorkbookError::Reason::InvalidValue);
        w.write(2, 1, 1.0);
        // Cells must move forward. Rewriting B2, going back to row 1, and calling freezeRows after
        // cells have been written are all refused.
        EXPECT_EQ(reason([&] { w.write(2, 1, 2.0); }), WorkbookError::Reason::InvalidValue);
        EXPECT_EQ(reason([&] { w.write(1, 5, 2.0); }), WorkbookError::Reason::InvalidValue);
        EXPECT_EQ(reason([&] { w.freezeRows(1); }), WorkbookError::Reason::InvalidValue);
        // A refused write does not advance the writer: row 3 is still accepted below after the
        // writes to rows 7 and 8 were refused. Text of 40000 characters is refused, while 32767
        // characters are accepted.
        EXPECT_EQ(reason([&] { w.write(7, 2, QString(40000, u'y')); }),
                  WorkbookError::Reason::InvalidValue);
        EXPECT_EQ(reason([&] { w.write(8, 0, std::numeric_limits<double>::infinity()); }),
                  WorkbookError::Reason::InvalidValue);
        w.write(3, 0, QString(32767, u'y'));
        // Destroyed without close(): no file, no temporary file.
    }
    EXPECT_TRUE(filesIn(dir).isEmpty());
    // A missing directory already fails at construction, with CannotWrite.
    EXPECT_EQ(reason([&] { XlsxStreamWriter w(dir.filePath(QStringLiteral("no/such/x.xlsx"))); }),
              WorkbookError::Reason::CannotWrite);
}

TEST(XlsxStreamWriterTest, LargeSheetsStreamIntoAValidFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.xlsx"));
    // 30000 rows of text and numbers. The last row and one middle row are spot-checked after
    // reading back.
    const int rows = 30000;
    {
        XlsxStreamWriter w(path);
        w.addSheet(QStringLiteral("Detail"));
        for (int r = 1; r <= rows; ++r)
            w.writeRow(r, {QStringLiteral("Uraian %1").arg(r), double(r) * 1.5});
        w.close();
    }
    const Workbook wb = Workbook::open(path);
    const Sheet& s = wb.sheet(QStringLiteral("Detail"));
    EXPECT_EQ(s.lastRow(), rows);
    EXPECT_EQ(s.cell(rows, 0).text(), QStringLiteral("Uraian %1").arg(rows));
    EXPECT_EQ(s.cell(rows, 1).number(), rows * 1.5);
    EXPECT_EQ(s.cell(12345, 1).number(), 12345 * 1.5);
}

TEST(XlsxStreamWriterTest, WritesExactNumbersDigitForDigit) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("exact.xlsx"));
    {
        XlsxStreamWriter w(path);
        // One sheet with headings in row 1, widths 12 and 16, and column 1 formatted, so data rows
        // start at 2.
        w.addHeadedSheet(QStringLiteral("RAP"), {"Volume", "Total"}, {12, 16},
                         {{1, QStringLiteral("#,##0.00;(#,##0.00)")}});
        // More digits than a double holds: the file keeps every one of them.
        w.writeRow(2, {ExactNumber{QStringLiteral("0.125")},
                       ExactNumber{QStringLiteral("12345678901234.56789")}});
        // "1.5E-3" must be written in plain decimals as <v>0.0015</v>, and "-7" stays as it is.
        w.writeRow(3, {ExactNumber{QStringLiteral("1.5E-3")}, ExactNumber{QStringLiteral("-7")}});
        w.writeFormula(4, 1, QStringLiteral("SUM(B2:B3)"),
                       ExactNumber{QStringLiteral("12345678901227.56789")});
        try {
            // A comma decimal is not a number: the error names cell A5, and no number is left
            // there.
            w.write(5, 0, ExactNumber{QStringLiteral("12,5")});
            ADD_FAILURE() << "not a number";
        } catch (const WorkbookError& e) {
            EXPECT_EQ(e.reason(), WorkbookError::Reason::InvalidValue);
            EXPECT_TRUE(e.message().contains(u"A5"));
        }
        w.close();
    }
    const QString xml = QString::fromUtf8(part(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<v>12345678901234.56789</v>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<v>0.0015</v>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<v>-7</v>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<f>SUM(B2:B3)</f><v>12345678901227.56789</v>")));
    const Workbook wb = Workbook::open(path);
    const Sheet& s = wb.sheet(QStringLiteral("RAP"));
    EXPECT_EQ(s.cell(2, 0).kind(), CellKind::Number);
    EXPECT_EQ(s.cell(2, 0).number(), 0.125);
    EXPECT_FALSE(s.cell(5, 0).kind() == CellKind::Number);
}

TEST(XlsxStreamWriterTest, TextsThatLookLikeExcelEscapesReadBackAsTyped) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("texts.xlsx"));
    // Texts with _xHHHH_ patterns, a control character and XML markup must come back unchanged
    // rather than decoded.
    const QStringList texts = {QStringLiteral("_x0041_"), QStringLiteral("kode_x00A0_b"),
                               QStringLiteral("a\u0001b"), QStringLiteral("<&>\"'"),
                               QStringLiteral("under_score")};
    {
        XlsxStreamWriter w(path);
        w.addSheet(QStringLiteral("S"));
        for (int i = 0; i < texts.size(); ++i)
            w.write(i + 1, 0, texts[i]);
        w.close();
    }
    const Workbook wb = Workbook::open(path);
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(wb.sheet(QStringLiteral("S")).cell(i + 1, 0).text(), texts[i]);
}

TEST(XlsxStreamWriterTest, CarriesASheetAsReadWithItsMergedRanges) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("sample.xlsx"));
    wbtest::writeSampleXlsx(source);
    const Workbook in = Workbook::open(source);
    const QString target = dir.filePath(QStringLiteral("carried.xlsx"));
    {
        XlsxStreamWriter w(target);
        for (const QString& name : in.sheetNames()) {
            const Sheet& sheet = in.sheet(name);
            w.addSheet(sheet.name());
            // writeSheet copies a read sheet with its kinds, texts and merges. Writing after it
            // continues below the sheet's last row.
            w.writeSheet(sheet);
            w.write(sheet.lastRow() + 1, 0, QStringLiteral("baru"));
        }
        w.close();
    }
    const Workbook out = Workbook::open(target);
    ASSERT_EQ(out.sheetNames(), in.sheetNames());
    for (const QString& name : in.sheetNames()) {
        const Sheet& a = in.sheet(name);
        const Sheet& b = out.sheet(name);
        EXPECT_EQ(b.mergedRanges(), a.mergedRanges());
        for (int r = 1; r <= a.lastRow(); ++r)
            for (int c = 0; c < a.columnCount(); ++c) {
                EXPECT_EQ(b.cell(r, c).kind(), a.cell(r, c).kind())
                    << Cell::reference(r, c).toStdString();
                EXPECT_EQ(b.cell(r, c).text(), a.cell(r, c).text())
                    << Cell::reference(r, c).toStdString();
            }
        EXPECT_EQ(b.cell(a.lastRow() + 1, 0).text(), QStringLiteral("baru"));
    }
}
