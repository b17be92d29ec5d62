/*
 * Implements the petty-cash data module: one dataset per query, refreshed by the open methods,
 * plus writing calls to server procedures and printing. save, generate, submit and remove each run
 * one procedure inside a TransactionGuard and commit only when the answer is ok. The constructor
 * records itself in s_instance and gives the voucher-line dataset lookup and calculated fields
 * drawn from the budget-line and unit datasets. The print methods reopen their datasets for one
 * code and hand them to ReportPrinter.
 */
#include "TDMPC.h"

#include "app/SessionContext.h"
#include "app/TDMMain.h"
#include "db/BackgroundQuery.h"
#include "db/Connection.h"
#include "db/TransactionGuard.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportPrinter.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

namespace {

using db::FieldType;

// Query texts are kept as UTF-8 literals and converted here for each dataset or call.
QString sql(const char* text) {
    return QString::fromUtf8(text);
}

// Each bound parameter is CAST so the server gets a fixed type; every query in this file follows
// the same pattern.
const char* const kViewSql = R"SQL(
SELECT * FROM procProjectPCView(CAST(:DepartmentCode AS varchar), CAST(:ProjectID AS integer),
    CAST(:PeriodBegin AS timestamp), CAST(:PeriodEnd AS timestamp))
)SQL";

const char* const kGenerateSql = R"SQL(
SELECT * FROM procProjectPCGenerateList(CAST(:DepartmentCode AS varchar),
    CAST(:ProjectID AS integer), CAST(:PCCode AS varchar))
)SQL";

// The prm row carries the parameter once, and the join keeps only that project's budget lines,
// ordered by account and RAP indexes.
const char* const kRAP2Sql = R"SQL(
WITH prm AS (SELECT CAST(:ProjectID AS integer) AS ProjectID)
SELECT b.RAP2ID, b.CoaFullName AS COAFullName, b.CoaCode, b.CoaName, b.RAPIndex, b.RAP2Index,
       b.RAPDesc, b.RAP2Desc, b.RAPLocation, b.RAPFullName, b.MeasurementID, b.MeasurementCode,
       b.RAPQuantity, b.RAPPriceAmount, b.RAPTotalAmount, b.RAPModel
FROM prm
JOIN vwProjectPCRAP2 b ON b.ProjectID = prm.ProjectID
ORDER BY b.CoaCode, b.RAPIndex, b.RAP2Index
)SQL";

// The only query without parameters; openMeasurement reopens it with an empty list.
const char* const kMeasurementSql = "SELECT * FROM prefMeasurement ORDER BY MeasurementCode";

// Lines come in their stored PCDIndex order, and editedLines keeps that order.
const char* const kDetailSql = R"SQL(
WITH prm AS (SELECT CAST(:ReceiptCode AS varchar(50)) AS ReceiptCode)
SELECT d.ReceiptCode, d.ProjectID, d.RAP2ID, d.MeasurementID, d.PCDDesc, d.PCDQuantity,
       d.PCDPriceAmount
FROM prm
JOIN mstProjectPCDetail d ON d.ReceiptCode = prm.ReceiptCode
ORDER BY d.PCDIndex
)SQL";

// The LEFT JOIN keeps a voucher whose project row is missing; for it the concatenated
// ProjectFullName is null.
const char* const kHeaderSql = R"SQL(
WITH prm AS (SELECT CAST(:ReceiptCode AS varchar(50)) AS ReceiptCode)
SELECT pc.ReceiptCode, pc.ReceiptDate, pc.ProjectID, pc.ReceiptPayee, pc.ReceiptType,
       pc.ReceiptDesc, pc.PCCode, pc.StatusID,
       p.ProjectCode || ' - ' || p.ProjectName AS ProjectFullName
FROM prm
JOIN mstProjectPC pc ON pc.ReceiptCode = prm.ReceiptCode
LEFT JOIN mstProject p ON p.ProjectID = pc.ProjectID
)SQL";

const char* const kPrintSql = "SELECT * FROM procProjectPCPrint(CAST(:PCCode AS varchar))";
const char* const kSummarySql = "SELECT * FROM procProjectPCSummaryPrint(CAST(:PCCode AS varchar))";
const char* const kReceiptPrintSql =
    "SELECT * FROM procProjectReceiptPrint(CAST(:ReceiptCode AS varchar))";

// Answers with one row: the code the server gave, then Hasil.
const char* const kReceiptSaveSql = R"SQL(
SELECT ReceiptCodeOUT, Hasil FROM procProjectPCReceiptSave(CAST(:EntryCode AS varchar),
    CAST(:EntryFrom AS varchar), CAST(:EntryBy AS varchar), CAST(:ProjectID AS integer),
    CAST(:DepartmentSymbol AS varchar), CAST(:ReceiptCode AS varchar),
    CAST(:ReceiptDate AS timestamp), CAST(:ReceiptPayee AS varchar),
    CAST(:ReceiptType AS varchar), CAST(:ReceiptDesc AS varchar), CAST(:Lines AS jsonb))
)SQL";

const char* const kGenerateSaveSql = R"SQL(
SELECT PCCodeOUT, Hasil FROM procProjectPCGenerateSave(CAST(:EntryCode AS varchar),
    CAST(:EntryFrom AS varchar), CAST(:EntryBy AS varchar), CAST(:PCCode AS varchar),
    CAST(:ProjectID AS integer), CAST(:DepartmentSymbol AS varchar), CAST(:Vouchers AS jsonb))
)SQL";

const char* const kSubmitSql = R"SQL(
SELECT Hasil FROM procProjectPCSubmit(CAST(:EntryCode AS varchar), CAST(:EntryBy AS varchar),
    CAST(:EntryFrom AS varchar), CAST(:PCCode AS varchar))
)SQL";

const char* const kDeleteSql = R"SQL(
SELECT Hasil FROM procProjectPCReceiptDelete(CAST(:EntryCode AS varchar),
    CAST(:EntryFrom AS varchar), CAST(:EntryBy AS varchar), CAST(:ReceiptCode AS varchar))
)SQL";

// Null or invalid becomes no value, so a line without a unit stays distinct from unit 0.
std::optional<int> optionalInt(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return db::Dataset::toInt(v);
}

// Runs one writing call whose answer is its only row.
QSqlQuery callOnce(db::Connection& c, const char* text, const db::ParamList& params) {
    // Positions the query on its only row, so callers read value(n) directly.
    QSqlQuery q = c.exec(sql(text), params);
    q.next();
    return q;
}

} // namespace

namespace pettycash {

// Points at the most recently constructed module.
TDMPC* TDMPC::s_instance = nullptr;

// m_header is the private dataset behind read().
TDMPC::TDMPC(db::Connection* connection, QObject* parent)
    : QObject(parent), adospProjectPCView(connection, sql(kViewSql)),
      adodsProjectPCGenerate(connection, sql(kGenerateSql)),
      adodsProjectRAP2(connection, sql(kRAP2Sql)),
      adodsMeasurement(connection, sql(kMeasurementSql)),
      adodsProjectPCDetailEntry(connection, sql(kDetailSql)),
      adospProjectPCPrint(connection, sql(kPrintSql)),
      adospProjectPCSummaryPrint(connection, sql(kSummarySql)),
      adodsProjectReceiptPrint(connection, sql(kReceiptPrintSql)), m_connection(connection),
      m_header(connection, sql(kHeaderSql)) {
    s_instance = this;
    setObjectName(QStringLiteral("DMPC"));
    adospProjectPCView.setObjectName(QStringLiteral("adospProjectPCView"));
    adodsProjectPCGenerate.setObjectName(QStringLiteral("adodsProjectPCGenerate"));
    adodsProjectRAP2.setObjectName(QStringLiteral("adodsProjectRAP2"));
    adodsMeasurement.setObjectName(QStringLiteral("adodsMeasurement"));
    adodsProjectPCDetailEntry.setObjectName(QStringLiteral("adodsProjectPCDetailEntry"));
    adospProjectPCPrint.setObjectName(QStringLiteral("adospProjectPCPrint"));
    adospProjectPCSummaryPrint.setObjectName(QStringLiteral("adospProjectPCSummaryPrint"));
    adodsProjectReceiptPrint.setObjectName(QStringLiteral("adodsProjectReceiptPrint"));

    // Each parameterised dataset gets a value for its parameter up front: project 0 or an empty
    // code.
    adodsProjectRAP2.setParam(QStringLiteral("ProjectID"), 0);
    adodsProjectPCDetailEntry.setParam(QStringLiteral("ReceiptCode"), QString());
    adospProjectPCPrint.setParam(QStringLiteral("PCCode"), QString());
    adospProjectPCSummaryPrint.setParam(QStringLiteral("PCCode"), QString());
    adodsProjectReceiptPrint.setParam(QStringLiteral("ReceiptCode"), QString());
    m_header.setParam(QStringLiteral("ReceiptCode"), QString());

    // Lines look their budget line and unit up by key; the total is computed.
    const QString rap2 = QStringLiteral("RAP2ID");
    // The lookups find their values by key in adodsProjectRAP2 and adodsMeasurement, so the lines
    // can only show names those datasets hold.
    db::Dataset& d = adodsProjectPCDetailEntry;
    d.addLookupField(QStringLiteral("CoaFullName"), FieldType::Text, rap2, &adodsProjectRAP2, rap2,
                     QStringLiteral("COAFullName"));
    d.addLookupField(QStringLiteral("RAPLocation"), FieldType::Text, rap2, &adodsProjectRAP2, rap2,
                     QStringLiteral("RAPLocation"));
    d.addLookupField(QStringLiteral("RAPFullName"), FieldType::Text, rap2, &adodsProjectRAP2, rap2,
                     QStringLiteral("RAPFullName"));
    d.addLookupField(QStringLiteral("MeasurementCode"), FieldType::Text,
                     QStringLiteral("MeasurementID"), &adodsMeasurement,
                     QStringLiteral("MeasurementID"), QStringLiteral("MeasurementCode"));
    // The project lookup is added only when a main module exists at construction; otherwise the
    // lines have no ProjectFullName field.
    if (TDMMain* main = TDMMain::instance())
        d.addLookupField(QStringLiteral("ProjectFullName"), FieldType::Text,
                         QStringLiteral("ProjectID"), &main->adodsProject,
                         QStringLiteral("ProjectID"), QStringLiteral("ProjectFullName"));
    // Computed per row from the current values and left unrounded, like VoucherLine::total: volume
    // 2.5 at price 4,000 gives 10,000.
    d.addCalculatedField(
        QStringLiteral("PCDTotalAmount"), FieldType::Decimal, [](const db::Dataset& ds, int row) {
            return QVariant::fromValue(db::Dataset::toDecimal(ds.value(row, u"PCDQuantity")) *
                                       db::Dataset::toDecimal(ds.value(row, u"PCDPriceAmount")));
        });
}

// A newer instance registered since then is left in place.
TDMPC::~TDMPC() {
    if (s_instance == this)
        s_instance = nullptr;
}

// Both dates become midnight timestamps. With a loader, the dataset and parameters go to
// loader->start; otherwise the view is reopened right here.
void TDMPC::openProjectPCView(const QString& departmentCode, int projectID, const QDate& begin,
                              const QDate& end, db::BackgroundQuery* loader) {
    const db::ParamList params = {{QStringLiteral("DepartmentCode"), departmentCode},
                                  {QStringLiteral("ProjectID"), projectID},
                                  {QStringLiteral("PeriodBegin"), QDateTime(begin, QTime(0, 0))},
                                  {QStringLiteral("PeriodEnd"), QDateTime(end, QTime(0, 0))}};
    if (loader)
        loader->start(&adospProjectPCView, params);
    else
        adospProjectPCView.reopen(params);
}

void TDMPC::openProjectPCGenerate(const QString& departmentCode, int projectID,
                                  const QString& pcCode) {
    adodsProjectPCGenerate.reopen({{QStringLiteral("DepartmentCode"), departmentCode},
                                   {QStringLiteral("ProjectID"), projectID},
                                   {QStringLiteral("PCCode"), pcCode}});
}

void TDMPC::openProjectRAP2(int projectID) {
    adodsProjectRAP2.reopen({{QStringLiteral("ProjectID"), projectID}});
}

void TDMPC::openMeasurement() {
    adodsMeasurement.reopen({});
}

void TDMPC::openProjectPCDetailEntry(const QString& receiptCode) {
    adodsProjectPCDetailEntry.reopen({{QStringLiteral("ReceiptCode"), receiptCode}});
}

// Returns nullopt when no header has that code, and keeps only the date part of ReceiptDate.
std::optional<VoucherRecord> TDMPC::read(const QString& receiptCode) {
    m_header.reopen({{QStringLiteral("ReceiptCode"), receiptCode}});
    if (m_header.rowCount() == 0)
        return std::nullopt;
    m_header.first();
    VoucherRecord r;
    r.code = m_header.asString(u"ReceiptCode");
    r.date = m_header.asDateTime(u"ReceiptDate").date();
    r.projectID = m_header.asInt(u"ProjectID");
    r.projectFullName = m_header.asString(u"ProjectFullName");
    r.payee = m_header.asString(u"ReceiptPayee");
    r.type = m_header.asString(u"ReceiptType");
    r.desc = m_header.asString(u"ReceiptDesc");
    r.pcCode = m_header.asString(u"PCCode");
    r.statusID = m_header.asInt(u"StatusID");
    return r;
}

// Turns the detail rows, including any grid edits, into lines for checkLine and save, in row
// order.
QList<VoucherLine> TDMPC::editedLines() const {
    QList<VoucherLine> lines;
    const db::Dataset& d = adodsProjectPCDetailEntry;
    for (int r = 0; r < d.rowCount(); ++r) {
        VoucherLine l;
        l.rap2ID = db::Dataset::toInt(d.value(r, u"RAP2ID"));
        l.measurementID = optionalInt(d.value(r, u"MeasurementID"));
        l.desc = db::Dataset::toString(d.value(r, u"PCDDesc"));
        l.quantity = db::Dataset::toDecimal(d.value(r, u"PCDQuantity"));
        l.price = db::Dataset::toDecimal(d.value(r, u"PCDPriceAmount"));
        lines << l;
    }
    return lines;
}

// One item per row of the generation list, carrying its SelectItem tick.
QList<GenerateItem> TDMPC::generateItems() const {
    QList<GenerateItem> items;
    const db::Dataset& d = adodsProjectPCGenerate;
    for (int r = 0; r < d.rowCount(); ++r)
        items << GenerateItem{db::Dataset::toString(d.value(r, u"ReceiptCode")),
                              db::Dataset::toBool(d.value(r, u"SelectItem"))};
    return items;
}

// Sends the whole draft in one procedure call: the lines travel as a compact JSON array, and an
// invalid date travels as null.
SaveAnswer TDMPC::save(const VoucherDraft& draft) {
    QJsonArray lines;
    for (const VoucherLine& l : draft.lines) {
        QJsonObject o;
        o.insert(QStringLiteral("RAP2ID"), l.rap2ID);
        // A missing unit is sent as JSON null.
        o.insert(QStringLiteral("MeasurementID"),
                 l.measurementID ? QJsonValue(*l.measurementID) : QJsonValue());
        o.insert(QStringLiteral("PCDDesc"), l.desc);
        // Exact decimals travel as text.
        o.insert(QStringLiteral("PCDQuantity"), l.quantity.toString());
        o.insert(QStringLiteral("PCDPriceAmount"), l.price.toString());
        lines.append(o);
    }
    // The transaction covers the single call and is committed only for an ok answer.
    db::TransactionGuard tx(*m_connection);
    QSqlQuery q = callOnce(
        *m_connection, kReceiptSaveSql,
        {{QStringLiteral("EntryCode"), entryCode(draft.mode)},
         {QStringLiteral("EntryFrom"), SessionContext.WorkstationName},
         {QStringLiteral("EntryBy"), SessionContext.UserName},
         {QStringLiteral("ProjectID"), draft.projectID},
         {QStringLiteral("DepartmentSymbol"), draft.departmentSymbol},
         {QStringLiteral("ReceiptCode"), draft.code},
         {QStringLiteral("ReceiptDate"),
          draft.date.isValid() ? QVariant(QDateTime(draft.date, QTime(0, 0))) : QVariant()},
         {QStringLiteral("ReceiptPayee"), draft.payee},
         {QStringLiteral("ReceiptType"), draft.type},
         {QStringLiteral("ReceiptDesc"), draft.desc},
         {QStringLiteral("Lines"),
          QString::fromUtf8(QJsonDocument(lines).toJson(QJsonDocument::Compact))}});
    // Column 1 is Hasil and column 0 is ReceiptCodeOUT, in the order the SELECT lists them.
    SaveAnswer answer{db::Hasil(q.value(1).toString()), q.value(0).toString()};
    if (!answer.ok()) {
        answer.code = draft.code; // a refused save keeps the code it was sent with
        return answer;            // the guard rolls back
    }
    tx.commit();
    return answer;
}

SaveAnswer TDMPC::generate(const GenerateDraft& draft) {
    QJsonArray vouchers;
    for (const GenerateItem& i : draft.items)
        vouchers.append(QJsonObject{{QStringLiteral("ReceiptCode"), i.receiptCode},
                                    {QStringLiteral("SelectItem"), i.selected}});
    // A new report goes out with the placeholder code and INSERT; an existing one goes out with
    // its own code and UPDATE. A refusal returns the code that was sent.
    const QString code = draft.isNew() ? autoCode() : draft.pcCode;
    db::TransactionGuard tx(*m_connection);
    QSqlQuery q =
        callOnce(*m_connection, kGenerateSaveSql,
                 {{QStringLiteral("EntryCode"),
                   draft.isNew() ? QStringLiteral("INSERT") : QStringLiteral("UPDATE")},
                  {QStringLiteral("EntryFrom"), SessionContext.WorkstationName},
                  {QStringLiteral("EntryBy"), SessionContext.UserName},
                  {QStringLiteral("PCCode"), code},
                  {QStringLiteral("ProjectID"), draft.projectID},
                  {QStringLiteral("DepartmentSymbol"), draft.departmentSymbol},
                  {QStringLiteral("Vouchers"),
                   QString::fromUtf8(QJsonDocument(vouchers).toJson(QJsonDocument::Compact))}});
    SaveAnswer answer{db::Hasil(q.value(1).toString()), q.value(0).toString()};
    if (!answer.ok()) {
        answer.code = code;
        return answer;
    }
    tx.commit();
    return answer;
}

db::Hasil TDMPC::submit(const QString& pcCode) {
    db::TransactionGuard tx(*m_connection);
    // Submit sends an empty EntryCode.
    QSqlQuery q = callOnce(*m_connection, kSubmitSql,
                           {{QStringLiteral("EntryCode"), QString()},
                            {QStringLiteral("EntryBy"), SessionContext.UserName},
                            {QStringLiteral("EntryFrom"), SessionContext.WorkstationName},
                            {QStringLiteral("PCCode"), pcCode}});
    const db::Hasil answer(q.value(0).toString());
    if (answer.ok())
        tx.commit();
    return answer;
}

// Deletes one voucher. The answer is column 0, and the delete is committed only when that answer
// is ok.
db::Hasil TDMPC::remove(const QString& receiptCode) {
    db::TransactionGuard tx(*m_connection);
    QSqlQuery q = callOnce(*m_connection, kDeleteSql,
                           {{QStringLiteral("EntryCode"), QStringLiteral("DELETE")},
                            {QStringLiteral("EntryFrom"), SessionContext.WorkstationName},
                            {QStringLiteral("EntryBy"), SessionContext.UserName},
                            {QStringLiteral("ReceiptCode"), receiptCode}});
    const db::Hasil answer(q.value(0).toString());
    if (answer.ok())
        tx.commit();
    return answer;
}

// Entry maps to the draft template, and Submitted, Approved and Closed map to the final one. None,
// Cancelled and any other status get an empty name, which DoPrintPC refuses.
QString TDMPC::templateNameForStatus(int statusID) {
    if (is(statusID, PcStatus::Entry))
        return draftTemplateName();
    // An approved report prints like a submitted or closed one.
    if (is(statusID, PcStatus::Submitted) || is(statusID, PcStatus::Approved) ||
        is(statusID, PcStatus::Closed))
        return finalTemplateName();
    return QString();
}

// Records the template in m_lastTemplate before printing, even when the print then fails. With
// withUser, the user name is passed to the report as the variable Petugas. Only ReportError is
// caught: it is shown as a warning, and the method returns false.
bool TDMPC::print(const QString& templateName, const QList<std::pair<QString, db::Dataset*>>& sets,
                  bool withUser, const QString& documentName) {
    m_lastTemplate = templateName;
    QList<report::NamedDataset> named;
    for (const auto& [name, ds] : sets)
        named.append({name, ds});
    QVariantMap variables;
    if (withUser)
        variables.insert(QStringLiteral("Petugas"), SessionContext.UserName);
    try {
        report::ReportPrinter::printDocument(QApplication::activeWindow(), templateName, named,
                                             variables, true, documentName);
        return true;
    } catch (const report::ReportError& e) {
        ui::MessageService::warning(e.message());
        return false;
    }
}

// Both print datasets are reopened before the status is read from the first print row. No rows
// means status 0, which has no template and is refused with a message.
bool TDMPC::DoPrintPC(const QString& pcCode) {
    adospProjectPCPrint.reopen({{QStringLiteral("PCCode"), pcCode}});
    adospProjectPCSummaryPrint.reopen({{QStringLiteral("PCCode"), pcCode}});
    const int status = adospProjectPCPrint.rowCount() == 0
                           ? 0
                           : db::Dataset::toInt(adospProjectPCPrint.value(0, u"StatusID"));
    const QString name = templateNameForStatus(status);
    if (name.isEmpty()) {
        ui::MessageService::information(
            QStringLiteral("PC tidak dapat dicetak karena belum terdaftar."));
        return false;
    }
    return print(name,
                 {{QStringLiteral("frxReportPC2"), &adospProjectPCPrint},
                  {QStringLiteral("frxReportPCSummary2"), &adospProjectPCSummaryPrint}},
                 true, pcCode);
}

// A voucher prints with no status check and without the user variable.
bool TDMPC::DoPrintVoucher(const QString& receiptCode) {
    adodsProjectReceiptPrint.reopen({{QStringLiteral("ReceiptCode"), receiptCode}});
    return print(voucherTemplateName(),
                 {{QStringLiteral("frxReportReceipt"), &adodsProjectReceiptPrint}}, false,
                 receiptCode);
}

} // namespace pettycash
