/*
 * Owns the register's datasets and their SQL, opens, reloads and closes them for one project, and
 * turns their rows into plain values for the chart and the totals. openRealization stores the
 * project id that readMonths, openProjectTransactions and startProjectTransactions reuse later, so
 * it has to run before them. The monthly figures and the export's transactions are read through
 * background loaders; finishProjectTransactions waits for the second and turns a timeout, an error
 * or a cancel into db::DbError. instance() returns the module constructed last, which is how the
 * dialogs reach it.
 */
#include "TDMRAP.h"

#include "db/DbError.h"

namespace budget {

namespace {

// Each query casts its named parameters to integer inside the SQL, so every parameter arrives with
// a fixed type whatever value is bound to it.
const char* const kViewSql =
    "SELECT * FROM procProjectRAPRealizationView(CAST(:ProjectID AS integer))";
const char* const kListSql =
    "SELECT * FROM procProjectRAPRealizationList(CAST(:ProjectID AS integer), "
    "CAST(:CoaID AS integer), CAST(:RAP2ID AS integer))";
const char* const kMonthlySql =
    "SELECT * FROM procProjectRAPRealizationMonthly(CAST(:ProjectID AS integer))";
const char* const kDetailSql =
    "SELECT * FROM procProjectRAPRealizationDetailView(CAST(:ProjectID AS integer))";

// The contribution and its percentage come computed, exactly, with the sums.
const char* const kSumSql = R"SQL(
WITH prm AS (SELECT CAST(:ProjectID AS integer) AS ProjectID),
sums AS (
    SELECT p.ProjectID, p.ProjectCode, p.ProjectName, p.ProjectYear,
           CAST(coalesce((SELECT sum(c.ContractAmount) FROM mstProjectContract c
                          WHERE c.ProjectID = p.ProjectID), 0) AS numeric(32, 8))
               AS ProjectContractTotalAmount,
           CAST(coalesce((SELECT sum(r.RAPTotalAmount) FROM mstProjectRAP2 r
                          WHERE r.ProjectID = p.ProjectID), 0) AS numeric(32, 8))
               AS ProjectRAPTotalAmount
    FROM prm
    JOIN mstProject p ON p.ProjectID = prm.ProjectID
)
SELECT s.*,
       s.ProjectContractTotalAmount - s.ProjectRAPTotalAmount AS ProjectRAPContAmount,
       CASE WHEN s.ProjectContractTotalAmount = 0 THEN 0
            ELSE round((s.ProjectContractTotalAmount - s.ProjectRAPTotalAmount)
                       / s.ProjectContractTotalAmount * 100, 2)
       END AS ProjectRAPContPercentage
FROM sums s
)SQL";

} // namespace

// Set by each construction and cleared only by the destructor of the instance it still points to,
// so destroying an older module never clears a newer one.
TDMRAP* TDMRAP::s_instance = nullptr;

TDMRAP::TDMRAP(db::Connection* connection, QObject* parent)
    : QObject(parent), m_connection(connection) {
    s_instance = this;
    setObjectName(QStringLiteral("DMRAP"));
    // The flag set here is what finishProjectTransactions checks after waiting, so a cancelled
    // read becomes an error there and not an empty sheet.
    connect(&transactionsLoader, &db::BackgroundQuery::cancelled, this,
            [this] { m_transactionsStopped = true; });
    // All five datasets share the connection and get their SQL once; parameters are bound later,
    // per project, by the open and reload methods.
    const std::pair<db::Dataset*, const char*> all[] = {
        {&adospProjectRAPRealizationView, kViewSql},
        {&adospProjectRAPRealizationList, kListSql},
        {&adospProjectRAPRealizationDetailView, kDetailSql},
        {&adospProjectRAPRealizationMonthly, kMonthlySql},
        {&adodsProjectRAPSum, kSumSql},
    };
    for (const auto& [ds, sql] : all) {
        ds->setConnection(connection);
        ds->setSql(QString::fromLatin1(sql));
    }
    adospProjectRAPRealizationView.setObjectName(QStringLiteral("adospProjectRAPRealizationView"));
    adospProjectRAPRealizationList.setObjectName(QStringLiteral("adospProjectRAPRealizationList"));
    adospProjectRAPRealizationDetailView.setObjectName(
        QStringLiteral("adospProjectRAPRealizationDetailView"));
    adodsProjectRAPSum.setObjectName(QStringLiteral("adodsProjectRAPSum"));
    adospProjectRAPRealizationMonthly.setObjectName(
        QStringLiteral("adospProjectRAPRealizationMonthly"));
}

TDMRAP::~TDMRAP() {
    if (s_instance == this)
        s_instance = nullptr;
}

// The lines go to the background loader when one is given, otherwise they are read now; the
// one-row totals are always read at once.
void TDMRAP::openRealization(int projectID, db::BackgroundQuery* linesLoader) {
    m_projectID = projectID;
    const db::ParamList p = {{QStringLiteral("ProjectID"), projectID}};
    if (linesLoader)
        linesLoader->start(&adospProjectRAPRealizationView, p);
    else
        adospProjectRAPRealizationView.reopen(p);
    adodsProjectRAPSum.reopen(p);
    // Closing the detail keeps the previous project's transactions out of reloadRealization, which
    // only re-runs open datasets, until the export reads them again.
    adospProjectRAPRealizationDetailView.close();
    // Starts reading the months in the background, so this method returns without waiting for
    // them.
    readMonths();
}

void TDMRAP::readMonths() {
    adospProjectRAPRealizationMonthly.setParam(QStringLiteral("ProjectID"), m_projectID);
    monthlyLoader.start(&adospProjectRAPRealizationMonthly);
}

void TDMRAP::reloadRealization(int projectID, db::BackgroundQuery* linesLoader) {
    m_projectID = projectID;
    const db::ParamList p = {{QStringLiteral("ProjectID"), projectID}};
    // The loader is used only when the lines are already open or it is still busy, restarting a
    // read in progress for the new project id; a view that was never opened stays closed.
    if (linesLoader && (adospProjectRAPRealizationView.isOpen() || linesLoader->isRunning()))
        linesLoader->start(&adospProjectRAPRealizationView, p);
    else if (adospProjectRAPRealizationView.isOpen())
        adospProjectRAPRealizationView.reopen(p);
    // Only open datasets are re-run; the monthly one is re-read synchronously here, not through
    // monthlyLoader.
    for (db::Dataset* ds : {&adospProjectRAPRealizationMonthly,
                            &adospProjectRAPRealizationDetailView, &adodsProjectRAPSum})
        if (ds->isOpen())
            ds->reopen(p);
}

void TDMRAP::openProjectTransactions() {
    adospProjectRAPRealizationDetailView.reopen({{QStringLiteral("ProjectID"), m_projectID}});
}

void TDMRAP::startProjectTransactions() {
    adospProjectRAPRealizationDetailView.setParam(QStringLiteral("ProjectID"), m_projectID);
    transactionsLoader.start(&adospProjectRAPRealizationDetailView);
    // Reset after starting, so a cancel left over from an earlier read does not fail this one.
    m_transactionsStopped = false;
}

void TDMRAP::finishProjectTransactions() {
    // A loader that is idle and never got a dataset was never started, so the transactions are
    // read synchronously instead.
    if (!transactionsLoader.isRunning() && transactionsLoader.dataset() == nullptr)
        return openProjectTransactions(); // nothing started: read them now
    // Waits at most ten minutes (10 × 60 × 1000 = 600000 ms).
    if (!transactionsLoader.waitForFinished(10 * 60 * 1000))
        throw db::DbError(QStringLiteral("The transactions of the project took too long to read."));
    // A read error is reported before a cancel when both occurred.
    if (!transactionsLoader.errorText().isEmpty())
        throw db::DbError(transactionsLoader.errorText());
    if (m_transactionsStopped)
        throw db::DbError(QStringLiteral("The reading of the project's transactions was stopped."));
}

void TDMRAP::closeRealization() {
    // The loaders are cancelled first, so no background read is still filling a dataset while it
    // is closed.
    monthlyLoader.cancel();
    transactionsLoader.cancel();
    adospProjectRAPRealizationView.close();
    adospProjectRAPRealizationMonthly.close();
    adospProjectRAPRealizationDetailView.close();
    adodsProjectRAPSum.close();
}

void TDMRAP::openLineTransactions(int projectID, int coaID, int rap2ID) {
    adospProjectRAPRealizationList.reopen({{QStringLiteral("ProjectID"), projectID},
                                           {QStringLiteral("CoaID"), coaID},
                                           {QStringLiteral("RAP2ID"), rap2ID}});
}

void TDMRAP::closeLineTransactions() {
    adospProjectRAPRealizationList.close();
}

ProjectBudgetTotals TDMRAP::totals() const {
    ProjectBudgetTotals t;
    // With no sum row, every total keeps its default value.
    if (!adodsProjectRAPSum.isOpen() || adodsProjectRAPSum.isEmpty())
        return t;
    t.contract = adodsProjectRAPSum.asDecimal(u"ProjectContractTotalAmount");
    t.budget = adodsProjectRAPSum.asDecimal(u"ProjectRAPTotalAmount");
    t.contribution = adodsProjectRAPSum.asDecimal(u"ProjectRAPContAmount");
    t.contributionPercentage = adodsProjectRAPSum.asDecimal(u"ProjectRAPContPercentage");
    return t;
}

QVector<RealizationLine> TDMRAP::realizationLines() const {
    QVector<RealizationLine> lines;
    const db::Dataset& ds = adospProjectRAPRealizationView;
    if (!ds.isOpen())
        return lines;
    // Column positions are looked up once, not for each row.
    const int id = ds.requireField(u"RAP2ID");
    const int category = ds.requireField(u"Category");
    const int budget = ds.requireField(u"RAPTotalAmount");
    const int committed = ds.requireField(u"CommittedTotalAmount");
    const int realized = ds.requireField(u"TransactionTotalAmount");
    lines.reserve(ds.rowCount());
    for (int r = 0; r < ds.rowCount(); ++r)
        lines.append(RealizationLine{ds.value(r, id).toInt(), ds.value(r, category).toString(),
                                     db::Dataset::toDecimal(ds.value(r, budget)),
                                     db::Dataset::toDecimal(ds.value(r, committed)),
                                     db::Dataset::toDecimal(ds.value(r, realized))});
    return lines;
}

QVector<RealizationTransaction> TDMRAP::realizationTransactions() const {
    QVector<RealizationTransaction> list;
    // Reads the monthly dataset, so each item is one budget line's realized sum for one month,
    // dated by MonthStart, not a single transaction.
    const db::Dataset& ds = adospProjectRAPRealizationMonthly;
    if (!ds.isOpen())
        return list;
    const int id = ds.requireField(u"RAP2ID");
    const int date = ds.requireField(u"MonthStart");
    const int amount = ds.requireField(u"TransactionTotalAmount");
    list.reserve(ds.rowCount());
    for (int r = 0; r < ds.rowCount(); ++r)
        list.append(RealizationTransaction{ds.value(r, id).toInt(),
                                           ds.value(r, date).toDateTime().date(),
                                           db::Dataset::toDecimal(ds.value(r, amount))});
    return list;
}

// Only that exact company name selects the QV template; every other name, the empty one included,
// gets QZ.
QString TDMRAP::templateNameFor(const QString& projectCompanyName) {
    return projectCompanyName == QLatin1String("PT. KALVEO TUNAS MEGAH")
               ? QStringLiteral("rptProjectRAPRealisasiQV")
               : QStringLiteral("rptProjectRAPRealisasiQZ");
}

QString TDMRAP::printTemplateName() const {
    const db::Dataset& ds = adospProjectRAPRealizationView;
    // With the view closed or no current row the name is empty, which selects the QZ template.
    const QString company =
        ds.isOpen() && ds.currentRow() >= 0 ? ds.asString(u"ProjectCompanyName") : QString();
    return templateNameFor(company);
}

} // namespace budget
