/*
 * Seeds the payment tests through SpkFixture: one project, two foreman companies, a budget item
 * and three work orders with their lines. It also gives the tests a few SQL reads of what payments
 * produced. The work-order codes are fixed, so the constructor needs a fresh TestDatabase.
 * setStatus moves a receipt through the status procedure as the approving office does. The count
 * helpers let a test check what a save or a delete left in the payment tables.
 */
#include "payments/PaymentFixture.h"

#include <QDate>

namespace skmtest {

namespace {
// Turns a UTF-8 literal into a QString; every SQL text and parameter here goes through it.
QString n(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

PaymentFixture::PaymentFixture(TestDatabase& database) : db(database), spk(database) {
    project = spk.addProject(n("PRJ-PAY"), n("Gedung Kantor"));
    foremanA = spk.addCompany(n("CV. MANDOR ANDALAN"), n("022-7001"));
    foremanB = spk.addCompany(n("CV. BANGUN BERSAMA"), n("022-7002"));
    // Only foreman A gets a tax number and bank details, which the printed receipt is expected to
    // show.
    db.exec(n("UPDATE mstCompany SET CompanyNPWP = '01.234.567.8-901.000', CompanyBankName = "
              "'BANK MANDIRI', CompanyBankAccountNo = '130-00-1234567-8', "
              "CompanyBankAccountName = 'ANDI SUHENDAR' WHERE CompanyID = :c"),
            {{n("c"), foremanA}});
    const int item = spk.addBudgetItem(project, n("5.1.1"), n("Pasangan bata"), n("Lantai 1"), 2,
                                       n("1000"), n("50000"), n("00"));
    const QDate day(2026, 11, 2);
    spk.addWorkOrder(n("SPK-A"), project, foremanA, day, 2);
    spk.addLine(n("SPK-A"), item, n("8"), n("1000"), n("Pasang bata merah"));
    spk.addLine(n("SPK-A"), item, n("10"), n("2500.5"), n("Plester dinding"));
    // A zero-volume line; the screen tests expect any progress typed on it to show 0 % and be
    // refused.
    spk.addLine(n("SPK-A"), item, n("0"), n("100"), n("Pekerjaan tambah"));
    spk.addWorkOrder(n("SPK-B"), project, foremanA, day, 2);
    spk.addLine(n("SPK-B"), item, n("4"), n("15000"), n("Acian dinding"));
    // SPK-B gets the PPn flag after it is created, so it is the only work order with that flag.
    db.exec(n("UPDATE mstProjectSPK SET SPKPPn = true WHERE SPKCode = 'SPK-B'"));
    spk.addWorkOrder(n("SPK-C"), project, foremanB, day, 2);
    spk.addLine(n("SPK-C"), item, n("5"), n("1000"), n("Bongkar bekisting"));
}

// Runs the status procedure with a fixed user and workstation and returns its Hasil column as
// text; callers check that the result starts with "00".
QString PaymentFixture::setStatus(const QString& receiptCode, int statusID) {
    return db
        .scalar(n("SELECT Hasil FROM procProjectSPKMandorPaymentSetStatus(:r, :s, 'office', "
                  "'WS-OFFICE')"),
                {{n("r"), receiptCode}, {n("s"), statusID}})
        .toString();
}

int PaymentFixture::paymentCount(const QString& spkCode) {
    return db
        .scalar(n("SELECT count(*) FROM mstProjectSPKPayment WHERE SPKCode = :c"),
                {{n("c"), spkCode}})
        .toInt();
}

int PaymentFixture::lineCount(const QString& spkCode) {
    return db
        .scalar(n("SELECT count(*) FROM mstProjectSPKPaymentDetail WHERE SPKCode = :c"),
                {{n("c"), spkCode}})
        .toInt();
}

bool PaymentFixture::receiptExists(const QString& receiptCode) {
    return db.scalar(n("SELECT count(*) FROM mstProjectSPKPaymentBatch WHERE ReceiptCode = :r"),
                     {{n("r"), receiptCode}})
               .toInt() > 0;
}

} // namespace skmtest
