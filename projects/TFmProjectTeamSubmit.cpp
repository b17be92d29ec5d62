/*
 * Adds one member to the team of a fixed project. The constructor takes the four amount edits that
 * TeamDialogBase builds under this dialog's names and adds a read-only browse field for the
 * employee. It then reads the project header at once, and showEvent rejects the dialog if that
 * read failed. draft() assembles an Insert record from the picked employee and the base dialog's
 * fields, and DoSaveOK passes it to the data module.
 */
#include "TFmProjectTeamSubmit.h"

#include "TDMProject.h"
#include "app/ReentryGuard.h"
#include "app/SessionContext.h"
#include "db/DbError.h"
#include "masterdata/TDMCompany.h"
#include "masterdata/TFmContactList.h"
#include "platform/ui/BrowseEdit.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/LookupBox.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/RadioGroup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QTimer>

using ui::MessageService;

namespace projects {

TFmProjectTeamSubmit::TFmProjectTeamSubmit(int projectID, QWidget* parent)
    : TeamDialogBase(QStringLiteral("Project Team - Submit"),
                     {"cxCurrencyEdit1", "cxCurrencyEdit2", "cxCurrencyEdit3", "cxCurrencyEdit4"},
                     parent),
      m_projectID(projectID) {
    setObjectName(QStringLiteral("FmProjectTeamSubmit"));
    cxCurrencyEdit1 = consumptionEdit;
    cxCurrencyEdit2 = allowanceEdit;
    cxCurrencyEdit3 = offInEdit;
    cxCurrencyEdit4 = holidayEdit;
    txtContactList = new ui::BrowseEdit(teamGroup());
    txtContactList->setObjectName(QStringLiteral("txtContactList"));
    txtContactList->setReadOnly(true);
    teamLayout()->addWidget(txtContactList, 1, 1, 1, 3);

    // Each check box gates one duty amount: unchecking disables the edit and resets it to 0, so a
    // duty that is switched off is not saved with a leftover value.
    for (auto [box, amount] :
         {std::pair{cxCheckBox1, cxCurrencyEdit3}, {cxCheckBox2, cxCurrencyEdit4}})
        connect(box, &QCheckBox::toggled, this, [amount](bool on) {
            amount->setEnabled(on);
            if (!on)
                amount->setValue(0);
        });
    connect(txtContactList, &ui::BrowseEdit::browseClicked, this,
            &TFmProjectTeamSubmit::txtContactListBrowse);
    DoFillFields();
}

void TFmProjectTeamSubmit::showEvent(QShowEvent* event) {
    TeamDialogBase::showEvent(event);
    if (!m_loaded)
        QTimer::singleShot(0, this, &TFmProjectTeamSubmit::rejectWithoutAsking);
}

void TFmProjectTeamSubmit::DoFillFields() {
    // Both duty amounts start disabled and are enabled only through their check boxes.
    cxCurrencyEdit3->setEnabled(false);
    cxCurrencyEdit4->setEnabled(false);
    const std::optional<ProjectHeader> header = m_dm->projectHeader(m_projectID);
    if (!header) {
        MessageService::warning(QStringLiteral("Proyek tidak ditemukan."));
        return;
    }
    txtProjectCode->setText(header->code);
    txtProjectName->setText(header->name);
    datStartPeriode->setDate(header->begin);
    datEndPeriode->setDate(header->end);
    for (ui::NumberEdit* e : {cxCurrencyEdit1, cxCurrencyEdit2, cxCurrencyEdit3, cxCurrencyEdit4})
        e->setValue(0);
    m_loaded = true;
}

// The employee changes only when a pick is confirmed.
void TFmProjectTeamSubmit::txtContactListBrowse() {
    if (m_pickerOpen)
        return;
    std::optional<masterdata::EmployeePick> pick;
    {
        // The flag stays set while the picker is open, so the check above drops repeated Browse
        // clicks; the guard's scope ends before the pick is applied.
        ReentryGuard open(m_pickerOpen);
        pick = masterdata::TFmContactList::pick(masterdata::TDMCompany::OwnCompanyID, this);
    }
    if (!pick)
        return;
    m_employeeID = pick->employeeID;
    txtContactList->setText(pick->contactName);
}

bool TFmProjectTeamSubmit::DoValidateOK() {
    if (cboPosisiList->isNull()) {
        MessageService::warning(QStringLiteral("Data jabatan belum diisi"));
        cboPosisiList->setFocus();
        return false;
    }
    // m_employeeID is 0 until a pick has been confirmed, so a zero ID means no employee was
    // chosen.
    if (txtContactList->text().isEmpty() || m_employeeID == 0) {
        MessageService::warning(QStringLiteral("Data nama pegawai belum diisi"));
        txtContactList->lineEdit()->setFocus();
        return false;
    }
    return true;
}

TeamMemberDraft TFmProjectTeamSubmit::draft() const {
    TeamMemberDraft d;
    // A new member is always inserted as Active; fillScheme adds the fields the base dialog
    // collects.
    d.mode = EntryMode::Insert;
    d.projectID = m_projectID;
    d.employeeID = m_employeeID;
    d.statusID = int(TeamStatus::Active);
    fillScheme(d);
    return d;
}

bool TFmProjectTeamSubmit::DoSaveOK() {
    db::Hasil answer;
    // A database exception and a refused answer both return false and keep the dialog open; the
    // first shows the exception text as an error, the second the answer's message as a warning.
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
