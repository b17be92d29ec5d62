/*
 * Turns a two-sheet workbook into a staged import batch in steps that must run in order: read
 * parses HEADER and DETAIL rows into receipts and progress lines, linking each line to its receipt
 * by HEADERID; lookUpForemen resolves each receipt's foreman name to exactly one company; stage
 * sends everything through three stored procedures in one transaction and keeps the new batch id.
 * commit and clear are static and need only a batch id, so a batch staged earlier can be submitted
 * or dropped later. Each refusal ends up in m_error as a cell message naming sheet, row and
 * column.
 */
#include "ProgressImport.h"

#include "db/Connection.h"
#include "db/StoredProc.h"
#include "db/TransactionGuard.h"
#include "platform/workbook/RecordReader.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/WorkbookError.h"

#include <QHash>
#include <QSqlQuery>

namespace payments {

namespace {

using db::FieldType;
using db::ParamDirection;
using workbook::Field;

// These names serve three purposes: they are the column headings looked up in the workbook, the
// keys for reading record values, and the column part of refusal messages.
const QString kHeaderID = QStringLiteral("HEADERID");
const QString kInvoiceDate = QStringLiteral("INVOICEDATE");
const QString kInvoiceNo = QStringLiteral("INVOICENO");
const QString kPeriodBegin = QStringLiteral("PERIODBEGIN");
const QString kPeriodEnd = QStringLiteral("PERIODEND");
const QString kMandorCode = QStringLiteral("MANDORCODE");
const QString kSpkNo = QStringLiteral("SPKNO");
const QString kSpkdIndex = QStringLiteral("SPKDINDEX");
const QString kVolume = QStringLiteral("VOLUME");

// Receipt codes and work-order codes are stored in 50 characters, company names
// in 100, progress with 8 decimals.
QList<Field> headerFields() {
    return {{kHeaderID, workbook::FieldType::WholeNumber},
            {kInvoiceDate, workbook::FieldType::Date},
            {kInvoiceNo, workbook::FieldType::Text, true, 50},
            {kPeriodBegin, workbook::FieldType::Date},
            {kPeriodEnd, workbook::FieldType::Date},
            {kMandorCode, workbook::FieldType::Text, true, 100}};
}

QList<Field> detailFields() {
    return {{kHeaderID, workbook::FieldType::WholeNumber},
            {kSpkNo, workbook::FieldType::Text, true, 50},
            {kSpkdIndex, workbook::FieldType::WholeNumber},
            {kVolume, workbook::FieldType::Number, true, 0, 8}};
}

// The cell a staging refusal points at, by its code.
QString headerColumn(const QString& code) {
    // Maps the code in a failed header-staging answer to the column the refusal should point at.
    // Any code not listed falls back to INVOICENO, so a refusal always names some column.
    if (code == u"64")
        return kInvoiceDate;
    if (code == u"65")
        return kPeriodBegin;
    if (code == u"66")
        return kPeriodEnd;
    if (code == u"68" || code == u"69")
        return kMandorCode;
    if (code == u"60")
        return kHeaderID;
    return kInvoiceNo;
}

// Does the same for detail rows: unlisted codes point at SPKNO, and code 60 means HEADERID here
// just as it does for the header sheet.
QString detailColumn(const QString& code) {
    if (code == u"60" || code == u"70")
        return kHeaderID;
    if (code == u"77" || code == u"78")
        return kSpkdIndex;
    if (code == u"79" || code == u"80" || code == u"81")
        return kVolume;
    return kSpkNo;
}

// Integer parameters travel as int; a key beyond that range can match nothing.
QVariant whole(qint64 v) {
    // Example: an SPKDINDEX of 3000000000 in the sheet exceeds INT_MAX, so it is sent as -1.
    return v >= INT_MIN && v <= INT_MAX ? QVariant(static_cast<int>(v)) : QVariant(-1);
}

} // namespace

bool ProgressImport::refuse(const QString& sheet, int row, const QString& column,
                            const QString& reason) {
    // Always returns false, so bool methods can write "return refuse(...)". read ignores that
    // result and returns Refused itself.
    m_error = workbook::cellMessage(sheet, row, column, reason);
    return false;
}

ProgressImport::Outcome ProgressImport::read(const QString& path) {
    // Everything is cleared first, so rows from an earlier file never survive a failed read.
    m_receipts.clear();
    m_lines.clear();
    m_error.clear();
    try {
        const workbook::Workbook book = workbook::Workbook::open(path);
        const workbook::Sheet* header = book.findSheet(headerSheet());
        const workbook::Sheet* detail = book.findSheet(detailSheet());
        // When both sheets are missing, the message names only HEADER.
        if (!header || !detail) {
            m_error =
                QStringLiteral("Sheet %1 tidak ada.").arg(!header ? headerSheet() : detailSheet());
            return Outcome::FormatError;
        }
        const workbook::RecordReader headerReader(*header, headerFields());
        const workbook::RecordReader detailReader(*detail, detailFields());
        // Columns of both sheets are checked before any row is read, so a missing column counts as
        // a FormatError rather than a cell refusal.
        for (const workbook::RecordReader* r : {&headerReader, &detailReader})
            if (const QStringList missing = r->missingColumns(); !missing.isEmpty()) {
                m_error = QStringLiteral("Sheet %1: kolom %2 tidak ada.")
                              .arg(r->sheetName(), missing.join(QStringLiteral(", ")));
                return Outcome::FormatError;
            }

        QList<workbook::Record> heads;
        QList<workbook::Record> details;
        // The || short-circuits: DETAIL is read only after HEADER succeeds. readAll writes its own
        // refusal text into m_error.
        if (!headerReader.readAll(&heads, &m_error) || !detailReader.readAll(&details, &m_error))
            return Outcome::Refused;

        // Maps each HEADERID to its receipt's index in m_receipts. The map is used both to reject
        // duplicates and to attach each detail row to its receipt.
        QHash<qint64, int> rowOfHeader;
        for (const workbook::Record& h : heads) {
            ImportReceipt r;
            r.sheetRow = h.sheetRow();
            r.headerID = h.wholeNumber(kHeaderID);
            // For a duplicate, the message quotes the sheet row where that HEADERID first
            // appeared, found through the stored index.
            if (const auto it = rowOfHeader.constFind(r.headerID); it != rowOfHeader.cend()) {
                refuse(header->name(), r.sheetRow, kHeaderID,
                       QStringLiteral("HEADERID %1 sudah ada di baris %2.")
                           .arg(r.headerID)
                           .arg(m_receipts[*it].sheetRow));
                return Outcome::Refused;
            }
            r.receiptDate = h.date(kInvoiceDate);
            r.receiptCode = h.text(kInvoiceNo);
            r.periodBegin = h.date(kPeriodBegin);
            r.periodEnd = h.date(kPeriodEnd);
            r.foremanName = h.text(kMandorCode);
            // The index is taken before the append, so it is the position r is about to occupy.
            rowOfHeader.insert(r.headerID, static_cast<int>(m_receipts.size()));
            m_receipts << r;
        }
        for (const workbook::Record& d : details) {
            ImportProgress p;
            p.sheetRow = d.sheetRow();
            p.headerID = d.wholeNumber(kHeaderID);
            // A detail row whose HEADERID is not on the HEADER sheet refuses the whole read. A
            // receipt with no detail rows is still accepted.
            const auto it = rowOfHeader.constFind(p.headerID);
            if (it == rowOfHeader.cend()) {
                refuse(detail->name(), p.sheetRow, kHeaderID,
                       QStringLiteral("HEADERID %1 tidak ada di sheet %2.")
                           .arg(p.headerID)
                           .arg(header->name()));
                return Outcome::Refused;
            }
            // The receipt code is copied onto the line, so stage can send lines by code without
            // going back to the receipts.
            p.receiptCode = m_receipts[*it].receiptCode;
            p.spkCode = d.text(kSpkNo);
            p.spkdIndex = d.wholeNumber(kSpkdIndex);
            p.volume = d.number(kVolume);
            m_lines << p;
        }
    } catch (const workbook::WorkbookError& e) {
        // A WorkbookError thrown while opening or reading becomes a FormatError. m_receipts and
        // m_lines may then still hold the rows gathered before the throw.
        m_error = e.message();
        return Outcome::FormatError;
    }
    return Outcome::Ok;
}

bool ProgressImport::lookUpForemen(db::Connection& connection) {
    // The cache is keyed by the upper-cased name, so each distinct name costs one query however
    // often it repeats or however it is cased.
    QHash<QString, std::pair<int, int>> found; // upper-cased name -> (matches, id)
    for (ImportReceipt& r : m_receipts) {
        const QString key = r.foremanName.toUpper();
        auto it = found.find(key);
        if (it == found.end()) {
            QSqlQuery q = connection.exec(
                QStringLiteral("SELECT count(*), min(CompanyID) FROM mstCompany WHERE "
                               "upper(btrim(CompanyName)) = upper(CAST(:name AS varchar))"),
                {{QStringLiteral("name"), r.foremanName}});
            // count(*) always yields exactly one row. When nothing matches, min(CompanyID) is
            // null, and toInt turns it into 0.
            q.next();
            it = found.insert(key, {q.value(0).toInt(), q.value(1).toInt()});
        }
        // Example: a name held by two companies counts 2 and is refused. Lookup stops at the first
        // refused receipt, and receipts checked before it keep their companyID.
        if (it->first == 0)
            return refuse(headerSheet(), r.sheetRow, kMandorCode,
                          QStringLiteral("Mandor %1 tidak ditemukan.").arg(r.foremanName));
        if (it->first > 1)
            return refuse(headerSheet(), r.sheetRow, kMandorCode,
                          QStringLiteral("Nama mandor %1 dimiliki lebih dari satu perusahaan.")
                              .arg(r.foremanName));
        r.companyID = it->second;
    }
    return true;
}

bool ProgressImport::stage(db::Connection& connection, int projectID, const QString& user,
                           const QString& workstation,
                           const std::function<void(int, int)>& progress) {
    // Reset first, so that after a failed stage batchID() reports 0.
    m_batchID = 0;
    m_error.clear();
    // The three procedures are declared once and reused for every row; clearValues resets each one
    // between calls.
    db::StoredProc begin(&connection, QStringLiteral("procProjectSPKProgressImportB"));
    begin.declare(QStringLiteral("EntryBy"), FieldType::Text, ParamDirection::Input, 100)
        .declare(QStringLiteral("EntryFrom"), FieldType::Text, ParamDirection::Input, 100)
        .declare(QStringLiteral("BatchID"), FieldType::Integer, ParamDirection::Output);
    db::StoredProc head(&connection, QStringLiteral("procProjectSPKProgressImportM"));
    head.declare(QStringLiteral("BatchID"), FieldType::Integer)
        .declare(QStringLiteral("ProjectID"), FieldType::Integer)
        .declare(QStringLiteral("INVOICEDate"), FieldType::Text, ParamDirection::Input, 10)
        .declare(QStringLiteral("INVOICECode"), FieldType::Text, ParamDirection::Input, 100)
        .declare(QStringLiteral("PERIODBEGIN"), FieldType::Text, ParamDirection::Input, 10)
        .declare(QStringLiteral("PERIODEND"), FieldType::Text, ParamDirection::Input, 10)
        .declare(QStringLiteral("CompanyID"), FieldType::Integer)
        .declare(QStringLiteral("CompanyName"), FieldType::Text, ParamDirection::Input, 100)
        .declare(QStringLiteral("SheetName"), FieldType::Text, ParamDirection::Input, 100)
        .declare(QStringLiteral("SheetRow"), FieldType::Integer)
        .declare(QStringLiteral("Hasil"), FieldType::Text, ParamDirection::Output, 256);
    db::StoredProc line(&connection, QStringLiteral("procProjectSPKProgressImportD"));
    line.declare(QStringLiteral("BatchID"), FieldType::Integer)
        .declare(QStringLiteral("INVOICECode"), FieldType::Text, ParamDirection::Input, 100)
        .declare(QStringLiteral("SPKCode"), FieldType::Text, ParamDirection::Input, 100)
        .declare(QStringLiteral("SPKDIndex"), FieldType::Integer)
        .declare(QStringLiteral("PaymentQuantity"), FieldType::Text, ParamDirection::Input, 40)
        .declare(QStringLiteral("SheetName"), FieldType::Text, ParamDirection::Input, 100)
        .declare(QStringLiteral("SheetRow"), FieldType::Integer)
        .declare(QStringLiteral("Hasil"), FieldType::Text, ParamDirection::Output, 256);

    // Example: 3 receipts and 10 lines give 13 progress calls, the last being (13, 13).
    const int total = static_cast<int>(m_receipts.size() + m_lines.size());
    int done = 0;
    // The guard opens before the batch itself is created, so the batch and all of its rows share
    // one transaction. Every early return below skips tx.commit().
    db::TransactionGuard tx(connection);
    begin.setParam(QStringLiteral("EntryBy"), user);
    begin.setParam(QStringLiteral("EntryFrom"), workstation);
    begin.execute();
    const int batchID = begin.param(QStringLiteral("BatchID")).toInt();

    for (const ImportReceipt& r : m_receipts) {
        head.clearValues();
        head.setParam(QStringLiteral("BatchID"), batchID);
        head.setParam(QStringLiteral("ProjectID"), projectID);
        // Dates go as ISO text (yyyy-MM-dd, ten characters), which fits the declared length of 10.
        head.setParam(QStringLiteral("INVOICEDate"), r.receiptDate.toString(Qt::ISODate));
        head.setParam(QStringLiteral("INVOICECode"), r.receiptCode);
        head.setParam(QStringLiteral("PERIODBEGIN"), r.periodBegin.toString(Qt::ISODate));
        head.setParam(QStringLiteral("PERIODEND"), r.periodEnd.toString(Qt::ISODate));
        // CompanyID is set only when lookUpForemen found one; otherwise it stays cleared and only
        // the name is sent.
        if (r.companyID > 0)
            head.setParam(QStringLiteral("CompanyID"), r.companyID);
        head.setParam(QStringLiteral("CompanyName"), r.foremanName);
        head.setParam(QStringLiteral("SheetName"), headerSheet());
        head.setParam(QStringLiteral("SheetRow"), r.sheetRow);
        head.execute();
        // The server answers each row with a Hasil. On refusal, its code decides which column the
        // message points at.
        const db::Hasil answer = head.hasil();
        if (!answer.ok())
            return refuse(headerSheet(), r.sheetRow, headerColumn(answer.code()), answer.message());
        if (progress)
            progress(++done, total);
    }
    for (const ImportProgress& p : m_lines) {
        line.clearValues();
        line.setParam(QStringLiteral("BatchID"), batchID);
        line.setParam(QStringLiteral("INVOICECode"), p.receiptCode);
        line.setParam(QStringLiteral("SPKCode"), p.spkCode);
        // spkdIndex is qint64 as read from the sheet, and whole() narrows it to an int parameter.
        line.setParam(QStringLiteral("SPKDIndex"), whole(p.spkdIndex));
        // The volume is passed as its exact decimal text, not as a floating-point number.
        line.setParam(QStringLiteral("PaymentQuantity"), p.volume);
        line.setParam(QStringLiteral("SheetName"), detailSheet());
        line.setParam(QStringLiteral("SheetRow"), p.sheetRow);
        line.execute();
        const db::Hasil answer = line.hasil();
        if (!answer.ok())
            return refuse(detailSheet(), p.sheetRow, detailColumn(answer.code()), answer.message());
        if (progress)
            progress(++done, total);
    }
    // This point is reached only after every row has been accepted, and only then is m_batchID
    // set.
    tx.commit();
    m_batchID = batchID;
    return true;
}

db::Hasil ProgressImport::commit(db::Connection& connection, int batchID, const QString& user,
                                 const QString& workstation) {
    db::StoredProc p(&connection, QStringLiteral("procProjectSPKProgressImportSubmit"));
    p.declare(QStringLiteral("BatchID"), FieldType::Integer)
        .declare(QStringLiteral("EntryBy"), FieldType::Text, ParamDirection::Input, 100)
        .declare(QStringLiteral("EntryFrom"), FieldType::Text, ParamDirection::Input, 100)
        .declare(QStringLiteral("Hasil"), FieldType::Text, ParamDirection::Output, 256);
    p.setParam(QStringLiteral("BatchID"), batchID);
    p.setParam(QStringLiteral("EntryBy"), user);
    p.setParam(QStringLiteral("EntryFrom"), workstation);
    // The submit runs in its own transaction and is committed only when the answer is ok; a
    // refused answer is returned with the guard left uncommitted.
    db::TransactionGuard tx(connection);
    p.execute();
    const db::Hasil answer = p.hasil();
    if (answer.ok())
        tx.commit();
    return answer;
}

// Runs without a TransactionGuard and returns the procedure's answer unchanged.
db::Hasil ProgressImport::clear(db::Connection& connection, int batchID, const QString& user) {
    db::StoredProc p(&connection, QStringLiteral("procProjectSPKProgressImportClear"));
    p.declare(QStringLiteral("BatchID"), FieldType::Integer)
        .declare(QStringLiteral("EntryBy"), FieldType::Text, ParamDirection::Input, 100)
        .declare(QStringLiteral("Hasil"), FieldType::Text, ParamDirection::Output, 256);
    p.setParam(QStringLiteral("BatchID"), batchID);
    p.setParam(QStringLiteral("EntryBy"), user);
    p.execute();
    return p.hasil();
}

} // namespace payments
