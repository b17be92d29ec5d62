/*
 * Edits one existing team member found by its key. The constructor renames TeamDialogBase's amount
 * edits and adds a disabled employee field and a status lookup. DoFillFields then reads the member
 * and keeps the row in m_stored, so that the duty toggles can restore stored amounts and draft()
 * can start from it. applyStatus switches the assignment fields on or off from the chosen status.
 * DoSaveOK sends the Update draft to the data module.
 */
#include "TFmProjectTeamUpdate.h"

#include "TDMProject.h"
#include "app/SessionContext.h"
#include "db/DbError.h"
#include "masterdata/FormFields.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/LookupBox.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/RadioGroup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

using ui::MessageService;
namespace form = masterdata::form;

namespace projects {

TFmProjectTeamUpdate::TFmProjectTeamUpdate(const TeamMemberKey& member, QWidget* parent)
    : TeamDialogBase(QStringLiteral("Project Team - Update"),
                     {"txtConsumptionAmount", "txtAllowanceProjectAmount", "txtOffInFeeAmount",
                      "txtHolidayInFeeAmount"},
                     parent),
      m_key(member) {
    setObjectName(QStringLiteral("FmProjectTeamUpdate"));
    txtConsumptionAmount = consumptionEdit;
    txtAllowanceProjectAmount = allowanceEdit;
    txtOffInFeeAmount = offInEdit;
    txtHolidayInFeeAmount = holidayEdit;
    txtContactList = form::readOnly("txtContactList", teamGroup());
    txtContactList->setEnabled(false);
    teamLayout()->addWidget(txtContactList, 1, 1, 1, 3);

    auto* status = new QGroupBox(QStringLiteral("[ Status ]"), pClient);
    cboStatus =
        form::lookup("cboStatus", &m_dm->adodsStatus, "StatusID", "StatusName", "Status", status);
    auto* sg = new QGridLayout(status);
    sg->addWidget(new QLabel(QStringLiteral("Status Team Project"), status), 0, 0);
    sg->addWidget(cboStatus, 0, 1);
    pClient->layout()->addWidget(status);

    connect(cboStatus, &ui::LookupBox::valueChanged, this, &TFmProjectTeamUpdate::applyStatus);
    // Rechecking a box brings back the amount read from the database, not what was typed before;
    // unchecking sets an empty Decimal.
    connect(cxCheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        txtOffInFeeAmount->setEnabled(on);
        txtOffInFeeAmount->setValue(on ? m_stored.offInFee : db::Decimal());
    });
    connect(cxCheckBox2, &QCheckBox::toggled, this, [this](bool on) {
        txtHolidayInFeeAmount->setEnabled(on);
        txtHolidayInFeeAmount->setValue(on ? m_stored.holidayFee : db::Decimal());
    });
    DoFillFields();
}

void TFmProjectTeamUpdate::showEvent(QShowEvent* event) {
    TeamDialogBase::showEvent(event);
    // Deferred with a zero-delay timer so the rejection runs from the event loop once showing
    // finishes; m_loaded is false only when the member could not be read.
    if (!m_loaded)
        QTimer::singleShot(0, this, &TFmProjectTeamUpdate::rejectWithoutAsking);
}

void TFmProjectTeamUpdate::DoFillFields() {
    const std::optional<TeamMemberDraft> member = m_dm->readMember(m_key);
    if (!member) {
        MessageService::warning(QStringLiteral("Anggota tim proyek tidak ditemukan."));
        return;
    }
    // Kept whole so draft() sends back the fields this dialog does not show.
    m_stored = *member;
    txtProjectCode->setText(member->projectCode);
    txtProjectName->setText(member->projectName);
    cboStatus->setValue(member->statusID);
    applyStatus(); // before the remaining fields, as a change of status would
    txtContactList->setText(member->contactName);
    showScheme(*member);
    {
        // Signals are blocked so the toggled handler neither overwrites the amount nor enables it;
        // enabling is decided below instead. For example, an inactive status has already disabled
        // cxCheckBox1, so a non-zero stored fee checks the box but leaves the amount disabled,
        // because checked and enabled is false.
        const QSignalBlocker block(cxCheckBox1);
        cxCheckBox1->setChecked(!member->offInFee.isZero());
    }
    txtOffInFeeAmount->setValue(member->offInFee);
    txtOffInFeeAmount->setEnabled(cxCheckBox1->isChecked() && cxCheckBox1->isEnabled());
    {
        const QSignalBlocker block(cxCheckBox2);
        // This box follows the stored holidayInFee flag, not whether the holiday fee is zero.
        cxCheckBox2->setChecked(member->holidayInFee);
    }
    txtHolidayInFeeAmount->setValue(member->holidayFee);
    txtHolidayInFeeAmount->setEnabled(cxCheckBox2->isChecked() && cxCheckBox2->isEnabled());
    m_loaded = true;
}

// Status 7 enables the assignment and the scheme; any other status disables them.
void TFmProjectTeamUpdate::applyStatus() {
    // The duty check boxes and amounts are in the same list, so with an inactive status none of
    // them can be edited until the status is changed back.
    const bool active = db::Dataset::toInt(cboStatus->value()) == int(TeamStatus::Active);
    for (QWidget* w : std::initializer_list<QWidget*>{
             cboPosisiList, datStartPeriode, datEndPeriode, txtConsumptionAmount,
             txtAllowanceProjectAmount, cxRadioGroup1, cxRadioGroup2, cxRadioGroup3, cxCheckBox1,
             cxCheckBox2, txtOffInFeeAmount, txtHolidayInFeeAmount})
        w->setEnabled(active);
}

bool TFmProjectTeamUpdate::DoValidateOK() {
    if (cboPosisiList->isNull()) {
        MessageService::warning(QStringLiteral("Data jabatan belum diisi"));
        cboPosisiList->setFocus();
        return false;
    }
    return true;
}

TeamMemberDraft TFmProjectTeamUpdate::draft() const {
    TeamMemberDraft d = m_stored;
    d.mode = EntryMode::Update;
    // Records the position the row was loaded under, separate from the possibly changed position
    // that fillScheme writes.
    d.loadedJobTitleID = m_key.jobTitleID;
    // Only the status comes from the lookup; the fields not on screen keep their values from
    // m_stored.
    d.statusID = db::Dataset::toInt(cboStatus->value());
    fillScheme(d);
    return d;
}

bool TFmProjectTeamUpdate::DoSaveOK() {
    db::Hasil answer;
    try {
        answer = m_dm->saveMember(draft());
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

} // namespace projects
