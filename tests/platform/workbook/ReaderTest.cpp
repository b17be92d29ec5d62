/*
 * Checks that the xlsx, ods, regular-sector xls and mini-stream xls readers all turn the same
 * fixture table into identical typed cells. SameTableTest writes the sample for its parameter into
 * a temporary directory, and each test opens it with Workbook::open and compares cells, Table
 * lookups and merged ranges against expectedSample(). A separate test builds an .xls whose shared
 * strings spill over several records.
 */
#include "WorkbookFixtures.h"

#include "platform/workbook/Workbook.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace workbook;

namespace {

// One expected cell: 1-based row, 0-based column, the kind and text a reader must report, and
// whether it is a formula whose text is its stored result.
struct Expected {
    int row;
    int column;
    CellKind kind;
    QString text;
    bool formula = false;
};

// The sample table as every reader must deliver it.
const QList<Expected>& expectedSample() {
    // Rows are 1-based here, while the fixture's sheet is 0-based, so fixture row 1 is row 2
    // below. The formula cells show the fixture's stored values 2 and 1e-7, not a result of its
    // =1+1. Cell (4,4) is left out and checked on its own.
    static const QList<Expected> cells = {
        {1, 0, CellKind::Text, "Kode"},
        {1, 1, CellKind::Text, "Jumlah"},
        {1, 2, CellKind::Text, "Tanggal"},
        {1, 3, CellKind::Text, "PPN"},
        {1, 4, CellKind::Text, "Catatan"},
        {1, 5, CellKind::Text, "Rumus"},
        {2, 0, CellKind::Text, "A-1"},
        {2, 1, CellKind::Number, "1234.5"},
        {2, 2, CellKind::Date, "2024-01-31"},
        {2, 3, CellKind::Boolean, "TRUE"},
        {2, 4, CellKind::Text, "satu & <dua>"},
        {2, 5, CellKind::Number, "2", true},
        {3, 0, CellKind::Text, "B-2"},
        {3, 1, CellKind::Number, "-0.25"},
        {3, 2, CellKind::Date, "2023-12-01"},
        {3, 3, CellKind::Boolean, "FALSE"},
        {3, 4, CellKind::Empty, ""},
        {3, 5, CellKind::Number, "1e-07", true},
        {4, 0, CellKind::Text, "12.5"},
        {4, 1, CellKind::Text, "abc"},
        {4, 2, CellKind::Text, "31/01/2024"},
        {4, 3, CellKind::Text, "ya"},
        {4, 5, CellKind::Empty, ""},
        {5, 0, CellKind::Empty, ""},
        {5, 3, CellKind::Empty, ""},
        {6, 0, CellKind::Text, "Gabung"},
        {6, 1, CellKind::Empty, ""},
        {6, 2, CellKind::Number, "42"},
    };
    return cells;
}

class SameTableTest : public ::testing::TestWithParam<const char*> {
protected:
    QString write() {
        const QString ext = QString::fromLatin1(GetParam());
        // ext.left(3 + (ext == "xlsx")) keeps four letters only for xlsx: "xls-mini" becomes
        // sample.xls and "ods" stays sample.ods.
        const QString path =
            dir.filePath(QStringLiteral("sample.") + ext.left(3 + (ext == u"xlsx")));
        if (ext == u"xlsx")
            wbtest::writeSampleXlsx(path);
        else if (ext == u"ods")
            wbtest::writeSampleOds(path);
        else if (ext == u"xls")
            wbtest::writeSampleXls(path);
        else
            wbtest::writeSampleXls(path, false, true); // a small file: stream in the mini stream
        return path;
    }
    // Holds the written file, which is removed together with the fixture after each test.
    QTemporaryDir dir;
};

} // namespace

TEST_P(SameTableTest, ReadsTheSameTypedValues) {
    const Workbook wb = Workbook::open(write());
    EXPECT_EQ(wb.sheetNames().size(), 2);
    const Sheet& s = wb.sheet(QStringLiteral("data"));
    // lastRow is 1-based: the fixture's last row index 5 reads as 6, and the empty fifth row does
    // not stop the count.
    EXPECT_EQ(s.lastRow(), 6);
    for (const Expected& e : expectedSample()) {
        const Cell c = s.cell(e.row, e.column);
        SCOPED_TRACE(c.reference().toStdString());
        EXPECT_EQ(c.kind(), e.kind);
        EXPECT_EQ(c.text(), e.text);
        EXPECT_EQ(c.row(), e.row);
        EXPECT_EQ(c.isFormula(), e.formula);
    }
    // The 275-character text is checked by its length and ending rather than in full.
    const Cell longText = s.cell(4, 4);
    EXPECT_EQ(longText.kind(), CellKind::Text);
    EXPECT_EQ(longText.text().size(), 275);
    EXPECT_TRUE(longText.text().endsWith(u"akhir"));

    // Sheet names: trimmed and case-insensitive.
    ASSERT_NE(wb.findSheet(QStringLiteral("DETAIL")), nullptr);
    // The second sheet is named " Detail " with spaces in the ods and xls fixtures and "Detail" in
    // xlsx. The lookup must therefore trim and ignore case in all four formats.
    EXPECT_EQ(wb.findSheet(QStringLiteral("  detail"))->cell(2, 0).text(), QStringLiteral("1"));
}

TEST_P(SameTableTest, TellsTypedValuesFromTextAndMismatches) {
    const Workbook wb = Workbook::open(write());
    const Table t(wb.sheet(QStringLiteral("Data")));
    // Five records: heading row 1 supplies the column names, which leaves rows 2 to 6.
    EXPECT_EQ(t.recordCount(), 5);
    EXPECT_EQ(t.column(QStringLiteral(" jumlah ")), 1);
    EXPECT_EQ(t.missingColumns({"Kode", "Volume"}), QStringList{"Volume"});

    const Reading<double> typed = t.value(0, "Jumlah").toNumber();
    EXPECT_EQ(typed.source, Source::Typed);
    EXPECT_EQ(typed.value, 1234.5);
    // Record 2 is sheet row 4. There the text "12.5" under Kode parses as a number, while "abc"
    // under Jumlah cannot.
    const Reading<double> fromText = t.value(2, "Kode").toNumber();
    EXPECT_EQ(fromText.source, Source::FromText);
    EXPECT_EQ(fromText.value, 12.5);
    EXPECT_EQ(t.value(2, "Jumlah").toNumber().source, Source::Mismatch);
    EXPECT_EQ(t.value(2, "Jumlah").row(), 4);
    // Record 1 is sheet row 3, where Catatan has no cell.
    EXPECT_EQ(t.value(1, "Catatan").toNumber().source, Source::Empty);

    EXPECT_EQ(t.value(0, "Tanggal").toDate().source, Source::Typed);
    EXPECT_EQ(t.value(0, "Tanggal").toDate().value, QDate(2024, 1, 31));
    const Reading<QDate> dateText = t.value(2, "Tanggal").toDate();
    EXPECT_EQ(dateText.source, Source::FromText);
    EXPECT_EQ(dateText.value, QDate(2024, 1, 31));
    EXPECT_EQ(t.value(0, "Jumlah").toDate().source, Source::Mismatch);

    EXPECT_EQ(t.value(0, "PPN").toBoolean().source, Source::Typed);
    EXPECT_TRUE(t.value(0, "PPN").toBoolean().value);
    EXPECT_EQ(t.value(2, "PPN").toBoolean().source, Source::FromText);
    EXPECT_EQ(t.value(0, "Kode").toBoolean().source, Source::Mismatch);
}

TEST_P(SameTableTest, ReportsMergedRangesWithoutFillingThemDown) {
    const Workbook wb = Workbook::open(write());
    const Sheet& s = wb.sheet(QStringLiteral("Data"));
    // B6 lies inside the A6:B6 merge yet stays empty: the merge is only reported, never copied
    // into its cells.
    EXPECT_TRUE(s.cell(6, 1).isEmpty());
    ASSERT_EQ(s.mergedRanges().size(), 1);
    EXPECT_EQ(s.mergedRanges()[0], (CellRange{6, 0, 6, 1}));
    EXPECT_EQ(s.mergedRangeAt(6, 1)->reference(), QStringLiteral("A6:B6"));
}

INSTANTIATE_TEST_SUITE_P(Formats, SameTableTest,
                         ::testing::Values("xlsx", "ods", "xls", "xls-mini"));

// Shared strings of an .xls beyond one record go on in CONTINUE records, splitting strings.
TEST(XlsReaderTest, ReadsLongSharedStringsAcrossContinueRecords) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.xls"));
    wbtest::BiffSheet sheet;
    sheet.name = QStringLiteral("Detail");
    // Sixty strings of 302 to 362 UTF-16 characters, about 40 KB in all. That is far past one
    // 8224-byte record, so some strings are split between records.
    for (int i = 0; i < 60; ++i)
        sheet.cells.append(
            {i, 0, QStringLiteral("%1:").arg(i) + QString(300 + i, QChar(u'a' + i % 26))});
    wbtest::writeFile(
        path, wbtest::compoundFile(QStringLiteral("Workbook"), wbtest::biffWorkbook({sheet})));
    const Workbook wb = Workbook::open(path);
    const Sheet& s = wb.sheet(QStringLiteral("Detail"));
    ASSERT_EQ(s.lastRow(), 60);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(s.cell(i + 1, 0).text(), std::get<QString>(sheet.cells[i].value));
}
