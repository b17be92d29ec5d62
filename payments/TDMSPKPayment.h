#pragma once

#include "PaymentDraft.h"
#include "PaymentStatus.h"
#include "db/Dataset.h"
#include "db/Hasil.h"
#include "db/StoredProc.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <optional>

namespace db {
class BackgroundQuery;
class Connection;
} // namespace db

namespace payments {

// How the progress of a new payment is typed.
enum class ProgressKind {
    ByVolume,     // the user types the quantity; the weight follows
    ByPercentage, // the user types the weight; the quantity follows
};

// The payment data module: receipts, their payments, the lines of a new payment
// with their earlier progress, the register rows and the statement (datasets the
// screens bind to), and the operations over small value types. Each operation
// owns its transaction and shows no message: it answers, the screen tells.
class TDMSPKPayment : public QObject {
    Q_OBJECT
public:
    explicit TDMSPKPayment(db::Connection* connection, QObject* parent = nullptr);
    ~TDMSPKPayment() override;
    static TDMSPKPayment* instance() { return s_instance; }

    db::Connection* connection() const { return m_connection; }

    // Register rows: one per payment, one for a receipt without payments
    // (ProjectID, PeriodBegin, PeriodEnd).
    db::Dataset adospProjectSPKMandorPaymentView;
    // Approved work orders of a foreman still payable (ProjectID, CompanyID).
    db::Dataset adodsSPKMandorList;
    // One work order with its latest payment index (SPKCode).
    db::Dataset adodsSPKInfo;
    // Lines of a new payment with earlier progress (SPKCode, PaymentIndex): typed
    // by volume, and typed by percentage.
    db::Dataset adodsProjectSPKPaymentDetailList;
    db::Dataset adodsProjectSPKPaymentDetailList2;
    // The payments of one receipt with their amounts (ReceiptCode).
    db::Dataset adospProjectSPKPayment;
    // Statement lines and receipt page of one receipt (ReceiptCode); templates see
    // them as frxPaymentPrint and frxPaymentPrint2.
    db::Dataset adodsSPKPaymentPrint;
    db::Dataset adodsSPKPaymentPrint2;
    // A staged progress import batch with the amounts its payments would get (BatchID).
    db::Dataset adospProjectSPKProgressImportView;

    // In the background through `loader` when one is given.
    void openPaymentView(int projectID, const QDate& begin, const QDate& end,
                         db::BackgroundQuery* loader = nullptr);
    void openSPKMandorList(int projectID, int companyID);
    void openReceiptPayments(const QString& receiptCode);
    void openProgressImportView(int batchID);
    // Index the next payment of a work order takes (1 for the first).
    int nextPaymentIndex(const QString& spkCode);
    // Opens the line list of the kind for a new payment; empty while the work
    // order has a payment in progress.
    db::Dataset& openDetailList(ProgressKind kind, const QString& spkCode, int paymentIndex);
    db::Dataset& detailList(ProgressKind kind);
    // The lines of the list as they stand.
    QList<ProgressLine> progressLines(ProgressKind kind) const;
    // The payment the list holds, for a save.
    PaymentDraft draft(ProgressKind kind, const QString& receiptCode, const QString& spkCode,
                       int paymentIndex) const;
    // The receipt as stored (with its foreman), or nothing.
    std::optional<ReceiptContext> readReceipt(const QString& receiptCode);

    // Creates a receipt in status 1.
    db::Hasil createReceipt(const ReceiptDraft& receipt);
    // Saves one payment with all its lines in one call and one transaction; a
    // refusal leaves nothing. Database errors are rolled back and thrown.
    db::Hasil save(const PaymentDraft& payment);
    // Removes one payment from a receipt in status 1.
    db::Hasil removePayment(const QString& receiptCode, const QString& spkCode, int paymentIndex);
    // Deletes a receipt with its payments (the server allows it in status 1).
    db::Hasil remove(const QString& receiptCode);
    // Submits a receipt in status 1 (11 afterwards).
    db::Hasil submit(const QString& receiptCode);

    static QString finalTemplateName() { return QStringLiteral("rptSPKMandorPaymentPrintBaru2"); }
    static QString draftTemplateName() {
        return QStringLiteral("rptSPKMandorPaymentPrintDraftBaru2");
    }
    // The template for a receipt status, empty when it may not be printed.
    static QString templateNameForStatus(int statusID);
    // Reads the statement and the receipt page, picks the template by the status
    // and shows the preview. A receipt that may not be printed, or a missing or
    // broken template, is told to the user; false then.
    bool DoPrintSPKMandorPayment(const QString& receiptCode);
    const QString& lastTemplateName() const { return m_lastTemplate; }

private:
    void addProgressFields(db::Dataset& ds, ProgressKind kind);
    db::Hasil run(db::StoredProc& proc);

    db::Connection* m_connection;
    db::Dataset m_receipt;
    db::StoredProc adospProjectSPKPaymentBatch;
    db::StoredProc adospProjectSPKPaymentDelete2;
    db::StoredProc adospProjectSPKPaymentDelete;
    db::StoredProc adospSPKMandorPaymentSubmit;
    QString m_lastTemplate;
    bool m_syncing = false;
    static TDMSPKPayment* s_instance;
};

} // namespace payments
