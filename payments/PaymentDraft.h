#pragma once

#include "db/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>

namespace payments {

// A new receipt as the batch dialog gathers it.
struct ReceiptDraft {
    QString receiptCode;
    int projectID = 0;
    int companyID = 0;
    QDate periodBegin;
    QDate periodEnd;
};

// The receipt a screen works on: handed from the register or the batch dialog to
// the receipt screen and on to the progress dialogs.
struct ReceiptContext {
    QString receiptCode;
    int projectID = 0;
    int companyID = 0; // the receipt's own foreman
    QString foremanName;
    QString foremanPhone;
    QDate periodBegin;
    QDate periodEnd;
    int statusID = 0;
};

// The progress of one work-order line in a payment.
struct PaymentLine {
    int spkdIndex = 0;
    db::Decimal quantity;
};

// One payment of one work order inside a receipt. The server computes the
// percentages and the seven amounts from the quantities.
struct PaymentDraft {
    QString receiptCode;
    QString spkCode;
    int paymentIndex = 0;
    QList<PaymentLine> lines;
};

// A line of a new payment as the progress dialogs show it.
struct ProgressLine {
    int spkdIndex = 0;
    db::Decimal volume;   // SPKDQuantity
    db::Decimal price;    // SPKDPriceAmount
    db::Decimal previous; // quantity paid before (not cancelled, lower index)
    db::Decimal current;  // this payment's quantity
    db::Decimal entered;  // what the user typed: the quantity or the percentage
};

// Why the lines of a payment cannot be saved.
struct ProgressRefusal {
    int line = -1;
    QString message;
};

} // namespace payments
