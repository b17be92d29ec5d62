#pragma once

#include "ProjectDraft.h"
#include "app/TFmTemplateDialog.h"

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;

namespace ui {
class DateEdit;
class LookupBox;
class NumberEdit;
class RadioGroup;
} // namespace ui

namespace projects {

class TDMProject;

// What the two team dialogs share: the project, the position and period, and the
// allowance scheme. The derived dialog names the scheme editors and adds the
// member's name (and status).
class TeamDialogBase : public TFmTemplateDialog {
    Q_OBJECT
public:
    struct SchemeNames {
        const char* consumption;
        const char* allowance;
        const char* offInAmount;
        const char* holidayAmount;
    };

    QLineEdit* txtProjectCode;
    QLineEdit* txtProjectName;
    ui::LookupBox* cboPosisiList;
    ui::DateEdit* datStartPeriode;
    ui::DateEdit* datEndPeriode;
    ui::NumberEdit* consumptionEdit;
    ui::NumberEdit* allowanceEdit;
    ui::RadioGroup* cxRadioGroup1; // "Lembur"
    ui::RadioGroup* cxRadioGroup2; // "Menggunakan SPL"
    ui::RadioGroup* cxRadioGroup3; // "Mendapatkan Makan Lembur"
    QCheckBox* cxCheckBox1;        // day-off duty
    ui::NumberEdit* offInEdit;
    QCheckBox* cxCheckBox2; // holiday duty
    ui::NumberEdit* holidayEdit;

protected:
    TeamDialogBase(const QString& caption, const SchemeNames& names, QWidget* parent);

    // The team grid row that holds the member's name (and status), laid out by the
    // derived dialog.
    QGroupBox* teamGroup() const { return m_team; }
    QGridLayout* teamLayout() const { return m_teamLayout; }
    // Scheme fields as the draft carries them.
    void fillScheme(TeamMemberDraft& draft) const;
    void showScheme(const TeamMemberDraft& draft);

    TDMProject* m_dm;

private:
    QGroupBox* m_team;
    QGridLayout* m_teamLayout;
};

} // namespace projects
