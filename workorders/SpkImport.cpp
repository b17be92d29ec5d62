/*
 * Imports work orders and their lines from a workbook with a HEADER and a DETAIL sheet. read()
 * checks the sheets and columns and reads every row. Along the way it resolves the firm, cost
 * code, budget item and unit with cached single-row lookups, and it numbers each order's lines.
 * stage() opens a batch inside a transaction, sends the headers and then the lines to the server's
 * staging procedures in JSON chunks, and runs the batch check. It commits only when everything
 * passes. The first refusal ends the run with a message pointing at a sheet cell, and the returned
 * batch id is what submit(), clear() and openView() act on.
 */
#include "SpkImport.h"

#include "db/Connection.h"
#include "db/StoredProc.h"
#include "db/TransactionGuard.h"
#include "platform/workbook/RecordReader.h"
#include "platform/workbook/Workbook.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <optional>

namespace workorders {

namespace {

using db::FieldType;
using db::ParamDirection;
using workbook::Field;

const QString kHeader = QStringLiteral("HEADER");

// Rows per statement. For example, 250 headers are staged in three statements of 100, 100 and 50
// rows.
constexpr int kHeaderChunk = 100;
constexpr int kLineChunk = 250;

// One staging call per element of the bound JSON array, in array order.
const char* const kStageHeadersSql = R"SQL(
SELECT CAST(r.ord AS integer), m.Hasil
FROM jsonb_array_elements(CAST(:Rows AS jsonb)) WITH ORDINALITY AS r(j, ord)
CROSS JOIN LATERAL procProjectSPKImportM1(
    CAST(:BatchID AS integer), r.j ->> 'c', r.j ->> 't', r.j ->> 'n', CAST(r.j ->> 'p' AS integer),
    CAST(r.j ->> 'f' AS integer), r.j ->> 'fn', CAST(r.j ->> 'r' AS numeric),
    CAST(r.j ->> 'h' AS numeric), CAST(r.j ->> 'v' AS boolean), CAST(:EntryBy AS varchar),
    CAST(:EntryFrom AS varchar), r.j ->> 's', CAST(r.j ->> 'w' AS integer)) m
ORDER BY r.ord
)SQL";

// WITH ORDINALITY numbers the array elements from 1, and run() maps that number back to the row's
// index. The JSON keys read here must match those written in stage().
const char* const kStageLinesSql = R"SQL(
SELECT CAST(r.ord AS integer), d.Hasil
FROM jsonb_array_elements(CAST(:Rows AS jsonb)) WITH ORDINALITY AS r(j, ord)
CROSS JOIN LATERAL procProjectSPKImportD(
    CAST(:BatchID AS integer), r.j ->> 'c', CAST(r.j ->> 'i' AS integer),
    CAST(r.j ->> 'r' AS integer), r.j ->> 'w', CAST(r.j ->> 'u' AS integer),
    CAST(r.j ->> 'q' AS numeric), CAST(r.j ->> 'p' AS numeric), r.j ->> 'd',
    CAST(:EntryBy AS varchar), CAST(:EntryFrom AS varchar), r.j ->> 's',
    CAST(r.j ->> 'o' AS integer)) d
ORDER BY r.ord
)SQL";
const QString kDetail = QStringLiteral("DETAIL");

// Sheet columns as read. SPKNO and the texts hold what a work order can store;
// decimals beyond the stored ones are refused here, and again by the server.
QList<Field> headerFields() {
    using T = workbook::FieldType;
    // Headings come out in this order through headerColumns().
    return {
        {QStringLiteral("HEADERID"), T::WholeNumber},
        {QStringLiteral("SPKNO"), T::Text, true, 50},
        {QStringLiteral("MANDORCODE"), T::Text, true, 100},
        {QStringLiteral("RETENTION"), T::Number, false, 0, 2},
        {QStringLiteral("PPH"), T::Number, false, 0, 2},
        {QStringLiteral("SPKDESC"), T::Text, false, 256},
        {QStringLiteral("SPKDATE"), T::Date},
        {QStringLiteral("PPN"), T::Boolean, false},
    };
}

// SUBTOTAL must exist but is never read, so it is not a field: a row holding only
// a formula there counts as blank.
QList<Field> detailFields() {
    using T = workbook::FieldType;
    // detailColumns() inserts SUBTOTAL at position 8, between PRICE and COMMENT, so moving entries
    // here shifts where it lands.
    return {
        {QStringLiteral("HEADERID"), T::WholeNumber},
        {QStringLiteral("COSTCODE"), T::Text, true, 50},
        {QStringLiteral("RAPINDEX"), T::WholeNumber},
        {QStringLiteral("RAP2INDEX"), T::WholeNumber},
        {QStringLiteral("WORKDESC"), T::Text, false, 256},
        {QStringLiteral("UNIT"), T::Text, true, 25},
        {QStringLiteral("VOLUME"), T::Number, true, 0, 3},
        {QStringLiteral("PRICE"), T::Number, true, 0, 2},
        {QStringLiteral("COMMENT"), T::Text, false, 256},
    };
}

QStringList headingsOf(const QList<Field>& fields) {
    QStringList out;
    for (const Field& f : fields)
        out << f.heading;
    return out;
}

// The column a staging refusal is about, from its code (and, where one code
// covers several columns, its message).
QString headerColumnOf(const db::Hasil& h) {
    // Code 04 is shared: a message starting "Catatan" points at SPKDESC, and any other 04 points
    // at RETENTION. Codes not listed fall back to HEADERID.
    const QString c = h.code();
    if (c == u"02" || c == u"07" || c == u"33")
        return QStringLiteral("SPKNO");
    if (c == u"03")
        return QStringLiteral("SPKDATE");
    if (c == u"06")
        return QStringLiteral("MANDORCODE");
    if (c == u"04" && h.message().startsWith(u"Catatan"))
        return QStringLiteral("SPKDESC");
    if (c == u"04" || c == u"34")
        return QStringLiteral("RETENTION");
    return QStringLiteral("HEADERID");
}

// The PRICE test must come before the VOLUME test, because code 34 is PRICE only when its message
// starts with "Harga" and VOLUME otherwise.
QString detailColumnOf(const db::Hasil& h) {
    const QString c = h.code();
    if (c == u"11")
        return QStringLiteral("RAP2INDEX");
    if (c == u"12")
        return QStringLiteral("UNIT");
    if (c == u"13" || (c == u"34" && h.message().startsWith(u"Harga")))
        return QStringLiteral("PRICE");
    if (c == u"14" || c == u"16" || c == u"23" || c == u"34")
        return QStringLiteral("VOLUME");
    if (c == u"15")
        return QStringLiteral("WORKDESC");
    return QStringLiteral("HEADERID");
}

// Small single-row lookups, each value asked once.
class Lookups {
public:
    // The connection is not owned. The caches live only as long as this object, which is one
    // read().
    explicit Lookups(db::Connection* c) : m_c(c) {}

    // Companies with exactly this name: their number, and the first one's key.
    std::pair<int, int> company(const QString& name) {
        // Misses are cached as well. LIMIT 2 is enough to tell none, one or several apart: two
        // companies with the name, with ids 5 and 9, give {2, 5}.
        auto it = m_company.constFind(name);
        if (it != m_company.cend())
            return *it;
        QSqlQuery q = m_c->exec(QStringLiteral("SELECT c.CompanyID FROM mstCompany c "
                                               "WHERE c.CompanyName = :n ORDER BY c.CompanyID "
                                               "LIMIT 2"),
                                {{QStringLiteral("n"), name}});
        std::pair<int, int> found{0, 0};
        while (q.next()) {
            // Only the first row, which has the lowest CompanyID, sets the key; every row raises
            // the count.
            if (found.first++ == 0)
                found.second = q.value(0).toInt();
        }
        m_company.insert(name, found);
        return found;
    }
    // std::nullopt when the code is unknown, and that answer is cached like a hit.
    std::optional<int> coa(const QString& code) {
        return cached(m_coa, code,
                      QStringLiteral("SELECT a.CoaID FROM prefCOA a WHERE a.CoaCode = :v"));
    }
    std::optional<int> unit(const QString& code) {
        return cached(m_unit, code,
                      QStringLiteral("SELECT m.MeasurementID FROM prefMeasurement m "
                                     "WHERE m.MeasurementCode = :v"));
    }
    // The cache key leaves out projectID because one Lookups serves one read() for one project.
    // For example, coa 12 with indexes 3 and 1 gives the key "12/3/1".
    std::optional<int> item(int projectID, int coaID, qint64 rapIndex, qint64 rap2Index) {
        const QString key = QStringLiteral("%1/%2/%3").arg(coaID).arg(rapIndex).arg(rap2Index);
        auto it = m_item.constFind(key);
        if (it != m_item.cend())
            return *it;
        std::optional<int> found;
        // Indexes that do not fit in an int never reach the query and are cached as not found.
        if (rapIndex >= INT_MIN && rapIndex <= INT_MAX && rap2Index >= INT_MIN &&
            rap2Index <= INT_MAX) {
            const QVariant v =
                m_c->scalar(QStringLiteral("SELECT r2.RAP2ID FROM mstProjectRAP2 r2 "
                                           "WHERE r2.ProjectID = :p AND r2.CoaID = :c "
                                           "AND r2.RAPIndex = :i AND r2.RAP2Index = :j"),
                            {{QStringLiteral("p"), projectID},
                             {QStringLiteral("c"), coaID},
                             {QStringLiteral("i"), static_cast<int>(rapIndex)},
                             {QStringLiteral("j"), static_cast<int>(rap2Index)}});
            if (v.isValid() && !v.isNull())
                found = v.toInt();
        }
        m_item.insert(key, found);
        return found;
    }

private:
    // An invalid variant means no row and a null one means a NULL value; both give std::nullopt.
    std::optional<int> cached(QHash<QString, std::optional<int>>& cache, const QString& value,
                              const QString& sql) {
        auto it = cache.constFind(value);
        if (it != cache.cend())
            return *it;
        const QVariant v = m_c->scalar(sql, {{QStringLiteral("v"), value}});
        std::optional<int> found;
        if (v.isValid() && !v.isNull())
            found = v.toInt();
        cache.insert(value, found);
        return found;
    }

    db::Connection* m_c;
    QHash<QString, std::pair<int, int>> m_company;
    QHash<QString, std::optional<int>> m_coa;
    QHash<QString, std::optional<int>> m_unit;
    QHash<QString, std::optional<int>> m_item;
};

QVariant textOrNull(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// An empty cell is sent as the text "0"; otherwise the text from the Record is kept.
QString numberOr0(const workbook::Record& r, const QString& heading) {
    return r.isEmpty(heading) ? QStringLiteral("0") : r.number(heading);
}

} // namespace

// entryBy and entryFrom are passed to every staging procedure this object calls.
SpkImport::SpkImport(db::Connection* connection, QString entryBy, QString entryFrom)
    : m_connection(connection), m_entryBy(std::move(entryBy)), m_entryFrom(std::move(entryFrom)) {}

const QStringList& SpkImport::headerColumns() {
    // Built once, on first use.
    static const QStringList columns = headingsOf(headerFields());
    return columns;
}

const QStringList& SpkImport::detailColumns() {
    static const QStringList columns = [] {
        QStringList c = headingsOf(detailFields());
        c.insert(8, QStringLiteral("SUBTOTAL"));
        return c;
    }();
    return columns;
}

// Any outcome from read() other than Staged is returned unchanged, and nothing is staged.
SpkImport::Result SpkImport::stage(const QString& path, int projectID, const Progress& progress) {
    Prepared prepared;
    const Result read = this->read(path, projectID, &prepared);
    if (read.outcome != Outcome::Staged)
        return read;
    return stage(prepared, progress);
}

// Missing sheets or columns give Format. The first bad row gives Refused, with a cell message and
// the sheet named. out is filled only when every row passes.
SpkImport::Result SpkImport::read(const QString& path, int projectID, Prepared* out) {
    Result result;
    const workbook::Workbook book = workbook::Workbook::open(path);
    const workbook::Sheet* headerSheet = book.findSheet(kHeader);
    const workbook::Sheet* detailSheet = book.findSheet(kDetail);
    if (!headerSheet || !detailSheet) {
        result.outcome = Outcome::Format;
        return result;
    }
    const workbook::RecordReader headerReader(*headerSheet, headerFields());
    const workbook::RecordReader detailReader(*detailSheet, detailFields());
    // SUBTOTAL is not a field, so its presence is checked on the raw table.
    if (!headerReader.missingColumns().isEmpty() || !detailReader.missingColumns().isEmpty() ||
        !workbook::Table(*detailSheet).missingColumns({QStringLiteral("SUBTOTAL")}).isEmpty()) {
        result.outcome = Outcome::Format;
        return result;
    }

    // Returns a copy of result so each check can return it in one statement.
    auto refuse = [&result](const QString& sheet, int row, const QString& column,
                            const QString& reason) {
        result.outcome = Outcome::Refused;
        result.sheet = sheet;
        result.message = workbook::cellMessage(sheet, row, column, reason);
        return result;
    };

    QList<workbook::Record> headerRows;
    QList<workbook::Record> detailRows;
    QString error;
    if (!headerReader.readAll(&headerRows, &error)) {
        result.outcome = Outcome::Refused;
        result.sheet = headerReader.sheetName();
        result.message = error;
        return result;
    }
    if (!detailReader.readAll(&detailRows, &error)) {
        result.outcome = Outcome::Refused;
        result.sheet = detailReader.sheetName();
        result.message = error;
        return result;
    }
    const QString headerName = headerReader.sheetName();
    const QString detailName = detailReader.sheetName();

    Lookups lookup(m_connection);

    // Headers: ids unique, the foreman's firm named by exactly one company.
    QHash<qint64, int> headerOfId; // HEADERID -> index in headers
    QList<Header> headers;
    for (const workbook::Record& r : headerRows) {
        const qint64 id = r.wholeNumber(QStringLiteral("HEADERID"));
        // A repeated HEADERID is refused, with the message naming the row where it first appeared.
        if (auto it = headerOfId.constFind(id); it != headerOfId.cend())
            return refuse(headerName, r.sheetRow(), QStringLiteral("HEADERID"),
                          QStringLiteral("HEADERID %1 sudah dipakai di baris %2.")
                              .arg(id)
                              .arg(headers.at(*it).sheetRow));
        Header h;
        h.sheetRow = r.sheetRow();
        h.code = r.text(QStringLiteral("SPKNO"));
        // The date is kept as ISO text (yyyy-MM-dd) for the JSON sent to the server.
        h.date = r.date(QStringLiteral("SPKDATE")).toString(Qt::ISODate);
        h.note = r.text(QStringLiteral("SPKDESC"));
        h.companyName = r.text(QStringLiteral("MANDORCODE"));
        // The firm must match exactly one company name; both zero matches and several are refused.
        const auto [matches, companyID] = lookup.company(h.companyName);
        if (matches == 0)
            return refuse(
                headerName, h.sheetRow, QStringLiteral("MANDORCODE"),
                QStringLiteral("Mandor (perusahaan) %1 tidak ditemukan.").arg(h.companyName));
        if (matches > 1)
            return refuse(headerName, h.sheetRow, QStringLiteral("MANDORCODE"),
                          QStringLiteral("Nama mandor %1 dipakai oleh lebih dari satu "
                                         "perusahaan; tidak jelas yang mana.")
                              .arg(h.companyName));
        h.companyID = companyID;
        h.retention = numberOr0(r, QStringLiteral("RETENTION"));
        h.pph = numberOr0(r, QStringLiteral("PPH"));
        // An empty PPN cell counts as false.
        h.ppn = !r.isEmpty(QStringLiteral("PPN")) && r.boolean(QStringLiteral("PPN"));
        // The index is recorded before append(), so it equals the header's position in headers.
        headerOfId.insert(id, int(headers.size()));
        headers.append(h);
    }

    // Lines: numbered per work order in sheet order, wherever their rows stand.
    QHash<int, int> linesOfHeader;
    QList<Line> lines;
    for (const workbook::Record& r : detailRows) {
        const qint64 id = r.wholeNumber(QStringLiteral("HEADERID"));
        const auto it = headerOfId.constFind(id);
        if (it == headerOfId.cend())
            return refuse(
                detailName, r.sheetRow(), QStringLiteral("HEADERID"),
                QStringLiteral("HEADERID %1 tidak ada di sheet %2.").arg(id).arg(headerName));
        Line l;
        l.sheetRow = r.sheetRow();
        // Lines carry their header's SPKNO, not its HEADERID.
        l.code = headers.at(*it).code;
        l.index = ++linesOfHeader[*it];
        const QString costCode = r.text(QStringLiteral("COSTCODE"));
        const std::optional<int> coa = lookup.coa(costCode);
        if (!coa)
            return refuse(detailName, l.sheetRow, QStringLiteral("COSTCODE"),
                          QStringLiteral("Kode biaya %1 tidak ditemukan.").arg(costCode));
        const qint64 rapIndex = r.wholeNumber(QStringLiteral("RAPINDEX"));
        const qint64 rap2Index = r.wholeNumber(QStringLiteral("RAP2INDEX"));
        // The budget item is looked up within this project only, by cost code and both indexes.
        const std::optional<int> item = lookup.item(projectID, *coa, rapIndex, rap2Index);
        if (!item)
            return refuse(detailName, l.sheetRow, QStringLiteral("RAP2INDEX"),
                          QStringLiteral("Item RAP %1 / %2 / %3 tidak ada di proyek ini.")
                              .arg(costCode)
                              .arg(rapIndex)
                              .arg(rap2Index));
        l.rap2ID = *item;
        const QString unitCode = r.text(QStringLiteral("UNIT"));
        const std::optional<int> unit = lookup.unit(unitCode);
        if (!unit)
            return refuse(detailName, l.sheetRow, QStringLiteral("UNIT"),
                          QStringLiteral("Satuan %1 tidak dikenal.").arg(unitCode));
        l.unitID = *unit;
        l.workDesc = r.text(QStringLiteral("WORKDESC"));
        l.quantity = r.number(QStringLiteral("VOLUME"));
        l.price = r.number(QStringLiteral("PRICE"));
        l.desc = r.text(QStringLiteral("COMMENT"));
        lines.append(l);
    }

    out->projectID = projectID;
    out->headerSheet = headerName;
    out->detailSheet = detailName;
    out->headers = std::move(headers);
    out->lines = std::move(lines);
    result.outcome = Outcome::Staged;
    return result;
}

// On any early return, tx is left uncommitted and the guard rolls back the batch and every staged
// row.
SpkImport::Result SpkImport::stage(const Prepared& prepared, const Progress& progress) {
    Result result;
    auto refuse = [&result](const QString& sheet, int row, const QString& column,
                            const QString& reason) {
        result.outcome = Outcome::Refused;
        result.sheet = sheet;
        result.message = workbook::cellMessage(sheet, row, column, reason);
        return result;
    };
    const QString& headerName = prepared.headerSheet;
    const QString& detailName = prepared.detailSheet;
    const QList<Header>& headers = prepared.headers;
    const QList<Line>& lines = prepared.lines;
    const int projectID = prepared.projectID;

    // Staging: one transaction; the first refusal rolls the whole batch back.
    const int total = int(headers.size() + lines.size());
    int done = 0;

    // The guard must exist before the batch is begun, so the batch row itself is inside the
    // transaction.
    db::TransactionGuard tx(*m_connection);
    db::StoredProc begin(m_connection, QStringLiteral("procProjectSPKImportB"));
    begin.declare(QStringLiteral("EntryBy"), FieldType::Text, ParamDirection::Input, 100)
        .declare(QStringLiteral("EntryFrom"), FieldType::Text, ParamDirection::Input, 100)
        .declare(QStringLiteral("BatchID"), FieldType::Integer, ParamDirection::Output);
    begin.setParam(QStringLiteral("EntryBy"), m_entryBy);
    begin.setParam(QStringLiteral("EntryFrom"), m_entryFrom);
    begin.execute();
    // The batch id from procProjectSPKImportB is bound into every staging statement and check.
    const int batch = begin.param(QStringLiteral("BatchID")).toInt();

    // Rows go to the staging procedures in chunks: one statement calls the
    // procedure once per row, in sheet order, and answers each row's Hasil.
    auto run = [&](const QString& sql, const QJsonArray& rows, int first,
                   const std::function<Result(int index, const db::Hasil&)>& refused,
                   std::optional<Result>* stop) {
        // All four named parameters are bound on each call. The rows travel as one compact JSON
        // text cast to jsonb on the server.
        QSqlQuery q = m_connection->exec(
            sql, {{QStringLiteral("BatchID"), batch},
                  {QStringLiteral("EntryBy"), m_entryBy},
                  {QStringLiteral("EntryFrom"), m_entryFrom},
                  {QStringLiteral("Rows"),
                   QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact))}});
        while (q.next()) {
            // Column 0 is the 1-based ordinal and column 1 the procedure's answer; the first
            // refused row stops the chunk.
            const db::Hasil answer(q.value(1).toString());
            if (!answer.ok()) {
                *stop = refused(first + q.value(0).toInt() - 1, answer);
                return;
            }
        }
        // Progress counts whole chunks, over headers plus lines. A callback that returns false
        // sets Cancelled and stops the loops, and the guard then rolls back.
        done += int(rows.size());
        if (progress && !progress(done, total)) {
            result.outcome = Outcome::Cancelled;
            *stop = result;
        }
    };
    // Empty text becomes JSON null, so ->> gives SQL NULL instead of an empty string.
    auto text = [](const QString& t) { return t.isEmpty() ? QJsonValue() : QJsonValue(t); };

    std::optional<Result> stop;
    for (int first = 0; first < headers.size() && !stop; first += kHeaderChunk) {
        QJsonArray rows;
        for (int i = first; i < std::min<int>(first + kHeaderChunk, headers.size()); ++i) {
            const Header& h = headers[i];
            rows.append(QJsonObject{{QStringLiteral("c"), h.code},
                                    {QStringLiteral("t"), h.date},
                                    {QStringLiteral("n"), text(h.note)},
                                    {QStringLiteral("p"), projectID},
                                    {QStringLiteral("f"), h.companyID},
                                    {QStringLiteral("fn"), h.companyName},
                                    {QStringLiteral("r"), h.retention},
                                    {QStringLiteral("h"), h.pph},
                                    {QStringLiteral("v"), h.ppn},
                                    {QStringLiteral("s"), headerName},
                                    {QStringLiteral("w"), h.sheetRow}});
        }
        run(
            QString::fromLatin1(kStageHeadersSql), rows, first,
            [&](int index, const db::Hasil& answer) {
                return refuse(headerName, headers[index].sheetRow, headerColumnOf(answer),
                              answer.message());
            },
            &stop);
    }
    // Lines are sent only after every header chunk, and not at all once a header is refused or the
    // run is cancelled.
    for (int first = 0; first < lines.size() && !stop; first += kLineChunk) {
        QJsonArray rows;
        for (int i = first; i < std::min<int>(first + kLineChunk, lines.size()); ++i) {
            const Line& l = lines[i];
            rows.append(QJsonObject{{QStringLiteral("c"), l.code},
                                    {QStringLiteral("i"), l.index},
                                    {QStringLiteral("r"), l.rap2ID},
                                    {QStringLiteral("w"), text(l.workDesc)},
                                    {QStringLiteral("u"), l.unitID},
                                    {QStringLiteral("q"), l.quantity},
                                    {QStringLiteral("p"), l.price},
                                    {QStringLiteral("d"), text(l.desc)},
                                    {QStringLiteral("s"), detailName},
                                    {QStringLiteral("o"), l.sheetRow}});
        }
        run(
            QString::fromLatin1(kStageLinesSql), rows, first,
            [&](int index, const db::Hasil& answer) {
                return refuse(detailName, lines[index].sheetRow, detailColumnOf(answer),
                              answer.message());
            },
            &stop);
    }
    if (stop)
        return *stop; // the guard rolls back

    // After every row has been staged one by one, the server checks the batch as a whole.
    const Checked whole = check(batch);
    if (!whole.hasil.ok()) {
        // The server names the staged row at fault where there is one.
        const QString c = whole.hasil.code();
        // When the server names a row, a header row is reported at SPKNO, and a detail row's
        // column comes from its code: 18 gives VOLUME, 22 gives PRICE, and the rest go through
        // detailColumnOf().
        if (whole.row > 0 && whole.sheet == headerName)
            return refuse(headerName, whole.row, QStringLiteral("SPKNO"), whole.reason);
        if (whole.row > 0) {
            const QString column = c == u"18"   ? QStringLiteral("VOLUME")
                                   : c == u"22" ? QStringLiteral("PRICE")
                                                : detailColumnOf(whole.hasil);
            return refuse(whole.sheet, whole.row, column, whole.reason);
        }
        // Without a named row, the refusal is reported against the header sheet with no cell.
        result.outcome = Outcome::Refused;
        result.sheet = headerName;
        result.message = whole.hasil.message();
        return result;
    }
    // The only commit: rows stay in staging only when every row and the whole-batch check pass.
    tx.commit();
    result.outcome = Outcome::Staged;
    result.batchID = batch;
    result.headers = int(headers.size());
    result.lines = int(lines.size());
    return result;
}

// submit() and clear() share this call shape: batch id and entry details in, and the procedure's
// Hasil output returned.
db::Hasil SpkImport::batchCall(const QString& procedure, int batchID) {
    db::StoredProc p(m_connection, procedure);
    p.declare(QStringLiteral("BatchID"), FieldType::Integer)
        .declare(QStringLiteral("Hasil"), FieldType::Text, ParamDirection::Output, 255)
        .declare(QStringLiteral("EntryBy"), FieldType::Text, ParamDirection::Input, 100)
        .declare(QStringLiteral("EntryFrom"), FieldType::Text, ParamDirection::Input, 100);
    p.setParam(QStringLiteral("BatchID"), batchID);
    p.setParam(QStringLiteral("EntryBy"), m_entryBy);
    p.setParam(QStringLiteral("EntryFrom"), m_entryFrom);
    p.execute();
    return p.hasil();
}

// Returns Hasil together with the sheet, row and reason the server names. stage() uses the row
// only when it is above 0.
SpkImport::Checked SpkImport::check(int batchID) {
    db::StoredProc p(m_connection, QStringLiteral("procProjectSPKImportM2"));
    p.declare(QStringLiteral("BatchID"), FieldType::Integer)
        .declare(QStringLiteral("Hasil"), FieldType::Text, ParamDirection::Output, 255)
        .declare(QStringLiteral("EntryBy"), FieldType::Text, ParamDirection::Input, 100)
        .declare(QStringLiteral("EntryFrom"), FieldType::Text, ParamDirection::Input, 100)
        .declare(QStringLiteral("SheetName"), FieldType::Text, ParamDirection::Output, 100)
        .declare(QStringLiteral("SheetRow"), FieldType::Integer, ParamDirection::Output)
        .declare(QStringLiteral("Reason"), FieldType::Text, ParamDirection::Output, 255);
    p.setParam(QStringLiteral("BatchID"), batchID);
    p.setParam(QStringLiteral("EntryBy"), m_entryBy);
    p.setParam(QStringLiteral("EntryFrom"), m_entryFrom);
    p.execute();
    return {p.hasil(), p.param(QStringLiteral("SheetName")).toString(),
            p.param(QStringLiteral("SheetRow")).toInt(),
            p.param(QStringLiteral("Reason")).toString()};
}

db::Hasil SpkImport::submit(int batchID) {
    return batchCall(QStringLiteral("procProjectSPKImportSubmit"), batchID);
}

db::Hasil SpkImport::clear(int batchID) {
    return batchCall(QStringLiteral("procProjectSPKImportClear"), batchID);
}

// The procedure's result set is opened into the caller's dataset, scoped to one batch.
void SpkImport::openView(db::Dataset& into, int batchID) {
    db::StoredProc p(m_connection, QStringLiteral("procProjectSPKImportView"));
    p.declare(QStringLiteral("BatchID"), FieldType::Integer)
        .declare(QStringLiteral("EntryBy"), FieldType::Text, ParamDirection::Input, 100)
        .declare(QStringLiteral("EntryFrom"), FieldType::Text, ParamDirection::Input, 100);
    p.setParam(QStringLiteral("BatchID"), batchID);
    p.setParam(QStringLiteral("EntryBy"), m_entryBy);
    p.setParam(QStringLiteral("EntryFrom"), m_entryFrom);
    p.open(into);
}

} // namespace workorders
