#pragma once

#include "db/Hasil.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace db {
class Connection;
}

namespace payments {

// One receipt row of the sheet HEADER.
struct ImportReceipt {
    int sheetRow = 0;
    qint64 headerID = 0;
    QString receiptCode;
    QDate receiptDate;
    QDate periodBegin;
    QDate periodEnd;
    QString foremanName;
    int companyID = 0; // looked up by name
};

// One progress row of the sheet DETAIL.
struct ImportProgress {
    int sheetRow = 0;
    qint64 headerID = 0;
    QString receiptCode; // of the HEADER row with that id
    QString spkCode;
    qint64 spkdIndex = 0;
    QString volume; // exact decimal text
};

// Reads receipts and progress volumes from a workbook (sheets HEADER and DETAIL)
// and stages them on the server as one import batch, all rows or none. Shows no
// message: every refusal is a text naming sheet, row and column.
class ProgressImport {
public:
    static QString headerSheet() { return QStringLiteral("HEADER"); }
    static QString detailSheet() { return QStringLiteral("DETAIL"); }

    enum class Outcome { Ok, FormatError, Refused };

    // Reads and checks the workbook. FormatError: the file is no workbook or a
    // sheet or column is missing (error() tells the detail); Refused: a cell.
    Outcome read(const QString& path);
    // Looks every foreman up by name (one company each). False: refused.
    bool lookUpForemen(db::Connection& connection);
    // Stages everything read into a new batch of the project in one transaction;
    // false (error set) leaves no batch behind. progress(done, total) is called
    // after each row.
    bool stage(db::Connection& connection, int projectID, const QString& user,
               const QString& workstation, const std::function<void(int, int)>& progress = {});

    // Commits a staged batch as receipts with payments, or refuses and leaves
    // everything as it was.
    static db::Hasil commit(db::Connection& connection, int batchID, const QString& user,
                            const QString& workstation);
    // Drops a staged batch; a batch gone already is no fault.
    static db::Hasil clear(db::Connection& connection, int batchID, const QString& user);

    const QList<ImportReceipt>& receipts() const { return m_receipts; }
    const QList<ImportProgress>& lines() const { return m_lines; }
    int batchID() const { return m_batchID; }
    const QString& error() const { return m_error; }

private:
    bool refuse(const QString& sheet, int row, const QString& column, const QString& reason);

    QList<ImportReceipt> m_receipts;
    QList<ImportProgress> m_lines;
    int m_batchID = 0;
    QString m_error;
};

} // namespace payments
