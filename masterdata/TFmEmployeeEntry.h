#pragma once

#include "MasterDataDraft.h"
#include "app/TFmTemplateDialog.h"

class QLineEdit;
class QSpinBox;

namespace ui {
class DateEdit;
class LookupBox;
class UpperCaseEdit;
} // namespace ui

namespace masterdata {

class TDMCompany;

// The employee dialog: records a new employee of company 1 with its person
// (Insert) or changes the stored employee `employeeID` (Update), which it reads
// itself. The chosen department decides which positions can be chosen.
class TFmEmployeeEntry : public TFmTemplateDialog {
    Q_OBJECT
public:
    TFmEmployeeEntry(EntryMode mode, int employeeID = 0, QWidget* parent = nullptr);

    bool loaded() const { return m_loaded; }
    EmployeeDraft draft() const;
    bool DoValidateOK() override;

    ui::LookupBox* cboContactType;
    ui::UpperCaseEdit* txtContactCode;
    ui::UpperCaseEdit* txtContactName;
    ui::UpperCaseEdit* txtContactPOB;
    ui::DateEdit* datContactDOB;
    ui::LookupBox* cboContactReligion;
    ui::LookupBox* cboContactGender;
    ui::LookupBox* cboContactMarital;
    QLineEdit* txtContactAddress1;
    QLineEdit* txtContactAddress2;
    ui::UpperCaseEdit* txtContactCity;
    ui::UpperCaseEdit* txtContactProvince;
    ui::UpperCaseEdit* txtContactCountry;
    ui::UpperCaseEdit* txtContactZIPCode;
    QLineEdit* txtContactPhoneHome;
    QLineEdit* txtContactHandphone;
    QLineEdit* txtContactEmail;
    ui::UpperCaseEdit* txtNIPPegawai;
    ui::UpperCaseEdit* txtNoAbsen;
    ui::LookupBox* cboEmployeeType;
    ui::LookupBox* cboDepartment;
    ui::LookupBox* cboJobTitle;
    QSpinBox* intDefect; // "Grade"
    ui::DateEdit* datTglMasuk;
    ui::DateEdit* datAwalKontrak;
    ui::DateEdit* datAkhirKontrak;

protected:
    bool DoSaveOK() override;
    void DoSaveFailed() override {}
    void showEvent(QShowEvent* event) override;

private:
    bool DoLoadData(int employeeID);
    void cboDepartmentChanged();

    TDMCompany* m_dm;
    EntryMode m_mode;
    int m_employeeID = 0;
    bool m_loaded = false;
};

} // namespace masterdata
