/*
 * Shows one receipt and its payments, one grid row per work-order payment. Every header field is
 * read-only and comes from the ReceiptContext passed in, plus the current project row of TDMMain.
 * DoLoadData is the one refresh path. The constructor calls it before binding the grid, and
 * addPayment and cxButton4Click call it again after a progress dialog closes or a removal
 * succeeds. Each call reopens the receipt's payments in the shared TDMSPKPayment. The Add menu's
 * two actions choose Entry2 or Entry3 as the dialog type, and m_progressOpen keeps a second dialog
 * from opening.
 */
#include "TFmProjectSPKMandorPaymentEntry.h"

#include "TDMSPKPayment.h"
#include "TFmProjectSPKMandorPaymentProgress.h"
#include "app/ReentryGuard.h"
#include "app/TDMMain.h"
#include "db/DbError.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/UpperCaseEdit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using ui::MessageService;

namespace payments {

namespace {

// Returns the usual document frame with its discard question emptied; every other frame setting is
// left as documentFrame builds it.
TFmTemplateDialog::Frame receiptFrame() {
    TFmTemplateDialog::Frame f = TFmTemplateDialog::documentFrame();
    f.discardQuestion.clear(); // nothing typed here can be lost
    return f;
}

// Returns an empty string when the dataset has no such field. A project row without
// ProjectFullName or City then leaves the edit blank instead of reading a missing field.
QString rowText(const db::Dataset& ds, const char16_t* field) {
    return ds.hasField(field) ? ds.asString(field) : QString();
}

} // namespace

TFmProjectSPKMandorPaymentEntry::TFmProjectSPKMandorPaymentEntry(const ReceiptContext& receipt,
                                                                 QWidget* parent)
    : TFmTemplateDialog(QStringLiteral("SPK Mandor - Payment Entry"), receiptFrame(), parent),
      m_dm(TDMSPKPayment::instance()), m_receipt(receipt) {
    setObjectName(QStringLiteral("FmProjectSPKMandorPaymentEntry"));
    setWindowTitle(QStringLiteral("SPK Mandor - Payment Entry"));
    btnOK->setEnabled(false); // the payments are saved by their own dialogs
    QWidget* const client = pClient;

    // Names, locks and disables an edit, then hands the same pointer back, so a fresh QLineEdit
    // can be created and stored in one expression.
    auto readOnly = [client](QLineEdit* e, const char* name) {
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setEnabled(false);
        return e;
    };
    txtProjectFullName = readOnly(new QLineEdit(client), "txtProjectFullName");
    // The lambda returns QLineEdit*, so the UpperCaseEdit members are assigned first and only
    // passed through it on the next line; its result is not used for them.
    txtProjectLocation = new ui::UpperCaseEdit(client);
    readOnly(txtProjectLocation, "txtProjectLocation");
    datSPKPaymentPeriodBegin = new ui::DateEdit(client);
    datSPKPaymentPeriodBegin->setObjectName(QStringLiteral("datSPKPaymentPeriodBegin"));
    datSPKPaymentPeriodBegin->setReadOnly(true);
    datSPKPaymentPeriodBegin->setEnabled(false);
    datSPKPaymentPeriodEnd = new ui::DateEdit(client);
    datSPKPaymentPeriodEnd->setObjectName(QStringLiteral("datSPKPaymentPeriodEnd"));
    datSPKPaymentPeriodEnd->setReadOnly(true);
    datSPKPaymentPeriodEnd->setEnabled(false);
    txtReceiptCode = new ui::UpperCaseEdit(client);
    readOnly(txtReceiptCode, "txtReceiptCode");
    txtSPKMandorName = readOnly(new QLineEdit(client), "txtSPKMandorName");
    auto* jabatan = readOnly(new QLineEdit(QStringLiteral("Mandor"), client), "txtJabatan");
    txtSPKMandorTelp = readOnly(new QLineEdit(client), "txtSPKMandorTelp");

    // Four columns: labels in 0 and 2, values in 1 and 3. Single-value rows span columns 1 to 3,
    // and the stretch on columns 1 and 3 gives the values the extra width.
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Proyek"), client), 0, 0);
    fields->addWidget(txtProjectFullName, 0, 1, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("Lokasi"), client), 1, 0);
    fields->addWidget(txtProjectLocation, 1, 1, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("Periode"), client), 2, 0);
    fields->addWidget(datSPKPaymentPeriodBegin, 2, 1);
    fields->addWidget(new QLabel(QStringLiteral("s.d"), client), 2, 2);
    fields->addWidget(datSPKPaymentPeriodEnd, 2, 3);
    fields->addWidget(new QLabel(QStringLiteral("No. Kwitansi"), client), 3, 0);
    fields->addWidget(txtReceiptCode, 3, 1, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("Nama Mandor"), client), 4, 0);
    fields->addWidget(txtSPKMandorName, 4, 1, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("Jabatan"), client), 5, 0);
    fields->addWidget(jabatan, 5, 1);
    fields->addWidget(new QLabel(QStringLiteral("Telp"), client), 5, 2);
    fields->addWidget(txtSPKMandorTelp, 5, 3);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);

    // The field names must match the columns of adospProjectSPKPayment, which is bound at the end
    // of the constructor; every money column carries a footer sum.
    cxGrid1 = new ui::DataGrid(client);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    const char* money = "#,##0;(#,##0)";
    const unsigned sum = ui::ColFooterSum;
    cxGrid1->addColumns(std::vector<ui::GridBandSpec>{
        {"Risalah Pembayaran",
         {{"SPKCode", "No. SPK", 140},
          {"PaymentIndex", "Op.", 40},
          {"PaymentAmount", "Sub Total", 100, money, sum},
          {"PaymentRetensionAmount", "Retensi", 90, money, sum},
          {"PaymentSubTotalAmount", "Kwitansi", 100, money, sum},
          {"PaymentPPhAmount", "Pph", 90, money, sum},
          {"PaymentPPnAmount", "PPn", 90, money, sum},
          {"PaymentGrandTotalAmount", "Grand Total", 100, money, sum},
          {"PaymentTotalAmount", "Nilai Dibayarkan", 100, money, sum}}}});
    cxGrid1->setFooterVisible(true);

    // Add has no clicked handler; pressing it shows the menu, and each action's triggered signal
    // chooses the progress kind.
    cxButton3 = new QPushButton(QStringLiteral("Add"), client);
    cxButton3->setObjectName(QStringLiteral("cxButton3"));
    auto* menu = new QMenu(cxButton3);
    ProgressByVolume1 = menu->addAction(QStringLiteral("Progress By Volume"));
    ProgressByVolume1->setObjectName(QStringLiteral("ProgressByVolume1"));
    ProgressByPercentage1 = menu->addAction(QStringLiteral("Progress By Percentage"));
    ProgressByPercentage1->setObjectName(QStringLiteral("ProgressByPercentage1"));
    cxButton3->setMenu(menu);
    cxButton4 = new QPushButton(QStringLiteral("Remove"), client);
    cxButton4->setObjectName(QStringLiteral("cxButton4"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cxButton3);
    buttons->addWidget(cxButton4);
    buttons->addStretch();

    auto* body = new QVBoxLayout(client);
    body->setContentsMargins(8, 4, 8, 8);
    body->addLayout(fields);
    body->addWidget(new QLabel(QStringLiteral("SPK yang akan dibayarkan adalah :"), client));
    body->addWidget(cxGrid1, 1);
    body->addLayout(buttons);
    resize(1000, 560);

    connect(ProgressByVolume1, &QAction::triggered, this,
            &TFmProjectSPKMandorPaymentEntry::ProgressByVolume1Click);
    connect(ProgressByPercentage1, &QAction::triggered, this,
            &TFmProjectSPKMandorPaymentEntry::ProgressByPercentage1Click);
    connect(cxButton4, &QPushButton::clicked, this,
            &TFmProjectSPKMandorPaymentEntry::cxButton4Click);

    DoLoadData();
    cxGrid1->setDataset(&m_dm->adospProjectSPKPayment);
}

// Only the two print datasets of the shared data module are closed here; the payments dataset the
// grid shows is left open. The null check guards the instance() result.
TFmProjectSPKMandorPaymentEntry::~TFmProjectSPKMandorPaymentEntry() {
    // The next print reads the statement afresh.
    if (m_dm) {
        m_dm->adodsSPKPaymentPrint.close();
        m_dm->adodsSPKPaymentPrint2.close();
    }
}

// Header fields are taken from m_receipt, not from the database, so they stay as the list passed
// them however often this runs. Only the payments dataset is re-read, by receipt code. Project
// name and city are skipped when there is no TDMMain instance.
void TFmProjectSPKMandorPaymentEntry::DoLoadData() {
    txtReceiptCode->setText(m_receipt.receiptCode);
    if (const TDMMain* main = TDMMain::instance()) {
        txtProjectFullName->setText(rowText(main->adodsProject, u"ProjectFullName"));
        txtProjectLocation->setText(rowText(main->adodsProject, u"City"));
    }
    datSPKPaymentPeriodBegin->setDate(m_receipt.periodBegin);
    datSPKPaymentPeriodEnd->setDate(m_receipt.periodEnd);
    txtSPKMandorName->setText(m_receipt.foremanName);
    txtSPKMandorTelp->setText(m_receipt.foremanPhone);
    m_dm->openReceiptPayments(m_receipt.receiptCode);
}

// Dialog is TFmProjectSPKMandorPaymentEntry2 or Entry3, and m_progressOpen is checked first so a
// second menu pick while one runs returns at once. The inner block destroys the dialog before the
// reload; its destructor closes the detail and work-order lists. The reload runs whether the
// payment was saved or the dialog cancelled.
template <class Dialog> void TFmProjectSPKMandorPaymentEntry::addPayment() {
    if (m_progressOpen)
        return;
    {
        ReentryGuard open(m_progressOpen);
        Dialog dialog(m_receipt, this);
        dialog.exec();
    }
    DoLoadData();
}

void TFmProjectSPKMandorPaymentEntry::ProgressByVolume1Click() {
    addPayment<TFmProjectSPKMandorPaymentEntry2>();
}

void TFmProjectSPKMandorPaymentEntry::ProgressByPercentage1Click() {
    addPayment<TFmProjectSPKMandorPaymentEntry3>();
}

// A negative current data row means nothing is selected, so the user is warned and nothing is
// removed.
void TFmProjectSPKMandorPaymentEntry::cxButton4Click() {
    const int row = cxGrid1->currentDataRow();
    if (row < 0) {
        MessageService::warning(QStringLiteral("Tidak ada pembayaran yang dipilih."));
        return;
    }
    if (!MessageService::confirmYesCancel(
            QStringLiteral("Apakah anda akan menghapus SPK ini dalam Pembayaran?")))
        return;
    // The work order and payment index are read from the current row before the call; together
    // with the receipt code they name the payment to remove.
    const db::Dataset& ds = m_dm->adospProjectSPKPayment;
    const QString spk = db::Dataset::toString(ds.value(row, u"SPKCode"));
    const int index = db::Dataset::toInt(ds.value(row, u"PaymentIndex"));
    // A DbError shows its text and leaves the grid unchanged. Otherwise the answer's message is
    // shown as a warning on success and on refusal alike, and only a successful removal reloads.
    db::Hasil answer;
    try {
        answer = m_dm->removePayment(m_receipt.receiptCode, spk, index);
    } catch (const db::DbError& e) {
        MessageService::error(e.text());
        return;
    }
    MessageService::warning(answer.message());
    if (answer.ok())
        DoLoadData();
}

} // namespace payments
