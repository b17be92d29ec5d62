#pragma once

#include "db/Decimal.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QVector>

namespace budget {

// One budget line of the realization register, as the chart needs it.
struct RealizationLine {
    int rap2ID = 0;
    QString category;
    db::Decimal budget;
    db::Decimal committed;
    db::Decimal realized;
};

// One realizing transaction of the project.
struct RealizationTransaction {
    int rap2ID = 0;
    QDate date;
    db::Decimal amount;
};

struct CategoryFigures {
    QString category;
    db::Decimal budget;
    db::Decimal committed;
    db::Decimal realized;
};

struct MonthFigure {
    QDate month;            // first day of the month
    db::Decimal realized;   // in that month
    db::Decimal cumulative; // up to the end of that month
};

// Budget, committed and realized per category, and realized over time, for the budget
// lines the register shows (its filter applied). Exact: sums stay Decimal.
class RealizationSummary {
public:
    // visible: the RAP2IDs shown; empty optional-like flag `all` takes every line.
    static RealizationSummary build(const QVector<RealizationLine>& lines,
                                    const QVector<RealizationTransaction>& transactions,
                                    const QSet<int>& visible, bool allVisible);

    const QVector<CategoryFigures>& categories() const { return m_categories; }
    const QVector<MonthFigure>& months() const { return m_months; }
    db::Decimal budgetTotal() const { return m_budgetTotal; }
    db::Decimal realizedTotal() const { return m_realizedTotal; }
    db::Decimal committedTotal() const { return m_committedTotal; }

private:
    QVector<CategoryFigures> m_categories; // in the order categories first appear
    QVector<MonthFigure> m_months;         // every month from the first to the last transaction
    db::Decimal m_budgetTotal;
    db::Decimal m_realizedTotal;
    db::Decimal m_committedTotal;
};

} // namespace budget
