/*
 * Tests for the exact decimal type used for server numerics: parsing server text and rounding it
 * at the eighth fraction digit, rejecting text that is not a plain number, exact sums and
 * products, half-away-from-zero rounding, carrying values in a QVariant, conversion from doubles,
 * and scaling down by powers of ten. Each test stands alone; only TravelsInQVariant registers the
 * meta type, just before it converts through QVariant.
 */
#include "db/Decimal.h"

#include <QVariant>
#include <cmath>
#include <gtest/gtest.h>

using db::Decimal;

TEST(Decimal, ParsesServerTextExactly) {
    // Each case gives the server text, the exact text toString must give back, and the nearest
    // double.
    struct Case {
        const char* text;
        const char* plain;
        double asDouble;
    };
    const Case cases[] = {
        {"0", "0", 0.0},
        {"1234567.89", "1234567.89", 1234567.89},
        {"-0.05", "-0.05", -0.05},
        {"0.1", "0.1", 0.1},
        {"123456789012345678.12345678", "123456789012345678.12345678", 123456789012345678.0},
        {"12.000000005", "12.00000001", 12.00000001}, // rounded at the ninth place
        {"+7.5", "7.5", 7.5},
        {".5", "0.5", 0.5},
    };
    for (const auto& c : cases) {
        bool ok = false;
        // The ok flag is checked for every case, so a parse that silently gives zero is caught.
        const Decimal d = Decimal::fromString(QString::fromLatin1(c.text), &ok);
        EXPECT_TRUE(ok) << c.text;
        EXPECT_EQ(d.toString(), QString::fromLatin1(c.plain)) << c.text;
        EXPECT_DOUBLE_EQ(d.toDouble(), c.asDouble) << c.text;
    }
}

TEST(Decimal, RejectsWhatIsNotANumber) {
    // Exponents, commas as the decimal mark, repeated points and a bare sign or point are all
    // refused.
    for (const char* text : {"", "-", "abc", "1.2.3", "1e5", "12,5", " . "}) {
        // ok starts true, so a parser that never touches the flag fails every case here.
        bool ok = true;
        Decimal::fromString(QString::fromLatin1(text), &ok);
        EXPECT_FALSE(ok) << text;
    }
}

TEST(Decimal, SumsOfTenthsStayExact) {
    // A default-constructed Decimal is the zero this sum starts from.
    Decimal sum;
    for (int i = 0; i < 1000; ++i)
        sum += Decimal::fromString(u"0.1");
    // A thousand tenths must come to exactly 100; in binary doubles the repeated addition drifts
    // off 100.
    EXPECT_EQ(sum, Decimal::fromInt(100));
}

TEST(Decimal, MultiplicationAndRounding) {
    const Decimal q = Decimal::fromString(u"12.345");
    const Decimal p = Decimal::fromString(u"150000.50");
    // 12.345 × 150000.50 = 1851756.1725: the product keeps all four fraction digits and the
    // trailing zero of the price adds none.
    EXPECT_EQ((q * p).toString(), QStringLiteral("1851756.1725"));
    // Rounding is half away from zero: 2.345 gives 2.35, -2.345 gives -2.35 rather than -2.34, and
    // 2.344 gives 2.34.
    EXPECT_EQ(Decimal::fromString(u"2.345").rounded(2).toString(2), QStringLiteral("2.35"));
    EXPECT_EQ(Decimal::fromString(u"-2.345").rounded(2).toString(2), QStringLiteral("-2.35"));
    EXPECT_EQ(Decimal::fromString(u"2.344").rounded(2).toString(2), QStringLiteral("2.34"));
}

TEST(Decimal, TravelsInQVariant) {
    // The type must be registered before QVariant can convert it to double or to string.
    Decimal::registerMetaType();
    const QVariant v = QVariant::fromValue(Decimal::fromString(u"1500.25"));
    EXPECT_DOUBLE_EQ(v.toDouble(), 1500.25);
    EXPECT_EQ(v.toString(), QStringLiteral("1500.25"));
    // held inside the variant: a dataset of many numbers makes no allocation per value
    EXPECT_FALSE(v.data_ptr().is_shared);
    const QVariant big = QVariant::fromValue(Decimal::fromString(u"-123456789012345678.12345678"));
    // The largest parse case, negated, must survive the round trip through the variant digit for
    // digit.
    EXPECT_EQ(big.value<Decimal>().toString(), QStringLiteral("-123456789012345678.12345678"));
}

// Doubles above Rp 92 billion overflowed the 64-bit rounding of the old conversion.
TEST(Decimal, FromDoubleKeepsLargeAmounts) {
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {1500.25, "1500.25"},
        {-0.125, "-0.125"},
        {92233720368.55, "92233720368.55"},
        {250000000000.0, "250000000000"},
        {-1e15, "-1000000000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decimal::fromDouble(c.value).toString(), QString::fromLatin1(c.expected))
            << c.expected;
    // A NaN has no decimal value and comes out as zero.
    EXPECT_TRUE(Decimal::fromDouble(std::nan("")).isZero());
}

// An amount in millions or billions stays exact to 8 places, rounded half away from zero.
TEST(Decimal, ScaledDownByPowersOfTen) {
    const struct {
        const char* value;
        int powerOfTen;
        const char* expected;
    } cases[] = {
        {"1234567890123.45", 6, "1234567.89012345"},
        {"1234567890123.45", 9, "1234.56789012"},
        {"0.000000005", 0, "0.00000001"},
        {"5", 9, "0.00000001"},
        {"-15", 9, "-0.00000002"},
        {"25", 9, "0.00000003"},
        {"-2.5", -1, "-2.5"},
    };
    // scaledDown divides by 10^n and keeps eight places, so 1234567890123.45 / 10^9 =
    // 1234.56789012345 becomes 1234.56789012, 25 / 10^9 = 0.000000025 becomes 0.00000003, and -15
    // / 10^9 becomes -0.00000002.
    for (const auto& c : cases) {
        const Decimal d = Decimal::fromString(QString::fromLatin1(c.value));
        EXPECT_EQ(d.scaledDown(c.powerOfTen).toString(), QString::fromLatin1(c.expected))
            << c.value << " / 10^" << c.powerOfTen;
    }
}
