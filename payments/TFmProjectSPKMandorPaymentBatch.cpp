/*
 * Dialog that creates a payment receipt for the current project: the user sets a period, picks a
 * foreman from the company list and types a receipt number. DoValidateOK warns about each missing
 * or inconsistent field, and DoSaveOK creates the receipt through the payment module and keeps a
 * ReceiptContext built from the form. DoAfterSave opens the payment entry dialog on that context
 * before closing. Project name and location are read from the main module's project row when the
 * dialog is built.
 */
#include "TFmProjectSPKMandorPaymentBatch.h"

#include "TDMSPKPayment.h"
#include "TFmProjectSPKMandorPaymentEntry.h"
#include "app/ReentryGuard.h"
#include "app/TDMMain.h"
#include "db/DbError.h"
#include "masterdata/TFmCompanyList.h"
#include "platform/ui/BrowseEdit.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/UpperCaseEdit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using ui::MessageService;

namespace payments {

namespace {

// The document frame, but fixed in size.
TFmTemplateDialog::Frame batchFrame() {
    TFmTemplateDialog::Frame f = TFmTemplateDialog::documentFrame();
    f.resizable = false;
    f.discardQuestion.clear(); // Tutup creates nothing
    return f;
}

// Gives empty text when the dataset has no such field.
QString rowText(const db::Dataset& ds, const char16_t* field) {
    return ds.hasField(field) ? ds.asString(field) : QString();
}

} // namespace

// m_dm comes from the payment module's registered instance, which must already exist because
// DoSaveOK calls through it.
TFmProjectSPKMandorPaymentBatch::TFmProjectSPKMandorPaymentBatch(QWidget* parent)
    : TFmTemplateDialog(QStringLiteral("SPK Mandor - Payment Entry"), batchFrame(), parent),
      m_dm(TDMSPKPayment::instance()) {
    setObjectName(QStringLiteral("FmProjectSPKMandorPaymentBatch"));
    setWindowTitle(QStringLiteral("SPK Mandor - Payment Entry"));
    QWidget* const client = pClient;

    txtProjectFullName = new QLineEdit(client);
    txtProjectFullName->setObjectName(QStringLiteral("txtProjectFullName"));
    txtProjectFullName->setEnabled(false);
    txtProjectLocation = new ui::UpperCaseEdit(client);
    txtProjectLocation->setObjectName(QStringLiteral("txtProjectLocation"));
    txtProjectLocation->setEnabled(false);
    datSPKPaymentPeriodBegin = new ui::DateEdit(client);
    datSPKPaymentPeriodBegin->setObjectName(QStringLiteral("datSPKPaymentPeriodBegin"));
    datSPKPaymentPeriodEnd = new ui::DateEdit(client);
    datSPKPaymentPeriodEnd->setObjectName(QStringLiteral("datSPKPaymentPeriodEnd"));
    txtSPKMandorName = new ui::BrowseEdit(client);
    txtSPKMandorName->setObjectName(QStringLiteral("txtSPKMandorName"));
    txtSPKMandorName->setReadOnly(true);
    // The role is fixed text, shown but not editable.
    auto* jabatan = new QLineEdit(QStringLiteral("Mandor"), client);
    jabatan->setObjectName(QStringLiteral("txtJabatan"));
    jabatan->setEnabled(false);
    txtSPKMandorTelp = new QLineEdit(client);
    txtSPKMandorTelp->setObjectName(QStringLiteral("txtSPKMandorTelp"));
    txtSPKMandorTelp->setEnabled(false);
    txtReceiptCode = new ui::UpperCaseEdit(client);
    txtReceiptCode->setObjectName(QStringLiteral("txtReceiptCode"));
    // Fifty characters, the size declared for ReceiptCode in the receipt procedure.
    txtReceiptCode->setMaxLength(50);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Proyek"), client), 0, 0);
    fields->addWidget(txtProjectFullName, 0, 1, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("Lokasi"), client), 1, 0);
    fields->addWidget(txtProjectLocation, 1, 1, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("Periode"), client), 2, 0);
    fields->addWidget(datSPKPaymentPeriodBegin, 2, 1);
    fields->addWidget(new QLabel(QStringLiteral("s.d"), client), 2, 2);
    fields->addWidget(datSPKPaymentPeriodEnd, 2, 3);
    fields->addWidget(new QLabel(QStringLiteral("Nama Mandor"), client), 3, 0);
    fields->addWidget(txtSPKMandorName, 3, 1, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("Jabatan"), client), 4, 0);
    fields->addWidget(jabatan, 4, 1);
    fields->addWidget(new QLabel(QStringLiteral("Telp"), client), 4, 2);
    fields->addWidget(txtSPKMandorTelp, 4, 3);
    fields->addWidget(new QLabel(QStringLiteral("No. Kwitansi"), client), 5, 0);
    fields->addWidget(txtReceiptCode, 5, 1, 1, 3);
    auto* body = new QVBoxLayout(client);
    body->setContentsMargins(8, 4, 8, 8);
    body->addLayout(fields);
    body->addStretch();
    resize(520, 300);

    // Connected before the date is first set, so the initial date below already fills the end.
    connect(datSPKPaymentPeriodBegin, &ui::DateEdit::dateChanged, this,
            &TFmProjectSPKMandorPaymentBatch::datSPKPaymentPeriodBeginPropertiesEditValueChanged);
    connect(txtSPKMandorName, &ui::BrowseEdit::browseClicked, this,
            &TFmProjectSPKMandorPaymentBatch::txtSPKMandorNamePropertiesButtonClick);

    // Without a main module the project fields stay empty and m_projectID keeps its initial value.
    if (const TDMMain* main = TDMMain::instance()) {
        m_projectID = main->currentProjectID();
        txtProjectFullName->setText(rowText(main->adodsProject, u"ProjectFullName"));
        txtProjectLocation->setText(rowText(main->adodsProject, u"City"));
    }
    datSPKPaymentPeriodBegin->setDate(QDate::currentDate());
}

// A period covers fourteen days from its first; the end may be changed by hand.
void TFmProjectSPKMandorPaymentBatch::datSPKPaymentPeriodBeginPropertiesEditValueChanged() {
    const QDate begin = datSPKPaymentPeriodBegin->date();
    // A period beginning on the 1st ends on the 14th; an invalid begin leaves the end unchanged.
    if (begin.isValid())
        datSPKPaymentPeriodEnd->setDate(begin.addDays(13));
}

void TFmProjectSPKMandorPaymentBatch::txtSPKMandorNamePropertiesButtonClick() {
    // The guard holds m_pickerOpen while the picker is open, so a second click in that time
    // returns here. The flag clears when the block ends, before the pick is used.
    if (m_pickerOpen)
        return;
    std::optional<masterdata::CompanyPick> pick;
    {
        ReentryGuard open(m_pickerOpen);
        pick = masterdata::TFmCompanyList::pick(this);
    }
    // Cancelling the picker keeps the earlier foreman.
    if (!pick)
        return;
    m_companyID = pick->CompanyID;
    txtSPKMandorName->setText(pick->CompanyName);
    txtSPKMandorTelp->setText(pick->CompanyFixedPhone);
}

bool TFmProjectSPKMandorPaymentBatch::DoValidateOK() {
    bool ok = true;
    // Every check runs even after a failure, so each problem shows its own warning and focus ends
    // on the last failing field.
    auto fail = [&ok](const QString& message, QWidget* field) {
        MessageService::warning(message);
        field->setFocus();
        ok = false;
    };
    if (txtSPKMandorName->text().isEmpty())
        fail(QStringLiteral("Nama Mandor belum diisi."), txtSPKMandorName->lineEdit());
    if (txtReceiptCode->text().trimmed().isEmpty())
        fail(QStringLiteral("Nomor Kwitansi belum diisi."), txtReceiptCode);
    if (datSPKPaymentPeriodBegin->isNull())
        fail(QStringLiteral("Tanggal belum diisi."), datSPKPaymentPeriodBegin->lineEdit());
    if (datSPKPaymentPeriodEnd->isNull())
        fail(QStringLiteral("Tanggal belum diisi."), datSPKPaymentPeriodEnd->lineEdit());
    // Compared only when both dates are set; an end on the begin date passes.
    if (!datSPKPaymentPeriodBegin->isNull() && !datSPKPaymentPeriodEnd->isNull() &&
        datSPKPaymentPeriodEnd->date() < datSPKPaymentPeriodBegin->date())
        fail(QStringLiteral("Tanggal tidak sesuai."), datSPKPaymentPeriodEnd->lineEdit());
    return ok;
}

ReceiptDraft TFmProjectSPKMandorPaymentBatch::draft() const {
    ReceiptDraft d;
    d.receiptCode = txtReceiptCode->text().trimmed();
    d.projectID = m_projectID;
    d.companyID = m_companyID;
    d.periodBegin = datSPKPaymentPeriodBegin->date();
    d.periodEnd = datSPKPaymentPeriodEnd->date();
    return d;
}

bool TFmProjectSPKMandorPaymentBatch::DoSaveOK() {
    const ReceiptDraft receipt = draft();
    db::Hasil answer;
    // A database error is shown as an error and a refusal as a warning with the server's message.
    // Both return false and leave m_created empty.
    try {
        answer = m_dm->createReceipt(receipt);
    } catch (const db::DbError& e) {
        MessageService::error(e.text());
        return false;
    }
    if (!answer.ok()) {
        MessageService::warning(answer.message());
        return false;
    }
    // The context is built from the form and the draft rather than by rereading the receipt, with
    // the entry status.
    ReceiptContext created;
    created.receiptCode = receipt.receiptCode;
    created.projectID = receipt.projectID;
    created.companyID = receipt.companyID;
    created.foremanName = txtSPKMandorName->text();
    created.foremanPhone = txtSPKMandorTelp->text();
    created.periodBegin = receipt.periodBegin;
    created.periodEnd = receipt.periodEnd;
    created.statusID = toInt(PaymentStatus::Entry);
    m_created = created;
    return true;
}

void TFmProjectSPKMandorPaymentBatch::DoAfterSave() {
    // The entry dialog opens only after a successful save and never twice at once, and the dialog
    // is accepted either way.
    if (m_created && !m_receiptOpen) {
        ReentryGuard open(m_receiptOpen);
        TFmProjectSPKMandorPaymentEntry receipt(*m_created, this);
        receipt.exec();
    }
    accept();
}

} // namespace payments
