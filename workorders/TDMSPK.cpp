/*
 * The data module for work orders. It holds datasets for units, a project's labour budget items, a
 * single budget item, the lines of the work order being edited, the period register and a
 * printout's rows, plus stored-procedure calls that enter, submit and delete a work order. The
 * edited lines resolve their item and unit texts through lookup fields on the budget-item and unit
 * datasets, so those must be opened with openProjectRAPUpah and openMeasurement for the texts to
 * appear. checkLines tests lines on the client against each item's budget, and save writes the
 * header and then all its lines in one transaction. s_instance points at the most recently
 * constructed module.
 */
#include "TDMSPK.h"

#include "SpkQueries.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

#include "app/SessionContext.h"
#include "db/BackgroundQuery.h"
#include "db/ClientJoin.h"
#include "db/TransactionGuard.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportPrinter.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QHash>

namespace {

using db::FieldType;
using db::ParamDirection;

const char* const kMeasurementSql = "SELECT * FROM prefMeasurement";

// Only the stored, editable columns of a work order's lines in SPKDIndex order; the constructor
// adds the budget-item and unit texts and the total as lookup and calculated fields.
const char* const kSPKDetailSql = R"SQL(
WITH prm AS (SELECT CAST(:SPKCode AS varchar(50)) AS SPKCode)
SELECT d.RAP2ID, d.SPKDWorkDesc, d.MeasurementID, d.SPKDQuantity, d.SPKDPriceAmount, d.SPKDDesc
FROM prm
JOIN mstProjectSPKDetail d ON d.SPKCode = prm.SPKCode
ORDER BY d.SPKDIndex
)SQL";

// The stored header of one work order with its foreman.
const char* const kSPKHeaderSql = R"SQL(
WITH prm AS (SELECT CAST(:SPKCode AS varchar(50)) AS SPKCode)
SELECT s.SPKCode, s.SPKDate, s.ProjectID, s.CompanyID, c.CompanyName AS MandorName,
       c.CompanyFixedPhone AS MandorTelp, s.SPKRetensionPercentage, s.SPKPPhPercentage,
       s.SPKDesc3, s.StatusID
FROM prm
JOIN mstProjectSPK s ON s.SPKCode = prm.SPKCode
LEFT OUTER JOIN mstCompany c ON c.CompanyID = s.CompanyID
)SQL";

// All lines of a work order in one call (procProjectSPKMandorDetailEntry's checks,
// line by line, all or nothing).
const char* const kDetailBulkSql =
    "SELECT Hasil FROM procProjectSPKMandorDetailEntryBulk(CAST(:EntryCode AS varchar), "
    "CAST(:SPKCode AS varchar), CAST(:Lines AS jsonb))";

// Length of the line texts in the database.
constexpr int kTextLength = 256;

QString sql(const char* text) {
    return QString::fromUtf8(text);
}

// A null or invalid value becomes nullopt, so a line without a unit stays apart from unit ID 0.
std::optional<int> optionalInt(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return db::Dataset::toInt(v);
}

QVariant variantOf(const std::optional<int>& v) {
    return v ? QVariant(*v) : QVariant();
}

// The Decimal is wrapped as it is rather than turned into a double, so the parameter keeps its
// exact digits.
QVariant variantOf(const db::Decimal& d) {
    return QVariant::fromValue(d);
}

} // namespace

namespace workorders {

TDMSPK* TDMSPK::s_instance = nullptr;

TDMSPK::TDMSPK(db::Connection* connection, QObject* parent)
    : QObject(parent), adodsMeasurement(connection, sql(kMeasurementSql)),
      adodsProjectRAPUpah(connection, sql(SpkQueries::kProjectRAPUpah)),
      adodsProjectRAPUpahDetail(connection, sql(SpkQueries::kProjectRAPUpahDetail)),
      adodsSPKDetail(connection, sql(kSPKDetailSql)),
      adospProjectSPKMandorView(connection, sql(SpkQueries::kProjectSPKMandorView)),
      adodsSPKPrint(connection, sql(SpkQueries::kSPKPrint)), m_connection(connection),
      m_header(connection, sql(kSPKHeaderSql)),
      m_entry(connection, QStringLiteral("procProjectSPKMandorEntry")),
      m_submit(connection, QStringLiteral("procProjectSPKMandorSubmit")),
      m_delete(connection, QStringLiteral("procProjectSPKMandorDelete")) {
    // A later instance replaces an earlier one here; the destructor clears the pointer only while
    // it still points at this instance.
    s_instance = this;
    setObjectName(QStringLiteral("DMSPK"));
    adodsMeasurement.setObjectName(QStringLiteral("adodsMeasurement"));
    adodsProjectRAPUpah.setObjectName(QStringLiteral("adodsProjectRAPUpah"));
    adodsProjectRAPUpahDetail.setObjectName(QStringLiteral("adodsProjectRAPUpahDetail"));
    adodsSPKDetail.setObjectName(QStringLiteral("adodsSPKDetail"));
    adospProjectSPKMandorView.setObjectName(QStringLiteral("adospProjectSPKMandorView"));
    adodsSPKPrint.setObjectName(QStringLiteral("adodsSPKPrint"));

    // Each parameterised dataset starts with a value for its placeholder: 0 for the integer keys
    // and an empty code for the others.
    adodsProjectRAPUpah.setParam(QStringLiteral("ProjectID"), 0);
    adodsProjectRAPUpahDetail.setParam(QStringLiteral("RAP2ID"), 0);
    adodsSPKDetail.setParam(QStringLiteral("SPKCode"), QString());
    adodsSPKPrint.setParam(QStringLiteral("SPKCode"), QString());
    m_header.setParam(QStringLiteral("SPKCode"), QString());

    // Lines look their budget item and unit up by key; the total is computed.
    const QString rap2 = QStringLiteral("RAP2ID");
    // The lookups search only the rows currently open in adodsProjectRAPUpah. That set keeps
    // element type '02' or no element, so a line on an item outside the open project or of another
    // element type shows empty texts.
    adodsSPKDetail.addLookupField(QStringLiteral("CoaFullName"), FieldType::Text, rap2,
                                  &adodsProjectRAPUpah, rap2, QStringLiteral("COAFullName"));
    adodsSPKDetail.addLookupField(QStringLiteral("CoaCode"), FieldType::Text, rap2,
                                  &adodsProjectRAPUpah, rap2, QStringLiteral("CoaCode"));
    adodsSPKDetail.addLookupField(QStringLiteral("CoaName"), FieldType::Text, rap2,
                                  &adodsProjectRAPUpah, rap2, QStringLiteral("CoaName"));
    adodsSPKDetail.addLookupField(QStringLiteral("RAPIndex"), FieldType::Integer, rap2,
                                  &adodsProjectRAPUpah, rap2, QStringLiteral("RAPIndex"));
    // RAPDesc takes RAPFullName, the item's description followed by its location in parentheses.
    adodsSPKDetail.addLookupField(QStringLiteral("RAPDesc"), FieldType::Text, rap2,
                                  &adodsProjectRAPUpah, rap2, QStringLiteral("RAPFullName"));
    adodsSPKDetail.addLookupField(
        QStringLiteral("MeasurementCode"), FieldType::Text, QStringLiteral("MeasurementID"),
        &adodsMeasurement, QStringLiteral("MeasurementID"), QStringLiteral("MeasurementCode"));
    // The total is computed for each row in Decimal and is neither stored nor rounded, for example
    // 2.5 x 40000 = 100000.
    adodsSPKDetail.addCalculatedField(
        QStringLiteral("SPKDTotalAmount"), FieldType::Decimal, [](const db::Dataset& ds, int row) {
            return QVariant::fromValue(db::Dataset::toDecimal(ds.value(row, u"SPKDQuantity")) *
                                       db::Dataset::toDecimal(ds.value(row, u"SPKDPriceAmount")));
        });

    // The entry procedure's parameters: codes are 50-character input text, the user and
    // workstation 100, the note 256, and Hasil is a 100-character output that hasil() reads back.
    m_entry.declare(QStringLiteral("EntryCode"), FieldType::Text, ParamDirection::Input, 50)
        .declare(QStringLiteral("EntryBy"), FieldType::Text, ParamDirection::Input, 100)
        .declare(QStringLiteral("EntryFrom"), FieldType::Text, ParamDirection::Input, 100)
        .declare(QStringLiteral("SPKCode"), FieldType::Text, ParamDirection::Input, 50)
        .declare(QStringLiteral("SPKCodeNew"), FieldType::Text, ParamDirection::Input, 50)
        .declare(QStringLiteral("SPKDate"), FieldType::DateTime)
        .declare(QStringLiteral("ProjectID"), FieldType::Integer)
        .declare(QStringLiteral("CompanyID"), FieldType::Integer)
        .declare(QStringLiteral("SPKTotalAmount"), FieldType::Decimal)
        .declare(QStringLiteral("SPKRetensionPercentage"), FieldType::Decimal)
        .declare(QStringLiteral("SPKPPhPercentage"), FieldType::Decimal)
        .declare(QStringLiteral("SPKDesc3"), FieldType::Text, ParamDirection::Input, 256)
        .declare(QStringLiteral("Hasil"), FieldType::Text, ParamDirection::Output, 100);

    m_submit.declare(QStringLiteral("EntryCode"), FieldType::Text, ParamDirection::Input, 50)
        .declare(QStringLiteral("EntryBy"), FieldType::Text, ParamDirection::Input, 100)
        .declare(QStringLiteral("EntryFrom"), FieldType::Text, ParamDirection::Input, 100)
        .declare(QStringLiteral("ProjectID"), FieldType::Integer)
        .declare(QStringLiteral("SPKCode"), FieldType::Text, ParamDirection::Input, 50)
        .declare(QStringLiteral("Hasil"), FieldType::Text, ParamDirection::Output, 100);

    m_delete.declare(QStringLiteral("SPKCode"), FieldType::Text, ParamDirection::Input, 50)
        .declare(QStringLiteral("Hasil"), FieldType::Text, ParamDirection::Output, 100);
}

TDMSPK::~TDMSPK() {
    if (s_instance == this)
        s_instance = nullptr;
}

void TDMSPK::openProjectRAPUpah(int projectID) {
    adodsProjectRAPUpah.reopen({{QStringLiteral("ProjectID"), projectID}});
}

void TDMSPK::openProjectRAPUpahDetail(int rap2ID) {
    adodsProjectRAPUpahDetail.reopen({{QStringLiteral("RAP2ID"), rap2ID}});
}

void TDMSPK::openMeasurement() {
    adodsMeasurement.reopen({});
}

void TDMSPK::openSPKDetail(const QString& spkCode) {
    adodsSPKDetail.reopen({{QStringLiteral("SPKCode"), spkCode}});
}

// Both days are sent at midnight. Given a loader, the register is filled in the background;
// without one, reopen blocks. Both paths read through registerReader.
void TDMSPK::openProjectSPKMandorView(int projectID, const QDate& begin, const QDate& end,
                                      db::BackgroundQuery* loader) {
    const db::ParamList params = {{QStringLiteral("ProjectID"), projectID},
                                  {QStringLiteral("PeriodBegin"), QDateTime(begin, QTime(0, 0))},
                                  {QStringLiteral("PeriodEnd"), QDateTime(end, QTime(0, 0))}};
    if (loader)
        loader->start(&adospProjectSPKMandorView, params, registerReader());
    else
        adospProjectSPKMandorView.reopen(params, registerReader());
}

// Reads the register in two stages. The first query takes the first ten work orders (slice 0, 10)
// and is flushed so the grid can show them early. Unless cancelled, the rest are read from work
// order 10 onward as lines, joined on the client with their header by SPKCode, their budget item
// by RAP2ID and the project row, which has no key.
db::RowReader TDMSPK::registerReader() {
    return [](db::Connection& c, const db::ParamList& params, db::RowSink& sink) {
        db::BackgroundQuery::readParts(
            {QString::fromLatin1(SpkQueries::kProjectSPKMandorViewFirst)})(c, params, sink);
        if (sink.cancelled())
            return;
        sink.flush();
        // a year's payments are summed per line in memory
        c.exec(QStringLiteral("SELECT set_config('work_mem', '64MB', true)"));
        db::ClientJoin(QString::fromLatin1(SpkQueries::kProjectSPKMandorViewRestLines))
            .lookup(QString::fromLatin1(SpkQueries::kProjectSPKMandorViewRestHeaders),
                    QStringLiteral("SPKCode"))
            .lookup(QString::fromLatin1(SpkQueries::kProjectSPKMandorViewRestItems),
                    QStringLiteral("RAP2ID"))
            .lookup(QString::fromLatin1(SpkQueries::kProjectSPKMandorViewProject))
            .read(c, params, sink.fields(), sink);
    };
}

// Returns nullopt for an unknown code. Otherwise the first row gives the record, and the date
// keeps only its day.
std::optional<WorkOrderRecord> TDMSPK::read(const QString& spkCode) {
    m_header.reopen({{QStringLiteral("SPKCode"), spkCode}});
    if (m_header.rowCount() == 0)
        return std::nullopt;
    m_header.first();
    WorkOrderRecord r;
    r.code = m_header.asString(u"SPKCode");
    r.date = m_header.asDateTime(u"SPKDate").date();
    r.projectID = m_header.asInt(u"ProjectID");
    r.companyID = m_header.asInt(u"CompanyID");
    r.foremanName = m_header.asString(u"MandorName");
    r.foremanPhone = m_header.asString(u"MandorTelp");
    r.retentionPercentage = m_header.asDecimal(u"SPKRetensionPercentage");
    r.pphPercentage = m_header.asDecimal(u"SPKPPhPercentage");
    r.note = m_header.asString(u"SPKDesc3");
    r.statusID = m_header.asInt(u"StatusID");
    return r;
}

// Reads every row of adodsSPKDetail in row order as it now stands; a line without a unit keeps
// measurementID empty.
QList<WorkOrderLine> TDMSPK::editedLines() const {
    QList<WorkOrderLine> lines;
    const db::Dataset& d = adodsSPKDetail;
    for (int r = 0; r < d.rowCount(); ++r) {
        WorkOrderLine l;
        l.rap2ID = db::Dataset::toInt(d.value(r, u"RAP2ID"));
        l.workDesc = db::Dataset::toString(d.value(r, u"SPKDWorkDesc"));
        l.measurementID = optionalInt(d.value(r, u"MeasurementID"));
        l.quantity = db::Dataset::toDecimal(d.value(r, u"SPKDQuantity"));
        l.price = db::Dataset::toDecimal(d.value(r, u"SPKDPriceAmount"));
        l.desc = db::Dataset::toString(d.value(r, u"SPKDDesc"));
        lines << l;
    }
    return lines;
}

// Reopens adodsProjectRAPUpahDetail, which replaces whatever it held before. The item query has no
// element-type filter, so any item of any project is found by its key.
std::optional<BudgetItem> TDMSPK::budgetItem(int rap2ID) {
    openProjectRAPUpahDetail(rap2ID);
    const db::Dataset& d = adodsProjectRAPUpahDetail;
    if (d.rowCount() == 0)
        return std::nullopt;
    BudgetItem item;
    item.rap2ID = d.asInt(u"RAP2ID");
    item.measurementID = optionalInt(d.fieldValue(u"MeasurementID"));
    item.validateType = d.asString(u"IsValidateType");
    item.quantity = d.asDecimal(u"RAPQuantity");
    item.price = d.asDecimal(u"RAPPriceAmount");
    item.committed = d.asDecimal(u"TrxPreviousQuantity");
    return item;
}

// Returns the first refusal with the index of its line, or nullopt when every line passes. Text
// length is checked before anything else. Each RAP2ID is queried once and cached, an unknown one
// as nullopt. For each line, others is the volume of all other lines on the same item: with lines
// of 30 and 50 on item 7, checking the first gives others = 50.
std::optional<LineRefusal> TDMSPK::checkLines(const QList<WorkOrderLine>& lines) {
    QHash<int, std::optional<BudgetItem>> items;
    for (int i = 0; i < lines.size(); ++i) {
        const WorkOrderLine& line = lines.at(i);
        // size() counts UTF-16 units, not characters as the user sees them.
        if (line.workDesc.size() > kTextLength || line.desc.size() > kTextLength)
            return LineRefusal{i, QStringLiteral("Uraian dan keterangan paling banyak %1 karakter.")
                                      .arg(kTextLength)};
        if (!items.contains(line.rap2ID))
            items.insert(line.rap2ID, budgetItem(line.rap2ID));
        const std::optional<BudgetItem>& item = items.value(line.rap2ID);
        if (!item)
            continue; // the server refuses a line of an unknown item
        db::Decimal others;
        for (int j = 0; j < lines.size(); ++j)
            if (j != i && lines.at(j).rap2ID == line.rap2ID)
                others += lines.at(j).quantity;
        if (item->volumeExceeded(line.quantity, others))
            return LineRefusal{i, QStringLiteral("Volume SPK melebihi RAP.")};
        if (item->priceExceeded(line.price))
            return LineRefusal{i, QStringLiteral("Harga SPK melebihi RAP.")};
    }
    return std::nullopt;
}

db::Hasil TDMSPK::save(const WorkOrderDraft& draft) {
    // Unless commit() is reached, the guard rolls back both the header and the lines on any early
    // return or throw.
    db::TransactionGuard tx(*m_connection);
    const QString mode = entryCode(draft.mode);
    m_entry.clearValues();
    m_entry.setParam(QStringLiteral("EntryCode"), mode);
    m_entry.setParam(QStringLiteral("EntryBy"), SessionContext.UserName);
    m_entry.setParam(QStringLiteral("EntryFrom"), SessionContext.WorkstationName);
    // In Update mode the procedure receives the stored code and the new one separately, so it can
    // rename the work order. The lines below are then sent under the new code.
    m_entry.setParam(QStringLiteral("SPKCode"),
                     draft.mode == EntryMode::Update ? draft.originalCode : draft.code);
    m_entry.setParam(QStringLiteral("SPKCodeNew"), draft.code);
    m_entry.setParam(QStringLiteral("SPKDate"), QDateTime(draft.date, QTime(0, 0)));
    m_entry.setParam(QStringLiteral("ProjectID"), draft.projectID);
    m_entry.setParam(QStringLiteral("CompanyID"), draft.companyID);
    // The total sent is the draft's total rounded to two decimals.
    m_entry.setParam(QStringLiteral("SPKTotalAmount"), variantOf(draft.total().rounded(2)));
    m_entry.setParam(QStringLiteral("SPKRetensionPercentage"),
                     variantOf(draft.retentionPercentage));
    m_entry.setParam(QStringLiteral("SPKPPhPercentage"), variantOf(draft.pphPercentage));
    m_entry.setParam(QStringLiteral("SPKDesc3"), draft.note);
    m_entry.execute();
    const db::Hasil head = m_entry.hasil();
    if (!head.ok())
        return head; // the guard rolls back

    // A draft without lines skips the bulk call and commits the header alone.
    if (!draft.lines.isEmpty()) {
        // Every line in one call, checked line by line as the single call checks it;
        // decimals travel as exact text.
        QJsonArray lines;
        for (const WorkOrderLine& line : draft.lines)
            lines.append(
                QJsonObject{{QStringLiteral("RAP2ID"), line.rap2ID},
                            {QStringLiteral("SPKDWorkDesc"), line.workDesc},
                            {QStringLiteral("MeasurementID"),
                             line.measurementID ? QJsonValue(*line.measurementID) : QJsonValue()},
                            {QStringLiteral("SPKDQuantity"), line.quantity.toString()},
                            {QStringLiteral("SPKDPriceAmount"), line.price.toString()},
                            {QStringLiteral("SPKDDesc"), line.desc}});
        // The lines travel as one compact JSON array that the query casts to jsonb; quantity and
        // price are sent as decimal text, so no double rounding occurs.
        QSqlQuery q = m_connection->exec(
            QString::fromLatin1(kDetailBulkSql),
            {{QStringLiteral("EntryCode"), mode},
             {QStringLiteral("SPKCode"), draft.code},
             {QStringLiteral("Lines"),
              QString::fromUtf8(QJsonDocument(lines).toJson(QJsonDocument::Compact))}});
        // With no result row, the answer is built from empty text.
        const db::Hasil answer(q.next() ? q.value(0).toString() : QString());
        if (!answer.ok())
            return answer; // the guard rolls back
    }
    tx.commit();
    // On success the header's answer is returned, not the lines'.
    return head;
}

// Runs without a transaction guard and sends an empty EntryCode; the procedure's answer is
// returned unchanged.
db::Hasil TDMSPK::submit(const QString& spkCode, int projectID) {
    m_submit.clearValues();
    m_submit.setParam(QStringLiteral("EntryCode"), QString());
    m_submit.setParam(QStringLiteral("EntryBy"), SessionContext.UserName);
    m_submit.setParam(QStringLiteral("EntryFrom"), SessionContext.WorkstationName);
    m_submit.setParam(QStringLiteral("ProjectID"), projectID);
    m_submit.setParam(QStringLiteral("SPKCode"), spkCode);
    m_submit.execute();
    return m_submit.hasil();
}

db::Hasil TDMSPK::remove(const QString& spkCode) {
    m_delete.clearValues();
    m_delete.setParam(QStringLiteral("SPKCode"), spkCode);
    m_delete.execute();
    return m_delete.hasil();
}

// Only Approved prints with the final template; every other status uses the draft template.
QString TDMSPK::templateNameForStatus(int statusID) {
    return is(statusID, SpkStatus::Approved) ? finalTemplateName() : draftTemplateName();
}

// The print dataset is reopened outside the try, so a failure there propagates to the caller.
// Inside the try, only report::ReportError is caught: it is shown as a warning and gives false.
// The dataset is handed over under the name frxSPKPrint, with the user name as Petugas, and
// m_lastTemplate keeps the template chosen even when printing fails.
bool TDMSPK::DoPrintSPKMandor(const QString& spkCode, int statusID) {
    adodsSPKPrint.reopen({{QStringLiteral("SPKCode"), spkCode}});
    m_lastTemplate = templateNameForStatus(statusID);
    try {
        report::ReportPrinter::printDocument(QApplication::activeWindow(), m_lastTemplate,
                                             {{QStringLiteral("frxSPKPrint"), &adodsSPKPrint}},
                                             {{QStringLiteral("Petugas"), SessionContext.UserName}},
                                             true, spkCode);
        return true;
    } catch (const report::ReportError& e) {
        ui::MessageService::warning(e.message());
        return false;
    }
}

} // namespace workorders
