#pragma once

#include "TeamDialogBase.h"

namespace ui {
class BrowseEdit;
}

namespace projects {

// Adds a member to the team of project `projectID`: an active employee of the
// company's own staff, picked in the contact picker, in a position of
// department 1, always in status 7. A duty amount can be typed only while its
// box is checked.
class TFmProjectTeamSubmit : public TeamDialogBase {
    Q_OBJECT
public:
    explicit TFmProjectTeamSubmit(int projectID, QWidget* parent = nullptr);

    bool loaded() const { return m_loaded; }
    int employeeID() const { return m_employeeID; }
    TeamMemberDraft draft() const;
    bool DoValidateOK() override;

    ui::BrowseEdit* txtContactList;
    ui::NumberEdit* cxCurrencyEdit1; // meal allowance
    ui::NumberEdit* cxCurrencyEdit2; // project allowance
    ui::NumberEdit* cxCurrencyEdit3; // day-off duty
    ui::NumberEdit* cxCurrencyEdit4; // holiday duty

protected:
    void DoFillFields() override;
    bool DoSaveOK() override;
    void DoSaveFailed() override {}
    void showEvent(QShowEvent* event) override;

private:
    void txtContactListBrowse();

    int m_projectID;
    int m_employeeID = 0;
    bool m_loaded = false;
    bool m_pickerOpen = false;
};

} // namespace projects
