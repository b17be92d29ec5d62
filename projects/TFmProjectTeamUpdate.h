#pragma once

#include "TeamDialogBase.h"

class QLineEdit;

namespace projects {

// Changes one team member row, identified by project, employee and position (the
// key it is opened with, re-read here): position, status, period and scheme.
// Status 7 enables the assignment and scheme fields, any other status disables
// them.
class TFmProjectTeamUpdate : public TeamDialogBase {
    Q_OBJECT
public:
    explicit TFmProjectTeamUpdate(const TeamMemberKey& member, QWidget* parent = nullptr);

    bool loaded() const { return m_loaded; }
    TeamMemberDraft draft() const;
    bool DoValidateOK() override;

    QLineEdit* txtContactList;
    ui::LookupBox* cboStatus;
    ui::NumberEdit* txtConsumptionAmount;
    ui::NumberEdit* txtAllowanceProjectAmount;
    ui::NumberEdit* txtOffInFeeAmount;
    ui::NumberEdit* txtHolidayInFeeAmount;

protected:
    void DoFillFields() override;
    bool DoSaveOK() override;
    void DoSaveFailed() override {}
    void showEvent(QShowEvent* event) override;

private:
    void applyStatus();

    TeamMemberKey m_key;
    TeamMemberDraft m_stored;
    bool m_loaded = false;
};

} // namespace projects
