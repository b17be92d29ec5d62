/*
 * Builds the chart's figures in two passes: the budget lines, filtered by the visible set, are
 * summed per category and in total, then the transactions of exactly those lines are bucketed by
 * calendar month into a gapless running timeline. Categories keep the order in which they first
 * appear.
 */
#include "RealizationSummary.h"

#include <QHash>
#include <QMap>

namespace budget {

RealizationSummary RealizationSummary::build(const QVector<RealizationLine>& lines,
                                             const QVector<RealizationTransaction>& transactions,
                                             const QSet<int>& visible, bool allVisible) {
    RealizationSummary s;
    QHash<QString, int> index;
    QSet<int> shown;
    for (const RealizationLine& l : lines) {
        // With allVisible false, only lines whose RAP2ID is in visible count, so an empty set
        // yields no categories, zero totals and no months.
        if (!allVisible && !visible.contains(l.rap2ID))
            continue;
        // Records the lines that passed the filter, so transactions of hidden lines are dropped
        // below.
        shown.insert(l.rap2ID);
        auto it = index.find(l.category);
        if (it == index.end()) {
            // Maps each category to its position in m_categories, so repeats add to the figures
            // created for the first line with that category.
            it = index.insert(l.category, s.m_categories.size());
            s.m_categories.append(CategoryFigures{l.category, {}, {}, {}});
        }
        CategoryFigures& c = s.m_categories[*it];
        c.budget += l.budget;
        c.committed += l.committed;
        c.realized += l.realized;
        s.m_budgetTotal += l.budget;
        s.m_committedTotal += l.committed;
        s.m_realizedTotal += l.realized;
    }

    QMap<QDate, db::Decimal> perMonth;
    for (const RealizationTransaction& t : transactions) {
        // Transactions without a valid date cannot be put in a month and are skipped.
        if (!shown.contains(t.rap2ID) || !t.date.isValid())
            continue;
        // Every date is keyed to the first of its month, so transactions on the 3rd and the 28th
        // of one month share a bucket; the QMap keeps the keys in date order.
        perMonth[QDate(t.date.year(), t.date.month(), 1)] += t.amount;
    }
    if (!perMonth.isEmpty()) {
        db::Decimal running;
        const QDate last = perMonth.lastKey();
        // Walks every month from the first to the last key, including months with no transactions:
        // value() gives those a default Decimal, the same value the sums start from. With 100 in
        // the first month and 50 in the third, the figures are 100/100, 0/100 and 50/150.
        for (QDate m = perMonth.firstKey(); m <= last; m = m.addMonths(1)) {
            const db::Decimal inMonth = perMonth.value(m);
            running += inMonth;
            s.m_months.append(MonthFigure{m, inMonth, running});
        }
    }
    return s;
}

} // namespace budget
