#pragma once

#include "SpkStatus.h"
#include "WorkOrderDraft.h"
#include "db/Dataset.h"
#include "db/Hasil.h"
#include "db/RowSink.h"
#include "db/StoredProc.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <optional>

namespace db {
class BackgroundQuery;
class Connection;
} // namespace db

namespace workorders {

// The work-order data module: work orders, their lines, the budget labour items
// they draw from, the register rows and the printout (datasets the screens bind
// to), and the operations on work orders over small value types. Each operation
// owns its transaction and shows no message: it answers, the screen tells the user.
class TDMSPK : public QObject {
    Q_OBJECT
public:
    explicit TDMSPK(db::Connection* connection, QObject* parent = nullptr);
    ~TDMSPK() override;
    static TDMSPK* instance() { return s_instance; }

    db::Connection* connection() const { return m_connection; }

    // Units of measurement.
    db::Dataset adodsMeasurement;
    // Budget labour items of a project (ProjectID) with their committed volume.
    db::Dataset adodsProjectRAPUpah;
    // One budget item (RAP2ID) with the committed volume the line checks use.
    db::Dataset adodsProjectRAPUpahDetail;
    // The lines of one work order (SPKCode), edited in memory by the entry dialog.
    db::Dataset adodsSPKDetail;
    // Register rows: one per work-order line (ProjectID, PeriodBegin, PeriodEnd), in no
    // particular order (the register's grid groups and orders them).
    db::Dataset adospProjectSPKMandorView;
    // The rows of one work order's printout (SPKCode); templates see it as frxSPKPrint.
    db::Dataset adodsSPKPrint;

    void openProjectRAPUpah(int projectID);
    void openProjectRAPUpahDetail(int rap2ID);
    void openMeasurement();
    void openSPKDetail(const QString& spkCode);
    // Reads the register rows; in the background through `loader` when one is given.
    void openProjectSPKMandorView(int projectID, const QDate& begin, const QDate& end,
                                  db::BackgroundQuery* loader = nullptr);
    // How the background read makes the register rows: the first work orders whole, then
    // the rest joined on the client from their parts.
    static db::RowReader registerReader();

    // One stored work order (its header and foreman), or nothing when there is none.
    std::optional<WorkOrderRecord> read(const QString& spkCode);
    // The lines as they stand in adodsSPKDetail.
    QList<WorkOrderLine> editedLines() const;
    // One budget item as the line checks see it; nothing when it does not exist.
    std::optional<BudgetItem> budgetItem(int rap2ID);
    // Checks every line against its budget item as the line dialog does, counting
    // the work order's other lines of the same item. The first line over its
    // budget, or nothing when all pass.
    std::optional<LineRefusal> checkLines(const QList<WorkOrderLine>& lines);

    // Saves the header and then every line in one transaction. A refusal anywhere
    // rolls the whole save back and is the answer; a database error is rolled back
    // and thrown (db::DbError).
    db::Hasil save(const WorkOrderDraft& draft);
    // Submits a work order in status 1 (status 11 afterwards).
    db::Hasil submit(const QString& spkCode, int projectID);
    // Deletes a work order in status 1.
    db::Hasil remove(const QString& spkCode);

    // Template base names of the work-order printout.
    static QString finalTemplateName() { return QStringLiteral("rptProjectSPKMandorPrint"); }
    static QString draftTemplateName() { return QStringLiteral("rptProjectSPKMandorPrintDraft"); }
    static QString templateNameForStatus(int statusID);

    // Prints a work order through the report layer: the final template for an
    // approved one, the draft otherwise, with "Petugas" and the preview. A missing
    // or broken template is reported to the user; returns false then.
    bool DoPrintSPKMandor(const QString& spkCode, int statusID);
    // Template base name of the last print (empty before the first).
    const QString& lastTemplateName() const { return m_lastTemplate; }

private:
    db::Connection* m_connection;
    db::Dataset m_header;
    db::StoredProc m_entry;
    db::StoredProc m_submit;
    db::StoredProc m_delete;
    QString m_lastTemplate;
    static TDMSPK* s_instance;
};

} // namespace workorders
