#pragma once

#include "support/TestDatabase.h"
#include "workorders/SpkFixture.h"

#include <QString>

namespace skmtest {

// A project with two foremen and approved work orders to pay:
//   SPK-A (foreman A): line 1 volume 8 at 1,000; line 2 volume 10 at 2,500.5;
//                      line 3 volume 0 at 100
//   SPK-B (foreman A): one line, volume 4 at 15,000, with PPn
//   SPK-C (foreman B): one line, volume 5 at 1,000
// Retention 5 %, PPh 4 % everywhere.
struct PaymentFixture {
    explicit PaymentFixture(TestDatabase& database);

    // Moves a receipt and its payments as the approving office does.
    QString setStatus(const QString& receiptCode, int statusID);
    int paymentCount(const QString& spkCode);
    int lineCount(const QString& spkCode);
    bool receiptExists(const QString& receiptCode);

    TestDatabase& db;
    SpkFixture spk;
    int project = 0;
    int foremanA = 0;
    int foremanB = 0;
};

} // namespace skmtest
