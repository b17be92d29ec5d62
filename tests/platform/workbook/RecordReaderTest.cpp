/*
 * Tests RecordReader, which matches a sheet's heading row against a list of typed Field
 * definitions and turns each later row into a Record or an error message that names its location.
 * It also tests the plainDecimal text normaliser. The fixture writes an xlsx with XlsxWriter,
 * reopens it and gives RecordReader the sheet. Each test then checks column matching, blank-row
 * skipping, refusal messages or number formatting.
 */
#include "platform/workbook/RecordReader.h"
#include "platform/workbook/XlsxWriter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace workbook;

namespace {

// The limits 10 for WORKDESC and 4 for VOLUME are the ones the refusal messages below quote.
const QList<Field> detailFields = {
    {"HEADERID", FieldType::WholeNumber},
    {"WORKDESC", FieldType::Text, true, 10},
    {"VOLUME", FieldType::Number, true, 0, 4},
    {"TANGGAL", FieldType::Date},
    {"PPN", FieldType::Boolean},
    {"COMMENT", FieldType::Text, false},
};

// Writes one sheet "DETAIL" with the given headings and rows and reads it back.
class RecordReaderTest : public ::testing::Test {
protected:
    // The returned reference lives in book, which the next call replaces, so it is valid only
    // until sheet() is called again. Data rows start at sheet row 2, under heading row 1.
    const Sheet& sheet(const QStringList& headings, const QList<QList<Value>>& rows) {
        const QString path = dir.filePath("t.xlsx");
        {
            XlsxWriter w(path);
            w.addSheet("DETAIL");
            w.writeHeadings(1, headings);
            for (int r = 0; r < rows.size(); ++r)
                w.writeRow(r + 2, rows[r]);
            w.close();
        }
        book = std::make_unique<Workbook>(Workbook::open(path));
        return book->sheet("detail");
    }
    QTemporaryDir dir;
    std::unique_ptr<Workbook> book;
};

const QStringList headings = {"HEADERID", "WORKDESC", "VOLUME", "TANGGAL", "PPN", "COMMENT"};

} // namespace

TEST_F(RecordReaderTest, ReadsTypedValuesFromReorderedColumnsInAnyCase) {
    // The headings differ from detailFields in order, case and spacing, and they include the
    // unread SUBTOTAL. The second row gives every value as text.
    const Sheet& s = sheet(
        {"ppn", " Volume ", "SUBTOTAL", "comment", "tanggal", "WorkDesc", "headerid"},
        {{true, 12.5, QString("anything"), QString(), QDate(2026, 3, 1), QString("Galian"), 2.0},
         {QString("TIDAK"), QString("0.0001"), 1.0, QString("catatan"), QString("2026-03-02"),
          QString(" Urug "), QString("3")}});
    RecordReader reader(s, detailFields);
    EXPECT_TRUE(reader.missingColumns().isEmpty());
    QList<Record> records;
    QString error;
    ASSERT_TRUE(reader.readAll(&records, &error)) << error.toStdString();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].sheetRow(), 2);
    EXPECT_EQ(records[0].wholeNumber("HEADERID"), 2);
    // number() returns decimal text, so 12.5 compares as "12.5" and the text "0.0001" stays exact.
    EXPECT_EQ(records[0].number("VOLUME"), "12.5");
    EXPECT_EQ(records[0].date("TANGGAL"), QDate(2026, 3, 1));
    EXPECT_TRUE(records[0].boolean("PPN"));
    EXPECT_TRUE(records[0].isEmpty("COMMENT"));
    EXPECT_EQ(records[1].wholeNumber("headerid"), 3);
    EXPECT_EQ(records[1].number("VOLUME"), "0.0001");
    // Text values are trimmed: " Urug " reads as "Urug".
    EXPECT_EQ(records[1].text("WORKDESC"), "Urug");
    EXPECT_EQ(records[1].date("TANGGAL"), QDate(2026, 3, 2));
    EXPECT_FALSE(records[1].boolean("PPN"));
}

TEST_F(RecordReaderTest, SkipsBlankRowsEvenWithUnreadColumnsFilled) {
    // The middle row has only whitespace or nothing in the read columns, though SUBTOTAL holds
    // 0.0. recordCount still counts it, but readAll drops it.
    const Sheet& s = sheet(headings + QStringList{"SUBTOTAL"},
                           {{1.0, QString("a"), 1.0, QDate(2026, 1, 1), false},
                            {QString(), QString("  "), {}, {}, {}, {}, 0.0},
                            {2.0, QString("b"), 2.0, QDate(2026, 1, 1), false}});
    RecordReader reader(s, detailFields);
    EXPECT_EQ(reader.recordCount(), 3);
    EXPECT_TRUE(reader.isBlank(1));
    QList<Record> records;
    QString error;
    ASSERT_TRUE(reader.readAll(&records, &error));
    ASSERT_EQ(records.size(), 2);
    // Kept records keep their sheet rows, so the record after the blank row is row 4.
    EXPECT_EQ(records[1].sheetRow(), 4);
}

TEST_F(RecordReaderTest, RefusesBadCellsNamingSheetRowAndColumn) {
    struct Case {
        QList<Value> row;
        QString message;
    };
    // Each row gives five values, so COMMENT stays empty. Each case spoils one other cell and
    // expects a message naming sheet DETAIL, sheet row 2 and that column.
    const QList<Case> cases = {
        {{2.4, QString("a"), 1.0, QDate(2026, 1, 1), true},
         "Sheet DETAIL, baris 2, kolom HEADERID: 2.4 bukan bilangan bulat."},
        {{QString("x1"), QString("a"), 1.0, QDate(2026, 1, 1), true},
         "Sheet DETAIL, baris 2, kolom HEADERID: \"x1\" bukan angka."},
        {{1.0, QString("a"), {}, QDate(2026, 1, 1), true},
         "Sheet DETAIL, baris 2, kolom VOLUME: harus diisi."},
        {{1.0, QString("a"), 1.23456, QDate(2026, 1, 1), true},
         "Sheet DETAIL, baris 2, kolom VOLUME: 1.23456 punya lebih dari 4 angka desimal."},
        {{1.0, QString("a"), QString("sepuluh"), QDate(2026, 1, 1), true},
         "Sheet DETAIL, baris 2, kolom VOLUME: \"sepuluh\" bukan angka."},
        {{1.0, QString("abcdefghijk"), 1.0, QDate(2026, 1, 1), true},
         "Sheet DETAIL, baris 2, kolom WORKDESC: lebih dari 10 karakter."},
        {{1.0, QString("a"), 1.0, QString("17/08/1991x"), true},
         "Sheet DETAIL, baris 2, kolom TANGGAL: \"17/08/1991x\" bukan tanggal."},
        {{1.0, QString("a"), 1.0, QDate(2026, 1, 1), QString("mungkin")},
         "Sheet DETAIL, baris 2, kolom PPN: \"mungkin\" bukan TRUE/FALSE."},
    };
    for (const Case& c : cases) {
        const Sheet& s = sheet(headings, {c.row});
        RecordReader reader(s, detailFields);
        QList<Record> records;
        QString error;
        EXPECT_FALSE(reader.readAll(&records, &error)) << c.message.toStdString();
        EXPECT_EQ(error, c.message);
    }
}

TEST_F(RecordReaderTest, NamesMissingColumns) {
    const Sheet& s = sheet({"HEADERID", "VOLUME", "PPN"}, {});
    RecordReader reader(s, detailFields);
    EXPECT_EQ(reader.missingColumns(), (QStringList{"WORKDESC", "TANGGAL", "COMMENT"}));
}

TEST(PlainDecimalTest, WritesNumbersWithoutExponent) {
    // Input is trimmed and written without exponent, leading sign, padding zeros or trailing
    // zeros. A comma, a bare exponent or the out-of-range 1e999 gives an empty string.
    const QList<std::pair<QString, QString>> cases = {
        {"12", "12"},         {" 12.50 ", "12.5"},
        {"1.5E-3", "0.0015"}, {"1e21", "1000000000000000000000"},
        {"-0.0", "0"},        {"+007.10", "7.1"},
        {".5", "0.5"},        {"-2.5e1", "-25"},
        {"1,5", ""},          {"abc", ""},
        {"1e", ""},           {"1e999", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(plainDecimal(in), out) << in.toStdString();
}
