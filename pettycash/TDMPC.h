#pragma once

#include "PettyCashDraft.h"
#include "db/Dataset.h"
#include "db/Hasil.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <optional>

namespace db {
class BackgroundQuery;
class Connection;
} // namespace db

namespace pettycash {

// What a save that may number a new document answers: the server's text and the
// code it gave (the code sent when refused).
struct SaveAnswer {
    db::Hasil hasil;
    QString code;
    bool ok() const { return hasil.ok(); }
};

// The petty-cash data module: vouchers, petty-cash reports (LPP), the register
// and the printouts. Operations take value types, own their transaction and show
// no message while it is open: they answer, the screen tells the user.
class TDMPC : public QObject {
    Q_OBJECT
public:
    explicit TDMPC(db::Connection* connection, QObject* parent = nullptr);
    ~TDMPC() override;
    static TDMPC* instance() { return s_instance; }

    db::Connection* connection() const { return m_connection; }

    // Register rows, one per voucher line (DepartmentCode, ProjectID, period).
    db::Dataset adospProjectPCView;
    // Vouchers offered for a report, with the client-side tick SelectItem.
    db::Dataset adodsProjectPCGenerate;
    // Budget lines of a project (ProjectID) for the voucher lines.
    db::Dataset adodsProjectRAP2;
    // Units of measurement.
    db::Dataset adodsMeasurement;
    // The lines of one voucher (ReceiptCode), edited in memory by the dialog.
    db::Dataset adodsProjectPCDetailEntry;
    // Printout rows of a report (frxReportPC2) and its summary (frxReportPCSummary2).
    db::Dataset adospProjectPCPrint;
    db::Dataset adospProjectPCSummaryPrint;
    // Printout rows of one voucher (frxReportReceipt).
    db::Dataset adodsProjectReceiptPrint;

    // In the background through `loader` when one is given.
    void openProjectPCView(const QString& departmentCode, int projectID, const QDate& begin,
                           const QDate& end, db::BackgroundQuery* loader = nullptr);
    void openProjectPCGenerate(const QString& departmentCode, int projectID, const QString& pcCode);
    void openProjectRAP2(int projectID);
    void openMeasurement();
    void openProjectPCDetailEntry(const QString& receiptCode);

    // One stored voucher, or nothing when there is none.
    std::optional<VoucherRecord> read(const QString& receiptCode);
    // The lines as they stand in adodsProjectPCDetailEntry, in grid order.
    QList<VoucherLine> editedLines() const;
    // The vouchers and ticks as they stand in adodsProjectPCGenerate.
    QList<GenerateItem> generateItems() const;

    // Saves the header and replaces every line, all in one transaction; a refusal
    // leaves the stored voucher as it was. Database errors are rolled back and
    // thrown (db::DbError).
    SaveAnswer save(const VoucherDraft& draft);
    // Puts the ticked vouchers into a report (new or existing) and takes the
    // unticked ones out, in one transaction; stops at the first refusal.
    SaveAnswer generate(const GenerateDraft& draft);
    // Submits a report in status 1.
    db::Hasil submit(const QString& pcCode);
    // Deletes a voucher that is in no report.
    db::Hasil remove(const QString& receiptCode);

    static QString finalTemplateName() { return QStringLiteral("rptProjectCostFormA"); }
    static QString draftTemplateName() { return QStringLiteral("rptProjectCostFormADraft"); }
    static QString voucherTemplateName() { return QStringLiteral("rptProjectReceiptPrint"); }
    // The report template for a status, or empty when a report in it is not printed.
    static QString templateNameForStatus(int statusID);

    // Prints a report with the template its status calls for and "Petugas"; a
    // report in no printable status (or none) is refused with a message. False
    // when nothing was printed.
    bool DoPrintPC(const QString& pcCode);
    // Prints one voucher, whatever its status.
    bool DoPrintVoucher(const QString& receiptCode);
    // Template base name of the last print (empty before the first).
    const QString& lastTemplateName() const { return m_lastTemplate; }

private:
    bool print(const QString& templateName, const QList<std::pair<QString, db::Dataset*>>& sets,
               bool withUser, const QString& documentName);

    db::Connection* m_connection;
    db::Dataset m_header;
    QString m_lastTemplate;
    static TDMPC* s_instance;
};

} // namespace pettycash
