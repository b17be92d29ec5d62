/*
 * Checks how Cell reads a value as another kind: text as number, date-time or boolean, each
 * Reading carrying a Source of FromText, Empty or Mismatch. It also checks cell references and
 * date serials.
 */
#include "platform/workbook/Cell.h"

#include <gtest/gtest.h>

using namespace workbook;

// Only dot decimals with an optional sign, a leading dot or an exponent read as numbers. Thousands
// separators, trailing text, a lone sign or exponent, an overflowing exponent and non-ASCII digits
// are Mismatch, and blank text is Empty. The value is compared only when the reading is ok.
TEST(CellTest, TextReadAsNumber) {
    struct Case {
        const char* text;
        Source source;
        double value;
    };
    const Case cases[] = {
        {"12.5", Source::FromText, 12.5}, {" -0.25 ", Source::FromText, -0.25},
        {"1e3", Source::FromText, 1000},  {"+7", Source::FromText, 7},
        {".5", Source::FromText, 0.5},    {"1,234", Source::Mismatch, 0},
        {"1.234,5", Source::Mismatch, 0}, {"12abc", Source::Mismatch, 0},
        {"abc", Source::Mismatch, 0},     {"1e", Source::Mismatch, 0},
        {"-", Source::Mismatch, 0},       {"   ", Source::Empty, 0},
        {"1e999", Source::Mismatch, 0},   {"١٢", Source::Mismatch, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Reading<double> r = Cell::makeText(QString::fromUtf8(c.text)).toNumber();
        EXPECT_EQ(r.source, c.source);
        if (r.ok())
            EXPECT_EQ(r.value, c.value);
    }
    // toNumberText trims the blanks but keeps the digits as written, so the trailing zero
    // survives. A number cell of 0.1 gives "0.1".
    EXPECT_EQ(Cell::makeText(QStringLiteral(" 0.10 ")).toNumberText().value,
              QStringLiteral("0.10"));
    EXPECT_EQ(Cell::makeNumber(0.1).toNumberText().value, QStringLiteral("0.1"));
    // A date cell is not read as a number.
    EXPECT_EQ(Cell::makeDate(QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC)).toNumber().source,
              Source::Mismatch);
}

TEST(CellTest, TextReadAsDateAndBoolean) {
    struct Case {
        const char* text;
        Source source;
        QDateTime value;
    };
    // Day-first dates with /, - or . separators and an optional time are accepted. Impossible
    // dates such as 30 February or month 13 are Mismatch rather than rolled over.
    const Case cases[] = {
        {"2024-01-31", Source::FromText, QDateTime(QDate(2024, 1, 31), QTime(0, 0), Qt::UTC)},
        {"31/01/2024", Source::FromText, QDateTime(QDate(2024, 1, 31), QTime(0, 0), Qt::UTC)},
        {"1/2/2024", Source::FromText, QDateTime(QDate(2024, 2, 1), QTime(0, 0), Qt::UTC)},
        {"1-2-2024 13:05", Source::FromText, QDateTime(QDate(2024, 2, 1), QTime(13, 5), Qt::UTC)},
        {"31.12.2023 08:00:30", Source::FromText,
         QDateTime(QDate(2023, 12, 31), QTime(8, 0, 30), Qt::UTC)},
        {"2024-02-30", Source::Mismatch, {}},
        {"31/13/2024", Source::Mismatch, {}},
        {"kemarin", Source::Mismatch, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Reading<QDateTime> r = Cell::makeText(QString::fromUtf8(c.text)).toDateTime();
        EXPECT_EQ(r.source, c.source);
        if (r.ok())
            EXPECT_EQ(r.value, c.value);
    }
    // A number is not taken as a date serial, and 1 is not taken as true. "Tidak" reads as a
    // boolean from text with value false, while an unknown word is Mismatch.
    EXPECT_EQ(Cell::makeNumber(45322).toDate().source, Source::Mismatch);
    EXPECT_EQ(Cell::makeText(QStringLiteral("Tidak")).toBoolean().source, Source::FromText);
    EXPECT_FALSE(Cell::makeText(QStringLiteral("Tidak")).toBoolean().value);
    EXPECT_EQ(Cell::makeText(QStringLiteral("mungkin")).toBoolean().source, Source::Mismatch);
    EXPECT_EQ(Cell::makeNumber(1).toBoolean().source, Source::Mismatch);
}

TEST(CellTest, ReferencesAndSerials) {
    int row = 0;
    int column = 0;
    // XFD1048576 is the last cell: row 1048576, 0-based column 16383.
    ASSERT_TRUE(Cell::parseReference(u"XFD1048576", &row, &column));
    EXPECT_EQ(row, 1048576);
    EXPECT_EQ(column, 16383);
    // reference takes the row, then the 0-based column, so column 27 is AB.
    EXPECT_EQ(Cell::reference(12, 27), QStringLiteral("AB12"));
    // Row 0, a missing column, trailing text and a nine-letter column are all refused.
    EXPECT_FALSE(Cell::parseReference(u"A0", &row, &column));
    EXPECT_FALSE(Cell::parseReference(u"12", &row, &column));
    EXPECT_FALSE(Cell::parseReference(u"A1B", &row, &column));
    EXPECT_FALSE(Cell::parseReference(u"AAAAAAAAA1", &row, &column));
    const QDateTime dt(QDate(2024, 2, 29), QTime(18, 0), Qt::UTC);
    // A leap-day date with a time survives a round trip through its serial. 1 March 1900 maps to
    // 61, and a huge serial gives an invalid date-time.
    EXPECT_EQ(Cell::dateTimeFromSerial(Cell::serialFromDateTime(dt)), dt);
    EXPECT_EQ(Cell::serialFromDateTime(QDateTime(QDate(1900, 3, 1), QTime(0, 0), Qt::UTC)), 61);
    EXPECT_FALSE(Cell::dateTimeFromSerial(1e300).isValid());
}
