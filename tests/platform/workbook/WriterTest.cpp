/*
 * Tests that XlsxWriter output reads back through Workbook::open with kinds, text, numbers and
 * dates intact, and that the sheet and style XML carry the frozen pane, autofilter, column width
 * and number format. Bad sheet names and values a cell cannot hold must throw WorkbookError, and a
 * writer destroyed without close() must leave no file. A sheet read from the generated sample .xls
 * must copy into a new .xlsx cell for cell. Each test uses its own QTemporaryDir, so directory
 * listings can be checked exactly.
 */
#include "WorkbookFixtures.h"

#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxWriter.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace workbook;

namespace {

// Scans every entry of the zip at path and returns the named part's bytes. A missing part gives an
// empty array, so the later contains() checks fail instead of crashing.
QByteArray part(const QString& path, const QString& name) {
    for (const auto& e : wbtest::readZip(path))
        if (e.name == name)
            return e.data;
    return {};
}

} // namespace

TEST(XlsxWriterTest, WritesTypedFormattedCellsThatReadBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.xlsx"));
    // Three hundred characters followed by a suffix, so a read-back that cut the text short would
    // lose the suffix and fail the comparison.
    const QString longText = QString(300, u'x') + QStringLiteral("akhir");
    {
        XlsxWriter w(path);
        w.addSheet(QStringLiteral("RAP"));
        // Rows are passed as sheet row numbers and columns zero-based: row 1, column 2 is C1,
        // which is read back as "Total" below.
        w.writeHeadings(1, {"No", "Uraian", "Total", "Tanggal", "Aktif"});
        w.setColumnWidth(1, 40);
        w.setColumnFormat(2, QStringLiteral("#,##0.00;(#,##0.00)"));
        w.writeRow(2, {QStringLiteral("1"), longText, 1234567.891, QDate(2024, 2, 29), true});
        w.writeRow(3, {QStringLiteral("2"), QStringLiteral("tab\there"), -5.0,
                       QDateTime(QDate(2024, 3, 1), QTime(13, 30)), false});
        // The cached result is 1234567.891 + (-5.0) = 1234562.891, and the check below expects the
        // reader to return that value.
        w.writeFormula(4, 2, QStringLiteral("=SUM(C2:C3)"), 1234562.891,
                       CellStyle{QString(), true});
        w.freezeRows(1);
        // Rows 1 to 3 and columns 0 to 4 give the ref A1:E3 that is checked in the sheet XML.
        w.setAutoFilter({1, 0, 3, 4});
        w.close();
    }
    const Workbook wb = Workbook::open(path);
    const Sheet& s = wb.sheet(QStringLiteral("RAP"));
    EXPECT_EQ(s.cell(1, 2).text(), QStringLiteral("Total"));
    EXPECT_EQ(s.cell(2, 0).kind(), CellKind::Text);
    EXPECT_EQ(s.cell(2, 1).text(), longText);
    EXPECT_EQ(s.cell(2, 2).number(), 1234567.891);
    EXPECT_EQ(s.cell(2, 3).kind(), CellKind::Date);
    EXPECT_EQ(s.cell(2, 3).toDate().value, QDate(2024, 2, 29));
    // The reader returns date-times as UTC.
    EXPECT_EQ(s.cell(3, 3).toDateTime().value,
              QDateTime(QDate(2024, 3, 1), QTime(13, 30), Qt::UTC));
    EXPECT_EQ(s.cell(2, 4).kind(), CellKind::Boolean);
    EXPECT_EQ(s.cell(3, 1).text(), QStringLiteral("tab\there"));
    EXPECT_TRUE(s.cell(4, 2).isFormula());
    EXPECT_EQ(s.cell(4, 2).number(), 1234562.891);

    const QString sheetXml =
        QString::fromUtf8(part(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    EXPECT_TRUE(sheetXml.contains(
        QRegularExpression(QStringLiteral("<pane [^>]*ySplit=\"1\"[^>]*state=\"frozen\""))));
    EXPECT_TRUE(sheetXml.contains(QStringLiteral("<autoFilter ref=\"A1:E3\"")));
    // Zero-based column 1 appears as min="2" max="2" in the XML.
    EXPECT_TRUE(sheetXml.contains(
        QRegularExpression(QStringLiteral("<col min=\"2\" max=\"2\" width=\"40"))));
    const QString styles = QString::fromUtf8(part(path, QStringLiteral("xl/styles.xml")));
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"#,##0.00;(#,##0.00)\"")));
    EXPECT_TRUE(styles.contains(QStringLiteral("<b/>")));
    // Hidden files are listed too, so a leftover temporary file next to new.xlsx would raise the
    // count above one.
    EXPECT_TRUE(QDir(dir.path())
                    .entryList(QDir::Hidden | QDir::Files)
                    .contains(QStringLiteral("new.xlsx")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files).size(), 1);
}

TEST(XlsxWriterTest, RefusesWhatACellCannotHoldAndLeavesNothingBehind) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.xlsx"));
    {
        XlsxWriter w(path);
        w.addSheet(QStringLiteral("S"));
        EXPECT_THROW(w.addSheet(QStringLiteral(" s")), WorkbookError);
        EXPECT_THROW(w.addSheet(QStringLiteral("a/b")), WorkbookError);
        try {
            // Row 7, column 2 is C7, and the error message must name it.
            w.write(7, 2, QString(40000, u'y'));
            ADD_FAILURE();
        } catch (const WorkbookError& e) {
            EXPECT_EQ(e.reason(), WorkbookError::Reason::InvalidValue);
            EXPECT_TRUE(e.message().contains(u"C7"));
        }
        EXPECT_THROW(w.write(2, 0, ExactNumber{QStringLiteral("1.5")}), WorkbookError)
            << "libxlsxwriter would store it as double";
        // 32767 characters are accepted while 40000 throw, so the length limit lies between the
        // two.
        w.write(1, 0, QString(32767, u'y'));
        // Destroyed without close(): no file, no temporary file.
    }
    EXPECT_TRUE(
        QDir(dir.path()).entryList(QDir::Hidden | QDir::Files | QDir::NoDotAndDotDot).isEmpty());
}

TEST(XlsxWriterTest, CarriesAnXlsSheetIntoANewXlsx) {
    QTemporaryDir dir;
    const QString xls = dir.filePath(QStringLiteral("old.xls"));
    wbtest::writeSampleXls(xls);
    const Workbook source = Workbook::open(xls);
    const QString xlsx = dir.filePath(QStringLiteral("old.xlsx"));
    {
        XlsxWriter w(xlsx);
        for (const QString& name : source.sheetNames()) {
            // Names are trimmed because addSheet rejects a name with leading space, as the
            // previous test shows.
            w.addSheet(name.trimmed());
            w.writeSheet(source.sheet(name));
        }
        w.close();
    }
    const Workbook copy = Workbook::open(xlsx);
    ASSERT_EQ(copy.sheetNames().size(), source.sheetNames().size());
    for (const QString& name : source.sheetNames()) {
        const Sheet& a = source.sheet(name);
        const Sheet& b = copy.sheet(name);
        EXPECT_EQ(b.lastRow(), a.lastRow());
        EXPECT_EQ(b.mergedRanges(), a.mergedRanges());
        // Rows run from 1 to lastRow and columns from 0, matching the indexing above.
        for (int r = 1; r <= a.lastRow(); ++r)
            for (int c = 0; c < a.columnCount(); ++c) {
                SCOPED_TRACE(a.cell(r, c).reference().toStdString());
                EXPECT_EQ(b.cell(r, c).kind(), a.cell(r, c).kind());
                EXPECT_EQ(b.cell(r, c).text(), a.cell(r, c).text());
            }
    }
}
