#pragma once

#include "MasterDataDraft.h"
#include "app/TFmTemplateDialog.h"

class QLineEdit;
class QPushButton;

namespace ui {
class DataGrid;
class LookupBox;
class MemoEdit;
class UpperCaseEdit;
} // namespace ui

namespace masterdata {

class TDMCompany;

// The company dialog: records a new company (Insert) or changes the stored company
// `companyID` (Update), which it reads itself. Its persons are shown read-only; a
// save changes the company only. "Save" asks, validates and saves through
// TDMCompany::saveCompany; "Cancel" closes without asking.
class TFmCompanyEntry : public TFmTemplateDialog {
    Q_OBJECT
public:
    TFmCompanyEntry(EntryMode mode, int companyID = 0, QWidget* parent = nullptr);

    // Opens the dialog modally unless one is open already; true when it saved.
    static bool open(EntryMode mode, int companyID, QWidget* parent);

    bool loaded() const { return m_loaded; }
    EntryMode mode() const { return m_mode; }
    CompanyDraft draft() const;
    // The ID of the company after a successful save.
    int savedID() const { return m_savedID; }

    bool DoValidateOK() override;

    ui::UpperCaseEdit* txtCompanyName;
    ui::LookupBox* cboCompanyType;
    ui::LookupBox* cboCoreBusiness;
    ui::UpperCaseEdit* txtNPWP;
    ui::MemoEdit* txtDesc;
    QLineEdit* txtCompanyPhone;
    QLineEdit* txtCompanyFax;
    QLineEdit* txtCompanyWebsite;
    QLineEdit* txtCompanyEmail;
    QLineEdit* txtCompanyAddress1;
    QLineEdit* txtCompanyAddress2;
    QLineEdit* txtCompanyCity;
    ui::UpperCaseEdit* txtCompanyProvince;
    ui::UpperCaseEdit* txtCompanyCountry;
    QLineEdit* txtCompanyZipCode;
    QLineEdit* txtBankName;
    QLineEdit* txtBankAccountNo;
    QLineEdit* txtBankAccountName;
    ui::DataGrid* grdContact;
    QPushButton* btnAdd;
    QPushButton* btnEdit;
    QPushButton* btnRemove;

protected:
    bool DoSaveOK() override;
    void DoAfterSave() override;
    void DoSaveFailed() override {}
    void showEvent(QShowEvent* event) override;

private:
    bool DoLoadData(int companyID);

    TDMCompany* m_dm;
    EntryMode m_mode;
    int m_companyID = 0;
    int m_savedID = 0;
    bool m_loaded = false;
};

} // namespace masterdata
