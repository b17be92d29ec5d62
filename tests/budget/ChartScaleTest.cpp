/*
 * Checks budget::ChartScale, which is built from the largest amount on a chart. From that amount
 * it picks a unit name, a round step, the axis labels and the number of steps, and it converts any
 * amount to a position measured in steps.
 */
#include "budget/ChartScale.h"

#include <gtest/gtest.h>

using budget::ChartScale;
using db::Decimal;

// The unit, the round step and the labels follow the largest amount; a position is the
// amount measured in steps, worked out exactly.
TEST(ChartScale, RoundStepsInMillionsOrBillions) {
    // Amounts are given as strings and read with Decimal::fromString, so they stay exact.
    struct Case {
        const char* largest;
        const char* unit;
        const char* step;
        QStringList labels;
    };
    // For 3000000 the step is 1000000 and the labels run from 0 to 4, one step above the largest;
    // steps() is always one less than the label count. 150000000000 switches the unit to billions,
    // while 99999999999.99 stays in millions and shows its 50000000000 step as 50,000. A largest
    // amount of 0 still gets five steps of 0.2.
    const Case cases[] = {
        {"0", "juta Rp", "200000", {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
        {"3000000", "juta Rp", "1000000", {"0", "1", "2", "3", "4"}},
        {"45000", "juta Rp", "10000", {"0.00", "0.01", "0.02", "0.03", "0.04", "0.05"}},
        {"11174470000", "juta Rp", "5000000000", {"0", "5,000", "10,000", "15,000"}},
        {"150000000000", "miliar Rp", "50000000000", {"0", "50", "100", "150", "200"}},
        {"99999999999.99", "juta Rp", "50000000000", {"0", "50,000", "100,000", "150,000"}},
    };
    for (const Case& c : cases) {
        const ChartScale scale(Decimal::fromString(QString::fromLatin1(c.largest)));
        EXPECT_EQ(scale.unitName(), QString::fromLatin1(c.unit)) << c.largest;
        EXPECT_EQ(scale.step(), Decimal::fromString(QString::fromLatin1(c.step))) << c.largest;
        EXPECT_EQ(scale.labels(), c.labels) << c.largest;
        EXPECT_EQ(scale.steps(), c.labels.size() - 1) << c.largest;
    }
}

TEST(ChartScale, PositionsAreAmountsMeasuredInSteps) {
    const ChartScale millions(Decimal::fromString(u"3000000"));  // step 1 juta
    const ChartScale fives(Decimal::fromString(u"11174470000")); // step 5,000 juta
    const ChartScale twos(Decimal::fromString(u"0"));            // step 0.2 juta
    // The position is the amount divided by the step: 7500000000 / 5000000000 = 1.5 and
    // 11174470000 / 5000000000 = 2.234894.
    EXPECT_DOUBLE_EQ(millions.position(Decimal::fromString(u"2500000")), 2.5);
    EXPECT_DOUBLE_EQ(fives.position(Decimal::fromString(u"7500000000")), 1.5);
    EXPECT_DOUBLE_EQ(fives.position(Decimal::fromString(u"11174470000")), 2.234894);
    EXPECT_DOUBLE_EQ(twos.position(Decimal::fromString(u"100000")), 0.5);
    // Negative amounts give negative positions, as in -1 / 200000 = -0.000005; a default Decimal
    // counts as zero.
    EXPECT_DOUBLE_EQ(twos.position(Decimal::fromString(u"-1")), -0.000005);
    EXPECT_DOUBLE_EQ(millions.position(Decimal()), 0);
}
