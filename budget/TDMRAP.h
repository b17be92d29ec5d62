#pragma once

#include "RealizationSummary.h"
#include "db/BackgroundQuery.h"
#include "db/Dataset.h"
#include "db/Decimal.h"

#include <QObject>
#include <QString>

namespace db {
class Connection;
}

namespace budget {

// The contract, budget and contribution of one project.
struct ProjectBudgetTotals {
    db::Decimal contract;
    db::Decimal budget;
    db::Decimal contribution;           // contract - budget
    db::Decimal contributionPercentage; // of the contract, 0 without a contract
};

// The budget data module: the budget lines of a project against what payments and
// petty cash realized on them, the transactions behind them and the project's totals.
// It only reads.
class TDMRAP : public QObject {
    Q_OBJECT
public:
    explicit TDMRAP(db::Connection* connection, QObject* parent = nullptr);
    ~TDMRAP() override;
    static TDMRAP* instance() { return s_instance; }

    db::Connection* connection() const { return m_connection; }

    // One row per budget line with budget, realization, balance and commitments.
    db::Dataset adospProjectRAPRealizationView;
    // The transactions behind one budget line.
    db::Dataset adospProjectRAPRealizationList;
    // Every transaction of the project (the workbook export's second sheet); opened
    // by the export, not by the register.
    db::Dataset adospProjectRAPRealizationDetailView;
    db::BackgroundQuery transactionsLoader;
    // What was realized per budget line and month (the chart's timeline), read in the
    // background by monthlyLoader so the lines show without waiting for it.
    db::Dataset adospProjectRAPRealizationMonthly;
    db::BackgroundQuery monthlyLoader;
    // The project's contract and budget totals, one row.
    db::Dataset adodsProjectRAPSum;

    // Re-runs the lines and the totals for projectID, and starts reading their months.
    // The lines are read in the background through `linesLoader` when one is given.
    void openRealization(int projectID, db::BackgroundQuery* linesLoader = nullptr);
    // Re-runs whichever of them (and of the project's transactions) is open, for projectID.
    void reloadRealization(int projectID, db::BackgroundQuery* linesLoader = nullptr);
    // Re-runs every transaction of the project the lines were opened for.
    void openProjectTransactions();
    // The same read in the background, so the export writes the lines meanwhile;
    // finishProjectTransactions() waits for it and throws db::DbError when it failed.
    void startProjectTransactions();
    void finishProjectTransactions();
    void closeRealization();
    void openLineTransactions(int projectID, int coaID, int rap2ID);
    void closeLineTransactions();

    ProjectBudgetTotals totals() const;
    // The lines and transactions as the chart takes them.
    QVector<RealizationLine> realizationLines() const;
    QVector<RealizationTransaction> realizationTransactions() const;

    // The printout's template for a project of that owner company.
    static QString templateNameFor(const QString& projectCompanyName);
    // Template of the current line's project (the second one for an empty list).
    QString printTemplateName() const;

private:
    void readMonths();

    db::Connection* m_connection;
    int m_projectID = 0;
    bool m_transactionsStopped = false; // the background read was cancelled
    static TDMRAP* s_instance;
};

} // namespace budget
