/*
 * Holds the foreman payment datasets and stored procedures on one connection, with the open, read
 * and write operations the payment screens call. The constructor builds each query, adds
 * calculated columns and declares the procedure parameters, then records itself as the instance
 * that instance() returns. The two line lists derive amounts from quantity and price, and a change
 * handler keeps quantity and percentage in step, guarded by m_syncing. progressLines and draft
 * read a list back into value types for check and save. Each write runs in a TransactionGuard that
 * commits only on an ok Hasil.
 */
#include "TDMSPKPayment.h"

#include "ProgressMath.h"

#include "app/SessionContext.h"
#include "db/BackgroundQuery.h"
#include "db/TransactionGuard.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportPrinter.h"
#include "platform/ui/DisplayFormat.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

namespace {

using db::FieldType;
using db::ParamDirection;

const char* const kViewSql =
    "SELECT * FROM procProjectSPKMandorPaymentView3(CAST(:ProjectID AS integer), "
    "CAST(:PeriodBegin AS timestamp), CAST(:PeriodEnd AS timestamp))";
const char* const kMandorListSql = "SELECT * FROM procProjectSPKMandorPaymentSPKList("
                                   "CAST(:ProjectID AS integer), CAST(:CompanyID AS integer))";
const char* const kInfoSql =
    "SELECT * FROM procProjectSPKMandorPaymentSPKInfo(CAST(:SPKCode AS varchar))";
// Both line lists run this query; they differ only in which column the user types.
const char* const kDetailListSql = "SELECT * FROM procProjectSPKMandorPaymentDetailList("
                                   "CAST(:SPKCode AS varchar), CAST(:PaymentIndex AS integer))";
const char* const kReceiptPaymentsSql =
    "SELECT * FROM procProjectSPKMandorPaymentEntry2View(CAST(:ReceiptCode AS varchar))";
const char* const kPrintSql =
    "SELECT * FROM procProjectSPKMandorPaymentPrint(CAST(:ReceiptCode AS varchar))";
const char* const kProgressImportViewSql =
    "SELECT * FROM procProjectSPKProgressImportView(CAST(:BatchID AS integer))";
const char* const kPrint2Sql =
    "SELECT * FROM procProjectSPKMandorPaymentPrint2(CAST(:ReceiptCode AS varchar))";

// One receipt with its foreman.
const char* const kReceiptSql = R"SQL(
WITH prm AS (SELECT CAST(:ReceiptCode AS varchar(50)) AS ReceiptCode)
SELECT b.ReceiptCode, b.ProjectID, b.CompanyID, c.CompanyName, c.CompanyFixedPhone,
       b.PaymentPeriodBegin, b.PaymentPeriodEnd, b.StatusID
FROM prm
JOIN mstProjectSPKPaymentBatch b ON b.ReceiptCode = prm.ReceiptCode
LEFT JOIN mstCompany c ON c.CompanyID = b.CompanyID
)SQL";

// The whole payment in one call; the lines travel as a JSON array.
const char* const kSaveSql =
    "SELECT Hasil FROM procProjectSPKMandorPaymentSave(CAST(:EntryBy AS varchar), "
    "CAST(:EntryFrom AS varchar), CAST(:ReceiptCode AS varchar), CAST(:SPKCode AS varchar), "
    "CAST(:PaymentIndex AS integer), CAST(:Lines AS jsonb))";

QString sql(const char* text) {
    return QString::fromUtf8(text);
}

// Reads one field of a row as a Decimal; the calculated fields and progressLines all read through
// it.
db::Decimal dec(const db::Dataset& ds, int row, QStringView field) {
    return db::Dataset::toDecimal(ds.value(row, field));
}

// Keeps the Decimal itself in the QVariant, so calculated fields hand exact values to the dataset.
QVariant var(const db::Decimal& d) {
    return QVariant::fromValue(d);
}

} // namespace

namespace payments {

// Null until a module is constructed; instance() returns whatever this holds.
TDMSPKPayment* TDMSPKPayment::s_instance = nullptr;

TDMSPKPayment::TDMSPKPayment(db::Connection* connection, QObject* parent)
    : QObject(parent), adospProjectSPKMandorPaymentView(connection, sql(kViewSql)),
      adodsSPKMandorList(connection, sql(kMandorListSql)), adodsSPKInfo(connection, sql(kInfoSql)),
      adodsProjectSPKPaymentDetailList(connection, sql(kDetailListSql)),
      adodsProjectSPKPaymentDetailList2(connection, sql(kDetailListSql)),
      adospProjectSPKPayment(connection, sql(kReceiptPaymentsSql)),
      adodsSPKPaymentPrint(connection, sql(kPrintSql)),
      adodsSPKPaymentPrint2(connection, sql(kPrint2Sql)), m_connection(connection),
      m_receipt(connection, sql(kReceiptSql)),
      adospProjectSPKPaymentBatch(connection, QStringLiteral("procProjectSPKPaymentBatchEntry")),
      adospProjectSPKPaymentDelete2(connection,
                                    QStringLiteral("procProjectSPKMandorPaymentDelete2")),
      adospProjectSPKPaymentDelete(connection, QStringLiteral("procProjectSPKPaymentDelete2")),
      adospSPKMandorPaymentSubmit(connection, QStringLiteral("procProjectSPKMandorPaymentSubmit")) {
    // Each construction overwrites the registration, so instance() answers the most recently built
    // module.
    s_instance = this;
    setObjectName(QStringLiteral("DMSPKPayment"));
    // Each dataset takes its member name as its object name.
    const std::pair<db::Dataset*, const char*> names[] = {
        {&adospProjectSPKMandorPaymentView, "adospProjectSPKMandorPaymentView"},
        {&adodsSPKMandorList, "adodsSPKMandorList"},
        {&adodsSPKInfo, "adodsSPKInfo"},
        {&adodsProjectSPKPaymentDetailList, "adodsProjectSPKPaymentDetailList"},
        {&adodsProjectSPKPaymentDetailList2, "adodsProjectSPKPaymentDetailList2"},
        {&adospProjectSPKPayment, "adospProjectSPKPayment"},
        {&adodsSPKPaymentPrint, "adodsSPKPaymentPrint"},
        {&adodsSPKPaymentPrint2, "adodsSPKPaymentPrint2"}};
    for (const auto& [ds, name] : names)
        ds->setObjectName(QString::fromLatin1(name));
    // This dataset is left default-constructed in the member list, so it gets its connection and
    // query here.
    adospProjectSPKProgressImportView.setConnection(connection);
    adospProjectSPKProgressImportView.setSql(sql(kProgressImportViewSql));
    adospProjectSPKProgressImportView.setObjectName(
        QStringLiteral("adospProjectSPKProgressImportView"));

    // The lookup box lists the work-order value as text in the money format.
    adodsSPKMandorList.addCalculatedField(
        QStringLiteral("SPKTotalAmountText"), FieldType::Text, [](const db::Dataset& d, int r) {
            // Built once and shared by every row: thousands separators, no decimals, negatives in
            // parentheses.
            static const ui::DisplayFormat money(QStringLiteral("#,##0;(#,##0)"));
            return QVariant(money.formatNumber(dec(d, r, u"SPKTotalAmount")));
        });
    // Both lists get the same columns; the kind decides only which column the change handler
    // treats as typed.
    addProgressFields(adodsProjectSPKPaymentDetailList, ProgressKind::ByVolume);
    addProgressFields(adodsProjectSPKPaymentDetailList2, ProgressKind::ByPercentage);

    // Parameters are declared once here. Each operation clears the values and sets every input
    // before running, and Hasil is the output that run reads as the answer.
    adospProjectSPKPaymentBatch
        .declare(QStringLiteral("EntryCode"), FieldType::Text, ParamDirection::Input, 50)
        .declare(QStringLiteral("EntryBy"), FieldType::Text, ParamDirection::Input, 100)
        .declare(QStringLiteral("EntryFrom"), FieldType::Text, ParamDirection::Input, 100)
        .declare(QStringLiteral("ReceiptCode"), FieldType::Text, ParamDirection::Input, 50)
        .declare(QStringLiteral("ProjectID"), FieldType::Integer)
        .declare(QStringLiteral("CompanyID"), FieldType::Integer)
        .declare(QStringLiteral("PaymentPeriodBegin"), FieldType::Text, ParamDirection::Input, 10)
        .declare(QStringLiteral("PaymentPeriodEnd"), FieldType::Text, ParamDirection::Input, 10)
        .declare(QStringLiteral("Hasil"), FieldType::Text, ParamDirection::Output, 100);
    adospProjectSPKPaymentDelete2
        .declare(QStringLiteral("ReceiptCode"), FieldType::Text, ParamDirection::Input, 50)
        .declare(QStringLiteral("SPKCode"), FieldType::Text, ParamDirection::Input, 50)
        .declare(QStringLiteral("PaymentIndex"), FieldType::Integer)
        .declare(QStringLiteral("Hasil"), FieldType::Text, ParamDirection::Output, 100);
    adospProjectSPKPaymentDelete
        .declare(QStringLiteral("ReceiptCode"), FieldType::Text, ParamDirection::Input, 50)
        .declare(QStringLiteral("Hasil"), FieldType::Text, ParamDirection::Output, 100);
    adospSPKMandorPaymentSubmit
        .declare(QStringLiteral("EntryCode"), FieldType::Text, ParamDirection::Input, 50)
        .declare(QStringLiteral("EntryBy"), FieldType::Text, ParamDirection::Input, 100)
        .declare(QStringLiteral("EntryFrom"), FieldType::Text, ParamDirection::Input, 100)
        .declare(QStringLiteral("ReceiptCode"), FieldType::Text, ParamDirection::Input, 50)
        .declare(QStringLiteral("Hasil"), FieldType::Text, ParamDirection::Output, 100);
}

TDMSPKPayment::~TDMSPKPayment() {
    // Clears the registration only when it still points here, so destroying an older module leaves
    // a newer one's registration in place.
    if (s_instance == this)
        s_instance = nullptr;
}

// Calculated fields of a line list; the typed column drives the other one.
void TDMSPKPayment::addProgressFields(db::Dataset& ds, ProgressKind kind) {
    using namespace progress;
    // A plain product, not passed through amountOf, so the work-order line value keeps its decimal
    // places.
    ds.addCalculatedField(
        QStringLiteral("SPKDTotalAmount"), FieldType::Decimal, [](const db::Dataset& d, int r) {
            return var(dec(d, r, u"SPKDQuantity") * dec(d, r, u"SPKDPriceAmount"));
        });
    ds.addCalculatedField(QStringLiteral("PaymentTotalQuantity"), FieldType::Decimal,
                          [](const db::Dataset& d, int r) {
                              return var(dec(d, r, u"PaymentPreviousQuantity") +
                                         dec(d, r, u"PaymentQuantity"));
                          });
    // Of the cumulative quantity, so a line done exactly shows exactly 100.
    ds.addCalculatedField(QStringLiteral("PaymentTotalPercentage"), FieldType::Decimal,
                          [](const db::Dataset& d, int r) {
                              return var(percentOf(dec(d, r, u"PaymentPreviousQuantity") +
                                                       dec(d, r, u"PaymentQuantity"),
                                                   dec(d, r, u"SPKDQuantity")));
                          });
    ds.addCalculatedField(QStringLiteral("PaymentPreviousAmount"), FieldType::Decimal,
                          [](const db::Dataset& d, int r) {
                              return var(amountOf(dec(d, r, u"PaymentPreviousQuantity"),
                                                  dec(d, r, u"SPKDPriceAmount")));
                          });
    ds.addCalculatedField(
        QStringLiteral("PaymentAmount"), FieldType::Decimal, [](const db::Dataset& d, int r) {
            return var(amountOf(dec(d, r, u"PaymentQuantity"), dec(d, r, u"SPKDPriceAmount")));
        });
    // Each amount rounds on its own quantity, so the total can differ from previous plus current:
    // quantities 0.5 and 0.5 at price 1 give 0 and 0, yet a total of 1.
    ds.addCalculatedField(QStringLiteral("PaymentTotalAmount"), FieldType::Decimal,
                          [](const db::Dataset& d, int r) {
                              return var(amountOf(dec(d, r, u"PaymentPreviousQuantity") +
                                                      dec(d, r, u"PaymentQuantity"),
                                                  dec(d, r, u"SPKDPriceAmount")));
                          });
    db::Dataset* list = &ds;
    // Fires for every field change in the list, and only an edit of the typed column goes on. The
    // setValue below raises valueChanged again, and m_syncing, shared by both lists, makes that
    // nested call return at once instead of writing back.
    connect(list, &db::Dataset::valueChanged, this, [this, list, kind](int row, int field) {
        if (m_syncing)
            return;
        const QString& name = list->field(field).name;
        const bool byVolume = kind == ProgressKind::ByVolume;
        const char16_t* typed = byVolume ? u"PaymentQuantity" : u"PaymentPercentage";
        // Field names compare case-insensitively, so a field spelled paymentquantity also matches.
        if (name.compare(QStringView(typed), Qt::CaseInsensitive) != 0)
            return;
        m_syncing = true;
        const db::Decimal volume = dec(*list, row, u"SPKDQuantity");
        const db::Decimal value = dec(*list, row, typed);
        // With a volume of 40, typing quantity 10 sets 25 percent, and typing 25 percent sets
        // quantity 10.
        if (byVolume)
            list->setValue(row, u"PaymentPercentage", var(percentOf(value, volume)));
        else
            list->setValue(row, u"PaymentQuantity", var(quantityOf(value, volume)));
        m_syncing = false;
    });
}

void TDMSPKPayment::openPaymentView(int projectID, const QDate& begin, const QDate& end,
                                    db::BackgroundQuery* loader) {
    // Both period bounds go as midnight of their day.
    const db::ParamList params = {{QStringLiteral("ProjectID"), projectID},
                                  {QStringLiteral("PeriodBegin"), QDateTime(begin, QTime(0, 0))},
                                  {QStringLiteral("PeriodEnd"), QDateTime(end, QTime(0, 0))}};
    // With a loader the query runs through it; otherwise the dataset reopens within this call.
    if (loader)
        loader->start(&adospProjectSPKMandorPaymentView, params);
    else
        adospProjectSPKMandorPaymentView.reopen(params);
}

void TDMSPKPayment::openSPKMandorList(int projectID, int companyID) {
    adodsSPKMandorList.reopen(
        {{QStringLiteral("ProjectID"), projectID}, {QStringLiteral("CompanyID"), companyID}});
}

void TDMSPKPayment::openReceiptPayments(const QString& receiptCode) {
    adospProjectSPKPayment.reopen({{QStringLiteral("ReceiptCode"), receiptCode}});
}

void TDMSPKPayment::openProgressImportView(int batchID) {
    adospProjectSPKProgressImportView.reopen({{QStringLiteral("BatchID"), batchID}});
}

int TDMSPKPayment::nextPaymentIndex(const QString& spkCode) {
    adodsSPKInfo.reopen({{QStringLiteral("SPKCode"), spkCode}});
    // A work order with no info row starts at 1; otherwise the result is the latest index plus
    // one, so a latest of 3 gives 4.
    if (adodsSPKInfo.rowCount() == 0)
        return 1;
    adodsSPKInfo.first();
    return adodsSPKInfo.asInt(u"PaymentIndexLatest") + 1; // null counts as 0
}

// ByVolume selects the first list, and any other kind selects the second.
db::Dataset& TDMSPKPayment::detailList(ProgressKind kind) {
    return kind == ProgressKind::ByVolume ? adodsProjectSPKPaymentDetailList
                                          : adodsProjectSPKPaymentDetailList2;
}

db::Dataset& TDMSPKPayment::openDetailList(ProgressKind kind, const QString& spkCode,
                                           int paymentIndex) {
    db::Dataset& ds = detailList(kind);
    ds.reopen(
        {{QStringLiteral("SPKCode"), spkCode}, {QStringLiteral("PaymentIndex"), paymentIndex}});
    return ds;
}

// Picks the list as detailList does, here for const use. A closed list gives no lines, which check
// passes as nothing refused.
QList<ProgressLine> TDMSPKPayment::progressLines(ProgressKind kind) const {
    const db::Dataset& d = kind == ProgressKind::ByVolume ? adodsProjectSPKPaymentDetailList
                                                          : adodsProjectSPKPaymentDetailList2;
    QList<ProgressLine> lines;
    if (!d.isOpen())
        return lines;
    lines.reserve(d.rowCount());
    for (int r = 0; r < d.rowCount(); ++r) {
        ProgressLine l;
        l.spkdIndex = db::Dataset::toInt(d.value(r, u"SPKDIndex"));
        l.volume = dec(d, r, u"SPKDQuantity");
        l.price = dec(d, r, u"SPKDPriceAmount");
        l.previous = dec(d, r, u"PaymentPreviousQuantity");
        l.current = dec(d, r, u"PaymentQuantity");
        // The value the user typed: the quantity itself by volume, the percentage otherwise, so
        // check's zero-volume test sees what was typed.
        l.entered = kind == ProgressKind::ByVolume ? l.current : dec(d, r, u"PaymentPercentage");
        lines << l;
    }
    return lines;
}

// Only each line's index and current quantity go into the draft. A percentage reaches the server
// only as the quantity the change handler derived from it.
PaymentDraft TDMSPKPayment::draft(ProgressKind kind, const QString& receiptCode,
                                  const QString& spkCode, int paymentIndex) const {
    PaymentDraft p;
    p.receiptCode = receiptCode;
    p.spkCode = spkCode;
    p.paymentIndex = paymentIndex;
    for (const ProgressLine& l : progressLines(kind))
        p.lines << PaymentLine{l.spkdIndex, l.current};
    return p;
}

std::optional<ReceiptContext> TDMSPKPayment::readReceipt(const QString& receiptCode) {
    m_receipt.reopen({{QStringLiteral("ReceiptCode"), receiptCode}});
    // No receipt row gives nothing, rather than a context of empty values.
    if (m_receipt.rowCount() == 0)
        return std::nullopt;
    m_receipt.first();
    ReceiptContext r;
    r.receiptCode = m_receipt.asString(u"ReceiptCode");
    r.projectID = m_receipt.asInt(u"ProjectID");
    r.companyID = m_receipt.asInt(u"CompanyID");
    r.foremanName = m_receipt.asString(u"CompanyName");
    r.foremanPhone = m_receipt.asString(u"CompanyFixedPhone");
    // The stored timestamps are cut to their dates.
    r.periodBegin = m_receipt.asDateTime(u"PaymentPeriodBegin").date();
    r.periodEnd = m_receipt.asDateTime(u"PaymentPeriodEnd").date();
    r.statusID = m_receipt.asInt(u"StatusID");
    return r;
}

// Commits only on an ok answer. A refusal, or an exception from execute, leaves the guard's scope
// without a commit.
db::Hasil TDMSPKPayment::run(db::StoredProc& proc) {
    db::TransactionGuard tx(*m_connection);
    proc.execute();
    const db::Hasil answer = proc.hasil();
    if (answer.ok())
        tx.commit();
    return answer;
}

db::Hasil TDMSPKPayment::createReceipt(const ReceiptDraft& receipt) {
    db::StoredProc& p = adospProjectSPKPaymentBatch;
    // The StoredProc members are reused across calls, so each write clears the previous call's
    // values first.
    p.clearValues();
    p.setParam(QStringLiteral("EntryCode"), QStringLiteral("INSERT"));
    p.setParam(QStringLiteral("EntryBy"), SessionContext.UserName);
    p.setParam(QStringLiteral("EntryFrom"), SessionContext.WorkstationName);
    p.setParam(QStringLiteral("ReceiptCode"), receipt.receiptCode);
    p.setParam(QStringLiteral("ProjectID"), receipt.projectID);
    p.setParam(QStringLiteral("CompanyID"), receipt.companyID);
    // Periods go as ISO text, yyyy-MM-dd, which fits the ten characters declared for them.
    p.setParam(QStringLiteral("PaymentPeriodBegin"), receipt.periodBegin.toString(Qt::ISODate));
    p.setParam(QStringLiteral("PaymentPeriodEnd"), receipt.periodEnd.toString(Qt::ISODate));
    return run(p);
}

db::Hasil TDMSPKPayment::save(const PaymentDraft& payment) {
    // Lines travel as JSON objects with the quantity as text, so its exact decimal places reach
    // the server instead of a JSON number's double.
    QJsonArray lines;
    for (const PaymentLine& l : payment.lines)
        lines.append(QJsonObject{{QStringLiteral("SPKDIndex"), l.spkdIndex},
                                 {QStringLiteral("PaymentQuantity"), l.quantity.toString()}});
    // The save is a query that returns Hasil rather than a StoredProc, so it does not use run. It
    // gets its own guard, committed on the same rule.
    db::TransactionGuard tx(*m_connection);
    QSqlQuery q = m_connection->exec(
        sql(kSaveSql), {{QStringLiteral("EntryBy"), SessionContext.UserName},
                        {QStringLiteral("EntryFrom"), SessionContext.WorkstationName},
                        {QStringLiteral("ReceiptCode"), payment.receiptCode},
                        {QStringLiteral("SPKCode"), payment.spkCode},
                        {QStringLiteral("PaymentIndex"), payment.paymentIndex},
                        {QStringLiteral("Lines"),
                         QString::fromUtf8(QJsonDocument(lines).toJson(QJsonDocument::Compact))}});
    // The first column of the first row is the answer; with no row it is built from an empty
    // string.
    const db::Hasil answer(q.next() ? q.value(0).toString() : QString());
    if (answer.ok())
        tx.commit();
    return answer;
}

db::Hasil TDMSPKPayment::removePayment(const QString& receiptCode, const QString& spkCode,
                                       int paymentIndex) {
    db::StoredProc& p = adospProjectSPKPaymentDelete2;
    p.clearValues();
    p.setParam(QStringLiteral("ReceiptCode"), receiptCode);
    p.setParam(QStringLiteral("SPKCode"), spkCode);
    p.setParam(QStringLiteral("PaymentIndex"), paymentIndex);
    return run(p);
}

db::Hasil TDMSPKPayment::remove(const QString& receiptCode) {
    db::StoredProc& p = adospProjectSPKPaymentDelete;
    p.clearValues();
    p.setParam(QStringLiteral("ReceiptCode"), receiptCode);
    return run(p);
}

db::Hasil TDMSPKPayment::submit(const QString& receiptCode) {
    db::StoredProc& p = adospSPKMandorPaymentSubmit;
    p.clearValues();
    // Submit passes an empty EntryCode, unlike createReceipt's INSERT.
    p.setParam(QStringLiteral("EntryCode"), QString());
    p.setParam(QStringLiteral("EntryBy"), SessionContext.UserName);
    p.setParam(QStringLiteral("EntryFrom"), SessionContext.WorkstationName);
    p.setParam(QStringLiteral("ReceiptCode"), receiptCode);
    return run(p);
}

QString TDMSPKPayment::templateNameForStatus(int statusID) {
    // Submitted and closed receipts print the final template and entry receipts the draft. Any
    // other status gets an empty name, which DoPrintSPKMandorPayment treats as not printable.
    if (is(statusID, PaymentStatus::Submitted) || is(statusID, PaymentStatus::Closed))
        return finalTemplateName();
    if (is(statusID, PaymentStatus::Entry))
        return draftTemplateName();
    return {};
}

bool TDMSPKPayment::DoPrintSPKMandorPayment(const QString& receiptCode) {
    adodsSPKPaymentPrint.reopen({{QStringLiteral("ReceiptCode"), receiptCode}});
    adodsSPKPaymentPrint2.reopen({{QStringLiteral("ReceiptCode"), receiptCode}});
    adodsSPKPaymentPrint.first();
    adodsSPKPaymentPrint2.first();
    // The status comes from the receipt page. With no row it is 0 and goes through
    // templateNameForStatus like any other value.
    const int status =
        adodsSPKPaymentPrint2.rowCount() > 0 ? adodsSPKPaymentPrint2.asInt(u"StatusID") : 0;
    const QString name = templateNameForStatus(status);
    if (name.isEmpty()) {
        ui::MessageService::information(
            QStringLiteral("Pembayaran tidak dapat dicetak karena telah di-void."));
        return false;
    }
    // Recorded before printing, so lastTemplateName reports the chosen template even when the
    // report then fails.
    m_lastTemplate = name;
    try {
        report::ReportPrinter::printDocument(
            QApplication::activeWindow(), name,
            {{QStringLiteral("frxPaymentPrint"), &adodsSPKPaymentPrint},
             {QStringLiteral("frxPaymentPrint2"), &adodsSPKPaymentPrint2}},
            {{QStringLiteral("Petugas"), SessionContext.UserName}}, true, receiptCode);
        return true;
    } catch (const report::ReportError& e) {
        ui::MessageService::warning(e.message());
        return false;
    }
}

} // namespace payments
