#pragma once

#include "ProjectDraft.h"
#include "app/TFmTemplateDialog.h"

class QLineEdit;
class QPushButton;
class QSpinBox;

namespace ui {
class DateEdit;
class LookupBox;
class NumberEdit;
class UpperCaseEdit;
} // namespace ui

namespace projects {

class TDMProject;

// The project dialog: records a new project (Insert) or changes the stored project
// `projectID` (Update, found by its ID, so its code may change). The client
// company is picked through "Browse" and kept as the project's client.
class TFmProjectSubmit : public TFmTemplateDialog {
    Q_OBJECT
public:
    TFmProjectSubmit(EntryMode mode, int projectID = 0, QWidget* parent = nullptr);

    bool loaded() const { return m_loaded; }
    ProjectDraft draft() const;
    int clientCompanyID() const { return m_clientID; }
    bool DoValidateOK() override;

    QLineEdit* txtProjectCode;
    ui::UpperCaseEdit* txtProjectName;
    ui::LookupBox* cboProjectOwner;
    ui::UpperCaseEdit* txtProjectOwner;
    QPushButton* btnSupplierBrowse; // "Browse"
    ui::LookupBox* cboProjectType;
    ui::LookupBox* cboContractType;
    ui::DateEdit* datScheduleBegin;
    ui::DateEdit* datScheduleEnd;
    QSpinBox* intDefect;
    ui::LookupBox* cboBuildingType;
    QLineEdit* txtAddress1;
    QLineEdit* txtAddress2;
    QLineEdit* txtCity;
    QLineEdit* txtProvince;
    ui::UpperCaseEdit* txtCountry;
    QLineEdit* txtZipcode;
    QLineEdit* txtTelp;
    QLineEdit* txtFax;
    QLineEdit* txtEmail;
    ui::NumberEdit* decLandArea;
    ui::NumberEdit* decBuildingArea;
    QSpinBox* intBasementFloors;
    QSpinBox* intUpFloors;

protected:
    bool DoSaveOK() override;
    void DoSaveFailed() override {}
    void showEvent(QShowEvent* event) override;

private:
    bool DoLoadData(int projectID);
    void btnSupplierBrowseClick();

    TDMProject* m_dm;
    EntryMode m_mode;
    int m_projectID = 0;
    int m_clientID = 0;
    bool m_loaded = false;
    bool m_pickerOpen = false;
};

} // namespace projects
