/*
 * Registers the payment module with the screen registry: a factory that builds the TDMSPKPayment
 * data module on a given connection, the register screen under its class name, and screenshot
 * factories for the batch dialog and the three receipt-entry screens. The entry screens each start
 * from a sample receipt, so they can be drawn without a real receipt in the database.
 */
#include "PaymentsModule.h"

#include "TDMSPKPayment.h"
#include "TFmProjectSPKMandorPaymentBatch.h"
#include "TFmProjectSPKMandorPaymentEntry.h"
#include "TFmProjectSPKMandorPaymentProgress.h"
#include "TFmProjectSPKMandorPaymentView.h"
#include "app/ScreenRegistry.h"
#include "app/TDMMain.h"

namespace payments {

namespace {

// An empty receipt of the current project for the screenshots.
ReceiptContext sampleReceipt() {
    // Fills only code, project, period and status; the foreman fields stay empty and companyID
    // stays 0.
    ReceiptContext r;
    r.receiptCode = QStringLiteral("KW-001");
    // Without a TDMMain instance the sample receipt falls back to project 0.
    r.projectID = TDMMain::instance() ? TDMMain::instance()->currentProjectID() : 0;
    r.periodBegin = QDate::currentDate();
    // addDays(13) makes a period of fourteen calendar days when both ends are counted.
    r.periodEnd = r.periodBegin.addDays(13);
    r.statusID = toInt(PaymentStatus::Entry);
    return r;
}

} // namespace

void registerModule(ScreenRegistry& registry) {
    // The factory receives the connection and hands the new data module back through a unique_ptr,
    // so the registry owns it.
    registry.addDataModule(
        [](db::Connection* connection) { return std::make_unique<TDMSPKPayment>(connection); });
    registry.addScreen(QStringLiteral("TFmProjectSPKMandorPaymentView"),
                       [] { return new TFmProjectSPKMandorPaymentView; });
    registry.addScreenshot(QStringLiteral("TFmProjectSPKMandorPaymentBatch"),
                           [] { return new TFmProjectSPKMandorPaymentBatch; });
    // Each lambda calls sampleReceipt() when it runs, so every screenshot gets a fresh receipt
    // dated on the day it is taken.
    registry.addScreenshot(QStringLiteral("TFmProjectSPKMandorPaymentEntry"),
                           [] { return new TFmProjectSPKMandorPaymentEntry(sampleReceipt()); });
    registry.addScreenshot(QStringLiteral("TFmProjectSPKMandorPaymentEntry2"),
                           [] { return new TFmProjectSPKMandorPaymentEntry2(sampleReceipt()); });
    registry.addScreenshot(QStringLiteral("TFmProjectSPKMandorPaymentEntry3"),
                           [] { return new TFmProjectSPKMandorPaymentEntry3(sampleReceipt()); });
}

} // namespace payments
