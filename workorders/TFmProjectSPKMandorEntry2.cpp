/*
 * Builds the dialog for one work-order line: the RAP group shows the chosen budget labour item
 * read-only, and the "SPK Saat Ini" group holds the line the user edits. Picking an item in
 * cboRAPUpah runs cboRAPUpahChange, which reads the item through TDMSPK::budgetItem, fills the
 * read-only fields from adodsProjectRAPUpahDetail and proposes a description, a unit and the
 * remaining volume. Any change of quantity or price recomputes the total through DoCalc.
 * DoValidateOK checks the line against the item held in m_item, DoSaveOK packs the fields into
 * m_line, and DoAfterSave accepts, so addLine can hand the line back.
 */
#include "TFmProjectSPKMandorEntry2.h"

#include "TDMSPK.h"
#include "platform/ui/LookupBox.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/UpperCaseEdit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using ui::MessageService;

namespace workorders {

namespace {

// Volumes show two decimals and keep the third the database stores, so a
// proposed remaining volume such as 0.125 is not rounded above the budget.
const char* const kVolumeMask = "#,##0.00#;(#,##0.00#)";
// Money keeps exactly two decimals; the part after the semicolon is the pattern for negative
// values, shown in parentheses.
const char* const kMoneyMask = "#,##0.00;(#,##0.00)";

// Every number field starts at 0 and is set never empty; readOnly is true for the fields copied
// from the budget item and for the computed total, false for the quantity and price the user
// types.
ui::NumberEdit* numberEdit(const char* name, const char* mask, bool readOnly, QWidget* parent) {
    auto* e = new ui::NumberEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setDisplayFormat(QString::fromLatin1(mask));
    e->setNeverEmpty(true);
    e->setReadOnly(readOnly);
    e->setValue(0);
    return e;
}

// All three upper-case fields are read-only because cboRAPUpahChange fills them from the chosen
// item.
ui::UpperCaseEdit* upperEdit(const char* name, QWidget* parent) {
    auto* e = new ui::UpperCaseEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    return e;
}

} // namespace

// The RAP lookup is keyed by RAP2ID and shows RAPFullName; the unit lookup is keyed by
// MeasurementID and shows MeasurementCode. Both datasets are opened last, after each box is bound
// and the change signals are connected.
TFmProjectSPKMandorEntry2::TFmProjectSPKMandorEntry2(int projectID, QWidget* parent)
    : TFmTemplateDialog(QStringLiteral("SPK Mandor - Entry"), documentFrame(), parent),
      m_dm(TDMSPK::instance()) {
    setObjectName(QStringLiteral("FmProjectSPKMandorEntry2"));
    setWindowTitle(QStringLiteral("SPK Mandor - Entry"));

    auto* rapGroup = new QGroupBox(QStringLiteral("[ RAP ]"), pClient);
    auto* rapForm = new QFormLayout(rapGroup);
    cboRAPUpah = new ui::LookupBox(rapGroup);
    cboRAPUpah->setObjectName(QStringLiteral("cboRAPUpah"));
    cboRAPUpah->setDataset(&m_dm->adodsProjectRAPUpah);
    cboRAPUpah->setFields(QStringLiteral("RAP2ID"), QStringLiteral("RAPFullName"),
                          {{QStringLiteral("COAFullName"), QStringLiteral("Kode Pekerjaan"), 200},
                           {QStringLiteral("RAPFullName"), QStringLiteral("Uraian"), 300}});
    txtCOAName = new QLineEdit(rapGroup);
    txtCOAName->setObjectName(QStringLiteral("txtCOAName"));
    txtCOAName->setReadOnly(true);
    txtRAPDesc = upperEdit("txtRAPDesc", rapGroup);
    txtRAPLocation = upperEdit("txtRAPLocation", rapGroup);
    // Shown until an item is chosen; cboRAPUpahChange then replaces it with the item's
    // RAPLocation.
    txtRAPLocation->setText(QStringLiteral("ALL AREA"));
    txtMeasurement = upperEdit("txtMeasurement", rapGroup);
    txtRAPQuantity = numberEdit("txtRAPQuantity", kVolumeMask, true, rapGroup);
    txtRAPPriceAmount = numberEdit("txtRAPPriceAmount", kMoneyMask, true, rapGroup);
    txtPreviousQuantity = numberEdit("txtPreviousQuantity", kVolumeMask, true, rapGroup);
    rapForm->addRow(QStringLiteral("RAP"), cboRAPUpah);
    rapForm->addRow(QStringLiteral("Kode Pekerjaan"), txtCOAName);
    rapForm->addRow(QStringLiteral("Uraian"), txtRAPDesc);
    rapForm->addRow(QStringLiteral("Lokasi"), txtRAPLocation);
    rapForm->addRow(QStringLiteral("Satuan"), txtMeasurement);
    rapForm->addRow(QStringLiteral("Volume"), txtRAPQuantity);
    rapForm->addRow(QStringLiteral("Harga"), txtRAPPriceAmount);
    rapForm->addRow(QStringLiteral("Volume SPK Lalu"), txtPreviousQuantity);

    auto* spkGroup = new QGroupBox(QStringLiteral("[ SPK Saat Ini ]"), pClient);
    auto* spkForm = new QFormLayout(spkGroup);
    txtProjectSPKUraian = new QLineEdit(spkGroup);
    txtProjectSPKUraian->setObjectName(QStringLiteral("txtProjectSPKUraian"));
    txtProjectSPKUraian->setMaxLength(256);
    txtProjectSPKQuantity = numberEdit("txtProjectSPKQuantity", kVolumeMask, false, spkGroup);
    cboMeasurement = new ui::LookupBox(spkGroup);
    cboMeasurement->setObjectName(QStringLiteral("cboMeasurement"));
    cboMeasurement->setDataset(&m_dm->adodsMeasurement);
    cboMeasurement->setFields(QStringLiteral("MeasurementID"), QStringLiteral("MeasurementCode"),
                              {{QStringLiteral("MeasurementCode"), QStringLiteral("Kode"), 60},
                               {QStringLiteral("MeasurementName"), QStringLiteral("Satuan"), 150}});
    txtProjectSPKPriceAmount = numberEdit("txtProjectSPKPriceAmount", kMoneyMask, false, spkGroup);
    txtProjectSPKTotalAmount = numberEdit("txtProjectSPKTotalAmount", kMoneyMask, true, spkGroup);
    txtProjectSPKDesc = new QLineEdit(spkGroup);
    txtProjectSPKDesc->setObjectName(QStringLiteral("txtProjectSPKDesc"));
    txtProjectSPKDesc->setMaxLength(256);
    spkForm->addRow(QStringLiteral("Uraian Pekerjaan"), txtProjectSPKUraian);
    spkForm->addRow(QStringLiteral("Volume"), txtProjectSPKQuantity);
    spkForm->addRow(QStringLiteral("Satuan"), cboMeasurement);
    spkForm->addRow(QStringLiteral("Harga"), txtProjectSPKPriceAmount);
    spkForm->addRow(QStringLiteral("Total"), txtProjectSPKTotalAmount);
    spkForm->addRow(QStringLiteral("Keterangan"), txtProjectSPKDesc);

    auto* body = new QVBoxLayout(pClient);
    body->setContentsMargins(8, 4, 8, 8);
    body->addWidget(rapGroup);
    body->addWidget(spkGroup);

    // Choosing an item refills the dialog; editing quantity or price only recomputes the total.
    connect(cboRAPUpah, &ui::LookupBox::valueChanged, this,
            &TFmProjectSPKMandorEntry2::cboRAPUpahChange);
    connect(txtProjectSPKQuantity, &ui::NumberEdit::valueChanged, this,
            &TFmProjectSPKMandorEntry2::DoCalc);
    connect(txtProjectSPKPriceAmount, &ui::NumberEdit::valueChanged, this,
            &TFmProjectSPKMandorEntry2::DoCalc);

    m_dm->openProjectRAPUpah(projectID);
    m_dm->openMeasurement();
}

// The dialog lives on the stack for one exec; any result other than Accepted gives nullopt,
// otherwise the line DoSaveOK stored.
std::optional<WorkOrderLine> TFmProjectSPKMandorEntry2::addLine(int projectID, QWidget* parent) {
    TFmProjectSPKMandorEntry2 dialog(projectID, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.line();
}

// A cleared box returns before anything changes, so m_item and the fields keep the earlier item.
// When budgetItem answers nothing, m_item becomes empty and the fields are left as they were.
void TFmProjectSPKMandorEntry2::cboRAPUpahChange() {
    if (cboRAPUpah->isNull())
        return;
    m_item = m_dm->budgetItem(cboRAPUpah->value().toInt());
    if (!m_item)
        return;
    // The read-only fields come from the detail dataset, not from m_item, which feeds the unit,
    // the proposed volume and the checks.
    const db::Dataset& d = m_dm->adodsProjectRAPUpahDetail;
    txtCOAName->setText(d.asString(u"COAFullName"));
    txtRAPDesc->setText(d.asString(u"RAP2Desc"));
    txtRAPLocation->setText(d.asString(u"RAPLocation"));
    txtMeasurement->setText(d.asString(u"MeasurementCode"));
    txtRAPQuantity->setValue(d.asDecimal(u"RAPQuantity"));
    txtRAPPriceAmount->setValue(d.asDecimal(u"RAPPriceAmount"));
    txtPreviousQuantity->setValue(d.asDecimal(u"TrxPreviousQuantity"));

    // The proposed description joins the item's description and location, e.g. "PASANG BATA" and
    // "LANTAI 2" give "PASANG BATA (LANTAI 2)".
    txtProjectSPKUraian->setText(txtRAPDesc->text() + QStringLiteral(" (") +
                                 txtRAPLocation->text() + QStringLiteral(")"));
    // Without a unit on the item the box is cleared, so no unit from an earlier item carries over.
    if (m_item->measurementID)
        cboMeasurement->setValue(*m_item->measurementID);
    else
        cboMeasurement->clear();
    // A fully (or over-) committed item proposes 0, never a negative volume.
    txtProjectSPKQuantity->setValue(std::max(m_item->remaining(), db::Decimal()));
    // Recomputes the total at once from the proposed quantity and the price already in place.
    DoCalc();
}

// Total is quantity times price, e.g. 12.5 × 40,000 = 500,000; nothing is checked here.
void TFmProjectSPKMandorEntry2::DoCalc() {
    txtProjectSPKTotalAmount->setValue(txtProjectSPKQuantity->value() *
                                       txtProjectSPKPriceAmount->value());
}

// Both editable number fields are committed before the checks read their values. The checks do not
// stop at the first failure: each shows its own warning, so the last failing field ends with the
// focus. The two budget checks are skipped while m_item is empty.
bool TFmProjectSPKMandorEntry2::DoValidateOK() {
    txtProjectSPKQuantity->commit();
    txtProjectSPKPriceAmount->commit();
    bool ok = true;
    auto fail = [&ok](const QString& message, QWidget* field) {
        MessageService::warning(message);
        field->setFocus();
        ok = false;
    };
    // txtRAPDesc is only filled by cboRAPUpahChange, so on a fresh dialog this catches a line with
    // no item chosen.
    if (txtRAPDesc->text().isEmpty())
        fail(QStringLiteral("RAP Pekerjaan belum diisi."), cboRAPUpah->comboBox());
    if (txtProjectSPKUraian->text().isEmpty())
        fail(QStringLiteral("Uraian Pekerjaan belum diisi."), txtProjectSPKUraian);
    // Written as not-greater-than-zero, so both zero and a negative price count as missing.
    if (!(txtProjectSPKPriceAmount->value() > db::Decimal()))
        fail(QStringLiteral("Harga SPK belum diisi."), txtProjectSPKPriceAmount);
    if (m_item && m_item->volumeExceeded(txtProjectSPKQuantity->value(), db::Decimal()))
        fail(QStringLiteral("Volume SPK melebihi RAP."), txtProjectSPKQuantity);
    if (m_item && m_item->priceExceeded(txtProjectSPKPriceAmount->value()))
        fail(QStringLiteral("Harga SPK melebihi RAP."), txtProjectSPKPriceAmount);
    return ok;
}

// Builds the line from the fields without touching the database and always succeeds. rap2ID is 0
// when no item was read, and measurementID stays unset when the unit box is empty.
bool TFmProjectSPKMandorEntry2::DoSaveOK() {
    WorkOrderLine line;
    line.rap2ID = m_item ? m_item->rap2ID : 0;
    line.workDesc = txtProjectSPKUraian->text();
    if (!cboMeasurement->isNull())
        line.measurementID = cboMeasurement->value().toInt();
    line.quantity = txtProjectSPKQuantity->value();
    line.price = txtProjectSPKPriceAmount->value();
    line.desc = txtProjectSPKDesc->text();
    m_line = line;
    return true;
}

} // namespace workorders
