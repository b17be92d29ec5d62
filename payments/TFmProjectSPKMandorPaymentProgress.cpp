/*
 * One dialog class serves both progress kinds: m_kind picks the detail dataset in the shared
 * TDMSPKPayment, the window title and which grid column is editable. The constructor shows the
 * receipt's foreman, opens the work orders of the receipt's project and company, and binds the
 * grid to an empty detail list. cxButton1Click fixes a work order with its next payment index and
 * opens its lines, or undoes that. DoValidateOK then needs a fixed order with rows that
 * progress::check accepts. DoSaveOK sends one PaymentDraft built from those lines and the receipt.
 */
#include "TFmProjectSPKMandorPaymentProgress.h"

#include "ProgressMath.h"
#include "db/DbError.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupBox.h"
#include "platform/ui/MessageService.h"

#include <QComboBox>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using ui::MessageService;

namespace payments {

namespace {

// Read-only but left enabled, unlike the receipt screen's fields, which are also disabled.
QLineEdit* readOnlyEdit(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    return e;
}

TFmTemplateDialog::Frame progressFrame() {
    TFmTemplateDialog::Frame f = TFmTemplateDialog::documentFrame();
    return f;
}

} // namespace

TFmProjectSPKMandorPaymentProgress::TFmProjectSPKMandorPaymentProgress(
    ProgressKind kind, const ReceiptContext& receipt, QWidget* parent)
    : TFmTemplateDialog(QStringLiteral("SPK Mandor - Payment Entry"), progressFrame(), parent),
      m_dm(TDMSPKPayment::instance()), m_kind(kind), m_receipt(receipt) {
    setWindowTitle(kind == ProgressKind::ByVolume ? QStringLiteral("Progress By Volume")
                                                  : QStringLiteral("Progress By Percentage"));
    QWidget* const client = pClient;

    cboSPKNo = new ui::LookupBox(client);
    cboSPKNo->setObjectName(QStringLiteral("cboSPKNo"));
    cboSPKNo->setDataset(&m_dm->adodsSPKMandorList);
    cboSPKNo->setFields(QStringLiteral("SPKCode"), QStringLiteral("SPKCode"),
                        {{QStringLiteral("SPKCode"), QStringLiteral("No. SPK"), 160},
                         {QStringLiteral("SPKTotalAmountText"), QStringLiteral("Nilai SPK"), 120}});
    cxButton1 = new QPushButton(QStringLiteral("Set"), client);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    // Shows 1 until Set writes the work order's next payment index here.
    txtSPKPaymentIndex = readOnlyEdit("txtSPKPaymentIndex", client);
    txtSPKPaymentIndex->setText(QStringLiteral("1"));
    txtSPKPaymentIndex->setMaximumWidth(60);
    txtSPKMandorName = readOnlyEdit("txtSPKMandorName", client);
    txtSPKMandorTelp = readOnlyEdit("txtSPKMandorTelp", client);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("No. SPK"), client), 0, 0);
    fields->addWidget(cboSPKNo, 0, 1);
    fields->addWidget(cxButton1, 0, 2);
    fields->addWidget(new QLabel(QStringLiteral("Opname Ke-"), client), 0, 3);
    fields->addWidget(txtSPKPaymentIndex, 0, 4);
    fields->addWidget(new QLabel(QStringLiteral("Nama Mandor"), client), 1, 0);
    fields->addWidget(txtSPKMandorName, 1, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("Telp"), client), 1, 3);
    fields->addWidget(txtSPKMandorTelp, 1, 4);
    fields->setColumnStretch(1, 1);

    cxGrid1 = new ui::DataGrid(client);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    buildGrid();

    auto* body = new QVBoxLayout(client);
    body->setContentsMargins(8, 4, 8, 8);
    body->addLayout(fields);
    body->addWidget(new QLabel(QStringLiteral("SPK yang akan dibayarkan adalah :"), client));
    body->addWidget(cxGrid1, 1);
    resize(1100, 600);

    connect(cxButton1, &QPushButton::clicked, this,
            &TFmProjectSPKMandorPaymentProgress::cxButton1Click);
    connect(cxGrid1, &ui::DataGrid::editRejected, this,
            [](const QString& message) { MessageService::warning(message); });

    // The receipt's own foreman, never a pick made elsewhere.
    txtSPKMandorName->setText(m_receipt.foremanName);
    txtSPKMandorTelp->setText(m_receipt.foremanPhone);
    m_dm->openSPKMandorList(m_receipt.projectID, m_receipt.companyID);
    db::Dataset& lines = m_dm->detailList(m_kind);
    // detailList(m_kind) belongs to the shared data module, so it is closed before being reopened
    // empty, whatever state it was left in.
    lines.close();
    // Bound with the fields known: an empty list of the right shape.
    m_dm->openDetailList(m_kind, QString(), 0);
    cxGrid1->setDataset(&lines);
    cboSPKNo->comboBox()->setFocus();
}

// Before Set nothing can be typed, so the dialog closes through rejectWithoutAsking; once a work
// order is fixed, the base class's reject decides.
void TFmProjectSPKMandorPaymentProgress::reject() {
    if (m_fixed)
        TFmTemplateDialog::reject();
    else
        rejectWithoutAsking();
}

TFmProjectSPKMandorPaymentProgress::~TFmProjectSPKMandorPaymentProgress() {
    if (m_dm) {
        m_dm->detailList(m_kind).close();
        m_dm->adodsSPKMandorList.close();
    }
}

// Every progress band pairs a quantity and a weight column. ByVolume puts volume first and makes
// only PaymentQuantity editable. ByPercentage swaps each pair to weight first and makes only
// PaymentPercentage editable; the flags move with their spec. Example: by percentage, "Prestasi
// saat ini" shows an editable Bobot (%), then a read-only Volume.
void TFmProjectSPKMandorPaymentProgress::buildGrid() {
    using namespace ui;
    const char* vol = "#,##0.0000;(#,##0.0000)";
    const char* pct = "#,##0.00;(#,##0.00)";
    const char* money = "#,##0;(#,##0)";
    const bool byVolume = m_kind == ProgressKind::ByVolume;
    const unsigned volFlags = byVolume ? ColEditable : 0u;
    const unsigned pctFlags = byVolume ? 0u : ColEditable;
    auto pair = [&](const char* qty, const char* weight, unsigned qf, unsigned wf) {
        std::vector<GridColumnSpec> v{{qty, "Volume", 85, vol, qf},
                                      {weight, "Bobot (%)", 70, pct, wf}};
        if (!byVolume)
            std::swap(v[0], v[1]);
        return v;
    };
    cxGrid1->addColumns(std::vector<GridBandSpec>{
        {"SPK Detail",
         {{"SPKDWorkDesc", "Uraian", 220},
          {"MeasurementCode", "Satuan", 50},
          {"SPKDQuantity", "Volume", 85, vol},
          {"SPKDPriceAmount", "Harga", 90, money},
          {"SPKDTotalAmount", "Total", 100, money, ColFooterSum},
          {"SPKDDesc", "Keterangan", 100},
          {"SPKDIndex", "Index", 40}}},
        {"Prestasi s.d lalu", pair("PaymentPreviousQuantity", "PaymentPreviousPercentage", 0, 0)},
        {"Prestasi saat ini", pair("PaymentQuantity", "PaymentPercentage", volFlags, pctFlags)},
        {"Prestasi s.d saat ini", pair("PaymentTotalQuantity", "PaymentTotalPercentage", 0, 0)},
        {"Nilai Progress",
         {{"PaymentPreviousAmount", "s.d Lalu", 100, money, ColFooterSum},
          {"PaymentAmount", "Saat Ini", 100, money, ColFooterSum},
          {"PaymentTotalAmount", "s.d Saat Ini", 100, money, ColFooterSum}}},
    });
    cxGrid1->setFooterVisible(true);
}

// m_fixed is read by reject, DoValidateOK and cxButton1Click. While it is set, the lookup is
// locked and the button reads Unset.
void TFmProjectSPKMandorPaymentProgress::setFixed(bool fixed) {
    m_fixed = fixed;
    cboSPKNo->setReadOnly(fixed);
    cboSPKNo->setEnabled(!fixed);
    cxButton1->setText(fixed ? QStringLiteral("Unset") : QStringLiteral("Set"));
}

void TFmProjectSPKMandorPaymentProgress::cxButton1Click() {
    // Unset empties the lines and frees the lookup; the index edit keeps its last number until the
    // next Set.
    if (m_fixed) {
        m_dm->openDetailList(m_kind, QString(), 0); // discards the typed progress
        m_spkCode.clear();
        setFixed(false);
        return;
    }
    // With no pick, the code is empty and 1 is shown. Opening with an empty code gives the same
    // empty list the constructor binds, so the warning below fires.
    const QString code = cboSPKNo->isNull() ? QString() : cboSPKNo->value().toString();
    // The index is written to the edit before the lines are checked, so it stays on screen even
    // when the order is refused.
    const int index = code.isEmpty() ? 1 : m_dm->nextPaymentIndex(code);
    txtSPKPaymentIndex->setText(QString::number(index));
    db::Dataset& lines = m_dm->openDetailList(m_kind, code, index);
    // Zero rows for a picked order is reported as the order being in payment. Nothing is fixed,
    // and m_spkCode keeps its previous value.
    if (lines.rowCount() == 0) {
        MessageService::warning(
            QStringLiteral("SPK ini tidak dapat diproses karena dalam proses pembayaran."));
        return;
    }
    // These are stored only once lines exist; DoSaveOK builds the draft from them.
    m_spkCode = code;
    m_paymentIndex = index;
    lines.first();
    setFixed(true);
    cxGrid1->setFocus();
}

// Refuses with a warning unless a work order is fixed and its open list has rows. progress::check
// then reads the typed lines of this kind; a refusal names a line, and the grid focuses that line.
bool TFmProjectSPKMandorPaymentProgress::DoValidateOK() {
    const db::Dataset& lines = m_dm->detailList(m_kind);
    if (!m_fixed || !lines.isOpen() || lines.rowCount() == 0) {
        MessageService::warning(QStringLiteral("tidak ada SPK yang akan diproses"));
        return false;
    }
    if (const std::optional<ProgressRefusal> refusal =
            progress::check(m_dm->progressLines(m_kind))) {
        MessageService::warning(refusal->message);
        cxGrid1->focusDatasetRow(refusal->line);
        cxGrid1->setFocus();
        return false;
    }
    return true;
}

// The draft takes this kind's lines plus the receipt code, work order and index. A DbError or a
// refused answer shows its message and returns false; only a successful answer returns true.
bool TFmProjectSPKMandorPaymentProgress::DoSaveOK() {
    const PaymentDraft payment =
        m_dm->draft(m_kind, m_receipt.receiptCode, m_spkCode, m_paymentIndex);
    db::Hasil answer;
    try {
        answer = m_dm->save(payment);
    } catch (const db::DbError& e) {
        MessageService::error(e.text());
        return false;
    }
    if (!answer.ok()) {
        MessageService::warning(answer.message());
        return false;
    }
    return true;
}

} // namespace payments
