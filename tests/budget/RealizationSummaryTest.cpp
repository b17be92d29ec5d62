// Per-category and per-month figures of the realization chart, and the chart panel.

#include "budget/RealizationSummary.h"
#include "budget/ChartScale.h"
#include "budget/RealizationChartPanel.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QLineSeries>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using budget::RealizationLine;
using budget::RealizationSummary;
using budget::RealizationTransaction;

// Parses from text so every amount is an exact decimal and never passes through a double.
db::Decimal d(const char* text) {
    return db::Decimal::fromString(QString::fromLatin1(text));
}

const QVector<RealizationLine> lines = {
    {1, "A - STRUKTUR", d("1000000000.50"), d("100"), d("250.25")},
    {2, "B - ARSITEKTUR", d("300"), d("0"), d("50")},
    {3, "A - STRUKTUR", d("92233720368.55"), d("7"), d("0.01")},
};
const QVector<RealizationTransaction> transactions = {
    {1, QDate(2026, 1, 20), d("200")}, {1, QDate(2026, 3, 2), d("50.25")},
    {2, QDate(2026, 1, 5), d("50")},   {3, QDate(2026, 3, 31), d("0.01")},
    {9, QDate(2026, 2, 1), d("999")}, // a line that is not in the list
};

TEST(RealizationSummaryTest, SumsPerCategoryExactlyInFirstSeenOrder) {
    // An empty visible set together with true for the last argument lets every line count.
    const auto s = RealizationSummary::build(lines, transactions, {}, true);
    ASSERT_EQ(s.categories().size(), 2);
    EXPECT_EQ(s.categories()[0].category, "A - STRUKTUR");
    // Above what a double holds to the cent.
    EXPECT_EQ(s.categories()[0].budget, d("93233720369.05"));
    EXPECT_EQ(s.categories()[0].committed, d("107"));
    EXPECT_EQ(s.categories()[0].realized, d("250.26"));
    EXPECT_EQ(s.categories()[1].budget, d("300"));
    // The realized total comes from the lines' own realized amounts: 250.26 + 50 = 300.26.
    EXPECT_EQ(s.budgetTotal(), d("93233720369.05") + d("300"));
    EXPECT_EQ(s.realizedTotal(), d("300.26"));
}

// Months run from the first month to the last with no gaps. February appears with 0 realized, and
// the cumulative carries 250 through it and ends at 250 + 50.26 = 300.26.
TEST(RealizationSummaryTest, MonthsRunWithoutGapsAndAccumulate) {
    const auto s = RealizationSummary::build(lines, transactions, {}, true);
    ASSERT_EQ(s.months().size(), 3); // January to March, February empty
    EXPECT_EQ(s.months()[0].month, QDate(2026, 1, 1));
    EXPECT_EQ(s.months()[0].realized, d("250"));
    EXPECT_EQ(s.months()[1].realized, d("0"));
    EXPECT_EQ(s.months()[1].cumulative, d("250"));
    EXPECT_EQ(s.months()[2].cumulative, d("300.26"));
}

// With false, only the ids in the visible set count. {2} leaves category B, 50 realized and
// January alone. {1, 3} leaves category A, 250.26 realized, and January to March with a gap in
// February. An empty set, or the unknown id 42, yields nothing at all.
TEST(RealizationSummaryTest, FollowsTheVisibleLines) {
    struct Case {
        QSet<int> visible;
        int categories;
        const char* realized;
        int months;
    };
    const Case cases[] = {
        {{2}, 1, "50", 1},
        {{1, 3}, 1, "250.26", 3},
        {{}, 0, "0", 0},
        {{42}, 0, "0", 0},
    };
    for (const Case& c : cases) {
        const auto s = RealizationSummary::build(lines, transactions, c.visible, false);
        EXPECT_EQ(s.categories().size(), c.categories);
        EXPECT_EQ(s.realizedTotal(), d(c.realized));
        EXPECT_EQ(s.months().size(), c.months);
    }
}

// The bar chart has three bar sets, one each for budget, committed and realized, with one bar per
// category. The vertical axis is labelled from a ChartScale built on the largest amount. The bars
// hold positions on that scale, not the raw amounts.
TEST(RealizationChartPanelTest, ShowsOneBarPerCategoryAndSavesAPng) {
    budget::RealizationChartPanel panel;
    panel.resize(1000, 400);
    panel.setSummary(RealizationSummary::build(lines, transactions, {}, true));
    auto* bars = panel.findChild<QChartView*>("chartCategories");
    ASSERT_NE(bars, nullptr);
    auto* series = qobject_cast<QBarSeries*>(bars->chart()->series().value(0));
    ASSERT_NE(series, nullptr);
    ASSERT_EQ(series->count(), 3); // budget, committed, realized
    EXPECT_EQ(series->barSets()[0]->count(), 2);
    // the amount axis is labelled from the scale worked out in Decimal; bars stand at the
    // amounts' positions on it
    const auto summary = RealizationSummary::build(lines, transactions, {}, true);
    db::Decimal largest;
    for (const auto& c : summary.categories())
        largest = std::max({largest, c.budget, c.committed, c.realized});
    const budget::ChartScale scale(largest);
    auto* axis = qobject_cast<QCategoryAxis*>(bars->chart()->axes(Qt::Vertical).value(0));
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->categoriesLabels(), scale.labels());
    EXPECT_DOUBLE_EQ(axis->max(), scale.steps());
    EXPECT_DOUBLE_EQ(series->barSets()[0]->at(0), scale.position(summary.categories()[0].budget));
    auto* timeline = panel.findChild<QChartView*>("chartTimeline");
    auto* cumulative = qobject_cast<QLineSeries*>(timeline->chart()->series().value(0));
    ASSERT_NE(cumulative, nullptr);
    EXPECT_EQ(cumulative->count(), 3);

    QTemporaryDir dir;
    const QString file = dir.filePath("chart.png");
    ASSERT_TRUE(panel.savePng(file));
    const QImage image(file);
    EXPECT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 1000);
    // savePng returns false when the target directory does not exist.
    EXPECT_FALSE(panel.savePng(dir.filePath("missing/dir/chart.png")));
}

// A default-constructed summary still gets a bar series, but its sets hold no values.
TEST(RealizationChartPanelTest, EmptySummaryDrawsWithoutSeriesData) {
    budget::RealizationChartPanel panel;
    panel.setSummary(RealizationSummary());
    auto* bars = panel.findChild<QChartView*>("chartCategories");
    auto* series = qobject_cast<QBarSeries*>(bars->chart()->series().value(0));
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->barSets()[0]->count(), 0);
}

} // namespace
