/*
 * Records that an employee resigned. The constructor shows the employee's code and name read-only,
 * reopens the resign reasons, and reads the name through employeeName. If no employee is found,
 * m_loaded stays false and showEvent closes the dialog once it is shown. On OK, DoValidateOK
 * requires a date and a reason, draft packs them with the description into a ResignDraft, and
 * DoSaveOK hands it to resign and reports a database error or a refused answer.
 */
#include "TFmEmployeeNonAktif.h"

#include "FormFields.h"
#include "TDMCompany.h"
#include "app/SessionContext.h"
#include "db/DbError.h"
#include "platform/ui/MemoEdit.h"
#include "platform/ui/MessageService.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

using ui::MessageService;

namespace masterdata {

// The code and name boxes are disabled because they only identify the employee. The reasons
// dataset is reopened on every construction so the list is current.
TFmEmployeeNonAktif::TFmEmployeeNonAktif(int employeeID, QWidget* parent)
    : TFmTemplateDialog(QStringLiteral(" Pendataan Karyawan Non-aktif "), parent),
      m_dm(TDMCompany::instance()), m_employeeID(employeeID) {
    setObjectName(QStringLiteral("FmEmployeeNonAktif"));
    auto* box = new QGroupBox(QStringLiteral("[ Non - Akitf ]"), pClient);
    txtNIPPegawai = form::text("txtNIPPegawai", 0, box);
    txtNIPPegawai->setEnabled(false);
    txtContactList = form::text("txtContactList", 0, box);
    txtContactList->setEnabled(false);
    datResign = form::date("datResign", box);
    m_dm->adodsResign.reopen();
    cboResignType = form::lookup("cboResignType", &m_dm->adodsResign, "ResignTypeID",
                                 "ResignTypeName", "Alasan", box);
    txtDesc = new ui::MemoEdit(box);
    txtDesc->setObjectName(QStringLiteral("txtDesc"));
    txtDesc->setMaxLength(Len::ResignDesc);
    txtDesc->setFixedHeight(60);
    auto* g = new QGridLayout(box);
    int r = 0;
    // Each label is top-aligned so it stays level with the first line of the taller description
    // box.
    for (auto [label, field] : {std::pair<const char*, QWidget*>{"Nomor Induk", txtNIPPegawai},
                                {"Nama", txtContactList},
                                {"Tanggal", datResign},
                                {"Alasan", cboResignType},
                                {"Keterangan", txtDesc}}) {
        g->addWidget(new QLabel(QString::fromLatin1(label), box), r, 0, Qt::AlignTop);
        g->addWidget(field, r++, 1);
    }
    auto* layout = new QVBoxLayout(pClient);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(box);
    box->setMinimumWidth(420);

    const std::optional<EmployeeName> employee = m_dm->employeeName(employeeID);
    // Returning here leaves m_loaded false, and showEvent then rejects the dialog through a zero
    // timer.
    if (!employee) {
        MessageService::warning(QStringLiteral("Karyawan tidak ditemukan."));
        return;
    }
    txtNIPPegawai->setText(employee->employeeCode);
    txtContactList->setText(employee->name);
    m_loaded = true;
}

void TFmEmployeeNonAktif::showEvent(QShowEvent* event) {
    TFmTemplateDialog::showEvent(event);
    if (!m_loaded)
        QTimer::singleShot(0, this, &TFmEmployeeNonAktif::rejectWithoutAsking);
}

// The date is checked before the reason, and focus moves to the first missing one. The description
// may stay empty.
bool TFmEmployeeNonAktif::DoValidateOK() {
    if (datResign->isNull()) {
        MessageService::warning(QStringLiteral("Data tanggal pengunduran diri belum diisi"));
        datResign->lineEdit()->setFocus();
        return false;
    }
    if (cboResignType->isNull()) {
        MessageService::warning(QStringLiteral("Data Alasan Pengunduran diri belum diisi"));
        cboResignType->setFocus();
        return false;
    }
    return true;
}

ResignDraft TFmEmployeeNonAktif::draft() const {
    return ResignDraft{m_employeeID, datResign->date(), form::key(cboResignType), txtDesc->text()};
}

// Errors keep the dialog open by returning false. Success sets both session flags to 1.
bool TFmEmployeeNonAktif::DoSaveOK() {
    db::Hasil answer;
    try {
        answer = m_dm->resign(draft());
    } catch (const db::DbError& e) {
        MessageService::error(e.text());
        return false;
    }
    if (!answer.ok()) {
        MessageService::warning(answer.message());
        return false;
    }
    SessionContext.ShowSaveMessage = 1;
    SessionContext.CloseAfterSave = 1;
    return true;
}

} // namespace masterdata
